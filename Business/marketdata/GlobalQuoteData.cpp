/*
 * Turns each settings change into a new record that stays private and writable until Announce. The
 * changing methods mostly start from a copy of the current record, replace what differs and pass
 * it on; Announce then normalises it, installs it as const and notifies the observers. Installed
 * records are shared with readers on other threads, so a change must go through this path and not
 * edit one in place.
 */
#include "Business/marketdata/GlobalQuoteData.h"

#include <utility>

#include "Business/marketdata/MarketDataHost.h"
#include "Business/marketdata/MarketDataMessages.h"

namespace NBPtr = nbrt::NBPtr;

namespace nbmarketdata {

namespace QuoteProcessFlags {
std::atomic<bool> outsideRegularHours{false};
std::atomic<bool> extendedSession{false};
std::atomic<bool> showAllOutsideHours{false};

void SetFromMarketStatus(char letter) {
  // 'I' and 'F' both leave the two flags false, as does any letter not tested below. 'H' sets only
  // outsideRegularHours and 'G' only extendedSession, so the flags are never stored true together.
  if (letter == 'I') letter = 'F';
  bool outside = letter == 'D' || letter == 'H' || letter == 'J' || letter == 'M';
  outsideRegularHours.store(outside, std::memory_order_relaxed);
  extendedSession.store(letter == 'G', std::memory_order_relaxed);
}
}  // namespace QuoteProcessFlags

QuoteNotifier::QuoteNotifier() : current_(std::make_shared<GlobalQuoteData>()) {}

QuoteNotifier* QuoteNotifier::Make() { return new QuoteNotifier(); }

bool QuoteNotifier::Release() {
  // fetch_sub returns the count before the decrement, so 1 means the last reference is gone. The
  // acquire-release order makes the other holders' earlier writes visible before the delete.
  if (refs_.fetch_sub(1, std::memory_order_acq_rel) != 1) return true;
  delete this;
  return false;
}

std::shared_ptr<const GlobalQuoteData> QuoteNotifier::CurrentRecord() const {
  std::lock_guard<std::mutex> lock(lock_);
  return current_;
}

void QuoteNotifier::Install(std::shared_ptr<const GlobalQuoteData> record) {
  // Declared outside the locked block so that, if this was the last holder, the old record is
  // destroyed after the mutex is released and readers do not wait for it.
  std::shared_ptr<const GlobalQuoteData> previous;
  {
    std::lock_guard<std::mutex> lock(lock_);
    previous = std::exchange(current_, std::move(record));
  }
}

void GlobalQuoteData::Normalise(MarketDataHost& env) {
  for (auto it = directBookDepths.begin(); it != directBookDepths.end();) {
    // The name test comes first, so the host is asked for rights only on direct book names. A
    // depth of 0 or less drops the entry. erase returns the following iterator, which keeps the
    // loop valid.
    bool keep = directBookNames.count(it->first) && env.HasRight("ECN:" + it->first) && it->second > 0;
    it = keep ? std::next(it) : directBookDepths.erase(it);
  }
}

void GlobalQuoteData::BuildAliasMaps(const IdSet& names, const IdSet& listedBooks, AliasMap& aliasByListed,
                                     AliasMap& listedByAlias) {
  static const std::pair<const char*, const char*> kPairs[] = {
      {"ISLD", "NSDQ"}, {"ARCA", "PAFC"}, {"BATS", "XXXX"}, {"ATTN", "EDGA"}};
  aliasByListed.clear();
  listedByAlias.clear();
  for (auto& [listed, alias] : kPairs) {
    // A pair applies only when its first name is listed and its second is not. With "ISLD" listed
    // and "NSDQ" absent, the maps get ISLD to NSDQ and NSDQ to ISLD; with both listed, neither
    // entry is made here.
    if (listedBooks.count(listed) && !listedBooks.count(alias)) {
      aliasByListed[listed] = alias;
      listedByAlias[alias] = listed;
    }
  }
  for (const std::string& name : names) {
    // Names without a pair map to themselves. emplace leaves existing keys alone, so if "NSDQ" is
    // also among the names, its reverse entry still leads to "ISLD".
    if (aliasByListed.count(name)) continue;
    aliasByListed.emplace(name, name);
    listedByAlias.emplace(name, name);
  }
}

bool GlobalQuoteData::Announce(MarketDataHost& host, std::shared_ptr<GlobalQuoteData> record) {
  if (!record) return false;
  // Normalising has to come first, while the record is still writable and unshared. Installing
  // before notifying means an observer that reads the current record on the announcement finds
  // this one or a later one. If no message could be made, the record stays installed and the
  // result is still true.
  record->Normalise(host);
  std::shared_ptr<const GlobalQuoteData> installed = std::move(record);
  QuoteRegistry& quotes = host.Quotes();
  quotes.SetQuoteData(installed);
  NBPtr::buffer_ptr message = MakeMsgGlobalQuoteDataUpdate(installed);
  if (message) quotes.Notifier().Notify(message);
  return true;
}

void GlobalQuoteData::Reconfigure(MarketDataHost& host, IdSet preferred, IdSet extendedSession, IdSet house,
                                  bool showHidden, std::string firstRanked, bool preferredFirst, bool entitledFirst,
                                  bool nyseFirst, bool sizeFirst, IdSet excluded, bool preferredOnly,
                                  DepthTable depths) {
  auto record = std::make_shared<GlobalQuoteData>();
  record->preferredIds = std::move(preferred);
  record->extendedSessionIds = std::move(extendedSession);
  record->houseIds = std::move(house);
  record->showHiddenEntries = showHidden;
  record->firstRankedId = std::move(firstRanked);
  record->preferredFirst = preferredFirst;
  record->entitledFirst = entitledFirst;
  record->nyseFirst = nyseFirst;
  record->sizeFirst = sizeFirst;
  record->excludedIds = std::move(excluded);
  record->preferredOnly = preferredOnly;
  record->directBookDepths = std::move(depths);
  // The direct book names must be in place before Announce, because Normalise drops every depth
  // whose name is not among them. Without a current record that empties the whole depth table.
  if (std::shared_ptr<const GlobalQuoteData> current = host.Quotes().QuoteData()) {
    record->aliasByListedName = current->aliasByListedName;
    record->listedNameByAlias = current->listedNameByAlias;
    record->directBookNames = current->directBookNames;
  }
  Announce(host, std::move(record));
}

namespace {
std::shared_ptr<GlobalQuoteData> CopyOfCurrent(MarketDataHost& host) {
  std::shared_ptr<const GlobalQuoteData> current = host.Quotes().QuoteData();
  // A deep copy is needed because others may hold the current record; with none installed, the
  // change starts from the default values.
  return current ? std::make_shared<GlobalQuoteData>(*current) : std::make_shared<GlobalQuoteData>();
}
}  // namespace

void GlobalQuoteData::Update(MarketDataHost& host, bool preferredOnly) {
  std::shared_ptr<GlobalQuoteData> record = CopyOfCurrent(host);
  record->preferredOnly = preferredOnly;
  Announce(host, std::move(record));
}

void GlobalQuoteData::UpdateShowHiddenEntries(MarketDataHost& host, bool showHiddenEntries) {
  std::shared_ptr<GlobalQuoteData> record = CopyOfCurrent(host);
  record->showHiddenEntries = showHiddenEntries;
  Announce(host, std::move(record));
}

void GlobalQuoteData::RebuildForMarkets(MarketDataHost& env, const IdSet& names) {
  if (!env.QuoteService()) {  // no service: no alias maps
    std::shared_ptr<GlobalQuoteData> record = CopyOfCurrent(env);
    record->directBookNames = names;
    record->aliasByListedName.clear();
    record->listedNameByAlias.clear();
    record->directBookDepths = env.DirectBookDepths();
    Announce(env, std::move(record));
    return;
  }
  std::set<std::string> listed = env.ListedDirectBooks();
  RebuildForMarkets(env, names, IdSet(listed.begin(), listed.end()));
}

void GlobalQuoteData::RebuildForMarkets(MarketDataHost& env, const IdSet& names, const IdSet& listedBooks,
                                        const IdSet* marketNames) {
  std::shared_ptr<GlobalQuoteData> record = CopyOfCurrent(env);
  record->directBookNames = names;
  if (marketNames) record->marketNames = *marketNames;
  BuildAliasMaps(names, listedBooks, record->aliasByListedName, record->listedNameByAlias);
  // Taken afresh, not from the copy, because Normalise has already erased entries there that the
  // new names or changed rights may now allow.
  record->directBookDepths = env.DirectBookDepths();
  Announce(env, std::move(record));
}

std::shared_ptr<const GlobalQuoteData> GlobalQuoteData::MakeRecordMessage(int32_t kind, const std::string& text,
                                                                          const GlobalQuoteData* source) {
  (void)kind;
  (void)text;
  return source ? std::make_shared<GlobalQuoteData>(*source) : std::make_shared<GlobalQuoteData>();
}

}  // namespace nbmarketdata
