#pragma once
// The options quote window's "Layout" page: the options level 1 layout editor, the montage
// editor's twin on the options field catalogue (21 fields), without the net imbalance box,
// the fonts and the skin name. Leaving the page writes "OptL1Flds", "OptL1XFlds" (its net
// imbalance place always 0), the live options layout and the user's option field list, and
// every options quote window lays out its level 1 area again. User-interface thread only.
#include "ui/controls/ShadeButton.h"
#include "ui/frame/base/WindowSettingsPages.h"
#include "ui/quote/L1LayoutEditor.h"
#include "ui/settings/QVWindowsTabForm.h"

namespace nbui::options {

class QVOptionsQuote;

class QVFormWindowsOptLevel1 : public nbui::settings::QVWindowsTabForm {
 public:
  static constexpr UINT kTemplateId = 1277;
  static constexpr int kUseDefault = 11131, kLevel1Setup = 4, kLevel2Setup = 11132;
  static constexpr const char* kDefaultLayoutText =
      "OPTL1XFLDS:1:0,0,0,0,0,0,0,0,0,0,1,0,0,1,0,1,2,0,2,3,0,999,999,1,0,4,1,1,5,1,2,6,1,999,999,2,0,7,2,1,8,2,2,9,"
      "2,999,999,3,999,999,4,999,999,5,999,999,6,999,999,7,999,999,8,999,999";

  QVFormWindowsOptLevel1(QVOptionsQuote& window, plat::CWnd* parent);
  ~QVFormWindowsOptLevel1() override;
  static const plat::DialogTemplate& Template();

  BOOL OnInitDialog() override;
  plat::CWnd* CreateControlObject(const plat::DialogItemTemplate& item) override;
  BOOL PreTranslateMessage(plat::MSG* msg) override { return editor.PreTranslate(msg); }
  void OnDrawItem(int id, LPDRAWITEMSTRUCT dis);
  HBRUSH OnCtlColor(plat::CDC* dc, plat::CWnd* wnd, UINT ctlColor);
  void OnUseDefault();
  void OnToggleAlignment() { editor.ToggleAlignment(); }
  void OnLevel1Setup();
  void OnLevel2Setup();
  bool OKToCloseOut() override;
  bool OKToCancel() override { return true; }

  QVOptionsQuote& window;
  nbui::quote::L1LayoutEditor editor{*this, true};

  DECLARE_MESSAGE_MAP()

 private:
  nbui::controls::CShadeButtonST useDefault_, level1_, level2_;
};

class OptLevel1SettingsPage : public frame::FormHostPage<QVFormWindowsOptLevel1> {
 public:
  static constexpr UINT kTemplate = 11425;
  explicit OptLevel1SettingsPage(QVOptionsQuote& window);
  // Leaving the page commits the layout.
  bool OKToCloseOut() override { return !form || form->OKToCloseOut(); }
};

}  // namespace nbui::options
