// A Messages cache made by a program logged in while its quote and market movers' servers do
// not answer: the first Messages window shows the market service warning and the stored
// connection-failure text as Notice lines.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "Business/Application.h"
#include "Business/LogSession.h"
#include "Business/LoginSequence.h"
#include "Business/alerts/FIFORowCache.h"
#include "Business/alerts/MessageRow.h"
#include "Business/alerts/MessagesCache.h"
#include "Business/quotes/ServiceQuote.h"
#include "sim/ConfigServer.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeConfigHosts.h"

using nbalerts::MessagesCache;
using nbbusiness::Application;
using nbbusiness::LoginSequence;
using nbbusiness::StartupSettings;
namespace messagecols = nbalerts::messagecols;
namespace msgcat = nbalerts::msgcat;
namespace msgrows = nbalerts::msgrows;

namespace {

using namespace apptest;

// A loopback port nobody listens on.
uint16_t ClosedPort() {
  // Binding with port 0 makes the kernel pick a free port, and getsockname reads back which one.
  // The socket never listens and is closed before the return, so a later connect to that port
  // finds no listener. If a step fails the result is 0, which the caller has to check for.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
    a.sin_port = 0;
  if (fd >= 0) ::close(fd);
  return ntohs(a.sin_port);
}

// Keeps the application and its login as members, so that TearDown ends them in order even when an
// ASSERT leaves the test body early.
class MessagesStartupNotices : public AppFixture {
 protected:
  void TearDown() override {
    // The login sequence was built on a reference to the application, so it goes first. The
    // application may still be null here if the test stopped before making it.
    login_.reset();
    if (app_) {
      app_->Shutdown("test", false);
      app_->GetLogSession().Drain();
    }
    app_.reset();
    PumpPending();
    AppFixture::TearDown();
  }
  std::unique_ptr<Application> app_;
  std::unique_ptr<LoginSequence> login_;
};

TEST_F(MessagesStartupNotices, MarketServiceDownAndTheStoredFailureText) {
  const uint16_t closed = ClosedPort();
  ASSERT_NE(closed, 0);
  nbsim::ConfigServer server;
  server.AddUser("trader9", "pw");
  // Quote and RandF both point at the one closed port, so the login itself can succeed while
  // neither service finds a server.
  server.AddRows("trader9", {{"SRV_Ip_Quote", "127.0.0.1"},
                             {"SRV_Port_Quote", std::to_string(closed)},
                             {"SRV_SSL_Quote", "0"},
                             {"SRV_Ip_RandF", "127.0.0.1"},
                             {"SRV_Port_RandF", std::to_string(closed)},
                             {"SRV_SSL_RandF", "0"}});
  const uint16_t port = server.Start(0);
  ASSERT_NE(port, 0);
  app_ = std::make_unique<Application>(StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
  app_->CreateUserConfig("trader9");
  bool ended = false, ok = false;
  // The end and the result are kept apart: a refused login also ends the wait below, and then
  // fails on ok instead of running into the wait's limit.
  login_ = std::make_unique<LoginSequence>(*app_, [&](bool good, const std::string&) {
    ended = true;
    ok = good;
  });
  login_->Start("127.0.0.1", port, false, "trader9", "pw");
  ASSERT_TRUE(PumpUntil([&] { return ended; }));
  ASSERT_TRUE(ok);

  // Asks for the cache anew on each call and lets its own reference go on return, so the test
  // holds no cache between two polls.
  auto notices = [this] {
    std::vector<std::string> out;
    std::shared_ptr<MessagesCache> cache = app_->Messages().Cache(true);
    for (const msgrows::RowPtr& r : cache->Category(msgcat::kNotice)->Rows()) out.push_back(r->Cell(messagecols::kMessage));
    return out;
  };
  auto failure = [](const std::vector<std::string>& lines) {
    return std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
      // With a start position of 0, rfind can match only at the beginning, which makes this a
      // prefix test.
      return l.rfind("Quote Failed Connect: ", 0) == 0;
    }) != lines.end();
  };
  // The quote connection's refusal arrives on its own; a new cache reads what was stored.
  std::vector<std::string> lines;
  // The lines of the last poll are kept, so the checks below all read the one snapshot that holds
  // the failure text.
  ASSERT_TRUE(PumpUntil([&] {
    lines = notices();
    return failure(lines);
  }));
  EXPECT_NE(std::find(lines.begin(), lines.end(), "WARNING: QUOTE SERVICE NOT CONNECTED"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "WARNING: MARKET SERVICE NOT CONNECTED"), lines.end());
  // The failure text follows the service warnings.
  const auto market = std::find(lines.begin(), lines.end(), "WARNING: MARKET SERVICE NOT CONNECTED");
  const auto text = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.rfind("Quote Failed Connect: ", 0) == 0;
  });
  // The wait above ensures that text was found. Were the market warning missing, market would be
  // the end position and this would fail too; with the warning at 1 and the text at 2, it holds.
  EXPECT_LT(market - lines.begin(), text - lines.begin());
}

}  // namespace
