#pragma once
// The base of a simulated line server on 127.0.0.1, on its own Asio thread: accepts every
// connection, cuts what each peer sends at a delimiter and hands each request to the
// server, keeps the request log tests query, and reaches the newest session for a test's
// own writes and disconnects. Waits are bounded and wait for events. A server keeps its
// own state under Mutex() and calls Stop() first in its destructor.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sim/AsioFwd.h"

namespace nbsim {

class LineSessions {
 public:
  static constexpr std::chrono::seconds kWait{10};
  // A session that leaves more than this unsent (its peer does not read) is dropped, so one
  // such peer never holds up the others.
  static constexpr size_t kMaxQueuedBytes = 32u << 20;

  uint16_t Port() const { return port_; }
  // Writes bytes to the newest session as they are; false when there is none.
  bool Send(const std::string& bytes);
  // Closes the newest session at once.
  void Disconnect();

  bool WaitForSessions(int n);
  // Waits until at least n requests start with prefix.
  bool WaitForRequests(const std::string& prefix, size_t n = 1);
  size_t CountRequests(const std::string& prefix);
  std::vector<std::string> Requests();
  void ClearRequests();
  // Sessions dropped because their peer left too much unsent.
  int DroppedSessions() const { return dropped_.load(); }
  bool WaitForDropped(int n);
  // The bound of unsent bytes per session (kMaxQueuedBytes unless set); set before Listen.
  void SetMaxQueuedBytes(size_t bytes) { maxQueued_ = bytes; }

  LineSessions(const LineSessions&) = delete;
  LineSessions& operator=(const LineSessions&) = delete;

 protected:
  // A server that keeps state per session derives its own session from this one
  // (sim/LineSession.h, which the servers' own sources include).
  struct Session;
  using SessionPtr = std::shared_ptr<Session>;
  // On the Asio thread, for each request without its delimiter.
  using OnRequest = std::function<void(const SessionPtr&, const std::string&)>;
  using MakeSession = std::function<SessionPtr(boost::asio::io_context&)>;

  // A peer that sends more than maxRequest bytes without a delimiter is dropped.
  LineSessions(char delimiter, size_t maxRequest);
  ~LineSessions();

  // Listens (port 0: ephemeral) and starts the thread; the bound port, 0 on failure.
  // Without onRequest what peers send is read and dropped.
  uint16_t Listen(uint16_t port, OnRequest onRequest, MakeSession make = {});
  // Closes the sessions and joins the thread; a server calls it before its own state goes.
  void Stop();

  // Guards the sessions and the log, and the server's own state.
  std::mutex& Mutex() { return mutex_; }
  // Under Mutex(): the newest session (null when none), and logging a request (waking waiters).
  SessionPtr NewestLocked() const { return sessions_.empty() ? nullptr : sessions_.back(); }
  const std::vector<SessionPtr>& SessionsLocked() const { return sessions_; }
  void RecordLocked(const std::string& text);
  // Wakes the waits after the server's own state changed.
  void Notify() { cv_.notify_all(); }
  // Waits (bounded) until pred holds under Mutex().
  template <typename Pred>
  bool WaitUntil(Pred pred) {
    std::unique_lock<std::mutex> lock(mutex_);
    return cv_.wait_for(lock, kWait, pred);
  }
  boost::asio::io_context& Io();

  // Runs fn on the Asio thread and waits for it; false when it did not run in time.
  bool Run(std::function<void()> fn);
  // Queues bytes for s from the Asio thread and writes them in order without blocking; past
  // kMaxQueuedBytes unsent the session is dropped. Errors are the peer's business.
  static void WriteNow(Session& s, const std::string& bytes);
  static void WriteNow(Session& s, const char* data, size_t n);
  // Closes s at once with a reset, from the Asio thread.
  static void Abort(Session& s);
  // Closes s in order once what is queued for it has been written, from the Asio thread.
  static void CloseWhenWritten(Session& s);
  // The '|'-separated fields of a request from byte `from` on (2: after its tag).
  static std::vector<std::string> Fields(const std::string& text, size_t from = 2);

 private:
  void Accept();
  void StartRead(const SessionPtr& s);
  static void Flush(const SessionPtr& s);

  const char delimiter_;
  const size_t maxRequest_;
  OnRequest onRequest_;
  MakeSession make_;

  struct Net;  // the Asio context, its work guard and the acceptor
  std::unique_ptr<Net> net_;
  uint16_t port_ = 0;
  std::thread thread_;

  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<SessionPtr> sessions_;
  std::vector<std::string> requests_;
  std::atomic<int> dropped_{0};
  size_t maxQueued_ = kMaxQueuedBytes;
};

}  // namespace nbsim
