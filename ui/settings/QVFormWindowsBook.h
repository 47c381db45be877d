#pragma once
// The "Design" page of the book windows: the shared book settings (the nine venue slots'
// text and background colours, the book and heading fonts, the price decimals, the minimum
// shown size and the two line-order flags). Saving suspends every book window, writes the
// configuration and then sends each window the one refresh command that covers the change.
// User-interface thread only.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/gui/ListBox.h"
#include "ui/controls/NBFont.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/controls/QVEditValidate.h"
#include "ui/controls/ShadeButton.h"
#include "ui/settings/QVWindowsTabForm.h"

namespace nbui::settings {

// What the page needs of the book windows, installed by them.
struct BookWindowHooks {
  std::function<void()> deferAll;               // raises every book window's deferred flag
  std::function<void(UINT command)> resumeAll;  // posts the command to every book window
  static BookWindowHooks& Instance();
};

class QVFormWindowsBook : public QVWindowsTabForm {
 public:
  static constexpr UINT kTemplate = 1210;
  static constexpr int kFirstSample = 11115, kSymbolSample = 11124, kFirstFontColor = 11131, kFirstBackColor = 11140,
                       kBookFont = 11149, kSymbolFont = 11150, kFirstInclude = 11243, kFirstLabel = 11252,
                       kSingleFont = 11261, kSingleBack = 11262, kDecimals = 11263, kMinShares = 11330,
                       kPriceQuantity = 11346, kQuantityPrice = 11347;
  static constexpr UINT kCmdRefreshAll = 31527, kCmdColorsChanged = 31533, kCmdFontsChanged = 31534;

  QVFormWindowsBook(frame::ConfigEmbed* embed, plat::CWnd* parent);
  ~QVFormWindowsBook() override;
  static const plat::DialogTemplate& Template();

  BOOL OnInitDialog() override;
  void PassValues(nbconfig::QVConfig* config) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // The price samples and the symbol sample; other owner-drawn controls draw themselves.
  void OnDrawItem(int id, LPDRAWITEMSTRUCT dis);
  HBRUSH OnCtlColor(plat::CDC* dc, plat::CWnd* wnd, UINT ctlColor);

  // Fills the page's values from the configuration (and the controls when they exist).
  void LoadPage(nbconfig::QVConfig* config);
  void SavePage(nbconfig::QVConfig* config);
  // The colour of a slot (0..8) through the picker; background for "BG color".
  void PickColor(int slot, bool background);
  void SingleColor(bool background);
  void SelectDecimals(int index);
  void ClickOrder(bool priceQuantity);
  void ChooseFont(bool symbol);
  // "Single ... *" is enabled while the nine colours differ.
  bool SingleEnabled(bool background) const;
  // The price sample's text for the edited decimals.
  std::string SampleText() const;
  // The refresh command for what changed.
  static UINT RefreshCommand(bool colors, bool fonts, bool decimals, bool order);

  // The colour dialog: colour in and out, 0xFF000000 when nothing was chosen; the picker
  // dialog unless a test sets its own.
  std::function<void(COLORREF& colour, const std::string& caption)> runColorDialog;

  std::array<std::string, 9> slotNames;
  std::array<COLORREF, 9> fontColors{};
  std::array<COLORREF, 9> backColors{};
  std::array<bool, 9> slotVisible{};
  int decimals = 2;
  int decimalsIndex = 0;
  std::string minSharesText;  // the edit's text
  bool priceQuantity = true, quantityPrice = false;
  nbui::controls::NBFont bookFont{"BookFont", "Arial,11,N,N,N,0"};
  nbui::controls::NBFont symbolFont{"BookSymbolFont", "Arial,14,N,N,N,0"};
  bool colorsChanged = false, fontsChanged = false, decimalsChanged = false, orderChanged = false;

  // The page's controls behind the template's items.
  std::array<nbui::controls::CShadeButtonST, 22> shadeButtons;  // font colours, background colours, two fonts, two singles
  plat::CListBox decimalsList;
  nbui::controls::QVEditValidateCharArrayAllowed minSharesEdit{"1234567890"};
  nbui::controls::QVCheckBox priceQuantityBox, quantityPriceBox;
  // The hidden "Include" boxes: each shows its slot's visibility.
  std::array<nbui::controls::QVCheckBox, 9> includeBoxes{{IncludeBox(0), IncludeBox(1), IncludeBox(2), IncludeBox(3), IncludeBox(4),
                                          IncludeBox(5), IncludeBox(6), IncludeBox(7), IncludeBox(8)}};

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  static nbui::controls::QVCheckBox IncludeBox(int slot) {
    return nbui::controls::QVCheckBox(RGB(255, 255, 255), RGB(107, 134, 115), kFirstInclude + slot, false);
  }
  void ShowSingleButtons();
  void ShowOrderBoxes();
};

}  // namespace nbui::settings
