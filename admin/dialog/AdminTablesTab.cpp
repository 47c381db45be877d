/*
 * Shows configuration data as text tables in a list view, with function controls stacked under the
 * drop-down that act on the table in view. TableView registers the tables by name; OnSelect fills
 * the chosen one on its first display, draws it and swaps the function controls, while OnFunction
 * runs a pressed control and redraws when it returns true. Map edits stay in a table's working
 * copy until PassValues calls Save. A function's position in its table decides both its control id
 * and its place on screen.
 */
#include "admin/dialog/AdminTablesTab.h"

#include <cstdlib>
#include <filesystem>

#include "config/ConfigValue.h"
#include "config/QVConfig.h"
#include "config/QVConfigQuotes.h"
#include "config/QVConfigTrading.h"
#include "platform/gui/CommonDialogs.h"
#include "platform/gui/Dialog.h"
#include "platform/core/AtomicFile.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/SettingsDialogLook.h"
#include "ui/frame/base/QVBaseWnd2.h"


using nbconfig::ConfigValueSTLMap;
using nbconfig::QVConfig;
using nbconfig::QVConfigQuotes;
using nbconfig::kCatInstall;
using nbconfig::kCatRights;
using nbconfig::kCatRoutes;
using nbconfig::kCatServer;
using nbconfig::kCatTrading;
using nbconfig::kCatTradingState;
using nbconfig::kCatUser;
using plat::AfxMessageBox;
using plat::BS_OWNERDRAW;
using plat::CBS_DROPDOWNLIST;
using plat::CDC;
using plat::CEdit;
using plat::CFileDialog;
using plat::CWnd;
using plat::DialogTemplate;
using plat::ES_AUTOHSCROLL;
using plat::IDOK;
using plat::LVCFMT_CENTER;
using plat::LVNI_SELECTED;
using plat::LVS_EX_FULLROWSELECT;
using plat::LVS_NOSORTHEADER;
using plat::LVS_REPORT;
using plat::LVS_SHOWSELALWAYS;
using plat::LVS_SINGLESEL;
using plat::OFN_HIDEREADONLY;
using plat::OFN_OVERWRITEPROMPT;
using plat::OFN_PATHMUSTEXIST;
using plat::RECT;
using nbui::controls::CShadeButtonST;
using nbui::controls::QVResources;
namespace ctl = nbui::controls::ctl;

namespace DpiPoints = nbrt::DpiPoints;

namespace nbadmin {

namespace {

using TT = QVFormAdminTables;

struct Category {
  const char* name;
  uint16_t bit;
};
// Supplies the rows of the categories table and also decodes the masks in the settings table, so a
// new entry appears in both. A bit not listed here is left out of a setting's category text.
constexpr Category kCategories[] = {{"CV_SERVER", kCatServer},     {"CV_TRADE", kCatTradingState},
                                    {"CV_CONFIG", kCatUser},       {"CV_KEYBOARD", kCatRoutes},
                                    {"CV_RIGHT", kCatRights},      {"CV_SERVICE", kCatInstall},
                                    {"CV_TRADING", kCatTrading}};

UINT RegisterTablesTemplate() {
  static const bool registered = [] {
    DialogTemplate t = admintab::TabTemplate();
    t.items.push_back({"COMBOBOX", "", static_cast<int>(TT::kNames), CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 4, 2,
                       120, 12});  // the closed height: the function rows go under it
    t.items.push_back({"SysListView32", "", static_cast<int>(TT::kList),
                       LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL | LVS_NOSORTHEADER | WS_BORDER | WS_TABSTOP, 128,
                       2, 234, 94});
    plat::RegisterDialogTemplate(TT::kTemplate, t);
    return true;
  }();
  (void)registered;
  return TT::kTemplate;
}

void Notice(const std::string& text) { AfxMessageBox(text.c_str()); }

// Caption, parent and id take effect only on the first call, when the window is created. The id
// stays right later because a function keeps its place in its table's list.
void MakeButton(CShadeButtonST& button, const std::string& caption, CWnd* parent, const RECT& rect, UINT id) {
  if (!button.GetSafeHwnd()) {
    button.Create(caption.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, rect, parent, id);
    ctl::ShadeSettingsButton(button);
  }
  button.MoveWindow(&rect);
  button.ShowWindow(SW_SHOW);
}

void MakeEdit(CEdit& edit, CWnd* parent, const RECT& rect, UINT id) {
  if (!edit.GetSafeHwnd()) {
    edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, rect, parent, id);
    edit.LimitText(255);
  }
  edit.MoveWindow(&rect);
  edit.ShowWindow(SW_SHOW);
}

void HideIf(CWnd& w) {
  if (w.GetSafeHwnd()) w.ShowWindow(SW_HIDE);
}

std::string Decimal(long long n) { return std::to_string(n); }

}  // namespace

// ---- functions

void ButtonFunc::Show(CWnd* parent, const RECT& rect, UINT id) { MakeButton(button, caption, parent, rect, id); }
void ButtonFunc::Hide() { HideIf(button); }

void KVEditFunc::Show(CWnd* parent, const RECT& rect, UINT id) {
  // The 40 set aside covers two gaps of 5 and a button of 30. A row from 0 to 200 gives edits at 0
  // to 80 and 85 to 165 and the button at 170 to 200; an odd width adds its spare pixel to the
  // button.
  const LONG w = (rect.right - rect.left - 40) / 2;
  // All three controls share one id. OnCommand reacts only to BN_CLICKED, a code that edit
  // notifications do not use, so typing does not run the function.
  MakeEdit(keyEdit, parent, RECT{rect.left, rect.top, rect.left + w, rect.bottom}, id);
  MakeEdit(valueEdit, parent, RECT{rect.left + w + 5, rect.top, rect.left + 2 * w + 5, rect.bottom}, id);
  MakeButton(button, caption, parent, RECT{rect.left + 2 * w + 10, rect.top, rect.right, rect.bottom}, id);
}

void KVEditFunc::Hide() {
  HideIf(keyEdit);
  HideIf(valueEdit);
  HideIf(button);
}

bool KVEditFunc::Run(const TableRow*) {
  const std::string key = keyEdit.GetSafeHwnd() ? keyEdit.GetWindowTextString() : "";
  const std::string value = valueEdit.GetSafeHwnd() ? valueEdit.GetWindowTextString() : "";
  return action(key, value);
}

// ---- tables

namespace tables {

// "12abc" gives 12 and "abc" gives 0, so text typed by the user always converts. Numbers beyond
// the range of long long come back as its limit.
long long LeadingInteger(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

// Mend: a cell holding a comma, a quote or a line end is quoted (quotes doubled). Written as
// it is, such a cell (a route "A,B") would split into more cells or lines, and the file no
// longer reads back as the table. Other cells are written as they are.
std::string CsvField(const std::string& cell) {
  if (cell.find_first_of(",\"\r\n") == std::string::npos) return cell;
  std::string out = "\"";
  for (char c : cell) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

}  // namespace tables

TableSpec::TableSpec(std::string name) : name(std::move(name)) {
  // Added by the base constructor, so this is function 0 of each table and those of a derived
  // class follow. The lambda holds a raw pointer to this object, so a copied TableSpec would share
  // functions that still act on the source.
  functions.push_back(std::make_shared<SingleFunctionFunc>("Save to File", [this] { return SaveToFile(); }));
}

std::string TableSpec::Csv() const {
  std::string out;
  auto line = [&out](const std::vector<std::string>& cells) {
    for (size_t i = 0; i < cells.size(); ++i) out += (i ? "," : "") + tables::CsvField(cells[i]);
    out += '\n';
  };
  std::vector<std::string> captions;
  for (const TableColumn& c : columns) captions.push_back(c.caption);
  line(captions);
  // For a map table these rows mirror the working copy, so the file includes edits that have not
  // been saved to the configuration yet.
  for (const TableRow& row : rows) line(row);
  return out;
}

bool TableSpec::SaveToFile() {
  const std::string proposed = name + ".csv";
  CFileDialog dialog(FALSE, "csv", proposed.c_str(), OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST,
                     "Comma-Delimited|*.csv||");
  if (dialog.DoModal() != IDOK) return false;
  const std::string path = dialog.GetPathName();
  std::filesystem::path target(path);
  if (!target.has_extension()) target += ".csv";
  std::error_code ec;
  // A bare file name has an empty parent path, so the current directory stands in for it. If the
  // folder is missing, the text is neither built nor written.
  const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
  if (!std::filesystem::is_directory(folder, ec) || !plat::WriteFileAtomically(target, Csv()))
    Notice("Save Table:\nCannot open file " + target.string());
  return false;
}

void ConfigSettingCategories::Fill() {
  columns = {{"Name", 120}, {"Value", 120}};
  rows.clear();
  for (const Category& c : kCategories) rows.push_back({c.name, Decimal(c.bit)});
}

void ConfigSettings::Fill() {
  // Set before the null check because Filled() looks at the columns: without a configuration the
  // table shows its headings, has no rows and counts as filled.
  columns = {{"Name", 200}, {"Category", 200}};
  rows.clear();
  if (config == nullptr) return;
  for (const auto& [key, value] : config->Registry()) {
    std::string names;
    // Names are joined in the order of kCategories, so a mask of kCatServer and kCatUser reads
    // CV_SERVER|CV_CONFIG. A null registry entry still gets a row, with empty category text.
    for (const Category& c : kCategories)
      if (value != nullptr && (value->Category() & c.bit)) names += (names.empty() ? "" : "|") + std::string(c.name);
    rows.push_back({key, names});
  }
}

// ---- the view

TableView::TableView(QVFormAdminTables& owner) : owner(owner) {
  // The base part of the tab is already built when its view is created, so Config() can be called
  // here. The tables keep pointers taken now, so the configuration must outlive them.
  QVConfig* config = owner.Config();
  Register(std::make_shared<ConfigSettingCategories>());
  Register(std::make_shared<ConfigSettings>(config));
  using Conditions = ValueMapSettings<QVConfigQuotes::CharLongMap>;
  // Key converters must round-trip, because Remove turns the displayed text back into a key. Here
  // a zero char and empty text stand for each other, and only the first character of longer text
  // counts, so AB sets the key A.
  Register(std::make_shared<Conditions>(
      "Quote Conditions", config && config->Quotes() ? &config->Quotes()->QuoteConditions : nullptr, "Condition",
      "Code",
      Conditions::Converters{[](const char& k) { return k == 0 ? std::string() : std::string(1, k); },
                             [](const std::string& t) { return t.empty() ? '\0' : t.front(); },
                             [](const int32_t& v) { return v == 1 ? std::string("Closed") : v == 2 ? "Open" : Decimal(v); },
                             [](const std::string& t) {
                               // The two names are matched with exact case. Closed stores 1, Open
                               // stores 2, "7" stores 7, and text with no leading number stores 0.
                               return t == "Closed" ? 1 : t == "Open" ? 2 : static_cast<int32_t>(tables::LeadingInteger(t));
                             }}));
  using Routes = ValueMapSettings<ConfigValueSTLMap<int32_t, std::string>>;
  Register(std::make_shared<Routes>(
      "Order Routing", config ? &config->Trading().OrderRoutes : nullptr, "#", "Route",
      Routes::Converters{[](const int32_t& k) { return Decimal(k); },
                         [](const std::string& t) { return static_cast<int32_t>(tables::LeadingInteger(t)); },
                         [](const std::string& v) { return v; }, [](const std::string& t) { return t; }}));
  using Options = ValueMapSettings<ConfigValueSTLMap<std::string, std::string>>;
  auto same = [](const std::string& t) { return t; };
  Register(std::make_shared<Options>("Order Routing Options", config ? &config->Trading().OrderRouteOptions : nullptr,
                                     "Key", "Value", Options::Converters{same, same, same, same}));
}

// The map keeps names sorted, so registration order has no effect on the drop-down. "Configuration
// Setting Categories" sorts first and is the table shown when the tab opens.
std::vector<std::string> TableView::Names() const {
  std::vector<std::string> out;
  for (const auto& [name, table] : tables) out.push_back(name);
  return out;
}

void TableView::OnSelect() {
  if (!names.GetSafeHwnd() || !list.GetSafeHwnd()) return;
  std::string text;
  const int at = names.GetCurSel();
  if (at >= 0) names.GetLBText(at, text);
  list.DeleteAllItems();
  while (list.DeleteColumn(0)) {
  }
  const auto found = tables.find(text);
  if (found == tables.end()) return;
  shown = found->second;
  // OnSelect also runs after each successful edit. Filling again at that point would replace the
  // working copy with the stored setting and lose the edits, hence the check.
  if (!shown->Filled()) shown->Fill();
  for (size_t c = 0; c < shown->columns.size(); ++c)
    list.InsertColumn(static_cast<int>(c), shown->columns[c].caption.c_str(), LVCFMT_CENTER, shown->columns[c].width);
  // Items must keep the order of rows, because OnFunction uses the selected item's index to look
  // up its row. InsertItem writes the first cell, so the inner loop starts at 1.
  for (size_t n = 0; n < shown->rows.size(); ++n) {
    const TableRow& row = shown->rows[n];
    if (row.empty()) continue;
    const int item = list.InsertItem(static_cast<int>(n), row.front().c_str());
    for (size_t s = 1; s < row.size(); ++s) list.SetItemText(item, static_cast<int>(s), row[s].c_str());
  }
  // Must come before current is replaced, because shown already points at the new table and only
  // current still knows the old controls.
  for (const auto& f : current) f->Hide();
  current = shown->functions;
  RECT r{};
  names.GetWindowRect(&r);
  owner.ScreenToClient(&r);
  // Each function row is as high as the closed drop-down. With a bottom edge at 40 and a height of
  // 20, the functions start at 50, 72 and 94.
  const LONG h = r.bottom - r.top;
  for (size_t k = 0; k < current.size(); ++k) {
    const LONG t = r.bottom + 10 + static_cast<LONG>(k) * (h + 2);
    current[k]->Show(&owner, RECT{r.left, t, r.right, t + h}, QVFormAdminTables::kFirstFunction + static_cast<UINT>(k));
  }
}

void TableView::OnFunction(UINT id) {
  const size_t k = id - QVFormAdminTables::kFirstFunction;
  if (!shown || k >= shown->functions.size()) return;
  const int item = list.GetSafeHwnd() ? list.GetNextItem(-1, LVNI_SELECTED) : -1;
  // Null when nothing is selected, in which case Remove does nothing. The pointer refers into
  // shown->rows, which Set and Remove rebuild, so it must not be used once Run has returned.
  const TableRow* row = item >= 0 && static_cast<size_t>(item) < shown->rows.size() ? &shown->rows[item] : nullptr;
  if (shown->functions[k]->Run(row)) OnSelect();
}

// ---- the tab

BEGIN_MESSAGE_MAP(QVFormAdminTables, QVAdminTabForm)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

// Always editable, whatever the administration dialog's flag.
QVFormAdminTables::QVFormAdminTables(CWnd* host, bool)
    : QVAdminTabForm(RegisterTablesTemplate(), QVResources::Get().GetFormLayout("QVFormAdminTables"), host, true),
      view(std::make_unique<TableView>(*this)) {
  SetControlObject(kNames, &view->names);
  SetControlObject(kList, &view->list);
}

QVFormAdminTables::~QVFormAdminTables() = default;

BOOL QVFormAdminTables::OnInitDialog() {
  QVAdminTabForm::OnInitDialog();
  TableView& v = *view;
  if (v.names.GetSafeHwnd()) v.names.SetFont(nbui::controls::GetFont("Arial", DpiPoints::ToPixels(12), false, false, false), FALSE);
  if (v.list.GetSafeHwnd()) {
    v.list.SetBkColor(ctl::kSettingsDialogBack);
    v.list.SetTextBkColor(ctl::kSettingsDialogBack);
    v.list.SetTextColor(admintab::kText);
    v.list.SetExtendedStyle(v.list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  }
  if (v.names.GetSafeHwnd()) {
    for (const std::string& name : v.Names()) v.names.AddString(name.c_str());
    // Selecting from code sends no CBN_SELCHANGE, so the first table appears only because OnSelect
    // is called directly below.
    v.names.SetCurSel(0);
  }
  v.OnSelect();
  return TRUE;
}

HBRUSH QVFormAdminTables::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  return admintab::LabelColours(*this, dc, wnd, ctlColor);
}

BOOL QVFormAdminTables::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == kNames && code == CBN_SELCHANGE) return view->OnSelect(), TRUE;
  // The id range allows sixteen functions for a table; the click of a seventeenth would not reach
  // OnFunction.
  if (id >= kFirstFunction && id <= kLastFunction && code == BN_CLICKED) return view->OnFunction(id), TRUE;
  return QVAdminTabForm::OnCommand(wParam, lParam);
}

void QVFormAdminTables::PassValues(QVConfig* config) {
  QVAdminTabForm::PassValues(config);
  // Only map tables that have been displayed write anything, and they assign their whole working
  // copy, edited or not. They write through the setting pointers taken when the view was built,
  // not through config.
  for (const auto& [name, table] : view->tables) table->Save();
}

}  // namespace nbadmin
