#pragma once
// A short text as one 64-bit number: its first eight bytes, little-endian, zero-filled.
#include <cstdint>
#include <cstring>
#include <string_view>

namespace nbquotes {

inline uint64_t PackString8(const char* text, size_t length) {
  unsigned char buf[8] = {};
  if (length != 0) std::memcpy(buf, text, length < 8 ? length : 8);
  uint64_t key = 0;
  for (int i = 7; i >= 0; --i) key = (key << 8) | buf[i];
  return key;
}

inline uint64_t PackString8(std::string_view text) { return PackString8(text.data(), text.size()); }

}  // namespace nbquotes
