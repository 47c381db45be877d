// Quote selection: selecting and reading entries, the book following the quote's messages and
// the group notification coalesced on the injected clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Business/marketdata/QuoteSelection.h"
#include "Business/quotes/QuoteMessages.h"
#include "MarketDataTestSupport.h"
#include "platform/core/Clock.h"
#include "runtime/AppRuntime.h"
#include "runtime/ObserverScheduler.h"
#include "runtime/Strand.h"
#include "runtime/WindowThreadPort.h"
#include "tests/support/ManualSchedulerTimer.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;

using nbui::frame::Group;

namespace QuoteMessages = nbquotes::QuoteMessages;
using nbrt::Strand;
using nbrt::StrandPtr;
using nbrt::AppRuntime;
using nbrt::ObserverScheduler;

using nbmarketdata::GlobalQuoteData;
using nbmarketdata::QuoteSelection;
using nbmarketdata::QuoteSelectionEntry;
using nbmarketdata::QuoteSelectionImpl;
using nbmarketdata::QuoteSelectionKey;
using nbmarketdata::QuoteSelectionKeyLess;
using nbmarketdata::SetGroupNotifier;

namespace {

using SelKey = QuoteSelectionKey;
constexpr int64_t kSelectionMs = 10'000;

class QuoteSelectionTest : public mdtest::MarketDataFixture {
 protected:
  void SetUp() override {
    MarketDataFixture::SetUp();
    clock_.Set(plat::UtcNowTicks());
    plat::SetUtcClock(&clock_);
    sched_ = Strand::Create(AppRuntime::AppPort());
    ObserverScheduler::SetApplication(ObserverScheduler::Create(sched_.get(), std::make_unique<Timer>(&timer_)));
    // The group is only carried, never entered: any live object stands for it.
    groupOwner_ = std::make_shared<int>(0);
    group_ = std::shared_ptr<Group>(groupOwner_, reinterpret_cast<Group*>(groupOwner_.get()));
    SetGroupNotifier([this](const std::shared_ptr<Group>& g, const Message* m) {
      ASSERT_EQ(m->type, nbmarketdata::GroupMessages::kSelectionChanged);
      const auto* s = static_cast<const nbmarketdata::GroupMessages::SelectionChanged*>(m);
      EXPECT_EQ(s->group, g);
      notices_.push_back(s->symbol);
    });
  }
  void TearDown() override {
    SetGroupNotifier(nullptr);
    ObserverScheduler::SetApplication(NBPtr::local_ptr<ObserverScheduler>());
    nbtest::PumpPending();
    plat::SetUtcClock(nullptr);
    MarketDataFixture::TearDown();
  }
  void Advance(int64_t ticks) {
    nbtest::PumpPending();
    clock_.Advance(ticks);
    timer_->Fire();
    nbtest::PumpPending();
  }
  // A message the quote passes on, handed to the selection's observer.
  template <class M>
  void Deliver(QuoteSelection& sel, const M& m) {
    sel.Impl()->observer->HandleMessage(&m);
  }

  using Timer = nbtest::ManualSchedulerTimer;
  plat::ManualUtcClock clock_;
  StrandPtr sched_;
  Timer* timer_ = nullptr;
  std::shared_ptr<int> groupOwner_;
  std::shared_ptr<Group> group_;
  std::vector<std::string> notices_;
};

TEST_F(QuoteSelectionTest, SelectReplacesTheKeyAndNotifiesOncePerWindow) {
  QuoteSelection sel(group_, "ABC", &*host);
  ASSERT_TRUE(sel.Impl()->observer->quote);
  const SelKey a{10.00, "NSDQ", true}, b{10.05, "ARCA", false};
  EXPECT_TRUE(sel.Select(a));
  EXPECT_FALSE(sel.Select(SelKey{10.000000001, "NSDQ", true}));  // the same key within 1e-8
  Advance(10 * kSelectionMs);
  EXPECT_TRUE(sel.Select(b));  // 10 ms later: the same notification
  ASSERT_TRUE(sel.GetSelected());
  EXPECT_EQ(sel.GetSelected()->mmid, "ARCA");
  EXPECT_FALSE(sel.GetSelected()->isBid);
  EXPECT_TRUE(notices_.empty());
  Advance(15 * kSelectionMs);
  EXPECT_EQ(notices_, std::vector<std::string>{"ABC"});
  EXPECT_FALSE(sel.Select(b));
  Advance(30 * kSelectionMs);
  EXPECT_EQ(notices_.size(), 1u);
  // Not held: the current counters; held: its own state.
  EXPECT_EQ(sel.GetEntryState(a).state, 0);
  EXPECT_EQ(sel.GetEntryState(b).state, 1);
  sel.Impl()->entries[a] = QuoteSelectionEntry{1, 1};
  EXPECT_FALSE(sel.GetSelected());  // two entries held
  sel.Release();
  EXPECT_EQ(notices_.size(), 2u);
  EXPECT_FALSE(sel.GetSelected());
}

TEST_F(QuoteSelectionTest, KeyOrder) {
  QuoteSelectionKeyLess less;
  EXPECT_TRUE(less(SelKey{20, "ZZ", false}, SelKey{1, "AA", true}));  // asks first
  EXPECT_TRUE(less(SelKey{20, "AB", true}, SelKey{1, "ABC", true}));   // a proper prefix first
  EXPECT_TRUE(less(SelKey{1, "AB", true}, SelKey{1.00001, "AB", true}));
  EXPECT_FALSE(less(SelKey{1, "AB", true}, SelKey{1.000000001, "AB", true}));
  EXPECT_FALSE(less(SelKey{1.000000001, "AB", true}, SelKey{1, "AB", true}));
}

// Entries expire when their state and generation meet the counters a window set.
TEST_F(QuoteSelectionTest, TheBookDropsEntriesItNoLongerHolds) {
  auto depths = std::make_shared<GlobalQuoteData>();
  depths->directBookDepths = {{"ARCA", 5}, {"EDGX", 0}};
  host->Quotes().SetQuoteData(depths);
  QuoteSelection sel(group_, "ABC", &*host);
  QuoteSelectionImpl& impl = *sel.Impl();
  const SelKey mm{10.00, "NSDQ", true}, arca{10.10, "ARCA", false}, edgx{10.20, "EDGX", true};
  impl.currentState = 1;
  impl.entries[mm] = {0, 1};
  impl.entries[arca] = {0, 1};
  impl.entries[edgx] = {0, 1};

  QuoteMessages::MsgRspECNUpdate level;  // a level that still has size stays (mode 1)
  level.mmid = "ARCA";
  level.side = 'S';
  level.price = 10.10;
  level.size = 100;
  Deliver(sel, level);
  EXPECT_EQ(impl.entries.count(arca), 1u);
  level.size = 0;
  Deliver(sel, level);
  EXPECT_EQ(impl.entries.count(arca), 0u);
  level.mmid = "EDGX";  // no direct book depth: ignored
  level.side = 'B';
  level.price = 10.20;
  Deliver(sel, level);
  EXPECT_EQ(impl.entries.count(edgx), 1u);

  // With no previous prices carried, a side whose price is not 0 counts as changed.
  QuoteMessages::MsgRspL2Update update;
  update.mmid = "NSDQ";
  update.bid = 0;
  update.ask = 10.50;
  Deliver(sel, update);
  EXPECT_EQ(impl.entries.count(mm), 1u);  // the held side (bid) did not change
  update.bid = 9.99;
  Deliver(sel, update);
  EXPECT_EQ(impl.entries.count(mm), 0u);

  // A snapshot moves every entry to the current generation; those now expired go.
  impl.currentGeneration = 2;
  impl.entries[mm] = {0, 1};
  impl.entries[arca] = {0, 0};
  QuoteMessages::MsgRspL2 snapshot;
  Deliver(sel, snapshot);
  EXPECT_EQ(impl.entries.count(mm), 0u);
  EXPECT_EQ(impl.entries.count(arca), 1u);
  EXPECT_EQ(impl.entries[arca].generation, 2);
  Advance(30 * kSelectionMs);
  EXPECT_EQ(notices_.size(), 1u);
}

TEST_F(QuoteSelectionTest, NoQuoteForAnEmptySymbolAndNoNoticeWithoutGroup) {
  QuoteSelection sel(group_, "", &*host);
  EXPECT_FALSE(sel.Impl()->observer->quote);
  EXPECT_TRUE(sel.Select(SelKey{1, "X", true}));
  group_.reset();
  groupOwner_.reset();
  Advance(30 * kSelectionMs);
  EXPECT_TRUE(notices_.empty());
}

}  // namespace
