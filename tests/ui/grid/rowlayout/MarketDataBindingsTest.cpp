// The market-data bindings against a checked-in table of cases: each case runs the market-data
// pass for one column over a named fixture (colour argument 0) and compares the cell's text,
// colour mode and direction; then the level 1 colour rule, the feed rules and the packed dates.
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "RowLayoutTestSupport.h"
#include "Business/marketdata/MarketDataHost.h"
#include "config/QVConfig.h"
#include "config/QVConfigQuotes.h"
#include "config/QVConfigTrading.h"
#include "tests/support/FakeMarketDataHost.h"
#include "tests/support/FakeSecurityMaster.h"
#include "ui/grid/rowlayout/Level1Bindings.h"
#include "ui/grid/rowlayout/MarketDataBindings.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"
#include "tests/support/FakeConfigHosts.h"

using nborders::OptionInfo;
using nborders::RootInfo;

using nbui::grid::COL_CHANGE_TODAYS_CLOSE;
using nbui::grid::COL_DESCRIPTION;
using nbui::grid::COL_EXCHANGE;
using nbui::grid::COL_FSI;
using nbui::grid::COL_GREEKS_LAMBDA;
using nbui::grid::COL_GREEKS_PERC_THETA;
using nbui::grid::COL_HIGH;
using nbui::grid::COL_INDICATION_TIME;
using nbui::grid::COL_LAST_TRADE_SIZE_C;
using nbui::grid::COL_NOI;
using nbui::grid::COL_OI_CLEARING_PRICE_CHANGE;
using nbui::grid::COL_OPENINTEREST;
using nbui::grid::COL_PERCVOL30AVG;
using nbui::grid::COL_POS_SIZE_LIMIT;
using nbui::grid::COL_PREV_VOLUME_L1;
using nbui::grid::COL_TIME_HIGH_PRICE;
using nbui::grid::COL_UNDERLIER_VALUE;
using nbui::grid::CellPtr;
using nbui::grid::ColumnID;
using nbui::grid::ColumnIDPtr;
namespace SymbolRowLayoutDetails = nbui::grid::SymbolRowLayoutDetails;
namespace SymbolRowMath = nbui::grid::SymbolRowMath;
using nbconfig::QVConfig;
namespace MarketData = nbsecmaster::MarketData;
using nbsecmaster::SummaryData;

namespace {

using namespace SymbolRowLayoutDetails;

// An equity whose summary and record both hold a day of figures.
void Equity(MarketData::detail::DataImpl& d) {
  // Many figures stand twice, in the summary and in the record itself, with equal values. The
  // variants below change one side after this call, so that the two copies disagree.
  SummaryData& s = d.summary;
  s.last = s.tradeLast = 20.25;
  s.previousClose = 20.00;
  s.open = 19.50;
  s.high = 21.00;
  s.low = 19.00;
  s.closePrice = 20.10;
  s.volume = 150000;
  s.auxCount = 300000;
  s.bid = 20.20;
  s.ask = 20.30;
  s.primaryMarket = "NYSE";
  // The nine extras differ from each other and from the prices above, so a binding that reads the
  // wrong one shows a different figure.
  s.extra1 = 19.60;
  s.extra2 = 20.05;
  s.extra3 = 20.24;
  s.extra4 = 80000;
  s.extra5 = 20.21;
  s.extra6 = 20.29;
  s.extra7 = 300;
  s.extra8 = 400;
  s.extra9 = 20.12;
  s.yearLow = 15;
  s.yearHigh = 25;
  s.levelFigures = {0.01, 1000000, 0, 0, 5000000, 250000, 0.25, 4};
  // The year sits in the low 16 bits, the month in the next 8 and the day in the top 8: this is 14
  // March 2025.
  s.levelDate = 2025u | 3u << 16 | 14u << 24;
  s.l1Letter2 = '1';
  s.updateTime = 34200000;
  d.hasLevel1 = true;
  d.last = 20.25;
  d.previousClose = 20.00;
  // The net change is stored, not worked out from the other fields, so it has to be kept in step
  // by hand: 20.25 - 20.00 = 0.25.
  d.netChange = 0.25;
  d.open = 19.50;
  d.high = 21.00;
  d.low = 19.00;
  d.closePrice = 20.10;
  d.bid = 20.20;
  d.ask = 20.30;
  d.bidSize = 5;
  d.askSize = 7;
  d.description = "INTL BUS MACHINES";
  d.volume = 150000;
  d.l1Letter = 'D';
}

// A new option and root are built on each call, so no two records share one and a test can replace
// its own freely.
std::shared_ptr<OptionInfo> Call150() {
  auto root = std::make_shared<RootInfo>();
  root->root = root->underlying = "IBM";
  auto o = std::make_shared<OptionInfo>();
  o->underlierSymbol = "IBM";
  o->strike = 150;
  o->type = 'C';
  o->days = 30;
  o->timeWeight = 0.5;
  o->root = root;
  return o;
}

// Fills the record alone and leaves the summary at its defaults. The quotes and greeks are set in
// both forms; `info` decides whether the contract and the figures derived from it follow.
void Option(MarketData::detail::DataImpl& d, bool info) {
  d.hasLevel1 = true;
  d.last = 1.05;
  d.previousClose = 1.00;
  d.netChange = 0.05;
  d.open = 1.10;
  d.high = 1.20;
  d.low = 0.95;
  d.bid = 1.00;
  d.ask = 1.10;
  d.optionStaticA = 1200;
  d.optionStaticB = 1100;
  const double greeks[6] = {0.25, 0.5, 0.05, 0.12, 0.03, -0.04};
  // Copies by position, so the order of the six numbers must match the order in which the bindings
  // index `greeks`.
  std::copy(std::begin(greeks), std::end(greeks), d.greeks);
  // Without the contract the record also keeps its default underlier price, option price,
  // intrinsic value and time value, which is the state of option-no-info.
  if (!info) return;
  d.optionInfo = Call150();
  // These figures agree with the strike of 150: 151 - 150 = 1 of intrinsic value, and 1.05 - 1 =
  // 0.05 of time value. Changing one means changing the others.
  d.underlierPrice = 151;
  d.optionPrice = 1.05;
  d.intrinsicValue = 1;
  d.timeValue = 0.05;
  d.moneyness = 1;
}

// The named fixtures of the table: a symbol and how its record is filled.
const std::map<std::string, std::pair<const char*, std::function<void(MarketData::detail::DataImpl&)>>>& Fixtures() {
  // Built on the first call and kept for the life of the process, so the returned reference stays
  // valid and no destructor runs at exit.
  static const auto* f =
      new std::map<std::string, std::pair<const char*, std::function<void(MarketData::detail::DataImpl&)>>>{
          {"equity", {"IBM", Equity}},
          {"equity-no-l1-last",
           {"IBM",
            [](auto& d) {
              // Equity has to come first here and in the variants below, because it assigns the
              // same fields and would undo an earlier override.
              Equity(d);
              // Just the summary's last price goes: its trade price and the record's own last both
              // stay at 20.25.
              d.summary.last = 0;
            }}},
          {"equity-flat", {"IBM", [](auto&) {}}},
          {"equity-bad-date",  // month 13
           {"IBM",
            [](auto& d) {
              Equity(d);
              d.summary.levelDate = 2025u | 13u << 16 | 1u << 24;
            }}},
          {"equity-trades-since-level1",  // trades added 250 shares to the record's volume
           {"IBM",
            [](auto& d) {
              Equity(d);
              // The record now holds 150250 against 150000 in the summary, so the text tells which
              // volume a column shows.
              d.volume += 250;
            }}},
          {"equity-no-close",
           {"IBM",
            [](auto& d) {
              Equity(d);
              // Clears the divisor of a change in percent on the summary side, while the record
              // keeps its previous close of 20.00.
              d.summary.previousClose = 0;
            }}},
          {"equity-tiny-close",
           {"IBM",
            [](auto& d) {
              Equity(d);
              // Not zero, so a plain test for zero lets it through, yet 20.25 divided by it is
              // already about five million.
              d.summary.previousClose = 0.000004;
            }}},
          {"equity-at-high",
           {"IBM",
            [](auto& d) {
              Equity(d);
              // The last price sits on the upper end of the range from 19 to 21, so its distance
              // to the high is exactly 0.
              d.summary.last = 21.00;
            }}},
          {"equity-range",  // high 10, low 9, last 9.50
           {"IBM",
            [](auto& d) {
              Equity(d);
              // The last price lies halfway: 0.50 below the high and 0.50 above the low, in a
              // range of 1.
              d.summary.high = 10;
              d.summary.low = 9;
              d.summary.last = 9.5;
            }}},
          {"equity-no-range",
           {"IBM",
            [](auto& d) {
              Equity(d);
              // High and low are equal, so a share of the range would have to divide by zero.
              d.summary.high = d.summary.low = 9.5;
              d.summary.last = 9.5;
            }}},
          {"imbalance-buy",
           {"IBM",
            [](auto& d) {
              Equity(d);
              SummaryData& s = d.summary;
              // Figure 1 exceeds figure 2 by 20000, which makes this the buying side;
              // imbalance-sell swaps the two numbers.
              s.imbalanceFigure1 = 30000;
              s.imbalanceFigure2 = 10000;
              s.imbalanceFigure3 = 400000;
              s.imbalancePairA = 5000;
              // The six imbalance prices and the two indication prices are all different, so a
              // column bound to the wrong one gives another text.
              s.imbalancePrice1 = 20.10;
              s.imbalancePrice2 = 20.15;
              s.imbalancePrice3 = 20.05;
              s.imbalancePrice4 = 20.20;
              s.imbalancePrice5 = 20.16;
              s.imbalancePrice6 = 20.17;
              s.imbalanceLetter1 = 'C';
              s.imbalanceLetter2 = 'Q';
              s.indicationPrice1 = 20.00;
              s.indicationPrice2 = 20.40;
            }}},
          {"imbalance-sell",
           {"IBM",
            [](auto& d) {
              Equity(d);
              // Only a few imbalance fields are set, so the others are seen at their defaults
              // beside a surplus on the selling side.
              d.summary.imbalanceFigure1 = 10000;
              d.summary.imbalanceFigure2 = 30000;
              d.summary.imbalanceLetter2 = 'O';
              d.summary.imbalancePrice1 = 20.10;
              d.summary.imbalancePrice3 = 20.05;
            }}},
          {"imbalance-balanced",
           {"IBM",
            [](auto& d) {
              Equity(d);
              // Equal figures leave a difference of 0, the case with no side at all.
              d.summary.imbalanceFigure1 = d.summary.imbalanceFigure2 = 10000;
            }}},
          {"imbalance-before-trading",
           {"IBM",
            [](auto& d) {
              Equity(d);
              // An imbalance price is present while the summary has no last price to measure it
              // against.
              d.summary.last = 0;
              d.summary.imbalancePrice2 = 20.15;
            }}},
          {"option", {"!IBM C150", [](auto& d) { Option(d, true); }}},
          {"option-no-ask",
           {"!IBM C150",
            [](auto& d) {
              Option(d, true);
              // This value plays the missing ask. The static pair of 0.90 and 1.20 differs from
              // the record's bid of 1.00 and its former ask of 1.10, so a cell shows which source
              // it took.
              d.ask = 999999999.0;
              d.staticBid = 0.90;
              d.staticAsk = 1.20;
            }}},
          {"option-no-info", {"!IBM C150", [](auto& d) { Option(d, false); }}},
          {"option-no-premium",
           {"!IBM C150",
            [](auto& d) {
              Option(d, true);
              // The last trade stays at 1.05 and the contract stays in place; just the option
              // price used as a premium is gone.
              d.optionPrice = 0;
            }}},
          {"index",
           {".SPX",
            [](auto& d) {
              // An index fills the record alone: the summary stays empty and hasLevel1 is not set.
              // The net change again agrees with the prices, 4510.25 - 4522.75 = -12.50.
              d.last = 4510.25;
              d.previousClose = 4522.75;
              d.netChange = -12.50;
              d.open = 4520;
              d.high = 4530;
              d.low = 4500;
              d.closePrice = 4515;
            }}},
      };
  return *f;
}

// The members stand in the order of the table's five fields, and CheckedInCases fills them by
// position, so reordering them here breaks the reader.
struct Case {
  std::string column, fixture, text;
  int32_t mode;
  int32_t direction;
};

// The table is found beside this source file through __FILE__, so the source tree must be
// reachable when the test runs. A file that cannot be opened yields no lines and an empty result,
// which the caller treats as a failure.
std::vector<Case> CheckedInCases() {
  std::ifstream in(std::filesystem::path(__FILE__).parent_path() / "market_data_bindings.tsv");
  std::vector<Case> out;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f;
    std::stringstream s(line);
    for (std::string field; std::getline(s, field, '\t');) f.push_back(field);
    // An empty text is written as two quote characters in the table and turned back into an empty
    // string here. Mode and direction must be numbers, since stoi throws on anything else.
    if (f.size() == 5) out.push_back({f[0], f[1], f[2] == "\"\"" ? "" : f[2], std::stoi(f[3]), std::stoi(f[4])});
    else ADD_FAILURE() << "malformed line: " << line;
  }
  return out;
}

// Writes straight into the record's implementation, with no feed involved. A fixture name missing
// from the map makes at() throw, so a misspelt table entry cannot pass unnoticed.
DataPtr MakeData(const std::string& fixture) {
  const auto& [symbol, fill] = Fixtures().at(fixture);
  auto data = std::make_shared<MarketData::Data>(nbmarketdata::NoSessionMarketData(), symbol);
  fill(*data->impl);
  return data;
}

struct MarketDataBindingsTest : rowtest::StrandFixture {
  void SetUp() override {
    StrandFixture::SetUp();
    Init();
  }
};

TEST_F(MarketDataBindingsTest, CellsMatchTheCheckedInTable) {
  const std::vector<Case> cases = CheckedInCases();
  // Without this check an absent or empty table would let the test pass with no case run.
  ASSERT_FALSE(cases.empty());
  for (const Case& c : cases) {
    // A failed ASSERT in the lambda leaves just that lambda, so one bad case does not keep the
    // following ones from running.
    Run([&] {
      const ColumnIDPtr column = ColumnID::Get(c.column);
      // Looked up first, so a column name without a binding is reported as such and not as a
      // missing cell.
      ASSERT_TRUE(Find(MarketDataPopulaters(), column.get())) << c.column;
      const DataPtr data = MakeData(c.fixture);
      rowtest::PlainRow row;
      UpdateMarketDataCells({column}, 0, row, data, nullptr, "");
      const CellPtr cell = row.GetCell(column);
      ASSERT_TRUE(cell) << c.column << " " << c.fixture;
      EXPECT_EQ(cell->GetText(), c.text) << c.column << " " << c.fixture;
      EXPECT_EQ(cell->colorMode, c.mode) << c.column << " " << c.fixture;
      EXPECT_EQ(cell->GetSign(), c.direction) << c.column << " " << c.fixture;
      // A second pass over unchanged data reports nothing.
      EXPECT_FALSE(UpdateMarketDataCells({column}, 0, row, data, nullptr, "")) << c.column << " " << c.fixture;
    });
  }
}

TEST_F(MarketDataBindingsTest, EveryColourisedColumnSharesTheOneLevel1Rule) {
  const auto& rule = Bindings::Level1ColourRule();
  std::vector<std::string> holders;
  for (const auto& [column, populater] : MarketDataPopulaters())
    if (populater->colourFunction) {
      EXPECT_EQ(populater->colourFunction, rule) << column->GetName();
      holders.push_back(column->GetName());
    }
  // This checks one direction: a column with a colour function must end in _C. A column that ends
  // in _C but has lost its function is noticed by the count of 23 that follows.
  for (const std::string& name : holders) EXPECT_EQ(name.substr(name.size() - 2), "_C") << name;
  EXPECT_EQ(holders.size(), 23u);
  // Other tests of this program enter columns of their own, named ROWTEST_.
  size_t bound = 0;
  // With a start of 0, rfind can match at the very beginning alone, so it returns 0 just for names
  // with the prefix. Each other name adds 1 to the sum.
  for (const auto& entry : MarketDataPopulaters()) bound += entry.first->GetName().rfind("ROWTEST_", 0) != 0;
  EXPECT_EQ(bound, 186u);
}

// The argument is cut to its low four bits: 0x21 becomes 1 and 0x12 becomes 2. The values 0, 4 and
// 0xF match none of the rules 1 to 3 and end in the comparison of last and previous close.
TEST_F(MarketDataBindingsTest, Level1ColourRuleByTheLowFourBits) {
  struct Rule {
    unsigned long argument;
    double lastTrade, previousTrade;  // previous 0: none kept yet
    int64_t flags;                    // the summary's update flags, which rule 1 does not read
    char tick;
    double high, low, last, close;
    int expected;
  };
  // rule 1 reads the summary's trade prices, 2 the tick indicator, 3 the trade against the
  // level 1 range, anything else the record's last against its previous close.
  const Rule rules[] = {
      {1, 10.5, 10, 0, 'N', 0, 0, 0, 0, 1},        // up tick, also after a quote-only update
      {0x21, 9.5, 10, 1, 'N', 0, 0, 0, 0, -1},     // down tick
      {1, 10, 10.000000001, 1, 'N', 0, 0, 0, 0, 0},  // within 1e-8
      {1, 10, 0, 1, 'N', 0, 0, 0, 0, 0},           // no previous trade price yet
      {2, 0, 0, 0, 'U', 0, 0, 0, 0, 1},            // tick up
      {0x12, 0, 0, 0, 'D', 0, 0, 0, 0, -1},        // only the low four bits count
      {2, 0, 0, 0, 'Z', 0, 0, 0, 0, 0},            // any other tick
      {3, 21, 0, 0, 'N', 21, 19, 0, 0, 1},         // at the high
      {3, 19.000000001, 0, 0, 'N', 21, 19, 0, 0, -1},  // at the low within 1e-8
      {3, 20, 0, 0, 'N', 21, 19, 0, 0, 0},         // between
      {3, 20, 0, 0, 'N', 20, 20, 0, 0, 0},         // high equals low
      {0, 0, 0, 0, 'U', 0, 0, 10.5, 10, 1},        // last above the close
      {4, 0, 0, 0, 'U', 0, 0, 9.5, 10, -1},        // 4 is not a rule of its own
      {0xF, 0, 0, 0, 'U', 0, 0, 10, 10.000000001, 0},  // within 1e-8
      {0, 0, 0, 0, 'U', 0, 0, 10.5, 0, 0},         // no close
      {0, 0, 0, 0, 'U', 0, 0, 0, 10, 0},           // no last
  };
  // The rows that fall back to the close carry the tick U, for which rule 2 would answer 1. Those
  // expecting 0 or -1 therefore also show that the tick was left alone.
  for (const Rule& r : rules) {
    // New data for each row, so no price or flag carries over from the row before.
    MarketData::Data data(nbmarketdata::NoSessionMarketData(), "IBM");
    auto& d = *data.impl;
    // Rules 1 and 3 both start from this trade price; the record's own last, set further down,
    // serves the fallback alone.
    d.summary.tradeLast = r.lastTrade;
    d.summary.previousTradeLast = r.previousTrade;
    d.summary.updateFlags = r.flags;
    d.marketStatus = r.tick;
    d.summary.high = r.high;
    d.summary.low = r.low;
    d.last = r.last;
    d.previousClose = r.close;
    EXPECT_EQ(Bindings::Level1Colour(r.argument, data), r.expected) << "argument " << r.argument;
  }
}

TEST_F(MarketDataBindingsTest, FeedRulesByColumnAndSymbolKind) {
  // Each row gives the field numbers that a column must ask for with that symbol; an empty list
  // means it asks for none. The kind of symbol matters: today's close change asks for field 0 on
  // IBM but for 1 and 3 on .SPX. The masks are compared for equality, so a superfluous field fails
  // as well as a missing one.
  struct FeedCase {
    ColumnIDPtr column;
    const char* symbol;
    std::initializer_list<int32_t> fields;
  };
  const FeedCase cases[] = {
      {COL_EXCHANGE, "IBM", {}},
      {COL_LAST_TRADE_SIZE_C, "IBM", {0, 3}},
      {COL_CHANGE_TODAYS_CLOSE, "IBM", {0}},
      {COL_CHANGE_TODAYS_CLOSE, ".SPX", {1, 3}},
      {COL_DESCRIPTION, "!IBM C150", {8}},
      {COL_DESCRIPTION, "IBM", {1}},
      {COL_HIGH, "!IBM C150", {3}},
      {COL_HIGH, ".SPX", {0, 3}},
      {COL_TIME_HIGH_PRICE, "IBM", {0, 15}},
      {COL_OI_CLEARING_PRICE_CHANGE, "IBM", {0, 14}},
      {COL_NOI, "IBM", {14}},
      {COL_INDICATION_TIME, "IBM", {16}},
      {COL_OPENINTEREST, "!IBM C150", {3}},
      {COL_OPENINTEREST, "IBM", {}},
      {COL_UNDERLIER_VALUE, "!IBM C150", {0, 3, 8, 10}},
      {COL_GREEKS_LAMBDA, "!IBM C150", {10, 11}},
      {COL_GREEKS_PERC_THETA, "!IBM C150", {0, 11}},
      {COL_PREV_VOLUME_L1, "IBM", {1, 4}},
      {COL_PERCVOL30AVG, "!IBM C150", {0, 3}},
      {COL_FSI, "IBM", {1}},
  };
  for (const FeedCase& c : cases)
    EXPECT_EQ(Find(MarketDataPopulaters(), c.column.get())->MakeSubscription(c.column, c.symbol),
              MarketData::FieldMaskOf(c.fields))
        << c.column->GetName() << " " << c.symbol;
}

// The option columns name contract types as the security master the data's host follows does.
TEST_F(MarketDataBindingsTest, OptionColumnsNameContractTypesAsTheHostsFollowedMaster) {
  nbtest::FakeSecurityMaster names;
  names.contractTypes = {{7, "Mini"}};
  // Stands between host and master: the host is given this object, and the binding reaches the
  // names through FollowedMaster.
  struct Following : nbmarketdata::QuoteSecurityMaster {
    const nborders::SecurityMasterLink* master = nullptr;
    const nborders::SecurityMasterLink* FollowedMaster() override { return master; }
  } following;
  following.master = &names;
  nbtest::FakeMarketDataHost host;
  // The host gets a plain pointer. The names and `following` are declared before the host, so they
  // are still there when it is destroyed.
  host.securityMaster = &following;
  const ColumnIDPtr type = ColumnID::Get("CONTRACTTYPE"), description = ColumnID::Get("OPT_DESC");
  Run([&] {
    auto data = std::make_shared<MarketData::Data>(host, "!IBM7/261218C150");
    Option(*data->impl, true);
    // Root and option are copied, changed and then put in place of the fixture's own. Code 7 is
    // the one that the master above calls Mini.
    auto root = std::make_shared<RootInfo>(*data->impl->optionInfo->root);
    root->root = "IBM7";
    root->contractTypeCode = 7;
    auto info = std::make_shared<OptionInfo>(*data->impl->optionInfo);
    info->root = root;
    data->impl->optionInfo = info;
    rowtest::PlainRow row;
    UpdateMarketDataCells({type, description}, 0, row, data, nullptr, "");
    ASSERT_TRUE(row.GetCell(type) && row.GetCell(description));
    EXPECT_EQ(row.GetCell(type)->GetText(), "Mini");
    // Tests the start of the text alone: the type name and a blank must lead, whatever the rest of
    // the description says.
    EXPECT_EQ(row.GetCell(description)->GetText().rfind("Mini ", 0), 0u) << row.GetCell(description)->GetText();
  });
}

// The expiration type column names the type as the configuration the data's host hands does
// (not the process's current one), else shows the code.
TEST_F(MarketDataBindingsTest, ExpirationTypeNamedByTheHostsConfiguration) {
  // The order of these two declarations matters. Were `handed` built last, it would be the current
  // configuration itself, and a column that wrongly read the current one would still show Weekly.
  QVConfig handed("trader", true, nbtest::QuietSectionHosts());
  QVConfig later("later", true, nbtest::QuietSectionHosts());  // the process's current configuration now
  ASSERT_TRUE(handed.Quotes() && later.Quotes());
  // Both configurations know code 4 but name it differently, so the text tells which of them was
  // asked.
  handed.Quotes()->OptExpirationTypes.value = {{4, "Weekly"}};
  later.Quotes()->OptExpirationTypes.value = {{4, "Monthly"}};
  const ColumnIDPtr type = ColumnID::Get("EXPIRATIONTYPE");
  // The second pass hands no configuration and must show the bare code, even though the current
  // one has a name for it. The cast gives both list elements one type, which the loop needs to
  // deduce the list.
  for (QVConfig* config : {&handed, static_cast<QVConfig*>(nullptr)}) {
    nbtest::FakeMarketDataHost host;
    host.userConfig = config;
    Run([&] {
      auto data = std::make_shared<MarketData::Data>(host, "!IBM/261218C150");
      Option(*data->impl, true);
      auto root = std::make_shared<RootInfo>(*data->impl->optionInfo->root);
      root->expirationTypeCode = 4;
      auto info = std::make_shared<OptionInfo>(*data->impl->optionInfo);
      info->root = root;
      data->impl->optionInfo = info;
      rowtest::PlainRow row;
      UpdateMarketDataCells({type}, 0, row, data, nullptr, "");
      ASSERT_TRUE(row.GetCell(type));
      EXPECT_EQ(row.GetCell(type)->GetText(), config ? "Weekly" : "4");
    });
  }
}

// The borrowed shares column reads the short position limits of the configuration the data's
// host hands (not the process's current one).
TEST_F(MarketDataBindingsTest, BorrowedSharesFromTheConfiguration) {
  struct BorrowCase {
    const char* symbol;
    bool configured;
    const char* text;
  };
  const BorrowCase cases[] = {
      {"IBM", true, "500"},
      {"MSFT", true, ""},  // not in the table: 0
      {"IBM", false, ""},  // no configuration
  };
  for (const BorrowCase& c : cases) {
    // The current configuration holds 700 for both symbols, so a column that read it would show
    // 700 where 500 or an empty text is expected.
    QVConfig current("current", true, nbtest::QuietSectionHosts());
    current.Trading().ShortPositionSizeLimit.Assign({{"IBM", 700}, {"MSFT", 700}}, false);
    // Declared ahead of the host, which keeps a plain pointer to it, so the configuration is
    // destroyed after the host.
    std::unique_ptr<QVConfig> config;
    nbtest::FakeMarketDataHost host;
    if (c.configured) {
      // The flag is false here, unlike above, so that `current` remains the process's
      // configuration.
      config = std::make_unique<QVConfig>("trader", false, nbtest::QuietSectionHosts());
      config->Trading().ShortPositionSizeLimit.Assign({{"IBM", 500}}, false);
      host.userConfig = config.get();
    }
    Run([&] {
      auto data = std::make_shared<MarketData::Data>(host, c.symbol);
      Equity(*data->impl);
      rowtest::PlainRow row;
      UpdateMarketDataCells({COL_POS_SIZE_LIMIT}, 0, row, data, nullptr, "");
      const CellPtr cell = row.GetCell(COL_POS_SIZE_LIMIT);
      // The cell must exist in all three cases: a limit of 0 is shown as an empty text, not as a
      // cell left out.
      ASSERT_TRUE(cell) << c.symbol;
      EXPECT_EQ(cell->GetText(), c.text) << c.symbol << (c.configured ? "" : " without a configuration");
    });
  }
}

// A date that does not exist gives the epoch itself, so a result of 0 means no date and cannot be
// told from 1 January 1970. For 14 March 2025 the expected value is 20161 days of 86400 seconds.
TEST(PackedDate, MidnightUtcOrNone) {
  struct DateCase {
    uint32_t packed;
    int64_t seconds;  // since 1970, 0 for none
  };
  const DateCase cases[] = {
      {2025u | 3u << 16 | 14u << 24, 1741910400},  // 14 March 2025
      {0, 0},
      {2025u | 13u << 16 | 1u << 24, 0},  // month 13
      {2025u | 2u << 16 | 30u << 24, 0},  // 30 February
      {2025u, 0},                          // a year alone
  };
  // The cast to seconds keeps the comparison independent of the clock's own tick length.
  for (const DateCase& c : cases)
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(PackedDateTime(c.packed).time_since_epoch()).count(),
              c.seconds)
        << c.packed;
}

}  // namespace

namespace {

// The range percentages' directions: below the high gives down for -1 to -99 after rounding,
// above the low gives up for 1 to 99; the ends and everything past them stay neutral.
TEST(RangePercentDirection, WholeNumbersStrictlyInsideTheRange) {
  // Halves round away from zero: 0.5 counts as 1 and gives up, -0.5 counts as -1 and gives down,
  // while 99.5 becomes 100 and is neutral again. Rounding halves to even would turn 0.5 and -0.5
  // into 0 and fail these rows.
  struct Case {
    double value;
    int belowHigh, aboveLow;
  };
  const Case cases[] = {{0, 0, 0},       {0.4, 0, 0},     {0.5, 0, 1},   {1, 0, 1},      {99, 0, 1},
                        {99.4, 0, 1},    {99.5, 0, 0},    {100, 0, 0},   {-1, -1, 0},    {-0.5, -1, 0},
                        {-99, -1, 0},    {-99.5, 0, 0},   {-100, 0, 0},  {150, 0, 0}};
  for (const Case& c : cases) {
    // Both functions get each value, so a positive one must also leave the first neutral and a
    // negative one the second.
    EXPECT_EQ((*SymbolRowMath::BelowHighSign())(c.value), c.belowHigh) << c.value;
    EXPECT_EQ((*SymbolRowMath::AboveLowSign())(c.value), c.aboveLow) << c.value;
  }
}

}  // namespace
