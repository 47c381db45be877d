/*
 * Shows orders and supervisors as grid rows with state filters, account grouping, cancel buttons
 * in the right margin and expansion arrows in the left. The settings live in QVOrderWndState, and
 * UpdateWnd turns them into pictures, sort directions and filters before the base class updates
 * the grid. Rows being shown or hidden feed back into the account counts and the set of hidden
 * complex orders, which can schedule another apply. Cancels go out row by row or as one command
 * over the shown rows. The window must leave the cache and give up its selection manager before
 * the state is destroyed.
 */
#include "ui/orders/QVOrderWnd.h"

#include <algorithm>
#include <new>

#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/SupervisorRegistry.h"
#include "Business/orders/Order.h"
#include "Business/orders/SymData.h"
#include "commands/CommandCancel.h"
#include "commands/CommandEnvironment.h"
#include "commands/CommandManager.h"
#include "config/ConfigValue.h"
#include "config/QVConfig.h"
#include "config/QVConfigMessages.h"
#include "config/QVConfigTest.h"
#include "config/QVConfigTrading.h"
#include "platform/gui/Menu.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/QVResources.h"
#include "ui/draw/BitmapBits.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/DefaultButton.h"
#include "ui/draw/NullButton.h"
#include "ui/pictures/TriArrowPic.h"
#include "ui/pictures/ClosePic.h"
#include "ui/frame/groups/Group.h"
#include "ui/grid/QVColumnedWnd2Impl.h"
#include "ui/orders/OrderColumns.h"

using nbrt::Message;

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbui::frame::Group;
using nbui::frame::Layout;
using nbui::frame::LayoutOrderWndKind;
using nbui::frame::QVWnd;

using nbaccounts::Account;
using nbaccounts::SupervisorRegistry;
using nborders::SymbolDataTable;
using nborders::order_window;
using nbui::grid::ColumnDef;
using nbui::grid::ColumnIDPtr;
using nbui::grid::ColumnSpec;
using nbui::grid::ColumnSpecList;
using nbui::grid::QVColumnedWnd2;
using nbui::grid::RowData;
using nbui::grid::RowFilter;
using nbconfig::QVConfig;
using nbconfig::QVConfigTrading;
using nbconfig::rgb_color;
namespace AppMessages = nbconfig::AppMessages;
using plat::CMenu;
using plat::CWnd;
using plat::IsWindowVisible;
using plat::MF_CHECKED;
using plat::MF_GRAYED;
using plat::MF_SEPARATOR;
using plat::MF_STRING;
using plat::RECT;
using nbui::draw::ClickText;
using nbui::controls::GetDrawFont;
using nbcommands::CommandEnvironment;
using nbcommands::CommandManager;
using nbcommands::MakeForOrders;
using nbbusiness::Application;

namespace nbui::orders {

namespace DpiPoints = nbrt::DpiPoints;
using nbrt::order_color;

namespace nb_adt = nbcommon::nb_adt;

using namespace ordercols;

namespace {

constexpr int32_t kTestModePermission = 0x1000000;
// Both colour codes go through ResolveColor before use; don't draw with them directly.
constexpr uint32_t kPictureColour = 0x1000018;
constexpr uint32_t kHighlightColour = 0x100000F;

size_t AccountCount(Application* app) { return app ? app->Accounts().size() : 0; }

bool TestModeOn(QVConfig* c) { return c && c->Test().TestMode.value; }

QVConfigTrading* Trading(QVConfig* c) { return c ? &c->Trading() : nullptr; }

// Holds the address of the global column id, not a copy; LayoutOrder reads through it when it
// fills its catalogue.
struct CatalogueEntry {
  const char* catalogueName;
  const char* header;
  const ColumnIDPtr* id;
  double width;
};

// The catalogue in order ("Market" only in test mode).
const std::vector<CatalogueEntry>& Catalogue() {
  // Two entries carry the header "Symbol"; only the catalogue name tells them apart for a user
  // choosing columns.
  static const std::vector<CatalogueEntry> entries{
      {"Time", "Time", &COL_TIME, 90},
      {"Exec Time", "Exec Time", &COL_EXECENTER_TIME, 90},
      {"Symbol", "Symbol", &COL_SYMBOL, 67},
      {"Symbol (No Cxl Indicator)", "Symbol", &COL_RAW_SYMBOL, 67},
      {"Quantity", "Quantity", &COL_QUANTITY, 115},
      {"Exec/Order Price", "Exec/Order Price", &COL_EO_PRICE, 115},
      {"Price", "Price", &COL_PRICE, 90},
      {"Side", "Side", &COL_SIDE, 40},
      {"Market", "Market", &COL_MARKET, 55},
      {"Market or Limit", "M/L", &COL_MARKETORLIMIT, 55},
      {"Contra", "Contra", &COL_CONTRA, 55},
      {"P&L", "P&L", &COL_PNL, 110},
      {"Net P&L", "Net P&L", &COL_NET_PNL, 110},
      {"Type", "Type", &COL_TYPE, 40},
      {"Order Id", "Order Id", &COL_ORDERID, 90},
      {"Reference Id", "Reference Id", &COL_REFERENCEID, 90},
      {"TIF", "TIF", &COL_TIF, 75},
      {"State", "S", &COL_STATE, 15},
      {"Info", "Info", &COL_INFO, 300},
      {"Added Liquidity", "Added Liquidity", &COL_ADDED_LIQUIDITY, 95},
      {"Removed Liquidity", "Removed Liquidity", &COL_REMOVED_LIQUIDITY, 95},
      {"Liquidity", "Liquidity", &COL_LIQUIDITY, 115},
      {"Active Shares", "Active Shares", &COL_ACTIVE, 90},
      {"Executed Shares", "Executed Shares", &COL_EXECUTED, 90},
      {"Original Shares", "Original Shares", &COL_ORIGINAL_SHARES, 90},
      {"Total Closed P&L", "Total Closed P&L", &COL_TOTAL_CLOSED_PL, 90},
      {"Running Position", "Running Position", &COL_POSATTIME, 90},
      {"Running Traded", "Running Traded", &COL_EQUITYRUNNINGTRADED, 90},
      {"Total Added Liquidity", "Total Added Liquidity", &COL_TOTAL_ADDED_LIQUIDITY, 95},
      {"Total Removed Liquidity", "Total Removed Liquidity", &COL_TOTAL_REMOVED_LIQUIDITY, 95},
      {"Projected Position", "Projected Position", &COL_POSAFTERORDER, 90},
      {"Account Id", "Account Id", &COL_ACCOUNTID, 75},
      {"Account Description", "Account Description", &COL_ACCOUNTDESC, 90},
      {"Created By Id", "Created By Id", &COL_CREATEDLINKID, 75},
      {"Created By", "Created By", &COL_CREATEDLINKDESC, 90},
      {"Cancelled By Id", "Cancelled By Id", &COL_CANCELLEDLINKID, 75},
      {"Cancelled By", "Cancelled By", &COL_CANCELLEDLINKDESC, 90},
      {"Stop Limit Price", "Stop Limit Price", &COL_STOPLIMITPRICE, 90},
  };
  return entries;
}

ColumnSpecList OldStyle(bool testMode) {
  ColumnSpecList l{ColumnSpec(COL_TIME, "Time", 90, 0), ColumnSpec(COL_SYMBOL, "Symbol", 67),
                   ColumnSpec(COL_QUANTITY, "Quantity", 115), ColumnSpec(COL_PRICE, "Price", 90),
                   ColumnSpec(COL_SIDE, "Side", 40)};
  // Appended between the two halves so that Market, when present, stands right after Side.
  if (testMode) l.emplace_back(COL_MARKET, "Market", 55);
  for (ColumnSpec s : {ColumnSpec(COL_CONTRA, "Contra", 55), ColumnSpec(COL_PNL, "P&L", 110),
                       ColumnSpec(COL_TYPE, "Type", 40), ColumnSpec(COL_ORDERID, "Order id", 90),
                       ColumnSpec(COL_TIF, "TIF", 75), ColumnSpec(COL_STATE, "S", 15), ColumnSpec(COL_INFO, "Info", 300)})
    l.push_back(s);
  return l;
}

ColumnSpecList Standard(bool testMode, size_t accounts) {
  ColumnSpecList l{ColumnSpec(COL_TIME, "Time", 90, 0), ColumnSpec(COL_SYMBOL, "Symbol", 67),
                   ColumnSpec(COL_QUANTITY, "Quantity", 115), ColumnSpec(COL_EO_PRICE, "Exec/Order Price", 115),
                   ColumnSpec(COL_SIDE, "Side", 60)};
  if (testMode) l.emplace_back(COL_MARKET, "Market", 55);
  for (ColumnSpec s : {ColumnSpec(COL_CONTRA, "Contra", 55), ColumnSpec(COL_PNL, "P&L", 110),
                       ColumnSpec(COL_TIF, "TIF", 75), ColumnSpec(COL_STATE, "S", 15),
                       ColumnSpec(COL_ORDERID, "Order ID", 90), ColumnSpec(COL_ADDED_LIQUIDITY, "Added Liquidity", 90)})
    l.push_back(s);
  // With a single account the column would repeat one value on every row, so it comes in from two
  // accounts up.
  if (accounts > 1) l.emplace_back(COL_ACCOUNTID, "AccountId", 75);
  return l;
}

// Turns a column's sort value into a factor for comparison results: 0 gives 1, 2 gives -1, and
// anything else gives 0, which CompareRows reads as "not sorted by this column".
int32_t DirectionOf(int32_t sort) { return sort == 0 ? 1 : sort == 2 ? -1 : 0; }

int CompareText(const std::string& a, const std::string& b) {
  const int r = a.compare(b);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

}  // namespace

// Returns null when memory for the window can't be had, but an exception from the constructor
// still gets through. The caller receives a bare pointer.
QVWnd* NewQVOrderWnd(nbui::frame::WindowContext& context) { return new (std::nothrow) QVOrderWnd(context); }

// A null configuration counts as test mode off.
LayoutOrder::LayoutOrder(QVConfig* config, size_t accounts) : LayoutOrder(TestModeOn(config), accounts) {}

LayoutOrder::LayoutOrder(bool testMode, size_t accounts) {
  windowKind = LayoutOrderWndKind();
  creator = NewQVOrderWnd;
  defaultCategory = "Order";
  for (const CatalogueEntry& e : Catalogue()) {
    // Keeps the catalogue in line with the column sets, which also have Market only in test mode.
    if (*e.id == COL_MARKET && !testMode) continue;
    catalogue[*e.id] = ColumnDef(*e.id, e.header, e.catalogueName, e.width, "Order");
  }
  columnSets["Old Style"] = OldStyle(testMode);
  columnSets["Standard"] = Standard(testMode, accounts);
  // A copy, so it must follow the line that fills "Standard". Later changes to one set don't reach
  // the other, and "Default" gets no permission entry.
  columnSets["Default"] = columnSets["Standard"];
  columnSetPermissions["Old Style"] = kTestModePermission;
  columnSetPermissions["Standard"] = kTestModePermission;
  // Sorting by header, changeable columns and fonts, margins, several selected rows.
  sortByHeader = true;
  columnsChangeable = true;
  headerAllowed = true;
  multipleSelection = true;
  variableLineHeights = true;
}

// ---- the state

namespace {

// The session of the window's context as its rows reach it.
OrderRowSession RowSessionOf(const nbui::frame::WindowContext& context) {
  // The commands, windows and message log are passed as addresses, so the context's objects must
  // outlive the rows that use them.
  return OrderRowSession{context.Session(), &context.Commands(), &context.Windows(), &context.MessageLog()};
}

}  // namespace

QVOrderWndState::QVOrderWndState(QVOrderWnd& w)
    : cache(OrderCache::Make(RowSessionOf(w.Context()), w.Context().Config().Get())), window(w) {
  // The filter asks the state at the time it judges a row, so expanding or hiding a complex order
  // needs no change to the filter itself. The callback holds a bare pointer to the state.
  legFilter = std::make_shared<ComplexLegFilter>([this](const std::shared_ptr<RowData>& row) { return IsExpanded(row); });
}

bool QVOrderWndState::IsExpanded(const std::shared_ptr<RowData>& row) const {
  // A complex order that is hidden itself counts as collapsed, whatever is stored for it. The
  // stored value stays, and applies again when the order reappears. A row without a stored value
  // is collapsed.
  if (hiddenComplex.count(row)) return false;
  auto it = expanded.find(row);
  return it != expanded.end() && it->second;
}

void QVOrderWndState::SetExpanded(const std::shared_ptr<RowData>& row, bool on) {
  // Stored before the update, because the leg filter and the arrow in the left margin both read it
  // through IsExpanded.
  expanded[row] = on;
  window.SelectRow(nullptr, false);
  window.UpdateWnd();
}

// ---- the window

QVOrderWnd::QVOrderWnd(const nbui::frame::WindowContext& context) : nbui::grid::QVColumnedWnd2(context), state(std::make_unique<QVOrderWndState>(*this)) {
  if (state->cache) state->cache->AttachWindow(this, this);
  // Each entry points into the state and is found again by its key; the settings page looks up SA,
  // SE, SC, ST, LF and OC this way, so a renamed key must change there too.
  AddEntry("SA", &state->SA, 0);
  AddEntry("SE", &state->SE, 0);
  AddEntry("SC", &state->SC, 0);
  AddEntry("ST", &state->ST, 0);
  AddEntry("LF", &state->LF, 0);
  AddEntry("OC", &state->OC, 0);
  AddEntry("SSA", &state->SSA, 0);
  AddEntry("GBA", &state->GBA, 0);
  AddEntry("CF", &state->CF, 0);
  // Counts this window among the open order windows; the destructor takes it off again.
  if (QVConfigTrading* t = Trading(Config())) ++t->openOrderWindows;
}

QVOrderWnd::~QVOrderWnd() {
  // First of all, so that the cache no longer refers to this window while the rest is taken down.
  if (state->cache) state->cache->DetachWindow(this, this);
  if (QVConfigTrading* t = Trading(Config()); t && t->openOrderWindows > 0) --t->openOrderWindows;
  // The manager came from the state's cache in Create, so the grid has to let go of it before the
  // state is reset.
  SetSelectionManager(nullptr);
  state.reset();
}

bool QVOrderWnd::Create(std::shared_ptr<Layout> layout) {
  // Set before the base class creates the window, so that the grid works with the cache's
  // selection from the start.
  if (state->cache) SetSelectionManager(state->cache->selection);
  SetFilterDefault(false);
  return QVColumnedWnd2::Create(std::move(layout));
}

// Asked afresh each time. Dividers, grouping, row counts and the account menu items all depend on
// it, and with one account they stay out.
bool QVOrderWnd::MultipleAccounts() const { return AccountCount(Context().Session()) > 1; }

bool QVOrderWnd::IsShownToUser() { return GetSafeHwnd() && IsWindowVisible(); }

void QVOrderWnd::PostWindowCommand(uint32_t command) {
  // Posted, not sent, so the command runs after the current message is done. lParam 0 makes
  // WindowProc treat it like a menu command. Without a window the command is dropped.
  if (GetSafeHwnd()) PostMessage(WM_COMMAND, command, 0);
}

RECT QVOrderWnd::FrameRect() {
  // Stays all zero when there is no window to measure.
  RECT r{};
  CWnd* top = GetSafeHwnd() ? GetTopLevelParent() : nullptr;
  if (top && top->GetSafeHwnd()) top->GetWindowRect(&r);
  return r;
}

void QVOrderWnd::AddRowMenuItems(CMenu& menu, const Row& row) {
  const int before = menu.GetMenuItemCount();
  QVColumnedWnd2::AddRowMenuItems(menu, row);
  // The count tells whether the base class added anything; if it did not, the menu gets no stray
  // line.
  if (menu.GetMenuItemCount() > before) menu.AppendMenu(MF_SEPARATOR, 0, "");
}

void QVOrderWnd::HandleMessage(const Message* message) {
  QVColumnedWnd2::HandleMessage(message);
  // The cast below is valid only for this message type, so the test must stay in front of it.
  if (!message || message->type != AppMessages::kMsgConfigChange) return;
  const auto& m = static_cast<const AppMessages::MsgConfigChange&>(*message);
  // The setting decides both whether the right margin exists and how wide it is, so a change needs
  // new looks and a new layout.
  if (m.value && m.value->Key() == "showCancelButtonsOrderWnd") {
    MakeButtonLooks();
    ScheduleSettingsApply();
  }
}

void QVOrderWnd::LoadColumns() {
  // Done before the base class loads the columns, so the button looks exist by the time margin
  // elements ask for them.
  MakeButtonLooks();
  // "CF" is not reset here: a reset waits on a requested value that nothing in the program
  // requests, so the colours taken over once stay until the user changes them.
  QVColumnedWnd2::LoadColumns();
  // A reload builds the dividers anew, one per account; without removing the old ones, each
  // account would gather a second.
  for (const auto& d : state->dividers) RemoveRow(d);
  state->dividers.clear();
  if (MultipleAccounts()) {
    for (const auto& [id, account] : Context().Session()->Accounts()) {
      auto divider = std::make_shared<AccountDividerRow>(account);
      state->dividers.push_back(divider);
      AddRow(divider);
    }
    AddRowFilter(state->accountFilter);
  }
  AddRowFilter(state->legFilter);
}

void QVOrderWnd::OnAccountChanged(Account* now, Account* old) {
  // Takes the account from the argument because the base class hears of the change only in the
  // last line. With SSA off the selection is null, meaning no single account.
  state->accountFilter->selected = state->SSA.value ? now : nullptr;
  state->accountFilter->groupByAccount = state->GBA.value;
  ScheduleSettingsApply();
  QVColumnedWnd2::OnAccountChanged(now, old);
}

void QVOrderWnd::MakePictures(COLORREF colour) {
  // Remembered so that UpdateWnd makes new pictures only when the resolved colour differs.
  state->pictureColour = colour;
  const auto argb = GraphicsUnits::ToArgb(colour);
  state->closePicture = std::make_shared<nbui::pictures::ClosePic>(argb, 0.25);
  state->collapsedArrow = std::make_shared<nbui::pictures::TriArrowPic>(argb, 1, 3, 0.4, 0.0, false);
  state->expandedArrow = std::make_shared<nbui::pictures::TriArrowPic>(argb, 2, 3, 0.4, 0.0, false);
}

void QVOrderWnd::MakeButtonLooks() {
  const auto colour = GraphicsUnits::rgb_color(ResolveColor(kPictureColour));
  state->plainLook = std::make_shared<nbui::draw::NullButton>();
  state->hoverLook = std::make_shared<nbui::draw::DefaultButton>(165, colour);
  state->pressedLook = std::make_shared<nbui::draw::DefaultButton>(100, colour);
  // Existing buttons hold on to the looks they were made with, so the margin has to build new
  // ones.
  if (GridImpl().rightMargin) GridImpl().rightMargin->RequestRebuild();
}

// Applies the stored settings in order: looks and pictures, the sort directions of the account
// columns, the filters, and last the base class, which then works with all of them in place. It
// can run any number of times.
void QVOrderWnd::UpdateWnd() {
  QVOrderWndState& s = *state;
  MakeButtonLooks();
  const COLORREF colour = ResolveColor(kPictureColour);
  if (colour != s.pictureColour) {
    MakePictures(colour);
    // The arrows and crosses already in the margins hold the old pictures.
    if (GridImpl().leftMargin) GridImpl().leftMargin->RequestRebuild();
    if (GridImpl().rightMargin) GridImpl().rightMargin->RequestRebuild();
  }
  // Cleared first, so that a column no longer sorted, or no longer in the grid, stops steering the
  // order of accounts.
  s.descriptionDirection = s.idDirection = 0;
  for (const ColumnSpec& spec : GetColumnSpecs()) {
    if (spec.id == COL_ACCOUNTDESC) s.descriptionDirection = DirectionOf(spec.sort);
    if (spec.id == COL_ACCOUNTID) s.idDirection = DirectionOf(spec.sort);
  }
  // Runs for each filter on every update, so a filter may already be in when it is added or
  // already out when it is removed.
  const auto toggle = [this](const std::shared_ptr<RowFilter>& f, bool on) {
    if (on)
      AddRowFilter(f);
    else
      RemoveRowFilter(f);
  };
  toggle(s.activeFilter, s.SA.value);
  toggle(s.executedFilter, s.SE.value);
  toggle(s.cancelledFilter, s.SC.value);
  // The reverse of the three above: this filter is in unless test mode and ST are both on. Outside
  // test mode a stored ST therefore has no effect.
  toggle(s.triggeredFilter, !(TestModeOn(Config()) && s.ST.value));
  // With LF on but no symbol to follow, the filter stays out, so the link restricts nothing.
  toggle(s.linkFilter, s.LF.value && !s.linkFilter->symbols.empty());
  if (MultipleAccounts()) {
    s.accountFilter->selected = s.SSA.value ? account : nullptr;
    s.accountFilter->groupByAccount = s.GBA.value;
  }
  QVColumnedWnd2::UpdateWnd();
}

// Orders rows by account first when accounts are grouped, then by GroupRank, then by the grid's
// own sorting. With one account, grouping off, or a single account chosen, the grid's sorting
// decides alone.
int QVOrderWnd::CompareRows(const Row& a, const Row& b) {
  const QVOrderWndState& s = *state;
  if (!MultipleAccounts() || !s.GBA.value || s.SSA.value) return QVColumnedWnd2::CompareRows(a, b);
  HasAccount* left = HasAccountOf(a.get());
  HasAccount* right = HasAccountOf(b.get());
  Account* la = left ? left->GetAccount() : nullptr;
  Account* ra = right ? right->GetAccount() : nullptr;
  // Rows without an account go after those with one. Past these two tests both accounts are set,
  // and so are left and right.
  if (!ra) return la ? -1 : QVColumnedWnd2::CompareRows(a, b);
  if (!la) return 1;
  if (la != ra) {
    const std::string ld = la->secondaryName, rd = ra->secondaryName;
    int r = 0;
    // The accounts follow the sorted account column. Descending by description, two accounts both
    // described "Desk" tie, and their names then decide, ascending unless the id column gives a
    // direction. With neither column sorted, description and then name run ascending.
    if (s.descriptionDirection != 0) {
      r = CompareText(ld, rd) * s.descriptionDirection;
      if (r == 0) r = CompareText(la->name, ra->name) * (s.idDirection != 0 ? s.idDirection : 1);
    } else if (s.idDirection != 0) {
      r = CompareText(la->name, ra->name) * s.idDirection;
    } else {
      r = CompareText(ld, rd);
      if (r == 0) r = CompareText(la->name, ra->name);
    }
    // Two accounts that compare equal fall through to the rank, just like rows of the same
    // account.
    if (r != 0) return r;
  }
  // The lower rank comes first whichever way the columns sort, so a row of another rank keeps its
  // place within the account.
  if (left->GroupRank() != right->GroupRank()) return left->GroupRank() < right->GroupRank() ? -1 : 1;
  return QVColumnedWnd2::CompareRows(a, b);
}

// Keeps the account filter's count of shown rows. The counted set makes repeated calls harmless:
// shown twice adds one, and hidden without having been shown takes nothing off.
void QVOrderWnd::CountRow(const Row& row, bool shown) {
  if (!MultipleAccounts()) return;
  HasAccount* part = HasAccountOf(row.get());
  // Account-level rows are left out, or an account's own divider would count as one of its rows.
  if (!part || part->IsAccountLevel()) return;
  const bool counted = state->counted.count(row.get()) != 0;
  if (shown == counted) return;
  if (shown)
    state->counted.insert(row.get());
  else
    state->counted.erase(row.get());
  state->accountFilter->Count(part->GetAccount(), shown ? 1 : -1);
  ScheduleSettingsApply();
}

void QVOrderWnd::OnRowAdded(const Row& row) { QVColumnedWnd2::OnRowAdded(row); }

void QVOrderWnd::OnRowRemoved(const Row& row) {
  // The counted set holds bare pointers, so the row must leave it here; otherwise a later row at
  // the same address would pass for one already counted.
  CountRow(row, false);
  state->hiddenComplex.erase(row);
  QVColumnedWnd2::OnRowRemoved(row);
}

void QVOrderWnd::OnRowShown(const Row& row) {
  CountRow(row, true);
  // The erase comes last and succeeds only if the order was in the hidden set, so a row reported
  // as shown again schedules nothing.
  if (row && nb_adt::is<OrderRow>(*row) && static_cast<OrderRow&>(*row).IsComplex() && state->hiddenComplex.erase(row))
    ScheduleSettingsApply();  // its legs follow their stored expansion again
}

void QVOrderWnd::OnRowHidden(const Row& row) {
  CountRow(row, false);
  // Only the first report inserts the row, so an apply that reports it hidden again doesn't
  // schedule the next apply.
  if (row && nb_adt::is<OrderRow>(*row) && static_cast<OrderRow&>(*row).IsComplex() &&
      state->hiddenComplex.insert(row).second)
    ScheduleSettingsApply();  // its legs hide with it
}

uint32_t QVOrderWnd::RowTextColor(const Row& row) {
  // Rows with order operations get the window's state and side colours; other rows keep the colour
  // they bring along.
  if (IOrderOperations* ops = OrderOperationsOf(row.get()))
    return OrderRowColor(state->OC.value, ops->ColorInputs(), ResolveColor(kHighlightColour));
  return row->GetTextColor();
}

uint32_t QVOrderWnd::GetOrderColor(char side, bool executed, bool active, bool styleA, bool styleB, bool blendActive,
                                   bool blendCancelled) {
  // Goes through the same function as the rows, so the settings page's swatches start from the
  // colours the rows would have.
  return OrderRowColor(state->OC.value, side, executed, active, styleA, styleB, blendActive, blendCancelled,
                       ResolveColor(kHighlightColour));
}

void QVOrderWnd::OnGroupSymbol() {
  // The base class goes first, since the refresh reads the symbol from the group as it then
  // stands.
  QVColumnedWnd2::OnGroupSymbol();
  RefreshLinkSymbols();
}

void QVOrderWnd::SetGroup(std::shared_ptr<Group> group) {
  QVColumnedWnd2::SetGroup(std::move(group));
  RefreshLinkSymbols();
}

void QVOrderWnd::RefreshLinkSymbols() {
  // The state is null until the constructor has built it and again once the destructor has reset
  // it.
  if (!state) return;
  std::set<std::string> symbols;
  if (std::shared_ptr<Group> g = GetGroup()) {
    std::string symbol = g->GetSymbol();
    // A symbol starting with '!' is looked up in the symbol table. If it has option data, the
    // underlier's symbol takes its place, so the window follows the underlier's orders; otherwise
    // it is dropped and the set stays empty.
    if (!symbol.empty() && symbol[0] == '!') {
      auto data = SymbolDataTable::Find(symbol);
      symbol = data && data->option ? ordertext::UnderlierSymbolOf(*data) : std::string();
    }
    if (!symbol.empty()) symbols.insert(symbol);
  }
  // An unchanged set ends here, which saves the grid an apply when the group repeats its symbol.
  if (symbols == state->linkFilter->symbols) return;
  state->linkFilter->symbols = std::move(symbols);
  // With LF off the symbols are only stored; UpdateWnd uses them once the filter is switched on.
  if (state->LF.value) ScheduleSettingsApply();
}

// ---- margins

bool QVOrderWnd::HasRightMargin() {
  QVConfigTrading* t = Trading(Config());
  return t && t->showCancelButtonsOrderWnd.value;
}

double QVOrderWnd::GetRightMarginWidth() { return HasRightMargin() ? 20 : 0; }

namespace {
// Common part of the cancel and expand buttons: no text, only a picture, and a one-pixel rectangle
// as its starting size. The caller may replace the empty background set here.
std::shared_ptr<ClickText> MarginButton(const char* face, std::shared_ptr<nbui::draw::BitmapBits> picture,
                                        COLORREF colour, ClickText::Callback click) {
  const auto* font = GetDrawFont(face, DpiPoints::ToPixels(15), false, false, false);
  auto button = std::make_shared<ClickText>("", RECT{0, 0, 1, 1}, font, colour, std::move(click));
  button->normalPicture = nbui::pictures::GetEmptyPicture();
  button->SetImage(std::move(picture));
  return button;
}
}  // namespace

std::shared_ptr<nbui::draw::IWindowElement> QVOrderWnd::GetNewRightMarginElement(const Row& row) {
  IOrderOperations* ops = OrderOperationsOf(row.get());
  // A row that can't be cancelled gets no button at all.
  if (!ops || !ops->CanCancel()) return nullptr;
  // Held weakly, so that a button left in the margin doesn't keep a removed row alive.
  std::weak_ptr<RowData> weak = row;
  auto button = MarginButton("Arial", state->closePicture, state->pictureColour, [weak, session = Context().Session()](ClickText*) {
    const std::shared_ptr<RowData> r = weak.lock();
    IOrderOperations* o = OrderOperationsOf(r.get());
    // Asked again at the click, because the order may have been filled or cancelled since the
    // button was made. The click then counts as not handled.
    if (!o || !o->CanCancel()) return false;
    if (session) session->DebugLog("Order Wnd:", "Cancel Row Button");
    o->Cancel("CancelOrderButton");
    return true;
  });
  if (state->plainLook) button->normalPicture = state->plainLook;
  button->hotPicture = state->hoverLook;
  button->pressedPicture = state->pressedLook;
  return button;
}

void QVOrderWnd::UpdateRightMarginElement(const Row& row, std::shared_ptr<nbui::draw::IWindowElement>& element) {
  IOrderOperations* ops = OrderOperationsOf(row.get());
  // Only takes a button away, once the order can no longer be cancelled; making one is left to
  // GetNewRightMarginElement.
  if (!ops || !ops->CanCancel()) element.reset();
}

std::shared_ptr<nbui::draw::IWindowElement> QVOrderWnd::GetNewLeftMarginElement(const Row& row) {
  // Only complex orders have legs to open, so the other rows get no arrow.
  if (!row || !nb_adt::is<OrderRow>(*row) || !static_cast<OrderRow&>(*row).IsComplex()) return nullptr;
  std::weak_ptr<RowData> weak = row;
  const bool open = state->IsExpanded(row);
  // The click toggles whatever the state is at that moment, not the value of open from when the
  // button was made. It uses the window directly, so the button must not outlive it.
  return MarginButton("Courier New", open ? state->expandedArrow : state->collapsedArrow, state->pictureColour,
                      [this, weak](ClickText*) {
                        if (const std::shared_ptr<RowData> r = weak.lock())
                          state->SetExpanded(r, !state->IsExpanded(r));
                        return true;
                      });
}

void QVOrderWnd::UpdateLeftMarginElement(const Row& row, std::shared_ptr<nbui::draw::IWindowElement>& element) {
  // Also null when the row has no arrow, and then there is nothing to change.
  auto* button = dynamic_cast<ClickText*>(element.get());
  if (!button) return;
  button->SetImage(state->IsExpanded(row) ? state->expandedArrow : state->collapsedArrow);
}

// ---- menu and commands

void QVOrderWnd::AddWindowMenuItems(CMenu& menu) {
  bool any = false, anyManual = false, selectedCancellable = false;
  // "Cancel All" and "Cancel All Except" are enabled by the shown rows, as those are the rows
  // CancelAll works on; "Cancel Selected" looks at the selection.
  for (const auto& [line, row] : GetShownRows())
    if (IOrderOperations* ops = OrderOperationsOf(row.get())) {
      any = any || ops->CanCancel();
      anyManual = anyManual || ops->CanManualCancel();
    }
  for (const auto& [line, row] : GetSelectedRows())
    if (IOrderOperations* ops = OrderOperationsOf(row.get()); ops && ops->CanCancel()) selectedCancellable = true;
  QVConfig* c = Config();
  if (c && c->Test().TestMode.value && c->Test().ManualExecutor.value && c->Test().ManualCancel.value)
    menu.AppendMenu(MF_STRING | (anyManual ? 0 : MF_GRAYED), kCmdManualCancelAll, "Manual Cancel All");
  menu.AppendMenu(MF_STRING | (selectedCancellable ? 0 : MF_GRAYED), kCmdCancelSelected, "Cancel Selected");
  menu.AppendMenu(MF_STRING | (any ? 0 : MF_GRAYED), kCmdCancelAll, "Cancel All");
  menu.AppendMenu(MF_STRING | (any ? 0 : MF_GRAYED), kCmdCancelAllExcept, "Cancel All Except");
  menu.AppendMenu(MF_SEPARATOR, 0, "");
  if (MultipleAccounts()) {
    menu.AppendMenu(MF_STRING | (state->GBA.value ? MF_CHECKED : 0), kCmdGroupByAccount, "Group by account");
    // Checked when SSA is off, since SSA stands for showing one account only.
    menu.AppendMenu(MF_STRING | (state->SSA.value ? 0 : MF_CHECKED), kCmdShowAllAccounts, "Show all accounts");
    menu.AppendMenu(MF_SEPARATOR, 0, "");
  }
  QVColumnedWnd2::AddWindowMenuItems(menu);
  menu.AppendMenu(MF_STRING, kCmdChangeDisplay, "Change Display");
}

// Each row cancels itself with the given reason, unlike CancelAll, which sends a single command.
void QVOrderWnd::CancelSelected(const std::string& reason) {
  for (const auto& [line, row] : GetSelectedRows())
    if (IOrderOperations* ops = OrderOperationsOf(row.get()); ops && ops->CanCancel()) ops->Cancel(reason);
}

// Covers only shown rows, so an order that the filters hide is not cancelled. Of five cancellable
// rows with two selected, "Cancel All Except" takes three; with nothing selected it takes all
// five.
void QVOrderWnd::CancelAll(bool exceptSelected) {
  OrderSet orders;
  SupervisorSet supervisors;
  std::set<RowData*> selected;
  if (exceptSelected)
    for (const auto& [line, row] : GetSelectedRows()) selected.insert(row.get());
  for (const auto& [line, row] : GetShownRows()) {
    if (selected.count(row.get())) continue;
    if (IOrderOperations* ops = OrderOperationsOf(row.get()); ops && ops->CanCancel()) ops->CollectKey(orders, supervisors);
  }
  // Nothing to cancel, so no empty command is executed.
  if (orders.empty() && supervisors.empty()) return;
  auto command = MakeForOrders(std::move(orders), std::move(supervisors), order_window);
  command->SetName(exceptSelected ? "Cancel All Except" : "Cancel All");
  CommandEnvironment env;
  // The command covers orders of several symbols, so no quote is given, only the window's account.
  env.SetQuoteAndAccount(nullptr, account);
  env.SetConfig(Config());
  Context().Commands().Execute("Orders Window", command, env);
}

void QVOrderWnd::ManualCancelAll() {
  OrderSet orders;
  SupervisorSet supervisors;
  for (const auto& [line, row] : GetShownRows())
    if (IOrderOperations* ops = OrderOperationsOf(row.get()); ops && ops->CanCancel()) ops->CollectKey(orders, supervisors);
  for (const auto& order : orders)
    if (order && order->account) order->account->ManualCancel(order->key);
}

// True means the command belongs to this window and goes no further, even when it had nothing to
// do, such as an account command with a single account.
bool QVOrderWnd::OnOrderCommand(UINT id) {
  QVOrderWndState& s = *state;
  switch (id) {
    case kCmdCancelSelected:
      CancelSelected("Menu Cancel");
      return true;
    case kCmdCancelAll:
      CancelAll(false);
      return true;
    case kCmdCancelAllExcept:
      CancelAll(true);
      return true;
    case kCmdManualCancelAll:
      ManualCancelAll();
      return true;
    case kCmdChangeDisplay:
      OpenSettingsDialog("Display");  // the page the window adds; there is no page "Order"
      return true;
    case kCmdRefreshSupervisors:
      if (s.cache)
        for (const auto& supervisor : SupervisorRegistry::Working()) s.cache->UpdateSupervisor(supervisor, false, true);
      return true;
    case kCmdCollapse:
    case kCmdExpand: {
      const auto selected = GetSelectedRows();
      // Expanding and collapsing need exactly one selected row.
      if (selected.size() != 1 || !selected[0].second) return true;
      // A copy of the pointer, which keeps the row alive while SetExpanded changes the selection.
      const Row row = selected[0].second;
      const bool complex = nb_adt::is<OrderRow>(*row) && static_cast<OrderRow&>(*row).IsComplex();
      if (id == kCmdExpand) {
        if (complex) s.SetExpanded(row, true);
      } else if (complex) {
        // Collapse on a complex order closes it; on another row it moves the selection up to the
        // parent, if there is one. Expand does nothing on a row that isn't complex.
        s.SetExpanded(row, false);
      } else if (Row parent = row->GetParent()) {
        SelectRow(parent, true);
      }
      return true;
    }
    case kCmdShowAllAccounts:
      if (!MultipleAccounts()) return true;
      s.SSA.Set(!s.SSA.value, true);
      // Set right away, as in OnAccountChanged; UpdateWnd sets the same value again when the
      // settings are applied.
      s.accountFilter->selected = s.SSA.value ? account : nullptr;
      ScheduleSettingsApply();
      return true;
    case kCmdGroupByAccount:
      if (!MultipleAccounts()) return true;
      s.GBA.Set(!s.GBA.value, true);
      ScheduleSettingsApply();
      return true;
    default:
      return false;
  }
}

// Copies the configuration's order colours into the window's own once. CF marks it as done, so
// colours the user picks later are not overwritten.
void QVOrderWnd::TakeOverColours() {
  QVOrderWndState& s = *state;
  if (s.CF.value != 0) return;
  QVConfigTrading* t = Trading(Config());
  order_color colours;
  for (size_t m = 0; m < 3; ++m)
    for (size_t k = 0; k < 4; ++k) {
      rgb_color c(0);
      // The configuration keeps four states for each side in one row, while the window goes by
      // state and then side: entry 6 is m 1, k 2, so it lands in colors[2][1], the executed sell.
      // A colour that can't be read becomes 0.
      if (!t || !t->OrderWindowColors.GetAt(4 * m + k, c)) c = rgb_color(0);
      colours.colors[k][m] = c.value & 0xFFFFFF;
    }
  s.OC.Set(colours, true);
  s.CF.Set(1, true);
}

LRESULT QVOrderWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      // lParam is 0 for menu and accelerator commands and holds the control's window for
      // notifications, so a control whose id equals a command number doesn't set the command off.
      if (lParam == 0 && OnOrderCommand(LOWORD(wParam))) return 0;
      break;
    case WM_SIZE:
      // Tried at each size message until CF is set. The message still goes on to the base class,
      // which has to lay out the grid.
      if (state->CF.value == 0) TakeOverColours();
      break;
    default:
      break;
  }
  return QVColumnedWnd2::WindowProc(message, wParam, lParam);
}

}  // namespace nbui::orders
