/*
 * Fills the canvas's current rectangle with one opaque colour and draws nothing when that
 * rectangle is empty.
 */
#include "ui/draw/FillLayer.h"

#include "ui/draw/Canvas.h"

using plat::RECT;

namespace nbui::draw {
void FillLayer::Draw(Canvas& canvas) {
  const RECT clip = canvas.GetRect();
  if (clip.left >= clip.right || clip.top >= clip.bottom) return;
  canvas.GetView().FillRect(clip, GraphicsUnits::ToArgb(colour));
}

}  // namespace nbui::draw
