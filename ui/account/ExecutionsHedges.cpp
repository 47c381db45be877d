// The executions window's edits of the buying-power model's pairing: the hedge bar, rehedging
// the chosen legs underlier by underlier, pins, and the requirement check with its
// confirmation before a fork is committed.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

#include "Business/accounts/Account.h"
#include "Business/accounts/AccountMessages.h"
#include "Business/accounts/BPModel.h"
#include "Business/accounts/ConfirmationDetails.h"
#include "Business/accounts/PendingOrder.h"
#include "Business/orders/Execution.h"
#include "Business/orders/SymData.h"
#include "config/QVConfig.h"
#include "config/QVConfigTrading.h"
#include "runtime/NumberText.h"
#include "ui/account/NBExecutionsWnd.h"
#include "ui/controls/EditSpin.h"
#include "ui/frame/base/Increments.h"

namespace NBPtr = nbrt::NBPtr;

using nbui::frame::GetSizeIncrement;

using nbaccounts::BPModel;
using nbaccounts::ConfirmationList;
using nbaccounts::OrderConfirmer;
using nbaccounts::OrderConfirmerDetail;
using nbaccounts::OrderConfirmerDetails;
using nborders::SymData;
namespace AccountMessages = nbaccounts::AccountMessages;
namespace bpm = nbaccounts::bpm;
using nbconfig::QVConfig;
namespace nbui::account {

using nbrt::FormatNumberText;
using nbrt::NumberBuffer;
using nbrt::NumberStyle;

namespace executions {

double TotalRequirement(const BPModel& model) { return model.TotalRequirement(); }

// Grouped, with two to four decimals: 1234.5 gives "1,234.50". The formatter writes into the local
// buffer, so the text is copied into a string before the buffer goes.
std::string AmountText(double v) {
  NumberBuffer buffer;
  NumberStyle style;
  style.minDecimals = 2;
  style.maxDecimals = 4;
  style.grouping = true;
  return std::string(FormatNumberText(buffer, v, style));
}

std::shared_ptr<OrderConfirmerDetails> HedgeChangeDetails(double before, double after, bool exceeds,
                                                          double available) {
  auto details = OrderConfirmerDetails::Make("Confirm BP Hedge Change");
  details->rows.push_back(OrderConfirmerDetail::Make("BP Original", "$" + AmountText(before) + "  Original BP in use"));
  details->rows.push_back(
      OrderConfirmerDetail::Make("BP Modified", "$" + AmountText(after) + "  Modified BP in use", exceeds ? 1 : 0));
  if (exceeds)
    details->rows.push_back(
        OrderConfirmerDetail::Make("BP Warning", "Change Exceeds BP Available $" + AmountText(available)));
  return details;
}

}  // namespace executions

using namespace executions;

namespace {

// Without a config each change is confirmed, so a missing setting errs towards asking.
bool ConfirmEveryChange(QVConfig* c) {
  return !c || c->Trading().bpHedgeChangeConfirm.value;
}

// The symbol an underlier group is keyed by, and its symbol data.
std::shared_ptr<const SymData> UnderlierData(const bpm::ModelExec& g) {
  return g.execution ? SymData::GetUnderlier(g.execution->symData) : nullptr;
}
// The grouping key. A leg without a fill, or whose fill has no symbol data, falls back on its own
// symbol, so it still lands in a group.
std::string UnderlierSymbol(const bpm::ModelExec& g) {
  const SymData* data = g.execution ? g.execution->symData.get() : nullptr;
  return data ? data->UnderlierOrSelf() : g.Symbol();
}

// The legs by underlier symbol (byte order), in input order within each.
std::map<std::string, std::vector<const bpm::ModelExec*>> ByUnderlier(const std::vector<const bpm::ModelExec*>& legs) {
  // Groups hold pointers to the caller's legs, not copies, so the legs must outlive the table. A
  // group exists only once a leg is pushed into it, so callers may read group.front() without
  // testing for empty.
  std::map<std::string, std::vector<const bpm::ModelExec*>> table;
  for (const bpm::ModelExec* g : legs) table[UnderlierSymbol(*g)].push_back(g);
  return table;
}

std::string DescribeUnderliers(const BPModel& model, const std::vector<std::string>& underliers) {
  std::string text;
  for (const std::string& u : underliers) text += model.ToString(u);
  return text;
}

}  // namespace

// ---- the hedge bar -----------------------------------------------------------------------------

void NBExecutionsWnd::OnSelectionChanged() {
  auto& d = *impl;
  bool offer = false;
  // Only the strategy view's lines carry a leg, so the other views do not offer the bar. A
  // recognised selection sets both the spin's ceiling and its starting text to the quantity the
  // model reports.
  if (d.mode.value == NBExecutionsWndImpl::kStrategy) {
    const auto legs = GetSelectedModelExecs();
    std::shared_ptr<BPModel> model = LiveModel();
    if (!legs.empty() && model) {
      const BPModel::Classification c = model->ClassifyHedge(legs);
      if (c.recognised) {
        d.spinMax = c.quantity;
        d.quantitySpin->SetText(std::to_string(d.spinMax));
        d.hedgeButton->Label() = c.legCount == 1 ? "Break" : "Hedge";
        d.hedgeButton->Invalidate();
        offer = true;
      }
    }
  }
  // UpdateWnd runs only when the bar appears or goes; a move between two recognised selections
  // just changes the spin text and the button.
  if (offer != d.hedgeBarShown) {
    d.hedgeBarShown = offer;
    UpdateWnd();
    InvalidateClient();
  }
}

// Returns the step to take, or 0 when the result would leave the range 0 to spinMax; a step is
// refused whole, not shortened. With spinMax 300 and 250 in the box, a step of 100 would reach
// 350, so 0 comes back.
double NBExecutionsWnd::SpinStep(bool up, bool alt, bool shift, bool ctrl) {
  const double step = GetSizeIncrement(Config(), up, alt, shift, ctrl);
  const double current = std::atof(impl->quantitySpin->GetValueText().c_str());
  const double next = std::round(current) + std::round(step);
  if (next < 0 || next > impl->spinMax) return 0;
  return step;
}

void NBExecutionsWnd::SpinText(const std::string& text) {
  // atol gives 0 for text that is not a number. A number above spinMax is ignored and the box
  // keeps its text.
  const long typed = std::atol(text.c_str());
  if (typed <= impl->spinMax) impl->quantitySpin->SetText(std::to_string(typed));
}

// Tries the pairing on a fork, so the live model stays as it is until ConfirmAndCommit commits.
// The lambda shares ownership of the fork and makes its text only when called. The result is true
// on every path, also when the trader declines.
bool NBExecutionsWnd::ApplyHedgeChange() {
  auto& d = *impl;
  const auto legs = GetSelectedModelExecs();
  std::shared_ptr<BPModel> live = LiveModel();
  if (!d.hedgeButton->enabled || legs.empty() || !live) return true;
  std::shared_ptr<const SymData> underlier = UnderlierData(*legs.front());
  const std::string symbol = UnderlierSymbol(*legs.front());
  std::shared_ptr<BPModel> fork = live->Fork();
  const int32_t quantity = std::atoi(d.quantitySpin->GetValueText().c_str());
  fork->MakeBasicHedge(symbol, legs, quantity);
  ConfirmAndCommit(live, fork, [fork] { return fork->ToString(); });
  return true;
}

// ---- rehedging and pins ------------------------------------------------------------------------

void NBExecutionsWnd::OnRehedgeSelected() { RehedgeModelExecs(GetSelectedModelExecs()); }

void NBExecutionsWnd::OnRehedgeAll() { RehedgeModelExecs(GetAllModelExecs()); }

void NBExecutionsWnd::RehedgeModelExecs(std::vector<const bpm::ModelExec*> legs) {
  // Pinned legs are dropped first, so they are not in the groups handed to the model; if only
  // pinned legs were chosen, nothing is left and no fork is made.
  legs.erase(std::remove_if(legs.begin(), legs.end(), [](const bpm::ModelExec* g) { return g->fixed; }), legs.end());
  std::shared_ptr<BPModel> live = LiveModel();
  if (legs.empty() || !live) return;
  std::shared_ptr<BPModel> fork = live->Fork();
  std::vector<std::string> underliers;
  for (const auto& [symbol, group] : ByUnderlier(legs)) {
    fork->RehedgeLegs(UnderlierData(*group.front()), group);
    underliers.push_back(symbol);
  }
  ConfirmAndCommit(live, fork, [fork, underliers] { return DescribeUnderliers(*fork, underliers); });
}

// Pins act on the live model directly, with no fork or confirmation. A pin belongs to a whole
// hedge: choosing one leg of a two-leg hedge sets the flag on the hedge and on both entries, so
// RehedgeModelExecs then skips both.
void NBExecutionsWnd::PinSelected(bool pin) {
  std::shared_ptr<BPModel> live = LiveModel();
  const auto legs = GetSelectedModelExecs();
  if (legs.empty() || !live) return;
  for (const auto& [symbol, group] : ByUnderlier(legs)) {
    std::set<int64_t> ids;
    for (const bpm::ModelExec* g : group) ids.insert(g->id);
    BPModel::ModelUnderlier& model = live->GetUnderlierGroup(UnderlierData(*group.front()));
    for (bpm::ModelHedge& hedge : model.hedges) {
      const bool chosen = std::any_of(hedge.entries.begin(), hedge.entries.end(),
                                      [&](const bpm::ModelExec& e) { return ids.count(e.id) != 0; });
      if (!chosen) continue;
      hedge.fixed = pin ? 1 : 0;
      for (bpm::ModelExec& e : hedge.entries) e.fixed = hedge.fixed;
    }
  }
  NotifyModelEdit();
}

// ---- the check, the confirmation and the commit ------------------------------------------------

bool NBExecutionsWnd::ConfirmAndCommit(const std::shared_ptr<BPModel>& live, const std::shared_ptr<BPModel>& fork,
                                       const std::function<std::string()>& describe) {
  if (!account || !live || !fork) return false;
  const double before = TotalRequirement(*live), after = TotalRequirement(*fork);
  bool exceeds = false;
  double available = 0;
  // Buying power is asked for only when the requirement rises by more than kEps, so a change that
  // lowers or keeps it brings no warning.
  if (after > before + bpm::kEps) {
    available = account->GetBuyingPower()[0];
    // Equality passes: with 1,500 needed and 1,500 available there is no warning, with 1,400
    // available there is. The negated form also counts a NaN as exceeding.
    exceeds = !(available > after - bpm::kEps);
  }
  // An exceeded requirement is put to the trader even with confirmations turned off. Accepting
  // still commits the change; declining returns before the commit, so the live model is not
  // changed.
  if (exceeds || ConfirmEveryChange(Config())) {
    const ConfirmationList details{HedgeChangeDetails(before, after, exceeds, available)};
    if (!OrderConfirmer::Instance().ShowOrderConfirmDialog(details, account)) return false;
  }
  fork->Commit();
  // The fork's description, taken after the commit. Mend: the commit gives the fork's groups
  // to the live model and the description reads them there; a fork keeping its emptied
  // groups would log the changed underlier with no lots and no hedges, as if it held nothing.
  account->LogToFile("Current Model", describe());
  NotifyModelEdit();
  return true;
}

// Tells the account's observers after a pin or a commit. If no message can be made, the edit
// stands and the log records that it went unannounced.
void NBExecutionsWnd::NotifyModelEdit() {
  if (!account) return;
  NBPtr::buffer_ptr message =
      noticeMemory_ ? AccountMessages::MsgBPModelEdit::Make(account, noticeMemory_.get()) : NBPtr::buffer_ptr();
  if (!message) {
    account->LogToFile("BP Model Edit", "no message memory: the model edit was not announced");
    return;
  }
  account->NotifyObservers(std::move(message));
}

}  // namespace nbui::account
