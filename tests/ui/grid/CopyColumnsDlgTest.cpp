// The copy columns dialog on the fake backend: the stored choices text, the boxes' rows,
// and Select All and Clear All around the always-copied column; on the Qt backend, what is
// shown and what Tab reaches.
#include <gtest/gtest.h>

#include <set>

#include "platform/gui/GuiApplication.h"
#include "runtime/DpiPoints.h"
#include "tests/ui/grid/GridWindowSupport.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/grid/CopyColumnsDlg.h"

// Qt last: its keyword macros would rewrite the window headers.
#include "platform/gui/QtWindowBackend.h"

using nbui::grid::ColumnID;
using nbui::grid::QVCopyColumnsDlg;

using plat::CRect;
using plat::IDOK;
namespace DpiPoints = nbrt::DpiPoints;

namespace gridtest {
namespace {

// Drives QVCopyColumnsDlg from a stored choices text to checked boxes and back to text. Run builds
// a fresh dialog, hands it the columns and the stored text before Create, and returns it once
// messages have settled. Checked then reads the boxes in column order, while Choices turns them
// into text again through GetChoices and JoinChoices, so a test can compare both ends of the round
// trip. The last test leaves this fixture aside and puts the dialog on the GUI backend to see what
// is visible and where Tab stops.
struct CopyColumnsTest : GridFixture {
  QVCopyColumnsDlg& Run(const std::string& choices, int count = 5, int fixed = 0) {
    std::vector<QVCopyColumnsDlg::Column> columns;
    const char* names[] = {"Symbol", "A", "B", "Last", "Bid{Size"};
    for (int i = 0; i < count; ++i) columns.push_back({names[i % 5], ColumnID::Get(names[i % 5])});
    dlg = std::make_unique<QVCopyColumnsDlg>();
    dlg->SetColumns(columns, fixed);
    dlg->LoadChoices(choices);
    EXPECT_TRUE(dlg->Create(QVCopyColumnsDlg::kTemplate, &host));
    Settle();
    return *dlg;
  }
  std::vector<bool> Checked() {
    std::vector<bool> out;
    for (const auto& box : dlg->boxes) out.push_back(box->checked);
    return out;
  }
  std::string Choices() {
    std::vector<std::string> list;
    dlg->GetChoices(list);
    return QVCopyColumnsDlg::JoinChoices(list);
  }
  std::unique_ptr<QVCopyColumnsDlg> dlg;
};

// The first piece of the text settles the names box by its leading letter, as "Yx" still counts as
// Y, and an empty text acts like "N". The pieces after it are matched against captions. The fixed
// column 0 is checked and written even when the text omits it.
TEST_F(CopyColumnsTest, StoredChoicesCheckTheirBoxesAndTheFixedOne) {
  struct Case {
    const char* stored;
    std::vector<bool> checked;
    bool names;
    const char* written;
  } cases[] = {
      {"N", {true, false, false, false, false}, false, "N{Symbol"},
      {"", {true, false, false, false, false}, false, "N{Symbol"},
      {"Y{A{Last", {true, true, false, true, false}, true, "Y{Symbol{A{Last"},
      {"Y{Gone{B{", {true, false, true, false, false}, true, "Y{Symbol{B"},  // unknown captions drop out
      {"N{Bid{Size", {true, false, false, false, false}, false, "N{Symbol"},  // "{" in a caption splits it
      {"Yx", {true, false, false, false, false}, true, "Y{Symbol"},
  };
  for (const auto& c : cases) {
    auto& d = Run(c.stored);
    EXPECT_EQ(Checked(), c.checked) << c.stored;
    EXPECT_EQ(d.copyNamesBox->checked, c.names) << c.stored;
    EXPECT_EQ(Choices(), c.written) << c.stored;
    d.DestroyWindow();
  }
}

// Boxes go left, right, then down: 0 and 1 share the first row, 2 and 3 the second, and 4 starts
// the third. The fifth box therefore sits two row steps of 20 points below the first, converted to
// pixels for the current DPI.
TEST_F(CopyColumnsTest, FiveColumnsFillThreeRowsLeftThenRight) {
  auto& d = Run("N");
  ASSERT_EQ(d.boxes.size(), 5u);
  CRect first, second, fifth;
  d.boxes[0]->GetWindowRect(&first);
  d.boxes[1]->GetWindowRect(&second);
  d.boxes[4]->GetWindowRect(&fifth);
  EXPECT_EQ(second.top, first.top);
  EXPECT_GT(second.left, first.right);
  EXPECT_EQ(fifth.left, first.left);
  EXPECT_EQ(fifth.top - first.top, 2 * DpiPoints::ToPixels(20.0));
  CRect ok, names;
  d.GetDlgItem(IDOK)->GetWindowRect(&ok);
  d.copyNamesBox->GetWindowRect(&names);
  EXPECT_GT(ok.top, fifth.bottom);
  EXPECT_TRUE(d.copyNamesBox->GetStyle() & WS_VISIBLE);
  EXPECT_FALSE(d.boxes[0]->IsWindowEnabled());  // the fixed column
}

// The fixed column is index 2 here, caption B, so Clear All must leave exactly that box checked.
// The names choice is not a column and survives both commands, which is why the text still starts
// with Y.
TEST_F(CopyColumnsTest, SelectAllAndClearAllAroundTheFixedColumn) {
  auto& d = Run("Y{B", 5, 2);
  d.SendMessage(WM_COMMAND, MAKEWPARAM(QVCopyColumnsDlg::kSelectAll, BN_CLICKED), 0);
  EXPECT_EQ(Checked(), (std::vector<bool>{true, true, true, true, true}));
  d.SendMessage(WM_COMMAND, MAKEWPARAM(QVCopyColumnsDlg::kClearAll, BN_CLICKED), 0);
  EXPECT_EQ(Checked(), (std::vector<bool>{false, false, true, false, false}));
  EXPECT_EQ(Choices(), "Y{B");
}

// On the window system's own backend: every button and box is shown, and Tab reaches each
// of them but the always-copied column's disabled box.
TEST(CopyColumnsOnScreen, EveryControlIsShownAndTabReachesIt) {
  plat::GuiApplication::EnsureCreated();
  plat::WindowBackend* previous = plat::CurrentBackend();
  plat::SetBackend(&plat::GuiApplication::Instance()->Backend());
  {
    // The dialog lives in an inner scope so that it is destroyed while the backend that created
    // its window is still current.
    QVCopyColumnsDlg dlg;
    dlg.SetColumns({{"Symbol", ColumnID::Get("Symbol")}, {"Last", ColumnID::Get("Last")}, {"Bid", ColumnID::Get("Bid")}}, 0);
    dlg.LoadChoices("N");
    ASSERT_TRUE(dlg.Create(QVCopyColumnsDlg::kTemplate, nullptr));
    dlg.ShowWindow(SW_SHOW);
    // The fixed column's box is left out of this set, so the final comparison fails if Tab stops
    // on it.
    const std::set<int> expected{IDOK, plat::IDCANCEL, QVCopyColumnsDlg::kSelectAll, QVCopyColumnsDlg::kClearAll,
                                 QVCopyColumnsDlg::kCopyNames, 32769, 32770};
    for (int id : expected) {
      ASSERT_NE(dlg.GetDlgItem(id), nullptr) << id;
      EXPECT_TRUE(dlg.GetDlgItem(id)->IsWindowVisible()) << id;
    }
    std::set<int> reached;
    plat::CWnd* first = dlg.GetNextDlgTabItem(nullptr);
    // Tab order is a ring, so the walk ends at the first id seen twice, when insert reports no new
    // element, or at a null control.
    for (plat::CWnd* c = first; c && reached.insert(c->GetDlgCtrlID()).second;) c = dlg.GetNextDlgTabItem(c);
    EXPECT_EQ(reached, expected);
    dlg.DestroyWindow();
  }
  plat::SetBackend(previous);
}

}  // namespace
}  // namespace gridtest
