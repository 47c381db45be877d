#pragma once
// One symbol's holding in one account: the figures fills build up, the symbol's latest market
// data, the working orders and the release queues orders of one side wait in until the
// position covers them.
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "Business/accounts/PositionOwner.h"
#include "Business/orders/BPAmount.h"
#include "Business/orders/Execution.h"
#include "Business/orders/Order.h"
#include "Business/orders/SymData.h"
#include "runtime/NBPtr.h"
#include "runtime/Observer.h"

namespace nbmarketdata {
class Quote;
}  // namespace nbmarketdata

namespace nbaccounts {

class Account;
class ComplexOrderDiff;
class UnderlierGroup;

// The figures of a position that change with its fills; copied whole for other threads.
struct ChangingPositionData {
  nborders::BPAmount closedPL;
  nborders::BPAmount cbClosedPL;
  nborders::BPAmount avgCost;
  nborders::BPAmount lotCostAmount;
  nborders::BPAmount cbCost;
  nborders::BPAmount lotBPValue;
  nborders::BPAmount lotAmount;
  nborders::BPAmount positionValue;
  nborders::BPAmount dollarValue;
  double avgBuyValue = 0;
  double avgSellValue = 0;
  double cbAvgBuyValue = 0;
  double cbAvgSellValue = 0;
  double overnightPL = 0;
  double marginRate = -1.0;  // until first computed
  double leverageFactor = 1.0;
  int32_t boughtShares = 0;
  int32_t soldShares = 0;
  int32_t cbBoughtShares = 0;
  int32_t cbSoldShares = 0;
  int32_t shares = 0;  // long above zero, short below
  int32_t overnightShares = 0;
  int32_t addedLiquidityShares = 0;
  int32_t addedLiquidityExecutions = 0;
  int32_t removedLiquidityShares = 0;
  int32_t removedLiquidityExecutions = 0;
  int32_t tradedShares = 0;
  int32_t filledOrders = 0;
};

// Orders of one side held back until the position covers them.
struct OrderReleaseQueue {
  OrderReleaseQueue(std::string name, PositionOwner* owner) : name(std::move(name)), owner(owner) {}
  // Appends the order; logged under "SSMQueue".
  void QueueOrder(const std::shared_ptr<nborders::Order>& order);
  // Removes the first order with the id; nothing (and no log) when absent.
  void UnqueueOrder(int32_t orderId);
  // Sends every order's held request to the executor in arrival order and empties the queue.
  void Release();

  std::deque<std::shared_ptr<nborders::Order>> orders;  // arrival order
  std::string name;
  PositionOwner* owner;
  int32_t queuedShares = 0;  // shares counted against this queue by open orders
};

class Position : public ChangingPositionData, public nbrt::Observer, public std::enable_shared_from_this<Position> {
 public:
  static constexpr int64_t kJobDelay = 250'000;  // 25 ms
  static constexpr int32_t kTradeChange = 25;    // flag of changes made by a trade

  // Only the account makes positions (through make_shared).
  Position(std::shared_ptr<const nborders::SymData> symData, PositionOwner* owner);
  ~Position() override;

  std::string GetName() const override { return "Position - " + symbol; }
  void HandleMessage(const nbrt::Message* message) override;

  void AttachMarketData();
  void DetachMarketData();
  void SetQuote(std::shared_ptr<nbmarketdata::Quote> quote);
  // Posts a position change (flag -1, or kTradeChange) to the account's observers.
  void PostPositionChange(int32_t flag);
  // Recomputes marginRate and leverageFactor; new leverage factor over the previous one.
  double UpdateMarginRate();
  void AddActiveOrder(const std::shared_ptr<nborders::Order>& order);
  // The release queue of an order: by side, and stop or not.
  OrderReleaseQueue& QueueFor(const nborders::Order& order);
  // Takes the order out of all four queues and drops its held request.
  void UnqueueOrder(nborders::Order& order);
  void ReleaseQueues();

  // The market name of a one-letter listing code; empty for any other code.
  static std::string MarketOfListing(std::string_view quoteSymbol, std::string_view listingCode);

  // Last trade: a trade older than the newest known one is ignored, one without a time never
  // is. Only a trade reported by "NYSE" itself sets nyseLast.
  void SetLast(double price, int32_t size, int64_t time, std::string_view marketCenter);
  void SetLastFillPrice(double price);
  // Once the position has a fill, fill prices keep widening the day range.
  void SetHighLowClose(double high, double low, double close, double closeAux);

  bool MustQueueOrder(bool optionClose, bool stop) const;
  bool IsEmpty() const;
  // Strategy column icon: long, short or flat equity, call or put; 0 for an unknown option type.
  int GetStateGlyph() const;

  // Profit and loss figures (computed on demand; they allocate nothing).
  double GetMultiplier() const;
  double GetMarkPrice() const;
  nborders::BPAmount GetMarkedPL() const;
  nborders::BPAmount GetLotRealizedPL() const;
  nborders::BPAmount GetOpenPL() const;
  nborders::BPAmount GetAverageOpenPL() const;
  nborders::BPAmount GetGainsFigures() const;
  nborders::BPAmount GetClosedPLByMethod() const;
  nborders::BPAmount GetFees() const;
  nborders::BPAmount GetNetMarkedPL() const;
  nborders::BPAmount GetNetClosedPL() const;
  double GetNetOpenPL() const;
  double GetChangePerShare() const;
  nborders::BPAmount GetCBMarkedPL() const;
  nborders::BPAmount GetCBLotClosedPL() const;
  nborders::BPAmount GetCBClosedPL() const;
  nborders::BPAmount GetCBAverageOpenPL() const;
  nborders::BPAmount GetCBOpenPL() const;
  double GetAverageCost() const;
  double GetPositionPrice() const;
  double GetCostBasis() const;
  double GetPercentChangeCB() const;
  double GetPercentChangeCBOpenPL() const;
  double GetDynamicDollarValue() const;
  double GetMarkedPLWithoutOvernight() const;
  double GetValue() const;
  double GetDollarValueFigure() const;
  double GetPositionDelta() const;
  double GetPositionTheta() const;
  double GetTimeWeightedVega() const;
  double GetPremiumPrice() const;
  double GetPositionPremium() const;
  nborders::BPAmount GetPositionValue() const { return positionValue; }
  nborders::BPAmount GetDollarValue() const { return dollarValue; }
  nborders::BPAmount GetSpreadAdjustment() const;
  nborders::BPAmount GetGainPart() const;
  nborders::BPAmount GetLossPart() const;

  // A fill's running averages and day totals (before the rest of the fill bookkeeping).
  void AddFill(int32_t signedShares, double price, double costPrice);
  void AddDollarValue(double amount);

  // Fills the diff with the working orders of this symbol on its side and allocates them.
  void CollectComplexLegs(ComplexOrderDiff& diff, int32_t excludedOrderId);

  OrderReleaseQueue sellQueue;
  OrderReleaseQueue sellStopQueue;
  OrderReleaseQueue buyQueue;
  OrderReleaseQueue buyStopQueue;
  nborders::PositionLots lots;
  nborders::PositionLots overnightLots;
  std::list<std::shared_ptr<nborders::Order>> sentOrders;
  std::string market;
  std::string symbol;
  std::shared_ptr<const nborders::SymData> symData;
  int32_t phantomShares = 0;
  int32_t dayTradedShares = 0, dayBoughtShares = 0, daySoldShares = 0;
  double dayTradedValue = 0, dayBoughtValue = 0, daySoldValue = 0;
  nborders::BPAmount lotClosedPL;
  double last = 0;
  int32_t lastSize = 0;
  int64_t lastTime = 0;
  double bid = 0, ask = 0;
  char quoteCondition = ' ';
  double high = 0, low = 0;
  double close = 0, closeAux = 0;
  double lastFillPrice = 0;
  double nyseLast = 0;
  int32_t bidSize = 0, askSize = 0;
  int64_t lastExecutionTime = 0;
  int32_t pendingBuyShares = 0, pendingSellShares = 0;
  int32_t optionFillShares = 0;
  int32_t pendingOptionShares = 0;
  bool hidden = false;
  int32_t executionCount = 0;
  std::set<std::shared_ptr<nborders::Order>> activeOrders;
  std::set<std::shared_ptr<nborders::Order>> activeComplexOrders;
  std::shared_ptr<nbmarketdata::Quote> quote;  // the fixed quote while market data is attached
  int32_t priceFormat[2] = {0, 0};
  std::string marketCode;
  int32_t lastTradeShares = 0;
  double lastTradePrice = 0;
  Account* account;
  PositionOwner* owner;
  bool marketDataAttached = false;
  bool isTestSymbol = false;
  std::shared_ptr<UnderlierGroup> underlierGroup;
  double underlierRatio = 1.0;
  double underlierPrice = 0;
  double underlierBid = 0, underlierAsk = 999999999.0;

 private:
  void StartTimers(bool bpInUse, bool group);
  void ApplyTrade(double price, int32_t size, int64_t time, std::string_view marketCenter);
  void ApplyOptionInside(double bid, double ask, int32_t bidSize, int32_t askSize);
  void RefreshMarginOf(const nbrt::Message& message, bool refresh);
  bool IsUnderlierSymbol(std::string_view text) const;
  bool HasPositionEvents() const;
  std::string underlierSymbol_;
};

namespace AccountMessages {
// A copy of a position's changing figures for other threads.
struct PositionSnapshot : nbrt::Message {
  explicit PositionSnapshot(const Position& p)
      : nbrt::Message(nbrt::Message::kRecordSnapshotType), data(p), multiplier(p.GetMultiplier()) {}
  PositionSnapshot(const ChangingPositionData& d, double m) : nbrt::Message(nbrt::Message::kRecordSnapshotType), data(d), multiplier(m) {}
  ChangingPositionData data;
  double multiplier;
};
// Empty when no block could be had.
nbrt::NBPtr::buffer_ptr MakePositionSnapshot(const Position& position);
}  // namespace AccountMessages

// The account's bookkeeping of positions (the account's own operations forward to these).
namespace AccountPositions {
// Counts an order's open shares in its position (signed: plus when it opens, minus when its
// open quantity goes away); null when the account has no position of the symbol.
std::shared_ptr<Position> UpdatePendingShares(PositionOwner& owner, const std::string& symbol, char side,
                                              int32_t shares, bool stop, int32_t isClose);
// A fill (or its remainder) that opens or adds to the position.
void AddExecutionFigures(PositionOwner& owner, Position& position, const nborders::Execution& fill);
// 1 the position became open, 0 unchanged, -1 it became flat.
int ApplyFillToPosition(PositionOwner& owner, const std::shared_ptr<nborders::Execution>& fill,
                        const std::shared_ptr<Position>& position);
}  // namespace AccountPositions

}  // namespace nbaccounts
