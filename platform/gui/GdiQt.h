#pragma once
// Inside the window layer only: the Qt forms of GDI objects and the conversions between
// Windows and Qt values. Window code never includes this.
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QString>
#include <optional>
#include <string>
#include <string_view>

#include "platform/gui/GdiObjects.h"
#include "platform/gui/WinGdi.h"

namespace plat {

struct GdiFontData {
  LOGFONTW lf{};
  mutable std::optional<QFont> font;
  mutable std::optional<TEXTMETRICW> metrics;
  mutable std::optional<QFontMetricsF> fontMetrics;
  mutable uint64_t serial = 0;  // new for every Qt font made, so text widths can be remembered per font
};

struct GdiRegionData {
  QRegion region;
};

struct GdiBitmapData {
  QImage image;  // Format_ARGB32_Premultiplied; may wrap outside pixels
  CDC* selectedIn = nullptr;  // the memory DC drawing into it
};

inline QColor QtColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline COLORREF FromQtColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }
// Right/bottom exclusive RECT <-> QRect.
inline QRect QtRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }
inline RECT FromQtRect(const QRect& r) {
  return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

QString ToQString(std::string_view utf8);
QString ToQString(std::wstring_view text);
std::wstring ToWide(const QString& text);

// The installed face that stands in for a Windows face name (Arial -> Liberation Sans, ...).
QString ResolveFaceName(const QString& face);
// The Qt font of a LOGFONT: a negative height is the pixel (em) size, a positive one the
// cell height (ascent + descent), 0 the default size.
QFont QtFontFor(const LOGFONTW& lf);
const QFont& QtFont(const CFont& font);
// Text metrics as GDI defines them: height = ascent + descent from the font's Windows
// metrics, internal leading = height - em size, average width from the OS/2 table.
const TEXTMETRICW& FontMetrics(const CFont& font);
// Qt's metrics of the font, kept with it (advances for extents).
const QFontMetricsF& QtFontMetrics(const CFont& font);
// Worked out once per font (equal fonts share the answer); ComputeTextMetricsOf works it out anew.
TEXTMETRICW ComputeTextMetrics(const QFont& font);
TEXTMETRICW ComputeTextMetricsOf(const QFont& font);

// How many texts the device contexts of this thread shaped (measured anew or drawn anew).
uint64_t TextShapingsOnThisThread();

// The process's default GUI font (MS Shell Dlg, 8 points at 96 DPI).
CFont* DefaultGuiFont();

}  // namespace plat
