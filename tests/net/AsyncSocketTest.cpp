#include "net/AsyncSocket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PostedQueue.h"
#include "net/SocketErrors.h"
#include "sim/peers/LoopbackServer.h"

namespace {

struct SocketEvents : nbnet::AsyncSocket::Events {
  std::vector<std::string> events;
  std::string received;
  nbnet::AsyncSocket* socket = nullptr;
  bool closedByPeer = false;
  void OnConnect(int e) override { events.push_back("connect " + std::to_string(e)); }
  void OnReceive(int e) override {
    events.push_back("receive " + std::to_string(e));
    char buf[4096];
    int n = socket->Receive(buf, sizeof buf);
    if (n > 0) received.append(buf, static_cast<size_t>(n));
    if (n == 0) closedByPeer = true;
  }
  void OnSend(int e) override { events.push_back("send " + std::to_string(e)); }
  void OnClose(int e) override { events.push_back("close " + std::to_string(e)); }
};

TEST(AsyncSocketTest, ConnectReceiveInOrderAndPeerClose) {
  nbsim::LoopbackServer server;
  PostedQueue q;
  SocketEvents r;
  nbnet::AsyncSocket s(q.Poster(), &r);
  r.socket = &s;
  ASSERT_TRUE(s.Create());
  EXPECT_TRUE(s.SetNoDelay(true));
  s.Connect("127.0.0.1", server.Port());
  ASSERT_TRUE(q.RunUntil([&] { return !r.events.empty(); }));
  EXPECT_EQ(r.events.front(), "connect 0");
  std::string addr;
  uint16_t port = 0;
  EXPECT_TRUE(s.LocalEndpoint(addr, port));
  EXPECT_EQ(addr, "127.0.0.1");
  EXPECT_NE(port, 0);
  ASSERT_TRUE(server.WaitForConnections(1));

  EXPECT_EQ(s.Send("hello@", 6), 6);
  EXPECT_TRUE(server.Expect("hello@"));
  for (const char* chunk : {"A|1@", "B|", "2@"}) {
    ASSERT_TRUE(server.Send(chunk));
    std::string want = r.received + chunk;
    ASSERT_TRUE(q.RunUntil([&] { return r.received == want; })) << chunk;
  }
  server.HalfClose();
  ASSERT_TRUE(q.RunUntil([&] { return r.closedByPeer; }));
}

TEST(AsyncSocketTest, FailedConnectsArriveAsEventsWithTheirTexts) {
  struct Case {
    std::string host;
    uint16_t port;
    const char* text;
  } cases[] = {
      {"127.0.0.1", nbsim::RefusingPort(), "The attempt to connect was forcefully rejected"},
      // Resolution fails before any connect: still one event, never "connecting" for good.
      {"nonexistent.invalid", 5000, "???"},
  };
  for (auto& c : cases) {
    PostedQueue q;
    SocketEvents r;
    nbnet::AsyncSocket s(q.Poster(), &r);
    r.socket = &s;
    ASSERT_TRUE(s.Create());
    s.Connect(c.host, c.port);
    ASSERT_TRUE(q.RunUntil([&] { return !r.events.empty(); })) << c.host;
    ASSERT_EQ(r.events.size(), 1u);
    int code = std::stoi(r.events[0].substr(8));
    EXPECT_NE(code, 0) << c.host;
    EXPECT_STREQ(nbnet::ConnectErrorText(code), c.text) << c.host;
  }
}

TEST(AsyncSocketTest, WouldBlockSendResumesOnSendEvent) {
  nbsim::LoopbackServer server;
  PostedQueue q;
  SocketEvents r;
  nbnet::AsyncSocket s(q.Poster(), &r);
  r.socket = &s;
  ASSERT_TRUE(s.Create());
  s.SetSendBuffer(4096);
  s.Connect("127.0.0.1", server.Port());
  ASSERT_TRUE(q.RunUntil([&] { return !r.events.empty(); }));
  ASSERT_TRUE(server.WaitForConnections(1));
  server.GoSilent();
  std::string big(1 << 16, 'x');
  size_t sent = 0;
  int n;
  while ((n = s.Send(big.data(), big.size())) > 0) sent += static_cast<size_t>(n);
  EXPECT_EQ(s.LastError(), nbnet::kWouldBlock);
  EXPECT_GT(sent, 0u);
  server.Resume();
  // The refused send armed the writable notification.
  ASSERT_TRUE(q.RunUntil([&] { return std::count(r.events.begin(), r.events.end(), "send 0") >= 1; }));
  // Each further refused send arms it again; the loop wakes on it.
  ASSERT_TRUE(q.RunUntil([&] { return s.Send(big.data(), 1024) > 0; }));
  EXPECT_TRUE(server.WaitForBytes(sent + 1));
}

TEST(SocketErrorsTest, LegacyCodesAndTexts) {
  EXPECT_EQ(nbnet::LegacySocketError(ECONNREFUSED), 10061);
  EXPECT_EQ(nbnet::LegacySocketError(ETIMEDOUT), 10060);
  EXPECT_EQ(nbnet::LegacySocketError(EWOULDBLOCK), nbnet::kWouldBlock);
  EXPECT_STREQ(nbnet::ConnectErrorText(10048), "The specified address is already in use");
  EXPECT_STREQ(nbnet::ConnectErrorText(12345), "???");
}

}  // namespace
