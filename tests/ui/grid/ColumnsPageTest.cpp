// The "Columns" settings page against a small catalogue on the fake backend: categories,
// "Unused" and "All", adding and deleting, sorting modes, arguments and captions, the
// up-down, standard layouts with refused columns, the positions colours and saving.
#include <gtest/gtest.h>

#include "commands/QVPermissions.h"
#include "config/QVConfig.h"
#include "tests/ui/grid/GridWindowSupport.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/grid/ColumnedStyleKeys.h"
#include "ui/grid/ColumnsPage.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::SettingsPageList;

using nbui::grid::ColumnArgsDef;
using nbui::grid::ColumnDef;
using nbui::grid::ColumnID;
using nbui::grid::ColumnIDPtr;
using nbui::grid::ColumnSpec;
using nbui::grid::ColumnsSettingsPage;
using nbui::grid::GridSettingsPageMakers;
using nbui::grid::InstallColumnsPageMaker;
using nbui::grid::LayoutColumnedWnd2;
using nbui::grid::QVFormWindowsColumns;
using nbconfig::QVConfig;
using nbconfig::ValueLong;
using nbconfig::ValueRgb;
using plat::CListBox;
using plat::CRect;
using plat::SB_THUMBPOSITION;
using nbcommands::QVPermissions;

namespace gridtest {
namespace {

struct MinuteArgs : ColumnArgsDef {
  MinuteArgs() { arguments = {"10", "5"}; }
  std::string GetDefault() const override { return "5"; }
};

ColumnIDPtr Id(const char* name) { return ColumnID::Get(name); }

// Arguments that list the trader configuration they are asked for.
struct TraderArgs : ColumnArgsDef {
  const std::set<std::string>& GetArguments(QVConfig* trader) override {
    arguments = {"Primary"};
    if (trader) arguments.insert(trader->OwnerId());
    return arguments;
  }
};

struct ColumnsPageTest : GridFixture {
  std::shared_ptr<LayoutColumnedWnd2> Kind(const std::string& name, bool oneCategory = false) {
    auto kind = MakeKind(300, 200, {ColumnSpec(Id("COL_A"), "Alpha", 50.0)});
    kind->windowTypeName = name;
    kind->defaultCategory = "Level 1";
    auto add = [&](ColumnDef def) { kind->catalogue[def.defaultSpec.id] = std::move(def); };
    add(ColumnDef(Id("COL_A"), "Alpha", 50.0, "Level 1"));
    add(ColumnDef(Id("COL_B"), "Bravo", 40.0, "Level 1"));
    ColumnDef change(Id("COL_C"), "Chg", "Change", 30.0, "Level 1");
    change.args = std::make_shared<MinuteArgs>();
    change.argumentInMinutes = true;
    add(change);
    if (!oneCategory) {
      add(ColumnDef(Id("COL_D"), "Delta", 40.0, "Other"));
      ColumnDef refused(Id("COL_E"), "Echo", 40.0, "Other");
      refused.permission = QVPermissions::kFutures;
      add(refused);
    }
    kind->columnSets["Basic"] = {ColumnSpec(Id("COL_B"), "Bravo", 40.0), ColumnSpec(Id("COL_E"), "Echo", 40.0),
                                 ColumnSpec(Id("COL_X"), "Extra", 40.0)};
    kind->columnSets["Secret"] = {ColumnSpec(Id("COL_D"), "Delta", 40.0)};
    kind->columnSetPermissions["Secret"] = QVPermissions::kFutures;
    return kind;
  }
  QVFormWindowsColumns& OpenPage(const std::string& name = "Positions", bool oneCategory = false) {
    Open(std::make_unique<TestGridWnd>(nbtest::TestContext()), Kind(name, oneCategory));
    page = std::make_unique<QVFormWindowsColumns>(*wnd, &host);
    page->Activate(0);  // created, filled by InitValues and shown, as the dialog does
    EXPECT_TRUE(page->GetSafeHwnd() != nullptr);
    Settle();
    return *page;
  }
  static std::vector<std::string> Items(const CListBox& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.GetCount(); ++i) {
      std::string t;
      list.GetText(i, t);
      out.push_back(t);
    }
    return out;
  }
  static void SelectAvailable(QVFormWindowsColumns& p, const std::string& name) {
    p.availableList.SetCurSel(p.availableList.FindStringExact(-1, name.c_str()));
  }
  static void SelectChosen(QVFormWindowsColumns& p, int index) {
    p.chosenList.SetCurSel(index);
    p.OnChosenSelChange();
  }
  static void ChooseSort(QVFormWindowsColumns& p, int direction) {
    for (int i = 0; i < 3; ++i)
      if (QVFormWindowsColumns::kSortValues[i] == direction) p.sortCombo.SetCurSel(i);
    p.OnSortDirectionChange();
  }
  std::unique_ptr<QVFormWindowsColumns> page;
  ~ColumnsPageTest() override {
    if (page && page->GetSafeHwnd()) page->DestroyWindow();
  }
};

TEST_F(ColumnsPageTest, CategoriesUnusedAndAll) {
  auto& p = OpenPage();
  EXPECT_EQ(p.categories, (std::vector<std::string>{"Level 1", "Other"}));
  EXPECT_TRUE(p.categoryCombo.IsWindowVisible());
  EXPECT_EQ(Items(p.availableList), (std::vector<std::string>{"Bravo", "Change"}));  // Alpha is used
  p.OnShowAll(true);
  EXPECT_EQ(Items(p.availableList), (std::vector<std::string>{"Alpha", "Bravo", "Change"}));
  p.OnShowAll(false);
  p.categoryCombo.SetCurSel(1);
  p.OnCategoryChange();
  EXPECT_EQ(Items(p.availableList), (std::vector<std::string>{"Delta"}));  // Echo is refused

  // One category: the combo hides and the list takes its place.
  page->DestroyWindow();
  wnd->DestroyWindow();
  auto& single = OpenPage("Positions", true);
  EXPECT_FALSE(single.categoryCombo.IsWindowVisible());
  CRect combo, list;
  single.categoryCombo.GetWindowRect(&combo);
  single.availableList.GetWindowRect(&list);
  EXPECT_EQ(list.top, combo.top);
}

TEST_F(ColumnsPageTest, AddAndDeleteKeepTheSelectionAndTheUnusedList) {
  auto& p = OpenPage();
  EXPECT_FALSE(p.addButton.IsWindowEnabled());
  // Appended with no chosen selection, with its default argument and caption.
  SelectAvailable(p, "Change");
  p.OnAdd();
  ASSERT_EQ(p.working.size(), 2u);
  EXPECT_EQ(p.working[1].GetIdName(), "C:5");
  EXPECT_EQ(p.working[1].caption, "Chg:5");
  EXPECT_EQ(Items(p.chosenList), (std::vector<std::string>{"Alpha", "Chg:5(Change:5)"}));
  EXPECT_EQ(Items(p.availableList), (std::vector<std::string>{"Bravo"}));
  EXPECT_EQ(p.availableList.GetCurSel(), 0);  // the last line when the list got shorter
  // Inserted after the selection, which stays on the old column.
  SelectChosen(p, 0);
  SelectAvailable(p, "Bravo");
  p.OnAdd();
  EXPECT_EQ(Items(p.chosenList), (std::vector<std::string>{"Alpha", "Bravo", "Chg:5(Change:5)"}));
  EXPECT_EQ(p.chosenList.GetCurSel(), 0);
  EXPECT_TRUE(p.availableList.GetCount() == 0);
  // Deleting the last line selects the one above; the column comes back to the list.
  SelectChosen(p, 2);
  p.OnDelete();
  EXPECT_EQ(p.chosenList.GetCurSel(), 1);
  EXPECT_EQ(Items(p.availableList), (std::vector<std::string>{"Change"}));
  // Nothing selected: nothing happens.
  p.chosenList.SetCurSel(-1);
  p.OnChosenSelChange();
  p.OnDelete();
  p.availableList.SetCurSel(-1);
  p.OnAdd();
  EXPECT_EQ(p.working.size(), 2u);
  EXPECT_FALSE(p.deleteButton.IsWindowEnabled());
}

TEST_F(ColumnsPageTest, SortingOneAndSeveralColumns) {
  auto& p = OpenPage();
  p.OnShowAll(true);
  SelectChosen(p, 0);
  SelectAvailable(p, "Bravo");
  p.OnAdd();
  SelectChosen(p, 0);
  ChooseSort(p, 0);
  EXPECT_EQ(Items(p.chosenList), (std::vector<std::string>{"Alpha ASCENDING", "Bravo"}));
  SelectChosen(p, 1);
  ChooseSort(p, 2);  // one sorted column: the first one's direction goes
  EXPECT_EQ(Items(p.chosenList), (std::vector<std::string>{"Alpha", "Bravo DESCENDING"}));
  p.sortModeCombo.SetCurSel(1);
  p.OnSortModeChange();
  SelectChosen(p, 0);
  ChooseSort(p, 0);
  EXPECT_EQ(Items(p.chosenList), (std::vector<std::string>{"Alpha ASCENDING", "Bravo DESCENDING"}));
  p.sortModeCombo.SetCurSel(0);
  p.OnSortModeChange();
  EXPECT_EQ(Items(p.chosenList), (std::vector<std::string>{"Alpha ASCENDING", "Bravo"}));
  // The binders hold the values: a page shown again reloads its combos from them.
  EXPECT_EQ(p.sortMode.value, 0);
  p.sortCombo.SetCurSel(-1);
  p.sortModeCombo.SetCurSel(1);
  p.RefreshPage(QVConfig::current);
  EXPECT_EQ(p.sortCombo.GetCurSel(), 1);  // "Ascend"
  EXPECT_EQ(p.sortModeCombo.GetCurSel(), 0);
}

TEST_F(ColumnsPageTest, ArgumentsResetTheCaptionTypingKeepsIt) {
  auto& p = OpenPage();
  SelectAvailable(p, "Change");
  p.OnAdd();
  SelectChosen(p, 1);
  EXPECT_TRUE(p.argumentCombo.IsWindowVisible());
  EXPECT_TRUE(p.minutesShown);
  EXPECT_EQ(p.minutesLabel->visible, 1);
  EXPECT_EQ(p.argumentCombo.GetCount(), 2);
  p.captionEdit.SetWindowText("My change");
  Settle();
  p.OnCaptionChange();
  EXPECT_EQ(p.working[1].caption, "My change");
  EXPECT_EQ(p.working[1].GetIdName(), "C:5");
  EXPECT_EQ(Items(p.chosenList)[1], "My change(Change:5)");
  p.argumentCombo.SetCurSel(p.argumentCombo.FindStringExact(-1, "10"));
  p.OnArgumentChange();
  EXPECT_EQ(p.working[1].GetIdName(), "C:10");
  EXPECT_EQ(p.working[1].caption, "Chg:10");
  // A column the kind does not define shows "???" and hides its argument.
  p.working.push_back(ColumnSpec(Id("COL_X"), "Extra", 40.0));
  p.FillChosenList();
  SelectChosen(p, 2);
  EXPECT_EQ(Items(p.chosenList)[2], "Extra(???)");
  EXPECT_FALSE(p.argumentCombo.IsWindowVisible());
  EXPECT_FALSE(p.minutesShown);
  EXPECT_EQ(p.minutesLabel->visible, 0);
}

// The argument list is the window's trader's, not the current configuration's.
TEST_F(ColumnsPageTest, ArgumentsAreThoseOfTheWindowsTraderConfiguration) {
  QVConfig trader{"trader", false, nbtest::QuietSectionHosts()};
  auto kind = Kind("Positions");
  ColumnDef market(Id("COL_M"), "Mkt", "Market", 30.0, "Level 1");
  market.args = std::make_shared<TraderArgs>();
  kind->catalogue[market.defaultSpec.id] = std::move(market);
  Open(std::make_unique<TestGridWnd>(nbtest::TestWindowContext(&trader)), kind);
  page = std::make_unique<QVFormWindowsColumns>(*wnd, &host);
  page->Activate(0);
  Settle();
  QVFormWindowsColumns& p = *page;
  SelectAvailable(p, "Market");
  p.OnAdd();
  SelectChosen(p, 1);
  ASSERT_EQ(p.argumentCombo.GetCount(), 2);
  EXPECT_GE(p.argumentCombo.FindStringExact(-1, "trader"), 0);
}

TEST_F(ColumnsPageTest, UpDownMovesTheSelectedColumn) {
  auto& p = OpenPage();
  p.OnShowAll(true);
  for (const char* name : {"Bravo", "Change"}) {
    SelectAvailable(p, name);
    p.OnAdd();
  }
  ASSERT_EQ(p.working.size(), 3u);
  SelectChosen(p, 0);
  EXPECT_EQ(p.upDown.GetPos32(), 2);  // the top line has the highest position
  const auto scroll = [&](int pos) {
    p.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, pos), reinterpret_cast<LPARAM>(p.upDown.GetSafeHwnd()));
  };
  scroll(2);  // the top line up: nothing
  EXPECT_EQ(p.working[0].GetIdName(), "A");
  scroll(1);
  EXPECT_EQ(p.working[1].GetIdName(), "A");
  EXPECT_EQ(p.working[0].GetIdName(), "B");
  EXPECT_EQ(p.chosenList.GetCurSel(), 1);
  scroll(0);
  EXPECT_EQ(p.working[2].GetIdName(), "A");
  scroll(7);  // beyond the count
  EXPECT_EQ(p.working[2].GetIdName(), "A");
}

TEST_F(ColumnsPageTest, SwitchToAStandardLayoutDropsRefusedColumns) {
  auto& p = OpenPage();
  EXPECT_EQ(p.layoutsCombo.GetCount(), 2);  // "Secret" is refused
  p.layoutsCombo.SetCurSel(p.layoutsCombo.FindStringExact(-1, "Basic"));
  p.OnSwitch();
  EXPECT_EQ(Items(p.chosenList), (std::vector<std::string>{"Bravo", "Extra(???)"}));
  EXPECT_EQ(Items(p.availableList), (std::vector<std::string>{"Alpha", "Change"}));
}

TEST_F(ColumnsPageTest, PositionColoursOnlyForThePositionsKind) {
  auto& p = OpenPage();
  EXPECT_TRUE(p.colourCheck.IsWindowVisible());
  EXPECT_FALSE(p.colourCheck.IsWindowEnabled());
  SelectChosen(p, 0);
  EXPECT_TRUE(p.colourCheck.IsWindowEnabled());
  p.OnColourCheck();
  EXPECT_TRUE(p.working[0].sideColors);
  // A second page of the same window reloads its colours when this one stores them.
  QVFormWindowsColumns other(*wnd, &host);
  other.Activate(0);
  ASSERT_TRUE(other.GetSafeHwnd() != nullptr);
  p.runColourPicker = [](COLORREF& c, const std::string& text) {
    EXPECT_EQ(text, "the \"long position\" data");
    c = 0x123456;
  };
  p.PickColour(true);
  EXPECT_EQ(static_cast<ValueRgb*>(wnd->FindValue("CRLONG"))->value.value, 0x123456u);
  EXPECT_EQ(other.longColour, 0x123456u);
  p.runColourPicker = [](COLORREF& c, const std::string&) { c = 0xFF000000; };
  p.PickColour(false);
  EXPECT_EQ(p.shortColour, 0x0000FFu);
  other.DestroyWindow();

  // A kind whose name only contains "Positions" shows the controls but leaves the colours.
  page->DestroyWindow();
  wnd->DestroyWindow();
  auto& q = OpenPage("Positions II");
  EXPECT_TRUE(q.colourCheck.IsWindowVisible());
  q.runColourPicker = [](COLORREF& c, const std::string&) { c = 0x654321; };
  q.PickColour(true);
  EXPECT_EQ(static_cast<ValueRgb*>(wnd->FindValue("CRLONG"))->value.value, 0x00FF00u);
  page->DestroyWindow();
  wnd->DestroyWindow();
  auto& r = OpenPage("Orders");
  EXPECT_FALSE(r.colourCheck.IsWindowVisible());
  EXPECT_FALSE(r.longButton.IsWindowVisible());
}

TEST_F(ColumnsPageTest, SavingWritesTheColumnsAndTheSortMode) {
  auto& p = OpenPage();
  SelectAvailable(p, "Bravo");
  p.OnAdd();
  p.sortModeCombo.SetCurSel(1);
  p.OnSortModeChange();
  // Nothing reaches the window before the page is saved.
  EXPECT_EQ(wnd->GetColumnSpecs().size(), 1u);
  p.PassValues(QVConfig::current);
  ASSERT_EQ(wnd->GetColumnSpecs().size(), 2u);
  EXPECT_EQ(wnd->GetColumnSpecs()[1].GetIdName(), "B");
  EXPECT_EQ(static_cast<ValueLong*>(wnd->FindValue("SST"))->value, 1);
  // The grid's settings dialog lists the page once its maker is installed.
  InstallColumnsPageMaker();
  SettingsPageList pages;
  wnd->AddSettingsPages(pages, &host);
  ASSERT_FALSE(pages.empty());
  EXPECT_EQ(pages.front().first, "Columns");
  GridSettingsPageMakers::Instance().columns = nullptr;
  // The dialog's page hosts the form, filled from the window, and saves it with the dialog.
  auto* hosted = dynamic_cast<ColumnsSettingsPage*>(pages.front().second.get());
  ASSERT_NE(hosted, nullptr);
  ASSERT_TRUE(hosted->Create(ColumnsSettingsPage::kTemplate, &host));
  ASSERT_TRUE(hosted->form && hosted->form->GetSafeHwnd());
  hosted->ShowWindow(SW_SHOW);
  EXPECT_TRUE(hosted->form->IsWindowVisible());
  EXPECT_EQ(Items(hosted->form->chosenList), (std::vector<std::string>{"Alpha", "Bravo"}));
  hosted->form->chosenList.SetCurSel(1);
  hosted->form->OnDelete();
  hosted->SavePage();
  EXPECT_EQ(wnd->GetColumnSpecs().size(), 1u);
  hosted->DestroyWindow();
}

}  // namespace
}  // namespace gridtest
