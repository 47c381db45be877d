// The strip's index fields against the simulated quote server over loopback: the classic
// index field and the new strip's index tile subscribe their index and show the server's
// values and changes as they come.
#include <gtest/gtest.h>

#include "Business/ApplicationImpl.h"
#include "Business/secmaster/IndexQuote.h"
#include "config/QVConfig.h"
#include "config/QVConfigLayout.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "sim/QuoteWire.h"
#include "tests/Business/quotes/ServiceQuoteFixture.h"
#include "tests/support/BareSession.h"
#include "tests/support/FakeMarketDataHost.h"
#include "tests/support/HostFrameWnd.h"
#include "ui/draw/DEText.h"
#include "ui/frame/main/IWindowManager.h"
#include "ui/frame/main/QVIndexWnd.h"
#include "ui/frame/main/StripFieldWnds.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/WaitingSecurityMaster.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::InstantiateLayoutWindow;
using nbui::frame::LayoutNBIndex;
using nbui::frame::LayoutQVIndex;
using nbui::frame::NBIndexWnd;
using nbui::frame::QVIndexWnd;

using plat::CWnd;
using plat::RECT;
using nbrt::Strand;
using nbrt::StrandPtr;
using nbrt::AppRuntime;

using nbsecmaster::IndexQuote;

namespace {

using StripHost = nbtest::HostFrameWnd;

class StripLoopbackTest : public quotetest::ServiceQuoteFixture {
 protected:
  void SetUp() override {
    plat::GuiApplication::EnsureCreated();
    fake_ = std::make_unique<plat::WindowLayerFakeBackend>();
    ServiceQuoteFixture::SetUp();
    ui_ = Strand::Create(AppRuntime::AppPort());
    config_.Layout()->ColorizeMPL.value = true;  // the trader colours the index changes
  }
  void TearDown() override {
    OnUi([this] {
      if (host_.GetSafeHwnd()) host_.DestroyWindow();
      quotes_.clear();
    });
    ServiceQuoteFixture::TearDown();
    fake_.reset();
  }
  // Windows and index quotes live on the user-interface strand, where the service posts.
  void OnUi(std::function<void()> fn) {
    ui_->Post(std::move(fn));
    nettest::PumpPending();
  }
  void Paint(CWnd* w) {
    OnUi([w] {
      w->Invalidate(FALSE);
      w->UpdateWindow();
    });
  }
  std::unique_ptr<plat::WindowLayerFakeBackend> fake_;
  // The configuration the windows read.
  nbconfig::QVConfig config_{"trader", true, nbtest::QuietSectionHosts()};
  StrandPtr ui_;
  StripHost host_;
  std::vector<std::shared_ptr<IndexQuote>> quotes_;
};

TEST_F(StripLoopbackTest, IndexFieldsShowTheServersValuesAndChanges) {
  // The session whose market status the classic field reads: open.
  nbtest::BareSession session;
  session.App().Impl().SetMarketStatus('F');
  auto service = Connect("Quote", server_);
  // The windows' host takes its quotes from the service; their security master permits the
  // indices once they are made.
  nbtest::FakeMarketDataHost marketData;
  marketData.quoteService = [service] { return service; };
  nbtest::WaitingSecurityMaster master;
  nbui::frame::WindowContext context =
      nbtest::TestWindowContext(&config_, marketData).WithSecurityMaster(master.Master());
  QVIndexWnd* classic = nullptr;
  NBIndexWnd* tile = nullptr;
  OnUi([&] {
    ASSERT_TRUE(host_.CWnd::Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 600, 80}, nullptr, 0));
    auto djia = std::make_shared<LayoutQVIndex>();
    djia->fieldNumber = 16;
    djia->parentWindow = &host_;
    djia->rect = RECT{10, 2, 250, 20};
    classic = dynamic_cast<QVIndexWnd*>(InstantiateLayoutWindow(djia, true, context));
    auto compx = std::make_shared<LayoutNBIndex>();
    compx->symbol = ".COMPX";
    compx->fieldNumber = 8;
    compx->parentWindow = &host_;
    compx->rect = RECT{260, 25, 360, 61};
    tile = dynamic_cast<NBIndexWnd*>(InstantiateLayoutWindow(compx, true, context));
  });
  ASSERT_NE(classic, nullptr);
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(master.Waiting(), (std::vector<std::string>{".COMPX", ".INDU"}));
  OnUi([&] {
    master.Answer(".INDU", true);
    master.Answer(".COMPX", true);
  });
  ASSERT_TRUE(nettest::PumpUntil([&] { return Count("DD.INDU") == 1 && Count("DD.COMPX") == 1; }));
  ASSERT_TRUE(Barrier(1));
  // The index quotes the windows took from their host.
  OnUi([&] {
    for (const char* symbol : {".INDU", ".COMPX"}) quotes_.push_back(IndexQuote::Get(symbol, marketData));
  });

  nbsim::quote::Encoder enc;
  enc.update = true;
  double indu[5] = {43210.5, -12.5, 43000, 43300, 42900};
  double compx[5] = {17890.25, 30, 17800, 17900, 17700};
  ASSERT_TRUE(server_.Send(enc.EncodeIndex(".INDU", indu, "Dow Jones Industrial Average", "")));
  ASSERT_TRUE(server_.Send(enc.EncodeIndex(".COMPX", compx, "NASDAQ Composite", "")));
  ASSERT_TRUE(nettest::PumpUntil([&] { return tile->Value() == 17890.25 && !quotes_.empty(); }));
  Paint(classic);
  Paint(tile);
  EXPECT_EQ(classic->PaintedText().value, "43,210.50");
  EXPECT_EQ(classic->PaintedText().change, "-12.50");
  EXPECT_EQ(classic->PaintedText().changeColour, 0x0000E0u);
  EXPECT_EQ(tile->paintedValue, "17,890.25");
  EXPECT_EQ(tile->paintedChange, "30.00");
  EXPECT_EQ(tile->Field()->tooltip, "NASDAQ Composite");

  // Value updates: the ticks follow them.
  ASSERT_TRUE(server_.Send(nbsim::quote::IndexUpdate(".INDU", 43300, 77)));
  ASSERT_TRUE(server_.Send(nbsim::quote::IndexUpdate(".COMPX", 17850, -10.25)));
  ASSERT_TRUE(nettest::PumpUntil([&] { return tile->Value() == 17850; }));
  ASSERT_TRUE(nettest::PumpUntil([&] {
    for (const auto& q : quotes_)
      if (q->Data().symbol == ".INDU" && q->Data().value == 43300) return true;
    return false;
  }));
  Paint(classic);
  Paint(tile);
  EXPECT_EQ(classic->PaintedText().value, "43,300.00");
  EXPECT_EQ(classic->PaintedText().change, "+77.00");
  EXPECT_EQ(classic->PaintedText().arrow, 'U');
  EXPECT_EQ(tile->Tick(), 'D');
  EXPECT_EQ(tile->paintedChange, "-10.25");
}

// A custom symbol's tile takes the symbol's level 1 and trades while it lives and gives them
// back when it goes.
TEST_F(StripLoopbackTest, CustomSymbolFieldSubscribesItsLevelOneAndTradesUntilItGoes) {
  auto service = Connect("Quote", server_);
  nbtest::FakeMarketDataHost marketData;
  marketData.quoteService = [service] { return service; };
  nbtest::WaitingSecurityMaster master;
  nbui::frame::WindowContext context =
      nbtest::TestWindowContext(&config_, marketData).WithSecurityMaster(master.Master());
  NBIndexWnd* tile = nullptr;
  OnUi([&] {
    ASSERT_TRUE(host_.CWnd::Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 600, 80}, nullptr, 0));
    auto ibm = std::make_shared<LayoutNBIndex>();
    ibm->symbol = "IBM";
    ibm->fieldNumber = 3;
    ibm->parentWindow = &host_;
    ibm->rect = RECT{10, 25, 110, 61};
    tile = dynamic_cast<NBIndexWnd*>(InstantiateLayoutWindow(ibm, true, context));
  });
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(master.Waiting(), std::vector<std::string>{"IBM"});
  OnUi([&] { master.Answer("IBM", true); });
  ASSERT_TRUE(nettest::PumpUntil([&] { return Count("1DIBM") == 1 && Count("TDIBM") == 1; }));
  EXPECT_EQ(Count("DDIBM"), 0);

  nbsim::quote::L1Snapshot snap;
  snap.symbol = "IBM";
  snap.last = 151.25;
  snap.prevClose = 150;
  snap.levelText = "International Business Machines";
  ASSERT_TRUE(server_.Send(nbsim::quote::L1SnapshotText(snap, {{"NSDQ", 'Q'}})));
  ASSERT_TRUE(nettest::PumpUntil([&] { return tile->Value() == 151.25; }));
  Paint(tile);
  EXPECT_EQ(tile->paintedChange, "1.25");

  // The triangle is the market data's tick indicator: a trade that sets the last price moves
  // it; one that does not (flags without the last-price bit) leaves it, though the tile's value
  // takes the trade's price.
  nbsim::quote::Encoder enc;
  enc.update = true;
  ASSERT_TRUE(server_.Send(enc.EncodeTrades("IBM", {{"IBM", 151.25, 100, 1, 1'699'999'999, "NSDQ", 0, "", ""}})));
  ASSERT_TRUE(server_.Send(enc.EncodeTradeUpdate({"IBM", 151.75, 100, 1, 1'700'000'000, "NSDQ", 0, "", ""})));
  ASSERT_TRUE(nettest::PumpUntil([&] { return tile->Value() == 151.75; }));
  Paint(tile);
  EXPECT_EQ(tile->Tick(), 'U');
  EXPECT_EQ(tile->paintedTick, 'U');
  ASSERT_TRUE(server_.Send(enc.EncodeTradeUpdate({"IBM", 151.5, 100, 0, 1'700'000'001, "NSDQ", 0, "", ""})));
  ASSERT_TRUE(nettest::PumpUntil([&] { return tile->Value() == 151.5; }));
  Paint(tile);
  EXPECT_EQ(tile->Tick(), 'U');
  EXPECT_EQ(tile->paintedTick, 'U');

  OnUi([&] { tile->DestroyWindow(); });
  ASSERT_TRUE(nettest::PumpUntil([&] { return Count("1XIBM") == 1 && Count("TXIBM") == 1; }));
}

}  // namespace
