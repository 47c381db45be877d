#pragma once
// Backslash escaping of texts that travel in delimited fields and of text sets, over the
// escape code of ConfigText.h.
#include <set>
#include <string>
#include <string_view>

#include "config/ConfigText.h"

namespace nbconfig {

// A copy of `text` with the backslash and each code point of `guard` written as a backslash
// and the code point in upper-case hex (two digits, "u" and four, or "U" and eight). Bytes
// that are not UTF-8 are copied unchanged, or dropped (the command texts' form).
std::string EscapeChars(std::string_view text, std::u32string_view guard,
                        cfgtext::InvalidUtf8 invalid = cfgtext::InvalidUtf8::kKeep);
// The reverse. An escape naming no Unicode scalar value reads as U+FFFD, so the result
// never holds bytes that escapes made invalid; other bytes outside UTF-8 as `invalid` says.
std::string UnescapeChars(std::string_view text, cfgtext::InvalidUtf8 invalid = cfgtext::InvalidUtf8::kKeep);
// Appends the members in ascending order joined by "/", each with "/" and the backslash
// escaped.
void JoinEscaped(std::string& out, const std::set<std::string>& members);
// "--EMPTY" and the empty text read as the empty set; otherwise each "/"-separated piece,
// unescaped.
std::set<std::string> ParseEscapedSet(std::string_view text);

}  // namespace nbconfig
