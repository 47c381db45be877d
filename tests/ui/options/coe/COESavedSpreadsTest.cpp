// Saved spreads through the logic object: pruning on an Eastern clock, save and replace,
// delete with Ctrl, loading (codes 4 and 2 as Sell and Buy), a spread of another underlier,
// and one whose underlier cannot be found.
#include <gtest/gtest.h>

#include "tests/ui/options/coe/COETestSupport.h"
#include "ui/controls/EditDrop.h"
#include "ui/draw/ClickText.h"

using nbconfig::QVConfig;

using nbui::options::NBComplexOptionOrderEntryImpl;
namespace coentry = nbui::options::coentry;

using nbsecmaster::MarketMidnight;

namespace coespreadstest {
using namespace coetest;
using namespace coentry;

namespace {

std::string& Setting(QVConfig& c) { return c.OptionDefaults()->SavedSpreads.value; }

// Eastern 23:30 on 2026-12-18 is already the 19th in UTC: the zone decides "today".
int64_t EasternEvening() { return MarketMidnight(2026, 12, 18) + (23 * 60 + 30) * 600000000LL; }

}  // namespace

TEST_F(COELogicTest, ExpiredSpreadsArePrunedInEasternTime) {
  const auto today = MakeOption("XYZ", "XYZ", 2026, 12, 18, 'C', 45);
  const auto yesterday = MakeOption("XYZ", "XYZ", 2026, 12, 17, 'C', 45);
  Setting(config) = "Old?" + yesterday->symbol + "=1=1&Today?" + today->symbol + "=3=2";
  SavedSpreadClock() = [] { return EasternEvening(); };
  NBComplexOptionOrderEntryImpl& o = Make();
  EXPECT_EQ(o.savedSpreadCount, 1);
  ASSERT_EQ(SavedSpreadRecords().size(), 1u);
  EXPECT_EQ(SavedSpreadRecords()[0].name, "Today");
  EXPECT_EQ(Setting(config), "Today?" + today->symbol + "=3=2");
  EXPECT_EQ(o.savedSpreadEntries[0].value, 311);
  EXPECT_EQ(o.savedSpreadDrop->Impl().textColour, static_cast<COLORREF>(o.textColor.value.value));
  // A second window reads the shared records, not the setting.
  Setting(config) = "";
  NBComplexOptionOrderEntryImpl second(&host, marketData, &config);
  EXPECT_EQ(second.savedSpreadCount, 1);
}

TEST_F(COELogicTest, SaveReplaceAndDelete) {
  NBComplexOptionOrderEntryImpl& o = Make();
  const auto a = MakeOption("XYZ", "XYZ", 2027, 1, 15, 'C', 40);
  const auto b = MakeOption("XYZ", "XYZ", 2027, 1, 15, 'C', 45);
  LoadChain("XYZ", {a, b});
  ChooseLeg(0, 'C', o.expirationTexts[0], "40.00");
  ChooseLeg(1, 'C', o.expirationTexts[0], "45.00");
  o.OnMenuCommand("x", 900001);
  o.OnMenuCommand("x", 901004);
  o.saveEnabled = true;
  host.spreadName = "Wing";
  o.OnSaveAs(o.saveAsButton.get());
  EXPECT_EQ(Setting(config), "Wing?" + a->symbol + "=1=1+" + b->symbol + "=4=1");
  host.spreadName = "Other";
  o.OnSaveAs(o.saveAsButton.get());
  ASSERT_EQ(o.savedSpreadCount, 2);
  // The same name, Cancel: nothing changes.
  host.spreadName = "Wing";
  host.answerOk = false;
  const std::string before = Setting(config);
  o.OnSaveAs(o.saveAsButton.get());
  EXPECT_EQ(Setting(config), before);
  ASSERT_EQ(host.questions.size(), 1u);
  EXPECT_EQ(host.questions[0], "There is already a spread named 'Wing'.\nDo you want to replace it with this one?");
  // OK: replaced, and its entry moves to the end.
  host.answerOk = true;
  o.OnSaveAs(o.saveAsButton.get());
  ASSERT_EQ(o.savedSpreadEntries.size(), 2u);
  EXPECT_EQ(o.savedSpreadEntries[0].caption, "Other");
  EXPECT_EQ(o.savedSpreadEntries[1].caption, "Wing");
  EXPECT_EQ(o.savedSpreadEntries[1].value, 312);
  // Ctrl and OK deletes; deleting the last leaves an empty setting, shown disabled.
  host.ctrl = true;
  o.OnMenuCommand("Other", 311);
  o.OnMenuCommand("Wing", 311);
  EXPECT_EQ(Setting(config), "");
  EXPECT_EQ(o.savedSpreadCount, 0);
  EXPECT_EQ(o.savedSpreadDrop->Impl().textColour, o.disabledColor);
  EXPECT_EQ(host.questions.back(), "Are you sure you want to delete\nthe Saved Spread named 'Wing'?");
}

TEST_F(COELogicTest, LoadingASpreadOfTheUnderlier) {
  const auto a = MakeOption("XYZ", "XYZ", 2027, 1, 15, 'C', 40);
  const auto b = MakeOption("XYZ", "XYZ", 2027, 1, 15, 'C', 45);
  Setting(config) = "Cov?XYZ=3=200+" + a->symbol + "=4=1+" + b->symbol + "=2=2";
  NBComplexOptionOrderEntryImpl& o = Make();
  LoadChain("XYZ", {a, b});
  // The window's leg loader adds the legs as the option chain knows them.
  host.loader = [&](const std::vector<std::string>& symbols, const std::vector<int32_t>&) {
    for (const std::string& s : symbols) {
      auto d = o.FindOption(s);
      ASSERT_TRUE(d);
      o.legOptionSymbols[o.legCount] = s;
      o.WatchLegSymbol(s);
      o.AddLeg(d->option->putCall, d->option->expiry, d->option->strike, "XYZ", 0);
    }
  };
  o.OnMenuCommand("Cov", 311);
  ASSERT_EQ(o.legCount, 2);
  EXPECT_TRUE(o.hasEquityLeg);
  EXPECT_EQ(o.equitySide, kEquitySell);  // a stored Short loads as Sell
  EXPECT_EQ(o.equityShares, 200);
  EXPECT_EQ(o.legSides[0], kSellClose);  // 4 loads as 3
  EXPECT_EQ(o.legSides[1], kBuyOpen);    // 2 loads as 1
  EXPECT_EQ(o.legRatios[1], 2);
}

TEST_F(COELogicTest, ASpreadOfAnotherUnderlierChangesTheGroupFirst) {
  const auto other = MakeOption("ABC", "ABC", 2027, 1, 15, 'P', 20);
  Setting(config) = "Far?ABC=1=100+" + other->symbol + "=1=1";
  NBComplexOptionOrderEntryImpl& o = Make();
  LoadChain("XYZ", {MakeOption("XYZ", "XYZ", 2027, 1, 15, 'C', 40)});
  o.OnMenuCommand("Far", 311);
  EXPECT_EQ(host.groupChanges, (std::vector<std::string>{"ABC"}));
  EXPECT_EQ(host.timers, (std::vector<uint32_t>{kTimerSpreadLoad}));
  EXPECT_EQ(o.savedSpreadIndexPending, 0);
  EXPECT_EQ(o.legCount, 0);
}

TEST_F(COELogicTest, ASpreadWhoseUnderlierIsUnknownSaysSoAndStays) {
  Setting(config) = "Lost?!NOPE/270115C40=1=1";
  NBComplexOptionOrderEntryImpl& o = Make();
  LoadChain("XYZ", {MakeOption("XYZ", "XYZ", 2027, 1, 15, 'C', 40)});
  o.savedSpreadUnderlier.clear();
  // The symbol data step came back without an underlier: the window's timer calls with leg -1.
  o.HandleMenuSelection("x", kSavedSpreadKey, -1, 0);
  EXPECT_EQ(o.statusText, "The underlying of the spread 'Lost' is not known.");
  EXPECT_EQ(o.savedSpreadCount, 1);
  EXPECT_EQ(Setting(config), "Lost?!NOPE/270115C40=1=1");
  EXPECT_EQ(o.legCount, 0);
}

}  // namespace coespreadstest
