#include "fuzz/ExecutorParseFuzzBody.h"
#include "tests/support/CorpusReplay.h"

TEST(ExecutorFuzzCorpusTest, EveryCorpusFileRunsClean) { nbtest::ReplayCorpus(NB_ORDERS_CORPUS_DIR, FuzzExecutorParseOnce); }
