#pragma once
// " Level 1 Fonts and Colors": the montage's level 1 backgrounds (active, inactive), its
// good, bad and neutral colours and the symbol and position fonts. Font choices stay
// pending edits of the shared quote fonts until OK (kept) or Cancel (dropped); OK stores
// the colours, rewrites the level 1 entries of "Q2Fonts" and relays out every montage and
// options quote window.
#include <functional>
#include <memory>
#include <string>

#include "platform/gui/Dialog.h"
#include "ui/controls/ShadeButton.h"

namespace nbui::controls { class NBFont; }
namespace nbconfig { class QVConfig; }

namespace nbui::quote {

class QVL1SetupDlg : public plat::CDialog {
 public:
  static constexpr UINT kTemplateId = 1185;
  static constexpr int kSymbolFont = 11182, kPositionFont = 11184;
  static constexpr int kDefaultFonts = 3, kDefaultBackgrounds = 4, kDefaultGoodBad = 11430;
  static constexpr int kActiveBack = 11180, kInactiveBack = 11190;
  static constexpr int kGood = 11427, kBad = 11428, kNeutral = 11429;

  // config: the configuration edited (none: nothing to edit).
  explicit QVL1SetupDlg(nbconfig::QVConfig* config, plat::CWnd* parent = nullptr);
  ~QVL1SetupDlg() override;
  QVL1SetupDlg(const QVL1SetupDlg&) = delete;
  QVL1SetupDlg& operator=(const QVL1SetupDlg&) = delete;

  static const plat::DialogTemplate& Template();
  // Runs the dialog modally over parent.
  static void Open(nbconfig::QVConfig* config, plat::CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  plat::CWnd* CreateControlObject(const plat::DialogItemTemplate& item) override;
  void OnDrawItem(int id, LPDRAWITEMSTRUCT dis);
  HBRUSH OnCtlColor(plat::CDC* dc, plat::CWnd* wnd, UINT ctlColor);
  LRESULT OnNcHitTest(plat::CPoint screenPt);
  void OnPickColor(UINT id);
  void OnChooseSymbolFont();
  void OnChoosePositionFont();
  void OnDefaultFonts();
  void OnDefaultBackgrounds();
  void OnDefaultGoodBad();

  // The colour of a colour box (the samples stand on the active background); 0 for others.
  COLORREF BoxColour(int id) const;
  nbui::controls::NBFont* SymbolFont() const { return symbolFont_.get(); }
  nbui::controls::NBFont* PositionFont() const { return positionFont_.get(); }

  // The colour dialog: the colour chosen, 0xFF000000 when none was; the program's colour
  // picker unless replaced.
  std::function<COLORREF(COLORREF initial, const std::string& subject)> pickColor;

  DECLARE_MESSAGE_MAP()

 private:
  void ChooseFont(nbui::controls::NBFont* font, const char* caption);
  void Repaint();

  nbconfig::QVConfig* config_ = nullptr;
  COLORREF active_ = 0, inactive_ = 0, good_ = 0, bad_ = 0, neutral_ = 0;
  std::shared_ptr<nbui::controls::NBFont> symbolFont_, positionFont_;
  nbui::controls::CShadeButtonST ok_, cancel_, defaultFonts_, defaultBackgrounds_, defaultGoodBad_;
};

}  // namespace nbui::quote
