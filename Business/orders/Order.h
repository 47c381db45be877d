#pragma once
// One order of one account: its terms as requested, its execution state as the executor
// reports it, its fills and the callbacks that want to hear of it; and the small helpers
// that belong with orders (cancel reasons, market aliases, route kinds, order snapshots).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Business/orders/BPAmount.h"
#include "runtime/Message.h"
#include "runtime/NBPtr.h"
#include "runtime/TimeInForce.h"

namespace nbmarketdata {
class MarketDataHost;
}  // namespace nbmarketdata

namespace nbaccounts {
class Account;
}  // namespace nbaccounts

namespace nborders {

class Execution;
struct FeeRates;
struct OrderPnL;
struct SymData;

enum cancel_type : int32_t {
  uninitiated = 0, canceled_partial, option_command, coe_modify, super_smart, smart, general, loe, coe,
  option_l2, option_l2_showown, equity_l2, equity_l2_showown, tif, bp_check, cancel_crossed, repeat,
  extension, extension_all, extension_position, update_ssm, sendorder_ssm, complex_sendorder_ssm,
  order_window, order_row_inc, requirements_window, chart, chart_inc, external_link, terminate,
  cancel_on_zero_pos, trading_monitor_position_value, trading_monitor_underlier_value_check,
  trading_monitor_order_value, trading_monitor_global_level, trading_monitor_symbol_type,
  trading_monitor_symbol, trading_monitor_underlier, trading_mointor_option,
  trading_monitor_master_global_level, trading_monitor_master_symbol_level,
  trading_monitor_master_underlier_level, trading_monitor_master_option_level,
};

const char* CancelTypeName(int32_t type);

struct LegFill {
  double amount = 0;
  int32_t shares = 0;
  int32_t position = 0;
};

struct OrderTerms {
  std::vector<OrderLeg> legs;
  std::string symbol;
  std::string orderType;
  std::string market;
  std::string contra;
  std::string route;
  std::string requestedContra;
  std::shared_ptr<const SymData> symData;
  double price = 0;
  double secondaryPrice = 0;
  double bpPrice = 0;
  nbaccounts::Account* account = nullptr;
  int32_t shares = 0;
  int32_t displaySize = 0;
  int32_t orderId = 0;
  int32_t timeInForce = 0;
  int32_t isClose = 0;
  char side = 'B';
  char displayFlag = 'Y';
  bool isMarket = false;
  bool isTest = false;
  bool isShortSide = false;
};

struct OrderStatus {
  BPAmount executedAmount;
  BPAmount closedPL;
  BPAmount closedPL2;
  std::vector<LegFill> legFills;
  int64_t enterTime = 0;
  int32_t canceledShares = 0;
  int32_t killedShares = 0;
  int32_t rejectedShares = 0;
  int32_t executedShares = 0;
  int32_t executedEquityShares = 0;
  int32_t executedOptionContracts = 0;
  int32_t activeShares = 0;
  int32_t addedShares = 0, addedContracts = 0;
  int32_t addedFills = 0;
  int32_t removedShares = 0, removedContracts = 0;
  int32_t removedFills = 0;
  int64_t replyTime = 0;
  int64_t cancelTime = 0;
  int64_t canceledTime = 0;
  cancel_type cancelType = uninitiated;
};

class Order;

// An object attached to an order and told of its events; false detaches it.
class OrderCallback {
 public:
  virtual ~OrderCallback() = default;
  virtual bool OnExecuted(const std::shared_ptr<Order>& order) = 0;
  virtual bool OnRejected(const std::shared_ptr<Order>& order) = 0;
  virtual bool OnCancelRequested(const std::shared_ptr<Order>& order, int64_t time) = 0;
  virtual bool OnCanceled(const std::shared_ptr<Order>& order) = 0;
  virtual bool OnOrderMessage(const std::shared_ptr<Order>& order) = 0;
  virtual bool OnRemoved(const std::shared_ptr<Order>& order) = 0;
  virtual std::string GetNote() const = 0;
};

class NoteCallback : public OrderCallback {
 public:
  explicit NoteCallback(std::string note) : note_(std::move(note)) {}
  bool OnExecuted(const std::shared_ptr<Order>&) override { return true; }
  bool OnRejected(const std::shared_ptr<Order>&) override { return true; }
  bool OnCancelRequested(const std::shared_ptr<Order>&, int64_t) override { return true; }
  bool OnCanceled(const std::shared_ptr<Order>&) override { return true; }
  bool OnOrderMessage(const std::shared_ptr<Order>&) override { return true; }
  bool OnRemoved(const std::shared_ptr<Order>&) override { return true; }
  std::string GetNote() const override { return note_; }

 private:
  std::string note_;
};

// The arguments of a simple order.
struct OrderArgs {
  nbaccounts::Account* account = nullptr;
  int32_t key = 0;
  int32_t orderId = 0;
  std::shared_ptr<const SymData> symData;
  std::string symbol;
  int32_t shares = 0;
  double price = 0;
  int64_t enterTime = 0;
  int32_t timeInForce = nbrt::kTifDay;
  bool hasExpiry = false;
  char displayFlag = 'Y';
  char side = 'B';
  std::string market;
  std::string contra;
  std::string route;
  bool isMarket = false;
  std::string orderType;
  double secondaryPrice = 0;
  double bpPrice = 0;
  int32_t projectedPosition = 0;
  int32_t isClose = 0;
  bool isHiddenLeg = false;
  bool isHistorical = false;
  int64_t replyTime = 0;
  char statusCode = 0;
  int32_t displaySize = 0;
  std::string carriedText1, carriedText2;
  std::pair<int32_t, int32_t> requestValues{2, 4};
  // Complex orders only.
  std::vector<OrderLeg> legs;
  std::vector<LegFill> legFills;
};

class Order : public OrderTerms, public OrderStatus, public std::enable_shared_from_this<Order> {
 public:
  // A simple order.
  explicit Order(const OrderArgs& args);
  // A complex order (legs and leg fills from the arguments; no route rewrite).
  static std::shared_ptr<Order> InitNew(const OrderArgs& args);

  std::string ToString() const;
  std::shared_ptr<const SymData> GetUnderlierData() const;
  bool IsStop() const { return orderType.find('X') != std::string::npos; }
  void AddCallback(std::shared_ptr<OrderCallback> callback) { callbacks.push_back(std::move(callback)); }
  void NotifyCallbacks(const std::function<bool(OrderCallback&, const std::shared_ptr<Order>&)>& fn);
  void SetSSMReplaceQuantity(int32_t closeQuantity, int32_t openQuantity, cancel_type type);
  // The fees and the profit-and-loss figures under the settings of the account's configuration.
  BPAmount GetFees(const FeeRates& rates) const;
  BPAmount GetClosedPLNet(const OrderPnL& pnl) const;
  BPAmount GetPositionPLAtFill(const OrderPnL& pnl) const;

  // Completed by the account model (positions, order placement):
  void ReplaceSSM(int32_t removedShares);
  void LinkToPositionQueue(nbrt::NBPtr::buffer_ptr request);
  void UnlinkFromPositionQueue();

  nbrt::NBPtr::buffer_ptr heldRequest;
  BPAmount positionPL2AtFill, positionPLAtFill;
  std::vector<std::shared_ptr<Execution>> executions;
  std::vector<std::shared_ptr<OrderCallback>> callbacks;
  std::string carriedText1, carriedText2;
  int64_t expirySeconds = 0;
  bool hasExpiry = false;
  double replacePriceOffset = 0;
  bool cancelPending = false;
  bool cancelUnsent = false;  // asked for while no link was logged on: nothing reached the executor
  int32_t positionAtFill = 0;
  int32_t projectedPosition = 0;
  int32_t accountSharesAtFill = 0, accountAddedAtFill = 0, accountRemovedAtFill = 0;
  int32_t ssmCloseQuantity = 0, ssmOpenQuantity = 0;
  int32_t key = 0;
  int32_t executorRef = 0;
  int32_t cancelLinkId = 0;  // the link the last cancel went through
  int32_t linkId = 0;        // the link the order was sent through (0: a mock account's)
  // Shown in the highlight colour in the orders window.
  bool highlight = false;
  // The orders window refuses to modify or nudge it ("Cannot modify this order").
  bool unmodifiable = false;
  bool isHiddenLeg = false;
  bool isSoes = false;
  bool isHistorical = false;
  bool isAcknowledged = false;
  char statusCode = 0;
  std::pair<int32_t, int32_t> requestValues{2, 4};
  // The short sale confirmation the order was sent with (a replacing order carries it on).
  char shortConfirmation = ' ';

 private:
  Order() = default;
};

// Display text of a market or route code ("SmartMarketTranslation"), or the code itself.
std::string GetMarketAlias(const std::string& code);
// The first code whose display text is the text, or the text itself.
std::string GetMarketFromAlias(const std::string& text);
// 1 to 4 characters (a market maker's id), none of the host's current global quote data's ECNs,
// the names its book shows them under or its market names, not "SOES", "NBPD", "SORT"; false
// while the quote data names none.
bool IsNonEcnRoute(nbmarketdata::MarketDataHost& host, std::string_view code);

// Time texts of the order logs, in market time: "2024/01/05 09:30:00.125", "09:30:00",
// "09:30:00.125".
enum class OrderTimeForm { kFull, kTime, kTimeMs };
std::string FormatOrderTime(int64_t ticks, OrderTimeForm form);

}  // namespace nborders

namespace nbaccounts::AccountMessages {
// A copy of an order's execution state for other threads.
struct OrderSnapshot : nbrt::Message {
  explicit OrderSnapshot(const nborders::OrderStatus& s) : nbrt::Message(nbrt::Message::kRecordSnapshotType), status(s) {}
  nborders::OrderStatus status;
};
// Empty when no block could be had.
nbrt::NBPtr::buffer_ptr MakeOrderSnapshot(const nborders::Order& order);
}  // namespace nbaccounts::AccountMessages

