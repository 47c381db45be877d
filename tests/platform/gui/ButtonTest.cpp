/*
 * Drives push and radio buttons through window messages and checks what they draw and what they
 * report to their parent. The first test runs on a fake backend, where painting happens on
 * request, so each state change is followed by a Paint call before the recorded draw state is
 * read. The second sends the same owner-drawn button through the real Qt backend and reads back a
 * pixel. In both, the parent window records commands and counts the draw requests that reach it,
 * which shows who did the drawing.
 */
#include "platform/gui/Button.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <vector>

#include "platform/gui/GuiApplication.h"
#include "platform/gui/QtWindowBackend.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "tests/platform/gui/GuiTestApp.h"

using plat::BM_CLICK;
using plat::BST_CHECKED;
using plat::BST_UNCHECKED;
using plat::BS_AUTORADIOBUTTON;
using plat::BS_OWNERDRAW;
using plat::CButton;
using plat::CDC;
using plat::CRect;
using plat::CWnd;
using plat::ODS_DISABLED;
using plat::ODS_FOCUS;
using plat::ODS_SELECTED;

namespace {

// An owner-drawn button that draws itself through the reflected WM_DRAWITEM.
class SwatchButton : public CButton {
 public:
  std::vector<UINT> states;
  void DrawItem(LPDRAWITEMSTRUCT dis) override {
    // The state is kept for each draw, so a test reads states.back() after a paint to see how the
    // button looked last.
    states.push_back(dis->itemState);
    CDC* dc = CDC::FromHandle(dis->hDC);
    dc->FillSolidRect(&dis->rcItem, (dis->itemState & ODS_SELECTED) ? RGB(0, 0, 128) : RGB(0, 128, 0));
  }
};

class ButtonHost : public CWnd {
 public:
  std::vector<std::pair<UINT, UINT>> commands;  // id, code
  int parentDraws = 0;
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
    return TRUE;
  }
  LRESULT OnDrawItem(WPARAM, LPARAM) {
    // Counts requests and draws nothing: zero means the button handled WM_DRAWITEM itself, and one
    // means the request stayed with the parent.
    ++parentDraws;
    return TRUE;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ButtonHost, CWnd)
  ON_MESSAGE(WM_DRAWITEM, &ButtonHost::OnDrawItem)
END_MESSAGE_MAP()

TEST(ButtonTest, OwnerDrawStatesReflectionAndClicks) {
  EnsureGuiTestApp();
  plat::WindowLayerFakeBackend fake;
  ButtonHost host;
  ASSERT_TRUE(host.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
  SwatchButton swatch;
  ASSERT_TRUE(swatch.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 60, 30), &host, 31));
  fake.Paint(swatch);
  ASSERT_FALSE(swatch.states.empty());
  EXPECT_EQ(swatch.states.back() & (ODS_SELECTED | ODS_FOCUS), 0u);
  EXPECT_EQ(host.parentDraws, 0);  // drawn by the button's own override

  // Mouse points are relative to the button, which is 50 wide and 20 high: (5, 5) is inside, while
  // (80, 5) lies past its right edge.
  swatch.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  fake.Paint(swatch);
  EXPECT_EQ(swatch.states.back() & (ODS_SELECTED | ODS_FOCUS), ODS_SELECTED | ODS_FOCUS);
  swatch.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(80, 5));  // dragged off: not pressed
  fake.Paint(swatch);
  EXPECT_EQ(swatch.states.back() & ODS_SELECTED, 0u);
  swatch.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(80, 5));  // released outside: no click
  EXPECT_TRUE(host.commands.empty());
  // Press and release both fall inside, which makes this the first full click and the single entry
  // expected in commands.
  swatch.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  swatch.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(host.commands, (std::vector<std::pair<UINT, UINT>>{{31, BN_CLICKED}}));
  // Enabling or disabling draws it again; the same state asks for nothing.
  auto* peer = plat::WindowLayerFakeBackend::PeerOf(swatch);
  ASSERT_NE(peer, nullptr);
  // Later counts are taken relative to this one, as the earlier painting and clicks may have
  // invalidated too: disabling adds 1, disabling again adds 0, enabling brings it to 2.
  const int invalidations = peer->invalidations;
  swatch.EnableWindow(FALSE);
  EXPECT_EQ(peer->invalidations, invalidations + 1);
  swatch.EnableWindow(FALSE);
  EXPECT_EQ(peer->invalidations, invalidations + 1);
  fake.Paint(swatch);
  EXPECT_EQ(swatch.states.back() & ODS_DISABLED, static_cast<UINT>(ODS_DISABLED));
  swatch.EnableWindow(TRUE);
  EXPECT_EQ(peer->invalidations, invalidations + 2);

  // A plain CButton with BS_OWNERDRAW leaves the drawing to its parent.
  CButton plain;
  ASSERT_TRUE(plain.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(70, 10, 120, 30), &host, 32));
  fake.Paint(plain);
  EXPECT_EQ(host.parentDraws, 1);

  // Auto radio buttons clear each other; BM_CLICK clicks.
  CButton a, b;
  a.Create("A", WS_CHILD | BS_AUTORADIOBUTTON, CRect(0, 40, 50, 55), &host, 33);
  b.Create("B", WS_CHILD | BS_AUTORADIOBUTTON, CRect(0, 60, 50, 75), &host, 34);
  a.SendMessage(BM_CLICK);
  // The order matters: a is checked first, so its cleared state below can only come from the click
  // on b.
  b.SendMessage(BM_CLICK);
  EXPECT_EQ(a.GetCheck(), BST_UNCHECKED);
  EXPECT_EQ(b.GetCheck(), BST_CHECKED);
  a.DestroyWindow();
  b.DestroyWindow();
  plain.DestroyWindow();
  swatch.DestroyWindow();
  host.DestroyWindow();
}

TEST(ButtonTest, PaintsThroughTheQtPaintEvent) {
  plat::GuiApplication::EnsureCreated();
  // The backend is shared by the whole process, so the one in use is remembered and put back after
  // the windows are destroyed.
  plat::WindowBackend* saved = plat::CurrentBackend();
  plat::SetBackend(&plat::GuiApplication::Instance()->Backend());
  ButtonHost host;
  ASSERT_TRUE(host.CreateEx(0, "H", "", WS_POPUP, CRect(0, 0, 100, 50), nullptr, 0));
  SwatchButton swatch;
  ASSERT_TRUE(swatch.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 60, 30), &host, 31));
  host.ShowWindow(SW_SHOW);
  const QImage shot = plat::QtWindowBackend::WidgetOf(host)->grab().toImage();
  // The point is in host coordinates and lies inside the button's 10..60 by 10..30 area; green is
  // the colour for a button that is not pressed.
  EXPECT_EQ(shot.pixelColor(30, 20), QColor(0, 128, 0));
  swatch.DestroyWindow();
  host.DestroyWindow();
  plat::SetBackend(saved);
}

}  // namespace
