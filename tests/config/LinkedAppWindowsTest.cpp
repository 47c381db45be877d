// Finding the outside windows of stored links at start-up: the process name map from a
// fixture /proc tree and the search over a fake list of client windows.
#include "config/LinkedAppWindows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "config/QVConfig.h"
#include "runtime/DpiPoints.h"

using nbconfig::BuildProcessNameMap;
using nbconfig::BuildProcessNameMapInBackground;
using nbconfig::FindLinkedAppWindow;
using nbconfig::InstallLinkedAppWindowHooks;
using nbconfig::LinkedWindowCandidate;
using nbconfig::ProcessNameMap;
using nbconfig::QVConfig;

namespace DpiPoints = nbrt::DpiPoints;

namespace {

namespace fs = std::filesystem;

// Builds a small process tree and installs hooks that stand for the window list and the
// registration. The name map and the hooks are shared by the whole process, so the destructor has
// to undo both.
struct LinkedAppWindowsTest : testing::Test {
  fs::path root = fs::temp_directory_path() / ("nb-proc-" + std::to_string(::getpid()));
  std::vector<LinkedWindowCandidate> windows;
  std::vector<std::pair<uint64_t, std::string>> registered;

  LinkedAppWindowsTest() {
    fs::remove_all(root);
    Process("100", "xterm\n");
    Process("200", "verylongname.exe\n");
    Process("300", "abcde\n");
    Process("self", "nope\n");  // not a process id
    fs::create_directories(root / "400");  // no comm: skipped
    BuildProcessNameMap(root.string());
    // The hooks hold the fixture's address and read its members when called, so a test can assign
    // a new window list without installing them again.
    InstallLinkedAppWindowHooks({[this] { return windows; },
                                 [this](const LinkedWindowCandidate& w, const std::string& name) {
                                   registered.emplace_back(w.id, name);
                                   return true;
                                 }});
  }
  ~LinkedAppWindowsTest() override {
    // The hooks go first, since they point into this object. The map is then rebuilt from a folder
    // that was never made, so the ids of this fixture do not stay behind for later tests.
    InstallLinkedAppWindowHooks({});
    BuildProcessNameMap(root.string() + "-none");
    fs::remove_all(root);
  }
  void Process(const std::string& pid, const std::string& comm) {
    fs::create_directories(root / pid);
    std::ofstream(root / pid / "comm") << comm;
  }
};

TEST_F(LinkedAppWindowsTest, ProcessNamesAreUpperCaseAndWhole) {
  // The names are taken whole: no extension is cut off.
  EXPECT_EQ(ProcessNameMap(), (std::map<int64_t, std::string>{{100, "XTERM"}, {200, "VERYLONGNAME.EXE"}, {300, "ABCDE"}}));
}

// The start builds the map on a thread of its own; whoever reads it waits for that build.
TEST_F(LinkedAppWindowsTest, ABackgroundBuildIsWaitedForByItsReaders) {
  Process("500", "late\n");
  // Process 500 was written after the constructor built its map, so only this build can supply it.
  // Finding it at once shows that the reader waited.
  BuildProcessNameMapInBackground(root.string());
  EXPECT_EQ(ProcessNameMap().count(500), 1u);
  windows = {{7, 500, "Late", 300, 200}};
  const int32_t stored[4] = {0, 0, 300, 200};
  BuildProcessNameMapInBackground(root.string());
  EXPECT_EQ(FindLinkedAppWindow("LATE", "Late", stored), std::optional<uint64_t>(7));
}

TEST_F(LinkedAppWindowsTest, FindsTheFirstWindowOfTheProgramWithClassAndSize) {
  // The four numbers are left, top, right and bottom: 310 - 10 gives the width 300, and 220 - 20
  // the height 200.
  const int32_t stored[4] = {10, 20, 310, 220};  // 300 x 200
  // The slack is converted to pixels here as well, so the edge cases below follow the DPI of the
  // machine. It applies to the width in both directions, ends included; the height has to match
  // exactly.
  const int32_t slack = DpiPoints::ToPixelsCached(96);
  struct Case {
    LinkedWindowCandidate window;
    bool found;
  };
  const Case cases[] = {
      {{1, 100, "XTerm", 300, 200}, true},
      {{2, 100, "XTerm", 310, 200}, true},              // 10 pixels wider
      {{3, 100, "XTerm", 300 + slack, 200}, true},      // the widest accepted
      {{4, 100, "XTerm", 301 + slack, 200}, false},
      {{5, 100, "XTerm", 300 - slack, 200}, true},      // the narrowest accepted
      {{6, 100, "XTerm", 299 - slack, 200}, false},
      {{7, 100, "XTerm", 300, 201}, false},             // one pixel higher
      {{8, 100, "Other", 300, 200}, false},
      {{9, 300, "XTerm", 300, 200}, false},             // another program
      {{10, 999, "XTerm", 300, 200}, false},            // a process started later
  };
  for (const Case& c : cases) {
    windows = {c.window};
    registered.clear();
    const auto found = FindLinkedAppWindow("XTERM", "XTerm", stored);
    EXPECT_EQ(found.has_value(), c.found) << c.window.id;
    EXPECT_EQ(registered.size(), c.found ? 1u : 0u) << c.window.id;
  }
  // Window 7 fails by its height, while 11 and 12 both fit. The order of the list decides, and the
  // search stops at 11, so 12 is not registered.
  windows = {{7, 100, "XTerm", 300, 201}, {11, 100, "XTerm", 300, 200}, {12, 100, "XTerm", 300, 200}};
  registered.clear();
  EXPECT_EQ(FindLinkedAppWindow("XTERM", "XTerm", stored), std::optional<uint64_t>(11));
  EXPECT_EQ(registered, (std::vector<std::pair<uint64_t, std::string>>{{11, "XTERM"}}));
}

TEST_F(LinkedAppWindowsTest, StoredLinksOfOtherProgramsAreLookedUp) {
  Process("500", "nimbrel\n");
  BuildProcessNameMap(root.string());
  windows = {{1, 100, "XTerm", 300, 200}, {2, 500, "Main", 300, 200}};
  // Links are separated by "/", and the parts of a link by "&". Window 2 fits the NIMBREL link in
  // name, class and size and is still not registered. The entry "broken" has no parts and is
  // passed over without ending the walk, so XTERM after it is found.
  QVConfig::FindStoredLinkedWindows("NIMBREL&Main&0_0_300_200_&/broken/XTERM&XTerm&0_0_300_200_&");
  EXPECT_EQ(registered, (std::vector<std::pair<uint64_t, std::string>>{{1, "XTERM"}}));
  registered.clear();
  QVConfig::FindStoredLinkedWindows("");
  EXPECT_TRUE(registered.empty());
}

}  // namespace
