#pragma once
// The browser engine's process-wide runtime: the per-process profile folder under
// <data>/Browser, held by an exclusive lock on its lock file for the life of the process,
// the removal of profile folders nobody holds, and the engine settings the live browser
// reads when it makes its first view. Started once after login, shut down with the
// application. User-interface thread only.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nbui::browser {

// What the engine is started with.
struct BrowserEngineSettings {
  std::filesystem::path profileFolder;  // <data>/Browser/<account>_<pid>
  std::filesystem::path storagePath;    // profile/User Data (storage and cache)
  std::filesystem::path logFile;        // profile/debug.log
  std::string productVersion;           // the program's version text
  std::string locale = "en-US";
  bool gpu = false;
};

// "Nimbrel/" version "(" engine version ")", without blanks.
std::string BrowserUserAgent(std::string_view productVersion, std::string_view engineVersion);

// A profile folder and its lock. The lock is an exclusive flock on nbt_lock, held while
// the object lives (and released by the system when the process ends).
class BrowserProfile {
 public:
  static constexpr const char* kLockFileName = "nbt_lock";
  ~BrowserProfile();
  BrowserProfile(const BrowserProfile&) = delete;
  BrowserProfile& operator=(const BrowserProfile&) = delete;

  // Makes <browserRoot>/<safe account>_<pid>, takes its lock and, when it got it, removes
  // the folders under browserRoot whose lock nobody holds. Throws the file-system error
  // when the folder cannot be made or the root cannot be listed.
  static std::unique_ptr<BrowserProfile> Open(const std::filesystem::path& browserRoot, std::string_view account,
                                              long pid);

  const std::filesystem::path& Folder() const { return folder_; }
  bool Locked() const { return lockFd_ >= 0; }
  // Folders the opening removed.
  const std::vector<std::filesystem::path>& Removed() const { return removed_; }

  // The folders under browserRoot whose lock file is missing or can be locked now; plain
  // files and folders held by a live process stay. `keep` is never listed.
  static std::vector<std::filesystem::path> StaleFolders(const std::filesystem::path& browserRoot,
                                                         const std::filesystem::path& keep);

 private:
  BrowserProfile() = default;
  std::filesystem::path folder_;
  int lockFd_ = -1;
  std::vector<std::filesystem::path> removed_;
};

class BrowserRuntime {
 public:
  // Starts the runtime for the logged-in account under the user's data folder; a second
  // start makes the new profile first, then lets the previous one go.
  static void Start(std::string_view account);
  // As Start, under a given Browser folder (tests).
  static void StartIn(const std::filesystem::path& browserRoot, std::string_view account, long pid);
  static void Shutdown();
  static bool Started();
  // The settings of the running runtime; null before the start and after the shutdown.
  static const BrowserEngineSettings* Settings();
};

}  // namespace nbui::browser
