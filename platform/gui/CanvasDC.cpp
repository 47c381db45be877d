/*
 * Gives the drawing engine a DC that draws straight into a canvas's pixels, and a table of calls
 * that turn pictures into bitmap and cursor handles. The constructor selects a bitmap over the
 * target into the DC, and the destructor undoes this in reverse, so the target's pixels must
 * outlive the object.
 */
#include "platform/gui/CanvasDC.h"

#include "platform/gui/PixelCursor.h"
#include "platform/gui/Screens.h"

namespace plat {

CanvasDC::CanvasDC(nbui::draw::BitmapBits& target) {
  bitmap_ = target.CreateHBitmap();
  if (bitmap_ == nullptr) bitmap_ = plat::WrapPicturePixels(target.pixels, target.width, target.height);
  dc_.CreateCompatibleDC(nullptr);
  if (bitmap_ != nullptr) previous_ = dc_.SelectObject(CBitmap::FromHandle(bitmap_));
  dc_.SetBkMode(TRANSPARENT);
}

CanvasDC::~CanvasDC() {
  // The bitmap must be out of the DC before it is deleted, and the DC goes last.
  if (previous_ != nullptr) dc_.SelectObject(previous_);
  if (bitmap_ != nullptr) {
    dc_.DeselectBitmap(CBitmap::FromHandle(bitmap_));
    plat::DeleteObject(bitmap_);
  }
  dc_.DeleteDC();
}

std::unique_ptr<nbui::draw::CanvasDeviceContext> CanvasDC::Make(nbui::draw::BitmapBits& target) {
  if (target.pixels == nullptr) return nullptr;
  return std::make_unique<CanvasDC>(target);
}

HBITMAP WrapPicturePixels(uint32_t* pixels, int32_t width, int32_t height) {
  if (pixels == nullptr || width <= 0 || height <= 0) return nullptr;
  auto bitmap = std::make_unique<CBitmap>();
  // The stride is in bytes, four per pixel: a width of 100 gives 400.
  if (!bitmap->WrapPixels(pixels, width, height, width * 4)) return nullptr;
  // After release() nothing here owns the CBitmap; this flag ties its lifetime to the handle.
  bitmap->heapOwnedByHandle = true;
  return *bitmap.release();
}

nbui::draw::PictureHandleMaker PictureHandles() {
  nbui::draw::PictureHandleMaker m;
  m.wrapPixels = &WrapPicturePixels;
  m.makeCursor = [](HBITMAP colour, int32_t cx, int32_t cy, int32_t hotX, int32_t hotY) -> HCURSOR {
    ICONINFO info;
    // FALSE asks for a cursor, which makes the hotspot fields count.
    info.fIcon = FALSE;
    info.xHotspot = static_cast<DWORD>(hotX);
    info.yHotspot = static_cast<DWORD>(hotY);
    info.hbmColor = colour;
    (void)cx;
    (void)cy;
    return CreateIconIndirect(&info);
  };
  m.deleteBitmap = [](HBITMAP bitmap) { plat::DeleteObject(bitmap); };
  m.cursorSize = [] { return SIZE{GetSystemMetrics(SM_CXCURSOR), GetSystemMetrics(SM_CYCURSOR)}; };
  m.destroyCursor = [](HCURSOR cursor) { DestroyCursor(cursor); };
  return m;
}

}  // namespace plat
