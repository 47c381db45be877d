#pragma once
// What orders and the executor link read of the current configuration: the test switches,
// the user rights and the market alias map, each read from the current configuration's test,
// rights and trading sections (the defaults when there is no current configuration); tests and
// the account model may replace the lookups. The profit-and-loss settings are read from the
// configuration at hand.
#include <functional>
#include <map>
#include <string>

namespace nbconfig {
class QVConfig;
}  // namespace nbconfig

namespace nborders {

struct FeeRates {
  double plBaseRate = 0;
  double plRemoveRate = 0;
  double plAddRate = 0;
  double plBaseRateOpt = 0;
  double plRemoveRateOpt = 0;
  double plAddRateOpt = 0;
};

// The profit-and-loss settings of the orders: the six rates of the trading settings and
// whether the second figures count ("PNLMode" other than 0).
struct OrderPnL {
  FeeRates feeRates;
  bool secondMode = false;

  // The values of the configuration's trading section (the defaults for none).
  static OrderPnL Of(nbconfig::QVConfig* config);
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
};

}  // namespace nborders
