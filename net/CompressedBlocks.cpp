#include "net/CompressedBlocks.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "net/MessageFraming.h"

namespace nbnet {

void SwapBuffers(ByteBuffer& a, ByteBuffer& b) {
  std::swap(a.data, b.data);
  std::swap(a.capacity, b.capacity);
  std::swap(a.used, b.used);
}

namespace {

enum class BlockState { Complete, Incomplete, Broken };

BlockState CheckBlock(const char* p, size_t avail, size_t capacity, uint32_t& n, std::string* error) {
  if (avail < 5) return BlockState::Incomplete;
  n = ReadLE32(p + 1);
  if (uint64_t{n} + kBlockOverhead > capacity) {
    if (error) *error = "compressed block larger than the receive buffer";
    return BlockState::Broken;
  }
  if (avail < n + kBlockOverhead) return BlockState::Incomplete;
  if (p[n + 5] != kBlockEnd) {
    if (error) *error = "compressed block without closing Z";
    return BlockState::Broken;
  }
  return BlockState::Complete;
}

// One decompressor per thread, kept between blocks. A block holds one whole zlib stream, so
// the whole-buffer inflater is used: about twice zlib's speed on the quote stream's blocks.
class Inflater {
 public:
  Inflater() : d_(libdeflate_alloc_decompressor()) {}
  ~Inflater() {
    if (d_) libdeflate_free_decompressor(d_);
  }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  // Inflates the zlib stream at the front of in[0, n) into out[0, room): Z_OK, Z_BUF_ERROR when
  // the output does not fit, Z_DATA_ERROR for a broken or unfinished stream.
  int Inflate(const char* in, size_t n, char* out, size_t room, size_t& produced) {
    produced = 0;
    if (!d_) return Z_MEM_ERROR;
    size_t used = 0;
    switch (libdeflate_zlib_decompress_ex(d_, in, n, out, room, &used, &produced)) {
      case LIBDEFLATE_SUCCESS:
        return Z_OK;
      case LIBDEFLATE_INSUFFICIENT_SPACE:
        return Z_BUF_ERROR;
      default:
        return Z_DATA_ERROR;
    }
  }

 private:
  libdeflate_decompressor* d_;
};

// Shared loop: inflates into out[0, room); returns false on failure. With `later`, a block after
// the first that does not fit beside those before it, or cannot be inflated, stays as it is (for
// after the cut).
bool InflateFront(const char* in, size_t a, char* out, size_t room, size_t capacity, size_t& consumed,
                  size_t& produced, std::string* error, bool later = false) {
  thread_local Inflater inflater;
  consumed = 0;
  produced = 0;
  std::string why;
  while (consumed < a && static_cast<unsigned char>(in[consumed]) == kBlockStart) {
    uint32_t n = 0;
    BlockState st = CheckBlock(in + consumed, a - consumed, capacity, n, error ? &why : nullptr);
    // Mend: a broken block behind good ones in the same read took their messages with it (they
    // were delivered when the good blocks came in an earlier read). It is refused once at the
    // front, after their cut.
    if (st == BlockState::Broken && later && consumed) break;
    if (st == BlockState::Broken) {
      if (error) *error = why;
      return false;
    }
    if (st == BlockState::Incomplete) break;
    size_t outLen = 0;
    int rc = inflater.Inflate(in + consumed + 5, n, out + produced, room - produced, outLen);
    if (rc != Z_OK && later && consumed) break;
    if (rc != Z_OK) {
      if (error) *error = rc == Z_BUF_ERROR ? "inflated block does not fit" : "zlib error " + std::to_string(rc);
      return false;
    }
    produced += outLen;
    consumed += n + kBlockOverhead;
    if (a - consumed < 5) break;
  }
  return true;
}

}  // namespace

bool InflateBlocks(nbnet::ByteBuffer& buffer, nbnet::ByteBuffer& scratch, std::string* error, std::string* spill,
                   size_t from, size_t* end) {
  scratch.used = 0;
  if (end) *end = from;
  size_t a = buffer.used;
  if (from > a || a - from <= 4) return true;
  size_t consumed, produced;
  if (!nbnet::InflateFront(buffer.data.get() + from, a - from, scratch.data.get() + from, scratch.capacity - from,
                           buffer.capacity, consumed, produced, error, spill != nullptr))
    return false;
  if (consumed == 0) return true;
  if (from) std::memcpy(scratch.data.get(), buffer.data.get(), from);
  const size_t rest = a - from - consumed, room = scratch.capacity - from - produced;
  size_t kept = rest;
  // Mend: the bytes behind the blocks had to fit beside the inflated ones, so a stream was
  // refused or not by how many of its bytes came in the read that completed a block. What
  // does not fit now waits in the spill.
  if (room < rest) {
    if (!spill) {
      if (error) *error = "inflated data does not fit the receive buffer";
      return false;
    }
    kept = room;
    spill->insert(0, buffer.data.get() + from + consumed + kept, rest - kept);
  }
  if (kept) std::memcpy(scratch.data.get() + from + produced, buffer.data.get() + from + consumed, kept);
  scratch.used = from + produced + kept;
  nbnet::SwapBuffers(buffer, scratch);
  if (end) *end = from + produced;
  return true;
}

bool InflateBlocksToString(std::string& text, std::string& scratch, size_t capacity, std::string* error, size_t from,
                           size_t* end) {
  if (end) *end = from;
  size_t a = text.size();
  if (from > a || a - from <= 4 || static_cast<unsigned char>(text[from]) != nbnet::kBlockStart) return true;
  scratch.resize(capacity);
  size_t consumed, produced;
  // The compressed input may be up to the 10 MiB a connection holds unframed.
  size_t inputLimit = std::max<size_t>(capacity, 0xA00000);
  // Mend: a block after the first that does not fit beside those before it waits for their
  // cut, as when it came in a later read (it was refused when both came in one).
  if (!nbnet::InflateFront(text.data() + from, a - from, scratch.data(), capacity, inputLimit, consumed, produced,
                           error, true))
    return false;
  if (consumed == 0) return true;
  // Mend: the text behind the blocks is not refused for its size here either (it was, by how
  // much of it came in one read); the connection bounds the text it holds unframed.
  text.replace(from, consumed, scratch.data(), produced);
  if (end) *end = from + produced;
  return true;
}

}  // namespace nbnet
