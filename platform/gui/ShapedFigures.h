#pragma once
// Figures (digits, signs, point, comma, per cent) laid out from glyphs kept per font instead of
// shaping each text: prices and changes are new texts at nearly every quote, and in the fonts of
// figures each of these characters is one glyph with one advance wherever it stands.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtGui/QFont>
#include <QtGui/QGlyphRun>

namespace plat {

class ShapedFigures {
 public:
  static constexpr std::u16string_view kFigures = u"0123456789.,+-%";

  // Whether the text is not empty and holds figures only.
  static bool AllFigures(std::u16string_view text) {
    if (text.empty()) return false;
    for (char16_t c : text)
      if (IndexOf(c) < 0) return false;
    return true;
  }

  // The font's figures, from one shaping of a line holding every pair of them. None when that
  // line is not each figure's own glyph and advance side by side (kerning, a ligature or another
  // form among them, a glyph from another font): texts of that font are shaped.
  static std::optional<ShapedFigures> Of(const QFont& font);

  // Lays a text of figures out as its shaping as one line would: the entry's `ascent`, `runs`
  // and `width` (the line's advance, rounded), `laidOut` set.
  template <class Entry, class RoundFn>
  void LayOutInto(Entry& k, std::u16string_view text, RoundFn round) const {
    QList<quint32> glyphs(static_cast<qsizetype>(text.size()));
    QList<QPointF> positions(static_cast<qsizetype>(text.size()));
    qreal x = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      const int f = IndexOf(text[i]);
      glyphs[static_cast<qsizetype>(i)] = glyph_[static_cast<size_t>(f)];
      positions[static_cast<qsizetype>(i)] = QPointF(x, y_);
      x += advance_[static_cast<size_t>(f)];
    }
    QGlyphRun run = run_;
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    k.runs = {run};
    k.ascent = ascent_;
    k.width = round(x);
    k.laidOut = true;
  }

 private:
  static int IndexOf(char16_t c) {
    if (c < kFirst || c > kLast) return -1;
    return kIndex[static_cast<size_t>(c - kFirst)];
  }
  static constexpr char16_t kFirst = u'%', kLast = u'9';
  // A figure's place in kFigures, by character from kFirst to kLast; -1 for others.
  static constexpr std::array<int8_t, kLast - kFirst + 1> kIndex = [] {
    std::array<int8_t, kLast - kFirst + 1> index{};
    index.fill(-1);
    for (size_t i = 0; i < kFigures.size(); ++i) index[static_cast<size_t>(kFigures[i] - kFirst)] = static_cast<int8_t>(i);
    return index;
  }();

  QGlyphRun run_;  // the font and flags of the runs
  qreal ascent_ = 0;
  qreal y_ = 0;  // the glyphs' height in the line
  std::array<quint32, kFigures.size()> glyph_{};
  std::array<qreal, kFigures.size()> advance_{};
};

}  // namespace plat
