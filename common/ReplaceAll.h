#pragma once
#include <string>
#include <string_view>

namespace StringUtil {
// Every occurrence of `find`, left to right without overlap, replaced; an empty `find`
// leaves the text as it is.
std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view replacement);
}  // namespace StringUtil
