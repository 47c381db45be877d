// The main frame's work queue and exit latch, the version-notice decision, the
// administrator command words and the restart's child process.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "Business/accounts/OrderSupervisor.h"
#include "tests/support/ChildWait.h"
#include "Business/accounts/SupervisorRegistry.h"
#include "ui/frame/groups/FrameAdminCommands.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/frame/main/QVFrameWndImpl.h"
#include "ui/frame/main/FrameLayoutStore.h"
#include "ui/frame/main/FrameRestart.h"
#include "ui/frame/main/FrameTaskQueue.h"
#include "ui/frame/main/FrameVersionCheck.h"

using nbui::frame::DecideVersionNotice;
using nbui::frame::FrameTaskQueue;
using nbui::frame::IsAdminSettableKey;
using nbui::frame::IsDownloadAddressAllowed;
using nbui::frame::OrderForStore;
using nbui::frame::ProgramPathAtStart;
using nbui::frame::QVFrameWnd;
using nbui::frame::QVFrameWndImpl;
using nbui::frame::SplitAdminWords;
using nbui::frame::StartRestartedProgram;
using nbui::frame::StoresPageSet;
using nbui::frame::VersionNotice;
using nbui::frame::WithoutSecretRows;

using nbaccounts::OrderSupervisor;
using nbaccounts::SupervisorRegistry;
namespace {

// Counts how often the queue asks for a drain (first callback) and reports that the exit may
// finish (second). Both callbacks capture this, so a probe has to stay where it was constructed; a
// copy would still count into the original.
struct QueueProbe {
  int arms = 0;
  int finishes = 0;
  FrameTaskQueue queue{[this] { ++arms; }, [this] { ++finishes; }};
};

TEST(FrameTaskQueueTest, ABurstArmsOneDrainThatRunsInOrderAndReleasesOnce) {
  QueueProbe p;
  std::vector<int> ran;
  // Only the first post finds no drain pending, so ten posts give one arm and one busy count. The
  // count stands for the armed drain, not for the single tasks.
  for (int i = 0; i < 10; ++i) p.queue.Post([&, i](QVFrameWnd*) { ran.push_back(i); });
  EXPECT_EQ(p.arms, 1);
  EXPECT_EQ(p.queue.BusyCount(), 1);
  p.queue.Drain(nullptr);
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(p.queue.BusyCount(), 0);
  p.queue.Drain(nullptr);  // a stray tick releases nothing
  EXPECT_EQ(p.queue.BusyCount(), 0);

  // A task posted by a running task waits for the next drain, which it arms itself.
  std::vector<std::string> order;
  // The drain runs only the tasks it found at its start. The burst armed once, the outer post a
  // second time and the inner post a third, so arms reaches 3 while "inner" is still waiting, and
  // its pending drain holds the busy count at 1.
  p.queue.Post([&](QVFrameWnd*) {
    order.push_back("outer");
    p.queue.Post([&](QVFrameWnd*) { order.push_back("inner"); });
  });
  p.queue.Drain(nullptr);
  EXPECT_EQ(order, (std::vector<std::string>{"outer"}));
  EXPECT_EQ(p.arms, 3);
  EXPECT_EQ(p.queue.BusyCount(), 1);
  p.queue.Drain(nullptr);
  EXPECT_EQ(order, (std::vector<std::string>{"outer", "inner"}));
}

TEST(FrameTaskQueueTest, TheExitWaitsForEveryOutstandingCount) {
  // Idle: at once, and only once however often it is asked for.
  QueueProbe idle;
  idle.queue.Exit();
  idle.queue.Exit();
  EXPECT_EQ(idle.finishes, 1);

  // An armed drain and a held count (the logout ping): the last release ends it.
  QueueProbe p;
  bool ran = false;
  p.queue.Post([&](QVFrameWnd*) { ran = true; });
  {
    // The Locked calls expect the caller to hold the queue's mutex. The inner scope lets go of it
    // again before Exit is called.
    std::lock_guard<std::mutex> lock(p.queue.Mutex());
    p.queue.AcquireBusyLocked();
  }
  // Two counts are outstanding here, the armed drain and the held one, so Exit only sets the
  // latch. Drain takes the count from 2 to 1, and the release below takes it to 0 and fires the
  // finish callback.
  p.queue.Exit();
  EXPECT_TRUE(p.queue.Exiting());
  EXPECT_EQ(p.finishes, 0);
  p.queue.Drain(nullptr);
  EXPECT_TRUE(ran);
  EXPECT_EQ(p.finishes, 0);
  {
    std::lock_guard<std::mutex> lock(p.queue.Mutex());
    p.queue.ReleaseBusyLocked();
  }
  EXPECT_EQ(p.finishes, 1);
  // Tasks queued after the exit still run.
  bool late = false;
  // The count rises and falls to zero once more after the exit, yet finishes stays at 1: the
  // finish callback fires once per queue.
  p.queue.Post([&](QVFrameWnd*) { late = true; });
  p.queue.Drain(nullptr);
  EXPECT_TRUE(late);
  EXPECT_EQ(p.finishes, 1);
}

TEST(FrameTaskQueueTest, PostsFromFourThreadsAllRunInTheirThreadsOrder) {
  std::atomic<int> arms{0};
  FrameTaskQueue queue([&] { ++arms; }, [] {});
  constexpr int kThreads = 4, kEach = 2000;
  // Tasks run inside Drain, which only this test's own thread calls, so the vectors need no lock
  // although four threads post.
  std::vector<std::vector<int>> seen(kThreads);  // user-interface thread only
  std::atomic<int> posted{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        queue.Post([&seen, t, i](QVFrameWnd*) { seen[t].push_back(i); });
        ++posted;
      }
    });
  size_t total = 0;
  // Drains while the posters are still running, so posting and draining overlap, until all 4 x
  // 2000 = 8000 tasks have run.
  while (total < static_cast<size_t>(kThreads * kEach)) {
    queue.Drain(nullptr);
    total = 0;
    for (auto& s : seen) total += s.size();
  }
  for (auto& th : threads) th.join();
  // After the join no Post can still be in progress, so the busy count has to be back at zero
  // after this drain.
  queue.Drain(nullptr);
  EXPECT_EQ(queue.BusyCount(), 0);
  for (auto& s : seen) {
    ASSERT_EQ(s.size(), static_cast<size_t>(kEach));
    // Order is promised only within one posting thread; how the four sequences interleave is left
    // open.
    EXPECT_TRUE(std::is_sorted(s.begin(), s.end()));
  }
  // How many posts share one drain depends on timing, so only the lower bound can be checked.
  EXPECT_GE(arms.load(), 1);
}

TEST(FrameVersionCheckTest, NoticeAndStoredTextByVersions) {
  struct Case {
    const char* program;
    const char* current;
    const char* stored;
    bool show;
    const char* store;  // null: unchanged
  } cases[] = {
      {"9.1.2", "9.2.0", "9.2.0", false, nullptr},  // switched off for this version
      {"9.1.2", "9.2.0", "9.1.9", true, "x"},
      {"9.1.2", "9.2.0", "", true, "x"},
      {"9.1.2", "9.2.0", "c", true, "x"},
      {"9.1.2", "9.2.0", "9.3", true, nullptr},   // newer than the current one: shown, kept
      {"9.1.2", "9.2.0", "9.2", true, nullptr},   // equal in number, not in text
      {"9.2.0", "9.2.0", "x", false, "c"},
      {"9.2", "9.2.0", "x", false, "c"},          // 9.2 is 9.2.0
      {"10.0", "9.2.0", "", false, "c"},
  };
  // A notice is due when the program is older than the current version, unless the stored text
  // equals the current one exactly. Versions compare number by number, so 10.0 is newer than 9.2.0
  // although it sorts earlier as text. While a notice is due, a stored text that is older or no
  // version at all is replaced by "x"; an up-to-date program stores "c".
  for (const Case& c : cases) {
    VersionNotice d = DecideVersionNotice(c.program, c.current, c.stored);
    EXPECT_EQ(d.show, c.show) << c.program << " " << c.current << " " << c.stored;
    EXPECT_EQ(d.store.has_value(), c.store != nullptr) << c.program << " " << c.current << " " << c.stored;
    if (c.store && d.store) {
      EXPECT_EQ(*d.store, c.store);
    }
  }
  for (const char* ok : {"https://download.example/x.msi", "HTTPS://a.example"}) EXPECT_TRUE(IsDownloadAddressAllowed(ok)) << ok;
  for (const char* bad : {"http://a.example/x", "file:///etc/passwd", "https://", "/usr/bin/xterm", ""})
    EXPECT_FALSE(IsDownloadAddressAllowed(bad)) << bad;
}

TEST(FrameAdminCommandsTest, WordsRefusedKeysAndSecretFreeExport) {
  EXPECT_EQ(SplitAdminWords("setconfigvalue ExitTimeout 5000"),
            (std::vector<std::string>{"setconfigvalue", "ExitTimeout", "5000"}));
  // Both the space and the @ separate words. Neighbouring separators are not merged, so "a  b" has
  // an empty middle word, and empty input gives one empty word rather than none.
  EXPECT_EQ(SplitAdminWords("setconfigvalue@ExitTimeout@5000"), SplitAdminWords("setconfigvalue ExitTimeout 5000"));
  EXPECT_EQ(SplitAdminWords("a  b"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(SplitAdminWords(""), (std::vector<std::string>{""}));
  // Any key, the listening addresses too, but the keys that name a place to write, run or load.
  for (const char* key : {"ExitTimeout", "UsageFtpServer", "TestMode", "NBColor", "SRV_Port_Quote", "Profiles",
                          "ExecDupCount", "TS_LogoffSave", "SRV_Ip_Control", "SRV_Port_Control", "SRV_Ip_AppServ",
                          "SRV_Port_AppServ"})
    EXPECT_TRUE(IsAdminSettableKey(key)) << key;
  for (const char* key : {"ExtensionLogFolder", "DLLPath", "data_dir", "HelperExe", "PluginLibrary", "LogFile"})
    EXPECT_FALSE(IsAdminSettableKey(key)) << key;
  std::string text =
      "Version 1\nAlertsLimit|500\nUsageFtpPassword|hunter2\nApiToken|abc\nPasswordRestrictionMessage|rules\n"
      "ClientSecret|s\nNewsSource|x";
  // The row PasswordRestrictionMessage stays although its key contains "Password", so the word
  // alone does not make a row secret. The version line has no | and is kept, and no line break is
  // left behind at the end.
  EXPECT_EQ(WithoutSecretRows(text), "Version 1\nAlertsLimit|500\nPasswordRestrictionMessage|rules\nNewsSource|x");
}

TEST(FrameRestartTest, TheChildReadsTheLoginThenEndOfFileAndHoldsNoOtherPipe) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("nbrestart_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::path script = dir / "child.sh";
  {
    // The stream's scope ends before the script is started: closing it writes out the buffered
    // text, and Linux refuses to execute a file that is still open for writing.
    std::ofstream f(script);
    // The script exits with 3 unless its first argument is --restart. It then copies its input
    // until end of file and lists the targets of its descriptors above 2, writing both results
    // next to itself under names built from $0.
    f << "#!/bin/sh\n"
         "[ \"$1\" = --restart ] || exit 3\n"
         "cat > \"$0.in\"\n"
         "for f in /proc/$$/fd/*; do n=${f##*/}; [ \"$n\" -gt 2 ] && readlink \"$f\"; done > \"$0.fds\"\n"
         "exit 0\n";
  }
  ::chmod(script.c_str(), 0700);
  EXPECT_FALSE(ProgramPathAtStart().empty());

  pid_t pid = StartRestartedProgram(script, "trader7", "pw-secret");
  ASSERT_GT(pid, 0);
  int status = 0;
  // The script's cat returns only when every write end of its input pipe is closed, so one left
  // open in either process would show up here as a timeout.
  ASSERT_TRUE(nbtest::WaitForChild(pid, std::chrono::seconds(120), status))  // ends only at end of file on its input
      << "the restarted program did not end: " << nbtest::EndChild(pid, 0, std::chrono::milliseconds(0), "it");
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  auto read = [](const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  };
  EXPECT_EQ(read(dir / "child.sh.in"), "trader7\npw-secret\n");
  // Pipes the test process itself inherited may pass on; none of the restart's may.
  std::set<std::string> ours;
  // A pipe's link text contains its inode number, so the same pipe reads the same in both
  // processes and the two lists can be compared as strings.
  for (auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    // The error_code overload does not throw when a descriptor's entry cannot be read; such
    // entries are skipped.
    std::string target = std::filesystem::read_symlink(e.path(), ec).string();
    if (!ec && target.starts_with("pipe:")) ours.insert(target);
  }
  std::istringstream fds(read(dir / "child.sh.fds"));
  for (std::string line; std::getline(fds, line);)
    if (line.starts_with("pipe:")) {
      EXPECT_TRUE(ours.count(line)) << "the child holds a pipe end of the restart: " << line;
    }

  // A program that cannot be started is reported to the caller as -1, for a missing file and for
  // an empty path alike.
  EXPECT_EQ(StartRestartedProgram(dir / "missing", "u", "p"), -1);
  EXPECT_EQ(StartRestartedProgram({}, "u", "p"), -1);
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

TEST(FrameLayoutStoreTest, PageSetsRewrittenByThePageInView) {
  // Sets 0 to 9 belong together and set 10 stands alone: page 3 in view rewrites 0 to 9, page 10
  // only set 10, and -1 rewrites them all.
  for (int set = 0; set <= 10; ++set) {
    EXPECT_TRUE(StoresPageSet(-1, set)) << set;
    EXPECT_EQ(StoresPageSet(3, set), set <= 9) << set;
    EXPECT_EQ(StoresPageSet(10, set), set == 10) << set;
  }
}

TEST(FrameLayoutStoreTest, FramesAreKeyedTopmostFirst) {
  // Windows bottom to top: C, B, X (not a candidate), A; then D alone on top of nothing.
  int a, b, c, d, x;
  // Maps each window to the one directly above it, with null at the top. X is no candidate but is
  // still a link in the chain: the walk up from B has to pass through it to find that A lies
  // higher.
  std::map<const void*, const void*> up{{&c, &b}, {&b, &x}, {&x, &a}, {&a, nullptr}, {&d, nullptr}};
  auto above = [&](const void* w) { return up.count(w) ? up[w] : nullptr; };
  EXPECT_EQ(OrderForStore({&c, &a, &b}, above), (std::vector<const void*>{&a, &b, &c}));
  // The stacking decides, not the order of the frame set.
  EXPECT_EQ(OrderForStore({&a, &c, &b}, above), (std::vector<const void*>{&a, &b, &c}));
  EXPECT_EQ(OrderForStore({&b, &a, &c}, above), (std::vector<const void*>{&a, &b, &c}));
  EXPECT_EQ(OrderForStore({&c, &d}, above), (std::vector<const void*>{&d, &c}));
  EXPECT_TRUE(OrderForStore({}, above).empty());
  // A cycle in the z-order answers does not hang the store.
  std::map<const void*, const void*> loop{{&a, &b}, {&b, &a}};
  // Only the size is checked, because two windows that each claim to lie below the other have no
  // defined order; both must still be stored.
  EXPECT_EQ(OrderForStore({&a, &b}, [&](const void* w) { return loop[w]; }).size(), 2u);
}

}  // namespace

namespace {

// A working supervisor reduced to its symbol and its shares left.
class PendingProbe : public OrderSupervisor {
 public:
  // The symbol belongs to the base class, so it is assigned in the body; a member initialiser list
  // can name only the class's own members and its bases.
  PendingProbe(std::string s, int left) : left_(left) { symbol = std::move(s); }
  int GetExecutedShares() const override { return 100 - left_; }
  int GetOriginalShares() const override { return 100; }
  int GetPendingShares() const override { return left_; }
  double GetAveragePrice() const override { return 0; }
  double GetPrice() const override { return 1; }
  std::string GetTypeName() const override { return "Probe"; }
  bool IsBuy() const override { return true; }
  void CancelWorkingOrders() override {}

 private:
  int left_;
};

TEST(FramePendingCountsTest, WorkingSupervisorsWithSharesLeftByKind) {
  // This is the registry that GetPendingCounts reads, shared by the whole process. The exact
  // totals below hold only if no other supervisor with shares left is registered.
  auto& working = SupervisorRegistry::Working();
  std::vector<std::shared_ptr<OrderSupervisor>> probes{
      std::make_shared<PendingProbe>("IBM", 50), std::make_shared<PendingProbe>("MSFT", 100),
      std::make_shared<PendingProbe>("!IBM/250117C150", 10), std::make_shared<PendingProbe>("AAPL", 0)};
  for (auto& p : probes) working.insert(p);
  QVFrameWnd::PendingCounts c = QVFrameWnd::GetPendingCounts();
  // Taken out again straight after counting, so that the probes do not show up in later users of
  // the registry.
  for (auto& p : probes) working.erase(p);
  // Supervisors are counted, not shares: IBM and MSFT give 2 whatever their 50 and 100 shares
  // left, the symbol starting with ! counts as an option, and AAPL with 0 left is ignored.
  EXPECT_EQ(c.equities, 2);
  EXPECT_EQ(c.unused, 0);
  EXPECT_EQ(c.options, 1);
}

}  // namespace

namespace {

TEST(FrameSubscriptionCountTest, OptionsAndIndexesCountOnlyInTheLevel2Map) {
  std::vector<std::string> symbols{"IBM", "MSFT", ".SPX", "!IBM/250117C150", "A", "B", "C", "D", "E", "F"};
  // Of the ten symbols, .SPX and !IBM/250117C150 are left out when the flag is false, which gives
  // 10 - 2 = 8.
  EXPECT_EQ(QVFrameWndImpl::CountSymbols(symbols, false), 8);  // Level1, Trades
  EXPECT_EQ(QVFrameWndImpl::CountSymbols(symbols, true), 10);  // Level2_N
  EXPECT_EQ(QVFrameWndImpl::CountSymbols({}, false), 0);
}

}  // namespace
