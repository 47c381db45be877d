#include "platform/gui/QtTextMeasurer.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtCore/QList>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QGlyphRun>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QTextLayout>
#include <QtGui/QTextOption>

#include "platform/gui/GdiQt.h"
#include "platform/gui/ShapedFigures.h"
#include "platform/gui/ShapedLine.h"

namespace plat {

using nbui::draw::TextFont;
using nbui::draw::TextMetrics;
using nbui::draw::TextSurface;
namespace TextFlags = nbui::draw::TextFlags;

// The fonts this thread has measured in, each made once (a window's few fonts alternate
// through every paint), and the texts measured and drawn in them: tiles and grids paint the
// same texts over and over, and each measure or drawing would shape the text anew. Both are
// forgotten when the renderer's factory is installed again (tests install it after pinning
// their fonts).
// Fonts and metrics are those of the window layer's device contexts, so a text measures the
// same through a canvas as through a DC.
namespace {

struct KnownTextFont {
  TextFont key;
  QFont font;
  TEXTMETRICW metrics;
  QFontMetrics fm;
  uint32_t id;
  // The font's figures laid out from their glyphs, looked for at the first text of figures.
  bool figuresChecked = false;
  std::optional<ShapedFigures> figures;
  KnownTextFont(const TextFont& k, const QFont& f, uint32_t i)
      : key(k), font(f), metrics(plat::ComputeTextMetrics(f)), fm(f), id(i) {}
};

struct KnownTextWidth {
  uint32_t font = 0;  // the font's id
  std::u16string text;
  int width = 0;
  // The text shaped, made at its first drawing: glyphs and their places from the baseline's
  // start, drawn again as they are (shaping is most of a short text's drawing).
  bool laidOut = false;
  QList<QGlyphRun> runs;
  qreal ascent = 0;
  // A text shaped to be measured keeps its layout until it is first drawn, which takes its
  // glyph runs from it (making them is much of a layout's cost, and some texts are only measured).
  std::unique_ptr<QTextLayout> shaped;
  // Neighbours in the order of use, most recent first (indexes into the entries).
  uint32_t newer = 0, older = 0;
};

constexpr size_t kMaxKnownTextFonts = 64;

// A text of a font, as the index looks it up; the text is the entry's own (or the asked one).
struct KnownTextKey {
  uint32_t font;
  std::u16string_view text;
  bool operator==(const KnownTextKey&) const = default;
};
struct KnownTextHash {
  size_t operator()(const KnownTextKey& k) const {
    // FNV-1a over the code units and the font.
    uint64_t h = 1469598103934665603ull ^ k.font;
    for (char16_t c : k.text) h = (h ^ c) * 1099511628211ull;
    return static_cast<size_t>(h ^ (h >> 29));
  }
};

// The texts of this thread's renderers, the least recently used one given up for a new one
// once there are kMostKnownTexts: a few windows' cells and tiles show more than a thousand
// texts, and prices going back and forth come back to texts of a few passes before.
struct KnownTextWidths {
  static constexpr uint32_t kNone = UINT32_MAX;
  std::deque<KnownTextWidth> entries;  // grows at its end only: the keys' texts stay put
  std::unordered_map<KnownTextKey, uint32_t, KnownTextHash> index;
  uint32_t newest = kNone, oldest = kNone;

  void Clear() {
    index.clear();
    entries.clear();
    newest = oldest = kNone;
  }
  void Unlink(uint32_t i) {
    KnownTextWidth& e = entries[i];
    (e.newer == kNone ? newest : entries[e.newer].older) = e.older;
    (e.older == kNone ? oldest : entries[e.older].newer) = e.newer;
  }
  void MakeNewest(uint32_t i) {
    KnownTextWidth& e = entries[i];
    e.newer = kNone;
    e.older = newest;
    (newest == kNone ? oldest : entries[newest].newer) = i;
    newest = i;
  }
  // The text's entry, and whether it was known; an unknown text takes a fresh entry (or the
  // least recently used one) with its font and text set and the rest to fill.
  std::pair<KnownTextWidth*, bool> Find(uint32_t font, const std::u16string& text) {
    if (const auto it = index.find(KnownTextKey{font, text}); it != index.end()) {
      if (it->second != newest) {
        Unlink(it->second);
        MakeNewest(it->second);
      }
      return {&entries[it->second], true};
    }
    uint32_t i;
    if (entries.size() < QtTextMeasurer::kMostKnownTexts) {
      i = static_cast<uint32_t>(entries.size());
      entries.emplace_back();
    } else {
      i = oldest;
      Unlink(i);
      index.erase(KnownTextKey{entries[i].font, entries[i].text});
    }
    KnownTextWidth& e = entries[i];
    e.font = font;
    e.text = text;
    e.width = 0;
    e.laidOut = false;
    e.runs.clear();
    e.ascent = 0;
    e.shaped.reset();
    index.emplace(KnownTextKey{font, e.text}, i);
    MakeNewest(i);
    return {&e, false};
  }
};

struct KnownTexts {
  uint64_t generation = 0;
  uint64_t epoch = 0;  // counts the clearings of `fonts`
  uint64_t shapings = 0;
  uint32_t nextFont = 1;
  std::vector<std::unique_ptr<KnownTextFont>> fonts;
  KnownTextWidths widths;

  ~KnownTexts() {
    // Fonts and glyph runs are let go only while the application that made them is there.
    if (QCoreApplication::instance()) return;
    static auto* const kept = new std::vector<std::unique_ptr<KnownTextFont>>;
    static auto* const keptWidths = new std::vector<std::deque<KnownTextWidth>>;
    for (auto& f : fonts) kept->push_back(std::move(f));
    keptWidths->push_back(std::move(widths.entries));
    widths.index.clear();
  }
  void Check() {
    const uint64_t now = nbui::draw::TextRenderer::FactoryGeneration();
    if (generation == now) return;
    generation = now;
    fonts.clear();
    widths.Clear();
    ++epoch;
  }
};
thread_local KnownTexts t_known;

}  // namespace

// The font of the last text, kept so that a run of texts in one font finds it once.
struct QtTextMeasurer::Fonts {
  KnownTextFont* last = nullptr;
  uint64_t epoch = 0;

  KnownTextFont& Use(const TextFont& f) {
    KnownTexts& k = t_known;
    k.Check();
    if (last && epoch == k.epoch && last->key == f) return *last;
    epoch = k.epoch;
    for (const auto& known : k.fonts)
      if (known->key == f) return *(last = known.get());
    if (k.fonts.size() >= kMaxKnownTextFonts) {
      // Widths are kept by font id: ids are not reused, so the widths of dropped fonts lapse.
      k.fonts.clear();
      epoch = ++k.epoch;
    }
    k.fonts.push_back(std::make_unique<KnownTextFont>(f, plat::QtFontFor(QtTextMeasurer::LogFontOf(f)), k.nextFont++));
    return *(last = k.fonts.back().get());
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
  uint64_t pen = UINT64_MAX;  // the painter's pen colour (a COLORREF) when set by TextOut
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
    t.pen = UINT64_MAX;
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

TextMetrics QtTextMeasurer::GetTextMetrics(const TextFont& font) {
  const TEXTMETRICW& tm = fonts_->Use(font).metrics;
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

namespace {
// Texts with control characters (tabs, line ends) are drawn as the painter draws them.
bool PlainLine(const std::u16string& text) {
  return std::none_of(text.begin(), text.end(), [](char16_t c) { return c < 0x20; });
}

// Shapes the text once, for its drawing or for its measuring; the line's advance is its width
// as the font's metrics give it.
bool Shape(KnownTextWidth& k, const QFont& font, bool drawing) {
  ++t_known.shapings;
  return plat::ShapeLineInto(k, ToQString(k.text), font, drawing, false, [](qreal v) { return qRound(v); });
}

// The text's entry. A plain line is shaped once, at its first measuring or drawing: its width
// is taken from that shaping and its drawing draws the glyphs of it (a text is mostly measured
// just before it is drawn). Other texts are measured by the font's metrics.
KnownTextWidth& KnownText(KnownTextFont& f, const std::u16string& text, bool drawing) {
  const auto [entry, known] = t_known.widths.Find(f.id, text);
  KnownTextWidth& w = *entry;
  if (known) {
    if (drawing && !w.laidOut) {
      if (w.shaped) {
        w.runs = w.shaped->glyphRuns();
        w.shaped.reset();
        w.laidOut = true;
      } else {
        const int measured = w.width;
        Shape(w, f.font, true);
        w.width = measured;
      }
    }
    return w;
  }
  if (text.empty()) {
    w.laidOut = true;
    return w;
  }
  if (ShapedFigures::AllFigures(text)) {
    if (!f.figuresChecked) {
      f.figuresChecked = true;
      ++t_known.shapings;
      f.figures = ShapedFigures::Of(f.font);
    }
    if (f.figures) {
      f.figures->LayOutInto(w, text, [](qreal v) { return qRound(v); });
      return w;
    }
  }
  if (!(drawing || PlainLine(text)) || !Shape(w, f.font, drawing)) {
    ++t_known.shapings;
    w.width = f.fm.horizontalAdvance(ToQString(text));
  }
  return w;
}

int WidthOf(KnownTextFont& f, const std::u16string& text) { return KnownText(f, text, false).width; }
}  // namespace

uint64_t QtTextMeasurer::ShapingsOnThisThread() { return t_known.shapings; }
size_t QtTextMeasurer::KnownTextsOnThisThread() { return t_known.widths.entries.size(); }

SIZE QtTextMeasurer::GetTextExtent(const std::u16string& text, const TextFont& font) {
  KnownTextFont& f = fonts_->Use(font);
  SIZE s;
  s.cx = WidthOf(f, text);
  s.cy = f.metrics.tmHeight;
  return s;
}

void QtTextMeasurer::TextOut(const TextSurface& surface, const TextFont& font, COLORREF colour, int32_t x, int32_t y,
                             uint32_t align, const std::u16string& text) {
  if (!surface.pixels || surface.width <= 0 || surface.height <= 0) return;
  QPainter& painter = PainterOn(surface);
  KnownTextFont& f = fonts_->Use(font);
  if (target_->pen != colour) {
    painter.setPen(FromColorRef(colour));
    target_->pen = colour;
  }
  const TEXTMETRICW& tm = f.metrics;
  KnownTextWidth* known = PlainLine(text) ? &KnownText(f, text, true) : nullptr;
  const auto width = [&] { return known ? known->width : WidthOf(f, text); };
  int32_t left = x;
  if ((align & TextFlags::kAlignCenter) == TextFlags::kAlignCenter) {
    left = x - width() / 2;
  } else if (align & TextFlags::kAlignRight) {
    left = x - width();
  }
  int32_t baseline = y + tm.tmAscent;
  if ((align & TextFlags::kAlignBaseline) == TextFlags::kAlignBaseline) {
    baseline = y;
  } else if (align & TextFlags::kAlignBottom) {
    baseline = y - tm.tmDescent;
  }
  // An underline under glyphs of several fonts (a script the font lacks) is drawn by the
  // painter as one line; each run would draw its own at its font's place.
  if (!known || (font.underline && known->runs.size() > 1)) {
    ++t_known.shapings;
    painter.setFont(f.font);
    painter.drawText(QPoint(left, baseline), ToQString(text));
    return;
  }
  // Glyph runs carry their own font: the painter's is not asked.
  for (const QGlyphRun& run : known->runs) painter.drawGlyphRun(QPointF(left, baseline - known->ascent), run);
}

void QtTextMeasurer::DrawText(const TextSurface& surface, const TextFont& font, COLORREF colour, const RECT& rect,
                              uint32_t format, const std::u16string& text) {
  if (!surface.pixels || surface.width <= 0 || surface.height <= 0) return;
  QPainter& painter = PainterOn(surface);
  painter.setFont(fonts_->Use(font).font);
  painter.setPen(FromColorRef(colour));
  target_->pen = colour;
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

}  // namespace plat
