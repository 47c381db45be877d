// The main frame as window manager on the in-memory window backend: switching between two
// pages of 30 frames each (baseline: the same 60 windows hidden and shown directly), and
// storing the layout of 10 pages of 20 frames with its layout text (baseline: the text alone).
#include <benchmark/benchmark.h>

#include <sstream>
#include <vector>

#include "config/QVConfig.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/base/PlaceholderWnd.h"
#include "ui/frame/main/QVDetachedFrame.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "tests/support/TestFrameEnvironment.h"
#include "ui/frame/base/QVScreen.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::DetachedFrameArgs;
using nbui::frame::LayoutTestWnd2;
using nbui::frame::PlaceholderWnd;
using nbui::frame::QVDetachedFrame;
using nbui::frame::QVFrameWnd;
using nbui::frame::QVScreen;
using nbui::frame::QVWnd;

using nbconfig::QVConfig;
using plat::CRect;
using plat::RECT;
namespace {

// Builds a main frame whose detached frames are spread evenly over pages, then times page switches
// and layout storing against the bare window calls or the bare text writing. FramesOnPages does
// the setup outside the timed loops, in an order that matters: monitors, current config, main
// frame, then the detached frames, whose content comes from this creator through the shared
// layout. The benchmarks then drive the main frame or go straight to the collected frame pointers.
QVWnd* NewPageBenchHosted(nbui::frame::WindowContext& context) { return new PlaceholderWnd(context); }

// Members are destroyed in reverse order, so the backend, config and groups outlive the frame
// built on them. The pointers in frames are plain and nothing here deletes them.
struct FramesOnPages {
  plat::WindowLayerFakeBackend fake;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  nbui::frame::GroupManager frameGroups{nbmarketdata::NoSessionMarketData()};
  std::unique_ptr<QVFrameWnd> frame;
  std::vector<QVDetachedFrame*> frames;

  FramesOnPages(int pages, int perPage) {
    plat::MonitorRecord m;
    m.monitor = m.work = RECT{0, 0, 1920, 1080};
    m.primary = true;
    fake.SetMonitors({m});
    // The screen is a shared instance, so it has to read the monitors again once the fake ones are
    // set.
    QVScreen::Instance()->Impl().EnumerateMonitors();
    QVConfig::current = &config;
    frame = std::make_unique<QVFrameWnd>(nbtest::FrameEnvironmentWith(nbmarketdata::NoSessionMarketData(), frameGroups));
    frame->CreateFrame(RECT{0, 0, 1024, 83}, true);
    auto layout = std::make_shared<LayoutTestWnd2>();
    layout->windowTypeName = "Test-Base2";
    layout->creator = NewPageBenchHosted;
    layout->rect = RECT{0, 0, 192, 172};
    for (int p = 0; p < pages; ++p)
      for (int i = 0; i < perPage; ++i) {
        DetachedFrameArgs args;
        // A cascade that starts afresh on each page: frame 0 is at 0,100 and frame 29 at 580,390.
        args.x = 20 * i;
        args.y = 100 + 10 * i;
        args.width = 300;
        args.height = 200;
        // Frames are added page by page, so index / perPage gives a frame's page; the
        // hide-and-show baseline relies on this.
        frames.push_back(frame->CreateDetachedFrame(layout, p, args));
      }
  }
  ~FramesOnPages() {
    // The frame goes first, while the current config is still set for its teardown.
    frame.reset();
    QVConfig::current = nullptr;
  }
};

void BM_ShowPageBetweenTwoPagesOf30(benchmark::State& state) {
  FramesOnPages f(2, 30);
  f.frame->ShowPage(0);
  int page = 0;
  for (auto _ : state) {
    // Page 0 is already showing, so the first pass goes to page 1 and each later one is a real
    // switch too.
    page = 1 - page;
    f.frame->ShowPage(page);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ShowPageBetweenTwoPagesOf30)->Unit(benchmark::kMicrosecond);

void BM_BaselineHideAndShow60Windows(benchmark::State& state) {
  FramesOnPages f(2, 30);
  f.frame->ShowPage(0);
  int page = 0;
  for (auto _ : state) {
    page = 1 - page;
    // Frames 0 to 29 are on page 0 and 30 to 59 on page 1, so each pass makes 60 calls.
    for (size_t i = 0; i < f.frames.size(); ++i)
      f.frames[i]->ShowWindow((static_cast<int>(i / 30) == page) ? SW_SHOWNA : SW_HIDE);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BaselineHideAndShow60Windows)->Unit(benchmark::kMicrosecond);

// Arg 1: every frame moved by a pixel first, so that every position is written again.
void BM_StoreLayoutToConfig10PagesOf20(benchmark::State& state) {
  FramesOnPages f(10, 20);
  f.frame->ShowPage(0);
  int shift = 0;
  for (auto _ : state) {
    if (state.range(0)) {
      state.PauseTiming();
      // Alternates between 1 and 0, so frames move right by a pixel and then back, and never drift
      // however many iterations run.
      shift = 1 - shift;
      for (QVDetachedFrame* d : f.frames) {
        CRect r;
        d->GetWindowRect(&r);
        r.OffsetRect(shift ? 1 : -1, 0);
        d->MoveWindow(&r, FALSE);
      }
      state.ResumeTiming();
    }
    f.frame->StoreLayoutToConfig();
    std::ostringstream text;
    f.config.WriteLayoutText(text, true);
    benchmark::DoNotOptimize(text.tellp());
  }
}
BENCHMARK(BM_StoreLayoutToConfig10PagesOf20)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BaselineLayoutText10PagesOf20(benchmark::State& state) {
  FramesOnPages f(10, 20);
  f.frame->ShowPage(0);
  // Stored once before the loop, so that the timed part is the writing of the text alone.
  f.frame->StoreLayoutToConfig();
  for (auto _ : state) {
    std::ostringstream text;
    f.config.WriteLayoutText(text, true);
    benchmark::DoNotOptimize(text.tellp());
  }
}
BENCHMARK(BM_BaselineLayoutText10PagesOf20)->Unit(benchmark::kMillisecond);

}  // namespace
