#include "ui/chart/ChartCursors.h"

#include <map>
#include <memory>
#include <mutex>
#include <tuple>

#include "ui/chart/NBAChartDraw.h"
#include "ui/pictures/CursorPic.h"
#include "ui/draw/GraphicsUnits.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;

namespace nbui::chart {

// One picture per colour, shape and variant, made on first request and kept with its cursor
// for the life of the process (never destroyed: the window layer may be gone at exit).
HCURSOR ChartCursor(uint32_t colour, int32_t shape, int32_t variant) {
  static std::mutex mutex;
  static auto* cache = new std::map<std::tuple<uint32_t, int32_t, int32_t>, std::shared_ptr<nbui::pictures::CursorPic>>;
  std::lock_guard<std::mutex> lock(mutex);
  auto& slot = (*cache)[{colour, shape, variant}];
  if (!slot) slot = std::make_shared<nbui::pictures::CursorPic>(GraphicsUnits::ToArgb(colour), shape, variant == 1);
  return slot->GetCursor();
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

}  // namespace nbui::chart
