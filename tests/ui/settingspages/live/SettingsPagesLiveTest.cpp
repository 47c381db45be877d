// The Trading sub-pages and the Tier Sizes page in the live web view with their own scripts:
// each page shows its settings and leaves a screenshot; Confirms' two propagations, the
// Warnings fill-ins, the TIF time rewrites and the tier list and changers of Tier Sizes.
#include <gtest/gtest.h>

#include "tests/support/NeedsFacility.h"
#include "tests/support/WebEngineProcessEnd.h"
#include "tests/support/XvfbServer.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "Business/marketdata/GlobalQuoteData.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTrading.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/QtWindowBackend.h"
#include "ui/html/HtmlDoc.h"
#include "ui/controls/QVResources.h"
#include "ui/html/HtmlLiveBackend.h"
#include "ui/settings/QVOptionsDlg.h"
#include "ui/settingspages/TierSizesPage.h"
#include "ui/settingspages/TradingPages.h"

#include "tests/support/LivePageHelpers.h"

namespace {

[[maybe_unused]] const bool kEndsAsTheProgramDoes = nbtest::InstallWebEngineProcessEnd();

struct SettingsPagesLive : ::testing::Test {
  void SetUp() override {
    NB_NEED((std::getenv("DISPLAY") && *std::getenv("DISPLAY")) || nbtest::XvfbServer::Available(),
            "no display and no Xvfb");
    ASSERT_TRUE(nbtest::XvfbServer::EnsureProcessDisplay()) << "Xvfb did not start";
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    plat::GuiApplication::EnsureCreated();
    UseLiveHtmlBackend();
    QVConfig::current = &config;
    config.Rights().UserRightsEquityCommands.Set(true, false);
    auto quotes = std::make_shared<GlobalQuoteData>();
    quotes->directBookNames = {"ARCA", "NSDQ"};
    GlobalQuoteData::SetCurrent(quotes);
    ASSERT_TRUE(parent.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 280), nullptr, 0));
  }
  void TearDown() override {
    page.reset();
    SetHtmlBackendFactory(nullptr);
    GlobalQuoteData::SetCurrent(nullptr);
    QVConfig::current = nullptr;
  }
  template <class Page>
  Page& Open() {
    auto made = std::make_unique<Page>(&parent);
    Page& p = *made;
    page = std::move(made);
    page->Activate(0);
    EXPECT_TRUE(plat::GuiApplication::Instance()->RunUntil([&] { return page->loaded; }, 60000));
    return p;
  }
  HtmlDoc Doc() {
    ComPtr<HtmlElementCollection> all;
    page->GetAllElements(all);
    return HtmlDoc(all);
  }
  std::string Text(const char* id) {
    std::string v;
    Doc().GetValue<std::string>(id, v);
    return v;
  }
  bool IsChecked(const char* id) {
    bool on = false;
    return Doc().GetChecked(id, on) && on;
  }
  // Runs script in the page, then brings the mirror up to date until done() holds.
  bool After(const std::string& script, const std::function<bool()>& done) {
    return nbtest::AfterPageScript(*page, script, done);
  }
  // The page's picture once the view has painted it (not all one colour), saved as name.
  void Shot(const std::string& name) { Shot(parent, name); }
  static void Shot(CWnd& window, const std::string& name) {
    EXPECT_TRUE(nbtest::SavePaintedShot(window, std::string(NB_SHOT_DIR) + "/" + name));
  }

  QVConfig config{"trader", true};
  CWnd parent;
  std::unique_ptr<QVFormWindowsHtml> page;
};

TEST_F(SettingsPagesLive, ConfirmsPropagatesOptionAndSellToOpen) {
  config.Trading().OptionsConfirm.Set(false, false);
  config.Trading().SellToOpenConfirm.Set(false, false);
  Open<QVFormTradingConfirmsHTML>();
  ASSERT_TRUE(After("", [&] { return !IsChecked("confirm-option-orders") && IsChecked("confirm-l2-order-cancel"); }));
  Shot("trading-confirms.png");
  EXPECT_TRUE(After("document.getElementById('confirm-option-orders').click();",
                    [&] { return IsChecked("confirm-option-orders") && IsChecked("confirm-sell-to-open-options-orders"); }));
  EXPECT_TRUE(After("document.getElementById('confirm-sell-to-open-options-orders').click();", [&] {
    return !IsChecked("confirm-option-orders") && !IsChecked("confirm-sell-to-open-options-orders");
  }));
  // Unchecking option orders does not uncheck sell to open.
  EXPECT_TRUE(After("document.getElementById('confirm-sell-to-open-options-orders').click();"
                    "document.getElementById('confirm-option-orders').click();"
                    "document.getElementById('confirm-option-orders').click();",
                    [&] { return !IsChecked("confirm-option-orders") && IsChecked("confirm-sell-to-open-options-orders"); }));
}

TEST_F(SettingsPagesLive, WarningsFillInLimitsByGroup) {
  Open<QVFormTradingWarningsHTML>();
  ASSERT_TRUE(After("", [&] { return Text("wsitl-value") == "0"; }));
  Shot("trading-warnings.png");
  EXPECT_TRUE(After("document.getElementById('wsitl-not-allow').click();", [&] { return Text("wsitl-value") == "10000"; }));
  EXPECT_TRUE(After("var v = document.getElementById('wopitd-value'); v.value = '0.00';"
                    "document.getElementById('wopitd-warn-at').click();",
                    [&] { return Text("wopitd-value") == "0.10"; }));
  EXPECT_TRUE(After("document.getElementById('wsitl-dont-warn').click();", [&] { return Text("wsitl-value") == "0"; }));
}

TEST_F(SettingsPagesLive, TifTimesAreRewrittenOnLeavingAField) {
  Open<QVFormTradingTifHTML>();
  ASSERT_TRUE(After("", [&] { return Text("boARCA") == "00:00:00"; }));
  Shot("trading-tif.png");
  EXPECT_TRUE(After("var e = document.getElementById('boARCA'); e.value = '9:00:00'; ValidateTime('boARCA');",
                    [&] { return Text("boARCA") == "00:00:00"; }));
  EXPECT_TRUE(After("var e = document.getElementById('bsARCA'); e.value = '8:30:00'; ValidateTime('bsARCA');",
                    [&] { return Text("bsARCA") == "08:00:00"; }));
}

TEST_F(SettingsPagesLive, CloseoutsAndCancelsShow) {
  Open<QVFormTradingCloseoutsHTML>();
  ASSERT_TRUE(After("", [&] {
    std::string v;
    return Doc().GetSelectedValue<std::string>("for-nyse-stocks", v) && v == "NYSE";
  }));
  Shot("trading-closeouts.png");
  Open<QVFormTradingCancelsHTML>();
  ASSERT_TRUE(After("", [&] { return IsChecked("all") && IsChecked("enable-backslash"); }));
  Shot("trading-cancels.png");
}

TEST_F(SettingsPagesLive, TierSizesListAndChangers) {
  Open<QVFormTierSizesHTML>();
  ASSERT_TRUE(After("", [&] {
    std::string v;
    return Doc().GetSelectedValue<std::string>("set-all-stock-orders-at", v) && v == "100" &&
           Text("textedit-0") == "1000";
  }));
  Shot("tier-sizes.png");
  EXPECT_TRUE(After("document.getElementById('custom-tier-list-stock').value = 'ibm';"
                    "document.getElementById('custom-tier-list-tier-size').value = '500'; AddToList();"
                    "document.getElementById('custom-tier-list-stock').value = 'AAPL'; AddToList();",  // the size stays chosen
                    [&] { return Text("custom-tier-list-list-values") == "AAPL,500|IBM,500"; }))
      << Text("custom-tier-list-list-values");
  EXPECT_TRUE(After("document.getElementById('custom-tier-list-stock').value = 'IBM';"
                    "document.getElementById('custom-tier-list-tier-size').value = '900'; AddToList();",
                    [&] { return Text("custom-tier-list-list-values") == "AAPL,500|IBM,900"; }))
      << Text("custom-tier-list-list-values");
  EXPECT_TRUE(After("ClearAll();", [&] { return Text("custom-tier-list-list-values").empty(); }));
  const auto key = [](const char* id, int code) {
    return std::string("UpdateValue({type: 'keydown', keyCode: ") + std::to_string(code) +
           ", target: document.getElementById('" + id + "'), preventDefault: function () {}});";
  };
  EXPECT_TRUE(After("document.getElementById('textedit-1').value = '20000';" + key("textedit-1", 38),
                    [&] { return Text("textedit-1") == "Pos"; }));
  EXPECT_TRUE(After(key("textedit-1", 40), [&] { return Text("textedit-1") == "20000"; }));
}

TEST_F(SettingsPagesLive, TheSettingsDialogShowsTheTradingTabAndItsCancelsSubTab) {
  QVResources::Get();
  QVFormTrading::Register();
  {
    QVOptionsDlg dialog(QVOptionsDlg::kTrading, &parent);
    ASSERT_TRUE(dialog.Create(QVOptionsDlg::kTemplate, &parent));
    dialog.ShowWindow(SW_SHOW);
    auto& tab = dynamic_cast<QVFormTrading&>(*dialog.currentPage);
    QVFormTradingConfirmsHTML& confirms = tab.Confirms();
    ASSERT_TRUE(plat::GuiApplication::Instance()->RunUntil([&] { return confirms.loaded; }, 60000));
    tab.cancelsButton->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(2, 2));
    QVFormTradingCancelsHTML& cancels = tab.Cancels();
    ASSERT_TRUE(plat::GuiApplication::Instance()->RunUntil([&] { return cancels.loaded; }, 60000));
    EXPECT_TRUE(cancels.control.Sync(10000));
    Shot(dialog, "settings-trading-cancels.png");
    dialog.DestroyWindow();
  }
  QVOptionsDlg::RegisterPage(QVOptionsDlg::kTrading, nullptr);
}

}  // namespace
