/*
 * Decides which rows a positions window shows, one vote per row: kHide takes the row out, 0 raises
 * no objection. The position filters read the hidden mark, the share counts or the symbol.
 * SelectedAccountFilter works on the grouped rows and relies on shownPositions being kept up to
 * date from outside.
 */
#include "ui/positions/PositionFilters.h"

#include "Business/accounts/Account.h"
#include "Business/accounts/Position.h"
#include "Business/orders/SymData.h"

using nbaccounts::Account;
using nbaccounts::Position;
using nborders::SymbolDataTable;
using nborders::UnderlierSymbolOf;

using nbui::grid::RowData;
namespace nbui::positions {

namespace {
constexpr int kHide = -1;
bool IsMock(const Position& p) { return p.account && p.account->kind == 2; }
char Lead(const Position& p) { return p.symbol.empty() ? '\0' : p.symbol[0]; }
}  // namespace

int HiddenFilter::VoteOn(const PositionPtr& p) { return p->hidden ? kHide : 0; }

// With shares 0 and phantomShares 5 a row passes in both modes, unless showClosed is on and the
// account is mock.
int ClosedFilter::VoteOn(const PositionPtr& p) {
  if (p->shares != 0) return 0;
  if (showClosed) return IsMock(*p) ? kHide : 0;
  return p->phantomShares == 0 ? kHide : 0;
}

int PhantomFilter::VoteOn(const PositionPtr& p) { return p->shares == 0 && p->phantomShares != 0 ? kHide : 0; }

int LongFilter::VoteOn(const PositionPtr& p) { return p->shares <= 0 ? kHide : 0; }

int ShortFilter::VoteOn(const PositionPtr& p) { return p->shares >= 0 ? kHide : 0; }

int EquityFilter::VoteOn(const PositionPtr& p) {
  const char c = Lead(*p);
  return c == '\0' || c == '!' || c == '/' ? kHide : 0;
}

int OptionFilter::VoteOn(const PositionPtr& p) { return Lead(*p) != '!' ? kHide : 0; }

int FutureFilter::VoteOn(const PositionPtr& p) { return Lead(*p) != '/' ? kHide : 0; }

std::string PosLinkFilter::LinkSymbolOf(const Position& p) {
  if (Lead(p) != '!') return p.symbol;
  // An option missing from the symbol table gets an empty link symbol, so it is hidden unless the
  // set contains the empty string.
  const auto data = SymbolDataTable::Find(p.symbol);
  return data ? UnderlierSymbolOf(*data) : std::string();
}

int PosLinkFilter::VoteOn(const PositionPtr& p) { return symbols.count(LinkSymbolOf(*p)) ? 0 : kHide; }

SelectedAccountFilter::SelectedAccountFilter() : accounts(8) { accounts.max_load_factor(1.0f); }

int SelectedAccountFilter::Vote(const std::shared_ptr<RowData>& row) {
  AccountGrouping* g = AccountGrouping::Cast(row.get());
  if (!g) return 0;
  Account* owner = g->GetAccount();
  const bool mock = owner && owner->kind == 2;
  if (!g->IsAccountLevel()) {
    // showMock counts only while no account is selected; a selected mock account shows its
    // position rows even with the flag off.
    if (!account) return !showMock && mock ? kHide : 0;
    return owner == account ? 0 : kHide;
  }
  if (!groupByAccount || account || (!showMock && mock)) return kHide;
  auto it = accounts.find(owner);
  // Without position rows under it, a heading or sum row would stand alone.
  if (it == accounts.end() || it->second.shownPositions == 0) return kHide;
  if (g->IsAccountSum()) return summarizeAll ? 0 : kHide;
  return 0;
}

}  // namespace nbui::positions
