// The developer commands: their texts and records, and the simulated events taking the real
// messages' paths in a program logged in to the simulated servers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <map>
#include <string>
#include <vector>

#include "tests/support/TestGroups.h"
#include "Business/Application.h"
#include "Business/LogSession.h"
#include "Business/LoginSequence.h"
#include "Business/accounts/Account.h"
#include "Business/alerts/FIFORowCache.h"
#include "Business/alerts/MessageRow.h"
#include "Business/alerts/MessagesCache.h"
#include "Business/marketdata/Quote.h"
#include "Business/orders/SymData.h"
#include "Business/orders/ServiceExecutor.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/quotes/ServiceQuote.h"
#include "admin/diag/DeveloperCommands.h"
#include "commands/Catalogue.h"
#include "config/QVConfig.h"
#include "config/QVConfigTest.h"
#include "config/QVConfigTrading.h"
#include "net/InternalMessages.h"
#include "platform/core/Clock.h"
#include "sim/ConfigServer.h"
#include "sim/ExecutorServer.h"
#include "sim/LiveMarket.h"
#include "sim/OptionSeries.h"
#include "sim/QuoteServer.h"
#include "sim/ScenarioBook.h"
#include "ui/frame/groups/Group.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeConfigHosts.h"

using nbrt::Message;
using nbrt::Observer;
using nbrt::attachment;
using nbrt::ObserverSet;

using nbui::frame::Group;
using nbui::frame::GroupManager;

using nbaccounts::Account;
using nborders::SymData;
using nborders::SymbolDataTable;
using nbconfig::QVConfig;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbquotes::ServiceQuote;
using nbcommands::CatalogueHooks;
using nbbusiness::Application;
using nbbusiness::LoginSequence;
using nbbusiness::StartupSettings;
namespace InternalMessages = nbnet::InternalMessages;

using nbmarketdata::Quote;
using nbmarketdata::QuoteLatencyStatistics;

namespace NBTest = nbadmin::NBTest;

using nbalerts::MessagesCache;
namespace messagecols = nbalerts::messagecols;
namespace msgrows = nbalerts::msgrows;

namespace {

using namespace apptest;
using Rates = std::unordered_map<std::string, double>;

// The address is the first of the list for both kinds of login; the phone flag changes just the
// text, which then starts at the second one. Each part of the text ends in a semicolon, the last
// too, and an empty list leaves an empty address and the closing "desk;".
TEST(DeveloperTexts, ForcedDisconnectAddressesLeaveTheFirstOutOnlyForAPhoneLogin) {
  struct Case {
    std::vector<std::string> addresses;
    bool phone;
    const char* address;
    const char* text;
  };
  const Case cases[] = {
      {{"10.0.0.5"}, true, "10.0.0.5", "desk;"},
      {{"10.0.0.5"}, false, "10.0.0.5", "10.0.0.5;desk;"},
      {{"10.0.0.5", "192.168.1.9"}, true, "10.0.0.5", "192.168.1.9;desk;"},
      {{}, false, "", "desk;"},
  };
  for (const Case& c : cases) {
    NBTest::DisconnectAddresses a = NBTest::ForcedDisconnectAddresses(c.addresses, "desk", c.phone);
    EXPECT_EQ(a.address, c.address);
    EXPECT_EQ(a.addressText, c.text);
  }
}

// The two names cover both sides of the ten-character field: "trader7" is filled up with three
// spaces, "averyverylongname" is cut to "averyveryl". The field appears twice, at 20 and at 50,
// and a name of any length must leave the later columns where they are.
TEST(DeveloperTexts, TheLogoutRecordHasItsFixedWidthsAndTheStatusWordInPlace) {
  for (const std::string user : {"trader7", "averyverylongname"}) {
    const std::string r = NBTest::ExecutorLogoutRecord(user);
    ASSERT_EQ(r.size(), 125u);
    EXPECT_EQ(r.substr(0, 20), std::string(20, ' '));
    // Adding ten spaces before taking ten characters pads a short name and cuts a long one in one
    // step.
    const std::string padded = (user + std::string(10, ' ')).substr(0, 10);
    EXPECT_EQ(r.substr(20, 10), padded);
    EXPECT_EQ(r.substr(40, 2), " C");
    EXPECT_EQ(r.substr(50, 10), padded);
    EXPECT_EQ(r.substr(72, 6), "LOGOUT");
    // The carriage return is the last of the 125 characters, not one added after them.
    EXPECT_EQ(r.back(), '\r');
  }
}

// Two rules, chosen by the key's ending. A key ending in "-S" goes from 60 to 100 and from
// anything else to 60, so C-S runs 30, 60, 100. Other keys go from 25 to 60 and from anything else
// to 25, so A runs 25, 60, 25. The bare "S" has no dash and follows the second rule: 40, 25, 60. A
// missing TRAN-S is added at 100, even to an empty table.
TEST(DeveloperTexts, MarginFlipsAlternateAndAlwaysHoldTranS) {
  Rates rates{{"A", 25}, {"B-S", 60}, {"S", 40}, {"C-S", 30}};
  const Rates once = NBTest::FlippedMarginRates(rates);
  EXPECT_EQ(once, (Rates{{"A", 60}, {"B-S", 100}, {"S", 25}, {"C-S", 60}, {"TRAN-S", 100}}));
  const Rates twice = NBTest::FlippedMarginRates(once);
  EXPECT_EQ(twice, (Rates{{"A", 25}, {"B-S", 60}, {"S", 60}, {"C-S", 100}, {"TRAN-S", 60}}));
  EXPECT_EQ(NBTest::FlippedMarginRates(twice).at("A"), 60);
  EXPECT_EQ(NBTest::FlippedMarginRates({}), (Rates{{"TRAN-S", 100}}));
}

// Records the connection notices and logoffs an observer sees.
class Notices : public Observer {
 public:
  // The type tag decides which message class the pointer is cast to, so each cast must stay behind
  // its own check.
  void HandleMessage(const Message* m) override {
    if (m->type == InternalMessages::kConnectionLost)
      lost.push_back(static_cast<const InternalMessages::MsgConnectionLost*>(m)->remotelyLoggedOff);
    if (m->type == QuoteMessages::kReqLogoff) logoffs.push_back(static_cast<const QuoteMessages::MsgReqLogoff*>(m)->reason);
  }
  // One entry per lost connection, holding whether the other side logged the program off; an empty
  // vector means that no notice has come yet.
  std::vector<bool> lost;
  std::vector<std::string> logoffs;
};

// Logs a whole Application in to quote, executor and configuration servers simulated in the same
// process, with test mode on and the developer commands installed. A test then runs a command by
// name and pumps until its effect shows in the Messages window, the logs, the account or the
// notices. The work goes on while the test pumps, so results are awaited with PumpUntil and not
// read straight after Run.
class DeveloperCommandsSim : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    // The servers are started with port 0 and return the port to use; a returned 0 counts as a
    // failed start.
    const uint16_t qport = quote_.Start(0), xport = executor_.Start(0);
    ASSERT_TRUE(qport && xport);
    // One optionable stock, still, its options listed; another without options.
    nbsim::Universe universe;
    universe.stocks = {{"AAA", "NSDQ", 12.50, 1'000'000}, {"BBB", "NSDQ", 20.0, 1'000'000}};
    // Whole days since the epoch, in UTC: hours divided by 24 with the rest dropped, so 49 hours
    // is day 2.
    const int64_t today =
        std::chrono::duration_cast<std::chrono::hours>(std::chrono::system_clock::now().time_since_epoch()).count() / 24;
    // The option series gets the same 12.50 for AAA as the stock universe, so the chain and the
    // quotes agree on the price.
    series_ = std::make_shared<nbsim::OptionSeries>(7, std::vector<std::pair<std::string, double>>{{"AAA", 12.50}}, today);
    market_ = std::make_shared<nbsim::LiveMarket>(7, universe, std::make_shared<nbsim::ScenarioBook>());
    quote_.AnswerSubscriptionsWithSnapshots(true);
    quote_.Stream(market_, 0);
    quote_.ListOptions(series_);
    // The executor's port travels through the settings store and must be there before
    // settings.Load reads it below. The quote server's address and port take another way: they are
    // rows the configuration server holds for the user.
    store_->SetDword(StartupSettings::kKey, "Executor Port", xport);
    server_.AddUser("trader7", "pw");
    server_.AddRows("trader7", {{"SRV_Ip_Quote", "127.0.0.1"}, {"SRV_Port_Quote", std::to_string(qport)}, {"SRV_SSL_Quote", "0"}});
    const uint16_t port = server_.Start(0);
    ASSERT_NE(port, 0);
    StartupSettings settings;
    settings.Load(*store_);
    app_ = std::make_unique<Application>(settings, nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
    // The configuration is made before the login starts, and config_ keeps it alive for the tests
    // that read or change it.
    config_ = app_->CreateUserConfig("trader7");
    // The callback just records the outcome; the pump below waits for ended_, so a refused login
    // fails at once on ok_ and not by running out of time.
    login_ = std::make_unique<LoginSequence>(*app_, [this](bool ok, const std::string&) {
      ended_ = true;
      ok_ = ok;
    });
    login_->Start("127.0.0.1", port, false, "trader7", "pw");
    ASSERT_TRUE(PumpUntil([&] { return ended_; }));
    ASSERT_TRUE(ok_);
    // The hook notes the reason and text of each request to end, which lets one test go through
    // several logoffs in a row.
    config_->SetTerminateHook([this](int reason, const std::string& why) { ends_.emplace_back(reason, why); });
    config_->Test().TestMode.Set(true, false);
    // Both lambdas are asked when a command runs. The second reads app_ at that moment and holds
    // this fixture, so the hooks must be cleared before the fixture goes.
    NBTest::InstallDeveloperCommands([] { return &nbtest::TestGroups(); }, [this] { return app_.get(); });
  }
  void TearDown() override {
    // The periodic check is the process's: a test stopped halfway leaves none running.
    if (NBTest::PeriodicCheckRunning()) Run("PeriodicTest");
    // The installed commands hold a pointer to this fixture; emptying the hooks keeps a later call
    // from reaching it. The periodic check is stopped first because stopping it needs those hooks.
    CatalogueHooks::Instance() = {};
    // The login sequence was given a reference to the application, so it goes first.
    login_.reset();
    // SetUp may have stopped at a failed assertion before the application was made.
    if (app_) {
      app_->Shutdown("test", false);
      // Drained after the shutdown, so that entries logged while shutting down are written as
      // well.
      app_->GetLogSession().Drain();
    }
    config_.reset();
    app_.reset();
    PumpPending();
    AppFixture::TearDown();
  }
  // A name that was not installed makes at() throw, so a misspelt command fails the test and does
  // not pass as one without effect.
  static void Run(const std::string& name) { CatalogueHooks::Instance().developer.at(name)(); }
  // The lines of the Messages window, oldest first.
  std::vector<std::string> MessageLines() {
    std::vector<std::string> out;
    const std::shared_ptr<MessagesCache> cache = app_->Messages().Cache(true);
    // Category may give null, which counts as a window without lines; callers that wait then
    // simply look again.
    if (msgrows::FIFORowCache* rows = cache->Category(0))
      for (const auto& row : rows->Rows()) out.push_back(row->Cell(messagecols::kMessage));
    return out;
  }
  // Every log file of the data folder, written out first.
  std::string AllLogs() {
    app_->GetLogSession().Drain();
    std::string all;
    // Reads the folder itself and not its subfolders, so logs an application keeps in a folder
    // below are left out.
    for (auto& e : std::filesystem::directory_iterator(DataFolder()))
      if (e.path().extension() == ".log") {
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        all += text.str();
      }
    return all;
  }

  // Members are destroyed in reverse order, so the login, the configuration and the application go
  // before the servers even if TearDown did not reset them.
  nbsim::QuoteServer quote_;
  std::shared_ptr<nbsim::OptionSeries> series_;
  std::shared_ptr<nbsim::LiveMarket> market_;
  nbsim::ExecutorServer executor_;
  nbsim::ConfigServer server_;
  std::unique_ptr<Application> app_;
  std::shared_ptr<QVConfig> config_;
  std::unique_ptr<LoginSequence> login_;
  // The reason number and text of each call of the terminate hook, in order of arrival.
  std::vector<std::pair<int, std::string>> ends_;
  bool ended_ = false, ok_ = false;
};

TEST_F(DeveloperCommandsSim, SimulatedLogoffsEndTheProgramWithTheServersReasons) {
  const std::vector<std::pair<const char*, std::pair<int, std::string>>> cases = {
      {"AdminLogoff", {1, "Admin Exit"}},
      {"SessionLostLogoff", {2, "Login Session Lost Timeout"}},
      {"PhoneLogoff", {4, "Phone Logging In"}},
      {"WebLogoff", {5, "Web Logging In"}},
  };
  for (const auto& [name, end] : cases) {
    // Cleared before each command, so that front() is the end this command caused and not the one
    // before it.
    ends_.clear();
    Run(name);
    ASSERT_TRUE(PumpUntil([&] { return !ends_.empty(); })) << name;
    EXPECT_EQ(ends_.front(), end) << name;
  }
}

TEST_F(DeveloperCommandsSim, FakeLogoffsTakeTheQuoteAndExecutorParsers) {
  ServiceQuote* quote = app_->QuoteService();
  // This login brings no accounts of the executor's: the default one takes the executor.
  Application::SetAccountExecutor(app_->DefaultAccount(), app_->ExecutorService());
  // The commands need live connections to act on: the quote login accepted, the executor
  // connected, and the default account holding its executor.
  ASSERT_TRUE(PumpUntil([&] {
    return quote->IsLoginAccepted() && app_->ExecutorService()->IsConnected() && app_->DefaultAccount().executor;
  }));
  // Declared before the attachments, so they outlive them: locals are destroyed in reverse order,
  // and no attachment is left pointing at a dead observer.
  Notices quoteNotices, executorNotices;
  attachment internal = quote->InternalSubscription(&quoteNotices);
  attachment executor = app_->ExecutorService()->AttachReturningAttachment(&executorNotices, {ObserverSet::kAll});
  PumpPending();

  Run("FakeQSLogoff");
  ASSERT_TRUE(PumpUntil([&] { return !quoteNotices.lost.empty(); }));
  // Checked once the lost connection has been noticed: by then the logoff must have come through,
  // once and with its reason.
  EXPECT_EQ(quoteNotices.logoffs, std::vector<std::string>{"FakeLogoff"});
  EXPECT_TRUE(quoteNotices.lost.front()) << "the server logged the program off";

  Run("FakeExecutorLogoff");
  ASSERT_TRUE(PumpUntil([&] { return !executorNotices.lost.empty(); }));
  EXPECT_TRUE(executorNotices.lost.front()) << "the LOGOUT record marks the executor's logoff";
}

TEST_F(DeveloperCommandsSim, PeriodicCheckTogglesAndTheSelfTestsReportSuccess) {
  std::shared_ptr<MessagesCache> cache = app_->Messages().Cache(true);
  size_t from = 0;  // lines before this one are not looked at
  auto lines = [&] {
    std::vector<std::string> out;
    if (msgrows::FIFORowCache* rows = cache->Category(0))
      for (const auto& row : rows->Rows()) out.push_back(row->Cell(messagecols::kMessage));
    return out;
  };
  // Looks for a line that starts with the prefix, from the mark on; the counter and the text
  // behind it are left open.
  auto seen = [&](const std::string& prefix) {
    const std::vector<std::string> all = lines();
    for (size_t i = from; i < all.size(); ++i)
      if (all[i].rfind(prefix, 0) == 0) return true;
    return false;
  };
  // The same command starts and stops the check, so the number of runs matters: two here, and two
  // more below, leave it stopped.
  Run("PeriodicTest");
  EXPECT_TRUE(NBTest::PeriodicCheckRunning());
  // All three kinds of timer must report their run 0 before the check is stopped.
  ASSERT_TRUE(PumpUntil([&] {
    return seen("Periodic Test Recurring: 0 ") && seen("Periodic Test Schedulable: 0 ") && seen("Periodic Test MTSchedulable: 0 ");
  }));
  Run("PeriodicTest");
  EXPECT_FALSE(NBTest::PeriodicCheckRunning());
  // Moves the mark past the first start's lines. Without it the old "0" line would satisfy the
  // next wait, even if the second start went on counting.
  from = lines().size();
  Run("PeriodicTest");
  ASSERT_TRUE(PumpUntil([&] { return seen("Periodic Test Recurring: 0 "); })) << "a new start counts from 0";
  Run("PeriodicTest");

  // Moved again, so that only lines written from here on count for the self-tests.
  from = lines().size();
  Run("UnitTests");
  EXPECT_TRUE(PumpUntil([&] { return seen("Command: success"); })) << ::testing::PrintToString(lines());
}

TEST_F(DeveloperCommandsSim, FakeNightTogglesTheNightSessionAndTheCalculationSuitesReportSuccess) {
  // The setting is compared with its own earlier value, so the test holds whichever way it starts;
  // the second run puts it back.
  const bool before = app_->FakeNight();
  Run("FakeNight");
  EXPECT_EQ(app_->FakeNight(), !before);
  Run("FakeNight");
  EXPECT_EQ(app_->FakeNight(), before);

  std::shared_ptr<MessagesCache> cache = app_->Messages().Cache(true);
  auto seen = [&](const std::string& prefix) {
    if (msgrows::FIFORowCache* rows = cache->Category(0))
      for (const auto& row : rows->Rows())
        if (row->Cell(messagecols::kMessage).rfind(prefix, 0) == 0) return true;
    return false;
  };
  Run("UnitTestsScratch");
  EXPECT_TRUE(PumpUntil([&] { return seen("Scratch: success"); }));
  // Not waited for: the suite's own line must already be in the window when the overall result is.
  EXPECT_TRUE(seen("Scratch / option_calc_test"));
}

// The commands act on the login's session, not on an application made after it.
TEST_F(DeveloperCommandsSim, TheCommandsActOnTheLoginsSessionWhicheverApplicationCameLater) {
  // The second application gets a folder of its own, so the two do not share data files.
  std::filesystem::create_directories(DataFolder() / "other");
  Application other(StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder() / "other");
  // The test means something only if the newer application has become the current one; a command
  // that asked Application::Get() would then change the wrong one.
  ASSERT_EQ(Application::Get(), &other);
  const bool before = app_->FakeNight();
  Run("FakeNight");
  EXPECT_EQ(app_->FakeNight(), !before);
  // Compared with the first application's earlier value, which relies on both starting with the
  // same setting.
  EXPECT_EQ(other.FakeNight(), before);
}

TEST_F(DeveloperCommandsSim, TheLevel2TimingReportReachesTheMessagesWindow) {
  std::shared_ptr<MessagesCache> cache = app_->Messages().Cache(true);
  auto seen = [&](const std::string& prefix) {
    if (msgrows::FIFORowCache* rows = cache->Category(0))
      for (const auto& row : rows->Rows())
        if (row->Cell(messagecols::kMessage).rfind(prefix, 0) == 0) return true;
    return false;
  };
  Run("DisplayL1L2Stats");
  ASSERT_TRUE(PumpUntil([&] { return seen("l1l2time: L1 L2 Update Inside Differences: "); }));
  // These two are checked without a further wait, so they must have arrived together with the line
  // awaited above.
  EXPECT_TRUE(seen("l1l2time: L2 update times"));
  EXPECT_TRUE(seen("l1l2time: Trials: "));
}

TEST_F(DeveloperCommandsSim, ChainTestCountsTheChainsOptionsDownToZero) {
  ASSERT_TRUE(PumpUntil([&] { return app_->QuoteService()->IsLoginAccepted(); }));
  std::shared_ptr<MessagesCache> cache = app_->Messages().Cache(true);
  auto lines = [&] {
    std::vector<std::string> out;
    if (msgrows::FIFORowCache* rows = cache->Category(0))
      for (const auto& row : rows->Rows()) out.push_back(row->Cell(messagecols::kMessage));
    return out;
  };
  // Counts whole equal lines, not prefixes, so that a line reported twice is noticed and "AAA 1"
  // is not taken for "AAA 12".
  auto count = [&](const std::string& line) {
    const std::vector<std::string> all = lines();
    return std::count(all.begin(), all.end(), line);
  };
  std::shared_ptr<Group> group = nbtest::TestGroups().GetGroup(1);
  ASSERT_TRUE(group);
  nbtest::TestGroups().SetFocusGroup(group);
  // The expected count comes from the simulated server's series, not from the program under test.
  // It must be above 0, or the opening line and the closing "AAA 0" would be the same text.
  const size_t options = series_->Chain("AAA").size();
  ASSERT_GT(options, 0u);
  group->SetSymbol("AAA", 0, "", nullptr);
  Run("ChainTest");
  // The first line gives the number of options asked about; the line with 0 follows when nothing
  // is outstanding.
  ASSERT_TRUE(PumpUntil([&] { return count("Chain Test: AAA " + std::to_string(options)) == 1; })) << ::testing::PrintToString(lines());
  ASSERT_TRUE(PumpUntil([&] { return count("Chain Test: AAA 0") == 1; })) << "every option's information came";
  // A chain without options: its line with 0, once.
  group->SetSymbol("BBB", 0, "", nullptr);
  Run("ChainTest");
  ASSERT_TRUE(PumpUntil([&] { return count("Chain Test: BBB 0") == 1; })) << ::testing::PrintToString(lines());
  // The groups do not belong to the fixture, so the focus is taken off before the test ends.
  nbtest::TestGroups().SetFocusGroup(nullptr);
}

TEST_F(DeveloperCommandsSim, TheReportCommandsWriteTheirDebugLogEntries) {
  // Each command with the text its entry must hold.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"PerfLog", "PerfPrintTimer: Force Print"},
      {"AllocPrint", "   NBHeap \n"},
      {"ThreadDebug", "Threads:"},
  };
  for (const auto& [name, text] : cases) {
    Run(name);
    std::string logs;
    // Each try drains and reads the logs again. The text is captured by a copy of its own because
    // a structured binding cannot be captured portably before C++20. On failure the last 3000
    // characters are shown.
    EXPECT_TRUE(PumpUntil([&, text = text] { return (logs = AllLogs()).find(text) != std::string::npos; }))
        << name << "\n" << logs.substr(logs.size() > 3000 ? logs.size() - 3000 : 0);
  }
  // The thread report names this thread among the process's.
  const std::string logs = AllLogs();
  const size_t at = logs.find("Threads:");
  ASSERT_NE(at, std::string::npos);
  // The search starts at the report's heading, and the line break before and the space after make
  // it match the whole number: thread 123 is not found in 1234 or 9123. The id is the kernel's
  // thread id.
  EXPECT_NE(logs.find("\n" + std::to_string(::gettid()) + " ", at), std::string::npos) << logs.substr(at, 2000);
}

TEST_F(DeveloperCommandsSim, TimeL1L2StartsEmptyAndStopsWithItsReport) {
  const std::shared_ptr<MessagesCache> cache = app_->Messages().Cache(true);
  ASSERT_FALSE(QuoteLatencyStatistics::Enabled());
  // A delay handed over before the start; the empty list checked below shows that nothing from
  // before is counted.
  QuoteLatencyStatistics::AddUpdateDelay(12.5);
  Run("TimeL1L2");
  EXPECT_TRUE(QuoteLatencyStatistics::Enabled());
  EXPECT_TRUE(QuoteLatencyStatistics::UpdateDelays().empty()) << "a start empties the samples";
  auto seen = [this](const std::string& prefix, size_t from) {
    const std::vector<std::string> all = MessageLines();
    for (size_t i = from; i < all.size(); ++i)
      if (all[i].rfind(prefix, 0) == 0) return true;
    return false;
  };
  ASSERT_TRUE(PumpUntil([&] { return seen("L1L2 Stats Started", 0); }));
  // The stop's lines are looked for behind this mark, apart from what the start wrote.
  const size_t from = MessageLines().size();
  Run("TimeL1L2");
  EXPECT_FALSE(QuoteLatencyStatistics::Enabled());
  ASSERT_TRUE(PumpUntil([&] { return seen("L1L2 Stats Stopped", from) && seen("l1l2time: Trials: ", from); }))
      << ::testing::PrintToString(MessageLines());
  // The statistics are static and outlive the fixture, so they are emptied for the tests that
  // follow.
  QuoteLatencyStatistics::Reset();
}

TEST_F(DeveloperCommandsSim, ZeroBPEmptiesTheDefaultAccountsBuyingPowerOnlyInTestMode) {
  Account& account = app_->DefaultAccount();
  account.baseBP.Set(1, 5000);
  account.bpMultiplier.Set(1, 1);
  config_->Test().TestMode.Set(false, false);
  Run("ZeroBP");
  // Runs what is queued before looking, so that a change on its way would be caught; there is no
  // event to wait for when nothing should happen.
  PumpPending();
  EXPECT_EQ(account.baseBP.Get(1), 5000) << "nothing while test mode is off";
  config_->Test().TestMode.Set(true, false);
  Run("ZeroBP");
  EXPECT_TRUE(PumpUntil([&] { return account.baseBP.Get(1) == 0; }));

  // Where night trading is allowed the answer's time sets the trading day: it stays today.
  app_->nightTradingGranted = app_->nightTradingReported = app_->nightTradingSwitch = true;
  account.baseBP.Set(1, 5000);
  // The trading day's time must lie between this moment and the check below, which rules out a
  // time in the past or a fixed date.
  const int64_t before = plat::UtcNowTicks();
  Run("ZeroBP");
  ASSERT_TRUE(PumpUntil([&] { return account.baseBP.Get(1) == 0; }));
  const int64_t day = app_->TradingDayTime(false);
  EXPECT_GE(day, before);
  EXPECT_LE(day, plat::UtcNowTicks());
  // Night trading is switched off again before the fixture is taken down.
  app_->nightTradingGranted = app_->nightTradingReported = app_->nightTradingSwitch = false;
}

// The test mode that lets "ZeroBP" through is the login's, whichever configuration the process
// made later.
TEST_F(DeveloperCommandsSim, ZeroBPReadsTheLoginsTestModeWhicheverConfigurationCameLater) {
  Account& account = app_->DefaultAccount();
  account.baseBP.Set(1, 5000);
  account.bpMultiplier.Set(1, 1);
  {
    // Making a second configuration turns it into the current one, as asserted below. With its
    // test mode off and the login's still on from SetUp, the buying power reaches 0 only if the
    // command reads the login's.
    QVConfig later("later", true, nbtest::QuietSectionHosts());
    ASSERT_EQ(QVConfig::current, &later);
    later.Test().TestMode.Set(false, false);
    Run("ZeroBP");
    EXPECT_TRUE(PumpUntil([&] { return account.baseBP.Get(1) == 0; }));
  }
  // The later configuration is gone with its block, so the current pointer is set back to the
  // login's.
  QVConfig::current = config_.get();
}

TEST_F(DeveloperCommandsSim, FakeShortLocateAndMarginRateUpdateActOnTheFocusSymbol) {
  ASSERT_TRUE(PumpUntil([&] { return app_->QuoteService()->IsLoginAccepted(); }));
  std::shared_ptr<Group> group = nbtest::TestGroups().GetGroup(1);
  ASSERT_TRUE(group);
  nbtest::TestGroups().SetFocusGroup(group);
  group->SetSymbol("AAA", 0, "", nullptr);

  Run("FakeShortLocate");
  EXPECT_TRUE(PumpUntil([&] { return config_->Trading().BorrowedSharesBySymbol("AAA") == 100; }))
      << "the configuration row reached the short position limits";

  // The group's quote, as a permitted symbol check leaves it.
  group->impl->quote = app_->MarketData().Quotes().Get("AAA", true);
  // The security data arrives after the quote is asked for, and the quote can be given it only
  // once the table has it.
  ASSERT_TRUE(PumpUntil([&] { return SymbolDataTable::Find("AAA") != nullptr; }));
  // The quote outlives an earlier test's application: it holds this one's security data.
  group->impl->quote->symData = SymbolDataTable::Find("AAA");
  // Looks the rates up afresh on each call, so an update that replaces them is seen. Missing data,
  // rates or key all give -1, which equals neither expected rate, and the wait goes on.
  auto rate = [](const char* key) {
    std::shared_ptr<const SymData> data = SymbolDataTable::Find("AAA");
    auto rates = data ? data->MarginRates() : nullptr;
    if (!rates) return -1.0;
    auto it = rates->find(key);
    return it == rates->end() ? -1.0 : it->second;
  };
  // The first update brings TRAN-S to 100, as it does for a table without that key; the second
  // finds 100 and sets 60.
  Run("MarginRateUpdate");
  EXPECT_TRUE(PumpUntil([&] { return rate("TRAN-S") == 100; }));
  Run("MarginRateUpdate");
  EXPECT_TRUE(PumpUntil([&] { return rate("TRAN-S") == 60; })) << "a short key flips from 100 to 60";
  nbtest::TestGroups().SetFocusGroup(nullptr);
}

}  // namespace
