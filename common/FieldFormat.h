#pragma once
// Writers of fixed-width record fields, each appending to a string.
#include <cstdint>
#include <string>
#include <string_view>

namespace nbcommon {

// The text in `width` characters: spaces after it (left) or before it (right); a text of the
// width or longer is cut to its first `width` characters (code points).
void PadField(std::string& out, bool left, int width, std::string_view text);
// The same counting and padding in bytes.
void PadFieldBytes(std::string& out, bool left, int width, std::string_view text);
void PutCharField(std::string& out, char c);
void PutCharFieldBytes(std::string& out, char c);
// The number in decimal, right-aligned in the width with spaces.
void PutUnsignedField(std::string& out, int width, uint64_t value);
// The fraction of the value rounded to `digits` digits, written as exactly that many digits
// (no integer part, no point), then filled with "0" on the right or cut to the width.
void PutFractionField(std::string& out, int width, double value, int digits);

}  // namespace nbcommon
