#include "ui/draw/WindowBorderPic.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/draw/PathBuilder.h"
#include "ui/draw/UIStyle.h"
#include "ui/draw/layer_base.h"

namespace OffDrawGraphics {

namespace {

// A rounded rectangle from (x, y), w x h, corner radius r, clockwise.
void AddRoundedRect(PathBuilder& path, double x, double y, double w, double h, double r) {
  path.AddSubpath({{x, y + r}});
  path.ArcBy(r, r, 0, false, true, r, -r).HorizontalBy(w - 2 * r);
  path.ArcBy(r, r, 0, false, true, r, r).VerticalBy(h - 2 * r);
  path.ArcBy(r, r, 0, false, true, -r, r).HorizontalBy(-(w - 2 * r));
  path.ArcBy(r, r, 0, false, true, -r, -r);
  path.ClosePath();
}

// min(q, 1) where a quotient that is not below 1 (0 / 0 included) counts as 1.
double Weight(double q) { return q < 1 ? q : 1; }

}  // namespace

WindowBorderPic::WindowBorderPic(double cornerRadius, GraphicsUnits::argb_color captionColour,
                                 GraphicsUnits::argb_color lightBorder, GraphicsUnits::argb_color darkBorder,
                                 GraphicsUnits::argb_color outsideColour, GraphicsUnits::argb_color flatBody,
                                 double captionHeight, double borderWidth, double gradientHeight)
    : captionColour(captionColour),
      lightBorder(lightBorder),
      darkBorder(darkBorder),
      outsideColour(outsideColour),
      captionTop(GraphicsUnits::BlendRgb(0.15, captionColour, 0)),
      flatBody(flatBody),
      gradientHeight(gradientHeight),
      cornerRadius(cornerRadius),
      borderWidth(borderWidth),
      captionHeight(captionHeight) {}

void WindowBorderPic::Make(int32_t width, int32_t height) {
  BitmapBits::Make(width, height);
  if (pixels == nullptr) return;
  const double W = width, H = height, r = cornerRadius, w = borderWidth;
  const bool flat = GetUIStyle() >= 3;

  PathBuilder outline;
  if (std::fabs(r) < 1e-8) {
    outline.AddSubpath({{0, 0}, {W - 1, 0}, {W - 1, H - 1}, {0, H - 1}});
    outline.ClosePath();
  } else {
    AddRoundedRect(outline, 0, 0, W - 1, H - 1, r);
  }

  const GraphicsUnits::argb_color light = lightBorder, dark = darkBorder, outside = outsideColour;
  const GraphicsUnits::argb_color top = captionTop, caption = captionColour, body = flatBody;
  const double gradient = gradientHeight;
  const colour_function edge = [=](const TestPoint& p) -> GraphicsUnits::argb_color {
    if (p.y >= H - 1 - r) return p.x > r ? dark : GraphicsUnits::BlendRgb(Weight(p.x / r), dark, light);
    if (p.x >= W - 1 - r) return p.y >= r ? dark : GraphicsUnits::BlendRgb(Weight(p.y / r), dark, light);
    return light;
  };
  const colour_function interior = [=](const TestPoint& p) -> GraphicsUnits::argb_color {
    if (!p.inside) return outside;
    if (flat) return body;
    if (p.y < gradient - 1e-8) {
      const double t = (gradient - p.y) / gradient;
      return GraphicsUnits::BlendRgb(t * t * t, top, caption);
    }
    return caption;
  };
  std::vector<layer_base> layers;
  layers.emplace_back(figure_attributes_function(edge, interior, static_cast<float>(w)));
  layers.back().AddShape(outline);

  const double k = captionHeight;
  if (flat && k != 0) {
    const double v = std::min(0.15 * k, std::max(w, r)), f = W - 1 - 2 * v, rho = std::min(w + k, f) / 2;
    PathBuilder bar;
    AddRoundedRect(bar, v, v, f, w + k, rho);
    layers.emplace_back(
        figure_attributes_function::SolidArgb(GraphicsUnits::BlendRgb(0.5, caption, top), surround::inside));
    layers.back().AddShape(bar);
  }
  DrawLayers(layers, GetView(), RECT{0, 0, width, height}, false, true);
}

}  // namespace OffDrawGraphics
