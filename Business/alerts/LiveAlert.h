#pragma once
// The running personal alert: it watches level 1, trades, an index or the ticker-alert feed
// for one symbol, learns its direction from the first price, and fires once: popup, log
// entry, its row removed, a Messages line.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "config/QVConfigAlerts.h"
#include "runtime/Observer.h"
#include "runtime/ObserverSet.h"

namespace nbbusiness {
class Application;
}  // namespace nbbusiness
namespace nbconfig {
class QVConfig;
}  // namespace nbconfig
namespace nbnet {
class ServiceLife;
}  // namespace nbnet
namespace nbrt {
class Observable;
}  // namespace nbrt
namespace nbquotes {
class ServiceQuote;
}  // namespace nbquotes
namespace nbmarketdata {
class MarketDataHost;
}  // namespace nbmarketdata

namespace nbalerts {

class MessageLog;

// 0 stock, 1 ".DJIA", 2 ".SPF", 3 ".NDXF", 4 ".CCMP", 5 ".DKIDX", 6 any other index.
enum AlertSymbolKind : int32_t {
  kAlertStock = 0,
  kAlertDjia = 1,
  kAlertSpf = 2,
  kAlertNdxf = 3,
  kAlertCcmp = 4,
  kAlertDkidx = 5,
  kAlertIndex = 6,
};
AlertSymbolKind ClassifyAlertSymbol(const std::string& symbol);
// The index an index alert subscribes to (empty for stocks and ".DKIDX").
std::string AlertSubscriptionSymbol(const std::string& symbol);
// Price decimals of the symbol's fixed quote in the host's registry, 2 without one.
int SymbolPriceDecimals(nbmarketdata::MarketDataHost& marketData, const std::string& symbol);
// The colour (0x00BBGGRR, as the windows draw it) of an alert colour index: 0 yellow, 1 pink,
// anything else white.
uint32_t AlertColor(int32_t colorIndex);

// The market data an alert asks for (the quote service in the program).
class AlertFeed {
 public:
  virtual ~AlertFeed() = default;
  virtual void SubscribeL1Static(const std::string& symbol, const nbrt::Observer* o) = 0;
  virtual void UnsubscribeL1Static(const std::string& symbol, const nbrt::Observer* o) = 0;
  virtual void SubscribeL1(const std::string& symbol, const nbrt::Observer* o) = 0;
  virtual void UnsubscribeL1(const std::string& symbol, const nbrt::Observer* o) = 0;
  virtual void SubscribeTrades(const std::string& symbol, const nbrt::Observer* o) = 0;
  virtual void UnsubscribeTrades(const std::string& symbol, const nbrt::Observer* o, int32_t flag) = 0;
  virtual void SubscribeIndex(const std::string& symbol, const nbrt::Observer* o) = 0;
  virtual void UnsubscribeIndex(const std::string& symbol, const nbrt::Observer* o, int32_t flag) = 0;
};

// The quote service as an alert's feed ("trades" and "index" maps for those two).
// Holds the service weakly: a request after the service has gone does nothing.
class ServiceQuoteAlertFeed : public AlertFeed {
 public:
  explicit ServiceQuoteAlertFeed(nbquotes::ServiceQuote* quotes);
  void SubscribeL1Static(const std::string& symbol, const nbrt::Observer* o) override;
  void UnsubscribeL1Static(const std::string& symbol, const nbrt::Observer* o) override;
  void SubscribeL1(const std::string& symbol, const nbrt::Observer* o) override;
  void UnsubscribeL1(const std::string& symbol, const nbrt::Observer* o) override;
  void SubscribeTrades(const std::string& symbol, const nbrt::Observer* o) override;
  void UnsubscribeTrades(const std::string& symbol, const nbrt::Observer* o, int32_t flag) override;
  void SubscribeIndex(const std::string& symbol, const nbrt::Observer* o) override;
  void UnsubscribeIndex(const std::string& symbol, const nbrt::Observer* o, int32_t flag) override;

 private:
  std::weak_ptr<nbquotes::ServiceQuote> quotes_;
};

// What the popup of a firing alert is made from.
struct AlertPopupRequest {
  std::string symbol;
  double price = 0;
  int decimals = 2;
  uint64_t volume = 0;
  std::string note;
  uint8_t direction = 0;
  int32_t left = 0;
  int32_t top = 0;
  bool playSound = false;
  int32_t soundIndex = 0;
};

// Where a session's firing alerts show their popup: the main frame's, handed to the session
// while the frame is there.
class AlertPopups {
 public:
  virtual ~AlertPopups() = default;
  virtual void Show(const AlertPopupRequest& request) = 0;
};

// What running alerts need around them.
struct AlertEnvironment {
  nbconfig::QVConfigAlerts* section = nullptr;  // "AlertMap", "AlertLog" and the popup origin
  nbrt::Observable* config = nullptr;       // the configuration's observer set
  AlertFeed* feed = nullptr;
  std::unique_ptr<AlertFeed> ownedFeed;  // keeps feed alive when the environment owns it
  std::function<nbrt::Observable*()> tickerAlert;  // the ticker-alert evaluator's observer set
  // True for an index symbol that must not be subscribed (charged, no entitlement).
  std::function<bool(const std::string&)> indexBlocked;
  std::function<int(const std::string&)> priceDecimals;  // 2 for every symbol unless set
  std::function<void(const AlertPopupRequest&)> popup;
  // Where a fired alert's line goes (the session's message log; none: the line is dropped).
  MessageLog* messages = nullptr;
};

// Raised while an alert popup is being made (symbol fields skip their focus handling).
int AlertPopupsInCreation();

class LiveAlert : public nbconfig::Alert, public nbrt::Observer {
 public:
  LiveAlert(const nbconfig::AlertDesc& desc, std::shared_ptr<const AlertEnvironment> env);
  ~LiveAlert() override;

  bool Subscribe(const nbconfig::AlertDesc& desc) override;
  void Unsubscribe() override;
  void HandleMessage(const nbrt::Message* message) override;
  std::string GetName() const override { return "Alert " + symbol; }

  // The value of the ticker-alert feed's ".DKIDX" line.
  void OnDkidx(int64_t value);
  void Evaluate(double x);
  void StoreDirection(uint8_t d);
  void Fire();

  bool indexSubscribed = false;
  int64_t accumulatedVolume = 0;
  AlertSymbolKind kind = kAlertStock;

 private:
  const nbconfig::AlertParams* Params();
  std::shared_ptr<const AlertEnvironment> env_;
  std::string indexSymbol_;
  nbrt::attachment configAttachment_;
  nbrt::attachment tickerAttachment_;
};

// Installs running alerts into the environment's alerts section.
void InstallLiveAlerts(std::shared_ptr<const AlertEnvironment> env);
// The session's running alerts in its configuration's alerts section: each alert takes, as they
// are when it is made, the section, the session's quote service and ticker-alert evaluator, the
// security master's charged indices and the popup outlet the session holds when it fires. Once
// the session's life has ended the section makes the least form.
void InstallApplicationAlerts(nbbusiness::Application& application, nbconfig::QVConfig& config,
                              std::shared_ptr<nbnet::ServiceLife> life);
// The session's current configuration's alerts restart (its quote service is there now).
void StartApplicationAlerts(nbbusiness::Application& application);

}  // namespace nbalerts
