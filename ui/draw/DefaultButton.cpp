/*
 * Renders button faces into the bitmap's own pixels whenever Make sets a size. The base class
 * prepares the buffer first; the style then picks a row-by-row gradient or a vector shape, and
 * DefaultDropButton paints its arrow on top. The vector route relies on the buffer starting out
 * transparent, since unknown styles and tiny sizes return without touching it.
 */
#include "ui/draw/DefaultButton.h"

#include "ui/draw/ArrowGlyph.h"
#include "runtime/DpiPoints.h"
#include "ui/draw/PathBuilder.h"
#include "ui/draw/layer_base.h"

using plat::RECT;

namespace DpiPoints = nbrt::DpiPoints;
using nbrt::GetScreenDpi;

namespace nbui::draw {

void DefaultButton::Make(int32_t w, int32_t h) {
  BitmapBits::Make(w, h);
  if (pixels == nullptr) return;
  switch (style) {
    case 0: DrawGradient(); break;
    case 8: DrawFramedGradient(); break;
    default: DrawShape(); break;
  }
}

// Vertical cubic gradient from 5 % to about 35 % of the alpha, with a solid border.
void DefaultButton::DrawGradient() {
  const int64_t a = alpha;
  const int64_t base = a * 5 / 100;
  const int64_t span = a * 35 / 100 - base;
  const int64_t rows = std::max(1, height);
  const BitsView view = GetView();
  for (int32_t i = 0; i < height; ++i) {
    // The span is scaled by i cubed over rows cubed, and 64-bit values keep the product from
    // overflowing on tall buttons. With alpha 255 and 20 rows, base is 12 and span 77, so row 10
    // gets 12 + 77000 / 8000 = 21.
    const int64_t rowAlpha = base + (i * span * i * i) / (rows * rows * rows);
    view.FillRect(RECT{0, i, width, i + 1}, ToPremultipliedARGB(colour, static_cast<uint32_t>(rowAlpha)));
  }
  const int32_t t = DpiPoints::ToPixels(0.875);
  const GraphicsUnits::argb_color border = ToPremultipliedARGB(colour, alpha);
  view.FillRect(RECT{0, 0, width, t}, border);
  view.FillRect(RECT{0, height - t, width, height}, border);
  view.FillRect(RECT{0, 0, t, height}, border);
  view.FillRect(RECT{width - t, 0, width, height}, border);
}

// Linear gradient from nearly the full alpha at the top to about 35 % at the bottom,
// inside a transparent one-pixel frame.
void DefaultButton::DrawFramedGradient() {
  const int64_t a = alpha;
  const int64_t p = a * 35 / 100;
  const int64_t rows = std::max(1, height);
  const BitsView view = GetView();
  // Skipping the first and last row, and a column at each side, leaves the frame untouched; under
  // 3 rows nothing is drawn. With alpha 255 and 20 rows, row 1 gets 4 + 242 = 246 and row 18 gets
  // 80 + 25 = 105.
  for (int32_t r = 1; r <= rows - 2; ++r) {
    const int64_t rowAlpha = (p * r) / rows + ((rows - r) * a) / rows;
    view.FillRect(RECT{1, r, width - 1, r + 1}, ToPremultipliedARGB(colour, static_cast<uint32_t>(rowAlpha)));
  }
}

namespace {

// Starts a new sub-path at the current point moved by (dx, dy), adding no edge.
void MoveBy(PathBuilder& path, double dx, double dy) {
  const PointD c = path.CurrentPoint();
  path.AddSubpath({PointD{c.x + dx, c.y + dy}});
}

}  // namespace

void DefaultButton::DrawShape() {
  const double dpi = GetScreenDpi();
  // W and V are the shape's extent inside the margin m. At 96 dpi m is 0.5, so a button 100 wide
  // has W = 98 and spans 0.5 to 98.5.
  const double m = dpi / 192, W = width - 1 - 2 * m, V = height - 1 - 2 * m;
  // Filled faces stop g short on a left or right side that has no rounded corner; outlines use the
  // full extent.
  const double g = outline ? 0 : dpi / 384;
  const double r = dpi * 5 / 96;
  if (W <= 0 || V <= 0) return;  // the buffer is already transparent
  const GraphicsUnits::argb_color A = ToPremultipliedARGB(colour, alpha);
  layer_base layer(outline ? figure_attributes_function::OutlinedArgb(static_cast<float>(dpi / 128), A, 0, surround::inside)
                           : figure_attributes_function::SolidArgb(A, surround::inside));
  PathBuilder path(outline);  // outlines are built open, so they are only stroked
  const auto arc = [&](double rx, double ry, double dx, double dy) { path.ArcBy(rx, ry, 0, false, true, dx, dy); };
  // A bracketed step of the shape table: a move for outlines, a line for filled faces.
  const auto stepH = [&](double dx) { outline ? MoveBy(path, dx, 0) : (void)path.HorizontalBy(dx); };
  const auto stepV = [&](double dy) { outline ? MoveBy(path, 0, dy) : (void)path.VerticalBy(dy); };
  switch (style) {
    case 1:
      path.AddSubpath({{m, m + r}});
      arc(r, r, r, -r);
      path.HorizontalBy(W - 2 * r);
      arc(r, r, r, r);
      path.VerticalBy(V - 2 * r);
      arc(r, r, -r, r);
      path.HorizontalBy(-(W - 2 * r));
      arc(r, r, -r, -r);
      path.ClosePath();
      break;
    case 2:
      path.AddSubpath({{m, m + r}});
      arc(r, r, r, -r);
      path.HorizontalBy(W - r - g);
      // As an outline the right side stays open: the pen jumps to the bottom without adding an
      // edge.
      stepV(V);
      path.HorizontalBy(-(W - r - g));
      arc(r, r, -r, -r);
      path.VerticalBy(-(V - 2 * r));
      break;
    case 3:
      path.AddSubpath({{m + g, m}});
      path.HorizontalBy(W - r - g);
      arc(r, r, r, r);
      path.VerticalBy(V - 2 * r);
      arc(r, r, -r, r);
      path.HorizontalBy(-(W - r - g));
      if (!outline) path.VerticalBy(-V);
      break;
    case 4:
      path.AddSubpath({{m + g, m}});
      path.HorizontalBy(W - r - g);
      arc(r, r, r, r);
      path.VerticalBy(V - r);
      // The outline ends here, leaving the left side and the bottom unstroked.
      if (!outline) {
        path.HorizontalBy(-(W - g));
        path.ClosePath();
      }
      break;
    case 5:
      path.AddSubpath({{m + g, m}});
      // The outline has neither top nor left side; the filled face needs both to enclose its area.
      stepH(W - g);
      path.VerticalBy(V - r);
      arc(r, r, -r, r);
      path.HorizontalBy(-(W - r - g));
      if (!outline) path.VerticalBy(-V);
      break;
    case 6:
      path.AddSubpath({{m + g, m}});
      path.HorizontalBy(W - 2 * g);
      stepV(V);
      path.HorizontalBy(-(W - 2 * g));
      stepV(-V);
      break;
    case 7:
      // The ends are half circles of diameter V, so the straight runs are W - V long.
      path.AddSubpath({{m + V / 2, m}});
      path.HorizontalBy(W - V);
      arc(V / 2, V / 2, 0, V);
      path.HorizontalBy(-(W - V));
      arc(V / 2, V / 2, 0, -V);
      path.ClosePath();
      break;
    default:
      return;  // unknown styles stay transparent
  }
  layer.AddShape(path);
  layer.Render(GetView(), RECT{0, 0, width, height}, false, true);
}

void DefaultDropButton::Make(int32_t w, int32_t h) {
  DefaultButton::Make(w, h);
  if (pixels == nullptr) return;
  // The arrow has to follow the base call, which draws the face beneath it.
  DrawArrowGlyphColorRef(GetView(), arrowDirection, arrowColour, arrowSize);
}

}  // namespace nbui::draw
