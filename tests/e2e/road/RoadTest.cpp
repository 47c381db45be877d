// The road, end to end: nimbrel-sim and the program started as scripts/run starts them, on a
// private Xvfb, driven with XTest keys and clicks like a trader would. The login dialog takes
// the demo login typed into it; the main frame comes up with the demo layout's montage and
// order entry window in one group, the montage streaming the simulator's book; a level 2 click
// fills the ticket, Go sends it, the simulated executor fills it and the montage's position
// line shows the fill. "New" then opens a "Quote2" montage, a seeded symbol typed into it
// brings its book. (The order goes through the demo layout's ticket; "New" offers the order
// entry windows too.) Every wait is bounded and ends on what it waits for; screenshots and the
// processes' output stay in the results folder.
// Further steps of the trader's day: the login takes a wrong password first; New Group opens a
// montage with a Books window beside it; a switch to laptop mode and back restores the ticket,
// whose next order goes to the market it shows; the layout is saved through the file dialog
// with each montage's symbol, the program quits and starts again with its montages on their
// symbols, and the saved layout is loaded back.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/road/RoadProcess.h"
#include "tests/e2e/road/TcpRelay.h"
#include "tests/support/Files.h"
#include "tests/support/NeedsFacility.h"
#include "tests/support/XvfbServer.h"

// After gtest: Xlib's macros would clash with its names.
#include "tests/e2e/road/XDriver.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using road::RoadProcess;
using road::Shot;
using road::XDriver;
using road::XWin;

// A loaded two-core machine runs this beside other tests: waits are long, and end as soon
// as what they wait for is there.
constexpr auto kDeadline = 120s;
// The screen: tall enough that a dialog opened from the bottom of the long "New" menu, where
// it opens, keeps its buttons on the screen.
constexpr int kScreenWidth = 1600, kScreenHeight = 1200;

// The simulator's demo configuration with lines added at its end, written to path.
fs::path DemoConfigWith(const fs::path& path, const std::string& lines) {
  std::string text = nbtest::ReadFile(fs::path(NB_SIM_DATA_DIR) / "config-demo.txt");
  if (!text.empty() && text.back() != '\n') text += '\n';
  text += lines;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// Pixels of exactly this colour in the shot.
int ColourCount(const Shot& s, uint32_t rgb) {
  int n = 0;
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x)
      if (s.At(x, y) == rgb) ++n;
  return n;
}

class RoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NB_NEED(nbtest::XvfbServer::Available(), "no Xvfb");
    // One folder per test, so a later test keeps an earlier one's screenshots.
    // NB_ROAD_RESULTS in the environment moves them, so runs side by side keep their own.
    const char* where = std::getenv("NB_ROAD_RESULTS");
    results_ = fs::path(where && *where ? where : NB_ROAD_RESULTS) /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::error_code ec;
    fs::remove_all(results_, ec);
    fs::create_directories(results_);
    std::string tmpl = (fs::temp_directory_path() / "nbroad-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    for (const char* d : {"config", "data", "home", "screen"}) fs::create_directories(root_ / d);
    // The screen memory in a file too: what the screen shows, read beside the server's reads.
    ASSERT_TRUE(xvfb_.Start(kScreenWidth, kScreenHeight, 24, (root_ / "screen").string())) << xvfb_.Why();
    screenFile_ = root_ / "screen" / "Xvfb_screen0";
    ASSERT_TRUE(x_.Open(xvfb_.Name())) << "no XTest on " << xvfb_.Name();
    // Nothing of the user's: settings, data and home in the test's folder, our own display.
    env_ = {"DISPLAY=" + xvfb_.Name(),
            "XDG_CONFIG_HOME=" + (root_ / "config").string(),
            "NB_DATA_DIR=" + (root_ / "data").string(),
            "HOME=" + (root_ / "home").string(),
            "QT_QPA_PLATFORM=xcb",
            "WAYLAND_DISPLAY="};
  }

  void TearDown() override {
    if (app_.Running()) {
      // The orderly stop, bounded; then the hard one.
      app_.Signal(SIGTERM);
      XDriver::PollUntil([&] { return !app_.Running(); }, 60s);
    }
    app_.Kill();
    sim_.Signal(SIGTERM);
    XDriver::PollUntil([&] { return !sim_.Running(); }, 20s);
    sim_.Kill();
    // The program's logs go with the results.
    std::error_code ec;
    if (!root_.empty()) {
      fs::copy(root_ / "data", results_ / "data", fs::copy_options::recursive, ec);
      fs::remove_all(root_, ec);
    }
  }

  std::string SimOut() { return nbtest::ReadFile(results_ / "sim.out"); }
  std::string AppOut() { return nbtest::ReadFile(results_ / "app.out"); }
  std::string AppErr() { return nbtest::ReadFile(results_ / "app.err"); }
  // Every log the program wrote in its data folder.
  std::string Logs() {
    std::string all;
    std::error_code ec;
    for (auto& e : fs::recursive_directory_iterator(root_ / "data", ec))
      if (e.is_regular_file() && e.path().extension() == ".log") all += nbtest::ReadFile(e.path());
    return all;
  }
  // The program's debug logs alone (its page-set and page lines among them).
  std::string DebugLogs() {
    std::string all;
    std::error_code ec;
    for (auto& e : fs::recursive_directory_iterator(root_ / "data", ec))
      if (e.is_regular_file() && e.path().filename().string().rfind("DebugLog_", 0) == 0 &&
          e.path().extension() == ".log")
        all += nbtest::ReadFile(e.path());
    return all;
  }
  // The lines of the logs about web pages, for a page that did not show.
  std::string WebLines() {
    std::istringstream in(Logs());
    std::string line, out;
    while (std::getline(in, line))
      if (line.find("html:") != std::string::npos || line.find("web:") != std::string::npos) out += line + "\n";
    return out;
  }
  static size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
  }

  // The simulator as scripts/run starts it: any free ports, printed once it listens. Unless
  // asked to move, the market stands still (NB_SIM_ARGS=--still), so the screens compared hold;
  // a moving market's session opens at 09:30 unless the step sets its clock, so that it trades
  // whatever the hour the road runs at.
  // Its standard input is the pipe sim_.Tell writes to, or empty when not tellable.
  void StartSim(bool still = true, const std::vector<std::string>& extra = {}, bool tellable = true) {
    std::vector<std::string> args{NB_SIM, "--config-port", "0", "--executor-port", "0"};
    if (still) args.push_back("--still");
    if (!still && std::find(extra.begin(), extra.end(), "--session-clock") == extra.end())
      args.insert(args.end(), {"--session-clock", "09:30"});
    args.insert(args.end(), extra.begin(), extra.end());
    ASSERT_TRUE(sim_.Start(args, env_, results_ / "sim.out", results_ / "sim.err", tellable));
    std::smatch config, executor;
    std::string out;
    const std::regex configLine("(^|\n)config ([0-9]+)\n"), executorLine("(^|\n)executor ([0-9]+)\n");
    ASSERT_TRUE(XDriver::PollUntil(
        [&] {
          out = SimOut();
          return std::regex_search(out, config, configLine) && std::regex_search(out, executor, executorLine);
        },
        kDeadline))
        << out << nbtest::ReadFile(results_ / "sim.err");
    configPort_ = config[2];
    executorPort_ = executor[2];
  }

  // The simulator, then the program's settings steps for its ports.
  void StartSimAndSetInts(bool still = true, const std::vector<std::string>& extra = {}, bool tellable = true) {
    StartSim(still, extra, tellable);
    if (HasFatalFailure()) return;
    SetInts();
  }

  // The simulator (with extra arguments) whose executor the program reaches through relay,
  // the settings steps, and the demo program started.
  void StartDemoThroughExecutorRelay(road::TcpRelay& relay, const std::vector<std::string>& extra = {}) {
    StartSim(true, extra);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(relay.Start(std::stoi(executorPort_)));
    executorPort_ = std::to_string(relay.Port());
    SetInts();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(StartDemoProgram());
  }

  // The program with the demo login on its command line, as scripts/run gives it: it logs in
  // at once.
  bool StartDemoProgram() {
    return app_.Start({NB_PROGRAM, "demo", "demo"}, env_, results_ / "app.out", results_ / "app.err");
  }

  // The simulator, the settings steps and the program logged in as the demo user, up to its
  // frame and montage on screen.
  void StartLoggedIn(XWin& frame, XWin& montage, bool still = true, const std::vector<std::string>& extra = {}) {
    StartSimAndSetInts(still, extra);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(StartDemoProgram());
    ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.name == "Nimbrel Trader"; }, frame)) << x_.Describe();
    ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 460 && w.height == 300; }, montage))
        << x_.Describe() << AppErr();
  }

  // Waits for the demo program's montage and orders window (the frame first, when asked) and
  // for the montage's book.
  void WaitForMontageAndOrders(XWin& montage, XWin& orders, XWin* frame = nullptr) {
    if (frame)
      ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.name == "Nimbrel Trader"; }, *frame)) << x_.Describe();
    ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 460 && w.height == 300; }, montage))
        << x_.Describe() << AppErr();
    ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 900 && w.height == 260; }, orders))
        << x_.Describe() << Logs();
    ASSERT_TRUE(XDriver::PollUntil([&] { return ShowsBook(montage); }, kDeadline)) << Logs();
  }

  // The simulator with the settings file config (a still market unless asked), the settings
  // steps and the demo program up to its montage with its book and its orders window.
  void StartWithMontageAndOrders(const fs::path& config, XWin& montage, XWin& orders, XWin* frame = nullptr,
                                 bool still = true) {
    StartSimAndSetInts(still, {"--config-data", config.string()});
    if (HasFatalFailure()) return;
    ASSERT_TRUE(StartDemoProgram());
    WaitForMontageAndOrders(montage, orders, frame);
  }

  // The executor's log lines are labelled with the account of the link that logged on last:
  // "demo", then "DEMO1" once the second account's link is on; the steps accept either.
  // The demo ticket's buy of 100 AAPL, Go pressed until the order goes out (a ticket that has
  // not taken its group's symbol yet sends nothing); the orders the log shows then.
  long DemoTicketBuys(const XWin& ticket) {
    const std::regex sent("CreateOrder\\((?:demo|DEMO1)\\):[^\n]* AAPL +100B");
    auto orders = [&] {
      const std::string logs = Logs();
      return std::distance(std::sregex_iterator(logs.begin(), logs.end(), sent), std::sregex_iterator());
    };
    for (auto until = road::Clock::now() + kDeadline; road::Clock::now() < until;) {
      x_.Click(ticket.x + 333, ticket.y + 198);  // Go
      if (XDriver::PollUntil([&] { return orders() > 0; }, 10s)) break;
    }
    return orders();
  }

  // Waits until a log line matches; the match's first group is copied to first (a match
  // points into the log text it was found in).
  bool WaitForLogged(const std::regex& line, std::string& first) {
    return XDriver::PollUntil(
        [&] {
          const std::string logs = Logs();
          std::smatch found;
          if (!std::regex_search(logs, found, line)) return false;
          first = found[1];
          return true;
        },
        kDeadline);
  }

  // The program's settings steps of scripts/run, each a short run of the program.
  void SetInts() {
    const std::vector<std::pair<std::string, std::string>> steps{
        {"ConfigSvr Port", configPort_}, {"Executor Port", executorPort_}, {"SingleAccount", "0"}};
    for (auto& [name, value] : steps) {
      RoadProcess p;
      ASSERT_TRUE(p.Start({NB_PROGRAM, "-setint", name, value}, env_, results_ / "setint.out", results_ / "setint.err"));
      ASSERT_TRUE(XDriver::PollUntil([&] { return !p.Running(); }, kDeadline)) << name;
      ASSERT_EQ(p.Code(), 0) << name << ": " << nbtest::ReadFile(results_ / "setint.err");
    }
  }

  // A screenshot in the results folder, numbered in the order taken.
  Shot Snap(const std::string& name, const XWin* window = nullptr) {
    Shot s = window ? x_.GrabWindow(*window) : x_.GrabScreen();
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "%02d-", ++shots_);
    s.SavePpm(results_ / (prefix + name + ".ppm"));
    return s;
  }

  // Waits for a viewable window whose name matches; the last one found is kept in into.
  bool WaitForWindow(const std::function<bool(const XWin&)>& match, XWin& into,
                     std::chrono::seconds bound = kDeadline) {
    return XDriver::PollUntil(
        [&] {
          for (auto& w : x_.Windows())
            if (match(w)) {
              into = w;
              return true;
            }
          return false;
        },
        bound);
  }

  // Waits until the window keeps its place and picture over three looks; w is updated. A window
  // that gets a new X window (Qt makes one when the first web view goes into a top-level window)
  // is followed by its name, and by its size where a window of that name has it (the detached
  // frames all share the program's name); one of another size only if it came after the wait
  // began (an older window of that name is another frame). With closed given, the window is
  // followed by its X window only, and the wait ends at once when that closes (a menu that the
  // program closed as it lost activation): closed is then set.
  bool WaitUntilStill(XWin& w, bool* closed = nullptr) {
    std::string last;
    int same = 0, looks = 0;
    Shot previous, latest;
    const std::vector<Window> before = KnownWindows();
    const bool still = XDriver::PollUntil(
        [&] {
          const std::vector<XWin> windows = x_.Windows();
          const bool gone = std::none_of(windows.begin(), windows.end(), [&](const XWin& now) { return now.id == w.id; });
          if (gone && closed) return *closed = true;
          const auto named = [&](const XWin& now) {
            return gone && !w.name.empty() && now.name == w.name &&
                   (!Among(before, now) || (now.width == w.width && now.height == w.height));
          };
          const bool sized = std::any_of(windows.begin(), windows.end(), [&](const XWin& now) {
            return named(now) && now.width == w.width && now.height == w.height;
          });
          // One whose name changed with its new X window (first seen before its title was
          // set): followed when it is the only window of its size.
          const auto sameSize = [&](const XWin& now) { return now.width == w.width && now.height == w.height; };
          const bool lone = gone && std::none_of(windows.begin(), windows.end(), named) &&
                            std::count_if(windows.begin(), windows.end(), sameSize) == 1;
          for (auto& now : windows)
            if (now.id == w.id || (named(now) && (!sized || sameSize(now))) || (lone && sameSize(now))) {
              w = now;
              Shot s = x_.GrabWindow(w);
              std::string look = std::to_string(w.x) + "," + std::to_string(w.y) + "," + std::to_string(w.width) +
                                 "," + std::to_string(w.height) + std::string(s.rgb.begin(), s.rgb.end());
              ++looks;
              same = look == last ? same + 1 : 0;
              last = std::move(look);
              previous = std::move(latest);
              latest = std::move(s);
              return same >= 2;
            }
          return false;
        },
        kDeadline);
    if (closed && *closed) {
      std::cerr << "window " << w.name << " " << w.width << "x" << w.height << "+" << w.x << "+" << w.y
                << " closed after " << looks << " looks\n";
      return false;
    }
    if (!still) TellUnsettled(w, looks, previous, latest);
    return still;
  }

  // What kept a window from settling: its last two looks are kept, and the part that differed
  // and the windows above it are told.
  void TellUnsettled(const XWin& w, int looks, const Shot& previous, const Shot& latest) {
    std::cerr << "window " << w.name << " " << w.width << "x" << w.height << "+" << w.x << "+" << w.y
              << " did not settle over " << looks << " looks";
    if (previous.width == latest.width && previous.height == latest.height && !latest.rgb.empty()) {
      int x0 = latest.width, y0 = latest.height, x1 = -1, y1 = -1;
      for (int y = 0; y < latest.height; ++y)
        for (int x = 0; x < latest.width; ++x)
          if (previous.At(x, y) != latest.At(x, y))
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      if (x1 >= 0)
        std::cerr << "; the last two looks differ in " << (x1 - x0 + 1) << "x" << (y1 - y0 + 1) << "+" << x0 << "+"
                  << y0;
      else
        std::cerr << "; the last two looks are the same picture";
    } else {
      std::cerr << "; its size changed between the last two looks";
    }
    std::cerr << "\n" << x_.Describe() << "\n";
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "%02d-", ++shots_);
    previous.SavePpm(results_ / (prefix + std::string("unsettled-a.ppm")));
    latest.SavePpm(results_ / (prefix + std::string("unsettled-b.ppm")));
  }

  // Clicks at the point until the simulator's output holds a match of row (a click the busy
  // window missed is made again).
  bool ClickUntilSimHolds(int x, int y, const std::regex& row) {
    bool held = false;
    for (auto until = road::Clock::now() + kDeadline; !held && road::Clock::now() < until;) {
      x_.Click(x, y);
      held = XDriver::PollUntil([&] { return std::regex_search(SimOut(), row); }, 5s);
    }
    return held;
  }

  // Waits until the region's pixels differ from before (something was drawn there).
  bool WaitForChange(int x, int y, int w, int h, const Shot& before) {
    return XDriver::PollUntil([&] { return x_.Grab(x, y, w, h).rgb != before.rgb; }, kDeadline);
  }
  // A click at (x, y) that shows in `target`: the target first stands still (a window still
  // drawing its first content would count as changed), then the click goes again until the
  // target changes (a click that reaches a window not yet taking input is lost).
  bool ClickUntilChanged(XWin& target, int x, int y) {
    if (!WaitUntilStill(target)) return false;
    const Shot before = x_.GrabWindow(target);
    const auto changed = [&] {
      return x_.Grab(target.x, target.y, target.width, target.height).rgb != before.rgb;
    };
    for (auto until = road::Clock::now() + kDeadline; road::Clock::now() < until;) {
      x_.Click(x, y);
      if (XDriver::PollUntil(changed, 10s)) return true;
    }
    return false;
  }

  // The montage shows its book: its level 2 lines in the level colours.
  bool ShowsBook(const XWin& montage) {
    Shot s = x_.GrabWindow(montage);
    return ColourCount(s, 0xFFFF00) > 200 && ColourCount(s, 0x00FF00) > 200;
  }
  // Near-white pixels (text drawn in white, smoothed edges included).
  static int WhiteCount(const Shot& s) {
    int n = 0;
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x) {
        const uint32_t c = s.At(x, y);
        if ((c >> 16) > 160 && ((c >> 8) & 0xFF) > 160 && (c & 0xFF) > 160) ++n;
      }
    return n;
  }

  // The program's windows, bottom to top of the stacking (menus and tips left out).
  std::vector<XWin> Stacking() {
    std::vector<XWin> out;
    for (const XWin& w : x_.Windows())
      if (w.width >= 100 && w.height >= 40) out.insert(out.begin(), w);
    return out;
  }
  // The share of a picture that is not near black.
  static double LitPart(const Shot& s) {
    if (s.width <= 0 || s.height <= 0) return 0;
    long n = 0;
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x) {
        const uint32_t c = s.At(x, y);
        n += (c >> 16) > 24 || ((c >> 8) & 0xFF) > 24 || (c & 0xFF) > 24;
      }
    return static_cast<double>(n) / (static_cast<double>(s.width) * s.height);
  }

  // ---- steps of the trader's day

  // The login dialog: a wrong password is refused and the dialog stays; the right one logs in.
  void LogInAfterAWrongPassword(const XWin& login) {
    const int x = login.x + login.width * 335 / 572;
    x_.Click(x, login.y + login.height * 108 / 307);  // the user name box
    x_.Type("demo");
    x_.Key("Tab");
    x_.Type("wrong");
    x_.Key("Return");
    ASSERT_TRUE(XDriver::PollUntil([&] { return AppErr().find("login failed: Login refused") != std::string::npos; },
                                   kDeadline))
        << AppOut() << AppErr();
    Snap("login-refused");
    // The password box was cleared; the user name stays.
    x_.Click(x, login.y + login.height * 134 / 307);
    x_.Type("demo");
    x_.Key("Return");
    ASSERT_TRUE(XDriver::PollUntil([&] { return AppOut().find("Logged in as demo") != std::string::npos; }, kDeadline))
        << AppOut() << AppErr();
  }

  // The window is closed: no window on the screen has its id.
  bool Gone(const XWin& window) {
    for (auto& w : x_.Windows())
      if (w.id == window.id) return false;
    return true;
  }
  std::vector<Window> KnownWindows() {
    std::vector<Window> ids;
    for (auto& w : x_.Windows()) ids.push_back(w.id);
    return ids;
  }
  static bool Among(const std::vector<Window>& ids, const XWin& w) {
    return std::find(ids.begin(), ids.end(), w.id) != ids.end();
  }

  // The places a debug-log line names (" name=x,y,w,h;" each), in the line's order.
  struct Place {
    std::string name;
    int x = 0, y = 0, w = 0, h = 0;
  };
  static std::vector<Place> PlacesOf(const std::string& line) {
    static const std::regex place(" ([^=;]+)=(-?[0-9]+),(-?[0-9]+),([0-9]+),([0-9]+);");
    std::vector<Place> places;
    for (std::sregex_iterator it(line.begin(), line.end(), place), end; it != end; ++it)
      places.push_back(Place{(*it)[1], std::stoi((*it)[2]), std::stoi((*it)[3]), std::stoi((*it)[4]),
                             std::stoi((*it)[5])});
    return places;
  }
  // The places of the logs' latest line with the marker (none when there is no such line).
  std::vector<Place> LatestPlaces(const std::string& marker) {
    const std::string logs = Logs();
    const size_t at = logs.rfind(marker);
    if (at == std::string::npos) return {};
    const size_t from = at + marker.size();
    return PlacesOf(logs.substr(from, logs.find('\n', from) - from));
  }
  // The middle of the complex order window's box of that name, in the window, where the window
  // last logged its boxes ("COE: Places:"); false until it names the box.
  bool ComplexOrderBox(const std::string& name, int& x, int& y) {
    return XDriver::PollUntil(
        [&] {
          for (const Place& p : LatestPlaces("COE: Places:"))
            if (p.name == name) {
              x = p.x + p.w / 2;
              y = p.y + p.h / 2;
              return true;
            }
          return false;
        },
        kDeadline);
  }
  // A box of the complex order window, clicked where the window logged it, opens its list as a
  // window of its own below it; the entry of that place in the list is clicked where the list
  // logged it ("DROP: Item Places:"), and the list goes. Three tries.
  bool ChooseComplexOrderEntry(const XWin& window, const std::string& box, size_t entry) {
    const std::string listPlaces = "DROP: Item Places:";
    for (int attempt = 0; attempt < 3; ++attempt) {
      int x = 0, y = 0;
      if (!ComplexOrderBox(box, x, y)) return false;
      const std::vector<Window> known = KnownWindows();
      const size_t before = Count(Logs(), listPlaces);
      x_.Click(window.x + x, window.y + y);
      XWin list;
      if (!WaitForWindow([&](const XWin& w) { return !Among(known, w) && w.width < 300 && w.height < 400; }, list, 10s))
        continue;
      if (!WaitUntilStill(list)) continue;
      if (!XDriver::PollUntil([&] { return Count(Logs(), listPlaces) > before; }, 10s)) continue;
      const std::vector<Place> entries = LatestPlaces(listPlaces);
      if (entry >= entries.size()) return false;
      const Place& e = entries[entry];
      x_.Click(e.x + e.w / 2, e.y + e.h / 2);
      if (XDriver::PollUntil([&] { return Gone(list); }, 10s)) return true;
    }
    return false;
  }
  // Clicks the settings dialog's "Keyboard Mapping" tab where the dialog logged its tabs
  // ("CONFIG DLG: Tab Places:") until the tab says it opened.
  ::testing::AssertionResult OpenKeyboardMappingTab(const XWin& dialog) {
    const std::string logs = Logs();
    const size_t at = logs.rfind("CONFIG DLG: Tab Places:");
    if (at == std::string::npos) return ::testing::AssertionFailure() << "no tab places logged";
    const std::string line = logs.substr(at, logs.find('\n', at) - at);
    std::smatch m;
    if (!std::regex_search(line, m, std::regex(" Keyboard Mapping=(-?[0-9]+),(-?[0-9]+),([0-9]+),([0-9]+);")))
      return ::testing::AssertionFailure() << line;
    const int x = std::stoi(m[1]) + std::stoi(m[3]) / 2, y = std::stoi(m[2]) + std::stoi(m[4]) / 2;
    for (auto until = road::Clock::now() + kDeadline; road::Clock::now() < until;) {
      x_.Click(dialog.x + x, dialog.y + y);
      if (XDriver::PollUntil([&] { return Logs().find("Keyboard Mapping Tab Opened") != std::string::npos; }, 10s))
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << Logs();
  }
  // How much lower (design units) the settings dialog's pages lie than with one row of tabs:
  // 20 for every further row (the dialog is 311 units high with one).
  // Each row of tabs beyond the first puts the page 20 units lower. The rows are counted from
  // the tab places the open dialog logged (its height also grows with its tallest page); the
  // height tells only when none were logged.
  double PageDown(const XWin& dialog) {
    static const std::string kTabPlaces = "CONFIG DLG: Tab Places:";
    const std::string logs = Logs();
    if (const size_t at = logs.rfind(kTabPlaces); at != std::string::npos) {
      const size_t end = logs.find('\n', at);
      const std::string line = logs.substr(at, end == std::string::npos ? std::string::npos : end - at);
      static const std::regex place("=(\\d+),(\\d+),");
      std::set<int> tops;
      for (std::sregex_iterator it(line.begin(), line.end(), place), stop; it != stop; ++it)
        tops.insert(std::stoi((*it)[2]));
      if (!tops.empty()) return (static_cast<double>(tops.size()) - 1) * 20.0;
    }
    const double unit = dialog.width / 780.0;
    const long rows = std::lround((dialog.height / unit - 311) / 20) + 1;
    return (std::max(rows, 1L) - 1) * 20.0;
  }

  // "Settings" from a tool window's menu, third from its end (before "Hide Banner" and "Close
  // Window"): the settings dialog on the window's pages, once the Windows tab has logged where
  // the pages' tabs sit (kPagePlaces).
  static constexpr const char* kPagePlaces = "CONFIG WINDOWS: Page Places:";
  // The settings dialog's face colour: its tab strip and most pages (a tenth of it at least).
  static constexpr uint32_t kSettingsFace = 0x6B8473;
  bool OpenWindowSettings(const XWin& window, XWin& dialog) {
    bool shown = false;
    for (auto until = road::Clock::now() + kDeadline; !shown && road::Clock::now() < until;) {
      const std::vector<Window> known = KnownWindows();
      x_.Click(window.x + window.width / 2, window.y + window.height - 20, 3);
      XWin menu;
      if (!WaitForWindow([&](const XWin& w) { return !Among(known, w) && w.height > 200; }, menu, 10s)) continue;
      if (bool closed = false; !WaitUntilStill(menu, &closed)) {
        if (closed) continue;
        break;
      }
      Snap("window-menu", &menu);
      x_.Click(menu.x + menu.width / 2, menu.y + menu.height - 58);
      shown = XDriver::PollUntil([&] { return Count(Logs(), kPagePlaces) > 0; }, 15s);
      if (!shown) x_.Key("Escape");
    }
    if (!shown || !WaitForWindow([](const XWin& w) { return w.name == "Settings"; }, dialog)) return false;
    // A slow program maps the dialog before it paints it: until then the screen there shows
    // what lies beneath, and looks still. Its face is waited for first.
    const int area = dialog.width * dialog.height;
    return XDriver::PollUntil([&] { return ColourCount(x_.GrabWindow(dialog), kSettingsFace) > area / 20; },
                              kDeadline) &&
           WaitUntilStill(dialog);
  }

  // Opens the menu-bar menu at the frame point and clicks the item itemY pixels below its top
  // (above its bottom when negative) once the menu has settled; a menu still busy is opened
  // anew, until done holds.
  bool MenuItem(const XWin& frame, int barX, int itemY, const std::function<bool()>& done) {
    for (auto until = road::Clock::now() + kDeadline; road::Clock::now() < until;) {
      const std::vector<Window> known = KnownWindows();
      x_.Click(frame.x + barX, frame.y + 72);
      XWin menu;
      // A click that comes as a dialog closes can be lost: the menu is asked for again.
      if (!WaitForWindow([&](const XWin& w) { return !Among(known, w) && w.height > 30 && w.height < 1000; }, menu,
                         10s))
        continue;
      // A menu that closes before it settles (the program lost activation) is asked for again.
      if (bool closed = false; !WaitUntilStill(menu, &closed)) {
        if (closed) continue;
        return false;
      }
      x_.Click(menu.x + menu.width / 2, itemY >= 0 ? menu.y + itemY : menu.y + menu.height + itemY);
      if (XDriver::PollUntil(done, 15s)) return true;
      x_.Key("Escape");
    }
    return false;
  }

  // "New" › item: the new window that matches comes up, found in window (a window that was
  // there before is not new).
  void OpenNew(const XWin& frame, const std::string& item, const std::function<bool(const XWin&)>& matches,
               XWin& window) {
    const std::vector<Window> known = KnownWindows();
    auto isNew = [&](const XWin& w) { return !Among(known, w) && matches(w); };
    ASSERT_TRUE(MenuItemNamed(frame, 52, item, [&] {
      for (auto& w : x_.Windows())
        if (isNew(w)) return true;
      return false;
    })) << x_.Describe() << Logs();
    ASSERT_TRUE(WaitForWindow(isNew, window)) << x_.Describe();
  }

  // Starts the program as the demo trader and opens an options quote window from "New":
  // frame and window are the windows found.
  void OpenOptionsQuoteWindow(XWin& frame, XWin& window) {
    ASSERT_TRUE(StartDemoProgram());
    ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.name == "Nimbrel Trader"; }, frame)) << x_.Describe();
    // The demo layout's montage and ticket are up first: one shown later is not the new window.
    XWin shown;
    ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 460 && w.height == 300; }, shown)) << x_.Describe();
    ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 417 && w.height == 220; }, shown)) << x_.Describe();
    const std::vector<Window> known = KnownWindows();
    ASSERT_TRUE(MenuItemNamed(frame, 52, "Option Level 2",
                              [&] { return Count(Logs(), "WINDOWS: Option Level 2 window created") > 0; }))
        << Logs();
    ASSERT_TRUE(WaitForWindow([&](const XWin& w) { return !Among(known, w) && w.width > 300 && w.height > 200; },
                              window))
        << x_.Describe();
  }

  // Opens the menu-bar menu at the frame point and clicks its item of that text, where the
  // program's debug log says the item is ("MENU: Item Places:"), until done holds.
  bool MenuItemNamed(const XWin& frame, int barX, const std::string& text, const std::function<bool()>& done) {
    const std::string places = "MENU: Item Places:";
    for (auto until = road::Clock::now() + kDeadline; road::Clock::now() < until;) {
      const size_t before = Count(Logs(), places);
      x_.Click(frame.x + barX, frame.y + 72);
      if (!XDriver::PollUntil([&] { return Count(Logs(), places) > before; }, 10s)) {
        Snap("menu-not-opened");
        continue;
      }
      const std::string logs = Logs();
      const size_t at = logs.rfind(places);
      const std::string line = logs.substr(at, logs.find('\n', at) - at);
      const std::string key = " " + text + "=";
      const size_t item = line.find(key);
      if (item == std::string::npos) return false;
      int x = 0, y = 0, w = 0, h = 0;
      if (std::sscanf(line.c_str() + item + key.size(), "%d,%d,%d,%d", &x, &y, &w, &h) != 4) return false;
      XWin menu;
      if (!WaitForWindow([&](const XWin& m) { return m.x == x && m.width == w; }, menu, 10s)) continue;
      if (bool closed = false; !WaitUntilStill(menu, &closed)) {
        if (closed) continue;
        return false;
      }
      x_.Click(x + w / 2, y + h / 2);
      if (XDriver::PollUntil(done, 15s)) return true;
      x_.Key("Escape");
    }
    return false;
  }

  // New › New Group, "Books", "<<Add", OK: the group's montage and Books window open side by
  // side and the program lives on (the two windows once handed the focus back and forth
  // until the stack ran out).
  void CreateGroupWithBooks(const XWin& frame) {
    const size_t dialogs = Count(Logs(), "WINDOWS: New Group window created");
    const std::vector<Window> known = KnownWindows();
    ASSERT_TRUE(MenuItemNamed(frame, 52, "New Group",
                              [&] { return Count(Logs(), "WINDOWS: New Group window created") > dialogs; }))
        << Logs();
    XWin dialog;
    ASSERT_TRUE(WaitForWindow(
        [&](const XWin& w) { return !Among(known, w) && w.width > 300 && w.height > 200 && w.width < 600; }, dialog))
        << x_.Describe();
    ASSERT_TRUE(WaitUntilStill(dialog));
    Snap("new-group-dialog");
    const size_t books = Count(Logs(), "WINDOWS: Books window created");
    const size_t focus = Count(Logs(), "GROUP FOCUS:");
    x_.Click(dialog.x + dialog.width * 250 / 388, dialog.y + dialog.height * 43 / 280);  // "Books"
    x_.Click(dialog.x + dialog.width * 193 / 388, dialog.y + dialog.height * 47 / 280);  // "<<Add"
    x_.Click(dialog.x + dialog.width * 348 / 388, dialog.y + dialog.height * 257 / 280);  // OK
    ASSERT_TRUE(XDriver::PollUntil([&] { return Count(Logs(), "WINDOWS: Books window created") > books; }, kDeadline))
        << Logs() << AppErr();
    // The new windows settle; the program is still there and the focus went round a few times.
    XWin opened;
    ASSERT_TRUE(WaitForWindow(
        [&](const XWin& w) { return !Among(known, w) && w.id != dialog.id && w.width > 200 && w.height > 150; },
        opened))
        << x_.Describe();
    EXPECT_TRUE(WaitUntilStill(opened));
    Snap("new-group");
    ASSERT_TRUE(app_.Running()) << "the program ended: " << app_.Code() << "\n" << AppErr();
    EXPECT_LT(Count(Logs(), "GROUP FOCUS:") - focus, 100u);
    // The group's windows open over the frame's menu bar: closed again with their close
    // buttons (the caption's right-most button).
    for (auto& w : x_.Windows()) {
      if (Among(known, w) || w.width < 200 || w.height < 150) continue;
      x_.Click(w.x + w.width - 12, w.y + 8);
      EXPECT_TRUE(XDriver::PollUntil([&] { return Gone(w); }, kDeadline)) << x_.Describe();
    }
  }

  // Page › Switch to Laptop Mode, then back, each confirmed: the order entry window is made
  // again from the stored layout, and Go sends its order to the market it shows.
  void SwitchToLaptopModeAndBackThenSend(const XWin& frame) {
    // The item, then the page-mode question (modal, Return answers Yes) until the switch is
    // written to the debug log.
    // asked, when given, runs once the question is up, with the windows there were before it.
    auto switchTo = [&](const char* item, const char* logged,
                        const std::function<void(const std::vector<Window>&)>& asked = {}) {
      const size_t before = Count(DebugLogs(), logged);
      const std::vector<Window> known = KnownWindows();
      auto isQuestion = [&](const XWin& w) { return !Among(known, w) && w.width > 300 && w.height > 60 && w.height < 250; };
      ASSERT_TRUE(MenuItemNamed(frame, 18, item, [&] {
        for (auto& w : x_.Windows())
          if (isQuestion(w)) return true;
        return false;
      })) << x_.Describe();
      XWin question;
      ASSERT_TRUE(WaitForWindow(isQuestion, question));
      ASSERT_TRUE(WaitUntilStill(question));
      if (asked) asked(known);
      x_.Key("Return");
      ASSERT_TRUE(XDriver::PollUntil([&] { return Count(DebugLogs(), logged) > before; }, kDeadline)) << DebugLogs();
    };
    // The program's windows as the question asks (the frame, whose menu was used, active):
    // their stacking and how much of each is drawn.
    std::vector<XWin> stackedBefore;
    std::vector<double> litBefore;
    switchTo("Switch to Laptop Mode", "Layout Loading Laptop pages", [&](const std::vector<Window>& there) {
      for (const XWin& w : Stacking())
        if (Among(there, w)) stackedBefore.push_back(w);
      for (const XWin& w : stackedBefore) litBefore.push_back(LitPart(x_.GrabWindow(w)));
    });
    if (HasFatalFailure()) return;
    ASSERT_GE(stackedBefore.size(), 2u) << "the frame and its page's windows: " << x_.Describe();
    Snap("laptop-mode");
    const size_t tickets = Count(Logs(), "WINDOWS: Order Entry window created");
    const std::vector<Window> known = KnownWindows();
    switchTo("Switch to Non-Laptop Mode", "Layout Loading Non-Laptop pages");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(XDriver::PollUntil(
        [&] { return Count(Logs(), "WINDOWS: Order Entry window created") > tickets; }, kDeadline))
        << Logs();
    XWin ticket;
    ASSERT_TRUE(WaitForWindow(
        [&](const XWin& w) { return !Among(known, w) && w.width == 417 && w.height == 220; }, ticket))
        << x_.Describe();
    ASSERT_TRUE(WaitUntilStill(ticket));
    Snap("ticket-after-laptop-mode");
    // The same windows come back in the same stacking, each drawn as it was (a window left
    // blank reads near black where it had its text and lines).
    std::vector<XWin> stackedAfter;
    const auto named = [](const std::vector<XWin>& ws) {
      std::string s;
      for (const XWin& w : ws)
        s += (s.empty() ? "'" : ", '") + w.name + "' " + std::to_string(w.width) + "x" + std::to_string(w.height);
      return s;
    };
    const bool restacked =
        XDriver::PollUntil([&] { return named(stackedAfter = Stacking()) == named(stackedBefore); }, kDeadline);
    EXPECT_TRUE(restacked) << "stacking, bottom to top, before: " << named(stackedBefore)
                           << "\nafter: " << named(stackedAfter);
    // Each window against the one of its name and size before.
    std::vector<bool> matched(stackedBefore.size());
    for (XWin& w : stackedAfter) {
      size_t i = 0;
      while (i < stackedBefore.size() && (matched[i] || named({stackedBefore[i]}) != named({w}))) ++i;
      if (i == stackedBefore.size()) continue;
      matched[i] = true;
      double lit = 0;
      XDriver::PollUntil([&] { return (lit = LitPart(x_.GrabWindow(w))) >= litBefore[i] / 2; }, kDeadline);
      EXPECT_GE(lit, litBefore[i] / 2) << named({w}) << " is not drawn: " << lit << " of it lit, " << litBefore[i]
                                       << " before";
    }
    const std::regex created("CreateOrder\\((?:demo|DEMO1)\\):[^\n]* AAPL +[0-9]+[BS] +[0-9.]+([A-Za-z0-9]*)");
    auto orders = [&] {
      std::string logs = Logs();
      return std::vector<std::smatch>(std::sregex_iterator(logs.begin(), logs.end(), created), std::sregex_iterator())
          .size();
    };
    const size_t sent = orders();
    // Go; a ticket that has not taken its group's symbol yet sends nothing, and Go is pressed again.
    bool went = false;
    for (auto until = road::Clock::now() + kDeadline; !went && road::Clock::now() < until;) {
      x_.Click(ticket.x + 333, ticket.y + 198);
      went = XDriver::PollUntil([&] { return orders() > sent; }, 10s);
    }
    Snap("sent-after-laptop-mode");
    ASSERT_TRUE(went) << Logs() << AppErr();
    std::string logs = Logs();
    std::string route;
    for (std::sregex_iterator it(logs.begin(), logs.end(), created), end; it != end; ++it) route = (*it)[1];
    // A venue's name ("NYSE1" was the mark of the ticket's lost market).
    EXPECT_TRUE(std::regex_match(route, std::regex("[A-Z]{4}"))) << "route " << route;
  }

  // Layout › "Save Layout As ..." through the file dialog (the path typed, Enter); the program
  // quits and starts again; Layout › "Load Saved Layout" loads the file back.
  void SaveQuitAndLoadTheLayout(XWin& frame) {
    const fs::path file = root_ / "home" / "road.nbc";
    ASSERT_TRUE(MenuItem(frame, 134, 27, [&] {
      for (auto& w : x_.Windows())
        if (w.name == "Save As") return true;
      return false;
    })) << x_.Describe();
    XWin dialog;
    ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.name == "Save As"; }, dialog));
    ASSERT_TRUE(WaitUntilStill(dialog));
    Snap("save-layout-dialog");
    x_.Type(file.string());
    x_.Key("Return");
    ASSERT_TRUE(XDriver::PollUntil(
        [&] {
          const std::string text = nbtest::ReadFile(file);
          return text.rfind("Version 1\r\n", 0) == 0 && text.find("Detached0|") != std::string::npos;
        },
        kDeadline))
        << x_.Describe();
    // Each montage's saved text names the symbol it shows: the demo montage AAPL, the one
    // opened from "New" MSFT.
    const std::string saved = nbtest::ReadFile(file);
    EXPECT_TRUE(std::regex_search(saved, std::regex("Quote2`10:-?[0-9]+&AAPL&"))) << saved;
    EXPECT_TRUE(std::regex_search(saved, std::regex("Quote2`10:-?[0-9]+&MSFT&"))) << saved;

    // The orderly stop, then a start that logs in at once.
    app_.Signal(SIGTERM);
    ASSERT_TRUE(XDriver::PollUntil([&] { return !app_.Running(); }, kDeadline));
    EXPECT_EQ(app_.Code(), 0) << AppErr();
    ASSERT_TRUE(app_.Start({NB_PROGRAM, "demo", "demo"}, env_, results_ / "app2.out", results_ / "app2.err"));
    ASSERT_TRUE(XDriver::PollUntil(
        [&] { return nbtest::ReadFile(results_ / "app2.out").find("Logged in as demo") != std::string::npos; },
        kDeadline))
        << nbtest::ReadFile(results_ / "app2.err");
    ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.name == "Nimbrel Trader"; }, frame)) << x_.Describe();
    ASSERT_TRUE(WaitUntilStill(frame));
    XWin restored;
    ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 417 && w.height == 220; }, restored))
        << x_.Describe();
    ASSERT_TRUE(WaitUntilStill(restored));
    // The montages are back on their symbols: they stream their books.
    for (auto& w : x_.Windows())
      if (w.width == 460 && w.height == 300) {
        const bool streams = XDriver::PollUntil([&] { return ShowsBook(w); }, kDeadline);
        EXPECT_TRUE(streams) << "a montage came back without its symbol at " << w.x << "," << w.y;
      }
    Snap("restarted");
    const size_t tickets = Count(Logs(), "WINDOWS: Order Entry window created");

    ASSERT_TRUE(MenuItem(frame, 134, 9, [&] {
      for (auto& w : x_.Windows())
        if (w.name == "Open") return true;
      return false;
    })) << x_.Describe();
    ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.name == "Open"; }, dialog));
    ASSERT_TRUE(WaitUntilStill(dialog));
    Snap("load-layout-dialog");
    x_.Type(file.string());
    x_.Key("Return");
    // The frame is rebuilt from the file: its windows are made again.
    ASSERT_TRUE(XDriver::PollUntil(
        [&] { return Count(Logs(), "WINDOWS: Order Entry window created") > tickets; }, kDeadline))
        << Logs();
    ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 417 && w.height == 220; }, restored))
        << x_.Describe();
    EXPECT_TRUE(WaitUntilStill(restored));
    // The loaded montage streams its book again.
    XWin montage;
    ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 460 && w.height == 300; }, montage))
        << x_.Describe();
    EXPECT_TRUE(XDriver::PollUntil([&] { return ShowsBook(montage); }, kDeadline));
    Snap("layout-loaded");
  }

  // The sub-tabs of the settings page shown, by the log's latest "Sub-page places:" line.
  std::vector<std::string> SubTabNames() {
    const std::string places = "CONFIG DLG: Sub-page places:";
    const std::string logs = Logs();
    const size_t at = logs.rfind(places);
    std::vector<std::string> names;
    if (at == std::string::npos) return names;
    const std::string line = logs.substr(at + places.size(), logs.find('\n', at) - at - places.size());
    static const std::regex tab(" ([^=;]+)=(-?[0-9]+),(-?[0-9]+),([0-9]+),([0-9]+);");
    for (std::sregex_iterator it(line.begin(), line.end(), tab), end; it != end; ++it) names.push_back((*it)[1]);
    return names;
  }

  // A sub-tab of the settings page shown, clicked where the page placed it (the log's latest
  // "Sub-page places:" line); its page is looked at once it is still.
  // Dark-blue pixels where a settings page's frame lies (its left, top and bottom edges over
  // 0, 24, 742, 238 units of the page): the stray dark-blue bracket beside a sub-tabbed page.
  static int DarkBlueFramePixels(const Shot& s, const XWin& dialog) {
    const double unit = dialog.width / 780.0;
    const auto px = [&](double units) { return static_cast<int>(std::lround(units * unit)); };
    const int rows = std::max(1, static_cast<int>(std::lround((dialog.height / unit - 311) / 20)) + 1);
    const int x0 = px(17), y0 = px(rows * 20 + 7);
    const auto darkBlue = [](uint32_t c) {
      const int r = static_cast<int>(c >> 16 & 0xFF), g = static_cast<int>(c >> 8 & 0xFF), b = static_cast<int>(c & 0xFF);
      return b >= 0x40 && r < 0x30 && g < 0x30;
    };
    int count = 0;
    const auto strip = [&](int left, int top, int right, int bottom) {
      for (int y = std::max(0, top); y < std::min(bottom, s.height); ++y)
        for (int x = std::max(0, left); x < std::min(right, s.width); ++x) count += darkBlue(s.At(x, y));
    };
    strip(x0, y0 + px(24), x0 + px(5), y0 + px(238));
    strip(x0, y0 + px(24), x0 + px(742), y0 + px(29));
    strip(x0, y0 + px(233), x0 + px(742), y0 + px(238));
    return count;
  }

  void OpenSubTab(const XWin& dialog, const std::string& name) {
    const std::string places = "CONFIG DLG: Sub-page places:";
    ASSERT_TRUE(XDriver::PollUntil([&] { return Count(Logs(), places) > 0; }, kDeadline)) << Logs();
    const std::string logs = Logs();
    const size_t at = logs.rfind(places);
    const std::string line = logs.substr(at + places.size(), logs.find('\n', at) - at - places.size());
    const std::regex tab(" " + std::regex_replace(name, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
                         "=(-?[0-9]+),(-?[0-9]+),([0-9]+),([0-9]+);");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(line, m, tab)) << line;
    const int x = std::stoi(m[1]) + std::stoi(m[3]) / 2, y = std::stoi(m[2]) + std::stoi(m[4]) / 2;
    const std::string opened = "CONFIG DLG: Sub-page " + name + " opened";
    const size_t before = Count(Logs(), opened);
    x_.Click(dialog.x + x, dialog.y + y);
    ASSERT_TRUE(XDriver::PollUntil([&] { return Count(Logs(), opened) > before; }, kDeadline)) << name << "\n" << Logs();
    XWin now = Now(dialog);
    ASSERT_TRUE(WaitUntilStill(now)) << name;
    const Shot shot = Snap("settings-sub-" + name, &now);
    EXPECT_EQ(DarkBlueFramePixels(shot, dialog), 0) << "a dark-blue bracket beside the sub-page " << name;
    if (name != "Layout") return;
    // The layout template's light face shows on the page.
    int face = 0;
    for (int py = 0; py < shot.height; py += 2)
      for (int px = 0; px < shot.width; px += 2) face += shot.At(px, py) == 0xF0F0F0u;
    EXPECT_GT(face, 1000) << "the Layout page shows no template";
  }

  // The settings dialog, opened from the frame's gear: it opens inside the screen, and every
  // page offered fills the page area under the tabs (a page cut short shows the dialog's own
  // page background beside or below it). Each tab is clicked where the dialog placed it, as a
  // trader would; Cancel closes the dialog.
  void CheckSettingsDialog(const XWin& frame) {
    const std::string opened = " Tab Opened";
    const size_t tabsBefore = Count(Logs(), opened);
    std::vector<Window> known;
    for (auto& w : x_.Windows()) known.push_back(w.id);
    XWin dialog;
    bool shown = false;
    for (auto until = road::Clock::now() + kDeadline; !shown && road::Clock::now() < until;) {
      x_.Click(frame.x + frame.width - 44, frame.y + 11);  // the gear beside the clock
      shown = XDriver::PollUntil(
          [&] {
            for (auto& w : x_.Windows())
              if (w.name == "Settings" && std::find(known.begin(), known.end(), w.id) == known.end()) {
                dialog = w;
                return Count(Logs(), opened) > tabsBefore;
              }
            return false;
          },
          15s);
    }
    ASSERT_TRUE(shown) << x_.Describe() << Logs();
    ASSERT_TRUE(WaitUntilStill(dialog)) << x_.Describe();
    Snap("settings-dialog");
    // Inside the screen.
    EXPECT_GE(dialog.x, 0);
    EXPECT_GE(dialog.y, 0);
    EXPECT_LE(dialog.x + dialog.width, kScreenWidth);
    EXPECT_LE(dialog.y + dialog.height, kScreenHeight);
    // Its layout: 780 design units wide, 311 high with one row of tabs and 20 more per row;
    // the pages sit 17 units in, 7 below the tabs, 746 by 247 units.
    const double unit = dialog.width / 780.0;
    const auto px = [&](double units) { return static_cast<int>(std::lround(units * unit)); };
    const int rows = static_cast<int>(std::lround((dialog.height / unit - 311) / 20)) + 1;
    ASSERT_GE(rows, 1) << dialog.height;
    const int pageX = px(17), pageY = px(rows * 20 + 7), pageW = px(746), pageH = px(247);
    constexpr uint32_t kDialogPageArea = 0x6B8473;
    auto lastTab = [&] {
      const std::string logs = Logs();
      const size_t end = logs.rfind(opened);
      const size_t start = logs.rfind("CONFIG DLG: ", end);
      return end == std::string::npos || start == std::string::npos ? std::string()
                                                                    : logs.substr(start + 12, end - start - 12);
    };
    // The page area of a picture of the dialog.
    const auto pageArea = [&](const Shot& shot) {
      std::vector<uint32_t> area;
      for (int y = pageY; y < std::min(pageY + pageH, shot.height); ++y)
        for (int x = pageX; x < std::min(pageX + pageW, shot.width); ++x) area.push_back(shot.At(x, y));
      return area;
    };
    std::vector<uint32_t> previousPage;
    std::vector<std::string> seen;
    auto checkPage = [&] {
      const std::string tab = lastTab();
      seen.push_back(tab);
      XWin now = Now(dialog);
      // The page is looked at once a still picture shows it: not the page before it nor an
      // empty page area (a tab's page comes a moment after its tab opened), and not the blank
      // white surface a web page shows until its first frame is drawn (on a loaded machine
      // that surface may come after the dialog already looked still).
      constexpr uint32_t kBlank = 0xFFFFFF;
      Shot s;
      const auto shown = [&] {
        s = x_.GrabWindow(now);
        const std::vector<uint32_t> area = pageArea(s);
        const bool drawn = std::any_of(area.begin(), area.end(), [&](uint32_t c) { return c != area.front(); });
        return drawn && s.At(pageX + 2, pageY + 2) != kBlank && area != previousPage;
      };
      for (auto until = road::Clock::now() + kDeadline;;) {
        ASSERT_TRUE(WaitUntilStill(now)) << tab;
        if (shown()) break;
        ASSERT_TRUE(XDriver::PollUntil(shown, kDeadline)) << tab << " shows no page of its own";
        ASSERT_LT(road::Clock::now(), until) << tab << " does not settle";
      }
      previousPage = pageArea(s);
      Snap("settings-" + std::to_string(seen.size()), &now);
      EXPECT_EQ(DarkBlueFramePixels(s, dialog), 0) << "a dark-blue bracket beside the page of " << tab;
      // The page's own background at its top left; where it differs from the dialog's page
      // area, that colour must reach the page's right and bottom edges too.
      const uint32_t own = s.At(pageX + 2, pageY + 2);
      if (own == kDialogPageArea) return;
      int uncovered = 0;
      for (int y = pageY + 2; y < pageY + pageH - 2; y += 4) uncovered += s.At(pageX + pageW - 3, y) == kDialogPageArea;
      for (int x = pageX + 2; x < pageX + pageW - 2; x += 4) uncovered += s.At(x, pageY + pageH - 3) == kDialogPageArea;
      EXPECT_EQ(uncovered, 0) << "the page of " << tab << " is cut short";
    };
    checkPage();
    if (HasFatalFailure()) return;
    // Every tab clicked where the dialog placed it: the log's latest "Tab Places:" line gives
    // each tab's rectangle (rows move as tabs open), and the first tab not yet seen is clicked.
    const std::string places = "CONFIG DLG: Tab Places:";
    auto tabPlaces = [&] {
      std::vector<std::pair<std::string, std::array<int, 4>>> tabs;
      const std::string logs = Logs();
      const size_t at = logs.rfind(places);
      if (at == std::string::npos) return tabs;
      const std::string line = logs.substr(at + places.size(), logs.find('\n', at) - at - places.size());
      static const std::regex tab(" ([^=;]+)=(-?[0-9]+),(-?[0-9]+),([0-9]+),([0-9]+);");
      for (std::sregex_iterator it(line.begin(), line.end(), tab), end; it != end; ++it)
        tabs.push_back({(*it)[1], {std::stoi((*it)[2]), std::stoi((*it)[3]), std::stoi((*it)[4]), std::stoi((*it)[5])}});
      return tabs;
    };
    ASSERT_TRUE(XDriver::PollUntil([&] { return Count(Logs(), places) > 0; }, kDeadline)) << Logs();
    for (;;) {
      const auto tabs = tabPlaces();
      ASSERT_FALSE(tabs.empty()) << Logs();
      auto next = std::find_if(tabs.begin(), tabs.end(), [&](const auto& t) {
        return std::find(seen.begin(), seen.end(), t.first) == seen.end();
      });
      if (next == tabs.end()) break;
      const std::string name = next->first;
      const auto& r = next->second;
      // Every tab lies in the dialog's tab band, above the page.
      EXPECT_GE(r[0], 0) << name;
      EXPECT_LE(r[0] + r[2], dialog.width) << name;
      EXPECT_LE(r[1] + r[3], pageY + px(4)) << name;
      const size_t before = Count(Logs(), places);
      const size_t subPlacesBefore = Count(Logs(), "CONFIG DLG: Sub-page places:");
      x_.Click(dialog.x + r[0] + r[2] / 2, dialog.y + r[1] + r[3] / 2);
      // The first web page in the dialog makes Qt give the dialog a new X window while the
      // click that opened it is still held: that first click after it is taken as its release.
      if (!XDriver::PollUntil([&] { return Count(Logs(), places) > before; }, 10s))
        x_.Click(dialog.x + r[0] + r[2] / 2, dialog.y + r[1] + r[3] / 2);
      const bool opened = XDriver::PollUntil([&] { return Count(Logs(), places) > before; }, kDeadline);
      if (!opened) Snap("tab-not-opened");
      ASSERT_TRUE(opened) << name << " did not open\n" << Logs();
      ASSERT_EQ(lastTab(), name);
      checkPage();
      if (HasFatalFailure()) return;
      // A page of sub-tabs: each sub-tab but the one it opened on clicked once, the first right
      // after the tab opened.
      if (Count(Logs(), "CONFIG DLG: Sub-page places:") > subPlacesBefore) {
        const std::string logs = Logs();
        const size_t end = logs.rfind(" opened"), start = logs.rfind("CONFIG DLG: Sub-page ", end);
        const std::string shown = start == std::string::npos || end == std::string::npos
                                      ? std::string()
                                      : logs.substr(start + 21, end - start - 21);
        for (const std::string& sub : SubTabNames()) {
          if (sub == shown) continue;
          OpenSubTab(dialog, sub);
          if (HasFatalFailure()) return;
        }
      }
    }
    // Every tab offered was opened.
    EXPECT_EQ(seen.size(), tabPlaces().size()) << Logs();
    EXPECT_GE(seen.size(), 2u) << Logs();
    // Every page and sub-page shown was laid out whole: each part inside its page, over no
    // other, its text with the room it needs.
    const std::string logs = Logs();
    for (const std::string& tab : seen)
      EXPECT_NE(logs.find("CONFIG DLG: Page faults " + tab + ": "), std::string::npos) << tab << " told no parts";
    const std::string faults = "CONFIG DLG: Page faults ";
    for (size_t at = logs.find(faults); at != std::string::npos; at = logs.find(faults, at + 1)) {
      std::string line = logs.substr(at, logs.find('\n', at) - at);
      while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
      EXPECT_TRUE(line.size() > 6 && line.compare(line.size() - 6, 6, ": none") == 0) << line;
    }
    CancelDialog(dialog);
  }

  // Cancel, 5 units in from the settings dialog's bottom right corner, and the dialog gone.
  // The settings dialog as it stands now: it grows down with a page taller than its page area
  // (and may have a new X window since): the window of its id, else the one of its name and
  // width.
  XWin Now(const XWin& dialog) {
    const std::vector<XWin> windows = x_.Windows();
    for (const XWin& w : windows)
      if (w.id == dialog.id) return w;
    for (const XWin& w : windows)
      if (w.name == dialog.name && w.width == dialog.width && w.height >= dialog.height) return w;
    return dialog;
  }

  void CancelDialog(const XWin& shown) {
    const XWin dialog = Now(shown);
    const double unit = dialog.width / 780.0;
    const auto px = [&](double units) { return static_cast<int>(std::lround(units * unit)); };
    x_.Click(dialog.x + dialog.width - px(5) - px(20), dialog.y + dialog.height - px(5) - px(8));
    EXPECT_TRUE(XDriver::PollUntil([&] { return Gone(dialog); }, kDeadline)) << x_.Describe();
  }

  fs::path results_, root_;
  // The virtual server's screen memory (an XWD file).
  fs::path screenFile_;
  std::vector<std::string> env_;
  nbtest::XvfbServer xvfb_;
  XDriver x_;
  RoadProcess sim_, app_;
  std::string configPort_, executorPort_;
  int shots_ = 0;
};

// A process of the road that started one of its own (as the program forks for a helper) and
// is killed at the end of its test takes that one along: while it still runs, and after it
// ended by itself.
TEST(RoadProcessKill, TakesWhatTheProcessStartedAlong) {
  for (const bool endsFirst : {false, true}) {
    std::string tmpl = (fs::temp_directory_path() / "nbroadkill-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    const fs::path dir = tmpl, pidFile = dir / "child.pid";
    // The child stands for a helper that outlives its starter; its number is written whole.
    const std::string script = "sleep 100000 & echo $! > '" + (dir / "tmp").string() + "' && mv '" +
                               (dir / "tmp").string() + "' '" + pidFile.string() + "'; " +
                               (endsFirst ? "exit 0" : "wait");
    RoadProcess p;
    ASSERT_TRUE(p.Start({"/bin/sh", "-c", script}, {}, dir / "out", dir / "err"));
    ASSERT_TRUE(XDriver::PollUntil([&] { return fs::exists(pidFile); }, kDeadline)) << nbtest::ReadFile(dir / "err");
    const pid_t child = std::stoi(nbtest::ReadFile(pidFile));
    if (endsFirst) ASSERT_TRUE(XDriver::PollUntil([&] { return !p.Running(); }, kDeadline));
    p.Kill();
    // Gone, or a zombie waiting for whoever adopted it.
    const auto ended = [&] {
      const std::string stat = nbtest::ReadFile("/proc/" + std::to_string(child) + "/stat");
      const size_t close = stat.rfind(')');
      return stat.empty() || (close != std::string::npos && stat.compare(close, 3, ") Z") == 0);
    };
    EXPECT_TRUE(XDriver::PollUntil(ended, kDeadline)) << (endsFirst ? "after the process ended" : "while it ran");
    if (!ended()) ::kill(child, SIGKILL);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
}

TEST_F(RoadTest, LoginMontageTicketOrderAndFill) {
  StartSimAndSetInts();
  if (HasFatalFailure()) return;

  // Started without a login: the dialog asks, and we type it as a trader would.
  ASSERT_TRUE(app_.Start({NB_PROGRAM}, env_, results_ / "app.out", results_ / "app.err"));
  XWin login;
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.name == "Nimbrel" && w.width > 400 && w.height > 250; },
                            login))
      << x_.Describe() << AppErr();
  ASSERT_TRUE(WaitUntilStill(login)) << x_.Describe();
  Snap("login-dialog");
  LogInAfterAWrongPassword(login);
  if (HasFatalFailure()) return;

  // The main frame, and the demo layout's montage and ticket (group 1) beside it.
  XWin frame, montage, ticket;
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.name == "Nimbrel Trader"; }, frame)) << x_.Describe();
  ASSERT_TRUE(XDriver::PollUntil(
      [&] {
        std::string logs = Logs();
        return logs.find("WINDOWS: Quote2 window created") != std::string::npos &&
               logs.find("WINDOWS: Order Entry window created") != std::string::npos;
      },
      kDeadline))
      << Logs();
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 460 && w.height == 300; }, montage))
      << x_.Describe();
  ASSERT_TRUE(WaitForWindow([](const XWin& w) { return w.width == 417 && w.height == 220; }, ticket))
      << x_.Describe();
  // The montage streams the simulator's book: its level 2 lines fill in with the level colours.
  ASSERT_TRUE(XDriver::PollUntil([&] { return ShowsBook(montage); }, kDeadline));
  Snap("main-frame");
  // The window layer handed the command manager its window groups and the accounts their
  // hosts before the start-up check (logged before the loop that streams the book), and the
  // program filled every slot of its hook bags that it must.
  EXPECT_EQ(Logs().find("Command host not handed"), std::string::npos) << Logs();
  EXPECT_EQ(Logs().find("Account host not handed"), std::string::npos) << Logs();
  EXPECT_EQ(Logs().find("Program hook not filled"), std::string::npos) << Logs();
  // The position line (the header between the symbol and the badges, drawn in white) before
  // any fill: blank.
  const int lineX = montage.x + 80, lineW = montage.width - 140, lineH = 38;
  const int whiteBefore = WhiteCount(x_.Grab(lineX, montage.y, lineW, lineH));

  // A click on the ask side's first line (ARCA 22.26 in the demo book) fills the ticket.
  ASSERT_TRUE(ClickUntilChanged(ticket, montage.x + montage.width * 280 / 460, montage.y + 118));
  Snap("ticket-filled");
  // Go sends it; the simulated executor fills it against the offer.
  x_.Click(ticket.x + 333, ticket.y + 198);
  const std::regex executed("Received\\(Executor (?:demo|DEMO1)\\):.*AAPL +100B +22\\.26.*EXECUTED");
  ASSERT_TRUE(XDriver::PollUntil([&] { return std::regex_search(Logs(), executed); }, kDeadline))
      << Logs() << AppErr();
  // The executor took the password that logged in.
  EXPECT_EQ(Logs().find("LOGON REJECTED"), std::string::npos) << Logs();
  // The montage's position line shows the fill.
  const bool shown = XDriver::PollUntil(
      [&] { return WhiteCount(x_.Grab(lineX, montage.y, lineW, lineH)) > whiteBefore + 30; }, kDeadline);
  Snap("filled");
  ASSERT_TRUE(shown) << "the position line stayed as it was";

  // "New" on the menu bar: its first item opens a "Quote2" montage where the pointer is.
  const size_t quotesBefore = Count(Logs(), "WINDOWS: Quote2 window created");
  std::vector<Window> known;
  for (auto& w : x_.Windows()) known.push_back(w.id);
  auto isNew = [&](const XWin& w) { return std::find(known.begin(), known.end(), w.id) == known.end(); };
  // The menu is clicked once it has settled (same place and picture twice running); a click
  // that still finds it busy is made again with the menu opened anew.
  bool opened = false;
  for (auto until = road::Clock::now() + kDeadline; !opened && road::Clock::now() < until;) {
    x_.Click(frame.x + 52, frame.y + 72);
    XWin menu;
    ASSERT_TRUE(WaitForWindow([&](const XWin& w) { return isNew(w) && w.height > 100; }, menu)) << x_.Describe();
    ASSERT_TRUE(WaitUntilStill(menu)) << x_.Describe();
    Snap("new-menu");
    // The item under the pointer is highlighted: its row changes colour once the pointer is on it.
    const int rowX = menu.x + menu.width / 2, rowW = menu.width / 2 - 4, rowY = menu.y + 8, rowH = 8;
    const Shot row = x_.Grab(rowX, rowY, rowW, rowH);
    x_.MoveTo(menu.x + menu.width / 2, menu.y + 12);
    EXPECT_TRUE(WaitForChange(rowX, rowY, rowW, rowH, row)) << "no highlight under the pointer";
    Snap("new-menu-hover");
    x_.Click(menu.x + menu.width / 2, menu.y + 12);
    opened = XDriver::PollUntil([&] { return Count(Logs(), "WINDOWS: Quote2 window created") > quotesBefore; }, 15s);
    if (!opened) x_.Key("Escape");
  }
  ASSERT_TRUE(opened) << Logs();
  XWin fresh;
  ASSERT_TRUE(WaitForWindow([&](const XWin& w) { return w.width > 300 && w.height > 200 && isNew(w); }, fresh))
      << x_.Describe();
  Snap("new-montage");
  // A seeded symbol typed into it; a window that is still settling may miss the keys, then the
  // entry is typed again.
  bool entered = false;
  for (auto until = road::Clock::now() + kDeadline; !entered && road::Clock::now() < until;) {
    x_.Click(fresh.x + fresh.width / 2, fresh.y + 8);
    x_.Type("MSFT");
    x_.Key("Return");
    entered = XDriver::PollUntil([&] { return Logs().find("StockEnter: MSFT") != std::string::npos; }, 15s);
    if (!entered) x_.Key("Escape");
  }
  ASSERT_TRUE(entered) << Logs();
  // The letters arrived in the order typed.
  EXPECT_EQ(Count(Logs(), "StockEnter: "), Count(Logs(), "StockEnter: MSFT")) << Logs();
  // Its level 2 lines come from the simulator's MSFT book, in the level colours.
  const bool streaming = XDriver::PollUntil([&] { return ShowsBook(fresh); }, kDeadline);
  Snap("new-montage-msft");
  EXPECT_TRUE(streaming) << "the new montage shows no book";

  CheckSettingsDialog(frame);
  if (HasFatalFailure()) return;
  CreateGroupWithBooks(frame);
  if (HasFatalFailure()) return;
  SwitchToLaptopModeAndBackThenSend(frame);
  if (HasFatalFailure()) return;
  SaveQuitAndLoadTheLayout(frame);
}

#include "tests/e2e/road/MarketRoadSteps.h"
#include "tests/e2e/road/LinkLossRoadSteps.h"
#include "tests/e2e/road/ExecutorDayRoadSteps.h"
#include "tests/e2e/road/HotButtonRoadSteps.h"
#include "tests/e2e/road/AccountRoadSteps.h"
#include "tests/e2e/road/KeyRoadSteps.h"
#include "tests/e2e/road/AlertRoadSteps.h"
#include "tests/e2e/road/OrdersRoadSteps.h"
#include "tests/e2e/road/OptionsQuoteRoadSteps.h"
#include "tests/e2e/road/OptionsQuoteSettingsRoadSteps.h"
#include "tests/e2e/road/OptionsCommandsRoadSteps.h"
#include "tests/e2e/road/OptionChainRoadSteps.h"
#include "tests/e2e/road/ExecutionsRoadSteps.h"
#include "tests/e2e/road/ChartRoadSteps.h"
#include "tests/e2e/road/PositionsRoadSteps.h"
#include "tests/e2e/road/WebRoadSteps.h"
#include "tests/e2e/road/WatchlistRoadSteps.h"
#include "tests/e2e/road/ListOrderRoadSteps.h"
#include "tests/e2e/road/NewsRoadSteps.h"
#include "tests/e2e/road/ExtensionRoadSteps.h"
#include "tests/e2e/road/MessagesRoadSteps.h"
#include "tests/e2e/road/ScannerRoadSteps.h"
#include "tests/e2e/road/OrderEntryRoadSteps.h"
#include "tests/e2e/road/DevToolsRoadSteps.h"
#include "tests/e2e/road/RestartRoadSteps.h"
#include "tests/e2e/road/CustomRouteRoadSteps.h"
#include "tests/e2e/road/RightsRoadSteps.h"
#include "tests/e2e/road/ChartOrderRoadSteps.h"
#include "tests/e2e/road/ComplexOrderRoadSteps.h"
#include "tests/e2e/road/ChartDragLayoutRoadSteps.h"
#include "tests/e2e/road/SettingsRoadSteps.h"
#include "tests/e2e/road/SecondAccountRoadSteps.h"
#include "tests/e2e/road/QuickStartRoadSteps.h"
#include "tests/e2e/road/MenuKeysRoadSteps.h"
#include "tests/e2e/road/WindowsRoundThreeRoadSteps.h"
#include "tests/e2e/road/PopupRoadSteps.h"
#include "tests/e2e/road/StopQuestionRoadSteps.h"
#include "tests/e2e/road/WindowPagesRoadSteps.h"
#include "tests/e2e/road/PopupsAfterWebRoadSteps.h"
#include "tests/e2e/road/ReadingRoadSteps.h"
#include "tests/e2e/road/ComplexPriceTimingRoadSteps.h"
#include "tests/e2e/road/ShortSaleQueueRoadSteps.h"

}  // namespace
