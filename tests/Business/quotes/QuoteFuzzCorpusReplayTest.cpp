#include "fuzz/QuoteParserFuzzBody.h"
#include "tests/support/CorpusReplay.h"

TEST(QuoteFuzzCorpusReplayTest, EveryCorpusFileRunsClean) { nbtest::ReplayCorpus(NB_QUOTE_CORPUS_DIR, FuzzQuoteParserOnce); }
