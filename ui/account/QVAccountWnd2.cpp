/*
 * Shows the figures of one account as lines of two columns, a caption and a value. The line specs
 * chosen by the user sit in the "ROWS" entry; RebuildRows turns them into row objects, and
 * RefreshRows later updates those objects in place. Changes reach the window as messages, which
 * schedule a refresh through impl->refresh instead of recomputing on the spot. Column fitting and
 * frame growth both measure the laid-out list, so they do nothing useful until the window and its
 * header exist. OnEmbedApply compares the chosen list with the one last built to decide between a
 * plain update and a rebuild.
 */
#include "ui/account/QVAccountWnd2.h"

#include <algorithm>
#include <new>

#include "Business/accounts/Account.h"
#include "Business/accounts/AccountMessages.h"
#include "config/QVConfig.h"
#include "config/QVConfigLayout.h"
#include "config/QVConfigMessages.h"
#include "config/QVConfigRights.h"
#include "platform/gui/Menu.h"
#include "runtime/DpiPoints.h"
#include "ui/account/AccountWnd2Rows.h"
#include "ui/account/NBIndexWndSettings.h"
#include "ui/account/QVFormWindowsAccount.h"
#include "ui/draw/TextMeasurer.h"
#include "ui/grid/ColumnedHeaderCtrl.h"
#include "ui/grid/ColumnedListBox.h"
#include "ui/frame/base/QVScreen.h"
#include "ui/frame/main/QVDetachedFrame.h"
#include "ui/grid/GridCells.h"
#include "ui/grid/QVColumnedWnd2Impl.h"
#include "ui/frame/main/LayoutKinds.h"

using nbrt::Message;
using nbrt::attachment;
using nbrt::ObserverSet;

using nbui::frame::Layout;
using nbui::frame::QVBaseWnd2;
using nbui::frame::QVDetachedFrame;
using nbui::frame::QVScreen;
using nbui::frame::QVWnd;
using nbui::frame::SetLayoutTypeMaker;
using nbui::frame::SettingsPageList;

using nbaccounts::Account;
namespace AccountMessages = nbaccounts::AccountMessages;
using nbui::grid::CellMargin;
using nbui::grid::ColumnDef;
using nbui::grid::ColumnSpec;
using nbui::grid::ColumnedHeaderCtrl;
using nbui::grid::ColumnedListBox;
using nbui::grid::GridStyleRows;
using nbui::grid::QVColumnedWnd2;
using nbconfig::QVConfig;
using nbconfig::ValueBool;
namespace QVConfigMessages = nbconfig::QVConfigMessages;
using plat::CMenu;
using plat::CRect;
using plat::CWnd;
using plat::MF_BYCOMMAND;
using plat::MF_STRING;
using plat::RECT;
using plat::SIZE;
namespace nbui::account {

namespace DpiPoints = nbrt::DpiPoints;

namespace nb_adt = nbcommon::nb_adt;

using namespace accountwnd;

// Gives null when memory for the window runs out, so callers must test the result; an exception
// thrown inside the constructor still passes through.
QVWnd* NewQVAccountWnd2(nbui::frame::WindowContext& context) { return new (std::nothrow) QVAccountWnd2(context); }

LayoutAccount2::LayoutAccount2() {
  windowKind = QVAccountWnd2Kind();
  creator = NewQVAccountWnd2;
  listFontName = "Arial";
  listFontSize = 9.0;
  listFontStyle = 2;
  ColumnDef label(COL_LABEL, "Label", 100.0, "Account");
  ColumnDef value(COL_VALUE, "Value", 1000.0, "Account");
  catalogue[COL_LABEL] = label;
  catalogue[COL_VALUE] = value;
  // A new window starts its label column at 150, not at the catalogue's 100.
  columnSets["Default"] = {ColumnSpec(COL_LABEL, "Label", 150.0), ColumnSpec(COL_VALUE, "Value", 1000.0)};
  sortByHeader = false;
  // Lines may differ in height, which is why GrowToLines adds up GetHeight row by row instead of
  // multiplying a count.
  variableLineHeights = true;
}

// The three names share one layout type and differ in extraValue1 alone: "Statistics" gets 0,
// "Account" and "Account Summary" get 1. Each maker captures its own copy of the name, since the
// loop variable is gone by the time a layout is made.
void InstallAccountWnd2() {
  for (const std::string name : {"Account", "Statistics", "Account Summary"})
    SetLayoutTypeMaker(name, [name](nbconfig::QVConfig*) {
      auto layout = std::make_shared<LayoutAccount2>();
      layout->extraValue1 = name == "Statistics" ? 0 : 1;
      return layout;
    });
  InstallAccountWnd2Page();
  // The strip's "Index" settings tab.
  NBIndexWndSettings::Register();
}

// The static is built on the first call, so a maker can be stored here whatever the start-up
// order. Until one is stored it stays empty, and AddSettingsPages then adds no "Account" page.
AccountWnd2PageMaker& AccountWnd2Page() {
  static AccountWnd2PageMaker maker;
  return maker;
}

// ---- the window's part the lines read --------------------------------------------------------

QVAccountWnd2::Impl::Impl(QVAccountWnd2* window) : window(window), refresh([this] { RefreshRows(); }) {}

const Account* QVAccountWnd2::Impl::GetAccount() const { return window ? window->account : nullptr; }

// A missing "LA" entry, or one that is not a ValueBool, counts as false.
bool QVAccountWnd2::Impl::LabelsLeft() const {
  auto* la = window ? dynamic_cast<ValueBool*>(window->FindValue("LA")) : nullptr;
  return la && la->value;
}

nbbusiness::Application* QVAccountWnd2::Impl::Session() const { return window ? window->Context().Session() : nullptr; }

bool QVAccountWnd2::Impl::ColorizeMPL() const {
  QVConfig* c = window->Config();
  return c && c->Layout() && c->Layout()->ColorizeMPL.value;
}

void QVAccountWnd2::Impl::RefreshRows() {
  ++refreshRuns;
  // The lines' sums over the positions are walked once for the whole refresh.
  const accountfigures::TotalsScope totals(GetAccount());
  bool changed = false;
  for (const auto& row : rowSet) {
    // The unchecked cast relies on rowSet holding only lines made by AccountWnd2RowFactory, as
    // RebuildRows fills it.
    auto* line = static_cast<AccountWnd2Row*>(row.get());
    // Update both takes the new figure and tells whether it changed, so unchanged lines cost no
    // repaint and cannot trigger the growth below.
    if (line->Update() && window) {
      window->UpdateRow(row);
      changed = true;
    }
  }
  // A figure grown past its column ("1,000,000.00 - 2,224.00" once an order works) widens
  // the window as its first lines did.
  if (changed && ValueColumnWidth() > 0 && WidestValue() > ValueColumnWidth()) GrowToLines();
}

// Width in pixels, or 0 while the header does not exist or has no such column; RefreshRows reads
// that 0 as "not laid out yet" and skips the growth.
int32_t QVAccountWnd2::Impl::ColumnWidth(int index) const {
  ColumnedHeaderCtrl* header = window ? window->Header() : nullptr;
  if (!header || !header->GetSafeHwnd() || header->GetItemCount() <= index) return 0;
  RECT r{};
  header->GetItemRect(index, &r);
  return r.right - r.left;
}

int32_t QVAccountWnd2::Impl::ValueColumnWidth() const { return ColumnWidth(1); }

int32_t QVAccountWnd2::Impl::WidestCaption() const {
  if (!window) return 0;
  const auto& fonts = window->GridImpl().fonts;
  // Captions are measured in font 4 and fall back to font 1; WidestValue does the same with font
  // 2. Measuring in another font than the one drawn would give columns that cut their text.
  const nbui::draw::TextFont* font = fonts[4] ? fonts[4] : fonts[1];
  if (!font) return 0;
  nbui::draw::TextMeasurer measurer(RECT{});
  int32_t widest = 0;
  for (const auto& row : rowSet)
    if (const auto* line = dynamic_cast<const AccountWnd2Row*>(row.get()); line && line->labelCell)
      widest = std::max<int32_t>(widest, measurer.GetTextExtent(line->labelCell->GetText(), font).cx);
  // The margin is added only to a real width, so 0 keeps meaning that there was nothing to
  // measure.
  return widest ? widest + CellMargin(8) : 0;
}

int32_t QVAccountWnd2::Impl::WidestValue() const {
  if (!window) return 0;
  const auto& fonts = window->GridImpl().fonts;
  const nbui::draw::TextFont* font = fonts[2] ? fonts[2] : fonts[1];
  if (!font) return 0;
  nbui::draw::TextMeasurer measurer(RECT{});
  int32_t widest = 0;
  for (const auto& row : rowSet)
    if (row) widest = std::max<int32_t>(widest, measurer.GetTextExtent(ShownValueText(*row), font).cx);
  return widest ? widest + CellMargin(12) : 0;
}

// Mend: the window grows (within its largest size and the monitor) until its lines and its
// widest figure fit, and the label column takes at least the widest caption; at the stored
// size the account's figures and captions were cut off where the trader reads them.
void QVAccountWnd2::Impl::GrowToLines() {
  QVDetachedFrame* frame = window ? window->GetDetachedFrame() : nullptr;
  ColumnedListBox* box = window ? window->GridImpl().list.get() : nullptr;
  // Growth resizes the detached frame, so a window without one keeps its size.
  if (!frame || !frame->GetSafeHwnd() || !box || !window->GetSafeHwnd()) return;
  const auto& g = window->GridImpl();
  const int32_t lineHeight = box->GetLineHeight();
  int32_t lines = 0;
  for (const auto& row : rowSet)
    if (row) lines += row->GetHeight(lineHeight);
  CRect client;
  window->CWnd::GetClientRect(&client);
  // Before the first layout the list has no top yet, and the header's height stands in for it.
  const int32_t listTop = g.listRect.top > 0 ? g.listRect.top : g.headerHeight;
  const int32_t wantHeight = listTop + lines + DpiPoints::ToPixels(2.0);
  // The label column as it stands (at least the widest caption), the widest figure, and what
  // the window keeps beside its list (margins, a vertical bar).
  const int32_t listWidth = g.listRect.right - g.listRect.left;
  const int32_t beside = listWidth > 0 ? std::max<int32_t>(0, client.Width() - listWidth) : 0;
  // With a label column of 150, a widest caption of 170, a widest figure of 200 and 20 beside the
  // list, the wanted width is 170 + 200 + 20 = 390; a client 350 wide then gives dx = 40.
  const int32_t wantWidth = std::max(ColumnWidth(0), WidestCaption()) + WidestValue() + beside;
  const int32_t dx = std::max(0, wantWidth - client.Width());
  const int32_t dy = std::max(0, wantHeight - client.Height());
  if (dx == 0 && dy == 0) return;
  CRect outer;
  frame->GetWindowRect(&outer);
  // The monitor under the window's top-left corner bounds the growth.
  RECT work{outer.left, outer.top, outer.left + (1 << 15), outer.top + (1 << 15)};
  // If no monitor holds the corner, the limit stays 32768 pixels right of and below it, which in
  // effect is none.
  for (const RECT& m : QVScreen::Instance()->GetMonitors())
    if (outer.left >= m.left && outer.left < m.right && outer.top >= m.top && outer.top < m.bottom) work = m;
  // The smallest of three outer widths wins: the one needed, the largest track width with the
  // frame's borders added, and the room up to the monitor's right edge. With an outer width of
  // 316, a client of 300 and a track limit of 500 pixels, the second is 316 + 500 - 300 = 516.
  const int32_t width = std::min<int32_t>({static_cast<int32_t>(outer.Width()) + dx,
                                           static_cast<int32_t>(outer.Width()) + window->maxTrackSize.cx - client.Width(),
                                           static_cast<int32_t>(work.right - outer.left)});
  const int32_t height = std::min<int32_t>(static_cast<int32_t>(outer.Height()) + dy,
                                           static_cast<int32_t>(work.bottom - outer.top));
  // A window already hanging over the monitor's edge gets a limit below its present size; taking
  // the larger value for each side keeps it from shrinking when only the other side grows.
  if (width > outer.Width() || height > outer.Height())
    frame->SetWindowPos(static_cast<const CWnd*>(nullptr), 0, 0, std::max<int32_t>(width, outer.Width()), std::max<int32_t>(height, outer.Height()),
                        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The label column keeps its width, or widens to the longest caption when asked, and the value
// column takes the rest of the list. A list 480 wide with a label of 150 leaves 330 for the
// values.
void QVAccountWnd2::Impl::FitColumns(bool toCaptions) {
  ColumnedHeaderCtrl* header = window ? window->Header() : nullptr;
  if (!header || !header->GetSafeHwnd() || header->GetItemCount() < 2) return;
  RECT first{}, second{};
  header->GetItemRect(0, &first);
  header->GetItemRect(1, &second);
  int32_t label = second.left - first.left;
  if (toCaptions) label = std::max(label, WidestCaption());
  // The list's width as last laid out: the client less the margins and a vertical bar.
  const RECT& list = window->GridImpl().listRect;
  const int32_t width = list.right - list.left;
  // Without a laid-out list there is no width to share out, and the present specs stay.
  if (width <= 0) return;
  double labelUnits = 0, valueUnits = 0;
  DpiPoints::FromPixels(label, labelUnits);
  // Specs are stored in layout units, not pixels, hence the conversion back. A label wider than
  // the whole list leaves the value column 0, never a negative width.
  DpiPoints::FromPixels(std::max(0, width - label), valueUnits);
  window->SetColumnSpecs({ColumnSpec(COL_LABEL, "Label", labelUnits), ColumnSpec(COL_VALUE, "Value", valueUnits)});
  window->UpdateWnd();
}

// ---- the window --------------------------------------------------------------------------------

QVAccountWnd2::QVAccountWnd2(const nbui::frame::WindowContext& context) : nbui::grid::QVColumnedWnd2(context), impl(std::make_unique<Impl>(this)) {
  // Both limits are in pixels; GrowToLines also uses the largest width as its bound.
  minTrackSize = SIZE{DpiPoints::ToPixels(200), DpiPoints::ToPixels(30)};
  maxTrackSize = SIZE{DpiPoints::ToPixels(500), DpiPoints::ToPixels(32767)};
  AddEntry("ROWS", &impl->rows, 0);
}

QVAccountWnd2::~QVAccountWnd2() {
  // The window is the observer handed to the account, so the attachment is dropped before the rest
  // is torn down.
  impl->accountAttachment = attachment();
  impl->attached = false;
  layout.reset();
}

bool QVAccountWnd2::Create(std::shared_ptr<Layout> given) {
  // The typed layout is kept before given is moved away. With a layout of another kind the member
  // is not set here, and LoadColumns then has no presets to draw on.
  if (given && nb_adt::is<LayoutAccount2>(*given)) layout = std::static_pointer_cast<LayoutAccount2>(given);
  return QVColumnedWnd2::Create(std::move(given));
}

GridStyleRows QVAccountWnd2::StyleRows() const {
  GridStyleRows rows;
  rows.labelAlignment = true;
  rows.rowLabel = true;
  return rows;
}

// Sorts by ascending orderNumber; if either row is not an account line, the base class decides.
int QVAccountWnd2::CompareRows(const Row& a, const Row& b) {
  const auto* x = dynamic_cast<const AccountWnd2Row*>(a.get());
  const auto* y = dynamic_cast<const AccountWnd2Row*>(b.get());
  if (!x || !y) return QVColumnedWnd2::CompareRows(a, b);
  return x->orderNumber < y->orderNumber ? -1 : (y->orderNumber < x->orderNumber ? 1 : 0);
}

bool QVAccountWnd2::EquityRights(QVConfig* c) {
  return c && c->Rights().UserRightsEquityCommands.value;
}

void QVAccountWnd2::HandleMessage(const Message* message) {
  QVColumnedWnd2::HandleMessage(message);
  if (!message) return;
  switch (message->type) {
    case AccountMessages::kAccountChange:
    case AccountMessages::kOrderChange:
    case AccountMessages::kPositionChange:
    case AccountMessages::kBPModelEdit:
    case QVBaseWnd2::kMsgTradingSessionChange:
    case QVConfigMessages::kPendingChanged:
      impl->refresh.Schedule();
      break;
    default:
      break;
  }
}

void QVAccountWnd2::LoadColumns() {
  // An empty list counts as not chosen yet: with equity rights it is filled from the preset. A
  // user who removes every line therefore gets the preset back the next time this runs.
  if (impl->rows.value.empty() && EquityRights(Config()) && layout) {
    const auto& presets = layout->catalog.presets;
    if (auto it = presets.find(AccountWnd2RowCatalog::kEquitiesDefault); it != presets.end()) impl->rows.Set(it->second);
  }
  QVColumnedWnd2::LoadColumns();
}

void QVAccountWnd2::OnAccountChanged(Account* now, Account* old) {
  // The old account is let go before the new one is attached, so messages from both never arrive
  // together. With no new account the window stays detached, yet a refresh is still scheduled so
  // the lines can drop the old figures.
  if (impl->attached) {
    impl->accountAttachment = attachment();
    impl->attached = false;
  }
  if (now) {
    impl->accountAttachment = now->AttachReturningAttachment(this, {ObserverSet::kAll});
    impl->attached = true;
  }
  impl->refresh.Schedule();
  QVColumnedWnd2::OnAccountChanged(now, old);
}

void QVAccountWnd2::OnEmbedApply() {
  // applied holds the list the present rows were built from; an equal list needs no new rows.
  if (impl->rows.value == impl->applied)
    QVColumnedWnd2::UpdateWnd();
  else
    RebuildRows();
}

void QVAccountWnd2::WriteStyle(const void* style) {
  RebuildRows();
  QVColumnedWnd2::WriteStyle(style);
}

void QVAccountWnd2::RebuildRows() {
  QVColumnedWnd2::UpdateWnd();
  // The grid holds these rows too, so each is removed there before rowSet, the record of them, is
  // cleared.
  for (const auto& row : impl->rowSet) RemoveRow(row);
  impl->rowSet.clear();
  impl->applied = impl->rows.value;
  const auto& list = impl->applied;
  // Counts down without letting the unsigned index wrap: three specs are visited as 2, 1, 0, and
  // an empty list skips the loop. The number passed is the index plus 2, so those three get 4, 3
  // and 2.
  for (size_t i = list.size(); i-- > 0;) {
    auto row = AccountWnd2RowFactory::Create(impl.get(), list[i], static_cast<int32_t>(i) + 2);
    // A spec the factory cannot build is skipped, leaving a gap in the numbers but the order
    // intact.
    if (!row) continue;
    // The figure is taken before the row joins the grid, so it is there from the start.
    row->Update();
    AddRow(row);
    impl->rowSet.insert(row);
  }
  if (GetSafeHwnd()) {
    impl->FitColumns(true);
    // The first lines of a window make it as large as they need.
    if (!grown_ && !impl->rowSet.empty()) {
      // Set only once a real window has lines, so a rebuild before that does not use up the one
      // initial growth.
      grown_ = true;
      impl->GrowToLines();
    }
  }
}

void QVAccountWnd2::RecalcLayout() {
  QVColumnedWnd2::RecalcLayout();
  if (fitting_) return;
  const auto& g = GridImpl();
  const int32_t width = g.listRect.right - g.listRect.left;
  // One pixel of difference is tolerated, as converting widths to units and back can round. In a
  // list 480 wide, columns ending at 479 stay; ending at 470 they are fitted again.
  if (g.columnRects.size() < 2 || width <= 0 || std::abs(g.columnRects.back().right - width) <= 1) return;
  // FitColumns updates the window, which may lead back here; the flag ends that recursion.
  fitting_ = true;
  impl->FitColumns();
  fitting_ = false;
}

void QVAccountWnd2::AddWindowMenuItems(CMenu& menu) {
  QVColumnedWnd2::AddWindowMenuItems(menu);
  menu.AppendMenu(MF_STRING, kCmdChangeRows, "Change Rows");
  // Must follow the base call that fills the menu, or there would be no column command to delete.
  menu.DeleteMenu(kCmdChangeColumns, MF_BYCOMMAND);
}

void QVAccountWnd2::AddRowMenuItems(CMenu& menu, const Row& row) {
  QVColumnedWnd2::AddRowMenuItems(menu, row);
  if (dynamic_cast<AccountWnd2Row*>(row.get())) {
    menu.AppendMenu(MF_STRING, kCmdRemove, "Remove");
    AppendSeparator(menu);
  }
}

void QVAccountWnd2::AddSettingsPages(SettingsPageList& pages, CWnd* parent) {
  QVColumnedWnd2::AddSettingsPages(pages, parent);
  // The columns are managed by FitColumns, so their page is taken out; the "Account" page, when
  // one can be made, goes to the front.
  pages.erase(std::remove_if(pages.begin(), pages.end(), [](const auto& p) { return p.first == "Columns"; }),
              pages.end());
  if (const auto& make = AccountWnd2Page())
    if (auto page = make(*this, parent)) pages.insert(pages.begin(), {"Account", page});
}

void QVAccountWnd2::RemoveMenuRow() {
  // The menu's row is held weakly, as a rebuild may have destroyed it while the menu was open.
  auto row = std::dynamic_pointer_cast<AccountWnd2Row>(GridImpl().menuRow.lock());
  if (!row) return;
  AccountWnd2Specs list = impl->rows.value;
  auto it = std::find_if(list.begin(), list.end(), [&](const AccountWnd2Spec& s) { return s.row == row->spec.row; });
  if (it != list.end()) list.erase(it);
  // The edit is made on a copy and then set, so OnEmbedApply finds a list that differs from
  // applied and rebuilds. Only the first spec with that row is removed; a duplicate stays.
  impl->rows.Set(list);
  OnEmbedApply();
}

LRESULT QVAccountWnd2::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      // A zero lParam marks a menu or accelerator command; a control's notification carries its
      // window handle there and goes on to the base class.
      if (lParam == 0 && LOWORD(wParam) == kCmdChangeRows) {
        OpenSettingsDialog("Account");
        return 0;
      }
      if (lParam == 0 && LOWORD(wParam) == kCmdRemove) {
        RemoveMenuRow();
        return 0;
      }
      break;
    case WM_SIZE: {
      // The list is laid out at once, and the columns take its new width.
      const LRESULT result = QVColumnedWnd2::WindowProc(message, wParam, lParam);
      // A size of 0 by 0, as sent on minimising, is skipped so the columns are not fitted to
      // nothing.
      if (LOWORD(lParam) != 0 || HIWORD(lParam) != 0) RecalcLayout();
      return result;
    }
    default:
      break;
  }
  return QVColumnedWnd2::WindowProc(message, wParam, lParam);
}

}  // namespace nbui::account
