#pragma once
// Bounded and backward Unicode converters over the runtime's codec. A UTF-8 byte b that
// cannot be decoded travels as the code point U+DC00 + b, and the writers turn U+DC00 to
// U+DDFF back into the single byte of their low 8 bits, so arbitrary bytes survive a decode
// and an encode. None of the buffer writers adds a terminating NUL.
#include <cstddef>
#include <string>
#include <string_view>

namespace nbcommon {

// Forward readers (the cursor advances; false at the end).
// UTF-8: one 1- to 4-byte sequence, or U+DC00 + b for a byte b that starts none.
bool NextUtf8(const char*& cursor, const char* end, char32_t& cp);
// UTF-16: a surrogate pair joined, any other unit as it is; false at the end and on a
// surrogate that is the last unit (cursor unchanged then).
bool NextUtf16(const char16_t*& cursor, const char16_t* end, char32_t& cp);

// The code point's UTF-8 at *current (advanced); false above U+10FFFF or without room.
bool PutUtf8(char32_t cp, char*& current, char* end);
// As PutUtf8, appended to a string (false only above U+10FFFF).
bool AppendCodePointUtf8(std::string& out, char32_t cp);

// The code point whose UTF-8 ends at the cursor (the cursor moves back over it); a broken
// sequence gives U+DC00 + the byte before the cursor and moves back one byte. False at begin.
bool PrevUtf8(const char* begin, const char*& cursor, char32_t& cp);
// The code point whose UTF-16 ends at the cursor; a low surrogate after a high one joins,
// anything else is taken as it is. False at begin, and when the unit before the cursor is a
// surrogate that is the first unit of the text.
bool PrevUtf16(const char16_t* begin, const char16_t*& cursor, char32_t& cp);

// UTF-16 into [*current, end) as UTF-8; a unit that cannot be decoded is written as U+FFFD.
// True when everything was converted without a replacement.
bool Utf16ToUtf8Buffer(const char16_t* text, const char16_t* textEnd, char*& current, char* end);
// UTF-8 into [*current, end) as code points; false when the array ran out or a value above
// U+10FFFF was met.
bool Utf8ToUtf32Buffer(const char* text, const char* textEnd, char32_t*& current, char32_t* end);

// Whole-string forms. The UTF-32 writers stop at the first code point they cannot encode.
std::string Utf32ToUtf8String(std::u32string_view text);
std::u16string Utf32ToUtf16String(std::u32string_view text);
std::u16string Utf8ToUtf16String(std::string_view text);  // escapes kept as U+DCxx units
std::u32string Utf8ToUtf32String(std::string_view text);
std::u32string Utf16ToUtf32String(std::u16string_view text);  // undecodable unit: U+FFFD
std::string Utf16ToUtf8String(std::u16string_view text);      // lone surrogates as themselves

}  // namespace nbcommon
