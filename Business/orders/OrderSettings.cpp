#include "Business/orders/OrderSettings.h"

#include "config/ConfigValueAtomic.h"
#include "config/QVConfig.h"

bool OrderSettings::ConfigFlag(const std::string& key) {
  QVConfig* config = QVConfig::current;
  if (!config) return false;
  auto* value = dynamic_cast<ConfigValueAtomic<bool>*>(config->Find(key));
  return value && value->value;
}

OrderSettings& OrderSettings::Instance() {
  static OrderSettings settings = [] {
    OrderSettings s;
    s.Reset();
    return s;
  }();
  return settings;
}

void OrderSettings::Reset() {
  testMode = [] { return ConfigFlag("TestMode"); };
  manualExecutor = [] { return ConfigFlag("ManualExecutor"); };
  manualCancel = [] { return ConfigFlag("ManualCancel"); };
  codDisabled = [] { return ConfigFlag("UserRightsCODDisabled"); };
  smartMarketTranslation = [] {
    return std::map<std::string, std::string>{{"ARCA", "ARCA-NB"}, {"EDGX", "EDGX-NB"}, {"NSDQ", "NSDQ-NB"}};
  };
  feeRates = [] { return FeeRates{}; };
  pnlSecondMode = [] {
    QVConfig* config = QVConfig::current;
    if (!config) return false;
    auto* value = dynamic_cast<ConfigValueAtomic<int32_t>*>(config->Find("PNLMode"));
    return value && value->value != 0;
  };
}
