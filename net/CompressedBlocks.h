#pragma once
// Compressed blocks inside server streams: 0xA5, 32-bit LE length N, N bytes of
// zlib data, 'Z'. Complete blocks at the front of a buffer are inflated in place.
#include <cstddef>
#include <memory>
#include <string>

namespace nbnet {

constexpr unsigned char kBlockStart = 0xA5;
constexpr char kBlockEnd = 'Z';
constexpr size_t kBlockOverhead = 6;

// Fixed-capacity byte area with a used count; never grows.
struct ByteBuffer {
  std::unique_ptr<char[]> data;
  size_t capacity = 0;
  size_t used = 0;

  explicit ByteBuffer(size_t cap = 0) : data(cap ? new char[cap] : nullptr), capacity(cap) {}
  char* begin() { return data.get(); }
  char* end() { return data.get() + used; }
  size_t free() const { return capacity - used; }
};

// The three buffer fields swap so the transport keeps the inflated bytes.
void SwapBuffers(ByteBuffer& a, ByteBuffer& b);

// Inflates the complete blocks at the front of buffer (scratch has the same
// capacity). False on a zlib error, an overflow, or a block that can never
// complete (closing 'Z' missing, or longer than the buffer); error then names it. With spill,
// the bytes behind the blocks that no longer fit beside what they inflate to go to its front
// (they are taken in again as room is made) instead of failing, and so does a block after the
// first that does not fit beside those before it or cannot be inflated (as when it came after
// their cut: it is refused at the front). From: where the blocks begin
// (the bytes before stay as they are); end, when given, is set where the inflated bytes end.
bool InflateBlocks(nbnet::ByteBuffer& buffer, nbnet::ByteBuffer& scratch, std::string* error = nullptr,
                   std::string* spill = nullptr, size_t from = 0, size_t* end = nullptr);
// The same for text in a string, the blocks at from inflating to at most capacity bytes; a block
// after the first that does not fit beside them or cannot be inflated stays as it is (for after
// their cut).
bool InflateBlocksToString(std::string& text, std::string& scratch, size_t capacity, std::string* error = nullptr,
                           size_t from = 0, size_t* end = nullptr);

}  // namespace nbnet
