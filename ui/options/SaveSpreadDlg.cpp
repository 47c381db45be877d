/*
 * Runs a modal prompt for a spread name and delivers it to the window that asked. Each change of
 * the text field refreshes the kept name and the enabled state of OK; pressing OK copies that kept
 * name, not the field's text, into the target. The two buttons are member objects that the base
 * dialog receives when it creates its controls.
 */
#include "ui/options/SaveSpreadDlg.h"

#include "platform/gui/DC.h"
#include "platform/gui/GdiObjects.h"
#include "ui/controls/SettingsDialogLook.h"

using plat::BS_OWNERDRAW;
using plat::CDC;
using plat::CDialog;
using plat::CWnd;
using plat::DS_MODALFRAME;
using plat::DialogItemTemplate;
using plat::DialogTemplate;
using plat::ES_AUTOHSCROLL;
using plat::IDCANCEL;
using plat::IDOK;
using plat::SS_LEFT;

using nbui::controls::CShadeButtonST;
namespace ctl = nbui::controls::ctl;

namespace nbui::options {

BEGIN_MESSAGE_MAP(SaveSpreadDlg, CDialog)
  ON_WM_CTLCOLOR()
  ON_EN_CHANGE(SaveSpreadDlg::kNameEdit, &SaveSpreadDlg::OnNameChange)
END_MESSAGE_MAP()

const DialogTemplate& SaveSpreadDlg::Template() {
  // The lambda runs on the first call alone, so the template is registered once and later calls
  // return the same object.
  static const DialogTemplate tmpl = [] {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
    t.exStyle = WS_EX_TOOLWINDOW;
    t.title = " Save Spread as ...";
    t.cx = 143;
    t.cy = 76;
    t.fontFace = L"MS Shell Dlg";
    t.pointSize = 8;
    t.items = {
        {"EDIT", "", kNameEdit, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 29, 7, 84, 12},
        {"BUTTON", "OK", IDOK, WS_TABSTOP | BS_OWNERDRAW, 75, 57, 50, 14},
        {"BUTTON", "Cancel", IDCANCEL, WS_TABSTOP | BS_OWNERDRAW, 16, 57, 50, 14},
        {"STATIC",
         "Do not use any of the following characters in the desired name:             @  |  ?  &&  +  =", 0xFFFF,
         SS_LEFT, 20, 24, 102, 26},
    };
    plat::RegisterDialogTemplate(kTemplateId, t);
    return t;
  }();
  return tmpl;
}

bool SaveSpreadDlg::AcceptableName(const std::string& name) {
  return !name.empty() && name.find_first_of(kForbidden) == std::string::npos;
}

SaveSpreadDlg::SaveSpreadDlg(SpreadNameTarget* window, CWnd* parent) : CDialog(&Template(), parent), window_(window) {}

// The window goes while the button members still exist; they are destroyed after this body.
SaveSpreadDlg::~SaveSpreadDlg() { DestroyWindow(); }

CWnd* SaveSpreadDlg::CreateControlObject(const DialogItemTemplate& item) {
  switch (item.id) {
    case IDOK: return &ok_;
    case IDCANCEL: return &cancel_;
    default: return nullptr;
  }
}

BOOL SaveSpreadDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  for (CShadeButtonST* b : {&ok_, &cancel_}) ctl::ShadeSettingsButton(*b);
  edit_ = GetDlgItem(kNameEdit);
  return TRUE;
}

void SaveSpreadDlg::OnNameChange() {
  name_ = GetDlgItemText(kNameEdit);
  // A change may be reported before OK has its window, hence the handle test. "A+B" turns OK off,
  // "A B" turns it on.
  if (ok_.GetSafeHwnd()) ok_.EnableWindow(AcceptableName(name_));
}

void SaveSpreadDlg::OnOK() {
  if (window_) {
    // The target is filled before the base class ends the dialog; without a target the name is
    // dropped.
    window_->pendingSpreadName = name_;
    window_->saveState = 2;
  }
  CDialog::OnOK();
}

HBRUSH SaveSpreadDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  if (HBRUSH brush = ctl::SettingsDialogColour(dc, ctlColor)) return brush;
  return CDialog::OnCtlColor(dc, wnd, ctlColor);
}

}  // namespace nbui::options
