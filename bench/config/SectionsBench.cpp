// Building the logged-in trader's configuration with all its sections, applying a full tree
// of rows to it and running the after-load hooks and the settings migration (what a login
// does with the configuration once the rows have arrived).
#include <benchmark/benchmark.h>

#include <memory>

#include "config/ConfigMessages.h"
#include "config/ConfigValueAggregate.h"
#include "config/QVConfig.h"
#include "config/QVConfigGroups.h"
#include "config/QVConfigLayout.h"
#include "config/QVConfigTrading.h"
#include "tests/support/FakeConfigHosts.h"

using nbconfig::ConfigRow;
using nbconfig::ConfigRows;
using nbconfig::DetachedWindowState;
using nbconfig::QVConfig;

namespace {

// Every registered value's rows, with keyed settings holding a few hundred entries each.
ConfigRows FullTree() {
  QVConfig source("source", true, nbtest::QuietSectionHosts());
  auto& t = source.Trading();
  std::map<std::string, int32_t> levels;
  for (int i = 0; i < 300; ++i) levels["SYM" + std::to_string(i)] = i % 16;
  t.SymbolTradingPermission.value = levels;
  for (int i = 0; i < 300; ++i) {
    t.Risk.value[i] = "CMP-MPNL<-" + std::to_string(i * 100) + ":TradingLevel:1";
    t.RiskLog.value[{17000000000000000 + i * 10000000LL}] = "event " + std::to_string(i);
    t.PositionSizeLimit.value["SYM" + std::to_string(i)] = 1000 + i;
    source.Groups()->GR_Symbols.value[i] = "SYM" + std::to_string(i);
  }
  DetachedWindowState frame;
  frame.window.identity = "Level2";
  frame.right = 640;
  frame.bottom = 480;
  for (int page = 0; page < 11; ++page)
    for (uint32_t i = 0; i < 20; ++i) source.Layout()->Detached[page]->value[i] = frame;
  ConfigRows rows;
  for (const auto& [key, v] : source.Registry()) v->CollectRows({key}, rows);
  return rows;
}

void BM_BuildSectionsApplyTreeAndAfterLoad(benchmark::State& state) {
  const ConfigRows rows = FullTree();
  for (auto _ : state) {
    auto config = std::make_unique<QVConfig>("bench", true, nbtest::QuietSectionHosts());
    for (const ConfigRow& row : rows) {
      nbconfig::ConfigMessages::MsgRspUpdate m(row);
      config->HandleMessage(&m);
    }
    config->SetupBeneficial(true);
    config->MigrateSettings();
    config->SaveCopy();
    config->NotifyAllWatchers();
    config->CallSectionsAfterLoad();
    benchmark::DoNotOptimize(config->Trading().MapReserve.value.size());
    state.PauseTiming();
    config.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rows.size()));
  state.counters["rows"] = static_cast<double>(rows.size());
}
BENCHMARK(BM_BuildSectionsApplyTreeAndAfterLoad)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
