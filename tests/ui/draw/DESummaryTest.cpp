#include <gtest/gtest.h>

#include "CanvasTestSupport.h"

#include <string>

#include "ui/draw/Canvas.h"
#include "ui/draw/DESummary.h"
#include "ui/draw/UIStyle.h"
#include "tests/ui/draw/PngFile.h"

using plat::POINT;
using plat::RECT;

using nbui::draw::ClearUIStyleSettings;
using nbui::draw::DESummary;
using nbui::draw::SetUIStyle;
// A side of 256 and up puts a pointer on the low byte's side; below 256 none, even for 0 to 3.
// Under the flat look the body gives up v (4 pixels at 96 DPI) there and the pointer, centred,
// reaches into it; under the classic look the box gives up 3 points on that side.
TEST(DESummary, APointerOnlyFrom256OnTheSideItNames) {
  nbui::draw::TextFont font;
  font.height = 8;
  const struct {
    int32_t style;
    uint16_t side;
    POINT clear, filled;  // a pixel left blank by the pointer's space, one the box covers
  } cases[] = {
      {3, 256 + 2, {10, 27}, {30, 27}}, {3, 256 + 0, {10, 2}, {30, 2}},  {3, 256 + 1, {57, 5}, {57, 15}},
      {3, 2, {-1, -1}, {10, 27}},       {3, 0, {-1, -1}, {10, 2}},       {1, 256 + 2, {10, 28}, {10, 25}},
      {1, 2, {-1, -1}, {10, 28}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::to_string(k.style) + " " + std::to_string(k.side));
    SetUIStyle(k.style);
    nbui::draw::Canvas c(RECT{0, 0, 60, 30});
    Clear(c);
    nbui::draw::DrawSummaryText(c, "", k.side, RECT{0, 0, 60, 30}, &font, 0xFF0000FFu, 0xFFFF0000u, 0, 0);
    if (k.clear.x >= 0) EXPECT_EQ(c.GetView().At(k.clear.x, k.clear.y), 0u);
    EXPECT_NE(c.GetView().At(k.filled.x, k.filled.y), 0u);
  }
  ClearUIStyleSettings();
}

TEST(DESummary, CalloutGoldenForEachPointerSide) {
  SetUIStyle(3);
  nbui::draw::TextFont font;
  font.height = 8;
  for (uint16_t side = 256; side <= 259; ++side) {
    SCOPED_TRACE(side);
    nbui::draw::Canvas c(RECT{0, 0, 64, 32});
    Clear(c);
    nbui::draw::DrawSummaryText(c, "", side, RECT{0, 0, 64, 32}, &font, 0xFF3060A0u, 0xFFFFFFFFu, 0, 0);
    EXPECT_EQ(CompareWithGolden("summary_callout_" + std::to_string(side - 256), CopyView(c.GetView()), 2), "");
  }
  ClearUIStyleSettings();
}

TEST(DESummary, OpacityAppliesToBoxAndText) {
  SetUIStyle(1);
  nbui::draw::TextFont font;
  font.height = 8;
  DESummary summary("AB", POINT{0, 0}, &font, 0x000000FF, 0x00FF0000, 0x25, 256);
  summary.width = 40;
  summary.height = 20;
  summary.opacity = 0.5;
  nbui::draw::Canvas c(RECT{0, 0, 40, 20});
  Clear(c);
  summary.Draw(c);
  const uint32_t box = c.GetView().At(3, 10);
  EXPECT_EQ(box >> 24, 127u);
  SetUIStyle(3);
  // The text alone keeps its channels: red stays red.
  nbui::draw::Canvas t(RECT{0, 0, 40, 20});
  Clear(t);
  summary.opacity = 1.0;
  summary.DrawTextOnly(t);
  bool sawRed = false;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) {
      const uint32_t p = t.GetView().At(x, y);
      EXPECT_EQ(p & 0xFF, 0u);
      sawRed = sawRed || p == 0xFFFF0000u;
    }
  EXPECT_TRUE(sawRed);
}
