#pragma once
// The level 1 layout editor that the montage's and the options quote window's layout pages
// share: the template of nine rows by five visible columns, the column strip, the scroll
// arrows, the data field list and the two alignment boxes of a page, with the template's
// mouse and key handling (drags through the popup, label double-click, the spacing menu) and
// the alignment toggle. The page owns it, hands it its controls and its messages, and writes
// what it edited when the page is left. User-interface thread only.
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/Menu.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/quote/L1LayoutDlgs.h"

namespace nbui::quote {

class L1LayoutEditor : public L1LayoutHost {
 public:
  static constexpr int kTemplateGrid = 11357, kColumnStrip = 11358, kLeftArrow = 11359, kRightArrow = 11360;
  static constexpr int kFieldList = 11355, kAligned = 11173, kBestFit = 11174;
  static constexpr UINT kSpacingDefault = 1000, kSpacingOther = 1006;
  static constexpr int kVisibleColumns = 5;

  // The options page's dialogs take an empty label and an empty spacing.
  explicit L1LayoutEditor(plat::CDialog& page, bool optionsDialogs = false);

  // The editor's control of an id (the list and the two alignment boxes); null for others.
  plat::CWnd* ControlFor(int id);
  // After the page's controls exist: the list filled, the boxes set from aligned, no scroll.
  void Init(bool aligned);
  void FillFieldList();
  // The template's, the arrows' and the keys' messages; true when handled.
  BOOL PreTranslate(plat::MSG* msg);
  // Draws the template, the strip or an arrow; false for any other control.
  bool Draw(int id, LPDRAWITEMSTRUCT dis);
  void ToggleAlignment();
  // The pages' colours: the dialog and its statics in the settings look, lists and edits
  // white on black; null for any other kind.
  static HBRUSH ControlColour(plat::CDC* dc, UINT ctlColor);
  // Repaints the page, the template and both arrows.
  void RepaintAll();

  // The field labels of a template row as drawn (visible columns 0 to 4, empty cells "").
  std::vector<std::string> RowLabels(int row) const;
  // The column numbers the strip shows.
  std::vector<int> StripNumbers() const;
  // Whether the left arrow is drawn black (a scroll back is possible).
  bool LeftArrowActive() const { return edit.scrollOffset > 0; }

  // L1LayoutHost.
  L1LayoutEdit& LayoutEdit() override { return edit; }
  plat::CWnd* TemplateWindow() override { return page_.GetDlgItem(kTemplateGrid); }
  void RepaintTemplate() override;
  void RunDragPopup(L1FieldDlg& popup) override;

  L1LayoutEdit edit;
  std::string labelBuffer;
  L1FieldDlg* activeDragPopup = nullptr;
  L1ListBox list;
  nbui::controls::QVCheckBox aligned, bestFit;

  // Modal steps, each the real one unless a test replaces it.
  std::function<void(L1FieldDlg&)> runDragPopup;
  std::function<INT_PTR(std::string& label)> runLabelDialog;
  std::function<INT_PTR(int32_t& spacing)> runSpacingDialog;
  // Shows the spacing menu at a screen point; the id chosen, 0 for none.
  std::function<UINT(plat::CMenu& menu, plat::POINT at)> trackMenu;

 private:
  bool InsideTemplate(plat::POINT screen, int topInset, int leftInset) const;
  void Scroll(int by);
  void ShowSpacingMenu(plat::POINT screen);

  plat::CDialog& page_;
  bool optionsDialogs_;
};

}  // namespace nbui::quote
