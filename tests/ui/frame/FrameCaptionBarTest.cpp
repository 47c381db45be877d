// The caption area's colours, background picture, forced-modifier report and classic
// caption buttons.
#include "ui/frame/main/FrameCaptionBar.h"

#include <gtest/gtest.h>

#include <vector>

using nbui::draw::BitsView;

using plat::RECT;

using namespace nbui::frame::FrameCaption;

TEST(FrameCaptionBarTest, CaptionColourMixesAndTheLogoTextColour) {
  const StyleColours s{/*frame*/ 0x000000, /*background*/ 0x0000FF, /*text*/ 0xFFFFFF, /*accent*/ 0xFF0000};
  const CaptionColours c = ComputeCaptionColours(s);
  EXPECT_EQ(c.text, 0xFFFFFFu);
  // mix(0.4, background, frame) = red 102; mix(0.75, that, text) = red 140, green and blue 64.
  EXPECT_EQ(c.band, 0x40408Cu);
  EXPECT_EQ(c.highlight, 0xFF1919u);  // mix(0.9, accent, text): 255 x (1 - 0.9) just below 25.5

  // The luminance 0.3 red + 0.59 green + 0.11 blue above 127 gives dark letters.
  const struct {
    COLORREF frame;
    uint32_t expected;
  } logos[] = {{0xFFFFFF, 0xFF20184B}, {0x000000, 0xFFE6E6E6}, {0x808080, 0xFF20184B}, {0x7F7F7F, 0xFFE6E6E6},
               {0x0000FF, 0xFFE6E6E6} /* pure red: 76.5 */, {0x00FF00, 0xFF20184B} /* pure green: 150.45 */,
               {0xFF00FF, 0xFFE6E6E6} /* red and blue: 104.55 */, {0xFFD800, 0xFF20184B} /* 155.3 */};
  for (const auto& l : logos) EXPECT_EQ(LogoTextColour(l.frame), l.expected) << std::hex << l.frame;
}

TEST(FrameCaptionBarTest, TheBandRunsFromTheBandColourToNinetyPercentBlendWithItsBevel) {
  EXPECT_EQ(GradientRow(0x000000, 0xC8C8C8, 0, 100), 0x000000u);  // x ~ -0.05, kept within the byte
  EXPECT_EQ(GradientRow(0x000000, 0xC8C8C8, 99, 100), 0xB4B4B4u);  // x ~ 0.90
  EXPECT_EQ(GradientRow(0x000000, 0xC8C8C8, 65, 100), 0x646464u);  // x = 0.5 at 65 %

  nbui::draw::BitmapBits pic;
  BackgroundColours colours;
  colours.band = 0x202020;
  colours.blend = 0x606060;
  colours.bevelLight = 0x0000FF;
  colours.bevelDark = 0x00FF00;
  PaintBackground(pic, 200, 80, 1, colours, 1);
  ASSERT_EQ(pic.GetWidth(), 200);
  auto at = [&](int x, int y) { return pic.pixels[y * 200 + x]; };
  EXPECT_EQ(at(50, 0), 0xFFFF0000u);   // top bevel, light (red in ARGB)
  EXPECT_EQ(at(0, 40), 0xFFFF0000u);   // left bevel
  EXPECT_EQ(at(199, 40), 0xFF00FF00u); // right bevel, dark
  EXPECT_EQ(at(50, 79), 0xFF00FF00u);  // bottom bevel
  const uint32_t upper = at(50, 5) & 0xFF, lower = at(50, 70) & 0xFF;
  EXPECT_LT(upper, lower);

  // From style 3 the border picture is stretched over the whole picture: body inside,
  // border along the edges.
  colours.borderLight = 0xC0C0C0;
  colours.borderDark = 0x404040;
  colours.borderBody = 0x303030;
  PaintBackground(pic, 200, 80, 3, colours, 1);
  EXPECT_EQ(at(100, 40), 0xFF303030u);
  EXPECT_NE(at(1, 40), 0xFF303030u);
  EXPECT_NE(at(198, 40), 0xFF303030u);
}

TEST(FrameCaptionBarTest, ForcedModifiersAreReportedOncePerChange) {
  ModifierReporter r;
  std::vector<std::string> posted, logged;
  auto post = [&](const std::string& t) { posted.push_back(t); };
  auto log = [&](const std::string& cat, const std::string& t) { logged.push_back(cat + " " + t); };
  EXPECT_FALSE(r.Report(0, post, log));  // 0 equals the initial value
  EXPECT_TRUE(r.Report(3, post, log));
  EXPECT_FALSE(r.Report(3, post, log));
  EXPECT_TRUE(r.Report(0, post, log));
  EXPECT_EQ(posted, (std::vector<std::string>{"SHIFT CTRL lock", "No lock"}));
  EXPECT_EQ(logged, (std::vector<std::string>{"Forced Modifier: SHIFT CTRL lock (3)", "Forced Modifier: No lock (0)"}));
  EXPECT_EQ(ForcedModifierText(7), "SHIFT CTRL ALT lock");
  EXPECT_EQ(ForcedModifierText(4), "ALT lock");
  // Holding a key unlights every indicator without changing the report.
  EXPECT_EQ(LitModifiers(5, 0), 5u);
  EXPECT_EQ(LitModifiers(5, 2), 0u);
}

TEST(FrameCaptionBarTest, AClassicCaptionButtonHasItsBevelAndFace) {
  std::vector<uint32_t> px(40 * 30, 0);
  BitsView view(px.data(), 40, 30, RECT{0, 0, 40, 30});
  DrawClassicCaptionButton(view, RECT{10, 5, 30, 25}, 'X', 1, 11);
  auto at = [&](int x, int y) { return px[y * 40 + x]; };
  EXPECT_EQ(at(12, 5), 0xFFAAB5ACu);   // top line
  EXPECT_EQ(at(12, 24), 0xFF566659u);  // bottom line
  EXPECT_EQ(at(10, 15), 0xFF869689u);  // body edge
  EXPECT_EQ(at(11, 8), 0xFF6C7F6Fu);   // inner face, away from the glyph
  EXPECT_EQ(at(5, 15), 0u);            // outside untouched
  bool glyphDrawn = false;
  for (int y = 6; y < 24; ++y)
    for (int x = 11; x < 29; ++x) glyphDrawn |= at(x, y) == 0xFF000000u;
  EXPECT_TRUE(glyphDrawn);
}
