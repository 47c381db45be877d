// Position columns and the quote colour rule.
#include <memory>
#include <string>

#include "Business/accounts/Account.h"
#include "Business/accounts/Position.h"
#include "RowLayoutTestSupport.h"
#include "ui/grid/rowlayout/PositionPopulaters.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeAccountServices.h"
#include "tests/support/FakeConfigHosts.h"

using nbaccounts::Account;
using nbaccounts::Position;
using nborders::OptionInfo;
using nborders::SymData;

using nbui::grid::COL_ACCOUNTDESC;
using nbui::grid::COL_ACCOUNTID;
using nbui::grid::COL_AVERAGE_PRICE;
using nbui::grid::COL_BUYPRICE;
using nbui::grid::COL_DOLLAR_VALUE;
using nbui::grid::COL_DYNDOLLAR;
using nbui::grid::COL_GREEKS_POS_DELTA;
using nbui::grid::COL_GREEKS_POS_PERC_DELTA;
using nbui::grid::COL_GREEKS_POS_PERC_THETA;
using nbui::grid::COL_GREEKS_POS_TW_VEGA;
using nbui::grid::COL_GREEKS_UPOS_DELTA;
using nbui::grid::COL_GREEKS_VAL_DELTA;
using nbui::grid::COL_NETCHANGE;
using nbui::grid::COL_NET_OPENPL;
using nbui::grid::COL_OGPS;
using nbui::grid::COL_POSITION;
using nbui::grid::COL_POSITION_C;
using nbui::grid::COL_POSITION_PENDINGSHARES;
using nbui::grid::COL_POSITION_STATE;
using nbui::grid::COL_SELLPRICE;
using nbui::grid::COL_SHARESTRADED;
using nbui::grid::CellPtr;
using nbui::grid::ColumnIDPtr;
using nbui::grid::PriceCell;
namespace SymbolRowLayoutDetails = nbui::grid::SymbolRowLayoutDetails;
namespace nb_adt = nbcommon::nb_adt;

using nbmarketdata::Quote;

namespace {

using namespace SymbolRowLayoutDetails;
using rowtest::PlainRow;

TEST(QuoteColourRuleTest, ChosenByTheLowFourBits) {
  Quote q(nbmarketdata::NoSessionMarketData());
  // The fields pull in opposite directions: the tick is up and the last stands at the high, while
  // level1Char2 and the net change are down. Arguments 1 and 3 therefore expect 1, and arguments 0
  // and 2 expect -1.
  q.tick = 'U';
  q.level1Char2 = 'D';
  q.high = 21;
  q.low = 20;
  q.last = 21;
  q.netChange = -0.5;
  struct Case {
    unsigned long argument;
    int sign;
  };
  // Higher bits are ignored: 0x11 acts as 1 and 0x13 as 3. An argument without a rule of its own,
  // such as 7, still gives a sign.
  for (const Case& c : {Case{0, -1}, Case{1, 1}, Case{2, -1}, Case{3, 1}, Case{0x11, 1}, Case{0x13, 1}, Case{7, -1}})
    EXPECT_EQ(QuoteColourRule(c.argument, q), c.sign) << c.argument;
  // Rule 3 looks at where the last stands in the day's range: at the high it gives 1, at the low
  // -1, and in between, as with 20.5, it gives 0.
  q.last = 20;
  EXPECT_EQ(QuoteColourRule(3, q), -1);
  q.last = 20.5;
  EXPECT_EQ(QuoteColourRule(3, q), 0);
  q.high = q.low;
  EXPECT_EQ(QuoteColourRule(3, q), 0);
  q.netChange = 1e-9;  // within the tolerance
  EXPECT_EQ(QuoteColourRule(0, q), 0);
}

struct PositionPopulatersTest : rowtest::StrandFixture {
  void SetUp() override {
    StrandFixture::SetUp();
    Init();
  }
  // Runs one column on a new row and hands back its text. The string is copied out because the row
  // ends with the lambda. Text enters Run by itself, so the tests call it from outside.
  std::string Text(const ColumnIDPtr& column, const PositionPtr& position, const QuotePtr& quote = nullptr) {
    std::string text;
    Run([&] {
      PlainRow row;
      UpdateMarketMakerAndPositionCells({column}, 0, row, "IBM", quote, position);
      // The marker keeps a missing cell apart from a cell with empty text, which several cases
      // expect.
      text = row.GetCell(column) ? row.GetCell(column)->GetText() : "<none>";
    });
    return text;
  }
};

TEST_F(PositionPopulatersTest, FlatAndFreshPositions) {
  auto traded = std::make_shared<Position>(nullptr, nullptr);
  traded->dayTradedShares = 200;
  // The traded value matches the two sides below: 1025 bought and 1050 sold make 2075, and divided
  // by 200 shares that is 10.375, shown as 10.38.
  traded->dayTradedValue = 200 * 10.375;
  traded->dayBoughtShares = 100;
  traded->dayBoughtValue = 100 * 10.25;
  traded->daySoldShares = 100;
  // Sales are kept as a negative value, yet the sell price column has to show a positive 10.50.
  traded->daySoldValue = -100 * 10.50;
  // A position that never traded. Its state is blank where the traded one says Closed, although
  // both hold 0 shares, and its sell price must be .00 without a division by zero sold shares.
  auto fresh = std::make_shared<Position>(nullptr, nullptr);
  struct Case {
    ColumnIDPtr column;
    PositionPtr position;
    const char* text;
  };
  const Case cases[] = {
      {COL_POSITION, traded, "0"},
      {COL_POSITION_STATE, traded, "Closed"},
      {COL_POSITION_STATE, fresh, ""},
      {COL_POSITION_PENDINGSHARES, fresh, "0, 0"},
      {COL_NET_OPENPL, traded, "0.00"},
      {COL_OGPS, traded, "0.00"},
      {COL_NETCHANGE, traded, "0.00"},
      {COL_BUYPRICE, traded, "10.25"},
      {COL_SELLPRICE, traded, "10.50"},
      {COL_SELLPRICE, fresh, ".00"},
      {COL_AVERAGE_PRICE, traded, "10.38"},
      {COL_SHARESTRADED, traded, "200"},
      {COL_GREEKS_POS_DELTA, traded, ".00"},
      {COL_GREEKS_POS_PERC_THETA, traded, ".00"},
      {COL_GREEKS_UPOS_DELTA, traded, ".00"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Text(c.column, c.position), c.text) << c.column->GetName();
}

// A short position without prices marks at its last fill: the dynamic dollar value is that
// mark times the unsigned share count; the dollar value column shows the kept main component.
TEST_F(PositionPopulatersTest, DollarValuesOfAnOpenPosition) {
  auto position = std::make_shared<Position>(nullptr, nullptr);
  position->shares = -100;
  position->lastFillPrice = 12;
  position->dollarValue.c[0] = -1500;
  // A second component that differs from the first shows that the column takes the first alone:
  // adding them would give -2,200.00.
  position->dollarValue.c[1] = -700;
  EXPECT_EQ(Text(COL_DYNDOLLAR, position), "+1,200.00");
  EXPECT_EQ(Text(COL_DOLLAR_VALUE, position), "-1,500.00");
}

TEST_F(PositionPopulatersTest, PriceDecimalsFollowTheLevelTwoQuote) {
  auto position = std::make_shared<Position>(nullptr, nullptr);
  position->dayBoughtShares = 3;
  // The average is 10.001, whose third decimal is lost at two decimals. Without a quote the column
  // shows 10.00, and only the quote passed in the second call brings out the last digit.
  position->dayBoughtValue = 10.001 * 3;
  QuotePtr quote;
  Run([&] { quote = nbmarketdata::NoSessionMarketData().Quotes().GetFixed("IBM", true); });
  EXPECT_EQ(Text(COL_BUYPRICE, position), "10.00");
  EXPECT_EQ(Text(COL_BUYPRICE, position, quote), "10.001");
}

TEST_F(PositionPopulatersTest, ColourisedPositionTakesTheSignOfItsOwnQuote) {
  Run([&] {
    auto position = std::make_shared<Position>(nullptr, nullptr);
    position->shares = 100;
    position->quote = std::make_shared<Quote>(nbmarketdata::NoSessionMarketData(), "IBM");
    position->quote->netChange = 1.25;
    PlainRow row;
    // The quote argument is null, so the sign can come only from the quote the position holds.
    // Both columns show the same share count, but only the colourised one gets colour mode 1.
    UpdateMarketMakerAndPositionCells({COL_POSITION_C, COL_POSITION}, 0, row, "IBM", nullptr, position);
    EXPECT_EQ(row.GetCell(COL_POSITION_C)->colorMode, 1);
    EXPECT_EQ(row.GetCell(COL_POSITION_C)->GetSign(), 1);
    EXPECT_EQ(row.GetCell(COL_POSITION)->colorMode, 0);
    position->quote->netChange = -1;
    // The share count is unchanged, so the pass reports nothing even though the sign has turned
    // from 1 to -1. A caller that redraws on true alone would miss the new colour.
    EXPECT_FALSE(UpdateMarketMakerAndPositionCells({COL_POSITION_C}, 0, row, "IBM", nullptr, position));
    EXPECT_EQ(row.GetCell(COL_POSITION_C)->GetSign(), -1);
    position->quote.reset();
  });
}

}  // namespace

namespace {

using namespace SymbolRowLayoutDetails;

TEST_F(PositionPopulatersTest, AccountTextsAndDollarAndTimeWeightedGreeks) {
  // The position below keeps a plain pointer to this account. Declaring the account first makes it
  // outlive the position.
  Account account(nbtest::PlainAccountServices(), nbtest::PlainAccountHost(), nbtest::QuietSectionHosts(), 0, "", false);
  account.name = "TRADER1";
  account.secondaryName = "Main book";
  auto option = std::make_shared<Position>(nullptr, &account);
  option->shares = 10;
  option->underlierPrice = 150;
  auto sym = std::make_shared<SymData>();
  auto info = std::make_shared<OptionInfo>();
  info->timeWeight = 0.5;
  sym->option = info;
  Run([&] {
    option->quote = std::make_shared<Quote>(nbmarketdata::NoSessionMarketData(), "!IBM C150");
    option->quote->delta = 0.5;
    option->quote->vega = 0.2;
    // The time weight reaches the position through its quote: symbol data, then option details.
    // Without this link the time-weighted column would have no weight to apply.
    option->quote->symData = sym;
  });
  // The multiplier is read from the position once its quote is in place, so the expected figures
  // hold whatever the contract size is.
  const double m = option->GetMultiplier();
  // It has shares and an underlier price but no quote, so there are no greeks to multiply and the
  // columns must show .00.
  auto unquoted = std::make_shared<Position>(nullptr, nullptr);
  unquoted->shares = 10;
  unquoted->underlierPrice = 150;
  struct Case {
    ColumnIDPtr column;
    PositionPtr position;
    double figure;  // a price shown with the position's decimals; NaN for a text column
    const char* text;
  };
  // Before the multiplier, the dollar delta is 10 x 0.5 x 150 = 750, the percent delta is a
  // hundredth of that, 7.5, and the time-weighted vega is 10 x 0.2 x 0.5 = 1.
  const Case cases[] = {
      {COL_GREEKS_VAL_DELTA, option, m * 10 * 0.5 * 150, nullptr},
      {COL_GREEKS_POS_PERC_DELTA, option, m * 10 * 0.5 * 150 * 0.01, nullptr},
      {COL_GREEKS_POS_TW_VEGA, option, m * 10 * 0.2 * 0.5, nullptr},
      {COL_GREEKS_VAL_DELTA, unquoted, 0, ".00"},
      {COL_GREEKS_POS_TW_VEGA, unquoted, 0, ".00"},
      {COL_ACCOUNTID, option, 0, "TRADER1"},
      {COL_ACCOUNTDESC, option, 0, "Main book"},
      {COL_ACCOUNTID, unquoted, 0, ""},
  };
  for (const Case& c : cases) {
    std::string text;
    double value = 0;
    Run([&] {
      PlainRow row;
      UpdateMarketMakerAndPositionCells({c.column}, 0, row, "!IBM C150", nullptr, c.position);
      const CellPtr cell = row.GetCell(c.column);
      ASSERT_TRUE(cell) << c.column->GetName();
      text = cell->GetText();
      if (nb_adt::is<PriceCell>(*cell)) value = static_cast<PriceCell&>(*cell).value;
    });
    // A case that gives a text is compared by text and its figure is ignored. The others compare
    // the raw value, which avoids any rounding done for display.
    if (c.text)
      EXPECT_EQ(text, c.text) << c.column->GetName();
    else
      EXPECT_DOUBLE_EQ(value, c.figure) << c.column->GetName();
  }
  // The quote was made inside Run and is released there too, before the account and the position
  // go out of scope.
  Run([&] { option->quote.reset(); });
}

}  // namespace
