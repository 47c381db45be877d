#include "runtime/AppRuntime.h"

#include <mutex>

#include "runtime/ContextPort.h"
#include "runtime/MemGroup.h"
#include "runtime/ObserverScheduler.h"
#include "runtime/WindowThread.h"
#include "runtime/WindowThreadPort.h"

using nbrt::ContextPort;
using nbrt::NBThread;
using nbrt::PortService;
using nbrt::ThreadKind;
using nbrt::WindowThread;
using nbrt::WindowThreadPort;

using nbrt::MemGroup;

namespace nbrt {

namespace {
std::mutex attachMutex;
WindowThread* mainThread = nullptr;

// Before main runs: the "App" group comes first, then the user-interface port.
struct EarlyStart {
  EarlyStart() { AppRuntime::AppPort(); }
} earlyStart;
}  // namespace

const std::shared_ptr<MemGroup>& AppRuntime::AppGroup() {
  // Lives as long as the process: blocks of it may be released during static destruction.
  static auto* group = new std::shared_ptr<MemGroup>(MemGroup::Create("App", 0));
  return *group;
}

WindowThreadPort* AppRuntime::AppPort() {
  static WindowThreadPort* port = WindowThreadPort::Create(AppGroup(), PortService::AppThread);
  return port;
}

WindowThread* AppRuntime::AttachMainThread() {
  std::lock_guard<std::mutex> g(attachMutex);
  if (mainThread) return mainThread;
  auto* t = new WindowThread(AppPort(), ThreadKind::Main);
  NBThread::SetApplicationThread(t);
  t->Initialize();
  mainThread = t;
  return t;
}

WindowThread* AppRuntime::MainThread() {
  std::lock_guard<std::mutex> g(attachMutex);
  return mainThread;
}

ContextPort* AppRuntime::DefaultPort() { return ContextPort::DefaultPort(); }

ObserverScheduler* AppRuntime::GetObserverScheduler() { return ObserverScheduler::Application(); }

}  // namespace nbrt
