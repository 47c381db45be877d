// A TLS conversation between an in-process server and client over memory buffers, after the
// same conversation through the pass-through handlers.
#include <openssl/ssl.h>

#include <memory>
#include <string>

#include "admin/diag/SelfTestSuites.h"
#include "net/BufferReceiver.h"
#include "net/PassthroughHandler.h"
#include "net/SslContext.h"
#include "net/SslHandler.h"
#include "net/SslHelpers.h"

using nbnet::EvpKey;
using nbnet::MakeSelfSignedCert;
using nbnet::SslCheck;
using nbnet::X509Cert;
using nbnet::buffer_receiver;
using nbnet::open_ssl_connection;
using nbnet::open_ssl_stream;
using nbnet::passthrough_handler;
using nbnet::ssl_context;
using nbnet::ssl_handler;

namespace nbadmin {

namespace {

// Turns the events of one side into report lines of the conversation's case, labelled with the
// side's name. It keeps a reference and a bare pointer, so the case and the name must outlive it.
class info_connection : public open_ssl_connection {
 public:
  info_connection(parent_test_case& c, const char* name) : case_(c), name_(name) {}
  void on_connected() override { case_.report(name_, "connected"); }
  void on_close_notify_sent() override { case_.report(name_, "close notify sent"); }
  void on_close_notify_received() override { case_.report(name_, "close notify received"); }
  void on_received(size_t n) { case_.report(name_, "received " + std::to_string(n)); }

 private:
  parent_test_case& case_;
  const char* name_;
};

// Collects what one side delivers; it always has room.
class string_receiver : public buffer_receiver {
 public:
  explicit string_receiver(info_connection& c) : connection_(c) {}
  // Takes data either written in place into the tail lent by get_buffer or held elsewhere. Both
  // paths settle the loan, so text holds delivered bytes only.
  size_t commit(std::span<const char> data) override {
    // In-place data begins exactly where the lent tail begins, so only the unused rest is cut.
    // With 10 bytes held and 16 lent, text is 26 long; committing 5 leaves 26 - 16 + 5 = 15.
    if (lent_ && data.data() == text.data() + text.size() - lent_) {
      text.resize(text.size() - lent_ + data.size());
    } else {
      // Data from elsewhere: the unused tail goes first, or its filler bytes would stay in the
      // middle of the text.
      text.resize(text.size() - lent_);
      text.append(data.data(), data.size());
    }
    lent_ = 0;
    connection_.on_received(data.size());
    return data.size();
  }
  std::optional<std::span<char>> get_buffer(size_t n) override {
    // The loan is made by growing text itself, so the span is good only until text next changes
    // size. A commit must settle it before another is taken.
    text.resize(text.size() + n);
    lent_ = n;
    return std::span<char>(text.data() + text.size() - n, n);
  }
  std::string text;

 private:
  info_connection& connection_;
  size_t lent_ = 0;
};

// The peer handler as the sink of a handler's socket bytes.
class peer_sink : public buffer_receiver {
 public:
  explicit peer_sink(open_ssl_stream& peer) : peer_(peer) {}
  // The peer's own count is handed back, so the sending side sees how much was taken.
  size_t commit(std::span<const char> data) override { return peer_.receive(data); }
  std::optional<std::span<char>> get_buffer(size_t n) override { return peer_.get_receive_buffer(n); }

 private:
  open_ssl_stream& peer_;
};

std::string SampleText(const char* firstLine, size_t length) {
  std::string text = std::string(firstLine) + "\n";
  // Numbered lines make every stretch of the sample differ, so a lost, repeated or misplaced block
  // shows up in the comparison. The last line is cut to reach the exact length.
  for (int line = 1; text.size() < length; ++line) {
    text += "line " + std::to_string(line) + ": the quick brown fox jumps over the lazy dog\n";
  }
  text.resize(length);
  return text;
}

void RunHandlerConversation(parent_test_case& parent, const char* name, open_ssl_stream& server,
                            open_ssl_stream& client) {
  test_case conversation(parent, name);
  info_connection serverInfo(conversation, "server"), clientInfo(conversation, "client");
  string_receiver serverReceived(serverInfo), clientReceived(clientInfo);
  peer_sink toClient(client), toServer(server);
  // Both handlers get pointers to locals of this function. They outlive the call, so the pointers
  // are cleared again at its end.
  server.connection = &serverInfo;
  server.sender = &toClient;
  server.receiver = &serverReceived;
  client.connection = &clientInfo;
  client.sender = &toServer;
  client.receiver = &clientReceived;

  // Built once and shared by both conversations. The lengths differ so that the two directions do
  // not finish together.
  static const std::string serverText = SampleText("ServerInput", 8765);
  static const std::string clientText = SampleText("ClientInput", 2459);
  std::string_view serverView(serverText), clientView(clientText);
  // Runs the server until it has nothing to do, then gives the client one step, and stops when the
  // client is idle too. The outer loop is capped, so two sides that keep each other busy end in
  // failed checks.
  auto pump = [&] {
    for (int rounds = 0; rounds < 100000; ++rounds) {
      while (server.process(serverView)) {
      }
      if (!client.process(clientView)) return;
    }
  };
  pump();
  // Each side starts its close and the pump carries it across before the other side closes. The
  // calls after the last pump only fetch the outcome; the checks want 1, which OpenSSL's
  // SSL_shutdown gives once both close notifies have passed.
  client.shutdown();
  pump();
  server.shutdown();
  pump();
  const int clientShutdown = client.shutdown();
  const int serverShutdown = server.shutdown();
  test_check(conversation, clientShutdown == 1, "ClientShutdown");
  test_check(conversation, serverShutdown == 1, "ServerShutdown");
  // The label names the side that sent the text, so "Server" compares what the client received.
  test_check(conversation, clientReceived.text == serverText, "Server");
  test_check(conversation, serverReceived.text == clientText, "Client");
  server.connection = client.connection = nullptr;
  server.sender = client.sender = server.receiver = client.receiver = nullptr;
}

}  // namespace

void ssl_test(test_case& t) {
  test_case suite(t, "ssl_test");
  {
    // The plain handlers go first: a failure here as well points to the harness rather than to
    // TLS.
    passthrough_handler server, client;
    RunHandlerConversation(suite, "passthrough_handler", server, client);
  }
  constexpr uint64_t kOptions = 0x80000850;
  EvpKey key = EvpKey::Create();
  X509Cert cert = MakeSelfSignedCert(key, "US", "NY", "locality", "localhost");
  ssl_context serverContext(TLS_method(), TLS1_2_VERSION, kOptions, SSL_VERIFY_NONE, &cert, &key);
  auto server = std::make_unique<ssl_handler>(serverContext, 0);
  // The client presents no certificate, so it gets an empty one and an empty key.
  X509Cert noCert;
  SslCheck("x509_cert");
  EvpKey noKey;
  SslCheck("evp_key");
  ssl_context clientContext(TLS_method(), TLS1_2_VERSION, kOptions, SSL_VERIFY_NONE, &noCert, &noKey);
  auto client = std::make_unique<ssl_handler>(clientContext, 1);
  if (!test_check(suite, server->native() != nullptr, "SSLSetupServer")) return;
  if (test_check(suite, client->native() != nullptr, "SSLSetupClient")) {
    RunHandlerConversation(suite, "ssl_handler", *server, *client);
  }
  // The handlers are released before the last check, so that it also covers their release.
  client.reset();
  server.reset();
  SslCheck("ssl_handler");
}

}  // namespace nbadmin
