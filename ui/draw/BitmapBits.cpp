/*
 * Owns a block of pixels from the pixel arena and turns it into drawings, bitmaps and cursors.
 * Make sizes and clears the buffer, Release gives it back, and the other methods treat null pixels
 * as an empty picture. Handles come from function pointers shared by all pictures, kept under a
 * lock.
 */
#include "ui/draw/BitmapBits.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "runtime/DpiPoints.h"
#include "runtime/MemArena.h"
#include "ui/draw/PixelFill.h"
#include "ui/draw/PixelMemory.h"

using plat::POINT;
using plat::RECT;
using plat::SIZE;

using nbrt::MemArena;

using nbrt::GetScreenDpi;

namespace nbui::draw {

namespace {
std::mutex g_makerLock;
PictureHandleMaker g_maker;
}  // namespace

void SetPictureHandleMaker(const PictureHandleMaker& maker) {
  std::lock_guard<std::mutex> g(g_makerLock);
  g_maker = maker;
}

PictureHandleMaker GetPictureHandleMaker() {
  std::lock_guard<std::mutex> g(g_makerLock);
  // Returning a copy means the lock is no longer held when a caller runs one of the functions.
  return g_maker;
}

bool BitmapBits::Apply(const BitsView& target, int32_t x, int32_t y, RECT src) const {
  if (pixels == nullptr) return false;
  return target.BlendFrom(x, y, GetConstView(), src);
}

void BitmapBits::Make(int32_t w, int32_t h) {
  w = std::max(w, 0);
  h = std::max(h, 0);
  const int64_t need = int64_t{w} * h;
  // The comparison uses the current size, not the size first allocated: after shrinking from 100
  // by 100 to 10 by 10, a request for 50 by 50 allocates again.
  if (pixels != nullptr && need <= int64_t{width} * height) {
    width = w;
    height = h;
    if (need == 0) Release();
    else FillPixels(pixels, pixels + need, 0u);
    return;
  }
  // Releasing first means that each early return below leaves an empty picture, not one with stale
  // pixels or sizes.
  Release();
  const int32_t maxSide = 1000 * GetScreenDpi();  // 1000 inches: refused
  if (w == 0 || h == 0 || w >= maxSide || h >= maxSide) return;
  MemArena* arena = GetPixelMemoryGroup();
  void* b = arena ? arena->Allocate(static_cast<size_t>(need * 4 + 64)) : nullptr;
  if (b == nullptr) return;
  block = b;
  pixels = static_cast<uint32_t*>(b);
  width = w;
  height = h;
  FillPixels(pixels, pixels + need, 0u);
}

HBITMAP BitmapBits::CreateHBitmap() const {
  if (pixels == nullptr) return nullptr;
  const PictureHandleMaker maker = GetPictureHandleMaker();
  return maker.wrapPixels ? maker.wrapPixels(pixels, width, height) : nullptr;
}

HCURSOR BitmapBits::CreateCursor(SIZE size, POINT hotSpot) {
  const PictureHandleMaker maker = GetPictureHandleMaker();
  if (size.cx < 0 || size.cy < 0) size = maker.cursorSize ? maker.cursorSize() : SIZE{32, 32};
  if (hotSpot.x < 0 || hotSpot.y < 0) hotSpot = POINT{size.cx / 2, size.cy / 2};
  // Make is virtual, so a derived picture redraws itself at the new size; when the size already
  // matches, the present pixels are used as they are.
  if (GetWidth() != size.cx || GetHeight() != size.cy) Make(size.cx, size.cy);
  if (!maker.makeCursor) return nullptr;
  const HBITMAP colour = CreateHBitmap();
  if (colour == nullptr) return nullptr;
  const HCURSOR cursor = maker.makeCursor(colour, size.cx, size.cy, hotSpot.x, hotSpot.y);
  // The colour bitmap was only needed to build the cursor and belongs to this call, so it is
  // deleted even when makeCursor returned null.
  if (maker.deleteBitmap) maker.deleteBitmap(colour);
  return cursor;
}

void BitmapBits::Swap(BitmapBits& other) noexcept {
  // The pixels and their block have to move together, or Release would free the other picture's
  // memory.
  std::swap(pixels, other.pixels);
  std::swap(block, other.block);
  std::swap(width, other.width);
  std::swap(height, other.height);
}

void BitmapBits::Release() {
  if (block != nullptr) {
    if (MemArena* arena = GetPixelMemoryGroup()) arena->Free(block);
  }
  // With the fields cleared, a second call, such as the one from the destructor, finds no block
  // and does nothing.
  block = nullptr;
  pixels = nullptr;
  width = 0;
  height = 0;
}

}  // namespace nbui::draw
