#pragma once
// The hot button bar's "Buttons" page: which command each button runs, its label, its
// colours and the order of the buttons, commands chosen by category; and the bar's "Order
// Popups" option. The page works on copies of the bar's four lists and writes them back on
// save. User-interface thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Button.h"
#include "platform/gui/CommonControls.h"
#include "platform/gui/Edit.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/frame/base/WindowSettingsPages.h"
#include "ui/settings/CommandListBox.h"
#include "ui/settings/KeyMappingModel.h"
#include "ui/settings/QVWindowsTabForm.h"

namespace plat { struct DialogTemplate; }

namespace nbui::hotbuttons {

class QVHotButtonsWnd;

// A colour selector: the button's colour, and a sample of the label colour on it.
class HotButtonColourSwatch : public plat::CButton {
 public:
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  void Show(COLORREF back, COLORREF text, bool sample);
  COLORREF back = 0, text = 0;
  bool sample = false;
};

class QVFormWindowsHotButtonsButtons : public nbui::settings::QVWindowsTabForm {
 public:
  static constexpr UINT kTemplate = 1091;
  static constexpr int kButtons = 10996, kCommands = 10997, kAdd = 10589, kRemove = 10594, kDefault = 10592,
                       kLabel = 10907, kMove = 11060, kOrderPopups = 10593, kTopCategory = 10590, kColour = 10591,
                       kFontColour = 11325, kFirstCategoryBox = 17000;
  static constexpr uint32_t kNewColour = 8820355;
  static const plat::DialogTemplate& Template();

  QVFormWindowsHotButtonsButtons(QVHotButtonsWnd& bar, plat::CWnd* parent);
  ~QVFormWindowsHotButtonsButtons() override;

  BOOL OnInitDialog() override;
  void InitValues(nbconfig::QVConfig* config) override;
  void PassValues(nbconfig::QVConfig* config) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnVScroll(UINT code, UINT pos, plat::CScrollBar* bar);

  void RefreshButtonList();
  void RefreshCommandList();
  void UpdateControls();
  void Add();
  void Remove();
  void Default();
  void EditLabel();
  // The up-down control's final position (counted from the bottom).
  void Move(int position);
  // background: "Color", else "Font".
  void PickColour(bool background);
  // The starting category of an open path's category word.
  static int32_t CategoryOfWord(const std::string& word);
  int SelectedButton() const;
  void SelectButton(int index);

  QVHotButtonsWnd& bar;
  std::vector<std::string> names, labels;
  std::vector<uint32_t> colours, fontColours;
  int32_t currentCategory = 9;
  std::map<int32_t, std::vector<nbui::settings::KeyMappingModel::Entry>> categorySets;
  std::vector<nbui::settings::KeyMappingModel::Category> order;
  std::map<int32_t, std::unique_ptr<nbui::controls::QVCheckBox>> categoryBoxes;
  // The colour picker: colour in and out, 0xFF000000 when nothing was chosen; tests set their own.
  std::function<void(COLORREF& colour, const std::string& title)> runColorDialog;

  nbui::settings::CommandListBox buttonList{false, nbui::settings::CommandListBox::kByOrder, true};
  nbui::settings::CommandListBox commandList{false, nbui::settings::CommandListBox::kByOrder, true};
  plat::CButton addButton, removeButton, defaultButton;
  plat::CEdit labelEdit;
  plat::CSpinButtonCtrl moveSpin;
  nbui::controls::QVCheckBox orderPopupsBox;
  HotButtonColourSwatch colourSwatch, fontSwatch;

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  bool refreshing_ = false;
};

// The page in the bar's settings book: hosts the form and saves it with the book.
class HotButtonsSettingsPage : public frame::FormHostPage<QVFormWindowsHotButtonsButtons> {
 public:
  static constexpr UINT kTemplate = 11386;
  explicit HotButtonsSettingsPage(QVHotButtonsWnd& bar);
  QVHotButtonsWnd& bar;
};

// Makes the bar's settings book offer its "Style" and "Buttons" pages.
void InstallHotButtonsPages();

}  // namespace nbui::hotbuttons
