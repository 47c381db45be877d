#pragma once
// The display settings every quote orders, filters and counts its book by, kept by each market
// data host's quote registry as an immutable record. A change builds a new record, installs it
// in the registry's quote notifier and announces it to the notifier's observers (each on its
// own thread); holders keep the record they last received, so no reader sees a record change
// under it.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>

#include "runtime/Observable.h"

namespace nbmarketdata {

class MarketDataHost;

class GlobalQuoteData {
 public:
  using IdSet = std::set<std::string, std::less<>>;
  using DepthTable = std::map<std::string, int32_t, std::less<>>;
  using AliasMap = std::unordered_map<std::string, std::string>;

  std::set<std::string, std::less<>> houseIds;
  IdSet extendedSessionIds;
  IdSet preferredIds;
  DepthTable directBookDepths;
  bool showHiddenEntries = true;
  bool preferredOnly = false;
  IdSet excludedIds;
  std::string firstRankedId;
  bool preferredFirst = false;
  bool entitledFirst = false;
  bool nyseFirst = false;
  bool sizeFirst = true;
  AliasMap aliasByListedName;
  AliasMap listedNameByAlias;
  IdSet directBookNames;
  // The markets and ECNs the quote service names in its code tables ("NSDQ", "NYSE", "ARCA"):
  // destinations an order may be routed to, beside the market makers' ids.
  IdSet marketNames;

  // Builds a record from the display settings (the alias maps and direct book names are
  // carried over from the host's current record), normalises and announces it. The host answers the
  // rights and the configured depths.
  static void Reconfigure(MarketDataHost& host, IdSet preferred, IdSet extendedSession, IdSet house,
                          bool showHiddenEntries, std::string firstRankedId, bool preferredFirst, bool entitledFirst,
                          bool nyseFirst, bool sizeFirst, IdSet excluded, bool preferredOnly, DepthTable depths);
  // Copies of the host's current record with one switch replaced.
  static void Update(MarketDataHost& host, bool preferredOnly);
  static void UpdateShowHiddenEntries(MarketDataHost& host, bool showHiddenEntries);
  // The quote server's direct book names arrived: the alias maps are rebuilt from them
  // and the depth table is taken again from the configuration.
  static void RebuildForMarkets(MarketDataHost& host, const IdSet& names);
  // The same with the quote service's listed direct books given, and its market names when
  // given (else the current record's are kept).
  static void RebuildForMarkets(MarketDataHost& host, const IdSet& names, const IdSet& listedBooks,
                                const IdSet* marketNames = nullptr);
  // A record of kind 0 (the default record) copying the source's members; text unused.
  static std::shared_ptr<const GlobalQuoteData> MakeRecordMessage(int32_t kind, const std::string& text,
                                                                  const GlobalQuoteData* source);

  // Drops depth entries of names that are no direct book, lack the "ECN:" right or
  // have no depth, by the host's rights.
  void Normalise(MarketDataHost& host);
  // The alias maps of the listed direct book names.
  static void BuildAliasMaps(const IdSet& names, const IdSet& listedBooks, AliasMap& aliasByListed,
                             AliasMap& listedByAlias);

  // Installs a record in the host's registry and announces it to the registry's observers;
  // false when it was empty.
  static bool Announce(MarketDataHost& host, std::shared_ptr<GlobalQuoteData> record);
};

// A quote registry's holder of the current record; announcements go to its observers. Counted:
// the registry and each of its quotes hold a reference, so a quote outliving its registry
// still reaches it.
class QuoteNotifier : public nbrt::Observable {
 public:
  // A notifier holding the default record, with one reference (the maker's).
  static QuoteNotifier* Make();

  std::shared_ptr<const GlobalQuoteData> CurrentRecord() const;
  void Install(std::shared_ptr<const GlobalQuoteData> record);

  void AddRef() { refs_.fetch_add(1, std::memory_order_relaxed); }
  // False when this was the last reference (the notifier is then destroyed).
  bool Release();

 private:
  QuoteNotifier();
  mutable std::mutex lock_;
  std::shared_ptr<const GlobalQuoteData> current_;
  std::atomic<int32_t> refs_{1};
};

// Process flags beside the record: written by the application core and the configuration,
// read on quote threads.
namespace QuoteProcessFlags {
extern std::atomic<bool> outsideRegularHours;
extern std::atomic<bool> extendedSession;
extern std::atomic<bool> showAllOutsideHours;
// Sets the two market flags from a market status letter ('I' counts as 'F').
void SetFromMarketStatus(char letter);
}  // namespace QuoteProcessFlags

}  // namespace nbmarketdata
