/*
 * Runs a colour picker dialog in which a two-axis field with a slider, a text box and 28 swatches
 * edit one colour. The field keeps the colour as HSL and reports mouse changes through a callback
 * to SetColorText, which rewrites the text and stores the colour in *result. Typed text goes the
 * other way: OnTextChanged parses it, stores it and calls SetColor on the field, which does not
 * call back. The writing counter is raised around the dialog's own text updates so that they are
 * not parsed as typing. *result therefore follows each edit while the dialog is open; OK adds only
 * the saving of mode and format, and Cancel overwrites it.
 */
#include "ui/controls/CColorPickerDlg.h"

#include <algorithm>

#include "config/QVConfig.h"
#include "config/QVConfigSettings.h"
#include "platform/gui/DC.h"
#include "platform/gui/Shell.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/ColorText.h"
#include "ui/controls/FormLayout.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/controls/QVEditValidate.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/RoundRectCache.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/DEBackground.h"
#include "ui/draw/DEText.h"
#include "ui/draw/UIStyle.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbconfig::ConfigValueLong;
using nbconfig::QVConfig;
using nbconfig::QVConfigSettings;

using plat::BS_OWNERDRAW;
using plat::CDC;
using plat::CPaintDC;
using plat::CWnd;
using plat::DialogTemplate;
using plat::EM_SCROLLCARET;
using plat::ES_AUTOHSCROLL;
using plat::ES_CENTER;
using plat::GetClientRect;
using plat::IDCANCEL;
using plat::IDC_CROSS;
using plat::IDOK;
using plat::LoadCursor;
using plat::POINT;
using plat::RECT;
using plat::ReleaseCapture;
using plat::SetCursor;
using nbui::draw::ClickText;
using nbui::draw::DELineBorder;
using nbui::draw::DETemplateBorder;
using nbui::draw::DETextInRect;
using nbui::draw::GetUIStyle;
using nbui::draw::InterpolateColor;
namespace DpiPoints = nbrt::DpiPoints;
using nbrt::DpiSize;

namespace nbui::controls {

namespace {

constexpr COLORREF kPickerFill = 0x202020;

// The picker's value in the configuration; null without one.
ConfigValueLong* PickerSetting(QVConfig* config, ConfigValueLong QVConfigSettings::*member) {
  return config != nullptr ? &(config->Settings().*member) : nullptr;
}

// Without a configuration this gives 0, which OnInitDialog turns into luminance mode and SetFormat
// into rgb.
int PickerSettingValue(QVConfig* config, ConfigValueLong QVConfigSettings::*member) {
  const ConfigValueLong* v = PickerSetting(config, member);
  return v != nullptr ? v->value : 0;
}

int PickerPx(double points) { return DpiPoints::ToPixels(points); }

// Dialog units of the template font as the picker is laid out for it (6 x 13 pixels per
// 4 x 8 units at 96 DPI). The face standing in for it here measures a pixel shorter, which
// would drop the swatch rows onto the colour field's preview strip.
RECT PickerUnits(int l, int t, int r, int b) {
  // At 96 DPI the first swatch row, at unit 191, lands at 191 * 13 / 8 = 310 pixels, just below
  // the colour field, which ends at 300.
  return RECT{PickerPx(l * 6 / 4.0), PickerPx(t * 13 / 8.0), PickerPx(r * 6 / 4.0), PickerPx(b * 13 / 8.0)};
}

COLORREF PickerLine() { return InterpolateColor(0.6, 0xFFFFFF, kPickerFill); }

void RegisterPickerTemplate() {
  // The static initialiser registers the template on the first call only; later dialogs reuse it.
  static const bool done = [] {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    t.cx = 272;
    t.cy = 267;
    t.fontFace = L"Microsoft Sans Serif";
    t.items.push_back({"EDIT", "", CColorPickerDlg::kText, ES_CENTER | ES_AUTOHSCROLL | WS_TABSTOP, 7, 241, 80, 15});
    const struct {
      int id;
      const char* text;
      short x, y, cx;
    } boxes[] = {{CColorPickerDlg::kHueBox, "Hue", 210, 190, 50},        {CColorPickerDlg::kSaturationBox, "Saturation", 210, 203, 50},
                 {CColorPickerDlg::kLuminanceBox, "Luminance", 210, 215, 50}, {CColorPickerDlg::kRgbBox, "rgb", 7, 230, 26},
                 {CColorPickerDlg::kHexBox, "hex", 34, 230, 26},         {CColorPickerDlg::kHslBox, "hsl", 64, 230, 26}};
    for (const auto& b : boxes) t.items.push_back({"BUTTON", b.text, b.id, BS_OWNERDRAW, b.x, b.y, b.cx, 10});
    plat::RegisterDialogTemplate(CColorPickerDlg::kTemplate, t);
    return true;
  }();
  (void)done;
}

// One fixed colour: fills itself and reports a click as a notifying static would.
class SwatchWnd : public CWnd {
 public:
  explicit SwatchWnd(GraphicsUnits::rgb_color c) : colour(c) {}
  GraphicsUnits::rgb_color colour;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_PAINT) {
      // The paint DC is made even for an empty client area, because it is what validates the
      // window. Without it Windows would keep sending WM_PAINT.
      CPaintDC dc(this);
      RECT r{};
      GetClientRect(&r);
      if (r.right > 0 && r.bottom > 0) {
        nbui::draw::Canvas canvas(r);
        canvas.GetView().FillRect(r, GraphicsUnits::ToArgb(colour));
        if (CDC* src = canvas.GetHdc()) dc.BitBlt(0, 0, r.right, r.bottom, src, 0, 0, SRCCOPY);
      }
      return 0;
    }
    // The command carries notification code 0 and the swatch's id, from which the dialog's
    // OnCommand works out the colour index. The message then still goes on to the base class.
    if (message == WM_LBUTTONUP)
      if (CWnd* parent = GetParent()) parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), 0), reinterpret_cast<LPARAM>(m_hWnd));
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

}  // namespace

// --- PowerColorPicker

PowerColorPicker::PowerColorPicker(GraphicsUnits::rgb_color initial, std::function<void(GraphicsUnits::rgb_color)> cb,
                                   int mode)
    : colour(initial), hsl(RGBToHSL(initial)), sliderSetting(PickerPx(20)), stripSetting(PickerPx(20)), mode(mode),
      callback(std::move(cb)) {}

// These three accessors give the HSL component behind each axis of the current mode. Luminance
// mode has saturation across, hue up and lightness on the slider; saturation mode has lightness
// across, hue up and saturation on the slider; hue mode has saturation across, lightness up and
// hue on the slider. They return references, so mouse code writes through the same mapping that
// Paint reads.
float& PowerColorPicker::Horizontal() { return mode == kLuminance || mode == kHue ? hsl.saturation : hsl.lightness; }
float& PowerColorPicker::Vertical() { return mode == kHue ? hsl.lightness : hsl.hue; }
float& PowerColorPicker::SliderValue() {
  return mode == kLuminance ? hsl.lightness : mode == kSaturation ? hsl.saturation : hsl.hue;
}

// The minimum of 2 keeps fieldWidth - 1 and fieldHeight - 1 at 1 or more, since other methods
// divide by them. At 96 DPI a client of 380 x 290 gives a field of 354 x 270, with 6 pixels before
// the slider and 20 rows left for the preview.
void PowerColorPicker::Layout(int w, int h) {
  clientWidth = w;
  clientHeight = h;
  sliderWidth = sliderSetting;
  fieldWidth = std::max(2, w - sliderWidth - PickerPx(6));
  fieldHeight = std::max(2, h - stripSetting);
  sliderHeight = fieldHeight;
}

// Redraws the two images only when size, mode or HSL has changed since the last build, so a plain
// repaint just copies them.
void PowerColorPicker::RebuildImages() {
  const bool sized = field_.width == fieldWidth && field_.height == fieldHeight && slider_.height == sliderHeight;
  if (sized && madeMode_ == mode && madeHsl_.hue == hsl.hue && madeHsl_.saturation == hsl.saturation &&
      madeHsl_.lightness == hsl.lightness)
    return;
  field_.Make(fieldWidth, fieldHeight);
  slider_.Make(sliderWidth, sliderHeight);
  if (field_.pixels == nullptr || slider_.pixels == nullptr) return;
  // Row 0 gives 1 and the last row gives 0, so values grow upwards, as they do in FieldAt and
  // SliderAt.
  const auto v = [&](int i) { return static_cast<float>(fieldHeight - 1 - i) / static_cast<float>(fieldHeight - 1); };
  for (int i = 0; i < fieldHeight; ++i) {
    for (int j = 0; j < fieldWidth; ++j) {
      const float u = static_cast<float>(j) / static_cast<float>(fieldWidth - 1);
      // Only hue mode feeds the slider's component into the field. The other two modes draw it at
      // a fixed lightness of 0.5 or saturation of 1, so moving the slider leaves their field
      // looking the same.
      const HslColor px = mode == kLuminance ? HslColor{v(i), u, 0.5f}
                          : mode == kSaturation ? HslColor{v(i), 1.0f, u}
                                                : HslColor{hsl.hue, u, v(i)};
      field_.pixels[i * fieldWidth + j] = GraphicsUnits::ToArgb(HSLToRGB(px));
    }
    const HslColor s = mode == kLuminance ? HslColor{hsl.hue, hsl.saturation, v(i)}
                       : mode == kSaturation ? HslColor{hsl.hue, v(i), 0.5f}
                                             : HslColor{v(i), 1.0f, 0.5f};
    std::fill(slider_.pixels + i * sliderWidth, slider_.pixels + (i + 1) * sliderWidth, GraphicsUnits::ToArgb(HSLToRGB(s)));
  }
  // Recorded only after both images are filled; the early return above leaves the old key in
  // place.
  madeMode_ = mode;
  madeHsl_ = hsl;
}

void PowerColorPicker::Paint(nbui::draw::Canvas& canvas) {
  const auto view = canvas.GetView();
  view.FillRect(RECT{0, 0, clientWidth, clientHeight}, GraphicsUnits::ToArgb(kPickerFill));
  RebuildImages();
  field_.ApplyWhole(view, 0, 0);
  const int sliderLeft = fieldWidth + PickerPx(6);
  slider_.ApplyWhole(view, sliderLeft, 0);
  // The preview uses colour, not hsl, so it shows exactly the value given to SetColor, without a
  // round trip through HSL. The 7 pixels above it stay in the background fill.
  view.FillRect(RECT{0, fieldHeight + PickerPx(7), clientWidth, clientHeight}, GraphicsUnits::ToArgb(colour));
  // A white frame around a black one keeps the marker visible on light and dark colours alike.
  const auto frames = [&](RECT black) {
    const int one = PickerPx(1);
    view.FrameRect(RECT{black.left - one, black.top - one, black.right + one, black.bottom + one}, 1, 0xFFFFFFFF,
                   RECT{0, 0, clientWidth, clientHeight});
    view.FrameRect(black, 1, 0xFF000000, RECT{0, 0, clientWidth, clientHeight});
  };
  const int mx = static_cast<int>((fieldWidth - 1) * Horizontal());
  // The vertical axis is flipped: with a field height of 270, a value of 1 gives row 0 and a value
  // of 0 gives row 269.
  const int my = fieldHeight - static_cast<int>((fieldHeight - 1) * Vertical()) - 1;
  frames(RECT{mx - PickerPx(2), my - PickerPx(2), mx + PickerPx(2) + 1, my + PickerPx(2) + 1});
  const int sy = fieldHeight - static_cast<int>((fieldHeight - 1) * SliderValue()) - 1;
  const int inset = PickerPx(3) - PickerPx(2);
  frames(RECT{sliderLeft + inset, sy - PickerPx(2), sliderLeft + sliderWidth - inset, sy + PickerPx(2) + 1});
}

// Sets the colour from outside without running the callback, so the dialog can call it from its
// own handlers without a loop. hsl has to be set before the marker, because Horizontal and
// Vertical read it, and the field must already be laid out.
void PowerColorPicker::SetColor(GraphicsUnits::rgb_color c) {
  hsl = RGBToHSL(c);
  colour = c;
  marker = POINT{static_cast<LONG>((fieldWidth - 1) * Horizontal()),
                 static_cast<LONG>(fieldHeight - static_cast<int>((fieldHeight - 1) * Vertical()) - 1)};
  if (GetSafeHwnd()) Invalidate(FALSE);
}

// Expects a point inside the field; OnDrag clamps it first. The marker is kept because OnDrag
// takes the locked coordinate from it.
void PowerColorPicker::FieldAt(POINT p) {
  Horizontal() = static_cast<float>(p.x) / static_cast<float>(fieldWidth - 1);
  Vertical() = static_cast<float>(fieldHeight - 1 - p.y) / static_cast<float>(fieldHeight - 1);
  marker = p;
}

void PowerColorPicker::SliderAt(int y) {
  SliderValue() = static_cast<float>(fieldHeight - 1 - std::min(y, fieldHeight - 1)) / static_cast<float>(fieldHeight - 1);
}

// hsl is the source here and colour is derived from it. The dialog's callback does not call
// SetColor, so hue and saturation survive a drag through black or grey, where RGB alone could not
// restore them.
void PowerColorPicker::Changed() {
  colour = HSLToRGB(hsl);
  if (callback) callback(colour);
  if (GetSafeHwnd()) Invalidate(FALSE);
}

void PowerColorPicker::OnPress(POINT p, UINT keys) {
  if (p.y > fieldHeight - 1) return;  // the preview strip
  // A press in the gap between field and slider counts as a slider press. A field press goes
  // through OnDrag, so clamping and the modifier keys apply from the first click.
  if (p.x < fieldWidth) {
    drag = 2;
    OnDrag(p, keys);
    return;
  }
  drag = 1;
  SliderAt(p.y);
  Changed();
}

void PowerColorPicker::OnDrag(POINT p, UINT keys) {
  if (drag == 1) {
    SliderAt(std::min<int>(p.y, fieldHeight - 1));
  } else if (drag == 2) {
    POINT q{std::clamp<LONG>(p.x, 0, fieldWidth - 1), std::clamp<LONG>(p.y, 0, fieldHeight - 1)};
    // Control holds the horizontal position and Shift the vertical one, so one component can be
    // changed alone. With both held the marker stays put.
    if (keys & MK_CONTROL) q.x = marker.x;
    if (keys & MK_SHIFT) q.y = marker.y;
    FieldAt(q);
  } else {
    return;
  }
  Changed();
}

LRESULT PowerColorPicker::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      Layout(LOWORD(lParam), HIWORD(lParam));
      break;
    case WM_ERASEBKGND:
      // Paint covers the whole client area, so erasing first would only cause flicker.
      return 1;
    case WM_PAINT: {
      CPaintDC dc(this);
      RECT r{};
      GetClientRect(&r);
      if (r.right > 0 && r.bottom > 0) {
        nbui::draw::Canvas canvas(r);
        Paint(canvas);
        if (CDC* src = canvas.GetHdc()) dc.BitBlt(0, 0, r.right, r.bottom, src, 0, 0, SRCCOPY);
      }
      return 0;
    }
    case WM_LBUTTONDOWN:
      // Capture keeps a drag going when the mouse leaves the window. Coordinates can then be
      // negative, which is why they are read with the signed GET_X_LPARAM and GET_Y_LPARAM.
      SetCapture();
      OnPress(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, static_cast<UINT>(wParam));
      return 0;
    case WM_MOUSEMOVE:
      if (wParam & MK_LBUTTON) OnDrag(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, static_cast<UINT>(wParam));
      return 0;
    case WM_LBUTTONUP:
      // A value other than 1 or 2 makes OnDrag return without changing anything until the next
      // press on the field or slider.
      drag = 3;
      if (CWnd::GetCapture() == this) ::ReleaseCapture();
      return 0;
    case WM_SETCURSOR:
      ::SetCursor(LoadCursor(nullptr, IDC_CROSS));
      // Returning TRUE stops default handling, which would put the class cursor back.
      return TRUE;
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

// --- the dialog

const std::array<GraphicsUnits::rgb_color, 28> CColorPickerDlg::kSwatches = {
    0xFFFFFF, 0x000000, 0x007900, 0x00FF00, 0x00FFFF, 0x00B3FE, 0x007FFF, 0x0046FF, 0x0000FF, 0xA400CC,
    0xFF00BA, 0xA50873, 0xFF0000, 0xAEAE00, 0x8080FF, 0xFF00FF, 0x8000FF, 0x5500FF, 0x80FF80, 0x00FF80,
    0xFF8080, 0xFF0080, 0x00FF55, 0xFF0055, 0xFFFF00, 0x80FF00, 0x55FF00, 0xFF8000};

// UI styles below 3 get a plain line border; the others get a rounded picture with a corner radius
// of 7. Both use the same 427 x 457 size, border colour and fill.
std::shared_ptr<FormLayout> MakePickerLayout() {
  if (GetUIStyle() < 3) return MakeFormLayout(MakeLineBorder(427, 457, PickerLine(), kPickerFill));
  const auto size = DpiSize::ToPixels(427, 457);
  RoundRectKey key;
  key.fill = kPickerFill;
  key.border = PickerLine();
  key.cornerRadius = PickerPx(7);
  key.borderWidth = PickerPx(1);
  return MakeFormLayout(std::make_shared<DETemplateBorder>(size, GetRoundRectPicture(key), kPickerFill));
}

// The comma expression registers the template before the base class receives its id. result may be
// null; otherwise it must outlive the dialog, which writes through it on each change.
CColorPickerDlg::CColorPickerDlg(QVConfig* config, GraphicsUnits::rgb_color* result, std::string elementName,
                                 CWnd* parent)
    : QVForm((RegisterPickerTemplate(), kTemplate), MakePickerLayout(), parent),
      config(config),
      result(result),
      elementName(std::move(elementName)) {
  // The character set covers hex digits, decimals, percent signs and commas, so typed values carry
  // no prefix or brackets.
  text_ = std::make_unique<QVEditValidateCharArrayAllowed>("0123456789abcdefABCDEF.%,");
  SetControlObject(kText, text_.get());
  // Relies on the six box ids being consecutive from kHueBox. Box uses the same offset, and
  // OnCommand tests ranges within it.
  for (int i = 0; i < 6; ++i) {
    boxes_[i] = std::make_unique<QVCheckBox>(0xFFFFFF, kPickerFill, 0, false);
    boxes_[i]->radio = true;
    SetControlObject(kHueBox + i, boxes_[i].get());
  }
}

// The window is destroyed here, while the edit, the boxes and the field are still alive and this
// class's WindowProc still receives WM_DESTROY. The two text buttons are then detached from the
// form's service.
CColorPickerDlg::~CColorPickerDlg() {
  if (GetSafeHwnd() != nullptr) DestroyWindow();
  if (ok_) ok_->Detach();
  if (cancel_) cancel_->Detach();
}

QVCheckBox* CColorPickerDlg::Box(int id) const {
  return id >= kHueBox && id <= kHslBox ? boxes_[id - kHueBox].get() : nullptr;
}
CWnd* CColorPickerDlg::TextField() const { return text_.get(); }

// The base call comes first, because the steps after it move existing controls and add to the
// form's layout. Saved mode and format are applied before the field and the text are made, since
// both depend on them.
BOOL CColorPickerDlg::OnInitDialog() {
  QVForm::OnInitDialog();
  const auto mapped = PickerUnits;
  for (const auto& item : plat::FindDialogTemplate(kTemplate)->items)
    if (CWnd* control = GetDlgItem(item.id)) {
      // Template positions are applied again through PickerUnits, so the controls line up with the
      // drawn texts, buttons and swatches, which use the same conversion.
      const RECT r = mapped(item.x, item.y, item.x + item.cx, item.y + item.cy);
      control->MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
    }
  const RECT frame = mapped(92, 232, 206, 260);
  Layout()->Add(std::make_shared<DELineBorder>(frame, kPickerFill, PickerLine()));
  // Points to pixels: 9 points at 96 DPI is 9 * 96 / 72 = 12.
  const int fontPx = MulDiv(9, CDC::ScreenLogPixels(), 72);
  const auto* calibri = GetDrawFont("Calibri", fontPx, false, false);
  const auto* calibriBold = GetDrawFont("Calibri", fontPx, true, false);
  constexpr int32_t kCentredLine = DT_SINGLELINE | DT_VCENTER;
  // The prompt runs to the name's right edge, inside the frame: at 197 units its last
  // letters were cut.
  Layout()->Add(std::make_shared<DETextInRect>("Please select the desired color", mapped(100, 237, 202, 245), calibri,
                                               0xFFFFFF, kCentredLine));
  Layout()->Add(std::make_shared<DETextInRect>("for", mapped(100, 246, 109, 254), calibri, 0xFFFFFF, kCentredLine));
  Layout()->Add(
      std::make_shared<DETextInRect>(elementName, mapped(111, 246, 202, 254), calibriBold, 0xFFFFFF, kCentredLine));
  const COLORREF buttonColour = InterpolateColor(0.5, 0xFFFFFF, kPickerFill);
  const auto* buttonFont = GetDrawFont("Arial", PickerPx(12), false, false);
  cancel_ = std::make_shared<ClickText>("Cancel", mapped(214, 231, 264, 245), buttonFont, buttonColour, [this](ClickText*) {
    OnCancel();
    return true;
  });
  ok_ = std::make_shared<ClickText>("OK", mapped(214, 246, 264, 260), buttonFont, buttonColour, [this](ClickText*) {
    OnOK();
    return true;
  });
  for (auto* b : {cancel_.get(), ok_.get()}) {
    b->SetButtonStyle(buttonColour, kPickerFill, true);
    b->AttachTo(&Service());
  }
  const int stored = PickerSettingValue(config, &QVConfigSettings::CCLayout);
  // A stored 2 selects hue and 1 saturation; any other value falls back to luminance.
  mode = stored == 2 ? PowerColorPicker::kHue : stored == 1 ? PowerColorPicker::kSaturation : PowerColorPicker::kLuminance;
  Box(kHueBox)->checked = mode == PowerColorPicker::kHue;
  Box(kSaturationBox)->checked = mode == PowerColorPicker::kSaturation;
  Box(kLuminanceBox)->checked = mode == PowerColorPicker::kLuminance;
  SetFormat(PickerSettingValue(config, &QVConfigSettings::CCFormat));
  const GraphicsUnits::rgb_color initial = result != nullptr ? *result : 0;
  lastField = RGBToHSL(initial);
  text_->SetFont(nbui::controls::GetFont("Courier New", MulDiv(10, CDC::ScreenLogPixels(), 72), false, false, false), FALSE);
  RECT client{};
  GetClientRect(&client);
  field_ = std::make_unique<PowerColorPicker>(initial, [this](GraphicsUnits::rgb_color c) { SetColorText(c); }, mode);
  const RECT fr{PickerPx(10), PickerPx(10), client.right - PickerPx(10), PickerPx(300)};
  field_->CreateEx(0, "PowerColorPicker", "xxxx", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, fr, this, 0);
  // Sizes the field explicitly before SetColor, which needs its width and height to place the
  // marker.
  field_->Layout(fr.right - fr.left, fr.bottom - fr.top);
  field_->SetColor(initial);
  for (int n = 0; n < 28; ++n) {
    auto* swatch = new SwatchWnd(kSwatches[n]);
    // Two rows of 14 at a pitch of 14 units, with each swatch 13 wide. Swatch 15 is the second in
    // the lower row, at x = 21, y = 204.
    const int x = 7 + 14 * (n % 14), y = n < 14 ? 191 : 204;
    swatch->Create(nullptr, "", WS_CHILD | WS_VISIBLE, mapped(x, y, x + 13, y + 12), this, kFirstSwatch + n);
    swatches_.emplace_back(swatch);
  }
  // The edit control reports this text as a change; the raised counter makes OnTextChanged ignore
  // it.
  ++writing;
  WriteText(FormatColorText(initial, format));
  --writing;
  return TRUE;
}

void CColorPickerDlg::WriteText(const std::string& text) { text_->SetWindowText(text.c_str()); }

// *result is not written here, because it already holds the last edit, or the caller's initial
// colour if nothing was changed.
void CColorPickerDlg::OnOK() {
  // Set stores only a different value, and notifies the value's watchers when it does.
  if (ConfigValueLong* v = PickerSetting(config, &QVConfigSettings::CCLayout)) v->Set(mode, true);
  if (ConfigValueLong* v = PickerSetting(config, &QVConfigSettings::CCFormat)) v->Set(format, true);
  EndDialog(IDOK);
}

void CColorPickerDlg::OnCancel() {
  // Edits have already changed *result, and the initial colour is not put back: after Cancel the
  // caller finds this value, whose top byte is set. Mode and format stay unsaved.
  if (result != nullptr) *result = 0xFF000000;
  EndDialog(IDCANCEL);
}

// Updates the text and *result but not the field, since the field itself calls this while it is
// being dragged. Other callers with a new colour must call SetColor too, as OnSwatch does.
void CColorPickerDlg::SetColorText(GraphicsUnits::rgb_color colour) {
  if (text_ && text_->GetSafeHwnd()) {
    ++writing;
    WriteText(FormatColorText(colour, format));
    --writing;
  }
  if (field_) lastField = field_->hsl;
  if (result != nullptr) *result = colour;
}

void CColorPickerDlg::OnTextChanged() {
  // Changes made by the dialog itself stop here. Otherwise a drag would be parsed back from its
  // own formatted text and overwrite the field's exact HSL with a rounded one.
  if (writing > 0 || !text_ || !text_->GetSafeHwnd()) return;
  const std::string text = text_->GetWindowTextString();
  GraphicsUnits::rgb_color colour = 0x000000;
  if (!text.empty()) {
    // The current format is passed along with the text. If another one is detected, the radio
    // boxes switch to it but the text stays as typed, so the user's typing is not disturbed.
    const int detected = DetectColorFormat(text, format);
    colour = ParseColorText(text, detected);
    if (detected != format) {
      ++writing;
      SetFormat(detected);
      --writing;
    }
  } else {
    ++writing;
    WriteText(FormatColorText(0x000000, format));
    --writing;
    // An emptied box becomes black, and the first seven characters are selected so that the next
    // key replaces them.
    text_->SetSel(0, 7);
    text_->SendMessage(EM_SCROLLCARET, 0, 0);
  }
  if (result != nullptr) *result = colour;
  if (field_) {
    field_->SetColor(colour);
    lastField = field_->hsl;
  }
}

// Takes both stored settings and the kColor constants: 2 means hex, 0 rgb and anything else hsl.
// Changing those constants would break the callers that pass them and the values already saved.
void CColorPickerDlg::SetFormat(int f) {
  format = f == 2 ? kColorHex : f == 0 ? kColorRgb : kColorHsl;
  Box(kHexBox)->checked = format == kColorHex;
  Box(kRgbBox)->checked = format == kColorRgb;
  Box(kHslBox)->checked = format == kColorHsl;
  for (int id : {kHexBox, kRgbBox, kHslBox})
    if (Box(id)->GetSafeHwnd()) Box(id)->Invalidate(FALSE);
}

void CColorPickerDlg::OnFormatBox(int id) {
  SetFormat(id == kHexBox ? kColorHex : id == kHslBox ? kColorHsl : kColorRgb);
  // The text is rebuilt from the field's HSL, not converted from the old text, so a half-typed
  // entry is replaced by the colour the field shows.
  SetColorText(HSLToRGB(field_ ? field_->hsl : lastField));
}

void CColorPickerDlg::OnModeBox(int id) {
  mode = id == kHueBox ? PowerColorPicker::kHue : id == kSaturationBox ? PowerColorPicker::kSaturation
                                                                       : PowerColorPicker::kLuminance;
  for (int b : {kHueBox, kSaturationBox, kLuminanceBox}) {
    Box(b)->checked = b == id;
    if (Box(b)->GetSafeHwnd()) Box(b)->Invalidate(FALSE);
  }
  if (field_) {
    // Only the axes change; hsl and colour stay as they are. The next paint sees a mode other than
    // madeMode_ and rebuilds both images.
    field_->mode = mode;
    if (field_->GetSafeHwnd()) field_->Invalidate(FALSE);
  }
}

void CColorPickerDlg::OnSwatch(int n) {
  if (n < 0 || n >= 28) return;
  SetColorText(kSwatches[n]);
  // SetColor does not call back, so the text and *result are updated separately by the call above.
  if (field_) field_->SetColor(kSwatches[n]);
}

BOOL CColorPickerDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  // Handled before the base call, so that typing reaches OnTextChanged directly.
  if (id == kText && code == EN_CHANGE) {
    OnTextChanged();
    return TRUE;
  }
  if (CWnd::OnCommand(wParam, lParam)) return TRUE;  // a checked radio box swallows its click
  if (id == IDOK) {
    OnOK();
    return TRUE;
  }
  if (id >= kFirstSwatch && id < kFirstSwatch + 28) {
    OnSwatch(id - kFirstSwatch);
    return TRUE;
  }
  // These two range tests need the ids in order: the mode boxes from kHueBox to kLuminanceBox,
  // then the format boxes from kHexBox to kHslBox with kRgbBox between them.
  if (id >= kHueBox && id <= kLuminanceBox) {
    OnModeBox(id);
    return TRUE;
  }
  if (id >= kHexBox && id <= kHslBox) {
    OnFormatBox(id);
    return TRUE;
  }
  return QVForm::OnCommand(wParam, lParam);
}

LRESULT CColorPickerDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A parent gets WM_DESTROY before its children, so the swatch objects are released while their
  // windows still exist.
  if (message == WM_DESTROY) swatches_.clear();
  return QVForm::WindowProc(message, wParam, lParam);
}

}  // namespace nbui::controls
