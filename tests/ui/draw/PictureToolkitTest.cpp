// Golden images of the path toolkit's pictures. The rasteriser anti-aliases, so the
// comparison allows 2 per channel; geometry faults move whole edges and fail it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "PngFile.h"
#include "ui/draw/ArcSegment.h"
#include "ui/draw/ArrowGlyph.h"
#include "ui/draw/BitmapBits.h"
#include "ui/draw/CursorMarks.h"
#include "ui/draw/PathBuilder.h"
#include "ui/draw/PerspectiveView.h"
#include "ui/draw/StyledPathList.h"
#include "ui/draw/TransformedPath.h"
#include "ui/pictures/TriArrowPic.h"
#include "ui/draw/layer_base.h"

using plat::RECT;
using nbui::pictures::AddTriangle;

namespace nbui::draw {
namespace {

constexpr int kTolerance = 2;

void ExpectGolden(const char* name, const BitmapBits& b) {
  EXPECT_EQ(CompareWithGolden(name, CopyView(b.GetView()), kTolerance), "");
}

void RenderAll(const std::vector<layer_base>& layers, BitmapBits& b) {
  for (const layer_base& l : layers) l.Render(b.GetView(), RECT{0, 0, b.width, b.height}, true, true);
}

TEST(PictureToolkitTest, FlattenedCurvesGolden) {
  BitmapBits b;
  b.Make(48, 48);
  std::vector<layer_base> layers;
  // A filled circle (ring of joined edges), an open half ellipse and a closed cubic lens.
  {
    PathBuilder ring(false);
    ring.AddSubpath({{34, 14}});
    ring.AddEdges(ArcSegment({24, 14}, 10, 10, 0, 0, 2 * std::numbers::pi, false, true, -1).edges);
    layer_base l = layer_base::FromArgb(0xFF2060C0);
    l.AddShape(ring);
    layers.push_back(std::move(l));
  }
  {
    layer_base l = layer_base::FromArgbLine(1.5f, 0xFFC04020);
    for (const Edge& e : ArcSegment({24, 34}, 18, 8, 0.2, 0, std::numbers::pi, false, false, -1).edges) l.AddEdge(e, -1);
    layers.push_back(std::move(l));
  }
  {
    PathBuilder lens(false);
    lens.AddSubpath({{8, 40}});
    lens.CubicTo({{{16, 30}, {32, 30}, {40, 40}}});
    lens.CubicTo({{{32, 47}, {16, 47}, {8, 40}}});
    lens.ClosePath();
    layer_base l = layer_base::FromArgb(0xC0208020);
    l.AddShape(lens);
    layers.push_back(std::move(l));
  }
  RenderAll(layers, b);
  // The circle's centre is filled, a corner is not.
  EXPECT_EQ(b.GetView().At(24, 14), 0xFF2060C0u);
  EXPECT_EQ(b.GetView().At(0, 0), 0u);
  ExpectGolden("pict_curves", b);
}

TEST(PictureToolkitTest, PathBuilderGolden) {
  BitmapBits b;
  b.Make(48, 48);
  PathBuilder p(false);
  // A speech bubble: straight sides, an arc corner, a quadratic tail and a dot.
  p.AddSubpath({{6, 6}, {30, 6}});
  p.ArcTo({10, 10, 0, false, true, {42, 18}});
  p.VerticalTo(30);
  p.HorizontalTo(24);
  p.QuadTo({{{14, 40}, {10, 44}}});
  p.QuadTo({{{14, 34}, {12, 30}}});
  p.HorizontalTo(6);
  p.ClosePath();
  layer_base l(figure_attributes_function::OutlinedArgb(1.0f, 0xFF000000, 0xFFF0D060, surround::inside));
  l.AddShape(p);
  l.AddEdge(MakeEdge({40, 42}, {40, 42}, false));  // a dot
  l.Render(b.GetView(), RECT{0, 0, 48, 48}, true, true);
  EXPECT_EQ(b.GetView().At(20, 18), 0xFFF0D060u);
  EXPECT_EQ(b.GetView().At(45, 45), 0u);
  ExpectGolden("pict_path", b);
}

TEST(PictureToolkitTest, TransformedAndPerspectiveGolden) {
  BitmapBits b;
  b.Make(64, 48);
  std::vector<layer_base> layers;
  // A unit square rotated by 30 degrees and scaled to 16 pixels.
  {
    PathBuilder p(false);
    TransformedPath(p, {-0.5, -0.5}, std::numbers::pi / 6, {16, 16}, {14, 14})
        .AddSubpath({{0, 0}, {1, 0}, {1, 1}})
        .AddSegments({{0, 1}})
        .ClosePath();
    layer_base l = layer_base::FromArgb(0xFF8030A0);
    l.AddShape(p);
    layers.push_back(std::move(l));
  }
  // A cube seen from above right, three faces in three shades, mapped into pixels.
  {
    // The eye at (6, 5, -9) looks at the origin; the picture plane through the origin faces it.
    const Vec3 eye{6, 5, -9};
    const Vec3 forward = Normalize(Vec3{} - eye);
    const Vec3 right = Normalize({forward.z, 0, -forward.x});
    const PlaneProjection view{eye, {0, 0, 0}, right, Cross(forward, right)};
    const Matrix3 toPixels = Transform::RotateScaleTranslate({0, 0}, 0, {14, -14}, {44, 26});
    const auto face = [&](std::vector<Vec3> corners, GraphicsUnits::argb_color c) {
      PathBuilder p(false);
      std::vector<PointD> pts;
      for (const Vec3& v : corners) pts.push_back(Transform::Apply(toPixels, view(v)));
      // Wind every face so that its inside is the face (positive area, y down).
      double area = 0;
      for (size_t i = 0; i < pts.size(); ++i) {
        const PointD& a = pts[i];
        const PointD& c2 = pts[(i + 1) % pts.size()];
        area += a.x * c2.y - c2.x * a.y;
      }
      if (area < 0) std::reverse(pts.begin(), pts.end());
      p.AddSubpath(pts);
      p.ClosePath();
      layer_base l = layer_base::FromArgb(c);
      l.AddShape(p);
      layers.push_back(std::move(l));
    };
    face({{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}}, 0xFF4080C0);  // front
    face({{1, -1, -1}, {1, -1, 1}, {1, 1, 1}, {1, 1, -1}}, 0xFF305880);      // right
    face({{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}}, 0xFF80B0E0);      // top
  }
  RenderAll(layers, b);
  EXPECT_EQ(b.GetView().At(14, 14), 0xFF8030A0u);
  ExpectGolden("pict_transformed", b);
}

TEST(PictureToolkitTest, ArrowGlyphsGolden) {
  BitmapBits b;
  b.Make(80, 16);
  b.GetView().FillRect(RECT{0, 0, 80, 16}, 0xFFE0E0E0);
  for (int dir = 0; dir < 4; ++dir) {
    const BitsView cell(b.pixels, b.width, b.height, RECT{dir * 20, 0, dir * 20 + 20, 16});
    DrawArrowGlyphColorRef(cell, dir, 0x00202020, 0.45 * 1.5);
  }
  ExpectGolden("pict_arrows", b);
  // Centred: pixel centres sit on whole numbers, so the up arrow is symmetric about x = 10.
  const BitsView v = b.GetView();
  for (int y = 0; y < 16; ++y) {
    for (int x = 1; x < 10; ++x) EXPECT_EQ(v.At(x, y), v.At(20 - x, y)) << x << "," << y;
  }
}

TEST(PictureToolkitTest, ArrowGlyphTouchesOnlyItsBox) {
  // 20 x 16, factor 0.45, direction 0: box 7.2 x 4.32 at (6.4, 5.84); pixel box (6, 5, 15, 12).
  std::vector<uint32_t> px(20 * 16, 0xFF0000FF);
  const BitsView v(px.data(), 20, 16, RECT{0, 0, 20, 16});
  DrawArrowGlyph(v, 0, 0xFFFFFFFF, 0.45);
  bool any = false;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 20; ++x) {
      const bool inBox = x >= 6 && x < 15 && y >= 5 && y < 12;
      if (!inBox) {
        EXPECT_EQ(v.At(x, y), 0xFF0000FFu) << x << "," << y;
      }
      any |= v.At(x, y) != 0xFF0000FFu;
    }
  }
  EXPECT_TRUE(any);
  // A factor of 0 and a view without area draw nothing.
  std::vector<uint32_t> before = px;
  DrawArrowGlyph(v, 1, 0xFFFFFFFF, 0);
  DrawArrowGlyph(BitsView(px.data(), 20, 16, RECT{5, 5, 5, 9}), 1, 0xFFFFFFFF, 1);
  EXPECT_EQ(px, before);
}

TEST(PictureToolkitTest, CursorMarksGolden) {
  BitmapBits b;
  b.Make(160, 32);
  const GraphicsUnits::argb_color ink = 0xFF000000;
  std::vector<layer_base> layers;
  AddPointerArrow(layers, 32);
  AddHorizontalResizeMark(layers, {32, 0}, 32, ink);
  AddVerticalResizeMark(layers, {64, 0}, 32, ink);
  AddMoveMark(layers, {96, 0}, 32, ink);
  AddCrossMark(layers, {128, 0}, 32, ink);
  EXPECT_EQ(layers.size(), 8u);  // arrow, 3 x (heads + strokes), cross strokes
  DrawLayers(layers, b.GetView(), RECT{0, 0, 160, 32}, false, true);
  const BitsView v = b.GetView();
  EXPECT_EQ(v.At(3, 8), 0xFF000000u);   // the arrow's body
  EXPECT_EQ(v.At(20, 4), 0u);           // right of the arrow
  EXPECT_LT(v.At(46, 16) >> 24, 0x80u);  // the horizontal mark's shaft has a gap...
  EXPECT_EQ(v.At(48, 16), 0xFF000000u);  // ...crossed by the vertical bar
  ExpectGolden("pict_cursor_marks", b);
}

TEST(PictureToolkitTest, PointerArrowGeometry) {
  std::vector<layer_base> layers;
  AddPointerArrow(layers, 32);
  ASSERT_EQ(layers.size(), 1u);
  const auto& e = layers[0].edges;
  ASSERT_EQ(e.size(), 7u);
  EXPECT_FLOAT_EQ(e[0].x0, 0.16f);
  EXPECT_FLOAT_EQ(e[0].y0, 0.16f);
  EXPECT_NEAR(e[0].x1, 11.4737, 1e-3);  // right end at 45 degrees
  EXPECT_NEAR(e[0].y1, 11.4737, 1e-3);
  EXPECT_FLOAT_EQ(e[6].x0, 0.16f);      // left end
  EXPECT_FLOAT_EQ(e[6].y0, 16.16f);
  // Tail width 2 * 1.25 between P1 and P2.
  EXPECT_NEAR(std::hypot(e[3].x1 - e[3].x0, e[3].y1 - e[3].y0), 2.5, 1e-4);
  EXPECT_FLOAT_EQ(layers[0].styles[0].width, 0.32f);
}

TEST(PictureToolkitTest, CrossMarkStrokes) {
  std::vector<layer_base> layers;
  AddCrossMark(layers, {0, 0}, 16, 0xFF000000);
  ASSERT_EQ(layers.size(), 1u);
  const auto& e = layers[0].edges;
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].x0, 8);
  EXPECT_EQ(e[0].y0, 2);
  EXPECT_EQ(e[0].y1, 14);
  EXPECT_EQ(e[1].x0, 2);
  EXPECT_EQ(e[1].x1, 14);
  EXPECT_FLOAT_EQ(layers[0].styles[0].width, 1.2f);
  EXPECT_EQ(e[0].startCut, (CutVector{1, 0}));  // open strokes
}

TEST(PictureToolkitTest, StyledPathListScalesToWidth) {
  StyledPathList list;
  EXPECT_TRUE(std::isnan(list.ContentWidth()));
  BitmapBits b;
  b.Make(60, 40);
  list.Render(b.GetView(), {0, 0}, 51, true);  // empty: nothing
  for (int i = 0; i < 60 * 40; ++i) EXPECT_EQ(b.pixels[i], 0u);

  list.AddPath(figure_attributes_function::SolidArgb(0xFF3060A0, surround::inside))
      .AddPolyline({{10, 10}, {90, 10}, {90, 70}, {10, 70}})
      .Close();
  list.AddPath(figure_attributes_function::SolidArgb(0x80C03000, surround::inside))
      .AddPolyline({{50, 30}, {110, 30}, {110, 90}, {50, 90}})
      .Close();
  EXPECT_DOUBLE_EQ(list.ContentWidth(), 100);
  EXPECT_DOUBLE_EQ(list.ContentHeight(), 80);
  list.Render(b.GetView(), {0, 0}, 51, true);
  const BitsView v = b.GetView();
  EXPECT_EQ(v.At(5, 5), 0xFF3060A0u);                              // first shape alone
  EXPECT_EQ(v.At(30, 20), AlphaBlendARGB(0x80C03000, 0xFF3060A0));  // the later over the earlier
  EXPECT_EQ(v.At(45, 35), 0x80C03000u);                            // second shape alone
  EXPECT_EQ(v.At(55, 5), 0u);                                      // beyond x = 110 -> 50
  ExpectGolden("pict_styled_list", b);
}

}  // namespace
}  // namespace nbui::draw

namespace nbui::draw {
namespace {

// Each direction and half, drawn over a 20 x 20 box at (10, 10) of a 40 x 40 view: the covered
// area (alpha summed) is the triangle's, and its weight lies on the side it should.
// The centres expected below are the triangles' centroids.
TEST(AddTriangleTest, EveryDirectionAndHalf) {
  struct Case {
    int32_t direction, halves;
    double area, cx, cy;  // cx, cy: the covered pixels' centre
  };
  // The whole triangles: centroid a third of the way from the base.
  const Case cases[] = {
      {0, 3, 200, 20, 20 + 10.0 / 3}, {2, 3, 200, 20, 20 - 10.0 / 3}, {1, 3, 200, 20 - 10.0 / 3, 20},
      {3, 3, 200, 20 + 10.0 / 3, 20}, {0, 1, 100, 20 - 10.0 / 3, 20 + 10.0 / 3},
      {0, 2, 100, 20 + 10.0 / 3, 20 + 10.0 / 3}, {1, 1, 100, 20 - 10.0 / 3, 20 - 10.0 / 3},
      {3, 2, 100, 20 + 10.0 / 3, 20 + 10.0 / 3}, {2, 0, 0, 0, 0}, {4, 3, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "direction " << c.direction << " halves " << c.halves);
    std::vector<layer_base> layers;
    AddTriangle(layers, c.direction, c.halves, 20, 20, 1.0, 0xFFFFFFFF, 10, 10);
    ASSERT_EQ(layers.size(), 1u);
    std::vector<uint32_t> px(40 * 40, 0);
    DrawLayers(layers, BitsView(px.data(), 40, 40, RECT{0, 0, 40, 40}), RECT{0, 0, 40, 40}, false, true);
    double area = 0, sx = 0, sy = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) {
        const double a = (px[y * 40 + x] >> 24) / 255.0;
        area += a, sx += a * x, sy += a * y;  // pixel centres at whole coordinates
      }
    uint32_t top = 0;
    for (uint32_t p : px) top = std::max(top, p >> 24);
    if (c.area == 0 && c.direction < 4) {
      EXPECT_LT(top, 0x80u);  // a line along the axis: only the anti-aliasing shows
      continue;
    }
    EXPECT_NEAR(area, c.area, 0.08 * c.area + 0.5);  // the anti-aliased rim
    if (c.area > 0) {
      EXPECT_NEAR(sx / area, c.cx, 0.25);
      EXPECT_NEAR(sy / area, c.cy, 0.25);
    }
  }
  // Size 0 shrinks it to the centre; a factor of 0.5 to a quarter of the area.
  for (const auto& [factor, area] : {std::pair{0.0, 0.0}, std::pair{0.5, 50.0}}) {
    std::vector<layer_base> layers;
    AddTriangle(layers, 0, 3, 20, 20, factor, 0xFFFFFFFF, 10, 10);
    std::vector<uint32_t> px(40 * 40, 0);
    DrawLayers(layers, BitsView(px.data(), 40, 40, RECT{0, 0, 40, 40}), RECT{0, 0, 40, 40}, false, true);
    double sum = 0;
    for (uint32_t p : px) sum += (p >> 24) / 255.0;
    EXPECT_NEAR(sum, area, 0.08 * area + 0.5) << factor;
  }
}

}  // namespace
}  // namespace nbui::draw
