// A quote window follows the account that was selected as it was made, and lets go of it
// once the account has gone: a window that outlives its account reads none and tears down
// without reaching it.
#include <gtest/gtest.h>

#include <memory>

#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "tests/support/OneMonitor.h"
#include "tests/support/QueuePump.h"
#include "tests/support/TraderAppFixture.h"
#include "tests/ui/quote/QuoteWindowInFrame.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/main/LayoutKinds.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/quote/QVQuoteWnd.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeConfigHosts.h"

using nbaccounts::Account;

using nbui::quote::QVQuoteWnd;
using nbbusiness::Application;
using nbbusiness::StartupSettings;
namespace {

class QuoteWindowAccountTest : public nbtest::QuoteWindowInFrame {
 protected:
  // The next login, as the fixture's first.
  void LogInAgain() {
    app = std::make_unique<Application>(StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
    config = app->CreateUserConfig("trader");
    account = app->Accounts().begin()->second;
    MakeFrame();
  }
};

TEST_F(QuoteWindowAccountTest, AWindowOutlivingItsAccountReadsNoneAndTearsDownCleanly) {
  for (const bool montage : {true, false}) {
    SCOPED_TRACE(montage ? "montage" : "level 1 window");
    if (!app) LogInAgain();
    std::unique_ptr<QVQuoteWnd> window = MakeQuoteWindow(montage);
    ASSERT_NE(window, nullptr);
    Account* followed = window->GetAccount();
    ASSERT_NE(followed, nullptr);
    EXPECT_EQ(followed, app->SelectedAccount() ? app->SelectedAccount() : &app->DefaultAccount());
    const std::weak_ptr<Account> watched = followed->weak_from_this();
    ASSERT_FALSE(watched.expired());
    nbtest::PumpPending();

    // The frame, the accounts and the application go; the window stays.
    frame.reset();
    nbtest::PumpPending();
    account.reset();
    config.reset();
    app.reset();
    ASSERT_TRUE(nbtest::PumpUntil([&] { return watched.expired(); }));
    EXPECT_EQ(window->GetAccount(), nullptr);
    window.reset();
  }
}

}  // namespace
