// nimbrel-quote-load: the simulated quote server as a load generator. Serves one client on
// 127.0.0.1, and once it has logged in streams the synthetic market at a given rate in
// bursts, until the time is up or the client goes away.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "sim/QuoteMarket.h"
#include "sim/QuoteServer.h"

namespace {
const char* kUsage =
    "Usage: nimbrel-quote-load [--port N] [--symbols A,B,...] [--rate N] [--burst N] [--seconds N]\n"
    "                          [--seed N] [--plain | --binary]\n"
    "  Prints \"quote <port>\", waits for a client's login, then sends --rate messages per second\n"
    "  (default 100000) in bursts of --burst messages (default 100) for --seconds (default 10).";
}  // namespace

int main(int argc, char** argv) {
  long port = 0, rate = 100'000, burst = 100, seconds = 10;
  uint64_t seed = 1;
  bool plain = false, binary = false;
  std::vector<std::string> symbols = {"AAPL", "MSFT", "IBM", "XYZ"};
  for (int i = 1; i < argc; ++i) {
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
    else if (!std::strcmp(argv[i], "--symbols") && i + 1 < argc) {
      symbols.clear();
      std::stringstream ss(argv[++i]);
      std::string s;
      while (std::getline(ss, s, ','))
        if (!s.empty()) symbols.push_back(s);
      ok = !symbols.empty();
    } else ok = false;
    if (!ok) {
      std::fprintf(stderr, "%s\n", kUsage);
      return 2;
    }
  }
  nbsim::QuoteServer server;
  server.SetLogin({false, 2, plain ? 0 : 4, ""});
  uint16_t bound = server.Start(static_cast<uint16_t>(port));
  if (!bound) {
    std::fprintf(stderr, "nimbrel-quote-load: cannot listen on port %ld\n", port);
    return 1;
  }
  std::printf("quote %u\n", static_cast<unsigned>(bound));
  std::fflush(stdout);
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
    for (long i = 0; i < burst; ++i) bytes += nbsim::quote::QuoteMarket::Encode(encoder, market.Next(), binary);
    if (!server.Send(bytes)) break;
    sent += burst;
    // Pace the bursts to the rate.
    auto due = start + std::chrono::microseconds(sent * 1'000'000 / rate);
    std::this_thread::sleep_until(due);
  }
  double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("sent %ld messages in %.2f s (%.0f/s), checksum %016llx\n", sent, elapsed, sent / elapsed,
              static_cast<unsigned long long>(market.Checksum()));
  return 0;
}
