// The workstation's entry point.
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <thread>

#include <pthread.h>

#include "app/CQuivaraApp.h"
#include "platform/core/RegistryStore.h"

int main(int argc, char** argv) {
  // SIGINT and SIGTERM end the program through the orderly stop: every thread started
  // from here on inherits the blocked set, and one thread waits for them.
  // A start in the background leaves SIGINT ignored; asked for by name, it must still stop us.
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  std::vector<std::string> args(argv + 1, argv + argc);
  // The password on the command line is not left readable in the process's argument list.
  for (int i = 1; i < argc; ++i) std::memset(argv[i], 0, std::strlen(argv[i]));

  CQuivaraApp app(plat::RegistryStore::User(), std::cin, std::cout, std::cerr);
  std::thread([&app, stopSignals] {
    int sig = 0;
    if (sigwait(&stopSignals, &sig) == 0) app.RequestExit(0, sig == SIGINT ? "SIGINT" : "SIGTERM");
  }).detach();
  int code = app.Run(args);
  std::cout.flush();
  std::_Exit(code & 0xff);
}
