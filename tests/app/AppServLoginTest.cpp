// The application-server service at login: made only when the servers section gives it a
// port, listening on loopback, and refusing a peer of another user.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <boost/asio.hpp>

#include "AppTestSupport.h"
#include "Business/Application.h"
#include "Business/LogSession.h"
#include "Business/LoginSequence.h"
#include "Business/ServiceAppServ.h"
#include "Business/ServiceAppServDetails.h"
#include "sim/ConfigServer.h"

namespace {

using namespace apptest;

uint16_t FreeLoopbackPort() {
  boost::asio::io_context io;
  boost::asio::ip::tcp::acceptor a(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
  return a.local_endpoint().port();
}

// In a child that dropped to another uid: connects, sends a line and waits for the end.
// Exit 0 when the listener closed the connection on it, 1 when it could not connect, 2
// when the connection stayed open for the whole wait.
int ConnectAsOtherUser(uint16_t port) {
  if (setgid(65534) != 0 || setuid(65534) != 0) return 3;
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return 1;
  (void)!::write(fd, "HELLO|9@", 8);
  timeval tv{10, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  char c;
  ssize_t n = ::read(fd, &c, 1);
  return n == 0 || (n < 0 && errno == ECONNRESET) ? 0 : 2;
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
    app_ = std::make_unique<Application>(settings, DataFolder());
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

  if (getuid() != 0) GTEST_SKIP() << "dropping to another uid needs root";
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(ConnectAsOtherUser(port));
  int status = 0;
  // The listener runs on this process's threads; keep the queue going while the child waits.
  bool reaped = false;
  ASSERT_TRUE(PumpUntil([&] { return reaped || (reaped = waitpid(child, &status, WNOHANG) == child); }));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the other user's connection was not closed";
  EXPECT_EQ(service->Details().ConnectionCount(), 0u);
}

}  // namespace
