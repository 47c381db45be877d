// Repaint of a 200 x 200 picture drawn with the path toolkit: filled circles and curves,
// stroked arcs and the cursor marks, anti-aliased by both rasteriser variants.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "ui/draw/ArcSegment.h"
#include "ui/draw/BitmapBits.h"
#include "ui/draw/CursorMarks.h"
#include "ui/draw/PathBuilder.h"
#include "ui/draw/layer_base.h"

namespace {

using namespace OffDrawGraphics;

std::vector<layer_base> BuildPicture() {
  std::vector<layer_base> layers;
  for (int i = 0; i < 3; ++i) {
    PathBuilder ring(false);
    ring.AddSubpath({{60.0 + 50 * i + 30, 50}});
    ring.AddEdges(ArcSegment({60.0 + 50 * i, 50}, 30, 30, 0, 0, 6.283185307179586, false, true, -1).edges);
    layer_base l = layer_base::FromArgb(0xC0000000u | (0x305080u << i));
    l.AddShape(ring);
    layers.push_back(std::move(l));
  }
  {
    PathBuilder wave(false);
    wave.AddSubpath({{10, 150}});
    wave.CubicTo({{{50, 90}, {90, 190}, {130, 130}}});
    wave.SmoothCubicTo({{{170, 170}, {190, 120}}});
    wave.VerticalTo(190);
    wave.HorizontalTo(10);
    wave.ClosePath();
    layer_base l(figure_attributes_function::OutlinedArgb(2.0f, 0xFF202020, 0xFF40A060, surround::inside));
    l.AddShape(wave);
    layers.push_back(std::move(l));
  }
  {
    layer_base l = layer_base::FromArgbLine(3.0f, 0xFFC04020);
    for (const Edge& e : ArcSegment({100, 100}, 90, 60, 0.3, 0, 3.3, false, false, -1).edges) l.AddEdge(e, -1);
    layers.push_back(std::move(l));
  }
  AddPointerArrow(layers, 64);
  AddMoveMark(layers, {120, 10}, 64, 0xFF000000);
  return layers;
}

void RepaintPicture(benchmark::State& state) {
  const bool supersample = state.range(0) != 0;
  const std::vector<layer_base> layers = BuildPicture();
  BitmapBits bits;
  bits.Make(200, 200);
  for (auto _ : state) {
    bits.GetView().FillRect(RECT{0, 0, 200, 200}, 0);
    for (const layer_base& l : layers) l.Render(bits.GetView(), RECT{0, 0, 200, 200}, true, supersample);
    benchmark::DoNotOptimize(bits.pixels[100 * 200 + 100]);
  }
}
BENCHMARK(RepaintPicture)->Arg(0)->Arg(1)->ArgName("supersample")->Unit(benchmark::kMicrosecond);

void BuildPicturePaths(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(BuildPicture());
}
BENCHMARK(BuildPicturePaths)->Unit(benchmark::kMicrosecond);

// One layer of n edges: a 16-point star outline repeated in rings, so the edge count grows
// while the area stays 200 x 200. Shows how the rasteriser scales with edges per layer.
void RenderLayerOfEdges(benchmark::State& state) {
  const int rings = static_cast<int>(state.range(0));
  layer_base layer(figure_attributes_function::OutlinedArgb(1.5f, 0xFF000000, 0x80206040, surround::inside));
  for (int k = 0; k < rings; ++k) {
    PathBuilder star(false);
    const double r = 95.0 - k * (90.0 / rings);
    star.AddSubpath({{100 + r, 100}});
    for (int i = 1; i < 32; ++i) {
      const double a = i * 3.141592653589793 / 16, rr = (i % 2) ? r * 0.85 : r;
      star.AddSegments({{100 + rr * std::cos(a), 100 + rr * std::sin(a)}});
    }
    star.ClosePath();
    layer.AddShape(star);
  }
  BitmapBits bits;
  bits.Make(200, 200);
  for (auto _ : state) {
    bits.GetView().FillRect(RECT{0, 0, 200, 200}, 0);
    layer.Render(bits.GetView(), RECT{0, 0, 200, 200}, true, false);
    benchmark::DoNotOptimize(bits.pixels[100 * 200 + 100]);
  }
  state.counters["edges"] = static_cast<double>(layer.edges.size());
}
BENCHMARK(RenderLayerOfEdges)->Arg(2)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace
