// The account figures the risk sources bind and the account window shows.
#include <cmath>

#include "Business/accounts/AccountFigureGetters.h"

#include "Business/accounts/Account.h"
#include "Business/accounts/AccountFills.h"
#include "Business/accounts/AccountImpl.h"
#include "Business/accounts/Position.h"
#include "Business/accounts/UnderlierGroup.h"

using nborders::BPAmount;
using nborders::BPCount;

namespace nbaccounts {

namespace {

// Sums a position figure over the account's positions: all of them (sign 0), the long ones
// (sign 1) or the short ones (sign -1). Flat positions count for neither side. The position
// sums (`sums`) leave test symbols out while the account does not count them.
template <class Fn>
BPAmount SumPositions(const Account& account, Fn fn, int sign, bool sums) {
  BPAmount sum;
  for (const auto& [symbol, p] : account.positions) {
    if (!p || (sign > 0 && p->shares <= 0) || (sign < 0 && p->shares >= 0)) continue;
    if (sums && !account.testStockStats && p->isTestSymbol) continue;
    const BPAmount add = fn(*p);
    for (size_t i = 0; i < 4; ++i) sum.c[i] += add.c[i];
    sum.valid |= add.valid;
  }
  return sum;
}

template <class Map, class Fn>
BPCount SumGroupCounts(const Map& groups, Fn fn) {
  BPCount n;
  for (const auto& [key, g] : groups) {
    if (!g) continue;
    const BPCount add = fn(g->Sums());
    n.equity += add.equity;
    n.second += add.second;
    n.option += add.option;
  }
  return n;
}

template <class Map, class Fn>
BPAmount SumGroupAmounts(const Map& groups, Fn fn) {
  BPAmount sum;
  for (const auto& [key, g] : groups) {
    if (!g) continue;
    const BPAmount add = fn(g->Sums());
    for (size_t i = 0; i < 4; ++i) sum.c[i] += add.c[i];
  }
  return sum;
}

}  // namespace

// The executor's buying-power reply carries equity and running balance as its further figures.
BPAmount Account::GetEquity() const { return bpFigures[0]; }
BPAmount Account::GetRunningBalance() const { return bpFigures[1]; }

BPAmount Account::GetClosedPL() const {
  return SumPositions(*this, [](const Position& p) { return p.GetClosedPLByMethod(); }, 0, false);
}
BPAmount Account::GetOpenPL() const {
  return SumPositions(*this, [](const Position& p) { return p.GetOpenPL(); }, 0, true);
}
BPAmount Account::GetLongValue() const {
  return SumPositions(*this, [](const Position& p) { return p.positionValue; }, 1, true);
}
BPAmount Account::GetShortValue() const {
  return SumPositions(*this, [](const Position& p) { return p.positionValue; }, -1, true);
}

BPAmount Account::GetNetDollarValue() const {
  const BPAmount l = SumPositions(*this, [](const Position& p) { return p.dollarValue; }, 1, true);
  const BPAmount s = SumPositions(*this, [](const Position& p) { return p.dollarValue; }, -1, true);
  BPAmount n;
  n.c[0] = std::fabs(l.c[0] - s.c[0]);
  n.c[1] = std::fabs(l.c[1] - s.c[1]);
  n.c[3] = std::fabs(l.c[3] - s.c[3]);
  // Stocks from the net figures, not from the stock components of the two sides.
  n.c[2] = std::fabs(n.c[0] - n.c[3]);
  n.valid = 0;
  return n;
}

namespace AccountFigureGetters {

double MarkedAverage(const Account& a) {
  // Shares and contracts traded.
  const int64_t traded = int64_t{a.Fills().Fees()[0][0]} + a.Fills().Fees()[1][0];
  if (traded == 0) return 0;
  const BPAmount open = a.GetOpenPL(), closed = a.GetClosedPL();
  return (open.c[0] + open.c[1] + closed.c[0] + closed.c[1]) / static_cast<double>(traded);
}

BPAmount MaxIntradayValue(const Account& a) { return a.figures.highWater[0]; }

BPCount WinnerCounts(const Account& a) {
  return SumGroupCounts(a.underlierGroups, [](const auto& sums) { return sums.winnerCounts; });
}
BPCount LoserCounts(const Account& a) {
  return SumGroupCounts(a.underlierGroups, [](const auto& sums) { return sums.loserCounts; });
}
BPAmount Gains(const Account& a) {
  return SumGroupAmounts(a.underlierGroups, [](const auto& sums) { return sums.gains; });
}
BPAmount Losses(const Account& a) {
  return SumGroupAmounts(a.underlierGroups, [](const auto& sums) { return sums.losses; });
}

double UnrealizedBPMod(const Account& a) { return a.impl ? a.impl->unrealizedBPMod : 0.0; }

double PortfolioMargin(const Account& a) { return a.impl ? a.impl->grossMargin : std::nan(""); }

}  // namespace AccountFigureGetters

}  // namespace nbaccounts
