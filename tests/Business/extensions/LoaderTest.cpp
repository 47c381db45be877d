// The loader with the sample extension and its variants, loaded through dlopen on the
// extension's own thread.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <thread>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "Business/extensions/ApiApplication.h"
#include "Business/extensions/ApiHost.h"
#include "Business/extensions/ExtensionFile.h"
#include "Business/extensions/NBExtension.h"
#include "ExtensionTestSupport.h"
#include "net/Service.h"
#include "runtime/Strand.h"
#include "tests/support/NeedsFacility.h"
#include "tests/support/OtherUser.h"
#include "platform/core/Clock.h"
#include "runtime/MemGroup.h"
#include "runtime/NBThread.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;

using nbnet::Service;
using nbnet::ServiceDetails;

using nbrt::Strand;

using nbrt::NBThread;

using nbextensions::ApiApplication;
using nbextensions::ApiHost;
using nbextensions::ExtLifetime;
using nbextensions::ExtensionFile;
namespace ExtensionMessages = nbextensions::ExtensionMessages;
using nbextensions::ExtensionNameFromPath;
using nbextensions::ExtensionSettings;
using nbextensions::NBExtension;

using namespace exttest;
using namespace ExtensionMessages;

namespace {

class LoaderTest : public ExtensionFixture {};

TEST_F(LoaderTest, TheExportsAndTheDeclaredVersionDecideTheLoad) {
  constexpr int64_t kRaised = 0x800000000LL;  // "GrayBoxMinVer" of 0.8.0.0
  struct Case {
    const char* variant;
    int64_t minVersion;
    const char* line;
    bool loads;
  } cases[] = {
      {"sample", ExtensionSettings::kDefaultMinVersion, "sample API version 1.6.2.3 started", true},
      // The function counts; the data (2.0) and nbApiVBeta beside it are never read.
      {"sample_both", ExtensionSettings::kDefaultMinVersion, "sample_both API version 1.6.2.3 started", true},
      {"sample_data", ExtensionSettings::kDefaultMinVersion, "sample_data API version 1.6.2.3 started", true},
      {"sample_beta", ExtensionSettings::kDefaultMinVersion, "sample_beta uses a beta api version.  Not loaded.", false},
      {"sample_three", ExtensionSettings::kDefaultMinVersion, "sample_three doesn't call Nimbrel functions.  Not loaded.",
       false},
      {"sample_none", ExtensionSettings::kDefaultMinVersion, "sample_none doesn't call Nimbrel functions.  Not loaded.",
       false},
      {"sample_v16", ExtensionSettings::kDefaultMinVersion, "sample_v16 API version 1.6.9.9 started", true},
      {"sample_v17", ExtensionSettings::kDefaultMinVersion,
       "sample_v17(1.7.0.0) requires a newer version manual interface.  Not loaded.", false},
      {"sample_v20", ExtensionSettings::kDefaultMinVersion,
       "sample_v20(2.0.0.0) requires a newer version manual interface.  Not loaded.", false},
      {"sample_v06", ExtensionSettings::kDefaultMinVersion,
       "sample_v06(0.6.65535.65535) version of API is deprecated.  Not loaded.", false},
      {"sample_v07", ExtensionSettings::kDefaultMinVersion, "sample_v07 API version 0.7.0.0 started", true},
      {"sample_v07", kRaised, "sample_v07(0.7.0.0) version of API is deprecated.  Not loaded.", false},
      {"sample_v08", kRaised, "sample_v08 API version 0.8.0.0 started", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.variant) + " floor " + std::to_string(c.minVersion));
    ExtensionSettings settings;
    settings.minVersion = c.minVersion;
    Runner runner(SamplePath(c.variant), settings);
    runner.Start();
    ASSERT_TRUE(runner.WaitForLoad());
    std::vector<std::string> lines = runner.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::string("Starting ") + c.variant);
    EXPECT_EQ(lines[1], c.line);
    EXPECT_EQ(runner.Saw(kExtensionInit), c.loads);
    EXPECT_EQ(runner.Saw(kStopExtension), !c.loads);
    EXPECT_EQ(IsLoaded(runner.Path()), c.loads);
    if (c.loads) {
      const SampleCounters* counters = runner.Counters();
      ASSERT_NE(counters, nullptr);
      EXPECT_EQ(counters->initCalls.load(), 1);
    }
    // A refused extension leaves neither its name nor its application behind.
    EXPECT_EQ(ApiHost::Instance().HasExtension(c.variant), c.loads);
    EXPECT_EQ(runner.extension->Application() != nullptr, c.loads);
    ASSERT_TRUE(runner.Stop());
    EXPECT_FALSE(IsLoaded(runner.Path()));
    EXPECT_FALSE(ApiHost::Instance().HasExtension(c.variant));
  }
}

TEST_F(LoaderTest, EntryPointsRunOnTheExtensionsThreadAfterTheDelay) {
  Runner runner(SamplePath("sample"));
  const int64_t start = plat::UtcNowTicks();
  runner.Start();
  ASSERT_TRUE(runner.WaitForLoad());
  const auto* init = runner.window->Last<MsgAddMessage>(kAddMessage);
  ASSERT_NE(init, nullptr);
  EXPECT_GE(init->time - start, 2000000);  // loaded no sooner than 0.2 s after the start

  const SampleCounters* counters = runner.Counters();
  ASSERT_NE(counters, nullptr);
  ASSERT_TRUE(rt_test::PumpUntil([&] { return counters->eventLoopCalls.load() == 1; }));
  const uint32_t testThread = NBThread::Current()->GetThreadId();
  std::atomic<uint32_t> strandThread{0};
  runner.extension->GetStrand()->Post([&] { strandThread = NBThread::Current()->GetThreadId(); });
  ASSERT_TRUE(rt_test::PumpUntil([&] { return strandThread.load() != 0; }));
  EXPECT_NE(strandThread.load(), testThread);
  EXPECT_EQ(counters->initThread.load(), strandThread.load());
  EXPECT_EQ(counters->eventLoopThread.load(), strandThread.load());
  EXPECT_TRUE(counters->foundHost.load());
  EXPECT_EQ(counters->application.load(), runner.extension->Application());
  EXPECT_EQ(counters->versionCalls.load(), 1);
  // The thread's messages (the port's wake-ups among them) pass NBPreTranslateMessage first.
  runner.extension->GetStrand()->Post([] {});
  EXPECT_TRUE(rt_test::PumpUntil([&] { return counters->preTranslateCalls.load() > 0; }));

  // The sample's line to its window: category "Extension", the colour's low 24 bits.
  bool hello = false;
  for (const auto* m : runner.window->All<MsgAddMessage>(kAddMessage))
    if (m->text == "sample says hello") {
      hello = true;
      EXPECT_EQ(m->category, "Extension");
      EXPECT_EQ(m->colour, 0x80FFFFu);
    }
  EXPECT_TRUE(hello);

  // The stop runs NBExitInstance once, on the same thread, whoever ends the lifetime first.
  EXPECT_TRUE(runner.lifetime->End());
  EXPECT_FALSE(runner.lifetime->End());
  ASSERT_TRUE(rt_test::PumpUntil([&] { return counters->exitCalls.load() == 1; }));
  EXPECT_EQ(counters->exitThread.load(), strandThread.load());
  ASSERT_TRUE(runner.Stop());
  EXPECT_EQ(runner.LineCount("Stopping sample"), 1);
  EXPECT_EQ(runner.Lines().back(), "sample stopped");
  EXPECT_TRUE(rt_test::PumpUntil([&] { return runner.extension->Group()->IsClosed(); }));
}

TEST_F(LoaderTest, ANameRunsOnceWhateverItsFolderOrCase) {
  TempFolder folder;
  Runner first(SamplePath("sample"));
  first.Start();
  ASSERT_TRUE(first.WaitForLoad());
  ASSERT_TRUE(first.Saw(kExtensionInit));

  for (const char* copy : {"Sample.so", "other/sample.so"}) {
    SCOPED_TRACE(copy);
    Runner duplicate(folder.Copy(SamplePath("sample"), copy));
    std::string name = ExtensionNameFromPath(copy);
    duplicate.Start();
    ASSERT_TRUE(duplicate.WaitForLoad());
    EXPECT_EQ(duplicate.Lines(),
              (std::vector<std::string>{name + " not started. An extension named " + name + " already loaded."}));
    EXPECT_TRUE(duplicate.Saw(kStopExtension));
    // The refused one's end leaves the running extension's name in place.
    ASSERT_TRUE(duplicate.Stop());
    EXPECT_TRUE(ApiHost::Instance().HasExtension("sample"));
    EXPECT_FALSE(IsLoaded(duplicate.Path()));
  }
  EXPECT_TRUE(IsLoaded(first.Path()));
  ASSERT_TRUE(first.Stop());
  EXPECT_FALSE(ApiHost::Instance().HasExtension("sample"));
}

TEST_F(LoaderTest, AStopWithinTheDelayLoadsNothing) {
  Runner runner(SamplePath("sample"));
  runner.Start();
  ASSERT_TRUE(runner.Stop());  // before the posted load
  // A marker posted behind the load: once it has run, the load has had its turn.
  std::atomic<bool> past{false};
  runner.extension->GetStrand()->Post([&] { past = true; }, 3000000);
  ASSERT_TRUE(rt_test::PumpUntil([&] { return past.load(); }));
  EXPECT_FALSE(IsLoaded(runner.Path()));
  EXPECT_FALSE(ApiHost::Instance().HasExtension("sample"));
  EXPECT_EQ(runner.Lines(), (std::vector<std::string>{"Starting sample", "sample stopped"}));
}

// Where a library lies decides whether it runs: only a file of this user (or root) that no one
// else may write, in folders of this user (or root) up to the root that no one else may write
// (or that are sticky above such an entry), reached by its resolved path. Placements another
// user makes need a second user.
TEST_F(LoaderTest, OnlyALibraryNoOtherUserCouldHavePlacedIsLoaded) {
  TempFolder folder;
  const std::filesystem::path base = folder.Path();
  auto dir = [&](const std::string& name, mode_t mode) {
    const std::filesystem::path d = base / name;
    std::filesystem::create_directories(d);
    ::chmod(d.c_str(), mode);
    return d.string();
  };
  auto link = [&](const std::string& name, const std::string& to) {
    const std::string at = (base / name).string();
    std::filesystem::create_symlink(to, at);
    return at;
  };
  const std::string own = folder.Copy(SamplePath("sample"), "own.so");
  const std::string writable = folder.Copy(SamplePath("sample"), "writable.so");
  ::chmod(writable.c_str(), 0664);
  const std::string notLibrary = (base / "text.so").string();
  std::ofstream(notLibrary) << "not a library";
  ::chmod(notLibrary.c_str(), 0644);
  const std::string groupDir = dir("group", 0770);
  const std::string inGroupDir = folder.Copy(SamplePath("sample"), "group/ingroup.so");
  const std::string world = dir("world", 0777);
  const std::string inWorld = folder.Copy(SamplePath("sample"), "world/inner/inworld.so");
  const std::string sticky = dir("sticky", 01777);
  const std::string inSticky = folder.Copy(SamplePath("sample"), "sticky/insticky.so");
  dir("sticky/own", 0755);
  const std::string inOwnInSticky = folder.Copy(SamplePath("sample"), "sticky/own/inown.so");
  dir("sticky/open", 0777);
  const std::string inOpenInSticky = folder.Copy(SamplePath("sample"), "sticky/open/inopen.so");
  // A link checked while it led to an own file, then pointed at another library.
  const std::string checkedTarget = folder.Copy(SamplePath("sample"), "checked.so");
  const std::string swapTarget = folder.Copy(SamplePath("sample_v16"), "world/swapped.so");
  const std::string swappedLink = link("swapped.so", checkedTarget);
  const std::string worldTarget = folder.Copy(SamplePath("sample"), "world/target.so");
  const std::string linkToWorld = link("linked.so", worldTarget);
  const std::string linkToOwn = link("linkedown.so", own);

  // Another user's file, and a folder of another user holding this user's file (the user
  // passes through the private folder to the staging folder it may write, then not any more).
  ::chmod(base.c_str(), 0711);
  std::string why;
  const std::string staging = dir("staging", 0777);
  const std::string theirs = staging + "/theirs.so", theirFolder = staging + "/theirfolder";
  // The other user works inside the staging folder, entered for it: the build tree may lie in a
  // folder only this user can pass.
  folder.Copy(SamplePath("sample"), "staging/source.so");
  // A sticky folder everyone may write, and the other user's folder in it.
  const std::string stickyStaging = dir("staging/sticky", 01777), theirInSticky = stickyStaging + "/theirs";
  bool otherUser = nbtest::RunAsOtherUser(
      "cp source.so theirs.so && chmod 0644 theirs.so && mkdir -m 0777 theirfolder sticky/theirs", why, staging);
  const std::string inTheirFolder = theirFolder + "/intheirs.so", inTheirsInSticky = theirInSticky + "/intheirs.so";
  if (otherUser) {
    for (const std::string& mine : {inTheirFolder, inTheirsInSticky}) {
      std::filesystem::copy_file(SamplePath("sample"), mine);
      ::chmod(mine.c_str(), 0644);
    }
    otherUser = nbtest::RunAsOtherUser("chmod 0755 theirfolder sticky/theirs", why, staging);
  }
  ::chmod(staging.c_str(), 0700);

  struct Case {
    const char* placement;
    std::string path;
    std::string why;  // "started": it runs; empty: the loader's own error text
    bool needsOtherUser = false;
    std::string swapTo;  // the link is pointed here after the check, before the load
  } cases[] = {
      {"own file in a private folder", own, "started"},
      {"a link to an own file in a private folder", linkToOwn, "started"},
      {"a relative path", "sample.so", "not an absolute path"},
      {"a missing file", (base / "missing.so").string(), "no such file"},
      {"a folder", groupDir, "not a regular file"},
      {"a file that is no library", notLibrary, ""},
      {"a file the group may write", writable, "writable by other users"},
      {"a file of another user", theirs, "owned by another user", true},
      {"a folder of another user", inTheirFolder, "in a folder owned by another user: " + theirFolder, true},
      {"a folder the group may write", inGroupDir, "in a folder writable by other users: " + groupDir},
      {"a folder inside a folder everyone may write", inWorld, "in a folder writable by other users: " + world},
      // No one else may rename, remove or replace what this user keeps in a sticky folder.
      {"own file in a sticky folder everyone may write", inSticky, "started"},
      {"own folder in a sticky folder everyone may write", inOwnInSticky, "started"},
      {"a folder everyone may write in a sticky folder", inOpenInSticky,
       "in a folder writable by other users: " + sticky + "/open"},
      {"a folder of another user in a sticky folder everyone may write", inTheirsInSticky,
       "in a folder owned by another user: " + theirInSticky, true},
      {"a link in a private folder to a file in a folder everyone may write", linkToWorld,
       "in a folder writable by other users: " + world},
      // The checked file is the one loaded: the link's new target does not run.
      {"a link pointed at another library between the check and the load", swappedLink, "started", false, swapTarget},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.placement);
    if (c.needsOtherUser && !otherUser) continue;
    std::shared_ptr<const ExtensionFile> checked;
    if (!c.swapTo.empty()) {
      std::string refused;
      checked = ExtensionFile::Open(c.path, refused);
      ASSERT_TRUE(checked) << refused;
      const std::string next = c.path + ".next";
      std::filesystem::create_symlink(c.swapTo, next);
      ASSERT_EQ(::rename(next.c_str(), c.path.c_str()), 0);
    }
    Runner runner(c.path, {}, checked);
    checked.reset();
    runner.Start();
    ASSERT_TRUE(runner.WaitForLoad());
    std::vector<std::string> lines = runner.Lines();
    ASSERT_EQ(lines.size(), 2u);
    const std::string name = ExtensionNameFromPath(c.path);
    if (c.why == "started") {
      EXPECT_EQ(lines[1], name + " API version 1.6.2.3 started");
      ASSERT_TRUE(runner.Stop());
      continue;
    }
    EXPECT_TRUE(runner.Saw(kStopExtension)) << lines[1];
    const std::string prefix = "Unable to load " + c.path + " : ";
    EXPECT_EQ(lines[1].substr(0, prefix.size()), prefix);
    if (!c.why.empty()) {
      EXPECT_EQ(lines[1], prefix + c.why);
    }
    EXPECT_GT(lines[1].size(), prefix.size());
    // The failed load gives its application and its name back.
    EXPECT_EQ(runner.extension->Application(), nullptr);
    EXPECT_FALSE(ApiHost::Instance().HasExtension(name));
    ASSERT_TRUE(runner.Stop());
  }
  NB_NEED(otherUser, "a second user for the placements another user makes: " << why);
}

// The file checked is the file loaded: a library renamed over the path after the check (as
// the window checks, then starts the load 0.2 s later) is not the one that runs.
TEST_F(LoaderTest, ALibraryRenamedOverTheCheckedOneIsNotLoaded) {
  TempFolder folder;
  const std::string path = folder.Copy(SamplePath("sample"), "swapped.so");
  const std::string other = folder.Copy(SamplePath("sample_v16"), "other.so");
  std::string why;
  std::shared_ptr<const ExtensionFile> file = ExtensionFile::Open(path, why);
  ASSERT_TRUE(file) << why;
  ASSERT_EQ(::rename(other.c_str(), path.c_str()), 0);
  auto extension = NBExtension::Create(path, "swapped", folder.Path().string(), {}, file);
  nbtest::MessageRecorder window("Window");
  extension->Attach(&window, {-1});
  std::shared_ptr<ExtLifetime> lifetime = extension->Start();
  ASSERT_TRUE(rt_test::PumpUntil([&] { return window.Count(kExtensionInit) > 0 || window.Count(kStopExtension) > 0; }));
  EXPECT_EQ(extension->Version(), 0x0001000600020003ULL) << "the checked library's version, not 1.6.0.9";
  lifetime->End();
  lifetime.reset();
  ASSERT_TRUE(rt_test::PumpUntil([&] { return window.Count(kExtStopped) > 0; }));
}

// A library whose load does not return holds the loader's lock: no thread may then wait for
// that lock while it holds one the program's others need. A thread's first look at the
// services once did (its thread-local list registered itself under the registry's lock), and
// the orderly stop, which looks at them too, waited for the library.
TEST_F(LoaderTest, ALibraryThatHangsInItsLoadHoldsUpNoLookAtTheServices) {
  TempFolder folder;
  const std::string held = (folder.Path() / "held").string(), release = (folder.Path() / "release").string();
  ::setenv("NB_SAMPLE_HELD", held.c_str(), 1);
  ::setenv("NB_SAMPLE_RELEASE", release.c_str(), 1);
  // A service to look at (the program has a dozen).
  struct Looked final : Service {
    Looked() : Service("Looked", Strand::DefaultStrand()) {}
    std::shared_ptr<ServiceDetails> CreateDetails() override { return nullptr; }
  };
  auto service = Service::Make<Looked>();
  Runner runner(SamplePath("sample_hold"));
  runner.Start();
  ASSERT_TRUE(rt_test::PumpUntil([&] { return std::filesystem::exists(held); })) << "the load did not begin";
  std::atomic<bool> looked{false};
  std::thread fresh([&] {
    Service::AllServices();
    looked = true;
  });
  const bool lookedWhileHeld = rt_test::PumpUntil([&] { return looked.load(); });
  Service::AllServices();  // and this thread, as the orderly stop does
  std::ofstream(release) << "go";
  fresh.join();
  EXPECT_TRUE(lookedWhileHeld) << "a first look at the services waited for the library";
  ASSERT_TRUE(runner.WaitForLoad());
  ASSERT_TRUE(runner.Stop());
  ::unsetenv("NB_SAMPLE_HELD");
  ::unsetenv("NB_SAMPLE_RELEASE");
}

TEST_F(LoaderTest, AnExtensionThatAsksToExitIsToldToItsWindow) {
  Runner runner(SamplePath("sample_exit"));
  runner.Start();
  ASSERT_TRUE(rt_test::PumpUntil([&] { return runner.Saw(kStopExtension); }));
  EXPECT_EQ(runner.LineCount("Exiting Extension sample_exit with 7"), 1);
  EXPECT_TRUE(IsLoaded(runner.Path()));  // the window stops it
  ASSERT_TRUE(runner.Stop());
  EXPECT_FALSE(IsLoaded(runner.Path()));
}

TEST_F(LoaderTest, TheLastLifetimeReferenceFreesTheKeysAndUnloadsAfterTheWindowHasGone) {
  Runner runner(SamplePath("sample"));
  runner.Start();
  ASSERT_TRUE(runner.WaitForLoad());
  ApiApplication* app = runner.extension->Application();
  ASSERT_NE(app, nullptr);
  static std::atomic<int> destroyed{0};
  destroyed = 0;
  NimbrelTrader::N_TlsKey key = app->N_AllocTls();
  std::atomic<bool> set{false};
  runner.extension->GetStrand()->Post([&] {
    app->N_SetTls(key, &destroyed, [](void*) { ++destroyed; });
    set = true;
  });
  ASSERT_TRUE(rt_test::PumpUntil([&] { return set.load(); }));
  // The window goes first; the lifetime's end still stops, frees and unloads.
  runner.window.reset();
  std::shared_ptr<NBExtension> extension = runner.extension;
  runner.lifetime.reset();
  ASSERT_TRUE(rt_test::PumpUntil([&] { return !IsLoaded(runner.Path()); }));
  EXPECT_EQ(destroyed.load(), 1);
  EXPECT_TRUE(rt_test::PumpUntil([&] { return extension->Group()->IsClosed(); }));
  EXPECT_FALSE(ApiHost::Instance().HasExtension("sample"));
}

}  // namespace
