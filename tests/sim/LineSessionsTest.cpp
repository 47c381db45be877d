// The simulated line servers under a client that asks and never reads: its output waits in a
// bounded queue of its own while the other clients are served, and past the bound it is
// dropped. Plain blocking sockets on loopback play the clients.
#include <gtest/gtest.h>

#include <boost/asio.hpp>

#include "sim/QuoteServer.h"
#include "tests/sim/BlockingClient.h"

namespace {

namespace asio = boost::asio;
using asio::ip::tcp;

struct QuoteClient : simtest::BlockingClient {
  using BlockingClient::BlockingClient;
  // Reads until at least n bytes came (true) or the connection ends or stays silent (false).
  bool ReadAtLeast(size_t n) {
    char buf[65536];
    for (size_t got = 0; got < n;) {
      boost::system::error_code ec;
      got += ReadSome(buf, sizeof buf, ec);
      if (ec) return false;
    }
    return true;
  }
};

std::string Requests(const std::string& one, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += one;
  return out;
}

TEST(LineSessionsTest, AClientThatNeverReadsHoldsUpNoOtherAndIsDroppedPastItsBound) {
  nbsim::QuoteServer server;
  server.SetMaxQueuedBytes(64u << 20);
  const uint16_t port = server.Start(0);
  ASSERT_NE(port, 0);
  QuoteClient deaf(4096), reader;
  ASSERT_TRUE(deaf.Connect(port));
  ASSERT_TRUE(reader.Connect(port));
  ASSERT_TRUE(server.WaitForSessions(2));

  // Far more book replies than the kernel's buffers hold: every request is still read.
  constexpr int kAsked = 60000;
  ASSERT_TRUE(deaf.Write(Requests("2S|IBM@", kAsked)));
  ASSERT_TRUE(server.WaitForRequests("2S|IBM", kAsked));
  ASSERT_TRUE(reader.Write("1S|AAPL@"));
  EXPECT_TRUE(reader.ReadAtLeast(1));
  EXPECT_EQ(server.DroppedSessions(), 0);
}

TEST(LineSessionsTest, UnsentOutputPastTheBoundDropsTheSession) {
  nbsim::QuoteServer server;
  server.SetMaxQueuedBytes(1u << 20);
  const uint16_t port = server.Start(0);
  ASSERT_NE(port, 0);
  QuoteClient deaf(4096), reader;
  ASSERT_TRUE(deaf.Connect(port));
  ASSERT_TRUE(server.WaitForSessions(1));
  // Asks until the server lets it go (its writes then fail) or the bound is plainly passed.
  for (int round = 0; round < 200 && server.DroppedSessions() == 0; ++round)
    if (!deaf.Write(Requests("2S|IBM@", 5000))) break;
  ASSERT_TRUE(server.WaitForDropped(1));
  ASSERT_TRUE(reader.Connect(port));
  ASSERT_TRUE(reader.Write("1S|AAPL@"));
  EXPECT_TRUE(reader.ReadAtLeast(1));
}

}  // namespace
