#include "ui/login/PasswordDialog.h"

#include "Business/AccountRequests.h"
#include "config/QVConfig.h"
#include "config/QVConfigSettings.h"
#include "platform/gui/Edit.h"
#include "platform/gui/WinControls.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/FormLayout.h"
#include "ui/controls/FormStyle.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/YesNoDialog.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/DEText.h"
#include "ui/login/LoginSupport.h"

using nbconfig::QVConfig;

using plat::CEdit;
using plat::CWnd;
using plat::DialogTemplate;
using plat::ES_AUTOHSCROLL;
using plat::ES_PASSWORD;
using plat::IDCANCEL;
using plat::IDOK;
using plat::POINT;
using plat::RECT;
using nbui::draw::ClickText;
using nbui::draw::DETextInRect;
using nbui::controls::FormLayout;
using nbui::controls::GetStyleFont;
using nbui::controls::MakeFormBackground;
using nbui::controls::MakeFormButton;
using nbui::controls::QVForm;
using nbui::controls::QVResources;
using nbui::controls::ResolveColor;
using nbbusiness::AccountRequests;

namespace nbui::login {

namespace DpiPoints = nbrt::DpiPoints;
using nbrt::DpiRect;
using nbrt::DpiSize;

namespace {

constexpr COLORREF kPasswordText = 0x1000018;

UINT RegisterPasswordTemplate() {
  static const bool registered = [] {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    t.cx = 267;  // 400 x 350 points; the layout sizes the form
    t.cy = 284;
    t.fontFace = L"MS Shell Dlg";
    plat::RegisterDialogTemplate(PasswordDialog::kTemplate, t);
    return true;
  }();
  (void)registered;
  return PasswordDialog::kTemplate;
}

std::shared_ptr<DETextInRect> PasswordText(const std::string& text, double l, double t, double r, double b,
                                           int points, bool bold, int32_t format) {
  return std::make_shared<DETextInRect>(
      text, DpiRect::ToPixels(l, t, r, b),
      QVResources::TextFontOf(GetStyleFont(DpiPoints::ToPixelsCached(points), bold)), ResolveColor(kPasswordText),
      format);
}

std::string TakeText(CEdit* edit) {
  if (!edit || !edit->GetSafeHwnd()) return {};
  std::string text = edit->GetWindowTextString();
  edit->SetWindowText("");
  return text;
}

}  // namespace

std::shared_ptr<FormLayout> MakePasswordDialogLayout(const std::vector<std::string>& rules) {
  QVResources::Get();
  auto layout = MakeFormBackground(DpiSize::ToPixels(400, 350), true, false, false);
  std::string text;
  for (const std::string& line : rules) text += line + "\n";
  layout->Add(PasswordText("Change Password", 0, 20, 400, 50, 15, true, 1));
  layout->Add(PasswordText(text, 25, 55, 375, 170, 12, false, 0));
  layout->Add(PasswordText("Old Password:", 0, 150, 170, 174, 15, false, 2));
  layout->Add(PasswordText("New Password:", 0, 190, 170, 214, 15, false, 2));
  layout->Add(PasswordText("Confirm New Password:", 0, 230, 170, 254, 15, false, 2));
  return layout;
}

std::shared_ptr<FormLayout> MakePasswordDialogLayout(QVConfig* config) {
  std::vector<std::string> rules;
  if (config) rules = config->Settings().PasswordRestrictionMessage.value;
  return MakePasswordDialogLayout(rules);
}

void PasswordDialogImpl::PlaceControls() {
  oldRect = DpiRect::ToPixels(180, 150, 350, 174);
  newRect = DpiRect::ToPixels(180, 190, 350, 214);
  confirmRect = DpiRect::ToPixels(180, 230, 350, 254);
  changeRect = DpiRect::ToPixels(200, 320, 280, 340);
  cancelRect = DpiRect::ToPixels(300, 320, 380, 340);
  auto move = [](CEdit* edit, const RECT& r) {
    if (edit && edit->GetSafeHwnd())
      edit->SetWindowPos(static_cast<const CWnd*>(nullptr), r.left, r.top, r.right - r.left, r.bottom - r.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
  };
  move(oldEdit.get(), oldRect);
  move(newEdit.get(), newRect);
  move(confirmEdit.get(), confirmRect);
  // The hover state follows where the mouse last was over the dialog.
  const POINT cursor = owner_.Service().LastPoint();
  if (changeButton) changeButton->SetRect(changeRect, cursor);
  if (cancelButton) cancelButton->SetRect(cancelRect, cursor);
  if (owner_.GetSafeHwnd()) owner_.Invalidate(FALSE);
}

PasswordDialog::PasswordDialog(AccountRequests& requests, CWnd* parent, std::shared_ptr<FormLayout> layout)
    : QVForm(RegisterPasswordTemplate(), std::move(layout), parent), requests_(requests), impl_(*this) {}

PasswordDialog::~PasswordDialog() {
  *alive_ = false;
  for (CEdit* edit : {impl_.oldEdit.get(), impl_.newEdit.get(), impl_.confirmEdit.get()})
    if (edit && edit->GetSafeHwnd()) edit->DestroyWindow();
  if (GetSafeHwnd() != nullptr) DestroyWindow();
  if (impl_.changeButton) impl_.changeButton->Detach();
  if (impl_.cancelButton) impl_.cancelButton->Detach();
}

BOOL PasswordDialog::OnInitDialog() {
  QVForm::OnInitDialog();
  const int width = DpiPoints::ToPixelsCached(80), height = DpiPoints::ToPixelsCached(20);
  impl_.changeButton = MakeFormButton("Change", width, height, [this](ClickText*) {
    ClickChange();
    return true;
  });
  impl_.cancelButton = MakeFormButton("Cancel", width, height, [this](ClickText*) {
    OnCancel();
    return true;
  });
  impl_.changeButton->AttachTo(&Service());
  impl_.cancelButton->AttachTo(&Service());
  int id = kOldId;
  for (auto* edit : {&impl_.oldEdit, &impl_.newEdit, &impl_.confirmEdit}) {
    *edit = std::make_unique<CEdit>();
    (*edit)->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | ES_PASSWORD, RECT{0, 0, 10, 10}, this,
                    static_cast<UINT>(id++));
    (*edit)->LimitText(kMaxLength);
  }
  messageLine_ = PasswordText("", 25, 262, 375, 312, 10, false, 1);
  Service().AddElement(messageLine_);
  impl_.PlaceControls();
  impl_.oldEdit->SetFocus();
  return TRUE;
}

void PasswordDialog::Show(const std::string& text) {
  message_ = text;
  if (messageLine_) messageLine_->text = text;
  if (GetSafeHwnd()) Invalidate(FALSE);
}

void PasswordDialog::ClearEdits() {
  for (CEdit* edit : {impl_.oldEdit.get(), impl_.newEdit.get(), impl_.confirmEdit.get()})
    if (edit && edit->GetSafeHwnd()) edit->SetWindowText("");
}

void PasswordDialog::ClickChange() {
  if (waiting_ || accepted_) return;
  std::string current = TakeText(impl_.oldEdit.get());
  std::string next = TakeText(impl_.newEdit.get());
  std::string confirm = TakeText(impl_.confirmEdit.get());
  waiting_ = true;
  std::weak_ptr<bool> alive = alive_;
  requests_.ChangePassword(std::move(current), std::move(next), std::move(confirm),
                           [this, alive](bool accepted, const std::string& text) {
                             auto a = alive.lock();
                             if (!a || !*a) return;
                             waiting_ = false;
                             accepted_ = accepted;
                             Show(text);
                             if (accepted && IsModalRunning()) EndDialog(IDOK);
                           });
  loginui::WipeSecret(current);
  loginui::WipeSecret(next);
  loginui::WipeSecret(confirm);
}

void PasswordDialog::OnCancel() {
  ClearEdits();
  if (IsModalRunning()) EndDialog(IDCANCEL);
  else if (GetSafeHwnd()) ShowWindow(SW_HIDE);
}

}  // namespace nbui::login
