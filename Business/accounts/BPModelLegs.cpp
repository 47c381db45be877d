// The buying-power model's legs: positions, working orders, fills and cancels, with the
// reservation of held lots and the re-splitting of hedges on the way.
#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

#include "Business/accounts/Account.h"
#include "Business/accounts/BPModel.h"
#include "Business/orders/Execution.h"
#include "Business/orders/SymData.h"

using nborders::Execution;
using nborders::PositionLots;
using nborders::SymData;

namespace nbaccounts {

using nbconfig::BPCalcParameters;
using namespace bpm;

namespace {
using Pairs = std::set<std::pair<bool, std::string>>;  // (buying, symbol)
using HedgeTest = std::function<bool(const ModelHedge&)>;

// An empty hedge answers false, so the mixed passes of FillPasses would take it and not the
// uniform ones.
bool CommonOrderAndState(const ModelHedge& h) {
  if (h.entries.empty()) return false;
  for (const bpm::ModelExec& e : h.entries)
    if (e.orderNumber != h.entries[0].orderNumber || e.state != h.entries[0].state) return false;
  return true;
}

// Reserve order for n pairs: small all-matching hedges first, then small mixed ones, then larger ones.
std::vector<HedgeTest> ReservePasses(size_t n, std::function<bool(const bpm::ModelExec&)> match) {
  // For n = 2 the passes are: up to two entries all matching, up to two mixed, one matching, more
  // than two. Hedges made of nothing but wanted entries are broken up first, and large
  // combinations last.
  std::vector<HedgeTest> passes;
  auto allMatch = [match](const ModelHedge& h) {
    for (const bpm::ModelExec& e : h.entries)
      if (!match(e)) return false;
    return true;
  };
  // The counter is unsigned; it stops on reaching 0, and with n = 0 only the last pass remains.
  for (size_t b = n; b >= 1; --b) {
    passes.push_back([b, allMatch](const ModelHedge& h) { return h.entries.size() <= b && allMatch(h); });
    if (b > 1) passes.push_back([b, allMatch](const ModelHedge& h) { return h.entries.size() <= b && !allMatch(h); });
  }
  passes.push_back([n](const ModelHedge& h) { return h.entries.size() > n; });
  return passes;
}

// Fill order for a count E.
std::vector<HedgeTest> FillPasses(size_t count) {
  // Unlike ReservePasses this asks for the exact size. A count of 2 gives: two entries of one
  // order and state, two mixed, one entry, more than two.
  std::vector<HedgeTest> passes;
  for (size_t b = count; b >= 1; --b) {
    passes.push_back([b](const ModelHedge& h) { return h.entries.size() == b && CommonOrderAndState(h); });
    if (b > 1) passes.push_back([b](const ModelHedge& h) { return h.entries.size() == b && !CommonOrderAndState(h); });
  }
  passes.push_back([count](const ModelHedge& h) { return h.entries.size() > count; });
  return passes;
}

// One walk from the head of the list: `fn` handles each hedge that `holds` accepts and returns
// the iterator to go on with (it replaces at most the hedge it was given, with hedges made
// before the one it returns). Ends when `done` says so (answering true) or when no entry of
// the states in the mask is left ahead: what the walk looks for is only in those states, and
// the hedges of the rest (the day's held lots of a busy symbol) are not read at all.
template <class Holds, class Fn>
bool WalkHedges(HedgeList& list, uint32_t states, const std::function<bool()>& done, const Holds& holds, Fn& fn) {
  // The walk compares this with the list's tally to know whether anything is left ahead, so it has
  // to be kept exact when a hedge is replaced.
  int32_t behind = 0;  // entries of those states in the hedges passed or made so far
  for (auto it = list.begin(); it != list.end();) {
    if (done && done()) return true;
    if (list.Tally().InStates(states) <= behind) return false;
    list.CountRead();
    const int32_t here = EntriesInStates(*it, states);
    if (!holds(*it)) {
      behind += here;
      ++it;
      continue;
    }
    // What lies ahead is fixed before fn runs, because fn changes only what comes before the
    // iterator it returns. With 5 entries in the tally, 2 behind and 1 here, 2 are ahead; if fn
    // turns the one here into another state, the tally is 4 and behind stays 2. Entries fn makes
    // in the same states count as behind and are not met again in this walk.
    const int32_t ahead = list.Tally().InStates(states) - behind - here;
    it = fn(it);
    behind = list.Tally().InStates(states) - ahead;
  }
  return false;
}

// Walks the passes from the head of the list each time; `fn` handles one hedge and returns
// the iterator to go on with. Stops once `done` says so. `holds` matches only entries of the
// states in the mask.
template <class Fn>
void VisitHedges(HedgeList& list, uint32_t states, const std::vector<HedgeTest>& passes,
                 const std::function<bool()>& done, const std::function<bool(const ModelHedge&)>& holds, Fn fn) {
  // A walk that merely runs out of entries lets the next pass start again from the head, so a
  // later pass can meet hedges that an earlier one made. Only a true answer from done ends all the
  // passes.
  for (const HedgeTest& pass : passes) {
    auto holdsInPass = [&](const ModelHedge& h) { return holds(h) && pass(h); };
    if (WalkHedges(list, states, done, holdsInPass, fn)) return;
  }
}

// Accepts a hedge as soon as one entry matches; the handler then has to test the entries again,
// since the others may not.
std::function<bool(const ModelHedge&)> HoldsEntry(std::function<bool(const bpm::ModelExec&)> match) {
  return [match](const ModelHedge& h) {
    for (const bpm::ModelExec& e : h.entries)
      if (match(e)) return true;
    return false;
  };
}

// Returns a reference so that the caller's TakeFraction works on the stored claim itself, and
// later hedges see what is left of it. A lot without a claim gets one of 0, from which nothing can
// be taken.
double& ClaimOf(ExecutionLot& r, const bpm::ModelExec& e) { return r.claims[OpeningNumber(*e.execution)]; }

// A flat position opposes neither side: with net 0 both a buy and a sell open.
bool Opposes(bool buy, int32_t net) { return (buy && net < 0) || (!buy && net > 0); }


// Splits the hedge at `it` by the reduction and makes the sets into hedges (before or after
// the split); returns the hedge after it.
HedgeList::iterator ReplaceHedge(HedgeList& list, HedgeList::iterator it, const HedgeReduction& r,
                            std::vector<std::vector<ModelLeg>> sets, const BPCalcParameters& p, Trace& trace,
                            bool setsFirst = false) {
  // The hedge leaves the list before its successors go in, all of them in front of next. The copy
  // keeps its entries readable for the split, and its fixed flag passes on to the hedges made from
  // the sets.
  HedgeList::iterator next;
  const ModelHedge old = list.Take(it, next);
  auto makeSets = [&] {
    for (auto& s : sets)
      if (!s.empty()) ModelHedge::CreateFromLegs(std::move(s), list, next, p, trace, old.fixed);
  };
  // The order decides which hedges come first in the list, and so which ones a later walk meets
  // first. Filled opening legs use setsFirst to put the held hedge ahead of the rest of the
  // working one.
  if (setsFirst) makeSets();
  r.Apply(old, list, next, p, trace);
  if (!setsFirst) makeSets();
  return next;
}

// Legs are measured in shares and entries in contracts: half of an entry of 4 contracts of 100 is
// 200.
double SharesOf(const bpm::ModelExec& e, double fraction) { return fraction * e.quantity * e.ContractSize(); }
}  // namespace

// ---- positions

void BPModel::AddPosition(const PositionLots& position, Trace trace) {
  // Loads a symbol's lots twice over: as a copy in the matcher, which keeps count of reservations,
  // and as single-leg hedges, which carry the requirement.
  ModelUnderlier& group = GetUnderlierGroup(position.symData);
  const std::string key = position.symData ? position.symData->symbol : std::string();
  // A symbol the group already has is left as it stands, so loading a position again does not
  // double it.
  if (group.lots.count(key)) return;
  LotMatcher& m = group.GetLotMatcher(position.symData);
  for (const Execution& lot : position.lots) {
    m.lots.push_back(lot);
    // The end iterator means that no carried lot has been found yet; only the first overnight lot
    // replaces it. The iterator points into the matcher's own list, not the position's.
    if (lot.isOvernight && m.firstCarried == m.lots.end()) m.firstCarried = std::prev(m.lots.end());
  }
  m.net = position.netShares;
  // With the cursor on the first lot, none is reserved; working orders added later move it
  // forward.
  m.cursor = m.lots.begin();
  const int32_t n = ContractSize(position.symData.get());
  for (const Execution& lot : position.lots) {
    if (lot.shares == 0) continue;
    // The size is unsigned and in shares, so a lot of -3 contracts of 100 gives 300; the direction
    // stays with the execution.
    group.hedges.push_front(ModelHedge::Single(std::make_shared<Execution>(lot),
                                               std::abs(static_cast<double>(lot.shares)) * n, kHeld, 0, *parameters_));
    trace << group.hedges.front() << '\n';
  }
  // Lots closed during the day stay in the model only for accounts without margin, the same rule
  // by which ApplyExecution makes such entries for new fills.
  if (!parameters_->marginAccount)
    for (const auto& closed : position.closedLots) {
      if (!closed || closed->shares == 0) continue;
      group.hedges.push_front(ModelHedge::Single(closed, std::abs(static_cast<double>(closed->shares)) * n,
                                                 kClosedToday, 0, *parameters_));
    }
  group.ClassifyCoverage(*parameters_);
  RecomputeAll();
}

void BPModel::AddFill(const std::shared_ptr<Execution>& execution, Trace trace) {
  AddFills({execution}, nullptr, trace);
}

// Works in two steps: fills are sorted into batches, then each batch in turn claims lots and goes
// through ApplyExecution. The batches must run in order, because a later one reads the lots as the
// earlier ones left them.
void BPModel::AddFills(const std::vector<std::shared_ptr<Execution>>& executions,
                       const std::shared_ptr<const SymData>& underlier, Trace trace) {
  // The fills of each underlier go to the model together; a second fill of a symbol already in
  // a batch starts another, so that it claims the lots the first left.
  struct Batch {
    std::string key;
    std::shared_ptr<const SymData> underlier;
    std::vector<std::shared_ptr<Execution>> fills;
  };
  std::vector<Batch> batches;
  for (const std::shared_ptr<Execution>& execution : executions) {
    if (!execution || execution->shares == 0) continue;
    // A given underlier overrides the symbol's own, so that the fill lands in the group that holds
    // the order's working legs.
    std::shared_ptr<const SymData> under = underlier ? underlier : SymData::GetUnderlier(execution->symData);
    const std::string key = under ? under->symbol : execution->Symbol();
    // Fills of A, B and A again under one underlier make two batches, the first with A and B, the
    // second with the last A.
    auto at = std::find_if(batches.begin(), batches.end(), [&](const Batch& b) {
      return b.key == key && std::none_of(b.fills.begin(), b.fills.end(), [&](const auto& f) {
               return f->Symbol() == execution->Symbol();
             });
    });
    if (at == batches.end()) at = batches.insert(batches.end(), Batch{key, under, {}});
    at->fills.push_back(execution);
  }
  for (Batch& batch : batches) {
    std::vector<ExecutionLot> records;
    for (const std::shared_ptr<Execution>& execution : batch.fills) {
      LotMatcher& m = GetUnderlierGroup(batch.underlier ? batch.underlier : execution->symData)
                          .GetLotMatcher(execution->symData);
      ExecutionLot record;
      record.execution = execution;
      double left = std::abs(static_cast<double>(execution->shares));
      // Only a fill against the position closes anything, and it claims lots from the front. With
      // lots of 200 and 100 held long, a sell of 250 claims 200 and 50; a sell of 400 claims all
      // 300 and leaves 100 unallocated, which opens a short.
      if (Opposes(execution->shares > 0, m.net)) {
        for (const Execution& lot : m.lots) {
          if (left <= kEps) break;
          double t = std::min(left, std::abs(static_cast<double>(lot.shares)));
          record.claims[OpeningNumber(lot)] += t;
          record.closing += t;
          left -= t;
        }
      }
      record.unallocated = left;
      records.push_back(std::move(record));
    }
    ApplyExecution(records, batch.underlier, trace);
  }
}

// ---- working orders

void BPModel::AddOrder(bool buy, int32_t shares, int32_t orderNumber, const std::shared_ptr<const SymData>& symData,
                       double price, double firstReference, double secondReference, Trace trace) {
  if (shares == 0 || !symData) return;
  ModelOrderLeg leg;
  leg.symData = symData;
  leg.price = price;
  leg.firstReference = firstReference;
  leg.secondReference = secondReference;
  leg.modelPrice = ModelOrderLeg::ModelledPrice(buy, price, firstReference, secondReference);
  // The order goes in as one unit, so the ratio carries the full share count; the direction is in
  // the side alone.
  leg.ratio = std::abs(shares);
  leg.side = buy ? 'B' : 'S';
  AddOrderLegs(1, {leg}, orderNumber, SymData::GetUnderlier(symData), trace);
}

// Splits the order's legs into a part that closes held lots and a part that opens. The closing
// part turns held entries into a reserved and a closing hedge of equal size; the rest becomes
// opening hedges. Only then are the new legs paired, symbols that went past flat re-split and the
// figures recomputed.
void BPModel::AddOrderLegs(double quantity, const std::vector<ModelOrderLeg>& legs, int32_t orderNumber,
                           const std::shared_ptr<const SymData>& underlier, Trace trace) {
  if (legs.empty()) return;
  // An order number already in the model is replaced, never counted twice.
  if (GroupOfOrder(orderNumber)) RemoveOrder(orderNumber, trace);
  const std::shared_ptr<const SymData>& keyData = underlier ? underlier : legs[0].symData;
  ModelUnderlier& group = GetUnderlierGroup(keyData);
  const BPCalcParameters& p = *parameters_;
  struct Work {
    // A pointer into the group's map of matchers: its elements stay where they are when further
    // legs add symbols.
    LotMatcher* matcher;
    ExecutionLot claim;
    bool buy;
  };
  std::vector<Work> work;
  work.reserve(legs.size());
  auto& working = group.orders[orderNumber];
  // Lets OrderGroupKey find the group again from the order number alone. The empty key stands for
  // an order without symbol data.
  if (keyData)
    orderGroups_[orderNumber] = keyData->UnderlierOrSelf();
  else
    orderGroups_[orderNumber].clear();
  for (const ModelOrderLeg& leg : legs) {
    const bool buy = IsBuying(leg.side);
    LotMatcher& m = group.GetLotMatcher(leg.symData);
    const double shares = std::fabs(quantity * leg.ratio);
    // The execution carries signed shares, while the claims, the pending counts and the stored leg
    // use the unsigned figure. A quantity of 5 with a ratio of 100 on a sell gives -500 here and
    // 500 there.
    auto e = Execution::FromValues(orderNumber, static_cast<int32_t>(std::llround(shares)) * (buy ? 1 : -1),
                                   leg.modelPrice, leg.closing, leg.symData, account_, Execution::NextSequence());
    e->side = leg.side;
    ExecutionLot claim;
    claim.execution = e;
    claim.unallocated = shares;
    // The whole leg counts as pending, whether it closes or opens; the check for going past flat
    // below depends on that.
    m.RaisePending(buy, shares);
    if (Opposes(buy, m.net)) {
      // Lots before the cursor are fully reserved, and the reserved figure belongs to the lot at
      // the cursor. With lots of 100 and 200, the cursor on the second and 50 reserved, a sell of
      // 180 takes the remaining 150, moves the cursor to the end and leaves 30 unallocated.
      double used = std::round(m.reserved);
      auto it = m.cursor;
      double remaining = shares;
      while (it != m.lots.end() && remaining > kEps) {
        double lotShares = std::abs(static_cast<double>(it->shares));
        double t = std::min(remaining, lotShares - used);
        if (t > 0) {
          claim.claims[OpeningNumber(*it)] += t;
          claim.unallocated -= t;
          claim.closing += t;
          remaining -= t;
          used += t;
        }
        if (used >= lotShares - kEps) {
          ++it;
          used = 0;
        } else {
          break;
        }
      }
      // Stored back at once, so that the next leg or order of this symbol continues behind these
      // claims and does not reserve the same lots again.
      m.cursor = it;
      m.reserved = used;
    }
    working.push_back({leg.symData, buy, shares});
    work.push_back({&m, std::move(claim), buy});
  }
  // Held entries the order closes become reserved (no pass when it closes nothing).
  double closing = 0;
  // The total is in the order's own units and counts down as entries are reserved; reaching zero
  // stops the passes.
  for (const Work& w : work) closing += w.claim.closing;
  Pairs pairs;
  if (closing > kEps)
    for (const ModelOrderLeg& leg : legs)
      pairs.emplace(IsBuying(leg.side), leg.symData ? leg.symData->symbol : std::string());
  // The pairs hold the order's sides, so a held entry matches when its side is the opposite one: a
  // sell order looks for bought lots.
  auto match = [&](const bpm::ModelExec& e) {
    return e.state == kHeld && pairs.count({!IsBuying(e.side), e.Symbol()}) > 0;
  };
  if (closing > kEps)
    VisitHedges(
        group.hedges, StateBit(kHeld), ReservePasses(pairs.size(), match), [&] { return closing <= kEps; },
        HoldsEntry(match),
        [&](HedgeList::iterator it) {
          HedgeReduction r(it->entries.size());
          std::vector<ModelLeg> reservedSet, closingSet;
          for (size_t i = 0; i < it->entries.size(); ++i) {
            const bpm::ModelExec& e = it->entries[i];
            if (!match(e)) continue;
            double total = 0;
            for (Work& w : work) {
              if (w.buy == IsBuying(e.side) || w.claim.execution->Symbol() != e.Symbol()) continue;
              double f = TakeFraction(ClaimOf(w.claim, e), e.quantity);
              if (f <= kEps) continue;
              // Several legs may draw on the same entry, so together they are capped at the whole
              // of it.
              f = std::min(f, 1 - total);
              total += f;
              closing -= f * e.quantity;
              // The same shares go into both sets: the lot's side as reserved and the order's side
              // as closing. When an order sells 100 out of a held 300, 200 stay held, 100 become
              // reserved and 100 closing.
              reservedSet.push_back({e.execution, SharesOf(e, f), kReserved, orderNumber});
              closingSet.push_back({w.claim.execution, SharesOf(e, f), kClosing, orderNumber});
            }
            if (total > kEps) r.Record(i, total);
          }
          if (!r.Any()) return std::next(it);
          return ReplaceHedge(group.hedges, it, r, {std::move(closingSet), std::move(reservedSet)}, p, trace);
        });
  // What no lot covers opens new exposure.
  std::vector<const bpm::ModelExec*> fresh;
  int made = 0;
  for (const Work& w : work) {
    if (w.claim.unallocated <= kEps) continue;
    const int32_t n = ContractSize(w.claim.execution->symData.get());
    group.hedges.push_front(ModelHedge::Single(w.claim.execution, w.claim.unallocated * n, kOpening, 0, p));
    if (made++ == 0) trace << "New: ";
    trace << group.hedges.front() << (work.size() == 1 ? "\n" : "; ");
    // These pointers must outlast the later insertions at the front, as MakeMultiHedge gets them
    // all together.
    for (const bpm::ModelExec& e : group.hedges.front().entries) fresh.push_back(&e);
  }
  if (made && work.size() > 1) trace << "\n";
  // Setting 1 pairs the new legs of one order with each other; setting 2 is handled in
  // FinishUnderlier, over the whole group.
  if (p.autoHedge == 1 && fresh.size() >= 2) MakeMultiHedge(group.figures.underlier, fresh, trace);
  // An order that goes beyond flat re-splits its symbol.
  std::vector<LotMatcher*> collected;
  // With 100 held long, a first sell of 80 stays within the position; a second sell of 80 brings
  // the pending sells to 160, more than 100, and its symbol is collected. A symbol is collected
  // once even when several legs share it.
  for (const Work& w : work) {
    const LotMatcher& m = *w.matcher;
    uint32_t pendingSide = w.buy ? m.pendingBuys : m.pendingSells;
    if (Opposes(w.buy, m.net) && pendingSide > static_cast<uint32_t>(std::abs(m.net)) &&
        std::find(collected.begin(), collected.end(), w.matcher) == collected.end())
      collected.push_back(w.matcher);
  }
  if (!collected.empty()) ReconcileLegs(collected, group, trace);
  FinishUnderlier(group, trace);
}

// The noted key can be out of date, so it counts only if the group still exists here and still
// lists the order; otherwise the answer is null.
const std::string* BPModel::OrderGroupKey(int32_t orderNumber) const {
  auto at = orderGroups_.find(orderNumber);
  if (at == orderGroups_.end()) return nullptr;
  auto group = groups_.find(at->second);
  return group != groups_.end() && group->second.orders.count(orderNumber) ? &at->second : nullptr;
}

// Looks in this model first, then up through the parents. A parent's group is copied into this
// model before it is returned, so that changes made through the pointer do not reach the parent.
BPModel::ModelUnderlier* BPModel::GroupOfOrder(int32_t orderNumber) {
  if (const std::string* key = OrderGroupKey(orderNumber)) return &Touch(groups_.find(*key)->second);
  for (const BPModel* m = parent_.get(); m; m = m->parent_.get()) {
    const std::string* key = m->OrderGroupKey(orderNumber);
    if (!key) continue;
    auto own = groups_.find(*key);
    // A group taken over from the parent holds the parent's orders until this model drops them.
    if (own != groups_.end()) {
      // The model's own copy decides: if the order is no longer in it, it was removed or filled
      // here, and the parent's entry must not bring it back.
      if (own->second.orders.count(orderNumber)) return &Touch(own->second);
      continue;
    }
    return &Touch(groups_.emplace(*key, *FindGroup(*key)).first->second);
  }
  return nullptr;
}

// Multi-leg orders answer false, whatever their size. The stored shares are unsigned, so the count
// passed in has to be positive for a sell too. In a fork the lookup may copy the parent's group
// in.
bool BPModel::HoldsWorkingOrder(int32_t orderNumber, int32_t shares) {
  ModelUnderlier* group = GroupOfOrder(orderNumber);
  if (!group) return false;
  auto it = group->orders.find(orderNumber);
  return it != group->orders.end() && it->second.size() == 1 && std::fabs(it->second[0].shares - shares) < 1e-9;
}

// The order's own entries are dropped first, then its pending shares. Lots it had reserved return
// to held only in ReconcileLegs, which needs the matchers already updated. An unknown number
// changes nothing.
void BPModel::RemoveOrder(int32_t orderNumber, Trace trace) {
  ModelUnderlier* found = GroupOfOrder(orderNumber);
  if (!found) return;
  ModelUnderlier& group = *found;
  const BPCalcParameters& p = *parameters_;
  // The two states are walked separately, so the tally can end each walk as soon as its own state
  // runs out.
  for (uint8_t state : {kOpening, kClosing}) {
    auto ofOrder = [&](const ModelHedge& h) {
      for (const bpm::ModelExec& e : h.entries)
        if (e.state == state && e.orderNumber == orderNumber) return true;
      return false;
    };
    auto leave = [&](HedgeList::iterator it) {
      HedgeReduction r(it->entries.size());
      for (size_t i = 0; i < it->entries.size(); ++i)
        if (it->entries[i].state == state && it->entries[i].orderNumber == orderNumber) r.Record(i, 1.0);
      // The order's entries go completely, so no fraction of the hedge may stay in its old
      // pairing; the other legs are split anew.
      r.kept = 0;
      return ReplaceHedge(group.hedges, it, r, {}, p, trace);
    };
    WalkHedges(group.hedges, StateBit(state), nullptr, ofOrder, leave);
  }
  std::vector<LotMatcher*> collected;
  for (const auto& leg : group.orders[orderNumber]) {
    LotMatcher& m = group.GetLotMatcher(leg.symData);
    // Pending shares come down before the reservation is updated, so the update no longer sees the
    // removed leg.
    m.LowerPending(leg.buy, leg.shares);
    m.UpdateReservation();
    // Only a leg against the position can have had lots reserved, so the other symbols need no
    // re-split.
    if (Opposes(leg.buy, m.net) && std::find(collected.begin(), collected.end(), &m) == collected.end())
      collected.push_back(&m);
  }
  // Erased only after the loop, which reads the legs from this very record.
  group.orders.erase(orderNumber);
  orderGroups_.erase(orderNumber);
  if (!collected.empty()) ReconcileLegs(collected, group, trace);
  FinishUnderlier(group, trace);
}

// ---- fills

void BPModel::ApplyExecution(std::vector<ExecutionLot>& records, const std::shared_ptr<const SymData>& underlier,
                             Trace trace) {
  if (records.empty()) return;
  ModelUnderlier& group = GetUnderlierGroup(underlier ? underlier : records[0].execution->symData);
  const BPCalcParameters& p = *parameters_;
  std::vector<LotMatcher*> matchers;
  Pairs pairs;
  // Three countdowns over all records: u is the opening shares still to be found among working
  // legs. The closing shares are counted twice, in c1 as they come off lots and in c2 as they come
  // off the order's working legs, since a closing fill uses up both.
  double u = 0, c1 = 0, c2 = 0;
  for (ExecutionLot& r : records) {
    LotMatcher& m = group.GetLotMatcher(r.execution->symData);
    m.ApplyExecution(*r.execution, group.orders.count(r.execution->orderId) > 0);
    if (std::find(matchers.begin(), matchers.end(), &m) == matchers.end()) matchers.push_back(&m);
    pairs.emplace(IsBuying(r.execution->side), r.execution->Symbol());
    u += r.unallocated;
    c1 += r.closing;
  }
  c2 = c1;
  // The fill's own order: a finished order leaves the group's working orders.
  const size_t fillCount = std::min<size_t>(pairs.size(), 2);
  // Sized by the distinct symbols and sides of the fill but at most 2, so a four-leg fill also
  // starts with hedges of two entries and leaves larger ones to the last pass.
  const auto fillPasses = FillPasses(fillCount);
  for (ExecutionLot& r : records) {
    const Execution& x = *r.execution;
    const bool buying = IsBuying(x.side);
    const std::string& symbol = x.Symbol();
    // The state is captured by value because the returned test outlives this call; the execution
    // and symbol are references that last for the whole record.
    auto ofOrder = [&](uint8_t state) {
      return [&, state](const bpm::ModelExec& e) {
        return e.state == state && e.orderNumber == x.orderId && e.Symbol() == symbol;
      };
    };
    // 1. Working opening legs filled.
    auto opening = ofOrder(kOpening);
    // Turns working shares into held ones. A fill of 200 against a working leg of 500 takes 0.4 of
    // it: 200 go into a new held hedge and 300 keep working.
    VisitHedges(
        group.hedges, StateBit(kOpening), fillPasses, [&] { return std::fabs(u) <= kEps; }, HoldsEntry(opening),
        [&](HedgeList::iterator it) {
          HedgeReduction red(it->entries.size());
          std::vector<ModelLeg> fresh;
          for (size_t i = 0; i < it->entries.size(); ++i) {
            const bpm::ModelExec& e = it->entries[i];
            if (!opening(e)) continue;
            double f = TakeFraction(r.unallocated, e.quantity);
            if (f <= kEps) continue;
            u -= f * e.quantity;
            fresh.push_back({r.execution, SharesOf(e, f), kHeld, 0});
            red.Record(i, f);
          }
          if (!red.Any()) return std::next(it);
          // Held legs paired with the filled leg move along in the same proportion. If 40 percent
          // of a working call is filled against held stock, 40 percent of the stock goes into the
          // new hedge with it, and the pairing survives.
          const double moved = 1 - red.kept;
          for (size_t i = 0; i < it->entries.size(); ++i) {
            const bpm::ModelExec& e = it->entries[i];
            if (e.state != kHeld || moved <= kEps) continue;
            fresh.push_back({e.execution, SharesOf(e, moved), kHeld, 0});
            red.Record(i, moved);
          }
          return ReplaceHedge(group.hedges, it, red, {std::move(fresh)}, p, trace, true);
        });
    // 2 and 4. Reserved, then held, legs closed.
    auto closeHeld = [&](uint8_t state) {
      // Takes off only lots that the record claims, in one state at a time. What the reserved
      // entries do not use up of a claim is left for the later call with held ones.
      auto held = [&, state](const bpm::ModelExec& e) {
        return e.state == state && IsBuying(e.side) != buying && e.Symbol() == symbol;
      };
      Pairs opposite;
      for (const auto& [b, s] : pairs) opposite.emplace(!b, s);
      auto reserveMatch = [&, state](const bpm::ModelExec& e) {
        return e.state == state && opposite.count({IsBuying(e.side), e.Symbol()}) > 0;
      };
      VisitHedges(
          group.hedges, StateBit(state), ReservePasses(pairs.size(), reserveMatch),
          [&] { return std::fabs(c1) <= kEps; },
          HoldsEntry(held), [&](HedgeList::iterator it) {
            HedgeReduction red(it->entries.size());
            std::vector<ModelLeg> closedToday;
            for (size_t i = 0; i < it->entries.size(); ++i) {
              const bpm::ModelExec& e = it->entries[i];
              if (!held(e)) continue;
              double f = TakeFraction(ClaimOf(r, e), e.quantity);
              if (f <= kEps) continue;
              c1 -= f * e.quantity;
              red.Record(i, f);
              if (!p.marginAccount) {
                // The lot's execution is shared with other entries, so the closing mark goes on a
                // copy.
                auto copy = std::make_shared<Execution>(*e.execution);
                copy->closedBy = static_cast<int32_t>(OpeningNumber(x));
                closedToday.push_back({copy, SharesOf(e, f), kClosedToday, 0});
              }
            }
            if (!red.Any()) return std::next(it);
            const double moved = 1 - red.kept;
            // Entries closed earlier in the day that were paired with the reserved lot move in
            // proportion, so that they stay with the newly closed ones.
            if (state == kReserved)
              for (size_t i = 0; i < it->entries.size(); ++i) {
                const bpm::ModelExec& e = it->entries[i];
                if (e.state != kClosedToday || moved <= kEps) continue;
                closedToday.push_back({e.execution, SharesOf(e, moved), kClosedToday, 0});
                red.Record(i, moved);
              }
            return ReplaceHedge(group.hedges, it, red, {std::move(closedToday)}, p, trace);
          });
    };
    // 3 and 5. Working legs used by the closing part.
    auto useWorking = [&](uint8_t state) {
      auto match = ofOrder(state);
      VisitHedges(
          group.hedges, StateBit(state), fillPasses, [&] { return std::fabs(c2) <= kEps; }, HoldsEntry(match),
          [&](HedgeList::iterator it) {
            HedgeReduction red(it->entries.size());
            for (size_t i = 0; i < it->entries.size(); ++i) {
              const bpm::ModelExec& e = it->entries[i];
              if (!match(e)) continue;
              double f = TakeFraction(r.closing, e.quantity);
              if (f <= kEps) continue;
              c2 -= f * e.quantity;
              red.Record(i, f);
            }
            if (!red.Any()) return std::next(it);
            return ReplaceHedge(group.hedges, it, red, {}, p, trace);
          });
    };
    // The order matters: reserved lots were set aside for working orders and go first, and held
    // lots follow for a fill that no reservation covered. Run the other way round, held lots would
    // be used up while reserved ones stayed behind with no order.
    closeHeld(kReserved);
    useWorking(kClosing);
    closeHeld(kHeld);
    useWorking(kOpening);
  }
  // What no entry expected stays as held extras.
  std::vector<const bpm::ModelExec*> extras;
  // This is the path of a fill whose order is not working in the model: nothing matched, so the
  // full unallocated amount becomes a held hedge.
  for (ExecutionLot& r : records) {
    if (std::fabs(r.unallocated) <= kEps) continue;
    const int32_t n = ContractSize(r.execution->symData.get());
    group.hedges.push_front(ModelHedge::Single(r.execution, r.unallocated * n, kHeld, 0, p));
    if (extras.empty()) trace << "Execution extra:\n\t";
    trace << group.hedges.front();
    extras.push_back(&group.hedges.front().entries.front());
  }
  if (!extras.empty()) trace << "\n";
  if (p.autoHedge == 1 && extras.size() >= 2) MakeMultiHedge(group.figures.underlier, extras, trace);
  // Opening shares can belong to an order whose leg was modelled as closing. They are held already
  // by the step above, so this only removes the working entries they used up.
  if (std::fabs(u) > kEps) {
    auto match = [&](const bpm::ModelExec& e) {
      if (e.state != kClosing) return false;
      for (const ExecutionLot& r : records)
        if (e.orderNumber == r.execution->orderId && e.Symbol() == r.execution->Symbol()) return true;
      return false;
    };
    VisitHedges(
        group.hedges, StateBit(kClosing), fillPasses, [&] { return std::fabs(u) <= kEps; }, HoldsEntry(match),
        [&](HedgeList::iterator it) {
          HedgeReduction red(it->entries.size());
          for (size_t i = 0; i < it->entries.size(); ++i) {
            const bpm::ModelExec& e = it->entries[i];
            if (!match(e)) continue;
            for (ExecutionLot& r : records) {
              if (e.orderNumber != r.execution->orderId || e.Symbol() != r.execution->Symbol()) continue;
              double f = TakeFraction(r.unallocated, e.quantity);
              if (f <= kEps) continue;
              u -= f * e.quantity;
              red.Record(i, f);
              // One record at most draws on an entry in a visit, so its recorded fraction comes
              // from a single source.
              break;
            }
          }
          if (!red.Any()) return std::next(it);
          return ReplaceHedge(group.hedges, it, red, {}, p, trace);
        });
  }
  // A working order with nothing left in the model is no longer working here.
  const uint32_t working = StateBit(kClosing) | StateBit(kOpening);
  // The tally of working entries lets the scan stop once the last one has been seen, without
  // reading the held hedges behind it.
  for (auto it = group.orders.begin(); it != group.orders.end();) {
    bool any = false;
    int32_t left = group.hedges.Tally().InStates(working);
    for (auto h = group.hedges.begin(); !any && left > 0 && h != group.hedges.end(); ++h, group.hedges.CountRead())
      for (const bpm::ModelExec& e : h->entries) {
        // Relies on the numbering of the states: the two working states do not lie above kOpening,
        // and the others do.
        if (e.state > kOpening) continue;
        --left;
        any |= e.orderNumber == it->first;
      }
    // The number's note in orderGroups_ may stay behind, since OrderGroupKey checks it against the
    // group's orders.
    it = any ? std::next(it) : group.orders.erase(it);
  }
  ReconcileLegs(matchers, group, trace);
  FinishUnderlier(group, trace);
}

// ---- re-splitting

void BPModel::ReconcileLegs(const std::vector<LotMatcher*>& matchers, ModelUnderlier& group, Trace& trace) {
  // Brings the entries' states back in line with the matchers, in four steps: reserved to held,
  // held to reserved, opening to closing, closing to opening. The matchers must be up to date, as
  // their cursor, net and opening counts are taken as the truth.
  if (matchers.empty()) return;
  const BPCalcParameters& p = *parameters_;
  struct Figures {
    ExecutionLot claim;
    double openingBuys = 0, openingSells = 0, netLong = 0, netShort = 0;
    bool netBuying = true;
  };
  std::unordered_map<std::string, Figures> bySymbol;
  double reservedTotal = 0;
  for (LotMatcher* m : matchers) {
    Figures f;
    // Rebuilds the reservation lot by lot: everything before the cursor in full, and the lot at
    // the cursor with its reserved part. Lots of 100, 200 and 300 with the cursor on the third and
    // 50 reserved give claims of 100, 200 and 50, in total 350.
    for (auto it = m->lots.begin(); it != m->lots.end(); ++it) {
      if (it == m->cursor) {
        double r = std::round(m->reserved);
        if (r > 0) f.claim.claims[OpeningNumber(*it)] += r, reservedTotal += r;
        break;
      }
      double s = std::abs(static_cast<double>(it->shares));
      f.claim.claims[OpeningNumber(*it)] += s;
      reservedTotal += s;
    }
    f.openingBuys = m->OpeningBuys();
    f.openingSells = m->OpeningSells();
    f.netLong = std::max(0, m->net);
    f.netShort = std::max(0, -m->net);
    f.netBuying = m->net >= 0;
    bySymbol[m->symData ? m->symData->symbol : std::string()] = std::move(f);
  }
  // Null means that the symbol is not among those being reconciled, and its entries are left
  // alone.
  auto of = [&](const bpm::ModelExec& e) -> Figures* {
    auto it = bySymbol.find(e.Symbol());
    return it == bySymbol.end() ? nullptr : &it->second;
  };
  Pairs pairs;
  // These pairs hold the side of the position itself, not that of an order, so reserved entries
  // are compared without turning the side round.
  for (const auto& [symbol, f] : bySymbol) pairs.emplace(f.netBuying, symbol);
  // Surplus entries show up only after the claims have been used up, so these steps must run
  // through to the last entry and cannot stop at a count.
  auto never = [] { return false; };
  // 1. Reserved entries no longer claimed go back to held.
  auto reservedMatch = [&](const bpm::ModelExec& e) {
    return e.state == kReserved && pairs.count({IsBuying(e.side), e.Symbol()}) > 0;
  };
  VisitHedges(group.hedges, StateBit(kReserved), ReservePasses(pairs.size(), reservedMatch), never,
              HoldsEntry(reservedMatch),
        [&](HedgeList::iterator it) {
          HedgeReduction red(it->entries.size());
          std::vector<ModelLeg> back;
          for (size_t i = 0; i < it->entries.size(); ++i) {
            const bpm::ModelExec& e = it->entries[i];
            if (!reservedMatch(e)) continue;
            // Claims are drawn down by the entries that stay reserved, which leaves step 2 with
            // the shares no reserved entry covers. An entry of 200 with 150 still claimed keeps
            // 0.75, and 50 go back to held.
            double still = TakeFraction(ClaimOf(of(e)->claim, e), e.quantity);
            if (still >= kWhole) continue;
            red.Record(i, 1 - still);
            back.push_back({e.execution, SharesOf(e, 1 - still), kHeld, 0});
          }
          if (!red.Any()) return std::next(it);
          return ReplaceHedge(group.hedges, it, red, {std::move(back)}, p, trace);
        });
  // 2. Held entries claimed become reserved.
  auto heldMatch = [&](const bpm::ModelExec& e) { return e.state == kHeld && of(e) != nullptr; };
  // One pass that accepts any size is enough here, because the claims name the lots and the
  // hedge's shape does not matter.
  VisitHedges(group.hedges, StateBit(kHeld), {[](const ModelHedge&) { return true; }},
              [&] { return std::fabs(reservedTotal) <= kEps; },
        HoldsEntry(heldMatch), [&](HedgeList::iterator it) {
          HedgeReduction red(it->entries.size());
          std::vector<ModelLeg> reserved;
          for (size_t i = 0; i < it->entries.size(); ++i) {
            const bpm::ModelExec& e = it->entries[i];
            if (!heldMatch(e)) continue;
            double v = TakeFraction(ClaimOf(of(e)->claim, e), e.quantity);
            if (v <= kEps) continue;
            reservedTotal -= v * e.quantity;
            red.Record(i, v);
            reserved.push_back({e.execution, SharesOf(e, v), kReserved, 0});
          }
          if (!red.Any()) return std::next(it);
          return ReplaceHedge(group.hedges, it, red, {std::move(reserved)}, p, trace);
        });
  const auto passes = FillPasses(matchers.size());
  // 3. Working opening entries beyond the opening shares close.
  auto openMatch = [&](const bpm::ModelExec& e) { return e.state == kOpening && of(e) != nullptr; };
  VisitHedges(group.hedges, StateBit(kOpening), passes, never, HoldsEntry(openMatch), [&](HedgeList::iterator it) {
    HedgeReduction red(it->entries.size());
    std::vector<ModelLeg> closing;
    for (size_t i = 0; i < it->entries.size(); ++i) {
      const bpm::ModelExec& e = it->entries[i];
      if (!openMatch(e)) continue;
      Figures* f = of(e);
      // Entries use up the opening shares of their side in walk order. With 30 opening sells left,
      // an entry of 100 keeps 0.3 as opening and 70 become closing.
      double v = TakeFraction(IsBuying(e.side) ? f->openingBuys : f->openingSells, e.quantity);
      if (v >= kWhole) continue;
      red.Record(i, 1 - v);
      closing.push_back({e.execution, SharesOf(e, 1 - v), kClosing, e.orderNumber});
    }
    if (!red.Any()) return std::next(it);
    return ReplaceHedge(group.hedges, it, red, {std::move(closing)}, p, trace);
  });
  // 4. Working closing entries beyond the position open.
  auto closeMatch = [&](const bpm::ModelExec& e) { return e.state == kClosing && of(e) != nullptr; };
  // Runs after step 3, so the closing entries made there are checked against the position as well.
  VisitHedges(group.hedges, StateBit(kClosing), passes, never, HoldsEntry(closeMatch), [&](HedgeList::iterator it) {
    HedgeReduction red(it->entries.size());
    std::vector<ModelLeg> opening, closing;
    for (size_t i = 0; i < it->entries.size(); ++i) {
      const bpm::ModelExec& e = it->entries[i];
      if (!closeMatch(e)) continue;
      Figures* f = of(e);
      // A closing buy needs a short position and a closing sell a long one. With 100 held long, a
      // closing sell of 150 keeps 100 as closing and 50 become opening.
      double a = TakeFraction(IsBuying(e.side) ? f->netShort : f->netLong, e.quantity);
      if (a >= kWhole) continue;
      // The entry is taken out whole and both parts are built anew, whereas step 3 leaves the
      // fitting part in its hedge.
      red.Record(i, 1.0);
      opening.push_back({e.execution, SharesOf(e, 1 - a), kOpening, 0});
      if (a > kEps) closing.push_back({e.execution, SharesOf(e, a), kClosing, e.closingOrder});
    }
    if (!red.Any()) return std::next(it);
    return ReplaceHedge(group.hedges, it, red, {std::move(opening), std::move(closing)}, p, trace);
  });
}

// Ends a change to a group. Coverage comes before the figures and the group's figures before the
// totals, as the totals are summed from them.
void BPModel::FinishUnderlier(ModelUnderlier& group, Trace& trace) {
  const BPCalcParameters& p = *parameters_;
  group.ClassifyCoverage(p);
  group.RecomputeFigures();
  // Setting 2 pairs across the whole group, but only while some short option is uncovered.
  if (p.autoHedge == 2 && group.figures.uncoveredShortPut + group.figures.uncoveredShortCall > kEps) {
    std::vector<const bpm::ModelExec*> entries;
    for (const ModelHedge& h : group.hedges) {
      // Single legs are free to be paired. A larger hedge is reopened only if it is not fixed and
      // has an uncovered entry that was not carried over.
      bool take = h.entries.size() == 1;
      if (!take && !h.fixed)
        for (const bpm::ModelExec& e : h.entries) take |= !e.covered && e.execution && !IsCarried(*e.execution);
      if (take)
        for (const bpm::ModelExec& e : h.entries) entries.push_back(&e);
    }
    if (entries.size() >= 2) {
      MakeMultiHedge(group.figures.underlier, entries, trace);
      // The pairing changes which legs are covered, so the coverage and figures from before it no
      // longer hold.
      group.ClassifyCoverage(p);
      group.RecomputeFigures();
    }
  }
  RecomputeTotals();
}

// ---- re-pairing

void BPModel::RehedgeAll() {
  Trace none;
  for (auto& [key, group] : groups_) {
    // Gathered in full before the pairing, which changes the list being read. Fixed entries stay
    // in their hedges.
    std::vector<const bpm::ModelExec*> entries;
    for (const ModelHedge& h : group.hedges)
      for (const bpm::ModelExec& e : h.entries)
        if (!e.fixed) entries.push_back(&e);
    if (!entries.empty()) MakeMultiHedge(group.figures.underlier, entries, none);
  }
  for (auto& [key, group] : groups_) {
    group.ClassifyCoverage(*parameters_);
    group.RecomputeFigures();
  }
  // The loop reaches the groups directly, without marking them as touched, so the totals have to
  // recount all of them.
  RecountAll();
  RecomputeTotals();
}

void BPModel::RehedgeUnderlier(const std::string& underlier, Trace trace) {
  // In a fork the group found may be the parent's. Only its symbol data is used; the entries come
  // from the group that GetUnderlierGroup returns for this model, because the pairing changes
  // them. An unknown underlier is left alone.
  const ModelUnderlier* known = FindGroup(underlier);
  if (!known) return;
  std::shared_ptr<const SymData> data = known->figures.underlier;
  ModelUnderlier& group = GetUnderlierGroup(data);
  std::vector<const bpm::ModelExec*> entries;
  for (const ModelHedge& h : group.hedges)
    for (const bpm::ModelExec& e : h.entries)
      if (!e.fixed) entries.push_back(&e);
  RehedgeLegs(data, entries, trace);
}

// The entries passed in may lead into hedges that the pairing replaces, so they are not to be used
// after this call.
void BPModel::RehedgeLegs(const std::shared_ptr<const SymData>& underlier, const std::vector<const bpm::ModelExec*>& entries,
                          Trace trace) {
  MakeMultiHedge(underlier, entries, trace);
  ModelUnderlier& group = GetUnderlierGroup(underlier);
  group.ClassifyCoverage(*parameters_);
  group.RecomputeFigures();
  RecomputeTotals();
}

}  // namespace nbaccounts
