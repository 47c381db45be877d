// The Windows, Test and Trace tabs of a trader logged in to the simulated configuration
// server: their boxes reach their settings when the tab is left, the test trading type of
// the default account, boxes bound to nothing, and the trace switches of the running
// connections set from the settings at each save.
#include "admin/dialog/AdminSwitchTabs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "Business/orders/ServiceExecutor.h"
#include "Business/quotes/ServiceQuote.h"
#include "config/QVConfig.h"
#include "config/QVConfigServers.h"
#include "config/QVConfigTest.h"
#include "net/InternalMessages.h"
#include "net/NetEnvironment.h"
#include "net/Service.h"
#include "net/TraceFiles.h"
#include "sim/QuoteServer.h"
#include "tests/admin/dialog/AdminPageFixture.h"

namespace NBPtr = nbrt::NBPtr;

using nbaccounts::Account;

using nbconfig::QVConfig;
using nbquotes::ServiceQuote;
namespace InternalMessages = nbnet::InternalMessages;
using nbnet::MakeMessage;
using nbnet::MessageOf;
using nbnet::Service;

using nbadmin::QVFormAdmin;
using nbadmin::QVFormAdminAbout;
using nbadmin::QVFormAdminTest;
using nbadmin::QVFormAdminTrace;
using nbadmin::QVFormAdminWindows;

namespace {

using AdminSwitchesTest = admintest::AdminPageFixture;

TEST_F(AdminSwitchesTest, WindowsAndTestBoxesAndTheDefaultAccountsTradingType) {
  LogIn({{"TestMode", "1"}});
  QVFormAdmin& page = Open();
  SettledRequests();
  auto& windows = Show<QVFormAdminWindows>(page, QVFormAdmin::kWindowsId);
  // The click flips the box, but nothing is stored until the next tab is shown.
  Click(windows.orderDetails);
  auto& test = Show<QVFormAdminTest>(page, QVFormAdmin::kTestId);
  // The starting state of the box is not assumed: the expected text is made from the setting after
  // the save, and the test requires that this one key was sent.
  const std::string orderDetails = QVConfig::current->Settings().BL_OrderDetails.value ? "1" : "0";
  EXPECT_EQ(Keys(SettledRequests()), (std::vector<std::string>{"BL_OrderDetails=" + orderDetails}));

  EXPECT_TRUE(BoxOf(test.boxes, 10087).checked) << "Test Mode";
  ASSERT_EQ(test.tradingType.GetCount(), 7);
  // The list index is not the stored value: index 0 stands for -1, and index 2, chosen below, for
  // 1.
  EXPECT_EQ(test.tradingType.GetCurSel(), 0) << "Original: -1";
  // This box has no setting behind it, so of the two clicks only the second leads to a request.
  Click(test.logPerformanceEvents);
  Click(BoxOf(test.boxes, 31716));  // Manual Executor
  Show<QVFormAdminAbout>(page, QVFormAdmin::kAboutId);
  EXPECT_EQ(Keys(SettledRequests()), (std::vector<std::string>{"ManualExecutor=1"}))
      << "the untouched trading type and the unbound box write nothing";

  // No account selected: the default account's setting.
  ASSERT_EQ(app_->SelectedAccount(), nullptr);
  Show<QVFormAdminTest>(page, QVFormAdmin::kTestId);
  // The choice is set without a notification; the tab reads the list when it is left.
  test.tradingType.SetCurSel(2);
  Show<QVFormAdminAbout>(page, QVFormAdmin::kAboutId);
  Account& account = app_->DefaultAccount();
  // The trading type belongs to the account's own configuration if it has one, otherwise to the
  // current one, so the test looks where the save has to write.
  QVConfig& owner = account.config ? *account.config : *QVConfig::current;
  EXPECT_EQ(owner.Test().TestAccountTradingType.value, 1) << "Cash: 1";
}

TEST_F(AdminSwitchesTest, TheTraceTabSetsTheRunningConnectionsSwitchesWhenLeft) {
  LogIn({{"TestMode", "1"}});
  ASSERT_NE(app_->ExecutorService(), nullptr);
  ASSERT_NE(app_->QuoteService(), nullptr);
  ASSERT_FALSE(app_->HasScannerService()) << "no scanner server in this configuration";
  // Reads the connection's own switch, which is separate from the stored setting that the save
  // copies into it.
  auto tracing = [](Service* s) { return s->Impl()->traceToLog.load(); };
  ASSERT_FALSE(tracing(app_->ExecutorService()));
  QVFormAdmin& page = Open();
  SettledRequests();
  auto& trace = Show<QVFormAdminTrace>(page, QVFormAdmin::kTraceId);
  ASSERT_EQ(trace.boxes.size(), 12u);
  Click(BoxOf(trace.boxes, 10093));  // Executor
  Click(BoxOf(trace.boxes, 11367));  // Scanner, without a scanner connection of its own
  // The keys expected below include SRV_Trace_Indexes, so one of these five boxes does reach a
  // setting; the other four send nothing.
  for (int unbound : {10097, 11366, 10092, 10102, 10091}) Click(BoxOf(trace.boxes, unbound));
  EXPECT_FALSE(tracing(app_->ExecutorService())) << "not before the tab is left";
  Show<QVFormAdminAbout>(page, QVFormAdmin::kAboutId);
  EXPECT_TRUE(tracing(app_->ExecutorService()));
  // There is no scanner connection here. Its setting is stored all the same, but the quote
  // connection must not start tracing in its place.
  EXPECT_FALSE(tracing(app_->QuoteService())) << "the scanner box reaches no shared quote connection";
  EXPECT_EQ(Keys(SettledRequests()),
            (std::vector<std::string>{"SRV_Trace_Indexes=1", "SRV_Trace_Order=1", "SRV_Trace_Scanner=1"}));
  // Every save sets the switches from the settings, whatever changed them.
  app_->ExecutorService()->Impl()->traceToLog = false;
  Show<QVFormAdminTrace>(page, QVFormAdmin::kTraceId);
  // The box follows the stored setting, which is still 1, and not the switch just cleared by hand.
  // The click therefore turns it off and the save sends 0.
  Click(BoxOf(trace.boxes, 10093));
  PressOK();
  EXPECT_FALSE(tracing(app_->ExecutorService()));
  EXPECT_EQ(Keys(SettledRequests()), (std::vector<std::string>{"SRV_Trace_Order=0"}));
}

// A save that turns a connection's switch on starts its trace files at once; turning it off
// again stops the lines (the file stays).
TEST_F(AdminSwitchesTest, TheTraceTabStartsAndStopsTheQuoteConnectionsTraceFiles) {
  nbsim::QuoteServer quotes;
  const uint16_t port = quotes.Start(0);
  ASSERT_NE(port, 0);
  LogIn({{"UserRightsAdmin", "1"},
         {"SRV_Ip_Quote", "127.0.0.1"},
         {"SRV_Port_Quote", std::to_string(port)},
         {"SRV_SSL_Quote", "0"}});
  ServiceQuote* quote = app_->QuoteService();
  ASSERT_NE(quote, nullptr);
  ASSERT_TRUE(apptest::PumpUntil([&] { return quote->IsLoginAccepted(); }));
  // With the process-wide switch off, a trace file can only come from the connection's own switch.
  ASSERT_FALSE(nbnet::TraceSwitches::sent.load()) << "the process-wide switch stays off";
  // Sends a raw text through the quote connection and waits until the server has it. The posted
  // function holds the message through a shared pointer, so it does not depend on how long the
  // locals here live. The closing @ is left out of the search: for ZQBEFORE|1@ the server is
  // searched for ZQBEFORE|1.
  const auto send = [&](const std::string& text) {
    auto message = std::make_shared<NBPtr::buffer_ptr>(MakeMessage<InternalMessages::MsgRawMessage>(text));
    quote->Post([quote, message] { quote->SendIfConnected(MessageOf(*message)); });
    return quotes.WaitForRequest(text.substr(0, text.size() - 1));
  };
  // The name is built from the user, the server's name and the connection's serial number, so the
  // test must take the serial from the live service. The cast selects the base class's Impl.
  const std::filesystem::path file =
      std::filesystem::path(nbnet::Net().dataFolder) / nbnet::TraceFileName(true, kUser, "Quote", static_cast<Service*>(quote)->Impl()->serial);
  // Sent while the switch is off; the text must be absent from the file later, as tracing does not
  // reach back.
  ASSERT_TRUE(send("ZQBEFORE|1@"));

  QVFormAdmin& page = Open();
  auto& trace = Show<QVFormAdminTrace>(page, QVFormAdmin::kTraceId);
  Click(BoxOf(trace.boxes, 10100));  // Quote
  Show<QVFormAdminAbout>(page, QVFormAdmin::kAboutId);
  ASSERT_TRUE(send("ZQTRACED|2@"));
  ASSERT_TRUE(std::filesystem::exists(file)) << file;
  // The file is read as soon as the server has the text, so the trace line must already be written
  // by then.
  std::string traced = apptest::ReadFile(file);
  EXPECT_NE(traced.find(" 127.0.0.1 " + std::to_string(port) + ": ZQTRACED|2@\n"), std::string::npos) << traced;
  EXPECT_EQ(traced.find("ZQBEFORE"), std::string::npos);
  // Only the owner may read and write the file, as it holds the connection's messages.
  EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms(0600));

  Show<QVFormAdminTrace>(page, QVFormAdmin::kTraceId);
  // A second click on the same box turns the setting off again.
  Click(BoxOf(trace.boxes, 10100));
  PressOK();
  ASSERT_TRUE(send("ZQAFTER|3@"));
  // The earlier line is still expected, so switching off must neither delete nor empty the file.
  traced = apptest::ReadFile(file);
  EXPECT_EQ(traced.find("ZQAFTER"), std::string::npos) << traced;
  EXPECT_NE(traced.find("ZQTRACED"), std::string::npos);
}

}  // namespace
