// Settings pages a trader edits read the configuration their holder hands them (the settings
// dialog's, the window's), whichever configuration the process-wide pointer names; handed
// none, they read none and show their defaults.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>

#include "admin/dialog/AdminMessagesTab.h"
#include "admin/dialog/QVFormAdmin.h"
#include "config/QVConfig.h"
#include "config/QVConfigQuotes.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigStyle.h"
#include "config/QVConfigTest.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/PageHostWnd.h"
#include "ui/account/NBIndexWndSettings.h"
#include "ui/orderentry/OE4DesignPage.h"
#include "ui/orderentry/OEFlagsPages.h"
#include "ui/orderentry/OEConfigValues.h"
#include "ui/scanner/RisersAndFallersPage.h"
#include "tests/support/FakeConfigHosts.h"

using nbconfig::QVConfig;
using nbconfig::StyleSpec;

namespace {

// Sets up two configurations marked with different letters, makes B the process-wide one, and
// opens each settings page on a holder that is given A first and then null. Each case turns what
// its page read into a letter, so "A" stands for the handed configuration, "B" for the
// process-wide one and "" for neither. The marks go in before the holder window is created, and
// all cases run on the same fixture.
struct HandedConfigurationPages : testing::Test {
  void SetUp() override {
    rt_test::AttachMain();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);  // no display needed: the pages are read, not looked at
    plat::GuiApplication::EnsureCreated();
    nbrt::SetScreenDpiProvider([] { return std::pair<int, int>{96, 96}; });
    Mark(handed, "A");
    Mark(other, "B");
    handed.Rights().UserRightsAdmin.value = true;  // the administrator's tabs
    other.Test().TestMode.value = true;             // the test mode's tabs only
    // Set before a page is built, so a page that falls back to the process-wide pointer answers
    // "B" and fails both rounds.
    QVConfig::current = &other;
    ASSERT_TRUE(holder.CWnd::Create(nullptr, "pages", WS_POPUP | WS_VISIBLE, plat::RECT{0, 0, 1000, 700}, nullptr, 0));
  }
  void TearDown() override {
    holder.DestroyWindow();
    // The pointer names a member of this fixture, which is destroyed after TearDown; left set, it
    // would dangle into the next test.
    QVConfig::current = nullptr;
    nbrt::SetScreenDpiProvider(nullptr);
  }
  // What each configuration holds that no other does, named by its letter.
  static void Mark(QVConfig& config, const std::string& letter) {
    // For "A" this gives the market "AECN", the strip style "AStyle" and the stored style "AOnly";
    // the cases look for these joined names.
    config.Quotes()->AdditionalECNs.value = {letter + "ECN"};
    config.Settings().IndexWindowStyle.value = letter + "Style";
    config.Style()->StoreStyle(letter + "Only", StyleSpec{});
  }
  // The letter of the configuration that holds the thing, "" when neither does.
  template <class Holds>
  std::string Whose(Holds holds) const {
    if (holds("A")) return "A";
    if (holds("B")) return "B";
    return "";
  }

  plat::WindowLayerFakeBackend fake;
  // Members are destroyed in reverse order, so both configurations outlive the holder that points
  // at them.
  QVConfig handed{"trader", true, nbtest::QuietSectionHosts()};
  QVConfig other{"other", true, nbtest::QuietSectionHosts()};
  nbtest::PageHostWnd holder{nullptr};
  nbui::orderentry::no_wnd_popup_config_embed settings{{}};
};

TEST_F(HandedConfigurationPages, EachPageReadsTheConfigurationItsHolderHandsAndNoneWhenHandedNone) {
  struct Case {
    const char* page;
    std::function<std::string(HandedConfigurationPages&)> read;
  };
  const Case cases[] = {
      {"order entry markets",
       [](HandedConfigurationPages& f) {
         nbui::orderentry::QVFormWindowsOrderEntryMarkets page(&f.settings, &f.holder);
         const auto names = page.MarketNames();
         return f.Whose([&](const std::string& l) { return names.count(l + "ECN") > 0; });
       }},
      {"order entry design",
       [](HandedConfigurationPages& f) {
         nbui::orderentry::QVFormWindowsOE4Design page(&f.settings, &f.holder);
         const auto& styles = page.state->stylesAtOpen;
         return f.Whose([&](const std::string& l) { return styles.count(l + "Only") > 0; });
       }},
      {"index strip settings",
       [](HandedConfigurationPages& f) {
         nbui::account::NBIndexWndSettings page(&f.holder);
         page.Activate(1);
         // Copied before the window is destroyed, so the answer does not rest on what the
         // destruction leaves in the page.
         const std::string style = page.currentStyle;
         page.DestroyWindow();
         return f.Whose([&](const std::string& l) { return style == l + "Style"; });
       }},
      {"risers and fallers",
       [](HandedConfigurationPages& f) {
         nbui::scanner::QVFormRisersAndFallersHTML page(&f.holder);
         page.UpdateHTMLFromConfig();
         // This page is judged by the address it holds, not by a mark; a null pointer gives "".
         return std::string(page.config == &f.handed ? "A" : page.config == &f.other ? "B" : "");
       }},
      {"admin dialog",
       [](HandedConfigurationPages& f) {
         nbadmin::QVFormAdmin page(&f.holder);
         bool messages = false;
         for (const auto& tab : page.pages) messages = messages || dynamic_cast<nbadmin::QVFormAdminMessages*>(tab.get());
         // A messages tab answers "A" whatever else is there; tabs without one mean the test
         // mode's, and no tabs mean no configuration was read.
         return std::string(messages ? "A" : page.pages.empty() ? "" : "B");
       }},
  };
  // The cast gives the braced list one element type, which a bare nullptr beside &handed would
  // not. Pages are built anew inside each case, so the second round sees none of the first
  // round's.
  for (QVConfig* config : {&handed, static_cast<QVConfig*>(nullptr)}) {
    holder.config = config;
    for (const Case& c : cases)
      EXPECT_EQ(c.read(*this), config ? "A" : "") << c.page << (config ? ", handed one" : ", handed none");
  }
}

}  // namespace
