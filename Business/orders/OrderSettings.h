#pragma once
// What orders and the executor link read of the current configuration and the primary
// account: the test switches, the user rights, the market alias map and the fee rates.
// Each value is read from the current configuration's test, rights and trading sections (the
// defaults when there is no current configuration); tests and the account model may replace
// the lookups.
#include <functional>
#include <map>
#include <string>

namespace nborders {

struct FeeRates {
  double plBaseRate = 0;
  double plRemoveRate = 0;
  double plAddRate = 0;
  double plBaseRateOpt = 0;
  double plRemoveRateOpt = 0;
  double plAddRateOpt = 0;
};

struct OrderSettings {
  // The process-wide lookups.
  static OrderSettings& Instance();
  // Back to the configuration lookups.
  void Reset();

  std::function<bool()> testMode;         // "TestMode"
  std::function<bool()> manualExecutor;   // "ManualExecutor"
  std::function<bool()> manualCancel;     // "ManualCancel"
  std::function<bool()> codDisabled;      // "UserRightsCODDisabled"
  std::function<std::map<std::string, std::string>()> smartMarketTranslation;  // "SmartMarketTranslation"
  // The primary account's fee rates and profit-and-loss mode flag.
  std::function<FeeRates()> feeRates;
  std::function<bool()> pnlSecondMode;
};

}  // namespace nborders
