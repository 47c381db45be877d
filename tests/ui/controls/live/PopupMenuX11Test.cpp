// The drawn popup menu on an X server, driven by the pointer as a user moves it: the item
// under the pointer is highlighted and drawn so.
#include <gtest/gtest.h>

#include "tests/support/NeedsFacility.h"
#include "tests/support/XvfbServer.h"

#include <string>

#include "ui/controls/NBPopupMenu.h"

#include "tests/support/QtBackendOnDisplay.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "platform/gui/QtWindowBackend.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

using plat::CRect;
using plat::CWnd;
using plat::RECT;

using nbui::controls::NBPopupMenu;

namespace {

// The pointer moves to a screen point through the server, as a mouse moves it.
void MovePointer(Display* display, int x, int y) {
  XTestFakeMotionEvent(display, -1, x, y, 0);
  XSync(display, False);
}

// Rounds of the server and the toolkit until the condition holds (bounded: a failure, not a hang).
template <class F>
bool Until(Display* display, F done) {
  for (int round = 0; round < 400 && !done(); ++round) {
    XSync(display, False);
    nbtest::SettleQtShot();
  }
  return done();
}

TEST(PopupMenuX11, TheItemUnderThePointerIsHighlightedAndDrawnSo) {
  plat::WindowBackend* previous = nullptr;
  nbtest::UseQtBackendOnDisplay(previous);
  if (IsSkipped() || HasFatalFailure()) return;
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  ASSERT_TRUE(XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) << "no XTest";
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, "Host", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 400), nullptr, 0));
  NBPopupMenu menu(14);
  for (int i = 0; i < 5; ++i) menu.AppendItem(0, "Item " + std::to_string(i), i + 1);
  MovePointer(display, 380, 380);
  menu.Open(60, 60, &host, false, nullptr);
  QWidget* widget = plat::QtWindowBackend::WidgetOf(menu);
  ASSERT_NE(widget, nullptr);
  ASSERT_TRUE(Until(display, [&] { return widget->isVisible(); }));
  RECT w{};
  menu.GetWindowRect(&w);
  const auto& s = menu.Impl();
  const COLORREF lit = menu.GetColor(0x1000023);
  const QRgb litRgb = qRgb(GetRValue(lit), GetGValue(lit), GetBValue(lit));
  for (size_t i : {2u, 0u, 4u}) {
    SCOPED_TRACE("item " + std::to_string(i));
    const auto& item = s.items[i];
    const int y = item.top - s.ScrollOffset() + item.height / 2;
    MovePointer(display, w.left + 20, w.top + y);
    EXPECT_TRUE(Until(display, [&] { return s.highlight == static_cast<int32_t>(i); })) << "highlight " << s.highlight;
    // The row's background is the highlight colour where the pointer is, after the repaint.
    EXPECT_TRUE(Until(display, [&] { return widget->grab().toImage().pixel(widget->width() - 4, y) == litRgb; }))
        << std::hex << widget->grab().toImage().pixel(widget->width() - 4, y) << " for " << litRgb;
  }
  menu.DestroyWindow();
  host.DestroyWindow();
  XCloseDisplay(display);
  plat::SetBackend(previous);
}

}  // namespace
