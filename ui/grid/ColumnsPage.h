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

#include "platform/gui/Button.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/CommonControls.h"
#include "platform/gui/Edit.h"
#include "platform/gui/ListBox.h"
#include "ui/controls/ShadeButton.h"
#include "ui/frame/WindowSettingsPages.h"
#include "ui/grid/ColumnSpec.h"
#include "ui/grid/WeakCallbackList.h"

class QVColumnedWnd2;
class QVCheckBox;
namespace OffDrawGraphics {
class Canvas;
}

class QVFormWindowsColumns : public SettingsPage {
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

  QVFormWindowsColumns(QVColumnedWnd2& window, CWnd* parent);
  ~QVFormWindowsColumns() override;

  // Enters the template once.
  static void RegisterTemplate();
  // The window's listeners: the column pages open on it (they reload their colours).
  static WeakCallbackList& Listeners(QVColumnedWnd2& window);

  BOOL OnInitDialog() override;
  void SavePage() override { PassValues(); }
  void InitValues();
  void PassValues();

  void FillAvailableList();
  void FillChosenList();
  void OnChosenSelChange();
  void ApplyEdits();
  void OnAdd();
  void OnDelete();
  void OnSwitch();
  void OnSortModeChange();
  void OnSortDirectionChange();
  void OnArgumentChange();
  void OnCaptionChange();
  void OnCategoryChange();
  void OnShowAll(bool all);
  void OnColourCheck();
  // An up-down scroll message (SB_THUMBPOSITION moves the selected column).
  void OnUpDown(UINT code, int position);
  void LoadPositionColors();
  void StorePositionColors();
  void PickColour(bool longSide);
  // The page colour and the drawn labels ("Minutes:" while the column takes minutes).
  void PaintLabels(OffDrawGraphics::Canvas& canvas);
  // The chosen list's line for a column.
  std::string ChosenLine(const ColumnSpec& spec) const;

  // The colour picker: colour in and out, 0xFF000000 when nothing was chosen.
  std::function<void(COLORREF& colour, const std::string& description)> runColourPicker;

  // The working copy and the page values.
  ColumnSpecList working;
  std::vector<ColumnDef> available;
  std::vector<std::string> categories;
  std::string caption, argument, category;
  double width = 0;
  int sortDirection = 1;
  int sortMode = 0;
  bool showAll = false;
  bool colourByPosition = false;
  COLORREF longColour = 0x00FF00, shortColour = 0x0000FF;
  bool sortable = true;
  bool minutesShown = false;
  std::string kindName;

  CListBox chosenList, availableList;
  CSpinButtonCtrl upDown;
  CEdit captionEdit;
  CShadeButtonST addButton, deleteButton, switchButton, longButton, shortButton;
  CButton longSwatch, shortSwatch;
  CComboBox layoutsCombo, sortCombo, sortModeCombo, argumentCombo, categoryCombo;
  std::unique_ptr<QVCheckBox> unusedRadio, allRadio, colourCheck;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  QVColumnedWnd2& grid_;
  bool IsPositions() const;
  const ColumnDef* FindDef(const ColumnIDPtr& id) const;
  void SelectChosen(int index);
  void ReloadEditors();
  void SetUpDown(int selected);
  void DrawSwatch(const DRAWITEMSTRUCT& item);
  bool loading_ = false;
  std::shared_ptr<CallbackListener> listener_;
};

// Installs the page's maker for grid windows' settings dialogs.
void InstallColumnsPageMaker();
