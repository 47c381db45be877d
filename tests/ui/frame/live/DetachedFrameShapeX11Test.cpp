// A detached frame on an X server: the shape the server holds for its window is the region
// the frame gives itself.
#include <gtest/gtest.h>

#include "tests/support/NeedsFacility.h"
#include "tests/support/XvfbServer.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include "config/QVConfig.h"
#include "ui/frame/main/FrameShape.h"
#include "ui/frame/main/IWindowManager.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/base/PlaceholderWnd.h"
#include "ui/frame/main/QVDetachedFrame.h"

#include "tests/support/QtBackendOnDisplay.h"

#include <QGuiApplication>
#include <QWidget>
#include <qguiapplication_platform.h>

#include "platform/gui/QtWindowBackend.h"

#include <X11/Xlib.h>
#include <X11/extensions/shape.h>
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

namespace PrimMath = nbui::draw::PrimMath;
using nbui::frame::DetachedFrameArgs;
namespace FrameShape = nbui::frame::FrameShape;
using nbui::frame::IWindowManager;
using nbui::frame::LayoutTestWnd2;
using nbui::frame::PlaceholderWnd;
using nbui::frame::QVDetachedFrame;
using nbui::frame::QVWnd;
using nbui::frame::StandInWindowManager;

using nbconfig::QVConfig;
using plat::RECT;
namespace {

using PrimMath::intervals::range_region;

// The bounding shape the server keeps for a window, as a region; empty when it has none.
range_region ServerShape(Display* display, unsigned long window) {
  int count = 0, ordering = 0;
  XRectangle* rects = XShapeGetRectangles(display, window, ShapeBounding, &count, &ordering);
  std::vector<RECT> cells;
  for (int i = 0; i < count; ++i)
    cells.push_back(RECT{rects[i].x, rects[i].y, rects[i].x + rects[i].width, rects[i].y + rects[i].height});
  if (rects) XFree(rects);
  return range_region::FromRects(cells);
}

bool SameRegion(const range_region& a, const range_region& b) {
  if (a.bands.size() != b.bands.size()) return false;
  for (size_t i = 0; i < a.bands.size(); ++i)
    if (a.bands[i].top != b.bands[i].top || a.bands[i].bottom != b.bands[i].bottom ||
        a.bands[i].spans != b.bands[i].spans)
      return false;
  return true;
}

// The shape the frame gives itself reaches the X server: a frame as laid out, then the same
// frame shaped as a maximised one without a maximum width (its 8-pixel margins cut off).
TEST(DetachedFrameShapeX11, TheServerHoldsTheFramesRegion) {
  plat::WindowBackend* previous = nullptr;
  nbtest::UseQtBackendOnDisplay(previous);
  if (IsSkipped() || HasFatalFailure()) return;
  // The toolkit's own connection: a query on it comes after every request the toolkit made.
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  ASSERT_NE(x11, nullptr);
  Display* display = x11->display();
  ASSERT_NE(display, nullptr);
  int eventBase = 0, errorBase = 0;
  ASSERT_TRUE(XShapeQueryExtension(display, &eventBase, &errorBase)) << "no shape extension";
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  QVConfig::current = &config;
  StandInWindowManager manager{nbtest::StandInHosts()};
  nbtest::UseWindowManager(&manager);
  auto layout = std::make_shared<LayoutTestWnd2>();
  layout->windowTypeName = "Test-Base2";
  layout->creator = [](nbui::frame::WindowContext& context) { return static_cast<QVWnd*>(new PlaceholderWnd(context)); };
  layout->rect = RECT{0, 0, 292, 172};
  DetachedFrameArgs args;
  args.x = 60;
  args.y = 60;
  args.width = 300;
  args.height = 200;
  QVDetachedFrame* frame = manager.CreateDetachedFrame(layout, 0, args);
  ASSERT_NE(frame, nullptr);
  nbtest::SettleQtShot();
  QWidget* widget = plat::QtWindowBackend::WidgetOf(*frame);
  ASSERT_NE(widget, nullptr);
  const unsigned long window = widget->window()->winId();
  // Round until the server holds it (the frame's relayouts are posted).
  const auto serverHolds = [&](const range_region& want) {
    range_region got;
    for (int round = 0; round < 50 && !SameRegion(got, want); ++round) {
      nbtest::SettleQtShot();
      XSync(display, False);
      got = ServerShape(display, window);
    }
    return SameRegion(got, want);
  };
  // As laid out: the normal style's border picture is opaque up to its corners (its outline's
  // stroke covers them), so the region is the whole rectangle.
  const RECT R{0, 0, 300, 200};
  EXPECT_TRUE(serverHolds(FrameShape::WindowRegion(R, false, false))) << "as laid out";
  FrameShape::UpdateWindowShape(*frame, R, true, false);
  const range_region flat = FrameShape::WindowRegion(R, true, false);
  EXPECT_FALSE(flat.Contains(0, 0));
  EXPECT_TRUE(serverHolds(flat)) << "maximised without a maximum width";
  manager.CloseAll();
  nbtest::UseWindowManager(nullptr);
  QVConfig::current = nullptr;
  plat::SetBackend(previous);
}

}  // namespace
