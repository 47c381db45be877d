#pragma once
// The drawn caption button glyphs of the detached frames: maximise, restore, close, pin and
// the hover face. Each draws itself at any size on Make; colours are premultiplied ARGB.
#include "ui/draw/BitmapBits.h"
#include "ui/draw/GraphicsUnits.h"

namespace OffDrawGraphics {

// A square outline inset a quarter of the width, its top edge thickened by a bar.
class MaximizePic : public BitmapBits {
 public:
  explicit MaximizePic(GraphicsUnits::argb_color colour) : colour(colour) {}
  void Make(int32_t width, int32_t height) override;
  const GraphicsUnits::argb_color colour;
};

// Two overlapping window outlines, a third of the size each.
class RestorePic : public BitmapBits {
 public:
  explicit RestorePic(GraphicsUnits::argb_color colour) : colour(colour) {}
  void Make(int32_t width, int32_t height) override;
  const GraphicsUnits::argb_color colour;
};

// A diagonal cross over a centred square of side min(width, height) * scale.
class ClosePic : public BitmapBits {
 public:
  ClosePic(GraphicsUnits::argb_color colour, double scale) : colour(colour), scale(scale) {}
  void Make(int32_t width, int32_t height) override;
  const GraphicsUnits::argb_color colour;
  const double scale;
};

// A push pin with a slot cut out of its head: pointing down when pinned, left otherwise.
class PinPic : public BitmapBits {
 public:
  PinPic(GraphicsUnits::argb_color colour, bool pinned) : colour(colour), pinned(pinned) {}
  void Make(int32_t width, int32_t height) override;
  const GraphicsUnits::argb_color colour;
  const bool pinned;
};

// The whole picture filled in the colour, corners rounded by about an eighth of the width.
class HoverPic : public BitmapBits {
 public:
  explicit HoverPic(GraphicsUnits::argb_color colour) : colour(colour) {}
  void Make(int32_t width, int32_t height) override;
  const GraphicsUnits::argb_color colour;
};

}  // namespace OffDrawGraphics
