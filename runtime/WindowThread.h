#pragma once
// A thread that serves a window-thread port through its message loop and has a strand
// of its own.
#include <mutex>

#include "runtime/NBThread.h"
#include "runtime/Strand.h"

namespace nbrt {

class WindowThreadPort;

class WindowThread : public NBThread {
 public:
  WindowThread(WindowThreadPort* port, ThreadKind kind);
  ~WindowThread() override;

  // On the thread: attach, create the port's signaler and window here, create the own
  // strand and make it current.
  void Initialize();

  WindowThreadPort* ServedPort() const { return port_; }
  StrandPtr OwnStrand();
  // Takes the own strand handle out (the port's last release).
  StrandPtr TakeOwnStrand();

 private:
  WindowThreadPort* port_;
  std::mutex strandMutex_;
  StrandPtr ownStrand_;
};

}  // namespace nbrt
