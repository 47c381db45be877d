// The grid window's columns: loading with caption migration, header items and their tool
// tips, sort columns, widths and dragged order back into COLS, and the column behaviours.
#include <algorithm>
#include <map>
#include <string_view>

#include "commands/QVPermissions.h"
#include "config/QVConfigSections.h"
#include "config/QVConfigTrading.h"
#include "runtime/DpiPoints.h"
#include "ui/grid/ColumnImpl.h"
#include "ui/grid/LayoutColumnedWnd2.h"
#include "ui/grid/QVColumnedWnd2Impl.h"
#include "ui/grid/Thermograph.h"

using nbconfig::QVConfig;
using nbconfig::TradingOf;

using plat::HDITEM;
using plat::HDI_TEXT;
using plat::HDI_WIDTH;
using plat::RECT;
using nbcommands::QVPermissions;
namespace DpiPoints = nbrt::DpiPoints;

namespace nbui::grid {

namespace {

// Captions of older versions and what they read now.
const std::map<std::string, std::string, std::less<>>& RenamedCaptions() {
  // Keys match a whole caption, and no new caption is itself a key. Migrating twice is therefore
  // harmless, which matters because LoadColumns repeats the migration while the stored version
  // stays behind.
  static const std::map<std::string, std::string, std::less<>> table = {
      {"Marked P&L", "Intraday Marked P&L"},
      {"Closed P&L", "Intraday Realized P&L"},
      {"Open P&L", "Intraday Unrealized P&L"},
      {"Adjust", "Adjusted/Non-Adjusted Flag"},
      {"High", "Daily High"},
      {"Low", "Daily Low"},
      {"Expiration Days", "Days to Expiration"},
      {"Last Time", "Last Trade Time"},
      {"Trade Time", "Last Execution Time"},
      {"Net Closed P&L", "Estimated Net Realized P&L"},
      {"Net Marked P&L", "Estimated Net Marked P&L"},
      {"Net Open P&L", "Estimated Net Unrealized P&L"},
      {"Prev Vol", "Previous Day Volume"},
      {"Vol Rate(time)", "Volume Rate (time)"},
      {"FSI", "FSI (Financial Status Indicator)"},
      {"Phantom", "Phantom Share"},
      {"Price", "Marked Price"},
      {"Position", "Position or Quantity"},
      {"Executions", "Trade Count"},
      {"Executed Trades", "Trade Count"},
      {"+/- Position", "P&L per Share"},
      {"Gains Per Share", "P&L per Share"},
      {"CB Open P&L", "Cost Basis Unrealized P&L"},
      {"CB Closed P&L", "Cost Basis Realized P&L"},
      {"CB Marked P&L", "Cost Basis Marked P&L"},
  };
  return table;
}

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The length check matters because substr throws when the start lies past the end; a caption with
// nothing after the prefix gives an empty tail.
std::string Tail(const std::string& caption, size_t from) { return from < caption.size() ? caption.substr(from) : ""; }

}  // namespace

std::string QVColumnedWnd2::MigrateCaption(const std::string& caption) {
  // This longer pattern goes first because it also contains "- From". "+/- From Close" loses 8
  // characters and becomes "$ Chg From Close"; the 6-character cut below would leave "$ Chg Fromom
  // Close". The two percent patterns are ordered for the same reason.
  if (Contains(caption, "+/- From")) return "$ Chg From" + Tail(caption, 8);
  if (Contains(caption, "+ From") || Contains(caption, "- From")) return "$ Chg From" + Tail(caption, 6);
  if (Contains(caption, "+/-% From")) return "% Chg From" + Tail(caption, 9);
  if (Contains(caption, "+% From") || Contains(caption, "-% From")) return "% Chg From" + Tail(caption, 7);
  const auto& table = RenamedCaptions();
  if (const auto it = table.find(caption); it != table.end()) return it->second;
  return caption;
}

void QVColumnedWnd2::LoadColumns() {
  auto& g = *grid_;
  g.ownVerticalPosition = Kind().columnFlag;
  auto& cols = g.style.COLS;
  if (cols.value.empty()) {
    cols.Set(DefaultColumns());
  } else {
    // Without a configuration the captions stay as stored. Defaults set above skip the migration.
    QVConfig* config = Config();
    const bool migrate = config && TradingOf(config)->ColumnNamesVersion.value <
                                       TradingOf(config)->CurrentColumnNamesVersion.value;
    if (migrate) {
      auto specs = cols.value;
      for (auto& spec : specs) spec.caption = MigrateCaption(spec.caption);
      cols.Set(specs);
    }
  }
  g.ScheduleUpdate();
}

void QVColumnedWnd2::ApplyColumns(bool cascadeChanged) {
  auto& g = *grid_;
  if (!g.header || !g.header->GetSafeHwnd()) return;
  // Compares with the COLS kept at the end of the last full run, so unchanged columns cost
  // nothing; cascadeChanged forces the run because the sort columns depend on SCV as well.
  if (!cascadeChanged && ColumnSpecListEquals(g.style.COLS.value, g.columnsLastShown)) return;
  auto& header = *g.header;
  const int count = header.GetItemCount();
  if (count > 0) {
    // COLS already holds the dragged order, so the header goes back to item i at position i. Left
    // in place, the old drag would be applied on top of the new order.
    std::vector<int> identity(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) identity[static_cast<size_t>(i)] = i;
    header.SetOrderArray(count, identity.data());
  }
  // Columns the user may not see are dropped; none left: the kind's defaults.
  ColumnSpecList kept;
  for (const auto& spec : g.style.COLS.value) {
    const ColumnDef* def = Kind().FindColumn(spec.id);
    // A column the kind does not know has no permission to test and stays.
    if (!def || QVPermissions::IsPermitted(Config(), def->permission)) kept.push_back(spec);
  }
  if (kept.empty())
    g.style.COLS.Set(DefaultColumns());
  else if (kept.size() != g.style.COLS.value.size())
    g.style.COLS.Set(kept);

  const bool cascade = g.style.SCV.value == 3;
  auto specs = g.style.COLS.value;
  // When reversed, header item k shows COLS[n - 1 - k]: of four columns, item 0 shows COLS[3].
  // SyncColumnWidthsFromHeader undoes this mapping.
  if (g.columnsReversed) std::reverse(specs.begin(), specs.end());
  const int n = static_cast<int>(specs.size());
  for (int i = 0; i < n; ++i) {
    const ColumnSpec& spec = specs[static_cast<size_t>(i)];
    HDITEM item;
    // The sort mark is drawn from the column's settings (the layer's items carry no image).
    item.mask = HDI_WIDTH | HDI_TEXT;
    item.cxy = ColumnPixelWidth(spec);
    item.pszText = spec.caption.c_str();
    if (i < header.GetItemCount())
      header.SetItem(i, &item);
    else
      header.InsertItem(i, &item);
    auto& tips = header.ToolTip();
    if (tips.GetSafeHwnd()) {
      // The layer's tips are rectangles: the tool takes the item's (the header's hit test).
      RECT r{};
      header.GetItemRect(i, &r);
      // An item that has no height yet gets one pixel, so that the tool's rectangle is not empty.
      if (r.bottom == r.top) r.bottom = r.top + 1;
      // The old tool goes first so that text and rectangle are replaced rather than added twice.
      // Tool ids are the item index plus one, here and in the deletion below.
      tips.DelTool(&header, static_cast<UINT_PTR>(i + 1));
      tips.AddTool(&header, ToolTipText(spec).c_str(), &r, static_cast<UINT_PTR>(i + 1));
    }
  }
  // Surplus items leave from the end, which keeps the indexes and tool ids of the remaining ones
  // valid.
  while (header.GetItemCount() > n) {
    const int last = header.GetItemCount() - 1;
    if (header.ToolTip().GetSafeHwnd()) header.ToolTip().DelTool(&header, static_cast<UINT_PTR>(last + 1));
    header.DeleteItem(last);
  }
  g.columnsLastShown = g.style.COLS.value;
  RECT last{};
  if (n > 0) header.GetItemRect(n - 1, &last);
  // Item order equals position after the reset above, so the last item's right edge is the width
  // of all columns.
  if (g.list && g.list->GetSafeHwnd()) g.list->SetHorizontalExtent(n > 0 ? last.right : 0);

  // A sort value of 1 means the column does not sort, and with SCV at 3 none does. The list
  // follows COLS, not the reversed copy, so reversing the display leaves the sort columns in the
  // same order.
  std::vector<ColumnSpec> sorts;
  if (!cascade)
    for (const auto& spec : g.style.COLS.value)
      if (spec.sort != 1) sorts.push_back(spec);
  g.sortColumns = sorts;
  std::set<ColumnIDPtr> shown;
  for (const auto& spec : g.style.COLS.value)
    if (spec.id) shown.insert(spec.id);
  if (shown != g.shownIds) {
    const auto previous = g.shownIds;
    // Must be set before the attach calls: each ends in RebuildBehaviours, which keeps only ids
    // found in shownIds and would drop the new column's entry.
    g.shownIds = shown;
    for (const auto& id : shown)
      if (!previous.count(id)) AttachColumnImpl(id);
    for (const auto& id : previous)
      if (!shown.count(id)) DetachColumnImpl(id);
  }
  if (!ColumnSpecListEquals(g.sortColumns, g.sortsApplied)) {
    // A changed sort can move any line, so every shown row is marked changed for the next deferred
    // pass.
    g.changedRows.insert(g.shownRows.begin(), g.shownRows.end());
    g.ScheduleUpdate();
    g.sortsApplied = g.sortColumns;
  }
}

std::string QVColumnedWnd2::ToolTipText(const ColumnSpec& spec) {
  // The catalogue's caption with the column's argument; unknown columns show no tip.
  const ColumnDef* def = spec.id ? Kind().FindColumn(spec.id) : nullptr;
  return def ? def->CaptionFor(*spec.id) : std::string();
}

void QVColumnedWnd2::SyncColumnWidthsFromHeader() {
  auto& g = *grid_;
  // During an update the header is still being filled, and reading it back would store
  // half-applied widths and order.
  if (g.inUpdate || !g.header || !g.header->GetSafeHwnd()) return;
  auto& header = *g.header;
  const auto& cols = g.style.COLS.value;
  const int n = static_cast<int>(cols.size());
  std::vector<ColumnSpec> next;
  // Walks the header from left to right by position p; k is the item shown there. With A, B, C and
  // C dragged to the front, the items come as 2, 0, 1 and COLS becomes C, A, B.
  for (int p = 0; p < header.GetItemCount(); ++p) {
    const int k = header.OrderToIndex(p);
    const int index = g.columnsReversed ? n - 1 - k : k;
    if (index < 0 || index >= n) continue;
    ColumnSpec spec = cols[static_cast<size_t>(index)];
    RECT r{};
    header.GetItemRect(k, &r);
    double points = 0;
    DpiPoints::FromPixels(r.right - r.left, points);
    spec.width = points;
    next.push_back(std::move(spec));
  }
  // The walk collected display order; turning it round restores the direction in which COLS is
  // stored.
  if (g.columnsReversed) std::reverse(next.begin(), next.end());
  g.style.COLS.Set(next);
}

void QVColumnedWnd2::OnHeaderItemChanged(int item) {
  auto& g = *grid_;
  // Changes made by an update or by the timer's own pass are not the user's and must not start
  // another round.
  if (g.inUpdate || g.widthSync || !g.header) return;
  RECT r{};
  g.header->GetItemRect(item, &r);
  // Keeps a column at least 5 pixels wide so that it can still be grabbed. A notification caused
  // by this SetItem finds 5 and does not correct again.
  if (r.right - r.left < 5) {
    HDITEM hd;
    hd.mask = HDI_WIDTH;
    hd.cxy = 5;
    g.header->SetItem(item, &hd);
  }
  // The write-back waits for the timer, so a burst of header changes shares one pass outside the
  // notification.
  SetTimer(kHeaderChangedTimer, 0);
}

void QVColumnedWnd2::OnHeaderChangedTimer() {
  auto& g = *grid_;
  if (g.widthSync) return;
  // Held across UpdateWnd, so header changes it causes are ignored by OnHeaderItemChanged.
  g.widthSync = true;
  if (!g.inUpdate) {
    SyncColumnWidthsFromHeader();
    UpdateWnd();
  }
  g.widthSync = false;
  // Window timers repeat until killed, so one request needs this to run just once.
  KillTimer(kHeaderChangedTimer);
}

// Column behaviours.

std::shared_ptr<ColumnImpl> QVColumnedWnd2::CreateColumnImpl(const ColumnIDPtr& id) {
  // Compares names rather than pointers, so a separate id object of the same name also gets the
  // behaviour.
  if (id && id->GetName() == ThermographColumnId()->GetName()) return MakeSymbolThermograph(*this);
  return nullptr;
}

void QVColumnedWnd2::AttachColumnImpl(const ColumnIDPtr& id) {
  auto& g = *grid_;
  // An entry may already exist because another column's behaviour claimed this id through
  // furtherColumns.
  if (g.behaviours.count(id)) return;
  if (auto behaviour = CreateColumnImpl(id)) {
    g.behaviours[id] = behaviour;
    for (const auto& further : behaviour->furtherColumns) g.behaviours[further] = behaviour;
    // Rows that came before the behaviour are handed over here; later ones reach it through
    // OnRowAdded once it is active.
    for (const auto& row : g.allRows) behaviour->OnRowAdded(row);
  } else {
    // The empty entry records that the column has no behaviour; RebuildBehaviours keeps it but
    // never makes it active.
    g.behaviours[id] = nullptr;
  }
  g.RebuildBehaviours();
}

void QVColumnedWnd2::DetachColumnImpl(const ColumnIDPtr& id) {
  auto& g = *grid_;
  // If a column was attached in the same ApplyColumns run, its rebuild has already dropped this id
  // and nothing is left to erase.
  if (g.behaviours.erase(id)) g.RebuildBehaviours();
}

// Filters the map down to the shown columns. A behaviour serving several columns appears once in
// the active set, so it hears each row event once, and it stays active while one of its columns is
// shown.
void QVColumnedWnd2Impl::RebuildBehaviours() {
  auto aside = std::move(behaviours);
  behaviours.clear();
  activeBehaviours.clear();
  for (const auto& id : shownIds) {
    const auto it = aside.find(id);
    if (it == aside.end()) continue;
    behaviours[id] = it->second;
    if (it->second) activeBehaviours.insert(it->second);
  }
}

// An override that does not call this base version cuts the column behaviours off from added rows;
// the same holds for the two hooks below.
void QVColumnedWnd2::OnRowAdded(const Row& row) {
  for (const auto& b : grid_->activeBehaviours) b->OnRowAdded(row);
}

void QVColumnedWnd2::OnRowRemoved(const Row& row) {
  for (const auto& b : grid_->activeBehaviours) b->OnRowRemoved(row);
}

void QVColumnedWnd2::OnRowsUpdated(const RowSet& rows) {
  // The per-row hook runs for the whole set first, so behaviours see the rows after the window has
  // handled them.
  for (const auto& row : rows) OnRowUpdated(row);
  for (const auto& b : grid_->activeBehaviours) b->OnRowsUpdated(rows);
}

}  // namespace nbui::grid
