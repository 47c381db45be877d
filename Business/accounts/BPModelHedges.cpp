// Hedges a user builds by hand: which selections pair at the option rights level, and the pairing.
#include <algorithm>
#include <cmath>
#include <map>

#include "Business/accounts/BPModel.h"
#include "Business/orders/Execution.h"
#include "Business/orders/SymData.h"

using nborders::Execution;
using nborders::SymData;

namespace nbaccounts {

using namespace bpm;

namespace {
// One lot as picked. Entries with the same opening number and state are summed, in shares even for
// options: 3 and 2 contracts of 100 give 500.
struct SelectedPosition {
  std::vector<const bpm::ModelExec*> entries;
  double shares = 0;
  int32_t rounded = 0;
  uint8_t legType = 0;
  const Execution* execution = nullptr;
};

// The positions are keyed by contract size, then by opening number and state. Size 0 stands for
// whatever is not an option, so stock with one kind of option gives two sizes.
struct Selection {
  bool oneUnderlier = true;
  std::map<uint32_t, std::map<std::pair<uint32_t, uint8_t>, SelectedPosition>> sizes;
  std::string underlier;
};

Selection GroupSelection(const std::vector<const bpm::ModelExec*>& entries) {
  Selection s;
  bool first = true;
  for (const bpm::ModelExec* e : entries) {
    if (!e || !e->execution) continue;
    const SymData* data = e->execution->symData.get();
    std::string u = data ? data->UnderlierOrSelf() : e->Symbol();
    if (first) s.underlier = u;
    else if (u != s.underlier) s.oneUnderlier = false;
    first = false;
    uint32_t size = data && data->option ? static_cast<uint32_t>(ContractSize(data)) : 0;
    SelectedPosition& p = s.sizes[size][{OpeningNumber(*e->execution), e->state}];
    p.entries.push_back(e);
    p.shares += e->quantity * e->ContractSize();
    p.legType = LegType(*e->execution);
    p.execution = e->execution.get();
  }
  // Rounding waits until the sums are complete, so fractional pieces of a lot are not rounded one
  // by one.
  for (auto& [size, positions] : s.sizes)
    for (auto& [key, p] : positions) p.rounded = static_cast<int32_t>(std::llround(p.shares));
  return s;
}

// The positions of a selection sorted by leg type.
std::vector<const SelectedPosition*> SortedPositions(const Selection& s) {
  std::vector<const SelectedPosition*> all;
  for (const auto& [size, positions] : s.sizes)
    for (const auto& [key, p] : positions) all.push_back(&p);
  // With the lower leg type in front, ClassifyHedge has to test a pair in one order only.
  std::sort(all.begin(), all.end(), [](const SelectedPosition* a, const SelectedPosition* b) { return a->legType < b->legType; });
  return all;
}
}  // namespace

// Recognises a single position or a pair; three or more positions, mixed underliers and rights
// level 0 come back unrecognised. The quantity is in shares, the smaller side of a pair: 300
// shares with 2 contracts of 100 give 200.
BPModel::Classification BPModel::ClassifyHedge(const std::vector<const bpm::ModelExec*>& entries) const {
  Classification c;
  const int32_t level = parameters_->optionRightsLevel;
  if (level == 0 || entries.empty()) return c;
  Selection s = GroupSelection(entries);
  if (!s.oneUnderlier) return c;
  std::vector<const SelectedPosition*> all = SortedPositions(s);
  auto done = [&](uint8_t code, const SelectedPosition* a, const SelectedPosition* b) {
    c.recognised = true;
    c.strategy = code;
    c.legCount = 2;
    c.quantity = std::min(a->rounded, b->rounded);
    return c;
  };
  if (s.sizes.size() == 1 && all.size() == 1) {
    c.recognised = true;
    c.strategy = kSingleLeg;
    c.legCount = 1;
    c.quantity = all[0]->rounded;
    return c;
  }
  if (all.size() != 2) return c;
  const SelectedPosition* a = all[0];  // the lower leg type
  const SelectedPosition* b = all[1];
  const Execution& ea = *a->execution;
  const Execution& eb = *b->execution;
  auto exp = [](const Execution& e) { return Expiration(e.symData.get()); };
  auto strike = [](const Execution& e) { return Strike(e.symData.get()); };
  if (s.sizes.size() == 1 && !s.sizes.count(0)) {
    // The sold call may not outlive the bought one. Buying the 100 strike and selling the 105 is a
    // debit spread; selling the 95 instead is a credit spread.
    if (level > 2 && a->legType == kLongCall && b->legType == kShortCall && exp(eb) <= exp(ea) &&
        OpenTogether(ea, eb) && ea.Symbol() != eb.Symbol())
      return done(strike(eb) >= strike(ea) ? kDebitSpread : kCreditSpread, a, b);
    // Puts mirror the calls: buying the 105 strike and selling the 100 is the debit spread.
    if (level > 2 && a->legType == kLongPut && b->legType == kShortPut && exp(eb) <= exp(ea) &&
        OpenTogether(ea, eb) && ea.Symbol() != eb.Symbol())
      return done(strike(ea) >= strike(eb) ? kDebitSpread : kCreditSpread, a, b);
    const bool index = !s.underlier.empty() && s.underlier[0] == '.';
    // Short pairs need a level above 4, or above 5 when the underlier's symbol starts with a dot.
    if (level <= 4 || (index && level <= 5)) return c;
    // Equal strikes pass too, within kEps, and carry the same strangle code.
    if (a->legType == kShortCall && b->legType == kShortPut && exp(ea) == exp(eb) && OpenTogether(ea, eb) &&
        strike(ea) > strike(eb) - kEps)
      return done(kStrangle, a, b);
    return c;
  }
  if (s.sizes.size() != 2 || !s.sizes.count(0)) return c;
  // At level 1 only long stock gets past this test, which leaves the covered call as the one
  // possible pair.
  if (level > 1) {
    if (a->legType == kShortStock && b->legType == kLongCall) return done(kProtectiveCall, a, b);
    if (a->legType == kLongStock && b->legType == kLongPut) return done(kProtectivePut, a, b);
  } else if (a->legType != kLongStock) {
    return c;
  }
  if (a->legType == kLongStock && b->legType == kShortCall && OpenTogether(ea, eb)) return done(kCoveredCall, a, b);
  if (level >= 2 && a->legType == kShortStock && b->legType == kShortPut && OpenTogether(ea, eb))
    return done(kCoveredPut, a, b);
  return c;
}

// Builds the new hedge from the selection first, then takes the same amounts out of the hedges
// that held them. An unrecognised selection changes nothing.
void BPModel::MakeBasicHedge(const std::string& underlier, const std::vector<const bpm::ModelExec*>& entries,
                             int32_t requested, Trace trace) {
  trace << "MakeBasicHedge:\n\t";
  Classification c = ClassifyHedge(entries);
  if (!c.recognised) return;
  const ModelUnderlier* known = FindGroup(underlier);
  std::shared_ptr<const SymData> data = known ? known->figures.underlier : nullptr;
  if (!data && !entries.empty() && entries[0]->execution) data = SymData::GetUnderlier(entries[0]->execution->symData);
  Selection s = GroupSelection(entries);
  ModelUnderlier& group = GetUnderlierGroup(data);
  const double g = std::min(c.quantity, requested);
  if (g <= kEps) return;
  std::unordered_map<int64_t, double> noted;
  double total = 0;
  ModelHedge hedge;
  for (const SelectedPosition* p : SortedPositions(s)) {
    const int32_t n = p->entries.front()->ContractSize();
    // The hedge is sized in shares but entries count contracts: 200 shares of a 100-share option
    // want 2.
    double want = g / n;  // contracts of an option, shares of stock
    for (const bpm::ModelExec* e : p->entries) {
      if (want <= kEps) break;
      double before = want;
      double f = TakeFraction(want, e->quantity);
      double taken = std::min(before, f * e->quantity);
      if (taken > kEps) {
        // What an entry gives is noted by its id, because the group's list is searched by id
        // below.
        noted[e->id] += taken;
        total += taken;
      }
    }
    const bpm::ModelExec& first = *p->entries.front();
    hedge.legs.push_back({first.execution, g, first.state, first.closingOrder});
    if (c.legCount == 1) break;
  }
  // The legs are copied and computed before the split, which may remove the very hedges the
  // selection's pointers lead into.
  hedge.Compute(*parameters_, 0);
  // The walk ends early once the noted total has been taken out.
  for (auto it = group.hedges.begin(); it != group.hedges.end() && std::fabs(total) > kEps;) {
    HedgeReduction red(it->entries.size());
    for (size_t i = 0; i < it->entries.size(); ++i) {
      auto n = noted.find(it->entries[i].id);
      if (n == noted.end()) continue;
      double f = TakeFraction(n->second, it->entries[i].quantity);
      total -= f * it->entries[i].quantity;
      if (f > kEps) red.Record(i, f);
    }
    if (!red.Any()) {
      ++it;
      continue;
    }
    HedgeList::iterator next;
    const ModelHedge old = group.hedges.Take(it, next);
    red.Apply(old, group.hedges, next, *parameters_, trace);
    it = next;
  }
  trace << hedge << "; ";
  // Inserted after the walk, so the new hedge is not itself searched for the noted entries.
  group.hedges.push_front(std::move(hedge));
  group.ClassifyCoverage(*parameters_);
  group.RecomputeFigures();
  RecomputeTotals();
}

}  // namespace nbaccounts
