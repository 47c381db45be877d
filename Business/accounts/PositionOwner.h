#pragma once
// What positions, underlier groups and order allocation need of the account that owns them.
// The account implements it; positions hold it beside their plain account pointer.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Business/orders/BPAmount.h"
#include "Business/orders/Order.h"
#include "Business/orders/OrderSettings.h"
#include "runtime/NBPtr.h"

namespace nborders {
struct SymData;
}  // namespace nborders

namespace nbmarketdata {
class QuoteRegistry;
}  // namespace nbmarketdata
namespace nbrt {
class Observer;
}  // namespace nbrt

namespace nbquotes {
class ServiceQuote;
}  // namespace nbquotes
namespace nbconfig {
class QVConfig;
}  // namespace nbconfig

namespace nbaccounts {

class Account;
class Position;
class UnderlierGroup;

// The closed profit-and-loss sums the fill bookkeeping keeps on the account.
struct PositionFillSums {
  nborders::BPAmount avgClosedSum;
  nborders::BPAmount lotClosedSum;
  nborders::BPAmount lotClosedSum2;
  nborders::BPAmount lotClosedSumMin;
  nborders::BPAmount lotClosedSumMax;
};

// What positions read of their owner's configuration; the defaults without one.
struct PositionSettings {
  int32_t pnlMode = 0;                 // "PNLMode": 0 inside, 1 last, 2 NYSE last
  bool cancelOnZeroPositions = false;  // "CancelOnZeroPositions"
  bool optionSSMReplace = false;       // "OptionSSMReplace"
  bool testStockStats = false;         // "TestStockStats"
  nborders::FeeRates feeRates;         // the six profit and loss rates of the trading settings

  // The values of the configuration's trading and test sections (the defaults for none).
  static PositionSettings Of(nbconfig::QVConfig* config);
};

// The quote service subscriptions of a symbol that positions and accounts take: the dynamic
// level 1 (an underlier), the static level 1 (an account's positions) and the position events.
enum class QuoteFeed { kL1, kL1Static, kPosMan };

// Subscribes (or unsubscribes) the observer to the symbol's feed on the quote service.
void SubscribeQuoteFeed(nbquotes::ServiceQuote& quotes, QuoteFeed feed, const std::string& symbol,
                        nbrt::Observer* observer, bool subscribe);

class PositionOwner {
 public:
  virtual ~PositionOwner() = default;

  virtual Account* AsAccount() = 0;

  // Settings of the account.
  virtual const std::string& MarginGroup() const = 0;
  virtual double Leverage() const = 0;
  virtual char RouteFlag() const = 0;
  virtual int32_t PLMethod() const = 0;  // 0 traditional (lots), 1 average cost
  virtual PositionFillSums& FillSums() = 0;
  // The registry the positions take their quotes from: the application's.
  virtual nbmarketdata::QuoteRegistry& Quotes() = 0;
  // The session's market status letter ('F' while nothing knows it) and whether the market is
  // open (until the first status it is).
  virtual char MarketStatus() = 0;
  // What the positions read of the configuration the owner is handed, as it is now.
  virtual PositionSettings PositionSettingsNow() = 0;
  virtual bool MarketOpen() = 0;
  // Takes (or gives back) the session's quote service subscription of the symbol for the observer.
  virtual void SubscribeQuotes(QuoteFeed feed, const std::string& symbol, nbrt::Observer* observer, bool subscribe) = 0;

  // Application log entry under the category followed by the account name.
  virtual void Log(std::string_view category, std::string_view text) = 0;
  // Delivers the message to the account's observers.
  virtual void NotifyObservers(nbrt::NBPtr::buffer_ptr& message) = 0;

  // The account's buying-power-in-use job (25 ms; starting an armed one does nothing).
  virtual void StartBPInUseJob() = 0;
  virtual void RequestBPUpdate() = 0;
  // The group's sums were recalculated: the summary counts the group again.
  virtual void GroupSumsChanged(UnderlierGroup& group) { RequestBPUpdate(); }
  virtual void RefreshSymbolMargin(const std::shared_ptr<const nborders::SymData>& symData) = 0;

  // Registries.
  virtual std::shared_ptr<UnderlierGroup> GetOrCreateUnderlierGroup(const std::shared_ptr<const nborders::SymData>& symData) = 0;
  virtual std::shared_ptr<Position> FindPosition(std::string_view symbol) = 0;
  virtual std::shared_ptr<Position> GetOrCreatePosition(const std::shared_ptr<const nborders::SymData>& symData) = 0;
  virtual std::shared_ptr<nborders::Order> FindOrderByKey(int32_t key) = 0;

  // Position maps: long and short maps follow the sign of the shares; the open map returns
  // whether the position was newly added or was there before removal.
  virtual void UpdateLongShort(const std::shared_ptr<Position>& position) = 0;
  virtual bool AddOpenPosition(const std::shared_ptr<Position>& position) = 0;
  virtual void RemoveOpenPosition(const std::shared_ptr<Position>& position) = 0;

  // Write access and order traffic.
  virtual bool HasWriteAccess() const = 0;
  // Hands a held create request to the order's link (or the current one) for sending once
  // the link has write access.
  virtual void SendOnWriteAccess(const std::shared_ptr<nborders::Order>& order, nbrt::NBPtr::buffer_ptr request) = 0;
  virtual void CancelOrder(const std::shared_ptr<nborders::Order>& order, nborders::cancel_type type) = 0;
  // One cancel command over the orders and the client-side supervised orders of the symbol
  // that still hold shares, run through the command manager under the source "Account".
  virtual void CancelOnZeroPosition(const std::string& symbol, std::vector<std::shared_ptr<nborders::Order>> orders,
                                    const std::string& description) = 0;
};

}  // namespace nbaccounts
