#include "runtime/NBWinThread.h"

#include <thread>

#include "platform/core/WindowRegistry.h"
#include "runtime/WindowThreadPort.h"

NBWinThread* NBWinThread::Start(WindowThreadPort* port, ThreadKind kind) {
  auto* t = new NBWinThread(port, kind);
  std::thread([t] { t->ThreadMain(); }).detach();
  t->started_.Wait();
  return t;
}

bool NBWinThread::InitInstance() {
  WindowThread::Initialize();
  MSG msg;
  PeekMessage(&msg, PM_NOREMOVE);  // the queue exists before anyone posts
  started_.Set();
  return true;
}

bool NBWinThread::PreTranslateMessage(MSG* msg) {
  for (MessageFilter f : filters_)
    if (f(msg)) return true;
  return false;
}

void NBWinThread::ExitInstance() {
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
