// The account's intake: which messages are acted on at once, which wait in the dependency
// queue, and the dispatch of the processed ones to their handlers.
#include "Business/accounts/AccountIntake.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "Business/accounts/Account.h"
#include "Business/accounts/AccountAcks.h"
#include "Business/accounts/AccountFills.h"
#include "Business/accounts/AccountImpl.h"
#include "Business/accounts/AccountLink.h"
#include "Business/accounts/AccountReplies.h"
#include "Business/accounts/ComplexCollectors.h"
#include "Business/accounts/DependencyQueue.h"
#include "Business/accounts/LogonSync.h"
#include "Business/orders/SymData.h"
#include "config/ConfigMessages.h"
#include "net/EasternTime.h"
#include "net/InternalMessages.h"
#include "net/Service.h"
#include "platform/core/Clock.h"
#include "runtime/TimeZoneInfo.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;
namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::BuildMessage;

using nborders::Order;
using nborders::SymData;
namespace ExecutorMessages = nborders::ExecutorMessages;

using nbconfig::ConfigRow;
namespace InternalMessages = nbnet::InternalMessages;
using nbnet::MakeMessage;
using nbnet::MessageOf;
using nbnet::Service;

using nbrt::CivilFromDays;

using namespace ExecutorMessages;

namespace nbaccounts {

namespace {

// Four decimals with trailing zeros cut, but never fewer than two decimals: 12.5 gives 12.50 and
// 12.345 stays 12.345. Text without a point, such as nan, is left alone.
std::string Fixed(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4f", v);
  std::string t(buf);
  size_t dot = t.find('.');
  while (dot != std::string::npos && t.size() > dot + 3 && t.back() == '0') t.pop_back();
  return t;
}

// Writes UTC ticks as Eastern month/day/year and time of day; fractions of a second are cut off,
// not rounded.
std::string EasternStamp(int64_t utcTicks) {
  int64_t local = nbnet::UtcToEastern(utcTicks);
  constexpr int64_t kDay = 864'000'000'000;
  // Rounds down for negative values too: -1 tick belongs to day -1. Plain division would give day
  // 0 and a negative time of day.
  int64_t days = local >= 0 ? local / kDay : (local - kDay + 1) / kDay;
  int64_t inDay = (local - days * kDay) / 10'000'000;
  int32_t y = 0, m = 0, d = 0;
  CivilFromDays(days, y, m, d);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d/%d/%d %02d:%02d:%02d", m, d, y, static_cast<int>(inDay / 3600),
                static_cast<int>(inDay / 60 % 60), static_cast<int>(inDay % 60));
  return buf;
}

// Covers both missing data and data marked invalid, so the handlers below need a single test
// before they use it.
bool ValidSymData(const std::shared_ptr<const SymData>& d) { return d && d->valid; }

// The caller must pass one of the two connection messages, since any other type would be read as a
// lost connection. The null test matters when the account has no executor: a message without a
// service would otherwise match it.
bool IsExecutorService(const Account& a, const Message& m) {
  Service* s = m.type == InternalMessages::kConnectionEstablished
                   ? static_cast<const InternalMessages::MsgConnectionEstablished&>(m).service
                   : static_cast<const InternalMessages::MsgConnectionLost&>(m).service;
  return s && s == a.executor;
}

// Gives 0 for a missing, empty, unreadable or too large field, because from_chars leaves v
// untouched when it fails. Reading stops at the first character that is no digit, so 12x gives 12;
// a leading blank or plus sign gives 0.
int32_t Int(const ConfigRow& f, size_t i) {
  if (i >= f.size()) return 0;
  int32_t v = 0;
  std::from_chars(f[i].data(), f[i].data() + f[i].size(), v);
  return v;
}
// The same rules in 64 bits, which the time fields need.
int64_t Int64(const ConfigRow& f, size_t i) {
  if (i >= f.size()) return 0;
  int64_t v = 0;
  std::from_chars(f[i].data(), f[i].data() + f[i].size(), v);
  return v;
}
// Unlike the integer readers, strtod skips leading blanks; text that is no number still gives 0.
double Real(const ConfigRow& f, size_t i) { return i < f.size() ? std::strtod(f[i].c_str(), nullptr) : 0.0; }
// A missing or empty field gives the zero character, not a blank; callers that want a blank
// replace it themselves.
char Letter(const ConfigRow& f, size_t i) { return i < f.size() && !f[i].empty() ? f[i][0] : 0; }
std::string Text(const ConfigRow& f, size_t i) { return i < f.size() ? f[i] : std::string(); }

// A replayed row of the day's history as the executor's own message, history-marked.
NBPtr::buffer_ptr FromHistoryRow(const nbconfig::ConfigMessages::MsgRspHistoryRow& row) {
  const ConfigRow& f = row.fields;
  // Rows of kind A are acknowledgements; a row of any other kind is read as an execution, whose
  // fields have a different order.
  if (row.kind == 'A') {
    auto p = NBPtr::buffer_ptr::Adopt(BuildMessage<MsgRspOrderReceived>());
    // A failed build is returned as the empty pointer, and HandleMessage then drops the row.
    if (!p) return p;
    // MessageOf gives a const view. Writing through it is possible here because the message was
    // just built and nobody else holds it yet.
    auto* m = const_cast<MsgRspOrderReceived*>(static_cast<const MsgRspOrderReceived*>(MessageOf(p)));
    m->account = row.account;
    m->Rekey(row.account);
    m->orderKey = Int(f, 0);
    m->referenceId = Int(f, 1);
    m->text = Text(f, 2);
    m->side = Letter(f, 3);
    m->shares = Int(f, 4);
    m->price = Real(f, 5);
    m->sequenceNo = Int(f, 6);
    m->legNumber = Int(f, 7);
    m->openMark = Letter(f, 8);
    m->executedShares = Int(f, 9);
    m->canceledShares = Int(f, 10);
    m->killedShares = Int(f, 11);
    m->rejectedShares = Int(f, 12);
    m->linkId = Int(f, 13);
    m->market = Text(f, 14);
    m->enterTime = Int64(f, 15);
    // Derived, not read from the row: a price of 0, which a missing price field also gives, marks
    // a market order.
    m->isMarket = m->price == 0.0;
    // This mark makes HandleMessage wait for symbol data before booking, where a live
    // acknowledgement goes straight on.
    m->historical = true;
    return p;
  }
  auto p = NBPtr::buffer_ptr::Adopt(BuildMessage<MsgRspOrderExecuted>());
  if (!p) return p;
  auto* m = const_cast<MsgRspOrderExecuted*>(static_cast<const MsgRspOrderExecuted*>(MessageOf(p)));
  m->account = row.account;
  m->Rekey(row.account);
  m->orderKey = Int(f, 0);
  m->number = Int(f, 1);
  m->text = Text(f, 2);
  m->side = Letter(f, 3);
  m->shares = Int(f, 4);
  m->price = Real(f, 5);
  m->linkNumber = Int(f, 6);
  m->legNumber = Int(f, 7);
  m->executionId = Text(f, 8);
  m->market = Text(f, 9);
  m->contra = Text(f, 10);
  m->receiveTime = Int64(f, 11);
  // A blank stands for no letter, so the zero character of a missing field does not get into the
  // fill.
  m->liquidity = Letter(f, 13) ? Letter(f, 13) : ' ';
  m->openClose = Letter(f, 14);
  m->historical = true;
  m->origin = 'C';
  return p;
}

}  // namespace

namespace {

// The executor's reports and requests that book or change an order.
bool IsOrderReport(const Message& m) {
  // Connection changes, logons, buying power and overnight reports fall to the default, so they
  // are still handled while the services stop.
  switch (m.type) {
    case kCreateOrder:
    case kCancelOrder:
    case kOrderReceived:
    case kOrderExecuted:
    case kOrderPending:
    case kCancel:
    case kRejection:
    case kCancelRejection:
    case kKill:
    case nbconfig::ConfigMessages::kRspHistoryRow: return true;
    default: return false;
  }
}

}  // namespace

// Mend: once the program stops (its services stopped), the order reports still on their way
// to the account are neither taken in nor booked. A storm of them (another device's 20,000
// orders) held the stop, the logout's answer and the file's last write behind it for as long
// as taking them in took; the file lists what was booked, and the executor's day brings the
// rest at the next login.
bool AccountIntake::LeftAtStop(const Message& message) {
  if (!IsOrderReport(message) || !a.Services().Stopping()) return false;
  // The counter goes up with each report left, but only the first writes the log line, so a storm
  // of them does not flood the log.
  if (leftAtStop_++ == 0)
    a.LogLine("Shutdown", "Order reports still arriving at the stop are not booked: the executor's day "
                          "brings them at the next login");
  return true;
}

// A message leaves here in one of three ways: processed at once, put in the dependency queue until
// its symbol data or its order is there, or handed straight to a handler. The last way overtakes
// whatever is queued, so only messages that do not depend on earlier ones may take it.
void AccountIntake::HandleMessage(const Message* message) {
  if (LeftAtStop(*message)) return;
  DependencyQueue& queue = *a.impl->dependencyQueue;
  // The waiting entries get a weak pointer: the queue holds them, and with a strong one the two
  // would keep each other alive.
  std::weak_ptr<DependencyQueue> weak = a.impl->dependencyQueue;
  // Processed now when nothing waits, else queued behind what waits.
  auto atOnceOrQueued = [&] {
    if (queue.IsEmpty())
      ProcessOrderMessage(message, 0.0, SymDataRequest::kNoPrice, nullptr);
    else
      queue.Add(AccountMessageDependency::Make(&a, message, weak));
  };
  switch (message->type) {
    case nbconfig::ConfigMessages::kRspHistoryRow: {
      NBPtr::buffer_ptr replayed = FromHistoryRow(*static_cast<const nbconfig::ConfigMessages::MsgRspHistoryRow*>(message));
      if (!replayed) return;
      // An acknowledgement row also says how its order ended, and that is noted before the message
      // is handled, so a handler can already ask ReplayedEnd. Legs, rows marked P and rows without
      // a key are not noted; a later row of the same key replaces the earlier one.
      if (MessageOf(replayed)->type == kOrderReceived) {
        auto* ack = static_cast<const MsgRspOrderReceived*>(MessageOf(replayed));
        if (ack->legNumber == 0 && ack->openMark != 'P' && ack->orderKey != 0)
          replayedEnds_[ack->orderKey] = {ack->canceledShares, ack->killedShares, ack->rejectedShares};
      }
      // Goes only one level deep: the rebuilt message is an acknowledgement or an execution, never
      // another history row.
      HandleMessage(MessageOf(replayed));
      return;
    }
    case InternalMessages::kConnectionEstablished:
    case InternalMessages::kConnectionLost:
      // Connection changes of other services, such as the configuration server, end here.
      if (IsExecutorService(a, *message)) atOnceOrQueued();
      return;
    case kCreateOrder: {
      auto* m = static_cast<const MsgReqCreateOrder*>(message);
      // Only another device's order goes on; one without a link, or from a link of this account,
      // is dropped.
      if (m->linkId == 0 || a.linksById.count(m->linkId)) return;
      // A complex order, a leg or an order without a symbol cannot wait for one symbol's data, so
      // it goes to the collector; any other waits for its own symbol.
      if (m->isComplex || m->legNumber != 0 || m->symbol.empty())
        queue.Add(std::make_shared<ComplexCreateOrderDependency>(&a, message, weak));
      else
        queue.Add(std::make_shared<SymDataDependencySimple>(&a, m->symbol, message, true, weak));
      return;
    }
    case kLogonAccepted:
      queue.Add(std::make_shared<ExecutorLogonAcceptedDependency>(&a, message, weak));
      return;
    case kOrderReceived: {
      auto* m = static_cast<const MsgRspOrderReceived*>(message);
      // A live acknowledgement does not wait for symbol data, only for its turn. A replayed one
      // may be the first the account hears of the order, so it is queued until the data is there.
      if (!m->historical) {
        atOnceOrQueued();
      } else if (m->legNumber != 0 || m->Symbol().empty()) {
        queue.Add(std::make_shared<ComplexReceivedDependency>(&a, message, weak));
      } else {
        queue.Add(std::make_shared<SymDataDependencySimple>(&a, m->Symbol(), message, true, weak));
      }
      return;
    }
    case kOrderExecuted: {
      auto* m = static_cast<const MsgRspOrderExecuted*>(message);
      // Mend: a repeated fill is dropped on arrival; queued, a repeat that came while the first
      // waited for its order or symbol data was booked twice (shares and money doubled).
      if (a.Fills().IsRepeatedFill(*m)) return;
      if (m->legNumber != 0)
        queue.Add(std::make_shared<ComplexExecDependency>(&a, message, weak));
      else
        queue.Add(std::make_shared<SymDataDependencySimple>(&a, m->Symbol(), message, false, weak));
      return;
    }
    case kOvernightPosition:
    case kEstPrevOvernightExec: {
      auto* m = static_cast<const MsgRspOvernightPosition*>(message);
      // The report may carry its symbol in the text field instead, and without an underlier the
      // symbol is its own.
      const std::string& symbol = m->symbol.empty() ? m->text : m->symbol;
      std::string underlier = m->underlier.empty() ? symbol : m->underlier;
      // The second price wins when there is one: 50 with 51.2 gives 51.2, while 50 with 0 gives
      // 50.
      double mark = m->price2 != 0.0 ? m->price2 : m->price;
      queue.Add(std::make_shared<SymDataDependencyOvernight>(&a, symbol, underlier, mark, message, weak));
      return;
    }
    case kOvernightPL: {
      auto* m = static_cast<const MsgRspOvernightPL*>(message);
      queue.Add(std::make_shared<SymDataDependencySimple>(&a, m->symbol.empty() ? m->text : m->symbol, message,
                                                          false, weak));
      return;
    }
    case AccountMessages::kMockExec:
      queue.Add(std::make_shared<SymDataDependencySimple>(&a, message->text, message, false, weak));
      return;
    // The end marks wait behind everything queued before them. If the remote end overtook a
    // waiting acknowledgement, its order could be rejected as never received by the executor.
    case nbconfig::ConfigMessages::kRspRemoteExecutionsEnd:
    case nbconfig::ConfigMessages::kRspEndConfigRows:
    case nbconfig::ConfigMessages::kRspLocalEnd:
      atOnceOrQueued();
      return;
    // This and the next few reports depend on no order or symbol data, so they go to their
    // handlers without the queue.
    case kPosition:
      a.OnPositionReport(*static_cast<const MsgRspPosition*>(message));
      return;
    case kBuyingPower:
      a.OnBuyingPowerReport(*static_cast<const MsgRspBuyingPower*>(message));
      return;
    case kMaxOrderShares:
      a.OnMaxOrderShares(*static_cast<const MsgRspMaxOrderShares*>(message));
      return;
    case 324:
      a.OnSendOrderBasic(*message);
      return;
    case PortfolioMarginMessages::MsgGrossMargin::kType:
      a.OnGrossMargin(static_cast<const PortfolioMarginMessages::MsgGrossMargin*>(message)->value);
      return;
    default:
      // Other order messages keep their place in the sequence through the queue; a type that
      // neither test knows is dropped.
      if (IsSequencedOrderMessage(message->type) || IsHeldUntilSynced(message->type)) atOnceOrQueued();
      return;
  }
}

// Reached directly when nothing waits, or from the queue once a dependency is met. In the first
// case there are no quotes and no symbol data: bid is 0, ask is kNoPrice and symData is null, so
// each handler must cope with that.
void AccountIntake::ProcessOrderMessage(const Message* message, double bid, double ask,
                                        const std::shared_ptr<const SymData>& symData) {
  // Asked again here, because a message queued before the stop may come out of the queue after it.
  if (LeftAtStop(*message)) return;
  switch (message->type) {
    case InternalMessages::kConnectionEstablished:
      a.OnConnectionEstablished();
      return;
    case InternalMessages::kConnectionLost:
      a.OnConnectionLost();
      return;
    case kCreateOrder: {
      auto& m = *static_cast<const MsgReqCreateOrder*>(message);
      a.LogEvent(m);
      a.OnExternalCreateOrder(m, symData);
      return;
    }
    case kCancelOrder: {
      auto& m = *static_cast<const MsgReqCancelOrder*>(message);
      a.LogEvent(m);
      a.OnReqCancelOrder(m);
      return;
    }
    case kLogonAccepted:
      a.OnLogonAccepted(*static_cast<const MsgRspLogonAccepted*>(message));
      return;
    case kLogonDenied:
      a.OnLogonDenied(*static_cast<const MsgRspLogonDenied*>(message));
      return;
    case kOrderReceived: {
      auto& m = *static_cast<const MsgRspOrderReceived*>(message);
      // Only an acknowledgement of a whole order with a symbol is logged; those of legs would
      // repeat it line by line.
      if (m.legNumber == 0 && !m.Symbol().empty()) a.LogEvent(m);
      // The sequence only goes up: replayed numbers 5, 9, 7 leave it at 9. Acknowledgements carry
      // the number in sequenceNo, fills in linkNumber.
      if (m.historical && m.sequenceNo > a.configSequence) a.configSequence = m.sequenceNo;
      // Runs before the look-up by key below, so the model sees the order as the acknowledgement
      // leaves it, and one without active shares is not put in.
      a.OnOrderReceived(m, bid, ask, symData);
      // An order of this account that works on the executor counts in the buying power in
      // use from its acknowledgement on (placement only tried it on a copy of the model).
      if (!m.historical && m.legNumber == 0 && m.orderKey != 0)
        if (auto order = a.FindOrderByKey(m.orderKey); order && order->activeShares > 0)
          // Another device's order went into the model with its create record, as it stands:
          // taking it out and in again costs a walk over every hedge of the underlier.
          if (!a.Acks().TakeModelledAtCreate(order->orderId) || !order->legs.empty() || !a.impl->bpModel ||
              !a.impl->bpModel->HoldsWorkingOrder(order->orderId, order->activeShares))
            account_replies::ModelTakeOrder(a, *order);
      return;
    }
    case kCancel: {
      auto& m = *static_cast<const MsgRspCancel*>(message);
      a.LogEvent(m);
      a.OnCancelReply(m);
      return;
    }
    case kRejection: {
      auto& m = *static_cast<const MsgRspRejection*>(message);
      a.LogEvent(m);
      a.OnRspRejection(m);
      return;
    }
    case kCancelRejection: {
      auto& m = *static_cast<const MsgRspCancelRejection*>(message);
      a.LogEvent(m);
      a.OnCancelRejection(m);
      return;
    }
    case kKill: {
      auto& m = *static_cast<const MsgRspKill*>(message);
      a.LogEvent(m);
      a.OnKill(m);
      return;
    }
    case kOrderExecuted: {
      auto& m = *static_cast<const MsgRspOrderExecuted*>(message);
      a.LogEvent(m);
      // A live fill does not move the sequence; only the history counts towards it.
      if (IsHistoryMarked(m) && m.linkNumber > a.configSequence) a.configSequence = m.linkNumber;
      if (ValidSymData(symData)) {
        a.ProcessOnRspOrderExecuted(m, symData);
        return;
      }
      // After this line only a fill without any symbol is lost to the books; one that names its
      // symbol goes on with data made from the report.
      a.Log("ORDEREXECUTED", "Invalid symbol, " + m.Symbol() + ", for orderid/execid " +
                                 std::to_string(m.orderKey) + "/" + m.executionId);
      // Booked all the same, valued at the report's price, so the position and buying
      // power keep the fill.
      if (!m.Symbol().empty()) a.ProcessOnRspOrderExecuted(m, a.SymDataFromReport(m.Symbol(), m.price));
      return;
    }
    case kOrderPending:
      a.LogEvent(*static_cast<const MsgRspOrderPending*>(message));
      return;
    case kWriteRequestReject:
      a.OnWriteRequestReject(*static_cast<const MsgRspWriteRequestReject*>(message));
      return;
    case kWriteRequestChange:
      a.SwitchWriteAccess(static_cast<const MsgRspWriteRequestChange*>(message)->linkId);
      return;
    case kOvernightPosition:
    case kEstPrevOvernightExec: {
      // Both kinds are read through the type they share; the estimated one is cast down again for
      // its own handler.
      auto& m = *static_cast<const MsgRspOvernightPosition*>(message);
      if (ValidSymData(symData)) {
        if (message->type == kOvernightPosition)
          a.OnOvernightPosition(m, symData);
        else
          a.OnEstimatedOvernightPosition(static_cast<const MsgRspEstPrevOvernightExec&>(m), symData);
        return;
      }
      // Unlike a fill, an overnight position without valid symbol data is only logged and not
      // booked.
      a.Log(message->type == kOvernightPosition ? "OVERNIGHTPOSITION" : "ESTIMATIONOVERNIGHTPOSITION",
            "Invalid symbol, " + m.symbol + " " + std::to_string(m.shares) + " @ " + Fixed(m.costPrice));
      return;
    }
    case kOvernightPL: {
      auto& m = *static_cast<const MsgRspOvernightPL*>(message);
      // The same rule as for overnight positions: without valid data the amount is logged and goes
      // no further.
      if (ValidSymData(symData)) {
        a.OnOvernightPL(m, symData);
        return;
      }
      a.Log("OVERNIGHTPL", m.reportText + ", Invalid symbol, " + m.symbol + ", PnL = " + Fixed(m.amount));
      return;
    }
    case 318:
      a.OnAccSendOrder(*message);
      return;
    case 319:
      a.OnAccCancelOrder(*message);
      return;
    case 320:
      a.OnAccCloseoutAll(*message);
      return;
    case 321:
      a.OnAccCancelAll(*message);
      return;
    case AccountMessages::kReqAccSetExecutor:
      a.OnExecutorIpChange(static_cast<const AccountMessages::MsgReqAccSetExecutor*>(message)->executor);
      return;
    case AccountMessages::kMockExec:
      a.OnMockExecution(*static_cast<const AccountMessages::MsgMockExec*>(message), symData);
      return;
    case nbconfig::ConfigMessages::kRspRemoteExecutionsEnd: {
      // The replayed day is complete to this number of the executor's.
      int32_t complete = static_cast<const nbconfig::ConfigMessages::MsgRspAccountMark*>(message)->sequence;
      // Raised before the rejections below, which carry this number as their own.
      if (complete > a.configSequence) a.configSequence = complete;
      a.OnRemoteExecutionsEnd();
      // The executor's day is known to here: what it lacks of the lost link's orders never
      // reached it.
      RejectOrdersLostWithLink();
      return;
    }
    case nbconfig::ConfigMessages::kRspLocalEnd:
      a.OnLocalEnd();
      return;
    // A type let through by HandleMessage but without a case here has its turn in the queue and
    // then ends without effect.
    default:
      return;
  }
}

// Puts aside a reply whose order is not yet known by the executor's key, and returns true when it
// has done so; the caller must then leave the message alone. It is not held when it is the one
// being released (it would be held again without end), when no order is filed by its own number,
// when the key is known, or when the message lives in no buffer that could keep it.
bool AccountIntake::HoldUntilAcknowledged(const Message* message, int32_t key, double bid, double ask,
                                          const std::shared_ptr<const SymData>& symData) {
  if (message == releasingHeld_ || a.ordersByOrderId.empty() || a.ordersByKey.count(key) ||
      !message->buffer_from_this())
    return false;
  // The quotes and symbol data go along, so that the message is processed later with the values it
  // came with.
  a.impl->dependencyQueue->Add(std::make_shared<AwaitAcknowledgementDependency>(&a, message, key, bid, ask, symData,
                                                                                a.impl->dependencyQueue));
  return true;
}

// Makes symbol data from nothing but a report's symbol and price, so that a fill without data can
// still be booked. The same price stands in for the reference, the mark and the underlying; a
// report at 12.5 gives 12.5 in all four.
std::shared_ptr<const SymData> Account::SymDataFromReport(const std::string& symbol, double price) {
  auto d = std::make_shared<SymData>(symbol);
  d->refPrice = d->refPrice2 = price;
  d->mark = d->underlyingMark = price;
  d->marginPercent = 100;
  // Marked valid and complete, so that code testing these flags takes it like loaded data.
  d->valid = d->loaded = d->complete = true;
  return d;
}

// ---- the few-step handlers -----------------------------------------------------------------

void Account::OnConnectionEstablished() {
  // The logons go out first; observers and the configuration server hear of the connection
  // afterwards.
  impl->LogonLinks();
  NotifyObservers(AccountMessages::MsgAccountChange::Make(nullptr));
  // The executor address in use goes to the configuration server.
  if (configService && executor) {
    NBPtr::buffer_ptr ip = MakeMessage<nbconfig::ConfigMessages::MsgReqServiceIp>(name, executor->GetHost(), "E");
    if (ip) {
      NimbrelTrader::N_Buffer* item = ip.release();
      // release() gave up the holder's reference, so when the post is refused the item must be
      // released here or it leaks.
      if (!configService->PostCallItem(configService->Slot(), item)) item->Release();
    }
  }
}

void Account::OnConnectionLost() {
  // Noted before the links log off, from the posted orders as they stood when the connection went.
  intake_->NoteConnectionLost();
  impl->LogoffLinks("Connection Lost");
  NotifyObservers(AccountMessages::MsgAccountMessage::Make(this, "Executor not connected"));
}

void AccountIntake::RejectOrdersLostWithLink() {
  std::set<int32_t> lost;
  // Emptied first, so a second end mark finds nothing left and no order is rejected twice.
  lost.swap(lostWithLinkOrderIds_);
  std::string text;
  for (int32_t id : lost) {
    auto it = a.ordersByOrderId.find(id);
    // An order no longer filed by its own number has been settled some other way since the loss
    // and is passed over.
    if (it == a.ordersByOrderId.end()) continue;
    // A copy, not a reference into the map: the order must outlive its entry should the rejection
    // remove it.
    const std::shared_ptr<Order> order = it->second;
    text += "\t" + order->symbol + " refid: " + std::to_string(id) + " shares: " + std::to_string(order->activeShares) +
            "\n";
    // Made in the form of the executor's own rejection, so the order ends through the same handler
    // as a real one.
    MsgRspRejection rejection;
    rejection.receiveTime = plat::UtcNowTicks();
    rejection.referenceId = id;
    // There is no executor key for an order that never arrived, so the account's own number stands
    // in both fields.
    rejection.orderKey = id;
    rejection.number = 0;
    rejection.shares = order->activeShares;
    rejection.symbol = order->symbol;
    rejection.account = a.name;
    rejection.linkId = order->linkId;
    rejection.linkNumber = a.configSequence;
    rejection.reason = "Not received by the executor (connection lost)";
    rejection.Rekey(a.name);
    // Called directly, past the logging in ProcessOrderMessage; the one line after the loop lists
    // all of them instead.
    a.OnRspRejection(rejection);
  }
  if (!text.empty()) a.Log("ExecutorConfigResync", "Not received by the executor, rejecting:\n" + text);
}

// Closes what still works under the old day's keys, drops those keys and starts the sequence
// again. The old sequence is kept aside first, because the notice at the end still shows it after
// the reset to 0.
void Account::StartNewExecutorDay(int32_t executorSequence) {
  const int32_t before = configSequence;
  Log("ExecutorConfigResync", "Executor day restarted (Executor sequence #: " + std::to_string(executorSequence) +
                                  ", Config sequence #: " + std::to_string(before) + ")");
  // The restarted executor holds none of the old day's orders: a cancel of one would reach
  // the new day's order of the same key.
  std::vector<std::shared_ptr<Order>> working;
  // Gathered before anything is killed, so that OnKill can change activeOrders without disturbing
  // this walk. Entries under key 0 have no executor key and stay.
  for (const auto& [key, order] : activeOrders)
    if (key != 0 && order && order->activeShares > 0) working.push_back(order);
  for (const auto& order : working) {
    // Each order ends through the usual kill handler for all its open shares: one with 300 still
    // active gets a kill of 300.
    MsgRspKill kill;
    kill.orderKey = order->key;
    kill.shares = order->activeShares;
    kill.symbol = order->symbol;
    kill.account = name;
    kill.text1 = "executor day restarted";
    kill.Rekey(name);
    OnKill(kill);
  }
  // What is left under an executor key goes too, orders without active shares included, since the
  // new day may give the same key to another order. erase returns the next entry, so the walk
  // stays valid.
  for (auto it = activeOrders.begin(); it != activeOrders.end();) it = it->first != 0 ? activeOrders.erase(it) : std::next(it);
  for (auto it = ordersByKey.begin(); it != ordersByKey.end();) it = it->first != 0 ? ordersByKey.erase(it) : std::next(it);
  // The sequence only ever rises elsewhere. Left at 5000, it would ignore the new day's numbers
  // from 1 on until they passed it.
  configSequence = 0;
  fills_->StartExecutorDay(executorSequence);
  NotifyObservers(AccountMessages::MsgAccountMessage::Make(
      this, "The server's day was reset (E:" + std::to_string(executorSequence) + ", C:" + std::to_string(before) +
                "): orders of the day before it are closed"));
}

void AccountIntake::NoteConnectionLost() {
  // Only orders still filed by their own number are in doubt. They are added to those of an
  // earlier loss, so two losses before one replay lose none of them.
  for (int32_t id : postedOrderIds_)
    if (a.ordersByOrderId.count(id)) lostWithLinkOrderIds_.insert(id);
  // Orders posted from now on belong to the next connection.
  postedOrderIds_.clear();
}

void AccountIntake::ForgetPostedOrders() {
  postedOrderIds_.clear();
  lostWithLinkOrderIds_.clear();
}

// The cancelled, killed and rejected shares, in that order, from the replayed acknowledgement, or
// null when none was noted for the key. The pointer leads into the map and holds only while its
// entry does.
const std::array<int32_t, 3>* AccountIntake::ReplayedEnd(int32_t key) const {
  auto it = replayedEnds_.find(key);
  return it == replayedEnds_.end() ? nullptr : &it->second;
}

// The account's intake functions.
void Account::HandleMessage(const Message* message) { intake_->HandleMessage(message); }

void Account::ProcessOrderMessage(const Message* message, double bid, double ask,
                                  const std::shared_ptr<const SymData>& symData) {
  intake_->ProcessOrderMessage(message, bid, ask, symData);
}

bool Account::HoldUntilAcknowledged(const Message* message, int32_t key, double bid, double ask,
                                    const std::shared_ptr<const SymData>& symData) {
  return intake_->HoldUntilAcknowledged(message, key, bid, ask, symData);
}

void Account::RejectOrdersLostWithLink() { intake_->RejectOrdersLostWithLink(); }

namespace {
// Cancels asked for while no link was logged on go out once one is.
void SendUnsentCancels(Account& a) {
  // Gathered first, so that sending a cancel cannot disturb the walk over activeOrders. An order
  // without active shares has nothing left to cancel and is passed over.
  std::vector<std::shared_ptr<Order>> unsent;
  for (const auto& [key, order] : a.activeOrders)
    if (order && order->cancelUnsent && order->cancelPending && order->activeShares != 0) unsent.push_back(order);
  for (const auto& order : unsent) a.SendCancel(order);
}
}  // namespace

void Account::OnLogonAccepted(const MsgRspLogonAccepted& m) {
  if (Environment().multiLink) {
    // Write access is switched before the link is looked up, so it follows the executor's word
    // even when the answer belongs to a link this account does not know.
    SwitchWriteAccess(m.writeLinkId);
    AccountLink* l = FindLink(m.linkId);
    if (!l) return;
    l->loggedOn = true;
    // Nobody holds write access, so a link logged on under its own account asks for it.
    if (m.writeLinkId == 0 && l->logonAccount == l->account) l->RequestWriteAccess();
    // Cancels leave only when the current link itself has logged on; another link's logon does not
    // send them.
    if (l == currentLink) SendUnsentCancels(*this);
    l->OnLogonAnswered(true);
    return;
  }
  if (!currentLink) return;
  currentLink->loggedOn = true;
  if (repeatCancelEnabled) impl->ArmRepeatCancel();
  // Comes after loggedOn is set, since these are the cancels that had waited for a logged-on link.
  SendUnsentCancels(*this);
  currentLink->OnLogonAnswered(true);
}

void Account::OnLogonDenied(const MsgRspLogonDenied& m) {
  AccountLink* l = Environment().multiLink ? FindLink(m.linkId) : currentLink;
  if (l) {
    // Both flags go, so the link counts neither as logged on nor as waiting for an answer.
    l->loggedOn = l->logonSent = false;
    l->OnLogonAnswered(false);
  }
  // The host only while the executor connection is traced.
  const std::string host = executor && executor->Impl()->traceToLog ? executor->GetHost() + " " : std::string();
  Log("EXECUTORLOGON:", "LOGON REJECTED BY EXECUTOR " + host + "(" + m.reason + ")");
  // Every order is refused from now on: the trader is told why, not only the log.
  NotifyObservers(AccountMessages::MsgAccountMessage::Make(this, "LOGON REJECTED BY EXECUTOR (" + m.reason + ")"));
}

void Account::OnWriteRequestReject(const MsgRspWriteRequestReject& m) {
  if (!Environment().multiLink) return;
  AccountLink* l = FindLink(m.linkId);
  if (!l) return;
  // Refused to the link that holds write access, it means the access is lost, so the account is
  // left with no write link. For any other link only its own request fails, and what was waiting
  // on it is aborted with the reason.
  if (m.linkId == writeLinkId) {
    SwitchWriteAccess(0);
    return;
  }
  l->writeAccess = 0;
  l->AbortPending("Write request rejected (" + m.reason + ")");
}

void Account::OnMaxOrderShares(const MsgRspMaxOrderShares& m) {
  maxOrderShares = m.maxOrderShares;
  maxOrderShares2 = m.maxOrderShares2;
  marginGroup = m.marginGroup;
  routeFlag = m.routeFlag;
}

void Account::OnPositionReport(const MsgRspPosition& m) {
  // The report is only logged; it changes no position.
  Log("POSITION: ", m.symbol + ", " + EasternStamp(m.time) + ", " + std::to_string(m.shares) + ", " + Fixed(m.price));
}

void Account::OnBuyingPowerReport(const MsgRspBuyingPower& m) {
  // The executor's amount is kept twice: multiplied for the account's base (50,000 at a multiplier
  // of 2 gives 100,000) and as reported, which the in-use check tests before it cancels anything.
  baseBP.Set(1, m.amount1 * bpMultiplier.Get(1));
  impl->executorBP.Set(1, m.amount1);
  // With the flag set the two further figures keep their earlier values, and a value other than 0
  // goes to the trading day instead.
  if (!m.flag) {
    bpFigures[0].Set(1, m.amount2);
    bpFigures[1].Set(1, m.amount3);
  } else if (m.value != 0) {
    Services().TradingDayValue(m.value);
  }
  // Armed after the new figures are stored, as a smaller buying power may leave working orders
  // above it.
  impl->StartBPInUseJob();
  Log("BPLog", "Base BP = " + Fixed(impl->executorBP[0]));
  NotifyObservers(AccountMessages::MsgAccountChange::Make(nullptr));
  // When no message can be built, the detailed figures are left out; the plain change notice above
  // has already gone to the observers.
  if (auto p = AccountMessages::MsgBPChange::Make()) {
    auto* bp = const_cast<AccountMessages::MsgBPChange*>(static_cast<const AccountMessages::MsgBPChange*>(MessageOf(p)));
    bp->amounts[0] = baseBP;
    bp->amounts[1] = impl->executorBP;
    bp->amounts[2] = bpFigures[0];
    bp->amounts[3] = bpFigures[1];
    bp->amounts[4] = bpMultiplier;
    bp->buyingPower = GetBuyingPower();
    NotifyObservers(std::move(p));
  }
}

void Account::OnGrossMargin(double value) {
  // Until the first report this is NaN, set at construction, and NaN compares false with every
  // number; code that reads it must test for that.
  impl->grossMargin = value;
  NotifyObservers(AccountMessages::MsgAccountChange::Make(nullptr));
}

}  // namespace nbaccounts
