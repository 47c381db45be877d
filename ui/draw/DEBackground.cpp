#include "ui/draw/DEBackground.h"

#include "ui/draw/Canvas.h"
#include "ui/draw/NineGrid.h"

DEBackground::DEBackground(RECT r, COLORREF c) : colour(c) { Place(r); }

void DEBackground::Draw(OffDrawGraphics::Canvas& canvas) {
  RECT overlap;
  if (!VisibleOverlap(canvas.GetRect(), overlap)) return;
  canvas.GetView().FillRect(overlap, GraphicsUnits::ToArgb(colour));
}

DELineBorder::DELineBorder(RECT r, COLORREF background, COLORREF line) : DEBackground(r, background), lineColour(line) {}

void DELineBorder::Draw(OffDrawGraphics::Canvas& canvas) {
  RECT overlap;
  if (!VisibleOverlap(canvas.GetRect(), overlap)) return;
  const BitsView view = canvas.GetView();
  view.FillRect(overlap, GraphicsUnits::ToArgb(colour));
  view.FrameRect(Rect(), 1, GraphicsUnits::ToArgb(lineColour), kUnboundedClip);
}

DETemplateBorder::DETemplateBorder(SIZE size, std::shared_ptr<OffDrawGraphics::BitmapBits> pic, COLORREF c)
    : DEBackground(RECT{0, 0, size.cx, size.cy}, c), picture(std::move(pic)) {}

void DETemplateBorder::Draw(OffDrawGraphics::Canvas& canvas) {
  RECT overlap;
  if (!VisibleOverlap(canvas.GetRect(), overlap)) return;
  if (!picture || picture->GetWidth() == 0 || picture->GetHeight() == 0) return;
  DrawNineGrid(canvas.GetView(), canvas.GetRect(), Rect(), picture->GetConstView());
}

std::optional<WindowRegion> DETemplateBorder::GetWindowRegion() const {
  if (!picture || picture->GetWidth() == 0 || picture->GetHeight() == 0 || width <= 0 || height <= 0) return std::nullopt;
  // Stretch the picture into a scratch bitmap of the element's size and keep, per row,
  // the run between the first and the last pixel that is not fully transparent.
  OffDrawGraphics::BitmapBits scratch;
  scratch.Make(width, height);
  if (scratch.pixels == nullptr) return std::nullopt;
  DrawNineGrid(scratch.GetView(), RECT{0, 0, width, height}, RECT{0, 0, width, height}, picture->GetConstView());
  WindowRegion region;
  const BitsView v = scratch.GetView();
  for (int32_t y = 0; y < height; ++y) {
    int32_t left = 0, right = width;
    while (left < right && v.At(left, y) >> 24 == 0) ++left;
    while (right > left && v.At(right - 1, y) >> 24 == 0) --right;
    if (left >= right) continue;
    if (!region.empty() && region.back().bottom == y && region.back().spans.front() == std::make_pair(left, right)) {
      region.back().bottom = y + 1;
      continue;
    }
    region.push_back(RegionRow{y, y + 1, {{left, right}}});
  }
  return region;
}
