#include "Business/accounts/LogonSync.h"

#include <algorithm>
#include <cstdlib>

#include "Business/accounts/Account.h"
#include "Business/accounts/AccountIntake.h"
#include "Business/accounts/ComplexCollectors.h"
#include "config/ConfigMessages.h"
#include "net/InternalMessages.h"
#include "net/Service.h"

using nbrt::Message;

namespace ExecutorMessages = nborders::ExecutorMessages;

namespace InternalMessages = nbnet::InternalMessages;
using nbnet::Service;

namespace nb_adt = nbcommon::nb_adt;

using namespace ExecutorMessages;

namespace nbaccounts {

namespace {
constexpr const char* kCategory = "ExecutorConfigResync";

std::string Pair(int32_t a, int32_t b) { return "(" + std::to_string(a) + ", " + std::to_string(b) + ")"; }
}  // namespace

std::function<int()>& ExecutorLogonAcceptedDependency::Random() {
  static std::function<int()> random = [] { return std::rand(); };
  return random;
}

ExecutorLogonAcceptedDependency::ExecutorLogonAcceptedDependency(Account* a, const Message* m,
                                                                 const std::weak_ptr<DependencyQueue>& q)
    : AccountMessageDependencyBase(a, m, q),
      executorSequence(static_cast<const MsgRspLogonAccepted*>(m)->logonValue),
      reachedSequence(a->configSequence) {}

void ExecutorLogonAcceptedDependency::Start() {
  const AccountEnvironment& env = account->Environment();
  int32_t c = account->configSequence;
  const int32_t e = executorSequence;
  std::string prefix = !env.multiLink          ? "Executor syncing disabled, single-account mode "
                       : env.sequenceCheck      ? "Executor syncing enabled "
                                                : "Executor syncing disabled ";
  account->Log(kCategory, prefix + "(Executor sequence #: " + std::to_string(e) +
                              ", Config sequence #: " + std::to_string(c) + ")");
  if (env.multiLink && env.sequenceCheck && c > e) {
    // The account is ahead of the executor: the executor's day started again (it was
    // restarted). Left alone, every fill and acknowledgement of the new day would stay below
    // the old day's numbers and be refused as repeats. The new day is taken from its start:
    // the old day's orders are closed, the numbers start afresh and the day is asked for
    // again up to the executor's number, as an account behind it does.
    account->Log(kCategory, "Ignoring some executor messages");
    account->StartNewExecutorDay(e);
    c = account->configSequence;
    reachedSequence = c;
  }
  // Single-link mode never resynchronises. It recovers the day the configuration server
  // replays at login and every reply after a logon; what the executor did while the link
  // was down (fills, cancels, ends, another device's orders) stays unknown until the next
  // login replays the day.
  if (!env.multiLink || c == e || !env.sequenceCheck) {
    // Mend: nothing happened on the executor since the account's last number, so an order
    // written before the connection was lost and still unacknowledged never reached it.
    // Released as it is, such an order stayed pending for ever, holding its pending shares
    // and buying power; it is rejected once the logon is processed.
    rejectLostOrders = env.multiLink && env.sequenceCheck && c == e;
    Release();
    return;
  }
  account->Log(kCategory, "Rerequesting config messages");
  account->RequestHistory(c);
}

void ExecutorLogonAcceptedDependency::Release() {
  synced = true;
  ScheduleRelease();
}

const Message* ExecutorLogonAcceptedDependency::HeldMessage(const Dependency& d) {
  // Another logon acceptance is a dependency of its own, never examined.
  if (nb_adt::is<ExecutorLogonAcceptedDependency>(d) || nb_adt::is<AwaitAcknowledgementDependency>(d)) return nullptr;
  return d.HeldMessage();
}

bool ExecutorLogonAcceptedDependency::PreHandle(const std::shared_ptr<Dependency>& arrival) {
  if (synced) return false;
  const Message* m = HeldMessage(*arrival);
  if (!m) return false;
  const int32_t e = executorSequence;
  // Mend: a message without a sequence number is not in the history, which is replayed by
  // number; dropped as "covered", it was lost (a rejection without one left its order
  // pending for ever). It waits for the history instead.
  auto deferBySequence = [&] {
    const int32_t s = MessageSequence(*m);
    if (s == 0 || s > e) deferred.push_back(arrival);
  };
  bool taken = true;
  switch (m->type) {
    case InternalMessages::kConnectionEstablished:
    case InternalMessages::kConnectionLost: {
      Service* s = m->type == InternalMessages::kConnectionEstablished
                       ? static_cast<const InternalMessages::MsgConnectionEstablished*>(m)->service
                       : static_cast<const InternalMessages::MsgConnectionLost*>(m)->service;
      if (s != account->executor) return false;
      deferred.push_back(arrival);
      break;
    }
    case kOrderReceived:
    case kOrderExecuted:
      if (IsHistoryMarked(*m)) {
        int32_t s = MessageSequence(*m);
        if (account->configSequence < s && s <= e) {
          history.push_back(arrival);
          bool raises = m->type == kOrderExecuted || static_cast<const MsgRspOrderReceived*>(m)->legNumber == 0;
          if (raises) reachedSequence = std::max(reachedSequence, s);
        }
        break;
      }
      deferBySequence();
      break;
    case kCreateOrder:
      deferBySequence();
      break;
    case kLogonAccepted:
      deferred.push_back(arrival);
      break;
    case nbconfig::ConfigMessages::kRspRemoteExecutionsEnd: {
      // Mend: the executor numbers every reply (cancels, kills, rejections too) while the
      // replay holds only acknowledgements and executions, so a day whose last numbered reply
      // was neither never reached the executor's number: the synchronisation failed and the
      // executor was disconnected. The end of the replay says how far the history is complete.
      int32_t complete = static_cast<const nbconfig::ConfigMessages::MsgRspAccountMark*>(m)->sequence;
      if (complete <= e) reachedSequence = std::max(reachedSequence, complete);
      OnHistoryEnd(arrival);
      break;
    }
    default:
      if (IsSequencedOrderMessage(m->type))
        deferBySequence();
      else if (IsHeldUntilSynced(m->type))
        deferred.push_back(arrival);
      else
        taken = false;
      break;
  }
  if (!synced && reachedSequence >= e) Release();
  return taken;
}

void ExecutorLogonAcceptedDependency::OnHistoryEnd(const std::shared_ptr<Dependency>& arrival) {
  // Mend, with the end's sequence number (PreHandle): the end that completes the history
  // must come after it. Queued as it came, it was processed ahead of the history it ends
  // and again from the history; so every end is taken over and only the last is kept, at
  // the history's end.
  history.erase(std::remove_if(history.begin(), history.end(),
                               [](const auto& d) {
                                 const Message* m = HeldMessage(*d);
                                 return m && m->type == nbconfig::ConfigMessages::kRspRemoteExecutionsEnd;
                               }),
                history.end());
  history.push_back(arrival);
  if (reachedSequence >= executorSequence) return;
  ++retries;
  if (retries >= 3) {
    Fail();
    return;
  }
  const int r = Random()();
  const int64_t delayMs = retries == 1 ? 5000 + r % 5000 : 10000 + r % 10000;
  account->Log(kCategory, "Retrying synchronizing account with executor " + Pair(executorSequence, reachedSequence));
  std::weak_ptr<bool> token = alive_;
  account->PostDelayed(
      [this, token] {
        if (token.lock() && !synced) Start();
      },
      delayMs * 10000);
}

void ExecutorLogonAcceptedDependency::Fail() {
  account->Log(kCategory, "Failed synchronizing account with executor " + Pair(executorSequence, reachedSequence));
  if (Service* executor = account->executor) {
    executor->Impl()->reconnect = false;
    executor->Disconnect();
  }
  account->NotifyObservers(AccountMessages::MsgAccountMessage::Make(
      account, "Unable to retrieve full account history (E:" + std::to_string(executorSequence) +
                   ", C:" + std::to_string(reachedSequence) + ")"));
}

void ExecutorLogonAcceptedDependency::Handle() {
  auto q = queue.lock();
  if (!q) return;
  account->ProcessOrderMessage(message_, 0.0, SymDataRequest::kNoPrice, nullptr);
  if (rejectLostOrders) account->RejectOrdersLostWithLink();
  auto h = std::move(history);
  auto d = std::move(deferred);
  for (auto& x : h) q->Add(x);
  for (auto& x : d) q->Add(x);
}

}  // namespace nbaccounts
