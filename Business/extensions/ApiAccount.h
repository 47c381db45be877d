#pragma once
// What an extension sees of its main account: a mirror kept on the extension's thread from the
// account's messages, answered from memory without locks. Orders and positions are mirrored as
// objects that live as long as the account object; the account's messages reach the observers
// an extension attached. Requests (send, cancel, close out) go to the account's own thread as
// request messages; their answers come back as the account's messages.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Business/accounts/AccountMessages.h"
#include "Business/accounts/Position.h"
#include "Business/orders/Execution.h"
#include "Business/orders/Order.h"
#include "runtime/NimbrelTrader.h"
#include "runtime/Observable.h"
#include "runtime/Observer.h"
#include "runtime/ObserverSet.h"

namespace nbaccounts {
class Account;
class Position;
}  // namespace nbaccounts

namespace nbextensions {

class ApiApplication;
class ApiPosition;

// Iterates a map of shared objects. The begin and end objects live in the map's owner and
// always stand at the map's current begin and end; they ignore N_Release and N_Next. Copies
// made by N_Clone walk and are released by the extension.
template <class Interface, class Map, class Item>
class ApiMapIterator final : public Interface {
 public:
  enum class Kind { kCopy, kBegin, kEnd };
  ApiMapIterator(const Map* map, Kind kind) : map_(map), kind_(kind) {}

  Interface* N_Clone() const override { return new ApiMapIterator(map_, At()); }
  void N_Release() override {
    if (kind_ == Kind::kCopy) delete this;
  }
  bool N_Equals(const Interface* other) const override {
    const auto* o = static_cast<const ApiMapIterator*>(other);
    return o && o->map_ == map_ && o->At() == At();
  }
  void N_Next() override {
    if (kind_ == Kind::kCopy && it_ != map_->end()) ++it_;
  }
  const Item* N_Get() const override {
    auto it = At();
    return it == map_->end() ? nullptr : it->second.get();
  }
  const void* N_CurrentNode() const override {
    auto it = At();
    return it == map_->end() ? nullptr : &*it;
  }

 private:
  ApiMapIterator(const Map* map, typename Map::const_iterator it) : map_(map), kind_(Kind::kCopy), it_(it) {}
  typename Map::const_iterator At() const {
    switch (kind_) {
      case Kind::kBegin: return map_->begin();
      case Kind::kEnd: return map_->end();
      default: return it_;
    }
  }
  const Map* map_;
  Kind kind_;
  typename Map::const_iterator it_{};
};

class ApiOrder final : public nbrt::NimbrelTrader::N_Order {
 public:
  // Fixed terms from the order; the changing ones from the snapshot (a counted block of
  // AccountMessages::OrderSnapshot), which is adopted only when it can be referenced.
  // initial: the account is being copied on this thread, so the order's fills are copied too.
  // marginGroup: the owning account's, for the margin requirement.
  ApiOrder(int32_t referenceId, const nborders::Order& order, nbrt::NBPtr::buffer_ptr snapshot, bool initial = false,
           const std::string& marginGroup = {});
  ApiOrder(const ApiOrder&) = delete;
  ApiOrder& operator=(const ApiOrder&) = delete;
  void TakeSnapshot(nbrt::NBPtr::buffer_ptr snapshot);
  void AddExecution(std::shared_ptr<nborders::Execution> fill) { executions_.push_back(std::move(fill)); }
  bool HasExecutions() const { return !executions_.empty(); }
  bool IsActive() const { return Status().activeShares > 0; }
  bool IsBuy() const { return side_ == 'B'; }
  void SetReferenceId(int32_t id) { referenceId_ = id; }
  void SetOrderId(int32_t id) { orderId_ = id; }

  int32_t N_GetReferenceId() const override { return referenceId_; }
  int32_t N_GetOrderId() const override { return orderId_; }
  const char* N_GetSymbol() const override { return symbol_.c_str(); }
  char N_GetSide() const override { return side_; }
  int32_t N_GetOrderShares() const override { return shares_; }
  double N_GetPrice() const override { return price_; }
  const char* N_GetAuxText1() const override { return text1_.c_str(); }
  const char* N_GetAuxText2() const override { return text2_.c_str(); }
  const char* N_GetMarket() const override { return market_.c_str(); }
  const char* N_GetContra() const override { return contra_.c_str(); }
  uint8_t N_IsMarketOrder() const override { return isMarket_ ? 1 : 0; }
  int32_t N_GetTimeInForce() const override { return timeInForce_; }
  bool N_IsDirectBookOrder() const override;
  int32_t N_GetAuxValue() const override { return displaySize_; }
  double N_GetAuxPrice1() const override { return secondaryPrice_; }
  double N_GetExecutedValue() const override { return Status().executedAmount[0]; }
  double N_GetAveragePrice() const override;
  int32_t N_GetExecutedShares() const override { return Status().executedShares; }
  int32_t N_GetActiveShares() const override { return Status().activeShares; }
  nbrt::NimbrelTrader::N_ExecutionListIterator* N_ExecutionsBegin() const override { return &executionsBegin_; }
  nbrt::NimbrelTrader::N_ExecutionListIterator* N_ExecutionsEnd() const override { return &executionsEnd_; }
  double N_GetAuxPrice2() const override { return bpPrice_; }
  int64_t N_GetEnterTime() const override;
  int64_t N_GetCancelTime() const override;
  int64_t N_GetEnterMillis() const override;
  int64_t N_GetTime2Millis() const override;
  int64_t N_GetCancelMillis() const override;
  int64_t N_GetTime3Millis() const override;
  bool N_GetSnapshotFlag() const override { return static_cast<bool>(snapshot_); }
  int32_t N_GetRejectedShares() const override { return Status().rejectedShares; }
  int32_t N_GetKilledShares() const override { return Status().killedShares; }
  int32_t N_GetAddedLiquidity() const override { return Status().addedShares + Status().addedContracts; }
  int32_t N_GetAddedLiquidityExecutions() const override { return Status().addedFills; }
  int32_t N_GetRemovedLiquidity() const override { return Status().removedShares + Status().removedContracts; }
  int32_t N_GetRemovedLiquidityExecutions() const override { return Status().removedFills; }
  double N_GetClosedPL() const override { return Status().closedPL[0]; }
  double N_GetCBClosedPL() const override { return Status().closedPL2[0]; }
  const char* N_GetListingCode() const override { return listingCode_.c_str(); }
  double N_GetMarginRequirement() const override { return marginRequirement_; }
  int32_t N_IsValid() const override { return 1; }

 private:
  const nborders::OrderStatus& Status() const;

  int32_t referenceId_;
  int32_t orderId_;
  std::string symbol_, text1_, text2_, market_, contra_;
  char side_;
  int32_t shares_;
  double price_, secondaryPrice_, bpPrice_;
  bool isMarket_;
  int32_t timeInForce_;
  int32_t displaySize_;
  char status_;
  std::string listingCode_;
  double marginRequirement_ = 0;
  nbrt::NBPtr::buffer_ptr snapshot_;
  nborders::OrderStatus none_;
  std::vector<std::shared_ptr<nborders::Execution>> executions_;
  // The begin and end objects the const getters hand out as the interface's mutable iterators.
  mutable nborders::api_begin_exec_iterator executionsBegin_{&executions_};
  mutable nborders::api_end_exec_iterator executionsEnd_{&executions_};
};

using ApiOrderMap = std::map<int64_t, std::shared_ptr<ApiOrder>>;  // by arrival
using ApiOrderIterator = ApiMapIterator<nbrt::NimbrelTrader::N_OrderListIterator, ApiOrderMap, nbrt::NimbrelTrader::N_Order>;

// One map with its begin and end objects, which live as long as the map.
template <class Map, class Iterator>
struct ApiList {
  Map map;
  mutable Iterator begin{&map, Iterator::Kind::kBegin};
  mutable Iterator end{&map, Iterator::Kind::kEnd};
  Iterator* Begin() const { return &begin; }
  Iterator* End() const { return &end; }
};
using ApiOrderList = ApiList<ApiOrderMap, ApiOrderIterator>;

// Figures from the latest snapshot of the position's changing data (per-share figures are
// absolute, averages not scaled by the multiplier); the mark price from position notices.
class ApiPosition final : public nbrt::NimbrelTrader::N_Position {
 public:
  ApiPosition(std::string symbol, std::shared_ptr<const nborders::SymData> symData, nbaccounts::Account* account);
  ApiPosition(const ApiPosition&) = delete;
  ApiPosition& operator=(const ApiPosition&) = delete;

  int32_t shares = 0;
  double markPrice = 0;
  bool testSymbol = false;
  // Its orders by arrival: all, active, active buy, active sell.
  ApiOrderList orders, active, activeBuy, activeSell;

  // Adopted only when it holds a position snapshot.
  void TakeSnapshot(nbrt::NBPtr::buffer_ptr snapshot);
  // A counted fill: into the fill lists by side and matched against the open lots.
  void RecordExecution(const std::shared_ptr<nborders::Execution>& fill);
  // The position's own fill lists and open lots (while the account is copied on this thread).
  void CopyExecutions(const nborders::PositionLots& from);
  const nbaccounts::ChangingPositionData& Data() const;

  const char* N_GetSymbol() const override { return symbol_.c_str(); }
  int32_t N_IsValid() const override { return 1; }
  int32_t N_GetShares() const override { return shares; }
  double N_GetCost() const override { return Data().lotAmount[0]; }
  double N_GetCBCost() const override { return Data().cbCost[0]; }
  double N_GetAverageCost() const override { return PerShare(Data().lotAmount); }
  double N_GetCBAverageCost() const override { return PerShare(Data().cbCost); }
  double N_GetClosedPL() const override;
  double N_GetCBClosedPL() const override { return Data().closedPL[0] * multiplier_; }
  double N_GetOpenPL() const override { return N_GetMarkedPL() - N_GetClosedPL(); }
  double N_GetCBOpenPL() const override { return N_GetMarkedPL() - N_GetCBClosedPL(); }
  double N_GetMarkedPL() const override;
  double N_GetCostBasis() const override { return PerShare(Data().lotCostAmount); }
  double N_GetCBCostBasis() const override { return PerShare(Data().cbCost); }
  double N_GetAuxFigure() const override { return Data().lotBPValue[0]; }
  double N_GetValue() const override { return Data().positionValue[0]; }
  double N_GetLongValue() const override { return Data().shares > 0 ? N_GetValue() : 0; }
  double N_GetShortValue() const override { return Data().shares < 0 ? N_GetValue() : 0; }
  double N_GetDollarValue() const override { return Data().dollarValue[0]; }
  double N_GetLongDollarValue() const override { return Data().shares > 0 ? N_GetDollarValue() : 0; }
  double N_GetShortDollarValue() const override { return Data().shares < 0 ? N_GetDollarValue() : 0; }
  double N_GetMarginRequirement() const override { return Data().marginRate; }
  double N_GetRequirementFactor() const override { return Data().leverageFactor; }
  double N_GetMarkPrice() const override { return markPrice; }
  int32_t N_GetActiveOrderCount() const override { return static_cast<int32_t>(active.map.size()); }
  int32_t N_GetActiveBuyOrderCount() const override { return static_cast<int32_t>(activeBuy.map.size()); }
  int32_t N_GetActiveSellOrderCount() const override { return static_cast<int32_t>(activeSell.map.size()); }
  int32_t N_GetSharesTraded() const override { return Data().tradedShares; }
  int32_t N_GetTradeCount() const override { return Data().filledOrders; }
  int32_t N_GetExecutionCount() const override { return static_cast<int32_t>(lots_.all.size()); }
  int32_t N_GetAddedLiquidity() const override { return Data().addedLiquidityShares; }
  int32_t N_GetAddedLiquidityCount() const override { return Data().addedLiquidityExecutions; }
  int32_t N_GetRemovedLiquidity() const override { return Data().removedLiquidityShares; }
  int32_t N_GetRemovedLiquidityCount() const override { return Data().removedLiquidityExecutions; }
  nbrt::NimbrelTrader::N_OrderListIterator* N_OrdersBegin() const override { return orders.Begin(); }
  nbrt::NimbrelTrader::N_OrderListIterator* N_OrdersEnd() const override { return orders.End(); }
  nbrt::NimbrelTrader::N_OrderListIterator* N_ActiveOrdersBegin() const override { return active.Begin(); }
  nbrt::NimbrelTrader::N_OrderListIterator* N_ActiveOrdersEnd() const override { return active.End(); }
  nbrt::NimbrelTrader::N_OrderListIterator* N_ActiveBuyOrdersBegin() const override { return activeBuy.Begin(); }
  nbrt::NimbrelTrader::N_OrderListIterator* N_ActiveBuyOrdersEnd() const override { return activeBuy.End(); }
  nbrt::NimbrelTrader::N_OrderListIterator* N_ActiveSellOrdersBegin() const override { return activeSell.Begin(); }
  nbrt::NimbrelTrader::N_OrderListIterator* N_ActiveSellOrdersEnd() const override { return activeSell.End(); }
  nbrt::NimbrelTrader::N_ExecutionListIterator* N_ExecutionsBegin() const override { return &allBegin_; }
  nbrt::NimbrelTrader::N_ExecutionListIterator* N_ExecutionsEnd() const override { return &allEnd_; }
  nbrt::NimbrelTrader::N_ExecutionListIterator* N_BuyExecutionsBegin() const override { return &buyBegin_; }
  nbrt::NimbrelTrader::N_ExecutionListIterator* N_BuyExecutionsEnd() const override { return &buyEnd_; }
  nbrt::NimbrelTrader::N_ExecutionListIterator* N_SellExecutionsBegin() const override { return &sellBegin_; }
  nbrt::NimbrelTrader::N_ExecutionListIterator* N_SellExecutionsEnd() const override { return &sellEnd_; }
  nbrt::NimbrelTrader::N_ExecutionListIterator* N_OpenLotsBegin() const override { return &lotsBegin_; }
  nbrt::NimbrelTrader::N_ExecutionListIterator* N_OpenLotsEnd() const override { return &lotsEnd_; }

 private:
  // abs((components 0 + 1) / net shares); 0 when flat.
  double PerShare(const nborders::BPAmount& amount) const;

  std::string symbol_;
  nbrt::NBPtr::buffer_ptr snapshot_;
  nbaccounts::ChangingPositionData none_;
  double multiplier_ = 1;
  nborders::PositionLots lots_;
  // Handed out by the const getters as the interface's mutable iterators.
  mutable nborders::api_begin_exec_iterator allBegin_{&lots_.all}, buyBegin_{&lots_.buys}, sellBegin_{&lots_.sells};
  mutable nborders::api_end_exec_iterator allEnd_{&lots_.all}, buyEnd_{&lots_.buys}, sellEnd_{&lots_.sells};
  mutable nborders::api_begin_matched_exec_iterator lotsBegin_{lots_};
  mutable nborders::api_end_matched_exec_iterator lotsEnd_{lots_};
};

using ApiPositionMap = std::map<std::string, std::shared_ptr<ApiPosition>>;
using ApiPositionIterator =
    ApiMapIterator<nbrt::NimbrelTrader::N_PositionListIterator, ApiPositionMap, nbrt::NimbrelTrader::N_Position>;

using ApiPositionList = ApiList<ApiPositionMap, ApiPositionIterator>;

// Walks the locate limits in symbol order; N_Get answers the symbol.
class ApiLocateIterator final : public nbrt::NimbrelTrader::N_LocateSymbolIterator {
 public:
  using Map = std::map<std::string, int32_t>;
  enum class Kind { kCopy, kBegin, kEnd };
  ApiLocateIterator(const Map* map, Kind kind) : map_(map), kind_(kind) {}
  nbrt::NimbrelTrader::N_LocateSymbolIterator* N_Clone() const override;
  void N_Release() override {
    if (kind_ == Kind::kCopy) delete this;
  }
  bool N_Equals(const nbrt::NimbrelTrader::N_LocateSymbolIterator* other) const override;
  void N_Next() override {
    if (kind_ == Kind::kCopy && it_ != map_->end()) ++it_;
  }
  const char* N_Get() const override;
  const void* N_CurrentNode() const override;

 private:
  Map::const_iterator At() const;
  const Map* map_;
  Kind kind_;
  Map::const_iterator it_{};
};

// How an order type code of the order requests goes out: the route, the order type text
// (type letters + "API") and the price sent; or the refusal text (answered with code 29).
struct ApiOrderRouting {
  std::string route;
  std::string typeText;
  double price = 0;
  std::string refusal;
};
// otc: the symbol's listing code is "O"; primaryMarket: "NSDQ" marks Nasdaq, "NYSE" and "AMEX"
// a listed symbol. A non-empty suffix is appended to the route after "#".
ApiOrderRouting RouteApiOrder(int32_t orderType, const std::string& symbol, double price, const std::string& route,
                              const std::string& suffix, bool otc, const std::string& primaryMarket);

class ApiAccount final : public nbrt::Observer, public nbrt::Observable, public nbrt::NimbrelTrader::N_Account {
 public:
  // Bound to the extension's strand; copies the account at once and then follows its messages.
  ApiAccount(ApiApplication& application, nbaccounts::Account* account);
  ~ApiAccount() override;

  void HandleMessage(const nbrt::Message* message) override;
  std::string GetName() const override { return "ApiAccount " + name_; }
  // A line in the extension window and log under "NBAPIAccount".
  void Log(const std::string& text);
  // Queues a message for HandleMessage on the extension's strand.
  void Receive(nbrt::NBPtr::buffer_ptr message);

  // ---- N_Account, in its order ----
  void N_Attach(nbrt::NimbrelTrader::N_Observer* observer, const int64_t* filterCodes, int32_t count) override;
  void N_Detach(nbrt::NimbrelTrader::N_Observer* observer) override;
  const char* N_GetAccountName() const override { return name_.c_str(); }
  const char* N_GetMarginGroup() const override { return marginGroup_.c_str(); }
  double N_GetLeverage() const override { return leverage_; }
  void N_SendOrder(const nbrt::NimbrelTrader::N_Summary* summary, int32_t orderType, char side, int32_t shares, double price,
                   const char* route, int32_t requestA, uint8_t noConfirm, int32_t requestB, uintptr_t requestWord,
                   const char* routeSuffix, int32_t* referenceId, const char* requestText) override;
  bool N_CancelOrder(const nbrt::NimbrelTrader::N_Order* order) override;
  double N_GetClosedPL() const override { return closedPL_; }
  double N_GetOpenPL() const override { return totals_ ? totals_->unrealizedPL[0][0] : 0; }
  double N_GetMarkedPL() const override { return markedPL_; }
  double N_GetNetMarkedPL() const override { return netMarkedPL_; }
  double N_GetClosedPLLow() const override { return closedPLLow_; }
  double N_GetClosedPLHigh() const override { return closedPLHigh_; }
  double N_GetValueHigh() const override { return valueHigh_; }
  double N_GetDollarValueHigh() const override { return dollarValueHigh_; }
  double N_GetBPInUse() const override { return bpInUse_; }
  double N_GetBuyingPower() const override { return buyingPower_; }
  double N_GetBaseBP() const override { return baseBP_; }
  double N_GetFloatingBP() const override { return floatingBP_; }
  double N_GetEquity() const override { return equity_; }
  double N_GetRunningBalance() const override { return runningBalance_; }
  double N_GetValue() const override { return totals_ ? totals_->value[0] : 0; }
  double N_GetLongValue() const override { return SumPositions(&ApiPosition::N_GetLongValue); }
  double N_GetShortValue() const override { return SumPositions(&ApiPosition::N_GetShortValue); }
  double N_GetDollarValue() const override { return SumPositions(&ApiPosition::N_GetDollarValue); }
  double N_GetLongDollarValue() const override { return SumPositions(&ApiPosition::N_GetLongDollarValue); }
  double N_GetShortDollarValue() const override { return SumPositions(&ApiPosition::N_GetShortDollarValue); }
  double N_GetNetDollarValue() const override;
  int32_t N_GetOpenPositionCount() const override { return Size(open_); }
  int32_t N_GetLongPositionCount() const override { return Size(long_); }
  int32_t N_GetShortPositionCount() const override { return Size(short_); }
  int32_t N_GetActiveOrderCount() const override { return Size(active_); }
  int32_t N_GetActiveBuyOrderCount() const override { return Size(activeBuy_); }
  int32_t N_GetActiveSellOrderCount() const override { return Size(activeSell_); }
  int32_t N_GetSharesTraded() const override { return counts_.shares[0] + counts_.shares[1]; }
  int32_t N_GetTradeCount() const override { return counts_.trades; }
  int32_t N_GetExecutionCount() const override { return counts_.executions; }
  int32_t N_GetAddedLiquidity() const override { return counts_.added[0] + counts_.added[1]; }
  int32_t N_GetAddedLiquidityExecutions() const override { return counts_.addedExecutions; }
  int32_t N_GetRemovedLiquidity() const override { return counts_.removed[0] + counts_.removed[1]; }
  int32_t N_GetRemovedLiquidityExecutions() const override { return counts_.removedExecutions; }
  int32_t N_GetLocateShares(const char* symbol) const override;
  const nbrt::NimbrelTrader::N_Position* N_FindPosition(const char* symbol) const override;
  nbrt::NimbrelTrader::N_PositionListIterator* N_PositionsBegin() const override { return positions_.Begin(); }
  nbrt::NimbrelTrader::N_PositionListIterator* N_PositionsEnd() const override { return positions_.End(); }
  nbrt::NimbrelTrader::N_PositionListIterator* N_OpenPositionsBegin() const override { return open_.Begin(); }
  nbrt::NimbrelTrader::N_PositionListIterator* N_OpenPositionsEnd() const override { return open_.End(); }
  nbrt::NimbrelTrader::N_PositionListIterator* N_LongPositionsBegin() const override { return long_.Begin(); }
  nbrt::NimbrelTrader::N_PositionListIterator* N_LongPositionsEnd() const override { return long_.End(); }
  nbrt::NimbrelTrader::N_PositionListIterator* N_ShortPositionsBegin() const override { return short_.Begin(); }
  nbrt::NimbrelTrader::N_PositionListIterator* N_ShortPositionsEnd() const override { return short_.End(); }
  const nbrt::NimbrelTrader::N_Order* N_FindOrder(int32_t referenceId) const override;
  const nbrt::NimbrelTrader::N_Order* N_FindOrderById(int32_t orderId) const override;
  nbrt::NimbrelTrader::N_OrderListIterator* N_OrdersBegin() const override { return orders_.Begin(); }
  nbrt::NimbrelTrader::N_OrderListIterator* N_OrdersEnd() const override { return orders_.End(); }
  nbrt::NimbrelTrader::N_OrderListIterator* N_BuyOrdersBegin() const override { return buy_.Begin(); }
  nbrt::NimbrelTrader::N_OrderListIterator* N_BuyOrdersEnd() const override { return buy_.End(); }
  nbrt::NimbrelTrader::N_OrderListIterator* N_SellOrdersBegin() const override { return sell_.Begin(); }
  nbrt::NimbrelTrader::N_OrderListIterator* N_SellOrdersEnd() const override { return sell_.End(); }
  nbrt::NimbrelTrader::N_OrderListIterator* N_ActiveOrdersBegin() const override { return active_.Begin(); }
  nbrt::NimbrelTrader::N_OrderListIterator* N_ActiveOrdersEnd() const override { return active_.End(); }
  nbrt::NimbrelTrader::N_OrderListIterator* N_ActiveBuyOrdersBegin() const override { return activeBuy_.Begin(); }
  nbrt::NimbrelTrader::N_OrderListIterator* N_ActiveBuyOrdersEnd() const override { return activeBuy_.End(); }
  nbrt::NimbrelTrader::N_OrderListIterator* N_ActiveSellOrdersBegin() const override { return activeSell_.Begin(); }
  nbrt::NimbrelTrader::N_OrderListIterator* N_ActiveSellOrdersEnd() const override { return activeSell_.End(); }
  bool N_CloseAllPositions(int32_t kindMask, int32_t sideMask) override;
  bool N_CancelAllOrders(int32_t orderTimeMask, int32_t orderSideMask, int32_t positionKindMask,
                         int32_t positionSideMask) override;
  void N_CancelPositionOrders(const nbrt::NimbrelTrader::N_Position* position, int32_t orderTimeMask,
                              int32_t orderSideMask) override;
  nbrt::NimbrelTrader::N_LocateSymbolIterator* N_LocateSymbolsBegin() const override;
  nbrt::NimbrelTrader::N_LocateSymbolIterator* N_LocateSymbolsEnd() const override;
  bool N_SendOrderBasic(const char* symbol, int32_t orderType, char side, int32_t shares, int32_t priceKind,
                        double priceOrOffset, const char* route, int32_t requestA, uint8_t noConfirm, int32_t requestB,
                        uintptr_t requestWord, const char* routeSuffix, int32_t* referenceId,
                        const char* requestText) override;

 private:
  template <class List>
  static int32_t Size(const List& list) {
    return static_cast<int32_t>(list.map.size());
  }
  // Makes or refreshes the order's object (and its position's) from an account message; a fill
  // is counted and recorded in the order's and the position's fill lists.
  void OrderUpdate(int32_t key, const std::shared_ptr<nborders::Order>& order, nbrt::NBPtr::buffer_ptr snapshot,
                   const std::shared_ptr<nborders::Execution>& fill = nullptr, nbrt::NBPtr::buffer_ptr positionSnapshot = {},
                   bool initial = false);
  void CountExecution(ApiPosition& position, const ApiOrder& order, const nborders::Execution& fill);
  // Marked and net marked profit, the fee and the value highs from closed profit, the totals,
  // the fee rates and the counters.
  void Recompute();
  double SumPositions(double (ApiPosition::*figure)() const) const;
  ApiPosition& PositionOf(const std::string& symbol, const nbaccounts::Position* position = nullptr);
  void SetShares(ApiPosition& position, int32_t shares);
  void SetActive(ApiOrder& order, ApiPosition& position, int64_t slot, bool active);
  // Hands a request to the account's own thread; false when there is no account.
  bool PostToAccount(nbrt::NBPtr::buffer_ptr request);
  void NotifyExtension(const nbrt::Message* message);

  ApiApplication& application_;
  nbaccounts::Account* account_;
  nbrt::attachment accountAttachment_;
  std::string name_;
  std::string marginGroup_ = "XQJT";
  double leverage_ = 4.0;
  double buyingPower_ = 0, baseBP_ = 0, floatingBP_ = 0, equity_ = 0, runningBalance_ = 0, bpInUse_ = 0;
  double closedPL_ = 0, closedPLLow_ = 0, closedPLHigh_ = 0;
  double markedPL_ = 0, netMarkedPL_ = 0, valueHigh_ = 0, dollarValueHigh_ = 0;
  bool countTestSymbols_ = false;
  uint8_t rateFlag_ = 0;
  // Per 1000 equity shares: commission, removing fee, adding rebate; per option contract the same.
  double rates_[6] = {0, 0, 0, 0, 0, 0};
  // Shares, added and removed liquidity by kind (0 equity, 1 option).
  struct Counts {
    int32_t shares[2] = {0, 0}, added[2] = {0, 0}, removed[2] = {0, 0};
    int32_t trades = 0, executions = 0, addedExecutions = 0, removedExecutions = 0;
  } counts_;
  std::shared_ptr<const nbaccounts::AccountMessages::AccountSummary> totals_;
  ApiLocateIterator::Map locates_;
  // Handed out by the const getters as the interface's mutable iterators.
  mutable ApiLocateIterator locateBegin_{&locates_, ApiLocateIterator::Kind::kBegin};
  mutable ApiLocateIterator locateEnd_{&locates_, ApiLocateIterator::Kind::kEnd};
  ApiPositionList positions_, open_, long_, short_;
  ApiOrderList orders_, buy_, sell_, active_, activeBuy_, activeSell_;
  // The mirror of each order, by the order it mirrors, with its arrival slot.
  struct Mirrored {
    std::shared_ptr<ApiOrder> object;
    int64_t slot;
    std::string symbol;
  };
  std::unordered_map<const nborders::Order*, Mirrored> byOrder_;
  std::unordered_map<const ApiOrder*, std::shared_ptr<nborders::Order>> orderOf_;
  int64_t nextSlot_ = 1;
};

}  // namespace nbextensions
