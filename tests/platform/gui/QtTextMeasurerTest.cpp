#include "platform/gui/QtTextMeasurer.h"

#include <gtest/gtest.h>

#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include "GuiTestApp.h"

#include "platform/gui/GdiQt.h"
#include <algorithm>
#include <string>
#include <thread>
#include <vector>

using plat::CFont;
using plat::LOGFONTW;
using plat::QtTextMeasurer;
using plat::RECT;
using plat::SIZE;
using plat::TEXTMETRICW;

namespace {

class QtTextMeasurerTest : public ::testing::Test {
 protected:
  // The binary's one application, never destroyed: one torn down at exit crashed in the
  // GL context cleanup once the web engine was linked in.
  static void SetUpTestSuite() { EnsureGuiTestApp(); }
  nbui::draw::TextFont font{"Liberation Sans", 14};
};

// What the painter itself draws of a text put at (x, y) by the alignment as TextOut puts it, on
// the tests' background.
std::vector<uint32_t> PaintersOwn(const QFont& qfont, const QString& q, int width, int height, int x, int y,
                                  uint32_t align, const SIZE& extent, const nbui::draw::TextMetrics& m) {
  int left = x;
  if ((align & nbui::draw::TextFlags::kAlignCenter) == nbui::draw::TextFlags::kAlignCenter) left = x - extent.cx / 2;
  else if (align & nbui::draw::TextFlags::kAlignRight) left = x - extent.cx;
  const int baseline = (align & nbui::draw::TextFlags::kAlignBaseline) == nbui::draw::TextFlags::kAlignBaseline ? y : y + m.tmAscent;
  std::vector<uint32_t> own(width * height, 0xFF203040u);
  {
    QImage image(reinterpret_cast<uchar*>(own.data()), width, height, width * 4, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setFont(qfont);
    painter.setPen(QColor(0x40, 0xC0, 0xFF));
    painter.drawText(QPoint(left, baseline), q);
  }
  return own;
}

TEST_F(QtTextMeasurerTest, MetricsAndExtentsAreConsistent) {
  QtTextMeasurer r;
  const auto m = r.GetTextMetrics(font);
  EXPECT_GT(m.tmAscent, 0);
  EXPECT_GT(m.tmDescent, 0);
  EXPECT_EQ(m.tmHeight, m.tmAscent + m.tmDescent);
  const SIZE one = r.GetTextExtent(u"W", font);
  const SIZE two = r.GetTextExtent(u"WW", font);
  EXPECT_GT(one.cx, 0);
  EXPECT_EQ(two.cx, 2 * one.cx);
  EXPECT_EQ(one.cy, m.tmHeight);
  EXPECT_EQ(r.GetTextExtent(u"", font).cx, 0);
}

TEST_F(QtTextMeasurerTest, DrawsIntoTheBufferInPlace) {
  QtTextMeasurer r;
  std::vector<uint32_t> px(60 * 20, 0);
  r.TextOut({px.data(), 60, 20}, font, 0xFFFFFF, 2, 2, nbui::draw::TextFlags::kAlignLeft, u"Hi");
  int lit = 0;
  for (uint32_t p : px) {
    if (p) ++lit;
    EXPECT_LE(p & 0xFF, p >> 24);  // premultiplied: no channel above alpha
  }
  EXPECT_GT(lit, 10);
  // Nothing lands left of the reference point.
  for (int y = 0; y < 20; ++y) EXPECT_EQ(px[static_cast<size_t>(y * 60)], 0u);
}

// One renderer keeps its painter between texts and surfaces; each text lands as a renderer
// of its own would draw it, with the pixels changed between texts as a canvas changes them.
TEST_F(QtTextMeasurerTest, TextsInARowDrawAsEachAlone) {
  namespace TextFlags = nbui::draw::TextFlags;
  using nbui::draw::TextFont;
  using nbui::draw::TextSurface;
  std::vector<uint32_t> a(80 * 30, 0), b(50 * 20, 0), aloneA(80 * 30, 0), aloneB(50 * 20, 0);
  const TextFont bold{"Liberation Sans", 13, 700};
  struct Step {
    std::vector<uint32_t>* mine;
    std::vector<uint32_t>* alone;
    int32_t width, height;
    const TextFont* font;
    COLORREF colour;
    bool textOut;
    const char16_t* text;
  };
  const Step steps[] = {
      {&a, &aloneA, 80, 30, &font, 0x0000FF, true, u"Ab"},   {&a, &aloneA, 80, 30, &bold, 0x00FF00, false, u"12.5"},
      {&b, &aloneB, 50, 20, &font, 0xFF0000, false, u"&Go"}, {&a, &aloneA, 80, 30, &font, 0xFFFFFF, true, u"xyz"},
  };
  QtTextMeasurer kept;
  for (const Step& s : steps) {
    for (auto* px : {s.mine, s.alone}) std::fill(px->begin() + 40, px->begin() + 200, 0xFF102030u);
    QtTextMeasurer fresh;
    for (auto [r, px] : {std::pair{&kept, s.mine}, std::pair{&fresh, s.alone}}) {
      const TextSurface surface{px->data(), s.width, s.height};
      if (s.textOut)
        r->TextOut(surface, *s.font, s.colour, 3, 4, TextFlags::kAlignLeft, s.text);
      else
        r->DrawText(surface, *s.font, s.colour, RECT{0, 0, s.width, s.height}, TextFlags::kRight, s.text);
    }
    EXPECT_EQ(*s.mine, *s.alone) << std::string(s.text, s.text + std::char_traits<char16_t>::length(s.text));
  }
  const auto inked = [](const std::vector<uint32_t>& px) {
    return std::count_if(px.begin(), px.end(), [](uint32_t p) { return p != 0 && p != 0xFF102030u; });
  };
  EXPECT_GT(inked(a), 20);
  EXPECT_GT(inked(b), 20);
}

// A text drawn again comes from its kept shaping: each drawing, the first and the later ones,
// has the pixels of the painter's own drawing of the text at its baseline.
TEST_F(QtTextMeasurerTest, ATextDrawnAgainLandsAsThePaintersOwnDrawing) {
  namespace TextFlags = nbui::draw::TextFlags;
  using nbui::draw::TextFont;
  using nbui::draw::TextMetrics;
  const TextFont bold{"Liberation Sans", 13, 700};
  const TextFont underlined{"Liberation Sans", 12, 400, true, true};
  struct Case {
    const TextFont* font;
    uint32_t align;
    const char16_t* text;
  };
  const Case cases[] = {
      {&font, TextFlags::kAlignLeft, u"43,300.25"},
      {&bold, TextFlags::kAlignRight, u"AAPL +1.25"},
      {&underlined, TextFlags::kAlignCenter, u"Wij fi ffl"},
      {&font, TextFlags::kAlignBaseline, u"\u00e9t\u00e9 \u05e9\u05dc\u05d5\u05dd"},
      {&font, TextFlags::kAlignLeft, u"a\tb"},
      {&font, TextFlags::kAlignLeft, u"\u05e9\u05dc\u05d5\u05dd 12"},
  };
  constexpr int kWidth = 160, kHeight = 30;
  QtTextMeasurer r;
  for (const Case& c : cases) {
    const std::u16string text = c.text;
    const SIZE extent = r.GetTextExtent(text, *c.font);
    const TextMetrics m = r.GetTextMetrics(*c.font);
    const int x = 80, y = 20;
    const std::vector<uint32_t> own = PaintersOwn(plat::QtFontFor(QtTextMeasurer::LogFontOf(*c.font)),
                                                  QString::fromStdU16String(text), kWidth, kHeight * 2, x, y,
                                                  c.align, extent, m);
    for (int round = 0; round < 2; ++round) {
      std::vector<uint32_t> px(kWidth * kHeight * 2, 0xFF203040u);
      r.TextOut({px.data(), kWidth, kHeight * 2}, *c.font, RGB(0x40, 0xC0, 0xFF), x, y, c.align, text);
      EXPECT_EQ(px, own) << round << " " << QString::fromStdU16String(text).toStdString();
    }
  }
  // A text drawn before it is measured measures as the font's metrics measure it.
  for (const Case& c : cases) {
    const std::u16string text = std::u16string(c.text) + u" 7 ";
    std::vector<uint32_t> px(kWidth * kHeight, 0);
    r.TextOut({px.data(), kWidth, kHeight}, *c.font, 0xFFFFFF, 2, 2, TextFlags::kAlignLeft, text);
    const QFontMetrics metrics(plat::QtFontFor(QtTextMeasurer::LogFontOf(*c.font)));
    EXPECT_EQ(r.GetTextExtent(text, *c.font).cx, metrics.horizontalAdvance(QString::fromStdU16String(text)))
        << QString::fromStdU16String(text).toStdString();
  }
}

// A text measured before it is drawn, as tiles and cells do, is shaped once: its width is the
// font metrics' width and its drawing the painter's own, from the same shaping.
TEST_F(QtTextMeasurerTest, ATextMeasuredThenDrawnIsShapedOnce) {
  namespace TextFlags = nbui::draw::TextFlags;
  using nbui::draw::TextFont;
  using nbui::draw::TextMetrics;
  const TextFont bold{"Liberation Sans", 13, 700};
  const TextFont small{"DejaVu Sans", 9};
  const TextFont italic{"Liberation Serif", 17, 400, true};
  const TextFont mono{"DejaVu Sans Mono", 12, 400, false, true};
  struct Case {
    const TextFont* font;
    const char16_t* text;
    uint32_t align;
  };
  // Each text ends in a mark of this test and run, so that none was met before on this thread.
  const Case cases[] = {
      {&font, u"43,300.25 ·1", TextFlags::kAlignLeft},
      {&bold, u"-12.75 ·2", TextFlags::kAlignRight},
      {&small, u"AAPL  +0.33% ·3", TextFlags::kAlignCenter},
      {&italic, u"Wij fi ffl AV To ·4", TextFlags::kAlignLeft},
      {&mono, u"0.0001 ·5 ", TextFlags::kAlignBaseline},
      {&font, u"été שלום ·6", TextFlags::kAlignRight},
      {&bold, u"  ·7", TextFlags::kAlignLeft},
  };
  constexpr int kWidth = 200, kHeight = 40;
  static int run = 0;
  const std::string mark = std::to_string(++run);
  QtTextMeasurer r;
  for (const Case& c : cases) {
    const std::u16string text = c.text + std::u16string(mark.begin(), mark.end());
    const QString q = QString::fromStdU16String(text);
    const QFont qfont = plat::QtFontFor(QtTextMeasurer::LogFontOf(*c.font));
    const uint64_t before = QtTextMeasurer::ShapingsOnThisThread();
    const SIZE extent = r.GetTextExtent(text, *c.font);
    EXPECT_EQ(extent.cx, QFontMetrics(qfont).horizontalAdvance(q)) << q.toStdString();
    EXPECT_EQ(r.GetTextExtent(text, *c.font).cx, extent.cx) << q.toStdString();
    const TextMetrics m = r.GetTextMetrics(*c.font);
    const int x = 100, y = 20;
    const std::vector<uint32_t> own = PaintersOwn(qfont, q, kWidth, kHeight, x, y, c.align, extent, m);
    for (int round = 0; round < 2; ++round) {
      std::vector<uint32_t> px(kWidth * kHeight, 0xFF203040u);
      r.TextOut({px.data(), kWidth, kHeight}, *c.font, RGB(0x40, 0xC0, 0xFF), x, y, c.align, text);
      EXPECT_EQ(px, own) << round << " " << q.toStdString();
    }
    EXPECT_EQ(QtTextMeasurer::ShapingsOnThisThread() - before, 1u) << q.toStdString();
  }
}

// Figures, new at nearly every quote, are laid out from the glyphs their font keeps, not shaped
// each: they measure as the font's metrics measure them and draw as the painter draws them.
// Texts with anything else in them are shaped.
TEST_F(QtTextMeasurerTest, NewFiguresMeasureAndDrawAsShapedWithoutShapingEach) {
  namespace TextFlags = nbui::draw::TextFlags;
  using nbui::draw::TextFont;
  using nbui::draw::TextMetrics;
  const TextFont fonts[] = {font, {"Liberation Sans", 13, 700}, {"Liberation Serif", 17, 400, true, true},
                            {"DejaVu Sans Mono", 12}, {"Carlito", 22}};
  // Texts this thread has not met: each run's figures are its own.
  static int run = 0;
  const std::string mark = std::to_string(++run);
  const auto figures = [&](const char16_t* text) { return text + std::u16string(mark.begin(), mark.end()); };
  struct Case {
    std::u16string text;
    uint32_t align;
    bool shaped;
  };
  const Case cases[] = {
      {figures(u"43,300.25"), TextFlags::kAlignRight, false}, {figures(u"-12.75"), TextFlags::kAlignLeft, false},
      {figures(u"+0.33%"), TextFlags::kAlignCenter, false},   {figures(u"0.000"), TextFlags::kAlignBaseline, false},
      {figures(u"1.25 AV"), TextFlags::kAlignRight, true},    {figures(u"12:3"), TextFlags::kAlignLeft, true},
      {figures(u"\u2212"), TextFlags::kAlignLeft, true},      {figures(u"fi1"), TextFlags::kAlignCenter, true},
  };
  constexpr int kWidth = 200, kHeight = 40;
  QtTextMeasurer r;
  for (const TextFont& f : fonts) {
    const QFont qfont = plat::QtFontFor(QtTextMeasurer::LogFontOf(f));
    const TextMetrics m = r.GetTextMetrics(f);
    r.GetTextExtent(figures(u"9"), f);  // the font's first figures: its glyphs looked for
    for (const Case& c : cases) {
      const QString q = QString::fromStdU16String(c.text);
      SCOPED_TRACE(q.toStdString() + " " + f.face + " " + std::to_string(f.height));
      const uint64_t before = QtTextMeasurer::ShapingsOnThisThread();
      const SIZE extent = r.GetTextExtent(c.text, f);
      EXPECT_EQ(extent.cx, QFontMetrics(qfont).horizontalAdvance(q));
      EXPECT_EQ(extent.cy, m.tmHeight);
      const int x = 100, y = 20;
      const std::vector<uint32_t> own = PaintersOwn(qfont, q, kWidth, kHeight, x, y, c.align, extent, m);
      for (int round = 0; round < 2; ++round) {
        std::vector<uint32_t> px(kWidth * kHeight, 0xFF203040u);
        r.TextOut({px.data(), kWidth, kHeight}, f, RGB(0x40, 0xC0, 0xFF), x, y, c.align, c.text);
        EXPECT_EQ(px, own) << round;
      }
      EXPECT_EQ(QtTextMeasurer::ShapingsOnThisThread() - before, c.shaped ? 1u : 0u);
    }
  }
}

// Cells and tiles of a few windows show more than a thousand texts a pass, prices coming back
// to figures of a few passes before: the texts of a pass, measured and drawn again, are not
// shaped again, and the thread keeps no more than its bound of texts, giving up the one least
// recently used.
TEST_F(QtTextMeasurerTest, TheTextsOfAPassAreNotShapedAgainAndTheLeastRecentlyUsedGoFirst) {
  namespace TextFlags = nbui::draw::TextFlags;
  using nbui::draw::TextFont;
  const TextFont bold{"Liberation Sans", 13, 700};
  static int run = 0;
  const std::u16string mark = u" \u00b7" + [] {
    const std::string n = std::to_string(++run);
    return std::u16string(n.begin(), n.end());
  }();
  const auto price = [&](int i) {
    const std::string p = "43," + std::to_string(100 + i / 100) + "." + std::to_string(100 + i % 100).substr(1);
    return std::u16string(p.begin(), p.end()) + mark;
  };
  std::vector<uint32_t> px(120 * 20, 0);
  QtTextMeasurer r;
  // A cell: measured to be placed, then drawn.
  const auto cell = [&](const std::u16string& text, const TextFont& f) {
    const SIZE extent = r.GetTextExtent(text, f);
    r.TextOut({px.data(), 120, 20}, f, 0xFFFFFF, 118 - extent.cx, 2, TextFlags::kAlignLeft, text);
  };
  constexpr int kTexts = 1500;
  ASSERT_LT(kTexts, static_cast<int>(QtTextMeasurer::kMostKnownTexts));
  uint64_t before = QtTextMeasurer::ShapingsOnThisThread();
  for (int i = 0; i < kTexts; ++i) cell(price(i), i % 2 ? bold : font);
  EXPECT_EQ(QtTextMeasurer::ShapingsOnThisThread() - before, static_cast<uint64_t>(kTexts));
  before = QtTextMeasurer::ShapingsOnThisThread();
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < kTexts; ++i) cell(price(i), i % 2 ? bold : font);
  EXPECT_EQ(QtTextMeasurer::ShapingsOnThisThread() - before, 0u);
  EXPECT_LE(QtTextMeasurer::KnownTextsOnThisThread(), QtTextMeasurer::kMostKnownTexts);

  // Enough new texts to fill the bound twice over, the first price drawn again now and then:
  // it stays, the second (not drawn since) is shaped again.
  for (int i = 0; i < 2 * static_cast<int>(QtTextMeasurer::kMostKnownTexts); ++i) {
    cell(price(kTexts + i), font);
    if (i % 500 == 0) cell(price(0), font);
    ASSERT_LE(QtTextMeasurer::KnownTextsOnThisThread(), QtTextMeasurer::kMostKnownTexts);
  }
  EXPECT_EQ(QtTextMeasurer::KnownTextsOnThisThread(), QtTextMeasurer::kMostKnownTexts);
  before = QtTextMeasurer::ShapingsOnThisThread();
  cell(price(0), font);
  EXPECT_EQ(QtTextMeasurer::ShapingsOnThisThread() - before, 0u);
  cell(price(1), bold);
  EXPECT_EQ(QtTextMeasurer::ShapingsOnThisThread() - before, 1u);
}

// The same text in other fonts, the empty text and texts beyond ASCII: each measures as its
// font's metrics measure it and draws as the painter draws it, first and from its kept shaping.
TEST_F(QtTextMeasurerTest, EachFontOfATextMeasuresAndDrawsItsOwn) {
  namespace TextFlags = nbui::draw::TextFlags;
  using nbui::draw::TextFont;
  using nbui::draw::TextMetrics;
  const TextFont fonts[] = {font, {"Liberation Sans", 13, 700}, {"Liberation Sans", 22},
                            {"Liberation Serif", 14, 400, true, true}, {"DejaVu Sans Mono", 12}};
  const char16_t* texts[] = {u"412.55", u"\u00e9t\u00e9 \u20ac 12", u"\u05e9\u05dc\u05d5\u05dd 12",
                             u"12 \u05e9\u05dc\u05d5\u05dd", u"\u4e2d\u6587 AV"};
  constexpr int kWidth = 200, kHeight = 40;
  QtTextMeasurer r;
  for (int round = 0; round < 2; ++round) {
    for (const TextFont& f : fonts) {
      const QFont qfont = plat::QtFontFor(QtTextMeasurer::LogFontOf(f));
      const TextMetrics m = r.GetTextMetrics(f);
      for (const char16_t* t : texts) {
        const std::u16string text = t;
        const QString q = QString::fromStdU16String(text);
        SCOPED_TRACE(q.toStdString() + " " + std::to_string(f.height) + " " + std::to_string(round));
        EXPECT_EQ(r.GetTextExtent(text, f).cx, QFontMetrics(qfont).horizontalAdvance(q));
        std::vector<uint32_t> own(kWidth * kHeight, 0xFF203040u), px = own;
        {
          QImage image(reinterpret_cast<uchar*>(own.data()), kWidth, kHeight, kWidth * 4,
                       QImage::Format_ARGB32_Premultiplied);
          QPainter painter(&image);
          painter.setFont(qfont);
          painter.setPen(QColor(0xF0, 0xE0, 0x10));
          painter.drawText(QPoint(4, 6 + m.tmAscent), q);
        }
        r.TextOut({px.data(), kWidth, kHeight}, f, RGB(0xF0, 0xE0, 0x10), 4, 6, TextFlags::kAlignLeft, text);
        EXPECT_EQ(px, own);
      }
    }
  }
  const uint64_t before = QtTextMeasurer::ShapingsOnThisThread();
  std::vector<uint32_t> px(20 * 20, 0);
  for (const TextFont& f : fonts) {
    EXPECT_EQ(r.GetTextExtent(u"", f).cx, 0);
    r.TextOut({px.data(), 20, 20}, f, 0xFFFFFF, 2, 2, TextFlags::kAlignLeft, u"");
  }
  EXPECT_EQ(QtTextMeasurer::ShapingsOnThisThread(), before);
  EXPECT_TRUE(std::all_of(px.begin(), px.end(), [](uint32_t p) { return p == 0; }));
}

// What a measurer may reuse: a text drawn in a box of one size on one colour comes out the same
// pixels wherever the box stands, for each way of placing it in the box.
TEST_F(QtTextMeasurerTest, ATextDrawsAlikeWhereverItsBoxStands) {
  namespace TextFlags = nbui::draw::TextFlags;
  using nbui::draw::TextFont;
  using nbui::draw::TextSurface;
  const TextFont italic{"Liberation Sans", 13, 700, true, false};
  const TextFont underlined{"Liberation Sans", 11, 400, false, true};
  struct Case {
    const TextFont* font;
    bool textOut;
    uint32_t flags;  // the alignment of TextOut (at the box's corner) or the format of DrawText
    const char16_t* text;
  };
  const Case cases[] = {
      {&font, true, TextFlags::kAlignLeft, u"43,300.25"},
      {&italic, true, TextFlags::kAlignLeft, u"AAPL +1.25"},
      {&underlined, true, TextFlags::kAlignLeft, u"Filled 300"},
      {&font, false, TextFlags::kRight | TextFlags::kVCenter | TextFlags::kSingleLine | TextFlags::kNoClip, u"1,250"},
      {&italic, false, TextFlags::kCenter | TextFlags::kVCenter | TextFlags::kSingleLine | TextFlags::kNoClip, u"Buy"},
      {&font, false, TextFlags::kLeft | TextFlags::kWordBreak | TextFlags::kNoClip, u"Limit order day"},
  };
  constexpr int32_t kW = 70, kH = 36, kBig = 120;
  constexpr uint32_t kBack = 0xFF102030u;
  for (const Case& c : cases) {
    const std::u16string text = c.text;
    SCOPED_TRACE(std::string(text.begin(), text.end()));
    const auto draw = [&](int32_t left, int32_t top) {
      std::vector<uint32_t> px(static_cast<size_t>(kBig * kBig), kBack);
      QtTextMeasurer r;
      const TextSurface surface{px.data(), kBig, kBig};
      if (c.textOut)
        r.TextOut(surface, *c.font, 0x00C0FF, left, top, c.flags, text);
      else
        r.DrawText(surface, *c.font, 0x00C0FF, RECT{left, top, left + kW, top + kH}, c.flags, text);
      std::vector<uint32_t> box;
      for (int32_t y = top; y < top + kH; ++y)
        box.insert(box.end(), px.begin() + y * kBig + left, px.begin() + y * kBig + left + kW);
      return box;
    };
    const std::vector<uint32_t> first = draw(0, 0);
    EXPECT_GT(std::count_if(first.begin(), first.end(), [](uint32_t p) { return p != kBack; }), 20);
    for (const auto [left, top] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{3, 2}, std::pair{37, 51}})
      EXPECT_EQ(draw(left, top), first) << left << "," << top;
  }
}

TEST_F(QtTextMeasurerTest, FormattedDrawingCollapsesDoubleAmpersand) {
  QtTextMeasurer r;
  const SIZE amp = r.GetTextExtent(u"a&b", font);
  std::vector<uint32_t> px(100 * 20, 0);
  r.DrawText({px.data(), 100, 20}, font, 0xFFFFFF, RECT{0, 0, 100, 20},
             nbui::draw::TextFlags::kSingleLine, u"a&&b");
  int right = -1;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 100; ++x)
      if (px[static_cast<size_t>(y * 100 + x)]) right = std::max(right, x);
  EXPECT_LE(right, amp.cx + 1);
}

TEST_F(QtTextMeasurerTest, WorksOffTheGuiThread) {
  std::vector<uint32_t> px(60 * 20, 0);
  SIZE s{};
  std::thread t([&] {
    QtTextMeasurer r;
    s = r.GetTextExtent(u"abc", font);
    r.TextOut({px.data(), 60, 20}, font, 0xFFFFFF, 0, 0, 0, u"abc");
  });
  t.join();
  EXPECT_GT(s.cx, 0);
  int lit = 0;
  for (uint32_t p : px) lit += p != 0;
  EXPECT_GT(lit, 0);
}

}  // namespace

namespace {

TEST_F(QtTextMeasurerTest, MeasuresLikeTheDeviceContextFonts) {
  CFont gdi;
  LOGFONTW lf = QtTextMeasurer::LogFontOf(font);
  ASSERT_TRUE(gdi.CreateFontIndirect(&lf));
  QtTextMeasurer r;
  const TEXTMETRICW& tm = plat::FontMetrics(gdi);
  const auto m = r.GetTextMetrics(font);
  EXPECT_EQ(m.tmAscent, tm.tmAscent);
  EXPECT_EQ(m.tmHeight, tm.tmHeight);
  EXPECT_EQ(m.tmAveCharWidth, tm.tmAveCharWidth);
}

}  // namespace

namespace {

std::vector<LONG> Fields(const TEXTMETRICW& m) {
  return {m.tmHeight,        m.tmAscent,      m.tmDescent,   m.tmInternalLeading, m.tmExternalLeading,
          m.tmAveCharWidth,  m.tmMaxCharWidth, m.tmWeight,   m.tmItalic,          m.tmUnderlined,
          m.tmStruckOut,     m.tmPitchAndFamily};
}

// Metrics are kept per font: every change of the font (face, size, weight, slant, lines,
// pitch) gets its own answer, the same one as worked out anew, in any order of asking.
TEST_F(QtTextMeasurerTest, KeptMetricsFollowEveryChangeOfTheFont) {
  QFont base("Liberation Sans");
  base.setPixelSize(14);
  struct Case {
    const char* what;
    QFont font;
  };
  std::vector<Case> cases{{"base", base}};
  auto with = [&](const char* what, auto change) {
    QFont f(base);
    change(f);
    cases.push_back({what, f});
  };
  with("larger", [](QFont& f) { f.setPixelSize(22); });
  with("smaller", [](QFont& f) { f.setPixelSize(9); });
  with("bold", [](QFont& f) { f.setWeight(QFont::Bold); });
  with("italic", [](QFont& f) { f.setItalic(true); });
  with("underlined", [](QFont& f) { f.setUnderline(true); });
  with("struck out", [](QFont& f) { f.setStrikeOut(true); });
  with("fixed pitch", [](QFont& f) { f.setFamily("DejaVu Sans Mono"); });
  with("other face", [](QFont& f) { f.setFamily("DejaVu Sans"); });
  for (int round = 0; round < 2; ++round)
    for (const Case& c : cases)
      EXPECT_EQ(Fields(plat::ComputeTextMetrics(c.font)), Fields(plat::ComputeTextMetricsOf(c.font))) << c.what;
  const auto at = [&](const std::string& what) {
    for (const Case& c : cases)
      if (what == c.what) return plat::ComputeTextMetrics(c.font);
    ADD_FAILURE() << what;
    return TEXTMETRICW{};
  };
  EXPECT_GT(at("larger").tmHeight, at("base").tmHeight);
  EXPECT_LT(at("smaller").tmHeight, at("base").tmHeight);
  EXPECT_EQ(at("bold").tmWeight, QFont::Bold);
  EXPECT_EQ(at("italic").tmItalic, 1);
  EXPECT_EQ(at("underlined").tmUnderlined, 1);
  EXPECT_EQ(at("struck out").tmStruckOut, 1);
  EXPECT_NE(at("fixed pitch").tmPitchAndFamily, at("base").tmPitchAndFamily);
  EXPECT_NE(Fields(at("other face")), Fields(at("base")));
  // One font object changed after it was measured is measured as it is now.
  QFont changed(base);
  const LONG before = plat::ComputeTextMetrics(changed).tmHeight;
  changed.setPixelSize(30);
  EXPECT_GT(plat::ComputeTextMetrics(changed).tmHeight, before);
  EXPECT_EQ(Fields(plat::ComputeTextMetrics(changed)), Fields(plat::ComputeTextMetricsOf(changed)));
}

}  // namespace
