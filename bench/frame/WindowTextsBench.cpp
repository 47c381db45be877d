// Window settings texts and window state records: a 200-item "V1:" text parsed into a
// window's values and written back, 500 detached frame records read and written, a
// 200-window layout's records with their settings read and written, and the window-type
// factory over every stored name. The baseline splits the same bytes at ',' and ':' into
// string pieces in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "config/QVConfig.h"
#include "ui/frame/base/ConfigEmbed.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/main/LayoutKinds.h"
#include "ui/frame/base/WindowState.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::ConfigEmbed;
using nbui::frame::CreateLayoutForType;
using nbui::frame::EmbedBaseSettings;

using nbconfig::DetachedWindowState;
using nbconfig::QVConfig;
using nbconfig::ValueString;
using nbconfig::WindowState;
namespace {

// Times the reading and writing of settings texts and window records, with a plain split as the
// yardstick. A Window binds named values to a ConfigEmbed: Parse fills the values from a text and
// Write makes a text from them. SettingsText uses one to produce input, and FrameTexts places such
// a text in window records. The benchmarks prepare these strings before their loops, so making the
// input is not timed.
struct Window {
  ConfigEmbed embed;
  EmbedBaseSettings base;
  std::vector<std::unique_ptr<ValueString>> values;
  explicit Window(int registered) {
    for (int i = 0; i < registered; ++i) {
      // The embed is given the raw pointer, so each value sits in its own allocation and keeps its
      // address while the vector grows.
      values.push_back(std::make_unique<ValueString>(""));
      embed.AddEntry("K" + std::to_string(i), values.back().get(), 0);
    }
    base.Register(embed, "Window", true);
  }
};

// Written by a Window itself, so the keys K0, K1 and so on match those of another Window made with
// the same count.
std::string SettingsText(int items) {
  Window w(items);
  // Each value contains a comma and a bar besides its number; item 2 is "value, 15838|x".
  for (int i = 0; i < items; ++i) w.values[static_cast<size_t>(i)]->value = "value, " + std::to_string(i * 7919) + "|x";
  return w.embed.Write();
}

void BM_V1Text200Items(benchmark::State& state) {
  const std::string text = SettingsText(200);
  Window w(200);
  for (auto _ : state) {
    w.embed.Parse(text);
    benchmark::DoNotOptimize(w.embed.Write());
  }
  // Counts the text once per iteration, though it is both parsed and written in that time.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_V1Text200Items);

void BM_SplitBaseline200Items(benchmark::State& state) {
  const std::string text = SettingsText(200);
  for (auto _ : state) {
    std::vector<std::pair<std::string, std::string>> items;
    // Skips the three characters of the "V1:" prefix.
    const char* p = text.data() + 3;
    const char* end = text.data() + text.size();
    while (p < end) {
      const char* comma = static_cast<const char*>(std::memchr(p, ',', static_cast<size_t>(end - p)));
      if (!comma) comma = end;
      // Searched only as far as the comma, so a colon in a later item is not taken for this one's.
      // The first colon splits: "K1:a:b" gives K1 and "a:b".
      const char* colon = static_cast<const char*>(std::memchr(p, ':', static_cast<size_t>(comma - p)));
      if (!colon) colon = comma;
      // A piece without a colon becomes a key with an empty value.
      items.emplace_back(std::string(p, colon), std::string(colon == comma ? comma : colon + 1, comma));
      // After the last item comma equals end and p becomes end + 1, which is why the loop tests p
      // < end and not p != end.
      p = comma + 1;
    }
    benchmark::DoNotOptimize(items);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_SplitBaseline200Items);

// With settingsItems 0 the settings text holds only what the base settings write.
std::vector<std::string> FrameTexts(int count, int settingsItems) {
  std::vector<std::string> texts;
  const std::string settings = SettingsText(settingsItems);
  for (int i = 0; i < count; ++i) {
    DetachedWindowState d;
    d.window = WindowState::FromSettings("Watchlist3", settings);
    // Differs in each record, so no two texts are alike.
    d.window.settings[10] = "old_" + std::to_string(i);
    // Steps in eighths, which a double holds exactly: record 3 has left 30.375 and right 485.375.
    d.left = 10.125 * i;
    d.top = 20 + i;
    d.right = d.left + 455;
    d.bottom = d.top + 232;
    d.alwaysOnTop = i % 2;
    texts.push_back(d.ToText());
  }
  return texts;
}

void BM_DetachedStates500(benchmark::State& state) {
  const auto texts = FrameTexts(500, 0);
  for (auto _ : state)
    for (const auto& t : texts) benchmark::DoNotOptimize(DetachedWindowState::FromText(t).ToText());
  // One item is one record read and written, so the rate is per record and not per pass of 500.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * texts.size()));
}
BENCHMARK(BM_DetachedStates500);

// A 200-window layout: every frame record with a 20-item settings text, read and written,
// each window's settings parsed into its values and written back.
void BM_Layout200Windows(benchmark::State& state) {
  const auto texts = FrameTexts(200, 20);
  std::vector<std::unique_ptr<Window>> windows;
  // Made once with 20 values each, matching the 20-item texts, so registration is not timed.
  for (int i = 0; i < 200; ++i) windows.push_back(std::make_unique<Window>(20));
  for (auto _ : state) {
    for (size_t i = 0; i < texts.size(); ++i) {
      // Read from the unchanged text in each pass, so every iteration does the same work.
      DetachedWindowState d = DetachedWindowState::FromText(texts[i]);
      windows[i]->embed.Parse(d.window.settings[20]);
      // Put back before ToText, so that the record's text carries the rebuilt settings.
      d.window.settings[20] = windows[i]->embed.Write();
      benchmark::DoNotOptimize(d.ToText());
    }
  }
}
BENCHMARK(BM_Layout200Windows)->Unit(benchmark::kMillisecond);

void BM_CreateForTypeAllNames(benchmark::State& state) {
  QVConfig config("bench", true, nbtest::QuietSectionHosts());
  const char* names[] = {"Merged", "Order Imbalances", "News2", "News Story", "News Cast", "Mock Trade", "Test-Base2",
                         "Tetris", "Order Entry 2", "Order Entry 4", "Order Modification", "Shortcuts", "HotButtons",
                         "Statistics", "Account", "Account Summary", "RisersAndFallers", "Risers and Fallers",
                         "Watchlist", "Watchlist2", "Watchlist3", "Ticker Alert", "Ticker Alert 2", "Ticker Alert 3",
                         "Positions", "Positions2", "Positions3", "Messages2", "Messages3", "New Group",
                         "Option Time && Sales", "Executions", "Requirements", "Blotter", "Orders", "Orders2", "Alerts",
                         "Alerts2", "Time && Sales", "Block Trades", "Options Most Active", "Halted Symbols", "Chart",
                         "NB Chart", "Quotes", "Quote2", "Books", "Trace", "TipRanks Daily Ratings",
                         "TipRanks Highest Rated Stocks", "TipRanks Analyst Ratings", "SMA Accurate Accounts - Long",
                         "SMA Accurate Accounts - Short", "SMA Sentiment Odometer", "SMA Sentiment Trend",
                         "SMA Top 10 Sentiment", "SMA Bottom 10 Sentiment", "CA Earnings Watcher", "Fundamentals",
                         "HtmlTest", "HtmlTestLoggedIn", "BrowserTest", "Order", "Order Entry Popup", "Verolith",
                         "AIChat", "Unknown Type"};
  for (auto _ : state)
    for (const char* n : names) benchmark::DoNotOptimize(CreateLayoutForType(n, &config));
  // The rate is per name, not per pass over the list.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * std::size(names)));
}
BENCHMARK(BM_CreateForTypeAllNames);

}  // namespace

// Supplies main, which runs the benchmarks registered anywhere in the linked program, not only
// those above.
BENCHMARK_MAIN();
