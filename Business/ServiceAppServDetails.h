#pragma once
// Codec of the application-server service: the completion-port transport listens (on
// loopback) and accepts at most 5 connections; each connection gets a handler of its own,
// attached to the connection's messages and kept by the connection's address.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "net/DelimitedServiceDetails.h"
#include "runtime/Observer.h"

namespace nbnet {
class StreamConnection;
}  // namespace nbnet

namespace nbbusiness {

// Receives one connection's messages on the service's strand.
class AppServConnectionHandler : public nbrt::Observer {
 public:
  explicit AppServConnectionHandler(std::shared_ptr<nbrt::ObserverQueue> queue) : nbrt::Observer(std::move(queue)) {}
  void HandleMessage(const nbrt::Message* message) override { received.fetch_add(1); }
  std::string GetName() const override { return "AppServConnection"; }
  std::atomic<int> received{0};
};

class ServiceAppServDetails : public nbnet::DelimitedServiceDetails {
 public:
  using nbnet::DelimitedServiceDetails::DelimitedServiceDetails;
  static constexpr int32_t kMaxConnections = 5;

  int32_t GetDriverKind() override { return 1; }
  char GetDelimiter() override { return '@'; }
  int32_t GetMaxConnections() override { return kMaxConnections; }
  nbrt::NBPtr::buffer_ptr parseMessage(const char* data, size_t length) override;
  void OnConnectionAdded(nbnet::StreamConnection* connection) override;
  void OnConnectionRemoved(nbnet::StreamConnection* connection) override;

  size_t ConnectionCount() const;
  std::shared_ptr<AppServConnectionHandler> HandlerOf(const nbnet::StreamConnection* connection) const;
  std::vector<std::shared_ptr<AppServConnectionHandler>> Handlers() const;

 private:
  mutable std::mutex mutex_;
  std::map<const nbnet::StreamConnection*, std::shared_ptr<AppServConnectionHandler>> handlers_;
};

}  // namespace nbbusiness
