// The application object's level 1 market data: summaries handed out per thread with their
// use counts, parking and reuse, level 1 subscriptions, and the limits on the number of
// distinct symbols an extension may use.
#include "Business/extensions/ApiApplication.h"

#include "Business/extensions/ApiObservers.h"
#include "Business/extensions/NBExtension.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/quotes/ServiceQuote.h"
#include "Business/secmaster/Summary.h"
#include "net/ServiceDetails.h"
#include "runtime/NBThread.h"

namespace {

constexpr const char* kLevel1Refused = "L1 subscription failed, exceeding subscription limit";
constexpr const char* kLevel1WanRefused = "L1 subscription failed, exceeding WAN subscription limit";

std::string SymbolText(const char* text) { return text ? std::string(text) : std::string(); }

// At or above a limit (-1: none), the number compared as unsigned.
bool AtLimit(size_t count, int64_t limit) { return limit != -1 && count >= static_cast<uint64_t>(limit); }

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

}  // namespace

void ApiApplication::RefuseLevel1(const char* text) {
  if (!level1ReportAllowed_) return;
  level1ReportAllowed_ = false;
  extension_.Log(text);
}

bool ApiApplication::CountLevel1(const std::string& symbol) {
  std::lock_guard<std::mutex> lock(level1Mutex_);
  if (AtLimit(level1_.size(), level1Limit_)) {
    RefuseLevel1(kLevel1Refused);  // refused even for a symbol already in use
    return false;
  }
  if (auto it = level1_.find(symbol); it != level1_.end()) {
    ++it->second.uses;
    return true;
  }
  if (wan_ && AtLimit(level1_.size(), level1WanLimit_)) {
    RefuseLevel1(kLevel1WanRefused);
    return false;
  }
  level1_[symbol].uses = 1;
  return true;
}

int32_t ApiApplication::ReleaseLevel1(const std::string& symbol) {
  std::lock_guard<std::mutex> lock(level1Mutex_);
  auto it = level1_.find(symbol);
  if (it == level1_.end()) return 0;
  const int32_t left = --it->second.uses;
  if (left <= 0 && it->second.observers.empty()) level1_.erase(it);
  if (level1_.size() < static_cast<uint64_t>(level1WanLimit_)) level1ReportAllowed_ = true;
  return left;
}

bool ApiApplication::RemotelyLoggedOff() {
  return quoteService_ && quoteService_->EnsureDetails()->IsRemotelyLoggedOff();
}

ApiApplication::SummaryCache& ApiApplication::CallingThreadCache() {
  std::lock_guard<std::mutex> lock(cacheMutex_);
  return summaryCaches_[NBThread::Current()];
}

NimbrelTrader::N_Summary* ApiApplication::N_CreateSummary(const char* text) {
  const std::string symbol = SymbolText(text);
  SummaryCache& cache = CallingThreadCache();
  if (auto it = cache.active.find(symbol); it != cache.active.end()) {
    CountLevel1(symbol);
    return it->second.get();
  }
  std::shared_ptr<Summary> summary;
  if (auto it = cache.parked.find(symbol); it != cache.parked.end()) summary = it->second;
  if (!summary) summary = std::make_shared<Summary>(symbol);
  if (CountLevel1(symbol)) {
    summary->Subscribe(Summary::kQuote);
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
  SummaryCache& cache = CallingThreadCache();
  auto it = cache.active.find(symbol);
  if (it == cache.active.end()) return nullptr;
  CountLevel1(symbol);
  return it->second.get();
}

void ApiApplication::ReleaseSummary(Summary& summary) {
  const std::string symbol = summary.symbol;
  SummaryCache& cache = CallingThreadCache();
  if (cache.parked.count(symbol)) return;
  auto it = cache.active.find(symbol);
  if (it == cache.active.end() || it->second.get() != &summary) return;
  if (ReleaseLevel1(symbol) != 0) return;
  summary.Unsubscribe();
  cache.parked[symbol] = it->second;
  cache.active.erase(it);
}

void ApiApplication::N_DestroySummary(NimbrelTrader::N_Summary* view) {
  auto* summary = dynamic_cast<Summary*>(view);
  if (!summary) return;
  if (summary->IsOnOwnerThread()) return ReleaseSummary(*summary);
  std::weak_ptr<bool> alive = alive_;
  summary->Post([this, summary, alive] {
    if (auto a = alive.lock(); a && *a) ReleaseSummary(*summary);
  });
}

void ApiApplication::N_SubscribeToLevel1(const char* text, NimbrelTrader::N_Observer* observer) {
  Observer* host = HostOf(observer);
  if (!host) return;
  const std::string symbol = SymbolText(text);
  bool accepted = true;
  {
    std::lock_guard<std::mutex> lock(level1Mutex_);
    auto it = level1_.find(symbol);
    if (AtLimit(level1_.size(), level1Limit_)) {
      RefuseLevel1(kLevel1Refused);
      accepted = false;
    } else if (it == level1_.end() && wan_ && AtLimit(level1_.size(), level1WanLimit_)) {
      RefuseLevel1(kLevel1WanRefused);
      accepted = false;
    } else {
      level1_[symbol].observers.insert(host);
    }
  }
  if (!accepted) return PostError(host);
  if (!quoteService_ || !Sent(symbol) || RemotelyLoggedOff()) return;
  quoteService_->SubscribeL1(symbol, host);
  if (!RemotelyLoggedOff()) quoteService_->SubscribeL1Change(symbol, host);
}

void ApiApplication::N_UnsubscribeFromLevel1(const char* text, NimbrelTrader::N_Observer* observer) {
  Observer* host = HostOf(observer);
  if (!host) return;
  const std::string symbol = SymbolText(text);
  {
    std::lock_guard<std::mutex> lock(level1Mutex_);
    if (auto it = level1_.find(symbol); it != level1_.end()) {
      it->second.observers.erase(host);
      if (it->second.observers.empty() && it->second.uses <= 0) level1_.erase(it);
      if (level1_.size() < static_cast<uint64_t>(level1WanLimit_)) level1ReportAllowed_ = true;
    }
  }
  if (!quoteService_ || !Sent(symbol) || RemotelyLoggedOff()) return;
  quoteService_->UnsubscribeL1(symbol, host);
  quoteService_->UnsubscribeL1Change(symbol, host);
}

int32_t ApiApplication::N_GetLevel1UseCount(const char* text) {
  std::lock_guard<std::mutex> lock(level1Mutex_);
  auto it = level1_.find(SymbolText(text));
  return it == level1_.end() ? 0 : it->second.uses;
}

int32_t ApiApplication::N_GetLevel1ObserverCount(const char* text) {
  std::lock_guard<std::mutex> lock(level1Mutex_);
  auto it = level1_.find(SymbolText(text));
  return it == level1_.end() ? 0 : static_cast<int32_t>(it->second.observers.size());
}
