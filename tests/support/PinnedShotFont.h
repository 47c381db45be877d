#pragma once
// For the screenshot tests through the Qt backend: one font file stands in for the program's
// default font and for "Arial" while the object lives, so that pictures do not depend on the
// machine's fonts; the previous default comes back on leaving. Include after the runtime's
// headers (Qt's keyword macros would rewrite them).
#include <filesystem>
#include <string>

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

namespace nbtest {

constexpr const char* kShotFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class PinnedShotFont {
 public:
  static bool Available() { return std::filesystem::exists(kShotFontFile); }
  // Needs the Qt application; ok() is false when the font could not be loaded.
  explicit PinnedShotFont(int pointSize = 9) : saved_(QGuiApplication::font()) {
    const int id = QFontDatabase::addApplicationFont(kShotFontFile);
    if (id < 0) return;
    const QString family = QFontDatabase::applicationFontFamilies(id).at(0);
    QGuiApplication::setFont(QFont(family, pointSize));
    QFont::insertSubstitution("Arial", family);
    ok_ = true;
  }
  ~PinnedShotFont() {
    if (!ok_) return;
    QFont::removeSubstitutions("Arial");
    QGuiApplication::setFont(saved_);
  }
  PinnedShotFont(const PinnedShotFont&) = delete;
  PinnedShotFont& operator=(const PinnedShotFont&) = delete;
  bool ok() const { return ok_; }

 private:
  QFont saved_;
  bool ok_ = false;
};

}  // namespace nbtest
