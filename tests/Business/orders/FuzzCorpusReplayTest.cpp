#include "fuzz/ExecutorParseFuzzBody.h"
#include "tests/support/CorpusReplay.h"
#include "tests/support/MutationRun.h"

TEST(ExecutorFuzzCorpusTest, EveryCorpusFileRunsClean) { nbtest::ReplayCorpus(NB_ORDERS_CORPUS_DIR, FuzzExecutorParseOnce); }

// Bounded mutations of the corpus in every build (the fuzzing build runs the libFuzzer target).
TEST(ExecutorFuzzCorpusTest, MutatedCorpusFilesRunClean) {
  nbtest::RunMutations("executor", NB_ORDERS_CORPUS_DIR, 20000, 151, [](const uint8_t* d, size_t n) {
    FuzzExecutorParseOnce(d, n);
    EXPECT_EQ(ExecutorRecordLoss(d, n), "");
  });
}
