/*
 * Converts point sizes and four-sided rectangles to and from settings text. The header's ValueText
 * specialisations call these functions, so a format change must be made in the writer and its
 * reader together.
 */
#include "ui/grid/GridUnits.h"

#include <vector>

#include "config/ConfigText.h"
#include "ui/frame/base/StringUtil.h"

namespace cfgtext = nbconfig::cfgtext;

namespace nbui::grid {

std::string WriteTp(Tp v) { return cfgtext::FormatFixed(v.value, 0, 3) + "p"; }

Tp ReadTp(std::string_view text) { return Tp(StringUtil::ToDouble3(text)); }

std::string WriteRpRect(const RpRect& r) {
  std::string out;
  for (double d : {r.left, r.top, r.right, r.bottom}) {
    if (!out.empty()) out += ',';
    cfgtext::AppendFixed(out, d, 0, 3);
  }
  return out;
}

RpRect ReadRpRect(std::string_view text) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  // The piece after the last comma is stored before the loop ends: "1,2,3," gives four parts, the
  // last one empty, and empty text gives one.
  while (true) {
    size_t comma = text.find(',', start);
    parts.push_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  if (parts.size() != 4) return {};
  return {StringUtil::ToDouble3(parts[0]), StringUtil::ToDouble3(parts[1]), StringUtil::ToDouble3(parts[2]),
          StringUtil::ToDouble3(parts[3])};
}

}  // namespace nbui::grid
