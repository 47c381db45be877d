#include "ui/controls/FrameExitDialogs.h"

#include "runtime/DpiPoints.h"
#include "ui/controls/FormLayout.h"
#include "ui/controls/FormStyle.h"
#include "ui/controls/QVResources.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/DEText.h"

namespace {
constexpr COLORREF kExitText = 0x1000018;
constexpr int32_t kCentredLine = 0x01 | 0x20;  // DT_CENTER | DT_SINGLELINE

std::shared_ptr<FormLayout> ExitForm(const std::string& text) {
  auto layout = MakeFormBackground(DpiSize::ToPixels(251, 96), true, false, false);
  layout->Add(std::make_shared<DETextInRect>(text, DpiRect::ToPixels(22, 8, 228, 29),
                                             QVResources::TextFontOf(GetStyleFont(DpiPoints::ToPixelsCached(12), true)),
                                             ResolveColor(kExitText), kCentredLine));
  return layout;
}

// The wait form: a modeless window of the form's face, no buttons.
class ExitWaitForm : public OKDialog {
 public:
  ExitWaitForm(CWnd* owner) : OKDialog(ExitForm("Logging out, please wait"), owner) {}
  BOOL OnInitDialog() override {
    OKDialog::OnInitDialog();
    if (ClickText* ok = OkButton()) ok->SetVisible(false);
    return TRUE;
  }
  void OnOK() override {}
  void OnCancel() override {}
};

std::unique_ptr<ExitWaitForm>& WaitForm() {
  static std::unique_ptr<ExitWaitForm> form;
  return form;
}
}  // namespace

AdminExitDlg::AdminExitDlg(const std::string& reason, int seconds, CWnd* owner)
    : OKDialog(ExitForm(reason), owner), remaining_(seconds) {
  countdown_ = std::make_shared<DETextInRect>(CountdownText(), DpiRect::ToPixels(22, 34, 228, 52),
                                              QVResources::TextFontOf(GetStyleFont(DpiPoints::ToPixelsCached(10), false)),
                                              ResolveColor(kExitText), kCentredLine);
  Layout()->Add(countdown_);
}

std::string AdminExitDlg::CountdownText() const { return "Exiting in " + std::to_string(remaining_) + " seconds"; }

BOOL AdminExitDlg::OnInitDialog() {
  OKDialog::OnInitDialog();
  if (ClickText* ok = OkButton()) ok->Label() = "Exit Now";
  SetTimer(kCountdownTimer, 1000);
  return TRUE;
}

void AdminExitDlg::Tick() {
  if (remaining_ > 0) --remaining_;
  countdown_->text = CountdownText();
  if (GetSafeHwnd()) Invalidate(FALSE);
  if (remaining_ == 0 && GetSafeHwnd()) {
    KillTimer(kCountdownTimer);
    EndDialog(IDOK);
  }
}

LRESULT AdminExitDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && wParam == kCountdownTimer) {
    Tick();
    return 0;
  }
  return OKDialog::WindowProc(message, wParam, lParam);
}

void ShowAdminExitNotice(const std::string& reason, CWnd* owner) {
  AdminExitDlg dialog(reason, 15, owner);
  dialog.DoModal();
}

void ExitWaitDlg::Show(CWnd* owner) {
  auto& form = WaitForm();
  if (form) return;
  form = std::make_unique<ExitWaitForm>(owner);
  if (!form->Create(kOKDialogTemplate, owner)) {
    form.reset();
    return;
  }
  form->ShowWindow(SW_SHOWNA);
}

void ExitWaitDlg::Close() { WaitForm().reset(); }

bool ExitWaitDlg::Shown() { return WaitForm() != nullptr; }
