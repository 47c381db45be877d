#include "ui/frame/groups/Layout.h"

#include "runtime/DpiPoints.h"

namespace nbui::frame {

using plat::RECT;
namespace DpiPoints = nbrt::DpiPoints;

namespace {
int32_t g_sequence = 0;  // user-interface thread only
}

LayoutEnvironment& LayoutEnvironment::Instance() {
  static LayoutEnvironment env;
  return env;
}

int32_t LayoutPx(double points) { return DpiPoints::ToPixels(points); }

Layout::Layout() : pixelLength2(LayoutPx(3)), sequenceNumber(++g_sequence) {}

void Layout::SetRectPoints(double x, double y, double width, double height) {
  rect = RECT{LayoutPx(x), LayoutPx(y), LayoutPx(x + width), LayoutPx(y + height)};
}

bool LayoutOrderLess(const std::shared_ptr<Layout>& a, const std::shared_ptr<Layout>& b) {
  if (a->orderNumber != b->orderNumber) return a->orderNumber < b->orderNumber;
  return a->windowTypeName < b->windowTypeName;
}

}  // namespace nbui::frame
