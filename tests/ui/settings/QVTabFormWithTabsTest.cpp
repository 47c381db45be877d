// Tabbed container pages: selection with veto, nested selection, removal of the current
// sub-page, saving only the sub-pages that were shown, the row swap and the balanced rows.
#include "ui/settings/QVTabFormWithTabs.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "ui/controls/QVResources.h"
#include "ui/draw/ClickText.h"

using nbconfig::QVConfig;

using plat::CRect;
using plat::CWnd;
using plat::DS_CONTROL;
using plat::DialogTemplate;
using plat::POINT;
using plat::RECT;
using nbui::controls::QVResources;
using nbui::controls::QVTabButton;

using nbui::settings::QVTabForm;
using nbui::settings::QVTabFormWithTabs;
using nbui::settings::QVTabFormWithTabs2;

namespace DpiPoints = nbrt::DpiPoints;
using nbrt::SetScreenDpiProvider;

namespace {

constexpr UINT kContainerTemplate = 29421, kSubPageTemplate = 29422;

struct SubPage : QVTabForm {
  SubPage(std::string name, CWnd* parent, std::vector<std::string>* log)
      : QVTabForm(kSubPageTemplate, nullptr, parent), name(std::move(name)), log(log) {}
  void InitValues(QVConfig*) override {
    log->push_back(name + " init");
    if (onInit) onInit();
  }
  void PassValues(QVConfig*) override {
    log->push_back(name + " pass");
    if (onPass) onPass();
  }
  bool OKToCloseOut() override { return mayLeave; }
  std::string name;
  std::vector<std::string>* log;
  std::function<void()> onInit, onPass;
  bool mayLeave = true;
};

struct Container : QVTabFormWithTabs2 {
  using QVTabFormWithTabs2::QVTabFormWithTabs2;
  std::vector<std::string> hooks;
  void BeforeTabChange() override { hooks.push_back("before " + std::to_string(currentIndex)); }
  void AfterTabChange() override { hooks.push_back("after " + std::to_string(currentIndex)); }
};

struct QVTabFormWithTabsTest : ::testing::Test {
  void SetUp() override {
    EnsureGuiTestApp();
    SetScreenDpiProvider([] { return std::pair<int, int>{96, 96}; });
    DialogTemplate t;
    t.style = WS_CHILD | DS_CONTROL;
    t.cx = 300;
    t.cy = 200;
    plat::RegisterDialogTemplate(kContainerTemplate, t);
    t.cx = 100;
    t.cy = 50;
    plat::RegisterDialogTemplate(kSubPageTemplate, t);
    ASSERT_TRUE(dialog.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 900, 500), nullptr, 0));
  }
  void TearDown() override {
    if (container) container->DestroyWindow();
    dialog.DestroyWindow();
    SetScreenDpiProvider(nullptr);
  }
  // A container with one sub-page per caption, shown once.
  Container& Make(const std::vector<std::string>& captions, UINT initialTabId = 0) {
    container = std::make_unique<Container>(kContainerTemplate, nullptr, initialTabId, &dialog);
    for (const auto& c : captions) {
      container->tabButtons.push_back(std::make_shared<QVTabButton>(c, nullptr, true));
      container->pages.push_back(std::make_shared<SubPage>(c, container.get(), &log));
    }
    container->Activate(1);
    return *container;
  }
  SubPage& Page(int i) { return static_cast<SubPage&>(*container->pages[i]); }
  plat::WindowLayerFakeBackend fake;
  CWnd dialog;
  std::unique_ptr<Container> container;
  std::vector<std::string> log;
};

TEST_F(QVTabFormWithTabsTest, OpensOnTheInitialTabAndSelectionSavesTheLeftSubPage) {
  auto& c = Make({"One", "Two", "Three"}, 17002);
  EXPECT_EQ(c.currentIndex, 1);
  EXPECT_TRUE(Page(1).IsWindowVisible());
  EXPECT_EQ(c.tabButtons[0]->GetDlgCtrlID(), 17001);
  c.hooks.clear();
  EXPECT_FALSE(c.SelectTab(1));  // already selected: no hook
  EXPECT_FALSE(c.SelectTab(3));
  EXPECT_FALSE(c.SelectTab(-1));
  EXPECT_TRUE(c.hooks.empty());

  EXPECT_TRUE(c.SelectTab(2));
  EXPECT_EQ(c.hooks, (std::vector<std::string>{"before 1", "after 2"}));
  EXPECT_EQ(log, (std::vector<std::string>{"Two init", "Two pass", "Three init"}));
  EXPECT_FALSE(Page(1).IsWindowVisible());
  EXPECT_TRUE(c.tabButtons[2]->isCurrent);
  EXPECT_FALSE(c.tabButtons[1]->isCurrent);

  // A click on a button selects its sub-page.
  fake.Click(POINT{c.tabButtons[0]->normalRect.left + 3, c.tabButtons[0]->normalRect.top + 3});
  c.tabButtons[0]->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
  EXPECT_EQ(c.currentIndex, 0);

  // Only the shown sub-pages are saved by the container.
  log.clear();
  c.PassValues(nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"One pass", "Two pass", "Three pass"}));
  auto& fresh = Make({"A", "B", "C"});
  log.clear();
  fresh.PassValues(nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"A pass"}));
}

TEST_F(QVTabFormWithTabsTest, ASaveThatReplacesThePagesEndsTheWalkOverThePagesAsTheyWere) {
  auto& c = Make({"One", "Two"});
  c.SelectTab(1);
  Page(0).onPass = [&] {
    c.ReplacePages({std::make_shared<QVTabButton>("New", nullptr, true)},
                   {std::make_shared<SubPage>("New", &c, &log)}, 0);
  };
  log.clear();
  c.PassValues(nullptr);
  // The replacement saves the sub-page it hides; the walk then reaches it with the same values.
  EXPECT_EQ(log, (std::vector<std::string>{"One pass", "Two pass", "New init", "Two pass"}));
  EXPECT_EQ(c.pages.size(), 1u);
}

TEST_F(QVTabFormWithTabsTest, VetoAndDisabledButtonsKeepTheCurrentSubPage) {
  auto& c = Make({"One", "Two", "Three"});
  Page(0).mayLeave = false;
  EXPECT_FALSE(c.OKToCloseOut());
  EXPECT_FALSE(c.SelectTab(1));
  EXPECT_EQ(c.currentIndex, 0);
  EXPECT_TRUE(Page(0).IsWindowVisible());
  EXPECT_EQ(Page(1).GetSafeHwnd(), nullptr);
  Page(0).mayLeave = true;
  c.tabButtons[2]->EnableWindow(FALSE);
  EXPECT_FALSE(c.SelectTab(2));
  EXPECT_TRUE(c.SelectTab(1));
}

TEST_F(QVTabFormWithTabsTest, ASelectionMadeWhileASubPageIsShownWins) {
  auto& c = Make({"One", "Two", "Three"});
  Page(1).onInit = [&] { c.SelectTab(2); };
  log.clear();
  EXPECT_TRUE(c.SelectTab(1));
  EXPECT_EQ(c.currentIndex, 2);
  EXPECT_EQ(c.currentPage, c.pages[2]);
  EXPECT_FALSE(Page(1).IsWindowVisible());
  EXPECT_TRUE(Page(2).IsWindowVisible());
  EXPECT_TRUE(c.tabButtons[2]->isCurrent);
  EXPECT_FALSE(c.tabButtons[1]->isCurrent);
}

TEST_F(QVTabFormWithTabsTest, RemovalReplacementAndStaleIndices) {
  auto& c = Make({"One", "Two", "Three"});
  c.SelectTab(2);
  Page(2).mayLeave = false;  // a page on its way out has no say
  log.clear();
  auto [button, page] = c.RemovePage(2);
  ASSERT_TRUE(button && page);
  EXPECT_EQ(c.currentIndex, 0);
  EXPECT_EQ(c.currentPage, c.pages[0]);
  EXPECT_FALSE(button->IsWindowVisible());
  EXPECT_FALSE(button->IsWindowEnabled());
  EXPECT_EQ(log, (std::vector<std::string>{"Three pass"}));

  // Removing a sub-page before the current one keeps the current one's index right.
  c.SelectTab(1);
  c.RemovePage(0);
  EXPECT_EQ(c.currentIndex, 0);
  EXPECT_EQ(c.currentPage, c.pages[0]);
  auto none = c.RemovePage(5);
  EXPECT_FALSE(none.first || none.second);
  none = c.RemovePageByButton(button.get());
  EXPECT_FALSE(none.first || none.second);

  // Replacing hides the old buttons and sub-pages and selects in the new set.
  auto old = c.tabButtons[0];
  std::vector<std::shared_ptr<QVTabButton>> buttons{std::make_shared<QVTabButton>("X", nullptr, true),
                                                    std::make_shared<QVTabButton>("Y", nullptr, true)};
  std::vector<std::shared_ptr<QVTabForm>> pages{std::make_shared<SubPage>("X", &c, &log),
                                                std::make_shared<SubPage>("Y", &c, &log)};
  EXPECT_TRUE(c.ReplacePages(buttons, pages, 1));
  EXPECT_FALSE(old->IsWindowVisible());
  EXPECT_EQ(c.currentIndex, 1);
  EXPECT_TRUE(Page(1).IsWindowVisible());
}

// Captions whose widths make the rows: the balanced split and the swap of the selected
// button's row next to the page.
TEST_F(QVTabFormWithTabsTest, RowsOfAboutEqualWidthAndTheSelectedRowNextToThePage) {
  // The limit as a share of the buttons' total width (equal widths), the rows wanted and the
  // buttons per row.
  struct Case {
    double limitShare;
    int buttons;
    int rows;
    int perRow;
  };
  const Case cases[] = {{1.5, 6, 1, 6}, {0.6, 6, 2, 3}, {0.35, 6, 3, 2}, {0.5, 9, 3, 3}};
  for (const Case& k : cases) {
    auto& c = Make({});
    for (int i = 0; i < k.buttons; ++i) {
      const std::string s = "Caption " + std::to_string(i);
      c.AddPage(std::make_shared<QVTabButton>(s, nullptr, true), std::make_shared<SubPage>(s, &c, &log), false);
    }
    int sum = 0;
    for (auto& b : c.tabButtons) sum += b->normalWidth;
    c.rowWidthLimit = static_cast<int>(sum * k.limitShare);
    c.LayoutTabs();
    EXPECT_EQ(c.rowCount, k.rows) << k.limitShare;
    std::map<int, int> perRow;
    for (auto& b : c.tabButtons) ++perRow[b->row];
    for (int r = 0; r < k.rows; ++r) EXPECT_EQ(perRow[r], k.perRow) << k.limitShare << " row " << r;
    // Every button lands in a counted row and no row is empty.
    std::map<int, int> widths;
    for (auto& b : c.tabButtons) {
      EXPECT_GE(b->row, 0);
      EXPECT_LT(b->row, c.rowCount);
      widths[b->row] += b->normalWidth;
      EXPECT_EQ(b->normalWidth, c.tabButtons[0]->normalWidth);
    }
    EXPECT_EQ(static_cast<int>(widths.size()), c.rowCount) << k.limitShare;
    // Within a row, buttons follow each other from the first row start.
    for (int r = 0; r < c.rowCount; ++r) {
      int expectedLeft = c.firstRowStart;
      for (auto& b : c.tabButtons) {
        if (b->row != r) continue;
        EXPECT_EQ(std::min(b->normalRect.left, b->currentRect.left), expectedLeft) << k.limitShare << " row " << r;
        expectedLeft += std::max(b->normalWidth, b->currentWidth) - 1;
      }
    }
    if (c.rowCount < 2) continue;
    // Selecting a button of the top row brings that row next to the page.
    const int top = c.rowCount - 1;
    int pick = -1;
    std::vector<int> topRow, firstRow;
    for (size_t i = 0; i < c.tabButtons.size(); ++i) {
      if (c.tabButtons[i]->row == top) topRow.push_back(static_cast<int>(i));
      if (c.tabButtons[i]->row == 0) firstRow.push_back(static_cast<int>(i));
    }
    pick = topRow.front();
    ASSERT_TRUE(c.SelectTab(pick));
    for (int i : topRow) EXPECT_EQ(c.tabButtons[i]->row, 0);
    for (int i : firstRow) EXPECT_EQ(c.tabButtons[i]->row, top);
    RECT r{};
    c.tabButtons[pick]->GetWindowRect(&r);
    c.ScreenToClient(&r);
    EXPECT_EQ(r.bottom, c.tabButtons[pick]->currentRect.bottom);
    EXPECT_EQ(r.bottom, DpiPoints::ToPixels(20.0 * c.rowCount + 7));
  }
}

// The page with its own row of sub-tabs switches what it shows through its hooks.
TEST_F(QVTabFormWithTabsTest, OwnRowOfSubTabs) {
  struct Drawn : QVTabFormWithTabs {
    using QVTabFormWithTabs::QVTabFormWithTabs;
    std::vector<int> seen;
    void BeforeTabChange() override { seen.push_back(-currentIndex - 1); }
    void AfterTabChange() override { seen.push_back(currentIndex); }
  };
  Drawn page(kContainerTemplate, nullptr, &dialog);
  for (const char* c : {"Entry", "Exit"}) page.tabButtons.push_back(std::make_shared<QVTabButton>(c, nullptr, true));
  page.Activate(1);
  EXPECT_EQ(page.seen, (std::vector<int>{0}));
  EXPECT_TRUE(page.tabButtons[0]->isCurrent);
  EXPECT_EQ(page.tabButtons[0]->currentLook, QVResources::Get().buttonLooks[6].get());  // first in its row
  for (const auto& b : page.tabButtons) {  // on the page, not above it
    EXPECT_GE(b->normalRect.top, 0);
    EXPECT_GE(b->currentRect.top, 0);
    EXPECT_GT(b->normalRect.bottom, b->normalRect.top);
  }
  EXPECT_FALSE(page.SelectTab(0));
  EXPECT_TRUE(page.SelectTab(1));
  EXPECT_EQ(page.seen, (std::vector<int>{0, -1, 1}));
  EXPECT_FALSE(page.tabButtons[0]->isCurrent);
  page.DestroyWindow();
}

}  // namespace
