// The ticket's send build: checks, description and the command with its parameters, the part
// of Send that runs before the command manager.
#include <benchmark/benchmark.h>

#include "ui/orderentry/OrderEntrySend.h"

using nbui::orderentry::BuildOrderCommand;
using nbui::orderentry::OrderSendContext;

using nborderentry::OrderEntryDefaults;

namespace {

OrderEntryDefaults BenchTicket(const char* type) {
  OrderEntryDefaults t;
  t.symbol = "MSFT";
  t.orderType = type;
  t.price = 10.5;
  t.secondaryPrice = 10.25;
  t.route = "NSDQ";
  return t;
}

void BM_BuildLimitCommand(benchmark::State& state) {
  OrderEntryDefaults t = BenchTicket("Limit");
  OrderSendContext ctx;
  ctx.groupSymbol = "MSFT";
  for (auto _ : state) {
    t.price = t.price > 20 ? 10 : t.price + 0.01;
    benchmark::DoNotOptimize(BuildOrderCommand(t, ctx));
  }
}
BENCHMARK(BM_BuildLimitCommand);

void BM_BuildStopLimitCommand(benchmark::State& state) {
  OrderEntryDefaults t = BenchTicket("Stop Limit");
  OrderSendContext ctx;
  ctx.groupSymbol = "MSFT";
  for (auto _ : state) benchmark::DoNotOptimize(BuildOrderCommand(t, ctx));
}
BENCHMARK(BM_BuildStopLimitCommand);

}  // namespace
BENCHMARK_MAIN();
