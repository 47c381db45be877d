#pragma once
// The options quote window's settings pages as the window's settings book makes them: a
// trader logged in to the simulated configuration server (its request log kept), options
// quote windows open, a page of the window made as a child of the host window with its
// headless document driven as a user would.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/QVConfig.h"
#include "config/QVConfigOptionDefaults.h"
#include "config/QVConfigRights.h"
#include "tests/support/SettingsPageFixture.h"
#include "tests/support/TestWindowContext.h"
#include "tests/ui/options/OptionWindowsTestSupport.h"
#include "ui/frame/main/IWindowManager.h"
#include "ui/frame/base/WindowSettingsPages.h"
#include "ui/html/HtmlStyle.h"
#include "ui/options/ComplexOrderWindow.h"
#include "ui/options/OptionsQuoteWnd.h"

namespace ol2pagestest {

class OL2Pages : public settingstest::SettingsPageFixture {
 protected:
  void SetUp() override {
    UseCommandsSection();
    SettingsPageFixture::SetUp();
  }
  void TearDown() override {
    pages_.clear();
    manager_.CloseAll();
    nbtest::UseWindowManager(nullptr);
    SettingsPageFixture::TearDown();
  }
  // The rows with the first application's colour migration done.
  void Start(nbconfig::ConfigRows rows = {}) {
    rows.push_back({"OpLvl2DefaultColorsWereSet", "1"});
    LogIn(rows);
    nbconfig::QVConfig::current->Rights().MarketPerm.value.insert("OPTIONS");
    nbui::options::InstallOptionWindows();
    manager_.context = manager_.context.WithConfig(nbconfig::QVConfig::current);  // the login's
    nbtest::UseWindowManager(&manager_);
  }
  nbui::options::QVOptionsQuote* OpenWindow() { return manager_.OpenLast<nbui::options::QVOptionsQuote>("Option Level 2"); }
  // The window's page of that caption, made and shown as the settings book does, its
  // document loaded.
  template <class Host>
  Host& OpenPage(nbui::options::QVOptionsQuote& window, const std::string& caption) {
    std::shared_ptr<nbui::frame::SettingsPage> made;
    for (const auto& [name, page] : window.CreateSettingsForm())
      if (name == caption) made = page;
    auto* host = dynamic_cast<Host*>(made.get());
    EXPECT_NE(host, nullptr) << caption;
    if (!host) throw std::runtime_error("no page " + caption);
    pages_.push_back(made);
    EXPECT_TRUE(host->Create(host->templateId, host_.get()));
    EXPECT_TRUE(host->form && WaitLoaded(*host->form));
    return *host;
  }
  nbconfig::QVConfigOptionDefaults& O() { return *nbconfig::QVConfig::current->OptionDefaults(); }

  template <class Page>
  static nbui::html::HtmlDoc Doc(Page& page) {
    nbui::html::ComPtr<nbui::html::HtmlElementCollection> all;
    page.GetAllElements(all);
    return nbui::html::HtmlDoc(all);
  }
  template <class Page>
  static COLORREF Background(Page& page, const std::string& id) {
    COLORREF colour = 0xFF000000;
    if (auto e = El(page, id)) nbui::html::HTMLGetElementBackgroundColor(e.get(), colour);
    return colour;
  }
  template <class Page>
  static std::string Style(Page& page, const std::string& id, const char* property) {
    auto e = El(page, id);
    return e ? nbui::html::HtmlText::WideToUtf8(e->GetStyle(property)) : std::string("<none>");
  }
  // The requests that name the key.
  static std::vector<std::string> Naming(const std::vector<std::string>& requests, const std::string& key) {
    std::vector<std::string> out;
    for (const auto& r : requests)
      if (r.find("|" + key + "|") != std::string::npos) out.push_back(r);
    return out;
  }
  // Waits for the window to have applied its settings (its scheduled apply runs on a timer).
  bool WaitFor(const std::function<bool()>& done) { return apptest::PumpUntil(done); }

  optiontest::OpenedWindows manager_;
  std::vector<std::shared_ptr<nbui::frame::SettingsPage>> pages_;
};

}  // namespace ol2pagestest
