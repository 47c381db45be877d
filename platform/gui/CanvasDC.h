#pragma once
// The window layer's side of the drawing engine: a memory DC over a canvas's pixels, and
// bitmaps and cursors made from pictures. Installed by plat::InstallDrawPlatformServices.
#include <memory>

#include "platform/gui/DC.h"
#include "platform/gui/GdiObjects.h"
#include "ui/draw/BitmapBits.h"
#include "ui/draw/Canvas.h"

namespace plat {

// A memory DC with a bitmap over the target's pixels selected (no copy), transparent
// background mode; drawing lands straight in the target, in its pixel coordinates.
class CanvasDC : public nbui::draw::CanvasDeviceContext {
 public:
  explicit CanvasDC(nbui::draw::BitmapBits& target);
  ~CanvasDC() override;
  CDC* Dc() override { return &dc_; }

  // The maker the canvas calls; null when the target has no pixels.
  static std::unique_ptr<nbui::draw::CanvasDeviceContext> Make(nbui::draw::BitmapBits& target);

 private:
  HBITMAP bitmap_ = nullptr;
  CBitmap* previous_ = nullptr;
  CDC dc_;
};

// A bitmap over picture pixels (premultiplied ARGB, stride = width), deleted with
// DeleteObject; null for no pixels.
HBITMAP WrapPicturePixels(uint32_t* pixels, int32_t width, int32_t height);
// The picture-to-handle calls the drawing engine uses.
nbui::draw::PictureHandleMaker PictureHandles();

}  // namespace plat
