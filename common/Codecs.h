#pragma once
// Percent-encoding and base64 (RFC 4648 alphabet, padded, no line breaks).
#include <cstddef>
#include <string>
#include <string_view>

namespace nbcommon {

constexpr size_t kNoLimit = static_cast<size_t>(-1);

// Appends the percent-encoding of the bytes: letters, digits and "-._~" as they are, every
// other byte as "%XX". Stops before an escape that would pass maxOut bytes; returns the
// number of bytes appended.
size_t UrlEncode(std::string& out, std::string_view bytes, size_t maxOut = kNoLimit);
// Appends the decoded bytes, at most maxOut of them: "%XX" gives one byte, "+" a space, a
// "%" with fewer than two characters after it is copied; a "%" followed by a non-hex digit
// ends the decoding there.
void UrlDecode(std::string& out, std::string_view text, size_t maxOut = kNoLimit);

// Appends the standard base64 form; returns the number of characters appended.
size_t AppendBase64(std::string& out, std::string_view bytes);
// Appends the bytes of a base64 text; characters outside the alphabet ("=", white space,
// bytes above 127) are skipped. Returns the number of bytes appended.
size_t AppendBase64Decoded(std::string& out, std::string_view text);

}  // namespace nbcommon
