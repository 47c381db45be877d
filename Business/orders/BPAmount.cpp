/*
 * Keeps buying-power money in four overlapping slots and fixes the prices that legs and model
 * records carry. Set fills the slots by kind, and the comparing, scaling and text methods then
 * read them directly. OrderLeg and ModelExec work out their figures once, in the constructor, so
 * later changes to their sources do not reach them.
 */
#include "Business/orders/BPAmount.h"

#include <algorithm>
#include <cmath>

#include "Business/orders/Execution.h"
#include "Business/orders/SymData.h"
#include "runtime/PriceTolerance.h"
#include "runtime/TextHelpers.h"

using nbrt::AppendFixed;
using nbrt::kPriceTolerance;

namespace nborders {

BPAmount BPAmount::ForSymbol(std::string_view symbol, double amount) {
  BPAmount a;
  a.Set(KindOf(symbol), amount);
  return a;
}

BPAmount BPAmount::Max(const BPAmount& a, const BPAmount& b) {
  BPAmount r;
  for (size_t i = 0; i < 4; ++i) r.c[i] = std::max(a.c[i], b.c[i]);
  r.valid = 0;
  return r;
}

// Equity and option amounts both land in slot 0 as well as their own slot: an option amount of 500
// gives c[0] = 500 and c[3] = 500. Slots the kind does not write keep their old values, and an
// unknown kind leaves even the valid flag alone.
void BPAmount::Set(int kind, double value) {
  switch (kind) {
    case kAll:
      c[0] = value;
      c[1] = value;
      c[3] = value;
      break;
    case kEquity:
      c[0] = value;
      c[2] = value;
      break;
    case kSecond:
      c[1] = value;
      break;
    case kOption:
      c[0] = value;
      c[3] = value;
      break;
    default:
      return;
  }
  valid = 1;
}

double BPAmount::Get(int kind) const {
  switch (kind) {
    case kAll: return c[0] + c[1];
    case kEquity: return c[0];
    case kSecond: return c[1];
    case kOption: return c[3];
    default: return 0;
  }
}

// Slot 0 or slot 1 alone is enough, but it must itself be positive: -5 against -10 is larger yet
// does not count.
bool BPAmount::ExceedsPositive(const BPAmount& o) const {
  return (c[0] > kPriceTolerance && c[0] - o.c[0] > kPriceTolerance) || (c[1] > kPriceTolerance && c[1] - o.c[1] > kPriceTolerance);
}

void BPAmount::Scale(double factor) {
  c[0] *= factor;
  c[1] *= factor;
  c[3] *= factor;
  // Slot 2 is rebuilt as slot 0 less the option part, not multiplied: 900 and 300 scaled by 2 give
  // 1800 - 600 = 1200.
  c[2] = c[0] - c[3];
}

std::string BPAmount::ToString() const {
  std::string out;
  out.reserve(32);
  AppendText(out);
  return out;
}

void BPAmount::AppendText(std::string& out) const {
  AppendFixed(out, c[0], 0, 4);
  out += '/';
  AppendFixed(out, c[1], 0, 4);
  out += '/';
  AppendFixed(out, c[3], 0, 4);
}

BPCount BPCount::ForSymbol(std::string_view symbol) {
  BPCount n;
  if (BPAmount::KindOf(symbol) == BPAmount::kOption)
    n.option = 1;
  else
    n.equity = 1;
  return n;
}

OrderLeg::OrderLeg(char side, int32_t shares, double price, double limitPrice, double referencePrice,
                   std::shared_ptr<const SymData> symData, int32_t legValue)
    : symData(std::move(symData)), price(price), limitPrice(limitPrice), shares(shares), legValue(legValue),
      side(side) {
  double m1 = std::max(price, referencePrice);
  if (!IsBuySide(side)) {
    bpPrice = m1;
  } else {
    // The limit price stands in only when there is no reference price. A buy with price 0,
    // reference 0 and limit 25 gets 25; with reference 12 it gets 12.
    double r = referencePrice >= kPriceTolerance ? referencePrice : limitPrice;
    bpPrice = std::max({r, m1, referencePrice});
  }
}

std::atomic<int64_t> ModelExec::nextId_{0};

ModelExec::ModelExec(std::shared_ptr<Execution> execution, std::string underlier, double quantity, double value1,
                     double value2, double value3, double value4, int32_t count1, int32_t count2, char letter,
                     char priceMode)
    : execution(std::move(execution)), underlier(std::move(underlier)), quantity(quantity), value1(value1),
      value2(value2), value3(value3), value4(value4), count1(count1), count2(count2), letter(letter),
      priceMode(priceMode) {
  id = nextId_.fetch_add(1) + 1;
  // The parameter of the same name was moved from above and is empty here, so the member must be
  // named through this.
  if (this->execution) {
    price = this->execution->GetPrice();
    orderId = this->execution->orderId;
    side = this->execution->side;
  }
}

}  // namespace nborders
