// The shaded push button: the bump across the middle, the fixed grain, the tint, brighter
// under the mouse and darker pressed; painted through a canvas with its caption.
#include "ui/controls/ShadeButton.h"

#include <gtest/gtest.h>

#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "ui/draw/Canvas.h"

using plat::BS_OWNERDRAW;
using plat::CRect;
using plat::CWnd;
using plat::RECT;

using nbui::controls::CShadeButtonST;

using nbrt::SetScreenDpiProvider;

namespace {

int Red(COLORREF c) { return static_cast<int>(c & 0xFF); }
int Green(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
int Blue(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }

TEST(ShadeButton, FaceFollowsTheShadeSettings) {
  CShadeButtonST button;
  const int w = 80, h = 24;

  // A plain grey bump without grain: brightest in the middle, symmetric, grey.
  button.SetShade(7, 0, 30, 0, 0x30A030);
  const COLORREF top = button.FaceColour(5, 0, w, h, false, false);
  const COLORREF middle = button.FaceColour(5, 12, w, h, false, false);
  EXPECT_GT(Red(middle), Red(top) + 100);
  EXPECT_EQ(button.FaceColour(5, 0, w, h, false, false), button.FaceColour(5, h - 1, w, h, false, false));
  EXPECT_EQ(Red(middle), Green(middle));
  EXPECT_EQ(Red(middle), Blue(middle));
  EXPECT_EQ(button.FaceColour(5, 7, w, h, false, false), button.FaceColour(60, 7, w, h, false, false));

  // Hot, pressed and the tint, each against the plain face at a middle row.
  struct Case {
    int colouring;
    bool hot, pressed;
  };
  const Case cases[] = {{0, true, false}, {0, false, true}, {28, false, false}};
  const COLORREF plain = button.FaceColour(5, 6, w, h, false, false);
  for (const Case& c : cases) {
    button.SetShade(7, 0, 30, c.colouring, 0x30A030);
    const COLORREF got = button.FaceColour(5, 6, w, h, c.hot, c.pressed);
    if (c.hot) EXPECT_EQ(Red(got), std::min(255, Red(plain) + 30));
    if (c.pressed) EXPECT_LT(Red(got), Red(plain) - 30);
    if (c.colouring > 0) {
      EXPECT_GT(Green(got), Red(got));  // green tint
      EXPECT_EQ(Red(got), Blue(got));
      EXPECT_LT(Red(got), Red(plain));
    }
  }

  // The grain stays within its strength and is the same on every paint.
  button.SetShade(7, 4, 30, 0, 0);
  bool varied = false;
  for (int x = 0; x < w; ++x) {
    const COLORREF g = button.FaceColour(x, 9, w, h, false, false);
    EXPECT_LE(std::abs(Red(g) - Red(button.FaceColour(0, 9, w, h, false, false))), 8);
    EXPECT_EQ(g, button.FaceColour(x, 9, w, h, false, false));
    varied |= g != button.FaceColour(0, 9, w, h, false, false);
  }
  EXPECT_TRUE(varied);
}

TEST(ShadeButton, PaintsFaceFrameAndCaptionAndTracksTheMouse) {
  EnsureGuiTestApp();
  SetScreenDpiProvider([] { return std::pair<int, int>{96, 96}; });
  plat::WindowLayerFakeBackend fake;
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
  CShadeButtonST button;
  ASSERT_TRUE(button.Create("Select", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 90, 34), &host, 1));
  button.SetShade(7, 4, 30, 28, 0x30A030);

  const RECT r{0, 0, 80, 24};
  nbui::draw::Canvas canvas(r);
  button.PaintTo(canvas, r, false, false, false, false);
  const auto view = canvas.GetView();
  EXPECT_EQ(view.At(0, 12) & 0xFFFFFF, 0x202020u);  // frame
  int dark = 0;  // caption pixels across the middle
  for (int x = 20; x < 60; ++x) dark += (view.At(x, 12) & 0xFF) < 0x40;
  EXPECT_GT(dark, 3);
  fake.Paint(button);

  button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  EXPECT_TRUE(button.IsHot());
  button.SendMessage(WM_MOUSELEAVE, 0, 0);
  EXPECT_FALSE(button.IsHot());
  button.DestroyWindow();
  host.DestroyWindow();
  SetScreenDpiProvider(nullptr);
}

}  // namespace
