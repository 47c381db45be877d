#pragma once
// What the application needs of the runtime before anything else: the "App" memory
// group (made while static objects are constructed), the user-interface thread's port,
// attaching that thread, the default context port and the process-wide scheduler.
#include <memory>

namespace nbrt {

class MemGroup;
class ObserverScheduler;
class WindowThread;
class WindowThreadPort;
class ContextPort;

class AppRuntime {
 public:
  static const std::shared_ptr<nbrt::MemGroup>& AppGroup();
  // The window-thread port of the user-interface thread (service AppThread).
  static nbrt::WindowThreadPort* AppPort();
  // On the user-interface thread, once: attach it as the Main thread. Its port items run
  // when its message queue is drained (GetMessage or PeekMessage, then DispatchMessage),
  // by our loop or by a foreign one watching the queue's descriptor.
  static nbrt::WindowThread* AttachMainThread();
  static nbrt::WindowThread* MainThread();
  static nbrt::ContextPort* DefaultPort();
  static ObserverScheduler* GetObserverScheduler();
};

}  // namespace nbrt
