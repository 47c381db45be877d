/*
 * Moves each wanted symbol through a chain of maps until it is a grid row. GetRow puts a new row
 * in pending_ and asks the sorter for its summary; the summary's arrival moves the row to ready_,
 * and Update puts wanted ready rows into shown_ and the grid. Messages for shown symbols only
 * collect rows in dirty_ and schedule Update, which redraws them together. Unwant takes a symbol
 * out of wanted_, Update then takes its row off the grid, and Cleanup later ends the row's
 * subscriptions.
 */
#include "ui/scanner/VexscanRows.h"

#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/sorter/MarketSorter.h"
#include "config/QVConfig.h"
#include "config/QVConfigMessages.h"
#include "config/QVConfigTrading.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"

using nbrt::Message;
using nbrt::attachment;
using nbrt::ObserverSet;

using nbaccounts::Account;

using nbui::grid::COL_NET_CLOSEDPL;
using nbui::grid::COL_NET_MARKEDPL;
using nbui::grid::COL_NET_OPENPL;
using nbui::grid::COL_POS_SIZE_LIMIT;
using nbui::grid::RowData;
namespace SymbolRowLayoutDetails = nbui::grid::SymbolRowLayoutDetails;
using nbconfig::QVConfig;
namespace AppMessages = nbconfig::AppMessages;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbbusiness::Application;
namespace nbui::scanner {

namespace MarketData = nbsecmaster::MarketData;

using nbsorter::MarketSorter;
namespace SorterMessages = nbsorter::SorterMessages;

namespace {
SymbolRowLayoutDetails::PositionPtr PositionOf(Application* app, const std::string& symbol) {
  // Without a session or a symbol there is no position, and the row is still updated from its
  // market data alone.
  if (!app || symbol.empty()) return nullptr;
  Account* account = app->SelectedAccount() ? app->SelectedAccount() : &app->DefaultAccount();
  return account ? account->FindPosition(symbol) : nullptr;
}
}  // namespace

// The data is built from the member symbol, because s has already been moved from. This relies on
// symbol being declared before data in the class.
VexscanRow::VexscanRow(std::string s, nbmarketdata::MarketDataHost& marketData)
    : RowData(0, true), symbol(std::move(s)), data(std::make_shared<MarketData::Data>(marketData, symbol)) {}

bool VexscanRow::Update(const SymbolRowLayoutDetails::ColumnSet& shown, const std::string& timeSpan,
                        Application* session) {
  namespace L = SymbolRowLayoutDetails;
  const L::PositionPtr position = PositionOf(session, symbol);
  // The results are joined with |=, which does not short-circuit, so all three groups of cells are
  // brought up to date even when the first has already changed.
  bool changed = L::UpdateSymbolTextCells(shown, *this, symbol);
  changed |= L::UpdateMarketMakerAndPositionCells(shown, 0, *this, symbol, nullptr, position);
  changed |= L::UpdateMarketDataCells(shown, 0, *this, data, position, timeSpan);
  return changed;
}

// The timer does not clean up itself; it schedules cleanupTask_, which runs Cleanup.
VexscanRowContainer::VexscanRowContainer(MarketSorter* sorter, nbmarketdata::MarketDataHost& marketData,
                                         Application* session, QVConfig* config)
    : marketData_(marketData),
      session_(session),
      updateTask_([this] { Update(); }),
      cleanupTask_([this] { Cleanup(); }),
      cleanupTimer_([this] { cleanupTask_.Schedule(); }, kCleanupPeriod),
      sorter_(sorter) {
  if (config) configAttachment_ = config->AttachReturningAttachment(this, {ObserverSet::kAll});
}

VexscanRowContainer::~VexscanRowContainer() {
  for (RowMap* map : {&ready_, &pending_})
    while (!map->empty()) Detach(*map, map->begin());
  configAttachment_ = attachment();
}

// Ends the row's messages from both the sorter and its own data, then erases it from the map. The
// object lives on while shown_, wanted_ or dirty_ holds it, but it is no longer fed. The iterator
// is invalid afterwards, which is why callers fetch begin() or find() anew each time.
void VexscanRowContainer::Detach(RowMap& from, RowMap::iterator it) {
  const RowPtr row = it->second;
  if (sorter_) sorter_->DetachFromSorterSummary(row->data->Queue(), row->data->Slot(), row->symbol);
  row->data->Set()->RemoveAll(Slot());
  from.erase(it);
}

VexscanRowContainer::RowPtr VexscanRowContainer::GetRow(const std::string& symbol) {
  RowPtr row;
  if (auto it = ready_.find(symbol); it != ready_.end()) {
    row = it->second;
  } else if (auto p = pending_.find(symbol); p != pending_.end()) {
    row = p->second;
  } else {
    // A symbol is looked up in both maps first, so it is in at most one of them. The container
    // listens to the new row's data before the sorter is asked for the summary, so that messages
    // set off by the request find it listening.
    row = std::make_shared<VexscanRow>(symbol, marketData_);
    pending_.emplace(symbol, row);
    row->data->Set()->AddSlot(Slot(), {ObserverSet::kAll});
    if (sorter_) sorter_->AttachToSorterSummary(row->data->Slot(), symbol);
  }
  // Being wanted counts once however often GetRow is called for the symbol; the other count a row
  // can hold comes from being shown.
  if (wanted_.emplace(symbol, row).second) ++row->wantCount;
  row->dropMark = false;
  return row;
}

void VexscanRowContainer::Unwant(const std::string& symbol) {
  auto it = wanted_.find(symbol);
  if (it == wanted_.end()) return;
  --it->second->wantCount;
  wanted_.erase(it);
}

// Rows in shown_ stay on the grid here. With releaseWanted the scheduled Update removes them, as
// nothing is wanted any more; without it no update is scheduled.
void VexscanRowContainer::DropAll(bool releaseWanted) {
  for (RowMap* map : {&ready_, &pending_})
    while (!map->empty()) Detach(*map, map->begin());
  if (!releaseWanted) return;
  for (auto& [symbol, row] : wanted_) --row->wantCount;
  wanted_.clear();
  updateTask_.Schedule();
}

void VexscanRowContainer::MarkAllDirty() {
  for (const auto& [symbol, row] : shown_) dirty_.push_back(row);
  updateTask_.Schedule();
}

// Only stores the text. Rows already shown keep their cells until something marks them dirty, so
// the caller acts on a true result.
bool VexscanRowContainer::SetTimeSpan(const std::string& text) {
  if (text == timeSpan_) return false;
  timeSpan_ = text;
  return true;
}

void VexscanRowContainer::HandleMessage(const Message* message) {
  switch (message->type) {
    case AppMessages::kMsgConfigChange: {
      const auto& m = static_cast<const AppMessages::MsgConfigChange&>(*message);
      if (!m.value) return;
      const std::string& key = m.value->Key();
      const bool rates = key == "PLBaseRate" || key == "PLRemoveRate" || key == "PLAddRate" || key == "PLBaseRateOpt" ||
                         key == "PLRemoveRateOpt" || key == "PLAddRateOpt";
      const auto& c = shownColumns_;
      if (rates) {
        // Rates matter only to the net profit and loss columns, so without one of those shown a
        // change costs no redraw.
        if (c.count(COL_NET_MARKEDPL) || c.count(COL_NET_OPENPL) || c.count(COL_NET_CLOSEDPL)) MarkAllDirty();
      } else if (key == "ShortPositionSizeLimit" && c.count(COL_POS_SIZE_LIMIT)) {
        MarkAllDirty();
      }
      return;
    }
    case QuoteMessages::kRspL1Update:
    case QuoteMessages::kRspL1Change:
    case QuoteMessages::kRspPosMan:
    case QuoteMessages::kRspOrderImbalance:
    case QuoteMessages::kRspIndicationUpdate:
    case QuoteMessages::kRspChartUpdate:
      // Rows not shown need no mark, since Update fills all cells of a row when it first shows it.
      if (auto it = shown_.find(message->text); it != shown_.end()) {
        updateTask_.Schedule();
        dirty_.push_back(it->second);
      }
      return;
    case SorterMessages::kMsgSummaryInit:
      if (auto it = pending_.find(message->text); it != pending_.end()) {
        ready_.insert(*it);
        pending_.erase(it);
        updateTask_.Schedule();
      }
      return;
    default: return;
  }
}

void VexscanRowContainer::Update() {
  std::vector<RowPtr> dirty;
  // The list is taken over before any work, so rows marked while this runs land in the fresh
  // dirty_ and are picked up by the update scheduled at the end.
  dirty.swap(dirty_);
  for (const auto& [symbol, row] : wanted_) {
    if (shown_.count(symbol) || !ready_.count(symbol)) continue;
    // Being shown is a second count, which keeps Cleanup from detaching a row that is no longer
    // wanted but still on the grid.
    ++row->wantCount;
    row->dropMark = false;
    shown_.emplace(symbol, row);
    row->Update(shownColumns_, timeSpan_, session_);
    AddRow(row);
  }
  std::vector<RowPtr> leaving;
  // The size test delays removals while replacements are pending. With A and B shown and A and C
  // wanted, the sizes are 2 and 2 and B stays; once C is ready, 3 exceeds 2 and B leaves. Leaving
  // rows are gathered first because erasing inside the loop would invalidate its iterator.
  if (shown_.size() > wanted_.size())
    for (const auto& [symbol, row] : shown_)
      if (!wanted_.count(symbol)) leaving.push_back(row);
  for (const RowPtr& row : leaving) {
    --row->wantCount;
    shown_.erase(row->symbol);
    RemoveRow(row);
  }
  for (const RowPtr& row : dirty) {
    auto it = shown_.find(row->symbol);
    // A marked row may have left the grid since, or its symbol may now belong to a newer row
    // object; both are skipped.
    if (it == shown_.end() || it->second != row) continue;
    if (row->Update(shownColumns_, timeSpan_, session_)) UpdateRow(row);
  }
  if (!dirty_.empty()) updateTask_.Schedule();
}

// A row goes only on the second pass that finds it unused. With passes at 60 and 120 seconds, a
// row released at 10 is marked at 60 and detached at 120, unless GetRow clears the mark in
// between. This spares a new summary request for symbols that soon return.
void VexscanRowContainer::Cleanup() {
  std::vector<std::string> drop;
  for (auto& [symbol, row] : ready_) {
    if (row->wantCount > 0) continue;
    if (row->dropMark)
      drop.push_back(symbol);
    else
      row->dropMark = true;
  }
  for (const std::string& symbol : drop)
    if (auto it = ready_.find(symbol); it != ready_.end()) Detach(ready_, it);
}

}  // namespace nbui::scanner
