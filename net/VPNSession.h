#pragma once
// The trading VPN session: dials on its own strand and reports the outcome to the
// session's observers (the login dialog among them).
#include <cstdint>
#include <memory>
#include <string>

#include "net/RasDialer.h"
#include "runtime/Message.h"
#include "runtime/Observable.h"
#include "runtime/Observer.h"
#include "runtime/Strand.h"

namespace nbnet {

namespace VPNSessionMessages {

enum : uint32_t { kReqStartVPNConnection = 7850, kRspVPNConnectionStatus = 7851 };

struct MsgReqStartVPNConnection : nbrt::Message {
  MsgReqStartVPNConnection() : nbrt::Message(kReqStartVPNConnection) {}
};

struct MsgRspVPNConnectionStatus : nbrt::Message {
  MsgRspVPNConnectionStatus(int32_t s, std::string t) : nbrt::Message(kRspVPNConnectionStatus), status(s) {
    text = std::move(t);
  }
  int32_t status;  // 1 connected, 2 failed; text: the dialer's failure text
};

}  // namespace VPNSessionMessages

class VPNSession;

class VPNSessionImpl : public nbrt::Observer, public nbrt::Observable {
 public:
  VPNSessionImpl(std::shared_ptr<nbrt::ObserverQueue> queue, VPNSession* session, RasDialer::Loader loader = {},
                 RasDialer::Runner runner = {});
  ~VPNSessionImpl() override;
  std::string GetName() const override { return "VPNSessionImpl"; }
  void HandleMessage(const nbrt::Message* message) override;

 private:
  RasDialer dialer_;
  VPNSession* session_;
};

class VPNSession : public nbrt::Observer, public nbrt::Observable {
 public:
  explicit VPNSession(nbrt::StrandPtr strand, nbnet::RasDialer::Loader loader = {}, nbnet::RasDialer::Runner runner = {});
  ~VPNSession() override;
  std::string GetName() const override { return "VPNSession"; }
  void HandleMessage(const nbrt::Message* message) override;
  int32_t Status() const { return status_; }

 private:
  // The inner part is deleted on its own strand (Observer::QueueDelete).
  struct QueueDeleter {
    void operator()(nbnet::VPNSessionImpl* impl) const { nbrt::Observer::QueueDelete(impl); }
  };
  int32_t status_ = 0;
  std::unique_ptr<nbnet::VPNSessionImpl, QueueDeleter> impl_;
};

}  // namespace nbnet
