// Re-pairing many entries of one underlier at once: the legs of one order first, then short
// options against long options, stock and other short options, then single legs.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "Business/accounts/BPModel.h"
#include "Business/orders/Execution.h"
#include "Business/orders/SymData.h"
#include "Business/secmaster/UnderlierRecords.h"

using nborders::SymData;

using nbconfig::BPCalcParameters;
using nbsecmaster::IsNearZero;
using nbsecmaster::TakeQuantity;

namespace nbaccounts {

using namespace bpm;

namespace {

// The pieces of one opening number and state, added up in shares. First() stands for all of them
// when a leg is made and needs at least one piece, which Add supplies. The piece pointers are read
// only until Run starts cutting the old hedges; from there consumed_ goes by entry id.
struct HedgePoolEntry {
  std::vector<std::pair<double, const bpm::ModelExec*>> pieces;
  double remaining = 0;
  int64_t expiration = 0;
  int64_t time = 0;
  double strike = 0;
  uint32_t opening = 0;
  uint32_t closing = 0xFFFFFFFFu;
  int32_t contracts = 0;
  uint8_t state = 0;
  uint8_t legType = 0;
  bool carried = false;

  const bpm::ModelExec& First() const { return *pieces.front().second; }
};

// lists and orders hold pointers into entries; a std::map keeps its elements in place as it grows,
// so they stay valid. The lists are indexed by leg type, and each order holds its opening entries
// first and its closing ones second.
struct HedgePoolGroup {
  std::map<std::pair<uint32_t, uint8_t>, HedgePoolEntry> entries;
  std::vector<HedgePoolEntry*> lists[6];
  std::unordered_map<int32_t, std::pair<std::vector<HedgePoolEntry*>, std::vector<HedgePoolEntry*>>> orders;
};

struct HedgePool {
  std::set<std::string> underliers;
  std::unordered_map<uint32_t, HedgePoolGroup> groups;
};

bool SameStrike(double a, double b) { return std::fabs(a - b) <= kEps; }

// State ascending, then non-carried first.
bool StateCarried(const HedgePoolEntry* x, const HedgePoolEntry* y) {
  if (x->state != y->state) return x->state < y->state;
  return !x->carried && y->carried;
}

// Later expirations first, then rising strikes; OrderC has falling strikes, and OrderE puts the
// strike ahead of the expiration.
bool OrderA(const HedgePoolEntry* x, const HedgePoolEntry* y) {
  if (x->expiration != y->expiration) return x->expiration > y->expiration;
  if (!SameStrike(x->strike, y->strike)) return x->strike < y->strike;
  return StateCarried(x, y);
}
bool OrderC(const HedgePoolEntry* x, const HedgePoolEntry* y) {
  if (x->expiration != y->expiration) return x->expiration > y->expiration;
  if (!SameStrike(x->strike, y->strike)) return x->strike > y->strike;
  return StateCarried(x, y);
}
bool OrderE(const HedgePoolEntry* x, const HedgePoolEntry* y) {
  if (!SameStrike(x->strike, y->strike)) return x->strike < y->strike;
  if (x->expiration != y->expiration) return x->expiration > y->expiration;
  return StateCarried(x, y);
}

// Not symmetric: a closing p goes with an opening q, but an opening p goes with nothing, and a
// held p goes with any q. That is why admits asks it both ways round.
bool Compat(uint8_t p, uint8_t q) {
  return (p == kClosing && q == kOpening) || p == kHeld || (p == kReserved && (q == kReserved || q == kClosedToday)) ||
         (p == kClosedToday && q == kClosedToday);
}

// An entry is used up when its remaining shares are within 1e-8 of none.
bool UsedUp(const HedgePoolEntry& e) { return IsNearZero(e.remaining); }

void DropEmpty(std::vector<HedgePoolEntry*>& list) {
  list.erase(std::remove_if(list.begin(), list.end(), [](const HedgePoolEntry* e) { return UsedUp(*e); }),
             list.end());
}

// Serves one run: Add fills the pool, the pairing steps move shares from it into made_ while
// noting them by entry id in consumed_, and Run then cuts those shares out of the model's hedges.
// h_ counts the shares made and is counted down again by the cutting.
class MultiHedge {
 public:
  MultiHedge(const BPCalcParameters& p, Trace& trace) : p_(p), trace_(trace) {}

  void Run(BPModel& model, const std::shared_ptr<const SymData>& underlier,
           const std::vector<const bpm::ModelExec*>& entries);

 private:
  void Add(const bpm::ModelExec& e);
  void Take(HedgePoolEntry& entry, double shares);
  ModelLeg LegOf(const HedgePoolEntry& entry, double shares) const {
    const bpm::ModelExec& e = entry.First();
    return ModelLeg{e.execution, shares, e.state, e.closingOrder};
  }
  void Make(std::vector<ModelLeg> legs) {
    ModelHedge h;
    h.legs = std::move(legs);
    h.strategy = kSingleLeg;
    h.Compute(p_, 0);
    made_.push_front(std::move(h));
  }
  // Both legs get the same quantity s, in shares, because Compute pairs two legs only when their
  // quantities are equal. Entries of 300 and 200 make a pair of 200 and leave 100.
  void Pair(HedgePoolEntry& x, HedgePoolEntry& y) {
    double s = std::min(x.remaining, y.remaining);
    if (s <= kEps) return;
    TakeQuantity(x.remaining, s);
    TakeQuantity(y.remaining, s);
    Take(x, s);
    Take(y, s);
    h_ += 2 * s;
    Make({LegOf(x, s), LegOf(y, s)});
  }
  void OrderLegs(HedgePoolGroup& g);
  void Passes(HedgePoolGroup& g, HedgePoolGroup* stock, bool index);
  void Singles(HedgePoolGroup& g);

  const BPCalcParameters& p_;
  Trace& trace_;
  HedgePool pool_;
  std::unordered_map<int64_t, double> consumed_;
  double h_ = 0;
  HedgeList made_;
};

void MultiHedge::Add(const bpm::ModelExec& e) {
  if (!e.execution) return;
  const SymData* data = e.execution->symData.get();
  pool_.underliers.insert(data ? data->UnderlierOrSelf() : e.Symbol());
  const bool option = data && data->option;
  // Stock goes under 0, a key no option can have since ContractSize answers at least 1.
  const uint32_t size = option ? static_cast<uint32_t>(ContractSize(data)) : 0;
  HedgePoolGroup& g = pool_.groups[size];
  const auto key = std::make_pair(OpeningNumber(*e.execution), e.state);
  auto [it, fresh] = g.entries.try_emplace(key);
  HedgePoolEntry& entry = it->second;
  if (fresh) {
    entry.opening = key.first;
    entry.state = e.state;
    entry.legType = LegType(*e.execution);
    g.lists[entry.legType].push_back(&entry);
  }
  // Options are counted in shares as well, so 2 contracts of 100 count as 200 and can be matched
  // with 200 shares of stock.
  const double shares = e.ContractSize() * e.quantity;
  entry.pieces.emplace_back(shares, &e);
  entry.remaining += shares;
  entry.closing = ClosingNumber(*e.execution);
  entry.time = e.execution->time;
  entry.carried = IsCarried(*e.execution);
  entry.contracts += static_cast<int32_t>(std::llround(shares));
  if (option) {
    entry.expiration = data->option->expiry;
    entry.strike = data->option->strike;
  }
  if (e.state == kClosing || e.state == kOpening) {
    auto list = [&](HedgePoolGroup& group) {
      auto& lists = group.orders[e.execution->orderId];
      auto& l = e.state == kOpening ? lists.first : lists.second;
      if (std::find(l.begin(), l.end(), &entry) == l.end()) l.push_back(&entry);
    };
    if (option)
      list(g);
    else
      for (auto& [k, group] : pool_.groups) list(group);
  }
}

// Spends the pieces in the order they were added: 250 out of pieces of 100 and 200 takes 100 and
// then 150, leaving 50. remaining is not touched here; Pair and Singles lower it themselves.
void MultiHedge::Take(HedgePoolEntry& entry, double shares) {
  for (auto& [piece, exec] : entry.pieces) {
    if (std::fabs(shares) <= kEps) break;
    if (piece <= kEps) continue;
    double taken = piece <= shares ? piece : shares;
    piece -= taken;
    shares -= taken;
    double& c = consumed_[exec->id];
    c += taken;
  }
}

void MultiHedge::OrderLegs(HedgePoolGroup& g) {
  for (auto& [number, lists] : g.orders)
    for (HedgePoolEntry* a : lists.first)
      for (HedgePoolEntry* b : lists.second) {
        const bpm::ModelExec& x = a->First();
        const bpm::ModelExec& y = b->First();
        const SymData* dx = x.execution->symData.get();
        const SymData* dy = y.execution->symData.get();
        const bool ox = dx && dx->option, oy = dy && dy->option;
        const bool bx = IsBuying(x.side), by = IsBuying(y.side);
        const bool callKindY = !oy || !IsPut(dy);
        bool pair = false;
        // The opening leg a decides: stock bought goes with a sale of stock or calls, stock sold
        // with a sale of puts, an option bought with stock (a put with bought stock, a call with
        // sold), and two options with each other when their sides differ and their terms agree. An
        // option sold to open is not paired with closing stock.
        if (!ox && bx) pair = !by && callKindY;
        else if (!ox && !bx) pair = !by && oy && IsPut(dy);
        else if (ox && bx && !oy) pair = by ? IsPut(dx) : !IsPut(dx);
        else if (ox && oy)
          pair = bx != by && ContractSize(dx) == ContractSize(dy) && ContractMultiplier(dx) == ContractMultiplier(dy);
        if (pair) Pair(*a, *b);
      }
}

void MultiHedge::Passes(HedgePoolGroup& g, HedgePoolGroup* stock, bool index) {
  const int32_t level = p_.optionRightsLevel;
  for (int pass = 0; pass < 3; ++pass) {
    // Pass 0 takes pairs of one order whose states fit both ways or neither way, pass 1 the rest
    // where y's state fits x's, pass 2 what is left. With x opening and y held in different
    // orders, Compat(held, opening) is true, so they meet in pass 1; with the states exchanged
    // they wait for pass 2. A strangle skips the state test in pass 1.
    auto admits = [&](const HedgePoolEntry& x, const HedgePoolEntry& y, bool strangle) {
      bool c1 = Compat(y.state, x.state), c2 = Compat(x.state, y.state);
      bool same = x.First().orderNumber == y.First().orderNumber;
      bool first = same && c1 == c2;
      if (pass == 0) return first;
      if (pass == 1) return !first && (strangle || c1);
      return !first && !c1;
    };
    auto together = [](const HedgePoolEntry& x, const HedgePoolEntry& y) {
      return y.opening <= x.closing && x.opening <= y.closing;
    };
    // Spreads and covered blocks: outer sorted once, inner again for every outer entry.
    auto block = [&](std::vector<HedgePoolEntry*>& outer, bool (*outerOrder)(const HedgePoolEntry*, const HedgePoolEntry*),
                     std::vector<HedgePoolEntry*>& inner, bool byDistance, bool spread) {
      std::sort(outer.begin(), outer.end(), outerOrder);
      for (HedgePoolEntry* x : outer) {
        if (x->state == kClosing || UsedUp(*x)) continue;
        // Distances are measured from this x's strike, so the inner list is sorted anew for each
        // x: with a target of 50, a strike of 51 comes ahead of 45 at the same expiration.
        if (byDistance) {
          const double target = x->strike;
          std::sort(inner.begin(), inner.end(), [target](const HedgePoolEntry* a, const HedgePoolEntry* b) {
            if (a->expiration != b->expiration) return a->expiration > b->expiration;
            double da = std::fabs(a->strike - target), db = std::fabs(b->strike - target);
            if (da < db - kEps) return true;
            if (db < da - kEps) return false;
            if (!SameStrike(a->strike, b->strike)) return false;
            return StateCarried(a, b);
          });
        } else {
          std::sort(inner.begin(), inner.end(), StateCarried);
        }
        for (HedgePoolEntry* y : inner) {
          if (UsedUp(*x)) break;
          if (y->state == kClosing || UsedUp(*y)) continue;
          // A spread's long leg y must not expire before its short leg x, and must be another
          // contract.
          if (spread && (x->expiration > y->expiration || x->First().Symbol() == y->First().Symbol())) continue;
          if (!together(*x, *y) || !admits(*x, *y, false)) continue;
          Pair(*y, *x);
        }
        // Erasing would invalidate the iterators of the loop over inner, so it waits until that
        // loop ends.
        DropEmpty(inner);
      }
      DropEmpty(outer);
    };
    if (level >= 3) {
      block(g.lists[kShortCall], OrderA, g.lists[kLongCall], true, true);
      block(g.lists[kShortPut], OrderC, g.lists[kLongPut], true, true);
    }
    if (level >= 2 && stock) block(g.lists[kShortPut], OrderA, stock->lists[kShortStock], false, false);
    if (level >= 1 && stock) block(g.lists[kShortCall], OrderA, stock->lists[kLongStock], false, false);
    // Pass 1 already admits the strangles that pass 0's rule leaves out, so pass 2 has none; pass
    // 0 makes them only with intradayStrangle set.
    const bool strangles = (level >= 6 || (level >= 5 && !index)) && pass < 2 && (pass == 1 || p_.intradayStrangle);
    if (strangles) {
      auto& calls = g.lists[kShortCall];
      auto& puts = g.lists[kShortPut];
      std::sort(calls.begin(), calls.end(), OrderE);
      std::sort(puts.begin(), puts.end(), OrderE);
      for (HedgePoolEntry* x : calls) {
        if (x->state == kClosing || UsedUp(*x)) continue;
        for (HedgePoolEntry* y : puts) {
          if (UsedUp(*x)) break;
          if (y->state == kClosing || UsedUp(*y)) continue;
          // Same expiration, and a put strike no higher than the call's: a 95 put fits a 105 call,
          // a 110 put does not.
          if (x->expiration != y->expiration || y->strike - kEps > x->strike) continue;
          if (!together(*x, *y) || !admits(*x, *y, true)) continue;
          Pair(*x, *y);
        }
        DropEmpty(puts);
      }
      DropEmpty(calls);
    }
  }
}

void MultiHedge::Singles(HedgePoolGroup& g) {
  for (auto& list : g.lists)
    for (HedgePoolEntry* e : list) {
      if (e->remaining <= kEps) continue;
      double r = e->remaining;
      Take(*e, r);
      e->remaining = 0;
      h_ += r;
      Make({LegOf(*e, r)});
    }
}

void MultiHedge::Run(BPModel& model, const std::shared_ptr<const SymData>& underlier,
                     const std::vector<const bpm::ModelExec*>& entries) {
  trace_ << "MakeMultiHedge:\n";
  for (const bpm::ModelExec* e : entries)
    if (e) Add(*e);
  // Nothing in the model has changed yet, so entries of several underliers, or none with an
  // execution, leave it as it was.
  if (pool_.underliers.size() != 1) return;
  BPModel::ModelUnderlier& group = model.GetUnderlierGroup(underlier);
  const std::string& text = *pool_.underliers.begin();
  const bool index = !text.empty() && text[0] == '.';
  auto stockIt = pool_.groups.find(0);
  HedgePoolGroup* stock = stockIt == pool_.groups.end() ? nullptr : &stockIt->second;
  // The size groups draw on the same stock entries, so the legs of one order are paired in all
  // groups before any group's passes can use the stock up, and the stock's singles are made last.
  for (auto& [size, g] : pool_.groups)
    if (&g != stock) OrderLegs(g);
  for (auto& [size, g] : pool_.groups) {
    if (&g == stock) continue;
    Passes(g, stock, index);
    Singles(g);
  }
  if (stock) Singles(*stock);
  // Cut the used pieces out of the old hedges.
  for (auto it = group.hedges.begin(); it != group.hedges.end() && std::fabs(h_) > kEps;) {
    // Finds the fraction each entry loses: 250 consumed of an entry of 400 shares gives 0.625 and
    // lowers h_ by 250. When h_ is back near 0, as many shares have been cut out as were made.
    HedgeReduction red(it->entries.size());
    for (size_t i = 0; i < it->entries.size(); ++i) {
      const bpm::ModelExec& e = it->entries[i];
      auto c = consumed_.find(e.id);
      if (c == consumed_.end() || c->second == 0) continue;
      const double shares = e.ContractSize() * e.quantity;
      double f;
      if (c->second > shares + kEps) {
        f = 1;
        c->second -= shares;
      } else {
        f = c->second < shares - kEps ? c->second / shares : 1;
        consumed_.erase(c);
      }
      if (f > kEps) {
        h_ -= shares * f;
        red.Record(i, f);
      }
    }
    if (!red.Any()) {
      ++it;
      continue;
    }
    HedgeList::iterator next;
    // The remains go in ahead of next, where the loop goes on, so they are not visited again.
    const ModelHedge old = group.hedges.Take(it, next);
    red.Apply(old, group.hedges, next, p_, trace_);
    it = next;
  }
  if (trace_) {
    bool wrote = false;
    for (int pass = 0; pass < 2; ++pass)
      for (const ModelHedge& h : made_) {
        if ((h.entries.size() > 1) != (pass == 0)) continue;
        if (!wrote) trace_ << "\tResult: ";
        wrote = true;
        trace_ << h << "; \n";
      }
    if (wrote) trace_ << "\n";
  }
  group.hedges.splice(group.hedges.begin(), made_);
}

}  // namespace

void BPModel::MakeMultiHedge(const std::shared_ptr<const SymData>& underlier,
                             const std::vector<const bpm::ModelExec*>& entries, Trace& trace) {
  if (entries.empty()) return;
  MultiHedge(*parameters_, trace).Run(*this, underlier, entries);
}

}  // namespace nbaccounts
