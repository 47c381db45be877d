/*
 * Paints element backgrounds directly into the canvas view. Every Draw first tests the visible
 * overlap and returns when nothing shows. DETemplateBorder does not paint its colour; it takes
 * both its pixels and its window shape from the same nine-grid picture.
 */
#include "ui/draw/DEBackground.h"

#include "ui/draw/Canvas.h"
#include "ui/draw/NineGrid.h"
#include "ui/draw/RoundedRectRegion.h"

using plat::RECT;
using plat::SIZE;

namespace nbui::draw {
DEBackground::DEBackground(RECT r, COLORREF c) : colour(c) { Place(r); }

void DEBackground::Draw(Canvas& canvas) {
  RECT overlap;
  if (!VisibleOverlap(canvas.GetRect(), overlap)) return;
  canvas.GetView().FillRect(overlap, GraphicsUnits::ToArgb(colour));
}

DELineBorder::DELineBorder(RECT r, COLORREF background, COLORREF line) : DEBackground(r, background), lineColour(line) {}

void DELineBorder::Draw(Canvas& canvas) {
  RECT overlap;
  if (!VisibleOverlap(canvas.GetRect(), overlap)) return;
  const BitsView view = canvas.GetView();
  view.FillRect(overlap, GraphicsUnits::ToArgb(colour));
  // The frame follows the whole element, not the overlap; framing the overlap would draw lines
  // along the canvas edge when the element is cut off.
  view.FrameRect(Rect(), 1, GraphicsUnits::ToArgb(lineColour), kUnboundedClip);
}

DETemplateBorder::DETemplateBorder(SIZE size, std::shared_ptr<BitmapBits> pic, COLORREF c)
    : DEBackground(RECT{0, 0, size.cx, size.cy}, c), picture(std::move(pic)) {}

void DETemplateBorder::Draw(Canvas& canvas) {
  RECT overlap;
  if (!VisibleOverlap(canvas.GetRect(), overlap)) return;
  if (!picture || picture->GetWidth() == 0 || picture->GetHeight() == 0) return;
  DrawNineGrid(canvas.GetView(), canvas.GetRect(), Rect(), picture->GetConstView());
}

std::optional<PrimMath::intervals::range_region> DETemplateBorder::GetWindowRegion() const {
  // Without a usable picture there is no shape to derive, so the caller gets nullopt, as from the
  // base class.
  if (!picture || picture->GetWidth() == 0 || picture->GetHeight() == 0) return std::nullopt;
  return nbui::draw::RoundedRectRegion(RECT{0, 0, width, height}, picture->GetConstView());
}

}  // namespace nbui::draw
