#pragma once
// A text shaped once as one line, for the text caches of the device context and the canvas.
#include <memory>

#include <QtCore/QString>
#include <QtGui/QFont>
#include <QtGui/QTextLayout>
#include <QtGui/QTextOption>

namespace plat {

// Shapes the text as one unwrapped line into an entry with `width`, `ascent`, `runs`, `laidOut`
// and `shaped`; the line's advance, rounded, is its width as the font's metrics give it. With
// `drawing` the entry takes the glyph runs; otherwise it keeps the layout until its first
// drawing takes them from it. False, the entry laid out with nothing to draw, when the text
// makes no line.
template <class Entry, class RoundFn>
bool ShapeLineInto(Entry& k, const QString& text, const QFont& font, bool drawing, bool leftToRight, RoundFn round) {
  auto layout = std::make_unique<QTextLayout>(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  if (leftToRight) option.setTextDirection(Qt::LeftToRight);
  layout->setTextOption(option);
  layout->beginLayout();
  const QTextLine line = layout->createLine();
  layout->endLayout();
  if (!line.isValid()) {
    k.laidOut = true;  // nothing to draw
    return false;
  }
  k.ascent = line.ascent();
  k.width = round(line.horizontalAdvance());
  if (drawing) {
    k.runs = layout->glyphRuns();
    k.laidOut = true;
  } else {
    k.shaped = std::move(layout);
  }
  return true;
}

}  // namespace plat
