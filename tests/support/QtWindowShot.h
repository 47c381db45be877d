#pragma once
// A window's picture through the Qt backend, for the screenshot tests: as drawn now, or with
// the queued events run first (GrabWindowShot) so that what is pending is drawn. Include
// after the runtime's headers (Qt's keyword macros would rewrite them).
#include "platform/gui/QtWindowBackend.h"
#include "tests/ui/draw/PngFile.h"

#include <QCoreApplication>
#include <QImage>
#include <QWidget>

namespace nbtest {

// A grabbed picture as the PNG file helpers hold it: ARGB pixels, row by row.
inline PngImage ToPngImage(const QImage& picture) {
  const QImage shot = picture.convertToFormat(QImage::Format_ARGB32);
  PngImage image;
  image.width = shot.width();
  image.height = shot.height();
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) image.pixels.push_back(shot.pixel(x, y));
  return image;
}

// The window's picture as it is drawn now.
inline PngImage WindowPicture(plat::CWnd& wnd) { return ToPngImage(plat::QtWindowBackend::WidgetOf(wnd)->grab().toImage()); }

inline PngImage GrabWindowShot(plat::CWnd& wnd) {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  return WindowPicture(wnd);
}

}  // namespace nbtest
