/*
 * Gives orders their view of the configuration. The lookups that Reset installs read
 * QVConfig::current at the time of the call, so a change of configuration needs no second Reset.
 * OrderPnL::Of instead copies the figures of the configuration it is given, and later changes do
 * not reach that copy.
 */
#include "Business/orders/OrderSettings.h"

#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigTest.h"
#include "config/QVConfigTrading.h"

namespace nborders {

using nbconfig::QVConfig;
using nbconfig::QVConfigTrading;
namespace {

// A value of the current configuration's sections, or the fallback when there is none: the
// orders of the session follow the logged-in trader's settings, which the program has one of.
template <class F, class T>
auto FromCurrent(F read, T fallback) {
  QVConfig* config = QVConfig::current;
  return config ? read(*config) : fallback;
}

}  // namespace

OrderSettings& OrderSettings::Instance() {
  // Reset runs inside the initialiser, because calling a std::function that holds nothing throws.
  static OrderSettings settings = [] {
    OrderSettings s;
    s.Reset();
    return s;
  }();
  return settings;
}

void OrderSettings::Reset() {
  testMode = [] { return FromCurrent([](QVConfig& c) { return c.Test().TestMode.value; }, false); };
  manualExecutor = [] { return FromCurrent([](QVConfig& c) { return c.Test().ManualExecutor.value; }, false); };
  manualCancel = [] { return FromCurrent([](QVConfig& c) { return c.Test().ManualCancel.value; }, false); };
  codDisabled = [] { return FromCurrent([](QVConfig& c) { return c.Rights().UserRightsCODDisabled.value; }, false); };
  smartMarketTranslation = [] {
    static const std::map<std::string, std::string> kDefault{
        {"ARCA", "ARCA-NB"}, {"EDGX", "EDGX-NB"}, {"NSDQ", "NSDQ-NB"}};
    // The pointer is read inside the lookup, and the map goes back by value, so the caller's copy
    // does not depend on the configuration's life.
    QVConfig* config = QVConfig::current;
    return config ? config->Trading().SmartMarketTranslation.value : kDefault;
  };
}

OrderPnL OrderPnL::Of(QVConfig* config) {
  OrderPnL s;
  if (!config) return s;
  const QVConfigTrading& t = config->Trading();
  s.feeRates = FeeRates{t.PLBaseRate.value,    t.PLRemoveRate.value,    t.PLAddRate.value,
                        t.PLBaseRateOpt.value, t.PLRemoveRateOpt.value, t.PLAddRateOpt.value};
  s.secondMode = t.PNLMode.value != 0;
  return s;
}

}  // namespace nborders
