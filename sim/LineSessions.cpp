/*
 * Runs a delimiter-framed TCP server on one Asio thread and gives other threads ways to send, wait
 * and count. Listen starts the accept loop; StartRead cuts each session's input into texts for the
 * handler, and replies pass through WriteNow into an outbox that Flush empties one write at a
 * time. Sockets and buffers belong to the Asio thread, so other threads reach them through Run,
 * while mutex_ guards the session list and the request log.
 */
#include "sim/LineSessions.h"

#include <future>
#include <optional>
#include <utility>

#include "sim/LineSession.h"
#include "sim/Listen.h"

namespace nbsim {

namespace asio = boost::asio;
using asio::ip::tcp;

// The context is declared first because the acceptor is built on it and must be destroyed before
// it.
struct LineSessions::Net {
  asio::io_context io;
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
  tcp::acceptor acceptor{io};
};

LineSessions::LineSessions(char delimiter, size_t maxRequest)
    : delimiter_(delimiter), maxRequest_(maxRequest), net_(std::make_unique<Net>()) {}

LineSessions::~LineSessions() { Stop(); }

uint16_t LineSessions::Listen(uint16_t port, OnRequest onRequest, MakeSession make) {
  onRequest_ = std::move(onRequest);
  make_ = make ? std::move(make) : [](asio::io_context& io) { return std::make_shared<Session>(io); };
  port_ = ListenOnLoopback(net_->acceptor, port);
  if (!port_) return 0;
  // Keeps run() from returning when no operation is pending. The handlers are set before the
  // thread starts, and a failed listen starts none, so Stop then has nothing to do.
  net_->work.emplace(net_->io.get_executor());
  Accept();
  thread_ = std::thread([this] { net_->io.run(); });
  return port_;
}

void LineSessions::Stop() {
  // Makes a second call harmless, as when a derived destructor and then the base one stop the
  // server.
  if (!thread_.joinable()) return;
  asio::post(net_->io, [this] {
    boost::system::error_code ec;
    net_->acceptor.close(ec);
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& s : sessions_) s->socket.close(ec);
  });
  net_->work.reset();
  net_->io.stop();
  thread_.join();
}

void LineSessions::Accept() {
  SessionPtr s = make_(net_->io);
  s->server = this;
  net_->acceptor.async_accept(s->socket, [this, s](const boost::system::error_code& ec) {
    if (ec) return;
    boost::system::error_code ignored;
    s->socket.set_option(tcp::no_delay(true), ignored);
    // The session is listed only once Begin reports it ready, so WaitForSessions doesn't count one
    // still in a handshake.
    s->Begin([this, s] {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        sessions_.push_back(s);
      }
      cv_.notify_all();
      StartRead(s);
    });
    Accept();
  });
}

void LineSessions::StartRead(const SessionPtr& s) {
  s->ReadSome([this, s](const boost::system::error_code& ec, size_t n) {
    if (ec) return;
    if (onRequest_) {
      s->received.append(s->buf, n);
      size_t at;
      // Reads needn't match frames: "AB@C" and then "D@" yield "AB" and "CD". The rest stays in
      // received for the next read.
      while ((at = s->received.find(delimiter_)) != std::string::npos) {
        std::string text = s->received.substr(0, at);
        s->received.erase(0, at + 1);
        onRequest_(s, text);
      }
      if (s->received.size() > maxRequest_) {  // a peer that never frames: drop it
        boost::system::error_code ignored;
        s->socket.close(ignored);
        return;
      }
    }
    // The handler may have closed the socket, which ends the loop here.
    if (s->socket.is_open()) StartRead(s);
  });
}

asio::io_context& LineSessions::Io() { return net_->io; }

void LineSessions::RecordLocked(const std::string& text) {
  requests_.push_back(text);
  cv_.notify_all();
}

bool LineSessions::Run(std::function<void()> fn) {
  // Shared, so that fn can still finish after the caller has timed out; false therefore doesn't
  // mean it won't run. fn must own what it captures. Called on the Asio thread, this would wait
  // for itself until the bound.
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> ran = done->get_future();
  asio::post(net_->io, [fn = std::move(fn), done] {
    fn();
    done->set_value();
  });
  return ran.wait_for(kWait) == std::future_status::ready;
}

void LineSessions::WriteNow(Session& s, const std::string& bytes) { WriteNow(s, bytes.data(), bytes.size()); }

void LineSessions::WriteNow(Session& s, const char* data, size_t n) {
  if (s.dropped || n == 0) return;
  // Counts the write under way as well as the outbox. A peer that reads too slowly passes the
  // limit and is reset, losing its queued output. That path locks mutex_, so callers must not hold
  // it.
  s.queued += n;
  if (s.queued > (s.server ? s.server->maxQueued_ : kMaxQueuedBytes)) {
    s.dropped = true;
    s.outbox.clear();
    Abort(s);
    if (s.server) {
      std::lock_guard<std::mutex> lock(s.server->mutex_);
      ++s.server->dropped_;
      s.server->cv_.notify_all();
    }
    return;
  }
  s.outbox.push_back(std::make_shared<const std::string>(data, n));
  Flush(s.shared_from_this());
}

void LineSessions::Flush(const SessionPtr& s) {
  // Reached again after the last write, so a requested close happens only when nothing is left to
  // send.
  if (!s->writing && s->outbox.empty() && s->closeWhenWritten && !s->dropped) {
    boost::system::error_code ec;
    s->socket.shutdown(asio::socket_base::shutdown_both, ec);
    s->socket.close(ec);
    s->dropped = true;
    return;
  }
  if (s->writing || s->dropped || s->outbox.empty()) return;
  s->writing = true;
  std::shared_ptr<const std::string> data = s->outbox.front();
  s->outbox.pop_front();
  // One write at a time, since overlapping async_write calls could mix their bytes. The handler
  // holds both the session and the data alive until it has run.
  s->WriteAll(*data, [s, data](const boost::system::error_code& ec, size_t) {
    s->writing = false;
    s->queued -= data->size();
    if (ec) {
      s->outbox.clear();
      s->queued = 0;
      s->dropped = true;  // the peer is gone: nothing more goes out
      return;
    }
    Flush(s);
  });
}

void LineSessions::Abort(Session& s) {
  boost::system::error_code ec;
  // With a zero linger time, close discards unsent data and resets the connection, so this must be
  // set first.
  s.socket.set_option(asio::socket_base::linger(true, 0), ec);
  s.socket.close(ec);
}

void LineSessions::CloseWhenWritten(Session& s) {
  s.closeWhenWritten = true;
  Flush(s.shared_from_this());
}

// Empty fields are kept: "a||b|" gives "a", "", "b" and "". An offset beyond the text's end makes
// substr throw.
std::vector<std::string> LineSessions::Fields(const std::string& text, size_t from) {
  std::vector<std::string> out;
  for (size_t start = from;;) {
    size_t bar = text.find('|', start);
    out.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return out;
}

bool LineSessions::Send(const std::string& bytes) {
  SessionPtr s;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    s = NewestLocked();
  }
  // The lock is released by now, because the posted write may need it. True means the bytes were
  // handed to WriteNow, not that the peer received them.
  return s && Run([s, bytes] { WriteNow(*s, bytes); });
}

void LineSessions::Disconnect() {
  SessionPtr s;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    s = NewestLocked();
  }
  if (s) Run([s] { Abort(*s); });
}

bool LineSessions::WaitForDropped(int n) {
  std::unique_lock<std::mutex> lock(mutex_);
  return cv_.wait_for(lock, kWait, [&] { return dropped_.load() >= n; });
}

bool LineSessions::WaitForSessions(int n) {
  std::unique_lock<std::mutex> lock(mutex_);
  return cv_.wait_for(lock, kWait, [&] { return static_cast<int>(sessions_.size()) >= n; });
}

size_t LineSessions::CountRequests(const std::string& prefix) {
  std::lock_guard<std::mutex> lock(mutex_);
  size_t n = 0;
  // True only when the text starts with the prefix; an empty prefix counts every request.
  for (const std::string& r : requests_) n += r.rfind(prefix, 0) == 0;
  return n;
}

// Counts only the requests that came since the last look, and gives up only when none came for a
// whole bound: a client that sends many thousands is waited for as long as they keep coming.
bool LineSessions::WaitForRequests(const std::string& prefix, size_t n) {
  std::unique_lock<std::mutex> lock(mutex_);
  size_t seen = 0, k = 0;
  for (;;) {
    const size_t before = seen;
    const bool woke = cv_.wait_for(lock, kWait, [&] {
      if (requests_.size() < seen) seen = k = 0;  // cleared meanwhile
      for (; seen < requests_.size(); ++seen) k += requests_[seen].rfind(prefix, 0) == 0;
      // Any new request ends the wait, and the next round gets a fresh bound: with n = 3, two
      // arrivals wake it, then it waits again for the third.
      return k >= n || seen != before;
    });
    if (k >= n) return true;
    if (!woke) return false;
  }
}

std::vector<std::string> LineSessions::Requests() {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

void LineSessions::ClearRequests() {
  std::lock_guard<std::mutex> lock(mutex_);
  requests_.clear();
}

}  // namespace nbsim
