#pragma once
// A line server's session as the servers' own sources see it: its socket and buffers, on the
// Asio thread. Tests and other users of a server include only sim/LineSessions.h.
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include <boost/asio.hpp>

#include "sim/LineSessions.h"

namespace nbsim {

// A server that keeps state per session derives its own session from this one.
struct LineSessions::Session : std::enable_shared_from_this<Session> {
  using ReadDone = std::function<void(const boost::system::error_code&, size_t)>;
  using WriteDone = std::function<void(const boost::system::error_code&, size_t)>;
  explicit Session(boost::asio::io_context& io) : socket(io) {}
  virtual ~Session() = default;
  // Once accepted: ready runs when the session may be read (after a handshake, say).
  virtual void Begin(std::function<void()> ready) { ready(); }
  virtual void ReadSome(ReadDone done) { socket.async_read_some(boost::asio::buffer(buf), std::move(done)); }
  // Writes the whole buffer, which stays alive until done runs.
  virtual void WriteAll(const std::string& bytes, WriteDone done) {
    boost::asio::async_write(socket, boost::asio::buffer(bytes), std::move(done));
  }
  boost::asio::ip::tcp::socket socket;
  std::string received;
  char buf[16384];
  // Output not yet written, in order, on the Asio thread; `queued` counts it with the write
  // under way.
  std::deque<std::shared_ptr<const std::string>> outbox;
  size_t queued = 0;
  bool writing = false;
  bool dropped = false;
  bool closeWhenWritten = false;
  LineSessions* server = nullptr;
};

}  // namespace nbsim
