// After a login the application connects its quote service (and, with a scanner server,
// its scanner service) to the servers of the configuration; the quote service reports the
// server it uses to the configuration server, and the application core follows its
// market status.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include <thread>

#include "AppLoginFixture.h"
#include "AppTestSupport.h"
#include "app/WindowHooks.h"
#include "Business/Application.h"
#include "Business/ApplicationImpl.h"
#include "Business/LogSession.h"
#include "Business/LoginSequence.h"
#include "Business/NamedThread.h"
#include "Business/quotes/ServiceQuote.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/SymDataRequest.h"
#include "Business/extensions/ApiApplication.h"
#include "Business/extensions/NBExtension.h"
#include "Business/marketdata/MarketDataHost.h"
#include "Business/marketdata/Quote.h"
#include "Business/orders/Execution.h"
#include "Business/orders/SymData.h"
#include "Business/secmaster/SecurityMaster.h"
#include "Business/secmaster/Summary.h"
#include "Business/sorter/MarketSorter.h"
#include "Business/sorter/SortColumns.h"
#include "Business/sorter/SortObject.h"
#include "Business/sorter/VexscanFilter.h"
#include "runtime/CollectibleStat.h"
#include "runtime/Observable.h"
#include "runtime/ObserverSet.h"
#include "sim/ConfigServer.h"
#include "sim/QuoteServer.h"
#include "sim/QuoteWire.h"
#include "tests/support/FakeAccountHost.h"
#include "ui/watchlist/QVWatchlistWnd.h"
#include "tests/support/FakeConfigHosts.h"

using nbrt::Observer;

using nborders::SecurityMasterLink;
using nborders::SymData;

using nbconfig::ConfigRow;
using nbquotes::ServiceQuote;
using nbmarketdata::MarketDataHost;
using nbmarketdata::Quote;
using nbbusiness::Application;
using nbbusiness::StartupSettings;

using nbsecmaster::SecurityMaster;

namespace {

using namespace apptest;

class QuoteWiringTest : public AppLoginFixture {
 protected:
  // trader7 logged in with the quote server's address and NASDAQ rights from the
  // configuration server.
  void LogInWithQuotes(nbsim::QuoteServer& quote, nbsim::ConfigServer& server) {
    uint16_t qport = quote.Start(0);
    server.AddUser("trader7", "pw");
    server.AddRows("trader7",
                   {{"SRV_Ip_Quote", "127.0.0.1"}, {"SRV_Port_Quote", std::to_string(qport)}, {"MarketPerm", "NASDAQ"}});
    uint16_t port = server.Start(0);
    app_->CreateUserConfig("trader7");
    ASSERT_TRUE(LogIn(port, "trader7", "pw"));
  }
};

TEST_F(QuoteWiringTest, TheLoginConnectsTheQuoteAndScannerServicesToTheConfiguredServers) {
  nbsim::QuoteServer quote, scanner;
  uint16_t qport = quote.Start(0), sport = scanner.Start(0);
  ASSERT_TRUE(qport && sport);
  nbsim::ConfigServer server;
  server.AddUser("trader7", "pw");
  server.AddRows("trader7", {{"SRV_Ip_Quote", "127.0.0.1"},
                             {"SRV_Port_Quote", std::to_string(qport)},
                             {"SRV_SSL_Quote", "0"},
                             {"SRV_Ip_Scanner", "127.0.0.1"},
                             {"SRV_Port_Scanner", std::to_string(sport)}});
  uint16_t port = server.Start(0);
  ASSERT_NE(port, 0);
  app_->CreateUserConfig("trader7");
  ASSERT_TRUE(LogIn(port, "trader7", "pw"));

  ServiceQuote* q = app_->QuoteService();
  ASSERT_NE(q, nullptr);
  ASSERT_NE(app_->ScannerService(), q);
  EXPECT_EQ(q->GetStrand(), app_->FindNamedThread("QuoteServiceThread")->GetStrand());
  EXPECT_EQ(app_->ScannerService()->GetStrand(), app_->FindNamedThread("ScannerServiceThread")->GetStrand());
  ASSERT_TRUE(PumpUntil([&] { return q->IsLoginAccepted() && app_->ScannerService()->IsLoginAccepted(); }));
  // Default rights: field and delimiter compression.
  std::string login = "OQNBPD|trader7||NimBrel|" + Application::GetVersionText() + "|12|2";
  EXPECT_EQ(quote.Requests().front(), login);
  EXPECT_EQ(scanner.Requests().front(), login);
  // The quote server in use reaches the configuration server, from "Quote" only.
  ASSERT_TRUE(PumpUntil([&] { return !server.ServiceIpReports().empty(); }));
  EXPECT_EQ(server.ServiceIpReports(), (std::vector<ConfigRow>{{"trader7", "127.0.0.1", "Q"}}));

  // The core follows the market status; an administrator's letter takes the same path.
  ASSERT_TRUE(quote.Send(nbsim::quote::MarketStatus('G')));
  ASSERT_TRUE(PumpUntil([&] { return app_->Impl().MarketStatus() == 'G'; }));
  EXPECT_TRUE(app_->Impl().ExtendedSession());
  EXPECT_FALSE(app_->Impl().OutsideRegularHours());
  ASSERT_TRUE(quote.Send(nbsim::quote::MarketStatus('I')));
  ASSERT_TRUE(PumpUntil([&] { return app_->Impl().MarketStatus() == 'F'; }));
  q->NotifyMarketStatus('H');
  ASSERT_TRUE(PumpUntil([&] { return app_->Impl().MarketStatus() == 'H'; }));
  EXPECT_TRUE(app_->Impl().OutsideRegularHours());
  // The market-open flag positions read moves with the quote service's status.
  EXPECT_FALSE(app_->MarketOpen());
  ASSERT_TRUE(quote.Send(nbsim::quote::MarketStatus('F')));
  ASSERT_TRUE(PumpUntil([&] { return app_->MarketOpen(); }));

  // The quote server moved (1304 'Q'): same host does nothing, another one reconnects.
  app_->OnServerChange('Q', "", "127.0.0.1");
  EXPECT_EQ(AllLogs().find("quote service moves"), std::string::npos);
  app_->OnServerChange('Q', "", "localhost");
  EXPECT_EQ(q->GetHost(), "localhost");
  EXPECT_EQ(q->GetPort(), qport);

  app_->Shutdown("test", false);
  EXPECT_NE(AllLogs().find("QS Login Response"), std::string::npos);
}

// The health record is made after the services: a forced report writes the whole sample,
// with both connections' heartbeats and outstanding messages, to the debug log.
TEST_F(QuoteWiringTest, TheHealthRecordSamplesTheProcessAndBothQuoteConnections) {
  nbsim::QuoteServer quote, scanner;
  uint16_t qport = quote.Start(0), sport = scanner.Start(0);
  nbsim::ConfigServer server;
  server.AddUser("trader7", "pw");
  server.AddRows("trader7", {{"SRV_Ip_Quote", "127.0.0.1"},
                             {"SRV_Port_Quote", std::to_string(qport)},
                             {"SRV_Ip_Scanner", "127.0.0.1"},
                             {"SRV_Port_Scanner", std::to_string(sport)}});
  uint16_t port = server.Start(0);
  app_->CreateUserConfig("trader7");
  ASSERT_TRUE(LogIn(port, "trader7", "pw"));
  ASSERT_NE(app_->Statistics(), nullptr);
  app_->Statistics()->ForceReport();
  std::string logs;
  ASSERT_TRUE(PumpUntil([&] { return (logs = AllLogs()).find("PerfPrintTimer: Force Print") != std::string::npos; }));
  const size_t at = logs.find("Health:");
  ASSERT_NE(at, std::string::npos);
  for (const char* line : {"\tMemUse: ", "\tHandles: ", "\tPageFaultRate: ", "\tProcessorUsage: ", "\tUserModeUsage: ",
                           "\tGDICount: ", "\tTime: ", "\tQuoteHeartBeats: RTT = ", "\tScannerHeartBeats: RTT = ", "\tBeacon: ",
                           "\tQuote_MsgOut: ", "\tScanner_MsgOut: ", "\tQuoteCross: "})
    EXPECT_NE(logs.find(line, at), std::string::npos) << line << "\n" << logs.substr(at, 2000);
  app_->Shutdown("test", false);
}

TEST_F(QuoteWiringTest, WithoutAScannerServerTheQuoteServiceServesBoth) {
  nbsim::QuoteServer quote;
  uint16_t qport = quote.Start(0);
  nbsim::ConfigServer server;
  server.AddUser("trader7", "pw");
  server.AddRows("trader7", {{"SRV_Ip_Quote", "127.0.0.1"}, {"SRV_Port_Quote", std::to_string(qport)},
                             {"SRV_Ip_Scanner", "0.0.0.0"}});
  uint16_t port = server.Start(0);
  app_->CreateUserConfig("trader7");
  ASSERT_TRUE(LogIn(port, "trader7", "pw"));
  ASSERT_NE(app_->QuoteService(), nullptr);
  EXPECT_EQ(app_->ScannerService(), app_->QuoteService());
  ASSERT_TRUE(PumpUntil([&] { return app_->QuoteService()->IsLoginAccepted(); }));
  app_->Shutdown("test", false);
}

// The summaries an extension of the session makes subscribe level 1 at the login's quote
// server through the feeds the application hands it, take the selected account's borrow
// figure, and leave the server when given back.
TEST_F(QuoteWiringTest, AnExtensionsSummariesSubscribeAtTheLoginsQuoteServer) {
  nbsim::QuoteServer quote;
  nbsim::ConfigServer server;
  ASSERT_NO_FATAL_FAILURE(LogInWithQuotes(quote, server));
  ASSERT_TRUE(PumpUntil([&] { return app_->QuoteService() && app_->QuoteService()->IsLoginAccepted(); }));
  app_->AddAccount("ACC1", "");
  app_->SelectAccount(app_->AddAccount("ACC2", "").get());
  const nbextensions::ExtensionSettings settings = nbextensions::ExtensionSettings::FromApplication(*app_);
  nbsecmaster::Summary summary("IBM");
  summary.Subscribe(nbsecmaster::Summary::kQuote, settings.summaryFeeds);
  ASSERT_TRUE(PumpUntil([&] { return quote.IsSubscribed("1", "IBM"); }));
  nbsim::quote::L1Snapshot snap;
  snap.symbol = "IBM";
  snap.bid = 150;
  snap.ask = 150.1;
  snap.borrow = {{3, "ACC1"}, {2, "ACC2"}};  // codes 1 and 2
  ASSERT_TRUE(quote.Send(nbsim::quote::L1SnapshotText(snap, {})));
  ASSERT_TRUE(PumpUntil([&] { return summary.answered && !summary.borrowableByGroup.empty(); }));
  EXPECT_EQ(summary.borrowable, 2);
  summary.Unsubscribe();
  EXPECT_TRUE(PumpUntil([&] { return !quote.IsSubscribed("1", "IBM"); }));
  app_->Shutdown("test", false);
}

// An extension started in the login asks that login, though another application was made
// after it: its sorts take the login's market sorter, its NYSE question goes to the login's
// security master, it follows the login's notices and its summaries subscribe at the login's
// quote server.
TEST_F(QuoteWiringTest, AnExtensionAsksTheLoginItWasStartedIn) {
  nbsim::QuoteServer quote;
  nbsim::ConfigServer server;
  ASSERT_NO_FATAL_FAILURE(LogInWithQuotes(quote, server));
  ASSERT_TRUE(PumpUntil([&] { return app_->GetSecurityMaster() && app_->GetSecurityMaster()->IsNyseSymbol("IBM"); }));
  ASSERT_NE(app_->RootMarketSorter(), nullptr);
  const nbextensions::ExtensionSettings settings = nbextensions::ExtensionSettings::FromApplication(*app_);
  std::filesystem::create_directories(DataFolder() / "other");
  {
    Application other(StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder() / "other");
    ASSERT_EQ(Application::Get(), &other);
    ASSERT_TRUE(settings.marketSorter);
    EXPECT_EQ(settings.marketSorter(), app_->RootMarketSorter());
    std::shared_ptr<nbextensions::NBExtension> extension =
        nbextensions::NBExtension::Create("/none/ext.so", "ext", DataFolder().string(), settings);
    ASSERT_NE(extension, nullptr);
    nbextensions::ApiApplication api(*extension);
    EXPECT_TRUE(api.N_IsNyseSymbol("IBM"));
    EXPECT_FALSE(api.N_IsNyseSymbol("AAPL"));
    const size_t followers = app_->Notifier().Set()->SlotCount();
    api.SubscribeToProgram();
    EXPECT_EQ(app_->Notifier().Set()->SlotCount(), followers + 1);
    // Its summaries subscribe at the login's quote server.
    nbsecmaster::Summary summary("MSFT");
    summary.Subscribe(nbsecmaster::Summary::kQuote, settings.summaryFeeds);
    EXPECT_TRUE(PumpUntil([&] { return quote.IsSubscribed("1", "MSFT"); }));
    summary.Unsubscribe();
  }
  app_->Shutdown("test", false);
}

// A scanner sort on the application's market sorter has the sorter subscribe its summaries
// at the login's server (here the quote server, which serves the scanner too).
TEST_F(QuoteWiringTest, TheMarketSortersSummariesSubscribeAtTheLoginsServer) {
  nbsim::QuoteServer quote;
  uint16_t qport = quote.Start(0);
  nbsim::ConfigServer server;
  server.AddUser("trader7", "pw");
  server.AddRows("trader7", {{"SRV_Ip_Quote", "127.0.0.1"},
                             {"SRV_Port_Quote", std::to_string(qport)},
                             {"MarketPerm", "NASDAQ"},
                             {"ScannerSymbolListRight", "NASDAQ"}});
  uint16_t port = server.Start(0);
  app_->CreateUserConfig("trader7");
  ASSERT_TRUE(LogIn(port, "trader7", "pw"));
  nbsorter::MarketSorter* sorter = app_->RootMarketSorter();
  ASSERT_NE(sorter, nullptr);
  const nbrt::StrandPtr strand = app_->MarketSortStrand();
  ASSERT_TRUE(strand);
  std::shared_ptr<nbsorter::VexscanSortObject> sort;
  auto onSortStrand = [&](std::function<void()> fn) {
    std::atomic<bool> done{false};
    strand->Post([&] {
      fn();
      done = true;
    });
    return PumpUntil([&] { return done.load(); });
  };
  ASSERT_TRUE(onSortStrand([&] {
    auto filter = std::make_shared<nbsorter::VexscanFilter>(&app_->CurrentConfig()->Rights());
    sort = nbsorter::VexscanSortObject::Create(
        {nbsorter::SorterComparatorPtr(nbsorter::MakeSortComparator(1, true, "", nullptr)), filter}, 10, 0, strand);
    sort->AddMarketSummaryElements(sorter);
  }));
  EXPECT_TRUE(PumpUntil([&] { return quote.IsSubscribed("1", "AAPL"); }));
  ASSERT_TRUE(onSortStrand([&] { sort.reset(); }));
  app_->Shutdown("test", false);
}

// The accounts' look-up of an option past its expiry asks the login's security master for the
// underlier's chain, though another security master was made after it.
TEST_F(QuoteWiringTest, AnExpiredOptionsLookUpAsksTheLoginsSecurityMasterForTheChain) {
  nbsim::QuoteServer quote;
  nbsim::ConfigServer server;
  ASSERT_NO_FATAL_FAILURE(LogInWithQuotes(quote, server));
  ASSERT_TRUE(PumpUntil([&] { return app_->QuoteService()->IsLoginAccepted(); }));
  SecurityMaster other(nullptr, [this] { return app_->CurrentConfig(); });
  auto request = nbaccounts::SymDataRequest::Make("!IBM/150117C150", "IBM", 0.0, nullptr);
  request->Start();
  auto asked = [&] {
    for (const std::string& r : quote.Requests())
      if (r.rfind("MX", 0) == 0 && r.find("|IBM") != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(PumpUntil(asked));
  request.reset();
  app_->Shutdown("test", false);
}

// The login's services include the security master on the quote service: it asks for the NYSE
// and NASDAQ lists and answers the quote model's NYSE question from them, and so do the
// security master the program hands its commands, windows and symbol table and the one its
// accounts' services hand them.
TEST_F(QuoteWiringTest, TheSecurityMasterFollowsTheQuoteServicesSymbolLists) {
  nbsim::QuoteServer quote;
  uint16_t qport = quote.Start(0);
  nbsim::ConfigServer server;
  server.AddUser("trader7", "pw");
  server.AddRows("trader7", {{"SRV_Ip_Quote", "127.0.0.1"}, {"SRV_Port_Quote", std::to_string(qport)}});
  uint16_t port = server.Start(0);
  app_->CreateUserConfig("trader7");
  ASSERT_TRUE(LogIn(port, "trader7", "pw"));
  ASSERT_NE(app_->GetSecurityMaster(), nullptr);
  EXPECT_NE(app_->Thermographs(), nullptr);
  const std::unique_ptr<SecurityMasterLink> made = nbapp::MakeSessionSecurityMaster(*app_);
  const SecurityMasterLink& handed = *made;
  ASSERT_TRUE(PumpUntil([&] { return app_->GetSecurityMaster()->IsNyseSymbol("IBM"); }));
  EXPECT_FALSE(app_->GetSecurityMaster()->IsNyseSymbol("AAPL"));
  // Its option chains are built on a strand of the session's general port, not on its own queue.
  nbsecmaster::SecurityMasterImpl& impl = app_->GetSecurityMaster()->Impl();
  ASSERT_NE(impl.chainBuilder, nullptr);
  EXPECT_NE(impl.chainBuilder->Queue(), impl.Queue());
  EXPECT_TRUE(handed.IsNyseSymbol("IBM"));
  EXPECT_FALSE(handed.IsNyseSymbol("AAPL"));
  const SecurityMasterLink& accounts = app_->DefaultAccount().Services().SecurityMaster();
  EXPECT_TRUE(accounts.IsNyseSymbol("IBM"));
  EXPECT_FALSE(accounts.IsNyseSymbol("AAPL"));
  // The summaries the program makes take their NYSE listing from the login's master.
  const auto feeds = nbextensions::ExtensionSettings::FromApplication(*app_).summaryFeeds;
  ASSERT_NE(feeds, nullptr);
  nbsecmaster::Summary ibm("IBM"), aapl("AAPL");
  ibm.Subscribe(nbsecmaster::Summary::kQuote, feeds);
  aapl.Subscribe(nbsecmaster::Summary::kQuote, feeds);
  EXPECT_TRUE(ibm.listed);
  EXPECT_FALSE(aapl.listed);
  // Subscribed before the quote login, each list is asked for twice at the login reply: its
  // snapshot request and its subscription are the same request.
  std::map<std::string, int> lists;
  for (const std::string& r : quote.Requests())
    if (r.rfind("SQ", 0) == 0) ++lists[r.substr(r.find('|') + 1)];
  EXPECT_EQ(lists, (std::map<std::string, int>{{"NASDAQ|1|1|", 2}, {"NYSE|1|1|", 2}}));
  app_->Shutdown("test", false);
}

// The quotes the program's registries make ask the login's security master, through the
// market data host the login hands: a symbol of the server's NYSE list is NYSE-listed once its
// level 1 snapshot comes, and another is not.
TEST_F(QuoteWiringTest, TheQuotesAskTheLoginsSecurityMaster) {
  nbsim::QuoteServer quote;
  nbsim::ConfigServer server;
  LogInWithQuotes(quote, server);
  if (HasFatalFailure()) return;
  ASSERT_NE(app_->GetSecurityMaster(), nullptr);
  ASSERT_TRUE(PumpUntil([&] { return app_->GetSecurityMaster()->IsNyseSymbol("IBM"); }));
  struct Case {
    const char* symbol;
    bool notNyse;
  } cases[] = {
      {"IBM", false},  // on the NYSE list
      {"AAPL", true},
  };
  for (const Case& c : cases) {
    // Symbol data at hand: no level 1 snapshot request of its own.
    SymData::Make(c.symbol, "E", nullptr, {}, 10, 10, 100, "NSDQ");
    std::shared_ptr<Quote> q = app_->MarketData().Quotes().Get(c.symbol, true);
    ASSERT_NE(q, nullptr);
    const std::string request = std::string("1D") + c.symbol;
    ASSERT_TRUE(PumpUntil([&] {
      for (const std::string& r : quote.Requests())
        if (r.rfind(request, 0) == 0) return true;
      return false;
    })) << c.symbol;
    nbsim::quote::L1Snapshot snap;
    snap.symbol = c.symbol;
    snap.bid = 10;
    snap.ask = 10.1;
    ASSERT_TRUE(quote.Send(nbsim::quote::L1SnapshotText(snap, {})));
    ASSERT_TRUE(PumpUntil([&] { return q->l1Valid; })) << c.symbol;
    EXPECT_EQ(q->notNyse, c.notNyse) << c.symbol;
  }
  app_->Shutdown("test", false);
}

// The quote server's night mode is the night session once night trading is allowed; the
// security master then takes the night margin rates.
TEST_F(QuoteWiringTest, TheNightSessionSelectsTheNightMarginRates) {
  nbsim::QuoteServer quote;
  nbsim::QuoteServer::Login night;
  night.settings = "NightMode=1";
  quote.SetLogin(night);
  uint16_t qport = quote.Start(0);
  nbsim::ConfigServer server;
  server.AddUser("trader7", "pw");
  server.AddRows("trader7", {{"SRV_Ip_Quote", "127.0.0.1"}, {"SRV_Port_Quote", std::to_string(qport)}});
  uint16_t port = server.Start(0);
  app_->CreateUserConfig("trader7");
  ASSERT_TRUE(LogIn(port, "trader7", "pw"));
  SecurityMaster* master = app_->GetSecurityMaster();
  ASSERT_NE(master, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return app_->QuoteService()->IsLoginAccepted(); }));
  master->Impl().dayLongRate = 25;
  master->Impl().nightLongRate = 50;
  struct Case {
    bool granted, reported, on;
    double rate;
  } cases[] = {{true, true, true, 50}, {true, true, false, 25}, {false, true, true, 25}, {true, false, true, 25}};
  for (const Case& c : cases) {
    app_->nightTradingGranted = c.granted;
    app_->nightTradingReported = c.reported;
    app_->nightTradingSwitch = c.on;
    ASSERT_TRUE(PumpUntil([&] { return master->GetMarginRequirement("G", false) == c.rate; }))
        << c.granted << c.reported << c.on;
  }
  app_->SetNightSession(false);  // the day session, night trading allowed
  EXPECT_FALSE(app_->InNightSession());
  EXPECT_EQ(master->GetMarginRequirement("G", false), 25);
  app_->Shutdown("test", false);
}

// The configuration server's default margin rates reach the security master: the login hands
// their rows over although the two values are kept out of the registry.
TEST_F(QuoteWiringTest, TheServersDefaultMarginRatesReachTheSecurityMaster) {
  nbsim::QuoteServer quote;
  uint16_t qport = quote.Start(0);
  nbsim::ConfigServer server;
  server.AddUser("trader7", "pw");
  server.AddRows("trader7", {{"SRV_Ip_Quote", "127.0.0.1"},
                             {"SRV_Port_Quote", std::to_string(qport)},
                             {"DefaultMarginDay", "MIN:40.00*MIN-S:45.50*ABC:12.25"},
                             {"DefaultMarginNight", "MIN:60.00*MIN-S:110.00"}});
  uint16_t port = server.Start(0);
  app_->CreateUserConfig("trader7");
  ASSERT_TRUE(LogIn(port, "trader7", "pw"));
  SecurityMaster* master = app_->GetSecurityMaster();
  ASSERT_NE(master, nullptr);
  const auto& m = master->Impl();
  EXPECT_EQ(m.dayLongRate, 40.0);
  EXPECT_EQ(m.dayShortRate, 45.5);
  EXPECT_EQ(m.nightLongRate, 60.0);
  EXPECT_EQ(m.nightShortRate, 110.0);
  EXPECT_EQ(m.dayRates, (nborders::SymData::MarginMap{{"MIN", 40.0}, {"MIN-S", 45.5}, {"ABC", 12.25}}));
  EXPECT_EQ(m.nightRates, (nborders::SymData::MarginMap{{"MIN", 60.0}, {"MIN-S", 110.0}}));
  // A fill of the login's account takes the login's default rate through the account's services,
  // not the symbol's own figure.
  auto stock = nborders::SymData::Make("MRGQ", "CS", nullptr, {}, 10, 10, 100, "NSDQ");
  nborders::Execution fill(stock, &app_->DefaultAccount());
  const double rate = master->GetMarginRequirement(app_->DefaultAccount().MarginGroup(), false);
  EXPECT_NE(rate, stock->marginPercent);
  EXPECT_EQ(fill.GetMarginRequirement(false), rate);
  app_->Shutdown("test", false);
}

// A quote's borrow figure is the level 1 borrow list's code for the account the trader has
// selected.
TEST_F(QuoteWiringTest, TheBorrowFigureOfAQuoteIsTheSelectedAccounts) {
  nbsim::QuoteServer quote;
  nbsim::ConfigServer server;
  LogInWithQuotes(quote, server);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(PumpUntil([&] { return app_->QuoteService()->IsLoginAccepted(); }));
  app_->AddAccount("ACC1", "");
  app_->SelectAccount(app_->AddAccount("ACC2", "").get());
  // Symbol data at hand: no level 1 snapshot request of its own, whose answer could come
  // after the test's snapshot and replace its borrow list.
  SymData::Make("IBM", "E", nullptr, {}, 150, 150, 100, "NSDQ");
  {
    std::shared_ptr<Quote> ibm = Observer::make_shared_d<Quote>(app_->MarketData());
    ibm->SetSymbol("IBM");
    auto asked = [&] {
      for (const std::string& r : quote.Requests())
        if (r.rfind("1DIBM", 0) == 0) return true;
      return false;
    };
    ASSERT_TRUE(PumpUntil(asked));
    nbsim::quote::L1Snapshot snap;
    snap.symbol = "IBM";
    snap.bid = 150;
    snap.ask = 150.1;
    snap.borrow = {{3, "ACC1"}, {2, "ACC2"}};  // codes 1 and 2
    ASSERT_TRUE(quote.Send(nbsim::quote::L1SnapshotText(snap, {})));
    ASSERT_TRUE(PumpUntil([&] { return ibm->l1Valid && !ibm->borrowByAccount.empty(); }));
    EXPECT_EQ(ibm->borrowable, 2);
    EXPECT_EQ(ibm->GetBorrowableFor("ACC1"), 1);
  }
  app_->Shutdown("test", false);
}

// The application's market data host answers, once the trader has logged in, with the
// application's quote service, account and log.
class MarketDataHostTest : public AppWithLogin {};

TEST_F(MarketDataHostTest, TheApplicationsHostAnswersWithTheApplicationsServicesAfterTheLogin) {
  nbsim::QuoteServer quote;
  uint16_t qport = quote.Start(0);
  nbsim::ConfigServer server;
  server.AddUser("trader7", "pw");
  server.AddRows("trader7", {{"SRV_Ip_Quote", "127.0.0.1"}, {"SRV_Port_Quote", std::to_string(qport)}});
  uint16_t port = server.Start(0);
  app_ = std::make_unique<Application>(StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
  app_->CreateUserConfig("trader7");
  ASSERT_TRUE(LogIn(port, "trader7", "pw"));

  MarketDataHost& host = app_->MarketData();
  ASSERT_NE(app_->QuoteService(), nullptr);
  EXPECT_EQ(host.QuoteService().get(), app_->QuoteService());
  EXPECT_FALSE(host.ShuttingDown());
  EXPECT_EQ(host.UserInterfaceThread(), std::optional<std::thread::id>(std::this_thread::get_id()));
  app_->DefaultAccount().marginGroup = "MG7";
  EXPECT_EQ(host.MarginGroup(), "MG7");
  host.AppLog("MarketDataHostTest", "a line through the host");
  const std::string logs = AllLogs();
  EXPECT_NE(logs.find("a line through the host"), std::string::npos) << logs;

  app_->Shutdown("test", false);
}

// A quote service kept past its application, as a quote keeps it, and stopped while the report
// of its connection waits on this thread's queue: the report runs after the application has
// gone and reaches nothing of it. The application's memory is kept and overwritten once it has
// been destroyed, so that a call into it fails whatever the allocator does with freed memory.
class QuoteServiceStopTest : public AppFixture {
 protected:
  // Waits for the condition without serving this thread's queue.
  static bool HoldsUnserved(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::yield();
    }
    return true;
  }
};

TEST_F(QuoteServiceStopTest, AConnectionReportedAfterTheStopReachesNothingOfTheApplicationGone) {
  nbsim::QuoteServer quote;
  const uint16_t qport = quote.Start(0);
  ASSERT_NE(qport, 0);
  auto* app = new Application(StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
  app->CreateServices();
  std::shared_ptr<ServiceQuote> kept = app->MarketData().QuoteService();
  ASSERT_TRUE(kept);
  kept->Configure("127.0.0.1", qport, false, false);
  kept->Start();
  ASSERT_TRUE(HoldsUnserved([&] { return kept->IsConnected(); }));
  kept->Stop();
  ASSERT_TRUE(HoldsUnserved([&] { return !kept->IsConnected(); }));

  app->~Application();
  std::memset(static_cast<void*>(app), 0xA5, sizeof(Application));
  EXPECT_NO_THROW(PumpPending());
  std::weak_ptr<ServiceQuote> gone = kept;
  kept.reset();
  PumpPending();
  EXPECT_TRUE(gone.expired());
  ::operator delete(static_cast<void*>(app));
}

}  // namespace
