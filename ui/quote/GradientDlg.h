#pragma once
// Fills a caller's nine colours in one step: a run of shades of one of six base colours,
// light to dark or the reverse, or one of the two fixed rainbow sets. Any pick writes all
// nine and ends with OK; Cancel writes none.
#include <array>

#include "platform/gui/Dialog.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/controls/ShadeButton.h"

namespace nbui::quote {

class GradientDlg : public plat::CDialog {
 public:
  static constexpr UINT kTemplateId = 1203;
  static constexpr int kPastel = 11131;
  static constexpr int kBright = 11132;
  static constexpr int kRed = 11232;
  static constexpr int kYellow = 11233;
  static constexpr int kBlue = 11234;
  static constexpr int kGreen = 11235;
  static constexpr int kCyan = 11236;
  static constexpr int kMagenta = 11237;
  static constexpr int kDarkToLight = 11238;
  static constexpr int kLightToDark = 11239;

  using Colours = std::array<COLORREF, 9>;

  // anchor: screen pixels; the dialog opens centred over its width, its top on the anchor's.
  GradientDlg(Colours* result, plat::RECT anchor, plat::CWnd* parent = nullptr);
  ~GradientDlg() override;
  GradientDlg(const GradientDlg&) = delete;
  GradientDlg& operator=(const GradientDlg&) = delete;

  static const plat::DialogTemplate& Template();
  // The swatch colour of a swatch id; 0 for any other id.
  static COLORREF SwatchColour(int id);
  // The nine-colour run of a base colour: white, tints, then two dark shades.
  static Colours Gradient(COLORREF base, bool darkToLight);
  static const Colours& PastelColours();
  static const Colours& BrightColours();

  BOOL OnInitDialog() override;
  plat::CWnd* CreateControlObject(const plat::DialogItemTemplate& item) override;
  void OnDrawItem(int id, LPDRAWITEMSTRUCT dis);
  HBRUSH OnCtlColor(plat::CDC* dc, plat::CWnd* wnd, UINT ctlColor);
  void OnBaseColor(UINT id);
  void OnPastel();
  void OnBright();
  void OnLightToDark();
  void OnDarkToLight();

  bool DarkToLight() const { return darkToLight_.checked; }
  COLORREF BaseColour() const { return base_; }
  nbui::controls::QVCheckBox& LightToDarkBox() { return lightToDark_; }
  nbui::controls::QVCheckBox& DarkToLightBox() { return darkToLight_; }

  DECLARE_MESSAGE_MAP()

 private:
  void Finish(const Colours& colours);
  void RepaintDirection();

  Colours* result_;
  plat::RECT anchor_;
  COLORREF base_ = 0;
  nbui::controls::CShadeButtonST pastel_, bright_, cancel_;
  nbui::controls::QVCheckBox lightToDark_, darkToLight_;
};

}  // namespace nbui::quote
