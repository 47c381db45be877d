// The ticket's recomputation of its choice lists, which runs on every change of the ticket.
#include <benchmark/benchmark.h>

#include "Business/orderentry/OrderEntryStateMachine.h"

namespace {

OrderEntryChoiceSources Sources() {
  OrderEntryChoiceSources s;
  s.trailingStops = s.smartOrders = s.marketOnClose = s.nasdaqPegged = s.stopOrders = s.allowGTC = true;
  s.ecnsWithPPeg = {"NSDQ"};
  s.ecnsWithMPeg = {"NSDQ", "ARCA"};
  s.ecns = {"NSDQ", "ARCA", "BATS", "EDGA", "EDGX", "IEXG", "GBEX", "NTRD", "BYXX", "MEMX"};
  s.additionalEcns = {"NITE", "CDRG"};
  s.stopCommands = {{"Stop1", "S1", false}, {"Trail1", "T1", true}};
  s.isNyseSymbol = [](std::string_view sym) { return sym == "IBM"; };
  s.translateRoute = [](const std::string& r, bool raw) { return raw ? r : r + " (alias)"; };
  return s;
}

// One price change on a limit ticket, then the fill.
void BM_FillChoicesOnPriceChange(benchmark::State& state) {
  const OrderEntryChoiceSources src = Sources();
  OrderEntryStateMachine s(src);
  s.current.symbol = "MSFT";
  s.FillChoices({});
  double price = 10;
  for (auto _ : state) {
    price = price > 20 ? 10 : price + 0.01;
    s.current.price = price;
    benchmark::DoNotOptimize(s.FillChoices({"EDGX"}));
  }
}
BENCHMARK(BM_FillChoicesOnPriceChange);

// Baseline: copying the parameters the fill produces (what the fill does once at its end).
void BM_CopyParams(benchmark::State& state) {
  const OrderEntryChoiceSources src = Sources();
  OrderEntryStateMachine s(src);
  s.current.symbol = "MSFT";
  s.FillChoices({});
  OrderEntryParams copy;
  for (auto _ : state) {
    copy = s.params;
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_CopyParams);

}  // namespace

BENCHMARK_MAIN();
