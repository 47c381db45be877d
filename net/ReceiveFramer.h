#pragma once
// Receive side shared by the socket transports: a fixed receive buffer, compressed
// blocks inflated in place (also when they follow text in the same read), and
// complete messages cut from the front through the codec.
#include <algorithm>
#include <cstring>
#include <string>

#include "net/CompressedBlocks.h"
#include "net/MessageFraming.h"

namespace nbnet {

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

  // Cuts every complete message: extract(begin, end) returns the bytes used
  // (0: wait for more; kMalformedFrame: the stream cannot be framed). Unused
  // bytes move to the front. Full: no room is left and nothing could be cut.
  template <class Extract>
  Result Cut(Extract&& extract, std::string* error = nullptr) {
    for (;;) {
      size_t end = 0;
      if (!InflateBlocks(buffer_, scratch_, error, &spill_, 0, &end)) return Result::Malformed;
      if (end) inflated_ = end;
      if (inflated_ < buffer_.used && At(inflated_) != kBlockStart) inflated_ = 0;  // plain bytes follow
      char* begin = buffer_.begin();
      char* p = begin;
      size_t r = buffer_.used;
      bool blockAhead = false;
      while (r != 0) {
        if (static_cast<unsigned char>(*p) == kBlockStart) {
          blockAhead = p != begin;
          break;
        }
        const char* stop = inflated_ ? std::min(p + r, begin + inflated_) : p + r;
        if (stop == p) break;
        size_t n = extract(static_cast<const char*>(p), stop);
        if (n == 0) break;
        if (n == kMalformedFrame || n > static_cast<size_t>(stop - p)) {
          if (error) *error = "malformed message framing";
          Compact(p, r);
          return Result::Malformed;
        }
        p += n;
        r -= n;
      }
      const size_t cut = static_cast<size_t>(p - begin);
      inflated_ = inflated_ > cut ? inflated_ - cut : 0;
      Compact(p, r);
      // A block behind text from the same read is inflated now, not after the next read.
      if (blockAhead) continue;
      // Mend: a block right behind inflated bytes continues them, as when both blocks came in
      // one read; it waited for good behind an unfinished message of the first. Messages are
      // cut up to it, then it is inflated in place once whole.
      if (inflated_ && inflated_ < buffer_.used && At(inflated_) == kBlockStart) {
        if (!InflateBlocks(buffer_, scratch_, error, &spill_, inflated_, &end)) return Result::Malformed;
        if (end != inflated_) {
          inflated_ = end;
          continue;
        }
      }
      // Bytes an inflation held back come in as room is made, as further reads would.
      const size_t n = std::min(spill_.size(), Room());
      if (n == 0) break;
      std::memcpy(buffer_.end(), spill_.data(), n);
      buffer_.used += n;
      spill_.erase(0, n);
    }
    return Room() == 0 ? Result::Full : Result::Ok;
  }

 private:
  unsigned char At(size_t i) const { return static_cast<unsigned char>(buffer_.data[i]); }
  void Compact(char* p, size_t r) {
    if (p != buffer_.begin() && r) std::memmove(buffer_.begin(), p, r);
    buffer_.used = r;
  }

  ByteBuffer buffer_;
  ByteBuffer scratch_;
  std::string spill_;  // read, not yet back in buffer_ (empty after every Cut but a full one)
  size_t inflated_ = 0;  // the front bytes that a block inflated to, while a block may follow them
};

}  // namespace nbnet
