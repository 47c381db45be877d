#pragma once
// The "Accounts" settings page: the left panel's button opens the password change dialog;
// the right panel's Trader Id, Password and Change ask the server to copy this account's
// settings to that account. Cancel clears the typed password, then cancels as the base does.
#include <functional>
#include <memory>
#include <string>

#include "ui/settings/QVTabForm.h"

namespace nbbusiness {
class AccountRequests;
}  // namespace nbbusiness
namespace plat { class CEdit; }
namespace nbui::draw {
class ClickText;
class DETextInRect;
}  // namespace nbui::draw
namespace nbui::controls { class QVResources; }

namespace nbui::login {

class QVFormPasswordChange2 : public nbui::settings::QVTabForm {
 public:
  static constexpr UINT kTemplate = 1187;
  static constexpr int kTraderId = 1001, kPasswordId = 1002;

  QVFormPasswordChange2(nbbusiness::AccountRequests& requests, nbui::controls::QVResources& res, plat::CWnd* parent);
  ~QVFormPasswordChange2() override;
  // The settings dialog's "Accounts" tab makes this page, with requests of its own to the
  // running application (no page while there is none).
  static void Register();

  BOOL OnInitDialog() override;
  void OnCancel() override;

  // The left panel's button: runs the password change dialog (modal unless replaced).
  void ClickChangePassword();
  std::function<void(nbbusiness::AccountRequests&)> runPasswordDialog;
  // The right panel's Change: the copy request with the typed trader id and password.
  void ClickCopy();

  plat::CEdit* TraderEdit() const { return trader_.get(); }
  plat::CEdit* PasswordEdit() const { return password_.get(); }
  nbui::draw::ClickText* CopyButton() const { return copy_.get(); }
  nbui::draw::ClickText* PasswordButton() const { return passwordButton_.get(); }
  const std::string& Message() const { return message_; }
  bool Waiting() const { return waiting_; }

 private:
  void Show(const std::string& text);

  std::unique_ptr<nbbusiness::AccountRequests> ownRequests_;  // the settings dialog's pages only
  nbbusiness::AccountRequests& requests_;
  std::unique_ptr<plat::CEdit> trader_;
  std::unique_ptr<plat::CEdit> password_;
  std::shared_ptr<nbui::draw::ClickText> copy_;
  std::shared_ptr<nbui::draw::ClickText> passwordButton_;
  std::shared_ptr<nbui::draw::DETextInRect> messageLine_;
  std::string message_;
  bool waiting_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace nbui::login
