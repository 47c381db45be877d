#pragma once
// The account summary's sums over its underlier groups, kept one group at a time: a group's
// last counted share is taken away and its new one added, exactly, so the totals equal a sum
// over the groups counted now whatever the order of the changes.
#include <array>
#include <cstdint>

#include "Business/orders/BPAmount.h"
#include "common/ExactSum.h"

namespace nbaccounts {

class UnderlierGroup;
namespace AccountMessages {
struct AccountSummary;
}

// One group's part in the summary: open P&L by method, closed P&L, value against the spread
// adjustment, the winner and loser counts and the eight risk figures.
struct SummaryShare {
  static SummaryShare Of(const UnderlierGroup& group);

  enum Amount { kOpenPL, kAverageOpenPL, kValue, kPart, kAmounts };
  nborders::BPAmount amounts[kAmounts];
  double closed = 0;
  int32_t counts[6] = {0, 0, 0, 0, 0, 0};
  double figures[8] = {0, 0, 0, 0, 0, 0, 0, 0};
};

class SummaryTotals {
 public:
  void Add(const SummaryShare& share) { Put(share, 1); }
  void Subtract(const SummaryShare& share) { Put(share, -1); }
  // The record's open and closed P&L, value, part, difference, counts and figures.
  void Fill(AccountMessages::AccountSummary& record) const;

 private:
  struct Amount {
    std::array<nbcommon::ExactSum, 4> c;
    std::array<int32_t, 8> validBits{};  // the counted shares holding each bit of the valid mask
  };
  void Put(const SummaryShare& share, int sign);

  std::array<Amount, SummaryShare::kAmounts> amounts_;
  nbcommon::ExactSum closed_;
  std::array<int64_t, 6> counts_{};
  std::array<nbcommon::ExactSum, 8> figures_;
};

}  // namespace nbaccounts
