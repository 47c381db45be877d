#pragma once
// A scriptable TCP server on loopback (plain or TLS) on its own Asio thread, for
// tests and the simulated servers. The caller drives it step by step: accept,
// send chunks, expect bytes, half-close, reset, go silent; waits are for events
// (with a generous bound), never for a fixed time.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "sim/AsioFwd.h"

namespace nbsim {

struct LoopbackTls {
  std::string certPem;     // server certificate (chain)
  std::string keyPem;      // its private key
  std::string clientCaPem; // when set, a client certificate issued by it is required
  // Distinguished names the server announces as acceptable client certificate issuers.
  bool requireClientCert = false;
};

class LoopbackServer {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds kWait{10};

  explicit LoopbackServer(std::optional<LoopbackTls> tls = std::nullopt, const std::string& address = "127.0.0.1");
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  uint16_t Port() const { return port_; }

  // Waits for the n-th accepted (and, with TLS, handshaken) connection (1-based).
  bool WaitForConnections(int n);
  int Connections();
  // Bytes received on the current connection so far.
  std::string Received();
  // Waits until the current connection has received text (at any position after what was consumed).
  bool Expect(const std::string& text);
  // Waits until at least n bytes have been received on the current connection.
  bool WaitForBytes(size_t n);
  // Waits until the client closed the current connection (end of stream or error).
  bool WaitForClientClose();
  bool ClientClosed();
  // Subject of the client certificate of the current connection (TLS only).
  std::string ClientCertSubject();
  bool HandshakeFailed();

  // Writes bytes on the current connection and waits until they are handed to the kernel.
  bool Send(const std::string& bytes);
  // Writes bytes on the current connection below its TLS layer (the same as Send without TLS).
  bool SendRaw(const std::string& bytes);
  // Shuts down the sending direction (the client reads end of stream).
  void HalfClose();
  // Closes with a reset (linger 0).
  void Reset();
  // Stops reading: the client's writes pile up in the kernel buffers.
  void GoSilent();
  // Reads again after GoSilent.
  void Resume();
  // Closes the listening socket: later connects are refused.
  void StopListening();

 private:
  struct Conn;
  void Accept();
  void StartRead(const std::shared_ptr<Conn>& c);
  template <class F>
  auto Run(F&& f) -> decltype(f());
  std::shared_ptr<Conn> Current();

  struct Net;  // the Asio context, its work guard and the acceptor
  std::unique_ptr<Net> net_;
  std::unique_ptr<boost::asio::ssl::context> ssl_;
  uint16_t port_ = 0;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<std::shared_ptr<Conn>> conns_;
  std::thread thread_;
};

// A port on loopback where nothing listens (connects are refused).
uint16_t RefusingPort();

}  // namespace nbsim
