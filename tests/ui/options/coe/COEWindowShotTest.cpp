// The complex order window through the Qt backend with a pinned font, against golden images
// (NB_UPDATE_GOLDENS=1 rewrites them): two legs of a call spread with their quotes, one
// followed, the equity leg, the amounts at the Pay marker, a hovered quote cell, the footer's
// net prices and a status text; and the single-leg layout.
#include <gtest/gtest.h>

#include "tests/support/FreshDrawServices.h"
#include "tests/support/NeedsFacility.h"

#include <cstdlib>
#include <memory>
#include <initializer_list>
#include <filesystem>
#include <utility>

// The runtime's headers before Qt's, whose keyword macros ("slots") would rewrite them.
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "platform/gui/DrawPlatformServices.h"
#include "platform/gui/GuiApplication.h"
#include "runtime/DpiPoints.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/HostFrameWnd.h"
#include "tests/support/PictureCompare.h"
#include "tests/ui/draw/PngFile.h"
#include "ui/controls/EditDrop.h"
#include "ui/controls/EditSpin.h"
#include "ui/draw/ClickText.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/options/coe/COEInternal.h"
#include "ui/options/coe/NBComplexOptionOrderEntryWnd.h"

#include "tests/support/PinnedShotFont.h"

#include "platform/gui/QtWindowBackend.h"
#include "tests/support/QtWindowShot.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::LayoutCOE;

using nbconfig::QVConfig;
using plat::CRect;
using plat::RECT;
using nbui::controls::EditDrop;

using nbrt::StrandPtr;
using nbui::options::NBComplexOptionOrderEntryImpl;
using nbui::options::NBComplexOptionOrderEntryWnd;
namespace coentry = nbui::options::coentry;

using nbrt::SetScreenDpiProvider;

namespace coeshot {
namespace {

using Host = nbtest::HostFrameWnd;

// Puts the window on the real Qt backend with everything that could change a pixel held fixed. The
// backend, the DPI provider, the current configuration and the strand source are process-wide, so
// TearDown has to undo what SetUp installs.
struct COEWindowShot : testing::Test {
  std::unique_ptr<nbtest::PinnedShotFont> font;
  plat::WindowBackend* previous = nullptr;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  const nbtest::FreshDrawServicesAfterwards freshAfterwards;

  void SetUp() override {
    NB_NEED(nbtest::PinnedShotFont::Available(), "pinned test font missing: " << nbtest::kShotFontFile);
    EnsureGuiTestApp();
    rt_test::AttachMain();
    plat::GuiApplication::EnsureCreated();
    font = std::make_unique<nbtest::PinnedShotFont>();
    ASSERT_TRUE(font->ok());
    // Sizes depend on the DPI; without a fixed value the pictures would change with the screen of
    // the machine.
    SetScreenDpiProvider([] { return std::pair<int, int>{96, 96}; });
    plat::InstallPlatformServices(nullptr);
    // Read before the switch on the next line, as TearDown puts this backend back.
    previous = plat::CurrentBackend();
    plat::SetBackend(&plat::GuiApplication::Instance()->Backend());
    QVConfig::current = &config;
    NBComplexOptionOrderEntryWnd::DrawStrandSource() = [](nbbusiness::Application*) { return StrandPtr(); };
  }
  void TearDown() override {
    NBComplexOptionOrderEntryWnd::DrawStrandSource() = nullptr;
    QVConfig::current = nullptr;
    // TearDown also runs when SetUp ended early. previous is then still null, the backend was
    // never switched, and there is nothing to put back.
    if (previous == nullptr) return;
    plat::SetBackend(previous);
    SetScreenDpiProvider(nullptr);
    font.reset();
  }
  // A leg row as the chain would have filled it.
  static void Leg(NBComplexOptionOrderEntryImpl& m, int r, int32_t side, double strike, double bid, double ask,
                  const char* price) {
    // The count only grows, so rows may be filled in any order.
    m.legCount = std::max(m.legCount, r + 1);
    // Strike 50 gives the digits 00050000. The fixed zeros fit two-digit strikes only, and a
    // fraction is cut off, so 52.5 would read as 52.
    m.legOptionSymbols[r] = "XYZ  270115C000" + std::to_string(static_cast<int>(strike)) + "000";
    m.legCallPut[r] = 'C';
    m.legExpirations[r] = 1;
    m.legExpirationTexts[r] = "Jan 15 '27";
    m.legStrikes[r] = strike;
    m.legStrikeTexts[r] = coentry::FormatDecimals(strike, 2, 2);
    m.legContractTexts[r] = "XYZ";
    m.legSides[r] = side;
    m.legSideTexts[r] = coentry::SideCaption(side, false);
    m.legRatios[r] = 1;
    m.legBids[r] = bid;
    m.legAsks[r] = ask;
    // For 2.10 and 2.20 the mid is 2.15, and the last price is set to 2.11, so the four quote
    // columns show different numbers.
    m.legMids[r] = (bid + ask) / 2;
    m.legLasts[r] = bid + 0.01;
    // The fields above hold the row's data and the drops hold what is drawn, so both are filled
    // with the same texts. The expiration and strike lists get their entry before it is selected.
    m.legTypeDrops[r]->Select("Call");
    m.legExpirationDrops[r]->SetItems({EditDrop::Entry("Jan 15 '27", 600000 + 1000 * r)});
    m.legExpirationDrops[r]->Select("Jan 15 '27");
    m.legStrikeDrops[r]->SetItems({EditDrop::Entry(m.legStrikeTexts[r], 700000 + 1000 * r)});
    m.legStrikeDrops[r]->Select(m.legStrikeTexts[r]);
    m.legContractDrops[r]->Select("Std");
    m.legSideDrops[r]->Select(m.legSideTexts[r]);
    m.legRatioSpins[r]->SetText("1");
    m.SetLegPriceText(price, coentry::kLegPriceId + r);
  }
};

}  // namespace

TEST_F(COEWindowShot, ACallSpreadWithItsEquityLegAndTheSingleLegLayout) {
  Host host;
  ASSERT_TRUE(host.CWnd::CreateEx(0, "H", "", WS_POPUP, CRect(0, 0, 900, 460), nullptr, 0));
  auto kind = std::make_shared<LayoutCOE>();
  kind->parentWindow = &host;
  kind->rect = RECT{0, 0, 900, 460};
  kind->linkMode = 0;
  NBComplexOptionOrderEntryWnd window{nbtest::TestContext()};
  ASSERT_TRUE(window.Create(kind));
  host.ShowWindow(SW_SHOW);
  // The window lays itself out and applies its settings from the event loop. Values written before
  // that could be overwritten by the first pass.
  ASSERT_TRUE(rt_test::PumpUntil([&] { return window.laidOut && window.IsSettingsActive(); }));
  NBComplexOptionOrderEntryImpl& m = *window.impl;
  // Prices as typed: none is filled from the quotes.
  m.buyPriceBasis = m.sellPriceBasis = -1;
  m.autoPrice.fill(false);
  m.underlierSymbol = "XYZ";
  m.symbolDrop->Select("XYZ");
  m.underlierBid = 50.10;
  m.underlierAsk = 50.14;
  m.underlierMid = 50.12;
  m.underlierLast = 50.11;
  window.underlierDescription = "XYZ Corp";
  // The two rows and the entry row below them, as adding the legs attaches them.
  for (int r = 1; r < 3; ++r)
    for (nbui::draw::IWindowElement* e :
         std::initializer_list<nbui::draw::IWindowElement*>{m.legButtons[r].get(), m.legTypeDrops[r].get(),
                                                                 m.legExpirationDrops[r].get(), m.legStrikeDrops[r].get(),
                                                                 m.legContractDrops[r].get(), m.legSideDrops[r].get(),
                                                                 m.legRatioSpins[r].get(), m.legPriceSpins[r].get()})
      e->AttachTo(&window);
  // Buying the 50 call at 2.15 and selling the 55 call at 0.95 costs 1.20 net. Row 2 was attached
  // above but gets no data and stays the empty entry row.
  Leg(m, 0, coentry::kBuyOpen, 50, 2.10, 2.20, "2.15");
  Leg(m, 1, coentry::kSellOpen, 55, 0.90, 1.00, "0.95");
  m.legPriceFromAsk[0] = true;
  // The equity leg has to be switched on before its shares, side and price are entered. With the
  // quantity of 2 these complete the order.
  m.ToggleEquityLeg(m.equityLegButton.get());
  m.OnEquitySharesChosen("100");
  m.OnMenuCommand("Buy", 1201);
  m.SetEquityPriceText("50.14", coentry::kEquityPriceId);
  m.SetQuantityText("2");
  window.ScheduleSettingsApply();
  // Used only as failure text: if the order is not ready to send, the message shows what the last
  // recompute found.
  const auto state = [&] {
    std::string out = "equity " + std::to_string(window.lastRecompute.equityCode) + " bits";
    for (uint32_t b : window.lastRecompute.bits) out += " " + std::to_string(b);
    return out;
  };
  // Runs the scheduled apply at once, so the test does not depend on when its timer fires.
  window.OnEmbedApply();
  ASSERT_TRUE(m.goEnabled) << state();
  // The footer's net prices as the refresh writes them from the legs' quotes.
  window.footerPrices = {"51.20", "51.29", "51.38"};
  // Repeats the three prices as one line with the middle one in brackets; 51.29 is halfway between
  // the other two. Both fields are set by hand and have to agree, and the regions are placed
  // afterwards.
  window.footerText = "51.20  (51.29)  51.38";
  window.PlaceFooterRegions();
  m.SetStatusText("Order Requested");
  // Moves the mouse to a point 3 pixels inside the bid cell of row 1, so that the picture shows
  // this cell as hovered.
  window.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(window.QuoteCellRect(1, NBComplexOptionOrderEntryWnd::kQuoteBid).left + 3,
                                                 window.QuoteCellRect(1, NBComplexOptionOrderEntryWnd::kQuoteBid).top + 3));
  // Lays out and invalidates the whole window after the last change, so the grab does not show
  // areas painted from an earlier state.
  window.LayOut();
  window.InvalidateWhole();
  const PngImage spread = nbtest::GrabWindowShot(host);
  // Written before the comparison, so the picture is there to look at even when it does not match.
  // Without NB_SHOT_DIR nothing is written.
  if (const char* dir = std::getenv("NB_SHOT_DIR")) WritePng(std::string(dir) + "/coe_call_spread.png", spread);
  // The comparison returns an empty text for a match and otherwise the reason. A mismatch does not
  // end the test, so the second layout is still compared.
  EXPECT_EQ(CompareWithGolden("coe_call_spread", spread, nbtest::kWindowShotTolerance), "");

  m.SetEntryMode(coentry::kSingle);
  window.ScheduleSettingsApply();
  // The mode change and the removal of the second leg arrive through the event loop, so the test
  // waits for both before it lays out the single-leg window.
  ASSERT_TRUE(rt_test::PumpUntil([&] { return m.orderMode == coentry::kSingle && m.legCount <= 1; }));
  window.OnEmbedApply();  // the same apply whenever its timer runs
  window.LayOut();
  window.InvalidateWhole();
  const PngImage single = nbtest::GrabWindowShot(host);
  if (const char* dir = std::getenv("NB_SHOT_DIR")) WritePng(std::string(dir) + "/coe_single_leg.png", single);
  EXPECT_EQ(CompareWithGolden("coe_single_leg", single, nbtest::kWindowShotTolerance), "");
  // Destroyed explicitly while its parent, the host, still exists.
  window.DestroyWindow();
}

}  // namespace coeshot
