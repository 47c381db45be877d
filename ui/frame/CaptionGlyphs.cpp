#include "ui/frame/CaptionGlyphs.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/draw/layer_base.h"

namespace OffDrawGraphics {

namespace {
// The closed polygon through the points, back to the first.
void AddClosed(layer_base& layer, std::vector<PointD> points) {
  points.push_back(points.front());
  layer.AddLineStrip(points, true);
}
}  // namespace

void MaximizePic::Make(int32_t w, int32_t h) {
  BitmapBits::Make(w, h);
  if (pixels == nullptr) return;
  const double W = w, H = h, i = std::round(W * 0.25), s = W * 0.125;
  const double x0 = i - 0.5, y0 = i - 0.5, x1 = W - 0.5 - i, y1 = H - 0.5 - i;
  std::vector<layer_base> layers;
  layers.push_back(layer_base::FromArgbLine(static_cast<float>(s), colour));
  AddClosed(layers.back(), {{x0, y1}, {x0, y0}, {x1, y0}, {x1, y1}});
  layers.push_back(layer_base::FromArgb(colour));
  AddClosed(layers.back(), {{x0, y0 + s}, {x0, y0}, {x1, y0}, {x1, y0 + s}});
  DrawLayers(layers, GetView(), RECT{0, 0, w, h}, false, false);
}

void RestorePic::Make(int32_t w, int32_t h) {
  BitmapBits::Make(w, h);
  if (pixels == nullptr) return;
  const double W = w, H = h, i = std::round(W * 0.25), s = W * 0.125, a = W / 3, b = H / 3;
  std::vector<layer_base> layers;
  layers.push_back(layer_base::FromArgbLine(static_cast<float>(s), colour));
  AddClosed(layers.back(),
            {{W - 0.5 - i - a, i - 0.5 + b}, {W - 0.5 - i - a, i - 0.5}, {W - 0.5 - i, i - 0.5}, {W - 0.5 - i, i - 0.5 + b}});
  layers.emplace_back(
      figure_attributes_function::OutlinedArgb(static_cast<float>(s), colour, GraphicsUnits::kEmpty, surround::inside));
  AddClosed(layers.back(),
            {{i - 0.5, H - 0.5 - i}, {i - 0.5, H - 0.5 - i - b}, {i - 0.5 + a, H - 0.5 - i - b}, {i - 0.5 + a, H - 0.5 - i}});
  DrawLayers(layers, GetView(), RECT{0, 0, w, h}, false, true);
}

void ClosePic::Make(int32_t w, int32_t h) {
  BitmapBits::Make(w, h);
  if (pixels == nullptr) return;
  const double W = w, H = h, e = std::min(W, H) * scale, g = (W - e) / 2, f = (H - e) / 2;
  layer_base layer = layer_base::FromArgbLine(static_cast<float>(e / 4), colour);
  layer.AddEdge(MakeEdge({g, f}, {W - g, H - f}, false));
  layer.AddEdge(MakeEdge({g, H - f}, {W - g, f}, false));
  layer.Render(GetView(), RECT{0, 0, w, h}, false, true);
}

void PinPic::Make(int32_t w, int32_t h) {
  BitmapBits::Make(w, h);
  if (pixels == nullptr) return;
  const double W = w, H = h, u = W / 15, X = W - 0.5, Y = H - 0.5;
  layer_base layer = layer_base::FromArgb(colour);
  if (pinned) {
    AddClosed(layer, {{2 * u - 0.5, Y - 5.5 * u},
                      {2 * u - 0.5, Y - 6 * u},
                      {3.5 * u - 0.5, Y - 6 * u},
                      {3.5 * u - 0.5, u - 0.5},
                      {X - 3.5 * u, u - 0.5},
                      {X - 3.5 * u, Y - 6 * u},
                      {X - 2 * u, Y - 6 * u},
                      {X - 2 * u, Y - 5.5 * u},
                      {(u + W) / 2 - 0.5, Y - 5.5 * u},
                      {(u + W) / 2 - 0.5, Y - u},
                      {W / 2 - 0.5, Y},
                      {(W - u) / 2 - 0.5, Y - u},
                      {(W - u) / 2 - 0.5, Y - 5.5 * u}});
    AddClosed(layer, {{8 * u - 0.5, Y - 6.5 * u}, {X - 4.5 * u, Y - 6.5 * u}, {X - 4.5 * u, 2 * u - 0.5}, {8 * u - 0.5, 2 * u - 0.5}});
  } else {
    AddClosed(layer, {{5.5 * u - 0.5, 2 * u - 0.5},
                      {6 * u - 0.5, 2 * u - 0.5},
                      {6 * u - 0.5, 3.5 * u - 0.5},
                      {X - u, 3.5 * u - 0.5},
                      {X - u, Y - 3.5 * u},
                      {6 * u - 0.5, Y - 3.5 * u},
                      {6 * u - 0.5, Y - 2 * u},
                      {5.5 * u - 0.5, Y - 2 * u},
                      {5.5 * u - 0.5, (u + H) / 2 - 0.5},
                      {u - 0.5, (u + H) / 2 - 0.5},
                      {-0.5, H / 2 - 0.5},
                      {u - 0.5, (H - u) / 2 - 0.5},
                      {5.5 * u - 0.5, (H - u) / 2 - 0.5}});
    AddClosed(layer, {{X - 2 * u, 8 * u - 0.5}, {6.5 * u - 0.5, 8 * u - 0.5}, {6.5 * u - 0.5, Y - 4.5 * u}, {X - 2 * u, Y - 4.5 * u}});
  }
  layer.Render(GetView(), RECT{0, 0, w, h}, false, false);
}

void HoverPic::Make(int32_t w, int32_t h) {
  BitmapBits::Make(w, h);
  if (pixels == nullptr) return;
  const double W = w, H = h, i = std::round(W / 8);
  layer_base layer(figure_attributes_function::OutlinedArgb(static_cast<float>(W / 4), colour, colour, surround::inside));
  AddClosed(layer, {{W - i, H - i}, {i, H - i}, {i, i}, {W - i, i}});
  layer.Render(GetView(), RECT{0, 0, w, h}, false, false);
}

}  // namespace OffDrawGraphics
