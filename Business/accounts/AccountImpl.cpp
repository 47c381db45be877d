/*
 * Runs the account's deferred work and the checks behind it, reading the owning account's orders,
 * positions and links directly. A buying-power report or a new unrealised-loss figure arms a
 * delayed check, which asks the model what each working order requires and cancels orders until
 * the excess is covered. The repeat-cancel job arms itself again for as long as a cancel is
 * pending. The duplicate guard, the numbering of other devices' orders and the inside-quote
 * look-ups each keep a map here, and Reset empties these together with the model.
 */
#include "Business/accounts/AccountImpl.h"

#include <algorithm>
#include <cmath>

#include "Business/accounts/Account.h"
#include "Business/accounts/TradingMonitor.h"
#include "Business/accounts/AccountLink.h"
#include "Business/accounts/Position.h"
#include "Business/accounts/SymDataRequest.h"
#include "Business/accounts/UnderlierGroup.h"
#include "platform/core/Clock.h"
#include "runtime/PriceTolerance.h"

using nborders::BPAmount;
using nborders::Order;
using nborders::bp_check;
using nborders::uninitiated;

using nbconfig::BPCalcParameters;
using nbrt::Recurring;

using nbrt::PriceAtOrBelow;
using nbrt::kPriceTolerance;

namespace nbaccounts {

// The jobs capture this, so the object must stay at one address for as long as they can run. The
// model is made in the body because it needs both the account and the calculation parameters.
AccountImpl::AccountImpl(Account* acc)
    : account(acc),
      bpInUseJob([this] { CheckBPInUse(); }),
      repeatCancelJob([this] {
        // This run has used up its arming; the flag returns only if a cancel is still pending and
        // the job accepts the next delay. Without a write link nothing is resent, yet the job goes
        // on while a cancel is pending.
        repeatCancelArmed = false;
        if (account->writeLink) account->RepeatCancels();
        if (AnyCancelPending()) RearmRepeatCancel();
      }),
      timedOrdersJob([this] { account->AutoCancelTimedOrders(); }),
      grossMargin(std::nan("")),
      pmSubscription(std::make_unique<PMSubscriptionImpl>(acc)),
      marketDataJob([this] { RunMarketDataJob(); }),
      summaryJob([this] { account->RefillSummary(); }),
      shortSaleRefreshJob([this] { RefreshQueuedPositions(); }),
      calcParameters(std::make_shared<const BPCalcParameters>()) {
  externalOrderIds.max_load_factor(1.0);
  buyDuplicates.max_load_factor(1.0);
  sellDuplicates.max_load_factor(1.0);
  bpModel = BPModel::Make(account, calcParameters, 0);
}

AccountImpl::~AccountImpl() = default;

// The due times of the repeat-cancel job read the system clock directly, so a clock set here does
// not move them.
int64_t AccountImpl::Now() const { return now ? now() : plat::UtcNowTicks(); }

// Null leaves the present parameters in place. The member takes its copy before the move empties
// the argument, and the model then shares the same set.
void AccountImpl::SetCalcParameters(std::shared_ptr<const BPCalcParameters> parameters) {
  if (!parameters) return;
  calcParameters = parameters;
  bpModel->SetParameters(std::move(parameters));
}

void AccountImpl::StartBPInUseJob() { bpInUseJob.ScheduleAfter(kJobDelay); }

void AccountImpl::CheckBPInUse() {
  BPAmount inUse = account->GetBPInUse();
  BPAmount bp = account->GetBuyingPower();
  // Mend: until the executor has reported the account's buying power there is none to exceed
  // (an unknown buying power is not 0: every working order would be cancelled).
  if (!account->initialized || !account->writeLink || !executorBP.IsValid() || !inUse.ExceedsPositive(bp)) return;
  // Excess per component: 120,000 in use against 100,000 gives a need of 20,000. Component 2 is
  // then replaced by component 0 less component 3.
  BPAmount need;
  for (int i = 0; i < 4; ++i) need[i] = inUse[i] - bp[i];
  need[2] = need[0] - need[3];
  double freedMain = 0, freedSecond = 0;
  // A figure within its limit needs nothing, and starting at 0.01 freed puts it ahead of its zero
  // need before the loop begins.
  if (PriceAtOrBelow(inUse[0], bp[0])) {
    need[0] = need[2] = 0;
    freedMain = 0.01;
  }
  if (PriceAtOrBelow(inUse[1], bp[1])) {
    need[1] = 0;
    freedSecond = 0.01;
  }
  std::string text = "BP:" + bp.ToString() + " BPInUse:" + inUse.ToString() + " Need to free:" + need.ToString();
  bool changed = false;
  // The check runs again and again, so the excess is logged only when a component has moved by the
  // tolerance since the last logged one. The cancelling below goes on either way.
  for (int i = 0; i < 4; ++i) changed |= std::fabs(inUse[i] - lastBPInUse[i]) >= kPriceTolerance;
  if (changed) {
    lastBPInUse = inUse;
    account->Log("BP EXCEEDED", text);
  }
  // Newest first, until both needs are freed.
  std::vector<std::shared_ptr<Order>> newestFirst;
  // Copied out with shared ownership, so that no iterator of activeOrders is held while
  // CancelOrder runs.
  for (auto it = account->activeOrders.rbegin(); it != account->activeOrders.rend(); ++it)
    newestFirst.push_back(it->second);
  for (const auto& order : newestFirst) {
    if (freedMain > need[0] + kPriceTolerance && freedSecond > need[1] + kPriceTolerance) break;
    if (order->activeShares == 0 || order->cancelType != uninitiated || !PriceAtOrBelow(freedMain, need[0])) continue;
    // The model files an order by its number, not the executor's key.
    double requirement = bpModel->OrderRequirement(order->orderId);
    // An order whose cancel is already pending counts as freed. With 20,000 needed and orders
    // requiring 15,000, 10,000 and 5,000 from the newest on, the first two are cancelled (15,000,
    // then 25,000 freed) and the third stays.
    if (order->cancelPending || requirement > kPriceTolerance) freedMain += requirement;
    if (requirement > kPriceTolerance) account->CancelOrder(order, bp_check, Now());
  }
}

// Counts equal orders within one clock second, buys apart from the other sides; a limit of 0 turns
// the guard off. With a limit of 2, the first order of a second sets the count to 1, the second
// passes at 2, and the third is refused and its symbol restricted.
bool AccountImpl::CheckDuplicate(const std::string& symbol, int32_t shares, const std::string& route, double price,
                                 char side) {
  if (dupOrderLimit == 0) return true;
  int64_t second = Now() / 10'000'000;
  bool buy = side == 'B';
  auto& map = buy ? buyDuplicates : sellDuplicates;
  int64_t& stored = buy ? buyDupSecond : sellDupSecond;
  // The price enters the key as whole millionths (10.25 becomes 10250000), so a difference below
  // that does not make another order.
  std::string key = route + symbol + "|" + std::to_string(static_cast<uint64_t>(price * 1000000.0)) + "|" +
                    std::to_string(shares);
  // At or below, not just equal: a clock that steps back goes on counting in the stored second.
  if (second <= stored) {
    int32_t count = ++map[key];
    if (count > dupOrderLimit) {
      if (account->tradingMonitor) account->tradingMonitor->RestrictSymbol(symbol);
      return false;
    }
    return true;
  }
  stored = second;
  map.clear();
  map[key] = 1;
  return true;
}

// Orders of the account's own links keep their number; another link's order gets one of this
// account's, the same at each call. With nextOrderId at 41, foreign order 7 becomes 42; asked
// again, 43 is taken, the entry 42 is found and the counter goes back to 42.
int32_t AccountImpl::MapExternalOrderId(int32_t linkId, int32_t orderId) {
  if (!account->Environment().multiLink || account->FindLink(linkId)) return orderId;
  int32_t fresh = ++account->nextOrderId;
  auto& ids = externalOrderIds[linkId];
  auto [it, inserted] = ids.emplace(orderId, fresh);
  if (inserted) return fresh;
  if (account->nextOrderId == fresh) --account->nextOrderId;  // given back
  return it->second;
}

int32_t AccountImpl::KnownClientOrderNumber(int32_t linkId, int32_t orderId) const {
  if (!account->Environment().multiLink || linkId == 0 || account->FindLink(linkId)) return orderId;
  // Looked up with find, since indexing would add an empty entry for an unknown link.
  auto ids = externalOrderIds.find(linkId);
  if (ids == externalOrderIds.end()) return 0;
  auto it = ids->second.find(orderId);
  return it == ids->second.end() ? 0 : it->second;
}

void AccountImpl::LogonLinks() {
  account->ForEachLink([](AccountLink& l) { l.Logon(); });
}

void AccountImpl::LogoffLinks(const std::string& reason) {
  if (account->Environment().multiLink) account->SwitchWriteAccess(account->writeLinkId);
  account->ForEachLink([&](AccountLink& l) { l.Logoff(reason); });
}

// Fewer samples than before drop the oldest ones; a count of 0 stops the timer and clears the
// modification. The period becomes 100-ns ticks: 1000 ms is 10,000,000.
void AccountImpl::InitUnrealizedBPMod(uint32_t periodMs, uint32_t count) {
  unrealizedSampleCount = count;
  while (unrealizedSamples.size() > count) unrealizedSamples.pop_front();
  if (count == 0) {
    unrealizedTimer.reset();
    unrealizedBPMod = 0;
    return;
  }
  unrealizedTimer = std::make_unique<Recurring>([this] { SampleUnrealized(); },
                                                static_cast<int64_t>(periodMs) * plat::kTicksPerMs);
}

void AccountImpl::SampleUnrealized() {
  if (unrealizedSampleCount == 0) return;
  double pl = 0;
  if (account->summary) pl = account->summary->unrealizedPL[account->plMethod == 0 ? 0 : 1][0];
  // Only a loss counts, as a positive number; a gain, or no summary yet, is a sample of 0.
  double sample = pl < 0 ? -pl : 0;
  if (unrealizedSamples.size() >= unrealizedSampleCount) unrealizedSamples.pop_front();
  unrealizedSamples.push_back(sample);
  size_t n = unrealizedSamples.size();
  // The mean leaves out the largest and the smallest sample, so below three there is nothing to
  // average and n - 2 would be no divisor. Samples 100, 300, 200, 900 and 0 give (1500 - 900 - 0)
  // / 3 = 200.
  if (n < 3) return;
  double sum = 0, largest = unrealizedSamples.front(), smallest = unrealizedSamples.front();
  for (double s : unrealizedSamples) {
    sum += s;
    largest = std::max(largest, s);
    smallest = std::min(smallest, s);
  }
  double rest = sum - largest - smallest;
  double mean = std::fabs(rest) < kPriceTolerance ? 0 : rest / static_cast<double>(n - 2);
  // A window not yet full weighs less: 3 samples of 24 give the cube root of 0.125, so half the
  // mean.
  if (n < unrealizedSampleCount) mean *= std::cbrt(static_cast<double>(n) / static_cast<double>(unrealizedSampleCount));
  unrealizedBPMod = mean;
  StartBPInUseJob();
}

void AccountImpl::RefreshQueuedPositions() {
  std::set<std::shared_ptr<Position>> queued;
  // Taken out first: a position queued during the refresh lands in the emptied set and waits for
  // the next run, instead of changing the set being walked.
  queued.swap(queuedPositions);
  for (const auto& p : queued) account->RefreshShortSaleQueues(p);
}

// A time-out of 60,000 ms gives 3000 + 50 = 3050 ms; up to 40,000 ms the floor of 2000 holds,
// giving 2050.
int64_t AccountImpl::RepeatCancelStartMs(int32_t t) { return std::max<int64_t>(2000, t / 20) + 50; }

// 60,000 ms gives 63,000. The time-out is widened before the sum, so a large one cannot overflow
// 32 bits.
int64_t AccountImpl::RepeatCancelPeriodMs(int32_t t) { return int64_t{t} + std::max<int64_t>(2000, t / 20); }

void AccountImpl::ArmRepeatCancel() {
  repeatCancelStarted = true;
  const int64_t delay = RepeatCancelStartMs(account->Environment().accountTimeoutMs) * plat::kTicksPerMs;
  // The flag and the due time change only when the job accepts the delay; otherwise they go on
  // describing the earlier arming.
  if (repeatCancelJob.ScheduleAfter(delay)) {
    repeatCancelArmed = true;
    repeatCancelDue = plat::UtcNowTicks() + delay;
  }
}

void AccountImpl::RearmRepeatCancel() {
  const int64_t delay = RepeatCancelPeriodMs(account->Environment().accountTimeoutMs) * plat::kTicksPerMs;
  if (repeatCancelJob.ScheduleAfter(delay)) {
    repeatCancelArmed = true;
    repeatCancelDue = plat::UtcNowTicks() + delay;
  }
}

void AccountImpl::WakeRepeatCancel() {
  // Before a logon or write access has started the job, a new cancel does not start it.
  if (repeatCancelStarted) ArmRepeatCancel();
}

bool AccountImpl::AnyCancelPending() const {
  for (const auto& [key, order] : account->activeOrders)
    if (order && order->cancelPending && order->activeShares != 0) return true;
  return false;
}

void AccountImpl::StartMarketDataJob() { marketDataJob.Schedule(); }

void AccountImpl::RunMarketDataJob() {
  for (auto& [symbol, position] : account->positions) {
    // Comes before the test-symbol check, so a test symbol's group is recalculated too while its
    // market data stays as it is.
    if (position->underlierGroup) position->underlierGroup->StartRecalculation();
    if (!account->testStockStats && position->isTestSymbol) continue;
    bool busy = position->shares || position->phantomShares || position->pendingBuyShares || position->pendingSellShares;
    if (busy && !position->marketDataAttached) {
      position->AttachMarketData();
    } else if (!busy && position->marketDataAttached) {
      position->DetachMarketData();
    }
  }
}

void AccountImpl::AddL1Lookup(const std::string& symbol, L1Callback callback) {
  // A symbol already being looked up gets no second request; the callback joins those waiting.
  if (auto it = l1Lookups.find(symbol); it != l1Lookups.end()) {
    it->second.callbacks.push_back(std::move(callback));
    return;
  }
  L1LookupEntry& entry = l1Lookups[symbol];
  entry.symbol = symbol;
  entry.callbacks.push_back(std::move(callback));
  auto lookup = std::make_shared<L1Lookup>(symbol, true, nullptr);
  entry.lookup = lookup;
  // The entry and this callback are in place before the request goes out, so that an answer
  // arriving within RequestL1 would find both.
  lookup->onComplete = [this, symbol](L1Lookup& l) { OnL1LookupDone(symbol, l); };
  lookup->RequestL1();
}

void AccountImpl::OnL1LookupDone(const std::string& symbol, L1Lookup& lookup) {
  auto it = l1Lookups.find(symbol);
  // A report is ignored when the entry has gone (a reset), when it belongs to another look-up of
  // the same symbol, or while it is not settled.
  if (it == l1Lookups.end() || it->second.lookup.get() != &lookup || !lookup.Settled()) return;
  // Moved out and erased before the callbacks run: one that asks for the same symbol again starts
  // a fresh look-up and does not touch the list being walked.
  L1LookupEntry entry = std::move(it->second);
  l1Lookups.erase(it);
  for (const L1Callback& callback : entry.callbacks) callback(lookup);
  // The look-up is inside its own report: it goes once that has returned.
  account->PostDelayed([done = std::move(entry.lookup)] {}, 0);
}

// Empties what the day has gathered but keeps the settings: the duplicate limit, the calculation
// parameters, and the sample count with its timer. Clearing the duplicate seconds to 0 makes the
// next order open a new window.
void AccountImpl::Reset() {
  summaryTotals = SummaryTotals();
  changedGroups.clear();
  summaryCounted = false;
  executorBP = BPAmount();
  lastBPInUse = BPAmount();
  for (double& f : overnightFigures) f = 0;
  bpModel->Clear();
  queuedPositions.clear();
  externalOrderIds.clear();
  l1Lookups.clear();
  buyDuplicates.clear();
  sellDuplicates.clear();
  buyDupSecond = sellDupSecond = 0;
  unrealizedSamples.clear();
  unrealizedBPMod = 0;
  mockEntries.clear();
  pmSubscription.reset();
}

}  // namespace nbaccounts
