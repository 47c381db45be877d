/*
 * Paints a shared picture at the element's place, or nothing if it is hidden or null; DEODBitmap
 * first re-makes the picture when the sizes differ, which changes it for every other holder too.
 */
#include "ui/draw/DEODBitmap.h"

#include "ui/draw/Canvas.h"

using plat::RECT;

namespace nbui::draw {
DEODBitmap::DEODBitmap(RECT r, std::shared_ptr<BitmapBits> p) : picture(std::move(p)) { Place(r); }

void DEODBitmap::Draw(Canvas& canvas) {
  RECT overlap;
  if (!VisibleOverlap(canvas.GetRect(), overlap) || !picture) return;
  if (picture->GetWidth() != width || picture->GetHeight() != height) picture->Make(width, height);
  picture->ApplyWhole(canvas.GetView(), x, y);
}

DEConstODBitmap::DEConstODBitmap(RECT r, std::shared_ptr<const BitmapBits> p) : picture(std::move(p)) {
  Place(r);
}

void DEConstODBitmap::Draw(Canvas& canvas) {
  RECT overlap;
  if (!VisibleOverlap(canvas.GetRect(), overlap) || !picture) return;
  const int32_t pw = picture->GetWidth(), ph = picture->GetHeight();
  if (pw == 0 || ph == 0) return;
  // A 40 wide picture in a 100 wide element starts 30 in; a larger one gets a negative offset and
  // overhangs both sides.
  picture->ApplyWhole(canvas.GetView(), x + (width - pw) / 2, y + (height - ph) / 2);
}

}  // namespace nbui::draw
