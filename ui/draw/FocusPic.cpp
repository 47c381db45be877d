/*
 * Draws a focus look into a freshly made bitmap by collecting up to two layers and rendering them
 * in one call. The glow computes a colour per point from its distance to a middle segment, while
 * the dotted rectangle is a set of separate edges. With a flat style and dotted other than 1 there
 * are no layers, and nothing is drawn after the base Make.
 */
#include "ui/draw/FocusPic.h"

#include <algorithm>
#include <cmath>

#include "runtime/DpiPoints.h"
#include "ui/draw/SolidButton.h"
#include "ui/draw/UIStyle.h"
#include "ui/draw/layer_base.h"

using plat::RECT;

namespace DpiPoints = nbrt::DpiPoints;
using nbrt::GetScreenDpi;

namespace nbui::draw {

void FocusPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  const bool classic = GetUIStyle() < 3;
  const double dpi = GetScreenDpi();
  const double m = std::min(W, H);
  std::vector<layer_base> layers;
  if (classic) {
    const double hx = dpi / 32, hy = dpi / 32;
    const double ax = W / 6.0, ay = H / 2.0, bx = 5.0 * W / 6, by = H / 2.0;
    // Twice the distance from a segment end to the nearest corner, so f runs from 1 on the segment
    // down to 0.5 at a corner, and alpha from 42 down to about a quarter of that.
    const double R = 2 * std::sqrt(ax * ax + ay * ay);
    const GraphicsUnits::rgb_color c = colour;
    layers.emplace_back(figure_attributes_function::FillOnly([=](const TestPoint& p) -> GraphicsUnits::argb_color {
      if (!(p.x > hx && p.x < W - hx && p.y > hy && p.y < H - hy)) return 0;
      const double f = (R - DistanceToSegment(p.x, p.y, ax, ay, bx, by)) / R;
      return ToPremultipliedARGB(c, static_cast<uint32_t>(std::round(42 * f * f)));
    }));
  }
  if (dotted == 1) {
    const double hx = classic ? dpi / 32 : m / 2, hy = classic ? dpi / 32 : 0.15 * m;
    const double e = m / 9, p = DpiPoints::ToPixels(1);
    layer_base dots(figure_attributes_function::LineArgb(static_cast<float>(dpi / 9600),
                                                         ToPremultipliedARGB(0x7F7F7F, classic ? 160 : 220), Destination));
    const auto dash = [&](double x0, double y0, double x1, double y1) { dots.AddEdge(MakeEdge({x0, y0}, {x1, y1}, false)); };
    double x = hx;
    // A zero dash length would never advance x, so the loop is skipped then. Stepping by 2 * e
    // makes the gaps as long as the dashes.
    if (e > 0)
      for (; x + e <= W - 2 * hx - p; x += 2 * e) {
        dash(x, hy, x + e, hy);
        dash(x, H - hy - p, x + e, H - hy - p);
      }
    // The closing dash runs from where the loop stopped to the corner, so its length varies with
    // the size.
    dash(x, hy, W - hx - p, hy);
    dash(x, H - hy - p, W - hx - p, H - hy - p);
    double y = hy;
    if (e > 0)
      for (; y + e <= H - 2 * hy - p; y += 2 * e) {
        dash(hx, y, hx, y + e);
        dash(W - hx - p, y, W - hx - p, y + e);
      }
    dash(hx, y, hx, H - hy - p);
    dash(W - hx - p, y, W - hx - p, H - hy - p);
    layers.push_back(std::move(dots));
  }
  if (!layers.empty()) DrawLayers(layers, GetView(), RECT{0, 0, W, H}, false, false);
}

}  // namespace nbui::draw
