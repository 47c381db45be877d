// The Warnings page of the Trading tab against the simulated configuration server: the ten
// checks shown from their settings, edits of each limit type and action stored and sent, and
// a save storing what the page shows (a limit of -1 as 0, an unknown action as 0).
#include "config/QVConfig.h"
#include "ui/settingspages/TradingPages.h"

#include <gtest/gtest.h>

#include "config/QVConfigTrading.h"
#include "tests/ui/settingspages/TradingTabFixture.h"

using nbconfig::QVConfig;
using nbconfig::QVConfigTrading;
using nbconfig::Value;

using nbui::html::QVFormWindowsHtml;
using nbui::settingspages::QVFormTrading;
using nbui::settingspages::QVFormTradingWarningsHTML;

namespace {

using settingstest::TradingTabFixture;

class TradingWarnings : public TradingTabFixture {
 protected:
  QVFormTradingWarningsHTML& OpenWarnings() {
    return OpenSubPage(&QVFormTrading::Warnings, &QVFormTrading::warningsButton);
  }
  QVConfigTrading& Trading() { return QVConfig::current->Trading(); }
  // "N", "W" or "D" for the checked radio of a group, "-" for none.
  static std::string Action(QVFormWindowsHtml& page, const std::string& prefix) {
    if (IsChecked(page, prefix + "-not-allow")) return "N";
    if (IsChecked(page, prefix + "-warn-at")) return "W";
    if (IsChecked(page, prefix + "-dont-warn")) return "D";
    return "-";
  }
};

TEST_F(TradingWarnings, ANewUsersPageShowsZeroLimitsAndTheDefaultActionsAndASaveStoresZeroLimits) {
  LogIn();
  SettledRequests();
  QVFormTradingWarningsHTML& page = OpenWarnings();
  struct Row {
    const char* prefix;
    const char* action;
  };
  const Row rows[] = {{"wpitd", "W"},  {"wsitl", "W"},  {"wvitl", "D"},  {"wspitl", "D"},  {"mps", "D"},
                      {"wopitd", "W"}, {"wositl", "W"}, {"wovitl", "D"}, {"wospitl", "D"}, {"mops", "D"}};
  for (const Row& row : rows) {
    EXPECT_EQ(Value(page, std::string(row.prefix) + "-value"), "0") << row.prefix;
    EXPECT_EQ(Action(page, row.prefix), row.action) << row.prefix;
  }
  PressOK();
  // Every limit from -1 to 0, in table order; the actions as they were.
  EXPECT_EQ(SettledRequests(),
            (std::vector<std::string>{"pages|WarnPrice|0.00", "pages|WarnSize|0", "pages|WarnVolume|0",
                                      "pages|WarnSpread|0.00", "pages|WarnMaxPosSize|0", "pages|WarnPriceOpt|0.00",
                                      "pages|WarnSizeOpt|0", "pages|WarnVolumeOpt|0", "pages|WarnSpreadOpt|0.00",
                                      "pages|WarnMaxPosSizeOpt|0"}));
  EXPECT_EQ(Trading().WarnPrice.value, 0);
  EXPECT_EQ(Trading().ActionPrice.value, 1);
  EXPECT_EQ(Trading().ActionVolume.value, 0);
  PressOK();
  EXPECT_TRUE(SettledRequests().empty()) << "a second save changes nothing";
}

TEST_F(TradingWarnings, EditsOfEachLimitTypeAndActionAreStoredAndSent) {
  LogIn({{"WarnPrice", "2.5"}, {"ActionVolume", "3"}, {"WarnVolume", "5000000000"}});
  SettledRequests();
  {
    QVFormTradingWarningsHTML& page = OpenWarnings();
    EXPECT_EQ(Value(page, "wpitd-value"), "2.5");
    EXPECT_EQ(Value(page, "wvitl-value"), "5000000000");
    EXPECT_EQ(Action(page, "wvitl"), "-");
    PressOK();
    // An unknown action shows no radio and is stored as 0; the -1 limits as 0.
    EXPECT_EQ(Trading().ActionVolume.value, 0);
    EXPECT_EQ(Trading().WarnVolume.value, 5000000000);
    EXPECT_EQ(Trading().WarnSize.value, 0);
    SettledRequests();
  }
  struct Edit {
    const char* prefix;
    const char* text;
    const char* radio;  // suffix clicked, or none
    std::vector<std::string> sent;
  };
  const Edit edits[] = {
      {"wpitd", "3.25", "-not-allow", {"pages|ActionPrice|2", "pages|WarnPrice|3.25"}},
      {"wsitl", "1500", nullptr, {"pages|WarnSize|1500"}},
      {"wovitl", "6000000000", "-warn-at", {"pages|ActionVolumeOpt|1", "pages|WarnVolumeOpt|6000000000"}},
      {"wvitl", "7000000000", "-not-allow", {"pages|ActionVolume|2", "pages|WarnVolume|7000000000"}},
      {"mops", "25", nullptr, {"pages|WarnMaxPosSizeOpt|25"}},
      {"mops", "abc", nullptr, {"pages|WarnMaxPosSizeOpt|0"}},
  };
  for (const Edit& edit : edits) {
    QVFormTradingWarningsHTML& page = OpenWarnings();
    SetValue(page, std::string(edit.prefix) + "-value", edit.text);
    if (edit.radio) Click(page, std::string(edit.prefix) + edit.radio);
    PressOK();
    EXPECT_EQ(SettledRequests(), edit.sent) << edit.prefix;
  }
  EXPECT_DOUBLE_EQ(Trading().WarnPrice.value, 3.25);
  EXPECT_EQ(Trading().ActionPrice.value, 2);
  EXPECT_EQ(Trading().WarnVolumeOpt.value, 6000000000);
}

TEST_F(TradingWarnings, CancelWritesNothing) {
  LogIn();
  SettledRequests();
  QVFormTradingWarningsHTML& page = OpenWarnings();
  SetValue(page, "wsitl-value", "700");
  Click(page, "wsitl-not-allow");
  PressCancel();
  EXPECT_TRUE(SettledRequests().empty());
  EXPECT_EQ(Trading().WarnSize.value, -1);
}

}  // namespace
