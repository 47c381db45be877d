#pragma once
// The account's fill set: execution reports booked on their orders, the positions and the
// buying-power model, with what it keeps of them itself: the execution ids booked, the live
// fill sequence per account of the link, and the account's share and fee counters. Made and
// owned by its account (Account::Fills()); the account's fill handlers forward here.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Business/orders/Execution.h"
#include "Business/orders/ExecutorMessages.h"
#include "runtime/NBPtr.h"

namespace nborders {
class Order;
struct SymData;
}  // namespace nborders

namespace nbaccounts {

class Account;
class Position;

class AccountFills {
 public:
  using ExecutionSet =
      std::vector<std::pair<const nborders::ExecutorMessages::MsgRspOrderExecuted*, std::shared_ptr<const nborders::SymData>>>;
  // The fee counters by kind (0 equity, 1 option): shares, added, removed, orders, executions.
  using FeeCounters = int32_t[2][5];

  explicit AccountFills(Account& account) : a(account) {}

  // One fill report of a single order, booked with its buying-power model entry.
  void ProcessOnRspOrderExecuted(const nborders::ExecutorMessages::MsgRspOrderExecuted& report,
                                 const std::shared_ptr<const nborders::SymData>& symData);
  // The legs' reports of one complex order's fill, booked together.
  void ProcessComplexExecution(const ExecutionSet& executions, const std::shared_ptr<nborders::Order>& order);
  // A live fill on arrival whose sequence is not above the last one booked for its account,
  // or was seen already (multi-link mode), is a repeat: logged, and true (not to be booked).
  bool IsRepeatedFill(const nborders::ExecutorMessages::MsgRspOrderExecuted& report);
  // A new executor day: the fill guard starts from the executor's sequence and the old day's
  // execution ids are forgotten (the new day numbers its orders and fills afresh).
  void StartExecutorDay(int32_t executorSequence);

  const FeeCounters& Fees() const { return feeCounters_; }
  // A test accessor: the counters as a test wants them to stand (in the program only the
  // booked fills grow them).
  void SetFeesForTest(const FeeCounters& counters);
  int32_t ExecutedEquityShares() const { return executedEquityShares_; }
  int32_t AddedLiquidityShares() const { return addedLiquidityShares_; }
  int32_t RemovedLiquidityShares() const { return removedLiquidityShares_; }
  // The execution ids booked are forgotten: the same reports book again.
  void ForgetExecutionIds() { bookedExecutionIds_.clear(); }

 private:
  class Booking;
  using FillNotices = std::vector<nbrt::NBPtr::buffer_ptr>;

  // The common part of a fill: its notices are collected for the caller to post.
  std::optional<nborders::MatchExecutionHandler::ExecutionOperation> ProcessOneRspOrderExecuted(
      const nborders::ExecutorMessages::MsgRspOrderExecuted& report, const std::shared_ptr<const nborders::SymData>& symData,
      FillNotices& notices);
  // The order standing for an execution no order of this account placed.
  std::shared_ptr<nborders::Order> PlaceExecutionOrder(const nborders::ExecutorMessages::MsgRspOrderExecuted& report, int32_t key,
                                             const std::shared_ptr<const nborders::SymData>& symData, int32_t projected,
                                             int32_t isClose);
  // At booking: a live fill a fill booked after its arrival has passed (logged, true).
  bool RepeatsABookedFill(const nborders::ExecutorMessages::MsgRspOrderExecuted& report);
  // A live fill booked on a known order: the guard moves to its sequence.
  void TakeFillSequence(const nborders::ExecutorMessages::MsgRspOrderExecuted& report);
  struct FillGuard {
    int32_t booked = 0;        // the sequence of the last live fill booked on a known order
    std::set<int32_t> seen;    // sequences above it that arrived and are not booked yet
  };
  FillGuard& GuardOf(const std::string& account);
  void LogRepeat(const nborders::ExecutorMessages::MsgRspOrderExecuted& report, int32_t last);
  bool FillFitsTheSums(const Position* position, const nborders::Order* order,
                       const nborders::ExecutorMessages::MsgRspOrderExecuted& report) const;

  Account& a;
  // Execution ids booked per order key and leg (a repeated id is booked once).
  std::set<std::tuple<int32_t, int32_t, std::string>> bookedExecutionIds_;
  // The live fill guard, per account of the link, and where a new executor day starts it.
  std::map<std::string, FillGuard> fillGuards_;
  int32_t dayStart_ = 0;
  // Account counts of shares executed, and of shares that added and removed liquidity.
  int32_t executedEquityShares_ = 0;
  int32_t addedLiquidityShares_ = 0, removedLiquidityShares_ = 0;
  FeeCounters feeCounters_ = {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}};
};

}  // namespace nbaccounts
