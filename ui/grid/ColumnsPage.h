#pragma once
// The "Columns" settings page of a grid window: the user builds the window's column list
// from the kind's catalogue by category, orders, removes and renames columns, picks a
// parameterised column's argument, sets sort directions and whether several columns sort,
// switches to one of the kind's standard layouts and, for the positions window, marks
// columns coloured by the position's side and picks the long and short colours. The page
// edits a working copy that reaches the window only when the page is saved; the colours are
// written at once. User-interface thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/ValueAtomic.h"
#include "platform/gui/Button.h"
#include "platform/gui/CommonControls.h"
#include "platform/gui/ListBox.h"
#include "ui/controls/ColoredComboBox.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/controls/QVEditValidate.h"
#include "ui/controls/ShadeButton.h"
#include "ui/frame/base/WindowSettingsPages.h"
#include "ui/grid/ColumnSpec.h"
#include "ui/grid/WeakCallbackList.h"
#include "ui/settings/QVWindowsTabForm.h"

namespace nbui::draw {
class DETextInRect;
}  // namespace nbui::draw

namespace nbui::grid {

class QVColumnedWnd2;
class LayoutColumnedWnd2;

class QVFormWindowsColumns : public nbui::settings::QVWindowsTabForm {
 public:
  static constexpr UINT kTemplate = 1088;
  enum : int {
    kChosenList = 10994, kUpDown = 11058, kCaptionEdit = 10903, kAddButton = 10580, kDeleteButton = 10581,
    kLayoutsCombo = 10771, kSwitchButton = 10585, kSortCombo = 10769, kSortModeCombo = 10770,
    kAvailableList = 10993, kUnusedRadio = 10588, kAllRadio = 10586, kArgumentCombo = 10764,
    kCategoryCombo = 10765, kColourCheck = 10589, kLongButton = 11143, kShortButton = 11144,
    kLongSwatch = 11146, kShortSwatch = 11147
  };
  // The combos' items and the numbers they stand for.
  static constexpr const char* kSortLabels[3] = {"No Sort", "Ascend", "Descend"};
  static constexpr int kSortValues[3] = {1, 0, 2};

  QVFormWindowsColumns(QVColumnedWnd2& window, plat::CWnd* parent);
  ~QVFormWindowsColumns() override;

  // Enters the template once.
  static void RegisterTemplate();
  // The window's listeners: the column pages open on it (they reload their colours).
  static WeakCallbackList& Listeners(QVColumnedWnd2& window);

  BOOL OnInitDialog() override;
  void InitValues(nbconfig::QVConfig* config) override;
  void PassValues(nbconfig::QVConfig* config) override;
  bool OKToCloseOut() override { return true; }
  bool OKToCancel() override { return true; }

  void FillAvailableList();
  void FillChosenList();
  void OnChosenSelChange();
  // The selected column again from the edited caption, argument and sort direction.
  virtual void ApplyEdits();
  void OnAdd();
  void OnDelete();
  void OnSwitch();
  void OnSortModeChange();
  void OnSortDirectionChange();
  void OnArgumentChange();
  void OnCaptionChange();
  void OnCategoryChange();
  // A click on "Unused" (false) or "All" (true).
  void OnShowAll(bool all);
  void OnColourCheck();
  // An up-down scroll message (SB_THUMBPOSITION moves the selected column).
  void OnUpDown(UINT code, int position);
  void LoadPositionColors();
  void StorePositionColors();
  void PickColour(bool longSide);
  // The chosen list's line for a column.
  std::string ChosenLine(const ColumnSpec& spec) const;

  // The colour picker: colour in and out, 0xFF000000 when nothing was chosen.
  std::function<void(COLORREF& colour, const std::string& description)> runColourPicker;

  // The working copy and the available definitions of the category shown.
  ColumnSpecList working;
  std::vector<ColumnDef> available;
  std::vector<std::string> categories;
  // The page values, bound to their controls.
  nbconfig::ValueString caption{""}, argument{""}, category{""};
  nbconfig::ValueRp width{nbconfig::Rp()};
  nbconfig::ValueAtomic<long> sortDirection{1}, sortMode{0};
  nbconfig::ValueBool showAll{false}, colourByPosition{false};
  COLORREF longColour = 0x00FF00, shortColour = 0x0000FF;
  bool sortable = true;
  bool minutesShown = false;
  std::string kindName;

  plat::CListBox chosenList, availableList;
  plat::CSpinButtonCtrl upDown;
  nbui::controls::QVEditValidateCharArrayNotAllowed captionEdit{""};
  nbui::controls::CShadeButtonST addButton, deleteButton, switchButton, longButton, shortButton;
  plat::CButton longSwatch, shortSwatch;
  // Light text on the lists' black, like the page's lists; boxes on the page colour.
  nbui::controls::ColoredComboBox layoutsCombo{0, 0xFFFFFF}, sortCombo{0, 0xFFFFFF}, sortModeCombo{0, 0xFFFFFF},
      argumentCombo{0, 0xFFFFFF}, categoryCombo{0, 0xFFFFFF};
  nbui::controls::QVCheckBox unusedRadio{nbui::draw::GraphicsUnits::rgb_color(0xFFFFFF), nbui::draw::GraphicsUnits::rgb_color(0x73846B), 0, false};
  nbui::controls::QVCheckBox allRadio{nbui::draw::GraphicsUnits::rgb_color(0xFFFFFF), nbui::draw::GraphicsUnits::rgb_color(0x73846B), 0, false};
  nbui::controls::QVCheckBox colourCheck{nbui::draw::GraphicsUnits::rgb_color(0xFFFFFF), nbui::draw::GraphicsUnits::rgb_color(0x73846B), 0, false};
  // The drawn labels, "Minutes:" among them.
  std::vector<std::shared_ptr<nbui::draw::DETextInRect>> labels;
  std::shared_ptr<nbui::draw::DETextInRect> minutesLabel;

 protected:
  // A page of its own template and form layout over the same controls (absent ones are left out).
  // kind: the descriptor whose catalogue and named sets the page offers (the grid's own when null).
  QVFormWindowsColumns(QVColumnedWnd2& window, plat::CWnd* parent, nbui::frame::ConfigEmbed* embed, UINT templateId,
                       const char* formLayout, const LayoutColumnedWnd2* kind = nullptr);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  const ColumnDef* FindDef(const ColumnIDPtr& id) const;
  void SelectChosen(int index);
  QVColumnedWnd2& grid_;
  const LayoutColumnedWnd2& kind_;

 private:
  bool IsPositions() const;
  void ReloadEditors();
  void RedrawLabels();
  void SetUpDown(int selected);
  void DrawSwatch(const plat::DRAWITEMSTRUCT& item);
  bool loading_ = false;
  std::shared_ptr<CallbackListener> listener_;
};

// The page inside the window's settings dialog: hosts the form, shows it and saves it with
// the dialog.
class ColumnsSettingsPage : public nbui::frame::FormHostPage<QVFormWindowsColumns> {
 public:
  static constexpr UINT kTemplate = 11398;
  ColumnsSettingsPage(QVColumnedWnd2& window, plat::CWnd* parent);
  bool OKToCloseOut() override { return !form || form->OKToCloseOut(); }
  QVColumnedWnd2& grid;
};

// Installs the page's maker for grid windows' settings dialogs.
void InstallColumnsPageMaker();

}  // namespace nbui::grid
