// The trading monitor's order check and the risk monitor's evaluation. CheckOrder with every
// limit set and symbol maps of 1,000 entries (it sits on the hot key to order path, p99 goal
// 100 us), beside the same check with the default settings. RiskMonitor::Evaluate with 50
// rules over 1,000 positions (period 0.51 s), beside an evaluation without rules.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Business/accounts/Account.h"
#include "Business/accounts/AccountLink.h"
#include "Business/accounts/Position.h"
#include "Business/accounts/TradingMonitor.h"
#include "Business/marketdata/Quote.h"
#include "Business/orders/SymData.h"
#include "config/QVConfig.h"
#include "config/QVConfigTrading.h"
#include "runtime/AppRuntime.h"
#include "tests/support/FakeAccountServices.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeConfigHosts.h"

using nbaccounts::Account;
using nbaccounts::RiskMonitor;
using nbaccounts::TradingCheckResult;
using nbaccounts::TradingMonitor;
using nborders::SymData;

using nbconfig::QVConfigTrading;
using nbmarketdata::Quote;
using nbrt::AppRuntime;

namespace {

// Process-wide set-up for the account code. The log hooks do nothing, which keeps output out of
// the timings, and the market status and connection hooks return constants, so each check sees the
// same surroundings.
struct Runtime {
  Runtime() {
    AppRuntime::AttachMainThread();
    services.log = [](const std::string&, const std::string&) {};
    services.debugLog = [](const std::string&, const std::string&) {};
    services.marketStatus = [] { return 'F'; };
    TradingMonitor::ConfigConnected() = [] { return true; };
  }
  nbtest::FakeAccountServices services;
};

// The static pointer makes the set-up happen on the first call only. The object is never deleted,
// so its services outlast any account a benchmark creates.
void EnsureRuntime() { static Runtime* rt = new Runtime(); (void)rt; }

std::string Symbol(int i) { return "S" + std::to_string(i); }

std::shared_ptr<const SymData> Data(const std::string& symbol) {
  auto d = std::make_shared<SymData>();
  d->symbol = symbol;
  d->marginPercent = 50;
  return d;
}

// Makes an account with positions S0 up to S followed by positions - 1. Its write access and
// initialized flag are set by hand, with no wait for a reply from a server.
std::unique_ptr<Account> LiveAccount(int positions) {
  auto a = std::make_unique<Account>(nbtest::PlainAccountServices(), nbtest::PlainAccountHost(), nbtest::QuietSectionHosts(), 1, "BENCH", false);
  a->OpenLog("BENCH", 1, "pw", "", "", 0, nullptr);
  a->CurrentLink()->writeAccess = 2;
  a->initialized = true;
  for (int i = 0; i < positions; ++i) {
    bool created = false;
    auto p = a->GetOrCreatePosition(Data(Symbol(i)), &created)->second;
    // Cycles through short, flat and long, with 100 to 700 shares when not flat: S0 is short 100,
    // S1 is flat, S2 is long 300 and S701 is long 200.
    p->shares = (i % 3 - 1) * 100 * (i % 7 + 1);
    p->marketCode = "N";
    p->marginRate = 50;
    // The value grows with the index and does not follow from the shares, so a flat position has
    // one too: S1 is flat with a value of 1,000.
    p->positionValue.c = {1000.0 * i, 0, 1000.0 * i, 0};
  }
  return a;
}

// Fills the limits so that the lookups have large maps to search. The numeric maxima are far above
// the order in RunCheck, whose 100 shares at 10.0 come to 1,000.
void SetEveryLimit(QVConfigTrading& t) {
  std::map<std::string, int32_t> levels;
  std::map<std::string, int32_t> limits;
  for (int i = 0; i < 1000; ++i) {
    // The keys are S1, S8, S15 and so on up to S6994. RunCheck's S701 is among them (i = 100), so
    // a lookup of that symbol finds an entry; a change to this step or to that symbol could turn
    // hits into misses.
    levels[Symbol(i * 7 + 1)] = 15;
    limits[Symbol(i * 7 + 1)] = 1000000;
  }
  // The not-authorized map is the exception in this list: it gets the single symbol ZZZZ, so the
  // checked symbol is not in it.
  for (auto* m : {&t.SymbolTradingPermission, &t.MasterSymbolTradingPermission, &t.UnderlyerTradingPermission,
                  &t.MasterUnderlyerTradingPermission, &t.OptionTradingPermission, &t.MasterOptionTradingPermission,
                  &t.SymbolNotAuthorized})
    m->Set(m == &t.SymbolNotAuthorized ? std::map<std::string, int32_t>{{"ZZZZ", 1}} : levels, false);
  for (auto* m : {&t.PositionSizeLimit, &t.LongPositionSizeLimit, &t.ShortPositionSizeLimit}) m->Set(limits, false);
  t.SymbolTypeTradingPermission.Set({{"EQUITY", 15}, {"OPTION", 15}}, false);
  t.TimeTradingPermission.Set({{0, 15}, {34200, 15}, {57600, 15}}, false);
  // The order's 100 shares fall between the keys 0 and 100,000, and its price of 10.0 between 1.0
  // and 1,000.0 in the next map, so neither sits on a boundary.
  t.OrderSizePermissions.Set({{0, 15}, {100000, 1}}, false);
  t.PriceTradingPermission.Set({{0.0, 15}, {1.0, 15}, {1000.0, 1}}, false);
  t.MaximumThroughPrice.Set(1.0, false);
  t.MaximumOrderValue.Set(1e9, false);
  t.MaximumPositionValue.Set(1e12, false);
  t.MaximumPositionSize.Set(1e7, false);
  t.MaximumUnderlyerPositionValue.Set(1e12, false);
  t.MaxOrderValueforEquities.Set(1e9, false);
  t.MaxOrderValueforOptions.Set(1e9, false);
  t.NonMarginableTradingPermission.Set(15, false);
}

// Builds a fresh account on each call, so limits set for one benchmark do not carry over to the
// other. All of this happens before the timed loop.
void RunCheck(benchmark::State& state, bool limits) {
  EnsureRuntime();
  auto a = LiveAccount(1000);
  if (limits) SetEveryLimit(a->config->Trading());
  // The at call throws for an unknown key, so the account needs at least 702 positions for S701 to
  // exist.
  auto position = a->positions.at(Symbol(701));
  // This quote has no session and is given no prices here; the prices for the check are passed as
  // arguments.
  auto quote = std::make_shared<Quote>(nbmarketdata::NoSessionMarketData(), position->symbol);
  TradingMonitor& m = *a->tradingMonitor;
  for (auto _ : state) {
    TradingCheckResult r = m.CheckOrder(position, quote, 'B', 10.0, 100, "", 9.99, 10.0);
    benchmark::DoNotOptimize(r);
  }
}

void BM_CheckOrderDefaults(benchmark::State& state) { RunCheck(state, false); }
void BM_CheckOrderEveryLimit(benchmark::State& state) { RunCheck(state, true); }
BENCHMARK(BM_CheckOrderDefaults);
BENCHMARK(BM_CheckOrderEveryLimit);

// Times evaluations over the same 1,000 positions with a given number of rules, so the difference
// between 0 and 50 rules is the cost of the rules themselves.
void RunEvaluate(benchmark::State& state, int rules) {
  EnsureRuntime();
  auto a = LiveAccount(1000);
  RiskMonitor& m = *a->riskMonitor;
  // With the timer stopped, evaluations come from the calls below and not from the monitor's own
  // schedule.
  m.StopTimer();
  m.SetLogFunction([](const std::string&, const std::string&) {});
  const char* texts[] = {
      "CMP-SHARES-POS>500:Posman:large",         "CMP.Q-VALUE-POS.E>=500000:SymbolTradingLevel:1",
      "CMP-SIZE-POS><100,300:Posman:mid",        "CMP-MPNL<-1000000:TradingLevel:1",
      "CMP-OPENPOSITIONS>5000:NewPositions:off", "CMP-VALUE-UND>1e9:UnderlyerTradingLevel:1",
      "CMP-DVALUE-POS>1e9:MarketTradingLevel:1", "CMP-CPNL/EQUITY<-50:TradingLevel:7",
      "CMP-UNKNOWN>1:Posman:never",              "CMP-SHARESTRADED-POS>=0:Posman:always",
  };
  // The ten texts are reused in turn, so 50 rules are five of each, and 0 rules skip the loop.
  for (int i = 0; i < rules; ++i) m.BuildRule(texts[i % 10]);
  m.Evaluate();  // the first holds write their events
  // The bench changes no position between calls, so the timed passes repeat over the same holdings
  // after that first one.
  for (auto _ : state) m.Evaluate();
  // Repeats the count given to LiveAccount above; the two have to be changed together.
  state.counters["positions"] = 1000;
  state.counters["rules"] = rules;
}

void BM_EvaluateNoRules(benchmark::State& state) { RunEvaluate(state, 0); }
void BM_Evaluate50Rules(benchmark::State& state) { RunEvaluate(state, 50); }
BENCHMARK(BM_EvaluateNoRules)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Evaluate50Rules)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
