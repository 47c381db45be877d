/*
 * Replaces byte sequences and splits UTF-8 text at a set of code points, each in one left-to-right
 * pass into new strings.
 */
#include "common/ReplaceAll.h"

#include <algorithm>
#include <utility>

#include "common/UnicodeConvert.h"

using nbcommon::NextUtf8;

namespace StringUtil {
std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view replacement) {
  // An empty match would never move `from` forward, so the loop below would not end.
  if (find.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  size_t from = 0;
  // The search resumes in the source after the match, so replacements are not searched again:
  // "aaa" with "aa" to "b" gives "ba".
  for (size_t at; (at = text.find(find, from)) != std::string_view::npos; from = at + find.size()) {
    out.append(text, from, at - from);
    out += replacement;
  }
  out.append(text, from);
  return out;
}

std::vector<std::string> SplitTextAtAny(std::string_view text, std::string_view delimiters) {
  std::u32string stops;
  for (const char *c = delimiters.data(), *end = c + delimiters.size(); c < end;) {
    char32_t cp = 0;
    if (!NextUtf8(c, end, cp)) break;
    stops.push_back(cp);
  }
  std::vector<std::string> pieces;
  std::string piece;
  for (const char *c = text.data(), *end = c + text.size(); c < end;) {
    const char* start = c;
    char32_t cp = 0;
    if (!NextUtf8(c, end, cp)) break;
    if (std::find(stops.begin(), stops.end(), cp) != stops.end())
      pieces.push_back(std::exchange(piece, std::string()));
    else
      piece.append(start, static_cast<size_t>(c - start));
  }
  // "a,,b," split at "," gives "a", "" and "b"; empty text gives no pieces.
  if (!piece.empty()) pieces.push_back(std::move(piece));
  return pieces;
}
}  // namespace StringUtil
