// The larger drawn pictures: the two-line logo at 600 x 120, a window border at 1920 x 1080,
// and a scroll-bar thumb redrawn while it is dragged (its look changes with the hot state, so
// each step makes it again and puts it on the track at the new place). Baselines: the
// background fill of the logo's picture alone, and the thumb put on the track without a remake.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "ui/pictures/NimbrelLogoPic.h"
#include "ui/draw/ScrollBarButton.h"
#include "ui/draw/UIStyle.h"
#include "ui/pictures/WindowBorderPic.h"

using plat::RECT;

using nbui::draw::BitsView;
using nbui::draw::ClearUIStyleSettings;
using nbui::draw::SetUIStyle;
namespace {

using nbui::draw::BitmapBits;
using nbui::draw::MakeScrollBarButton;
using nbui::pictures::NimbrelLogoPic;
using nbui::pictures::WindowBorderPic;

void BM_MakeTwoLineLogo600x120(benchmark::State& state) {
  NimbrelLogoPic logo(true, true, true, 0xFF000000u, 0xFFFFFFFFu, 0xFFE7D72Du, 0xFF7F93A8u);
  for (auto _ : state) {
    logo.Make(600, 120);
    benchmark::DoNotOptimize(logo.pixels[600 * 60 + 300]);
  }
}
BENCHMARK(BM_MakeTwoLineLogo600x120)->Unit(benchmark::kMillisecond);

void BM_LogoBackgroundOnlyBaseline(benchmark::State& state) {
  BitmapBits picture;
  for (auto _ : state) {
    picture.Make(600, 120);
    picture.GetView().FillRect(RECT{0, 0, 600, 120}, 0xFF000000u);
    benchmark::DoNotOptimize(picture.pixels[600 * 60 + 300]);
  }
}
BENCHMARK(BM_LogoBackgroundOnlyBaseline)->Unit(benchmark::kMillisecond);

void BM_MakeWindowBorder1920x1080(benchmark::State& state) {
  SetUIStyle(static_cast<int32_t>(state.range(0)));
  WindowBorderPic border(0, 0xFF3A4F66u, 0xFF8FA3B8u, 0xFF1A2633u, 0, 0xFF2B3A4Bu, 2, 1, 64);
  for (auto _ : state) {
    border.Make(1920, 1080);
    benchmark::DoNotOptimize(border.pixels[1920 * 540 + 960]);
  }
  ClearUIStyleSettings();
}
BENCHMARK(BM_MakeWindowBorder1920x1080)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// One step of a drag: the thumb moves by a pixel and its hot look toggles.
void ThumbSteps(benchmark::State& state, bool remake) {
  SetUIStyle(static_cast<int32_t>(state.range(0)));
  auto thumb = MakeScrollBarButton(165, 1.75, 0xC8FFC8, 0xB8B8B8, 0x414141, 0.875);
  thumb->Make(16, 120);
  std::vector<uint32_t> track(16 * 600, 0xFFF0F0F0u);
  const BitsView view(track.data(), 16, 600, RECT{0, 0, 16, 600});
  int32_t y = 0;
  bool hot = false;
  for (auto _ : state) {
    if (remake) {
      hot = !hot;
      if (thumb->SetAppearance(hot ? 210 : 165, hot, 0, 0xC8FFC8, 0xB8B8B8, 0x414141)) thumb->Make(16, 120);
    }
    thumb->Apply(view, 0, y, RECT{0, 0, 16, 120});
    y = (y + 1) % 480;
    benchmark::DoNotOptimize(track[y * 16]);
  }
  ClearUIStyleSettings();
}
void BM_ScrollThumbRedrawWhileDragging(benchmark::State& state) { ThumbSteps(state, true); }
void BM_ScrollThumbPlacedOnlyBaseline(benchmark::State& state) { ThumbSteps(state, false); }
BENCHMARK(BM_ScrollThumbRedrawWhileDragging)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollThumbPlacedOnlyBaseline)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace
