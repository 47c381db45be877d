/*
 * Places text elements and draws them through the canvas. DETextInRect decodes its flags into a
 * vertical mode and a horizontal alignment each time it draws, so changed flags take effect at the
 * next Draw. The shadowed variant calls DrawTextPart twice with different shifts. For rectangle
 * elements textOffset moves the text but not the background.
 */
#include "ui/draw/DEText.h"

#include <memory>

#include "ui/draw/Canvas.h"
#include "runtime/DpiPoints.h"

using plat::POINT;
using plat::RECT;

namespace DpiPoints = nbrt::DpiPoints;

namespace nbui::draw {

DEText::DEText(std::string_view t, POINT position, const TextFont* f, COLORREF c)
    : DisplayElement(position.x, position.y, 0, 0), text(t), font(f), colour(c) {}

void DEText::Draw(Canvas& canvas) {
  // The element is created with no width or height, so only the flag is tested, not the overlap.
  if (visible == 0) return;
  canvas.TextOut(x, y, text, font, colour);
}

DETextInRect::DETextInRect(std::string_view t, RECT r, const TextFont* f, COLORREF c, int32_t fl,
                           std::optional<COLORREF> bg)
    : DEText(t, POINT{r.left, r.top}, f, c), flags(fl), background(bg) {
  Place(r);
}

// The combined tests come first because the plain 0x20 test would also accept their flags. Flags
// 0x2C give 2 and 0x25 give 1; without 0x20 the bits 0x8 and 0x4 have no effect.
int32_t DETextInRect::VerticalMode(int32_t f) {
  if ((f & 0x28) == 0x28) return 2;
  if ((f & 0x24) == 0x24) return 1;
  if (f & 0x20) return 0;
  if (f & 0x10) return 3;
  return 4;
}

int32_t DETextInRect::HorizontalAlignment(int32_t f) {
  // Bit 0x2 wins when both bits are set.
  if (f & 0x2) return 2;
  if (f & 0x1) return 1;
  return 0;
}

void DETextInRect::DrawTextPart(Canvas& canvas, COLORREF c, POINT shift) {
  const RECT r{x + textOffset.x + shift.x, y + textOffset.y + shift.y, x + width + textOffset.x + shift.x,
               y + height + textOffset.y + shift.y};
  canvas.DrawTextInRect(text, font, c, r, HorizontalAlignment(flags), VerticalMode(flags));
}

void DETextInRect::Draw(Canvas& canvas) {
  RECT overlap;
  if (!VisibleOverlap(canvas.GetRect(), overlap)) return;
  if (background) canvas.GetView().FillRect(overlap, GraphicsUnits::ToArgb(*background));
  DrawTextPart(canvas, colour, POINT{0, 0});
}

DEShadowTextInRect::DEShadowTextInRect(const char* t, POINT topLeft, POINT bottomRight, int32_t offset, COLORREF c,
                                       COLORREF shadow, int32_t fl, const COLORREF* bg,
                                       const TextFont* f)
    : DETextInRect(t ? std::string_view(t) : std::string_view(), RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y},
                   f, c, fl, bg ? std::optional<COLORREF>(*bg) : std::nullopt),
      shadowColour(shadow),
      shadowOffset(offset) {}

void DEShadowTextInRect::Draw(Canvas& canvas) {
  RECT overlap;
  if (!VisibleOverlap(canvas.GetRect(), overlap)) return;
  if (background) canvas.GetView().FillRect(overlap, GraphicsUnits::ToArgb(*background));
  // The shadow goes first so that the text covers it.
  DrawTextPart(canvas, shadowColour, POINT{shadowOffset, shadowOffset});
  DrawTextPart(canvas, colour, POINT{0, 0});
}

std::shared_ptr<DETextInRect> MakeTextInRectPoints(double left, double top, double right, double bottom,
                                                   const TextFont* font, COLORREF colour,
                                                   int32_t flags) {
  // Each edge is converted on its own, so rectangles that share an edge in points share it in
  // pixels too.
  const RECT r{DpiPoints::ToPixels(left), DpiPoints::ToPixels(top), DpiPoints::ToPixels(right),
               DpiPoints::ToPixels(bottom)};
  return std::make_shared<DETextInRect>("", r, font, colour, flags);
}

}  // namespace nbui::draw
