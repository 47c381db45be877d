#include "ui/browser/BrowserRuntime.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "Business/Application.h"
#include "platform/core/Clock.h"
#include "platform/core/DataPaths.h"

using nbbusiness::Application;

namespace nbui::browser {

namespace fs = std::filesystem;

std::string BrowserUserAgent(std::string_view productVersion, std::string_view engineVersion) {
  std::string agent = "Nimbrel/";
  agent += productVersion;
  agent += '(';
  agent += engineVersion;
  agent += ')';
  std::erase(agent, ' ');
  return agent;
}

namespace {

// The lock file of a folder, opened without creating it or following a link; -1 when it
// cannot be opened (errno kept).
int OpenLockFile(const fs::path& folder, bool create) {
  const fs::path file = folder / BrowserProfile::kLockFileName;
  const int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0);
  return ::open(file.c_str(), flags, 0600);
}

// UTC with seven fractional digits of seconds.
std::string LockTimeStamp() {
  const auto now = std::chrono::system_clock::now();
  const auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count() / 100;
  const std::time_t seconds = static_cast<std::time_t>(ticks / plat::kTicksPerSecond);
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%07lld", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<long long>(ticks % plat::kTicksPerSecond));
  return text;
}

// A folder nobody holds: its lock file is missing, or it can be locked now. On true, fd
// holds the lock (or is -1 without a lock file) until the caller closes it.
bool TakeIfStale(const fs::path& folder, int& fd) {
  fd = OpenLockFile(folder, false);
  if (fd < 0) return errno == ENOENT;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
  ::close(fd);
  fd = -1;
  return false;
}

std::vector<fs::path> Candidates(const fs::path& root, const fs::path& keep) {
  std::vector<fs::path> out;
  for (const fs::directory_entry& entry : fs::directory_iterator(root)) {
    std::error_code ec;
    if (!fs::is_directory(entry.symlink_status(ec)) || ec) continue;  // plain files and links stay
    if (!keep.empty() && fs::equivalent(entry.path(), keep, ec)) continue;
    out.push_back(entry.path());
  }
  return out;
}

}  // namespace

BrowserProfile::~BrowserProfile() {
  if (lockFd_ >= 0) ::close(lockFd_);
}

std::vector<fs::path> BrowserProfile::StaleFolders(const fs::path& browserRoot, const fs::path& keep) {
  std::vector<fs::path> out;
  for (const fs::path& folder : Candidates(browserRoot, keep)) {
    int fd = -1;
    if (TakeIfStale(folder, fd)) out.push_back(folder);
    if (fd >= 0) ::close(fd);
  }
  return out;
}

std::unique_ptr<BrowserProfile> BrowserProfile::Open(const fs::path& browserRoot, std::string_view account, long pid) {
  std::unique_ptr<BrowserProfile> profile(new BrowserProfile);
  profile->folder_ = browserRoot / (plat::SafeFileName(account) + "_" + std::to_string(pid));
  fs::create_directories(profile->folder_);
  // The web engine makes its folders with the process's mask: the profile's folder, and the
  // folder of the profiles, are the owner's alone, whatever is made inside them.
  ::chmod(browserRoot.c_str(), 0700);
  ::chmod(profile->folder_.c_str(), 0700);
  const int fd = OpenLockFile(profile->folder_, true);
  if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    profile->lockFd_ = fd;
  } else if (fd >= 0) {
    ::close(fd);
  }
  if (!profile->Locked()) return profile;  // held elsewhere: nothing is cleaned up
  const std::string stamp = LockTimeStamp();
  if (::ftruncate(fd, 0) == 0) {
    [[maybe_unused]] const ssize_t n = ::pwrite(fd, stamp.data(), stamp.size(), 0);
  }
  // Each stale folder is removed while its lock is held, so a process that starts using it
  // meanwhile cannot lose it.
  for (const fs::path& folder : Candidates(browserRoot, profile->folder_)) {
    int staleFd = -1;
    if (!TakeIfStale(folder, staleFd)) continue;
    std::error_code ec;
    fs::remove_all(folder, ec);
    if (staleFd >= 0) ::close(staleFd);
    if (!ec) profile->removed_.push_back(folder);
  }
  return profile;
}

namespace {

struct RuntimeState {
  std::unique_ptr<BrowserProfile> profile;
  BrowserEngineSettings settings;
  bool started = false;
};

RuntimeState& State() {
  static RuntimeState state;
  return state;
}

}  // namespace

void BrowserRuntime::StartIn(const fs::path& browserRoot, std::string_view account, long pid) {
  auto profile = BrowserProfile::Open(browserRoot, account, pid);
  RuntimeState& state = State();
  BrowserEngineSettings settings;
  settings.profileFolder = profile->Folder();
  settings.storagePath = profile->Folder() / "User Data";
  settings.logFile = profile->Folder() / "debug.log";
  settings.productVersion = Application::GetVersionText();
  state.profile = std::move(profile);  // the previous profile is let go after the new one exists
  state.settings = std::move(settings);
  state.started = true;
}

void BrowserRuntime::Start(std::string_view account) {
  StartIn(plat::UserDataFolder() / "Browser", account, static_cast<long>(::getpid()));
}

void BrowserRuntime::Shutdown() {
  RuntimeState& state = State();
  state.started = false;
  state.profile.reset();
}

bool BrowserRuntime::Started() { return State().started; }

const BrowserEngineSettings* BrowserRuntime::Settings() { return State().started ? &State().settings : nullptr; }

}  // namespace nbui::browser
