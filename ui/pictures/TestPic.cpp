/*
 * Strokes three concentric arcs whose radii grow in equal steps with the smaller side of the
 * picture.
 */
#include "ui/pictures/TestPic.h"

#include <algorithm>
#include <numbers>

#include "ui/draw/ArcSegment.h"
#include "ui/draw/layer_base.h"

using plat::RECT;
using nbui::draw::ArcSegment;
using nbui::draw::BitmapBits;
using nbui::draw::Edge;
using nbui::draw::PointD;
using nbui::draw::layer_base;

namespace nbui::pictures {

void TestPic::Make(int32_t width, int32_t height) {
  BitmapBits::Make(width, height);
  if (pixels == nullptr) return;
  const double m = std::min(width, height);
  layer_base layer = layer_base::FromRgbLine(static_cast<float>(0.1 * m), 0x277FFF);
  constexpr double pi = std::numbers::pi;
  for (const double r : {0.25 * m, 0.5 * m, 0.75 * m}) {
    // The sweep runs from -76.5 degrees to level right; as y grows downwards, it lies above the
    // centre. For 100 x 100 that centre is (0.1, 85).
    const ArcSegment arc(PointD{0.1, 0.85 * height}, r, r, 0, -0.425 * pi, 0, false, false, -1);
    for (const Edge& e : arc.edges) layer.AddEdge(e, -1);
  }
  layer.Render(GetView(), RECT{0, 0, width, height}, false, false);
}

}  // namespace nbui::pictures
