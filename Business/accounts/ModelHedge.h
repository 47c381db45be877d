#pragma once
// Pieces of the buying-power model: entries, legs and hedges, the single-leg requirements,
// the seven pair strategies and the splitting of a hedge.
#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "common/ExactSum.h"
#include "config/ConfigAccountSide.h"

namespace nborders {
class Execution;
struct SymData;
}  // namespace nborders

namespace nbaccounts {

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
int32_t ContractSize(const nborders::SymData* data);
double ContractMultiplier(const nborders::SymData* data);
// Expiration (max without option data) and strike (lowest without option data).
int64_t Expiration(const nborders::SymData* data);
double Strike(const nborders::SymData* data);
bool IsPut(const nborders::SymData* data);
uint8_t LegType(const nborders::Execution& e);
bool IsCarried(const nborders::Execution& e);
uint32_t OpeningNumber(const nborders::Execution& e);
uint32_t ClosingNumber(const nborders::Execution& e);
// Each lot was opened before the other was closed.
bool OpenTogether(const nborders::Execution& a, const nborders::Execution& b);

// One piece of one leg inside one hedge.
struct ModelExec {
  std::shared_ptr<nborders::Execution> execution;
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
  std::shared_ptr<nborders::Execution> execution;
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
LegFigures OptionLegRequirement(const ModelLeg& leg, const nbconfig::BPCalcParameters& parameters);
LegFigures StockLegRequirement(const ModelLeg& leg, const nbconfig::BPCalcParameters& parameters);
LegFigures EquityRequirement(double price, double rate, bool buying, bool carried, double shares,
                             const nbconfig::BPCalcParameters& parameters);

// A pair strategy's name and its four unscaled figures.
struct PairFigures {
  std::string name;
  double req1 = 0, mnt1 = 0, req2 = 0, mnt2 = 0;
};
using PairStrategy = PairFigures (*)(const ModelLeg&, const ModelLeg&, const nbconfig::BPCalcParameters&);
PairFigures DebitSpread(const ModelLeg& a, const ModelLeg& b, const nbconfig::BPCalcParameters& p);
PairFigures CreditSpread(const ModelLeg& a, const ModelLeg& b, const nbconfig::BPCalcParameters& p);
PairFigures CoveredCall(const ModelLeg& stock, const ModelLeg& option, const nbconfig::BPCalcParameters& p);
PairFigures CoveredPut(const ModelLeg& stock, const ModelLeg& option, const nbconfig::BPCalcParameters& p);
PairFigures Strangle(const ModelLeg& a, const ModelLeg& b, const nbconfig::BPCalcParameters& p);
// The roll prefix of a pair of one order, one leg opening and one closing ("" otherwise).
std::string RollPrefix(const ModelLeg& a, const ModelLeg& b);
const char* StrategyWord(uint8_t code);

struct ModelHedge;
class HedgeList;
using HedgeIterator = std::list<ModelHedge>::iterator;

struct ModelHedge {
  std::vector<ModelLeg> legs;
  std::vector<ModelExec> entries;
  uint8_t strategy = kSingleLeg;
  int32_t orderNumber = -1;
  uint8_t state = kMixedState;
  uint8_t fixed = 0;

  void Compute(const nbconfig::BPCalcParameters& parameters, uint8_t fixedFlag);
  void ComputePair(const ModelLeg& first, const ModelLeg& second, const nbconfig::BPCalcParameters& parameters,
                   uint8_t fixedFlag);
  void AddSingle(const ModelLeg& leg, const nbconfig::BPCalcParameters& parameters);
  // Legs into hedges inserted before `at`; returns the first one made (or `at`).
  static HedgeIterator CreateFromLegs(std::vector<ModelLeg> legs, HedgeList& list, HedgeIterator at,
                                      const nbconfig::BPCalcParameters& parameters, Trace& trace, uint8_t fixedFlag = 0);
  // A hedge of one leg, computed with the fixed flag clear.
  static ModelHedge Single(const std::shared_ptr<nborders::Execution>& execution, double shares, uint8_t state,
                           int32_t closingOrder, const nbconfig::BPCalcParameters& parameters);
};

std::ostream& operator<<(std::ostream& out, const ModelHedge& hedge);
std::string HedgeText(const ModelHedge& hedge);

// What the hedges of a list hold, kept as hedges come and go, so that an operation on one
// underlier need not read every hedge again: how many entries of each state; how many hedges
// take part in the coverage pairing (more than one entry, or a reserved one; a single entry
// of any other state is covered exactly when it is stock or closes, and reserves nothing);
// and the figure sums of the underlier, exact whatever the order terms come and go in.
struct HedgeTally {
  std::array<int32_t, 5> entries{};  // by state, kClosing to kClosedToday
  int32_t paired = 0;
  nbcommon::ExactSum requirement, dayMaintenance, nightMaintenance;
  nbcommon::ExactSum uncoveredLong, uncoveredShortPut, uncoveredShortCall;

  // Entries of the states in the mask (bit 1 << state).
  int32_t InStates(uint32_t mask) const;
  void Count(const ModelHedge& hedge, int sign);
};
constexpr uint32_t StateBit(uint8_t state) { return 1u << state; }
int32_t EntriesInStates(const ModelHedge& hedge, uint32_t mask);
bool TakesPartInPairing(const ModelHedge& hedge);

// The hedges of one underlier in the model's order, with their tally. Every hedge joins and
// leaves through these members; one changed where it stands is taken out of the tally before
// and put back after (Untally, Retally), or the whole list recounted (RetallyAll).
class HedgeList {
 public:
  using Store = std::list<ModelHedge>;
  using iterator = Store::iterator;
  using const_iterator = Store::const_iterator;

  iterator begin() { return store_.begin(); }
  iterator end() { return store_.end(); }
  const_iterator begin() const { return store_.begin(); }
  const_iterator end() const { return store_.end(); }
  bool empty() const { return store_.empty(); }
  size_t size() const { return store_.size(); }
  ModelHedge& front() { return store_.front(); }
  const ModelHedge& front() const { return store_.front(); }

  iterator insert(const_iterator at, ModelHedge hedge);
  void push_front(ModelHedge hedge) { insert(store_.begin(), std::move(hedge)); }
  iterator erase(const_iterator at);
  // Moves the hedge out of the list; `next` is the one after it.
  ModelHedge Take(iterator at, iterator& next);
  // Every hedge of `other` to before `at`, tally and all.
  void splice(const_iterator at, HedgeList& other);
  void clear();

  void Untally(const ModelHedge& hedge) { tally_.Count(hedge, -1); }
  void Retally(const ModelHedge& hedge) { tally_.Count(hedge, 1); }
  // After every hedge was computed again where it stands.
  void RetallyAll();
  const HedgeTally& Tally() const { return tally_; }
  // Hedges the walks over the list have read (what a change costs, for the tests).
  uint64_t Reads() const { return reads_; }
  void CountRead() const { ++reads_; }

 private:
  Store store_;
  HedgeTally tally_;
  mutable uint64_t reads_ = 0;
};

// The part of each entry of one hedge that leaves, and the part that stays paired.
struct HedgeReduction {
  std::vector<double> fractions;
  double kept = 1.0;
  explicit HedgeReduction(size_t n) : fractions(n, 0.0) {}
  void Record(size_t i, double f);
  bool Any() const;
  // Splits `old` (at `at`): pieces inserted before `at`. The caller erases the old hedge.
  void Apply(const ModelHedge& old, HedgeList& list, HedgeIterator at, const nbconfig::BPCalcParameters& parameters,
             Trace& trace) const;
};

}  // namespace bpm

}  // namespace nbaccounts
