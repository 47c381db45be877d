#pragma once
// UTF-8 and UTF-16 code points: the one strict decoder and the encoders every text helper uses.
#include <cstddef>
#include <string>
#include <string_view>

namespace nbrt {

// Decodes one UTF-8 sequence at text[i]; returns its length, 0 when the byte does not start
// a valid sequence (bad lead, short or broken continuation, overlong form, surrogate,
// above U+10FFFF).
size_t DecodeUtf8(std::string_view text, size_t i, char32_t& cp);
// Appends a code point as UTF-8 (the caller keeps to valid code points).
void AppendUtf8(std::string& out, char32_t cp);
// Appends a code point as one UTF-16 unit or a surrogate pair.
void AppendUtf16(std::u16string& out, char32_t cp);

}  // namespace nbrt
