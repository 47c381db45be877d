/*
 * Adds up the figures of an underlier's live positions in a fresh block and publishes that block
 * as a whole. AddMember arms a delayed job, and the job runs Recalculate. The new sums are swapped
 * in first, then the positions are notified, and the owner last, so both find the new figures
 * through Sums().
 */
#include "Business/accounts/UnderlierGroup.h"

#include "Business/accounts/Position.h"
#include "Business/accounts/PositionFigures.h"
#include "Business/marketdata/Quote.h"
#include "runtime/Schedulable.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Observer;

using nborders::BPAmount;
using nborders::BPCount;
using nborders::SymData;

using nbrt::STSchedulableImpl;

namespace nbaccounts {

namespace {
void Add(BPCount& a, const BPCount& b) {
  a.equity += b.equity;
  a.second += b.second;
  a.option += b.option;
}

const UnderlierSums& ZeroSums() {
  static const UnderlierSums zero;
  return zero;
}
}  // namespace

UnderlierGroup::UnderlierGroup(std::shared_ptr<const SymData> underlier, PositionOwner* owner)
    : symData(std::move(underlier)), account(owner) {
  recalc.reset(STSchedulableImpl::Create([this, life = std::weak_ptr<char>(alive)] {
    if (life.lock()) Recalculate();
  }));
  sumsBlock = UnderlierSums::New(nullptr);
  sums = MessageIn<UnderlierSums>(sumsBlock);
}

UnderlierGroup::~UnderlierGroup() = default;

void UnderlierGroup::QueueDeleter::operator()(STSchedulableImpl* job) const { Observer::QueueDelete(job); }

// sums is null when no block could be had at construction; callers then read shared zeros.
const UnderlierSums& UnderlierGroup::Sums() const { return sums ? *sums : ZeroSums(); }

void UnderlierGroup::AddMember(const std::shared_ptr<Position>& position) {
  members.push_back(position);
  StartRecalculation();
}

bool UnderlierGroup::StartRecalculation() { return recalc && recalc->ScheduleAfter(Position::kJobDelay); }

void UnderlierGroup::Recalculate() {
  NBPtr::buffer_ptr block = UnderlierSums::New(nullptr);
  auto* s = const_cast<UnderlierSums*>(MessageIn<UnderlierSums>(block));
  if (!s) return;  // no memory for new sums: the previous ones stay
  // Reset only after the block is secured, so a failed run leaves closedTotal in step with the old
  // sums.
  closedTotal = 0;
  kept_.clear();
  bool testStats = account && account->PositionSettingsNow().testStockStats;
  for (size_t i = 0; i < members.size();) {
    std::shared_ptr<Position> p = members[i].lock();
    if (!p) {
      // Erasing moves the next member into slot i, so i stays put.
      members.erase(members.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    // Advances before the test-symbol check, whose continue would otherwise revisit the same
    // member forever.
    ++i;
    if (p->isTestSymbol && !testStats) continue;
    using namespace figures;
    const BPAmount open = p->GetOpenPL();
    s->openPL = Plus(s->openPL, open);
    s->averageOpenPL = Plus(s->averageOpenPL, p->GetAverageOpenPL());
    BPAmount spread = p->GetSpreadAdjustment();
    s->spreadAdjustment = Plus(s->spreadAdjustment, spread);
    s->value = Plus(s->value, p->positionValue);
    s->dollarValue = Plus(s->dollarValue, p->dollarValue);
    // Shorts are negated before adding: position values of 500 long and -300 short give value 200
    // but absValue 800.
    s->absValue = Plus(s->absValue, p->shares < 0 ? Scaled(p->positionValue, -1) : p->positionValue);
    const BPAmount gain = p->GetGainPart();
    const BPAmount loss = p->GetLossPart();
    // Gain and loss parts are tested separately, so one position can count as both winner and
    // loser.
    if (Sum(gain) > 0) Add(s->winnerCounts, BPCount::ForSymbol(p->symbol));
    if (Sum(loss) > 0) Add(s->loserCounts, BPCount::ForSymbol(p->symbol));
    s->gains = Plus(s->gains, gain);
    s->losses = Plus(s->losses, loss);
    if (p->shares > 0) {
      s->longValue = Plus(s->longValue, p->positionValue);
      s->longDollarValue = Plus(s->longDollarValue, p->dollarValue);
    } else if (p->shares < 0) {
      s->shortValue = Plus(s->shortValue, p->positionValue);
      s->shortDollarValue = Plus(s->shortDollarValue, p->dollarValue);
    }
    double delta = p->GetPositionDelta();
    s->delta += delta;
    s->theta += p->GetPositionTheta();
    s->dollarDelta += delta * p->underlierPrice;
    s->timeWeightedVega += p->GetTimeWeightedVega();
    s->premium += p->GetPositionPremium();
    if (p->quote) {
      // Shares carry the sign: -2 shares with multiplier 100 give mn -200, so a quoted gamma of
      // 0.05 adds -10. Without a quote, delta and theta still count.
      double mn = p->GetMultiplier() * p->shares;
      s->gamma += mn * p->quote->gamma;
      s->rho += mn * p->quote->rho;
      s->vega += mn * p->quote->vega;
    }
    closedTotal += p->GetLotRealizedPL()[0];
    // The strong reference keeps the position alive until it is notified below.
    kept_.push_back(std::move(p));
  }
  sumsBlock = std::move(block);
  // sums points into sumsBlock, so the two must change together.
  sums = s;
  for (const std::shared_ptr<Position>& p : kept_) p->PostPositionChange(-1);
  kept_.clear();
  if (account) account->GroupSumsChanged(*this);
}

}  // namespace nbaccounts
