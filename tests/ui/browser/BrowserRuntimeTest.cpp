// The engine runtime: the profile folder, its lock and the removal of profiles nobody holds,
// with another process holding a lock; the user agent.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ui/browser/BrowserRuntime.h"

using nbui::browser::BrowserEngineSettings;
using nbui::browser::BrowserProfile;
using nbui::browser::BrowserRuntime;
using nbui::browser::BrowserUserAgent;

namespace fs = std::filesystem;

namespace {

struct TempRoot {
  fs::path path;
  TempRoot() {
    path = fs::temp_directory_path() / ("nb_browser_" + std::to_string(::getpid()) + "_" + std::to_string(++count));
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempRoot() { fs::remove_all(path); }
  static inline int count = 0;
};

// A child process holding the lock of a folder until the test ends it.
struct LockHolder {
  pid_t pid = -1;
  int release[2] = {-1, -1};
  explicit LockHolder(const fs::path& folder) {
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    EXPECT_EQ(::pipe(release), 0);
    pid = ::fork();
    if (pid == 0) {
      ::close(release[1]);
      ::close(ready[0]);
      const int fd = ::open((folder / "nbt_lock").c_str(), O_RDWR | O_CREAT, 0600);
      const char ok = (fd >= 0 && ::flock(fd, LOCK_EX) == 0) ? '1' : '0';
      [[maybe_unused]] ssize_t w = ::write(ready[1], &ok, 1);
      char c;
      [[maybe_unused]] ssize_t r = ::read(release[0], &c, 1);  // until the parent closes it
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    char ok = '0';
    EXPECT_EQ(::read(ready[0], &ok, 1), 1);
    EXPECT_EQ(ok, '1');
    ::close(ready[0]);
  }
  ~LockHolder() {
    ::close(release[1]);
    int status = 0;
    ::waitpid(pid, &status, 0);
  }
};

void Touch(const fs::path& file) { std::ofstream(file) << "x"; }

}  // namespace

TEST(BrowserProfile, RemovesOnlyTheFoldersNobodyHolds) {
  TempRoot root;
  const fs::path live = root.path / "other_111";
  const fs::path unlocked = root.path / "gone_222";
  const fs::path noLock = root.path / "gone_333";
  const fs::path full = root.path / "gone_444";
  const fs::path plain = root.path / "plain_file";
  fs::create_directories(live);
  fs::create_directories(unlocked);
  fs::create_directories(noLock);
  fs::create_directories(full / "User Data" / "Cache");
  Touch(unlocked / "nbt_lock");
  Touch(full / "nbt_lock");
  Touch(full / "User Data" / "Cache" / "data_0");
  Touch(plain);
  LockHolder holder(live);

  auto profile = BrowserProfile::Open(root.path, "trader/../x y", 4812);
  ASSERT_TRUE(profile->Locked());
  EXPECT_EQ(profile->Folder(), root.path / "trader_.._x_y_4812");  // the safe file-name rule
  struct Case {
    fs::path path;
    bool kept;
  } cases[] = {{live, true}, {unlocked, false}, {noLock, false}, {full, false}, {plain, true}, {profile->Folder(), true}};
  for (const auto& c : cases) EXPECT_EQ(fs::exists(c.path), c.kept) << c.path;

  // A second instance keeps the first one's folder: its lock is held for the life of the profile.
  auto second = BrowserProfile::Open(root.path, "trader", 4813);
  EXPECT_TRUE(second->Locked());
  EXPECT_TRUE(fs::exists(profile->Folder()));
  EXPECT_TRUE(second->Removed().empty());
  // Once let go, it is stale for the next start.
  const fs::path first = profile->Folder();
  profile.reset();
  auto third = BrowserProfile::Open(root.path, "trader", 4814);
  EXPECT_FALSE(fs::exists(first));
  EXPECT_TRUE(fs::exists(second->Folder()));
  EXPECT_TRUE(fs::exists(live));
}

// The profile holds the pages' cookies and storage: its folder and the folder of the profiles
// are the owner's alone, made so under a lax mask too.
TEST(BrowserProfile, TheFoldersAreTheOwnersAlone) {
  TempRoot root;
  const fs::path browser = root.path / "browser";
  const mode_t mask = ::umask(022);
  auto profile = BrowserProfile::Open(browser, "trader", 77);
  ::umask(mask);
  for (const fs::path& folder : {browser, profile->Folder()}) {
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0) << folder;
    EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
  }
}

TEST(BrowserProfile, AFolderHeldElsewhereIsUsedButCleansNothing) {
  TempRoot root;
  const fs::path mine = root.path / "trader_99";
  const fs::path stale = root.path / "old_1";
  fs::create_directories(mine);
  fs::create_directories(stale);
  LockHolder holder(mine);
  auto profile = BrowserProfile::Open(root.path, "trader", 99);
  EXPECT_FALSE(profile->Locked());
  EXPECT_EQ(profile->Folder(), mine);
  EXPECT_TRUE(fs::exists(stale));
}

TEST(BrowserRuntime, SettingsComeFromTheProfile) {
  TempRoot root;
  BrowserRuntime::StartIn(root.path, "trader", 77);
  ASSERT_TRUE(BrowserRuntime::Started());
  const BrowserEngineSettings& s = *BrowserRuntime::Settings();
  EXPECT_EQ(s.profileFolder, root.path / "trader_77");
  EXPECT_EQ(s.storagePath, root.path / "trader_77" / "User Data");
  EXPECT_EQ(s.logFile, root.path / "trader_77" / "debug.log");
  EXPECT_EQ(s.locale, "en-US");
  EXPECT_FALSE(s.gpu);
  // A second start takes the new profile, then lets the old one go.
  BrowserRuntime::StartIn(root.path, "trader", 78);
  EXPECT_EQ(BrowserRuntime::Settings()->profileFolder, root.path / "trader_78");
  BrowserRuntime::Shutdown();
  EXPECT_EQ(BrowserRuntime::Settings(), nullptr);
}

TEST(BrowserRuntime, UserAgentHasNoBlanks) {
  EXPECT_EQ(BrowserUserAgent("8.2.774.0", "130.0.6723.70"), "Nimbrel/8.2.774.0(130.0.6723.70)");
  EXPECT_EQ(BrowserUserAgent("8.2", "6.8 (122.0)"), "Nimbrel/8.2(6.8(122.0))");
}
