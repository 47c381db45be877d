#pragma once
// The login without its dialog: optional trading VPN, connect to the configuration server,
// log in with the user name and password, take the configuration tree row by row and, at
// its end, run the completion sequence and create the services. Runs on the
// user-interface thread; the outcome is reported once through the done callback.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "config/ConfigValue.h"
#include "config/QVConfigData.h"
#include "runtime/Observer.h"
#include "runtime/ObserverSet.h"

namespace nbconfig { class QVConfig; }
namespace nbconfig::ConfigMessages {
struct MsgRspRows;
}

namespace nbbusiness {

class Application;

class LoginSequence : public nbrt::Observer {
 public:
  enum class State { Idle, Vpn, Connecting, LoggingIn, Receiving, Done, Failed };
  using Done = std::function<void(bool ok, const std::string& text)>;
  // Runs fire on the user-interface thread after delay 100-ns ticks (tests step it by hand).
  using Timer = std::function<void(std::function<void()> fire, int64_t delay)>;

  LoginSequence(Application& app, Done done);
  ~LoginSequence() override;

  // Each step as it begins, for the dialog's status line (user-interface thread).
  using StepNotice = std::function<void(const std::string& text)>;
  void SetStepNotice(StepNotice notice) { notice_ = std::move(notice); }
  // Stops an attempt under way: the connection (and the VPN session) are let go and the
  // login ends failed with kCanceledText. Nothing once it has ended.
  void Cancel();
  static constexpr const char* kCanceledText = "Login canceled";

  // The login fails when it has not completed StartupSettings::loginTimeout after Start (0:
  // no limit). The timer runs the time-out (by default on the user-interface thread).
  void SetTimer(Timer timer) { timer_ = std::move(timer); }

  // What a login takes from the tree and the links' rows before the completion: a server that
  // sends more fails the login (the demo login sends 114 rows, 4.6 KB).
  static constexpr size_t kMaxRows = 200'000;
  static constexpr size_t kMaxRowBytes = size_t{32} << 20;

  // The password goes to the configuration (for re-login) and the login request only.
  void Start(const std::string& host, uint16_t port, bool secure, const std::string& user, std::string password);

  void HandleMessage(const nbrt::Message* message) override;
  std::string GetName() const override { return "LoginSequence"; }

  State GetState() const { return state_; }
  const std::string& Text() const { return text_; }
  // The completion steps in the order they ran.
  const std::vector<std::string>& Steps() const { return steps_; }
  // Rows of the tree that no value of the trader's configuration could take when they
  // arrived; a value registered later takes its rows with QVConfigData::ApplyTo.
  nbconfig::QVConfigData* Buffered() const { return buffered_.get(); }

 private:
  void Connect();
  void SendLogin();
  void Complete();
  void TakeRow(nbconfig::QVConfig& config, const nbrt::Message* message);
  void TakeRows(nbconfig::QVConfig& config, const nbconfig::ConfigMessages::MsgRspRows& rows);
  void HandBufferedRows(nbconfig::QVConfig& config);
  // The rows buffered per account link go to the three values that take them.
  void HandLinkRows(nbconfig::QVConfig& config);
  void HandMarginRows(nbconfig::QVConfig& config);
  // Counts a row the login takes; false (and the login failed) past kMaxRows or kMaxRowBytes.
  bool CountRow(nbconfig::RowFields row);
  void Fail(const std::string& text);
  void Finish(bool ok, const std::string& text);
  void ArmTimeout();
  void Notice(const std::string& text);

  Application& app_;
  Done done_;
  State state_ = State::Idle;
  std::string host_;
  uint16_t port_ = 0;
  bool secure_ = false;
  std::string user_;
  std::string password_;
  std::string text_;
  std::vector<std::string> steps_;
  std::unique_ptr<nbconfig::QVConfigData> buffered_ = nbconfig::QVConfigData::Create();
  size_t rows_ = 0, rowBytes_ = 0;
  int64_t timeout_ = 0;
  Timer timer_;
  StepNotice notice_;
  std::shared_ptr<LoginSequence*> self_ = std::make_shared<LoginSequence*>(this);  // the time-out's way back
  nbrt::attachment serviceAttachment_;
  std::mutex vpnMutex_;
  nbrt::attachment vpnAttachment_;
};

}  // namespace nbbusiness
