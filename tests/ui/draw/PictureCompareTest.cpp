// The window pictures' comparison: anti-aliased edges that came out differently pass, a
// colour that changed fails, however little of it the tolerance of a channel once let by.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/PictureCompare.h"

namespace {

// Of these 5000 pixels the report below lets 100 be differing edge pixels, so the counts worked
// out in the cases depend on this size.
constexpr int kWidth = 100, kHeight = 50;
constexpr uint32_t kWhite = 0xFFFFFFFF, kPanel = 0xFF4080C0;

uint32_t Grey(int level) { return 0xFF000000u | (level << 16) | (level << 8) | level; }

// A white picture with a blue panel and three dark bars, each with a grey anti-aliased
// column on either side; bars[i] is the bar's left column.
struct Picture {
  std::vector<uint32_t> pixels = std::vector<uint32_t>(kWidth * kHeight, kWhite);
  uint32_t& At(int x, int y) { return pixels[y * kWidth + x]; }
  // Overwrites five columns of 20 rows and nothing else, so a bar drawn at a new place needs its
  // old columns cleared. At checks no bounds: left must be from 1 to 96.
  void Bar(int left, uint32_t ink, int leftEdge, int rightEdge) {
    for (int y = 10; y < 30; ++y) {
      At(left - 1, y) = Grey(leftEdge);
      for (int x = left; x < left + 3; ++x) At(x, y) = ink;
      At(left + 3, y) = Grey(rightEdge);
    }
  }
};

// The change runs last, on the finished picture; without one this is the reference. Panel and bars
// share no rows, so a case can alter one alone.
Picture Drawn(const std::function<void(Picture&)>& change = nullptr) {
  Picture p;
  for (int y = 35; y < 45; ++y)
    for (int x = 10; x < 60; ++x) p.At(x, y) = kPanel;
  for (int left : {20, 40, 60}) p.Bar(left, Grey(0), 128, 64);
  if (change) change(p);
  return p;
}

std::string Compare(const Picture& got) {
  const Picture want = Drawn();
  return nbtest::ComparePictures(got.pixels.data(), want.pixels.data(), kWidth, kHeight, nbtest::kWindowShotTolerance);
}

TEST(PictureCompare, EdgesMayDifferColoursMayNot) {
  struct Case {
    const char* what;
    std::function<void(Picture&)> change;
    bool passes;
  } cases[] = {
      {"the same picture", nullptr, true},
      {"a shade of 8 on the panel", [](Picture& p) { p.At(30, 40) = 0xFF4888C8; }, true},
      {"other anti-aliasing levels", [](Picture& p) { p.Bar(40, Grey(0), 90, 110); }, true},
      {"a bar a pixel to the right",
       [](Picture& p) {
         // Columns 19, 20, 23 and 24 come out different: 4 * 20 = 80 edge pixels, under the 100
         // allowed.
         for (int y = 10; y < 30; ++y) p.At(19, y) = kWhite;
         p.Bar(21, Grey(0), 128, 64);
       },
       true},
      {"the panel's blue shifted by 32",
       [](Picture& p) {
         for (int y = 35; y < 45; ++y)
           for (int x = 10; x < 60; ++x) p.At(x, y) = 0xFF4080E0;
       },
       false},
      {"one pixel of the panel shifted by 32", [](Picture& p) { p.At(30, 40) = 0xFF60A0C0; }, false},
      {"a bar's ink shifted by 32", [](Picture& p) { p.Bar(60, Grey(32), 128, 64); }, false},
      {"a bar two pixels to the right",
       [](Picture& p) {
         // Now six columns differ, 19 to 21 and 23 to 25: 120 pixels, over the limit even if all
         // of them count as edges.
         for (int y = 10; y < 30; ++y) p.At(19, y) = p.At(20, y) = kWhite;
         p.Bar(22, Grey(0), 128, 64);
       },
       false},
      {"a bar gone",
       [](Picture& p) {
         // These are exactly 100 pixels, no more than the edge share, so the case fails only
         // because some of them do not pass as edges.
         for (int y = 10; y < 30; ++y)
           for (int x = 39; x < 44; ++x) p.At(x, y) = kWhite;
       },
       false},
      {"every bar a pixel to the right: more edges than the share",
       [](Picture& p) {
         for (int left : {20, 40, 60}) {
           for (int y = 10; y < 30; ++y) p.At(left - 1, y) = kWhite;
           p.Bar(left + 1, Grey(0), 128, 64);
         }
       },
       false},
  };
  for (const Case& c : cases) {
    const std::string diff = Compare(Drawn(c.change));
    // An empty report means the pictures match; otherwise its text is printed beside the case's
    // name.
    EXPECT_EQ(diff.empty(), c.passes) << c.what << ": " << diff;
  }
}

TEST(PictureCompare, TheReportNamesTheFirstPixelAndTheEdgesOverTheShare) {
  EXPECT_EQ(Compare(Drawn([](Picture& p) { p.At(30, 40) = 0xFF60A0C0; })),
            "1 pixels differ by more than 8 (worst 32), first at (30, 40): got ff60a0c0 want ff4080c0");
  const Picture wide = Drawn([](Picture& p) {
    for (int left : {20, 40, 60}) {
      for (int y = 10; y < 30; ++y) p.At(left - 1, y) = kWhite;
      p.Bar(left + 1, Grey(0), 128, 64);
    }
  });
  // Each bar moved by one changes 80 pixels, as worked out above, and three bars make 240.
  EXPECT_EQ(Compare(wide), "240 edge pixels differ by more than 8, at most 100 may");
}

}  // namespace
