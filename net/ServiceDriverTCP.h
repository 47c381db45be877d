#pragma once
// Plain TCP transport of the window-thread network mode: socket notifications,
// the receive and send steps all run on the service's strand.
#include <memory>
#include <string>

#include "net/AsyncSocket.h"
#include "net/ReceiveFramer.h"
#include "net/ServiceDriver.h"

namespace nbnet {

class ServiceDriverTCP : public ServiceDriver, private nbnet::AsyncSocket::Events {
 public:
  ServiceDriverTCP(Service* service, const std::shared_ptr<ServiceDetails>& details, std::string_view host,
                   uint16_t port);
  ~ServiceDriverTCP() override;

  std::string_view GetHost() override { return host_; }
  std::string GetLocalAddress() override;
  uint16_t GetPort() override { return port_; }
  uint16_t GetLocalPort() override { return localPort_; }
  bool IsSecure() override { return false; }
  std::string GetTypeName() override { return "Stream"; }
  bool IsConnected() override { return connected_; }
  bool IsRemotelyLoggedOff() override { return remotelyLoggedOff_; }
  bool SetRemotelyLoggedOff(bool v) override { return remotelyLoggedOff_.exchange(v); }
  bool Send(const nbrt::Message* message) override;
  void Start() override;
  void Stop() override;
  void StopIfConnected() override {
    if (connected_) Stop();
  }

  bool IsConnecting() const { return connecting_; }
  size_t QueuedBytes() const { return sendQueue_.size() - sendOffset_; }
  // A socket read is waiting for the receive task (sending waits meanwhile).
  bool ReceivePending() const { return receivePending_; }

 protected:
  // Hooks of the TLS transport: the connection is up; fill the receive buffer from
  // the socket (false: stop); queue serialised bytes; the connection has closed.
  virtual void OnSocketConnected();
  virtual bool ReadSocket();
  virtual void QueueOutgoing(const std::string& bytes);
  virtual void OnSocketClosed() {}
  // Bytes still to go out (the TLS transport's also those not yet encrypted).
  virtual bool HasOutgoing() const { return QueuedBytes() > 0; }
  // What is still held back goes into the send queue before a stop's last write.
  virtual void QueueHeldForClose() {}
  // One send round.
  virtual void SendTask();
  // Writes the send queue until it is empty (true) or the socket takes no more (false).
  bool WriteQueue();

  void ReportConnected();
  void ScheduleReceive(int64_t delay = 0);
  void ScheduleSend();
  void Log(const std::string& text);
  void PostConnectFailed(std::string reason);
  // Closes the socket of a connection the codec never heard of (no loss is reported).
  void AbortConnection();
  void OnClose(int error) override { Stop(); }
  // The receive step: reads, inflates and cuts what arrived.
  void ReceiveTask();

  nbnet::ReceiveFramer framer_;
  // A round reads only when the receive buffer offers at least this much room.
  size_t minReadRoom_ = 1;
  std::string sendQueue_;
  size_t sendOffset_ = 0;
  bool receivePending_ = false;
  std::unique_ptr<nbnet::AsyncSocket> socket_;
  std::atomic<bool> connected_{false};
  std::string host_;

 private:
  void OnConnect(int error) override;
  void OnReceive(int error) override;
  void OnSend(int error) override;
  // The codec's batch of this read, if any, to the observers.
  void DeliverBatch();

  uint16_t port_;
  std::string localAddress_;
  uint16_t localPort_ = 0;
  bool connecting_ = false;
  bool stopPending_ = false;
  std::atomic<bool> remotelyLoggedOff_{false};
  std::string dropReason_;  // why this side dropped the connection, for the lost message
  std::string serialised_;
  bool receiveScheduled_ = false;
  bool sendScheduled_ = false;
};

}  // namespace nbnet
