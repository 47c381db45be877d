#pragma once
// Who is on the other end of a loopback TCP connection: the kernel's socket tables
// (/proc/net/tcp, /proc/net/tcp6) name the user owning each socket. Listeners serve only
// peers of their own user.
#include <boost/asio/ip/tcp.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace nbnet {

// The address and port as the socket tables print them ("0100007F:1F90" on little-endian
// machines): each 32-bit word of the address in host order, then the port, in hexadecimal.
std::string SocketTableAddress(const boost::asio::ip::tcp::endpoint& endpoint);

// The uid of the table line whose local end is `socketEnd` and remote end `remoteEnd`; -1
// when no line matches.
int64_t FindSocketUid(std::string_view table, const boost::asio::ip::tcp::endpoint& socketEnd,
                      const boost::asio::ip::tcp::endpoint& remoteEnd);

// The uid owning the peer's socket of a connection accepted at `local` from `peer` (both on
// this machine); -1 when it cannot be found.
int64_t LocalPeerUid(const boost::asio::ip::tcp::endpoint& peer, const boost::asio::ip::tcp::endpoint& local);

// True when the peer's socket belongs to the user running this process.
bool PeerIsSameUser(const boost::asio::ip::tcp::endpoint& peer, const boost::asio::ip::tcp::endpoint& local);

}  // namespace nbnet
