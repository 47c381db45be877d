// The child the crash report tests end on purpose: arms the reporter on a folder, notes log
// lines, starts a waiting thread and one that does not answer, then crashes as asked.
//   crash_report_child FOLDER KEEP segv|abort|overflow
// Its functions are file-local, not exported: the report names them from the symbol table.
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "platform/core/CrashReporter.h"

namespace {

std::mutex mutex;
std::condition_variable parked;
std::atomic<int> ready{0};
volatile int overflowStop = -1;  // never reached: keeps the recursion honest

__attribute__((noinline)) void ParkedThreadWaits() {
  pthread_setname_np(pthread_self(), "parked");
  std::unique_lock<std::mutex> lock(mutex);
  ++ready;
  parked.wait(lock, [] { return false; });
}

// Blocks every signal it can: the report must go on without its stack.
__attribute__((noinline)) void DeafThreadWaits() {
  pthread_setname_np(pthread_self(), "deaf");
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, nullptr);
  std::unique_lock<std::mutex> lock(mutex);
  ++ready;
  parked.wait(lock, [] { return false; });
}

// An address in the unmapped first page, from a volatile: no compiler can see it and drop the
// store, and it is not null, which a sanitizer would stop at first.
volatile uintptr_t nowhere = 16;
__attribute__((noinline)) void CrashHere() { *reinterpret_cast<volatile int*>(nowhere) = 42; }

__attribute__((noinline)) void CrashByAbort() { std::abort(); }

__attribute__((noinline)) int CrashByOverflow(int depth) {
  if (depth == overflowStop) return 0;
  volatile char fill[4096];
  fill[0] = static_cast<char>(depth);
  return CrashByOverflow(depth + 1) + fill[0];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: crash_report_child FOLDER KEEP segv|abort|overflow\n");
    return 2;
  }
  // No core file beside the test, and no child left behind when something goes wrong.
  rlimit none{0, 0};
  setrlimit(RLIMIT_CORE, &none);
  alarm(120);
  plat::CrashReportSetup setup;
  setup.folder = argv[1];
  setup.keep = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10));
  setup.version = "9.8.7-test";
  std::string why;
  if (!plat::CrashReporter::Install(setup, &why)) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return 3;
  }
  for (int i = 1; i <= 70; ++i)
    plat::CrashReporter::NoteLogLine(0, "Child_UI", "Test", "line " + std::to_string(i) + (i == 70 ? "\nend" : ""));
  std::thread(ParkedThreadWaits).detach();
  std::thread(DeafThreadWaits).detach();
  while (ready.load() < 2) std::this_thread::yield();
  // Both wait in the condition: hold the lock once so neither is still on its way there.
  { std::lock_guard<std::mutex> lock(mutex); }
  const std::string mode = argv[3];
  if (mode == "segv") CrashHere();
  if (mode == "abort") CrashByAbort();
  if (mode == "overflow") _exit(CrashByOverflow(0));
  _exit(4);  // the threads still wait: no exit handlers
}
