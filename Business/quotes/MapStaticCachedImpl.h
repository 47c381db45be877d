#pragma once
// The last reply the quote server sent for each key, kept by a subscription map so that a
// new subscriber is served at once and an update can be merged into the last full reply.
// Used only on the owning map's thread. With a limit, the replies of keys in use are kept
// plus those of the `limit` most recently released keys.
#include <cstdint>
#include <iterator>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "Business/quotes/QuoteMessages.h"
#include "runtime/NBPtr.h"

namespace nbquotes {

namespace quote_detail {
// A copy of reply in a block of the calling thread's memory group, whichever form its
// type's copy maker takes.
template <class Reply>
nbrt::NBPtr::buffer_ptr CopyReplyHere(const Reply& reply) {
  if constexpr (requires { Reply::Copy(static_cast<nbrt::MemGroup*>(nullptr), reply); })
    return Reply::Copy(static_cast<nbrt::MemGroup*>(nullptr), reply);
  else
    return Reply::Copy(reply);
}
}  // namespace quote_detail

template <class Reply>
class MapStaticCachedImpl {
 public:
  using Entries = std::unordered_map<std::string, nbrt::NBPtr::buffer_ptr>;
  static constexpr int64_t kUnlimited = -1;

  explicit MapStaticCachedImpl(int64_t limit = kUnlimited) : limit_(limit) {}
  virtual ~MapStaticCachedImpl() = default;
  MapStaticCachedImpl(const MapStaticCachedImpl&) = delete;
  MapStaticCachedImpl& operator=(const MapStaticCachedImpl&) = delete;

  // Keeps reply under key; a key that already has a reply keeps the old one.
  void Store(const std::string& key, Reply* reply) {
    if (!reply) return;
    // A cached reply no longer counts as in flight.
    if (nbrt::InFlightCounter* live = reply->outstanding) {
      reply->outstanding = nullptr;
      live->Done();
    }
    nbrt::NBPtr::buffer_ptr held(reply->buffer_from_this());
    if (!held) held = quote_detail::CopyReplyHere(*reply);
    if (held) entries_.try_emplace(key, std::move(held));
    if (limit_ == kUnlimited) return;
    if (heldKeys_.insert(key).second) {
      auto it = releasedIndex_.find(key);
      if (it != releasedIndex_.end()) {
        releasedKeys_.erase(it->second);
        releasedIndex_.erase(it);
      }
    }
  }

  // The cached reply for key, retained for the caller; null when there is none or its
  // block can no longer be retained.
  nbrt::NBPtr::buffer_ptr Find(const std::string& key) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return {};
    return nbrt::NBPtr::buffer_ptr(it->second.get());
  }

  // The reply held by a cached reference (null for an empty one).
  static const Reply* ReplyIn(const nbrt::NBPtr::buffer_ptr& p) { return MessageIn<Reply>(p); }

  // Drops key's reply; the limit's bookkeeping is left as it is.
  void Erase(const std::string& key) { entries_.erase(key); }

  // key's last subscriber has gone: with a limit, the oldest released key beyond it loses
  // its reply.
  void Release(const std::string& key) {
    if (limit_ == kUnlimited) return;
    auto held = heldKeys_.find(key);
    if (held == heldKeys_.end()) return;
    releasedKeys_.push_back(key);
    releasedIndex_[key] = std::prev(releasedKeys_.end());
    heldKeys_.erase(held);
    if (static_cast<int64_t>(releasedKeys_.size()) > limit_) {
      std::string oldest = std::move(releasedKeys_.front());
      releasedIndex_.erase(oldest);
      releasedKeys_.pop_front();
      entries_.erase(oldest);
      OnEvict(oldest);
    }
  }

  typename Entries::const_iterator begin() const { return entries_.begin(); }
  typename Entries::const_iterator end() const { return entries_.end(); }
  size_t size() const { return entries_.size(); }
  int64_t limit() const { return limit_; }

 protected:
  virtual void OnEvict(const std::string& key) { (void)key; }

 private:
  Entries entries_;
  std::unordered_set<std::string> heldKeys_;
  // Oldest first; the index finds a key's place when it is stored again.
  std::list<std::string> releasedKeys_;
  std::unordered_map<std::string, std::list<std::string>::iterator> releasedIndex_;
  int64_t limit_;
};

}  // namespace nbquotes
