/*
 * Edits the level 1 colours and fonts of the quote windows in a modal dialog. OnInitDialog copies
 * five colours out of the configuration lists and fetches two quote fonts. Clicks on the boxes and
 * the default buttons change these values, and Repaint has the samples drawn again through
 * OnDrawItem. OnOK commits the fonts, writes the colours back, applies the settings text and then
 * has the montage windows lay themselves out again, in that order. OnCancel drops the pending font
 * edits, while the edited colours simply go with the dialog object.
 */
#include "ui/quote/QVL1SetupDlg.h"

#include <stdexcept>
#include <vector>

#include "config/QVConfig.h"
#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigSettings.h"
#include "net/NetLog.h"
#include "platform/gui/DC.h"
#include "platform/gui/GdiObjects.h"
#include "ui/controls/CColorPickerDlg.h"
#include "ui/controls/SettingsDialogLook.h"
#include "ui/quote/QVQuoteWnd.h"
#include "ui/quote/QuoteFontTable.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbconfig::ConfigValueRgb;
using nbconfig::ConfigValueVector;
using nbconfig::QVConfig;
using nbconfig::QVConfigMMBoxes;
using nbconfig::QVConfigSettings;
using nbconfig::rgb_color;

using plat::BS_DEFPUSHBUTTON;
using plat::BS_OWNERDRAW;
using plat::CBrush;
using plat::CDC;
using plat::CDialog;
using plat::CFont;
using plat::CPoint;
using plat::CWnd;
using plat::DS_CENTER;
using plat::DS_MODALFRAME;
using plat::DialogItemTemplate;
using plat::DialogTemplate;
using plat::IDCANCEL;
using plat::IDOK;
using plat::RECT;
using plat::SS_LEFT;
using plat::SS_NOTIFY;
using plat::SS_OWNERDRAW;
using plat::STN_CLICKED;
using nbui::controls::CColorPickerDlg;
using nbui::controls::CShadeButtonST;
using nbui::controls::NBFont;
namespace ctl = nbui::controls::ctl;

namespace nbui::quote {

namespace {

// SS_NOTIFY makes a static control report STN_CLICKED, which the message map needs for the font
// and colour boxes. SS_OWNERDRAW sends their painting to OnDrawItem.
constexpr DWORD kBoxStyle = WS_VISIBLE | SS_OWNERDRAW | SS_NOTIFY;
constexpr DWORD kButtonStyle = WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW;
constexpr DWORD kLabel = WS_VISIBLE | SS_LEFT;

// Element index of a colour list when the list holds it.
bool HasElement(const ConfigValueVector<ConfigValueRgb>& list, size_t index) { return list.Count() > index; }

// An index past the end of the list reads as 0, which is black, so a short list does not stop the
// dialog from opening.
COLORREF ElementOr0(const ConfigValueVector<ConfigValueRgb>& list, size_t index) {
  return HasElement(list, index) ? static_cast<COLORREF>(list.elements[index].value.value) : 0;
}

// Changes existing entries and does not lengthen the list: with two entries, index 1 is stored and
// index 2 is ignored.
void StoreElement(ConfigValueVector<ConfigValueRgb>& list, size_t index, COLORREF colour) {
  if (HasElement(list, index)) list.elements[index].Set(rgb_color(colour), true);
}

// OnOK hands this test to RebuildQuoteFontsText to tell the level 2 font entries from the level 1
// entries edited here. The mark may stand anywhere in the entry.
bool IsLevel2Entry(const std::string& entry) { return entry.find("Q2L2") != std::string::npos; }

}  // namespace

// The ranges holding a single id are there because OnPickColor needs the id, which a plain
// ON_CONTROL handler is not given. The range from kGood to kNeutral relies on 11427 to 11429
// staying consecutive, as does the box test in OnDrawItem.
BEGIN_MESSAGE_MAP(QVL1SetupDlg, CDialog)
  ON_WM_CTLCOLOR()
  ON_WM_DRAWITEM()
  ON_WM_NCHITTEST()
  ON_CONTROL(STN_CLICKED, QVL1SetupDlg::kSymbolFont, &QVL1SetupDlg::OnChooseSymbolFont)
  ON_CONTROL(STN_CLICKED, QVL1SetupDlg::kPositionFont, &QVL1SetupDlg::OnChoosePositionFont)
  ON_CONTROL_RANGE(STN_CLICKED, QVL1SetupDlg::kActiveBack, QVL1SetupDlg::kActiveBack, &QVL1SetupDlg::OnPickColor)
  ON_CONTROL_RANGE(STN_CLICKED, QVL1SetupDlg::kInactiveBack, QVL1SetupDlg::kInactiveBack, &QVL1SetupDlg::OnPickColor)
  ON_CONTROL_RANGE(STN_CLICKED, QVL1SetupDlg::kGood, QVL1SetupDlg::kNeutral, &QVL1SetupDlg::OnPickColor)
  ON_BN_CLICKED(QVL1SetupDlg::kDefaultFonts, &QVL1SetupDlg::OnDefaultFonts)
  ON_BN_CLICKED(QVL1SetupDlg::kDefaultBackgrounds, &QVL1SetupDlg::OnDefaultBackgrounds)
  ON_BN_CLICKED(QVL1SetupDlg::kDefaultGoodBad, &QVL1SetupDlg::OnDefaultGoodBad)
END_MESSAGE_MAP()

const DialogTemplate& QVL1SetupDlg::Template() {
  // The lambda runs on the first call, so the template is built and registered once however many
  // dialogs are opened. The constructor passes the address on to CDialog, and the static keeps it
  // valid.
  static const DialogTemplate tmpl = [] {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_CENTER;
    t.title = " Level 1 Fonts and Colors";
    t.cx = 215;
    t.cy = 160;
    t.fontFace = L"MS Shell Dlg";
    t.pointSize = 8;
    t.items = {
        {"STATIC", "Symbol:", 0xFFFF, kLabel, 8, 14, 40, 8},
        {"STATIC", "", kSymbolFont, kBoxStyle, 52, 6, 88, 24},
        {"STATIC", "Position:", 0xFFFF, kLabel, 8, 40, 40, 8},
        {"STATIC", "", kPositionFont, kBoxStyle, 52, 36, 88, 16},
        {"BUTTON", "Use default\r\nfonts", kDefaultFonts, kButtonStyle, 146, 18, 62, 20},
        {"STATIC", "Active BG", 0xFFFF, kLabel, 8, 66, 40, 8},
        {"STATIC", "", kActiveBack, kBoxStyle, 52, 64, 40, 12},
        {"STATIC", "Inactive BG", 0xFFFF, kLabel, 8, 82, 42, 8},
        {"STATIC", "", kInactiveBack, kBoxStyle, 52, 80, 40, 12},
        {"BUTTON", "Use default\r\nBG colors", kDefaultBackgrounds, kButtonStyle, 146, 68, 62, 20},
        {"STATIC", "Good Color", 0xFFFF, kLabel, 8, 102, 42, 8},
        {"STATIC", "", kGood, kBoxStyle, 52, 100, 40, 12},
        {"STATIC", "Bad Color", 0xFFFF, kLabel, 8, 118, 42, 8},
        {"STATIC", "", kBad, kBoxStyle, 52, 116, 40, 12},
        {"STATIC", "Neutral Color", 0xFFFF, kLabel, 100, 102, 48, 8},
        {"STATIC", "", kNeutral, kBoxStyle, 100, 112, 40, 12},
        {"BUTTON", "Use default\r\nGood/Bad colors", kDefaultGoodBad, kButtonStyle, 146, 104, 62, 20},
        {"BUTTON", "OK", IDOK, WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW | BS_DEFPUSHBUTTON, 62, 139, 40, 14},
        {"BUTTON", "Cancel", IDCANCEL, WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 112, 139, 40, 14},
    };
    plat::RegisterDialogTemplate(kTemplateId, t);
    return t;
  }();
  return tmpl;
}

void QVL1SetupDlg::Open(QVConfig* config, CWnd* parent) {
  QVL1SetupDlg dialog(config, parent);
  dialog.DoModal();
}

QVL1SetupDlg::QVL1SetupDlg(QVConfig* config, CWnd* parent) : CDialog(&Template(), parent), config_(config) {
  // The value starts as the current colour, so if the picker leaves it untouched the old colour
  // comes back and storing it changes nothing. The lambda holds this, which stays correct because
  // the class cannot be copied.
  pickColor = [this](COLORREF initial, const std::string& subject) {
    GraphicsUnits::rgb_color value = initial;
    CColorPickerDlg picker(config_, &value, subject, this);
    picker.DoModal();
    return static_cast<COLORREF>(value);
  };
}

// A destructor's body runs before the members are destroyed, so the window goes while the button
// objects attached to it still exist.
QVL1SetupDlg::~QVL1SetupDlg() { DestroyWindow(); }

// Supplies the member objects for the five push buttons. The font and colour boxes get null, since
// the dialog paints them itself.
CWnd* QVL1SetupDlg::CreateControlObject(const DialogItemTemplate& item) {
  switch (item.id) {
    case IDOK: return &ok_;
    case IDCANCEL: return &cancel_;
    case kDefaultFonts: return &defaultFonts_;
    case kDefaultBackgrounds: return &defaultBackgrounds_;
    case kDefaultGoodBad: return &defaultGoodBad_;
    default: return nullptr;
  }
}

BOOL QVL1SetupDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  for (CShadeButtonST* b : {&ok_, &cancel_, &defaultFonts_, &defaultBackgrounds_, &defaultGoodBad_})
    ctl::ShadeSettingsButton(*b);
  if (config_) {
    QVConfigSettings& s = config_->Settings();
    // Level 1 has index 1 in both background lists, and Q2Colors holds good, bad and neutral at 1,
    // 2 and 3. OnOK writes to the same indices, so change both together. Without a configuration
    // the colours stay 0.
    active_ = ElementOr0(s.Q2BgColors, 1);
    inactive_ = ElementOr0(s.Q2BgInactiveColors, 1);
    good_ = ElementOr0(s.Q2Colors, 1);
    bad_ = ElementOr0(s.Q2Colors, 2);
    neutral_ = ElementOr0(s.Q2Colors, 3);
  }
  // These two specs are repeated in OnDefaultFonts; keep them equal.
  symbolFont_ = QuoteFont(config_, "Q2L1SYMBOL", "Arial,18,B,N,N,0");
  positionFont_ = QuoteFont(config_, "Q2L1POS", "Arial,9,B,N,N,0");
  return TRUE;
}

COLORREF QVL1SetupDlg::BoxColour(int id) const {
  switch (id) {
    case kActiveBack: case kSymbolFont: case kPositionFont: return active_;
    case kInactiveBack: return inactive_;
    case kGood: return good_;
    case kBad: return bad_;
    case kNeutral: return neutral_;
    default: return 0;
  }
}

void QVL1SetupDlg::OnDrawItem(int id, LPDRAWITEMSTRUCT dis) {
  const bool box = id == kActiveBack || id == kInactiveBack || id == kSymbolFont || id == kPositionFont ||
                   (id >= kGood && id <= kNeutral);
  // The owner-drawn push buttons arrive here too and are passed on to the base class.
  if (!box || dis == nullptr) return CWnd::OnDrawItem(id, dis);
  CDC* dc = CDC::FromHandle(dis->hDC);
  CBrush fill(BoxColour(id));
  dc->FillRect(&dis->rcItem, &fill);
  NBFont* font = id == kSymbolFont ? symbolFont_.get() : id == kPositionFont ? positionFont_.get() : nullptr;
  if (!font) return;
  // An uncommitted choice is previewed with its pending font and colour. The previous font is
  // selected back at the end because the device context belongs to the caller.
  CFont* previous = dc->SelectObject(font->pending ? &font->PendingFont() : &font->Font());
  dc->SetTextColor(font->pending ? font->pendingColor : font->color);
  dc->SetBkMode(TRANSPARENT);
  RECT r = dis->rcItem;
  dc->DrawText(id == kSymbolFont ? "INTC" : "1 / 21.19", &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOCLIP);
  dc->SelectObject(previous);
}

HBRUSH QVL1SetupDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  if (HBRUSH brush = ctl::SettingsDialogColour(dc, ctlColor)) return brush;
  return CDialog::OnCtlColor(dc, wnd, ctlColor);
}

// Reporting the whole dialog surface as caption lets the user drag it by any spot not covered by a
// control that takes the mouse itself.
LRESULT QVL1SetupDlg::OnNcHitTest(CPoint) { return HTCAPTION; }

void QVL1SetupDlg::OnPickColor(UINT id) {
  struct Box {
    int id;
    const char* subject;
    COLORREF QVL1SetupDlg::*colour;
  };
  // Ties a box to its picker caption and to the member it edits, so a new colour box needs a row
  // here as well as a message map entry and a case in BoxColour.
  static const Box boxes[] = {
      {kActiveBack, "the Level 1 background.", &QVL1SetupDlg::active_},
      {kInactiveBack, "the Level 1 inactive BG.", &QVL1SetupDlg::inactive_},
      {kGood, "Good color.", &QVL1SetupDlg::good_},
      {kBad, "Bad color.", &QVL1SetupDlg::bad_},
      {kNeutral, "Neutral color.", &QVL1SetupDlg::neutral_},
  };
  for (const Box& b : boxes) {
    if (b.id != static_cast<int>(id)) continue;
    // 0xFF000000 means that nothing was chosen. It lies outside the 24-bit colours, so it cannot
    // be confused with black, which is 0. A missing picker counts as no choice.
    const COLORREF chosen = pickColor ? pickColor(this->*b.colour, b.subject) : 0xFF000000u;
    if (chosen == 0xFF000000u) return;
    this->*b.colour = chosen;
    Repaint();
    return;
  }
}

void QVL1SetupDlg::ChooseFont(NBFont* font, const char* caption) {
  if (font && font->Choose(true, caption)) Repaint();
}

void QVL1SetupDlg::OnChooseSymbolFont() { ChooseFont(symbolFont_.get(), "Level 1 Symbol font:"); }
void QVL1SetupDlg::OnChoosePositionFont() { ChooseFont(positionFont_.get(), "Level 1 Position info font:"); }

void QVL1SetupDlg::OnDefaultFonts() {
  // Four fonts are reset although the dialog shows samples of just the last two.
  static const std::pair<const char*, const char*> defaults[] = {{"Q2L1HDG", "Arial,7,N,N,N,0"},
                                                                 {"Q2L1DATA", "Arial,8,B,N,N,0"},
                                                                 {"Q2L1SYMBOL", "Arial,18,B,N,N,0"},
                                                                 {"Q2L1POS", "Arial,9,B,N,N,0"}};
  for (auto [name, spec] : defaults) QuoteFont(config_, name, spec)->SetSpec(spec);
  Repaint();
}

void QVL1SetupDlg::OnDefaultBackgrounds() {
  // A COLORREF is laid out as 0xBBGGRR, so 0xAAE6EF is red 0xEF, green 0xE6 and blue 0xAA, a pale
  // yellow. Nothing reaches the configuration before OnOK.
  active_ = 0xAAE6EF;
  inactive_ = 0xEFEFEF;
  Repaint();
}

void QVL1SetupDlg::OnDefaultGoodBad() {
  // In the same byte order 0x00FF00 is green and 0x0000FF is red.
  good_ = 0x00FF00;
  bad_ = 0x0000FF;
  neutral_ = 0xB4B4B4;
  Repaint();
}

void QVL1SetupDlg::Repaint() {
  // Before the window exists there is nothing to redraw; the changed members are picked up at the
  // first paint.
  if (!GetSafeHwnd()) return;
  for (int id : {kSymbolFont, kPositionFont, kActiveBack, kInactiveBack, kGood, kBad, kNeutral})
    if (CWnd* item = GetDlgItem(id)) item->Invalidate();
  Invalidate();
}

void QVL1SetupDlg::OnOK() {
  if (config_) {
    QVConfigSettings& s = config_->Settings();
    s.Q2CurrentSkin.Set(".", true);
    // The fonts are committed before the Q2Fonts text is rebuilt further down, so that the rebuild
    // comes after the new choices have taken effect.
    if (symbolFont_) symbolFont_->CommitPending(true);
    if (positionFont_) positionFont_->CommitPending(true);
    StoreElement(s.Q2BgColors, 1, active_);
    StoreElement(s.Q2BgInactiveColors, 1, inactive_);
    StoreElement(s.Q2Colors, 1, good_);
    StoreElement(s.Q2Colors, 2, bad_);
    StoreElement(s.Q2Colors, 3, neutral_);
    // The level 1 backgrounds are held in the market maker box settings as well, so both places
    // get the new colours.
    if (QVConfigMMBoxes* mmb = config_->MMBoxes()) {
      mmb->level1Background = active_;
      mmb->level1InactiveBackground = inactive_;
    }
    s.Q2Fonts.Set(RebuildQuoteFontsText(config_, s.Q2Fonts.value, IsLevel2Entry), true);
    try {
      // Runs after the lists and the font text are set. A failure is logged and does not keep the
      // windows from being laid out or the dialog from closing.
      config_->ApplyQuoteSettingsText();
    } catch (const std::runtime_error& e) {
      nbnet::NetLog("Config", e.what());
    }
    // Walks a copy of the window list, so the loop stays valid even if a window is added or
    // removed while the layouts change.
    for (QVQuoteWnd* w : std::vector<QVQuoteWnd*>(QVQuoteWnd::QuoteWindows()))
      if (w && w->WindowKind() == QVQuoteWnd::kKindMontage) {
        w->MarkSettingsChanged();
        w->TriggerChangeQ2Layout();
      }
    if (QVQuoteWnd::AlsoReapply()) QVQuoteWnd::AlsoReapply()();
  }
  CDialog::OnOK();
}

void QVL1SetupDlg::OnCancel() {
  // Passing false drops the pending choice, where OnOK passes true to keep it.
  if (symbolFont_) symbolFont_->CommitPending(false);
  if (positionFont_) positionFont_->CommitPending(false);
  CDialog::OnCancel();
}

}  // namespace nbui::quote
