// The chain-link picture's modes and its line and link marks.
#include "ui/frame/base/LinkPic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ui/draw/layer_base.h"

namespace {

using nbui::frame::LinkPic;

constexpr uint32_t kLine = 0x0000FF, kBody = 0xFFFFFF, kFrame = 0xFF0000;  // COLORREF
constexpr uint32_t kLineArgb = 0xFFFF0000, kBodyArgb = 0xFFFFFFFF, kClear = 0;

TEST(LinkPic, ModesDrawSquareRimAndCore) {
  // 100 x 100: the lower-left stub runs through (30, 70) up and to the right; (15, 15) lies
  // inside the square, away from the chain; (16, 73) is about 0.07 m off the stub's axis,
  // between the core's half width (5) and the rim's (10), clear of the link.
  struct Case {
    int32_t mode;
    uint32_t onStub, beside, square;
  };
  for (const Case& c : {Case{0, kLineArgb, kBodyArgb, kClear}, Case{1, kLineArgb, kBodyArgb, kBodyArgb},
                        Case{2, kBodyArgb, kBodyArgb, kBodyArgb}, Case{3, kLineArgb, kClear, kClear},
                        Case{4, kClear, kClear, kClear}, Case{-1, kClear, kClear, kClear}}) {
    LinkPic pic(c.mode, kLine, kBody, kFrame);
    pic.Make(100, 100);
    const auto view = pic.GetView();
    EXPECT_EQ(view.At(30, 70), c.onStub) << "mode " << c.mode;
    EXPECT_EQ(view.At(16, 73), c.beside) << "mode " << c.mode;
    EXPECT_EQ(view.At(15, 15), c.square) << "mode " << c.mode;
  }
}

TEST(LinkPic, WideSquareIsCentredAndFramed) {
  LinkPic pic(2, kLine, kBody, kFrame);
  pic.Make(140, 100);  // m = 100, the square from x 20 to 119
  const auto view = pic.GetView();
  EXPECT_EQ(view.At(5, 50), kClear);
  EXPECT_EQ(view.At(134, 50), kClear);
  EXPECT_EQ(view.At(20, 50), 0xFF0000FFu);  // the frame colour on the square's left edge
  EXPECT_EQ(view.At(70, 50), kBodyArgb);
}

TEST(LineOrLinkMark, StraightIsOneEdgeLinkIsAnOvalAlongTheAngle) {
  using nbui::draw::layer_base;
  layer_base straight = layer_base::FromArgbLine(1, 0xFF000000);
  nbui::draw::AddLineOrLinkMark(straight, {50, 50}, 40, 0, true);
  ASSERT_EQ(straight.edges.size(), 1u);
  EXPECT_FLOAT_EQ(straight.edges[0].x0, 30);
  EXPECT_FLOAT_EQ(straight.edges[0].x1, 70);
  EXPECT_FLOAT_EQ(straight.edges[0].y0, 50);

  // Along the x axis: 40 long, 20 wide, every edge end on the outline.
  layer_base link = layer_base::FromArgbLine(1, 0xFF000000);
  nbui::draw::AddLineOrLinkMark(link, {50, 50}, 40, 0, false);
  ASSERT_GT(link.edges.size(), 4u);
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (const auto& e : link.edges) {
    for (auto [x, y] : {std::pair{e.x0, e.y0}, std::pair{e.x1, e.y1}}) {
      minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
      const double cx = std::clamp<double>(x, 40, 60);  // nearest point of the core segment
      EXPECT_NEAR(std::hypot(x - cx, y - 50), 10, 1e-3);
    }
  }
  EXPECT_NEAR(minX, 30, 1e-3);
  EXPECT_NEAR(maxX, 70, 1e-3);
  EXPECT_NEAR(minY, 40, 1e-3);
  EXPECT_NEAR(maxY, 60, 1e-3);
}

}  // namespace
