#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/QuoteParserFuzzBody.h"

// Replays the quote parser's fuzz corpus (seeds and any crash reproducers saved beside them).
TEST(QuoteFuzzCorpusReplayTest, EveryCorpusFileRunsClean) {
  namespace fs = std::filesystem;
  fs::path dir = NB_QUOTE_CORPUS_DIR;
  ASSERT_TRUE(fs::is_directory(dir));
  int files = 0;
  for (auto& e : fs::directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    std::ifstream f(e.path(), std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    SCOPED_TRACE(e.path().string());
    FuzzQuoteParserOnce(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ++files;
  }
  EXPECT_GT(files, 0);
}
