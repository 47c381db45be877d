#pragma once
// Runs a function on a thread of its own whose memory group is the given one, as a port
// worker runs its calls.
#include <functional>
#include <memory>
#include <thread>

#include "runtime/MemGroup.h"
#include "runtime/NBThread.h"

namespace rt_test {

inline void OnGroupThread(const std::shared_ptr<nbrt::MemGroup>& group, const std::function<void()>& fn) {
  std::thread t([&] {
    auto* thread = new nbrt::NBThread(nbrt::ThreadKind::PortWorker, group);
    thread->Initialize();
    fn();
    thread->DetachFromThread();
    delete thread;
  });
  t.join();
}

}  // namespace rt_test
