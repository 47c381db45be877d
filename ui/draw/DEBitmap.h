#pragma once
// Elements drawn from resource bitmaps: a bitmap (optionally through a mask), a bitmap
// repeated over a rectangle, and a border of eight bitmap pieces.
#include <array>
#include <memory>

#include "ui/draw/BitmapBits.h"
#include "ui/draw/DisplayElement.h"

namespace nbui::draw {

class DEBitmap : public DisplayElement {
 public:
  DEBitmap(plat::POINT position, int id);
  // Also loads a mask: where the mask is white the bitmap shows, where black the
  // destination stays.
  static std::shared_ptr<DEBitmap> DEBitmapSized(plat::POINT position, int id, int maskId);
  void Draw(Canvas& canvas) override;

  std::shared_ptr<const BitmapBits> bitmap;
  std::shared_ptr<const BitmapBits> mask;
  int bitmapId = 0;
  int maskId = 0;
};

class DERepeatBitmap : public DisplayElement {
 public:
  DERepeatBitmap(plat::RECT r, int id);
  void Draw(Canvas& canvas) override;

  std::shared_ptr<const BitmapBits> bitmap;
  int32_t bitmapWidth = 0;
  int32_t bitmapHeight = 0;
  int bitmapId = 0;
};

class DEBorder : public DisplayElement {
 public:
  // Ids in the order: top-left, its mask, top, top-right, its mask, left, right,
  // bottom-left, its mask, bottom, bottom-right, its mask (0: no bitmap).
  using PieceIds = std::array<int, 12>;

  explicit DEBorder(const plat::RECT* r);
  static std::shared_ptr<DEBorder> DEBorderPieces(plat::RECT r, const PieceIds& ids);
  static std::shared_ptr<DEBorder> DEBorderStyled(plat::RECT r, bool first, bool second, bool alternate);
  void Draw(Canvas& canvas) override;

  // top-left, top, top-right, left, right, bottom-left, bottom, bottom-right
  std::array<std::shared_ptr<DisplayElement>, 8> pieces;

 private:
  DEBorder(plat::RECT r, const PieceIds& ids);
  void Layout();

  plat::RECT laidOut_{-1, -1, -1, -1};
  plat::SIZE topLeft_{}, topRight_{}, bottomLeft_{}, bottomRight_{};
};

}  // namespace nbui::draw
