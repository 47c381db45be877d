// A burst of requests through the window-thread TLS transport to a loopback TLS server: the
// time until the server has them all, and how long a task posted to the service's strand
// right behind the burst waits.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "net/DelimitedServiceDetails.h"
#include "net/InternalMessages.h"
#include "net/NetEnvironment.h"
#include "bench/net/PumpMessages.h"
#include "net/Service.h"
#include "net/ServiceDriverTCPSSL.h"
#include "platform/core/ThreadQueue.h"
#include "platform/core/WindowRegistry.h"
#include "runtime/AppRuntime.h"
#include "runtime/Strand.h"
#include "runtime/WindowThreadPort.h"
#include "sim/peers/LoopbackServer.h"
#include "sim/peers/TestCertificateAuthority.h"

namespace NBPtr = nbrt::NBPtr;

using plat::MSG;

namespace {

constexpr int kRequests = 20'000;

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

class BurstDetails : public nbnet::DelimitedServiceDetails {
 public:
  using DelimitedServiceDetails::DelimitedServiceDetails;
  int32_t GetDriverKind() override { return 0; }
  char GetDelimiter() override { return '@'; }
  // Only sending is measured, so incoming text produces no message.
  NBPtr::buffer_ptr parseMessage(const char*, size_t) override { return {}; }
};

class BurstService : public nbnet::Service {
 public:
  using Service::Service;
  std::shared_ptr<nbnet::ServiceDetails> CreateDetails() override { return std::make_shared<BurstDetails>(this); }
};

using netbench::Pump;

void BM_TlsSendBurst(benchmark::State& state) {
  static bool attached = (nbrt::AppRuntime::AttachMainThread(), true);
  (void)attached;
  static nbsim::TestCertificateAuthority ca;
  // Runs once, before any service is configured, because OpenSSL's default trust lookup takes its
  // file from SSL_CERT_FILE. The process id in the name keeps simultaneous runs from overwriting
  // each other's file.
  static const std::filesystem::path caFile = [] {
    auto p = std::filesystem::temp_directory_path() / ("nbtlsbench_" + std::to_string(::getpid()) + ".pem");
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before the variable points to it.
    std::ofstream(p) << ca.CertPem();
    ::setenv("SSL_CERT_FILE", p.c_str(), 1);
    return p;
  }();
  (void)caFile;
  nbrt::StrandPtr strand = nbrt::Strand::Create(nbrt::AppRuntime::AppPort());
  nbnet::Net().sideQueue = strand->Queue();
  std::vector<NBPtr::buffer_ptr> requests;
  size_t bytes = 0;
  for (int i = 0; i < kRequests; ++i) {
    // Numbers from 100000 to 119999 keep every request at 35 characters. With its delimiter each
    // takes 36 bytes, 720,000 for the burst.
    std::string r = "O|" + std::to_string(100000 + i) + "|AAPL|B|100|187.25|ARCA|DAY";
    // Must come before the move below, which gives the text away. The extra one is the delimiter
    // that ends each message on the wire.
    bytes += r.size() + 1;
    requests.push_back(nbnet::MakeMessage<nbnet::RequestTextMessage>(1, std::move(r)));
  }
  const auto issued = ca.Issue({});
  double probeUs = 0, totalMs = 0;
  int rounds = 0;
  for (auto _ : state) {
    nbsim::LoopbackServer server(nbsim::LoopbackTls{issued.CertPem(), issued.KeyPem(), "", false});
    auto service = std::make_unique<BurstService>("Burst", strand);
    service->Configure("127.0.0.1", server.Port(), true, false);
    service->Start();
    // The handshake runs on this thread: the server's side is awaited on another.
    std::atomic<bool> accepted{false};
    std::thread acceptor([&] { accepted = server.WaitForConnections(1); });
    const bool up = Pump(
        [&] {
          // The cast gives null while there is no TLS driver yet, so the condition stays false. An
          // accepted socket is not enough either: the burst must wait for the secure session.
          auto* tls = dynamic_cast<nbnet::ServiceDriverTCPSSL*>(service->CurrentDriver().get());
          return accepted.load() && tls && tls->IsSecureReady();
        },
        std::chrono::seconds(10));
    acceptor.join();
    if (!up) {
      state.SkipWithError("no connection");
      return;
    }
    Pump([] { return false; }, std::chrono::seconds(0));
    std::atomic<bool> all{false};
    // WaitForBytes blocks, so it has a thread of its own while this one pumps the strand's work.
    std::thread waiter([&] { all = server.WaitForBytes(bytes); });
    std::atomic<int64_t> start{0}, probe{0};
    const int64_t t0 = NowNs();
    // The start is stamped when the burst begins to run, not when it is posted, so the probe
    // measures how long the sends hold back the next task on the strand.
    strand->Post([&] {
      start = NowNs();
      for (auto& r : requests) service->SendIfConnected(nbnet::MessageOf(r));
    });
    strand->Post([&] { probe = NowNs(); });
    const bool done = Pump([&] { return all.load(); }, std::chrono::seconds(60));
    const int64_t t1 = NowNs();
    // Joined before either way out of this round, since the thread refers to the local flag and
    // server.
    waiter.join();
    if (!done) {
      state.SkipWithError("requests missing");
      return;
    }
    // Nanoseconds to microseconds here, and to milliseconds on the next line. The second figure
    // counts from before posting until the pump sees the server's bytes complete.
    probeUs += static_cast<double>(probe - start) / 1000.0;
    totalMs += static_cast<double>(t1 - t0) / 1e6;
    ++rounds;
    // The service is stopped, pumped until disconnected and destroyed while the server and the
    // strand it uses are still alive.
    service->Stop();
    Pump([&] { return !service->IsConnected(); }, std::chrono::seconds(5));
    service.reset();
    Pump([] { return false; }, std::chrono::seconds(0));
  }
  // With no completed round there is nothing to average, and the divisions would be by zero.
  if (rounds) {
    state.counters["strand_wait_us"] = probeUs / rounds;
    state.counters["all_sent_ms"] = totalMs / rounds;
    state.counters["bytes"] = static_cast<double>(bytes);
  }
}

}  // namespace

// Wall time covers connecting and closing as well; all_sent_ms covers the burst alone.
BENCHMARK(BM_TlsSendBurst)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
