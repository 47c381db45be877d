// The drawn check box through the in-memory window backend: clicks on radio and square
// boxes, caption colours, the box images and DynCheckBox made from a layout.
#include "ui/controls/QVCheckBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "ui/controls/QVResources.h"
#include "ui/draw/Canvas.h"
#include "ui/frame/main/LayoutKinds.h"
#include "tests/support/TestWindowContext.h"

using nbui::frame::Layout;
using nbui::frame::LayoutCheckBox;
using nbui::frame::LayoutStockInput;
using nbui::frame::NewDynCheckBox;
using nbui::frame::QVWnd;

using plat::BS_OWNERDRAW;
using plat::CRect;
using plat::CWnd;
using plat::ODA_DRAWENTIRE;
using plat::RECT;
using nbui::controls::DynCheckBox;
using nbui::controls::GetFont;
using nbui::controls::QVCheckBox;

using nbrt::SetScreenDpiProvider;

namespace {

// A parent that records the commands its children send on.
class CommandHost : public CWnd {
 public:
  // Holds the ids in arrival order with repeats kept, so a test can check both how many commands
  // came and from which child. A command that CWnd::OnCommand handles itself is not recorded.
  std::vector<int> commands;
  int sizeMessages = 0;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (CWnd::OnCommand(wParam, lParam)) return TRUE;
    // The low word of a WM_COMMAND wParam is the control id. The notification code in the high
    // word is dropped, so commands of different kinds from one child look alike here.
    commands.push_back(LOWORD(wParam));
    return TRUE;
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_SIZE) ++sizeMessages;
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

struct QVCheckBoxTest : ::testing::Test {
  void SetUp() override {
    EnsureGuiTestApp();
    // The tests compare exact pixel sizes, so the screen is pinned to 96 DPI. TearDown puts the
    // provider back to null so that the setting does not leak into other tests.
    SetScreenDpiProvider([] { return std::pair<int, int>{96, 96}; });
    ASSERT_TRUE(host.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 100), nullptr, 0));
  }
  void TearDown() override {
    if (host.GetSafeHwnd()) host.DestroyWindow();
    SetScreenDpiProvider(nullptr);
  }
  // SendMessage returns after the window has handled the message, so the caller can check the box
  // right after Click without pumping. The point (3, 3) is in client coordinates of the clicked
  // window.
  void Click(CWnd& w) {
    w.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    w.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
  }
  // Declared before host, so the backend is constructed first and destroyed last and outlives the
  // window object that runs on it.
  plat::WindowLayerFakeBackend fake;
  CommandHost host;
};

// The brightest channel of the pixels right of x in the canvas (the caption's ink over a
// black background).
uint32_t BrightestRightOf(nbui::draw::Canvas& canvas, int x, int top, int bottom) {
  uint32_t best = 0;
  const auto v = canvas.GetView();
  for (int y = top; y < bottom; ++y)
    for (int i = x; i < canvas.GetRect().right; ++i) {
      const uint32_t p = v.At(i, y);
      // The masks leave the top byte out, so alpha cannot pass for brightness. An empty area gives
      // 0, and any caption colour with one full channel gives 0xFF.
      best = std::max({best, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF});
    }
  return best;
}

TEST_F(QVCheckBoxTest, ACheckedRadioBoxSwallowsTheClickOthersToggleAndTellTheParent) {
  QVCheckBox radio(0, 0xFFFFFF, 0, false);
  radio.radio = true;
  ASSERT_TRUE(radio.Create("r", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 80, 20), &host, 11));
  QVCheckBox square(0, 0xFFFFFF, 0, false);
  ASSERT_TRUE(square.Create("s", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 30, 80, 50), &host, 12));

  Click(radio);
  EXPECT_TRUE(radio.checked);
  Click(radio);  // checked: nothing changes, nothing reaches the parent
  EXPECT_TRUE(radio.checked);
  Click(square);
  Click(square);
  EXPECT_FALSE(square.checked);
  // The radio box was clicked twice but 11 appears once, because its second click was swallowed.
  // The square box went on and off again, and each of its two clicks sent 12.
  EXPECT_EQ(host.commands, (std::vector<int>{11, 12, 12}));
}

TEST_F(QVCheckBoxTest, DisabledCaptionIsGreyUnlessItKeepsItsColour) {
  QVCheckBox box(0xFFFFFF, 0x000000, 0, false);
  ASSERT_TRUE(box.Create("Caption", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 120, 20), &host, 13));
  box.SetFont(GetFont("Arial", 14, true, false, false), FALSE);
  const RECT item{0, 0, 120, 20};
  RECT boxRect{}, text{};
  // Place gives the text rectangle that the scan starts from. Without text.left the pixels of the
  // box itself would count as caption ink.
  box.Place(item, boxRect, text);
  // Each call draws on a new canvas, so a reading shows the present state of the box and no pixels
  // from an earlier drawing.
  const auto brightest = [&] {
    nbui::draw::Canvas canvas(item);
    box.DrawTo(canvas, item, ODA_DRAWENTIRE, 0);
    return BrightestRightOf(canvas, text.left, 0, 20);
  };
  EXPECT_EQ(brightest(), 0xFFu);
  box.EnableWindow(FALSE);
  EXPECT_EQ(brightest(), 0xA0u);
  box.keepTextColourDisabled = true;
  EXPECT_EQ(brightest(), 0xFFu);
}

TEST_F(QVCheckBoxTest, ImagesFollowTheBoxSizeAndTheMarkFollowsTheCheckedState) {
  QVCheckBox box(0, 0xFFFFFF, 0, true);
  const RECT item{0, 0, 120, 20};
  nbui::draw::Canvas canvas(item);
  box.DrawTo(canvas, item, ODA_DRAWENTIRE, 0);
  EXPECT_EQ(box.images[0]->width, 12);  // 1 to 13 at 96 DPI
  EXPECT_EQ(box.boxExtent.top, 2);
  // Kept as a bare address to tell whether the mark image is replaced. It is compared below and
  // not dereferenced.
  const auto* tick = box.images[1].get();
  box.DrawTo(canvas, item, ODA_DRAWENTIRE, 0);
  EXPECT_EQ(box.images[1].get(), tick);  // unchanged state: kept
  box.checked = true;
  box.DrawTo(canvas, item, ODA_DRAWENTIRE, 0);
  EXPECT_NE(box.images[1].get(), tick);
  // The images come out one pixel smaller than the set size, 20 giving 19, just as a box from 1 to
  // 13 gives 12. All four images must be made again, not just the one in use.
  box.boxWidth = box.boxHeight = 20;
  box.DrawTo(canvas, item, ODA_DRAWENTIRE, 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(box.images[i]->width, 19) << i;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(box.images[i]->height, 19) << i;
  // The tick darkens the inside of the frame.
  const auto darkInside = [&] {
    // Counts pixels whose lowest channel is under 0x80. Staying 3 pixels inside each edge keeps
    // the dark frame out, so on the white background an unchecked box counts 0.
    int n = 0;
    for (int y = box.boxExtent.top + 3; y < box.boxExtent.bottom - 3; ++y)
      for (int x = box.boxExtent.left + 3; x < box.boxExtent.right - 3; ++x)
        n += (canvas.GetView().At(x, y) & 0xFF) < 0x80;
    return n;
  };
  EXPECT_GT(darkInside(), 10);
  box.checked = false;
  box.DrawTo(canvas, item, ODA_DRAWENTIRE, 0);
  EXPECT_EQ(darkInside(), 0);
}

TEST_F(QVCheckBoxTest, ALineFeedBreaksTheCaptionFromTheTop) {
  const RECT item{0, 0, 120, 40};
  const auto inkBelow = [&](const char* caption) {
    QVCheckBox box(0xFFFFFF, 0x000000, 0, false);
    EXPECT_TRUE(box.Create(caption, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(item), &host, 14));
    box.SetFont(GetFont("Arial", 12, false, false, false), FALSE);
    RECT boxRect{}, text{};
    box.Place(item, boxRect, text);
    nbui::draw::Canvas canvas(item);
    // The two bands scanned after this are rows 0 to 13 and 16 to 39. A single line must leave the
    // lower band black, which also shows that the text starts at the top instead of being centred
    // in the 40 rows.
    box.DrawTo(canvas, item, ODA_DRAWENTIRE, 0);
    return std::pair{BrightestRightOf(canvas, text.left, 0, 14), BrightestRightOf(canvas, text.left, 16, 40)};
  };
  EXPECT_EQ(inkBelow("Top"), (std::pair<uint32_t, uint32_t>{0xFF, 0}));
  EXPECT_EQ(inkBelow("Top\nBottom"), (std::pair<uint32_t, uint32_t>{0xFF, 0xFF}));
}

TEST_F(QVCheckBoxTest, DynCheckBoxTakesItsLayoutAndDeletesItselfWithItsWindow) {
  auto layout = std::make_shared<LayoutCheckBox>();
  layout->caption = "Link";
  layout->textColor = 0x00FF00;
  layout->background = 0x101010;
  layout->pixelOffset = 7;
  layout->fontFace = "Arial";
  layout->fontSize = 13;
  layout->parentWindow = nullptr;
  layout->rect = CRect(0, 0, 90, 20);
  layout->controlId = 0;
  // A check box refuses any other layout.
  std::unique_ptr<QVWnd> refused(NewDynCheckBox(nbtest::TestContext()));
  // The refused control stays in a unique_ptr because no window was made whose end could delete
  // it. The one created below is held by a plain pointer instead, since its window takes it along.
  EXPECT_FALSE(refused->Create(std::make_shared<LayoutStockInput>(20)));

  QVWnd* made = NewDynCheckBox(nbtest::TestContext());
  auto* box = dynamic_cast<DynCheckBox*>(made);
  ASSERT_NE(box, nullptr);
  // The parent comes from the layout's owner window; here the host stands in.
  struct HostWnd : QVWnd {
    CWnd* wnd;
    explicit HostWnd(CWnd* w) : wnd(w) {}
    bool Create(std::shared_ptr<Layout>) override { return true; }
    CWnd* GetCWnd() override { return wnd; }
  } owner(&host);
  // The parent must be set before Create. Both owner and host have to live for as long as the box
  // does, which holds here because the box ends with host.DestroyWindow below.
  layout->parentWindow = &owner;
  const int sizesBefore = host.sizeMessages;
  ASSERT_TRUE(box->Create(layout));
  EXPECT_EQ(box->textColour, 0x00FF00u);
  EXPECT_EQ(box->backgroundColour, 0x101010u);
  EXPECT_FALSE(box->checked);  // a box starts off, its box left of the caption
  EXPECT_FALSE(box->boxOnRight);
  EXPECT_EQ(box->tag, 7);
  EXPECT_TRUE(box->lowered);
  EXPECT_EQ(box->GetButtonStyle(), static_cast<UINT>(BS_OWNERDRAW));
  EXPECT_EQ(box->GetFont(), GetFont("Arial", 13, false, false, false));
  EXPECT_EQ(host.sizeMessages, sizesBefore + 1);  // the parent lays itself out again
  QVWnd::Register(box);
  // The slot outlives the box and is the way to ask whether it still exists. After the host is
  // destroyed, box dangles and only slot may be read.
  const auto slot = QVWnd::FindByCWnd(box);
  ASSERT_TRUE(slot && slot->alive);
  // TearDown tests GetSafeHwnd before it destroys the host, so ending the window early here does
  // not destroy it twice.
  host.DestroyWindow();  // the box goes with its window
  EXPECT_FALSE(slot->alive);
}

}  // namespace
