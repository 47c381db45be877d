#pragma once
// What the sections of a configuration reach of the account that owns it: the account
// itself, its trading monitor (trading levels and limits) and its risk monitor (risk rules).
// The account model and the monitors implement these; the sections hold non-owning pointers
// copied when they are built, and the account outlives its configuration.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace nbconfig {

class QVConfig;

// The buying-power calculation parameters of an account, in the record's field order.
struct BPCalcParameters {
  double floatingMultiple = 1.0;
  double minMaint = 250.0;
  double uScale1 = 0.1;
  double uScale2 = 0.2;
  double uScale3 = 0.5;
  double longPriceThreshold = 3.0;
  double shortPriceThreshold = 5.0;
  double maintLongMargin = 0.25;
  double maintShortMargin = 0.3;
  double initialLongMargin = 0.5;
  double initialShortMargin = 0.5;
  double leverage = 1.0;
  double shortIDPriceThreshold = 5.0;
  double shortIDThresholdFactor = 2.0;
  int32_t optionRightsLevel = 0;
  int32_t autoHedge = 2;
  uint8_t marginAccount = 0;
  uint8_t marginTrading = 0;
  uint8_t intradayStrangle = 0;
  bool operator==(const BPCalcParameters&) const = default;
};

// The buying-power multiples handed to the account: the sum of the equity (kind 1) and
// second (kind 2) amounts, part by part.
struct BPMultiples {
  double first = 0;
  double second = 0;
  double third = 0;
  double firstLessThird = 0;
  bool operator==(const BPMultiples&) const = default;
};

// The operations of the account's trading monitor that the trading section's change
// handlers call. The monitor reads the bound settings itself.
class ConfigTradingMonitor {
 public:
  virtual ~ConfigTradingMonitor() = default;
  virtual void OnGlobalLevelChanged() = 0;
  virtual void OnMasterGlobalLevelChanged() = 0;
  virtual void OnMarketLevelsChanged() = 0;
  virtual void OnMasterMarketLevelsChanged() = 0;
  virtual void OnSymbolTypeLevelsChanged() = 0;
  virtual void ChangedSymbolLevels() = 0;
  virtual void OnMasterSymbolLevelsChanged() = 0;
  virtual void OnUnderlierLevelsChanged() = 0;
  virtual void OnMasterUnderlierLevelsChanged() = 0;
  virtual void OnOptionLevelsChanged() = 0;
  virtual void OnMasterOptionLevelsChanged() = 0;
  virtual void OnMasterMarketStatusLevelsChanged() = 0;
  virtual void OnMarketStatusLevelsChanged() = 0;
  virtual void OnNewPositionsChanged() = 0;
  virtual void OnNonMarginableLevelChanged() = 0;
  virtual void OnOrderSizeLevelsChanged() = 0;
  virtual void OnPositionSizeLimitsChanged() = 0;
  virtual void OnPriceLevelsChanged() = 0;
  virtual void OnTimeLevelsChanged() = 0;
  virtual void CheckOrderValues() = 0;
  virtual void CheckPositionValues() = 0;
  virtual void CheckUnderlierValues() = 0;
  // The trading section hands over its permission and limit settings (see QVConfigTrading).
  virtual void BindSettings(class QVConfigTrading* trading, bool ownAccount) = 0;
};

// The operations of the account's risk monitor that the trading section calls.
class ConfigRiskMonitor {
 public:
  using LogFunction = std::function<void(const std::string& log, const std::string& message)>;
  using PopupFunction = std::function<void(const std::string& text)>;
  virtual ~ConfigRiskMonitor() = default;
  // Set while a risk popup is shown (process-wide); the popup function clears it when the
  // box closes.
  static std::atomic<bool>& PopupOpen() {
    static std::atomic<bool> open{false};
    return open;
  }
  // Empties the rule list.
  virtual void ClearRules() = 0;
  // Builds a rule from its text and appends it to the list.
  virtual void BuildRule(const std::string& text) = 0;
  // Schedules one evaluation (several requests before it runs give one).
  virtual void ScheduleEvaluate() = 0;
  virtual void SetLogFunction(LogFunction fn) = 0;
  virtual void SetPopupFunction(PopupFunction fn) = 0;
};

// The account that owns a configuration, as its sections use it.
class ConfigAccount {
 public:
  virtual ~ConfigAccount() = default;
  virtual ConfigTradingMonitor* GetTradingMonitor() = 0;
  virtual ConfigRiskMonitor* GetRiskMonitor() = 0;
  virtual BPCalcParameters GetCalcParameters() const = 0;
  virtual void SetCalcParameters(const BPCalcParameters& parameters) = 0;
  virtual void SetDVP(bool dvp) = 0;
  virtual void SetStockStats(bool on) = 0;
  // Re-applies the account trading type and the calculation parameters.
  virtual void ApplyTradingType() = 0;
  virtual void InitUnrealizedBPMod(uint32_t period, uint32_t sampleCount) = 0;
  virtual void SetBPMultiples(const BPMultiples& multiples) = 0;
  virtual void SetDupOrderLimit(uint32_t limit) = 0;
  // The logged-in trader's configuration, which this account's own follows (hedge mode,
  // trading type override, risk log, connection tags); asked at each use, null when none.
  virtual QVConfig* TraderConfig() = 0;
};

// The trader's configuration a configuration follows: the logged-in trader's own is itself,
// an account's is its account's trader's; null when there is none.
QVConfig* TraderConfigOf(QVConfig& config);

}  // namespace nbconfig
