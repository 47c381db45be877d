// The simulator's moving market streamed to one client on loopback: the demo universe's
// level 1 and prints of every stock and the indexes, the walk at a set rate, the client reading and splitting messages as fast as it can. Reports
// the updates reached per second at the client and the server thread's CPU per 100,000
// updates (the walk, the book and the encoding).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>

#include <boost/asio.hpp>

#include "sim/LiveMarket.h"
#include "sim/QuoteServer.h"
#include "sim/ScenarioBook.h"

namespace {

namespace asio = boost::asio;
using asio::ip::tcp;

void BM_MarketStreamToOneClient(benchmark::State& state) {
  const double rate = static_cast<double>(state.range(0));
  constexpr uint64_t kUpdates = 1'000'000;
  for (auto _ : state) {
    auto universe = nbsim::Universe::Load(NB_SIM_DATA_DIR "/universe.txt");
    if (!universe) {
      state.SkipWithError("no universe");
      return;
    }
    std::string subscriptions = "OQbench@";
    for (const auto& s : universe->stocks) subscriptions += "1D" + s.symbol + "@TD" + s.symbol + "@";
    for (const auto& i : universe->indexes) subscriptions += "DD" + i.symbol + "@";
    auto book = std::make_shared<nbsim::ScenarioBook>();
    auto market = std::make_shared<nbsim::LiveMarket>(1, *universe, book);
    nbsim::QuoteServer server;
    server.ShowBook(book);
    server.SetStreamBound(16u << 20);  // below the 32 MiB that drops a session
    const uint16_t port = server.Start(0);
    server.Stream(market, 0);
    asio::io_context io;
    tcp::socket socket(io);
    socket.connect({asio::ip::make_address("127.0.0.1"), port});
    asio::write(socket, asio::buffer(subscriptions));
    server.WaitForSubscription("D", universe->indexes.back().symbol, true);
    const auto before = server.Stats();
    const auto start = std::chrono::steady_clock::now();
    server.SetMarketRate(rate);
    uint64_t messages = 0;
    char buf[1 << 16];
    while (messages < kUpdates) {
      const size_t n = socket.read_some(asio::buffer(buf));
      for (const char* p = buf; (p = static_cast<const char*>(std::memchr(p, '@', buf + n - p))); ++p) ++messages;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto after = server.Stats();
    const double sent = static_cast<double>(after.messages - before.messages);
    state.counters["updates_per_s"] = static_cast<double>(messages) / seconds;
    state.counters["steps_per_s"] = static_cast<double>(after.steps - before.steps) / seconds;
    state.counters["server_cpu_ms_per_100k"] = (after.cpuSeconds - before.cpuSeconds) * 1e3 / sent * 1e5;
    state.counters["skipped"] = static_cast<double>(after.skipped - before.skipped);
  }
}
// At 100,000 and 300,000 steps a second.
BENCHMARK(BM_MarketStreamToOneClient)->Arg(100'000)->Arg(300'000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
