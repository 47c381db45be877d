#pragma once
// The quote registries of one application: the fixed quotes of symbols (kept in recently-used
// lists until a purge drops them) and the canonical quotes. Belongs to the user-interface
// thread. Its quotes answer through the host it was made with while the registry lives, and as
// no such neighbour after: a quote held past the registry never reaches a host that is gone.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace nbmarketdata {

class GlobalQuoteData;
class MarketDataHost;
class Quote;
class QuoteNotifier;

class QuoteRegistry {
 public:
  explicit QuoteRegistry(MarketDataHost& host);
  // Stops the purge job and lets go of the tables; quotes held elsewhere stay, without a host.
  ~QuoteRegistry();
  QuoteRegistry(const QuoteRegistry&) = delete;
  QuoteRegistry& operator=(const QuoteRegistry&) = delete;

  // The fixed quote of a symbol (made when create is set and the symbol can be registered).
  std::shared_ptr<Quote> Get(const std::string& symbol, bool create);
  std::shared_ptr<Quote> GetFixed(const std::string& symbol, bool create) { return Get(symbol, create); }
  // The canonical quote of a symbol.
  std::shared_ptr<Quote> GetCanonical(const std::string& symbol, bool create);
  // A quote without a symbol, made with the registry's host and in no table.
  std::shared_ptr<Quote> MakeEmpty();
  // Releases the quotes of both recently-used lists and forgets the fixed quotes.
  void ClearFixed();
  // The purge (every 120 s): quotes nobody else holds leave the recently-used lists when
  // unused since the previous purge, or while more than 20 of them remain.
  void Purge();
  // The clock in 100-ns ticks (tests set it; null: the system clock).
  void SetClock(std::function<int64_t()> clock);
  // The recently-used lists' sizes (option symbols, others).
  std::pair<size_t, size_t> RecentlyUsedCounts() const;
  // Empties both recently-used lists (the service's connection was lost).
  void ClearRecentlyUsed();

  // The display settings record this registry's quotes order their books by, under its
  // notifier's lock (the default record until one is installed; empty once none is). Any thread.
  std::shared_ptr<const GlobalQuoteData> QuoteData() const;
  // Installs a record (empty: none) without telling the quotes; an announcement also tells them.
  void SetQuoteData(std::shared_ptr<const GlobalQuoteData> record);
  // Holds the record; its observers (this registry's quotes and books) are told each new one.
  QuoteNotifier& Notifier() const;

  // Runs fn on the live fixed and canonical quotes of the symbol in every live registry (tier
  // sizes are the same for all).
  static void ForEachQuoteOf(const std::string& symbol, const std::function<void(Quote&)>& fn);

 private:
  struct Tables;
  std::unique_ptr<Tables> t_;
};

}  // namespace nbmarketdata
