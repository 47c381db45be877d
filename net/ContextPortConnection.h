#pragma once
// One TCP connection of the completion-port transport. Socket completions run on
// the port's workers and only post; every decision runs on the service's strand.
#include <boost/asio/ip/tcp.hpp>

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "net/BufferReceiver.h"
#include "net/ServiceDriver.h"
#include "net/StreamConnection.h"

namespace nbrt {
class Message;
}  // namespace nbrt

namespace nbnet {

class ServiceDriverContextPortTCP;

enum connection_mode { connection_accepted = 0, connection_client = 1 };

class ContextPortConnection : public open_ssl_connection,
                              public StreamConnection,
                              public std::enable_shared_from_this<ContextPortConnection> {
 public:
  static constexpr size_t kMessageTooLong = 0xA00000;

  ContextPortConnection(ServiceDriverContextPortTCP* transport, uint64_t sendLimit, uint64_t receiveSize, bool secure,
                        connection_mode mode);
  ~ContextPortConnection() override;

  // Held with a deleter that destroys it on its strand.
  static std::shared_ptr<ContextPortConnection> Create(ServiceDriverContextPortTCP* transport, uint64_t sendLimit,
                                                       uint64_t receiveSize, bool secure, connection_mode mode);

  bool Send(const nbrt::Message* message);
  void HandleMessage(const nbrt::Message* message) override { Send(message); }
  std::string GetName() const override { return "ContextPortConnection"; }

  // Client: connect to the transport's resolved end points, the first that answers wins.
  void InitiateConnect();
  // Listener: accept the next peer on the transport's acceptor.
  void InitiateAccept(boost::asio::ip::tcp::acceptor& acceptor);
  void StartReading();
  void SendProcessingSignal();
  void Shutdown(int direction);
  void CloseClientSocketAbort();
  void Log(const std::string& text, const boost::system::error_code& ec = {}, bool debug = false);
  // Why this side dropped the connection over what the peer sent; empty otherwise. Set
  // before the connection stops, read by the transport once it has stopped.
  std::string dropReason;

  // The socket's two ends; false without a socket or when the system cannot tell them.
  bool Endpoints(boost::asio::ip::tcp::endpoint& local, boost::asio::ip::tcp::endpoint& remote) const {
    if (!socket_) return false;
    boost::system::error_code ec, ec2;
    local = socket_->local_endpoint(ec);
    remote = socket_->remote_endpoint(ec2);
    return !ec && !ec2;
  }
  bool ReportedConnected() const { return reportedConnected_; }
  int ShutdownState() const { return shutdownState_; }
  open_ssl_stream* Handler() const { return handler_.get(); }

  void on_connected() override;
  void on_close_notify_sent() override { Shutdown(1); }
  void on_close_notify_received() override { Shutdown(2); }

 private:
  struct Receiver : buffer_receiver {
    ContextPortConnection* owner;
    std::string text;
    size_t granted = 0;
    std::optional<std::span<char>> get_buffer(size_t n) override;
    size_t commit(std::span<const char> s) override;
  };
  struct Sender : buffer_receiver {
    ContextPortConnection* owner;
    std::string pending;  // bytes not yet handed to a write
    size_t granted = 0;
    uint64_t limit = 0;
    size_t inFlight = 0;
    std::optional<std::span<char>> get_buffer(size_t n) override;
    size_t commit(std::span<const char> s) override;
  };

  void PostToStrand(std::function<void()> fn);
  void OnConnectResult(const boost::system::error_code& ec, size_t index);
  void OnAccepted(const boost::system::error_code& ec);
  void OnRead(const boost::system::error_code& ec, size_t n);
  void OnWritten(const boost::system::error_code& ec, size_t n);
  void ProcessSend();
  void DeliverReceived();
  void SetSocketOptions(const char* side);

  ServiceDriverContextPortTCP* transport_;
  DriverRef transportHold_;
  std::optional<boost::asio::ip::tcp::socket> socket_;
  std::unique_ptr<open_ssl_stream> handler_;
  Receiver receiver_;
  Sender sender_;
  std::string scratch_;
  std::string outgoing_;
  std::string readBuffer_;
  std::string writeBuffer_;
  uint64_t receiveSize_;
  connection_mode mode_;
  int shutdownState_ = 0;
  bool sendInFlight_ = false;
  bool sendSignalPending_ = false;
  bool readInFlight_ = false;
  bool reportedConnected_ = false;
  bool dropping_ = false;  // the stream could not be framed: closing, nothing more is cut
};

}  // namespace nbnet
