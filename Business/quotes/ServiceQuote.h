#pragma once
// The connection to a quote server ("Quote", and "Scanner" when a scanner server is
// configured): its codec, the send gate that holds requests back until the server has
// accepted the login, the subscription maps, the ECN book maps of the current ECN list,
// the heartbeat and the crossed-quote statistic.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Business/quotes/QuoteParserState.h"
#include "Business/quotes/SubscriptionMap.h"
#include "net/EasternTime.h"
#include "net/MessageDataMap.h"
#include "net/Service.h"
#include "runtime/CollectibleStat.h"
#include "runtime/ObserverManagement.h"

namespace nbrt {
class MTSchedulable;
}  // namespace nbrt

namespace nbquotes {

class ServiceQuote;
class ServiceQuoteDetails;
class SubscriptionMarketStatus;

// What the quote service reads of the user's login, rights and start-up settings when a
// connection comes up. The application fills it; tests give their own.
struct QuoteSessionSettings {
  std::string traderId;
  std::string version;
  // Rights of the login flags.
  bool qszCompression = false;
  bool fieldCompression = true;
  bool delimiterCompression = true;
  bool binary = false;
  // Receive buffer of the scanner over a wide-area link.
  bool ignoreWan = false;
  bool wideArea = false;  // "ConfigSvr SSL Enabled" or "VPN"
  int32_t rcvbuf = 0x100000;
  int32_t marketscannerrcvbuf = 0x100000;
  // "MarketPerm" entries; "ECN:" ones name the permitted ECNs.
  std::set<std::string> marketPerm;
  nbnet::MarketCodeTable primaryMarketCodes = QuoteParserState::BuiltInExchangeCodes();

  // The login flags: 2 compressed blocks, 4 field compression, 8 delimiter compression,
  // 16 binary messages.
  uint32_t LoginFlags() const {
    return (qszCompression ? 2u : 0u) | (fieldCompression ? 4u : 0u) | (delimiterCompression ? 8u : 0u) |
           (binary ? 16u : 0u);
  }
};

// The application's side of the quote services.
struct QuoteServiceHooks {
  std::function<QuoteSessionSettings()> settings;
  // A message for the configuration service (the quote server in use, 826).
  std::function<void(nbrt::NBPtr::buffer_ptr)> toConfigService;
  std::function<void(const std::string& category, const std::string& text)> log;
  // The ECN names of the application's quote service (the permitted books it lists) and the
  // market and ECN names of its code tables, for the global quote data.
  std::function<void(const std::set<std::string>& ecnNames, const std::set<std::string>& marketNames)> ecnListChanged;
  std::function<bool(const std::string&, const std::unordered_map<std::string, double>&)> setMarginMap;
  std::function<std::shared_ptr<const nborders::SymData>(const std::string&)> findSymData;
  std::function<std::shared_ptr<const nborders::OptionInfo>(const QuoteMessages::MsgRspOptionInfo&)> optionInfoFromReply;
  // True while the application shuts down: most subscription calls then do nothing.
  std::function<bool()> shuttingDown;
  // The user-interface thread's queue, where the position-event map runs (it reads the
  // canonical quotes there); the service's own strand when null.
  std::shared_ptr<nbrt::ObserverQueue> uiQueue;
  // The canonical quote of a symbol in the owner's registry (made when missing), asked on the
  // user-interface thread: the position events come from it. Unset: no position events.
  std::function<std::shared_ptr<nbrt::Observable>(const std::string& symbol)> canonicalQuote;
};

// Crossed quotes by participant since the last collection.
class Stat_QuoteCross : public nbrt::CollectibleStatCategory {
 public:
  using Counters = std::unordered_map<std::string, std::unique_ptr<std::atomic<int32_t>>>;

  class Value : public nbrt::CollectibleStatValue {
   public:
    explicit Value(std::shared_ptr<const Counters> table);
    std::string Text() const override;
    uint64_t Number() const override { return static_cast<uint64_t>(total); }
    std::shared_ptr<const Counters> table;
    int64_t total = 0;
  };

  Stat_QuoteCross();
  std::string Name() const override { return "QuoteCross"; }
  uint64_t ReportThreshold() const override { return 200; }
  uint64_t PrintThreshold() const override { return 10000; }
  std::shared_ptr<nbrt::CollectibleStatValue> Collect() override;

  // A new table with a zero counter per name: the current table's names, then the given
  // ones (a name already present keeps its first place).
  void Rebuild(const std::vector<std::string>& names);
  // Counts one crossed quote of a name in the table; others are not counted.
  void Count(std::string_view name);
  std::shared_ptr<const Counters> Current() const;

 private:
  static std::shared_ptr<const Counters> Fresh(const Counters* like, const std::vector<std::string>& extra);
  std::shared_ptr<const Counters> Swap(std::shared_ptr<const Counters> table);
  mutable std::mutex mutex_;  // the pointer only; counters are atomics
  std::shared_ptr<const Counters> table_;
};

// The service state: the parser's host, the maps and the per-connection values.
class ServiceQuoteImpl : public nbrt::Observer, public QuoteParserHost {
 public:
  explicit ServiceQuoteImpl(ServiceQuote* service);
  ~ServiceQuoteImpl() override;

  std::string GetName() const override { return "ServiceQuoteImpl"; }
  // Subscribe-change messages of the ECN book maps.
  void HandleMessage(const nbrt::Message* message) override;

  // QuoteParserHost.
  const std::string& ServiceName() const override;
  nbrt::MemGroup* Group() override;
  int64_t ReceiveTime() override;
  int64_t Now() override;
  int64_t CurrentUtcDay() override;
  int32_t CurrentDayNumber() override;
  const nbrt::TimeZoneInfo& ExchangeZone() override;
  // The market status map's letter; 'F' before the first status message.
  char MarketStatusLetter() override;
  const nbnet::MarketCodeTable& PrimaryMarketCodes() override { return settings.primaryMarketCodes; }
  void Log(const std::string& category, const std::string& text) override;
  void SetLoginOptions(bool fieldCompression, int32_t version) override;
  void SetLoggedIn() override;
  void PostNightMode(bool nightMode) override;
  void SendHeartbeatReply(nbrt::NBPtr::buffer_ptr reply) override;
  void ArmHeartbeat(int64_t delayTicks) override;
  void EcnListReceived(const std::set<std::string>& names) override;
  bool SetMarginMap(const std::string& symbol, const std::unordered_map<std::string, double>& margins) override;
  std::shared_ptr<const nborders::SymData> FindSymData(const std::string& symbol) override;
  std::shared_ptr<const nborders::OptionInfo> OptionInfoFromReply(const QuoteMessages::MsgRspOptionInfo& reply) override;

  // The codec's session steps (service strand).
  void OnConnecting() override;  // settings, delimiter right, login posted
  void OnConnected() override;   // 826, heartbeat, permitted ECNs
  void OnChangingServers() override;
  void OnDisconnecting() override;
  void OnClosed() override;
  int32_t ReceiveBufferSetting() override;
  // From the time the transport last received data, recomputed only when the day changes.
  int64_t BlockDayStart() override { return days_.DayStartAt(ReceiveTime()); }

  void SetEcnList(const std::set<std::string>& names);
  void ResetMarketCodes() { state.RestoreCodeTables(); }
  uint32_t LookupTag(std::string_view tag) const { return state.Lookup(tag); }
  // The heartbeat call: sends "FQ" unless one is unanswered.
  void Heartbeat();

  ServiceQuote* service;
  QuoteParserState state;
  QuoteSessionSettings settings;
  std::atomic<bool> loginAccepted{false};
  std::atomic<int32_t> lastHeartbeatSentMs{0};  // mirror of the state's, read by the statistic

  // The subscription maps in the service's order; filled once, by CreateMaps.
  std::vector<std::shared_ptr<SubscriptionMap>> allMaps;
  std::map<std::string, std::shared_ptr<SubscriptionMap>> mapsByField;
  std::shared_ptr<SubscriptionMarketStatus> marketStatusMap;

  std::mutex mutex;  // ecnBookMaps and ecnBooksByName
  std::vector<std::shared_ptr<SubscriptionMapDynamic>> ecnBookMaps;
  std::map<std::string, std::shared_ptr<SubscriptionMapDynamic>> ecnBooksByName;
  // Makes the ECN book map of a market (set by CreateMaps).
  std::function<std::shared_ptr<SubscriptionMapDynamic>(ServiceQuote*, const std::string& market)> ecnBookFactory;

  std::shared_ptr<Stat_QuoteCross> quoteCrossStat;
  // The imbalance markets N, Q, P last set, and how the imbalance map takes them (on its
  // own thread; set by CreateMaps).
  std::atomic<bool> imbalanceMarkets[3] = {false, false, false};
  std::function<void(bool, bool, bool)> applyImbalanceMarkets;

 private:
  void CreateMaps();
  void BuildQuoteCrossCounters();
  // A call that runs only while the service lives (posted calls may come after its end).
  std::function<void()> Guarded(std::function<void()> fn);

  nbnet::EasternDayCache days_;
  std::unique_ptr<nbrt::MTSchedulable> heartbeat_;
};

class ServiceQuote : public nbnet::Service,
                     public std::enable_shared_from_this<ServiceQuote>,
                     public nbcommon::nb_adt::algebra_case<nbnet::Service, ServiceQuote> {
 public:
  ServiceQuote(const std::string& name, nbrt::StrandPtr strand, QuoteServiceHooks hooks = {});
  ~ServiceQuote() override;

  std::shared_ptr<nbnet::ServiceDetails> CreateDetails() override;
  // The send gate: before the server has accepted the login only heartbeats and the
  // login pass; requests naming a key the wire cannot carry are refused.
  void HandleMessage(const nbrt::Message* message) override;

  // Subscriptions (any thread). Keys the wire cannot carry are refused with a log line.
  void SubscribeSymbol(const std::string& key, const nbrt::Observer* observer);
  void UnsubscribeSymbol(const std::string& key, const nbrt::Observer* observer);
  void SubscribeL1(const std::string& key, const nbrt::Observer* observer);
  void UnsubscribeL1(const std::string& key, const nbrt::Observer* observer);
  void SubscribeL1Static(const std::string& key, const nbrt::Observer* observer);
  void UnsubscribeL1Static(const std::string& key, const nbrt::Observer* observer);
  void SubscribeL1Change(const std::string& key, const nbrt::Observer* observer);
  void UnsubscribeL1Change(const std::string& key, const nbrt::Observer* observer);
  // A symbol's position events, made by its canonical quote (no server request).
  void SubscribePosMan(const std::string& key, const nbrt::Observer* observer);
  void UnsubscribePosMan(const std::string& key, const nbrt::Observer* observer);
  // Once stopped, on the user-interface thread: the position events' canonical quotes are let go
  // (each keeps this service) and the hooks' canonical source is not asked again.
  void ReleasePositionEventQuotes();
  void SubscribeImbalances(const nbrt::Observer* observer);
  void UnsubscribeImbalances(const nbrt::Observer* observer);
  // The markets whose imbalances the imbalance map asks for (N, Q, P).
  void SetImbalanceMarkets(bool n, bool q, bool p);
  // A status letter that did not come from the server (an administrator's text) reaches
  // the service's observers as a market status message.
  void NotifyMarketStatus(char letter);
  void SubscribeEcpBook(const std::string& market, const std::string& symbol, const nbrt::Observer* book);
  void UnsubscribeEcpBook(const std::string& market, const std::string& symbol, const nbrt::Observer* book);
  nbrt::attachment Level1StaticSubscription(const std::string& key, const nbrt::Observer* observer);
  nbrt::attachment IndexStaticSubscription(const std::string& key, const nbrt::Observer* observer);
  nbrt::attachment OptionInfoSubscription(const std::string& key, const nbrt::Observer* observer);
  nbrt::attachment InternalSubscription(const nbrt::Observer* observer);
  void GetSubscriptionMaps(std::vector<std::shared_ptr<SubscriptionMap>>& out);
  // A map by its field name ("l1", "trades", ...); null when it is not built.
  std::shared_ptr<SubscriptionMap> Map(const std::string& field);

  // Connection values.
  bool IsFieldCompressionActive() const { return impl_->state.fieldCompressionActive; }
  bool IsNewServer() const { return impl_->state.serverVersion > 1; }
  char GetMarketStatusLetter() const { return impl_->MarketStatusLetter(); }
  bool IsLoginAccepted() const { return impl_->loginAccepted.load(); }
  int64_t HeartbeatRoundTrip() const { return impl_->state.heartbeatRoundTrip; }
  int32_t LastHeartbeatSentMs() const { return impl_->lastHeartbeatSentMs.load(); }

  void CountQuoteCross(std::string_view participant) { stat_->Count(participant); }
  const std::shared_ptr<Stat_QuoteCross>& QuoteCrossStat() const { return stat_; }
  ServiceQuoteImpl& Impl() { return *impl_; }
  const QuoteServiceHooks& Hooks() const { return hooks_; }
  // True for a key the wire can carry; logs and returns false otherwise.
  bool CheckKey(std::string_view key, const char* what);

 private:
  bool ShuttingDown() const { return hooks_.shuttingDown && hooks_.shuttingDown(); }
  void PostToMap(const std::string& field, bool subscribe, const std::string& key, const nbrt::Observer* observer, int32_t flag);
  nbrt::attachment Detaching(std::function<void(ServiceQuote&)> undo);

  QuoteServiceHooks hooks_;
  std::shared_ptr<Stat_QuoteCross> stat_;
  std::unique_ptr<ServiceQuoteImpl> impl_;
};

}  // namespace nbquotes
