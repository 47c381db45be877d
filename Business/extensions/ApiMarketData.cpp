// The application object's market data: summaries (level 1) and full quotes (level 2, books
// and trades) handed out per thread with use counts, parking and reuse; subscriptions of
// extension observers; and the limits on the number of distinct symbols an extension uses.
#include "Business/extensions/ApiApplication.h"

#include "Business/extensions/ApiObservers.h"
#include "Business/extensions/NBExtension.h"
#include "Business/marketdata/MarketDataHost.h"
#include "Business/marketdata/Quote.h"
#include "Business/marketdata/QuoteRegistry.h"
#include "Business/marketdata/QuoteViews.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/quotes/ServiceQuote.h"
#include "Business/quotes/SubscriptionMap.h"
#include "Business/secmaster/Summary.h"
#include "net/ServiceDetails.h"
#include "runtime/NBThread.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;
namespace NBPtr = nbrt::NBPtr;

using nbrt::Observer;

namespace QuoteMessages = nbquotes::QuoteMessages;
using nbquotes::SubscriptionMap;

using nbrt::Strand;

using nbrt::NBThread;

using nbmarketdata::FullQuoteView;
using nbmarketdata::Quote;
using nbmarketdata::QuoteFullView;

using nbsecmaster::Summary;

namespace nbextensions {

namespace {

constexpr const char* kLevel1 = "";
constexpr const char* kLevel2 = "L2";
constexpr const char* kTrades = "T";

std::string SymbolText(const char* text) { return text ? std::string(text) : std::string(); }
std::string BookKind(const char* market) { return "E" + SymbolText(market); }

// At or above a limit (-1: none), the number compared as unsigned.
bool AtLimit(size_t count, int64_t limit) { return limit != -1 && count >= static_cast<uint64_t>(limit); }
bool Below(size_t count, int64_t limit) { return count < static_cast<uint64_t>(limit); }

Observer* HostOf(NimbrelTrader::N_Observer* observer) {
  return observer && observer->impl ? static_cast<ApiObserverImpl*>(observer->impl) : nullptr;
}

// An error message to the observer's queue: the extension's observer receives an N_MsgError.
void PostError(Observer* host) {
  NBPtr::buffer_ptr error = QuoteMessages::MsgRspError::New(nullptr);
  if (error && host->PostCallItem(host->Slot(), error.get())) error.release();
}

// Index symbols are counted but never sent to the level 1 maps.
bool Sent(const std::string& symbol) { return symbol.empty() || symbol[0] != '.'; }

template <class Use>
bool InUse(const Use& use) {
  if (use.uses > 0) return true;
  for (const auto& [kind, set] : use.observers)
    if (!set.empty()) return true;
  return false;
}

}  // namespace

// ---- the two tables ---------------------------------------------------------------------------

void ApiApplication::Refuse(UseTable& table, const char* text) {
  if (!table.reportAllowed) return;
  table.reportAllowed = false;
  extension_.Log(text);
}

bool ApiApplication::CountUse(UseTable& table, const std::string& symbol) {
  std::lock_guard<std::mutex> lock(table.mutex);
  if (AtLimit(table.symbols.size(), table.limit)) {
    Refuse(table, table.refused);  // refused even for a symbol already in use
    return false;
  }
  if (auto it = table.symbols.find(symbol); it != table.symbols.end()) {
    ++it->second.uses;
    return true;
  }
  if (wan_ && AtLimit(table.symbols.size(), table.wanLimit)) {
    Refuse(table, table.wanRefused);
    return false;
  }
  table.symbols[symbol].uses = 1;
  return true;
}

int32_t ApiApplication::ReleaseUse(UseTable& table, const std::string& symbol) {
  std::lock_guard<std::mutex> lock(table.mutex);
  auto it = table.symbols.find(symbol);
  if (it == table.symbols.end()) return 0;
  const int32_t left = --it->second.uses;
  if (!InUse(it->second)) table.symbols.erase(it);
  if (Below(table.symbols.size(), table.wanLimit)) table.reportAllowed = true;
  return left;
}

bool ApiApplication::AddObserver(UseTable& table, const std::string& symbol, const std::string& kind, Observer* host) {
  bool accepted = true;
  {
    std::lock_guard<std::mutex> lock(table.mutex);
    const bool known = table.symbols.count(symbol) != 0;
    if (AtLimit(table.symbols.size(), table.limit)) {
      Refuse(table, table.refused);
      accepted = false;
    } else if (!known && wan_ && AtLimit(table.symbols.size(), table.wanLimit)) {
      Refuse(table, table.wanRefused);
      accepted = false;
    } else {
      table.symbols[symbol].observers[kind].insert(host);
    }
  }
  if (!accepted) PostError(host);
  return accepted;
}

void ApiApplication::RemoveObserver(UseTable& table, const std::string& symbol, const std::string& kind,
                                    const Observer* host) {
  std::lock_guard<std::mutex> lock(table.mutex);
  auto it = table.symbols.find(symbol);
  if (it == table.symbols.end()) return;
  auto& observers = it->second.observers;
  if (auto set = observers.find(kind); set != observers.end()) {
    set->second.erase(host);
    if (set->second.empty()) observers.erase(set);
  }
  if (!InUse(it->second)) table.symbols.erase(it);
  if (Below(table.symbols.size(), table.wanLimit)) table.reportAllowed = true;
}

int32_t ApiApplication::UseCount(UseTable& table, const std::string& symbol) {
  std::lock_guard<std::mutex> lock(table.mutex);
  auto it = table.symbols.find(symbol);
  return it == table.symbols.end() ? 0 : it->second.uses;
}

int32_t ApiApplication::ObserverCount(UseTable& table, const std::string& symbol, const std::string& kind) {
  std::lock_guard<std::mutex> lock(table.mutex);
  auto it = table.symbols.find(symbol);
  if (it == table.symbols.end()) return 0;
  auto set = it->second.observers.find(kind);
  return set == it->second.observers.end() ? 0 : static_cast<int32_t>(set->second.size());
}

bool ApiApplication::RemotelyLoggedOff() {
  return quoteService_ && quoteService_->EnsureDetails()->IsRemotelyLoggedOff();
}

ApiApplication::ThreadCaches& ApiApplication::CallingThreadCaches() {
  std::lock_guard<std::mutex> lock(cacheMutex_);
  return caches_[NBThread::Current()];
}

// ---- summaries --------------------------------------------------------------------------------

NimbrelTrader::N_Summary* ApiApplication::N_CreateSummary(const char* text) {
  const std::string symbol = SymbolText(text);
  Cache<Summary>& cache = CallingThreadCaches().summaries;
  if (auto it = cache.active.find(symbol); it != cache.active.end()) {
    CountUse(level1_, symbol);
    return it->second.get();
  }
  std::shared_ptr<Summary> summary;
  if (auto it = cache.parked.find(symbol); it != cache.parked.end()) summary = it->second;
  if (!summary) summary = std::make_shared<Summary>(symbol);
  if (CountUse(level1_, symbol)) {
    summary->Subscribe(Summary::kQuote, summaryFeeds_);
    cache.active[symbol] = summary;
    cache.parked.erase(symbol);
  } else {
    summary->refused = true;  // handed out all the same, and parked
    cache.parked.emplace(symbol, summary);
  }
  return summary.get();
}

NimbrelTrader::N_Summary* ApiApplication::N_FindSummary(const char* text) {
  const std::string symbol = SymbolText(text);
  Cache<Summary>& cache = CallingThreadCaches().summaries;
  auto it = cache.active.find(symbol);
  if (it == cache.active.end()) return nullptr;
  CountUse(level1_, symbol);
  return it->second.get();
}

void ApiApplication::ReleaseSummary(Summary& summary) {
  const std::string symbol = summary.symbol;
  Cache<Summary>& cache = CallingThreadCaches().summaries;
  if (cache.parked.count(symbol)) return;
  auto it = cache.active.find(symbol);
  if (it == cache.active.end() || it->second.get() != &summary) return;
  if (ReleaseUse(level1_, symbol) != 0) return;
  summary.Unsubscribe();
  cache.parked[symbol] = it->second;
  cache.active.erase(it);
}

NimbrelTrader::N_Summary* ApiApplication::N_CreateSummaryOnStrand(NimbrelTrader::N_Summary* source,
                                                                  NimbrelTrader::N_Strand* strand) {
  auto* from = dynamic_cast<Summary*>(source);
  auto* on = static_cast<Strand*>(strand);
  if (!from || !on || !on->Queue()) return nullptr;
  std::unique_ptr<Summary> made = Summary::SummaryForSorter(from->symbol, on->Queue());
  if (!made) return nullptr;
  made->refused = false;
  std::shared_ptr<Summary> follower(made.release(), [](Summary* s) { Observer::QueueDelete(s); });
  {
    std::lock_guard<std::mutex> lock(followerMutex_);
    followers_[follower.get()] = follower;
  }
  from->AddClient(follower->Slot());
  return follower.get();
}

void ApiApplication::N_DestroySummary(NimbrelTrader::N_Summary* view) {
  {
    std::shared_ptr<Summary> follower;
    std::lock_guard<std::mutex> lock(followerMutex_);
    if (auto it = followers_.find(view); it != followers_.end()) {
      follower = std::move(it->second);
      followers_.erase(it);
      return;
    }
  }
  auto* summary = dynamic_cast<Summary*>(view);
  if (!summary) return;
  if (summary->IsOnOwnerThread()) return ReleaseSummary(*summary);
  std::weak_ptr<bool> alive = alive_;
  summary->Post([this, summary, alive] {
    if (auto a = alive.lock(); a && *a) ReleaseSummary(*summary);
  });
}

// ---- full quotes ------------------------------------------------------------------------------

NimbrelTrader::N_FullQuote* ApiApplication::N_CreateFullQuote(const char* text) {
  const std::string symbol = SymbolText(text);
  Cache<Quote>& cache = CallingThreadCaches().quotes;
  if (auto it = cache.active.find(symbol); it != cache.active.end()) {
    CountUse(level2_, symbol);
    return &FullQuoteView(*it->second);
  }
  std::shared_ptr<Quote> quote;
  if (auto it = cache.parked.find(symbol); it != cache.parked.end()) quote = it->second;
  if (!quote)
    quote = marketData_ ? marketData_->Quotes().MakeEmpty()
                        : std::make_shared<Quote>(nbmarketdata::NoSessionMarketData());
  if (CountUse(level2_, symbol)) {
    quote->pendingError = false;
    quote->SetSymbol(symbol);
    cache.active[symbol] = quote;
    cache.parked.erase(symbol);
  } else {
    quote->pendingError = true;  // each observer attached is told with an error
    cache.parked.emplace(symbol, quote);
  }
  return &FullQuoteView(*quote);
}

NimbrelTrader::N_FullQuote* ApiApplication::N_FindFullQuote(const char* text) {
  const std::string symbol = SymbolText(text);
  Cache<Quote>& cache = CallingThreadCaches().quotes;
  auto it = cache.active.find(symbol);
  if (it == cache.active.end()) return nullptr;
  CountUse(level2_, symbol);
  return &FullQuoteView(*it->second);
}

void ApiApplication::ReleaseQuote(Quote& quote) {
  Cache<Quote>& cache = CallingThreadCaches().quotes;
  for (auto it = cache.active.begin(); it != cache.active.end(); ++it) {
    if (it->second.get() != &quote) continue;
    const std::string symbol = it->first;
    if (cache.parked.count(symbol) || ReleaseUse(level2_, symbol) != 0) return;
    quote.SetSymbol("");
    cache.parked[symbol] = it->second;
    cache.active.erase(it);
    return;
  }
}

void ApiApplication::N_DestroyFullQuote(NimbrelTrader::N_FullQuote* view) {
  auto* full = dynamic_cast<QuoteFullView*>(view);
  if (!full) return;
  Quote& quote = full->Source();
  if (quote.IsOnOwnerThread()) return ReleaseQuote(quote);
  std::weak_ptr<bool> alive = alive_;
  quote.Post([this, &quote, alive] {
    if (auto a = alive.lock(); a && *a) ReleaseQuote(quote);
  });
}

// ---- subscriptions ----------------------------------------------------------------------------

void ApiApplication::N_SubscribeToLevel1(const char* text, NimbrelTrader::N_Observer* observer) {
  Observer* host = HostOf(observer);
  const std::string symbol = SymbolText(text);
  if (!host || !AddObserver(level1_, symbol, kLevel1, host)) return;
  if (!quoteService_ || !Sent(symbol) || RemotelyLoggedOff()) return;
  quoteService_->SubscribeL1(symbol, host);
  if (!RemotelyLoggedOff()) quoteService_->SubscribeL1Change(symbol, host);
}

void ApiApplication::N_UnsubscribeFromLevel1(const char* text, NimbrelTrader::N_Observer* observer) {
  Observer* host = HostOf(observer);
  if (!host) return;
  const std::string symbol = SymbolText(text);
  RemoveObserver(level1_, symbol, kLevel1, host);
  if (!quoteService_ || !Sent(symbol) || RemotelyLoggedOff()) return;
  quoteService_->UnsubscribeL1(symbol, host);
  quoteService_->UnsubscribeL1Change(symbol, host);
}

void ApiApplication::N_SubscribeToLevel2(const char* text, NimbrelTrader::N_Observer* observer) {
  Observer* host = HostOf(observer);
  const std::string symbol = SymbolText(text);
  if (!host || !AddObserver(level2_, symbol, kLevel2, host) || !quoteService_) return;
  for (const char* book : {"Q", "N"}) {
    if (RemotelyLoggedOff()) return;
    if (auto map = quoteService_->Map(std::string("l2") + book)) map->Subscribe(symbol, host);
  }
}

void ApiApplication::N_UnsubscribeFromLevel2(const char* text, NimbrelTrader::N_Observer* observer) {
  Observer* host = HostOf(observer);
  if (!host) return;
  const std::string symbol = SymbolText(text);
  RemoveObserver(level2_, symbol, kLevel2, host);
  if (!quoteService_ || RemotelyLoggedOff()) return;
  for (const char* book : {"Q", "N"})
    if (auto map = quoteService_->Map(std::string("l2") + book)) map->Unsubscribe(symbol, host, 1);
}

void ApiApplication::N_SubscribeToTrades(const char* text, NimbrelTrader::N_Observer* observer) {
  Observer* host = HostOf(observer);
  const std::string symbol = SymbolText(text);
  if (!host || !AddObserver(level2_, symbol, kTrades, host) || !quoteService_ || RemotelyLoggedOff()) return;
  if (auto map = quoteService_->Map("trades")) map->Subscribe(symbol, host);
}

void ApiApplication::N_UnsubscribeFromTrades(const char* text, NimbrelTrader::N_Observer* observer) {
  Observer* host = HostOf(observer);
  if (!host) return;
  const std::string symbol = SymbolText(text);
  RemoveObserver(level2_, symbol, kTrades, host);
  if (!quoteService_ || RemotelyLoggedOff()) return;
  if (auto map = quoteService_->Map("trades")) map->Unsubscribe(symbol, host, 1);
}

void ApiApplication::N_SubscribeToEcnBook(const char* market, const char* text, NimbrelTrader::N_Observer* observer) {
  Observer* host = HostOf(observer);
  const std::string symbol = SymbolText(text);
  if (!host || !AddObserver(level2_, symbol, BookKind(market), host) || !quoteService_) return;
  quoteService_->SubscribeEcpBook(SymbolText(market), symbol, host);
}

void ApiApplication::N_UnsubscribeFromEcnBook(const char* market, const char* text,
                                              NimbrelTrader::N_Observer* observer) {
  Observer* host = HostOf(observer);
  if (!host) return;
  const std::string symbol = SymbolText(text);
  RemoveObserver(level2_, symbol, BookKind(market), host);
  if (quoteService_) quoteService_->UnsubscribeEcpBook(SymbolText(market), symbol, host);
}

// ---- counts -----------------------------------------------------------------------------------

int32_t ApiApplication::N_GetLevel1UseCount(const char* text) { return UseCount(level1_, SymbolText(text)); }
int32_t ApiApplication::N_GetLevel1ObserverCount(const char* text) {
  return ObserverCount(level1_, SymbolText(text), kLevel1);
}
int32_t ApiApplication::N_GetFullQuoteUseCount(const char* text) { return UseCount(level2_, SymbolText(text)); }
int32_t ApiApplication::N_GetTradesObserverCount(const char* text) {
  return ObserverCount(level2_, SymbolText(text), kTrades);
}
int32_t ApiApplication::N_GetLevel2ObserverCount(const char* text) {
  return ObserverCount(level2_, SymbolText(text), kLevel2);
}
int32_t ApiApplication::N_GetEcnBookObserverCount(const char* market, const char* text) {
  return ObserverCount(level2_, SymbolText(text), BookKind(market));
}

// ---- subscriptions without a symbol -------------------------------------------------------------

bool ApiApplication::SubscribeAll(const char* name, NimbrelTrader::N_Observer* observer, bool subscribe) {
  Observer* host = HostOf(observer);
  if (!host || !quoteService_ || RemotelyLoggedOff()) return false;
  std::shared_ptr<SubscriptionMap> map = quoteService_->Map(name);
  if (!map) return false;
  return subscribe ? map->SubscribeAll(host) : map->UnsubscribeAll(host);
}

void ApiApplication::N_SubscribeToImbalances(NimbrelTrader::N_Observer* observer) {
  if (Observer* host = HostOf(observer); host && quoteService_) quoteService_->SubscribeImbalances(host);
}

void ApiApplication::N_UnsubscribeFromImbalances(NimbrelTrader::N_Observer* observer) {
  if (Observer* host = HostOf(observer); host && quoteService_) quoteService_->UnsubscribeImbalances(host);
}

bool ApiApplication::N_SubscribeToEcnList(NimbrelTrader::N_Observer* observer) {
  Observer* host = HostOf(observer);
  std::shared_ptr<SubscriptionMap> map = host && quoteService_ ? quoteService_->Map("ecnList") : nullptr;
  return map && map->SubscribeAll(host);
}

void ApiApplication::N_UnsubscribeFromEcnList(NimbrelTrader::N_Observer* observer) {
  SubscribeAll("ecnList", observer, false);
}

void ApiApplication::N_SubscribeToMarketStatus(NimbrelTrader::N_Observer* observer) {
  SubscribeAll("marketStatus", observer, true);
}

void ApiApplication::N_UnsubscribeFromMarketStatus(NimbrelTrader::N_Observer* observer) {
  SubscribeAll("marketStatus", observer, false);
}

// The indications map takes its subscribe and unsubscribe changes on its own queue.
void ApiApplication::N_SubscribeToIndications(NimbrelTrader::N_Observer* observer) {
  SubscribeAll("indications", observer, true);
}

void ApiApplication::N_UnsubscribeFromIndications(NimbrelTrader::N_Observer* observer) {
  SubscribeAll("indications", observer, false);
}

}  // namespace nbextensions
