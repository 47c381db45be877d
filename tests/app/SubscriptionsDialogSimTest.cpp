// The subscriptions dialog in a program logged in to the simulated servers: its tree holds the
// quote service's maps and the accounts, "Disconnect Quote" sends the quote server the logoff
// with its reason and drops the connection, and the button stays off until the connection is
// back.
#include <gtest/gtest.h>

#include <algorithm>

#include "AppTestSupport.h"
#include "Business/Application.h"
#include "Business/LogSession.h"
#include "Business/LoginSequence.h"
#include "Business/accounts/Account.h"
#include "Business/quotes/ServiceQuote.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "sim/ConfigServer.h"
#include "sim/QuoteServer.h"
#include "ui/frame/SubscriptionsDlg.h"

namespace {

using namespace apptest;

class SubscriptionsDialogSim : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    plat::GuiApplication::EnsureCreated();
    app_ = std::make_unique<Application>(StartupSettings(), DataFolder());
  }
  void TearDown() override {
    login_.reset();
    if (app_) {
      app_->Shutdown("test", false);
      app_->GetLogSession().Drain();
    }
    app_.reset();
    PumpPending();
    AppFixture::TearDown();
  }

  plat::WindowLayerFakeBackend fake_;
  std::unique_ptr<Application> app_;
  std::unique_ptr<LoginSequence> login_;
};

TEST_F(SubscriptionsDialogSim, ListsTheMapsAndDisconnectsTheQuoteConnection) {
  nbsim::QuoteServer quote;
  const uint16_t qport = quote.Start(0);
  nbsim::ConfigServer server;
  server.AddUser("trader7", "pw");
  server.AddRows("trader7", {{"SRV_Ip_Quote", "127.0.0.1"}, {"SRV_Port_Quote", std::to_string(qport)}, {"SRV_SSL_Quote", "0"}});
  const uint16_t port = server.Start(0);
  ASSERT_TRUE(qport && port);
  app_->CreateUserConfig("trader7");
  bool ended = false, ok = false;
  login_ = std::make_unique<LoginSequence>(*app_, [&](bool good, const std::string&) {
    ended = true;
    ok = good;
  });
  login_->Start("127.0.0.1", port, false, "trader7", "pw");
  ASSERT_TRUE(PumpUntil([&] { return ended; }));
  ASSERT_TRUE(ok);
  ServiceQuote* q = app_->QuoteService();
  ASSERT_TRUE(PumpUntil([&] { return q->IsLoginAccepted(); }));

  SubscriptionsDlg dialog(SubscriptionSources::FromApplication(*app_));
  ASSERT_TRUE(dialog.CreateIndirect(&SubscriptionsDlg::Template()));
  auto has = [&](const std::string& line) {
    const std::vector<std::string> lines = dialog.TreeLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  // Without a scanner server the quote service's maps are listed again as the scanner's.
  EXPECT_TRUE(has("InternalMsgs"));
  EXPECT_TRUE(has("S_InternalMsgs"));
  EXPECT_TRUE(has("Account_" + app_->DefaultAccount().name));
  // The dialog itself observes the internal map once its subscription is in.
  ASSERT_TRUE(PumpUntil([&] {
    PumpPending();
    return dialog.GetDlgItem(SubscriptionsDlg::kDisconnectQuote)->IsWindowEnabled();
  })) << "the quote connection is up";

  dialog.OnDisconnectQuote();
  EXPECT_FALSE(dialog.GetDlgItem(SubscriptionsDlg::kDisconnectQuote)->IsWindowEnabled());
  EXPECT_TRUE(quote.WaitForRequest("OTManual Disconnect - Subscriptions Dialog"));
  // The service reconnects by itself; its established notice enables the button again.
  ASSERT_TRUE(PumpUntil([&] { return dialog.GetDlgItem(SubscriptionsDlg::kDisconnectQuote)->IsWindowEnabled(); }));
  EXPECT_TRUE(PumpUntil([&] { return quote.Sessions() >= 2; })) << "a new session after the drop";
  dialog.DestroyWindow();
}

}  // namespace
