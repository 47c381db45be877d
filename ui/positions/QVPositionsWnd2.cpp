/*
 * Runs a grid of positions: which rows show, in what order they stand, and what the sum rows over
 * them hold. A settings change goes through UpdateWnd, which sets the filters and then has
 * ApplySums build the sums, while updates of single rows go through OnRowsUpdated, which adjusts
 * the same sums in place. Rows that enter or leave are booked in underlier groups and account
 * counts, and the cached order keys are dropped then. The impl object holds the state that
 * filters, order, sums and menus share. Building the window menu scans the selection and leaves
 * the roll list behind for SendRoll.
 */
#include "ui/positions/QVPositionsWnd2.h"

#include <algorithm>
#include <new>

#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/Position.h"
#include "Business/orders/SymData.h"
#include "commands/QVPermissions.h"
#include "config/QVConfigSections.h"
#include "config/QVConfigHandlers.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTest.h"
#include "config/QVConfigTrading.h"
#include "platform/gui/Menu.h"
#include "ui/controls/Units.h"
#include "ui/draw/Canvas.h"
#include "ui/frame/groups/Group.h"
#include "ui/grid/ColumnedBackground.h"
#include "ui/grid/QVColumnedWnd2Impl.h"
#include "ui/grid/Thermograph.h"
#include "ui/grid/rowlayout/SumPopulaters.h"
#include "ui/grid/rowlayout/SymbolRowCatalogue.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"
#include "ui/positions/QVFormWindowsPositions2.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;

namespace GroupMessages = nbui::frame::GroupMessages;
using nbui::frame::Group;
using nbui::frame::GroupManager;
using nbui::frame::Layout;
using nbui::frame::LayoutPositions2WndKind;
using nbui::frame::QVBaseWnd;
using nbui::frame::QVWnd;
using nbui::frame::SettingsPageList;

using nbaccounts::Account;
using nborders::UnderlierSymbolOf;
using nborders::coe;
using nbui::grid::COL_ACCOUNTDESC;
using nbui::grid::COL_ACCOUNTID;
using nbui::grid::COL_BIDTICK;
using nbui::grid::COL_CHANGE;
using nbui::grid::COL_CLOSEDPNL;
using nbui::grid::COL_DOLLAR_VALUE;
using nbui::grid::COL_HIDDEN;
using nbui::grid::COL_HIGH;
using nbui::grid::COL_INSIDE;
using nbui::grid::COL_INSIDE_ASK;
using nbui::grid::COL_INSIDE_ASK_SIZE;
using nbui::grid::COL_INSIDE_BID;
using nbui::grid::COL_INSIDE_BID_SIZE;
using nbui::grid::COL_INSIDE_SIZE;
using nbui::grid::COL_LAST_TRADE_PRICE;
using nbui::grid::COL_LAST_TRADE_SIZE;
using nbui::grid::COL_LAST_TRADE_TIME;
using nbui::grid::COL_LOW;
using nbui::grid::COL_MARGIN_REQUIREMENT;
using nbui::grid::COL_MARKEDPNL;
using nbui::grid::COL_NETCHANGE;
using nbui::grid::COL_OPEN;
using nbui::grid::COL_OPENPNL;
using nbui::grid::COL_PHANTOM;
using nbui::grid::COL_POSITION;
using nbui::grid::COL_PREVIOUS_CLOSE;
using nbui::grid::COL_PRICE;
using nbui::grid::COL_SHARESTRADED;
using nbui::grid::COL_SYMBOL;
using nbui::grid::COL_SYMBOL_C;
using nbui::grid::COL_THERMOGRAPH;
using nbui::grid::COL_UNDERLYING;
using nbui::grid::COL_VALUE;
using nbui::grid::COL_VOLUME;
using nbui::grid::CellData;
using nbui::grid::CellPtr;
using nbui::grid::ColumnCatalogue;
using nbui::grid::ColumnIDPtr;
using nbui::grid::ColumnImpl;
using nbui::grid::ColumnSpec;
using nbui::grid::ColumnSpecList;
using nbui::grid::QVColumnedWnd2;
using nbui::grid::RowData;
using nbui::grid::RowFilter;
namespace SymbolRowLayoutDetails = nbui::grid::SymbolRowLayoutDetails;
using nbconfig::ConfigValueBool;
using nbconfig::ConfigValueWatch;
using nbconfig::QVConfig;
using nbconfig::QVConfigRights;
using nbconfig::RightsOf;
using nbconfig::TestOf;
using nbconfig::TradingOf;
using plat::CMenu;
using plat::CWnd;
using plat::MF_CHECKED;
using plat::MF_DISABLED;
using plat::MF_GRAYED;
using plat::MF_POPUP;
using plat::MF_SEPARATOR;
using plat::MF_STRING;
using plat::POINT;
using plat::RECT;
using nbui::controls::RectIsEmpty;
using nbcommands::QVPermissions;
using nbbusiness::Application;

namespace nbui::positions {

namespace nb_adt = nbcommon::nb_adt;

using namespace positions;

namespace {

constexpr uint32_t kBandColour = 0x1000003;


bool TestModeOn(QVConfig* c) {
  return c && TestOf(c)->TestMode.value;
}

// The member pointer lets one test serve any boolean right; a null configuration grants none.
bool Right(QVConfig* c, ConfigValueBool QVConfigRights::*right) {
  return c && (RightsOf(c)->*right).value;
}

// Turns a column's sort code into a direction: 0 (ascending) gives 1, 2 (descending) gives -1, and
// other codes, such as the 1 of an unsorted column, give 0.
int32_t DirectionOf(int32_t sort) { return sort == 0 ? 1 : sort == 2 ? -1 : 0; }

// std::string::compare promises only a sign, so the result is cut to -1, 0 or 1 for callers that
// negate it or return it as an order.
int CompareText(const std::string& a, const std::string& b) {
  const int r = a.compare(b);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// The result is borrowed from the shared pointer and lives only as long as the row does. A null
// row and a row of another type both give null.
PositionRow* AsPositionRow(const std::shared_ptr<RowData>& row) {
  return row && nb_adt::is<PositionRow>(*row) ? static_cast<PositionRow*>(row.get()) : nullptr;
}

// The account held by the application under the raw pointer, else a handle that owns nothing.
std::shared_ptr<Account> SharedAccount(Application* session, Account* account) {
  if (!account) return nullptr;
  if (Application* app = session)
    for (const auto& [id, a] : app->Accounts())
      if (a.get() == account) return a;
  // This is the aliasing constructor with an empty owner: the handle points at the account but has
  // a use count of 0, so it does not keep the account alive.
  return std::shared_ptr<Account>(std::shared_ptr<Account>(), account);
}

ColumnSpecList OldStyle() {
  // Each entry gives column, caption, width and sort code. Some columns stand twice with other
  // captions or codes: COL_POSITION comes first with code 1 and again with 0.
  return {{COL_HIDDEN, "", 22, 1},
          {COL_PHANTOM, "Phantom", 60, 1},
          {COL_POSITION, "Position", 75, 1},
          {COL_BIDTICK, "^", 15, 1},
          {COL_SYMBOL, "Symbol", 72, 0},
          {COL_THERMOGRAPH, "Thermograph", 85, 1},
          {COL_PRICE, "Price", 90, 1},
          {COL_INSIDE, "Inside Market", 200, 1},
          {COL_INSIDE_SIZE, "Inside Depth", 120, 1},
          {COL_NETCHANGE, "+/- Pos", 75, 1},
          {COL_MARKEDPNL, "Marked P&L", 112, 1},
          {COL_OPENPNL, "Open P&L", 112, 1},
          {COL_CLOSEDPNL, "Closed P&L", 112, 1},
          {COL_DOLLAR_VALUE, "Dollar Value", 112, 1},
          {COL_SHARESTRADED, "Traded", 70, 1},
          {COL_PREVIOUS_CLOSE, "Close", 90, 1},
          {COL_OPEN, "Open", 90, 1},
          {COL_HIGH, "High", 90, 1},
          {COL_LOW, "Low", 90, 1},
          {COL_LAST_TRADE_PRICE, "Last Price", 90, 1},
          {COL_LAST_TRADE_SIZE, "Last Size", 75, 1},
          {COL_LAST_TRADE_TIME, "Last Time", 90, 1},
          {COL_VALUE, "Value", 120, 1},
          {COL_MARGIN_REQUIREMENT, "Req", 82, 1},
          {COL_VOLUME, "Volume", 90, 1},
          {COL_CHANGE, "+/- Stock", 75, 1},
          {COL_INSIDE_BID, "Bid", 75, 1},
          {COL_INSIDE_ASK, "Ask", 75, 1},
          {COL_INSIDE_BID_SIZE, "Bid Size", 75, 1},
          {COL_INSIDE_ASK_SIZE, "Ask Size", 75, 1},
          {COL_POSITION, "Position", 75, 0},
          {COL_SYMBOL, "Symbol", 72, 1},
          {COL_PRICE, "Price", 90, 1},
          {COL_MARKEDPNL, "Marked P&L", 112, 1},
          {COL_NETCHANGE, "+/- Position", 75, 1},
          {COL_LAST_TRADE_PRICE, "Last Price", 90, 1},
          {COL_DOLLAR_VALUE, "Dollar Value", 112, 1},
          {COL_SHARESTRADED, "Traded Shares", 70, 1},
          {COL_ACCOUNTID, "Account Id", 75, 1}};
}

// Mend: the columns a new window shows: the position sorted first, its symbol, prices, profit
// and account (the tail of "Old Style", with room for every caption). An empty standard layout
// would open a new window with no columns at all.
ColumnSpecList StandardPositions() {
  return {{COL_POSITION, "Position", 75, 0},         {COL_SYMBOL, "Symbol", 72, 1},
          {COL_PRICE, "Price", 90, 1},               {COL_MARKEDPNL, "Marked P&L", 112, 1},
          {COL_NETCHANGE, "+/- Position", 75, 1},    {COL_LAST_TRADE_PRICE, "Last Price", 90, 1},
          {COL_DOLLAR_VALUE, "Dollar Value", 112, 1}, {COL_SHARESTRADED, "Traded Shares", 90, 1},
          {COL_ACCOUNTID, "Account Id", 75, 1}};
}

}  // namespace

// If there is no memory for the object, the caller gets null instead of an exception; one thrown
// inside the constructor still passes through.
QVWnd* NewQVPositionsWnd2(nbui::frame::WindowContext& context) { return new (std::nothrow) QVPositionsWnd2(context); }

LayoutPositions2::LayoutPositions2() {
  windowKind = LayoutPositions2WndKind();
  creator = NewQVPositionsWnd2;
  SymbolRowLayoutDetails::Init();
  ColumnCatalogue::AddSymbolRowColumns(*this);
  // Sorting by header, changeable columns and fonts, several selected rows of several heights.
  sortByHeader = true;
  columnsChangeable = true;
  headerAllowed = true;
  multipleSelection = true;
  variableLineHeights = true;
  defaultCategory = "Positions";
  columnSets["Old Style"] = OldStyle();
  // "Old Style" and "Thermoness" are tied to the test mode permission, while "Standard Positions"
  // and "Default" are given none here.
  columnSetPermissions["Old Style"] = QVPermissions::kTestMode;
  columnSets["Thermoness"] = {{COL_SYMBOL, "Symbol", 72, 1}, {COL_THERMOGRAPH, "Thermograph", 110, 1}};
  columnSetPermissions["Thermoness"] = QVPermissions::kTestMode;
  columnSets["Standard Positions"] = StandardPositions();
  columnSets["Default"] = columnSets["Standard Positions"];
}

// ---- the window's state

QVPositionsWnd2Impl::QVPositionsWnd2Impl(QVPositionsWnd2& w)
    : allRow(std::make_shared<WindowSumRow>("All", [](const PositionPtr&) { return true; }, 10, w.Config())),
      longRow(std::make_shared<WindowSumRow>("Long", [](const PositionPtr& p) { return p && p->shares > 0; }, 8,
                                             w.Config())),
      shortRow(std::make_shared<WindowSumRow>("Short", [](const PositionPtr& p) { return p && p->shares < 0; }, 9,
                                              w.Config())),
      underlierRows(8),
      cache(PositionCache::Get(w.Context().Session())),
      window(w) {
  // The map is keyed by account and starts with at least 8 buckets; it rehashes once the accounts
  // outnumber the buckets.
  underlierRows.max_load_factor(1.0f);
  if (QVConfig* c = w.Config())
    mockAccountsWatch = std::make_unique<ConfigValueWatch>(&SettingsOf(c)->MockAccounts, [this] { OnMockAccountsChanged(); });
  // A flat position, with 0 shares, passes the test of "All" only: "Long" needs more than 0 shares
  // and "Short" fewer.
  windowSumRows = {longRow, shortRow, allRow};
}

// The watch's callback uses the cache, the window and the account rows, so it is dropped before
// any of the other members are destroyed.
QVPositionsWnd2Impl::~QVPositionsWnd2Impl() { mockAccountsWatch.reset(); }

// Gives an account its blank, divider and sum rows exactly once. The insert into accountRowNames
// both tests and records the name, so callers may offer the same account again and again.
void QVPositionsWnd2Impl::AddAccountRows(const std::shared_ptr<Account>& account) {
  if (!account || !accountRowNames.insert(account->name).second) return;
  auto blank = std::make_shared<AccountBlankRow>(account);
  auto divider = std::make_shared<AccountDividerRow>(account);
  auto sum = std::make_shared<AccountSumRow>(account, window.Config());
  // The order keys and the sums find the account's sum through this entry, so it is filled before
  // the grid learns of the rows.
  accountFilter->EntryOf(account.get()).sumRow = sum;
  // The spelled-out list type converts three different row types to the common RowData pointer,
  // which a plain braced list could not deduce.
  for (const std::shared_ptr<RowData>& row : std::initializer_list<std::shared_ptr<RowData>>{blank, divider, sum}) {
    accountRows.push_back(row);
    window.AddRow(row);
  }
}

void QVPositionsWnd2Impl::OnMockAccountsChanged() {
  // The cache is told even while the grid is inactive. The rows can wait in that case, because
  // LoadColumns adds them for the accounts the application holds.
  if (cache) cache->AttachMockAccounts();
  if (!window.GridImpl().active) return;
  QVConfig* c = window.Config();
  Application* app = window.Context().Session();
  if (!c || !app) return;
  for (const std::string& id : SettingsOf(c)->MockAccounts.Keys()) {
    if (accountRowNames.count(id)) continue;
    if (Account* a = app->FindAccount(id)) AddAccountRows(SharedAccount(app, a));
  }
}

// Sends the options gathered by the latest ScanSelection to the members of group 0 as one roll
// order. With an empty list, no such group or kind 3 it returns early and keeps the list.
// Otherwise the list is cleared at the end, so a second call without a new scan sends nothing.
void QVPositionsWnd2Impl::SendRoll(int32_t kind) {
  std::shared_ptr<Group> group = window.Context().Groups().GetGroup(0);
  if (rollList.empty() || !group || kind == 3) return;
  // The hook may be empty. When set, it runs before the symbol and the message go out, so a window
  // it opens is there ahead of both.
  if (auto& open = PositionsWindowHooks::Instance().openComplexOrder) open(window.Context().Windows());
  const std::string underlier = rollList.front().option ? UnderlierSymbolOf(*rollList.front().option) : std::string();
  // The group's symbol is set only when it differs, which spares the group a change to the symbol
  // it already has.
  if (group->GetSymbol() != underlier) group->SetSymbol(underlier, 0, {}, {});
  if (NBPtr::buffer_ptr message = GroupMessages::MsgRollOrder::Make(underlier, rollList, kind))
    Group::NotifyMembers(group, Message::FromItem(message.get()));
  rollList.clear();
}

// ---- the window

QVPositionsWnd2::QVPositionsWnd2(const nbui::frame::WindowContext& context) : nbui::grid::QVColumnedWnd2(context), impl(std::make_unique<QVPositionsWnd2Impl>(*this)) {
  QVPositionsWnd2Impl& s = *impl;
  // The Display page asks FindValue for eight of these keys (all but "SSA", "GBA" and "GBU"), so
  // their spelling must match kKeys in the form.
  AddEntry("LF", &s.LF, 0);
  AddEntry("SHPH", &s.SHPH, 0);
  AddEntry("SHCL", &s.SHCL, 0);
  AddEntry("SHHI", &s.SHHI, 0);
  AddEntry("SUMF", &s.SUMF, 0);
  AddEntry("SUML", &s.SUML, 0);
  AddEntry("SUMS", &s.SUMS, 0);
  AddEntry("SSA", &s.SSA, 0);
  AddEntry("GBA", &s.GBA, 0);
  AddEntry("GBU", &s.GBU, 0);
  AddEntry("SMP", &s.SMP, 0);
  // The cache receives a raw pointer to this window, which the destructor takes back with
  // DetachWindow.
  if (s.cache) s.cache->AttachWindow(this);
}

QVPositionsWnd2::~QVPositionsWnd2() {
  if (impl->cache) {
    impl->cache->DetachWindow(this);
    // usedColumns_ holds each id once, as AttachColumnImpl counted it, so exactly the uses still
    // open are given back.
    for (const ColumnIDPtr& id : usedColumns_) impl->cache->RemoveColumnUse(id);
  }
  descriptor.reset();
  // The impl object refers back to this window, so it is destroyed here, while the window's other
  // members still exist.
  impl.reset();
}

bool QVPositionsWnd2::Create(std::shared_ptr<Layout> layout) {
  // This has to read layout before the move below empties it. A layout of another type leaves
  // descriptor null but is still passed to the base.
  descriptor = layout && nb_adt::is<LayoutPositions2>(*layout) ? std::static_pointer_cast<LayoutPositions2>(layout)
                                                                 : nullptr;
  SetFilterDefault(true);
  const bool made = QVColumnedWnd2::Create(std::move(layout));
  // BuildCaption appends its remarks to this text, so it is kept apart from the caption that is
  // shown.
  baseCaption = GetMemberName();
  return made;
}

void QVPositionsWnd2::LoadColumns() {
  QVColumnedWnd2::LoadColumns();
  if (Application* app = Context().Session())
    for (const auto& [id, a] : app->Accounts()) {
      impl->AddAccountRows(a);
      AddRowFilter(impl->accountFilter);
    }
  // Without a session or accounts the loop above installs nothing, so the account filter is added
  // here in any case.
  AddRowFilter(impl->accountFilter);
  CreateFocusCommand();
  ScheduleSettingsApply();
}

void QVPositionsWnd2::OnAccountChanged(Account* now, Account* old) {
  QVPositionsWnd2Impl& s = *impl;
  RecheckAll();
  // With SSA on the window shows one account, so the filter must follow the new one. With it off,
  // UpdateWnd keeps the filter's account null and there is nothing to switch.
  if (s.SSA.value) {
    s.accountFilter->account = now;
    s.accountFilter->groupByAccount = s.GBA.value;
    s.accountFilter->summarizeAll = s.SUMF.value;
    ScheduleSettingsApply();
  }
  QVColumnedWnd2::OnAccountChanged(now, old);
}

const positions::SumColumns& QVPositionsWnd2::ShownColumns() {
  // The sums read only the shown columns that have a sum populater.
  const auto& shown = GridImpl().shownIds;
  // A stamp of 0 forces the work even when the two lists are equal, as two empty ones would be
  // before the first assignment.
  if (shown != shownForSums_ || sumColumns_.Stamp() == 0) {
    shownForSums_ = shown;
    SymbolRowLayoutDetails::ColumnSet sums;
    SymbolRowLayoutDetails::Init();
    const auto& registry = SymbolRowLayoutDetails::SumPopulaters();
    // The populater is looked up under the column's base id, but the id that goes into the set is
    // the shown one.
    for (const ColumnIDPtr& id : shown)
      if (SymbolRowLayoutDetails::Find(registry, SymbolRowLayoutDetails::BaseOf(id))) sums.insert(id);
    sumColumns_.Assign(sums);
  }
  return sumColumns_;
}

void QVPositionsWnd2::UpdateWnd() {
  QVPositionsWnd2Impl& s = *impl;
  RecheckAll();
  // The directions serve as tie breakers: when two sums compare equal, CompareGroups and
  // CompareAccounts fall back to names, and a direction of -1 turns the name order round.
  for (const ColumnSpec& spec : GetColumnSpecs()) {
    if (spec.id == COL_ACCOUNTDESC) s.descriptionDirection = DirectionOf(spec.sort);
    if (spec.id == COL_ACCOUNTID) s.idDirection = DirectionOf(spec.sort);
    if (spec.id == COL_SYMBOL || spec.id == COL_SYMBOL_C || spec.id == COL_UNDERLYING)
      s.symbolDirection = DirectionOf(spec.sort);
  }
  // Filters change only when their answer may: every change sends every row through them again.
  const auto toggle = [this](const std::shared_ptr<RowFilter>& f, bool on) {
    const bool installed = GridImpl().filters.count(f) != 0;
    if (on && !installed) AddRowFilter(f);
    if (!on && installed) RemoveRowFilter(f);
  };
  // This filter and the phantom one take rows away, so they are installed while their "show"
  // setting is off.
  toggle(s.hiddenFilter, !s.SHHI.value);
  // The closed filter stays installed and only its flag changes. toggle would notice no
  // difference, so the rows are marked as changed by hand.
  if (s.closedFilter->showClosed != s.SHCL.value) {
    s.closedFilter->showClosed = s.SHCL.value;
    MarkAllRowsChanged();
  }
  toggle(s.closedFilter, true);
  toggle(s.phantomFilter, !s.SHPH.value);
  toggle(s.longFilter, s.longOnly);
  toggle(s.shortFilter, s.shortOnly);
  toggle(s.equityFilter, s.equityOnly);
  toggle(s.optionFilter, s.optionOnly);
  toggle(s.futureFilter, s.futureOnly);
  // Without a group symbol the link filter is left out, so LF alone does not narrow the rows.
  toggle(s.posLinkFilter, s.LF.value && !s.posLinkFilter->symbols.empty());
  SelectedAccountFilter& f = *s.accountFilter;
  // Null stands for no single account, the state in which the filter is not bound to the window's
  // account.
  Account* selected = s.SSA.value ? account : nullptr;
  if (f.account != selected || f.groupByAccount != s.GBA.value || f.summarizeAll != s.SUMF.value ||
      f.showMock != s.SMP.value) {
    f.account = selected;
    f.groupByAccount = s.GBA.value;
    f.summarizeAll = s.SUMF.value;
    f.showMock = s.SMP.value;
    MarkAllRowsChanged();
  }
  QVColumnedWnd2::UpdateWnd();
  // The sums come last because they are built from the shown rows, which the filter changes and
  // the base's update may have altered.
  ApplySums();
}

std::vector<PositionPtr> QVPositionsWnd2::HeldPositions() const {
  std::vector<PositionPtr> out;
  // Walks all rows, not just the shown ones, so that the row menu can find a hidden position that
  // a filter has taken away.
  for (const auto& row : GridImpl().allRows)
    if (PositionRow* p = AsPositionRow(row); p && p->key) out.push_back(p->key);
  std::sort(out.begin(), out.end());
  return out;
}

// Brings the sum rows in line with the settings and the shown columns. A sum is totalled from the
// start only when it is new, was dropped from built_ or the summed columns changed; the rest of
// the time OnRowsUpdated keeps it current.
void QVPositionsWnd2::ApplySums() {
  QVPositionsWnd2Impl& s = *impl;
  auto& g = GridImpl();
  const auto& columns = ShownColumns();
  const bool columnsChanged = columns.Set() != s.sumColumns;
  s.sumColumns = columns.Set();
  std::vector<Row> shown;
  // Sum and divider rows stand among the shown rows too; only position rows are taken, so that no
  // sum counts another sum.
  for (const auto& row : g.shownRows)
    if (AsPositionRow(row)) shown.push_back(row);
  const auto build = [&](PositionSumRow& row, bool fresh) {
    if (fresh || columnsChanged || !built_.count(&row)) {
      row.Rebuild(columns, shown);
      built_.insert(&row);
    }
  };
  const auto windowSum = [&](const std::shared_ptr<WindowSumRow>& row, bool on) {
    if (!on) {
      // A window sum that is switched off gets no more updates. Taking it out of built_ makes sure
      // it is totalled afresh when it is switched on again.
      if (s.activeSumRows.erase(row)) built_.erase(row.get());
      return;
    }
    build(*row, s.activeSumRows.insert(row).second);
  };
  // "All" and the account sums, the underlier groups, then "Long" and "Short".
  windowSum(s.allRow, s.SUMF.value);
  for (auto& [a, entry] : s.accountFilter->accounts)
    if (entry.sumRow) build(*entry.sumRow, false);
  for (auto& [a, groups] : s.underlierRows)
    for (auto& [underlier, sum] : groups) {
      build(*sum, false);
      const bool show = s.GBU.value && sum->members.size() > 1;
      // groupRowsShown_ records which groups have their rows in the grid, so insert and erase
      // double as the test for a real change. With two members and GBU on, the first pass adds
      // divider and sum, and the next pass does nothing.
      if (show && groupRowsShown_.insert(sum.get()).second) {
        // Should this come back through OnRowAdded, that method books position rows only, so
        // underlierRows is not altered under the running loops.
        AddRow(sum->divider);
        AddRow(sum);
      } else if (!show && groupRowsShown_.erase(sum.get())) {
        RemoveRow(sum->divider);
        RemoveRow(sum);
      }
    }
  windowSum(s.longRow, s.SUML.value);
  windowSum(s.shortRow, s.SUMS.value);
  // A repaint only: the settings were just applied (applying them again would come back here).
  QVBaseWnd::InvalidateClient();
}

int QVPositionsWnd2::GetFooterRowCount() {
  const QVPositionsWnd2Impl& s = *impl;
  // Has to count the same three switches that GetFooterRow walks, or a valid index would fall
  // through to the base.
  return (s.SUML.value ? 1 : 0) + (s.SUMS.value ? 1 : 0) + (s.SUMF.value ? 1 : 0);
}

const QVColumnedWnd2::Row& QVPositionsWnd2::GetFooterRow(int index) {
  const QVPositionsWnd2Impl& s = *impl;
  int i = 0;
  // Rows switched off take up no index. With SUML off and SUMS and SUMF on, index 0 gives "Short"
  // and index 1 gives "All".
  for (const auto& [on, row] : {std::pair<bool, const std::shared_ptr<WindowSumRow>*>{s.SUML.value, &s.longRow},
                                {s.SUMS.value, &s.shortRow},
                                {s.SUMF.value, &s.allRow}}) {
    if (!on) continue;
    if (i++ == index) {
      // The caller gets a reference to this member, so the next call overwrites what an earlier
      // one returned.
      footerRow_ = *row;
      return footerRow_;
    }
  }
  return QVColumnedWnd2::GetFooterRow(index);
}

// ---- grouping and order

int QVPositionsWnd2::CompareBySortColumns(const RowData& a, const RowData& b) {
  // The first sort column that differs decides. A missing cell stands before a present one in
  // ascending order and after it in descending order, while two missing cells tie and leave the
  // answer to the next column.
  for (const ColumnSpec& spec : GridImpl().SortColumns()) {
    const CellPtr& x = a.GetCell(spec.id);
    const CellPtr& y = b.GetCell(spec.id);
    int r = 0;
    if (x && y)
      r = x->Compare(*y);
    else if (x)
      r = 1;
    else if (y)
      r = -1;
    if (spec.sort == 2) r = -r;
    if (r != 0) return r < 0 ? -1 : 1;
  }
  return 0;
}

// Finds a row's order keys in a hash table keyed by the row's address, with linear probing, and
// works them out on the first request. The reference returned holds only until a later call, which
// may clear the table or move its slots.
const QVPositionsWnd2::RowKeys& QVPositionsWnd2::KeysOf(const Row& row) {
  // The keys hold raw pointers to accounts and sums, so after rows have come or gone none of them
  // may be used again. The slots are wiped at the next request and the table keeps its size.
  if (keysStale_) {
    std::fill(keys_.begin(), keys_.end(), KeySlot());
    keyCount_ = 0;
    keysStale_ = false;
  }
  const auto home = [](const RowData* r, size_t mask) {
    const auto v = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(r));
    // The lowest four bits of heap addresses tend to be alike, so they are dropped before the
    // multiplication spreads the rest. The mask works only with a power of two, which 64 and its
    // doublings are.
    return static_cast<size_t>((v >> 4) * 0x9E3779B97F4A7C15ull >> 17) & mask;
  };
  // The table grows at three quarters full: with 64 slots and 48 in use, 49 * 4 = 196 exceeds 64 *
  // 3 = 192, and the size becomes 128. An empty table takes the same path to its first 64. The
  // probe loops end only at a free slot, so the table must never fill up.
  if ((keyCount_ + 1) * 4 > keys_.size() * 3) {
    std::vector<KeySlot> old = std::move(keys_);
    keys_.assign(old.empty() ? 64 : old.size() * 2, KeySlot());
    for (const KeySlot& slot : old)
      if (slot.row) {
        // The mask has changed with the size, so each row needs its home slot worked out again.
        size_t i = home(slot.row, keys_.size() - 1);
        while (keys_[i].row) i = (i + 1) & (keys_.size() - 1);
        keys_[i] = slot;
      }
  }
  const size_t mask = keys_.size() - 1;
  size_t i = home(row.get(), mask);
  while (keys_[i].row && keys_[i].row != row.get()) i = (i + 1) & mask;
  KeySlot& slot = keys_[i];
  RowKeys& k = slot.keys;
  if (slot.row) return k;
  slot.row = row.get();
  ++keyCount_;
  const QVPositionsWnd2Impl& s = *impl;
  k.grouping = AccountGrouping::Cast(row.get());
  // A row that is no account grouping keeps a slot with empty keys, which saves the cast at the
  // next request.
  if (!k.grouping) return k;
  k.account = k.grouping->GetAccount();
  k.rank = k.grouping->GroupRank();
  k.position = nb_adt::is<PositionRow>(*row);
  if (UnderlierGrouping* u = UnderlierGrouping::Cast(row.get())) {
    const SymDataPtr underlier = u->GetUnderlier();
    // The pointer is only compared with other keys, never followed, so it may outlast the local
    // handle.
    k.underlier = underlier.get();
    // find is used instead of operator[], because looking up a key must not create an empty group.
    if (auto groups = s.underlierRows.find(k.account); groups != s.underlierRows.end())
      if (auto sum = groups->second.find(underlier); sum != groups->second.end()) k.groupSum = sum->second.get();
  }
  if (auto e = s.accountFilter->accounts.find(k.account); e != s.accountFilter->accounts.end())
    k.accountSum = e->second.sumRow.get();
  return k;
}

// Orders two underlier groups by the sort cells of their sums, so a group moves as one block.
// Equal sums are settled by the underlier's text, reversed while the symbol column is sorted
// descending, which keeps the rows of two groups from mixing.
int QVPositionsWnd2::CompareGroups(const RowKeys& a, const RowKeys& b) {
  if (!a.groupSum || !b.groupSum) return 0;
  if (const int r = CompareBySortColumns(*a.groupSum, *b.groupSum); r != 0) return r;
  const int r = CompareText(UnderlierSymbolText(a.groupSum->underlier), UnderlierSymbolText(b.groupSum->underlier));
  return impl->symbolDirection == -1 ? -r : r;
}

int QVPositionsWnd2::CompareAccounts(const RowKeys& a, const RowKeys& b) {
  if (!a.accountSum || !b.accountSum) return 0;
  if (const int r = CompareBySortColumns(*a.accountSum, *b.accountSum); r != 0) return r;
  // Both accounts are known to be there: CompareRows calls this only for rows that have two
  // different accounts.
  int r = CompareText(a.account->name, b.account->name);
  if (impl->descriptionDirection == -1) r = -r;
  if (impl->idDirection == -1) r = -r;
  return r;
}

// Decides from the outside in: first the account block, then the underlier block, then the rank
// within the block, and last the grid's own column order between two positions.
int QVPositionsWnd2::CompareRows(const Row& a, const Row& b) {
  const QVPositionsWnd2Impl& s = *impl;
  // Both keys are copied, because the lookup for the second row may grow the table and move the
  // first row's slot.
  const RowKeys ka = KeysOf(a);
  const RowKeys kb = KeysOf(b);
  const int ranks = ka.grouping && kb.grouping ? ka.rank - kb.rank : 0;
  const int byRank = ranks < 0 ? -1 : (ranks > 0 ? 1 : 0);
  const bool sameAccount = ka.account && kb.account && ka.account == kb.account;
  const bool otherAccounts = ka.account && kb.account && ka.account != kb.account;
  const bool sameGroup = sameAccount && ka.underlier && kb.underlier && ka.underlier == kb.underlier;
  // A group belongs to one account, so the same underlier held in two accounts makes two groups.
  const bool otherGroups = otherAccounts || (ka.underlier && kb.underlier && ka.underlier != kb.underlier);
  // With SSA on there is one account to show, so grouping by account has no blocks to separate.
  const bool byAccount = s.GBA.value && !s.SSA.value;
  const bool byUnderlier = s.GBU.value;
  if (byAccount && byUnderlier && !sameGroup) {
    // Take two rows of one account: with different underliers their group sums decide, but when
    // one of them has no underlier neither test here holds and the rank does.
    if (sameAccount && otherGroups) return CompareGroups(ka, kb);
    if (otherAccounts) return CompareAccounts(ka, kb);
    return byRank;
  }
  if (byAccount && !byUnderlier && !sameAccount) return otherAccounts ? CompareAccounts(ka, kb) : byRank;
  if (byUnderlier && !byAccount && !sameGroup) return otherGroups ? CompareGroups(ka, kb) : byRank;
  if (byRank != 0) return byRank;
  // Only two positions of equal rank get as far as the column comparison. Other rows of equal rank
  // tie.
  if (ka.position && kb.position) return QVColumnedWnd2::CompareRows(a, b);
  return 0;
}

// Enters a position in the underlier group of its account, or takes it out of the group and the
// sums. The group's members are raw pointers, so the leaving has to be booked while the position
// is still alive.
void QVPositionsWnd2::Bookkeep(const std::shared_ptr<PositionRow>& row, bool entering) {
  QVPositionsWnd2Impl& s = *impl;
  const PositionPtr& p = row->key;
  if (!p) return;
  Account* a = p->account;
  if (entering) {
    if (a && !s.accountRowNames.count(a->name)) s.AddAccountRows(SharedAccount(Context().Session(), a));
    auto& sum = s.underlierRows[a][UnderlierOf(*p)];
    // operator[] has just made a null entry for a new group. It is filled at once, since ApplySums
    // and SetGroupDisplayState use group sums without testing them.
    if (!sum) sum = std::make_shared<UnderlierSumRow>(SharedAccount(Context().Session(), a), UnderlierOf(*p), Config());
    sum->members.insert(p.get());
    // The second member is what brings the divider and the sum into the grid; with a third, the
    // insert fails and nothing is added again.
    if (s.GBU.value && sum->members.size() > 1 && groupRowsShown_.insert(sum.get()).second) {
      AddRow(sum->divider);
      AddRow(sum);
    }
    ScheduleSettingsApply();
    return;
  }
  const auto& columns = ShownColumns();
  if (auto it = s.underlierRows.find(a); it != s.underlierRows.end())
    if (auto g = it->second.find(UnderlierOf(*p)); g != it->second.end() && g->second->RemoveMember(p.get())) {
      UnderlierSumRow& sum = *g->second;
      // Going from three members to two, the sum only gives up the position's part. Going from two
      // to one, its divider and sum leave the grid.
      if (sum.members.size() > 1) {
        if (sum.Exclude(columns, p)) UpdateRow(g->second);
      } else if (groupRowsShown_.erase(&sum)) {
        RemoveRow(sum.divider);
        RemoveRow(g->second);
      }
      // A remembered click on the sum of an emptied group is forgotten, or the next click would be
      // judged against a group that has no rows left.
      if (s.lastClicked.row == g->second && sum.members.empty()) ResetRowClick();
    }
  for (const auto& sum : s.activeSumRows) sum->Exclude(columns, p);
  if (auto e = s.accountFilter->accounts.find(a); e != s.accountFilter->accounts.end() && e->second.sumRow)
    if (e->second.sumRow->Exclude(columns, p)) UpdateRow(e->second.sumRow);
  ScheduleSettingsApply();
}

// Mend: an account's count is of its position rows shown, each counted once, moved when a row
// is shown, hidden or removed; counted on every entry, update and leaving (a leaving counted
// twice) it would drift away from the rows there are, and the account's rows with it.
void QVPositionsWnd2::CountRow(const Row& row, bool shown) {
  PositionRow* p = AsPositionRow(row);
  if (!p) return;
  const bool counted = counted_.count(row.get()) != 0;
  if (shown == counted) return;
  if (shown)
    counted_.insert(row.get());
  else
    counted_.erase(row.get());
  int32_t& count = impl->accountFilter->EntryOf(p->GetAccount()).shownPositions;
  // Only the steps from 0 to 1 and from 1 to 0 decide whether the account's own rows show. A step
  // from 1 to 2 sends none of them through the filters.
  const bool had = count != 0;
  count += shown ? 1 : -1;
  // The account's own rows show while it has positions shown: they pass the filters again.
  if (had != (count != 0))
    for (const auto& accountRow : impl->accountRows)
      if (AccountGrouping* g = AccountGrouping::Cast(accountRow.get()); g && g->GetAccount() == p->GetAccount())
        UpdateRow(accountRow);
  ScheduleSettingsApply();
}

void QVPositionsWnd2::OnRowAdded(const Row& row) {
  // Keys cached so far may lack the group or account sum that this row's entry brings.
  keysStale_ = true;
  RecheckAll();
  QVColumnedWnd2::OnRowAdded(row);
  if (AsPositionRow(row)) Bookkeep(std::static_pointer_cast<PositionRow>(row), true);
}

void QVPositionsWnd2::OnRowRemoved(const Row& row) {
  keysStale_ = true;
  RecheckAll();
  // The row is uncounted and unbooked before the base lets go of it. counted_ and the group
  // members are keyed by address, and a later object could be given the same one.
  CountRow(row, false);
  if (AsPositionRow(row)) Bookkeep(std::static_pointer_cast<PositionRow>(row), false);
  QVColumnedWnd2::OnRowRemoved(row);
}

void QVPositionsWnd2::OnRowShown(const Row& row) {
  RecheckAll();
  CountRow(row, true);
}

void QVPositionsWnd2::OnRowHidden(const Row& row) {
  RecheckAll();
  CountRow(row, false);
}

// Appends one pair for each sort column, the cell's address and its total, so that readings from
// before and after a change can be compared with !=. A missing cell and an AverageCell both read
// as 0. False means that a summed column held a cell of an unknown kind, and the caller then has
// to assume that the order changed.
bool QVPositionsWnd2::ReadSortTotals(const RowData& row, std::vector<std::pair<const CellData*, double>>& out) {
  using SymbolRowLayoutDetails::AverageCell;
  using SymbolRowLayoutDetails::SumCell;
  bool known = true;
  for (const ColumnSpec& spec : GridImpl().SortColumns()) {
    const CellPtr& cell = row.GetCell(spec.id);
    double total = 0;
    if (!cell) {
    } else if (nb_adt::is<SumCell<int64_t>>(*cell)) {
      total = static_cast<double>(static_cast<const SumCell<int64_t>&>(*cell).Result());
    } else if (nb_adt::is<SumCell<double>>(*cell)) {
      total = static_cast<const SumCell<double>&>(*cell).Result();
    } else if (!nb_adt::is<AverageCell>(*cell) && SymbolRowLayoutDetails::Find(SymbolRowLayoutDetails::SumPopulaters(),
                                                                                SymbolRowLayoutDetails::BaseOf(spec.id))) {
      // A total of a kind not known here.
      known = false;
    }
    out.emplace_back(cell.get(), total);
  }
  return known;
}

// A check of all rows covers the named ones, so the names are dropped and NameForRecheck collects
// none until RowsToRecheck clears the flag.
void QVPositionsWnd2::RecheckAll() {
  recheckAll_ = true;
  recheck_.clear();
}

void QVPositionsWnd2::NameForRecheck(const Row& row) {
  if (!recheckAll_) recheck_.push_back(row);
}

QVPositionsWnd2::OrderSettings QVPositionsWnd2::CurrentOrderSettings() const {
  const QVPositionsWnd2Impl& s = *impl;
  // The first value must stay the same expression as byAccount in CompareRows, or a change of the
  // real order would go unnoticed.
  return {s.GBA.value && !s.SSA.value, s.GBU.value, s.descriptionDirection, s.idDirection, s.symbolDirection};
}

// Returns true and hands over the named rows when only those can be out of place; false asks for a
// check of all rows. Each call uses up the names, and order settings that differ from those of the
// last call also give false.
bool QVPositionsWnd2::RowsToRecheck(std::vector<Row>& rows) {
  const OrderSettings now = CurrentOrderSettings();
  const bool named = !recheckAll_ && now == orderSettings_;
  orderSettings_ = now;
  recheckAll_ = false;
  if (named) rows.swap(recheck_);
  // After the swap this list holds whatever the caller passed in, so it is cleared on both paths.
  recheck_.clear();
  return named;
}

// Keeps the sums current without totalling them afresh: a changed position is included in or
// excluded from the sums it belongs to. Only a sum that reports a change has its row updated, and
// only one whose sort totals moved has its block checked for its place.
void QVPositionsWnd2::OnRowsUpdated(const RowSet& rows) {
  QVColumnedWnd2::OnRowsUpdated(rows);
  QVPositionsWnd2Impl& s = *impl;
  auto& g = GridImpl();
  const auto& columns = ShownColumns();
  bool footer = false;
  // Without a list no pass checks the order: the rows are not kept for one.
  if (!ListBox() || !ListBox()->GetSafeHwnd()) RecheckAll();
  // A sum row comes back here after its cells changed in an earlier pass, which named the
  // edges of its block then: it changed nothing the order reads since.
  for (const auto& row : rows)
    if (!nb_adt::is<UnderlierSumRow>(*row) && !nb_adt::is<AccountSumRow>(*row)) NameForRecheck(row);
  // A group's or an account's rows stand together: when the sums its order reads change, the
  // block may move among its neighbours, which its first and last rows meet.
  const OrderSettings order = CurrentOrderSettings();
  std::vector<Account*> accountsNamed;
  // Whether the sum changed, and whether what the order reads of it did.
  const auto placeRead = [&](PositionSumRow& sum, bool read, const auto& place) {
    // While the order does not group by this kind of sum, its totals cannot move a block, so the
    // two readings are skipped.
    if (!read) return std::pair<bool, bool>(place(sum), false);
    sortBefore_.clear();
    const bool known = ReadSortTotals(sum, sortBefore_);
    if (!place(sum)) return std::pair<bool, bool>(false, false);
    sortAfter_.clear();
    const bool knownAfter = ReadSortTotals(sum, sortAfter_);
    return std::pair<bool, bool>(true, !known || !knownAfter || sortBefore_ != sortAfter_);
  };
  // Each changed position takes its place in the sums it may be part of: the active window
  // sums, its underlier group's sum and its account's sum (other sums' tests fail for it). Its
  // shares are worked out once for them all.
  PositionFigures figures;
  for (const auto& row : rows) {
    PositionRow* r = AsPositionRow(row);
    if (!r || !r->key) continue;
    const PositionPtr& p = r->key;
    // A position that the filters keep out is excluded, so the sums cover only what the window
    // shows.
    const bool passes = g.shownRows.count(row) != 0;
    figures.Reset();
    const auto place = [&](PositionSumRow& sum) {
      return passes ? sum.Include(columns, p, &figures) : sum.Exclude(columns, p);
    };
    // The row's group and account sums, as its order keys found them (a position keeps its
    // account and underlier; those sum rows stay once made).
    const RowKeys& keys = KeysOf(row);
    UnderlierSumRow* const group = keys.groupSum;
    AccountSumRow* const accountSum = keys.accountSum;
    for (const auto& sum : s.activeSumRows) sum->Expect(p.get());
    if (group) group->Expect(p.get());
    if (accountSum) accountSum->Expect(p.get());
    // The |= runs place for each sum; a short-circuiting || would skip the sums after the first
    // one that changed.
    for (const auto& sum : s.activeSumRows) footer |= place(*sum);
    if (group && group->members.size() > 1)
      if (const auto [changed, moves] = placeRead(*group, order.byUnderlier, place);
          changed && groupRowsShown_.count(group)) {
        UpdateRow(group->shared_from_this());
        if (moves) {
          NameForRecheck(group->divider);
          NameForRecheck(group->shared_from_this());
        }
      }
    if (accountSum)
      if (const auto [changed, moves] = placeRead(*accountSum, order.byAccount, place); changed) {
        UpdateRow(accountSum->shared_from_this());
        // When several positions of one account change in a batch, the account's rows are named
        // just once.
        if (moves && std::find(accountsNamed.begin(), accountsNamed.end(), p->account) == accountsNamed.end()) {
          accountsNamed.push_back(p->account);
          for (const auto& accountRow : s.accountRows)
            if (AccountGrouping* a = AccountGrouping::Cast(accountRow.get()); a && a->GetAccount() == p->account)
              NameForRecheck(accountRow);
        }
      }
  }
  if (!footer) return;
  // The sums repaint in the band below the list; the settings and the list stay as they are.
  const RECT client = nbui::draw::WindowService::GetClientRect();
  // An empty list rectangle means the whole client area is repainted. Otherwise the band starts
  // under the lower of the list and its horizontal bar: bottoms of 300 and 316 give 316.
  const LONG top = RectIsEmpty(g.listRect) ? client.top : std::max(g.listRect.bottom, g.hBarRect.bottom);
  nbui::draw::WindowService::Invalidate(POINT{client.left, top}, POINT{client.right, client.bottom});
}

void QVPositionsWnd2::FillCellBackground(const Row& row, nbui::draw::Canvas& canvas, const RECT& line,
                                         const RECT& clip) {
  QVColumnedWnd2::FillCellBackground(row, canvas, line, clip);
  // The type test also guards the cast below, whose result is used without a test for null.
  if (!row || !(nb_adt::is<PositionRow>(*row) || nb_adt::is<UnderlierSumRow>(*row))) return;
  // Mend: the group's display state names the row's slice of a shaded band (kinds 1 to 4).
  // Passed as the band's style, the states the clicks give (4, then 3) drew no band at all.
  const int32_t state = UnderlierGrouping::Cast(row.get())->GetDisplayState();
  if (state != 0) Background().Paint(1, state, kBandColour, kBandColour, line, canvas.GetView());
}

// Sets the state on the group's sum and on all its position rows, including those a filter keeps
// out. They must agree, because OnRowClicked reads the state from whichever row of the group was
// clicked.
void QVPositionsWnd2::SetGroupDisplayState(Account* a, const SymDataPtr& underlier, int32_t state) {
  QVPositionsWnd2Impl& s = *impl;
  if (auto it = s.underlierRows.find(a); it != s.underlierRows.end())
    if (auto g = it->second.find(underlier); g != it->second.end()) {
      g->second->SetDisplayState(state);
      // Only a group whose rows stand in the window is drawn again: an update adds the row.
      if (groupRowsShown_.count(g->second.get())) UpdateRow(g->second);
    }
  for (const auto& row : GridImpl().allRows)
    if (PositionRow* p = AsPositionRow(row); p && p->GetAccount() == a && p->GetUnderlier() == underlier) {
      p->SetDisplayState(state);
      UpdateRow(row);
    }
}

void QVPositionsWnd2::ResetRowClick() { impl->lastClicked = QVPositionsWnd2Impl::ClickedGroup(); }

// Moves the clicked group's display state on and remembers the click for the next one. The first
// click after a reset keeps the state; a click on another group turns 0 into 4 and any other state
// into 0; a second click on a group at 4 leaves it at 3.
void QVPositionsWnd2::OnRowClicked(const Row& row, uint32_t) {
  UnderlierGrouping* g = UnderlierGrouping::Cast(row.get());
  if (!g || !g->HasDisplayState()) return;
  QVPositionsWnd2Impl& s = *impl;
  Account* a = g->GetAccount();
  const SymDataPtr key = g->GetUnderlier();
  if (!s.GBU.value) {
    SetGroupDisplayState(a, key, 0);
    return;
  }
  int32_t state = g->GetDisplayState();
  auto& last = s.lastClicked;
  // Account and underlier are compared, not the row, so a click on the sum followed by one on a
  // position below it counts as the same group.
  const bool same = last.row && last.account == a && last.underlier == key;
  if (same) {
    if (state == 3) {
      SetGroupDisplayState(last.account, last.underlier, 2);
    } else if (state == 4) {
      SetGroupDisplayState(last.account, last.underlier, 1);
      state = 3;
    }
  } else if (last.row) {
    state = state == 0 ? 4 : 0;
  }
  SetGroupDisplayState(a, key, state);
  last = {a, key, state, row};
}

// ---- the group, settings and columns

void QVPositionsWnd2::OnGroupSymbol() {
  QVColumnedWnd2::OnGroupSymbol();
  RefreshLinkSymbols();
}

void QVPositionsWnd2::SetGroup(std::shared_ptr<Group> group) {
  QVColumnedWnd2::SetGroup(std::move(group));
  RefreshLinkSymbols();
}

void QVPositionsWnd2::RefreshLinkSymbols() {
  // Once the destructor has reset impl there is no filter left to set.
  if (!impl) return;
  std::set<std::string> symbols;
  // No group, or a group without a symbol, leaves the set empty, which UpdateWnd takes as a reason
  // to remove the filter.
  if (std::shared_ptr<Group> g = GetGroup(); g && !g->GetSymbol().empty()) symbols.insert(g->GetSymbol());
  if (symbols == impl->posLinkFilter->symbols) return;
  impl->posLinkFilter->symbols = std::move(symbols);
  // An installed filter now answers differently, so the rows must pass it again. One that is not
  // installed is put in by the settings apply scheduled below.
  if (GridImpl().filters.count(impl->posLinkFilter)) MarkAllRowsChanged();
  ScheduleSettingsApply();
}

void QVPositionsWnd2::AddSettingsPages(SettingsPageList& pages, CWnd* parent) {
  QVColumnedWnd2::AddSettingsPages(pages, parent);
  // The page is put at the front, so "Display" comes before the pages the base has added.
  pages.emplace(pages.begin(), "Display", std::make_shared<PositionsSettingsPage>(*this));
}

std::shared_ptr<ColumnImpl> QVPositionsWnd2::CreateColumnImpl(const ColumnIDPtr& id) {
  // The names are compared, so another id object of the same name gets the cache's thermograph
  // column too. Other columns get null.
  if (id && id->GetName() == COL_THERMOGRAPH->GetName() && impl->cache) return impl->cache->GetThermographColumn();
  return nullptr;
}

void QVPositionsWnd2::AttachColumnImpl(const ColumnIDPtr& id) {
  // The insert comes first in the chain, so attaching the same id again neither counts another use
  // nor scans again. The rescan runs only when AddColumnUse returns true.
  if (impl->cache && usedColumns_.insert(id).second && impl->cache->AddColumnUse(id)) impl->cache->Rescan();
  QVColumnedWnd2::AttachColumnImpl(id);
}

void QVPositionsWnd2::DetachColumnImpl(const ColumnIDPtr& id) {
  // Only a use this window really counted is given back, so detaching an unknown column cannot
  // lower the cache's count.
  if (impl->cache && usedColumns_.erase(id) && impl->cache->RemoveColumnUse(id)) impl->cache->Rescan();
  QVColumnedWnd2::DetachColumnImpl(id);
}

std::string QVPositionsWnd2::BuildCaption() const {
  const QVPositionsWnd2Impl& s = *impl;
  std::string caption = baseCaption;
  // One remark is taken from each chain, with long before short, and equity before option before
  // future. With longOnly and optionOnly set, "Positions" becomes "Positions - LONG POSITIONS ONLY
  // - OPTION POSITIONS ONLY".
  if (s.longOnly)
    caption += " - LONG POSITIONS ONLY";
  else if (s.shortOnly)
    caption += " - SHORT POSITIONS ONLY";
  if (s.equityOnly)
    caption += " - EQUITY POSITIONS ONLY";
  else if (s.optionOnly)
    caption += " - OPTION POSITIONS ONLY";
  else if (s.futureOnly)
    caption += " - FUTURE POSITIONS ONLY";
  return caption;
}

// ---- the context menu

std::vector<std::shared_ptr<PositionRow>> QVPositionsWnd2::SelectedPositionRows() {
  // The rows returned all have a position, which ScanSelection relies on when it reads the key
  // without a test.
  std::vector<std::shared_ptr<PositionRow>> out;
  for (const auto& [line, row] : GetSelectedRows())
    if (PositionRow* p = AsPositionRow(row); p && p->key) out.push_back(std::static_pointer_cast<PositionRow>(row));
  return out;
}

// Sums up the selection for the window menu. The roll list and the underlier name stay in impl for
// the commands that may follow, so both are cleared first and nothing of an older selection
// remains.
QVPositionsWnd2::SelectionScan QVPositionsWnd2::ScanSelection() {
  QVPositionsWnd2Impl& s = *impl;
  SelectionScan scan;
  s.rollList.clear();
  s.underlierName.clear();
  const auto rows = SelectedPositionRows();
  scan.aboutOneUnderlier = !GetSelectedRows().empty();
  for (const auto& row : rows) {
    const PositionPtr& p = row->key;
    if (p->account != account) scan.otherAccount = true;
    // Mock positions count only towards the entry that removes them and stay out of the closeout,
    // roll and underlier answers.
    if (IsMockAccount(p->account)) {
      if (p->shares != 0) ++scan.openMock;
      continue;
    }
    scan.accounts.insert(p->account);
    if (p->shares != 0)
      ++scan.open;
    else
      ++scan.flat;
    const std::string& symbol = row->symbol;
    // A leading '!' marks an option symbol; any other symbol is treated as a stock below.
    if (!symbol.empty() && symbol[0] == '!') {
      // An option held in two accounts enters the roll list once, with the shares of the first
      // row. Flat positions stay out of it.
      if (p->shares != 0 && p->symData &&
          std::none_of(s.rollList.begin(), s.rollList.end(), [&](const RollEntry& e) { return e.option == p->symData; }))
        s.rollList.push_back({p->symData, p->shares});
      ++scan.options;
      const std::string underlying = p->symData ? UnderlierSymbolOf(*p->symData) : std::string();
      if (s.underlierName.empty()) {
        s.underlierName = underlying;
      } else if (underlying != s.underlierName) {
        scan.aboutOneUnderlier = false;
        // A second underlier settles the answer, so the scan ends here and the counts cover the
        // rows read so far.
        break;
      }
      continue;
    }
    // A stock row either names the underlier or has to match the name the options gave. An option
    // on X followed by the stock X still counts as one underlier, while a second stock row does
    // not, even for X.
    if (s.underlierName.empty()) {
      s.underlierName = symbol;
      scan.holdsStock = true;
    } else if (s.underlierName == symbol && !scan.stockSeen) {
      scan.holdsStock = true;
    } else {
      scan.aboutOneUnderlier = false;
    }
    scan.stockSeen = true;
  }
  return scan;
}

void QVPositionsWnd2::AddRowMenuItems(CMenu& menu, const Row& row) {
  PositionRow* p = AsPositionRow(row);
  if (!p || !p->key) return;
  QVPositionsWnd2Impl& s = *impl;
  // AddWindowMenuItems reads this flag when it decides on its own unhide entry, and resets it at
  // the end.
  s.rowMenuBuilt = true;
  menu.AppendMenu(MF_STRING | MF_GRAYED | MF_DISABLED, 0, ("SYMBOL: " + p->symbol).c_str());
  if (Right(Config(), &QVConfigRights::UserRightsPhantom)) {
    CMenu phantom;
    phantom.CreatePopupMenu();
    phantom.AppendMenu(MF_STRING, kCmdPhantomAdd, "Add");
    phantom.AppendMenu(MF_STRING, kCmdPhantomRemove, "Remove");
    phantom.AppendMenu(MF_STRING | (p->key->phantomShares == 0 ? MF_GRAYED : 0), kCmdPhantomClose, "Close");
    // Detach passes the handle on to the parent menu, which destroys its submenus itself. Without
    // it the local object would destroy the submenu on leaving this block.
    menu.AppendMenu(MF_POPUP, reinterpret_cast<uintptr_t>(phantom.Detach()), "Phantom Shares");
  }
  bool anyHidden = false;
  // With SHHI on the hidden filter is not installed, so there is no need to look for hidden
  // positions.
  if (!s.SHHI.value)
    for (const PositionPtr& held : HeldPositions())
      if (held->hidden) {
        anyHidden = true;
        break;
      }
  // One command id, kCmdHideSelected, stands behind both unhiding all positions and the entries
  // for the selected rows. This mark and the ones below record which text the menu showed.
  s.unhideAllMark = false;
  const bool hidden = p->key->hidden;
  if (GetSelectedRows().size() < 2) {
    menu.AppendMenu(MF_STRING, kCmdHide, hidden ? "Unhide Position" : "Hide Position");
    s.marks->severalRows = false;
    if (anyHidden) {
      menu.AppendMenu(MF_STRING, kCmdHideSelected, "Unhide All Positions");
      s.unhideAllMark = true;
    }
  } else {
    menu.AppendMenu(MF_STRING, kCmdHideSelected, hidden ? "Unhide All Selected" : "Hide All Selected");
    s.marks->severalRows = true;
    s.marks->menuRowHidden = hidden;
  }
  OpenRowMenuMarks() = s.marks;
  menu.AppendMenu(MF_SEPARATOR, 0, "");
  QVColumnedWnd2::AddRowMenuItems(menu, row);
}

void QVPositionsWnd2::AddWindowMenuItems(CMenu& menu) {
  QVPositionsWnd2Impl& s = *impl;
  const bool anySelected = !GetSelectedRows().empty();
  // 1. Unhide all, over every real account's positions.
  bool anyRecord = false, anyOpen = false, anyLong = false, anyShort = false, openShown = false;
  if (Application* app = Context().Session())
    for (const auto& [id, a] : app->Accounts()) {
      if (!a || IsMockAccount(a.get())) continue;
      for (const auto& [symbol, p] : a->positions) {
        if (!p) continue;
        anyRecord = true;
        anyOpen |= p->shares != 0;
        anyLong |= p->shares > 0;
        anyShort |= p->shares < 0;
        openShown |= p->shares != 0 && !p->hidden;
      }
    }
  // The entry needs at least one position record, and either a menu without the row part or no
  // open position that is unhidden.
  if (anyRecord && (!s.rowMenuBuilt || !openShown)) {
    menu.AppendMenu(MF_STRING, kCmdHideSelected, "Unhide All Positions");
    s.unhideAllMark = true;
    AppendSeparator(menu);
  }
  // 2. The selection.
  const SelectionScan scan = ScanSelection();
  // 3. Closeouts.
  QVConfig* c = Config();
  const bool includeAll = c && TradingOf(c)->CloseoutIncludeAllAccounts.value;
  Application* session = Context().Session();
  const size_t accounts = session ? session->Accounts().size() : 0;
  // The closeout submenus appear only with the right and at least one open position of a real
  // account in the selection.
  if (Right(Config(), &QVConfigRights::UserRightsPositionsOrderEntry) && scan.open > 0) {
    const auto greyed = [](bool grey) -> UINT { return MF_STRING | (grey ? MF_GRAYED : 0); };
    CMenu all;
    all.CreatePopupMenu();
    all.AppendMenu(greyed(!anyOpen), 18933, "25%");
    all.AppendMenu(greyed(!anyOpen), 18934, "50%");
    all.AppendMenu(greyed(!anyOpen), 18935, "75%");
    all.AppendMenu(greyed(!anyOpen), 18936, "100%");
    all.AppendMenu(greyed(!anyLong), 18938, "All Long");
    all.AppendMenu(greyed(!anyShort), 18937, "All Short");
    // "(All Accounts)" needs both the setting and more than one account; with a single account its
    // name stands there instead.
    const std::string allTitle = std::string("Closeout All") +
                                 (includeAll && accounts > 1 ? " (All Accounts)"
                                                             : " (" + (account ? account->name : std::string()) + ")");
    // Unless all accounts are included, one selected position from an account other than the
    // window's greys the whole submenu.
    const bool allEnabled = anyOpen && (includeAll || !scan.otherAccount);
    menu.AppendMenu(MF_POPUP | (allEnabled ? 0 : MF_GRAYED), reinterpret_cast<uintptr_t>(all.Detach()), allTitle.c_str());
    CMenu selected;
    selected.CreatePopupMenu();
    selected.AppendMenu(greyed(!anySelected), 18939, "25%");
    selected.AppendMenu(greyed(!anySelected), 18940, "50%");
    selected.AppendMenu(greyed(!anySelected), 18941, "75%");
    selected.AppendMenu(greyed(!anySelected), 18942, "100%");
    selected.AppendMenu(greyed(!anyLong), 18944, "All Long");
    selected.AppendMenu(greyed(!anyShort), 18943, "All Short");
    menu.AppendMenu(MF_POPUP | (anySelected ? 0 : MF_GRAYED), reinterpret_cast<uintptr_t>(selected.Detach()),
                    "Closeout Selected");
    AppendSeparator(menu);
  }
  // 4, 5. The complex order window.
  const bool closing = scan.open > 0 && scan.flat == 0;
  // Closing needs at least one open position and no flat one among those scanned; otherwise the
  // entry reads as an addition. The flag keeps the choice after the menu is built.
  s.closeFlag = closing ? 1 : 0;
  std::string coe = closing ? "Close in COE (" : "Add to COE (";
  // Options on X alone give "Close in COE (X options)", and together with the stock "Close in COE
  // (X and X options)". Anything else reads "n/a" and is greyed.
  const bool oneUnderlierOptions = scan.aboutOneUnderlier && scan.options > 0;
  if (oneUnderlierOptions)
    coe += s.underlierName + (scan.holdsStock ? " and " + s.underlierName : std::string()) + " options)";
  else
    coe += "n/a)";
  // The scanned positions must all belong to one account, and that must be the window's own.
  const bool windowAccountOnly = scan.accounts.size() == 1 && *scan.accounts.begin() == account;
  const bool coeEnabled = oneUnderlierOptions && windowAccountOnly;
  menu.AppendMenu(MF_STRING | (coeEnabled ? 0 : MF_GRAYED), kCmdComplexOrder, coe.c_str());
  // 6. The strategy page.
  if (Right(Config(), &QVConfigRights::UserRightsVerolithWnd) &&
      Right(Config(), &QVConfigRights::UserRightsCloseInVerolith))
    menu.AppendMenu(MF_STRING | (closing && coeEnabled ? 0 : MF_GRAYED), kCmdCloseInVerolith, "Close in Verolith");
  // 7. Rolls.
  const bool rolls = !scan.stockSeen && !s.rollList.empty() && s.rollList.size() <= 2 && scan.aboutOneUnderlier &&
                     windowAccountOnly;
  // A roll takes one or two different open options on one underlier in the window's account and no
  // stock. The list tested is the one SendRoll sends.
  for (const auto& [id, text] : {std::pair<UINT, const char*>{kCmdRollOut, "Roll Out"}, {kCmdRollUp, "Roll Up"},
                                 {kCmdRollDown, "Roll Down"}})
    menu.AppendMenu(MF_STRING | (rolls ? 0 : MF_GRAYED), id, text);
  AppendSeparator(menu);
  // 8. The stored list order entry commands on the selected positions; 9. copy and select.
  s.listCommandNames.clear();
  if (Right(Config(), &QVConfigRights::UserRightsListOrderEntry)) {
    if (QVConfig* config = Config())
      for (const auto& [name, value] : SettingsOf(config)->LOECommands.entries) {
        // Keeps the ids inside their range. If the range were 100 to 103, the difference would be
        // 3: sizes 0 to 3 pass, the fourth name gets id 103, and the loop stops at size 4.
        if (s.listCommandNames.size() > kCmdLoeLast - kCmdLoeFirst) break;
        menu.AppendMenu(MF_STRING | (anySelected ? 0 : MF_GRAYED),
                        kCmdLoeFirst + static_cast<UINT>(s.listCommandNames.size()), name.c_str());
        // A name's index equals its command id minus kCmdLoeFirst, so the chosen entry can be
        // traced back to its name even if the settings change meanwhile.
        s.listCommandNames.push_back(name);
      }
    menu.AppendMenu(MF_STRING | (anySelected ? 0 : MF_GRAYED), kCmdOpenLoe, "Open LOE Window");
    AppendSeparator(menu);
  }
  menu.AppendMenu(MF_STRING | (anySelected ? 0 : MF_GRAYED), kCmdCopy, "Copy");
  menu.AppendMenu(MF_STRING, kCmdSelectAll, "Select All");
  AppendSeparator(menu);
  // 10. Accounts and grouping.
  menu.AppendMenu(MF_STRING | (s.SSA.value ? 0 : MF_CHECKED), kCmdShowAllAccounts, "Show all accounts");
  menu.AppendMenu(MF_STRING | (s.GBA.value ? MF_CHECKED : 0), kCmdGroupByAccount, "Group by account");
  menu.AppendMenu(MF_STRING | (s.GBU.value ? MF_CHECKED : 0), kCmdGroupByUnderlier, "Group by underlier");
  AppendSeparator(menu);
  // 11. Only show.
  CMenu only;
  only.CreatePopupMenu();
  only.AppendMenu(MF_STRING | (s.longOnly ? MF_CHECKED : 0), kCmdLongOnly, "Long Positions");
  only.AppendMenu(MF_STRING | (s.shortOnly ? MF_CHECKED : 0), kCmdShortOnly, "Short Positions");
  only.AppendMenu(MF_STRING | (s.equityOnly ? MF_CHECKED : 0), kCmdEquityOnly, "Equity Positions");
  only.AppendMenu(MF_STRING | (s.optionOnly ? MF_CHECKED : 0), kCmdOptionOnly, "Option Positions");
  menu.AppendMenu(MF_POPUP, reinterpret_cast<uintptr_t>(only.Detach()), "Only Show");
  AppendSeparator(menu);
  // 12. Mock positions and the export.
  menu.AppendMenu(MF_STRING, kCmdAddMock, "Add Mock Position");
  menu.AppendMenu(MF_STRING | (scan.openMock > 0 ? 0 : MF_GRAYED), kCmdRemoveMock, "Remove Selected Mock Positions");
  if (TestModeOn(Config())) menu.AppendMenu(MF_STRING, kCmdSaveExecs, "Save Selected Execs To File");
  AppendSeparator(menu);
  // 13. The grid's own entries.
  QVColumnedWnd2::AddWindowMenuItems(menu);
  // The flag is valid for one menu only; the next one may be opened away from any position row.
  s.rowMenuBuilt = false;
}

LRESULT QVPositionsWnd2::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A zero lParam marks a command from a menu or an accelerator rather than from a control.
  // Commands that OnPositionsCommand does not handle go on to the base.
  if (message == WM_COMMAND && lParam == 0 && OnPositionsCommand(LOWORD(wParam))) return 0;
  return QVColumnedWnd2::WindowProc(message, wParam, lParam);
}

}  // namespace nbui::positions
