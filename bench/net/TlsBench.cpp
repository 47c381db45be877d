// Clear text through a client and a server TLS handler over memory buffers,
// against the plain pass-through handlers, in the same run.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "net/PassthroughHandler.h"
#include "net/SslHandler.h"
#include "sim/peers/TestCertificateAuthority.h"

using nbnet::buffer_receiver;
using nbnet::open_ssl_connection;
using nbnet::open_ssl_stream;
using nbnet::passthrough_handler;
using nbnet::ssl_context;
using nbnet::ssl_handler;

namespace {

// Offers no buffer of its own and accepts each committed span whole. The bytes are counted in
// every case but stored only when keep is set.
struct CountingSink : buffer_receiver {
  std::string data;
  size_t total = 0;
  bool keep = false;
  std::optional<std::span<char>> get_buffer(size_t) override { return std::nullopt; }
  size_t commit(std::span<const char> s) override {
    total += s.size();
    if (keep) data.append(s.data(), s.size());
    return s.size();
  }
};

// One side of the connection. The sender sink collects the bytes bound for the peer, so it must
// keep them; the receiver sink only counts the clear text, which avoids a copy inside the
// measurement.
struct End : open_ssl_connection {
  CountingSink sender, receiver;
  void on_connected() override {}
  void on_close_notify_sent() override {}
  void on_close_notify_received() override {}
  void Attach(open_ssl_stream& s) {
    s.connection = this;
    s.sender = &sender;
    s.receiver = &receiver;
    sender.keep = true;
  }
};

// Moves `bytes` of clear text from a to b in 16 KiB writes.
void Transfer(open_ssl_stream& a, End& ea, open_ssl_stream& b, End& eb, size_t bytes) {
  static const std::string chunk(16 * 1024, 'x');
  // The receiver's total grows across iterations, so the goal is set relative to its present
  // value.
  size_t target = eb.receiver.total + bytes;
  size_t sent = 0;
  // The loop ends on what b has received, not on what a has taken in. Once everything is sent, a
  // is still processed with an empty view.
  while (eb.receiver.total < target) {
    std::string_view out;
    if (sent < bytes) out = std::string_view(chunk).substr(0, std::min(chunk.size(), bytes - sent));
    size_t before = out.size();
    a.process(out);
    // process shortens the view by what it accepted. An unaccepted tail is not counted and is
    // offered again on the next round.
    sent += before - out.size();
    if (!ea.sender.data.empty()) {
      b.receive(std::span<const char>(ea.sender.data));
      // The span given to receive points into this string, so it is cleared only after the call.
      ea.sender.data.clear();
    }
    // The reverse direction is served as well, because a TLS peer can have protocol records to
    // send even when it has no clear text.
    std::string_view none;
    b.process(none);
    if (!eb.sender.data.empty()) {
      a.receive(std::span<const char>(eb.sender.data));
      eb.sender.data.clear();
    }
  }
}

// Carries bytes both ways for a fixed fifty rounds with no clear text. The client is passed first
// in the TLS run, as it has to open the handshake.
void Handshake(open_ssl_stream& a, End& ea, open_ssl_stream& b, End& eb) {
  for (int i = 0; i < 50; ++i) {
    std::string_view none;
    a.process(none);
    if (!ea.sender.data.empty()) b.receive(std::span<const char>(ea.sender.data)), ea.sender.data.clear();
    b.process(none);
    if (!eb.sender.data.empty()) a.receive(std::span<const char>(eb.sender.data)), eb.sender.data.clear();
  }
}

constexpr size_t kBytes = 8 * 1024 * 1024;

void BM_TlsMemoryBuffers(benchmark::State& state) {
  nbsim::TestCertificateAuthority ca;
  auto cert = ca.Issue({});
  ssl_context sctx(TLS_method(), TLS1_2_VERSION, 0x80000850, SSL_VERIFY_NONE, &cert.cert, &cert.key);
  ssl_context cctx(TLS_method(), TLS1_2_VERSION, 0x80000850, SSL_VERIFY_PEER, nullptr, nullptr);
  // The client context verifies its peer, so it must trust the issuing test authority before the
  // handshake begins.
  ca.Trust(cctx.native());
  ssl_handler server(sctx, 0), client(cctx, 1, std::string("localhost"));
  End es, ec;
  es.Attach(server);
  ec.Attach(client);
  Handshake(client, ec, server, es);
  for (auto _ : state) Transfer(client, ec, server, es, kBytes);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}

// Uses the same sinks and the same Transfer loop, so the difference from the TLS run is the cost
// of the handlers themselves.
void BM_PassthroughBaseline(benchmark::State& state) {
  passthrough_handler a, b;
  End ea, eb;
  ea.Attach(a);
  eb.Attach(b);
  Handshake(a, ea, b, eb);
  for (auto _ : state) Transfer(a, ea, b, eb, kBytes);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}

}  // namespace

BENCHMARK(BM_PassthroughBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TlsMemoryBuffers)->Unit(benchmark::kMillisecond);
