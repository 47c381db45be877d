#pragma once
// The main frame's field strip as tables: the new strip's fields from its three setting
// lists, the classic strip's placements and tooltips, the field edges of the placed field
// windows and which of them the frame shows. Lengths in units of 1/96 inch unless said.
#include <climits>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/WinTypes.h"

namespace nbui::frame {

namespace FrameStrip {

// A field of the new strip: an index ("symbol") or an account figure ("acc_info").
struct IndexFieldSpec {
  int32_t fieldNumber = 0;  // position in the setting lists
  bool isIndex = false;
  std::string longName;      // the tooltip
  std::string label;         // short label, "&" doubled
  std::string abbreviation;  // index symbol or account abbreviation
  int32_t accountCode = -1;
  double left = 0, top = 25, right = 0, bottom = 61;
  bool operator==(const IndexFieldSpec&) const = default;
};

// The two parts of a names entry (parted at U+00DB, '|' or a stray 0xDB byte), trimmed;
// empty unless there are exactly two.
std::optional<std::pair<std::string, std::string>> SplitFieldName(const std::string& entry);
// The account figure code of an abbreviation, -1 when it has none.
int32_t AccountFigureCode(const std::string& abbreviation);
// The fields from the three lists (equal lengths, unescaped); entries that do not make a
// field are left out and take no room. Starts at x = 5 units.
std::vector<IndexFieldSpec> BuildIndexFieldSpecs(const std::vector<std::string>& names,
                                                 const std::vector<std::string>& abbreviations,
                                                 const std::vector<std::string>& types);
inline bool ListsMatch(size_t a, size_t b, size_t c) { return a == b && b == c; }

// Classic strip.
enum class ClassicKind { Account, Index, UserIndex, Time };
ClassicKind ClassicKindOf(int32_t type);
// The tooltip of a classic field type; empty outside the table's 23 entries.
std::string ClassicTooltip(int32_t type);
struct ClassicPlacement {
  int32_t type = 0, row = 0, x = 0;
  std::string symbol;
};
// "IndexBarDefinitionVh" in groups of four, sorted by row, then x (stable); a group with a
// field that is not a number is left out.
std::vector<ClassicPlacement> ParseClassicPlacements(const std::string& text);
// The short labels of the field catalogue by type: "IndexBarFieldsVh" in groups of four (type,
// kind, long name, short label), the entries of "IndexBarUserFieldsVh" taking precedence.
std::map<int32_t, std::string> ParseCatalogueLabels(const std::string& text, const std::string& userText = {});
// The rectangles (units) of the sorted placements: a field ends 2 units before the next
// field of its row, the last of a row at 1020; rows at 1 + topBase and 2 + bottomBase.
std::vector<plat::RECT> ClassicFieldRects(const std::vector<ClassicPlacement>& sorted, int32_t topBase,
                                    int32_t bottomBase);

// Field edges and the strip's extent over the field windows' screen rectangles in field
// order: every left edge, then the last window's right edge; none without windows.
struct FieldEdges {
  std::vector<int32_t> edges;
  int32_t insideRight = INT_MIN, insideLeft = INT_MAX;
  int32_t outsideRight = INT_MIN, outsideLeft = INT_MAX;
};
FieldEdges LayoutIndexFields(const std::vector<plat::RECT>& windows, const plat::RECT& frame);

// What RefreshFields shows: the overflow flags (page buttons) and each window's visibility.
struct FieldVisibility {
  bool leftOverflow = false, rightOverflow = false;
  std::vector<bool> shown;
};
// gap: 1.5 units in pixels; buttonWidth: the page button's width in pixels.
FieldVisibility RefreshFields(const std::vector<int32_t>& edges, const std::vector<plat::RECT>& windows, const plat::RECT& frame,
                              int32_t gap, int32_t buttonWidth);

}  // namespace FrameStrip

}  // namespace nbui::frame
