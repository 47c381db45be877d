/*
 * Drives the TLS socket driver against a loopback TLS server and checks how it verifies the
 * server, picks a client certificate, and takes turns between receiving and sending on the strand.
 * Requests wait as clear text in one queue and move, encrypted, to a second; the tests read the
 * sizes of both to see which step has run. Holding received messages alive pauses reading, which
 * is how a receive is kept pending for as long as a test needs. The suite shares one authority and
 * one folder, whose "certs" subfolder supplies client certificates. The last test loads such a
 * store directly, without a connection.
 */
#include "net/ServiceDriverTCPSSL.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <openssl/pkcs12.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <vector>

#include "ServiceTestSupport.h"
#include "sim/peers/LoopbackServer.h"
#include "sim/peers/TestCertificateAuthority.h"
#include "tests/net/ServiceStrands.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::ObserverSet;

namespace InternalMessages = nbnet::InternalMessages;
using nbnet::MakeMessage;
using nbnet::MessageOf;
using nbnet::RequestTextMessage;
using nbnet::SubjectText;

using nbrt::StrandPtr;

namespace {

using nbnet::ClientCertificateStore;

using namespace nettest;
using namespace InternalMessages;
namespace fs = std::filesystem;

// The stream is closed before the mode is set, so the content is on file by then. Setting the mode
// explicitly makes it independent of the umask; the certificate tests depend on it, as the store
// skips files by their permissions.
void WriteFile(const fs::path& p, const std::string& text, mode_t mode) {
  std::ofstream(p, std::ios::binary) << text;
  ::chmod(p.c_str(), mode);
}

class ServiceDriverTCPSSLTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ca_ = new nbsim::TestCertificateAuthority();
    dir_ = fs::temp_directory_path() / ("nbtls_" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "certs");
    WriteFile(dir_ / "ca.pem", ca_->CertPem(), 0600);
    // Verification trusts the test authority alone.
    ::setenv("SSL_CERT_FILE", (dir_ / "ca.pem").c_str(), 1);
  }
  static void TearDownTestSuite() {
    ::unsetenv("SSL_CERT_FILE");
    fs::remove_all(dir_);
    delete ca_;
  }
  void SetUp() override {
    nettest::OpenServiceStrands(strand_, side_);
    // The driver looks for client certificates in "certs" below this folder, which is empty except
    // during the test that fills it.
    nbnet::Net().dataFolder = dir_.string();
    recorder_ = std::make_unique<Recorder>(strand_->Queue());
  }
  // Queued events are delivered while the recorder still exists; after that the global settings
  // are cleared for the next test.
  void TearDown() override {
    PumpPending();
    recorder_.reset();
    nbnet::Net().sideQueue.reset();
    nbnet::Net().dataFolder.clear();
  }
  // Returns a service that has been started but need not be connected yet, so callers wait for the
  // event. The recorder is attached before the start and sees it even if the connection comes up
  // at once.
  std::unique_ptr<TestService> Connect(uint16_t port, const std::string& host = "127.0.0.1") {
    auto s = std::make_unique<TestService>("Exec", strand_);
    s->Attach(recorder_.get(), {ObserverSet::kAll});
    s->Configure(host, port, true, false);
    s->Start();
    return s;
  }
  // The last two fields stay unset: the server asks for no client certificate.
  static nbsim::LoopbackTls ServerTls(const nbsim::IssuedCert& c) { return {c.CertPem(), c.KeyPem(), "", false}; }

  static nbsim::TestCertificateAuthority* ca_;
  static fs::path dir_;
  StrandPtr strand_, side_;
  std::unique_ptr<Recorder> recorder_;
};

nbsim::TestCertificateAuthority* ServiceDriverTCPSSLTest::ca_ = nullptr;
fs::path ServiceDriverTCPSSLTest::dir_;

TEST_F(ServiceDriverTCPSSLTest, VerifiedServerCarriesMessagesBothWays) {
  nbsim::LoopbackServer server(ServerTls(ca_->Issue({})));
  auto s = Connect(server.Port());
  ASSERT_TRUE(PumpUntil([&] { return recorder_->Count(kConnectionEstablished) == 1; }));
  EXPECT_EQ(s->GetSecurityText(), "SSL");
  auto holder = std::make_shared<NBPtr::buffer_ptr>(MakeMessage<RequestTextMessage>(kTextType, "HELLO|1"));
  strand_->Post([&s, holder] { s->SendIfConnected(MessageOf(*holder)); });
  ASSERT_TRUE(PumpUntil([&] { return server.Received() == "HELLO|1@"; }));
  std::string big(40000, 'x');  // spans several records
  // 40,007 bytes of clear text need at least three TLS records of 16,384 bytes at most, so the
  // second message has to be put together from several decrypted pieces.
  ASSERT_TRUE(server.Send("A|1@B|" + big + "@"));
  ASSERT_TRUE(PumpUntil([&] { return recorder_->Texts().size() == 2; }));
  EXPECT_EQ(recorder_->Texts()[1], "B|" + big);
  server.Reset();
  ASSERT_TRUE(PumpUntil([&] { return recorder_->Count(kConnectionLost) == 1; }));
}

// The receive step also runs once a second: an idle connection's last activity moves on
// in steps of about a second with nothing arriving.
TEST_F(ServiceDriverTCPSSLTest, TheReceiveStepRunsEverySecond) {
  nbsim::LoopbackServer server(ServerTls(ca_->Issue({})));
  auto s = Connect(server.Port());
  ASSERT_TRUE(PumpUntil([&] { return recorder_->Count(kConnectionEstablished) == 1; }));
  // The loop below moves this on at every change, so each step is measured from the one before it
  // and not from the start of the test.
  int64_t last = s->LastActivity().load();
  int rounds = 0;
  EXPECT_TRUE(PumpUntil([&] {
    const int64_t now = s->LastActivity().load();
    if (now != last) {
      if (now - last >= 9'000'000) ++rounds;  // not what the handshake's last records brought
      last = now;
    }
    return rounds == 2;
  }));
}

// Sending waits while a receive is pending: a request made while reading is paused behind the
// outstanding limit stays unencrypted in its queue, and goes out once the receive has run.
TEST_F(ServiceDriverTCPSSLTest, SendingWaitsWhileAReceiveIsPending) {
  nbsim::LoopbackServer server(ServerTls(ca_->Issue({})));
  TextHolder holder(strand_->Queue());
  auto s = Connect(server.Port());
  // Attached after Connect, but before the server sends anything, so it misses no text.
  s->Attach(&holder, {ObserverSet::kAll});
  ASSERT_TRUE(PumpUntil([&] { return recorder_->Count(kConnectionEstablished) == 1; }));
  auto driver = s->CurrentDriver();
  auto* tls = dynamic_cast<nbnet::ServiceDriverTCPSSL*>(driver.get());
  ASSERT_NE(tls, nullptr);
  ASSERT_TRUE(PauseReadingBehindTheLimit(server, holder));
  ASSERT_TRUE(PumpUntil([&] { return tls->ReceivePending(); }));  // its read waits: too many alive
  auto request = std::make_shared<NBPtr::buffer_ptr>(MakeMessage<RequestTextMessage>(kTextType, "SUB|AAPL"));
  strand_->Post([&s, request] { s->SendIfConnected(MessageOf(*request)); });
  // "SUB|AAPL" and its end mark are 9 bytes, still in clear text. The pump then gives a send round
  // the chance to run, and the same 9 bytes with an empty encrypted queue show that none took
  // them.
  ASSERT_TRUE(PumpUntil([&] { return tls->PlainBytes() == 9; })) << "encrypted while the receive was pending";
  PumpPending();
  EXPECT_EQ(tls->PlainBytes(), 9u);
  EXPECT_EQ(tls->QueuedBytes(), 0u);
  const size_t pausedAt = holder.texts;
  // Holding is switched off before the kept messages are released; in the other order a message
  // delivered in between would be kept again. The release brings the number alive below the limit,
  // and the pending receive can run.
  holder.hold = false;
  holder.held.clear();
  ASSERT_TRUE(PumpUntil([&] { return server.Received() == "SUB|AAPL@"; }));
  EXPECT_GT(holder.texts, pausedAt);  // the receive ran first
  // Every message of the burst is delivered in the end, so the pause has lost none.
  ASSERT_TRUE(PumpUntil([&] { return holder.texts == 45001; }));
}

// Requests sent together all wait in the plain queue; the send rounds encrypt and write one
// record each (16,384 bytes of clear text at most), the strand free between them.
TEST_F(ServiceDriverTCPSSLTest, QueuedRequestsLeaveOneRecordPerSendRound) {
  nbsim::LoopbackServer server(ServerTls(ca_->Issue({})));
  auto s = Connect(server.Port());
  ASSERT_TRUE(PumpUntil([&] { return recorder_->Count(kConnectionEstablished) == 1; }));
  auto driver = s->CurrentDriver();
  auto* tls = dynamic_cast<nbnet::ServiceDriverTCPSSL*>(driver.get());
  ASSERT_NE(tls, nullptr);
  // A request is 2 + 20,000 + 1 = 20,003 bytes on the wire, more than one record holds, and the
  // three together make 60,009.
  const std::string big(20000, 'x');
  std::vector<NBPtr::buffer_ptr> requests;
  for (const char* tag : {"A|", "B|", "C|"}) requests.push_back(MakeMessage<RequestTextMessage>(kTextType, tag + big));
  // The probe writes the list on the strand and this thread reads it, so both take the lock.
  std::mutex m;
  std::vector<size_t> plain;  // the plain queue as each strand turn finds it, changes only
  // The function holds a shared pointer to itself so that it can post itself again. That is a
  // cycle, and the memory would not be freed without the reset at the end of the test.
  auto probe = std::make_shared<std::function<void()>>();
  *probe = [&, probe] {
    const size_t now = tls->PlainBytes();
    bool more = now != 0;
    {
      std::lock_guard<std::mutex> hold(m);
      if (plain.empty() || plain.back() != now) plain.push_back(now);
    }
    // Posting again puts the probe behind the work already waiting on the strand, so send rounds
    // get their turn between two looks. It stops once the queue is empty.
    if (more) strand_->Post([probe] { (*probe)(); });
  };
  // The three requests and the first look are one strand task. No send round can come between
  // them, so the first value is the full 60,009.
  strand_->Post([&] {
    for (auto& r : requests) s->SendIfConnected(MessageOf(r));
    (*probe)();
  });
  const std::string all = "A|" + big + "@B|" + big + "@C|" + big + "@";
  ASSERT_TRUE(PumpUntil([&] { return server.Received() == all; }));
  // The server can have all the bytes before the probe has had its last turn, so the final 0 is
  // waited for separately.
  ASSERT_TRUE(PumpUntil([&] {
    std::lock_guard<std::mutex> hold(m);
    return !plain.empty() && plain.back() == 0;
  }));
  std::lock_guard<std::mutex> hold(m);
  // Each round takes 16,384 bytes: 60,009, 43,625, 27,241, 10,857, and the last record carries the
  // remaining 10,857. A round that encrypted more than one record would leave a value out.
  const std::vector<size_t> expected = {60009, 60009 - 16384, 60009 - 2 * 16384, 60009 - 3 * 16384, 0};
  EXPECT_EQ(plain, expected);
  *probe = nullptr;
}

// A request sent while a receive is pending goes out after that receive's round also when
// the round decrypts nothing (only the start of a record has come).
TEST_F(ServiceDriverTCPSSLTest, ARequestHeldByAReceiveThatBringsNoClearTextGoesOutAfterIt) {
  nbsim::LoopbackServer server(ServerTls(ca_->Issue({})));
  TextHolder holder(strand_->Queue());
  auto s = Connect(server.Port());
  s->Attach(&holder, {ObserverSet::kAll});
  ASSERT_TRUE(PumpUntil([&] { return recorder_->Count(kConnectionEstablished) == 1; }));
  auto driver = s->CurrentDriver();
  auto* tls = dynamic_cast<nbnet::ServiceDriverTCPSSL*>(driver.get());
  ASSERT_NE(tls, nullptr);
  // One message above the outstanding limit, all read: the next receive round waits.
  std::string burst;
  for (int i = 0; i < 40001; ++i) burst += "M@";
  ASSERT_TRUE(server.Send(burst));
  // All messages must be delivered and held before the raw bytes follow; then the limit is
  // exceeded and the next receive has nothing but those bytes to read.
  ASSERT_TRUE(PumpUntil([&] { return holder.held.size() == 40001; }));
  // SendRaw goes past the server's encryption. A record header is five bytes long, so these three
  // cannot be decrypted into anything, and they are no error either, just an unfinished record.
  ASSERT_TRUE(server.SendRaw(std::string("\x17\x03\x03", 3)));  // a record's first bytes
  ASSERT_TRUE(PumpUntil([&] { return tls->ReceivePending(); }));
  auto request = std::make_shared<NBPtr::buffer_ptr>(MakeMessage<RequestTextMessage>(kTextType, "SUB|AAPL"));
  strand_->Post([&s, request] { s->SendIfConnected(MessageOf(*request)); });
  ASSERT_TRUE(PumpUntil([&] { return tls->PlainBytes() == 9; }));
  holder.hold = false;
  holder.held.clear();
  // The two directions of a TLS connection are encrypted independently, so the broken-off record
  // does not keep the server from reading the request.
  ASSERT_TRUE(PumpUntil([&] { return server.Received() == "SUB|AAPL@"; }));
  EXPECT_EQ(holder.texts, 40001u);
  EXPECT_EQ(recorder_->Count(kConnectionLost), 0);
}

// With fewer than 11 bytes free in the receive buffer nothing more is read; the unfinished
// message there could never complete, so the connection is dropped, not left stalled.
TEST_F(ServiceDriverTCPSSLTest, FewerThanElevenBytesFreeReadNothingAndDropTheConnection) {
  // Restores the size on every way out of the test, a failed ASSERT included.
  struct Restore {
    int rcvbuf = nbnet::Net().rcvbuf;
    ~Restore() { nbnet::Net().rcvbuf = rcvbuf; }
  } restore;
  nbnet::Net().rcvbuf = 8192;  // a receive buffer of 24,576 bytes
  nbsim::LoopbackServer server(ServerTls(ca_->Issue({})));
  auto s = Connect(server.Port());
  ASSERT_TRUE(PumpUntil([&] { return recorder_->Count(kConnectionEstablished) == 1; }));
  // 24,571 bytes without an end mark leave 5 of the 24,576 free, below the 11 that a read needs.
  ASSERT_TRUE(server.Send(std::string(24576 - 5, 'x')));  // no end: 5 bytes stay free
  ASSERT_TRUE(PumpUntil([&] { return recorder_->Count(kConnectionLost) == 1; }));
  EXPECT_EQ(recorder_->seen.back().dropReason, "receive buffer full without a complete message");
  EXPECT_TRUE(recorder_->Texts().empty());
}

// A failed handshake used to leave the codec believing it was connected.
TEST_F(ServiceDriverTCPSSLTest, FailedVerificationFailsTheConnection) {
  nbsim::TestCertificateAuthority other("Untrusted CA");
  nbsim::CertRequest wrongHost;
  // The name and the empty address list make this certificate valid for another host only, while
  // the client connects to 127.0.0.1.
  wrongHost.commonName = "elsewhere.example";
  wrongHost.dnsNames = {"elsewhere.example"};
  wrongHost.ipAddresses = {};
  nbsim::CertRequest expired;
  // Valid from five days ago until one day ago, counted from now in seconds.
  expired.notBeforeSeconds = -5 * 86400;
  expired.notAfterSeconds = -86400;
  // Each certificate is wrong in one respect: the first two come from the trusted authority, and
  // the last has the default content but an issuer the client does not know.
  struct Case {
    const char* name;
    nbsim::IssuedCert cert;
  } cases[] = {{"wrong host", ca_->Issue(wrongHost)}, {"expired", ca_->Issue(expired)}, {"untrusted", other.Issue({})}};
  for (auto& c : cases) {
    recorder_->seen.clear();
    nbsim::LoopbackServer server(ServerTls(c.cert));
    auto s = Connect(server.Port());
    ASSERT_TRUE(PumpUntil([&] { return recorder_->Count(kConnectionFailed) == 1; })) << c.name;
    EXPECT_EQ(recorder_->seen.back().text, "Secure connection could not be established") << c.name;
    // Gives a late event time to arrive, since the checks below are about events that must not
    // come.
    PumpPending();
    EXPECT_EQ(recorder_->Count(kConnectionEstablished), 0) << c.name;
    EXPECT_EQ(recorder_->Count(kConnectionLost), 0) << c.name;
    EXPECT_FALSE(s->IsConnected()) << c.name;
    EXPECT_TRUE(s->IsConnectionDown()) << c.name;
  }
}

TEST_F(ServiceDriverTCPSSLTest, OffersTheClientCertificateTheServerAccepts) {
  nbsim::TestCertificateAuthority clientCa("Client CA");
  nbsim::TestCertificateAuthority otherCa("Other Client CA");
  // A certificate is made for one use or the other, so "server-only" has the right issuer but may
  // not identify a client.
  auto clientReq = [](const std::string& cn, bool clientAuth) {
    nbsim::CertRequest r;
    r.commonName = cn;
    r.dnsNames = {};
    r.ipAddresses = {};
    r.serverAuth = !clientAuth;
    r.clientAuth = clientAuth;
    return r;
  };
  auto wrongIssuer = otherCa.Issue(clientReq("wrong-issuer", true));
  auto noClientAuth = clientCa.Issue(clientReq("server-only", false));
  auto good = clientCa.Issue(clientReq("trader-desk-7", true));
  auto exposed = clientCa.Issue(clientReq("exposed-key", true));
  fs::path certs = dir_ / "certs";
  // One reason to be passed over for each of the first three files: an issuer the server does not
  // accept, the wrong use, and a mode that lets others read the key. The good file sorts last, so
  // taking the first file by name would fail the test.
  WriteFile(certs / "a_wrong.pem", wrongIssuer.CertPem() + wrongIssuer.KeyPem(), 0600);
  WriteFile(certs / "b_serveronly.pem", noClientAuth.CertPem() + noClientAuth.KeyPem(), 0600);
  WriteFile(certs / "c_exposed.pem", exposed.CertPem() + exposed.KeyPem(), 0644);  // skipped: readable by others
  WriteFile(certs / "d_good.pem", good.CertPem() + good.KeyPem(), 0600);

  auto serverCert = ca_->Issue({});
  nbsim::LoopbackServer server(nbsim::LoopbackTls{serverCert.CertPem(), serverCert.KeyPem(), clientCa.CertPem(), true});
  auto s = Connect(server.Port());
  ASSERT_TRUE(PumpUntil([&] { return recorder_->Count(kConnectionEstablished) == 1; }));
  // The client can finish its handshake before the server has processed the client's certificate,
  // so the subject needs a wait of its own.
  ASSERT_TRUE(PumpUntil([&] { return !server.ClientCertSubject().empty(); }));
  EXPECT_NE(server.ClientCertSubject().find("CN=trader-desk-7"), std::string::npos);
  // The folder belongs to the whole suite; without this the other tests would find these
  // certificates.
  fs::remove_all(certs);
  fs::create_directories(certs);
}

TEST(ClientCertificateStoreTest, LoadsPkcs12AndSkipsFilesOthersCanRead) {
  nbsim::TestCertificateAuthority ca("Store CA");
  nbsim::CertRequest r;
  r.commonName = "p12-user";
  r.clientAuth = true;
  auto c = ca.Issue(r);
  fs::path dir = fs::temp_directory_path() / ("nbstore_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The zeros leave the algorithms and iteration counts at the OpenSSL defaults. The call takes no
  // ownership of the key or the certificate, which are used again for the PEM file below.
  PKCS12* p12 = PKCS12_create("", "p12-user", c.key.get(), c.cert.get(), nullptr, 0, 0, 0, 0, 0);
  ASSERT_NE(p12, nullptr);
  {
    BIO* bio = BIO_new_file((dir / "user.p12").c_str(), "wb");
    i2d_PKCS12_bio(bio, p12);
    // Freeing the BIO writes out and closes the file, which must happen before the store loads it.
    BIO_free(bio);
  }
  PKCS12_free(p12);
  ::chmod((dir / "user.p12").c_str(), 0600);
  // The same certificate and key with read permission for the group. That bit alone must keep the
  // file out, so a store that ignored modes would not end up with just the entry from the PKCS12
  // file.
  WriteFile(dir / "open.pem", c.CertPem() + c.KeyPem(), 0640);
  ClientCertificateStore store;
  store.Load(dir.string());
  // Stops the test on any other count, as the next line reads the first entry.
  ASSERT_EQ(store.Entries().size(), 1u);
  EXPECT_NE(SubjectText(store.Entries()[0].cert.get()).find("p12-user"), std::string::npos);
  fs::remove_all(dir);
}

}  // namespace
