// The layer fill against its definition: every pixel of an edge span coloured from the
// exhaustive nearest edge (first of equals), uniform spans from their style's fill.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "ui/draw/ArcSegment.h"
#include "ui/draw/BitmapBits.h"
#include "ui/draw/PathBuilder.h"
#include "ui/draw/layer_base.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using plat::RECT;
using nbui::draw::ArcSegment;
using nbui::draw::Band;
using nbui::draw::BitmapBits;
using nbui::draw::Edge;
using nbui::draw::MakeEdge;
using nbui::draw::NearestEdgeResult;
using nbui::draw::PathBuilder;
using nbui::draw::PointD;
using nbui::draw::RasterizeSegments;
using nbui::draw::Span;
using nbui::draw::SpanList;
using nbui::draw::StrokeBounds;
using nbui::draw::TestPoint;
using nbui::draw::UseWideMeasures;
using nbui::draw::figure_attributes_function;
using nbui::draw::layer_base;
using nbui::draw::kSpanEdge;
using nbui::draw::kSpanInside;
using nbui::draw::kSpanOutside;
using nbui::draw::surround;

using nbui::draw::BitsView;
using nbui::draw::NormalizeRect;
using GraphicsUnits::argb_color;

namespace {

argb_color RampColour(const figure_attributes_function& s, const TestPoint& p, double d2, float c) {
  const float h = s.width * 0.5f + c;
  const float inner = h - c;
  if (d2 > double{h} * h) return s.fill(p);
  if (d2 < double{inner} * inner) return s.edge(p);
  const float q = static_cast<float>((d2 - double{inner} * inner) / (double{h} * h - double{inner} * inner));
  return GraphicsUnits::BlendRgbF(q, s.fill(p), s.edge(p));
}

argb_color Reference(const layer_base& layer, TestPoint p, float reach) {
  const NearestEdgeResult n = layer.NearestEdge(PointD{p.x, p.y});
  if (n.index < 0) return RampColour(layer.Style(0), p, DBL_MAX, reach);
  p.inside = layer.edges[static_cast<size_t>(n.index)].Coverage(PointD{p.x, p.y}, n.closest);
  return RampColour(layer.Style(layer.EdgeStyle(n.index)), p, n.distance2, reach);
}

argb_color ReferenceSupersampled(const layer_base& layer, const TestPoint& p) {
  const NearestEdgeResult n = layer.NearestEdge(PointD{p.x, p.y});
  const float w = n.index < 0 ? layer.Style(0).width : layer.Style(layer.EdgeStyle(n.index)).width;
  const float h = w * 0.5f + 0.70710677f, inner = h - 0.70710677f;
  if (n.index < 0 || n.distance2 > double{h} * h || n.distance2 < double{inner} * inner)
    return Reference(layer, p, 0.70710677f);
  uint32_t sum[4] = {0, 0, 0, 0};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      TestPoint s = p;
      s.x = p.x - 0.5f + 0.125f + 0.25f * static_cast<float>(i);
      s.y = p.y - 0.5f + 0.125f + 0.25f * static_cast<float>(j);
      const argb_color c = Reference(layer, s, 0.17677669f);
      if ((c >> 24) == 0) continue;
      for (int k = 0; k < 4; ++k) sum[k] += (c >> (8 * k)) & 0xFF;
    }
  argb_color out = 0;
  for (int k = 0; k < 4; ++k) out |= (sum[k] / 16) << (8 * k);
  return out;
}

// What Render must produce over the background, pixel by pixel.
void RenderReference(const layer_base& layer, const BitsView& view, RECT clip, bool blend, bool supersample) {
  const SpanList spans = RasterizeSegments(layer, clip);
  for (const Band& band : spans.bands)
    for (int32_t y = band.top; y < band.bottom; ++y)
      for (const Span& span : band.spans)
        for (int32_t x = span.left; x < span.right; ++x) {
          const TestPoint p{static_cast<float>(x), static_cast<float>(y), blend ? view.At(x, y) : 0u,
                            span.kind == kSpanInside};
          if (span.kind != kSpanEdge) view.At(x, y) = layer.Style(span.style).fill(p);
          else view.At(x, y) = supersample ? ReferenceSupersampled(layer, p) : Reference(layer, p, 0.70710677f);
        }
}

void Background(BitsView v, int w, int h, uint32_t seed = 0) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      v.At(x, y) = seed == 0 ? 0xFF000000u | static_cast<uint32_t>((x * 5) << 8 | (y * 3))
                             : (static_cast<uint32_t>(x * 7 + y * 13) * 2654435761u ^ seed) & 0x7F3F5F7Fu;
}

layer_base StarRings(int rings, double cx, double r0, figure_attributes_function style) {
  layer_base layer(std::move(style));
  for (int k = 0; k < rings; ++k) {
    PathBuilder star(false);
    const double r = r0 - k * (r0 * 0.9 / rings);
    star.AddSubpath({{cx + r, cx}});
    for (int i = 1; i < 32; ++i) {
      const double a = i * M_PI / 16, rr = (i % 2) ? r * 0.85 : r;
      star.AddSegments({{cx + rr * std::cos(a), cx + rr * std::sin(a)}});
    }
    star.ClosePath();
    layer.AddShape(star);
  }
  return layer;
}

struct Scene {
  std::string name;
  layer_base layer;
  RECT clip;
};

std::vector<Scene> Scenes() {
  std::vector<Scene> out;
  out.push_back({"star rings 2", StarRings(2, 40, 38, figure_attributes_function::OutlinedArgb(1.5f, 0xFF000000, 0x80206040, surround::inside)),
                 RECT{0, 0, 80, 80}});
  out.push_back({"star rings 12, clipped", StarRings(12, 40, 38, figure_attributes_function::OutlinedArgb(1.5f, 0xFF000000, 0x80206040, surround::inside)),
                 RECT{7, 3, 71, 77}});
  out.push_back({"thick open polyline", layer_base::FromRgbLine(11.0f, 0x2080C0), RECT{0, 0, 80, 80}});
  out.back().layer.AddLineStrip({{5, 70}, {30, 10}, {31, 60}, {75, 40}}, false);
  {
    // Two styles, crossing shapes, a degenerate edge and a custom fill function.
    layer_base l(figure_attributes_function::Outlined(3.0f, 0x000000, 0xFFFFFF, surround::inside));
    l.AddLineStrip({{10, 10}, {60, 12}, {40, 70}, {10, 10}}, true);
    l.AddStyle(figure_attributes_function::LineArgb(2.0f, 0xC0FF0000, [](const TestPoint& p) {
      return p.inside ? 0xFF00FF00u : p.colour;
    }));
    l.AddLineStrip({{5, 40}, {75, 35}, {70, 78}, {5, 40}}, true);
    l.AddEdge(MakeEdge({50, 50}, {50, 50}, false), 0);
    out.push_back({"styles, crossings, degenerate edge", std::move(l), RECT{0, 0, 80, 80}});
  }
  {
    layer_base l = layer_base::FromArgb(0xA0103070);
    ArcSegment disc(PointD{40, 40}, 30, 20, 0.4, 0, 2 * M_PI, false, true, -1);
    for (const Edge& e : disc.edges) l.AddEdge(e);
    out.push_back({"ellipse", std::move(l), RECT{0, 0, 80, 80}});
  }
  {
    // A closed cubic wave: hundreds of short edges.
    PathBuilder wave(false);
    wave.AddSubpath({{4, 60}});
    wave.CubicTo({{{20, 30}, {36, 76}, {52, 52}}});
    wave.SmoothCubicTo({{{68, 68}, {76, 48}}});
    wave.VerticalTo(76);
    wave.HorizontalTo(4);
    wave.ClosePath();
    layer_base l(figure_attributes_function::OutlinedArgb(2.0f, 0xFF202020, 0xFF40A060, surround::inside));
    l.AddShape(wave);
    out.push_back({"cubic wave", std::move(l), RECT{0, 0, 80, 80}});
  }
  {
    layer_base l = layer_base::FromArgbLine(3.0f, 0xFFC04020);
    for (const Edge& e : ArcSegment({40, 40}, 36, 24, 0.3, 0, 3.3, false, false, -1).edges) l.AddEdge(e, -1);
    out.push_back({"stroked arc", std::move(l), RECT{0, 0, 80, 80}});
  }
  return out;
}

}  // namespace

// Each scene is drawn three times in a row over different destinations: the second draw notes
// how its edge pixels are coloured, the third colours them from that (the flags change
// between the rounds, so the kept part must follow them).
TEST(LayerFill, EqualsTheExhaustiveNearestEdgeDefinition) {
  for (const Scene& scene : Scenes()) {
    for (const bool blend : {true, false}) {
      for (const bool ss : {false, true}) {
        for (const uint32_t seed : {0u, 0x5A5A1234u, 0x13572468u}) {
          BitmapBits got, want;
          got.Make(80, 80);
          want.Make(80, 80);
          Background(got.GetView(), 80, 80, seed);
          Background(want.GetView(), 80, 80, seed);
          scene.layer.Render(got.GetView(), scene.clip, blend, ss);
          RenderReference(scene.layer, want.GetView(), scene.clip, blend, ss);
          int differing = 0;
          for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x)
              if (got.GetView().At(x, y) != want.GetView().At(x, y) && differing++ == 0)
                ADD_FAILURE() << scene.name << " blend " << blend << " ss " << ss << " seed " << seed << " first at "
                              << x << "," << y << std::hex << " got " << got.GetView().At(x, y) << " want "
                              << want.GetView().At(x, y);
          EXPECT_EQ(differing, 0) << scene.name << " blend " << blend << " ss " << ss << " seed " << seed;
        }
      }
    }
  }
}

// Far from the origin the edges' float coordinates are coarse (steps of 1/512 at 30000): the
// search's bounds must allow for it.
TEST(LayerFill, FarFromTheOriginEqualsTheDefinition) {
  for (const Scene& scene : Scenes()) {
    layer_base far = scene.layer;
    for (Edge& e : far.edges) {
      e.x0 += 30000, e.x1 += 30000;
      e.y0 += 20000, e.y1 += 20000;
    }
    const RECT rect{-30000, -20000, 80, 80};  // view (30000, 20000) is the bitmap's top left
    const RECT clip{scene.clip.left + 30000, scene.clip.top + 20000, scene.clip.right + 30000,
                    scene.clip.bottom + 20000};
    for (const bool ss : {false, true}) {
      BitmapBits got, want;
      got.Make(80, 80);
      want.Make(80, 80);
      Background(got.GetView(), 80, 80);
      Background(want.GetView(), 80, 80);
      far.Render(BitsView(got.pixels, 80, 80, rect), clip, true, ss);
      RenderReference(far, BitsView(want.pixels, 80, 80, rect), clip, true, ss);
      int differing = 0;
      for (int i = 0; i < 80 * 80; ++i) differing += got.pixels[i] != want.pixels[i];
      EXPECT_EQ(differing, 0) << scene.name << " ss " << ss;
    }
  }
}

// A layer whose edge pixels are worked out in several parts, and edge spans given by the
// caller that reach far beyond the strokes (their pixels are found through every edge) or
// come out of order: each pixel is still coloured from its exhaustive nearest edge.
TEST(LayerFill, LargeLayersAndCallersSpansEqualTheDefinition) {
  layer_base thick = layer_base::FromArgbLine(24.0f, 0xC02080C0);
  thick.AddLineStrip({{10, 20}, {300, 40}, {20, 120}, {310, 200}, {160, 230}}, false);
  thick.AddStyle(figure_attributes_function::OutlinedArgb(9.0f, 0xFF000000, 0x80206040, surround::inside));
  thick.AddLineStrip({{40, 10}, {280, 120}, {60, 230}, {40, 10}}, true);
  {
    BitmapBits got, want;
    got.Make(320, 240);
    want.Make(320, 240);
    Background(got.GetView(), 320, 240, 0x5A5A1234u);
    Background(want.GetView(), 320, 240, 0x5A5A1234u);
    size_t edgePixels = 0;
    for (const Band& band : RasterizeSegments(thick, RECT{0, 0, 320, 240}).bands)
      for (const Span& span : band.spans)
        if (span.kind == kSpanEdge) edgePixels += static_cast<size_t>((span.right - span.left) * (band.bottom - band.top));
    ASSERT_GT(edgePixels, size_t{40000});  // more than one part of the fill holds
    thick.Render(got.GetView(), RECT{0, 0, 320, 240}, true, false);
    RenderReference(thick, want.GetView(), RECT{0, 0, 320, 240}, true, false);
    int differing = 0;
    for (int i = 0; i < 320 * 240; ++i) differing += got.pixels[i] != want.pixels[i];
    EXPECT_EQ(differing, 0);
  }
  const std::vector<Scene> scenes = Scenes();  // held: the layer is a part of it
  const layer_base& star = scenes.front().layer;
  SpanList spans;
  spans.bands.push_back(Band{40, 80, {Span{0, 80, 0, kSpanEdge}}});
  spans.bands.push_back(Band{0, 40, {Span{0, 30, 0, kSpanEdge}, Span{30, 50, 0, kSpanOutside}, Span{50, 80, 0, kSpanEdge}}});
  BitmapBits got, want;
  got.Make(80, 80);
  want.Make(80, 80);
  Background(got.GetView(), 80, 80);
  Background(want.GetView(), 80, 80);
  star.FillInto(got.GetView(), spans, true, false);
  for (const Band& band : spans.bands)
    for (int32_t y = band.top; y < band.bottom; ++y)
      for (const Span& span : band.spans)
        for (int32_t x = span.left; x < span.right; ++x) {
          const TestPoint p{static_cast<float>(x), static_cast<float>(y), want.GetView().At(x, y), false};
          want.GetView().At(x, y) = span.kind == kSpanEdge ? Reference(star, p, 0.70710677f) : star.Style(0).fill(p);
        }
  for (int i = 0; i < 80 * 80; ++i) ASSERT_EQ(got.pixels[i], want.pixels[i]) << "pixel " << i;
}

// What a layer keeps belongs to the view it was drawn into: a view reaching outside the
// bitmap (other bounds) is drawn afresh, and the whole view after it again.
TEST(LayerFill, KeptCoversFollowTheViewsBounds) {
  const std::vector<Scene> scenes = Scenes();
  const layer_base& layer = scenes.front().layer;
  const auto draw = [&](RECT rect, uint32_t seed) {
    BitmapBits got, want;
    got.Make(80, 80);
    want.Make(80, 80);
    Background(got.GetView(), 80, 80, seed);
    Background(want.GetView(), 80, 80, seed);
    layer.Render(BitsView(got.pixels, 80, 80, rect), RECT{0, 0, 80, 80}, true, false);
    const layer_base fresh = layer;
    fresh.Render(BitsView(want.pixels, 80, 80, rect), RECT{0, 0, 80, 80}, true, false);
    for (int i = 0; i < 80 * 80; ++i) ASSERT_EQ(got.pixels[i], want.pixels[i]) << "pixel " << i;
  };
  for (uint32_t seed = 0; seed < 3; ++seed) draw(RECT{0, 0, 80, 80}, seed);
  for (uint32_t seed = 3; seed < 6; ++seed) draw(RECT{-10, -5, 70, 75}, seed);
  draw(RECT{0, 0, 80, 80}, 6);
}

// A layer keeps its tables between repaints: changing an edge, a style's width or the clip
// must show in the next repaint exactly as in a freshly built layer.
TEST(LayerFill, KeptTablesFollowChangesToTheLayer) {
  layer_base layer = StarRings(3, 40, 38, figure_attributes_function::OutlinedArgb(1.5f, 0xFF000000, 0x80206040, surround::inside));
  const auto matchesFresh = [&](RECT clip, const char* what) {
    BitmapBits kept, fresh;
    kept.Make(80, 80);
    fresh.Make(80, 80);
    Background(kept.GetView(), 80, 80);
    Background(fresh.GetView(), 80, 80);
    layer.Render(kept.GetView(), clip, true, false);
    const layer_base copy = layer;  // a copy starts without tables
    copy.Render(fresh.GetView(), clip, true, false);
    for (int i = 0; i < 80 * 80; ++i) ASSERT_EQ(kept.pixels[i], fresh.pixels[i]) << what << " pixel " << i;
  };
  matchesFresh(RECT{0, 0, 80, 80}, "first");
  matchesFresh(RECT{0, 0, 80, 80}, "repaint");
  layer.edges[5].x1 += 6;
  layer.edges[6].x0 += 6;
  matchesFresh(RECT{0, 0, 80, 80}, "moved vertex");
  layer.styles[0].width = 6;
  matchesFresh(RECT{0, 0, 80, 80}, "wider line");
  layer.styles[0] = figure_attributes_function::OutlinedArgb(6, 0xFF0000FF, 0xFFFFFF00, surround::inside);
  matchesFresh(RECT{0, 0, 80, 80}, "new colours");
  matchesFresh(RECT{10, 20, 50, 60}, "other clip");
  layer.AddEdge(MakeEdge({0, 0}, {79, 79}, false));
  matchesFresh(RECT{10, 20, 50, 60}, "added edge");
}

namespace {

// The stroke tiles of an edge, as the rasteriser cuts them: pieces of at most 8 units.
std::vector<RECT> StrokeTiles(const Edge& e, float width, RECT clip) {
  const double dx = double{e.x1} - e.x0, dy = double{e.y1} - e.y0;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (length < 0.9999) return {StrokeBounds(e, clip, width)};
  std::vector<RECT> out;
  const double step = std::min(length, 8.0);
  const int64_t count = static_cast<int64_t>(std::max(1.0, std::ceil(length / step)));
  PointD from{e.x0, e.y0};
  for (int64_t k = 1; k <= count; ++k) {
    const double along = static_cast<double>(k) * step;
    const PointD to = along >= length ? PointD{e.x1, e.y1} : PointD{e.x0 + dx / length * along, e.y0 + dy / length * along};
    out.push_back(StrokeBounds(MakeEdge(from, to, true), clip, width));
    from = to;
  }
  return out;
}

}  // namespace

// The spans: every stroke tile painted over the clip one at a time, in edge order, and each
// uniform span classified by the exhaustive nearest edge of its centre.
TEST(LayerFill, SpansEqualTilesPaintedOneAtATime) {
  std::vector<Scene> scenes = Scenes();
  {
    // Overlapping strokes of three styles, later edges over earlier ones.
    layer_base l(figure_attributes_function::Outlined(4.0f, 0x000000, 0xFFFFFF, surround::inside));
    l.AddLineStrip({{10, 10}, {70, 14}, {40, 70}, {10, 10}}, true);
    l.AddStyle(figure_attributes_function::Line(6.0f, 0x0000FF));
    l.AddLineStrip({{0, 30}, {80, 36}}, false);
    l.AddStyle(figure_attributes_function::Line(1.0f, 0x00FF00));
    l.AddLineStrip({{30, 0}, {36, 80}, {60, 2}}, false);
    l.AddEdge(MakeEdge({20, 40}, {60, 44}, false), 1);
    scenes.push_back({"three styles overlapping", std::move(l), RECT{3, 0, 77, 80}});
  }
  for (const Scene& scene : scenes) {
    const layer_base& layer = scene.layer;
    SpanList want(scene.clip);
    for (size_t i = 0; i < layer.edges.size(); ++i) {
      const int32_t style = layer.EdgeStyle(static_cast<int32_t>(i));
      for (const RECT& r : StrokeTiles(layer.edges[i], layer.Style(style).width, NormalizeRect(scene.clip)))
        want.PaintRect(r, style, kSpanEdge);
    }
    want.Merge();
    for (Band& band : want.bands)
      for (Span& span : band.spans) {
        if (span.kind != kSpanOutside) continue;
        const PointD centre{(static_cast<float>(span.left) + static_cast<float>(span.right)) / 2.0f,
                            (static_cast<float>(band.top) + static_cast<float>(band.bottom)) / 2.0f};
        const NearestEdgeResult n = layer.NearestEdge(centre);
        span.style = n.index >= 0 ? layer.EdgeStyle(n.index) : 0;
        if (n.index >= 0 && layer.edges[static_cast<size_t>(n.index)].Coverage(centre, n.closest)) span.kind = kSpanInside;
      }
    want.Merge();
    const SpanList got = RasterizeSegments(layer, scene.clip);
    ASSERT_EQ(got.bands.size(), want.bands.size()) << scene.name;
    for (size_t b = 0; b < want.bands.size(); ++b) {
      EXPECT_EQ(got.bands[b].top, want.bands[b].top) << scene.name << " band " << b;
      EXPECT_EQ(got.bands[b].bottom, want.bands[b].bottom) << scene.name << " band " << b;
      EXPECT_EQ(got.bands[b].spans, want.bands[b].spans) << scene.name << " band " << b;
    }
  }
}

// The fill measures four pixels at a time where the processor allows and two at a time
// elsewhere: both give the definition's pictures, bit for bit the same. Each draw has a layer
// of its own, as a layer keeps what its first draw worked out.
TEST(LayerFill, TwoAndFourPixelMeasuresGiveTheSamePictures) {
  const bool wide = UseWideMeasures(false);
  for (const bool blend : {true, false}) {
    const std::vector<Scene> narrowScenes = Scenes(), fourScenes = Scenes();
    for (size_t i = 0; i < narrowScenes.size(); ++i) {
      BitmapBits narrow, want, four;
      for (BitmapBits* b : {&narrow, &want, &four}) {
        b->Make(80, 80);
        Background(b->GetView(), 80, 80, 0x13572468u);
      }
      const Scene& scene = narrowScenes[i];
      UseWideMeasures(false);
      scene.layer.Render(narrow.GetView(), scene.clip, blend, false);
      RenderReference(scene.layer, want.GetView(), scene.clip, blend, false);
      UseWideMeasures(true);
      fourScenes[i].layer.Render(four.GetView(), scene.clip, blend, false);
      int narrowOff = 0, fourOff = 0;
      for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) {
          narrowOff += narrow.GetView().At(x, y) != want.GetView().At(x, y);
          fourOff += four.GetView().At(x, y) != narrow.GetView().At(x, y);
        }
      EXPECT_EQ(narrowOff, 0) << scene.name << " blend " << blend << ": two at a time against the definition";
      EXPECT_EQ(fourOff, 0) << scene.name << " blend " << blend << ": four at a time against two";
    }
  }
  UseWideMeasures(wide);
}
