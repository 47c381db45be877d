/*
 * Assembles framed byte strings for two formats, where the malformed variants differ from the
 * well-formed ones in the end byte, the announced length or a checksum bit.
 */
#include "sim/peers/StreamBuilders.h"

#include <zlib.h>

#include <stdexcept>

namespace nbsim {

namespace {

void AppendLE32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::string Deflate(std::string_view payload, int level) {
  // compressBound gives the worst-case size; compress2 then overwrites len with the real one, to
  // which out is trimmed.
  uLongf len = compressBound(static_cast<uLong>(payload.size()));
  std::string out(len, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &len, reinterpret_cast<const Bytef*>(payload.data()),
                static_cast<uLong>(payload.size()), level) != Z_OK)
    throw std::runtime_error("compress2 failed");
  out.resize(len);
  return out;
}

}  // namespace

std::string CompressedBlock(std::string_view payload, int level) {
  std::string z = Deflate(payload, level);
  std::string out(1, static_cast<char>(0xA5));
  AppendLE32(out, static_cast<uint32_t>(z.size()));
  out += z;
  out += 'Z';
  return out;
}

std::string CompressedBlockWithoutZ(std::string_view payload) {
  std::string b = CompressedBlock(payload);
  b.back() = 'Y';
  return b;
}

std::string CompressedBlockClaiming(uint32_t n, std::string_view filler) {
  std::string out(1, static_cast<char>(0xA5));
  AppendLE32(out, n);
  out += filler;
  return out;
}

// The second byte from the end is the last of the checksum, so the compressed data itself still
// inflates and only the final check fails.
std::string CompressedBlockCorrupt(std::string_view payload) {
  std::string b = CompressedBlock(payload);
  // Flip a bit in the Adler-32 trailer just before 'Z'.
  b[b.size() - 2] = static_cast<char>(b[b.size() - 2] ^ 0x01);
  return b;
}

// The 4 covers "&B" and the two length bytes: a 3-byte body announces 7. Bodies must stay within
// 65531 bytes for the total to fit 16 bits.
std::string BinaryMessage(std::string_view body) {
  return BinaryMessageClaiming(static_cast<uint16_t>(body.size() + 4), body);
}

std::string BinaryMessageClaiming(uint16_t total, std::string_view body) {
  std::string out = "&B";
  // Low byte first: a total of 300 (0x012C) is written as 2C 01.
  out += static_cast<char>(total & 0xFF);
  out += static_cast<char>(total >> 8);
  out += body;
  return out;
}

}  // namespace nbsim
