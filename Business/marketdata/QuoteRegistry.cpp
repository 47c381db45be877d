// The process-wide tables around quotes: the fixed and canonical registries with the
// recently-used lists and their purge, tier sizes and their watchers, test symbols and
// market code synonyms. The registries belong to the user-interface thread.
#include <cassert>
#include <chrono>
#include <list>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "Business/marketdata/MarketDataHost.h"
#include "Business/marketdata/MarketDataMessages.h"
#include "Business/marketdata/Quote.h"
#include "config/QVConfigImpl.h"
#include "runtime/NBThread.h"
#include "runtime/Schedulable.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Observer;
using nbrt::ObserverRef;

using nbconfig::QVConfigImpl;

using nbrt::Recurring;

using nbrt::NBThread;

namespace nbmarketdata {

namespace {
struct RecentEntry {
  int64_t lastUse;
  std::shared_ptr<Quote> quote;
};

// FNV-1a over the eight bytes of an observer's address.
struct ObserverHash {
  size_t operator()(const Observer* p) const {
    auto v = reinterpret_cast<uintptr_t>(p);
    uint64_t h = 0xcbf29ce484222325ull;
    for (int i = 0; i < 8; ++i) h = (h ^ ((v >> (8 * i)) & 0xff)) * 0x100000001b3ull;
    return static_cast<size_t>(h);
  }
};

struct Registries {
  std::unordered_map<std::string, std::weak_ptr<Quote>> fixed;
  std::unordered_map<std::string, std::weak_ptr<Quote>> canonical;
  std::list<RecentEntry> recentOptions, recentOthers;
  int64_t previousPurge = 0;
  Recurring* purgeTask = nullptr;  // never cancelled
  bool purgeMade = false;
  std::function<int64_t()> clock;
  std::unordered_map<std::string, int32_t> tierSizes{8};
  // Watchers are posted to through their slots: one destroyed without unwatching gets nothing.
  std::unordered_map<std::string, std::unordered_map<const Observer*, ObserverRef, ObserverHash>> tierWatchers;

  Registries() { tierSizes.max_load_factor(1.0f); }
  int64_t Now() const {
    if (clock) return clock();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
               .count() /
           100;
  }
};

// Never destroyed: the purge job may still run on its thread while the process exits.
Registries& Reg() {
  static Registries* registries = new Registries;
  return *registries;
}

void AssertRegistryThread() {
  assert(OnRegistryThread());
}

bool Registrable(const std::string& symbol) { return !symbol.empty() && symbol[0] != '.' && IsValidSymbol(symbol); }

constexpr int64_t kPurgePeriod = 1'200'000'000;  // 120 s in 100-ns ticks
constexpr size_t kKeptUnheld = 20;
}  // namespace

std::shared_ptr<Quote> Quote::MakeEmpty() { return Observer::make_shared_d<Quote>(CurrentMarketDataHost()); }

std::shared_ptr<Quote> Quote::Get(const std::string& symbol, bool create) {
  AssertRegistryThread();
  Registries& r = Reg();
  if (!r.purgeMade) {
    r.purgeMade = true;
    if (NBThread::Current()->CurrentStrand()) r.purgeTask = new Recurring([] { Quote::Purge(); }, kPurgePeriod);
  }
  std::list<RecentEntry>& recent = !symbol.empty() && symbol[0] == '!' ? r.recentOptions : r.recentOthers;
  auto it = r.fixed.find(symbol);
  if (it != r.fixed.end()) {
    if (std::shared_ptr<Quote> quote = it->second.lock()) {
      for (auto e = recent.begin(); e != recent.end(); ++e) {
        if (e->quote == quote) {
          e->lastUse = r.Now();
          recent.splice(recent.begin(), recent, e);
          break;
        }
      }
      return quote;
    }
  }
  if (!create || !Registrable(symbol)) return nullptr;
  std::shared_ptr<Quote> quote = MakeEmpty();
  quote->fixed = true;
  quote->SetSymbol(symbol);
  r.fixed[symbol] = quote;
  recent.push_back({r.Now(), quote});
  return quote;
}

std::shared_ptr<Quote> Quote::GetCanonical(const std::string& symbol, bool create) {
  AssertRegistryThread();
  Registries& r = Reg();
  auto it = r.canonical.find(symbol);
  if (it != r.canonical.end())
    if (std::shared_ptr<Quote> quote = it->second.lock()) return quote;
  if (!create || !Registrable(symbol)) return nullptr;
  std::shared_ptr<Quote> quote = MakeEmpty();
  quote->canonical = true;
  quote->SetSymbol(symbol);
  r.canonical[symbol] = quote;
  return quote;
}

void Quote::Purge() {
  AssertRegistryThread();
  Registries& r = Reg();
  for (std::list<RecentEntry>* list : {&r.recentOptions, &r.recentOthers}) {
    size_t unheld = 0;
    for (const RecentEntry& e : *list) unheld += e.quote.use_count() == 1;
    for (auto e = list->begin(); e != list->end();) {
      bool candidate = e->lastUse < r.previousPurge || unheld > kKeptUnheld;
      if (candidate && e->quote.use_count() == 1) {
        e = list->erase(e);
        --unheld;
      } else {
        ++e;
      }
    }
  }
  r.previousPurge = r.Now();
}

void Quote::ClearFixed() {
  AssertRegistryThread();
  Registries& r = Reg();
  // Moved out first: a quote's destruction may reach the registries.
  std::list<RecentEntry> options = std::move(r.recentOptions), others = std::move(r.recentOthers);
  r.recentOptions.clear();
  r.recentOthers.clear();
  r.fixed.clear();
  options.clear();
  others.clear();
}

void Quote::ClearRecentlyUsed() {
  AssertRegistryThread();
  Registries& r = Reg();
  // Moved out first: a quote's destruction may reach the registries.
  std::list<RecentEntry> options = std::move(r.recentOptions), others = std::move(r.recentOthers);
  r.recentOptions.clear();
  r.recentOthers.clear();
}

void Quote::PostTierSizeToWatchers(const std::string& symbol, const NBPtr::buffer_ptr& notice) {
  AssertRegistryThread();
  auto watchers = Reg().tierWatchers.find(symbol);
  if (watchers == Reg().tierWatchers.end() || !notice) return;
  for (auto& [observer, ref] : watchers->second) {
    NBPtr::buffer_ptr copy(notice.get());
    if (copy && ref.Post(copy.get())) copy.release();
  }
}

void Quote::SetRegistryClock(std::function<int64_t()> clock) { Reg().clock = std::move(clock); }

std::pair<size_t, size_t> Quote::RecentlyUsedCounts() {
  return {Reg().recentOptions.size(), Reg().recentOthers.size()};
}

// ---- tier sizes -----------------------------------------------------------------------

bool Quote::SetTierSize(const std::string& symbol, int32_t size) {
  AssertRegistryThread();
  Registries& r = Reg();
  auto it = r.tierSizes.find(symbol);
  if (it == r.tierSizes.end()) {
    if (size < 0) return false;
    r.tierSizes.emplace(symbol, size);
  } else if (size < 0) {
    r.tierSizes.erase(it);
  } else if (it->second == size) {
    return false;
  } else {
    it->second = size;
  }
  NBPtr::buffer_ptr message = MakeMsgNotifyTierSize(symbol, GetTierSize(symbol));
  if (!message) return true;
  auto fixed = r.fixed.find(symbol);
  if (fixed != r.fixed.end())
    if (std::shared_ptr<Quote> quote = fixed->second.lock()) quote->NotifyCopy(message.get());
  auto watchers = r.tierWatchers.find(symbol);
  if (watchers != r.tierWatchers.end()) {
    for (auto& [observer, ref] : watchers->second) {
      NBPtr::buffer_ptr copy(message.get());
      if (copy && ref.Post(copy.get())) copy.release();
    }
  }
  if (std::shared_ptr<Quote> canonical = GetCanonical(symbol, false)) canonical->NotifyCopy(message.get());
  return true;
}

int32_t GetTierSize(const std::string& symbol) {
  auto& sizes = Reg().tierSizes;
  auto it = sizes.find(symbol);
  return it != sizes.end() ? it->second : QVConfigImpl::DefaultTierSize();
}

void EraseTierSize(const std::string& symbol) { Reg().tierSizes.erase(symbol); }

void Quote::RememberTierSize() {
  if (tierSizeRemembered || symbol.empty()) return;
  auto& sizes = Reg().tierSizes;
  auto it = sizes.find(symbol);
  rememberedTierSize = it != sizes.end() ? it->second : -1;
  tierSizeRemembered = true;
}

bool Quote::RestoreTierSize() {
  if (!tierSizeRemembered) return false;
  tierSizeRemembered = false;
  if (symbol.empty()) return false;
  return SetTierSize(symbol, rememberedTierSize);
}

void Quote::WatchTierSize(const std::string& symbol, const Observer* observer) {
  AssertRegistryThread();
  Reg().tierWatchers[symbol].emplace(observer, ObserverRef(*observer));
}

bool Quote::UnwatchTierSize(const std::string& symbol, const Observer* observer) {
  AssertRegistryThread();
  auto& watchers = Reg().tierWatchers;
  auto it = watchers.find(symbol);
  if (it == watchers.end()) return false;
  it->second.erase(observer);
  if (it->second.empty()) watchers.erase(it);
  return true;
}

// ---- symbols --------------------------------------------------------------------------

bool IsValidSymbol(std::string_view text) {
  if (text.empty() || text.size() > 35) return false;
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (letter(text[0])) return true;
  if (text[0] != '.' && text[0] != '!') return false;
  return text.size() == 1 || letter(text[1]) || digit(text[1]);
}

namespace {
struct SynonymTables {
  std::map<std::string, MarketCodeSynonyms::CodeSet, std::less<>> groups;
  std::map<std::string, std::string, std::less<>> groupOf;
  MarketCodeSynonyms::CodeSet markets;
};
SynonymTables& SynonymData() {
  static SynonymTables tables;
  return tables;
}
}  // namespace

void MarketCodeSynonyms::Init() {
  static std::once_flag once;
  std::call_once(once, [] {
    SynonymTables& t = SynonymData();
    const std::pair<const char*, std::vector<const char*>> kGroups[] = {{"ARCA", {"ARCA", "PAFC"}},
                                                                        {"NSDQ", {"NSDQ", "ISLD"}},
                                                                        {"EDGX", {"EDGX", "NOCI"}},
                                                                        {"EDGA", {"EDGA", "ATTN"}},
                                                                        {"BATS", {"BATS", "XXXX"}}};
    for (auto& [group, members] : kGroups) {
      t.markets.insert(group);
      for (const char* m : members) {
        t.groups[group].insert(m);
        t.groupOf[m] = group;
      }
    }
    for (const char* m : {"NYSE", "AMEX", "RASH"}) t.markets.insert(m);
  });
}

const MarketCodeSynonyms::CodeSet& MarketCodeSynonyms::Markets() {
  Init();
  return SynonymData().markets;
}

MarketCodeSynonyms::CodeSet MarketCodeSynonyms::Synonyms(const std::string& code) {
  Init();
  SynonymTables& t = SynonymData();
  auto g = t.groupOf.find(code);
  const std::string& group = g != t.groupOf.end() ? g->second : code;
  auto it = t.groups.find(group);
  return it != t.groups.end() ? it->second : CodeSet{code};
}

}  // namespace nbmarketdata
