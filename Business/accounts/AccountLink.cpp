/*
 * Posts an account's logon, logoff and write access requests to its executor and keeps orders back
 * while access is outstanding. A logon that depends on another account's link leaves a weak
 * reference in that link's awaiting_ list, and OnLogonAnswered runs Logon again from there. Orders
 * enter through Hold, which posts them or queues them in pending and opens a request;
 * OnWriteAccessGranted or AbortPending then empties the queue and closes that request. request_
 * numbers the requests, so a time-out can tell whether its own is still open.
 */
#include "Business/accounts/AccountLink.h"

#include <cmath>
#include <cstdio>

#include "Business/accounts/Account.h"
#include "Business/orders/ExecutorMessages.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSections.h"
#include "net/InternalMessages.h"
#include "net/Service.h"
#include "platform/core/Clock.h"
#include "runtime/NumberText.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;

using nborders::IsBuySide;
namespace ExecutorMessages = nborders::ExecutorMessages;

using nbconfig::QVConfig;
using nbconfig::RightsOf;
using nbnet::EditMessage;
using nbnet::MakeMessage;
using nbnet::MessageOf;

using nbrt::FormatNumberText;
using nbrt::NumberBuffer;
using nbrt::NumberStyle;
using nbrt::SignMode;

using namespace ExecutorMessages;

namespace nbaccounts {

namespace {
bool ExecutorReady(const Account& account) { return account.executor && account.executor->IsConnected(); }
}  // namespace

// A null logon means the account logs on for itself, so AwaitedLogon finds nothing to wait for.
// Without multi-link, writeAccess starts at 2, the value Hold takes as granted, and orders go
// straight out.
AccountLink::AccountLink(int32_t id, std::string n, Account* acc, Account* logon, int32_t value, bool multiLink)
    : name(std::move(n)),
      account(acc),
      logonAccount(logon ? logon : acc),
      created(plat::UtcNowTicks()),
      writeAccess(multiLink ? 0 : 2),
      linkId(id),
      linkValue(value) {}

// A link that logs on with another account's logon goes after that account's own logon is
// accepted on the connection they share, whichever account was ready first. Mend: the codec
// labels the connection's records with the account of the last accepted logon, so the trader's
// logon accepted after the second account's put the trader's name on the second account's
// orders.
AccountLink* AccountLink::AwaitedLogon() const {
  Account* trader = logonAccount;
  // A trader with executions disabled is not waited for: Logon refuses its links, so no answer
  // would come to wake this one.
  if (trader == account || !trader || trader->executor != account->executor || !trader->executionsEnabled)
    return nullptr;
  AccountLink* own = nullptr;
  trader->ForEachLink([&](AccountLink& l) {
    // The trader's first link using its own logon counts; its links that borrow another account's
    // logon are passed over.
    if (!own && l.logonAccount == trader) own = &l;
  });
  // A denied logon ends the wait as an accepted one does; otherwise the woken link would queue
  // itself again.
  return own && !own->loggedOn && !own->logonDenied_ ? own : nullptr;
}

bool AccountLink::Logon() {
  if (!account->executionsEnabled || !ExecutorReady(*account)) return false;
  if (!account->initialized || logonSent) return false;
  if (AccountLink* awaited = AwaitedLogon()) {
    // logonSent is still false here, so the later call gets past the guard above. A link queued
    // twice logs on once, since the second wake-up finds logonSent set.
    awaited->awaiting_.push_back(weak_from_this());
    return false;
  }
  logonSent = true;
  // A new attempt clears the earlier denial, so dependent links wait for the new answer.
  logonDenied_ = false;
  auto p = MakeMessage<MsgReqLogon>(account->name);
  if (!p) return false;
  auto* m = EditMessage<MsgReqLogon>(p);
  m->password = logonAccount->logonPassword;
  m->deviceId = account->Environment().deviceName;
  m->primaryAccount = logonAccount->name;
  m->linkId = linkId;
  m->logonNumber = 0;
  // The user's own right decides when a configuration exists; the environment's setting is the
  // fallback.
  QVConfig* current = account->UserConfig();
  m->autoCancelAtLogoff =
      current ? RightsOf(current)->UserRightsAutoCancelAtLogoff.value : account->Environment().autoCancelAtLogoff;
  m->serverFlag = false;
  return account->PostToExecutor(std::move(p));
}

void AccountLink::OnLogonAnswered(bool accepted) {
  // Set before the waiting links run, because their Logon reads it through AwaitedLogon. For an
  // accepted logon, loggedOn must already be true when this is called, or they queue again.
  logonDenied_ = !accepted;
  std::vector<std::weak_ptr<AccountLink>> waiting;
  // Swapped out first, since a Logon called in the loop may append to awaiting_ and invalidate the
  // iteration.
  waiting.swap(awaiting_);
  for (const auto& w : waiting)
    if (auto l = w.lock()) l->Logon();
}

bool AccountLink::Logoff(const std::string& reason) {
  bool wasActive = logonSent || loggedOn;
  // Cleared even when the executor is disconnected and nothing can be sent, so that a later Logon
  // is not blocked by logonSent.
  logonSent = loggedOn = false;
  if (!ExecutorReady(*account) || !wasActive) return false;
  auto p = MakeMessage<MsgReqLogoff>(account->name);
  if (!p) return false;
  auto* m = EditMessage<MsgReqLogoff>(p);
  m->deviceId = account->Environment().deviceName;
  m->primaryAccount = logonAccount->name;
  m->reason = reason;
  m->linkId = linkId;
  m->serverFlag = false;
  return account->PostToExecutor(std::move(p));
}

bool AccountLink::RequestWriteAccess() {
  // Asking again while a request is open posts the message again under the same number, so the
  // time-out already armed still applies.
  if (!writeRequested) ++request_;
  writeRequested = true;
  auto p = MakeMessage<MsgReqWriteRequest>(account->name);
  if (!p) return false;
  auto* m = EditMessage<MsgReqWriteRequest>(p);
  m->primaryAccount = logonAccount->name;
  m->linkId = linkId;
  return account->PostToExecutor(std::move(p));
}

bool AccountLink::Hold(NBPtr::buffer_ptr message) {
  if (writeAccess == 2) {
    account->PostToExecutor(std::move(message));
    return false;
  }
  pending.push_back(std::move(message));
  if (writeRequested) return false;  // the held order waits for that request's outcome
  // Of three orders held in a row, the first opens the request and returns true and the other two
  // return false, so one time-out covers them all.
  RequestWriteAccess();
  return true;
}

void AccountLink::SendOrderOnWriteAccess(NBPtr::buffer_ptr message) {
  if (Hold(std::move(message))) ArmTimeout();
}

void AccountLink::ArmTimeout() {
  // The weak reference lets the link be destroyed before the delay ends; the callback then does
  // nothing.
  std::weak_ptr<AccountLink> self = weak_from_this();
  uint64_t request = request_;
  int64_t delay = static_cast<int64_t>(account->Environment().writeAccessTimeoutMs) * plat::kTicksPerMs;
  account->PostDelayed(
      [self, request] {
        if (auto link = self.lock()) link->OnTimeout(request);
      },
      delay);
}

void AccountLink::OnTimeout(uint64_t request) {
  // Mend: a time-out belongs to its request. Run for a request already answered (access
  // granted, then lost again), it rejected the orders held under a later request before
  // their own time-out; once its request was answered it does nothing.
  if (request != request_ || !writeRequested) return;
  AbortPending("Write access request timeout");
}

std::string AccountLink::FormatGroupedPrice(double price) {
  // A price that is no number has no digits to group: its plain text.
  if (!std::isfinite(price)) return std::isnan(price) ? "NaN" : price < 0 ? "-Infinity" : "Infinity";
  NumberBuffer buffer;
  return std::string(FormatNumberText(buffer, price, NumberStyle{2, 4, true, true, SignMode::kMinusOnly}));
}

// The message must be a create request, as the cast is unchecked; both callers test the type
// first. A buy of 100 ABC at 1234.5 gives "ABC BUY 1,234.50 100" after the tab.
std::string AccountLink::OrderLine(const NBPtr::buffer_ptr& message) {
  auto* m = static_cast<const MsgReqCreateOrder*>(MessageOf(message));
  return "\t" + m->symbol + " " + (IsBuySide(m->side) ? "BUY " : "SELL ") + FormatGroupedPrice(m->price) + " " +
         std::to_string(m->shares) + "\n";
}

void AccountLink::OnWriteAccessGranted() {
  std::deque<NBPtr::buffer_ptr> taken;
  // The queue is emptied before anything is posted, so an order held during the loop joins a fresh
  // queue. writeAccess is not changed here.
  taken.swap(pending);
  writeRequested = false;
  std::string text = "Access granted, sending:\n";
  for (auto& p : taken) {
    const Message* m = MessageOf(p);
    if (!m || m->type != kCreateOrder) continue;
    // The line is built before the post, which gives the buffer away.
    text += OrderLine(p);
    account->PostToExecutor(std::move(p));
  }
  account->Log("WriteRequest", text);
}

void AccountLink::AbortPending(const std::string& reason) {
  std::deque<NBPtr::buffer_ptr> taken;
  taken.swap(pending);
  // Closing the request makes its time-out a no-op and lets the next held order open a new one,
  // even when nothing was queued.
  writeRequested = false;
  if (taken.empty()) return;
  std::string text = reason + ", not sending:\n";
  for (auto& p : taken) {
    const Message* msg = MessageOf(p);
    if (!msg || msg->type != kCreateOrder) continue;
    auto* request = static_cast<const MsgReqCreateOrder*>(msg);
    text += OrderLine(p);
    MsgRspRejection rejection;
    rejection.receiveTime = plat::UtcNowTicks();
    rejection.referenceId = request->referenceId;
    // The order was never posted, so its reference id serves as the order key too, and the full
    // share count is rejected.
    rejection.orderKey = request->referenceId;
    rejection.number = 0;
    rejection.shares = request->shares;
    rejection.symbol = request->symbol;
    rejection.account = account->name;
    rejection.linkId = linkId;
    rejection.linkNumber = account->configSequence;
    rejection.reason = reason;
    rejection.Rekey(account->name);
    account->OnRspRejection(rejection);
  }
  account->Log("WriteRequest", text);
}

}  // namespace nbaccounts
