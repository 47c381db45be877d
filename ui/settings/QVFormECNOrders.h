#pragma once
// The settings dialog's "ECN Orders" tab: a shave amount per market in a spin list, the
// parameters of the Nasdaq through commands (shown only while one of them has a key) and the
// three ECN order flags. A control left as it was loaded keeps the stored value, so an
// untouched save writes nothing. User-interface thread only.
#include <map>
#include <string>

#include "platform/gui/CommonControls.h"
#include "platform/gui/Button.h"
#include "ui/controls/CheckListBox.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/settings/QVTabForm.h"

namespace nbui::settings {

class QVOptionsDlg;

// A shave row: the value stands for `digits` decimals of a price unit.
class ShaveItem : public nbui::controls::CheckTextDoubleItemValue2 {
 public:
  // A row of 3 to 6 digits with its spin range and acceleration.
  ShaveItem(std::string name, int digits);
  // "." then the value padded with zeros to the digits (".002").
  std::string ValueText() const override;
  int ExtraPixels() const override;
  int digits() const { return decimals; }
};

// The texts beside the through spins.
namespace EcnOrdersText {
// p / 100 with two decimals ("0.05", "1.50").
std::string Decimal(int position);
// p / 100 in 128ths, reduced ("3/64", "1 1/2", "2").
std::string Fraction(int position);
}  // namespace EcnOrdersText

class QVFormECNOrders : public QVTabForm {
 public:
  static constexpr UINT kTemplate = 1038;
  static constexpr int kShaveList = 10952, kHideAll = 10226, kNonRoutable = 10227, kAddOnly = 10228;
  static constexpr int kHiddenDecimal = 11034, kAmount2Decimal = 11026, kAmount1Decimal = 11031,
                       kHiddenSpin = 11035, kHiddenFraction = 11033, kHiddenSizeSpin = 11037,
                       kHiddenSizeText = 11036, kAmount2Spin = 11027, kAmount2Fraction = 11025, kTiers2Spin = 11029,
                       kTiers2Text = 11028, kTiers1Spin = 11039, kTiers1Text = 11038, kAmount1Spin = 11032,
                       kAmount1Fraction = 11030;
  // The through commands, in lookup order; pairs of them name the key texts.
  static constexpr const char* kThroughCommands[8] = {
      "ISLDBuyThrough",       "ISLDSellThrough",       "ISLDBuyThrough2",      "ISLDSellThrough2",
      "ISLDHiddenBuyThrough", "ISLDHiddenSellThrough", "ISLDHiddenBidThrough", "ISLDHiddenOfferThrough"};

  explicit QVFormECNOrders(QVOptionsDlg* dialog);
  ~QVFormECNOrders() override;
  // Puts the tab's maker into the settings dialog.
  static void Register();

  BOOL OnInitDialog() override;
  void InitValues(nbconfig::QVConfig* config) override;
  void PassValues(nbconfig::QVConfig* config) override;
  // The through commands' keys into the panel's texts.
  void RefreshPage(nbconfig::QVConfig* config) override;
  BOOL PreTranslateMessage(plat::MSG* msg) override;
  HBRUSH OnCtlColor(plat::CDC* dc, plat::CWnd* wnd, UINT ctlColor);
  void OnVScroll(UINT code, UINT pos, plat::CScrollBar* bar);

  // Sets a spin (clamped by it) and its texts.
  void SetSpin(plat::CSpinButtonCtrl& spin, int position);
  // The texts of one spin from its position.
  void UpdateTexts(const plat::CSpinButtonCtrl& spin);
  ShaveItem* Row(int index) const;

  nbui::controls::CheckListBoxSpin shaveList;
  nbui::controls::QVCheckBox hideAllBox, nonRoutableBox, addOnlyBox;
  plat::CStatic hiddenDecimal, amount2Decimal, amount1Decimal;
  plat::CSpinButtonCtrl hiddenSpin;
  plat::CStatic hiddenFraction;
  plat::CSpinButtonCtrl hiddenSizeSpin;
  plat::CStatic hiddenSizeText;
  plat::CSpinButtonCtrl amount2Spin;
  plat::CStatic amount2Fraction;
  plat::CSpinButtonCtrl tiers2Spin;
  plat::CStatic tiers2Text;
  plat::CSpinButtonCtrl tiers1Spin;
  plat::CStatic tiers1Text;
  plat::CSpinButtonCtrl amount1Spin;
  plat::CStatic amount1Fraction;
  // Whether a through command has a key (the panel is shown).
  bool throughPanel = false;

  DECLARE_MESSAGE_MAP()
};

}  // namespace nbui::settings
