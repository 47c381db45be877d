#include "ui/pictures/WindowBorderPic.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/draw/PathBuilder.h"
#include "ui/draw/UIStyle.h"
#include "ui/draw/layer_base.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using plat::RECT;
using nbui::draw::BitmapBits;
using nbui::draw::Destination;
using nbui::draw::PathBuilder;
using nbui::draw::TestPoint;
using nbui::draw::colour_function;
using nbui::draw::figure_attributes_function;
using nbui::draw::layer_base;
using nbui::draw::surround;

using nbui::draw::BitsView;
using nbui::draw::GetUIStyle;
namespace nbui::pictures {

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

  const GraphicsUnits::argb_color light = lightBorder, dark = darkBorder;
  const colour_function edge = [=](const TestPoint& p) -> GraphicsUnits::argb_color {
    if (p.y >= H - 1 - r) return p.x > r ? dark : GraphicsUnits::BlendRgb(Weight(p.x / r), dark, light);
    if (p.x >= W - 1 - r) return p.y >= r ? dark : GraphicsUnits::BlendRgb(Weight(p.y / r), dark, light);
    return light;
  };
  // The body is filled row by row before the outline is drawn, and the outline's layer keeps
  // what it finds away from its edges: only the border band is shaded pixel by pixel.
  FillBody(width, height);
  layer_base frame(figure_attributes_function(edge, Destination, static_cast<float>(w)));
  frame.AddShape(outline);
  frame.Render(GetView(), RECT{0, 0, width, height}, true, true);

  const double k = captionHeight;
  if (flat && k != 0) {
    const double v = std::min(0.15 * k, std::max(w, r)), f = W - 1 - 2 * v, rho = std::min(w + k, f) / 2;
    PathBuilder bar;
    AddRoundedRect(bar, v, v, f, w + k, rho);
    layer_base caption(
        figure_attributes_function::SolidArgb(GraphicsUnits::BlendRgb(0.5, captionColour, captionTop), surround::inside));
    caption.AddShape(bar);
    const LONG bottom = std::min<LONG>(height, static_cast<LONG>(std::ceil(v + w + k)) + 2);
    // Between its rounded ends the bar (and the border's top under it) is the same in every
    // column: the ends and one column are drawn, the column is copied along the rest.
    const LONG end = static_cast<LONG>(std::ceil(v + rho)) + 2;
    const BitsView view = GetView();
    if (width <= 2 * end + 1) {
      caption.Render(view, RECT{0, 0, width, bottom}, true, true);
    } else {
      caption.Render(view, RECT{0, 0, end + 1, bottom}, true, true);
      caption.Render(view, RECT{width - end, 0, width, bottom}, true, true);
      for (LONG y = 0; y < bottom; ++y) {
        uint32_t* row = view.Row(y);
        std::fill(row + end + 1, row + width - end, row[end]);
      }
    }
  }
}

void WindowBorderPic::FillBody(int32_t width, int32_t height) {
  const BitsView view = GetView();
  view.FillRect(RECT{0, 0, width, height}, outsideColour);
  const bool flat = GetUIStyle() >= 3;
  // The outline runs through the centres of the first and last pixels; its corners are
  // quarter circles of radius r, no larger than half a side.
  const double r = std::min({std::fabs(cornerRadius), (width - 1) / 2.0, (height - 1) / 2.0});
  for (int32_t y = 0; y < height; ++y) {
    const double dy = y < r ? r - y : (y > height - 1 - r ? y - (height - 1 - r) : 0);
    const double dx = dy > 0 ? r - std::sqrt(std::max(0.0, r * r - dy * dy)) : 0;
    const LONG left = static_cast<LONG>(std::ceil(dx - 1e-9));
    const LONG right = static_cast<LONG>(std::floor(width - 1 - dx + 1e-9)) + 1;
    if (right <= left) continue;
    GraphicsUnits::argb_color colour = captionColour;
    if (flat) {
      colour = flatBody;
    } else if (y < gradientHeight - 1e-8) {
      const double t = (gradientHeight - y) / gradientHeight;
      colour = GraphicsUnits::BlendRgb(t * t * t, captionTop, captionColour);
    }
    view.FillRect(RECT{left, y, right, y + 1}, colour);
  }
}

}  // namespace nbui::pictures
