#pragma once
// The "MM Boxes" Layout sub-page: the montage's level 1 layout editor. A template of nine
// rows by five visible columns shows the placed fields as black boxes with their labels;
// fields are dragged in from the data field list, moved inside the template and dragged out
// to remove them. A double-click edits a label, a right-click sets a row's spacing, the two
// boxes choose aligned columns or best fit, the samples choose the label and data fonts.
// Everything is a copy until the tab is left (OKToCloseOut), which writes "Q2Fonts",
// "Q2L1Flds", "Q2L1XFlds", the live layout and the user's field catalogue and relays out
// every montage. User-interface thread only.
#include <functional>
#include <memory>
#include <string>

#include "ui/controls/QVCheckBox.h"
#include "ui/controls/ShadeButton.h"
#include "ui/quote/L1LayoutEditor.h"
#include "ui/settings/quote/MMBoxesPages.h"

namespace nbui::controls { class NBFont; }

namespace nbui::settings {

class QVFormWindowsEqLevel1 : public QVMMBoxes2TabForm {
 public:
  static constexpr int kTemplateGrid = nbui::quote::L1LayoutEditor::kTemplateGrid, kColumnStrip = nbui::quote::L1LayoutEditor::kColumnStrip,
                       kLeftArrow = nbui::quote::L1LayoutEditor::kLeftArrow, kRightArrow = nbui::quote::L1LayoutEditor::kRightArrow;
  static constexpr int kFieldList = nbui::quote::L1LayoutEditor::kFieldList, kAligned = nbui::quote::L1LayoutEditor::kAligned,
                       kBestFit = nbui::quote::L1LayoutEditor::kBestFit;
  static constexpr int kUseDefault = 11131, kLevel1Setup = 4, kLevel2Setup = 11132, kNetImbalance = 11172;
  static constexpr int kLabelSample = 11177, kDataSample = 11178;
  static constexpr UINT kSpacingDefault = nbui::quote::L1LayoutEditor::kSpacingDefault, kSpacingOther = nbui::quote::L1LayoutEditor::kSpacingOther;
  static constexpr const char* kDefaultLayoutText =
      "Q2L1XFLDS:1:0,0,0,0,0,0,0,0,0,0,1,0,0,1,0,1,5,0,2,9,0,999,999,1,0,2,1,1,6,1,2,10,1,999,999,2,0,3,2,1,7,2,2,11,"
      "2,999,999,3,0,4,3,1,8,3,2,12,3,999,999,4,999,999,5,999,999,6,999,999,7,999,999,8,999,999";

  explicit QVFormWindowsEqLevel1(plat::CWnd* owner);
  ~QVFormWindowsEqLevel1() override;
  static const plat::DialogTemplate& Template();

  BOOL OnInitDialog() override;
  plat::CWnd* CreateControlObject(const plat::DialogItemTemplate& item) override;
  BOOL PreTranslateMessage(plat::MSG* msg) override;
  void OnDrawItem(int id, LPDRAWITEMSTRUCT dis);
  HBRUSH OnCtlColor(plat::CDC* dc, plat::CWnd* wnd, UINT ctlColor);
  void OnChooseLabelFont();
  void OnChooseDataFont();
  void OnLevel1Setup() { OpenLevel1Setup(config); }
  void OnLevel2Setup() { OpenLevel2Setup(config); }
  void OnUseDefault();
  void OnToggleAlignment() { editor.ToggleAlignment(); }
  void PassValues(nbconfig::QVConfig* config) override;
  bool OKToCloseOut() override;
  bool OKToCancel() override { return true; }

  nbui::controls::QVCheckBox& Box(int id);
  nbui::controls::NBFont* LabelFont() const { return labelFont_.get(); }
  nbui::controls::NBFont* DataFont() const { return dataFont_.get(); }

  nbui::quote::L1LayoutEditor editor{*this};
  COLORREF background = 0, inactiveBackground = 0;

  DECLARE_MESSAGE_MAP()

 private:
  void ChooseFont(nbui::controls::NBFont* font, const char* caption, int sample);

  nbui::controls::QVCheckBox netImbalance_;
  nbui::controls::CShadeButtonST useDefault_, level1_, level2_;
  std::shared_ptr<nbui::controls::NBFont> labelFont_, dataFont_;
  bool initialNetImbalance_ = false, initialAligned_ = false;
};

}  // namespace nbui::settings
