// Construction of the configuration root: registry, defaults and tables.
#include <gtest/gtest.h>

#include "config/QVConfig.h"
#include "config/QVConfigImpl.h"
#include "config/QVConfigSettings.h"

namespace {

TEST(RootConstruction, AnotherAccountsConfigurationHoldsOnlyItsTradingState) {
  QVConfig current("trader", true);
  QVConfig other("mock", false);
  EXPECT_EQ(QVConfig::current, &current);
  std::vector<std::string> keys;
  for (auto& [k, v] : other.Registry()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"CrashCount", "HiddenPosLogoffSave", "HiddenPosOvernightSave",
                                            "HiddenPositions", "MigrateFlags", "NimbrelMode", "PhantomLogoffSave",
                                            "PhantomOvernightSave", "PhantomStockMap", "TradedStockMap"}));
  EXPECT_FALSE(other.Settings().TradedStockMap.SendImmediately());
}

TEST(RootConstruction, CurrentConfigurationRegistersItsSettingsWithTheirDefaults) {
  {
    QVConfig config("trader", true);
    EXPECT_EQ(config.Find("LinkXlateRuleB"), nullptr);
    EXPECT_EQ(config.Find("LinkXlateRuleA"), &config.Settings().LinkXlateRuleA);
    EXPECT_EQ(config.Registry().size(), 201u);
    // A key is held once: the first value stays.
    ConfigValueLong duplicate(&config, kCatUser, "SoesAutoCancel", 0, true, true, true);
    EXPECT_FALSE(config.Register(&duplicate));
    EXPECT_EQ(config.Find("SoesAutoCancel"), &config.Settings().SoesAutoCancel);

    auto& s = config.Settings();
    EXPECT_EQ(s.SoesAutoCancel.value, 99999u);
    EXPECT_EQ(s.TS_0.value, 1000);
    EXPECT_EQ(s.TS_ADD.value, 5000);
    EXPECT_TRUE(std::isnan(s.NL_FrameX.value.value));
    EXPECT_EQ(s.IndexFieldSymbolColor.value, rgb_color(10859689));
    EXPECT_EQ(s.Q2Skins.elements.size(), 16u);
    EXPECT_EQ(s.Q2Skins.elements[15].value, ".");
    EXPECT_EQ(s.PasswordRestrictionMessage.value.size(), 5u);
    std::vector<uint32_t> q2;
    for (auto& e : s.Q2Colors.elements) q2.push_back(e.value.value);
    EXPECT_EQ(q2, (std::vector<uint32_t>{0, 0x00FF00, 0x0000FF, 0xB4B4B4}));

    // The index-window lists: thirteen entries each, names escaped, parted by U+00DB and a blank.
    ASSERT_EQ(s.IndexWndFieldNames.value.size(), 13u);
    EXPECT_EQ(s.IndexWndFieldNames.value[0], "Intraday Marked P&L\xC3\x9B MP&L");
    EXPECT_EQ(s.IndexWndFieldNames.value[7], "Initial Margin (BP in Use\\2C Positions Only)\xC3\x9B Val");
    EXPECT_EQ(s.IndexWndFieldSymAbbrs.value[1], ".INDU");
    EXPECT_EQ(s.IndexWndFieldTypes.value[12], "acc_info");
    EXPECT_FALSE(s.IndexWndFieldNames.IsNonDefault());

    EXPECT_EQ(s.highlightPalette.size(), 15u);
    EXPECT_EQ(s.AlertColour(1), rgb_color(0xFF00FF));
    EXPECT_EQ(s.AlertColour(2), rgb_color(0xFFFFFF));
  }
  EXPECT_EQ(QVConfig::current, nullptr);
}

TEST(RootConstruction, RestoreCategoriesRestoresTheMaskedCategoriesOnce) {
  QVConfig config("trader", true);
  auto& s = config.Settings();
  config.SaveCopy();
  s.SoesAutoCancel.Set(30);  // category 0x04
  s.NimbrelMode.Set("Viewer");  // category 0x20
  config.Impl().restoreMask = kCatUser;
  config.RestoreCategories();
  EXPECT_EQ(s.SoesAutoCancel.value, 99999u);
  EXPECT_EQ(s.NimbrelMode.value, "Viewer");
  EXPECT_EQ(config.Impl().restoreMask, 0);
  s.SoesAutoCancel.Set(31);
  config.RestoreCategories();  // mask 0: nothing
  EXPECT_EQ(s.SoesAutoCancel.value, 31u);
}

}  // namespace
