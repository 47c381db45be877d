#include "runtime/NBWinThread.h"

#include <thread>

#include "platform/core/WindowRegistry.h"
#include "runtime/WindowThreadPort.h"

using plat::MSG;

namespace nbrt {

NBWinThread* NBWinThread::Start(WindowThreadPort* port, ThreadKind kind) {
  auto* t = new NBWinThread(port, kind);
  std::thread([t] { t->ThreadMain(); }).detach();
  std::unique_lock<std::mutex> g(t->startedMutex_);
  t->startedCv_.wait(g, [t] { return t->started_; });
  return t;
}

bool NBWinThread::InitInstance() {
  WindowThread::Initialize();
  MSG msg;
  PeekMessage(&msg, PM_NOREMOVE);  // the queue exists before anyone posts
  {
    std::lock_guard<std::mutex> g(startedMutex_);
    started_ = true;
  }
  startedCv_.notify_all();
  return true;
}

bool NBWinThread::PreTranslateMessage(MSG* msg) {
  for (MessageFilter f : filters_)
    if (f(msg) != 0) return true;
  return false;
}

void NBWinThread::RemoveMessageFilter(MessageFilter f) {
  for (auto it = filters_.begin(); it != filters_.end(); ++it)
    if (*it == f) {
      filters_.erase(it);
      return;
    }
}

void NBWinThread::ExitInstance() {
  // Let go of the own strand while the port still takes its last work; nothing runs on this
  // thread after it.
  StrandPtr own = TakeOwnStrand();
  if (CurrentStrand() == own.get()) SetCurrentStrand(nullptr);
  own.reset();
  WindowThreadPort* port = ServedPort();
  DetachFromThread();
  if (port) port->CallDeleter();
}

void NBWinThread::ThreadMain() {
  InitInstance();
  MSG msg;
  while (GetMessage(&msg)) {
    if (!PreTranslateMessage(&msg)) DispatchMessage(&msg);
  }
  ExitInstance();
  delete this;
}

}  // namespace nbrt
