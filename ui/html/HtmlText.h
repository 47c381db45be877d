#pragma once
// Text and number forms at the page boundary: the program's UTF-8 strings against the
// document's UTF-16 ones. Invalid UTF-8 bytes travel as lone units DC80-DCFF and come back as
// the same bytes; text that is not UTF-8 at all is read as Windows-1252.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace nbui::html {

namespace HtmlText {

// UTF-16 [begin, end) to UTF-8; stops at a code point it cannot write.
std::string WideToUtf8(const char16_t* begin, const char16_t* end);
inline std::string WideToUtf8(std::u16string_view text) { return WideToUtf8(text.data(), text.data() + text.size()); }
// UTF-8 to UTF-16; a text holding a byte that starts no complete sequence, a surrogate or a
// code point above U+10FFFF is converted whole as Windows-1252 instead.
std::u16string Utf8OrAnsiToWide(std::string_view text);
// One unit, or a surrogate pair above U+FFFF; false above U+10FFFF or without room.
bool EncodeUtf16(char32_t cp, char16_t* out, size_t room, size_t* written);
// Appends through EncodeUtf16; false (nothing appended) above U+10FFFF.
bool AppendUtf16(std::u16string& out, char32_t cp);

// Number texts.
std::string IntegerText(int64_t value);
std::string UnsignedText(uint64_t value);
// Fixed point with minDecimals to maxDecimals (at most 16) places; "nan", "inf", "-inf".
std::string FixedText(double value, int minDecimals, int maxDecimals);
// Leading white space, one sign, digits up to the first non-digit, wrapping in 32 bits.
int32_t ParseInt32(std::string_view text);
// The same without a sign: a sign gives 0.
uint32_t ParseUInt32(std::string_view text);
// As ParseInt32, in 64 bits.
int64_t ParseInt64(std::string_view text);

// Text made safe to put inside markup or an attribute value: & < > " ' escaped.
std::string EscapeMarkup(std::string_view text);

}  // namespace HtmlText

}  // namespace nbui::html
