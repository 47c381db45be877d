#pragma once
// The client-side book of the direct (ECN) markets for one symbol: every quote a market
// publishes per side, and a ladder of 1/10000 price levels per market. The book picks its
// markets from the global quote data, subscribes each market's book for its symbol at the
// quote service, applies snapshots and single-quote updates, and passes every message on to
// its own observers.
#include <cstdint>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Business/marketdata/MarketDataHost.h"
#include "Business/quotes/QuoteMessages.h"
#include "runtime/Observable.h"
#include "runtime/Observer.h"

namespace nbquotes {
class ServiceQuote;
}  // namespace nbquotes

namespace nbmarketdata {

class QuoteNotifier;

// One book entry.
struct EcnQuote {
  double price = 0;
  int32_t size = 0;
  std::string market;
};

namespace ECPBookMessages {

constexpr uint32_t kRspUpdateBidAskNew = 1505;

// Which ladder row one applied update changed.
class MsgRspUpdateBidAskNew final : public nbquotes::QuoteMessages::MsgMmidWithSymbol {
 public:
  NB_POOLED(MsgRspUpdateBidAskNew, 256)
  enum Change : int32_t { kNone = 0, kInserted = 1, kRemoved = 2, kSizeChanged = 3 };
  MsgRspUpdateBidAskNew() : MsgMmidWithSymbol(kRspUpdateBidAskNew) {}
  EcnQuote quote;            // ladder price, the entry's new size, the market
  int32_t previousSize = 0;  // 0 when the entry is new
  bool isBid = false;
  int32_t position = 0;  // index of the entry in its side's ladder
  int32_t change = kNone;
};

}  // namespace ECPBookMessages

class ECPBook : public nbrt::Observer, public nbrt::Observable {
 public:
  // The outcome of applying one quote to a side.
  struct Applied {
    double ladderPrice = 0;
    int32_t size = 0;  // the ladder entry's new size
    int32_t previousSize = 0;
    int32_t position = 0;
    int32_t change = ECPBookMessages::MsgRspUpdateBidAskNew::kNone;
  };

  // The quote service is the host's.
  ECPBook(MarketDataHost& host, bool publishUpdates, bool allMarkets);
  // With the given quote service, on the given queue (the calling thread's when null).
  ECPBook(MarketDataHost& host, bool publishUpdates, bool allMarkets, std::weak_ptr<nbquotes::ServiceQuote> service,
          std::shared_ptr<nbrt::ObserverQueue> queue = nullptr);
  ~ECPBook() override;

  void HandleMessage(const nbrt::Message* message) override;
  std::string GetName() const override { return "EcpBook " + symbol_; }

  // Moves the market subscriptions to the symbol; index symbols and the current symbol are
  // ignored, and so is every call once the quote service is gone.
  void SetSymbol(const std::string& symbol);
  // Empties the book and tells the observers.
  void Clear();
  // Clears the book, cancels its market subscriptions and drops the symbol.
  void Forget();
  // Takes the market set again from the global quote data and moves the subscriptions.
  void ResubscribeMarkets();

  // The price of the market's first ladder entry whose running size is above 0; 0 for a bid
  // ladder and 999999999 for an ask ladder when there is none.
  static double FirstPriceOfMarket(const std::string& market, bool isBid, const std::vector<EcnQuote>& ladder);

  Applied Apply(double price, int32_t size, const std::string& market, bool isBid);

  const std::string& Symbol() const { return symbol_; }
  // Whether the book has a quote service to take a symbol with.
  bool HasQuoteService() const { return !service_.expired(); }
  const std::list<EcnQuote>& BidQuotes() const { return bidQuotes_; }
  const std::list<EcnQuote>& AskQuotes() const { return askQuotes_; }
  const std::vector<EcnQuote>& BidLevels() const { return bidLevels_; }
  const std::vector<EcnQuote>& AskLevels() const { return askLevels_; }
  const std::set<std::string>& Markets() const { return markets_; }
  bool SnapshotSeen() const { return snapshotSeen_; }

 private:
  std::set<std::string> WantedMarkets() const;
  void Subscribe(nbquotes::ServiceQuote& service, const std::string& symbol, const std::set<std::string>& markets, bool on);
  // Cancels every market subscription of the current symbol (while the service lives and
  // the application is not shutting down).
  void CancelMarkets();
  void RemoveMarket(const std::string& market, bool bids, bool asks);
  void Broadcast(nbrt::NBPtr::buffer_ptr message);

  std::string symbol_;
  std::list<EcnQuote> bidQuotes_, askQuotes_;
  std::vector<EcnQuote> bidLevels_, askLevels_;
  bool snapshotSeen_ = false;
  bool publishUpdates_;
  bool allMarkets_;
  bool attached_ = false;
  std::set<std::string> markets_;
  MarketDataHost& host_;
  QuoteNotifier* notifier_ = nullptr;  // the host's registry's, held while attached
  std::weak_ptr<nbquotes::ServiceQuote> service_;
};

}  // namespace nbmarketdata
