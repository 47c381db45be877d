// The account's buying-power helpers, its summary and the short sale refresh requests.
#include "Business/accounts/Account.h"
#include "Business/accounts/AccountImpl.h"
#include "Business/accounts/BPModel.h"
#include "Business/accounts/Position.h"
#include "Business/orders/SymData.h"

void Account::RefreshSymbolMargin(const std::shared_ptr<const SymData>& symData) {
  if (!symData) return;
  const std::string& symbol = symData->symbol;
  BPModel& model = *impl->bpModel;
  if (BPModel::ModelUnderlier* group = model.FindUnderlier(symbol)) {
    for (auto& fill : group->fills) fill.requirement = model.FillBPValue(fill.execution);
    group->Rehedge();
    group->Reset();
    model.Recompute();
  }
  impl->StartBPInUseJob();
  if (auto it = positions.find(symbol); it != positions.end()) {
    if (auto& update = PositionHooks().updateMarginRate) update(*it->second);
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

void Account::RefillSummary() {
  if (!initialized) return;
  auto record = std::make_shared<AccountMessages::AccountSummary>();
  if (auto& add = PositionHooks().addGroupTotals) {
    for (const auto& [key, group] : underlierGroups) {
      if (!group) continue;
      add(*group, *record);
    }
    for (int i = 0; i < 4; ++i) record->difference[i] = record->value[i] - record->part[i];
  }
  figures.highWater[0] = BPAmount::Max(figures.highWater[0], record->highWater[0]);
  figures.highWater[1] = BPAmount::Max(figures.highWater[1], record->highWater[1]);
  summary = record;
  if (auto p = AccountMessages::MsgAccountChange::Make(nullptr)) {
    const_cast<AccountMessages::MsgAccountChange*>(MessageIn<AccountMessages::MsgAccountChange>(p))->summary = record;
    NotifyObservers(std::move(p));
  }
}
