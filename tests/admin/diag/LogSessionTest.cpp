#include "Business/LogSession.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>
#include <thread>
#include <vector>

#include "net/EasternTime.h"
#include "platform/core/Clock.h"
#include "runtime/AppRuntime.h"
#include "runtime/ContextPort.h"
#include "runtime/Strand.h"
#include "tests/support/Files.h"

using nbrt::Strand;
using nbbusiness::LogFile;
using nbbusiness::LogSession;
using nbbusiness::SameLogPath;
using nbrt::AppRuntime;

namespace {

namespace fs = std::filesystem;

// 14:00 UTC is 09:00 or 10:00 Eastern: safely inside the Eastern day.
int64_t UtcTicks(int y, unsigned m, unsigned d, int hour = 14) {
  return (nbnet::DaysFromCivil(y, m, d) * 86400 + hour * 3600) * plat::kTicksPerSecond;
}

using nbtest::ReadFile;

void Write(const fs::path& p, const std::string& text, int64_t mtimeTicks) {
  std::ofstream(p, std::ios::binary) << text;
  timespec times[2];
  times[0].tv_sec = times[1].tv_sec = mtimeTicks / plat::kTicksPerSecond;
  times[0].tv_nsec = times[1].tv_nsec = 0;
  ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
}

class LogSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("nb_logsession_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    plat::SetUtcClock(&clock_);
    session_ = std::make_unique<LogSession>(Strand::Create(AppRuntime::DefaultPort()));
  }
  void TearDown() override {
    session_.reset();
    plat::SetUtcClock(nullptr);
    fs::remove_all(dir_);
  }
  fs::path dir_;
  plat::ManualUtcClock clock_{UtcTicks(2026, 3, 10)};
  std::unique_ptr<LogSession> session_;
};

TEST_F(LogSessionTest, DayRollKeepsTheLastSectionOnly) {
  const struct {
    const char* name;
    std::string before;
    int64_t written;
    std::string after;  // before today's lines
  } cases[] = {
      {"none", "a\r\nb\r\n", UtcTicks(2026, 3, 9), "a\r\nb\r\n@NBDATE\r\n"},
      {"one", "a\r\n@NBDATE\r\nb\r\n", UtcTicks(2026, 3, 9), "b\r\n@NBDATE\r\n"},
      {"two", "a\r\n@NBDATE\r\nb\r\n@NBDATE\r\nc\r\n", UtcTicks(2026, 3, 1), "b\r\n@NBDATE\r\nc\r\n@NBDATE\r\n"},
      // A line that holds the marker anywhere, a logged text too, is a marker.
      {"text", "a\r\n260309_09:00:00.000   C says @NBDATE\r\n@NBDATE\r\nb\r\n", UtcTicks(2026, 3, 9),
       "@NBDATE\r\nb\r\n@NBDATE\r\n"},
      {"inside", "a\r\nxx@NBDATEyy\r\nb\r\n", UtcTicks(2026, 3, 9), "b\r\n@NBDATE\r\n"},
      {"textonly", "a\r\nx @NBDATE\r\n", UtcTicks(2026, 3, 9), "@NBDATE\r\n"},
      // A later date also counts as another day; a last line without its end gets one.
      {"later", "@NBDATE\r\nb", UtcTicks(2026, 3, 11), "b\n@NBDATE\r\n"},
      // The same Eastern day: nothing cut, no marker.
      {"same", "a\r\n@NBDATE\r\nb\r\n", UtcTicks(2026, 3, 10, 5), "a\r\n@NBDATE\r\nb\r\n"},
  };
  std::vector<std::shared_ptr<LogFile>> files;
  for (const auto& c : cases) {
    Write(dir_ / (std::string(c.name) + ".log"), c.before, c.written);
    auto file = session_->GetLogFile(c.name, dir_ / (std::string(c.name) + ".log"));
    file->OnLogMessage("C", "today");
    files.push_back(file);
  }
  session_->Drain();
  for (const auto& c : cases) {
    EXPECT_EQ(ReadFile(dir_ / (std::string(c.name) + ".log")), c.after + "260310_10:00:00.000   C today\r\n") << c.name;
  }
}

TEST_F(LogSessionTest, NewFilesAreMadeWithTheirFoldersAndPrivate) {
  auto file = session_->GetLogFile("deep", dir_ / "a" / "b" / "deep.log");
  file->OnLogMessage("CAT", "text");
  session_->Drain();
  EXPECT_EQ(ReadFile(dir_ / "a" / "b" / "deep.log"), "260310_10:00:00.000   CAT text\r\n");
  struct stat st{};
  ASSERT_EQ(::stat((dir_ / "a" / "b" / "deep.log").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(LogSessionTest, NamesAndPathsPickTheFile) {
  const std::string base = dir_.string();
  auto first = session_->GetLogFile("x", base + "/sub/x.log");
  EXPECT_EQ(session_->GetLogFile("x", base + "\\sub\\x.log"), first);
  EXPECT_EQ(session_->GetLogFile("x", base + "//sub\\/x.log"), first);
  auto other = session_->GetLogFile("x", base + "/sub/y.log");
  EXPECT_NE(other, first);
  EXPECT_EQ(session_->GetLogFile("x", base + "/sub/y.log"), other);
  // The replaced file stays open for those who still hold it.
  first->OnLogMessage("A", "old");
  other->OnLogMessage("B", "new");
  session_->Drain();
  EXPECT_NE(ReadFile(dir_ / "sub" / "x.log").find("A old"), std::string::npos);
  EXPECT_NE(ReadFile(dir_ / "sub" / "y.log").find("B new"), std::string::npos);
  EXPECT_FALSE(SameLogPath("/a/b", "/a/bc"));
  EXPECT_TRUE(SameLogPath("/a/b/", "/a/b"));
}

TEST_F(LogSessionTest, EachWritersEntriesStayInOrderAndCloseDropsLaterOnes) {
  auto file = session_->GetLogFile("many", dir_ / "many.log");
  constexpr int kWriters = 4, kEntries = 2000;
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&, w] {
      for (int i = 0; i < kEntries; ++i) file->OnLogMessage("W" + std::to_string(w), std::to_string(i));
    });
  }
  for (auto& t : writers) t.join();
  session_->CloseAllLogFiles();
  file->OnLogMessage("late", "dropped");
  session_->Drain();
  std::istringstream lines(ReadFile(dir_ / "many.log"));
  std::vector<int> next(kWriters, 0);
  int count = 0;
  for (std::string line; std::getline(lines, line);) {
    ASSERT_EQ(line.back(), '\r');
    const size_t w = line.find("   W");
    ASSERT_NE(w, std::string::npos) << line;
    const int writer = line[w + 4] - '0';
    EXPECT_EQ(std::stoi(line.substr(w + 6)), next[writer]++);
    ++count;
  }
  EXPECT_EQ(count, kWriters * kEntries);
}

TEST_F(LogSessionTest, EntriesKeepTheirLoggingTimeAndAreWrittenBeforeAClose) {
  // Hold the log strand so the entries are written only after the clock has moved on, the
  // caller has let go of the file and the close is queued.
  std::promise<void> release;
  std::shared_future<void> held = release.get_future().share();
  session_->GetStrand()->Post([held] { held.wait(); });
  {
    auto file = session_->GetLogFile("held", dir_ / "held.log");
    file->OnLogMessage("C", "first");
    clock_.Advance(90 * plat::kTicksPerSecond);
    file->OnLogMessage("C", "second");
  }
  session_->CloseAllLogFiles();
  clock_.Advance(3600 * plat::kTicksPerSecond);
  release.set_value();
  session_->Drain();
  EXPECT_EQ(ReadFile(dir_ / "held.log"), "260310_10:00:00.000   C first\r\n260310_10:01:30.000   C second\r\n");
}

// A line quotes a few KiB of what it was handed and says how much it left out: a page, a
// server or a file can hand a log line megabytes.
TEST_F(LogSessionTest, ALineQuotesAtMostAFewKiBAndTheLengthOfTheRest) {
  const std::string eAcute = "\xC3\xA9";
  struct Case {
    const char* name;
    std::string category, text;
    std::string writtenCategory, writtenText;
  } cases[] = {
      {"short", "C", "as it stands", "C", "as it stands"},
      {"at the bound", "C", std::string(4096, 'a'), "C", std::string(4096, 'a')},
      {"5 MiB", "C", std::string(5u << 20, 'p'), "C", std::string(4096, 'p') + "... (5238784 more bytes)"},
      {"a character across the bound", "C", std::string(4095, 'a') + eAcute + std::string(10, 'b'), "C",
       std::string(4095, 'a') + "... (12 more bytes)"},
      {"long category", std::string(300, 'K'), "t", std::string(256, 'K') + "... (44 more bytes)", "t"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = dir_ / (std::string(c.name) + ".log");
    auto file = session_->GetLogFile(c.name, path);
    file->OnLogMessage(c.category, c.text);
    session_->Drain();
    EXPECT_EQ(ReadFile(path), LogFile::FormatLine(clock_.NowTicks(), c.writtenCategory, c.writtenText) + "\r\n");
  }
}

// A log that was a link (or a FIFO) once left the session without that log and without a
// word, and a link's target was cut at a new day. The link is set aside untouched, its
// target is neither written nor cut, and a new log opened in its place says what happened.
TEST_F(LogSessionTest, ALogThatIsALinkOrAFifoIsSetAsideAndANewLogSaysSo) {
  const fs::path target = dir_ / "elsewhere.txt";
  Write(target, "a\r\n@NBDATE\r\nb\r\n", UtcTicks(2026, 3, 9));
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* what;
  } cases[] = {
      {"link", [&](const fs::path& p) { fs::create_symlink(target, p); }, "a link"},
      {"dangling", [&](const fs::path& p) { fs::create_symlink(dir_ / "nothing", p); }, "a link"},
      {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = dir_ / (std::string(c.name) + ".log");
    c.make(path);
    auto file = session_->GetLogFile(c.name, path);
    file->OnLogMessage("C", "kept");
    session_->Drain();
    const fs::path aside = path.string() + ".not-a-log";
    EXPECT_EQ(ReadFile(path), LogFile::FormatLine(clock_.NowTicks(), "Log File",
                                                  "The log file " + path.string() + " was " + c.what + "; kept as " +
                                                      aside.string() + ", a new log opened") +
                                  "\r\n" + LogFile::FormatLine(clock_.NowTicks(), "C", "kept") + "\r\n");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
    EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(aside)));
  }
  EXPECT_EQ(ReadFile(target), "a\r\n@NBDATE\r\nb\r\n");

  // A log that cannot be opened at all is told in the next log that opens.
  const fs::path blocked = dir_ / "elsewhere.txt" / "blocked.log";
  session_->GetLogFile("blocked", blocked)->OnLogMessage("C", "lost");
  session_->Drain();
  const fs::path next = dir_ / "next.log";
  session_->GetLogFile("next", next)->OnLogMessage("C", "here");
  session_->Drain();
  EXPECT_EQ(ReadFile(next), LogFile::FormatLine(clock_.NowTicks(), "Log File",
                                                "The log file " + blocked.string() +
                                                    " could not be opened (Not a directory): this session keeps no "
                                                    "blocked log") +
                                "\r\n" + LogFile::FormatLine(clock_.NowTicks(), "C", "here") + "\r\n");
}

}  // namespace
