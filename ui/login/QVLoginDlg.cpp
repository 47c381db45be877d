#include "ui/login/QVLoginDlg.h"

#include <cstring>
#include <utility>

#include "Business/Application.h"
#include "Business/LoginSequence.h"
#include "platform/gui/Edit.h"
#include "platform/gui/WinControls.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/EditDrop.h"
#include "ui/controls/FormStyle.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/YesNoDialog.h"
#include "ui/draw/ClickText.h"
#include "ui/pictures/ClosePic.h"
#include "ui/draw/DEODBitmap.h"
#include "ui/draw/DEText.h"
#include "ui/pictures/NimbrelLogoPic.h"
#include "ui/draw/PictureAhead.h"
#include "ui/login/LoginSupport.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using plat::BS_OWNERDRAW;
using plat::CEdit;
using plat::CWnd;
using plat::DialogTemplate;
using plat::ES_AUTOHSCROLL;
using plat::ES_PASSWORD;
using plat::IDCANCEL;
using plat::IDOK;
using plat::RECT;

using nbui::draw::ClickText;
using nbui::draw::DEConstODBitmap;
using nbui::draw::DETextInRect;
using nbnet::Service;
using nbui::controls::EditDrop;
using nbui::controls::EditDropImpl;
using nbui::controls::GetStyleFont;
using nbui::controls::MakeFormButton;
using nbui::controls::QVCheckBox;
using nbui::controls::QVForm;
using nbui::controls::QVResources;
using nbui::controls::ResolveColor;
using nbbusiness::Application;
using nbbusiness::LoginSequence;

using nbrt::StrandPtr;

namespace nbui::login {

namespace DpiPoints = nbrt::DpiPoints;
using nbrt::DpiRect;
using nbrt::GetScreenDpi;

namespace {

constexpr COLORREF kLoginText = 0x1000018;
constexpr int32_t kLeftMiddle = 0x24;   // DT_VCENTER | DT_SINGLELINE
constexpr int32_t kRightMiddle = 0x26;  // DT_RIGHT | DT_VCENTER | DT_SINGLELINE
constexpr int32_t kCentred = 0x25;      // DT_CENTER | DT_VCENTER | DT_SINGLELINE

UINT RegisterLoginTemplate() {
  static const bool registered = [] {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    t.cx = 381;  // the layout's 572 x 307 points in dialog units; the layout sizes the form
    t.cy = 250;
    t.fontFace = L"MS Shell Dlg";
    // The two edits in tab order; the dialog places them in points.
    t.items = {{"EDIT", "", QVLoginDlg::kUserId, WS_TABSTOP | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 10, 10},
               {"EDIT", "", QVLoginDlg::kPasswordId, WS_TABSTOP | WS_VISIBLE | ES_AUTOHSCROLL | ES_PASSWORD, 0, 0,
                10, 10}};
    plat::RegisterDialogTemplate(QVLoginDlg::kTemplate, t);
    return true;
  }();
  (void)registered;
  return QVLoginDlg::kTemplate;
}

RECT Points(int l, int t, int r, int b) { return DpiRect::ToPixels(l, t, r, b); }

// The smaller logo's letters: nine tenths of the light grey with a tenth of the logo's dark blue.
constexpr GraphicsUnits::argb_color kSmallLogoWord = 0xFFD2D1D7u;

std::shared_ptr<DETextInRect> Label(const std::string& text, RECT r, int points, bool bold, int32_t flags) {
  return std::make_shared<DETextInRect>(
      text, r, QVResources::TextFontOf(GetStyleFont(DpiPoints::ToPixelsCached(points), bold)),
      ResolveColor(kLoginText), flags);
}

RECT BannerPlace() { return Points(24, 10, 548, 86); }
RECT SmallLogoPlace() { return Points(24, 212, 164, 248); }

}  // namespace

// The logos are the dialog's costliest part and need nothing of the window layer: a worker
// of the general port draws them while the dialog's window is made. Whoever comes first,
// the worker or the dialog's init, draws each; the init waits for a worker that began.
struct QVLoginDlg::Logos {
  std::shared_ptr<nbui::pictures::NimbrelLogoPic> banner = std::make_shared<nbui::pictures::NimbrelLogoPic>(
      true, true, true, 0xFF000000u, 0xFFFFFFFFu, 0xFFE7D72Du, 0xFF7F93A8u);
  std::shared_ptr<nbui::pictures::NimbrelLogoPic> small = std::make_shared<nbui::pictures::NimbrelLogoPic>(
      true, false, false, 0xFF000000u, kSmallLogoWord, 0xFFE7D72Du, 0xFF7F93A8u);
  RECT bannerPlace = BannerPlace(), smallPlace = SmallLogoPlace();
  int dpi = GetScreenDpi();
  nbui::draw::PictureAhead bannerAhead{banner, bannerPlace.right - bannerPlace.left,
                                            bannerPlace.bottom - bannerPlace.top};
  nbui::draw::PictureAhead smallAhead{small, smallPlace.right - smallPlace.left,
                                           smallPlace.bottom - smallPlace.top};

  void Draw() {
    bannerAhead.Draw();
    smallAhead.Draw();
  }
  // A picture whose drawing failed stays empty and draws nothing.
  void Wait() {
    bannerAhead.Take();
    smallAhead.Take();
  }
};

std::shared_ptr<QVLoginDlg::Logos>& QVLoginDlg::LogosAhead() {
  static std::shared_ptr<Logos> ahead;
  return ahead;
}

void QVLoginDlg::DrawLogosAhead(Application& app) {
  const StrandPtr& worker = app.GeneralStrand();
  if (!worker) return;
  LogosAhead() = std::make_shared<Logos>();
  worker->Post([logos = LogosAhead()] { logos->Draw(); });
}

const nbui::draw::BitmapBits* QVLoginDlg::BannerLogo() const { return logos_ ? logos_->banner.get() : nullptr; }

std::string QVLoginDlg::Connection::Name() const {
  return host + ":" + std::to_string(port) + (secure ? " (SSL)" : "");
}

QVLoginDlg::QVLoginDlg(Application& app, QVResources& res, std::vector<Connection> connections, CWnd* parent)
    : QVForm(RegisterLoginTemplate(), res.GetFormLayout("QVLoginDlg"), parent),
      app_(app),
      res_(res),
      connections_(std::move(connections)),
      user_(std::make_unique<CEdit>()),
      password_(std::make_unique<CEdit>()) {
  SetControlObject(kUserId, user_.get());
  SetControlObject(kPasswordId, password_.get());
  if (auto ahead = std::exchange(LogosAhead(), nullptr); ahead && ahead->dpi == GetScreenDpi()) {
    logos_ = std::move(ahead);
    return;
  }
  logos_ = std::make_shared<Logos>();
  if (const StrandPtr& worker = app_.GeneralStrand()) worker->Post([logos = logos_] { logos->Draw(); });
}

QVLoginDlg::~QVLoginDlg() {
  loginui::WipeSecret(prefillPassword_);
  for (auto* edit : {user_.get(), password_.get()})
    if (edit && edit->GetSafeHwnd()) edit->DestroyWindow();
  if (vpn_ && vpn_->GetSafeHwnd()) vpn_->DestroyWindow();
  if (GetSafeHwnd() != nullptr) DestroyWindow();
  for (auto& button : {loginButton_, cancelButton_, closeMark_})
    if (button) button->Detach();
  if (connection_) connection_->Detach();
}

void QVLoginDlg::Prefill(std::string user, std::string password, bool autoStart) {
  prefillUser_ = std::move(user);
  loginui::WipeSecret(prefillPassword_);
  prefillPassword_ = std::move(password);
  loginui::WipeSecret(password);
  autoStart_ = autoStart;
}

BOOL QVLoginDlg::OnInitDialog() {
  QVForm::OnInitDialog();
  // The banner and the smaller logo, the labels and the status line.
  logos_->Wait();
  Service().AddElement(std::make_shared<DEConstODBitmap>(logos_->bannerPlace, logos_->banner));
  Service().AddElement(std::make_shared<DEConstODBitmap>(logos_->smallPlace, logos_->small));
  Service().AddElement(Label("User Name:", Points(120, 98, 240, 118), 10, true, kRightMiddle));
  Service().AddElement(Label("Password:", Points(120, 126, 240, 146), 10, true, kRightMiddle));
  Service().AddElement(Label("Server:", Points(120, 154, 240, 174), 10, true, kRightMiddle));
  statusLine_ = Label(status_, Points(20, 270, 552, 292), 9, false, kCentred);
  Service().AddElement(statusLine_);

  auto place = [](CEdit& edit, const RECT& r) {
    edit.SetWindowPos(static_cast<const CWnd*>(nullptr), r.left, r.top, r.right - r.left, r.bottom - r.top,
                      SWP_NOZORDER | SWP_NOACTIVATE);
    edit.LimitText(64);
  };
  place(*user_, Points(250, 97, 420, 119));
  user_->SetWindowText(prefillUser_.c_str());
  // Password mode (a template style): the layer's edit neither copies nor cuts it; no drag.
  place(*password_, Points(250, 125, 420, 147));
  password_->SetWindowText(prefillPassword_.c_str());
  loginui::WipeSecret(prefillPassword_);

  // The configuration-server connections of the start-up settings.
  connection_ = std::make_unique<EditDrop>(
      kConnectionId,
      [this](const EditDropImpl::Entry& e) {
        if (e.value >= 0 && static_cast<size_t>(e.value) < connections_.size()) selected_ = static_cast<size_t>(e.value);
        connection_->SelectItem(e);
      },
      kLeftMiddle, EditDropImpl::drop_only, false, false, false, nullptr, 0, true, ResolveColor(kLoginText),
      ResolveColor(0x1000041), ResolveColor(kLoginText));
  connection_->AttachTo(&Service());
  connection_->SetPlacement(Points(250, 153, 420, 175));
  std::vector<EditDropImpl::Entry> entries;
  for (size_t i = 0; i < connections_.size(); ++i)
    entries.emplace_back(connections_[i].Name(), static_cast<int32_t>(i));
  connection_->SetItems(entries);
  if (!entries.empty()) connection_->Select(entries.front().key);

  vpn_ = std::make_unique<QVCheckBox>(ResolveColor(kLoginText), ResolveColor(0x1000041), 0, true);
  vpn_->Create("Use VPN", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, Points(250, 181, 420, 199), this, kVpnId);
  vpn_->checked = false;

  const int width = DpiPoints::ToPixelsCached(84), height = DpiPoints::ToPixelsCached(22);
  loginButton_ = MakeFormButton("Login", width, height, [this](ClickText*) {
    ClickLogin();
    return true;
  });
  cancelButton_ = MakeFormButton("Cancel", width, height, [this](ClickText*) {
    ClickCancel();
    return true;
  });
  closeMark_ = std::make_shared<ClickText>("", Points(546, 6, 564, 24),
                                           QVResources::TextFontOf(GetStyleFont(DpiPoints::ToPixelsCached(12), true)),
                                           ResolveColor(kLoginText), [this](ClickText*) {
                                             ClickCancel();
                                             return true;
                                           });
  closeMark_->SetImage(
      std::make_shared<nbui::pictures::ClosePic>(GraphicsUnits::ToArgb(ResolveColor(kLoginText)), 0.25));
  for (auto& b : {loginButton_, cancelButton_, closeMark_}) b->AttachTo(&Service());
  loginButton_->SetPlacement(Points(190, 220, 274, 242));
  cancelButton_->SetPlacement(Points(298, 220, 382, 242));
  loginButton_->SetFocused(true);
  if (autoStart_) ClickLogin();
  return TRUE;
}

std::string QVLoginDlg::UserText() const {
  return user_ && user_->GetSafeHwnd() ? user_->GetWindowTextString() : std::string();
}

std::string QVLoginDlg::PasswordText() const {
  return password_ && password_->GetSafeHwnd() ? password_->GetWindowTextString() : std::string();
}

void QVLoginDlg::ClearPassword() {
  if (password_ && password_->GetSafeHwnd()) password_->SetWindowText("");
}

void QVLoginDlg::SetStatus(const std::string& text) {
  status_ = text;
  if (statusLine_) statusLine_->text = text;
  if (GetSafeHwnd()) Invalidate(FALSE);
}

void QVLoginDlg::OnOK() { ClickLogin(); }

void QVLoginDlg::OnCancel() { ClickCancel(); }

void QVLoginDlg::ClickLogin() {
  if (attempting_ || outcome_ != Outcome::Open) return;
  std::string user = UserText();
  std::string password = PasswordText();
  ClearPassword();  // handed over: the edit no longer holds it
  if (user.empty()) {
    loginui::WipeSecret(password);
    SetStatus("Enter your user name");
    return;
  }
  if (connections_.empty()) {
    loginui::WipeSecret(password);
    SetStatus("No configuration server is set");
    return;
  }
  const Connection& c = connections_[selected_];
  app_.useVpn = vpn_ && vpn_->checked;
  attempting_ = true;
  if (loginButton_) loginButton_->Disable();
  login_ = std::make_unique<LoginSequence>(app_, [this](bool ok, const std::string& text) { OnDone(ok, text); });
  login_->SetStepNotice([this](const std::string& text) { SetStatus(text); });
  if (onSequenceMade) onSequenceMade(*login_);
  login_->Start(c.host, c.port, c.secure, user, std::move(password));
  loginui::WipeSecret(password);
}

void QVLoginDlg::ClickCancel() {
  if (attempting_ && login_) {
    login_->Cancel();
    return;
  }
  if (outcome_ != Outcome::Open) return;
  outcome_ = Outcome::Canceled;
  ClearPassword();
  if (IsModalRunning()) EndDialog(IDCANCEL);
  else if (GetSafeHwnd()) ShowWindow(SW_HIDE);
}

void QVLoginDlg::OnDone(bool ok, const std::string& text) {
  attempting_ = false;
  SetStatus(text);
  if (!ok) {
    ClearPassword();
    if (onFailure) onFailure(text);
    if (loginButton_) {
      loginButton_->enabled = true;
      loginButton_->Invalidate();
    }
    if (password_ && password_->GetSafeHwnd()) password_->SetFocus();
    return;
  }
  outcome_ = Outcome::LoggedIn;
  if (IsModalRunning()) EndDialog(IDOK);
  else if (GetSafeHwnd()) ShowWindow(SW_HIDE);
}

std::unique_ptr<LoginSequence> QVLoginDlg::TakeSequence() { return std::move(login_); }

}  // namespace nbui::login
