/*
 * Shows a watchlist as grid rows and keeps them in step with the settings, the window's group, the
 * account and market data. UpdateWnd is the centre: it lets LoadListByMode choose the lines for
 * the LISTMODE setting, compares them with those applied last, and calls RebuildLines only when
 * something differs. Most other events just call ScheduleSettingsApply and leave the work to that
 * pass, while messages about one symbol go through HandleMessage, which marks only its rows dirty.
 * Painting remembers a hash of what each cell looked like, so RepaintChangedLines can invalidate
 * just the cells that changed.
 */
#include "ui/watchlist/QVWatchlistWnd.h"

#include <algorithm>
#include <cmath>

#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/AccountMessages.h"
#include "Business/accounts/Position.h"
#include "Business/marketdata/Quote.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/secmaster/MarketData.h"
#include "config/QVConfig.h"
#include "config/QVConfigHandlers.h"
#include "config/QVConfigMessages.h"
#include "config/QVConfigTrading.h"
#include "config/QVConfigWindows.h"
#include "runtime/PriceTolerance.h"
#include "ui/draw/ClickText.h"
#include "ui/controls/StockInput.h"
#include "ui/controls/Units.h"
#include "ui/draw/DEBackground.h"
#include "ui/grid/QVColumnedWnd2Impl.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"
#include "ui/grid/rowlayout/SymbolRowData.h"
#include "ui/watchlist/UIState.h"
#include "ui/watchlist/WatchlistPages.h"
#include "ui/watchlist/WatchlistSymbolTable.h"
#include "ui/frame/main/LayoutKinds.h"

using nbrt::Message;
using nbrt::attachment;
using nbrt::ObserverSet;

using nbui::frame::Group;
using nbui::frame::GroupManager;
using nbui::frame::GroupMemberSupporting;
using nbui::frame::Layout;
using nbui::frame::LayoutStockInput;
using nbui::frame::QVBaseWnd;
using nbui::frame::QVWnd;
using nbui::frame::SettingsPageList;
using nbui::frame::WindowSlot;

using nbaccounts::Account;
namespace AccountMessages = nbaccounts::AccountMessages;
using nbui::grid::COL_NET_CLOSEDPL;
using nbui::grid::COL_NET_MARKEDPL;
using nbui::grid::COL_NET_OPENPL;
using nbui::grid::COL_POS_SIZE_LIMIT;
using nbui::grid::COL_SYMBOL;
using nbui::grid::COL_SYMBOL_C;
using nbui::grid::CellData;
using nbui::grid::ColumnIDPtr;
using nbui::grid::QVColumnedWnd2;
using nbui::grid::SymbolRowData;
using nbui::grid::TickingCell;
namespace SymbolRowLayoutDetails = nbui::grid::SymbolRowLayoutDetails;
using nbconfig::ConfigValueWatch;
using nbconfig::QVConfig;
using nbconfig::QVConfigWindows;
using nbconfig::Watchlist;
using nbconfig::WatchlistItem;
namespace AppMessages = nbconfig::AppMessages;
using plat::CWnd;
using plat::RECT;
using nbui::draw::DEBackground;
using nbui::draw::InterpolateColor;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbui::controls::PointsToPixels;
using nbui::controls::RectIntersection;
using nbui::controls::RectIsEmpty;
using nbui::controls::StockInput;
using nbbusiness::Application;

using nbrt::kPriceTolerance;

namespace nb_adt = nbcommon::nb_adt;

using nbmarketdata::Quote;

namespace MarketData = nbsecmaster::MarketData;

namespace nbui::watchlist {

namespace {

constexpr uint32_t kEntryRowColour = 0x100001B;

// In these modes UpdateWnd keeps SI on, whatever the user chose for the box.
bool ForcesEntryBox(int32_t mode) { return mode == 2 || mode == 3 || mode == 5; }
// In these modes the lines come from the group's symbol, so a change of that symbol means loading
// the list again.
bool FollowsGroup(int32_t mode) { return mode >= 2 && mode <= 5; }

std::string SymbolOfMessage(const Message& m) {
  // A redraw message carries its symbol in the position, which may be null; the result is then
  // empty and HandleMessage ignores the message.
  if (m.type == AccountMessages::kPositionRedraw) {
    const auto& redraw = static_cast<const AccountMessages::MsgPositionRedraw&>(m);
    return redraw.position ? redraw.position->symbol : std::string();
  }
  return m.text;
}

bool IsMarketDataMessage(uint32_t type) {
  using namespace QuoteMessages;
  switch (type) {
    case kRspIndex: case kRspIndexUpdate: case kRspECNUpdate: case kRspL1: case kRspL1Update: case kRspL1Change:
    case kRspL2Update: case kRspTRADE: case kRspTRADEUpdate: case kRspPosMan: case kRspOrderImbalance:
    case kRspIndicationUpdate: case kRspOptionInfo: case kRspOptionLevel1Static: case kRspOptionLevel1Update:
    case kRspOptionTradeStatic: case kRspOptionTradeUpdate: case kRspGreeksSnapshot: case kRspGreeksUpdate:
    case kRspChartSnapshot: case kRspChartUpdate: case 3710:
      return true;
    default:
      return false;
  }
}

}  // namespace

const char* const kBlankSymbolMessage = "Can not paste data with a blank symbol";

std::string LimitMessage(uint32_t limit) {
  return "Maximum number of Watchlist entries reached.\r\nDisplaying the first " + std::to_string(limit) + " entries.";
}

std::string TrimSymbol(const std::string& text) {
  // Both scans stop where they meet, so text of blanks only gives an empty string. For " AB\r\n"
  // first is 1 and last is 3, which leaves "AB".
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  size_t first = 0, last = text.size();
  while (first < last && blank(text[first])) ++first;
  while (last > first && blank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

// ---- the window --------------------------------------------------------------------------------

QVWatchlistWndCommon::QVWatchlistWndCommon(const nbui::frame::WindowContext& context) : nbui::grid::QVColumnedWnd2(context), impl(std::make_unique<QVWatchlistWndCommonImpl>(this)) {
  auto& d = *impl;
  AddEntry("WL", &d.WL, 2);
  AddEntry("SI", &d.SI, 0);
  AddEntry("HLT", &d.HLT, 0);
  AddEntry("HLTDUR", &d.HLTDUR, 0);
  AddEntry("OPT", &d.OPT, 0);
  AddEntry("LISTMODE", &d.LISTMODE, 0);
  AddEntry("SUM", &d.SUM, 0);
  AddEntry("CCS", &d.CCS, 0);
  // The callback is optional. The destructor calls it with false to match this call.
  const auto& notices = WatchlistEnvironment::Instance().quoteNotices;
  if (notices) notices(this, true);
}

QVWatchlistWndCommon::~QVWatchlistWndCommon() {
  auto& d = *impl;
  // The watch goes first because its callback uses this window; the two attachments follow so that
  // no account or quote notifies a window being torn down.
  d.listsWatch.reset();
  d.accountAttachment = attachment();
  d.groupQuoteAttachment = attachment();
  const auto& notices = WatchlistEnvironment::Instance().quoteNotices;
  if (notices) notices(this, false);
  auto& table = WatchlistSymbolTable::Instance();
  for (auto& [symbol, data] : d.symbolData) {
    if (data) data->Detach(this);
    // Releasing an entry can return another symbol's name, and the windows are then notified of
    // that symbol.
    const std::string admitted = table.ReleaseSymbolEntry(this, symbol, Config());
    if (!admitted.empty()) d.NotifyWindowsOfSymbol(admitted, false);
  }
  d.symbolData.clear();
  if (!d.countedName.empty()) table.ReleaseListName(d.countedName);
  // A list that was left empty goes from the stored lists with its last window.
  if (!d.countedName.empty() && d.applied.items.empty() && Config() && !Application::IsShuttingDown()) {
    auto lists = UIState::Watchlists(Config());
    if (lists.erase(d.countedName)) UIState::SetWatchlists(Config(), std::move(lists));
  }
  // The box deletes itself along with its window, so it is only destroyed here and never deleted.
  if (d.entryBox && ::IsWindow(d.entryBox->GetSafeHwnd())) d.entryBox->DestroyWindow();
  d.entryBox = nullptr;
}

void QVWatchlistWndCommon::ForEachWindow(const std::function<bool(QVWatchlistWndCommon&)>& visitor) {
  // The slots are copied into a vector first, so a visitor may open or close windows; alive is
  // tested just before each use for that reason. A visitor that returns true ends the walk.
  std::vector<std::shared_ptr<WindowSlot>> slots;
  QVWnd::ListWindowsOfKind(QVWatchlistWndKind(), slots);
  for (const auto& slot : slots) {
    if (!slot->alive) continue;
    if (auto* w = dynamic_cast<QVWatchlistWndCommon*>(slot->window))
      if (visitor(*w)) return;
  }
}

bool QVWatchlistWndCommon::Create(std::shared_ptr<Layout> given) {
  auto& d = *impl;
  // A layout of another kind is not kept here but is still passed on to the base class.
  if (given && nb_adt::is<LayoutWatchlist>(*given)) layout = given;
  d.entryBackground = std::make_shared<DEBackground>(RECT{0, 0, 0, 0}, 0);
  if (QVConfig* config = Config())
    if (QVConfigWindows* windows = config->Windows()) {
      TrackObject(&windows->Watchlists);
      // A change of the stored lists from anywhere, such as a saved settings page, leads to
      // another UpdateWnd through this watch.
      d.listsWatch = std::make_unique<ConfigValueWatch>(&windows->Watchlists, [this] { ScheduleSettingsApply(); });
    }
  const auto* kind = layout && nb_adt::is<LayoutWatchlist>(*layout) ? static_cast<const LayoutWatchlist*>(layout.get()) : nullptr;
  // Without a watchlist layout the entry box is shown and the sum line is not. Default and value
  // are changed together, so the setting still counts as being at its default.
  const bool showBox = kind ? kind->showEntryBox : true;
  const bool showSum = kind ? kind->showSumLine : false;
  if (d.SI.defaultValue != showBox) {
    d.SI.defaultValue = showBox;
    d.SI.Set(showBox, true);
  }
  if (d.SUM.defaultValue != showSum) {
    d.SUM.defaultValue = showSum;
    d.SUM.Set(showSum, true);
  }
  if (!QVColumnedWnd2::Create(std::move(given))) return false;
  d.entryBackground->colour = ResolveColor(kEntryRowColour);
  AddElement(d.entryBackground);

  auto entry = std::make_shared<LayoutStockInput>(static_cast<int32_t>(kMaxSymbolLength));
  entry->controlId = kEntryBoxId;
  entry->rect = RECT{PointsToPixels(9), PointsToPixels(-20), PointsToPixels(61), PointsToPixels(-4)};
  entry->fontFace = "Arial";
  entry->fontSize = PointsToPixels(10);
  entry->background = 0xA1B69C;
  entry->color1 = 0xC0C0C0;
  entry->parentWindow = this;
  entry->rejectedChars = kRejectedChars;
  // If the box cannot be created the window goes on without it. entryBox then stays null, which is
  // why its uses test the pointer. Deleting it by hand is right only in this branch, as no window
  // exists that would do it.
  auto* box = new StockInput(Context().Config());
  if (box->Create(entry)) {
    if (QVConfig* config = Config()) box->keyMapping = config->GetKeyMap(12);
    // Hidden until UpdateWnd has found a symbol column whose header can carry it.
    box->ShowWindow(SW_HIDE);
    d.entryBox = box;
  } else {
    delete box;
  }
  return true;
}

std::shared_ptr<Layout> QVWatchlistWndCommon::GetLayout() { return layout ? layout : QVColumnedWnd2::GetLayout(); }

int QVWatchlistWndCommon::GetLinkMode() {
  // Modes 1 and 3 also give the group its symbol through GetSymbolSource, while 2, 4 and 5 only
  // take it. HasLinkItems, HasUnlinkAllItem and GetLinkOrder split the modes in the same way, so a
  // new mode has to be added to each of them.
  const int32_t mode = impl->LISTMODE.value;
  if (mode == 1 || mode == 3) return 3;
  if (mode == 2 || mode == 4 || mode == 5) return 1;
  return 0;
}

bool QVWatchlistWndCommon::HasLinkItems() {
  const int32_t mode = impl->LISTMODE.value;
  return mode == 2 || mode == 4 || mode == 5 || QVColumnedWnd2::HasLinkItems();
}

bool QVWatchlistWndCommon::HasUnlinkAllItem() {
  const int32_t mode = impl->LISTMODE.value;
  return mode == 1 || mode == 3 || QVColumnedWnd2::HasUnlinkAllItem();
}

int QVWatchlistWndCommon::GetLinkOrder() {
  const int32_t mode = impl->LISTMODE.value;
  return mode == 1 || mode == 3 ? 3 : QVColumnedWnd2::GetLinkOrder();
}

GroupMemberSupporting* QVWatchlistWndCommon::GetSymbolSource() {
  const int32_t mode = impl->LISTMODE.value;
  // impl, not the window itself, stands as the group's symbol source; the other modes have none.
  return mode == 1 || mode == 3 ? impl.get() : nullptr;
}

void QVWatchlistWndCommon::AddSettingsPages(SettingsPageList& pages, CWnd* parent) {
  QVColumnedWnd2::AddSettingsPages(pages, parent);
  // Each page is put at the front, so the one inserted last comes first: "Watchlist", then
  // "Options", then the pages of the base class.
  pages.emplace(pages.begin(), "Options", std::make_shared<WatchlistOptionsPage>(*this));
  pages.emplace(pages.begin(), "Watchlist", std::make_shared<WatchlistListPage>(*this));
}

void QVWatchlistWndCommon::LoadColumns() {
  QVColumnedWnd2::LoadColumns();
  // WL needs a name before LoadListByMode runs in mode 0 or 1, because that step stores a list
  // under whatever name it finds there.
  PickUniqueListName();
  CreateFocusCommand();
  GridImpl().keepScrollPosition = true;
  WatchlistSymbolTable::Instance().RearmLimitMessage(Config());
}

void QVWatchlistWndCommon::PickUniqueListName() {
  auto& d = *impl;
  // A name that is already set is kept, even when other windows show the same list.
  if (!d.WL.value.empty()) return;
  const auto& lists = UIState::Watchlists(Config());
  const auto& table = WatchlistSymbolTable::Instance();
  const auto taken = [&](const std::string& name) {
    auto it = lists.find(name);
    // A stored list without lines does not block its name, but a name that some window has applied
    // does, even if its list is empty.
    return (it != lists.end() && !it->second.items.empty()) || table.IsListNameApplied(name);
  };
  std::string candidate = GetWindowName().empty() ? GetNameOrType() : GetWindowName();
  int counter = 1;
  while (taken(candidate)) {
    // The old number is cut before the next one is added, so numbers do not pile up. If "Watch" is
    // taken, the tries are "Watch 2", "Watch 3" and so on, as counter is raised before its first
    // use.
    while (!candidate.empty() && (std::isdigit(static_cast<unsigned char>(candidate.back())) || candidate.back() == ' '))
      candidate.pop_back();
    candidate += " " + std::to_string(++counter);
  }
  d.WL.Set(candidate, true);
}

void QVWatchlistWndCommon::SetListName(const std::string& name) {
  impl->WL.Set(name, true);
  // The lines do not change here; the scheduled pass loads the list of the new name.
  ScheduleSettingsApply();
}

const SymbolRowLayoutDetails::ColumnSet& QVWatchlistWndCommon::Columns() { return GridImpl().shownIds; }

Account* QVWatchlistWndCommon::PositionAccount() const {
  // The window's own account comes first, then the one selected in the session, then the default
  // account. Null is possible only when there is no session.
  if (account) return account;
  Application* app = Context().Session();
  if (!app) return nullptr;
  return app->SelectedAccount() ? app->SelectedAccount() : &app->DefaultAccount();
}

SymbolRowLayoutDetails::PositionPtr QVWatchlistWndCommon::PositionOf(const std::string& symbol) const {
  Account* a = PositionAccount();
  // Null stands for no account, no symbol or no position alike, so callers need a single test.
  return a && !symbol.empty() ? a->FindPosition(symbol) : nullptr;
}

std::vector<std::shared_ptr<SymbolWatchlistRow>> QVWatchlistWndCommon::SymbolLines() const {
  std::vector<std::shared_ptr<SymbolWatchlistRow>> rows;
  for (const auto& line : impl->lines)
    if (nb_adt::is<SymbolWatchlistRow>(*line)) rows.push_back(std::static_pointer_cast<SymbolWatchlistRow>(line));
  return rows;
}

int64_t QVWatchlistWndCommon::FocusedItemIndex() {
  const auto [line, row] = GetFocusedRow();
  const auto* w = dynamic_cast<const WatchlistRow*>(row.get());
  // position is the index in applied.items and not the row on screen, so it stays right when the
  // grid sorts or filters. -1 means that no watchlist row has the focus.
  return w ? w->position : -1;
}

int64_t QVWatchlistWndCommon::MenuItemIndex() {
  const auto* w = dynamic_cast<const WatchlistRow*>(GridImpl().menuRow.lock().get());
  return w ? w->position : -1;
}

ColumnIDPtr QVWatchlistWndCommon::ChooseEntryColumn() {
  const auto& shown = Columns();
  // The box can sit only on a symbol column that is shown; COL_SYMBOL wins when both are.
  if (shown.count(COL_SYMBOL)) return COL_SYMBOL;
  if (shown.count(COL_SYMBOL_C)) return COL_SYMBOL_C;
  return nullptr;
}

void QVWatchlistWndCommon::UpdateWnd() {
  auto& d = *impl;
  QVColumnedWnd2::UpdateWnd();
  const int32_t mode = d.LISTMODE.value;
  // 2. The group's symbol is typed in the box.
  if (ForcesEntryBox(mode)) d.SI.Set(true, true);
  // 3. The box's colours and column.
  ColumnIDPtr column;
  if (d.entryBox && d.SI.value) {
    d.entryBox->backgroundColour = InterpolateColor(0.5, ResolveColor(0x1000002), ResolveColor(kEntryRowColour));
    d.entryBox->textColour = InterpolateColor(0.5, ResolveColor(0x1000018), ResolveColor(0x100001A));
    if (d.entryBox->GetSafeHwnd()) d.entryBox->Invalidate(FALSE);
    column = ChooseEntryColumn();
    // Without a symbol column the box has no place, so SI is turned off. In a mode that forces the
    // box, OnShowInput is called and this pass ends before any list is loaded.
    if (!column) {
      d.SI.Set(false, true);
      if (ForcesEntryBox(mode)) {
        OnShowInput();
        return;
      }
    }
  }
  // 4.-5. The header item that carries the box.
  if (!d.SI.value) column = nullptr;
  if (column != d.entryColumn) {
    // The box is taken off the old header item before it goes to the new one, since one control
    // serves both.
    if (d.entryColumn) DetachHeaderControl(d.entryColumn);
    d.entryColumn = column;
    if (column && d.entryBox) AttachHeaderControl(column, d.entryBox);
    RecalcLayout();
  }
  // 6. A pending focus request.
  if (d.entryBox && d.entryBox->GetSafeHwnd() && d.focusRequest) {
    CWnd* focus = CWnd::GetFocus();
    // Focus moves only if nobody has it or it is already inside this window, so a late request
    // does not pull the user out of another window. Otherwise the request stays set for a later
    // pass.
    if (!focus || focus == this || IsChild(focus)) {
      d.entryBox->SetFocus();
      d.focusRequest = false;
    }
  }
  // 7.
  LoadListByMode();
  // 8.
  if (d.HLTDUR.value == 0) d.HLTDUR.Set(1, true);
  // 9. Mend: the lines are made again only for another list, highlight mode or duration. The
  // rule as first given made them again at every apply that changed nothing (ending every
  // highlight in progress) and kept rows drawn with the old highlight when both highlight
  // settings changed together.
  const bool rebuild = !d.applied_ || d.shown != d.applied || d.HLT.value != d.appliedHighlightMode ||
                       d.HLTDUR.value != d.appliedHighlightDuration;
  // Remembered even when only one of the two has changed, so the next pass starts from the
  // settings the rows were built with.
  d.appliedHighlightMode = d.HLT.value;
  d.appliedHighlightDuration = d.HLTDUR.value;
  d.applied = d.shown;
  d.applied_ = true;
  // 10. Counted under the list's name.
  auto& table = WatchlistSymbolTable::Instance();
  // The old name is released before the new one is counted, so the window counts for one name at a
  // time. A list without a name leaves the count alone.
  if (!d.applied.name.empty() && d.applied.name != d.countedName) {
    if (!d.countedName.empty()) table.ReleaseListName(d.countedName);
    table.CountListName(d.applied.name);
    d.countedName = d.applied.name;
  }
  SetCaption(GetWindowName());
  // 12. Mend: before the sum, so that the sum is over the lines shown now, not the old ones.
  if (rebuild)
    RebuildLines();
  else
    d.MarkAllDirty();
  // 11.
  if (d.SUM.value) {
    // Recomputed over all symbol lines; between passes UpdateSumRowFor changes it for single
    // symbols.
    RecomputeSumRow(*d.sumRow, Columns(), SymbolLines(), [this](const std::string& s) { return PositionOf(s); });
    // A repaint only: the grid's InvalidateClient schedules another apply of the settings.
    QVBaseWnd::InvalidateClient();
  }
  // 13.
  if (mode != d.appliedListMode) SetUpLinking();
  // 14.
  if (d.entryBackground) {
    // The element is replaced by a new one with the same rectangle, so it picks up the colour that
    // the current style resolves to.
    RemoveElement(d.entryBackground);
    const RECT r = d.entryBackground->Rect();
    d.entryBackground = std::make_shared<DEBackground>(r, ResolveColor(kEntryRowColour));
    AddElement(d.entryBackground);
  }
}

void QVWatchlistWndCommon::LoadListByMode() {
  auto& d = *impl;
  const int32_t mode = d.LISTMODE.value;
  std::shared_ptr<Group> group = GetGroup();
  const std::string groupSymbol = group ? group->GetSymbol() : std::string();
  // Dropped in every mode and attached again only in mode 4, so leaving that mode ends the group
  // quote's notifications.
  d.groupQuoteAttachment = attachment();
  switch (mode) {
    case 0:
    case 1: {
      const auto& lists = UIState::Watchlists(Config());
      if (auto it = lists.find(d.WL.value); it != lists.end()) {
        d.shown = it->second;
      } else {
        // A new name starts as a copy of the lines shown so far.
        d.shown.name = d.WL.value;
        // A changed copy is written back instead of editing the stored map in place. The next pass
        // finds the name and takes the branch above, so this happens once for each new name.
        auto stored = lists;
        stored[d.WL.value] = d.shown;
        UIState::SetWatchlists(Config(), std::move(stored));
      }
      d.shown.name = d.WL.value;
      // The window takes the name of its list; the test avoids setting a name it already has.
      if (GetWindowName() != d.WL.value) SetName(d.WL.value);
      break;
    }
    case 2:
    case 3:
      d.shown = Watchlist();
      // No symbol in the group means an empty list and not a line with a blank symbol.
      if (!groupSymbol.empty()) d.shown.items.emplace_back(groupSymbol, 1);
      break;
    case 4: {
      d.shown = Watchlist();
      const std::shared_ptr<Quote> quote = group ? group->impl->quote : nullptr;
      if (quote && !quote->symbol.empty()) {
        d.shown.items.emplace_back(quote->symbol, 1);
        // The blank divider puts the underlying symbol in one section and its options in the next.
        // The attachment below lets changes of the quote reach this window.
        d.shown.items.emplace_back("", 0);
        for (const std::string& member : quote->GetOptionSymbols()) d.shown.items.emplace_back(member, 1);
        d.groupQuoteAttachment = quote->AttachReturningAttachment(this, {ObserverSet::kAll});
      }
      break;
    }
    case 5: {
      d.shown = Watchlist();
      bool found = false;
      // The inner break ends the search within one list only, so when several lists hold the
      // symbol, the last one in name order is shown. If none does, the symbol stands alone.
      for (const auto& [name, list] : UIState::Watchlists(Config()))
        for (const WatchlistItem& item : list.items)
          if (item.type == 1 && item.symbol == groupSymbol) {
            d.shown = list;
            found = true;
            break;
          }
      if (!found && !groupSymbol.empty()) d.shown.items.emplace_back(groupSymbol, 1);
      break;
    }
    default:
      break;
  }
}

// Carries over each old row whose item is still in the list, so the grid keeps the row object and
// only its place is updated. Rows are made only for new items, and what is left in the pool at the
// end is removed from the grid.
void QVWatchlistWndCommon::RebuildLines() {
  auto& d = *impl;
  // The old rows are held in local variables until the end, so they stay alive while the new lines
  // pick from them.
  std::vector<std::shared_ptr<WatchlistRow>> old = std::move(d.lines);
  auto oldBySymbol = std::move(d.symbolRows);
  d.lines.clear();
  d.symbolRows.clear();
  for (const auto& row : old) row->highlightPending = false;
  d.ClearDirtyRows();
  std::unordered_set<std::shared_ptr<WatchlistRow>> pool(old.begin(), old.end()), reused, made;
  const auto take = [&](const std::vector<std::shared_ptr<WatchlistRow>>& candidates,
                        const WatchlistItem& item) -> std::shared_ptr<WatchlistRow> {
    for (const auto& row : candidates)
      if (pool.count(row) && row->item == item) {
        pool.erase(row);
        return row;
      }
    return nullptr;
  };
  int32_t section = 0;
  for (size_t i = 0; i < d.applied.items.size(); ++i) {
    const WatchlistItem& item = d.applied.items[i];
    std::shared_ptr<WatchlistRow> row;
    // The rows of the same symbol are tried first, which avoids going through the whole old list
    // for each line. Dividers are not in this map and are found by the second search.
    if (auto it = oldBySymbol.find(item.symbol); it != oldBySymbol.end()) row = take(it->second.rows, item);
    if (!row) row = take(old, item);
    if (row) {
      reused.insert(row);
    } else {
      row = MakeWatchlistRow(item);
      // position is the index i of the item, so a skipped item does not shift the numbers of those
      // after it.
      if (!row) continue;
      made.insert(row);
    }
    const bool divider = item.type == 0;
    // Counting before and after a divider gives it a section of its own. For A, divider, B,
    // divider, C the numbers are 0, 1, 2, 3, 4: symbols are even and dividers odd.
    if (divider) ++section;
    row->sectionNumber = section;
    row->position = static_cast<int32_t>(i);
    if (divider) ++section;
    row->highlightText = row->highlightBackground = watchlist::kNoColor;
    d.lines.push_back(row);
    if (!divider) {
      auto& entry = d.symbolRows[item.symbol];
      entry.rows.push_back(row);
      // Rows of the same symbol share one data object, taken from the old entry when there was
      // one, so a symbol that stays does not have to ask for it again.
      if (!entry.data) {
        auto before = oldBySymbol.find(item.symbol);
        entry.data = before != oldBySymbol.end() && before->second.data ? before->second.data : d.GetSymbolData(item.symbol);
      }
    }
  }
  // The grid hears of rows only after all sections and positions are set, so it does not place a
  // row by half-finished numbers.
  for (const auto& row : d.lines) {
    if (made.count(row))
      AddRow(row);
    else
      UpdateRow(row);
    d.MarkDirty(row);
  }
  for (const auto& row : pool) RemoveRow(row);
  d.refreshTask.Schedule();
}

void QVWatchlistWndCommon::SetUpLinking() {
  auto& d = *impl;
  const int32_t mode = d.LISTMODE.value;
  d.appliedListMode = mode;
  // A window that gives out symbols gets a new group if it has none, while one that follows joins
  // group 0; a group already set is kept in both cases. In the remaining modes the window leaves
  // its group.
  if (mode == 1) {
    SetSelectionManager(d.selectionManager);
    if (!GetGroup()) SetGroup(Context().Groups().NewGroup());
  } else if (FollowsGroup(mode)) {
    SetSelectionManager(nullptr);
    if (!GetGroup()) SetGroup(Context().Groups().GetGroup(0));
  } else {
    SetSelectionManager(nullptr);
    if (GetGroup()) SetGroup(nullptr);
  }
}

void QVWatchlistWndCommon::OnGroupSymbol() {
  QVColumnedWnd2::OnGroupSymbol();
  auto& d = *impl;
  const int32_t mode = d.LISTMODE.value;
  if (mode == 1) {
    std::shared_ptr<Group> group = GetGroup();
    const std::string symbol = group ? group->GetSymbol() : std::string();
    const auto [line, row] = GetFocusedRow();
    const auto* focused = dynamic_cast<const WatchlistRow*>(row.get());
    // Without this test a focused second line of the same symbol would lose the selection to the
    // first one, as the call below always picks the front row.
    if (focused && focused->item.symbol == symbol) return;
    auto it = d.symbolRows.find(symbol);
    // An empty Row clears the selection when the group's symbol is not in the list.
    SelectRow(it != d.symbolRows.end() && !it->second.rows.empty() ? it->second.rows.front() : Row(), true);
  } else if (FollowsGroup(mode)) {
    ScheduleSettingsApply();
  }
}

void QVWatchlistWndCommon::OnAccountChanged(Account* now, Account* old) {
  auto& d = *impl;
  // The old account is let go before the new one is attached, so the window does not hear from
  // both.
  if (old && d.attachedToAccount) d.accountAttachment = attachment();
  if (now) {
    d.accountAttachment = now->AttachReturningAttachment(this, {ObserverSet::kAll});
    d.attachedToAccount = true;
  }
  d.MarkAllDirty();
  ScheduleSettingsApply();
  QVColumnedWnd2::OnAccountChanged(now, old);
}

void QVWatchlistWndCommon::OnRowsUpdated(const RowSet& rows) {
  auto& d = *impl;
  // Kept for RowsToRecheck, which hands this same set to the grid once.
  d.passRows.assign(rows.begin(), rows.end());
  d.passRowsNamed = true;
  if (d.attachedToAccount) {
    const auto& columns = Columns();
    const auto opt = static_cast<unsigned long>(d.OPT.value);
    bool sumChanged = false;
    for (const Row& row : rows) {
      if (!row || !nb_adt::is<SymbolWatchlistRow>(*row)) continue;
      auto& line = static_cast<SymbolWatchlistRow&>(*row);
      const auto position = PositionOf(line.item.symbol);
      // The position's own quote comes first and the line's quote is used only without it, so the
      // cells and the sum are worked out from the same prices.
      const auto quote = position && position->quote ? position->quote : line.GetItemQuote();
      SymbolRowLayoutDetails::UpdateMarketMakerAndPositionCells(
          columns, opt, line, line.item.symbol, line.data ? line.data->levelTwoQuote : nullptr, position);
      // Only lines that pass the filters add to the sum here. The |= on bool still evaluates its
      // right side once sumChanged is true, so each row updates the sum, and one repaint after the
      // loop serves them all.
      if (d.SUM.value && GridImpl().PassesFilters(row))
        sumChanged |= UpdateSumRowFor(*d.sumRow, columns, line.item.symbol, position, quote, &line.item);
    }
    if (sumChanged) QVBaseWnd::InvalidateClient();
  }
  for (const auto& b : GridImpl().activeBehaviours) b->OnRowsUpdated(rows);
}

bool QVWatchlistWndCommon::RowsToRecheck(std::vector<Row>& rows) {
  auto& d = *impl;
  const bool named = d.passRowsNamed;
  // The flag is cleared at once, so a set of rows is handed over a single time. False tells the
  // caller that no rows were named, which differs from an empty set that was.
  d.passRowsNamed = false;
  if (named) rows.swap(d.passRows);
  d.passRows.clear();
  return named;
}

namespace {

// The shifts of h make the result depend on order, so swapping text and background colour gives
// another value.
uint64_t MixLook(uint64_t h, uint64_t v) { return h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2)); }

// The line's own colours as the paint draws them (0 is never a look).
uint64_t LineLook(COLORREF text, COLORREF background) {
  // Setting the lowest bit keeps the result from being 0, the value DrawRow uses for a line or
  // cell that was not drawn in full.
  return MixLook(MixLook(0x51ed270b27a8e4d3ULL, text), background) | 1;
}

// What decides a cell's picture: the cell, its text, colours, font and sign, on the
// line's colours. A cell that changes with time alone differs every time it is asked.
uint64_t CellLook(const CellData* cell, uint64_t lineLook) {
  static uint64_t ticking = 0;
  uint64_t h = MixLook(lineLook, reinterpret_cast<uintptr_t>(cell));
  if (cell) {
    // The counter makes each answer new, so such a cell never matches its stored look and is
    // painted every time it comes up for a check.
    if (dynamic_cast<const TickingCell*>(cell)) return (++ticking << 1) | 1;
    h = MixLook(h, std::hash<std::string>()(cell->GetText()));
    for (const uint64_t v : {uint64_t{cell->GetTextColor()}, uint64_t{cell->GetBackgroundColor()},
                             static_cast<uint64_t>(cell->GetFontIndex()), static_cast<uint64_t>(cell->GetSign()),
                             static_cast<uint64_t>(cell->colorMode), uint64_t{cell->compareOn},
                             static_cast<uint64_t>(cell->compareValue), static_cast<uint64_t>(cell->compareReference),
                             uint64_t{cell->colorBelow}, uint64_t{cell->colorAbove}})
      h = MixLook(h, v);
  }
  return h | 1;
}

}  // namespace

void QVWatchlistWndCommon::DrawRow(const Row& row, nbui::draw::Canvas& canvas, const RECT& line,
                                   const RECT& clip) {
  // The base paints first and leaves in the grid the row colours that the look is then taken from.
  QVColumnedWnd2::DrawRow(row, canvas, line, clip);
  auto* w = row ? dynamic_cast<WatchlistRow*>(row.get()) : nullptr;
  if (!w) return;
  const auto& g = GridImpl();
  const uint64_t lineLook = LineLook(g.rowText, g.rowBackground);
  const auto inside = [&clip](const RECT& r) {
    return r.left >= clip.left && r.right <= clip.right && r.top >= clip.top && r.bottom <= clip.bottom;
  };
  const RECT drawn = RectIntersection(line, clip);
  if (RectIsEmpty(drawn)) return;
  // A line cut by the clip is stored as 0, since part of the screen may still show its older
  // state. No real look equals 0, so the next check repaints it.
  w->paintedLineLook = inside(line) ? lineLook : 0;
  const size_t n = std::min(g.shownSpecs.size(), g.spans.size());
  w->paintedLooks.resize(n, 0);
  for (size_t i = 0; i < n; ++i) {
    const RECT cell = RectIntersection(RECT{g.spans[i].first, line.top, g.spans[i].second, line.bottom}, line);
    // Cells outside the clip were not painted now and keep the look of their last painting.
    if (RectIsEmpty(RectIntersection(cell, clip))) continue;
    w->paintedLooks[i] = inside(cell) ? CellLook(row->GetCell(g.shownSpecs[i].id).get(), lineLook) : 0;
  }
}

bool QVWatchlistWndCommon::RepaintChangedLines(const std::vector<int>& lines) {
  auto& g = GridImpl();
  if (!g.list || !g.list->GetSafeHwnd()) return false;
  auto& box = *g.list;
  const int count = box.GetCount();
  const int extent = box.GetHorizontalExtent();
  const size_t n = std::min(g.shownSpecs.size(), g.spans.size());
  std::vector<RECT> dirty;
  for (const int i : lines) {
    const Row& row = box.GetRowAt(i);
    if (!row) continue;
    // The next line's selection matters because neighbouring selected lines share one frame.
    // Giving up here is possible because nothing has been invalidated yet; the rectangles are only
    // collected until the loop is done.
    const bool selected = box.GetSel(i) > 0;
    // A partial paint inside a run of selected lines draws the run's frame otherwise.
    if (selected && i + 1 < count && box.GetSel(i + 1) > 0) return false;
    RECT r{};
    box.GetItemRect(i, &r);
    // The item rectangle does not know about horizontal scrolling, so it is moved by the scroll
    // position and widened to the full extent, to match the spans of the cells.
    r.left -= g.hPosition;
    r.right = r.left + std::max<LONG>(extent, r.right - r.left);
    auto* w = dynamic_cast<WatchlistRow*>(row.get());
    // A divider has no stored cell looks to compare, so its whole line is painted.
    if (!w || nb_adt::is<DividerWatchlistRow>(*row)) {
      dirty.push_back(r);
      continue;
    }
    PrepareRowColours(row, selected ? 1 : 0);
    const uint64_t lineLook = LineLook(g.rowText, g.rowBackground);
    // A change of the line's colours touches every cell, and another number of columns means the
    // stored looks no longer fit, so single cells are not compared.
    if (lineLook != w->paintedLineLook || w->paintedLooks.size() != n) {
      dirty.push_back(r);
      continue;
    }
    for (size_t c = 0; c < n; ++c)
      if (CellLook(row->GetCell(g.shownSpecs[c].id).get(), lineLook) != w->paintedLooks[c]) {
        const RECT cell = RectIntersection(RECT{g.spans[c].first, r.top, g.spans[c].second, r.bottom}, r);
        if (!RectIsEmpty(cell)) dirty.push_back(cell);
      }
  }
  for (const RECT& r : dirty) box.InvalidateRect(&r, FALSE);
  // The sum line is the window's own: a line's change may have moved it.
  if (impl->SUM.value) QVBaseWnd::InvalidateClient();
  return true;
}

void QVWatchlistWndCommon::OnRowUpdated(const Row& row) {
  auto& d = *impl;
  // Dividers have no market or position cells. For a symbol line this does for one row what
  // OnRowsUpdated does for a set.
  if (!row || !nb_adt::is<SymbolWatchlistRow>(*row)) return;
  auto& line = static_cast<SymbolWatchlistRow&>(*row);
  const auto position = PositionOf(line.item.symbol);
  const auto quote = position && position->quote ? position->quote : line.GetItemQuote();
  const auto& columns = Columns();
  SymbolRowLayoutDetails::UpdateMarketMakerAndPositionCells(columns, static_cast<unsigned long>(d.OPT.value), line,
                                                            line.item.symbol,
                                                            line.data ? line.data->levelTwoQuote : nullptr, position);
  if (d.SUM.value) UpdateSumRowFor(*d.sumRow, columns, line.item.symbol, position, quote, &line.item);
}

void QVWatchlistWndCommon::GetSelectedSymbolData(std::vector<std::shared_ptr<MarketData::Data>>& out) {
  out.clear();
  for (const auto& [line, row] : GetSelectedRows()) {
    const auto* w = dynamic_cast<const WatchlistRow*>(row.get());
    if (!w || w->item.type != 1) continue;
    // Lines without market data are left out, so the result can be shorter than the selection and
    // holds no null pointers.
    if (SymbolRowData* data = w->GetSymbolData())
      if (data->marketData) out.push_back(data->marketData);
  }
}

void QVWatchlistWndCommon::WriteStyle(const void* style) {
  QVColumnedWnd2::WriteStyle(style);
  auto& d = *impl;
  // A style can be written before Create has made the element; there is then nothing to recolour.
  if (!d.entryBackground) return;
  RemoveElement(d.entryBackground);
  const RECT r = d.entryBackground->Rect();
  d.entryBackground = std::make_shared<DEBackground>(RECT{r.left, r.top, r.right, r.bottom}, ResolveColor(kEntryRowColour));
  AddElement(d.entryBackground);
}

// HighlightFor passes the last price as p, the last price seen before as q and the previous close
// as r. The pair holds text and background colour, and kNoColor in both means no highlight.
std::pair<uint32_t, uint32_t> QVWatchlistWndCommon::HighlightPair(int32_t mode, int32_t flags, double p, double q,
                                                                  double r) {
  const std::pair<uint32_t, uint32_t> none{watchlist::kNoColor, watchlist::kNoColor};
  const auto above = [](double a, double b) { return a - b > kPriceTolerance; };
  const auto zero = [](double a) { return std::fabs(a) <= kPriceTolerance; };
  switch (mode) {
    case 1:
      if (!(flags & 1)) return none;
      // Moves within the tolerance count as unchanged, so rounding in the doubles does not light
      // up a row.
      if (above(p, q)) return {kHighlightText, kUpBackground};
      if (above(q, p)) return {kHighlightText, kDownBackground};
      return none;
    case 2:
      // Bit 4 is tested first and wins when bit 2 is set as well.
      if (flags & 4) return {kHighText, kHighBackground};
      if (flags & 2) return {kHighText, kLowBackground};
      return none;
    case 3:
      if (!(flags & 1) || zero(p) || zero(q) || zero(r)) return none;
      // The price must have crossed the previous close and not just moved. With r at 10.00, going
      // from 9.90 to 10.10 is up, while going from 10.05 to 10.10 gives none because q was already
      // above r. A zero price means there is nothing to compare.
      if (above(p, q) && above(p, r) && above(r, q)) return {kHighlightText, kUpBackground};
      if (above(q, p) && above(r, p) && above(q, r)) return {kHighlightText, kDownBackground};
      return none;
    default:
      return none;
  }
}

std::pair<uint32_t, uint32_t> QVWatchlistWndCommon::HighlightFor(const std::string& symbol) const {
  const std::pair<uint32_t, uint32_t> none{watchlist::kNoColor, watchlist::kNoColor};
  auto it = impl->symbolData.find(symbol);
  if (it == impl->symbolData.end() || !it->second || !it->second->marketData || !it->second->marketData->impl)
    return none;
  const auto& data = *it->second->marketData->impl;
  auto lines = impl->symbolRows.find(symbol);
  const bool seen = lines != impl->symbolRows.end() && lines->second.lastSeen;
  // Before the first price is seen the last one stands in for it, so p equals q and modes 1 and 3
  // give no highlight.
  const double previous = seen ? lines->second.previousLast : data.last;
  return HighlightPair(impl->HLT.value, data.tradeFlags, data.last, previous, data.previousClose);
}

void QVWatchlistWndCommon::HandleMessage(const Message* message) {
  QVColumnedWnd2::HandleMessage(message);
  if (!message) return;
  auto& d = *impl;
  switch (message->type) {
    case AccountMessages::kAccountHistoryReceived:
    case QuoteMessages::kRspMarketStatus:
      ScheduleSettingsApply();
      return;
    case QuoteMessages::kRspOptionChain: {
      std::shared_ptr<Group> group = GetGroup();
      // An option chain matters only for the group's own symbol, as that is the one mode 4 lists
      // options for.
      if (group && message->text == group->GetSymbol()) ScheduleSettingsApply();
      return;
    }
    case QuoteMessages::kRspLogin:
      d.refreshTask.Schedule();
      return;
    case AppMessages::kMsgConfigChange: {
      const auto& m = static_cast<const AppMessages::MsgConfigChange&>(*message);
      if (!m.value) return;
      const std::string& key = m.value->Key();
      const auto& shown = Columns();
      const bool rates = key == "PLBaseRate" || key == "PLRemoveRate" || key == "PLAddRate" || key == "PLBaseRateOpt" ||
                         key == "PLRemoveRateOpt" || key == "PLAddRateOpt";
      // The rates are used only in the three net profit columns, so a change is ignored while none
      // of them is shown.
      if (rates && (shown.count(COL_NET_OPENPL) || shown.count(COL_NET_CLOSEDPL) || shown.count(COL_NET_MARKEDPL)))
        ScheduleSettingsApply();
      if (key == "ShortPositionSizeLimit" && shown.count(COL_POS_SIZE_LIMIT)) ScheduleSettingsApply();
      return;
    }
    default:
      break;
  }
  const bool position =
      message->type == AccountMessages::kPositionChange || message->type == AccountMessages::kPositionRedraw;
  if (!position && !IsMarketDataMessage(message->type)) return;
  const std::string symbol = SymbolOfMessage(*message);
  if (symbol.empty()) return;
  auto lines = d.symbolRows.find(symbol);
  // Messages for symbols not in the list end here. Checking symbolData first also keeps the
  // operator[] further down from inserting an empty entry.
  if (lines == d.symbolRows.end() || lines->second.rows.empty() || !d.symbolData.count(symbol)) return;
  std::pair<uint32_t, uint32_t> pair{watchlist::kNoColor, watchlist::kNoColor};
  // The highlight has to be worked out before previousLast is overwritten below; afterwards both
  // prices would be equal and no tick would ever show.
  if (message->type == QuoteMessages::kRspL1Update) pair = HighlightFor(symbol);
  if (const auto& data = d.symbolData[symbol]; data && data->marketData && data->marketData->impl) {
    lines->second.previousLast = data->marketData->impl->last;
    lines->second.lastSeen = true;
  }
  const bool highlight = pair.first != watchlist::kNoColor || pair.second != watchlist::kNoColor;
  // The same symbol can stand on several lines, and each of them is highlighted and marked.
  for (const auto& row : lines->second.rows) {
    if (highlight) row->SetPendingHighlight(pair.first, pair.second);
    d.MarkDirty(row);
  }
}

LRESULT QVWatchlistWndCommon::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A zero lParam means a menu or accelerator command and not a control's notification. Commands
  // not handled here go on to the base class.
  if (message == WM_COMMAND && lParam == 0 && OnWatchlistCommand(LOWORD(wParam))) return 0;
  if (message == WM_SETFOCUS && impl->SI.value && impl->entryBox) {
    // The focus is only requested here; UpdateWnd moves it once the box is sure to sit in its
    // header item.
    impl->focusRequest = true;
    ScheduleSettingsApply();
  }
  // The entry box went with the window's children and deleted itself.
  if (message == WM_NCDESTROY) impl->entryBox = nullptr;
  return QVColumnedWnd2::WindowProc(message, wParam, lParam);
}

// With nothrow, a failed allocation gives null instead of an exception, so the caller has to test
// the result.
QVWnd* NewQVWatchlistWnd(nbui::frame::WindowContext& context) { return new (std::nothrow) QVWatchlistWnd(context); }

}  // namespace nbui::watchlist
