// The ticket's recomputation of its choice lists, which runs on every change of the ticket.
#include <benchmark/benchmark.h>

#include "Business/orderentry/OrderEntryApply.h"
#include "Business/orderentry/OrderEntryStateMachine.h"

using nborderentry::ApplyOrderEntrySettings;
using nborderentry::OEDropControl;
using nborderentry::OEDropItem;
using nborderentry::OENumberSpin;
using nborderentry::OETextControl;
using nborderentry::OrderEntryChoiceSources;
using nborderentry::OrderEntryControls;
using nborderentry::OrderEntryNumberSpec;
using nborderentry::OrderEntryParams;
using nborderentry::OrderEntrySizeSpec;
using nborderentry::OrderEntryStateMachine;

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

// Controls that keep their text and limits, as a drawn ticket's would.
class BenchSpin : public OENumberSpin {
 public:
  std::string GetText() const override { return text; }
  void SetText(const std::string& t) override { text = t; }
  void SetLimits(double, double, double, double) override {}
  void ResetEdit(const OrderEntryNumberSpec&, OETextControl*) override {}
  void ResetEdit(const OrderEntrySizeSpec&, OETextControl*) override {}
  std::string text;
};
class BenchDrop : public OEDropControl {
 public:
  std::string GetText() const override { return text; }
  void SetText(const std::string& t) override { text = t; }
  void SetTypingAllowed(bool) override {}
  void SetItems(std::vector<OEDropItem> i) override { items = std::move(i); }
  std::string text;
  std::vector<OEDropItem> items;
};

// One price change: the fill, then the controls of a drawn ticket brought up to date.
void BM_FillChoicesAndApplyOnPriceChange(benchmark::State& state) {
  const OrderEntryChoiceSources src = Sources();
  OrderEntryStateMachine s(src);
  s.current.symbol = "MSFT";
  BenchSpin price, secondary, size, display;
  BenchDrop type, route, tif;
  OrderEntryControls c;
  c.priceSpin = &price;
  c.secondarySpin = &secondary;
  c.sizeSpin = &size;
  c.displaySizeSpin = &display;
  c.orderTypeDrop = &type;
  c.routeDrop = &route;
  c.tifDrop = &tif;
  {
    auto handle = s.FillChoices({});
    ApplyOrderEntrySettings(s, c);
  }
  double p = 10;
  for (auto _ : state) {
    p = p > 20 ? 10 : p + 0.01;
    s.current.price = p;
    auto handle = s.FillChoices({"EDGX"});
    ApplyOrderEntrySettings(s, c);
  }
}
BENCHMARK(BM_FillChoicesAndApplyOnPriceChange);

}  // namespace

BENCHMARK_MAIN();
