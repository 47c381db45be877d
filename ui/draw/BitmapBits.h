#pragma once
// Picture base: a 32-bit premultiplied ARGB pixel buffer that knows how to draw itself at
// any size. Concrete pictures override Make, call the base Make to size the buffer and
// then draw into GetView().
#include <cstdint>
#include <memory>

#include "platform/core/WinGdiTypes.h"
#include "platform/core/WinMessages.h"
#include "platform/core/WinTypes.h"
#include "ui/draw/BitsView.h"

namespace nbui::draw {

class IApplyImage {
 public:
  // Composites the part src of the image over target with src's top-left at (x, y).
  virtual bool Apply(const nbui::draw::BitsView& target, int32_t x, int32_t y, plat::RECT src) const = 0;

 protected:
  ~IApplyImage() = default;
};

class ISizedImage : public IApplyImage {
 public:
  virtual int32_t GetWidth() const = 0;
  virtual int32_t GetHeight() const = 0;
  virtual void Make(int32_t width, int32_t height) = 0;
  bool ApplyWhole(const nbui::draw::BitsView& target, int32_t x, int32_t y) const {
    return Apply(target, x, y, plat::RECT{0, 0, GetWidth(), GetHeight()});
  }

 protected:
  ~ISizedImage() = default;
};

// How pictures become window-layer bitmaps and cursors. The window layer installs them;
// until then pictures answer null handles.
struct PictureHandleMaker {
  // A bitmap over the pixels (top-down, 32 bits, no copy); the caller deletes it.
  HBITMAP (*wrapPixels)(uint32_t* pixels, int32_t width, int32_t height) = nullptr;
  // A cursor of size (cx, cy) from the colour bitmap (its alpha carries the shape); the
  // bitmap stays the caller's.
  HCURSOR (*makeCursor)(HBITMAP colour, int32_t cx, int32_t cy, int32_t hotX, int32_t hotY) = nullptr;
  void (*deleteBitmap)(HBITMAP bitmap) = nullptr;
  // The system cursor size.
  plat::SIZE (*cursorSize)() = nullptr;
  void (*destroyCursor)(HCURSOR cursor) = nullptr;
};
void SetPictureHandleMaker(const PictureHandleMaker& maker);
PictureHandleMaker GetPictureHandleMaker();

class BitmapBits : public ISizedImage {
 public:
  BitmapBits() = default;
  virtual ~BitmapBits() { Release(); }
  BitmapBits(const BitmapBits&) = delete;
  BitmapBits& operator=(const BitmapBits&) = delete;

  bool Apply(const nbui::draw::BitsView& target, int32_t x, int32_t y, plat::RECT src) const override;
  int32_t GetWidth() const override { return width; }
  int32_t GetHeight() const override { return height; }
  // Sizes the buffer (negative sizes are 0; the block is kept while the new area is not
  // larger). Pixels come from the "OffDrawGraphics" arena; a side at or above 1000 inches
  // of the screen, or a failed allocation, leaves the picture empty. Pictures override it
  // to draw themselves after calling the base.
  void Make(int32_t width, int32_t height) override;

  nbui::draw::BitsView GetView() const { return nbui::draw::BitsView(pixels, width, height, plat::RECT{0, 0, width, height}); }
  nbui::draw::BitsView GetConstView() const { return GetView(); }

  // A bitmap over the pixels, or null when empty or without a window layer. The caller
  // deletes it.
  HBITMAP CreateHBitmap() const;
  // A cursor from the picture made at size (cx, cy) (negative: the system cursor size),
  // hot spot (x, y) (negative: the centre). The caller owns it; null on failure.
  HCURSOR CreateCursor(plat::SIZE size, plat::POINT hotSpot);

  void Release();
  // Exchanges the pixel buffers (and sizes) of two pictures.
  void Swap(BitmapBits& other) noexcept;

  uint32_t* pixels = nullptr;
  void* block = nullptr;  // the arena block holding the pixels
  int32_t width = 0;
  int32_t height = 0;
};

}  // namespace nbui::draw
