/*
 * Turns legs, given in shares, into hedges whose entries carry a requirement and a maintenance
 * figure, and keeps running totals over lists of them. Compute picks a strategy from the two legs'
 * types, the strategy's function returns both legs' amounts, and ComputePair scales the
 * requirements and writes the entries; legs that form no strategy are figured singly.
 * CreateFromLegs and HedgeReduction::Apply put new or cut-down hedges into a HedgeList. The list
 * adds a hedge to its tally as it joins and takes it out as it leaves, so changing one in place
 * calls for RetallyAll.
 */
#include "Business/accounts/ModelHedge.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>

#include "Business/accounts/UnitRequirements.h"
#include "Business/orders/BPAmount.h"
#include "Business/orders/Execution.h"
#include "Business/orders/SymData.h"

using nborders::Execution;
using nborders::ModelExec;
using nborders::SymData;

using nbconfig::BPCalcParameters;
using nbcommon::ExactSum;

namespace nbaccounts {

namespace bpm {

namespace {
// Atomic, so ids and name numbers stay unique across threads. Option and equity names start at 1,
// strategy names at 0, as in option1 and credit_spread0.
std::atomic<int64_t> g_entryIds{0};
std::atomic<int64_t> g_optionNames{0};
std::atomic<int64_t> g_equityNames{0};
std::atomic<int64_t> g_strategyNames[7];

const char* const kWords[7] = {"credit_spread", "debit_spread",    "covered_call",  "covered_put",
                               "strangle",      "protective_call", "protective_put"};

std::string PairName(uint8_t code, const std::string& prefix) {
  return prefix + kWords[code] + std::to_string(g_strategyNames[code].fetch_add(1));
}

double LegPrice(const ModelLeg& leg) { return leg.execution ? leg.execution->GetPrice() : 0; }
const SymData* LegData(const ModelLeg& leg) { return leg.execution ? leg.execution->symData.get() : nullptr; }
int32_t LegOrder(const ModelLeg& leg) { return leg.execution ? leg.execution->orderId : 0; }
bool LegCarried(const ModelLeg& leg) { return leg.execution && IsCarried(*leg.execution); }
bool LegsTogether(const ModelLeg& a, const ModelLeg& b) { return LegOrder(a) == LegOrder(b) && a.state == b.state; }
// Option value p x (q / n) x m.
double LegValue(const ModelLeg& leg, const SymData* terms) {
  return LegPrice(leg) * (leg.quantity / ContractSize(terms)) * ContractMultiplier(terms);
}
bool IsOptionLeg(const ModelLeg& leg) { return leg.execution && IsOptionSymbol(leg.execution->Symbol()); }
}  // namespace

// Returns the part of q that available covers and takes it off: 150 against 100 gives 1 and leaves
// 50, and those 50 against another 100 give 0.5 and leave 0. Differences within kEps count as
// equal.
double TakeFraction(double& available, double q) {
  if (std::fabs(available) <= kEps) {
    available = 0;
    return 0;
  }
  if (available > q + kEps) {
    available -= q;
    return 1;
  }
  if (available < q - kEps) {
    double f = available / q;
    available = 0;
    return f;
  }
  available = 0;
  return 1;
}

namespace {
double RoundAway(double v, double scale) {
  double r = std::round(v * scale) / scale;
  return std::fabs(r) < 0.5 / scale ? 0.0 : r;
}
}  // namespace

std::string Money(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", RoundAway(v, 100));
  return buf;
}

std::string Quantity(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f", RoundAway(v, 1000));
  // The format always writes a decimal point, which stops the stripping: 100.000 becomes 100,
  // 2.500 becomes 2.5.
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

bool IsBuying(char side) { return side == 'B' || side == 'C' || side == 'F'; }
bool IsOptionSymbol(const std::string& symbol) { return !symbol.empty() && symbol[0] == '!'; }

int32_t ContractSize(const SymData* data) {
  // Never below 1, because callers divide by it.
  if (!data || !data->option || !data->option->root || data->option->root->contractSize <= 0) return 1;
  return data->option->root->contractSize;
}

double ContractMultiplier(const SymData* data) {
  if (!data || !data->option || !data->option->root) return 1.0;
  return data->option->root->premiumMultiplier;
}

int64_t Expiration(const SymData* data) {
  return data && data->option ? data->option->expiry : std::numeric_limits<int64_t>::max();
}

double Strike(const SymData* data) { return data && data->option ? data->option->strike : 0; }
bool IsPut(const SymData* data) { return data && data->GetOptionSide() == 'P' && data->option; }

uint8_t LegType(const Execution& e) {
  bool buying = IsBuying(e.side);
  if (!IsOptionSymbol(e.Symbol())) return buying ? kLongStock : kShortStock;
  // The put codes must lie 2 above the call codes. An option symbol without symbol data counts as
  // a call.
  return static_cast<uint8_t>((buying ? kLongCall : kShortCall) + (IsPut(e.symData.get()) ? 2 : 0));
}

bool IsCarried(const Execution& e) { return e.isOvernight; }
uint32_t OpeningNumber(const Execution& e) { return static_cast<uint32_t>(e.sequence); }
// A closedBy of -1 turns into 4294967295, which no opening number exceeds, so such an execution
// overlaps with every later one.
uint32_t ClosingNumber(const Execution& e) { return static_cast<uint32_t>(e.closedBy); }
// The spans from opening to closing must overlap, ends included: 5 to 9 meets 9 to 20 but not 10
// to 20.
bool OpenTogether(const Execution& a, const Execution& b) {
  return OpeningNumber(a) <= ClosingNumber(b) && OpeningNumber(b) <= ClosingNumber(a);
}

int64_t ModelExec::NextId() { return ++g_entryIds; }
bool ModelExec::IsOption() const { return execution && IsOptionSymbol(execution->Symbol()); }
int32_t ModelExec::ContractSize() const { return bpm::ContractSize(execution ? execution->symData.get() : nullptr); }
const std::string& ModelExec::Symbol() const {
  static const std::string none;
  return execution ? execution->Symbol() : none;
}
// An uncovered entry pays the larger of its two figures: with 300 covered and 500 uncovered it is
// 500, and 300 once covered is set. A closing entry needs nothing. Maintenance follows the same
// rule.
double ModelExec::Requirement() const {
  if (state == kClosing) return 0;
  return covered ? reqCovered : std::max(reqCovered, reqUncovered);
}
double ModelExec::Maintenance() const {
  if (state == kClosing) return 0;
  return covered ? mntCovered : std::max(mntCovered, mntUncovered);
}

LegFigures EquityRequirement(double price, double rate, bool buying, bool carried, double shares,
                             const BPCalcParameters& p) {
  const UnitRequirements::EquityFigures u = UnitRequirements::EquityFiguresOf(price, rate, buying, carried, shares, p);
  return {"equity" + std::to_string(++g_equityNames), u.requirement, u.second};
}

// The short rate only for a leg opening a sale; held and reserved legs hold, so they take
// the long rate.
LegFigures StockLegRequirement(const ModelLeg& leg, const BPCalcParameters& p) {
  if (!leg.execution) return {"equity" + std::to_string(++g_equityNames), 0, 0};
  const Execution& e = *leg.execution;
  const bool buying = IsBuying(e.side);
  const bool shortRate = leg.state == kOpening && !buying;
  return EquityRequirement(e.GetPrice(), e.GetMarginRequirement(shortRate), buying, IsCarried(e), leg.quantity, p);
}

LegFigures OptionLegRequirement(const ModelLeg& leg, const BPCalcParameters& p) {
  LegFigures f;
  f.name = "option" + std::to_string(++g_optionNames);
  f.requirement = f.maintenance = UnitRequirements::OptionFigureOf(leg.execution.get(), leg.quantity, p);
  return f;
}

// units is contracts times multiplier, by a's terms for both legs. With 200 units at 5 and 3 the
// premiums are 1000 and 600: legs entered together or both carried need the difference, 400, split
// in halves; otherwise the requirement is each leg's premium. Maintenance is then the premiums too
// if one leg is carried, else the larger premium, 1000, in halves.
PairFigures DebitSpread(const ModelLeg& a, const ModelLeg& b, const BPCalcParameters&) {
  PairFigures f;
  const SymData* t = LegData(a);
  double units = a.quantity / ContractSize(t) * ContractMultiplier(t);
  double x = std::fabs(LegPrice(b) - LegPrice(a)) * units;
  double v1 = LegPrice(a) * units, v2 = LegPrice(b) * units;
  if (LegsTogether(a, b) || (LegCarried(a) && LegCarried(b))) {
    f.req1 = f.mnt1 = x * 0.5;
    f.req2 = f.mnt2 = x - x * 0.5;
  } else {
    f.req1 = v1;
    f.req2 = v2;
    if (LegCarried(a) || LegCarried(b)) {
      f.mnt1 = v1;
      f.mnt2 = v2;
    } else {
      double y = std::max(v1, v2);
      f.mnt1 = y * 0.5;
      f.mnt2 = y - y * 0.5;
    }
  }
  return f;
}

// The width w is the strike difference in money: 50 and 55 on 200 units give 1000. At prices of 1
// and 3 the premiums, 200 and 600, add up to less, so legs not carried need w in halves; from w
// upwards they need their premiums. If a leg is carried and the two were not entered together, a
// needs its premium and b, the short leg as Compute orders them, w on top of its own: 200 and
// 1600.
PairFigures CreditSpread(const ModelLeg& a, const ModelLeg& b, const BPCalcParameters& p) {
  PairFigures f;
  const SymData* t = LegData(a);
  double units = a.quantity / ContractSize(t) * ContractMultiplier(t);
  double w = std::fabs(Strike(LegData(a)) - Strike(LegData(b))) * units;
  double v1 = LegPrice(a) * units, v2 = LegPrice(b) * units;
  double r1 = OptionLegRequirement(a, p).requirement, r2 = OptionLegRequirement(b, p).requirement;
  // The width caps the maintenance: the legs' single requirements count only while their sum is
  // within w.
  if (r1 + r2 <= w) {
    f.mnt1 = r1;
    f.mnt2 = r2;
  } else {
    f.mnt1 = w * 0.5;
    f.mnt2 = w - w * 0.5;
  }
  bool carried = LegCarried(a) || LegCarried(b);
  if (LegsTogether(a, b) || (!carried && v1 + v2 < w)) {
    f.req1 = w * 0.5;
    f.req2 = w - w * 0.5;
  } else if (!carried) {
    f.req1 = v1;
    f.req2 = v2;
  } else {
    f.req1 = v1;
    f.req2 = w + v2;
  }
  return f;
}

namespace {
// The option side of a covered strategy: its premium unless entered together or both carried.
double CoveredOption(const ModelLeg& stock, const ModelLeg& option) {
  if (LegsTogether(stock, option) || (LegCarried(stock) && LegCarried(option))) return 0;
  const SymData* t = LegData(option);
  return LegPrice(option) * (ContractMultiplier(t) / ContractSize(t)) * option.quantity;
}
}  // namespace

PairFigures CoveredCall(const ModelLeg& stock, const ModelLeg& option, const BPCalcParameters& p) {
  PairFigures f;
  double ps = LegPrice(stock);
  double r = stock.execution ? stock.execution->GetMarginRequirement(false) : 100;
  double s = ps * stock.quantity;
  double leverage = p.leverage > 0 ? p.leverage : 1.0;
  // r is a percentage, and the rate does not fall below 1 / leverage: at leverage 4, an r of 30
  // gives 0.30 and an r of 15 gives 0.25.
  f.req1 = s * std::max(r / 100.0, 1.0 / leverage);
  f.mnt1 = ps >= p.longPriceThreshold ? s * (LegCarried(stock) ? p.maintLongMargin : p.initialLongMargin) : s;
  f.req2 = f.mnt2 = CoveredOption(stock, option);
  return f;
}

PairFigures CoveredPut(const ModelLeg& stock, const ModelLeg& option, const BPCalcParameters& p) {
  PairFigures f;
  double ps = LegPrice(stock);
  double r = stock.execution ? stock.execution->GetMarginRequirement(true) : 100;
  const SymData* t = LegData(option);
  double strikeValue = Strike(t) * (ContractMultiplier(t) / ContractSize(t));
  // The stock is valued at the strike per share when that is higher: 50 against a price of 45
  // counts as 50. The price thresholds below still look at the stock's own price.
  double valuation = strikeValue > ps + kEps ? strikeValue : ps;
  double s = valuation * stock.quantity;
  double leverage = p.leverage > 0 ? p.leverage : 1.0;
  f.req1 = s * std::max(r / 100.0, 1.0 / leverage);
  if (ps <= p.shortIDPriceThreshold) f.req1 *= p.shortIDThresholdFactor;
  f.mnt1 = ps >= p.shortPriceThreshold ? s * (LegCarried(stock) ? p.maintShortMargin : p.initialShortMargin) : s;
  f.req2 = f.mnt2 = CoveredOption(stock, option);
  return f;
}

// The leg with the larger requirement pays it in full and the other one its premium. With 800 and
// 1200 and a premium of 150 on the first, maintenance is 150 and 1200; the requirement follows
// that only with intradayStrangle, else it is 800 and 1200. On a tie a pays in full.
PairFigures Strangle(const ModelLeg& a, const ModelLeg& b, const BPCalcParameters& p) {
  PairFigures f;
  double r1 = OptionLegRequirement(a, p).requirement, r2 = OptionLegRequirement(b, p).requirement;
  const SymData* t = LegData(a);
  double v1 = LegValue(a, t), v2 = LegValue(b, t);
  if (r1 < r2) {
    f.req1 = p.intradayStrangle ? v1 : r1;
    f.mnt1 = v1;
    f.req2 = f.mnt2 = r2;
  } else {
    f.req1 = f.mnt1 = r1;
    f.req2 = p.intradayStrangle ? v2 : r2;
    f.mnt2 = v2;
  }
  return f;
}

namespace {
// Gives no relief: each leg has the figures it would have alone. Stock comes first here, and
// ComputePair swaps the amounts because it enters the option first.
PairFigures Protective(const ModelLeg& stock, const ModelLeg& option, const BPCalcParameters& p) {
  PairFigures f;
  LegFigures s = StockLegRequirement(stock, p);
  LegFigures o = OptionLegRequirement(option, p);
  f.req1 = s.requirement;
  f.mnt1 = s.maintenance;
  f.req2 = f.mnt2 = o.requirement;
  return f;
}
}  // namespace

const char* StrategyWord(uint8_t code) { return code < 7 ? kWords[code] : ""; }

// Names how one order moves a position, from the leg it closes to the leg it opens. Closing a 50
// strike and opening a 55 with a later expiration gives 1 + 4 = 5, roll_up_out_. Only one of 1 and
// 2, and one of 4 and 8, can be set, so the default is left for code 0, equal strikes and
// expirations.
std::string RollPrefix(const ModelLeg& a, const ModelLeg& b) {
  if (LegOrder(a) != LegOrder(b)) return "";
  const ModelLeg* o = nullptr;
  const ModelLeg* c = nullptr;
  if (a.state == kOpening && b.state == kClosing) o = &a, c = &b;
  else if (a.state == kClosing && b.state == kOpening) o = &b, c = &a;
  else return "";
  auto strike = [](const ModelLeg& l) {
    const SymData* d = LegData(l);
    return d && d->option ? d->option->strike : -std::numeric_limits<double>::infinity();
  };
  double ko = strike(*o), kc = strike(*c);
  int64_t eo = Expiration(LegData(*o)), ec = Expiration(LegData(*c));
  int code = (ko > kc + kEps ? 1 : 0) + (kc > ko + kEps ? 2 : 0) + (ec < eo ? 4 : 0) + (eo < ec ? 8 : 0);
  switch (code) {
    case 1: return "roll_up_";
    case 2: return "roll_down_";
    case 4: return "roll_out_";
    case 5: return "roll_up_out_";
    case 6: return "roll_down_out_";
    case 8: return "roll_in_";
    case 9: return "roll_up_in_";
    case 10: return "roll_down_in_";
    default: return "";
  }
}

namespace {
double EntryScale(const BPCalcParameters& p) { return p.leverage * p.floatingMultiple; }

ModelExec EntryOf(const ModelLeg& leg, uint8_t strategy, uint8_t fixedFlag) {
  ModelExec e;
  e.execution = leg.execution;
  e.price = leg.execution ? leg.execution->GetPrice() : 0;
  e.id = ModelExec::NextId();
  e.orderNumber = leg.execution ? leg.execution->orderId : 0;
  e.closingOrder = leg.closingOrder;
  e.strategy = strategy;
  e.side = leg.execution ? leg.execution->side : ' ';
  e.state = leg.state;
  e.fixed = fixedFlag;
  // Legs count shares, entries count contracts for options: 200 shares at a contract size of 100
  // become 2.
  e.quantity = IsOptionLeg(leg) ? leg.quantity / ContractSize(LegData(leg)) : leg.quantity;
  return e;
}
}  // namespace

void ModelHedge::AddSingle(const ModelLeg& leg, const BPCalcParameters& p) {
  ModelExec e = EntryOf(leg, strategy, fixed);
  if (IsOptionLeg(leg)) {
    LegFigures f = OptionLegRequirement(leg, p);
    e.name = f.name;
    // A single leg has one figure, so covered makes no difference to the amount. Maintenance is
    // left unscaled here and in ComputePair.
    e.reqCovered = e.reqUncovered = f.requirement * EntryScale(p);
    e.mntCovered = e.mntUncovered = f.requirement;
  } else {
    LegFigures f = StockLegRequirement(leg, p);
    e.name = f.name;
    // Opening stock is scaled by the leverage alone, without floatingMultiple.
    double scale = leg.state == kOpening ? p.leverage : EntryScale(p);
    e.reqCovered = e.reqUncovered = f.requirement * scale;
    e.mntCovered = e.mntUncovered = f.maintenance;
  }
  entries.push_back(std::move(e));
}

void ModelHedge::ComputePair(const ModelLeg& first, const ModelLeg& second, const BPCalcParameters& p,
                             uint8_t fixedFlag) {
  bool o1 = IsOptionLeg(first), o2 = IsOptionLeg(second);
  uint8_t code;
  const ModelLeg* l1 = &first;  // entry order
  const ModelLeg* l2 = &second;
  PairFigures f;
  if (o1 && o2) {
    bool put1 = IsPut(LegData(first)), put2 = IsPut(LegData(second));
    if (put1 != put2) {
      code = kStrangle;
      f = Strangle(first, second, p);
    } else {
      double k1 = Strike(LegData(first)), k2 = Strike(LegData(second));
      // With the long leg first, a call bought at 50 and one sold at 55 are a debit spread, and
      // puts with the same strikes a credit spread; equal strikes count as debit.
      bool debit = put1 ? k1 >= k2 : k2 >= k1;
      code = debit ? kDebitSpread : kCreditSpread;
      f = debit ? DebitSpread(first, second, p) : CreditSpread(first, second, p);
    }
  } else if (o1 != o2) {
    const ModelLeg& stock = o1 ? second : first;
    const ModelLeg& option = o1 ? first : second;
    bool longStock = stock.execution && IsBuying(stock.execution->side);
    bool sellingOption = option.execution && !IsBuying(option.execution->side);
    bool put = IsPut(LegData(option));
    if (longStock && sellingOption && !put) {
      code = kCoveredCall;
      f = CoveredCall(stock, option, p);
    } else if (!longStock && sellingOption && put) {
      code = kCoveredPut;
      f = CoveredPut(stock, option, p);
    } else {
      code = put ? kProtectivePut : kProtectiveCall;
      f = Protective(stock, option, p);
    }
    if (code == kCoveredCall || code == kCoveredPut) {
      l1 = &stock;
      l2 = &option;
    } else {  // protective: the option entry first
      l1 = &option;
      l2 = &stock;
      std::swap(f.req1, f.req2);
      std::swap(f.mnt1, f.mnt2);
    }
  } else {
    // Two stock legs form no strategy; returning here leaves strategy as the caller set it.
    AddSingle(first, p);
    AddSingle(second, p);
    return;
  }
  f.name = PairName(code, code == kStrangle ? std::string() : RollPrefix(first, second));
  strategy = code;
  const ModelLeg* legs2[2] = {l1, l2};
  const double req[2] = {f.req1, f.req2};
  const double mnt[2] = {f.mnt1, f.mnt2};
  for (int i = 0; i < 2; ++i) {
    const ModelLeg& leg = *legs2[i];
    ModelExec e = EntryOf(leg, code, fixedFlag);
    e.name = f.name;
    bool option = IsOptionLeg(leg);
    double scale = EntryScale(p);
    if (!option && (code == kProtectiveCall || code == kProtectivePut) && leg.state == kOpening) scale = p.leverage;
    e.reqCovered = req[i] * scale;
    e.mntCovered = mnt[i];
    if (code == kStrangle) {
      // The same figures both ways keep the covered flag from changing a strangle's amounts; for
      // the other pairs the uncovered figures are those of the leg alone.
      e.reqUncovered = e.reqCovered;
      e.mntUncovered = e.mntCovered;
    } else if (option) {
      double r = OptionLegRequirement(leg, p).requirement;
      e.reqUncovered = r * scale;
      e.mntUncovered = r;
    } else {
      LegFigures s = StockLegRequirement(leg, p);
      e.reqUncovered = s.requirement * scale;
      e.mntUncovered = s.maintenance;
    }
    entries.push_back(std::move(e));
  }
}

// Rebuilds entries from legs, so it can run again after the legs have changed. Two legs pair only
// if their quantities are exactly equal and both have an execution. strategy is written only for a
// pair.
void ModelHedge::Compute(const BPCalcParameters& p, uint8_t fixedFlag) {
  entries.clear();
  fixed = fixedFlag;
  bool paired = false;
  if (legs.size() == 2 && legs[0].quantity == legs[1].quantity && legs[0].execution && legs[1].execution) {
    uint8_t t0 = LegType(*legs[0].execution), t1 = LegType(*legs[1].execution);
    uint8_t lo = std::min(t0, t1), hi = std::max(t0, t1);
    const ModelLeg* first = nullptr;
    const ModelLeg* second = nullptr;
    if ((lo == kLongStock && hi == kShortCall) || (lo == kShortStock && hi == kShortPut) ||
        (lo == kLongStock && hi == kLongPut) || (lo == kShortStock && hi == kLongCall)) {
      first = &legs[0], second = &legs[1];
    } else if ((lo == kLongCall && hi == kShortCall) || (lo == kLongPut && hi == kShortPut)) {
      bool zeroFirst = t0 == lo;  // the long one first
      first = zeroFirst ? &legs[0] : &legs[1];
      second = zeroFirst ? &legs[1] : &legs[0];
    } else if (lo == kShortCall && hi == kShortPut) {
      first = &legs[1], second = &legs[0];
    }
    if (first) {
      ComputePair(*first, *second, p, fixedFlag);
      paired = true;
    }
  }
  if (!paired)
    for (const ModelLeg& leg : legs) AddSingle(leg, p);
  // -1 and kMixedState stay unless all entries agree, and stay for a hedge without entries.
  orderNumber = -1;
  state = kMixedState;
  if (!entries.empty()) {
    bool sameOrder = true, sameState = true;
    for (const ModelExec& e : entries) {
      sameOrder &= e.orderNumber == entries[0].orderNumber;
      sameState &= e.state == entries[0].state;
    }
    if (sameOrder) orderNumber = entries[0].orderNumber;
    if (sameState) state = entries[0].state;
  }
}

ModelHedge ModelHedge::Single(const std::shared_ptr<Execution>& execution, double shares, uint8_t state,
                              int32_t closingOrder, const BPCalcParameters& parameters) {
  ModelHedge h;
  h.legs.push_back(ModelLeg{execution, shares, state, closingOrder});
  h.Compute(parameters, 0);
  return h;
}

// The smallest leg sets the size of the joint hedge, and what the larger legs have beyond it
// becomes singles: 300 and 200 shares make a hedge of 200 and a single of 100. New hedges go in
// ahead of at in that order; the result is the first of them, or at if there were none.
HedgeList::iterator ModelHedge::CreateFromLegs(std::vector<ModelLeg> legs, HedgeList& list, HedgeList::iterator at,
                                               const BPCalcParameters& p, Trace& trace, uint8_t fixedFlag) {
  if (legs.empty()) return at;
  double a = legs[0].quantity;
  for (const ModelLeg& l : legs) a = std::min(a, l.quantity);
  std::vector<ModelLeg> leftover;
  HedgeList::iterator first = at;
  bool made = false;
  trace << "Create: ";
  auto insert = [&](ModelHedge&& h) {
    trace << h << "; ";
    auto it = list.insert(at, std::move(h));
    if (!made) first = it;
    made = true;
  };
  if (a > kEps) {
    for (ModelLeg& l : legs) {
      if (l.quantity > a + kEps) {
        ModelLeg rest = l;
        rest.quantity = l.quantity - a;
        leftover.push_back(rest);
        l.quantity = a;
      }
    }
    ModelHedge h;
    h.legs = std::move(legs);
    h.strategy = kSingleLeg;
    h.Compute(p, fixedFlag);
    insert(std::move(h));
  } else {
    leftover = std::move(legs);
  }
  for (const ModelLeg& l : leftover)
    if (l.quantity > kEps) insert(Single(l.execution, l.quantity, l.state, l.closingOrder, p));
  trace << "\n";
  return first;
}

std::ostream& operator<<(std::ostream& out, const ModelHedge& hedge) {
  static const char* const kStates[5] = {"Closing", "Opening", "Opened", "To Close", "Closed"};
  for (size_t i = 0; i < hedge.entries.size(); ++i) {
    const ModelExec& e = hedge.entries[i];
    if (i == 0) out << '"' << e.name << '"';
    bool buy = e.execution && IsBuying(e.execution->side);
    out << (i == 0 ? (buy ? " Buy " : " Sell ") : (buy ? ", Buy " : ", Sell "));
    out << Quantity(e.quantity) << ' ' << e.Symbol() << " @ " << Money(e.price) << ' '
        << (e.state < 5 ? kStates[e.state] : "") << " req=" << Money(e.Requirement())
        << " mnt=" << Money(e.Maintenance());
  }
  if (hedge.fixed) out << " Pin";
  return out;
}

std::string HedgeText(const ModelHedge& hedge) {
  std::ostringstream s;
  s << hedge;
  return s.str();
}

void HedgeReduction::Record(size_t i, double f) {
  if (i >= fractions.size()) return;
  fractions[i] = f;
  // What stays whole is set by the entry that loses most: losses of 0.625 and 0.25 leave at most
  // 0.375 of the hedge.
  kept = std::min(kept, 1 - f);
}

bool HedgeReduction::Any() const {
  for (double f : fractions)
    if (f > kEps) return true;
  return false;
}

void HedgeReduction::Apply(const ModelHedge& old, HedgeList& list, HedgeList::iterator at,
                           const BPCalcParameters& p, Trace& trace) const {
  bool wrote = false;
  double k = std::max(0.0, kept);
  for (size_t i = 0; i < old.entries.size() && i < fractions.size(); ++i) {
    const ModelExec& e = old.entries[i];
    // The part of this entry that is left beside the kept hedge: with a loss of 0.25 and k at
    // 0.375, 0.375 breaks off as a single, while the entry that lost 0.625 has nothing over.
    double a = 1 - fractions[i] - k;
    if (a <= kEps) continue;
    ModelHedge piece = ModelHedge::Single(e.execution, a * e.quantity * e.ContractSize(), e.state, e.closingOrder, p);
    if (trace && !wrote) trace << "\tUpdate:\t" << old << "\n\t";
    wrote = wrote || bool(trace);
    trace << "Break off " << Quantity(a * e.quantity) << " " << piece << "; ";
    list.insert(at, std::move(piece));
  }
  if (k > kEps) {
    ModelHedge copy = old;
    // Amounts shrink in proportion instead of being figured again, so name, strategy and flags
    // stay as they were. New ids keep the copy's entries apart from those of old.
    for (ModelLeg& l : copy.legs) l.quantity *= k;
    for (ModelExec& e : copy.entries) {
      e.quantity *= k;
      e.reqCovered *= k;
      e.mntCovered *= k;
      e.reqUncovered *= k;
      e.mntUncovered *= k;
      e.id = ModelExec::NextId();
    }
    if (trace && !wrote) trace << "\tUpdate:\t" << old << "\n\t";
    wrote = wrote || bool(trace);
    trace << "Keep " << Quantity(k * 100) << "%";
    list.insert(at, std::move(copy));
  }
  if (wrote) trace << "\n";
}

// ---- the tally of a list

int32_t HedgeTally::InStates(uint32_t mask) const {
  int32_t n = 0;
  for (uint8_t state = kClosing; state <= kClosedToday; ++state)
    if (mask & StateBit(state)) n += entries[state];
  return n;
}

int32_t EntriesInStates(const ModelHedge& hedge, uint32_t mask) {
  int32_t n = 0;
  for (const ModelExec& e : hedge.entries) n += e.state <= kClosedToday && (mask & StateBit(e.state)) ? 1 : 0;
  return n;
}

bool TakesPartInPairing(const ModelHedge& hedge) {
  return hedge.entries.size() > 1 || EntriesInStates(hedge, StateBit(kReserved)) > 0;
}

// The same terms as the underlier's figures sum (BPModel::ModelUnderlier::RecomputeFigures).
void HedgeTally::Count(const ModelHedge& hedge, int sign) {
  // Leaving must subtract what joining added, so covered, dayFraction and the figures of a hedge
  // may not change while it is in the list unless RetallyAll follows.
  auto put = [sign](ExactSum& sum, double v) { sign > 0 ? sum.Add(v) : sum.Subtract(v); };
  if (TakesPartInPairing(hedge)) paired += sign;
  for (const ModelExec& e : hedge.entries) {
    if (e.state <= kClosedToday) entries[e.state] += sign;
    if (!e.covered && e.IsOption() && e.state != kClosing) {
      if (IsBuying(e.side))
        put(uncoveredLong, e.quantity);
      else if (IsPut(e.execution->symData.get()))
        put(uncoveredShortPut, e.quantity);
      else
        put(uncoveredShortCall, e.quantity);
    }
    const double m = e.Maintenance(), r = e.Requirement();
    // Carried entries count in full, without dayFraction, and stay out of the day sums.
    if (e.execution && IsCarried(*e.execution)) {
      put(nightMaintenance, m);
      continue;
    }
    // An entry closed today leaves the day maintenance but still adds to the requirement. A
    // dayFraction of 0.25 lets 300 of 400 count.
    if (e.state != kClosedToday) put(dayMaintenance, m * (1 - e.dayFraction));
    put(requirement, r * (1 - e.dayFraction));
  }
}

namespace {
// A hedge of one entry that takes no part in the pairing is classified once, as it joins: it is
// covered when it is stock or closes, and no working order offsets it.
void ClassifyAlone(ModelHedge& hedge) {
  if (hedge.entries.size() != 1 || TakesPartInPairing(hedge)) return;
  ModelExec& e = hedge.entries[0];
  e.covered = e.state == kClosing || !e.IsOption();
  e.dayFraction = 0;
}
}  // namespace

HedgeList::iterator HedgeList::insert(const_iterator at, ModelHedge hedge) {
  // Count reads covered and dayFraction, so the classification comes first; the count comes before
  // the move empties hedge.
  ClassifyAlone(hedge);
  tally_.Count(hedge, 1);
  return store_.insert(at, std::move(hedge));
}

HedgeList::iterator HedgeList::erase(const_iterator at) {
  tally_.Count(*at, -1);
  return store_.erase(at);
}

// Hands the hedge over and sets next to the one after it, so that the caller can insert the
// remains there. at is invalid afterwards.
ModelHedge HedgeList::Take(iterator at, iterator& next) {
  tally_.Count(*at, -1);
  ModelHedge taken = std::move(*at);
  next = store_.erase(at);
  return taken;
}

void HedgeList::splice(const_iterator at, HedgeList& other) {
  // Counted before the nodes move, because other is empty afterwards. Lone hedges are not
  // classified again, so that must have happened when they joined other.
  for (const ModelHedge& h : other.store_) tally_.Count(h, 1);
  store_.splice(at, other.store_);
  other.tally_ = HedgeTally{};
}

void HedgeList::clear() {
  store_.clear();
  tally_ = HedgeTally{};
}

// Counts from zero after hedges were changed in place. Lone hedges outside the pairing get covered
// and dayFraction set anew; the others keep theirs.
void HedgeList::RetallyAll() {
  tally_ = HedgeTally{};
  for (ModelHedge& h : store_) {
    ClassifyAlone(h);
    tally_.Count(h, 1);
  }
}

}  // namespace bpm

}  // namespace nbaccounts
