#pragma once
// Pieces of the buying-power model: entries, legs and hedges, the single-leg requirements,
// the seven pair strategies and the splitting of a hedge.
#include <cstdint>
#include <list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "config/ConfigAccountSide.h"

class Execution;
struct SymData;

namespace bpm {

constexpr double kEps = 1e-8;
constexpr double kWhole = 0.99999999;

// Entry states.
enum : uint8_t { kClosing = 0, kOpening = 1, kHeld = 2, kReserved = 3, kClosedToday = 4, kMixedState = 5 };
// Strategy codes.
enum : uint8_t {
  kCreditSpread = 0,
  kDebitSpread = 1,
  kCoveredCall = 2,
  kCoveredPut = 3,
  kStrangle = 4,
  kProtectiveCall = 5,
  kProtectivePut = 6,
  kSingleLeg = 7
};
// Leg types.
enum : uint8_t { kLongStock = 0, kShortStock = 1, kLongCall = 2, kShortCall = 3, kLongPut = 4, kShortPut = 5 };

// Where trace lines go: nothing unless on.
struct Trace {
  std::ostream* out = nullptr;
  bool on = false;
  explicit operator bool() const { return on && out; }
  template <class T>
  Trace& operator<<(const T& v) {
    if (on && out) *out << v;
    return *this;
  }
};

// Fraction taking: q from the available a.
double TakeFraction(double& available, double q);

// Number formats of the model's texts.
std::string Money(double v);
std::string Quantity(double v);

bool IsBuying(char side);
bool IsOptionSymbol(const std::string& symbol);
// Contract size and multiplier from the option root (1 and 1.0 without one).
int32_t ContractSize(const SymData* data);
double ContractMultiplier(const SymData* data);
// Expiration (max without option data) and strike (lowest without option data).
int64_t Expiration(const SymData* data);
double Strike(const SymData* data);
bool IsPut(const SymData* data);
uint8_t LegType(const Execution& e);
bool IsCarried(const Execution& e);
uint32_t OpeningNumber(const Execution& e);
uint32_t ClosingNumber(const Execution& e);
// Each lot was opened before the other was closed.
bool OpenTogether(const Execution& a, const Execution& b);

// One piece of one leg inside one hedge.
struct ModelExec {
  std::shared_ptr<Execution> execution;
  std::string name;
  double price = 0;
  double quantity = 0;  // contracts for an option, shares for stock
  double reqCovered = 0;
  double mntCovered = 0;
  double reqUncovered = 0;
  double mntUncovered = 0;
  double dayFraction = 0;
  int64_t id = 0;
  int32_t orderNumber = 0;
  int32_t closingOrder = 0;
  uint8_t strategy = kSingleLeg;
  char side = ' ';
  uint8_t state = kHeld;
  uint8_t covered = 0;
  uint8_t fixed = 0;

  static int64_t NextId();
  bool IsOption() const;
  int32_t ContractSize() const;
  double Shares() const { return quantity * ContractSize(); }
  // The figures as the texts and sums read them: 0 for a closing leg, the larger one when uncovered.
  double Requirement() const;
  double Maintenance() const;
  const std::string& Symbol() const;
};

// The input a hedge is computed from; quantity in shares.
struct ModelLeg {
  std::shared_ptr<Execution> execution;
  double quantity = 0;
  uint8_t state = kHeld;
  int32_t closingOrder = 0;
};

// Single-leg figures (unscaled).
struct LegFigures {
  std::string name;
  double requirement = 0;
  double maintenance = 0;
};
LegFigures OptionLegRequirement(const ModelLeg& leg, const BPCalcParameters& parameters);
LegFigures StockLegRequirement(const ModelLeg& leg, const BPCalcParameters& parameters);
LegFigures EquityRequirement(double price, double rate, bool buying, bool carried, double shares,
                             const BPCalcParameters& parameters);

// A pair strategy's name and its four unscaled figures.
struct PairFigures {
  std::string name;
  double req1 = 0, mnt1 = 0, req2 = 0, mnt2 = 0;
};
using PairStrategy = PairFigures (*)(const ModelLeg&, const ModelLeg&, const BPCalcParameters&);
PairFigures DebitSpread(const ModelLeg& a, const ModelLeg& b, const BPCalcParameters& p);
PairFigures CreditSpread(const ModelLeg& a, const ModelLeg& b, const BPCalcParameters& p);
PairFigures CoveredCall(const ModelLeg& stock, const ModelLeg& option, const BPCalcParameters& p);
PairFigures CoveredPut(const ModelLeg& stock, const ModelLeg& option, const BPCalcParameters& p);
PairFigures Strangle(const ModelLeg& a, const ModelLeg& b, const BPCalcParameters& p);
PairFigures ProtectiveCall(const ModelLeg& stock, const ModelLeg& option, const BPCalcParameters& p);
PairFigures ProtectivePut(const ModelLeg& stock, const ModelLeg& option, const BPCalcParameters& p);
// The roll prefix of a pair of one order, one leg opening and one closing ("" otherwise).
std::string RollPrefix(const ModelLeg& a, const ModelLeg& b);
const char* StrategyWord(uint8_t code);

struct ModelHedge;
using HedgeList = std::list<ModelHedge>;

struct ModelHedge {
  std::vector<ModelLeg> legs;
  std::vector<ModelExec> entries;
  uint8_t strategy = kSingleLeg;
  int32_t orderNumber = -1;
  uint8_t state = kMixedState;
  uint8_t fixed = 0;

  void Compute(const BPCalcParameters& parameters, uint8_t fixedFlag);
  void ComputePair(const ModelLeg& first, const ModelLeg& second, const BPCalcParameters& parameters,
                   uint8_t fixedFlag);
  void AddSingle(const ModelLeg& leg, const BPCalcParameters& parameters);
  // Legs into hedges inserted before `at`; returns the first one made (or `at`).
  static HedgeList::iterator CreateFromLegs(std::vector<ModelLeg> legs, HedgeList& list, HedgeList::iterator at,
                                            const BPCalcParameters& parameters, Trace& trace, uint8_t fixedFlag = 0);
  // A hedge of one leg, computed with the fixed flag clear.
  static ModelHedge Single(const std::shared_ptr<Execution>& execution, double shares, uint8_t state,
                           int32_t closingOrder, const BPCalcParameters& parameters);
};

std::ostream& operator<<(std::ostream& out, const ModelHedge& hedge);
std::string HedgeText(const ModelHedge& hedge);

// The part of each entry of one hedge that leaves, and the part that stays paired.
struct HedgeReduction {
  std::vector<double> fractions;
  double kept = 1.0;
  explicit HedgeReduction(size_t n) : fractions(n, 0.0) {}
  void Record(size_t i, double f);
  bool Any() const;
  // Splits `old` (at `at`): pieces inserted before `at`. The caller erases the old hedge.
  void Apply(const ModelHedge& old, HedgeList& list, HedgeList::iterator at, const BPCalcParameters& parameters,
             Trace& trace) const;
};

}  // namespace bpm
