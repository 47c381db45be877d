#pragma once
// One chart cursor drawn in code in one colour: a mark (0 horizontal resize, 1 vertical resize,
// 2 move, 3 plus; any other kind none) in the lower right of the drawing, with or without the
// pointer arrow, and the cursor made from its pixels once and kept.
#include <cstdint>

#include "ui/draw/BitmapBits.h"
#include "ui/draw/GraphicsUnits.h"

namespace nbui::pictures {

class CursorPic : public nbui::draw::BitmapBits {
 public:
  CursorPic(nbui::draw::GraphicsUnits::argb_color colour, int32_t kind, bool withPointer)
      : colour(colour), kind(kind), withPointer(withPointer) {}
  ~CursorPic() override;
  CursorPic(const CursorPic&) = delete;
  CursorPic& operator=(const CursorPic&) = delete;

  // Every pixel no figure covers is transparent, whatever the buffer held before.
  void Make(int32_t width, int32_t height) override;
  // Made at the system cursor size on the first call; the hot spot is the arrow's tip with
  // the pointer, else the centre. Null while it cannot be made (the next call tries again).
  HCURSOR GetCursor();

  // The square the mark takes in a picture of that size: origin (x = y) and side.
  static void MarkSquare(int32_t width, int32_t height, bool withPointer, double& origin, double& side);

  const nbui::draw::GraphicsUnits::argb_color colour;
  const int32_t kind;
  const bool withPointer;

 private:
  HCURSOR cursor_ = nullptr;
};

}  // namespace nbui::pictures
