// The main frame's fields strip with 20 index tiles on the in-memory window backend, fed at
// 200 index updates a second: each 1/60 s frame brings the updates of its share of the second
// (three or four, round the fields in turn), their posted observer calls, and the repaint of
// the tiles they dirtied. Reports the time per frame; the baseline repaints the same tiles
// with no update (the strip's paint alone), and the worst frame repaints all 20.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Business/marketdata/MarketDataHost.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/secmaster/IndexQuote.h"
#include "config/QVConfig.h"
#include "config/QVConfigLayout.h"
#include "config/QVConfigSettings.h"
#include "net/InternalMessages.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/AppRuntime.h"
#include "tests/support/QueuePump.h"
#include "tests/support/TestFrameEnvironment.h"
#include "tests/support/WaitingSecurityMaster.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/frame/main/QVIndexWnd.h"
#include "ui/frame/base/QVScreen.h"
#include "ui/frame/main/StripFieldWnds.h"
#include "tests/support/FakeConfigHosts.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;

using nbui::frame::QVFrameWnd;
using nbui::frame::QVScreen;
using nbui::frame::StripFieldWnd;

using nbconfig::QVConfig;
using nbconfig::UIVersion;
using plat::CWnd;
using plat::RECT;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbnet::MakeMessage;
using nbrt::AppRuntime;

using nbsecmaster::IndexQuote;

namespace stripbench {
namespace {

constexpr int kFields = 20;

struct Strip {
  bool guiReady = (plat::GuiApplication::EnsureCreated(), AppRuntime::AttachMainThread(), true);
  plat::WindowLayerFakeBackend fake;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  std::map<std::string, std::shared_ptr<IndexQuote>> quotes;
  std::vector<std::string> symbols;
  // The tiles' security master, permitting every index once the strip is made.
  nbtest::WaitingSecurityMaster master;
  nbui::frame::GroupManager frameGroups{nbmarketdata::NoSessionMarketData()};
  std::unique_ptr<QVFrameWnd> frame;
  std::vector<StripFieldWnd*> tiles;
  int64_t tick = 0;

  Strip() {
    plat::MonitorRecord m;
    m.monitor = m.work = RECT{0, 0, 2560, 1440};
    m.primary = true;
    fake.SetMonitors({m});
    QVScreen::Instance()->Impl().EnumerateMonitors();
    QVConfig::current = &config;
    config.Layout()->ColorizeMPL.value = true;
    std::vector<std::string> names, types;
    for (int i = 0; i < kFields; ++i) {
      symbols.push_back(".IX" + std::to_string(i));
      names.push_back("Index " + std::to_string(i) + "|IX" + std::to_string(i));
      types.push_back("symbol");
    }
    auto& s = config.Settings();
    s.IndexWndFieldNames.Set(names, false);
    s.IndexWndFieldSymAbbrs.Set(symbols, false);
    s.IndexWndFieldTypes.Set(types, false);
    s.NewIndexBarStyle.Set(UIVersion{1}, false);
    frame = std::make_unique<QVFrameWnd>(QVFrameWnd::Environment(
        nbtest::FrameEnvironmentWith(nbmarketdata::NoSessionMarketData(), frameGroups).windows.WithSecurityMaster(master.Master())));
    frame->postModifierText = [](const std::string&) {};
    frame->CreateMainWindow();
    frame->SetWindowPos(static_cast<const CWnd*>(nullptr), 0, 0, 2400, 90, SWP_NOMOVE | SWP_NOZORDER);
    frame->LayoutIndexFields();
    frame->RefreshFields();
    for (const std::string& symbol : symbols) master.Answer(symbol, true);
    for (const auto& [n, w] : frame->fieldWindows)
      if (auto* tile = dynamic_cast<StripFieldWnd*>(w)) tiles.push_back(tile);
    // A snapshot each, and the first paints (the tiles fit their widths once).
    for (size_t i = 0; i < symbols.size(); ++i) Send(symbols[i], true, 10000.0 + 100 * i, 0);
    for (int i = 0; i < 5; ++i) Settle();
  }
  ~Strip() {
    frame.reset();
    Settle();
    QVConfig::current = nullptr;
  }
  void Send(const std::string& symbol, bool snapshot, double value, double change) {
    auto& quote = quotes[symbol];
    // The one the tiles take from their host, the host of no session.
    if (!quote) quote = IndexQuote::Get(symbol, nbmarketdata::NoSessionMarketData());
    if (snapshot) {
      NBPtr::buffer_ptr item = MakeMessage<QuoteMessages::MsgRspIndex>();
      auto* m = const_cast<QuoteMessages::MsgRspIndex*>(
          static_cast<const QuoteMessages::MsgRspIndex*>(Message::FromItem(item.get())));
      m->text = symbol;
      m->price1 = value;
      m->price2 = change;
      m->text1 = symbol + " index";
      quote->HandleMessage(m);
    } else {
      NBPtr::buffer_ptr item = MakeMessage<QuoteMessages::MsgRspIndexUpdate>();
      auto* m = const_cast<QuoteMessages::MsgRspIndexUpdate*>(
          static_cast<const QuoteMessages::MsgRspIndexUpdate*>(Message::FromItem(item.get())));
      m->text = symbol;
      m->price1 = value;
      m->price2 = change;
      quote->HandleMessage(m);
    }
  }
  // The posted observer calls, then the paints of the tiles with something to paint.
  void Settle() {
    for (int i = 0; i < 20; ++i) {
      nbtest::PumpPending();
      if (fake.Pump() == 0) break;
    }
    for (StripFieldWnd* tile : tiles) tile->UpdateWindow();
  }
  void Updates(int count) {
    for (int i = 0; i < count; ++i, ++tick) {
      const size_t at = static_cast<size_t>(tick % kFields);
      const double move = static_cast<double>(tick % 200) / 100.0 - 1.0;
      Send(symbols[at], false, 10000.0 + 100 * static_cast<double>(at) + move, move);
    }
  }
};

Strip& TheStrip() {
  static Strip strip;
  return strip;
}

// 200 updates a second over 60 frames: frames of 3 and 4 updates in turn (10 of 4 in 60).
void BM_StripFrameAt200UpdatesPerSecond(benchmark::State& state) {
  Strip& s = TheStrip();
  int64_t frames = 0;
  for (auto _ : state) {
    s.Updates(frames % 6 == 0 ? 4 : 3);
    s.Settle();
    ++frames;
  }
  state.counters["tiles"] = static_cast<double>(s.tiles.size());
  // Tiles shown with a painted figure: all of them, or the figures are not what was timed.
  int painted = 0;
  for (StripFieldWnd* tile : s.tiles) painted += tile->IsWindowVisible() && !tile->paintedValue.empty();
  state.counters["painted"] = painted;
}
BENCHMARK(BM_StripFrameAt200UpdatesPerSecond)->Unit(benchmark::kMicrosecond);

// Every tile updated and repainted in one frame.
void BM_StripFrameAllTilesUpdated(benchmark::State& state) {
  Strip& s = TheStrip();
  for (auto _ : state) {
    s.Updates(kFields);
    s.Settle();
  }
}
BENCHMARK(BM_StripFrameAllTilesUpdated)->Unit(benchmark::kMicrosecond);

// The baseline: the same share of tiles invalidated and repainted with no update.
void BM_StripRepaintWithoutUpdates(benchmark::State& state) {
  Strip& s = TheStrip();
  int64_t frames = 0;
  size_t next = 0;
  for (auto _ : state) {
    const int count = frames % 6 == 0 ? 4 : 3;
    for (int i = 0; i < count; ++i, ++next) s.tiles[next % s.tiles.size()]->CWnd::Invalidate(FALSE);
    s.Settle();
    ++frames;
  }
}
BENCHMARK(BM_StripRepaintWithoutUpdates)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace stripbench
