/*
 * Gathers process and thread figures from the text files under /proc, and system facts from
 * sysconf, uname and readlink. Read needs the stat file to parse, then lets the status file
 * overwrite some of its figures, and counts open descriptors last. Threads runs the same stat
 * parser over the task folders. A process may end between any two of these steps, so a failed read
 * gives an empty or partial result, not an exception of its own.
 */
#include "platform/core/ProcessInfo.h"

#include <dirent.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <string_view>
#include <fstream>
#include <sstream>

#include "platform/core/Clock.h"

namespace plat {

namespace {

bool ReadText(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // Copied through the stream to its end because /proc files commonly report size 0, so a size
  // asked for beforehand would not help.
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

// The numeric names in a /proc folder.
std::vector<int> NumericEntries(const std::string& dir) {
  std::vector<int> ids;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return ids;
  while (dirent* e = ::readdir(d)) {
    char* end = nullptr;
    long v = std::strtol(e->d_name, &end, 10);
    // Names such as "self" or "12a" fail this test, as do "." and "..".
    if (end != e->d_name && *end == 0 && v > 0) ids.push_back(static_cast<int>(v));
  }
  ::closedir(d);
  return ids;
}

int64_t ToTicks(uint64_t clockTicks, long perSecond) {
  if (perSecond <= 0) return 0;
  // Whole seconds and the remainder are scaled apart so that a large count does not overflow in
  // the product: 250 at 100 per second is 2 seconds plus 50 * kTicksPerSecond / 100, half a
  // second.
  return static_cast<int64_t>(clockTicks / static_cast<uint64_t>(perSecond)) * kTicksPerSecond +
         static_cast<int64_t>(clockTicks % static_cast<uint64_t>(perSecond)) * kTicksPerSecond / perSecond;
}

std::string ProcDir(int pid) { return pid > 0 ? "/proc/" + std::to_string(pid) : std::string("/proc/self"); }

}  // namespace

bool ProcessInfo::ParseStat(const std::string& text, long clockTicksPerSecond, long pageSize,
                            ProcessStats& out) {
  // "pid (name) state ..." where the name may itself hold spaces and parentheses.
  size_t open = text.find('(');
  // The last ")" ends the name: in "12 (a) b) S ..." the name is "a) b", and splitting at blanks
  // from the start would shift the fields after it.
  size_t close = text.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return false;
  char* end = nullptr;
  long pid = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || pid <= 0) return false;
  std::istringstream rest(text.substr(close + 1));
  std::vector<std::string> f;  // f[0] is field 3 (state)
  std::string tok;
  while (rest >> tok) f.push_back(tok);
  // 22 tokens reach field 24, the highest one read below; field 14, for example, is f[11].
  if (f.size() < 22) return false;
  auto num = [&](size_t field, uint64_t& v) {
    const std::string& s = f[field - 3];
    char* e = nullptr;
    v = std::strtoull(s.c_str(), &e, 10);
    return e != s.c_str() && *e == 0;
  };
  uint64_t minflt, majflt, utime, stime, threads, vsize;
  int64_t rss;
  if (!num(10, minflt) || !num(12, majflt) || !num(14, utime) || !num(15, stime) || !num(20, threads) ||
      !num(23, vsize))
    return false;
  {
    const std::string& s = f[24 - 3];
    char* e = nullptr;
    rss = std::strtoll(s.c_str(), &e, 10);
    if (e == s.c_str() || *e) return false;
  }
  // out is first written here, after the checks, so a rejected text leaves it untouched.
  out.pid = static_cast<int>(pid);
  out.name = text.substr(open + 1, close - open - 1);
  out.state = f[0].empty() ? '?' : f[0][0];
  out.minorFaults = minflt;
  out.majorFaults = majflt;
  out.userTicks = ToTicks(utime, clockTicksPerSecond);
  out.kernelTicks = ToTicks(stime, clockTicksPerSecond);
  out.threadCount = static_cast<int>(threads);
  out.virtualBytes = vsize;
  // The count is in pages; zero or a negative number gives 0 bytes.
  out.residentBytes = rss > 0 ? static_cast<uint64_t>(rss) * static_cast<uint64_t>(pageSize) : 0;
  return true;
}

// Overwrites what ParseStat set: a key that is absent or has no number after it leaves the earlier
// value in place.
void ProcessInfo::ParseStatus(const std::string& text, ProcessStats& out) {
  // "Key:<blanks>number[ unit]" lines; only four keys are kept, so the others are not parsed.
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; };
  std::string_view rest(text);
  while (!rest.empty()) {
    const size_t eol = rest.find('\n');
    const std::string_view line = rest.substr(0, eol);
    rest = eol == std::string_view::npos ? std::string_view() : rest.substr(eol + 1);
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, colon);
    uint64_t* field = key == "VmHWM" ? &out.peakResidentBytes
                      : key == "VmRSS" ? &out.residentBytes
                      : key == "VmSize" ? &out.virtualBytes
                                        : nullptr;
    if (!field && key != "Threads") continue;
    const char* p = line.data() + colon + 1;
    const char* const end = line.data() + line.size();
    while (p < end && blank(*p)) ++p;
    uint64_t n = 0;
    const auto [after, error] = std::from_chars(p, end, n);
    if (error != std::errc() || after == p) continue;
    p = after;
    while (p < end && blank(*p)) ++p;
    const char* unitEnd = p;
    while (unitEnd < end && !blank(*unitEnd)) ++unitEnd;
    // "VmRSS: 2048 kB" gives 2,097,152 bytes; without that unit the number is taken as it stands.
    const uint64_t bytes = std::string_view(p, static_cast<size_t>(unitEnd - p)) == "kB" ? n * 1024 : n;
    if (field)
      *field = bytes;
    else
      out.threadCount = static_cast<int>(n);
  }
}

std::optional<ProcessStats> ProcessInfo::Read(int pid) {
  std::string dir = ProcDir(pid);
  std::string text;
  ProcessStats s;
  if (!ReadText(dir + "/stat", text) ||
      !ParseStat(text, ::sysconf(_SC_CLK_TCK), ::sysconf(_SC_PAGESIZE), s))
    return std::nullopt;
  // The status file is optional here: without it the figures from stat remain.
  if (ReadText(dir + "/status", text)) ParseStatus(text, s);
  s.openFiles = OpenFileCount(pid);
  return s;
}

std::optional<ProcessStats> ProcessInfo::Self() { return Read(0); }

std::vector<int> ProcessInfo::ProcessIds() { return NumericEntries("/proc"); }

std::vector<ThreadStats> ProcessInfo::Threads(int pid) {
  std::string dir = ProcDir(pid) + "/task";
  std::vector<ThreadStats> out;
  long hz = ::sysconf(_SC_CLK_TCK), page = ::sysconf(_SC_PAGESIZE);
  for (int tid : NumericEntries(dir)) {
    std::string text;
    ProcessStats s;
    if (!ReadText(dir + "/" + std::to_string(tid) + "/stat", text) || !ParseStat(text, hz, page, s))
      continue;  // the thread ended meanwhile
    out.push_back(ThreadStats{tid, s.name, s.userTicks, s.kernelTicks, s.state});
  }
  return out;
}

int ProcessInfo::OpenFileCount(int pid) {
  DIR* d = ::opendir((ProcDir(pid) + "/fd").c_str());
  if (!d) return -1;
  int n = 0;
  while (dirent* e = ::readdir(d))
    if (e->d_name[0] != '.') ++n;
  ::closedir(d);
  bool self = pid <= 0 || pid == ::getpid();
  // With 5 names listed for our own process the answer is 4; for another process the descriptor
  // opened here is not in its folder, so nothing is taken off.
  return self ? n - 1 : n;  // our own listing holds one descriptor of its own
}

std::string ProcessInfo::Architecture() {
  utsname u{};
  if (uname(&u) != 0) return "unknown";
  return std::string(u.machine) + "-" + u.sysname;
}

int ProcessInfo::ProcessorCount() {
  long n = ::sysconf(_SC_NPROCESSORS_ONLN);
  // At least 1 even when the query fails, so a caller can divide by it or size a pool with it.
  return n > 0 ? static_cast<int>(n) : 1;
}

std::string ProcessInfo::ExecutablePath() {
  char buf[4096];
  // readlink writes no terminating zero, so the string's length comes from the returned count.
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  return std::string(buf, static_cast<size_t>(n));
}

}  // namespace plat
