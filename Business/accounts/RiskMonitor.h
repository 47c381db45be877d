#pragma once
// The account's risk rules: each compares one risk source with a threshold and triggers a risk
// action while it holds. Evaluated against every position twice a second and soon after every
// change of the account or a position; results applied once per evaluation.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Business/accounts/RiskActions.h"
#include "Business/accounts/RiskSources.h"
#include "config/ConfigAccountSide.h"
#include "runtime/Observer.h"
#include "runtime/ObserverSet.h"

namespace nbmarketdata {
class Quote;
}  // namespace nbmarketdata
namespace nbrt {
class Schedulable;
class Recurring;
}  // namespace nbrt

namespace nbaccounts {

class Account;
class Position;

// The parts of one rule text.
struct RiskRuleParts {
  std::vector<std::string> checkerOptions;
  std::string sourceName = "NULL";
  std::vector<std::string> sourceOptions;
  int32_t op = 2;
  double value = 0;
  double secondValue = 0;
  std::string actionText = "NULL";
};

class RiskRuleParser {
 public:
  static RiskRuleParts Parse(const std::string& text);
  static std::string CheckerName(const std::string& text);
  // -1 for a token that is none of the eight operators.
  static int32_t OperatorOf(const std::string& token);
};

// Whether x holds against v (and w) under an operator; unknown operators never hold.
bool RiskOperatorHolds(int32_t op, double x, double v, double w);
const char* RiskOperatorText(int32_t op);

class RiskChecker {
 public:
  virtual ~RiskChecker() = default;
  virtual std::string GetText() const = 0;
  virtual void Evaluate(Account* account, const std::shared_ptr<Position>& position) = 0;
};

class NullChecker : public RiskChecker {
 public:
  std::string GetText() const override { return "NULL"; }
  void Evaluate(Account*, const std::shared_ptr<Position>&) override {}
};

class ComparisonChecker : public RiskChecker {
 public:
  ComparisonChecker(const RiskRuleParts& parts, std::shared_ptr<const RiskSource> source,
                    std::shared_ptr<const RiskAction> action);
  std::string GetText() const override;
  void Evaluate(Account* account, const std::shared_ptr<Position>& position) override;
  // 1 held at the last evaluation for the position key, -1 did not, 0 never evaluated.
  int32_t StateOf(const std::string& key) const;

  std::vector<std::string> checkerOptions;
  bool repeat = false, silent = false, quiet = false;
  std::shared_ptr<const RiskSource> source;
  RiskSourceOptions sourceOptions;
  int32_t op = 2;
  double value = 0, secondValue = 0;
  std::shared_ptr<const RiskAction> action;

 private:
  bool Fire(double x, Account* account, const std::shared_ptr<Position>& position);
  std::string ValuesText() const;
  std::map<std::string, int32_t> state_;
};

class RiskMonitor : public nbrt::Observer, public nbconfig::ConfigRiskMonitor {
 public:
  static constexpr int64_t kPeriod = 5'100'000;  // 0.51 s in 100-ns ticks

  explicit RiskMonitor(Account* account);
  ~RiskMonitor() override;

  // Observer.
  void HandleMessage(const nbrt::Message* message) override;
  std::string GetName() const override { return "RiskMonitor"; }

  // Whether an account without write access asks for it (the application sets it at start).
  static std::atomic<bool>& WriteAccessWanted();
  // Writes a quote's snapshot to the application's quote log (installed by the application).
  static std::function<void(const nbmarketdata::Quote&)>& QuoteLog();

  void BuildSources();
  void BuildActions();
  // Subscribes to the account's and its executor's notices; then an evaluation.
  void Attach();
  void Evaluate();
  void LogEvent(const std::string& event, const std::string& message);

  // Rules.
  std::shared_ptr<RiskChecker> MakeRule(const std::string& text);
  std::vector<std::string> GetRules() const;
  const std::vector<std::shared_ptr<RiskChecker>>& Rules() const { return rules_; }

  // Registries.
  std::shared_ptr<const RiskSource> FindSource(const std::string& name);
  const std::vector<std::shared_ptr<const RiskSource>>& Sources() const { return sources_; }
  RiskActionList& GetActions() { return actions_; }

  // The results of the running evaluation.
  std::shared_ptr<RiskActionResult> FindResult(const std::string& key) const;
  void StoreResult(const std::string& key, std::shared_ptr<RiskActionResult> result);

  const PopupFunction& Popup() const { return popup_; }

  // ConfigRiskMonitor.
  void ClearRules() override { rules_.clear(); }
  void BuildRule(const std::string& text) override {
    rules_.push_back(MakeRule(text));
    ArmTimer();
  }
  void ScheduleEvaluate() override;
  void SetLogFunction(LogFunction fn) override { log_ = std::move(fn); }
  void SetPopupFunction(PopupFunction fn) override { popup_ = std::move(fn); }

  // The trading monitor's re-application, soon (after an execution).
  void ScheduleReapply();
  void StopTimer();
  // Whether the periodic evaluation is armed (it parks while there is nothing to evaluate).
  bool TimerArmed() const { return timerArmed_; }
  // Evaluations asked for (direct calls and trigger firings).
  int32_t evaluations = 0;

 private:
  void RunEvaluate();
  void MakeTimer();
  bool TimerWanted() const;
  void ArmTimer();

  std::vector<std::shared_ptr<RiskChecker>> rules_;
  std::vector<std::shared_ptr<const RiskSource>> sources_;
  RiskActionList actions_;
  LogFunction log_;
  PopupFunction popup_;
  std::map<std::string, std::shared_ptr<RiskActionResult>> results_;
  std::unique_ptr<nbrt::Schedulable> timer_;
  bool timerArmed_ = false;
  std::unique_ptr<nbrt::Schedulable> evaluateTrigger_;
  std::unique_ptr<nbrt::Schedulable> reapplyTrigger_;
  Account* account_;
  nbrt::attachment accountSubscription_;
  nbrt::attachment executorSubscription_;
};

}  // namespace nbaccounts
