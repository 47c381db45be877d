#pragma once
// A layer that covers whatever part of the frame is being drawn with one opaque colour.
#include "ui/draw/DisplayElement.h"

namespace nbui::draw {

class FillLayer : public DisplayElement {
 public:
  FillLayer() = default;
  explicit FillLayer(COLORREF c) : colour(c) {}
  void Draw(Canvas& canvas) override;

  COLORREF colour = 0;  // written by the owner on the drawing strand
};

}  // namespace nbui::draw
