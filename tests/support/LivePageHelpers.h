#pragma once
// For the tests that show HTML settings pages in the live web view: script run in a page with
// its mirror brought up to date until a condition holds, and the picture of a window once the
// view has painted it. Include after the runtime's headers (Qt's keyword macros would rewrite
// them).
#include <chrono>
#include <functional>
#include <string>

#include "platform/gui/GuiApplication.h"
#include "platform/gui/QtWindowBackend.h"
#include "ui/html/QVFormWindowsHtml.h"

#include <QImage>
#include <QWidget>

namespace nbtest {

// Runs the script in the page (none when empty), then syncs the page until done() holds or a
// minute has gone by.
inline bool AfterPageScript(nbui::html::NBHTMLControlBase& control, const std::string& script, const std::function<bool()>& done) {
  if (!script.empty()) nbui::html::EvalScript(control, script);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (;;) {
    control.Sync(10000);
    if (done()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
  }
}
inline bool AfterPageScript(nbui::html::QVFormWindowsHtml& page, const std::string& script, const std::function<bool()>& done) {
  return AfterPageScript(page.control, script, done);
}

// The window's picture once something dark is painted on it (not all one colour), saved as a
// PNG file; false when it never was or could not be saved.
inline bool SavePaintedShot(plat::CWnd& window, const std::string& path) {
  QImage shot;
  const auto painted = [&] {
    shot = plat::QtWindowBackend::WidgetOf(window)->grab().toImage();
    const QRgb first = shot.pixel(shot.width() / 4, shot.height() / 4);
    for (int y = 0; y < shot.height(); y += 3)
      for (int x = 0; x < shot.width(); x += 3)
        if (shot.pixel(x, y) != first && qGray(shot.pixel(x, y)) < 128) return true;
    return false;
  };
  if (!plat::GuiApplication::Instance()->RunUntil(painted, 60000)) return false;
  return shot.save(QString::fromStdString(path), "PNG");
}

// Whether a shot shows the settings pages' own colours: plenty of their green background and
// some white text.
inline bool SettingsPageColours(const QImage& shot) {
  int background = 0, white = 0;
  for (int y = 0; y < shot.height(); y += 2)
    for (int x = 0; x < shot.width(); x += 2) {
      const QRgb p = shot.pixel(x, y);
      background += p == qRgb(0x6B, 0x84, 0x73);
      white += qRed(p) > 240 && qGreen(p) > 240 && qBlue(p) > 240;
    }
  return background > 2000 && white > 50;
}

}  // namespace nbtest
