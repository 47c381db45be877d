/*
 * Shapes one test line per font and keeps each figure's glyph and advance if they prove the same
 * in every position, so that LayOutInto can later place figures by adding advances.
 */
#include "platform/gui/ShapedFigures.h"

#include <QtCore/QString>
#include <QtGui/QTextLayout>
#include <QtGui/QTextOption>

namespace plat {

std::optional<ShapedFigures> ShapedFigures::Of(const QFont& font) {
  // Every ordered pair of figures, "0001...%%": a pair that kerns, joins or takes other forms
  // shows as a glyph or advance of a figure unlike its others.
  QString line;
  line.reserve(static_cast<qsizetype>(2 * kFigures.size() * kFigures.size()));
  for (char16_t a : kFigures) {
    for (char16_t b : kFigures) {
      line += QChar(a);
      line += QChar(b);
    }
  }
  QTextLayout layout(line, font);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  const QTextLine shaped = layout.createLine();
  layout.endLayout();
  if (!shaped.isValid()) return std::nullopt;
  const QList<QGlyphRun> runs = layout.glyphRuns();
  // A second run would mean that part of the line has another font or other run settings, which
  // one template run can't carry.
  if (runs.size() != 1) return std::nullopt;
  const QList<quint32> glyphs = runs[0].glyphIndexes();
  const QList<QPointF> positions = runs[0].positions();
  // LayOutInto puts one glyph per character starting at x = 0, so the test line must do the same.
  if (glyphs.size() != line.size() || positions.size() != line.size() || positions[0].x() != 0) return std::nullopt;
  ShapedFigures s;
  s.ascent_ = shaped.ascent();
  s.y_ = positions[0].y();
  std::array<bool, kFigures.size()> seen{};
  for (qsizetype i = 0; i < line.size(); ++i) {
    const auto f = static_cast<size_t>(IndexOf(line[i].unicode()));
    // A glyph's advance is the distance to the next one; the last glyph has none after it and is
    // measured to the line's end.
    const qreal end = i + 1 < line.size() ? positions[i + 1].x() : shaped.horizontalAdvance();
    const qreal advance = end - positions[i].x();
    if (positions[i].y() != s.y_) return std::nullopt;
    if (!seen[f]) {
      seen[f] = true;
      s.glyph_[f] = glyphs[i];
      s.advance_[f] = advance;
    } else if (s.glyph_[f] != glyphs[i] || s.advance_[f] != advance) {
      return std::nullopt;
    }
  }
  s.run_ = runs[0];
  // The run stays as a template for font and flags; the test line's glyphs, positions and bounds
  // must not reach later texts.
  s.run_.setGlyphIndexes({});
  s.run_.setPositions({});
  s.run_.setBoundingRect(QRectF());
  return s;
}

}  // namespace plat
