#include "fuzz/FramingFuzzBody.h"
#include "tests/support/CorpusReplay.h"
#include "tests/support/MutationRun.h"

TEST(FuzzCorpusReplayTest, EveryCorpusFileRunsClean) {
  nbtest::ReplayCorpus(NB_NET_CORPUS_DIR, [](const uint8_t* d, size_t n) {
    FuzzFramingOnce(d, n);
    EXPECT_EQ(FramingLoss(d, n), "");
  });
}

// Bounded mutations of the corpus in every build (the fuzzing build runs the libFuzzer target).
TEST(FuzzCorpusReplayTest, MutatedCorpusFilesRunClean) {
  nbtest::RunMutations("framing", NB_NET_CORPUS_DIR, 20000, 151, [](const uint8_t* d, size_t n) {
    FuzzFramingOnce(d, n);
    EXPECT_EQ(FramingLoss(d, n), "");
  });
}
