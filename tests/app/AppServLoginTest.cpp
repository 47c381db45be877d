// The application-server service at login: made only when the servers section gives it a
// port, listening on loopback, serving at most five peers at once and refusing a peer of
// another user.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sched.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <boost/asio.hpp>

#include "AppTestSupport.h"
#include "Business/Application.h"
#include "Business/LogSession.h"
#include "Business/LoginSequence.h"
#include "Business/ServiceAppServ.h"
#include "Business/ServiceAppServDetails.h"
#include "sim/ConfigServer.h"
#include "tests/support/NeedsFacility.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeConfigHosts.h"

using nbconfig::ConfigRows;

using nbbusiness::AppServConnectionHandler;
using nbbusiness::Application;
using nbbusiness::LoginSequence;
using nbbusiness::ServiceAppServ;
using nbbusiness::ServiceAppServDetails;
using nbbusiness::StartupSettings;
namespace {

using namespace apptest;

// A port the listener will be told to use. Taken below the kernel's ephemeral range, so
// that the outgoing connections of tests running beside this one cannot be given it as
// their local port between this check and the listener's bind.
uint16_t FreeLoopbackPort() {
  static unsigned next = 20000 + static_cast<unsigned>(getpid()) % 8000;
  boost::asio::io_context io;
  for (int tries = 0; tries < 2000; ++tries) {
    const auto port = static_cast<uint16_t>(20000 + (next++ % 10000));
    boost::system::error_code ec;
    boost::asio::ip::tcp::acceptor a(io);
    a.open(boost::asio::ip::tcp::v4(), ec);
    if (!ec) a.bind({boost::asio::ip::make_address("127.0.0.1"), port}, ec);
    if (!ec) return port;
  }
  ADD_FAILURE() << "no free loopback port below the ephemeral range";
  return 0;
}

// In a child running as another uid: connects, sends a line and waits for the end. Exit 0
// when the listener closed the connection on it, 1 when it could not connect, 2 when the
// connection stayed open for the whole wait.
int ConnectAndWaitForClose(uint16_t port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return 1;
  // The listener may already have closed the connection: no SIGPIPE for the write.
  (void)!::send(fd, "HELLO|9@", 8, MSG_NOSIGNAL);
  timeval tv{10, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  char c;
  ssize_t n = ::read(fd, &c, 1);
  return n == 0 || (n < 0 && errno == ECONNRESET) ? 0 : 2;
}

// The first uid of this user's subordinate range in /etc/subuid; -1 when there is none.
int64_t SubordinateUid() {
  const passwd* pw = ::getpwuid(::getuid());
  const std::string name = pw ? pw->pw_name : "", uid = std::to_string(::getuid());
  std::ifstream in("/etc/subuid");
  for (std::string line; std::getline(in, line);) {
    const auto a = line.find(':'), b = line.find(':', a == std::string::npos ? a : a + 1);
    if (a == std::string::npos || b == std::string::npos) continue;
    const std::string owner = line.substr(0, a);
    if (owner == name || owner == uid) return std::stoll(line.substr(a + 1, b - a - 1));
  }
  return -1;
}

// Runs a program and waits for it; true when it exited 0.
bool RunQuietly(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Forks a child that connects to the port as a user other than this process's and exits as
// ConnectAndWaitForClose says. As root the child drops to nobody. Otherwise it enters a new
// user namespace whose uid 1 newuidmap maps to the first of this user's subordinate uids,
// so that its socket belongs to that uid. -1 with the reason when neither can be done.
pid_t ForkAsOtherUser(uint16_t port, std::string& why) {
  if (::getuid() == 0) {
    const pid_t child = ::fork();
    if (child == 0) _exit(::setgid(65534) != 0 || ::setuid(65534) != 0 ? 3 : ConnectAndWaitForClose(port));
    if (child < 0) why = "fork failed";
    return child;
  }
  const int64_t subordinate = SubordinateUid();
  if (subordinate < 0) {
    why = "another uid needs root, or newuidmap and a subordinate uid range in /etc/subuid";
    return -1;
  }
  int ready[2], go[2];
  if (::pipe(ready) != 0 || ::pipe(go) != 0) {
    why = "no pipe";
    return -1;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ready[0]);
    ::close(go[1]);
    const char state = ::unshare(CLONE_NEWUSER) == 0 ? 'r' : 'x';
    (void)!::write(ready[1], &state, 1);
    char answer = 0;
    if (state != 'r' || ::read(go[0], &answer, 1) != 1 || answer != 'g') _exit(4);
    _exit(::setuid(1) != 0 ? 3 : ConnectAndWaitForClose(port));
  }
  ::close(ready[1]);
  ::close(go[0]);
  char state = 0;
  const bool inNamespace = child > 0 && ::read(ready[0], &state, 1) == 1 && state == 'r';
  const bool mapped = inNamespace && RunQuietly({"newuidmap", std::to_string(child), "0", std::to_string(::getuid()),
                                                 "1", "1", std::to_string(subordinate), "1"});
  const char answer = mapped ? 'g' : 'n';
  (void)!::write(go[1], &answer, 1);
  ::close(ready[0]);
  ::close(go[1]);
  if (mapped) return child;
  why = child < 0 ? "fork failed" : !inNamespace ? "no user namespace" : "newuidmap could not map a second uid";
  if (child > 0) ::waitpid(child, nullptr, 0);
  return -1;
}

class AppServLoginTest : public AppFixture {
 protected:
  void TearDown() override {
    if (app_) {
      app_->Shutdown("test end", false);
      app_->GetLogSession().Drain();
    }
    login_.reset();
    app_.reset();
    AppFixture::TearDown();
  }
  bool LogIn(const ConfigRows& rows, int networkMode = 1) {
    server_.AddUser("trader7", "pw");
    server_.AddRows("trader7", rows);
    uint16_t port = server_.Port() ? server_.Port() : server_.Start(0);
    login_.reset();
    StartupSettings settings;
    settings.networkMode = networkMode;  // the listener runs on the completion-port transport
    app_ = std::make_unique<Application>(settings, nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
    bool ended = false, ok = false;
    login_ = std::make_unique<LoginSequence>(*app_, [&](bool good, const std::string&) { ended = true; ok = good; });
    login_->Start("127.0.0.1", port, false, "trader7", "pw");
    EXPECT_TRUE(PumpUntil([&] { return ended; }));
    return ok;
  }
  nbsim::ConfigServer server_;
  std::unique_ptr<Application> app_;
  std::unique_ptr<LoginSequence> login_;
};

TEST_F(AppServLoginTest, NoServiceWithoutAPortOrOutsideNetworkModeOne) {
  ASSERT_TRUE(LogIn({}));
  EXPECT_EQ(app_->AppServService(), nullptr);
  app_->Shutdown("next", false);
  ASSERT_TRUE(LogIn({{"SRV_Port_AppServ", std::to_string(FreeLoopbackPort())}}, 0));
  EXPECT_EQ(app_->AppServService(), nullptr);
}

TEST_F(AppServLoginTest, APortMakesALoopbackListenerThatRefusesOtherUsers) {
  uint16_t port = FreeLoopbackPort();
  ASSERT_TRUE(LogIn({{"SRV_Port_AppServ", std::to_string(port)}}));
  ServiceAppServ* service = app_->AppServService();
  ASSERT_NE(service, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return service->GetLocalEndpoint() == "127.0.0.1:" + std::to_string(port); }));
  // A program of this user is served.
  boost::asio::io_context io;
  boost::asio::ip::tcp::socket mine(io);
  mine.connect({boost::asio::ip::make_address("127.0.0.1"), port});
  ASSERT_TRUE(PumpUntil([&] { return service->Details().ConnectionCount() == 1; }));
  mine.close();
  ASSERT_TRUE(PumpUntil([&] { return service->Details().ConnectionCount() == 0; }));

  std::string why;
  const pid_t child = ForkAsOtherUser(port, why);
  NB_NEED(child > 0, why);
  int status = 0;
  // The listener runs on this process's threads; keep the queue going while the child waits.
  bool reaped = false;
  ASSERT_TRUE(PumpUntil([&] { return reaped || (reaped = waitpid(child, &status, WNOHANG) == child); }));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the other user's connection was not closed";
  EXPECT_EQ(service->Details().ConnectionCount(), 0u);
}

TEST_F(AppServLoginTest, FivePeersAreServedAndASixthWaitsForOneToClose) {
  uint16_t port = FreeLoopbackPort();
  ASSERT_TRUE(LogIn({{"SRV_Port_AppServ", std::to_string(port)}}));
  ServiceAppServ* service = app_->AppServService();
  ASSERT_NE(service, nullptr);
  ServiceAppServDetails& details = service->Details();
  ASSERT_TRUE(PumpUntil([&] { return service->GetLocalEndpoint() == "127.0.0.1:" + std::to_string(port); }));

  boost::asio::io_context io;
  const boost::asio::ip::tcp::endpoint at{boost::asio::ip::make_address("127.0.0.1"), port};
  auto totalReceived = [&] {
    int sum = 0;
    for (const auto& h : details.Handlers()) sum += h->received.load();
    return sum;
  };
  // Peer i sends i + 1 messages, so each handler's count says whose it is.
  std::vector<std::unique_ptr<boost::asio::ip::tcp::socket>> peers;
  for (int i = 0; i < ServiceAppServDetails::kMaxConnections; ++i) {
    peers.push_back(std::make_unique<boost::asio::ip::tcp::socket>(io));
    peers.back()->connect(at);
    for (int m = 0; m <= i; ++m) boost::asio::write(*peers.back(), boost::asio::buffer(std::string("HI@")));
  }
  ASSERT_TRUE(PumpUntil([&] { return details.ConnectionCount() == 5 && totalReceived() == 15; }));
  std::vector<std::weak_ptr<AppServConnectionHandler>> before;
  std::weak_ptr<AppServConnectionHandler> first;
  for (const auto& h : details.Handlers()) {
    before.push_back(h);
    if (h->received == 1) first = h;
  }
  ASSERT_FALSE(first.expired());

  // The sixth completes its connect in the backlog, but no accept is outstanding: its
  // message stays unread while a served peer's next message still gets through.
  boost::asio::ip::tcp::socket sixth(io);
  sixth.connect(at);
  boost::asio::write(sixth, boost::asio::buffer(std::string("SIX@")));
  boost::asio::write(*peers[4], boost::asio::buffer(std::string("MORE@")));
  ASSERT_TRUE(PumpUntil([&] { return totalReceived() == 16; })) << "the sixth peer was served, or the fifth was not";
  EXPECT_EQ(details.ConnectionCount(), 5u);

  // The first peer closes: its handler goes, and the sixth is taken in and served.
  peers[0]->close();
  ASSERT_TRUE(PumpUntil([&] { return first.expired(); })) << "the closed peer's handler was kept";
  ASSERT_TRUE(PumpUntil([&] { return details.ConnectionCount() == 5 && totalReceived() == 16; }));  // less the first's 1, plus the sixth's
  int kept = 0;
  std::shared_ptr<AppServConnectionHandler> newcomer;
  for (const auto& h : details.Handlers()) {
    bool old = false;
    for (const auto& w : before) old = old || w.lock() == h;
    if (old) ++kept; else newcomer = h;
  }
  EXPECT_EQ(kept, 4);
  ASSERT_NE(newcomer, nullptr);
  EXPECT_EQ(newcomer->received, 1);

  // Every peer closing leaves no handler behind.
  sixth.close();
  for (auto& p : peers) p->close();
  ASSERT_TRUE(PumpUntil([&] { return details.ConnectionCount() == 0; }));
  for (const auto& w : before) EXPECT_TRUE(w.expired());
}

}  // namespace
