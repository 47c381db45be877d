// Parsing the quote updates allocates nothing from the heap once the pools and caches are
// warm. The parse runs on the test's thread; its allocations are counted there.
#include <gtest/gtest.h>

#include "tests/support/HeapAllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include <memory>

#include "QuoteTestHost.h"
#include "net/ExtractMessages.h"
#include "runtime/MemGroup.h"
#include "sim/QuoteMarket.h"

namespace NBPtr = nbrt::NBPtr;

using nbquotes::QuoteParserState;
using nbquotes::ServiceQuoteDetails;

using nbrt::MemGroup;

namespace {

// Gives the parser a real memory group to draw on. The host owns the group and Group lends out a
// plain pointer, so the host must outlive the parsing; below it is declared before the details
// that use it.
class PooledHost : public QuoteTestHost {
 public:
  MemGroup* Group() override { return group.get(); }
  std::shared_ptr<MemGroup> group = MemGroup::Create("quotes test");
};

TEST(QuoteAllocationTest, SteadyStateUpdatesAllocateNothing) {
  struct Case {
    const char* name;
    bool update;
    bool binary;
  } cases[] = {{"update text", true, false}, {"binary", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nbsim::quote::QuoteMarket market(3);
    market.updatesOnly = true;
    nbsim::quote::Encoder enc;
    enc.update = c.update;
    std::string stream;
    for (int i = 0; i < 20'000; ++i) stream += nbsim::quote::QuoteMarket::Encode(enc, market.Next(), c.binary);
    PooledHost host;
    auto state = std::make_unique<QuoteParserState>();
    // The parser must be in the mode the encoder wrote in, because nothing in the stream announces
    // it.
    state->fieldCompressionActive = c.update;
    state->serverVersion = 2;
    ServiceQuoteDetails details(nullptr, host, *state);
    auto run = [&](const char* p, const char* end) {
      size_t n = 0;
      // Counts the message without keeping it, so its buffer can be reused for the next one.
      // Storing the messages would make the pools grow in the measured run.
      nbnet::ExtractMessages(details, p, end,
                             [&](std::string_view, const NBPtr::buffer_ptr& message) { n += message ? 1 : 0; });
      return n;
    };
    const char* mid = stream.data() + stream.size() / 2;
    while (*mid != '@' && !c.binary) ++mid;
    if (!c.binary) ++mid;
    if (c.binary) {  // cut at a frame boundary
      // Bytes 2 and 3 hold the frame's whole length, low byte first: 0x2C 0x01 is 300. Walking the
      // frames is needed because an '@' byte can occur inside binary data. The casts stop bytes
      // from 0x80 up from turning negative.
      const char* p = stream.data();
      while (p < stream.data() + stream.size() / 2) p += static_cast<unsigned char>(p[2]) | (static_cast<unsigned char>(p[3]) << 8);
      mid = p;
    }
    run(stream.data(), mid);  // warm-up: pools, caches and symbols
    long before = nbtest::ThreadAllocations();
    size_t n = run(mid, stream.data() + stream.size());
    long allocations = nbtest::ThreadAllocations() - before;
    // Shows that the zero below was measured over real work: half of the 20'000 events should give
    // about 10'000 messages.
    EXPECT_GT(n, 9'000u);
    EXPECT_EQ(allocations, 0) << "over " << n << " messages";
  }
}

}  // namespace
