#pragma once
// Receive side shared by the socket transports: compressed blocks inflated in place (also when
// they follow text in the same read, or continue the bytes an earlier block inflated to), and
// complete messages cut from the front through the codec. `ReceiveFramer` keeps the bytes in a
// fixed receive buffer; `TextFramer` in a string that grows as bytes come. Both cut alike.
#include <algorithm>
#include <cstring>
#include <string>

#include "net/CompressedBlocks.h"
#include "net/MessageFraming.h"

namespace nbnet {

// The cutting both framers share, over a store of received bytes:
//   size_t Used(); char* Begin();
//   bool Inflate(size_t from, size_t* end, std::string* error): the complete blocks at from
//     inflated in place, end set where their bytes end (from when none);
//   void Drop(char* p, size_t r): the bytes before p were cut, r bytes remain;
//   bool Refill(): bytes held back taken in again (false when none came).
// Cuts every complete message: extract(begin, end) returns the bytes used (0: wait for more;
// kMalformedFrame: the stream cannot be framed). `inflated` is the front bytes a block inflated
// to while a block may follow them; it lives as long as the store. False: the stream cannot be
// framed (error names why).
template <class Store, class Extract>
bool CutReceived(Store& store, size_t& inflated, Extract&& extract, std::string* error) {
  const auto at = [&](size_t i) { return static_cast<unsigned char>(store.Begin()[i]); };
  for (;;) {
    size_t end = 0;
    if (!store.Inflate(0, &end, error)) return false;
    if (end) inflated = end;
    if (inflated < store.Used() && at(inflated) != kBlockStart) inflated = 0;  // plain bytes follow
    char* begin = store.Begin();
    char* p = begin;
    size_t r = store.Used();
    bool blockAhead = false;
    while (r != 0) {
      if (static_cast<unsigned char>(*p) == kBlockStart) {
        blockAhead = p != begin;
        break;
      }
      const char* stop = inflated ? std::min(p + r, begin + inflated) : p + r;
      if (stop == p) break;
      size_t n = extract(static_cast<const char*>(p), stop);
      if (n == 0) break;
      if (n == kMalformedFrame || n > static_cast<size_t>(stop - p)) {
        if (error) *error = "malformed message framing";
        store.Drop(p, r);
        return false;
      }
      p += n;
      r -= n;
    }
    const size_t cut = static_cast<size_t>(p - begin);
    inflated = inflated > cut ? inflated - cut : 0;
    store.Drop(p, r);
    // A block behind text from the same read is inflated now, not after the next read.
    if (blockAhead) continue;
    // Mend: a block right behind inflated bytes continues them, as when both blocks came in
    // one read; it waited for good behind an unfinished message of the first. Messages are
    // cut up to it, then it is inflated in place once whole.
    if (inflated && inflated < store.Used() && at(inflated) == kBlockStart) {
      if (!store.Inflate(inflated, &end, error)) return false;
      if (end != inflated) {
        inflated = end;
        continue;
      }
    }
    if (!store.Refill()) break;
  }
  return true;
}

class ReceiveFramer {
 public:
  enum class Result { Ok, Malformed, Full };

  explicit ReceiveFramer(size_t capacity) : buffer_(capacity), scratch_(capacity) {}

  // Where the next read goes and how much it may take (one byte is always kept free).
  char* WritePtr() { return buffer_.end(); }
  size_t Room() const { return buffer_.free() > 1 ? buffer_.free() - 1 : 0; }
  void Commit(size_t n) { buffer_.used += n; }
  size_t Used() const { return buffer_.used; }
  size_t Capacity() const { return buffer_.capacity; }
  const char* Data() const { return buffer_.data.get(); }
  void Clear() {
    buffer_.used = 0;
    spill_.clear();
    inflated_ = 0;
  }

  // Cuts every complete message (see `CutReceived`); unused bytes move to the front. Full: no
  // room is left and nothing could be cut.
  template <class Extract>
  Result Cut(Extract&& extract, std::string* error = nullptr) {
    Store store{*this};
    if (!CutReceived(store, inflated_, extract, error)) return Result::Malformed;
    return Room() == 0 ? Result::Full : Result::Ok;
  }

 private:
  struct Store {
    ReceiveFramer& f;
    size_t Used() const { return f.buffer_.used; }
    char* Begin() { return f.buffer_.begin(); }
    bool Inflate(size_t from, size_t* end, std::string* error) {
      return InflateBlocks(f.buffer_, f.scratch_, error, &f.spill_, from, end);
    }
    void Drop(char* p, size_t r) {
      if (p != f.buffer_.begin() && r) std::memmove(f.buffer_.begin(), p, r);
      f.buffer_.used = r;
    }
    // Bytes an inflation held back come in as room is made, as further reads would.
    bool Refill() {
      const size_t n = std::min(f.spill_.size(), f.Room());
      if (n == 0) return false;
      std::memcpy(f.buffer_.end(), f.spill_.data(), n);
      f.buffer_.used += n;
      f.spill_.erase(0, n);
      return true;
    }
  };

  ByteBuffer buffer_;
  ByteBuffer scratch_;
  std::string spill_;  // read, not yet back in buffer_ (empty after every Cut but a full one)
  size_t inflated_ = 0;  // see `CutReceived`
};

// The same cutting over text kept in a string, which the caller bounds: a run of blocks
// inflates to at most `inflateLimit` bytes (a block that cannot fit is refused).
class TextFramer {
 public:
  explicit TextFramer(size_t inflateLimit) : limit_(inflateLimit) {}

  // The received bytes not yet cut; new bytes are appended.
  std::string& Text() { return text_; }
  void Clear() {
    text_.clear();
    inflated_ = 0;
  }

  // Cuts every complete message (see `CutReceived`); false: the stream cannot be framed.
  template <class Extract>
  bool Cut(Extract&& extract, std::string* error = nullptr) {
    Store store{*this};
    return CutReceived(store, inflated_, extract, error);
  }

 private:
  struct Store {
    TextFramer& f;
    size_t Used() const { return f.text_.size(); }
    char* Begin() { return f.text_.data(); }
    bool Inflate(size_t from, size_t* end, std::string* error) {
      return InflateBlocksToString(f.text_, f.scratch_, f.limit_, error, from, end);
    }
    void Drop(char* p, size_t) { f.text_.erase(0, static_cast<size_t>(p - f.text_.data())); }
    bool Refill() { return false; }
  };

  std::string text_, scratch_;
  size_t limit_;
  size_t inflated_ = 0;  // see `CutReceived`
};

}  // namespace nbnet
