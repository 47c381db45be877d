/*
 * Draws the optional arrow and the mark as layers, and wraps the picture in a cursor handle on
 * demand. Make and the static MarkSquare share one extent, so arrow and mark scale together. The
 * handle is kept in the object and lives as long as it does; colour, kind and pointer flag are
 * const, so a kept cursor cannot fall behind them.
 */
#include "ui/pictures/CursorPic.h"

#include <cmath>
#include <vector>

#include "ui/draw/CursorMarks.h"
#include "ui/draw/layer_base.h"

using plat::POINT;
using plat::RECT;
using plat::SIZE;
using nbui::draw::AddCrossMark;
using nbui::draw::AddHorizontalResizeMark;
using nbui::draw::AddMoveMark;
using nbui::draw::AddPointerArrow;
using nbui::draw::AddVerticalResizeMark;
using nbui::draw::BitmapBits;
using nbui::draw::DrawLayers;
using nbui::draw::GetPictureHandleMaker;
using nbui::draw::PictureHandleMaker;
using nbui::draw::PointD;
using nbui::draw::layer_base;

namespace nbui::pictures {

namespace {

// The drawing's extent: the side of a square picture, else half its diagonal.
double Extent(int32_t w, int32_t h) {
  if (w == h) return w;
  const int32_t squares = w * w + h * h;
  // A 30 x 40 picture gives 50 / 2 = 25.
  return std::sqrt(static_cast<double>(squares)) / 2;
}

}  // namespace

// The handle belongs to this object: callers of GetCursor must neither destroy it nor use it after
// the picture is gone. Copying is deleted because two copies would destroy the same handle.
CursorPic::~CursorPic() {
  if (cursor_ == nullptr) return;
  const PictureHandleMaker maker = GetPictureHandleMaker();
  if (maker.destroyCursor) maker.destroyCursor(cursor_);
}

// The square ends at the extent on both axes. For 32 x 32 it is 16 wide from 16 with the pointer,
// leaving the upper left to the arrow, and 22.4 wide from 9.6 without.
void CursorPic::MarkSquare(int32_t w, int32_t h, bool pointer, double& origin, double& side) {
  const double c = Extent(w, h);
  side = (pointer ? 0.5 : 0.7) * c;
  origin = c - side;
}

void CursorPic::Make(int32_t w, int32_t h) {
  BitmapBits::Make(w, h);
  if (pixels == nullptr) return;
  // The base clears every pixel: the renderer writes only what the figures cover.
  std::vector<layer_base> layers;
  if (withPointer) AddPointerArrow(layers, Extent(w, h));
  double origin = 0, d = 0;
  MarkSquare(w, h, withPointer, origin, d);
  const PointD at{origin, origin};
  switch (kind) {
    case 0: AddHorizontalResizeMark(layers, at, d, colour); break;
    case 1: AddVerticalResizeMark(layers, at, d, colour); break;
    case 2: AddMoveMark(layers, at, d, colour); break;
    case 3: AddCrossMark(layers, at, d, colour); break;
    // An unknown kind adds no mark, but the arrow, if asked for, is still drawn.
    default: break;
  }
  DrawLayers(layers, GetView(), RECT{0, 0, w, h}, false, true);
}

HCURSOR CursorPic::GetCursor() {
  if (cursor_ != nullptr) return cursor_;
  // A null result is stored as it is, which is what lets a later call try again.
  cursor_ = CreateCursor(SIZE{-1, -1}, withPointer ? POINT{0, 0} : POINT{-1, -1});
  return cursor_;
}

}  // namespace nbui::pictures
