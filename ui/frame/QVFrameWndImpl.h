#pragma once
// The main frame's observer: the configuration server's answers that concern the frame
// (refused logins and links, the logout ping's replies), the application's notices, and
// the logout ping that ends every orderly shutdown.
#include <cstdint>
#include <string>

#include "runtime/Observable.h"
#include "runtime/Observer.h"

class QVFrameWnd;

class QVFrameWndImpl : public Observer {
 public:
  static constexpr uint32_t kMsgFrameTimer = 7702;

  explicit QVFrameWndImpl(QVFrameWnd* frame);
  ~QVFrameWndImpl() override;

  void HandleMessage(const Message* message) override;
  std::string GetName() const override { return "QVFrameWndImpl"; }

  // Sends "LOGOUT" to the configuration server and holds the end back until it is answered
  // or "ExitTimeout" passes; without a connection the program ends at once (code 3).
  void SendLogoutPing();

  bool PingSent() const { return pingSent_; }
  bool LogoutAcknowledged() const { return logoutAcknowledged_; }
  bool terminating = false;  // set by the first TerminateNB
  bool restart = false;      // set by the shutdown continuation for "Restarting"

 private:
  void OnLoginRefused(const Message* message);
  void OnReconnectReply(const Message* message);
  void OnPingReply(const Message* message);
  void OnLastTimestamp();
  void OnTradingSessionChange();
  // Stops the services, arms the 10-second fallback, shows the notice, ends with code 7.
  void EndLoggedInElsewhere(const std::string& notice);
  // Releases the ping's busy count once (the reply or the time-out, whichever comes first).
  void AcknowledgeLogout();

  QVFrameWnd* frame_;
  attachment configAttachment_;
  attachment appAttachment_;
  bool pingSent_ = false;
  bool logoutAcknowledged_ = false;
};
