#pragma once
// What every simulated server does to start: listen on 127.0.0.1, and make its TLS context.
#include <cstdint>
#include <memory>
#include <string>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>

namespace nbsim {

// Opens, binds (port 0: ephemeral) and listens; the bound port, or 0 on failure.
inline uint16_t ListenOnLoopback(boost::asio::ip::tcp::acceptor& acceptor, uint16_t port) {
  namespace asio = boost::asio;
  boost::system::error_code ec;
  asio::ip::tcp::endpoint ep(asio::ip::make_address("127.0.0.1"), port);
  acceptor.open(ep.protocol(), ec);
  if (!ec) acceptor.set_option(asio::ip::tcp::acceptor::reuse_address(true), ec);
  if (!ec) acceptor.bind(ep, ec);
  if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) return 0;
  return acceptor.local_endpoint(ec).port();
}

// A server-side TLS context over the PEM certificate chain and key, or null when they do not load.
inline std::unique_ptr<boost::asio::ssl::context> MakeServerTls(const std::string& certPem, const std::string& keyPem) {
  namespace asio = boost::asio;
  auto ssl = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
  boost::system::error_code ec;
  ssl->use_certificate_chain(asio::buffer(certPem), ec);
  if (!ec) ssl->use_private_key(asio::buffer(keyPem), asio::ssl::context::pem, ec);
  return ec ? nullptr : std::move(ssl);
}

}  // namespace nbsim
