#include <map>
#include <memory>
#include <string>
#include <vector>

#include "QuoteDescribe.h"
#include "QuoteTestHost.h"
#include "fuzz/QuoteParserFuzzBody.h"
#include "net/ExtractMessages.h"
#include "tests/support/CorpusReplay.h"
#include "tests/support/MutationRun.h"

namespace {

// The messages a stream made, each as the golden table describes it.
std::vector<std::map<std::string, std::string>> Read(QuoteParserRig& rig, const std::string& stream) {
  std::vector<std::map<std::string, std::string>> made;
  nbnet::ExtractMessages(rig.details, stream.data(), stream.data() + stream.size(),
                         [&](std::string_view, const nbrt::NBPtr::buffer_ptr& m) {
                           if (m) made.push_back(quote_test::Describe(*nbrt::Message::FromItem(m.get())));
                         });
  return made;
}

}  // namespace

TEST(QuoteFuzzCorpusReplayTest, EveryCorpusFileRunsClean) { nbtest::ReplayCorpus(NB_QUOTE_CORPUS_DIR, FuzzQuoteParserOnce); }

// Bounded mutations of the corpus in every build (the fuzzing build runs the libFuzzer target).
// After a mutated stream, whole messages of a symbol of their own read through the same
// parser as they read through a fresh one in the connection's mode.
TEST(QuoteFuzzCorpusReplayTest, MutatedCorpusFilesRunClean) {
  const std::string next = "1UPROBE|U|10.5|10.55|3|4@1TPROBE|t||9.5|9.6|9|11|1000|E|A|x|3:@";
  nbtest::RunMutations("quotes", NB_QUOTE_CORPUS_DIR, 10000, 151, [&](const uint8_t* d, size_t n) {
    FuzzQuoteParserOnce(d, n);
    if (n == 0) return;
    auto used = std::make_unique<QuoteParserRig>();
    const uint8_t options = d[0];
    used->state.fieldCompressionActive = options & 1;
    used->state.serverVersion = (options & 2) ? 2 : 1;
    used->state.delimiterCompressionRequested = options & 4;
    used->host.status = (options & 8) ? 'D' : 'F';
    nbquotes::SetQuoteDrops(options & 16);
    Read(*used, std::string(reinterpret_cast<const char*>(d + 1), n - 1));
    const auto after = Read(*used, next);
    auto fresh = std::make_unique<QuoteParserRig>();
    fresh->state.fieldCompressionActive = used->state.fieldCompressionActive;
    fresh->state.serverVersion = used->state.serverVersion;
    fresh->state.delimiterCompressionRequested = used->state.delimiterCompressionRequested;
    fresh->host.status = used->host.status;
    const auto expected = Read(*fresh, next);
    nbquotes::SetQuoteDrops(false);
    ASSERT_EQ(expected.size(), 2u);
    EXPECT_EQ(after, expected);
  });
}
