#pragma once
// A plain blocking client of a simulated server on loopback; its reads give up after ten
// seconds instead of hanging. Tests derive their own readers from it.
#include <sys/socket.h>
#include <sys/time.h>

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
  bool Write(const std::string& bytes) {
    boost::system::error_code ec;
    boost::asio::write(socket, boost::asio::buffer(bytes), ec);
    return !ec;
  }
};

}  // namespace simtest
