#pragma once
// The working part of an account: its buying-power model and calculation parameters, the
// buying power in use check that cancels the newest orders, the unrealised-loss modification
// of the buying power, the duplicate-order guard, the order numbers of other devices' links,
// the inside-quote look-ups and the account's deferred jobs. Account thread only.
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "Business/accounts/BPModel.h"
#include "Business/accounts/DependencyQueue.h"
#include "Business/accounts/PMSubscriptionImpl.h"
#include "Business/accounts/SummaryTotals.h"
#include "Business/orders/BPAmount.h"
#include "runtime/Schedulable.h"

namespace nborders {
struct SymData;
}  // namespace nborders

namespace nbaccounts {

class Account;
class L1Lookup;
class Position;
class UnderlierGroup;
namespace AccountMessages {
class MsgReqSendOrderBasic;
}

class AccountImpl {
 public:
  static constexpr int64_t kJobDelay = 250000;  // 25 ms in 100-ns ticks

  explicit AccountImpl(Account* account);
  ~AccountImpl();

  void SetCalcParameters(std::shared_ptr<const nbconfig::BPCalcParameters> parameters);
  const std::shared_ptr<const nbconfig::BPCalcParameters>& CalcParameters() const { return calcParameters; }

  void CheckBPInUse();
  // True when the order is not a duplicate.
  bool CheckDuplicate(const std::string& symbol, int32_t shares, const std::string& route, double price, char side);
  int32_t MapExternalOrderId(int32_t linkId, int32_t orderId);
  // The client order number of a reply (as the acknowledgement handling computes it) when
  // the order has one already; 0 for another device's order not numbered yet. Numbers none.
  int32_t KnownClientOrderNumber(int32_t linkId, int32_t orderId) const;
  void LogonLinks();
  void LogoffLinks(const std::string& reason);
  void InitUnrealizedBPMod(uint32_t periodMs, uint32_t count);
  // One sample of the unrealised-loss modification (the timer's tick).
  void SampleUnrealized();
  void RefreshQueuedPositions();
  // For the account time-out T: the repeat-cancel job's first run comes max(2000, T / 20) + 50
  // ms after its start; after each run it re-arms itself T + max(2000, T / 20) ms ahead.
  static int64_t RepeatCancelStartMs(int32_t accountTimeoutMs);
  static int64_t RepeatCancelPeriodMs(int32_t accountTimeoutMs);
  // Starts the repeat-cancel job (the logon and write access do); it runs while a cancel is
  // pending and parks otherwise, until the next cancel wakes it.
  void ArmRepeatCancel();
  void RearmRepeatCancel();
  void WakeRepeatCancel();
  bool AnyCancelPending() const;
  void StartBPInUseJob();
  void StartMarketDataJob();
  void RunMarketDataJob();
  // Empties the engine (the account reset).
  void Reset();

  // ---- Inside-quote look-ups: one per symbol; its callbacks run in the order they were
  // added once the symbol's data and inside quote are known.
  using L1Callback = std::function<void(L1Lookup&)>;
  void AddL1Lookup(const std::string& symbol, L1Callback callback);
  struct L1LookupEntry {
    std::string symbol;
    std::shared_ptr<L1Lookup> lookup;
    std::vector<L1Callback> callbacks;
  };
  std::unordered_map<std::string, L1LookupEntry> l1Lookups;

  // ---- Basic order requests: route, tags and price of a requester's order, then the send.
  void SendBasicOrder(const AccountMessages::MsgReqSendOrderBasic& request, std::shared_ptr<const nborders::SymData> symData,
                      double bid, double ask, double r4, double r5, double r6);

  Account* account;
  nborders::BPAmount executorBP;
  nbrt::Schedulable bpInUseJob;
  nbrt::Schedulable repeatCancelJob;
  bool repeatCancelStarted = false;
  bool repeatCancelArmed = false;
  int64_t repeatCancelDue = 0;  // UTC ticks of the armed run
  nbrt::Schedulable timedOrdersJob;
  nborders::BPAmount lastBPInUse;
  double grossMargin;
  std::unique_ptr<PMSubscriptionImpl> pmSubscription;
  std::vector<std::tuple<std::string, double, int32_t>> mockEntries;
  nbrt::Schedulable marketDataJob;
  nbrt::Schedulable summaryJob;
  // The summary's totals: the groups whose sums changed since the last refill are counted
  // again; every group is, on the first refill and when the test symbols join or leave.
  SummaryTotals summaryTotals;
  std::vector<std::weak_ptr<UnderlierGroup>> changedGroups;
  bool summaryCounted = false;
  bool summaryTestStats = false;
  nbrt::Schedulable shortSaleRefreshJob;
  std::set<std::shared_ptr<Position>> queuedPositions;
  std::shared_ptr<const nbconfig::BPCalcParameters> calcParameters;
  double overnightFigures[6] = {0, 0, 0, 0, 0, 0};
  std::unordered_map<int32_t, std::map<int32_t, int32_t>> externalOrderIds;
  int32_t dupOrderLimit = 0;
  std::unordered_map<std::string, int32_t> buyDuplicates;
  int64_t buyDupSecond = 0;
  std::unordered_map<std::string, int32_t> sellDuplicates;
  int64_t sellDupSecond = 0;
  double unrealizedBPMod = 0;
  std::unique_ptr<nbrt::Recurring> unrealizedTimer;
  uint64_t unrealizedSampleCount = 0;
  std::deque<double> unrealizedSamples;
  std::shared_ptr<BPModel> bpModel;
  bool shortSaleQueuesRefreshed = false;  // the first write link's refresh ran

  // The clock of the duplicate guard and the cancels (100-ns ticks); the system clock unless set.
  std::function<int64_t()> now;
  int64_t Now() const;

  // ---- Executor replies: the account's intake queue ----
  std::shared_ptr<DependencyQueue> dependencyQueue = DependencyQueue::Make();

 private:
  void OnL1LookupDone(const std::string& symbol, L1Lookup& lookup);
};

}  // namespace nbaccounts
