// The merged window's child list: its text form, the rectangle pieces and its equality.
#include <gtest/gtest.h>

#include "tests/support/TestFrameEnvironment.h"
#include "config/QVConfig.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "tests/support/QueuePump.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/groups/MergedChildren.h"
#include "ui/frame/main/LayoutKinds.h"

using nbui::frame::DefaultMergedChildren;
using nbui::frame::MergedChildList;
using nbui::frame::MergedChildListFromText;
using nbui::frame::MergedChildListToText;
using nbui::frame::SplitRectCsv;

using nbconfig::QVConfig;
using nbconfig::WindowState;
using plat::CRect;
using plat::POINT;
using plat::RECT;
namespace {

TEST(MergedChildList, TextFormRoundTripsAndReadsTheEmptyForms) {
  EXPECT_TRUE(MergedChildListFromText("").empty());
  // The marker is accepted on reading only as another spelling of an empty list; the writer turns
  // an empty list into an empty text, as the next check shows.
  EXPECT_TRUE(MergedChildListFromText("--EMPTY").empty());
  EXPECT_EQ(MergedChildListToText({}), "");

  MergedChildList list = DefaultMergedChildren();
  // A fatal check, because the indexing below would run past the end of a shorter list.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].state.identity, "Quotes");
  EXPECT_EQ(list[1].state.identity, "Order Entry 2");
  // Settings texts holding the separators and the escape survive a write and a read.
  list[0].state.settings[20] = "V1:a_b/c\\d";
  // A negative left edge and a zero top must come back from the text with sign and value intact.
  list[1].rect = RECT{-5, 0, 1920, 1080};
  const std::string text = MergedChildListToText(list);
  EXPECT_EQ(MergedChildListFromText(text), list) << text;
}

TEST(MergedChildList, RectanglePiecesAndMalformedRectangles) {
  // Here count is the number of pieces the splitter reports, and rect is what the list reader
  // makes of the same text. A fifth number is dropped, a trailing comma adds no piece (three for
  // "1,2,3,"), and an empty piece in the middle still counts, yet the rectangle falls back to all
  // zeros.
  const struct {
    const char* text;
    size_t count;
    RECT rect;
  } cases[] = {
      {"1,2,3,4,5", 4, {1, 2, 3, 4}}, {"1,2,3,", 3, {0, 0, 0, 0}}, {"1,,3,4", 4, {0, 0, 0, 0}},
      {"-7,8,9,10", 4, {-7, 8, 9, 10}}, {"a,b,c,d", 4, {0, 0, 0, 0}}, {"", 0, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    std::string pieces[4];
    EXPECT_EQ(SplitRectCsv(c.text, pieces), c.count) << c.text;
    // The underscore parts the identity from its rectangle. A malformed rectangle must not cost
    // the child itself: one entry named Quotes is expected for each row.
    const MergedChildList list = MergedChildListFromText(std::string("Quotes_") + c.text);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].state.identity, "Quotes");
    EXPECT_TRUE(list[0].rect.left == c.rect.left && list[0].rect.top == c.rect.top &&
                list[0].rect.right == c.rect.right && list[0].rect.bottom == c.rect.bottom)
        << c.text;
  }
  // A multi-byte character stays inside its piece.
  std::string pieces[4];
  EXPECT_EQ(SplitRectCsv("\xC3\xA9,2", pieces), 2u);
  EXPECT_EQ(pieces[0], "\xC3\xA9");
}

TEST(MergedChildList, AChildMovedInsideTheWindowIsAChange) {
  MergedChildList a = DefaultMergedChildren();
  MergedChildList b = a;
  EXPECT_EQ(a, b);
  // Only the position differs here, so equality has to compare rectangles as well as the child
  // states.
  b[0].rect.left += 20;
  EXPECT_NE(a, b);
}

}  // namespace

// The merged window itself, in a detached frame of the main frame on the fake backend.
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/frame/main/QVMergedWnd.h"
#include "ui/frame/base/QVScreen.h"
#include "tests/ui/frame/FrameTestMonitor.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::CreateLayoutForType;
using nbui::frame::QVFrameWnd;
using nbui::frame::QVMergedWnd;

namespace {

struct MergedWndTest : testing::Test {
  plat::WindowLayerFakeBackend fake;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  std::unique_ptr<QVFrameWnd> frame;
  MergedWndTest() {
    UseOneFullHdMonitor(fake);
    QVConfig::current = &config;
    frame = std::make_unique<QVFrameWnd>(nbtest::TestFrameEnvironment(&config));
    // A non-fatal check, since the fatal ASSERT macros return from the function and cannot be used
    // in a constructor.
    EXPECT_TRUE(frame->CreateMainWindow());
  }
  ~MergedWndTest() override {
    // The frame goes first, while the fake backend, the config and the global pointer to it are
    // all still valid for its teardown.
    frame.reset();
    plat::KeyState::Clear();
    QVConfig::current = nullptr;
  }
};

TEST_F(MergedWndTest, ANewWindowMakesItsTwoChildrenAndStoresWhereTheyWereMoved) {
  auto opened = frame->OpenDetachedWindow(CreateLayoutForType("Merged", &config), POINT{100, 100});
  auto* merged = dynamic_cast<QVMergedWnd*>(opened.window);
  ASSERT_TRUE(merged);
  nbtest::PumpPending();
  ASSERT_EQ(merged->Children().live.size(), 2u);
  const RECT expected[] = {{10, 10, 200, 400}, {210, 10, 400, 400}};
  for (int i = 0; i < 2; ++i) {
    CRect r;
    merged->Children().live[i]->GetWindowRect(&r);
    // GetWindowRect answers in screen coordinates, while the expected rectangles are relative to
    // the merged window's client area.
    merged->ScreenToClient(&r);
    EXPECT_EQ(r, CRect(expected[i])) << i;
  }
  // A child moved inside the window is stored at its new place.
  merged->Children().live[0]->MoveWindow(30, 40, 190, 390, FALSE);
  WindowState state;
  // The stored list is read after this call, so that it reflects the move above: top 40 plus
  // height 390 gives the bottom of 430.
  merged->GetState(state);
  const MergedChildList stored = merged->Children().value;
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].state.identity, "Quotes");
  EXPECT_EQ(stored[0].rect.left, 30);
  EXPECT_EQ(stored[0].rect.bottom, 430);
  EXPECT_EQ(stored[1].state.identity, "Order Entry 2");
  // Checks just that the key appears in the first settings entry, not the text stored under it.
  EXPECT_NE(state.settings.begin()->second.find("CHILDREN"), std::string::npos);
}

}  // namespace
