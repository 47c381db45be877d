#include "ui/chart/ChartCursors.h"

#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include "platform/gui/GdiObjects.h"
#include "ui/chart/NBAChartDraw.h"
#include "ui/draw/BitsView.h"
#include "ui/draw/GraphicsUnits.h"
#include "ui/draw/CursorMarks.h"
#include "ui/draw/layer_base.h"

namespace {

constexpr int32_t kSize = 32;

HCURSOR Draw(uint32_t colour, int32_t shape, int32_t variant) {
  using namespace OffDrawGraphics;
  std::vector<layer_base> layers;
  const GraphicsUnits::argb_color ink = GraphicsUnits::ToArgb(colour);
  const bool arrow = shape == 4 || variant == 1;
  if (arrow) AddPointerArrow(layers, variant == 1 ? 20 : kSize);
  // A mark alone is centred on the hot spot; beside the arrow it sits lower right.
  const double d = variant == 1 ? 16 : 24;
  const PointD at = variant == 1 ? PointD{14, 14} : PointD{(kSize - d) / 2, (kSize - d) / 2};
  switch (shape) {
    case 0: AddHorizontalResizeMark(layers, at, d, ink); break;
    case 1: AddVerticalResizeMark(layers, at, d, ink); break;
    case 2: AddMoveMark(layers, at, d, ink); break;
    case 3: AddCrossMark(layers, at, d, ink); break;
    default: break;
  }
  CBitmap bitmap;
  void* bits = nullptr;
  if (!bitmap.CreatePixels(kSize, kSize, &bits) || !bits) return nullptr;
  const BitsView view(static_cast<uint32_t*>(bits), bitmap.Stride() / 4, kSize, RECT{0, 0, kSize, kSize});
  DrawLayers(layers, view, RECT{0, 0, kSize, kSize}, false, true);
  ICONINFO info;
  info.fIcon = FALSE;
  info.xHotspot = arrow ? 0 : kSize / 2;
  info.yHotspot = arrow ? 0 : kSize / 2;
  info.hbmColor = bitmap;
  return CreateIconIndirect(&info);
}

}  // namespace

HCURSOR ChartCursor(uint32_t colour, int32_t shape, int32_t variant) {
  static std::mutex mutex;
  static std::map<std::tuple<uint32_t, int32_t, int32_t>, HCURSOR> cache;
  std::lock_guard<std::mutex> lock(mutex);
  HCURSOR& slot = cache[{colour, shape, variant}];
  if (!slot) slot = Draw(colour, shape, variant);
  return slot;
}

std::array<HCURSOR, 8> ChartCursorSet(uint32_t colour) {
  static constexpr int32_t kShapes[8][2] = {{4, 1}, {0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 0}};
  std::array<HCURSOR, 8> out{};
  for (size_t i = 0; i < out.size(); ++i) out[i] = ChartCursor(colour, kShapes[i][0], kShapes[i][1]);
  return out;
}

int32_t ChartCursorIndex(uint32_t f) {
  if (f & MouseLoc::kDragPriceAxis) return 2;
  if (f & MouseLoc::kDragTimeAxis) return 1;
  if (f & MouseLoc::kHoverOrders) return (f & MouseLoc::kDragging) ? 2 : 5;
  if ((f & MouseLoc::kDragging) && !(f & MouseLoc::kGrabPending)) return 3;
  if (f & MouseLoc::kGrabPending) return 6;
  if (f & MouseLoc::kDragSummaryBox) return 3;
  if (f & MouseLoc::kHoverPriceAxis) return 5;
  if (f & MouseLoc::kHoverTimeAxis) return 4;
  if (f & (MouseLoc::kHoverSummaryBox | MouseLoc::kHoverTools)) return 6;
  if (f & MouseLoc::kToolMask) return 7;
  return 0;
}
