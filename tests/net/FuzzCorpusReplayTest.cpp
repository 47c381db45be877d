#include "fuzz/FramingFuzzBody.h"
#include "tests/support/CorpusReplay.h"

TEST(FuzzCorpusReplayTest, EveryCorpusFileRunsClean) { nbtest::ReplayCorpus(NB_NET_CORPUS_DIR, FuzzFramingOnce); }
