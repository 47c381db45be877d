// The window-type icons: Make of each at 32 and 64 pixels, and of all of them at the
// gallery's sizes (16, 32 and 64) in one go.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/pictures/LaptopPic.h"
#include "ui/pictures/WindowTypePics.h"

namespace {

// Times redrawing icons into picture objects that are made before the loop, so construction stays
// out of the figures. One body serves every named icon and is registered at start-up under each
// name; the laptop mark and the run over all icons have bodies of their own. After drawing, one
// pixel is handed to the library to keep the work from being optimised away.
void BM_MakeIcon(benchmark::State& state, const std::string& name) {
  auto picture = nbui::pictures::MakeWindowTypePic(name);
  const auto side = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    picture->Make(side, side);
    benchmark::DoNotOptimize(picture->pixels[side * side / 2]);
  }
}

// The baseline: the menu's laptop mark, one stroked path.
void BM_MakeLaptopPicBaseline(benchmark::State& state) {
  nbui::pictures::LaptopPic picture(0x202020, 0.6);
  const auto side = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    picture.Make(side, side);
    benchmark::DoNotOptimize(picture.pixels[side * side / 2]);
  }
}
BENCHMARK(BM_MakeLaptopPicBaseline)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);

void BM_MakeEveryIconAt16And32And64(benchmark::State& state) {
  std::vector<std::shared_ptr<nbui::draw::BitmapBits>> pictures;
  for (const std::string& name : nbui::pictures::WindowTypePicNames())
    for (int i = 0; i < 3; ++i) pictures.push_back(nbui::pictures::MakeWindowTypePic(name));
  for (auto _ : state) {
    for (size_t i = 0; i < pictures.size(); ++i) {
      // Each name was pushed three times in a row, so i % 3 gives its copies 16, 32 and 64, and a
      // picture keeps the same size in every iteration.
      const int32_t side = 16 << (i % 3);
      pictures[i]->Make(side, side);
    }
    benchmark::DoNotOptimize(pictures.back()->pixels[0]);
  }
}
BENCHMARK(BM_MakeEveryIconAt16And32And64)->Unit(benchmark::kMillisecond);

// The names are known only at run time, so the BENCHMARK macro cannot list them. Initialising this
// constant registers them before main runs; its value is not used.
const int kRegistered = [] {
  for (const std::string& name : nbui::pictures::WindowTypePicNames())
    benchmark::RegisterBenchmark(("BM_MakeIcon/" + name).c_str(), BM_MakeIcon, name)
        ->Arg(32)
        ->Arg(64)
        ->Unit(benchmark::kMicrosecond);
  return 0;
}();

}  // namespace
