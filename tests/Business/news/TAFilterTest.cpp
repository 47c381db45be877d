// The ticker alert window filter: matching, equality and its text form.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Business/news/NewsEnvironment.h"
#include "Business/news/TAFilter.h"
#include "Business/news/TickerAlertMessages.h"

using nbnews::NewsEnvironment;
using nbnews::PositionCounts;
using nbnews::TAFilter;
namespace TickerAlertMessages = nbnews::TickerAlertMessages;
using nbnews::ValueTAFilter;

namespace {

using TickerAlertMessages::MsgAlertQuoteLine;

// Installs a position lookup in the process-wide NewsEnvironment for as long as the object lives.
// The lambda captures this, so the object must stay where it was built and outlive each Matches
// call that may look up a position. The destructor clears the hook so that no later test calls
// into a dead map.
struct Positions {
  Positions() {
    NewsEnvironment::Get().findPosition = [this](const std::string& s) -> std::optional<PositionCounts> {
      auto it = map.find(s);
      if (it == map.end()) return std::nullopt;
      return it->second;
    };
  }
  ~Positions() { NewsEnvironment::Get().findPosition = nullptr; }
  std::map<std::string, PositionCounts> map;
};

TEST(TAFilterTest, MatchingTable) {
  Positions positions;
  // The first count is shares, the second phantom shares. FLAT is found by the lookup but holds 0
  // of both, and it must be treated like a symbol that is not held.
  positions.map["LONG"] = {100, 0};
  positions.map["FLAT"] = {0, 0};
  positions.map["PHAN"] = {0, 50};

  // Highs are off and the minimum volume is 1000, so INC with kind 1, change 0, volume 1 and a
  // market other than Q can match only if an included symbol skips the band, volume and market
  // checks.
  TAFilter listed;  // included symbols, restrict off
  listed.includedSymbols = {"INC", "ZVZZT.TEST"};
  listed.highs.enabled = false;
  listed.minVolume = 1000;
  // Same settings with the list made exclusive. Being listed is now required but no longer enough:
  // INC fails with kind 1, whose band is off, and passes with kind 2, still without regard to its
  // market.
  TAFilter restricted = listed;
  restricted.restrictToList = true;
  TAFilter plain;
  plain.excludedSymbols = {"EXC"};
  plain.minVolume = 100;
  plain.maxVolume = 500;
  // A highPrice of 0 means no upper bound, so 1e9 passes here, while the low bound of 2 still
  // turns away 1.99.
  TAFilter openBand;
  openBand.lows.highPrice = 0;
  openBand.lows.lowPrice = 2;
  TAFilter phantom;
  phantom.includePositions = false;
  phantom.includePhantomPositions = true;
  phantom.restrictToList = true;

  // Kind 1 is judged by highs and kind 2 by lows; kind 7 has no band here and passes even with
  // change 0. Thresholds compare the size of the change with a small tolerance: -0.009999999
  // passes the default 0.01, 0.0099 does not. Volume limits are inclusive at the minimum (100
  // passes, 99.99 fails), and a maximum left at its default of 0 sets no limit, as volume 2000
  // shows.
  struct Case {
    const char* name;
    const TAFilter* filter;
    std::string symbol, market;
    int32_t kind;
    double price, change, volume;
    bool matches;
  } cases[] = {
      {"test symbol", &listed, "ZVZZT.TEST", "Q", 2, 10, 1, 200, false},
      {"listed passes all", &listed, "INC", "O", 1, 10, 0, 1, true},
      {"position listed", &listed, "LONG", "O", 1, 10, 0, 1, true},
      {"flat position not listed", &listed, "FLAT", "O", 2, 10, 1, 2000, false},
      {"unlisted on band", &listed, "ABC", "Q", 2, 10, 1, 2000, true},
      {"unlisted under volume", &listed, "ABC", "Q", 2, 10, 1, 999, false},
      {"restricted, disabled band", &restricted, "INC", "Q", 1, 10, 1, 2000, false},
      {"restricted, enabled band", &restricted, "INC", "O", 2, 10, 1, 2000, true},
      {"restricted, not included", &restricted, "ABC", "Q", 2, 10, 1, 2000, false},
      {"excluded", &plain, "EXC", "Q", 2, 10, 1, 200, false},
      {"market not chosen", &plain, "ABC", "O", 2, 10, 1, 200, false},
      {"volume at minimum", &plain, "ABC", "Q", 2, 10, 1, 100, true},
      {"volume under minimum", &plain, "ABC", "Q", 2, 10, 1, 99.99, false},
      {"volume over maximum", &plain, "ABC", "Q", 2, 10, 1, 500.01, false},
      {"other kind", &plain, "ABC", "Q", 7, 10, 0, 200, true},
      {"below low bound", &openBand, "ABC", "Q", 2, 1.99, 1, 0, false},
      {"high bound 0", &openBand, "ABC", "Q", 2, 1e9, 0, 0, true},
      {"above high bound", &plain, "ABC", "Q", 2, 1000000.01, 1, 200, false},
      {"threshold edge", &plain, "ABC", "Q", 2, 10, -0.009999999, 200, true},
      {"under threshold", &plain, "ABC", "Q", 2, 10, 0.0099, 200, false},
      {"phantom position", &phantom, "PHAN", "Q", 2, 10, 1, 0, true},
      {"phantom off for shares", &phantom, "LONG", "Q", 2, 10, 1, 0, false},
  };
  for (const Case& c : cases) {
    MsgAlertQuoteLine line;
    line.symbol = c.symbol;
    line.market = c.market;
    line.kind = c.kind;
    line.price = c.price;
    line.change = c.change;
    line.volume = c.volume;
    EXPECT_EQ(c.filter->Matches(line), c.matches) << c.name;
  }
}

TEST(TAFilterTest, TextForms) {
  // A band is written as enabled, belowThreshold, lowPrice, threshold, highPrice, aboveThreshold.
  // Four bands stand in the middle of the colon-separated text, at pieces 4 to 7 counted from 0.
  const std::string band = "1,0.01,0.00,0.01,1000000.00,0.01";
  const std::string def = ":1:0::" + band + ":" + band + ":" + band + ":" + band + ":0.00:0.00:Q:0:-1";
  EXPECT_EQ(TAFilter().ToText(), def);
  // A wholly empty text leaves includePositions on, unlike the row of bare colons below, where
  // that piece is present but empty and so turns the flag off.
  EXPECT_EQ(TAFilter::FromText(""), TAFilter());
  EXPECT_EQ(TAFilter::FromText(def), TAFilter());

  // Partial texts keep the defaults of the fields they lack; an empty piece reads as the
  // empty text: a flag off, a band (no pieces) its default, enabled; extra pieces are ignored.
  const TAFilter blank = [] {
    TAFilter f;
    f.includePositions = false;
    return f;
  }();
  struct Case {
    std::string text;
    TAFilter want;
  } cases[] = {
      {"AAPL/MSFT", [] { TAFilter f; f.includedSymbols = {"AAPL", "MSFT"}; return f; }()},
      {"--EMPTY:0", [] { TAFilter f; f.includePositions = false; return f; }()},
      {"::::0,1,2", [] { TAFilter f; f.includePositions = false; f.lows = {false, 1, 2, 0.01, 1000000, 0.01}; return f; }()},
      {":::::::::::1:3:x:y", [&] { TAFilter f = blank; f.restrictToList = true; f.direction = 3; return f; }()},
      {"::::::::::N/Q,x", [&] { TAFilter f = blank; f.markets = {"N", "Q"}; return f; }()},
      {"::::::::::", blank},  // an empty market text reads as Q
      {"::::,0.5", [] { TAFilter f; f.includePositions = false; f.lows.enabled = false; f.lows.belowThreshold = 0.5; return f; }()},
  };
  for (const Case& c : cases) EXPECT_EQ(TAFilter::FromText(c.text), c.want) << c.text;

  // Round trips, escapes included.
  TAFilter f;
  // Each symbol holds one character that the text form uses itself, so a separator or backslash
  // written without an escape would split or change a name on the way back.
  f.includedSymbols = {"A/B", "C:D", "E\\F", "G,H"};
  f.excludedSymbols = {"X"};
  f.includePhantomPositions = true;
  // The default text shows two decimals, but 0.005 has to survive the trip, so the writer may not
  // round to two.
  f.highs = {false, 0.005, 1.5, 0.25, 99.99, 3};
  f.markets = {"N", "S", "A,B"};
  f.minVolume = 12.5;
  f.maxVolume = 1e6;
  f.restrictToList = true;
  f.direction = 1;
  EXPECT_EQ(TAFilter::FromText(f.ToText()), f) << f.ToText();
  // Moves one field at a time through its own text. Only that field's text is compared, because
  // the rest of g still holds defaults.
  for (int n = 0; n < TAFilter::kFieldCount; ++n) {
    TAFilter g;
    g.SetField(n, f.FieldText(n));
    EXPECT_EQ(g.FieldText(n), f.FieldText(n)) << n;
  }

  ValueTAFilter value(TAFilter{});
  EXPECT_FALSE(value.IsNonDefault());
  value.SetText(f.ToText());
  EXPECT_TRUE(value.IsNonDefault());
  EXPECT_EQ(value.value, f);
  EXPECT_EQ(value.ToText(), f.ToText());
}

}  // namespace
