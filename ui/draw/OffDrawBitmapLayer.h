#pragma once
// One drawn frame of an off-screen renderer: a bitmap exactly as large as the rectangle
// that was redrawn, placed at that rectangle.
#include "ui/draw/BitmapBits.h"
#include "ui/draw/DisplayElement.h"

namespace nbui::draw {

class OffDrawBitmapLayer : public DisplayElement {
 public:
  explicit OffDrawBitmapLayer(plat::RECT r);
  // Re-makes the bitmap only when the size changes.
  void SetRect(plat::RECT r);
  // Blends the part inside the canvas's clip over the canvas.
  void Draw(Canvas& canvas) override;

  BitmapBits bits;
};

}  // namespace nbui::draw
