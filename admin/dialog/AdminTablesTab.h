#pragma once
// The Tables tab: configuration data as tables, one shown at a time, picked from a drop-down;
// three of them edit map settings, and any can be saved to a comma-separated file.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "admin/dialog/QVAdminTabForm.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/Edit.h"
#include "platform/gui/ListCtrl.h"
#include "ui/controls/ShadeButton.h"

namespace nbadmin {

using TableRow = std::vector<std::string>;

// A function of a table: its controls under the drop-down and what pressing them does.
class TableFunc {
 public:
  virtual ~TableFunc() = default;
  // Creates the controls on first use, then only moves and shows them.
  virtual void Show(plat::CWnd* parent, const plat::RECT& rect, UINT id) = 0;
  virtual void Hide() = 0;
  // True when the table must be redrawn.
  virtual bool Run(const TableRow* selected) = 0;
};

class ButtonFunc : public TableFunc {
 public:
  explicit ButtonFunc(std::string caption) : caption(std::move(caption)) {}
  void Show(plat::CWnd* parent, const plat::RECT& rect, UINT id) override;
  void Hide() override;
  bool Run(const TableRow*) override { return false; }

  std::string caption;
  nbui::controls::CShadeButtonST button;
};

class SingleFunctionFunc : public ButtonFunc {
 public:
  SingleFunctionFunc(std::string caption, std::function<bool()> action)
      : ButtonFunc(std::move(caption)), action(std::move(action)) {}
  bool Run(const TableRow*) override { return action(); }
  std::function<bool()> action;
};

class SelectionFunctionFunc : public ButtonFunc {
 public:
  SelectionFunctionFunc(std::string caption, std::function<bool(const TableRow*)> action)
      : ButtonFunc(std::move(caption)), action(std::move(action)) {}
  bool Run(const TableRow* selected) override { return action(selected); }
  std::function<bool(const TableRow*)> action;
};

// A key edit, a value edit and a button.
class KVEditFunc : public TableFunc {
 public:
  KVEditFunc(std::string caption, std::function<bool(const std::string&, const std::string&)> action)
      : caption(std::move(caption)), action(std::move(action)) {}
  void Show(plat::CWnd* parent, const plat::RECT& rect, UINT id) override;
  void Hide() override;
  bool Run(const TableRow*) override;

  std::string caption;
  std::function<bool(const std::string&, const std::string&)> action;
  plat::CEdit keyEdit, valueEdit;
  nbui::controls::CShadeButtonST button;
};

struct TableColumn {
  std::string caption;
  int width;
};

class TableSpec {
 public:
  explicit TableSpec(std::string name);
  virtual ~TableSpec() = default;
  virtual void Fill() {}
  virtual void Save() {}
  bool Filled() const { return !columns.empty(); }

  // The header and the rows, comma-separated, a line each.
  std::string Csv() const;
  // Asks for a file and writes the table to it; false (no redraw).
  bool SaveToFile();

  std::string name;
  std::vector<std::shared_ptr<TableFunc>> functions;
  std::vector<TableColumn> columns;
  std::vector<TableRow> rows;
};

class ConfigSettingCategories : public TableSpec {
 public:
  ConfigSettingCategories() : TableSpec("Configuration Setting Categories") {}
  void Fill() override;
};

class ConfigSettings : public TableSpec {
 public:
  // config: the configuration whose settings are listed (none: no rows).
  explicit ConfigSettings(nbconfig::QVConfig* config) : TableSpec("Configuration Settings"), config(config) {}
  void Fill() override;
  nbconfig::QVConfig* const config;
};

namespace tables {
// Leading white space skipped, an optional sign, the digits up to the first other character;
// 0 when there is none.
long long LeadingInteger(const std::string& text);
// The cell as a comma-separated file holds it: quoted, its quotes doubled, when it holds a
// comma, a quote or a line end; else as it is.
std::string CsvField(const std::string& cell);
}  // namespace tables

// An editor of a map setting: a working copy shown as rows, set and removed by key, written
// back only when the table was shown.
template <class Setting>
class ValueMapSettings : public TableSpec {
 public:
  using Map = std::decay_t<decltype(std::declval<Setting>().value)>;
  using Key = typename Map::key_type;
  using Value = typename Map::mapped_type;
  struct Converters {
    std::function<std::string(const Key&)> keyText;
    std::function<Key(const std::string&)> textKey;
    std::function<std::string(const Value&)> valueText;
    std::function<Value(const std::string&)> textValue;
  };

  ValueMapSettings(std::string name, Setting* setting, std::string keyCaption, std::string valueCaption,
                   Converters converters)
      : TableSpec(std::move(name)),
        setting(setting),
        keyCaption(std::move(keyCaption)),
        valueCaption(std::move(valueCaption)),
        convert(std::move(converters)) {
    functions.push_back(std::make_shared<KVEditFunc>(
        "Set", [this](const std::string& key, const std::string& value) { return Set(key, value); }));
    functions.push_back(
        std::make_shared<SelectionFunctionFunc>("Remove", [this](const TableRow* row) { return Remove(row); }));
  }

  void Fill() override {
    columns = {{keyCaption, 100}, {valueCaption, 500}};
    if (setting != nullptr) working = setting->value;
    loaded = true;
    Rebuild();
  }
  void Save() override {
    if (loaded && setting != nullptr) setting->Assign(working, true);
  }
  // Empty texts convert like any other (an empty key is the zero key).
  bool Set(const std::string& keyText, const std::string& valueText) {
    working[convert.textKey(keyText)] = convert.textValue(valueText);
    Rebuild();
    return true;
  }
  bool Remove(const TableRow* row) {
    if (row == nullptr || row->empty()) return false;
    if (working.erase(convert.textKey(row->front())) == 0) return false;
    Rebuild();
    return true;
  }
  void Rebuild() {
    rows.clear();
    for (const auto& [k, v] : working) rows.push_back({convert.keyText(k), convert.valueText(v)});
  }

  Setting* setting;
  Map working;
  bool loaded = false;
  std::string keyCaption, valueCaption;
  Converters convert;
};

class QVFormAdminTables;

// The drop-down, the list view, the tables by name and the functions of the one shown.
struct TableView {
  explicit TableView(QVFormAdminTables& owner);

  void Register(std::shared_ptr<TableSpec> table) { tables[table->name] = std::move(table); }
  // Shows the table named by the drop-down's text.
  void OnSelect();
  void OnFunction(UINT id);
  std::vector<std::string> Names() const;

  QVFormAdminTables& owner;
  plat::CComboBox names;
  plat::CListCtrl list;
  std::map<std::string, std::shared_ptr<TableSpec>> tables;
  std::shared_ptr<TableSpec> shown;
  std::vector<std::shared_ptr<TableFunc>> current;
};

class QVFormAdminTables : public QVAdminTabForm {
 public:
  static constexpr UINT kTemplate = 1022;
  static constexpr UINT kNames = 10641, kList = 10925, kFirstFunction = 17000, kLastFunction = 17015;
  QVFormAdminTables(plat::CWnd* host, bool editable);
  ~QVFormAdminTables() override;

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  HBRUSH OnCtlColor(plat::CDC* dc, plat::CWnd* wnd, UINT ctlColor);
  void PassValues(nbconfig::QVConfig* config) override;

  std::unique_ptr<TableView> view;

  DECLARE_MESSAGE_MAP()
};

}  // namespace nbadmin
