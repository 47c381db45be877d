// The cancel command's mode 5 on a grid of the fake backend: the symbols of the selected rows
// that carry one.
#include <gtest/gtest.h>

#include "commands/CommandCancel.h"
#include "tests/ui/grid/GridTestRows.h"
#include "tests/ui/grid/GridWindowSupport.h"
#include "ui/grid/SelectedRowSymbols.h"
#include "ui/grid/SymbolRowMixin.h"

using nbui::frame::GroupMember;

using nbui::grid::InstallSelectedRowSymbols;
using nbui::grid::SelectedRowSymbols;
using nbui::grid::SymbolRowMixin;
using nbcommands::CancelCommandHooks;
namespace gridtest {
namespace {

// A grid row of an order or position: its symbol rides on the mixin.
class SymbolTestRow : public GridTestRow, public SymbolRowMixin {
 public:
  SymbolTestRow(const std::string& name, int64_t key, std::string symbol)
      : GridTestRow(name, key), SymbolRowMixin(std::move(symbol)) {}
};

using SelectedRowSymbolsTest = GridFixture;

TEST_F(SelectedRowSymbolsTest, SelectedRowsGiveTheirSymbolsOnceInLineOrder) {
  auto& w = Open();
  std::vector<std::shared_ptr<GridTestRow>> rows = {
      std::make_shared<SymbolTestRow>("a", 1, "MSFT"), std::make_shared<SymbolTestRow>("b", 2, "IBM"),
      MakeTestRow("c", 3),  // carries no symbol
      std::make_shared<SymbolTestRow>("d", 4, "MSFT"), std::make_shared<SymbolTestRow>("e", 5, "GE")};
  for (const auto& r : rows) w.AddRow(r);
  Settle();
  GroupMember* member = &w;
  EXPECT_TRUE(SelectedRowSymbols(member).empty()) << "nothing selected";
  w.SelectRow(rows[3], false);
  w.AddRowToSelection(rows[1], false);
  w.AddRowToSelection(rows[2], false);
  w.AddRowToSelection(rows[0], false);
  EXPECT_EQ(SelectedRowSymbols(member), (std::vector<std::string>{"MSFT", "IBM"}));
  EXPECT_TRUE(SelectedRowSymbols(nullptr).empty());

  InstallSelectedRowSymbols();
  const auto& hook = CancelCommandHooks::Instance().selectedRowSymbols;
  ASSERT_TRUE(hook);
  EXPECT_EQ(hook(member), (std::vector<std::string>{"MSFT", "IBM"}));
  CancelCommandHooks::Instance() = {};
}

}  // namespace
}  // namespace gridtest
