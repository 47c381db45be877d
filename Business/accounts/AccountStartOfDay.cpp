// Start of day: positions carried over from the previous day, the estimate of the previous
// day's overnight executions and overnight profit and loss, position updates of a mock
// account, the end of the day's replay and the local end with the two overnight models.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "Business/accounts/Account.h"
#include "Business/accounts/AccountAcks.h"
#include "Business/accounts/AccountImpl.h"
#include "Business/accounts/AccountIntake.h"
#include "Business/accounts/AccountReplies.h"
#include "Business/accounts/BPModel.h"
#include "Business/accounts/Position.h"
#include "Business/orders/Execution.h"
#include "Business/orders/SymData.h"
#include "runtime/PriceTolerance.h"

namespace NBPtr = nbrt::NBPtr;

using nborders::BPAmount;
using nborders::Execution;
using nborders::IsBuySide;
using nborders::Order;
using nborders::OrderLeg;
using nborders::SymData;
namespace ExecutorMessages = nborders::ExecutorMessages;

using nbrt::kPriceTolerance;

using namespace ExecutorMessages;

namespace nbaccounts {

using namespace account_replies;

namespace {


// The symbol's overnight mark: its mark, else its reference price.
double OvernightMark(const SymData& data) { return data.mark != SymData::kNoMark ? data.mark : data.refPrice; }

// Multiplier 100 over divisor 1 gives a factor of 100. Stock, or an option with divisor 0, gives
// 1. The cast comes before the division so that fractions survive.
double OptionMultiplier(const SymData& data) {
  if (!data.option || data.option->contractDivisor == 0) return 1;
  return static_cast<double>(data.option->contractMultiplier) / data.option->contractDivisor;
}

}  // namespace

// An execution that stands for shares carried over from the previous day.
static std::shared_ptr<Execution> MakeOvernightExecution(Account& account, const std::shared_ptr<const SymData>& data,
                                                         int32_t shares, double price, double costPrice,
                                                         int64_t time) {
  auto e = Execution::FromReport(++account.nextOrderId, 0, shares > 0 ? 'B' : 'S', time, 0, 1, 'O', data, &account,
                                 Execution::NextSequence());
  e->isOvernight = true;
  e->isOpening = true;
  // The share count keeps its sign while both amounts are absolute: -200 shares at price 10 and
  // cost 9 give 2000 and 1800. OnLocalEnd puts the sign back from the side.
  e->shares = shares;
  e->amount = std::abs(static_cast<double>(shares)) * price;
  e->costAmount = std::abs(static_cast<double>(shares)) * costPrice;
  e->bpValue = account.impl->bpModel ? account.impl->bpModel->FillBPValue(e) : e->amount;
  return e;
}

// Steps shared by an overnight position and a mock account's position update.
static void BookOvernight(Account& account, const std::shared_ptr<Position>& position,
                          const std::shared_ptr<Execution>& e) {
  account.overnightExecutions.push_back(e);
  NBPtr::buffer_ptr notice = AccountMessages::MsgPositionChange::Make(position);
  if (auto* m = Edit<AccountMessages::MsgPositionChange>(notice)) {
    m->execution = e;
    // These counts are copied before ApplyFillToPosition runs, so the notice carries the figures
    // from before this execution, although it is sent after the fill is applied.
    m->positionShares = position->shares;
    m->positionPhantomShares = position->phantomShares;
    m->positionTradedShares = position->tradedShares;
    m->fillResult = 1;
    m->isHistorical = true;
  }
  account.ApplyFillToPosition(e, position);
  if (position->symData && position->symData->underlier)
    if (auto under = account.GetOrCreatePosition(position->symData->underlier))
      under->optionFillShares += position->tradedShares;
  account.NotifyObservers(std::move(notice));
  account.NotifyObservers(AccountMessages::MsgAccountChange::Make(nullptr));
  account.RequestBPUpdate();
}

// Turns a reported position into an opening execution and books it. A zero price, price2 or margin
// counts as not given and is filled in from the symbol data or the margin lookup; shares and
// costPrice are taken as reported.
void Account::OnOvernightPosition(const MsgRspOvernightPosition& report,
                                  const std::shared_ptr<const SymData>& symData) {
  if (!symData) return;
  double price = report.price != 0 ? report.price : OvernightMark(*symData);
  double price2 = report.price2 != 0 ? report.price2 : symData->refPrice2;
  double rateLong = report.marginLong != 0 ? report.marginLong
                                           : SymData::GetMarginRequirement(symData.get(), &Services().SecurityMaster(),
                                                                           marginGroup, false);
  double rateShort = report.marginShort != 0 ? report.marginShort
                                             : SymData::GetMarginRequirement(symData.get(), &Services().SecurityMaster(),
                                                                             marginGroup, true);
  Log("OVERNIGHTPOSITION: ", symData->symbol + ", " + std::to_string(report.shares) + ", " + Decimals(price, 2, 4) +
                                 ", " + Decimals(report.costPrice, 2, 4) + ", " + Decimals(price2, 2, 4) + ", " +
                                 Decimals(rateLong, 0, 4) + ", " + Decimals(rateShort, 0, 4));
  auto e = MakeOvernightExecution(*this, symData, report.shares, price, report.costPrice, Services().TradingDayTime(false));
  // Scaled by the contract, unlike the execution's amount: a price2 of 1.5 with factor 100 is
  // stored as 150.
  e->refPrice = price2 * OptionMultiplier(*symData);
  e->marginLong = static_cast<float>(rateLong);
  e->marginShort = static_cast<float>(rateShort);
  std::shared_ptr<Position> position = GetOrCreatePosition(symData);
  position->SetLastFillPrice(price);
  BookOvernight(*this, position, e);
}

// Keeps the estimate apart from the booked position: the execution goes into overnightLots alone,
// with no notice and no buying power request. OnLocalEnd later builds the estimation model from
// these lots. Zero prices and margins are not filled in here.
void Account::OnEstimatedOvernightPosition(const MsgRspEstPrevOvernightExec& report,
                                           const std::shared_ptr<const SymData>& symData) {
  if (!symData) return;
  Log("ESTIMATIONOVERNIGHTPOSITION: ", symData->symbol + ", " + std::to_string(report.shares) + ", " +
                                           Decimals(report.price, 2, 4) + ", " + Decimals(report.costPrice, 2, 4));
  std::shared_ptr<Position> position = GetOrCreatePosition(symData);
  auto e = MakeOvernightExecution(*this, symData, report.shares, report.price, report.costPrice, Services().TradingDayTime(false));
  e->marginLong = static_cast<float>(report.marginLong);
  e->marginShort = static_cast<float>(report.marginShort);
  position->overnightLots.Add(*e);
}

// Reports accumulate: 50 followed by -20 leaves overnightPLSum at 30 and overnightLossSum at -20.
// A symbol that is missing or not valid is ignored without a notice.
void Account::OnOvernightPL(const MsgRspOvernightPL& report, const std::shared_ptr<const SymData>& symData) {
  if (!symData || !symData->valid) return;
  std::shared_ptr<Position> position = GetOrCreatePosition(symData);
  position->overnightPL += report.amount;
  overnightPLSum += report.amount;
  if (report.amount < 0) overnightLossSum += report.amount;
  NotifyObservers(AccountMessages::MsgAccountChange::Make(nullptr));
}

// Removes the matching entry from mockEntries and then books the update. The removal comes before
// the symbol data check, so an update that cannot be booked still leaves the list.
void Account::OnMockExecution(const AccountMessages::MsgMockExec& message,
                              const std::shared_ptr<const SymData>& symData) {
  const std::string& symbol = message.text;
  auto& entries = impl->mockEntries;
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if (std::get<0>(*it) == symbol && std::abs(std::get<1>(*it) - message.price) <= kPriceTolerance &&
        std::get<2>(*it) == message.quantity) {
      entries.erase(it);
      // One message removes one entry, so a second equal entry waits for its own message. Going on
      // would also use an iterator that erase may have invalidated.
      break;
    }
  }
  if (!symData) return;
  const bool previousDay = message.flag != 0;
  double mark = OvernightMark(*symData);
  // With a nonzero flag the shares are valued at the overnight mark and the message price is their
  // cost: 100 shares, mark 12, price 10 give amount 1200 and cost 1000. With flag 0 both are 1000.
  auto e = MakeOvernightExecution(*this, symData, message.quantity, previousDay ? mark : message.price, message.price,
                                  Services().TradingDayTime(previousDay));
  e->marginLong = e->marginShort = 100;
  std::shared_ptr<Position> position = GetOrCreatePosition(symData);
  position->SetLastFillPrice(mark);
  BookOvernight(*this, position, e);
}

namespace account_replies {

// Feeds the active remainder of a working order into the model. The price is bpPrice if it exceeds
// the tolerance, else the order's or leg's own price, and it also serves as both reference prices.
void ModelAddOrder(BPModel& model, const Order& order) {
  if (order.activeShares <= 0) return;
  if (order.legs.empty()) {
    const double price = order.bpPrice > kPriceTolerance ? order.bpPrice : order.price;
    model.AddOrder(IsBuySide(order.side), order.activeShares, order.orderId, order.symData, price, price, price);
    return;
  }
  std::vector<ModelOrderLeg> legs;
  legs.reserve(order.legs.size());
  for (const OrderLeg& l : order.legs) {
    if (!l.symData) continue;
    const bool buy = IsBuySide(l.side);
    const double price = l.bpPrice > kPriceTolerance ? l.bpPrice : l.price;
    ModelOrderLeg leg;
    leg.symData = l.symData;
    leg.price = leg.firstReference = leg.secondReference = price;
    leg.modelPrice = ModelOrderLeg::ModelledPrice(buy, price, price, price);
    leg.ratio = std::max(1, l.shares);
    leg.side = buy ? 'B' : 'S';
    legs.push_back(std::move(leg));
  }
  // Has to precede the underlier lookup, which reads legs[0] when the order has no symbol data of
  // its own.
  if (legs.empty()) return;
  auto under = SymData::GetUnderlier(order.symData ? order.symData : legs[0].symData);
  model.AddOrderLegs(order.activeShares, legs, order.orderId, under);
}

std::shared_ptr<BPModel> RebuildModel(Account& account, double nightMaintenanceStart) {
  auto model = BPModel::Make(&account, account.impl->CalcParameters(), nightMaintenanceStart);
  // Positions with their open lots (and, for a cash account, today's closed ones), then the
  // working orders reserving what they close, then the pairing.
  for (const auto& [symbol, position] : account.positions) model->AddPosition(position->lots);
  for (const auto& [key, order] : account.activeOrders) ModelAddOrder(*model, *order);
  model->RehedgeAll();
  return model;
}

}  // namespace account_replies

// Settles the historical orders that the replay left open, then rebuilds the model and announces
// the result. Settling comes first because RebuildModel reads the active orders.
void Account::OnRemoteExecutionsEnd() {
  // Read before initialized is set below, so the first replay settles orders without order notices
  // and a later one sends them.
  const bool second = initialized;
  for (auto& [key, order] : ordersByKey) {
    if (!order->isHistorical || order->statusCode != 0 || order->activeShares == 0) continue;
    const int32_t z = order->activeShares;
    // The replay's own counts say how the rest ended (rejected, canceled); the remainder
    // counts as killed.
    int32_t rest = z;
    // The parts add up to z: of 500 open shares, with 300 rejected and 100 canceled in the replay,
    // the last 100 are killed. The clamps keep each count within what is left. Without replay
    // counts all 500 are killed.
    if (const std::array<int32_t, 3>* ends = intake_->ReplayedEnd(key)) {
      const int32_t rejected = std::clamp((*ends)[2], 0, rest);
      order->rejectedShares += rejected;
      rest -= rejected;
      const int32_t canceled = std::clamp((*ends)[0], 0, rest);
      order->canceledShares += canceled;
      rest -= canceled;
    }
    order->killedShares += rest;
    order->activeShares = 0;
    // An order booked while live (a reconnect's replay) gives its pending shares back.
    const bool booked = !acks_->IsUnbooked(order->orderId);
    if (z > 0) {
      if (order->legs.empty()) {
        // The negative count undoes what booking added. For an order that was not booked it would
        // push the pending shares too low.
        if (booked) UpdatePendingShares(order->symbol, order->side, -z, order->IsStop(), order->isClose);
        EraseActiveOrder(order, FindPosition(order->symbol));
      } else {
        for (const OrderLeg& leg : order->legs) {
          if (booked && leg.symData)
            UpdatePendingShares(leg.symData->symbol, leg.side, -z * std::max(1, leg.shares), false, leg.legValue);
          EraseActiveOrder(order, leg.symData ? FindPosition(leg.symData->symbol) : nullptr);
        }
      }
    }
    if (second) NotifyObservers(OrderChange(*this, 6, order, FindPosition(order->symbol), z));
  }
  intake_->ForgetReplayedEnds();
  initialized = true;
  // Slot 0 is the overnight requirement stored by OnLocalEnd. It becomes the night start, above
  // which night maintenance adds to TotalRequirement.
  impl->bpModel = RebuildModel(*this, impl->overnightFigures[0]);
  LogToFile("Account Start", ModelDescription(*this, nullptr));
  RequestBPUpdate();
  NotifyObservers(AccountMessages::MsgAccountChange::Make(nullptr));
  for (auto& [symbol, position] : positions)
    if (position->tradedShares != 0 && position->shares == 0 && position->phantomShares == 0)
      NotifyObservers(AccountMessages::MsgPositionChange::Make(position));
  NotifyObservers(AccountMessages::MsgAccountHistoryReceived::Make());
  impl->StartMarketDataJob();
  impl->LogonLinks();
}

// Builds two local models, from the carried lots and from the estimated ones, and keeps just their
// results in overnightFigures: slots 0 and 1 are the requirements, 2 and 3 the carried amount and
// cost, 4 and 5 the estimated amount and cost.
void Account::OnLocalEnd() {
  SetTradingType();
  auto overnight = BPModel::Make(this, impl->CalcParameters(), 0);
  auto estimation = BPModel::Make(this, impl->CalcParameters(), 0);
  // Slots 2 to 5 are summed with +=, so without this reset a second call would count the lots
  // twice.
  for (double& f : impl->overnightFigures) f = 0;
  for (auto& [symbol, position] : positions) {
    auto under = SymData::GetUnderlier(position->symData);
    // Options and their underlying stock get the same key and so meet in one group of the model.
    const std::string u = under ? under->symbol : symbol;
    double contract = position->symData ? OptionMultiplier(*position->symData) : 1;
    for (const Execution& e : position->lots.lots) {
      overnight->AddFill(std::make_shared<Execution>(e), u);
      double sign = IsBuySide(e.side) ? 1 : -1;
      // The side supplies the sign and the contract the scale: 2 contracts sold at 1.5 have amount
      // 3 and, with factor 100, add -300.
      impl->overnightFigures[2] += e.amount * sign * contract;
      impl->overnightFigures[3] += e.costAmount * sign * contract;
    }
    for (const Execution& e : position->overnightLots.lots) {
      estimation->AddFill(std::make_shared<Execution>(e), u);
      double sign = IsBuySide(e.side) ? 1 : -1;
      impl->overnightFigures[4] += e.amount * sign * contract;
      impl->overnightFigures[5] += e.costAmount * sign * contract;
    }
  }
  overnight->Recompute();
  estimation->Recompute();
  impl->overnightFigures[0] = overnight->RequirementInUse();
  impl->overnightFigures[1] = estimation->RequirementInUse();
  Log("Overnight Equity", ModelDescription(*overnight, nullptr));
  // The estimation figures are stored either way; night trading decides only whether they are
  // logged.
  if (Services().NightTradingAllowed()) {
    Log("Estimation Overnight Equity", ModelDescription(*estimation, nullptr));
    Log("EstimationMod", Decimals(GetNightTradingBP(), 0, 4));
    BPAmount bp = GetBuyingPower();
    Log("BuyingPower", Decimals(bp[0] + bp[1], 0, 4));
  }
}

}  // namespace nbaccounts
