#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

TEST(WatchlistItemsFuzzCorpus, EveryInputPasses) {
  size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(NB_FUZZ_CORPUS)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    const std::string bytes = s.str();
    SCOPED_TRACE(entry.path().filename().string());
    EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
    ++count;
  }
  EXPECT_GT(count, 0u);
}

int LOECommandFuzzOne(const uint8_t* data, size_t size);

TEST(LOECommandFuzzCorpus, EveryInputPasses) {
  size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(NB_LOE_FUZZ_CORPUS)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    const std::string bytes = s.str();
    SCOPED_TRACE(entry.path().filename().string());
    EXPECT_EQ(LOECommandFuzzOne(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
    ++count;
  }
  EXPECT_GT(count, 0u);
}
