#pragma once
// What the "Account" settings page does with the row list, apart from its controls: the
// working copy, the chosen lines with their catalogue notes, the rows still on offer
// ("Unused") or all permitted rows ("All"), and the add, delete, move, caption and preset
// edits. The page mirrors it into its list boxes, edit, spin and buttons.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/account/AccountWnd2RowFactory.h"

namespace nbui::account {

class AccountRowsPageModel {
 public:
  // permitted: whether a category's bits pass (the page asks QVPermissions).
  AccountRowsPageModel(const AccountWnd2RowCatalog& catalog, std::function<bool(int32_t)> permitted);

  // The presets whose category passes, in name order.
  std::vector<std::string> OfferedPresets() const;

  void Load(const AccountWnd2Specs& list);
  void RefreshLists();
  void OnSelectionChange();
  void OnAdd();
  void OnDelete();
  // The spin's new position (0 is the bottom).
  void OnMoveSpin(int32_t position);
  void OnCaptionChange(const std::string& text);
  void OnSetAs(const std::string& preset);
  void SetShowAll(bool all);

  const AccountWnd2RowCatalog& catalog;
  std::function<bool(int32_t)> permitted;
  AccountWnd2Specs working;
  bool showAll = false;
  std::vector<std::string> chosenLines;
  // Sorted by text, as the sorted list box shows them; ids in the order they were offered.
  std::vector<std::string> availableLines;
  std::vector<nbui::grid::ColumnIDPtr> availableIds;
  int32_t chosenSelection = -1;
  int32_t availableSelection = -1;
  std::string caption;
  int32_t spinMax = 0, spinPosition = 0;
  bool addEnabled = false, deleteEnabled = false;
};

}  // namespace nbui::account
