#pragma once
// The business application core: memory groups, ports and strands, the log session, the
// configuration service and configurations, the accounts' links, the services and their
// named threads, the reconnection check and the orderly stop. One per process, reached
// through Application::Get() from the moment it is constructed.
//
//   AppRuntime::AttachMainThread();            // on the user-interface thread
//   Application app(StartupSettings::Instance());
//   LoginSequence login(app); login.Start(...)  // then the message loop
//   app.Shutdown("exit", false);
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Business/LinkManager.h"
#include "Business/LogUpload.h"
#include "Business/StartupSettings.h"
#include "runtime/Strand.h"

namespace nbaccounts { class Account; }
namespace nbalerts {
class SessionMessageLog;
class AlertPopups;
struct AlertPopupRequest;
}  // namespace nbalerts
namespace nbaccounts { class ServicePortfolioMargin; }
namespace nbaccounts {
class AccountHost;
class AccountServices;
}  // namespace nbaccounts
namespace nbnet {
class MessageAlerter;
class ServiceLife;
}  // namespace nbnet
namespace nbrt {
class ContextPort;
class MemGroup;
class Observer;
class Observable;
class attachment;
}  // namespace nbrt
namespace nbsorter {
class FollowedAccount;
class MarketSorter;
}  // namespace nbsorter
namespace nbmarketdata {
class MarketDataHost;
}  // namespace nbmarketdata
namespace nbsecmaster {
class CurrentAccount;
class SummaryFeeds;
}  // namespace nbsecmaster
namespace nbrt {
class ObserverQueue;
}  // namespace nbrt
namespace nbconfig {
class ConfigScreen;
struct ConfigSectionHosts;
class QVConfig;
}  // namespace nbconfig
namespace nbnet {
class Service;
}  // namespace nbnet
namespace nbconfig { class ServiceConfig; }
namespace nborders { class ServiceExecutor; }
namespace nbquotes {
class ServiceQuote;
}  // namespace nbquotes
namespace nbsecmaster {
class SecurityMaster;
class ThermographFilteredSet;
}  // namespace nbsecmaster
namespace nbaccounts { class TradingFrame; }
namespace nbrt {
class PerformanceStatistics;
}  // namespace nbrt
namespace nbquotes {
struct QuoteSessionSettings;
class ServiceRandF;
class SubscriptionMap;
}  // namespace nbquotes
namespace nbnet {
class VPNSession;
}  // namespace nbnet
// News and ticker alerts.
namespace nbnews {
class ServiceNews;
class ServiceTickerAlert;
}  // namespace nbnews
// Charts.
namespace nbcharts {
class AChartCache;
class ServiceHistChart;
}  // namespace nbcharts
namespace nbnews {
class TickerAlert;
}  // namespace nbnews
namespace nbrt {
class WindowThreadPort;
}  // namespace nbrt

namespace nbbusiness {

class AppAlerterHost;
class ApplicationImpl;
class ApplicationAccountServices;
class ApplicationConfigHosts;
class ApplicationMarketDataHost;
class LogFile;
class LogSession;
class NamedThread;
class ServiceAppServ;
class ServiceStarter;

class Application {
 public:
  // The host of every account it makes and the screen its trader's configuration reports on
  // (both outlive the application).
  Application(const StartupSettings& settings, nbaccounts::AccountHost& accountHost, nbconfig::ConfigScreen& configScreen,
              std::filesystem::path dataFolder = {});
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The process-wide application; null before construction and after destruction.
  static Application* Get() { return instance_.load(std::memory_order_acquire); }

  // Set by Shutdown and kept after the application has gone, so that what outlives it leaves
  // its stopped services alone; a new application starts with it clear.
  static bool IsShuttingDown() { return shuttingDown_.load(std::memory_order_acquire); }
  // A stop was asked for (a signal), from any thread: the stop itself runs on the interface
  // thread once it gets there; the accounts book nothing more from then on.
  static void NoteStopAsked() { stopAsked_.store(true, std::memory_order_release); }
  static bool IsStopping() { return stopAsked_.load(std::memory_order_acquire) || IsShuttingDown(); }
  // For a process that goes on without an application once the last one and all it handed
  // out are gone (a test program between its tests): clears the flag as a fresh process has
  // it. Refused (false) while an application exists.
  static bool ForgetEndedApplication();

  // Logs.
  void Log(std::string category, std::string text);
  void DebugLog(std::string category, std::string text);
  // The application log of that name ("<name>.log" in the data folder, log name "<name>_UI").
  void OpenLogFile(const std::string& name);
  LogSession& GetLogSession() { return *logSession_; }
  // What the log upload packs and where it sends it (the usage-file settings of the current
  // configuration, read when the transfer starts).
  UploadContext MakeUploadContext() const;
  const std::filesystem::path& DataFolder() const { return dataFolder_; }

  // The program's version: major.minor.build.
  static std::string GetVersionText();

  // Start-up settings as read.
  const StartupSettings& Settings() const { return settings_; }
  int GetNetworkMode() const { return settings_.networkMode; }

  // Runtime pieces.
  const nbrt::StrandPtr& GeneralStrand() const { return generalStrand_; }
  const nbrt::StrandPtr& StatisticsStrand() const { return statisticsStrand_; }
  const nbrt::StrandPtr& DefaultStrand() const { return defaultStrand_; }
  const std::shared_ptr<nbrt::ObserverQueue>& DefaultQueue() const;
  nbrt::ContextPort* GeneralPort() const { return generalPort_; }
  nbrt::ContextPort* ChartsPort() const { return chartsPort_; }
  // A context port in network mode 1, else a window-thread port with a thread of its own.
  bool NetworkPortIsContextPort() const { return networkContextPort_ != nullptr; }
  nbrt::ContextPort* NetworkContextPort() const { return networkContextPort_; }
  int NetworkWorkerCount() const { return networkWorkers_; }
  // A new strand of the service port (where the services run).
  nbrt::StrandPtr NewServiceStrand();
  // Strands of the "Charts" port: up to 8 per processor, then handed out again.
  nbrt::StrandPtr NewChartStrand();
  static int NetworkWorkersFor(int processors);

  // Login.
  void SetUser(const std::string& user, const std::string& password);
  const std::string& UserName() const { return user_; }
  // The logged-in trader's configuration (null before login).
  nbconfig::QVConfig* CurrentConfig() const;
  std::shared_ptr<nbconfig::QVConfig> CreateUserConfig(const std::string& user);
  nbconfig::ServiceConfig& GetConfigService() { return *configService_; }
  LinkManager& Links() { return links_; }
  // The login completed; the configuration may now be written at shutdown.
  void SetLoggedIn(bool loggedIn) { loggedIn_ = loggedIn; }
  bool IsLoggedIn() const { return loggedIn_; }

  // Accounts: the default (primary) account of kind 0, made by the constructor, and the
  // account map (kind 1, the logged-in user's and the other accounts its links name, and
  // kind 2, mock accounts by id).
  nbaccounts::Account& DefaultAccount() const { return *defaultAccount_; }
  // What it hands each account it makes: its own services and the host it was handed.
  nbaccounts::AccountServices& ServicesForAccounts() const;
  nbaccounts::AccountHost& HostForAccounts() const { return accountHost_; }
  // The account the user selected (null: none); windows take it, else the default account.
  nbaccounts::Account* SelectedAccount() const { return selectedAccount_; }
  // Selects an account (null: none); a change is told to the subscribers (7403).
  void SelectAccount(nbaccounts::Account* account);
  const std::map<std::string, std::shared_ptr<nbaccounts::Account>>& Accounts() const { return accounts_; }
  std::string FindById(int32_t id) const { return links_.FindById(id); }
  // The account with that id; null when absent.
  nbaccounts::Account* FindAccount(const std::string& id) const;
  // A mock account (kind 2) named by the id, whose configuration has the id as owner; the
  // name is kept as its secondary name.
  // Every account that joins the map is told to the subscribers (7408).
  const std::shared_ptr<nbaccounts::Account>& AddAccount(const std::string& id, const std::string& name);
  // Mock accounts brought in line with the current configuration's "MockAccounts".
  void UpdateAccounts();
  const std::map<std::string, std::shared_ptr<nbaccounts::Account>>& RemovedAccounts() const { return removedAccounts_; }
  // The user's other accounts that the login's links name, made (kind 1) before the login
  // loads the accounts' configurations; each joins the map as a trading account of its own.
  void AddLinkedAccounts();
  // After login: the user's account takes its links, the user's other accounts theirs (made
  // when missing) and ask for their day, mock accounts take their stored positions, and
  // every trading account the executor service (message 323).
  // The risk monitors' hooks go in first: the write-access flag, the quote log and, while
  // the window code has installed none, the announcements' frame.
  void SetUpAccounts();
  // Posts the executor service (null: none) to the account's thread.
  static void SetAccountExecutor(nbaccounts::Account& account, nbnet::Service* executor);
  // The executor of the named link moves to the address (the connection reconfigured, a
  // started one reconnecting) and is handed again to the trading accounts with that link;
  // an empty name stands for every trading account.
  void SetAccountExecutor(const std::string& link, const std::string& host, uint16_t port, bool ssl, bool trace);
  // The names of the executor links, in the order of their accounts, each once.
  std::vector<std::string> ExecutorLinkNames() const;
  // A server moved (1304). 'X': the account's executor, when its host differs, is
  // reconnected to the new host with its port and flags and handed to the account again.
  // 'Q' belongs to the quote service.
  void OnServerChange(char kind, const std::string& account, const std::string& host);
  // The trading settings changed: every account takes "PLShowNet" and the six fee rates,
  // tells its observers (316) and updates its buying power.
  void OnAccountChange();
  // The trading session changed: every account refreshes the margins of its underliers,
  // then the application notifies 7407.
  void OnTradingSessionChange();
  // Night trading: granted at login, reported by the configuration service and switched on.
  bool NightTradingAllowed() const { return nightTradingGranted && nightTradingReported && nightTradingSwitch; }
  bool nightTradingGranted = false;
  bool nightTradingReported = false;
  bool nightTradingSwitch = false;
  // The night session: night trading is allowed and the quote server's login reply reported
  // its night mode. Selects the night margin rates (any thread).
  bool InNightSession() const {
    return NightTradingAllowed() && (nightSession_.load(std::memory_order_relaxed) || fakeNight_.load(std::memory_order_relaxed));
  }
  void SetNightSession(bool night) { nightSession_.store(night, std::memory_order_relaxed); }
  // The developers' simulated night: flips it and announces the session again.
  void ToggleFakeNight() {
    fakeNight_.store(!fakeNight_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    OnTradingSessionChange();
  }
  bool FakeNight() const { return fakeNight_.load(std::memory_order_relaxed); }
  // ---- Closeout mode (toggled from the main frame; a quote window's paint switches it off for an
  // account without positions when closeouts may be disabled).
  std::atomic<bool> closeoutMode{false};
  // Set until the first market status, then whether the status is 'F' (open).
  bool MarketOpen() const { return marketOpen_; }
  // The last market status letter ('F': open).
  char MarketStatus() const;
  void SetMarketStatus(char letter);
  // The session state's two time values (the night-trading addition ends once the second
  // reaches the first).
  std::pair<int64_t, int64_t> sessionTimes{0, 0};
  // ---- Trading-day clock and execution sound (order sending and executor replies).
  // The executor's trading-day time from a buying-power report: kept only when it is not 0
  // and night trading is allowed.
  void SetTradingDayTime(int64_t value);
  // The trading day's time (the kept value, else 00:00 of today's market day) or the
  // previous trading day's (00:00 of the weekday before it), as UTC ticks.
  int64_t TradingDayTime(bool previous) const;
  int64_t tradingDayTime = 0;
  // The window layer's system sound; every account's fills play through it.
  std::function<void(uint32_t sound)> executionSound;
  // The sound an account is given: the application's, as it is when played.
  std::function<void(uint32_t sound)> ExecutionSound();
  // The window layer's neighbours of the user's configuration (the window ids, the commands
  // of trading events), installed when the configuration is made, before its rows arrive.
  std::function<void(nbconfig::QVConfig& config)> userConfigMade;
  // Whether unrealised profit counts in the buying power.
  bool unrealizedInBP = false;
  // A new account id from typed text: its first six characters above blank, then a
  // zero-padded counter filling eight characters; empty when every candidate is taken.
  std::string ShortAccountId(const std::string& text) const;

  // The configuration connection was lost: notes the time and runs the reconnection pass
  // after the grace period ("ReconnectGracePeriod") plus 100 ms.
  void CheckTradingConnectionStatus();
  int64_t ConfigLossTime() const { return configLossTime_; }

  // Server flags set at every login.
  bool scannerConfigured = false;
  bool portfolioMarginConfigured = false;
  bool useVpn = false;

  // Services: created once after login on the user-interface thread.
  void CreateServices();
  bool ServicesCreated() const { return servicesCreated_; }
  NamedThread* FindNamedThread(const std::string& name) const;
  ServiceAppServ* AppServService() const { return appServ_.get(); }
  // Login: the application-server service, made only for a port (loopback, programs of
  // this user only) and in network mode 1, whose transport its listener is; false when not
  // made (port 0, another mode, or it exists already).
  bool StartAppServService(uint16_t port, bool trace);
  // The order executor's connection, on "ExecutorThread" (null before CreateServices).
  nborders::ServiceExecutor* ExecutorService() const { return executor_.get(); }
  // The quote connections, on "QuoteServiceThread" and, when a scanner server is
  // configured, "ScannerServiceThread" (null before CreateServices). Without a scanner
  // server the quote service serves the scanner too.
  nbquotes::ServiceQuote* QuoteService() const { return quoteService_.get(); }
  nbquotes::ServiceQuote* ScannerService() const { return scannerService_ ? scannerService_.get() : quoteService_.get(); }
  // Whether the scanner has a connection of its own.
  bool HasScannerService() const { return scannerService_ != nullptr; }
  // The portfolio-margin connection, only when its server is configured (null otherwise).
  nbaccounts::ServicePortfolioMargin* PortfolioMarginService() const { return portfolioMargin_.get(); }
  // Security master: made by CreateServices with the "Quote" service (null before).
  nbsecmaster::SecurityMaster* GetSecurityMaster() const { return securityMaster_.get(); }
  // What the market data model takes from this application: the host the session's windows
  // make their quotes and books with. Made once; it answers from the services as they stand.
  nbmarketdata::MarketDataHost& MarketData();
  // The market sorter on "MarketSortPort" (null before CreateServices) and its strand, on
  // which the scanner's sort objects are made.
  nbsorter::MarketSorter* RootMarketSorter() const { return marketSorter_.get(); }
  // The root sorter when asked, for what may outlive this application (null once it ends).
  std::function<nbsorter::MarketSorter*()> RootMarketSorterSource();
  // Where the session's summaries subscribe: its quote and scanner services (null before
  // CreateServices).
  const std::shared_ptr<nbsecmaster::SummaryFeeds>& SessionSummaryFeeds() const { return summaryFeeds_; }
  nbrt::StrandPtr MarketSortStrand() const;
  nbsecmaster::ThermographFilteredSet* Thermographs() const { return thermographs_.get(); }
  // Points the quote services at the servers of the logged-in configuration ("SRV_Ip_",
  // "SRV_Port_", "SRV_SSL_") with the user's rights, and starts them.
  void ConnectQuoteService();
  // The statistics collector on the statistics strand (null before CreateServices).
  nbrt::PerformanceStatistics* Statistics() const { return statistics_.get(); }
  // The window layer's live device contexts and drawing objects, for the health record.
  std::function<int64_t()> drawingObjectCount;
  // The risers-and-fallers connection (null before CreateServices); configured and started
  // by the login's service step.
  nbquotes::ServiceRandF* RandFService() const { return randf_.get(); }
  void StartRandFService();
  // The subscription maps of the quote, scanner and risers-and-fallers services (none
  // before CreateServices).
  std::vector<std::shared_ptr<nbquotes::SubscriptionMap>> SubscriptionMaps() const;
  // Every map writes "Subscription Dump:" lines with its subscriptions to the log, each on
  // its own thread.
  void DumpSubscriptionsToLog();

  // News and ticker alerts: both connections are made by CreateServices (null before) and
  // pointed at the servers section's "News" and "TickerAlert"; the news cache starts the
  // news service. GetTickerAlert starts the ticker alert service when it has not yet, and
  // attaches the evaluator whenever it is not attached yet (a ticker alert window may have
  // started the service first).
  nbnews::ServiceNews* NewsService() const { return news_.get(); }
  // The historical chart connection and the chart data cache, made by CreateServices after the
  // security master (null before). The login then binds the cache to its services and points
  // the connection at the servers section's "HistChart" with the account name the login
  // carries, and starts it.
  nbcharts::ServiceHistChart* HistChartService() const { return histChart_.get(); }
  nbcharts::AChartCache* ChartCache() const { return chartCache_.get(); }
  void BindChartCache();
  void ConnectHistChartService();
  nbnews::ServiceTickerAlert* TickerAlertService() const { return tickerAlertService_.get(); }
  nbnews::TickerAlert* GetTickerAlert();

  // Trading VPN session, made on the general strand (replacing any kept before). The
  // session dials as soon as it exists: beforeStart runs there first, so an observer it
  // attaches sees the outcome.
  void CreateVPNSession(std::function<void(nbnet::VPNSession&)> beforeStart);
  void ReleaseVPNSession();
  bool HasVPNSession() const;

  ApplicationImpl& Impl() { return *impl_; }

  // Attaches an observer to the application's notifications (7403 selected account,
  // 7406 midnight, 7407 trading session, 7408 account added); the attachment detaches it
  // when it goes.
  nbrt::attachment Subscribe(nbrt::Observer* observer);
  nbrt::Observable& Notifier() { return *notifier_; }
  // The session's message log: where its lines for the Messages window go (any thread), and
  // whence the Messages windows get the cache. What the session makes is handed it.
  nbalerts::SessionMessageLog& Messages() { return *messageLog_; }
  // Where the session's firing alerts show their popup: the main frame's, handed while the
  // frame is there. A popup fired before the frame is made (a saved alert firing at logon)
  // shows over it once it is handed.
  void HandAlertPopups(nbalerts::AlertPopups* popups);
  nbalerts::AlertPopups* AlertPopupOutlet() const { return alertPopups_; }
  void ShowAlertPopup(const nbalerts::AlertPopupRequest& request);

  // Stops the service and waits (bounded, running this thread's queue) until its
  // connection is down, so that the service can be destroyed.
  static void StopAndRelease(nbnet::Service& service);

  // The counted starter of a service: the first call starts it; it stays started while a
  // starter is held.
  std::shared_ptr<ServiceStarter> StartService(nbnet::Service* service);

  // The orderly stop; reason and counts go to the log. Safe to call twice.
  void Shutdown(const std::string& reason, bool cancelOrders);
  // Order of the steps the last Shutdown ran (tests and the log).
  const std::vector<std::string>& ShutdownSteps() const { return shutdownSteps_; }
  // True when the last Shutdown could not write the configuration snapshot (logged).
  bool SnapshotFailed() const { return snapshotFailed_; }

  // The connection-lost warnings are shown through this (logged in any case): the text, and
  // what to call on the interface thread once the box is closed. Without it a warning is
  // only logged.
  std::function<void(const std::string& text, std::function<void()> closed)> warningSink;
  nbnet::MessageAlerter* Alerter() const { return alerter_.get(); }

  // The machine's IPv4 addresses other than loopback; "127.0.0.1" when there are none.
  static std::vector<std::string> GetLocalAddresses();

  // Counts of live orders and positions (the account model reports them).
  std::function<size_t()> orderCount;
  std::function<size_t()> positionCount;

 private:
  void InstallRiskHooks();
  void RemoveRiskHooks();
  void MakePorts();
  void LogTo(bool debug, std::string category, std::string text);

  static std::atomic<Application*> instance_;
  static std::atomic<bool> shuttingDown_;
  static std::atomic<bool> stopAsked_;

  StartupSettings settings_;
  std::filesystem::path dataFolder_;
  std::shared_ptr<nbrt::MemGroup> generalGroup_, networkGroup_, chartsGroup_;
  nbrt::ContextPort* generalPort_ = nullptr;
  nbrt::ContextPort* chartsPort_ = nullptr;
  nbrt::ContextPort* networkContextPort_ = nullptr;
  nbrt::WindowThreadPort* networkWindowPort_ = nullptr;
  int networkWorkers_ = 0;
  nbrt::StrandPtr defaultStrand_, generalStrand_, statisticsStrand_, serviceStrand_, chartsMaintenance_,
      networkMaintenance_;
  std::mutex chartMutex_;
  std::vector<nbrt::StrandPtr> chartStrands_;
  size_t nextChartStrand_ = 0;

  std::unique_ptr<LogSession> logSession_;
  std::mutex logMutex_;
  std::shared_ptr<LogFile> appLog_;
  std::unique_ptr<nbaccounts::TradingFrame> tradingFrame_;
  std::shared_ptr<LogFile> debugLog_;

  std::string user_;
  // The configuration CreateUserConfig made current, owned by its account in accounts_ (read
  // by the accounts on their threads).
  std::atomic<nbconfig::QVConfig*> userConfig_{nullptr};
  bool loggedIn_ = false;
  // The neighbours the application hands the user's configuration and its practice accounts';
  // they outlive the accounts.
  friend class ApplicationConfigHosts;
  std::unique_ptr<ApplicationConfigHosts> configHosts_;
  nbconfig::ConfigScreen& configScreen_;
  nbconfig::ConfigSectionHosts SessionConfigHosts();
  // What the accounts ask of the application and of the program above, handed to each.
  std::unique_ptr<ApplicationAccountServices> accountServices_;
  nbaccounts::AccountHost& accountHost_;
  std::shared_ptr<nbaccounts::Account> defaultAccount_;
  nbaccounts::Account* selectedAccount_ = nullptr;
  // The selected account's name, read with the per-account figures of level 1 messages.
  std::shared_ptr<nbsecmaster::CurrentAccount> currentAccount_;
  std::map<std::string, std::shared_ptr<nbaccounts::Account>> accounts_;
  void NotifyAccountAdded(const std::shared_ptr<nbaccounts::Account>& account);
  // Another account of the user's, named by the login's links: a trading account whose
  // configuration is not the current one.
  const std::shared_ptr<nbaccounts::Account>& AddLinkedAccount(const std::string& id);
  std::map<std::string, std::shared_ptr<nbaccounts::Account>> removedAccounts_;
  bool marketOpen_ = true;
  int64_t configLossTime_ = 0;
  LinkManager links_;
  std::shared_ptr<nbconfig::ServiceConfig> configService_;

  bool servicesCreated_ = false;
  std::vector<std::unique_ptr<NamedThread>> namedThreads_;
  std::shared_ptr<ServiceAppServ> appServ_;
  std::shared_ptr<nborders::ServiceExecutor> executor_;
  std::shared_ptr<ServiceStarter> executorStarter_;
  std::shared_ptr<nbquotes::ServiceQuote> MakeQuoteService(const std::string& name, const nbrt::StrandPtr& strand);
  // What the market data model takes from the application, handed once the services are made.
  friend class ApplicationMarketDataHost;
  std::shared_ptr<ApplicationMarketDataHost> marketDataHost_;  // held weakly by what is posted to it
  void HandMarketDataHost();
  void CreateMarketSorter();
  void CreateStatistics();
  void ConnectQuote(nbquotes::ServiceQuote& service, const std::string& kind, std::shared_ptr<ServiceStarter>& starter);
  std::shared_ptr<nbquotes::ServiceQuote> quoteService_, scannerService_;
  // Security master and thermograph set.
  std::unique_ptr<nbsecmaster::SecurityMaster> securityMaster_;
  std::shared_ptr<nbsecmaster::SummaryFeeds> summaryFeeds_;
  std::unique_ptr<nbsorter::FollowedAccount> followedAccount_;
  std::unique_ptr<nbsorter::MarketSorter> marketSorter_;
  std::atomic<bool> nightSession_{false};
  std::atomic<bool> fakeNight_{false};
  std::unique_ptr<nbsecmaster::ThermographFilteredSet> thermographs_;
  std::shared_ptr<ServiceStarter> quoteStarter_, scannerStarter_;
  std::mutex quoteSettingsMutex_;
  std::shared_ptr<const nbquotes::QuoteSessionSettings> quoteSettings_;
  // The hooks handed to the services reach this object only while it lives: a service may be
  // kept past it (a quote holds its quote service), and a report still queued then runs them.
  std::shared_ptr<nbnet::ServiceLife> hookLife_;
  // What reaches this object from outside its own calls (the network log sink, the summary
  // feeds, the sorter's host, the upload settings) reaches it while this lives: it ends late in
  // the destructor, just before the logs close.
  std::shared_ptr<nbnet::ServiceLife> ownLife_;
  std::shared_ptr<nbrt::PerformanceStatistics> statistics_;
  std::shared_ptr<nbquotes::ServiceRandF> randf_;
  // The portfolio-margin connection, while its server is configured.
  std::shared_ptr<nbaccounts::ServicePortfolioMargin> portfolioMargin_;
  std::shared_ptr<ServiceStarter> portfolioMarginStarter_;
  std::shared_ptr<ServiceStarter> randfStarter_;
  // News and ticker alerts.
  void ConfigureNewsServices();
  void InstallNewsEnvironment();
  std::shared_ptr<nbnews::ServiceNews> news_;
  std::shared_ptr<nbnews::ServiceTickerAlert> tickerAlertService_;
  std::unique_ptr<nbnews::TickerAlert> tickerAlert_;
  std::shared_ptr<ServiceStarter> tickerAlertStarter_;
  // Charts.
  std::shared_ptr<nbcharts::ServiceHistChart> histChart_;
  std::shared_ptr<ServiceStarter> histChartStarter_;
  std::unique_ptr<nbcharts::AChartCache> chartCache_;
  mutable std::mutex vpnMutex_;
  std::shared_ptr<nbnet::VPNSession> vpnSession_;
  std::unique_ptr<AppAlerterHost> alerterHost_;
  std::unique_ptr<nbnet::MessageAlerter> alerter_;
  std::unique_ptr<ApplicationImpl> impl_;
  std::unique_ptr<nbrt::Observable> notifier_;
  std::unique_ptr<nbalerts::SessionMessageLog> messageLog_;
  nbalerts::AlertPopups* alertPopups_ = nullptr;
  std::vector<nbalerts::AlertPopupRequest> heldAlertPopups_;  // user-interface thread
  std::mutex startersMutex_;
  std::map<nbnet::Service*, std::weak_ptr<ServiceStarter>> starters_;
  std::vector<std::string> shutdownSteps_;
  bool shutDown_ = false;
  bool snapshotFailed_ = false;
};

// Built once per process: the decimal digits of the process id, least significant first,
// followed by "NimbrelTraderHost".
const std::string& ProcessUniqueName();

// One entry in the application log (the debug log while no application log is open).
void AppLog(std::string category, std::string text);
// One entry in the debug log.
void AppDebugLog(std::string name, std::string text);

}  // namespace nbbusiness
