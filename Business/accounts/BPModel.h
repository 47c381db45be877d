#pragma once
// The account's option-aware buying-power model: every position lot and working-order leg as
// entries grouped by underlier, paired into hedges, with per-underlier and account figures
// (requirement, day and night maintenance, uncovered contracts). Forks check orders; commits
// merge them back.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

#include "Business/accounts/LotMatcher.h"
#include "Business/accounts/ModelHedge.h"
#include "common/ExactSum.h"
#include "config/ConfigAccountSide.h"

namespace nborders {
class Execution;
class PositionLots;
struct SymData;
}  // namespace nborders

namespace nbaccounts {

class Account;

// Whether test symbols are priced: the logged-in trader's "TestStockStats" switch (off
// while no trader's configuration is current).
bool TestSymbolsEntitled();

// What a working order contributes per leg.
struct ModelOrderLeg {
  std::shared_ptr<const nborders::SymData> symData;
  double modelPrice = 0;
  double price = 0;
  double firstReference = 0;
  double secondReference = 0;
  double ratio = 1;  // shares per unit of the order
  bool closing = false;
  char side = 'B';
  // The largest of the price and the second reference; a buy also the first when the second is unset.
  static double ModelledPrice(bool buy, double price, double firstReference, double secondReference);
};

// A fill or working leg with the lots it claims: lot opening number -> shares.
struct ExecutionLot {
  std::shared_ptr<nborders::Execution> execution;
  double unallocated = 0;
  double closing = 0;
  std::unordered_map<uint32_t, double> claims;
};

// The figures of one underlier, as FindUnderlier reads them.
struct UnderlierFigures {
  double uncoveredLong = 0;
  double uncoveredShortPut = 0;
  double uncoveredShortCall = 0;
  std::shared_ptr<const nborders::SymData> underlier;
  double requirement = 0;
  double dayMaintenance = 0;
  double nightMaintenance = 0;
};

class BPModel {
 public:
  struct ModelUnderlier {
    std::unordered_map<std::string, LotMatcher> lots;
    UnderlierFigures figures;
    bpm::HedgeList hedges;
    Account* account = nullptr;
    // The legs of each working order of the group, for its removal.
    struct WorkingLeg {
      std::shared_ptr<const nborders::SymData> symData;
      bool buy = true;
      double shares = 0;
    };
    std::map<int32_t, std::vector<WorkingLeg>> orders;
    // The money figures as the model's totals hold them, and whether the group was handed out
    // for a change since (the totals recount only those). A copy is not marked.
    struct Counted {
      double requirement = 0, dayMaintenance = 0, nightMaintenance = 0;
    } counted;
    struct Mark {
      bool set = false;
      Mark() = default;
      Mark(const Mark&) {}
      Mark& operator=(const Mark&) { return *this; }
    } touched;

    LotMatcher& GetLotMatcher(const std::shared_ptr<const nborders::SymData>& symData);
    void ClassifyCoverage(const nbconfig::BPCalcParameters& parameters);
    void RecomputeFigures();
    void ToString(std::ostream& out) const;
    const std::string& Symbol() const;
  };

  static std::shared_ptr<BPModel> Make(Account* account, std::shared_ptr<const nbconfig::BPCalcParameters> parameters,
                                       double nightMaintenanceStart);
  std::shared_ptr<BPModel> Fork() const;
  void Commit();
  std::shared_ptr<BPModel> Clone() const;

  const std::shared_ptr<const nbconfig::BPCalcParameters>& Parameters() const { return parameters_; }
  // Installs new parameters and re-prices every group.
  void SetParameters(std::shared_ptr<const nbconfig::BPCalcParameters> parameters);

  // Figures.
  double Requirement() const { return requirement_; }
  double DayMaintenance() const { return dayMaintenance_; }
  double NightMaintenanceInUse() const { return nightInUse_; }
  double NightMaintenanceStart() const { return nightStart_; }
  // requirement + leverage x the night maintenance grown since the start of the day.
  double TotalRequirement() const;
  // What the account compares with its buying power (the total requirement).
  double RequirementInUse() const { return TotalRequirement(); }
  double InUseFigure() const { return TotalRequirement(); }

  ModelUnderlier& GetUnderlierGroup(const std::shared_ptr<const nborders::SymData>& symData);
  const UnderlierFigures& FindUnderlier(const std::string& underlier) const;
  double GetOrderRequirement(int32_t orderNumber, const std::string& underlier) const;
  // The same, the order's group found among the working orders.
  double OrderRequirement(int32_t orderNumber) const;
  bool ExceedsOptionLevel(const std::string& underlier) const;
  // Overrides the level rule when set (tests).
  struct ContractFigures {
    double longContracts = 0, shortCalls = 0, shortPuts = 0;
  };
  std::function<bool(const ContractFigures&)> optionLevelCheck;
  ContractFigures UnderlierContracts(const std::string& underlier) const;

  void ForEachModelExec(const std::function<void(const bpm::ModelExec&)>& fn) const;
  void ForEachModelExec(const std::string& underlier, const std::function<void(const bpm::ModelExec&)>& fn) const;

  void RecomputeAll();
  // The totals: exactly the sum of every group's figures, whatever the order they changed in. The
  // account's model recounts the groups handed out for a change since the last time; a fork
  // takes its parent's totals with its own groups in place of the parent's.
  void RecomputeTotals();
  void Recompute() { RecomputeTotals(); }
  // Recomputes every hedge of the underlier from its legs (quotes or session changed).
  void Reprice(const std::string& underlier);
  // Forgets every group.
  void Clear();

  // Texts.
  std::ostream& Report(std::ostream& out) const;
  std::string ToString() const;
  std::ostream& ReportUnderlier(const std::string& underlier, std::ostream& out) const;
  std::string ToString(const std::string& underlier) const;

  // Legs in and out.
  void AddPosition(const nborders::PositionLots& lots, bpm::Trace trace = {});
  // A booked lot or fill of a symbol; claims the lots it closes itself.
  void AddFill(const std::shared_ptr<nborders::Execution>& execution, bpm::Trace trace = {});
  void AddFill(const std::shared_ptr<nborders::Execution>& execution, const std::string& /*underlier*/) { AddFill(execution); }
  // Fills of one report: those of each underlier are applied together, so a multi-leg order's
  // working legs turn into held ones in place.
  // With an underlier (a multi-leg order's), every fill goes to that underlier's group, where
  // the order's legs are.
  void AddFills(const std::vector<std::shared_ptr<nborders::Execution>>& executions,
                const std::shared_ptr<const nborders::SymData>& underlier = nullptr, bpm::Trace trace = {});
  void AddOrder(bool buy, int32_t shares, int32_t orderNumber, const std::shared_ptr<const nborders::SymData>& symData,
                double price, double firstReference, double secondReference, bpm::Trace trace = {});
  void AddOrderLegs(double quantity, const std::vector<ModelOrderLeg>& legs, int32_t orderNumber,
                    const std::shared_ptr<const nborders::SymData>& underlier, bpm::Trace trace = {});
  void RemoveOrder(int32_t orderNumber, bpm::Trace trace = {});
  void ApplyExecution(std::vector<ExecutionLot>& records, const std::shared_ptr<const nborders::SymData>& underlier,
                      bpm::Trace trace = {});
  void ReconcileLegs(const std::vector<LotMatcher*>& matchers, ModelUnderlier& group, bpm::Trace& trace);
  void FinishUnderlier(ModelUnderlier& group, bpm::Trace& trace);
  void RehedgeAll();
  void RehedgeUnderlier(const std::string& underlier, bpm::Trace trace = {});

  // Hedges.
  struct Classification {
    bool recognised = false;
    int32_t quantity = 0;
    int32_t legCount = 0;
    uint8_t strategy = bpm::kSingleLeg;
  };
  Classification ClassifyHedge(const std::vector<const bpm::ModelExec*>& entries) const;
  void MakeBasicHedge(const std::string& underlier, const std::vector<const bpm::ModelExec*>& entries,
                      int32_t requested, bpm::Trace trace = {});
  void RehedgeLegs(const std::shared_ptr<const nborders::SymData>& underlier, const std::vector<const bpm::ModelExec*>& entries,
                   bpm::Trace trace = {});
  void MakeMultiHedge(const std::shared_ptr<const nborders::SymData>& underlier,
                      const std::vector<const bpm::ModelExec*>& entries, bpm::Trace& trace);

  // The requirement a fill alone takes (scaled; 0 for a carried one).
  double FillBPValue(const std::shared_ptr<nborders::Execution>& execution) const;

  const std::shared_ptr<BPModel>& Parent() const { return parent_; }
  const std::unordered_map<std::string, ModelUnderlier>& Groups() const { return groups_; }
  int32_t RecomputeCount() const { return recomputes_; }

 private:
  // Made only by Make: the model and its count in one allocation.
  class MadeKey {
    friend class BPModel;
    MadeKey() = default;
  };

 public:
  BPModel(MadeKey, Account* account, std::shared_ptr<const nbconfig::BPCalcParameters> parameters, double nightStart);

 private:
  const ModelUnderlier* FindGroup(const std::string& underlier) const;
  ModelUnderlier* GroupOfOrder(int32_t orderNumber);

 public:
  // The model holds the single-leg order of that number working with exactly those shares.
  bool HoldsWorkingOrder(int32_t orderNumber, int32_t shares);

 private:
  // The group key an order number was last added under in this model: possibly stale (checked
  // against the group's orders on use), never missing an order a group of this model holds.
  const std::string* OrderGroupKey(int32_t orderNumber) const;
  // Notes a group whose figures may change before the next RecomputeTotals.
  ModelUnderlier& Touch(ModelUnderlier& group);
  // Every group recounted at the next RecomputeTotals.
  void RecountAll() { recountAll_ = true; }

  struct Sums {
    nbcommon::ExactSum requirement, dayMaintenance, nightMaintenance;
    void Add(const ModelUnderlier::Counted& c);
    void Subtract(const ModelUnderlier::Counted& c);
  };
  // The totals as exact sums of the counted figures: the account's model keeps them, a fork
  // derives them from its parent's (forks are made per order check; the sums are large).
  void SumsInto(Sums& out) const;

  double requirement_ = 0;
  double dayMaintenance_ = 0;
  double nightInUse_ = 0;
  double nightStart_ = 0;
  std::weak_ptr<BPModel> self_;
  std::shared_ptr<BPModel> parent_;
  std::unordered_map<std::string, ModelUnderlier> groups_;
  std::unordered_map<int32_t, std::string> orderGroups_;
  std::unique_ptr<Sums> sums_;  // without a parent: of the groups' counted figures
  std::vector<ModelUnderlier*> touched_;
  bool recountAll_ = false;
  std::shared_ptr<const nbconfig::BPCalcParameters> parameters_;
  Account* account_ = nullptr;
  int32_t recomputes_ = 0;
};

}  // namespace nbaccounts
