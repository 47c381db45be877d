#pragma once
// For a screenshot test through the Qt backend: the pinned test font becomes the application's
// font and stands in for "Arial", the screen counts as 96 DPI, the window layer's drawing
// services are installed and the Qt backend is current, all undone when it goes. Include after
// the runtime's headers (Qt's keyword macros would rewrite them).
#include "platform/gui/DrawPlatformServices.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/QtWindowBackend.h"
#include "platform/gui/WindowBackend.h"
#include "runtime/DpiPoints.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

#include <utility>

namespace nbtest {

constexpr const char* kPinnedShotFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class PinnedFontShot {
 public:
  PinnedFontShot() = default;
  PinnedFontShot(const PinnedFontShot&) = delete;
  PinnedFontShot& operator=(const PinnedFontShot&) = delete;
  // False, with nothing changed, when the font does not load.
  bool Install() {
    const int id = QFontDatabase::addApplicationFont(kPinnedShotFont);
    if (id < 0) return false;
    const QString family = QFontDatabase::applicationFontFamilies(id).at(0);
    savedFont_ = QGuiApplication::font();
    QGuiApplication::setFont(QFont(family, 9));
    QFont::insertSubstitution("Arial", family);
    SetScreenDpiProvider([] { return std::pair<int, int>{96, 96}; });
    OffDrawGraphics::InstallPlatformServices(nullptr);
    previous_ = plat::CurrentBackend();
    plat::SetBackend(&plat::GuiApplication::Instance()->Backend());
    installed_ = true;
    return true;
  }
  ~PinnedFontShot() {
    if (!installed_) return;
    plat::SetBackend(previous_);
    SetScreenDpiProvider(nullptr);
    QFont::removeSubstitutions("Arial");
    QGuiApplication::setFont(savedFont_);
  }

 private:
  QFont savedFont_;
  plat::WindowBackend* previous_ = nullptr;
  bool installed_ = false;
};

}  // namespace nbtest
