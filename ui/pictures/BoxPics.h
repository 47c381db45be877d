#pragma once
// Boxes in true perspective: a grey cube that can be turned, and three coloured blocks
// stacked like a small pyramid for a fixed camera.
#include <cstdint>

#include "ui/draw/BitmapBits.h"
#include "ui/draw/Transform.h"

namespace nbui::pictures {

// The grey cube, filled silhouette and the edges at the corner nearest the eye; centred and
// sized by the smaller side.
class GrayBoxPic : public nbui::draw::BitmapBits {
 public:
  GrayBoxPic() { SetRotation(-0.3 * 3.14159265358979323846, 0.38641589639154456); }
  // The rotation from two angles in radians: about the horizontal axis, then the vertical.
  void SetRotation(double vertical, double horizontal);
  void Make(int32_t width, int32_t height) override;

  nbui::draw::Matrix3 rotation{};  // row by row
};

// Three blocks, blue-grey and brown side by side under a green one, seen from the front, the
// left and above; drawn in the top-left square of the smaller side.
class BlockTradesPic : public nbui::draw::BitmapBits {
 public:
  void Make(int32_t width, int32_t height) override;
};

}  // namespace nbui::pictures
