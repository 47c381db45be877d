#pragma once
// The scenario's liquidity by venue, shared by the simulated quote server, which shows it as
// level 2 and ECN books, and the simulated executor, which fills orders against it: an order
// to a venue takes that venue's entries at its limit or better ("SOES" takes the market
// makers', kEveryVenue everyone's, best first), and the quote server shows what is left. A
// venue can be set to refuse orders.
// Thread-safe; watchers are called after each change, outside the lock.
//
// Scenario lines (the executor's scenario file):
//   book <symbol> <B|S> <venue> <price> <shares>   one venue's bid (B) or offer (S)
//   ecn <venue>...                                  venues shown as ECN books, not level 2
//   reject-venue <venue> <reason...>                orders to the venue are refused
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace nbsim {

class ScenarioBook {
 public:
  struct Entry {
    std::string venue;
    double price = 0;
    int32_t shares = 0;
  };
  struct Taken {
    std::string venue;
    double price = 0;
    int32_t shares = 0;
  };

  // The route that takes the best of every venue.
  static constexpr const char* kEveryVenue = "*";

  void SetEcn(const std::string& venue);
  bool IsEcn(const std::string& venue) const;
  void Add(const std::string& symbol, char side, const std::string& venue, double price, int32_t shares);
  // One side of a symbol (B bids, S offers), best price first, then in the order added.
  std::vector<Entry> Side(const std::string& symbol, char side) const;
  // Shares an order could take now (for fill or kill).
  int32_t Available(const std::string& symbol, bool buy, const std::string& venue, double limit, bool market) const;
  // Takes up to shares for an order to the venue: its entries of the other side at the limit
  // or better (any price for a market order), best first.
  std::vector<Taken> Take(const std::string& symbol, bool buy, const std::string& venue, double limit, bool market,
                          int32_t shares);

  // The walk's own quoting, without calling the watchers (the caller tells its clients):
  // Quote replaces the venue's entries of one side (0 shares: removes them) and answers the
  // price its first entry had (0: none); TakeBest takes up to shares of the other side at the
  // limit or better from any venue, best first.
  double Quote(const std::string& symbol, char side, const std::string& venue, double price, int32_t shares);
  std::vector<Taken> TakeBest(const std::string& symbol, bool buy, double limit, int32_t shares);
  // The venue's first entry of a side; false when it has none.
  bool VenueQuote(const std::string& symbol, char side, const std::string& venue, double& price,
                  int32_t& shares) const;
  // The best price of a side and the shares at it; false when the side is empty.
  bool Best(const std::string& symbol, char side, double& price, int32_t& shares) const;
  // Whether a level 2 book quotes an entry: every entry of an option; of a stock, a round lot
  // or more of a venue that is not an ECN (an ECN shows as a book of its own).
  bool InLevel2(const std::string& symbol, const std::string& venue, int32_t shares) const;
  // The inside as level 1 reports it: the best price of a side among the entries the level 2
  // book quotes and the shares at it (so the level 1 and the montage show one quote); false
  // when the book quotes none.
  bool QuotedBest(const std::string& symbol, char side, double& price, int32_t& shares) const;

  // Orders to the venue are refused with the reason (at most 32 characters go out).
  void RejectVenue(const std::string& venue, const std::string& reason);
  void AcceptVenue(const std::string& venue);
  std::optional<std::string> Rejection(const std::string& venue) const;

  // A scenario line: 1 taken, 0 not a book line, -1 a malformed book line.
  int LoadLine(const std::string& line);

  // Called with the symbol after every change of its entries; Unwatch with the returned id.
  int Watch(std::function<void(const std::string& symbol)> watcher);
  void Unwatch(int id);

 private:
  struct Stored : Entry {
    int64_t seq = 0;
  };
  bool InLevel2Locked(const std::string& symbol, const std::string& venue, int32_t shares) const;
  // Whether an order to the route may take the entry's venue.
  bool Takes(const std::string& route, const std::string& venue) const;
  void Changed(const std::string& symbol);

  mutable std::mutex mutex_;
  std::mutex calling_;  // held while watchers run
  std::map<std::string, std::vector<Stored>> bids_, offers_;
  std::set<std::string> ecns_;
  std::map<std::string, std::string> rejections_;
  std::map<int, std::function<void(const std::string&)>> watchers_;
  int nextWatcher_ = 1;
  int64_t seq_ = 0;
};

}  // namespace nbsim
