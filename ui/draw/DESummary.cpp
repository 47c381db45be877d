#include "ui/draw/DESummary.h"

#include <algorithm>

#include "ui/draw/Canvas.h"
#include "runtime/DpiPoints.h"
#include "ui/draw/PathBuilder.h"
#include "ui/draw/UIStyle.h"
#include "ui/draw/layer_base.h"

DESummary::DESummary(std::string_view t, POINT position, const OffDrawGraphics::TextFont* f, COLORREF c,
                     COLORREF box, int32_t fl, uint16_t gap)
    : DEText(t, position, f, c), boxColour(box), gapSide(gap), flags(fl) {}

namespace {
uint32_t OpacityAlpha(double opacity) { return static_cast<uint32_t>(static_cast<int32_t>(opacity * 255)) & 0xFF; }
}  // namespace

void DESummary::Draw(OffDrawGraphics::Canvas& canvas) {
  RECT overlap;
  if (!VisibleOverlap(canvas.GetRect(), overlap)) return;
  const uint32_t alpha = OpacityAlpha(opacity);
  OffDrawGraphics::DrawSummaryText(canvas, text, gapSide, Rect(), font, ToPremultipliedARGB(boxColour, alpha),
                                   ToPremultipliedARGB(colour, alpha), DETextInRect::HorizontalAlignment(flags),
                                   DETextInRect::VerticalMode(flags));
}

void DESummary::DrawTextOnly(OffDrawGraphics::Canvas& canvas) {
  RECT overlap;
  if (!VisibleOverlap(canvas.GetRect(), overlap)) return;
  const GraphicsUnits::argb_color pixel = ToPremultipliedARGB(colour, OpacityAlpha(opacity));
  canvas.Measurer().SetText(text);
  canvas.Measurer().DrawTextFlags(canvas.GetView(), font, pixel, Rect(), DETextInRect::HorizontalAlignment(flags),
                                  DETextInRect::VerticalMode(flags));
}

namespace OffDrawGraphics {

int32_t DrawSummaryText(Canvas& canvas, std::string_view text, uint16_t gapSide, RECT r, const TextFont* font,
                        GraphicsUnits::argb_color box, GraphicsUnits::argb_color textPixel, int32_t horizontal,
                        int32_t vertical) {
  const BitsView view = canvas.GetView();
  const GraphicsUnits::argb_color fill = GraphicsUnits::BlendRgbF(6.0f / 7.0f, box, textPixel);
  if (GetUIStyle() < 3) {
    if (gapSide < 256) {
      const int32_t cut = DpiPoints::ToPixels(3);
      switch (gapSide & 0xFF) {
        case 0: r.top += cut; break;
        case 1: r.right -= cut; break;
        case 2: r.bottom -= cut; break;
        case 3: r.left += cut; break;
        default: break;
      }
    }
    view.BlendRect(r, fill);
    view.FrameRect(r, DpiPoints::ToPixels(1), GraphicsUnits::BlendRgbF(0.75f, box, textPixel), kUnboundedClip);
  } else {
    // A rounded box, stroked in the box colour.
    const double g = GetScreenDpi() / 128.0;
    const double a = r.right - r.left, b = r.bottom - r.top;
    const double C = 0.2 * std::min(a, b), K = a - 2 * (C + g), E = b - 2 * (C + g);
    if (K >= 0 && E >= 0 && C > 0) {
      PathBuilder path;
      path.AddSubpath({{r.left + g, r.top + g + C}});
      path.ArcBy(C, C, 0, false, true, C, -C).HorizontalBy(K);
      path.ArcBy(C, C, 0, false, true, C, C).VerticalBy(E);
      path.ArcBy(C, C, 0, false, true, -C, C).HorizontalBy(-K);
      path.ArcBy(C, C, 0, false, true, -C, -C);
      path.ClosePath();
      layer_base layer(figure_attributes_function::OutlinedArgb(static_cast<float>(g), box, fill, surround::inside));
      layer.AddShape(path);
      layer.Render(view, IntersectRect(NormalizeRect(r), NormalizeRect(canvas.GetRect())), true, true);
    }
  }
  canvas.Measurer().SetText(text);
  canvas.Measurer().DrawTextFlags(view, font, textPixel, r, horizontal, vertical);
  return 0;
}

}  // namespace OffDrawGraphics
