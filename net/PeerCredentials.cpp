/*
 * Finds the user who owns the other end of a local TCP connection by looking it up in the kernel's
 * socket tables as text. Endpoints are first put into the tables' own notation, so that matching
 * is plain string comparison. A failed lookup gives -1, which PeerIsSameUser treats as a different
 * user.
 */
#include "net/PeerCredentials.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace nbnet {

namespace {

namespace ip = boost::asio::ip;

std::string Words(const unsigned char* bytes, size_t count) {
  std::string out;
  char buf[9];
  for (size_t i = 0; i < count; i += 4) {
    uint32_t word;
    // Copying into an integer gives the word in host order, as the kernel prints it. The count
    // must be a multiple of 4.
    std::memcpy(&word, bytes + i, 4);
    std::snprintf(buf, sizeof buf, "%08X", word);
    out += buf;
  }
  return out;
}

std::string WithPort(std::string address, unsigned short port) {
  char buf[6];
  std::snprintf(buf, sizeof buf, "%04X", port);
  return address + ":" + buf;
}

// The same end as an IPv6 table prints it (a v4 address mapped).
ip::tcp::endpoint AsV6(const ip::tcp::endpoint& e) {
  if (e.address().is_v6()) return e;
  return {ip::make_address_v6(ip::v4_mapped, e.address().to_v4()), e.port()};
}

std::string ReadFile(const char* path) {
  std::ifstream in(path);
  std::ostringstream text;
  // A file that cannot be opened gives empty text, in which no line matches.
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::string SocketTableAddress(const ip::tcp::endpoint& endpoint) {
  if (endpoint.address().is_v4()) {
    auto bytes = endpoint.address().to_v4().to_bytes();
    return WithPort(Words(bytes.data(), bytes.size()), endpoint.port());
  }
  auto bytes = endpoint.address().to_v6().to_bytes();
  return WithPort(Words(bytes.data(), bytes.size()), endpoint.port());
}

int64_t FindSocketUid(std::string_view table, const ip::tcp::endpoint& socketEnd, const ip::tcp::endpoint& remoteEnd) {
  const std::string local = SocketTableAddress(socketEnd);
  const std::string remote = SocketTableAddress(remoteEnd);
  std::istringstream lines{std::string(table)};
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string slot, l, r, state, queues, timer, retransmits, uid;
    // The two queue sizes form one field joined by a colon, as do the timer and its expiry, which
    // makes the uid the eighth. The heading line drops out at the address comparison.
    if (!(fields >> slot >> l >> r >> state >> queues >> timer >> retransmits >> uid)) continue;
    if (l != local || r != remote) continue;
    try {
      return std::stoll(uid);
    } catch (...) {
      return -1;
    }
  }
  return -1;
}

int64_t LocalPeerUid(const ip::tcp::endpoint& peer, const ip::tcp::endpoint& local) {
  if (peer.address().is_v4() && local.address().is_v4()) {
    // The peer goes first because the line wanted is that of its own socket, where this side is
    // the remote end.
    int64_t uid = FindSocketUid(ReadFile("/proc/net/tcp"), peer, local);
    if (uid >= 0) return uid;
  }
  // An IPv4 connection can belong to an IPv6 socket, which is listed only here, with mapped
  // addresses.
  return FindSocketUid(ReadFile("/proc/net/tcp6"), AsV6(peer), AsV6(local));
}

bool PeerIsSameUser(const ip::tcp::endpoint& peer, const ip::tcp::endpoint& local) {
  // A uid widened to 64 bits is not negative, so -1 cannot equal it.
  return LocalPeerUid(peer, local) == static_cast<int64_t>(::getuid());
}

}  // namespace nbnet
