// The level 1 layout editor's rules without its page: the layout text both ways (the quote
// window's reader included), the drag preview and drops as a table of drags, the drop cell
// of the popup, and the label and spacing dialogs on the fake window backend.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/L1FieldList.h"
#include "platform/gui/DC.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "ui/quote/L1LayoutDlgs.h"
#include "ui/quote/L1LayoutEdit.h"
#include "ui/quote/QVQuoteWnd.h"

using nbconfig::BuiltInStockL1Catalogue;
using nbconfig::UserStockL1Catalogue;
using nbconfig::l1Field;
using nbconfig::l1FieldList;

using plat::CDC;
using plat::CDialog;
using plat::CEdit;
using plat::IDOK;
using plat::RECT;
using nbui::quote::BuildL1CatalogueText;
using nbui::quote::BuildL1LayoutText;
using nbui::quote::EmptyL1Rows;
using nbui::quote::FilterL1Label;
using nbui::quote::L1FieldDlg;
using nbui::quote::L1LabelDlg;
using nbui::quote::L1Layout;
using nbui::quote::L1LayoutEdit;
using nbui::quote::L1Row;
using nbui::quote::L1Rows;
using nbui::quote::L1VSpaceDlg;
using nbui::quote::Level1Grid;
using nbui::quote::ParseL1Layout;
using nbui::quote::ParseLevel1Grid;
using nbui::quote::l1FieldPlacement;
namespace {

// The text opens with nine spacings, one for each row, then the net imbalance flag (0) and the
// aligned columns flag (1). Triples of row, column and field follow: 0,0,1 puts field 1 in row 0,
// column 0. A triple with 999,999 closes its row, so rows 4 to 8, which hold nothing, still have
// one.
constexpr const char* kDefaultLayout =
    "0,0,0,0,0,0,0,0,0,0,1,0,0,1,0,1,5,0,2,9,0,999,999,1,0,2,1,1,6,1,2,10,1,999,999,2,0,3,2,1,7,2,2,11,2,999,999,3,"
    "0,4,3,1,8,3,2,12,3,999,999,4,999,999,5,999,999,6,999,999,7,999,999,8,999,999";

// "column:field" of a row's placements before its end mark.
std::string RowText(const L1Row& row) {
  std::string out;
  for (const l1FieldPlacement& p : row) {
    // A column of 999 is the end mark, so a row with nothing but its mark gives an empty string,
    // and {0,1},{1,5},{999,999} gives "0:1 1:5".
    if (p.column > 998) break;
    out += (out.empty() ? "" : " ") + std::to_string(p.column) + ":" + std::to_string(p.field);
  }
  return out;
}

TEST(L1LayoutText, TheDefaultLayoutReadsBackAndIsWrittenWithEveryNumberFollowedByAComma) {
  const L1Layout layout = ParseL1Layout(kDefaultLayout);
  EXPECT_EQ(RowText(layout.rows[0]), "0:1 1:5 2:9");
  EXPECT_EQ(RowText(layout.rows[3]), "0:4 1:8 2:12");
  for (int r = 4; r < 9; ++r) EXPECT_EQ(RowText(layout.rows[static_cast<size_t>(r)]), "") << r;
  EXPECT_FALSE(layout.showNetImbalance);
  EXPECT_TRUE(layout.alignedColumns);

  // The edited copy differs from the default in each part of the text: a field in the last row,
  // one spacing, and both flags turned round. A writer or reader that mixes up positions then
  // shows up below.
  L1Rows rows = layout.rows;
  rows[8] = {{4, 13}, {999, 999}};
  std::array<int32_t, 9> spacing{};
  spacing[2] = 7;
  const std::string text = BuildL1LayoutText("Q2L1XFLDS:1:", rows, spacing, true, false);
  EXPECT_EQ(text.rfind("Q2L1XFLDS:1:0,0,7,0,0,0,0,0,0,1,0,0,0,1,0,1,5,0,2,9,0,999,999,", 0), 0u) << text;
  // The last 17 characters are the triple of the added field followed by the end mark of row 8,
  // which shows that the mark comes after the row's fields and that the text itself ends in a
  // comma.
  EXPECT_EQ(text.substr(text.size() - 17), "8,4,13,8,999,999,") << text;
  // Rows without fields must be written with their end mark too, so each of the nine row numbers
  // is looked for.
  for (int r = 0; r < 9; ++r) EXPECT_NE(text.find("," + std::to_string(r) + ",999,999,"), std::string::npos) << r;
  // Read back by both readers: the editor's and the quote window's.
  const std::string rest = text.substr(12);
  // The prefix "Q2L1XFLDS:1:" is 12 characters long and the readers take only what follows it,
  // hence the substr(12) above.
  const L1Layout back = ParseL1Layout(rest);
  EXPECT_EQ(back.rows, rows);
  EXPECT_EQ(back.spacing, spacing);
  EXPECT_TRUE(back.showNetImbalance);
  EXPECT_FALSE(back.alignedColumns);
  const Level1Grid grid = ParseLevel1Grid(rest);
  EXPECT_EQ(grid.extraHeights[2], 7);
  EXPECT_FALSE(grid.captionAligned) << "the eleventh number, not the net imbalance flag";
  // The quote window's reader keeps only the real placements, whereas the editor's rows carry the
  // 999,999 mark as their last element; the two row types cannot be compared directly.
  EXPECT_EQ(grid.rows[8], (std::list<std::pair<int, int>>{{4, 13}}));
  EXPECT_TRUE(ParseLevel1Grid(kDefaultLayout).captionAligned);

  // A row without its end mark gets one; a piece that is no number reads 0.
  const L1Layout loose = ParseL1Layout("x,0,0,0,0,0,0,0,0,0,1,0,0,1,1,3,7");
  // The leading x takes the place of the first spacing and counts as one number, so the flags and
  // triples after it keep their positions: 0,0,1 is still field 1 at row 0, column 0.
  EXPECT_EQ(RowText(loose.rows[0]), "0:1");
  EXPECT_EQ(RowText(loose.rows[1]), "3:7");
  EXPECT_EQ(loose.rows[1].back(), (l1FieldPlacement{999, 999}));
}

TEST(L1LayoutText, LabelsLoseTheirSeparatorsAndTheCatalogueHasFortySixEntries) {
  EXPECT_EQ(FilterL1Label("A@B|C,D"), "ABCD");
  // A label made up of separators alone filters to nothing, the case in which the label dialog
  // refuses OK.
  EXPECT_EQ(FilterL1Label("@|,"), "");
  const l1FieldList& builtIn = BuiltInStockL1Catalogue();
  ASSERT_EQ(builtIn.size(), 46u);
  // Entries are stored in number order from 1, so field n sits at index n - 1; the lookups of the
  // user catalogue below rely on the same offset.
  EXPECT_EQ(builtIn.fields[45], (l1Field{46, "Chg From Today Close %", "CHG CL%"}));
  EXPECT_EQ(BuildL1CatalogueText(builtIn).rfind("1,Tier Size,TIER,2,High,HI,", 0), 0u);
  EXPECT_EQ(BuildL1CatalogueText(builtIn).back(), ',');
  // The user's labels are kept over the built-in ones, by number.
  const l1FieldList user = UserStockL1Catalogue(l1FieldList::Parse("4,Last,PRICE,40,Market Cap,CAP,"));
  // The user text names two fields, yet the result is complete: numbers 4 and 40 take the user's
  // labels at indexes 3 and 39, while number 5, which the text does not mention, keeps CLOSE.
  ASSERT_EQ(user.size(), 46u);
  EXPECT_EQ(user.fields[3].label, "PRICE");
  EXPECT_EQ(user.fields[39].label, "CAP");
  EXPECT_EQ(user.fields[4].label, "CLOSE");
}

// One drag: where it starts, the cells the popup passes (-1: off the template), and the rows
// committed after the drop.
struct Drag {
  const char* name;
  std::vector<std::string> rowsBefore;  // rows 0.. as "column:field" lists
  int32_t field;
  // A field from the list is not in the layout when its drag begins; otherwise the field is one of
  // those in rowsBefore.
  bool fromList;
  // Each pair is row, then column, the reverse of the "column:field" texts around it.
  std::vector<std::pair<int, int>> cells;
  std::vector<std::string> rowsAfter;
};

// Builds the nine rows a test compares against. Rows beyond the given texts stay as EmptyL1Rows
// made them, so a case lists rows only as far as its last filled one, and {} stands for an empty
// layout.
L1Rows RowsOf(const std::vector<std::string>& texts) {
  L1Rows rows = EmptyL1Rows();
  for (size_t r = 0; r < texts.size(); ++r) {
    L1Row row;
    size_t start = 0;
    const std::string& t = texts[r];
    while (start < t.size()) {
      size_t space = t.find(' ', start);
      // The last item has no space after it, so it runs to the end of the text; start then passes
      // the size and ends the loop. An empty text skips the loop and yields a row with its end
      // mark alone.
      if (space == std::string::npos) space = t.size();
      const std::string item = t.substr(start, space - start);
      const size_t colon = item.find(':');
      row.push_back({std::stoi(item.substr(0, colon)), std::stoi(item.substr(colon + 1))});
      start = space + 1;
    }
    row.push_back({999, 999});
    rows[r] = row;
  }
  return rows;
}

TEST(L1LayoutDrags, DropsShiftRightToTheFirstGapAndTheOnlyFieldComesBack) {
  // In the second case field 13 lands on column 1 and pushes field 5 to column 2; that was the
  // gap, so field 9 at column 3 stays. The cases with field 7 differ in the number of moves off
  // the template: released after one, the layout is left empty; after two, the field is back in
  // its old place.
  const Drag drags[] = {
      {"list to an empty cell", {"0:1"}, 13, true, {{2, 1}}, {"0:1", "", "1:13"}},
      {"list onto an occupied cell", {"0:1 1:5 3:9"}, 13, true, {{0, 1}}, {"0:1 1:13 2:5 3:9"}},
      {"list released off the template, pushed fields back", {"0:1"}, 13, true, {{0, 0}, {-1, -1}}, {"0:1"}},
      {"out of the template, pushed fields back", {"0:1 1:5"}, 5, false, {{0, 0}, {-1, -1}}, {"0:1"}},
      {"within a row to a later column", {"0:1 1:5 2:9"}, 1, false, {{0, 3}}, {"1:5 2:9 3:1"}},
      {"onto a field of another row", {"0:1 1:5", "0:2"}, 5, false, {{1, 0}}, {"0:1", "0:5 1:2"}},
      {"out of the template", {"0:1 1:5"}, 5, false, {{-1, -1}}, {"0:1"}},
      {"the only field, seen empty, comes back", {"", "2:7"}, 7, false, {{-1, -1}, {-1, -1}}, {"", "2:7"}},
      {"the only field released after the first move out", {"", "2:7"}, 7, false, {{-1, -1}}, {}},
      {"back over the template after the empty look", {"2:7"}, 7, false, {{-1, -1}, {-1, -1}, {3, 0}},
       {"", "", "", "0:7"}},
  };
  for (const Drag& d : drags) {
    L1LayoutEdit edit;
    edit.committed = edit.displayed = RowsOf(d.rowsBefore);
    edit.draggedField = d.field;
    // This sets up by hand what the start of a drag leaves behind. A drag from the template needs
    // a backup of the rows and begins with a valid drop cell; one from the list begins without a
    // cell.
    if (!d.fromList) {
      edit.backup = edit.displayed;
      edit.dropRow = 0;
      edit.dropColumn = 0;
    } else {
      edit.dropRow = edit.dropColumn = -1;
    }
    // Previews build on one another, so the cells are passed in order and the drop acts on the
    // state the last one left.
    for (auto [row, column] : d.cells) edit.PreviewAt(row, column, d.fromList);
    if (d.fromList)
      edit.DropFromList();
    else
      edit.DropFromTemplate();
    EXPECT_EQ(edit.committed, RowsOf(d.rowsAfter)) << d.name;
    EXPECT_EQ(edit.displayed, edit.committed) << d.name;
    EXPECT_EQ(edit.draggedField, 0) << d.name;
    EXPECT_FALSE(edit.DropCellValid()) << d.name;
    // The flag follows the result and not the gesture: a field dropped back where it was, or
    // released off the template from the list, leaves it false.
    EXPECT_EQ(edit.changed, edit.committed != RowsOf(d.rowsBefore)) << d.name;
  }
}

TEST(L1LayoutDrags, TheDropCellFollowsThePopupAndTheBottomEdgeTargetsTheLastRow) {
  // Cell sizes depend on the screen resolution, so it is fixed at 96 before any cell is worked
  // out.
  CDC::SetScreenLogPixels(96);
  const RECT templ{100, 100, 443, 267};
  // Cell 0,0 begins 3 pixels inside the template and the next one lies 68 pixels right and 18
  // down. The nearest column wins: 33 pixels across is still column 0, 35 is column 1. A scroll of
  // 3 adds 3 to the column. A popup at left 30 ends at 96, short of the template's 100, and has no
  // cell; at left 40 it ends at 106 and hits column 0.
  struct Case {
    int left, top, scroll;
    std::pair<int, int> cell;
  } cases[] = {
      {103, 103, 0, {0, 0}},     {103 + 68, 103 + 18, 0, {1, 1}}, {103 + 35, 103 + 9, 0, {0, 1}},
      {103 + 33, 103 + 8, 0, {0, 0}}, {103, 103, 3, {0, 3}},      {103, 262, 0, {8, 0}},
      {103, 300, 0, {-1, -1}},   {30, 103, 0, {-1, -1}},          {40, 103, 0, {0, 0}},
  };
  for (const Case& c : cases) {
    const RECT popup{c.left, c.top, c.left + 66, c.top + 16};
    EXPECT_EQ(L1FieldDlg::DropCell(popup, templ, c.scroll), c.cell) << c.left << "," << c.top;
  }
  // The expectations above do not leave the test when they fail, so the resolution is put back in
  // either case and does not carry over to later tests.
  CDC::SetScreenLogPixels(0);
}

// The fake backend is a member, so it is in place before the constructor body creates the
// application and before a test creates a dialog.
struct L1SmallDialogs : testing::Test {
  plat::WindowLayerFakeBackend fake;
  L1SmallDialogs() {
    rt_test::AttachMain();
    plat::GuiApplication::EnsureCreated();
  }
  // Replaces the whole text of an edit, since SetSel(0, -1) selects all of it first. The ASSERT
  // needs a void function and leaves only this helper, not the test that called it.
  static void Type(CDialog& dlg, int id, const std::string& text) {
    auto* edit = dynamic_cast<CEdit*>(dlg.GetDlgItem(id));
    ASSERT_NE(edit, nullptr);
    edit->SetSel(0, -1);
    edit->ReplaceSel(text.c_str());
  }
  static bool OkEnabled(CDialog& dlg) { return dlg.GetDlgItem(IDOK)->IsWindowEnabled(); }
};

TEST_F(L1SmallDialogs, TheLabelIsStoredFilteredWhileTheEditShowsWhatWasTyped) {
  std::string label = "LAST";
  L1LabelDlg dlg(&label);
  ASSERT_TRUE(dlg.CreateIndirect(&L1LabelDlg::Template()));
  EXPECT_EQ(dlg.GetDlgItem(L1LabelDlg::kEdit)->GetWindowTextString(), "LAST");
  Type(dlg, L1LabelDlg::kEdit, "P@X|,");
  // OK has not been pressed: the dialog writes through the pointer it was given with every change
  // of the edit.
  EXPECT_EQ(label, "PX");
  EXPECT_EQ(dlg.GetDlgItem(L1LabelDlg::kEdit)->GetWindowTextString(), "P@X|,");
  EXPECT_TRUE(OkEnabled(dlg));
  // The edit holds two characters here, but both are separators. The OK button goes by the
  // filtered label, not by the length of the typed text.
  Type(dlg, L1LabelDlg::kEdit, "@,");
  EXPECT_EQ(label, "");
  EXPECT_FALSE(OkEnabled(dlg)) << "an empty label cannot be confirmed";
}

TEST_F(L1SmallDialogs, SpacingIsKeptInUnitsOfFourPixels) {
  // The edit shows the stored value times four and OK stores the typed pixels divided by four,
  // rounded down: 10 gives 2, 30 gives 7, 3 gives 0. A stored 0 is shown as an empty edit, not as
  // "0".
  struct Case {
    int32_t before;
    const char* shown;
    const char* typed;
    int32_t after;
  } cases[] = {{0, "", "10", 2}, {2, "8", "30", 7}, {7, "28", "3", 0}, {1, "4", "21", 5}};
  for (const Case& c : cases) {
    int32_t spacing = c.before;
    L1VSpaceDlg dlg(&spacing);
    ASSERT_TRUE(dlg.CreateIndirect(&L1VSpaceDlg::Template()));
    EXPECT_EQ(dlg.GetDlgItem(L1VSpaceDlg::kEdit)->GetWindowTextString(), c.shown) << c.before;
    // A non-empty expected text has a first character other than the terminator, so this asks for
    // OK to be enabled exactly when something is shown.
    EXPECT_EQ(OkEnabled(dlg), *c.shown != 0) << "no OK while the edit is empty: " << c.before;
    Type(dlg, L1VSpaceDlg::kEdit, c.typed);
    EXPECT_TRUE(OkEnabled(dlg));
    dlg.OnOK();
    EXPECT_EQ(spacing, c.after) << c.typed;
    EXPECT_TRUE(dlg.ModalEnded());
  }
}

}  // namespace
