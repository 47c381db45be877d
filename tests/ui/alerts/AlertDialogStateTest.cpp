// The add and edit dialog's OK on a configuration: its lines in add and edit mode, the limit
// in both modes, duplicates with the dialog kept open, the two mends (an edit onto another
// alert's key is refused, nothing without a price or volume may be stored), the next day's
// expiry and the remembered defaults.
#include <gtest/gtest.h>

#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "runtime/TimeZoneInfo.h"
#include "tests/support/RecordingConfigLink.h"
#include "ui/alerts/AlertTexts.h"
#include "ui/alerts/PAlertAddStockDlg.h"
#include "tests/support/FakeConfigHosts.h"

using nbconfig::AddAlert;
using nbconfig::AlertDesc;
using nbconfig::AlertParams;
using nbconfig::ConfigValueAlertParams;
using nbconfig::QVConfig;
using nbconfig::QVConfigAlerts;
namespace qt = nbconfig::qt;

using nbui::alerts::AlertDialogState;

using nbrt::ConvertTime;
using nbrt::DaysFromCivil;
using nbrt::MarketTimeZone;
using nbrt::UtcTimeZone;
using nbrt::kTicksPerDay;

namespace {

struct DialogState : testing::Test {
  nbtest::RecordingLink link;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  QVConfigAlerts& alerts = *config.Alerts();
  DialogState() {
    config.SetServiceLink(&link);
    config.Init();
  }
  // 15:00 New York time on a day.
  static int64_t At(int year, int month, int day) {
    const int64_t local = DaysFromCivil(year, month, day) * kTicksPerDay + 15 * 3600 * int64_t{10000000};
    return ConvertTime(local, MarketTimeZone(), UtcTimeZone());
  }
  static AlertDialogState Add(const std::string& symbol, double price, int decimals = 2) {
    AlertDialogState s;
    s.symbol = symbol;
    s.price = price;
    s.decimals = decimals;
    return s;
  }
  static AlertDialogState Edit(const AlertDesc& desc, const AlertParams& params) {
    AlertDialogState s;
    s.symbol = desc.symbol;
    s.price = desc.price;
    s.volume = static_cast<int64_t>(desc.volume);
    s.editMode = true;
    s.edited = desc;
    s.editedParams = params;
    s.volumeMode = desc.volume >= 1;
    return s;
  }
  int64_t now = At(2030, 12, 31);
};

TEST_F(DialogState, AddLinesDuplicatesAndTheKeptOpenDialog) {
  struct Case {
    double price;
    int decimals;
    const char* line;
  } cases[] = {{21.5, 2, "ABCD $21.50 added to alerts"}, {22.5, 4, "ABCD $22.5000 added to alerts"}};
  for (const Case& c : cases) {
    AlertDialogState s = Add("ABCD", c.price, c.decimals);
    const auto out = s.Ok(config, "100", now);
    EXPECT_EQ(out.line, c.line);
    EXPECT_TRUE(out.stored);
    EXPECT_TRUE(out.close);
    EXPECT_EQ(out.lineColour, 0x00FFFFu) << "colour 0, yellow";
    ASSERT_NE(alerts.AlertMap.Find({"ABCD", c.price, 0, 0}), nullptr) << "a price alert stores volume 0";
  }
  // Volume alert in pink: price 0 whatever the price control holds.
  AlertDialogState v = Add("ABCD", 30);
  v.volumeMode = true;
  v.colour = 1;
  auto out = v.Ok(config, "1, 500, 000", now);
  EXPECT_EQ(out.line, "ABCD vol. 1,500,000 added to alerts");
  EXPECT_EQ(out.lineColour, 0xFF00FFu);
  EXPECT_NE(alerts.AlertMap.Find({"ABCD", 0, 1500000, 0}), nullptr);
  // The same again with the dialog kept open: one alert, the line says so, the dialog stays.
  alerts.KeepAddAlertDlgOpen.Set(true, true);
  AlertDialogState again = Add("ABCD", 21.5);
  out = again.Ok(config, "", now);
  EXPECT_EQ(out.line, "ABCD $21.50 alert already exists");
  EXPECT_FALSE(out.stored);
  EXPECT_FALSE(out.close);
  EXPECT_EQ(alerts.AlertMap.Size(), 3u);
}

TEST_F(DialogState, TheLimitHoldsInBothModes) {
  config.Rights().ApplyMaxLimits.Set(true, false);
  config.Settings().MaxLimitAlerts.Set(2, false);
  AlertParams p;
  AddAlert(alerts.AlertMap, {"A", 1, 0, 0}, p);
  AddAlert(alerts.AlertMap, {"B", 1, 0, 0}, p);
  AlertDialogState add = Add("C", 5);
  EXPECT_TRUE(add.Ok(config, "", now).limitReached);
  AlertDialogState edit = Edit({"A", 1, 0, 0}, p);
  edit.price = 2;
  EXPECT_TRUE(edit.Ok(config, "", now).limitReached);
  EXPECT_EQ(alerts.AlertMap.Size(), 2u);
}

TEST_F(DialogState, EditReplacesItsAlertKeepsItsFlagsAndRefusesAnotherAlertsKey) {
  AlertParams mine;
  mine.colorIndex = 1;
  mine.priceSource = 2;
  mine.showMessage = false;
  mine.note = "old";
  AlertParams other;
  other.note = "the other";
  AddAlert(alerts.AlertMap, {"ABCD", 22, 0, 0}, mine);
  AddAlert(alerts.AlertMap, {"ABCD", 23, 0, 0}, other);
  // New price, new note; the colour untouched keeps 1, the price kind and message flag stay.
  AlertDialogState s = Edit({"ABCD", 22, 0, 0}, mine);
  s.colour = 1;
  s.price = 22.5;
  s.priceKind = 100;
  s.note = "new";
  auto out = s.Ok(config, "", now);
  EXPECT_EQ(out.line, "ABCD $22.500 alert updated") << "three decimals in edit mode";
  EXPECT_TRUE(out.close);
  EXPECT_EQ(alerts.AlertMap.Find({"ABCD", 22, 0, 0}), nullptr);
  const ConfigValueAlertParams* edited = alerts.AlertMap.Find({"ABCD", 22.5, 0, 0});
  ASSERT_NE(edited, nullptr);
  EXPECT_EQ(edited->value.colorIndex, 1);
  EXPECT_EQ(edited->value.note, "new");
  EXPECT_EQ(edited->value.priceSource, 2);
  EXPECT_FALSE(edited->value.showMessage);
  // Moving it onto the other alert's key is refused: both stay as they were.
  AlertDialogState clash = Edit({"ABCD", 22.5, 0, 0}, edited->value);
  clash.price = 23;
  out = clash.Ok(config, "", now);
  EXPECT_EQ(out.line, "ABCD $23.000 alert already exists");
  EXPECT_FALSE(out.stored);
  ASSERT_NE(alerts.AlertMap.Find({"ABCD", 23, 0, 0}), nullptr);
  EXPECT_EQ(alerts.AlertMap.Find({"ABCD", 23, 0, 0})->value.note, "the other");
  EXPECT_NE(alerts.AlertMap.Find({"ABCD", 22.5, 0, 0}), nullptr);
  // An alert gone meanwhile: nothing stored, the line without a word.
  AlertDialogState gone = Edit({"ZZZ", 1, 0, 0}, mine);
  out = gone.Ok(config, "", now);
  EXPECT_EQ(out.line, "ZZZ $1.000 ");
  EXPECT_FALSE(out.stored);
}

TEST_F(DialogState, NothingToStoreWithoutAPriceOrVolume) {
  struct Case {
    const char* symbol;
    double price;
    bool volumeMode;
    const char* volumeText;
    bool can;
  } cases[] = {
      {"IBM", 0, false, "", false},    {"IBM", -1, false, "", false},  {"IBM", 0.01, false, "", true},
      {".DKIDX", -3.5, false, "", true}, {"IBM", 5, true, "", false},   {"IBM", 5, true, "0", false},
      {"IBM", 0, true, "100", true},
  };
  for (const Case& c : cases) {
    AlertDialogState s = Add(c.symbol, c.price);
    s.volumeMode = c.volumeMode;
    EXPECT_EQ(s.CanStore(c.volumeText), c.can) << c.symbol << " " << c.price << " " << c.volumeText;
  }
}

TEST_F(DialogState, ExpiresTodayIsTheNextDayAndTheChoicesBecomeDefaults) {
  AlertDialogState s = Add("IBM", 10);
  s.expires = true;
  s.priceKind = 101;
  s.soundValue = 4;
  s.Ok(config, "", now);
  const ConfigValueAlertParams* row = alerts.AlertMap.Find({"IBM", 10, 0, 0});
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->value.expiryYear, 2031);
  EXPECT_EQ(row->value.expiryMonth, 1);
  EXPECT_EQ(row->value.expiryDay, 1);
  EXPECT_EQ(row->value.soundIndex, 3);
  EXPECT_EQ(row->value.priceSource, 1);
  EXPECT_EQ(alerts.DefaultPriceType.value, qt::Bid);
  EXPECT_FALSE(alerts.AddAlertDefaultNoExperation.value);
  AlertDialogState never = Add("IBM", 11);
  never.Ok(config, "", now);
  EXPECT_EQ(alerts.AlertMap.Find({"IBM", 11, 0, 0})->value.expiryYear, 1970);
  EXPECT_TRUE(alerts.AddAlertDefaultNoExperation.value);
}

}  // namespace
