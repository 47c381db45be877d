// The option chain's keyed response, its filters and the line plan of a rebuild, over small
// fixture chains compared with the lines a trader would see.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Business/secmaster/OptionChain.h"
#include "Business/secmaster/OptionSymbol.h"
#include "runtime/TextHelpers.h"
#include "ui/options/OptionChainData.h"

using nborders::OptionInfo;
using nborders::RootInfo;

namespace optionchain = nbui::options::optionchain;

using nbrt::AppendFixed;

using nbsecmaster::FormatExpiryDate;
using nbsecmaster::FullOptionChain;
using nbsecmaster::MarketMidnight;

using optionchain::BuildChainResponse;
using optionchain::ChainResponse;
using optionchain::DateFilter;
using optionchain::IsStrikeInRange;
using optionchain::kInTheMoneyColour;
using optionchain::kOutOfTheMoneyColour;
using optionchain::kTermColour;
using optionchain::LinePlan;
using optionchain::ParseRoot;
using optionchain::PlanInputs;
using optionchain::PlanLines;
using optionchain::PlanRow;
using optionchain::PriceFilter;
using Root = optionchain::Root;

namespace {

// Builds a chain by hand: make a root first, then hand it to Add or Strikes, which take each
// option's underlier from it. Options stay in the order they are added, and the tests on duplicate
// keys and on strategies depend on that order.
struct Fixture {
  FullOptionChain chain;
  // The defaults divide a size of 100 by a multiplier of 100, a ratio of one, so strikes compare
  // with the plain underlier price. Inside this struct the name Root means this method and hides
  // the Root alias above.
  std::shared_ptr<RootInfo> Root(const std::string& root, const std::string& underlier, int32_t type = 0,
                                 int32_t size = 100, double multiplier = 100) {
    auto r = std::make_shared<RootInfo>();
    r->root = root;
    r->underlying = underlier;
    r->contractTypeCode = type;
    r->contractSize = size;
    r->premiumMultiplier = multiplier;
    return r;
  }
  void Add(const std::shared_ptr<RootInfo>& root, int64_t expiry, double strike, char side, const std::string& tag = "") {
    auto o = std::make_shared<OptionInfo>();
    o->root = root;
    o->expiry = expiry;
    o->strike = strike;
    o->putCall = side;
    o->underlierSymbol = root->underlying;
    std::string s;
    AppendFixed(s, strike, 0, 2);
    // The symbol is side, strike and tag: a 5000 call tagged "a" becomes "C5000a", and a whole
    // strike prints no decimals. The tag is what tells apart two options with the same side,
    // strike and expiration in the expected texts.
    o->symbol = std::string(1, side) + s + tag;
    chain.options.push_back(o);
  }
  // Both ends are included: the small tolerance keeps the last strike when repeated adding lands a
  // hair above it, and equal ends give one strike. Each strike adds its call before its put, so 80
  // to 125 by 5 makes 10 strikes and 20 options.
  void Strikes(const std::shared_ptr<RootInfo>& root, int64_t expiry, double from, double to, double step) {
    for (double k = from; k <= to + 1e-9; k += step) {
      Add(root, expiry, k, 'C');
      Add(root, expiry, k, 'P');
    }
  }
};

// One fixed calendar serves the tests, so no result depends on the day they run. Seen from
// December 1, which Underlier uses as now, the expirations are 17, 45 and 80 days away.
const int64_t kDec18 = MarketMidnight(2026, 12, 18);
const int64_t kJan15 = MarketMidnight(2027, 1, 15);
const int64_t kFeb19 = MarketMidnight(2027, 2, 19);
const int64_t kDec1 = MarketMidnight(2026, 12, 1);

std::string Block(const PlanRow& r) { return std::to_string(r.block); }

// One text per line: the term row, then the call and put sides ("-" for a missing one, "*" in
// the money).
std::vector<std::string> Render(const LinePlan& plan) {
  std::vector<std::string> out;
  // The three lists of a plan run in parallel: index i is the same line in terms, calls and puts.
  // A separator is recognised from the term row alone, and its call and put rows are not looked
  // at.
  for (size_t i = 0; i < plan.terms.size(); ++i) {
    const PlanRow& t = plan.terms[i];
    if (t.separator) {
      // The height factor is a fraction such as 1/9, which has no exact binary form, so its
      // reciprocal is rounded before it is printed as "sep 1/9".
      out.push_back("sep 1/" + std::to_string(static_cast<int>(std::lround(1 / t.heightFactor))));
      continue;
    }
    auto side = [](const PlanRow& r) {
      return r.option ? r.option->symbol + " " + Block(r) + (r.inTheMoney ? "*" : "") : std::string("- ") + Block(r);
    };
    std::string strike;
    AppendFixed(strike, t.strike, 0, 2);
    // The first six characters drop the year: "Dec 18, '26" becomes "Dec 18". This fits days of
    // two digits, as the fixture's expirations have; the same day in two years would render alike.
    out.push_back(FormatExpiryDate(t.expiry).substr(0, 6) + " " + strike + " t" + Block(t) + " | " + side(plan.calls[i]) +
                  " | " + side(plan.puts[i]));
  }
  return out;
}

// Leaves the filter texts and the strike count of PlanInputs at their defaults, so a test sets
// only what it is about. A last price of 0 stands for no trade yet, and the plan then falls back
// on the close.
PlanInputs Underlier(double last, double close = 0) {
  PlanInputs in;
  in.underlierAttached = true;
  in.underlierLast = last;
  in.underlierClose = close;
  in.now = kDec1;
  return in;
}

}  // namespace

TEST(OptionChainFilters, TextsParsesAndOrders) {
  struct Case {
    const char* text;
    int32_t kind;
    const char* back;
  };
  // Text that is no keyword becomes kind 3, a date. A month without a day still gives a full date,
  // and unreadable text is not refused: it stays kind 3 with zero ticks, as checked after the
  // loop.
  for (const Case& c : std::vector<Case>{{"All Dates", 0, "All Dates"},
                                         {"Near Date", 1, "Near Date"},
                                         {"Near Month", 2, "Near Month"},
                                         {"Dec 18, '26", 3, "Dec 18, '26"},
                                         {"Dec '26", 3, "Dec 22, '26"},
                                         {"nonsense", 3, ""}}) {
    const DateFilter d = DateFilter::Parse(c.text);
    EXPECT_EQ(d.kind, c.kind) << c.text;
    // A row with an empty back text checks the kind only.
    if (*c.back) {
      EXPECT_EQ(d.ToString(), c.back) << c.text;
    }
  }
  EXPECT_EQ(DateFilter::Parse("nonsense").ticks, 0);
  // Prices print with two to four decimals: 100 gains two, 7.125 keeps its three, and 12.34567 is
  // rounded to 12.3457. Leading blanks are skipped, and text that is no number reads as zero.
  for (const auto& [text, back] : std::vector<std::pair<const char*, const char*>>{
           {"All Prices", "All Prices"}, {"Near Money", "Near Money"}, {"100", "100.00"}, {"  12.34567", "12.3457"},
           {"7.125", "7.125"}, {"junk", "0.00"}})
    EXPECT_EQ(PriceFilter::Parse(text).ToString(), back) << text;

  // Keywords first in each set; roots by kind, contract type 0 after every other, then text.
  std::set<DateFilter> dates{{kJan15, 3}, DateFilter::Parse("Near Month"), {kDec18, 3}, DateFilter::Parse("All Dates"),
                             DateFilter::Parse("Near Date")};
  std::vector<std::string> dateTexts;
  for (const auto& d : dates) dateTexts.push_back(d.ToString());
  EXPECT_EQ(dateTexts, (std::vector<std::string>{"All Dates", "Near Date", "Near Month", "Dec 18, '26", "Jan 15, '27"}));
  // Five entries leave four, because the second {2, 95} equals the first. The kind is compared
  // before the price, so {0, 0} leads although the entry of kind 1 has a negative price.
  std::set<PriceFilter> prices{{2, 105}, {1, -1e-7}, {2, 95}, {0, 0}, {2, 95}};
  EXPECT_EQ(prices.size(), 4u);
  EXPECT_EQ(prices.begin()->kind, 0);
  EXPECT_EQ(std::prev(prices.end())->price, 105);
  std::set<Root> roots{{"SPXW", 2, 0}, {"", 1, 0}, {"SPXA", 2, 7}, {"", 0, 0}, {"AAA", 2, 0}};
  std::vector<std::string> rootTexts;
  for (const auto& r : roots) rootTexts.push_back(r.ToString());
  EXPECT_EQ(rootTexts, (std::vector<std::string>{"All", "Standard", "SPXA (7)", "AAA", "SPXW"}));
  // Gives a name to contract type 7 alone. With it the root reads "Quarterly SPXA", where the
  // plain ToString above fell back on the number, "SPXA (7)".
  auto names = [](int32_t type) { return type == 7 ? std::string("Quarterly") : std::string(); };
  EXPECT_EQ((Root{"SPXA", 2, 7}).ToString(names), "Quarterly SPXA");
  EXPECT_EQ((Root{"SPXA", 2, 7}).SelectedText(names), "Quarterly");

  // Stored form and back.
  EXPECT_EQ(Root().Store(), "0 0 ");
  // All three fields are set to something other than their defaults, so a field dropped by Store
  // or Load cannot pass unnoticed.
  EXPECT_EQ(Root::Load((Root{"SPXW", 2, 3}).Store()), (Root{"SPXW", 2, 3}));
}

TEST(OptionChainFilters, ParseRootFindsTheChainsRoot) {
  ChainResponse response;
  // The choices are filled in directly, since ParseRoot needs no options to search them. The table
  // below finds SPXA by its number or by a name in front, even across two blanks, and text
  // matching no choice gives the default root, the same as "All".
  response.rootChoices = {{"", 0, 0}, {"", 1, 0}, {"SPXW", 2, 0}, {"SPXA", 2, 7}};
  struct Case {
    const char* text;
    Root expected;
  };
  for (const Case& c : std::vector<Case>{{"", {}},
                                         {"All", {}},
                                         {"Standard", {"", 1, 0}},
                                         {"SPXW", {"SPXW", 2, 0}},
                                         {"SPXA (7)", {"SPXA", 2, 7}},
                                         {"Quarterly  SPXA", {"SPXA", 2, 7}},
                                         {"NOPE", {}}})
    EXPECT_EQ(ParseRoot(c.text, response), c.expected) << c.text;
}

TEST(OptionChainResponse, KeysTheChainAndAddsTheFixedChoices) {
  Fixture f;
  const FullOptionChain empty{"XYZ", {}};
  auto none = BuildChainResponse(empty);
  EXPECT_TRUE(none->chain.empty());
  // A response without options must still plan: the drop-downs keep their fixed entries while
  // there are no lines at all.
  LinePlan plan = PlanLines(*none, Underlier(100));
  EXPECT_EQ(plan.dateItems, (std::vector<std::string>{"All Dates", "Near Date", "Near Month"}));
  EXPECT_EQ(plan.priceItems, (std::vector<std::string>{"All Prices", "Near Money"}));
  EXPECT_EQ(plan.rootItems, (std::vector<std::string>{"All", "Standard"}));
  EXPECT_TRUE(plan.terms.empty());

  // ".SPX" with its standard root and a weekly root; two calls under one key keep their order.
  f.chain.underlier = ".SPX";
  // The root SPX counts as the standard root of ".SPX", which has a leading full stop, and is
  // keyed without its text; SPXW keeps its own name. The weekly call is added between the two SPX
  // calls to show that grouping by key does not disturb their order.
  auto spx = f.Root("SPX", ".SPX"), weekly = f.Root("SPXW", ".SPX");
  f.Add(spx, kDec18, 5000, 'C', "a");
  f.Add(weekly, kDec18, 5000, 'C');
  f.Add(spx, kDec18, 5000, 'C', "b");
  f.Add(spx, kDec18, 5000, 'P');
  auto response = BuildChainResponse(f.chain);
  EXPECT_EQ(response->symbol, ".SPX");
  ASSERT_EQ(response->chain.size(), 2u);
  // Each key holds a pair of lists, calls first and puts second. Four options fall under two keys
  // here, because both SPX calls and the SPX put share root, expiration and strike.
  const auto& [standardKey, standardLists] = *response->chain.begin();
  EXPECT_EQ(standardKey.root, (Root{"", 1, 0}));
  ASSERT_EQ(standardLists.first.size(), 2u);
  EXPECT_EQ(standardLists.first[0]->symbol, "C5000a");
  EXPECT_EQ(standardLists.first[1]->symbol, "C5000b");
  EXPECT_EQ(standardLists.second.size(), 1u);
  EXPECT_EQ(std::next(response->chain.begin())->first.root, (Root{"SPXW", 2, 0}));
  // These are the fixed entries plus what the chain adds: three dates and December 18, two prices
  // and 5000, "All" and "Standard" and SPXW.
  EXPECT_EQ(response->dateChoices.size(), 4u);
  EXPECT_EQ(response->priceChoices.size(), 3u);
  EXPECT_EQ(response->rootChoices.size(), 3u);
}

TEST(OptionChainFilters, IsStrikeInRangeTakesHalfBelowAndTheRestAtOrAbove) {
  Fixture f;
  f.chain.underlier = "XYZ";
  f.Strikes(f.Root("XYZ", "XYZ"), kDec18, 80, 125, 5);
  auto response = BuildChainResponse(f.chain);
  struct Case {
    int32_t count;
    double reference;
    std::vector<double> shown;
  };
  // Half the count, rounded down, lies below the reference. Five about 102 gives two below (95,
  // 100) and three above (105, 110, 115); one gives none below and 105. A side that runs out is
  // not made up from the other: about 200 there is nothing above, so six yields only three.
  for (const Case& c : std::vector<Case>{{6, 102, {90, 95, 100, 105, 110, 115}},
                                         {5, 102, {95, 100, 105, 110, 115}},
                                         {1, 102, {105}},
                                         {6, 100, {85, 90, 95, 100, 105, 110}},
                                         {6, 200, {115, 120, 125}}}) {
    std::vector<double> shown;
    const optionchain::Chain& chain = response->chain;
    for (auto it = chain.begin(); it != chain.end(); ++it)
      if (IsStrikeInRange(it, chain.begin(), chain.end(), c.reference, c.count)) shown.push_back(it->first.strike);
    EXPECT_EQ(shown, c.shown) << c.count << " strikes about " << c.reference;
  }
}

TEST(OptionChainLines, TheFiltersMakeTheseLines) {
  Fixture f;
  f.chain.underlier = "XYZ";
  auto xyz = f.Root("XYZ", "XYZ");
  f.Strikes(xyz, kDec18, 80, 125, 5);
  f.Strikes(xyz, kJan15, 95, 110, 5);
  // February has a single strike. It lies beyond the 35 days of the near month case and is the
  // last expiration, which the date of March 1 has to pass.
  f.Strikes(xyz, kFeb19, 100, 100, 5);
  struct Case {
    const char* name;
    PlanInputs in;
    std::vector<std::string> lines;
  };
  PlanInputs near = Underlier(102);
  PlanInputs atStrike = Underlier(0, 100);  // no last price: the previous close
  atStrike.termColours = true;
  PlanInputs month = Underlier(102);
  month.expText = "Near Month";
  month.strikeCount = 2;
  // Now moves to December 15 so that January 15 is 31 days off and inside the 35, while February
  // 19 at 66 days stays out. From December 1 January would be 45 days off and only December would
  // show.
  month.now = MarketMidnight(2026, 12, 15);
  PlanInputs typedStrike = Underlier(102);
  // The window is centred on 110, giving 105 below and 110 at it, but the underlier stays at 102.
  // Both calls are therefore out of the money and both puts in it.
  typedStrike.strText = "110";
  typedStrike.strikeCount = 2;
  PlanInputs typedDate = Underlier(102);
  typedDate.expText = "Jan 2 27";
  typedDate.strikeCount = 1;
  PlanInputs pastLast = Underlier(102);
  pastLast.expText = "Mar 1 27";
  // In the term column 1 opens an expiration, 2 continues it, 3 ends it and 4 is a line on its
  // own. The sides use 1 and 2 likewise, and a call just above the reference gap turns to 3, or to
  // 4 if it also opened its run. Gaps are 1/6 at the top, 1/9 at the reference and 1/3 between
  // expirations; a strike equal to the reference has a 1/9 gap on both sides.
  for (const Case& c : std::vector<Case>{
           {"nearest expiration, six strikes about the last price",
            near,
            {"sep 1/6", "Dec 18 90 t1 | C90 1* | P90 1", "Dec 18 95 t2 | C95 2* | P95 2",
             "Dec 18 100 t2 | C100 3* | P100 2", "sep 1/9", "Dec 18 105 t2 | C105 1 | P105 1*",
             "Dec 18 110 t2 | C110 2 | P110 2*", "Dec 18 115 t3 | C115 2 | P115 2*"}},
           {"a strike at the reference counts as at or above it",
            atStrike,
            {"sep 1/6", "Dec 18 85 t1 | C85 1* | P85 1", "Dec 18 90 t2 | C90 2* | P90 2",
             "Dec 18 95 t2 | C95 3* | P95 2", "sep 1/9", "Dec 18 100 t2 | C100 1 | P100 1", "sep 1/9",
             "Dec 18 105 t2 | C105 1 | P105 1*", "Dec 18 110 t3 | C110 2 | P110 2*"}},
           {"near month: every expiration within 35 days, each its own block",
            month,
            {"sep 1/6", "Dec 18 100 t1 | C100 4* | P100 1", "sep 1/9", "Dec 18 105 t3 | C105 1 | P105 4*", "sep 1/3",
             "Jan 15 100 t1 | C100 4* | P100 1", "sep 1/9", "Jan 15 105 t3 | C105 1 | P105 1*"}},
           {"a typed strike centres the window; the marks follow the underlier",
            typedStrike,
            {"sep 1/6", "Dec 18 105 t1 | C105 4 | P105 1*", "sep 1/9", "Dec 18 110 t3 | C110 1 | P110 1*"}},
           {"a typed date snaps to the next expiration", typedDate, {"sep 1/6", "Jan 15 105 t4 | C105 1 | P105 1*"}},
           {"a typed date past the last expiration shows nothing", pastLast, {}}}) {
    auto response = BuildChainResponse(f.chain);
    EXPECT_EQ(Render(PlanLines(*response, c.in)), c.lines) << c.name;
  }

  // The term colours of the at-the-strike case: in the money below, none at the strike.
  auto response = BuildChainResponse(f.chain);
  LinePlan plan = PlanLines(*response, atStrike);
  EXPECT_EQ(plan.terms[1].callColour, kInTheMoneyColour);
  EXPECT_EQ(plan.terms[1].putColour, kOutOfTheMoneyColour);
  EXPECT_EQ(plan.terms[5].callColour, kTermColour);
  EXPECT_EQ(plan.terms[7].callColour, kOutOfTheMoneyColour);
  EXPECT_EQ(plan.terms[7].putColour, kInTheMoneyColour);
  // A typed strike is listed; the drop-down keeps "Near Date".
  LinePlan typed = PlanLines(*response, typedStrike);
  EXPECT_NE(std::find(typed.priceItems.begin(), typed.priceItems.end(), "110.00"), typed.priceItems.end());
  EXPECT_EQ(PlanLines(*response, near).dateText, "Near Date");
}

TEST(OptionChainLines, PutOnlyStrikesAndUnevenSidesShowEveryOption) {
  Fixture f;
  f.chain.underlier = "XYZ";
  auto xyz = f.Root("XYZ", "XYZ");
  f.Add(xyz, kDec18, 95, 'P');
  f.Add(xyz, kDec18, 100, 'C');
  f.Add(xyz, kDec18, 100, 'P', "a");
  f.Add(xyz, kDec18, 100, 'P', "b");
  f.Add(xyz, kDec18, 105, 'C', "a");
  f.Add(xyz, kDec18, 105, 'C', "b");
  f.Add(xyz, kDec18, 105, 'P');
  auto response = BuildChainResponse(f.chain);
  PlanInputs in = Underlier(99);
  // A strike takes as many lines as its longer side: 100 has one call and two puts, 105 two calls
  // and one put, so each fills two lines. The shorter side shows "-" but still carries a block
  // number, and the strike 95, with no call at all, is not dropped.
  EXPECT_EQ(Render(PlanLines(*response, in)),
            (std::vector<std::string>{"sep 1/6", "Dec 18 95 t1 | - 1 | P95 1", "sep 1/9",
                                      "Dec 18 100 t2 | C100 1 | P100a 1*", "Dec 18 100 t2 | - 2 | P100b 2*",
                                      "Dec 18 105 t2 | C105a 2 | P105 2*", "Dec 18 105 t3 | C105b 2 | - 2"}));
}

TEST(OptionChainLines, ContractSizeAndRootsSteerTheMarksAndTheRows) {
  // A root of 150 shares against a multiplier of 100 compares 1.5 times the underlier.
  Fixture f;
  f.chain.underlier = "XYZ";
  auto adjusted = f.Root("XYZ1", "XYZ", 0, 150, 100);
  auto standard = f.Root("XYZ", "XYZ");
  // The adjusted root is added first, yet the standard root's lines come first below, since order
  // follows the key. Its reference is 100 * 150 / 100 = 150, so the call at 140 is in the money
  // and 150 gets the gaps of a strike at the reference. Against a plain 100 all three strikes
  // would lie above.
  f.Strikes(adjusted, kDec18, 140, 160, 10);
  f.Strikes(standard, kDec18, 90, 110, 10);
  auto response = BuildChainResponse(f.chain);
  PlanInputs in = Underlier(100);
  EXPECT_EQ(Render(PlanLines(*response, in)),
            (std::vector<std::string>{"sep 1/6", "Dec 18 90 t1 | C90 4* | P90 1", "sep 1/9",
                                      "Dec 18 100 t2 | C100 1 | P100 1", "sep 1/9", "Dec 18 110 t3 | C110 1 | P110 4*",
                                      "sep 1/3", "Dec 18 140 t1 | C140 4* | P140 1", "sep 1/9",
                                      "Dec 18 150 t2 | C150 1 | P150 1", "sep 1/9", "Dec 18 160 t3 | C160 1 | P160 1*"}));

  // A root of a contract type found under another name in this chain selects that root.
  Fixture g;
  g.chain.underlier = ".SPX";
  g.Strikes(g.Root("SPX", ".SPX"), kDec18, 5000, 5000, 10);
  g.Strikes(g.Root("SPXQ", ".SPX", 7), kDec18, 5010, 5010, 10);
  auto spx = BuildChainResponse(g.chain);
  PlanInputs typed = Underlier(5000);
  // NDXQ is not in this chain, but its contract type 7 is, under SPXQ. The plan takes that root
  // instead, so only the 5010 line appears and the standard 5000 is filtered out.
  typed.selectedRoot = {"NDXQ", 2, 7};
  LinePlan plan = PlanLines(*spx, typed);
  EXPECT_EQ(plan.effectiveRoot, (Root{"SPXQ", 2, 7}));
  EXPECT_EQ(plan.rootText, "SPXQ");
  EXPECT_EQ(Render(plan), (std::vector<std::string>{"sep 1/6", "Dec 18 5010 t4 | C5010 1 | P5010 1*"}));
}

TEST(OptionChainStrategies, TheClassificationEnablesTheseItems) {
  Fixture f;
  auto xyz = f.Root("XYZ", "XYZ");
  // The cases below pick options by these numbers, which are positions in the chain, so a new
  // option belongs at the end.
  f.Add(xyz, kDec18, 100, 'C');  // 0
  f.Add(xyz, kDec18, 105, 'C');  // 1
  f.Add(xyz, kJan15, 100, 'C');  // 2
  f.Add(xyz, kDec18, 100, 'P');  // 3
  f.Add(xyz, kDec18, 95, 'P');   // 4
  f.Add(xyz, kDec18, 110, 'C');  // 5
  f.Add(xyz, kDec18, 105, 'P');  // 6
  const auto& o = f.chain.options;
  struct Case {
    std::vector<size_t> picked;
    std::vector<std::string> enabled;
  };
  // One pick can enable several items, as a lone put does. Strikes matter as well as sides: the
  // call at 100 makes a strangle with the put at 95 but nothing with the put at 105. Calls at 100,
  // 105 and 110 make the butterfly, while two calls with a put, four options or no options enable
  // nothing.
  for (const Case& c : std::vector<Case>{
           {{0}, {"Covered Call"}},
           {{3}, {"Protective Put", "Covered Put"}},
           {{0, 1}, {"Debit Spread", "Credit Spread"}},
           {{0, 2}, {"Calendar Spread"}},  // same kind and strike, any expirations
           {{0, 3}, {"Long Straddle", "Short Straddle"}},
           {{0, 4}, {"Long Strangle", "Short Strangle"}},
           {{0, 6}, {}},  // the put above the call
           {{0, 1, 5}, {"Long Butterfly"}},
           {{0, 1, 3}, {}},
           {{0, 1, 3, 4}, {}},
           {{}, {}}}) {
    optionchain::OptionList picked;
    for (size_t i : c.picked) picked.push_back(o[i]);
    const int32_t flags = optionchain::ClassifyStrategy(picked);
    std::vector<std::string> enabled;
    // The captions are gathered in the order of kStrategyItems, so the expected lists must follow
    // that order too.
    for (const auto& item : optionchain::kStrategyItems)
      if (optionchain::StrategyEnabled(flags, item)) enabled.push_back(item.caption);
    EXPECT_EQ(enabled, c.enabled) << c.picked.size() << " options, flags " << flags;
  }
}
