#pragma once
// The login dialog: user name, password, the configuration-server connection, the VPN
// choice, Login and Cancel, and a status line naming each step of the attempt. Login runs
// the login sequence; Cancel stops an attempt under way, or, with none, ends the program.
// A failed attempt leaves the dialog open with its text and the password cleared.
// The password is never shown, logged or kept: it leaves the edit when the attempt starts.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/controls/QVForm.h"

namespace nbbusiness {
class Application;
}  // namespace nbbusiness
namespace plat { class CEdit; }
namespace nbui::draw {
class ClickText;
class DETextInRect;
}  // namespace nbui::draw
namespace nbui::controls { class EditDrop; }
namespace nbbusiness {
class LoginSequence;
}  // namespace nbbusiness
namespace nbui::controls {
class QVCheckBox;
class QVResources;
}  // namespace nbui::controls
namespace nbui::draw {
class BitmapBits;
}

namespace nbui::login {

class QVLoginDlg : public nbui::controls::QVForm {
 public:
  static constexpr UINT kTemplate = 1106;
  // Starts drawing the dialog's logos on the application's worker before the window layer
  // is made (they need none of it); the next dialog made takes them when the screen's DPI
  // is still the one they were drawn for.
  static void DrawLogosAhead(nbbusiness::Application& app);
  static constexpr int kUserId = 1001;
  static constexpr int kPasswordId = 1002;
  static constexpr int kVpnId = 1003;
  static constexpr int kConnectionId = 1004;

  // One configuration-server connection of the start-up settings.
  struct Connection {
    std::string host;
    uint16_t port = 0;
    bool secure = false;
    std::string Name() const;
  };
  enum class Outcome { Open, LoggedIn, Canceled };

  QVLoginDlg(nbbusiness::Application& app, nbui::controls::QVResources& res, std::vector<Connection> connections, plat::CWnd* parent = nullptr);
  ~QVLoginDlg() override;

  // Filled in before the window exists: the edits start with them; autoStart logs in at
  // once (the positional and --restart forms). The password is wiped here once handed on.
  void Prefill(std::string user, std::string password, bool autoStart);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  // What the buttons do.
  void ClickLogin();
  void ClickCancel();

  Outcome GetOutcome() const { return outcome_; }
  bool Attempting() const { return login_ != nullptr && attempting_; }
  bool LoginEnabled() const { return !attempting_; }
  const std::string& Status() const { return status_; }
  std::string UserText() const;
  std::string PasswordText() const;
  plat::CEdit* PasswordEdit() const { return password_.get(); }
  plat::CEdit* UserEdit() const { return user_.get(); }
  nbui::controls::QVCheckBox* VpnBox() const { return vpn_.get(); }
  nbui::controls::EditDrop* ConnectionDrop() const { return connection_.get(); }
  nbui::draw::ClickText* CloseMark() const { return closeMark_.get(); }
  // The banner logo's picture once the dialog's init has taken it.
  const nbui::draw::BitmapBits* BannerLogo() const;
  // The login sequence of the last attempt (kept once it succeeded: it hands over the
  // configuration service).
  nbbusiness::LoginSequence* Sequence() const { return login_.get(); }
  std::unique_ptr<nbbusiness::LoginSequence> TakeSequence();

  // Each failed attempt's text (the program also writes it to standard error).
  std::function<void(const std::string& text)> onFailure;
  // Tests: the sequence of each attempt is made here (time-out timer, etc.).
  std::function<void(nbbusiness::LoginSequence&)> onSequenceMade;

 private:
  void SetStatus(const std::string& text);
  void OnDone(bool ok, const std::string& text);
  void ClearPassword();

  nbbusiness::Application& app_;
  nbui::controls::QVResources& res_;
  std::vector<Connection> connections_;
  size_t selected_ = 0;
  std::string prefillUser_;
  std::string prefillPassword_;
  bool autoStart_ = false;
  Outcome outcome_ = Outcome::Open;
  bool attempting_ = false;
  std::string status_;
  std::unique_ptr<plat::CEdit> user_;
  std::unique_ptr<plat::CEdit> password_;
  std::unique_ptr<nbui::controls::QVCheckBox> vpn_;
  std::unique_ptr<nbui::controls::EditDrop> connection_;
  std::shared_ptr<nbui::draw::ClickText> loginButton_;
  std::shared_ptr<nbui::draw::ClickText> cancelButton_;
  std::shared_ptr<nbui::draw::ClickText> closeMark_;
  std::shared_ptr<nbui::draw::DETextInRect> statusLine_;
  std::unique_ptr<nbbusiness::LoginSequence> login_;
  // The two logos, drawn on a worker from the dialog's making to its init.
  struct Logos;
  std::shared_ptr<Logos> logos_;
  static std::shared_ptr<Logos>& LogosAhead();  // the user-interface thread's
};

}  // namespace nbui::login
