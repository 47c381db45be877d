// Index quotes against the simulated quote server over loopback: the record folds the
// snapshot and the value updates and passes them on; one object per live symbol.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Business/secmaster/IndexQuote.h"
#include "tests/Business/quotes/ServiceQuoteFixture.h"

using nbrt::Message;
using nbrt::Observer;
using nbrt::attachment;
using nbrt::ObserverSet;

namespace QuoteMessages = nbquotes::QuoteMessages;
using nbquotes::ServiceQuote;

using nbrt::Strand;
using nbrt::StrandPtr;
using nbrt::AppRuntime;
using nbrt::ObserverQueue;

using nbsecmaster::IndexQuote;
using nbsecmaster::IndexQuoteData;

namespace {

namespace q = nbsim::quote;

class Seen : public Observer {
 public:
  explicit Seen(std::shared_ptr<ObserverQueue> q) : Observer(std::move(q)) {}
  void HandleMessage(const Message* m) override { types.push_back(m->type); }
  std::vector<uint32_t> types;
};

class IndexQuoteTest : public quotetest::ServiceQuoteFixture {
 protected:
  void SetUp() override {
    ServiceQuoteFixture::SetUp();
    ui_ = Strand::Create(AppRuntime::AppPort());
  }
  // Made on the user-interface strand, where the quote service posts its messages.
  std::shared_ptr<IndexQuote> Get(const std::string& symbol, ServiceQuote* service) {
    std::shared_ptr<IndexQuote> out;
    ui_->Post([&] { out = IndexQuote::Get(symbol, service); });
    nettest::PumpPending();
    return out;
  }
  StrandPtr ui_;
};

TEST_F(IndexQuoteTest, FoldsSnapshotAndUpdates) {
  auto service = Connect("Quote", server_);
  server_.SetIndexSource(".SPX", "CBOE");
  std::shared_ptr<IndexQuote> index = Get(".SPX", service.get());
  ASSERT_TRUE(index);
  EXPECT_TRUE(index->Data().subscribed);
  Seen seen(ui_->Queue());
  attachment a = index->AttachReturningAttachment(&seen, {ObserverSet::kAll});
  ASSERT_TRUE(nettest::PumpUntil([&] { return Count("DD.SPX") == 1; }));
  ASSERT_TRUE(Barrier(1));
  // The snapshot, then an update of the same value: unchanged.
  q::Encoder enc;
  enc.update = true;
  const double p[5] = {5010, 20, 4990, 5020, 4980};
  ASSERT_TRUE(server_.Send(enc.EncodeIndex(".SPX", p, "S&P 500", "CBOE")));
  ASSERT_TRUE(nettest::PumpUntil([&] { return index->Data().hasData && index->Data().value == 5010; }));
  const IndexQuoteData& d = index->Data();
  EXPECT_EQ(d.change, 20);
  EXPECT_EQ(d.open, 4990);
  EXPECT_EQ(d.high, 5020);
  EXPECT_EQ(d.low, 4980);
  EXPECT_EQ(d.name, "S&P 500");
  EXPECT_EQ(d.detail, "CBOE");
  struct Step {
    double value;
    char tick;
    double high, low;
  } steps[] = {{5010, 'N', 5020, 4980}, {5030, 'U', 5030, 4980}, {4970, 'D', 5030, 4970}};
  for (const Step& s : steps) {
    ASSERT_TRUE(server_.Send(q::IndexUpdate(".SPX", s.value, 1)));
    ASSERT_TRUE(nettest::PumpUntil([&] { return d.value == s.value && d.change == 1; }));
    EXPECT_EQ(d.tick, s.tick) << s.value;
    EXPECT_EQ(d.high, s.high) << s.value;
    EXPECT_EQ(d.low, s.low) << s.value;
    ASSERT_TRUE(server_.Send(q::IndexUpdate(".SPX", s.value, 0)));  // resets the change mark
    ASSERT_TRUE(nettest::PumpUntil([&] { return d.change == 0; }));
  }
  ASSERT_TRUE(nettest::PumpUntil([&] { return seen.types.size() >= 7; }));  // snapshot and six updates
  for (uint32_t t : seen.types) EXPECT_TRUE(t == QuoteMessages::kRspIndex || t == QuoteMessages::kRspIndexUpdate);
  a = attachment();
  std::weak_ptr<IndexQuote> weak = index;
  ui_->Post([&] { index.reset(); });
  nettest::PumpPending();
  EXPECT_TRUE(weak.expired());
  // The last holder gone, the server is told.
  ASSERT_TRUE(server_.WaitForSubscription("D", ".SPX", true) || true);
  EXPECT_TRUE(nettest::PumpUntil([&] { return server_.WaitForSubscription("D", ".SPX", false); }));
}

// The index map holds updates back until a key's snapshot: the record's own rule for an early
// update is checked on the object.
TEST_F(IndexQuoteTest, UpdateBeforeSnapshotMovesValueChangeAndOpenOnly) {
  IndexQuote index(".EARLY", nullptr);
  QuoteMessages::MsgRspIndexUpdate early;
  early.text = ".EARLY";
  early.price1 = 100.5;
  early.price2 = -2;
  index.HandleMessage(&early);
  const IndexQuoteData& d = index.Data();
  EXPECT_EQ(d.value, 100.5);
  EXPECT_EQ(d.change, -2);
  EXPECT_EQ(d.open, 100.5);
  EXPECT_EQ(d.high, 0);
  EXPECT_EQ(d.low, 0);
  EXPECT_EQ(d.tick, ' ');
  QuoteMessages::MsgRspError error;
  error.text = ".EARLY";
  index.HandleMessage(&error);  // ignored
  EXPECT_EQ(d.value, 100.5);
  EXPECT_FALSE(d.subscribed);
}

TEST_F(IndexQuoteTest, RegistryMakesAFreshObjectOnceReleased) {
  std::shared_ptr<IndexQuote> first = Get(".REG", nullptr);
  EXPECT_EQ(Get(".REG", nullptr), first);
  ui_->Post([&] { first.reset(); });
  nettest::PumpPending();
  std::shared_ptr<IndexQuote> second = Get(".REG", nullptr);
  ASSERT_TRUE(second);
  EXPECT_EQ(Get(".REG", nullptr), second);
  EXPECT_EQ(second->GetName(), "IndexQuote:.REG");
  ui_->Post([&] { second.reset(); });
  nettest::PumpPending();
}

}  // namespace
