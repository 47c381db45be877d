/*
 * Drives the TLS handlers and the passthrough handler entirely in memory: no socket is opened, and
 * Pump hands each side's ciphertext to the other as plain strings. An Endpoint is attached to each
 * stream; it counts the connection callbacks and holds the clear text still to send, the bytes to
 * go to the peer and the clear text that arrived. A typical test builds two contexts, attaches the
 * Endpoints, fills outgoing, pumps until both sides rest and then reads counters and buffers. The
 * certificate authority and one good certificate are made once and shared by the suite.
 */
#include "net/SslHandler.h"

#include <gtest/gtest.h>
#include <openssl/x509v3.h>

#include <ctime>
#include <string>
#include <vector>

#include "net/NetLog.h"
#include "net/PassthroughHandler.h"
#include "sim/peers/TestCertificateAuthority.h"

using nbnet::EvpKey;
using nbnet::IssuerText;
using nbnet::MakeSelfSignedCert;
using nbnet::SslInfoText;
using nbnet::SubjectText;
using nbnet::X509Cert;
using nbnet::buffer_receiver;
using nbnet::open_ssl_connection;
using nbnet::open_ssl_stream;
using nbnet::passthrough_handler;
using nbnet::ssl_context;
using nbnet::ssl_handler;
using nbnet::x509_store_ctx_view;

namespace {

constexpr uint64_t kOptions = 0x80000850;

// A sink that lends its own memory (so the SSL_pending path fills it directly).
struct LendingSink : buffer_receiver {
  std::string data;
  // Length of the tail of data handed out by the latest get_buffer and not yet committed; zero
  // when nothing is on loan.
  size_t lent = 0;
  size_t limit = SIZE_MAX;
  std::optional<std::span<char>> get_buffer(size_t n) override {
    // The inner min keeps the subtraction from wrapping once data is past limit: with a limit of
    // 10 and 12 bytes held, 10 - 10 leaves 0 and the loan is an empty span.
    n = std::min(n, limit - std::min(limit, data.size()));
    data.resize(data.size() + n);
    lent = n;
    return std::span<char>(data.data() + data.size() - n, n);
  }
  size_t commit(std::span<const char> s) override {
    // A span that starts at the lent tail was filled in place, so its bytes are in data already
    // and appending them would double them. Other memory is copied.
    if (lent && s.data() == data.data() + data.size() - lent) {
      size_t n = s.size();
      lent = 0;
      return n;
    }
    lent = 0;
    data.append(s.data(), s.size());
    return s.size();
  }
};

struct Endpoint : open_ssl_connection {
  // Counts, not flags, so that a callback fired twice fails the checks for 1.
  int connected = 0, sentClose = 0, receivedClose = 0;
  LendingSink sender, receiver;
  std::string outgoing;
  void on_connected() override { ++connected; }
  void on_close_notify_sent() override { ++sentClose; }
  void on_close_notify_received() override { ++receivedClose; }
  // The stream is given bare pointers to this object and its sinks, so the Endpoint must stay
  // alive and unmoved while the stream can call them.
  void Attach(open_ssl_stream& s) {
    s.connection = this;
    s.sender = &sender;
    s.receiver = &receiver;
  }
};

// Runs both handlers until neither makes progress; ciphertext crosses in between.
void Pump(open_ssl_stream& a, Endpoint& ea, open_ssl_stream& b, Endpoint& eb) {
  // The cap turns two handlers that answer each other for ever into a failure instead of a hang.
  for (int round = 0; round < 1000; ++round) {
    // process shortens the view by what it took, so the old size less the rest is the count to
    // erase: "hello@" offered and nothing left erases 6 bytes.
    std::string_view va(ea.outgoing), vb(eb.outgoing);
    bool pa = a.process(va), pb = b.process(vb);
    ea.outgoing.erase(0, ea.outgoing.size() - va.size());
    eb.outgoing.erase(0, eb.outgoing.size() - vb.size());
    // Noted before the buffers are drained: bytes delivered in this round may give the other side
    // work that only its next process call shows, so another round is due.
    bool moved = !ea.sender.data.empty() || !eb.sender.data.empty();
    if (!ea.sender.data.empty()) b.receive(std::span<const char>(ea.sender.data)), ea.sender.data.clear();
    if (!eb.sender.data.empty()) a.receive(std::span<const char>(eb.sender.data)), eb.sender.data.clear();
    if (!pa && !pb && !moved) return;
  }
  // FAIL returns from Pump only; the calling test goes on to its own checks.
  FAIL() << "handlers never settled";
}

class SslHandlerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ca_ = new nbsim::TestCertificateAuthority();
    good_ = new nbsim::IssuedCert(ca_->Issue({}));
  }
  static void TearDownTestSuite() {
    delete good_;
    delete ca_;
  }

  // With SSL_VERIFY_NONE the server asks the client for no certificate.
  std::unique_ptr<ssl_context> ServerCtx(const nbsim::IssuedCert& c) {
    return std::make_unique<ssl_context>(TLS_method(), TLS1_2_VERSION, kOptions, SSL_VERIFY_NONE, &c.cert, &c.key);
  }
  std::unique_ptr<ssl_context> ClientCtx(bool trust = true) {
    auto ctx = std::make_unique<ssl_context>(TLS_method(), TLS1_2_VERSION, kOptions, SSL_VERIFY_PEER, nullptr, nullptr);
    if (trust) ca_->Trust(ctx->native());
    return ctx;
  }

  static nbsim::TestCertificateAuthority* ca_;
  static nbsim::IssuedCert* good_;
};

nbsim::TestCertificateAuthority* SslHandlerTest::ca_ = nullptr;
nbsim::IssuedCert* SslHandlerTest::good_ = nullptr;

TEST_F(SslHandlerTest, HandshakeThenClearTextBothWaysAndCloseNotify) {
  auto sctx = ServerCtx(*good_);
  auto cctx = ClientCtx();
  ssl_handler server(*sctx, 0), client(*cctx, 1, std::string("localhost"));
  Endpoint es, ec;
  es.Attach(server);
  ec.Attach(client);
  std::string big(5000, 'q');
  big[0] = 'A';
  big.back() = 'Z';
  // Both sides have clear text waiting before the handshake starts, so one Pump covers the
  // handshake and the data in both directions.
  ec.outgoing = "hello@";
  es.outgoing = big;
  Pump(client, ec, server, es);
  EXPECT_EQ(ec.connected, 1);
  EXPECT_EQ(es.connected, 1);
  EXPECT_EQ(es.receiver.data, "hello@");
  EXPECT_EQ(ec.receiver.data, big);  // longer than the 64-byte first read
  EXPECT_TRUE(ec.outgoing.empty());

  client.shutdown();
  Pump(client, ec, server, es);
  EXPECT_EQ(ec.sentClose, 1);
  EXPECT_EQ(es.receivedClose, 1);
}

// Receiving reads clear text whatever the handshake's state: the bytes that end the client's
// handshake and carry the server's first words hand those words to the receiver at once.
TEST_F(SslHandlerTest, ReceiveReadsClearTextThatCameWithTheHandshakesLastFlight) {
  auto sctx = ServerCtx(*good_);
  // In a full TLS 1.2 handshake the server sends the last Finished, so its final flight can also
  // carry clear text. In TLS 1.3 the client finishes last and the four steps below would not fit.
  ASSERT_EQ(SSL_CTX_set_max_proto_version(sctx->native(), TLS1_2_VERSION), 1);  // the server ends last
  auto cctx = ClientCtx();
  ssl_handler server(*sctx, 0), client(*cctx, 1, std::string("localhost"));
  Endpoint es, ec;
  es.Attach(server);
  ec.Attach(client);
  // Half a Pump round in one direction, so that the test can stop between flights. A failed ASSERT
  // in here leaves the lambda, not the test.
  auto step = [](open_ssl_stream& from, Endpoint& ef, open_ssl_stream& to) {
    std::string_view view(ef.outgoing);
    from.process(view);
    ef.outgoing.erase(0, ef.outgoing.size() - view.size());
    ASSERT_FALSE(ef.sender.data.empty());
    to.receive(std::span<const char>(ef.sender.data));
    ef.sender.data.clear();
  };
  step(client, ec, server);  // hello
  step(server, es, client);  // certificate and key exchange
  step(client, ec, server);  // key exchange and finished
  // Queued before the server's last step, so that one process call both ends its handshake and
  // encrypts these words, and the client gets them in a single receive.
  es.outgoing = "greeting@";
  step(server, es, client);  // finished, then the server's first words
  EXPECT_EQ(ec.receiver.data, "greeting@");
  EXPECT_EQ(ec.connected, 0) << "not yet reported: that is the next process call's";
  std::string_view none;
  client.process(none);
  EXPECT_EQ(ec.connected, 1);
  EXPECT_EQ(ec.receiver.data, "greeting@");
}

// A host-name, expiry or trust failure must end the handshake, not be logged and ignored.
TEST_F(SslHandlerTest, VerificationFailuresEndTheHandshake) {
  // The client contexts trust only ca_, so a certificate from this authority is in order except
  // for its unknown root.
  nbsim::TestCertificateAuthority other("Other CA");
  nbsim::CertRequest wrongHost;
  wrongHost.commonName = "other.example";
  wrongHost.dnsNames = {"other.example"};
  // Emptied as well, so that other.example is the only name the certificate can match.
  wrongHost.ipAddresses = {};
  nbsim::CertRequest expired;
  expired.notBeforeSeconds = -10 * 86400;
  expired.notAfterSeconds = -86400;
  struct Case {
    const char* name;
    nbsim::IssuedCert cert;
    std::string host;
  } cases[] = {
      {"wrong host", ca_->Issue(wrongHost), "localhost"},
      {"expired", ca_->Issue(expired), "localhost"},
      {"untrusted", other.Issue({}), "localhost"},
      {"address not in certificate", ca_->Issue({}), "127.0.0.2"},
  };
  for (auto& c : cases) {
    std::vector<std::string> logs;
    // The sink outlives this statement and holds logs by reference, so it is taken down again
    // before logs leaves scope.
    nbnet::SetNetLogSink([&](std::string_view cat, std::string_view, bool) { logs.emplace_back(cat); });
    auto sctx = ServerCtx(c.cert);
    auto cctx = ClientCtx();
    int verifyFailures = 0;
    // The verdict is passed back unchanged: OpenSSL goes by the returned value, and a 1 here would
    // accept the refused certificate.
    cctx->set_verify_callback([&](ssl_context&, int ok, x509_store_ctx_view) {
      if (!ok) ++verifyFailures;
      return ok;
    });
    ssl_handler server(*sctx, 0), client(*cctx, 1, c.host);
    Endpoint es, ec;
    es.Attach(server);
    ec.Attach(client);
    // Waiting from the start, so a client that sent data in spite of the failed check would show
    // it in the server's receiver.
    ec.outgoing = "secret@";
    Pump(client, ec, server, es);
    nbnet::SetNetLogSink(nullptr);
    EXPECT_EQ(ec.connected, 0) << c.name;
    EXPECT_TRUE(client.failed()) << c.name;
    // The failed client reports both closing steps once, although it never reported being
    // connected.
    EXPECT_EQ(ec.sentClose, 1) << c.name;
    EXPECT_EQ(ec.receivedClose, 1) << c.name;
    EXPECT_GE(verifyFailures, 1) << c.name;
    EXPECT_TRUE(es.receiver.data.empty()) << c.name;
    EXPECT_FALSE(logs.empty()) << c.name;
  }
}

TEST_F(SslHandlerTest, AddressTextIsCheckedAgainstIpEntries) {
  auto sctx = ServerCtx(*good_);
  auto cctx = ClientCtx();
  ssl_handler server(*sctx, 0), client(*cctx, 1, std::string("127.0.0.1"));
  Endpoint es, ec;
  es.Attach(server);
  ec.Attach(client);
  Pump(client, ec, server, es);
  EXPECT_EQ(ec.connected, 1);
  EXPECT_FALSE(client.failed());
}

TEST_F(SslHandlerTest, InfoCallbackNamesStateChanges) {
  auto sctx = ServerCtx(*good_);
  auto cctx = ClientCtx();
  ssl_handler server(*sctx, 0), client(*cctx, 1, std::string("localhost"));
  std::vector<std::string> lines;
  client.set_info_callback([&](ssl_handler& h, int where, int ret) { lines.push_back(SslInfoText(where, ret, h.native())); });
  Endpoint es, ec;
  es.Attach(server);
  ec.Attach(client);
  Pump(client, ec, server, es);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front().rfind("where=", 0), 0u);
  EXPECT_NE(lines.front().find(" ret="), std::string::npos);
  auto any = [&](const char* part) {
    for (auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(any(" HANDSHAKE_START"));
  EXPECT_TRUE(any(" CONNECT LOOP("));
  // 2 + 4096 + 4 = 4102. No handle is passed, so the parentheses that otherwise hold the state
  // stay empty.
  EXPECT_EQ(SslInfoText(SSL_CB_EXIT | SSL_ST_CONNECT | SSL_CB_READ, 1), "where=4102 ret=1 CONNECT EXIT() READ");
}

TEST_F(SslHandlerTest, SelfSignedCertificateForTheListener) {
  EvpKey key = EvpKey::Create();
  ASSERT_TRUE(key);
  EXPECT_EQ(EVP_PKEY_get_bits(key.get()), 2048);
  time_t before = time(nullptr);
  X509Cert cert = MakeSelfSignedCert(key, "US", "NY", "locality", "localhost");
  ASSERT_TRUE(cert);
  EXPECT_EQ(SubjectText(cert.get()), "C = US, ST = NY, L = locality, CN = localhost");
  EXPECT_EQ(IssuerText(cert.get()), SubjectText(cert.get()));
  EXPECT_EQ(X509_get_signature_nid(cert.get()), NID_RSA_SHA3_256);
  int days = 0, secs = 0;
  ASN1_TIME_diff(&days, &secs, X509_get0_notBefore(cert.get()), X509_get0_notAfter(cert.get()));
  // ASN1_TIME_diff splits the span into whole days and left-over seconds; eight days make 8 *
  // 86400 = 691200.
  EXPECT_EQ(days * 86400 + secs, 691200);
  time_t nb = 0;
  // X509_cmp_time gives -1 for a time at or before the one passed. The two seconds leave room for
  // the clock to move on while the certificate is made.
  EXPECT_EQ(X509_cmp_time(X509_get0_notBefore(cert.get()), &(nb = before + 2)), -1);

  // The listener's own certificate serves a client that does not verify.
  ssl_context sctx(TLS_method(), TLS1_2_VERSION, kOptions, SSL_VERIFY_NONE, &cert, &key);
  ssl_context cctx(TLS_method(), TLS1_2_VERSION, kOptions, SSL_VERIFY_NONE, nullptr, nullptr);
  ssl_handler server(sctx, 0), client(cctx, 1);
  Endpoint es, ec;
  es.Attach(server);
  ec.Attach(client);
  ec.outgoing = "x@";
  Pump(client, ec, server, es);
  EXPECT_EQ(es.receiver.data, "x@");
}

// Each process call that gets something done returns true, and false means there is nothing left
// to do: first the connect, then the send, then rest; after shutdown, two more calls for the two
// closing callbacks.
TEST(PassthroughHandlerTest, ConnectsSendsAndClosesInTwoSteps) {
  passthrough_handler h;
  Endpoint e;
  e.Attach(h);
  std::string_view out = "abc@";
  EXPECT_TRUE(h.process(out));
  EXPECT_EQ(e.connected, 1);
  EXPECT_TRUE(h.process(out));
  EXPECT_EQ(e.sender.data, "abc@");
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(h.process(out));
  // The length of 3 leaves out the literal's terminating null.
  h.receive(std::span<const char>("in@", 3));
  EXPECT_EQ(e.receiver.data, "in@");
  EXPECT_EQ(h.shutdown(), 0);
  EXPECT_TRUE(h.process(out));
  EXPECT_EQ(e.sentClose, 1);
  EXPECT_TRUE(h.process(out));
  EXPECT_EQ(e.receivedClose, 1);
  EXPECT_FALSE(h.process(out));
}

}  // namespace
