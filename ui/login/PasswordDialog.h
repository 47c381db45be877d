#pragma once
// The password change dialog (template 1118): the server's rules, the old password, the new
// one and its confirmation in masked edits of at most 14 characters, "Change" and "Cancel".
// New and confirmation must match before anything is sent; the server decides the rest and
// its answer is shown. Once it accepts, re-logins carry the new password.
#include <memory>
#include <string>
#include <vector>

#include "ui/controls/QVForm.h"

namespace nbbusiness {
class AccountRequests;
}  // namespace nbbusiness
namespace nbconfig { class QVConfig; }
namespace plat { class CEdit; }
namespace nbui::draw {
class ClickText;
class DETextInRect;
}  // namespace nbui::draw
namespace nbui::controls { class FormLayout; }

namespace nbui::login {

class PasswordDialog;

// The dialog's look: background, title, the rules (one line each, each ended by "\n") and
// the three labels. Without lines given, the configuration's PasswordRestrictionMessage (none
// without a configuration).
std::shared_ptr<nbui::controls::FormLayout> MakePasswordDialogLayout(nbconfig::QVConfig* config);
std::shared_ptr<nbui::controls::FormLayout> MakePasswordDialogLayout(const std::vector<std::string>& rules);

class PasswordDialogImpl {
 public:
  explicit PasswordDialogImpl(PasswordDialog& owner) : owner_(owner) {}
  // Moves the edits and buttons to their places and repaints the dialog.
  void PlaceControls();

  std::unique_ptr<plat::CEdit> oldEdit, newEdit, confirmEdit;
  std::shared_ptr<nbui::draw::ClickText> changeButton, cancelButton;
  plat::RECT oldRect{}, newRect{}, confirmRect{}, changeRect{}, cancelRect{};

 private:
  PasswordDialog& owner_;
};

class PasswordDialog : public nbui::controls::QVForm {
 public:
  static constexpr UINT kTemplate = 1118;
  static constexpr int kOldId = 1001, kNewId = 1002, kConfirmId = 1003;
  static constexpr int kMaxLength = 14;

  explicit PasswordDialog(nbbusiness::AccountRequests& requests, plat::CWnd* parent = nullptr,
                          std::shared_ptr<nbui::controls::FormLayout> layout = MakePasswordDialogLayout(nullptr));
  ~PasswordDialog() override;

  BOOL OnInitDialog() override;
  void OnOK() override { ClickChange(); }
  void OnCancel() override;

  // What the buttons do. Change sends when the new password and its confirmation match;
  // every edit is cleared once the passwords are handed on.
  void ClickChange();

  PasswordDialogImpl& Impl() { return impl_; }
  // The last answer (or local refusal) shown under the edits.
  const std::string& Message() const { return message_; }
  bool Accepted() const { return accepted_; }
  bool Waiting() const { return waiting_; }

 private:
  void Show(const std::string& text);
  void ClearEdits();

  nbbusiness::AccountRequests& requests_;
  PasswordDialogImpl impl_;
  std::shared_ptr<nbui::draw::DETextInRect> messageLine_;
  std::string message_;
  bool accepted_ = false;
  bool waiting_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace nbui::login
