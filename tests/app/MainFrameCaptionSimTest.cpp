// The main frame's caption area against the simulated configuration server: the account
// menu lists the login's accounts and a choice selects one; an administrator message
// reaches the message line and the history, and so do the accounts' texts that say why
// trading stopped. The hide commands mask the strip's P&L and count figures.
#include <gtest/gtest.h>

#include "tests/support/TestFrameEnvironment.h"
#include "AppLoginFixture.h"
#include "AppTestSupport.h"
#include "Business/Application.h"
#include "Business/LogSession.h"
#include "Business/LoginSequence.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/AccountMessages.h"
#include "config/QVConfig.h"
#include "config/QVConfigSettings.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "sim/ConfigServer.h"
#include "ui/draw/TextMeasurer.h"
#include "ui/draw/DEText.h"
#include "ui/frame/main/FrameMessages.h"
#include "ui/frame/main/NBMessagesDropdown.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/frame/main/StripFieldWnds.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeConfigHosts.h"

namespace AccountField = nbui::frame::AccountField;
namespace FrameMessages = nbui::frame::FrameMessages;
using nbui::frame::NBAccountWnd;
using nbui::frame::NBMessagesDropdown;
using nbui::frame::QVFrameWnd;

using nbaccounts::Account;
namespace AccountMessages = nbaccounts::AccountMessages;
namespace ExecutorMessages = nborders::ExecutorMessages;
using nbconfig::QVConfig;
using plat::IDOK;
using nbbusiness::Application;
using nbbusiness::StartupSettings;
namespace {

using namespace apptest;

class MainFrameCaptionSimTest : public AppWithLogin {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    server_.AddUser("trader7", "Caption-Pw-51");
    server_.AddLink("trader7", "trader7", 4, "Desk", 9, "");
    server_.AddLink("trader7", "SWING2", 5, "Swing", 9, "trader7");
    port_ = server_.Start(0);
    ASSERT_NE(port_, 0);
    StartupSettings settings;
    app_ = std::make_unique<Application>(settings, nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
    ASSERT_TRUE(LogIn(port_, "trader7", "Caption-Pw-51"));
    plat::SetMessageBoxHandler([](const std::string&, const std::string&, UINT) { return IDOK; });
    auto env = nbtest::TestFrameEnvironment();
    env.app = app_.get();
    env.endProgram = [](int32_t) {};
    env.dataFolder = DataFolder();
    frame_ = std::make_unique<QVFrameWnd>(std::move(env));
    frame_->InitializeNB();
    ASSERT_TRUE(frame_->CreateMainWindow());
  }
  void TearDown() override {
    frame_.reset();
    PumpPending();
    plat::SetMessageBoxHandler(nullptr);
    login_.reset();
    if (app_) app_->GetLogSession().Drain();
    app_.reset();
    AppFixture::TearDown();
  }

  plat::WindowLayerFakeBackend fake_;
  nbsim::ConfigServer server_;
  uint16_t port_ = 0;
  std::unique_ptr<QVFrameWnd> frame_;
};

TEST_F(MainFrameCaptionSimTest, TheAccountMenuListsTheLoginsAccountsAndAChoiceSelectsOne) {
  // The login's account from the server and a mock account beside it.
  app_->AddAccount("MOCK1", "Practice");
  const std::vector<std::string> items = frame_->AccountMenuTexts();
  ASSERT_EQ(items.size(), app_->Accounts().size());
  ASSERT_GE(items.size(), 2u);  // the login's and the mock one
  for (const std::string& item : items) {
    frame_->SelectAccount(item);
    Account* selected = app_->SelectedAccount() ? app_->SelectedAccount() : &app_->DefaultAccount();
    EXPECT_EQ(selected->name, FrameMessages::AccountNameOf(item)) << item;
    EXPECT_EQ(FrameMessages::AccountNameOf(frame_->AccountDropdownText()), selected->name);
  }
  // A long account text widens the drop-down and pushes the message line as far; the line's
  // message, cut at 1020 units before, is cut again to end there.
  const std::string longText(200, 'W');
  server_.SendAdminInfo("trader7", longText);
  ASSERT_TRUE(PumpUntil([&] { return frame_->MessageLine()->text.find("WWWW") != std::string::npos; }));
  nbui::draw::TextMeasurer measurer(plat::RECT{});
  const auto lineWidth = [&] {
    return static_cast<int32_t>(measurer.GetTextExtent(frame_->MessageLine()->text, frame_->MessageLine()->font).cx);
  };
  const int32_t limit = nbrt::DpiPoints::ToPixels(1020);
  ASSERT_LE(lineWidth(), limit - frame_->MessageLine()->Rect().left);
  const size_t shownBefore = frame_->MessageLine()->text.size();
  app_->AddAccount("MOCK2", "Practice account of the overnight swing desk");
  const NBMessagesDropdown& dd = *frame_->Caption().dropdown;
  const int32_t width = dd.width, lineX = frame_->MessageLine()->x;
  frame_->SelectAccount("MOCK2");
  EXPECT_EQ(frame_->AccountDropdownText(), "MOCK2 - Practice account of the overnight swing desk");
  EXPECT_GT(dd.width, width);
  EXPECT_EQ(frame_->MessageLine()->x - lineX, dd.width - width);
  EXPECT_LE(lineWidth(), limit - frame_->MessageLine()->Rect().left);
  EXPECT_LT(frame_->MessageLine()->text.size(), shownBefore);
  EXPECT_EQ(frame_->MessageLine()->text.substr(frame_->MessageLine()->text.size() - 3), "...");
  // An account the application does not know changes nothing.
  const std::string before = frame_->AccountDropdownText();
  frame_->SelectAccount("NOSUCH - gone");
  EXPECT_EQ(frame_->AccountDropdownText(), before);
}

TEST_F(MainFrameCaptionSimTest, AnAdministratorMessageReachesTheLineAndTheHistory) {
  server_.SendAdminInfo("trader7", "Server restarts at 18:00");
  ASSERT_TRUE(PumpUntil([&] {
    return frame_->MessageLine() && frame_->MessageLine()->text.find("Server restarts at 18:00") != std::string::npos;
  }));
  EXPECT_EQ(frame_->MessageLine()->text.substr(0, 2), " [");
  const auto& history = QVConfig::current->Settings().PreviousAdminMessages.value;
  ASSERT_FALSE(history.empty());
  EXPECT_EQ(history.back().substr(FrameMessages::kStampLength), "Server restarts at 18:00");
  // The popup's items are today's lines.
  const std::vector<std::string> items = frame_->MessageHistoryItems();
  ASSERT_FALSE(items.empty());
  EXPECT_NE(items.front().find("] Server restarts at 18:00"), std::string::npos);
}

TEST_F(MainFrameCaptionSimTest, WhatStopsTradingReachesTheLine) {
  Account* account = app_->FindAccount("trader7");
  ASSERT_NE(account, nullptr);
  auto lineHas = [&](const std::string& text) {
    return PumpUntil([&] { return frame_->MessageLine() && frame_->MessageLine()->text.find(text) != std::string::npos; });
  };
  ExecutorMessages::MsgRspLogonDenied denied;
  denied.reason = "invalid password";
  account->OnLogonDenied(denied);
  EXPECT_TRUE(lineHas("LOGON REJECTED BY EXECUTOR (invalid password) trader7"));
  // Each refused order says why (here: not logged on).
  account->NotifyObservers(AccountMessages::MsgAccountMessage::Make(account, "Executor is not logged in"));
  EXPECT_TRUE(lineHas("Executor is not logged in trader7"));
  account->OnConnectionLost();
  EXPECT_TRUE(lineHas("Executor not connected trader7"));
}

// The commands reach the frame as window commands; each flips its toggle and the tiles it
// masks repaint at once, the others keep their figure.
TEST_F(MainFrameCaptionSimTest, TheHideCommandsMaskTheStripsPnLAndCountFiguresAndShowThemAgain) {
  std::vector<NBAccountWnd*> tiles;
  AccountMessages::MsgAccountChange change{nullptr};
  for (const auto& [n, w] : frame_->fieldWindows)
    if (auto* tile = dynamic_cast<NBAccountWnd*>(w); tile && tile->Field()) {
      tile->OnObserved(&change);  // the first change: the tile shows its figure
      tiles.push_back(tile);
    }
  // Paints what was invalidated, as the window system would.
  auto painted = [&] {
    fake_.Pump();
    PumpPending();
    std::vector<std::string> out;
    for (NBAccountWnd* tile : tiles) {
      tile->UpdateWindow();
      out.push_back(tile->paintedValue);
    }
    return out;
  };
  const std::vector<std::string> shown = painted();
  for (const std::string& figure : shown) ASSERT_FALSE(figure.empty());
  auto masked = [&](bool pnl, bool counts) {
    std::vector<std::string> out = shown;
    for (size_t i = 0; i < tiles.size(); ++i)
      if (std::string h = AccountField::HiddenText(tiles[i]->Field()->accountCode, pnl, counts); !h.empty()) out[i] = h;
    return out;
  };
  ASSERT_NE(masked(true, false), shown);
  ASSERT_NE(masked(false, true), shown);
  QVConfig* config = app_->CurrentConfig();
  frame_->SendMessage(WM_COMMAND, QVFrameWnd::kCmdHidePnL, 0);
  EXPECT_TRUE(config->HidePnL());
  EXPECT_EQ(painted(), masked(true, false));
  frame_->SendMessage(WM_COMMAND, QVFrameWnd::kCmdHideTicketCnt, 0);
  EXPECT_TRUE(config->HideCounts());
  EXPECT_EQ(painted(), masked(true, true));
  frame_->SendMessage(WM_COMMAND, QVFrameWnd::kCmdHidePnL, 0);
  frame_->SendMessage(WM_COMMAND, QVFrameWnd::kCmdHideTicketCnt, 0);
  EXPECT_FALSE(config->HidePnL() || config->HideCounts());
  EXPECT_EQ(painted(), shown);
}

}  // namespace
