#include "platform/gui/ShapedFigures.h"

#include <gtest/gtest.h>

#include <QtGui/QFont>
#include <QtGui/QFontMetricsF>
#include <QtGui/QRawFont>
#include <QtGui/QTextLayout>
#include <QtGui/QTextOption>

#include "GuiTestApp.h"
#include "platform/gui/GdiQt.h"
#include "platform/gui/ShapedLine.h"

#include <string>
#include <vector>

namespace {

using plat::ShapedFigures;

struct Laid {
  int width = 0;
  qreal ascent = 0;
  bool laidOut = false;
  QList<QGlyphRun> runs;
  std::unique_ptr<QTextLayout> shaped;
};

QFont Font(const char* face, int pixels, bool kerning, bool bold = false, bool italic = false, bool underline = false) {
  QFont f(face);
  f.setPixelSize(pixels);
  f.setKerning(kerning);
  f.setHintingPreference(QFont::PreferFullHinting);
  f.setWeight(bold ? QFont::Bold : QFont::Normal);
  f.setItalic(italic);
  f.setUnderline(underline);
  return f;
}

class ShapedFiguresTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureGuiTestApp(); }
};

// Figures laid out from the font's kept glyphs are the glyphs, places, width and height of
// the text's own shaping as one line, in each font the program makes (kerning off).
TEST_F(ShapedFiguresTest, FiguresLayOutAsTheirShaping) {
  const QFont fonts[] = {Font("Liberation Sans", 14, false), Font("Liberation Sans", 13, false, true),
                         Font("Liberation Serif", 17, false, false, true, true), Font("DejaVu Sans Mono", 12, false),
                         Font("DejaVu Sans", 9, false), Font("Carlito", 22, false)};
  std::vector<std::u16string> texts = {u"43,300.25", u"-12.75", u"+0.33%", u"1,250", u"0.0001", u"7", u"%%--++..,,11"};
  for (char16_t a : ShapedFigures::kFigures)
    for (char16_t b : ShapedFigures::kFigures) texts.push_back({a, b, a});
  for (const QFont& font : fonts) {
    const std::optional<ShapedFigures> figures = ShapedFigures::Of(font);
    ASSERT_TRUE(figures) << font.family().toStdString();
    for (const std::u16string& text : texts) {
      const QString q = QString::fromStdU16String(text);
      SCOPED_TRACE(font.family().toStdString() + " " + std::to_string(font.pixelSize()) + " " + q.toStdString());
      ASSERT_TRUE(ShapedFigures::AllFigures(text));
      Laid shaped, kept;
      ASSERT_TRUE(plat::ShapeLineInto(shaped, q, font, true, false, [](qreal v) { return qRound(v); }));
      figures->LayOutInto(kept, text, [](qreal v) { return qRound(v); });
      EXPECT_TRUE(kept.laidOut);
      EXPECT_EQ(kept.width, shaped.width);
      EXPECT_EQ(kept.width, qRound(QFontMetricsF(font).horizontalAdvance(q)));
      EXPECT_EQ(kept.ascent, shaped.ascent);
      ASSERT_EQ(kept.runs.size(), 1);
      ASSERT_EQ(shaped.runs.size(), 1);
      const QGlyphRun& k = kept.runs[0];
      const QGlyphRun& s = shaped.runs[0];
      EXPECT_EQ(k.glyphIndexes(), s.glyphIndexes());
      EXPECT_EQ(k.positions(), s.positions());
      EXPECT_EQ(k.rawFont(), s.rawFont());
      EXPECT_EQ(k.flags(), s.flags());
    }
  }
}

// A font whose figures kern (kerning asked for) lays figures out otherwise than glyph by
// glyph: it has no kept figures and its texts are shaped. Without kerning it has them.
TEST_F(ShapedFiguresTest, AFontWhoseFiguresKernHasNone) {
  for (const char* face : {"Liberation Serif", "Carlito"}) {
    SCOPED_TRACE(face);
    const QFont kerned = Font(face, 14, true);
    const QFontMetricsF metrics(kerned);
    // The font kerns some pair: the pair is narrower or wider than its figures side by side.
    bool kerns = false;
    for (char16_t a : ShapedFigures::kFigures)
      for (char16_t b : ShapedFigures::kFigures)
        kerns = kerns || metrics.horizontalAdvance((QString(QChar(a)) + QChar(b))) !=
                             metrics.horizontalAdvance(QChar(a)) + metrics.horizontalAdvance(QChar(b));
    ASSERT_TRUE(kerns);
    EXPECT_FALSE(ShapedFigures::Of(kerned));
    EXPECT_TRUE(ShapedFigures::Of(Font(face, 14, false)));
  }
}

TEST_F(ShapedFiguresTest, OnlyTextsOfFiguresAreFigures) {
  struct Case {
    const char16_t* text;
    bool figures;
  };
  const Case cases[] = {
      {u"0123456789", true}, {u"-1,250.75%", true}, {u"+", true},       {u"", false},
      {u"1 250", false},     {u"12:30", false},     {u"\u22125", false}, {u"1.25 AV", false},
      {u"\u0661\u0662", false}, {u"12\u00a0", false}, {u"(1.25)", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShapedFigures::AllFigures(std::u16string_view(c.text)), c.figures)
        << QString::fromUtf16(c.text).toStdString();
  }
}

}  // namespace
