#pragma once
// Strict UTF-8 decoding and encoding for the settings text forms.
#include <cstdint>
#include <string>
#include <string_view>

namespace nbconfig {

namespace cfgtext {

// Decodes the code point at text[pos]. On success returns true, stores the code point and
// advances pos past it. A byte that does not start a valid sequence (bad lead, short or
// broken continuation, overlong form, surrogate, above U+10FFFF) returns false and pos
// moves past that one byte.
bool DecodeUtf8(std::string_view text, size_t& pos, char32_t& cp);

void AppendUtf8(std::string& out, char32_t cp);

// True when every byte of the text belongs to a valid sequence (as DecodeUtf8 reads them).
bool IsValidUtf8(std::string_view text);

// Appends marker + hex code: two digits below 0x80, "u" + four below 0x10000, else "U" + eight.
void AppendHexEscape(std::string& out, std::string_view marker, char32_t cp);

// Reads the hex code after an escape marker at text[pos]: "U" + eight digits, "u" + four,
// otherwise two digits (either case). Returns false when the digits run short or are not
// hexadecimal; pos then is unspecified.
bool ReadHexEscape(std::string_view text, size_t& pos, char32_t& cp);

}  // namespace cfgtext

}  // namespace nbconfig
