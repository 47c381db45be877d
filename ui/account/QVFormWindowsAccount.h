#pragma once
// The "Account" page of one account window's settings dialog: the chosen rows in order with
// their captions, the rows on offer ("Unused" or "All"), add, delete, move, caption editing
// and "Set as:" a preset. Edits go to a working copy, stored in the window's "ROWS" on save.
// User-interface thread only.
#include <memory>
#include <string>

#include "platform/gui/CommonControls.h"
#include "platform/gui/ListBox.h"
#include "ui/account/AccountRowsPageModel.h"
#include "ui/controls/ColoredComboBox.h"
#include "ui/controls/QVCheckBox.h"
#include "platform/gui/Edit.h"
#include "ui/controls/ShadeButton.h"
#include "ui/frame/base/WindowSettingsPages.h"
#include "ui/settings/QVWindowsTabForm.h"

namespace plat { struct DialogTemplate; }

namespace nbui::account {

class LayoutAccount2;
class QVAccountWnd2;

class QVFormWindowsAccount : public nbui::settings::QVWindowsTabForm {
 public:
  static constexpr UINT kTemplate = 1086;
  static constexpr int kChosenList = 10992, kMoveSpin = 11057, kCaptionEdit = 10901, kAdd = 10572, kDelete = 10573,
                       kAvailableList = 10991, kUnused = 10576, kAll = 10575, kPresetCombo = 10761, kSetAs = 10574;

  QVFormWindowsAccount(QVAccountWnd2& window, plat::CWnd* parent);
  ~QVFormWindowsAccount() override;
  static const plat::DialogTemplate& Template();

  BOOL OnInitDialog() override;
  void InitValues(nbconfig::QVConfig* config) override;
  void PassValues(nbconfig::QVConfig* config) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnVScroll(UINT code, UINT pos, plat::CScrollBar* bar);

  // Mirrors the model into the controls.
  void ShowModel();
  // Reads the selections of the two lists into the model.
  void ReadSelections();

  QVAccountWnd2& window;
  std::shared_ptr<LayoutAccount2> layout;
  ValueAccountWnd2Specs* rowsValue = nullptr;
  AccountRowsPageModel model;
  nbconfig::ValueBool showAll{false};
  plat::CListBox chosenList;
  // Any character is accepted.
  plat::CEdit captionEdit;
  nbui::controls::CShadeButtonST addButton, deleteButton, setButton;
  plat::CSpinButtonCtrl moveSpin;
  plat::CListBox availableList;
  nbui::controls::QVCheckBox unusedRadio, allRadio;
  nbui::controls::ColoredComboBox presetCombo;

  DECLARE_MESSAGE_MAP()
};

// Hosts the page in the settings dialog.
class AccountSettingsPage : public frame::FormHostPage<QVFormWindowsAccount> {
 public:
  static constexpr UINT kTemplate = 21086;
  explicit AccountSettingsPage(QVAccountWnd2& window);
};

// Makes account windows offer the page.
void InstallAccountWnd2Page();

}  // namespace nbui::account
