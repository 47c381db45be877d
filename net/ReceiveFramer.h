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
  }

  // Cuts every complete message: extract(begin, end) returns the bytes used
  // (0: wait for more; kMalformedFrame: the stream cannot be framed). Unused
  // bytes move to the front. Full: no room is left and nothing could be cut.
  template <class Extract>
  Result Cut(Extract&& extract, std::string* error = nullptr) {
    for (;;) {
      if (!InflateBlocks(buffer_, scratch_, error, &spill_)) return Result::Malformed;
      char* begin = buffer_.begin();
      char* p = begin;
      size_t r = buffer_.used;
      bool blockAhead = false;
      while (r != 0) {
        if (static_cast<unsigned char>(*p) == kBlockStart) {
          blockAhead = p != begin;
          break;
        }
        size_t n = extract(static_cast<const char*>(p), static_cast<const char*>(p + r));
        if (n == 0) break;
        if (n == kMalformedFrame || n > r) {
          if (error) *error = "malformed message framing";
          Compact(p, r);
          return Result::Malformed;
        }
        p += n;
        r -= n;
      }
      Compact(p, r);
      // A block behind text from the same read is inflated now, not after the next read.
      if (blockAhead) continue;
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
  void Compact(char* p, size_t r) {
    if (p != buffer_.begin() && r) std::memmove(buffer_.begin(), p, r);
    buffer_.used = r;
  }

  ByteBuffer buffer_;
  ByteBuffer scratch_;
  std::string spill_;  // read, not yet back in buffer_ (empty after every Cut but a full one)
};

}  // namespace nbnet
