/*
 * Copies a colour bitmap's pixels into a heap image owned by a process-wide map, with the image's
 * address as both map key and cursor handle. Finding or destroying a cursor is a map search that
 * does not dereference the handle, so an unknown one answers null or FALSE. One mutex guards the
 * map.
 */
#include "platform/gui/PixelCursor.h"

#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/gui/GdiObjects.h"

namespace plat {

namespace {
std::mutex g_lock;
std::unordered_map<const void*, std::unique_ptr<plat::PixelCursorImage>>& Cursors() {
  static std::unordered_map<const void*, std::unique_ptr<plat::PixelCursorImage>> map;
  return map;
}
}  // namespace

HCURSOR CreateIconIndirect(const ICONINFO* info) {
  if (info == nullptr || info->hbmColor == nullptr) return nullptr;
  CBitmap* colour = CBitmap::FromHandle(info->hbmColor);
  BITMAP bm;
  if (colour->GetBitmap(&bm) == 0 || bm.bmWidth <= 0 || bm.bmHeight <= 0 || colour->Bits() == nullptr) return nullptr;
  auto image = std::make_unique<plat::PixelCursorImage>();
  image->width = bm.bmWidth;
  image->height = bm.bmHeight;
  image->hotSpot = POINT{static_cast<LONG>(info->xHotspot), static_cast<LONG>(info->yHotspot)};
  image->pixels.resize(static_cast<size_t>(bm.bmWidth) * bm.bmHeight);
  const auto* src = static_cast<const uint8_t*>(colour->Bits());
  for (int y = 0; y < bm.bmHeight; ++y) {
    // Stride is in bytes, while the copy is packed: with width 3, row 2 starts at pixel 6.
    const auto* row = reinterpret_cast<const uint32_t*>(src + static_cast<size_t>(y) * colour->Stride());
    std::copy(row, row + bm.bmWidth, image->pixels.begin() + static_cast<ptrdiff_t>(y) * bm.bmWidth);
  }
  // Taken before emplace empties image; the heap object itself stays where it is.
  const auto handle = reinterpret_cast<HCURSOR>(image.get());
  std::lock_guard<std::mutex> g(g_lock);
  Cursors().emplace(image.get(), std::move(image));
  return handle;
}

BOOL DestroyCursor(HCURSOR cursor) {
  std::lock_guard<std::mutex> g(g_lock);
  return Cursors().erase(cursor) ? TRUE : FALSE;
}

// The lock covers only the lookup; the pointer is valid until DestroyCursor erases the entry.
const PixelCursorImage* PixelCursorOf(HCURSOR cursor) {
  std::lock_guard<std::mutex> g(g_lock);
  const auto it = Cursors().find(cursor);
  return it == Cursors().end() ? nullptr : it->second.get();
}

}  // namespace plat
