#pragma once
// "Nothing lost": after a scenario has gone quiet, the account is compared with nimbrel-sim's
// ledger of the account's day. Each finding is one line of the report; an empty report means
// the two agree.
//
// Per order: shares = executed + canceled + rejected + killed + active, the executed shares
// and whether the order still works as the ledger has them, the same working orders on both
// sides, nothing unacknowledged but the orders named as held back. Per execution: every
// ledger execution id once (a duplicated report is one execution), the account's executions
// of each key adding up to the ledger's. Per symbol: the position is the signed fills plus the
// overnight shares, the pending shares those of the working orders plus those named as held.
// The dependency queue is empty and no "ERROR." line was logged but the expected ones.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Business/accounts/Account.h"
#include "Business/accounts/AccountImpl.h"
#include "Business/accounts/Position.h"
#include "Business/orders/Execution.h"
#include "Business/orders/ExecutorWire.h"
#include "sim/ExecutorServer.h"

namespace nbrecon {

// One order as the executor's replies tell it.
struct LedgerOrder {
  std::string symbol;
  char side = 'B';
  int32_t shares = 0;
  int32_t executed = 0;
  std::set<std::string> executionIds;
  std::string end;  // the word that ended it (CANCELED, PARTIALCXL, KILLED, REJECTED), else empty
  bool Working() const { return end.empty() && executed < shares; }
};

inline std::map<int32_t, LedgerOrder> OrdersOf(const std::vector<nbsim::ExecutorServer::LedgerEntry>& ledger) {
  namespace W = ExecutorWire;
  std::map<int32_t, LedgerOrder> orders;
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
      if (l.size() >= 148) o.symbol = W::TextTrimmed(l, 113, 35);
      if (o.executionIds.insert(id).second) o.executed += W::Number(l, 32, 9);
    } else if (word == "CANCELED" || word == "PARTIALCXL" || word == "KILLED" || word == "REJECTED") {
      orders[key].end = word;
    }
  }
  return orders;
}

struct Expectations {
  std::set<int32_t> heldBackOrderIds;             // orders waiting for write access or a link
  std::map<std::string, int32_t> overnightShares;  // by symbol
  std::map<std::string, int32_t> heldBuyShares, heldSellShares;  // pending in release and link queues
  std::vector<std::string> expectedErrors;         // substrings of the injected "ERROR." lines
};

inline std::vector<std::string> Reconcile(const Account& a,
                                          const std::vector<nbsim::ExecutorServer::LedgerEntry>& ledger,
                                          const std::vector<std::string>& logLines, const Expectations& x = {}) {
  std::vector<std::string> faults;
  auto fault = [&](std::string s) { faults.push_back(std::move(s)); };
  const auto ledgerOrders = OrdersOf(ledger);

  for (const auto& [key, o] : a.ordersByKey) {
    int32_t sum = o->executedShares + o->canceledShares + o->rejectedShares + o->killedShares + o->activeShares;
    if (o->shares != sum)
      fault("order " + std::to_string(key) + ": shares " + std::to_string(o->shares) + " != " + std::to_string(sum));
  }
  std::map<std::string, int32_t> fills;
  std::map<std::string, int32_t> workingBuy, workingSell;
  for (const auto& [key, l] : ledgerOrders) {
    const int32_t signedFill = IsBuySide(l.side) ? l.executed : -l.executed;
    fills[l.symbol] += signedFill;
    auto it = a.ordersByKey.find(key);
    if (it == a.ordersByKey.end()) {
      fault("order " + std::to_string(key) + " of the ledger is not in the account");
      continue;
    }
    const Order& o = *it->second;
    if (o.executedShares != l.executed)
      fault("order " + std::to_string(key) + ": executed " + std::to_string(o.executedShares) + ", ledger " +
            std::to_string(l.executed));
    if ((o.activeShares > 0) != l.Working())
      fault("order " + std::to_string(key) + (l.Working() ? " works in the ledger only" : " works in the account only"));
    if (l.Working()) (IsBuySide(l.side) ? workingBuy : workingSell)[l.symbol] += o.activeShares;
    int32_t count = 0, shares = 0;
    for (const auto& e : a.executions)
      if (e->orderKey == key) {
        ++count;
        shares += e->shares;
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
