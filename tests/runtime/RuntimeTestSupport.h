#pragma once
// Helpers for the runtime's tests: the test thread attached as the application's Main
// thread, and ports that the test itself drives, so strands run deterministically.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

#include "platform/core/Event.h"
#include "platform/core/ThreadQueue.h"
#include "platform/core/WindowRegistry.h"
#include "runtime/AppRuntime.h"
#include "runtime/NBThread.h"
#include "runtime/Strand.h"
#include "runtime/WindowThread.h"
#include "runtime/WindowThreadPort.h"
#include "tests/support/GiveUpWaits.h"

namespace rt_test {

// The gtest thread attaches as the Main thread once (as the application does at start).
inline nbrt::WindowThread* AttachMain() { return nbrt::AppRuntime::AttachMainThread(); }

// An event-only port: nothing runs until the test calls Drain.
class ManualPort {
 public:
  ManualPort() : port_(nbrt::WindowThreadPort::Create(nbrt::AppRuntime::AppGroup(), nbrt::PortService::EventOnly)) {}
  ~ManualPort() {
    Drain();
    port_->Release();
    port_->CallDeleter();
  }
  nbrt::WindowThreadPort* Port() const { return port_; }
  // Runs items one at a time until none is waiting; returns how many ran.
  int Drain(int limit = 1000000) { return DrainPort(port_, limit); }
  static int DrainPort(nbrt::WindowThreadPort* port, int limit = 1000000) {
    auto* ep = port->EventPort();
    int n = 0;
    while (ep->GetEvent()->IsSet() && n < limit) {
      ep->ProcessOne(nbrt::NBThread::Current());
      ++n;
    }
    return n;
  }
  bool HasWork() const { return port_->EventPort()->GetEvent()->IsSet(); }

 private:
  nbrt::WindowThreadPort* port_;
};

// Blocks the test thread until the count is reached (no wall-clock sleeping; the
// generous limit only turns a hang into a failure).
class Latch {
 public:
  explicit Latch(int count) : count_(count) {}
  void CountDown() {
    std::lock_guard<std::mutex> g(m_);
    if (--count_ <= 0) cv_.notify_all();
  }
  bool Wait() {
    std::unique_lock<std::mutex> g(m_);
    return cv_.wait_for(g, std::chrono::seconds(60), [&] { return count_ <= 0; });
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  int count_;
};

// Pumps the calling thread's message queue until pred holds. The bound only turns a hang
// into a failure: generous, so that a loaded machine never reaches it.
inline bool PumpUntil(const std::function<bool()>& pred) {
  constexpr auto kBound = std::chrono::seconds(60);
  const auto deadline = std::chrono::steady_clock::now() + kBound;
  while (!pred()) {
    // What the test has seen may already say the condition can no longer come.
    if (const std::string why = nbtest::GiveUpWaitsWhen::Reason(); !why.empty()) {
      ADD_FAILURE() << "gave up waiting: " << why;
      return false;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      ADD_FAILURE() << "waited " << kBound.count() << " s for a condition that never came true";
      return false;
    }
    plat::MSG msg;
    if (PeekMessage(&msg, PM_REMOVE))
      DispatchMessage(&msg);
    else
      plat::ThreadQueue::Current().WaitForInput(100);
  }
  return true;
}

}  // namespace rt_test
