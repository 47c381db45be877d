#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "platform/core/Clock.h"
#include "platform/core/Event.h"
#include "platform/core/ProcessInfo.h"

namespace {

using plat::ProcessInfo;
using plat::ProcessStats;

TEST(ProcessInfo, ParsesStatLines) {
  // Fields after the name: state ppid pgrp session tty tpgid flags minflt cminflt majflt cmajflt
  // utime stime cutime cstime prio nice threads itreal start vsize rss ...
  const std::string tail = " 1 1 0 -1 4194304 150 0 3 0 250 125 0 0 20 0 7 0 100 8192000 300 18446744073709551615 1 1";
  struct Case {
    std::string text;
    bool ok;
    std::string name;
  } cases[] = {
      {"4242 (Nimbrel) S 1" + tail, true, "Nimbrel"},
      {"4242 (a b) (c)) R 1" + tail, true, "a b) (c)"},  // names may hold ") ("
      {"4242 () S 1" + tail, true, ""},
      {"4242 (Nimbrel) S 1 1 1 0", false, ""},  // cut short
      {"(Nimbrel) S 1" + tail, false, ""},    // no pid
      {"4242 Nimbrel S 1" + tail, false, ""},
      {"", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ProcessStats s;
    ASSERT_EQ(ProcessInfo::ParseStat(c.text, 100, 4096, s), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(s.pid, 4242);
    EXPECT_EQ(s.name, c.name);
    EXPECT_EQ(s.minorFaults, 150u);
    EXPECT_EQ(s.majorFaults, 3u);
    EXPECT_EQ(s.PageFaults(), 153u);
    EXPECT_EQ(s.userTicks, 250 * plat::kTicksPerSecond / 100);  // 2.5 s
    EXPECT_EQ(s.kernelTicks, 125 * plat::kTicksPerSecond / 100);
    EXPECT_EQ(s.threadCount, 7);
    EXPECT_EQ(s.virtualBytes, 8192000u);
    EXPECT_EQ(s.residentBytes, 300u * 4096);
  }
}

TEST(ProcessInfo, ParsesStatusSizes) {
  ProcessStats s;
  ProcessInfo::ParseStatus("Name:\tNimbrel\nVmSize:\t  10240 kB\nVmHWM:\t 2048 kB\nVmRSS:\t 1024 kB\n"
                           "Threads:\t9\nbroken line\nVmSwap: x kB\n",
                           s);
  EXPECT_EQ(s.virtualBytes, 10240u * 1024);
  EXPECT_EQ(s.peakResidentBytes, 2048u * 1024);
  EXPECT_EQ(s.residentBytes, 1024u * 1024);
  EXPECT_EQ(s.threadCount, 9);
}

TEST(ProcessInfo, StatusValuesWithoutAUnitOrANumberAndALastLineWithoutItsEnd) {
  ProcessStats s;
  s.residentBytes = 7;
  ProcessInfo::ParseStatus("VmSize:\t4096\nVmRSS:\tx kB\nVmHWM:12kB\nThreads:\t3", s);
  EXPECT_EQ(s.virtualBytes, 4096u);
  EXPECT_EQ(s.residentBytes, 7u);  // no number: left as it was
  EXPECT_EQ(s.peakResidentBytes, 12u * 1024);
  EXPECT_EQ(s.threadCount, 3);
}

TEST(ProcessInfo, SeesOwnProcessThreadsAndFiles) {
  auto before = ProcessInfo::Self();
  ASSERT_TRUE(before);
  EXPECT_EQ(before->pid, ::getpid());
  EXPECT_GT(before->residentBytes, 0u);
  EXPECT_GE(before->peakResidentBytes, before->residentBytes);
  EXPECT_GT(before->virtualBytes, before->residentBytes);

  int fd = ::open("/dev/null", O_RDONLY);
  EXPECT_EQ(ProcessInfo::OpenFileCount(), before->openFiles + 1);
  EXPECT_EQ(ProcessInfo::OpenFileCount(::getpid()), before->openFiles + 1);
  ::close(fd);

  plat::Event started(true, false), stop(true, false);
  std::atomic<int> tid{0};
  std::thread t([&] {
    tid = static_cast<int>(::gettid());
    started.Set();
    stop.Wait();
  });
  started.Wait();
  auto during = ProcessInfo::Self();
  ASSERT_TRUE(during);
  EXPECT_GT(during->threadCount, before->threadCount);  // (a sanitizer may add its own)
  auto threads = ProcessInfo::Threads();
  EXPECT_EQ(threads.size(), static_cast<size_t>(during->threadCount));
  EXPECT_TRUE(std::any_of(threads.begin(), threads.end(), [&](const plat::ThreadStats& s) { return s.tid == tid.load(); }));
  stop.Set();
  t.join();

  auto ids = ProcessInfo::ProcessIds();
  EXPECT_NE(std::find(ids.begin(), ids.end(), ::getpid()), ids.end());
  EXPECT_FALSE(ProcessInfo::Read(0x7FFFFFF0));
  EXPECT_GE(ProcessInfo::ProcessorCount(), 1);
  EXPECT_FALSE(ProcessInfo::ExecutablePath().empty());
}

}  // namespace
