// The configuration rows' and the layout files' fuzz bodies over their corpora, then over a
// bounded number of mutations of them.
#include <gtest/gtest.h>

#include <string>

#include "fuzz/ConfigRowsFuzz.h"
#include "tests/support/CorpusReplay.h"
#include "tests/support/MutationRun.h"

namespace {

int RunText(int (*body)(const uint8_t*, size_t), const std::string& text) {
  return body(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

TEST(ConfigRowsFuzz, TheCorporaRunCleanAndReachTheParsers) {
  nbtest::ReplayCorpus(NB_ROWS_FUZZ_CORPUS, [](const uint8_t* d, size_t n) { FuzzConfigRowsOnce(d, n); });
  nbtest::ReplayCorpus(NB_LAYOUT_FUZZ_CORPUS, [](const uint8_t* d, size_t n) { FuzzLayoutFileOnce(d, n); });
  // The seeds reach the readers: four messages of a login, a layout that loads, a cut one
  // (its rows load up to the cut), one without its header.
  EXPECT_EQ(RunText(FuzzConfigRowsOnce, "LR|A|@RW|DefaultSymbol|IBM@RW|K|0|x\\|y@EN@"), 4);
  EXPECT_EQ(RunText(FuzzLayoutFileOnce, "Version 1\r\nText|new\r\nVPN|other\r\n"), 1);
  EXPECT_EQ(RunText(FuzzLayoutFileOnce, "Version 1\r\nText|cut"), 1);
  EXPECT_EQ(RunText(FuzzLayoutFileOnce, "Text|new\r\n"), 0);
}

TEST(ConfigRowsFuzz, MutatedCorporaRunClean) {
  nbtest::RunMutations("config-rows", NB_ROWS_FUZZ_CORPUS, 20000, 151, [](const uint8_t* d, size_t n) {
    FuzzConfigRowsOnce(d, n);
    EXPECT_EQ(ConfigRowsLoss(d, n), "");
  });
  nbtest::RunMutations("layout-file", NB_LAYOUT_FUZZ_CORPUS, 10000, 151, [](const uint8_t* d, size_t n) {
    FuzzLayoutFileOnce(d, n);
    EXPECT_EQ(LayoutFileLoss(d, n), "");
  });
}

}  // namespace
