// The watchlist window's working state: the symbol records and row index, the batched row
// updates with timed highlights, the entitlement answers and the symbol entry table.
#include <algorithm>

#include "Business/Application.h"
#include "Business/quotes/ServiceQuote.h"
#include "Business/quotes/SubscriptionMap.h"
#include "Business/secmaster/MarketData.h"
#include "Business/secmaster/OptionSymbol.h"
#include "config/QVConfigHandlers.h"
#include "config/QVConfigWindows.h"
#include "platform/core/Clock.h"
#include "platform/gui/Shell.h"
#include "ui/account/NBMockTradeWnd.h"
#include "ui/controls/QVMessageBox.h"
#include "ui/grid/CopyColumnsDlg.h"
#include "ui/grid/rowlayout/SymbolRowData.h"
#include "ui/watchlist/QVWatchlistWnd.h"
#include "ui/watchlist/UIState.h"
#include "ui/watchlist/WatchlistSymbolTable.h"

using nbrt::Observer;
using nbrt::attachment;

using nbui::frame::Group;
using nbui::frame::GroupMember;

using nbui::grid::GridSelectionTarget;
using nbui::grid::QVCopyColumnsDlg;
using nbui::grid::RowData;
using nbui::grid::SymbolRowData;
namespace SymbolRowLayoutDetails = nbui::grid::SymbolRowLayoutDetails;
using nbconfig::InsertWatchlistItem;
using nbconfig::WatchlistItem;
using plat::IDOK;
using plat::MB_OK;
using plat::MessageBeep;
using plat::POINT;
using nbquotes::ServiceQuote;
using nbui::controls::QVMessageBox;
using nbbusiness::Application;

using nbrt::Schedulable;
using nbui::account::NBMockTradeWnd;

namespace nb_adt = nbcommon::nb_adt;

using nbsecmaster::LookupOptionSymbol;
using nbsecmaster::OptionChainRequest;
namespace MarketData = nbsecmaster::MarketData;
using nbsecmaster::PermissionCallback;
using nbsecmaster::PermissionHolder;
using nbsecmaster::SecurityMaster;

namespace nbui::watchlist {

WatchlistEnvironment& WatchlistEnvironment::Instance() {
  static WatchlistEnvironment* env = [] {
    auto* e = new WatchlistEnvironment();
    e->Reset();
    return e;
  }();
  return *env;
}

void WatchlistEnvironment::Reset() {
  checkPermission = [](QVWatchlistWndCommon& window, const std::string& symbol, const PermissionHolder& holder) {
    if (SecurityMaster* master = window.Context().SecurityMaster()) master->CheckSymbolPermission(symbol, holder);
  };
  lookupOptionSymbol = [](const std::string& text, std::function<void(const std::string&)> done, QVWatchlistWndCommon* window) {
    SecurityMaster* master = window ? window->Context().SecurityMaster() : nullptr;
    return LookupOptionSymbol(text, std::move(done), window, master ? master->OptionChains() : OptionChainRequest());
  };
  messageBox = [](const std::string& text) { QVMessageBox(text, 0); };
  beep = [] { MessageBeep(MB_OK); };
  openMockTrade = [](nbui::frame::IWindowManager* manager, POINT point, const std::string& symbol) {
    NBMockTradeWnd::Open(manager, point, "", symbol, 0, 0);
  };
  quoteNotices = [](QVWatchlistWndCommon* window, bool join) {
    Application* app = window->Context().Session();
    ServiceQuote* quotes = app ? app->QuoteService() : nullptr;
    if (!quotes || Application::IsShuttingDown()) return;
    auto& d = *window->impl;
    if (join) {
      d.internalNotices = quotes->InternalSubscription(window);
      if (auto map = quotes->Map("MarketStatus")) d.marketStatusJoined = map->SubscribeAll(window);
    } else {
      d.internalNotices = attachment();
      if (d.marketStatusJoined)
        if (auto map = quotes->Map("MarketStatus")) map->UnsubscribeAll(window);
      d.marketStatusJoined = false;
    }
  };
  copyColumnsDialog = [](const std::vector<std::string>& captions, int fixed, std::string& choices) {
    QVCopyColumnsDlg dialog;
    std::vector<QVCopyColumnsDlg::Column> columns;
    for (const std::string& caption : captions) columns.push_back({caption, nullptr});
    dialog.SetColumns(columns, fixed);
    dialog.LoadChoices(choices);
    if (dialog.DoModal() != IDOK) return false;
    std::vector<std::string> chosen;
    dialog.GetChoices(chosen);
    choices = QVCopyColumnsDlg::JoinChoices(chosen);
    return true;
  };
}

void QVWatchlistWndSelectionManager::Select(GridSelectionTarget*, const std::shared_ptr<RowData>& row) {
  const auto* line = dynamic_cast<const WatchlistRow*>(row.get());
  if (!line || !owner_) return;
  if (std::shared_ptr<Group> group = owner_->GetGroup()) group->SetSymbol(line->item.symbol, 0, "", {});
}

namespace {

// The watchlist windows' one update timer: the windows with dirty rows wait for its next
// run together, so that their lines are redrawn in the same pass.
struct SharedUpdate {
  std::vector<QVWatchlistWndCommonImpl*> waiting, running;
  std::unique_ptr<Schedulable> task;
  size_t windows = 0;

  static SharedUpdate& Instance() {
    static SharedUpdate* shared = new SharedUpdate;  // its task leaves with the last window
    return *shared;
  }
  void Run() {
    running.swap(waiting);
    for (QVWatchlistWndCommonImpl*& window : running)
      if (window) {
        QVWatchlistWndCommonImpl* w = window;
        w->updateArmed = false;
        w->UpdateDirtyRows();
      }
    running.clear();
  }
  static void Forget(std::vector<QVWatchlistWndCommonImpl*>& list, QVWatchlistWndCommonImpl* window) {
    for (auto*& w : list)
      if (w == window) w = nullptr;
  }
};

}  // namespace

void QVWatchlistWndCommonImpl::ArmUpdate() {
  auto& shared = SharedUpdate::Instance();
  if (!updateArmed) {
    updateArmed = true;
    shared.waiting.push_back(this);
  }
  if (shared.task) shared.task->ScheduleAfter(kUpdateDelay);
}

QVWatchlistWndCommonImpl::QVWatchlistWndCommonImpl(QVWatchlistWndCommon* window)
    : owner(window),
      refreshTask([this] { RefreshSymbols(); }),
      highlightTask([this] { RunHighlightCalls(); }) {
  selectionManager = std::make_shared<QVWatchlistWndSelectionManager>(window);
  sumRow = std::make_shared<WatchlistSumRow>("Sum");
  shownSumRow = sumRow;
  plainRow = std::make_shared<RowData>(kPlainRowKind, false);
  permissionCallback = std::make_shared<PermissionCallback>(
      [this](const std::string& symbol, bool permitted) { OnPermission(symbol, permitted); });
  auto& shared = SharedUpdate::Instance();
  if (shared.windows++ == 0) shared.task = std::make_unique<Schedulable>([&shared] { shared.Run(); });
}

QVWatchlistWndCommonImpl::~QVWatchlistWndCommonImpl() {
  listsWatch.reset();
  permissionCallback.reset();
  auto& shared = SharedUpdate::Instance();
  SharedUpdate::Forget(shared.waiting, this);
  SharedUpdate::Forget(shared.running, this);
  if (--shared.windows == 0) {
    shared.task.reset();
    shared.waiting.clear();
  }
}

GroupMember* QVWatchlistWndCommonImpl::GetGroupMember() { return owner; }

bool QVWatchlistWndCommonImpl::AddSymbolsToShownWatchlist(const std::vector<std::string>& texts, int64_t index) {
  bool inserted = false;
  for (const std::string& text : texts) {
    if (text.size() > QVWatchlistWndCommon::kMaxSymbolLength) continue;
    const std::string symbol = watchlist::TrimSymbol(text);
    inserted |= InsertWatchlistItem(shown.items, WatchlistItem(symbol, 1), index);
  }
  if (inserted) owner->StoreShownList();
  return inserted;
}

std::shared_ptr<SymbolRowData> QVWatchlistWndCommonImpl::GetSymbolData(const std::string& symbol) {
  auto& data = symbolData[symbol];
  if (!data) data = std::make_shared<SymbolRowData>(std::make_shared<MarketData::Data>(owner->Context().MarketData(), symbol));
  return data;
}

void QVWatchlistWndCommonImpl::NotifyWindowsOfSymbol(const std::string& symbol, bool includeSelf) {
  for (QVWatchlistWndCommon* window : WatchlistSymbolTable::Instance().WindowsOf(symbol)) {
    if (window == owner && !includeSelf) continue;
    if (window->GetSafeHwnd()) window->PostMessage(WM_COMMAND, QVWatchlistWndCommon::kCmdRefreshSymbols, 0);
  }
}

void QVWatchlistWndCommonImpl::MarkDirty(const Row& row) {
  if (!row) return;
  if (!row->dirty) {
    row->dirty = true;
    dirtyRows.push_back(row);
  }
  ArmUpdate();
}

void QVWatchlistWndCommonImpl::MarkAllDirty() {
  for (const Row& row : lines)
    if (!row->dirty) {
      row->dirty = true;
      dirtyRows.push_back(row);
    }
  if (!dirtyRows.empty()) ArmUpdate();
}

void QVWatchlistWndCommonImpl::ClearDirtyRows() {
  for (const Row& row : dirtyRows) row->dirty = false;
  dirtyRows.clear();
}

void QVWatchlistWndCommonImpl::UpdateDirtyRows() {
  ++updates;
  std::vector<Row>& rows = dirtySpare;
  rows.swap(dirtyRows);
  for (const Row& row : rows) row->dirty = false;
  const auto& columns = owner->Columns();
  const auto opt = static_cast<unsigned long>(OPT.value);
  for (const Row& row : rows) {
    const SymbolRowLayoutDetails::PositionPtr position =
        nb_adt::is<DividerWatchlistRow>(*row) ? nullptr : owner->PositionOf(row->item.symbol);
    bool changed = row->UpdateCells(columns, opt, position);
    const auto [text, background] = row->TakePendingHighlight();
    if (text != watchlist::kNoColor || background != watchlist::kNoColor)
      changed |= HighlightRow(row, text, background, std::max<int64_t>(1, HLTDUR.value) * 1000);
    if (changed) owner->UpdateRow(row);
  }
  rows.clear();
  if (!dirtyRows.empty()) ArmUpdate();
}

bool QVWatchlistWndCommonImpl::HighlightRow(const Row& row, uint32_t text, uint32_t background,
                                            int64_t milliseconds) {
  if (!row) return false;
  if (text == watchlist::kNoColor && background == watchlist::kNoColor) {
    if (!row->Highlighted()) return false;
    row->highlightText = row->highlightBackground = watchlist::kNoColor;
    return true;
  }
  row->highlightPending = true;
  PushHighlightCall(row, plat::UtcNowTicks() + milliseconds * plat::kTicksPerMs);
  row->highlightText = text;
  row->highlightBackground = background;
  return true;
}

void QVWatchlistWndCommonImpl::PushHighlightCall(const Row& row, int64_t due) {
  if (highlightCount == highlightCalls.size()) {
    // Full: the ring doubles, its entries in order from the start.
    std::vector<HighlightCall> grown(std::max<size_t>(64, highlightCalls.size() * 2));
    for (size_t i = 0; i < highlightCount; ++i)
      grown[i] = std::move(highlightCalls[(highlightHead + i) % highlightCalls.size()]);
    highlightCalls.swap(grown);
    highlightHead = 0;
  }
  // Calls keep the order of their due times (a shorter duration after a longer one is put
  // in its place).
  size_t at = highlightCount;
  while (at > 0 && highlightCalls[(highlightHead + at - 1) % highlightCalls.size()].due > due) {
    highlightCalls[(highlightHead + at) % highlightCalls.size()] =
        std::move(highlightCalls[(highlightHead + at - 1) % highlightCalls.size()]);
    --at;
  }
  highlightCalls[(highlightHead + at) % highlightCalls.size()] = HighlightCall{row, due};
  ++highlightCount;
  if (at == 0) highlightTask.ScheduleAfter(std::max<int64_t>(0, due - plat::UtcNowTicks()));
}

void QVWatchlistWndCommonImpl::RunHighlightCalls() {
  const int64_t now = plat::UtcNowTicks();
  while (highlightCount > 0) {
    HighlightCall& call = highlightCalls[highlightHead];
    if (call.due > now) break;
    const Row held = call.row.lock();
    call.row.reset();
    highlightHead = (highlightHead + 1) % highlightCalls.size();
    --highlightCount;
    // What the call does: nothing for a row no longer in the set, else it leaves the set and
    // its colours go (a newer highlight's included).
    if (!held || !held->highlightPending) continue;
    held->highlightPending = false;
    if (!held->Highlighted()) continue;
    held->highlightText = held->highlightBackground = watchlist::kNoColor;
    owner->UpdateRow(held);
  }
  if (highlightCount > 0) highlightTask.ScheduleAfter(std::max<int64_t>(0, highlightCalls[highlightHead].due - now));
}

void QVWatchlistWndCommonImpl::RefreshSymbols() {
  const auto& check = WatchlistEnvironment::Instance().checkPermission;
  std::vector<std::string> asked;
  for (const auto& [symbol, entry] : symbolRows)
    if (!entry.rows.empty()) asked.push_back(symbol);
  // The answer may come at once and change the maps; ask from a copy.
  for (const std::string& symbol : asked)
    if (check) check(*owner, symbol, permissionCallback);
  std::vector<std::string> gone;
  for (const auto& [symbol, data] : symbolData) {
    auto it = symbolRows.find(symbol);
    if (it == symbolRows.end() || it->second.rows.empty()) gone.push_back(symbol);
  }
  auto& table = WatchlistSymbolTable::Instance();
  for (const std::string& symbol : gone) {
    symbolRows.erase(symbol);
    auto it = symbolData.find(symbol);
    if (it != symbolData.end()) {
      if (it->second) it->second->Detach(owner);
      symbolData.erase(it);
    }
    const std::string admitted = table.ReleaseSymbolEntry(owner, symbol, owner->Config());
    if (!admitted.empty()) NotifyWindowsOfSymbol(admitted, true);
  }
}

void QVWatchlistWndCommonImpl::OnPermission(const std::string& symbol, bool permitted) {
  if (!symbolData.count(symbol)) return;
  auto entry = symbolRows.find(symbol);
  const std::vector<Row> rows = entry != symbolRows.end() ? entry->second.rows : std::vector<Row>();
  const auto& columns = owner->Columns();
  std::shared_ptr<SymbolRowData> data = symbolData[symbol];
  auto& table = WatchlistSymbolTable::Instance();
  if (permitted && data && data->marketData) {
    if (!table.ClaimSymbolEntry(owner, symbol, owner->Config()).empty()) {
      MarketData::FieldMask mask;
      if (HLT.value != 0) mask = MarketData::FieldMaskOf({!symbol.empty() && symbol[0] == '!' ? 3 : 0});
      data->UpdateAll(owner, columns, mask);
      for (const Row& row : rows) {
        row->SetSymbolData(data);
        MarkDirty(row);
      }
      return;
    }
    if (table.limitMessageArmed) {
      table.limitMessageArmed = false;
      if (owner->GetSafeHwnd()) owner->PostMessage(WM_COMMAND, QVWatchlistWndCommon::kCmdLimitMessage, 0);
    }
  }
  for (const Row& row : rows) {
    row->SetSymbolData(nullptr);
    row->ResetCells(columns);
    MarkDirty(row);
  }
}

}  // namespace nbui::watchlist
