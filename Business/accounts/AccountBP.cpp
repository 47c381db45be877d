// The account's buying-power helpers, its summary and the short sale refresh requests.
#include "Business/accounts/Account.h"
#include "Business/accounts/AccountImpl.h"
#include "Business/accounts/BPModel.h"
#include "Business/accounts/Position.h"
#include "Business/accounts/UnderlierGroup.h"
#include "Business/orders/SymData.h"

void Account::RefreshSymbolMargin(const std::shared_ptr<const SymData>& symData) {
  if (!symData) return;
  const std::string& symbol = symData->symbol;
  // Quotes or rates of the symbol moved: its underlier's hedges are priced again.
  impl->bpModel->Reprice(symData->UnderlierOrSelf());
  impl->StartBPInUseJob();
  if (auto it = positions.find(symbol); it != positions.end()) {
    it->second->UpdateMarginRate();
    NotifyObservers(AccountMessages::MsgPositionChange::Make(it->second));
  }
  NotifyObservers(AccountMessages::MsgAccountChange::Make(nullptr));
  NotifyObservers(AccountMessages::MsgBPModelEdit::Make(this));
}

void Account::RequestShortSaleRefresh(const std::shared_ptr<Position>& position, bool* scheduled) {
  impl->queuedPositions.insert(position);
  bool fresh = impl->shortSaleRefreshJob.Schedule();
  if (scheduled) *scheduled = fresh;
}

namespace {
void AddInto(BPAmount& sum, const BPAmount& add) {
  for (size_t i = 0; i < 4; ++i) sum[i] += add[i];
  sum.valid |= add.valid;
}
}  // namespace

// One group's sums into the summary: open P&L by method, closed P&L, value against the spread
// adjustment, the winner and loser counts and the eight risk figures.
void Account::AddGroupTotals(const UnderlierGroup& group, AccountMessages::AccountSummary& record) {
  const UnderlierSums& sums = group.Sums();
  AddInto(record.unrealizedPL[0], sums.openPL);
  AddInto(record.unrealizedPL[1], sums.averageOpenPL);
  record.closedPL[0] += group.closedTotal;
  AddInto(record.value, sums.value);
  AddInto(record.part, sums.spreadAdjustment);
  const BPCount* counts[2] = {&sums.winnerCounts, &sums.loserCounts};
  for (int i = 0; i < 2; ++i) {
    record.counts[i * 3] += counts[i]->equity;
    record.counts[i * 3 + 1] += counts[i]->second;
    record.counts[i * 3 + 2] += counts[i]->option;
  }
  const double figures[8] = {sums.delta, sums.gamma, sums.rho, sums.theta,
                             sums.vega,  sums.dollarDelta, sums.timeWeightedVega, sums.premium};
  for (int i = 0; i < 8; ++i) record.figures[i] += figures[i];
}

void Account::RefillSummary() {
  if (!initialized) return;
  auto record = std::make_shared<AccountMessages::AccountSummary>();
  for (const auto& [key, group] : underlierGroups) {
    if (!group || (!testStockStats && group->symData && IsTestSymbol(group->symData->symbol))) continue;
    AddGroupTotals(*group, *record);
  }
  for (int i = 0; i < 4; ++i) record->difference[i] = record->value[i] - record->part[i];
  figures.highWater[0] = BPAmount::Max(figures.highWater[0], record->highWater[0]);
  figures.highWater[1] = BPAmount::Max(figures.highWater[1], record->highWater[1]);
  summary = record;
  if (auto p = AccountMessages::MsgAccountChange::Make(nullptr)) {
    const_cast<AccountMessages::MsgAccountChange*>(MessageIn<AccountMessages::MsgAccountChange>(p))->summary = record;
    NotifyObservers(std::move(p));
  }
}
