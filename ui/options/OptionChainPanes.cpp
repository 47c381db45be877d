/*
 * Runs the call, term and put lists of the option chain as grid windows that leave shared
 * decisions to one parent. Settings, most commands, typed letters, clicks on prices and relayouts
 * go to that parent when there is one; without it the base grid does the work or nothing happens.
 * The layout brings the parent in, and Create takes it over before the base window is built. A
 * chain row lives on subscriptions: adding it to a pane attaches it to market data and account
 * positions, a message for its symbol refreshes its cells, and removal or destruction detaches it.
 */
#include "ui/options/OptionChainPanes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <new>

#include "Business/accounts/Account.h"
#include "Business/accounts/AccountMessages.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/secmaster/MarketData.h"
#include "Business/secmaster/OptionChain.h"
#include "Business/secmaster/OptionSymbol.h"
#include "platform/gui/Menu.h"
#include "runtime/DpiPoints.h"
#include "ui/draw/Canvas.h"
#include "ui/grid/ColumnedBackground.h"
#include "ui/grid/ColumnedListBox.h"
#include "ui/grid/QVColumnedWnd2Impl.h"
#include "ui/grid/rowlayout/SymbolRowLayout.h"
#include "ui/options/OptionChainLayout.h"
#include "ui/grid/rowlayout/SymbolRowData.h"

using nbrt::Message;
using nbrt::filter_code_t;

using nbui::frame::Layout;
using nbui::frame::QVWnd;

using nbaccounts::Account;
using nborders::OptionInfo;
namespace AccountMessages = nbaccounts::AccountMessages;
using nbui::grid::CellDrawContext;
using nbui::grid::ColumnDef;
using nbui::grid::ColumnID;
using nbui::grid::ColumnIDPtr;
using nbui::grid::ColumnSpec;
using nbui::grid::ColumnSpecList;
using nbui::grid::ColumnedListBox;
using nbui::grid::LayoutColumnedWnd2;
using nbui::grid::PriceCellBase;
using nbui::grid::QVColumnedWnd2;
using nbui::grid::RowData;
using nbui::grid::StringCell;
using nbui::grid::SymbolRowData;
using nbui::grid::SymbolRowMixin;
namespace SymbolRowLayoutDetails = nbui::grid::SymbolRowLayoutDetails;
using nbconfig::Value;
using nbconfig::ValueLong;
using plat::CMenu;
using plat::MSG;
using plat::POINT;
using plat::RECT;
namespace QuoteMessages = nbquotes::QuoteMessages;
namespace nbui::options {

namespace DpiPoints = nbrt::DpiPoints;

namespace nb_adt = nbcommon::nb_adt;

using nbsecmaster::FormatExpiryDate;
namespace MarketData = nbsecmaster::MarketData;

const ColumnIDPtr COL_TERM_DATE = ColumnID::Get("COL_TERM_DATE");
const ColumnIDPtr COL_TERM_PRICE = ColumnID::Get("COL_TERM_PRICE");

namespace {

// Resolved once during static initialisation, so ColumnID::Get has to work that early. PriceKindOf
// later compares these pointers instead of texts, which relies on the same string yielding the
// same object.
const ColumnIDPtr CHAIN_COL_CHANGE = ColumnID::Get("COL_CHANGE");
const ColumnIDPtr CHAIN_COL_SYMBOL = ColumnID::Get("COL_SYMBOL");
const ColumnIDPtr CHAIN_COL_INSIDE = ColumnID::Get("COL_INSIDE");
const ColumnIDPtr CHAIN_COL_INSIDE_ASK = ColumnID::Get("COL_INSIDE_ASK");
const ColumnIDPtr CHAIN_COL_INSIDE_ASK_C = ColumnID::Get("COL_INSIDE_ASK_C");
const ColumnIDPtr CHAIN_COL_INSIDE_BID = ColumnID::Get("COL_INSIDE_BID");
const ColumnIDPtr CHAIN_COL_INSIDE_BID_C = ColumnID::Get("COL_INSIDE_BID_C");
const ColumnIDPtr CHAIN_COL_INSIDE_C = ColumnID::Get("COL_INSIDE_C");
const ColumnIDPtr CHAIN_COL_INSIDE_MID = ColumnID::Get("COL_INSIDE_MID");
const ColumnIDPtr CHAIN_COL_INSIDE_MID_C = ColumnID::Get("COL_INSIDE_MID_C");
const ColumnIDPtr CHAIN_COL_LAST_TRADE_PRICE = ColumnID::Get("COL_LAST_TRADE_PRICE");
const ColumnIDPtr CHAIN_COL_OPT_DESC = ColumnID::Get("COL_OPT_DESC");

// The 200 and "CALL_" are starting values: Create replaces them from a LayoutChainPane, which is
// how the put pane gets its own. They remain only when the layout is of another type. With
// nothrow, a failed allocation gives null rather than an exception.
QVWnd* NewChainPane(nbui::frame::WindowContext& context) { return new (std::nothrow) ChainPane(context, 200, "CALL_"); }
QVWnd* NewTermPane(nbui::frame::WindowContext& context) { return new (std::nothrow) TermPane(context); }

// The pane layouts' common fields: embedded, lines of varying height (separators), no bars
// of their own (the window scrolls the three together).
void SetPaneDefaults(LayoutColumnedWnd2& l, const char* title) {
  l.windowTypeName = title;
  l.menuCaption = "Embedded";
  l.listFontName = "Arial";
  l.listFontSize = 9.0;
  l.listFontStyle = 2;
  l.horizontalScroll = LayoutColumnedWnd2::kScrollNever;
  l.verticalScroll = LayoutColumnedWnd2::kScrollNever;
  l.variableLineHeights = true;
  // The three lists are matched line by line, so sorting one of them by its header would put
  // calls, strikes and puts out of step.
  l.sortByHeader = false;
  l.wheelScrolling = false;
  l.linkMode = 0;
  l.groupNumber = -1;
  l.linkable = false;
}

ColumnSpec Spec(const ColumnIDPtr& id, const char* caption, double width) { return ColumnSpec(id, caption, width); }

// The border line right of a term cell while "BORDER" is 0.
void DrawTermBorder(CellDrawContext& ctx, const RECT& rect, const ValueLong* border) {
  // A null border pointer means no line, just as a non-zero value does.
  if (!ctx.canvas || !border || border->value != 0) return;
  // At least one pixel, should the conversion from points round down to zero.
  const int w = std::max(1, DpiPoints::ToPixels(1.0));
  // The strip starts at rect.right and so lies just outside the cell, not over its text.
  ctx.canvas->GetView().FillRectColorRef(RECT{rect.right, rect.top, rect.right + w, rect.bottom}, ctx.Resolve(0x1000002));
}

}  // namespace

// ---- prices of a click

namespace optionpanes {

// Tells which price a click on a cell stands for; kNone for a null column and for columns that
// show no bid, ask or mid.
int32_t PriceKindOf(const ColumnIDPtr& column, POINT point, const RECT& cell) {
  const ColumnID* c = column.get();
  if (!c) return kNone;
  if (c == CHAIN_COL_INSIDE_BID.get() || c == CHAIN_COL_INSIDE_BID_C.get()) return kBid;
  if (c == CHAIN_COL_INSIDE_ASK.get() || c == CHAIN_COL_INSIDE_ASK_C.get()) return kAsk;
  if (c == CHAIN_COL_INSIDE_MID.get() || c == CHAIN_COL_INSIDE_MID_C.get()) return kMid;
  // The inside market cell shows both prices, so its halves decide. For a cell from 100 to 220 the
  // middle is 160: a click at x = 160 gives the bid, at 161 the ask.
  if (c == CHAIN_COL_INSIDE.get() || c == CHAIN_COL_INSIDE_C.get()) return point.x > (cell.left + cell.right) / 2 ? kAsk : kBid;
  return kNone;
}

// Both prices come from the same source, so a live bid is never paired with a static ask. Only the
// ask is tested: if it is 0, or 999999999 and above, the static pair is returned even when the
// live bid is usable. data.impl is dereferenced unchecked and must be set.
std::pair<double, double> BidAsk(const MarketData::Data& d) {
  const auto& m = *d.impl;
  if (m.ask > 0 && m.ask < 999999999.0) return {m.bid, m.ask};
  return {m.staticBid, m.staticAsk};
}

// Any kind other than kBid and kAsk yields the middle, kNone included, so callers have to sort out
// kNone first. With bid 1.20 and ask 1.30 the middle is 1.25.
double PriceOfKind(const MarketData::Data& data, int32_t kind) {
  const auto [bid, ask] = BidAsk(data);
  return kind == kBid ? bid : (kind == kAsk ? ask : (ask + bid) * 0.5);
}

std::vector<ColumnSpec> DefaultChainColumns() {
  return {ColumnSpec(CHAIN_COL_OPT_DESC, "Option", 100), ColumnSpec(CHAIN_COL_LAST_TRADE_PRICE, "Last", 80),
          ColumnSpec(CHAIN_COL_CHANGE, "Change", 75), ColumnSpec(CHAIN_COL_INSIDE_BID, "Bid", 80),
          ColumnSpec(CHAIN_COL_INSIDE_ASK, "Ask", 80)};
}

// Works on its own copy, so the caller's list keeps its captions. The two captions are replaced
// whatever they were; widths, order and the other columns stay.
std::vector<ColumnSpec> PaneColumns(std::vector<ColumnSpec> columns, bool calls) {
  for (ColumnSpec& spec : columns) {
    if (spec.id == CHAIN_COL_SYMBOL) spec.caption = calls ? "Calls" : "Puts";
    if (spec.id == CHAIN_COL_OPT_DESC) spec.caption = calls ? "Call" : "Put";
  }
  return columns;
}

}  // namespace optionpanes

// ---- layouts

LayoutChainPane::LayoutChainPane(int32_t id, int32_t s, IPaneParent* p) : paneId(id), side(s), parent(p) {
  // The side picks the caption here, whereas ChainPane::Create picks the prefix from the pane ID.
  // The two arguments therefore have to agree: side 0 goes with the call pane, and ID 202 with the
  // puts.
  windowKind = ChainPaneKind();
  creator = NewChainPane;
  SetPaneDefaults(*this, "Embedded Chain Pane");
  multipleSelection = true;
  SymbolRowLayoutDetails::Init();
  AddChainColumnCatalogue(*this);
  // Leaves the two names entered below as the only sets, both holding the same columns.
  columnSets.clear();
  const ColumnSpecList set = {Spec(CHAIN_COL_OPT_DESC, side == 0 ? "Call" : "Put", 100), Spec(CHAIN_COL_LAST_TRADE_PRICE, "Last", 80),
                              Spec(CHAIN_COL_CHANGE, "Change", 75), Spec(CHAIN_COL_INSIDE_BID, "Bid", 80),
                              Spec(CHAIN_COL_INSIDE_ASK, "Ask", 80)};
  columnSets["Option Chain"] = set;
  columnSets["Default"] = set;
}

LayoutTermPane::LayoutTermPane() {
  windowKind = TermPaneKind();
  creator = NewTermPane;
  SetPaneDefaults(*this, "Embedded Term Pane");
  for (const ColumnSpec& s : {Spec(COL_TERM_DATE, "Expiration", 100), Spec(COL_TERM_PRICE, "Strike", 100)}) {
    // The term columns are not in the chain panes' table, so the catalogue gets them here, with
    // the caption serving as both header and chooser name.
    catalogue[s.id] = ColumnDef(s.id, s.caption, s.width, "Option Chain");
  }
  columnSets["Default"] = {Spec(COL_TERM_DATE, "Expiration", 100), Spec(COL_TERM_PRICE, "Strike", 100)};
}

// ---- both panes

Value* ChainPaneBase::FindValue(const std::string& key) const {
  // The parent's answer is final: a null from it does not fall back to the pane's own values.
  // AddEntry follows the same rule, so values are written where they are read, under this pane's
  // ID.
  return parent ? parent->FindPaneValue(paneId, key) : QVColumnedWnd2::FindValue(key);
}

void ChainPaneBase::AddEntry(const std::string& key, Value* value, int32_t level) {
  if (parent)
    parent->AddPaneValue(paneId, key, value, level);
  else
    QVColumnedWnd2::AddEntry(key, value, level);
}

// The base call comes first because it yields the line the parent is told. Clearing the selection
// with a null row is not reported.
int ChainPaneBase::SelectRow(const Row& row, bool scroll) {
  const int line = QVColumnedWnd2::SelectRow(row, scroll);
  if (parent && row) parent->OnPaneSelection(paneId, line);
  return line;
}

// Adding and removing only mark the pane; OnRowsUpdated turns the mark into a relayout. However
// many rows change before that call, the parent is asked once.
void ChainPaneBase::OnRowAdded(const Row& row) {
  linesChanged = true;
  QVColumnedWnd2::OnRowAdded(row);
}

void ChainPaneBase::OnRowRemoved(const Row& row) {
  linesChanged = true;
  QVColumnedWnd2::OnRowRemoved(row);
}

void ChainPaneBase::OnRowsUpdated(const RowSet& rows) {
  QVColumnedWnd2::OnRowsUpdated(rows);
  // An update that changed only cell contents leaves the flag false and costs no relayout.
  if (parent && linesChanged) parent->RecalcLayoutLater();
  linesChanged = false;
}

// Sorts command IDs into those the parent handles for all panes, those it handles except from pane
// 201, and the rest, which stay with the grid. ID 30005, for instance, goes to the parent from
// pane 200 but to the base grid from pane 201, while 30341 goes to the parent from either. The
// parent's result is returned as it is, so a FALSE does not give the base grid a second try.
// Without a parent everything goes to the base.
BOOL ChainPaneBase::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  const bool chainOnly = (id >= 31670 && id <= 31679) || id == 31692 || id == 31662 || id == 31693 || id == 31735 ||
                         id == 31597 || (id >= 30001 && id <= 30020);
  const bool keys = (id >= 30341 && id <= 30342) || (id >= 30425 && id <= 30426) || id == 30278 || id == 30249 ||
                    id == 30638 || id == 30639;
  const bool both = keys || id == 31577 || id == 18924 || id == 31579 || id == 31578 || id == 31580 || id == 30650;
  if (parent && (both || (chainOnly && paneId != 201))) return parent->OnPaneCommand(wParam, lParam);
  if (parent && id == 30101) {
    parent->OnPaneSettingsCommand();
    return TRUE;
  }
  if (parent && (id == 18025 || id == 18026)) {
    parent->OnPaneGroupCommand(id);
    return TRUE;
  }
  return QVColumnedWnd2::OnCommand(wParam, lParam);
}

// Letters go to the parent instead of the focused list, and TRUE keeps the message from being
// dispatched further. The test for values under 128 comes before isalpha, which is undefined for
// arguments beyond the range of unsigned char. Digits and other characters take the normal path.
BOOL ChainPaneBase::PreTranslateMessage(MSG* msg) {
  if (parent && msg && msg->message == WM_CHAR && msg->wParam < 128 && std::isalpha(static_cast<int>(msg->wParam))) {
    parent->OnPaneChar(static_cast<UINT>(msg->wParam), static_cast<UINT>(msg->lParam));
    return TRUE;
  }
  return QVColumnedWnd2::PreTranslateMessage(msg);
}

// Gives 0 while the list has no window yet, so it can be called before creation is finished.
int ChainPaneBase::TopLine() {
  ColumnedListBox* list = ListBox();
  return list && list->GetSafeHwnd() ? list->GetTopIndex() : 0;
}

void ChainPaneBase::SetTopLine(int line) {
  ColumnedListBox* list = ListBox();
  // A list already at the line is left alone, which spares a repaint when the window brings all
  // three to the same position.
  if (list && list->GetSafeHwnd() && list->GetTopIndex() != line) {
    list->SetTopIndex(line);
    list->Invalidate(FALSE);
  }
}

int ChainPaneBase::VisibleLineCount() {
  ColumnedListBox* list = ListBox();
  return list && list->GetSafeHwnd() ? list->GetVisibleLineCount() : 0;
}

int ChainPaneBase::FocusLine() { return GetFocusedRow().first; }

int ChainPaneBase::ColumnsWidth() { return GetColumnsExtent().right; }

// A hidden header takes no room, although headerHeight may still hold a value.
int ChainPaneBase::HeaderHeight() { return GridImpl().headerShown ? GridImpl().headerHeight : 0; }

// ---- chain pane

bool ChainPane::Create(std::shared_ptr<Layout> given) {
  // A layout of another type leaves the member null, and GetLayout then answers with the base
  // window's layout.
  layout = given && nb_adt::case_cast<LayoutChainPane>(given.get()) ? std::static_pointer_cast<LayoutChainPane>(given)
                                                                    : nullptr;
  if (layout) {
    paneId = layout->paneId;
    prefix = layout->paneId == 202 ? "PUT_" : "CALL_";
    parent = layout->parent;
  }
  SetKeepScrollPosition(true);  // the window scrolls the three lists together
  // The argument is moved from only here, after the fields above have been read from it.
  return QVColumnedWnd2::Create(std::move(given));
}

std::shared_ptr<Layout> ChainPane::GetLayout() { return layout ? layout : QVColumnedWnd2::GetLayout(); }

void ChainPane::AppendSettingsMenu(CMenu& menu, UINT flags, POINT point) {
  // Reset first, so a click beside the columns does not leave the column of an earlier menu in
  // place. The member has to be settled before ShowPaneContextMenu, as the parent may consult it
  // while building the menu.
  clickedColumn.reset();
  const auto [row, item] = HitTest(point);
  const auto& specs = GridImpl().style.COLS.value;
  // The hit test counts shown items, not specs, hence the translation and the range check before
  // indexing.
  const int spec = item >= 0 ? GridImpl().SpecIndexOfItem(item) : -1;
  if (spec >= 0 && spec < static_cast<int>(specs.size())) clickedColumn = specs[static_cast<size_t>(spec)].id;
  if (parent) parent->ShowPaneContextMenu(paneId, menu, flags, point);
}

// Moves each chain row's position subscription from the old account to the new one; separator rows
// fail the cast and are skipped. Either account may be null, which leaves just the other half to
// do. If the account is the same, the subscriptions stay untouched and only the base is informed.
void ChainPane::OnAccountChanged(Account* now, Account* old) {
  if (now != old) {
    for (const auto& row : GetShownRows())
      if (auto* chain = row.second ? nb_adt::case_cast<ChainRow>(row.second.get()) : nullptr) {
        if (old) old->Set()->RemoveAll(chain->Slot());
        if (now)
          now->Set()->AddSlot(chain->Slot(), {static_cast<filter_code_t>(AccountMessages::kPositionRedraw),
                                              static_cast<filter_code_t>(AccountMessages::kPositionChange)});
      }
    if (onAccountSwitch) onAccountSwitch();
  }
  QVColumnedWnd2::OnAccountChanged(now, old);
}

void ChainPane::OnRowRemoved(const Row& row) {
  // Detached before the base lets go of the row, so that no further message is handled for a row
  // that is leaving.
  if (auto* chain = row ? nb_adt::case_cast<ChainRow>(row.get()) : nullptr) chain->Detach();
  ChainPaneBase::OnRowRemoved(row);
}

void ChainPane::OnRowAdded(const Row& row) {
  // Attached before the base adds the row, so its cells have been filled by then.
  if (auto* chain = row ? nb_adt::case_cast<ChainRow>(row.get()) : nullptr) chain->Attach(this);
  ChainPaneBase::OnRowAdded(row);
}

void ChainPane::FillCellBackground(const Row& row, nbui::draw::Canvas& canvas, const RECT& line, const RECT& clip) {
  QVColumnedWnd2::FillCellBackground(row, canvas, line, clip);
  // Painted after the base background, so the shading lies on top of it. The block position tells
  // the painter whether the row starts, continues or ends a block.
  if (auto* chain = row ? nb_adt::case_cast<ChainRow>(row.get()) : nullptr; chain && chain->inTheMoney)
    Background().Paint(1, chain->blockPosition, 0x1000004, 0x1000004, line, canvas.GetView());
}

void ChainPane::SyncColumnWidthsFromHeader() {
  QVColumnedWnd2::SyncColumnWidthsFromHeader();
  // A column's new width changes the width of the whole pane, and the parent has to place the
  // panes anew.
  if (parent) parent->RecalcLayout();
}

void ChainPane::OnEmbedApply() {
  QVColumnedWnd2::UpdateWnd();
  if (parent) parent->RecalcLayout();
}

// ---- term pane

bool TermPane::Create(std::shared_ptr<Layout> given) {
  layout = given && nb_adt::case_cast<LayoutTermPane>(given.get()) ? std::static_pointer_cast<LayoutTermPane>(given)
                                                                   : nullptr;
  if (layout) parent = layout->parent;
  SetKeepScrollPosition(true);
  return QVColumnedWnd2::Create(std::move(given));
}

std::shared_ptr<Layout> TermPane::GetLayout() { return layout ? layout : QVColumnedWnd2::GetLayout(); }

void TermPane::AppendSettingsMenu(CMenu& menu, UINT flags, POINT point) {
  if (parent) parent->ShowPaneContextMenu(paneId, menu, flags, point);
}

void TermPane::OnRowRemoved(const Row& row) {
  if (row && nb_adt::is<TermRow>(*row)) --attachedRows;
  ChainPaneBase::OnRowRemoved(row);
}

// Counts term rows and asks the parent to scroll once as many have arrived as it has lines. With
// 40 lines the first 39 rows do nothing and the 40th triggers it; because of >=, each row beyond
// that triggers again. The increment sits behind the type test, so separators are not counted, in
// step with OnRowRemoved.
void TermPane::OnRowAdded(const Row& row) {
  if (row && nb_adt::is<TermRow>(*row) && ++attachedRows >= (parent ? parent->GetLineCount() : 0) && parent)
    parent->TriggerScroll();
  ChainPaneBase::OnRowAdded(row);
}

void TermPane::FillCellBackground(const Row& row, nbui::draw::Canvas& canvas, const RECT& line, const RECT& clip) {
  QVColumnedWnd2::FillCellBackground(row, canvas, line, clip);
  // One background takes two colours, since a strike can be in the money for the call and not for
  // the put.
  if (auto* term = row ? nb_adt::case_cast<TermRow>(row.get()) : nullptr)
    Background().Paint(2, term->blockPosition, term->callColour, term->putColour, line, canvas.GetView());
}

void TermPane::OnEmbedApply() {
  QVColumnedWnd2::UpdateWnd();
  // The term pane arranges its own columns first, so the parent then measures it in its new state.
  QVColumnedWnd2::RecalcLayout();
  if (parent) parent->RecalcLayout();
}

// ---- rows

int32_t ChainSeparatorRow::GetHeight(int32_t defaultHeight) const {
  // The product is truncated and kept at one pixel or more. With a default of 20, a factor of 1/6
  // gives 3 and 1/9 gives 2; with a default of 5, 1/9 would give 0 and becomes 1.
  return std::max(1, static_cast<int32_t>(defaultHeight * heightFactor));
}

// The bases are initialised before the members, so the symbol is read from o before o is moved
// into option. A null option gives an empty symbol.
ChainRow::ChainRow(std::shared_ptr<const OptionInfo> o)
    : RowData(optionpanes::kChainRowKind, true), SymbolRowMixin(o ? o->symbol : std::string()), option(std::move(o)) {}

// Covers rows destroyed without having been removed from their pane; after a removal the pane is
// already null and the account part is skipped.
ChainRow::~ChainRow() { Detach(); }

std::string ChainRow::GetName() const {
  return (pane ? pane->GetName() : std::string()) + " row " + symbol;
}

// Needs a non-null pane. The market data is created on the first attachment and kept by Detach, so
// a row that returns reuses it. Without an account the row simply has no position subscription
// until OnAccountChanged adds one. The refresh comes last, when data and pane are both in place.
void ChainRow::Attach(ChainPane* p) {
  pane = p;
  if (!data) data = std::make_unique<SymbolRowData>(std::make_shared<MarketData::Data>(p->Context().MarketData(), symbol));
  if (Account* account = pane && pane->parent ? pane->parent->PaneAccount() : nullptr)
    account->Set()->AddSlot(Slot(), {static_cast<filter_code_t>(AccountMessages::kPositionRedraw),
                                     static_cast<filter_code_t>(AccountMessages::kPositionChange)});
  data->UpdateAll(this, pane->GridImpl().shownIds, MarketData::FieldMaskOf({8, 0, 3}));
  Refresh();
}

// The account is reached through the pane, so the pane pointer may be cleared only at the end.
// From then on Refresh and HandleMessage return at once.
void ChainRow::Detach() {
  if (pane && pane->parent)
    if (Account* account = pane->parent->PaneAccount()) account->Set()->RemoveAll(Slot());
  if (data) data->Detach(this);
  pane = nullptr;
}

// Recomputes the shown columns and passes on the result of UpdateCells, which HandleMessage takes
// as the sign to redraw. A null position, for want of an account or a holding, is passed along as
// such.
bool ChainRow::Refresh() {
  if (!pane || !data) return false;
  Account* account = pane->parent ? pane->parent->PaneAccount() : nullptr;
  const SymbolRowLayoutDetails::PositionPtr position = account ? account->FindPosition(symbol) : nullptr;
  return data->UpdateCells(pane->GridImpl().shownIds, 0, *this, position);
}

void ChainRow::HandleMessage(const Message* message) {
  if (!message || !pane) return;
  switch (message->type) {
    case AccountMessages::kPositionChange:
    case AccountMessages::kPositionRedraw:
    case QuoteMessages::kRspOptionLevel1Static:
    case QuoteMessages::kRspOptionLevel1Update:
    case QuoteMessages::kRspOptionTradeStatic:
    case QuoteMessages::kRspOptionTradeUpdate:
    case QuoteMessages::kRspGreeksSnapshot:
    case QuoteMessages::kRspGreeksUpdate:
      break;
    default:
      return;
  }
  // Account messages can concern other symbols too, so the text decides whether this row is meant.
  if (message->text != symbol) return;
  // shared_from_this requires that the row is owned by a shared_ptr, which the constructor alone
  // does not ensure.
  if (Refresh()) pane->UpdateRow(shared_from_this());
}

void ChainRow::OnCellClick(QVColumnedWnd2* wnd, int32_t column, const ColumnSpec& spec, POINT pt, const RECT& cell,
                           uint32_t keys) {
  RowData::OnCellClick(wnd, column, spec, pt, cell, keys);
  if (!pane || !pane->parent || !data) return;
  const int32_t kind = optionpanes::PriceKindOf(spec.id, pt, cell);
  // A single click matters to the parent only on a price. A double click below is reported for any
  // column, with kNone telling it that no price was hit.
  if (kind != optionpanes::kNone) pane->parent->OnPriceClick(data->marketData, kind);
}

void ChainRow::OnCellDoubleClick(QVColumnedWnd2* wnd, int32_t column, const ColumnSpec& spec, POINT pt,
                                 const RECT& cell) {
  // With a parent the base handling is skipped altogether, unlike the single click, where the base
  // runs first.
  if (!pane || !pane->parent) return RowData::OnCellDoubleClick(wnd, column, spec, pt, cell);
  pane->parent->OnPriceDoubleClick(pane->paneId, shared_from_this(), optionpanes::PriceKindOf(spec.id, pt, cell));
}

// The border follows the text so that it ends up on top. Its setting is read at each drawing, so a
// changed value shows at the next repaint without new rows.
void ExpirationCell::Draw(CellDrawContext& ctx, const RECT& rect) const {
  StringCell::Draw(ctx, rect);
  DrawTermBorder(ctx, rect, border);
}

void StrikeCell::Draw(CellDrawContext& ctx, const RECT& rect) const {
  PriceCellBase::Draw(ctx, rect);
  DrawTermBorder(ctx, rect, border);
}

// Both cells get the same border pointer and use it when they draw, so the value has to outlive
// the row unless it is null.
TermRow::TermRow(int64_t exp, double k, int32_t block, int32_t call, int32_t put, const ValueLong* border)
    : RowData(optionpanes::kTermRowKind, true),
      expiration(exp),
      strike(k),
      blockPosition(block),
      callColour(call),
      putColour(put) {
  SetCell(COL_TERM_DATE, std::make_shared<ExpirationCell>(FormatExpiryDate(exp), border));
  auto strikeCell = std::make_shared<StrikeCell>(k, border);
  strikeCell->showZero = true;
  SetCell(COL_TERM_PRICE, strikeCell);
}

}  // namespace nbui::options
