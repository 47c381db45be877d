#pragma once
// For a screenshot test through the Qt backend: the pinned test font (PinnedShotFont), the
// screen at 96 DPI, the window layer's drawing services and the Qt backend as the current one,
// all undone when it goes. Include after the runtime's headers (Qt's keyword macros would
// rewrite them).
#include "platform/gui/DrawPlatformServices.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/QtWindowBackend.h"
#include "platform/gui/WindowBackend.h"
#include "runtime/DpiPoints.h"
#include "tests/support/PinnedShotFont.h"

#include <memory>
#include <utility>

namespace nbtest {

class PinnedFontShot {
 public:
  PinnedFontShot() = default;
  PinnedFontShot(const PinnedFontShot&) = delete;
  PinnedFontShot& operator=(const PinnedFontShot&) = delete;
  // False, with nothing changed, when the font does not load.
  bool Install() {
    font_ = std::make_unique<PinnedShotFont>();
    if (!font_->ok()) {
      font_.reset();
      return false;
    }
    nbrt::SetScreenDpiProvider([] { return std::pair<int, int>{96, 96}; });
    plat::InstallPlatformServices(nullptr);
    previous_ = plat::CurrentBackend();
    plat::SetBackend(&plat::GuiApplication::Instance()->Backend());
    installed_ = true;
    return true;
  }
  ~PinnedFontShot() {
    if (!installed_) return;
    plat::SetBackend(previous_);
    nbrt::SetScreenDpiProvider(nullptr);
    font_.reset();
  }

 private:
  std::unique_ptr<PinnedShotFont> font_;
  plat::WindowBackend* previous_ = nullptr;
  bool installed_ = false;
};

}  // namespace nbtest
