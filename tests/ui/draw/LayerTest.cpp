#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "PngFile.h"
#include "ui/draw/ArcSegment.h"
#include "ui/draw/BitmapBits.h"
#include "ui/draw/EdgeTable.h"
#include "ui/draw/PathBuilder.h"
#include "ui/draw/layer_base.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using plat::RECT;
using nbui::draw::ArcSegment;
using nbui::draw::Band;
using nbui::draw::BitmapBits;
using nbui::draw::Destination;
using nbui::draw::DrawLayers;
using nbui::draw::Edge;
using nbui::draw::EdgeTable;
using nbui::draw::MakeEdge;
using nbui::draw::NearestEdgeResult;
using nbui::draw::PathBuilder;
using nbui::draw::PointD;
using nbui::draw::RasterizeSegments;
using nbui::draw::ShadePixelSupersampled;
using nbui::draw::Span;
using nbui::draw::SpanList;
using nbui::draw::StrokeBounds;
using nbui::draw::TestPoint;
using nbui::draw::figure_attributes_function;
using nbui::draw::layer_base;
using nbui::draw::kSpanEdge;
using nbui::draw::surround;

using nbui::draw::BitsView;
using GraphicsUnits::argb_color;

namespace {

struct PixelCanvas {
  BitmapBits bits;
  PixelCanvas(int w, int h, argb_color fill) {
    bits.Make(w, h);
    bits.GetView().FillRect(RECT{0, 0, w, h}, fill);
  }
  BitsView View() const { return bits.GetView(); }
  argb_color at(int x, int y) const { return bits.GetView().At(x, y); }
};

layer_base ClosedSquare(figure_attributes_function style, double l, double t, double r, double b) {
  layer_base layer(std::move(style));
  layer.AddLineStrip({{l, t}, {r, t}, {r, b}, {l, b}, {l, t}}, true);
  return layer;
}

int CountKind(const SpanList& list, int kind) {
  int n = 0;
  for (const Band& b : list.bands)
    for (const Span& s : b.spans)
      if (s.kind == kind) n += (s.right - s.left) * (b.bottom - b.top);
  return n;
}

}  // namespace

TEST(Rasterizer, LayerWithoutEdgesFillsClipWithOutsideFill) {
  layer_base layer(figure_attributes_function::FillOnly(
      [](const TestPoint& p) { return p.inside ? 0xFF00FF00u : 0xFFFF0000u; }));
  PixelCanvas c(8, 8, 0);
  layer.Render(c.View(), RECT{2, 2, 6, 5}, false, false);
  int red = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) red += c.at(x, y) == 0xFFFF0000u;
  EXPECT_EQ(red, 12);
  EXPECT_EQ(c.at(2, 2), 0xFFFF0000u);
  EXPECT_EQ(c.at(6, 5), 0u);
}

TEST(Rasterizer, ClosedSquareInsideRampAndOutside) {
  const layer_base layer = ClosedSquare(figure_attributes_function::SolidArgb(0xFF0000FF, surround::inside), 2.5, 2.5, 12.5, 12.5);
  PixelCanvas c(16, 16, 0xFF000000);
  layer.Render(c.View(), RECT{0, 0, 16, 16}, true, false);
  EXPECT_EQ(c.at(7, 7), 0xFF0000FFu);   // inside
  EXPECT_EQ(c.at(7, 3), 0xFF0000FFu);   // inside, 0.5 from the outline
  EXPECT_EQ(c.at(7, 2), 0xFF000080u);   // outside at 0.5: halfway in squared distance
  EXPECT_EQ(c.at(7, 1), 0xFF000000u);   // 1.5 away: destination
  EXPECT_EQ(c.at(0, 0), 0xFF000000u);
  // Every pixel whose centre is inside the square is fully covered.
  for (int y = 3; y <= 12; ++y)
    for (int x = 3; x <= 12; ++x) EXPECT_EQ(c.at(x, y), 0xFF0000FFu) << x << "," << y;
}

TEST(Rasterizer, OpenStripIsNeverInside) {
  // Width 0: only the anti-aliasing band of 0.7071 pixel on each side.
  layer_base thin(figure_attributes_function::LineArgb(0, 0xFFFFFFFF, Destination));
  thin.AddLineStrip({{1, 5}, {15, 5}, {15, 12}, {1, 12}, {1, 5}}, false);
  PixelCanvas a(16, 16, 0);
  thin.Render(a.View(), RECT{0, 0, 16, 16}, true, false);
  EXPECT_EQ(a.at(8, 8), 0u);
  EXPECT_EQ(a.at(8, 5), 0xFFFFFFFFu);
  EXPECT_EQ(a.at(8, 4), 0u);
  // Width 3: a solid line of three pixels, still nothing inside.
  layer_base wide(figure_attributes_function::LineArgb(3, 0xFFFFFFFF, Destination));
  wide.AddLineStrip({{1, 5}, {15, 5}, {15, 12}, {1, 12}, {1, 5}}, false);
  PixelCanvas b(16, 16, 0);
  wide.Render(b.View(), RECT{0, 0, 16, 16}, true, false);
  for (int y : {4, 5, 6}) EXPECT_EQ(b.at(8, y), 0xFFFFFFFFu);
  EXPECT_EQ(b.at(8, 8), 0u);
}

TEST(Rasterizer, EdgeNeighbourhoodsFollowShortPieces) {
  // A single short edge marks one small rectangle.
  layer_base dot(figure_attributes_function{});
  dot.AddEdge(MakeEdge({10.2, 10.2}, {10.6, 10.6}, false));
  const SpanList small = RasterizeSegments(dot, RECT{0, 0, 40, 40});
  EXPECT_EQ(CountKind(small, kSpanEdge), 4 * 4);  // floor(10.2 - 0.5) .. ceil(10.6 + 0.5) + 1
  // A long diagonal is covered by pieces of at most 8 pixels, not by its bounding box.
  layer_base diagonal(figure_attributes_function{});
  diagonal.AddEdge(MakeEdge({0, 0}, {32, 32}, false));
  const SpanList list = RasterizeSegments(diagonal, RECT{0, 0, 40, 40});
  EXPECT_LT(CountKind(list, kSpanEdge), 40 * 40 / 2);
  for (const Band& b : list.bands)
    for (const Span& s : b.spans)
      if (b.top <= 30 && 30 < b.bottom && s.left <= 2 && 2 < s.right) {
        EXPECT_NE(s.kind, kSpanEdge);
      }
  // A bands list stays a sorted partition of the clip.
  int32_t y = 0;
  for (const Band& b : list.bands) {
    EXPECT_EQ(b.top, y);
    y = b.bottom;
    int32_t x = 0;
    for (const Span& s : b.spans) {
      EXPECT_EQ(s.left, x);
      x = s.right;
    }
    EXPECT_EQ(x, 40);
  }
  EXPECT_EQ(y, 40);
}

TEST(Rasterizer, EdgeOfLength20IsMarkedByStepsOf8And8And4) {
  layer_base layer(figure_attributes_function{});
  const double d = 20 / std::sqrt(2.0);
  layer.AddEdge(MakeEdge({5, 5}, {5 + d, 5 + d}, false));
  const RECT clip{0, 0, 40, 40};
  const SpanList list = RasterizeSegments(layer, clip);
  // The union of the three pieces' neighbourhood rectangles, counted pixel by pixel.
  const double u = 1 / std::sqrt(2.0);
  std::vector<RECT> pieces;
  PointD from{5, 5};
  for (double along : {8.0, 16.0, 20.0}) {
    const PointD to = along < 20 ? PointD{5 + u * along, 5 + u * along} : PointD{5 + d, 5 + d};
    pieces.push_back(StrokeBounds(MakeEdge(from, to, true), clip, 0));
    from = to;
  }
  int expected = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      bool in = false;
      for (const RECT& r : pieces) in = in || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
      expected += in;
    }
  EXPECT_EQ(CountKind(list, kSpanEdge), expected);
  EXPECT_LT(expected, 23 * 23);  // less than the whole edge's box
}

TEST(Rasterizer, SupersamplingOnlyInTheBand) {
  int calls = 0;
  figure_attributes_function style(
      [&](const TestPoint&) { ++calls; return 0xFFFFFFFFu; },
      [&](const TestPoint&) { ++calls; return 0u; }, 2);
  layer_base layer(style);
  layer.AddEdge(MakeEdge({0, 5}, {20, 5}, false));
  EdgeTable table(layer);
  calls = 0;
  EXPECT_EQ(ShadePixelSupersampled(table, TestPoint{10, 5, 0, false}, 5), 0xFFFFFFFFu);  // within the line
  EXPECT_EQ(calls, 1);
  calls = 0;
  // At 1.5 from the edge: in the band, 16 samples; all transparent gives 0.
  layer_base clear(figure_attributes_function([](const TestPoint&) { return 0u; }, [](const TestPoint&) { return 0u; }, 2));
  clear.AddEdge(MakeEdge({0, 5}, {20, 5}, false));
  EdgeTable clearTable(clear);
  EXPECT_EQ(ShadePixelSupersampled(clearTable, TestPoint{10, 6.5f, 0, false}, 6), 0u);
  // At 1.0, in the band: per column two samples lie within the line (255), one in the
  // sample ramp (79) and one beyond it (0): (255 + 255 + 79) * 4 / 16.
  EXPECT_EQ(ShadePixelSupersampled(table, TestPoint{10, 6, 0, false}, 6), 0x93939393u);
}

TEST(Rasterizer, NearestEdgeTiesKeepTheEarlierEdge) {
  layer_base layer(figure_attributes_function{});
  layer.AddEdge(MakeEdge({0, 0}, {10, 0}, false));
  layer.AddEdge(MakeEdge({0, 10}, {10, 10}, false));
  layer.AddEdge(MakeEdge({0, 20}, {10, 20}, false));
  EXPECT_EQ(layer.NearestEdge({5, 5}).index, 0);
  EXPECT_EQ(layer.NearestEdge({5, 15}).index, 1);
  EXPECT_EQ(layer.NearestEdge({5, 19}).index, 2);
  EXPECT_EQ(layer_base(figure_attributes_function{}).NearestEdge({1, 1}).index, -1);
  EdgeTable table(layer);
  table.BeginRow(0);
  EXPECT_EQ(table.NearestEdge({5, 15}).index, 1);
  EXPECT_EQ(table.NearestEdge({5, 1}).index, 0);
  EXPECT_FLOAT_EQ(table.PairValue(0, 1), 25.0f);  // (10 / 2)^2
}

TEST(Rasterizer, TableSearchAgreesWithExhaustiveOnAPolygon) {
  layer_base layer(figure_attributes_function{});
  std::vector<PointD> pts;
  for (int k = 0; k <= 24; ++k) {
    const double a = k * 2 * M_PI / 24, r = (k % 2) ? 20 : 28;
    pts.push_back({32 + r * std::cos(a), 32 + r * std::sin(a)});
  }
  layer.AddLineStrip(pts, true);
  EdgeTable table(layer);
  for (int y = 0; y < 64; y += 3) {
    table.BeginRow(y);
    for (int x = 0; x < 64; x += 3) {
      const PointD p{double(x), double(y)};
      EXPECT_NEAR(table.NearestEdge(p).distance2, layer.NearestEdge(p).distance2, 1e-3) << x << "," << y;
    }
  }
}

// Two lines crossing at (10, 6): every pixel lying on either of them is at distance 0 from
// its nearest edge and takes the line colour in full, near the crossing as well as far from
// it (a walk that stops at the first line leaves the second one gaps at distance 1).
TEST(Rasterizer, CrossingLinesDrawEveryPixelOnEitherLineInFull) {
  std::vector<std::pair<int, int>> onALine;
  for (int x = 0; x <= 20; ++x) onALine.push_back({x, 6});
  for (int x = 0; x <= 20; x += 2) onALine.push_back({x, 11 - x / 2});
  for (const float width : {0.0f, 1.0f}) {
    layer_base layer(figure_attributes_function::LineArgb(width, 0xFFFFFFFF, Destination));
    layer.AddLineStrip({{0, 6}, {20, 6}}, false);
    layer.AddLineStrip({{0, 11}, {20, 1}}, false);
    for (const auto& [x, y] : onALine)
      EXPECT_EQ(layer.NearestEdge(PointD{double(x), double(y)}).distance2, 0.0) << x << "," << y;
    PixelCanvas c(24, 16, 0);
    layer.Render(c.View(), RECT{0, 0, 24, 16}, true, false);
    for (const auto& [x, y] : onALine) EXPECT_EQ(c.at(x, y), 0xFFFFFFFFu) << "width " << width << " at " << x << "," << y;
  }
}

namespace {

std::vector<layer_base> GoldenScene() {
  std::vector<layer_base> layers;
  // A filled disc with a 2-pixel outline.
  layer_base disc(figure_attributes_function::OutlinedArgb(2, 0xFF202080, 0xFF8080FF, surround::inside));
  ArcSegment circle(PointD{20, 20}, 14, 14, 0, 0, 2 * M_PI, false, true, -1);
  for (const Edge& e : circle.edges) disc.AddEdge(e);
  layers.push_back(std::move(disc));
  // A semi-transparent triangle over it.
  PathBuilder tri;
  tri.AddSubpath({{8, 36}, {24, 6}, {38, 36}});
  tri.ClosePath();
  layer_base t(figure_attributes_function::SolidArgb(0x80800000, surround::inside));
  t.AddShape(tri);
  layers.push_back(std::move(t));
  // An open polyline, 1.5 pixels wide.
  layer_base line(figure_attributes_function::LineArgb(1.5f, 0xFF00A000, Destination));
  line.AddLineStrip({{2, 38}, {12, 28}, {22, 34}, {38, 4}}, false);
  layers.push_back(std::move(line));
  return layers;
}

}  // namespace

TEST(RasterizerGolden, LinearRampAndSupersampled) {
  for (bool ss : {false, true}) {
    PixelCanvas c(40, 40, 0xFFFFFFFF);
    DrawLayers(GoldenScene(), c.View(), RECT{0, 0, 40, 40}, true, ss);
    // Anti-aliased output: allow one step per channel for floating-point differences.
    const std::string diff = CompareWithGolden(ss ? "raster_scene_ss" : "raster_scene_ramp", CopyView(c.View()), 1);
    EXPECT_EQ(diff, "");
  }
}

namespace {

// One layer at one point, by the exhaustive nearest-edge search: the colour for a reach c
// beyond half the line width, or nothing when the point falls in the blending ring.
std::optional<argb_color> OracleLayer(const layer_base& layer, TestPoint p, float c, bool allowBlend) {
  const PointD at{p.x, p.y};
  const NearestEdgeResult r = layer.NearestEdge(at);
  p.inside = r.index >= 0 && layer.edges[static_cast<size_t>(r.index)].Coverage(at, r.closest);
  const figure_attributes_function& style = layer.Style(r.index >= 0 ? layer.EdgeStyle(r.index) : 0);
  const double d2 = r.index >= 0 ? r.distance2 : 1e300;
  const float h = style.width * 0.5f + c, inner = h - c;
  if (d2 > double{h} * h) return style.fill(p);
  if (d2 < double{inner} * inner) return style.edge(p);
  if (!allowBlend) return std::nullopt;
  const float q = static_cast<float>((d2 - double{inner} * inner) / (double{h} * h - double{inner} * inner));
  return GraphicsUnits::BlendRgbF(q, style.fill(p), style.edge(p));
}

// Several layers supersampled, pixel by pixel as the composition rule reads.
argb_color OraclePixel(const std::vector<layer_base>& layers, int x, int y, argb_color start) {
  argb_color c = start;
  bool sampled = false;
  for (const layer_base& layer : layers) {
    const auto v = OracleLayer(layer, TestPoint{float(x), float(y), c, false}, 0.70710677f, false);
    if (!v) {
      sampled = true;
      break;
    }
    c = *v;
  }
  if (!sampled) return c;
  uint32_t sum[4] = {0, 0, 0, 0};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      argb_color s = start;
      for (const layer_base& layer : layers)
        s = *OracleLayer(layer, TestPoint{x - 0.375f + 0.25f * i, y - 0.375f + 0.25f * j, s, false}, 0.17677669f, true);
      if ((s >> 24) == 0) continue;
      for (int k = 0; k < 4; ++k) sum[k] += (s >> (8 * k)) & 0xFF;
    }
  argb_color out = 0;
  for (int k = 0; k < 4; ++k) out |= (sum[k] / 16) << (8 * k);
  return out;
}

}  // namespace

// With supersampling, a pixel where any layer blends an edge takes its 16 sub-samples
// through all layers in order, each seeing the previous layer's sample as destination.
TEST(Rasterizer, SupersampledLayersComposeEachSubSampleThroughEveryLayer) {
  const auto layers = GoldenScene();
  for (bool blend : {true, false}) {
    PixelCanvas c(40, 40, 0xFFFFFFFF);
    DrawLayers(layers, c.View(), RECT{0, 0, 40, 40}, blend, true);
    int off = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) {
        const argb_color want = OraclePixel(layers, x, y, blend ? 0xFFFFFFFFu : 0u);
        const argb_color got = c.at(x, y);
        for (int k = 0; k < 4; ++k)
          if (std::abs(int((want >> (8 * k)) & 0xFF) - int((got >> (8 * k)) & 0xFF)) > 1) {
            ++off;
            ADD_FAILURE() << x << "," << y << " blend " << blend << std::hex << " want " << want << " got " << got;
            break;
          }
        if (off > 5) return;
      }
  }
}

TEST(RasterizerGolden, ClipLimitsTheDrawing) {
  PixelCanvas full(40, 40, 0xFFFFFFFF), part(40, 40, 0xFFFFFFFF);
  const auto layers = GoldenScene();
  DrawLayers(layers, full.View(), RECT{0, 0, 40, 40}, true, true);
  DrawLayers(layers, part.View(), RECT{10, 10, 30, 30}, true, true);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      const bool in = x >= 10 && x < 30 && y >= 10 && y < 30;
      ASSERT_EQ(part.at(x, y), in ? full.at(x, y) : 0xFFFFFFFFu) << x << "," << y;
    }
}

// Many edges of very different lengths (long crossing spokes over short zigzags): the
// search through the edges' boxes answers exactly what the exhaustive search answers,
// ties included, near the edges and far from them; and so do the searches four edges at a
// time that layers of fewer edges take (the grid's cells, or all edges at once).
TEST(Rasterizer, BoxedSearchMatchesTheExhaustiveSearch) {
  for (const int zigzags : {1100, 120, 20}) {
    SCOPED_TRACE(zigzags);
    layer_base layer(figure_attributes_function{});
    std::vector<PointD> zig;
    for (int k = 0; k <= zigzags; ++k) zig.push_back({2.0 + k * 0.5, (k % 2) ? 30.0 : 33.5});
    layer.AddLineStrip(zig, false);
    for (int k = 0; k < 12; ++k) {
      const double a = k * M_PI / 12;
      layer.AddEdge(MakeEdge({32 - 30 * std::cos(a), 32 - 30 * std::sin(a)}, {32 + 30 * std::cos(a), 32 + 30 * std::sin(a)},
                             false));
    }
    layer.AddEdge(MakeEdge({40, 40}, {40, 40}, false));  // degenerate
    EdgeTable table(layer);
    for (int y = -40; y < 110; y += 2) {
      for (int x = -40; x < 110; x += (y % 14 == 0) ? 1 : 17) {
        for (const PointD p : {PointD{x + 0.25, y + 0.5}, PointD{double(x), double(y)}}) {
          const NearestEdgeResult b = layer.NearestEdge(p);
          // The starting reach and the edge measured first are only guesses: too small, too
          // large or not a number; any edge, or none.
          for (const double reach : {8.0, 0.5, 40.0, 1e4, std::nan("")}) {
            for (const int32_t hint : {-1, 0, 60, 125, 133}) {
              const NearestEdgeResult a = table.NearestEdgeExact(p, reach, hint);
              ASSERT_EQ(a.index, b.index) << p.x << "," << p.y << " reach " << reach << " hint " << hint;
              ASSERT_EQ(a.distance2, b.distance2);
            }
          }
        }
      }
    }
    EXPECT_EQ(table.NearestEdgeExact({1e6, -1e6}).index, layer.NearestEdge({1e6, -1e6}).index);
  }
}

// A layer of few edges near the end of the float range: from the far side every distance
// overflows, so the search over all edges at once finds none and the walk over the boxes
// answers (its grid made then); the points near the edges are answered as before.
TEST(Rasterizer, FewEdgesBeyondEveryFiniteDistance) {
  layer_base layer(figure_attributes_function{});
  layer.AddLineStrip({{-3e38, -3e38}, {-2.9e38, -3e38}, {-2.9e38, -2.8e38}, {-3e38, -3e38}}, true);
  EdgeTable table(layer);
  for (const PointD p : {PointD{3e38, 3e38}, PointD{-2.95e38, -2.9e38}, PointD{3e38, -3e38}, PointD{-3e38, -2.8e38},
                         PointD{0, 0}}) {
    const NearestEdgeResult b = layer.NearestEdge(p);
    const NearestEdgeResult a = table.NearestEdgeExact(p);
    EXPECT_EQ(a.index, b.index) << p.x << "," << p.y;
    EXPECT_EQ(a.distance2, b.distance2) << p.x << "," << p.y;
  }
}
