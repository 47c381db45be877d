#pragma once
// A recording account with recording trading and risk monitors, for the sections' handlers.
#include <string>
#include <vector>

#include "config/ConfigAccountSide.h"

namespace cfgtest {

class RecordingTradingMonitor : public ConfigTradingMonitor {
 public:
  std::vector<std::string> calls;
  class QVConfigTrading* bound = nullptr;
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
  void BindSettings(QVConfigTrading* trading, bool) override { bound = trading; }
};

class RecordingRiskMonitor : public ConfigRiskMonitor {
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

class RecordingAccount : public ConfigAccount {
 public:
  RecordingTradingMonitor trading;
  RecordingRiskMonitor risk;
  BPCalcParameters parameters;
  std::vector<BPCalcParameters> parameterSets;
  bool dvp = false;
  bool stockStats = false;
  int tradingTypeApplied = 0;
  std::vector<std::pair<uint32_t, uint32_t>> unrealized;
  std::vector<BPMultiples> multiples;
  uint32_t dupOrderLimit = 0;

  ConfigTradingMonitor* GetTradingMonitor() override { return &trading; }
  ConfigRiskMonitor* GetRiskMonitor() override { return &risk; }
  BPCalcParameters GetCalcParameters() const override { return parameters; }
  void SetCalcParameters(const BPCalcParameters& p) override {
    parameters = p;
    parameterSets.push_back(p);
  }
  void SetDVP(bool on) override { dvp = on; }
  void SetStockStats(bool on) override { stockStats = on; }
  void ApplyTradingType() override { ++tradingTypeApplied; }
  void InitUnrealizedBPMod(uint32_t period, uint32_t samples) override { unrealized.emplace_back(period, samples); }
  void SetBPMultiples(const BPMultiples& m) override { multiples.push_back(m); }
  void SetDupOrderLimit(uint32_t limit) override { dupOrderLimit = limit; }
};

}  // namespace cfgtest

#include "config/ConfigServiceLink.h"

namespace cfgtest {

struct SectionLink : ConfigServiceLink {
  std::vector<ConfigRow> updates;
  std::vector<KeyPath> deletes;
  bool IsReady() const override { return true; }
  void PostUpdate(const std::string&, const ConfigRow& row) override { updates.push_back(row); }
  void PostDelete(const std::string&, const KeyPath& path) override { deletes.push_back(path); }
  void PostMassiveUpdate(const std::string&, const ConfigRows&) override {}
};

}  // namespace cfgtest
