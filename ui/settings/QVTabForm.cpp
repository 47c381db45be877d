/*
 * Settings pages hosted inside a dialog, another page or a window's settings page. Construction
 * takes the configuration, session and window manager from the parent; Activate then creates,
 * places, fills and shows the page, and Deactivate passes its values to the configuration and
 * hides it. When a page reaches below its holder, HoldPage grows that holder and hands the request
 * up the parent chain. OK, Cancel, system commands and the tab-switching keys go to the parent as
 * messages. The auto-config variant fills and saves its controls through its list of appliers.
 */
#include "ui/settings/QVTabForm.h"

#include <algorithm>

#include "config/QVConfig.h"
#include "platform/gui/DC.h"
#include "platform/gui/GdiObjects.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/Win32UI.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/QVResources.h"
#include "ui/frame/base/WindowSettingsPages.h"
#include "ui/settings/QVOptionsDlg.h"

using nbconfig::ConfigHandle;
using nbconfig::QVConfig;

using plat::CBrush;
using plat::CDC;
using plat::CDialog;
using plat::CFont;
using plat::CWnd;
using plat::GetClientRect;
using plat::GetKeyState;
using plat::GetWindowRect;
using plat::MSG;
using plat::RECT;
using plat::SetFocus;
using plat::SetWindowPos;
using nbui::draw::DEBackground;
using nbui::controls::FormLayout;
using nbui::controls::QVForm;
using nbui::controls::QVResources;

namespace nbui::settings {

namespace DpiPoints = nbrt::DpiPoints;

namespace {

CFont* PageFont(const char* face, double units, bool bold) {
  return QVResources::Get().GetFont(face, DpiPoints::ToPixels(units), bold, false, false, false, true);
}

HBRUSH SharedBrush(COLORREF colour) {
  CBrush* brush = QVResources::Get().GetBrush(colour);
  return brush != nullptr ? static_cast<HBRUSH>(*brush) : nullptr;
}

}  // namespace

BEGIN_MESSAGE_MAP(QVTabForm, QVForm)
  ON_WM_CTLCOLOR()
  ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

namespace {

// What a page's holder was handed: the settings dialog's configuration, the holding page's,
// or, on a window's settings page, that window's.
ConfigHandle HandedBy(CWnd* holder) {
  // A null holder makes both casts fail, so a page without a parent ends with an empty handle; the
  // two lookups below likewise give null.
  if (auto* pages = dynamic_cast<PageHolder*>(holder)) return pages->HandedConfig();
  if (auto* page = dynamic_cast<nbui::frame::SettingsPage*>(holder)) return page->window.HandedConfig();
  return {};
}

nbbusiness::Application* SessionBy(CWnd* holder) {
  if (auto* pages = dynamic_cast<PageHolder*>(holder)) return pages->HandedSession();
  if (auto* page = dynamic_cast<nbui::frame::SettingsPage*>(holder)) return page->window.Context().Session();
  return nullptr;
}

nbui::frame::IWindowManager* WindowsBy(CWnd* holder) {
  if (auto* pages = dynamic_cast<PageHolder*>(holder)) return pages->HandedWindows();
  if (auto* page = dynamic_cast<nbui::frame::SettingsPage*>(holder))
    return &page->window.Context().Windows();
  return nullptr;
}

}  // namespace

QVTabForm::QVTabForm(UINT templateId, std::shared_ptr<FormLayout> layout, CWnd* parent, const int* left)
    : QVForm(templateId, std::move(layout), parent),
      templateId(templateId),
      config(nullptr),
      parent(parent),
      handed_(HandedBy(parent)),
      session_(SessionBy(parent)),
      windows_(WindowsBy(parent)) {
  config = Config();
  // Kept in design units because Activate turns it back into pixels when placing the page; a null
  // pointer leaves the member's own default.
  if (left != nullptr) DpiPoints::FromPixels(*left, leftOffset);
  fixedFont = PageFont("Courier New", 15, false);
  titleFont = PageFont("Microsoft Sans Serif", 15, true);
  boldLabelFont = PageFont("Arial", 12, true);
  fixedMediumFont = PageFont("Courier New", 12, false);
  fixedSmallFont = PageFont("Courier New", 9, false);
}

// The first call loads and places the page; later calls only refresh it. If creation fails,
// positioned stays false, so the next call tries the whole set-up again.
void QVTabForm::Activate(int rowCount) {
  if (!GetSafeHwnd() && !Create(templateId & 0xFFFF, parent)) return;
  if (!positioned) {
    // The page starts under the tab rows, each 20 design units high, plus 7 units of gap: two rows
    // give 2 * 20 + 4 + 3 = 47 units before conversion to pixels.
    const int x = DpiPoints::ToPixels(leftOffset), y = DpiPoints::ToPixels(rowCount * 20.0 + 4 + 3);
    int width = 0, height = 0;
    if (Layout() && Layout()->background) {
      width = Layout()->background->width;
      height = Layout()->background->height;
    } else {
      RECT r{};
      GetWindowRect(&r);
      width = r.right - r.left;
      height = r.bottom - r.top;
    }
    SetWindowPos(static_cast<const CWnd*>(nullptr), x, y, width, height, SWP_NOZORDER);
    InitValues(config);
    valuesLoaded = true;
    // Must be set before RefreshPage: a sub-page activated in there calls HoldPage on this page,
    // which ignores requests until positioned is true.
    positioned = true;
    RefreshPage(config);
    // Taller than its layout when the template's controls reach lower (its lines grow with
    // its font, the layout's pixels do not); a sub-page shown meanwhile may have grown it.
    RECT client{};
    GetClientRect(&client);
    // Taking the larger of the two heights keeps growth a sub-page has already caused: with a
    // layout of 400 pixels and a client area grown to 450, the search starts from 450.
    const int holding = HeightHoldingControls(*this, std::max<int>(height, client.bottom));
    if (holding != client.bottom)
      SetWindowPos(static_cast<const CWnd*>(nullptr), 0, 0, width, holding, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  } else {
    RefreshPage(config);
  }
  // Runs after the page has its final height and before it is shown, so the holder has already
  // made room when the page appears.
  if (auto* holder = dynamic_cast<QVForm*>(GetParent())) holder->HoldPage(*this);
  ShowWindow(SW_SHOW);
  SetFocus();
  AfterShow();
}

void QVTabForm::HoldPage(CWnd& page) {
  // Before its own first placing the holder is still of its template's size and place.
  if (!positioned || !GetSafeHwnd() || !page.GetSafeHwnd()) return;
  RECT r{}, client{}, window{};
  page.GetWindowRect(&r);
  // The page's rectangle arrives in screen coordinates and must be made relative to this client
  // area before the bottoms can be compared.
  ScreenToClient(&r);
  GetClientRect(&client);
  if (r.bottom <= client.bottom) return;
  GetWindowRect(&window);
  // Only the overshoot is added to the outer height, so any frame is preserved: a page bottom at
  // 430 in a client area of 400 adds 30 pixels. The holder never shrinks here.
  SetWindowPos(static_cast<const CWnd*>(nullptr), 0, 0, window.right - window.left,
               window.bottom - window.top + (r.bottom - client.bottom), SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  if (auto* holder = dynamic_cast<QVForm*>(GetParent())) holder->HoldPage(*this);
}

QVConfig* QVTabForm::Config() const { return handed_.Get(); }

void QVTabForm::Deactivate() {
  if (!GetSafeHwnd()) return;
  // Without this check, controls that were never filled would overwrite the configuration with
  // their template contents.
  if (valuesLoaded) PassValues(Config());
  ShowWindow(SW_HIDE);
}

void QVTabForm::PlaceControl(CWnd& control, double left, double top, double width, double height) {
  if (control.GetSafeHwnd() == nullptr) return;
  control.SetWindowPos(static_cast<const CWnd*>(nullptr), DpiPoints::ToPixels(left), DpiPoints::ToPixels(top),
                       DpiPoints::ToPixels(width), DpiPoints::ToPixels(height), SWP_NOZORDER | SWP_NOACTIVATE);
}

void QVTabForm::SetControlText(CWnd& control, const std::string& text) {
  if (control.GetSafeHwnd() != nullptr) plat::Win32UI::SetWindowText(control.GetSafeHwnd(), text.c_str(), text.size());
}

COLORREF QVTabForm::GetBackgroundColor() const {
  if (!Layout()) return 0;
  const auto* background = dynamic_cast<const DEBackground*>(Layout()->background.get());
  return background != nullptr ? background->colour : 0;
}

BOOL QVTabForm::OnInitDialog() { return CDialog::OnInitDialog(); }

void QVTabForm::OnOK() {
  // The low word 1 is IDOK and the high word 1 marks an accelerator, so the parent receives it as
  // its own OK command. The base handler is not called, so the page does not end itself.
  if (parent && parent->GetSafeHwnd()) parent->SendMessage(WM_COMMAND, 0x10001, 0);
}

void QVTabForm::OnCancel() {
  // Same form as in OnOK, with low word 2, which is IDCANCEL.
  if (parent && parent->GetSafeHwnd()) parent->SendMessage(WM_COMMAND, 0x10002, 0);
}

void QVTabForm::OnSysCommand(UINT id, LPARAM lParam) {
  if (parent && parent->GetSafeHwnd()) parent->SendMessage(WM_SYSCOMMAND, id, lParam);
}

// Edit fields, lists and scroll bars get white on black whatever the page's background; the page
// itself follows darkBackground. Other kinds, static labels among them, take the default handling.
HBRUSH QVTabForm::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  switch (ctlColor) {
    case CTLCOLOR_MSGBOX:
    case CTLCOLOR_EDIT:
    case CTLCOLOR_LISTBOX:
    case CTLCOLOR_SCROLLBAR:
      if (dc != nullptr) {
        dc->SetTextColor(0xFFFFFF);
        dc->SetBkMode(TRANSPARENT);
        dc->SetBkColor(0);
      }
      return SharedBrush(0);
    case CTLCOLOR_DLG:
      if (dc != nullptr) {
        dc->SetTextColor(darkBackground ? 0xFFFFFF : 0);
        dc->SetBkMode(TRANSPARENT);
      }
      return SharedBrush(darkBackground ? kDarkBackground : GetBackgroundColor());
    default:
      return CWnd::OnCtlColor(dc, wnd, ctlColor);
  }
}

// Alt with Page Up or Page Down asks the parent for the previous or next tab. The key is consumed
// even when the parent has no window.
BOOL QVTabForm::PreTranslateMessage(MSG* msg) {
  if ((msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) && msg->wParam != VK_SHIFT &&
      msg->wParam != VK_CONTROL && msg->wParam != VK_MENU && (GetKeyState(VK_MENU) & 0x8000) &&
      (msg->wParam == VK_PRIOR || msg->wParam == VK_NEXT)) {
    const UINT command = msg->wParam == VK_PRIOR ? kPreviousTabCommand : kNextTabCommand;
    if (parent && parent->GetSafeHwnd()) parent->SendMessage(WM_COMMAND, MAKEWPARAM(command, 1), 0);
    return TRUE;
  }
  return QVForm::PreTranslateMessage(msg);
}

BOOL QVTabFormAutoConfig::OnInitDialog() {
  const BOOL result = QVTabForm::OnInitDialog();
  // Binding follows the base call, and Activate loads values only after Create has run this, so
  // the appliers have their controls before the first load.
  for (ConfigurationApplier* a : appliers) a->BindControls(*this);
  return result;
}

void QVTabFormAutoConfig::InitValues(QVConfig* c) {
  for (ConfigurationApplier* a : appliers) a->LoadControls(c);
}

void QVTabFormAutoConfig::PassValues(QVConfig* c) {
  for (ConfigurationApplier* a : appliers) a->SaveControls(c);
}

// Reloads on every Activate, so edits made elsewhere while the page was hidden show up; the page's
// own edits survive because Deactivate saved them first.
void QVTabFormAutoConfig::RefreshPage(QVConfig* c) {
  for (ConfigurationApplier* a : appliers) a->LoadControls(c);
}

void QVTabFormAutoConfig::ReloadControls() {
  for (ConfigurationApplier* a : appliers) a->LoadControls(config);
}

void QVTabFormAutoConfig::SetReadOnly(bool readOnly) {
  for (ConfigurationApplier* a : appliers) a->SetReadOnly(readOnly);
}

}  // namespace nbui::settings
