// The complex order entry's logic under quotes: four legs priced from their mid and the
// underlier, each option level 1 update folded in (bid, ask, mid, the sourced leg price and
// the refresh armed), the spread's natural price of the four legs, and the diagram's position.
// Baseline: the spread price on the same four legs' figures without the object.
#include <benchmark/benchmark.h>

#include "Business/marketdata/MarketDataHost.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/secmaster/OptionSymbol.h"
#include "config/QVConfig.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/AppRuntime.h"
#include "ui/options/coe/NBComplexOptionOrderEntryImpl.h"
#include "tests/support/FakeConfigHosts.h"

using nborders::OptionInfo;
using nborders::RootInfo;

using nbconfig::QVConfig;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbui::options::COEWindowHost;
using nbui::options::NBComplexOptionOrderEntryImpl;
using nbrt::AppRuntime;
namespace coentry = nbui::options::coentry;

using nbsecmaster::MarketMidnight;

namespace {

// Builds one contract on root XYZ with the expiry that its symbol spells out, so the date appears
// twice and both must change together.
std::shared_ptr<const OptionInfo> Option(char cp, double strike) {
  auto r = std::make_shared<RootInfo>();
  r->root = "XYZ";
  r->underlying = "XYZ";
  auto o = std::make_shared<OptionInfo>();
  o->root = r;
  o->underlierSymbol = "XYZ";
  o->expiry = MarketMidnight(2027, 1, 15);
  o->strike = strike;
  o->putCall = cp;
  // The strike is cut to a whole number: 'P' and 90 give "!XYZ/270115P90". Strikes that differ
  // only in their fraction would therefore share one symbol.
  o->symbol = std::string("!XYZ/270115") + cp + std::to_string(static_cast<int>(strike));
  return o;
}

// One logic object with an iron condor's four legs, each priced from its mid.
struct Condor {
  // Members are destroyed in reverse order, so impl goes before the host and config it was given
  // by pointer. Keep those two declared above it.
  plat::WindowLayerFakeBackend fake;
  QVConfig config{"bench", true, nbtest::QuietSectionHosts()};
  COEWindowHost host;
  std::unique_ptr<NBComplexOptionOrderEntryImpl> impl;
  std::vector<std::shared_ptr<const OptionInfo>> options{Option('P', 90), Option('P', 95), Option('C', 105),
                                                         Option('C', 110)};

  // Sets the legs up through the object's own entry points, in order: the underlier, the chain
  // listing the symbols, the details of each option, then the menu commands that choose each leg.
  Condor() {
    impl = std::make_unique<NBComplexOptionOrderEntryImpl>(&host, nbmarketdata::NoSessionMarketData(), &config);
    NBComplexOptionOrderEntryImpl& o = *impl;
    o.SetUnderlier("XYZ", true);
    QuoteMessages::MsgRspOptionChain chain;
    chain.text = "XYZ";
    for (const auto& x : options) chain.options.push_back(x->symbol);
    o.HandleMessage(&chain);
    for (const auto& x : options) {
      QuoteMessages::MsgRspOptionInfo info;
      info.text = x->symbol;
      info.optionInfo = x;
      o.HandleMessage(&info);
    }
    for (int row = 0; row < 4; ++row) {
      const auto& x = options[row];
      // expirationTexts and strikeTexts carry no row index, so the lists are filled for this row
      // before the commands below read them.
      o.FillLegLists(row);
      // Command ids step by 1000 per row: the call in row 2 is 502001 and the put in row 1 is
      // 501002.
      o.OnMenuCommand(x->putCall == 'C' ? "Call" : "Put", row * 1000 + (x->putCall == 'C' ? 500001 : 500002));
      o.OnMenuCommand(o.expirationTexts[0], 600000 + 1000 * row);
      // A strike is picked by its text, since the command id carries its position in strikeTexts:
      // row 1 with a match at index 3 sends 701003. The text must be formatted exactly as the list
      // is, or no command is sent for the strike.
      const std::string strike = coentry::FormatDecimals(x->strike, 2, 2);
      for (size_t i = 0; i < o.strikeTexts.size(); ++i)
        if (o.strikeTexts[i] == strike) o.OnMenuCommand(strike, 700000 + 1000 * row + static_cast<int>(i));
      // The inner legs, rows 1 and 2, get one side and the outer legs the other, the same split as
      // in the baseline's leg list.
      o.OnMenuCommand("x", row * 1000 + (row == 1 || row == 2 ? 900003 : 900001));
      o.legPriceFromMid[row] = true;
    }
  }
};

// One object serves the benchmarks that drive the order entry, so quotes and totals set by one are
// still there for the next.
Condor& Shared() {
  // Attaches the main thread and creates the application before the Condor below is constructed;
  // statics in a function initialize in the order control reaches them.
  static bool ready = (AppRuntime::AttachMainThread(), plat::GuiApplication::EnsureCreated(), true);
  (void)ready;
  static Condor condor;
  return condor;
}

void BM_LegLevel1Update(benchmark::State& state) {
  Condor& c = Shared();
  QuoteMessages::MsgRspOptionLevel1Update up;
  int n = 0;
  for (auto _ : state) {
    // The mask cycles through legs 0 to 3, which works because the leg count is a power of two.
    const int leg = n & 3;
    up.text = c.options[leg]->symbol;
    // Bids run from 1.00 to 1.49 and asks stay 0.20 above. A leg returns every 4 updates and the
    // prices repeat every 50, so each update brings that leg a quote unlike its last.
    up.price = {1.0 + (n % 50) * 0.01, 1.2 + (n % 50) * 0.01};
    c.impl->HandleMessage(&up);
    ++n;
  }
  benchmark::DoNotOptimize(c.impl->legPrices[0]);
  state.SetLabel(std::to_string(c.impl->legCount) + " legs");
}
BENCHMARK(BM_LegLevel1Update);

void BM_SpreadPriceOfTheObject(benchmark::State& state) {
  Condor& c = Shared();
  for (auto _ : state) benchmark::DoNotOptimize(c.impl->SpreadPrice(true));
}
BENCHMARK(BM_SpreadPriceOfTheObject);

void BM_BuildProfitLoss(benchmark::State& state) {
  Condor& c = Shared();
  c.impl->buyTotal = 3;
  c.impl->sellTotal = 2;
  for (auto _ : state) benchmark::DoNotOptimize(c.impl->BuildProfitLoss());
}
BENCHMARK(BM_BuildProfitLoss);

void BM_BaselineSpreadPrice(benchmark::State& state) {
  const coentry::LegQuoteFigures q{1.0, 1.2, 0, 0, 0, 100};
  // Buy and sell flags follow the object's legs, outer against inner, at the quote the update
  // benchmark starts from, 1.00 by 1.20.
  const std::vector<coentry::SpreadLegValue> legs{{true, 1, q}, {false, 1, q}, {false, 1, q}, {true, 1, q}};
  for (auto _ : state) benchmark::DoNotOptimize(coentry::SpreadPrice(true, false, legs, std::nullopt));
}
BENCHMARK(BM_BaselineSpreadPrice);

}  // namespace

BENCHMARK_MAIN();
