#pragma once
// Builders of server stream pieces for tests and the simulated servers:
// compressed blocks and "&B" binary quote messages, with broken variants.
#include <cstdint>
#include <string>
#include <string_view>

namespace nbsim {

// 0xA5, 32-bit LE length, zlib stream of payload, 'Z'.
std::string CompressedBlock(std::string_view payload, int level = 6);
// The same block with its closing byte replaced (never a valid end).
std::string CompressedBlockWithoutZ(std::string_view payload);
// A block header that announces n compressed bytes, followed by filler.
std::string CompressedBlockClaiming(uint32_t n, std::string_view filler);
// A block whose zlib data is damaged (checksum mismatch).
std::string CompressedBlockCorrupt(std::string_view payload);

// "&B", 16-bit LE total length (header included), body.
std::string BinaryMessage(std::string_view body);
// A header announcing total bytes, followed by body (lengths need not agree).
std::string BinaryMessageClaiming(uint16_t total, std::string_view body);

}  // namespace nbsim
