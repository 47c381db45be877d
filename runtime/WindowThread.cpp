/*
 * Binds a thread to the port it serves: Initialize, run on that thread, sets up signaler, port and
 * strand, and from then on the strand handle is reached under strandMutex_.
 */
#include "runtime/WindowThread.h"

#include "runtime/Signaler.h"
#include "runtime/WindowThreadPort.h"

namespace nbrt {

WindowThread::WindowThread(WindowThreadPort* port, ThreadKind kind)
    : NBThread(kind, port ? port->Group() : nullptr), port_(port) {}

WindowThread::~WindowThread() { TakeOwnStrand().reset(); }

void WindowThread::Initialize() {
  NBThread::Initialize();
  if (Kind() == ThreadKind::EventWindow)
    port_->InstallSignaler(new EventSignaler(port_, this, true));
  else
    port_->InstallSignaler(new WindowMessageSignaler(port_, this, true));
  port_->SetServingThread(this);
  SetPort(port_);
  StrandPtr strand = Strand::Create(port_);
  SetCurrentStrand(strand.get());
  // SetCurrentStrand got a plain pointer; the handle stored here keeps the strand alive past this
  // function.
  std::lock_guard<std::mutex> g(strandMutex_);
  ownStrand_ = std::move(strand);
}

StrandPtr WindowThread::OwnStrand() {
  std::lock_guard<std::mutex> g(strandMutex_);
  return ownStrand_;
}

StrandPtr WindowThread::TakeOwnStrand() {
  std::lock_guard<std::mutex> g(strandMutex_);
  // The handle is dropped by the caller, after the guard is gone, so its release does not run
  // under strandMutex_.
  StrandPtr s = std::move(ownStrand_);
  ownStrand_.reset();
  return s;
}

}  // namespace nbrt
