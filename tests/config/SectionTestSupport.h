/*
 * Stands in for an account and a service link, and writes down what configuration code asks of
 * them instead of acting on it. The account holds both monitors as members and hands out their
 * addresses, so a test runs a handler and then reads the lists, counters and latest values
 * straight from the account. The link keeps posted rows and deleted paths apart from that. Apart
 * from the rules, which ClearRules empties, the lists and counters only grow, so a test that
 * checks one step has to clear them or compare with an earlier count.
 */
#pragma once
// A recording account with recording trading and risk monitors, for the sections' handlers.
#include <string>
#include <vector>

#include "config/ConfigAccountSide.h"

namespace nbconfig { class QVConfigTrading; }

namespace cfgtest {

class RecordingTradingMonitor : public nbconfig::ConfigTradingMonitor {
 public:
  std::vector<std::string> calls;
  // Latest pointer given to BindSettings, not owned. That call adds nothing to calls, and its bool
  // argument is dropped.
  nbconfig::QVConfigTrading* bound = nullptr;
// Each use expands to an override that pushes the method's own name, so calls lists these hooks in
// call order and a repeated call appears twice. The override keyword turns a misspelt hook into a
// compile error.
#define NB_RECORD(name) \
  void name() override { calls.push_back(#name); }
  NB_RECORD(OnGlobalLevelChanged)
  NB_RECORD(OnMasterGlobalLevelChanged)
  NB_RECORD(OnMarketLevelsChanged)
  NB_RECORD(OnMasterMarketLevelsChanged)
  NB_RECORD(OnSymbolTypeLevelsChanged)
  NB_RECORD(ChangedSymbolLevels)
  NB_RECORD(OnMasterSymbolLevelsChanged)
  NB_RECORD(OnUnderlierLevelsChanged)
  NB_RECORD(OnMasterUnderlierLevelsChanged)
  NB_RECORD(OnOptionLevelsChanged)
  NB_RECORD(OnMasterOptionLevelsChanged)
  NB_RECORD(OnMasterMarketStatusLevelsChanged)
  NB_RECORD(OnMarketStatusLevelsChanged)
  NB_RECORD(OnNewPositionsChanged)
  NB_RECORD(OnNonMarginableLevelChanged)
  NB_RECORD(OnOrderSizeLevelsChanged)
  NB_RECORD(OnPositionSizeLimitsChanged)
  NB_RECORD(OnPriceLevelsChanged)
  NB_RECORD(OnTimeLevelsChanged)
  NB_RECORD(CheckOrderValues)
  NB_RECORD(CheckPositionValues)
  NB_RECORD(CheckUnderlierValues)
#undef NB_RECORD
  void BindSettings(nbconfig::QVConfigTrading* trading, bool) override { bound = trading; }
};

class RecordingRiskMonitor : public nbconfig::ConfigRiskMonitor {
 public:
  std::vector<std::string> rules;
  int evaluations = 0;
  LogFunction log;
  PopupFunction popup;
  void ClearRules() override { rules.clear(); }
  void BuildRule(const std::string& text) override { rules.push_back(text); }
  void ScheduleEvaluate() override { ++evaluations; }
  void SetLogFunction(LogFunction fn) override { log = std::move(fn); }
  void SetPopupFunction(PopupFunction fn) override { popup = std::move(fn); }
};

class RecordingAccount : public nbconfig::ConfigAccount {
 public:
  RecordingTradingMonitor trading;
  RecordingRiskMonitor risk;
  nbconfig::BPCalcParameters parameters;
  // Grows with each SetCalcParameters call while parameters keeps just the latest, so setting
  // equal values twice can be told from setting them once.
  std::vector<nbconfig::BPCalcParameters> parameterSets;
  bool dvp = false;
  bool stockStats = false;
  int tradingTypeApplied = 0;
  std::vector<std::pair<uint32_t, uint32_t>> unrealized;
  std::vector<nbconfig::BPMultiples> multiples;
  uint32_t dupOrderLimit = 0;

  nbconfig::ConfigTradingMonitor* GetTradingMonitor() override { return &trading; }
  nbconfig::ConfigRiskMonitor* GetRiskMonitor() override { return &risk; }
  nbconfig::BPCalcParameters GetCalcParameters() const override { return parameters; }
  void SetCalcParameters(const nbconfig::BPCalcParameters& p) override {
    parameters = p;
    parameterSets.push_back(p);
  }
  void SetDVP(bool on) override { dvp = on; }
  void SetStockStats(bool on) override { stockStats = on; }
  void ApplyTradingType() override { ++tradingTypeApplied; }
  void InitUnrealizedBPMod(uint32_t period, uint32_t samples) override { unrealized.emplace_back(period, samples); }
  void SetBPMultiples(const nbconfig::BPMultiples& m) override { multiples.push_back(m); }
  void SetDupOrderLimit(uint32_t limit) override { dupOrderLimit = limit; }
  nbconfig::QVConfig* TraderConfig() override { return trader; }
  // Not owned, and null until a test sets it; TraderConfig returns it as it is.
  nbconfig::QVConfig* trader = nullptr;  // the trader's configuration this account's follows
};

}  // namespace cfgtest

#include "config/ConfigServiceLink.h"

namespace cfgtest {

struct SectionLink : nbconfig::ConfigServiceLink {
  std::vector<nbconfig::ConfigRow> updates;
  std::vector<nbconfig::KeyPath> deletes;
  bool IsReady() const override { return true; }
  // The string argument is dropped, so rows posted under different names share one list in posting
  // order.
  void PostUpdate(const std::string&, const nbconfig::ConfigRow& row) override { updates.push_back(row); }
  void PostDelete(const std::string&, const nbconfig::KeyPath& path) override { deletes.push_back(path); }
  // Leaves no trace: an empty updates list does not prove that no massive update was posted.
  void PostMassiveUpdate(const std::string&, const nbconfig::ConfigRows&) override {}
};

}  // namespace cfgtest
