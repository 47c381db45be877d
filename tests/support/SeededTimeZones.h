#pragma once
// Loads the market zones as seeded (US rules of 2006, and of 2007 on) from a store in a temp
// folder, so that tests neither read nor write the user's store. Once per process.
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/core/RegistryStore.h"
#include "runtime/TimeZoneInfo.h"

inline void LoadSeededTimeZones() {
  static const bool loaded = [] {
    std::string t = (std::filesystem::temp_directory_path() / "nbtzXXXXXX").string();
    if (!::mkdtemp(t.data())) return false;
    const std::filesystem::path dir(t);
    {
      plat::RegistryStore store(dir / "registry");
      nbrt::LoadTimeZones(store);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return true;
  }();
  (void)loaded;
}
