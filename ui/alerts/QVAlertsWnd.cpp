/*
 * Fills a grid with one line per pending alert and one per fired alert, and lets the menu act on
 * the pending ones. RebuildRows discards the lines and makes them anew from the configuration,
 * filtered by symbol, each time UpdateWnd runs; no line is updated in place. The menu remembers
 * the row under the mouse, and the edit and delete commands that follow work on that row's own
 * copy of the alert. LayoutAlerts supplies the columns, and AlertsWndHooks leads to the dialogs
 * outside.
 */
#include "ui/alerts/QVAlertsWnd.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "ui/alerts/AlertTexts.h"
#include "ui/controls/QVMessageBox.h"
#include "ui/frame/groups/Group.h"
#include "ui/grid/GridCells.h"
#include "ui/frame/main/IWindowManager.h"
#include "ui/frame/main/LayoutKinds.h"

using nbrt::Message;

using nbui::frame::Group;
using nbui::frame::GroupManager;
using nbui::frame::Layout;
using nbui::frame::QVWnd;
using nbui::frame::SetLayoutTypeMaker;

using nbui::grid::CellPtr;
using nbui::grid::CellTicks;
using nbui::grid::CellTime;
using nbui::grid::ColumnDef;
using nbui::grid::ColumnID;
using nbui::grid::ColumnIDPtr;
using nbui::grid::ColumnSpec;
using nbui::grid::PriceCell;
using nbui::grid::QVColumnedWnd2;
using nbui::grid::RowData;
using nbui::grid::SizeCell;
using nbui::grid::StringCell;
using nbui::grid::SymbolCell;
using nbui::grid::TimeCell;
using nbconfig::AlertDesc;
using nbconfig::AlertLogEntry;
using nbconfig::AlertParams;
using nbconfig::QVConfigAlerts;
using plat::CMenu;
using plat::GetWindowRect;
using plat::MF_STRING;
using plat::POINT;
using plat::RECT;
using nbui::controls::QVMessageBox;

namespace nbui::alerts {

namespace nb_adt = nbcommon::nb_adt;

namespace alertcols {
const ColumnIDPtr COL_SYMBOL = ColumnID::Get("COL_SYMBOL");
const ColumnIDPtr COL_PRICE = ColumnID::Get("COL_PRICE");
const ColumnIDPtr COL_VOLUME = ColumnID::Get("COL_VOLUME");
const ColumnIDPtr COL_MESSAGE = ColumnID::Get("COL_MESSAGE");
const ColumnIDPtr COL_TIME = ColumnID::Get("COL_TIME");
const ColumnIDPtr COL_NOTE = ColumnID::Get("COL_NOTE");
}  // namespace alertcols

using namespace alertcols;

NB_WINDOW_KIND(QVAlertsWnd)

namespace {

// Byte by byte, the shorter first on a common prefix.
int CompareBytes(const std::string& a, const std::string& b) {
  // memcmp compares unsigned bytes, so a byte above 0x7F sorts after ASCII; on a common prefix the
  // length decides, as with "Pending" before "Pending 5".
  const size_t n = std::min(a.size(), b.size());
  if (const int c = n ? std::memcmp(a.data(), b.data(), n) : 0; c != 0) return c < 0 ? -1 : 1;
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Both kinds of line fill the same six cells here, so they can be shown and sorted in the same
// columns.
void FillCells(AlertRow& row, int64_t time, const std::string& symbol, double price, uint64_t volume,
               const std::string& message, const std::string& note) {
  row.SetCell(COL_TIME, std::make_shared<TimeCell>(CellTime(CellTicks(time))));
  row.SetCell(COL_SYMBOL, std::make_shared<SymbolCell>(symbol));
  row.SetCell(COL_PRICE, std::make_shared<PriceCell>(price, std::pair<int32_t, int32_t>{2, 4}));
  row.SetCell(COL_VOLUME, std::make_shared<SizeCell>(static_cast<int64_t>(volume)));
  row.SetCell(COL_MESSAGE, std::make_shared<StringCell>(message));
  row.SetCell(COL_NOTE, std::make_shared<StringCell>(note));
}

}  // namespace

LayoutAlerts::LayoutAlerts() {
  windowKind = QVAlertsWndKind();
  creator = NewQVAlertsWnd;
  defaultCategory = "Alerts";
  const struct {
    const ColumnIDPtr* id;
    const char* caption;
    double width;
  } columns[] = {{&COL_SYMBOL, "Symbol", 80}, {&COL_PRICE, "Price", 100}, {&COL_VOLUME, "Volume", 100},
                 {&COL_MESSAGE, "Message", 30}, {&COL_TIME, "Time", 120},   {&COL_NOTE, "Note", 200}};
  for (const auto& c : columns) catalogue[*c.id] = ColumnDef(*c.id, c.caption, c.width, "Alerts");
  columnSets["Default"] = {ColumnSpec(COL_TIME, "Time", 120, 2), ColumnSpec(COL_MESSAGE, "Message", 300, 1)};
}

AlertRow::AlertRow() : RowData(0, true) {}

// Leaves pending empty, which bars this line from EditAlert and DeleteAlert.
std::shared_ptr<AlertRow> AlertRow::Fired(int32_t sequence, const AlertLogEntry& e) {
  auto row = std::make_shared<AlertRow>();
  row->logSequence = sequence;
  row->color = e.color;
  FillCells(*row, e.time, e.symbol, e.price, e.volume, e.message, e.note);
  return row;
}

std::shared_ptr<AlertRow> AlertRow::Pending(const AlertDesc& desc, const AlertParams& params) {
  auto row = std::make_shared<AlertRow>();
  row->color = alerttext::PendingColour();
  // Copied by value, so the line still knows its alert after the map has changed.
  row->pending = std::make_pair(desc, params);
  FillCells(*row, 0, desc.symbol, desc.price, desc.volume, alerttext::PendingText(desc), params.note);
  return row;
}

std::string AlertRow::Message() const {
  const CellPtr& cell = GetCell(COL_MESSAGE);
  return cell ? cell->GetText() : std::string();
}

// logSequence takes no part between alert lines; two with equal texts compare as equal.
int AlertRow::CompareSequence(const RowData& other) const {
  if (const auto* o = dynamic_cast<const AlertRow*>(&other)) return CompareBytes(Message(), o->Message());
  return RowData::CompareSequence(other);
}

AlertsWndHooks& AlertsWndHooks::Instance() {
  static AlertsWndHooks hooks;
  return hooks;
}

QVWnd* NewQVAlertsWnd(nbui::frame::WindowContext& context) { return new (std::nothrow) QVAlertsWnd(context); }

void InstallAlertsWnd() {
  for (const std::string name : {"Alerts", "Alerts2"})
    SetLayoutTypeMaker(name, [](nbconfig::QVConfig*) { return std::make_shared<LayoutAlerts>(); });
}

QVAlertsWnd::QVAlertsWnd(const nbui::frame::WindowContext& context) : nbui::grid::QVColumnedWnd2(context) {}
QVAlertsWnd::~QVAlertsWnd() = default;

bool QVAlertsWnd::Create(std::shared_ptr<Layout> layout) {
  if (layout && nb_adt::is<LayoutAlerts>(*layout))
    layout_ = std::static_pointer_cast<LayoutAlerts>(layout);
  if (QVConfigAlerts* alerts = alerttext::AlertsOf(Config())) {
    // These are the two collections RebuildRows reads; a further source of lines would need
    // tracking too.
    TrackObject(&alerts->AlertLog);
    TrackObject(&alerts->AlertMap);
  }
  return QVColumnedWnd2::Create(std::move(layout));
}

std::shared_ptr<Layout> QVAlertsWnd::GetLayout() {
  if (layout_) return layout_;
  return QVColumnedWnd2::GetLayout();
}

void QVAlertsWnd::RebuildRows() {
  // Cleared before the configuration is checked, so without one the window is empty rather than
  // stale.
  RemoveAllRows();
  QVConfigAlerts* alerts = alerttext::AlertsOf(Config());
  if (!alerts) return;
  const std::string& filter = symbolFilter.value;
  // Pending lines go in before fired ones; an empty filter lets every symbol through.
  for (const auto& [desc, params] : CopyAlertMap(alerts->AlertMap))
    if (filter.empty() || desc.symbol == filter) AddRow(AlertRow::Pending(desc, params));
  for (const auto& [sequence, entry] : alerts->AlertLog.value)
    if (filter.empty() || entry.symbol == filter) AddRow(AlertRow::Fired(sequence, entry));
}

void QVAlertsWnd::UpdateWnd() {
  RebuildRows();
  QVColumnedWnd2::UpdateWnd();
}

void QVAlertsWnd::OnGroupSymbol() {
  if (symbolFilter.Set(GetSymbol(), true)) UpdateWnd();
}

void QVAlertsWnd::AppendSettingsMenu(CMenu& menu, UINT flags, POINT point) {
  const std::shared_ptr<Group> group = GetGroup();
  // The same test as in ToggleGroup; the two must stay alike, or the caption would promise the
  // opposite of what the command does. A window alone in group 3 is offered "Show Alerts For
  // Quote", and one in group 0 "Show All Alerts".
  const bool own = group && group->GetNumber() != 0 && group->GetMembers().size() == 1;
  menu.AppendMenu(MF_STRING, kCmdGroup, own ? "Show Alerts For Quote" : "Show All Alerts");
  menu.AppendMenu(MF_STRING, kCmdAdd, "Add Alert...");
  // Forgotten on each opening, so a command cannot act on a row from an earlier menu.
  menuRow.reset();
  menuColumn = -1;
  auto [row, column] = HitTest(point);
  // A line counts as pending here by its text; rfind from position 0 matches only at the start.
  if (auto* alert = dynamic_cast<AlertRow*>(row.get()); alert && alert->Message().rfind("Pending", 0) == 0) {
    menuRow = row;
    menuColumn = column;
    menu.AppendMenu(MF_STRING, kCmdEdit, "Edit Alert...");
    menu.AppendMenu(MF_STRING, kCmdDelete, "Delete Alert");
  }
  QVColumnedWnd2::AppendSettingsMenu(menu, flags, point);
}

BOOL QVAlertsWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case kCmdGroup:
      ToggleGroup();
      return TRUE;
    case kCmdAdd:
      if (const auto& add = AlertsWndHooks::Instance().addAlert) add();
      return TRUE;
    case kCmdEdit:
      EditAlert();
      return TRUE;
    case kCmdDelete:
      DeleteAlert();
      return TRUE;
    default:
      return QVColumnedWnd2::OnCommand(wParam, lParam);
  }
}

// Alone in a numbered group the window goes back to group 0; otherwise, also when it has no group,
// it gets a new group of its own.
void QVAlertsWnd::ToggleGroup() {
  const std::shared_ptr<Group> group = GetGroup();
  if (group && group->GetNumber() != 0 && group->GetMembers().size() == 1)
    SetGroup(Context().Groups().GetGroup(0));
  else
    SetGroup(Context().Groups().NewGroup());
}

// menuRow shares ownership of the row, so the references passed to the hook stay valid even if
// RebuildRows drops the row from the grid while the dialog is open.
void QVAlertsWnd::EditAlert() {
  auto* row = dynamic_cast<AlertRow*>(menuRow.get());
  if (menuColumn <= 0 || !row || !row->pending) return;
  RECT r{};
  GetWindowRect(&r);
  plat::CWnd* owner = Context().Windows().MainFrameCWnd();
  if (const auto& edit = AlertsWndHooks::Instance().editAlert)
    edit(Config(), &Context().MessageLog(), row->pending->first, row->pending->second, r, owner);
}

void QVAlertsWnd::DeleteAlert() {
  auto* row = dynamic_cast<AlertRow*>(menuRow.get());
  QVConfigAlerts* alerts = alerttext::AlertsOf(Config());
  if (menuColumn <= 0 || !row || !row->pending || !alerts) return;
  // Copied before the question: the box waits for an answer, and the rows may be rebuilt
  // meanwhile.
  const AlertDesc key = row->pending->first;
  // The alert may have left the map since the menu opened; then nothing is asked.
  if (!alerts->AlertMap.Find(key)) return;
  const std::string question = "Are you sure you want to delete the alert?";
  if (QVMessageBox(question, 4) == 1) alerts->AlertMap.Remove(key);
}

}  // namespace nbui::alerts
