// The Messages tab on the connections of a trader logged in to the simulated configuration
// and quote servers: Send reaches the quote server unchanged, Receive feeds the quote
// connection as if its server had sent the text, Trace lists the raw traffic newest first
// within its line count and filter, and Stop Trace stops listing while the connection's raw
// notices stay switched on.
#include "admin/dialog/AdminMessagesTab.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Business/Application.h"
#include "Business/LogSession.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/quotes/ServiceQuote.h"
#include "config/ServiceConfig.h"
#include "Business/orders/ServiceExecutor.h"
#include "net/Service.h"
#include "sim/QuoteServer.h"
#include "sim/QuoteWire.h"
#include "tests/admin/dialog/AdminPageFixture.h"

using nbrt::Message;
using nbrt::Observer;
using nbrt::ObserverSet;

using plat::CEdit;

namespace QuoteMessages = nbquotes::QuoteMessages;
using nbnet::Service;
using nbui::controls::ColoredComboBox;

using nbadmin::QVFormAdmin;
using nbadmin::QVFormAdminMessages;

namespace {

// Every message a connection delivers, on the user-interface thread.
struct Delivered : Observer {
  void HandleMessage(const Message* m) override { seen.push_back({m->type, m->text}); }
  std::vector<std::pair<uint32_t, std::string>> seen;
};

struct AdminMessagesTest : admintest::AdminPageFixture {
  void LogInWithQuotes() {
    const uint16_t port = quotes_.Start(0);
    ASSERT_NE(port, 0);
    LogIn({{"UserRightsAdmin", "1"},
           {"SRV_Ip_Quote", "127.0.0.1"},
           {"SRV_Port_Quote", std::to_string(port)},
           {"SRV_SSL_Quote", "0"}});
    ASSERT_NE(app_->QuoteService(), nullptr);
    ASSERT_TRUE(apptest::PumpUntil([&] { return app_->QuoteService()->IsLoginAccepted(); }));
  }
  QVFormAdminMessages& ShowMessages() { return Show<QVFormAdminMessages>(Open(), QVFormAdmin::kMessagesId); }
  static void Choose(QVFormAdminMessages& tab, ColoredComboBox& combo, const std::string& text) {
    const int at = combo.FindStringExact(-1, text.c_str());
    ASSERT_GE(at, 0) << text;
    combo.SetCurSel(at);
    tab.SendMessage(WM_COMMAND, MAKEWPARAM(combo.GetDlgCtrlID(), CBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(combo.GetSafeHwnd()));
  }
  static void Type(QVFormAdminMessages& tab, CEdit& edit, const std::string& text) {
    edit.SetWindowText(text.c_str());
    tab.SendMessage(WM_COMMAND, MAKEWPARAM(edit.GetDlgCtrlID(), EN_CHANGE), reinterpret_cast<LPARAM>(edit.GetSafeHwnd()));
  }
  static std::vector<std::string> Lines(QVFormAdminMessages& tab) {
    std::vector<std::string> out;
    for (int i = 0; i < tab.lines.GetCount(); ++i) {
      std::string text;
      tab.lines.GetText(i, text);
      out.push_back(text);
    }
    return out;
  }
  std::string DebugLogs() {
    app_->GetLogSession().Drain();
    std::string all;
    for (auto& e : std::filesystem::recursive_directory_iterator(DataFolder()))
      if (e.is_regular_file() && e.path().filename().string().rfind("DebugLog", 0) == 0) all += apptest::ReadFile(e.path());
    return all;
  }

  nbsim::QuoteServer quotes_;
};

TEST_F(AdminMessagesTest, SendReachesTheServerAndReceiveTheConnectionsObservers) {
  LogInWithQuotes();
  QVFormAdminMessages& tab = ShowMessages();
  const std::vector<std::string> names = QVFormAdminMessages::ConnectionNames(app_.get());
  ASSERT_EQ(names.size(), 9u);
  EXPECT_EQ(names[0].rfind("Executor_", 0), 0u) << names[0];
  EXPECT_EQ(tab.serverCombo.GetCount(), 9);
  EXPECT_EQ(tab.serverName.value, names[0]) << "the first listed connection from the start";
  EXPECT_EQ(tab.FindService(), app_->ExecutorService());

  Choose(tab, tab.serverCombo, "Quote");
  EXPECT_EQ(tab.FindService(), app_->QuoteService());
  Type(tab, tab.messageEdit, "ZQSECRET1|2@");
  Click(tab.sendButton);
  EXPECT_TRUE(quotes_.WaitForRequest("ZQSECRET1|2")) << "sent unchanged";

  Delivered seen;
  app_->QuoteService()->Attach(&seen, {ObserverSet::kAll});
  Type(tab, tab.messageEdit, nbsim::quote::Error("ZZQX", "no such symbol"));
  Click(tab.receiveButton);
  ASSERT_TRUE(apptest::PumpUntil([&] {
    for (const auto& [type, text] : seen.seen)
      if (type == QuoteMessages::kRspError && text.find("ZZQX") != std::string::npos) return true;
    return false;
  })) << "delivered as if the server had sent it";
  app_->QuoteService()->Set()->RemoveAll(seen.Slot());

  // Both wrote a line with the connection and the length, never the text.
  const std::string logs = DebugLogs();
  EXPECT_NE(logs.find("Send to Quote, 12 characters"), std::string::npos) << logs;
  EXPECT_NE(logs.find("Receive on Quote"), std::string::npos);
  EXPECT_EQ(logs.find("ZQSECRET1"), std::string::npos);

  // A name no connection answers to: every button does nothing.
  Choose(tab, tab.serverCombo, "Broadcast");
  EXPECT_EQ(tab.FindService(), nullptr);
  Click(tab.traceButton);
  EXPECT_EQ(tab.tracedService, nullptr);
}

TEST_F(AdminMessagesTest, TraceListsNewestFirstWithinItsCountAndFilterAndStopLeavesTheNoticesOn) {
  LogInWithQuotes();
  QVFormAdminMessages& tab = ShowMessages();
  Service* quote = app_->QuoteService();
  Choose(tab, tab.serverCombo, "Quote");
  Choose(tab, tab.lineCountCombo, "5");
  EXPECT_EQ(tab.lineCount.value, 5);
  Click(tab.traceButton);
  ASSERT_EQ(tab.tracedService, quote);
  EXPECT_EQ(quote->Impl()->rawWatchers.load(), 1);
  // The connection's own traffic (heartbeats, and under load the symbol lists the login asked
  // for, in one delivery with the burst) would push the burst out of five lines: a filter
  // keeps the burst's lines alone, and every line still counts against the five.
  Choose(tab, tab.filterKindCombo, "Starts With");
  Type(tab, tab.filterEdit, "&EZZ");
  std::string burst;
  for (int i = 1; i <= 8; ++i) burst += nbsim::quote::Error("ZZ" + std::to_string(i), "x");
  Type(tab, tab.messageEdit, burst);
  Click(tab.receiveButton);
  ASSERT_TRUE(apptest::PumpUntil([&] {
    const auto lines = Lines(tab);
    return !lines.empty() && lines.front().find("ZZ8") != std::string::npos;
  })) << ::testing::PrintToString(Lines(tab));
  const std::vector<std::string> lines = Lines(tab);
  EXPECT_GE(lines.size(), 5u);
  EXPECT_LE(lines.size(), 6u);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_NE(lines[1].find("ZZ7"), std::string::npos) << "newest first";

  // "Starts With" keeps a text that begins with the filter; "Contains" one that holds it.
  const struct {
    const char* kind;
    size_t listed;
  } filters[] = {{"Starts With", 1}, {"Contains", 2}};
  for (const auto& f : filters) {
    Choose(tab, tab.filterKindCombo, f.kind);
    Type(tab, tab.filterEdit, "&EFLT");
    Click(tab.traceButton);  // starts again with an empty list
    EXPECT_TRUE(Lines(tab).empty());
    // The burst ends with a text both filters keep: once it is listed, all have passed.
    Type(tab, tab.messageEdit, nbsim::quote::Error("FLT", "a") + nbsim::quote::Error("Q", "&EFLT inside") +
                                   nbsim::quote::Error("LAST", "z") + nbsim::quote::Error("FLTEND", "z"));
    Click(tab.receiveButton);
    ASSERT_TRUE(apptest::PumpUntil([&] {
      const auto now = Lines(tab);
      return !now.empty() && now.front().find("FLTEND") != std::string::npos;
    })) << f.kind;
    EXPECT_EQ(Lines(tab).size(), f.listed + 1) << f.kind;
  }

  // Trace on a second connection ends the first watch; Stop Trace ends the last one. Both
  // connections' raw-text switches stay on.
  Choose(tab, tab.serverCombo, "Config");
  Click(tab.traceButton);
  EXPECT_EQ(tab.tracedService, &app_->GetConfigService());
  EXPECT_GT(quote->Impl()->rawWatchers.load(), 0) << "the quote connection's switch stays on";
  EXPECT_TRUE(Lines(tab).empty());
  Click(tab.stopTraceButton);
  EXPECT_EQ(tab.tracedService, nullptr);
  EXPECT_GT(app_->GetConfigService().Impl()->rawWatchers.load(), 0);
}

}  // namespace
