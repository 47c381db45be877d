/*
 * Replays two stored fuzz corpora as ordinary tests; a broken property aborts the process inside
 * the fuzz body instead of returning non-zero.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/support/CorpusReplay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

TEST(WatchlistItemsFuzzCorpus, EveryInputPasses) {
  nbtest::ReplayCorpus(NB_FUZZ_CORPUS, [](const uint8_t* data, size_t size) {
    EXPECT_EQ(LLVMFuzzerTestOneInput(data, size), 0);
  });
}

// The watchlist body already takes the name LLVMFuzzerTestOneInput, so this one links under its
// own.
int LOECommandFuzzOne(const uint8_t* data, size_t size);

TEST(LOECommandFuzzCorpus, EveryInputPasses) {
  nbtest::ReplayCorpus(NB_LOE_FUZZ_CORPUS, [](const uint8_t* data, size_t size) {
    EXPECT_EQ(LOECommandFuzzOne(data, size), 0);
  });
}
