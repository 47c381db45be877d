#pragma once
// Switches and numbers of support, testing and diagnostics. Every configuration has the
// section, but only the logged-in trader's registers all of it; the others register
// "TestAccountTradingType" alone.
#include <atomic>
#include <cstdint>

#include "config/ConfigValueAtomic.h"
#include "config/QVConfigBase.h"

namespace nbconfig {

class QVConfigTest : public QVConfigBase {
 public:
  QVConfigTest(QVConfig* root, ConfigAccount* account);
  ~QVConfigTest() override;

  // The test switches business code reads through the logged-in trader's configuration.
  struct Switches {
    ConfigValueBool* crossOwnOrders = nullptr;
    ConfigValueBool* stockStats = nullptr;
    ConfigValueBool* testMode = nullptr;
    ConfigValueBool* logPerfStats = nullptr;
  };
  static Switches& GlobalSwitches();
  // The quote-drop switch the quote service reads on its own thread.
  static std::atomic<bool> quoteDrops;

  ConfigValueBool TestMode{Parent(), kCatServer, "TestMode", false, true, true, true};
  ConfigValueBool ManualExecutor{Parent(), kCatServer, "ManualExecutor", false, true, true, true};
  ConfigValueBool ManualCancel{Parent(), kCatServer, "ManualCancel", false, true, true, true};
  ConfigValueBool SkipHistorical{Parent(), kCatServer, "SkipHistorical", false, true, true, true};
  ConfigValueBool TestStockCrossOwnOrders{Parent(), kCatServer, "TestStockCrossOwnOrders", false, true, true, true};
  ConfigValueBool TestStockStats{Parent(), kCatServer, "TestStockStats", false, true, true, true};
  ConfigValueBool TestLogPerfStats{Parent(), kCatServer, "TestLogPerfStats", false, true, true, true};
  ConfigValueBool QuoteDrops{Parent(), kCatServer, "QuoteDrops", false, true, true, true};
  ConfigValueLong ExecDupCount{Parent(), kCatServer, "ExecDupCount", 0, true, true, true};
  ConfigValueString ExecDupLast{Parent(), kCatServer, "ExecDupLast", "", true, true, true};
  ConfigValueLong PerfPeriod{Parent(), kCatServer, "PerfPeriod", 30000, true, true, true};
  ConfigValueLong PerfHB{Parent(), kCatServer, "PerfHB", 500, true, true, true};
  ConfigValueLong PerfBeacon{Parent(), kCatServer, "PerfBeacon", 500, true, true, true};
  ConfigValueLong TestAccountTradingType{Parent(), kCatServer, "TestAccountTradingType", -1, true, true, true};
  ConfigValueStringSet TraceServices{Parent(), kCatServer, "TraceServices", {"Executor"}, true, true, true};
  ConfigValueString TraceFilterCond{Parent(), kCatServer, "TraceFilterCond", "starts_with", true, true, true};
  ConfigValueString TraceFilterString{Parent(), kCatServer, "TraceFilterString", "", true, true, true};
  ConfigValueBool TestMockBP{Parent(), kCatServer, "TestMockBP", false, true, true, true};

 private:
  void OnPerfPeriodsChanged();
};

}  // namespace nbconfig
