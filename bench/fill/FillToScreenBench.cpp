// A fill's way to the screen: the program logged in to the simulated broker on a private
// Xvfb, driven as the road test drives it (a click on a line of the montage's book fills the
// ticket, Go sends the order, the simulated executor fills it), with a loopback relay between
// the program and the executor that notes when each of the executor's replies, and each fill
// ("EXECUTED") among them, reaches the program's socket, and when each of the program's
// records (keep-alives aside) goes on to the executor: Go's time is split at the relay into the
// click to the order's record, the record to the fill's reply, and the reply to the line.
// Orders buy at the ask and sell at the bid in turn; the still market quotes again what they
// take. The montage's position line is read back from the screen in a tight loop: the time
// from the fill's reply to the line's next change is the fill's way to the screen buffer. A fill whose line does not change is a lost update and is
// counted apart (its screenshots kept); an order that draws no fill is counted as unfilled.
// Beside it, in the same run, a minimal Qt window repaints on a byte written to it and on a
// click on it: the time from the write, or from the click, to the new colour on the screen.
//
//   fill_to_screen_bench [--orders N] [--program PATH] [--shots N] [--fill-delay MS] [--watch orders]
//                        [--peer table]
//
// --peer table has the peer show a table of order rows and rewrite its first row's texts
// instead of changing its colour: the plain table beside the orders window's row.
// --watch orders adds an orders window below the montage to the demo layout and watches its
// rows instead of the montage's line: the order's row, new on Go and changed by the fill (the
// column of its filled shares: a read of whole rows takes longer than the change).
// --shots keeps the line's picture after each change of the first N orders in the output folder
// and prints their times. --fill-delay holds each fill back in the relay, so that it reaches a
// program that has done with the click (the simulated executor fills at once, while the program
// is still busy with the Go click). NB_FILLBENCH_ENV=VAR=value adds one variable to the
// program's environment (a Qt setting to try, say).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <deque>
#include <mutex>
#include <regex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/e2e/road/RoadProcess.h"
#include "tests/support/Files.h"
#include "tests/support/XvfbServer.h"

#include "tests/e2e/road/XDriver.h"

namespace {

namespace fs = std::filesystem;
using road::Clock;
using road::Shot;
using road::XDriver;
using road::XWin;
using namespace std::chrono_literals;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

bool Same(const Shot& a, const Shot& b) { return a.width == b.width && a.height == b.height && a.rgb == b.rgb; }

// Relays one loopback port to another, both ways, noting when each chunk from the server
// side is passed on to the client.
class Relay {
 public:
  // hold: how long each fill is held back before it goes on to the program.
  bool Start(uint16_t target, Clock::duration hold) {
    target_ = target;
    hold_ = hold;
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener_, 4) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      return false;
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Run(); });
    return true;
  }
  ~Relay() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    ::close(listener_);
  }
  uint16_t Port() const { return port_; }
  std::vector<Clock::time_point> Replies() {
    std::lock_guard<std::mutex> lock(mutex_);
    return replies_;
  }
  // When each fill's reply was passed on.
  std::vector<Clock::time_point> Fills() {
    std::lock_guard<std::mutex> lock(mutex_);
    return fills_;
  }
  // When each of the program's records other than keep-alives was passed on to the executor.
  std::vector<Clock::time_point> Requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }

 private:
  static int Connect(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      ::close(fd);
      return -1;
    }
    return fd;
  }
  static bool WriteAll(int fd, const char* p, ssize_t n) {
    while (n > 0) {
      const ssize_t w = ::send(fd, p, static_cast<size_t>(n), MSG_NOSIGNAL);
      if (w <= 0) return false;
      p += w;
      n -= w;
    }
    return true;
  }
  void Run() {
    // What the server sent, passed on when due: at once, or a fill `hold` later (and what
    // follows it behind it, in order).
    struct Chunk {
      Clock::time_point due;
      std::string bytes;
      bool fill = false;
    };
    struct Pair {
      int client, server;
      std::deque<Chunk> pending;
      std::string tail;  // the end of the last chunk from the server, for a word cut in two
    };
    std::vector<Pair> pairs;
    char buf[65536];
    while (!stop_) {
      // Chunks that are due go on first.
      auto wait = std::chrono::milliseconds(100);
      std::vector<Pair> open;
      for (Pair& p : pairs) {
        bool ok = true;
        while (ok && !p.pending.empty() && p.pending.front().due <= Clock::now()) {
          Chunk c = std::move(p.pending.front());
          p.pending.pop_front();
          ok = WriteAll(p.client, c.bytes.data(), static_cast<ssize_t>(c.bytes.size()));
          const auto at = Clock::now();
          std::lock_guard<std::mutex> lock(mutex_);
          replies_.push_back(at);
          if (c.fill) fills_.push_back(at);
        }
        if (!p.pending.empty())
          wait = std::min(wait, std::chrono::duration_cast<std::chrono::milliseconds>(p.pending.front().due - Clock::now()) +
                                    std::chrono::milliseconds(1));
        if (ok) {
          open.push_back(std::move(p));
        } else {
          ::close(p.client);
          ::close(p.server);
        }
      }
      pairs.swap(open);
      std::vector<pollfd> fds{{listener_, POLLIN, 0}};
      for (const Pair& p : pairs) {
        fds.push_back({p.client, POLLIN, 0});
        fds.push_back({p.server, POLLIN, 0});
      }
      if (::poll(fds.data(), fds.size(), static_cast<int>(std::max<int64_t>(0, wait.count()))) <= 0) continue;
      if (fds[0].revents & POLLIN) {
        const int client = ::accept(listener_, nullptr, nullptr);
        const int server = client >= 0 ? Connect(target_) : -1;
        if (server >= 0) {
          const int one = 1;
          ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
          ::setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
          pairs.push_back({client, server, {}, {}});
        } else if (client >= 0) {
          ::close(client);
        }
      }
      std::vector<Pair> kept;
      for (size_t i = 0; i < pairs.size(); ++i) {
        Pair& p = pairs[i];
        bool ok = true;
        for (int side = 0; side < 2 && ok; ++side) {
          if (!(fds[1 + 2 * i + side].revents & (POLLIN | POLLHUP | POLLERR))) continue;
          const int from = side ? p.server : p.client;
          const ssize_t n = ::recv(from, buf, sizeof buf, 0);
          ok = n > 0;
          if (!ok) break;
          if (!side) {
            ok = WriteAll(p.server, buf, n);
            if (ok && std::string_view(buf, static_cast<size_t>(n)).find("PING") == std::string_view::npos) {
              const auto at = Clock::now();
              std::lock_guard<std::mutex> lock(mutex_);
              requests_.push_back(at);
            }
            continue;
          }
          std::string seen = p.tail + std::string(buf, static_cast<size_t>(n));
          const bool fill = seen.find("EXECUTED") != std::string::npos;
          p.tail = seen.substr(seen.size() > 7 ? seen.size() - 7 : 0);
          Clock::time_point due = fill ? Clock::now() + hold_ : Clock::now();
          if (!p.pending.empty()) due = std::max(due, p.pending.back().due);
          p.pending.push_back({due, std::string(buf, static_cast<size_t>(n)), fill});
        }
        if (ok) {
          kept.push_back(std::move(p));
        } else {
          ::close(p.client);
          ::close(p.server);
        }
      }
      pairs.swap(kept);
    }
    for (const Pair& p : pairs) ::close(p.client), ::close(p.server);
  }

  Clock::duration hold_{};
  uint16_t target_ = 0, port_ = 0;
  int listener_ = -1;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::vector<Clock::time_point> replies_, fills_, requests_;
};

struct Percentiles {
  std::vector<double> ms;
  double At(double q) {
    if (ms.empty()) return 0;
    std::sort(ms.begin(), ms.end());
    return ms[std::min(ms.size() - 1, static_cast<size_t>(static_cast<double>(ms.size()) * q))];
  }
  void Print(const char* what) {
    std::printf("%-44s n %zu  p50 %.2f ms  p90 %.2f ms  max %.2f ms\n", what, ms.size(), At(0.5), At(0.9),
                ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end()));
  }
};

bool FindWindow(XDriver& x, const std::function<bool(const XWin&)>& match, XWin& found) {
  return XDriver::PollUntil(
      [&] {
        for (auto& w : x.Windows())
          if (match(w)) {
            found = w;
            return true;
          }
        return false;
      },
      60s);
}

// Reads the region back until it differs from `before`, then until it has held still for
// `still`; the time of every change seen. Empty when nothing changed within the limit.
// With `seen`, the picture after each change too.
// With `seen`, the picture after each change too; with `enough`, the watch goes on past a still
// spell until enough(changes) holds.
// How long the watches' screen reads took: a change is seen up to one read late.
Percentiles peerReads, lineReads;

std::vector<Clock::time_point> WatchChanges(XDriver& x, int rx, int ry, int rw, int rh, Shot before,
                                            Clock::duration still, Clock::duration limit,
                                            std::vector<Shot>* seen = nullptr,
                                            const std::function<bool(const std::vector<Clock::time_point>&)>& enough = {},
                                            Percentiles* reads = nullptr) {
  std::vector<Clock::time_point> changes;
  const auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    const auto asked = Clock::now();
    Shot now = x.Grab(rx, ry, rw, rh);
    const auto at = Clock::now();
    if (reads && reads->ms.size() < 100000) reads->ms.push_back(Ms(at - asked));
    if (!Same(now, before)) {
      changes.push_back(at);
      if (seen) seen->push_back(now);
      before = std::move(now);
    } else if (!changes.empty() && at - changes.back() > still && (!enough || enough(changes))) {
      break;
    }
  }
  return changes;
}

}  // namespace

int main(int argc, char** argv) {
  int orders = 20, shots = 0, fillDelay = 0;
  bool watchOrders = false, tablePeer = false;
  std::string program = NB_PROGRAM;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--orders")) orders = std::atoi(argv[i + 1]);
    if (!std::strcmp(argv[i], "--program")) program = argv[i + 1];
    if (!std::strcmp(argv[i], "--shots")) shots = std::atoi(argv[i + 1]);
    if (!std::strcmp(argv[i], "--fill-delay")) fillDelay = std::atoi(argv[i + 1]);
    if (!std::strcmp(argv[i], "--watch")) watchOrders = !std::strcmp(argv[i + 1], "orders");
    if (!std::strcmp(argv[i], "--peer")) tablePeer = !std::strcmp(argv[i + 1], "table");
  }
  nbtest::XvfbServer xvfb;
  XDriver x;
  if (!xvfb.Start(1600, 1000, 24) || !x.Open(xvfb.Name())) {
    std::fprintf(stderr, "fill_to_screen_bench: no Xvfb with XTest\n");
    return 1;
  }
  char tmpl[] = "/tmp/nb-fillbench-XXXXXX";
  if (!::mkdtemp(tmpl)) return 1;
  const fs::path root = tmpl;
  for (const char* d : {"config", "data", "home"}) fs::create_directories(root / d);
  std::vector<std::string> env{"DISPLAY=" + xvfb.Name(), "XDG_CONFIG_HOME=" + (root / "config").string(),
                                     "NB_DATA_DIR=" + (root / "data").string(), "HOME=" + (root / "home").string(),
                                     "QT_QPA_PLATFORM=xcb", "WAYLAND_DISPLAY="};
  if (const char* extra = std::getenv("NB_FILLBENCH_ENV")) env.push_back(extra);

  // The peer first: a byte written, the window's new colour on the screen.
  Percentiles peer, peerClick;
  {
    int fds[2];
    if (::pipe(fds) != 0) return 1;
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::dup2(fds[0], 0);
      ::close(fds[1]);
      for (const auto& e : env) ::putenv(const_cast<char*>(e.c_str()));
      ::execl(NB_PEER, NB_PEER, tablePeer ? "--table" : static_cast<char*>(nullptr), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[0]);
    XWin w;
    if (FindWindow(x, [](const XWin& w) { return w.name == "repaint peer"; }, w)) {
      std::this_thread::sleep_for(500ms);  // mapped and first painted
      // The swatch's middle, or the table's first row about its shares; timed to the first change,
      // as the program's line is. Regions about as small as the program's: a read of a large
      // region takes longer than the change it waits for.
      const int px = tablePeer ? w.x + 300 : w.x + 50, py = tablePeer ? w.y + 20 : w.y + 50;
      const int pw = tablePeer ? 160 : 300, ph = tablePeer ? 44 : 38;
      for (int i = 0; i < orders; ++i) {
        const Shot before = x.Grab(px, py, pw, ph);
        const auto sent = Clock::now();
        if (::write(fds[1], "x", 1) != 1) break;
        const auto changes = WatchChanges(x, px, py, pw, ph, before, 200ms, 10s, nullptr, {}, &peerReads);
        if (!changes.empty()) peer.ms.push_back(Ms(changes.front() - sent));
      }
      for (int i = 0; i < orders; ++i) {
        const Shot before = x.Grab(px, py, pw, ph);
        const auto clicked = Clock::now();
        x.Click(w.x + 200, w.y + 150);
        const auto changes = WatchChanges(x, px, py, pw, ph, before, 200ms, 10s, nullptr, {}, &peerReads);
        if (!changes.empty()) peerClick.ms.push_back(Ms(changes.front() - clicked));
      }
    }
    ::close(fds[1]);
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
  }

  // The simulator with a still market, the relay in front of its executor.
  road::RoadProcess sim, app;
  std::vector<std::string> simArgs{NB_SIM, "--config-port", "0", "--executor-port", "0", "--still", "--refill"};
  if (watchOrders) {
    std::string text = nbtest::ReadFile(fs::path(NB_SIM_DATA) / "config-demo.txt");
    if (!text.empty() && text.back() != '\n') text += '\n';
    text += "Detached0|2|Orders2`20:V1:_20r_440r_920r_700r_0_0_0_0_0_1_0\n";
    nbtest::WriteFile(root / "config-orders.txt", text);
    simArgs.insert(simArgs.end(), {"--config-data", (root / "config-orders.txt").string()});
  }
  if (!sim.Start(simArgs, env, root / "sim.out", root / "sim.err")) return 1;
  std::smatch config, executor;
  std::string out;
  const std::regex configLine("(^|\n)config ([0-9]+)\n"), executorLine("(^|\n)executor ([0-9]+)\n");
  if (!XDriver::PollUntil(
          [&] {
            out = nbtest::ReadFile(root / "sim.out");
            return std::regex_search(out, config, configLine) && std::regex_search(out, executor, executorLine);
          },
          60s)) {
    std::fprintf(stderr, "fill_to_screen_bench: the simulator printed no ports\n");
    return 1;
  }
  Relay relay;
  if (!relay.Start(static_cast<uint16_t>(std::stoi(executor[2])), std::chrono::milliseconds(fillDelay))) return 1;
  for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
           {"ConfigSvr Port", config[2]}, {"Executor Port", std::to_string(relay.Port())}, {"SingleAccount", "0"}}) {
    road::RoadProcess p;
    p.Start({program, "-setint", name, value}, env, root / "setint.out", root / "setint.err");
    XDriver::PollUntil([&] { return !p.Running(); }, 60s);
  }
  if (!app.Start({program, "demo", "demo"}, env, root / "app.out", root / "app.err")) return 1;

  // The demo layout's montage and ticket, the montage showing the book.
  XWin montage, ticket;
  if (!FindWindow(x, [](const XWin& w) { return w.width == 460 && w.height == 300; }, montage) ||
      !FindWindow(x, [](const XWin& w) { return w.width == 417 && w.height == 220; }, ticket)) {
    std::fprintf(stderr, "fill_to_screen_bench: no montage and ticket:\n%s", x.Describe().c_str());
    return 1;
  }
  XWin ordersWnd;
  if (watchOrders && !FindWindow(x, [](const XWin& w) { return w.width == 900 && w.height == 260; }, ordersWnd)) {
    std::fprintf(stderr, "fill_to_screen_bench: no orders window:\n%s", x.Describe().c_str());
    return 1;
  }
  std::this_thread::sleep_for(3s);  // the book and the layout's first data

  // Each order: a book line clicked into the ticket (the ask's first line to buy, the bid's to
  // sell), Go, the fill to the position line.
  // The header row under the title bar: the position and the pending count, not the
  // title's active colour, which the clicks change.
  // With --watch orders: the orders window's rows below its caption and header, in the column of
  // the filled and ordered shares ("0 / 100"), which a new order's row and its fill both change.
  const int lineX = watchOrders ? ordersWnd.x + 190 : montage.x + 80;
  const int lineY = watchOrders ? ordersWnd.y + 34 : montage.y + 17;
  const int lineW = watchOrders ? 90 : montage.width - 140;
  const int lineH = watchOrders ? ordersWnd.height - 34 - 8 : 21;
  // Go's time split at the relay: the click to the order's record out of the program, the
  // record to the executor's fill back at the program's socket, the fill to the line.
  Percentiles fill, settled, go, toWire, wireToFill;
  int unfilled = 0, lost = 0;
  for (int i = 0; i < orders; ++i) {
    const bool buy = i % 2 == 0;
    const Shot ticketBefore = x.GrabWindow(ticket);
    x.Click(montage.x + montage.width * (buy ? 280 : 50) / 460, montage.y + 118);
    XDriver::PollUntil([&] { return !Same(x.GrabWindow(ticket), ticketBefore); }, 10s);
    std::this_thread::sleep_for(300ms);  // the ticket and the montage settle
    const Shot before = x.Grab(lineX, lineY, lineW, lineH);
    const size_t fillsBefore = relay.Fills().size();
    const size_t requestsBefore = relay.Requests().size();
    const auto clicked = Clock::now();
    x.Click(ticket.x + 333, ticket.y + 198);
    // Watched until the fill is in and the line changed after it, or no fill came in time.
    const auto fillCameAfter = [&](const std::vector<Clock::time_point>& changes) {
      const auto fills = relay.Fills();
      if (fills.size() <= fillsBefore) return Clock::now() - clicked > 3s;
      return changes.back() >= fills[fillsBefore] || Clock::now() - fills[fillsBefore] > 5s;
    };
    std::vector<Shot> seen;
    const auto changes =
        WatchChanges(x, lineX, lineY, lineW, lineH, before, 300ms, 15s, i < shots ? &seen : nullptr, fillCameAfter,
                     &lineReads);
    for (size_t k = 0; k < seen.size(); ++k)
      seen[k].SavePpm(root / ("order-" + std::to_string(i) + "-change-" + std::to_string(k) + "-at-" +
                              std::to_string(static_cast<int>(Ms(changes[k] - clicked))) + "ms.ppm"));
    if (i < shots) x.GrabWindow(montage).SavePpm(root / ("order-" + std::to_string(i) + "-montage.ppm"));
    const auto fills = relay.Fills();
    if (fills.size() <= fillsBefore) {
      ++unfilled;
      continue;
    }
    const auto filled = fills[fillsBefore];
    auto shown = std::find_if(changes.begin(), changes.end(), [&](const Clock::time_point& t) { return t >= filled; });
    if (shown == changes.end()) {
      ++lost;
      x.Grab(lineX, lineY, lineW, lineH).SavePpm(root / ("lost-" + std::to_string(i) + "-line.ppm"));
      x.GrabWindow(montage).SavePpm(root / ("lost-" + std::to_string(i) + "-montage.ppm"));
      std::printf("order %d (%s): filled, the position line did not change within 5 s\n", i, buy ? "buy" : "sell");
      continue;
    }
    if (i < shots) {
      // Wall-clock times, to set beside the program's log lines of the same fill.
      auto wall = [](Clock::time_point t) {
        const auto w = std::chrono::system_clock::now() - (Clock::now() - t);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(w.time_since_epoch()).count();
        const std::time_t sec = static_cast<std::time_t>(ms / 1000);
        std::tm tm{};
        ::gmtime_r(&sec, &tm);
        char text[32];
        std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", tm.tm_hour, tm.tm_min, tm.tm_sec,
                      static_cast<int>(ms % 1000));
        return std::string(text);
      };
      auto mono = [](Clock::time_point t) {
        return std::chrono::duration<double>(t.time_since_epoch()).count();
      };
      const auto requests = relay.Requests();
      const auto out = requests.size() > requestsBefore ? requests[requestsBefore] : clicked;
      std::printf("order %d: Go %s, record out %s, fill reply %s, line %s (steady %.6f %.6f %.6f %.6f)\n", i,
                  wall(clicked).c_str(), wall(out).c_str(), wall(filled).c_str(), wall(*shown).c_str(), mono(clicked),
                  mono(out), mono(filled), mono(*shown));
    }
    fill.ms.push_back(Ms(*shown - filled));
    settled.ms.push_back(Ms(changes.back() - filled));
    go.ms.push_back(Ms(*shown - clicked));
    const auto requests = relay.Requests();
    if (requests.size() > requestsBefore && requests[requestsBefore] <= filled) {
      toWire.ms.push_back(Ms(requests[requestsBefore] - clicked));
      wireToFill.ms.push_back(Ms(filled - requests[requestsBefore]));
    }
  }
  if (watchOrders) std::printf("watched: the orders window's rows\n");
  fill.Print("program: fill reply -> position line changed");
  settled.Print("program: fill reply -> line's last change");
  go.Print("program: Go clicked -> position line changed");
  toWire.Print("  of it: Go clicked -> order record out");
  wireToFill.Print("  of it: order record out -> fill reply in");
  peer.Print(tablePeer ? "peer: byte written -> table's row rewritten" : "peer: byte written -> window repainted");
  peerClick.Print(tablePeer ? "peer: table clicked -> table's row rewritten" : "peer: window clicked -> window repainted");
  lineReads.Print("screen read of the watched line or rows");
  peerReads.Print("screen read of the peer's region");
  std::printf("orders without a fill: %d; fills whose line never changed: %d\n", unfilled, lost);
  std::printf("output: %s\n", root.c_str());
  app.Signal(SIGTERM);
  XDriver::PollUntil([&] { return !app.Running(); }, 30s);
  app.Kill();
  sim.Signal(SIGTERM);
  XDriver::PollUntil([&] { return !sim.Running(); }, 20s);
  sim.Kill();
  return 0;
}
