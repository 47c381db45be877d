// The demo trader's second account, as nimbrel-sim's demo data serve it, over loopback: the
// login names a link of the account DEMO1 beside the trader's own; the application makes the
// account, which asks for its day, logs on over its own link on the trader's executor
// connection (with the trader's password), takes write access in multi-link mode, and trades:
// its order goes out on its link and the fill lands in its positions and buying power, not
// the trader's. After a reconnect it resynchronises with the configuration server's replay.
// The main frame's account menu offers both accounts; a ticket and the strip follow the one
// chosen, and the ticket's orders go out for it, checked against its buying power.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/TestFrameEnvironment.h"
#include "tests/support/TestGroups.h"
#include "AppLoginFixture.h"
#include "AppTestSupport.h"
#include "Business/Application.h"
#include "Business/LogSession.h"
#include "Business/LoginSequence.h"
#include "Business/StartupSettings.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/AccountLink.h"
#include "Business/accounts/OrderRequest.h"
#include "Business/accounts/Position.h"
#include "Business/accounts/SymDataRequest.h"
#include "Business/orders/ExecutorWire.h"
#include "Business/orders/Order.h"
#include "Business/marketdata/Quote.h"
#include "Business/orders/SymData.h"
#include "Business/quotes/QuoteMessages.h"
#include "app/ProgramOrderEntryOutlet.h"
#include "tests/support/FakeMessageLog.h"
#include "commands/Command.h"
#include "commands/CommandEnvironment.h"
#include "commands/CommandManager.h"
#include "platform/core/RegistryStore.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/TimeInForce.h"
#include "sim/ConfigServer.h"
#include "sim/ExecutorServer.h"
#include "tests/Business/accounts/AccountTestSupport.h"
#include "tests/support/FakeCommandGroupHost.h"
#include "tests/support/FakeOrderEntryOutlet.h"
#include "ui/frame/main/FrameMessages.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/main/LayoutKinds.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/frame/main/StripFieldWnds.h"
#include "ui/orderentry/OrderEntrySend.h"
#include "ui/quote/QVQuoteWnd.h"
#include "ui/orderentry/QVOrderEntryWnd2.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::CreateQuoteLayout;
namespace FrameMessages = nbui::frame::FrameMessages;
using nbui::frame::Group;
using nbui::frame::GroupManager;
using nbui::frame::GroupMember;
using nbui::frame::LayoutOrderEntry2;
using nbui::frame::NBAccountWnd;
using nbui::frame::QVFrameWnd;

using nbaccounts::Account;
using nbaccounts::AccountLink;
using nbaccounts::OrderRequest;
using nbaccounts::SendResults;
using nbaccounts::SymDataQuotes;
using nborders::Order;
using nborders::SymData;
namespace ExecutorMessages = nborders::ExecutorMessages;
namespace ExecutorWire = nborders::ExecutorWire;
using plat::IDOK;
using nbui::quote::QVQuoteWnd;
using nbui::orderentry::QVOrderEntryWnd2;
using nbcommands::Command;
using nbbusiness::Application;
using nbbusiness::StartupSettings;

using nbrt::kTifGoodTillCanceled;

using nbmarketdata::Quote;

namespace {

using namespace apptest;
namespace W = ExecutorWire;

class LinkedAccountSimTest : public AppWithLogin {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    const std::filesystem::path data(NB_SIM_DATA_DIR);
    ASSERT_TRUE(executor_.LoadScenarioFile((data / "executor-demo.txt").string()));
    executor_.AddLiquidity("LNK", 'S', 10.00, 100'000);
    const uint16_t eport = executor_.Start(0);
    ASSERT_NE(eport, 0);
    ASSERT_TRUE(config_.LoadSeedFile(data / "config-demo.txt"));
    config_.SetHistorySource(
        [this](const std::string& account, int32_t from) { return executor_.DayHistory(account, account, from); });
    const uint16_t cport = config_.Start(0);
    ASSERT_NE(cport, 0);
    port_ = cport;
    store_->SetDword(StartupSettings::kKey, "Executor Port", eport);
  }
  void TearDown() override {
    frame_.reset();
    PumpPending();
    plat::SetMessageBoxHandler(nullptr);
    if (app_) {
      app_->Shutdown("test", false);
      app_->GetLogSession().Drain();
    }
    login_.reset();
    app_.reset();
    SymDataQuotes::Set(nullptr);
    AppFixture::TearDown();
  }

  // The demo login, in single-link or multi-link mode, up to both accounts logged on.
  void LogInDemo(bool singleAccount) {
    store_->SetDword(StartupSettings::kKey, "SingleAccount", singleAccount ? 1 : 0);
    StartupSettings settings;
    settings.Load(*store_);
    app_ = std::make_unique<Application>(settings, nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
    ended_ = ok_ = false;
    ASSERT_TRUE(LogIn(port_, "demo", "demo")) << text_;
    SymDataQuotes::Set(std::make_shared<accttest::InsideQuotes>(9.99, 10.00, 10.00));
    demo_ = app_->FindAccount("demo");
    second_ = app_->FindAccount("DEMO1");
    ASSERT_NE(demo_, nullptr);
    ASSERT_NE(second_, nullptr) << "the login's link of DEMO1 made no account";
    ASSERT_TRUE(PumpUntil([&] { return Ready(*demo_) && Ready(*second_); })) << AllLogs();
  }

  // Logged on, holding write access, its buying power known: orders may go.
  static bool Ready(const Account& a) { return LoggedOn(a) && a.WriteLink() && a.GetBuyingPower()[0] > 0; }

  static bool LoggedOn(const Account& a) { return a.CurrentLink() && a.CurrentLink()->loggedOn; }

  // The records the executor received with that word at [72..81].
  std::vector<std::string> ReceivedWith(const std::string& word) {
    std::vector<std::string> out;
    for (const std::string& line : executor_.Received())
      if (line.size() >= 82 && W::TextTrimmed(line, 72, 10) == word) out.push_back(line);
    return out;
  }
  static bool IsOrder(const std::string& line) { return !line.empty() && (line[0] == 'R' || line[0] == 'C'); }

  static int32_t Shares(Account& a, const std::string& symbol) {
    auto p = a.FindPosition(symbol);
    return p ? p->shares : 0;
  }

  // The main frame over the logged-in application.
  QVFrameWnd& MakeFrame() {
    plat::SetMessageBoxHandler([](const std::string&, const std::string&, UINT) { return IDOK; });
    auto env = nbtest::TestFrameEnvironment();
    env.app = app_.get();
    env.endProgram = [](int32_t) {};
    env.dataFolder = DataFolder();
    frame_ = std::make_unique<QVFrameWnd>(std::move(env));
    frame_->InitializeNB();
    EXPECT_TRUE(frame_->CreateMainWindow());
    return *frame_;
  }

  plat::WindowLayerFakeBackend fake_;
  nbsim::ExecutorServer executor_;
  nbsim::ConfigServer config_;
  uint16_t port_ = 0;
  Account* demo_ = nullptr;
  Account* second_ = nullptr;
  std::unique_ptr<QVFrameWnd> frame_;
};

// Both modes: the second account logs on over its own link with the trader's logon, holds
// write access (taken in multi-link mode, held from the start in single-link mode) and trades
// apart from the trader's account.
TEST_F(LinkedAccountSimTest, TheSecondAccountLogsOnOverItsOwnLinkAndTradesApart) {
  for (bool single : {false, true}) {
    SCOPED_TRACE(single ? "single-link" : "multi-link");
    LogInDemo(single);
    if (HasFatalFailure()) return;
    EXPECT_EQ(second_->kind, 1);
    EXPECT_TRUE(second_->initialized) << "its day came before its logon";
    AccountLink* link = second_->CurrentLink();
    EXPECT_EQ(link->linkId, 2);
    EXPECT_EQ(link->name, "Swing");
    EXPECT_EQ(link->logonAccount, demo_);
    EXPECT_EQ(second_->WriteLink(), link);
    EXPECT_EQ(link->writeAccess, 2);
    // Both logons share the trader's connection; the second names its account and link and
    // carries the trader's name as its primary.
    EXPECT_EQ(executor_.Connections(), 1);
    std::vector<std::string> logons;
    for (const std::string& l : ReceivedWith("LOGON"))
      if (W::TextTrimmed(l, 124, 10) == "DEMO1") logons.push_back(l);
    ASSERT_FALSE(logons.empty());
    EXPECT_EQ(W::TextTrimmed(logons.back(), 20, 6), "demo");
    EXPECT_EQ(W::Number(logons.back(), 134, 10), 2);
    // Each account has its own buying power from the executor.
    EXPECT_DOUBLE_EQ(second_->GetBuyingPower()[0], 250'000);
    EXPECT_DOUBLE_EQ(demo_->GetBuyingPower()[0], 1'000'000);

    const int32_t before = Shares(*second_, "LNK"), demoBefore = Shares(*demo_, "LNK");
    const double demoInUse = demo_->GetBPInUse()[0];
    const size_t ordersBefore = executor_.Ledger("DEMO1").size();
    SendResults sent = second_->SendOrder(accttest::LimitBuy(*second_, "LNK", 100, 10.00));
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].first, 0);
    ASSERT_TRUE(PumpUntil([&] { return Shares(*second_, "LNK") == before + 100; })) << AllLogs();
    EXPECT_EQ(sent[0].second->executedShares, 100);
    // The order went out in DEMO1 on link 2, and nothing of it reached the trader's account.
    std::vector<std::string> orders;
    const auto ledger = executor_.Ledger("DEMO1");
    for (size_t i = ordersBefore; i < ledger.size(); ++i)
      if (ledger[i].fromClient && IsOrder(ledger[i].line)) orders.push_back(ledger[i].line);
    ASSERT_EQ(orders.size(), 1u);
    ExecutorMessages::MsgReqCreateOrder order(W::Text(orders[0], 20, 6));
    W::ReadCreateOrder(orders[0], order);
    EXPECT_EQ(order.account, "DEMO1");
    EXPECT_EQ(order.linkId, 2);
    EXPECT_TRUE(PumpUntil([&] { return second_->GetBPInUse()[0] > 0; }));
    EXPECT_EQ(Shares(*demo_, "LNK"), demoBefore);
    EXPECT_DOUBLE_EQ(demo_->GetBPInUse()[0], demoInUse);
    EXPECT_EQ(demo_->FindOrderById(sent[0].second->orderId), nullptr);

    app_->Shutdown("test", false);
    app_->GetLogSession().Drain();
    login_.reset();
    app_.reset();
    SymDataQuotes::Set(nullptr);
    PumpPending();
    ASSERT_TRUE(executor_.WaitUntil([&] { return executor_.Connections() == 0; }));
  }
}

// The executor goes on while the connection is down: an order of DEMO1's is taken and filled
// with nothing of it sent back. On the reconnect both accounts log on again; DEMO1, behind the
// executor, asks for its day from where it stands and catches up; the trader's account, in
// step, goes on at once.
TEST_F(LinkedAccountSimTest, AfterAReconnectTheSecondAccountResynchronises) {
  LogInDemo(false);
  if (HasFatalFailure()) return;
  const int32_t configBefore = second_->configSequence;
  const int logons = static_cast<int>(ReceivedWith("LOGON").size());
  executor_.AddFault(nbsim::ExecutorServer::Fault::kDisconnectBeforeSent);
  // Good till cancelled, so that the drop (a logoff) does not cancel it.
  OrderRequest buy = accttest::LimitBuy(*second_, "LNK", 100, 10.00);
  buy.timeInForce = kTifGoodTillCanceled;
  SendResults sent = second_->SendOrder(buy);
  ASSERT_EQ(sent.size(), 1u);
  ASSERT_EQ(sent[0].first, 0);
  const std::shared_ptr<Order> order = sent[0].second;
  ASSERT_TRUE(PumpUntil([&] { return !LoggedOn(*second_) && !LoggedOn(*demo_); })) << AllLogs();
  EXPECT_EQ(order->executedShares, 0) << "nothing came back before the drop";

  // The service connects again by itself; both log on, and DEMO1 catches up.
  ASSERT_TRUE(PumpUntil([&] {
    return static_cast<int>(ReceivedWith("LOGON").size()) >= logons + 2 && LoggedOn(*second_) && LoggedOn(*demo_) &&
           order->executedShares == 100;
  })) << AllLogs();
  EXPECT_EQ(Shares(*second_, "LNK"), 100);
  EXPECT_EQ(Shares(*demo_, "LNK"), 0);
  EXPECT_GT(second_->configSequence, configBefore);
  const std::string logs = AllLogs();
  EXPECT_NE(logs.find("Executor syncing enabled (Executor sequence #: " + std::to_string(second_->configSequence) +
                      ", Config sequence #: " + std::to_string(configBefore) + ")"),
            std::string::npos)
      << logs;
  EXPECT_NE(logs.find("Rerequesting config messages"), std::string::npos) << logs;
  EXPECT_TRUE(PumpUntil([&] { return second_->WriteLink() != nullptr; })) << AllLogs();
}

// On the connection both accounts share, the executor's records carry the account of the last
// logon accepted. The second account logs on with the trader's logon, so it goes after the
// trader's is accepted, whichever account was ready first: its orders are then written as
// DEMO1's, at the login and after a reconnect that finds both accounts ready at once.
TEST_F(LinkedAccountSimTest, TheSecondAccountLogsOnAfterTheTraderSoItsOrdersAreWrittenAsItsOwn) {
  LogInDemo(false);
  if (HasFatalFailure()) return;
  auto count = [&](const std::string& text) {
    const std::string logs = AllLogs();
    int n = 0;
    for (size_t at = logs.find(text); at != std::string::npos; at = logs.find(text, at + 1)) ++n;
    return n;
  };
  for (int round : {1, 2}) {
    SCOPED_TRACE(round == 1 ? "at the login" : "after a reconnect");
    if (round == 2) {
      const size_t logons = ReceivedWith("LOGON").size();
      executor_.DisconnectAll();
      ASSERT_TRUE(PumpUntil([&] { return !LoggedOn(*second_) && !LoggedOn(*demo_); })) << AllLogs();
      ASSERT_TRUE(PumpUntil([&] {
        return ReceivedWith("LOGON").size() >= logons + 2 && Ready(*second_) && Ready(*demo_);
      })) << AllLogs();
    }
    const std::vector<std::string> logons = ReceivedWith("LOGON");
    ASSERT_GE(logons.size(), 2u);
    EXPECT_EQ(W::TextTrimmed(logons[logons.size() - 2], 124, 10), "demo");
    EXPECT_EQ(W::TextTrimmed(logons.back(), 124, 10), "DEMO1") << "the second account logged on before the trader";
    const int32_t before = Shares(*second_, "LNK");
    SendResults sent = second_->SendOrder(accttest::LimitBuy(*second_, "LNK", 100, 10.00));
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].first, 0);
    ASSERT_TRUE(PumpUntil([&] { return Shares(*second_, "LNK") == before + 100; })) << AllLogs();
    EXPECT_EQ(count("CreateOrder(DEMO1): R"), round) << AllLogs();
    EXPECT_EQ(count("CreateOrder(demo): R"), 0) << AllLogs();
  }
}

// The frame's account menu offers the trader's accounts; choosing DEMO1 makes it the selected
// account, and a ticket follows: its order is made for DEMO1.
TEST_F(LinkedAccountSimTest, TheAccountMenuOffersBothAccountsAndATicketFollowsTheChoice) {
  LogInDemo(false);
  if (HasFatalFailure()) return;
  QVFrameWnd& frame = MakeFrame();
  const std::vector<std::string> items = frame.AccountMenuTexts();
  EXPECT_EQ(items, (std::vector<std::string>{"demo - Desk", "DEMO1 - Swing"}));

  std::vector<std::shared_ptr<Command>> runs;
  nbtest::FakeOrderEntryOutlet outlet;
  outlet.runCommand = [&](const std::string&, const std::shared_ptr<Command>& c, std::shared_ptr<Group>, GroupMember*,
                          bool) { runs.push_back(c); };
  std::shared_ptr<Group> group = nbtest::TestGroups().GetGroup(7);
  group->SetSymbol("LNK", 0, "", nullptr);
  QVOrderEntryWnd2 ticket{nbtest::TestContext().WithOrderEntry(outlet)};
  ticket.layout = std::make_shared<LayoutOrderEntry2>();
  ticket.GroupMember::SetGroup(group);
  ticket.impl->currentSymbol = "LNK";
  ticket.Ticket().symbol = "LNK";
  ticket.Ticket().orderType = "Limit";
  ticket.Ticket().price = 10.00;
  ticket.Ticket().size = 100;
  ticket.showMessageBoxes = false;

  for (const char* choice : {"DEMO1 - Swing", "demo - Desk"}) {
    SCOPED_TRACE(choice);
    const std::string name = FrameMessages::AccountNameOf(choice);
    frame.SelectAccount(choice);
    ASSERT_NE(app_->SelectedAccount(), nullptr);
    EXPECT_EQ(app_->SelectedAccount()->name, name);
    EXPECT_EQ(FrameMessages::AccountNameOf(frame.AccountDropdownText()), name);
    ASSERT_TRUE(PumpUntil([&] { return ticket.account && ticket.account->name == name; }));
    runs.clear();
    EXPECT_TRUE(ticket.SendOrder());
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_NE(runs[0]->GetAccount(), nullptr);
    EXPECT_EQ(runs[0]->GetAccount()->name, name);
  }
  group->SetSymbol("", 0, "", nullptr);
}

// The account chosen in the frame's drop-down is the one the ticket trades: its order goes out
// on DEMO1's link and fills in DEMO1 only; an order beyond DEMO1's buying power (but within the
// trader's) is refused before it is sent, and goes out once the trader's account is chosen.
TEST_F(LinkedAccountSimTest, TheChosenAccountsTicketTradesOverItsLinkWithinItsBuyingPower) {
  LogInDemo(false);
  if (HasFatalFailure()) return;
  executor_.AddLiquidity("BIG", 'S', 30.00, 100'000);
  QVFrameWnd& frame = MakeFrame();
  std::shared_ptr<Group> group = nbtest::TestGroups().GetGroup(7);
  group->SetSymbol("BIG", 0, "", nullptr);
  // The ticket's command runs in its own group, as the program's hooks give it.
  struct Reset {
    std::shared_ptr<Group> group;
    nbtest::FakeCommandGroupHost hooks;
    nbmarketdata::QuoteRegistry& quotes;
    ~Reset() {
      group->SetSymbol("", 0, "", nullptr);
      hooks.Output().Reset();
      quotes.ClearFixed();
    }
  } reset{group, {}, app_->MarketData().Quotes()};
  nbtest::FakeCommandGroupHost& hooks = reset.hooks;
  hooks.memberGroup = [](GroupMember* member) { return member->GetGroup(); };
  hooks.focusGroup = [group] { return group; };
  hooks.groupNumbered = [](int number) { return nbtest::TestGroups().GetGroup(number); };
  // The group's quote (no quote server here): the inside the accounts look up too.
  std::shared_ptr<Quote> quote = app_->MarketData().Quotes().Get("BIG", true);
  auto data = std::make_shared<SymData>();
  data->symbol = "BIG";
  data->valid = true;
  data->exchange = "Q";
  quote->symData = data;
  quote->l1Valid = true;
  quote->bid = 29.99;
  quote->ask = quote->last = 30.00;
  hooks.currentQuote = [quote](const std::shared_ptr<Group>&) { return quote; };
  // The ticket sends as the program's do, through the command manager its commands run in.
  nbtest::FakeMessageLog messages;
  nbapp::ProgramOrderEntryOutlet outlet(hooks.Manager(), messages);
  QVOrderEntryWnd2 ticket{nbtest::TestContext().WithOrderEntry(outlet)};
  ticket.layout = std::make_shared<LayoutOrderEntry2>();
  ticket.layout->groupNumber = 7;
  ticket.GroupMember::SetGroup(group);
  ticket.impl->currentSymbol = "BIG";
  ticket.Ticket().symbol = "BIG";
  ticket.Ticket().orderType = "Limit";
  ticket.Ticket().route = "ARCA";
  ticket.Ticket().side = 'B';
  ticket.Ticket().price = 30.00;
  ticket.showMessageBoxes = false;
  auto orders = [&](const std::string& account) {
    size_t n = 0;
    for (const auto& e : executor_.Ledger(account))
      if (e.fromClient && IsOrder(e.line)) ++n;
    return n;
  };

  // What the commands say, for the failures' messages.
  std::vector<std::string> said;
  hooks.Output().log = [&](const std::string& c, const std::string& t) { said.push_back(c + "|" + t); };
  hooks.Output().post = [&](const std::string& t, int, uint32_t) { said.push_back(t); };
  auto history = [&] { return ::testing::PrintToString(frame.MessageHistoryItems()); };

  // The group's montage shows the position of the account chosen.
  nbtest::TestWindowContext windows(nbconfig::QVConfig::current, app_->MarketData());  // the application's quotes
  QVQuoteWnd montage{windows};
  ASSERT_TRUE(montage.Create(CreateQuoteLayout(true, montage.Config())));
  montage.GroupMember::SetGroup(group);
  montage.Impl().SetSymbol("BIG");  // as its group's symbol gives it, the entitlement granted
  ASSERT_EQ(montage.GetQuote(), quote);
  auto montageShows = [&](const Account* account, int32_t shares) {
    return montage.GetAccount() == account && (shares == 0 ? !montage.GetPosition() : montage.GetPosition() && montage.GetPosition()->shares == shares);
  };
  // The strip's account tiles follow the account chosen.
  auto tilesShow = [&](const Account* account) {
    size_t tiles = 0;
    for (const auto& [number, w] : frame.fieldWindows)
      if (auto* tile = dynamic_cast<NBAccountWnd*>(w)) {
        ++tiles;
        if (tile->ShownAccount() != account) return false;
      }
    return tiles > 0;
  };

  frame.SelectAccount("DEMO1 - Swing");
  ASSERT_TRUE(PumpUntil([&] { return ticket.account == second_; }));
  EXPECT_TRUE(PumpUntil([&] { return tilesShow(second_); }));
  EXPECT_TRUE(PumpUntil([&] { return montageShows(second_, 0); })) << "the montage stayed on the trader's account";
  ticket.Ticket().size = 100;
  EXPECT_TRUE(ticket.SendOrder());
  ASSERT_TRUE(PumpUntil([&] { return Shares(*second_, "BIG") == 100; })) << ::testing::PrintToString(said) << history();
  EXPECT_TRUE(PumpUntil([&] { return montageShows(second_, 100); }));
  ASSERT_EQ(orders("DEMO1"), 1u);
  EXPECT_EQ(orders("demo"), 0u);
  EXPECT_EQ(Shares(*demo_, "BIG"), 0);
  for (const auto& e : executor_.Ledger("DEMO1"))
    if (e.fromClient && IsOrder(e.line)) {
      ExecutorMessages::MsgReqCreateOrder order(W::Text(e.line, 20, 6));
      W::ReadCreateOrder(e.line, order);
      EXPECT_EQ(order.linkId, 2) << "not on DEMO1's own link";
    }

  // 9,000 at 30.00 (270,000): beyond DEMO1's 250,000, within the trader's 1,000,000. The
  // refusal is said on the frame's message line with the account's name.
  ticket.Ticket().size = 9'000;
  ticket.SendOrder();
  auto refused = [&] {
    for (const std::string& item : frame.MessageHistoryItems())
      if (item.find("Cannot exceed buying power") != std::string::npos && item.find("DEMO1") != std::string::npos)
        return true;
    return false;
  };
  ASSERT_TRUE(PumpUntil(refused)) << history();
  PumpPending();
  EXPECT_EQ(orders("DEMO1"), 1u) << "an order beyond the account's buying power went out";

  frame.SelectAccount("demo - Desk");
  ASSERT_TRUE(PumpUntil([&] { return ticket.account == demo_; }));
  EXPECT_TRUE(PumpUntil([&] { return tilesShow(demo_); }));
  EXPECT_TRUE(PumpUntil([&] { return montageShows(demo_, 0); }));
  EXPECT_TRUE(ticket.SendOrder());
  ASSERT_TRUE(PumpUntil([&] { return Shares(*demo_, "BIG") == 9'000; })) << ::testing::PrintToString(said) << history();
  EXPECT_EQ(orders("demo"), 1u);
  EXPECT_EQ(Shares(*second_, "BIG"), 100);
}

}  // namespace
