// Repaint of a 200 x 200 picture drawn with the path toolkit: filled circles and curves,
// stroked arcs and the cursor marks, anti-aliased by both rasteriser variants; and one
// layer of star rings with a growing edge count. Each is paired with the same geometry
// (the layers' own edges) filled and stroked by cairo and by Qt's raster painter, so a run
// with --benchmark_repetitions and --benchmark_enable_random_interleaving gives both sides
// under the same machine load.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstring>
#include <vector>

#ifdef NB_BENCH_CAIRO
#include <cairo.h>
#endif

#include "ui/draw/ArcSegment.h"
#include "ui/draw/BitmapBits.h"
#include "ui/draw/CursorMarks.h"
#include "ui/draw/PathBuilder.h"
#include "ui/draw/layer_base.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using plat::RECT;

namespace {

using nbui::draw::AddMoveMark;
using nbui::draw::AddPointerArrow;
using nbui::draw::ArcSegment;
using nbui::draw::BitmapBits;
using nbui::draw::Edge;
using nbui::draw::PathBuilder;
using nbui::draw::PointD;
using nbui::draw::TestPoint;
using nbui::draw::figure_attributes_function;
using nbui::draw::layer_base;
using nbui::draw::surround;

// Two builders make the toolkit's layers: BuildPicture a mixed scene, BuildStarLayer one layer of
// nested rings. The toolkit benchmarks clear a bitmap and render those layers into it. For the
// peers, PeerLayers first turns the same layers into plain point lists and colours, and QtPeer or
// CairoPeer takes these over before the timed loop, so that only Paint is measured. Painting
// follows vector order, later layers over earlier ones. The benchmarks with First in their names
// copy layers that were never rendered while the clock is paused, then render the copy once.
constexpr int kSize = 200;

std::vector<layer_base> BuildPicture() {
  std::vector<layer_base> layers;
  for (int i = 0; i < 3; ++i) {
    PathBuilder ring(false);
    // The subpath starts at centre plus radius, where the full-turn arc begins: for i = 1 the
    // centre is (110, 50) and the start (140, 50).
    ring.AddSubpath({{60.0 + 50 * i + 30, 50}});
    ring.AddEdges(ArcSegment({60.0 + 50 * i, 50}, 30, 30, 0, 0, 6.283185307179586, false, true, -1).edges);
    // The shift gives 0x305080, 0x60A100 and 0xC14200. Two places is the limit: a third would
    // carry into the alpha byte.
    layer_base l = layer_base::FromArgb(0xC0000000u | (0x305080u << i));
    l.AddShape(ring);
    layers.push_back(std::move(l));
  }
  {
    PathBuilder wave(false);
    wave.AddSubpath({{10, 150}});
    wave.CubicTo({{{50, 90}, {90, 190}, {130, 130}}});
    wave.SmoothCubicTo({{{170, 170}, {190, 120}}});
    // From (190, 120) the outline goes down to (190, 190), left to (10, 190), and closes up to its
    // start at (10, 150), which makes the curve the top of a filled shape.
    wave.VerticalTo(190);
    wave.HorizontalTo(10);
    wave.ClosePath();
    layer_base l(figure_attributes_function::OutlinedArgb(2.0f, 0xFF202020, 0xFF40A060, surround::inside));
    l.AddShape(wave);
    layers.push_back(std::move(l));
  }
  {
    layer_base l = layer_base::FromArgbLine(3.0f, 0xFFC04020);
    // The edges go straight into the layer without a PathBuilder, and nothing here closes the arc.
    for (const Edge& e : ArcSegment({100, 100}, 90, 60, 0.3, 0, 3.3, false, false, -1).edges) l.AddEdge(e, -1);
    layers.push_back(std::move(l));
  }
  AddPointerArrow(layers, 64);
  AddMoveMark(layers, {120, 10}, 64, 0xFF000000);
  return layers;
}

// One layer of n edges: a 16-point star outline repeated in rings, so the edge count grows
// while the area stays 200 x 200.
layer_base BuildStarLayer(int rings) {
  layer_base layer(figure_attributes_function::OutlinedArgb(1.5f, 0xFF000000, 0x80206040, surround::inside));
  for (int k = 0; k < rings; ++k) {
    PathBuilder star(false);
    // Radii run from 95 down in equal steps and stay above 5: two rings give 95 and 50, eight step
    // by 11.25 down to 16.25.
    const double r = 95.0 - k * (90.0 / rings);
    star.AddSubpath({{100 + r, 100}});
    // Point 0 is already the subpath's start, so this adds 31 sides and ClosePath the 32nd. Odd
    // points are pulled in to 0.85 of the radius, such as 80.75 for 95.
    for (int i = 1; i < 32; ++i) {
      const double a = i * 3.141592653589793 / 16, rr = (i % 2) ? r * 0.85 : r;
      star.AddSegments({{100 + rr * std::cos(a), 100 + rr * std::sin(a)}});
    }
    star.ClosePath();
    layer.AddShape(star);
  }
  return layer;
}

// ---- the same geometry for the peers: contours chained from the layer's edges, filled
// (non-zero) with the style's inside colour and stroked with its edge colour and width.

struct PeerLayer {
  // A contour holds at least two points, since PeerLayers opens it with an edge's start and adds
  // that edge's end at once; the painters rely on this when they read c[0].
  std::vector<std::vector<PointD>> contours;
  GraphicsUnits::argb_color fill = 0;  // premultiplied; 0 = no fill
  GraphicsUnits::argb_color line = 0;
  double width = 0;
};

std::vector<PeerLayer> PeerLayers(const std::vector<layer_base>& layers) {
  std::vector<PeerLayer> out;
  for (const layer_base& l : layers) {
    PeerLayer p;
    // The style found through index 0 speaks for the whole layer, and its colours are sampled at a
    // single point. A layer with several styles, or a colour that varies by position, would be
    // painted flat by the peers.
    const figure_attributes_function& style = l.Style(l.EdgeStyle(0));
    p.fill = style.fill(TestPoint{0, 0, 0, true});
    p.line = style.edge(TestPoint{0, 0, 0, false});
    p.width = style.width;
    for (const Edge& e : l.edges) {
      // An edge that starts within 0.001 of the last point in both x and y continues the contour;
      // any other opens a new one. Edges (0,0)-(10,0), (10,0)-(10,5), (30,30)-(40,30) give
      // contours of three and two points. The empty test must come first, as back() needs an
      // element.
      const bool joins = !p.contours.empty() && std::fabs(p.contours.back().back().x - e.x0) < 1e-3 &&
                         std::fabs(p.contours.back().back().y - e.y0) < 1e-3;
      if (!joins) p.contours.push_back({PointD{e.x0, e.y0}});
      p.contours.back().push_back(PointD{e.x1, e.y1});
    }
    out.push_back(std::move(p));
  }
  return out;
}

QColor QtColour(GraphicsUnits::argb_color c) {
  const int a = static_cast<int>(c >> 24);
  if (a == 0) return QColor(0, 0, 0, 0);
  // QColor wants channels that are not multiplied by alpha, so each is divided by it: 0x80206040
  // has alpha 128 and gives 63, 191, 127. The cap handles a channel larger than its alpha, and the
  // early return above keeps zero out of the division.
  auto un = [a](uint32_t v) { return std::min(255, static_cast<int>((v & 0xFF) * 255 / static_cast<uint32_t>(a))); };
  return QColor(un(c >> 16), un(c >> 8), un(c), a);
}

struct QtPeer {
  std::vector<QPainterPath> paths;
  std::vector<PeerLayer> layers;
  QImage image{kSize, kSize, QImage::Format_ARGB32_Premultiplied};
  explicit QtPeer(std::vector<PeerLayer> l) : layers(std::move(l)) {
    // Reads the member, because the parameter has been moved from. One path is pushed per layer,
    // so paths[i] and layers[i] belong together in Paint.
    for (const PeerLayer& p : layers) {
      QPainterPath path;
      // QPainterPath defaults to the odd-even rule, under which nested rings would fill as
      // alternating bands.
      path.setFillRule(Qt::WindingFill);
      for (const auto& c : p.contours) {
        path.moveTo(c[0].x, c[0].y);
        for (size_t i = 1; i < c.size(); ++i) path.lineTo(c[i].x, c[i].y);
      }
      paths.push_back(path);
    }
  }
  void Paint() {
    image.fill(0);
    // The painter is set up and ended inside Paint, as the cairo context is, so both peers pay for
    // that on each repaint.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (size_t i = 0; i < layers.size(); ++i) {
      if (layers[i].fill) painter.fillPath(paths[i], QtColour(layers[i].fill));
      // The width test matters because Qt draws a pen of width zero as a one-pixel line.
      if (layers[i].width > 0) painter.strokePath(paths[i], QPen(QtColour(layers[i].line), layers[i].width));
    }
  }
};

#ifdef NB_BENCH_CAIRO
struct CairoPeer {
  std::vector<PeerLayer> layers;
  // Owned by this object and released in the destructor.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
  explicit CairoPeer(std::vector<PeerLayer> l) : layers(std::move(l)) {}
  ~CairoPeer() { cairo_surface_destroy(surface); }
  static void Source(cairo_t* cr, GraphicsUnits::argb_color c) {
    // Cairo also takes colours not multiplied by alpha, but as fractions from 0 to 1, hence the
    // detour through QColor.
    const QColor q = QtColour(c);
    cairo_set_source_rgba(cr, q.redF(), q.greenF(), q.blueF(), q.alphaF());
  }
  void Paint() {
    // Clears 200 * 200 * 4 = 160,000 bytes, which takes the rows to be packed without padding.
    // Cairo must then be told that its pixels were changed directly.
    std::memset(cairo_image_surface_get_data(surface), 0, static_cast<size_t>(kSize) * kSize * 4);
    cairo_surface_mark_dirty(surface);
    cairo_t* cr = cairo_create(surface);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    for (const PeerLayer& p : layers) {
      // The preserving fill and stroke below leave the path in place, so without this the next
      // layer would include the contours of the one before.
      cairo_new_path(cr);
      for (const auto& c : p.contours) {
        cairo_move_to(cr, c[0].x, c[0].y);
        for (size_t i = 1; i < c.size(); ++i) cairo_line_to(cr, c[i].x, c[i].y);
      }
      if (p.fill) {
        Source(cr, p.fill);
        // Keeps the path, so that the stroke can use it again.
        cairo_fill_preserve(cr);
      }
      if (p.width > 0) {
        Source(cr, p.line);
        cairo_set_line_width(cr, p.width);
        cairo_stroke_preserve(cr);
      }
    }
    cairo_destroy(cr);
    // Finishes pending drawing before the pixels are touched directly, as the next Paint does when
    // it clears them.
    cairo_surface_flush(surface);
  }
};
#endif

// ---- the rasteriser

void RepaintPicture(benchmark::State& state) {
  const bool supersample = state.range(0) != 0;
  const std::vector<layer_base> layers = BuildPicture();
  BitmapBits bits;
  bits.Make(kSize, kSize);
  for (auto _ : state) {
    // Clearing is timed here as it is in the peers' Paint. Without it the translucent layers would
    // build up from one iteration to the next.
    bits.GetView().FillRect(RECT{0, 0, kSize, kSize}, 0);
    for (const layer_base& l : layers) l.Render(bits.GetView(), RECT{0, 0, kSize, kSize}, true, supersample);
    benchmark::DoNotOptimize(bits.pixels[100 * kSize + 100]);
  }
}
BENCHMARK(RepaintPicture)->Arg(0)->Arg(1)->ArgName("supersample")->Unit(benchmark::kMicrosecond);

// The first paint of freshly built layers: nothing kept from an earlier repaint.
void FirstPaintPicture(benchmark::State& state) {
  const std::vector<layer_base> layers = BuildPicture();
  BitmapBits bits;
  bits.Make(kSize, kSize);
  for (auto _ : state) {
    state.PauseTiming();
    // The source layers are never rendered themselves, so each copy starts without anything a
    // render might keep.
    std::vector<layer_base> fresh = layers;
    state.ResumeTiming();
    bits.GetView().FillRect(RECT{0, 0, kSize, kSize}, 0);
    for (const layer_base& l : fresh) l.Render(bits.GetView(), RECT{0, 0, kSize, kSize}, true, false);
    benchmark::DoNotOptimize(bits.pixels[100 * kSize + 100]);
  }
}
BENCHMARK(FirstPaintPicture)->Unit(benchmark::kMicrosecond);

void RepaintPictureQPainter(benchmark::State& state) {
  QtPeer peer(PeerLayers(BuildPicture()));
  for (auto _ : state) {
    peer.Paint();
    benchmark::DoNotOptimize(peer.image.constBits());
  }
}
BENCHMARK(RepaintPictureQPainter)->Unit(benchmark::kMicrosecond);

#ifdef NB_BENCH_CAIRO
void RepaintPictureCairo(benchmark::State& state) {
  CairoPeer peer(PeerLayers(BuildPicture()));
  for (auto _ : state) {
    peer.Paint();
    benchmark::DoNotOptimize(cairo_image_surface_get_data(peer.surface));
  }
}
BENCHMARK(RepaintPictureCairo)->Unit(benchmark::kMicrosecond);
#endif

// Times making the geometry alone, without painting; each result is also destroyed inside the
// loop, so freeing it counts.
void BuildPicturePaths(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(BuildPicture());
}
BENCHMARK(BuildPicturePaths)->Unit(benchmark::kMicrosecond);

// Shows how the rasteriser scales with edges per layer.
void RenderLayerOfEdges(benchmark::State& state) {
  const layer_base layer = BuildStarLayer(static_cast<int>(state.range(0)));
  BitmapBits bits;
  bits.Make(kSize, kSize);
  for (auto _ : state) {
    bits.GetView().FillRect(RECT{0, 0, kSize, kSize}, 0);
    layer.Render(bits.GetView(), RECT{0, 0, kSize, kSize}, true, false);
    benchmark::DoNotOptimize(bits.pixels[100 * kSize + 100]);
  }
  // The argument counts rings, so the real number of edges is reported beside the time.
  state.counters["edges"] = static_cast<double>(layer.edges.size());
}
BENCHMARK(RenderLayerOfEdges)->Arg(2)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

void FirstRenderLayerOfEdges(benchmark::State& state) {
  const layer_base built = BuildStarLayer(static_cast<int>(state.range(0)));
  BitmapBits bits;
  bits.Make(kSize, kSize);
  for (auto _ : state) {
    state.PauseTiming();
    const layer_base layer = built;
    state.ResumeTiming();
    bits.GetView().FillRect(RECT{0, 0, kSize, kSize}, 0);
    layer.Render(bits.GetView(), RECT{0, 0, kSize, kSize}, true, false);
    benchmark::DoNotOptimize(bits.pixels[100 * kSize + 100]);
  }
}
BENCHMARK(FirstRenderLayerOfEdges)->Arg(2)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

void RenderLayerOfEdgesQPainter(benchmark::State& state) {
  std::vector<layer_base> one;
  one.push_back(BuildStarLayer(static_cast<int>(state.range(0))));
  QtPeer peer(PeerLayers(one));
  for (auto _ : state) {
    peer.Paint();
    benchmark::DoNotOptimize(peer.image.constBits());
  }
}
BENCHMARK(RenderLayerOfEdgesQPainter)->Arg(2)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

#ifdef NB_BENCH_CAIRO
void RenderLayerOfEdgesCairo(benchmark::State& state) {
  std::vector<layer_base> one;
  one.push_back(BuildStarLayer(static_cast<int>(state.range(0))));
  CairoPeer peer(PeerLayers(one));
  for (auto _ : state) {
    peer.Paint();
    benchmark::DoNotOptimize(cairo_image_surface_get_data(peer.surface));
  }
}
BENCHMARK(RenderLayerOfEdgesCairo)->Arg(2)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
