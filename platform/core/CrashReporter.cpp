#include "platform/core/CrashReporter.h"

#include <execinfo.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sched.h>
#include <linux/futex.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>

namespace plat {
namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS};
constexpr int kFatalCount = static_cast<int>(sizeof(kFatalSignals) / sizeof(kFatalSignals[0]));
constexpr int kFrames = 128;
constexpr int kMaxThreads = 512;
constexpr size_t kLineBytes = 320;
constexpr size_t kAltStackBytes = 256 * 1024;
constexpr int kMaxModules = 256;
constexpr int kMaxMappings = 1024;
constexpr size_t kPathBytes = 256;

struct LogSlot {
  std::atomic<bool> busy{false};
  uint64_t seq = 0;  // the line's index + 1; 0 while empty
  int64_t ticks = 0;
  size_t length = 0;
  char text[kLineBytes];
};

// A file mapped into the process, as /proc/self/maps shows it when the report begins (a
// library loaded after the install is there too).
struct CrashModule {
  char path[kPathBytes];
  uintptr_t base = 0;     // its mapping at file offset 0, where the ELF headers are
  uintptr_t baseEnd = 0;
  bool readable = false;  // that mapping
  bool executable = false;
  bool biasKnown = false;
  uintptr_t bias = 0;     // run-time address less the file's virtual address
  unsigned char buildId[64];
  size_t buildIdLength = 0;
};

struct CrashMapping {
  uintptr_t start;
  uintptr_t end;
  int module;
};

// Everything the handlers read lives here, set before they are armed.
struct State {
  std::atomic<bool> armed{false};
  int dirFd = -1;
  uint32_t keep = 10;
  char program[64] = {};
  char version[128] = {};
  int dumpSignal = 0;
  struct sigaction previous[kFatalCount] = {};
  struct sigaction previousDump = {};
  void* altStack = nullptr;
  bool altStackSet = false;
  stack_t previousAltStack = {};
  std::atomic<int> owner{0};     // the thread writing the report
  std::atomic<int> asked{0};     // the thread asked for its stack; minus it while it writes
  std::atomic<int> answered{0};  // futex word
  int reportFd = -1;
  std::atomic<uint64_t> nextLine{0};
  LogSlot lines[CrashReporter::kLogLines];
  uintptr_t pageSize = 4096;
  // Read by the faulting thread before any stack is written; the answering threads only read.
  CrashModule modules[kMaxModules];
  int moduleCount = 0;
  CrashMapping mappings[kMaxMappings];  // the executable ones
  int mappingCount = 0;
};

State g;
std::mutex installMutex;

int Tid() { return static_cast<int>(syscall(SYS_gettid)); }

void WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    n -= static_cast<size_t>(w);
  }
}

// Buffered text for the handlers: no allocation, no locale, no stdio.
class Out {
 public:
  explicit Out(int fd) : fd_(fd) {}
  ~Out() { Flush(); }
  Out& Bytes(const char* p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      if (used_ == sizeof(buffer_)) Flush();
      buffer_[used_++] = p[i];
    }
    return *this;
  }
  Out& S(const char* s) { return Bytes(s, std::strlen(s)); }
  Out& C(char c) { return Bytes(&c, 1); }
  Out& Dec(int64_t v, int width = 0) {
    char digits[24];
    int n = 0;
    const bool negative = v < 0;
    uint64_t u = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    do {
      digits[n++] = static_cast<char>('0' + u % 10);
      u /= 10;
    } while (u != 0);
    while (n < width && n < 20) digits[n++] = '0';
    if (negative) C('-');
    while (n > 0) C(digits[--n]);
    return *this;
  }
  Out& Hex(uint64_t v) {
    char digits[16];
    int n = 0;
    do {
      digits[n++] = "0123456789abcdef"[v & 15];
      v >>= 4;
    } while (v != 0);
    S("0x");
    while (n > 0) C(digits[--n]);
    return *this;
  }
  void Flush() {
    WriteAll(fd_, buffer_, used_);
    used_ = 0;
  }

 private:
  int fd_;
  char buffer_[1024];
  size_t used_ = 0;
};

// Days since 1970-01-01 to a civil date.
void CivilDate(int64_t days, int64_t& year, unsigned& month, unsigned& day) {
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto doe = static_cast<unsigned>(days - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = doy - (153 * mp + 2) / 5 + 1;
  month = mp < 10 ? mp + 3 : mp - 9;
  year = static_cast<int64_t>(yoe) + era * 400 + (month <= 2);
}

// "2024-03-05 14:07:03.042Z" from 100-ns ticks since 1970 (UTC).
void WriteTime(Out& out, int64_t ticks) {
  const int64_t millis = ticks / 10000;
  int64_t seconds = millis / 1000;
  int64_t days = seconds / 86400;
  seconds %= 86400;
  if (seconds < 0) {
    seconds += 86400;
    --days;
  }
  int64_t year = 0;
  unsigned month = 0, day = 0;
  CivilDate(days, year, month, day);
  out.Dec(year, 4).C('-').Dec(month, 2).C('-').Dec(day, 2).C(' ');
  out.Dec(seconds / 3600, 2).C(':').Dec(seconds / 60 % 60, 2).C(':').Dec(seconds % 60, 2);
  out.C('.').Dec(((millis % 1000) + 1000) % 1000, 3).C('Z');
}

int64_t NowTicks() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return static_cast<int64_t>(t.tv_sec) * 10000000 + t.tv_nsec / 100;
}

const char* SignalName(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    case SIGTRAP: return "SIGTRAP";
    case SIGSYS: return "SIGSYS";
    default: return "signal";
  }
}

// The thread's name from /proc (empty when it cannot be read).
void WriteThreadName(Out& out, int tid) {
  char path[64];
  size_t n = 0;
  for (const char* p = "/proc/self/task/"; *p; ++p) path[n++] = *p;
  char digits[16];
  int d = 0;
  for (int v = tid; v > 0 && d < 15; v /= 10) digits[d++] = static_cast<char>('0' + v % 10);
  while (d > 0) path[n++] = digits[--d];
  for (const char* p = "/comm"; *p; ++p) path[n++] = *p;
  path[n] = '\0';
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  char name[64];
  ssize_t r = ::read(fd, name, sizeof(name));
  ::close(fd);
  if (r <= 0) return;
  while (r > 0 && (name[r - 1] == '\n' || name[r - 1] == '\0')) --r;
  out.Bytes(name, static_cast<size_t>(r));
}

uintptr_t InterruptedPc(void* context) {
  if (!context) return 0;
  const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
  return static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
  return static_cast<uintptr_t>(uc->uc_mcontext.pc);
#else
  (void)uc;
  return 0;
#endif
}

// The module and its load bias for an address, from the table the report read (null when the
// address is in no file's executable mapping).
const CrashModule* ModuleOf(uintptr_t address) {
  for (int i = 0; i < g.mappingCount; ++i)
    if (address >= g.mappings[i].start && address < g.mappings[i].end) return &g.modules[g.mappings[i].module];
  return nullptr;
}

// The calling thread's stack from where the signal stopped it; the walk also passes through
// the handler, whose frames are left out when the interrupted instruction is found.
// Frames are written raw, "#N ADDRESS MODULE+0xVADDR" (VADDR as the module file places it),
// and named from the symbol and line tables when the report is next read (ResolveReports):
// reading those tables allocates and takes locks, which a signal handler must not, and the
// loader's dladdr would name only the exported functions.
void WriteStack(int fd, void* context) {
  void* frames[kFrames];
  const int n = backtrace(frames, kFrames);
  const uintptr_t pc = InterruptedPc(context);
  int start = 0;
  for (int i = 0; i < n; ++i)
    if (reinterpret_cast<uintptr_t>(frames[i]) == pc) {
      start = i;
      break;
    }
  Out out(fd);
  out.S("  pc ").Hex(pc).C('\n');
  for (int i = start; i < n; ++i) {
    // A caller's frame holds its return address, which after a call that never returns lies
    // past the caller's end: one byte back is the call itself.
    const uintptr_t address = reinterpret_cast<uintptr_t>(frames[i]) - (i > start ? 1 : 0);
    out.S("  #").Dec(i - start).C(' ').Hex(address);
    if (const CrashModule* m = ModuleOf(address)) {
      out.C(' ').S(m->path);
      if (m->biasKnown) out.S("+").Hex(address - m->bias);
    }
    out.C('\n');
  }
}

struct Dirent64 {
  uint64_t ino;
  int64_t off;
  unsigned short reclen;
  unsigned char type;
  char name[256];
};

// Calls visit(name) for every entry of an open directory, from its start.
template <class Visit>
void ForEachEntry(int dirFd, Visit visit) {
  if (::lseek(dirFd, 0, SEEK_SET) < 0) return;
  alignas(8) char buffer[4096];
  for (;;) {
    const long n = syscall(SYS_getdents64, dirFd, buffer, sizeof(buffer));
    if (n <= 0) return;
    for (long at = 0; at < n;) {
      const auto* d = reinterpret_cast<const Dirent64*>(buffer + at);
      if (d->reclen == 0) return;
      at += d->reclen;
      if (!visit(d->name)) return;
    }
  }
}

bool WaitAnswered(int millis) {
  timespec now{}, deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_sec += millis / 1000;
  deadline.tv_nsec += static_cast<long>(millis % 1000) * 1000000L;
  if (deadline.tv_nsec >= 1000000000L) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1000000000L;
  }
  for (;;) {
    if (g.answered.load(std::memory_order_acquire) != 0) return true;
    clock_gettime(CLOCK_MONOTONIC, &now);
    timespec left{deadline.tv_sec - now.tv_sec, deadline.tv_nsec - now.tv_nsec};
    if (left.tv_nsec < 0) {
      left.tv_sec -= 1;
      left.tv_nsec += 1000000000L;
    }
    if (left.tv_sec < 0) return g.answered.load(std::memory_order_acquire) != 0;
    syscall(SYS_futex, reinterpret_cast<int*>(&g.answered), FUTEX_WAIT_PRIVATE, 0, &left, nullptr, 0);
  }
}

// One other thread's stack, written by the thread itself from its answer handler.
void AskThread(int fd, int tid) {
  {
    Out out(fd);
    out.S("\nThread ").Dec(tid).S(" (");
    WriteThreadName(out, tid);
    out.S("):\n");
  }
  g.answered.store(0, std::memory_order_release);
  g.asked.store(tid, std::memory_order_release);
  if (syscall(SYS_tgkill, getpid(), tid, g.dumpSignal) != 0) {
    g.asked.store(0);
    Out(fd).S("  gone\n");
    return;
  }
  if (WaitAnswered(CrashReporter::kThreadAnswerMillis)) return;
  int expected = tid;
  if (g.asked.compare_exchange_strong(expected, 0)) {
    Out(fd).S("  no answer\n");
    return;
  }
  // It began writing just now: give it the same time again.
  if (!WaitAnswered(CrashReporter::kThreadAnswerMillis)) Out(fd).S("\n  stopped while writing\n");
}

void WriteOtherThreads(int fd, int self) {
  const int task = ::open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (task < 0) return;
  // The list is read whole first: the walk must not race the answers' writes.
  int tids[kMaxThreads];
  int count = 0;
  ForEachEntry(task, [&](const char* name) {
    int tid = 0;
    for (const char* p = name; *p; ++p) {
      if (*p < '0' || *p > '9') return true;
      tid = tid * 10 + (*p - '0');
    }
    if (tid > 0 && tid != self) tids[count++] = tid;
    return count < kMaxThreads;
  });
  ::close(task);
  for (int i = 0; i < count; ++i) AskThread(fd, tids[i]);
}

void WriteLogLines(int fd) {
  Out out(fd);
  out.S("\nLast log lines:\n");
  const uint64_t end = g.nextLine.load(std::memory_order_acquire);
  const uint64_t begin = end > CrashReporter::kLogLines ? end - CrashReporter::kLogLines : 0;
  for (uint64_t i = begin; i < end; ++i) {
    LogSlot& slot = g.lines[i % CrashReporter::kLogLines];
    // A line being written (perhaps by the thread that crashed) is left out.
    if (slot.busy.exchange(true, std::memory_order_acquire)) continue;
    if (slot.seq == i + 1) {
      out.S("  ");
      WriteTime(out, slot.ticks);
      out.C(' ').Bytes(slot.text, slot.length).C('\n');
    }
    slot.busy.store(false, std::memory_order_release);
  }
}

// Calls visit(line, length) for each line of /proc/self/maps (a line longer than the buffer
// is cut).
template <class Visit>
void ForEachMapsLine(Visit visit) {
  const int maps = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (maps < 0) return;
  char line[512];
  size_t used = 0;
  char chunk[2048];
  for (;;) {
    const ssize_t n = ::read(maps, chunk, sizeof(chunk));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) {
      if (chunk[i] == '\n') {
        visit(line, used);
        used = 0;
      } else if (used < sizeof(line)) {
        line[used++] = chunk[i];
      }
    }
  }
  if (used > 0) visit(line, used);
  ::close(maps);
}

struct MapsLine {
  uintptr_t start = 0, end = 0, offset = 0;
  char perms[4] = {};
  const char* path = nullptr;  // empty for an anonymous mapping
  size_t pathLength = 0;
};

// "start-end perms offset dev inode path"
bool ParseMapsLine(const char* p, size_t n, MapsLine& m) {
  const char* end = p + n;
  auto hex = [&](uintptr_t& v) {
    const char* first = p;
    v = 0;
    for (; p < end; ++p) {
      const char c = *p;
      const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
      if (d < 0) break;
      v = v * 16 + static_cast<uintptr_t>(d);
    }
    return p > first;
  };
  auto skip = [&](char c) {
    if (p >= end || *p != c) return false;
    ++p;
    return true;
  };
  auto word = [&] {
    while (p < end && *p != ' ') ++p;
  };
  if (!hex(m.start) || !skip('-') || !hex(m.end) || !skip(' ') || end - p < 5) return false;
  std::memcpy(m.perms, p, 4);
  p += 4;
  if (!skip(' ') || !hex(m.offset) || !skip(' ')) return false;
  word();  // device
  if (!skip(' ')) return false;
  word();  // inode
  while (p < end && *p == ' ') ++p;
  m.path = p;
  m.pathLength = static_cast<size_t>(end - p);
  return true;
}

bool SamePath(const CrashModule& module, const MapsLine& m) {
  const size_t length = std::min(m.pathLength, kPathBytes - 1);
  return std::strncmp(module.path, m.path, length) == 0 && module.path[length] == '\0';
}

// The load bias and build id from the ELF headers in the module's first mapping; every read
// stays inside that mapping.
void ReadElfHeaders(CrashModule& m) {
  using Ehdr = ElfW(Ehdr);
  using Phdr = ElfW(Phdr);
  using Nhdr = ElfW(Nhdr);
  if (!m.readable || m.baseEnd - m.base < sizeof(Ehdr)) return;
  const auto* eh = reinterpret_cast<const Ehdr*>(m.base);
  if (std::memcmp(eh->e_ident, ELFMAG, SELFMAG) != 0 || eh->e_phentsize != sizeof(Phdr)) return;
  const uintptr_t size = m.baseEnd - m.base;
  if (eh->e_phoff > size || (size - eh->e_phoff) / sizeof(Phdr) < eh->e_phnum) return;
  const auto* ph = reinterpret_cast<const Phdr*>(m.base + eh->e_phoff);
  uintptr_t lowest = UINTPTR_MAX;
  for (int i = 0; i < eh->e_phnum; ++i)
    if (ph[i].p_type == PT_LOAD) lowest = std::min<uintptr_t>(lowest, ph[i].p_vaddr);
  if (lowest == UINTPTR_MAX) return;
  m.bias = m.base - (lowest & ~(g.pageSize - 1));
  m.biasKnown = true;
  for (int i = 0; i < eh->e_phnum; ++i) {
    if (ph[i].p_type != PT_NOTE) continue;
    const uintptr_t at = m.bias + ph[i].p_vaddr;
    if (at < m.base || at > m.baseEnd || m.baseEnd - at < ph[i].p_filesz) continue;
    const char* p = reinterpret_cast<const char*>(at);
    size_t left = ph[i].p_filesz;
    while (left >= sizeof(Nhdr)) {
      const auto* nh = reinterpret_cast<const Nhdr*>(p);
      const size_t name = (static_cast<size_t>(nh->n_namesz) + 3) & ~size_t{3};
      const size_t desc = (static_cast<size_t>(nh->n_descsz) + 3) & ~size_t{3};
      if (name > left - sizeof(Nhdr) || desc > left - sizeof(Nhdr) - name) break;
      if (nh->n_type == NT_GNU_BUILD_ID && nh->n_namesz == 4 && std::memcmp(p + sizeof(Nhdr), "GNU", 4) == 0 &&
          nh->n_descsz <= sizeof(m.buildId)) {
        std::memcpy(m.buildId, p + sizeof(Nhdr) + name, nh->n_descsz);
        m.buildIdLength = nh->n_descsz;
        return;
      }
      p += sizeof(Nhdr) + name + desc;
      left -= sizeof(Nhdr) + name + desc;
    }
  }
}

// The files mapped now, their executable mappings and where each was loaded.
void ReadModules() {
  g.moduleCount = 0;
  g.mappingCount = 0;
  ForEachMapsLine([](const char* line, size_t n) {
    MapsLine m;
    if (!ParseMapsLine(line, n, m) || m.pathLength == 0 || m.path[0] != '/') return;
    int index = -1;
    // A file's mappings follow each other.
    if (g.moduleCount > 0 && SamePath(g.modules[g.moduleCount - 1], m)) index = g.moduleCount - 1;
    for (int i = 0; index < 0 && i < g.moduleCount; ++i)
      if (SamePath(g.modules[i], m)) index = i;
    if (index < 0) {
      if (g.moduleCount == kMaxModules) return;
      index = g.moduleCount++;
      CrashModule& fresh = g.modules[index];
      const size_t length = std::min(m.pathLength, kPathBytes - 1);
      std::memcpy(fresh.path, m.path, length);
      fresh.path[length] = '\0';
      fresh.base = fresh.baseEnd = fresh.bias = 0;
      fresh.readable = fresh.executable = fresh.biasKnown = false;
      fresh.buildIdLength = 0;
    }
    CrashModule& module = g.modules[index];
    if (m.offset == 0 && module.base == 0) {
      module.base = m.start;
      module.baseEnd = m.end;
      module.readable = m.perms[0] == 'r';
    }
    if (m.perms[2] == 'x' && g.mappingCount < kMaxMappings) {
      g.mappings[g.mappingCount++] = CrashMapping{m.start, m.end, index};
      module.executable = true;
    }
  });
  for (int i = 0; i < g.moduleCount; ++i) ReadElfHeaders(g.modules[i]);
}

// The modules with code: "BASE BUILD-ID PATH" ("-" without a build id), what the frames'
// names are looked up in.
void WriteModules(int fd) {
  Out out(fd);
  out.S("\nModules:\n");
  for (int i = 0; i < g.moduleCount; ++i) {
    const CrashModule& m = g.modules[i];
    if (!m.executable) continue;
    out.S("  ").Hex(m.base).C(' ');
    for (size_t b = 0; b < m.buildIdLength; ++b)
      out.C("0123456789abcdef"[m.buildId[b] >> 4]).C("0123456789abcdef"[m.buildId[b] & 15]);
    if (m.buildIdLength == 0) out.C('-');
    out.C(' ').S(m.path).C('\n');
  }
}

bool IsDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// "<program>.YYYYMMDD-HHMMSS.<pid>.dmp" into buffer; false when it does not fit.
bool MakeReportName(char* buffer, size_t size, int64_t ticks) {
  char text[160];
  size_t n = 0;
  auto add = [&](const char* s) {
    while (*s && n + 1 < sizeof(text)) text[n++] = *s++;
  };
  auto number = [&](int64_t v, int width) {
    char digits[24];
    int d = 0;
    do {
      digits[d++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v > 0 && d < 20);
    while (d < width) digits[d++] = '0';
    while (d > 0 && n + 1 < sizeof(text)) text[n++] = digits[--d];
  };
  int64_t seconds = ticks / 10000000;
  int64_t year = 0;
  unsigned month = 0, day = 0;
  CivilDate(seconds / 86400, year, month, day);
  seconds %= 86400;
  add(g.program);
  add(".");
  number(year, 4);
  number(month, 2);
  number(day, 2);
  add("-");
  number(seconds / 3600, 2);
  number(seconds / 60 % 60, 2);
  number(seconds % 60, 2);
  add(".");
  number(getpid(), 1);
  add(".dmp");
  if (n + 1 > size) return false;
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
  return true;
}

// Removes the oldest of the program's reports while more than the count kept are there.
void PruneReports() {
  for (int pass = 0; pass < 10000; ++pass) {
    char oldest[256] = {};
    uint32_t count = 0;
    ForEachEntry(g.dirFd, [&](const char* name) {
      if (!CrashReporter::IsReportName(name, g.program)) return true;
      ++count;
      if (oldest[0] == '\0' || std::strcmp(name, oldest) < 0) {
        const size_t length = std::strlen(name);
        if (length < sizeof(oldest)) std::memcpy(oldest, name, length + 1);
      }
      return true;
    });
    if (count <= g.keep || oldest[0] == '\0') return;
    if (::unlinkat(g.dirFd, oldest, 0) != 0) return;
  }
}

[[noreturn]] void EndAsTheSignalSays(int sig) {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  syscall(SYS_tgkill, getpid(), Tid(), sig);
  _exit(128 + sig);
}

// A report that takes too long (a thread holding a lock the walk needs) ends the process.
void ArmAlarm() {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(SIGALRM, &dfl, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGALRM);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  alarm(CrashReporter::kAlarmSeconds);
}

void WriteReport(int fd, int sig, const siginfo_t* info, void* context, int self) {
  {
    Out out(fd);
    out.S(g.program).S(" crash report\nVersion: ").S(g.version).S("\nTime: ");
    WriteTime(out, NowTicks());
    out.S("\nProcess: ").Dec(getpid()).S("\nSignal: ").Dec(sig).C(' ').S(SignalName(sig));
    if (info) out.S(", code ").Dec(info->si_code).S(", address ").Hex(reinterpret_cast<uintptr_t>(info->si_addr));
    out.S("\n").S(CrashReporter::kUnnamedLine).S("\n\nFaulting thread ").Dec(self).S(" (");
    WriteThreadName(out, self);
    out.S("):\n");
  }
  ReadModules();
  WriteStack(fd, context);
  WriteLogLines(fd);
  WriteOtherThreads(fd, self);
  WriteModules(fd);
  Out(fd).S("\nEnd of report\n");
}

void OnFatalSignal(int sig, siginfo_t* info, void* context) {
  const int self = Tid();
  int expected = 0;
  if (!g.owner.compare_exchange_strong(expected, self)) {
    // A fault inside the report ends it; another thread's crash waits for the report under way
    // to end the process (answering for its stack meanwhile).
    if (expected == self) EndAsTheSignalSays(sig);
    for (;;) pause();
  }
  ArmAlarm();
  char name[256];
  if (g.dirFd >= 0 && MakeReportName(name, sizeof(name), NowTicks())) {
    const int fd = ::openat(g.dirFd, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      g.reportFd = fd;
      WriteReport(fd, sig, info, context, self);
      ::fsync(fd);
      ::close(fd);
      PruneReports();
    }
  }
  EndAsTheSignalSays(sig);
}

void OnStackAsked(int, siginfo_t* info, void* context) {
  const int saved = errno;
  const int self = Tid();
  int expected = self;
  // Only the report's own request: a stray signal of this number is ignored.
  if (info && info->si_code == SI_TKILL && info->si_pid == getpid() &&
      g.asked.compare_exchange_strong(expected, -self)) {
    WriteStack(g.reportFd, context);
    g.asked.store(0, std::memory_order_release);
    g.answered.store(1, std::memory_order_release);
    syscall(SYS_futex, reinterpret_cast<int*>(&g.answered), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
  }
  errno = saved;
}

bool Fail(std::string* why, std::string text) {
  if (why) *why = std::move(text);
  return false;
}

bool PlainName(const std::string& s) {
  if (s.empty() || s.size() >= sizeof(State::program)) return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

}  // namespace

bool CrashReporter::IsReportName(std::string_view name, std::string_view program) {
  // "<program>.YYYYMMDD-HHMMSS.<pid>.dmp"
  if (name.size() < program.size() + 1 || name.substr(0, program.size()) != program || name[program.size()] != '.')
    return false;
  std::string_view rest = name.substr(program.size() + 1);
  constexpr std::string_view kExt = ".dmp";
  if (rest.size() < 15 + 1 + 1 + kExt.size() || rest.substr(rest.size() - kExt.size()) != kExt) return false;
  rest.remove_suffix(kExt.size());
  if (!IsDigits(rest.substr(0, 8)) || rest[8] != '-' || !IsDigits(rest.substr(9, 6)) || rest[15] != '.') return false;
  return IsDigits(rest.substr(16));
}

std::vector<std::string> CrashReporter::ReportNames(const std::string& folder, const std::string& program) {
  std::vector<std::string> out;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (IsReportName(name, program)) out.push_back(name);
  }
  std::sort(out.begin(), out.end());
  return out;
}

bool CrashReporter::Install(const CrashReportSetup& setup, std::string* why) {
  std::lock_guard<std::mutex> lock(installMutex);
  if (g.armed.load()) return Fail(why, "a crash reporter is armed already");
  const std::filesystem::path folder(setup.folder);
  if (!folder.is_absolute()) return Fail(why, "the crash-dump folder '" + setup.folder + "' is not an absolute path");
  if (!PlainName(setup.program)) return Fail(why, "the program name '" + setup.program + "' cannot name a file");
  std::error_code ec;
  if (!std::filesystem::exists(folder, ec)) {
    std::filesystem::create_directories(folder, ec);
    if (ec) return Fail(why, "the crash-dump folder '" + setup.folder + "' cannot be made: " + ec.message());
    ::chmod(folder.c_str(), 0700);
  }
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0)
    return Fail(why, "the crash-dump folder '" + setup.folder + "' cannot be opened: " + std::strerror(errno));
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    const int error = errno;
    ::close(dirFd);
    return Fail(why, "the crash-dump folder '" + setup.folder + "' cannot be written: " + std::strerror(error));
  }

  g.dirFd = dirFd;
  g.keep = std::max<uint32_t>(1, setup.keep);
  std::memset(g.program, 0, sizeof(g.program));
  std::memcpy(g.program, setup.program.data(), setup.program.size());
  std::memset(g.version, 0, sizeof(g.version));
  std::memcpy(g.version, setup.version.data(), std::min(setup.version.size(), sizeof(g.version) - 1));
  g.owner.store(0);
  g.reportFd = -1;

  // The first walk loads the unwinder; the handlers must not be the first.
  void* warm[4];
  backtrace(warm, 4);
  if (const long page = ::sysconf(_SC_PAGESIZE); page > 0) g.pageSize = static_cast<uintptr_t>(page);

  // The installing thread (the user-interface thread) keeps a stack for a stack overflow.
  if (!g.altStack) {
    void* stack = ::mmap(nullptr, kAltStackBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (stack != MAP_FAILED) g.altStack = stack;
  }
  if (g.altStack) {
    stack_t alt{};
    alt.ss_sp = g.altStack;
    alt.ss_size = kAltStackBytes;
    g.altStackSet = sigaltstack(&alt, &g.previousAltStack) == 0;
  }

  g.dumpSignal = SIGRTMIN + 7;
  struct sigaction asked {};
  asked.sa_sigaction = OnStackAsked;
  asked.sa_flags = SA_SIGINFO | SA_RESTART | SA_ONSTACK;
  sigemptyset(&asked.sa_mask);
  sigaction(g.dumpSignal, &asked, &g.previousDump);

  struct sigaction fatal {};
  fatal.sa_sigaction = OnFatalSignal;
  fatal.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&fatal.sa_mask);
  for (int i = 0; i < kFatalCount; ++i) sigaction(kFatalSignals[i], &fatal, &g.previous[i]);
  g.armed.store(true);
  return true;
}

bool CrashReporter::Installed() { return g.armed.load(); }

void CrashReporter::Uninstall() {
  std::lock_guard<std::mutex> lock(installMutex);
  if (!g.armed.load()) return;
  for (int i = 0; i < kFatalCount; ++i) sigaction(kFatalSignals[i], &g.previous[i], nullptr);
  sigaction(g.dumpSignal, &g.previousDump, nullptr);
  g.armed.store(false);
  if (g.altStackSet) {
    sigaltstack(&g.previousAltStack, nullptr);
    g.altStackSet = false;
  }
  ::close(g.dirFd);
  g.dirFd = -1;
}

void CrashReporter::NoteLogLine(int64_t utcTicks, std::string_view log, std::string_view category,
                                std::string_view text) {
  if (!g.armed.load(std::memory_order_relaxed)) return;
  const uint64_t index = g.nextLine.fetch_add(1, std::memory_order_relaxed);
  LogSlot& slot = g.lines[index % kLogLines];
  while (slot.busy.exchange(true, std::memory_order_acquire)) sched_yield();
  size_t n = 0;
  auto add = [&](std::string_view part) {
    for (char c : part) {
      if (n == kLineBytes) return;
      slot.text[n++] = c == '\r' || c == '\n' ? ' ' : c;
    }
  };
  add(log);
  add(" ");
  add(category);
  add(" ");
  add(text);
  slot.length = n;
  slot.ticks = utcTicks;
  slot.seq = index + 1;
  slot.busy.store(false, std::memory_order_release);
}

}  // namespace plat
