#pragma once
// Text helpers shared by the text forms of settings and by configuration rows.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nbconfig {

namespace cfgtext {

// A set of code points to escape (at most a handful, so a vector).
using EscapeSet = std::vector<char32_t>;

// The marker of configuration-row escapes (U+03F6).
constexpr char32_t kRowMarker = 0x03F6;
constexpr std::string_view kRowMarkerUtf8 = "\xCF\xB6";

// Row escaping: drops invalid UTF-8; the marker and each code point of `set` become the
// marker plus a hex code. Used for snapshot, layout and server row fields.
std::string EscapeField(std::string_view text, const EscapeSet& set);
void AppendEscapedField(std::string& out, std::string_view text, const EscapeSet& set);
// Inverse of EscapeField. A malformed escape ends the field there; returns false then.
bool UnescapeField(std::string_view text, std::string& out);
// The same over a field's own text.
bool UnescapeFieldInPlace(std::string& field);

// What the backslash escape does with bytes that are not UTF-8: the settings writers and the
// command texts' escape drop them; readers of settings texts keep each as it stands.
enum class InvalidUtf8 { kDrop, kKeep };

// Backslash escaping of delimited texts: the backslash and each code point of `set` become
// a backslash plus a hex code. Returns the number of bytes appended.
size_t WriteEscaped(std::string& out, std::string_view text, const EscapeSet& set,
                    InvalidUtf8 invalid = InvalidUtf8::kDrop);
// Inverse of WriteEscaped over a whole text. A cut-short escape ends the text there; an
// escape naming no Unicode scalar value (above U+10FFFF, or a surrogate) reads as U+FFFD.
// Bytes outside UTF-8 are kept or dropped as `invalid` says.
std::string ReadEscaped(std::string_view text, InvalidUtf8 invalid = InvalidUtf8::kKeep);

// Splits at the first `sep` into at most two pieces (see the tests for the exact rules);
// returns the number of pieces.
int SplitUtf8Pair(std::string_view text, char32_t sep, std::string& first, std::string& second);

// Unsigned decimal with an optional group separator (low half of options) and sign mode
// (high half: 1 always "+", 0 "+" unless zero, 2 never).
void WriteGroupedInteger(uint32_t value, uint32_t options, std::string& out);
// "first,second".
std::string FormatIntPair(std::pair<int32_t, int32_t> pair);

// Fixed notation with "." and minDecimals..maxDecimals decimals: rounded half away from
// zero at the last kept decimal, trailing zeros beyond minDecimals dropped, no "-" on a
// value that rounds to zero; "inf", "-inf", "nan" for the special values.
void AppendFixed(std::string& out, double value, int minDecimals, int maxDecimals);
std::string FormatFixed(double value, int minDecimals, int maxDecimals);

// Leading bytes <= 32 skipped, one optional "-", then a decimal number with optional
// fraction and exponent, or the words for infinity and not-a-number in any case.
// Anything else reads 0.
double ParseDoubleText(std::string_view text);

// Leading white space skipped, optional sign, decimal digits up to the first other
// character; no digits reads 0; wraps to the type's width.
int64_t ParseSignedText(std::string_view text);
// Leading white space skipped, decimal digits; a text whose first other character is not
// a digit reads 0.
uint64_t ParseUnsignedText(std::string_view text);

// Lists of texts: elements joined by "/", each backslash-escaped for "/".
std::string ListToText(const std::vector<std::string>& list);
// "--EMPTY" and the empty text read as the empty list.
std::vector<std::string> ListFromText(std::string_view text);

}  // namespace cfgtext

}  // namespace nbconfig
