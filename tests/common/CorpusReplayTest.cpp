/*
 * Replays the inputs under NB_FUZZ_CORPUS through the fuzzer's entry point, which must return 0
 * for each.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/support/CorpusReplay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

TEST(DecodersFuzzCorpus, EveryInputPasses) {
  nbtest::ReplayCorpus(NB_FUZZ_CORPUS, [](const uint8_t* data, size_t size) {
    EXPECT_EQ(LLVMFuzzerTestOneInput(data, size), 0);
  });
}

}  // namespace
