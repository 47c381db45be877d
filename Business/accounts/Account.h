#pragma once
// One trading account as the workstation sees it: its orders, executions and positions, its
// executor links, its own log file and its buying-power engine (AccountImpl). Made and used
// on the user-interface thread; services reach it only through their observer sets.
//
// Kinds: 0 the application's own account, 1 a logged-in user's trading account, 2 a mock
// (practice) account whose positions are kept in the configuration.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Clock.h"
#include "Business/accounts/AccountMessages.h"
#include "Business/accounts/OrderRequest.h"
#include "Business/accounts/PositionOwner.h"
#include "Business/orders/BPAmount.h"
#include "Business/orders/Execution.h"
#include "Business/orders/ExecutorMessages.h"
#include "Business/orders/Order.h"
#include "config/ConfigAccountSide.h"
#include "config/ConfigSectionHosts.h"
#include "config/OpenOrdersSource.h"
#include "runtime/Observable.h"
#include "runtime/Observer.h"
#include "runtime/ObserverSet.h"

namespace nborders {
class Execution;
class SecurityMasterLink;
struct SymData;
}  // namespace nborders
namespace nbmarketdata {
class MarketDataHost;
class Quote;
class QuoteRegistry;
}  // namespace nbmarketdata
namespace nbbusiness {
class LogFile;
}  // namespace nbbusiness
namespace nbconfig { class QVConfig; }
namespace nbnet {
class Service;
}  // namespace nbnet

namespace nbaccounts {

class AccountAcks;
class ServicePortfolioMargin;
class AccountCancels;
class AccountFills;
class AccountImpl;
class AccountIntake;
class AccountLink;
struct OrderDesc;
class OrderSupervisor;
class Position;
class RiskMonitor;
class TradingMonitor;
class UnderlierGroup;

// What an account asks of the program above it: the cancels it starts on its own (a position
// gone flat) run as the command manager's cancel command, and its closeouts by a named closeout
// command. The window layer implements it; the account's maker hands it to the account's
// constructor.
class AccountHost {
 public:
  using OrderSet = std::set<std::shared_ptr<nborders::Order>>;
  using SupervisorSet = std::set<std::shared_ptr<OrderSupervisor>>;
  virtual void RunCancel(Account& account, OrderSet orders, SupervisorSet supervisors, nborders::cancel_type kind,
                         const std::string& description) = 0;
  // Runs the named closeout command for one of the account's positions at the closing size.
  virtual void RunCloseoutCommand(const std::shared_ptr<Position>& position, const std::string& commandName,
                                  int32_t shares) = 0;

 protected:
  ~AccountHost() = default;
};

// What an account reads of the session's settings: the link mode, the time-outs, the device,
// the log folder and the configuration service. The application fills its own when it is
// made and hands it through the accounts' services.
struct AccountEnvironment {
  bool multiLink = false;      // not "SingleAccount"
  bool sequenceCheck = true;   // "SyncExecutorWithConfig"
  int32_t accountTimeoutMs = 40000;
  int32_t writeAccessTimeoutMs = 5000;
  std::string deviceName;
  std::filesystem::path logFolder;
  nbnet::Service* configService = nullptr;
  bool autoCancelAtLogoff = false;
};

// What an account asks of the application: its logs and log files, the market and session
// state, the executor replies' liquidity texts and trading days, the trader's configuration.
// The application implements it and hands it to each account it makes.
class AccountServices {
 public:
  // The application log and debug log.
  virtual void Log(const std::string& category, const std::string& text) = 0;
  virtual void DebugLog(const std::string& category, const std::string& text) = 0;
  // The log session's file of that name and path; null when there is no log session.
  virtual std::shared_ptr<nbbusiness::LogFile> LogFileFor(const std::string& name, const std::filesystem::path& path) = 0;
  virtual bool NightTradingAllowed() = 0;
  // The session state's two time values: the night-trading addition is 0 once the second is
  // at or past the first. None without a session state (the addition stays).
  virtual std::optional<std::pair<int64_t, int64_t>> SessionTimes() = 0;
  // The market status letter; none when nothing knows it (each reader keeps its own guess).
  virtual std::optional<char> MarketStatus() = 0;
  // Set until the first market status, then whether the status is 'F' (open).
  virtual bool MarketOpen() = 0;
  // Takes (or gives back) the session's quote service subscription of the symbol for the
  // observer; nothing while there is no quote service.
  virtual void SubscribeQuotes(QuoteFeed feed, const std::string& symbol, nbrt::Observer* observer, bool subscribe) = 0;
  // Attaches the observer to the session's notifications (the selected account, midnight, the
  // trading session, an added account); the attachment detaches it.
  virtual nbrt::attachment SubscribeToSession(nbrt::Observer* observer) = 0;
  // The device name of a link id the login's links name; empty when none does.
  virtual std::string DeviceOfLink(int32_t linkId) = 0;
  // Executor replies: the liquidity text of a market (empty: unknown, read as "~"), and the
  // trading-day time (previous: the previous trading day's; 0 when unknown).
  virtual std::string LiquidityText(const std::string& market) = 0;
  virtual int64_t TradingDayTime(bool previous) = 0;
  // The executor's trading-day value of a buying-power report.
  virtual void TradingDayValue(int64_t value) = 0;
  // The logged-in trader's configuration, asked at each use: it comes and goes with the
  // login, and null means none.
  virtual nbconfig::QVConfig* UserConfig() = 0;
  // The program is stopping: a stop was asked for, or its services are stopped, and it ends.
  virtual bool Stopping() = 0;
  // The session's security master (which symbols are NYSE-listed); it lives while the services do.
  virtual const nborders::SecurityMasterLink& SecurityMaster() = 0;
  // The session's portfolio-margin connection, null while none is configured. Any thread.
  virtual std::shared_ptr<ServicePortfolioMargin> PortfolioMargin() = 0;
  // The application's market data host: the accounts' positions, close-outs and supervised
  // orders take their quotes from its registry.
  virtual nbmarketdata::MarketDataHost& MarketData() = 0;
  // The session's accounts: how many there are (a confirmation names its account only among
  // two or more) and the default one, null while there is none.
  virtual size_t AccountCount() = 0;
  virtual Account* DefaultAccount() = 0;
  // The session's closeout mode of the key maps (Alt Alt turns it on and off).
  virtual bool CloseoutMode() = 0;
  // The session's account settings; they live while the services do.
  virtual const AccountEnvironment& Environment() = 0;

 protected:
  ~AccountServices() = default;
};

// The closed profit-and-loss sums of the position bookkeeping and the summary's high water.
struct AccountFigures : PositionFillSums {
  nborders::BPAmount highWater[2];
  double nightAdjustment = 0;
};

class Account : public nbrt::Observer,
                public nbrt::Observable,
                public nbconfig::ConfigAccount,
                public nbconfig::OpenOrdersSource,
                public PositionOwner,
                public std::enable_shared_from_this<Account> {
  // The account's parts, each owning its own state: made first and gone last, so that every
  // other member may still reach them.
  std::unique_ptr<AccountAcks> acks_;
  std::unique_ptr<AccountCancels> cancels_;
  std::unique_ptr<AccountFills> fills_;
  std::unique_ptr<AccountIntake> intake_;
  AccountServices& services_;
  AccountHost& host_;

 public:
  // The services, the host and the configuration's hosts outlive the account. Only kind 0's
  // configuration becomes the current one.
  Account(AccountServices& services, AccountHost& host, nbconfig::ConfigSectionHosts configHosts, int32_t kind);
  // The account's configuration: owner id and whether it becomes the current one (the
  // application decides).
  Account(AccountServices& services, AccountHost& host, nbconfig::ConfigSectionHosts configHosts, int32_t kind,
          std::string configOwner, bool currentConfig);
  ~Account() override;

  // The session's account settings, as the services hand them.
  const AccountEnvironment& Environment() const { return services_.Environment(); }
  // What the account's maker handed it.
  AccountServices& Services() const { return services_; }
  AccountHost& Host() const { return host_; }
  // The services' trader configuration now; null when there is none.
  nbconfig::QVConfig* UserConfig() const { return services_.UserConfig(); }

  // Observer.
  void HandleMessage(const nbrt::Message* message) override;
  std::string GetName() const override { return "Account_" + name; }

  // Set-up.
  void OpenLog(const std::string& accountName, int32_t linkId, const std::string& password,
               const std::string& secondary, const std::string& linkName, int32_t linkValue, Account* primary);
  void MakeLogName(const std::string& accountName, const std::string& secondary);
  void OnExecutorIpChange(nbnet::Service* executor);
  void OnPositionsReceived();
  // The log file path of an account name: sanitised, inside the folder; empty when it cannot
  // be kept inside.
  static std::filesystem::path LogPathFor(const std::filesystem::path& folder, const std::string& accountName,
                                          const std::string& suffix);
  // The 6-column form of the name's key (replies carry the account in 6 columns).
  static uint64_t ShortKey(const std::string& accountName);

  // Registries.
  using PositionMap = std::map<std::string, std::shared_ptr<Position>>;
  // The position's entry; created tells whether it was made now.
  PositionMap::iterator GetOrCreatePosition(const std::shared_ptr<const nborders::SymData>& symData, bool* created);
  PositionMap::iterator RemovePosition(PositionMap::iterator entry);
  bool RemoveFromPositionLists(const std::string& symbol);
  void AddOrderByOrderId(const std::shared_ptr<nborders::Order>& order);
  static uint64_t UnderlierKey(const std::shared_ptr<const nborders::SymData>& symData);

  void FormatOrderLine(const std::string& code, const std::string& symbol, double price, int32_t shares,
                       const std::string& destination, char side, char displayFlag, int32_t value,
                       const std::string* quoteDump = nullptr);

  // Logs.
  void LogToFile(const std::string& category, const std::string& text);
  // Order event log: the sequence check of each executor message kind.
  void LogEvent(const nborders::ExecutorMessages::MsgReqCreateOrder& m);
  void LogEvent(const nborders::ExecutorMessages::MsgReqCancelOrder& m);
  void LogEvent(const nborders::ExecutorMessages::MsgRspOrderReceived& m);
  void LogEvent(const nborders::ExecutorMessages::MsgRspOrderPending& m);
  void LogEvent(const nborders::ExecutorMessages::MsgRspCancel& m);
  void LogEvent(const nborders::ExecutorMessages::MsgRspCancelRejection& m);
  void LogEvent(const nborders::ExecutorMessages::MsgRspRejection& m);
  void LogEvent(const nborders::ExecutorMessages::MsgRspKill& m);
  void LogEvent(const nborders::ExecutorMessages::MsgRspOrderExecuted& m);

  // Buying power.
  nborders::BPAmount GetBuyingPower() const;
  nborders::BPAmount GetBPInUse() const;
  // The base figure the windows subtract from the buying power: the night maintenance grown since
  // the start of the day, times the leverage, plus the model's base requirement.
  nborders::BPAmount GetBaseBP() const;
  // The configured account number of the trading settings.
  std::string GetAccountNumber() const;
  double GetNightTradingBP() const;
  double GetNightBP() const;
  // What-if check of prospective orders against the buying power (logged).
  bool CanPlaceOrders(const std::vector<std::shared_ptr<OrderDesc>>& descs, nborders::BPAmount& projected, nborders::BPAmount& needed);
  std::shared_ptr<nborders::Order> FindOrderByKey(int32_t key) const;
  std::shared_ptr<nborders::Order> FindOrderById(int32_t id) const;
  nborders::BPCount GetOrderCounts() const;
  // Account figures of the risk sources and the account window: copies of the figures the
  // account keeps, sums over its positions where it keeps none (read anew on every call).
  nborders::BPAmount GetEquity() const;
  nborders::BPAmount GetRunningBalance() const;
  nborders::BPAmount GetClosedPL() const;
  nborders::BPAmount GetOpenPL() const;
  nborders::BPAmount GetLongValue() const;
  nborders::BPAmount GetShortValue() const;
  // |long - short| dollar value per component, component 2 as |0 - 3|; never valid.
  nborders::BPAmount GetNetDollarValue() const;

  // Settings.
  void SetTradingType();
  void SetPLMethod();
  void SetBPMultiplier(const nborders::BPAmount& multiplier);
  void SwitchWriteAccess(int32_t linkId);
  void ManualFill(int32_t referenceId, int32_t shares, int32_t legNumber);
  void ManualCancel(int32_t orderKey);
  void AddMockFill(const std::string& symbol, double price, bool buy, int32_t shares);
  void PostPositionUpdate(const std::string& symbol, double price, int32_t shares, bool flag);
  void SaveMockPositions();
  // A stored mock position becomes a fill of the position at its price.
  void ApplyMockPosition(const std::string& symbol, double price, int32_t shares);
  void Reset();

  // Buying-power helpers.
  void RequestShortSaleRefresh(const std::shared_ptr<Position>& position, bool* scheduled = nullptr);
  void RefillSummary();

  // Declared here; the sending-orders and executor-replies sides build them.
  // True when the cancel was sent (or the held order canceled at once).
  bool CancelOrder(const std::shared_ptr<nborders::Order>& order, nborders::cancel_type type, int64_t time);
  void RefreshShortSaleQueues(const std::shared_ptr<Position>& position);
  void RepeatCancels();
  void AutoCancelTimedOrders();
  void OnRspRejection(const nborders::ExecutorMessages::MsgRspRejection& rejection);

  // Closeouts and filtered cancels.
  using PositionFilter = std::function<bool(const std::shared_ptr<Position>&)>;
  using OrderFilter = std::function<bool(const std::shared_ptr<nborders::Order>&)>;
  void CloseoutPositions(double fraction, const PositionFilter& filter);
  void ForceClosePositions(const PositionFilter& filter);
  void CancelOrders(const std::string& text, bool byUnderlier, bool closing, bool isLong, bool isShort,
                    bool reversing, bool optionsOnly, nborders::cancel_type type);
  void CancelOrdersBy(bool closing, bool isLong, bool isShort, bool reversing, nborders::cancel_type type);
  void CancelOrdersOfKind(bool closing, bool isLong, bool isShort, bool reversing, const std::string& kind);
  void CancelOrdersForSymbols(const std::set<std::string>& symbols);
  void CancelPositionsOrders(const PositionFilter& positionFilter, const OrderFilter& orderFilter, nborders::cancel_type type);

  // ---- Projected positions of working orders (AccountSendOrder.cpp).
  // Re-allocates the position's working orders against its shares, in short sale management
  // order, and stores in each the position it would leave; nothing is cancelled or re-sized.
  void RefreshProjectedPositions(const std::shared_ptr<Position>& position);

  // ---- Sending orders: checks and placement, short sale management, route mapping, cancels.
  // The order checks, then the order booked and its create request handed to the link (or
  // the position's release queue); an OrderError code, 0 when placed.
  int32_t PlaceOrder(OrderRequest& request, std::shared_ptr<nborders::Order>& order);
  // Short sale management, then one or two placements.
  SendResults SendOrder(const OrderRequest& request);
  // {market, contra} of an order no routing rule matched.
  std::pair<std::string, std::string> MapMarketAndContra(const std::string& symbol, const std::string& route,
                                                                double price, const nbmarketdata::Quote* quote, double bid,
                                                                double ask, bool nyseListed,
                                                                const std::string& exchange, char side,
                                                                const std::string& tags, bool goodTillCancel);
  bool CancelForReplace(const std::shared_ptr<nborders::Order>& order, int64_t time, double change, nborders::cancel_type type);
  void SendCancel(const std::shared_ptr<nborders::Order>& order);
  std::shared_ptr<Position> FindOpenPosition(std::string_view symbol);
  // The position when its hidden flag changed (and the redraw was posted), else empty.
  std::shared_ptr<Position> SetPositionRedrawFlag(const std::shared_ptr<Position>& position, uint8_t flag);
  void AddMockExecution(int32_t shares, double price, const std::shared_ptr<const nborders::SymData>& symData,
                        uint8_t restored);
  void RetirePosition(const std::shared_ptr<Position>& position);
  std::shared_ptr<nborders::Order> TakeOrderByOrderId(int32_t orderId);
  void EraseActiveOrder(const std::shared_ptr<nborders::Order>& order, std::shared_ptr<Position> position);
  // A refusal's account message (with the requester), "ORDER BLOCKED" line and code.
  int32_t RefuseOrder(int32_t code, const std::string& codeText, const std::string& message,
                      const OrderRequest& request, const std::string& route, char side);

  // ---- The placement's model log (AccountPlaceOrder.cpp), the lost link's orders, the
  // overnight sums of the start of day (AccountStartOfDay.cpp).
  // The log line of a placed order, and the underlier's whole model report at most once per
  // interval (and the first time), by underlier.
  void LogModelAfterOrder(int32_t orderNumber, const std::string& symbol, const std::string& underlier);
  static constexpr int64_t kWholeModelLogInterval = 60 * plat::kTicksPerSecond;
  std::map<std::string, int64_t> wholeModelLoggedAt;
  // The orders a lost executor connection may have taken with it, rejected once a
  // resynchronisation shows the executor without them (the intake's).
  void RejectOrdersLostWithLink();
  // The executor's day started again below the account's sequence number (the executor was
  // restarted): the old day's working orders end as killed, its order keys and execution ids
  // are retired (the new day numbers afresh), the sequence numbers start from the executor's
  // and the trader is told.
  void StartNewExecutorDay(int32_t executorSequence);
  double overnightPLSum = 0, overnightLossSum = 0;

  // Sends a request to the executor service (false: no service or not queued).
  bool PostToExecutor(nbrt::NBPtr::buffer_ptr message);
  // Asks the configuration server for the account's day after that executor sequence number
  // (false: no configuration service, or not queued).
  bool RequestHistory(int32_t from);
  // A call on the account's thread after delay ticks (dropped once the account is gone).
  void PostDelayed(std::function<void()> fn, int64_t delay);
  // Delivers a message to the account's observers.
  void NotifyObservers(nbrt::NBPtr::buffer_ptr&& message);
  // A position changed (303); a change with an execution outside the account's start also
  // notes the traded symbol in the current configuration.
  void NotifyPositionChange(const std::shared_ptr<Position>& position, const std::shared_ptr<nborders::Execution>& execution,
                            bool starting = false);

  // The position bookkeeping (forwarded to the positions' own operations).
  std::shared_ptr<Position> UpdatePendingShares(const std::string& symbol, char side, int32_t shares, bool stop,
                                                int32_t isClose);
  int ApplyFillToPosition(const std::shared_ptr<nborders::Execution>& fill, const std::shared_ptr<Position>& position);

  // PositionOwner.
  Account* AsAccount() override { return this; }
  const std::string& MarginGroup() const override { return marginGroup; }
  double Leverage() const override { return leverage; }
  nbmarketdata::QuoteRegistry& Quotes() override;
  char MarketStatus() override { return services_.MarketStatus().value_or('F'); }
  PositionSettings PositionSettingsNow() override { return PositionSettings::Of(services_.UserConfig()); }
  bool MarketOpen() override { return services_.MarketOpen(); }
  void SubscribeQuotes(QuoteFeed feed, const std::string& symbol, nbrt::Observer* observer, bool subscribe) override {
    services_.SubscribeQuotes(feed, symbol, observer, subscribe);
  }
  char RouteFlag() const override { return routeFlag; }
  int32_t PLMethod() const override { return plMethod; }
  PositionFillSums& FillSums() override { return figures; }
  void Log(std::string_view category, std::string_view text) override;
  // One line to the application log.
  static void AppLogLine(const std::string& category, const std::string& text);
  // One line to the application log through the account's services.
  void LogLine(const std::string& category, const std::string& text) const { services_.Log(category, text); }
  void NotifyObservers(nbrt::NBPtr::buffer_ptr& message) override;
  void StartBPInUseJob() override;
  void RequestBPUpdate() override;
  void RefreshSymbolMargin(const std::shared_ptr<const nborders::SymData>& symData) override;
  std::shared_ptr<UnderlierGroup> GetOrCreateUnderlierGroup(const std::shared_ptr<const nborders::SymData>& symData) override;
  std::shared_ptr<Position> FindPosition(std::string_view symbol) override;
  std::shared_ptr<Position> GetOrCreatePosition(const std::shared_ptr<const nborders::SymData>& symData) override;
  std::shared_ptr<nborders::Order> FindOrderByKey(int32_t key) override;
  void UpdateLongShort(const std::shared_ptr<Position>& position) override;
  bool AddOpenPosition(const std::shared_ptr<Position>& position) override;
  void RemoveOpenPosition(const std::shared_ptr<Position>& position) override;
  bool HasWriteAccess() const override;
  void SendOnWriteAccess(const std::shared_ptr<nborders::Order>& order, nbrt::NBPtr::buffer_ptr request) override;
  void CancelOrder(const std::shared_ptr<nborders::Order>& order, nborders::cancel_type type) override;
  void CancelOnZeroPosition(const std::string& symbol, std::vector<std::shared_ptr<nborders::Order>> orders,
                            const std::string& description) override;

  // ConfigAccount.
  // Trading levels and risk rules: the account's own monitors.
  nbconfig::ConfigTradingMonitor* GetTradingMonitor() override;
  nbconfig::ConfigRiskMonitor* GetRiskMonitor() override;
  nbconfig::BPCalcParameters GetCalcParameters() const override;
  void SetCalcParameters(const nbconfig::BPCalcParameters& parameters) override;
  void SetDVP(bool dvp) override { shortConfirmRequired = dvp; }
  void SetStockStats(bool on) override { testStockStats = on; }
  void GroupSumsChanged(UnderlierGroup& group) override;
  void ApplyTradingType() override { SetTradingType(); }
  void InitUnrealizedBPMod(uint32_t period, uint32_t sampleCount) override;
  void SetBPMultiples(const nbconfig::BPMultiples& multiples) override;
  void SetDupOrderLimit(uint32_t limit) override;
  nbconfig::QVConfig* TraderConfig() override { return services_.UserConfig(); }

  // OpenOrdersSource.
  bool OpenOrdersFileDisabled() const override { return kind == 2; }
  void ForEachOrder(const std::function<void(const nbconfig::OpenOrderInfo&)>& fn) const override;
  void ForEachExecution(const std::function<void(const nbconfig::ExecutionInfo&)>& fn) const override;

  // The parts: acknowledgements; cancels, rejections and kills; fills; the intake.
  AccountAcks& Acks() { return *acks_; }
  const AccountAcks& Acks() const { return *acks_; }
  AccountCancels& Cancels() { return *cancels_; }
  AccountFills& Fills() { return *fills_; }
  const AccountFills& Fills() const { return *fills_; }
  AccountIntake& Intake() { return *intake_; }
  const AccountIntake& Intake() const { return *intake_; }

  // The link in use, the write link and the links of multi-link mode.
  AccountLink* CurrentLink() const { return currentLink; }
  AccountLink* WriteLink() const { return writeLink; }
  AccountLink* FindLink(int32_t linkId) const;
  template <class F>
  void ForEachLink(F fn) const;

  // Members (the other account parts use these names).
  uint64_t accountKey = 0;
  uint64_t accountShortKey = 0;
  int32_t kind;
  bool testStockStats = false;
  bool shortConfirmRequired = false;
  bool plShowNet = false;
  double feeRates[6] = {0, 0, 0, 0, 0, 0};
  std::string tradingTypeName;
  bool shortAllowed = true;
  bool marginAllowed = true;
  double leverage = 4.0;
  double overnightLeverage = 2.0;
  std::set<std::shared_ptr<nborders::Order>> timedOrders;
  std::shared_ptr<AccountLink> link;
  std::unordered_map<int32_t, std::shared_ptr<AccountLink>> linksById;
  AccountLink* currentLink = nullptr;
  AccountLink* writeLink = nullptr;
  int32_t writeLinkId = 0;
  std::vector<std::shared_ptr<nborders::Execution>> executions;
  std::vector<std::shared_ptr<nborders::Execution>> overnightExecutions;
  std::map<int32_t, std::shared_ptr<nborders::Order>> ordersByOrderId;
  std::map<int32_t, std::shared_ptr<nborders::Order>> ordersByKey;
  std::map<int32_t, std::shared_ptr<nborders::Order>> ordersById;
  std::map<int32_t, std::shared_ptr<nborders::Order>> activeOrders;
  nborders::BPCount orderCounters[4];
  PositionMap positions;
  PositionMap openPositions;
  PositionMap longPositions;
  PositionMap shortPositions;
  std::unordered_map<uint64_t, std::shared_ptr<UnderlierGroup>> underlierGroups;
  nborders::BPCount openCounts, longCounts, shortCounts;
  AccountFigures figures;
  int32_t plMethod = 0;
  nborders::BPAmount bpMultiplier;
  nborders::BPAmount baseBP;
  nborders::BPAmount bpFigures[3];  // the further figures of the executor's buying-power reply
  int32_t nextOrderId = 0;
  nbnet::Service* executor = nullptr;
  nbnet::Service* configService = nullptr;
  std::string name;
  std::string logonPassword;
  std::string secondaryName;
  std::shared_ptr<nbbusiness::LogFile> logFile;
  std::filesystem::path logPath;
  bool executionsEnabled = true;
  bool initialized = false;
  int32_t maxOrderShares = 10000;
  int32_t maxOrderShares2 = 10000;
  std::string marginGroup = "XQJT";
  char routeFlag = 'A';
  std::shared_ptr<const AccountMessages::AccountSummary> summary;
  std::unique_ptr<nbconfig::QVConfig> config;
  std::unique_ptr<RiskMonitor> riskMonitor;
  std::unique_ptr<TradingMonitor> tradingMonitor;
  int32_t configSequence = 0;
  bool logOpened = false;
  std::unique_ptr<AccountImpl> impl;

  // Delayed calls go through this when set (tests drive the clock).
  std::function<void(std::function<void()>, int64_t delay)> delayedPoster;

  // ---- Executor replies: intake, dispatch and the handlers it calls ----
  // The intake's (AccountIntake). Processes one message now (the intake, or a dependency once
  // what it waited for came).
  void ProcessOrderMessage(const nbrt::Message* message, double bid, double ask,
                           const std::shared_ptr<const nborders::SymData>& symData);
  // A fill or cancel naming an unknown key while orders of this account await their
  // acknowledgement: true when it was handed to a dependency that processes it once the
  // acknowledgements have come (bounded by the account time-out); false when the caller goes
  // on (nothing awaited, or this is that message's release).
  bool HoldUntilAcknowledged(const nbrt::Message* message, int32_t key, double bid, double ask,
                             const std::shared_ptr<const nborders::SymData>& symData);
  // The fill set's (AccountFills).
  void ProcessOnRspOrderExecuted(const nborders::ExecutorMessages::MsgRspOrderExecuted& report,
                                 const std::shared_ptr<const nborders::SymData>& symData);
  using ExecutionSet = std::vector<std::pair<const nborders::ExecutorMessages::MsgRspOrderExecuted*, std::shared_ptr<const nborders::SymData>>>;
  void ProcessComplexExecution(const ExecutionSet& executions, const std::shared_ptr<nborders::Order>& order);
  // The cancel set's (AccountCancels): the cancel reply (206), cancel rejection (208), kill
  // (209), another device's cancel request; the rejection is declared with the cancels above.
  void OnRspCancel(const std::shared_ptr<nborders::Order>& order);
  void OnReqCancelOrder(const nborders::ExecutorMessages::MsgReqCancelOrder& request);
  void OnCancelReply(const nborders::ExecutorMessages::MsgRspCancel& reply);
  void OnCancelRejection(const nborders::ExecutorMessages::MsgRspCancelRejection& reply);
  void OnKill(const nborders::ExecutorMessages::MsgRspKill& reply);
  // The acknowledgement set's (AccountAcks): the dispatch (205), and the orders another device
  // creates.
  void OnOrderReceived(const nborders::ExecutorMessages::MsgRspOrderReceived& ack, double bid, double ask,
                       const std::shared_ptr<const nborders::SymData>& symData);
  void OnOrderSent(const nborders::ExecutorMessages::MsgRspOrderReceived& ack, double bid, double ask,
                   const std::shared_ptr<const nborders::SymData>& symData);
  void OnComplexOrderSent(const nborders::ExecutorMessages::MsgRspOrderReceived& ack, const std::vector<nborders::OrderLeg>& legs,
                          const std::shared_ptr<const nborders::SymData>& symData);
  void OnExternalCreateOrder(const nborders::ExecutorMessages::MsgReqCreateOrder& request,
                             const std::shared_ptr<const nborders::SymData>& symData);
  void OnExternalComplexCreateOrder(const nborders::ExecutorMessages::MsgReqCreateOrder& request,
                                    const std::vector<nborders::OrderLeg>& legs, const std::shared_ptr<const nborders::SymData>& symData);
  // The start of the day's (AccountStartOfDay.cpp).
  void OnOvernightPosition(const nborders::ExecutorMessages::MsgRspOvernightPosition& report,
                           const std::shared_ptr<const nborders::SymData>& symData);
  void OnEstimatedOvernightPosition(const nborders::ExecutorMessages::MsgRspEstPrevOvernightExec& report,
                                    const std::shared_ptr<const nborders::SymData>& symData);
  void OnOvernightPL(const nborders::ExecutorMessages::MsgRspOvernightPL& report, const std::shared_ptr<const nborders::SymData>& symData);
  void OnMockExecution(const AccountMessages::MsgMockExec& message, const std::shared_ptr<const nborders::SymData>& symData);
  void OnRemoteExecutionsEnd();
  void OnLocalEnd();
  // Requests of the extension interface (318 to 321, 324); each casts its own message.
  void OnAccSendOrder(const nbrt::Message& request);
  void OnAccCancelOrder(const nbrt::Message& request);
  void OnAccCloseoutAll(const nbrt::Message& request);
  void OnAccCancelAll(const nbrt::Message& request);
  void OnSendOrderBasic(const nbrt::Message& request);
  // The handlers of this file's own few steps.
  void OnConnectionEstablished();
  void OnConnectionLost();
  void OnLogonAccepted(const nborders::ExecutorMessages::MsgRspLogonAccepted& reply);
  void OnLogonDenied(const nborders::ExecutorMessages::MsgRspLogonDenied& reply);
  void OnWriteRequestReject(const nborders::ExecutorMessages::MsgRspWriteRequestReject& reply);
  void OnMaxOrderShares(const nborders::ExecutorMessages::MsgRspMaxOrderShares& reply);
  void OnPositionReport(const nborders::ExecutorMessages::MsgRspPosition& report);
  void OnBuyingPowerReport(const nborders::ExecutorMessages::MsgRspBuyingPower& report);
  void OnGrossMargin(double value);
  // A fill whose symbol data never came: booked with data made from the report.
  static std::shared_ptr<const nborders::SymData> SymDataFromReport(const std::string& symbol, double price);
  // Sound of the fills (the window code connects it to the window layer's beep).
  std::function<void(uint32_t sound)> beep;
  // The repeat-cancel timer runs once the single link has logged on.
  bool repeatCancelEnabled = true;

 private:
  void Construct(nbconfig::ConfigSectionHosts configHosts, std::string configOwner, bool currentConfig);
  void SetIdentity(const std::string& accountName, const std::string& secondary);
  void InstallSetupParameters();
  void SubscribeToConfigService();
  void OpenLogFile(const std::filesystem::path& path, const std::string& logName);
  void OutOfSequence(int32_t s, const std::string& event, const std::string& fields);
  std::shared_ptr<AccountLink> MakeLink(int32_t linkId, const std::string& linkName, Account* primary,
                                        int32_t linkValue);

  nbrt::attachment executorAttachment_;
  nbrt::attachment configAttachment_;
};

template <class F>
void Account::ForEachLink(F fn) const {
  if (Environment().multiLink) {
    for (const auto& [id, l] : linksById) fn(*l);
  } else if (currentLink) {
    fn(*currentLink);
  }
}

// The entry of a keyed map of shared pointers, or empty.
template <class Map, class Key>
auto FindSharedByKey(const Key& key, const Map& map) -> typename Map::mapped_type {
  auto it = map.find(key);
  return it == map.end() ? typename Map::mapped_type() : it->second;
}

// Whether an order may go to SOES instead of its route.
bool IsUnlistedNonEcnRoute(AccountServices& services, const std::string& route, bool isNyse);

// The trader configuration of the account's services; none without an account.
nbconfig::QVConfig* UserConfigOf(const Account* account);

// One line to the application log: through the account's services, the application's log
// without an account.
void AccountLogLine(const Account* account, const std::string& category, const std::string& text);

// A price rounded to the symbol's scale: 1000000 exact, else 10000 when the symbol's
// one-letter security class is "O" (OTC) or the price is below 1.01, else 100; down or up.
// A price below 1e-8 (not exact) gives 0.
double RoundSymbolPrice(const nborders::SymData& symData, bool exact, bool roundDown, double price, double* outPrice,
                        int32_t* outScale);

}  // namespace nbaccounts
