#pragma once
// "Nothing lost": after a scenario has gone quiet, the account is compared with nimbrel-sim's
// ledger of the account's day. Each finding is one line of the report; an empty report means
// the two agree.
//
// Per order: shares = executed + canceled + rejected + killed + active, the executed shares
// (units of a complex order) and whether the order still works as the ledger has them, the
// same working orders on both sides, nothing unacknowledged but the orders named as held back.
// Per execution: every ledger execution id once (a duplicated report is one execution), the
// account's executions of each key adding up to the ledger's. Per symbol: the position is the
// signed fills plus the overnight shares, the pending shares those of the working orders (a
// complex leg's ratio times the units not ended, less what the leg filled) plus those named as
// held; the profit and loss on its three bases (marked, first-in-first-out
// lots, average cost) and the fees, recomputed from the ledger's fills, equal the position's
// figures. The buying power in use the account shows equals a model rebuilt from its lots and
// working orders. The dependency queue is empty and no "ERROR." line was logged but the
// expected ones.
#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Business/accounts/Account.h"
#include "Business/accounts/AccountImpl.h"
#include "Business/accounts/AccountReplies.h"
#include "Business/accounts/BPModel.h"
#include "Business/accounts/Position.h"
#include "Business/accounts/PositionFigures.h"
#include "Business/orders/Execution.h"
#include "Business/orders/ExecutorWire.h"
#include "Business/orders/OrderSettings.h"
#include "Business/orders/SymData.h"
#include "sim/ExecutorServer.h"

namespace nbrecon {

// One execution of the ledger, in the ledger's order.
struct LedgerFill {
  std::string symbol;
  char side = 'B';
  int32_t shares = 0;
  double price = 0;
  int32_t leg = 0;
  char liquidity = ' ';
};

// One order as the executor's replies tell it.
struct LedgerOrder {
  std::string symbol;
  char side = 'B';
  int32_t shares = 0;
  int32_t executed = 0;      // shares of every execution, legs included
  int32_t firstLegFilled = 0;  // a complex order's leg 1 (its units times the leg's ratio)
  std::map<int32_t, int32_t> legFilled;  // a complex order's shares by leg number
  bool complex = false;
  std::set<std::string> executionIds;
  std::string end;  // the word that ended it (CANCELED, PARTIALCXL, KILLED, REJECTED), else empty
  // Executed in the order's own units: a complex order's by its first leg's ratio.
  int32_t Units(int32_t firstLegRatio) const {
    return complex ? firstLegFilled / std::max(1, firstLegRatio) : executed;
  }
  bool Working(int32_t firstLegRatio = 1) const { return end.empty() && Units(firstLegRatio) < shares; }
};

struct LedgerDay {
  std::map<int32_t, LedgerOrder> orders;
  std::vector<LedgerFill> fills;  // each execution id once
};

inline LedgerDay DayOf(const std::vector<nbsim::ExecutorServer::LedgerEntry>& ledger) {
  namespace W = nborders::ExecutorWire;
  LedgerDay day;
  auto& orders = day.orders;
  for (const auto& e : ledger) {
    if (e.fromClient || e.line.size() < 82) continue;
    const std::string& l = e.line;
    std::string word = W::TextTrimmed(l, 72, 10);
    int32_t key = W::Number(l, 0, 10);
    if (key == 0) continue;
    if (word == "SENT") {
      LedgerOrder& o = orders[key];
      o.symbol = W::TextTrimmed(l, 26, 6);
      if (l.size() >= 112) {
        o.shares = W::Number(l, 82, 9);
        o.side = l[91];
      }
    } else if (word == "EXECUTED") {
      LedgerOrder& o = orders[key];
      std::string id = l.size() >= 113 ? W::TextTrimmed(l, 101, 12) : std::string();
      LedgerFill f;
      f.symbol = l.size() >= 148 ? W::TextTrimmed(l, 113, 35) : W::TextTrimmed(l, 26, 6);
      f.side = l[41];
      f.shares = W::Number(l, 32, 9);
      f.price = W::Price(l, 42, 20);
      f.leg = l.size() >= 87 ? W::Number(l, 82, 5) : 0;
      f.liquidity = l.size() > 90 ? l[90] : ' ';
      if (f.leg == 0) o.symbol = f.symbol;
      if (!o.executionIds.insert(id).second) continue;
      o.executed += f.shares;
      o.complex |= f.leg > 0;
      if (f.leg == 1) o.firstLegFilled += f.shares;
      if (f.leg > 0) o.legFilled[f.leg] += f.shares;
      day.fills.push_back(std::move(f));
    } else if (word == "CANCELED" || word == "PARTIALCXL" || word == "KILLED" || word == "REJECTED") {
      LedgerOrder& o = orders[key];
      o.end = word;
      if (word == "REJECTED" && o.shares == 0) {  // refused before it was ever sent
        o.symbol = W::TextTrimmed(l, 26, 6);
        o.shares = W::Number(l, 32, 9);
      }
    }
  }
  return day;
}

inline std::map<int32_t, LedgerOrder> OrdersOf(const std::vector<nbsim::ExecutorServer::LedgerEntry>& ledger) {
  return DayOf(ledger).orders;
}

// The three profit-and-loss bases and the liquidity counts of one symbol's fills.
struct FillFigures {
  int32_t bought = 0, sold = 0, added = 0, removed = 0;
  double buyValue = 0, sellValue = 0;
  double lotClosed = 0;      // first in, first out
  double averageClosed = 0;  // against the average cost
};

inline FillFigures FiguresOf(const std::vector<LedgerFill>& fills) {
  FillFigures f;
  std::deque<std::pair<int32_t, double>> lots;  // signed shares, price
  int32_t n = 0;
  double cost = 0;  // signed cost of the open shares
  for (const LedgerFill& x : fills) {
    const int32_t s = nborders::IsBuySide(x.side) ? 1 : -1;
    (s > 0 ? f.bought : f.sold) += x.shares;
    (s > 0 ? f.buyValue : f.sellValue) += x.shares * x.price;
    if (x.liquidity == 'A') f.added += x.shares;
    if (x.liquidity == 'R') f.removed += x.shares;
    int32_t rest = x.shares;
    while (rest > 0 && !lots.empty() && (lots.front().first > 0) != (s > 0)) {
      auto& lot = lots.front();
      int32_t q = std::min(rest, std::abs(lot.first));
      f.lotClosed += (s < 0 ? x.price - lot.second : lot.second - x.price) * q;
      lot.first += s * q;
      rest -= q;
      if (lot.first == 0) lots.pop_front();
    }
    if (rest > 0) lots.emplace_back(s * rest, x.price);
    rest = x.shares;
    if (n != 0 && (n > 0) != (s > 0)) {
      int32_t q = std::min(rest, std::abs(n));
      double average = cost / n;
      f.averageClosed += (x.price - average) * q * (n > 0 ? 1 : -1);
      cost -= average * q * (n > 0 ? 1 : -1);
      n += s * q;
      rest -= q;
    }
    cost += s * rest * x.price;
    n += s * rest;
  }
  return f;
}

struct Expectations {
  std::set<int32_t> heldBackOrderIds;             // orders waiting for write access or a link
  std::map<std::string, int32_t> overnightShares;  // by symbol
  std::map<std::string, int32_t> heldBuyShares, heldSellShares;  // pending in release and link queues
  std::vector<std::string> expectedErrors;         // substrings of the injected "ERROR." lines
};

inline std::vector<std::string> Reconcile(const nbaccounts::Account& a,
                                          const std::vector<nbsim::ExecutorServer::LedgerEntry>& ledger,
                                          const std::vector<std::string>& logLines, const Expectations& x = {}) {
  std::vector<std::string> faults;
  auto fault = [&](std::string s) { faults.push_back(std::move(s)); };
  const LedgerDay day = DayOf(ledger);
  const auto& ledgerOrders = day.orders;

  for (const auto& [key, o] : a.ordersByKey) {
    int32_t sum = o->executedShares + o->canceledShares + o->rejectedShares + o->killedShares + o->activeShares;
    // An overfilled order keeps its whole fill and ends: nothing else may be left on it.
    if (o->executedShares > o->shares ? sum != o->executedShares : o->shares != sum)
      fault("order " + std::to_string(key) + ": shares " + std::to_string(o->shares) + " != " + std::to_string(sum));
  }
  std::map<std::string, int32_t> fills;
  std::map<std::string, std::vector<LedgerFill>> fillsBySymbol;
  for (const LedgerFill& f : day.fills) {
    fills[f.symbol] += nborders::IsBuySide(f.side) ? f.shares : -f.shares;
    fillsBySymbol[f.symbol].push_back(f);
  }
  std::map<std::string, int32_t> workingBuy, workingSell;
  for (const auto& [key, l] : ledgerOrders) {
    auto it = a.ordersByKey.find(key);
    if (it == a.ordersByKey.end()) {
      fault("order " + std::to_string(key) + " of the ledger is not in the account");
      continue;
    }
    const nborders::Order& o = *it->second;
    const int32_t ratio = o.legs.empty() ? 1 : o.legs[0].shares;
    if (o.executedShares != l.Units(ratio))
      fault("order " + std::to_string(key) + ": executed " + std::to_string(o.executedShares) + ", ledger " +
            std::to_string(l.Units(ratio)));
    if ((o.activeShares > 0) != l.Working(ratio))
      fault("order " + std::to_string(key) +
            (l.Working(ratio) ? " works in the ledger only" : " works in the account only"));
    if (l.Working(ratio)) {
      if (o.legs.empty())
        (nborders::IsBuySide(l.side) ? workingBuy : workingSell)[l.symbol] += o.activeShares;
      else  // a leg's shares still to trade: an uneven fill leaves a leg behind the others
        for (size_t i = 0; i < o.legs.size(); ++i) {
          const nborders::OrderLeg& leg = o.legs[i];
          auto filled = l.legFilled.find(static_cast<int32_t>(i + 1));
          if (leg.symData)
            (nborders::IsBuySide(leg.side) ? workingBuy : workingSell)[leg.symData->symbol] +=
                (o.activeShares + o.executedShares) * leg.shares - (filled == l.legFilled.end() ? 0 : filled->second);
        }
    }
    int32_t count = 0, shares = 0;
    for (const auto& e : a.executions)
      if (e->orderKey == key) {
        ++count;
        shares += std::abs(e->shares);
      }
    if (count != static_cast<int32_t>(l.executionIds.size()) || shares != l.executed)
      fault("order " + std::to_string(key) + ": " + std::to_string(count) + " executions of " + std::to_string(shares) +
            " shares, ledger " + std::to_string(l.executionIds.size()) + " of " + std::to_string(l.executed));
  }
  for (const auto& [key, o] : a.activeOrders)
    if (!ledgerOrders.count(key)) fault("active order " + std::to_string(key) + " is not in the ledger");
  for (const auto& [id, o] : a.ordersByOrderId)
    if (!x.heldBackOrderIds.count(id)) fault("order number " + std::to_string(id) + " is still unacknowledged");

  std::set<std::string> symbols;
  for (const auto& [s, n] : fills) symbols.insert(s);
  for (const auto& [s, p] : a.positions) symbols.insert(s);
  for (const std::string& s : symbols) {
    auto at = [](const std::map<std::string, int32_t>& m, const std::string& k) {
      auto it = m.find(k);
      return it == m.end() ? 0 : it->second;
    };
    auto p = a.positions.find(s);
    int32_t shares = p == a.positions.end() ? 0 : p->second->shares;
    int32_t want = at(fills, s) + at(x.overnightShares, s);
    if (shares != want) fault("position " + s + ": " + std::to_string(shares) + ", fills " + std::to_string(want));
    int32_t buy = p == a.positions.end() ? 0 : p->second->pendingBuyShares;
    int32_t sell = p == a.positions.end() ? 0 : p->second->pendingSellShares;
    if (buy != at(workingBuy, s) + at(x.heldBuyShares, s))
      fault("position " + s + ": pending buy " + std::to_string(buy) + ", working " +
            std::to_string(at(workingBuy, s) + at(x.heldBuyShares, s)));
    if (sell != at(workingSell, s) + at(x.heldSellShares, s))
      fault("position " + s + ": pending sell " + std::to_string(sell) + ", working " +
            std::to_string(at(workingSell, s) + at(x.heldSellShares, s)));
    // Profit and loss and fees, recomputed from the fills (overnight shares have a cost the
    // ledger does not hold).
    if (p == a.positions.end() || at(x.overnightShares, s) != 0) continue;
    const nbaccounts::Position& pos = *p->second;
    const FillFigures f = FiguresOf(fillsBySymbol[s]);
    const double m = pos.GetMultiplier();
    const double tolerance = 1e-6 * std::max(1.0, (f.buyValue + f.sellValue) * m);
    auto compare = [&](const char* what, double mine, double want) {
      if (std::fabs(mine - want) > tolerance)
        fault("position " + s + ": " + what + " " + std::to_string(mine) + ", from the fills " + std::to_string(want));
    };
    compare("marked P&L", nbaccounts::figures::Sum(pos.GetMarkedPL()),
            m * (pos.GetMarkPrice() * (f.bought - f.sold) - (f.buyValue - f.sellValue)));
    compare("lot closed P&L", nbaccounts::figures::Sum(pos.GetLotRealizedPL()), m * f.lotClosed);
    compare("average closed P&L", nbaccounts::figures::Sum(pos.closedPL) * m, m * f.averageClosed);
    if (pos.tradedShares != f.bought + f.sold || pos.addedLiquidityShares != f.added ||
        pos.removedLiquidityShares != f.removed)
      fault("position " + s + ": traded/added/removed " + std::to_string(pos.tradedShares) + "/" +
            std::to_string(pos.addedLiquidityShares) + "/" + std::to_string(pos.removedLiquidityShares) +
            ", from the fills " + std::to_string(f.bought + f.sold) + "/" + std::to_string(f.added) + "/" +
            std::to_string(f.removed));
    const nborders::FeeRates r = pos.owner ? pos.owner->PositionSettingsNow().feeRates : nborders::FeeRates{};
    const bool option = !s.empty() && s[0] == '!';
    const int32_t traded = f.bought + f.sold;
    const double fees = option ? traded * r.plBaseRateOpt + f.removed * r.plRemoveRateOpt -
                                     f.added * r.plAddRateOpt
                        : !s.empty() && s[0] == '.'
                            ? 0
                            : (f.removed * r.plRemoveRate + traded * r.plBaseRate -
                               f.added * r.plAddRate) /
                                  1000;
    compare("fees", nbaccounts::figures::Sum(pos.GetFees()), fees);
  }

  // Buying power in use: the account's figure against a model rebuilt from its positions and
  // its working orders, as the start of the day builds it.
  if (a.impl->bpModel && a.initialized) {
    const nbaccounts::BPModel& live = *a.impl->bpModel;
    auto rebuilt = nbaccounts::account_replies::RebuildModel(const_cast<nbaccounts::Account&>(a), live.NightMaintenanceStart());
    const double want = rebuilt->TotalRequirement();
    const double mine = nbaccounts::figures::Sum(a.GetBPInUse());
    if (std::fabs(mine - want) > 1e-6 * std::max(1.0, std::fabs(want)))
      fault("buying power in use " + std::to_string(mine) + ", rebuilt from lots and orders " + std::to_string(want) +
            " (the account's model " + std::to_string(live.TotalRequirement()) + ")");
  }

  if (!a.impl->dependencyQueue->IsEmpty())
    fault("the dependency queue holds " + std::to_string(a.impl->dependencyQueue->Size()));
  for (const std::string& line : logLines) {
    if (line.find("ERROR.") == std::string::npos) continue;
    bool expected = std::any_of(x.expectedErrors.begin(), x.expectedErrors.end(),
                                [&](const std::string& e) { return line.find(e) != std::string::npos; });
    if (!expected) fault("log: " + line);
  }
  return faults;
}

inline std::string Describe(const std::vector<std::string>& faults) {
  std::string s;
  for (const auto& f : faults) s += f + "\n";
  return s;
}

}  // namespace nbrecon
