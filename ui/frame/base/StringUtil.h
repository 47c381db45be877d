#pragma once
// Small text helpers of the window code.
#include <string>
#include <string_view>

namespace StringUtil {

// Reads one code point of UTF-16 text at pos and advances pos. False at the end, or when
// pos holds the first half of a surrogate pair as the last unit. A valid pair gives its
// code point; an unpaired surrogate is passed through as it is.
bool DecodeUtf16(const char16_t*& pos, const char16_t* end, char32_t& codePoint);

// UTF-16 to UTF-8, code point by code point; an undecodable unit becomes U+FFFD and the
// conversion stops at a code point UTF-8 cannot hold (an unpaired surrogate).
std::string Utf16ToUtf8(const char16_t* begin, const char16_t* end);

// UTF-16 to UTF-8; a unit that does not decode (an unpaired surrogate) becomes U+FFFD and
// the conversion goes on with the next unit.
std::string WideToUtf8(std::u16string_view text);

// The leading decimal number of the text (0 when none) rounded to three decimals, halves
// away from zero.
double ToDouble3(std::string_view text);

}  // namespace StringUtil
