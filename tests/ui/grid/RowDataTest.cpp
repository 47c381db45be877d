/*
 * Pins down how a row stores its cells, how two rows are ordered, how a cell picks its text
 * colour, and how cell values compare and report change. The ordering test builds its rows through
 * a helper that sets kind, arrival number and up to two cells, then compares each pair in both
 * directions. Setters are checked through their bool result, where true means that something
 * changed.
 */
#include "ui/grid/RowData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "ui/grid/GridCells.h"

using nbui::grid::CellData;
using nbui::grid::CharCell;
using nbui::grid::ColumnID;
using nbui::grid::ColumnIDPtr;
using nbui::grid::ColumnSpec;
using nbui::grid::MakeCharCell;
using nbui::grid::MakeLongCell;
using nbui::grid::MakePriceCell;
using nbui::grid::RowData;
using nbui::grid::RowPtr;
using nbui::grid::SizeCell;
using nbui::grid::StringCell;

namespace {

const ColumnIDPtr kPrice = ColumnID::Get("RowTestPrice");
const ColumnIDPtr kName = ColumnID::Get("RowTestName");

// A price of nullopt leaves the row with no price cell at all, while NAN stores a cell holding
// NaN; the ordering cases use both.
RowPtr MakeRow(int32_t kind, int32_t sequence, std::optional<double> price, const char* name = nullptr) {
  auto row = std::make_shared<RowData>(kind, true);
  row->sequence = sequence;
  if (price) row->SetCell(kPrice, MakePriceCell(*price, {2, 2}));
  if (name) row->SetCell(kName, std::make_shared<StringCell>(name));
  return row;
}

// Sort value 0 is ascending and 2 descending in the cases below.
ColumnSpec Sort(const ColumnIDPtr& id, int32_t sort) { return ColumnSpec(id, "", 50, sort); }

}  // namespace

TEST(RowDataTest, CellsAreStoredByIdentity) {
  RowData row(0, true);
  EXPECT_EQ(row.GetCell(kPrice), nullptr);
  auto a = MakePriceCell(1, {2, 2});
  EXPECT_TRUE(row.SetCell(kPrice, a));
  // Storing the cell object that is already there is no change.
  EXPECT_FALSE(row.SetCell(kPrice, a));
  EXPECT_EQ(a->owner, &row);
  EXPECT_TRUE(row.SetCell(kPrice, MakePriceCell(2, {2, 2})));
  EXPECT_NE(row.GetCell(kPrice), a);
  EXPECT_EQ(row.ToString(), "RowTestPrice:2.00 ");
  EXPECT_TRUE(row.RemoveCell(kPrice));
  EXPECT_FALSE(row.RemoveCell(kPrice));
}

TEST(RowDataTest, CompareByKindCellsDirectionAndSequence) {
  struct Case {
    const char* what;
    RowPtr a, b;
    std::vector<ColumnSpec> sort;
    int want;
  } cases[] = {
      {"smaller kind first whatever the columns", MakeRow(1, 1, 9), MakeRow(2, 2, 1), {Sort(kPrice, 2)}, -1},
      {"ascending by value", MakeRow(0, 1, 2), MakeRow(0, 2, 1), {Sort(kPrice, 0)}, 1},
      {"descending by value", MakeRow(0, 1, 2), MakeRow(0, 2, 1), {Sort(kPrice, 2)}, -1},
      {"missing cell first ascending", MakeRow(0, 1, {}), MakeRow(0, 2, 1), {Sort(kPrice, 0)}, -1},
      {"missing cell last descending", MakeRow(0, 1, {}), MakeRow(0, 2, 1), {Sort(kPrice, 2)}, 1},
      {"NaN sorts like a missing cell", MakeRow(0, 1, NAN), MakeRow(0, 2, -1e300), {Sort(kPrice, 0)}, -1},
      {"a NaN cell is still a cell: after a missing one", MakeRow(0, 2, NAN), MakeRow(0, 1, {}), {Sort(kPrice, 0)}, 1},
      {"ties by arrival ascending", MakeRow(0, 1, 5), MakeRow(0, 2, 5), {Sort(kPrice, 0)}, -1},
      {"ties by arrival in the last column's direction", MakeRow(0, 1, 5, "x"), MakeRow(0, 2, 5, "x"),
       {Sort(kPrice, 0), Sort(kName, 2)}, 1},
      {"second column decides", MakeRow(0, 1, 5, "ab"), MakeRow(0, 2, 5, "abc"), {Sort(kPrice, 0), Sort(kName, 0)},
       -1},
      {"no sort columns: arrival", MakeRow(0, 3, 1), MakeRow(0, 2, 1), {}, 1},
  };
  for (const Case& c : cases) {
    // Rows of one kind with equal cells fall back to sequence, in the direction of the last sort
    // column: sequences 1 and 2, tied on price and name, give 1 when name sorts descending.
    EXPECT_EQ(c.a->CompareBy(*c.b, c.sort), c.want) << c.what;
    // Swapping the rows must flip the sign, or sorting by this comparison would be inconsistent.
    EXPECT_EQ(c.b->CompareBy(*c.a, c.sort), -c.want) << c.what << " (reversed)";
  }
}

TEST(RowDataTest, ResolveTextColor) {
  struct Case {
    int32_t mode;
    uint32_t color;
    int sign;
    uint32_t want;
  } cases[] = {
      {0, 0x123456, 1, 0x1000000},         {2, 0x123456, 1, 0x123456},          {4, 0x1000005, -1, 0x1000005},
      {1, 0x1000000, 1, 0x1000007},        {1, 0x100000E, 1, 0x1000008},        {3, 0x1000000, -1, 0x100000B},
      {3, 0x100000E, -1, 0x100000D},       {1, 0x1000000, 0, 0x1000000},        {1, 0x100000E, 0, 0x100000E},
      {5, 0x123456, 1, 0x1000000},
  };
  // In modes 1 and 3 a nonzero sign picks the colour and the given colour selects the variant:
  // with sign 1, 0x1000000 becomes 0x1000007 and 0x100000E becomes 0x1000008. Sign 0 keeps the
  // given colour. Modes 0 and 5 ignore it and yield 0x1000000.
  for (const Case& c : cases) {
    CellData cell;
    cell.SetSignOverride(c.sign);
    // Mode 0 is exempt because a new cell already has it, so the setter may report no change.
    EXPECT_TRUE(cell.SetColor(c.mode, c.color) || c.mode == 0);
    EXPECT_EQ(cell.GetTextColor(), c.want) << c.mode << " " << std::hex << c.color << " " << c.sign;
  }
  CellData cell;
  EXPECT_FALSE(cell.SetColorMode(0));
  EXPECT_TRUE(cell.SetColorMode(1));
}

TEST(RowDataTest, AtomicCellsCompareAndChange) {
  StringCell a("abc"), b("abd"), c("ab");
  EXPECT_EQ(a.Compare(b), -1);
  EXPECT_EQ(a.Compare(c), 1);
  EXPECT_EQ(StringCell("\xff").Compare(StringCell("a")), 1);  // bytes compare unsigned
  // Cells of another value type in the same column tie instead of reading the wrong value.
  EXPECT_EQ(a.Compare(*MakePriceCell(1, {2, 2})), 0);
  EXPECT_EQ(MakePriceCell(1, {2, 2})->Compare(a), 0);
  // The values 1 and 0 differ, yet the cells tie because their types do; two long cells with these
  // values give 1.
  EXPECT_EQ(MakeLongCell(1)->Compare(*std::make_shared<SizeCell>(int64_t{0})), 0);
  EXPECT_EQ(MakeLongCell(1)->Compare(*MakeLongCell(0)), 1);
  EXPECT_TRUE(a.SetIfChangedCStr("x"));
  EXPECT_FALSE(a.SetIfChangedCStr("x"));
  EXPECT_FALSE(a.SetIfChangedMove(std::string("x")));

  // Where char is signed, '\xe9' is negative and widening extends its sign to 0xFFFFFFE9. The
  // char32_t literal below stays 0xE9, which is two bytes in UTF-8.
  EXPECT_EQ(MakeCharCell('\xe9')->value, char32_t(0xFFFFFFE9));
  EXPECT_EQ(CharCell(U'\xe9').GetText(), "\xc3\xa9");
  // Code 0 gives no text at all, not a string holding a NUL.
  EXPECT_EQ(CharCell(0).GetText(), "");
  EXPECT_EQ(std::make_shared<SizeCell>(int64_t{-5})->value, -5);
  EXPECT_TRUE(std::make_shared<SizeCell>(int64_t{1})->flag);
}
