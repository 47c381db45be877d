// The options quote window's "Settings" and "OE Settings" page files in the live web view with
// the shared script: each shows the stored values and leaves a screenshot, and the default
// quantity steps with the arrow keys by the shared number script.
#include <gtest/gtest.h>

#include "tests/ui/options/live/OL2PagesLiveFixture.h"

using nbconfig::QVConfigOptionDefaults;
using nbconfig::rgb_color;

using nbui::html::HTMLGetElementBackgroundColor;
using nbui::options::QVFormWindowsOL2OESettingsHTML;
using nbui::options::QVFormWindowsOL2SettingsHTML;

namespace {

using ol2live::OL2PagesLive;

TEST_F(OL2PagesLive, SettingsShowTheStoredChoicesAndTheHighlightSwatch) {
  QVConfigOptionDefaults& o = *config.OptionDefaults();
  o.OpLvl2PriceSequence.value = false;
  o.OpLvl2HiliteOwnOrderColor.value = rgb_color(0x2040A0);
  Open<QVFormWindowsOL2SettingsHTML>();
  ASSERT_TRUE(After("", [&] {
    COLORREF c = 0;
    return IsChecked("alphaseq") && IsChecked("hidegreeks") &&
           HTMLGetElementBackgroundColor(Doc().GetElement("hlcolordiv").get(), c) && c == 0x2040A0;
  }));
  Shot("ol2-settings.png");
}

TEST_F(OL2PagesLive, OrderDefaultsShowTheStoredChoicesAndTheQuantityStepsByKey) {
  config.Trading().OptionMarkets.value = "CBOE,ISE";
  QVConfigOptionDefaults& o = *config.OptionDefaults();
  o.OOEDefltQty.value = 3;
  o.OOEDefltMkt.value = "ISE";
  Open<QVFormWindowsOL2OESettingsHTML>();
  ASSERT_TRUE(After("", [&] {
    std::string market;
    Doc().GetSelectedValue<std::string>("options_market", market);
    return Text("quantity") == "3" && market == "ISE" && IsChecked("cxlall");
  })) << Text("quantity");
  Shot("ol2-oe-settings.png");
  EXPECT_TRUE(After("NumberKeyGeneral(true, 0, false, 1, 1, 1, 1, false, null, {type: 'keydown', keyCode: 38,"
                    " target: document.getElementById('quantity'), preventDefault: function () {}});",
                    [&] { return Text("quantity") == "4"; }))
      << Text("quantity");
}

}  // namespace
