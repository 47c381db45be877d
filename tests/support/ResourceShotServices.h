#pragma once
// For the dialog and page screenshots through the Qt backend: the screen at 96 DPI, the
// resource library's bitmaps and the built-in layouts of `res`, the window layer's drawing
// services and picture handles, and the Qt backend made current. Install returns the backend
// it replaced; Uninstall takes it back and undoes the rest, `res` shut down last. Include
// after the runtime's headers (Qt's keyword macros would rewrite them).
#include <utility>

#include "platform/gui/CanvasDC.h"
#include "platform/gui/DrawPlatformServices.h"
#include "platform/gui/GdiObjects.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowBackend.h"
#include "res/NimbrelRes.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/QVResources.h"
#include "ui/draw/ResourceBitmaps.h"

#include "platform/gui/QtWindowBackend.h"

namespace nbtest {

inline plat::WindowBackend* InstallResourceShotServices(nbui::controls::QVResources& res) {
  nbrt::SetScreenDpiProvider([] { return std::pair<int, int>{96, 96}; });
  plat::SetBitmapResourceFinder(&NimbrelRes_FindBitmap);
  nbui::draw::ResourceBitmaps::SetLoader([&res](int bitmap) { return res.GetBitmapBits(bitmap); });
  res.BuildBuiltInLayouts();
  plat::InstallPlatformServices(nullptr);
  nbui::draw::SetPictureHandleMaker(plat::PictureHandles());
  plat::WindowBackend* previous = plat::CurrentBackend();
  plat::SetBackend(&plat::GuiApplication::Instance()->Backend());
  return previous;
}

inline void UninstallResourceShotServices(nbui::controls::QVResources& res, plat::WindowBackend* previous) {
  plat::SetBackend(previous);
  nbui::draw::ResourceBitmaps::SetLoader({});
  plat::SetBitmapResourceFinder(nullptr);
  nbrt::SetScreenDpiProvider(nullptr);
  res.Shutdown();
}

}  // namespace nbtest
