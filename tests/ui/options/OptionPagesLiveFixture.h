#pragma once
// An option window's settings pages in the live web view with the shared script (a private
// Xvfb when the session has none): a trader's configuration made current, a host window, a
// page opened on the window and its document read through its mirror. Derived fixtures make
// the window, call SetUp first and return when it skipped or failed.
#include "tests/support/LiveWebView.h"
#include "tests/support/WebEngineProcessEnd.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "config/QVConfig.h"
#include "platform/gui/GuiApplication.h"
#include "ui/html/HtmlDoc.h"
#include "ui/html/HtmlLiveBackend.h"
#include "ui/html/QVFormWindowsHtml.h"

#include "tests/support/LivePageHelpers.h"
#include "tests/support/PageDocument.h"
#include "tests/ui/options/OptionWindowsTestSupport.h"
#include "tests/support/FakeConfigHosts.h"

namespace optiontest {

[[maybe_unused]] inline const bool kLivePagesEndAsTheProgramDoes = nbtest::InstallWebEngineProcessEnd();

struct OptionPagesLive : ::testing::Test {
  void SetUp() override {
    nbtest::StartLiveWebView();
    if (IsSkipped() || HasFatalFailure()) return;
    nbconfig::QVConfig::current = &config;
  }
  void TearDown() override {
    page.reset();
    nbui::html::SetHtmlBackendFactory(nullptr);
    nbconfig::QVConfig::current = nullptr;
  }
  bool CreateParent() { return parent.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, plat::CRect(0, 0, 800, 280), nullptr, 0); }
  bool Skipped() const { return IsSkipped() || HasFatalFailure(); }

  // The page made on the window over the host, given the configuration, shown, and once its
  // document is ready.
  template <class Page, class Window>
  Page& OpenOn(Window& window) {
    auto made = std::make_unique<Page>(window, &parent);
    Page& p = *made;
    page = std::move(made);
    page->config = &config;
    page->InitValues(&config);
    page->Activate(0);
    EXPECT_TRUE(plat::GuiApplication::Instance()->RunUntil([&] { return page->loaded; }, 60000));
    return p;
  }
  nbui::html::HtmlDoc Doc() { return nbtest::PageDoc(*page); }
  std::string Text(const char* id) { return nbtest::PageText(*page, id); }
  bool IsChecked(const char* id) { return nbtest::PageChecked(*page, id); }
  bool After(const std::string& script, const std::function<bool()>& done) {
    return nbtest::AfterPageScript(*page, script, done);
  }
  void Shot(const std::string& name) { EXPECT_TRUE(nbtest::SavePaintedShot(parent, std::string(NB_SHOT_DIR) + "/" + name)); }

  nbconfig::QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  PageHost parent{&config};
  std::unique_ptr<nbui::html::QVFormWindowsHtml> page;
};

}  // namespace optiontest
