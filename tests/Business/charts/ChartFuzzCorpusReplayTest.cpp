#include <gtest/gtest.h>

#include <string>

#include "fuzz/ChartFuzzBody.h"
#include "sim/HistChartServer.h"
#include "tests/support/CorpusReplay.h"
#include "tests/support/MutationRun.h"

TEST(ChartFuzzCorpusReplayTest, EveryCorpusFileRunsClean) {
  nbtest::ReplayCorpus(NB_CHART_CORPUS_DIR, [](const uint8_t* d, size_t n) { FuzzChartCodecOnce(d, n); });
  // The seeds reach the codec: a login answer, an error, a heartbeat (no message), a whole
  // reply and a reply in two compressed parts (two messages).
  std::vector<nbsim::HistChartServer::Bar> bars = {{19740, 570, 1, 2, 0.5, 1.5, 100}, {19740, 571, 1.5, 2, 1, 1.75, 50}};
  const std::string seed = "ORa|b|1|c|@AE5|gone|@FQ9|@" + nbsim::HistChartServer::Payload(7, "ABC", "ABC", bars, 0, 2) +
                           nbsim::HistChartServer::CompressedFrame(8, 2, "ABC", nbsim::HistChartServer::Payload(8, "2", "ABC", bars, 0, 1)) +
                           nbsim::HistChartServer::CompressedFrame(8, 1, "ABC", nbsim::HistChartServer::Payload(8, "1", "ABC", bars, 1, 2));
  EXPECT_EQ(FuzzChartCodecOnce(reinterpret_cast<const uint8_t*>(seed.data()), seed.size()), 5);
}

// Bounded mutations of the corpus in every build (the fuzzing build runs the libFuzzer target).
TEST(ChartFuzzCorpusReplayTest, MutatedCorpusFilesRunClean) {
  nbtest::RunMutations("charts", NB_CHART_CORPUS_DIR, 10000, 151, [](const uint8_t* d, size_t n) {
    FuzzChartCodecOnce(d, n);
    EXPECT_EQ(ChartStreamLoss(d, n), "");
  });
}
