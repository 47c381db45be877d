// Alert descriptions and the alerts map's key rule.
#include "config/AlertDesc.h"

#include <gtest/gtest.h>

#include "config/QVConfig.h"
#include "tests/support/FakeConfigHosts.h"

using nbconfig::AlertDesc;
using nbconfig::ConfigRows;
using nbconfig::ConfigValueMapAlertDescTo;
using nbconfig::ConfigValueString;
using nbconfig::QVConfig;

namespace {

TEST(AlertDescTest, ParseWriteAndCompare) {
  AlertDesc only = AlertDesc::Parse("AAPL");
  // Parts missing after the symbol read as zero.
  EXPECT_EQ(only, (AlertDesc{"AAPL", 0, 0, 0}));
  // The symbol contains the separator itself, so the three numbers must be found from the right
  // end. The largest 64-bit value would not survive a detour through double.
  AlertDesc full{"BRK_B", 412.5, 18446744073709551615ull, 2};
  EXPECT_EQ(AlertDesc::Parse(full.ToText()), full);
  EXPECT_EQ(AlertDesc::Parse("X_1.25_7_2"), (AlertDesc{"X", 1.25, 7, 2}));
  // Prices compare without tolerance, so even a tiny difference makes another key.
  EXPECT_FALSE(AlertDesc::Parse("X_1.25") == AlertDesc::Parse("X_1.2500001"));
}

TEST(AlertDescTest, AlertsWithoutASymbolAreNotKept) {
  QVConfig config("trader", false, nbtest::QuietSectionHosts());
  ConfigValueMapAlertDescTo<ConfigValueString> alerts(&config, "Alerts");
  alerts.ParseRow(std::vector<std::string>{"AAPL_150.00_1_0", "above"});
  alerts.ParseRow(std::vector<std::string>{"_150.00_1_0", "nothing"});
  // An assertion, because the next line reads the first key and needs one to exist.
  ASSERT_EQ(alerts.Size(), 1u);
  EXPECT_EQ(alerts.Keys()[0].symbol, "AAPL");
  ConfigRows rows;
  alerts.CollectRows({"Alerts"}, rows);
  EXPECT_EQ(rows, (ConfigRows{{"Alerts", "AAPL_150.00_1_0", "above"}}));
}

}  // namespace
