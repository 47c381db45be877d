// The profit figures of a position built from fills, and the fill bookkeeping itself.
#include <gtest/gtest.h>

#include "Business/accounts/PositionFigures.h"
#include "PositionTestSupport.h"
#include "tests/support/HeapAllocationCounter.h"

using nbaccounts::Position;
using nborders::FeeRates;
using nborders::Order;
using nborders::OrderArgs;
using nborders::SymData;
namespace AccountPositions = nbaccounts::AccountPositions;
namespace figures = nbaccounts::figures;

namespace {

using namespace postest;
using figures::Sum;

// One fill: positive shares buy, negative shares sell.
struct FillStep {
  int32_t shares;
  double price;
};

// Applies the fills in order to the account's position for the symbol. As the position is looked
// up before it is created, a second call on the same account continues the first;
// NetFiguresAndFees builds on that.
std::shared_ptr<Position> Build(FakeAccount& account, const std::shared_ptr<const SymData>& data,
                                std::initializer_list<FillStep> fills) {
  auto p = account.GetOrCreatePosition(data);
  for (const FillStep& f : fills) AccountPositions::ApplyFillToPosition(account, Fill(data, f.shares, f.price), p);
  return p;
}

TEST_F(PositionFixture, WorkedExamples) {
  struct Row {
    const char* name;
    int32_t method;  // 0 lots, 1 average
    std::vector<FillStep> fills;
    double bid, ask;
    int32_t shares;
    double lotRealized, marked, open, closedByMethod, averageCost, positionPrice;
  } rows[] = {
      // Buy 100 at 10, sell 50 at 12, marked at 11: marked 11 × 50 − (1000 − 600).
      {"fifo", 0, {{100, 10}, {-50, 12}}, 11, 11.5, 50, 100, 150, 50, 100, 10, 10},
      // Short 100 at 10, buy 50 at 8: lot amount 500 × -1 minus (400 − 1000).
      {"short", 0, {{-100, 10}, {50, 8}}, 8.5, 9, -50, 100, 150, 50, 100, 10, 10},
      // Average: closes 100 of 200 at the average cost 11.
      {"average", 1, {{100, 10}, {100, 12}, {-100, 13}}, 13, 13.5, 100, 300, 400, 100, 200, 12, 11},
      {"lots on the same fills", 0, {{100, 10}, {100, 12}, {-100, 13}}, 13, 13.5, 100, 300, 400, 100, 300, 12, 12},
      // Long 100 reversed by a sale of 150: 100 close against the lot, 50 open short at 12.
      {"reversal", 0, {{100, 10}, {-150, 12}}, 11.9, 12, -50, 200, 200, 0, 200, 12, 12},
  };
  Run([&] {
    for (const Row& r : rows) {
      // A new account for each row, since positions and running sums would otherwise carry over
      // from the row before.
      account = std::make_unique<FakeAccount>();
      // Mode 0 marks an open long at the bid and an open short at the ask, so the short row is
      // marked at 9 and the reversal at 12.
      account->settings.pnlMode = 0;
      account->plMethod = r.method;
      auto data = Equity("IBM");
      auto p = account->GetOrCreatePosition(data);
      for (const FillStep& f : r.fills) AccountPositions::ApplyFillToPosition(*account, Fill(data, f.shares, f.price), p);
      p->bid = r.bid;
      p->ask = r.ask;
      EXPECT_EQ(p->shares, r.shares) << r.name;
      // Realized by lots, first in first out, whatever the method: in the average row 100 × (13 −
      // 10) = 300.
      EXPECT_DOUBLE_EQ(Sum(p->GetLotRealizedPL()), r.lotRealized) << r.name;
      // Marked is the open value less the net money paid. Average row: 13 × 100 − (2200 − 1300) =
      // 400. Reversal: 12 × -50 − (1000 − 1800) = 200.
      EXPECT_DOUBLE_EQ(Sum(p->GetMarkedPL()), r.marked) << r.name;
      // Open is marked less the part realized by lots, under both methods. In the average row that
      // is 400 − 300 = 100, even though the method itself closes 200.
      EXPECT_DOUBLE_EQ(Sum(p->GetOpenPL()), r.open) << r.name;
      EXPECT_DOUBLE_EQ(Sum(p->GetClosedPLByMethod()), r.closedByMethod) << r.name;
      // The average cost comes from the lots still open, so both rows with the same fills give 12.
      // The position price below follows the method: 11 for the average, 12 for lots.
      EXPECT_DOUBLE_EQ(p->GetAverageCost(), r.averageCost) << r.name;
      EXPECT_DOUBLE_EQ(p->GetPositionPrice(), r.positionPrice) << r.name;
      // The lot book and the position keep separate share counts, and every fill must leave them
      // equal.
      EXPECT_EQ(p->lots.netShares, r.shares) << r.name;
    }
  });
}

TEST_F(PositionFixture, AverageMethodMembers) {
  Run([&] {
    account->plMethod = 1;
    auto data = Equity("IBM");
    auto p = Build(*account, data, {{100, 10}, {100, 12}, {-100, 13}});
    // Both ways of closing are booked side by side. The average takes 100 × (13 − 11) = 200, the
    // lots 100 × (13 − 10) = 300, and the account keeps a running sum of each.
    EXPECT_DOUBLE_EQ(Sum(p->closedPL), 200);
    // This member is the cost of all the shares left, 100 × 11; the cost basis below is the same
    // amount per share.
    EXPECT_DOUBLE_EQ(Sum(p->avgCost), 1100);
    EXPECT_DOUBLE_EQ(Sum(p->cbClosedPL), 200);
    EXPECT_DOUBLE_EQ(p->GetCostBasis(), 11);
    EXPECT_DOUBLE_EQ(Sum(account->sums.avgClosedSum), 200);
    EXPECT_DOUBLE_EQ(Sum(account->sums.lotClosedSum), 300);
    EXPECT_DOUBLE_EQ(Sum(p->lotClosedPL), 300);
  });
}

TEST_F(PositionFixture, ReversalOpensTheRemainderAndRecomputesTheMargin) {
  Run([&] {
    auto data = Equity("IBM");
    auto p = Build(*account, data, {{100, 10}});
    p->marginRate = -5;  // stale: the reversal must recompute it
    // The result is 0 because the position was open before the fill and is open after it; turning
    // from long to short counts neither as an opening nor as a closing.
    EXPECT_EQ(AccountPositions::ApplyFillToPosition(*account, Fill(data, -150, 12), p), 0);
    EXPECT_EQ(p->shares, -50);
    ASSERT_EQ(p->lots.lots.size(), 1u);
    EXPECT_EQ(p->lots.lots.front().shares, -50);
    // The 50 shares left over open at the fill's price, 50 × 12 = 600. The amount is positive even
    // though the lot is short.
    EXPECT_DOUBLE_EQ(Sum(p->lotAmount), 600);
    EXPECT_DOUBLE_EQ(Sum(p->dollarValue), 600);
    EXPECT_DOUBLE_EQ(p->marginRate, 100);
    EXPECT_EQ(p->lots.closedLots.size(), 1u);
    EXPECT_EQ(p->lots.closedLots.front()->shares, 100);
    // A reversal must move the symbol from one set to the other; leaving it in both would count it
    // as long and short at once.
    EXPECT_EQ(account->shorts.count("IBM"), 1u);
    EXPECT_EQ(account->longs.count("IBM"), 0u);
  });
}

TEST_F(PositionFixture, NetFiguresAndFees) {
  Run([&] {
    // The first three rates are for stocks, per 1000 shares traded, removed and added; the last
    // three are for options, per contract, in the same order. The added part is a credit.
    account->settings.feeRates = FeeRates{2, 3, 1, 0.5, 0.25, 0.1};
    struct Row {
      const char* symbol;
      int32_t traded, removed, added;
      double fees;
    } rows[] = {
        {"IBM", 1000, 400, 200, 1.2 + 2 - 0.2},
        {"!IBMC", 10, 4, 2, 5 + 1 - 0.2},
        {".SPX", 1000, 400, 200, 0},
    };
    for (const Row& r : rows) {
      Position p(r.symbol[0] == '!' ? Option(r.symbol, Equity("IBM")) : Equity(r.symbol), account.get());
      p.tradedShares = r.traded;
      p.removedLiquidityShares = r.removed;
      p.addedLiquidityShares = r.added;
      // IBM: 1000 traded at 2 per thousand is 2, 400 removed at 3 is 1.2, and 200 added at 1 gives
      // back 0.2. The option: 10 × 0.5 + 4 × 0.25 − 2 × 0.1 = 5.8. The index symbol pays nothing.
      EXPECT_NEAR(Sum(p.GetFees()), r.fees, 1e-9) << r.symbol;
    }

    auto data = Equity("IBM");
    auto p = Build(*account, data, {{100, 10}});
    p->tradedShares = 100;
    EXPECT_DOUBLE_EQ(Sum(p->GetNetClosedPL()), 0) << "traded shares equal the position: nothing closed";
    p->AddFill(0, 0, 0);
    Build(*account, data, {{-50, 12}});
    // The test sets the traded shares itself: 100 bought and 50 sold.
    p->tradedShares = 150;
    // The sale closes 50 × (12 − 10) = 100, and 150 traded shares at 2 per thousand cost 0.3. The
    // marked figure below bears the same 0.3.
    EXPECT_DOUBLE_EQ(Sum(p->GetNetClosedPL()), 100 - 0.3);
    EXPECT_DOUBLE_EQ(Sum(p->GetNetMarkedPL()), Sum(p->GetMarkedPL()) - 0.3);
  });
}

TEST_F(PositionFixture, MarkingRules) {
  struct Row {
    const char* name;
    int32_t rule;
    char status;
    int32_t shares;
    double bid, ask, last, close, nyseLast, fill;
    double mark;
  } rows[] = {
      {"open long at the bid", 0, 'F', 100, 10, 11, 12, 9, 0, 8, 10},
      {"open short at the ask", 0, 'F', -100, 10, 11, 12, 9, 0, 8, 11},
      {"open long without a bid: average price", 0, 'F', 100, 0, 11, 12, 9, 0, 8, 8},
      {"closed: last", 0, 'D', 100, 10, 11, 12, 9, 0, 8, 12},
      {"closed: close", 0, 'D', 100, 10, 11, 0, 9, 0, 8, 9},
      {"closed: average price", 0, 'D', 100, 10, 11, 0, 0, 0, 8, 8},
      {"rule 1: last", 1, 'F', 100, 10, 11, 12, 9, 0, 8, 12},
      {"rule 2: NYSE last", 2, 'F', 100, 10, 11, 12, 9, 11.5, 8, 11.5},
      {"rule 2 without NYSE print", 2, 'F', 100, 10, 11, 12, 9, 0, 8, 12},
      {"other rule: average price", 5, 'F', 100, 10, 11, 12, 9, 0, 8, 8},
  };
  for (const Row& r : rows) {
    Run([&] {
      account = std::make_unique<FakeAccount>();
      account->settings.pnlMode = r.rule;
      account->marketStatus = r.status;
      auto data = Equity("IBM");
      // The fill comes first and the prices after it, so the row's prices are the ones in force
      // when the mark is read.
      auto p = Build(*account, data, {{r.shares, r.fill}});
      p->bid = r.bid;
      p->ask = r.ask;
      p->last = r.last;
      p->close = r.close;
      p->nyseLast = r.nyseLast;
      // Within a row the prices that are set all differ, so the mark shows which source was
      // chosen. With rule 0 a long lacking a bid goes to its average price 8, not to the last
      // price 12; once the status is 'D', last, close and average price are tried in that order
      // and the quote is left aside.
      EXPECT_DOUBLE_EQ(p->GetMarkPrice(), r.mark) << r.name;
    });
  }
  Run([&] {
    // Closed with no price at all: the newest fill price.
    account->marketStatus = 'D';
    // Built without a fill, so there is no average price to fall back on.
    Position flat(Equity("MSFT"), account.get());
    flat.lastFillPrice = 7;
    EXPECT_DOUBLE_EQ(flat.GetMarkPrice(), 7);
  });
}

TEST_F(PositionFixture, OptionMarkAndPremium) {
  struct Row {
    double bid, ask, last, close;
    double mark;
  } rows[] = {
      {0, 0.20, 0.15, 0.1, 0.10},  // the mid
      {0.1, 0, 0.15, 0.05, 0.15},  // no valid ask: last
      {0.1, 0, 0, 0.05, 0.05},     // then close
      {0, 999999999.0, 0, 0, 0},
  };
  Run([&] {
    for (const Row& r : rows) {
      // A bid of 0 still counts for an option: 0 and 0.20 give a mid of 0.10. The ask decides
      // whether there is a quote, and neither 0 nor 999999999 passes as one.
      Position p(Option("!IBMC", Equity("IBM")), account.get());
      p.bid = r.bid;
      p.ask = r.ask;
      p.last = r.last;
      p.close = r.close;
      EXPECT_DOUBLE_EQ(p.GetMarkPrice(), r.mark) << r.bid << " " << r.ask;
    }
    auto data = Option("!IBMC", Equity("IBM"));
    auto p = Build(*account, data, {{2, 1.0}});
    // The figures below are written through the quote, so the test stops here if the position has
    // none.
    ASSERT_TRUE(p->quote);
    p->SetLastFillPrice(1.0);
    p->quote->optionFigure1 = 1.1;
    p->quote->optionFigure2 = 1.3;
    p->quote->delta = 0.5;
    p->quote->vega = 0.2;
    // The premium price is the middle of the two option figures, (1.1 + 1.3) / 2 = 1.2. For 2
    // contracts of 100 shares that gives a premium of 1.2 × 200 = 240, a delta of 0.5 × 200 = 100
    // and a vega of 0.2 × 200 = 40.
    EXPECT_DOUBLE_EQ(p->GetPremiumPrice(), 1.2);
    EXPECT_DOUBLE_EQ(p->GetPositionPremium(), 240);
    EXPECT_DOUBLE_EQ(p->GetPositionDelta(), 100);
    EXPECT_DOUBLE_EQ(p->GetTimeWeightedVega(), 40);
    p->quote->optionFigure1 = 0;
    p->quote->optionFigure2 = 0;
    // With both option figures at 0 the price comes from the middle of this second pair, (0.9 +
    // 1.1) / 2 = 1.0.
    p->quote->secondOptionBidAsk = {0.9, 1.1};
    EXPECT_DOUBLE_EQ(p->GetPremiumPrice(), 1.0);
    p->quote->secondOptionBidAsk = {0, 0};
    EXPECT_DOUBLE_EQ(p->GetPremiumPrice(), 1.0);  // the newest fill price
  });
}

TEST_F(PositionFixture, CostBasisFigures) {
  Run([&] {
    auto data = Equity("IBM");
    auto zero = account->GetOrCreatePosition(Equity("ZERO"));
    auto z = Fill(zero->symData, 100, 10);
    z->costAmount = 0;  // no cost basis known
    AccountPositions::ApplyFillToPosition(*account, z, zero);
    zero->bid = 11;
    EXPECT_DOUBLE_EQ(zero->GetCostBasis(), 0);
    // The percentages would divide by the cost basis; with a basis of 0 they must give 0 and not
    // infinity or NaN.
    EXPECT_DOUBLE_EQ(zero->GetPercentChangeCB(), 0);
    EXPECT_DOUBLE_EQ(zero->GetPercentChangeCBOpenPL(), 0);

    auto p = Build(*account, data, {{100, 10}});
    p->bid = 11;
    EXPECT_DOUBLE_EQ(p->GetCostBasis(), 10);
    EXPECT_DOUBLE_EQ(Sum(p->GetCBMarkedPL()), 100);
    // The change is in percent, not a fraction: from 10 to 11 is 10, while the change per share is
    // 1.
    EXPECT_DOUBLE_EQ(p->GetPercentChangeCB(), 10);
    EXPECT_DOUBLE_EQ(p->GetChangePerShare(), 1);
    EXPECT_DOUBLE_EQ(p->GetDynamicDollarValue(), 1100);
    // With no shares there is nothing to divide by, and each per-share figure must come out as 0.
    Position flat(Equity("MSFT"), account.get());
    EXPECT_DOUBLE_EQ(flat.GetChangePerShare(), 0);
    EXPECT_DOUBLE_EQ(flat.GetCostBasis(), 0);
    EXPECT_DOUBLE_EQ(flat.GetNetOpenPL(), 0);
  });
}

TEST_F(PositionFixture, FillResultsAndCancelOnZeroPosition) {
  Run([&] {
    account->settings.cancelOnZeroPositions = true;
    auto data = Equity("IBM");
    auto p = account->GetOrCreatePosition(data);
    // The result tells how the fill changed the open state: 1 when it opened the position, 0 when
    // it stayed as it was, -1 when it closed. Market data and the account's open set follow the
    // same steps.
    EXPECT_EQ(AccountPositions::ApplyFillToPosition(*account, Fill(data, 100, 10), p), 1);
    EXPECT_TRUE(p->marketDataAttached);
    EXPECT_EQ(account->open.count("IBM"), 1u);
    EXPECT_EQ(AccountPositions::ApplyFillToPosition(*account, Fill(data, 100, 11), p), 0);

    OrderArgs args;
    args.symbol = "IBM";
    args.side = 'S';
    // The comma expression sets the id in the shared args and then yields args itself, so each
    // order is built with its own id.
    auto working = std::make_shared<Order>((args.orderId = 1, args));
    auto recentCancel = std::make_shared<Order>((args.orderId = 2, args));
    recentCancel->cancelPending = true;
    recentCancel->cancelTime = clock.NowTicks() - 50'000'000;
    auto oldCancel = std::make_shared<Order>((args.orderId = 3, args));
    oldCancel->cancelPending = true;
    // One tick past the limit. An order whose cancel has been pending for exactly 50,000,000 ticks
    // is still named in the cancel below; this one is left out.
    oldCancel->cancelTime = clock.NowTicks() - 50'000'001;
    for (auto& o : {working, recentCancel, oldCancel}) p->AddActiveOrder(o);
    // Pending sell shares keep the position open even at 0 shares. The sale of 200 below therefore
    // returns 0, while the later fall to 0, with nothing pending, returns -1.
    p->pendingSellShares = 300;

    auto reported = Fill(data, -200, 12);  // a report from the executor: no cancel
    EXPECT_EQ(AccountPositions::ApplyFillToPosition(*account, reported, p), 0);
    EXPECT_TRUE(account->zeroCancels.empty());
    AccountPositions::ApplyFillToPosition(*account, Fill(data, 200, 12), p);
    auto mock = Fill(data, -200, 12);
    // Clearing the flag makes this fill differ from the reported one above. Both take the position
    // from 200 to 0, but this one asks for the cancel.
    mock->reportFlag = 0;
    AccountPositions::ApplyFillToPosition(*account, mock, p);
    // One request covers both orders, and the whole list is compared, so a second request would
    // fail here too.
    EXPECT_EQ(account->zeroCancels, std::vector<std::string>{"Cancel On Zero Pos: IBM: 1 2"});

    p->pendingSellShares = 0;
    EXPECT_EQ(AccountPositions::ApplyFillToPosition(*account, Fill(data, 100, 12), p), 0);  // open all along
    EXPECT_EQ(AccountPositions::ApplyFillToPosition(*account, Fill(data, -100, 12), p), -1);
    EXPECT_FALSE(p->marketDataAttached);
    EXPECT_EQ(account->open.count("IBM"), 0u);
    // From 0 shares a sale opens a short, which counts as an opening like any other.
    EXPECT_EQ(AccountPositions::ApplyFillToPosition(*account, Fill(data, -100, 12), p), 1);
  });
}

TEST_F(PositionFixture, OrderFiguresAndTestSymbols) {
  for (bool stats : {false, true}) {
    Run([&] {
      account = std::make_unique<FakeAccount>();
      account->settings.testStockStats = stats;
      OrderArgs args;
      args.key = 42;
      // The key ties the three together: the order carries 42, the account files it under 42, and
      // the closing fill names 42, so the fill's result can be booked on the order.
      auto order = std::make_shared<Order>(args);
      account->orders[42] = order;
      auto data = Equity("ABC.TEST");
      auto p = Build(*account, data, {{100, 10}});
      AccountPositions::ApplyFillToPosition(*account, Fill(data, -100, 11, 42), p);
      // The sale closes 100 × (11 − 10) = 100. For this symbol the account's sums take it only
      // when testStockStats is on, while the order's own closed figures have it either way.
      double counted = stats ? 100 : 0;
      EXPECT_DOUBLE_EQ(Sum(account->sums.avgClosedSum), counted) << stats;
      EXPECT_DOUBLE_EQ(Sum(account->sums.lotClosedSum), counted) << stats;
      EXPECT_DOUBLE_EQ(Sum(account->sums.lotClosedSum2), counted) << stats;
      EXPECT_DOUBLE_EQ(Sum(order->closedPL2), 100) << stats;
      EXPECT_DOUBLE_EQ(Sum(order->closedPL), 100) << stats;
      // This order figure goes with the account's sums and not with the order's closed figures, so
      // it is 0 when test symbols are not counted.
      EXPECT_DOUBLE_EQ(Sum(order->positionPLAtFill), counted) << stats;
      // The position is recorded after the fill has been applied: 100 − 100 = 0.
      EXPECT_EQ(order->positionAtFill, 0) << stats;
    });
  }
}

TEST_F(PositionFixture, OvernightLotsLeaveTheValueAsTheyCameIn) {
  // The route flag decides how a carried lot enters the position value: with 'P' at its cost, 100
  // × 10 = 1000, with 'A' at 0.
  for (char routeFlag : {'A', 'P'}) {
    Run([&] {
      account = std::make_unique<FakeAccount>();
      account->routeFlag = routeFlag;
      auto data = Equity("IBM");
      auto p = account->GetOrCreatePosition(data);
      auto carried = Fill(data, 100, 10);
      carried->isOvernight = true;
      AccountPositions::ApplyFillToPosition(*account, carried, p);
      EXPECT_EQ(p->overnightShares, 100);
      EXPECT_DOUBLE_EQ(Sum(p->positionValue), routeFlag == 'P' ? 1000 : 0);
      AccountPositions::ApplyFillToPosition(*account, Fill(data, -100, 11), p);
      EXPECT_EQ(p->shares, 0);
      EXPECT_EQ(p->overnightShares, 0);
      // The lot must leave by the amount it came in with. Taking off 1000 under 'A', where nothing
      // was added, would leave -1000 on a position without shares.
      EXPECT_DOUBLE_EQ(Sum(p->positionValue), 0) << routeFlag;
      EXPECT_DOUBLE_EQ(Sum(p->dollarValue), 0) << routeFlag;
    });
  }
}

TEST_F(PositionFixture, FigureCallsAllocateNothing) {
  Run([&] {
    auto data = Option("!IBMC", Equity("IBM"));
    auto p = Build(*account, data, {{5, 1.0}, {-2, 1.5}});
    p->bid = 1.2;
    p->ask = 1.4;
    p->quote->delta = 0.4;
    // The method is switched on a position that is already built, so the figures are read along
    // both paths from the same fills.
    for (int method : {0, 1}) {
      account->plMethod = method;
      // The counter is per thread, so the figures must be called on the thread that reads it. It
      // is read after the setup, whose allocations do not matter here.
      long before = nbtest::ThreadAllocations();
      double total = 0;
      total += p->GetMarkPrice() + Sum(p->GetMarkedPL()) + Sum(p->GetOpenPL()) + Sum(p->GetGainsFigures());
      total += Sum(p->GetClosedPLByMethod()) + Sum(p->GetNetMarkedPL()) + Sum(p->GetNetClosedPL());
      total += p->GetNetOpenPL() + p->GetChangePerShare() + Sum(p->GetCBOpenPL()) + Sum(p->GetCBClosedPL());
      total += p->GetAverageCost() + p->GetPositionPrice() + p->GetCostBasis() + p->GetPercentChangeCB();
      total += p->GetPercentChangeCBOpenPL() + p->GetDynamicDollarValue() + p->GetMarkedPLWithoutOvernight();
      total += p->GetValue() + p->GetDollarValueFigure() + p->GetPositionDelta() + p->GetPositionTheta();
      total += p->GetTimeWeightedVega() + p->GetPositionPremium() + Sum(p->GetSpreadAdjustment());
      total += Sum(p->GetGainPart()) + Sum(p->GetLossPart()) + Sum(p->GetFees());
      EXPECT_EQ(nbtest::ThreadAllocations() - before, 0) << method;
      // False only for NaN, so this catches a figure that is not a number; it also puts the total
      // to use, which gives the calls a result that is needed.
      EXPECT_TRUE(total == total);
    }
  });
}

TEST_F(PositionFixture, SpreadAdjustment) {
  struct Row {
    const char* name;
    bool option;
    bool marketOpen;
    int32_t shares;
    double fill, bid, ask;
    double adjustment;
  } rows[] = {
      {"long below cost, cost above mid", false, true, 100, 10, 9, 9.5, (9 - 9.25) * 100},
      {"long below cost, cost below mid", false, true, 100, 10, 9.9, 10.3, (9.9 - 10) * 100},
      {"long above cost", false, true, 100, 10, 10.1, 10.2, 0},
      {"short above cost", false, true, -100, 10, 10.6, 11, (11 - 10.8) * -100},
      {"market closed", false, false, 100, 10, 9, 9.5, 0},
      {"long option, mark above cost", true, true, 2, 1.0, 0.9, 1.3, (1.1 - 1.0) * 2 * 100},
      {"long option, bid above cost", true, true, 2, 1.0, 1.05, 1.3, 0},
  };
  for (const Row& r : rows) {
    Run([&] {
      account = std::make_unique<FakeAccount>();
      account->marketOpen = r.marketOpen;
      auto data = r.option ? Option("!IBMC", Equity("IBM"), 'C', 100, 100) : Equity("IBM");
      auto p = Build(*account, data, {{r.shares, r.fill}});
      p->bid = r.bid;
      p->ask = r.ask;
      // For stock the adjustment is the part of an open loss that comes from marking at the bid or
      // ask instead of the mid. Bought at 10 and quoted 9 to 9.5, the mid is 9.25 and the part is
      // (9 − 9.25) × 100 = -25. With the cost below the mid it reaches only to the cost: (9.9 −
      // 10) × 100 = -10. An option is marked at the mid, so there it is the gain that goes when
      // the bid is below cost: (1.1 − 1.0) × 200 = 20.
      EXPECT_NEAR(Sum(p->GetSpreadAdjustment()), r.adjustment, 1e-9) << r.name;
      double x = Sum(p->GetOpenPL()) - Sum(p->GetSpreadAdjustment());
      // Gain less loss must equal the open figure without the spread. In the first row the open
      // figure is (9 − 10) × 100 = -100, and taking off -25 leaves -75. The loss part is
      // subtracted, so a loss is held there as a positive amount.
      EXPECT_NEAR(Sum(p->GetGainPart()) - Sum(p->GetLossPart()), x, 1e-9) << r.name;
    });
  }
}

}  // namespace
