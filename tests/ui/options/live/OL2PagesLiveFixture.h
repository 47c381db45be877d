#pragma once
// The options quote settings pages in the live web view with the shared script (a private
// Xvfb when the session has none): a trader's configuration, one options quote window, and a
// page opened on it; the page's document read through its mirror.
#include <memory>

#include "commands/QVConfigCommands.h"
#include "config/QVConfigOptionDefaults.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigTrading.h"
#include "ui/frame/main/IWindowManager.h"
#include "ui/frame/groups/Layout.h"
#include "ui/html/HtmlStyle.h"
#include "ui/options/ComplexOrderWindow.h"
#include "ui/options/OL2SettingsPages.h"
#include "ui/options/OptionsQuoteWnd.h"

#include "tests/ui/options/OptionPagesLiveFixture.h"
#include "tests/ui/options/OptionWindowsTestSupport.h"
#include "tests/support/TestWindowContext.h"

namespace ol2live {

// The pages list the commands section's option commands.
[[maybe_unused]] inline const bool kOl2CommandsSection = (nbcommands::RegisterCommandsLibrary(), true);

struct OL2PagesLive : optiontest::OptionPagesLive {
  void SetUp() override {
    OptionPagesLive::SetUp();
    if (Skipped()) return;
    config.Rights().MarketPerm.value.insert("OPTIONS");
    BeforeWindowOpens();
    nbui::options::InstallOptionWindows();
    manager.context = manager.context.WithConfig(&config);  // the windows it makes read the test's
    nbtest::UseWindowManager(&manager);
    ASSERT_TRUE(CreateParent());
    window = manager.OpenLast<nbui::options::QVOptionsQuote>("Option Level 2");
    ASSERT_NE(window, nullptr);
  }
  // Settings the window finds when it opens.
  virtual void BeforeWindowOpens() {}
  void TearDown() override {
    page.reset();
    manager.CloseAll();
    nbtest::UseWindowManager(nullptr);
    OptionPagesLive::TearDown();
  }
  template <class Page>
  Page& Open() {
    return OpenOn<Page>(*window);
  }

  optiontest::OpenedWindows manager;
  nbui::options::QVOptionsQuote* window = nullptr;
};

}  // namespace ol2live
