#pragma once
// A fresh folder under the system temp folder, removed with its contents afterwards.
#include <stdlib.h>

#include <filesystem>
#include <string>

struct TempDir {
  std::filesystem::path path;
  TempDir() {
    std::string t = (std::filesystem::temp_directory_path() / "nbcoreXXXXXX").string();
    path = ::mkdtemp(t.data()) ? std::filesystem::path(t) : std::filesystem::path();
  }
  ~TempDir() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};
