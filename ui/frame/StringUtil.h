#pragma once
// Small text helpers of the window code.
#include <string>

namespace StringUtil {

// Reads one code point of UTF-16 text at pos and advances pos. False at the end, or when
// pos holds the first half of a surrogate pair as the last unit. A valid pair gives its
// code point; an unpaired surrogate is passed through as it is.
bool DecodeUtf16(const char16_t*& pos, const char16_t* end, char32_t& codePoint);

// UTF-16 to UTF-8, code point by code point; an undecodable unit becomes U+FFFD and the
// conversion stops at a code point UTF-8 cannot hold (an unpaired surrogate).
std::string Utf16ToUtf8(const char16_t* begin, const char16_t* end);

}  // namespace StringUtil
