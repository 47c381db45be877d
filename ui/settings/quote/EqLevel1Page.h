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

#include "platform/gui/Menu.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/controls/ShadeButton.h"
#include "ui/quote/L1LayoutDlgs.h"
#include "ui/settings/quote/MMBoxesPages.h"

class NBFont;

class QVFormWindowsEqLevel1 : public QVMMBoxes2TabForm, public L1LayoutHost {
 public:
  static constexpr int kTemplateGrid = 11357, kColumnStrip = 11358, kLeftArrow = 11359, kRightArrow = 11360;
  static constexpr int kFieldList = 11355, kUseDefault = 11131, kLevel1Setup = 4, kLevel2Setup = 11132;
  static constexpr int kNetImbalance = 11172, kAligned = 11173, kBestFit = 11174;
  static constexpr int kLabelSample = 11177, kDataSample = 11178;
  static constexpr UINT kSpacingDefault = 1000, kSpacingOther = 1006;
  static constexpr const char* kDefaultLayoutText =
      "Q2L1XFLDS:1:0,0,0,0,0,0,0,0,0,0,1,0,0,1,0,1,5,0,2,9,0,999,999,1,0,2,1,1,6,1,2,10,1,999,999,2,0,3,2,1,7,2,2,11,"
      "2,999,999,3,0,4,3,1,8,3,2,12,3,999,999,4,999,999,5,999,999,6,999,999,7,999,999,8,999,999";

  explicit QVFormWindowsEqLevel1(CWnd* owner);
  ~QVFormWindowsEqLevel1() override;
  static const DialogTemplate& Template();

  BOOL OnInitDialog() override;
  CWnd* CreateControlObject(const DialogItemTemplate& item) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnDrawItem(int id, LPDRAWITEMSTRUCT dis);
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
  void OnChooseLabelFont();
  void OnChooseDataFont();
  void OnLevel1Setup() { OpenLevel1Setup(); }
  void OnLevel2Setup() { OpenLevel2Setup(); }
  void OnUseDefault();
  void OnToggleAlignment();
  void PassValues(QVConfig* config) override;
  bool OKToCloseOut() override;
  bool OKToCancel() override { return true; }

  // L1LayoutHost.
  L1LayoutEdit& LayoutEdit() override { return edit; }
  CWnd* TemplateWindow() override { return GetDlgItem(kTemplateGrid); }
  void RepaintTemplate() override;
  void RunDragPopup(L1FieldDlg& popup) override;

  // The field labels of a template row as drawn (visible columns 0 to 4, empty cells "").
  std::vector<std::string> RowLabels(int row) const;
  // The column numbers the strip shows.
  std::vector<int> StripNumbers() const;
  // Whether the left arrow is drawn black (a scroll back is possible).
  bool LeftArrowActive() const { return edit.scrollOffset > 0; }
  QVCheckBox& Box(int id);
  L1ListBox& FieldList() { return list_; }
  NBFont* LabelFont() const { return labelFont_.get(); }
  NBFont* DataFont() const { return dataFont_.get(); }

  L1LayoutEdit edit;
  std::string labelBuffer;
  L1FieldDlg* activeDragPopup = nullptr;
  COLORREF background = 0, inactiveBackground = 0;

  // Modal steps, each the real one unless a test replaces it.
  std::function<void(L1FieldDlg&)> runDragPopup;
  std::function<INT_PTR(std::string& label)> runLabelDialog;
  std::function<INT_PTR(int32_t& spacing)> runSpacingDialog;
  // Shows the spacing menu at a screen point; the id chosen, 0 for none.
  std::function<UINT(CMenu& menu, POINT at)> trackMenu;

  DECLARE_MESSAGE_MAP()

 private:
  bool InsideTemplate(POINT screen, int topInset, int leftInset) const;
  void Scroll(int by);
  void FillFieldList();
  void ShowSpacingMenu(POINT screen);
  void ChooseFont(NBFont* font, const char* caption, int sample);

  QVCheckBox netImbalance_, aligned_, bestFit_;
  CShadeButtonST useDefault_, level1_, level2_;
  L1ListBox list_;
  std::shared_ptr<NBFont> labelFont_, dataFont_;
  bool initialNetImbalance_ = false, initialAligned_ = false;
};
