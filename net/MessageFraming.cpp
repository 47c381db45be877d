/*
 * Finds where the next message in a byte stream ends, without copying or consuming anything. The
 * Find functions locate a terminator, FromSpan turns the result into a FrameCut, and CutQuote
 * first decides between binary and text framing. An Incomplete cut has used at 0, so the same
 * bytes must be presented again with more data behind them.
 */
#include "net/MessageFraming.h"

#include <cstring>

namespace nbnet {

DelimiterSpan FindCharDelimiter(const char* begin, const char* end, char delimiter) {
  if (begin < end) {
    auto* p = static_cast<const char*>(std::memchr(begin, delimiter, static_cast<size_t>(end - begin)));
    if (p) return {p, p + 1};
  }
  return {end, end};
}

DelimiterSpan FindCRLFDelimiter(const char* begin, const char* end) {
  for (const char* p = begin; p < end; ++p) {
    if (*p == '\r' || *p == '\n') {
      // The whole run is consumed with the message: "ab" followed by CR LF gives length 2 and used
      // 4.
      const char* q = p + 1;
      while (q < end && (*q == '\r' || *q == '\n')) ++q;
      return {p, q};
    }
  }
  return {end, end};
}

namespace {

FrameCut FromSpan(const char* begin, DelimiterSpan s) {
  FrameCut c;
  // A terminator that was found is at least one byte long, so equal pointers can only mean none
  // was found.
  if (s.delimiter == s.next) return c;
  c.kind = FrameCut::Text;
  c.length = static_cast<size_t>(s.delimiter - begin);
  c.used = static_cast<size_t>(s.next - begin);
  return c;
}

}  // namespace

FrameCut CutDelimited(const char* begin, const char* end, char delimiter) {
  return FromSpan(begin, FindCharDelimiter(begin, end, delimiter));
}

FrameCut CutCRLF(const char* begin, const char* end) { return FromSpan(begin, FindCRLFDelimiter(begin, end)); }

FrameCut CutQuote(const char* begin, const char* end) {
  size_t n = static_cast<size_t>(end - begin);
  // One byte cannot yet tell a binary message from text.
  if (n < 2) return {};
  if (begin[0] != '&' || begin[1] != 'B') return CutDelimited(begin, end, '@');
  if (n < 4) return {};
  // The length counts the four header bytes too: 0A 00 gives 10, so six bytes of content follow.
  size_t total = ReadLE16(begin + 2);
  if (total < 4) {
    // A length that does not even cover its header can never be consumed.
    FrameCut c;
    c.kind = FrameCut::Malformed;
    c.reason = "binary message length below its header size";
    return c;
  }
  if (n < total) return {};
  FrameCut c;
  c.kind = FrameCut::Binary;
  c.length = total;
  c.used = total;
  return c;
}

std::string BinaryMessageToText(std::string_view bytes) {
  if (bytes.size() < 2 || bytes[0] != '&' || bytes[1] != 'B') return std::string(bytes);
  static const char kHex[] = "0123456789abcdef";
  std::string out = "&B ";
  out += std::to_string(bytes.size());
  // Starts after "&B", so the length field opens the first group: a six-byte message ending in
  // "AB" prints as "&B 6 06004142 ..AB".
  for (size_t i = 2; i < bytes.size(); i += 4) {
    size_t n = std::min<size_t>(4, bytes.size() - i);
    out += ' ';
    for (size_t k = 0; k < n; ++k) {
      auto b = static_cast<unsigned char>(bytes[i + k]);
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
    out += ' ';
    for (size_t k = 0; k < n; ++k) {
      auto b = static_cast<unsigned char>(bytes[i + k]);
      out += (b >= 0x20 && b < 0x7F) ? static_cast<char>(b) : '.';
    }
  }
  return out;
}

}  // namespace nbnet
