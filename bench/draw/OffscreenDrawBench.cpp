// Off-screen drawing: a full repaint of a 1920 x 1080 window built from 1,000 display
// elements, and a 200 x 200 picture of anti-aliased paths.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "ui/draw/Canvas.h"
#include "ui/draw/DEBackground.h"
#include "ui/draw/DEODBitmap.h"
#include "ui/draw/DEText.h"
#include "ui/draw/DefaultButton.h"
#include "ui/draw/FillLayer.h"
#include "ui/draw/PathBuilder.h"
#include "ui/draw/layer_base.h"

using plat::RECT;

using nbui::draw::DEBackground;
using nbui::draw::DEConstODBitmap;
using nbui::draw::DELineBorder;
using nbui::draw::DETextInRect;
using nbui::draw::DisplayElement;
using nbui::draw::FillLayer;
namespace {

// A grid of 40 columns by 25 rows of cells, each cell one element of four kinds.
std::vector<std::shared_ptr<DisplayElement>> BuildWindow(const nbui::draw::TextFont* font) {
  std::vector<std::shared_ptr<DisplayElement>> out;
  // One face serves all 250 bitmap cells, so its picture is drawn once and only copied in the
  // repaint.
  auto face = std::make_shared<nbui::draw::DefaultButton>(180, 0x00C8FFC8, 1);
  for (int i = 0; i < 1000; ++i) {
    const int col = i % 40, row = i / 40;
    // Cells stand 48 by 43 apart and measure 46 by 41, leaving gaps of 2 where the background
    // shows. Cell 41 is column 1, row 1: from (48, 43) to (94, 84). The grid fills the 1920 width
    // and ends at 1073 of 1080.
    const RECT r{col * 48, row * 43, col * 48 + 46, row * 43 + 41};
    // Each kind gets 250 cells. As 40 is a multiple of 4, a column holds a single kind.
    switch (i % 4) {
      case 0: out.push_back(std::make_shared<DEBackground>(r, 0x00302010 + i)); break;
      case 1: out.push_back(std::make_shared<DELineBorder>(r, 0x00FFFFFF, 0x00000000)); break;
      case 2: out.push_back(std::make_shared<DEConstODBitmap>(r, face)); break;
      default: out.push_back(std::make_shared<DETextInRect>("12.34", r, font, 0x00FFFFFF, 0x25)); break;
    }
  }
  // The elements hold the face by pointer, so it can be made after them, but it must be made
  // before the first draw. Its size equals a cell's.
  face->Make(46, 41);
  return out;
}

void BM_FullRepaint1920x1080With1000Elements(benchmark::State& state) {
  // The text elements are given this font's address, so it is declared before them and outlives
  // them.
  nbui::draw::TextFont font;
  font.height = 14;
  const auto elements = BuildWindow(&font);
  FillLayer background(0x00202020);
  nbui::draw::BitmapBits tile;
  tile.Make(1920, 1080);
  const RECT client{0, 0, 1920, 1080};
  for (auto _ : state) {
    nbui::draw::LayerCanvas canvas(&tile, client);
    // The background goes first, since it covers the whole canvas and would wipe out elements
    // drawn earlier. It also makes each pass start from the same picture.
    background.Draw(canvas);
    for (const auto& e : elements) e->Draw(canvas);
    benchmark::DoNotOptimize(tile.pixels[1920 * 540 + 960]);
  }
}
BENCHMARK(BM_FullRepaint1920x1080With1000Elements)->Unit(benchmark::kMillisecond);

// Baseline: one opaque fill of the same canvas.
void BM_Fill1920x1080(benchmark::State& state) {
  // The size and colour match the full repaint, so the difference between the two figures is the
  // cost of the elements.
  nbui::draw::BitmapBits tile;
  tile.Make(1920, 1080);
  FillLayer background(0x00202020);
  for (auto _ : state) {
    nbui::draw::LayerCanvas canvas(&tile, RECT{0, 0, 1920, 1080});
    background.Draw(canvas);
    benchmark::DoNotOptimize(tile.pixels[1920 * 540 + 960]);
  }
}
BENCHMARK(BM_Fill1920x1080)->Unit(benchmark::kMillisecond);

void BM_Picture200x200AntiAliasedPaths(benchmark::State& state) {
  using nbui::draw::BitmapBits;
  using nbui::draw::DrawLayers;
  using nbui::draw::PathBuilder;
  using nbui::draw::figure_attributes_function;
  using nbui::draw::layer_base;
  using nbui::draw::surround;
  std::vector<layer_base> layers;
  // Six stars share a centre, with outer radii 90, 76, 62, 48, 34 and 20.
  for (int k = 0; k < 6; ++k) {
    PathBuilder path;
    const double cx = 100, cy = 100, r = 90 - k * 14;
    path.AddSubpath({{cx + r, cy}});
    for (int i = 1; i <= 24; ++i) {
      // Points are 15 degrees apart and the odd ones are pulled in to 0.7 of the radius, which
      // gives twelve tips. For k = 0 the radius alternates between 90 and 63.
      const double a = i * 2 * M_PI / 24, rr = (i % 2) ? r * 0.7 : r;
      path.AddSegments({{cx + rr * std::cos(a), cy + rr * std::sin(a)}});
    }
    path.ClosePath();
    // The shift binds tighter than the "or", so 0x30 * k lands in the second byte under an alpha
    // of 0x80. At k = 5 it is 0xF0; a seventh layer would give 0x120 and spill into the next byte.
    layer_base layer(figure_attributes_function::OutlinedArgb(1.5f, 0xFF000000, 0x80000000u | (0x30u * k) << 8, surround::inside));
    layer.AddShape(path);
    layers.push_back(std::move(layer));
  }
  BitmapBits pic;
  pic.Make(200, 200);
  for (auto _ : state) {
    // The layers are built once beforehand, so the loop times only their drawing. The benchmark's
    // argument sets the last flag: false for 0, true for 1.
    DrawLayers(layers, pic.GetView(), RECT{0, 0, 200, 200}, false, state.range(0) != 0);
    benchmark::DoNotOptimize(pic.pixels[100 * 200 + 100]);
  }
}
BENCHMARK(BM_Picture200x200AntiAliasedPaths)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
