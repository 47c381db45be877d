/*
 * Draws two small line marks into a bitmap that the base class sizes first. Both Make methods
 * derive their coordinates from the scaled smaller side, centre them, feed them as chains of edges
 * into one line layer and render that layer into the picture's own pixels. The stroke is a tenth
 * of the mark's side, so its weight follows the size.
 */
#include "ui/pictures/LaptopPic.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "ui/draw/Edge.h"
#include "ui/draw/layer_base.h"

using plat::RECT;
using nbui::draw::BitmapBits;
using nbui::draw::Edge;
using nbui::draw::layer_base;

namespace nbui::pictures {

namespace {
// One open path through the points, as edges of one stroke.
void AddLaptopPolyline(layer_base& layer, const std::vector<std::pair<double, double>>& points) {
  // A single point adds no edge, so a dot has to be passed as the same point twice.
  for (size_t i = 1; i < points.size(); ++i) {
    Edge e;
    e.x0 = static_cast<float>(points[i - 1].first);
    e.y0 = static_cast<float>(points[i - 1].second);
    e.x1 = static_cast<float>(points[i].first);
    e.y1 = static_cast<float>(points[i].second);
    layer.AddEdge(e);
  }
}
}  // namespace

void LaptopPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  // With W = H = 100 and scale 0.5, e = 50, f = g = n = 25, k = 42.5 and j = 7.5. The slant comes
  // from the margin n: at scale 1 in a square picture n is 0 and the screen becomes an upright
  // rectangle.
  const double e = std::min(W, H) * scale, f = (W - e) / 2, g = (H - e) / 2, n = std::min(f, g),
               k = 0.7 * (e - n) + g, j = 0.3 * (e - n);
  layer_base layer = layer_base::FromRgbLine(static_cast<float>(0.1 * e), colour);
  // The fifth point repeats the first to close the screen; the last returns to the second, so
  // plate and screen share an edge.
  AddLaptopPolyline(layer, {{W - f - n, k},
                            {f, k + n},
                            {f, g + n},
                            {W - f - n, g},
                            {W - f - n, k},
                            {W - f, k + j},
                            {f + n, H - g},
                            {f, k + n}});
  layer.Render(GetView(), RECT{0, 0, W, H}, false, false);
}

void DesktopPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  // With W = H = 100 and scale 0.5, s = 5, the square runs from 25 to 75 and the dot sits at (65,
  // 65), two stroke widths in from the corner.
  const double e = std::min(W, H) * scale, s = 0.1 * e, g = (W - e) / 2, h = (H - e) / 2;
  layer_base layer = layer_base::FromRgbLine(static_cast<float>(s), colour);
  AddLaptopPolyline(layer, {{g, h}, {W - g, h}, {W - g, H - h}, {g, H - h}, {g, h}});
  // The dot: an edge of no length.
  AddLaptopPolyline(layer, {{W - g - 2 * s, H - h - 2 * s}, {W - g - 2 * s, H - h - 2 * s}});
  layer.Render(GetView(), RECT{0, 0, W, H}, false, false);
}

}  // namespace nbui::pictures
