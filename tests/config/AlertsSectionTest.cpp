// The alerts section: stored forms, live alerts following "AlertMap" and a log kept to the
// current day.
#include <gtest/gtest.h>

#include "SectionTestSupport.h"
#include "config/QVConfig.h"
#include "config/QVConfigAlerts.h"
#include "platform/core/Clock.h"
#include "runtime/TimeZoneInfo.h"
#include "tests/support/RecordingConfigLink.h"
#include "tests/support/FakeConfigHosts.h"

using nbconfig::Alert;
using nbconfig::AlertDesc;
using nbconfig::AlertLogEntry;
using nbconfig::AlertParams;
using nbconfig::ConfigRow;
using nbconfig::QVConfig;
using nbconfig::QVConfigAlerts;

using nbrt::DaysFromCivil;

namespace {

using namespace cfgtest;

TEST(AlertTexts, KeysParamsAndLogEntries) {
  const std::pair<AlertDesc, const char*> keys[] = {{{"IBM", 12.5, 0, 1}, "IBM_12.50_0_1"},
                                                    {{"IBM", 12.125, 0, 0}, "IBM_12.125_0_0"},
                                                    {{"IBM", 12, 0, 0}, "IBM_12.00_0_0"},
                                                    {{"X", 12.34567, 5, 2}, "X_12.3457_5_2"},
                                                    {{"BRK_B", 1, 0, 0}, "BRK\\5FB_1.00_0_0"}};
  for (const auto& [d, text] : keys) EXPECT_EQ(d.ToText(), text);
  EXPECT_FALSE((AlertDesc{"A", 1, 0, 1}) < (AlertDesc{"A", 1, 0, 2})) << "the direction is not part of the key";
  EXPECT_FALSE((AlertDesc{"A", 1, 0, 2}) < (AlertDesc{"A", 1, 0, 1}));

  AlertParams p;
  p.colorIndex = 1;
  p.showMessage = true;
  p.note = "buy more";
  p.playSound = true;
  p.soundIndex = 3;
  EXPECT_EQ(p.ToText(), "1970_1_1_1_1_buy more_1_0_3");
  EXPECT_EQ(AlertParams::FromText(p.ToText()), p);
  AlertParams early = AlertParams::FromText("2030_5_6");
  EXPECT_EQ(early.soundIndex, 1);
  EXPECT_EQ(early.expiryDay, 6);

  plat::ManualUtcClock clock(777);
  plat::SetUtcClock(&clock);
  AlertLogEntry e = AlertLogEntry::FromText("12-IB-M-1.5");
  EXPECT_EQ(e.number, 12);
  EXPECT_EQ(e.symbol, "IB");
  EXPECT_EQ(e.time, 777) << "no time field: now";
  AlertLogEntry full{"A-B", 2.5, 100, 1, "n-1", "A-B reached $2.50", 123456789, 0xFFFF00, 4};
  EXPECT_EQ(full.ToText(), "4-A\\2DB-2.50-100-1-A\\2DB reached $2.50-123456789-16776960-n\\2D1");
  EXPECT_EQ(AlertLogEntry::FromText(full.ToText()), full);
  EXPECT_GT(AlertLogEntry::NextNumber(), 12) << "stored numbers raise the counter";
  plat::SetUtcClock(nullptr);
}

struct RecordingAlert : Alert {
  using Alert::Alert;
  static inline std::vector<std::string> calls;
  bool Subscribe(const AlertDesc& d) override {
    calls.push_back("+" + d.symbol);
    return Alert::Subscribe(d);
  }
  void Unsubscribe() override {
    calls.push_back("-" + symbol);
    Alert::Unsubscribe();
  }
};

TEST(AlertsSection, LiveAlertsFollowTheMap) {
  RecordingAlert::calls.clear();
  {
    QVConfig config("trader", true, nbtest::QuietSectionHosts());
    auto& alerts = *config.Alerts();
    alerts.SetFactory([](const AlertDesc& d) { return std::make_unique<RecordingAlert>(d); });
    alerts.AlertMap.ParseRow(std::vector<std::string>{"IBM_120.50_0_0", "1970_1_1_0_0__0_0_1"});
    alerts.AlertMap.ParseRow(std::vector<std::string>{"_5.00_0_0", "1970_1_1_0_0__0_0_1"});
    alerts.AlertMap.ParseRow(std::vector<std::string>{"OLD_1.00_0_0", "2001_1_1_0_0__0_0_1"});
    EXPECT_EQ(alerts.AlertMap.Size(), 1u) << "no symbol and expired alerts leave nothing";
    config.SetupBeneficial(true);
    config.NotifyAllWatchers();
    EXPECT_EQ(RecordingAlert::calls, (std::vector<std::string>{"+IBM"}));
    EXPECT_TRUE(alerts.LiveAlerts().begin()->second->subscribed);
    alerts.AlertMap.Put(AlertDesc{"MSFT", 300, 0, 0}, AlertParams{});
    alerts.AlertMap.Remove(AlertDesc{"IBM", 120.5, 0, 2});  // direction plays no part
    config.FlushChanges();
    EXPECT_EQ(RecordingAlert::calls, (std::vector<std::string>{"+IBM", "-IBM", "+MSFT"}));
    ASSERT_EQ(alerts.LiveAlerts().size(), 1u);
    alerts.AlertMap.ResetToDefault(true);
    config.FlushChanges();
    EXPECT_TRUE(alerts.LiveAlerts().empty());
  }
  EXPECT_EQ(RecordingAlert::calls.back(), "-MSFT");
}

// A stored row keeps the key the server holds it under, also when that key is not the
// description's usual text: its update and delete reach the server's own row.
TEST(AlertsSection, StoredRowIsSentUnderItsOwnKey) {
  nbtest::RecordingLink link;
  QVConfig config("trader", true, nbtest::QuietSectionHosts());
  config.SetServiceLink(&link);
  auto& map = config.Alerts()->AlertMap;
  map.ParseRow(std::vector<std::string>{"IBM_12.5_0_1", "1970_1_1_0_0__0_0_1"});
  ASSERT_EQ(map.Size(), 1u);
  const AlertDesc desc{"IBM", 12.5, 0, 1};
  link.Clear();

  AlertParams changed;
  changed.colorIndex = 2;
  EXPECT_TRUE(map.Put(desc, changed));
  ASSERT_FALSE(link.updates.empty());
  for (const ConfigRow& row : link.updates) {
    ASSERT_GE(row.size(), 3u);
    EXPECT_EQ(row[1], "IBM_12.5_0_1") << "update";
  }
  EXPECT_TRUE(map.Remove(desc));
  ASSERT_EQ(link.deletes.size(), 1u);
  ASSERT_GE(link.deletes[0].size(), 2u);
  EXPECT_EQ(link.deletes[0][1], "IBM_12.5_0_1") << "delete";
  EXPECT_EQ(map.Size(), 0u);
}

TEST(AlertsSection, LogKeepsTodaysEntries) {
  const int64_t noon = (DaysFromCivil(2026, 3, 10) * 24 + 17) * 3600 * plat::kTicksPerSecond;  // 13:00 in New York
  plat::ManualUtcClock clock(noon);
  plat::SetUtcClock(&clock);
  {
    QVConfig config("trader", true, nbtest::QuietSectionHosts());
    SectionLink link;
    config.SetServiceLink(&link);
    auto& log = config.Alerts()->AlertLog;
    const int64_t day = 24LL * 3600 * plat::kTicksPerSecond;
    for (auto [n, t] : {std::pair<int, int64_t>{1, noon - day}, {2, noon - 3600 * plat::kTicksPerSecond}, {3, noon + day}})
      log.ParseRow(std::vector<std::string>{std::to_string(n), AlertLogEntry{"S", 1, 0, 0, "", "m", t, 0, n}.ToText()});
    config.SetupBeneficial(true);
    config.NotifyAllWatchers();
    config.FlushChanges();
    std::vector<int32_t> kept;
    for (auto& [n, e] : log.value) kept.push_back(n);
    EXPECT_EQ(kept, (std::vector<int32_t>{2, 3})) << "yesterday's entry dropped, a later one kept";
    std::vector<ConfigRow> logRows;
    for (auto& row : link.updates)
      if (row[0] == "AlertLog") logRows.push_back(row);
    EXPECT_EQ(logRows, (std::vector<ConfigRow>{{"AlertLog", "1", ""},
                                                    {"AlertLog", "2", log.value.at(2).ToText()},
                                                    {"AlertLog", "3", log.value.at(3).ToText()}}));
  }
  plat::SetUtcClock(nullptr);
}

}  // namespace
