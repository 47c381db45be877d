#pragma once
// A descriptor the calling thread's own loop waits on beside its messages.
#include <functional>

namespace nbrt {

// `ready` runs on the thread whenever fd is readable (and now and then while messages keep
// it busy), `ended` once as the thread ends. False (nothing kept) where the thread's loop is
// not the runtime's (window threads the runtime started) or a source is set already.
bool SetThreadWaitSource(int fd, std::function<void()> ready, std::function<void()> ended);

}  // namespace nbrt
