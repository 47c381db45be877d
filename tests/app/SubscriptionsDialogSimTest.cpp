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
#include "Business/orders/ServiceExecutor.h"
#include "Business/quotes/ServiceQuote.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "sim/ConfigServer.h"
#include "sim/ExecutorServer.h"
#include "sim/QuoteServer.h"
#include "ui/frame/main/SubscriptionsDlg.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::SubscriptionSources;
using nbui::frame::SubscriptionsDlg;

using nborders::ServiceExecutor;
using plat::CPoint;
using plat::CRect;
using plat::CWnd;
using nbquotes::ServiceQuote;
using nbbusiness::Application;
using nbbusiness::LoginSequence;
using nbbusiness::StartupSettings;
namespace DpiPoints = nbrt::DpiPoints;

namespace {

using namespace apptest;

class SubscriptionsDialogSim : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    plat::GuiApplication::EnsureCreated();
    app_ = std::make_unique<Application>(StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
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

// "Disconnect Executor" drops the executor connection and stays off until the executor is
// connected again; a new size moves the two buttons to the bottom edge and gives
// the tree the rest.
TEST_F(SubscriptionsDialogSim, DisconnectsTheExecutorAndKeepsTheButtonsAtTheBottomWhenSized) {
  nbsim::ExecutorServer executorServer;
  const uint16_t eport = executorServer.Start(0);
  ASSERT_NE(eport, 0);
  app_->Shutdown("test", false);
  app_->GetLogSession().Drain();
  store_->SetDword(StartupSettings::kKey, "Executor Port", eport);
  StartupSettings settings;
  settings.Load(*store_);
  app_ = std::make_unique<Application>(settings, nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
  app_->CreateServices();
  ServiceExecutor* executor = app_->ExecutorService();
  ASSERT_NE(executor, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return executor->IsConnected() && executorServer.Connections() == 1; }));

  SubscriptionsDlg dialog(SubscriptionSources::FromApplication(*app_));
  ASSERT_TRUE(dialog.CreateIndirect(&SubscriptionsDlg::Template()));
  CWnd* button = dialog.GetDlgItem(SubscriptionsDlg::kDisconnectExecutor);
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->IsWindowEnabled());
  dialog.OnDisconnectExecutor();
  EXPECT_FALSE(button->IsWindowEnabled());
  EXPECT_TRUE(PumpUntil([&] { return !executor->IsConnected() && executorServer.Connections() == 0; }))
      << "the connection is dropped";
  EXPECT_FALSE(button->IsWindowEnabled());
  // Connected again, its established notice enables the button.
  executor->Reconnect();
  ASSERT_TRUE(PumpUntil([&] {
    PumpPending();
    return button->IsWindowEnabled();
  }));
  EXPECT_TRUE(executor->IsConnected());

  dialog.SetWindowPos(static_cast<const CWnd*>(nullptr), 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER);
  CRect client;
  dialog.GetClientRect(&client);
  const int h = DpiPoints::ToPixelsCached(24);
  CRect tree, quoteButton, executorButton;
  dialog.Tree().GetWindowRect(&tree);
  dialog.GetDlgItem(SubscriptionsDlg::kDisconnectQuote)->GetWindowRect(&quoteButton);
  button->GetWindowRect(&executorButton);
  for (CRect* r : {&tree, &quoteButton, &executorButton}) dialog.ScreenToClient(r);
  EXPECT_EQ(tree.Width(), client.Width());
  EXPECT_EQ(tree.Height(), client.Height() - h - 2);
  EXPECT_EQ(quoteButton.TopLeft(), CPoint(0, client.Height() - h));
  EXPECT_EQ(executorButton.TopLeft(), CPoint(DpiPoints::ToPixelsCached(116), client.Height() - h));
  dialog.DestroyWindow();
}

}  // namespace
