// The quote window's hot paths over a book of 200 entries a side: building the level 2
// lines of one side and of both (what one coalesced refresh does), one montage book paint
// at 400 x 600 pixels, and a storm of 10,000 book updates a second coalesced into frame-rate
// refreshes (rebuild and repaint), against copying the same entries as the baseline.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Business/marketdata/MMQuote.h"
#include "ui/draw/Canvas.h"
#include "ui/quote/QuoteSideLines.h"
#include "ui/quote/QuoteWndPaint.h"

using nborders::Order;

using plat::RECT;
namespace QuotePaint = nbui::quote::QuotePaint;
using nbui::quote::BuildSideLines;
using nbui::quote::Level2Column;
using nbui::quote::Level2Line;
using nbui::quote::SideLineSettings;
using nbmarketdata::MMQuote;
using nbmarketdata::MMQuoteList;

namespace {

constexpr int kEntries = 200;
// Sizes both line vectors and is copied to linesPerSide, so the painter's count and the vectors it
// reads start out equal. The book area from y 56 to 600 holds 49 whole lines of 11 pixels, so 52
// is slightly more than fit.
constexpr int kLinesPerSide = 52;  // a 600-pixel montage at 11-pixel lines
const char* const kNames[] = {"ARCA", "NSDQ", "EDGX", "BATS", "NITE", "GSCO", "MSCO", "UBSS", "CDRG", "VIRT"};

// Builds one side with the best price first. The integer division i / 3 gives three entries in a
// row the same price: entries 0 to 2 bid 50.00, entries 3 to 5 bid 49.99, and the last, 199, bids
// 49.34 (50.67 on the ask side). That makes 67 price levels a side.
MMQuoteList MakeSide(bool bid) {
  MMQuoteList side;
  for (int i = 0; i < kEntries; ++i) {
    const double price = bid ? 50.00 - 0.01 * (i / 3) : 50.01 + 0.01 * (i / 3);
    side.emplace_back(nullptr, kNames[i % 10], price, 100 * (1 + i % 7), bid, i % 4 == 0, false, false, 34'200 + i,
                      false, 0.0, 'N', ' ');
    // Lots are set apart from the size and have to agree with it at 100 to the lot, the lotSize in
    // Settings. Entry 8 has size 200 and 2 lots.
    side.back().lots = 1 + i % 7;
  }
  return side;
}

SideLineSettings Settings() {
  SideLineSettings s;
  s.firstLine = 0;
  s.lotSize = 100;
  s.primaryExchange = "NSDQ";
  for (int i = 0; i < 9; ++i) {
    // Nine distinct fills, from (0, 200, 90) to (160, 40, 90), so neighbouring tiers differ and no
    // component leaves the range 0 to 255.
    s.tierFills[static_cast<size_t>(i)] = RGB(20 * i, 200 - 20 * i, 90);
    s.tierTexts[static_cast<size_t>(i)] = RGB(0, 0, 0);
  }
  return s;
}

// Holds the book, its built lines and everything the painter takes. The constructor stores
// pointers to the object's own members, so a copied or moved Montage would still point into the
// old one; the benchmarks build it in place and use it there.
struct Montage {
  MMQuoteList bids = MakeSide(true), asks = MakeSide(false);
  SideLineSettings settings = Settings();
  std::vector<Level2Line> bidLines = std::vector<Level2Line>(kLinesPerSide);
  std::vector<Level2Line> askLines = std::vector<Level2Line>(kLinesPerSide);
  QuotePaint::BookGeometry g;
  QuotePaint::BookColumns c;
  QuotePaint::BookSettings s;
  QuotePaint::BookFonts f;
  QuotePaint::BookInput in;
  QuotePaint::BookState state;
  std::array<std::vector<int>, 2> kinds;
  std::array<std::vector<std::shared_ptr<Order>>, 2> orders;
  nbui::draw::TextFont font{"Arial", 12};

  Montage() {
    g.client = RECT{0, 0, 400, 600};
    g.levelOneRect = RECT{0, 0, 400, 40};
    g.bookRect = RECT{0, 56, 400, 600};
    // The two sides meet at x 200, half of the client width. The line spans below repeat these
    // left and right edges and have to change with them.
    g.sideRect[0] = RECT{0, 56, 200, 600};
    g.sideRect[1] = RECT{200, 56, 400, 600};
    g.lineSpan[0][0] = 0;
    g.lineSpan[0][1] = 200;
    g.lineSpan[1][0] = 200;
    g.lineSpan[1][1] = 400;
    g.lineOrigin = g.lineIndexTop = 56;
    g.lineHeight = 11;
    g.linesPerSide = kLinesPerSide;
    // The shares 40, 35 and 25 add up to 100 and match the pixel widths below: 40 percent of a
    // 200-pixel side is 80, 35 percent is 70 and 25 percent is 50. The fourth column is zero and
    // not shown, which makes index 2 the last one on both sides. The mirrored list holds the same
    // columns in reverse order.
    c.columns = {Level2Column{1, 40}, Level2Column{2, 35}, Level2Column{3, 25}, Level2Column{0, 0}};
    c.mirrored = {Level2Column{3, 25}, Level2Column{2, 35}, Level2Column{1, 40}, Level2Column{0, 0}};
    c.widths = {80, 70, 50};
    c.shown = {true, true, true, false};
    c.isLast[0][2] = c.isLast[1][2] = true;
    s.columnNames = s.columnLines = true;
    s.priceDifferential = 0.05;
    f.data = f.underlined = f.small = &font;
    f.separator = RGB(90, 90, 90);
    // Both arrays hold empty vectors at this point, as the bench has no orders of its own to show.
    state.rowKinds = &kinds;
    state.rowOrders = &orders;
    // These point at the vector objects and not at their elements, so a refresh that changes the
    // contents is seen by the next paint without setting them again.
    in.lines[0] = &bidLines;
    in.lines[1] = &askLines;
    in.symbol = "MSFT";
  }

  // Rebuilds the lines and draws nothing. It has to run before the first Paint, which would
  // otherwise get default-constructed lines.
  void Refresh() {
    BuildSideLines(bids, nullptr, true, settings, bidLines);
    BuildSideLines(asks, nullptr, false, settings, askLines);
  }
  void Paint(nbui::draw::Canvas& canvas) { QuotePaint::PaintBook(canvas, g.client, in, s, g, c, f, state); }
};

void BM_BuildSideLines200(benchmark::State& st) {
  Montage m;
  for (auto _ : st) {
    // The same vector is passed in on each iteration, so from the second one on the build works
    // over lines that are already filled.
    BuildSideLines(m.bids, nullptr, true, m.settings, m.bidLines);
    benchmark::DoNotOptimize(m.bidLines.data());
  }
}
BENCHMARK(BM_BuildSideLines200);

void BM_RefreshBothSides200(benchmark::State& st) {
  Montage m;
  for (auto _ : st) {
    m.Refresh();
    benchmark::DoNotOptimize(m.askLines.data());
  }
}
BENCHMARK(BM_RefreshBothSides200);

// Copies one side, so it compares with the one-side build and not with the refresh of both. The
// copy is also destroyed within the iteration, so its release is part of the time.
void BM_BaselineCopyEntries200(benchmark::State& st) {
  Montage m;
  for (auto _ : st) {
    MMQuoteList copy = m.bids;
    benchmark::DoNotOptimize(&copy);
  }
}
BENCHMARK(BM_BaselineCopyEntries200);

void BM_MontageBookPaint400x600(benchmark::State& st) {
  Montage m;
  // The lines are built once, outside the timed loop, so this measures painting without the
  // rebuild. Creating the canvas is inside the loop and counts.
  m.Refresh();
  for (auto _ : st) {
    nbui::draw::Canvas canvas(m.g.client);
    m.Paint(canvas);
    benchmark::DoNotOptimize(canvas.GetView().pixels);
  }
}
BENCHMARK(BM_MontageBookPaint400x600)->Unit(benchmark::kMicrosecond);

// One simulated second: 10,000 updates (a random entry's price or size changes), a refresh
// and repaint at most once per 16.7 ms frame, as the window's one-shot refresh coalesces.
void BM_BookUpdateStorm10kPerSecond(benchmark::State& st) {
  Montage m;
  // The fixed seed repeats the same sequence of updates on each run, which keeps runs comparable.
  std::mt19937 rng(7);
  // Pointers to the 400 entries of both sides, so one draw picks from the whole book. They hold
  // only while neither list gains, loses or reorders entries; the loop just writes fields in
  // place.
  std::vector<MMQuote*> entries;
  for (auto& e : m.bids) entries.push_back(&e);
  for (auto& e : m.asks) entries.push_back(&e);
  std::uniform_int_distribution<size_t> pick(0, entries.size() - 1);
  int64_t refreshes = 0;
  for (auto _ : st) {
    bool pending = false;
    for (int u = 0; u < 10'000; ++u) {
      MMQuote* e = entries[pick(rng)];
      // Gives 1 to 9 lots, and the size follows so that the two still agree: 4 lots become 400.
      // The price is left alone, so the book stays sorted.
      e->lots = 1 + static_cast<int32_t>(rng() % 9);
      e->size = e->lots * 100;
      pending = true;
      // 10,000 updates over 60 frames: a frame ends every 167 updates.
      if (u % 167 == 166 && pending) {
        // Reached 59 times in a simulated second, first at update 166 and last at 9,852.
        m.Refresh();
        nbui::draw::Canvas canvas(m.g.client);
        m.Paint(canvas);
        ++refreshes;
        pending = false;
      }
    }
    // The 147 updates after the last full frame are still pending here. They get a rebuild but no
    // paint, so one iteration makes 60 refreshes and 59 paints.
    if (pending) {
      m.Refresh();
      ++refreshes;
    }
  }
  // Averaged by hand over the iterations, so it does not grow with the iteration count; with the
  // numbers above it reads 60.
  st.counters["refreshes_per_sim_second"] =
      benchmark::Counter(static_cast<double>(refreshes) / static_cast<double>(st.iterations()));
}
BENCHMARK(BM_BookUpdateStorm10kPerSecond)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
