#pragma once
// An account's positions on one underlier (the stock and its options) and their summed
// figures, rebuilt at most once per 25 ms by a job that positions start.
#include <cstdint>
#include <memory>
#include <vector>

#include "Business/accounts/SummaryTotals.h"
#include "Business/orders/BPAmount.h"
#include "Business/quotes/QuoteMessages.h"
#include "runtime/Message.h"
#include "runtime/NBPtr.h"

namespace nborders {
struct SymData;
}  // namespace nborders
namespace nbrt {
class STSchedulableImpl;
}  // namespace nbrt

namespace nbaccounts {

class Position;
class PositionOwner;

// The sums of one recalculation, in a pooled block replaced as a whole.
class UnderlierSums final : public nbrt::Message {
 public:
  NB_POOLED(UnderlierSums, 1024)
  UnderlierSums() : nbrt::Message(kRecordSnapshotType) {}

  nborders::BPAmount openPL;
  nborders::BPAmount averageOpenPL;
  nborders::BPAmount spreadAdjustment;
  nborders::BPAmount value;
  nborders::BPAmount dollarValue;
  nborders::BPAmount absValue;
  nborders::BPCount winnerCounts;
  nborders::BPCount loserCounts;
  nborders::BPAmount gains;
  nborders::BPAmount losses;
  nborders::BPAmount longValue, shortValue;
  nborders::BPAmount longDollarValue, shortDollarValue;
  double delta = 0, gamma = 0, rho = 0, theta = 0, vega = 0, dollarDelta = 0, timeWeightedVega = 0, premium = 0;
};

class UnderlierGroup : public std::enable_shared_from_this<UnderlierGroup> {
 public:
  UnderlierGroup(std::shared_ptr<const nborders::SymData> underlier, PositionOwner* owner);
  ~UnderlierGroup();
  UnderlierGroup(const UnderlierGroup&) = delete;
  UnderlierGroup& operator=(const UnderlierGroup&) = delete;

  // A new position of the account on this underlier; starts the recalculation.
  void AddMember(const std::shared_ptr<Position>& position);
  // Arms the recalculation 25 ms ahead; false when it is already armed.
  bool StartRecalculation();
  void Recalculate();
  const UnderlierSums& Sums() const;

  const UnderlierSums* sums = nullptr;
  std::vector<std::weak_ptr<Position>> members;
  std::shared_ptr<const nborders::SymData> symData;
  // Deleted on its own queue (Observer::QueueDelete), never inline.
  struct QueueDeleter {
    void operator()(nbrt::STSchedulableImpl* job) const;
  };
  std::unique_ptr<nbrt::STSchedulableImpl, QueueDeleter> recalc;
  // Lives as long as the group: a recalculation already on its way when the group goes
  // finds it expired and does nothing.
  std::shared_ptr<char> alive = std::make_shared<char>();
  PositionOwner* account;
  double closedTotal = 0;
  nbrt::NBPtr::buffer_ptr sumsBlock;
  // The account summary's part: the share last counted into it, and whether the group waits
  // to be counted again.
  SummaryShare counted;
  bool inSummary = false;
  bool summaryQueued = false;

 private:
  std::vector<std::shared_ptr<Position>> kept_;  // reused between runs
};

}  // namespace nbaccounts
