// nimbrel-quote-load: the simulated quote server as a load generator. Serves one client on
// 127.0.0.1, and once it has logged in streams the synthetic market at a given rate in
// bursts, until the time is up or the client goes away. With --walk it streams the moving
// market instead (the demo universe's walk, --rate steps a second) for what the client
// subscribes to, and reports the server thread's CPU per 100,000 updates.
#include <chrono>
#include <memory>
#include <optional>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "sim/LiveMarket.h"
#include "sim/QuoteMarket.h"
#include "sim/QuoteServer.h"
#include "sim/ScenarioBook.h"

namespace {
const char* kUsage =
    "Usage: nimbrel-quote-load [--port N] [--symbols A,B,...] [--rate N] [--burst N] [--seconds N]\n"
    "                          [--seed N] [--plain | --binary] [--walk [--universe FILE]]\n"
    "  Prints \"quote <port>\", waits for a client's login, then sends --rate messages per second\n"
    "  (default 100000) in bursts of --burst messages (default 100) for --seconds (default 10).\n"
    "  --walk: the moving market instead, --rate steps a second over the universe's stocks, each\n"
    "  update of what the client subscribed to sent as the walk makes it (from its first\n"
    "  subscription on); at the end the updates sent and the server's CPU per 100,000 of them.";
}  // namespace

// Parses the options, starts the server, then runs one of two loads: the walk, which the server
// streams by itself while this thread sleeps, or the synthetic market, whose messages this thread
// makes and sends. Returns 2 for bad options, 1 when the port or the universe file fails, and 0 at
// the end of the time or when a send fails.
int main(int argc, char** argv) {
  long port = 0, rate = 100'000, burst = 100, seconds = 10;
  uint64_t seed = 1;
  bool plain = false, binary = false, walk = false;
  std::string universeFile = NB_SIM_DATA_DIR "/universe.txt";
  std::vector<std::string> symbols = {"AAPL", "MSFT", "IBM", "XYZ"};
  for (int i = 1; i < argc; ++i) {
    // Takes the argument after the option and moves i past it. False at the end of the list, for
    // trailing characters ("12x" stops at the x) and for a negative value; the callers add their
    // own limits.
    auto next = [&](long& v) {
      if (i + 1 >= argc) return false;
      char* end = nullptr;
      v = std::strtol(argv[++i], &end, 10);
      return *end == 0 && v >= 0;
    };
    bool ok = true;
    if (!std::strcmp(argv[i], "--port")) ok = next(port) && port <= 65535;
    else if (!std::strcmp(argv[i], "--rate")) ok = next(rate) && rate > 0;
    else if (!std::strcmp(argv[i], "--burst")) ok = next(burst) && burst > 0;
    else if (!std::strcmp(argv[i], "--seconds")) ok = next(seconds);
    else if (!std::strcmp(argv[i], "--seed")) {
      long s = 0;
      ok = next(s);
      seed = static_cast<uint64_t>(s);
    } else if (!std::strcmp(argv[i], "--plain")) plain = true;
    else if (!std::strcmp(argv[i], "--binary")) binary = true;
    else if (!std::strcmp(argv[i], "--walk")) walk = true;
    else if (!std::strcmp(argv[i], "--universe") && i + 1 < argc) universeFile = argv[++i];
    else if (!std::strcmp(argv[i], "--symbols") && i + 1 < argc) {
      symbols.clear();
      std::stringstream ss(argv[++i]);
      std::string s;
      while (std::getline(ss, s, ','))
        if (!s.empty()) symbols.push_back(s);
      // Empty names are dropped, so "A,,B" gives A and B. A list without a name is refused, since
      // QuoteMarket picks its symbol with a remainder by the list's size.
      ok = !symbols.empty();
    } else ok = false;
    if (!ok) {
      std::fprintf(stderr, "%s\n", kUsage);
      return 2;
    }
  }
  nbsim::QuoteServer server;
  // The 4 in the login flags is what the server's encoders test for the update form; --plain
  // clears it, and the encoder further down is set to match.
  server.SetLogin({false, 2, plain ? 0 : 4, ""});
  uint16_t bound = server.Start(static_cast<uint16_t>(port));
  if (!bound) {
    std::fprintf(stderr, "nimbrel-quote-load: cannot listen on port %ld\n", port);
    return 1;
  }
  std::printf("quote %u\n", static_cast<unsigned>(bound));
  // Flushed at once: output into a pipe is buffered, and a program that waits for the port before
  // it connects would not see the line.
  std::fflush(stdout);
  if (walk) {
    std::optional<nbsim::Universe> universe = nbsim::Universe::Load(universeFile);
    if (!universe) {
      std::fprintf(stderr, "nimbrel-quote-load: cannot read the universe %s\n", universeFile.c_str());
      return 1;
    }
    auto book = std::make_shared<nbsim::ScenarioBook>();
    auto market = std::make_shared<nbsim::LiveMarket>(seed, std::move(*universe), book);
    server.ShowBook(book);
    server.AnswerSubscriptionsWithSnapshots(true);
    server.SetStreamBound(16u << 20);
    // At rate 0 the market is attached and its symbols become known, but no step is made until
    // SetMarketRate is called below.
    server.Stream(market, 0);
    while (!server.WaitForRequest("OQ")) {
    }
    // The first level 1 subscription starts the walk.
    while (!server.WaitForRequest("1D")) {
    }
    // The server's counters keep adding up, so the report uses the difference of two readings.
    const auto before = server.Stats();
    const auto start = std::chrono::steady_clock::now();
    server.SetMarketRate(static_cast<double>(rate));
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    server.SetMarketRate(0);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto after = server.Stats();
    const double sent = static_cast<double>(after.messages - before.messages);
    // The CPU figure, by example: 0.5 s for 250,000 updates is 500 ms / 250,000 * 100,000 = 200
    // ms. Without an update it is 0 rather than a division by zero.
    std::printf("walk: %.0f steps/s, sent %.0f updates in %.2f s (%.0f/s), %llu left out for a slow reader, "
                "server CPU %.1f ms per 100k updates (%.0f%% of a core)\n",
                static_cast<double>(after.steps - before.steps) / elapsed, sent, elapsed, sent / elapsed,
                static_cast<unsigned long long>(after.skipped - before.skipped),
                sent > 0 ? (after.cpuSeconds - before.cpuSeconds) * 1e3 / sent * 1e5 : 0.0,
                (after.cpuSeconds - before.cpuSeconds) / elapsed * 100);
    return 0;
  }
  while (!server.WaitForRequest("OQ")) {
  }
  nbsim::quote::QuoteMarket market(seed, symbols);
  nbsim::quote::Encoder encoder;
  encoder.update = !plain;
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const auto stop = start + std::chrono::seconds(seconds);
  long sent = 0;
  while (Clock::now() < stop) {
    std::string bytes;
    // The clock is read only between bursts, so a burst once begun is made and sent whole even if
    // the time runs out meanwhile.
    for (long i = 0; i < burst; ++i) bytes += nbsim::quote::QuoteMarket::Encode(encoder, market.Next(), binary);
    if (!server.Send(bytes)) break;
    sent += burst;
    // Pace the bursts to the rate.
    auto due = start + std::chrono::microseconds(sent * 1'000'000 / rate);
    // Due times count from the start, not from the last burst, so a late burst is made up by the
    // next ones, which then do not sleep. At 100,000 a second, 500 messages sent put the next
    // burst at 5,000 microseconds.
    std::this_thread::sleep_until(due);
  }
  double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("sent %ld messages in %.2f s (%.0f/s), checksum %016llx\n", sent, elapsed, sent / elapsed,
              static_cast<unsigned long long>(market.Checksum()));
  return 0;
}
