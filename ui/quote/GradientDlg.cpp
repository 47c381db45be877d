/*
 * Offers a run of nine colours, either shaded from a base colour or taken from one of two fixed
 * rainbows, and copies the chosen run to the caller through result_. A click on a swatch or on a
 * rainbow button goes straight to Finish, which stores the run and closes the dialog with IDOK.
 * The two direction buttons only set flags, so a direction has to be picked before the swatch.
 * Cancelling leaves the caller's colours as they were.
 */
#include "ui/quote/GradientDlg.h"

#include "platform/gui/DC.h"
#include "platform/gui/GdiObjects.h"
#include "ui/controls/SettingsDialogLook.h"

#include <algorithm>

using plat::BS_OWNERDRAW;
using plat::CBrush;
using plat::CDC;
using plat::CDialog;
using plat::CWnd;
using plat::DS_MODALFRAME;
using plat::DialogItemTemplate;
using plat::DialogTemplate;
using plat::GetWindowRect;
using plat::IDCANCEL;
using plat::IDOK;
using plat::RECT;
using plat::SS_CENTER;
using plat::SS_ETCHEDHORZ;
using plat::SS_NOTIFY;
using plat::SS_OWNERDRAW;
using plat::SS_SUNKEN;
using plat::SS_WHITEFRAME;
using plat::STN_CLICKED;
using plat::SetWindowPos;

using nbui::controls::CShadeButtonST;
namespace ctl = nbui::controls::ctl;

namespace nbui::quote {

namespace {

// SS_NOTIFY is what makes a static control report clicks; without it OnBaseColor would not run.
// SS_OWNERDRAW sends the painting to OnDrawItem.
constexpr DWORD kSwatchStyle = WS_VISIBLE | SS_OWNERDRAW | SS_NOTIFY | SS_SUNKEN;

}  // namespace

// One handler serves all the swatches and gets the clicked id. The range here and the test in
// OnDrawItem both need the swatch ids to lie between kRed and kMagenta, with no other control
// among them.
BEGIN_MESSAGE_MAP(GradientDlg, CDialog)
  ON_WM_CTLCOLOR()
  ON_WM_DRAWITEM()
  ON_CONTROL_RANGE(STN_CLICKED, GradientDlg::kRed, GradientDlg::kMagenta, &GradientDlg::OnBaseColor)
  ON_BN_CLICKED(GradientDlg::kPastel, &GradientDlg::OnPastel)
  ON_BN_CLICKED(GradientDlg::kBright, &GradientDlg::OnBright)
  ON_BN_CLICKED(GradientDlg::kLightToDark, &GradientDlg::OnLightToDark)
  ON_BN_CLICKED(GradientDlg::kDarkToLight, &GradientDlg::OnDarkToLight)
END_MESSAGE_MAP()

const DialogTemplate& GradientDlg::Template() {
  // Built and registered on the first call and shared afterwards. The two direction buttons lack
  // WS_VISIBLE and appear only when OnInitDialog has set their state.
  static const DialogTemplate tmpl = [] {
    DialogTemplate t;
    t.style = WS_POPUP | DS_MODALFRAME;
    t.cx = 473;
    t.cy = 146;
    t.fontFace = L"MS Shell Dlg";
    t.pointSize = 8;
    t.items = {
        {"STATIC", "", 0xFFFF, WS_VISIBLE | SS_WHITEFRAME, 223, 3, 59, 137},
        {"BUTTON", "Light->Dark", kLightToDark, BS_OWNERDRAW | WS_TABSTOP, 228, 8, 51, 11},
        {"BUTTON", "Dark->Light", kDarkToLight, BS_OWNERDRAW | WS_TABSTOP, 228, 20, 51, 11},
        {"STATIC", "Please select the base color", 0xFFFF, WS_VISIBLE | SS_CENTER, 226, 33, 54, 17},
        {"STATIC", "", kRed, kSwatchStyle, 230, 51, 14, 12},
        {"STATIC", "", kYellow, kSwatchStyle, 246, 51, 14, 12},
        {"STATIC", "", kBlue, kSwatchStyle, 262, 51, 14, 12},
        {"STATIC", "", kCyan, kSwatchStyle, 230, 65, 14, 12},
        {"STATIC", "", kGreen, kSwatchStyle, 246, 65, 14, 12},
        {"STATIC", "", kMagenta, kSwatchStyle, 262, 65, 14, 12},
        {"STATIC", "", 0xFFFF, WS_VISIBLE | SS_ETCHEDHORZ, 227, 82, 52, 1},
        {"STATIC", "- or -\nselect one of the rainbow effects", 0xFFFF, WS_VISIBLE | SS_CENTER, 226, 84, 54, 25},
        {"BUTTON", "Pastel", kPastel, WS_VISIBLE | BS_OWNERDRAW | WS_TABSTOP, 235, 113, 35, 10},
        {"BUTTON", "Bright", kBright, WS_VISIBLE | BS_OWNERDRAW | WS_TABSTOP, 235, 124, 35, 10},
        {"BUTTON", "Cancel", IDCANCEL, WS_VISIBLE | BS_OWNERDRAW | WS_TABSTOP, 427, 125, 41, 12},
    };
    plat::RegisterDialogTemplate(kTemplateId, t);
    return t;
  }();
  return tmpl;
}

COLORREF GradientDlg::SwatchColour(int id) {
  switch (id) {
    case kRed: return RGB(255, 0, 0);
    case kYellow: return RGB(255, 255, 0);
    case kBlue: return RGB(0, 0, 255);
    case kGreen: return RGB(0, 255, 0);
    case kCyan: return RGB(0, 255, 255);
    case kMagenta: return RGB(255, 0, 255);
    default: return 0;
  }
}

// A channel counts as lit only at exactly 255. The run goes from white through six tints, where
// the unlit channels fall from 224 to 64 in steps of 32, to two darker shades. For red that is
// (255,255,255), (255,224,224) and so on to (255,64,64), then (224,0,0) and (192,0,0); pure
// (255,0,0) is not in it.
GradientDlg::Colours GradientDlg::Gradient(COLORREF base, bool darkToLight) {
  const bool r = GetRValue(base) == 255, g = GetGValue(base) == 255, b = GetBValue(base) == 255;
  const auto shade = [&](int full, int other) {
    return RGB(r ? full : other, g ? full : other, b ? full : other);
  };
  Colours run{};
  run[0] = RGB(255, 255, 255);
  for (int i = 1; i <= 6; ++i) run[i] = shade(255, 256 - 32 * i);
  run[7] = shade(224, 0);
  run[8] = shade(192, 0);
  // Turns the finished run round, so the darkest shade comes first and white last.
  if (darkToLight) std::reverse(run.begin(), run.end());
  return run;
}

const GradientDlg::Colours& GradientDlg::PastelColours() {
  static const Colours colours{RGB(255, 150, 150), RGB(255, 190, 150), RGB(255, 239, 150),
                               RGB(187, 255, 150), RGB(141, 248, 179), RGB(150, 234, 255),
                               RGB(167, 162, 255), RGB(200, 150, 255), RGB(253, 150, 255)};
  return colours;
}

const GradientDlg::Colours& GradientDlg::BrightColours() {
  static const Colours colours{RGB(255, 0, 0),   RGB(255, 128, 0), RGB(255, 255, 0),
                               RGB(0, 255, 0),   RGB(0, 255, 255), RGB(0, 0, 255),
                               RGB(255, 0, 255), RGB(167, 65, 167), RGB(255, 0, 128)};
  return colours;
}

// Keeps the pointer, not a copy, so the caller's colours must outlive the dialog. A null result is
// allowed: the choice is then dropped, but the dialog still closes with IDOK.
GradientDlg::GradientDlg(Colours* result, RECT anchor, CWnd* parent)
    : CDialog(&Template(), parent),
      result_(result),
      anchor_(anchor),
      lightToDark_(0xFFFFFF, ctl::kSettingsDialogBack, 0, false),
      darkToLight_(0xFFFFFF, ctl::kSettingsDialogBack, 0, false) {}

// Closes the window while the button members attached to it still exist.
GradientDlg::~GradientDlg() { DestroyWindow(); }

CWnd* GradientDlg::CreateControlObject(const DialogItemTemplate& item) {
  switch (item.id) {
    case kPastel: return &pastel_;
    case kBright: return &bright_;
    case IDCANCEL: return &cancel_;
    case kLightToDark: return &lightToDark_;
    case kDarkToLight: return &darkToLight_;
    default: return nullptr;
  }
}

BOOL GradientDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  for (CShadeButtonST* b : {&pastel_, &bright_, &cancel_}) ctl::ShadeSettingsButton(*b);
  // Each opening starts with light to dark, and exactly one of the two flags is set. The flags are
  // set before the buttons are shown, so the first painting already has the right state.
  lightToDark_.checked = true;
  darkToLight_.checked = false;
  lightToDark_.ShowWindow(SW_SHOW);
  darkToLight_.ShowWindow(SW_SHOW);
  RECT self{};
  GetWindowRect(&self);
  const int width = self.right - self.left;
  // The shift rounds down where a division would round towards zero: for an anchor 400 wide and a
  // dialog 701 wide, -301 >> 1 is -151, not -150.
  const int left = anchor_.left + (((anchor_.right - anchor_.left) - width) >> 1);
  SetWindowPos(static_cast<const CWnd*>(nullptr), left, anchor_.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  return TRUE;
}

// Swatches are filled with the same SwatchColour that OnBaseColor uses, so the colour shown is the
// colour applied. Other ids, such as the owner-drawn buttons, go to the base class.
void GradientDlg::OnDrawItem(int id, LPDRAWITEMSTRUCT dis) {
  if (dis != nullptr && id >= kRed && id <= kMagenta) {
    CBrush fill(SwatchColour(id));
    CDC::FromHandle(dis->hDC)->FillRect(&dis->rcItem, &fill);
    return;
  }
  CWnd::OnDrawItem(id, dis);
}

HBRUSH GradientDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  // A null brush means the shared look has no colour for this kind of control, and the base class
  // decides.
  if (HBRUSH brush = ctl::SettingsDialogColour(dc, ctlColor)) return brush;
  return CDialog::OnCtlColor(dc, wnd, ctlColor);
}

void GradientDlg::OnBaseColor(UINT id) {
  base_ = SwatchColour(static_cast<int>(id));
  Finish(Gradient(base_, DarkToLight()));
}

void GradientDlg::OnPastel() { Finish(PastelColours()); }
void GradientDlg::OnBright() { Finish(BrightColours()); }

// Both flags are written on each click because the buttons do not exclude each other by
// themselves; OnDarkToLight does the reverse.
void GradientDlg::OnLightToDark() {
  lightToDark_.checked = true;
  darkToLight_.checked = false;
  RepaintDirection();
}

void GradientDlg::OnDarkToLight() {
  lightToDark_.checked = false;
  darkToLight_.checked = true;
  RepaintDirection();
}

void GradientDlg::RepaintDirection() {
  // Without a window there is nothing to repaint, and the flags have already been changed by then.
  if (GetSafeHwnd() == nullptr) return;
  lightToDark_.Invalidate();
  darkToLight_.Invalidate();
  Invalidate();
}

// The colours are copied before the dialog ends, so they are in place when the caller sees IDOK.
void GradientDlg::Finish(const Colours& colours) {
  if (result_) *result_ = colours;
  EndDialog(IDOK);
}

}  // namespace nbui::quote
