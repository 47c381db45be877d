// The owner of a loopback peer's socket, read from socket-table texts and from this machine.
#include "net/PeerCredentials.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <boost/asio.hpp>

namespace {

namespace ip = boost::asio::ip;

// Takes numeric addresses only; make_address throws on anything else.
ip::tcp::endpoint At(const char* address, unsigned short port) { return {ip::make_address(address), port}; }

// Addresses as a little-endian machine prints them; the check below skips the table cases
// elsewhere.
const char* kTable =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
    "   0: 0100007F:1F90 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000        0 111 1\n"
    "   1: 0100007F:C350 0100007F:1F90 01 00000000:00000000 00:00000000 00000000  1001        0 222 1\n"
    "   2: 0100007F:1F90 0100007F:C350 01 00000000:00000000 00:00000000 00000000  1000        0 333 1\n"
    "   3: 0100007F:C351 0100007F:1F90 01 00000000:00000000 00:00000000 00000000     0        0 444 1\n"
    "   4: garbage\n";

TEST(PeerCredentials, FindsTheUidOfThePeerSocketLine) {
  // The first byte in memory is 1 only on a little-endian machine.
  const uint16_t probe = 1;
  if (*reinterpret_cast<const char*>(&probe) != 1) GTEST_SKIP() << "tables print host order";
  EXPECT_EQ(nbnet::SocketTableAddress(At("127.0.0.1", 8080)), "0100007F:1F90");
  struct Case {
    unsigned short peerPort;
    int64_t uid;
  };
  // Port 50000 is C350, found in row 1 with uid 1001. Port 50001 is C351 with uid 0, a real
  // answer, which is why a port without a row gives -1 and not 0.
  for (const Case& c : {Case{50000, 1001}, Case{50001, 0}, Case{50002, -1}})
    EXPECT_EQ(nbnet::FindSocketUid(kTable, At("127.0.0.1", c.peerPort), At("127.0.0.1", 8080)), c.uid) << c.peerPort;
  // The listener's own accepted socket (local 8080, remote 50000) is not the peer's.
  EXPECT_EQ(nbnet::FindSocketUid(kTable, At("127.0.0.1", 8080), At("127.0.0.1", 50000)), 1000);
  // An IPv6 address is printed as four 32-bit words, each reversed by itself, so the final 1
  // appears as 01000000.
  EXPECT_EQ(nbnet::SocketTableAddress(At("::1", 80)), "00000000000000000000000001000000:0050");
}

TEST(PeerCredentials, AConnectionOfThisProcessBelongsToItsUser) {
  boost::asio::io_context io;
  // Port 0 lets the system pick a free one, which the client then reads from the acceptor.
  ip::tcp::acceptor acceptor(io, At("127.0.0.1", 0));
  ip::tcp::socket client(io), served(io);
  // Connecting before accepting works on one thread because the listening socket queues the
  // connection.
  client.connect(acceptor.local_endpoint());
  acceptor.accept(served);
  // The peer's endpoint goes first: the served socket's remote end is the client, which this same
  // process owns.
  EXPECT_EQ(nbnet::LocalPeerUid(served.remote_endpoint(), served.local_endpoint()), static_cast<int64_t>(::getuid()));
  EXPECT_TRUE(nbnet::PeerIsSameUser(served.remote_endpoint(), served.local_endpoint()));
  EXPECT_EQ(nbnet::LocalPeerUid(At("127.0.0.1", 1), served.local_endpoint()), -1);
}

}  // namespace
