#pragma once
// Picture base: a 32-bit premultiplied ARGB pixel buffer that knows how to draw itself at
// any size. Concrete pictures override Make, call the base Make to size the buffer and
// then draw into GetView().
#include <cstdint>
#include <memory>

#include "platform/core/WinTypes.h"
#include "ui/draw/BitsView.h"

namespace OffDrawGraphics {

class IApplyImage {
 public:
  // Composites the part src of the image over target with src's top-left at (x, y).
  virtual bool Apply(const BitsView& target, int32_t x, int32_t y, RECT src) const = 0;

 protected:
  ~IApplyImage() = default;
};

class ISizedImage : public IApplyImage {
 public:
  virtual int32_t GetWidth() const = 0;
  virtual int32_t GetHeight() const = 0;
  virtual void Make(int32_t width, int32_t height) = 0;
  bool ApplyWhole(const BitsView& target, int32_t x, int32_t y) const {
    return Apply(target, x, y, RECT{0, 0, GetWidth(), GetHeight()});
  }

 protected:
  ~ISizedImage() = default;
};

class BitmapBits : public ISizedImage {
 public:
  BitmapBits() = default;
  virtual ~BitmapBits() = default;
  BitmapBits(const BitmapBits&) = delete;
  BitmapBits& operator=(const BitmapBits&) = delete;

  bool Apply(const BitsView& target, int32_t x, int32_t y, RECT src) const override;
  int32_t GetWidth() const override { return width; }
  int32_t GetHeight() const override { return height; }
  // Sizes the buffer (negative sizes are 0; the block is kept while it is large enough).
  // Pictures override it to draw themselves after calling the base.
  void Make(int32_t width, int32_t height) override;

  BitsView GetView() const { return BitsView(pixels, width, height, RECT{0, 0, width, height}); }
  BitsView GetConstView() const { return GetView(); }

  void Release();
  // Exchanges the pixel buffers (and sizes) of two pictures.
  void Swap(BitmapBits& other) noexcept;

  uint32_t* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;

 private:
  std::unique_ptr<uint32_t[]> block_;
  int64_t capacity_ = 0;
};

}  // namespace OffDrawGraphics
