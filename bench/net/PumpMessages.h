#pragma once
// The benches' message pump: runs this thread's window messages until the condition holds or
// the bound passes; answers the condition.
#include <chrono>
#include <functional>

#include "platform/core/ThreadQueue.h"
#include "platform/core/WindowRegistry.h"

namespace netbench {

inline bool Pump(const std::function<bool()>& pred, std::chrono::seconds bound) {
  auto deadline = std::chrono::steady_clock::now() + bound;
  while (!pred() && std::chrono::steady_clock::now() < deadline) {
    plat::MSG msg;
    if (PeekMessage(&msg, PM_REMOVE))
      DispatchMessage(&msg);
    else
      plat::ThreadQueue::Current().WaitForInput(5);
  }
  return pred();
}

}  // namespace netbench
