// The order imbalance lines (figures of one report, cells and their in-place refresh) and
// the order imbalance window against the simulated quote server over loopback: entitlements
// and filters, the counting caption, the reset once every imbalance has cleared, the copies
// and the list commands, on the fixture's virtual clock.
#include <gtest/gtest.h>

#include <QTimer>

#include <memory>
#include <set>
#include <string>

#include "Business/quotes/QuoteMessages.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "net/InternalMessages.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/Menu.h"
#include "sim/QuoteWire.h"
#include "tests/Business/quotes/ServiceQuoteFixture.h"
#include "tests/support/FakeMarketDataHost.h"
#include "tests/support/ParentWindowHost.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/grid/CopyColumnsDlg.h"
#include "ui/grid/GridCells.h"
#include "ui/scanner/QVImbalanceWnd.h"
#include "ui/frame/main/LayoutKinds.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

namespace NBPtr = nbrt::NBPtr;
namespace InternalMessages = nbnet::InternalMessages;

using nbui::frame::CreateLayoutForType;
using nbui::frame::SetLayoutTypeMaker;

using nbui::grid::CellPtr;
using nbui::grid::QVCopyColumnsDlg;
using nbui::grid::ColumnSpec;
using nbui::grid::PercentageCell;
using nbui::grid::PriceCell;
using nbui::grid::SignedSizeCell;
using nbui::grid::SizeCell;
using nbconfig::QVConfig;
using plat::CMenu;
using plat::CRect;
using plat::CWnd;
using plat::MF_BYCOMMAND;
using plat::MF_CHECKED;
using plat::MF_GRAYED;
using plat::RECT;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbquotes::ServiceQuote;
using nbnet::EditMessage;
using nbnet::MessageOf;

using nbui::scanner::ImbalanceInfo;
using nbui::scanner::ImbalanceRow;
using nbui::scanner::InstallImbalanceWnd;
using nbui::scanner::LayoutImbalanceWnd;
using nbui::scanner::QVImbalanceWnd;
using nbui::scanner::WholePercentOf;
namespace imbalance = nbui::scanner::imbalance;

namespace nb_adt = nbcommon::nb_adt;

namespace {

using QuoteMessages::MsgRspOrderImbalance;
namespace im = imbalance;

// The figures of one report in short form. The defaults let a case name just the leading ones:
// {"A", 1000, 400, 5000} is market 'N' with no regulatory shares, a reference price of 10 and a
// near price of 0.
struct Report {
  const char* symbol;
  int32_t buy, sell, volume;
  char market = 'N';
  int32_t regBuy = 0, regSell = 0;
  double reference = 10, near = 0;
};

// Writes the figures into a real order imbalance message, so that the tests exercise the
// conversion from the message type. The returned pointer keeps the buffer alive; m only points
// into it.
NBPtr::buffer_ptr MessageOf(const Report& r) {
  NBPtr::buffer_ptr p = MsgRspOrderImbalance::New(nullptr);
  auto* m = EditMessage<MsgRspOrderImbalance>(p);
  m->text = r.symbol;
  m->buyShares = r.buy;
  m->sellShares = r.sell;
  m->volume = r.volume;
  m->market = r.market;
  m->regBuyShares = r.regBuy;
  m->regSellShares = r.regSell;
  m->referencePrice = r.reference;
  m->nearPrice = r.near;
  m->time = 1;
  return p;
}

// Converts the report by way of a message. The local p must live until From has read the buffer.
ImbalanceInfo InfoOf(const Report& r) {
  NBPtr::buffer_ptr p = MessageOf(r);
  return ImbalanceInfo::From(*MessageIn<MsgRspOrderImbalance>(p));
}

TEST(ImbalanceInfo, SidesNetsMatchedPercentagesAndColours) {
  // Net is the difference of the two sides, matched the smaller side, and the percentage is net
  // times 100 over volume, cut to a whole number. A: 1000 - 400 = 600, and 60,000 / 5000 = 12. G:
  // 100 / 300 gives 0. E has no volume and gets 0 instead of a division by zero.
  const struct {
    Report report;
    const char* side;
    int32_t net, netBuy, netSell, matched, signedNet;
    double percent;
    uint32_t colour;
  } cases[] = {
      {{"A", 1000, 400, 5000}, "Buy", 600, 600, 0, 400, 600, 12, im::kRisingColor},
      {{"B", 400, 1000, 5000}, "Sell", 600, 0, 600, 400, -600, 12, im::kFallingColor},
      {{"C", 700, 700, 5000}, "Cleared", 0, 0, 0, 700, 0, 0, im::kClearedColor},
      {{"D", 0, 0, 5000}, "Cleared", 0, 0, 0, 0, 0, 0, im::kClearedColor},
      {{"E", 600, 0, 0}, "Buy", 600, 600, 0, 0, 600, 0, im::kRisingColor},
      {{"F", 57, 50, 50}, "Buy", 7, 7, 0, 50, 7, 14, im::kRisingColor},
      {{"G", 1, 0, 300}, "Buy", 1, 1, 0, 0, 1, 0, im::kRisingColor},
      // 30,000,000 shares times 100 no longer overflows.
      {{"H", 30'000'000, 0, 60'000'000}, "Buy", 30'000'000, 30'000'000, 0, 0, 30'000'000, 50, im::kRisingColor},
  };
  for (const auto& c : cases) {
    const ImbalanceInfo i = InfoOf(c.report);
    EXPECT_EQ(i.side, c.side) << c.report.symbol;
    EXPECT_EQ(i.net, c.net) << c.report.symbol;
    EXPECT_EQ(i.netBuy, c.netBuy) << c.report.symbol;
    EXPECT_EQ(i.netSell, c.netSell) << c.report.symbol;
    EXPECT_EQ(i.matched, c.matched) << c.report.symbol;
    EXPECT_EQ(i.percentOfVolume, c.percent) << c.report.symbol;
    EXPECT_EQ(i.rowColor, c.colour) << c.report.symbol;
    // The value is net shares times the reference price, which is 10 by default: 600 shares give
    // 6000.
    EXPECT_DOUBLE_EQ(i.value, c.net * 10.0) << c.report.symbol;
    ImbalanceRow row(i);
    // The net fields of the info carry no sign, while this cell does: B sells 600 more than it
    // buys and shows -600.
    EXPECT_EQ(static_cast<const SignedSizeCell&>(*row.GetCell(im::COL_NET_IMBALANCE_PM)).value, c.signedNet)
        << c.report.symbol;
    EXPECT_EQ(row.GetTextColor(), c.colour) << c.report.symbol;
  }
  // The product is 3,000,000,000, above the 2,147,483,647 a 32-bit signed integer can hold, so the
  // calculation has to be done in a wider type.
  EXPECT_EQ(WholePercentOf(30'000'000, 30'000'000), 100);
}

TEST(ImbalanceInfo, RegulatorySidesAreDecidedApartAndNetArbShowsForNasdaqOnly) {
  {
    // A buy imbalance with a regulatory sell one.
    ImbalanceRow row(InfoOf({"A", 1000, 400, 5000, 'N', 0, 900}));
    // The side comes from the regular shares, 1000 against 400. The regulatory shares, 0 against
    // 900, give a net sell of 900 without changing it.
    EXPECT_EQ(row.GetCell(im::COL_SIDE)->GetText(), "Buy");
    EXPECT_EQ(static_cast<const SizeCell&>(*row.GetCell(im::COL_NET_SELL_IMBALANCE_REG)).value, 900);
    EXPECT_EQ(static_cast<const SignedSizeCell&>(*row.GetCell(im::COL_NET_IMBALANCE_REG_PM)).value, -900);
    // Regular cells pair (buy, sell), regulatory ones (reg buy, reg sell), green over red.
    const CellPtr& net = row.GetCell(im::COL_NET_IMBALANCE);
    // The cell carries the two sizes it is coloured by, apart from the value it shows. Here 1000
    // is above 400, so colorAbove applies.
    EXPECT_TRUE(net->compareOn);
    EXPECT_EQ(std::make_pair(net->compareValue, net->compareReference), std::make_pair(1000, 400));
    EXPECT_EQ(std::make_pair(net->colorAbove, net->colorBelow), std::make_pair(0x00FF00u, 0x0000FFu));
    const CellPtr& reg = row.GetCell(im::COL_PCT_VOLUME_REG);
    // Even a percentage cell is compared by share counts, here 0 and 900, and not by its own
    // percentage.
    EXPECT_EQ(std::make_pair(reg->compareValue, reg->compareReference), std::make_pair(0, 900));
    // Volume belongs to neither side, so there is no pair to colour it by.
    EXPECT_FALSE(row.GetCell(im::COL_VOLUME)->compareOn);
  }
  {
    // Only regulatory sizes: cleared and white, the regulatory columns filled.
    ImbalanceRow row(InfoOf({"B", 0, 0, 5000, 'Q', 700, 200}));
    // Regular sizes of 0 and 0 decide the side and the row colour, although the regulatory ones
    // net 700 - 200 = 500, which is 500 * 100 / 5000 = 10 percent of volume.
    EXPECT_EQ(row.GetCell(im::COL_SIDE)->GetText(), "Cleared");
    EXPECT_EQ(row.GetTextColor(), im::kClearedColor);
    EXPECT_EQ(static_cast<const SizeCell&>(*row.GetCell(im::COL_NET_BUY_IMBALANCE_REG)).value, 500);
    EXPECT_EQ(static_cast<const PercentageCell&>(*row.GetCell(im::COL_PCT_VOLUME_REG)).value, 10);
  }
  const struct {
    char market;
    double near, arb;
    bool shown;
  } arbs[] = {{'Q', 9.75, 0.25, true}, {'S', 9.5, 0.5, true}, {'P', 9.75, 0, false}, {'N', 0, 0, false}};
  // Net Arb is the reference price less the near price: 10 - 9.75 = 0.25 for 'Q' and 10 - 9.5 =
  // 0.5 for 'S'. Market 'P' gets none even with a near price. showZero tells a figure that applies
  // from a blank cell.
  for (const auto& a : arbs) {
    ImbalanceRow row(InfoOf({"C", 100, 0, 1000, a.market, 0, 0, 10.0, a.near}));
    const auto& cell = static_cast<const PriceCell&>(*row.GetCell(im::COL_NET_ARB));
    EXPECT_DOUBLE_EQ(cell.value, a.arb) << a.market;
    EXPECT_EQ(cell.showZero, a.shown) << a.market;
  }
}

TEST(ImbalanceInfo, ARefreshWritesOnlyChangedCellsAndMovesThePairs) {
  ImbalanceRow row(InfoOf({"A", 1000, 400, 5000, 'P'}));
  // A copy of the pointer, kept across the refresh to show that the cell object is reused and not
  // replaced.
  const CellPtr buy = row.GetCell(im::COL_BUY_IMBALANCE);
  // Refresh returns whether anything changed; the same figures again give false.
  EXPECT_FALSE(row.Refresh(InfoOf({"A", 1000, 400, 5000, 'P'})));
  EXPECT_TRUE(row.Refresh(InfoOf({"A", 100, 400, 5000, 'Q', 0, 0, 10, 9.9})));
  EXPECT_EQ(row.GetCell(im::COL_BUY_IMBALANCE), buy);  // the same cell, its value changed
  EXPECT_EQ(static_cast<const SizeCell&>(*buy).value, 100);
  EXPECT_EQ(std::make_pair(buy->compareValue, buy->compareReference), std::make_pair(100, 400));
  // Buying falls from 1000 to 100 against 400 sold, so the side turns to sell, and the net is 400
  // - 100 = 300.
  EXPECT_EQ(row.GetCell(im::COL_SIDE)->GetText(), "Sell");
  EXPECT_EQ(row.GetTextColor(), im::kFallingColor);
  EXPECT_EQ(row.net, 300);
  const auto& arb = static_cast<const PriceCell&>(*row.GetCell(im::COL_NET_ARB));
  EXPECT_TRUE(arb.showZero);
  // 10 - 9.9 is not exactly 0.1 in binary floating point, hence the tolerance.
  EXPECT_NEAR(arb.value, 0.1, 1e-9);
  // Back to a market without Net Arb: blank again.
  EXPECT_TRUE(row.Refresh(InfoOf({"A", 100, 400, 5000, 'N'})));
  // arb still refers to the row's own cell, so this reads the result of the latest refresh.
  EXPECT_FALSE(arb.showZero);
}

TEST(ImbalanceLayout, TheCatalogueHoldsEveryColumnAndANewWindowShowsTheImbalanceSet) {
  LayoutImbalanceWnd layout;
  EXPECT_EQ(layout.catalogue.size(), 29u);
  // A lookup gives a pointer that is null for an unknown set, so both are asserted before they are
  // dereferenced.
  ASSERT_TRUE(layout.FindColumnSet("Imbalance") && layout.FindColumnSet("Default"));
  EXPECT_EQ(*layout.FindColumnSet("Default"), *layout.FindColumnSet("Imbalance"));
  std::vector<std::string> captions;
  for (const ColumnSpec& spec : *layout.FindColumnSet("Default")) captions.push_back(spec.caption);
  EXPECT_EQ(captions, (std::vector<std::string>{"Symbol", "Buy Imbalance", "Sell Imbalance", "Net Imbalance",
                                                "Net Buy Imbalance", "Net Sell Imbalance", "Side", "Volume",
                                                "% of Vol", "Reference Price", "Time"}));
}

// ---- the window ------------------------------------------------------------------------------

class ImbalanceWindow : public quotetest::ServiceQuoteFixture {
 protected:
  // The rights and the layout maker must be in place before a test calls Open. Open is left to the
  // test, so that it can first narrow the rights or drop the connection.
  void SetUp() override {
    ServiceQuoteFixture::SetUp();
    plat::GuiApplication::EnsureCreated();
    QVConfig::current = &config_;
    quote_ = Connect("Quote", server_);
    quote_->SetImbalanceMarkets(true, true, true);
    marketData_.quoteService = [this] { return quote_; };
    // entitled_ is a reference to the set inside config_, so this assignment changes the trader's
    // rights themselves.
    entitled_ = {"IMBALANCE:N", "IMBALANCE:Q", "IMBALANCE:P"};
    host_.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 400), nullptr, 0);
    parent_.w = &host_;
    InstallImbalanceWnd();
  }
  void TearDown() override {
    // The window is closed before the configuration is withdrawn and the base fixture is taken
    // down.
    Close();
    SetLayoutTypeMaker("Order Imbalances", nullptr);
    QVConfig::current = nullptr;
    ServiceQuoteFixture::TearDown();
  }
  // Also used in the middle of a test to open a second window. Resetting wnd_ keeps TearDown from
  // deleting the same window twice, and a call with no window open just runs the pending events.
  void Close() {
    if (wnd_) {
      wnd_->DestroyWindow();
      delete wnd_;
      wnd_ = nullptr;
    }
    nettest::PumpPending();
  }
  QVImbalanceWnd& Open() {
    auto layout = CreateLayoutForType("Order Imbalances", &config_);
    EXPECT_TRUE(layout && nb_adt::is<LayoutImbalanceWnd>(*layout));
    layout->parentWindow = &parent_;
    layout->rect = RECT{0, 0, 748, 270};
    nbtest::TestWindowContext context(&config_, marketData_);
    wnd_ = static_cast<QVImbalanceWnd*>(layout->creator(context));
    EXPECT_TRUE(wnd_->Create(layout));
    nettest::PumpPending();
    return *wnd_;
  }
  // The simulator reports an imbalance as its wire carries it.
  void Publish(const std::string& symbol, int32_t buy, int32_t sell, char market, bool regulatory = false) {
    nbsim::quote::Encoder enc;
    nbsim::quote::Imbalance m;
    m.symbol = symbol;
    m.a = buy;
    m.b = sell;
    // Sizes of 0 on both sides are sent as '-', which is how a test clears a symbol. Equal sizes
    // above 0 clear it too, but are still sent as '+'.
    m.presence = buy || sell ? '+' : '-';
    m.number = 10000;
    m.hasPrice = m.hasCross = true;
    m.price1 = 20;
    m.char1 = 'C';
    m.kind = regulatory ? '1' : '0';
    m.cross = market;
    // ASSERT_TRUE returns from the function it stands in, which is why Publish returns void. A
    // failure here ends Publish but not the calling test.
    ASSERT_TRUE(server_.Send(enc.EncodeImbalance(m)));
  }
  // Reads the window's own map of lines and not the grid, so the result does not depend on when
  // the grid was last updated.
  std::set<std::string> Symbols() {
    std::set<std::string> out;
    for (const auto& [symbol, row] : wnd_->impl->symbols) out.insert(symbol);
    return out;
  }
  // The set must match exactly: a line too many fails the wait just as a missing one does.
  bool Shows(const std::set<std::string>& symbols) {
    return nettest::PumpUntil([&] { return Symbols() == symbols; });
  }
  // The caption after the 25 ms refresher has run.
  std::string CaptionNow() {
    // Moves the virtual clock on by the refresher's delay, so no real time has to pass.
    Advance(QVImbalanceWnd::kCaptionDelay);
    return wnd_->Caption();
  }
  UINT MenuState(CMenu& menu, UINT id) { return menu.GetMenuState(id, MF_BYCOMMAND); }

  nbtest::ParentWindowHost::Parent parent_;
  CWnd host_;
  QVConfig config_{"trader", true, nbtest::QuietSectionHosts()};
  // The imbalance entitlements of the trader's rights.
  std::set<std::string>& entitled_ = config_.Rights().MarketPerm.value;
  std::shared_ptr<ServiceQuote> quote_;
  // The session's host, handing the windows the test's quote service.
  nbtest::FakeMarketDataHost marketData_;
  QVImbalanceWnd* wnd_ = nullptr;
};

TEST_F(ImbalanceWindow, LinesOfEveryEntitledMarketShowAndAFilterShowsOnlyItsOwn) {
  QVImbalanceWnd& w = Open();
  Publish("IBM", 1000, 0, 'N');
  Publish("AMX", 0, 500, 'A');
  Publish("MSFT", 300, 0, 'Q');
  Publish("SMCP", 200, 0, 'S');
  Publish("SPY", 0, 100, 'P');
  Publish("ODD", 100, 0, 'X');    // no entitlement names this market
  Publish("AB.TEST", 100, 0, 'N');  // a test symbol
  ASSERT_TRUE(Shows({"IBM", "AMX", "MSFT", "SMCP", "SPY"}));
  // The second report of a symbol changes its line.
  Publish("IBM", 1000, 1500, 'N');
  // 1000 bought against 1500 sold turns IBM from a buy into a sell with a net of 500.
  ASSERT_TRUE(nettest::PumpUntil([&] { return w.impl->symbols["IBM"]->net == 500; }));
  // The second IBM report was sent after ODD and AB.TEST on the same connection, so those two have
  // been dealt with by now. A count of 5 shows that they were left out.
  EXPECT_EQ(w.GetShownRows().size(), 5u);
  // The buys are MSFT and SMCP; the sells are IBM after its change, AMX and SPY.
  EXPECT_EQ(CaptionNow(), "Order Imbalances - 5 symbols, 2 buy, 3 sell");

  // "Arca" alone: the window empties and the service's cache brings the Arca lines back.
  const struct {
    UINT command;
    std::set<std::string> shown;
  } steps[] = {{QVImbalanceWnd::kCmdArca, {"SPY"}},
               {QVImbalanceWnd::kCmdListed, {"IBM", "AMX", "SPY"}},
               {QVImbalanceWnd::kCmdArca, {"IBM", "AMX"}},
               {QVImbalanceWnd::kCmdSmallCap, {"IBM", "AMX", "SMCP"}},
               {QVImbalanceWnd::kCmdNasdaq, {"IBM", "AMX", "SMCP", "MSFT"}},
               {QVImbalanceWnd::kCmdListed, {"SMCP", "MSFT"}}};
  // Each command switches one filter on or off and the steps build on each other. Arca on shows
  // SPY, Listed on adds IBM and AMX, and Arca sent again takes SPY away. Markets 'N' and 'A' both
  // count as listed.
  for (const auto& step : steps) {
    w.SendMessage(WM_COMMAND, step.command, 0);
    // Straight after the command the window is either empty or already refilled. Lines left over
    // from the previous filter would fail here.
    EXPECT_TRUE(Symbols().empty() || Symbols() == step.shown);
    EXPECT_TRUE(Shows(step.shown)) << step.command;
  }
  CMenu menu;
  menu.CreatePopupMenu();
  w.BuildContextMenu(menu);
  // The check marks follow from the steps: Listed and Arca were each switched on and off again,
  // SmallCap and Nasdaq only on.
  EXPECT_EQ(MenuState(menu, QVImbalanceWnd::kCmdListed) & MF_CHECKED, 0u);
  EXPECT_NE(MenuState(menu, QVImbalanceWnd::kCmdNasdaq) & MF_CHECKED, 0u);
  EXPECT_NE(MenuState(menu, QVImbalanceWnd::kCmdSmallCap) & MF_CHECKED, 0u);
  EXPECT_EQ(MenuState(menu, QVImbalanceWnd::kCmdArca) & (MF_CHECKED | MF_GRAYED), 0u);
}

// A window opened while the quote connection is down (the service drops that subscription)
// shows the imbalances once the connection is back.
TEST_F(ImbalanceWindow, AWindowOpenedWhileTheQuoteConnectionIsDownFillsAfterTheNextLogin) {
  // The counts are taken before the disconnect, because the fixture's own connection has already
  // logged in; the waits look for one more than these.
  int lost = recorder_->Count(InternalMessages::kConnectionLost), logins = recorder_->Count(nbquotes::QuoteMessages::kRspLogin);
  server_.Disconnect();
  // The loss must have been noticed before the window opens, or the window would subscribe on a
  // connection that still looked alive.
  ASSERT_TRUE(nettest::PumpUntil([&] { return recorder_->Count(InternalMessages::kConnectionLost) == lost + 1; }));
  Open();
  quote_->Reconnect();
  // The report is sent only after the new login, so that there is a connected service to receive
  // it.
  ASSERT_TRUE(nettest::PumpUntil([&] { return recorder_->Count(nbquotes::QuoteMessages::kRspLogin) == logins + 1; }));
  Publish("IBM", 1000, 0, 'N');
  EXPECT_TRUE(Shows({"IBM"}));
}

TEST_F(ImbalanceWindow, WithoutTheNasdaqEntitlementARestoredWindowDropsThoseFilters) {
  entitled_ = {"IMBALANCE:N", "IMBALANCE:P"};
  QVImbalanceWnd& w = Open();
  // Settings saved while the user was entitled to everything.
  w.impl->INO.value = w.impl->ISO.value = w.impl->ILO.value = true;
  // The filters were set on the fields directly and not through the menu, so the saved string
  // holds two that this trader is not entitled to.
  const std::string saved = w.GetEmbedString(1);
  Close();
  QVImbalanceWnd& restored = Open();
  restored.SetEmbedString(1, saved);
  EXPECT_TRUE(restored.impl->ILO.value);
  EXPECT_FALSE(restored.impl->INO.value);
  EXPECT_FALSE(restored.impl->ISO.value);
  CMenu menu;
  menu.CreatePopupMenu();
  restored.BuildContextMenu(menu);
  // Nasdaq and SmallCap both depend on "IMBALANCE:Q", the one entitlement left out of the set, so
  // both items are grey.
  EXPECT_NE(MenuState(menu, QVImbalanceWnd::kCmdNasdaq) & MF_GRAYED, 0u);
  EXPECT_NE(MenuState(menu, QVImbalanceWnd::kCmdSmallCap) & MF_GRAYED, 0u);
  EXPECT_EQ(MenuState(menu, QVImbalanceWnd::kCmdListed) & MF_GRAYED, 0u);
  EXPECT_EQ(MenuState(menu, QVImbalanceWnd::kCmdArca) & MF_GRAYED, 0u);
  // Switches off the last filter still on. With none on, the window shows the markets the trader
  // is entitled to.
  restored.SendMessage(WM_COMMAND, QVImbalanceWnd::kCmdListed, 0);  // no filter on now
  Publish("MSFT", 300, 0, 'Q');
  Publish("SMCP", 200, 0, 'S');
  Publish("IBM", 100, 0, 'N');
  // MSFT and SMCP were sent ahead of IBM on the same connection, so once IBM shows, their absence
  // means they were refused and not merely late.
  ASSERT_TRUE(Shows({"IBM"}));
  Publish("SPY", 100, 0, 'P');
  ASSERT_TRUE(Shows({"IBM", "SPY"}));
}

TEST_F(ImbalanceWindow, TheCaptionCountsAndTheWindowEmptiesOnceEveryImbalanceHasCleared) {
  QVImbalanceWnd& w = Open();
  // With nothing to count, the caption ends after "symbols" and a space; the buy and sell counts
  // are left off.
  EXPECT_EQ(w.Caption(), "Order Imbalances - 0 symbols ");
  Publish("IBM", 1000, 0, 'N');
  ASSERT_TRUE(Shows({"IBM"}));
  EXPECT_EQ(CaptionNow(), "Order Imbalances - 1 symbol, 1 buy, 0 sell");
  Publish("GE", 0, 10, 'N');
  ASSERT_TRUE(Shows({"IBM", "GE"}));
  Publish("GE", 0, 0, 'N');
  ASSERT_TRUE(nettest::PumpUntil([&] { return w.impl->symbols["GE"]->net == 0; }));
  // A cleared line stays while another imbalance remains, and is not counted.
  EXPECT_EQ(CaptionNow(), "Order Imbalances - 1 symbol, 1 buy, 0 sell");
  // Equal sizes clear a line as well: 500 - 500 = 0. IBM was the last imbalance still open, so
  // this one brings on the reset.
  Publish("IBM", 500, 500, 'N');
  ASSERT_TRUE(nettest::PumpUntil([&] { return w.impl->symbols["IBM"]->net == 0; }));
  // The reset comes with the caption refresh: when that finds no open imbalance left, the lines
  // are dropped and the quiet time begins.
  Advance(QVImbalanceWnd::kCaptionDelay);
  EXPECT_TRUE(w.impl->resetting);
  EXPECT_TRUE(w.impl->symbols.empty());
  EXPECT_TRUE(w.GetShownRows().empty());
  // Through the quiet time the caption stays as the reset left it, then counts afresh.
  EXPECT_EQ(w.Caption(), "Order Imbalances - 0 symbols ");
  Publish("MSFT", 100, 0, 'Q');
  ASSERT_TRUE(Shows({"MSFT"}));
  Advance(QVImbalanceWnd::kCaptionDelay);
  // The MSFT line is taken in during the quiet time; just the caption holds back, even after its
  // usual delay has passed.
  EXPECT_EQ(w.Caption(), "Order Imbalances - 0 symbols ");
  // Ends the quiet time, after which the caption is counted again without a further report.
  Advance(QVImbalanceWnd::kResetQuiet);
  EXPECT_FALSE(w.impl->resetting);
  EXPECT_EQ(w.Caption(), "Order Imbalances - 1 symbol, 1 buy, 0 sell");
  Publish("GE", 0, 900, 'N');
  ASSERT_TRUE(Shows({"MSFT", "GE"}));
  EXPECT_EQ(CaptionNow(), "Order Imbalances - 2 symbols, 1 buy, 1 sell");
}

TEST_F(ImbalanceWindow, CopiesTakeTheConfiguredColumnsAndTheTopSymbolsSkipClearedLines) {
  QVImbalanceWnd& w = Open();
  // Nothing to copy yet.
  plat::SetClipboardText("before");
  Advance(QVImbalanceWnd::kCaptionDelay);
  w.SendMessage(WM_COMMAND, QVImbalanceWnd::kCmdCopyAllSymbols, 0);
  // With no symbols to copy, the command leaves the clipboard as it was instead of emptying it.
  EXPECT_EQ(plat::GetClipboardText(), "before");
  {
    CMenu menu;
    menu.CreatePopupMenu();
    w.BuildContextMenu(menu);
    EXPECT_NE(MenuState(menu, QVImbalanceWnd::kCmdSelectAll) & MF_GRAYED, 0u);
    EXPECT_NE(MenuState(menu, QVImbalanceWnd::kCmdCopy) & MF_GRAYED, 0u);
  }
  for (const auto& [symbol, buy] : std::vector<std::pair<const char*, int32_t>>{
           {"AAA", 100}, {"BBB", 0}, {"CCC", 300}, {"DDD", 400}, {"EEE", 0}, {"FFF", 600}, {"GGG", 700}, {"HHH", 800}})
    Publish(symbol, buy, 0, 'N');
  // BBB and EEE are sent with no shares on either side, yet still get lines, so the wait is for 8
  // and not 6.
  ASSERT_TRUE(nettest::PumpUntil([&] { return w.GetShownRows().size() == 8; }));
  // The returned caption is not needed; the call is there to let the pending refresh run.
  CaptionNow();
  // List order is arrival order.
  w.SendMessage(WM_COMMAND, QVImbalanceWnd::kCmdCopyTop5, 0);
  // The first five lines with an imbalance are taken, not the five largest: BBB and EEE are passed
  // over, and HHH would be the sixth.
  EXPECT_EQ(plat::GetClipboardText(), "AAA\r\nCCC\r\nDDD\r\nFFF\r\nGGG\r\n");
  w.SendMessage(WM_COMMAND, QVImbalanceWnd::kCmdCopyAllSymbols, 0);
  EXPECT_EQ(plat::GetClipboardText(), "AAA\r\nCCC\r\nDDD\r\nFFF\r\nGGG\r\nHHH\r\n");

  w.SendMessage(WM_COMMAND, QVImbalanceWnd::kCmdSelectAll, 0);
  const struct {
    std::string configuration, stored, firstLines;
  } copies[] = {
      {"", "N{symbol", "AAA\r\nBBB\r\n"},
      {"Y", "N{symbol", "AAA\r\nBBB\r\n"},
      {"Y{Symbol{Net Imbalance{SIDE", "Y{Symbol{Net Imbalance{SIDE",
       "symbol\tnet imbalance\tside\r\nAAA\t100\tBuy\r\nBBB\t\tCleared\r\n"},
      {"N{buy_imbalance{symbol", "N{buy_imbalance{symbol", "AAA\t100\r\nBBB\t\r\n"},
  };
  // The setting starts with Y or N for a row of names, followed by the columns, separated by '{'.
  // With no column named it falls back to "N{symbol". Names match in either case and with '_' for
  // a space. Columns come out in grid order, so "buy_imbalance{symbol" still copies the symbol
  // first. A zero size is copied as an empty field.
  for (const auto& c : copies) {
    w.impl->CCS.Set(c.configuration, true);
    w.SendMessage(WM_COMMAND, QVImbalanceWnd::kCmdCopy, 0);
    EXPECT_EQ(w.impl->CCS.value, c.stored) << c.configuration;
    EXPECT_EQ(plat::GetClipboardText().substr(0, c.firstLines.size()), c.firstLines) << c.configuration;
  }
  w.SendMessage(WM_COMMAND, QVImbalanceWnd::kCmdCopySymbols, 0);
  // Copying the selected symbols keeps the cleared lines BBB and EEE, unlike the two commands
  // above that skip them.
  EXPECT_EQ(plat::GetClipboardText(), "AAA\r\nBBB\r\nCCC\r\nDDD\r\nEEE\r\nFFF\r\nGGG\r\nHHH\r\n");

  // "Copy Configuration" runs the copy columns dialog and stores what the trader chose in it:
  // the names copied, the side besides the always-copied symbol.
  std::vector<std::string> offered;
  // -1 is no valid index, so the value 0 checked below proves that the dialog was found.
  int fixed = -1;
  // The dialog keeps the command from returning until it is closed, so its handling is queued
  // beforehand. The timer then fires inside the dialog's own event loop.
  QTimer::singleShot(0, [&] {
    for (HWND window : plat::TopLevelWindowsInZOrder())
      if (auto* dialog = dynamic_cast<QVCopyColumnsDlg*>(CWnd::FromHandle(window))) {
        for (const auto& column : dialog->columns) offered.push_back(column.caption);
        fixed = dialog->fixedIndex;
        // Everything is unticked first, so the result does not depend on the setting left by the
        // copies above.
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(QVCopyColumnsDlg::kClearAll, BN_CLICKED), 0);
        // A click toggles the box, so it is clicked only when it is not yet ticked.
        if (!dialog->copyNamesBox->checked) dialog->copyNamesBox->OnClicked();
        for (size_t i = 0; i < dialog->columns.size() && i < dialog->boxes.size(); ++i)
          if (dialog->columns[i].caption == "Side") dialog->boxes[i]->OnClicked();
        // OK closes the dialog. The lambda returns at once and does not touch the dialog or the
        // window list again.
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(plat::IDOK, BN_CLICKED), 0);
        return;
      }
  });
  w.SendMessage(WM_COMMAND, QVImbalanceWnd::kCmdCopyConfiguration, 0);
  // The dialog offers the 11 columns of the default set, with the first one, Symbol, fixed.
  EXPECT_EQ(offered.size(), 11u);
  EXPECT_EQ(fixed, 0);
  EXPECT_EQ(w.impl->CCS.value, "Y{Symbol{Side");

  // A report for a line already shown refreshes that line in place: its cells, the counts and
  // a copy read the newest report at once, before the grid's next pass; it stays one line.
  w.OnImbalance(InfoOf({"AAA", 150, 0, 10000}));
  // These reports go straight to OnImbalance with no pumping in between, so what is checked next
  // must already be done when the call returns.
  w.OnImbalance(InfoOf({"AAA", 250, 0, 10000}));
  const auto line = w.impl->symbols.at("AAA");
  const CellPtr buy = line->GetCell(im::COL_BUY_IMBALANCE);
  EXPECT_EQ(buy->GetText(), "250");
  w.impl->CCS.Set("N{buy_imbalance{symbol", true);
  w.SendMessage(WM_COMMAND, QVImbalanceWnd::kCmdCopy, 0);
  // Nine characters make up the whole first line: three for AAA, a tab, three for 250, and CR LF.
  EXPECT_EQ(plat::GetClipboardText().substr(0, 9), "AAA\t250\r\n");
  w.OnImbalance(InfoOf({"AAA", 350, 0, 10000}));
  // line and buy were fetched before this report, so seeing 350 through them shows that the same
  // row and cell were updated.
  EXPECT_EQ(line->net, 350);
  EXPECT_EQ(buy->GetText(), "350");
  EXPECT_EQ(w.impl->symbols.at("AAA"), line);
  EXPECT_EQ(w.impl->symbols.count("AAA"), 1u);
}

}  // namespace
