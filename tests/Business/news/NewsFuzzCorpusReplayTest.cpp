/*
 * Replays the stored news and ticker-alert corpora through the two parsers, then mutates the same
 * corpora and checks that each codec can still read on. The replay tests also feed a handmade seed
 * and compare the number of messages, so a parser that made nothing would fail. The mutation tests
 * make a new codec for each input, put one known message behind the mutated bytes and compare the
 * last message made with it, field by field.
 */
#include <string>
#include <vector>

#include "Business/news/ServiceNews.h"
#include "Business/news/ServiceTickerAlert.h"
#include "fuzz/NewsFuzzBody.h"
#include "net/ExtractMessages.h"
#include "runtime/PooledMessage.h"
#include "tests/support/CorpusReplay.h"
#include "tests/support/MutationRun.h"

namespace {

// The messages a codec made of a stream, in order (null where it skipped one).
template <class Details>
std::vector<nbrt::NBPtr::buffer_ptr> Messages(Details& details, const std::string& stream) {
  std::vector<nbrt::NBPtr::buffer_ptr> made;
  // The codec is passed by reference and keeps its state between calls, so a login read in one
  // call still governs the stream read in the next.
  nbnet::ExtractMessages(details, stream.data(), stream.data() + stream.size(),
                         [&](std::string_view, const nbrt::NBPtr::buffer_ptr& m) { made.push_back(m); });
  return made;
}

}  // namespace

TEST(NewsFuzzCorpusReplayTest, EveryNewsCorpusFileRunsClean) {
  nbtest::ReplayCorpus(NB_NEWS_CORPUS_DIR "/news", [](const uint8_t* d, size_t n) { FuzzNewsParserOnce(d, n); });
  // The seeds reach the parser: the plain seed holds three messages.
  const std::string seed = std::string("\0", 1) + "ORa|b|0|c@QR1|AAPL|x|A|12/01/2026|10:00:00|R1|DJ@NR7|hi|@";
  // The zero byte in front of the seed is an option byte and not part of the stream. Each of the
  // three messages behind it ends with its own @.
  EXPECT_EQ(FuzzNewsParserOnce(reinterpret_cast<const uint8_t*>(seed.data()), seed.size()), 3);
}

TEST(NewsFuzzCorpusReplayTest, EveryTickerAlertCorpusFileRunsClean) {
  nbtest::ReplayCorpus(NB_NEWS_CORPUS_DIR "/talert", [](const uint8_t* d, size_t n) { FuzzTickerAlertParserOnce(d, n); });
  const std::string seed = "x|1|AAPL|25.5|0.35|0|0|Q|F|120.5|36000|@\nx|306|.DKIDX|1|2|\nhalf|1|";
  // The first two lines end with a newline and count. The last one, "half|1|", is never finished,
  // so it yields no message.
  EXPECT_EQ(FuzzTickerAlertParserOnce(reinterpret_cast<const uint8_t*>(seed.data()), seed.size()), 2);
}

// Bounded mutations of the corpora in every build (the fuzzing build runs the libFuzzer targets).
// Whatever a mutated stream holds, a whole message sent behind it (after a terminator of its
// own) still arrives whole, through the same codec and its state.
TEST(NewsFuzzCorpusReplayTest, MutatedCorpusFilesRunClean) {
  using nbnews::NewsMessages::MsgRspHeadline;
  const std::string headline = "QR12|AAPL;MSFT|Up \\7C down|A|12/01/2026|10:00:00|R1000|DJ@";
  nbtest::RunMutations("news", NB_NEWS_CORPUS_DIR "/news", 20000, 151, [&](const uint8_t* d, size_t n) {
    FuzzNewsParserOnce(d, n);
    // An empty input has no option byte to read, and n - 1 below would wrap around to a huge
    // length.
    if (n == 0) return;
    nbnews::ServiceNewsDetails details(nullptr);
    // An odd first byte puts a login with flag 1 ahead of the stream, so the mutations run both
    // with and without the state a login leaves in the codec.
    if (d[0] & 1) Messages(details, "ORa|b|1|c@");
    // The extra @ closes whatever message the mutated bytes left open. Without it the headline
    // would be read as the rest of that message.
    const auto made = Messages(details, std::string(reinterpret_cast<const char*>(d + 1), n - 1) + "@" + headline);
    ASSERT_FALSE(made.empty());
    // The known headline comes last in the stream, so it is the last message made, however many
    // the mutated part gave.
    const MsgRspHeadline* m = MessageIn<MsgRspHeadline>(made.back());
    ASSERT_TRUE(m) << "the headline behind the stream was not read";
    EXPECT_EQ(m->type, nbnews::NewsMessages::kRspHeadlinesResponse);
    EXPECT_EQ(m->requestTag, 12);
    EXPECT_EQ(m->symbols, "AAPL;MSFT");
    EXPECT_EQ(m->headline, "Up | down");
    EXPECT_EQ(m->date + " " + m->time, "12/01/2026 10:00:00");
    EXPECT_EQ(m->referenceId + " " + m->source, "R1000 DJ");
  });
  using nbnews::TickerAlertMessages::MsgAlertQuoteLine;
  const std::string line = "TA|2|MSFT|10.25|-0.2|7|4|N|G|5|34200|3|7|\n";
  nbtest::RunMutations("talert", NB_NEWS_CORPUS_DIR "/talert", 10000, 151, [&](const uint8_t* d, size_t n) {
    FuzzTickerAlertParserOnce(d, n);
    nbnews::ServiceTickerAlertDetails details(nullptr);
    // This format has no option byte, so the whole input is the stream. The newline plays the part
    // that @ has for the news format.
    const auto made = Messages(details, std::string(reinterpret_cast<const char*>(d), n) + "\n" + line);
    ASSERT_FALSE(made.empty());
    const MsgAlertQuoteLine* m = MessageIn<MsgAlertQuoteLine>(made.back());
    ASSERT_TRUE(m) << "the line behind the stream was not read";
    EXPECT_EQ(m->symbol, "MSFT");
    EXPECT_EQ(m->kind, 2);
    EXPECT_DOUBLE_EQ(m->price, 10.25);
    EXPECT_DOUBLE_EQ(m->change, -0.2);
    EXPECT_EQ(m->firstNumber, 7u);
    EXPECT_EQ(m->secondNumber, 4u);
    EXPECT_EQ(m->market, "N");
    EXPECT_EQ(m->flag, 'G');
    EXPECT_DOUBLE_EQ(m->volume, 5);
    EXPECT_EQ(m->time, 34200);
    EXPECT_EQ(m->highHits, 3);
    EXPECT_EQ(m->lowHits, 7);
  });
}
