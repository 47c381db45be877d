// The Tier Sizes tab against the simulated configuration server: the custom list's hidden
// text both ways, dates kept for unchanged sizes, the master tier, the tier changers with
// "Pos", and the multiple-windows conflict with test quote-window symbols.
#include "config/QVConfig.h"
#include "ui/settingspages/TierSizesPage.h"

#include <gtest/gtest.h>

#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigSettings.h"
#include "tests/support/SettingsPageFixture.h"

using nbconfig::ConfigValueDatedSize;
using nbconfig::CurrentUtcDate;
using nbconfig::DatedValue;
using nbconfig::QVConfig;
using nbconfig::QVConfigSettings;
using nbconfig::Value;

using nbui::html::ComPtr;
using nbui::html::HtmlDoc;
using nbui::html::HtmlElementCollection;
using nbui::settings::QVOptionsDlg;
using nbui::settingspages::ParseTierList;
using nbui::settingspages::QVFormTierSizesHTML;
using nbui::settingspages::TierListItemMarkup;
using nbui::settingspages::TierListText;

namespace {

using settingstest::SettingsPageFixture;

TEST(TierList, HiddenTextParsesByTable) {
  struct Case {
    const char* text;
    const char* read;  // back as hidden text
  };
  // The rows show in turn that the result is sorted by symbol, that a missing size reads as 0,
  // that the first of two equal symbols wins, that empty text gives an empty list, and that pieces
  // with no symbol or with a control character are dropped while a trailing bar adds nothing.
  const Case cases[] = {
      {"BBB,500|AAA,200", "AAA,200|BBB,500"},
      {"AAA", "AAA,0"},
      {"AAA,100|AAA,300|BBB,1", "AAA,100|BBB,1"},
      {"", ""},
      {",100|A\x01,5|CCC,7|", "CCC,7"},
  };
  for (const Case& c : cases) EXPECT_EQ(TierListText(ParseTierList(c.text)), c.read) << c.text;
  // A symbol containing markup must not reach the list item as a tag.
  EXPECT_EQ(TierListItemMarkup("<B>", 5).find("<B>"), std::string::npos);
}

class TierSizes : public SettingsPageFixture {
 protected:
  void SetUp() override {
    SettingsPageFixture::SetUp();
    QVFormTierSizesHTML::Register();
  }
  void TearDown() override {
    SettingsPageFixture::TearDown();
    QVOptionsDlg::RegisterPage(QVOptionsDlg::kTierSizes, nullptr);
  }
  QVFormTierSizesHTML& OpenTierSizes(std::vector<std::string> windows = {}) {
    OpenDialog(QVOptionsDlg::kTierSizes);
    auto* page = dynamic_cast<QVFormTierSizesHTML*>(dialog_->currentPage);
    EXPECT_NE(page, nullptr);
    EXPECT_TRUE(WaitLoaded(*page));
    // The symbols are captured by value because the page calls this long after OpenTierSizes() has
    // returned.
    page->openQuoteSymbols = [windows] { return windows; };
    // Messages are collected in the fixture, so a test can compare exactly what the user would
    // have been told.
    page->tell = [this](const std::string& text) { told.push_back(text); };
    // The page's script fills the size selects; headless, the test does.
    ComPtr<HtmlElementCollection> all;
    EXPECT_TRUE(page->GetAllElements(all));
    // Labels and values are paired by position, so "500 sh" stands for 500.
    HtmlDoc(all).FillSelect("set-all-stock-orders-at", {"100 sh", "500 sh", "1000 sh"},
                            std::vector<int32_t>{100, 500, 1000});
    // The page was first filled while the select had no options, so it has to be filled again now
    // for the stored default size to be selected.
    page->UpdateHTMLFromConfig();
    return *page;
  }
  QVConfigSettings& Settings() { return QVConfig::current->Settings(); }
  std::string DatedText(const std::string& symbol) {
    const ConfigValueDatedSize* v = Settings().TS_StockMap.Find(symbol);
    return v ? v->ToText() : "<none>";
  }
  std::vector<std::string> told;
};

TEST_F(TierSizes, LoadShowsTheStoredValuesAndAnUntouchedSaveSendsNothing) {
  // A dated size is year, month, day and size joined by underscores: 2026_1_2_500 is 500 shares
  // dated 2 January 2026.
  LogIn({{"TS_StockMap", "BBB", "2026_1_2_500"}, {"TS_StockMap", "AAA", "2026_1_3_200"}, {"TS_3", "-1"},
         {"TS_DefaultSize", "2026_1_2_500"}});
  // What the login itself sent is dropped, so that the empty check after OK speaks for the save
  // alone.
  SettledRequests();
  QVFormTierSizesHTML& page = OpenTierSizes();
  // The hidden text is sorted by symbol although BBB was given first, and it leaves the dates out.
  // The save therefore has to take the date of an unchanged size from the stored map.
  EXPECT_EQ(Value(page, "custom-tier-list-list-values"), "AAA,200|BBB,500");
  auto list = El(page, "custom-tier-list-list");
  ASSERT_TRUE(list);
  ASSERT_EQ(list->Children().size(), 2u);
  // This value and the one of the plus key were not given at login, so they are the defaults.
  EXPECT_EQ(Value(page, "textedit-0"), "1000");
  EXPECT_EQ(Value(page, "textedit-3"), "Pos");
  EXPECT_EQ(Value(page, "textedit-plus"), "5000");
  EXPECT_EQ(Chosen(page, "set-all-stock-orders-at"), "500");
  EXPECT_TRUE(IsChecked(page, "use-numpad-to-change-tier"));
  PressOK();
  EXPECT_TRUE(SettledRequests().empty());
  EXPECT_EQ(DatedText("AAA"), "2026_1_3_200");
}

TEST_F(TierSizes, EditsReDateOnlyChangedEntriesAndPosIsStoredAsMinusOne) {
  LogIn({{"TS_StockMap", "BBB", "2026_1_2_500"}, {"TS_StockMap", "AAA", "2026_1_3_200"},
         {"TS_StockMap", "CCC", "2026_1_3_700"}});
  QVFormTierSizesHTML& page = OpenTierSizes();
  // This one text covers four cases: BBB keeps its size, AAA gets a new one, DDD is new and
  // appears twice, and CCC is missing and must be removed.
  SetValue(page, "custom-tier-list-list-values", "BBB,500|AAA,300|DDD,100|DDD,900");
  SetValue(page, "textedit-7", "Pos");
  SetValue(page, "textedit-slash", "2500");
  Choose(page, "set-all-stock-orders-at", "1000");
  Click(page, "checkbox-minus");
  PressOK();
  const DatedValue today = CurrentUtcDate();
  // std::to_string adds no leading zeros, which matches the stored form 2026_1_2_500.
  const std::string date = std::to_string(today.year) + "_" + std::to_string(today.month) + "_" +
                           std::to_string(today.day) + "_";
  EXPECT_EQ(DatedText("BBB"), "2026_1_2_500") << "unchanged: the date is kept";
  EXPECT_EQ(DatedText("AAA"), date + "300");
  EXPECT_EQ(DatedText("DDD"), date + "100") << "the first of two pieces wins";
  EXPECT_EQ(DatedText("CCC"), "<none>");
  EXPECT_EQ(Settings().TS_7.value, -1);
  EXPECT_EQ(Settings().TS_DIVIDE.value, 2500);
  EXPECT_TRUE(Settings().TS_UseSubtract.value);
  EXPECT_EQ(Settings().TS_DefaultSize.value.size, 1000);
  // The default size is dated as well, and the change from the select gives it the date of the
  // save.
  EXPECT_EQ(Settings().TS_DefaultSize.value.date, today);
  // An empty list clears the map.
  QVFormTierSizesHTML& again = OpenTierSizes();
  SetValue(again, "custom-tier-list-list-values", "");
  PressOK();
  EXPECT_TRUE(Settings().TS_StockMap.Keys().empty());
}

TEST_F(TierSizes, TheRetypeOptionAndMultipleWindows) {
  struct Case {
    const char* what;
    std::vector<std::string> windows;
    bool refused;
  };
  // Two windows conflict when their symbols are equal, and a blank symbol counts like any other:
  // two blanks are refused, a single blank is not.
  const Case cases[] = {
      {"two windows on one stock", {"IBM", "MSFT", "IBM"}, true},
      {"two windows without a symbol", {"", "", "IBM"}, true},
      {"one window without a symbol", {"", "IBM"}, false},
      {"all different", {"IBM", "MSFT"}, false},
  };
  LogIn();
  for (const Case& c : cases) {
    told.clear();
    // The save of the row before may have changed both settings, so each row starts again from the
    // same state. They are set before the dialog opens because the page loads them then.
    Settings().TS_SymbolChangeNoSave.Set(false, false);
    QVConfig::current->MMBoxes()->MMB_MultipleWindows.Set(true, false);
    QVFormTierSizesHTML& page = OpenTierSizes(c.windows);
    Click(page, "save-to-default-after-retype");
    // A refused click leaves the box unchecked and tells the user at once; an accepted one stays
    // checked and says nothing yet.
    EXPECT_EQ(IsChecked(page, "save-to-default-after-retype"), !c.refused) << c.what;
    EXPECT_EQ(told, c.refused ? std::vector<std::string>{QVFormTierSizesHTML::kRefused} : std::vector<std::string>{})
        << c.what;
    // Clearing here separates the message of the click from the message of the save.
    told.clear();
    PressOK();
    // After a refusal multiple windows stay on. Otherwise the save turns them off and only then
    // tells the user.
    EXPECT_EQ(QVConfig::current->MMBoxes()->MMB_MultipleWindows.value, c.refused) << c.what;
    EXPECT_EQ(told, c.refused ? std::vector<std::string>{} : std::vector<std::string>{QVFormTierSizesHTML::kTurnedOff})
        << c.what;
  }
  // Checked, then unchecked again before the save: the save still turns multiple windows off.
  told.clear();
  QVConfig::current->MMBoxes()->MMB_MultipleWindows.Set(true, false);
  Settings().TS_SymbolChangeNoSave.Set(false, false);
  QVFormTierSizesHTML& page = OpenTierSizes({"IBM"});
  Click(page, "save-to-default-after-retype");
  // The second click leaves the box as it was loaded, so the outcome below depends on the clicks
  // having happened and not on the final state of the box.
  Click(page, "save-to-default-after-retype");
  PressOK();
  EXPECT_FALSE(QVConfig::current->MMBoxes()->MMB_MultipleWindows.value);
  EXPECT_EQ(told, std::vector<std::string>{QVFormTierSizesHTML::kTurnedOff});
}

}  // namespace
