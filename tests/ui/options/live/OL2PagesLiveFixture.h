#pragma once
// The options quote settings pages in the live web view with the shared script (a private
// Xvfb when the session has none): a trader's configuration, one options quote window, and a
// page opened on it; the page's document read through its mirror.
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
#include "config/QVConfigTrading.h"
#include "platform/gui/GuiApplication.h"
#include "ui/frame/IWindowManager.h"
#include "ui/frame/Layout.h"
#include "ui/html/HtmlDoc.h"
#include "ui/html/HtmlLiveBackend.h"
#include "ui/html/HtmlStyle.h"
#include "ui/options/ComplexOrderWindow.h"
#include "ui/options/OL2SettingsPages.h"
#include "ui/options/OptionsQuoteWnd.h"

#include "tests/support/LivePageHelpers.h"
#include "tests/ui/options/OptionWindowsTestSupport.h"

namespace ol2live {

[[maybe_unused]] inline const bool kOl2EndsAsTheProgramDoes = nbtest::InstallWebEngineProcessEnd();

class Ol2PageHost : public CWnd, public QVWnd {
 public:
  bool Create(std::shared_ptr<Layout>) override { return true; }
  CWnd* GetCWnd() override { return this; }
};

struct OL2PagesLive : ::testing::Test {
  void SetUp() override {
    NB_NEED((std::getenv("DISPLAY") && *std::getenv("DISPLAY")) || nbtest::XvfbServer::Available(),
            "no display and no Xvfb");
    ASSERT_TRUE(nbtest::XvfbServer::EnsureProcessDisplay()) << "Xvfb did not start";
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    plat::GuiApplication::EnsureCreated();
    UseLiveHtmlBackend();
    QVConfig::current = &config;
    config.Rights().MarketPerm.value.insert("OPTIONS");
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

  struct CommandsLibrary {
    CommandsLibrary() { RegisterCommandsLibrary(); }
  } commandsLibrary;
  QVConfig config{"trader", true};
  optiontest::OpenedWindows manager;
  Ol2PageHost parent;
  QVOptionsQuote* window = nullptr;
  std::unique_ptr<QVFormWindowsHtml> page;
};

}  // namespace ol2live
