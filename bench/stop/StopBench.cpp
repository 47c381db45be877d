// The orderly stop while another device's orders stream in: the program logged in against
// the simulated broker over loopback, the executor sends 20,000 orders of another device, each
// filled at once, and once the program's open-orders file lists a few hundred fills the
// program is sent SIGTERM. Per round: the time from the signal to the program's exit, the time
// from the signal to the open-orders file's last write, the fills the file listed at the signal
// and at the end. Min, median and max over the rounds.
//
//   stop_bench [--rounds N] [--orders N] [--program PATH] [--baseline PATH] [--bound S] [--log N]
//
// --log N prints the program's log from the signal on, N lines at most, after each round.
// --baseline adds another build of the program (an older one, for before and after), measured
// in the same interleaved rounds. A round whose program does not end within --bound seconds
// (300) is killed and counted as not ended.
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Business/orders/ExecutorMessages.h"
#include "Business/orders/ExecutorWire.h"
#include "runtime/TimeInForce.h"
#include "sim/ConfigServer.h"
#include "sim/ExecutorServer.h"
#include "sim/QuoteServer.h"
#include "tests/e2e/E2eSupport.h"
#include "tests/e2e/OpenOrdersList.h"
#include "tests/support/Files.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using nbe2e::kPassword;
using nbe2e::kUser;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

struct Round {
  bool ended = false;
  int exitCode = -1;
  double toExit = 0;       // s from the signal to the exit
  double toLastWrite = -1; // s from the signal to the file's last write (-1: none after it)
  int listedAtSignal = 0;
  int listedAtEnd = -1;
  std::string logFromSignal;
};

// One round: fresh servers and folders, the program started, the orders sent, the stop.
std::optional<Round> RunRound(const std::string& program, int orders, int boundSeconds, std::string& why) {
  const fs::path root = nbtest::MakeTempFolder("nbstopbench-", &why);
  if (root.empty()) return std::nullopt;
  struct Remove {
    fs::path p;
    ~Remove() {
      std::error_code ec;
      fs::remove_all(p, ec);
    }
  } remove{root};
  nbsim::ExecutorServer executor;
  nbsim::QuoteServer quotes;
  nbsim::ConfigServer config;
  executor.AddAccount(kUser, kPassword);
  const uint16_t executorPort = executor.Start(0);
  quotes.AnswerSubscriptionsWithSnapshots(true);
  const uint16_t quotePort = quotes.Start(0);
  if (!config.LoadSeedText("Config Snapshot 1\n@user|" + std::string(kUser) + "|" +
                           nbsim::ConfigServer::PasswordHash(kPassword) + "\n@link|" + kUser + "|1|Desk|0|" + kUser +
                           "\n")) {
    why = "the configuration seed was refused";
    return std::nullopt;
  }
  config.AddRows(kUser, {{"SRV_Ip_Quote", "127.0.0.1"}, {"SRV_Port_Quote", std::to_string(quotePort)},
                         {"SRV_SSL_Quote", "0"}});
  config.SetHistorySource(
      [&executor](const std::string& account, int32_t from) { return executor.DayHistory(account, account, from); });
  config.SetLog([](const std::string&) {});
  const uint16_t configPort = config.Start(0);
  if (!executorPort || !quotePort || !configPort) {
    why = "a simulated server did not start";
    return std::nullopt;
  }
  const std::vector<std::string> env = {"XDG_CONFIG_HOME=" + (root / "config").string(),
                                        "NB_DATA_DIR=" + (root / "data").string(), "QT_QPA_PLATFORM=offscreen"};
  for (auto [setting, port] : {std::pair{"ConfigSvr Port", configPort}, std::pair{"Executor Port", executorPort}}) {
    nbe2e::Child setint({program, "-setint", setting, std::to_string(port)}, env);
    if (setint.Wait() != 0) {
      why = "-setint failed: " + setint.err;
      return std::nullopt;
    }
  }
  const fs::path file = root / "data" / (std::string(kUser) + ".nba");
  const fs::path log = root / "data" / (std::string(kUser) + ".log");
  executor.AddLiquidity("IBM", 'S', 170.05, orders * 100);
  nbe2e::Child app({program, kUser, kPassword}, env);
  if (!app.WaitForOutput("Logged in as e2e") || !nbtest::WaitForFileText(log, "Executor syncing enabled") ||
      !nbtest::WaitForFileText(file, "0\r\n0\r\n")) {
    why = "the program did not log in: " + app.err;
    return std::nullopt;
  }
  for (int i = 1; i <= orders; ++i) {
    nborders::ExecutorMessages::MsgReqCreateOrder order(kUser);
    order.symbol = "IBM";
    order.side = 'B';
    order.shares = 100;
    order.price = 170.10;
    order.market = order.contra = "NSDQ";
    order.timeInForce = nbrt::kTifDay;
    order.referenceId = i;
    order.linkId = 90;
    std::string record;
    if (!nborders::ExecutorWire::WriteCreateOrder(order, false, record)) {
      why = "an order record could not be written";
      return std::nullopt;
    }
    executor.DeviceOrder(kUser, record);
  }
  Round r;
  if (!nbtest::WaitForFile(file, [&](const std::string& text) {
        r.listedAtSignal = nbe2e::WholeListExecutions(text);
        return r.listedAtSignal >= 200;
      })) {
    why = "the file never listed 200 fills";
    return std::nullopt;
  }
  // Every write of the file (a rename into place or a write closed) is noted as it comes.
  const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  ::inotify_add_watch(watch, file.parent_path().c_str(), IN_CLOSE_WRITE | IN_MOVED_TO);
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, app.Pid(), 0));
  const Clock::time_point signalled = Clock::now();
  ::kill(app.Pid(), SIGTERM);
  const Clock::time_point deadline = signalled + std::chrono::seconds(boundSeconds);
  const std::string name = file.filename().string();
  for (;;) {
    pollfd p[2] = {{watch, POLLIN, 0}, {pidfd, POLLIN, 0}};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    ::poll(p, pidfd >= 0 ? 2 : 1, static_cast<int>(std::min<long long>(left, pidfd >= 0 ? left : 10)));
    alignas(inotify_event) char events[8192];
    for (ssize_t n; (n = ::read(watch, events, sizeof events)) > 0;)
      for (char* at = events; at < events + n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(at);
        if (e->len && name == e->name) r.toLastWrite = Seconds(Clock::now() - signalled);
        at += sizeof(inotify_event) + e->len;
      }
    int status = 0;
    if (::waitpid(app.Pid(), &status, WNOHANG) == app.Pid()) {
      r.ended = true;
      r.toExit = Seconds(Clock::now() - signalled);
      r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
  }
  if (pidfd >= 0) ::close(pidfd);
  ::close(watch);
  if (!r.ended) {
    ::kill(app.Pid(), SIGKILL);
    int status = 0;
    ::waitpid(app.Pid(), &status, 0);
    r.toExit = boundSeconds;
  }
  r.listedAtEnd = nbe2e::WholeListExecutions(nbtest::ReadFile(file));
  const std::string text = nbtest::ReadFile(log);
  const size_t at = text.rfind("Signal");
  if (at != std::string::npos) r.logFromSignal = text.substr(text.rfind('\n', at) + 1);
  return r;
}

std::string Figures(std::vector<double> v) {
  if (v.empty()) return "-";
  std::sort(v.begin(), v.end());
  char s[96];
  std::snprintf(s, sizeof s, "%7.2f %7.2f %7.2f", v.front(), v[v.size() / 2], v.back());
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 5, orders = 20000, bound = 300, logLines = 0;
  std::vector<std::pair<std::string, std::string>> programs = {{"program", NB_PROGRAM}};
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--rounds") rounds = std::atoi(argv[i + 1]);
    else if (a == "--orders") orders = std::atoi(argv[i + 1]);
    else if (a == "--bound") bound = std::atoi(argv[i + 1]);
    else if (a == "--log") logLines = std::atoi(argv[i + 1]);
    else if (a == "--program") programs[0].second = argv[i + 1];
    else if (a == "--baseline") programs.emplace_back("baseline", argv[i + 1]);
    else {
      std::fprintf(stderr, "unknown option %s\n", argv[i]);
      return 2;
    }
  }
  std::map<std::string, std::vector<Round>> results;
  for (int round = 1; round <= rounds; ++round)
    for (const auto& [label, path] : programs) {
      std::string why;
      const std::optional<Round> r = RunRound(path, orders, bound, why);
      if (!r) {
        std::fprintf(stderr, "round %d, %s: %s\n", round, label.c_str(), why.c_str());
        return 1;
      }
      std::printf("round %d %-8s exit %3d%s  to exit %7.2f s  to last write %7.2f s  listed %5d at the signal, %5d at the end\n",
                  round, label.c_str(), r->exitCode, r->ended ? "" : " (not ended, killed)", r->toExit,
                  r->toLastWrite, r->listedAtSignal, r->listedAtEnd);
      for (size_t at = 0, n = 0; n < static_cast<size_t>(logLines) && at < r->logFromSignal.size(); ++n) {
        const size_t end = std::min(r->logFromSignal.find('\n', at), r->logFromSignal.size());
        std::printf("    %s\n", r->logFromSignal.substr(at, end - at).c_str());
        at = end + 1;
      }
      std::fflush(stdout);
      results[label].push_back(*r);
    }
  std::printf("\n%d orders of another device, %d rounds; seconds from SIGTERM, min median max\n", orders, rounds);
  std::printf("%-10s %-25s %-25s %s\n", "", "to exit", "to the file's last write", "not ended");
  for (const auto& [label, path] : programs) {
    std::vector<double> exits, writes;
    int notEnded = 0;
    for (const Round& r : results[label]) {
      exits.push_back(r.toExit);
      if (r.toLastWrite >= 0) writes.push_back(r.toLastWrite);
      notEnded += !r.ended;
    }
    std::printf("%-10s %-25s %-25s %d\n", label.c_str(), Figures(exits).c_str(), Figures(writes).c_str(), notEnded);
  }
  return 0;
}
