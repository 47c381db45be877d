#include "ui/login/QVFormPasswordChange2.h"

#include "Business/AccountRequests.h"
#include "platform/gui/WindowPlacement.h"
#include "Business/Application.h"
#include "platform/gui/Edit.h"
#include "platform/gui/WinControls.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/FormStyle.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/YesNoDialog.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/DEText.h"
#include "ui/login/LoginSupport.h"
#include "ui/login/PasswordDialog.h"
#include "ui/settings/QVOptionsDlg.h"

using plat::CEdit;
using plat::CWnd;
using plat::DS_CONTROL;
using plat::DialogTemplate;
using plat::ES_AUTOHSCROLL;
using plat::ES_PASSWORD;
using plat::RECT;

using nbui::draw::ClickText;
using nbui::draw::DETextInRect;
using nbnet::Service;
using nbui::controls::GetStyleFont;
using nbui::controls::MakeFormButton;
using nbui::controls::QVResources;
using nbui::controls::ResolveColor;
using nbbusiness::AccountRequests;
using nbbusiness::Application;

using nbui::settings::QVOptionsDlg;
using nbui::settings::QVTabForm;

namespace nbui::login {

namespace DpiPoints = nbrt::DpiPoints;
using nbrt::DpiRect;

namespace {

UINT RegisterAccountsTemplate() {
  static const bool registered = [] {
    DialogTemplate t;
    t.style = WS_CHILD | DS_CONTROL;
    t.cx = 495;  // the layout sizes the page
    t.cy = 160;
    // The edits in tab order; the page places them in points.
    t.items = {{"EDIT", "", QVFormPasswordChange2::kTraderId, WS_TABSTOP | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 10, 10},
               {"EDIT", "", QVFormPasswordChange2::kPasswordId,
                WS_TABSTOP | WS_VISIBLE | ES_AUTOHSCROLL | ES_PASSWORD, 0, 0, 10, 10}};
    plat::RegisterDialogTemplate(QVFormPasswordChange2::kTemplate, t);
    return true;
  }();
  (void)registered;
  return QVFormPasswordChange2::kTemplate;
}

}  // namespace

QVFormPasswordChange2::QVFormPasswordChange2(AccountRequests& requests, QVResources& res, CWnd* parent)
    : QVTabForm(RegisterAccountsTemplate(), res.GetFormLayout("QVFormPasswordChange2"), parent),
      requests_(requests),
      trader_(std::make_unique<CEdit>()),
      password_(std::make_unique<CEdit>()) {
  SetControlObject(kTraderId, trader_.get());
  SetControlObject(kPasswordId, password_.get());
  runPasswordDialog = [this](AccountRequests& r) {
    PasswordDialog dialog(r, this, MakePasswordDialogLayout(HandedConfig().Get()));  // the page's rules
    dialog.DoModal();
  };
}

void QVFormPasswordChange2::Register() {
  QVOptionsDlg::RegisterPage(QVOptionsDlg::kAccounts, [](QVOptionsDlg* dialog) -> QVTabForm* {
    Application* app = dialog->HandedSession();
    if (app == nullptr) return nullptr;
    auto requests = std::make_unique<AccountRequests>(*app);
    auto* page = new QVFormPasswordChange2(*requests, QVResources::Get(), dialog);
    page->ownRequests_ = std::move(requests);
    return page;
  });
}

QVFormPasswordChange2::~QVFormPasswordChange2() {
  *alive_ = false;
  for (CEdit* edit : {trader_.get(), password_.get()})
    if (edit && edit->GetSafeHwnd()) edit->DestroyWindow();
  if (GetSafeHwnd() != nullptr) DestroyWindow();
  if (copy_) copy_->Detach();
  if (passwordButton_) passwordButton_->Detach();
}

BOOL QVFormPasswordChange2::OnInitDialog() {
  QVTabForm::OnInitDialog();
  passwordButton_ = MakeFormButton("Change Password...", DpiPoints::ToPixelsCached(160), DpiPoints::ToPixelsCached(24),
                                   [this](ClickText*) {
                                     ClickChangePassword();
                                     return true;
                                   });
  copy_ = MakeFormButton("Change", DpiPoints::ToPixelsCached(118), DpiPoints::ToPixelsCached(24), [this](ClickText*) {
    ClickCopy();
    return true;
  });
  passwordButton_->AttachTo(&Service());
  copy_->AttachTo(&Service());
  passwordButton_->SetPlacement(DpiRect::ToPixels(75, 110, 235, 134));
  // One after another from the first place: trader id, password, then Change; the order
  // they are made in is their tab order.
  const double step = 38;
  auto place = [](CEdit* after, CEdit& edit, const plat::PointsRect& r) {
    plat::PlaceWindowAfter(after, &edit, r);
    edit.LimitText(32);
  };
  place(nullptr, *trader_, {422, 54, 540, 78});
  place(trader_.get(), *password_, {422, 54 + step, 540, 78 + step});
  copy_->SetPlacement(DpiRect::ToPixels(422, 54 + 2 * step, 540, 78 + 2 * step));
  messageLine_ = std::make_shared<DETextInRect>(
      "", DpiRect::ToPixels(330, 200, 570, 230),
      QVResources::TextFontOf(GetStyleFont(DpiPoints::ToPixelsCached(11), false)), ResolveColor(0x1000018), 0);
  Service().AddElement(messageLine_);
  return TRUE;
}

void QVFormPasswordChange2::Show(const std::string& text) {
  message_ = text;
  if (messageLine_) messageLine_->text = text;
  if (GetSafeHwnd()) Invalidate(FALSE);
}

void QVFormPasswordChange2::ClickChangePassword() {
  if (runPasswordDialog) runPasswordDialog(requests_);
}

void QVFormPasswordChange2::ClickCopy() {
  if (waiting_ || !trader_ || !password_) return;
  std::string trader = trader_->GetWindowTextString();
  std::string password = password_->GetWindowTextString();
  password_->SetWindowText("");
  if (trader.empty()) {
    loginui::WipeSecret(password);
    Show("Enter the Trader Id of the account to copy to");
    return;
  }
  waiting_ = true;
  std::weak_ptr<bool> alive = alive_;
  requests_.CopySettings(trader, std::move(password), [this, alive](bool, const std::string& text) {
    auto a = alive.lock();
    if (!a || !*a) return;
    waiting_ = false;
    Show(text);
  });
  loginui::WipeSecret(password);
}

void QVFormPasswordChange2::OnCancel() {
  if (password_ && password_->GetSafeHwnd()) password_->SetWindowText("");
  QVTabForm::OnCancel();
}

}  // namespace nbui::login
