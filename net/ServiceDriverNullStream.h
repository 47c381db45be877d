/*
 * Declares a transport that has no endpoint to describe, so address and port queries give fixed or
 * empty values and its state is just two flags. Start and Stop flip started_, which is also what
 * IsConnected answers.
 */
#pragma once
// In-process transport: sent messages go to the codec's AfterSend, which plays the server.
#include <string>

#include "net/ServiceDriver.h"

namespace nbnet {

class ServiceDriverNullStream : public ServiceDriver {
 public:
  ServiceDriverNullStream(Service* service, const std::shared_ptr<ServiceDetails>& details);

  std::string_view GetHost() override { return "manualexecutor"; }
  std::string GetLocalAddress() override { return {}; }
  uint16_t GetPort() override { return 0; }
  uint16_t GetLocalPort() override { return 0; }
  bool IsSecure() override { return false; }
  std::string GetTypeName() override { return "NullStream"; }
  bool IsConnected() override { return started_; }
  bool IsRemotelyLoggedOff() override { return remotelyLoggedOff_; }
  // Returns the previous value, so a caller can tell whether its call made the change.
  bool SetRemotelyLoggedOff(bool v) override { return remotelyLoggedOff_.exchange(v); }
  bool Send(const nbrt::Message* message) override;
  void Start() override;
  void Stop() override;
  void StopIfConnected() override {
    if (started_) Stop();
  }

 private:
  std::string buffer_;
  // Both flags are atomic, so the queries above can read them without a lock.
  std::atomic<bool> started_{false};
  std::atomic<bool> remotelyLoggedOff_{false};
};

}  // namespace nbnet
