// Order figures of watchlist items and the order sums of a watchlist's sum row.
#include <memory>
#include <string>

#include "Business/Application.h"
#include "Business/StartupSettings.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/Position.h"
#include "RowLayoutTestSupport.h"
#include "ui/grid/rowlayout/OrderPopulaters.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::grid::COL_ORDER_BP_UPDATING;
using nbui::grid::COL_ORDER_COST_UPDATING;
using nbui::grid::COL_ORDER_PRICE_UPDATING;
using nbui::grid::COL_ORDER_SIZE;
namespace SymbolRowLayoutDetails = nbui::grid::SymbolRowLayoutDetails;

using nbconfig::WatchlistItem;
using nbmarketdata::Quote;

namespace {

using namespace SymbolRowLayoutDetails;

// A list order line at a fixed price.
WatchlistItem Item(int32_t size, int32_t side, double price) {
  WatchlistItem item("IBM", 1);
  item.size = size;
  item.side = side;
  item.price = price;
  return item;
}

struct OrderPopulatersTest : ::testing::Test {
  void SetUp() override { Init(); }
};

TEST_F(OrderPopulatersTest, FiguresWithTheRequirementFactor) {
  Quote stock(nbmarketdata::NoSessionMarketData(), "IBM"), option(nbmarketdata::NoSessionMarketData(), "!IBM C150");
  stock.symbol = "IBM";
  option.symbol = "!IBM C150";
  const WatchlistItem buy = Item(100, 0, 10.0), sell = Item(100, 1, 10.0);
  struct Case {
    double factor;
    const Quote* quote;
    const WatchlistItem* item;
    double bp;
  };
  for (const Case& c : {Case{2.5, &stock, &buy, 2500}, Case{0.5, &stock, &buy, 1000}, Case{0.5, &option, &sell, 500},
                        Case{2.5, &stock, nullptr, 0}}) {
    const OrderAccountFigures account{c.factor, "XQJT"};
    EXPECT_DOUBLE_EQ(OrderFigure(*COL_ORDER_BP_UPDATING, c.item, *c.quote, nullptr, account), c.bp) << c.factor;
  }
  EXPECT_DOUBLE_EQ(OrderFigure(*COL_ORDER_PRICE_UPDATING, &buy, stock, nullptr), 10.0);
  EXPECT_DOUBLE_EQ(OrderFigure(*COL_ORDER_COST_UPDATING, &buy, stock, nullptr), 1000.0);
}

TEST_F(OrderPopulatersTest, SizeAndCostSums) {
  rowtest::PlainRow group;
  const ColumnSet columns{COL_ORDER_SIZE, COL_ORDER_COST_UPDATING};
  CreateRowCells(columns, group);
  auto quote = std::make_shared<Quote>(nbmarketdata::NoSessionMarketData(), "IBM");
  const WatchlistItem a = Item(100, 0, 10.0), b = Item(50, 0, 20.0);
  UpdatePositionRowCells(columns, group, "A", 1, quote, nullptr, &a);
  UpdatePositionRowCells(columns, group, "B", 1, quote, nullptr, &b);
  EXPECT_EQ(static_cast<const SumCell<int64_t>&>(*group.GetCell(COL_ORDER_SIZE)).Result(), 150);
  EXPECT_DOUBLE_EQ(static_cast<const SumCell<double>&>(*group.GetCell(COL_ORDER_COST_UPDATING)).Result(), 2000.0);
  // Without a quote the cost is left as it stands; a member taken out leaves both sums.
  EXPECT_FALSE(UpdatePositionRowCells({COL_ORDER_COST_UPDATING}, group, "C", 1, nullptr, nullptr, &a));
  EXPECT_TRUE(UpdateRowCells(columns, group, "B", 1, quote, nullptr, &b));
  EXPECT_EQ(static_cast<const SumCell<int64_t>&>(*group.GetCell(COL_ORDER_SIZE)).Result(), 100);
  EXPECT_DOUBLE_EQ(static_cast<const SumCell<double>&>(*group.GetCell(COL_ORDER_COST_UPDATING)).Result(), 1000.0);
}

// The program's own account reader: the account the quote's session follows (the selected one,
// else the default one) gives its margin group and its requirement factor, so an option
// line's buying power is size x price x the factor, and a stock's factor is raised by the
// symbol's requirement.
class OrderAccountOfTheApplication : public apptest::AppFixture {};

TEST_F(OrderAccountOfTheApplication, TheAccountsRequirementFactorReachesTheBuyingPowerFigure) {
  Init();
  auto app = std::make_unique<nbbusiness::Application>(nbbusiness::StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
  nbaccounts::Account& account = app->DefaultAccount();
  const WatchlistItem buy = Item(100, 0, 10.0);
  Quote option(app->MarketData(), "!IBM C150"), stock(app->MarketData(), "IBM");
  option.symbol = "!IBM C150";
  stock.symbol = "IBM";
  for (double leverage : {4.0, 2.0}) {
    account.leverage = leverage;
    const OrderAccountFigures figures = OrderAccountOf(app->MarketData().FollowedAccount());
    EXPECT_DOUBLE_EQ(figures.requirementFactor, leverage);
    EXPECT_EQ(figures.marginGroup, account.MarginGroup());
    EXPECT_DOUBLE_EQ(OrderFigure(*COL_ORDER_BP_UPDATING, &buy, option, nullptr), 1000.0 * leverage);
    // No symbol data: a requirement of 100 %.
    EXPECT_DOUBLE_EQ(OrderFigure(*COL_ORDER_BP_UPDATING, &buy, stock, nullptr), 1000.0 * std::max(leverage, 1.0));
  }
  app.reset();
}

}  // namespace
