/*
 * Draws a summary's text, with or without its box. DESummary turns its colours and opacity into
 * premultiplied pixels and its flags into layout modes; Draw hands them to DrawSummaryText, while
 * DrawTextOnly goes straight to the canvas measurer. DrawSummaryText paints a plain framed
 * rectangle for UI styles below 3 and otherwise a rounded box, optionally with a pointer, and puts
 * the text on last.
 */
#include "ui/draw/DESummary.h"

#include <algorithm>

#include "ui/draw/Canvas.h"
#include "runtime/DpiPoints.h"
#include "ui/draw/PathBuilder.h"
#include "ui/draw/UIStyle.h"
#include "ui/draw/layer_base.h"

using plat::POINT;
using plat::RECT;

namespace DpiPoints = nbrt::DpiPoints;
using nbrt::GetScreenDpi;

namespace nbui::draw {

DESummary::DESummary(std::string_view t, POINT position, const TextFont* f, COLORREF c,
                     COLORREF box, int32_t fl, uint16_t gap)
    : DEText(t, position, f, c), boxColour(box), gapSide(gap), flags(fl) {}

}  // namespace nbui::draw

namespace {
// The product is truncated, so 0.5 gives 127 and 1.0 gives 255. Opacity must stay within 0 to 1,
// because the mask wraps larger results instead of clamping them.
uint32_t OpacityAlpha(double opacity) { return static_cast<uint32_t>(static_cast<int32_t>(opacity * 255)) & 0xFF; }
}  // namespace

namespace nbui::draw {

void DESummary::Draw(Canvas& canvas) {
  RECT overlap;
  if (!VisibleOverlap(canvas.GetRect(), overlap)) return;
  const uint32_t alpha = OpacityAlpha(opacity);
  nbui::draw::DrawSummaryText(canvas, text, gapSide, Rect(), font, ToPremultipliedARGB(boxColour, alpha),
                                   ToPremultipliedARGB(colour, alpha), DETextInRect::HorizontalAlignment(flags),
                                   DETextInRect::VerticalMode(flags));
}

void DESummary::DrawTextOnly(Canvas& canvas) {
  RECT overlap;
  if (!VisibleOverlap(canvas.GetRect(), overlap)) return;
  const GraphicsUnits::argb_color pixel = ToPremultipliedARGB(colour, OpacityAlpha(opacity));
  canvas.Measurer().SetText(text);
  canvas.Measurer().DrawTextFlags(canvas.GetView(), font, pixel, Rect(), DETextInRect::HorizontalAlignment(flags),
                                  DETextInRect::VerticalMode(flags));
}

int32_t DrawSummaryText(Canvas& canvas, std::string_view text, uint16_t gapSide, RECT r, const TextFont* font,
                        GraphicsUnits::argb_color box, GraphicsUnits::argb_color textPixel, int32_t horizontal,
                        int32_t vertical) {
  const BitsView view = canvas.GetView();
  const GraphicsUnits::argb_color fill = GraphicsUnits::BlendRgbF(6.0f / 7.0f, box, textPixel);
  // 256 and up: a pointer on the side the low byte names; below 256 none, even for 0 to 3.
  const int32_t side = gapSide >= 256 && (gapSide & 0xFF) <= 3 ? (gapSide & 0xFF) : -1;
  const auto give = [&side](RECT& rect, int32_t by) {
    switch (side) {
      case 0: rect.top += by; break;
      case 1: rect.right -= by; break;
      case 2: rect.bottom -= by; break;
      case 3: rect.left += by; break;
      default: break;
    }
  };
  if (GetUIStyle() < 3) {
    // Giving up the strip before painting keeps box, frame and text all clear of it.
    give(r, DpiPoints::ToPixels(3));
    view.BlendRect(r, fill);
    view.FrameRect(r, DpiPoints::ToPixels(1), GraphicsUnits::BlendRgbF(0.75f, box, textPixel), kUnboundedClip);
    canvas.Measurer().SetText(text);
    canvas.Measurer().DrawTextFlags(view, font, textPixel, r, horizontal, vertical);
    return 0;
  }
  // A rounded box stroked in the box colour; a pointer is an equilateral triangle of height v
  // centred on its side, in the space the body gives up there.
  const double dpi = GetScreenDpi(), g = dpi / 128.0, v = dpi / 24.0;
  double t = 3;
  // Heron's iteration for the square root of 3 (3, 2, 1.75, 1.7321 and on), run until the value
  // repeats.
  for (double next = (t + 3 / t) / 2; next != t; next = (t + 3 / t) / 2) t = next;
  // Half the base of an equilateral triangle of height v is v / sqrt 3; at 96 dpi v is 4 and G
  // about 2.31.
  const double G = v / t;
  const double a = r.right - r.left, b = r.bottom - r.top;
  const double C = 0.2 * std::min(a, b);
  // K and E are the straight runs left between the corner arcs. At 96 dpi, a 100 by 40 box with a
  // pointer on top has g = 0.75 and C = 8, so K is 82.5 and E is 18.5.
  const double K = a - 2 * (C + g) - ((side == 1 || side == 3) ? v : 0);
  const double E = b - 2 * (C + g) - ((side == 0 || side == 2) ? v : 0);
  // A box too small for its corners is not drawn, but its text still is.
  if (K >= 0 && E >= 0 && C > 0) {
    PathBuilder path;
    path.AddSubpath({{r.left + g + (side == 3 ? v : 0), r.top + g + (side == 0 ? v : 0) + C}});
    const auto run = [&](bool pointer, double length, double dx, double dy, PointD out, PointD back) {
      if (!pointer) {
        path.LinesRelative({{dx * length, dy * length}});
        return;
      }
      // Two halves plus the triangle's base of 2 G add up to length, so a pointer does not shift
      // the corners that follow and the path still closes.
      const double half = length / 2 - G;
      path.LinesRelative({{dx * half, dy * half}, out, back, {dx * half, dy * half}});
    };
    path.ArcBy(C, C, 0, false, true, C, -C);
    run(side == 0, K, 1, 0, {G, -v}, {G, v});
    path.ArcBy(C, C, 0, false, true, C, C);
    run(side == 1, E, 0, 1, {v, G}, {-v, G});
    path.ArcBy(C, C, 0, false, true, -C, C);
    run(side == 2, K, -1, 0, {-G, v}, {-G, -v});
    path.ArcBy(C, C, 0, false, true, -C, -C);
    run(side == 3, E, 0, -1, {-v, -G}, {v, -G});
    path.ClosePath();
    layer_base layer(figure_attributes_function::OutlinedArgb(static_cast<float>(g), box, fill, surround::inside));
    layer.AddShape(path);
    layer.Render(view, IntersectRect(NormalizeRect(r), NormalizeRect(canvas.GetRect())), true, true);
  }
  // The rectangle shrinks only now, since the path above already allowed for v and the clip had to
  // include the pointer.
  give(r, static_cast<int32_t>(v));
  canvas.Measurer().SetText(text);
  canvas.Measurer().DrawTextFlags(view, font, textPixel, r, horizontal, vertical);
  return 0;
}

}  // namespace nbui::draw
