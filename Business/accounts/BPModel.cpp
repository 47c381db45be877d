/*
 * Works out how much buying power an account's positions and working orders tie up, in one group
 * of hedges per underlier. Within a group, ClassifyCoverage decides which entries are covered, the
 * hedge list tallies the outcome and RecomputeFigures copies the tally; RecomputeTotals then adds
 * up the groups. A fork holds just the groups it has touched and reads the others through its
 * parent until Commit moves its groups there. Changed groups must be listed through Touch, or a
 * full recount requested, before RecomputeTotals runs, since it otherwise leaves their old counts
 * in the totals.
 */
#include "Business/accounts/BPModel.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "Business/accounts/Account.h"
#include "Business/orders/Execution.h"
#include "Business/orders/SymData.h"
#include "config/QVConfigTest.h"
#include "runtime/PriceTolerance.h"

using nborders::Execution;
using nborders::IsTestSymbol;
using nborders::SymData;

using nbconfig::BPCalcParameters;
using nbconfig::ConfigValueBool;
using nbconfig::QVConfigTest;
using nbrt::kPriceTolerance;

namespace nbaccounts {

using namespace bpm;

namespace {

// Pending covers and short-option reserves: closing order -> (expiration, symbol, contracts),
// kept in expiration order.
struct Cover {
  int64_t expiration = 0;
  std::string symbol;
  double amount = 0;
};
using CoverMap = std::unordered_map<int32_t, std::vector<Cover>>;

// A symbol already listed for the order grows in place and keeps its expiration: 100 and then 200
// become one cover of 300. A new symbol goes in after those of equal expiration, which keeps the
// order TakeCovers relies on.
void AddCover(CoverMap& map, int32_t order, int64_t expiration, const std::string& symbol, double amount) {
  auto& list = map[order];
  for (Cover& c : list)
    if (c.symbol == symbol) {
      c.amount += amount;
      return;
    }
  auto at = std::upper_bound(list.begin(), list.end(), expiration,
                             [](int64_t e, const Cover& c) { return e < c.expiration; });
  list.insert(at, Cover{expiration, symbol, amount});
}

int64_t ExpirationOf(const bpm::ModelExec& e) { return Expiration(e.execution ? e.execution->symData.get() : nullptr); }
double EntryContracts(const bpm::ModelExec& e) { return e.quantity * e.ContractSize(); }
bool EntrySelling(const bpm::ModelExec& e) { return !IsBuying(e.side); }

// Whether the covers of an order, from the expiration `from` on (all when `all`), sum above q.
bool CoversReach(const std::vector<Cover>* list, int64_t from, bool all, double q) {
  if (!list) return false;
  double sum = 0;
  for (const Cover& c : *list) {
    if (!all && c.expiration < from) continue;
    sum += c.amount;
    // Reaching q within kEps is enough: covers of 100 and 200 satisfy a q of 300 despite rounding.
    // A missing list returns false even for a q of zero.
    if (sum > q - kEps) return true;
  }
  return false;
}

// Takes q from the covers (fraction taking, in expiration order); calls used(cover, taken).
template <class F>
void TakeCovers(std::vector<Cover>& list, int64_t from, bool all, double q, F used) {
  for (Cover& c : list) {
    if (std::fabs(q) <= kEps) break;
    if (!all && c.expiration < from) continue;
    double before = c.amount;
    // The amount taken is fixed before TakeFraction changes the cover. With covers of 100 and 200
    // and a q of 150, the callback gets 100 from the first and 50 from the second.
    double taken = before;
    if (before > q + kEps) taken = q;
    TakeFraction(c.amount, q);
    q -= taken;
    if (taken > kEps) used(c, taken);
  }
}
}  // namespace

bool TestSymbolsEntitled() {
  const ConfigValueBool* stats = QVConfigTest::GlobalSwitches().stockStats;
  return stats && stats->value;
}

// The higher of price and second counts; first matters just for a buy whose second is practically
// zero. A buy with 10, 12, 0 gives 12, and with 10, 12, 11 it gives 11. A result at or above
// kNoMark stands for no price and becomes 0.
double ModelOrderLeg::ModelledPrice(bool buy, double price, double first, double second) {
  double p = std::max(price, second);
  if (buy && second < kPriceTolerance) p = std::max(p, first);
  return p >= SymData::kNoMark ? 0 : p;
}

// ---- groups

const std::string& BPModel::ModelUnderlier::Symbol() const {
  static const std::string none;
  return figures.underlier ? figures.underlier->symbol : none;
}

// Creates the matcher on first use. Null symbol data shares one matcher under the empty key.
LotMatcher& BPModel::ModelUnderlier::GetLotMatcher(const std::shared_ptr<const SymData>& symData) {
  const std::string& key = symData ? symData->symbol : std::string();
  auto it = lots.find(key);
  if (it == lots.end()) it = lots.emplace(key, LotMatcher(symData, account)).first;
  return it->second;
}

// Only the hedges that take part in the pairing are read (those of more than one entry and
// those holding a reserved entry, in list order): a single entry of any other state was
// classified as it joined its list. They leave the tally while they change.
void BPModel::ModelUnderlier::ClassifyCoverage(const BPCalcParameters& parameters) {
  // Both maps are keyed by closing order: reserves holds uncovered short options reserved by that
  // order, pending holds the contracts that can stand in for what it closes. The first pass fills
  // them and the second uses them up.
  CoverMap reserves, pending;
  auto reserve = [&](const bpm::ModelExec& e) {
    if (e.state == kReserved && e.IsOption() && EntrySelling(e) && !e.covered)
      AddCover(reserves, e.closingOrder, ExpirationOf(e), e.Symbol(), EntryContracts(e));
  };
  std::vector<ModelHedge*> taking;
  taking.reserve(static_cast<size_t>(hedges.Tally().paired));
  for (auto it = hedges.begin(); taking.size() < static_cast<size_t>(hedges.Tally().paired) && it != hedges.end(); ++it) {
    hedges.CountRead();
    if (TakesPartInPairing(*it)) taking.push_back(&*it);
  }
  for (ModelHedge* h : taking) {
    // Taken out of the tally before any flag changes and put back by Retally at the end, so the
    // sums lose exactly what they had gained.
    hedges.Untally(*h);
    for (bpm::ModelExec& e : h->entries) e.dayFraction = 0;
  }
  // Steps 1 and 2: by the hedge's own entries.
  for (ModelHedge* hp : taking) {
    ModelHedge& h = *hp;
    auto& en = h.entries;
    if (en.size() == 1) {
      en[0].covered = en[0].state == kClosing || !en[0].IsOption();
      reserve(en[0]);
      continue;
    }
    // Flags are cleared before reserve runs, because it skips covered entries. A strangle, or a
    // hedge of more than two entries, stays uncovered here.
    for (bpm::ModelExec& e : en) e.covered = 0;
    if (en.size() != 2 || h.strategy == kStrangle) {
      for (bpm::ModelExec& e : en) reserve(e);
      continue;
    }
    bpm::ModelExec& a = en[0];
    bpm::ModelExec& b = en[1];
    bool cover = false;
    // The cover a must last at least as long as b: if a expires in March and b in June, the pair
    // is not covered. The test is waived when either entry is closing.
    bool earlier = ExpirationOf(a) < ExpirationOf(b) && a.state != kClosing && b.state != kClosing;
    if (!earlier) {
      const Execution* ea = a.execution.get();
      const Execution* eb = b.execution.get();
      // Two states packed into one number: 23 means a is in state 2 and b in state 3. Pairings not
      // listed stay uncovered.
      switch (a.state * 10 + b.state) {
        case 0: cover = true; break;
        case 11: cover = h.orderNumber != -1; break;
        case 10:
          cover = h.orderNumber != -1;
          // Files a's contracts under the order that closes b, so that the second pass can use
          // them for another hedge which depends on that order.
          if (cover) AddCover(pending, b.closingOrder, ExpirationOf(a), a.Symbol(), EntryContracts(a));
          break;
        case 21:
        case 22: cover = true; break;
        case 23:
          cover = true;
          AddCover(pending, b.closingOrder, ExpirationOf(a), a.Symbol(), EntryContracts(a));
          break;
        // Needs both executions, and a must have opened before b closed: numbers 5 and 9 cover, 9
        // and 5 do not.
        case 24: cover = ea && eb && OpeningNumber(*ea) < ClosingNumber(*eb); break;
        case 33: cover = a.closingOrder == b.closingOrder; break;
        case 34:
        case 44: cover = ea && eb && OpenTogether(*ea, *eb); break;
        default: break;
      }
    }
    a.covered = b.covered = cover;
    reserve(b);
  }
  // Steps 3 and 4: covers recorded by other hedges.
  for (ModelHedge* hp : taking) {
    // Covers are used up as hedges claim them, so the same contracts cannot cover two hedges, and
    // hedges earlier in the list are served first.
    ModelHedge& h = *hp;
    auto& en = h.entries;
    if (en.size() != 2 || h.strategy == kStrangle) continue;
    bpm::ModelExec& a = en[0];
    bpm::ModelExec& b = en[1];
    double q = EntryContracts(a);
    int64_t from = ExpirationOf(b);
    // Here a is reserved by an order that does not also close b, so b would lose its cover. The
    // pair counts as covered only if that order's pending covers, expiring no earlier than b,
    // reach a's full quantity.
    if (a.state == kReserved && a.closingOrder != b.closingOrder) {
      auto it = pending.find(a.closingOrder);
      if (!CoversReach(it == pending.end() ? nullptr : &it->second, from, false, q)) continue;
      // The first pass listed b as an uncovered short. As it is now covered, its contracts come
      // off the reserves, or another hedge could claim them.
      if (b.state == kReserved && EntrySelling(b) && !b.covered) {
        if (auto r = reserves.find(b.closingOrder); r != reserves.end())
          for (Cover& c : r->second)
            if (c.symbol == b.Symbol()) c.amount = std::max(0.0, c.amount - EntryContracts(b));
      }
      a.covered = b.covered = 1;
      // Collected during the walk and added afterwards, so pending is not changed while one of its
      // lists is in use. The cover moves on to the order that closes b, with an expiration no
      // later than a's.
      std::vector<Cover> moved;
      TakeCovers(it->second, from, false, q, [&](const Cover& c, double taken) {
        if (b.state == kReserved) moved.push_back(Cover{std::min(c.expiration, ExpirationOf(a)), a.Symbol(), taken});
      });
      for (const Cover& c : moved) AddCover(pending, b.closingOrder, c.expiration, c.symbol, c.amount);
    } else if (a.state == kClosing && b.state == kOpening && h.orderNumber != -1) {
      auto it = pending.find(a.closingOrder);
      if (CoversReach(it == pending.end() ? nullptr : &it->second, from, false, q)) {
        a.covered = b.covered = 1;
        TakeCovers(it->second, from, false, q, [](const Cover&, double) {});
        continue;
      }
      if (!a.IsOption() || !b.IsOption()) continue;
      bool putA = IsPut(a.execution->symData.get()), putB = IsPut(b.execution->symData.get());
      if (putA != putB) continue;
      auto r = reserves.find(a.closingOrder);
      if (CoversReach(r == reserves.end() ? nullptr : &r->second, 0, true, q)) {
        a.covered = b.covered = 1;
        TakeCovers(r->second, 0, true, q, [](const Cover&, double) {});
      }
    }
  }
  // Step 5: the part of a reserved lot that the day's opposite working orders offset.
  if (parameters.marginAccount) {
    std::unordered_map<std::string, std::pair<double, double>> opening;  // buys, sells
    // Copies of the opening quantities, so taking from them leaves the lot matchers alone. A
    // reserved short draws on buys and a reserved long on sells, and what one entry takes is gone
    // for the next.
    for (auto& [symbol, m] : lots) opening[symbol] = {m.OpeningBuys(), m.OpeningSells()};
    for (ModelHedge* h : taking)
      for (bpm::ModelExec& e : h->entries) {
        if (e.state != kReserved || !e.execution || IsCarried(*e.execution)) continue;
        auto it = opening.find(e.Symbol());
        if (it == opening.end()) continue;
        double& available = EntrySelling(e) ? it->second.first : it->second.second;
        e.dayFraction = TakeFraction(available, e.quantity);
      }
  }
  for (ModelHedge* h : taking) hedges.Retally(*h);
}

// The sums the list keeps of its entries' figures.
void BPModel::ModelUnderlier::RecomputeFigures() {
  const bpm::HedgeTally& t = hedges.Tally();
  figures.uncoveredLong = t.uncoveredLong.Value();
  figures.uncoveredShortPut = t.uncoveredShortPut.Value();
  figures.uncoveredShortCall = t.uncoveredShortCall.Value();
  double req = t.requirement.Value(), day = t.dayMaintenance.Value(), night = t.nightMaintenance.Value();
  // Without the entitlement a test symbol costs nothing, yet its uncovered counts stay, so
  // ExceedsOptionLevel still sees them.
  if (figures.underlier && IsTestSymbol(figures.underlier->symbol) && !TestSymbolsEntitled()) req = day = night = 0;
  figures.requirement = req;
  figures.dayMaintenance = day;
  figures.nightMaintenance = night;
}

void BPModel::ModelUnderlier::ToString(std::ostream& out) const {
  out << Symbol() << ":\n";
  if (!hedges.empty()) {
    for (const ModelHedge& h : hedges) out << '\t' << h << '\n';
    out << '\n';
  }
  if (figures.requirement > 0) out << "\tRequirement = " << Money(figures.requirement) << '\n';
  if (figures.nightMaintenance > 0) out << "\tNight Maintenance = " << Money(figures.nightMaintenance) << '\n';
  if (figures.uncoveredLong > kEps) out << "\tUncovered Long Contracts = " << Quantity(figures.uncoveredLong) << '\n';
  if (figures.uncoveredShortPut > kEps)
    out << "\tUncovered Short Put Contracts = " << Quantity(figures.uncoveredShortPut) << '\n';
  if (figures.uncoveredShortCall > kEps)
    out << "\tUncovered Short Call Contracts = " << Quantity(figures.uncoveredShortCall) << '\n';
}

// ---- the model

BPModel::BPModel(MadeKey, Account* account, std::shared_ptr<const BPCalcParameters> parameters, double nightStart)
    : nightStart_(nightStart), parameters_(std::move(parameters)), account_(account) {
  // Keeps parameters_ non-null, which the other methods rely on when they dereference it
  // unchecked. SetParameters ignores null for the same reason.
  if (!parameters_) parameters_ = std::make_shared<const BPCalcParameters>();
}

std::shared_ptr<BPModel> BPModel::Make(Account* account, std::shared_ptr<const BPCalcParameters> parameters,
                                       double nightMaintenanceStart) {
  auto model = std::make_shared<BPModel>(MadeKey(), account, std::move(parameters), nightMaintenanceStart);
  // Lets Fork obtain a shared pointer to this model from a const method; a model built without
  // this step could not serve as a parent.
  model->self_ = model;
  return model;
}

// Copies no groups. The fork shares ownership of its parent, which therefore outlives it, and
// starts with the parent's totals.
std::shared_ptr<BPModel> BPModel::Fork() const {
  std::shared_ptr<BPModel> fork = Make(account_, parameters_, nightStart_);
  fork->parent_ = self_.lock();
  fork->optionLevelCheck = optionLevelCheck;
  if (!parent_ && sums_) {
    // Without groups of its own the fork's totals are the ones this model published from sums_.
    ++fork->recomputes_;
    fork->requirement_ = requirement_;
    fork->dayMaintenance_ = dayMaintenance_;
    fork->nightInUse_ = nightInUse_;
  } else {
    fork->RecomputeTotals();
  }
  return fork;
}

// Moves the fork's groups into the direct parent, which may itself be a fork, and replaces the
// parent's versions whole. Afterwards this model is an empty overlay on the same parent and can be
// used again. Without a parent nothing happens.
void BPModel::Commit() {
  if (!parent_) return;
  for (auto& [key, group] : groups_) {
    auto it = parent_->groups_.find(key);
    if (it == parent_->groups_.end()) {
      ModelUnderlier fresh;
      fresh.account = group.account;
      fresh.figures.underlier = group.figures.underlier;
      it = parent_->groups_.emplace(key, std::move(fresh)).first;
    }
    ModelUnderlier& target = parent_->Touch(it->second);
    target.figures = group.figures;
    group.figures = UnderlierFigures{};
    target.hedges.clear();
    target.lots.clear();
    target.orders.clear();
    std::swap(target.lots, group.lots);
    std::swap(target.hedges, group.hedges);
    std::swap(target.orders, group.orders);
    // Coverage is worked out again under the parent's parameters, as SetParameters may have given
    // the fork different ones.
    target.ClassifyCoverage(*parent_->parameters_);
    target.RecomputeFigures();
  }
  // Runs after the swap because it asks the parent's group whether it holds the order; numbers
  // whose group no longer has them are not passed on.
  for (const auto& [number, key] : orderGroups_) {
    auto group = parent_->groups_.find(key);
    if (group != parent_->groups_.end() && group->second.orders.count(number)) parent_->orderGroups_[number] = key;
  }
  orderGroups_.clear();
  // The list points into groups_, so it is emptied along with it.
  touched_.clear();
  groups_.clear();
  parent_->RecomputeTotals();
  if (!parent_->parent_ && parent_->sums_) {
    // Without groups of its own the fork's totals are the ones its parent just published.
    ++recomputes_;
    recountAll_ = false;
    requirement_ = parent_->requirement_;
    dayMaintenance_ = parent_->dayMaintenance_;
    nightInUse_ = parent_->nightInUse_;
  } else {
    RecomputeTotals();
  }
}

// Flattens a chain of forks into one independent model. It walks from this model to the root, and
// emplace keeps the first group found for a key, so a fork's version wins over its parent's.
std::shared_ptr<BPModel> BPModel::Clone() const {
  std::shared_ptr<BPModel> copy = Make(account_, parameters_, nightStart_);
  copy->optionLevelCheck = optionLevelCheck;
  for (const BPModel* m = this; m; m = m->parent_.get())
    for (const auto& [key, group] : m->groups_) copy->groups_.emplace(key, group);
  for (const auto& [key, group] : copy->groups_)
    for (const auto& [number, legs] : group.orders) copy->orderGroups_[number] = key;
  // The copied groups were not listed through Touch in the copy, so its totals need a full count.
  copy->RecountAll();
  copy->RecomputeTotals();
  return copy;
}

// Null is ignored. A fork recalculates its own groups, while those it reads through the parent
// keep the parent's figures. RetallyAll has to come before ClassifyCoverage, which takes hedges
// out of the tally and puts them back.
void BPModel::SetParameters(std::shared_ptr<const BPCalcParameters> parameters) {
  if (!parameters) return;
  parameters_ = std::move(parameters);
  for (auto& [key, group] : groups_) {
    for (ModelHedge& h : group.hedges) h.Compute(*parameters_, h.fixed);
    group.hedges.RetallyAll();
    group.ClassifyCoverage(*parameters_);
  }
  RecomputeAll();
}

void BPModel::Reprice(const std::string& underlier) {
  auto it = groups_.find(underlier);
  if (it == groups_.end()) return;
  ModelUnderlier& group = Touch(it->second);
  for (ModelHedge& h : group.hedges) h.Compute(*parameters_, h.fixed);
  group.hedges.RetallyAll();
  group.ClassifyCoverage(*parameters_);
  group.RecomputeFigures();
  RecomputeTotals();
}

// Night maintenance adds only its excess over the start, times leverage: a requirement of 1000,
// leverage 4, 700 in use and a start of 500 give 1800. With 400 in use it stays 1000.
double BPModel::TotalRequirement() const {
  return requirement_ + parameters_->leverage * std::max(0.0, nightInUse_ - nightStart_);
}

// Meant for changing a group, as it marks the group touched. A fork that lacks the group first
// copies it from the nearest model above, so the change stays out of the parent until Commit.
BPModel::ModelUnderlier& BPModel::GetUnderlierGroup(const std::shared_ptr<const SymData>& symData) {
  const std::string key = symData ? symData->UnderlierOrSelf() : std::string();
  auto it = groups_.find(key);
  if (it != groups_.end()) return Touch(it->second);
  if (parent_)
    if (const ModelUnderlier* p = parent_->FindGroup(key)) return Touch(groups_.emplace(key, *p).first->second);
  ModelUnderlier group;
  group.account = account_;
  group.figures.underlier = SymData::GetUnderlier(symData);
  return Touch(groups_.emplace(key, std::move(group)).first->second);
}

// The flag keeps a group from being listed twice before RecomputeTotals clears it.
BPModel::ModelUnderlier& BPModel::Touch(ModelUnderlier& group) {
  if (!group.touched.set) {
    group.touched.set = true;
    touched_.push_back(&group);
  }
  return group;
}

const BPModel::ModelUnderlier* BPModel::FindGroup(const std::string& underlier) const {
  for (const BPModel* m = this; m; m = m->parent_.get()) {
    auto it = m->groups_.find(underlier);
    if (it != m->groups_.end()) return &it->second;
  }
  return nullptr;
}

const UnderlierFigures& BPModel::FindUnderlier(const std::string& underlier) const {
  static const UnderlierFigures zero;
  const ModelUnderlier* g = FindGroup(underlier);
  return g ? g->figures : zero;
}

double BPModel::GetOrderRequirement(int32_t orderNumber, const std::string& underlier) const {
  const ModelUnderlier* g = FindGroup(underlier);
  if (!g) return 0;
  double sum = 0;
  for (const ModelHedge& h : g->hedges)
    for (const bpm::ModelExec& e : h.entries)
      if (e.orderNumber == orderNumber && e.execution && !IsCarried(*e.execution)) sum += e.Requirement();
  return sum;
}

// Searches this model first and then its parents for a group holding the order. The sum is then
// read from the nearest copy of that group, which in a fork may differ from the one where the
// number was found.
double BPModel::OrderRequirement(int32_t orderNumber) const {
  for (const BPModel* m = this; m; m = m->parent_.get())
    for (const auto& [key, group] : m->groups_)
      if (group.orders.count(orderNumber)) return GetOrderRequirement(orderNumber, key);
  return 0;
}

BPModel::ContractFigures BPModel::UnderlierContracts(const std::string& underlier) const {
  const UnderlierFigures& f = FindUnderlier(underlier);
  return {f.uncoveredLong, f.uncoveredShortCall, f.uncoveredShortPut};
}

// A set optionLevelCheck replaces the built-in rules. Otherwise just this model's own groups are
// examined. Uncovered short puts pass from level 4 and short calls from level 5, but under a key
// starting with a dot both need a level above 5. Uncovered longs need level 2.
bool BPModel::ExceedsOptionLevel(const std::string& underlier) const {
  if (optionLevelCheck) return optionLevelCheck(UnderlierContracts(underlier));
  auto it = groups_.find(underlier);
  if (it == groups_.end()) return false;
  const UnderlierFigures& f = it->second.figures;
  const int32_t level = parameters_->optionRightsLevel;
  if (!underlier.empty() && underlier[0] == '.') {
    if (level > 5) return false;
    if (f.uncoveredShortCall + f.uncoveredShortPut > kEps) return true;
  } else {
    if (level < 5 && f.uncoveredShortCall > kEps) return true;
    if (level <= 3 && f.uncoveredShortPut > kEps) return true;
  }
  return level <= 1 && f.uncoveredLong > kEps;
}

void BPModel::ForEachModelExec(const std::function<void(const bpm::ModelExec&)>& fn) const {
  for (const auto& [key, group] : groups_)
    for (const ModelHedge& h : group.hedges)
      for (const bpm::ModelExec& e : h.entries) fn(e);
}

void BPModel::ForEachModelExec(const std::string& underlier, const std::function<void(const bpm::ModelExec&)>& fn) const {
  auto it = groups_.find(underlier);
  if (it == groups_.end()) return;
  for (const ModelHedge& h : it->second.hedges)
    for (const bpm::ModelExec& e : h.entries) fn(e);
}

void BPModel::RecomputeAll() {
  for (auto& [key, group] : groups_) group.RecomputeFigures();
  RecountAll();
  RecomputeTotals();
}

// Add and Subtract work on the stored counted values, not on current figures, so a group's earlier
// contribution can be removed exactly after its figures have changed.
void BPModel::Sums::Add(const ModelUnderlier::Counted& c) {
  requirement.Add(c.requirement);
  dayMaintenance.Add(c.dayMaintenance);
  nightMaintenance.Add(c.nightMaintenance);
}

void BPModel::Sums::Subtract(const ModelUnderlier::Counted& c) {
  requirement.Subtract(c.requirement);
  dayMaintenance.Subtract(c.dayMaintenance);
  nightMaintenance.Subtract(c.nightMaintenance);
}

// Delivers the sums as last counted. If the parent's sum is 1500 and the fork's copy of a group
// counts 700 where the parent's counts 500, the result is 1700.
void BPModel::SumsInto(Sums& out) const {
  if (!parent_) {
    if (sums_) {
      out = *sums_;
      return;
    }
    out = Sums{};
    for (const auto& [key, group] : groups_) out.Add(group.counted);
    return;
  }
  parent_->SumsInto(out);
  for (const auto& [key, group] : groups_) {
    if (const ModelUnderlier* p = parent_->FindGroup(key)) out.Subtract(p->counted);
    out.Add(group.counted);
  }
}

// A fork starts afresh from its parent's sums on each call. A root keeps running sums and updates
// just the touched groups: with 900 in total, a group going from 200 to 250 gives 950. The first
// call, or a requested recount, goes through all groups.
void BPModel::RecomputeTotals() {
  ++recomputes_;
  auto count = [](ModelUnderlier& group, Sums& sums) {
    group.counted = {group.figures.requirement, group.figures.dayMaintenance, group.figures.nightMaintenance};
    sums.Add(group.counted);
  };
  auto publish = [this](const Sums& sums) {
    requirement_ = sums.requirement.Value();
    dayMaintenance_ = sums.dayMaintenance.Value();
    nightInUse_ = sums.nightMaintenance.Value();
  };
  for (ModelUnderlier* group : touched_) group->touched.set = false;
  if (parent_) {
    // The parent's totals stand for every group it holds; this model's groups replace theirs.
    Sums sums;
    parent_->SumsInto(sums);
    for (auto& [key, group] : groups_) {
      if (const ModelUnderlier* p = parent_->FindGroup(key)) sums.Subtract(p->counted);
      count(group, sums);
    }
    publish(sums);
  } else {
    if (!sums_) {
      sums_ = std::make_unique<Sums>();
      recountAll_ = true;
    }
    if (recountAll_) {
      *sums_ = Sums{};
      for (auto& [key, group] : groups_) count(group, *sums_);
    } else {
      for (ModelUnderlier* group : touched_) {
        sums_->Subtract(group->counted);
        count(*group, *sums_);
      }
    }
    publish(*sums_);
  }
  touched_.clear();
  recountAll_ = false;
}

// Also drops the parent and the night start, so the model becomes an empty root. The parameters,
// the account and the option level check stay.
void BPModel::Clear() {
  touched_.clear();
  recountAll_ = false;
  sums_.reset();
  groups_.clear();
  orderGroups_.clear();
  parent_.reset();
  requirement_ = dayMaintenance_ = nightInUse_ = nightStart_ = 0;
}

std::ostream& BPModel::Report(std::ostream& out) const {
  out << (parent_ ? "Calculation BP Model" : "BP Model") << '\n';
  // Sorted by key so that the report lists the groups in a fixed order. A fork reports its own
  // groups, while its total covers the parent's too.
  std::map<std::string, const ModelUnderlier*> ordered;
  for (const auto& [key, group] : groups_) ordered.emplace(key, &group);
  for (const auto& [key, group] : ordered) {
    group->ToString(out);
    out << '\n';
  }
  if (nightStart_ > kEps || nightInUse_ > kEps) {
    out << "Night Maintenance (Start / In-use) = " << Money(nightStart_) << " / " << Money(nightInUse_);
    if (nightInUse_ > nightStart_) out << ", exceeding by " << Money(nightInUse_ - nightStart_);
    out << '\n';
  }
  out << "Total Requirement = " << Money(TotalRequirement()) << '\n';
  return out;
}

std::string BPModel::ToString() const {
  std::ostringstream s;
  Report(s);
  return s.str();
}

std::ostream& BPModel::ReportUnderlier(const std::string& underlier, std::ostream& out) const {
  auto it = groups_.find(underlier);
  if (it != groups_.end())
    it->second.ToString(out);
  else if (parent_)
    if (const ModelUnderlier* g = parent_->FindGroup(underlier)) g->ToString(out);
  return out;
}

std::string BPModel::ToString(const std::string& underlier) const {
  std::ostringstream s;
  ReportUnderlier(underlier, s);
  return s.str();
}

// Prices one fill alone as a held leg, with no pairing against other positions. The requirement is
// scaled by leverage and floatingMultiple: 500 with 4 and 1 gives 2000. A null or carried
// execution gives 0.
double BPModel::FillBPValue(const std::shared_ptr<Execution>& execution) const {
  if (!execution || IsCarried(*execution)) return 0;
  const BPCalcParameters& p = *parameters_;
  ModelLeg leg{execution, std::abs(static_cast<double>(execution->shares)) * ContractSize(execution->symData.get()),
               kHeld, 0};
  double scale = p.leverage * p.floatingMultiple;
  if (IsOptionSymbol(execution->Symbol())) return OptionLegRequirement(leg, p).requirement * scale;
  return StockLegRequirement(leg, p).requirement * scale;
}

}  // namespace nbaccounts
