// The marks, rank, box and chart tool pictures: Make of each at 32 and 64 pixels, and of all
// of them at both sizes in one go. The baseline is the menu's laptop mark
// (BM_MakeLaptopPicBaseline of the window-type icons' benchmark, in the same binary).
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/pictures/BoxPics.h"
#include "ui/pictures/ChartToolPics.h"
#include "ui/pictures/ClosePic.h"
#include "ui/pictures/RankPics.h"
#include "ui/pictures/SunglassesPic.h"

namespace {

using nbui::draw::BitmapBits;

// Red is in the low byte and blue in the third, as kRed and kBlue show, and the top byte is zero.
// Some makers below pass eight-digit colours with 0xFF on top instead, so the two forms can't be
// swapped freely.
constexpr uint32_t kRed = 0x0000FF, kGreen = 0x00C000, kBlue = 0xFF8000, kWhite = 0xFFFFFF, kGrey = 0x808080;

// Pairs the name shown in the benchmark's output with a function that makes a new picture on each
// call, so no two runs share a picture's pixels.
struct Maker {
  const char* name;
  std::function<std::unique_ptr<BitmapBits>()> make;
};

// Returns the one list that both the single-picture benchmarks and the combined one walk, so a
// picture added here is measured in both. It is built on the first call, which lets kRegistered
// use it during static initialisation whatever the order of other globals.
const std::vector<Maker>& Makers() {
  using nbui::pictures::BlockTradesPic;
  using nbui::pictures::ClosePic;
  using nbui::pictures::DeleteToolPic;
  using nbui::pictures::FibonacciLineToolPic;
  using nbui::pictures::GrayBoxPic;
  using nbui::pictures::IndicatorPic;
  using nbui::pictures::LRCToolPic;
  using nbui::pictures::PivotLinesToolPic;
  using nbui::pictures::PrevCloseToolPic;
  using nbui::pictures::RankAnalystPic;
  using nbui::pictures::RankDailyPic;
  using nbui::pictures::RankHighestPic;
  using nbui::pictures::ShowSummariesToolPic;
  using nbui::pictures::StudyToolPic;
  using nbui::pictures::SunglassesPic;
  using nbui::pictures::TradingToolPic;
  using nbui::pictures::TrendlineToolPic;
  using nbui::pictures::VolumeToolPic;
  using nbui::pictures::ZoomToolPic;
  // The vector must stay static and unchanged once built: the registered benchmarks keep pointers
  // to its elements and use them after main has started.
  static const std::vector<Maker> makers = {
      {"IndicatorPic", [] { return std::make_unique<IndicatorPic>(0xFF20C020u); }},
      {"RankDailyPic", [] { return std::make_unique<RankDailyPic>(0.63); }},
      {"RankHighestPic", [] { return std::make_unique<RankHighestPic>(3, 1, 2); }},
      {"RankAnalystPic", [] { return std::make_unique<RankAnalystPic>(0.7); }},
      {"GrayBoxPic", [] { return std::make_unique<GrayBoxPic>(); }},
      {"BlockTradesPic", [] { return std::make_unique<BlockTradesPic>(); }},
      {"ClosePic", [] { return std::make_unique<ClosePic>(0xFF202020u, 0.6); }},
      {"SunglassesPic", [] { return std::make_unique<SunglassesPic>(0x202020); }},
      {"ZoomToolPic", [] { return std::make_unique<ZoomToolPic>(kBlue); }},
      {"StudyToolPic", [] { return std::make_unique<StudyToolPic>(kRed, true, kWhite, true); }},
      {"VolumeToolPic", [] { return std::make_unique<VolumeToolPic>(kGreen, kRed, kWhite, true); }},
      {"TrendlineToolPic", [] { return std::make_unique<TrendlineToolPic>(1, 1, kWhite); }},
      {"FibonacciLineToolPic", [] { return std::make_unique<FibonacciLineToolPic>(kGreen); }},
      {"PrevCloseToolPic", [] { return std::make_unique<PrevCloseToolPic>(kRed, kWhite, true); }},
      {"PivotLinesToolPic",
       [] { return std::make_unique<PivotLinesToolPic>(kRed, kGreen, kWhite, kGreen, kRed, true, kWhite, false); }},
      {"LRCToolPic", [] { return std::make_unique<LRCToolPic>(kGreen); }},
      {"ShowSummariesToolPic", [] { return std::make_unique<ShowSummariesToolPic>(kGrey, kWhite, kGreen, true); }},
      {"TradingToolPic", [] { return std::make_unique<TradingToolPic>(3, kGreen, kRed, 0, kWhite, true); }},
      {"DeleteToolPic", [] { return std::make_unique<DeleteToolPic>(2, kBlue, kRed); }},
  };
  return makers;
}

void BM_MakePicture(benchmark::State& state, const Maker* maker) {
  // The picture is constructed once, outside the loop, so the figure covers Make alone, repeated
  // at an unchanged size.
  std::unique_ptr<BitmapBits> picture = maker->make();
  const auto side = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    picture->Make(side, side);
    // Reads the first pixel of the middle row, index 512 at side 32 and 2048 at side 64, so that
    // the drawing can't be optimised away.
    benchmark::DoNotOptimize(picture->pixels[side * side / 2]);
  }
}

void BM_MakeEveryMarkAndToolPicAt32And64(benchmark::State& state) {
  std::vector<std::unique_ptr<BitmapBits>> pictures;
  // Each maker gives two neighbouring pictures, so the 19 makers yield 38. The loop below tells
  // the sizes apart by this order.
  for (const Maker& m : Makers())
    for (int i = 0; i < 2; ++i) pictures.push_back(m.make());
  for (auto _ : state) {
    for (size_t i = 0; i < pictures.size(); ++i) {
      // Even places are drawn at 32 and odd ones at 64. A picture thus keeps its size from pass to
      // pass and isn't resized within the loop.
      const int32_t side = 32 << (i % 2);
      pictures[i]->Make(side, side);
    }
    benchmark::DoNotOptimize(pictures.back()->pixels[0]);
  }
}
BENCHMARK(BM_MakeEveryMarkAndToolPicAt32And64)->Unit(benchmark::kMillisecond);

// The initialiser runs before main, so the benchmarks are registered by the time the library looks
// for them. The macro can't be used here, as the names come from the list at run time.
const int kRegistered = [] {
  for (const Maker& m : Makers())
    benchmark::RegisterBenchmark((std::string("BM_MakePicture/") + m.name).c_str(), BM_MakePicture, &m)
        ->Arg(32)
        ->Arg(64)
        ->Unit(benchmark::kMicrosecond);
  // The value has no meaning; the variable exists so that its initialiser runs.
  return 0;
}();

}  // namespace
