// The orders window's own cells: the three bands of the pair cells, "---", "Market" until the
// first fill, the stop of a stop limit, the entry-order prices and the state order.
#include <gtest/gtest.h>

#include <memory>

#include "Business/orders/Order.h"
#include "tests/ui/grid/GridTestSupport.h"
#include "ui/orders/OrderCells.h"

using nborders::LegFill;
using nborders::Order;
using nborders::OrderArgs;

using nbui::grid::CellData;
using plat::RECT;
using nbui::orders::LiquidityCell;
using nbui::orders::OrderEOPriceCell;
using nbui::orders::OrderPriceCell;
using nbui::orders::OrderQuantityCell;
using nbui::orders::StateCell;

using gridtest::CellCanvas;
using gridtest::DrawnText;

namespace {

constexpr uint32_t kLeft = 0, kRight = 2, kCentre = 6;
constexpr COLORREF kInk = 0x102030;

std::shared_ptr<Order> MakeOrder(double price, int shares, const std::string& type = {}, double second = 0) {
  OrderArgs a;
  a.symbol = "IBM";
  a.price = price;
  a.shares = shares;
  a.orderType = type;
  a.secondaryPrice = second;
  return std::make_shared<Order>(a);
}

void Fill(Order& o, int shares, double price) {
  o.executedShares += shares;
  o.activeShares -= shares;
  o.executedAmount[0] -= shares * price;  // a buy's cost is negative
}

}  // namespace

TEST(OrderCellsTest, PairCellsDrawInThreeBands) {
  CellCanvas c;
  struct Case {
    const char* what;
    std::shared_ptr<CellData> cell;
    RECT rect;
    std::vector<DrawnText> want;
    const char* text;
  } cases[] = {
      {"200 of 500", std::make_shared<OrderQuantityCell>(std::pair<int64_t, int64_t>{200, 500}), {0, 0, 110, 20},
       {{"200", 50, kRight, kInk}, {"/", 55, kCentre, kInk}, {"500", 60, kLeft, kInk}}, "200/500"},
      {"odd width", std::make_shared<OrderQuantityCell>(std::pair<int64_t, int64_t>{1, 2}), {0, 0, 111, 20},
       {{"1", 50, kRight, kInk}, {"/", 55, kCentre, kInk}, {"2", 61, kLeft, kInk}}, "1/2"},
      {"narrower than the slash", std::make_shared<OrderQuantityCell>(std::pair<int64_t, int64_t>{-3, 4}),
       {0, 0, 8, 20}, {{"/", 4, kCentre, kInk}}, "-3/4"},  // the side bands are empty
      {"no liquidity", std::make_shared<LiquidityCell>(), {0, 0, 110, 20}, {{"---", 55, kCentre, kInk}}, "0/0"},
      {"removed only", std::make_shared<LiquidityCell>(std::pair<int64_t, int64_t>{0, 300}), {0, 0, 110, 20},
       {{"0", 50, kRight, kInk}, {"/", 55, kCentre, kInk}, {"300", 60, kLeft, kInk}}, "0/300"},
      {"entry prices", std::make_shared<OrderEOPriceCell>(), {0, 0, 110, 20},
       {{"0.00", 50, kRight, kInk}, {"/", 55, kCentre, kInk}, {"0.00", 60, kLeft, kInk}}, "0.00/0.00"},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(c.Draw(*k.cell, k.rect), k.want) << k.what;
    EXPECT_EQ(k.cell->GetText(), k.text) << k.what;
  }
}

TEST(OrderCellsTest, PriceShowsMarketUntilTheFirstFillThenTheAverage) {
  CellCanvas c;
  auto market = MakeOrder(0, 500);
  market->isMarket = true;
  OrderPriceCell price;
  EXPECT_TRUE(price.FillFromOrder(*market));
  EXPECT_EQ(c.Draw(price), (std::vector<DrawnText>{{"Market", 50, kCentre, kInk}}));
  EXPECT_FALSE(price.FillFromOrder(*market)) << "nothing changed";
  Fill(*market, 200, 10.25);
  EXPECT_TRUE(price.FillFromOrder(*market));
  EXPECT_FALSE(price.showMarket);
  EXPECT_DOUBLE_EQ(price.value, 10.25);

  // A sell stop limit with stop 0.95 and limit 0.90: the stop, four decimals; the entry pair
  // shows its limit and its stop before any fill (never the stop twice), then the fills'
  // average and the stop.
  auto stop = MakeOrder(0.90, 100, "[LX]", 0.95);
  stop->side = 'S';
  EXPECT_TRUE(price.FillFromOrder(*stop));
  EXPECT_DOUBLE_EQ(price.value, 0.95);
  EXPECT_EQ(price.minDecimals, 4);
  EXPECT_EQ(price.maxDecimals, 4);
  EXPECT_EQ(price.GetText(), ".9500");
  OrderEOPriceCell entry;
  EXPECT_TRUE(entry.FillFromOrder(*stop));
  EXPECT_EQ(entry.GetText(), "0.90/0.95");
  {
    struct Case {
      const char* what;
      std::shared_ptr<Order> order;
      double filledAt;  // 0: no fill
      const char* text;
    } cases[] = {
        {"stop limit 21.90 / 21.80", MakeOrder(21.80, 100, "[X][LX]", 21.90), 0, "21.80/21.90"},
        {"stop limit filled at 21.85", MakeOrder(21.80, 100, "[X][LX]", 21.90), 21.85, "21.85/21.90"},
        {"plain limit", MakeOrder(21.80, 100), 0, "21.80/21.80"},
        {"plain stop", MakeOrder(21.90, 100, "[X]"), 0, "21.90/21.90"},
    };
    for (const Case& k : cases) {
      if (k.filledAt != 0) Fill(*k.order, 100, k.filledAt);
      OrderEOPriceCell cell;
      cell.FillFromOrder(*k.order);
      EXPECT_EQ(cell.GetText(), k.text) << k.what;
    }
  }

  // Entry-order prices keep two to four decimals.
  entry.value = {12.3, 12.34567};
  const auto drawn = c.Draw(entry, {0, 0, 110, 20});
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(drawn[0].text, "12.30");
  EXPECT_EQ(drawn[2].text, "12.3457");

  // A leg whose fills cost nothing shows blank, or Market for a market order not yet filled.
  auto complex = MakeOrder(1.5, 2);
  complex->legFills = {LegFill{0, 0, 0}, LegFill{300.0, 2, 2}};
  OrderPriceCell leg;
  leg.FillFromLeg(*complex, 1);
  EXPECT_FALSE(leg.showMarket);
  EXPECT_EQ(leg.value, 0);
  leg.FillFromLeg(*complex, 2);
  EXPECT_DOUBLE_EQ(leg.value, 150.0);
  complex->isMarket = true;
  EXPECT_TRUE(leg.FillFromLeg(*complex, 1));
  EXPECT_TRUE(leg.showMarket);
}

TEST(OrderCellsTest, ActiveStatesSortLastAndOthersKeepTheirOrder) {
  const StateCell a('A'), e('E'), c('C'), none(0);
  EXPECT_EQ(a.Compare(e), 1);
  EXPECT_EQ(e.Compare(a), -1);
  EXPECT_EQ(e.Compare(c), 0);
  EXPECT_EQ(c.Compare(e), 0);
  EXPECT_EQ(a.Compare(StateCell('A')), 0);
  EXPECT_EQ(none.GetText(), "");
  EXPECT_EQ(a.GetText(), "A");
  // Another cell class compares as greater.
  EXPECT_EQ(a.Compare(OrderQuantityCell()), -1);
  EXPECT_EQ(OrderQuantityCell({5, 1}).Compare(OrderQuantityCell({3, 9})), 1);
}
