#pragma once
// Process and thread facts from /proc, for the diagnostics (in place of the performance
// counters and GetProcessTimes/GetThreadTimes). CPU times are 100-ns ticks.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plat {

struct ProcessStats {
  int pid = 0;
  std::string name;        // the command name the kernel keeps (at most 15 characters)
  char state = '?';
  int64_t userTicks = 0;   // CPU time in user mode
  int64_t kernelTicks = 0; // CPU time in the kernel
  uint64_t minorFaults = 0;
  uint64_t majorFaults = 0;
  int threadCount = 0;
  uint64_t virtualBytes = 0;
  uint64_t residentBytes = 0;      // working set
  uint64_t peakResidentBytes = 0;  // 0 when the kernel does not tell (other users' processes)
  int openFiles = -1;              // -1 when the descriptor list cannot be read

  uint64_t PageFaults() const { return minorFaults + majorFaults; }
};

struct ThreadStats {
  int tid = 0;
  std::string name;
  int64_t userTicks = 0;
  int64_t kernelTicks = 0;
  char state = '?';
};

class ProcessInfo {
 public:
  // The calling process.
  static std::optional<ProcessStats> Self();
  // Any process by id; nothing when it is gone or cannot be read.
  static std::optional<ProcessStats> Read(int pid);
  // Ids of all processes now running.
  static std::vector<int> ProcessIds();
  // The threads of a process (0: the calling process) with their CPU times.
  static std::vector<ThreadStats> Threads(int pid = 0);
  // Open file descriptors of a process (0: the calling process), -1 when unreadable.
  static int OpenFileCount(int pid = 0);
  // Logical processors online (at least 1).
  static int ProcessorCount();
  // Full path of the running program ("" when unreadable).
  static std::string ExecutablePath();
  // The machine and system the program runs on, as "x86_64-Linux" ("unknown" when unreadable).
  static std::string Architecture();

  // Readers of the /proc texts, apart so they can be checked on fixed texts.
  // "stat": name, state, faults, CPU times (clockTicksPerSecond units), threads, sizes.
  static bool ParseStat(const std::string& text, long clockTicksPerSecond, long pageSize,
                        ProcessStats& out);
  // "status": VmHWM, VmRSS, VmSize and Threads where present.
  static void ParseStatus(const std::string& text, ProcessStats& out);
};

}  // namespace plat
