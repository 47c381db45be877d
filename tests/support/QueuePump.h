#pragma once
// Drives the test thread's own message queue (its runtime port and windows), and Qt's event
// loop with it once the test binary made the GUI application.
#include <chrono>
#include <functional>
#include <iostream>
#include <string>

#include "platform/core/ThreadQueue.h"
#include "platform/core/WindowRegistry.h"
#include "tests/support/GiveUpWaits.h"

namespace nbtest {

// Runs the queue until pred holds (the bound only turns a hang into a failure; generous, so
// that a loaded machine never reaches it).
inline bool PumpUntil(const std::function<bool()>& pred) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!pred() && std::chrono::steady_clock::now() < deadline) {
    // What the test has seen may already say the condition can no longer come.
    if (const std::string why = GiveUpWaitsWhen::Reason(); !why.empty()) {
      std::cerr << "gave up waiting: " << why << "\n";
      return false;
    }
    plat::MSG msg;
    if (PeekMessage(&msg, PM_REMOVE))
      DispatchMessage(&msg);
    else if (!plat::PumpForeignEvents(50))
      plat::ThreadQueue::Current().WaitForInput(50);
  }
  return pred();
}

// Runs what is queued right now (and what that queues), without waiting for I/O.
inline void PumpPending() {
  plat::MSG msg;
  for (int i = 0; i < 1000000 && PeekMessage(&msg, PM_REMOVE); ++i) DispatchMessage(&msg);
  if (plat::PumpForeignEvents(0))
    for (int i = 0; i < 1000000 && PeekMessage(&msg, PM_REMOVE); ++i) DispatchMessage(&msg);
}

}  // namespace nbtest
