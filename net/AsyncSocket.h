#pragma once
// An asynchronous TCP client socket whose connect, receive, send and close
// notifications arrive, in the order the socket produces them, on the owner's
// thread through a poster. Receive and Send never block. Resolve and connect run on one
// process-wide I/O thread; once connected, the read and write watches fire on the thread
// that created the socket when its loop serves a watch set (SocketWatch.h), else on the
// I/O thread. Receive and Send re-arm their watch from the caller's thread, waking no one.
#include <boost/asio/io_context.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace nbnet {

// The process-wide context of the window-thread socket transports, run by its own thread.
boost::asio::io_context& SocketIoContext();

class AsyncSocket {
 public:
  using Poster = std::function<void(std::function<void()>)>;
  struct Events {
    virtual ~Events() = default;
    virtual void OnConnect(int error) = 0;
    virtual void OnReceive(int error) = 0;
    virtual void OnSend(int error) = 0;
    virtual void OnClose(int error) = 0;
  };

  // events is called only through poster, so it must stay valid for as long as posted calls can run.
  AsyncSocket(Poster poster, Events* events);
  ~AsyncSocket();
  AsyncSocket(const AsyncSocket&) = delete;
  AsyncSocket& operator=(const AsyncSocket&) = delete;

  // An IPv4 stream socket; false (and LastError) on failure.
  bool Create();
  bool IsOpen() const;
  bool SetNoDelay(bool on);
  bool SetReceiveBuffer(int bytes);
  // The receive buffer in effect (Linux reports twice what it grants, capped by
  // net.core.rmem_max); -1 when unknown.
  int GetReceiveBuffer() const;
  bool SetSendBuffer(int bytes);
  // Resolves host (IPv4) and connects; every outcome, a failure at once included, arrives as OnConnect.
  void Connect(const std::string& host, uint16_t port);
  // >0 bytes read; 0 closed by the peer; -1 error (LastError; kWouldBlock when nothing is there).
  int Receive(char* buffer, size_t length);
  // >0 bytes taken; -1 error (LastError; kWouldBlock: OnSend follows when writable again).
  int Send(const char* data, size_t length);
  void ShutdownBoth();
  void SetLingerZero();
  void Close();
  int LastError() const { return lastError_; }
  bool LocalEndpoint(std::string& address, uint16_t& port) const;

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
  int lastError_ = 0;
};

}  // namespace nbnet
