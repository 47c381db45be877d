// The window-type icons: their figures at the sizes worked out by hand, any size drawn afresh
// without a trace of the last, and one sheet of all of them at three sizes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PngFile.h"
#include "ui/pictures/WindowTypePics.h"

using plat::RECT;
using nbui::draw::BitmapBits;
using nbui::pictures::MakeWindowTypePic;

using nbui::draw::BitsView;

namespace window_type_pics_test {

const char* const kNames[] = {"HTMLPic",
                              "RNFPic",
                              "ShortRequestPic",
                              "ChartPic",
                              "AlertsPic",
                              "AccountPic",
                              "BooksPic",
                              "TimeAndSalesPic",
                              "OrderImbalancesPic",
                              "MostActivePic",
                              "VexscanPic",
                              "CAIntradaySentimentPic",
                              "CASentimentTopicsPic",
                              "CATopBot10SentimentPic(true)",
                              "CATopBot10SentimentPic(false)",
                              "HaltedSymbolsPic",
                              "HaltedSymbolsPic(0x000000, 0x808080, 1)",
                              "TimeAndSalesPic(true)",
                              "ColumnedPic",
                              "NewsPic",
                              "ChainPic",
                              "NewGroupPic",
                              "TickerAlertPic",
                              "MessagesPic",
                              "HotButtonsPic",
                              "FundamentalsPic",
                              "L2Pic(0)",
                              "L2Pic(1)",
                              "L2Pic(2)",
                              "OrderEntryPic(0)",
                              "OrderEntryPic(1)",
                              "OrderEntryPic(2)",
                              "OrderEntryPic(3)",
                              "CASentimentOdometerPic",
                              "CAAccurateAccountsPic(true)",
                              "CAAccurateAccountsPic(false)",
                              "PositionsPic",
                              "CAEarningsWatcherPic",
                              "IndicatorPic",
                              "RankDailyPic(0.6)",
                              "RankHighestPic(3, 0, 2)",
                              "RankHighestPic(3, 1, 1)",
                              "RankAnalystPic(0.75)",
                              "GrayBoxPic",
                              "BlockTradesPic",
                              "VerolithPic",
                              "AIChatPic"};

uint32_t PixelAt(const BitmapBits& b, int x, int y) { return b.pixels[y * b.GetWidth() + x]; }

std::shared_ptr<BitmapBits> Made(const char* name, int w, int h) {
  auto p = MakeWindowTypePic(name);
  if (p) p->Make(w, h);
  return p;
}

// Pixels on the figures and off them, from each picture's measures at that size.
TEST(WindowTypePics, FiguresWhereTheirMeasuresPutThem) {
  constexpr uint32_t kAny = 1;  // any ink
  struct Probe {
    int x, y;
    uint32_t expected;  // 0: transparent; kAny: inked; else the exact colour
  };
  struct Case {
    const char* name;
    int w, h;
    std::vector<Probe> probes;
  };
  const Case cases[] = {
      // s = 12, line 1.08: the left chevron (7, 13), (4, 10), (7, 7), the slash (9, 13) to (11, 7).
      {"HTMLPic", 20, 20, {{4, 10, 0xFFE2E2E2}, {6, 12, kAny}, {10, 10, 0xFFE2E2E2}, {16, 10, 0xFFE2E2E2},
                           {2, 2, 0}, {10, 4, 0}, {10, 16, 0}}},
      // d = 12, k = 2.25: the green head from the tip (9.6, 6.5) to y 12.5, its shaft down to 22.5;
      // the red head from y 19.5 to its tip (22.4, 25.5), its shaft up to 9.5.
      {"RNFPic", 32, 32, {{10, 11, 0xFF32D732}, {10, 18, 0xFF32D732}, {22, 21, 0xFFE04040}, {22, 10, 0xFFE04040},
                          {16, 16, 0}, {2, 2, 0}}},
      // The head from y 17.25 to its tip (16, 23.25), the shaft from 7.25, the base line at y 25.5.
      {"ShortRequestPic", 32, 32, {{16, 20, 0xFFE04040}, {16, 10, 0xFFE04040}, {9, 25, 0xFFE04040},
                                   {5, 10, 0}, {28, 28, 0}}},
      // o = 40: frame from 5 to 45, rods at y 36.3, 25 and 13.7; beads centred 11.6, 17, 22.4 from
      // the left and 38.4, 33 from the right; one, three and two of them on the left.
      {"AccountPic", 50, 50, {{6, 25, 0xFF88765C}, {22, 25, 0xFF53B337}, {33, 25, 0xFF7F7F7F},
                              {12, 36, 0xFF53B337}, {22, 36, 0xFF7F7F7F}, {33, 36, 0xFF53B337},
                              {17, 14, 0xFF53B337}, {22, 14, 0xFF7F7F7F}, {38, 14, 0xFF53B337}, {2, 2, 0}}},
      // Lens of radius 10 about (20, 20) under the bars, rim 2 wide, the handle at radius 11 to 22.
      {"MostActivePic", 40, 40, {{20, 17, 0xFFFFFFFF}, {20, 25, 0xFFB98B30}, {30, 20, 0xFF111111},
                                 {30, 33, 0xFF111111}, {2, 2, 0}}},
      // Pans at (15, 40) red and (45, 30) green, the post at x 30, the beam from (15, 28) to (45, 18).
      {"OrderImbalancesPic", 60, 60, {{15, 40, 0xFFE04040}, {45, 30, 0xFF32D732}, {30, 40, 0xFF8C891F},
                                      {30, 23, 0xFF8C891F}, {15, 34, 0}, {55, 55, 0}}},
      // From the top-left corner: the top line at y 10, the tail's tip at (17.5, 40).
      {"CASentimentTopicsPic", 50, 50, {{25, 10, 0xFFEFB900}, {25, 20, 0}, {17, 39, kAny}, {45, 45, 0}}},
      // The second star at (16, 9.6): filled for the top ten, open for the bottom ten.
      {"CATopBot10SentimentPic(true)", 32, 32, {{16, 10, 0xFF32D732}, {2, 2, 0}}},
      // The factory's octagon: red face, light grey H.
      {"HaltedSymbolsPic", 30, 30, {{15, 11, 0xFFE04040}, {11, 12, 0xFFE2E2E2}, {2, 2, 0}}},
  };
  for (const Case& c : cases) {
    auto p = Made(c.name, c.w, c.h);
    ASSERT_TRUE(p) << c.name;
    for (const Probe& at : c.probes) {
      const uint32_t got = PixelAt(*p, at.x, at.y);
      if (at.expected == kAny)
        EXPECT_NE(got, 0u) << c.name << " at " << at.x << ", " << at.y;
      else
        EXPECT_EQ(got, at.expected) << std::hex << c.name << " at " << std::dec << at.x << ", " << at.y;
    }
  }
  auto bottom = Made("CATopBot10SentimentPic(false)", 32, 32);
  EXPECT_NE(PixelAt(*bottom, 16, 10), 0xFFE04040u);  // the second star left open
}

// The dollar sign alone: every pixel is clear or a shade of its grey.
TEST(WindowTypePics, TimeAndSalesDrawsOnlyTheGreySign) {
  auto p = Made("TimeAndSalesPic", 32, 32);
  EXPECT_EQ(PixelAt(*p, 16, 8), 0xFF9F9F9Fu);  // the bar from y 6 to 26
  for (int i = 0; i < 32 * 32; ++i) {
    const uint32_t v = p->pixels[i], a = v >> 24, r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
    ASSERT_TRUE(r == g && g == b && r <= 0x9F && r <= a) << std::hex << v;
  }
}

// A wide bolt is placed by the width: at 40 x 20 its centre lies at y 20, so the lower
// half falls outside and the upper rows stay clear.
TEST(WindowTypePics, VexscanPlacedByTheWidth) {
  auto wide = Made("VexscanPic", 40, 20);
  bool inkNearBottom = false, inkAtTop = false;
  for (int x = 0; x < 40; ++x) {
    inkNearBottom |= PixelAt(*wide, x, 19) != 0;
    inkAtTop |= PixelAt(*wide, x, 0) != 0;
  }
  EXPECT_TRUE(inkNearBottom);
  EXPECT_FALSE(inkAtTop);
}

// Empty and negative sizes give empty pictures; a smaller size after a larger one is
// drawn as if new; names without a drawn picture answer null.
TEST(WindowTypePics, AnySizeDrawnAfresh) {
  for (const char* name : kNames) {
    auto p = Made(name, 0, 0);
    ASSERT_TRUE(p) << name;
    EXPECT_EQ(p->pixels, nullptr) << name;
    p->Make(-4, 9);
    EXPECT_EQ(p->GetWidth() * p->GetHeight(), 0) << name;
    p->Make(16, 16);
    p->Make(8, 8);
    auto fresh = Made(name, 8, 8);
    EXPECT_EQ(std::vector<uint32_t>(p->pixels, p->pixels + 64), std::vector<uint32_t>(fresh->pixels, fresh->pixels + 64))
        << name;
  }
  EXPECT_EQ(MakeWindowTypePic("NoSuchPic"), nullptr);
  EXPECT_EQ(MakeWindowTypePic("HTMLPic(1)"), nullptr);
}

// Every picture at 16, 32 and 64 over a dark grey, and at 48 x 24; two pictures a row.
TEST(WindowTypePics, SheetGolden) {
  const int sizes[] = {16, 32, 64};
  const int rowHeight = 64 + 4, columnWidth = 16 + 32 + 64 + 48 + 5 * 4;
  const int count = static_cast<int>(std::size(kNames)), rows = (count + 1) / 2;
  PngImage sheet;
  sheet.width = 2 * columnWidth;
  sheet.height = rows * rowHeight;
  sheet.pixels.assign(static_cast<size_t>(sheet.width * sheet.height), 0xFF2C2C2C);
  BitsView view(sheet.pixels.data(), sheet.width, sheet.height, RECT{0, 0, sheet.width, sheet.height});
  for (int i = 0; i < count; ++i) {
    int x = 4 + (i % 2) * columnWidth;
    const auto place = [&](int w, int h) {
      auto p = Made(kNames[i], w, h);
      p->ApplyWhole(view, x, i / 2 * rowHeight + 2);
      x += w + 4;
    };
    for (int s : sizes) place(s, s);
    place(48, 24);
  }
  EXPECT_EQ(CompareWithGolden("window_type_pics", sheet, 1), "");
}

}  // namespace window_type_pics_test
