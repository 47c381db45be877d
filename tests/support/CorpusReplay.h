#pragma once
// Runs a fuzz body over every file of its corpus folder (seeds and saved crash reproducers).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace nbtest {

template <class Body>
void ReplayCorpus(const std::filesystem::path& dir, Body body) {
  namespace fs = std::filesystem;
  ASSERT_TRUE(fs::is_directory(dir)) << dir;
  int files = 0;
  for (auto& e : fs::directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    std::ifstream f(e.path(), std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    SCOPED_TRACE(e.path().string());
    body(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ++files;
  }
  EXPECT_GT(files, 0);
}

}  // namespace nbtest
