// A symbol thermograph fed by the simulated quote server over loopback: its row's symbol is
// subscribed for level 1 and trade updates, the updates bump the row's cell and ask for the
// row's repaint, and the last row leaving cancels both subscriptions.
#include <map>
#include <memory>
#include <string>

#include "tests/Business/quotes/ServiceQuoteFixture.h"
#include "tests/support/FakeMarketDataHost.h"
#include "ui/grid/RowContainer.h"
#include "ui/grid/RowData.h"
#include "ui/grid/SymbolRowMixin.h"
#include "ui/grid/Thermograph.h"

using nbui::grid::RowContainer;
using nbui::grid::RowData;
using nbui::grid::SymbolActivityThermographColumnImpl;
using nbui::grid::SymbolRowMixin;
using nbui::grid::ThermographCell;
using nbui::grid::ThermographColumnFeeds;
using nbui::grid::ThermographColumnId;

using nbrt::Strand;
using nbrt::StrandPtr;
using nbrt::AppRuntime;

namespace {

struct FeedSymbolRow : RowData, SymbolRowMixin {
  explicit FeedSymbolRow(std::string s) : RowData(0, true), SymbolRowMixin(std::move(s)) {}
};

struct FeedContainer : RowContainer {
  std::string GetName() const override { return "WND:Feed"; }
  void UpdateRow(const std::shared_ptr<RowData>&) override { ++updates; }
  int updates = 0;
};

class ThermographFeedTest : public quotetest::ServiceQuoteFixture {
 protected:
  void SetUp() override {
    ServiceQuoteFixture::SetUp();
    ui_ = Strand::Create(AppRuntime::AppPort());
  }
  void TearDown() override {
    ThermographColumnFeeds::Instance().Reset();
    ServiceQuoteFixture::TearDown();
  }
  void OnUi(std::function<void()> fn) {
    ui_->Post(std::move(fn));
    nettest::PumpPending();
  }
  StrandPtr ui_;
};

TEST_F(ThermographFeedTest, UpdatesFromTheQuoteServerBumpTheRowsCell) {
  // Updates reach subscribers once the subscription's snapshot has arrived.
  server_.AnswerSubscriptionsWithSnapshots(true);
  auto service = Connect("Quote", server_);
  auto& feeds = ThermographColumnFeeds::Instance();
  feeds.shuttingDown = [] { return false; };
  // The session whose quote service the column subscribes at.
  nbtest::FakeMarketDataHost session;
  session.quoteService = [&] { return service; };
  FeedContainer container;
  std::unique_ptr<SymbolActivityThermographColumnImpl> impl;
  const auto row = std::make_shared<FeedSymbolRow>("IBM");
  OnUi([&] {
    impl = std::make_unique<SymbolActivityThermographColumnImpl>(
        &container, [](const std::shared_ptr<RowData>& r) { return static_cast<const FeedSymbolRow&>(*r).symbol; },
        nullptr, &session);
    impl->OnRowAdded(row);
  });
  ASSERT_TRUE(nettest::PumpUntil([&] { return Count("1DIBM") == 1 && Count("TDIBM") == 1; }));
  auto* cell = dynamic_cast<ThermographCell*>(row->GetCell(ThermographColumnId()).get());
  ASSERT_NE(cell, nullptr);

  nbsim::quote::Encoder enc;
  // Up tick with bid and ask rising from nothing: three up bumps.
  ASSERT_TRUE(server_.Send(enc.EncodeL1Update({"IBM", 'U', 10.1, 10.2, 3, 4})));
  ASSERT_TRUE(nettest::PumpUntil([&] { return cell->activity.pendingUp == 3; }));
  EXPECT_EQ(container.updates, 1);
  // A trade without bit 0 of its flags counts for nothing; with it, a higher price bumps up.
  ASSERT_TRUE(server_.Send(enc.EncodeTradeUpdate({"IBM", 10.5, 100, 0, 1'700'000'000, "NSDQ"})));
  ASSERT_TRUE(server_.Send(enc.EncodeTradeUpdate({"IBM", 10.6, 100, 1, 1'700'000'001, "NSDQ"})));
  ASSERT_TRUE(nettest::PumpUntil([&] { return cell->activity.pendingUp == 4; }));
  OnUi([&] { EXPECT_DOUBLE_EQ(cell->lastTrade, 10.6); });

  OnUi([&] { impl->OnRowRemoved(row); });
  ASSERT_TRUE(nettest::PumpUntil([&] { return Count("1XIBM") == 1 && Count("TXIBM") == 1; }));
  OnUi([&] { impl.reset(); });
}

}  // namespace
