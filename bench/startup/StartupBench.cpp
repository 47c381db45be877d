// Start-up, memory and idle wake-ups: the program logged in against the simulated broker
// beside a bare Qt Widgets window (a menu, a button and a 50 × 10 table), in interleaved
// rounds on one private Xvfb.
//
//   startup_bench [--rounds N] [--idle-seconds S] [--program PATH] [--baseline PATH] [--wrap CMD]
//                 [--moving] [--ten-windows] [--empty-peer]
//
// --empty-peer measures an empty Qt window as the peer instead (the earlier peer).
// --moving runs the simulator's moving market instead of a still one, its session clock at
// 10:00 (the regular session) from the start: the idle window's figures are then those of the
// demo layout following the market.
// --ten-windows (with the moving market) adds eight windows a trader keeps to the demo layout's
// montage and ticket: a second montage, two time and sales, a chart, two watchlists, positions
// and orders, side by side on the screen.
// --program measures another build of the program; --baseline adds one more (an older one,
// for before and after), measured in the same interleaved rounds. --wrap runs the program
// under a command (an absolute path, then its words split at blanks), as
// scripts/text-order runs it under a profiler; its figures are then the profiler's.
// Per round and program: the time from exec to its window being mapped (the program's main
// frame, "Nimbrel Trader"; the peer's only window), the time to its first content drawn (the
// montage's book with its first level in the level's colour; the peer's table texts), found by
// reading the windows' pixels every 4 ms, the resident memory then and after the
// idle window, the shared libraries mapped, whether the web engine is loaded, and over the
// idle window the main thread's voluntary context switches per second (each sleep ends in
// one wake-up; preemptions on loaded cores are left out) and the
// process's CPU. Medians at the end. Pin it to two cores with taskset for comparable figures.
// The resident memory of each program's last round after the idle window is printed by
// mapping (smaps): files by name, the heap, and anonymous mappings by kind.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/XvfbServer.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

pid_t Spawn(const std::vector<std::string>& args, int stdoutFd = -1) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setpgid(0, 0);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(stdoutFd >= 0 ? stdoutFd : null, 1);
    // The children's reports go to a log in the private home, for a run that fails.
    const char* home = std::getenv("HOME");
    const int log = ::open((std::string(home ? home : "/tmp") + "/children.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    ::dup2(log >= 0 ? log : null, 2);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  return pid;
}

int RunToEnd(const std::vector<std::string>& args) {
  const pid_t pid = Spawn(args);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Up to 10 s for an orderly stop; a program under a profiler gets two minutes.
int stopGraceSteps = 200;

void Stop(pid_t pid) {
  ::kill(pid, SIGTERM);
  for (int i = 0; i < stopGraceSteps; ++i) {  // 50 ms each
    if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ::kill(-pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

long StatusField(const std::string& path, const char* field) {
  const std::string text = ReadFile(path);
  const auto at = text.find(field);
  return at == std::string::npos ? -1 : std::atol(text.c_str() + at + std::strlen(field) + 1);
}

// utime + stime of the whole process, in clock ticks.
long CpuTicks(pid_t pid) {
  const std::string text = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  const auto close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream in(text.substr(close + 2));
  std::string skip;
  for (int i = 0; i < 11; ++i) in >> skip;  // state .. cmajflt
  long utime = 0, stime = 0;
  in >> utime >> stime;
  return utime + stime;
}

// Voluntary context switches (sleeps, each ended by a wake-up) of every thread of the
// process; the main thread's apart, and each thread's by id with its name.
struct Switches {
  long main = 0;
  long all = 0;
  std::map<std::string, std::pair<std::string, long>> threads;
};
Switches CountSwitches(pid_t pid) {
  Switches s;
  const std::string dir = "/proc/" + std::to_string(pid) + "/task";
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      if (e->d_name[0] == '.') continue;
      const std::string status = dir + "/" + e->d_name + "/status";
      const long n = StatusField(status, "\nvoluntary_ctxt_switches:");
      s.all += n;
      std::string name = ReadFile(dir + "/" + e->d_name + "/comm");
      if (!name.empty() && name.back() == '\n') name.pop_back();
      s.threads[e->d_name] = {name, n};
      if (std::to_string(pid) == e->d_name) s.main = n;
    }
    ::closedir(d);
  }
  return s;
}

struct Libraries {
  size_t count = 0;
  bool webEngine = false;
};
Libraries MappedLibraries(pid_t pid) {
  std::set<std::string> files;
  std::istringstream in(ReadFile("/proc/" + std::to_string(pid) + "/maps"));
  std::string line;
  while (std::getline(in, line)) {
    const auto slash = line.find('/');
    if (slash == std::string::npos) continue;
    const std::string file = line.substr(slash);
    if (file.find(".so") != std::string::npos) files.insert(file);
  }
  Libraries l;
  l.count = files.size();
  for (const auto& f : files) l.webEngine = l.webEngine || f.find("WebEngine") != std::string::npos;
  return l;
}

// Resident kB by mapping of a process: a file by its name; anonymous memory as the heap,
// memory-group regions (10 MB), thread stacks (8 MB), the C library's thread arenas (64 MB
// aligned) or other.
std::map<std::string, long> ResidentByMapping(pid_t pid) {
  std::map<std::string, long> kb;
  std::istringstream in(ReadFile("/proc/" + std::to_string(pid) + "/smaps"));
  std::string line, key;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    if (std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < line.find(' ')) {
      unsigned long lo = 0, hi = 0;
      std::sscanf(line.c_str(), "%lx-%lx", &lo, &hi);
      const auto slash = line.find('/');
      const auto bracket = line.find('[');
      const unsigned long size = hi - lo;
      if (slash != std::string::npos) {
        key = line.substr(slash);
        key = key.substr(key.rfind('/') + 1);
      } else if (bracket != std::string::npos) {
        key = line.substr(bracket);
      } else if (size == 10ul << 20) {
        key = "[anon: memory-group regions]";
      } else if (size == 8ul << 20) {
        key = "[anon: thread stacks]";
      } else if (lo % (64ul << 20) == 0) {
        key = "[anon: C library thread arenas]";
      } else {
        key = "[anon: other]";
      }
    } else if (line.compare(0, 4, "Rss:") == 0) {
      kb[key] += std::atol(line.c_str() + 4);
    }
  }
  return kb;
}

void PrintResident(const char* name, const std::map<std::string, long>& kb) {
  std::vector<std::pair<long, std::string>> rows;
  long total = 0;
  for (const auto& [k, v] : kb) {
    total += v;
    if (v > 0) rows.emplace_back(v, k);
  }
  std::sort(rows.rbegin(), rows.rend());
  std::printf("%s resident by mapping after the idle (kB, total %ld):", name, total);
  long rest = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i < 24)
      std::printf("%s %s %ld", i ? "," : "", rows[i].second.c_str(), rows[i].first);
    else
      rest += rows[i].first;
  }
  std::printf(", %zu more %ld\n", rows.size() > 24 ? rows.size() - 24 : 0, rest);
}

std::string WindowName(Display* dpy, Window w) {
  XTextProperty prop{};
  std::string name;
  if (XGetWMName(dpy, w, &prop) && prop.value) {
    name.assign(reinterpret_cast<const char*>(prop.value), prop.nitems);
    XFree(prop.value);
  }
  return name;
}

// Waits for a top-level window whose name holds `title` to be mapped (or renamed once
// mapped); false after timeoutMs or when the process ends.
bool WaitForWindow(Display* dpy, const std::string& title, pid_t pid, int timeoutMs, int* endStatus) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  std::set<Window> mapped;
  while (Clock::now() < end) {
    while (XPending(dpy)) {
      XEvent ev;
      XNextEvent(dpy, &ev);
      Window w = 0;
      if (ev.type == MapNotify) {
        w = ev.xmap.window;
        mapped.insert(w);
        XSelectInput(dpy, w, PropertyChangeMask);
      } else if (ev.type == PropertyNotify && mapped.count(ev.xproperty.window)) {
        w = ev.xproperty.window;
      } else if (ev.type == CreateNotify) {
        XSelectInput(dpy, ev.xcreatewindow.window, PropertyChangeMask);
      }
      if (w && mapped.count(w) && WindowName(dpy, w).find(title) != std::string::npos) return true;
    }
    if (::waitpid(pid, endStatus, WNOHANG) == pid) return false;
    pollfd p{ConnectionNumber(dpy), POLLIN, 0};
    ::poll(&p, 1, 100);
  }
  return false;
}

// The process's windows mapped on the root (by their _NET_WM_PID): its top-level windows on the screen.
std::vector<Window> WindowsOf(Display* dpy, pid_t pid) {
  const Atom pidAtom = XInternAtom(dpy, "_NET_WM_PID", False);
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int n = 0;
  std::vector<Window> shown;
  if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &n)) return shown;
  for (unsigned int i = 0; i < n; ++i) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(dpy, children[i], &a) || a.map_state != IsViewable) continue;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data) ==
            Success &&
        data && format == 32 && items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid)
      shown.push_back(children[i]);
    if (data) XFree(data);
  }
  if (children) XFree(children);
  return shown;
}

int WindowsShown(Display* dpy, pid_t pid) { return static_cast<int>(WindowsOf(dpy, pid).size()); }

// What a window of the process must show in a strip of its columns for its first content to
// count as drawn.
struct Drawn {
  int left = 0, width = 1;  // per mille of the window's width
  bool (*pixel)(unsigned long rgb) = nullptr;
  int count = 1;  // pixels of the strip that pass
};
// The program: the montage's book with its first level drawn in the level's colour.
const Drawn kBookDrawn{250, 1, [](unsigned long rgb) { return (rgb & 0xFFFFFF) == 0xFFFF00; }, 5};
// The peer: its table's first column of texts drawn (dark text pixels).
const Drawn kTableDrawn{0, 250, [](unsigned long rgb) {
                          return ((rgb >> 16) & 0xFF) < 80 && ((rgb >> 8) & 0xFF) < 80 && (rgb & 0xFF) < 80;
                        },
                        200};

bool ShowsDrawn(Display* dpy, Window w, const Drawn& d) {
  XWindowAttributes a{};
  if (!XGetWindowAttributes(dpy, w, &a) || a.map_state != IsViewable || a.width < 4 || a.height < 4) return false;
  const int x = a.width * d.left / 1000;
  const int width = std::max(1, a.width * d.width / 1000);
  XImage* im = XGetImage(dpy, w, x, 0, static_cast<unsigned>(width), static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
  if (!im) return false;
  int n = 0;
  for (int y = 0; y < a.height && n < d.count; ++y)
    for (int i = 0; i < width && n < d.count; ++i) n += d.pixel(XGetPixel(im, i, y)) ? 1 : 0;
  XDestroyImage(im);
  return n >= d.count;
}

// The process's top-level windows on the screen (by their _NET_WM_PID).
std::vector<Window> WindowsOf(Display* dpy, pid_t pid);

// Polls the process's windows every 4 ms until one shows `d`; false after timeoutMs.
bool WaitForDrawn(Display* dpy, pid_t pid, const Drawn& d, int timeoutMs) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (Clock::now() < end) {
    for (Window w : WindowsOf(dpy, pid))
      if (ShowsDrawn(dpy, w, d)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(4));
  }
  return false;
}

struct Sample {
  int windows = 0;  // the process's top-level windows mapped when the idle window starts
  double shownMs = 0;
  double drawnMs = 0;  // to the first content drawn (the program's book, the peer's table)
  double rssAtShownMb = 0;
  double rssIdleMb = 0;
  size_t libraries = 0;
  bool webEngine = false;
  double mainWakeupsPerSec = 0;
  double allWakeupsPerSec = 0;
  double cpuPercent = 0;
  std::string busiest;  // the threads that woke most in the idle window (up to 12)
  std::map<std::string, long> residentKb;  // by mapping, after the idle window
  bool ok = false;
};

Sample Measure(const std::vector<std::string>& args, const std::string& title, int idleSeconds, const Drawn* drawn) {
  Sample s;
  // A loaded server can turn a connection away now and then: ask again for a while.
  Display* dpy = XOpenDisplay(nullptr);
  for (int i = 0; !dpy && i < 50; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    dpy = XOpenDisplay(nullptr);
  }
  if (!dpy) {
    std::fprintf(stderr, "startup_bench: the display did not open\n");
    return s;
  }
  XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
  XSync(dpy, False);
  const auto t0 = Clock::now();
  const pid_t pid = Spawn(args);
  int endStatus = -1;
  if (WaitForWindow(dpy, title, pid, 120000, &endStatus)) {
    s.shownMs = Ms(Clock::now() - t0);
    if (drawn && WaitForDrawn(dpy, pid, *drawn, 30000)) s.drawnMs = Ms(Clock::now() - t0);
    const std::string status = "/proc/" + std::to_string(pid) + "/status";
    s.rssAtShownMb = StatusField(status, "VmRSS:") / 1024.0;
    // Let the layout's windows and their first data settle before the idle window.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    s.windows = WindowsShown(dpy, pid);
    const Switches a = CountSwitches(pid);
    const long cpuA = CpuTicks(pid);
    const auto tA = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
    const Switches b = CountSwitches(pid);
    const long cpuB = CpuTicks(pid);
    const double secs = Ms(Clock::now() - tA) / 1000.0;
    s.mainWakeupsPerSec = (b.main - a.main) / secs;
    s.allWakeupsPerSec = (b.all - a.all) / secs;
    s.cpuPercent = 100.0 * (cpuB - cpuA) / static_cast<double>(::sysconf(_SC_CLK_TCK)) / secs;
    std::vector<std::pair<double, std::string>> byThread;
    for (const auto& [tid, after] : b.threads) {
      const auto before = a.threads.find(tid);
      const long d = after.second - (before == a.threads.end() ? 0 : before->second.second);
      if (d > 0) byThread.emplace_back(d / secs, after.first + (tid == std::to_string(pid) ? " (main)" : ""));
    }
    std::sort(byThread.rbegin(), byThread.rend());
    for (size_t i = 0; i < byThread.size() && i < 12; ++i) {
      char part[96];
      std::snprintf(part, sizeof part, "%s%s %.1f/s", i ? ", " : "", byThread[i].second.c_str(), byThread[i].first);
      s.busiest += part;
    }
    s.rssIdleMb = StatusField(status, "VmRSS:") / 1024.0;
    s.residentKb = ResidentByMapping(pid);
    const Libraries libs = MappedLibraries(pid);
    s.libraries = libs.count;
    s.webEngine = libs.webEngine;
    s.ok = true;
  } else {
    const bool ended = endStatus != -1;
    std::fprintf(stderr, "startup_bench: %s: no window \"%s\" (%s)\n", args[0].c_str(), title.c_str(),
                 !ended ? "timed out" : WIFEXITED(endStatus) ? ("exit " + std::to_string(WEXITSTATUS(endStatus))).c_str()
                                                             : ("signal " + std::to_string(WTERMSIG(endStatus))).c_str());
    if (ended) {
      XCloseDisplay(dpy);
      return s;
    }
  }
  Stop(pid);
  XCloseDisplay(dpy);
  return s;
}

// The demo configuration with eight more windows on its first page; the file's path.
std::string WriteTenWindowConfig(const std::string& folder) {
  std::string text = ReadFile(std::string(NB_SIM_DATA_DIR) + "/config-demo.txt");
  if (!text.empty() && text.back() != '\n') text += '\n';
  // The demo layout's montage (AAPL) at 20,120 and ticket at 500,120 stay; the rest fills the
  // screen beside and below them.
  text +=
      "Detached0|2|Quote2`10:0&MSFT&&0&0&49&1&_940r_120r_1400r_420r_0_0_0_0_0_1_0\n"
      "Detached0|3|Time && Sales`20:V1:LI:0,LK:1_1420r_120r_1900r_420r_0_0_0_0_0_1_0\n"
      "Detached0|4|NB Chart`20:V1:LI:0_20r_440r_640r_740r_0_0_0_0_0_1_0\n"
      "Detached0|5|Watchlist`20:V1:WL:Demo_660r_440r_1100r_740r_0_0_0_0_0_1_0\n"
      "Detached0|6|Watchlist`20:V1:WL:Movers_1120r_440r_1500r_740r_0_0_0_0_0_1_0\n"
      "Detached0|7|Time && Sales`20:V1:SYM:MSFT_1520r_440r_1900r_740r_0_0_0_0_0_1_0\n"
      "Detached0|8|Positions3`20:V1:_20r_760r_940r_1060r_0_0_0_0_0_1_0\n"
      "Detached0|9|Orders2`20:V1:_960r_760r_1900r_1060r_0_0_0_0_0_1_0\n";
  const std::string path = folder + "/config-ten-windows.txt";
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void Report(const char* name, const std::vector<Sample>& samples) {
  std::vector<double> shown, drawn, rss, rssIdle, mainW, allW, cpu;
  size_t libs = 0;
  int windows = 0;
  bool web = false;
  for (const Sample& s : samples) {
    if (!s.ok) continue;
    windows = s.windows;
    shown.push_back(s.shownMs);
    if (s.drawnMs > 0) drawn.push_back(s.drawnMs);
    rss.push_back(s.rssAtShownMb);
    rssIdle.push_back(s.rssIdleMb);
    mainW.push_back(s.mainWakeupsPerSec);
    allW.push_back(s.allWakeupsPerSec);
    cpu.push_back(s.cpuPercent);
    libs = s.libraries;
    web = web || s.webEngine;
  }
  std::printf("%-8s ok %zu/%zu  windows %d  shown %.0f ms  drawn %.0f ms (%zu)  rss %.1f MB (idle %.1f MB)  libraries %zu  web engine %s  "
              "idle: main thread %.1f wake-ups/s, all threads %.1f/s, cpu %.2f %%\n",
              name, shown.size(), samples.size(), windows, Median(shown), Median(drawn), drawn.size(), Median(rss), Median(rssIdle), libs, web ? "loaded" : "not loaded",
              Median(mainW), Median(allW), Median(cpu));
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 5;
  int idleSeconds = 5;
  std::string programPath = NB_PROGRAM;
  std::string baselinePath;
  std::vector<std::string> wrap;
  bool moving = false;
  bool tenWindows = false;
  bool emptyPeer = false;
  for (int i = 1; i < argc; ++i) {
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (!std::strcmp(argv[i], "--moving")) {
      moving = true;
      continue;
    }
    if (!std::strcmp(argv[i], "--empty-peer")) {
      emptyPeer = true;
      continue;
    }
    if (!std::strcmp(argv[i], "--ten-windows")) {
      moving = tenWindows = true;
      continue;
    }
    if (!value) break;
    ++i;
    if (!std::strcmp(argv[i - 1], "--program")) programPath = value;
    if (!std::strcmp(argv[i - 1], "--baseline")) baselinePath = value;
    if (!std::strcmp(argv[i - 1], "--rounds")) rounds = std::atoi(value);
    if (!std::strcmp(argv[i - 1], "--idle-seconds")) idleSeconds = std::atoi(value);
    if (!std::strcmp(argv[i - 1], "--wrap")) {
      std::istringstream words(value);
      for (std::string w; words >> w;) wrap.push_back(w);
      stopGraceSteps = 2400;
    }
  }
  nbtest::XvfbServer xvfb;
  if (!xvfb.Start(1920, 1080, 24)) {
    std::fprintf(stderr, "startup_bench: Xvfb did not start\n");
    return 1;
  }
  setenv("DISPLAY", xvfb.Name().c_str(), 1);
  // A home of its own: the program's settings and layout start fresh and stay out of the user's.
  char home[] = "/tmp/nb-startup-XXXXXX";
  if (!::mkdtemp(home)) return 1;
  setenv("HOME", home, 1);
  setenv("XDG_CONFIG_HOME", (std::string(home) + "/.config").c_str(), 1);

  int fds[2];
  if (::pipe(fds) != 0) return 1;
  // A still market unless --moving: the idle figures then count the program's own wake-ups, not quotes.
  std::vector<std::string> simArgs{NB_SIMULATOR, "--config-port", "0", "--executor-port", "0"};
  if (!moving) simArgs.push_back("--still");
  // The moving market in its regular session whatever the wall clock says: closed, nothing trades.
  if (moving) simArgs.insert(simArgs.end(), {"--session-clock", "10:00"});
  if (tenWindows) simArgs.insert(simArgs.end(), {"--config-data", WriteTenWindowConfig(home)});
  const pid_t sim = Spawn(simArgs, fds[1]);
  ::close(fds[1]);
  std::string configPort, executorPort, text;
  char buf[256];
  while (configPort.empty() || executorPort.empty()) {
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n <= 0) {
      std::fprintf(stderr, "startup_bench: the simulator printed no ports\n");
      Stop(sim);
      return 1;
    }
    text.append(buf, static_cast<size_t>(n));
    std::istringstream lines(text);
    std::string word, port;
    while (lines >> word >> port) {
      if (word == "config") configPort = port;
      if (word == "executor") executorPort = port;
    }
  }
  RunToEnd({programPath, "-setint", "ConfigSvr Port", configPort});
  RunToEnd({programPath, "-setint", "Executor Port", executorPort});
  RunToEnd({programPath, "-setint", "SingleAccount", "0"});

  std::vector<Sample> program, peer, baseline;
  for (int r = 0; r < rounds; ++r) {
    std::vector<std::string> peerArgs{NB_PEER};
    if (emptyPeer) peerArgs.push_back("--empty");
    peer.push_back(Measure(peerArgs, "minimal peer", idleSeconds, emptyPeer ? nullptr : &kTableDrawn));
    if (!baselinePath.empty()) {
      baseline.push_back(Measure({baselinePath, "demo", "demo"}, "Nimbrel Trader", idleSeconds, &kBookDrawn));
      std::fprintf(stderr, "round %d: baseline %.0f / %.0f ms %.1f MB, %d windows, idle cpu %.2f %%; its busiest threads idle: %s\n",
                   r + 1, baseline.back().shownMs, baseline.back().drawnMs, baseline.back().rssIdleMb, baseline.back().windows,
                   baseline.back().cpuPercent, baseline.back().busiest.c_str());
    }
    std::vector<std::string> args = wrap;
    for (const char* a : {programPath.c_str(), "demo", "demo"}) args.push_back(a);
    program.push_back(Measure(args, "Nimbrel Trader", idleSeconds, &kBookDrawn));
    std::fprintf(stderr, "round %d: program %.0f / %.0f ms %.1f MB, %d windows, idle cpu %.2f %%, peer %.0f / %.0f ms %.1f MB; program's busiest threads idle: %s\n",
                 r + 1, program.back().shownMs, program.back().drawnMs, program.back().rssIdleMb, program.back().windows,
                 program.back().cpuPercent, peer.back().shownMs, peer.back().drawnMs, peer.back().rssIdleMb,
                 program.back().busiest.c_str());
  }
  std::printf("children's output: %s/children.log\n", home);
  Report("program", program);
  if (!baselinePath.empty()) Report("baseline", baseline);
  Report("peer", peer);
  PrintResident("program", program.back().residentKb);
  if (!baselinePath.empty()) PrintResident("baseline", baseline.back().residentKb);
  PrintResident("peer", peer.back().residentKb);
  Stop(sim);
  ::close(fds[0]);
  return 0;
}
