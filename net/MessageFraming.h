#pragma once
// Byte-level framing of server streams: delimited text messages ('@', line feed,
// or a run of CR/LF), binary quote messages ("&B" + 16-bit LE total length) and
// the tag table through which codecs find a message's parser.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace nbnet {

// A used count that tells the transport the stream cannot be framed any more.
constexpr size_t kMalformedFrame = static_cast<size_t>(-1);

struct FrameCut {
  enum Kind { Incomplete, Text, Binary, Malformed };
  Kind kind = Incomplete;
  size_t length = 0;  // message bytes handed to the parser (text: without terminator)
  size_t used = 0;    // bytes consumed from the stream, terminator included
  const char* reason = nullptr;  // set for Malformed
};

inline uint16_t ReadLE16(const char* p) {
  return static_cast<uint16_t>(static_cast<unsigned char>(p[0]) | (static_cast<unsigned char>(p[1]) << 8));
}
inline uint32_t ReadLE32(const char* p) {
  return static_cast<uint32_t>(static_cast<unsigned char>(p[0])) |
         (static_cast<uint32_t>(static_cast<unsigned char>(p[1])) << 8) |
         (static_cast<uint32_t>(static_cast<unsigned char>(p[2])) << 16) |
         (static_cast<uint32_t>(static_cast<unsigned char>(p[3])) << 24);
}

// Terminator search: (delimiter position, start of the next message); (end, end) when none.
struct DelimiterSpan {
  const char* delimiter;
  const char* next;
};
DelimiterSpan FindCharDelimiter(const char* begin, const char* end, char delimiter);
// A run of carriage returns and line feeds ends the message.
DelimiterSpan FindCRLFDelimiter(const char* begin, const char* end);

FrameCut CutDelimited(const char* begin, const char* end, char delimiter);
FrameCut CutCRLF(const char* begin, const char* end);
// Quote stream: "&B" binary messages mixed with '@'-terminated text.
FrameCut CutQuote(const char* begin, const char* end);

// Printable form of a binary quote message for traces; other text unchanged.
std::string BinaryMessageToText(std::string_view bytes);

}  // namespace nbnet
