#include "platform/gui/QtTextMeasurer.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include "platform/gui/GdiQt.h"

using OffDrawGraphics::TextFont;
using OffDrawGraphics::TextMetrics;
using OffDrawGraphics::TextSurface;
namespace TextFlags = OffDrawGraphics::TextFlags;

// The last font asked for, kept so that a run of texts in one font builds it once. Fonts
// and metrics are those of the window layer's device contexts, so a text measures the same
// through a canvas as through a DC.
struct QtTextMeasurer::Fonts {
  TextFont key;
  bool valid = false;
  QFont font;
  TEXTMETRICW metrics;

  void Use(const TextFont& f) {
    if (valid && key == f) return;
    key = f;
    valid = true;
    font = plat::QtFontFor(QtTextMeasurer::LogFontOf(f));
    metrics = plat::ComputeTextMetrics(font);
  }
};

namespace {

QString ToQString(const std::u16string& s) {
  return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

// "&&" shows as "&"; a lone "&" marks a prefix and is not shown.
QString WithoutPrefixes(const std::u16string& text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&') {
      if (i + 1 < text.size() && text[i + 1] == u'&') {
        out.push_back(u'&');
        ++i;
      }
      continue;
    }
    out.push_back(text[i]);
  }
  return ToQString(out);
}

QColor FromColorRef(COLORREF c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

QImage Wrap(const TextSurface& s) {
  return QImage(reinterpret_cast<uchar*>(s.pixels), s.width, s.height, static_cast<qsizetype>(s.width) * 4,
                QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

// The surface of the last text and the painter on it. A measurer's surface is made before its
// first text and kept for its life, so one painter serves all its texts.
struct QtTextMeasurer::Target {
  TextSurface surface;
  QImage image;
  std::unique_ptr<QPainter> painter;
};

QtTextMeasurer::QtTextMeasurer() : fonts_(std::make_unique<Fonts>()), target_(std::make_unique<Target>()) {}
QtTextMeasurer::~QtTextMeasurer() = default;

QPainter& QtTextMeasurer::PainterOn(const TextSurface& surface) {
  Target& t = *target_;
  if (!t.painter || t.surface.pixels != surface.pixels || t.surface.width != surface.width ||
      t.surface.height != surface.height) {
    t.painter.reset();
    t.surface = surface;
    t.image = Wrap(surface);
    t.painter = std::make_unique<QPainter>(&t.image);
  }
  return *t.painter;
}

LOGFONTW QtTextMeasurer::LogFontOf(const TextFont& f) {
  LOGFONTW lf;
  lf.lfHeight = -std::max(1, f.height);
  lf.lfWeight = f.weight;
  lf.lfItalic = f.italic ? 1 : 0;
  lf.lfUnderline = f.underline ? 1 : 0;
  const std::wstring face = plat::ToWide(QString::fromStdString(f.face));
  const size_t n = std::min<size_t>(face.size(), LF_FACESIZE - 1);
  std::copy_n(face.data(), n, lf.lfFaceName);
  return lf;
}

TextFont QtTextMeasurer::FontOf(const CFont& font) {
  LOGFONTW lf;
  font.GetLogFont(&lf);
  TextFont f;
  wchar_t face[LF_FACESIZE + 1] = {};
  std::memcpy(face, lf.lfFaceName, sizeof(lf.lfFaceName));
  f.face = plat::ToUtf8(QString::fromWCharArray(face));
  f.height = lf.lfHeight < 0 ? -lf.lfHeight : plat::QtFontFor(lf).pixelSize();
  f.weight = lf.lfWeight <= 0 ? 400 : lf.lfWeight;
  f.italic = lf.lfItalic != 0;
  f.underline = lf.lfUnderline != 0;
  return f;
}

TextMetrics QtTextMeasurer::GetTextMetrics(const TextFont& font) {
  fonts_->Use(font);
  const TEXTMETRICW& tm = fonts_->metrics;
  TextMetrics m;
  m.tmHeight = tm.tmHeight;
  m.tmAscent = tm.tmAscent;
  m.tmDescent = tm.tmDescent;
  m.tmInternalLeading = tm.tmInternalLeading;
  m.tmExternalLeading = tm.tmExternalLeading;
  m.tmAveCharWidth = tm.tmAveCharWidth;
  m.tmMaxCharWidth = tm.tmMaxCharWidth;
  return m;
}

SIZE QtTextMeasurer::GetTextExtent(const std::u16string& text, const TextFont& font) {
  fonts_->Use(font);
  const QFontMetrics fm(fonts_->font);
  SIZE s;
  s.cx = fm.horizontalAdvance(ToQString(text));
  s.cy = fonts_->metrics.tmHeight;
  return s;
}

void QtTextMeasurer::TextOut(const TextSurface& surface, const TextFont& font, COLORREF colour, int32_t x, int32_t y,
                             uint32_t align, const std::u16string& text) {
  if (!surface.pixels || surface.width <= 0 || surface.height <= 0) return;
  QPainter& painter = PainterOn(surface);
  fonts_->Use(font);
  painter.setFont(fonts_->font);
  painter.setPen(FromColorRef(colour));
  const QFontMetrics fm(fonts_->font);
  const TEXTMETRICW& tm = fonts_->metrics;
  const QString s = ToQString(text);
  int32_t left = x;
  if ((align & TextFlags::kAlignCenter) == TextFlags::kAlignCenter) {
    left = x - fm.horizontalAdvance(s) / 2;
  } else if (align & TextFlags::kAlignRight) {
    left = x - fm.horizontalAdvance(s);
  }
  int32_t baseline = y + tm.tmAscent;
  if ((align & TextFlags::kAlignBaseline) == TextFlags::kAlignBaseline) {
    baseline = y;
  } else if (align & TextFlags::kAlignBottom) {
    baseline = y - tm.tmDescent;
  }
  painter.drawText(QPoint(left, baseline), s);
}

void QtTextMeasurer::DrawText(const TextSurface& surface, const TextFont& font, COLORREF colour, const RECT& rect,
                              uint32_t format, const std::u16string& text) {
  if (!surface.pixels || surface.width <= 0 || surface.height <= 0) return;
  QPainter& painter = PainterOn(surface);
  fonts_->Use(font);
  painter.setFont(fonts_->font);
  painter.setPen(FromColorRef(colour));
  QString s = (format & TextFlags::kNoPrefix) ? ToQString(text) : WithoutPrefixes(text);
  int flags = 0;
  if (format & TextFlags::kCenter) {
    flags |= Qt::AlignHCenter;
  } else if (format & TextFlags::kRight) {
    flags |= Qt::AlignRight;
  } else {
    flags |= Qt::AlignLeft;
  }
  if (format & TextFlags::kSingleLine) {
    s.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (format & TextFlags::kVCenter) {
      flags |= Qt::AlignVCenter;
    } else if (format & TextFlags::kBottom) {
      flags |= Qt::AlignBottom;
    } else {
      flags |= Qt::AlignTop;
    }
  } else {
    flags |= Qt::AlignTop;
    if (format & TextFlags::kWordBreak) flags |= Qt::TextWordWrap;
  }
  if (format & TextFlags::kNoClip) flags |= Qt::TextDontClip;
  painter.drawText(QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1)), flags, s);
}
