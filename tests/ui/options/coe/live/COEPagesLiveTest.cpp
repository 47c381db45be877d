// The complex order window's "Style" and "Defaults" page files in the live web view with the
// shared script: each shows the window's values and leaves a screenshot; the quantity field
// steps with the arrow keys by the shared number script, and the auto-update rule follows a
// click on the price radios.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "config/QVConfigOptionDefaults.h"
#include "config/QVConfigTrading.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/html/HtmlStyle.h"
#include "ui/options/coe/COESettingsPages.h"
#include "ui/options/coe/NBComplexOptionOrderEntryWnd.h"

#include "tests/ui/options/OptionPagesLiveFixture.h"
#include "tests/support/TestWindowContext.h"

using nbui::frame::LayoutCOE;

using nbconfig::QVConfigOptionDefaults;
using nbconfig::rgb_color;
using plat::RECT;
using nbrt::StrandPtr;
using nbui::html::HTMLGetElementBackgroundColor;
using nbui::options::NBComplexOptionOrderEntryWnd;
using nbui::options::QVFormWindowsCOEDefsHTML;
using nbui::options::QVFormWindowsCOEStyle;

namespace {

struct COEPagesLive : optiontest::OptionPagesLive {
  void SetUp() override {
    OptionPagesLive::SetUp();
    if (Skipped()) return;
    NBComplexOptionOrderEntryWnd::DrawStrandSource() = [](nbbusiness::Application*) { return StrandPtr(); };
    ASSERT_TRUE(CreateParent());
    window = std::make_unique<NBComplexOptionOrderEntryWnd>(nbtest::TestContext());
    auto kind = std::make_shared<LayoutCOE>();
    kind->parentWindow = &parent;
    kind->rect = RECT{0, 0, 10, 10};
    ASSERT_TRUE(window->Create(kind));
    window->ShowWindow(SW_HIDE);
  }
  void TearDown() override {
    page.reset();
    if (window && window->GetSafeHwnd()) window->DestroyWindow();
    window.reset();
    NBComplexOptionOrderEntryWnd::DrawStrandSource() = nullptr;
    OptionPagesLive::TearDown();
  }
  template <class Page>
  Page& Open() {
    return OpenOn<Page>(*window);
  }

  std::unique_ptr<NBComplexOptionOrderEntryWnd> window;
};

TEST_F(COEPagesLive, DefaultsShowTheStoredChoicesAndTheQuantityStepsByKey) {
  config.Trading().OptionMarkets.value = "SMRT,CBOE";
  QVConfigOptionDefaults& o = *config.OptionDefaults();
  o.COEDefltQty.value = 3;
  o.COEDefltAutoUpdate.value = true;
  Open<QVFormWindowsCOEDefsHTML>();
  ASSERT_TRUE(After("", [&] { return Text("quantity") == "3" && IsChecked("multi") && IsChecked("buyask"); }))
      << Text("quantity");
  Shot("coe-defaults.png");
  EXPECT_TRUE(After("NumberKeyByAttrib({type: 'keydown', keyCode: 38, target: document.getElementById('quantity'),"
                    " preventDefault: function () {}});",
                    [&] { return Text("quantity") == "4"; }))
      << Text("quantity");
  // Both sides on last or none: auto-update turns itself off.
  EXPECT_TRUE(After("document.getElementById('buylast').click(); document.getElementById('sellnone').click();",
                    [&] { return IsChecked("sellnone") && !IsChecked("autoupdate"); }));
}

TEST_F(COEPagesLive, StyleShowsTheWindowsSwatchesAndSamples) {
  window->impl->backColor.Set(rgb_color(0x203040), true);
  Open<QVFormWindowsCOEStyle>();
  ASSERT_TRUE(After("", [&] {
    COLORREF c = 0;
    return HTMLGetElementBackgroundColor(Doc().GetElement("bgcolordiv").get(), c) && c == 0x203040;
  }));
  Shot("coe-style.png");
}

}  // namespace
