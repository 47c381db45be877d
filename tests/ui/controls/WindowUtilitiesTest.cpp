// The window helpers: one invalidation of the whole client area, and the clipboard picture.
#include "ui/controls/WindowUtilities.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <vector>

#include "platform/gui/WindowLayerFakeBackend.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "ui/draw/WindowService.h"
#include "ui/draw/WindowServiceHost.h"

using plat::CRect;
using plat::CWnd;
using plat::POINT;
using plat::RECT;

using nbui::controls::CopyWindowToClipboard;
using nbui::controls::FocusedTopLevel;
using nbui::controls::InvalidateClientArea;

namespace {

// Tests the window helpers by their visible effects: rectangles passed to a recording service
// host, and the image left on the clipboard by a window in the fake backend. The host's window
// rectangle starts at (100, 100) but its client rectangle at (0, 0), so an invalidation in screen
// coordinates would be noticed.
struct RecordingHost : nbui::draw::WindowServiceHost {
  HWND GetServiceHwnd() const override { return reinterpret_cast<HWND>(1); }
  RECT GetServiceWindowRect() const override { return RECT{100, 100, 340, 260}; }
  RECT GetServiceClientRect() const override { return RECT{0, 0, 240, 160}; }
  POINT ClientToScreenOf(HWND, POINT p) const override { return p; }
  bool TrackMouseLeave() override { return true; }
  void InvalidateServiceRect(const RECT& rect) override { invalidated.push_back(rect); }
  std::vector<RECT> invalidated;
};

TEST(WindowUtilities, InvalidateClientAreaInvalidatesExactlyTheClientRectangleOnce) {
  RecordingHost host;
  nbui::draw::WindowService service(&host, nullptr, nullptr);
  InvalidateClientArea(service);
  // Stops the test here when nothing was recorded, since the next line indexes the first entry.
  ASSERT_EQ(host.invalidated.size(), 1u);
  const RECT& r = host.invalidated[0];
  EXPECT_EQ(std::vector<LONG>({r.left, r.top, r.right, r.bottom}), std::vector<LONG>({0, 0, 240, 160}));
}

TEST(WindowUtilities, TheClipboardPictureHasTheWindowsSize) {
  EnsureGuiTestApp();
  plat::WindowLayerFakeBackend fake;
  CWnd window;
  ASSERT_TRUE(window.CreateEx(0, "W", "", WS_POPUP | WS_VISIBLE, CRect(10, 10, 190, 130), nullptr, 0));
  // Emptied first, so that an image left from earlier cannot satisfy the size checks.
  QGuiApplication::clipboard()->clear();
  CopyWindowToClipboard(window);
  const QImage picture = QGuiApplication::clipboard()->image();
  // The size comes from the window's edges: 190 - 10 across and 130 - 10 down.
  EXPECT_EQ(picture.width(), 180);
  EXPECT_EQ(picture.height(), 120);
  window.SetFocus();
  EXPECT_EQ(FocusedTopLevel(), &window);
  window.DestroyWindow();
}

}  // namespace
