// Crash reports: a child process arms the reporter and crashes on purpose; its report is read
// back from the folder, which keeps only the newest reports of the program and nothing else
// of its files is touched, once its frames are named as the program's next start names them.
#include "platform/core/CrashReporter.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TempDir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using plat::CrashReporter;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The child's end: the signal that ended it, or -1 when it exited.
int RunChild(const std::string& folder, const std::string& keep, const std::string& mode) {
  std::vector<std::string> args{NB_CRASH_CHILD, folder, keep, mode};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, NB_CRASH_CHILD, nullptr, nullptr, argv.data(), environ) != 0) return -2;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
}

// The text between a heading and the next blank line.
std::string Section(const std::string& report, const std::string& heading) {
  const size_t at = report.find(heading);
  if (at == std::string::npos) return {};
  const size_t end = report.find("\n\n", at);
  return report.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

TEST(CrashReporter, AChildsCrashLeavesItsReportAndTheFolderKeepsTheNewest) {
  struct Case {
    const char* mode;
    int signal;
    const char* faulting;  // a file-local function the faulting thread's stack names
    bool reachesMain;      // an overflowed stack is deeper than the frames written
  };
  const Case cases[] = {
      {"segv", SIGSEGV, "CrashHere", true},
      {"abort", SIGABRT, "CrashByAbort", true},
      {"overflow", SIGSEGV, "CrashByOverflow", false},  // reported from the thread's spare stack
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    TempDir dir;
    const fs::path folder = dir.path / "dumps";
    fs::create_directories(folder);
    // Three older reports, and files that are not the program's reports.
    const std::vector<std::string> older{"Nimbrel.20000101-000000.11.dmp", "Nimbrel.20000102-000000.12.dmp",
                                         "Nimbrel.20000103-000000.13.dmp"};
    const std::vector<std::string> others{"Nimbrel.nbc", "Other.20000101-000000.1.dmp", "notes.dmp",
                                          "Nimbrel.1999.dmp"};
    for (const auto& name : older) std::ofstream(folder / name) << "old";
    for (const auto& name : others) std::ofstream(folder / name) << "keep me";

    ASSERT_EQ(RunChild(folder.string(), "3", c.mode), c.signal);

    const std::vector<std::string> reports = CrashReporter::ReportNames(folder.string(), "Nimbrel");
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0], older[1]);
    EXPECT_EQ(reports[1], older[2]);
    for (const auto& name : others) EXPECT_EQ(ReadAll(folder / name), "keep me") << name;
    const fs::path newest = folder / reports[2];
    struct stat st {};
    ASSERT_EQ(::stat(newest.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The handler writes the frames raw; the next start names them.
    const std::string raw = ReadAll(newest);
    EXPECT_NE(raw.find(std::string("\n") + CrashReporter::kUnnamedLine + "\n"), std::string::npos) << raw;
    EXPECT_EQ(raw.find(c.faulting), std::string::npos) << raw;
    CrashReporter::ResolveReports(folder.string(), "Nimbrel");
    struct stat named {};
    ASSERT_EQ(::stat(newest.c_str(), &named), 0);
    EXPECT_EQ(named.st_mode & 0777, 0600u);
    EXPECT_TRUE(SameTime(named.st_mtim, st.st_mtim));  // the newest reports are found by their time
    EXPECT_EQ(ReadAll(folder / older[2]), "old");
    for (const auto& name : others) EXPECT_EQ(ReadAll(folder / name), "keep me") << name;

    const std::string report = ReadAll(newest);
    EXPECT_NE(report.find("\nSymbols: named\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Version: 9.8.7-test\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Signal: " + std::to_string(c.signal)), std::string::npos) << report;
    const std::string faulting = Section(report, "Faulting thread");
    EXPECT_NE(faulting.find(std::string(" in (anonymous namespace)::") + c.faulting), std::string::npos) << report;
    if (c.reachesMain) {
      EXPECT_NE(faulting.find(" in main"), std::string::npos) << report;
    }
    if (NB_LINE_TABLES) {
      EXPECT_NE(faulting.find("/child/CrashReportChild.cpp:"), std::string::npos) << report;
    }
    // The handler's own frames are not the stack's top.
    EXPECT_EQ(faulting.find("OnFatalSignal"), std::string::npos) << report;

    // The newest 64 lines, a line break inside one made a blank.
    const std::string lines = Section(report, "Last log lines:");
    EXPECT_NE(lines.find("1970-01-01 00:00:00.000Z Child_UI Test line 70 end"), std::string::npos) << report;
    EXPECT_NE(lines.find("Test line 7\n"), std::string::npos) << report;
    EXPECT_EQ(lines.find("Test line 6\n"), std::string::npos) << report;

    // The other threads: the waiting one writes its stack, the deaf one is passed over.
    const std::string parked = Section(report, "(parked):");
    EXPECT_NE(parked.find("::ParkedThreadWaits"), std::string::npos) << report;
    EXPECT_NE(Section(report, "(deaf):").find("no answer"), std::string::npos) << report;
    EXPECT_NE(report.find("\nModules:\n"), std::string::npos) << report;
    EXPECT_NE(report.find("crash_report_child"), std::string::npos) << report;
    EXPECT_NE(report.find("End of report\n"), std::string::npos) << report;
  }
}

// A module file replaced since the crash (another build, another build id) names none of its
// frames: its symbols would name the wrong functions.
TEST(CrashReporter, FramesAreNamedOnlyFromTheBuildThatCrashed) {
  TempDir dir;
  const fs::path folder = dir.path / "dumps";
  ASSERT_EQ(RunChild(folder.string(), "3", "segv"), SIGSEGV);
  const std::vector<std::string> reports = CrashReporter::ReportNames(folder.string(), "Nimbrel");
  ASSERT_EQ(reports.size(), 1u);
  const fs::path path = folder / reports[0];
  std::string raw = ReadAll(path);
  // "  0xBASE BUILD-ID PATH": the child's build id made another one.
  const size_t child = raw.find("crash_report_child\n", raw.find("\nModules:\n"));
  ASSERT_NE(child, std::string::npos) << raw;
  const size_t lineAt = raw.rfind('\n', child) + 1;
  const size_t idAt = raw.find(' ', lineAt + 2) + 1;
  const size_t idEnd = raw.find(' ', idAt);
  ASSERT_GT(idEnd, idAt + 8) << raw;  // the child has a build id
  raw.replace(idAt, idEnd - idAt, std::string(idEnd - idAt, '0'));
  std::ofstream(path, std::ios::trunc) << raw;

  CrashReporter::ResolveReports(folder.string(), "Nimbrel");
  const std::string report = ReadAll(path);
  EXPECT_NE(report.find("\nSymbols: named; not for "), std::string::npos) << report;
  EXPECT_NE(report.find("crash_report_child changed since the crash"), std::string::npos) << report;
  EXPECT_EQ(Section(report, "Faulting thread").find("CrashHere"), std::string::npos) << report;
  EXPECT_EQ(report.find(" in main"), std::string::npos) << report;
}

TEST(CrashReporter, AFolderItCannotUseArmsNothing) {
  TempDir dir;
  std::ofstream(dir.path / "file") << "x";
  const struct {
    std::string folder;
    const char* why;
  } cases[] = {
      {"relative/dumps", "not an absolute path"},
      {(dir.path / "file" / "dumps").string(), "cannot be made"},
  };
  for (const auto& c : cases) {
    plat::CrashReportSetup setup;
    setup.folder = c.folder;
    std::string why;
    EXPECT_FALSE(CrashReporter::Install(setup, &why)) << c.folder;
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
    EXPECT_FALSE(CrashReporter::Installed());
  }
  plat::CrashReportSetup bad;
  bad.folder = dir.path.string();
  bad.program = "../x";
  EXPECT_FALSE(CrashReporter::Install(bad));
}

TEST(CrashReporter, ReportNamesAreTheProgramsAndNoOthers) {
  const struct {
    const char* name;
    bool report;
  } cases[] = {
      {"Nimbrel.20240305-140703.4242.dmp", true}, {"Nimbrel.20240305-140703.dmp", false},
      {"Nimbrel.2024030-1407033.4242.dmp", false}, {"Nimbrel.20240305-140703.42a.dmp", false},
      {"Nimbrelx.20240305-140703.1.dmp", false},   {"Nimbrel.20240305-140703.1.dmp.txt", false},
      {"Other.20240305-140703.1.dmp", false},      {"Nimbrel.nbc", false},
  };
  for (const auto& c : cases) EXPECT_EQ(CrashReporter::IsReportName(c.name, "Nimbrel"), c.report) << c.name;
}

}  // namespace
