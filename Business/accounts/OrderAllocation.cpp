/*
 * Splits the working orders on one side of a symbol into shares that close the position and shares
 * that open a new one, and carries the result back into the orders. Position collects its orders
 * as legs, Sort ranks them through pointers into the leg vector, and Allocate walks that ranking
 * with a running position, so each leg gets what the earlier ones left. Report then writes the log
 * text, sets replacement quantities and cancels, while StoreProjections only records the position
 * after each leg. Adding a leg can invalidate the pointers, so both sort again when the leg count
 * has changed.
 */
#include "Business/accounts/OrderAllocation.h"

#include <algorithm>
#include <cmath>

#include "Business/accounts/AccountMessages.h"
#include "Business/accounts/Position.h"
#include "Business/orders/SymData.h"
#include "runtime/PriceTolerance.h"
#include "runtime/TextHelpers.h"

namespace NBPtr = nbrt::NBPtr;

using nborders::IsBuySide;
using nborders::Order;
using nborders::OrderLeg;
using nborders::SymData;
using nborders::cancel_type;
using nborders::complex_sendorder_ssm;
using nborders::sendorder_ssm;
using nborders::uninitiated;
using nborders::update_ssm;

using nbrt::AppendFixed;
using nbrt::kPriceTolerance;

namespace nbaccounts {

namespace {

constexpr double kExecutesAtOnce = 999999999.0;
// Legs without an order sort with the largest int32 key, so at an equal price they come after the
// working orders.
constexpr int32_t kNoKey = 2147483647;

// An order in one of these states is adjusted by rewriting its replacement quantities; Describe
// does not cancel it a second time.
bool InSSMUpdate(cancel_type t) { return t == update_ssm || t == sendorder_ssm || t == complex_sendorder_ssm; }
bool Adjustable(cancel_type t) { return t == uninitiated || InSSMUpdate(t); }

bool IsOptionName(const std::string& s) { return !s.empty() && s[0] == '!'; }
bool IsIndex(const std::string& s) { return !s.empty() && s[0] == '.'; }

void AppendPrice(std::string& text, double price) { AppendFixed(text, price, 2, 4); }
void AppendNumber(std::string& text, int32_t n) { text += std::to_string(n); }

// A non-stop order counts on the buy side when buy-like, a stop order when sell-like.
bool OnBuySide(char side, bool stop) { return IsBuySide(side) != stop; }

}  // namespace

DiffLeg::DiffLeg(std::string sym, double p, int32_t n, char s, const std::string& orderType)
    : symbol(std::move(sym)), price(p), shares(n), openShares(n), side(s),
      isStop(orderType.find('X') != std::string::npos) {}

DiffLeg::DiffLeg(std::shared_ptr<Order> o, std::string sym, int32_t leg, char s, bool stop)
    : order(std::move(o)), symbol(std::move(sym)), legIndex(leg), side(s), isStop(stop) {}

// An acknowledged order counts with its active shares, any other with its full size. For a complex
// leg that number is multiplied by the leg's own shares: 3 units with a leg of 2 give 6.
int32_t DiffLeg::GetShares() const {
  if (!order) return shares;
  int32_t n = order->isAcknowledged ? order->activeShares : order->shares;
  if (legIndex > 0 && static_cast<size_t>(legIndex) <= order->legs.size()) n *= order->legs[legIndex - 1].shares;
  return n;
}

double DiffLeg::GetPrice() const {
  if (!order) return price;
  bool buy = IsBuySide(side);
  if (legIndex == 0) {
    if (!order->isMarket) return isStop && order->secondaryPrice != 0 ? order->secondaryPrice : order->price;
    // Market orders must rank first on their side. The buy side sorts descending, so market buys
    // and market sell stops get the huge value; the sell side sorts ascending, so market sells and
    // market buy stops get 0.
    return (buy && !isStop) || (!buy && isStop) ? kExecutesAtOnce : 0;
  }
  // A priced complex order has no price for a single leg, so the leg gets the opposite extreme: 0
  // for a plain buy leg, 999999999 for a plain sell leg.
  if (!order->isMarket) return (!buy && !isStop) || (buy && isStop) ? kExecutesAtOnce : 0;
  return (buy && !isStop) || (!buy && isStop) ? kExecutesAtOnce : 0;
}

// Stores the raw split, then trims it to what the order's side and open or close mark can carry.
// New orders, complex legs, indexes and orders in a state that is not adjustable keep the raw
// split.
void DiffLeg::SetAllocation(int32_t close, int32_t open, int32_t before, bool optionSSMReplace) {
  closeShares = close;
  openShares = open;
  positionBefore = before;
  if (!order || legIndex != 0 || !Adjustable(order->cancelType)) return;
  if (IsIndex(symbol)) return;
  int32_t active = order->activeShares;
  if (IsOptionName(symbol)) {
    if (order->isClose == 0) {
      if (closeShares > 0 && !optionSSMReplace) closeShares = 0;
      // Tests the parameter because closeShares may just have been cleared. A split of 4 close and
      // 6 open ends as 0 and 0, or as 4 and 0 with optionSSMReplace.
      if (close > 0) openShares = 0;
    } else if (order->isClose == 1 && openShares > 0) {
      closeShares = openShares = 0;
    }
    // With a status code set, the split is all or nothing: unless the matching part equals the
    // active shares, both parts drop to zero.
    if (order->statusCode != 0) {
      bool keep = order->isClose == 1 ? closeShares == active : order->isClose == 0 ? openShares == active : true;
      if (!keep) closeShares = openShares = 0;
    }
    return;
  }
  // Side T can only open and side S can only close. A raw split of 60 close and 40 open becomes 0
  // and 100 for T, but 60 and 0 for S.
  if (side == 'T' && closeShares > 0) {
    openShares += closeShares;
    closeShares = 0;
  } else if (side == 'S' && openShares > 0) {
    openShares = 0;
  }
  if (order->statusCode != 0) {
    bool keep = side == 'S' ? closeShares == active : side == 'T' ? openShares == active : true;
    if (!keep) closeShares = openShares = 0;
  }
}

void DiffLeg::Describe(std::string& text, cancel_type cancelType, PositionOwner* owner) {
  if (!order) {
    text += "\n\tnew order @";
    AppendPrice(text, price);
    text += " to CLOSE ";
    AppendNumber(text, closeShares);
    text += " OPEN ";
    AppendNumber(text, openShares);
    return;
  }
  const int32_t n = GetShares();
  // The projection is stored first but announced at the end, after the order has received its
  // cancel or new quantities.
  const bool projectionChanged = StoreProjection();

  auto cancel = [&] {
    if (owner && owner->HasWriteAccess())
      owner->CancelOrder(order, cancelType);
    else
      order->cancelType = cancelType;
  };

  // Copied because cancel() can overwrite the order's own cancelType, and the tests below need the
  // state from before.
  const cancel_type orderType = order->cancelType;
  if (Adjustable(orderType)) {
    if (legIndex > 0) {
      if (orderType == uninitiated && closeShares == 0 && openShares == 0) {
        cancel();
        text += "\n\t";
        AppendNumber(text, order->key);
        text += " cancelling complex order";
      }
    } else if (closeShares != order->ssmCloseQuantity || openShares != order->ssmOpenQuantity) {
      text += "\n\t";
      AppendNumber(text, order->key);
      text += " @";
      AppendPrice(text, GetPrice());
      const bool option = IsOptionName(symbol);
      if (order->ssmCloseQuantity != 0 || order->ssmOpenQuantity != 0) {
        text += " from CLOSE ";
        AppendNumber(text, order->ssmCloseQuantity);
        text += " OPEN ";
        AppendNumber(text, order->ssmOpenQuantity);
      } else if (option) {
        text += IsBuySide(side) ? " from BUY-" : " from SELL-";
        text += order->isClose == 1 ? "CLOSE " : "OPEN ";
        AppendNumber(text, n);
      } else if (IsBuySide(side)) {
        text += " from BUY ";
        AppendNumber(text, n);
        text += " to BUY ";
        AppendNumber(text, closeShares);
        text += " + ";
        AppendNumber(text, openShares);
      } else {
        text += side == 'T' ? " from SELL-OPEN " : " from SELL-CLOSE ";
        AppendNumber(text, n);
      }
      if (option || !IsBuySide(side) || order->ssmCloseQuantity != 0 || order->ssmOpenQuantity != 0) {
        text += " to CLOSE ";
        AppendNumber(text, closeShares);
        text += " OPEN ";
        AppendNumber(text, openShares);
      }
      // An order may stay when the split is just what it does already. A plain buy of 100 split 40
      // and 60 still adds up and stays; an S order of 100 that may close only 60 has to be
      // replaced.
      bool replace;
      if (!option)
        replace = side == 'S' ? openShares > 0 || n != closeShares : n != closeShares + openShares;
      else if (order->isClose == 1)
        replace = openShares > 0 || n != closeShares;
      else
        replace = closeShares > 0 || n != openShares;
      if (InSSMUpdate(orderType)) {
        order->SetSSMReplaceQuantity(closeShares, openShares, cancelType);
      } else if (replace) {
        cancel();
        order->SetSSMReplaceQuantity(closeShares, openShares, cancelType);
      }
    }
  }

  if (projectionChanged) NotifyOrderChange(owner);
}

bool DiffLeg::StoreProjection() {
  if (!order) return false;
  const int32_t n = GetShares();
  const int32_t after = positionBefore + (IsBuySide(side) ? n : -n);
  int32_t* held = &order->projectedPosition;
  if (legIndex > 0) {
    // Legs count from 1, so leg 3 needs three entries. The resize must come before the address is
    // taken, since it can move the entries.
    if (order->legFills.size() < static_cast<size_t>(legIndex)) order->legFills.resize(legIndex);
    held = &order->legFills[legIndex - 1].position;
  }
  const bool changed = *held != after;
  *held = after;
  return changed;
}

void DiffLeg::NotifyOrderChange(PositionOwner* owner) const {
  if (!owner || !order) return;
  NBPtr::buffer_ptr change = AccountMessages::MsgOrderChange::Create(0, order, nullptr);
  if (change) owner->NotifyObservers(change);
}

ComplexOrderDiff::ComplexOrderDiff(PositionOwner* owner, bool buy, std::string sym, size_t capacity)
    : symbol(std::move(sym)), account(owner), buySide(buy) {
  legs.reserve(capacity);
}

void ComplexOrderDiff::Sort() {
  order.clear();
  order.reserve(legs.size());
  for (DiffLeg& leg : legs) order.push_back(&leg);
  auto key = [](const DiffLeg* l) { return l->order ? l->order->key : kNoKey; };
  auto marked = [](const DiffLeg* l) {
    return l->order && l->legIndex > 0 && static_cast<size_t>(l->legIndex) <= l->order->legs.size() &&
           l->order->legs[l->legIndex - 1].legValue == 1;
  };
  // New orders share one key, so the stable sort keeps them in the order they were added when
  // their prices tie.
  std::stable_sort(order.begin(), order.end(), [&](const DiffLeg* a, const DiffLeg* b) {
    bool aComplex = a->legIndex > 0, bComplex = b->legIndex > 0;
    if (aComplex != bComplex) return !aComplex;
    if (!aComplex) {
      double pa = a->GetPrice(), pb = b->GetPrice();
      if (std::fabs(pa - pb) > kPriceTolerance) return buySide ? pa > pb : pa < pb;
      return key(a) < key(b);
    }
    bool ma = marked(a), mb = marked(b);
    if (ma != mb) return ma;
    return key(a) < key(b);
  });
}

void ComplexOrderDiff::Allocate(int32_t position) {
  const bool optionSSMReplace = account && account->PositionSettingsNow().optionSSMReplace;
  int32_t d = position;
  for (DiffLeg* leg : order) {
    int32_t s = leg->GetShares();
    int32_t close, open;
    int32_t before = d;
    if (!IsBuySide(leg->side)) {
      // With a position of 150 and two sells of 100, the first closes 100 and leaves 50; the
      // second closes 50, opens 50 and leaves -50.
      if (d <= 0) close = 0, open = s;
      else if (d < s) close = d, open = s - d;
      else close = s, open = 0;
      // The running position moves by the full share count, even when SetAllocation then trims
      // this leg.
      d -= close + open;
    } else {
      // The mirror case for buys: from -80, a buy of 100 closes 80, opens 20 and leaves 20.
      if (d >= 0) close = 0, open = s;
      else if (d + s <= 0) close = s, open = 0;
      else close = -d, open = s + d;
      d += close + open;
    }
    leg->SetAllocation(close, open, before, optionSSMReplace);
  }
}

void ComplexOrderDiff::Report(cancel_type cancelType) {
  // Sorting again only rebuilds the pointers; a leg added after Allocate keeps the split it was
  // built with.
  if (order.size() != legs.size()) Sort();
  std::string text = symbol;
  for (DiffLeg* leg : order) leg->Describe(text, cancelType, account);
  // Only the log needs an account; the legs have already been applied to their orders.
  if (text.size() > symbol.size() && account) account->Log("Short Sale Mgmt", text);
}

void ComplexOrderDiff::StoreProjections() {
  if (order.size() != legs.size()) Sort();
  for (DiffLeg* leg : order)
    if (leg->StoreProjection()) leg->NotifyOrderChange(account);
}

void Position::CollectComplexLegs(ComplexOrderDiff& diff, int32_t excluded) {
  for (const std::shared_ptr<Order>& o : activeOrders) {
    // An excluded id of 0 excludes nothing.
    if (!o || (excluded != 0 && o->orderId == excluded) || o->activeShares == 0) continue;
    bool stop = o->IsStop();
    if (OnBuySide(o->side, stop) != diff.buySide) continue;
    diff.AddLeg(DiffLeg(o, o->symbol, 0, o->side, stop));
  }
  for (const std::shared_ptr<Order>& o : activeComplexOrders) {
    if (!o || (excluded != 0 && o->orderId == excluded)) continue;
    bool stop = o->IsStop();
    for (size_t i = 0; i < o->legs.size(); ++i) {
      const OrderLeg& leg = o->legs[i];
      if (!leg.symData || leg.symData->symbol != symbol) continue;
      if (OnBuySide(leg.side, stop) == diff.buySide && o->activeShares != 0)
        diff.AddLeg(DiffLeg(o, symbol, static_cast<int32_t>(i + 1), leg.side, stop));
      // The first leg on this symbol decides for the whole complex order, even when it belongs to
      // the other side, so an order adds at most one leg.
      break;
    }
  }
  // Allocate walks the sorted pointers, which are empty until Sort has run.
  diff.Sort();
  diff.Allocate(shares);
}

std::shared_ptr<OrderDesc> OrderDesc::Make(Account* account, std::shared_ptr<const SymData> symData, char side,
                                           int32_t shares, double price, char flag, int64_t secondValue) {
  auto d = std::make_shared<OrderDesc>();
  d->symData = std::move(symData);
  d->price = price;
  d->secondValue = secondValue;
  d->account = account;
  d->shares = shares;
  d->side = side;
  d->flag = flag;
  return d;
}

}  // namespace nbaccounts
