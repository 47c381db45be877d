// The complex order window's "Style" and "Defaults" page files in the live web view with the
// shared script: each shows the window's values and leaves a screenshot; the quantity field
// steps with the arrow keys by the shared number script, and the auto-update rule follows a
// click on the price radios.
#include <gtest/gtest.h>

#include "tests/support/NeedsFacility.h"
#include "tests/support/WebEngineProcessEnd.h"
#include "tests/support/XvfbServer.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "config/QVConfig.h"
#include "config/QVConfigOptionDefaults.h"
#include "config/QVConfigTrading.h"
#include "platform/gui/GuiApplication.h"
#include "ui/frame/LayoutTypes.h"
#include "ui/html/HtmlDoc.h"
#include "ui/html/HtmlLiveBackend.h"
#include "ui/html/HtmlStyle.h"
#include "ui/options/coe/COESettingsPages.h"
#include "ui/options/coe/NBComplexOptionOrderEntryWnd.h"

#include "tests/support/LivePageHelpers.h"

namespace {

[[maybe_unused]] const bool kEndsAsTheProgramDoes = nbtest::InstallWebEngineProcessEnd();

class PageHost : public CWnd, public QVWnd {
 public:
  bool Create(std::shared_ptr<Layout>) override { return true; }
  CWnd* GetCWnd() override { return this; }
};

struct COEPagesLive : ::testing::Test {
  void SetUp() override {
    NB_NEED((std::getenv("DISPLAY") && *std::getenv("DISPLAY")) || nbtest::XvfbServer::Available(),
            "no display and no Xvfb");
    ASSERT_TRUE(nbtest::XvfbServer::EnsureProcessDisplay()) << "Xvfb did not start";
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    plat::GuiApplication::EnsureCreated();
    UseLiveHtmlBackend();
    QVConfig::current = &config;
    NBComplexOptionOrderEntryWnd::DrawStrandSource() = [] { return StrandPtr(); };
    ASSERT_TRUE(parent.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 280), nullptr, 0));
    window = std::make_unique<NBComplexOptionOrderEntryWnd>();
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
    SetHtmlBackendFactory(nullptr);
    QVConfig::current = nullptr;
  }
  template <class Page>
  Page& Open() {
    auto made = std::make_unique<Page>(*window, &parent);
    Page& p = *made;
    page = std::move(made);
    page->config = &config;
    page->InitValues(&config);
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
  bool After(const std::string& script, const std::function<bool()>& done) {
    return nbtest::AfterPageScript(*page, script, done);
  }
  void Shot(const std::string& name) { EXPECT_TRUE(nbtest::SavePaintedShot(parent, std::string(NB_SHOT_DIR) + "/" + name)); }

  QVConfig config{"trader", true};
  PageHost parent;
  std::unique_ptr<NBComplexOptionOrderEntryWnd> window;
  std::unique_ptr<QVFormWindowsHtml> page;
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
