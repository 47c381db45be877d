// What the application installs for the accounts' risk and trading monitors when it sets the
// accounts up: the write-access flag, the quote log of rule events and the announcements'
// frame (kept aside while the window code has one of its own), all removed with it.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Business/Application.h"
#include "Business/accounts/RiskMonitor.h"
#include "Business/accounts/TradingMonitor.h"
#include "Business/marketdata/Quote.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeConfigHosts.h"

using nbaccounts::RiskMonitor;
using nbaccounts::TradingFrame;
using nbaccounts::TradingMonitor;

using nbmarketdata::Quote;
using nbbusiness::Application;
using nbbusiness::StartupSettings;

namespace {

using namespace apptest;

// Follows the process-wide hooks of RiskMonitor and TradingMonitor through the life of an
// application built on fake hosts: before its accounts are set up, while it runs, and after it is
// destroyed. An inner block ends that life, so the expectations behind it see what the destruction
// left in the hooks. One case starts with an empty frame slot, the other with a window's frame
// already in it.
class RiskHooksTest : public AppFixture {};

// The test compares only this object's address, so the line and debug calls can do nothing.
struct WindowFrame : TradingFrame {
  void ShowTimedMessage(const std::string& text, int32_t) override { shown = text; }
  void PostMessageLine(const std::string&, uint32_t) override {}
  void DebugLog(const std::string&, const std::string&) override {}
  std::string shown;
};

TEST_F(RiskHooksTest, SettingUpAccountsInstallsTheHooksAndTheApplicationRemovesThem) {
  {
    Application app(StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
    EXPECT_FALSE(RiskMonitor::WriteAccessWanted());
    EXPECT_EQ(TradingMonitor::Frame(), nullptr);
    // The user name returns in the log's file name, trader7.log, read further down.
    app.SetUser("trader7", "secret");
    app.SetUpAccounts();
    EXPECT_TRUE(RiskMonitor::WriteAccessWanted());
    // Asserted, not just expected, because the hook is called below and an empty function would
    // throw there.
    ASSERT_TRUE(RiskMonitor::QuoteLog());
    TradingFrame* frame = TradingMonitor::Frame();
    ASSERT_NE(frame, nullptr);

    // A second set-up (a new login) keeps the one frame.
    app.SetUpAccounts();
    EXPECT_EQ(TradingMonitor::Frame(), frame);

    // The quote needs no session; its bid of 10.25 must appear in the log with four decimals, as
    // bid=10.2500.
    Quote quote(nbmarketdata::NoSessionMarketData(), "ABCD");
    quote.bid = 10.25;
    RiskMonitor::QuoteLog()(quote);
    frame->PostMessageLine("TradingLevel for ABCD: Closing Orders Only", 0x100000F);
    frame->ShowTimedMessage("not kept anywhere without a window", 30);
    frame->DebugLog("TradingLevel Changed:", "ABCD Closing Orders Only");
    const auto appLog = DataFolder() / "trader7.log";
    // The file is read again on each try, since the lines need not be there as soon as the calls
    // return.
    EXPECT_TRUE(PumpUntil([&] {
      std::string text = ReadFile(appLog);
      return text.find("QUOTE SNAPSHOT") != std::string::npos && text.find("bid=10.2500") != std::string::npos &&
             text.find("TradingLevel for ABCD: Closing Orders Only") != std::string::npos;
    })) << ReadFile(appLog);
    // The debug text has to turn up in some file of the data folder, but the next check wants it
    // outside the user's log.
    EXPECT_TRUE(PumpUntil([&] {
      return !FilesContaining(DataFolder(), "ABCD Closing Orders Only").empty();
    }));
    EXPECT_EQ(ReadFile(appLog).find("ABCD Closing Orders Only"), std::string::npos);
    // Checked last: the debug line, sent after the timed message, has been found by now, so the
    // absence is not just a matter of looking too early.
    EXPECT_TRUE(FilesContaining(DataFolder(), "not kept anywhere").empty());
  }
  EXPECT_FALSE(RiskMonitor::WriteAccessWanted());
  EXPECT_FALSE(RiskMonitor::QuoteLog());
  EXPECT_EQ(TradingMonitor::Frame(), nullptr);
}

TEST_F(RiskHooksTest, TheWindowsFrameStaysInstalled) {
  WindowFrame window;
  // Frame() gives access to the slot itself, which has to be filled before the accounts are set
  // up.
  TradingMonitor::Frame() = &window;
  {
    Application app(StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
    app.SetUser("trader7", "secret");
    app.SetUpAccounts();
    EXPECT_EQ(TradingMonitor::Frame(), &window);
  }
  EXPECT_EQ(TradingMonitor::Frame(), &window);
  // The slot outlives this test while the frame is a local, so it is emptied before the frame
  // goes.
  TradingMonitor::Frame() = nullptr;
}

}  // namespace
