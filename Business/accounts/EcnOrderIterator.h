#pragma once
// Turns one order (side, shares, limit) into as many orders as it takes to reach the
// liquidity shown on the other side of the book: level 2 market makers and ECN book
// entries, best price first, each order sized by its market's rules. The repeating kind
// belongs to a smart order and remembers every order it sent per market and price, the
// markets excluded at prices and the sums; the fill kind only counts the shares left.
// User-interface thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Business/accounts/OrderRequest.h"
#include "Business/marketdata/MMQuote.h"

namespace nborders {
class Order;
}  // namespace nborders
namespace nbmarketdata {
class GlobalQuoteData;
}  // namespace nbmarketdata
namespace nbui::frame { class Group; }
namespace nbconfig { class QVConfig; }
namespace nbmarketdata {
class MarketDataHost;
class Quote;
class QuoteSelection;
}  // namespace nbmarketdata

namespace nbaccounts {

namespace OrderFactory {
class PendingNormalOrder;
}

class Account;

// What the iterators read of the settings: the price increment, the quote settings' market
// list, the trading settings' preferred markets, and the sets of the global quote data.
struct EcnIteratorSettings {
  int32_t ticksPerDollarBelow10 = 100;
  int32_t ticksPerDollarFrom10 = 100;
  std::set<std::string> marketList;  // made listed markets of a listed symbol's iterator
  // From the global quote data: the house's own market makers (kept out of a smart order's
  // inside and never routed through SOES), the ECNs, the markets never routed through SOES, the
  // extended-session markets routed through SOES only while the ECNs-only switch is off, and
  // the excluded market makers a super smart order never takes.
  std::set<std::string> firstMarkets;
  std::set<std::string> ecns;
  std::set<std::string> neverSoes;
  std::set<std::string> soesWhileOff;
  bool soesSwitch = false;
  std::set<std::string> neverTaken;
  std::vector<std::string> preferredMarkets;  // appended to a super smart order's own
  // Set by Load: the sets above then follow the current global quote data record.
  bool followQuoteData = false;
  static EcnIteratorSettings& Instance();
  // Refills the settings from a configuration after it loaded or changed: the price
  // increment, the quotes section's "NyseInsideMPs" as the market list and the trading
  // section's "DefaultMarketPreference"; then follows the host's global quote data.
  void Load(nbconfig::QVConfig& config, nbmarketdata::MarketDataHost& host);
  // Takes the sets of a global quote data record.
  void Apply(const nbmarketdata::GlobalQuoteData& record);
  // Takes the host's current record's sets when it changed since the last look (when following).
  // Supervisors call it as they are made and before they route through SOES, so a record
  // that arrives after the configuration is read on the next use.
  EcnIteratorSettings& Sync(nbmarketdata::MarketDataHost& host);
  // The size of one tick at the price.
  double Tick(double price) const;

 private:
  std::shared_ptr<const nbmarketdata::GlobalQuoteData> seen_;
};

class EcnOrderIterator {
 public:
  EcnOrderIterator(Account* account, std::shared_ptr<nbmarketdata::Quote> quote, double limitPrice, int32_t shares, bool buy,
                   std::set<std::string> allowedMarkets, const std::set<std::string>& listedSymbolMarkets,
                   std::string orderText, int32_t soesAllowed, int32_t minimumSize);
  virtual ~EcnOrderIterator() = default;

  virtual int GetRemainingShares() const = 0;
  virtual int GetActiveShares() const = 0;
  virtual int GetExecutedShares() const = 0;
  virtual double GetAveragePrice() const = 0;
  virtual bool OnOrderChanged(const std::shared_ptr<nborders::Order>& order) { return false; }
  virtual void AddExclusion(const std::string& market, double price) {}
  virtual void ClearExclusions(const std::string& market) {}
  virtual void RemoveExclusion(const std::string& market, double price) {}
  virtual void ClearAllExclusions() {}
  virtual std::vector<double> GetExclusions(const std::string& market) const { return {}; }
  virtual bool IsExcluded(const std::string& market, double price) { return false; }
  virtual void PruneExclusions() {}
  virtual void OnOrderSent(const std::string& market, double price, int32_t shares,
                           const std::shared_ptr<nborders::Order>& order) = 0;
  virtual void CancelAll() {}
  virtual bool IsStopped() const { return false; }
  virtual bool DescribeField(int i, std::string& label, std::string& value) const { return false; }
  virtual int GetSharesAt(const std::string& market, double price) const { return 0; }
  // One immediate-or-cancel order through the account.
  virtual SendResults SendOrder(const std::string& market, double price, int32_t shares, char side,
                                const std::string& text);

  // The account's sending road (replaced by tests that record the orders).
  SendResults Submit(const OrderRequest& request);
  std::function<SendResults(const OrderRequest&)> sender;

  // One pass over level 2 and the ECN book; false when a send failed or a refusal ended it.
  bool Iterate();
  // One pass over the ECN book alone (one market when given).
  bool IterateMarket(const std::string& market);
  bool SendToMarket(const std::string& market, double price, int32_t shares);
  int RoundSize(int wanted, const std::string& market) const;

  bool Buy() const { return buy_; }
  double LimitPrice() const { return limitPrice_; }
  void SetLimitPrice(double price) { limitPrice_ = price; }
  int32_t Shares() const { return shares_; }
  const std::set<std::string>& AllowedMarkets() const { return allowed_; }
  const std::set<std::string>& ListedMarkets() const { return listed_; }
  bool SoesAllowed() const { return soesAllowed_ != 0; }
  const std::shared_ptr<nbmarketdata::Quote>& GetQuote() const { return quote_; }
  Account* GetAccount() const { return account_; }

 protected:
  struct Candidate {
    std::string market;
    double price = 0;
    int available = 0;
    int size = 0;
    bool valid = false;
  };
  struct EcnEntry {
    double price = 0;
    int32_t size = 0;
    std::string market;
  };
  // The ECN book entries of the side the iterator takes, best first.
  std::vector<EcnEntry> EcnSide() const;
  bool NextBookEntry(nbmarketdata::MMQuoteList::const_iterator& position, nbmarketdata::MMQuoteList::const_iterator end, double bound,
                     Candidate& out);
  bool NextEcnEntry(const std::vector<EcnEntry>& book, size_t& cursor, const std::string& only,
                    std::map<std::string, int>& totals, Candidate& out);
  bool Better(double a, double b) const { return buy_ ? a < b : a > b; }
  bool AtOrBetter(double price, double than) const {
    return buy_ ? price <= than + 0.00000001 : price >= than - 0.00000001;
  }
  bool MarketOpen() const;
  // Whether a send accepted without an order counts (the slices of the pending fill orders).
  virtual bool HandsOutSlices() const { return false; }
  // Sends to the candidate; the number of accepted orders, and whether a code ends the pass.
  int SendTo(const Candidate& c, bool ecn, bool& refused);

  Account* account_ = nullptr;
  std::shared_ptr<nbmarketdata::Quote> quote_;
  double limitPrice_ = 0;
  int32_t shares_ = 0;
  int32_t minimumSize_ = 0;
  bool buy_ = true;
  std::set<std::string> allowed_;
  std::set<std::string> listed_;
  std::string orderText_;
  int32_t soesAllowed_ = 0;
};

// The orders sent, keyed by order, with the running sums of their figures.
class EcnOrderSet {
 public:
  struct Entry {
    std::shared_ptr<nborders::Order> order;
    int32_t active = 0, executed = 0;
    double amount0 = 0, amount1 = 0;
    std::string market;
  };
  // A new order adds its active shares.
  void Add(const std::shared_ptr<nborders::Order>& order, const std::string& market);
  // The order's differences since last seen go into the sums; false for an unknown order.
  bool Update(const std::shared_ptr<nborders::Order>& order);

  std::map<nborders::Order*, Entry> orders;
  int32_t active = 0, executed = 0;
  double amount0 = 0, amount1 = 0;
};

class RepeatingEcnOrderIterator : public EcnOrderIterator {
 public:
  using EcnOrderIterator::EcnOrderIterator;

  int GetRemainingShares() const override { return shares_ - set_.executed - set_.active; }
  int GetActiveShares() const override { return set_.active; }
  int GetExecutedShares() const override { return set_.executed; }
  double GetAveragePrice() const override;
  bool OnOrderChanged(const std::shared_ptr<nborders::Order>& order) override;
  void AddExclusion(const std::string& market, double price) override;
  void ClearExclusions(const std::string& market) override { exclusions_.erase(market); }
  void RemoveExclusion(const std::string& market, double price) override;
  void ClearAllExclusions() override { exclusions_.clear(); }
  std::vector<double> GetExclusions(const std::string& market) const override;
  bool IsExcluded(const std::string& market, double price) override;
  void PruneExclusions() override;
  void OnOrderSent(const std::string& market, double price, int32_t shares,
                   const std::shared_ptr<nborders::Order>& order) override;
  // Cancels the working orders (type "smart") and stops.
  void CancelAll() override;
  bool IsStopped() const override { return stopped_; }
  bool DescribeField(int i, std::string& label, std::string& value) const override;
  int GetSharesAt(const std::string& market, double price) const override;

  const EcnOrderSet& Orders() const { return set_; }

 private:
  EcnOrderSet set_;
  std::map<std::pair<std::string, double>, EcnOrderSet> levels_;
  std::map<nborders::Order*, EcnOrderSet*> levelOf_;  // the level each order was sent to
  std::vector<nborders::Order*> sentOrder_;            // the orders in the order they were sent
  bool stopped_ = false;
  std::map<std::string, std::vector<double>> exclusions_;
};

class FillEcnOrderIterator : public EcnOrderIterator {
 public:
  FillEcnOrderIterator(Account* account, std::shared_ptr<nbmarketdata::Quote> quote, double limitPrice, int32_t shares, bool buy,
                       std::set<std::string> allowedMarkets, const std::set<std::string>& listedSymbolMarkets,
                       std::string orderText, int32_t soesAllowed, int32_t minimumSize)
      : EcnOrderIterator(account, std::move(quote), limitPrice, shares, buy, std::move(allowedMarkets),
                         listedSymbolMarkets, std::move(orderText), soesAllowed, minimumSize),
        left_(shares) {}

  int GetRemainingShares() const override { return left_; }
  int GetActiveShares() const override { return 0; }
  int GetExecutedShares() const override { return shares_ - left_; }
  double GetAveragePrice() const override { return limitPrice_; }
  void OnOrderSent(const std::string&, double, int32_t shares, const std::shared_ptr<nborders::Order>&) override {
    left_ -= shares;
  }
  bool DescribeField(int i, std::string& label, std::string& value) const override;

 protected:
  int32_t left_ = 0;
};

namespace OrderFactory {

// The one-shot fill command's iterator: every slice becomes a pending immediate-or-cancel
// order instead of being sent.
class PendingFillOrderIterator : public FillEcnOrderIterator {
 public:
  using FillEcnOrderIterator::FillEcnOrderIterator;
  SendResults SendOrder(const std::string& market, double price, int32_t shares, char side,
                        const std::string& text) override;
  std::vector<std::shared_ptr<PendingNormalOrder>> orders;

 protected:
  bool HandsOutSlices() const override { return true; }
};

// The pending orders of one fill pass, in order, and the shares that remained.
std::pair<std::vector<std::shared_ptr<PendingNormalOrder>>, int32_t> MakePendingFillOrders(
    Account* account, const std::shared_ptr<nbmarketdata::Quote>& quote, double price, int32_t shares, bool buy,
    const std::set<std::string>& allowedMarkets, const std::set<std::string>& listedSymbolMarkets,
    const std::string& text);

}  // namespace OrderFactory

// A window group's named objects, kept by the window layer under a key of two texts; the
// application installs the hooks (none: nothing is found or kept).
struct GroupObjectStore {
  std::function<std::shared_ptr<void>(const std::shared_ptr<nbui::frame::Group>&, const std::string&, const std::string&)> find;
  std::function<void(const std::shared_ptr<nbui::frame::Group>&, const std::string&, const std::string&, std::shared_ptr<void>)>
      store;
  // The group of a number (a command environment's).
  std::function<std::shared_ptr<nbui::frame::Group>(int32_t)> groupOf;
  // The market data host a group's quotes come from (unset or null: no quote is watched).
  std::function<nbmarketdata::MarketDataHost*(const std::shared_ptr<nbui::frame::Group>&)> marketDataOf;
  static GroupObjectStore& Instance();
};

// The quote selections of a window group, kept under ("QUOTESELECTION", symbol).
std::shared_ptr<nbmarketdata::QuoteSelection> FindQuoteSelection(const std::shared_ptr<nbui::frame::Group>& group, const std::string& symbol);
// Found, else made (bound to the group, watching the symbol's quote) and kept.
std::shared_ptr<nbmarketdata::QuoteSelection> GetQuoteSelection(const std::shared_ptr<nbui::frame::Group>& group, const std::string& symbol);

}  // namespace nbaccounts
