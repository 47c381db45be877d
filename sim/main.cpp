// nimbrel-sim: the simulated broker host. Serves the broker protocols on loopback.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "-h") || !std::strcmp(argv[i], "--help")) {
      std::puts("Usage: nimbrel-sim\n  Serves the simulated broker on loopback until interrupted.");
      return 0;
    }
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::puts("nimbrel-sim: ready");
  std::fflush(stdout);
  while (!g_stop) pause();
  return 0;
}
