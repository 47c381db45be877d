// Pages of the main frame: the stepping commands, the names settled when a page is left,
// the window-count limit, the listing order and the switch between the page sets.
#include <gtest/gtest.h>

#include "tests/support/TestFrameEnvironment.h"
#include "config/QVConfig.h"
#include "config/QVConfigLayout.h"
#include "config/QVConfigRights.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "ui/frame/main/FramePages.h"
#include "ui/frame/main/LayoutPalette.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/base/PlaceholderWnd.h"
#include "ui/frame/main/QVDetachedFrame.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/frame/base/QVScreen.h"
#include "tests/ui/frame/FrameTestMonitor.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::DetachedFrameArgs;
using nbui::frame::Layout;
using nbui::frame::LayoutPalette;
using nbui::frame::LayoutTestWnd2;
using nbui::frame::PlaceholderWnd;
using nbui::frame::QVDetachedFrame;
using nbui::frame::QVFrameWnd;
using nbui::frame::QVWnd;

using nbconfig::DetachedWindowState;
using nbconfig::QVConfig;
using nbconfig::QVConfigLayout;
using plat::CWnd;
using plat::IDOK;
using plat::RECT;
namespace {

using namespace nbui::frame::FramePages;

TEST(FramePagesSteps, NextAndPreviousFromEveryPage) {
  struct Case {
    int c, next, prev;
  } cases[] = {{-1, 2, 2}, {0, 1, 9}, {4, 5, 3}, {8, 9, 7}, {9, 0, 8}, {10, 0, 9}};
  for (const Case& c : cases) {
    EXPECT_EQ(NextPage(c.c), c.next) << c.c;
    EXPECT_EQ(PrevPage(c.c), c.prev) << c.c;
    EXPECT_EQ(StepForCommand(kCmdNextPage, c.c, {}), c.next) << c.c;
    EXPECT_EQ(StepForCommand(kCmdPrevPage, c.c, {}), c.prev) << c.c;
  }
  for (int p = 0; p <= 9; ++p) EXPECT_EQ(StepForCommand(kCmdPage0 + p, 4, {}), p);
  EXPECT_EQ(StepForCommand(kCmdLaptopPage, 4, {}), 10);
  EXPECT_EQ(StepForCommand(30366, 4, {}), -1);
}

TEST(FramePagesSteps, NonEmptyStepsSkipEmptyPagesAndWrap) {
  struct Case {
    std::set<int> occupied;
    int c, next, prev;  // -1: nothing shown
  } cases[] = {
      {{5}, 5, -1, -1},        // the search comes back to 5
      {{5}, -1, 5, 5},         // starts from 1 forwards, 3 backwards
      {{0, 7}, 7, 0, 0},       // wraps from 9 to 0, and 7 back to 0
      {{1, 8}, 10, 1, 8},      // the laptop set counts as 9 forwards, 0 backwards
      {{2, 3}, 2, 3, 3},
      {{}, 4, -1, -1},
      {{3}, 9, 3, 3},
  };
  for (const Case& c : cases) {
    auto empty = [&](int p) { return !c.occupied.count(p); };
    EXPECT_EQ(NextNonEmptyPage(c.c, empty), c.next) << c.c;
    EXPECT_EQ(PrevNonEmptyPage(c.c, empty), c.prev) << c.c;
  }
}

TEST(FramePagesNames, KeysAndReplacedEntries) {
  EXPECT_EQ(LongPageKey(0), "Homepage");
  EXPECT_EQ(ShortPageKey(0), "Homepage");
  EXPECT_EQ(LongPageKey(3), "Page 3");
  EXPECT_EQ(ShortPageKey(3), "Page3");
  EXPECT_EQ(ReplacePageNames("Home^H^Quotes^Q", 1, "Page 1", "Page1"),
            "Home^H^Page 1^Page1^Page 2^Page2^Page 3^Page3^Page 4^Page4^Page 5^Page5^Page 6^Page6^Page 7^Page7^Page "
            "8^Page8^Page 9^Page9")
      << "missing entries come from the default text";
  EXPECT_EQ(ReplacePageNames("a^b^c^d^e^f^g^h^i^j^k^l^m^n^o^p^q^r^s^t", 9, "X", "Y"),
            "a^b^c^d^e^f^g^h^i^j^k^l^m^n^o^p^q^r^X^Y");
}

TEST(FramePagesLimits, LimitSignAndRight) {
  struct Case {
    int32_t limit;
    bool apply;
    int open;
    bool allowed;
  } cases[] = {
      {0, true, 100, true},  {3, false, 3, true},  {3, true, 2, true},   {3, true, 3, false},
      {-3, false, 2, true},  {-3, false, 3, false}, {-3, true, 3, false}, {INT32_MIN, false, 5, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WindowLimitAllows(c.limit, c.apply, c.open), c.allowed) << c.limit << " " << c.apply << " " << c.open;
  EXPECT_EQ(WindowLimitText("Chart"),
            "You have already reached the limit on the\r\nnumber of Chart windows that can be opened.");
}

TEST(FramePagesOrder, GroupThenOrderNumberThenTitleThenAddress) {
  int cells[2];
  const void* lo = &cells[0];
  const void* hi = &cells[1];
  struct Case {
    FrameListKey a, b;
    bool aFirst;
  } cases[] = {
      {{1, 9, "z", hi}, {2, 0, "a", lo}, true},
      {{0, 0, "a", lo}, {5, 9, "z", hi}, false},  // no group sorts after the groups
      {{0, 0, "a", lo}, {0x7FFFFFFE, 1, "a", lo}, true},
      {{3, 1, "z", hi}, {3, 2, "a", lo}, true},
      {{3, 1, "Quote", hi}, {3, 1, "Quotes", lo}, true},  // a prefix first
      {{3, 1, "Z", hi}, {3, 1, "a", lo}, true},           // bytewise
      {{3, 1, "Q", lo}, {3, 1, "Q", hi}, true},
      {{3, 1, "Q", lo}, {3, 1, "Q", lo}, false},
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(FrameListOrder(cases[i].a, cases[i].b), cases[i].aFirst) << i;
}

struct FramePagesFrameTest : testing::Test {
  plat::WindowLayerFakeBackend fake;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  std::unique_ptr<QVFrameWnd> frame;
  std::vector<bool> asked;  // the set asked for, per question
  bool answer = true;
  std::vector<bool> remembered;

  FramePagesFrameTest() {
    UseOneFullHdMonitor(fake);
    QVConfig::current = &config;
    auto env = nbtest::TestFrameEnvironment();
    env.confirmPageMode = [this](bool laptop, const std::function<void(bool)>& remember) {
      asked.push_back(laptop);
      if (answer) {
        remembered.push_back(laptop);
        remember(laptop);  // no start-up settings here: nothing is written
      }
      return answer;
    };
    env.windows = env.windows.WithConfig(&config);
    frame = std::make_unique<QVFrameWnd>(env);
    EXPECT_TRUE(frame->CreateFrame(RECT{0, 0, 800, 96}, true));
    frame->layoutForType = [](const std::string& type) -> std::shared_ptr<Layout> { return MakeLayout(type); };
  }
  ~FramePagesFrameTest() override {
    frame.reset();
    QVConfig::current = nullptr;
  }
  static std::shared_ptr<Layout> MakeLayout(const std::string& type) {
    auto l = std::make_shared<LayoutTestWnd2>();
    l->windowTypeName = type;
    l->creator = [](nbui::frame::WindowContext& context) { return static_cast<QVWnd*>(new PlaceholderWnd(context)); };
    l->rect = RECT{0, 0, 192, 172};
    return l;
  }
  QVDetachedFrame* Open(int page, int x, bool allPages = false) {
    DetachedFrameArgs args;
    args.x = x;
    args.y = 200;
    args.width = 200;
    args.height = 200;
    args.allPages = allPages;
    return frame->CreateDetachedFrame(MakeLayout("Test-Base2"), page, args);
  }
  QVConfigLayout& Names() { return *config.Layout(); }
  size_t Visible() {
    size_t n = 0;
    for (QVDetachedFrame* f : frame->Frames()) n += f->IsWindowVisible() != FALSE;
    return n;
  }
};

TEST_F(FramePagesFrameTest, ShowingThePageInViewAgainOnlyActsWhenForced) {
  QVDetachedFrame* three = Open(3, 10);
  frame->ShowPage(3);
  ASSERT_TRUE(three->IsWindowVisible());
  three->ShowWindow(SW_HIDE);
  frame->ShowPage(3);
  EXPECT_FALSE(three->IsWindowVisible()) << "the same page unforced changes nothing";
  frame->ShowPage(3, true);
  EXPECT_TRUE(three->IsWindowVisible());
  EXPECT_EQ(frame->PreviousPage(), 3);

  // A window that keeps a placement per page goes back to it.
  auto placed = MakeLayout("Placed");
  placed->perPagePlacement = true;
  DetachedFrameArgs args;
  args.x = 50;
  args.y = 60;
  args.width = 200;
  args.height = 100;
  QVDetachedFrame* f = frame->CreateDetachedFrame(placed, 3, args);
  ASSERT_TRUE(f && f->UsesPagePlacement());
  f->MoveWindow(10, 10, 200, 100);
  RECT home{500, 400, 700, 500};
  f->SetPagePlacement(3, home);  // as another page's visit left it
  frame->ShowPage(3, true);
  RECT r;
  f->GetWindowRect(&r);
  EXPECT_EQ(r.left, 500);
  EXPECT_EQ(r.top, 400);
}

TEST_F(FramePagesFrameTest, LeavingAPageSettlesItsNames) {
  QVConfigLayout& layout = Names();
  layout.UserCustomPageNames.Set(
      "Home^H^Page 1^Page1^Page 2^Page2^Page 3^Page3^Bonds^Bd^Page 5^Page5^Page 6^Page6^Page 7^Page7^Page 8^Page8^"
      "Page 9^Page9");
  layout.userPageNamesChanged();
  Open(5, 10);
  struct Step {
    int renamePage;
    std::string rename;
    int from, to;
    std::string longName, shortName;  // of `from` afterwards
  } steps[] = {
      {-1, "", 4, 1, "Page 4", "Page4"},    // left empty: reset to its keys
      {5, "Charts", 5, 1, "Charts", "Charts"},  // left with frames: renamed
      {4, "Lost", 4, 1, "Page 4", "Page4"},  // left empty: the rename is dropped
      {-1, "", 0, 5, "Homepage", "Homepage"},
  };
  for (const Step& s : steps) {
    frame->ShowPage(s.from);
    if (s.renamePage >= 0) frame->SetPendingRename(s.renamePage, s.rename);
    frame->ShowPage(s.to);
    EXPECT_EQ(layout.PageNames().at(LongPageKey(s.from)), s.longName) << s.from;
    EXPECT_EQ(layout.ShortPageNames().at(ShortPageKey(s.from)), s.shortName) << s.from;
  }
  EXPECT_EQ(layout.UserCustomPageNames.value,
            "Homepage^Homepage^Page 1^Page1^Page 2^Page2^Page 3^Page3^Page 4^Page4^Charts^Charts^Page 6^Page6^Page "
            "7^Page7^Page 8^Page8^Page 9^Page9");
  frame->SetPendingRename(4, "Later");
  frame->ShowPage(4);
  frame->ShowPage(1);
  EXPECT_EQ(layout.PageNames().at("Page 4"), "Page 4") << "left empty, the rename is dropped";
}

TEST_F(FramePagesFrameTest, AllPagesFrameStaysOnNormalPages) {
  QVDetachedFrame* all = Open(0, 10, true);
  Open(2, 300);
  for (int page : {0, 2, 7}) {
    frame->ShowPage(page);
    EXPECT_TRUE(all->IsWindowVisible()) << page;
  }
  EXPECT_TRUE(frame->PageIsEmpty(0)) << "an all-pages frame leaves a page empty";
  EXPECT_FALSE(frame->PageIsEmpty(2));
  EXPECT_TRUE(frame->PageIsEmpty(10));
}

TEST_F(FramePagesFrameTest, PageCommandsStepThroughTheOccupiedPages) {
  Open(5, 10);
  Open(8, 300);
  struct Step {
    UINT id;
    int page;
  } steps[] = {
      {kCmdNextPage, 2},           {kCmdNextPageNonEmpty, 5}, {kCmdNextPageNonEmpty, 8},
      {kCmdNextPageNonEmpty, 5},   {kCmdPrevPageNonEmpty, 8}, {kCmdPrevPage, 7},
      {kCmdPage0 + 9, 9},          {kCmdNextPage, 0},         {kCmdPrevPage, 9},
  };
  for (const Step& s : steps) {
    EXPECT_TRUE(frame->OnPageCommand(s.id));
    EXPECT_EQ(frame->CurrentPage(), s.page) << s.id;
  }
  EXPECT_FALSE(frame->OnPageCommand(30010));
  EXPECT_TRUE(asked.empty());
}

TEST_F(FramePagesFrameTest, SwitchingSetsAsksAndOnYesReloadsTheOtherSet) {
  DetachedWindowState saved;
  saved.left = 600;
  saved.top = 150;
  saved.right = 750;
  saved.bottom = 300;
  saved.window.identity = "Test-Base2";
  config.Layout()->GetDetachedState(10)->Assign({{0, saved}}, false);
  QVDetachedFrame* two = Open(2, 10);
  Open(2, 300);
  frame->ShowPage(2);

  answer = false;
  frame->ShowPage(10);
  EXPECT_EQ(asked, std::vector<bool>{true});
  EXPECT_EQ(frame->CurrentPage(), 2) << "No changes nothing";
  EXPECT_EQ(frame->Frames().size(), 2u);
  EXPECT_TRUE(two->IsWindowVisible());
  EXPECT_TRUE(config.Layout()->GetDetachedState(2)->value.empty());

  answer = true;
  frame->ShowPage(10);
  EXPECT_EQ(asked, (std::vector<bool>{true, true}));
  EXPECT_EQ(remembered, std::vector<bool>{true});
  EXPECT_EQ(frame->CurrentPage(), 10);
  EXPECT_EQ(config.Layout()->GetDetachedState(2)->value.size(), 2u) << "the pages left are stored first";
  ASSERT_EQ(frame->Frames().size(), 1u) << "the laptop set's saved frame only";
  EXPECT_TRUE((*frame->Frames().begin())->IsWindowVisible());

  frame->ShowPage(3);  // back to the normal pages, onto a page of their own
  EXPECT_EQ(asked, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(frame->CurrentPage(), 3);
  EXPECT_EQ(frame->Frames().size(), 2u);
  EXPECT_EQ(Visible(), 0u) << "both saved frames are on page 2";
  EXPECT_EQ(config.Layout()->GetDetachedState(10)->value.size(), 1u);
}

TEST_F(FramePagesFrameTest, ASingleTypeMovesItsWindowInsteadOfOpeningASecond) {
  struct Case {
    bool singleInstance;
    int secondPage;
    size_t frames;
  } cases[] = {{true, 3, 1}, {false, 2, 2}};
  for (const Case& c : cases) {
    frame->CloseAllDetachedFrames();
    auto single = [&] {
      auto l = MakeLayout("Single");
      l->singleInstance = c.singleInstance;
      return l;
    };
    DetachedFrameArgs args;
    args.x = 10;
    args.y = 20;
    args.width = 200;
    args.height = 150;
    QVDetachedFrame* first = frame->CreateDetachedFrame(single(), 2, args);
    ASSERT_TRUE(first);
    args.x = 400;
    QVDetachedFrame* second = frame->CreateDetachedFrame(single(), c.secondPage, args);
    EXPECT_EQ(frame->Frames().size(), c.frames) << c.singleInstance << c.secondPage;
    if (c.frames == 1) {
      EXPECT_EQ(second, first);
      RECT r;
      first->GetWindowRect(&r);
      EXPECT_EQ(r.left, 400);
      EXPECT_TRUE(first->IsOnPage(c.secondPage));
    }
  }
}

TEST_F(FramePagesFrameTest, AWindowTypeOpensUnderItsLimit) {
  std::vector<std::string> boxes;
  plat::SetMessageBoxHandler([&](const std::string& text, const std::string&, UINT) {
    boxes.push_back(text);
    return IDOK;
  });
  struct Case {
    int32_t limit;
    bool applyMaxLimits;
    size_t opened;  // of four attempts
  } cases[] = {{0, true, 4}, {3, false, 4}, {3, true, 3}, {-3, false, 3}};
  for (const Case& c : cases) {
    frame->CloseAllDetachedFrames();
    boxes.clear();
    config.Rights().ApplyMaxLimits.value = c.applyMaxLimits;
    auto layout = MakeLayout("Limited");
    layout->windowCountLimit = c.limit;
    size_t opened = 0;
    // A point below the frame's strips (one over them moves the window down, FrameMenusTest).
    for (int i = 0; i < 4; ++i) opened += frame->OpenWindowOfType(layout, MAKELPARAM(120, 300)) != nullptr;
    EXPECT_EQ(opened, c.opened) << c.limit << " " << c.applyMaxLimits;
    EXPECT_EQ(boxes.size(), 4 - c.opened);
  }
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back(), WindowLimitText("Limited"));
  RECT r;
  (*frame->Frames().begin())->GetWindowRect(&r);
  EXPECT_EQ(r.left, 100) << "the corner is 20 left and 6 above the point";
  EXPECT_EQ(r.top, 294);
  plat::SetMessageBoxHandler(nullptr);
}

TEST_F(FramePagesFrameTest, WindowTypeMessagesOpenTheCataloguesType) {
  std::vector<std::string> boxes;
  plat::SetMessageBoxHandler([&](const std::string& text, const std::string&, UINT) {
    boxes.push_back(text);
    return IDOK;
  });
  frame->SendMessage(3024, 0, MAKELPARAM(300, 300));
  EXPECT_EQ(boxes, std::vector<std::string>{"Unrecognized Window Type!"});
  frame->SendMessage(3060, 0, MAKELPARAM(300, 300));
  EXPECT_TRUE(frame->Frames().empty()) << "no palette yet";
  auto catalogue = std::make_shared<LayoutPalette>();
  auto chart = MakeLayout("Chart");
  chart->menuCommandId = 3060;
  catalogue->created = {MakeLayout("Quotes"), chart};
  frame->SetCatalogue(catalogue);
  struct Case {
    UINT message;
    size_t frames;
  } cases[] = {{3061, 0}, {3060, 1}, {3090, 1}, {3060, 2}};
  for (const Case& c : cases) {
    frame->SendMessage(c.message, 0, MAKELPARAM(300, 300));
    EXPECT_EQ(frame->Frames().size(), c.frames) << c.message;
  }
  EXPECT_EQ(boxes.size(), 1u);
  plat::SetMessageBoxHandler(nullptr);
}

TEST(FramePagesMessages, TheRoutedWindowTypeMessages) {
  for (unsigned m : {3024u, 3025u, 3027u, 3038u, 3041u, 3044u, 3059u, 3066u, 3087u, 3126u})
    EXPECT_TRUE(IsWindowTypeMessage(m)) << m;
  for (unsigned m : {3023u, 3026u, 3037u, 3042u, 3050u, 3058u, 3067u, 3086u, 3127u})
    EXPECT_FALSE(IsWindowTypeMessage(m)) << m;
}

// Hidden fields move too: a page button's shift is what brings them into view.
TEST_F(FramePagesFrameTest, ShiftingFieldsMovesEveryFieldFromThePosition) {
  CWnd fields[4];
  const bool visible[] = {true, true, false, true};
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(fields[i].Create(nullptr, "field", WS_CHILD | (visible[i] ? WS_VISIBLE : 0),
                                 RECT{100 * i, 10, 100 * i + 90, 30}, frame.get(), 100 + i));
    frame->fieldWindows[i] = &fields[i];
  }
  frame->ShiftIndexFields(1, -100);
  const int lefts[] = {0, 0, 100, 200};  // 0 before the position; 2 hidden moves as well
  for (int i = 0; i < 4; ++i) {
    RECT r;
    fields[i].GetWindowRect(&r);
    frame->ScreenToClient(&r);
    EXPECT_EQ(r.left, lefts[i]) << i;
    EXPECT_EQ(r.right - r.left, 90) << i;
    EXPECT_EQ(r.top, 10) << i;
  }
  for (CWnd& f : fields) f.DestroyWindow();
}

}  // namespace
