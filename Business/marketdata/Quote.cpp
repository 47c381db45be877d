/*
 * Builds a quote, moves its subscriptions from one symbol to the next and takes them down again.
 * SetSymbol drops the old symbol's subscriptions, empties the market data, tells the observers to
 * clear and then subscribes the new symbol; Release and the destructor undo this. Map calls go
 * through MapOf, so without a service or during shutdown they quietly do nothing.
 * DropSymbolSubscriptions has to mirror what SetSymbol subscribes, and the attached and released
 * flags of detail keep the teardown from running twice.
 */
#include "Business/marketdata/Quote.h"

#include <cstdio>
#include <ctime>

#include "Business/LogSession.h"
#include "Business/marketdata/MarketDataHost.h"
#include "Business/marketdata/MarketDataMessages.h"
#include "Business/marketdata/QuoteViews.h"
#include "Business/quotes/ServiceQuote.h"
#include "Business/quotes/SubscriptionMap.h"
#include "runtime/TextHelpers.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Observer;

using nborders::SymData;

using nbquotes::ServiceQuote;
using nbquotes::SubscriptionMap;
namespace nbmarketdata {

namespace {
bool IsOptionSymbol(const std::string& s) { return !s.empty() && s[0] == '!'; }
bool IsIndexSymbol(const std::string& s) { return !s.empty() && s[0] == '.'; }

// A subscription map of the quote's service by field; null without a service, a map or
// while the application shuts down.
std::shared_ptr<SubscriptionMap> MapOf(const Quote& quote, const char* field) {
  if (!quote.quoteService || quote.Host().ShuttingDown()) return nullptr;
  return quote.quoteService->Map(field);
}

void SubscribeMap(const Quote& quote, const char* field, const std::string& key) {
  if (auto map = MapOf(quote, field)) map->Subscribe(key, &quote);
}

void UnsubscribeMap(const Quote& quote, const char* field, const std::string& key) {
  if (auto map = MapOf(quote, field)) map->Unsubscribe(key, &quote, 1);
}
}  // namespace

Quote::Quote(MarketDataHost& host, std::string quoteName)
    : host_(host),
      quoteService(host.QuoteService()),
      name(std::move(quoteName)),
      detail(std::make_unique<QuoteDetail>(this)),
      notifier(&host.Quotes().Notifier()) {
  // Made once every member they read (round lot, price scale) has its default.
  insideBid = MMQuote(this, "NSDQ", 0, 0, true, true, false, true, 0, false, 1.0, ' ', ' ');
  insideAsk = MMQuote(this, "NSDQ", 0, 0, false, true, false, true, 0, false, 1.0, ' ', ' ');
  lastInsertedBid = bids.end();
  lastInsertedAsk = asks.end();
  notifier->AddRef();
  globalData = notifier->CurrentRecord();
  // A plain pointer into globalData, good only while that holds the same record, so the two must
  // change together.
  globalRecord = globalData.get();
  named = !name.empty();
  if (named) symbol = name;
  ResetMarketData();
  detail->book.Set()->AddSlot(Slot(), {-1});
  detail->released = false;
  canonicalWithoutBook = host_.CanonicalWithoutBook();
}

// The argument keeps the host alive while the delegated constructor runs; only then does hostHold_
// take it over.
Quote::Quote(std::shared_ptr<MarketDataHost> host, std::string quoteName) : Quote(*host, std::move(quoteName)) {
  hostHold_ = std::move(host);
}

Quote::~Quote() {
  detail->book.Set()->RemoveAll(Slot());
  // Release still uses detail and the notifier, so both are let go after it.
  Release();
  globalRecord = nullptr;
  globalData.reset();
  if (notifier) notifier->Release();
  notifier = nullptr;
  detail.reset();
}

// A canonical quote at address 4096 with the symbol ABC gives "Quote 4096 (C)ABC".
std::string Quote::GetName() const {
  std::string text = "Quote " + std::to_string(reinterpret_cast<uintptr_t>(this)) + " ";
  if (canonical) text += "(C)";
  if (fixed) text += "(F)";
  return text + symbol;
}

// For an unnamed quote, "ABC" leaves imbalance, indications, the service's symbol, l2Q and l2N,
// while "!ABC" leaves greeks, the symbol and l2N. Rights are not checked here, so a map may be
// left that was never joined.
void Quote::DropSymbolSubscriptions(const std::string& old) {
  if (!named && !IsOptionSymbol(old) && !IsIndexSymbol(old)) {
    UnsubscribeMap(*this, "imbalance", old);
    UnsubscribeMap(*this, "indications", old);
  }
  if (IsOptionSymbol(old)) UnsubscribeMap(*this, "greeks", old);
  if (quoteService && !host_.ShuttingDown()) quoteService->UnsubscribeSymbol(old, this);
  if (!IsOptionSymbol(old)) UnsubscribeMap(*this, "l2Q", old);
  UnsubscribeMap(*this, "l2N", old);
}

void Quote::SetSymbol(const std::string& newSymbol) {
  if (!detail->attached) {
    detail->attached = true;
    notifier->Set()->AddSlot(Slot(), {-1});
    if (auto map = MapOf(*this, "internal")) map->SubscribeAll(this);
    if (auto map = MapOf(*this, "marketStatus")) map->SubscribeAll(this);
  }
  // The subscribed test lets a named quote, whose symbol the constructor has already set, still
  // subscribe on its first call.
  if (newSymbol == symbol && subscribed) return;
  subscribed = false;
  nyseBook = false;
  detail->released = false;
  if (canonical && !symbol.empty()) {
    host_.AppLog("INTERNAL ERROR", "Canonical quote::setsymbol called.");
    return;
  }
  if (fixed && !symbol.empty()) {
    host_.AppLog("INTERNAL ERROR", "Fixed quote::setsymbol called.");
    return;
  }
  if (!symbol.empty()) {
    pendingError = false;
    // Index symbols were never kept, so none is dropped here.
    DropSymbolSubscriptions(symbol);
    if (!(canonical && canonicalWithoutBook)) detail->book.Forget();
  }
  if (newSymbol != symbol) RestoreTierSize();
  ResetMarketData();
  symbol = newSymbol;
  // A refused symbol becomes empty: observers still get the clear notice below, but no symbol
  // subscription follows.
  if (IsIndexSymbol(symbol) || !IsValidSymbol(symbol)) symbol.clear();
  if (canonical || symbol.empty() || named)
    detail->canonicalQuote.reset();
  else
    detail->canonicalQuote = host_.Quotes().GetCanonical(symbol, true);
  UpdatePriceScale();
  // Sent before the subscriptions below, so the clear cannot follow data of the new symbol.
  if (NBPtr::buffer_ptr clear = MakeMsgRspClear()) Notify(clear);
  if (IsOptionSymbol(symbol)) {
    detail->optionInfo = host_.SecurityMaster().FindOptionInfo(symbol);
    if (host_.HasRight("GREEKS")) SubscribeMap(*this, "greeks", symbol);
  }
  if (!symbol.empty()) {
    subscribed = true;
    if (!named && !IsOptionSymbol(symbol)) {
      SubscribeMap(*this, "imbalance", symbol);
      SubscribeMap(*this, "indications", symbol);
    }
    if (quoteService) quoteService->SubscribeSymbol(symbol, this);
    // Lets the old request go before the new one is made; assignment alone would hold both for a
    // moment.
    symDataRequest.reset();
    symDataRequest = host_.RequestSymData(symbol, QueuedCall<std::shared_ptr<const SymData>>(
                                                      [this](std::shared_ptr<const SymData> data) {
                                                        symData = std::move(data);
                                                      }));
  }
  if ((canonical && canonicalWithoutBook) || symbol.empty()) return;
  // Without the OPTIONS right an option gets no level 2 at all; with it, only l2N, as l2Q and the
  // direct books are for other symbols.
  if (!IsOptionSymbol(symbol) || host_.HasRight("OPTIONS")) {
    if (!IsOptionSymbol(symbol)) SubscribeMap(*this, "l2Q", symbol);
    SubscribeMap(*this, "l2N", symbol);
  }
  if (!IsOptionSymbol(symbol)) detail->book.SetSymbol(symbol);
}

void Quote::Release() {
  if (detail->attached) {
    notifier->Set()->RemoveAll(Slot());
    if (auto map = MapOf(*this, "internal")) map->UnsubscribeAll(this);
    if (auto map = MapOf(*this, "marketStatus")) map->UnsubscribeAll(this);
    detail->attached = false;
  }
  // A second call finds attached false and released true, and ends here without another reset.
  if (detail->released) return;
  ResetMarketData();
  detail->released = true;
  detail->book.Forget();
  // An index symbol can stand here when it came from the constructor's name, and it has no symbol
  // subscriptions to drop.
  if (!symbol.empty() && !IsIndexSymbol(symbol)) DropSymbolSubscriptions(symbol);
}

// Tier sizes are kept by symbol, so the change is not private to this quote.
bool Quote::SetTierSize(int32_t size) { return SetTierSize(symbol, size); }

}  // namespace nbmarketdata
