// Named styles and saved watchlists at a trader's largest sizes: 1,000 styles and 200
// watchlists of 200 symbols, written as their rows and read back from them.
#include <benchmark/benchmark.h>

#include "config/QVConfig.h"
#include "config/QVConfigStyle.h"
#include "config/QVConfigWindows.h"
#include "tests/support/FakeConfigHosts.h"

using nbconfig::AChartStyle;
using nbconfig::ConfigRow;
using nbconfig::ConfigRows;
using nbconfig::ConfigValue;
using nbconfig::ConfigValueWatchlists;
using nbconfig::QVConfig;
using nbconfig::RowFields;
using nbconfig::StyleSpec;
using nbconfig::Watchlist;

namespace {

// Gathers the rows of all four style values into one list. Each value is handed its own key as the
// prefix, and BM_ReadNamedStyles relies on finding that key in the first field of each row.
ConfigRows StyleRows(QVConfig& config) {
  ConfigRows rows;
  auto& s = *config.Style();
  // The list's type is spelled out so that the addresses of the four members convert to the common
  // base pointer.
  for (ConfigValue* v : std::initializer_list<ConfigValue*>{&s.AChartStyles, &s.OEUIStyles, &s.ColumnedStyles, &s.AccountStyles})
    v->CollectRows({v->Key()}, rows);
  return rows;
}

// Stores 1,000 styles under distinct names, so none replaces another. The index also goes into the
// colours: style 10 gets 0xFFFFF5 as its third argument.
void FillStyles(QVConfig& config) {
  auto& s = *config.Style();
  for (int i = 0; i < 1000; ++i) {
    StyleSpec spec = StyleSpec::FromChartStyle(AChartStyle::FromColors(i, 0xC8FFC8, 0xFFFFFF - i, 0x64E164, 0x3232FF, 1));
    s.StoreStyle("Style " + std::to_string(i), spec);
  }
}

void BM_WriteNamedStyles(benchmark::State& state) {
  QVConfig config("bench", true, nbtest::QuietSectionHosts());
  FillStyles(config);
  for (auto _ : state) benchmark::DoNotOptimize(StyleRows(config));
  // Items are styles, not rows, so the rate compares with the reading benchmark whatever number of
  // rows a style takes.
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_WriteNamedStyles)->Unit(benchmark::kMillisecond);

void BM_ReadNamedStyles(benchmark::State& state) {
  QVConfig source("source", true, nbtest::QuietSectionHosts());
  FillStyles(source);
  const ConfigRows rows = StyleRows(source);
  for (auto _ : state) {
    // A new configuration is built in each pass, so no style is left from the pass before. Its
    // construction and destruction are part of the figure.
    QVConfig config("bench", true, nbtest::QuietSectionHosts());
    // The first field picks the value and the rest goes to its parser. Find's result is used
    // unchecked, which holds because the rows come from a configuration built with the same
    // arguments but for the name.
    for (const ConfigRow& row : rows) config.Find(row[0])->ParseRow(RowFields(row).subspan(1));
    benchmark::DoNotOptimize(config.Style()->GetAllStyleSpecs());
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ReadNamedStyles)->Unit(benchmark::kMillisecond);

// Makes 200 lists of 200 symbols with no symbol repeated: list 3, item 5 is SYM605, and the last
// of the 40,000 is SYM39999.
ConfigValueWatchlists::Map Lists() {
  ConfigValueWatchlists::Map lists;
  for (int l = 0; l < 200; ++l) {
    Watchlist w("List " + std::to_string(l));
    for (int i = 0; i < 200; ++i) w.items.emplace_back("SYM" + std::to_string(l * 200 + i), 1);
    w.extraFields[2] = "cols";
    lists.emplace(w.name, std::move(w));
  }
  return lists;
}

void BM_WriteWatchlists(benchmark::State& state) {
  QVConfig config("bench", true, nbtest::QuietSectionHosts());
  auto& v = config.Windows()->Watchlists;
  v.value = Lists();
  for (auto _ : state) {
    // The rows start empty in each pass, so growing and freeing them is timed along with the
    // writing.
    ConfigRows rows;
    v.CollectRows({v.Key()}, rows);
    benchmark::DoNotOptimize(rows);
  }
  state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_WriteWatchlists)->Unit(benchmark::kMillisecond);

void BM_ReadWatchlists(benchmark::State& state) {
  QVConfig config("bench", true, nbtest::QuietSectionHosts());
  auto& v = config.Windows()->Watchlists;
  // The lists are set only to produce the rows; the first pass clears them before it parses.
  v.value = Lists();
  ConfigRows rows;
  v.CollectRows({v.Key()}, rows);
  for (auto _ : state) {
    // Without the clear, later passes would parse into a map that already holds every list.
    // Freeing the last pass's lists is therefore in the figure.
    v.value.clear();
    for (const ConfigRow& row : rows) v.ParseRow(RowFields(row).subspan(1));
    benchmark::DoNotOptimize(v.value);
  }
  // Items are whole watchlists, so one item stands for 200 symbols.
  state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_ReadWatchlists)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
