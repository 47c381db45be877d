#include "platform/core/CrashDumpSettings.h"

#include <algorithm>
#include <filesystem>

#include "platform/core/DataPaths.h"
#include "platform/core/RegistryStore.h"

namespace plat {

std::string CrashDumpSettings::KeyFor(const std::string& programFile) {
  return programFile.empty() ? std::string(kLocalDumpsKey) : std::string(kLocalDumpsKey) + "\\" + programFile;
}

std::optional<CrashDumpSettings> CrashDumpSettings::Load(const RegistryStore& store,
                                                         const std::string& programFile) {
  std::string key = KeyFor(programFile);
  if (!store.KeyExists(key)) {
    key = KeyFor("");
    if (!store.KeyExists(key)) return std::nullopt;
  }
  CrashDumpSettings s;
  if (auto v = store.GetString(key, kDumpFolder)) s.dumpFolder = *v;
  if (auto v = store.GetDword(key, kDumpCount)) s.dumpCount = *v;
  if (auto v = store.GetDword(key, kDumpType)) s.dumpType = *v;
  s.customDumpFlags = store.GetDword(key, kCustomDumpFlags);
  return s;
}

bool CrashDumpSettings::Save(RegistryStore& store, const std::string& programFile) const {
  std::string key = KeyFor(programFile);
  bool ok = store.SetString(key, kDumpFolder, dumpFolder);
  ok = store.SetDword(key, kDumpCount, dumpCount) && ok;
  ok = store.SetDword(key, kDumpType, dumpType) && ok;
  if (customDumpFlags) ok = store.SetDword(key, kCustomDumpFlags, *customDumpFlags) && ok;
  else store.DeleteValue(key, kCustomDumpFlags);
  return ok;
}

bool CrashDumpSettings::Remove(RegistryStore& store, const std::string& programFile) {
  return store.DeleteKey(KeyFor(programFile));
}

std::string CrashDumpSettings::DefaultFolder() { return (UserDataFolder() / "CrashDumps").string(); }

std::vector<std::string> CrashDumpSettings::NewestDumps(const std::string& folder, size_t max) {
  namespace fs = std::filesystem;
  std::vector<std::pair<fs::file_time_type, std::string>> found;
  std::error_code ec;
  fs::directory_iterator it(folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const auto& p = it->path();
    if (p.extension() != ".dmp") continue;
    std::error_code e2;
    if (!it->is_regular_file(e2)) continue;
    auto t = it->last_write_time(e2);
    if (e2) continue;
    found.emplace_back(t, p.string());
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second > b.second;
  });
  std::vector<std::string> out;
  for (size_t i = 0; i < found.size() && i < max; ++i) out.push_back(found[i].second);
  return out;
}

}  // namespace plat
