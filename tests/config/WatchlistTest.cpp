// Watchlist records: the stored text of lines and lists with both levels of escapes, the
// list parser's edge cases, sections and the insertion rule, and the order price of a line.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "config/Watchlist.h"

using nbconfig::FindWatchlistSection;
using nbconfig::FormatWatchlistItems;
using nbconfig::InsertWatchlistItem;
using nbconfig::ListOrderTimesInForce;
using nbconfig::ParseWatchlistItems;
using nbconfig::PriceBaseFromName;
using nbconfig::PriceBaseName;
using nbconfig::RoundWatchlistPrice;
using nbconfig::Watchlist;
using nbconfig::WatchlistItem;
using nbconfig::WatchlistQuotePrices;
using nbconfig::WatchlistSectionContains;
namespace watchlist_price = nbconfig::watchlist_price;

namespace {

WatchlistItem Line(const std::string& symbol, int32_t type = 1) { return WatchlistItem(symbol, type); }

// Type 0 is a divider and gets a "--" prefix, so one string comparison checks order, symbol and
// whether each line is a divider.
std::vector<std::string> Symbols(const std::vector<WatchlistItem>& items) {
  std::vector<std::string> out;
  for (const WatchlistItem& i : items) out.push_back(i.type == 0 ? "--" + i.symbol : i.symbol);
  return out;
}

TEST(WatchlistText, ItemsWriteTheirFieldsUpToTheLastThatDiffersFromItsDefault) {
  WatchlistItem order = Line("XYZ");
  order.priceBase = watchlist_price::kBid;
  order.offset = 0.05;
  order.size = 100;
  WatchlistItem sell = order;
  sell.side = 1;
  WatchlistItem fine = Line("F");
  fine.offset = 0.0125;
  WatchlistItem nan = Line("N");
  nan.price = std::numeric_limits<double>::quiet_NaN();
  WatchlistItem extras = Line("E");
  extras.extraFields = {{8, "a"}, {9, "b"}};
  WatchlistItem gap = Line("G");
  gap.extraFields = {{8, "a"}, {10, "c"}};
  WatchlistItem plain = Line("P");
  plain.price = 12.5;
  struct Case {
    WatchlistItem item;
    std::string text;
  } cases[] = {
      {Line("XYZ"), "XYZ"},
      {Line("Tech", 0), "Tech:0:0"},
      {order, "XYZ:1:1:0.05:0.00:100:1"},
      {sell, "XYZ:1:1:0.05:0.00:100:1:1"},
      {fine, "F:1:1:0.0125"},
      {plain, "P:1:1:0.00:12.50"},
      {nan, "N:1:1:0.00:nan"},
      {extras, "E:1:1:0.00:0.00:0:0:0:a:b"},
      {gap, "G:1:1:0.00:0.00:0:0:0:a"},
      {Line("A:B"), "A\\5C3AB"},
      {Line("A/B"), "A\\2FB"},
      {Line("A\\B"), "A\\5C5CB"},
      {Line("\xC3\xA9t\xC3\xA9"), "\xC3\xA9t\xC3\xA9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatWatchlistItems({c.item}), c.text);
    const std::vector<WatchlistItem> back = ParseWatchlistItems(c.text);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(FormatWatchlistItems(back), c.text) << "a round trip";
    EXPECT_EQ(back[0].symbol, c.item.symbol);
    // A NaN price never equals itself, so that case rests on the text round trip alone. The gap
    // case passes although its field 10 is lost in writing, because equality ignores extra fields.
    if (!std::isnan(c.item.price)) EXPECT_EQ(back[0], c.item);
  }
  std::string field;
  // Writing extras stops at the first missing number: with 8 and 10 set, 9 is absent and "c" is
  // not written.
  EXPECT_TRUE(gap.GetField(8, field));
  EXPECT_FALSE(gap.GetField(9, field));
}

TEST(WatchlistText, TheListParserKeepsInnerEmptyPiecesAndReadsWhatItCan) {
  struct Case {
    std::string text;
    std::vector<std::string> symbols;
  } cases[] = {
      {"", {}},
      {"--EMPTY", {}},
      {"A//B", {"A", "", "B"}},
      {"A/B/", {"A", "B"}},
      {"Tech:0:0/IBM/.SPX", {"--Tech", "IBM", ".SPX"}},
      {"X:2:7", {"X"}},                // type 2 is no type; field 2 is ignored
      {"X:1:0", {"X"}},                // field 2 is ignored: still a symbol line
      {"D:0:1", {"--D"}},              // field 1 decides
      {"\\75\\2F", {"u/"}},            // the list-level escape of "/" and a lower-case digit pair
      {"\\u00e9\\U0001F600", {"\xC3\xA9\xF0\x9F\x98\x80"}},
      {"AB\\5", {"AB"}},               // a malformed escape ends the text there
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Symbols(ParseWatchlistItems(c.text)), c.symbols);
  }
  // Each field is read on its own, so a bad one does not spoil those after it: "x" gives offset 0,
  // "12abc" gives its leading digits, and the price base -3 is kept as it stands.
  const std::vector<WatchlistItem> odd = ParseWatchlistItems("Q:1:1:x:-2.5:12abc:-3:1");
  ASSERT_EQ(odd.size(), 1u);
  EXPECT_EQ(odd[0].offset, 0) << "a malformed number reads 0";
  EXPECT_EQ(odd[0].price, -2.5);
  EXPECT_EQ(odd[0].size, 12);
  EXPECT_EQ(odd[0].priceBase, -3);
  EXPECT_EQ(odd[0].side, 1);
}

TEST(WatchlistText, AListKeepsItsExtraFieldsAndEscapesCommas) {
  Watchlist w("Tech, big");
  w.items = {Line("IBM"), Line("A:B/C")};
  w.extraFields = {{2, "x"}, {3, "y"}};
  // The row adds a third level of escapes. The item level makes A:B/C into A\3AB/C, the list level
  // A\5C3AB\2FC, and the row doubles the work on each backslash: A\5C5C3AB\5C2FC. Extra fields of
  // a list start at 2, behind the name and the items.
  const std::string text = w.ToText();
  EXPECT_EQ(text, "Tech\\2C big,IBM/A\\5C5C3AB\\5C2FC,x,y") << "the row escapes the list text's backslashes";
  const Watchlist back = Watchlist::Parse(text);
  EXPECT_EQ(back, w);
  EXPECT_EQ(back.extraFields, w.extraFields);
}

TEST(WatchlistItems, EqualityAndOrdering) {
  WatchlistItem a = Line("A"), b = Line("A");
  b.extraFields[8] = "ignored";
  EXPECT_EQ(a, b) << "extra fields do not count";
  b.colour = 5;
  EXPECT_NE(a, b);
  // The changed colour 5 sorts ahead of the default one, although the symbols are equal.
  EXPECT_TRUE(b < a) << "then the colour";
  EXPECT_TRUE(Line("A", 0) < Line("A", 1)) << "then the type";
  EXPECT_TRUE(Line("B") < Line("a")) << "bytes";
  WatchlistItem n = Line("N");
  n.offset = std::nan("");
  // A line with a NaN offset cannot be found by equality, not even by comparing it with itself.
  EXPECT_NE(n, n) << "a NaN differs";
}

TEST(WatchlistSections, InsertionKeepsASortedSectionSortedAndRefusesDuplicates) {
  // Indexes 0 and 1 form an unsorted section, 2 is the divider, and 3 and 4 form a sorted section.
  const std::vector<WatchlistItem> twoSections = {Line("BBB"), Line("AAA"), Line("Tech", 0), Line("AAA"),
                                                  Line("CCC")};
  struct Case {
    const char* what;
    std::vector<WatchlistItem> items;
    WatchlistItem item;
    int64_t index;
    bool inserted;
    std::vector<std::string> after;
  } cases[] = {
      {"sorted, appended", {Line("AAA"), Line("BBB")}, Line("MMM"), -1, true, {"AAA", "BBB", "MMM"}},
      {"sorted, at the front", {Line("AAA"), Line("BBB")}, Line("MMM"), 0, true, {"AAA", "BBB", "MMM"}},
      {"sorted, new first", {Line("BBB"), Line("CCC")}, Line("AAA"), 1, true, {"AAA", "BBB", "CCC"}},
      {"unsorted keeps the user's order", {Line("BBB"), Line("AAA")}, Line("MMM"), 1, true, {"BBB", "MMM", "AAA"}},
      {"duplicate in its section", twoSections, Line("CCC"), 3, false, {"BBB", "AAA", "--Tech", "AAA", "CCC"}},
      {"same symbol, other section", twoSections, Line("CCC"), 0, true, {"CCC", "BBB", "AAA", "--Tech", "AAA", "CCC"}},
      {"duplicate anywhere when appended", twoSections, Line("AAA"), -1, false,
       {"BBB", "AAA", "--Tech", "AAA", "CCC"}},
      {"a divider always goes in", twoSections, Line("Tech", 0), 1, true,
       {"BBB", "--Tech", "AAA", "--Tech", "AAA", "CCC"}},
      {"an index line and its stock are two symbols", {Line("SPX")}, Line(".SPX"), -1, true, {".SPX", "SPX"}},
      {"into an empty list", {}, Line("IBM"), 5, true, {"IBM"}},
  };
  // The loop variable is not const because insertion edits the list in place; a refused item must
  // leave it as it was. In a sorted section the given index only selects the section: MMM asked
  // for at 0 still lands after BBB. Index -1 means append, and the duplicate check then covers the
  // whole list.
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(InsertWatchlistItem(c.items, c.item, c.index), c.inserted);
    EXPECT_EQ(Symbols(c.items), c.after);
  }
  // Sections around a divider: the next run; the whole list outside it.
  EXPECT_EQ(FindWatchlistSection(twoSections, 2), (std::pair<size_t, size_t>{3, 5}));
  // Bounds are half-open: the run before the divider is 0 up to but not including 2.
  EXPECT_EQ(FindWatchlistSection(twoSections, 1), (std::pair<size_t, size_t>{0, 2}));
  EXPECT_EQ(FindWatchlistSection(twoSections, 9), (std::pair<size_t, size_t>{0, 5}));
  EXPECT_TRUE(WatchlistSectionContains(twoSections, Line("AAA"), -1));
  EXPECT_FALSE(WatchlistSectionContains(twoSections, Line("AAA", 0), -1)) << "another type";
}

// Plain bases add the offset to the price, while the "r" bases scale by one plus the offset: rbid
// with 0.01 is 21.9 * 1.01 = 22.119, shown as 22.12. For the penny quote 0.49 * 1.1 stays 0.539,
// and for the option 3 * 1.00003 = 3.00009 rounds to 3.0001.
TEST(WatchlistPrices, EachBaseWithItsFallbacksAndDecimals) {
  const WatchlistQuotePrices quote{/*close*/ 20, /*open*/ 21, /*last*/ 22, /*bid*/ 21.9, /*ask*/ 22.1, ""};
  const WatchlistQuotePrices empty{/*close*/ 20, 0, 0, 0, 0, ""};
  const WatchlistQuotePrices penny{/*close*/ 0.4, 0.5, 0.5, 0.49, 0.51, ""};
  const WatchlistQuotePrices option{/*close*/ 3, 3, 3, 2.9, 3.1, "O"};
  struct Case {
    const char* base;
    double offset;
    const WatchlistQuotePrices* prices;
    double expected;
  } cases[] = {
      {"bid", 0.05, &quote, 21.95},     {"ask", -0.1, &quote, 22.0},       {"mid", 0, &quote, 22.0},
      {"last", 0.01, &quote, 22.01},    {"open", 0, &quote, 21},           {"close", 0, &quote, 20},
      {"rbid", 0.01, &quote, 22.12},    {"rask", 0, &quote, 22.1},         {"rmid", -0.5, &quote, 11},
      {"rlast", 0.001, &quote, 22.02},  {"ropen", 0, &quote, 21},          {"rclose", 0.1, &quote, 22},
      // Fallbacks: open and last to the close, bid and ask to the last.
      {"open", 0, &empty, 20},          {"bid", 0, &empty, 20},            {"ask", 0.5, &empty, 20.5},
      // Relative bases round to the display decimals: 4 below 1.01 or for options.
      {"rbid", 0.1, &penny, 0.539},     {"rbid", 0.001, &quote, 21.92},    {"rlast", 0.00003, &option, 3.0001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.base) + " " + std::to_string(c.offset));
    WatchlistItem item = Line("XYZ");
    // The lookup by at() throws on an unknown name, so a mistyped base fails the test instead of
    // pricing from a default.
    item.priceBase = PriceBaseFromName().at(c.base);
    item.offset = c.offset;
    EXPECT_NEAR(item.ResolvePrice(*c.prices), c.expected, 1e-9);
  }
  // With the default price base the line's own price counts and the quote is not used.
  WatchlistItem fixed = Line("XYZ");
  fixed.price = 12.123456789;
  EXPECT_DOUBLE_EQ(fixed.ResolvePrice(quote), 12.1234568) << "7 decimals";
  // This base yields 0 even though the line still holds a price.
  fixed.priceBase = watchlist_price::kNone;
  EXPECT_EQ(fixed.ResolvePrice(quote), 0);
  EXPECT_EQ(PriceBaseName(13), "");
  EXPECT_EQ(PriceBaseName(12), "rclose");
  // -1.25 is exact in binary, so this is a true tie and not a representation error.
  EXPECT_DOUBLE_EQ(RoundWatchlistPrice(-1.25, 1), -1.3) << "halves away from zero";
  EXPECT_DOUBLE_EQ(RoundWatchlistPrice(1.123456789123, 9), 1.123456789123) << "more than 8 decimals: as it is";
}

TEST(WatchlistTimesInForce, CaptionsAndSecondsInTheirOrder) {
  const ListOrderTimesInForce& t = ListOrderTimesInForce::Get();
  // The whole vector is compared, so adding, renaming or reordering a caption fails here.
  EXPECT_EQ(t.captions, (std::vector<std::string>{"IOC", "30 seconds", "1 minute", "3 minutes", "4m 50s", "1 hour",
                                                  "Day", "Market Day"}));
  EXPECT_EQ(t.secondsTexts.front(), "0");
  EXPECT_EQ(t.secondsTexts.back(), "99998");
  // 4 * 60 + 50 = 290.
  EXPECT_EQ(t.secondsByCaption.at("4m 50s"), 290);
}

}  // namespace
