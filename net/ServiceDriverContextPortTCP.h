#pragma once
// Transport of the completion-port network mode: a TCP or TLS client, or a
// listener keeping up to the codec's number of accepted connections. Every
// decision runs on the service's strand.
#include <boost/asio/ip/tcp.hpp>

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "net/ServiceDriver.h"
#include "net/SslContext.h"

namespace nbrt {
class ContextPort;
}  // namespace nbrt

namespace nbnet {

class ContextPortConnection;

class ServiceDriverContextPortTCP : public ServiceDriver {
 public:
  ServiceDriverContextPortTCP(Service* service, const std::shared_ptr<ServiceDetails>& details, nbrt::ContextPort* networkPort,
                              std::string_view host, uint16_t port, bool secure);
  ~ServiceDriverContextPortTCP() override;

  std::string_view GetHost() override { return host_; }
  // The bound endpoint is set on the port's thread and read from any thread.
  std::string GetLocalAddress() override {
    std::lock_guard<std::mutex> lock(endpointMutex_);
    return localAddress_;
  }
  uint16_t GetPort() override { return port_; }
  uint16_t GetLocalPort() override {
    std::lock_guard<std::mutex> lock(endpointMutex_);
    return localPort_;
  }
  uint16_t GetListenPort() override {
    std::lock_guard<std::mutex> lock(endpointMutex_);
    return listenPort_;
  }
  bool IsSecure() override { return secure_; }
  std::string GetTypeName() override { return "Stream"; }
  bool IsConnected() override { return up_ != 0; }
  bool IsRemotelyLoggedOff() override { return remotelyLoggedOff_; }
  bool SetRemotelyLoggedOff(bool v) override { return remotelyLoggedOff_.exchange(v); }
  bool Send(const nbrt::Message* message) override;
  void Start() override;
  void Stop() override;
  void StopIfConnected() override { Stop(); }

  void StartOnHomeStrand();
  void StopOnHomeStrand();
  void StartAccept();
  void StartConnect();
  void Connected(const std::shared_ptr<ContextPortConnection>& connection);
  void Stopped(const std::shared_ptr<ContextPortConnection>& connection);
  ssl_context& get_server_ctx();
  ssl_context& get_client_ctx();
  void Log(const std::string& text, const boost::system::error_code& ec = {}, bool debug = false);
  // Connection log lines, with repeats of the last line dropped.
  void LogConnection(const std::string& category, const std::string& text, bool debug);

  boost::asio::io_context& Context();
  const std::vector<boost::asio::ip::tcp::endpoint>& Resolved() const { return resolved_; }
  bool Started() const { return started_ != 0; }
  bool Up() const { return up_ != 0; }
  // A client whose connect failed is not up.
  void ClearUp() { up_ = 0; }
  bool Listener() const { return listener_; }
  bool NotifyThroughService() const { return notifyThroughService_; }
  void SetLocalEndpoint(const boost::asio::ip::tcp::endpoint& ep);
  size_t ConnectedCount() const { return connected_.size(); }
  Service* GetService() const { return service_; }
  using ServiceDriver::Deliver;
  using ServiceDriver::PostToSide;
  using ServiceDriver::ServiceAlive;
  using ServiceDriver::ThrottleReceive;

 private:
  struct Sizes {
    uint64_t sendLimit, receiveCount, receiveSize;
  };
  Sizes ComputeSizes();
  int VerifyLog(int ok, const x509_store_ctx_view& store);

  std::set<std::shared_ptr<ContextPortConnection>> connected_;
  std::set<std::shared_ptr<ContextPortConnection>> unconnected_;
  nbrt::ContextPort* port_ref_;
  std::unique_ptr<boost::asio::ip::tcp::acceptor> acceptor_;
  std::vector<boost::asio::ip::tcp::endpoint> resolved_;
  size_t pendingAcceptLimit_;
  std::unique_ptr<ssl_context> serverCtx_, clientCtx_;
  std::mutex endpointMutex_;  // localAddress_, localPort_, listenPort_
  std::string host_, localAddress_;
  std::string lastLogCategory_, lastLogText_;
  uint16_t port_, listenPort_ = 0, localPort_ = 0;
  bool listener_, notifyThroughService_, secure_;
  int started_ = 0;
  std::atomic<bool> remotelyLoggedOff_{false};
  std::string dropReason_;  // why this side dropped the connection, for the lost message (home strand)
  std::atomic<int> up_{0};
};

}  // namespace nbnet
