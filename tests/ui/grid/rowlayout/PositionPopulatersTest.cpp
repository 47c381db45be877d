// Position columns and the quote colour rule.
#include <memory>
#include <string>

#include "Business/accounts/Position.h"
#include "RowLayoutTestSupport.h"
#include "ui/grid/rowlayout/PositionPopulaters.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"

namespace {

using namespace SymbolRowLayoutDetails;
using rowtest::PlainRow;

TEST(QuoteColourRuleTest, ChosenByTheLowFourBits) {
  Quote q;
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
  for (const Case& c : {Case{0, -1}, Case{1, 1}, Case{2, -1}, Case{3, 1}, Case{0x11, 1}, Case{0x13, 1}, Case{7, -1}})
    EXPECT_EQ(QuoteColourRule(c.argument, q), c.sign) << c.argument;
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
  std::string Text(const ColumnIDPtr& column, const PositionPtr& position, const QuotePtr& quote = nullptr) {
    std::string text;
    Run([&] {
      PlainRow row;
      UpdateMarketMakerAndPositionCells({column}, 0, row, "IBM", quote, position);
      text = row.GetCell(column) ? row.GetCell(column)->GetText() : "<none>";
    });
    return text;
  }
};

TEST_F(PositionPopulatersTest, FlatAndFreshPositions) {
  auto traded = std::make_shared<Position>(nullptr, nullptr);
  traded->dayTradedShares = 200;
  traded->dayTradedValue = 200 * 10.375;
  traded->dayBoughtShares = 100;
  traded->dayBoughtValue = 100 * 10.25;
  traded->daySoldShares = 100;
  traded->daySoldValue = -100 * 10.50;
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

TEST_F(PositionPopulatersTest, PriceDecimalsFollowTheLevelTwoQuote) {
  auto position = std::make_shared<Position>(nullptr, nullptr);
  position->dayBoughtShares = 3;
  position->dayBoughtValue = 10.001 * 3;
  QuotePtr quote;
  Run([&] { quote = Quote::GetFixed("IBM", true); });
  EXPECT_EQ(Text(COL_BUYPRICE, position), "10.00");
  EXPECT_EQ(Text(COL_BUYPRICE, position, quote), "10.001");
}

TEST_F(PositionPopulatersTest, ColourisedPositionTakesTheSignOfItsOwnQuote) {
  Run([&] {
    auto position = std::make_shared<Position>(nullptr, nullptr);
    position->shares = 100;
    position->quote = std::make_shared<Quote>("IBM");
    position->quote->netChange = 1.25;
    PlainRow row;
    UpdateMarketMakerAndPositionCells({COL_POSITION_C, COL_POSITION}, 0, row, "IBM", nullptr, position);
    EXPECT_EQ(row.GetCell(COL_POSITION_C)->colorMode, 1);
    EXPECT_EQ(row.GetCell(COL_POSITION_C)->GetSign(), 1);
    EXPECT_EQ(row.GetCell(COL_POSITION)->colorMode, 0);
    position->quote->netChange = -1;
    EXPECT_FALSE(UpdateMarketMakerAndPositionCells({COL_POSITION_C}, 0, row, "IBM", nullptr, position));
    EXPECT_EQ(row.GetCell(COL_POSITION_C)->GetSign(), -1);
    position->quote.reset();
  });
}

}  // namespace
