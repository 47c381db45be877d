// Close/open allocation of working orders, its report, and the underlier group sums.
#include <gtest/gtest.h>

#include "Business/accounts/OrderAllocation.h"
#include "Business/accounts/PositionFigures.h"
#include "PositionTestSupport.h"

using nbaccounts::ComplexOrderDiff;
using nbaccounts::DiffLeg;
using nbaccounts::OrderDesc;
using nbaccounts::Position;
using nbaccounts::UnderlierGroup;
using nbaccounts::UnderlierSums;
using nborders::Order;
using nborders::OrderArgs;
using nborders::OrderLeg;
using nborders::cancel_type;
using nborders::general;
using nborders::sendorder_ssm;
using nborders::uninitiated;
using nborders::update_ssm;
namespace AccountMessages = nbaccounts::AccountMessages;
namespace AccountPositions = nbaccounts::AccountPositions;
namespace figures = nbaccounts::figures;

namespace {

using namespace postest;

// One working order as a table row. The key doubles as the order id, and cancelType matters to the
// result: the same long sales keep their opening shares under general and lose them under
// uninitiated.
struct OrderSpec {
  int32_t key;
  char side;
  int32_t shares;
  double price;
  const char* type;  // "" limit, "[X]" stop
  bool market;
  cancel_type cancelType;
};

// Builds an order as if it were already working: acknowledged, with all its shares still active.
// The tests set activeShares themselves, here and for the complex orders, because that is the
// quantity left to allocate.
std::shared_ptr<Order> MakeOrder(const std::string& symbol, const OrderSpec& s) {
  OrderArgs args;
  args.symbol = symbol;
  args.key = s.key;
  args.orderId = s.key;
  args.side = s.side;
  args.shares = s.shares;
  args.price = s.price;
  args.orderType = s.type;
  args.isMarket = s.market;
  auto o = std::make_shared<Order>(args);
  o->activeShares = s.shares;
  o->isAcknowledged = true;
  o->cancelType = s.cancelType;
  return o;
}

// Each row gives a position and its orders and expects the split of every collected leg. Orders
// use up the position in decision order: long 100 with sells of 60 at 10.00 and 80 at 10.50 gives
// 60/0 first, leaving 40 to close, so the second is 40/40. The orders are listed out of sequence
// in several rows so that the sorting is tested too.
TEST_F(PositionFixture, CollectAndAllocate) {
  struct Row {
    const char* name;
    int32_t position;
    bool buySide;
    std::vector<OrderSpec> orders;
    const char* allocation;  // "key:close/open" in decision order
  } rows[] = {
      {"long 100, sells of 60 and 80 (no adjustment)", 100, false,
       {{2, 'S', 80, 10.50, "", false, general}, {1, 'S', 60, 10.00, "", false, general}},
       "1:60/0 2:40/40"},
      {"the same long sales lose their opening shares", 100, false,
       {{2, 'S', 80, 10.50, "", false, uninitiated}, {1, 'S', 60, 10.00, "", false, uninitiated}},
       "1:60/0 2:40/0"},
      {"a short sale's closing shares become opening", 100, false,
       {{1, 'T', 60, 10.00, "", false, uninitiated}}, "1:0/60"},
      {"short 50, buy 80", -50, true, {{1, 'B', 80, 10, "", false, uninitiated}}, "1:50/30"},
      {"same price: by key; a market buy first", 0, true,
       {{5, 'B', 10, 10, "", false, general}, {3, 'B', 10, 10, "", false, general},
        {9, 'B', 10, 0, "", true, general}},
       "9:0/10 3:0/10 5:0/10"},
      {"sell stops count on the buy side, plain sells do not", 0, true,
       {{4, 'S', 10, 9, "[X]", false, general}, {6, 'S', 10, 9, "", false, general}}, "4:0/10"},
      {"stop sells before lower limit buys by their stop price", -30, true,
       {{7, 'B', 20, 9.0, "", false, general}, {8, 'S', 10, 9.5, "[X]", false, general}},
       "8:0/10 7:20/0"},
  };
  for (const Row& r : rows) {
    Run([&] {
      // A new account for each row, so that no position or order of the row before takes part in
      // the allocation.
      account = std::make_unique<FakeAccount>();
      auto p = account->GetOrCreatePosition(Equity("IBM"));
      p->shares = r.position;
      for (const OrderSpec& s : r.orders) p->AddActiveOrder(MakeOrder("IBM", s));
      ComplexOrderDiff diff(account.get(), r.buySide, "IBM", 8);
      // Collecting also sorts and allocates, which is why neither Sort nor Allocate is called
      // before the result is read. The 0 is the key of an order to leave out; no order here has
      // it.
      p->CollectComplexLegs(diff, 0);
      std::string got;
      for (const DiffLeg* leg : diff.order)
        got += (got.empty() ? "" : " ") + std::to_string(leg->order->key) + ":" + std::to_string(leg->closeShares) +
               "/" + std::to_string(leg->openShares);
      EXPECT_EQ(got, r.allocation) << r.name;
    });
  }
}

// Legs of complex orders come after single orders even when their keys are lower (13 before 11 and
// 12), and a leg with a nonzero last argument comes before an unmarked one, so 12 goes before 11.
TEST_F(PositionFixture, ComplexLegsAfterSingleOrdersMarkedLegsFirst) {
  Run([&] {
    auto ibm = Equity("IBM");
    auto p = account->GetOrCreatePosition(ibm);
    p->shares = 0;
    // Two units of a two-leg order. Only the IBM leg belongs to the diff below, and its size is
    // units times ratio: 2 × 50 = 100.
    auto complex = [&](int32_t key, int32_t legValue) {
      OrderArgs args;
      args.symbol = "IBM";
      args.key = args.orderId = key;
      args.shares = 2;
      args.legs = {OrderLeg('S', 1, 0, 0, 0, Equity("MSFT"), 0), OrderLeg('B', 50, 0, 0, 0, ibm, legValue)};
      auto o = Order::InitNew(args);
      o->activeShares = 2;
      return o;
    };
    p->AddActiveOrder(complex(11, 0));
    p->AddActiveOrder(complex(12, 1));
    p->AddActiveOrder(MakeOrder("IBM", {13, 'B', 30, 10, "", false, general}));
    p->AddActiveOrder(MakeOrder("IBM", {14, 'B', 30, 10, "", false, general}));
    ComplexOrderDiff diff(account.get(), true, "IBM", 8);
    p->CollectComplexLegs(diff, 14);  // the order being replaced is left out
    std::string got;
    // Prints key/leg index/shares. A single order has index 0 and the legs of a complex order
    // count from 1, so the IBM leg, second in its order, prints as 2.
    for (const DiffLeg* leg : diff.order)
      got += std::to_string(leg->order->key) + "/" + std::to_string(leg->legIndex) + "/" +
             std::to_string(leg->GetShares()) + " ";
    EXPECT_EQ(got, "13/0/30 12/2/100 11/2/100 ");
  });
}

// Follows one position through several reports. The steps build on each other: quantities stored
// on the orders by the first report are what make the second one silent, and the later parts
// replace the active orders and the position by hand.
TEST_F(PositionFixture, ReportTexts) {
  Run([&] {
    auto p = account->GetOrCreatePosition(Equity("IBM"));
    p->shares = 100;
    auto sale = MakeOrder("IBM", {7, 'S', 150, 10, "", false, uninitiated});
    auto shortSale = MakeOrder("IBM", {8, 'T', 50, 10.5, "", false, update_ssm});
    p->AddActiveOrder(sale);
    p->AddActiveOrder(shortSale);

    ComplexOrderDiff diff(account.get(), false, "IBM", 4);
    p->CollectComplexLegs(diff, 0);
    // A leg without an order stands for one about to be sent. It is added after collecting, so the
    // legs must be sorted and allocated again, starting from the full position, before the report
    // is made.
    diff.AddLeg(DiffLeg("IBM", 11.25, 40, 'T', ""));
    diff.Sort();
    diff.Allocate(p->shares);
    diff.Report(update_ssm);
    ASSERT_EQ(account->logs.size(), 1u);
    EXPECT_EQ(account->logs[0],
              "Short Sale Mgmt|IBM"
              "\n\t7 @10.00 from SELL-CLOSE 150 to CLOSE 100 OPEN 0"
              "\n\t8 @10.50 from SELL-OPEN 50 to CLOSE 0 OPEN 50"
              "\n\tnew order @11.25 to CLOSE 0 OPEN 40");
    // 7 needs replacing (it would sell 150 against 100): canceled with the report's type.
    EXPECT_EQ(account->canceled, (std::vector<std::pair<int32_t, cancel_type>>{{7, update_ssm}}));
    EXPECT_EQ(sale->ssmCloseQuantity, 100);
    EXPECT_EQ(shortSale->ssmOpenQuantity, 50);
    // The projection runs down by the full order sizes, not by the allocated shares: 100 - 150 =
    // -50, then -50 - 50 = -100.
    EXPECT_EQ(sale->projectedPosition, -50);
    EXPECT_EQ(shortSale->projectedPosition, -100);
    EXPECT_EQ(account->TakeTypes(), (std::vector<uint32_t>{AccountMessages::kOrderChange,
                                                           AccountMessages::kOrderChange}));

    // The same allocation again changes nothing and logs nothing.
    account->logs.clear();
    // The added leg is not part of this second diff, and both orders already carry the quantities
    // it arrives at, so there is nothing to report.
    ComplexOrderDiff again(account.get(), false, "IBM", 4);
    p->CollectComplexLegs(again, 0);
    again.Report(update_ssm);
    EXPECT_TRUE(account->logs.empty());
    EXPECT_TRUE(account->TakeTypes().empty());

    // A buy seen for the first time keeps its shares split in two.
    auto buy = MakeOrder("IBM", {9, 'B', 30, 9.5, "", false, uninitiated});
    p->shares = -10;
    p->activeOrders = {buy};
    // Short 10 with a buy of 30 splits into 10 closing and 20 opening. Unlike the long sale above,
    // the buy keeps both parts, so its size stands and no cancel is needed.
    ComplexOrderDiff buys(account.get(), true, "IBM", 4);
    p->CollectComplexLegs(buys, 0);
    buys.Report(update_ssm);
    EXPECT_EQ(account->logs.back(), "Short Sale Mgmt|IBM\n\t9 @9.50 from BUY 30 to BUY 10 + 20");
    EXPECT_EQ(buy->cancelType, uninitiated) << "nothing to replace";

    // Without write access an order that needs replacing is only marked.
    auto big = MakeOrder("IBM", {10, 'S', 130, 10, "", false, uninitiated});
    // Selling 130 against 100 would open 30 shares, so the order needs replacing as order 7 did.
    // The earlier cancel of 7 is cleared first, otherwise the check for no cancels would fail.
    p->shares = 100;
    p->activeOrders = {big};
    account->writeAccess = false;
    account->canceled.clear();
    ComplexOrderDiff sells(account.get(), false, "IBM", 4);
    p->CollectComplexLegs(sells, 0);
    sells.Report(update_ssm);
    EXPECT_TRUE(account->canceled.empty());
    EXPECT_EQ(big->cancelType, update_ssm);
  });
}

// An option sale of 10 that is marked as closing or opening cannot simply be split. With a
// position of 4 the plain split is 4/6: a closing order then ends at 0/0, while an opening order
// keeps the 4 only if optionSSMReplace is on.
TEST_F(PositionFixture, OptionAllocationRules) {
  struct Row {
    const char* name;
    int32_t isClose;
    bool replaceSetting;
    char statusCode;
    int32_t position;
    const char* allocation;
  } rows[] = {
      {"closing order fully closing", 1, false, 0, 10, "0:10/0"},
      {"closing order with opening shares loses both", 1, false, 0, 4, "0:0/0"},
      {"opening order given closing shares, setting off", 0, false, 0, 4, "0:0/0"},
      {"opening order given closing shares, setting on", 0, true, 0, 4, "0:4/0"},
      {"opening order opening all", 0, false, 0, 0, "0:0/10"},
      {"acknowledged closing order keeps only all its shares", 1, false, 'A', 10, "0:10/0"},
  };
  for (const Row& r : rows) {
    Run([&] {
      account = std::make_unique<FakeAccount>();
      // Must be set before the legs are collected, since the allocation that reads it happens
      // there.
      account->settings.optionSSMReplace = r.replaceSetting;
      auto p = account->GetOrCreatePosition(Option("!IBMC", Equity("IBM")));
      p->shares = r.position;
      auto o = MakeOrder("!IBMC", {1, 'S', 10, 1.0, "", false, uninitiated});
      o->isClose = r.isClose;
      o->statusCode = r.statusCode;
      p->AddActiveOrder(o);
      ComplexOrderDiff diff(account.get(), false, "!IBMC", 2);
      p->CollectComplexLegs(diff, 0);
      // Guards the index below. A failed assertion leaves only this lambda, so the remaining rows
      // still run.
      ASSERT_EQ(diff.order.size(), 1u) << r.name;
      // The leading 0 is fixed text, not the order's key, which is 1 in every row.
      std::string got = "0:" + std::to_string(diff.order[0]->closeShares) + "/" +
                        std::to_string(diff.order[0]->openShares);
      EXPECT_EQ(got, r.allocation) << r.name;
    });
  }
}

// The order already has the cancel type the report is made with. Its split of 10/0 is logged and
// stored on it, but no further cancel is sent.
TEST_F(PositionFixture, OptionReportText) {
  Run([&] {
    auto p = account->GetOrCreatePosition(Option("!IBMC", Equity("IBM")));
    p->shares = 10;
    auto o = MakeOrder("!IBMC", {1, 'S', 10, 1.0, "", false, sendorder_ssm});
    o->isClose = 1;
    p->AddActiveOrder(o);
    ComplexOrderDiff diff(account.get(), false, "!IBMC", 2);
    p->CollectComplexLegs(diff, 0);
    diff.Report(sendorder_ssm);
    EXPECT_EQ(account->logs, std::vector<std::string>{
                                 "Short Sale Mgmt|!IBMC\n\t1 @1.00 from SELL-CLOSE 10 to CLOSE 10 OPEN 0"});
    EXPECT_TRUE(account->canceled.empty());
    EXPECT_EQ(o->ssmCloseQuantity, 10) << "an order being replaced takes its quantities at once";
  });
}

// Sums a test stock and a short call of one underlier, with the setting off and on. Only the
// stock's share of the figures may differ between the passes; the call's must stay the same.
TEST_F(PositionFixture, UnderlierGroupSums) {
  for (bool testStats : {false, true}) {
    // Declared outside the first Run because the group is read after it has returned.
    std::shared_ptr<UnderlierGroup> group;
    std::shared_ptr<Position> stock, gone;
    Run([&] {
      account = std::make_unique<FakeAccount>();
      account->settings.testStockStats = testStats;
      account->settings.pnlMode = 1;
      auto under = Equity("ABC.TEST");
      stock = account->GetOrCreatePosition(under);
      AccountPositions::ApplyFillToPosition(*account, Fill(under, 100, 10), stock);
      stock->last = 12;
      auto call = account->GetOrCreatePosition(Option("!ABCC", under));
      AccountPositions::ApplyFillToPosition(*account, Fill(call->symData, -2, 1.0), call);
      call->last = 1.5;
      call->quote->delta = 0.5;
      call->quote->gamma = 0.1;
      // A third member made only to be destroyed: the map's entry and this reference must both be
      // released, or the position would live on and stay in the group.
      gone = account->GetOrCreatePosition(Option("!ABCP", under, 'P'));
      group = stock->underlierGroup;
      EXPECT_EQ(group, call->underlierGroup);
      EXPECT_EQ(group->members.size(), 3u);
      account->positions.erase("!ABCP");
      gone.reset();
      // Forgets what the fills recorded, so that the changes and the single bpUpdates checked
      // below are those of the delayed job.
      account->Clear();
    });
    Advance(Position::kJobDelay);
    using figures::Sum;
    // A reference into the group, so the group must be kept until the last check on it.
    const UnderlierSums& s = group->Sums();
    EXPECT_EQ(group->members.size(), 2u) << "the destroyed member is dropped";
    // A test symbol is neither summed nor reported unless "TestStockStats" is on.
    std::vector<std::string> expected = {"-1/-2/    "};
    // The stock, when reported, comes before the option.
    if (testStats) expected.insert(expected.begin(), "-1/100/    ");
    EXPECT_EQ(account->TakeChanges(), expected);
    EXPECT_EQ(account->bpUpdates, 1);
    // The stock is a test symbol: summed only with "TestStockStats".
    double stockOpen = testStats ? 200 : 0;
    EXPECT_DOUBLE_EQ(Sum(s.openPL), stockOpen - 100) << testStats;  // the short call lost 0.5 × 2 × 100
    EXPECT_EQ(s.winnerCounts.equity, testStats ? 1 : 0);
    EXPECT_EQ(s.loserCounts.option, 1);
    EXPECT_DOUBLE_EQ(Sum(s.losses), 100);
    // Position × 100 × the quote's figure: -2 × 100 × 0.5 = -100, and for gamma -2 × 100 × 0.1 =
    // -20. The stock's 100 shares add nothing to delta, even when it is summed.
    EXPECT_DOUBLE_EQ(s.delta, -100);
    EXPECT_DOUBLE_EQ(s.gamma, -20);
    // Valued at the fill price, 2 × 100 × 1.0 = 200; the last price of 1.5 would give 300.
    EXPECT_DOUBLE_EQ(Sum(s.shortDollarValue), 200);
    // Released inside Run, where they were obtained, rather than by leaving the loop body.
    Run([&] {
      stock.reset();
      group.reset();
    });
  }
}

// Needs no fixture: the description is made with a null account, and its fields are read straight
// back.
TEST(OrderDescTest, KeepsItsArguments) {
  auto data = Equity("IBM");
  auto d = OrderDesc::Make(nullptr, data, 'S', 300, 12.5, 'X', 0);
  EXPECT_EQ(d->symData, data);
  EXPECT_EQ(d->side, 'S');
  EXPECT_EQ(d->shares, 300);
  EXPECT_DOUBLE_EQ(d->price, 12.5);
  EXPECT_EQ(d->flag, 'X');
}

}  // namespace
