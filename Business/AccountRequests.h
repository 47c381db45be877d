#pragma once
// Requests about the logged-in trader's account on the configuration server: the password
// change and the copy of this login's settings to another trader. Each answer (accepted or
// refused, with the server's text) goes to the callback given with its request, on the
// user-interface thread. The passwords are never logged or traced.
#include <functional>
#include <string>

#include "runtime/Observer.h"
#include "runtime/ObserverSet.h"

namespace nbbusiness {

class Application;

class AccountRequests : public nbrt::Observer {
 public:
  using Answer = std::function<void(bool accepted, const std::string& text)>;
  static constexpr const char* kMismatchText = "The new password and its confirmation do not match";
  static constexpr const char* kNotConnectedText = "Not connected to the configuration server";
  static constexpr const char* kBusyText = "A request is already waiting for its answer";

  explicit AccountRequests(Application& app);
  ~AccountRequests() override;

  // The new password and its confirmation must match before anything is sent (refused at
  // once otherwise). Once the server accepts, re-logins carry the new password.
  void ChangePassword(std::string current, std::string next, std::string confirm, Answer answer);
  // This login's settings (the copied categories, QVConfig::SendCategoryTo) to that trader,
  // whose password the server checks with this login's right to write them; a refusal
  // comes back with the server's reason.
  void CopySettings(std::string trader, std::string password, Answer answer);

  void HandleMessage(const nbrt::Message* message) override;
  std::string GetName() const override { return "AccountRequests"; }

 private:
  bool Ready(Answer& answer);

  Application& app_;
  nbrt::attachment attachment_;
  Answer passwordAnswer_;
  Answer copyAnswer_;
  std::string pending_;  // the new password until the server answers
};

}  // namespace nbbusiness
