#pragma once
// One order as the account's sending road takes it (a command, a pending order, a closeout, a
// supervisor, a replace), the refusal codes of that road, and what the road reads of the
// configuration, the rights and the quote book. Tests replace the lookups.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "runtime/NBPtr.h"
#include "runtime/TimeInForce.h"
#include "runtime/PriceTolerance.h"

namespace nborders {
class Order;
struct SymData;
}  // namespace nborders
namespace nbmarketdata {
class MarketDataHost;
class Quote;
}  // namespace nbmarketdata

namespace nbaccounts {

class AccountLink;

// Refusal codes of order placement (0: placed).
namespace OrderError {
enum : int32_t {
  NONE = 0,
  MM_IN_EXCLUSION_LIST = 2,
  CANNOT_PLACE_ODD_LOTS = 3,
  ZERO_SHARES_ORDERED = 3,
  EXECUTIONS_DISABLED = 4,
  BUYING_POWER_EXCEEDED = 5,
  EXECUTOR_NOT_CONNECTED = 8,
  OWN_CROSSING = 14,
  TRADINGMONITOR_BLOCKED_ORDER = 21,
  ROUTING_REJECTION = 24,
  NO_SYMBOL = 25,  // also: short affirmation, SDOT stops, market stops, fields too wide
  EXECUTOR_NOT_LOGGED_IN = 26,
  DUPLICATE_ORDER_REJECT = 30,
  INSUFFICIENT_SHARES = 31,
  NO_SIMUL_OPEN_CLOSE = 32,
  INVALID_LINK = 33,
};
}  // namespace OrderError


// The arguments of Account::PlaceOrder and Account::SendOrder, in their order.
struct OrderRequest {
  AccountLink* link = nullptr;
  std::string symbol;        // options begin with '!', indexes with '.'
  std::string route;         // a route, or route "#" contra
  double price = 0;          // 0: market
  double bid = 0, ask = 0;
  double bidLimit = 0, askLimit = 0;
  double referencePrice = 0;
  int32_t shares = 0;
  char side = 'B';
  int32_t timeInForce = nbrt::kTifDay;
  char displayFlag = 'Y';
  int32_t projectedPosition = 0;  // decided by SendOrder
  std::shared_ptr<nbmarketdata::Quote> quote;
  std::shared_ptr<const nborders::SymData> symData;
  int32_t displaySize = 0;
  double stopPrice = 0;
  std::string tags;  // bracketed tags: [X], [LX], [TRX], [D], [M] ...
  std::optional<std::string> external;  // an order created elsewhere, only recorded
  bool historical = false;
  int64_t enterTime = 0;  // 100-ns ticks; 0: now
  char shortConfirmation = ' ';
  std::string shortComment;
  double awayValue = 0;
  std::string text1, text2;  // carried into the order; emptied on a refusal
  int32_t closing = 0;
  nbrt::NBPtr::buffer_ptr* messageOut = nullptr;   // takes the order-change message when given
  nbrt::NBPtr::buffer_ptr* messageOut2 = nullptr;  // the opening part of a split (SendOrder)
  std::shared_ptr<void> requester;           // carried in refusal messages
  int64_t requestTag = 0;
  int64_t createdAt = 0;  // steady-clock ns of the command's entry; 0: stamped by SendOrder
  // The sender's lines about the order (its confirmed rows), written once: before anything
  // else of this request is logged or refused, or, when the order goes to the link at once,
  // right after it went, while the account is still as before the placement.
  std::function<void()>* sendingLog = nullptr;
};

// Runs a held writer of lines once: nothing when none is held (any more).
inline void WriteHeld(std::function<void()>* held) {
  if (!held || !*held) return;
  std::function<void()> write = std::move(*held);
  *held = nullptr;
  write();
}
// Writes the request's sending lines if they are still due.
inline void WriteSendingLog(const OrderRequest& r) { WriteHeld(r.sendingLog); }

// Every entry: the code and the order placed (none on a refusal).
using SendResults = std::vector<std::pair<int32_t, std::shared_ptr<nborders::Order>>>;

// What the sending road reads; each lookup reads the current configuration unless replaced.
struct OrderRoadSettings {
  static OrderRoadSettings& Instance();
  void Reset();

  std::function<bool()> shortSaleManagement;      // rights "UserRightsShortSaleManagement"
  std::function<bool()> ssmQueuedOrders;          // rights "UserRightsSSMQueuedOrders"
  std::function<bool()> ignoreCrossedOrders;      // rights "UserRightsIgnoreCrossedOrders"
  std::function<bool()> autoCancelCrossedOrders;  // trading "AutoCancelCrossedOrders"
  std::function<bool()> bpUnrealizedLoss;         // trading "BPUnrealizedLoss"
  std::function<bool(const std::string&)> inExclusionList;  // trading "AO_ExclusionList"
  std::function<bool(const std::string&)> evenLotOnly;      // quotes "EvenLotMMs"
  std::function<bool(const std::string&)> autoCancelEcn;    // quotes "AutoCancelECNs"
  std::function<bool(const std::string&)> nyseInsideMP;     // quotes "NyseInsideMPs"
  std::function<std::string()> gtcOrderMarket;              // trading "GTCOrderMarket"
  std::function<std::string()> gtcOrderMarketOptions;       // trading "GTCOrderMarketOptions"
  std::function<std::string()> optionMarkets;               // trading "OptionMarkets"
  std::function<uint32_t()> listedTradingStyle;             // trading "ListedTradingStyle"
  std::function<bool()> testMode;                           // test "TestMode"
  std::function<bool()> testStockStats;                     // test "TestStockStats"
  // A market or ECN name of the host's global quote data.
  std::function<bool(nbmarketdata::MarketDataHost&, const std::string&)> knownMarket;
  // The quote book: the route's entry price on the ask side (buy) or the bid side (sell).
  std::function<std::optional<double>(const nbmarketdata::Quote&, const std::string& route, bool askSide)> bookEntry;
  // The first level of the book side at which the venue's cumulative size becomes positive.
  std::function<std::optional<double>(const nbmarketdata::Quote&, const std::string& venue, bool askSide)> venueLevel;
  // Shares the market offers (buy) or bids (sell) at the price or better.
  std::function<int32_t(const nbmarketdata::Quote&, const std::string& market, double price, bool buy)> sizeAtOrBetter;
  std::function<double(const nbmarketdata::Quote&)> visibleBid;
  std::function<std::string(const nbmarketdata::Quote&)> quoteDump;
};

// A price with two to four decimals, as the account's lines write it.
std::string PriceText(double price);
// The name under which a route's venue stands in a quote's book: a listed direct book shows
// under its alias ("ISLD" as "NSDQ" while only ISLD is listed, by the host's quote data); any
// other route as itself.
std::string RouteBookName(nbmarketdata::MarketDataHost& host, const std::string& route);
// A figure with exactly two decimals, as printf's "%.2f" writes it (limits and rule values).
std::string TwoDecimalText(double value);
// A quote price that is set and within range.
inline bool KnownQuotePrice(double price) { return price >= nbrt::kPriceTolerance && price <= 999999999.0; }
// The price of a basic order's price type (0: the price itself; 1-6: bid, ask, midpoint and
// the three reference prices plus the price; 7-12: the same times one plus the price); false
// when the type is unknown or its reference is not known.
bool BasicPriceOfType(int32_t type, double price, double bid, double ask, double r4, double r5, double r6,
                      double* out);

// Buy-like sides: 'B', 'C', 'F'.
inline bool IsBuyLikeSide(char side) { return side == 'B' || side == 'C' || side == 'F'; }
// Whether the bracketed code is in the tags ("X" finds "[X]", not "[LX]").
bool HasOrderTag(std::string_view tags, std::string_view code);

}  // namespace nbaccounts
