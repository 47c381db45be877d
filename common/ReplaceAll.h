#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace StringUtil {
// Every occurrence of `find`, left to right without overlap, replaced; an empty `find`
// leaves the text as it is.
std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view replacement);
// Pieces of UTF-8 text between the code points of `delimiters`: adjacent delimiters give
// empty pieces, the text after the last delimiter is a piece only when it is not empty, and
// bytes that are not UTF-8 stay in their piece.
std::vector<std::string> SplitTextAtAny(std::string_view text, std::string_view delimiters);
}  // namespace StringUtil
