// The account's buying-power helpers, its summary and the short sale refresh requests.
#include "Business/accounts/Account.h"
#include "Business/accounts/AccountImpl.h"
#include "Business/accounts/BPModel.h"
#include "Business/accounts/Position.h"
#include "Business/accounts/SummaryTotals.h"
#include "Business/accounts/UnderlierGroup.h"
#include "Business/orders/SymData.h"

using nborders::BPAmount;
using nborders::IsTestSymbol;
using nborders::SymData;

namespace nbaccounts {

void Account::RefreshSymbolMargin(const std::shared_ptr<const SymData>& symData) {
  if (!symData) return;
  const std::string& symbol = symData->symbol;
  // Quotes or rates of the symbol moved: its underlier's hedges are priced again, then its
  // legs paired again with the new figures.
  const std::string& underlier = symData->UnderlierOrSelf();
  impl->bpModel->Reprice(underlier);
  impl->bpModel->RehedgeUnderlier(underlier);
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

void Account::GroupSumsChanged(UnderlierGroup& group) {
  if (!group.summaryQueued) {
    group.summaryQueued = true;
    impl->changedGroups.push_back(group.weak_from_this());
  }
  RequestBPUpdate();
}

// The summary from the groups' shares: only the groups whose sums changed since the last
// refill are counted again (every group on the first, and when test symbols join or leave).
void Account::RefillSummary() {
  if (!initialized) return;
  AccountImpl& m = *impl;
  auto recount = [&](UnderlierGroup& group) {
    group.summaryQueued = false;
    if (group.inSummary) m.summaryTotals.Subtract(group.counted);
    group.inSummary = testStockStats || !group.symData || !IsTestSymbol(group.symData->symbol);
    if (group.inSummary) {
      group.counted = SummaryShare::Of(group);
      m.summaryTotals.Add(group.counted);
    }
  };
  if (!m.summaryCounted || m.summaryTestStats != testStockStats) {
    m.summaryTotals = SummaryTotals();
    for (const auto& [key, group] : underlierGroups) {
      if (!group) continue;
      group->inSummary = false;
      recount(*group);
    }
    m.summaryCounted = true;
    m.summaryTestStats = testStockStats;
  } else {
    for (const std::weak_ptr<UnderlierGroup>& changed : m.changedGroups)
      if (std::shared_ptr<UnderlierGroup> group = changed.lock()) recount(*group);
  }
  m.changedGroups.clear();
  auto record = std::make_shared<AccountMessages::AccountSummary>();
  m.summaryTotals.Fill(*record);
  figures.highWater[0] = BPAmount::Max(figures.highWater[0], record->highWater[0]);
  figures.highWater[1] = BPAmount::Max(figures.highWater[1], record->highWater[1]);
  summary = record;
  if (auto p = AccountMessages::MsgAccountChange::Make(nullptr)) {
    const_cast<AccountMessages::MsgAccountChange*>(MessageIn<AccountMessages::MsgAccountChange>(p))->summary = record;
    NotifyObservers(std::move(p));
  }
}

}  // namespace nbaccounts
