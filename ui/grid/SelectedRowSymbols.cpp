/*
 * Gathers the distinct symbols of a grid's selected rows and registers that function as the hook
 * the cancel command calls. A member that is no grid yields an empty list.
 */
#include "ui/grid/SelectedRowSymbols.h"

#include <algorithm>

#include "commands/CommandCancel.h"
#include "ui/frame/groups/Group.h"
#include "ui/grid/QVColumnedWnd2.h"
#include "ui/grid/RowData.h"
#include "ui/grid/SymbolRowMixin.h"

using nbui::frame::GroupMember;

namespace nbui::grid {
using nbcommands::CancelCommandHooks;
std::vector<std::string> SelectedRowSymbols(GroupMember* member) {
  std::vector<std::string> symbols;
  QVColumnedWnd2* grid = member ? member->AsColumnedWindow() : nullptr;
  if (!grid) return symbols;
  for (const auto& [line, row] : grid->GetSelectedRows()) {
    const auto* carrier = dynamic_cast<const SymbolRowMixin*>(row.get());
    if (!carrier || carrier->symbol.empty()) continue;
    // The linear search keeps the order of first appearance, which a set would lose.
    if (std::find(symbols.begin(), symbols.end(), carrier->symbol) == symbols.end()) symbols.push_back(carrier->symbol);
  }
  return symbols;
}

void InstallSelectedRowSymbols() { CancelCommandHooks::Instance().selectedRowSymbols = SelectedRowSymbols; }

}  // namespace nbui::grid
