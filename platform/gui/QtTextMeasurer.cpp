#include "platform/gui/QtTextMeasurer.h"

#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtGui/QPainter>

using OffDrawGraphics::TextFont;
using OffDrawGraphics::TextMetrics;
using OffDrawGraphics::TextSurface;
namespace TextFlags = OffDrawGraphics::TextFlags;

// The last font asked for, kept so that a run of texts in one font builds it once.
struct QtTextMeasurer::Fonts {
  TextFont key;
  bool valid = false;
  QFont font;

  const QFont& Get(const TextFont& f) {
    if (!valid || !(key == f)) {
      key = f;
      valid = true;
      font = QFont();
      if (!f.face.empty()) font.setFamily(QString::fromStdString(f.face));
      font.setPixelSize(std::max(1, f.height));
      font.setWeight(static_cast<QFont::Weight>(std::clamp(f.weight, 1, 1000)));
      font.setItalic(f.italic);
      font.setUnderline(f.underline);
      font.setStyleStrategy(QFont::PreferAntialias);
    }
    return font;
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

QtTextMeasurer::QtTextMeasurer() : fonts_(std::make_unique<Fonts>()) {}
QtTextMeasurer::~QtTextMeasurer() = default;

TextMetrics QtTextMeasurer::GetTextMetrics(const TextFont& font) {
  const QFontMetrics fm(fonts_->Get(font));
  TextMetrics m;
  m.tmAscent = fm.ascent();
  m.tmDescent = fm.descent();
  m.tmHeight = m.tmAscent + m.tmDescent;
  m.tmInternalLeading = std::max(0, m.tmHeight - std::max(1, font.height));
  m.tmExternalLeading = std::max(0, fm.leading());
  m.tmAveCharWidth = fm.averageCharWidth();
  m.tmMaxCharWidth = fm.maxWidth();
  return m;
}

SIZE QtTextMeasurer::GetTextExtent(const std::u16string& text, const TextFont& font) {
  const QFontMetrics fm(fonts_->Get(font));
  SIZE s;
  s.cx = fm.horizontalAdvance(ToQString(text));
  s.cy = fm.ascent() + fm.descent();
  return s;
}

void QtTextMeasurer::TextOut(const TextSurface& surface, const TextFont& font, COLORREF colour, int32_t x, int32_t y,
                             uint32_t align, const std::u16string& text) {
  if (!surface.pixels || surface.width <= 0 || surface.height <= 0) return;
  QImage image = Wrap(surface);
  QPainter painter(&image);
  const QFont& f = fonts_->Get(font);
  painter.setFont(f);
  painter.setPen(FromColorRef(colour));
  const QFontMetrics fm(f);
  const QString s = ToQString(text);
  int32_t left = x;
  if ((align & TextFlags::kAlignCenter) == TextFlags::kAlignCenter) {
    left = x - fm.horizontalAdvance(s) / 2;
  } else if (align & TextFlags::kAlignRight) {
    left = x - fm.horizontalAdvance(s);
  }
  int32_t baseline = y + fm.ascent();
  if ((align & TextFlags::kAlignBaseline) == TextFlags::kAlignBaseline) {
    baseline = y;
  } else if (align & TextFlags::kAlignBottom) {
    baseline = y - fm.descent();
  }
  painter.drawText(QPoint(left, baseline), s);
}

void QtTextMeasurer::DrawText(const TextSurface& surface, const TextFont& font, COLORREF colour, const RECT& rect,
                              uint32_t format, const std::u16string& text) {
  if (!surface.pixels || surface.width <= 0 || surface.height <= 0) return;
  QImage image = Wrap(surface);
  QPainter painter(&image);
  painter.setFont(fonts_->Get(font));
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
