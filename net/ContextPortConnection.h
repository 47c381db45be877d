#pragma once
// One TCP connection of the completion-port transport. Socket completions run on
// the port's workers and only post; every decision runs on the service's strand.
#include <boost/asio/ip/tcp.hpp>

#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/BufferReceiver.h"
#include "net/ReceiveFramer.h"
#include "net/ServiceDriver.h"
#include "net/StreamConnection.h"

namespace nbrt {
class MemArena;
class MemGroup;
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
  // Every read goes into one page block of the service's page arena.
  static constexpr size_t kReceiveBlock = 4096;
  // A socket write gathers at most this many chunks.
  static constexpr size_t kMaxWriteChunks = 64;

  // Throws std::bad_alloc when a receive block cannot be had.
  ContextPortConnection(ServiceDriverContextPortTCP* transport, uint64_t sendLimit, uint64_t receiveCount,
                        uint64_t receiveSize, bool secure, connection_mode mode);
  ~ContextPortConnection() override;

  // Held with a deleter that destroys it on its strand.
  static std::shared_ptr<ContextPortConnection> Create(ServiceDriverContextPortTCP* transport, uint64_t sendLimit,
                                                       uint64_t receiveCount, uint64_t receiveSize, bool secure,
                                                       connection_mode mode);

  bool Send(const nbrt::Message* message);
  void HandleMessage(const nbrt::Message* message) override { Send(message); }
  std::string GetName() const override { return "ContextPortConnection"; }

  // Client: connect to the transport's resolved end points, the first that answers wins.
  void InitiateConnect();
  // Listener: accept the next peer on the transport's acceptor.
  void InitiateAccept(boost::asio::ip::tcp::acceptor& acceptor);
  // Issues the read of every receive completion that has none outstanding.
  void StartReading();
  void SendProcessingSignal();
  // Posts the receive-processing step after the delay, at most once at a time (any thread).
  void RecvProcessingSignal(std::chrono::milliseconds delay);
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
  size_t ReceiveCount() const { return receives_.size(); }
  open_ssl_stream* Handler() const { return handler_.get(); }

  void on_connected() override;
  void on_close_notify_sent() override { Shutdown(1); }
  void on_close_notify_received() override { Shutdown(2); }

 private:
  struct Receiver : buffer_receiver {
    ContextPortConnection* owner;
    size_t granted = 0;
    std::optional<std::span<char>> get_buffer(size_t n) override;
    size_t commit(std::span<const char> s) override;
  };
  // A run of bytes to send in a block of the service's memory group: [begin, end) pending.
  struct Chunk {
    char* block = nullptr;
    nbrt::MemArena* arena = nullptr;  // null: from the free store
    size_t capacity = 0, begin = 0, end = 0;
  };
  struct Sender : buffer_receiver {
    ~Sender() override;
    ContextPortConnection* owner;
    std::shared_ptr<nbrt::MemGroup> group;
    std::deque<Chunk> chunks;
    uint64_t pending = 0;  // bytes in the chunks not yet written
    size_t granted = 0;
    uint64_t limit = 0;
    std::vector<boost::asio::const_buffer> descriptors;  // of the write in flight
    std::optional<std::span<char>> get_buffer(size_t n) override;
    size_t commit(std::span<const char> s) override;
    bool AddChunk(size_t size);
    // The first n pending bytes were written: emptied chunks go back to the group.
    void Consume(size_t n);
  };
  // One outstanding socket read: its page block and, once completed, its result.
  struct ReceiveCompletion {
    ~ReceiveCompletion();
    std::shared_ptr<nbrt::MemArena> arena;
    char* block = nullptr;
    size_t size = 0;
    boost::system::error_code ec;
    size_t bytes = 0;
    bool issued = false;
    std::atomic<bool> completed{false};
  };

  void PostToStrand(std::function<void()> fn);
  void OnConnectResult(const boost::system::error_code& ec, size_t index);
  void OnAccepted(const boost::system::error_code& ec);
  void StartRead(ReceiveCompletion& rc);
  // The receive-processing step: the completed reads in ring order.
  void ReleaseReceiveRequests();
  // Starts one gather write of the sender's first chunks.
  void ReleaseSendRequest();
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
  TextFramer framer_;  // the received clear text not yet cut
  std::string outgoing_;
  std::vector<std::unique_ptr<ReceiveCompletion>> receives_;
  size_t nextReceive_ = 0;
  std::atomic<int> recvSignalPending_{0};
  uint64_t receiveSize_;
  connection_mode mode_;
  int shutdownState_ = 0;
  bool sendInFlight_ = false;
  bool sendSignalPending_ = false;
  bool reportedConnected_ = false;
  bool dropping_ = false;  // the stream could not be framed: closing, nothing more is cut
};

}  // namespace nbnet
