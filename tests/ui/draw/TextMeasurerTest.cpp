#include "ui/draw/TextMeasurer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ui/draw/FixedAdvanceTextRenderer.h"
#include "ui/draw/Utf8ToWide.h"

using plat::POINT;
using plat::RECT;
using plat::SIZE;

namespace nbui::draw {
namespace {

// Fixed renderer, font height 10: cells 5 wide, boxes 4 wide on rows 1..7.
const TextFont kFont{"", 10};

struct Buffer {
  std::vector<uint32_t> px;
  int32_t w, h;
  Buffer(int32_t w_, int32_t h_, uint32_t fill = 0) : px(static_cast<size_t>(w_ * h_), fill), w(w_), h(h_) {}
  BitsView View() { return BitsView(px.data(), w, h, RECT{0, 0, w, h}); }
  uint32_t At(int32_t x, int32_t y) const { return px[static_cast<size_t>(y * w + x)]; }
  // Number of runs of pixels that differ from background on row y.
  int Runs(int32_t y, uint32_t background) const {
    int runs = 0;
    bool in = false;
    for (int32_t x = 0; x < w; ++x) {
      const bool on = At(x, y) != background;
      if (on && !in) ++runs;
      in = on;
    }
    return runs;
  }
};

TEST(TextMeasurerTest, MeasuresWithTheRenderer) {
  TextMeasurer m(RECT{1, 1, 0, 0});
  const SIZE s = m.GetTextExtent("abc", &kFont);
  EXPECT_EQ(s.cx, 15);
  EXPECT_EQ(s.cy, 10);
  EXPECT_EQ(m.GetTextMetrics(&kFont).tmAscent, 8);
  // An empty rectangle never draws.
  Buffer b(40, 20);
  m.RenderText(b.View(), "abc", &kFont, 0xFFFFFF, RECT{0, 0, 40, 20}, 0, 0);
  EXPECT_EQ(b.Runs(4, 0), 0);
}

TEST(TextMeasurerTest, DoubleAmpersandOnlyCollapsesInOpaqueDrawing) {
  struct Case {
    const char* text;
    bool blended;
    int vertical;
    int boxes;
  };
  const Case cases[] = {
      {"A&&B", false, 0, 3},  // formatted output: "&&" is one "&"
      {"A&B", false, 0, 3},   // aligned output: the single "&" is drawn
      {"A&&B", true, 1, 4},   // blended drawing keeps both
      {"A&&B", false, 4, 3},
  };
  for (const Case& c : cases) {
    Buffer b(60, 20);
    TextMeasurer m(RECT{0, 0, 60, 20});
    m.SetText(c.text);
    if (c.blended) {
      m.DrawTextFlags(b.View(), &kFont, 0xFF0000FF, RECT{0, 0, 60, 10}, 0, c.vertical);
    } else {
      m.DrawText(b.View(), &kFont, 0x0000FF, RECT{0, 0, 60, 20}, 0, c.vertical);
    }
    int best = 0;
    for (int32_t y = 0; y < 20; ++y) best = std::max(best, b.Runs(y, 0));
    EXPECT_EQ(best, c.boxes) << c.text << " blended " << c.blended;
  }
}

TEST(TextMeasurerTest, OpaqueDrawingOverTransparentMakesOnlyTextOpaque) {
  Buffer b(30, 12);
  TextMeasurer m(RECT{0, 0, 30, 12});
  m.RenderText(b.View(), "X", &kFont, 0x0000FF /* red */, RECT{0, 0, 30, 12}, 0, 0);
  EXPECT_EQ(b.At(0, 3), 0xFFFF0000u);
  EXPECT_EQ(b.At(4, 3), 0u);   // gap between cells
  EXPECT_EQ(b.At(10, 3), 0u);  // beyond the text
  EXPECT_EQ(b.At(0, 0), 0u);   // above the box
}

// A measurer takes the surface an earlier, larger one of the thread left, text and all.
TEST(TextMeasurerTest, TextOverAKeptSurfaceDrawsAsOverAFreshOne) {
  {
    Buffer big(80, 40);
    TextMeasurer m(RECT{0, 0, 80, 40});
    for (int32_t y = 0; y < 40; y += 10)
      m.RenderText(big.View(), "XXXXXXXXXXXXXXXX", &kFont, 0xFFFFFF, RECT{0, y, 80, y + 10}, 0, 0);
  }
  Buffer b(30, 12);
  {
    TextMeasurer m(RECT{0, 0, 30, 12});
    m.RenderText(b.View(), "X", &kFont, 0x0000FF, RECT{0, 0, 30, 12}, 0, 0);
  }
  EXPECT_EQ(b.At(0, 3), 0xFFFF0000u);
  for (const POINT p : {POINT{4, 3}, POINT{10, 3}, POINT{0, 0}, POINT{20, 8}})
    EXPECT_EQ(b.At(p.x, p.y), 0u) << p.x << "," << p.y;
  Buffer blended(30, 12, 0xFF000000);
  TextMeasurer m(RECT{0, 0, 30, 12});
  m.SetText("X");
  m.DrawTextFlags(blended.View(), &kFont, 0x80008000, RECT{0, 0, 30, 12}, 0, 0);
  EXPECT_EQ(blended.At(1, 3), AlphaBlendARGB(0x80008000, 0xFF000000));
  for (const POINT p : {POINT{10, 3}, POINT{20, 8}})
    EXPECT_EQ(blended.At(p.x, p.y), 0xFF000000u) << p.x << "," << p.y;
}

// The measurers of a thread, one after the other as canvases are, draw through one renderer on
// one surface of one size (a renderer keeps its painter on the surface it drew on), until the
// factory changes, and only on the thread that made the renderer; what they draw is what a
// measurer of their own draws.
TEST(TextMeasurerTest, MeasurersInTurnShareTheirRendererAndItsSurfaceUntilTheFactoryChanges) {
  struct Seen {
    int made = 0;
    std::vector<std::pair<int, TextSurface>> draws;  // the renderer's number and its surface
  };
  class Counting : public FixedAdvanceTextRenderer {
   public:
    Counting(Seen& seen) : seen_(seen), number_(++seen.made) {}
    void TextOut(const TextSurface& surface, const TextFont& font, COLORREF colour, int32_t x, int32_t y,
                 uint32_t align, const std::u16string& text) override {
      seen_.draws.emplace_back(number_, surface);
      FixedAdvanceTextRenderer::TextOut(surface, font, colour, x, y, align, text);
    }

   private:
    Seen& seen_;
    int number_;
  };
  Seen seen;
  const auto install = [&] { TextRenderer::SetFactory([&seen] { return std::make_unique<Counting>(seen); }); };
  install();
  struct Step {
    RECT rect;
    const char* text;
  };
  const Step steps[] = {{RECT{0, 0, 60, 20}, "XX X"}, {RECT{5, 2, 35, 14}, "X"}, {RECT{0, 0, 50, 16}, "XXX"}};
  for (const Step& step : steps) {
    Buffer b(60, 20, 0xFF102030u);
    TextMeasurer m(step.rect);
    m.RenderText(b.View(), step.text, &kFont, 0x0000FF, step.rect, 0, 0);
    EXPECT_EQ(b.At(step.rect.left, step.rect.top + 3), 0xFFFF0000u) << step.text;
    EXPECT_EQ(b.At(step.rect.left + 4, step.rect.top + 3), 0xFF102030u) << step.text;
    EXPECT_EQ(b.At(step.rect.left, step.rect.top), 0xFF102030u) << step.text;
  }
  EXPECT_EQ(seen.made, 1);
  ASSERT_EQ(seen.draws.size(), 3u);
  for (const auto& [number, surface] : seen.draws) {
    EXPECT_EQ(number, 1);
    EXPECT_EQ(surface.pixels, seen.draws[0].second.pixels);
    EXPECT_EQ(surface.width, seen.draws[0].second.width);
    EXPECT_EQ(surface.height, seen.draws[0].second.height);
  }
  // A factory installed again makes the next measurer's renderer.
  install();
  {
    Buffer b(60, 20);
    TextMeasurer m(RECT{0, 0, 30, 12});
    m.RenderText(b.View(), "X", &kFont, 0x0000FF, RECT{0, 0, 30, 12}, 0, 0);
    EXPECT_EQ(b.At(0, 3), 0xFFFF0000u);
  }
  EXPECT_EQ(seen.made, 2);
  ASSERT_EQ(seen.draws.size(), 4u);
  EXPECT_EQ(seen.draws.back().first, 2);
  // A measurer let go on another thread leaves its renderer to none there: what a renderer
  // knows of fonts is its own thread's.
  {
    auto moved = std::make_unique<TextMeasurer>(RECT{0, 0, 30, 12});
    Buffer b(30, 12);
    moved->RenderText(b.View(), "X", &kFont, 0x0000FF, RECT{0, 0, 30, 12}, 0, 0);
    const int mine = seen.draws.back().first;
    std::thread other([&] {
      {
        TextMeasurer first(RECT{0, 0, 20, 12});  // the thread's spare, with a renderer of its own
        Buffer c(20, 12);
        first.RenderText(c.View(), "X", &kFont, 0x0000FF, RECT{0, 0, 20, 12}, 0, 0);
      }
      moved.reset();
      TextMeasurer there(RECT{0, 0, 30, 12});
      Buffer c(30, 12);
      there.RenderText(c.View(), "X", &kFont, 0x0000FF, RECT{0, 0, 30, 12}, 0, 0);
      EXPECT_EQ(c.At(0, 3), 0xFFFF0000u);
    });
    other.join();
    EXPECT_NE(seen.draws.back().first, mine);
  }
  TextRenderer::SetFactory({});
  // The renderer the spare keeps is the last factory's: the default one is made after it.
  const size_t draws = seen.draws.size();
  TextMeasurer after(RECT{0, 0, 30, 12});
  Buffer b(30, 12);
  after.RenderText(b.View(), "X", &kFont, 0x0000FF, RECT{0, 0, 30, 12}, 0, 0);
  EXPECT_EQ(seen.draws.size(), draws);
  EXPECT_EQ(b.At(0, 3), 0xFFFF0000u);
}

// Whatever the target's place and width, each pixel of it the text changed comes back opaque
// and every other pixel stays as it was, translucent ones too.
TEST(TextMeasurerTest, OnlyThePixelsTheTextChangedComeBackAndOpaque) {
  const auto background = [](int32_t x, int32_t y) {
    return static_cast<uint32_t>(((x * 37 + y * 11) % 256) << 24 | (x * 5 % 64) << 16 | (y * 7 % 64) << 8 | 3);
  };
  FixedAdvanceTextRenderer renderer;
  for (int32_t left = 0; left < 5; ++left) {
    for (int32_t width = 1; width <= 23; width += 2) {
      SCOPED_TRACE(std::to_string(left) + " " + std::to_string(width));
      const RECT target{left, 2, left + width, 14};
      Buffer b(40, 16);
      for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 40; ++x) b.px[static_cast<size_t>(y * 40 + x)] = background(x, y);
      // What the renderer draws over the same pixels, on a surface of its own.
      Buffer drawn = b;
      renderer.TextOut({drawn.px.data(), 40, 16}, kFont, 0x00C0FF, target.left, target.top, TextFlags::kAlignLeft,
                       u"W&x");
      TextMeasurer m(RECT{0, 0, 40, 16});
      m.RenderText(b.View(), "W&x", &kFont, 0x00C0FF, target, 0, 0);
      int changed = 0;
      for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 40; ++x) {
          const uint32_t was = background(x, y), now = drawn.At(x, y);
          const bool inside = x >= target.left && x < target.right && y >= target.top && y < target.bottom;
          const uint32_t expected = inside && now != was ? now | 0xFF000000u : was;
          changed += expected != was;
          ASSERT_EQ(b.At(x, y), expected) << x << "," << y;
        }
      EXPECT_GT(changed, 0);
    }
  }
}

TEST(TextMeasurerTest, BlendedDrawingUsesAlphaAsCoverage) {
  Buffer b(30, 12, 0xFF000000);
  TextMeasurer m(RECT{0, 0, 30, 12});
  m.SetText("X");
  m.DrawTextFlags(b.View(), &kFont, 0, RECT{0, 0, 30, 12}, 0, 0);
  for (uint32_t p : b.px) EXPECT_EQ(p, 0xFF000000u);
  m.DrawTextFlags(b.View(), &kFont, 0x80008000, RECT{0, 0, 30, 12}, 0, 0);
  EXPECT_EQ(b.At(1, 3), AlphaBlendARGB(0x80008000, 0xFF000000));
  EXPECT_EQ(b.At(10, 3), 0xFF000000u);
}

// A renderer that also leaves one anti-aliased pixel, 40% grey, at (20, 10) of the surface.
class EdgeRenderer : public FixedAdvanceTextRenderer {
 public:
  void TextOut(const TextSurface& surface, const TextFont& font, COLORREF colour, int32_t x, int32_t y,
               uint32_t align, const std::u16string& text) override {
    FixedAdvanceTextRenderer::TextOut(surface, font, colour, x, y, align, text);
    Edge(surface);
  }
  void DrawText(const TextSurface& surface, const TextFont& font, COLORREF colour, const RECT& rect, uint32_t format,
                const std::u16string& text) override {
    FixedAdvanceTextRenderer::DrawText(surface, font, colour, rect, format, text);
    Edge(surface);
  }
  static void Edge(const TextSurface& surface) {
    if (surface.pixels && surface.width > 20 && surface.height > 10) surface.pixels[10 * surface.width + 20] = 0xFF666666;
  }
};

// A partly covered pixel of a translucent colour is the text's own colour at part of its
// strength: over black, 40% of what the fully covered body shows.
TEST(TextMeasurerTest, APartlyCoveredPixelTakesItsShareOfATranslucentColour) {
  TextRenderer::SetFactory([] { return std::make_unique<EdgeRenderer>(); });
  {
    Buffer b(30, 12, 0xFF000000);
    TextMeasurer m(RECT{0, 0, 30, 12});
    m.SetText("X");
    m.DrawTextFlags(b.View(), &kFont, 0x80008000, RECT{0, 0, 30, 12}, 0, 0);
    const uint32_t body = b.At(1, 3), edge = b.At(20, 10);
    EXPECT_EQ(body, 0xFF008000u);
    EXPECT_EQ(edge >> 24, 0xFFu);
    EXPECT_NEAR(static_cast<int>((edge >> 8) & 0xFF), 0x80 * 0x66 * 3 / 765, 1) << std::hex << edge;
    EXPECT_EQ(edge & 0xFF00FF, 0u);
  }
  TextRenderer::SetFactory({});
}

TEST(TextMeasurerTest, DrawsOnlyWhereTargetMeetsItsRectangle) {
  Buffer b(40, 12);
  TextMeasurer m(RECT{10, 0, 40, 12});
  // The text starts at x = 5; only cells from x = 10 on are inside the measurer.
  m.RenderText(b.View(), "XXXX", &kFont, 0xFFFFFF, RECT{5, 0, 40, 12}, 0, 0);
  for (int32_t x = 0; x < 10; ++x) EXPECT_EQ(b.At(x, 3), 0u) << x;
  EXPECT_EQ(b.At(10, 3), 0xFFFFFFFFu);
  EXPECT_EQ(b.At(20, 3), 0xFFFFFFFFu);
}

TEST(TextMeasurerTest, AlignmentCodes) {
  struct Case {
    int h, v;
    int32_t left, top;  // expected top-left pixel of the single box
  };
  // Target (0, 0)-(40, 20); one cell 5 wide, line 10 high, ascent 8, descent 2.
  const Case cases[] = {
      {0, 0, 0, 1},
      {2, 0, 35, 1},
      {1, 0, 18, 1},   // centre 20, half extent 2
      {0, 2, 0, 11},   // bottom: top = 20 - 10
      {0, 1, 0, 6},    // (0 + 20 - 2 - 8) / 2 = 5, box from row 6
  };
  for (const Case& c : cases) {
    Buffer b(40, 20);
    TextMeasurer m(RECT{0, 0, 40, 20});
    m.RenderText(b.View(), "X", &kFont, 0xFFFFFF, RECT{0, 0, 40, 20}, c.h, c.v);
    EXPECT_NE(b.At(c.left, c.top), 0u) << c.h << "," << c.v;
    if (c.left > 0) {
      EXPECT_EQ(b.At(c.left - 1, c.top), 0u) << c.h << "," << c.v;
    }
    EXPECT_EQ(b.At(c.left, c.top - 1), 0u) << c.h << "," << c.v;
  }
}

// A text drawn again in a box of the same size on the same one colour takes the pixels it left
// before, wherever the box stands, when the renderer draws alike anywhere; a text, colour,
// background or box that differs, or a box the destination cuts, is drawn again. Either way
// the pixels are the ones the renderer draws.
TEST(TextMeasurerTest, ATextDrawnAgainReusesItsPixelsOnlyWhereNothingElseDiffers) {
  static int draws = 0;
  class Alike : public FixedAdvanceTextRenderer {
   public:
    explicit Alike(bool alike) : alike_(alike) {}
    void TextOut(const TextSurface& surface, const TextFont& font, COLORREF colour, int32_t x, int32_t y,
                 uint32_t align, const std::u16string& text) override {
      ++draws;
      FixedAdvanceTextRenderer::TextOut(surface, font, colour, x, y, align, text);
    }
    bool DrawsAlikeAnywhere() const override { return alike_; }

   private:
    bool alike_;
  };
  constexpr uint32_t kBack = 0xFF102030u;
  constexpr COLORREF kColour = 0x00C0FF;
  const RECT first{2, 2, 32, 14};
  const RECT elsewhere{20, 10, 50, 22};
  struct Case {
    const char* name;
    bool alike;
    RECT box;
    const char* text;
    COLORREF colour;
    uint32_t background;
    bool speck;  // one pixel of the box in another colour
    bool reused;
  };
  const Case cases[] = {
      {"elsewhere", true, elsewhere, "W&x", kColour, kBack, false, true},
      {"same place", true, first, "W&x", kColour, kBack, false, true},
      {"a renderer that may draw otherwise", false, elsewhere, "W&x", kColour, kBack, false, false},
      {"another text", true, elsewhere, "W&y", kColour, kBack, false, false},
      {"another colour", true, elsewhere, "W&x", 0x0000FF, kBack, false, false},
      {"another background", true, elsewhere, "W&x", kColour, 0xFF203040u, false, false},
      {"a speck in the box", true, elsewhere, "W&x", kColour, kBack, true, false},
      {"a wider box", true, RECT{20, 10, 52, 22}, "W&x", kColour, kBack, false, false},
      {"a box the destination cuts", true, RECT{50, 10, 80, 22}, "W&x", kColour, kBack, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextRenderer::SetFactory([alike = c.alike] { return std::make_unique<Alike>(alike); });
    Buffer a(64, 24, kBack);
    TextMeasurer(RECT{0, 0, 64, 24}).RenderText(a.View(), "W&x", &kFont, kColour, first, 0, 0);
    Buffer b(64, 24, c.background);
    if (c.speck) b.px[static_cast<size_t>(20 * 64 + 45)] = 0xFF000000u;
    const Buffer was = b;
    Buffer drawn = b;
    const std::string text = c.text;
    FixedAdvanceTextRenderer().TextOut({drawn.px.data(), 64, 24}, kFont, c.colour, c.box.left, c.box.top,
                                       TextFlags::kAlignLeft, std::u16string(text.begin(), text.end()));
    const int before = draws;
    TextMeasurer(RECT{0, 0, 64, 24}).RenderText(b.View(), c.text, &kFont, c.colour, c.box, 0, 0);
    EXPECT_EQ(draws == before, c.reused);
    int changed = 0;
    for (int32_t y = 0; y < 24; ++y)
      for (int32_t x = 0; x < 64; ++x) {
        const bool inside = x >= c.box.left && x < c.box.right && y >= c.box.top && y < c.box.bottom;
        const uint32_t expected = inside && drawn.At(x, y) != was.At(x, y) ? drawn.At(x, y) | 0xFF000000u : was.At(x, y);
        changed += expected != was.At(x, y);
        ASSERT_EQ(b.At(x, y), expected) << x << "," << y;
      }
    EXPECT_GT(changed, 0);
  }
  TextRenderer::SetFactory(nullptr);
}

TEST(Utf8ToWideTest, ConversionTable) {
  struct Case {
    std::string in;
    std::u16string out;
    bool clean;
  };
  const Case cases[] = {
      {"abc", u"abc", true},
      {"\xC3\xA9", u"\u00E9", true},
      {"\xF0\x9F\x98\x80", u"\U0001F600", true},
      {"a\xC3", u"a\uFFFD", false},          // stray lead byte at the end
      {"\xE2\x82x", u"\uFFFD\uFFFDx", false},  // broken sequence: one U+FFFD per byte
      {"\xC0\xAF", u"\uFFFD\uFFFD", false},    // overlong
  };
  for (const Case& c : cases) {
    std::u16string out;
    EXPECT_EQ(StringUtil::AppendUtf8ToWide(out, c.in.data(), c.in.size()), c.clean);
    EXPECT_EQ(out, c.out);
  }
}

TEST(Utf8ToWideTest, FixedBufferStopsWhenFull) {
  char16_t buf[4] = {};
  const std::string s = "abcdef";
  EXPECT_FALSE(Win32UI::Utf8ToWideBuffer(buf, buf + 3, s.data(), s.data() + s.size()));
  EXPECT_EQ(std::u16string(buf, 3), u"abc");
  char16_t buf2[8] = {};
  const std::string stray = "ab\xC3";
  EXPECT_FALSE(Win32UI::Utf8ToWideBuffer(buf2, buf2 + 7, stray.data(), stray.data() + stray.size()));
  EXPECT_EQ(std::u16string(buf2), u"ab\uFFFD");
  char16_t buf3[8] = {};
  EXPECT_TRUE(Win32UI::Utf8ToWideBuffer(buf3, buf3 + 7, s.data(), s.data() + 3));
}

}  // namespace
}  // namespace nbui::draw
