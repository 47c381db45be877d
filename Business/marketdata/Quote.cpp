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
MarketDataHost& Env() { return CurrentMarketDataHost(); }

bool IsOptionSymbol(const std::string& s) { return !s.empty() && s[0] == '!'; }
bool IsIndexSymbol(const std::string& s) { return !s.empty() && s[0] == '.'; }

// A subscription map of the quote's service by field; null without a service, a map or
// while the application shuts down.
std::shared_ptr<SubscriptionMap> MapOf(const std::shared_ptr<ServiceQuote>& service, const char* field) {
  if (!service || Env().ShuttingDown()) return nullptr;
  return service->Map(field);
}

void SubscribeMap(const std::shared_ptr<ServiceQuote>& service, const char* field, const std::string& key,
                  const Observer* observer) {
  if (auto map = MapOf(service, field)) map->Subscribe(key, observer);
}

void UnsubscribeMap(const std::shared_ptr<ServiceQuote>& service, const char* field, const std::string& key,
                    const Observer* observer) {
  if (auto map = MapOf(service, field)) map->Unsubscribe(key, observer, 1);
}
}  // namespace

Quote::Quote(std::string quoteName)
    : quoteService(Env().QuoteService()),
      name(std::move(quoteName)),
      detail(std::make_unique<QuoteDetail>(this)),
      notifier(QuoteNotifier::Instance()) {
  // Made once every member they read (round lot, price scale) has its default.
  insideBid = MMQuote(this, "NSDQ", 0, 0, true, true, false, true, 0, false, 1.0, ' ', ' ');
  insideAsk = MMQuote(this, "NSDQ", 0, 0, false, true, false, true, 0, false, 1.0, ' ', ' ');
  lastInsertedBid = bids.end();
  lastInsertedAsk = asks.end();
  notifier->AddRef();
  globalData = GlobalQuoteData::Current();
  globalRecord = globalData.get();
  named = !name.empty();
  if (named) symbol = name;
  ResetMarketData();
  detail->book.Set()->AddSlot(Slot(), {-1});
  detail->released = false;
  canonicalWithoutBook = Env().CanonicalWithoutBook();
}

Quote::~Quote() {
  detail->book.Set()->RemoveAll(Slot());
  Release();
  globalRecord = nullptr;
  globalData.reset();
  if (notifier) notifier->Release();
  notifier = nullptr;
  detail.reset();
}

std::string Quote::GetName() const {
  std::string text = "Quote " + std::to_string(reinterpret_cast<uintptr_t>(this)) + " ";
  if (canonical) text += "(C)";
  if (fixed) text += "(F)";
  return text + symbol;
}

void Quote::DropSymbolSubscriptions(const std::string& old) {
  if (!named && !IsOptionSymbol(old) && !IsIndexSymbol(old)) {
    UnsubscribeMap(quoteService, "imbalance", old, this);
    UnsubscribeMap(quoteService, "indications", old, this);
  }
  if (IsOptionSymbol(old)) UnsubscribeMap(quoteService, "greeks", old, this);
  if (quoteService && !Env().ShuttingDown()) quoteService->UnsubscribeSymbol(old, this);
  if (!IsOptionSymbol(old)) UnsubscribeMap(quoteService, "l2Q", old, this);
  UnsubscribeMap(quoteService, "l2N", old, this);
}

void Quote::SetSymbol(const std::string& newSymbol) {
  if (!detail->attached) {
    detail->attached = true;
    notifier->Set()->AddSlot(Slot(), {-1});
    if (auto map = MapOf(quoteService, "internal")) map->SubscribeAll(this);
    if (auto map = MapOf(quoteService, "marketStatus")) map->SubscribeAll(this);
  }
  if (newSymbol == symbol && subscribed) return;
  subscribed = false;
  nyseBook = false;
  detail->released = false;
  if (canonical && !symbol.empty()) {
    Env().AppLog("INTERNAL ERROR", "Canonical quote::setsymbol called.");
    return;
  }
  if (fixed && !symbol.empty()) {
    Env().AppLog("INTERNAL ERROR", "Fixed quote::setsymbol called.");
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
  if (IsIndexSymbol(symbol) || !IsValidSymbol(symbol)) symbol.clear();
  if (canonical || symbol.empty() || named)
    detail->canonicalQuote.reset();
  else
    detail->canonicalQuote = GetCanonical(symbol, true);
  UpdatePriceScale();
  if (NBPtr::buffer_ptr clear = MakeMsgRspClear()) Notify(clear);
  if (IsOptionSymbol(symbol)) {
    detail->optionInfo = QuoteSecurityMaster::Instance().FindOptionInfo(symbol);
    if (Env().HasRight("GREEKS")) SubscribeMap(quoteService, "greeks", symbol, this);
  }
  if (!symbol.empty()) {
    subscribed = true;
    if (!named && !IsOptionSymbol(symbol)) {
      SubscribeMap(quoteService, "imbalance", symbol, this);
      SubscribeMap(quoteService, "indications", symbol, this);
    }
    if (quoteService) quoteService->SubscribeSymbol(symbol, this);
    symDataRequest.reset();
    symDataRequest = Env().RequestSymData(symbol, QueuedCall<std::shared_ptr<const SymData>>(
                                                      [this](std::shared_ptr<const SymData> data) {
                                                        symData = std::move(data);
                                                      }));
  }
  if ((canonical && canonicalWithoutBook) || symbol.empty()) return;
  if (!IsOptionSymbol(symbol) || Env().HasRight("OPTIONS")) {
    if (!IsOptionSymbol(symbol)) SubscribeMap(quoteService, "l2Q", symbol, this);
    SubscribeMap(quoteService, "l2N", symbol, this);
  }
  if (!IsOptionSymbol(symbol)) detail->book.SetSymbol(symbol);
}

void Quote::Release() {
  if (detail->attached) {
    notifier->Set()->RemoveAll(Slot());
    if (auto map = MapOf(quoteService, "internal")) map->UnsubscribeAll(this);
    if (auto map = MapOf(quoteService, "marketStatus")) map->UnsubscribeAll(this);
    detail->attached = false;
  }
  if (detail->released) return;
  ResetMarketData();
  detail->released = true;
  detail->book.Forget();
  if (!symbol.empty() && !IsIndexSymbol(symbol)) DropSymbolSubscriptions(symbol);
}

bool Quote::SetTierSize(int32_t size) { return SetTierSize(symbol, size); }

}  // namespace nbmarketdata
