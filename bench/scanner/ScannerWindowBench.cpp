// One scanner window over a universe of 10,000 summaries, sorted by the 5-minute % change
// (descending), a filter passing about half (last prices up to 50 excluded), 50 visible
// lines, on the fake window layer. The market sorter and its sort object run on their own
// thread as in the program; the sorter's summaries are fed there at 10,000 level 1 updates a
// second (a random symbol each, a trade at a random price), paced in 16.7 ms frames. Each
// frame the user-interface thread takes what was posted to it (the sort object's window
// differences, the rows' summary copies), runs the row container's update and the grid's
// pass, and repaints the list once. Reported: p50 and p99 of a frame (user-interface thread
// CPU), the sorter thread's share of one core, and the latency from an update applied to the
// sorter's summary to the repaint that first shows it (p50, p99), counted for updates of
// symbols shown when the update was applied, as the row's copy reaches the update's volume.
// A column change is timed too: a full re-sort on the sorter thread to the window's repaint
// of the other end of the ranking (wall time, with the sorter thread's CPU time beside it).
// Baseline in the same run: the same window and frames with no updates (a repaint only).
// Aims: a frame within 16.7 ms at p99, the sorter thread under 30 % of a core, p99 latency
// under 100 ms, a column change's re-sort under 20 ms.
#include "bench/WindowBench.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <random>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Business/NamedThread.h"
#include "Business/orders/SymData.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/sorter/MarketSorter.h"
#include "Business/sorter/SortObject.h"
#include "commands/QVConfigCommands.h"
#include "config/QVConfigRights.h"
#include "net/InternalMessages.h"
#include "runtime/DpiPoints.h"
#include "tests/support/SeededTimeZones.h"
#include "ui/grid/ColumnID.h"
#include "ui/grid/ColumnedListBox.h"
#include "ui/grid/QVColumnedWnd2Impl.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"
#include "ui/scanner/NBVexscanWnd.h"
#include "tests/support/TestWindowContext.h"

namespace NBPtr = nbrt::NBPtr;

using nborders::SymData;

using nbui::grid::COL_LAST_TRADE_PRICE_L1;
using nbui::grid::COL_SYMBOL;
using nbui::grid::COL_TIME_PERC_CHANGE;
using nbui::grid::COL_TIME_VOLUME;
using nbui::grid::ColumnIDPtr;
using nbui::grid::ColumnSpec;
namespace SymbolRowTexts = nbui::grid::SymbolRowTexts;
using plat::CRect;
using plat::RECT;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbnet::EditMessage;
using nbcommands::RegisterCommandsLibrary;
using nbbusiness::NamedThread;

using nbui::scanner::LayoutVexscan;
using nbui::scanner::NBVexscanWnd;
using nbui::scanner::VexscanSorting;
using nbui::scanner::VexscanRowContainer;

using nbrt::SetScreenDpiProvider;

using nbsecmaster::Summary;

using nbsorter::MarketSorter;
using nbsorter::MarketSorterHost;
using nbsorter::MarketSorterImpl;
using nbsorter::VexscanFilter;

namespace {

using benchfig::Percentile;

using Clock = std::chrono::steady_clock;

struct Scene : benchwnd::Stage {
  static constexpr int kSymbols = 10000;
  static constexpr int kPerSecond = 10000;

  bool commandsReady = (RegisterCommandsLibrary(), true);
  NamedThread sortThread{"MarketSortPort"};
  std::unique_ptr<MarketSorter> sorter;
  std::vector<std::string> symbols;
  NBVexscanWnd* window = nullptr;

  // Sorter thread only.
  std::mt19937 random{11};
  std::vector<Summary*> summaries;  // the sorter's, by symbol index, as the feed reaches them
  std::vector<int64_t> volumes = std::vector<int64_t>(kSymbols, 1000);
  clockid_t sortClock{};
  // Updates applied to symbols shown at the last frame, per symbol: (volume, when); the
  // shown set is written by the user-interface thread after each repaint.
  std::mutex sentLock;
  std::unordered_set<std::string> shownAtFrame;
  std::unordered_map<std::string, std::vector<std::pair<int64_t, Clock::time_point>>> sent;

  Scene() {
    LoadSeededTimeZones();
    SetScreenDpiProvider([] { return std::make_pair(96, 96); });
    config.Init();
    config.Rights().MarketPerm.value = {"AMEX", "NASDAQ", "NYSE"};
    for (int i = 0; i < kSymbols; ++i) {
      symbols.push_back("S" + std::to_string(i));
      SymData::Make(symbols.back(), "CS", nullptr, {}, 10, 10, 100, "NSDQ");
    }
    sorter = std::make_unique<MarketSorter>(MarketSorterHost{}, nullptr, nullptr, sortThread.GetStrand()->Queue());

    host.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 1000), nullptr, 0);
    auto layout = std::make_shared<LayoutVexscan>(&config);
    layout->parentWindow = &host;
    layout->rect = RECT{0, 0, 786, 40};
    // The window ranks with the scene's sorter on its thread.
    window = new NBVexscanWnd(nbtest::TestContext(), VexscanSorting{sorter.get(), sortThread.GetStrand()});
    window->Create(layout);
    // Grow the window until its list shows 50 lines.
    for (int height = 400; height < 2000 && window->LinesThatFit() < 50; height += 4) {
      window->MoveWindow(0, 0, 786, height, TRUE);
      Settle();
    }
    VexscanFilter f(&config.Rights());
    f.excludedVolume.clear();
    f.excludedVolumeRate.clear();
    f.excludedLast.Insert(0.0, 50.0);
    f.timeFrame = 5;
    window->impl->NBF.Set(f, true);
    SortByChange(false);
    window->impl->Apply(true);
    Settle();

    // The universe arrives: each symbol's summary with its opening figures, handed over.
    OnSortThread([this] { pthread_getcpuclockid(pthread_self(), &sortClock); });
    OnSortThread([this] {
      MarketSorterImpl& impl = *sorter->Impl();
      impl.SymbolListChange(symbols, {});
      std::uniform_real_distribution<double> price(1, 100);
      for (const std::string& s : symbols) {
        const auto* entry = impl.Find(s);
        if (!entry || !entry->summary) std::abort();
        Summary& summary = *entry->summary;
        summaries.push_back(&summary);
        summary.answered = summary.valid = true;
        summary.volume = 1000;
        summary.last = summary.tradeLast = price(random);
        summary.high = summary.low = summary.last;
        for (auto& w : summary.windows) w.close = w.high = w.low = price(random);
        impl.AddSummaryForSymData(entry->symData);
      }
    });
    nbtest::PumpUntil([&] { return window->impl->rows->Shown().size() >= 50; });
  }
  ~Scene() = delete;  // lives for the process

  // The window's columns, sorted by the 5-minute % change (largest first unless ascending).
  void SortByChange(bool ascending) {
    const auto column = [](const ColumnIDPtr& id) { return id->WithArgument(SymbolRowTexts::Default); };
    window->SetColumnSpecs({ColumnSpec(COL_SYMBOL, "Symbol", 72, 1),
                            ColumnSpec(COL_LAST_TRADE_PRICE_L1, "Last Price", 90, 1),
                            ColumnSpec(column(COL_TIME_PERC_CHANGE), "% Change:Default", 90, ascending ? 0 : 2),
                            ColumnSpec(column(COL_TIME_VOLUME), "Volume:Default", 80, 1)});
    window->UpdateWnd();
  }
  void Settle() {
    Stage::Settle(3, 100);
    nbtest::PumpPending();
  }
  void OnSortThread(std::function<void()> fn) {
    bool done = false;
    std::mutex m;
    sortThread.GetStrand()->Post([&] {
      fn();
      std::lock_guard<std::mutex> g(m);
      done = true;
    });
    nbtest::PumpUntil([&] {
      std::lock_guard<std::mutex> g(m);
      return done;
    });
  }
  // count updates applied on the sorter thread, as its quote feed delivers them.
  void Feed(int count) {
    sortThread.GetStrand()->Post([this, count] {
        std::uniform_real_distribution<double> price(1, 100);
      for (int i = 0; i < count; ++i) {
        const size_t k = random() % symbols.size();
        Summary& summary = *summaries[k];
        NBPtr::buffer_ptr p = QuoteMessages::MsgRspL1Update::New(nullptr);
        auto* m = EditMessage<QuoteMessages::MsgRspL1Update>(p);
        m->text = symbols[k];
        m->last = price(random);
        m->bid = m->last - 0.01;
        m->ask = m->last + 0.01;
        m->volume = volumes[k] += 100;
        m->price[0] = std::max(summary.high, m->last);
        m->price[1] = std::min(summary.low, m->last);
        {
          std::lock_guard<std::mutex> g(sentLock);
          if (shownAtFrame.count(symbols[k])) sent[symbols[k]].emplace_back(m->volume, Clock::now());
        }
        summary.HandleMessage(m);
      }
    });
  }
  // One frame: what was posted here, the rows' update, the grid pass and one repaint.
  void Frame() {
    nbtest::PumpPending();
    window->impl->rows->Update();
    benchwnd::PaintList(*window);
  }
  // The updates the repaint just showed: those of shown symbols up to the row copy's volume.
  // Updates of symbols that left the window before their repaint are dropped uncounted.
  void CollectLatencies(std::vector<double>& into) {
    const Clock::time_point now = Clock::now();
    std::lock_guard<std::mutex> g(sentLock);
    shownAtFrame.clear();
    for (const auto& [symbol, row] : window->impl->rows->Shown()) shownAtFrame.insert(symbol);
    std::erase_if(sent, [&](const auto& e) { return !shownAtFrame.count(e.first); });
    for (const auto& [symbol, row] : window->impl->rows->Shown()) {
      auto it = sent.find(symbol);
      if (it == sent.end()) continue;
      auto& list = it->second;
      const int64_t shown = row->Summary().volume;
      size_t n = 0;
      while (n < list.size() && list[n].first <= shown) {
        into.push_back(std::chrono::duration<double, std::milli>(now - list[n].second).count());
        ++n;
      }
      list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(n));
    }
  }
  // The sorter thread's CPU time (its strand's every task: updates, publications, copies).
  int64_t SortCpu() const {
    timespec t{};
    clock_gettime(sortClock, &t);
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
  }
};

Scene& Shared() {
  static Scene* s = new Scene();
  return *s;
}

// One second of frames at the given rate of updates (0: the baseline, repaints only).
void BM_ScannerWindowSecond(benchmark::State& state) {
  Scene& s = Shared();
  const int perSecond = static_cast<int>(state.range(0));
  benchwnd::Seconds seconds;
  std::vector<double> latencies;
  double sortShare = 0;
  int wholeSeconds = 0;
  for (auto _ : state) {
    {
      std::lock_guard<std::mutex> g(s.sentLock);
      s.sent.clear();
    }
    const int64_t sortStart = s.SortCpu();
    const Clock::time_point start = Clock::now();
    benchwnd::OneSecond(
        seconds, perSecond, [&](int n) { s.Feed(n); }, [&](int) { s.Frame(); },
        [&](int f) {
          s.CollectLatencies(latencies);
          std::this_thread::sleep_until(start + std::chrono::microseconds(1'000'000 * (f + 1) /
                                                                          benchwnd::kFramesPerSecond));
        });
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    sortShare += static_cast<double>(s.SortCpu() - sortStart) / 1e9 / wall;
    ++wholeSeconds;
  }
  benchwnd::ReportFrames(state, seconds.frameMs);
  state.counters["sorter_core_pct"] = 100 * sortShare / wholeSeconds;
  state.counters["latency_p50_ms"] = Percentile(latencies, 0.5);
  state.counters["latency_p99_ms"] = Percentile(latencies, 0.99);
  state.counters["shown_updates"] = static_cast<double>(latencies.size());
  state.counters["lines"] = s.window->impl->visibleCount;
  state.counters["passing"] = s.window->impl->total;
}
BENCHMARK(BM_ScannerWindowSecond)
    ->Arg(0)
    ->Arg(Scene::kPerSecond)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

// A column change: the sort direction of the % change column flips, the sort object re-sorts
// the whole universe on its thread, and the window shows the other end of the ranking (50 new
// rows with their summary copies) and repaints. Wall time from the change to that repaint.
void BM_ColumnChangeToRepaint(benchmark::State& state) {
  Scene& s = Shared();
  bool ascending = false;
  const VexscanRowContainer& rows = *s.window->impl->rows;
  double published = 0;
  const int64_t sortStart = s.SortCpu();
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    std::unordered_set<std::string> before;
    for (const auto& [symbol, row] : rows.Shown()) before.insert(symbol);
    ascending = !ascending;
    s.SortByChange(ascending);
    s.window->impl->Apply(false);
    nbtest::PumpUntil([&] {
      for (const auto& [symbol, row] : rows.Wanted())
        if (!before.count(symbol)) return true;
      return false;
    });
    published += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    nbtest::PumpUntil([&] {
      if (rows.Shown().size() != before.size() || !rows.Pending().empty()) return false;
      for (const auto& [symbol, row] : rows.Shown())
        if (before.count(symbol)) return false;
      return true;
    });
    s.Frame();
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["to_publication_ms"] = published / n;
  state.counters["sorter_cpu_ms"] = static_cast<double>(s.SortCpu() - sortStart) / 1e6 / n;
}
BENCHMARK(BM_ColumnChangeToRepaint)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
