#pragma once
// The open lots of one symbol in the buying-power model, with the shares that working orders
// will buy, sell and reserve.
#include <cstdint>
#include <list>
#include <memory>

#include "Business/orders/Execution.h"

namespace nborders {
struct SymData;
}  // namespace nborders

namespace nbaccounts {

class Account;

class LotMatcher {
 public:
  using Lots = std::list<nborders::Execution>;

  LotMatcher() = default;
  LotMatcher(std::shared_ptr<const nborders::SymData> symData, Account* account);
  LotMatcher(const LotMatcher& other);
  LotMatcher& operator=(const LotMatcher& other);

  // Closes lots against an opposing execution (today's first), then opens a lot with the rest.
  // A fill of a working order also lowers the pending counters.
  void ApplyExecution(const nborders::Execution& execution, bool ofWorkingOrder = true);
  // Spreads the shares that working orders close over the lots from the first.
  void UpdateReservation();
  // Pending counters move down without going below 0; a larger amount is logged.
  void LowerPending(bool buy, double shares);
  void RaisePending(bool buy, double shares);
  // Working orders' shares beyond what they close.
  double OpeningBuys() const;
  double OpeningSells() const;

  std::shared_ptr<const nborders::SymData> symData;
  Lots lots;
  Lots::iterator firstCarried = lots.end();
  Account* account = nullptr;
  int32_t net = 0;
  double reserved = 0;
  Lots::iterator cursor = lots.end();
  uint32_t pendingBuys = 0;
  uint32_t pendingSells = 0;
  int32_t clamped = 0;  // pending decrements that went below 0

 private:
  void CopyFrom(const LotMatcher& other);
};

}  // namespace nbaccounts
