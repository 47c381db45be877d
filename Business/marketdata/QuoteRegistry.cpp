// The tables around quotes: an application's fixed and canonical registries with the
// recently-used lists and their purge; the process-wide tier sizes and their watchers, test
// symbols and market code synonyms. The registries belong to the user-interface thread.
#include <cassert>
#include <chrono>
#include <list>
#include <optional>
#include <set>
#include <thread>
#include <vector>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "Business/marketdata/GlobalQuoteData.h"
#include "Business/marketdata/MarketDataHost.h"
#include "Business/marketdata/MarketDataMessages.h"
#include "Business/marketdata/Quote.h"
#include "Business/marketdata/QuoteRegistry.h"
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
// This shared pointer is what keeps an otherwise unused fixed quote alive, as the symbol tables
// hold weak ones. The time is in the 100-ns ticks of Tables::Now.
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

// The host a registry's quotes are made with: each answer is its registry's host's while the
// registry lives, no such neighbour's after. Kept alive by the quotes, which may outlive both.
class RegistryLink final : public MarketDataHost {
 public:
  explicit RegistryLink(MarketDataHost& host) : host_(&host) {}
  // From here on the link answers with its defaults. The release store pairs with the acquire load
  // in Host.
  void Detach() { host_.store(nullptr, std::memory_order_release); }

  std::shared_ptr<nbquotes::ServiceQuote> QuoteService() override {
    // Each answer loads the pointer once into a local, so the null test and the call work on the
    // same value even if Detach comes in between.
    MarketDataHost* h = Host();
    return h ? h->QuoteService() : nullptr;
  }
  bool ShuttingDown() override {
    MarketDataHost* h = Host();
    return h && h->ShuttingDown();
  }
  std::shared_ptr<void> RequestSymData(const std::string& symbol, SymDataCallback done) override {
    MarketDataHost* h = Host();
    return h ? h->RequestSymData(symbol, std::move(done)) : nullptr;
  }
  bool HasRight(const std::string& right) override {
    MarketDataHost* h = Host();
    return h && h->HasRight(right);
  }
  bool CanonicalWithoutBook() override {
    MarketDataHost* h = Host();
    return h && h->CanonicalWithoutBook();
  }
  std::set<std::string> ListedDirectBooks() override {
    MarketDataHost* h = Host();
    return h ? h->ListedDirectBooks() : std::set<std::string>();
  }
  DepthTable DirectBookDepths() override {
    MarketDataHost* h = Host();
    return h ? h->DirectBookDepths() : DepthTable();
  }
  int32_t DumpDepth() override {
    MarketDataHost* h = Host();
    return h ? h->DumpDepth() : 6;
  }
  void AppLog(const std::string& category, const std::string& text) override {
    if (MarketDataHost* h = Host()) h->AppLog(category, text);
  }
  void PostMessageLine(const std::string& text, uint32_t messageClass) override {
    if (MarketDataHost* h = Host()) h->PostMessageLine(text, messageClass);
  }
  void AppDebugLog(const std::string& log, const std::string& text) override {
    if (MarketDataHost* h = Host()) h->AppDebugLog(log, text);
  }
  int32_t CurrentAccountIndex(const std::unordered_map<std::string, int32_t>& byAccount) override {
    MarketDataHost* h = Host();
    return h ? h->CurrentAccountIndex(byAccount) : -1;
  }
  std::string MarginGroup() override {
    MarketDataHost* h = Host();
    return h ? h->MarginGroup() : std::string();
  }
  const nbaccounts::Account* FollowedAccount() override {
    MarketDataHost* h = Host();
    return h ? h->FollowedAccount() : nullptr;
  }
  nbconfig::QVConfig* UserConfig() override {
    MarketDataHost* h = Host();
    return h ? h->UserConfig() : nullptr;
  }
  std::optional<std::thread::id> UserInterfaceThread() override {
    MarketDataHost* h = Host();
    return h ? h->UserInterfaceThread() : std::nullopt;
  }
  QuoteSecurityMaster& SecurityMaster() override {
    MarketDataHost* h = Host();
    // The result is a reference and cannot be null, so an empty security master owned by the link
    // stands in.
    return h ? h->SecurityMaster() : none_;
  }
  // The registry's host's registry; once it is gone, an empty one of the link's own.
  QuoteRegistry& Quotes() override {
    if (MarketDataHost* h = Host()) return h->Quotes();
    // Made on first need and not with the link: a registry builds a link of its own, so making one
    // in the constructor would recurse without end.
    if (!left_) left_ = std::make_unique<QuoteRegistry>(*this);
    return *left_;
  }

 private:
  MarketDataHost* Host() const { return host_.load(std::memory_order_acquire); }
  std::atomic<MarketDataHost*> host_;
  QuoteSecurityMaster none_;
  std::unique_ptr<QuoteRegistry> left_;
};

constexpr int64_t kPurgePeriod = 1'200'000'000;  // 120 s in 100-ns ticks
// Up to this many quotes that nobody else holds may stay in each recently-used list, however many
// more are in use.
constexpr size_t kKeptUnheld = 20;

// Stricter than IsValidSymbol: a symbol with a leading dot, such as ".A", is valid there but gets
// no table entry here.
bool Registrable(const std::string& symbol) { return !symbol.empty() && symbol[0] != '.' && IsValidSymbol(symbol); }

// The live registries, for the tier sizes every one of them shows; each is made and goes on
// its own thread, the set is shared.
std::mutex& LiveMutex() {
  // A function-local static is made on first use, under the language's own guard, so it is ready
  // for a registry built during static initialization.
  static std::mutex mutex;
  return mutex;
}
std::unordered_set<QuoteRegistry*>& LiveRegistries() {
  static std::unordered_set<QuoteRegistry*> live;
  return live;
}
}  // namespace

// Ownership runs one way: the recent lists own quotes, the two maps only observe them, and the
// link is shared with every quote made here. A map entry may therefore have expired and has to be
// locked before use.
struct QuoteRegistry::Tables {
  explicit Tables(MarketDataHost& host) : link(std::make_shared<RegistryLink>(host)), notifier(QuoteNotifier::Make()) {}
  // Gives back the registry's own reference. Quotes that outlive the registry hold theirs, so the
  // notifier stays as long as they need it.
  ~Tables() { notifier->Release(); }
  std::shared_ptr<RegistryLink> link;
  QuoteNotifier* notifier;  // one reference; each quote holds another
  std::unordered_map<std::string, std::weak_ptr<Quote>> fixed;
  std::unordered_map<std::string, std::weak_ptr<Quote>> canonical;
  std::list<RecentEntry> recentOptions, recentOthers;
  int64_t previousPurge = 0;
  std::unique_ptr<Recurring> purgeTask;
  // Records that the job was considered, not that it exists: purgeTask can stay null after the
  // attempt.
  bool purgeMade = false;
  std::function<int64_t()> clock;

  // Nanoseconds since the system clock's epoch divided by 100, the unit lastUse and previousPurge
  // are compared in. An installed clock replaces it entirely.
  int64_t Now() const {
    if (clock) return clock();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
               .count() /
           100;
  }
  // Passes when the host names no user-interface thread. The cast to void keeps the variable used
  // in builds where assert expands to nothing.
  void AssertThread() const {
    const std::optional<std::thread::id> ui = link->UserInterfaceThread();
    assert(!ui || *ui == std::this_thread::get_id());
    (void)ui;
  }
};

// The tables are built before the registry joins the live set, because ForEachQuoteOf goes
// straight through t_ of each member.
QuoteRegistry::QuoteRegistry(MarketDataHost& host) : t_(std::make_unique<Tables>(host)) {
  std::lock_guard<std::mutex> lock(LiveMutex());
  LiveRegistries().insert(this);
}

QuoteRegistry::~QuoteRegistry() {
  {
    // Leaves the live set before anything is taken apart, so that a walk over the registries
    // cannot meet half-emptied tables.
    std::lock_guard<std::mutex> lock(LiveMutex());
    LiveRegistries().erase(this);
  }
  // The purge job is deleted on its own strand (this thread's): no run is under way.
  t_->purgeTask.reset();
  // The quotes that stay (held elsewhere, or deleted later on their strand) reach no host.
  t_->link->Detach();
  // The locals hold the last list references until the body ends. Quotes that die then find both
  // maps empty and t_ still in place.
  std::list<RecentEntry> options = std::move(t_->recentOptions), others = std::move(t_->recentOthers);
  t_->fixed.clear();
  t_->canonical.clear();
}

std::shared_ptr<const GlobalQuoteData> QuoteRegistry::QuoteData() const { return t_->notifier->CurrentRecord(); }

void QuoteRegistry::SetQuoteData(std::shared_ptr<const GlobalQuoteData> record) {
  t_->notifier->Install(std::move(record));
}

QuoteNotifier& QuoteRegistry::Notifier() const { return *t_->notifier; }

// The quote gets the link and not the host itself, which is what lets it outlive the registry.
std::shared_ptr<Quote> QuoteRegistry::MakeEmpty() {
  return Observer::make_shared_d<Quote>(std::shared_ptr<MarketDataHost>(t_->link));
}

// Looks for a live quote first and refreshes its place in the recent list; otherwise it makes,
// registers and keeps a new one. Null means the quote is absent and either create was not set or
// the symbol cannot be registered.
std::shared_ptr<Quote> QuoteRegistry::Get(const std::string& symbol, bool create) {
  Tables& r = *t_;
  r.AssertThread();
  // The purge job starts with the first lookup and needs a current strand to run on. It is tried
  // once: a first call without a strand leaves the registry with no periodic purge, though Purge
  // can still be called directly.
  if (!r.purgeMade) {
    r.purgeMade = true;
    if (NBThread::Current()->CurrentStrand()) r.purgeTask = std::make_unique<Recurring>([this] { Purge(); }, kPurgePeriod);
  }
  // Symbols with a leading '!' are kept in a list of their own, so each kind has its own allowance
  // in Purge.
  std::list<RecentEntry>& recent = !symbol.empty() && symbol[0] == '!' ? r.recentOptions : r.recentOthers;
  auto it = r.fixed.find(symbol);
  if (it != r.fixed.end()) {
    if (std::shared_ptr<Quote> quote = it->second.lock()) {
      for (auto e = recent.begin(); e != recent.end(); ++e) {
        if (e->quote == quote) {
          e->lastUse = r.Now();
          // Splicing relinks the node in place: nothing is copied and the quote's use count, which
          // Purge relies on, does not change.
          recent.splice(recent.begin(), recent, e);
          break;
        }
      }
      return quote;
    }
  }
  // An entry that is present but expired also gets here; the assignment below then replaces it.
  if (!create || !Registrable(symbol)) return nullptr;
  std::shared_ptr<Quote> quote = MakeEmpty();
  // Marked before the symbol is set, so SetSymbol runs on a quote that already knows its kind.
  quote->fixed = true;
  quote->SetSymbol(symbol);
  r.fixed[symbol] = quote;
  recent.push_back({r.Now(), quote});
  return quote;
}

// Canonical quotes enter no recent list. One lives just as long as its callers hold it, and the
// next request after that makes a new one.
std::shared_ptr<Quote> QuoteRegistry::GetCanonical(const std::string& symbol, bool create) {
  Tables& r = *t_;
  r.AssertThread();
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

// A use count of 1 means that the list is the sole owner. Such an entry goes if it was last used
// before the previous purge, or while more than 20 of them are left in its list: with 23, all
// recently used, three go and 20 stay. Quotes held elsewhere stay however old they are.
void QuoteRegistry::Purge() {
  Tables& r = *t_;
  r.AssertThread();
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
  // Set after the lists are done, so that entries are judged against the run before this one. It
  // starts at 0, so in the first run age removes nothing and only the count can.
  r.previousPurge = r.Now();
}

void QuoteRegistry::ClearFixed() {
  Tables& r = *t_;
  r.AssertThread();
  // Moved out first: a quote's destruction may reach the registries.
  std::list<RecentEntry> options = std::move(r.recentOptions), others = std::move(r.recentOthers);
  // A moved-from list is valid but its content is unspecified, hence the explicit clear.
  r.recentOptions.clear();
  r.recentOthers.clear();
  // The map is emptied before the quotes are let go, so a lookup made from a quote's destruction
  // does not find an old entry.
  r.fixed.clear();
  options.clear();
  others.clear();
}

// Unlike ClearFixed this leaves the map alone: a quote somebody still holds can be found by its
// symbol afterwards. The others die when the two locals go out of scope.
void QuoteRegistry::ClearRecentlyUsed() {
  Tables& r = *t_;
  r.AssertThread();
  // Moved out first: a quote's destruction may reach the registries.
  std::list<RecentEntry> options = std::move(r.recentOptions), others = std::move(r.recentOthers);
  r.recentOptions.clear();
  r.recentOthers.clear();
}

void QuoteRegistry::SetClock(std::function<int64_t()> clock) { t_->clock = std::move(clock); }

std::pair<size_t, size_t> QuoteRegistry::RecentlyUsedCounts() const {
  return {t_->recentOptions.size(), t_->recentOthers.size()};
}

void QuoteRegistry::ForEachQuoteOf(const std::string& symbol, const std::function<void(Quote&)>& fn) {
  // Strong references are gathered under the lock and fn is run after it is released. A callback
  // can then make or destroy a registry without deadlock, and no quote can vanish before its turn.
  // One registry may contribute two quotes, the fixed and the canonical.
  std::vector<std::shared_ptr<Quote>> quotes;
  {
    std::lock_guard<std::mutex> lock(LiveMutex());
    for (QuoteRegistry* registry : LiveRegistries()) {
      for (auto* table : {&registry->t_->fixed, &registry->t_->canonical}) {
        auto it = table->find(symbol);
        if (it != table->end())
          if (std::shared_ptr<Quote> quote = it->second.lock()) quotes.push_back(std::move(quote));
      }
    }
  }
  for (const std::shared_ptr<Quote>& quote : quotes) fn(*quote);
}

// ---- tier sizes (process-wide) ----------------------------------------------------------

namespace {
// The sizes are overrides: a symbol without an entry has the configured default.
struct TierTables {
  std::unordered_map<std::string, int32_t> tierSizes{8};
  // Watchers are posted to through their slots: one destroyed without unwatching gets nothing.
  std::unordered_map<std::string, std::unordered_map<const Observer*, ObserverRef, ObserverHash>> tierWatchers;
  TierTables() { tierSizes.max_load_factor(1.0f); }
};

TierTables& Reg() {
  static TierTables tables;
  return tables;
}
}  // namespace

void Quote::PostTierSizeToWatchers(const std::string& symbol, const NBPtr::buffer_ptr& notice) {
  auto watchers = Reg().tierWatchers.find(symbol);
  if (watchers == Reg().tierWatchers.end() || !notice) return;
  for (auto& [observer, ref] : watchers->second) {
    // Each watcher needs a reference of its own. After a successful post it belongs to the
    // receiver, so release lets go of it without giving it back; after a failed one the destructor
    // of copy does that.
    NBPtr::buffer_ptr copy(notice.get());
    if (copy && ref.Post(copy.get())) copy.release();
  }
}

// ---- tier sizes -----------------------------------------------------------------------

bool Quote::SetTierSize(const std::string& symbol, int32_t size) {
  TierTables& r = Reg();
  // A negative size means no override. With 5 stored, 5 again returns false and tells nobody, -1
  // erases the entry and returns true; with nothing stored, -1 returns false.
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
  // The size is read back and not taken from the argument: after an erase the notice has to carry
  // the default, not the negative number.
  NBPtr::buffer_ptr message = MakeMsgNotifyTierSize(symbol, GetTierSize(symbol));
  // The table has already changed, so the result is true even when no notice could be made.
  if (!message) return true;
  QuoteRegistry::ForEachQuoteOf(symbol, [&](Quote& quote) { quote.NotifyCopy(message.get()); });
  auto watchers = r.tierWatchers.find(symbol);
  if (watchers != r.tierWatchers.end()) {
    for (auto& [observer, ref] : watchers->second) {
      NBPtr::buffer_ptr copy(message.get());
      if (copy && ref.Post(copy.get())) copy.release();
    }
  }
  return true;
}

int32_t GetTierSize(const std::string& symbol) {
  auto& sizes = Reg().tierSizes;
  auto it = sizes.find(symbol);
  return it != sizes.end() ? it->second : QVConfigImpl::DefaultTierSize();
}

// Drops the override silently: neither quotes nor watchers are told, unlike SetTierSize with a
// negative size.
void EraseTierSize(const std::string& symbol) { Reg().tierSizes.erase(symbol); }

// Further calls before a restore do nothing, so the size from before the first change is the one
// that comes back. -1 records that there was no override, which SetTierSize later turns into an
// erase.
void Quote::RememberTierSize() {
  if (tierSizeRemembered || symbol.empty()) return;
  auto& sizes = Reg().tierSizes;
  auto it = sizes.find(symbol);
  rememberedTierSize = it != sizes.end() ? it->second : -1;
  tierSizeRemembered = true;
}

bool Quote::RestoreTierSize() {
  if (!tierSizeRemembered) return false;
  // Cleared first, so one remembered size is restored at most once and a new one can be remembered
  // afterwards.
  tierSizeRemembered = false;
  if (symbol.empty()) return false;
  return SetTierSize(symbol, rememberedTierSize);
}

// Watching twice keeps the first slot, since emplace does not replace an existing key; a single
// unwatch then ends it.
void Quote::WatchTierSize(const std::string& symbol, const Observer* observer) {
  Reg().tierWatchers[symbol].emplace(observer, ObserverRef(*observer));
}

// The result says whether the symbol had watchers at all, not whether this observer was among
// them. The last one to go takes the symbol's entry along, so the table does not fill with empty
// sets.
bool Quote::UnwatchTierSize(const std::string& symbol, const Observer* observer) {
  auto& watchers = Reg().tierWatchers;
  auto it = watchers.find(symbol);
  if (it == watchers.end()) return false;
  it->second.erase(observer);
  if (it->second.empty()) watchers.erase(it);
  return true;
}

// ---- symbols --------------------------------------------------------------------------

bool IsValidSymbol(std::string_view text) {
  // Beyond the length only the first two characters matter. "AB", "!" and ".5X" pass; "5X" and
  // "..A" do not.
  if (text.empty() || text.size() > 35) return false;
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (letter(text[0])) return true;
  if (text[0] != '.' && text[0] != '!') return false;
  return text.size() == 1 || letter(text[1]) || digit(text[1]);
}

namespace {
// Two directions of one relation: groups goes from a group to its codes, groupOf from a code back
// to its group. The table is filled once by Init and only read after that.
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
  // The accessors call this themselves, so no start-up order is needed, and threads that come
  // together wait until the tables are complete.
  static std::once_flag once;
  std::call_once(once, [] {
    SynonymTables& t = SynonymData();
    // Each group lists its own name among its members, so the name resolves like any other code
    // and is part of the result.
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
    // Markets without synonyms go into the market set alone; Synonyms answers for them with just
    // the code itself.
    for (const char* m : {"NYSE", "AMEX", "RASH"}) t.markets.insert(m);
  });
}

const MarketCodeSynonyms::CodeSet& MarketCodeSynonyms::Markets() {
  Init();
  return SynonymData().markets;
}

// Goes from the code to its group and from there to the members: "ISLD" leads to "NSDQ" and gives
// both codes. An unknown code gives a set holding only itself, so the result is never empty.
MarketCodeSynonyms::CodeSet MarketCodeSynonyms::Synonyms(const std::string& code) {
  Init();
  SynonymTables& t = SynonymData();
  auto g = t.groupOf.find(code);
  const std::string& group = g != t.groupOf.end() ? g->second : code;
  auto it = t.groups.find(group);
  return it != t.groups.end() ? it->second : CodeSet{code};
}

}  // namespace nbmarketdata
