#pragma once
// Cursors made from pixels: CreateIconIndirect copies the colour bitmap (its alpha carries
// the shape) with a hot spot; DestroyCursor frees it. The mask bitmap is not needed.
#include <cstdint>
#include <vector>

#include "platform/core/WinMessages.h"
#include "platform/gui/WinGdi.h"

namespace plat {

struct ICONINFO {
  BOOL fIcon = FALSE;
  DWORD xHotspot = 0;
  DWORD yHotspot = 0;
  HBITMAP hbmMask = nullptr;
  HBITMAP hbmColor = nullptr;
};

// Null when the colour bitmap is missing or empty.
HCURSOR CreateIconIndirect(const ICONINFO* info);
BOOL DestroyCursor(HCURSOR cursor);

struct PixelCursorImage {
  int32_t width = 0;
  int32_t height = 0;
  POINT hotSpot{};
  std::vector<uint32_t> pixels;  // premultiplied ARGB, top row first
};
// The image of a cursor made by CreateIconIndirect, or null for any other handle.
const PixelCursorImage* PixelCursorOf(HCURSOR cursor);

}  // namespace plat
