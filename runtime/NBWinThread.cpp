#include "runtime/NBWinThread.h"

#include <poll.h>

#include <cerrno>
#include <thread>
#include <utility>

#include "platform/core/ThreadQueue.h"
#include "platform/core/WindowRegistry.h"
#include "runtime/ThreadWaitSource.h"
#include "runtime/WindowThreadPort.h"

using plat::MSG;

namespace nbrt {

namespace {
thread_local NBWinThread* t_loop = nullptr;  // the thread's own, while its loop runs
}  // namespace

bool SetThreadWaitSource(int fd, std::function<void()> ready, std::function<void()> ended) {
  return t_loop && t_loop->SetWaitSource(fd, std::move(ready), std::move(ended));
}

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

bool NBWinThread::SetWaitSource(int fd, std::function<void()> ready, std::function<void()> ended) {
  if (fd < 0 || waitFd_ >= 0 || t_loop != this) return false;
  waitFd_ = fd;
  waitReady_ = std::move(ready);
  waitEnded_ = std::move(ended);
  return true;
}

void NBWinThread::ExitInstance() {
  // The source's owner takes its waits elsewhere before the thread's strands move away.
  if (auto ended = std::exchange(waitEnded_, nullptr)) ended();
  waitReady_ = nullptr;
  waitFd_ = -1;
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
  t_loop = this;
  plat::ThreadQueue& queue = plat::ThreadQueue::Current();
  MSG msg;
  int inARow = 0;
  for (;;) {
    if (queue.Peek(msg, PM_REMOVE)) {
      if (msg.message == WM_QUIT) break;
      if (!PreTranslateMessage(&msg)) DispatchMessage(&msg);
      // A thread that always has messages still serves its source.
      if (waitReady_ && ++inARow >= kMessagesBetweenSourceChecks) {
        inARow = 0;
        waitReady_();
      }
      continue;
    }
    inARow = 0;
    if (waitFd_ < 0) {
      queue.WaitForInput(-1);
      continue;
    }
    pollfd p[2] = {{queue.Fd(), POLLIN, 0}, {waitFd_, POLLIN, 0}};
    if (::poll(p, 2, -1) < 0 && errno != EINTR) {
      queue.WaitForInput(-1);
      continue;
    }
    if (p[1].revents != 0 && waitReady_) waitReady_();
  }
  ExitInstance();
  t_loop = nullptr;
  delete this;
}

}  // namespace nbrt
