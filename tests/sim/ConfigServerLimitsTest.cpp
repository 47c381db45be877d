// The simulated configuration server under clients that would bring it down: descriptors
// running out, too many sessions, endless messages and clients that never read. Plain
// blocking sockets on loopback play the clients; the bounds are set small by each test.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <mutex>
#include <thread>
#include <vector>

#include <boost/asio.hpp>

#include "config/ConfigWire.h"
#include "sim/ConfigServer.h"
#include "tests/sim/BlockingClient.h"
#include "tests/sim/SimChild.h"

namespace configwire = nbconfig::configwire;

namespace {

namespace asio = boost::asio;
using asio::ip::tcp;

// A client of the configuration server that logs in and reads until a text or the close.
struct WireClient : simtest::BlockingClient {
  using BlockingClient::BlockingClient;
  bool LogIn(const std::string& user, const std::string& password) {
    return Write(configwire::Encode(configwire::kLogin, {user, password, "host", "127.0.0.1", ""}));
  }
  // Reads until the text arrives (true) or the server closes the connection (false).
  bool ReadUntil(const std::string& text) {
    std::string got;
    char buf[65536];
    for (;;) {
      if (got.find(text) != std::string::npos) return true;
      boost::system::error_code ec;
      size_t n = ReadSome(buf, sizeof buf, ec);
      if (ec) return false;
      got.append(buf, n);
    }
  }
  // True once the server has closed the connection (whatever it sent before).
  bool ClosedByServer() {
    char buf[65536];
    for (;;) {
      boost::system::error_code ec;
      ReadSome(buf, sizeof buf, ec);
      if (ec) return ec == asio::error::eof || ec == asio::error::connection_reset;
    }
  }
};

const std::string kEnd = configwire::Encode(configwire::kEnd, {});

struct Limited : ::testing::Test {
  nbsim::ConfigServer server;
  std::mutex mutex;
  std::vector<std::string> log;
  uint16_t Start(nbsim::ConfigServer::Limits limits) {
    server.SetLimits(limits);
    server.SetLog([this](const std::string& line) {
      std::lock_guard<std::mutex> lock(mutex);
      log.push_back(line);
    });
    server.AddUser("demo", "pw");
    server.AddRows("demo", {{"DefaultSymbol", "AAPL"}});
    return server.Start(0);
  }
  bool Logged(const std::string& part) {
    std::lock_guard<std::mutex> lock(mutex);
    for (const auto& l : log)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
};

}  // namespace

TEST_F(Limited, AcceptingGoesOnAfterTheDescriptorsRanOut) {
  uint16_t port = Start({});
  ASSERT_NE(port, 0);
  WireClient waiting;  // made before the limit: its socket exists already
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
  int lowestFree = ::dup(0);
  ASSERT_GE(lowestFree, 0);
  ::close(lowestFree);
  rlimit low = old;
  low.rlim_cur = static_cast<rlim_t>(lowestFree);  // no new descriptor for anyone
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  bool connected = waiting.Connect(port);  // completes in the kernel's backlog
  bool failed = server.WaitUntil([&] { return server.AcceptFailures() >= 2; });  // tried again
  ::setrlimit(RLIMIT_NOFILE, &old);
  ASSERT_TRUE(connected);
  ASSERT_TRUE(failed);
  EXPECT_TRUE(Logged("accept failed: "));
  // Descriptors are back: the waiting client and a new one are both served.
  ASSERT_TRUE(waiting.LogIn("demo", "pw"));
  EXPECT_TRUE(waiting.ReadUntil(kEnd));
  WireClient later;
  ASSERT_TRUE(later.Connect(port));
  ASSERT_TRUE(later.LogIn("demo", "pw"));
  EXPECT_TRUE(later.ReadUntil(kEnd));
}

TEST_F(Limited, SessionsPastTheCapAreClosedAndTheOthersServed) {
  nbsim::ConfigServer::Limits limits;
  limits.maxSessions = 2;
  uint16_t port = Start(limits);
  WireClient a, b, surplus;
  ASSERT_TRUE(a.Connect(port));
  ASSERT_TRUE(a.LogIn("demo", "pw"));
  ASSERT_TRUE(a.ReadUntil(kEnd));  // a is a session before b connects, b before the surplus
  ASSERT_TRUE(b.Connect(port));
  ASSERT_TRUE(b.LogIn("demo", "pw"));
  ASSERT_TRUE(b.ReadUntil(kEnd));
  ASSERT_TRUE(surplus.Connect(port));
  EXPECT_TRUE(surplus.ClosedByServer());
  EXPECT_EQ(server.RefusedSessions(), 1);
  EXPECT_TRUE(Logged("connection refused: 2 sessions open"));
  // A session that ends frees its place.
  a.socket.close();
  bool served = false;
  for (int attempt = 0; attempt < 50 && !served; ++attempt) {  // until the server has seen a's close
    WireClient c;
    served = c.Connect(port) && c.LogIn("demo", "pw") && c.ReadUntil(kEnd);
  }
  EXPECT_TRUE(served);
}

TEST_F(Limited, SessionsPastAMemoryBoundAreDropped) {
  nbsim::ConfigServer::Limits limits;
  limits.maxUnparsedBytes = 32 * 1024;
  limits.maxQueuedBytes = 256 * 1024;
  uint16_t port = Start(limits);

  // A message that never ends.
  WireClient endless;
  ASSERT_TRUE(endless.Connect(port));
  ASSERT_TRUE(endless.Write(std::string(64 * 1024, 'x')));
  EXPECT_TRUE(endless.ClosedByServer());
  EXPECT_TRUE(Logged("bytes without a message end (at most 32768)"));

  // A session that never reads while another session of its user keeps changing settings.
  WireClient deaf(4096), busy;
  ASSERT_TRUE(deaf.Connect(port));
  ASSERT_TRUE(deaf.LogIn("demo", "pw"));
  ASSERT_TRUE(busy.Connect(port));
  ASSERT_TRUE(busy.LogIn("demo", "pw"));
  ASSERT_TRUE(busy.ReadUntil(kEnd));
  const std::string big(16 * 1024, 'v');
  for (int i = 0; i < 4000 && server.DroppedSessions() < 2; ++i)
    ASSERT_TRUE(busy.Write(configwire::Encode(configwire::kUpdate, {"demo", "Text", big + std::to_string(i)})));
  EXPECT_EQ(server.DroppedSessions(), 2);
  EXPECT_TRUE(Logged("bytes waiting to be sent (at most 262144)"));
  EXPECT_TRUE(deaf.ClosedByServer());
  // The writer is still served.
  ASSERT_TRUE(busy.Write(configwire::Encode(configwire::kTokenRequest, {"demo"})));
  EXPECT_TRUE(busy.ReadUntil("access-1"));
}

// Sockets that connect and never log in lose their places once the login time is over: a
// real login beside them is served, and so are logins after them.
TEST_F(Limited, SessionsThatNeverLogInAreDroppedAndLoginsGoOn) {
  nbsim::ConfigServer::Limits limits;
  limits.maxSessions = 5;
  limits.loginTimeout = std::chrono::milliseconds(1000);
  uint16_t port = Start(limits);
  WireClient real;
  ASSERT_TRUE(real.Connect(port));
  ASSERT_TRUE(real.LogIn("demo", "pw"));
  ASSERT_TRUE(real.ReadUntil(kEnd));
  std::vector<std::unique_ptr<WireClient>> idle;
  for (int i = 0; i < 4; ++i) {
    idle.push_back(std::make_unique<WireClient>());
    ASSERT_TRUE(idle.back()->Connect(port));
  }
  for (auto& c : idle) EXPECT_TRUE(c->ClosedByServer());
  EXPECT_EQ(server.DroppedSessions(), 4);
  EXPECT_TRUE(Logged("not logged in within 1000 ms"));
  WireClient later;
  ASSERT_TRUE(later.Connect(port));
  ASSERT_TRUE(later.LogIn("demo", "pw"));
  EXPECT_TRUE(later.ReadUntil(kEnd));
  ASSERT_TRUE(real.Write(configwire::Encode(configwire::kTokenRequest, {"demo"})));
  EXPECT_TRUE(real.ReadUntil("access-"));
  EXPECT_EQ(server.DroppedSessions(), 4);
}

// Sockets that connect, never log in and connect again as soon as they are dropped, enough to
// fill every place: each new connection takes the place of the oldest of them, so every real
// login beside them is served.
TEST_F(Limited, ReconnectingIdleSocketsLockNoLoginOut) {
  nbsim::ConfigServer::Limits limits;  // the simulator's 64 places
  limits.loginTimeout = std::chrono::milliseconds(2000);
  const uint16_t port = Start(limits);
  ASSERT_NE(port, 0);
  std::atomic<bool> stop{false};
  std::vector<std::thread> flood;
  constexpr int kThreads = 4, kEach = 17;  // one place more than there are
  for (int t = 0; t < kThreads; ++t)
    flood.emplace_back([&] {
      std::vector<std::unique_ptr<WireClient>> sockets(kEach);
      for (auto& c : sockets) {
        c = std::make_unique<WireClient>();
        c->Connect(port);
      }
      while (!stop) {
        std::vector<pollfd> fds;
        for (auto& c : sockets) fds.push_back({c->socket.native_handle(), POLLIN, 0});
        if (::poll(fds.data(), fds.size(), 20) <= 0) continue;
        for (size_t i = 0; i < fds.size(); ++i) {
          if (!fds[i].revents) continue;
          char b[256];
          if (::recv(fds[i].fd, b, sizeof b, MSG_DONTWAIT) > 0) continue;
          sockets[i] = std::make_unique<WireClient>();  // dropped: connect again at once
          sockets[i]->Connect(port);
        }
      }
    });
  // Every place is taken once a connection had to make room or was turned away.
  ASSERT_TRUE(server.WaitUntil([&] { return server.DroppedSessions() + server.RefusedSessions() > 0; }));
  int served = 0;
  for (int i = 0; i < 60; ++i) {
    WireClient real;
    if (real.Connect(port) && real.LogIn("demo", "pw") && real.ReadUntil(kEnd)) ++served;
  }
  stop = true;
  for (auto& t : flood) t.join();
  EXPECT_EQ(served, 60);
  EXPECT_TRUE(Logged("not logged in, gives way to a new connection"));
}

TEST(SimProcess, StopsCleanlyOnSigtermAndSigint) {
  for (int sig : {SIGTERM, SIGINT}) {
    simtest::SimChild sim({"--still", "--config-port", "0"});  // every read of it bounded
    ASSERT_GT(sim.pid, 0);
    const uint16_t port = sim.Port("config");
    ASSERT_NE(port, 0);
    WireClient c;  // a session is open when the signal comes
    ASSERT_TRUE(c.Connect(port));
    ASSERT_TRUE(c.LogIn("demo", "demo"));
    ASSERT_TRUE(c.ReadUntil(kEnd));
    ::kill(sim.pid, sig);
    std::string text;
    for (std::string line; !(line = sim.Line()).empty();) text += line + "\n";
    int status = 0;
    ASSERT_TRUE(nbtest::WaitForChild(sim.pid, std::chrono::seconds(60), status)) << "not ended on " << sig;
    sim.pid = -1;
    ASSERT_TRUE(WIFEXITED(status)) << sig;
    EXPECT_EQ(WEXITSTATUS(status), 0) << text;
    EXPECT_NE(text.find(sig == SIGINT ? "stopped (SIGINT)" : "stopped (SIGTERM)"), std::string::npos) << text;
    EXPECT_TRUE(c.ClosedByServer());
  }
}

namespace {
// The demo trader's tree as the simulator sends it at login.
std::string DemoTree(uint16_t port) {
  WireClient c;
  if (!c.Connect(port) || !c.LogIn("demo", "demo")) return {};
  std::string got;
  char buf[65536];
  while (got.find(kEnd) == std::string::npos) {
    boost::system::error_code ec;
    const size_t n = c.ReadSome(buf, sizeof buf, ec);
    if (ec) break;
    got.append(buf, n);
  }
  return got;
}
}  // namespace

// The demo trader holds the rights a trader of the system usually holds, so that "New" offers
// the order entry window, list order entry, the extension runner and the news cast; with
// --few-rights the simulator takes them away.
TEST(SimProcess, TheDemoTraderHoldsTheUsualRightsUnlessFewAreAskedFor) {
  const char* rights[] = {"UserRightsOrderEntryWindow", "UserRightsListOrderEntry", "UserRightsGrayBox",
                          "UserRightsNewsCastWnd"};
  for (bool few : {false, true}) {
    std::vector<const char*> args{"--still", "--config-port", "0"};
    if (few) args.push_back("--few-rights");
    simtest::SimChild sim(args);
    ASSERT_NE(sim.Port("config"), 0);
    const std::string tree = DemoTree(sim.Port("config"));
    ASSERT_NE(tree.find(kEnd), std::string::npos);
    for (const char* right : rights)
      EXPECT_NE(tree.find(configwire::Encode(configwire::kRow, {right, few ? "0" : "1"})), std::string::npos)
          << right << (few ? " with --few-rights" : "");
  }
}
