/*
 * Builds, places, blinks and destroys one alert popup. The constructor fills the drawn layout with
 * the time, the condition and the note lines, then creates the window, which runs OnInitDialog
 * inside the constructor to size, place and show it and to start the blink timer. From then on
 * WindowProc drives it: timer ticks flash it, and moves store its new corner in the configuration.
 * Closing goes through DestroyWindow, after which PostNcDestroy deletes the object, so it must be
 * allocated with new.
 */
#include "ui/alerts/QVAlertDlg.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "commands/QVConfigCommands.h"
#include "config/QVConfig.h"
#include "config/QVConfigAlerts.h"
#include "platform/core/Clock.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/Shell.h"
#include "runtime/DpiPoints.h"
#include "ui/alerts/AlertTexts.h"
#include "ui/controls/QVResources.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/frame/base/QVScreen.h"

using nbui::frame::QVFrameWnd;
using nbui::frame::QVScreen;

using nbconfig::QVConfig;
using nbconfig::QVConfigAlerts;
using plat::BS_PUSHBUTTON;
using plat::CWnd;
using plat::DialogTemplate;
using plat::GetKeyState;
using plat::GetWindowRect;
using plat::MB_ICONASTERISK;
using plat::MB_ICONEXCLAMATION;
using plat::MB_ICONHAND;
using plat::MB_ICONQUESTION;
using plat::MB_OK;
using plat::MSG;
using plat::MessageBeep;
using plat::POINT;
using plat::RECT;
using plat::SetWindowPos;
using nbui::draw::DEText;
using nbui::controls::FormLayout;
using nbui::controls::QVForm;
using nbui::controls::QVResources;
using nbcommands::QVConfigCommands;

namespace nbui::alerts {

namespace DpiPoints = nbrt::DpiPoints;

namespace {

constexpr UINT_PTR kBlinkTimer = 1;
// Counts live popup objects; the constructor adds one before placement, so the count handed to
// PopupPlace includes the new popup itself.
std::atomic<int> g_open{0};

int PopupPx(double points) { return DpiPoints::ToPixels(points); }

const DialogTemplate& PopupTemplate() {
  static const DialogTemplate t = [] {
    DialogTemplate d;
    d.style = WS_POPUP | WS_CLIPCHILDREN;
    d.exStyle = WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW;
    d.cx = 100;
    d.cy = 70;
    d.fontFace = L"Microsoft Sans Serif";
    d.pointSize = 10;
    d.items = {{"BUTTON", "Close", QVAlertDlg::kClose, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 74, 2, 26, 12}};
    plat::RegisterDialogTemplate(QVAlertDlg::kTemplate, d);
    return d;
  }();
  return t;
}

// Called while the base class arguments are evaluated, so the template is registered before Create
// asks for kTemplate.
std::shared_ptr<FormLayout> LayoutFor(uint8_t direction) {
  (void)PopupTemplate();
  return QVResources::Get().MakeAlertDlgLayout(static_cast<char>(direction));
}

}  // namespace

int QVAlertDlg::OpenCount() { return g_open.load(); }

// Scans the key map by command name and returns the first match; 0 also stands for no owner, no
// configuration or no command map, and PreTranslateMessage then skips the comparison.
uint32_t QVAlertDlg::CloseKey() const {
  QVConfig* config = owner ? owner->Config() : nullptr;
  QVConfigCommands* commands = config ? dynamic_cast<QVConfigCommands*>(config->Commands()) : nullptr;
  if (!commands) return 0;
  for (const auto& [key, name] : commands->CommandMap.Get())
    if (name == "CloseAlertPopup") return key.code;
  return 0;
}

QVAlertDlg::QVAlertDlg(std::string s, double p, int decimals, uint64_t v, std::string n, uint8_t d, POINT o, bool play,
                       QVFrameWnd* frame, int32_t sound)
    : QVForm(kTemplate, LayoutFor(d), nullptr),
      symbol(std::move(s)),
      price(p),
      volume(v),
      note(std::move(n)),
      direction(d),
      playSound(play),
      soundIndex(sound),
      origin(o),
      owner(frame),
      noteHeight(std::nan("")) {
  ++g_open;
  SetControlObject(kClose, &close_);
  const auto& layout = Layout();
  if (layout && layout->titleText) layout->titleText->text = alerttext::PopupTime(plat::UtcNowTicks());
  if (layout && layout->secondText) layout->secondText->text = alerttext::PopupLine(symbol, price, decimals, volume);
  noteHeight = 0;
  // Lines sit 17 points apart starting at 45: two lines land at 45 and 62 and leave noteHeight at
  // 34. This must be finished before Create, because OnInitDialog takes the window's height from
  // it.
  if (layout && !note.empty()) {
    const auto* font = QVResources::TextFontOf(QVResources::Get().GetFont("Arial", PopupPx(14), true, false, false, false, true));
    for (const std::string& line : alerttext::NoteLines(note)) {
      layout->Add(std::make_shared<DEText>(line, POINT{PopupPx(5), PopupPx(45 + noteHeight)}, font, 0x000000));
      noteHeight += 17;
    }
  }
  if (owner) owner->alertPopups.push_back(this);
  Create(kTemplate, nullptr);
  static const UINT kSounds[] = {0, MB_ICONASTERISK, MB_OK, MB_ICONEXCLAMATION, MB_ICONHAND, MB_ICONQUESTION};
  // Index 0 is silence, and the range test keeps an index outside 1 to 5 from reading past the
  // table.
  if (playSound && soundIndex >= 1 && soundIndex <= 5) MessageBeep(kSounds[soundIndex]);
}

// The owner is a bare pointer used here, so a main window given to the popup has to be alive until
// the popup is gone.
QVAlertDlg::~QVAlertDlg() {
  if (owner) {
    auto& list = owner->alertPopups;
    list.erase(std::remove(list.begin(), list.end(), static_cast<CWnd*>(this)), list.end());
  }
  --g_open;
}

BOOL QVAlertDlg::OnInitDialog() {
  QVForm::OnInitDialog();
  const auto& layout = Layout();
  int width = 0, height = 0;
  if (layout && layout->background) {
    width = layout->background->width;
    // The background is cut by 250 points less the note's height: with 34 points of note, 216 come
    // off.
    height = layout->background->height - PopupPx(250 - noteHeight);
  }
  if (CWnd* button = GetDlgItem(kClose)) {
    RECT b{};
    button->GetWindowRect(&b);
    const int bw = b.right - b.left, bh = b.bottom - b.top;
    button->SetWindowPos(static_cast<const CWnd*>(nullptr), width - PopupPx(5) - bw, PopupPx(5), bw, bh,
                         SWP_NOZORDER | SWP_NOACTIVATE);
  }
  QVConfigAlerts* alerts = alerttext::AlertsOf(owner ? owner->Config() : nullptr);
  const POINT at = alerttext::PopupPlace(origin.x, origin.y, OpenCount(), alerts && alerts->CascadeAlertPopups.value);
  RECT placed = QVScreen::Instance()->PlaceRect(RECT{at.x, at.y, at.x + width, at.y + height}, QVScreen::kKeepIfCovered);
  // An empty rectangle from the screen would leave nothing to see; the popup then goes to the top
  // left corner at full size.
  if (placed.right <= placed.left || placed.bottom <= placed.top) placed = RECT{0, 0, width, height};
  SetWindowPos(HWND_TOPMOST, placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top,
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
  // Set only after SetWindowPos, whose WM_MOVE arrives during the call and would otherwise be
  // stored as the origin.
  placed_ = true;
  SetTimer(kBlinkTimer, static_cast<UINT>(alerttext::BlinkPeriodMs(price)));
  if (owner && owner->GetSafeHwnd()) owner->PostMessage(WM_TIMER, 1, 0);
  return FALSE;  // no control takes the focus
}

void QVAlertDlg::Flash() {
  if (const auto& layout = Layout()) layout->Blink();
  ++blinks;
  Invalidate(FALSE);
}

BOOL QVAlertDlg::PreTranslateMessage(MSG* msg) {
  if (msg && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN))
    if (const uint32_t key = CloseKey(); key != 0) {
      // Packs the pressed key for comparison with CloseKey: the virtual key in the upper half,
      // then Shift 1, Control 2 and Alt 4, so Ctrl+F4 gives 0x730002.
      uint32_t code = static_cast<uint32_t>(msg->wParam & 0xFFFF) << 16;
      if (GetKeyState(VK_SHIFT) & 0x8000) code |= 1;
      if (GetKeyState(VK_CONTROL) & 0x8000) code |= 2;
      if (GetKeyState(VK_MENU) & 0x8000) code |= 4;
      if (code == key) {
        DestroyWindow();
        // DestroyWindow has deleted this object by now, so nothing from here on may touch a
        // member.
        return TRUE;
      }
    }
  return QVForm::PreTranslateMessage(msg);
}

void QVAlertDlg::OnCancel() { DestroyWindow(); }

void QVAlertDlg::OnMove() {
  QVConfigAlerts* alerts = alerttext::AlertsOf(owner ? owner->Config() : nullptr);
  if (!placed_ || !alerts || !GetSafeHwnd()) return;
  RECT r{};
  GetWindowRect(&r);
  if (alerts->AlertDlgLeftOrigin.value != r.left) alerts->AlertDlgLeftOrigin.Set(r.left, true);
  if (alerts->AlertDlgTopOrigin.value != r.top) alerts->AlertDlgTopOrigin.Set(r.top, true);
}

LRESULT QVAlertDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCACTIVATE:
      // TRUE accepts the activation change without the default handling, which would redraw the
      // frame.
      return TRUE;
    case WM_TIMER:
      if (wParam == kBlinkTimer) {
        // The timer is stopped and started again after the flash, so the next period counts from
        // there.
        KillTimer(kBlinkTimer);
        Flash();
        SetTimer(kBlinkTimer, static_cast<UINT>(alerttext::BlinkPeriodMs(price)));
        return 0;
      }
      break;
    case WM_MOVE: {
      const LRESULT result = QVForm::WindowProc(message, wParam, lParam);
      OnMove();
      return result;
    }
    default:
      break;
  }
  return QVForm::WindowProc(message, wParam, lParam);
}

void QVAlertDlg::PostNcDestroy() { delete this; }

}  // namespace nbui::alerts
