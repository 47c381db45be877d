/*
 * Runs services over real loopback sockets through the completion port transport, as clients and
 * as listeners, in clear text and over TLS, and compares what a recorder observes with what the
 * peer got. The suite shares one port and one certificate authority; a test gets its own strands
 * and recorder, and the global network settings point at them while it runs. Events reach the
 * recorder through the strand's queue, so a test pumps until a condition holds, and pumps again
 * where it must show that nothing more came. A text handed to a service has no end mark; on the
 * wire it ends with '@'.
 */
#include "net/ServiceDriverContextPortTCP.h"

#include <gtest/gtest.h>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "BlockStreams.h"
#include "ServiceTestSupport.h"
#include "runtime/ContextPort.h"
#include "runtime/MemArena.h"
#include "sim/peers/LoopbackServer.h"
#include "sim/peers/StreamBuilders.h"
#include "sim/peers/TestCertificateAuthority.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::ObserverSet;

using nbnet::DriverRef;
using nbrt::AppRuntime;
namespace InternalMessages = nbnet::InternalMessages;
using nbnet::MakeMessage;
using nbnet::MessageOf;
using nbnet::RequestTextMessage;
using nbnet::Service;

using nbrt::Strand;
using nbrt::StrandPtr;

using nbrt::ContextPort;

namespace {

using nbnet::ServiceDriverContextPortTCP;

using namespace nettest;
using namespace InternalMessages;
namespace asio = boost::asio;
namespace fs = std::filesystem;

class ContextPortTransportTest : public ::testing::Test {
 protected:
  // The once flag matters when the suite is set up again in one process, as with a repeated run:
  // the port, the authority and the file are made anew, but the main thread is attached a single
  // time.
  static void SetUpTestSuite() {
    static std::once_flag once;
    std::call_once(once, [] { AppRuntime::AttachMainThread(); });
    // The two workers are what the "PageHeap" check further down counts on when it expects at
    // least two blocks.
    port_ = ContextPort::Create(AppRuntime::AppGroup(), 2);
    ca_ = new nbsim::TestCertificateAuthority("Port CA");
    // The process id in the name keeps test programs that run at the same time from overwriting
    // each other's file.
    caFile_ = fs::temp_directory_path() / ("nbport_ca_" + std::to_string(::getpid()) + ".pem");
    // The temporary stream is destroyed at the end of the statement, so the file is complete and
    // closed before a test reads it.
    std::ofstream(caFile_) << ca_->CertPem();
  }
  static void TearDownTestSuite() {
    port_->Release();
    fs::remove(caFile_);
    delete ca_;
  }
  // The transport is chosen through global settings, so they must be in place before a test makes
  // its service. Mode 1 selects the completion port and needs networkPort; mode 0 is the plain
  // socket.
  void SetUp() override {
    strand_ = Strand::Create(AppRuntime::AppPort());
    side_ = Strand::Create(AppRuntime::AppPort());
    nbnet::Net().sideQueue = side_->Queue();
    nbnet::Net().networkMode = 1;
    nbnet::Net().networkPort = port_;
    recorder_ = std::make_unique<Recorder>(strand_->Queue());
  }
  // The test's services are gone by now, but work they queued for the recorder may still wait. It
  // is pumped while the recorder exists, and only then are the recorder and the global settings
  // taken down.
  void TearDown() override {
    PumpPending();
    recorder_.reset();
    nbnet::Net().networkMode = 0;
    nbnet::Net().networkPort = nullptr;
    nbnet::Net().sideQueue.reset();
  }
  // Returns a service that is configured but not started: kind 0 connects to host and port, kind 2
  // listens there. The recorder is attached before the caller can start it, so no early event is
  // missed. The service gets a plain pointer to the recorder, which TearDown destroys after the
  // test's services.
  std::unique_ptr<TestService> Make(int kind, const std::string& host, uint16_t port, bool secure = false) {
    auto s = std::make_unique<TestService>("AppServ", strand_, kind);
    s->Attach(recorder_.get(), {ObserverSet::kAll});
    s->Configure(host, port, secure, false);
    return s;
  }
  // Builds the message on the calling thread and sends it from the strand. The holder keeps the
  // message alive until the posted task has run; the service is held by reference alone, so a
  // caller must keep it alive until then, which the tests do by waiting for the text at the peer.
  void SendOnStrand(Service& s, const std::string& text) {
    auto holder = std::make_shared<NBPtr::buffer_ptr>(MakeMessage<RequestTextMessage>(kTextType, text));
    strand_->Post([&s, holder] { s.SendIfConnected(MessageOf(*holder)); });
  }

  static ContextPort* port_;
  static nbsim::TestCertificateAuthority* ca_;
  static fs::path caFile_;
  StrandPtr strand_, side_;
  std::unique_ptr<Recorder> recorder_;
};

ContextPort* ContextPortTransportTest::port_ = nullptr;
nbsim::TestCertificateAuthority* ContextPortTransportTest::ca_ = nullptr;
fs::path ContextPortTransportTest::caFile_;

TEST_F(ContextPortTransportTest, ClientReceivesSendsAndReportsTheLossOnce) {
  nbsim::LoopbackServer server;
  auto s = Make(0, "127.0.0.1", server.Port());
  s->Start();
  ASSERT_TRUE(PumpUntil([&] { return recorder_->Count(kConnectionEstablished) == 1; }));
  ASSERT_TRUE(server.WaitForConnections(1));
  // Clear text, a compressed block and clear text again in one stream. Three messages are
  // complete; "D|" has no end mark and must be kept until "4@" arrives, which makes it "D|4".
  ASSERT_TRUE(server.Send("A|1@" + nbsim::CompressedBlock("B|2@C|3@") + "D|"));
  ASSERT_TRUE(PumpUntil([&] { return recorder_->Texts().size() == 3; }));
  ASSERT_TRUE(server.Send("4@"));
  ASSERT_TRUE(PumpUntil([&] { return recorder_->Texts().size() == 4; }));
  EXPECT_EQ(recorder_->Texts(), (std::vector<std::string>{"A|1", "B|2", "C|3", "D|4"}));
  SendOnStrand(*s, "SUB|MSFT");
  ASSERT_TRUE(PumpUntil([&] { return server.Received() == "SUB|MSFT@"; }));
  server.Reset();
  ASSERT_TRUE(PumpUntil([&] { return recorder_->Count(kConnectionLost) == 1; }));
  EXPECT_EQ(recorder_->seen.back().dropReason, "");  // the peer closed it
  EXPECT_TRUE(s->IsConnectionDown());
  // The connection is already lost, so neither the first stop nor a repeated one may report the
  // loss again. The pump lets a second report arrive before the count is checked.
  s->Stop();
  s->Stop();
  PumpPending();
  EXPECT_EQ(recorder_->Count(kConnectionLost), 1);
}

// Reads go into page blocks of the service's "PageHeap" arena, several at a time, and the
// stream keeps its order through them; a send of many chunks goes out whole and in order.
TEST_F(ContextPortTransportTest, PageBlockReadsAndChunkedWritesKeepTheStreamWhole) {
  nbsim::LoopbackServer server;
  auto s = Make(0, "127.0.0.1", server.Port());
  s->Start();
  ASSERT_TRUE(PumpUntil([&] { return recorder_->Count(kConnectionEstablished) == 1; }));
  ASSERT_TRUE(server.WaitForConnections(1));
  // Adds up the blocks of all arenas with this name, not just this service's, so the result serves
  // as a lower bound. The list may change on other threads, hence the lock for the whole walk.
  const auto pageBlocks = [] {
    std::lock_guard<std::mutex> lock(nbrt::MemArena::GlobalListMutex());
    size_t blocks = 0;
    for (nbrt::MemArena* a : nbrt::MemArena::GlobalList())
      if (std::string(a->Name()) == "PageHeap") blocks += a->BlockCount();
    return blocks;
  };
  EXPECT_GE(pageBlocks(), 2u);  // one per outstanding read; the port has two workers

  std::string burst;
  std::vector<std::string> expected;
  for (int i = 0; i < 60000; ++i) {
    expected.push_back("Q|" + std::to_string(i));
    burst += expected.back() + "@";
  }
  // The burst is 468,890 bytes against 262,144 for 64 pages of 4,096, so it cannot fit into a few
  // page blocks and they have to be used again and again.
  ASSERT_GT(burst.size(), 64u * 4096u);
  ASSERT_TRUE(server.Send(burst));
  ASSERT_TRUE(PumpUntil([&] { return recorder_->Texts().size() == expected.size(); }));
  EXPECT_EQ(recorder_->Texts(), expected);

  // Over 64 chunks' worth queued at once: several gather writes, in order.
  std::string sent;
  for (int i = 0; i < 3000; ++i) {
    std::string text = "ORD|" + std::to_string(i) + "|" + std::string(100, 'x');
    sent += text + "@";
    // Each text is a strand task of its own. The strand runs tasks in the order they were posted,
    // which is why the bytes can be compared with the texts joined in loop order.
    SendOnStrand(*s, text);
  }
  // A text takes 106 bytes besides its digits, so 3,000 of them make 328,890 bytes, well over the
  // 262,144 of 64 chunks.
  ASSERT_GT(sent.size(), 64u * 4096u);
  // Waits for at least the expected size, not for equality, so surplus bytes end the wait and show
  // up in the comparison below.
  ASSERT_TRUE(PumpUntil([&] { return server.Received().size() >= sent.size(); }));
  EXPECT_EQ(server.Received(), sent);
  s->Stop();
  PumpPending();
}

// A message that one compressed block begins and the next ends arrives whole, whether the
// second block comes in a later read or in the same one; also when the two blocks inflate to
// more than the receive size. Over both socket transports ("NetworkMode" 1 and 0).
TEST_F(ContextPortTransportTest, AMessageAcrossTwoBlocksArrivesWholeHoweverTheBytesCame) {
  // Takes the old size when it is constructed, so it has to stand before the assignment below. The
  // destructor puts the size back also when a failed ASSERT leaves the test early.
  struct Restore {
    int rcvbuf = nbnet::Net().rcvbuf;
    ~Restore() { nbnet::Net().rcvbuf = rcvbuf; }
  } restore;
  nbnet::Net().rcvbuf = 8192;
  const struct {
    const char* name;
    int mode;
    size_t receiveSize;  // what a run of blocks may inflate to
  } transports[] = {{"completion port", 1, 8192}, {"plain socket", 0, 3 * 8192}};
  // Every block pair runs over both transports and in three ways of sending, each with a new
  // server and service. The recorder is kept throughout, so a round measures against the counts it
  // found at its start.
  for (const auto& transport : transports) {
    for (const nettest::TwoBlocks& k : nettest::TwoBlockCases(transport.receiveSize)) {
      // Set before Make and Start, as this decides which transport the new service gets. TearDown
      // sets it back to 0.
      nbnet::Net().networkMode = transport.mode;
      // The clear text "F|6@" after the second block marks the end of the stream: once a message
      // ending in "F|6" is seen, whatever came before it has been delivered.
      const std::string one = nbsim::CompressedBlock(k.first), two = nbsim::CompressedBlock(k.second) + "F|6@";
      const std::vector<std::string> firstOnly = nettest::MessagesOf(k.first);
      // The blocks are joined before they are split into messages, so the one that spans them
      // counts once, as a whole; firstOnly holds just what the first block completes by itself.
      const std::vector<std::string> expected = nettest::MessagesOf(k.first + k.second + "F|6@");
      for (const char* how : {"block by block", "17 bytes a send", "one send"}) {
        SCOPED_TRACE(std::string(transport.name) + ", " + how + ", " + std::to_string(expected.size()) + " messages");
        nbsim::LoopbackServer server;
        auto s = Make(0, "127.0.0.1", server.Port());
        const size_t before = recorder_->Texts().size();
        const int lost = recorder_->Count(kConnectionLost);
        const int established = recorder_->Count(kConnectionEstablished);
        const auto received = [&] { return recorder_->Texts().size() - before; };
        s->Start();
        ASSERT_TRUE(PumpUntil([&] { return recorder_->Count(kConnectionEstablished) > established; }));
        ASSERT_TRUE(server.WaitForConnections(1));
        if (std::string(how) == "block by block") {
          // The first block's messages delivered: the second comes in a read of its own.
          ASSERT_TRUE(server.Send(one));
          ASSERT_TRUE(PumpUntil([&] { return received() == firstOnly.size(); }));
          ASSERT_TRUE(server.Send(two));
        } else if (std::string(how) == "17 bytes a send") {
          const std::string stream = one + two;
          // Cuts at every 17th byte without regard to the content, so a read can end inside a
          // compressed block as well as between messages.
          for (size_t off = 0; off < stream.size(); off += 17) ASSERT_TRUE(server.Send(stream.substr(off, 17)));
        } else {
          ASSERT_TRUE(server.Send(one + two));
        }
        // Until the last message (or what ends as it) or a loss.
        const auto ended = [&] {
          const std::vector<std::string> texts = recorder_->Texts();
          return texts.size() > before && texts.back().ends_with("F|6");
        };
        // A loss ends the wait too, so a dropped connection is reported with its reason by the
        // next check and does not run into the timeout.
        ASSERT_TRUE(PumpUntil([&] { return ended() || recorder_->Count(kConnectionLost) > lost; }));
        EXPECT_EQ(recorder_->Count(kConnectionLost), lost) << recorder_->seen.back().dropReason;
        const std::vector<std::string> texts = recorder_->Texts();
        // The texts of earlier rounds are still in the recorder; the comparison starts at the
        // first one this round added.
        EXPECT_EQ(std::vector<std::string>(texts.begin() + static_cast<std::ptrdiff_t>(before), texts.end()), expected);
        s->Stop();
        // Late events of this round are taken in now, so they are not counted against the next
        // one.
        PumpPending();
      }
    }
  }
}

// The two ways to fail give different texts: a port that refuses the connection, and a host name
// that cannot be resolved, since the top-level name "invalid" is reserved for that.
TEST_F(ContextPortTransportTest, FailedClientStartsAreReported) {
  struct Case {
    std::string host;
    uint16_t port;
    const char* error;
  } cases[] = {{"127.0.0.1", nbsim::RefusingPort(), "Failed creating connection."},
               {"nonexistent.invalid", 5000, "Failed creating client connection."}};
  for (auto& c : cases) {
    recorder_->seen.clear();
    auto s = Make(0, c.host, c.port);
    s->Start();
    ASSERT_TRUE(PumpUntil([&] { return recorder_->Count(kConnectionFailed) >= 1; })) << c.host;
    EXPECT_EQ(recorder_->seen.back().text, c.error);
    // The service goes first and the queue is emptied after it, so nothing of this case is left to
    // reach the recorder once the next one has cleared it.
    s.reset();
    PumpPending();
  }
}

// A connect that completes after a stop is not taken in: nothing would close it, and the
// stopped service would hear of a connection.
TEST_F(ContextPortTransportTest, ConnectCompletingAfterStopIsDropped) {
  nbsim::LoopbackServer server;
  auto s = Make(0, "127.0.0.1", server.Port());
  s->Start();
  s->Stop();
  // Both halves are needed: the server must have seen the connection, which shows that the connect
  // did complete, and then its close by the client, which shows that the socket was not left open.
  ASSERT_TRUE(PumpUntil([&] { return server.Connections() == 1 && server.ClientClosed(); }));
  PumpPending();
  EXPECT_EQ(recorder_->Count(kConnectionEstablished), 0);
  EXPECT_FALSE(s->IsConnected());
}

TEST_F(ContextPortTransportTest, ListenerOnLoopbackServesSeveralPeers) {
  auto s = Make(2, "", 0);  // no address configured: loopback, any free port
  s->Details().maxConnections = 5;
  s->Start();
  ASSERT_TRUE(PumpUntil([&] { return s->Details().listening == 1; }));
  DriverRef d = s->CurrentDriver();
  uint16_t port = d->GetListenPort();
  ASSERT_NE(port, 0);
  EXPECT_EQ(d->GetLocalAddress(), "127.0.0.1");
  // Used for blocking calls alone, so the context is never run.
  asio::io_context io;
  asio::ip::tcp::socket a(io), b(io);
  a.connect({asio::ip::make_address("127.0.0.1"), port});
  b.connect({asio::ip::make_address("127.0.0.1"), port});
  // A peer's connect can return while the connection still waits in the system's accept queue, so
  // the test waits for the driver's own count. The count belongs to this driver type, hence the
  // cast; mode 1 makes it valid.
  ASSERT_TRUE(PumpUntil([&] {
    auto* t = static_cast<ServiceDriverContextPortTCP*>(d.get());
    return t->ConnectedCount() == 2;
  }));
  asio::write(a, asio::buffer(std::string("X|1@")));
  asio::write(b, asio::buffer(std::string("Y|2@")));
  // Checks the number of texts and not their order, as two connections have no order between them.
  ASSERT_TRUE(PumpUntil([&] { return recorder_->Texts().size() == 2; }));
  SendOnStrand(*s, "ALL|1");
  // One send on a listener goes to every connected peer: "ALL|1@" is 6 bytes, and both sockets
  // must hold that many.
  ASSERT_TRUE(PumpUntil([&] { return a.available() >= 6 && b.available() >= 6; }));
  a.close();
  b.close();
  // The test's own reference to the driver is given up before the service stops.
  d.reset();
  s->Stop();
  PumpPending();
}

// A program of another account on this machine reaches the listener over loopback too: it is
// refused and none of its messages is delivered, while a program of this user is served.
TEST_F(ContextPortTransportTest, ListenerRefusesAPeerOfAnotherAccount) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to connect from another account (uid 65534)";
  LogCapture log;
  auto s = Make(2, "", 0);
  s->Details().maxConnections = 5;
  s->Start();
  ASSERT_TRUE(PumpUntil([&] { return s->Details().listening == 1; }));
  DriverRef d = s->CurrentDriver();
  auto* t = static_cast<ServiceDriverContextPortTCP*>(d.get());
  const uint16_t port = d->GetListenPort();
  // The child becomes the other account before it makes its socket (a socket belongs to the
  // account that made it), sends a message and reads until the listener closes: exit 0 when
  // closed, 3 when it could not change account.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // Only the forking thread exists in the child, and a lock another thread held at that moment
  // stays locked there. The child therefore keeps to plain system calls and leaves with _exit,
  // which runs no exit handlers or destructors of the test program.
  if (child == 0) {
    // The group has to change first: after setuid the process no longer has the right to change
    // it.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) ::_exit(1);
    ::send(fd, "Z|9@", 4, MSG_NOSIGNAL);
    char buf[16];
    ssize_t n;
    // What arrives is thrown away; only the end counts. A listener that closes with "Z|9@" unread
    // makes the system reset the connection, so ECONNRESET is as good an end as a read of 0.
    while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0) {
    }
    ::_exit(n == 0 || errno == ECONNRESET ? 0 : 1);
  }
  int status = -1;
  bool ended = false;
  // Until the child ends, or its message is delivered (it was served).
  PumpUntil([&] {
    // WNOHANG keeps the pump running while the child lives. Once the child is reaped it must not
    // be waited for again, which the flag prevents.
    if (!ended && ::waitpid(child, &status, WNOHANG) == child) ended = true;
    return ended || !recorder_->Texts().empty();
  });
  // A child that is still connected is killed and reaped here, before a failing check can leave
  // the test and the process behind.
  if (!ended) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
  }
  if (ended && WIFEXITED(status) && WEXITSTATUS(status) == 3) GTEST_SKIP() << "could not change to uid 65534";
  EXPECT_EQ(recorder_->Texts(), std::vector<std::string>{}) << "the other account's message was delivered";
  ASSERT_TRUE(ended) << "the other account's connection was kept open";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(PumpUntil([&] { return log.Count("not a program of this user") == 1; }));
  EXPECT_EQ(t->ConnectedCount(), 0u);
  // This user's program after it is served, and its message is the only one delivered.
  asio::io_context io;
  asio::ip::tcp::socket own(io);
  own.connect({asio::ip::make_address("127.0.0.1"), port});
  asio::write(own, asio::buffer(std::string("Y|2@")));
  ASSERT_TRUE(PumpUntil([&] { return recorder_->Texts().size() == 1; }));
  EXPECT_EQ(recorder_->Texts(), std::vector<std::string>{"Y|2"});
  EXPECT_EQ(t->ConnectedCount(), 1u);
  EXPECT_EQ(log.Count("not a program of this user"), 1);
  own.close();
  d.reset();
  s->Stop();
  PumpPending();
}

TEST_F(ContextPortTransportTest, ListenerOnAPortInUseFails) {
  LogCapture log;
  // Holds the port for the length of the test, so the bind of the listener below must fail.
  nbsim::LoopbackServer occupant;
  auto s = Make(2, "127.0.0.1", occupant.Port());
  s->Start();
  ASSERT_TRUE(PumpUntil([&] { return !s->Details().listenFailed.empty(); }));
  EXPECT_EQ(s->Details().listenFailed, "Failed creating listener.");
  EXPECT_EQ(log.Count("acceptor bind error "), 1);
}

TEST_F(ContextPortTransportTest, UnframeableTextOverTenMegabytesClosesTheConnection) {
  LogCapture log;
  nbsim::LoopbackServer server;
  auto s = Make(0, "127.0.0.1", server.Port());
  s->Start();
  ASSERT_TRUE(PumpUntil([&] { return recorder_->Count(kConnectionEstablished) == 1; }));
  ASSERT_TRUE(server.WaitForConnections(1));
  // 10,489,856 bytes without a single '@'. The send blocks once the socket buffers are full, so it
  // needs a thread of its own while this one pumps the reader. Its result is ignored, because the
  // connection is closed partway.
  std::thread sender([&] { server.Send(std::string(0xA00000 + 4096, 'x')); });
  ASSERT_TRUE(PumpUntil([&] { return recorder_->Count(kConnectionLost) == 1; }));
  sender.join();
  EXPECT_EQ(log.Count("Message too long ("), 1);
  // The loss says that this side dropped the connection, and why.
  for (const auto& seen : recorder_->seen)
    if (seen.type == kConnectionLost) { EXPECT_EQ(seen.dropReason.rfind("message too long (", 0), 0u) << seen.dropReason; }
}

TEST_F(ContextPortTransportTest, TlsListenerServesWithItsOwnCertificate) {
  auto s = Make(2, "127.0.0.1", 0, true);
  s->Start();
  ASSERT_TRUE(PumpUntil([&] { return s->Details().listening == 1; }));
  uint16_t port = s->CurrentDriver()->GetListenPort();
  std::atomic<bool> done{false};
  std::string reply;
  // The client's calls block, and the listener's side of the handshake needs this thread to pump,
  // so the client has its own. A step runs only if the one before it succeeded, and done is set
  // either way, so a failure shows as an empty reply and not as a hang.
  std::thread client([&] {
    asio::io_context io;
    asio::ssl::context ctx(asio::ssl::context::tls_client);
    ctx.set_verify_mode(asio::ssl::verify_none);  // the listener's certificate is self-signed
    asio::ssl::stream<asio::ip::tcp::socket> tls(io, ctx);
    boost::system::error_code ec;
    tls.lowest_layer().connect({asio::ip::make_address("127.0.0.1"), port}, ec);
    if (!ec) tls.handshake(asio::ssl::stream_base::client, ec);
    if (!ec) asio::write(tls, asio::buffer(std::string("T|1@")), ec);
    char buf[6];
    if (!ec) asio::read(tls, asio::buffer(buf), ec);
    if (!ec) reply.assign(buf, 6);
    done = true;
  });
  ASSERT_TRUE(PumpUntil([&] { return recorder_->Texts().size() == 1; }));
  EXPECT_EQ(recorder_->Texts()[0], "T|1");
  SendOnStrand(*s, "ALL|1");
  ASSERT_TRUE(PumpUntil([&] { return done.load(); }));
  // The reply is a plain string written by the client thread; it is read only after the join.
  client.join();
  EXPECT_EQ(reply, "ALL|1@");
  s->Stop();
  PumpPending();
}

TEST_F(ContextPortTransportTest, TlsClientVerifiesTheServer) {
  ::setenv("SSL_CERT_FILE", caFile_.c_str(), 1);
  // Signed by the trusted authority like the good one, but it names just another host and no
  // address, while the service connects to 127.0.0.1. So the name check alone can refuse it.
  nbsim::CertRequest wrongHost;
  wrongHost.commonName = "other.example";
  wrongHost.dnsNames = {"other.example"};
  wrongHost.ipAddresses = {};
  {
    auto good = ca_->Issue({});
    nbsim::LoopbackServer server(nbsim::LoopbackTls{good.CertPem(), good.KeyPem(), "", false});
    auto s = Make(0, "127.0.0.1", server.Port(), true);
    s->Start();
    ASSERT_TRUE(PumpUntil([&] { return recorder_->Count(kConnectionEstablished) == 1; }));
    SendOnStrand(*s, "SECURE|1");
    ASSERT_TRUE(PumpUntil([&] { return server.Received() == "SECURE|1@"; }));
    ASSERT_TRUE(server.Send("R|1@"));
    ASSERT_TRUE(PumpUntil([&] { return recorder_->Texts().size() == 1; }));
    s->Stop();
    // Stopping an established connection is reported as a loss here. It has to arrive before the
    // recorder is cleared, or it would pass for the loss expected in the second half.
    ASSERT_TRUE(PumpUntil([&] { return recorder_->Count(kConnectionLost) == 1; }));
  }
  recorder_->seen.clear();
  {
    // A certificate that does not name the host ends the handshake: logged with
    // "SSL_CTX_Verify", the connection closes and the transport reports its loss, never an
    // established connection.
    LogCapture log;
    auto bad = ca_->Issue(wrongHost);
    nbsim::LoopbackServer server(nbsim::LoopbackTls{bad.CertPem(), bad.KeyPem(), "", false});
    auto s = Make(0, "127.0.0.1", server.Port(), true);
    s->Start();
    ASSERT_TRUE(PumpUntil([&] { return recorder_->Count(kConnectionLost) == 1; }));
    ASSERT_TRUE(PumpUntil([&] { return server.ClientClosed(); }));
    PumpPending();
    EXPECT_GE(log.Count("SSL_CTX_Verify"), 1);
    EXPECT_EQ(recorder_->Count(kConnectionEstablished), 0);
    // The TCPSSL driver's tests expect the reverse for a refused certificate: a failed connection
    // and no loss.
    EXPECT_EQ(recorder_->Count(kConnectionFailed), 0);
    EXPECT_FALSE(s->IsConnected());
  }
  ::unsetenv("SSL_CERT_FILE");
}

}  // namespace
