#include "ui/draw/BitmapBits.h"

#include <algorithm>
#include <utility>

#include "runtime/DpiPoints.h"

namespace OffDrawGraphics {

bool BitmapBits::Apply(const BitsView& target, int32_t x, int32_t y, RECT src) const {
  if (pixels == nullptr) return false;
  return target.BlendFrom(x, y, GetConstView(), src);
}

void BitmapBits::Make(int32_t w, int32_t h) {
  w = std::max(w, 0);
  h = std::max(h, 0);
  const int32_t maxSide = 1000 * GetScreenDpi();  // 1000 inches: refused
  if (w >= maxSide || h >= maxSide || w == 0 || h == 0) {
    Release();
    return;
  }
  const int64_t need = int64_t{w} * h;
  if (capacity_ < need) {
    block_ = std::make_unique<uint32_t[]>(static_cast<size_t>(need));
    capacity_ = need;
  }
  pixels = block_.get();
  width = w;
  height = h;
  std::fill(pixels, pixels + need, 0u);
}

void BitmapBits::Swap(BitmapBits& other) noexcept {
  std::swap(pixels, other.pixels);
  std::swap(width, other.width);
  std::swap(height, other.height);
  std::swap(block_, other.block_);
  std::swap(capacity_, other.capacity_);
}

void BitmapBits::Release() {
  block_.reset();
  capacity_ = 0;
  pixels = nullptr;
  width = 0;
  height = 0;
}

}  // namespace OffDrawGraphics
