// Executions in the account: which order a report belongs to, the order's share counts, the
// execution, the position, statistics and buying-power model, notices and the fill sound.
#include "Business/accounts/AccountFills.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <limits>
#include <set>

#include "Business/accounts/Account.h"
#include "Business/accounts/AccountAcks.h"
#include "Business/accounts/AccountImpl.h"
#include "Business/accounts/AccountReplies.h"
#include "Business/accounts/OrderRequest.h"
#include "Business/accounts/BPModel.h"
#include "Business/accounts/Position.h"
#include "Business/orders/Execution.h"
#include "Business/orders/ExecutorWire.h"
#include "Business/orders/ShareCount.h"
#include "Business/orders/SymData.h"
#include "config/QVConfigSections.h"
#include "config/QVConfigTrading.h"
#include "platform/core/Clock.h"

namespace NBPtr = nbrt::NBPtr;

using nborders::AddShareCount;
using nborders::BPAmount;
using nborders::Execution;
using nborders::IsBuySide;
using nborders::IsTestSymbol;
using nborders::Order;
using nborders::OrderCallback;
using nborders::OrderLeg;
using nborders::SymData;
using nborders::canceled_partial;
namespace ExecutorMessages = nborders::ExecutorMessages;
namespace MatchExecutionHandler = nborders::MatchExecutionHandler;

using nbconfig::QVConfig;
using nbconfig::TradingOf;
using namespace ExecutorMessages;

namespace nbaccounts {

namespace account_replies {

std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::string ModelDescription(const BPModel& model, const std::shared_ptr<const SymData>& symData) {
  std::shared_ptr<const SymData> under = SymData::GetUnderlier(symData);
  std::string symbol = under ? under->symbol : std::string();
  std::string text = "Underlier " + symbol;
  text += " requirement " + TwoDecimalText(model.FindUnderlier(symbol).requirement);
  return text + "; in use " + TwoDecimalText(model.RequirementInUse());
}

std::string ModelDescription(const Account& account, const std::shared_ptr<const SymData>& symData) {
  const auto& model = account.impl->bpModel;
  if (!model) return "no model";
  return ModelDescription(*model, symData);
}

std::string ModelTakeOrder(Account& account, const Order& order) {
  const auto& model = account.impl->bpModel;
  if (!model) return "no model";
  // The same number replaces: what still works goes back in, single or multi-leg.
  model->RemoveOrder(order.orderId);
  ModelAddOrder(*model, order);
  model->Recompute();
  return "Order " + std::to_string(order.orderId) + " " + order.symbol + " active " +
         std::to_string(order.activeShares) + ", in use " + TwoDecimalText(model->RequirementInUse());
}

void LogModel(Account& account, const std::string& category, const std::string& text,
              const std::shared_ptr<const SymData>& symData) {
  account.LogToFile(category, text);
  account.LogToFile("Current Model", ModelDescription(account, symData));
}

NBPtr::buffer_ptr OrderChange(Account& account, int32_t kind, const std::shared_ptr<Order>& order,
                              const std::shared_ptr<Position>& position, int32_t changeShares, bool historical,
                              std::string note) {
  NBPtr::buffer_ptr p = AccountMessages::MsgOrderChange::Create(kind, order, position, account.baseBP);
  if (auto* m = Edit<AccountMessages::MsgOrderChange>(p)) {
    m->changeShares = changeShares;
    m->isHistorical = historical;
    m->note = std::move(note);
  }
  return p;
}

}  // namespace account_replies

using namespace account_replies;

namespace {

bool IsOption(const std::string& symbol) { return !symbol.empty() && symbol[0] == '!'; }

// The liquidity code of a report: 'A' added, 'R' removed, ' ' neither.
char LiquidityOf(AccountServices& services, char letter, const std::string& market) {
  if (letter == 'A' || letter == 'R') return letter;
  std::string text = services.LiquidityText(market);
  if (text.empty()) text = "~";
  size_t at = text.find(letter);
  if (at == std::string::npos || at == 0) return 'R';
  char before = text[at - 1];
  return before == '+' ? 'A' : before == '=' ? ' ' : 'R';
}

// The system sound of the execution sound setting (none for other values).
void PlayFillSound(const Account& account) {
  QVConfig* current = account.UserConfig();
  int32_t setting = current ? static_cast<int32_t>(TradingOf(current)->ExecutionSelectedSound.value) : 0;
  static constexpr uint32_t kSounds[] = {0x40, 0, 0x30, 0x10, 0x20};
  if (setting < 1 || setting > 5) return;
  if (account.beep) account.beep(kSounds[setting - 1]);
}

void AddEquityAmount(BPAmount& target, double amount) {
  BPAmount a;
  a.Set(BPAmount::kEquity, amount);
  for (size_t i = 0; i < 4; ++i) target[i] += a[i];
  target.valid = 1;
}

}  // namespace

// Mend: shares are counted in 32 bits; a fill that would carry the position or the order past
// that wrapped the count (a long position booked as a short). Such a fill is refused before
// anything is booked. The share statistics stop
// at the largest count (AddShareCount) and never refuse a fill.
bool AccountFills::FillFitsTheSums(const Position* position, const Order* order,
                                   const MsgRspOrderExecuted& report) const {
  constexpr int64_t kMost = std::numeric_limits<int32_t>::max();
  const int64_t n = std::abs(static_cast<int64_t>(report.shares));
  if (n > kMost) return false;
  if (order && std::abs(static_cast<int64_t>(order->executedShares)) + n > kMost) return false;
  if (!position) return true;
  const int64_t signedShares = IsBuySide(report.side) ? n : -n;
  const int64_t after = static_cast<int64_t>(position->shares) + signedShares;
  const int64_t withPhantom = after + position->phantomShares;
  return std::abs(after) <= kMost && std::abs(withPhantom) <= kMost;
}

// The order that stands for an execution no order of this account placed: recorded without
// the account checks and acknowledged locally by the placement.
std::shared_ptr<Order> AccountFills::PlaceExecutionOrder(const MsgRspOrderExecuted& report, int32_t key,
                                                         const std::shared_ptr<const SymData>& symData,
                                                         int32_t projected, int32_t isClose) {
  if (!symData) return nullptr;
  OrderRequest request;
  request.link = a.currentLink;
  request.symbol = symData->symbol;
  request.route = "SNET";
  request.price = request.bid = request.ask = request.bidLimit = request.askLimit = report.price;
  request.shares = report.shares;
  request.side = report.side;
  request.timeInForce = 180;
  request.displayFlag = 'Y';
  request.projectedPosition = projected;
  request.symData = symData;
  request.displaySize = report.shares;
  request.tags = "E";
  request.external = std::string(TrimRight(report.contra));
  request.historical = report.historical;
  request.enterTime = report.receiveTime;
  request.text1 = request.text2 = "Unset";
  request.closing = isClose;
  std::shared_ptr<Order> order;
  a.PlaceOrder(request, order);
  return order;
}

void AccountFills::ProcessOnRspOrderExecuted(const MsgRspOrderExecuted& report,
                                             const std::shared_ptr<const SymData>& symData) {
  // A fill of an order this account has placed but not yet seen acknowledged waits for the
  // acknowledgements (or the account time-out) before it may count as external.
  if (report.orderKey != 0 && report.orderKey != 2 && TrimRight(report.contra) != "NONE" &&
      a.HoldUntilAcknowledged(&report, report.orderKey, 0, 0, symData))
    return;
  a.impl->StartBPInUseJob();
  std::shared_ptr<const SymData> underlier = SymData::GetUnderlier(symData);
  FillNotices notices;
  std::optional<MatchExecutionHandler::ExecutionOperation> op = ProcessOneRspOrderExecuted(report, symData, notices);
  if (op) {
    std::string text;
    if (a.impl->bpModel) {
      // The fill turns the order's working legs into held ones in place (their hedges keep
      // their pairing); the order is not taken out and put back.
      a.impl->bpModel->AddFill(op->source, underlier ? underlier->symbol : std::string());
      a.impl->bpModel->Recompute();
      text = "Fill " + std::to_string(op->source->shares) + " " + op->source->Symbol() + " value " +
             std::to_string(op->source->bpValue);
    }
    a.LogToFile("Execution BP", text);
  } else {
    a.Log("ProcessOnRspOrderExecuted", "No Result Execution");
  }
  a.LogToFile("Current Model", ModelDescription(a, symData));
  for (auto& n : notices) a.NotifyObservers(std::move(n));
}

void AccountFills::ProcessComplexExecution(const ExecutionSet& reports, const std::shared_ptr<Order>& order) {
  a.impl->StartBPInUseJob();
  FillNotices notices;
  std::vector<MatchExecutionHandler::ExecutionOperation> kept;
  // The units each leg's fill makes (its shares over the leg's ratio); legs out of ratio make an
  // uneven set.
  std::set<int64_t> units;
  for (const auto& [report, legData] : reports) {
    if (!report) continue;
    a.LogEvent(*report);
    std::shared_ptr<const SymData> data = legData ? legData : order ? order->symData : nullptr;
    size_t leg = report->legNumber > 0 ? static_cast<size_t>(report->legNumber - 1) : order ? order->legs.size() : 0;
    auto op = ProcessOneRspOrderExecuted(*report, data, notices);
    if (!report->historical && op && order && leg < order->legs.size()) {
      const int64_t ratio = std::max(1, order->legs[leg].shares);
      const int64_t shares = std::llabs(static_cast<int64_t>(op->source->shares));
      units.insert(shares % ratio == 0 ? shares / ratio : -1);
      kept.push_back(std::move(*op));
    }
  }
  if (order && units.size() == 1 && kept.size() < order->legs.size()) units.insert(0);
  if (!kept.empty()) {
    std::string text;
    if (a.impl->bpModel) {
      // The legs' fills go to the model together: the order's working legs turn into held
      // ones in place, as a single order's do; the order is not taken out and put back.
      std::vector<std::shared_ptr<nborders::Execution>> fills;
      for (auto& op : kept) fills.push_back(op.source);
      a.impl->bpModel->AddFills(fills, order ? order->GetUnderlierData() : nullptr);
      // Mend: an uneven set (a leg owes shares) leaves the legs out of ratio; the order's working
      // legs are laid again from its units, as a rebuilt model has them. Without it the leftover
      // working legs keep the broken ratio, and the requirement and pairing differ from the same
      // order's after a restart.
      if (order && units.size() > 1) ModelTakeOrder(a, *order);
      a.impl->bpModel->Recompute();
      text = "Complex fill of " + std::to_string(kept.size()) + " legs";
    }
    a.LogToFile("ComplexExecution BP", text);
    a.LogToFile("Current Model", ModelDescription(a, order ? order->GetUnderlierData() : nullptr));
  }
  for (auto& n : notices) a.NotifyObservers(std::move(n));
}

// One execution report booked: the order it belongs to, the execution, the order's counts,
// the account's statistics, the position and the notices, each step on what the ones before
// it found.
class AccountFills::Booking {
 public:
  Booking(AccountFills& fills, const MsgRspOrderExecuted& report, const std::shared_ptr<const SymData>& symData)
      : f(fills), a(fills.a), report(report), symData(symData) {}

  bool FindOrder();
  bool FitsItsOrder();
  void TakePosition();
  void MakeExecution();
  void CountOnOrder();
  void CountStatistics();
  void EndFilledOrder();
  void ApplyToPosition();
  void LowerPendingShares();
  void QueueNotices(FillNotices& notices);
  void PlaySound();
  NBPtr::buffer_ptr TakePositionNotice() { return std::move(positionNotice); }
  const std::shared_ptr<Execution>& Fill() const { return fill; }

 private:
  AccountFills& f;
  Account& a;
  const MsgRspOrderExecuted& report;
  const std::shared_ptr<const SymData>& symData;
  int32_t key = 0;  // 0: an execution no order of this account placed
  bool external = false;
  std::shared_ptr<Order> order;
  std::string symbol;
  std::shared_ptr<Position> position;
  int32_t activeBefore = 0;
  bool complex = false;
  size_t leg = 0;
  bool legKnown = false;
  char orderSide = 'B';
  int32_t n = 0;
  bool option = false;
  std::shared_ptr<Execution> fill;
  int32_t legFilledBefore = 0;
  int32_t absShares = 0;
  NBPtr::buffer_ptr positionNotice;
};

// The order of the report, or an order made for an external execution; false when the report
// is dropped (a repeated execution id, shares that do not fit, no order).
bool AccountFills::Booking::FindOrder() {
  // A live fill whose sequence a fill booked before it has passed is a repeat (it came
  // while the first one waited).
  if (f.RepeatsABookedFill(report)) return false;
  key = report.orderKey;
  if (TrimRight(report.contra) == "NONE" || key == 2) key = 0;
  int32_t isClose = report.openClose == 'O' ? 0
                    : report.openClose == 'C' ? 1
                    : (report.side == 'F' || report.side == 'G') ? 0
                                                                 : 1;
  // Mend: a repeated execution id of the same order and leg is booked once; without it a
  // report the executor sent twice moved the position twice.
  if (!report.executionId.empty() &&
      !f.bookedExecutionIds_.emplace(key, report.legNumber, report.executionId).second) {
    a.Log("Duplicate execution", "KEY:" + std::to_string(key) + " ID:" + report.executionId);
    return false;
  }
  external = key == 0;
  // Only a fill of an order this account knows, or one the executor names as made elsewhere,
  // moves the fill guard: a stray record of an unknown order is booked as external but
  // must not make the next real fills look like repeats.
  bool known = external;
  if (!external) {
    auto it = a.ordersByKey.find(key);
    if (it != a.ordersByKey.end()) {
      order = it->second;
      known = true;
    } else {
      a.Log("ERROR. Unknown order executed.  Treating as external.", "KEY:" + std::to_string(key));
      external = true;
    }
  }
  symbol = symData ? symData->symbol : std::string(report.Symbol());
  if (!f.FillFitsTheSums(a.FindPosition(symbol).get(), order.get(), report)) {
    a.Log("ERROR. Execution refused, its shares do not fit the sums.",
          "KEY:" + std::to_string(key) + " " + symbol + " SHARES:" + std::to_string(report.shares));
    return false;
  }
  if (order && !FitsItsOrder()) return false;
  if (external) {
    std::shared_ptr<Position> existing = a.FindPosition(symbol);
    int32_t projected = (existing ? existing->shares : 0) + (IsBuySide(report.side) ? report.shares : -report.shares);
    order = f.PlaceExecutionOrder(report, key, symData, projected, isClose);
  }
  if (!order || !symData) {
    a.Log("ERROR. Order executed. Order not found. ", "KEY:" + std::to_string(key));
    return false;
  }
  if (known) f.TakeFillSequence(report);
  return true;
}

// Mend: a fill is booked on its order only when it is of the order's symbol (of its leg's, for a
// complex order) and within the shares the order (the leg) has not filled yet. Booked, a fill
// of another symbol moved the wrong position, and one beyond the order's size made shares no
// order was for (an order left active at negative shares).
bool AccountFills::Booking::FitsItsOrder() {
  const bool isComplex = !order->legs.empty();
  const size_t legIndex = report.legNumber > 0 ? static_cast<size_t>(report.legNumber - 1) : order->legs.size();
  const OrderLeg* orderLeg = isComplex && legIndex < order->legs.size() ? &order->legs[legIndex] : nullptr;
  std::string expected = orderLeg && orderLeg->symData ? orderLeg->symData->symbol : order->symbol;
  const std::string reported(TrimRight(report.Symbol()));
  // The short symbol field carries a long symbol's first characters only: those must agree.
  const size_t shortWidth = nborders::ExecutorWire::reply::kSymbol.width;
  const bool sameSymbol = reported.empty() || expected.empty() ||
                          reported.substr(0, shortWidth) == expected.substr(0, shortWidth);
  if (!sameSymbol) {
    a.Log("ERROR. Execution refused, its symbol is not its order's.",
          "KEY:" + std::to_string(key) + " " + reported + " ORDER:" + expected);
    return false;
  }
  int64_t room = 0;
  if (!isComplex) {
    room = static_cast<int64_t>(order->shares) - order->executedShares;
  } else if (orderLeg) {
    const int32_t filled = legIndex < order->legFills.size() ? order->legFills[legIndex].shares : 0;
    room = static_cast<int64_t>(order->shares) * std::max(1, orderLeg->shares) - filled;
  } else {
    return true;  // a leg the order does not have: booked, kept out of the model (the caller)
  }
  if (report.shares > room) {
    a.Log("ERROR. Execution refused, it fills more than its order.",
          "KEY:" + std::to_string(key) + " SHARES:" + std::to_string(report.shares) +
              " UNFILLED:" + std::to_string(std::max<int64_t>(room, 0)) + " " + order->ToString());
    return false;
  }
  return true;
}

// The position and the fill's latest figures.
void AccountFills::Booking::TakePosition() {
  position = a.GetOrCreatePosition(symData);
  activeBefore = order->activeShares;
  complex = !order->legs.empty();
  leg = report.legNumber > 0 ? static_cast<size_t>(report.legNumber - 1) : order->legs.size();
  legKnown = complex && leg < order->legs.size();
  orderSide = legKnown ? order->legs[leg].side : order->side;
  n = report.shares;
  const int32_t signedShares = IsBuySide(report.side) ? n : -n;
  position->lastTradeShares = signedShares;
  position->lastTradePrice = report.price;
}

void AccountFills::Booking::MakeExecution() {
  option = IsOption(symbol);
  fill = Execution::FromReport(order->orderId, key, report.side, report.receiveTime, order->isHiddenLeg ? 1 : 0,
                               report.historical ? 1 : 0, option ? report.openClose : 0, symData, &a,
                               Execution::NextSequence());
  fill->shares = IsBuySide(orderSide) ? n : -n;
  fill->liquidity = LiquidityOf(a.Services(), report.liquidity, std::string(TrimRight(report.contra)));
  fill->amount = fill->costAmount = std::abs(static_cast<double>(n)) * report.price;
  fill->isOpening = position->shares < 0 ? !IsBuySide(report.side)
                                         : (IsBuySide(report.side) || position->shares == 0);
  fill->market = order->market;
  fill->bpValue = a.impl->bpModel ? a.impl->bpModel->FillBPValue(fill) : fill->amount;
  if (order->contra != "NYSD") order->contra = std::string(TrimRight(report.contra));
  fill->contra = order->contra;
}

// The order's amounts and share counts; an overfill is booked whole and ends the order.
void AccountFills::Booking::CountOnOrder() {
  legFilledBefore = legKnown && leg < order->legFills.size() ? order->legFills[leg].shares : 0;
  if (!complex) {
    AddEquityAmount(order->executedAmount, fill->amount);
  } else if (legKnown) {
    if (order->legFills.size() < order->legs.size()) order->legFills.resize(order->legs.size());
    order->legFills[leg].amount += fill->amount;
    order->legFills[leg].shares += std::abs(n);
    AddEquityAmount(order->executedAmount, IsBuySide(orderSide) ? fill->amount : -fill->amount);
  }
  int32_t overfill = 0;
  if (!complex) {
    order->executedShares += n;
    if (order->activeShares != 0) {
      order->activeShares -= n;
      if (order->activeShares < 0) overfill = -order->activeShares;
    } else {
      order->canceledShares -= n;  // a fill after the cancel reply: nothing of it works
    }
  } else if (report.legNumber == 1 && !order->legs.empty()) {
    int32_t ratio = std::max(1, order->legs[0].shares);
    order->executedShares = order->legFills.empty() ? 0 : order->legFills[0].shares / ratio;
    if (activeBefore != 0) {
      order->activeShares = order->shares - order->executedShares;
      if (order->activeShares < 0) overfill = -order->activeShares;
    } else {
      order->canceledShares -= n;
    }
  }
  if (overfill > 0) {
    // Mend: more filled than was working (a part cancelled while the rest works, then a fill
    // of the whole): the fill is booked whole and the order ends. Left with negative working
    // shares the order stayed active and cancellable, though nothing of it works any more.
    a.Log("ERROR. Order overfilled. ", "KEY:" + std::to_string(key) + " SHARES:" + std::to_string(n) +
                                           " OVER:" + std::to_string(overfill) + " " + order->ToString());
    order->activeShares = std::max(order->activeShares, 0);
  }
  if (order->activeShares == 0) order->cancelPending = false;
}

// The order's, the position's and the account's statistics and fee counters.
void AccountFills::Booking::CountStatistics() {
  const bool firstFill = order->executions.empty();
  absShares = std::abs(n);
  if (option) {
    AddShareCount(order->executedOptionContracts, absShares);
  } else {
    AddShareCount(f.executedEquityShares_, absShares);
    order->accountSharesAtFill = f.executedEquityShares_;
    AddShareCount(order->executedEquityShares, absShares);
  }
  order->executions.push_back(fill);
  if (fill->liquidity == 'A' || fill->liquidity == 'R') {
    bool added = fill->liquidity == 'A';
    AddShareCount(added ? (option ? order->addedContracts : order->addedShares)
                        : (option ? order->removedContracts : order->removedShares),
                  absShares);
    ++(added ? order->addedFills : order->removedFills);
    AddShareCount(added ? position->addedLiquidityShares : position->removedLiquidityShares, absShares);
    ++(added ? position->addedLiquidityExecutions : position->removedLiquidityExecutions);
    AddShareCount(added ? f.addedLiquidityShares_ : f.removedLiquidityShares_, absShares);
  }
  order->accountAddedAtFill = f.addedLiquidityShares_;
  order->accountRemovedAtFill = f.removedLiquidityShares_;
  AddShareCount(position->tradedShares, absShares);
  if (option && symData->underlier)
    if (auto under = a.GetOrCreatePosition(symData->underlier)) AddShareCount(under->optionFillShares, absShares);
  if (firstFill) ++position->filledOrders;
  ++position->executionCount;
  if (a.testStockStats || !IsTestSymbol(symbol)) {
    int32_t* c = f.feeCounters_[option ? 1 : 0];
    AddShareCount(c[0], absShares);
    if (fill->liquidity == 'A') AddShareCount(c[1], absShares);
    if (fill->liquidity == 'R') AddShareCount(c[2], absShares);
    if (firstFill) ++c[3];
    ++c[4];
  }
  a.executions.push_back(fill);
}

// A fill that leaves nothing working ends the order.
void AccountFills::Booking::EndFilledOrder() {
  if (order->activeShares != 0) return;
  order->NotifyCallbacks([](OrderCallback& c, const std::shared_ptr<Order>& o) { return c.OnExecuted(o); });
  a.EraseActiveOrder(order, position);
}

// The fill on the position, with the position notice made before and completed after it.
void AccountFills::Booking::ApplyToPosition() {
  position->lastExecutionTime = fill->time;
  position->lastFillPrice = fill->GetPrice();
  positionNotice = AccountMessages::MsgPositionChange::Make(position);
  const int32_t before = position->shares + position->phantomShares;
  if (auto* m = Edit<AccountMessages::MsgPositionChange>(positionNotice)) {
    m->execution = fill;
    m->isHistorical = report.historical;
    m->origin = report.origin;
    m->positionShares = position->shares;
    m->positionPhantomShares = position->phantomShares;
    m->positionTradedShares = position->tradedShares;
  }
  int fillResult = a.ApplyFillToPosition(fill, position);
  if (!complex)
    order->projectedPosition = position->shares;
  else if (legKnown)
    order->legFills[leg].position = position->shares;
  const int32_t after = position->shares + position->phantomShares;
  if (auto* m = Edit<AccountMessages::MsgPositionChange>(positionNotice)) {
    m->positionSnapshot = AccountMessages::MakePositionSnapshot(*position);
    m->fillResult = fillResult;
    m->crossed = (before < 0 && after > 0) || (before >= 0 && after < 0) || std::abs(after) > std::abs(before);
  }
}

// Pending shares, for an order whose shares this account counted as pending (live or
// replayed), by no more than was still working. Mend: a replayed fill lowers them as well —
// the replay's acknowledgement with the open mark counted the order's whole shares as
// pending, so leaving them for live fills only kept the replayed fills' shares pending after
// every reconnect (a buying power and a close queue that never come back).
// Mend: an order its acknowledgement left unbooked was never counted pending, and a fill
// lowers by no more than the order (the leg) still had working; lowering by the report's
// shares took shares out that were never in, leaving the pending counts below zero.
void AccountFills::Booking::LowerPendingShares() {
  if (a.Acks().IsUnbooked(order->orderId) || (complex && !legKnown)) return;
  // A leg is bounded by its own unfilled shares: the first leg's fill has already moved
  // the order's working count when a later leg's fill of the same units comes.
  int32_t working = std::max(activeBefore, 0);
  if (complex) {
    const int32_t ended = order->canceledShares + order->killedShares + order->rejectedShares;
    working = std::max(0, (order->shares - ended) * std::max(1, order->legs[leg].shares) - legFilledBefore);
  }
  int32_t lower = std::min(absShares, working);
  // Mend: a leg's shares leave its pending counts with the leg's close flag, the flag they were
  // counted in with; the order's own flag (always set on a complex order) would unbalance the
  // close queues of an opening option leg.
  const int32_t isClose = complex ? order->legs[leg].legValue : order->isClose;
  if (lower > 0) a.UpdatePendingShares(symbol, orderSide, -lower, complex ? false : order->IsStop(), isClose);
}

void AccountFills::Booking::QueueNotices(FillNotices& notices) {
  if (report.origin == 'C') {
    a.RequestShortSaleRefresh(position);
  } else {
    notices.push_back(AccountMessages::MsgAccountChange::Make(nullptr));
    if (order->cancelPending && order->isSoes && order->activeShares > 0) {
      a.Log("Cancelling partially executed SOES Order", std::to_string(order->key));
      a.CancelOrder(order, canceled_partial, a.impl->Now());
    }
    a.RequestShortSaleRefresh(position);
    a.RequestBPUpdate();
  }
  NBPtr::buffer_ptr orderNotice = OrderChange(a, 3, order, position, n, report.historical);
  if (auto* m = Edit<AccountMessages::MsgOrderChange>(orderNotice)) {
    m->fillShares = n;
    m->extra = fill;
    m->isFill = true;
    AddEquityAmount(m->bpAmount2, fill->bpValue);
    AddEquityAmount(m->bpAmount3, fill->amount);
  }
  notices.push_back(std::move(orderNotice));
  a.impl->StartMarketDataJob();
}

// The fill sound, for a live report of an order of this account.
void AccountFills::Booking::PlaySound() {
  if (!report.historical && !external) PlayFillSound(a);
}

std::optional<MatchExecutionHandler::ExecutionOperation> AccountFills::ProcessOneRspOrderExecuted(
    const MsgRspOrderExecuted& report, const std::shared_ptr<const SymData>& symData, FillNotices& notices) {
  Booking booking(*this, report, symData);
  if (!booking.FindOrder()) return std::nullopt;
  booking.TakePosition();
  booking.MakeExecution();
  booking.CountOnOrder();
  booking.CountStatistics();
  booking.EndFilledOrder();
  booking.ApplyToPosition();
  booking.LowerPendingShares();
  booking.QueueNotices(notices);
  booking.PlaySound();
  notices.push_back(booking.TakePositionNotice());
  return MatchExecutionHandler::ExecutionOperation(booking.Fill());
}

namespace {
bool GuardedFill(const MsgRspOrderExecuted& report) {
  return !report.historical && report.origin == 'E' && report.linkNumber != 0;
}
}  // namespace

AccountFills::FillGuard& AccountFills::GuardOf(const std::string& account) {
  auto [it, made] = fillGuards_.try_emplace(account);
  if (made) it->second.booked = dayStart_;
  return it->second;
}

void AccountFills::LogRepeat(const MsgRspOrderExecuted& report, int32_t last) {
  a.Log("Duplicate execution", "SEQUENCE:" + std::to_string(report.linkNumber) + " <= " + std::to_string(last) +
                                   " KEY:" + std::to_string(report.orderKey) + " " + report.Symbol() + " " +
                                   std::to_string(report.shares));
}

// Taken on arrival, before a fill may wait for its acknowledgement or symbol data: a repeat
// that comes while the first waits is caught by its sequence having been seen. Replayed
// history is checked by execution id. Arrival only notes the sequence; the guard itself
// moves when a fill is booked on a known order (TakeFillSequence).
bool AccountFills::IsRepeatedFill(const MsgRspOrderExecuted& report) {
  if (!GuardedFill(report)) return false;
  FillGuard& g = GuardOf(report.account);
  const int32_t s = report.linkNumber;
  if (s > g.booked && g.seen.insert(s).second) return false;
  LogRepeat(report, std::max(g.booked, s));
  return true;
}

bool AccountFills::RepeatsABookedFill(const MsgRspOrderExecuted& report) {
  if (!GuardedFill(report)) return false;
  FillGuard& g = GuardOf(report.account);
  if (report.linkNumber > g.booked) return false;
  LogRepeat(report, g.booked);
  return true;
}

void AccountFills::TakeFillSequence(const MsgRspOrderExecuted& report) {
  if (!GuardedFill(report)) return;
  FillGuard& g = GuardOf(report.account);
  g.booked = std::max(g.booked, report.linkNumber);
  g.seen.erase(g.seen.begin(), g.seen.upper_bound(g.booked));
}

void AccountFills::StartExecutorDay(int32_t executorSequence) {
  fillGuards_.clear();
  dayStart_ = executorSequence;
  bookedExecutionIds_.clear();
}

void AccountFills::SetFeesForTest(const FeeCounters& counters) {
  for (int kind = 0; kind < 2; ++kind)
    for (int i = 0; i < 5; ++i) feeCounters_[kind][i] = counters[kind][i];
}

// The account's handlers of the fill set.
void Account::ProcessOnRspOrderExecuted(const MsgRspOrderExecuted& report,
                                        const std::shared_ptr<const SymData>& symData) {
  fills_->ProcessOnRspOrderExecuted(report, symData);
}

void Account::ProcessComplexExecution(const ExecutionSet& executions, const std::shared_ptr<Order>& order) {
  fills_->ProcessComplexExecution(executions, order);
}

}  // namespace nbaccounts
