/*
 * Keeps the state behind a page that edits a list of account rows: the working list, the rows
 * still on offer, both selections, and the values for the buttons, spin and caption edit. Handlers
 * change the working list or a selection and then call RefreshLists, which rebuilds the display
 * lines, clamps the selections and ends in OnSelectionChange. The view sets the two selection
 * indexes before it calls a handler, and reads the results afterwards.
 */
#include "ui/account/AccountRowsPageModel.h"

#include <algorithm>
#include <set>

using nbui::grid::ColumnID;

namespace nbui::account {

// The permission function is called without a check, so it must not be empty.
AccountRowsPageModel::AccountRowsPageModel(const AccountWnd2RowCatalog& catalog, std::function<bool(int32_t)> permitted)
    : catalog(catalog), permitted(std::move(permitted)) {}

std::vector<std::string> AccountRowsPageModel::OfferedPresets() const {
  std::vector<std::string> names;
  for (const auto& [name, specs] : catalog.presets) {
    auto it = catalog.presetCategories.find(name);
    // A preset with no category entry is offered to everyone; the permission is asked just for
    // those that have one.
    if (it != catalog.presetCategories.end() && !permitted(it->second)) continue;
    names.push_back(name);
  }
  return names;
}

void AccountRowsPageModel::Load(const AccountWnd2Specs& list) {
  working = list;
  RefreshLists();
}

void AccountRowsPageModel::SetShowAll(bool all) {
  showAll = all;
  RefreshLists();
}

void AccountRowsPageModel::RefreshLists() {
  const int32_t oldChosen = chosenSelection, oldAvailable = availableSelection;
  chosenLines.clear();
  std::set<const ColumnID*> used;
  for (const AccountWnd2Spec& spec : working) {
    // A renamed row shows its catalog caption too: "Cash" for a row the catalog calls "Total Cash"
    // reads "Cash (Total Cash)". A row the catalog does not know gets " (?)" and stays in the
    // list.
    std::string line = spec.caption;
    auto it = catalog.entries.find(spec.row);
    if (it == catalog.entries.end())
      line += " (?)";
    else if (it->second.spec.caption != spec.caption)
      line += " (" + it->second.spec.caption + ")";
    chosenLines.push_back(line);
    // Rows in use are left out of the offer unless showAll is set. The divider is never marked as
    // used, so it can be added repeatedly.
    if (!showAll && spec.row != accountwnd::ROW_DIVIDER) used.insert(spec.row.get());
  }
  availableLines.clear();
  availableIds.clear();
  for (const auto& [id, entry] : catalog.entries) {
    if (used.count(id.get()) || !permitted(entry.category)) continue;
    availableIds.push_back(id);
    availableLines.push_back(entry.spec.caption);
  }
  // Only the captions are sorted; availableIds keeps the catalog's order. An index into one does
  // not fit the other, and OnAdd goes by the caption.
  std::stable_sort(availableLines.begin(), availableLines.end());
  const auto clamp = [](int32_t old, size_t count) {
    // An old index of 4 with 3 lines left becomes 2; no selection or an empty list gives -1.
    return old >= 0 && count > 0 ? std::min<int32_t>(old, static_cast<int32_t>(count) - 1) : -1;
  };
  availableSelection = clamp(oldAvailable, availableLines.size());
  chosenSelection = clamp(oldChosen, working.size());
  OnSelectionChange();
}

void AccountRowsPageModel::OnSelectionChange() {
  const int32_t n = static_cast<int32_t>(working.size());
  deleteEnabled = chosenSelection >= 0 && chosenSelection < n;
  addEnabled = availableSelection >= 0 && availableSelection < static_cast<int32_t>(availableLines.size());
  if (deleteEnabled) {
    spinMax = n - 1;
    // The spin runs upwards while the list runs downwards: with 5 rows, index 1 gives position 3
    // and the top row gives 4.
    spinPosition = n - chosenSelection - 1;
    caption = working[static_cast<size_t>(chosenSelection)].caption;
  } else {
    spinMax = spinPosition = 0;
    caption.clear();
  }
}

void AccountRowsPageModel::OnAdd() {
  if (availableSelection < 0 || availableSelection >= static_cast<int32_t>(availableIds.size())) return;
  const std::string& text = availableLines[static_cast<size_t>(availableSelection)];
  auto it = std::find_if(catalog.entries.begin(), catalog.entries.end(),
                         [&](const auto& e) { return e.second.spec.caption == text; });
  if (it == catalog.entries.end()) return;
  AccountWnd2Spec spec{it->first, it->second.spec.caption};
  if (chosenSelection < 0 || chosenSelection >= static_cast<int32_t>(working.size())) {
    working.push_back(spec);
  } else {
    working.insert(working.begin() + chosenSelection, spec);
    // The new row goes in before the chosen one, so the index moves on to keep the same row
    // chosen. Several adds in turn thus end up above it in the order they were made.
    ++chosenSelection;
  }
  RefreshLists();
}

void AccountRowsPageModel::OnDelete() {
  if (chosenSelection >= 0 && chosenSelection < static_cast<int32_t>(working.size()))
    working.erase(working.begin() + chosenSelection);
  // The index is left alone, so the row that followed the deleted one becomes chosen, or the new
  // last row if there was none.
  RefreshLists();
}

void AccountRowsPageModel::OnMoveSpin(int32_t position) {
  const int32_t n = static_cast<int32_t>(working.size());
  const int32_t i = chosenSelection;
  const int32_t target = n - position - 1;
  // A position that already matches the chosen row is ignored, so the spin reporting the value set
  // by OnSelectionChange changes nothing.
  if (position < 0 || position >= n || i < 0 || i >= n || target == i) return;
  std::swap(working[static_cast<size_t>(i)], working[static_cast<size_t>(target)]);
  chosenSelection = target;
  RefreshLists();
}

void AccountRowsPageModel::OnCaptionChange(const std::string& text) {
  // Stops the echo when the view writes the caption into its edit.
  if (text == caption) return;
  caption = text;
  if (chosenSelection < 0 || chosenSelection >= static_cast<int32_t>(working.size())) return;
  working[static_cast<size_t>(chosenSelection)].caption = text;
  RefreshLists();
}

void AccountRowsPageModel::OnSetAs(const std::string& preset) {
  auto it = catalog.presets.find(preset);
  // An unknown preset name leaves the working list as it is.
  if (it != catalog.presets.end()) working = it->second;
  RefreshLists();
}

}  // namespace nbui::account
