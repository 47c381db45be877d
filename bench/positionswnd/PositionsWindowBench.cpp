// The positions window under load: 2,000 positions over three accounts (stocks and options on
// them, so underliers group), two positions windows of 1280 x 800 on the fake window layer
// with the 39 "Old Style" columns and the underlying (thermograph and P&L among them), grouped
// by account and underlier with every sum row. Level 1 updates for 1,000 of the symbols
// arrive at 1,000 a second: a frame of 16.7 ms takes 17 updates (the positions' figures and
// the rows' market data move, the cache hears of them) and both windows' passes and
// repaints; every sixth frame (100 ms) the cache flushes. The flush and the frame are timed
// apart. Every moving symbol has been quoted once before the timed frames.
#include <benchmark/benchmark.h>

#include "bench/WindowBench.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Business/Application.h"
#include "Business/StartupSettings.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/Position.h"
#include "Business/orders/SymData.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/secmaster/MarketData.h"
#include "config/QVConfig.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/AppRuntime.h"
#include "tests/support/QueuePump.h"
#include "ui/grid/ColumnedListBox.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"
#include "ui/positions/QVPositionsWnd2.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

using nbaccounts::Position;
using nborders::OptionInfo;
using nborders::SymData;
using nborders::SymbolDataTable;

using nbui::grid::COL_UNDERLYING;
using nbui::grid::ColumnSpecList;
using nbconfig::QVConfig;
using nbconfig::ValueBool;
using plat::RECT;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbui::positions::LayoutPositions2;
using nbui::positions::PositionCache;
using nbui::positions::QVPositionsWnd2;
using nbbusiness::Application;
using nbbusiness::StartupSettings;
using nbrt::AppRuntime;

namespace {

using benchwnd::Host;

std::shared_ptr<const SymData> OptionOn(const std::string& underlier, int n) {
  auto info = std::make_shared<OptionInfo>();
  info->symbol = "!" + underlier + " 240119C" + std::to_string(10000000 + n);
  info->underlierSymbol = underlier;
  info->strike = 10 + n;
  return SymbolDataTable::AddOrUpdate(info, std::make_shared<SymData>(underlier), 1.0);
}

struct Scene {
  bool guiReady = (plat::GuiApplication::EnsureCreated(), AppRuntime::AttachMainThread(), true);
  plat::WindowLayerFakeBackend fake;
  std::filesystem::path folder = std::filesystem::temp_directory_path() / "nb-positions-bench";
  std::unique_ptr<Application> app;
  std::shared_ptr<QVConfig> config;
  Host host;
  std::vector<std::shared_ptr<Position>> positions;
  std::vector<std::string> moving;  // the 1,000 symbols whose quotes move
  std::vector<std::unique_ptr<QVPositionsWnd2>> windows;
  std::shared_ptr<PositionCache> cache;
  size_t next = 0;

  Scene() {
    std::filesystem::create_directories(folder);
    PositionCache::TimedFlush() = false;
    app = std::make_unique<Application>(StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), folder);
    config = app->CreateUserConfig("bench");
    for (const char* id : {"BENCH2", "BENCH3"}) app->AddAccount(id, id)->kind = 1;
    int made = 0;
    for (const auto& [id, a] : app->Accounts()) {
      app->SelectAccount(a.get());
      // 500 stocks and 167 options on the first of them per account (one account 166).
      for (int i = 0; i < 667 && made < 2000; ++i, ++made) {
        const std::string stock = "S" + std::to_string(i % 500);
        auto data = i < 500 ? std::make_shared<SymData>(stock) : OptionOn("S" + std::to_string(i - 500), i);
        auto p = a->GetOrCreatePosition(data);
        p->shares = (i % 4 == 0 ? -100 : 100) * (1 + i % 5);
        p->tradedShares = std::abs(p->shares);
        p->boughtShares = std::max(0, p->shares);
        p->soldShares = std::max(0, -p->shares);
        p->avgBuyValue = p->avgSellValue = 20 + i % 50;
        p->last = p->bid = 20 + i % 50;
        p->ask = p->bid + 0.02;
        positions.push_back(p);
      }
    }
    for (int i = 0; i < 1000; ++i) moving.push_back("S" + std::to_string(i % 500));
    host.CWnd::Create(nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 2600, 900}, nullptr, 0);
    for (int w = 0; w < 2; ++w) {
      auto kind = std::make_shared<LayoutPositions2>();
      kind->windowTypeName = "Positions3";
      kind->parentWindow = &host;
      kind->rect = RECT{w * 1300, 0, w * 1300 + 1280, 800};
      ColumnSpecList columns = kind->columnSets.at("Old Style");
      columns.emplace_back(COL_UNDERLYING, "Underlying", 75, 1);
      kind->columnSets["Default"] = columns;
      windows.push_back(std::make_unique<QVPositionsWnd2>(nbtest::TestContext()));
      QVPositionsWnd2& wnd = *windows.back();
      wnd.Create(kind);
      for (ValueBool* v : {&wnd.impl->GBU, &wnd.impl->SUMF, &wnd.impl->SUML, &wnd.impl->SUMS}) v->Set(true, false);
      wnd.impl->SSA.Set(false, false);
    }
    cache = windows.front()->impl->cache;
    Settle();
    cache->Flush();
    Settle();
    // The market has been moving before the measured frames: every moving symbol has had its
    // first level 1 update (the first one makes the rows' market cells and their sums' members).
    Quotes(static_cast<int>(moving.size()));
    cache->Flush();
    Settle();
    next = 0;
  }
  ~Scene() {
    for (auto& w : windows)
      if (w->GetSafeHwnd()) w->DestroyWindow();
    windows.clear();
    cache.reset();
    Settle();
    config.reset();
    app.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  void Settle() { benchwnd::PumpLayer(fake, 30); }
  // One frame's level 1 updates: the positions of the symbol in every account and the rows'
  // market data move a cent, and the cache hears of the update.
  void Quotes(int n) {
    for (int i = 0; i < n; ++i) {
      const std::string& symbol = moving[next++ % moving.size()];
      const double step = (next % 2 ? 0.01 : -0.01);
      for (const auto& [id, a] : app->Accounts())
        if (auto p = a->FindPosition(symbol)) {
          p->bid += step;
          p->last += step;
          if (auto row = cache->rows.Find(p))
            if (auto& data = row->symbolRow.marketData) {
              data->impl->hasLevel1 = true;
              data->impl->bid = p->bid;
              data->impl->last = data->impl->summary.last = p->last;
            }
        }
      QuoteMessages::MsgRspL1Update update;
      update.text = symbol;
      cache->HandleMessage(&update);
    }
  }
  void Pass() { benchwnd::PassFrame(fake); }
  void Paint() {
    benchwnd::PaintLists(fake, windows);
  }
};

Scene& TheScene() {
  static Scene* scene = new Scene();
  return *scene;
}

void BM_FrameAtAThousandQuotesASecond(benchmark::State& state) {
  Scene& s = TheScene();
  std::vector<double> flush, afterFlush, other, paint;
  using Clock = std::chrono::steady_clock;
  const auto ms = [](Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
  };
  int frame = 0;
  for (auto _ : state) {
    const bool flushing = ++frame % 6 == 0;
    const auto start = Clock::now();
    s.Quotes(17);
    const auto quoted = Clock::now();
    if (flushing) s.cache->Flush();
    const auto flushed = Clock::now();
    s.Pass();
    const auto passed = Clock::now();
    s.Paint();
    const auto end = Clock::now();
    if (flushing) {
      flush.push_back(ms(quoted, flushed));
      afterFlush.push_back(ms(start, quoted) + ms(flushed, passed));
    } else {
      other.push_back(ms(start, passed));
    }
    paint.push_back(ms(passed, end));
  }
  benchwnd::ReportP50P99(state, flush, "flush");
  // The frame's work without the flush: the quotes and both windows' passes.
  benchwnd::ReportP50P99(state, afterFlush, "work_flushframe");
  benchwnd::ReportP50P99(state, other, "work_other");
  benchwnd::ReportP50P99(state, paint, "paint");
  state.counters["rows"] = static_cast<double>(s.cache->rows.Size());
  state.counters["lines"] = static_cast<double>(s.windows.front()->GetShownRows().size());
}
BENCHMARK(BM_FrameAtAThousandQuotesASecond)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace
BENCHMARK_MAIN();
