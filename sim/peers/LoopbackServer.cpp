/*
 * One thread runs the Asio context and completes accepts, handshakes and reads, while callers on
 * other threads drive the server and wait for events. The handlers store bytes and flags under
 * mutex_ and then notify cv_, and the waiting methods test that state through predicates. Writes,
 * shutdowns and resets are posted to the Asio thread and awaited there, so they don't overlap with
 * a handler using the same socket. Apart from WaitForConnections, the methods that look at a
 * connection use the newest one, so a further accept changes what they refer to.
 */
#include "sim/peers/LoopbackServer.h"

#include <optional>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>

#include <future>

#include "sim/peers/PeerNet.h"

namespace nbsim {

namespace asio = boost::asio;
using asio::ip::tcp;

struct LoopbackServer::Conn {
  explicit Conn(asio::io_context& io, asio::ssl::context* ssl)
      : socket(io), tls(ssl ? std::make_unique<asio::ssl::stream<tcp::socket&>>(socket, *ssl) : nullptr) {}
  // Declared before tls, which holds a reference to it: the socket must be constructed first and
  // destroyed last.
  tcp::socket socket;
  std::unique_ptr<asio::ssl::stream<tcp::socket&>> tls;
  std::string received;
  bool ready = false;
  bool closed = false;
  bool silent = false;
  bool handshakeFailed = false;
  std::string clientSubject;
  char buf[16384];
};

struct LoopbackServer::Net : PeerNet {};

LoopbackServer::LoopbackServer(std::optional<LoopbackTls> tls, const std::string& address)
    : net_(std::make_unique<Net>()) {
  if (tls) {
    ssl_ = ServerTlsContext(*tls);
    if (tls->requireClientCert) {
      ssl_->add_certificate_authority(asio::buffer(tls->clientCaPem));
      // verify_peer alone would still let in a client that sends no certificate; the second flag
      // turns that into a handshake failure.
      ssl_->set_verify_mode(asio::ssl::verify_peer | asio::ssl::verify_fail_if_no_peer_cert);
      // The issuer list sent in the certificate request.
      BIO* bio = BIO_new_mem_buf(tls->clientCaPem.data(), static_cast<int>(tls->clientCaPem.size()));
      // Reads just the first certificate in clientCaPem, so one issuer name is announced even if
      // the PEM holds several.
      X509* ca = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
      if (ca) {
        SSL_CTX_add_client_CA(ssl_->native_handle(), ca);
        X509_free(ca);
      }
      BIO_free(bio);
    }
  }
  port_ = net_->Listen(tcp::endpoint(asio::ip::make_address(address), 0), false);
  // The first accept is queued and port_ is set before the thread starts, so run finds work at
  // once and Port needs no lock.
  Accept();
  thread_ = std::thread([this] { net_->io.run(); });
}

LoopbackServer::~LoopbackServer() {
  asio::post(net_->io, [this] {
    boost::system::error_code ec;
    net_->acceptor.close(ec);
    for (auto& c : conns_) c->socket.close(ec);
  });
  net_->work.reset();
  // Makes run return even though an accept or reads may still be pending.
  net_->io.stop();
  // Handlers use mutex_, cv_ and conns_ through this, so the thread has to end before those
  // members are destroyed.
  thread_.join();
}

// Executes f on the Asio thread and blocks until its result, or its exception, comes back through
// the future. Don't call it from a handler or with mutex_ held: the Asio thread would be waiting
// for itself, or for the lock, and never reach the task.
template <class F>
auto LoopbackServer::Run(F&& f) -> decltype(f()) {
  std::packaged_task<decltype(f())()> task(std::forward<F>(f));
  auto fut = task.get_future();
  asio::post(net_->io, [&task] { task(); });
  return fut.get();
}

void LoopbackServer::Accept() {
  auto c = std::make_shared<Conn>(net_->io, ssl_.get());
  net_->acceptor.async_accept(c->socket, [this, c](boost::system::error_code ec) {
    if (ec) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Listed before the handshake, so Connections counts it and a failed handshake can still be
      // observed.
      conns_.push_back(c);
    }
    if (c->tls) {
      c->tls->async_handshake(asio::ssl::stream_base::server, [this, c](boost::system::error_code hec) {
        {
          std::lock_guard<std::mutex> lock(mutex_);
          if (hec) {
            c->handshakeFailed = true;
            c->closed = true;
          } else {
            c->ready = true;
            // The get0 call lends the certificate without adding a reference, so it isn't freed
            // here. A subject with only the common name localhost is stored as "/CN=localhost".
            if (X509* peer = SSL_get0_peer_certificate(c->tls->native_handle())) {
              char name[512];
              X509_NAME_oneline(X509_get_subject_name(peer), name, sizeof name);
              c->clientSubject = name;
            }
          }
          cv_.notify_all();
        }
        if (!hec) StartRead(c);
      });
    } else {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        c->ready = true;
        cv_.notify_all();
      }
      StartRead(c);
    }
    // Accepts again without waiting for the handshake, so a client that stalls there doesn't hold
    // up the next one.
    Accept();
  });
}

// Keeps one read outstanding per connection: each completion appends its bytes and queues the next
// read, until an error or silent ends the chain.
void LoopbackServer::StartRead(const std::shared_ptr<Conn>& c) {
  auto done = [this, c](boost::system::error_code ec, size_t n) {
    std::lock_guard<std::mutex> lock(mutex_);
    c->received.append(c->buf, n);
    // Any read error counts as closed, be it end of stream, a reset by the client or the abort
    // caused by closing the socket here.
    if (ec) {
      c->closed = true;
    } else if (!c->silent) {
      // Posted, not called directly: this handler holds mutex_, which StartRead locks too, and
      // std::mutex isn't recursive.
      asio::post(net_->io, [this, c] { StartRead(c); });
    }
    cv_.notify_all();
  };
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (c->silent) return;
  }
  if (c->tls)
    c->tls->async_read_some(asio::buffer(c->buf), done);
  else
    c->socket.async_read_some(asio::buffer(c->buf), done);
}

std::shared_ptr<LoopbackServer::Conn> LoopbackServer::Current() {
  std::lock_guard<std::mutex> lock(mutex_);
  return conns_.empty() ? nullptr : conns_.back();
}

// The size test comes first because it guards the index: n = 2 needs two entries before conns_[1]
// is read. A failed handshake also ends the wait with true, so check HandshakeFailed to tell the
// two apart. n must be at least 1.
bool LoopbackServer::WaitForConnections(int n) {
  std::unique_lock<std::mutex> lock(mutex_);
  return cv_.wait_for(lock, kWait, [&] {
    return static_cast<int>(conns_.size()) >= n && (conns_[n - 1]->ready || conns_[n - 1]->handshakeFailed);
  });
}

int LoopbackServer::Connections() {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(conns_.size());
}

std::string LoopbackServer::Received() {
  std::lock_guard<std::mutex> lock(mutex_);
  return conns_.empty() ? std::string() : conns_.back()->received;
}

// Searches everything received since the connection opened and consumes nothing, so text that
// matched once matches again immediately.
bool LoopbackServer::Expect(const std::string& text) {
  std::unique_lock<std::mutex> lock(mutex_);
  return cv_.wait_for(lock, kWait, [&] {
    return !conns_.empty() && conns_.back()->received.find(text) != std::string::npos;
  });
}

bool LoopbackServer::WaitForBytes(size_t n) {
  std::unique_lock<std::mutex> lock(mutex_);
  return cv_.wait_for(lock, kWait, [&] { return !conns_.empty() && conns_.back()->received.size() >= n; });
}

bool LoopbackServer::WaitForClientClose() {
  std::unique_lock<std::mutex> lock(mutex_);
  return cv_.wait_for(lock, kWait, [&] { return !conns_.empty() && conns_.back()->closed; });
}

bool LoopbackServer::ClientClosed() {
  std::lock_guard<std::mutex> lock(mutex_);
  return !conns_.empty() && conns_.back()->closed;
}

std::string LoopbackServer::ClientCertSubject() {
  std::lock_guard<std::mutex> lock(mutex_);
  return conns_.empty() ? std::string() : conns_.back()->clientSubject;
}

bool LoopbackServer::HandshakeFailed() {
  std::lock_guard<std::mutex> lock(mutex_);
  return !conns_.empty() && conns_.back()->handshakeFailed;
}

// The write is synchronous on the Asio thread, so no other handler runs until it finishes or
// fails.
bool LoopbackServer::Send(const std::string& bytes) {
  auto c = Current();
  if (!c) return false;
  return Run([&] {
    boost::system::error_code ec;
    if (c->tls)
      asio::write(*c->tls, asio::buffer(bytes), ec);
    else
      asio::write(c->socket, asio::buffer(bytes), ec);
    return !ec;
  });
}

bool LoopbackServer::SendRaw(const std::string& bytes) {
  auto c = Current();
  if (!c) return false;
  return Run([&] {
    boost::system::error_code ec;
    asio::write(c->socket, asio::buffer(bytes), ec);
    return !ec;
  });
}

void LoopbackServer::HalfClose() {
  auto c = Current();
  if (!c) return;
  Run([&] {
    boost::system::error_code ec;
    if (c->tls) c->tls->shutdown(ec);  // close notify; the socket stays open for reading
    c->socket.shutdown(tcp::socket::shutdown_send, ec);
  });
}

void LoopbackServer::Reset() {
  auto c = Current();
  if (!c) return;
  Run([&] {
    boost::system::error_code ec;
    // Linger with a zero timeout makes close drop unsent data and send a reset instead of an
    // orderly end, so it has to be set before the close.
    c->socket.set_option(asio::socket_base::linger(true, 0), ec);
    c->socket.close(ec);
  });
}

// A read already in flight still completes and adds up to 16384 bytes; after that no read is
// pending, so a client close goes unnoticed until Resume.
void LoopbackServer::GoSilent() {
  auto c = Current();
  if (!c) return;
  std::lock_guard<std::mutex> lock(mutex_);
  c->silent = true;
}

void LoopbackServer::Resume() {
  auto c = Current();
  if (!c) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!c->silent) return;
    c->silent = false;
  }
  asio::post(net_->io, [this, c] { StartRead(c); });
}

// The pending accept completes with an error and isn't renewed; connections already accepted carry
// on.
void LoopbackServer::StopListening() {
  Run([&] {
    boost::system::error_code ec;
    net_->acceptor.close(ec);
  });
}

// Lets the system pick a free port by binding port 0, then releases it. The port refuses connects
// only as long as no one else binds it.
uint16_t RefusingPort() {
  asio::io_context io;
  tcp::acceptor a(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
  uint16_t port = a.local_endpoint().port();
  a.close();
  return port;
}

}  // namespace nbsim
