#pragma once
// The key mapping pages: the settings dialog's "Keyboard Mapping" tab (the main key map
// "CommandMap" with its filters and keyboard options) and its reduced twin, the order
// pop-up's key page ("PopupCommandMap" on the bare letters and digits). Both list the
// mappable keys on the left and one category's commands on the right and keep every edit in
// a working copy of their map until the page is saved. User-interface thread only.
#include <functional>
#include <memory>
#include <string>

#include "config/ValueAtomic.h"
#include "platform/gui/Button.h"
#include "platform/gui/ComboBox.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/settings/CommandListBox.h"
#include "ui/settings/KeyMappingModel.h"
#include "ui/settings/QVWindowsTabForm.h"

namespace plat { struct DialogTemplate; }

namespace nbui::settings {

class QVOptionsDlg;

class KeyMappingPage : public QVWindowsTabForm {
 public:
  static constexpr int kKeyList = 10958, kCommandList = 10957, kMap = 10263, kUnmap = 10268, kSort = 10267,
                       kTopCategory = 10261, kCategorySelector = 17000;

  KeyMappingPage(UINT templateId, const char* layoutName, frame::ConfigEmbed* embed, plat::CWnd* parent, bool markPlainKeys);
  ~KeyMappingPage() override;

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(plat::MSG* msg) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  void RefreshKeyList();
  void RefreshCommandList();
  void OnSelectionChange();
  void OnCategoryChange();
  void OnMap();
  void OnUnmap();
  // Ctrl+Up/Down steps the category; another key selects the first key of that virtual key.
  // True when the key was used.
  bool HandleKey(UINT virtualKey, bool ctrl);

  // Asks an OK/Cancel question; true for OK. The program's message box unless a test sets its own.
  std::function<bool(const std::string&)> confirm;

  KeyMappingModel model;
  CommandListBox keyList;
  CommandListBox commandList;
  plat::CButton mapButton, unmapButton;
  nbui::controls::QVCheckBox sortBox;
  plat::CComboBox categorySelector;
  nbconfig::ValueBool sortValue{false};
  int32_t lastShownCategory = -1;

 protected:
  // Whether the key item passes the key list's filters.
  virtual bool KeyShown(nbconfig::QVKeyStroke) const { return true; }
  // Whether the key list needs refilling under the current switches (remembering them).
  virtual bool KeyFilterChanged() = 0;
  virtual bool EnhancedShown() const { return false; }
  bool TestMode() const;
  // The user's name of a built-in page name, else the text.
  std::string DisplayName(const std::string& text) const;
};

class QVFormKeyboardMapping2 : public KeyMappingPage {
 public:
  static constexpr UINT kTemplate = 1041;
  static constexpr int kShift = 10266, kCtrl = 10262, kAlt = 10260, kMultiple = 10269, kEnhanced = 10270,
                       kAltAlt = 10271, kSpaceToTab = 11131, kDisableCloseouts = 10049, kPopulate = 10264,
                       kSmallPopup = 10279, kLargePopup = 10307;
  static const plat::DialogTemplate& Template();

  explicit QVFormKeyboardMapping2(QVOptionsDlg* dialog);
  ~QVFormKeyboardMapping2() override;
  // The settings dialog's line for this page.
  static void Register();

  BOOL OnInitDialog() override;
  void InitValues(nbconfig::QVConfig* config) override;
  void PassValues(nbconfig::QVConfig* config) override;
  void RefreshPage(nbconfig::QVConfig* config) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // Space as Tab on the live key maps 1 and 3, as the check box says.
  void ApplySpaceAsTab(bool spaceAsTab);

  QVOptionsDlg* dialog;
  nbui::controls::QVCheckBox shiftBox, ctrlBox, altBox, multipleBox, enhancedBox, altAltBox, spaceToTabBox, disableCloseoutsBox,
      populateBox, smallPopupBox, largePopupBox;
  nbconfig::ValueBool shiftValue{true}, ctrlValue{true}, altValue{true}, multipleValue{false}, enhancedValue{false};

 protected:
  bool KeyShown(nbconfig::QVKeyStroke k) const override;
  bool KeyFilterChanged() override;
  bool EnhancedShown() const override { return enhancedValue.value; }

 private:
  bool filled_ = false;
  bool last_[5]{};
};

class FormMouseStyleKeyboardMapping : public KeyMappingPage {
 public:
  static constexpr UINT kTemplate = 1042;
  static const plat::DialogTemplate& Template();
  // A-Z and 0-9 without modifiers.
  static const std::set<nbconfig::QVKeyStroke>& PopupKeys();

  FormMouseStyleKeyboardMapping(frame::ConfigEmbed* embed, plat::CWnd* parent);
  ~FormMouseStyleKeyboardMapping() override;

  void InitValues(nbconfig::QVConfig* config) override;
  void PassValues(nbconfig::QVConfig* config) override;
  void RefreshPage(nbconfig::QVConfig* config) override;

 protected:
  bool KeyFilterChanged() override;

 private:
  bool filled_ = false;
  bool lastSort_ = false;
};

}  // namespace nbui::settings
