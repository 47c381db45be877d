#include "fuzz/NewsFuzzBody.h"
#include "tests/support/CorpusReplay.h"
#include "tests/support/MutationRun.h"

TEST(NewsFuzzCorpusReplayTest, EveryNewsCorpusFileRunsClean) {
  nbtest::ReplayCorpus(NB_NEWS_CORPUS_DIR "/news", [](const uint8_t* d, size_t n) { FuzzNewsParserOnce(d, n); });
  // The seeds reach the parser: the plain seed holds three messages.
  const std::string seed = std::string("\0", 1) + "ORa|b|0|c@QR1|AAPL|x|A|12/01/2026|10:00:00|R1|DJ@NR7|hi|@";
  EXPECT_EQ(FuzzNewsParserOnce(reinterpret_cast<const uint8_t*>(seed.data()), seed.size()), 3);
}

TEST(NewsFuzzCorpusReplayTest, EveryTickerAlertCorpusFileRunsClean) {
  nbtest::ReplayCorpus(NB_NEWS_CORPUS_DIR "/talert", [](const uint8_t* d, size_t n) { FuzzTickerAlertParserOnce(d, n); });
  const std::string seed = "x|1|AAPL|25.5|0.35|0|0|Q|F|120.5|36000|@\nx|306|.DKIDX|1|2|\nhalf|1|";
  EXPECT_EQ(FuzzTickerAlertParserOnce(reinterpret_cast<const uint8_t*>(seed.data()), seed.size()), 2);
}

// Bounded mutations of the corpora in every build (the fuzzing build runs the libFuzzer targets).
TEST(NewsFuzzCorpusReplayTest, MutatedCorpusFilesRunClean) {
  nbtest::RunMutations("news", NB_NEWS_CORPUS_DIR "/news", 20000, 151,
                       [](const uint8_t* d, size_t n) { FuzzNewsParserOnce(d, n); });
  nbtest::RunMutations("talert", NB_NEWS_CORPUS_DIR "/talert", 10000, 151,
                       [](const uint8_t* d, size_t n) { FuzzTickerAlertParserOnce(d, n); });
}
