/*
 * Runs one personal alert from subscription to firing. Subscribe chooses the data sources by the
 * kind of symbol, HandleMessage turns arriving messages into a price and a running volume, and
 * Evaluate compares both with the target, first learning from which side the price comes. Fire
 * then unsubscribes, shows the popup, writes the log entry, removes the row and posts the line.
 * The surroundings come in through an AlertEnvironment whose parts may be unset and are tested
 * before use. The install functions hand the configuration section a factory that makes such
 * alerts.
 */
#include "Business/alerts/LiveAlert.h"

#include "Business/Application.h"
#include "Business/alerts/MessagesCache.h"
#include "Business/marketdata/MarketDataHost.h"
#include "Business/marketdata/Quote.h"
#include "Business/news/TickerAlert.h"
#include "Business/news/TickerAlertMessages.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/quotes/ServiceQuote.h"
#include "Business/quotes/SubscriptionMap.h"
#include "Business/secmaster/SecurityMaster.h"
#include "config/QVConfig.h"
#include "config/ConfigText.h"
#include "net/InternalMessages.h"
#include "net/Service.h"
#include "platform/core/Clock.h"
#include "runtime/Observable.h"

using nbrt::Message;
using nbrt::Observable;
using nbrt::Observer;
using nbrt::attachment;
using nbrt::ObserverSet;

using nbconfig::AddAlert;
using nbconfig::AddEntry;
using nbconfig::Alert;
using nbconfig::AlertDesc;
using nbconfig::AlertLogEntry;
using nbconfig::AlertParams;
using nbconfig::ConfigValueAlertParams;
using nbconfig::ConfigValueMapAlertDescToParams;
using nbconfig::QVConfig;
using nbconfig::QVConfigAlerts;
namespace cfgtext = nbconfig::cfgtext;

namespace QuoteMessages = nbquotes::QuoteMessages;
using nbquotes::ServiceQuote;
using nbquotes::SubscriptionMap;
using nbbusiness::Application;
using nbnet::ServiceLife;
namespace InternalMessages = nbnet::InternalMessages;

using nbmarketdata::Quote;

using nbsecmaster::SecurityMaster;

namespace nbalerts {

namespace TickerAlertMessages = nbnews::TickerAlertMessages;

namespace {

// A count rather than a flag, so that a popup raised while another is being made does not end the
// outer one's state early.
int g_popupsInCreation = 0;

bool ShuttingDown() { return Application::IsShuttingDown(); }

// Makes one call on the service's subscription map of the given name. Nothing happens when the
// service has gone or has no such map. The flag reaches the unsubscribe call alone, so subscribing
// callers pass 0.
void MapCall(const std::shared_ptr<ServiceQuote>& quotes, const char* field, bool on, const std::string& symbol, const Observer* o,
             int32_t flag) {
  if (!quotes) return;
  if (std::shared_ptr<SubscriptionMap> map = quotes->Map(field)) {
    if (on)
      map->Subscribe(symbol, o);
    else
      map->Unsubscribe(symbol, o, flag);
  }
}

}  // namespace

// The named indices are tested before the general leading-dot rule, since they begin with a dot
// too: ".SPF" gives kAlertSpf, ".ABC" gives kAlertIndex, and "ABC" or an empty string gives
// kAlertStock.
AlertSymbolKind ClassifyAlertSymbol(const std::string& symbol) {
  if (symbol == ".DJIA") return kAlertDjia;
  if (symbol == ".SPF") return kAlertSpf;
  if (symbol == ".NDXF") return kAlertNdxf;
  if (symbol == ".CCMP") return kAlertCcmp;
  if (symbol == ".DKIDX") return kAlertDkidx;
  if (!symbol.empty() && symbol[0] == '.') return kAlertIndex;
  return kAlertStock;
}

// Some indices are subscribed under another symbol than the alert shows: ".DJIA" becomes ".INDU"
// and ".SPF" becomes ".SPA", while an index outside the named ones keeps its own.
std::string AlertSubscriptionSymbol(const std::string& symbol) {
  switch (ClassifyAlertSymbol(symbol)) {
    case kAlertDjia: return ".INDU";
    case kAlertSpf: return ".SPA";
    case kAlertNdxf: return ".NDX";
    case kAlertCcmp: return ".CCMP";
    case kAlertIndex: return symbol;
    default: return {};
  }
}

int SymbolPriceDecimals(nbmarketdata::MarketDataHost& marketData, const std::string& symbol) {
  std::shared_ptr<Quote> q = marketData.Quotes().GetFixed(symbol, false);
  return q ? q->GetPricePrecision()[1] : 2;
}

uint32_t AlertColor(int32_t colorIndex) {
  // As the windows draw colours (0x00BBGGRR): yellow, then pink.
  switch (colorIndex) {
    case 0: return 0x00FFFF;
    case 1: return 0xFF00FF;
    default: return 0xFFFFFF;
  }
}

int AlertPopupsInCreation() { return g_popupsInCreation; }

// ---- the quote service as a feed ----

ServiceQuoteAlertFeed::ServiceQuoteAlertFeed(ServiceQuote* quotes) {
  // The weak pointer stays empty if no shared_ptr owns the service, and the requests below then do
  // nothing.
  if (quotes) quotes_ = quotes->weak_from_this();
}

void ServiceQuoteAlertFeed::SubscribeL1Static(const std::string& s, const Observer* o) {
  if (auto q = quotes_.lock()) q->SubscribeL1Static(s, o);
}
void ServiceQuoteAlertFeed::UnsubscribeL1Static(const std::string& s, const Observer* o) {
  if (auto q = quotes_.lock()) q->UnsubscribeL1Static(s, o);
}
void ServiceQuoteAlertFeed::SubscribeL1(const std::string& s, const Observer* o) {
  if (auto q = quotes_.lock()) q->SubscribeL1(s, o);
}
void ServiceQuoteAlertFeed::UnsubscribeL1(const std::string& s, const Observer* o) {
  if (auto q = quotes_.lock()) q->UnsubscribeL1(s, o);
}
void ServiceQuoteAlertFeed::SubscribeTrades(const std::string& s, const Observer* o) {
  // The locked pointer is a temporary that lives until MapCall returns, so the service cannot go
  // away in the middle of the call.
  MapCall(quotes_.lock(), "trades", true, s, o, 0);
}
void ServiceQuoteAlertFeed::UnsubscribeTrades(const std::string& s, const Observer* o, int32_t flag) {
  MapCall(quotes_.lock(), "trades", false, s, o, flag);
}
void ServiceQuoteAlertFeed::SubscribeIndex(const std::string& s, const Observer* o) {
  MapCall(quotes_.lock(), "index", true, s, o, 0);
}
void ServiceQuoteAlertFeed::UnsubscribeIndex(const std::string& s, const Observer* o, int32_t flag) {
  MapCall(quotes_.lock(), "index", false, s, o, flag);
}

// ---- the running alert ----

LiveAlert::LiveAlert(const AlertDesc& desc, std::shared_ptr<const AlertEnvironment> env)
    : Alert(desc), env_(std::move(env)) {}

LiveAlert::~LiveAlert() {
  if (subscribed) Unsubscribe();
}

// Looks the row up afresh at each call instead of keeping a pointer, because rows are removed and
// added again while alerts run, as StoreDirection does. The result is null without a section or
// row, and must not be used after the row is removed.
const AlertParams* LiveAlert::Params() {
  if (!env_->section) return nullptr;
  ConfigValueAlertParams* row = env_->section->AlertMap.Find(*this);
  return row ? &row->value : nullptr;
}

// An empty symbol returns false with nothing opened. Otherwise the result is true, even when the
// feed is missing or the index is blocked.
bool LiveAlert::Subscribe(const AlertDesc& desc) {
  static_cast<AlertDesc&>(*this) = desc;
  accumulatedVolume = 0;
  kind = ClassifyAlertSymbol(symbol);
  if (symbol.empty()) return false;
  if (indexSubscribed && subscribed) Unsubscribe();
  switch (kind) {
    case kAlertStock:
      // The price source picks the live data: 0 takes the last price from trades, 1 and 2 take bid
      // and ask from level 1. Without a row there is no price source, so no quote request is made.
      if (const AlertParams* p = Params(); p && env_->feed) {
        env_->feed->SubscribeL1Static(symbol, this);
        if (p->priceSource == 0 && !ShuttingDown()) env_->feed->SubscribeTrades(symbol, this);
        if (p->priceSource == 1 || p->priceSource == 2) env_->feed->SubscribeL1(symbol, this);
      }
      break;
    case kAlertDkidx:
      if (Observable* ticker = env_->tickerAlert ? env_->tickerAlert() : nullptr)
        tickerAttachment_ = ticker->AttachReturningAttachment(this, {ObserverSet::kAll});
      break;
    default:
      indexSymbol_ = AlertSubscriptionSymbol(symbol);
      // A blocked index is dropped by emptying its name. The alert still counts as subscribed, but
      // HandleMessage matches no index message against an empty name.
      if (env_->indexBlocked && env_->indexBlocked(indexSymbol_)) indexSymbol_.clear();
      if (!indexSymbol_.empty() && !ShuttingDown() && env_->feed) env_->feed->SubscribeIndex(indexSymbol_, this);
      indexSubscribed = true;
      break;
  }
  if (env_->config) configAttachment_ = env_->config->AttachReturningAttachment(this, {ObserverSet::kAll});
  subscribed = true;
  return true;
}

void LiveAlert::Unsubscribe() {
  switch (kind) {
    case kAlertStock:
      if (env_->feed) {
        // The stock requests are withdrawn whatever the price source is, so the row that holds it
        // need not be looked up and may already be gone.
        if (!ShuttingDown()) env_->feed->UnsubscribeTrades(symbol, this, subscribed ? 1 : 0);
        env_->feed->UnsubscribeL1Static(symbol, this);
        env_->feed->UnsubscribeL1(symbol, this);
      }
      break;
    case kAlertDkidx:
      tickerAttachment_ = attachment();
      break;
    default:
      // indexSubscribed falls after the first pass, so a second call sends nothing. The name is
      // empty for a blocked index, which was not requested.
      if (indexSubscribed) {
        if (!ShuttingDown() && !indexSymbol_.empty() && env_->feed) env_->feed->UnsubscribeIndex(indexSymbol_, this, 1);
        indexSubscribed = false;
      }
      break;
  }
  configAttachment_ = attachment();
  subscribed = false;
}

void LiveAlert::OnDkidx(int64_t value) {
  // Keeps a stray feed value from being compared with the target of a stock or another index.
  if (kind == kAlertDkidx) Evaluate(static_cast<double>(value));
}

void LiveAlert::HandleMessage(const Message* message) {
  if (!message) return;
  using namespace QuoteMessages;
  switch (message->type) {
    case InternalMessages::kConnectionLost:
      // Just the flag falls and no unsubscribe request is sent. For a stock, the next kRspL1
      // raises it again.
      subscribed = false;
      break;
    case TickerAlertMessages::kAlertDkidx:
      if (auto* m = dynamic_cast<const TickerAlertMessages::MsgAlertDkidx*>(message)) OnDkidx(m->first);
      break;
    case kRspError:
      Unsubscribe();
      break;
    case kRspIndex:
    case kRspIndexUpdate:
      // The index may arrive with or without its leading dot: for ".INDU" both ".INDU" and "INDU"
      // match. The empty test must come first, because substr(1) throws on an empty string.
      if (auto* m = dynamic_cast<const MsgRspIndexBase*>(message);
          m && !indexSymbol_.empty() && (m->text == indexSymbol_ || m->text == indexSymbol_.substr(1)))
        Evaluate(m->price1);
      break;
    case kRspL1:
      if (auto* m = dynamic_cast<const MsgRspL1*>(message)) {
        subscribed = true;
        accumulatedVolume = m->volume;
        const AlertParams* p = Params();
        if (!p || p->priceSource > 2) break;
        double x = p->priceSource == 0 ? m->last : p->priceSource == 1 ? m->bid : m->ask;
        // A price of zero, or next to it, is skipped, so a side without a quote can neither set
        // the direction nor fire the alert.
        if (x > 0.0000001) Evaluate(x);
      }
      break;
    case kRspL1Update:
      if (auto* m = dynamic_cast<const MsgRspL1Update*>(message)) {
        const AlertParams* p = Params();
        if (!p) break;
        // Source 0 is left out here, as its prices come with the trade messages.
        if (p->priceSource == 1)
          Evaluate(m->bid);
        else if (p->priceSource == 2)
          Evaluate(m->ask);
      }
      break;
    case kRspL1Change:
      if (auto* m = dynamic_cast<const MsgRspL1Change*>(message)) {
        accumulatedVolume = m->volume;
        // Zero stands for "no price": it can fire a stock alert that has no price target, on
        // volume, and has no effect on one that has a target.
        Evaluate(0);
      }
      break;
    case kRspTRADEUpdate:
      if (auto* m = dynamic_cast<const MsgRspTRADEUpdate*>(message)) {
        // Trades add to the running volume, whereas the snapshot, change and correction messages
        // replace it with the figure they carry.
        accumulatedVolume += m->size;
        const AlertParams* p = Params();
        if (!p) break;
        // With bid or ask as the source, a trade matters for its volume alone. With the last
        // price, bit 0 of the flags must be set; a trade without it is counted in the volume but
        // not evaluated.
        if (p->priceSource != 0)
          Evaluate(0);
        else if (m->flags & 1)
          Evaluate(m->price);
      }
      break;
    case kRspTRADECorrection:
      if (auto* m = dynamic_cast<const MsgRspTRADECorrection*>(message)) {
        accumulatedVolume = m->count;
        const AlertParams* p = Params();
        if (!p) break;
        Evaluate(p->priceSource != 0 ? 0 : m->price[0]);
      }
      break;
    default:
      break;
  }
}

// With a target of 50 and no direction yet, a first price of 48 stores direction 2, and the alert
// later fires at 50 or above; a first price of 52 stores 1, and it fires at 50 or below. Fire and
// StoreDirection may end this object, so neither this method nor its callers may touch a member
// after them.
void LiveAlert::Evaluate(double x) {
  const double p = price;
  const int64_t v = static_cast<int64_t>(volume);
  // A stock alert without a price target waits for volume alone. If the target volume is zero too,
  // the first evaluation fires it.
  if (p == 0 && kind == kAlertStock) {
    if (accumulatedVolume >= v) Fire();
    return;
  }
  if (direction != 1 && direction != 2) {
    // A first price exactly on the target shows no side to learn. The alert fires if the volume is
    // reached, and otherwise stays without a direction.
    if (x == p) {
      if (v == 0 || accumulatedVolume >= v) Fire();
    } else if (x > 0 || kind == kAlertDkidx) {
      if (p > x)
        StoreDirection(2);
      else if (x > p)
        StoreDirection(1);
    }
    return;
  }
  // Volume and price must hold at the same moment: with a target of 50 and 1000 shares, a price of
  // 50 does nothing while 900 are counted.
  if (v != 0 && accumulatedVolume < v) return;
  // The ".DKIDX" value may be zero or negative, so the "no price" test does not apply to it.
  if (x <= 0 && kind != kAlertDkidx) return;
  if ((direction == 2 && x >= p) || (direction == 1 && x <= p)) Fire();
}

// Saves the learned side by replacing the configuration row. The parameters are copied first,
// because the row pointer leads into the map and ends with the removal. Without a row the
// direction is kept in this object alone.
void LiveAlert::StoreDirection(uint8_t d) {
  direction = d;
  if (!env_->section) return;
  AlertDesc desc = *this;
  ConfigValueMapAlertDescToParams& map = env_->section->AlertMap;
  ConfigValueAlertParams* row = map.Find(desc);
  if (!row) return;
  AlertParams params = row->value;
  // The removal may end this alert: nothing of it is touched afterwards.
  map.Remove(desc);
  AddAlert(map, desc, params);
}

void LiveAlert::Fire() {
  // Done first, so that further prices do not fire the alert again while the popup is being made.
  if (subscribed) Unsubscribe();
  const int decimals = env_->priceDecimals ? env_->priceDecimals(symbol) : 2;
  std::string text = symbol + " reached ";
  // A stock with price 50.25 and volume 500 reads "ABC reached $50.25 and volume 500"; without a
  // price it reads "ABC reached volume 500". An index gets no dollar sign and shows its price even
  // at zero or below.
  if (price > 0 || kind != kAlertStock) text += (kind == kAlertStock ? "$" : "") + cfgtext::FormatFixed(price, decimals, decimals);
  if (volume > 0 && kind == kAlertStock)
    text += std::string(price > 0 ? " and " : "") + "volume " + GroupedNumber(static_cast<int64_t>(volume));
  const AlertParams* found = Params();
  // Without a row there is no note, sound or colour to use, so no popup, log entry or line is
  // made. A row found also proves that the section is not null.
  if (!found) return;
  // Taken by value, since the row could change or vanish while the popup runs.
  const AlertParams params = *found;
  QVConfigAlerts* section = env_->section;
  if (env_->popup) {
    ++g_popupsInCreation;
    env_->popup({symbol, price, decimals, volume, params.note, direction,
                 static_cast<int32_t>(section->AlertDlgLeftOrigin.value), static_cast<int32_t>(section->AlertDlgTopOrigin.value),
                 params.playSound, params.soundIndex});
    --g_popupsInCreation;
  }
  const uint32_t colour = AlertColor(params.colorIndex);
  if (!params.note.empty()) text += " " + params.note;
  AlertLogEntry entry{symbol, price, volume, direction, params.note, text, plat::UtcNowTicks(), colour, 0};
  AddEntry(section->AlertLog, AlertLogEntry::NextNumber(), entry);
  const AlertDesc key = *this;
  // The removal may end this alert: only copies are used afterwards.
  section->AlertMap.Remove(key);
  if (env_->messages) env_->messages->PostText(std::move(text), msgcat::kNotice, colour);
}

void InstallLiveAlerts(std::shared_ptr<const AlertEnvironment> env) {
  if (!env || !env->section) return;
  // The factory holds a share of env, so the alerts it makes use one common environment and keep
  // it alive.
  env->section->SetFactory([env](const AlertDesc& d) -> std::unique_ptr<Alert> {
    auto alert = std::make_unique<LiveAlert>(d, env);
    return alert;
  });
}

void InstallApplicationAlerts(Application& application, QVConfig& config, std::shared_ptr<ServiceLife> life) {
  QVConfigAlerts* section = config.Alerts();
  if (!section) return;
  // Builds a separate environment for each alert, so that its feed wraps the quote service the
  // session has at that moment.
  section->SetFactory([&application, &config, section, life](const AlertDesc& d) -> std::unique_ptr<Alert> {
    ServiceLife::Use use(life.get());
    if (!use) return std::make_unique<Alert>(d);
    auto env = std::make_shared<AlertEnvironment>();
    env->section = section;
    env->config = &config;
    env->messages = &application.Messages();
    env->ownedFeed = std::make_unique<ServiceQuoteAlertFeed>(application.QuoteService());
    env->feed = env->ownedFeed.get();
    QVConfig* root = &config;
    env->indexBlocked = [root](const std::string& s) {
      return SecurityMaster::IsChargedIndex(root, s) && !SecurityMaster::HasEntitlement(root, "CHARGED INDICES");
    };
    // The life is tested again on each call, because an alert can outlast the session. The
    // callbacks below do the same and fall back to 2 decimals and to no ticker source.
    env->popup = [&application, life](const AlertPopupRequest& r) {
      ServiceLife::Use use(life.get());
      if (!use) return;
      application.ShowAlertPopup(r);
    };
    env->priceDecimals = [&application, life](const std::string& s) {
      ServiceLife::Use use(life.get());
      return use ? SymbolPriceDecimals(application.MarketData(), s) : 2;
    };
    env->tickerAlert = [&application, life]() -> Observable* {
      ServiceLife::Use use(life.get());
      return use ? application.GetTickerAlert() : nullptr;
    };
    return std::make_unique<LiveAlert>(d, std::move(env));
  });
}

void StartApplicationAlerts(Application& application) {
  // Does nothing while there is no current configuration or it has no alerts section.
  if (QVConfig* config = application.CurrentConfig(); config && config->Alerts()) config->Alerts()->RestartLiveAlerts();
}

}  // namespace nbalerts
