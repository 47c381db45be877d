#include "Business/Application.h"

#include "Business/sorter/MarketSorter.h"
#include "Business/sorter/SortColumns.h"

#include "Business/alerts/LiveAlert.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <unistd.h>
#include <netinet/in.h>
#include <thread>
#include <unordered_map>

#include "Business/AppAlerterHost.h"
#include "Business/ApplicationImpl.h"
#include "Business/ApplicationMessages.h"
#include "Business/LogSession.h"
#include "Business/NamedThread.h"
#include "Business/accounts/SymDataRequest.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/AccountImpl.h"
#include "Business/accounts/EcnOrderIterator.h"
#include "Business/accounts/RiskMonitor.h"
#include "Business/accounts/TradingMonitor.h"
#include "Business/accounts/ServicePortfolioMargin.h"
#include "Business/accounts/UnderlierGroup.h"
#include "Business/alerts/MessagesCache.h"
#include "Business/marketdata/GlobalQuoteData.h"
#include "Business/marketdata/MarketDataHost.h"
#include "Business/marketdata/MarketDataMessages.h"
#include "Business/marketdata/Quote.h"
#include "Business/marketdata/QuoteDataConfig.h"
#include "Business/ServiceStarter.h"
#include "Business/ServiceAppServ.h"
#include "Business/orders/Order.h"
#include "Business/orders/OrderRouter.h"
#include "Business/orders/OrderSettings.h"
#include "Business/orders/ServiceExecutor.h"
#include "Business/orders/ServiceExecutorDetails.h"
#include "Business/quotes/KeyedMaps.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/quotes/QuoteParserState.h"
#include "Business/quotes/QuoteLatencyStats.h"
#include "Business/quotes/ServiceQuote.h"
#include "Business/secmaster/CurrentAccount.h"
#include "Business/secmaster/OptionSymbol.h"
#include "Business/secmaster/SecurityMaster.h"
#include "Business/secmaster/Thermograph.h"
#include "config/ConfigMessages.h"
#include "config/ConfigSectionHosts.h"
#include "Business/quotes/ServiceRandF.h"
#include "Business/quotes/SubscriptionDump.h"
#include "Business/accounts/Position.h"
#include "Business/charts/AChartCache.h"
#include "Business/charts/ServiceHistChart.h"
#include "Business/news/NewsEnvironment.h"
#include "Business/news/ServiceNews.h"
#include "Business/news/ServiceTickerAlert.h"
#include "Business/news/TickerAlert.h"
#include "config/ConfigRecords.h"
#include "config/ConfigValueAtomic.h"
#include "config/QVConfig.h"
#include "config/QVConfigHandlers.h"
#include "config/QVConfigTest.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigImpl.h"
#include "config/QVConfigQuotes.h"
#include "runtime/TimeZoneInfo.h"
#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigServers.h"
#include "config/QVConfigTrading.h"
#include "config/ServiceConfig.h"
#include "net/NetEnvironment.h"
#include "net/InternalMessages.h"
#include "net/MessageAlerter.h"
#include "net/NetLog.h"
#include "net/SocketIo.h"
#include "net/VPNSession.h"
#include "platform/core/Clock.h"
#include "platform/core/CrashDumpSettings.h"
#include "platform/core/CrashReporter.h"
#include "platform/core/RegistryStore.h"
#include "platform/core/DataPaths.h"
#include "platform/core/ThreadQueue.h"
#include "platform/core/WindowRegistry.h"
#include "runtime/AppRuntime.h"
#include "runtime/CollectibleStat.h"
#include "runtime/ContextPort.h"
#include "runtime/MemGroup.h"
#include "runtime/NBThread.h"
#include "runtime/Observable.h"
#include "runtime/Observer.h"
#include "runtime/ObserverSet.h"
#include "runtime/WindowThread.h"
#include "runtime/WindowThreadPort.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;
namespace NBPtr = nbrt::NBPtr;

using nbrt::Observable;
using nbrt::Observer;
using nbrt::ObserverRef;
using nbrt::attachment;
using nbrt::ObserverSet;

using nbaccounts::Account;
using nbaccounts::AccountEnvironment;
using nbaccounts::AccountServices;
using nbaccounts::EcnIteratorSettings;
using nbaccounts::FindSharedByKey;
using nbaccounts::Position;
using nbaccounts::RiskMonitor;
using nbaccounts::ServicePortfolioMargin;
using nbaccounts::SymDataQuotes;
using nbaccounts::SymDataRequest;
using nbaccounts::TradingFrame;
using nbaccounts::TradingMonitor;
using nborders::GetMarketAlias;
using nborders::OrderRouter;
using nborders::OrderSettings;
using nborders::ServiceExecutor;
using nborders::SymData;
using nborders::SymbolDataTable;
namespace AccountMessages = nbaccounts::AccountMessages;

using nbconfig::ConfigAccount;
using nbconfig::ConfigAccounts;
using nbconfig::ConfigMessageLog;
using nbconfig::ConfigScreen;
using nbconfig::ConfigSectionHosts;
using nbconfig::ConfigServices;
using nbconfig::ConfigValueAtomic;
using nbconfig::MockAccount;
using nbconfig::QVConfig;
using nbconfig::ConfigValueWatch;
using nbconfig::QVConfigMMBoxes;
using nbconfig::QVConfigRights;
using nbconfig::QVConfigServers;
using nbconfig::QVConfigTest;
using nbconfig::QVConfigTrading;
using nbconfig::ServiceConfig;
using plat::MSG;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbquotes::CollectSubscriptionLines;
using nbquotes::QuoteServiceHooks;
using nbquotes::QuoteSessionSettings;
using nbquotes::ServiceQuote;
using nbquotes::ServiceRandF;
using nbquotes::SetQuoteDrops;
using nbquotes::Stat_Beacon;
using nbquotes::Stat_HeartBeats;
using nbquotes::SubscriptionMap;
using nbnet::MakeMessage;
using nbnet::MessageAlerter;
using nbnet::RequestTextMessage;
using nbnet::Service;
using nbnet::ServiceHold;
using nbnet::ServiceLife;
using nbnet::VPNSession;
using nbrt::AppRuntime;
using nbrt::ObserverQueue;

using nbrt::Strand;
using nbrt::StrandPtr;

using nbrt::ContextPort;
using nbrt::NBThread;
using nbrt::PortService;
using nbrt::WindowThread;
using nbrt::WindowThreadPort;

using nbrt::MemGroup;

using nbrt::CollectibleStatCategory;
using nbrt::PerformanceStatistics;

using nbrt::ConvertTime;
using nbrt::CurrentUtcDay;
using nbrt::DateTimeParts;
using nbrt::MarketTimeZone;
using nbrt::UtcTimeZone;
using nbrt::kTicksPerDay;

using nbmarketdata::GlobalQuoteData;
using nbmarketdata::MarketDataHost;
using nbmarketdata::Quote;
using nbmarketdata::QuoteSecurityMaster;

namespace nbbusiness {

namespace QuoteDataConfig = nbmarketdata::QuoteDataConfig;
namespace QuoteProcessFlags = nbmarketdata::QuoteProcessFlags;

using nbsecmaster::OptionInfoFromReply;
using nbsecmaster::SecurityMaster;
using nbsecmaster::ThermographFilteredSet;

using nbalerts::MessagesCache;
using nbalerts::InstallApplicationAlerts;
using nbalerts::StartApplicationAlerts;

using nbnews::NewsEnvironment;
using nbnews::PositionCounts;
using nbnews::ServiceNews;
using nbnews::ServiceTickerAlert;
using nbnews::TickerAlert;

using nbsorter::MarketSorter;
using nbsorter::MarketSorterHost;
using nbsorter::ServiceSummaryFeeds;

using nbcharts::AChartCache;
using nbcharts::ChartDataEnvironment;
using nbcharts::ServiceHistChart;

std::atomic<Application*> Application::instance_{nullptr};
std::atomic<bool> Application::shuttingDown_{false};
std::atomic<bool> Application::stopAsked_{false};

namespace {
const char* const kNamedThreads[] = {"ExecutorThread", "QuoteServiceThread", "ScannerServiceThread", "MarketSortPort"};

int Processors() { return std::max(1u, std::thread::hardware_concurrency()); }

// Returns once what was queued on the strand so far has run there (or was dropped with the
// strand). The bound only keeps a strand that never comes back from holding the exit.
void AwaitQueuedOn(const StrandPtr& strand) {
  if (!strand || NBThread::GetStrandPtr().get() == strand.get()) return;
  auto ran = std::make_shared<std::promise<void>>();
  std::future<void> done = ran->get_future();
  strand->Post([ran] { ran->set_value(); });
  ran.reset();  // a call dropped unrun lets go of the promise, which ends the wait
  done.wait_for(std::chrono::seconds(30));
}

// A market's liquidity codes (each "LiquidityCodes" entry a venue, then '+' or '=' and a code
// letter) as one text of sign and letter pairs; "~" when the market has none.
std::string LiquidityText(QVConfig* config, const std::string& market) {
  std::string text;
  if (config && config->Quotes())
    for (const std::string& entry : config->Quotes()->LiquidityCodes.value) {
      const size_t sign = entry.find_first_of("+=");
      if (sign != market.size() || sign + 1 >= entry.size() || entry.compare(0, sign, market) != 0) continue;
      text += entry.substr(sign, 2);
    }
  return text.empty() ? "~" : text;
}
}  // namespace

// What the application's accounts ask of it: its logs and log session, the session and market
// state, the liquidity codes of the current configuration, the trading-day clock and the
// security master of the login (none before the first: no NYSE symbol, no permission, the full
// requirement).
class ApplicationAccountServices final : public AccountServices, private nborders::SecurityMasterLink {
 public:
  ApplicationAccountServices(Application& app, AccountEnvironment environment)
      : app_(app), environment_(std::move(environment)) {}

  void Log(const std::string& category, const std::string& text) override { app_.Log(category, text); }
  void DebugLog(const std::string& category, const std::string& text) override { app_.DebugLog(category, text); }
  std::shared_ptr<LogFile> LogFileFor(const std::string& name, const std::filesystem::path& path) override {
    return app_.GetLogSession().GetLogFile(name, path);
  }
  bool NightTradingAllowed() override { return app_.NightTradingAllowed(); }
  std::optional<std::pair<int64_t, int64_t>> SessionTimes() override { return app_.sessionTimes; }
  std::optional<char> MarketStatus() override { return app_.MarketStatus(); }
  bool MarketOpen() override { return app_.MarketOpen(); }
  void SubscribeQuotes(nbaccounts::QuoteFeed feed, const std::string& symbol, nbrt::Observer* observer,
                       bool subscribe) override {
    ServiceQuote* quotes = app_.QuoteService();
    if (!quotes) return;
    nbaccounts::SubscribeQuoteFeed(*quotes, feed, symbol, observer, subscribe);
  }
  nbrt::attachment SubscribeToSession(nbrt::Observer* observer) override { return app_.Subscribe(observer); }
  std::string DeviceOfLink(int32_t linkId) override { return app_.FindById(linkId); }
  std::string LiquidityText(const std::string& market) override { return nbbusiness::LiquidityText(app_.CurrentConfig(), market); }
  int64_t TradingDayTime(bool previous) override { return app_.TradingDayTime(previous); }
  void TradingDayValue(int64_t value) override { app_.SetTradingDayTime(value); }
  QVConfig* UserConfig() override { return app_.CurrentConfig(); }
  bool Stopping() override { return Application::IsStopping(); }
  const nborders::SecurityMasterLink& SecurityMaster() override { return *this; }
  std::shared_ptr<ServicePortfolioMargin> PortfolioMargin() override {
    std::lock_guard<std::mutex> lock(portfolioMarginMutex_);
    return portfolioMargin_.lock();
  }
  nbmarketdata::MarketDataHost& MarketData() override { return app_.MarketData(); }
  size_t AccountCount() override { return app_.Accounts().size(); }
  Account* DefaultAccount() override { return &app_.DefaultAccount(); }
  bool CloseoutMode() override { return app_.closeoutMode.load(); }
  const AccountEnvironment& Environment() override { return environment_; }
  // The login's portfolio-margin connection, held by the application (user-interface thread;
  // accounts read it on theirs).
  void HandPortfolioMargin(const std::shared_ptr<ServicePortfolioMargin>& service) {
    std::lock_guard<std::mutex> lock(portfolioMarginMutex_);
    portfolioMargin_ = service;
  }

 private:
  double GetMarginRequirement(std::string_view groupCode, bool isShort) const override {
    const nborders::SecurityMasterLink* master = app_.GetSecurityMaster();
    return master ? master->GetMarginRequirement(groupCode, isShort) : 100;
  }
  bool IsNyseSymbol(std::string_view symbol) const override {
    const nborders::SecurityMasterLink* master = app_.GetSecurityMaster();
    return master && master->IsNyseSymbol(symbol);
  }
  bool CheckQuotePermission(std::string_view symbol, std::string_view market) const override {
    const nborders::SecurityMasterLink* master = app_.GetSecurityMaster();
    return master && master->CheckQuotePermission(symbol, market);
  }
  std::string ContractTypeName(int32_t code) const override {
    const nborders::SecurityMasterLink* master = app_.GetSecurityMaster();
    return master ? master->ContractTypeName(code) : std::string();
  }

  Application& app_;
  const AccountEnvironment environment_;
  std::mutex portfolioMarginMutex_;
  std::weak_ptr<ServicePortfolioMargin> portfolioMargin_;
};

nbaccounts::AccountServices& Application::ServicesForAccounts() const { return *accountServices_; }

bool Application::ForgetEndedApplication() {
  if (Get()) return false;
  shuttingDown_.store(false, std::memory_order_release);
  stopAsked_.store(false, std::memory_order_release);
  return true;
}

int Application::NetworkWorkersFor(int processors) {
  int n = std::clamp(processors / 2, 1, 8);
  return std::max(1, n * 3 / 2);
}

// The application's side of its configurations: the Messages window, its accounts and the
// performance statistics. The order router follows the routes itself
// (OrderRouter::FollowConfiguration) and the security master the scanner rights.
// The market data model's neighbours: the quote service, the rights, the logs and the account
// the trader works in.
class ApplicationMarketDataHost final : public MarketDataHost {
 public:
  // Made on the user-interface thread.
  explicit ApplicationMarketDataHost(Application& app) : app_(app), ui_(std::this_thread::get_id()) {}

  std::shared_ptr<ServiceQuote> QuoteService() override { return app_.quoteService_; }
  bool ShuttingDown() override { return Application::IsShuttingDown(); }
  // Supervised orders: a quote's symbol data, from the table or looked up at the quote service
  // (orders of a quote without it are refused).
  std::shared_ptr<void> RequestSymData(const std::string& symbol, SymDataCallback done) override {
    if (auto known = SymbolDataTable::Find(symbol); known && known->valid) {
      done(known);
      return nullptr;
    }
    auto request = SymDataRequest::Make(symbol, [done](const std::shared_ptr<const SymData>& data) { done(data); });
    request->Start();
    return request;
  }

  bool HasRight(const std::string& right) override {
    QVConfig* config = app_.CurrentConfig();
    return config && config->Rights().HasEntitlement(right);
  }
  // Canonical quotes keep their books, the listed books come with none and the dump shows six
  // levels: the program has never set these otherwise.
  bool CanonicalWithoutBook() override { return false; }
  std::set<std::string> ListedDirectBooks() override { return {}; }
  DepthTable DirectBookDepths() override { return QuoteDataConfig::DirectBookDepths(app_.CurrentConfig()); }
  int32_t DumpDepth() override { return 6; }

  void AppLog(const std::string& category, const std::string& text) override { app_.Log(category, text); }
  // The level 2 timing statistic's lines go to the messages window.
  void PostMessageLine(const std::string& text, uint32_t messageClass) override {
    app_.Messages().PostText(text, 0, messageClass);
  }
  void AppDebugLog(const std::string& log, const std::string& text) override { app_.DebugLog(log, text); }

  // The level 1 borrow figures of the account the trader works in.
  int32_t CurrentAccountIndex(const std::unordered_map<std::string, int32_t>& byAccount) override {
    return app_.currentAccount_->LookupIndex(byAccount);
  }
  std::string MarginGroup() override {
    return app_.defaultAccount_ ? app_.defaultAccount_->MarginGroup() : std::string();
  }
  const nbaccounts::Account* FollowedAccount() override {
    if (Account* selected = app_.SelectedAccount()) return selected;
    return app_.defaultAccount_.get();
  }
  QVConfig* UserConfig() override { return app_.CurrentConfig(); }

  std::optional<std::thread::id> UserInterfaceThread() override { return ui_; }

  // The application's security master of the login (none between two).
  QuoteSecurityMaster& SecurityMaster() override { return link_; }
  nbsecmaster::QuoteLink& Link() { return link_; }

  // The application's registries, gone with it (first: their quotes answer through the rest).
  nbmarketdata::QuoteRegistry& Quotes() override { return quotes_; }

  // A change of the configuration's direct book depths ("MMB_IntegrateEcn") installs and
  // announces a new global quote data record; null follows none.
  void FollowDepths(QVConfig* config) {
    depthsWatch_.reset();
    QVConfigMMBoxes* boxes = config ? config->MMBoxes() : nullptr;
    if (!boxes) return;
    depthsWatch_ = std::make_unique<ConfigValueWatch>(&boxes->MMB_IntegrateEcn, [this, boxes] {
      QuoteDataConfig::DepthsChanged(*this, boxes->MMB_IntegrateEcn.value);
    });
  }

 private:
  Application& app_;
  const std::thread::id ui_;
  nbsecmaster::QuoteLink link_;
  nbmarketdata::QuoteRegistry quotes_{*this};
  std::unique_ptr<ConfigValueWatch> depthsWatch_;
};

class ApplicationConfigHosts final : public ConfigMessageLog, public ConfigAccounts, public ConfigServices {
 public:
  explicit ApplicationConfigHosts(Application& app) : app_(app) {}

  // The risk log's messages and the short approvals go to the Messages window.
  void PostMessageLine(const std::string& text, uint32_t lineClass) override {
    app_.Messages().PostText(text, 0, lineClass);
  }
  void PostMessagesText(const std::string& text, int category, uint32_t colour) override {
    app_.Messages().PostText(text, category, colour);
  }

  std::vector<ConfigAccount*> Accounts(ConfigAccount*) override {
    std::vector<ConfigAccount*> all;
    if (app_.defaultAccount_) all.push_back(app_.defaultAccount_.get());
    for (const auto& [key, a] : app_.accounts_) all.push_back(a.get());
    return all;
  }
  void AccountChange() override { app_.OnAccountChange(); }
  void ProfitAlgorithm(int32_t) override {
    if (app_.defaultAccount_) app_.defaultAccount_->SetPLMethod();
    for (const auto& [key, a] : app_.accounts_) a->SetPLMethod();
  }

  void RebuildOrderRouter() override {}
  void RebuildScannerLists() override {}
  bool PerformancePeriods(int64_t period, int64_t heartbeat, int64_t beacon) override {
    PerformanceStatistics* stats = app_.Statistics();
    if (!stats) return false;
    stats->SetPeriod(period);
    stats->ResetHeartBeats(static_cast<uint32_t>(heartbeat / 10000));
    stats->ResetBeacon(static_cast<uint32_t>(beacon / 10000));
    return true;
  }

 private:
  Application& app_;
};

namespace {

// The neighbours of the configurations of the default account and the linked accounts: their
// settings report on no screen and in no log, rebuild nothing and reach only their own account.
class OwnSettingsOnly final : public ConfigScreen, public ConfigMessageLog, public ConfigAccounts, public ConfigServices {
 public:
  void ShowMessageBox(const std::string&) override {}
  void FrameMessage(const std::string&, int) override {}
  void RefreshQuoteWindows(const std::string&) override {}
  void ModifierIndicator(uint32_t) override {}
  void PageNamesChanged(bool) override {}
  void PostMessageLine(const std::string&, uint32_t) override {}
  void PostMessagesText(const std::string&, int, uint32_t) override {}
  std::vector<ConfigAccount*> Accounts(ConfigAccount* own) override {
    if (!own) return {};
    return {own};
  }
  void AccountChange() override {}
  void ProfitAlgorithm(int32_t) override {}
  void RebuildOrderRouter() override {}
  void RebuildScannerLists() override {}
  bool PerformancePeriods(int64_t, int64_t, int64_t) override { return false; }
};

ConfigSectionHosts OwnSettingsOnlyHosts() {
  static OwnSettingsOnly hosts;
  return {hosts, hosts, hosts, hosts};
}

}  // namespace

Application::Application(const StartupSettings& settings, nbaccounts::AccountHost& accountHost,
                         nbconfig::ConfigScreen& configScreen, std::filesystem::path dataFolder)
    : settings_(settings),
      dataFolder_(dataFolder.empty() ? plat::UserDataFolder() : std::move(dataFolder)),
      configScreen_(configScreen),
      accountHost_(accountHost),
      currentAccount_(std::make_shared<nbsecmaster::CurrentAccount>()) {
  shuttingDown_.store(false, std::memory_order_release);
  stopAsked_.store(false, std::memory_order_release);
  hookLife_ = std::make_shared<ServiceLife>(std::make_shared<std::atomic<bool>>(true));
  ownLife_ = std::make_shared<ServiceLife>(std::make_shared<std::atomic<bool>>(true));
  WindowThread* main = AppRuntime::MainThread();
  defaultStrand_ = main ? main->OwnStrand() : Strand::Create(AppRuntime::AppPort());
  MakePorts();
  logSession_ = std::make_unique<LogSession>(generalStrand_);
  logSession_->SetUploadContext(MakeUploadContext());
  instance_.store(this, std::memory_order_release);

  nbnet::NetEnvironment& net = nbnet::Net();
  net.rcvbuf = settings_.rcvbuf;
  net.sndbuf = settings_.sndbuf;
  net.tracercvd = settings_.tracercvd;
  net.tracesent = settings_.tracesent;
  net.networkMode = settings_.networkMode;
  net.networkPort = networkContextPort_;
  net.dataFolder = dataFolder_.string();
  net.loginUser.clear();
  net.sideQueue = defaultStrand_->Queue();
  net.isShuttingDown = [] { return Application::IsShuttingDown(); };
  nbnet::SetNetLogSink([this, life = ownLife_](std::string_view category, std::string_view text, bool debug) {
    ServiceLife::Use use(life.get());
    if (use) LogTo(debug, std::string(category), std::string(text));
  });

  configService_ = Service::Make<ServiceConfig>(NewServiceStrand());
  impl_ = std::make_unique<ApplicationImpl>(*this);
  notifier_ = std::make_unique<Observable>(defaultStrand_->Queue());
  messageLog_ = std::make_unique<nbalerts::SessionMessageLog>(*this);

  // What the accounts read of the session's settings, handed with their services.
  AccountEnvironment env;
  env.multiLink = settings_.MultiLinkMode();
  env.sequenceCheck = settings_.syncExecutorWithConfig;
  env.accountTimeoutMs = settings_.accountTimeout;
  env.writeAccessTimeoutMs = settings_.writeAccessTimeout;
  env.deviceName = settings_.deviceName;
  env.logFolder = dataFolder_;
  env.configService = configService_.get();
  accountServices_ = std::make_unique<ApplicationAccountServices>(*this, std::move(env));
  configHosts_ = std::make_unique<ApplicationConfigHosts>(*this);
  defaultAccount_ =
      Observer::make_shared_d<Account>(*accountServices_, accountHost_, OwnSettingsOnlyHosts(), 0, std::string(), false);
  defaultAccount_->beep = ExecutionSound();
  orderCount = [this] {
    size_t n = defaultAccount_ ? defaultAccount_->activeOrders.size() : 0;
    for (const auto& [id, a] : accounts_) n += a->activeOrders.size();
    return n;
  };
  positionCount = [this] {
    size_t n = defaultAccount_ ? defaultAccount_->openPositions.size() : 0;
    for (const auto& [id, a] : accounts_) n += a->openPositions.size();
    return n;
  };
}

Application::~Application() {
  // Mend: a service kept past this object (a quote holds its quote service) still runs the
  // reports queued before its stop, a connection's among them; its hooks reach nothing of
  // this object from here on.
  hookLife_->End();
  impl_->StopReconnectionCheck();
  // The sort objects of the windows closed before live on the sorter's strand and still reach
  // the sorter there as they go: they are done with it before it goes.
  if (marketSorter_) AwaitQueuedOn(MarketSortStrand());
  marketSorter_.reset();
  alerter_.reset();
  // The accounts leave their services first, each logging off its links while every account
  // they log on through is still there (an account's destruction reads its logon account).
  for (auto& [name, account] : accounts_)
    if (account) account->OnExecutorIpChange(nullptr);
  for (auto& [name, account] : removedAccounts_)
    if (account) account->OnExecutorIpChange(nullptr);
  userConfig_.store(nullptr, std::memory_order_release);
  accounts_.clear();
  removedAccounts_.clear();
  defaultAccount_.reset();
  RemoveRiskHooks();
  if (appServ_) StopAndRelease(*appServ_);
  appServ_.reset();
  if (configService_) StopAndRelease(*configService_);
  executorStarter_.reset();
  impl_->ObserveConnectionFailures(ApplicationImpl::kExecutorFailure, nullptr, {});
  impl_->ObserveConnectionFailures(ApplicationImpl::kQuoteFailure, nullptr, {});
  if (executor_) {
    StopAndRelease(*executor_);
    // A keep-alive round may be reading the service on its strand.
    executor_->Details().StopKeepAlive();
    AwaitQueuedOn(executor_->GetStrand());
  }
  executor_.reset();
  impl_->ObserveQuoteService(nullptr);
  SymDataQuotes::Set(nullptr);
  quoteStarter_.reset();
  scannerStarter_.reset();
  if (scannerService_) StopAndRelease(*scannerService_);
  scannerService_.reset();
  // The chart cache leaves its services before they go.
  chartCache_.reset();
  ChartDataEnvironment::Get() = ChartDataEnvironment();
  histChartStarter_.reset();
  if (histChart_) StopAndRelease(*histChart_);
  histChart_.reset();
  if (quoteService_) {
    StopAndRelease(*quoteService_);
    quoteService_->ReleasePositionEventQuotes();
  }
  // The security master observes the quote service, whose parser called into it until it stopped.
  if (marketDataHost_) marketDataHost_->Link().Leave(securityMaster_.get());
  securityMaster_.reset();
  thermographs_.reset();
  quoteService_.reset();
  // The market data model's host leaves the configuration's depths.
  if (marketDataHost_) marketDataHost_->FollowDepths(nullptr);
  if (PerformanceStatistics::Instance() == statistics_) PerformanceStatistics::Instance().reset();
  statistics_.reset();
  randfStarter_.reset();
  if (randf_) StopAndRelease(*randf_);
  randf_.reset();
  // News and ticker alerts.
  NewsEnvironment::Get() = NewsEnvironment();
  tickerAlert_.reset();
  tickerAlertStarter_.reset();
  if (tickerAlertService_) StopAndRelease(*tickerAlertService_);
  tickerAlertService_.reset();
  if (news_) StopAndRelease(*news_);
  news_.reset();
  ReleaseVPNSession();
  namedThreads_.clear();
  configService_.reset();
  nbnet::SetNetLogSink(nullptr);
  ownLife_->End();  // a network thread may still hold the sink, the sorter's strand the feeds
  instance_.store(nullptr, std::memory_order_release);
  {
    std::lock_guard<std::mutex> lock(logMutex_);
    appLog_.reset();
    debugLog_.reset();
  }
  logSession_.reset();
  nbnet::Net().sideQueue.reset();
  nbnet::Net().networkPort = nullptr;
  nbnet::Net().isShuttingDown = nullptr;
  impl_.reset();
  notifier_.reset();
  chartStrands_.clear();
  serviceStrand_.reset();
  statisticsStrand_.reset();
  generalStrand_.reset();
  chartsMaintenance_.reset();
  networkMaintenance_.reset();
  if (networkContextPort_) networkContextPort_->Release();
  if (networkWindowPort_) networkWindowPort_->Release();
  if (chartsPort_) chartsPort_->Release();
  if (generalPort_) generalPort_->Release();
}

void Application::MakePorts() {
  generalGroup_ = MemGroup::Create("general");
  networkGroup_ = MemGroup::Create("NetworkPort");
  chartsGroup_ = MemGroup::Create("Charts");
  generalPort_ = ContextPort::Create(generalGroup_, std::min(3, Processors()));
  chartsPort_ = ContextPort::Create(chartsGroup_, std::clamp(Processors() / 2, 1, 4));
  networkWorkers_ = NetworkWorkersFor(Processors());
  if (settings_.networkMode == 1) {
    networkContextPort_ = ContextPort::Create(networkGroup_, networkWorkers_);
    networkMaintenance_ = Strand::Create(networkContextPort_);
  } else {
    networkWindowPort_ = WindowThreadPort::Create(networkGroup_, PortService::OwnThread);
    networkMaintenance_ = Strand::Create(networkWindowPort_);
  }
  generalStrand_ = Strand::Create(generalPort_);
  statisticsStrand_ = generalStrand_;
  chartsMaintenance_ = Strand::Create(chartsPort_);
  serviceStrand_ = networkMaintenance_;
  // The sockets' I/O thread starts off this thread now, not in the first connect.
  networkMaintenance_->Post([] { nbnet::StartSocketIo(); });
  // Each group runs its maintenance on a strand of its own port.
  if (const auto& app = AppRuntime::AppGroup()) app->InitMemGroup(defaultStrand_);
  if (generalGroup_) generalGroup_->InitMemGroup(generalStrand_);
  if (networkGroup_) networkGroup_->InitMemGroup(networkMaintenance_);
  if (chartsGroup_) chartsGroup_->InitMemGroup(chartsMaintenance_);
}

std::string Application::GetVersionText() { return NB_VERSION_TEXT; }

const std::shared_ptr<ObserverQueue>& Application::DefaultQueue() const { return defaultStrand_->Queue(); }

StrandPtr Application::NewServiceStrand() {
  if (networkContextPort_) return Strand::Create(networkContextPort_);
  // In window-thread mode every service runs on the one network thread.
  return Strand::Create(networkWindowPort_);
}

StrandPtr Application::NewChartStrand() {
  std::lock_guard<std::mutex> lock(chartMutex_);
  size_t limit = static_cast<size_t>(8 * Processors());
  if (chartStrands_.size() < limit) {
    chartStrands_.push_back(Strand::Create(chartsPort_));
    return chartStrands_.back();
  }
  return chartStrands_[nextChartStrand_++ % chartStrands_.size()];
}

void Application::LogTo(bool debug, std::string category, std::string text) {
  std::shared_ptr<LogFile> file;
  {
    std::lock_guard<std::mutex> lock(logMutex_);
    if (!logSession_) return;
    if (!debug && appLog_) {
      file = appLog_;
    } else {
      if (!debugLog_) {
        std::string user = logSession_->UserName();
        std::string name = "DebugLog_" + plat::SafeFileName(user.empty() ? "DEFAULT" : user);
        debugLog_ = logSession_->GetLogFile(name, dataFolder_ / (name + ".log"));
      }
      file = debugLog_;
    }
  }
  file->OnLogMessage(std::move(category), std::move(text));
}

UploadContext Application::MakeUploadContext() const {
  UploadContext context;
  context.logFolder = dataFolder_;
  context.versionText = GetVersionText();
  const std::filesystem::path trusted = dataFolder_ / "certs" / "trusted.pem";
  // Read when the transfer starts, from the logged-in trader's configuration.
  context.settings = [this, life = ownLife_, trusted] {
    UploadSettings s;
    s.trustedCertificates = trusted;
    if (ServiceLife::Use use(life.get()); use) {
      s.allowPlainFtp = settings_.usageFtpAllowPlain;
      if (QVConfig* config = CurrentConfig()) {
        s.server = config->Settings().UsageFtpServer.value;
        s.user = config->Settings().UsageFtpUser.value;
        s.password = config->Settings().UsageFtpPassword.value;
      }
    }
    return s;
  };
  context.log = [](const std::string& text) { AppDebugLog("Upload", text); };
  // The newest dumps where the crash-dump settings send them (the default folder without any).
  context.crashDumps = [] {
    auto dumpSettings = plat::CrashDumpSettings::Load(plat::RegistryStore::User(), "Nimbrel");
    std::string folder = dumpSettings ? dumpSettings->Folder() : plat::CrashDumpSettings::DefaultFolder();
    // Sent with their frames named (a report another running copy's crash left meanwhile too).
    plat::CrashReporter::ResolveReports(folder, "Nimbrel");
    std::vector<std::filesystem::path> dumps;
    for (const std::string& file : plat::CrashDumpSettings::NewestDumps(folder)) dumps.emplace_back(file);
    return dumps;
  };
  return context;
}

void Application::Log(std::string category, std::string text) { LogTo(false, std::move(category), std::move(text)); }

void Application::DebugLog(std::string category, std::string text) {
  LogTo(true, std::move(category), std::move(text));
}

void Application::OpenLogFile(const std::string& name) {
  std::string safe = plat::SafeFileName(name, "DEFAULT");
  auto file = logSession_->GetLogFile(safe + "_UI", dataFolder_ / (safe + ".log"));
  std::lock_guard<std::mutex> lock(logMutex_);
  appLog_ = std::move(file);
}

void Application::SetUser(const std::string& user, const std::string& password) {
  user_ = user;
  nbnet::Net().loginUser = plat::SafeFileName(user);
  logSession_->SetUserName(user);
  Account* account = nullptr;
  {
    std::lock_guard<std::mutex> lock(logMutex_);
    debugLog_.reset();  // the next entry opens the user's debug log
  }
  OpenLogFile(user);
  auto config = CreateUserConfig(user);
  config->SetPassword(password);
  // The user's account: its name, log file and configuration subscription; links follow.
  account = FindAccount(user);
  if (account && account->name.empty())
    account->OpenLog(user, 0, password, "", "", 0, account);
  else if (account)
    account->logonPassword = password;  // a later attempt of the same login: its links log on with this one
}

std::shared_ptr<QVConfig> Application::CreateUserConfig(const std::string& user) {
  auto it = accounts_.find(user);
  if (it != accounts_.end() && it->second->config) {
    if (it->second->config->IsCurrent()) {
      userConfig_.store(it->second->config.get(), std::memory_order_release);
      InstallApplicationAlerts(*this, *it->second->config, hookLife_);
    }
    return std::shared_ptr<QVConfig>(it->second, it->second->config.get());
  }
  auto account = Observer::make_shared_d<Account>(*accountServices_, accountHost_, SessionConfigHosts(), 1, user, true);
  account->beep = ExecutionSound();
  QVConfig* config = account->config.get();
  userConfig_.store(config, std::memory_order_release);
  // The user's alerts run in this session.
  InstallApplicationAlerts(*this, *config, hookLife_);
  config->SetServiceLink(configService_.get());
  config->SetLocalAddresses(GetLocalAddresses());
  // An administrator's status letter reaches the quote service's observers as a market
  // status, as the server's would.
  config->Impl().SetMarketStatusSink([this](char letter) {
    if (ServiceQuote* quote = QuoteService()) {
      quote->NotifyMarketStatus(letter);
      return;
    }
    SetMarketStatus(letter);
  });
  // The test section's quote-drop switch reaches the quote service, whose parser keeps its own.
  config->Handlers().Impl().AddCallback(&config->Test().QuoteDrops, [this, config] {
    if (config == CurrentConfig()) SetQuoteDrops(config->Test().QuoteDrops.value);
  });
  QVConfig::Hooks& hooks = config->NeighbourHooks();
  hooks.applicationMarketStatus = [this] { return impl_->MarketStatus(); };
  hooks.vpnSwitch = [this](bool on) { useVpn = on; };
  hooks.updateMockAccounts = [this] { UpdateAccounts(); };
  hooks.connectionLost = [this] { CheckTradingConnectionStatus(); };
  hooks.connectionEstablished = [this] { configLossTime_ = 0; };
  hooks.marketAlias = [](const std::string& code) { return GetMarketAlias(code); };
  hooks.serverChange = [this](char kind, const std::string& id, const std::string& host) {
    OnServerChange(kind, id, host);
  };
  // The market data model follows the configuration: the global quote data at every load,
  // the ECNs-only switch, general operations for the quotes and the tier sizes.
  hooks.updateQuoteData = [this](bool ecnsOnly) { GlobalQuoteData::Update(MarketData(), ecnsOnly); };
  // The size divisor the configuration stores is the quotes' default price scale (1000: three
  // decimals); the quotes hear of it when it changes.
  hooks.quoteGeneralOp = [this, config](int op) {
    if (op != nbmarketdata::FullQuoteMessages::kOpPriceScale) {
      QuoteDataConfig::GeneralOp(MarketData(), op);
      return;
    }
    if (config->IsCurrent()) QuoteDataConfig::SetDefaultPriceScale(MarketData(), config->GetSizeDivisor());
  };
  if (QVConfigMMBoxes* boxes = config->MMBoxes())
    config->Handlers().Impl().AddCallback(&boxes->MMB_RoundingFactor, [config] { config->UpdateSizeDivisor(); });
  config->Impl().tierSizeChanged = [](const std::string& symbol, int32_t size) { Quote::SetTierSize(symbol, size); };
  config->AddAfterLoad([this, config] {
    if (config == CurrentConfig()) QuoteDataConfig::Load(MarketData(), *config, impl_->MarketStatus());
    if (config == CurrentConfig()) EcnIteratorSettings::Instance().Load(*config, MarketData());
  });
  accounts_[user] = account;
  NotifyAccountAdded(account);
  std::shared_ptr<QVConfig> made(account, config);
  // Key maps: the default bindings, the mappable keys and the built-in command catalogue,
  // before the stored key tables arrive and bind over them. A login sets them up once its
  // request is out, while the server answers.
  if (impl_->deferConfigSetUp)
    impl_->pendingConfigs.push_back(made);
  else
    impl_->SetUpUserConfig(*config);
  return made;
}

void Application::HandAlertPopups(nbalerts::AlertPopups* popups) {
  alertPopups_ = popups;
  if (!popups) return;
  for (const nbalerts::AlertPopupRequest& request : std::exchange(heldAlertPopups_, {})) popups->Show(request);
}

void Application::ShowAlertPopup(const nbalerts::AlertPopupRequest& request) {
  if (alertPopups_)
    alertPopups_->Show(request);
  else
    heldAlertPopups_.push_back(request);
}

ConfigSectionHosts Application::SessionConfigHosts() {
  return {configScreen_, *configHosts_, *configHosts_, *configHosts_};
}

QVConfig* Application::CurrentConfig() const { return userConfig_.load(std::memory_order_acquire); }

void Application::SetTradingDayTime(int64_t value) {
  if (value != 0 && NightTradingAllowed()) tradingDayTime = value;
}

int64_t Application::TradingDayTime(bool previous) const {
  const int64_t day = tradingDayTime != 0 ? tradingDayTime : CurrentUtcDay();
  if (!previous) return day;
  const DateTimeParts local = DateTimeParts::FromUtc(day, MarketTimeZone());
  int64_t n = local.DayNumber() - 1;
  while ((n + 4) % 7 == 0 || (n + 4) % 7 == 6) --n;  // day 0 was a Thursday: skip Sunday, Saturday
  return ConvertTime(n * kTicksPerDay, MarketTimeZone(), UtcTimeZone());
}

std::function<void(uint32_t)> Application::ExecutionSound() {
  return [this](uint32_t sound) {
    if (executionSound) executionSound(sound);
  };
}

Account* Application::FindAccount(const std::string& id) const {
  auto it = accounts_.find(id);
  return it == accounts_.end() ? nullptr : it->second.get();
}

const std::shared_ptr<Account>& Application::AddAccount(const std::string& id, const std::string& name) {
  // Another account's risk popups and short approvals reach the same screen as the user's.
  auto account = Observer::make_shared_d<Account>(
      *accountServices_, accountHost_, CurrentConfig() ? SessionConfigHosts() : OwnSettingsOnlyHosts(), 2, id, false);
  account->beep = ExecutionSound();
  account->config->SetServiceLink(configService_.get());
  account->MakeLogName(id, name);
  const std::shared_ptr<Account>& added = accounts_[id] = std::move(account);
  NotifyAccountAdded(added);
  return added;
}

void Application::NotifyAccountAdded(const std::shared_ptr<Account>& account) {
  if (NBPtr::buffer_ptr m = MakeMessage<ApplicationMessages::MsgAccountAdded>(account)) notifier_->Notify(m);
}

void Application::UpdateAccounts() {
  QVConfig* current = CurrentConfig();
  if (!current) return;
  auto& mocks = current->Settings().MockAccounts;
  std::vector<std::string> keys = mocks.Keys();
  std::set<std::string> wanted(keys.begin(), keys.end());
  for (auto it = accounts_.begin(); it != accounts_.end();) {
    if (it->second->kind == 2 && !wanted.count(it->first)) {
      removedAccounts_[it->first] = std::move(it->second);
      it = accounts_.erase(it);
    } else {
      ++it;
    }
  }
  for (const std::string& key : keys) {
    if (accounts_.count(key)) continue;
    std::string name;
    if (auto* entry = dynamic_cast<ConfigValueAtomic<MockAccount>*>(mocks.FindValue(key))) name = entry->value.name;
    AddAccount(key, name);
  }
}

void Application::SetAccountExecutor(Account& account, Service* executor) {
  NimbrelTrader::N_Buffer* item = AccountMessages::MsgReqAccSetExecutor::Make(executor).release();
  if (item && !ObserverRef(account).Post(item)) item->Release();
}

void Application::SetAccountExecutor(const std::string& link, const std::string& host, uint16_t port, bool ssl,
                                     bool trace) {
  if (!executor_) return;
  Log("ServerChange", "executor link " + link + " moves to " + host + ":" + std::to_string(port));
  executor_->Configure(host, port, ssl, trace);
  for (const auto& [id, account] : accounts_) {
    if (account->kind == 2) continue;
    bool uses = link.empty();
    for (const ExecutorLink& l : links_.LinksOf(id)) uses = uses || l.name == link;
    if (uses) SetAccountExecutor(*account, executor_.get());
  }
}

std::vector<std::string> Application::ExecutorLinkNames() const {
  std::vector<std::string> names;
  for (const auto& [account, links] : links_.Accounts())
    for (const ExecutorLink& l : links)
      if (std::find(names.begin(), names.end(), l.name) == names.end()) names.push_back(l.name);
  return names;
}

namespace {

// The trading monitors' announcements until the main frame installs its own: the message
// lines go to the application log and the debug lines to the debug log; without a window
// there is no status line for the timed message.
class ApplicationTradingFrame : public TradingFrame {
 public:
  explicit ApplicationTradingFrame(Application& app) : app_(app) {}
  void ShowTimedMessage(const std::string&, int32_t) override {}
  void PostMessageLine(const std::string& text, uint32_t) override { app_.Log("Message", text); }
  void DebugLog(const std::string& category, const std::string& text) override { app_.DebugLog(category, text); }

 private:
  Application& app_;
};

}  // namespace

void Application::InstallRiskHooks() {
  // Accounts without write access ask for it when no device holds it.
  RiskMonitor::WriteAccessWanted() = true;
  // A rule event's quote snapshot goes to the application log.
  RiskMonitor::QuoteLog() = [this](const Quote& quote) {
    for (auto& [first, second] : quote.DumpEntries()) Log(std::move(first), std::move(second));
  };
  if (!TradingMonitor::Frame()) {
    tradingFrame_ = std::make_unique<ApplicationTradingFrame>(*this);
    TradingMonitor::Frame() = tradingFrame_.get();
  }
}

std::vector<std::shared_ptr<SubscriptionMap>> Application::SubscriptionMaps() const {
  std::vector<std::shared_ptr<SubscriptionMap>> all, some;
  for (ServiceQuote* s : {quoteService_.get(), scannerService_.get()}) {
    if (!s) continue;
    s->GetSubscriptionMaps(some);
    all.insert(all.end(), some.begin(), some.end());
  }
  if (randf_) {
    randf_->GetSubscriptionMaps(some);
    all.insert(all.end(), some.begin(), some.end());
  }
  all.erase(std::remove(all.begin(), all.end(), nullptr), all.end());
  return all;
}

void Application::DumpSubscriptionsToLog() {
  CollectSubscriptionLines(SubscriptionMaps(), [](std::vector<std::string> lines) {
    for (std::string& line : lines) AppLog("Subscription Dump:", std::move(line));
  });
}

void Application::RemoveRiskHooks() {
  if (tradingFrame_ && TradingMonitor::Frame() == tradingFrame_.get()) TradingMonitor::Frame() = nullptr;
  tradingFrame_.reset();
  RiskMonitor::QuoteLog() = nullptr;
  RiskMonitor::WriteAccessWanted() = false;
}

const std::shared_ptr<Account>& Application::AddLinkedAccount(const std::string& id) {
  auto account = Observer::make_shared_d<Account>(*accountServices_, accountHost_, OwnSettingsOnlyHosts(), 1, id, false);
  account->beep = ExecutionSound();
  account->config->SetServiceLink(configService_.get());
  const std::shared_ptr<Account>& added = accounts_[id] = std::move(account);
  NotifyAccountAdded(added);
  return added;
}

void Application::AddLinkedAccounts() {
  for (const auto& [name, links] : links_.Accounts())
    if (!FindAccount(name)) AddLinkedAccount(name);
}

void Application::SetUpAccounts() {
  InstallRiskHooks();
  AddLinkedAccounts();
  // Every account the login named links for opens them (multi-link mode keeps each under its
  // number and logs each on; single-link mode keeps the last as its one link).
  std::vector<Account*> others;
  for (const auto& [name, links] : links_.Accounts()) {
    Account* account = FindAccount(name);
    if (!account || account->kind == 2) continue;
    if (name != user_) others.push_back(account);
    for (const ExecutorLink& l : links) {
      Account* primary = l.primary.empty() ? account : FindAccount(l.primary);
      account->OpenLog(name, l.first, "", "", l.name, l.second, primary ? primary : account);
    }
  }
  for (const auto& [id, account] : accounts_) {
    if (account->kind == 2) {
      account->OnPositionsReceived();
      continue;
    }
    account->OnPositionsReceived();
    SetAccountExecutor(*account, executor_.get());
  }
  // The login replays the user's own day; the other accounts ask for theirs, and log on once
  // it has come.
  for (Account* account : others) account->RequestHistory(account->configSequence);
  if (alerter_) alerter_->AttachAccounts();
}

void Application::OnServerChange(char kind, const std::string& id, const std::string& host) {
  if (kind == 'Q') {
    // The quote server moved: the session settings again, then the new host with the
    // service's port and flags.
    if (!quoteService_ || quoteService_->GetHost() == host) return;
    Log("ServerChange", "quote service moves to " + host);
    ConnectQuoteService();
    quoteService_->Configure(host, quoteService_->GetPort(), quoteService_->IsSecure(),
                             settings_.tracesent != 0 || settings_.tracercvd != 0);
    quoteService_->Reconnect();
    return;
  }
  if (kind != 'X') {
    Log("ServerChange", std::string(1, kind) + " " + host);
    return;
  }
  Account* account = FindAccount(id);
  if (!account || !account->executor || account->executor->GetHost() == host) return;
  Service* executor = account->executor;
  Log("ServerChange", "executor of " + id + " moves to " + host);
  executor->Configure(host, executor->GetPort(), executor->IsSecure(),
                      settings_.tracesent != 0 || settings_.tracercvd != 0);
  executor->Reconnect();
  SetAccountExecutor(*account, executor);
}

void Application::OnAccountChange() {
  QVConfig* current = CurrentConfig();
  if (!current) return;
  QVConfigTrading& t = current->Trading();
  const double rates[6] = {t.PLBaseRate.value,    t.PLRemoveRate.value,    t.PLAddRate.value,
                           t.PLBaseRateOpt.value, t.PLRemoveRateOpt.value, t.PLAddRateOpt.value};
  auto apply = [&](Account& a) {
    a.plShowNet = t.PLShowNet.value;
    for (int i = 0; i < 6; ++i) a.feeRates[i] = rates[i];
    a.NotifyObservers(AccountMessages::MsgAccountPLRates::Make(rates, a.plShowNet));
    a.RequestBPUpdate();
  };
  if (defaultAccount_) apply(*defaultAccount_);
  for (const auto& [id, a] : accounts_) apply(*a);
}

void Application::OnTradingSessionChange() {
  auto refresh = [](Account& a) {
    std::vector<std::shared_ptr<const SymData>> underliers;
    for (const auto& [key, group] : a.underlierGroups)
      if (group) underliers.push_back(group->symData);
    for (const auto& data : underliers) a.RefreshSymbolMargin(data);
  };
  if (defaultAccount_) refresh(*defaultAccount_);
  for (const auto& [id, a] : accounts_) refresh(*a);
  if (NBPtr::buffer_ptr m = MakeMessage<RequestTextMessage>(7407, "")) notifier_->Notify(m);
}

void Application::SelectAccount(Account* account) {
  if (account == selectedAccount_) return;
  selectedAccount_ = account;
  // The per-account figures of level 1 messages are read for this account from now on.
  currentAccount_->SetName(account ? account->name : std::string());
  if (NBPtr::buffer_ptr m = MakeMessage<ApplicationMessages::MsgSelectedAccount>(account)) notifier_->Notify(m);
}

char Application::MarketStatus() const { return impl_->MarketStatus(); }

void Application::SetMarketStatus(char letter) {
  impl_->SetMarketStatus(letter);
  QuoteProcessFlags::SetFromMarketStatus(impl_->MarketStatus());
  marketOpen_ = impl_->MarketStatus() == 'F';
  // Subscribers (the order supervisors) hear of the market status as the quote service tells it.
  if (NBPtr::buffer_ptr m = QuoteMessages::MsgRspMarketStatus::New(nullptr, letter, nullptr)) notifier_->Notify(m);
}

std::string Application::ShortAccountId(const std::string& text) const {
  std::string head;
  for (unsigned char c : text) {
    if (head.size() == 6) break;
    if (c > ' ') head.push_back(static_cast<char>(c));
  }
  size_t digits = 8 - head.size();
  uint64_t limit = 1;
  for (size_t i = 0; i < digits; ++i) limit *= 10;
  for (uint64_t n = 0; n < limit; ++n) {
    std::string counter = std::to_string(n);
    std::string id = head + std::string(digits - counter.size(), '0') + counter;
    if (!FindAccount(id)) return id;
  }
  return {};
}

void Application::CheckTradingConnectionStatus() {
  configLossTime_ = plat::UtcNowTicks();
  int64_t delay = (static_cast<int64_t>(settings_.reconnectGracePeriod) + 100) * plat::kTicksPerMs;
  impl_->ScheduleConnectionCheck(delay);
}

NamedThread* Application::FindNamedThread(const std::string& name) const {
  for (const auto& t : namedThreads_)
    if (t->Name() == name) return t.get();
  return nullptr;
}

void Application::StopAndRelease(Service& service) {
  service.Stop();
  // The stop runs on the service's strand and reports back through this thread's queue.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (service.IsConnected() && std::chrono::steady_clock::now() < deadline) {
    MSG msg;
    if (PeekMessage(&msg, PM_REMOVE))
      DispatchMessage(&msg);
    else
      plat::ThreadQueue::Current().WaitForInput(5);
  }
}

attachment Application::Subscribe(Observer* observer) {
  return notifier_->AttachReturningAttachment(observer, {ObserverSet::kAll});
}

std::shared_ptr<ServiceStarter> Application::StartService(Service* service) {
  std::lock_guard<std::mutex> lock(startersMutex_);
  std::weak_ptr<ServiceStarter>& slot = starters_[service];
  std::shared_ptr<ServiceStarter> starter = slot.lock();
  if (!starter) {
    starter = std::make_shared<ServiceStarter>(service);
    slot = starter;
  }
  return starter;
}

void Application::CreateServices() {
  if (servicesCreated_) return;
  servicesCreated_ = true;
  // The market data, executor and scanner services come with their subsystems; their
  // threads stand ready.
  for (const char* name : kNamedThreads) namedThreads_.push_back(std::make_unique<NamedThread>(name));
  // The executor connection runs on its own thread. The in-process executor of the test
  // settings needs no server but a port all the same.
  if (NamedThread* thread = FindNamedThread("ExecutorThread")) {
    executor_ = Service::Make<ServiceExecutor>(thread->GetStrand(), "Executor", settings_.MultiLinkMode());
    impl_->ObserveConnectionFailures(ApplicationImpl::kExecutorFailure, executor_.get(), "Executor");
    OrderRouter::FollowConfiguration();  // the routes follow the trading section
    OrderSettings& orders = OrderSettings::Instance();
    int32_t port = settings_.executorPort;
    if (port <= 0 && orders.testMode() && orders.manualExecutor()) port = 1;
    if (port > 0 && port <= 65535) {
      executor_->Configure(settings_.executorHost, static_cast<uint16_t>(port), settings_.executorSsl,
                           settings_.tracesent != 0 || settings_.tracercvd != 0);
      executorStarter_ = StartService(executor_.get());
    }
  }
  // The quote connections: "Quote", and "Scanner" only when a scanner server is configured.
  if (NamedThread* thread = FindNamedThread("QuoteServiceThread")) quoteService_ = MakeQuoteService("Quote", thread->GetStrand());
  QVConfig* current = CurrentConfig();
  if (current && current->Servers().IsConfigured("Scanner"))
    if (NamedThread* thread = FindNamedThread("ScannerServiceThread"))
      scannerService_ = MakeQuoteService("Scanner", thread->GetStrand());
  if (quoteService_) {
    impl_->ObserveQuoteService(quoteService_.get());
    impl_->ObserveConnectionFailures(ApplicationImpl::kQuoteFailure, quoteService_.get(), "Quote");
    // The security master (an earlier one goes first) and its symbol lists.
    if (marketDataHost_) marketDataHost_->Link().Leave(securityMaster_.get());
    SymDataQuotes::Set(nullptr);
    securityMaster_.reset();
    securityMaster_ =
        std::make_unique<SecurityMaster>(quoteService_.get(), [this] { return CurrentConfig(); }, nullptr, nullptr, generalPort_);
    // The accounts' symbol data look-ups that waited for a quote service start now, with
    // this security master for the expired options and the accounts' time-out.
    SymDataQuotes::Set(SymDataQuotes::ForService(quoteService_.get(), securityMaster_.get(),
                                                 accountServices_->Environment().accountTimeoutMs));
    securityMaster_->inNightSession = [this] { return InNightSession(); };
    securityMaster_->SubscribeSymbolLists();
  }
  CreateMarketSorter();
  if (!thermographs_) thermographs_ = std::make_unique<ThermographFilteredSet>(12);
  HandMarketDataHost();
  // The risers-and-fallers connection, on a service strand of its own.
  randf_ = Service::Make<ServiceRandF>(NewServiceStrand());
  // The portfolio-margin connection, when its server is configured: the accounts made after
  // it subscribe to it.
  if (current && current->Servers().IsConfigured("PortfolioMargin")) {
    portfolioMargin_ = Service::Make<ServicePortfolioMargin>(NewServiceStrand());
    accountServices_->HandPortfolioMargin(portfolioMargin_);
    if (QVConfigServers::Server* server = current->Servers().Find("PortfolioMargin")) {
      const int port = server->port->GetCurrent();
      if (port > 0 && port <= 65535) {
        portfolioMargin_->Configure(server->ip->GetCurrent(), static_cast<uint16_t>(port),
                                    server->ssl && server->ssl->GetCurrent(), server->trace && server->trace->value);
        portfolioMarginStarter_ = StartService(portfolioMargin_.get());
      }
    }
  }
  // News and ticker alerts, each connection on a service strand of its own; the evaluator
  // lives on this thread.
  news_ = Service::Make<ServiceNews>(NewServiceStrand());
  tickerAlertService_ = Service::Make<ServiceTickerAlert>(NewServiceStrand());
  tickerAlert_ = std::make_unique<TickerAlert>();
  ConfigureNewsServices();
  InstallNewsEnvironment();
  // The historical chart connection, on a service strand of its own, and the chart data cache
  // on this thread.
  histChart_ = Service::Make<ServiceHistChart>(NewServiceStrand());
  ChartDataEnvironment& charts = ChartDataEnvironment::Get();
  charts.shuttingDown = [] { return Application::IsShuttingDown(); };
  charts.log = [this, life = hookLife_](const std::string& category, const std::string& text) {
    ServiceLife::Use use(life.get());
    if (use) Log(category, text);
  };
  chartCache_ = std::make_unique<AChartCache>();
  alerterHost_ = std::make_unique<AppAlerterHost>(*this);
  alerter_ = std::make_unique<MessageAlerter>(alerterHost_.get(), defaultStrand_->Queue());
  // Personal alerts watch the quote service from here on.
  StartApplicationAlerts(*this);
  CreateStatistics();
  Log("Application", "Services created");
}

// The health record, after the services: its heartbeat statistics and the services' own
// categories; windows add theirs (the clock's paint lag) as they are made.
void Application::CreateStatistics() {
  PerformanceStatistics::Options options;
  options.strand = statisticsStrand_;
  // The record may be kept past this object (the process-wide instance).
  options.log = [this, life = hookLife_](const std::string& category, const std::string& text) {
    ServiceLife::Use use(life.get());
    if (use) DebugLog(category, text);
  };
  options.drawingObjects = drawingObjectCount;
  const bool separateScanner = scannerService_ && scannerService_ != quoteService_;
  // Both are observers of this thread, deleted on it whoever lets go of them last.
  options.heartBeats = [quote = std::weak_ptr<ServiceQuote>(quoteService_),
                        scanner = std::weak_ptr<ServiceQuote>(separateScanner ? scannerService_ : nullptr)](uint32_t ms) {
    std::vector<std::shared_ptr<CollectibleStatCategory>> made;
    for (const auto& service : {quote, scanner})
      if (!service.expired()) made.push_back(Observer::make_shared_d<Stat_HeartBeats>(service, ms, uint64_t{ms} * 4));
    return made;
  };
  options.beacon = [quote = std::weak_ptr<ServiceQuote>(quoteService_)](uint32_t ms) {
    return std::vector<std::shared_ptr<CollectibleStatCategory>>{Observer::make_shared_d<Stat_Beacon>(quote, ms)};
  };
  if (QVConfig* current = CurrentConfig()) {
    QVConfigTest& test = current->Test();
    options.period = int64_t{test.PerfPeriod.value} * 10000;
    options.heartBeatThreshold = static_cast<uint32_t>(std::max<int32_t>(0, test.PerfHB.value));
    options.beaconThreshold = static_cast<uint32_t>(std::max<int32_t>(0, test.PerfBeacon.value));
  }
  statistics_.reset();  // a second creation replaces the first
  statistics_ = std::make_shared<PerformanceStatistics>(std::move(options));
  PerformanceStatistics::Instance() = statistics_;
  if (quoteService_) {
    statistics_->AddCategory(quoteService_->QuoteCrossStat());
    statistics_->AddCategory(quoteService_->Service::Impl()->statistic);
  }
  if (separateScanner) statistics_->AddCategory(scannerService_->Service::Impl()->statistic);
}

namespace {
class ApplicationFollowedAccount final : public nbsorter::FollowedAccount {
 public:
  explicit ApplicationFollowedAccount(const Application& app) : app_(app) {}
  Account* Current() const override {
    return app_.SelectedAccount() ? app_.SelectedAccount() : &app_.DefaultAccount();
  }

 private:
  const Application& app_;
};
}  // namespace

// Summaries subscribe through the quote services; the root sorter lives on "MarketSortPort"
// and its position columns follow the selected account, else the default one.
void Application::CreateMarketSorter() {
  summaryFeeds_ = std::make_shared<ServiceSummaryFeeds>([this, life = ownLife_]() -> ServiceQuote* {
                                                          ServiceLife::Use use(life.get());
                                                          return use ? QuoteService() : nullptr;
                                                        },
                                                        [this, life = ownLife_]() -> ServiceQuote* {
                                                          ServiceLife::Use use(life.get());
                                                          return use ? ScannerService() : nullptr;
                                                        },
                                                        [] { return Application::IsShuttingDown(); },
                                                        currentAccount_, &accountServices_->SecurityMaster());
  if (!followedAccount_) followedAccount_ = std::make_unique<ApplicationFollowedAccount>(*this);
  NamedThread* thread = FindNamedThread("MarketSortPort");
  if (!thread) return;
  MarketSorterHost host;
  // Through its own life: the sorter's strand may outlive this object at the end.
  host.scannerService = [this, life = ownLife_]() -> ServiceQuote* {
    ServiceLife::Use use(life.get());
    return use ? ScannerService() : nullptr;
  };
  host.securityMaster = [this, life = ownLife_]() -> SecurityMaster* {
    ServiceLife::Use use(life.get());
    return use ? GetSecurityMaster() : nullptr;
  };
  host.shuttingDown = [] { return Application::IsShuttingDown(); };
  marketSorter_ = std::make_unique<MarketSorter>(std::move(host), summaryFeeds_, followedAccount_.get(),
                                                 thread->GetStrand()->Queue());
}

std::function<MarketSorter*()> Application::RootMarketSorterSource() {
  return [this, life = ownLife_]() -> MarketSorter* {
    ServiceLife::Use use(life.get());
    return use ? RootMarketSorter() : nullptr;
  };
}

StrandPtr Application::MarketSortStrand() const {
  for (const auto& thread : namedThreads_)
    if (thread->Name() == "MarketSortPort") return thread->GetStrand();
  return StrandPtr();
}

// What the market data model takes from the application; handed on the user-interface
// thread, where the quote registries live.
nbmarketdata::MarketDataHost& Application::MarketData() {
  if (!marketDataHost_) marketDataHost_ = std::make_shared<ApplicationMarketDataHost>(*this);
  return *marketDataHost_;
}

void Application::HandMarketDataHost() {
  MarketData();
  marketDataHost_->Link().Follow(securityMaster_.get());
  marketDataHost_->FollowDepths(CurrentConfig());
}

std::shared_ptr<ServiceQuote> Application::MakeQuoteService(const std::string& name, const StrandPtr& strand) {
  QuoteServiceHooks hooks;
  // Each hook that reads this object does so only while it lives: a service kept past it answers
  // as with the hook unset (the destructor waits for the calls under way on other threads).
  hooks.settings = [this, life = hookLife_] {
    ServiceLife::Use use(life.get());
    if (!use) return QuoteSessionSettings();
    std::lock_guard<std::mutex> lock(quoteSettingsMutex_);
    return quoteSettings_ ? *quoteSettings_ : QuoteSessionSettings();
  };
  hooks.log = [this, life = hookLife_](const std::string& category, const std::string& text) {
    ServiceLife::Use use(life.get());
    if (use) Log(category, text);
  };
  // The quote server in use goes to the configuration server.
  hooks.toConfigService = [this, life = hookLife_](NBPtr::buffer_ptr m) {
    ServiceLife::Use use(life.get());
    auto* ip = MessageIn<nbquotes::ConfigMessages::MsgReqUpdateServiceIp>(m);
    if (!use || !ip || !configService_) return;
    auto report = MakeMessage<nbconfig::ConfigMessages::MsgReqServiceIp>(ip->name, ip->address, std::string(1, static_cast<char>(ip->number)));
    if (report) configService_->PostCallItem(configService_->Slot(), report.release());
  };
  hooks.shuttingDown = [] { return Application::IsShuttingDown(); };
  hooks.uiQueue = DefaultQueue();
  // Position events come from the canonical quotes of this application's registry.
  hooks.canonicalQuote = [&quotes = MarketData().Quotes(), life = hookLife_](const std::string& symbol) -> std::shared_ptr<Observable> {
    ServiceLife::Use use(life.get());
    return use ? quotes.GetCanonical(symbol, true) : nullptr;
  };
  // The parser's reference data: per-symbol margin maps, symbol records, option information.
  hooks.setMarginMap = [this, life = hookLife_](const std::string& symbol, const std::unordered_map<std::string, double>& rates) {
    ServiceLife::Use use(life.get());
    SecurityMaster* master = use ? GetSecurityMaster() : nullptr;
    return master && master->SetMarginMap(symbol, rates);
  };
  hooks.findSymData = [](const std::string& symbol) { return SymbolDataTable::Find(symbol); };
  hooks.optionInfoFromReply = [](const QuoteMessages::MsgRspOptionInfo& m) { return OptionInfoFromReply(m); };
  // The quote server's direct books (the service's listed set) and its market names rebuild
  // the global quote data on the user-interface thread, where the configuration's depth table
  // is read.
  if (name == "Quote") {
    MarketData();
    hooks.ecnListChanged = [ui = defaultStrand_, weak = std::weak_ptr<ApplicationMarketDataHost>(marketDataHost_)](
                               const std::set<std::string>& names, const std::set<std::string>& marketNames) {
      GlobalQuoteData::IdSet set(names.begin(), names.end()), markets(marketNames.begin(), marketNames.end());
      // Posted: the application may be gone when it runs.
      auto rebuild = [weak, set, markets] {
        if (auto host = weak.lock()) GlobalQuoteData::RebuildForMarkets(*host, set, set, &markets);
      };
      if (ui)
        ui->Post(rebuild);
      else
        rebuild();
    };
  }
  return Service::Make<ServiceQuote>(name, strand, std::move(hooks));
}

void Application::ConnectQuote(ServiceQuote& service, const std::string& kind, std::shared_ptr<ServiceStarter>& starter) {
  QVConfig* current = CurrentConfig();
  QVConfigServers::Server* server = current ? current->Servers().Find(kind) : nullptr;
  if (!server) return;
  std::string host = server->ip->GetCurrent();
  int port = server->port->GetCurrent();
  bool ssl = server->ssl && server->ssl->GetCurrent();
  if (host.empty() || host == "0.0.0.0" || port <= 0) {
    Log("Application", kind + " server not configured");
    return;
  }
  bool trace = (server->trace && server->trace->value) || settings_.tracesent != 0 || settings_.tracercvd != 0;
  service.Configure(host, static_cast<uint16_t>(port), ssl, trace);
  if (!starter) starter = StartService(&service);
}

void Application::ConnectQuoteService() {
  QVConfig* current = CurrentConfig();
  if (!current) return;
  // What the connections read at each login: the user's rights and the start-up settings.
  auto s = std::make_shared<QuoteSessionSettings>();
  QVConfigRights& rights = current->Rights();
  s->traderId = user_;
  s->version = GetVersionText();
  s->qszCompression = rights.UserRightsQSZCompression.value;
  s->fieldCompression = rights.UserRightsFieldCompression.value;
  s->delimiterCompression = rights.UserRightsDelimiterCompression.value;
  s->binary = rights.UserRightsQSBinary.value;
  s->ignoreWan = rights.UserRightsIgnoreWan.value;
  s->wideArea = settings_.configServerSsl || current->Settings().VPN.value;
  s->rcvbuf = settings_.rcvbuf;
  s->marketscannerrcvbuf = settings_.marketscannerrcvbuf;
  s->marketPerm = rights.MarketPerm.value;
  s->primaryMarketCodes.clear();
  for (const auto& [code, name] : rights.PrimaryMarketCodes.value) s->primaryMarketCodes[static_cast<uint32_t>(code)] = name;
  {
    std::lock_guard<std::mutex> lock(quoteSettingsMutex_);
    quoteSettings_ = std::move(s);
  }
  if (quoteService_) ConnectQuote(*quoteService_, "Quote", quoteStarter_);
  if (scannerService_) ConnectQuote(*scannerService_, "Scanner", scannerStarter_);
}

void Application::ConfigureNewsServices() {
  QVConfig* current = CurrentConfig();
  if (!current) return;
  if (news_) news_->SetLoginIdentity(user_, GetVersionText());
  auto configure = [&](Service* service, const char* kind) {
    QVConfigServers::Server* server = service && current->Servers().IsConfigured(kind) ? current->Servers().Find(kind) : nullptr;
    if (!server) return;
    const int port = server->port->GetCurrent();
    if (port <= 0 || port > 65535) return;
    service->Configure(server->ip->GetCurrent(), static_cast<uint16_t>(port), server->ssl && server->ssl->GetCurrent(),
                       (server->trace && server->trace->value) || settings_.tracesent != 0 || settings_.tracercvd != 0);
  };
  configure(news_.get(), "News");
  configure(tickerAlertService_.get(), "TickerAlert");
}

void Application::ConnectHistChartService() {
  QVConfig* current = CurrentConfig();
  if (!histChart_ || !current || !current->Servers().IsConfigured("HistChart")) return;
  QVConfigServers::Server* server = current->Servers().Find("HistChart");
  const int port = server ? server->port->GetCurrent() : 0;
  if (port <= 0 || port > 65535) return;
  // The account the login names: the trader's selected account, else the default one, else the user.
  std::string account = selectedAccount_ ? selectedAccount_->name : std::string();
  if (account.empty() && defaultAccount_) account = defaultAccount_->name;
  if (account.empty()) account = user_;
  histChart_->SetLoginIdentity(account, GetVersionText());
  histChart_->Configure(server->ip->GetCurrent(), static_cast<uint16_t>(port), server->ssl && server->ssl->GetCurrent(),
                        (server->trace && server->trace->value) || settings_.tracesent != 0 || settings_.tracercvd != 0);
  histChartStarter_ = StartService(histChart_.get());
}

void Application::BindChartCache() {
  if (chartCache_) chartCache_->Bind(quoteService_.get(), histChart_.get());
}

void Application::InstallNewsEnvironment() {
  NewsEnvironment& env = NewsEnvironment::Get();
  env.service = [this] { return news_.get(); };
  env.hasNewsRight = [this] {
    QVConfig* config = CurrentConfig();
    return config && config->Rights().UserRightsNews.value;
  };
  env.startService = [this](Service* service) -> std::shared_ptr<void> { return StartService(service); };
  env.findPosition = [this](const std::string& symbol) -> std::optional<PositionCounts> {
    Account* account = selectedAccount_ ? selectedAccount_ : defaultAccount_.get();
    if (!account) return std::nullopt;
    std::shared_ptr<Position> position = FindSharedByKey(symbol, account->positions);
    if (!position) return std::nullopt;
    return PositionCounts{position->shares, position->phantomShares};
  };
}

TickerAlert* Application::GetTickerAlert() {
  if (!tickerAlert_ || !tickerAlertService_) return tickerAlert_.get();
  tickerAlert_->Connect(*tickerAlertService_, [this](Service* service) -> std::shared_ptr<void> {
    if (!tickerAlertStarter_) tickerAlertStarter_ = StartService(service);
    return tickerAlertStarter_;
  });
  return tickerAlert_.get();
}

void Application::StartRandFService() {
  if (randf_ && !randfStarter_) randfStarter_ = StartService(randf_.get());
}

void Application::CreateVPNSession(std::function<void(VPNSession&)> beforeStart) {
  StrandPtr strand = generalStrand_;
  strand->Post([this, strand, beforeStart = std::move(beforeStart)] {
    std::shared_ptr<VPNSession> session(new VPNSession(strand), [](VPNSession* s) { Observer::QueueDelete(s); });
    if (beforeStart) beforeStart(*session);
    std::shared_ptr<VPNSession> previous;
    std::lock_guard<std::mutex> lock(vpnMutex_);
    previous = std::move(vpnSession_);
    vpnSession_ = std::move(session);
  });
}

bool Application::StartAppServService(uint16_t port, bool trace) {
  if (port == 0 || appServ_) return false;
  if (settings_.networkMode != 1) {  // its listener is a completion-port transport
    Log("Startup", "Application server not started: it listens only in network mode 1");
    return false;
  }
  appServ_ = Service::Make<ServiceAppServ>(NewServiceStrand());
  appServ_->Listen(port, trace);
  Log("Startup", "Application server listening on 127.0.0.1:" + std::to_string(port));
  return true;
}

void Application::ReleaseVPNSession() {
  std::shared_ptr<VPNSession> gone;
  std::lock_guard<std::mutex> lock(vpnMutex_);
  gone = std::move(vpnSession_);
}

bool Application::HasVPNSession() const {
  std::lock_guard<std::mutex> lock(vpnMutex_);
  return static_cast<bool>(vpnSession_);
}

void Application::Shutdown(const std::string& reason, bool cancelOrders) {
  if (shutDown_) return;
  shutDown_ = true;
  shutdownSteps_.clear();
  size_t orders = orderCount ? orderCount() : 0;
  size_t positions = positionCount ? positionCount() : 0;
  Log("Shutdown", reason + ", orders: " + std::to_string(orders) + ", positions: " + std::to_string(positions));
  impl_->StopReconnectionCheck();
  // The configuration is written back only when it arrived whole: a failed login must not
  // replace what is stored with an empty tree.
  if (loggedIn_) {
    if (QVConfig* current = CurrentConfig()) {
      current->RestoreCategories();
      shutdownSteps_.push_back("RestoreCategories");
    }
    // Mock accounts keep their open lots in the configuration.
    for (auto& [id, account] : accounts_) account->SaveMockPositions();
    for (auto& [id, account] : accounts_)
      if (account->config) account->config->ReplayPendingRows();
    shutdownSteps_.push_back("ReplayPendingRows");
    if (QVConfig* current = CurrentConfig()) {
      snapshotFailed_ = !current->WriteSnapshot();
      if (snapshotFailed_) Log("Shutdown", "Configuration snapshot not written");
      shutdownSteps_.push_back("WriteSnapshot");
    }
  }
  if (marketSorter_) marketSorter_->StopSorter();
  shutdownSteps_.push_back("StopSorter");
  for (const ServiceHold& s : Service::AllServices()) {
    if (s->ServiceName() != "Config") s->Stop();
    s->Impl()->reconnect.store(false);
  }
  shutdownSteps_.push_back("StopServices");
  if (alerter_) alerter_->Detach();
  shutdownSteps_.push_back("DetachAlerter");
  shuttingDown_.store(true, std::memory_order_release);
  shutdownSteps_.push_back("ShuttingDown");
  Log("Shutdown", "Services stopped");
}

std::vector<std::string> Application::GetLocalAddresses() {
  std::vector<std::string> out;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) == 0) {
    for (ifaddrs* a = list; a; a = a->ifa_next) {
      if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
      auto* in = reinterpret_cast<sockaddr_in*>(a->ifa_addr);
      if ((ntohl(in->sin_addr.s_addr) >> 24) == 127) continue;
      char text[INET_ADDRSTRLEN];
      if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) out.emplace_back(text);
    }
    freeifaddrs(list);
  }
  if (out.empty()) out.emplace_back("127.0.0.1");
  return out;
}

const std::string& ProcessUniqueName() {
  static const std::string name = [] {
    std::string digits = std::to_string(static_cast<long>(getpid()));
    return std::string(digits.rbegin(), digits.rend()) + "NimbrelTraderHost";
  }();
  return name;
}

void AppLog(std::string category, std::string text) {
  if (Application* app = Application::Get()) app->Log(std::move(category), std::move(text));
}

void AppDebugLog(std::string name, std::string text) {
  if (Application* app = Application::Get()) app->DebugLog(std::move(name), std::move(text));
}

}  // namespace nbbusiness
