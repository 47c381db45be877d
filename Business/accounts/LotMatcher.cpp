/*
 * Keeps one symbol's lots in a single list, today's ahead of the carried ones, and closes from the
 * front. A fill moves net, takes from the reservation and, for a working order, lowers a pending
 * counter; what is left over becomes a new lot. cursor marks the first lot that closing orders do
 * not use up, and reserved holds the shares they take from it, so the two belong together.
 * RaisePending and LowerPending change the counters alone; the reservation follows when
 * UpdateReservation runs.
 */
#include "Business/accounts/LotMatcher.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "Business/accounts/Account.h"
#include "Business/orders/SymData.h"

using nborders::Execution;
using nborders::SymData;

namespace nbaccounts {

LotMatcher::LotMatcher(std::shared_ptr<const SymData> data, Account* acc) : symData(std::move(data)), account(acc) {}

LotMatcher::LotMatcher(const LotMatcher& other) { CopyFrom(other); }

LotMatcher& LotMatcher::operator=(const LotMatcher& other) {
  if (this != &other) CopyFrom(other);
  return *this;
}

void LotMatcher::CopyFrom(const LotMatcher& o) {
  symData = o.symData;
  lots = o.lots;
  // Iterators belong to their own list, so each is carried over by its distance from begin(),
  // which needs lots copied first; end() maps to end().
  auto same = [&](Lots::const_iterator it) {
    auto at = lots.begin();
    std::advance(at, std::distance(o.lots.begin(), it));
    return at;
  };
  firstCarried = same(o.firstCarried);
  cursor = same(o.cursor);
  account = o.account;
  net = o.net;
  reserved = o.reserved;
  pendingBuys = o.pendingBuys;
  pendingSells = o.pendingSells;
  clamped = o.clamped;
}

void LotMatcher::RaisePending(bool buy, double shares) {
  uint32_t n = static_cast<uint32_t>(std::llround(std::fabs(shares)));
  (buy ? pendingBuys : pendingSells) += n;
}

void LotMatcher::LowerPending(bool buy, double shares) {
  uint32_t n = static_cast<uint32_t>(std::llround(std::fabs(shares)));
  uint32_t& counter = buy ? pendingBuys : pendingSells;
  if (n <= counter) {
    counter -= n;
    return;
  }
  ++clamped;
  if (account)
    account->Log("BP Model", std::string("Pending ") + (buy ? "buys" : "sells") + " of " +
                                 (symData ? symData->symbol : std::string()) + " " + std::to_string(counter) +
                                 " lowered by " + std::to_string(n) + ", kept at 0");
  counter = 0;
}

double LotMatcher::OpeningBuys() const {
  // With net -300 and 500 pending buys, 300 close the short and 200 open; with 200 pending the
  // result is 0.
  double v = net < 0 ? static_cast<double>(pendingBuys) - std::abs(net) : pendingBuys;
  return std::max(0.0, v);
}

double LotMatcher::OpeningSells() const {
  double v = net > 0 ? static_cast<double>(pendingSells) - net : pendingSells;
  return std::max(0.0, v);
}

void LotMatcher::ApplyExecution(const Execution& execution, bool ofWorkingOrder) {
  const bool bothPending = pendingBuys > 0 && pendingSells > 0;
  const bool cursorWasFirst = net == 0 || cursor == lots.begin();
  int32_t e = execution.shares;
  if ((net < 0 && e > 0) || (net > 0 && e < 0)) {
    while (!lots.empty() && e != 0) {
      Execution& first = lots.front();
      int32_t t = std::min(std::abs(e), std::abs(first.shares));
      // Runs before net moves: closing a short lowers the buys, and a net of 0 would no longer
      // tell which side was closed.
      if (ofWorkingOrder) LowerPending(net < 0, t);
      if (cursor == lots.begin()) {
        reserved -= t;
        if (reserved <= 1e-8) reserved = 0;
      }
      net += net > 0 ? -t : t;
      first.ReduceShares(static_cast<uint32_t>(t));
      e += e > 0 ? -t : t;
      if (first.shares == 0) {
        // Both tests come before pop_front, which invalidates iterators to the first lot.
        bool wasCursor = cursor == lots.begin();
        bool wasCarried = firstCarried == lots.begin();
        lots.pop_front();
        if (wasCursor) cursor = lots.begin();
        if (wasCarried) firstCarried = lots.begin();
      }
    }
  }
  if (e != 0) {
    net += e;
    if (ofWorkingOrder) LowerPending(e > 0, std::abs(e));
    Execution lot(execution);
    if (lot.shares != e) {
      // the part left after closing
      double price = lot.GetPrice();
      lot.shares = e;
      lot.amount = std::abs(static_cast<double>(e)) * price;
    }
    if (lot.isOvernight) {
      bool none = firstCarried == lots.end();
      auto it = lots.insert(lots.end(), lot);
      if (none) firstCarried = it;
    } else {
      // Goes in behind today's other lots and ahead of the carried ones; with none carried,
      // firstCarried is end() and this appends.
      lots.insert(firstCarried, lot);
    }
  }
  if (bothPending)
    UpdateReservation();
  else if (cursorWasFirst || net == 0 || cursor == lots.begin())
    cursor = lots.begin();
}

void LotMatcher::UpdateReservation() {
  double c = net <= 0 ? std::min<double>(std::abs(net), pendingBuys) : std::min<double>(net, pendingSells);
  reserved = 0;
  cursor = lots.begin();
  while (cursor != lots.end()) {
    // For net -300 in lots of 100 and 200 with 250 pending buys, the first lot is passed and 150
    // of the second are reserved.
    double have = std::abs(cursor->shares);
    if (c < have) {
      reserved = c;
      break;
    }
    c -= have;
    ++cursor;
  }
}

}  // namespace nbaccounts
