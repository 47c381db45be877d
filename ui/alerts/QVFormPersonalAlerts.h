#pragma once
// The "Personal Alerts" page of the settings dialog: the trader's alerts in a list, a small
// form that enters a new one (symbol, price or volume, colour, sound, expiry, note, show
// message), Delete and Clear All, colour and show-message keys on the selected row, CSV
// import and export, and the two switches of the alert popups. The list is a working copy:
// filled from "AlertMap" on every show and written back (then emptied) on every hide and on
// OK. User-interface thread only.
#include <functional>
#include <memory>
#include <string>

#include "platform/gui/DateTimeCtrl.h"
#include "ui/alerts/AlertTexts.h"
#include "ui/alerts/PersonalTickerColorComboBox.h"
#include "ui/alerts/QVListCtrl.h"
#include "ui/controls/ColoredComboBox.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/controls/QVEditValidate.h"
#include "ui/controls/StockInput.h"
#include "ui/settings/QVTabForm.h"

namespace nbui::draw {
class DETextInRect;
}  // namespace nbui::draw
namespace nbui::settings {
class QVOptionsDlg;
}  // namespace nbui::settings
namespace nbui::draw {
class StandardButton;
}  // namespace nbui::draw

namespace nbui::alerts {

class QVFormPersonalAlerts : public nbui::settings::QVTabForm {
 public:
  static constexpr UINT kTemplate = 1060;
  static constexpr int kPrice = 10851, kPriceKind = 11350, kVolume = 10853, kShowMessage = 10448, kColour = 10720,
                       kPlaySound = 10456, kNone = 10446, kExpiry = 10786, kNote = 11115, kList = 10928,
                       kKeepOpen = 11370, kCascade = 31721, kSound = 10721, kSymbol = 10852;

  explicit QVFormPersonalAlerts(plat::CWnd* parent);
  ~QVFormPersonalAlerts() override;
  // The settings dialog's line for this page.
  static void Register();

  BOOL OnInitDialog() override;
  void InitValues(nbconfig::QVConfig* config) override {}
  void RefreshPage(nbconfig::QVConfig* config) override;
  void PassValues(nbconfig::QVConfig* config) override;
  BOOL PreTranslateMessage(plat::MSG* msg) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  void UpdateAddButton();
  void OnPriceChanged();
  void OnSymbolChanged();
  void OnVolumeChanged();
  void OnNoExpiration();
  void CheckExpiration();
  void OnAdd();
  void OnDelete();
  void OnClearAll();
  void OnListDoubleClick();
  void OnImport();
  void OnExport();

  bool AddEnabled() const;
  bool DeleteEnabled() const;
  bool ClearAllEnabled() const;
  std::string Hint() const;
  std::string SymbolText() const;

  // The message boxes; tests answer them.
  std::function<void(const std::string& text)> messageBox;

  double priceValue = 0;
  bool expirationInPast = false;
  nbui::controls::QVCheckBox noneBox, playSoundBox, showMessageBox, keepOpenBox, cascadeBox;
  nbui::controls::QVEditValidateCharArray volumeEdit, priceEdit, noteEdit;
  PersonalTickerColorComboBox colourCombo;
  nbui::controls::ColoredComboBox soundCombo, priceKindCombo;
  QVListCtrl list;
  // Made from a layout, so it deletes itself with its window (the dialog closes the host first).
  nbui::controls::StockInput* symbolEntry = nullptr;
  plat::CDateTimeCtrl expiryPicker;
  // The date picker's font while "None" is ticked: Microsoft Sans Serif 9 (shared, not owned).
  plat::CFont* noExpiryFont = nullptr;
  // The page's standard font of its edits and the date picker otherwise.
  plat::CFont* StandardFont() const { return fixedMediumFont ? fixedMediumFont : titleFont; }
  std::unique_ptr<nbui::draw::StandardButton> deleteButton, addButton, clearAllButton, importButton, exportButton;
  std::shared_ptr<nbui::draw::DETextInRect> volumeLabel;

 private:
  nbconfig::QVConfig* Config() const;
  bool SymbolIsIndex() const;
  void ShowVolume(bool show);
  void Message(const std::string& text);
  void Repaint();
  struct Host;
  std::unique_ptr<Host> host_;
  bool filling_ = false;
};

}  // namespace nbui::alerts
