#include "fuzz/QuoteParserFuzzBody.h"
#include "tests/support/CorpusReplay.h"
#include "tests/support/MutationRun.h"

TEST(QuoteFuzzCorpusReplayTest, EveryCorpusFileRunsClean) { nbtest::ReplayCorpus(NB_QUOTE_CORPUS_DIR, FuzzQuoteParserOnce); }

// Bounded mutations of the corpus in every build (the fuzzing build runs the libFuzzer target).
TEST(QuoteFuzzCorpusReplayTest, MutatedCorpusFilesRunClean) {
  nbtest::RunMutations("quotes", NB_QUOTE_CORPUS_DIR, 10000, 151, FuzzQuoteParserOnce);
}
