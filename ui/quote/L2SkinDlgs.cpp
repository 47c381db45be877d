#include "ui/quote/L2SkinDlgs.h"

#include "config/QVConfig.h"
#include "config/QVConfigSettings.h"
#include "ui/controls/SettingsDialogLook.h"

BEGIN_MESSAGE_MAP(L2SkinNameDlg, CDialog)
  ON_WM_CTLCOLOR()
  ON_EN_CHANGE(L2SkinNameDlg::kNameEdit, &L2SkinNameDlg::OnNameChanged)
END_MESSAGE_MAP()

const DialogTemplate& L2SkinNameDlg::Template() {
  static const DialogTemplate tmpl = [] {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
    t.title = "  Skin Name ...";
    t.cx = 145;
    t.cy = 64;
    t.fontFace = L"MS Shell Dlg";
    t.pointSize = 8;
    t.items = {
        {"EDIT", "", kNameEdit, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 27, 23, 90, 12},
        {"BUTTON", "OK", IDOK, WS_VISIBLE | WS_TABSTOP | WS_DISABLED | BS_OWNERDRAW, 37, 45, 33, 14},
        {"BUTTON", "Cancel", IDCANCEL, WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 75, 45, 33, 14},
        {"STATIC", "Please enter a name for this saved skin:", 0xFFFF, WS_VISIBLE | SS_LEFT, 8, 8, 128, 8},
    };
    plat::RegisterDialogTemplate(kTemplateId, t);
    return t;
  }();
  return tmpl;
}

bool L2SkinNameDlg::AcceptableName(const std::string& name) { return !name.empty() && name != "."; }

L2SkinNameDlg::L2SkinNameDlg(CWnd* parent) : CDialog(&Template(), parent) {}

L2SkinNameDlg::~L2SkinNameDlg() { DestroyWindow(); }

CWnd* L2SkinNameDlg::CreateControlObject(const DialogItemTemplate& item) {
  switch (item.id) {
    case IDOK: return &ok_;
    case IDCANCEL: return &cancel_;
    default: return nullptr;
  }
}

BOOL L2SkinNameDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  config_ = QVConfig::current;
  ctl::ShadeSettingsButton(ok_);
  ctl::ShadeSettingsButton(cancel_);
  ok_.EnableWindow(FALSE);
  return TRUE;
}

void L2SkinNameDlg::OnNameChanged() {
  name_ = GetDlgItemText(kNameEdit);
  if (ok_.GetSafeHwnd()) ok_.EnableWindow(AcceptableName(name_));
}

void L2SkinNameDlg::OnOK() {
  if (!config_ || !AcceptableName(name_)) return;
  if (config_->GetSkinText(name_) != ".") {
    AfxMessageBox("Invalid Request - This name is already used", MB_OK);
    return;
  }
  config_->StoreSkin(-1, name_, config_->BuildSkinText());
  config_->Settings().Q2CurrentSkin.Set(name_, true);
  CDialog::OnOK();
}

HBRUSH L2SkinNameDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  if (HBRUSH brush = ctl::SettingsDialogColour(dc, ctlColor)) return brush;
  return CDialog::OnCtlColor(dc, wnd, ctlColor);
}
