// nimbrel-sim: the simulated broker host. Serves the broker protocols on loopback.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include <unistd.h>

#include "sim/ConfigServer.h"
#include "sim/ExecutorServer.h"
#include "sim/QuoteServer.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

const char* kUsage =
    "Usage: nimbrel-sim [--config-port N] [--config-data FILE]\n"
    "  Serves the simulated broker on 127.0.0.1 until interrupted.\n"
    "  --config-port N    configuration server port (0: any free port; printed as \"config <port>\")\n"
    "  --config-data FILE configuration trees and users (default: the demo data)\n"
    "  --executor-port N  order executor port (0: any free port; printed as \"executor <port>\")\n"
    "  --executor-data FILE executor accounts and contra liquidity (default: the demo scenario)\n"
    "  --quote-port N     quote server port (0: any free port; printed as \"quote <port>\")\n"
    "Commands on standard input:\n"
    "  disconnect <user> <kind> [reason]   forced disconnect of the user's sessions (kind W, M or other)";
}  // namespace

int main(int argc, char** argv) {
  long configPort = 0;
  long quotePort = 0;
  std::string configData = std::string(NB_SIM_DATA_DIR) + "/config-demo.txt";
  long executorPort = 0;
  std::string executorData = std::string(NB_SIM_DATA_DIR) + "/executor-demo.txt";
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "-h") || !std::strcmp(argv[i], "--help")) {
      std::puts(kUsage);
      return 0;
    }
    if (!std::strcmp(argv[i], "--config-port") && i + 1 < argc) {
      char* end = nullptr;
      configPort = std::strtol(argv[++i], &end, 10);
      if (*end || configPort < 0 || configPort > 65535) {
        std::fprintf(stderr, "nimbrel-sim: bad port %s\n", argv[i]);
        return 2;
      }
    } else if (!std::strcmp(argv[i], "--quote-port") && i + 1 < argc) {
      char* end = nullptr;
      quotePort = std::strtol(argv[++i], &end, 10);
      if (*end || quotePort < 0 || quotePort > 65535) {
        std::fprintf(stderr, "nimbrel-sim: bad port %s\n", argv[i]);
        return 2;
      }
    } else if (!std::strcmp(argv[i], "--config-data") && i + 1 < argc) {
      configData = argv[++i];
    } else if (!std::strcmp(argv[i], "--executor-port") && i + 1 < argc) {
      char* end = nullptr;
      executorPort = std::strtol(argv[++i], &end, 10);
      if (*end || executorPort < 0 || executorPort > 65535) {
        std::fprintf(stderr, "nimbrel-sim: bad port %s\n", argv[i]);
        return 2;
      }
    } else if (!std::strcmp(argv[i], "--executor-data") && i + 1 < argc) {
      executorData = argv[++i];
    } else {
      std::fputs(kUsage, stderr);
      std::fputc('\n', stderr);
      return 2;
    }
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  nbsim::ConfigServer config;
  if (!config.LoadSeedFile(configData)) {
    std::fprintf(stderr, "nimbrel-sim: cannot read configuration data %s\n", configData.c_str());
    return 1;
  }
  uint16_t port = config.Start(static_cast<uint16_t>(configPort));
  if (!port) {
    std::fprintf(stderr, "nimbrel-sim: cannot listen on port %ld\n", configPort);
    return 1;
  }
  std::printf("config %u\n", static_cast<unsigned>(port));

  nbsim::ExecutorServer executor;
  if (!executor.LoadScenarioFile(executorData)) {
    std::fprintf(stderr, "nimbrel-sim: cannot read executor data %s\n", executorData.c_str());
    return 1;
  }
  uint16_t eport = executor.Start(static_cast<uint16_t>(executorPort));
  if (!eport) {
    std::fprintf(stderr, "nimbrel-sim: cannot listen on port %ld\n", executorPort);
    return 1;
  }
  std::printf("executor %u\n", static_cast<unsigned>(eport));
  nbsim::QuoteServer quote;
  uint16_t qport = quote.Start(static_cast<uint16_t>(quotePort));
  if (!qport) {
    std::fprintf(stderr, "nimbrel-sim: cannot listen on port %ld\n", quotePort);
    return 1;
  }
  std::printf("quote %u\n", static_cast<unsigned>(qport));
  std::puts("nimbrel-sim: ready");
  std::fflush(stdout);

  // Test hooks from standard input; the end of input leaves the servers running.
  std::thread commands([&config] {
    std::string line;
    while (std::getline(std::cin, line)) {
      std::istringstream words(line);
      std::string verb, user, kind, reason;
      words >> verb >> user >> kind;
      std::getline(words >> std::ws, reason);
      if (verb == "disconnect" && !user.empty()) {
        config.ForceDisconnect(user, reason.empty() ? "Disconnected by the administrator" : reason, kind);
        std::printf("disconnected %s\n", user.c_str());
        std::fflush(stdout);
      }
    }
  });
  commands.detach();
  while (!g_stop) pause();
  // The command thread may still be reading: leave without tearing the servers down under it.
  std::fflush(stdout);
  _exit(0);
}
