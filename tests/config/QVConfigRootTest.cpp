// Construction of the configuration root: registry, defaults and tables.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/QVConfig.h"
#include "config/QVConfigCommandSettings.h"
#include "config/QVConfigCommandsLink.h"
#include "config/QVConfigImpl.h"
#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigQuotes.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigTrading.h"
#include "config/QVConfigSettings.h"
#include "runtime/MessageLine.h"
#include "tests/support/FakeConfigHosts.h"

using nbconfig::ConfigRows;
using nbconfig::ConfigSend;
using nbconfig::ConfigValueLong;
using nbconfig::QVConfig;
using nbconfig::QVConfigCommandSettings;
using nbconfig::QVConfigCommandsLink;
using nbconfig::kCatUser;
using nbconfig::rgb_color;

using nbrt::MessageLine;

namespace {

// The first argument pair decides the roles: the configuration built with true becomes
// QVConfig::current, and building a second one with false afterwards must not displace it.
TEST(RootConstruction, AnotherAccountsConfigurationHoldsOnlyItsTradingState) {
  QVConfig current("trader", true, nbtest::QuietSectionHosts());
  QVConfig other("mock", false, nbtest::QuietSectionHosts());
  EXPECT_EQ(QVConfig::current, &current);
  // The root's own settings there; the sections of every configuration add theirs.
  for (const char* k : {"CrashCount", "HiddenPosLogoffSave", "HiddenPosOvernightSave", "HiddenPositions",
                        "MigrateFlags", "NimbrelMode", "PhantomLogoffSave", "PhantomOvernightSave", "PhantomStockMap",
                        "TradedStockMap"})
    EXPECT_NE(other.Find(k), nullptr) << k;
  // The counterpart of the list above: these keys must be absent, so a row naming one of them
  // finds no setting in a configuration built with false.
  for (const char* k : {"LinkXlateRuleA", "ApplyMaxLimits", "PNLMode", "TestMode", "OrderConfirm", "General_Enable",
                        "GR_Symbols", "Detached0"})
    EXPECT_EQ(other.Find(k), nullptr) << k;
  // kLater makes a change wait among the pending rows instead of going out at once.
  EXPECT_EQ(other.Settings().TradedStockMap.SendMode(), ConfigSend::kLater);
}

// Every received row is looked up by its key: each registered setting must be found under its
// own key, also after the registry grew by a thousand more, and no other key finds one.
// The current configuration makes its commands section after linking, quotes, style and
// alerts and before the command settings, the groups, the layout and the windows: a section
// reads only those made before it.
TEST(RootConstruction, TheCommandsSectionIsMadeBeforeTheCommandSettings) {
  // The factory is process-wide, so the one found here is kept and put back below. The lambda
  // captures the local seen by reference and must not stay installed after this test returns.
  const QVConfigCommandsLink::Factory saved = QVConfigCommandsLink::GetFactory();
  struct Seen {
    bool called = false, linking = false, quotes = false, alerts = false, keyMaps = false;
    // These four start at the opposite of the expected result, so the checks below can pass only
    // if the factory ran and wrote them.
    bool commandSettings = true, groups = true, layout = true, windows = true;
  } seen;
  QVConfigCommandsLink::SetFactory([&](QVConfig* root) -> std::unique_ptr<QVConfigCommandsLink> {
    seen.called = true;
    seen.linking = root->Linking() != nullptr;
    seen.quotes = root->Quotes() != nullptr;
    seen.alerts = root->Alerts() != nullptr;
    seen.keyMaps = root->KeyMapCount() > 0;
    seen.commandSettings = root->CommandSettings() != nullptr;
    seen.groups = root->Groups() != nullptr;
    seen.layout = root->Layout() != nullptr;
    seen.windows = root->Windows() != nullptr;
    // The factory may return no section at all: construction goes on, and the command settings are
    // still made, as the check after it shows.
    return nullptr;
  });
  {
    QVConfig config("trader", true, nbtest::QuietSectionHosts());
    EXPECT_NE(config.CommandSettings(), nullptr);
  }
  // This comes before the first ASSERT, because a failing ASSERT leaves the test at once and would
  // skip the restore.
  QVConfigCommandsLink::SetFactory(saved);
  ASSERT_TRUE(seen.called);
  EXPECT_TRUE(seen.linking && seen.quotes && seen.alerts);
  EXPECT_TRUE(seen.keyMaps) << "the root's key maps are there for its key tables";
  EXPECT_FALSE(seen.commandSettings);
  EXPECT_FALSE(seen.groups || seen.layout || seen.windows);
}

TEST(RootConstruction, EveryRegisteredSettingIsFoundByItsKey) {
  QVConfig config("trader", true, nbtest::QuietSectionHosts());
  ASSERT_GT(config.Registry().size(), 100u);
  // The registry holds plain pointers. Owning each value through a unique_ptr keeps its address
  // fixed while the vector reallocates, which a vector of the values themselves would not.
  std::vector<std::unique_ptr<ConfigValueLong>> more;
  for (int i = 0; i < 1000; ++i) {
    more.push_back(std::make_unique<ConfigValueLong>(&config, kCatUser, "Extra" + std::to_string(i), 0, true, true, true));
    ASSERT_TRUE(config.Register(more.back().get()));
  }
  for (const auto& [key, v] : config.Registry()) {
    EXPECT_EQ(config.Find(key), v) << key;
    EXPECT_TRUE(config.IsRegistered(v)) << key;
  }
  // Near misses of real keys: empty, a bare prefix, one number past the last (the loop ends at
  // Extra999), a trailing blank, another letter case and one letter short. The lookup must match
  // the whole key exactly.
  for (const char* k : {"", "Extra", "Extra1000", "SoesAutoCancel ", "soesautocancel", "SoesAutoCance"})
    EXPECT_EQ(config.Find(k), nullptr) << k;
  // The key Extra7 is registered, but by another object. Constructing a value with the root does
  // not register it, and IsRegistered goes by the object, not by its key.
  ConfigValueLong stranger(&config, kCatUser, "Extra7", 0, true, true, true);
  EXPECT_FALSE(config.IsRegistered(&stranger));
}

TEST(RootConstruction, CurrentConfigurationRegistersItsSettingsWithTheirDefaults) {
  {
    QVConfig config("trader", true, nbtest::QuietSectionHosts());
    EXPECT_EQ(config.Find("LinkXlateRuleB"), nullptr);
    EXPECT_EQ(config.Find("LinkXlateRuleA"), &config.Settings().LinkXlateRuleA);
    EXPECT_EQ(config.Find("ApplyMaxLimits"), &config.Rights().ApplyMaxLimits);
    EXPECT_EQ(config.Find("PNLMode"), &config.Trading().PNLMode);
    // A key is held once: the first value stays.
    ConfigValueLong duplicate(&config, kCatUser, "SoesAutoCancel", 0, true, true, true);
    // Register reports a key already held by returning false, and Find keeps returning the first
    // object.
    EXPECT_FALSE(config.Register(&duplicate));
    EXPECT_EQ(config.Find("SoesAutoCancel"), &config.Settings().SoesAutoCancel);

    auto& s = config.Settings();
    EXPECT_EQ(s.SoesAutoCancel.value, 99999u);
    EXPECT_EQ(s.TS_0.value, 1000);
    EXPECT_EQ(s.TS_ADD.value, 5000);
    // NaN compares unequal to everything, itself included, so the unset frame coordinate needs
    // isnan instead of EXPECT_EQ.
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
    // The value keeps the comma in its escaped form, a backslash and the hex code 2C. A reader
    // that needs the plain text has to unescape it.
    EXPECT_EQ(s.IndexWndFieldNames.value[7], "Initial Margin (BP in Use\\2C Positions Only)\xC3\x9B Val");
    EXPECT_EQ(s.IndexWndFieldSymAbbrs.value[1], ".INDU");
    EXPECT_EQ(s.IndexWndFieldTypes.value[12], "acc_info");
    EXPECT_FALSE(s.IndexWndFieldNames.IsNonDefault());

    EXPECT_EQ(s.highlightPalette.size(), 15u);
    EXPECT_EQ(s.AlertColour(1), rgb_color(0xFF00FF));
    EXPECT_EQ(s.AlertColour(2), rgb_color(0xFFFFFF));
  }
  // The inner scope has ended, so the destructor has run. It must clear the static pointer, or
  // later code would reach a destroyed configuration.
  EXPECT_EQ(QVConfig::current, nullptr);
}

TEST(RootConstruction, RestoreCategoriesRestoresTheMaskedCategoriesOnce) {
  QVConfig config("trader", true, nbtest::QuietSectionHosts());
  auto& s = config.Settings();
  // The copy is taken while SoesAutoCancel still has 99999, the value expected back. Taken after
  // the next two lines, it would hold 30 and Viewer.
  config.SaveCopy();
  s.SoesAutoCancel.Set(30);  // category 0x04
  s.NimbrelMode.Set("Viewer");  // category 0x20
  config.Impl().restoreMask = kCatUser;
  config.RestoreCategories();
  EXPECT_EQ(s.SoesAutoCancel.value, 99999u);
  EXPECT_EQ(s.NimbrelMode.value, "Viewer");
  // Restoring clears the mask, so one request is served once. Without that, the second call below
  // would turn 31 back into 99999.
  EXPECT_EQ(config.Impl().restoreMask, 0);
  s.SoesAutoCancel.Set(31);
  config.RestoreCategories();  // mask 0: nothing
  EXPECT_EQ(s.SoesAutoCancel.value, 31u);
}

// A line of the messages list is coloured by its category from the configuration's alert
// colours handed to it; a category beyond them, or no colours, gives white.
TEST(RootConstruction, MessageLinesTakeTheirCategorysColourFromTheConfiguration) {
  {
    QVConfig config("trader", true, nbtest::QuietSectionHosts());
    // Two colours make 0 and 1 the valid categories. Below, 2 is just past the end and -1 lies
    // before the start, and both must give white without indexing the list.
    config.Settings().alertColours = {rgb_color(0x123456), rgb_color(0x00FF00)};
    std::vector<uint32_t> colours;
    for (const rgb_color& c : config.Settings().alertColours) colours.push_back(c.value);
    EXPECT_EQ(MessageLine({}, {1, "Alert"}, "reached", colours).colour, 0x00FF00u);
    EXPECT_EQ(MessageLine({}, {0, "Alert"}, "reached", colours).colour, 0x123456u);
    EXPECT_EQ(MessageLine({}, {2, "Alert"}, "reached", colours).colour, 0xFFFFFFu);
    EXPECT_EQ(MessageLine({}, {-1, "Alert"}, "reached", colours).colour, 0xFFFFFFu);
  }
  EXPECT_EQ(MessageLine({}, {0, "Alert"}, "reached", {}).colour, 0xFFFFFFu);
}

TEST(DerivedValues, FractionIncrementsConvertToDecimalSteps) {
  // Pairs of a fractional step and its decimal step. Mixed values convert in parts: 0.375 is 0.25
  // + 0.125, and with 0.125 becoming 0.1 the result is 0.35. A sign is kept, so -1.125 gives -1.1,
  // while 0.25, 2.5 and 3 stay as they are.
  const std::pair<double, double> cases[] = {
      {0.125, 0.1},     {0.0625, 0.05},      {0.03125, 0.04}, {0.015625, 0.02}, {0.0078125, 0.01},
      {1.0 / 256, 0.001}, {1.0 / 512, 0.0001}, {0.25, 0.25},    {0.375, 0.35},    {2.5, 2.5},
      {-1.125, -1.1},   {3, 3},
  };
  for (auto [x, want] : cases) EXPECT_NEAR(QVConfig::ConvertFractionIncrement(x), want, 1e-12) << x;
}

TEST(DerivedValues, PriceIncrementPresetsTouchOnlyTheirOwnPair) {
  QVConfig config("trader", true, nbtest::QuietSectionHosts());
  auto& cs = *config.CommandSettings();
  cs.fractionIncr[6].Set(0.125);
  // A price step set directly must survive the loop, which applies preset 1 too. Step 6 is left
  // alone here, so it takes the converted 0.125, that is 0.1.
  cs.priceIncr[1].Set(0.5);
  for (int m : {0, 1, 4, 2, 3, 5, 6}) config.ApplyPriceIncrementPreset(m);
  EXPECT_DOUBLE_EQ(cs.priceIncr[6].value, 0.1);
  EXPECT_DOUBLE_EQ(config.PriceIncrement(6), 0.1);
  EXPECT_DOUBLE_EQ(config.PriceIncrement(1), 0.5);
  EXPECT_DOUBLE_EQ(cs.priceIncr[2].value, 0.05) << "from the default 1/16";
  EXPECT_DOUBLE_EQ(config.PriceIncrement(9), config.PriceIncrement(0)) << "other numbers count as none";
}

TEST(DerivedValues, DenominatorsAndSizeDivisor) {
  QVConfig config("trader", true, nbtest::QuietSectionHosts());
  auto& mm = *config.MMBoxes();
  // Each case is factor, price, expected denominator. Factor 2 depends on the price: 9 gives 50
  // and 11 gives 20. The unlisted factor 7 gives 20.
  const std::tuple<int32_t, double, int32_t> cases[] = {{0, 5, 100}, {1, 5, 50}, {2, 9, 50}, {2, 11, 20}, {7, 5, 20}};
  for (auto [factor, price, want] : cases) {
    mm.MMB_BundlingFactor.Set(factor);
    EXPECT_EQ(config.GetPriceDenominator(price), want) << factor << " " << price;
  }
  // The bundling factor is still 7 from the last case, hence the 20 expected in the static.
  config.UpdatePriceDenominators();
  EXPECT_EQ(QVConfig::priceDenominatorBelow10, 20);
  EXPECT_EQ(config.GetSizeDivisor(), 100) << "default rounding factor 2";
  mm.MMB_RoundingFactor.Set(0);
  EXPECT_EQ(config.GetSizeDivisor(), 1000);
  mm.MMB_RoundingFactor.Set(1);
  config.UpdateSizeDivisor();
  EXPECT_EQ(QVConfig::sizeDivisor, 100);
  // These statics outlive the configuration, so they are set back by hand. Otherwise later tests
  // in this process would start with the divisors computed here.
  QVConfig::sizeDivisor = 1000;
  QVConfig::priceDenominatorBelow10 = QVConfig::priceDenominatorFrom10 = 100;
}

TEST(DerivedValues, RouteTimeInForce) {
  QVConfig config("trader", true, nbtest::QuietSectionHosts());
  auto& s = config.Settings();
  s.TifEcnBidOffer.ParseRow(std::vector<std::string>{"ARCA", "60"});
  s.TifEcnBuySell.ParseRow(std::vector<std::string>{"NSDQ", "5"});
  config.Quotes()->ECNsCrossedIOC.Set({"EDGX"});
  // One order is reused for every step, so fields keep their values until reassigned: from the
  // 10.05 price on, the order stays marketable at an ask of 10.02.
  QVConfig::RouteOrder o;
  o.bid = 10.00;
  o.ask = 10.02;
  o.price = 9.90;  // a buy below the market: not marketable
  // The route ARCA-POST finds the row stored under ARCA. BATS, with no row of its own, falls back
  // to 180, and to the NYSE row's 30 once the order is marked as NYSE listed.
  o.route = "ARCA-POST";
  EXPECT_EQ(config.GetRouteTimeInForce(o), 60u);
  o.route = "BATS";
  EXPECT_EQ(config.GetRouteTimeInForce(o), 180u);
  o.nyseListed = true;
  s.TifEcnBidOffer.ParseRow(std::vector<std::string>{"NYSE", "30"});
  EXPECT_EQ(config.GetRouteTimeInForce(o), 30u);
  o.price = 10.05;  // marketable buy
  // A marketable order reads TifEcnBuySell rather than TifEcnBidOffer, so NSDQ gives 5. EDGX is in
  // ECNsCrossedIOC and gives 0.
  o.route = "NSDQ";
  EXPECT_EQ(config.GetRouteTimeInForce(o), 5u);
  o.route = "EDGX";
  EXPECT_EQ(config.GetRouteTimeInForce(o), 0u);
  o.route = "SOES";
  EXPECT_EQ(config.GetRouteTimeInForce(o), 99999u);
  o.route = "IEX";
  o.nyseListed = false;
  o.marketStatus = 'F';
  EXPECT_EQ(config.GetRouteTimeInForce(o), 0u);
  // With everything else unchanged, this flag alone moves the result from 0 back to 180.
  o.orderFlag = 'N';
  EXPECT_EQ(config.GetRouteTimeInForce(o), 180u);
}

TEST(DerivedValues, TextHelpers) {
  // Leading white space is skipped and reading stops at the first character that is no digit;
  // without a digit in front the result is 0.
  EXPECT_EQ(QVConfig::ParseUnsignedShort("  42x"), 42);
  EXPECT_EQ(QVConfig::ParseUnsignedShort("x42"), 0);
  EXPECT_EQ(QVConfig::ParseUnsignedShort(""), 0);
  // The one text-to-integer reading: the whole white-space class, a sign gives 0.
  EXPECT_EQ(QVConfig::ParseUnsignedShort("\v\f42"), 42);
  // C2 A0 is the UTF-8 no-break space and counts as white space. The literal is split because the
  // 7 would otherwise be read as part of the hex escape.
  EXPECT_EQ(QVConfig::ParseUnsignedShort("\xC2\xA0" "7"), 7);
  EXPECT_EQ(QVConfig::ParseUnsignedShort("+7"), 0);
  // A three-way comparison that ignores case: negative, zero or positive, not a bool. Plain byte
  // order would put ABD before abc.
  EXPECT_LT(QVConfig::SortedStringListLess("abc", "ABD"), 0);
  EXPECT_EQ(QVConfig::SortedStringListLess("Abc", "aBC"), 0);
  EXPECT_LT(QVConfig::SortedStringListLess("ab", "abc"), 0);
  EXPECT_EQ(QVConfig::BracketTag("X"), "[X]");
}

}  // namespace

TEST(CommandSettings, DefaultStepsChoicesAndTheEcnList) {
  QVConfig config("trader", true, nbtest::QuietSectionHosts());
  auto& cs = *config.CommandSettings();
  for (int m : {0, 1, 4, 2, 3, 5, 6}) config.ApplyPriceIncrementPreset(m);
  const double steps[] = {0.1, 0.02, 0.05, 0.02, 0.04, 0.04, 0.05};
  // The step read through PriceIncrement and the one stored in the settings must agree for each
  // index, for example 0.05 at index 2, converted from 1/16.
  for (int m = 0; m < 7; ++m) {
    EXPECT_NEAR(config.PriceIncrement(m), steps[m], 1e-12) << m;
    EXPECT_NEAR(cs.priceIncr[static_cast<size_t>(m)].value, steps[m], 1e-12) << m;
  }
  EXPECT_EQ(cs.priceIncr[4].Key(), "PriceIncrAlt");
  EXPECT_EQ(cs.sizeIncr[6].Key(), "SIncrAltCtrl");
  EXPECT_EQ(cs.sizeIncr[0].value, 0u);
  EXPECT_EQ(cs.sizeIncr[2].value, 500u);
  // The index is a bit mask of modifier keys: 1 is Shift, 2 Ctrl and 4 Alt, so 6 is SIncrAltCtrl.
  // The steps checked above run from 0 to 6; 7 is mapped to Shift's.
  EXPECT_EQ(QVConfigCommandSettings::FamilyMask(7), 1) << "all three: Shift's step";
  EXPECT_EQ(QVConfigCommandSettings::FamilyMask(6), 6);
  EXPECT_EQ(cs.IncrMMKey.value & 3, 3u) << "MM Scroll for both choices";
  for (const char* key : {"SJump", "IncrECNs", "IncrTierSizeKey", "Through_Isld_OrderSizeHidden", "ECNOrdersAddOnly",
                          "PIncrShiftAlt", "SIncr"})
    EXPECT_NE(config.Find(key), nullptr) << key;
  // Categories are bits: 12 is 8 + 4, so this setting belongs to two of them.
  EXPECT_EQ(config.Find("Isld_HideAllOrders")->Category(), 12);

  ConfigRows rows;
  cs.IncrECNs.CollectRows({"IncrECNs"}, rows);
  // An empty list yields no row at all, not a row with an empty value.
  EXPECT_TRUE(rows.empty());
  cs.IncrECNs.ParseRow(std::vector<std::string>{"0", "ARCA"});
  cs.IncrECNs.ParseRow(std::vector<std::string>{"1"});
  cs.IncrECNs.ParseRow(std::vector<std::string>{"1", "EDGX"});
  // There is no entry 5 to copy, so the call returns false and adds nothing under 2. Copying an
  // entry onto itself succeeds and leaves it as it was.
  EXPECT_FALSE(cs.IncrECNs.CopyEntry(5, 2));
  EXPECT_TRUE(cs.IncrECNs.CopyEntry(1, 1));
  EXPECT_TRUE(cs.IncrECNs.CopyEntry(0, 2));
  cs.IncrECNs.CollectRows({"IncrECNs"}, rows);
  EXPECT_EQ(rows, (ConfigRows{{"IncrECNs", "0", "ARCA"}, {"IncrECNs", "1", "EDGX"}, {"IncrECNs", "2", "ARCA"}}));
  // Assign replaces the whole list: entry 2 is gone, which brings the size from three to two, and
  // entry 0 changes from ARCA to BATS.
  cs.IncrECNs.Assign({{0, "BATS"}, {1, "EDGX"}});
  EXPECT_EQ(cs.IncrECNs.Size(), 2u);
  EXPECT_EQ(cs.IncrECNs.Find(0)->value, "BATS");
}
