#pragma once
// What each loopback peer runs on: an Asio context that a work guard keeps running on the
// peer's own thread, and its acceptor; and the server TLS context every peer starts from.
#include <cstdint>
#include <memory>
#include <optional>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>

#include "sim/peers/LoopbackServer.h"

namespace nbsim {

struct PeerNet {
  boost::asio::io_context io;
  std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work;
  boost::asio::ip::tcp::acceptor acceptor{io};

  // Opens, binds and listens on the endpoint (port 0: any free one), then keeps the context
  // alive until the work guard goes; answers the bound port.
  uint16_t Listen(const boost::asio::ip::tcp::endpoint& ep, bool reuseAddress) {
    acceptor.open(ep.protocol());
    if (reuseAddress) acceptor.set_option(boost::asio::ip::tcp::acceptor::reuse_address(true));
    acceptor.bind(ep);
    acceptor.listen();
    const uint16_t port = acceptor.local_endpoint().port();
    work.emplace(io.get_executor());
    return port;
  }
};

// A server context holding the certificate chain and private key of tls.
inline std::unique_ptr<boost::asio::ssl::context> ServerTlsContext(const LoopbackTls& tls) {
  auto ssl = std::make_unique<boost::asio::ssl::context>(boost::asio::ssl::context::tls_server);
  ssl->use_certificate_chain(boost::asio::buffer(tls.certPem));
  ssl->use_private_key(boost::asio::buffer(tls.keyPem), boost::asio::ssl::context::pem);
  return ssl;
}

}  // namespace nbsim
