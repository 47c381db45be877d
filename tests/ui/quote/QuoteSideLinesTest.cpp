/*
 * Feeds hand-made quote books to BuildSideLines and checks the lines it fills in: their order,
 * tier colours, filters, markers and sizes. Entry makes one book entry, Montage gives settings
 * whose colours encode the tier number, and Tiers turns line colours back into those numbers, so
 * expected results read as plain tier lists. The test sizes the line vector before the call, and a
 * line of size 0 counts as empty. Further tests cover the helpers for column percentages,
 * own-order matching, pending-line texts and change figures.
 */
#include "ui/quote/QuoteSideLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Business/orders/Order.h"

using nborders::Order;
using nborders::OrderArgs;

using nbui::quote::BuildSideLines;
using nbui::quote::Level2Columns;
using nbui::quote::Level2Line;
using nbui::quote::MatchesMarketMaker;
using nbui::quote::NormalizeColumnPercents;
using nbui::quote::PendingLineText;
using nbui::quote::PendingLineTexts;
using nbui::quote::PendingPriceLess;
using nbui::quote::PercentChange;
using nbui::quote::PriceChange;
using nbui::quote::SideLineSettings;
using nbmarketdata::MMQuote;
using nbmarketdata::MMQuoteList;

namespace {

// All four prices start equal, so an entry does not count as moved until a test changes
// previousPrice. The size is in shares, 100 to the lot.
MMQuote Entry(const char* mmid, double price, int32_t lots, bool bid = true) {
  MMQuote e;
  e.mmid = mmid;
  e.price = e.secondPrice = e.displayPrice = e.previousPrice = price;
  e.lots = lots;
  e.size = lots * 100;
  e.isBid = bid;
  return e;
}

// Fills are 0x100 plus the tier and texts 0x200 plus the tier, so a colour found on a line names
// the tier it came from.
SideLineSettings Montage() {
  SideLineSettings s;
  for (size_t k = 0; k < 9; ++k) {
    s.tierFills[k] = static_cast<COLORREF>(0x100 + k);
    s.tierTexts[k] = static_cast<COLORREF>(0x200 + k);
  }
  return s;
}

// Reverses the fill coding of Montage, so it suits only lines built with those settings. Empty
// lines are skipped because they may still hold the colour of an earlier build.
std::vector<int> Tiers(const std::vector<Level2Line>& lines) {
  std::vector<int> out;
  for (const auto& l : lines)
    if (l.size > 0) out.push_back(static_cast<int>(l.tierColor) - 0x100);
  return out;
}

}  // namespace

// A line's price counts as moved when the entry's previous price differs from its price by
// more than 1e-8.
TEST(QuoteSideLines, ALineIsMarkedMovedWhenItsEntrysPriceChanged) {
  struct Case {
    double previous, price;
    bool moved;
  } cases[] = {{10.00, 10.01, true}, {10.02, 10.01, true}, {10.01, 10.01, false}, {10.01 + 5e-9, 10.01, false}};
  for (const Case& c : cases) {
    MMQuoteList book;
    book.push_back(Entry("ARCA", c.price, 1));
    book.back().previousPrice = c.previous;
    std::vector<Level2Line> lines(2);
    BuildSideLines(book, nullptr, true, Montage(), lines);
    EXPECT_EQ(lines[0].priceMoved, c.moved) << c.previous << " to " << c.price;
  }
}

TEST(QuoteSideLines, TiersFollowDistinctPricesAndStopAtTheNinth) {
  MMQuoteList book;
  // Twelve entries at eleven distinct prices: the two at 9.99 share tier 1, 9.92 reaches tier 8,
  // and 9.91 and 9.90 stay on 8 because there is no tenth colour.
  const double prices[] = {10.00, 9.99, 9.99, 9.98, 9.97, 9.96, 9.95, 9.94, 9.93, 9.92, 9.91, 9.90};
  for (double p : prices) book.push_back(Entry("MM", p, 1));
  std::vector<Level2Line> lines(12);
  BuildSideLines(book, nullptr, true, Montage(), lines);
  EXPECT_EQ(Tiers(lines), (std::vector<int>{0, 1, 1, 2, 3, 4, 5, 6, 7, 8, 8, 8}));
  EXPECT_EQ(lines[3].tierText, 0x202u);
}

TEST(QuoteSideLines, TierKeysByDecimalsAndSide) {
  struct Case {
    double a, b;
    int decimals;
    bool bid;
    bool sameTier;
  } cases[] = {
      {1.0005, 1.0006, 4, true, false},
      {1.0005, 1.0006, 2, true, true},
      {1.00005, 1.00006, 4, true, true},  // apart only in the fifth decimal
      {10.004999999, 10.00, 2, true, true},  // the bid key adds 1e-8 before truncating
      {10.009999999, 10.01, 2, false, true},  // the ask key subtracts it
      {10.00, 10.01, 2, false, false},
      {10.01, 10.02, 2, true, false},
  };
  for (const Case& c : cases) {
    MMQuoteList book{Entry("A", c.a, 1, c.bid), Entry("B", c.b, 1, c.bid)};
    SideLineSettings s = Montage();
    s.decimalsMode = c.decimals;
    std::vector<Level2Line> lines(2);
    BuildSideLines(book, nullptr, c.bid, s, lines);
    // Only equality is compared, so it does not matter which of the two prices is listed first.
    EXPECT_EQ(lines[0].tierColor == lines[1].tierColor, c.sameTier) << c.a << " " << c.b << " " << c.decimals;
  }
}

TEST(QuoteSideLines, ScrolledLinesKeepTheirTiersAndAShrinkingBookEmptiesTheRest) {
  MMQuoteList book;
  // Lots run from 1 to 7 down the book, so a line's size tells which entry it shows: with
  // firstLine 3 the top line is the fourth entry, size 4.
  for (int i = 0; i < 7; ++i) book.push_back(Entry("MM", 10.0 - 0.01 * i, i + 1));
  SideLineSettings s = Montage();
  // Skipped entries still count towards the tiers, so the first visible line is on tier 3 and its
  // colour does not change with scrolling.
  s.firstLine = 3;
  std::vector<Level2Line> lines(4);
  BuildSideLines(book, nullptr, true, s, lines);
  EXPECT_EQ(Tiers(lines), (std::vector<int>{3, 4, 5, 6}));
  EXPECT_EQ(lines[0].size, 4);

  s.firstLine = 0;
  std::vector<Level2Line> seven(7);
  BuildSideLines(book, nullptr, true, s, seven);
  book.resize(4);
  BuildSideLines(book, nullptr, true, s, seven);
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(seven[i].size == 0, i >= 4) << i;
  EXPECT_EQ(seven[5].marketMaker, "MM");  // an emptied line keeps its other fields
}

TEST(QuoteSideLines, FiltersClosedEcnOnlyCrossedAndExcluded) {
  MMQuote closed = Entry("CLSD", 9.97, 1);
  closed.hidden = true;
  MMQuote ecn = Entry("ARCA", 9.99, 2);
  ecn.inSetB = true;
  MMQuote extended = Entry("EXTD", 9.985, 2);
  extended.inSetA = true;
  MMQuote crossed = Entry("CRSS", 10.05, 3);
  crossed.rank = 2;
  // The trailing blank and tab have to be ignored for this id to match the excluded XCLD.
  MMQuote excluded = Entry("XCLD \t", 9.98, 4);
  // LAST is not closed itself but lies below the closed entry. It vanishes too when showClosed is
  // off, so the first closed entry ends the side instead of just being passed over.
  MMQuoteList book{crossed, Entry("GSCO", 10.00, 1), ecn, extended, excluded, closed, Entry("LAST", 9.96, 1)};

  struct Case {
    const char* name;
    void (*set)(SideLineSettings&);
    std::vector<std::string> listed;
  } cases[] = {
      {"defaults", [](SideLineSettings&) {}, {"GSCO", "ARCA", "EXTD", "CLSD", "LAST"}},
      {"closed hidden", [](SideLineSettings& s) { s.showClosed = false; }, {"GSCO", "ARCA", "EXTD"}},
      {"crossed kept", [](SideLineSettings& s) { s.removeCrossed = false; },
       {"CRSS", "GSCO", "ARCA", "EXTD", "CLSD", "LAST"}},
      {"ecn only, closed market",
       [](SideLineSettings& s) {
         s.onlyEcnsOutsideMarket = true;
         s.appMarketStatus = 'C';
       },
       {"ARCA"}},
      {"ecn only, extended session",
       [](SideLineSettings& s) {
         // With the quote's status at G, entries of inSetA pass the filter beside those of inSetB;
         // in the case above only inSetB passes.
         s.onlyEcnsOutsideMarket = true;
         s.appMarketStatus = 'C';
         s.quoteMarketStatus = 'G';
       },
       {"ARCA", "EXTD"}},
      {"ecn only, open market", [](SideLineSettings& s) { s.onlyEcnsOutsideMarket = true; },
       {"GSCO", "ARCA", "EXTD", "CLSD", "LAST"}},
  };
  for (const Case& c : cases) {
    SideLineSettings s = Montage();
    s.excluded = {"XCLD"};
    c.set(s);
    // One line more than the book has entries, so a wrongly listed entry cannot be lost for want
    // of room.
    std::vector<Level2Line> lines(8);
    BuildSideLines(book, nullptr, true, s, lines);
    std::vector<std::string> listed;
    for (const auto& l : lines)
      if (l.size > 0) listed.push_back(l.marketMaker);
    EXPECT_EQ(listed, c.listed) << c.name;
  }
}

TEST(QuoteSideLines, MarkersSideMarkAndLotSizes) {
  MMQuote arca = Entry("ARCA", 9.99, 2);
  arca.inSetB = true;
  // Lower case on purpose: it still has to match the primary exchange NYSE, whose entry's
  // condition P becomes the return value. When no entry matches, the result is a blank.
  MMQuote primary = Entry("nyse", 9.98, 5);
  primary.condition = 'P';
  MMQuoteList book{Entry("GSCO", 10.00, 1), arca, primary, Entry("EDGX", 9.98, 1)};
  book.back().inSetB = true;
  SideLineSettings s = Montage();
  s.hiliteFirstEcn = s.hiliteFirstInside = true;
  // On the bid side the marker goes to the first line at or below this price: GSCO at 10.00 is
  // above it, ARCA at 9.99 takes it, and the 9.98 lines come too late.
  s.nasdaqInside = 9.99;
  s.primaryExchange = "NYSE";
  s.lotSize = 1;
  std::vector<Level2Line> lines(4);
  // Points at the entry inside the book, since the list holds copies of the locals above.
  const MMQuote* last = &*std::next(book.begin(), 2);
  EXPECT_EQ(BuildSideLines(book, last, true, s, lines), 'P');
  EXPECT_FALSE(lines[0].firstEcn);
  EXPECT_TRUE(lines[1].firstEcn);
  EXPECT_FALSE(lines[3].firstEcn);  // disarmed after the first
  EXPECT_FALSE(lines[0].firstInside);
  EXPECT_TRUE(lines[1].firstInside);
  EXPECT_FALSE(lines[2].firstInside);
  EXPECT_TRUE(lines[2].justUpdated);
  EXPECT_EQ(lines[2].size, 500);  // shares when the lot size is not 100
  s.lotSize = 100;
  s.primaryExchange = "BATS";
  EXPECT_EQ(BuildSideLines(book, nullptr, true, s, lines), ' ');
  EXPECT_EQ(lines[2].size, 5);

  // Ask side: the first line at or above the NASDAQ inside ask.
  MMQuoteList asks{Entry("A", 10.01, 1, false), Entry("B", 10.02, 1, false)};
  s.nasdaqInside = 10.02;
  std::vector<Level2Line> askLines(2);
  BuildSideLines(asks, nullptr, false, s, askLines);
  EXPECT_FALSE(askLines[0].firstInside);
  EXPECT_TRUE(askLines[1].firstInside);
}

// The first-ECN marker takes the first ECN entry only: an extended-session entry listed
// while the session is open is not an ECN.
TEST(QuoteSideLines, TheFirstEcnMarkerSkipsExtendedSessionEntries) {
  MMQuote extended = Entry("NITE", 10.00, 1);
  extended.inSetA = true;
  MMQuote arca = Entry("ARCA", 9.99, 1);
  arca.inSetB = true;
  MMQuoteList book{extended, arca};
  SideLineSettings s = Montage();
  s.hiliteFirstEcn = true;
  // The ECN-only filter stays off, so both entries are listed and only the marker is tested.
  s.quoteMarketStatus = 'G';
  std::vector<Level2Line> lines(2);
  BuildSideLines(book, nullptr, true, s, lines);
  EXPECT_FALSE(lines[0].firstEcn);
  EXPECT_TRUE(lines[1].firstEcn);
}

TEST(QuoteSideLines, LevelOneWindowStepsThroughItsLayoutColours) {
  MMQuoteList book{Entry("A", 10.00, 1), Entry("B", 9.99, 1), Entry("C", 9.98, 1), Entry("D", 9.97, 1)};
  // Plain settings instead of Montage, as this window takes its fills from levelOneTierColors and
  // leaves the text colour at 0.
  SideLineSettings s;
  s.montage = false;
  s.levelOneTierColors = {0xAA, 0xBB};
  std::vector<Level2Line> lines(4);
  BuildSideLines(book, nullptr, true, s, lines);
  EXPECT_EQ(lines[0].tierColor, 0xAAu);
  EXPECT_EQ(lines[1].tierColor, 0xBBu);
  EXPECT_EQ(lines[3].tierColor, 0xBBu);  // no colour left: stays on the last
  EXPECT_EQ(lines[3].tierText, 0u);
}

// The first three percentages are scaled to add up to 100, and what rounding leaves over goes to
// the first: 33 of 99 gives 33 each, 99 in all, so the first becomes 34.
TEST(QuoteSideLines, NormalizeColumnPercents) {
  struct Case {
    std::array<int, 3> in;
    std::array<int, 3> out;
  } cases[] = {
      {{33, 33, 33}, {34, 33, 33}},
      {{37, 41, 22}, {37, 41, 22}},
      {{1, 1, 2}, {25, 25, 50}},
      {{10, 20, 30}, {17, 33, 50}},
      {{0, 0, 0}, {0, 0, 0}},  // nothing to share: the columns stay (no division by zero)
  };
  for (const Case& c : cases) {
    // The fourth column's 7 takes no part in the sum: 37, 41 and 22 already make 100 and stay as
    // they are.
    Level2Columns cols{{{1, c.in[0]}, {2, c.in[1]}, {3, c.in[2]}, {4, 7}}};
    Level2Columns mirrored{};
    // A value other than the 7 in cols, so that a copied fourth slot would show.
    mirrored[3] = {4, 9};
    NormalizeColumnPercents(cols, mirrored);
    EXPECT_EQ((std::array<int, 3>{cols[0].percent, cols[1].percent, cols[2].percent}), c.out);
    EXPECT_EQ(mirrored[0], cols[2]);
    EXPECT_EQ(mirrored[2], cols[0]);
    EXPECT_EQ(mirrored[3].percent, 9);  // the fourth slot is never rebuilt
  }
}

TEST(QuoteSideLines, OwnOrderMatchingAndPendingOrder) {
  OrderArgs args;
  args.symbol = "MSFT";
  args.market = "NSDQ";
  args.contra = "INCA";
  args.price = 10.0;
  args.shares = 250;
  Order inca(args);
  // ISLD matches although the order names it neither as market nor as contra. The comparison is
  // case-sensitive, as the lower-case inca below shows.
  for (const char* id : {"INCA", "ISLD", "NSDQ"}) EXPECT_TRUE(MatchesMarketMaker(inca, id)) << id;
  EXPECT_FALSE(MatchesMarketMaker(inca, "EDGX"));
  EXPECT_FALSE(MatchesMarketMaker(inca, "inca"));
  args.market = "NYSE";
  args.contra = "NOCI";
  Order noci(args);
  EXPECT_TRUE(MatchesMarketMaker(noci, "NOCI"));
  EXPECT_TRUE(MatchesMarketMaker(noci, "EDGX"));
  EXPECT_FALSE(MatchesMarketMaker(noci, "NSDQ"));

  args.orderType = "Stop Limit";
  args.price = 9.0;
  args.secondaryPrice = 11.0;
  auto stopLimit = std::make_shared<Order>(args);
  args.orderType = "Limit";
  // The secondary price of 11 is still in args, so this limit order carries it too. It has to be
  // compared by its own price of 10.5, which shows that the order type decides which price counts.
  args.price = 10.5;
  auto limit = std::make_shared<Order>(args);
  EXPECT_TRUE(PendingPriceLess(limit, stopLimit));  // 10.5 against the stop limit's 11
  EXPECT_FALSE(PendingPriceLess(stopLimit, limit));

  const PendingLineText t2 = PendingLineTexts(*limit, 2, false);
  // 250 shares are shown as 2 whole lots; the remaining 50 are dropped.
  EXPECT_EQ(t2.size, "2");
  EXPECT_EQ(t2.price, "10.50");
  // Mode 0 gives three decimals here, and the last argument asks for four even in mode 2.
  EXPECT_EQ(PendingLineTexts(*limit, 0, false).price, "10.500");
  EXPECT_EQ(PendingLineTexts(*limit, 2, true).price, "10.5000");
}

TEST(QuoteSideLines, ChangeFigures) {
  // A zero or NaN on either side counts as no figure and gives 0, so a value of 0 against a base
  // of 4 is not a fall of 100 percent.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double base, value, percent, price;
  } cases[] = {
      {0, 5, 0, 0}, {4, 0, 0, 0}, {4, 4, 0, 0}, {4, 5, 25, 1}, {4, 3, -25, -1}, {nan, 5, 0, 0}, {4, nan, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(PercentChange(c.base, c.value), c.percent) << c.base << " " << c.value;
    EXPECT_DOUBLE_EQ(PriceChange(c.base, c.value), c.price) << c.base << " " << c.value;
  }
}

// Each side is listed best price first, whatever order the book holds its entries in (closed
// quotes and preferred ids first, or updates taken in another order), and one price is one
// tier. The first login once listed the bids ARCA 22.22, BATS 22.27, GSCO 22.24, EDGX 22.23,
// NSDQ 22.22 and the asks ARCA 22.27 above NSDQ 22.25.
TEST(QuoteSideLines, EachSideIsListedInPriceOrderWithATierPerPrice) {
  // Entries at one price keep their book order: ARCA stays before NSDQ at 22.22, and NYSE before
  // GSCO.
  struct Case {
    bool bid;
    std::vector<std::pair<const char*, double>> book;
    std::vector<std::string> listed;
    std::vector<int> tiers;
  } cases[] = {
      {true,
       {{"ARCA", 22.22}, {"BATS", 22.27}, {"GSCO", 22.24}, {"EDGX", 22.23}, {"NSDQ", 22.22}},
       {"BATS", "GSCO", "EDGX", "ARCA", "NSDQ"},
       {0, 1, 2, 3, 3}},
      {false, {{"ARCA", 22.27}, {"NSDQ", 22.25}, {"GSCO", 22.30}, {"EDGX", 22.25}}, {"NSDQ", "EDGX", "ARCA", "GSCO"},
       {0, 0, 1, 2}},
      {true, {{"NYSE", 22.22}, {"BATS", 22.23}, {"GSCO", 22.22}, {"ARCA", 22.20}}, {"BATS", "NYSE", "GSCO", "ARCA"},
       {0, 1, 1, 2}},
  };
  for (const Case& c : cases) {
    MMQuoteList book;
    for (const auto& [mmid, price] : c.book) {
      book.push_back(Entry(mmid, price, 1, c.bid));
      // Tested after the push, so the first entry sees a size of 1 and stays open. The closed ones
      // are still listed because showClosed is on by default.
      book.back().hidden = book.size() > 1;  // closed after the first, as outside the session
    }
    std::vector<Level2Line> lines(6);
    BuildSideLines(book, nullptr, c.bid, Montage(), lines);
    std::vector<std::string> listed;
    for (const auto& l : lines)
      if (l.size > 0) listed.push_back(l.marketMaker);
    EXPECT_EQ(listed, c.listed);
    EXPECT_EQ(Tiers(lines), c.tiers);
  }
}
