#pragma once
// Direction arrows as pictures: a triangle head with an optional shaft, a plain triangle,
// and the shared picture without pixels that stands where no arrow applies.
// Directions: 0 up, 1 right, 2 down, 3 left. Half flags: bit 0 the first half of the head,
// bit 1 the second (3 = the whole head).
#include <cstdint>
#include <memory>
#include <vector>

#include "ui/draw/BitmapBits.h"
#include "ui/draw/GraphicsUnits.h"

namespace nbui::draw { class layer_base; }
namespace nbui::pictures {

// Appends a layer of the colour (premultiplied) holding a triangle that points in `direction`
// inside the box (x0, y0, w, h), `sizeFactor` of the box wide and high, its halves chosen by
// halfFlags; any other direction appends the layer empty.
void AddTriangle(std::vector<nbui::draw::layer_base>& layers, int32_t direction, int32_t halfFlags, double w, double h,
                 double sizeFactor, nbui::draw::GraphicsUnits::argb_color colour, double x0, double y0);

class TriArrowPic : public nbui::draw::BitmapBits {
 public:
  // headFactor v sizes the head, shaftFactor u the shaft (0: none); with stretch the
  // picture uses its width and height as given, else a square of the smaller side.
  TriArrowPic(nbui::draw::GraphicsUnits::argb_color colour, uint8_t direction, int32_t halfFlags, double headFactor,
              double shaftFactor, bool stretch)
      : colour(colour), direction(direction), halfFlags(halfFlags), headFactor(headFactor),
        shaftFactor(shaftFactor), stretch(stretch) {}
  void Make(int32_t width, int32_t height) override;

  // The one picture per (colour, size, direction), made at size x size on first request.
  static const std::shared_ptr<TriArrowPic>& GetShared(nbui::draw::GraphicsUnits::rgb_color colour, int32_t size,
                                                        uint8_t direction);

  nbui::draw::GraphicsUnits::argb_color colour;
  uint8_t direction;
  int32_t halfFlags;
  double headFactor;
  double shaftFactor;
  bool stretch;
};

class SimpleTriPic : public nbui::draw::BitmapBits {
 public:
  SimpleTriPic(nbui::draw::GraphicsUnits::argb_color colour, uint8_t direction, int32_t halfFlags, double sizeFactor)
      : colour(colour), direction(direction), halfFlags(halfFlags), sizeFactor(sizeFactor) {}
  void Make(int32_t width, int32_t height) override;

  nbui::draw::GraphicsUnits::argb_color colour;
  uint8_t direction;
  int32_t halfFlags;
  double sizeFactor;
};

// A whole-headed arrow of a colour given as a 32-bit integer (0xAARRGGBB; -1 is opaque
// white), with its head and shaft factors; stretch as in the constructor.
std::shared_ptr<TriArrowPic> MakeTriArrowPic(int32_t colour, bool stretch, uint8_t direction, double headFactor,
                                             double shaftFactor);

// The process-wide picture without pixels.
const std::shared_ptr<nbui::draw::BitmapBits>& GetEmptyPicture();

}  // namespace nbui::pictures
