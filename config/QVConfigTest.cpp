/*
 * Wires a configuration's test section to the code that acts on it. A current configuration
 * publishes pointers to its switches in one process-wide table and copies the quote-drop switch
 * into an atomic, while callbacks pass changed periods to the services. The destructor takes the
 * pointers back.
 */
#include "config/QVConfigTest.h"

#include "config/ConfigAccountSide.h"
#include "config/ConfigSectionHosts.h"
#include "config/QVConfig.h"
#include "config/QVConfigHandlers.h"

namespace nbconfig {

std::atomic<bool> QVConfigTest::quoteDrops{false};

// Built on first use, so it does not depend on static initialisation order. The pointers are null
// until a current configuration fills them, so a reader has to test them.
QVConfigTest::Switches& QVConfigTest::GlobalSwitches() {
  static Switches switches;
  return switches;
}

QVConfigTest::QVConfigTest(QVConfig* root, ConfigAccount* account) : QVConfigBase(root) {
  auto& handlers = root->Handlers().Impl();
  if (root->IsCurrent()) {
    root->Register(&TestStockCrossOwnOrders);
    root->Register(&TestStockStats);
    root->Register(&TestLogPerfStats);
    GlobalSwitches() = Switches{&TestStockCrossOwnOrders, &TestStockStats, &TestMode, &TestLogPerfStats};
    // The element type is spelled out because the addresses are of different classes and a bare
    // braced list could not deduce one.
    for (ConfigValue* v : std::initializer_list<ConfigValue*>{&TestMode, &ManualExecutor, &ManualCancel, &ExecDupCount,
                                                              &ExecDupLast, &PerfPeriod, &PerfHB, &PerfBeacon})
      root->Register(v);
    for (ConfigValue* v : std::initializer_list<ConfigValue*>{&PerfPeriod, &PerfHB, &PerfBeacon})
      handlers.AddCallback(v, [this] { OnPerfPeriodsChanged(); });
    for (ConfigValue* v : std::initializer_list<ConfigValue*>{&TraceServices, &TraceFilterString, &TraceFilterCond,
                                                              &QuoteDrops, &SkipHistorical})
      root->Register(v);
    handlers.AddCallback(&QuoteDrops, [this] { quoteDrops = QuoteDrops.value; });
    root->Register(&TestMockBP);
  }
  handlers.AddCallback(&TestStockStats, [this, account] {
    if (account) account->SetStockStats(TestStockStats.value);
  });
  root->Register(&TestAccountTradingType);
}

// The address of TestMode marks whose table it is: if a later configuration has replaced the
// switches, they stay.
QVConfigTest::~QVConfigTest() {
  // Business code must not read switches of a configuration that has gone.
  if (GlobalSwitches().testMode == &TestMode) GlobalSwitches() = Switches{};
}

void QVConfigTest::OnPerfPeriodsChanged() {
  // Widened to 64 bits before multiplying: 300000 * 10000 is 3,000,000,000, beyond a signed 32-bit
  // number.
  Root()->Services().PerformancePeriods(int64_t{PerfPeriod.value} * 10000, int64_t{PerfHB.value} * 10000,
                                        int64_t{PerfBeacon.value} * 10000);
}

}  // namespace nbconfig
