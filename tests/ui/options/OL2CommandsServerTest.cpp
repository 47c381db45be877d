// The options quote window's "Commands" page against the simulated configuration server: an
// accepted new command reaches the server with its hot-button entries, and abandoning after
// the tab was left sends the stored settings back.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/ui/options/pages/OL2PagesFixture.h"
#include "ui/options/OL2CommandsPage.h"
#include "tests/support/TestWindowContext.h"

using nbui::frame::IWindowManager;

using nbconfig::QVConfig;
using nbui::options::InstallOptionWindows;
using nbui::options::QVFormWindowsOL2CommandsHTML;

namespace {

// The page is built on a window and a host that come from the base fixture, so TearDown destroys
// it before the base takes those down.
class OL2CommandsServer : public ol2pagestest::OL2Pages {
 protected:
  void TearDown() override {
    page.reset();
    OL2Pages::TearDown();
  }
  // The order matters: the OPTIONS permission is in place before the window types are installed
  // and a window is opened, and the page gets its configuration and initial values before Activate
  // starts the load. Callers receive it loaded, so they can click at once.
  QVFormWindowsOL2CommandsHTML& OpenPage() {
    QVConfig::current->Rights().MarketPerm.value.insert("OPTIONS");
    InstallOptionWindows();
    manager_.context = manager_.context.WithConfig(QVConfig::current);  // the login's
    nbtest::UseWindowManager(&manager_);
    auto* window = OpenWindow();
    EXPECT_NE(window, nullptr);
    page = std::make_unique<QVFormWindowsOL2CommandsHTML>(*window, host_.get());
    page->config = QVConfig::current;
    page->InitValues(QVConfig::current);
    page->Activate(0);
    EXPECT_TRUE(WaitLoaded(*page));
    return *page;
  }
  // All parts must occur in one and the same request; parts spread over two requests do not count.
  // No requests at all gives false.
  static bool Has(const std::vector<std::string>& requests, std::initializer_list<const char*> parts) {
    return std::any_of(requests.begin(), requests.end(), [&](const std::string& r) {
      return std::all_of(parts.begin(), parts.end(), [&](const char* p) { return r.find(p) != std::string::npos; });
    });
  }

  std::unique_ptr<QVFormWindowsOL2CommandsHTML> page;
};

TEST_F(OL2CommandsServer, AnAcceptedCommandReachesTheServerAndAbandoningSendsTheStoredSettingsBack) {
  LogIn();
  auto& p = OpenPage();
  // The result is dropped on purpose: traffic from the login and from opening the page must not be
  // counted in the list taken before the accept.
  SettledRequests();
  SetValue(p, "CommandNameToAdd", "Spread1");
  Click(p, "sendorder");
  Click(p, "ButtonAddCmd");
  const std::vector<std::string> before = SettledRequests();
  EXPECT_TRUE(before.empty()) << "nothing before the accept: " << (before.empty() ? "" : before[0]);
  p.PassValues(QVConfig::current);
  const std::vector<std::string> accepted = SettledRequests();
  EXPECT_TRUE(Has(accepted, {"UserOptCommandStrings", "Spread1/S:B", "A:M"})) << accepted.size();
  EXPECT_TRUE(Has(accepted, {"OpLvl2HotBtnVisNames", "Spread1~Spread1"}));
  EXPECT_TRUE(Has(accepted, {"OpLvl2HotBtnColors", "Spread1~13172680~16777215"}));
  EXPECT_FALSE(Has(accepted, {"UserOptCommandVals"})) << "command objects stay local";
  EXPECT_TRUE(p.OKToCancel());
  const std::vector<std::string> abandoned = SettledRequests();
  // Only the setting names are matched in these requests. That the old value is back is shown by
  // the local configuration, where the hot-button names are empty again and Spread1 is gone.
  EXPECT_TRUE(Has(abandoned, {"UserOptCommandStrings"}));
  EXPECT_TRUE(Has(abandoned, {"OpLvl2HotBtnVisNames"}));
  EXPECT_TRUE(QVConfig::current->OptionDefaults()->OpLvl2HotBtnVisNames.value.empty());
}

}  // namespace
