#pragma once
// " Level 2 Design, Fonts & Colors": the montage's level 2 column order, widths and flags,
// the nine band colours of the active and inactive window, the level 2 data font and the
// prints list (column order, hidden exchange column, font, background, decimals). Every
// change stays in the dialog until OK writes it all back and relays out the windows;
// Cancel drops the pending font choices.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/gui/Dialog.h"
#include "platform/gui/ListBox.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/controls/ShadeButton.h"

namespace nbui::controls { class NBFont; }
namespace nbconfig { class QVConfig; }

namespace nbui::quote {

class QVL2SetupDlg : public plat::CDialog {
 public:
  static constexpr UINT kTemplateId = 1202;
  // Position boxes: column (market maker, price, quantity) at position 1 to 3.
  static constexpr int kMarketMaker1 = 11178, kPrice1 = 11182, kQuantity1 = 11186;
  static constexpr int kMirror = 11255, kShowNames = 11191, kShowLines = 11190;
  static constexpr int kOneTextActive = 11195, kOneBackActive = 11196;
  static constexpr int kOneTextInactive = 11253, kOneBackInactive = 11254;
  static constexpr int kDataSample = 11194, kChangeDataFont = 11193;
  static constexpr int kActivePreview = 11192, kInactivePreview = 11222;
  static constexpr int kActiveTextAll = 11230, kActiveBackAll = 11232;
  static constexpr int kInactiveTextAll = 11251, kInactiveBackAll = 11252;
  static constexpr int kGradientActiveText = 11131, kGradientActiveBack = 11132;
  static constexpr int kGradientInactiveText = 11133, kGradientInactiveBack = 11134;
  // Prints boxes: exchange 1 to 3 and "Hide", price 1 to 3, quantity 1 to 3.
  static constexpr int kExchange1 = 11215, kHide = 11218, kPrintsPrice1 = 11219, kPrintsQuantity1 = 11223;
  static constexpr int kDecimals = 11239, kExchangeCodes = 11231;
  static constexpr int kPrintsSample = 11228, kPrintsFont = 11227, kPrintsBack = 11229;
  static constexpr int kDefaultLevel2 = 11174, kDefaultPrints = 11175;

  using Colours = std::array<COLORREF, 9>;
  struct Slot {
    int32_t id = 0, width = 0;
    bool operator==(const Slot&) const = default;
  };
  // The band buttons of a group, band 1 first.
  static const std::array<int, 9>& ActiveTextButtons();
  static const std::array<int, 9>& ActiveBackButtons();
  static const std::array<int, 9>& InactiveTextButtons();
  static const std::array<int, 9>& InactiveBackButtons();

  // config: the configuration edited (none: nothing to edit).
  explicit QVL2SetupDlg(nbconfig::QVConfig* config, plat::CWnd* parent = nullptr);
  ~QVL2SetupDlg() override;
  QVL2SetupDlg(const QVL2SetupDlg&) = delete;
  QVL2SetupDlg& operator=(const QVL2SetupDlg&) = delete;

  static const plat::DialogTemplate& Template();
  static void Open(nbconfig::QVConfig* config, plat::CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  plat::CWnd* CreateControlObject(const plat::DialogItemTemplate& item) override;
  void OnDrawItem(int id, LPDRAWITEMSTRUCT dis);
  void OnPaint();
  HBRUSH OnCtlColor(plat::CDC* dc, plat::CWnd* wnd, UINT ctlColor);
  LRESULT OnNcHitTest(plat::CPoint screenPt);

  void OnPositionBox(UINT id);
  void OnPrintsBox(UINT id);
  void OnSingleColourBox(UINT id);
  void OnBandColour(UINT id);
  void OnGradient(UINT id);
  void OnChangeDataFont();
  void OnPrintsFont();
  void OnPrintsBackground();
  void OnDecimalsChange();
  void OnDefaultLevel2();
  void OnDefaultPrints();
  void OnSetExchangeCodes();

  // The working copy.
  const std::array<Slot, 4>& Level2Slots() const { return l2Slots_; }
  const std::array<Slot, 3>& PrintsSlots() const { return printsSlots_; }
  bool ExchangeHidden() const { return exchangeHidden_; }
  bool ColumnOrderChanged() const { return columnOrderChanged_; }
  const std::array<int32_t, 4>& ColumnOrder() const { return columnOrder_; }
  const Colours& ActiveBack() const { return activeBack_; }
  const Colours& ActiveText() const { return activeText_; }
  const Colours& InactiveBack() const { return inactiveBack_; }
  const Colours& InactiveText() const { return inactiveText_; }
  COLORREF PrintsBack() const { return printsBack_; }
  int DecimalsIndex() const { return decimalsIndex_; }
  nbui::controls::NBFont* DataFont() const { return dataFont_.get(); }
  nbui::controls::NBFont* PrintsFont() const { return printsFont_.get(); }
  nbui::controls::QVCheckBox* Box(int id) const;
  nbui::controls::CShadeButtonST* Button(int id) const;
  plat::CListBox& DecimalsList() { return decimals_; }

  // The sub-dialogs, the program's own unless replaced: the colour dialog (0xFF000000 when
  // none was chosen), the gradient dialog (true with nine colours on its OK) and the
  // exchange codes dialog; each is given the place to open at.
  std::function<COLORREF(COLORREF initial, const std::string& subject)> pickColor;
  std::function<bool(Colours& result, plat::RECT anchor)> runGradient;
  std::function<void(plat::RECT anchor)> runExchangeCodes;

  DECLARE_MESSAGE_MAP()

 private:
  struct Group {
    int box, single;
    const std::array<int, 9>* buttons;
    Colours QVL2SetupDlg::*colours;
    bool text;
  };
  static const std::array<Group, 4>& Groups();
  void ShowBandButtons(const Group& group);
  void RefreshPositionBoxes();
  void HideExchange();
  void ShowExchangeAt(int position);
  void ChooseFont(nbui::controls::NBFont* font, const char* caption, bool withColour);
  plat::RECT SubDialogAnchor() const;
  void Repaint();
  void DrawBands(plat::CDC& dc, const plat::RECT& r, const Colours& back, const Colours& text);

  nbconfig::QVConfig* config_ = nullptr;
  std::map<int, std::unique_ptr<nbui::controls::CShadeButtonST>> buttons_;
  std::map<int, std::unique_ptr<nbui::controls::QVCheckBox>> boxes_;
  plat::CListBox decimals_;
  std::shared_ptr<nbui::controls::NBFont> dataFont_, printsFont_;
  Colours activeBack_{}, activeText_{}, activeGradient_{}, inactiveBack_{}, inactiveText_{}, inactiveGradient_{};
  COLORREF printsBack_ = 0;
  // [column][position]: market maker, price, quantity; and exchange, price, quantity.
  bool l2At_[3][3] = {};
  bool printsAt_[3][3] = {};
  bool exchangeHidden_ = false;
  std::array<Slot, 4> l2Slots_{};
  std::array<Slot, 3> printsSlots_{};
  int decimalsIndex_ = 0;
  std::array<int32_t, 4> columnOrder_{};
  bool columnOrderChanged_ = false;
  bool initialised_ = false;
};

}  // namespace nbui::quote
