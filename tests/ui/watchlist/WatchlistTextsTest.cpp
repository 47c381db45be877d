// The watchlist window's text rules without a window: the plain paste's symbols, the
// order-line paste's price and symbol fields, the highlight pairs of level 1 updates, the
// limit message, the shared symbol entry table and the execution marker sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ui/draw/DisplayScale.h"
#include "ui/watchlist/QVWatchlistWnd.h"
#include "ui/watchlist/WatchlistSymbolTable.h"

using nbui::watchlist::QVWatchlistWndCommon;
using nbui::watchlist::WatchlistSymbolTable;
namespace watchlist = nbui::watchlist;

using nbui::draw::ExecutionMarkerBorderWidthFor;
using nbui::draw::ExecutionMarkerImageSide;
using nbui::draw::ExecutionMarkerRadius;
using nbui::draw::ExecutionMarkerRadiusFor;
namespace {

// Capitals are decided for the text as a whole, not for each symbol: one mixed-case symbol keeps
// the lower-case one beside it as typed, while a text all in lower case is raised.
TEST(WatchlistPaste, PlainTextIsCutIntoSymbols) {
  struct Case {
    const char* text;
    bool ok;
    std::vector<std::string> symbols;
  } cases[] = {
      {"ibm msft", true, {"IBM", "MSFT"}},
      {"IbM msft", true, {"IbM", "msft"}},                 // mixed case keeps its case
      {"IBM\r\nMSFT\r\n", true, {"IBM", "MSFT"}},          // a trailing break starts no symbol
      {"IBM", true, {"IBM"}},                               // one symbol without a line end
      {"IBM \r\n  MSFT", true, {"IBM", "MSFT"}},           // a run of breaks counts once
      {"!IBM 250117C150 .SPX BRK/B", true, {"!IBM", "250117C150", ".SPX", "BRK/B"}},
      {"IB$M", true, {"IBM"}},                              // other characters are dropped
      {" IBM", false, {}},                                  // a break before the first symbol
      {"\nIBM", false, {}},
      {"$$", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> symbols;
    EXPECT_EQ(watchlist::SplitPastedSymbols(c.text, symbols), c.ok);
    // The list is compared only after a success; what a refused text leaves in it is not part of
    // the contract tested here.
    if (c.ok) EXPECT_EQ(symbols, c.symbols);
  }
}

TEST(WatchlistPaste, OrderLineFields) {
  // Looking like a price and parsing as one are separate questions. A bare "12" parses but is not
  // taken for a price, which leaves whole numbers free to be sizes. "close x" starts like a based
  // price but does not parse. "1.2.3" parses as far as 1.2.
  struct Price {
    const char* text;
    bool isPrice;
    bool parses;
    int32_t base;
    double value;
  } prices[] = {
      {"25.50", true, true, 0, 25.5},       {"$25.50", true, true, 0, 25.5},   {"last +0.05", true, true, 4, 0.05},
      {"bid -0.10", true, true, 1, -0.1},   {"BID - $0.10", true, true, 1, -0.1}, {"ask", true, true, 2, 0},
      {"rbid +0.01", true, true, 7, 0.01},  {"close x", true, false, 0, 0},    {"12", false, true, 0, 12},
      {"1.2.3", false, true, 0, 1.2},       {"+-1.5", false, true, 0, 0},     {"-1.5", true, true, 0, -1.5},
  };
  for (const Price& p : prices) {
    SCOPED_TRACE(p.text);
    EXPECT_EQ(watchlist::IsPastedPriceText(p.text), p.isPrice);
    // Both results start at -1, a base that no case expects, so a successful parse that forgot to
    // write one of them would show.
    int32_t base = -1;
    double value = -1;
    EXPECT_EQ(watchlist::ParsePastedPrice(p.text, base, value), p.parses);
    if (p.parses) {
      EXPECT_EQ(base, p.base);
      EXPECT_NEAR(value, p.value, 1e-12);
    }
  }
  // Lower-case letters alone are raised to capitals and mixed case is kept. Text with a blank, or
  // lower case mixed with digits such as "buy1", is not a symbol and gives an empty string.
  struct Symbol {
    const char* text;
    const char* symbol;
  } symbols[] = {{"ibm", "IBM"},       {"IBM", "IBM"},     {"BRK.B", "BRK.B"}, {"!IBM 250117C150", ""},
                 {"IBMpws", "IBMpws"}, {"buy1", ""},       {"", ""}};
  for (const Symbol& s : symbols) EXPECT_EQ(watchlist::PastedSymbol(s.text), s.symbol) << s.text;
  EXPECT_TRUE(watchlist::HasMixedCase("Ab"));
  EXPECT_FALSE(watchlist::HasMixedCase("AB1"));
  EXPECT_EQ(watchlist::TrimSymbol(" \tXYZ\r\n"), "XYZ");
}

TEST(WatchlistHighlights, LevelOneUpdatesByModeFlagsAndPrices) {
  using W = QVWatchlistWndCommon;
  // Each pair holds the text colour first and the background second. No highlight means that both
  // are kNoColor.
  const std::pair<uint32_t, uint32_t> none{watchlist::kNoColor, watchlist::kNoColor};
  const std::pair<uint32_t, uint32_t> up{W::kHighlightText, W::kUpBackground}, down{W::kHighlightText, W::kDownBackground};
  const std::pair<uint32_t, uint32_t> high{W::kHighText, W::kHighBackground}, low{W::kHighText, W::kLowBackground};
  // Mode 1 compares a trade with the previous price, mode 2 looks at the high and low flags, and
  // mode 3 wants the reference price crossed. In mode 3, 9.9 to 10.5 crosses 10, while 10.2 to
  // 10.5 was above it already. With both flags set (6) the high wins. A reference of 0 gives no
  // highlight in mode 3.
  struct Case {
    int32_t mode, flags;
    double price, previous, reference;
    std::pair<uint32_t, uint32_t> pair;
  } cases[] = {
      {0, 1, 11, 10, 10, none},
      {1, 1, 11, 10, 0, up},             {1, 1, 9, 10, 0, down},        {1, 1, 10, 10 + 1e-9, 0, none},
      {1, 0, 11, 10, 0, none},           // no trade
      {2, 4, 0, 0, 0, high},             {2, 2, 0, 0, 0, low},          {2, 6, 0, 0, 0, high},  {2, 1, 5, 4, 0, none},
      {3, 1, 10.5, 9.9, 10, up},         // crossed above the close
      {3, 1, 10.5, 10.2, 10, none},      // above, but it was above before
      {3, 1, 9.5, 10.1, 10, down},       {3, 1, 10.5, 9.9, 0, none},    {3, 0, 10.5, 9.9, 10, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.flags) + " " + std::to_string(c.price));
    EXPECT_EQ(W::HighlightPair(c.mode, c.flags, c.price, c.previous, c.reference), c.pair);
  }
  EXPECT_EQ(watchlist::LimitMessage(100),
            "Maximum number of Watchlist entries reached.\r\nDisplaying the first 100 entries.");
}

// The table is a single object shared by the process, so it is reset before and after each test.
// Otherwise one test's claims would use up places in the next.
struct TableTest : testing::Test {
  WatchlistSymbolTable& table = WatchlistSymbolTable::Instance();
  uint32_t max = 2;
  // Windows are only compared.
  QVWatchlistWndCommon* one = reinterpret_cast<QVWatchlistWndCommon*>(0x1000);
  QVWatchlistWndCommon* two = reinterpret_cast<QVWatchlistWndCommon*>(0x2000);
  TableTest() {
    table.Reset();
    // The limit is asked for through a function, so a test can change max after the constructor
    // has run and still be obeyed.
    table.limit = [this] { return max; };
  }
  ~TableTest() override { table.Reset(); }
};

// With two places, the first two symbols are let in and the next two queue. An empty answer means
// "not now"; the release calls answer with the symbol that got the freed place.
TEST_F(TableTest, RefusedSymbolsWaitAndArePromotedInArrivalOrder) {
  EXPECT_EQ(table.ClaimSymbolEntry(one, "A", nullptr), "A");
  EXPECT_EQ(table.ClaimSymbolEntry(one, "B", nullptr), "B");
  EXPECT_EQ(table.ClaimSymbolEntry(one, "C", nullptr), "");
  EXPECT_EQ(table.ClaimSymbolEntry(two, "D", nullptr), "");
  EXPECT_EQ(table.ClaimSymbolEntry(two, "C", nullptr), "") << "a second claim of a waiting symbol waits too";
  EXPECT_EQ(table.WindowsOf("C"), (std::vector<QVWatchlistWndCommon*>{one, two}));
  EXPECT_EQ(table.ReleaseSymbolEntry(one, "C", nullptr), "") << "the other window still claims it";
  // The third symbol was refused before the fourth, so it takes the first place that becomes free,
  // although two windows wait for it by now.
  EXPECT_EQ(table.ReleaseSymbolEntry(one, "A", nullptr), "C");
  EXPECT_TRUE(table.Find("C")->permitted);
  // Once a symbol is permitted, another claim of it succeeds at once. The limit counts symbols,
  // not windows.
  EXPECT_EQ(table.ClaimSymbolEntry(two, "C", nullptr), "C");
  EXPECT_EQ(table.ReleaseSymbolEntry(one, "Z", nullptr), "") << "no entry";
  EXPECT_EQ(table.ReleaseSymbolEntry(two, "D", nullptr), "") << "a waiting symbol's release lets nobody in";
  EXPECT_TRUE(table.Waiting().empty());
}

TEST_F(TableTest, ASymbolWhoseEntryWentLeavesTheQueue) {
  table.ClaimSymbolEntry(one, "A", nullptr);
  table.ClaimSymbolEntry(one, "B", nullptr);
  table.ClaimSymbolEntry(one, "C", nullptr);  // waits
  table.ClaimSymbolEntry(two, "D", nullptr);  // waits
  // If the dropped symbol stayed in the queue, the next freed place would go to a symbol that no
  // window shows, and the real waiter would go on waiting.
  EXPECT_EQ(table.ReleaseSymbolEntry(one, "C", nullptr), "") << "C's only window let it go";
  EXPECT_EQ(table.Waiting(), std::deque<std::string>{"D"});
  EXPECT_EQ(table.ReleaseSymbolEntry(one, "A", nullptr), "D") << "the freed place goes to the real waiter";
  EXPECT_TRUE(table.Find("D")->permitted);
}

TEST_F(TableTest, NoLimitLetsEverySymbolInAndListNamesAreCounted) {
  // A maximum of 0 means no limit, not that nothing is allowed.
  max = 0;
  for (const char* s : {"A", "B", "C", "D"}) EXPECT_EQ(table.ClaimSymbolEntry(one, s, nullptr), s);
  EXPECT_TRUE(table.Waiting().empty());
  // List names are counted per use. Two counts need two releases, and only the release that brings
  // the count to zero answers true.
  table.CountListName("Tech");
  table.CountListName("Tech");
  EXPECT_TRUE(table.IsListNameApplied("Tech"));
  EXPECT_FALSE(table.ReleaseListName("Tech"));
  EXPECT_TRUE(table.ReleaseListName("Tech"));
  EXPECT_FALSE(table.IsListNameApplied("Tech"));
  EXPECT_FALSE(table.ReleaseListName("Tech")) << "not counted";
}

TEST(DisplayScale, MarkerSizesFollowTheDpi) {
  // The radius is 4 * dpi / 96 with halves rounded up: 108 dpi gives 4.5 and so 5. The side agrees
  // with twice the radius plus the width, rounded up, plus one: 8 + 1.41 becomes 10, then 11. A
  // dpi of 0 leaves a single pixel.
  struct Case {
    int dpi;
    int32_t radius;
    double width;
    int32_t side;
  } cases[] = {
      {96, 4, 1.414213562373095, 11},  {120, 5, 1.7677669529663687, 13},
      {144, 6, 2.1213203435596424, 16}, {192, 8, 2.82842712474619, 20},
      {0, 0, 0.0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    EXPECT_EQ(ExecutionMarkerRadiusFor(c.dpi), c.radius);
    EXPECT_EQ(ExecutionMarkerBorderWidthFor(c.dpi), c.width);
    EXPECT_EQ(ExecutionMarkerImageSide(c.radius, c.width), c.side);
  }
  for (const auto& [dpi, radius] : {std::pair{12, 1}, {108, 5}, {132, 6}}) EXPECT_EQ(ExecutionMarkerRadiusFor(dpi), radius);
  EXPECT_EQ(ExecutionMarkerRadius(), ExecutionMarkerRadius()) << "fixed once";
}

}  // namespace
