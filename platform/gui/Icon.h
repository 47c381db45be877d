#pragma once
// Window icons: a picture handed to a window with WM_SETICON, large or small, shown by the
// window system with the window (title bar, task bar, switcher).
#include "platform/core/WinMessages.h"
#include "platform/gui/GdiObjects.h"

namespace plat {

class Icon {
 public:
  Icon() = default;
  Icon(const Icon&) = delete;
  Icon& operator=(const Icon&) = delete;

  // The bitmap of the resource library with that id; false (and no picture) without one.
  bool LoadResource(UINT resourceId) { return bitmap_.LoadBitmap(resourceId) != FALSE; }
  bool HasPicture() const { return bitmap_.IsCreated(); }
  const CBitmap& Bitmap() const { return bitmap_; }
  CSize Size() const { return bitmap_.GetBitmapDimension(); }

  HICON Handle() { return reinterpret_cast<HICON>(this); }
  static const Icon* FromHandle(HICON icon) { return reinterpret_cast<const Icon*>(icon); }

 private:
  CBitmap bitmap_;
};

// The application's icon from the resource library, large (32 pixels) or small (16); null
// when the library has none. Lives for the process.
HICON AppIcon(bool big);

}  // namespace plat
