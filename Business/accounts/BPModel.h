#pragma once
// The least buying-power model of an account: working orders and fills valued by the
// equity and option requirement records, summed per underlier, with the figures the
// account reads (base, requirement in use, night maintenance start). The risk, buying-power
// and trading-level subsystem replaces it behind the same operations.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "config/ConfigAccountSide.h"

class Account;
class Execution;
class Position;
class Quote;
struct SymData;

// One requirement record: a name and its two figures.
struct RequirementRecord {
  std::string name;
  double first = 0;   // the requirement
  double second = 0;  // the maintenance part
};

// A fill as the requirement operations take it. Mode 1 values a sell-like side as a short sale.
struct BPFill {
  std::shared_ptr<Execution> execution;
  double quantity = 0;
  int mode = 0;
};

// Equity record of price p, margin percentage m, side, overnight flag and quantity q.
RequirementRecord EquityRequirementRecord(double price, double marginPercent, bool buyLike, bool overnight,
                                          double quantity, const BPCalcParameters& parameters);
// Option record of a fill (the execution's price, reference price and option terms).
RequirementRecord OptionRequirementRecord(const BPFill& fill, const BPCalcParameters& parameters);
// The equity record of a fill: its price and margin percentage (short when mode 1 and the
// side is sell-like).
RequirementRecord EquityRequirementOfFill(const BPFill& fill, const BPCalcParameters& parameters);

class BPModel {
 public:
  // The fills of one underlier in the model, keyed by the underlier's symbol text.
  struct ModelUnderlier {
    struct Fill {
      std::shared_ptr<Execution> execution;
      double quantity = 0;
      double requirement = 0;
    };
    std::string symbol;
    std::vector<Fill> fills;
    double requirement = 0;
    int32_t rehedges = 0;
    // Re-pair hedges (the least model has none to pair) and re-sum the requirement.
    void Rehedge() { ++rehedges; }
    void Reset();
  };

  static std::shared_ptr<BPModel> Make(Account* account, std::shared_ptr<const BPCalcParameters> parameters,
                                       double base);
  std::shared_ptr<BPModel> Fork() const;

  const std::shared_ptr<const BPCalcParameters>& Parameters() const { return parameters_; }
  void SetParameters(std::shared_ptr<const BPCalcParameters> parameters);

  // Figures read by the account.
  double Base() const { return base_; }
  double RequirementInUse() const { return inUse_; }
  double NightMaintenanceStart() const { return nightStart_; }
  void SetBase(double base) { base_ = base; }
  void SetNightMaintenanceStart(double start) { nightStart_ = start; }
  // max(0, in use - start) x leverage + base.
  double InUseFigure() const;

  // A working or prospective simple order: valued as an equity (or option) fill at its
  // price, the ask or bid for a market order.
  void AddOrder(bool buyLike, int32_t shares, int32_t orderNumber, const std::shared_ptr<const SymData>& symData,
                double bid, double ask, double price, std::string* report = nullptr);
  void RemoveOrder(int32_t orderNumber);
  // The order's requirement in the model; 0 when it is not in it.
  double OrderRequirement(int32_t orderNumber) const;

  // A booked fill joins its underlier.
  void AddFill(const std::shared_ptr<Execution>& execution, const std::string& underlier);
  ModelUnderlier* FindUnderlier(const std::string& symbol);

  // The figure a fill takes by the current parameters.
  double FillBPValue(const std::shared_ptr<Execution>& execution) const;

  // The underlier's net long, short call and short put contracts (options of the model's
  // working orders and fills; the least model counts its orders only).
  struct ContractFigures {
    double longContracts = 0, shortCalls = 0, shortPuts = 0;
  };
  ContractFigures UnderlierContracts(const std::string& underlier) const;
  // Whether the underlier's contracts exceed the account's option trading level; the least
  // model has no level unless one is given.
  bool ExceedsOptionLevel(const std::string& underlier) const;
  std::function<bool(const ContractFigures&)> optionLevelCheck;
  void RehedgeUnderlier(const std::string& underlier);
  // The model's report for an underlier: requirement in use and the underlier's figures.
  std::string ToString(const std::string& underlier) const;

  // Re-sums the requirement in use.
  void Recompute();
  void RecomputeAll() { Recompute(); }
  // Forgets orders and fills.
  void Clear();

  int32_t RecomputeCount() const { return recomputes_; }

 private:
  BPModel(Account* account, std::shared_ptr<const BPCalcParameters> parameters, double base);

  Account* account_;
  std::shared_ptr<const BPCalcParameters> parameters_;
  double base_ = 0;
  double inUse_ = 0;
  double nightStart_ = 0;
  struct OrderEntry {
    std::shared_ptr<const SymData> symData;
    double price = 0;
    int32_t shares = 0;
    bool buyLike = true;
    double requirement = 0;
  };
  using OrderMap = std::map<int32_t, OrderEntry>;
  using UnderlierMap = std::map<std::string, ModelUnderlier>;
  // A fork reads its parent's orders (parentOrders_) and keeps the orders added to it over them, so
  // that forking does not copy the model; the maps are copied only when written while shared.
  OrderMap& MutableOrders();
  UnderlierMap& MutableUnderliers();
  void Materialize();
  template <class F>
  void ForEachOrder(F fn) const;
  std::shared_ptr<const OrderMap> parentOrders_;
  double orderSum_ = 0;        // the orders' part of the requirement (not a fork's)
  double parentOrderSum_ = 0;  // a fork's parent's
  int32_t optionOrders_ = 0;   // orders of options (their contract figures)
  int32_t parentOptionOrders_ = 0;
  std::shared_ptr<OrderMap> orders_ = std::make_shared<OrderMap>();
  std::shared_ptr<UnderlierMap> underliers_ = std::make_shared<UnderlierMap>();
  int32_t recomputes_ = 0;
};

// The portfolio-margin subscription of an account (its service comes with the subsystem).
class PMSubscriptionImpl {
 public:
  explicit PMSubscriptionImpl(Account* account) : account_(account) {}

 private:
  Account* account_;
};
