// The options quote window's "Style" and "Hot Buttons" page files in the live web view with
// the shared script: the style page shows the stored fonts and "Set to default" previews the
// controls colour on the window; on the hot-button page a click on an item selects it for
// the page, "Add" puts it on the bar and a click on the bar's item makes it current.
// Screenshots of the loaded pages are left in the build folder.
#include <gtest/gtest.h>

#include "tests/support/NeedsFacility.h"
#include "tests/support/WebEngineProcessEnd.h"
#include "tests/support/XvfbServer.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "commands/QVConfigCommands.h"
#include "config/QVConfig.h"
#include "config/QVConfigOptionDefaults.h"
#include "config/QVConfigRights.h"
#include "platform/gui/GuiApplication.h"
#include "ui/frame/IWindowManager.h"
#include "ui/frame/Layout.h"
#include "ui/html/HtmlDoc.h"
#include "ui/html/HtmlLiveBackend.h"
#include "ui/html/HtmlStyle.h"
#include "ui/html/HtmlText.h"
#include "ui/options/ComplexOrderWindow.h"
#include "ui/options/OL2HotButtonBarPage.h"
#include "ui/options/OL2StylePage.h"
#include "ui/options/OptionsQuoteWnd.h"

#include "tests/support/LivePageHelpers.h"
#include "tests/ui/options/OptionWindowsTestSupport.h"

namespace {

[[maybe_unused]] const bool kBarEndsAsTheProgramDoes = nbtest::InstallWebEngineProcessEnd();
// The hot-button page lists the commands section's option commands.
[[maybe_unused]] const bool kBarCommandsSection = (RegisterCommandsLibrary(), true);

class BarPageHost : public CWnd, public QVWnd {
 public:
  bool Create(std::shared_ptr<Layout>) override { return true; }
  CWnd* GetCWnd() override { return this; }
};

struct OL2BarPagesLive : ::testing::Test {
  void SetUp() override {
    NB_NEED((std::getenv("DISPLAY") && *std::getenv("DISPLAY")) || nbtest::XvfbServer::Available(),
            "no display and no Xvfb");
    ASSERT_TRUE(nbtest::XvfbServer::EnsureProcessDisplay()) << "Xvfb did not start";
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    plat::GuiApplication::EnsureCreated();
    UseLiveHtmlBackend();
    config = std::make_unique<QVConfig>("trader", true);
    QVConfig::current = config.get();
    config->Rights().MarketPerm.value.insert("OPTIONS");
    config->OptionDefaults()->OpLvl2DefaultColorsWereSet.value = true;
    InstallOptionWindows();
    IWindowManager::Install(&manager);
    ASSERT_TRUE(parent.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 280), nullptr, 0));
    manager.OpenDetachedWindow(Layout::CreateForType("Option Level 2"), POINT{0, 0});
    ASSERT_FALSE(manager.windows.empty());
    window = dynamic_cast<QVOptionsQuote*>(manager.windows.back());
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override {
    page.reset();
    manager.CloseAll();
    IWindowManager::Install(nullptr);
    SetHtmlBackendFactory(nullptr);
    QVConfig::current = nullptr;
    config.reset();
  }
  template <class Page>
  Page& Open() {
    auto made = std::make_unique<Page>(*window, &parent);
    Page& p = *made;
    page = std::move(made);
    page->config = config.get();
    page->InitValues(config.get());
    page->Activate(0);
    EXPECT_TRUE(plat::GuiApplication::Instance()->RunUntil([&] { return page->loaded; }, 60000));
    return p;
  }
  HtmlDoc Doc() {
    ComPtr<HtmlElementCollection> all;
    page->GetAllElements(all);
    return HtmlDoc(all);
  }
  std::string Style(const char* id, const char* property) {
    auto e = Doc().GetElement(id);
    return e ? HtmlText::WideToUtf8(e->GetStyle(property)) : std::string();
  }
  std::vector<std::string> Texts(const char* id) {
    std::vector<std::string> texts;
    Doc().GetChildTexts(id, texts);
    return texts;
  }
  bool After(const std::string& script, const std::function<bool()>& done) {
    return nbtest::AfterPageScript(*page, script, done);
  }
  void Shot(const std::string& name) { EXPECT_TRUE(nbtest::SavePaintedShot(parent, std::string(NB_SHOT_DIR) + "/" + name)); }

  std::unique_ptr<QVConfig> config;
  optiontest::OpenedWindows manager;
  BarPageHost parent;
  QVOptionsQuote* window = nullptr;
  std::unique_ptr<QVFormWindowsHtml> page;
};

TEST_F(OL2BarPagesLive, TheStylePageShowsTheFontsAndSetToDefaultPreviewsOnTheWindow) {
  QVConfigOptionDefaults& o = *config->OptionDefaults();
  o.OpLvl2FontSymbol.value = "Courier New,14p,italic,bold,255";
  o.OpLvl2ControlsBGColor.value = rgb_color(0x336699);
  Open<QVFormWindowsOL2StyleHTML>();
  ASSERT_TRUE(After("", [&] { return Style("symboldiv", "fontSize") == "14pt" && Style("symboldiv", "color") == "#ff0000"; }))
      << Style("symboldiv", "fontSize");
  Shot("ol2-style.png");
  EXPECT_TRUE(After("document.getElementById('ButtonSetDefault').click();", [&] {
    return window->impl->controlsBackColor == QVFormWindowsOL2StyleHTML::kDefaultControlsColor;
  }));
  EXPECT_EQ(o.OpLvl2ControlsBGColor.value.value, 0x336699u) << "previewed, not written";
}

TEST_F(OL2BarPagesLive, AClickSelectsAListItemForThePageAndAddPutsItOnTheBar) {
  auto* commands = dynamic_cast<QVConfigCommands*>(config->Commands());
  ASSERT_NE(commands, nullptr);
  for (const char* name : {"Alpha", "Beta", "Gamma"})
    commands->UserOptCommandStrings.value[name] =
        OL2CommandDef::FromText(std::string(name) + "/S:B/M:SMRT/O:L/T:99999/W:1/Z:1/C:1.00/P:B,0.00/A:T");
  QVConfigOptionDefaults& o = *config->OptionDefaults();
  o.OpLvl2HotBtnVisNames.value = "Alpha~Alpha,Beta~Cap,Gamma~Gamma";
  o.OpLvl2HotBtnBar.value = "Gamma";
  o.OpLvl2HotBtnColors.value = "Alpha~13172680~16777215,Beta~13172680~16777215,Gamma~255~16777215";
  auto& p = Open<QVFormWindowsOL2HotButtonBarHTML>();
  ASSERT_TRUE(After("", [&] { return Texts("AvailableCmds").size() == 2 && Texts("SelectedCmds").size() == 1; }));
  Shot("ol2-hot-buttons.png");
  EXPECT_TRUE(After("document.getElementById('AvailableCmds').getElementsByTagName('li')[1].click();",
                    [&] { return p.currentPick == "Beta" && p.availablePickValid; }))
      << p.currentPick;
  EXPECT_TRUE(After("document.getElementById('ButtonAddCmd').click();", [&] { return o.OpLvl2HotBtnBar.value == "Gamma,Beta"; }))
      << o.OpLvl2HotBtnBar.value;
  EXPECT_TRUE(After("document.getElementById('SelectedCmds').getElementsByTagName('li')[0].click();", [&] {
    std::string caption;
    Doc().GetValue<std::string>("CmdNameToMove", caption);
    return p.currentCommand == "Gamma" && caption == "Gamma";
  })) << p.currentCommand;
}

}  // namespace
