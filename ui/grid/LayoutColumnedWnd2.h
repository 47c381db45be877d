#pragma once
// What a kind of grid window offers and starts with: its column catalogue, named column
// sets, fonts, scroll-bar modes and the switches of header, cascade, column changes,
// sorting, wheel, multiple selection and line heights.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "config/ValueAtomic.h"
#include "ui/frame/groups/Layout.h"
#include "ui/grid/ColumnSpec.h"
#include "ui/grid/GridUnits.h"

namespace nbui::grid {

// Catalogue and set maps are ordered by column name, so every run lists them alike.
struct ColumnIDNameLess {
  bool operator()(const ColumnIDPtr& a, const ColumnIDPtr& b) const {
    if (!a || !b) return !a && b;
    return a->GetName() < b->GetName();
  }
};

class LayoutColumnedWnd2 : public nbui::frame::Layout2 {
 public:
  // Scroll-bar modes (SCH, SCV).
  enum ScrollMode : int32_t { kScrollNever = 0, kScrollAsNeeded = 1, kScrollAlways = 2, kScrollCascade = 3 };

  LayoutColumnedWnd2() = default;
  void SetGridFont(const std::string& face, double points, int32_t style) override {
    listFontName = face;
    listFontSize = points;
    listFontStyle = style;
  }

  // The catalogue's definition of a column (by its base name for a parameterised one), or null.
  const ColumnDef* FindColumn(const ColumnIDPtr& id) const;
  // The named column set, or null; every kind has "Default".
  const ColumnSpecList* FindColumnSet(const std::string& name) const;

  std::string text;
  std::map<ColumnIDPtr, ColumnDef, ColumnIDNameLess> catalogue;
  std::set<std::string> keys;
  std::map<std::string, ColumnSpecList> columnSets;
  // Permission words of named column sets; a set without one is always offered.
  std::map<std::string, int32_t> columnSetPermissions;
  // The category the column chooser shows first.
  std::string defaultCategory;
  bool headerShown = true;
  bool headerAllowed = true;
  bool cascadeAllowed = false;
  bool columnsChangeable = true;
  COLORREF colors[5] = {0xCEFFFF, 0xFFFFFF, 0x4B5846, 0xFFFFFF, 0x252C23};
  std::string headerFontName;
  double headerFontSize = 0.0;
  int32_t headerFontStyle = 1;
  std::string listFontName = "Arial";
  double listFontSize = 9.0;
  int32_t listFontStyle = 2;
  bool sortByHeader = true;
  int32_t horizontalScroll = kScrollAsNeeded;
  int32_t verticalScroll = kScrollAsNeeded;
  bool wheelScrolling = true;
  bool multipleSelection = false;
  bool columnFlag = false;
  bool variableLineHeights = false;
};

// Font styles (FNL, HFNL): 1 regular, 2 bold, 3 italic, 4 bold italic; 5 an older setting.
// Replaces list fonts of older versions by their present names, then makes the header font
// follow the list font (1.5 points smaller, regular). Only changed values notify. px is the
// list font size in pixels.
void SubstituteLegacyFonts(nbconfig::ValueString& listName, const ValueTp& listSize, nbconfig::ValueAtomic<int32_t>& listStyle,
                           nbconfig::ValueString& headerName, ValueTp& headerSize, nbconfig::ValueAtomic<int32_t>& headerStyle,
                           int32_t listSizePixels);

// The strongest single vote decides whether a row is shown: a largest vote above the
// magnitude of the smallest admits, below rejects, a tie gives the default.
class FilterVoteTally {
 public:
  void Add(int32_t vote) {
    if (vote > max_) max_ = vote;
    if (vote < min_) min_ = vote;
  }
  bool Admits(bool defaultAdmission) const {
    const int64_t against = -int64_t{min_};  // the smallest int32 has no positive int32
    if (max_ > against) return true;
    if (max_ < against) return false;
    return defaultAdmission;
  }

 private:
  int32_t max_ = 0;
  int32_t min_ = 0;
};

}  // namespace nbui::grid
