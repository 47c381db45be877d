#pragma once
// One symbol's holding in one account: the figures fills build up, the symbol's latest market
// data, the working orders and the release queues orders of one side wait in until the
// position covers them.
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "Business/orders/BPAmount.h"
#include "Business/orders/Execution.h"
#include "Business/orders/Order.h"
#include "Business/orders/SymData.h"
#include "runtime/Observer.h"

class Account;
class UnderlierGroup;

// The figures of a position that change with its fills; copied whole for other threads.
struct ChangingPositionData {
  BPAmount closedPL;
  BPAmount cbClosedPL;
  BPAmount avgCost;
  BPAmount lotCostAmount;
  BPAmount cbCost;
  BPAmount lotBPValue;
  BPAmount lotAmount;
  BPAmount positionValue;
  BPAmount dollarValue;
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
  OrderReleaseQueue(std::string name, Account* account) : name(std::move(name)), account(account) {}
  std::deque<std::shared_ptr<Order>> orders;  // arrival order
  std::string name;
  Account* account;
  int32_t queuedShares = 0;  // shares counted against this queue by open orders
};

class Position : public ChangingPositionData, public Observer, public std::enable_shared_from_this<Position> {
 public:
  Position(std::shared_ptr<const SymData> symData, Account* account);

  std::string GetName() const override { return "Position - " + symbol; }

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

  OrderReleaseQueue sellQueue;
  OrderReleaseQueue sellStopQueue;
  OrderReleaseQueue buyQueue;
  OrderReleaseQueue buyStopQueue;
  PositionLots lots;
  PositionLots overnightLots;
  std::list<std::shared_ptr<Order>> sentOrders;
  std::string market;
  std::string symbol;
  std::shared_ptr<const SymData> symData;
  int32_t phantomShares = 0;
  int32_t dayTradedShares = 0, dayBoughtShares = 0, daySoldShares = 0;
  double dayTradedValue = 0, dayBoughtValue = 0, daySoldValue = 0;
  BPAmount lotClosedPL;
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
  std::set<std::shared_ptr<Order>> activeOrders;
  std::set<std::shared_ptr<Order>> activeComplexOrders;
  int32_t priceFormat[2] = {0, 0};
  std::string marketCode;
  int32_t lastTradeShares = 0;
  double lastTradePrice = 0;
  Account* account;
  bool marketDataAttached = false;
  bool isTestSymbol = false;
  std::shared_ptr<UnderlierGroup> underlierGroup;
  double underlierRatio = 1.0;
  double underlierPrice = 0;
  double underlierBid = 0, underlierAsk = 999999999.0;
};
