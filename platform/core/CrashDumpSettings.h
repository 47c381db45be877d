#pragma once
// Local crash-dump settings, kept in the registry store under the same key and value names
// the Windows error reporting uses ("...\Windows Error Reporting\LocalDumps", optionally
// with a subkey per program file name), and the list of the newest dumps they lead to.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plat {

class RegistryStore;

struct CrashDumpSettings {
  static constexpr const char* kLocalDumpsKey =
      "SOFTWARE\\Microsoft\\Windows\\Windows Error Reporting\\LocalDumps";
  // Value names and their meaning.
  static constexpr const char* kDumpFolder = "DumpFolder";            // string
  static constexpr const char* kDumpCount = "DumpCount";              // dumps kept, default 10
  static constexpr const char* kDumpType = "DumpType";                // 0 custom, 1 mini, 2 full
  static constexpr const char* kCustomDumpFlags = "CustomDumpFlags";  // with DumpType 0

  std::string dumpFolder;  // empty: DefaultFolder()
  uint32_t dumpCount = 10;
  uint32_t dumpType = 1;
  std::optional<uint32_t> customDumpFlags;

  // The key of one program ("...\LocalDumps\<programFile>"), or the common key when empty.
  static std::string KeyFor(const std::string& programFile);
  // Settings of the program's own key, else of the common key; nothing when neither exists.
  // Missing values keep their defaults.
  static std::optional<CrashDumpSettings> Load(const RegistryStore& store, const std::string& programFile);
  // Writes every value to the program's key (the common key when programFile is empty).
  bool Save(RegistryStore& store, const std::string& programFile) const;
  // Removes the program's key (the whole LocalDumps key when programFile is empty).
  static bool Remove(RegistryStore& store, const std::string& programFile);

  // Where dumps go when no folder is set: "CrashDumps" in the per-user data folder.
  static std::string DefaultFolder();
  // The folder these settings name, else the default one.
  std::string Folder() const { return dumpFolder.empty() ? DefaultFolder() : dumpFolder; }
  // Full paths of the newest ".dmp" files in folder, newest first, at most max. An
  // unreadable folder gives what was found so far.
  static std::vector<std::string> NewestDumps(const std::string& folder, size_t max = 3);
};

}  // namespace plat
