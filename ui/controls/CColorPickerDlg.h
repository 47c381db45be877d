#pragma once
// The modal colour chooser of the settings pages: a colour field with a slider in one of
// three modes, 28 fixed swatches and a text field taking r,g,b, h,s%,l% or #RRGGBB.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Wnd.h"
#include "ui/controls/Colors.h"
#include "ui/controls/QVForm.h"
#include "ui/draw/BitmapBits.h"

namespace nbconfig {
class QVConfig;
}  // namespace nbconfig

namespace nbui::draw {
class ClickText;
}  // namespace nbui::draw
namespace nbui::draw {
class Canvas;
}

namespace nbui::controls {

class QVCheckBox;
class QVEditValidateCharArrayAllowed;

// The colour field and its slider, with the preview strip below.
class PowerColorPicker : public plat::CWnd {
 public:
  enum Mode { kLuminance = 0, kSaturation = 1, kHue = 2 };
  PowerColorPicker(nbui::draw::GraphicsUnits::rgb_color initial, std::function<void(nbui::draw::GraphicsUnits::rgb_color)> callback, int mode);

  void SetColor(nbui::draw::GraphicsUnits::rgb_color colour);
  void Paint(nbui::draw::Canvas& canvas);
  void Layout(int clientWidth, int clientHeight);

  nbui::draw::GraphicsUnits::rgb_color colour;
  HslColor hsl;
  plat::POINT marker{};
  int drag = 3;  // 1 slider, 2 field, 3 none
  int fieldWidth = 0, fieldHeight = 0, sliderWidth = 0, sliderHeight = 0, clientWidth = 0, clientHeight = 0;
  int sliderSetting, stripSetting;
  int mode;
  std::function<void(nbui::draw::GraphicsUnits::rgb_color)> callback;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // The field's horizontal and vertical component and the slider's, by mode.
  float& Horizontal();
  float& Vertical();
  float& SliderValue();
  void RebuildImages();
  void OnPress(plat::POINT p, UINT keys);
  void OnDrag(plat::POINT p, UINT keys);
  void FieldAt(plat::POINT p);
  void SliderAt(int y);
  void Changed();
  nbui::draw::BitmapBits field_, slider_;
  int madeMode_ = -1;
  HslColor madeHsl_{-1, -1, -1};
};

class CColorPickerDlg : public QVForm {
 public:
  static constexpr UINT kTemplate = 1147;
  static constexpr int kText = 11430, kHueBox = 11431, kSaturationBox = 11432, kLuminanceBox = 11433,
                       kHexBox = 11434, kRgbBox = 11435, kHslBox = 11436, kFirstSwatch = 11173;
  static const std::array<nbui::draw::GraphicsUnits::rgb_color, 28> kSwatches;

  // result holds the initial colour and receives every colour made; 0xFF000000 on Cancel.
  // The mode and format come from the "CCLayout" and "CCFormat" of the configuration handed (the
  // one of the window or page that opens it; 0 each without one), and OK stores them there.
  CColorPickerDlg(nbconfig::QVConfig* config, nbui::draw::GraphicsUnits::rgb_color* result, std::string elementName,
                  plat::CWnd* parent = nullptr);
  ~CColorPickerDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void SetColorText(nbui::draw::GraphicsUnits::rgb_color colour);
  void OnTextChanged();
  void SetFormat(int format);
  void OnFormatBox(int id);
  void OnModeBox(int id);
  void OnSwatch(int n);

  QVCheckBox* Box(int id) const;
  plat::CWnd* TextField() const;
  PowerColorPicker* Field() const { return field_.get(); }

  nbconfig::QVConfig* const config;
  nbui::draw::GraphicsUnits::rgb_color* result;
  std::string elementName;
  int mode = 0;
  int format = 0;
  HslColor lastField;
  int writing = 0;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void WriteText(const std::string& text);
  std::unique_ptr<QVEditValidateCharArrayAllowed> text_;
  std::array<std::unique_ptr<QVCheckBox>, 6> boxes_;
  std::unique_ptr<PowerColorPicker> field_;
  std::shared_ptr<nbui::draw::ClickText> ok_, cancel_;
  std::vector<std::unique_ptr<plat::CWnd>> swatches_;
};

// The picker's form face: a line border (classic styles) or a rounded one, 427 x 457.
std::shared_ptr<FormLayout> MakePickerLayout();

}  // namespace nbui::controls
