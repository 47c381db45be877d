// The option chain of 5,000 options (40 expirations, two roots, about 31 strikes a side):
// keying it (BuildChainResponse) and the line plan of a rebuild with the default filters,
// with "All Dates" and with "Near Money" over all expirations. The baseline sorts the same
// options by expiry, root and strike into a plain vector.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "Business/secmaster/OptionChain.h"
#include "Business/secmaster/OptionSymbol.h"
#include "ui/options/OptionChainData.h"

using nborders::OptionInfo;
using nborders::RootInfo;

namespace optionchain = nbui::options::optionchain;

using nbsecmaster::FullOptionChain;
using nbsecmaster::MarketMidnight;

namespace {

const FullOptionChain& BigChain() {
  // Built once and shared by the benchmarks, which only read it; BM_SortBaseline works on a copy.
  static const FullOptionChain chain = [] {
    FullOptionChain c;
    c.underlier = ".SPX";
    auto standard = std::make_shared<RootInfo>();
    standard->root = "SPX";
    standard->underlying = ".SPX";
    auto weekly = std::make_shared<RootInfo>();
    weekly->root = "SPXW";
    weekly->underlying = ".SPX";
    const int64_t first = MarketMidnight(2026, 12, 4);
    for (int e = 0; e < 40; ++e)
      for (int k = 0; k < 32; ++k)
        for (int r = 0; r < 2; ++r)
          for (char side : {'C', 'P'}) {
            // The loops offer 40 * 32 * 2 * 2 = 5,120 options. The break leaves only the innermost
            // loop, but every later pass stops here too, so the chain ends at exactly 5,000. That
            // is 39 full expirations of 128 and 8 options in the last one.
            if (c.options.size() >= 5000) break;
            auto o = std::make_shared<OptionInfo>();
            o->root = r ? weekly : standard;
            // Expiries are a week apart in units of 10,000,000 per second. The LL widens the
            // product before it outgrows an int: one week is already 6,048,000,000,000.
            o->expiry = first + e * 7LL * 86400 * 10'000'000;
            // Strikes run from 4900 to 5210, around the last price of 5053.2 used for the plans.
            o->strike = 4900 + 10 * k;
            o->putCall = side;
            // Made of loop indexes, not the date and strike: the first call is "!SPX/0C0". It only
            // has to be unique within the chain.
            o->symbol = "!" + o->root->root + "/" + std::to_string(e) + side + std::to_string(k);
            c.options.push_back(o);
          }
    return c;
  }();
  return chain;
}

void BM_SortBaseline(benchmark::State& state) {
  const FullOptionChain& chain = BigChain();
  for (auto _ : state) {
    // Sorting is in place, so each pass needs a fresh unsorted copy; the cost of copying the
    // pointers is part of the result.
    auto options = chain.options;
    std::sort(options.begin(), options.end(), [](const auto& a, const auto& b) {
      if (a->expiry != b->expiry) return a->expiry < b->expiry;
      if (a->root->root != b->root->root) return a->root->root < b->root->root;
      // The call and the put of one strike compare equal, so their relative order is unspecified.
      return a->strike < b->strike;
    });
    benchmark::DoNotOptimize(options.data());
  }
}
BENCHMARK(BM_SortBaseline)->Unit(benchmark::kMillisecond);

void BM_BuildChainResponse(benchmark::State& state) {
  const FullOptionChain& chain = BigChain();
  for (auto _ : state) benchmark::DoNotOptimize(optionchain::BuildChainResponse(chain));
}
BENCHMARK(BM_BuildChainResponse)->Unit(benchmark::kMillisecond);

void PlanWith(benchmark::State& state, const char* exp, const char* str) {
  // The keyed response is built once outside the loop, so only PlanLines is timed.
  auto response = optionchain::BuildChainResponse(BigChain());
  optionchain::PlanInputs in;
  in.expText = exp;
  in.strText = str;
  in.underlierAttached = true;
  in.underlierLast = 5053.2;
  // Three days before the first expiry, so no expiration in the chain has passed.
  in.now = MarketMidnight(2026, 12, 1);
  size_t rows = 0;
  for (auto _ : state) {
    optionchain::LinePlan plan = optionchain::PlanLines(*response, in);
    // Inputs don't change between passes, so the last row count stands for them all.
    rows = plan.terms.size();
    benchmark::DoNotOptimize(plan.terms.data());
  }
  state.counters["rows"] = static_cast<double>(rows);
}
void BM_PlanDefault(benchmark::State& state) { PlanWith(state, "Near Date", "Near Money"); }
void BM_PlanAllDates(benchmark::State& state) { PlanWith(state, "All Dates", "Near Money"); }
void BM_PlanAllPricesNearMonth(benchmark::State& state) { PlanWith(state, "Near Month", "All Prices"); }
BENCHMARK(BM_PlanDefault)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanAllDates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanAllPricesNearMonth)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
