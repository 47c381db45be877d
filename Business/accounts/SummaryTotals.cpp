/*
 * Keeps the summary's sums by applying signed shares. Of copies one group's sums into a share, Put
 * adds that share or takes it away field by field, and Fill writes the results to the record. The
 * caller has to subtract the very share it added, not a fresh one, because the group's sums may
 * have changed since.
 */
#include "Business/accounts/SummaryTotals.h"

#include "Business/accounts/AccountMessages.h"
#include "Business/accounts/UnderlierGroup.h"

using nborders::BPAmount;
using nborders::BPCount;

using nbcommon::ExactSum;

namespace nbaccounts {

SummaryShare SummaryShare::Of(const UnderlierGroup& group) {
  const UnderlierSums& sums = group.Sums();
  SummaryShare share;
  share.amounts[kOpenPL] = sums.openPL;
  share.amounts[kAverageOpenPL] = sums.averageOpenPL;
  share.amounts[kValue] = sums.value;
  share.amounts[kPart] = sums.spreadAdjustment;
  share.closed = group.closedTotal;
  // Winners take slots 0 to 2 and losers 3 to 5, so the losers' option count lands in counts[5].
  const BPCount* counts[2] = {&sums.winnerCounts, &sums.loserCounts};
  for (int i = 0; i < 2; ++i) {
    share.counts[i * 3] = counts[i]->equity;
    share.counts[i * 3 + 1] = counts[i]->second;
    share.counts[i * 3 + 2] = counts[i]->option;
  }
  // Put and Fill go by index, so this order is also that of record.figures.
  const double figures[8] = {sums.delta, sums.gamma, sums.rho, sums.theta,
                             sums.vega,  sums.dollarDelta, sums.timeWeightedVega, sums.premium};
  for (int i = 0; i < 8; ++i) share.figures[i] = figures[i];
  return share;
}

void SummaryTotals::Put(const SummaryShare& share, int sign) {
  auto put = [sign](ExactSum& sum, double x) { sign > 0 ? sum.Add(x) : sum.Subtract(x); };
  for (int a = 0; a < SummaryShare::kAmounts; ++a) {
    const BPAmount& amount = share.amounts[a];
    for (size_t i = 0; i < 4; ++i) put(amounts_[a].c[i], amount[i]);
    // A mask cannot be subtracted, so each bit is counted. With two shares holding bit 2, taking
    // one away leaves 1 and Fill still sets the bit; taking the other clears it.
    for (int bit = 0; bit < 8; ++bit)
      if (amount.valid & (1u << bit)) amounts_[a].validBits[bit] += sign;
  }
  put(closed_, share.closed);
  for (int i = 0; i < 6; ++i) counts_[i] += sign * share.counts[i];
  for (int i = 0; i < 8; ++i) put(figures_[i], share.figures[i]);
}

void SummaryTotals::Fill(AccountMessages::AccountSummary& record) const {
  // Must follow the order of SummaryShare::Amount, as one index serves both.
  BPAmount* targets[SummaryShare::kAmounts] = {&record.unrealizedPL[0], &record.unrealizedPL[1], &record.value,
                                               &record.part};
  for (int a = 0; a < SummaryShare::kAmounts; ++a) {
    BPAmount& target = *targets[a];
    for (size_t i = 0; i < 4; ++i) target[i] = amounts_[a].c[i].Value();
    target.valid = 0;
    for (int bit = 0; bit < 8; ++bit)
      if (amounts_[a].validBits[bit] > 0) target.valid |= static_cast<uint8_t>(1u << bit);
  }
  record.closedPL[0] = closed_.Value();
  for (int i = 0; i < 6; ++i) record.counts[i] = static_cast<int32_t>(counts_[i]);
  for (int i = 0; i < 8; ++i) record.figures[i] = figures_[i].Value();
  // Uses the value and part written above, so it has to come after that loop.
  for (int i = 0; i < 4; ++i) record.difference[i] = record.value[i] - record.part[i];
}

}  // namespace nbaccounts
