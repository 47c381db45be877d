/*
 * These tests cover four small drawing helpers: a bar that fades by entry age, a list of recent
 * symbols, version ordering and the arena for pixel memory. The bar tests paint into an in-memory
 * bitmap through a view and read single pixels back, passing the time in so that ages are exact.
 * Several tests go on with the same object after the first checks, so the order of their
 * statements matters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/ProcessClock.h"
#include "runtime/MemArena.h"
#include "ui/draw/AgeFadeBar.h"
#include "ui/draw/PixelMemory.h"
#include "ui/draw/PseudoSymbolRegistry.h"
#include "ui/draw/VersionNumber.h"

using plat::RECT;

using nbui::draw::AgeFadeBar;
using nbui::draw::AgeFadeRing;
using nbui::draw::BitsView;
using nbui::draw::PseudoSymbolRegistry;
using nbui::draw::VersionNumber;
using nbrt::MemArena;

namespace {

// The fill 0x12345678 matches no colour the tests expect, so a pixel the bar missed shows up. The
// view points into px, so this object must outlive it.
struct Pixels {
  std::vector<uint32_t> px;
  int32_t w, h;
  // px is declared first and so initialised first; its size must come from the parameters, as w
  // and h are not set yet.
  Pixels(int32_t w_, int32_t h_) : px(static_cast<size_t>(w_ * h_), 0x12345678), w(w_), h(h_) {}
  BitsView View() { return BitsView(px.data(), w, h, RECT{0, 0, w, h}); }
  uint32_t At(int32_t x, int32_t y) const { return px[static_cast<size_t>(y * w + x)]; }
};

TEST(AgeFadeBarTest, FadesBySegmentAge) {
  AgeFadeBar bar;
  bar.Init(RECT{0, 0, 10, 2}, 0x0000FF, 0, 3, 0, 2);  // 3-pixel segments, 1-pixel remainder
  EXPECT_EQ(bar.firstSegment.right, 3);
  EXPECT_EQ(bar.remainder.left, 9);
  std::vector<int32_t> times{94, 100};  // two entries, oldest first, not wrapped
  const AgeFadeRing ring{&times, 3, 2, false};
  Pixels p(10, 2);
  EXPECT_TRUE(bar.PaintAt(p.View(), ring, 100));
  // k = 3 (first segment): place 2 is empty -> old; k = 2: newest (age 0) -> fresh;
  // k = 1: age 6 -> red 255 - 6 * 255 / 12 = 128.
  EXPECT_EQ(p.At(0, 0), 0xFF000000u);
  EXPECT_EQ(p.At(3, 0), 0xFFFF0000u);
  EXPECT_EQ(p.At(6, 1), 0xFF800000u);
  EXPECT_EQ(p.At(9, 0), 0xFF000000u);  // remainder in the old colour

  // At 112 the newest entry is 12 old, the full fade length, so its red is 255 - 12 * 255 / 12 =
  // 0.
  EXPECT_FALSE(bar.PaintAt(p.View(), ring, 112));  // all settled
  for (uint32_t v : p.px) EXPECT_EQ(v, 0xFF000000u);
}

// The bar reads the elapsed process clock that the quote's movement rings are stamped from,
// in seconds or, with the millisecond flag, in milliseconds.
TEST(AgeFadeBarTest, ReadsTheElapsedProcessClockInTheRingsUnit) {
  AgeFadeBar bar;
  bar.Init(RECT{0, 0, 4, 1}, 0x0000FF, 0, 1, 0, 2);
  for (const bool millis : {false, true}) {
    bar.millisecondEntries = millis;
    const int64_t unit = millis ? 1 : 1000;
    // Reading the clock before and after brackets the bar's own reading, so the test holds even if
    // a tick passes in between.
    const int64_t before = plat::ProcessClockMillis() / unit;
    const int64_t now = bar.Now();
    const int64_t after = plat::ProcessClockMillis() / unit;
    EXPECT_LE(before, now) << "milliseconds: " << millis;
    EXPECT_LE(now, after) << "milliseconds: " << millis;
  }
}

TEST(AgeFadeBarTest, WrappedRingAndOtherDirections) {
  AgeFadeBar bar;
  bar.Init(RECT{0, 0, 4, 8}, 0x00FF00, 0x000010, 4, 0, 0);  // from the bottom up, 2 px each
  std::vector<int32_t> times{50, 20, 30, 40};  // wrapped at position 1: oldest 20, newest 50
  const AgeFadeRing ring{&times, 4, 1, true};
  Pixels p(4, 8);
  EXPECT_TRUE(bar.PaintAt(p.View(), ring, 50));
  EXPECT_EQ(p.At(0, 7), 0xFF00FF00u);  // bottom segment: newest
  EXPECT_EQ(p.At(0, 0), 0xFF100000u);  // top segment: 30 s old -> old colour
  // Millisecond rings divide the age.
  bar.millisecondEntries = true;
  // The newest entry is 999 ms old, and 999 / 1000 is 0 whole seconds, so it keeps the fresh
  // colour.
  EXPECT_TRUE(bar.PaintAt(p.View(), ring, 50 + 999));
  EXPECT_EQ(p.At(0, 7), 0xFF00FF00u);
}

TEST(PseudoSymbolRegistryTest, KeepsEightMostRecentPerList) {
  PseudoSymbolRegistry r;
  for (int i = 0; i < 9; ++i) r.Add("!S" + std::to_string(i));
  ASSERT_EQ(r.BangCount(), 8u);
  EXPECT_EQ(r.BangAt(0), "!S8");
  EXPECT_EQ(r.BangAt(7), "!S1");
  // Adding a name already held moves it to the front, so the count stays at eight.
  r.Add("!S4");
  EXPECT_EQ(r.BangCount(), 8u);
  EXPECT_EQ(r.BangAt(0), "!S4");
  r.Add(".X");
  r.Add("");
  EXPECT_EQ(r.otherNames.size(), 2u);
  EXPECT_EQ(r.BangCount(), 8u);
}

TEST(PseudoSymbolRegistryTest, StepsForwardAndBackward) {
  PseudoSymbolRegistry r;
  EXPECT_EQ(r.Get(true), "");
  EXPECT_EQ(r.BangCount(), 0u);
  r.Add("!A");
  r.Add("!B");
  r.Add("!C");
  // The results fit a position between names: a forward step returns the name and then advances, a
  // backward step goes back first, so turning round repeats "!C". After "!A" it wraps.
  EXPECT_EQ(r.Get(true), "!C");
  EXPECT_EQ(r.Get(false), "!C");
  EXPECT_EQ(r.Get(true), "!C");
  EXPECT_EQ(r.Get(true), "!B");
  EXPECT_EQ(r.Get(true), "!A");
  EXPECT_EQ(r.Get(true), "!C");
}

TEST(VersionNumberTest, ParseAndOrder) {
  struct Case {
    const char* text;
    uint32_t a, b, c;
  };
  const Case cases[] = {
      {"1.2.3", 1, 2, 3}, {"10", 10, 0, 0}, {"1..2", 1, 0, 2}, {"1.x.3", 1, 0, 3},
      {"1.2.3.4", 1, 2, 3}, {"", 0, 0, 0}, {"4.5.", 4, 5, 0},
  };
  for (const Case& c : cases) {
    uint32_t a, b, d;
    VersionNumber::Parse(c.text, a, b, d);
    EXPECT_EQ(a, c.a) << c.text;
    EXPECT_EQ(b, c.b) << c.text;
    EXPECT_EQ(d, c.c) << c.text;
  }
  // Parts compare as numbers: 10 is above 9, though as text "1.10" would sort first.
  EXPECT_TRUE(VersionNumber("1.9.9") < VersionNumber("1.10"));
  EXPECT_FALSE(VersionNumber("1.10") < VersionNumber("1.9.9"));
  EXPECT_FALSE(VersionNumber("2.0") < VersionNumber("2.0.0"));
  // 4294967295 is the largest uint32_t; a signed comparison would take it for -1.
  EXPECT_TRUE(VersionNumber("3.0.0") < VersionNumber("4294967295"));
}

}  // namespace

namespace {

TEST(PixelMemoryTest, OneArenaAlignedTo64) {
  MemArena* a = nbui::draw::GetPixelMemoryGroup();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, nbui::draw::GetPixelMemoryGroup());
  EXPECT_STREQ(a->Name(), "OffDrawGraphics");
  EXPECT_EQ(a->Alignment(), 64u);
  EXPECT_GE(a->RefCount(), 2);
  // The size is 464 bytes, not a multiple of 64, so the alignment must come from the arena.
  void* p = a->Allocate(10 * 10 * 4 + 64);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 0u);
  a->Free(p);
}

}  // namespace
