#pragma once
// A plain blocking client of a simulated server on loopback; its reads give up after ten
// seconds instead of hanging. Tests derive their own readers from it.
#include <sys/socket.h>
#include <sys/time.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>

#include <boost/asio.hpp>

namespace simtest {

struct BlockingClient {
  boost::asio::io_context io;
  boost::asio::ip::tcp::socket socket{io};
  // A receive buffer of receiveBuffer bytes when not 0 (a small one makes a client that stalls).
  explicit BlockingClient(int receiveBuffer = 0) {
    socket.open(boost::asio::ip::tcp::v4());
    if (receiveBuffer) socket.set_option(boost::asio::socket_base::receive_buffer_size(receiveBuffer));
    timeval tv{10, 0};
    ::setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  }
  bool Connect(uint16_t port) {
    boost::system::error_code ec;
    socket.connect({boost::asio::ip::make_address("127.0.0.1"), port}, ec);
    return !ec;
  }
  // What has come, at most n bytes; 0 with ec set once the peer closed (eof), the connection
  // failed, or nothing came for ten seconds (timed_out). The socket's own read_some would
  // wait on past the timeout.
  size_t ReadSome(char* buf, size_t n, boost::system::error_code& ec) {
    const ssize_t got = ::recv(socket.native_handle(), buf, n, 0);
    if (got > 0) return static_cast<size_t>(got);
    if (got == 0)
      ec = boost::asio::error::eof;
    else if (errno == EAGAIN || errno == EWOULDBLOCK)
      ec = boost::asio::error::timed_out;
    else
      ec = boost::system::error_code(errno, boost::system::system_category());
    return 0;
  }
  bool Write(const std::string& bytes) {
    boost::system::error_code ec;
    boost::asio::write(socket, boost::asio::buffer(bytes), ec);
    return !ec;
  }
};

}  // namespace simtest
