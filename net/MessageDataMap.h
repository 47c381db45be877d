#pragma once
// Collects the pieces of multi-piece replies by key: a begin message announces the
// count, the pieces gather under the first one, the end message hands the head over.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/Message.h"
#include "runtime/NBPtr.h"

namespace nbnet {

// A message that collects the pieces of a multi-piece reply.
class MessageCorrelated : public nbrt::Message {
 public:
  using nbrt::Message::Message;
  void AppendPart(nbrt::NBPtr::buffer_ptr part) { parts.push_back(std::move(part)); }
  std::vector<nbrt::NBPtr::buffer_ptr> parts;
};

// The begin message of a multi-part reply carries the announced number of parts.
class MessagePartCount {
 public:
  virtual ~MessagePartCount() = default;
  virtual int32_t AnnouncedParts() const = 0;
};

// A request or reply part that starts an assembled reply: the first part collected under a
// key makes the empty reply (offering itself to it); later parts are offered to that reply.
class MessageCorrelatedStart {
 public:
  // Null when no block could be had for the reply.
  virtual nbrt::NBPtr::buffer_ptr NewCorrelatedReply() const = 0;

 protected:
  ~MessageCorrelatedStart() = default;
};

// The assembled reply: takes what it keeps of each part, in arrival order.
class MessageCorrelatedReply {
 public:
  virtual void OfferPart(const nbrt::Message& part) = 0;

 protected:
  ~MessageCorrelatedReply() = default;
};

struct MessageData {
  int32_t announcedCount = 0;
  nbrt::NBPtr::buffer_ptr head;
  std::string key;
};

class MessageDataMap {
 public:
  static constexpr uint32_t kRspBegin = 3003;
  static constexpr uint32_t kRspEnd = 3004;

  // The key's record, kept by the map; null when absent and create is false.
  MessageData* Find(const std::string& key, bool create);
  // Null until the end message of the key's reply arrives; then the collected head.
  nbrt::NBPtr::buffer_ptr Collect(const nbrt::NBPtr::buffer_ptr& message, const std::string& key);
  // The same for messages that need not live in a block (parts are offered, not kept): a
  // begin records its count, a MessageCorrelatedStart part starts or feeds the key's reply,
  // the end hands the reply over.
  nbrt::NBPtr::buffer_ptr Collect(const nbrt::Message& message, const std::string& key);
  // A request whose replies will be assembled under key: it starts the reply.
  void Register(const nbrt::Message& request, const std::string& key) { Collect(request, key); }

 private:
  std::unordered_map<std::string, std::unique_ptr<MessageData>> map_;
};

}  // namespace nbnet
