#pragma once
// Byte sinks and the handler interfaces between a connection's socket buffers
// and its codec: plain pass-through or TLS over memory buffers.
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

namespace nbnet {

// A sink of bytes that may lend its own memory to be filled.
class buffer_receiver {
 public:
  virtual ~buffer_receiver() = default;
  // Takes the bytes (a lent buffer after filling it, or the caller's own); returns the count taken.
  virtual size_t commit(std::span<const char> data) = 0;
  // Lends up to n bytes, or nothing (the caller then commits its own bytes).
  virtual std::optional<std::span<char>> get_buffer(size_t n) = 0;

  size_t put(std::span<const char> data);
  // producer writes into a span and returns the count written.
  size_t fill(const std::function<size_t(std::span<char>)>& producer, size_t n);
};

// The connection as the handlers see it.
class open_ssl_connection {
 public:
  virtual ~open_ssl_connection() = default;
  virtual void on_connected() = 0;
  virtual void on_close_notify_sent() = 0;
  virtual void on_close_notify_received() = 0;
};

// Handler between socket bytes and clear text.
class open_ssl_stream {
 public:
  virtual ~open_ssl_stream() = default;
  virtual size_t receive(std::span<const char> data) = 0;
  virtual std::optional<std::span<char>> get_receive_buffer(size_t n) = 0;
  virtual int shutdown() = 0;
  // One pass of work; consumes from the front of outgoing what was taken. True when anything happened.
  virtual bool process(std::string_view& outgoing) = 0;

  open_ssl_connection* connection = nullptr;
  buffer_receiver* sender = nullptr;    // bytes for the socket
  buffer_receiver* receiver = nullptr;  // clear text for the codec
};

}  // namespace nbnet
