// The order ticket window through the fake backend: the controls of each kind, the layout
// pass, the keys, ticket editing and the settings apply.
#include "ui/orderentry/QVOrderEntryWnd2.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include "config/ConfigText.h"
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Business/accounts/PendingSupervisor.h"
#include "Business/marketdata/Quote.h"
#include "Business/orderentry/OrderEntryRecords.h"
#include "commands/Command.h"
#include "config/QVConfigCommandSettings.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTrading.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/QueuePump.h"
#include "ui/controls/EditDrop.h"
#include "ui/controls/EditSpin.h"
#include "Business/quotes/QuoteMessages.h"
#include "ui/controls/NBFont.h"
#include "ui/controls/QVComboCtrl.h"
#include "ui/controls/QVResources.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/DEText.h"
#include "ui/draw/GraphicsUnits.h"
#include "ui/draw/TextMeasurer.h"
#include "ui/draw/UIStyle.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/base/Increments.h"
#include "ui/orderentry/OrderEntryRoutesPage.h"
#include "ui/orderentry/OrderEntrySend.h"
#include "ui/orderentry/OrderEntryWndMakers.h"
#include "ui/frame/main/LayoutTypes.h"
#include "tests/ui/orderentry/OrderEntryWndTestSupport.h"
#include "tests/support/NoCurrentConfig.h"
#include "tests/support/IncrementSettings.h"


using nbconfig::rgb_color;
namespace cfgtext = nbconfig::cfgtext;
using plat::CWnd;
using plat::MSG;
using plat::RECT;
using nbui::draw::ClearUIStyleSettings;
using nbui::draw::ClickText;
using nbui::draw::GetUIStyle;
using nbui::draw::InterpolateColor;
using nbui::draw::SetUIStyle;
using nbui::controls::EditDropImpl;
using nbui::controls::EditSpin;
using nbui::controls::EditSpinImpl;
using nbui::controls::QVComboCtrl;

using nbui::orderentry::BuildOrderCommand;
using nbui::orderentry::FittedFontPoints;
using nbui::orderentry::OrderSendBuild;
using nbui::orderentry::OrderSendContext;
using nbui::orderentry::OrderTypeFromTags;
using nbui::orderentry::QVOrderEntryWnd2;
using nbui::orderentry::UpdateOrderEntryWindows;
using nbui::orderentry::ValueOrderEntrySetFlags;
namespace oew = nbui::orderentry::oew;

using nbrt::SetScreenDpiProvider;

using nbmarketdata::EraseTierSize;
using nbmarketdata::Quote;

using nborderentry::OrderEntryDefaults;
using nborderentry::OrderEntrySetFlags;
using nborderentry::OverrideParams;

namespace {

using oewtest::TicketFixture;

TEST_F(TicketFixture, EachKindHasItsOwnControlSet) {
  const std::set<int> classic{10911, 10915, 10917, 10913, 10920, 10921, 10922,
                              10918, 10914, 10912, 10919, 10923, 10934, 30642};
  const std::set<int> grid{10918, 10913, 10920, 10912, 10919, 10921, 10922, 10914, 10923,
                           11273, 11274, 10900, 10925, 10926, 30642, 10934};
  const std::map<std::string, std::set<int>> byType{
      {"Order Entry 2", classic}, {"Order Entry 4", grid}, {"Order Modification", grid}, {"Order", grid}};
  for (const auto& [type, ids] : byType) {
    SCOPED_TRACE(type);
    auto w = Open(type);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->ControlIds(), ids);
    auto& impl = w->Impl();
    // Each drawn control sits in exactly one kind map.
    for (int id : ids) {
      const int maps = int(impl.dropsById.count(id)) + int(impl.spinsById.count(id)) +
                       int(impl.buttonsById.count(id)) + int(impl.legacyById.count(id));
      EXPECT_EQ(maps, 1) << id;
    }
    EXPECT_EQ(impl.labelsById.size(), impl.newStyle ? 12u : 0u);
    EXPECT_EQ(w->IsModifyMode(), type == "Order Modification");
    if (impl.newStyle) EXPECT_EQ(impl.sendButton->DEText::text, type == "Order Modification" ? "Modify" : "Go");
    EXPECT_EQ(QVOrderEntryWnd2::All().count(w.get()), 1u);
  }
  EXPECT_TRUE(QVOrderEntryWnd2::All().empty());
}

// Changing "OEWindowUseGoButton" reaches an open grid ticket at its next settings pass: its
// Buy button sends or only chooses the side, and the ticket is laid out for the other rows.
TEST_F(TicketFixture, AChangedGoButtonSettingReachesAnOpenGridTicket) {
  for (bool go : {false, true}) {
    SCOPED_TRACE(go ? "Go button on" : "Go button off");
    config.Settings().OEWindowUseGoButton.Set(!go, true);
    auto w = Open("Order Entry 4", RECT{0, 0, 417, 150});
    ASSERT_TRUE(w);
    ASSERT_EQ(w->useGoButton, !go);
    config.Settings().OEWindowUseGoButton.Set(go, true);
    const int64_t layouts = w->Impl().layoutCount;
    w->ApplyOrderEntrySettings();
    EXPECT_EQ(w->useGoButton, go);
    EXPECT_GT(w->Impl().layoutCount, layouts);
    int sends = 0;
    oewtest::CountSends(*w, sends);
    w->Impl().buyButton->onClick(w->Impl().buyButton.get());
    EXPECT_EQ(sends, go ? 0 : 1);
  }
  // The modification ticket keeps its Go button.
  config.Settings().OEWindowUseGoButton.Set(false, true);
  auto m = Open("Order Modification");
  ASSERT_TRUE(m);
  m->ApplyOrderEntrySettings();
  EXPECT_TRUE(m->useGoButton);
}

// Once made, a modification ticket joins its modifier (clearing the answered flag) and takes the
// modifier's request record: symbol, side, prices, commission per share and commission, size,
// order type and time in force.
TEST_F(TicketFixture, TheModificationTicketTakesTheRequestRecordWithItsCommissions) {
  auto made = nbui::frame::CreateLayoutForType("Order Modification", &config);
  ASSERT_TRUE(made);
  auto layout = std::static_pointer_cast<nbui::frame::LayoutOrderModification>(made);
  layout->parentWindow = &host;
  auto modifier = std::make_shared<nbaccounts::OrderModifier>();
  auto current = std::make_shared<nbaccounts::OrderModifierValues>();
  current->symbol = "MSFT";
  current->side = 'S';
  current->price = 41.5;
  current->stopPrice = 41.25;
  current->commissionPerShare = 0.005;
  current->commission = 1.5;
  current->size = 300;
  current->visibleSize = 100;
  current->orderType = "Stop Limit";
  current->route = "ARCA";
  current->timeInForce = 60;
  modifier->current = current;
  modifier->answered = true;
  layout->modifier = modifier;
  std::unique_ptr<QVOrderEntryWnd2> w(nbui::orderentry::AsOrderEntryWnd(layout->creator(nbtest::TestContext())));
  ASSERT_TRUE(w && w->Create(layout));
  fake.Pump();
  nbtest::PumpPending();
  // The ticket joins the modifier's callbacks and clears its answered flag.
  EXPECT_EQ(modifier->Callbacks(), std::vector<nbaccounts::OrderModifierCallback*>{w.get()});
  EXPECT_FALSE(modifier->answered);
  const OrderEntryDefaults& t = w->Ticket();
  EXPECT_EQ(t.symbol, "MSFT");
  EXPECT_EQ(t.side, 'S');
  EXPECT_DOUBLE_EQ(t.price, 41.5);
  EXPECT_DOUBLE_EQ(t.secondaryPrice, 41.25);
  EXPECT_DOUBLE_EQ(t.unitValue, 0.005);
  EXPECT_DOUBLE_EQ(t.totalValue, 1.5);
  EXPECT_EQ(t.size, 300);
  EXPECT_EQ(t.orderType, "Stop Limit");
  EXPECT_EQ(t.tifSeconds, 60);
  modifier->RemoveCallback(w.get());
}

TEST_F(TicketFixture, ModificationTicketIsTheCurrentOneAndBuyNeverSends) {
  auto w = Open("Order Modification");
  EXPECT_EQ(QVOrderEntryWnd2::CurrentModification(), w.get());
  EXPECT_TRUE(w->useGoButton);
  int sends = 0;
  oewtest::CountSends(*w, sends);
  w->Ticket().side = 'S';
  w->Impl().buyButton->onClick(w->Impl().buyButton.get());
  EXPECT_EQ(w->Ticket().side, 'B');
  EXPECT_EQ(sends, 0);
  w.reset();
  EXPECT_EQ(QVOrderEntryWnd2::CurrentModification(), nullptr);
}

}  // namespace

namespace {

using oewtest::TicketFixture;

TEST_F(TicketFixture, ClassicColumnAt96Dpi) {
  config.Rights().UserRightsDVP.Set(true, true);  // the DVP row makes the tenth
  auto w = Open("Order Entry 2", RECT{0, 0, 200, 200});
  ASSERT_TRUE(w);
  w->SetWindowPos(static_cast<const CWnd*>(nullptr), 0, 0, 200, 200, SWP_NOZORDER | SWP_NOACTIVATE);
  w->Impl().relayoutAsked = true;
  w->ApplyOrderEntrySettings();
  const auto& ctx = w->Impl().lastLayout;
  ASSERT_EQ(ctx.client.right, 200);
  ASSERT_EQ(ctx.client.bottom, 200);
  // Ten rows: side, price, stop price or the commission pair, order type, market, size, display
  // size, time in force, send, and the DVP row only with the right.
  std::vector<int> tops;
  for (int id : {10911, 10915, 10913, 10920, 10918, 10914, 10912, 10919, 10923, 10934}) {
    const auto& p = ctx.placements.at(id);
    if (!p.visible) continue;
    EXPECT_EQ(p.rect.bottom - p.rect.top, 15) << id;
    tops.push_back(p.rect.top);
  }
  ASSERT_EQ(tops.size(), 10u);
  EXPECT_EQ(tops.front(), 25);
  for (size_t k = 1; k < tops.size(); ++k) EXPECT_EQ(tops[k] - tops[k - 1], 17);
  EXPECT_EQ(ctx.fontSize, 8);
  EXPECT_FALSE(ctx.placements.at(30642).visible);
  // The send button keeps the middle third.
  const RECT send = ctx.placements.at(10934).rect;
  EXPECT_EQ(send.left, 5 + 190 / 3);
  EXPECT_EQ(send.right, 195 - 190 / 3);
}

// The classic controls take bold Arial from 8 pixels (the market from 6) up to the font size of
// the layout pass, which grows with the ticket.
TEST_F(TicketFixture, ClassicControlsFitTheirTextUpToTheColumnsFontSize) {
  for (const RECT size : {RECT{0, 0, 200, 200}, RECT{0, 0, 480, 390}}) {
    SCOPED_TRACE(size.right);
    auto w = Open("Order Entry 2", size);
    ASSERT_TRUE(w);
    w->SetWindowPos(static_cast<const CWnd*>(nullptr), 0, 0, size.right, size.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    w->Impl().relayoutAsked = true;
    w->ApplyOrderEntrySettings();
    const double fontSize = w->Impl().lastLayout.fontSize;
    ASSERT_GE(fontSize, 8);
    if (size.right > 200) EXPECT_GT(fontSize, 12) << "a large ticket's font outgrows the controls' own default";
    for (auto& [id, c] : w->Impl().legacyById) {
      EXPECT_EQ(c->fontFace, "Arial") << id;
      EXPECT_EQ(c->smallestSize, id == 10914 ? 6 : 8) << id;
      EXPECT_EQ(c->largestSize, static_cast<int>(fontSize)) << id;
    }
  }
}

TEST_F(TicketFixture, ShiftEnterIsTheGridTicketsAndNotTheClassicOnes) {
  int sends = 0;
  for (const char* type : {"Order Entry 2", "Order Entry 4"}) {
    SCOPED_TRACE(type);
    auto w = Open(type);
    oewtest::CountSends(*w, sends);
    sends = 0;
    MSG m{};
    m.hwnd = w->GetSafeHwnd();
    m.message = WM_KEYDOWN;
    m.wParam = VK_RETURN;
    plat::KeyState::SetDown(VK_SHIFT, true);
    const BOOL consumed = w->PreTranslateMessage(&m);
    const bool grid = std::string(type) == "Order Entry 4";
    EXPECT_EQ(consumed != FALSE, grid);
    EXPECT_EQ(sends, grid ? 1 : 0);
    // An auto-repeated Enter sends nothing while "AllowEnterKeyRepeats" is off.
    m.lParam = 1 << 30;
    sends = 0;
    w->PreTranslateMessage(&m);
    EXPECT_EQ(sends, 0);
    plat::KeyState::Clear();
  }
}

TEST_F(TicketFixture, BuyButtonRightPutsSellFirstAndBuyOnTheSendEdge) {
  for (bool right : {false, true}) {
    SCOPED_TRACE(right);
    config.Trading().OEBuyBtnRight.Set(right, true);
    auto w = Open("Order Entry 4", RECT{0, 0, 417, 150});
    w->useGoButton = true;
    w->Impl().relayoutAsked = true;
    w->ApplyOrderEntrySettings();
    const auto& ctx = w->Impl().lastLayout;
    const RECT buy = ctx.placements.at(11273).rect, sell = ctx.placements.at(11274).rect;
    EXPECT_EQ(buy.left > sell.left, right);
    EXPECT_EQ((right ? buy : sell).right, ctx.placements.at(10934).rect.right);
  }
}

TEST_F(TicketFixture, HiddenControlsHideTheirLabels) {
  auto w = Open("Order Entry 4", RECT{0, 0, 417, 150});
  auto& impl = w->Impl();
  oewtest::AllowDoneTrades(*w);
  w->Ticket().orderType = "Done Trade";  // with "SHCM" on, the commission pair replaces the stop price
  impl.relayoutAsked = true;
  w->ApplyOrderEntrySettings();
  const auto& ctx = impl.lastLayout;
  EXPECT_FALSE(ctx.placements.at(10920).visible);
  EXPECT_EQ(impl.labelsById.at(10920)->visible, 0);
  EXPECT_TRUE(ctx.placements.at(10921).visible);
  EXPECT_EQ(impl.labelsById.at(10921)->visible, 1);
  // The commission pair takes the display size's and time in force's rooms.
  EXPECT_FALSE(ctx.placements.at(10919).visible);
  EXPECT_EQ(impl.labelsById.at(10919)->visible, 0);
  EXPECT_FALSE(ctx.placements.at(10923).visible);
}

TEST_F(TicketFixture, TheApplySkipsTheLayoutPassWhenNothingItReadsChanged) {
  auto w = Open("Order Entry 4", RECT{0, 0, 417, 150});
  auto& impl = w->Impl();
  oewtest::AllowDoneTrades(*w);
  w->ApplyOrderEntrySettings();
  const int64_t passes = impl.layoutCount;
  w->ApplyOrderEntrySettings();
  w->Ticket().price = 12.5;
  w->ApplyOrderEntrySettings();
  EXPECT_EQ(impl.layoutCount, passes);
  const struct {
    const char* what;
    std::function<void()> change;
  } rows[] = {
      {"size", [&] { w->SetWindowPos(static_cast<const CWnd*>(nullptr), 0, 0, 450, 160, SWP_NOZORDER); }},
      {"show switch", [&] { impl.settings.display[6].Set(false, true); }},
      {"order type", [&] { w->Ticket().orderType = "Done Trade"; }},
      {"button order", [&] { config.Trading().OEBuyBtnRight.Set(!config.Trading().OEBuyBtnRight.value, true); }},
      {"restyle", [&] { w->ApplyStyle(true); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const int64_t before = impl.layoutCount;
    row.change();
    w->ApplyOrderEntrySettings();
    EXPECT_EQ(impl.layoutCount, before + 1);
  }
}

}  // namespace

namespace {

using oewtest::TicketFixture;

// A route command's flags on the ticket end when the trader picks an order type from the drop:
// the type is then checked against the offer again and the ticket sends a plain order.
TEST_F(TicketFixture, ChoosingAnOrderTypeDropsTheFlagsARouteCommandSet) {
  auto w = Open("Order Entry 4", RECT{0, 0, 417, 150});
  ASSERT_TRUE(w);
  auto& t = w->Ticket();
  auto flags = std::make_shared<OverrideParams>();
  flags->addOnly = true;
  flags->fromRouteCommand = 1;
  t.overrideParams = flags;
  t.orderType = "ROUT-A";
  w->ApplyOrderEntrySettings();
  ASSERT_EQ(t.orderType, "ROUT-A") << "a route command's type stands while its flags are on the ticket";
  w->OnOrderTypeChosen("Limit");
  EXPECT_EQ(t.overrideParams, nullptr);
  EXPECT_EQ(t.orderType, "Limit");
  OrderSendContext context;
  OrderEntrySetFlags policy;
  policy.modes[OrderEntrySetFlags::kOrderType] = 1;
  context.commandPolicy = &policy;
  context.groupSymbol = "IBM";
  const OrderSendBuild build = BuildOrderCommand(t, context);
  ASSERT_NE(build.command, nullptr);
  EXPECT_EQ(build.command->GetType(), "Custom");
}

// The market drop takes typed markets only while the route list is free text: "Limit" offers
// it, "Add Only" (two fixed venues) does not.
TEST_F(TicketFixture, TheMarketDropTakesTypingOnlyForAFreeTextRouteList) {
  auto w = Open("Order Entry 4", RECT{0, 0, 417, 150});
  ASSERT_TRUE(w);
  auto& impl = w->Impl();
  impl.routeState.sources.equityCommands = true;
  impl.sourcesStale = false;
  w->Ticket().symbol = "MSFT";
  for (const char* type : {"Add Only", "Limit", "Add Only"}) {
    SCOPED_TRACE(type);
    w->OnOrderTypeChosen(type);
    const bool free = impl.routeState.machine.params.route.freeText;
    EXPECT_EQ(free, std::string(type) == "Limit");
    EXPECT_EQ(impl.marketDrop->Impl().type, free ? EditDropImpl::editable : EditDropImpl::drop_only);
  }
}

TEST_F(TicketFixture, EditingHandlersKeepTheTicketInStep) {
  auto w = Open("Order Entry 4", RECT{0, 0, 417, 150});
  auto& impl = w->Impl();
  auto& t = w->Ticket();
  impl.routeState.sources.trailingStops = impl.routeState.sources.stopOrders = true;
  impl.sourcesStale = false;
  // "Trailing Stop" shows 0.1 and makes the price read-only.
  w->OnOrderTypeChosen("Trailing Stop");
  EXPECT_EQ(t.secondaryPrice, 0.1);
  EXPECT_EQ(cfgtext::ParseDoubleText(impl.stopPriceSpin->GetText()), 0.1);
  EXPECT_TRUE(impl.priceSpin->Impl().disabled);
  // A "Stop Limit" price change moves the stop by the same amount.
  w->OnOrderTypeChosen("Stop Limit");
  w->OnPriceText("10.00");
  w->OnStopPriceText("9.90");
  w->OnPriceText("10.50");
  EXPECT_DOUBLE_EQ(t.price, 10.5);
  EXPECT_DOUBLE_EQ(t.secondaryPrice, 10.4);
  // "Done Trade": commission = size × per share, whichever is edited.
  oewtest::AllowDoneTrades(*w);
  t.orderType = "Done Trade";
  const struct {
    const char* what;
    EditSpin* spin;
    const char* text;
    void (QVOrderEntryWnd2::*handler)(const std::string&);
    int32_t size;
    double perShare, commission;
  } rows[] = {
      {"size", impl.sizeSpin.get(), "200", &QVOrderEntryWnd2::OnSizeText, 200, 0.01, 2.0},
      {"per share", impl.commissionPerShareSpin.get(), "0.02", &QVOrderEntryWnd2::OnCommissionPerShareText, 200,
       0.02, 4.0},
      {"commission", impl.commissionSpin.get(), "6", &QVOrderEntryWnd2::OnCommissionText, 200, 0.03, 6.0},
  };
  t.size = 100;
  t.unitValue = 0.01;
  t.totalValue = 1.0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    row.spin->SetText(row.text);
    (w.get()->*row.handler)(row.text);
    EXPECT_EQ(t.size, row.size);
    EXPECT_DOUBLE_EQ(t.unitValue, row.perShare);
    EXPECT_DOUBLE_EQ(t.totalValue, row.commission);
  }
  // With size 0 the per-share value stays as it was (no inf or NaN into the command).
  t.size = 0;
  impl.commissionSpin->SetText("5");
  w->OnCommissionText("5");
  EXPECT_DOUBLE_EQ(t.unitValue, 0.03);
  EXPECT_DOUBLE_EQ(t.totalValue, 5.0);
}

// Shares typed into the ticket stay shown once the edit closes, and Visible, which followed
// them, shows what the ticket holds (the typed size was sent while Shares showed the old 100).
TEST_F(TicketFixture, TypedSharesStayShownAndVisibleFollowsThem) {
  auto w = Open("Order Entry 4", RECT{0, 0, 417, 190});
  ASSERT_TRUE(w);
  auto& impl = w->Impl();
  auto& t = w->Ticket();
  t.size = t.displaySize = 100;
  w->ApplyOrderEntrySettings();
  ASSERT_EQ(impl.sizeSpin->GetText(), "100");
  EditSpinImpl& shares = impl.sizeSpin->Impl();
  shares.StartEditing();
  ASSERT_TRUE(shares.editing);
  shares.edit->SetWindowText("10000");
  // Enter, as a click elsewhere commits too.
  shares.CommitEdit();
  shares.EndEditing();
  fake.Pump();
  EXPECT_EQ(t.size, 10000);
  EXPECT_EQ(t.displaySize, 10000);
  EXPECT_EQ(impl.sizeSpin->GetText(), "10000");
  EXPECT_EQ(impl.displaySizeSpin->GetText(), "10000");
  // A later pass keeps both.
  w->ApplyOrderEntrySettings();
  EXPECT_EQ(impl.sizeSpin->GetText(), "10000");
  EXPECT_EQ(impl.displaySizeSpin->GetText(), "10000");
}

// A price step asked by a key (the tier box's up step) while 23.00 is typed in the ticket's
// open price editor: the box shows the price the ticket holds, the one Go sends.
TEST_F(TicketFixture, APriceStepWhileAPriceIsTypedShowsThePriceTheTicketHolds) {
  auto w = Open("Order Entry 4", RECT{0, 0, 417, 190});
  ASSERT_TRUE(w);
  auto& impl = w->Impl();
  auto& t = w->Ticket();
  nbtest::SetPriceSteps(config, 0.01);
  t.orderType = "Limit";
  t.price = 21.90;
  w->ApplyOrderEntrySettings();
  ASSERT_EQ(impl.priceSpin->GetText(), "21.90");
  EditSpinImpl& price = impl.priceSpin->Impl();
  price.StartEditing();
  ASSERT_TRUE(price.editing);
  price.edit->SetWindowText("23.00");
  w->ApplyTierCommand(3);  // price up a step
  w->ApplyOrderEntrySettings();
  fake.Pump();
  EXPECT_FALSE(price.editing);
  EXPECT_NEAR(cfgtext::ParseDoubleText(impl.priceSpin->GetText()), t.price, 1e-9)
      << "shown " << impl.priceSpin->GetText() << ", held " << t.price;
  EXPECT_NEAR(t.price, 21.91, 1e-9) << "the step is the ticket's price's";
}

TEST_F(TicketFixture, PriceAndSizeSteps) {
  auto w = Open("Order Entry 4");
  auto& t = w->Ticket();
  nbtest::SetPriceSteps(config, 0.01);
  nbtest::SetSizeSteps(config, 100);
  const struct {
    int32_t size;
    bool up;
    int32_t after;
  } sizes[] = {{50, true, 100}, {150, true, 250}, {150, false, 50}};
  for (const auto& row : sizes) {
    t.size = row.size;
    EXPECT_EQ(t.size + int32_t(w->SizeIncrement(row.up, false, false, false)), row.after) << row.size;
  }
  nbtest::SetPriceSteps(config, 99);  // to the next whole unit
  const struct {
    double price;
    bool up;
    double after;
  } prices[] = {{12.30, true, 13.00}, {12.30, false, 12.00}, {12.00, false, 11.00}};
  for (const auto& row : prices) {
    t.price = row.price;
    EXPECT_NEAR(t.price + w->PriceIncrement(row.up, false, false, false), row.after, 1e-9) << row.price;
  }
  nbtest::SetPriceSteps(config, 0.05);
  t.price = 10;
  EXPECT_DOUBLE_EQ(w->PriceIncrement(false, false, true, false), -0.05);
  // 98 is one tick of the symbol: the watched quote's minimum increment, 0.01 without one.
  nbtest::SetPriceSteps(config, 98);
  EXPECT_DOUBLE_EQ(w->PriceIncrement(true, false, false, false), 0.01);
  std::shared_ptr<Quote> q = nbmarketdata::NoSessionMarketData().Quotes().Get("ZTZT", true);
  nbquotes::QuoteMessages::MsgRspL1 l1;
  l1.text = "ZTZT";
  l1.status = 'F';
  l1.price[8] = 0.0001;  // the snapshot's tick size
  q->HandleMessage(&l1);
  w->WatchQuote(q);
  EXPECT_DOUBLE_EQ(w->PriceIncrement(true, false, false, false), 0.0001);
  EXPECT_DOUBLE_EQ(w->PriceIncrement(false, false, false, false), -0.0001);
  w->WatchQuote(nullptr);
}

// The builders' fixed arguments: drop-downs with one-line centred captions, prefix matching
// and the framed look (the symbol drop also centred horizontally, up to 35 characters, no
// button); price, stop and commission spins with up to four decimals, size spins 0 and 2; the
// spins framed, no negatives, both text callbacks set.
TEST_F(TicketFixture, TheBuildersGiveTheControlsTheirFixedArguments) {
  auto w = Open("Order Entry 4");
  ASSERT_TRUE(w);
  auto& impl = w->Impl();
  struct Drop {
    const char* name;
    nbui::controls::EditDrop* drop;
    unsigned textFormat;
    bool upperCase;
    int32_t maxLength;
    bool hasButton;
  } drops[] = {
      {"order type", impl.orderTypeDrop.get(), 36, false, -1, true},
      {"market", impl.marketDrop.get(), 36, true, -1, true},
      {"time in force", impl.tifDrop.get(), 36, false, -1, true},
      {"symbol", impl.symbolDrop.get(), 37, true, 35, false},
  };
  for (const Drop& d : drops) {
    SCOPED_TRACE(d.name);
    ASSERT_NE(d.drop, nullptr);
    const auto& s = d.drop->Impl();
    EXPECT_EQ(s.textFormat, d.textFormat);
    EXPECT_TRUE(s.prefixOnly);
    EXPECT_EQ(s.upperCase, d.upperCase);
    EXPECT_TRUE(s.highlighted);
    EXPECT_EQ(s.maxLength, d.maxLength);
    EXPECT_EQ(s.hasButton, d.hasButton);
    EXPECT_FALSE(s.buttonOnlyWhenHighlighted);
  }
  EXPECT_EQ(impl.symbolDrop->Impl().type, EditDropImpl::editable);
  EXPECT_EQ(impl.orderTypeDrop->Impl().type, EditDropImpl::drop_only);
  EXPECT_EQ(impl.tifDrop->Impl().type, EditDropImpl::drop_only);
  struct Spin {
    const char* name;
    EditSpin* spin;
    int32_t maxPrecision, minPrecision;
  } spins[] = {
      {"price", impl.priceSpin.get(), -4, -2},
      {"stop price", impl.stopPriceSpin.get(), -4, -2},
      {"size", impl.sizeSpin.get(), 0, 2},
      {"display size", impl.displaySizeSpin.get(), 0, 2},
      {"commission per share", impl.commissionPerShareSpin.get(), -4, -2},
      {"commission", impl.commissionSpin.get(), -4, -2},
  };
  for (const Spin& sp : spins) {
    SCOPED_TRACE(sp.name);
    ASSERT_NE(sp.spin, nullptr);
    const auto& s = sp.spin->Impl();
    EXPECT_EQ(s.maxPrecision, sp.maxPrecision);
    EXPECT_EQ(s.minPrecision, sp.minPrecision);
    EXPECT_FALSE(s.allowNegative);
    EXPECT_TRUE(s.highlighted);
    EXPECT_TRUE(s.onCommitWithId);
  }
}

// A new ticket makes the shared order entry font again from "OEFont", as high as its 14 points
// give at 96 DPI (points of 1/72 inch).
TEST_F(TicketFixture, ANewTicketRebuildsTheSharedFontFromTheSetting) {
  ASSERT_EQ(nbconfig::QVConfig::current, &config);
  auto& font = config.Settings().OEFont;
  const std::string before = font.value;
  font.value = "Courier New,14,B,N,N,0";
  auto w = Open("Order Entry 4");
  ASSERT_TRUE(w);
  EXPECT_EQ(QVOrderEntryWnd2::SharedFont().face, "Courier New");
  EXPECT_EQ(QVOrderEntryWnd2::SharedFont().weight, 700);
  EXPECT_EQ(QVOrderEntryWnd2::SharedFont().height, 19);
  font.value = before;
}

// Handed a configuration, the ticket steps its price by that configuration's increment, with no
// logged-in trader's to read.
TEST_F(TicketFixture, AHandedConfigurationGivesThePriceStep) {
  auto w = Open("Order Entry 4", plat::RECT{0, 0, 0, 0}, &config);
  ASSERT_TRUE(w);
  config.CommandSettings()->priceIncr[0].value = 0.25;
  config.ApplyPriceIncrementPreset(0);
  w->Ticket().price = 10;
  {
    nbtest::NoCurrentConfig none;
    EXPECT_DOUBLE_EQ(w->PriceIncrement(true, false, false, false), 0.25);
  }
}

// Keys whose size step is not set (0 or below) step by the ticket symbol's tier size.
TEST_F(TicketFixture, AnUnsetSizeStepStepsByTheSymbolsTierSize) {
  auto w = Open("Order Entry 4");
  auto& t = w->Ticket();
  t.symbol = "ZQTS";
  Quote::SetTierSize("ZQTS", 300);
  nbtest::SetSizeSteps(config, 0);
  const struct {
    int32_t size;
    bool up, shift;
    int32_t after;
  } rows[] = {{300, true, false, 600}, {50, true, false, 300}, {900, false, false, 600}, {300, true, true, 600}};
  for (const auto& row : rows) {
    t.size = row.size;
    EXPECT_EQ(t.size + int32_t(w->SizeIncrement(row.up, false, row.shift, false)), row.after)
        << row.size << (row.shift ? " shift" : "");
  }
  EraseTierSize("ZQTS");
}

// The commission fields' arrows take the configured price step as it is (98 one cent, 99
// nothing), never a step worked out from the ticket's price as the price fields' arrows do.
TEST_F(TicketFixture, CommissionArrowsStepByThePlainConfiguredPriceStep) {
  auto w = Open("Order Entry 4");
  auto& impl = w->Impl();
  ASSERT_TRUE(impl.commissionPerShareSpin && impl.commissionSpin && impl.priceSpin);
  w->Ticket().price = 12.30;
  const struct {
    double configured;
    bool up;
    double commission, price;
  } rows[] = {{99, true, 0, 0.70}, {99, false, 0, -0.30}, {98, true, 0.01, 0.01}, {0.05, false, -0.05, -0.05}};
  for (const auto& row : rows) {
    nbtest::SetPriceSteps(config, row.configured);
    for (EditSpin* spin : {impl.commissionPerShareSpin.get(), impl.commissionSpin.get()})
      EXPECT_NEAR(spin->Impl().stepFunction(row.up, false, false, false), row.commission, 1e-9)
          << row.configured << (row.up ? " up" : " down");
    EXPECT_NEAR(impl.priceSpin->Impl().stepFunction(row.up, false, false, false), row.price, 1e-9) << row.configured;
  }
}

TEST_F(TicketFixture, ClassicChangeNoticesWriteTheTicket) {
  auto w = Open("Order Entry 2", RECT{0, 0, 200, 200});
  auto& t = w->Ticket();
  w->Impl().routeState.sources.equityCommands = true;
  w->Impl().sourcesStale = false;
  auto notify = [&](int id) { return w->SendMessage(oew::kMsgControlChanged, id, 0); };
  w->LegacyControl(10913)->SetValue(12.25);
  notify(10913);
  EXPECT_DOUBLE_EQ(t.price, 12.25);
  w->LegacyControl(10912)->SetValue(300);
  notify(10912);
  EXPECT_EQ(t.size, 300);
  w->LegacyControl(10919)->SetValue(200);
  notify(10919);
  EXPECT_EQ(t.displaySize, 200);
  // A negative second parameter and unknown numbers change nothing.
  w->LegacyControl(10913)->SetValue(99);
  w->SendMessage(oew::kMsgControlChanged, 10913, -1);
  notify(12345);
  EXPECT_DOUBLE_EQ(t.price, 12.25);
}

TEST_F(TicketFixture, ApplySetFlagsModes) {
  auto w = Open("Order Entry 4");
  auto& t = w->Ticket();
  OrderEntrySetFlags record;
  record.values.price = 5.0;
  record.values.size = 700;
  record.values.orderType = "Market";
  record.openingCapKind = 3;  // no cap
  OrderEntryDefaults source;
  source.symbol = "MSFT";
  source.price = 20.0;
  source.size = 300;
  source.orderType = "Limit";
  // The prices come from the symbol's market data, not from the source's references.
  std::shared_ptr<Quote> msft = nbmarketdata::NoSessionMarketData().Quotes().Get("MSFT", true);
  msft->bid = 19.9;
  msft->ask = 20.1;
  source.bidReference = 1.5;
  source.askReference = 1.6;
  using M = OrderEntrySetFlags;
  const struct {
    const char* what;
    int field, mode;
    std::function<bool()> check;
  } rows[] = {
      {"0 leaves", M::kPrice, 0, [&] { return t.price == 1.0; }},
      {"1 own", M::kPrice, 1, [&] { return t.price == 5.0; }},
      {"2 source", M::kPrice, 2, [&] { return t.price == 20.0; }},
      {"3 bid", M::kPrice, 3, [&] { return t.price == 19.9 && t.secondaryPrice == 19.9; }},
      {"4 ask", M::kPrice, 4, [&] { return t.price == 20.1; }},
      {"5 bid for a buy", M::kPrice, 5, [&] { return t.price == 19.9; }},
      {"6 ask for a buy", M::kPrice, 6, [&] { return t.price == 20.1; }},
      {"size own", M::kSize, 1, [&] { return t.size == 700; }},
      {"size source", M::kSize, 2, [&] { return t.size == 300; }},
      {"type own", M::kOrderType, 1, [&] { return t.orderType == "Market"; }},
      {"type source", M::kOrderType, 2, [&] { return t.orderType == "Limit"; }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    t = OrderEntryDefaults{};
    t.price = 1.0;
    t.side = 'B';
    record.modes.fill(0);
    record.modes[row.field] = row.mode;
    w->ApplySetFlags(record, source, false);
    EXPECT_EQ(t.symbol, "MSFT");
    EXPECT_TRUE(row.check());
  }
  // The opening cap: kind 2 limits the size to its amount.
  record.modes.fill(0);
  record.modes[M::kSize] = 2;
  record.openingCapKind = 2;
  record.openingCapAmount = 200;
  w->ApplySetFlags(record, source, false);
  EXPECT_EQ(t.size, 200);
  w->ApplySetFlags(record, source, true);  // keepSize: no cap
  EXPECT_EQ(t.size, 300);
  // Without market data bid and ask are 0, whatever the source held.
  msft->bid = msft->ask = 0;
  msft->l1Valid = false;
  for (int mode : {3, 4, 5, 6}) {
    record.modes.fill(0);
    record.modes[M::kPrice] = mode;
    t.price = 1.0;
    w->ApplySetFlags(record, source, false);
    EXPECT_DOUBLE_EQ(t.price, 0) << mode;
  }
}

TEST_F(TicketFixture, CustomRoutesAreOrderTypesInTheirOrderEachToItsMarket) {
  config.Trading().OEWRoute.Set({"ARCA,XYZ", "EDGX,ABC", "NSDQ,QQ1"}, false);
  config.Trading().OEWRouteOrder.Set({"QQ1", "XYZ"}, false);
  auto w = Open("Order Entry 4");
  ASSERT_TRUE(w);
  fake.Pump();
  // The listed routes in their order, then the one the order lacks.
  auto offered = [&] {
    std::vector<std::string> types;
    for (const auto& e : w->Impl().routeState.machine.params.orderType.entries)
      if (w->Impl().customOrderTypes.count(e.key)) types.push_back(e.key);
    return types;
  };
  EXPECT_EQ(offered(), (std::vector<std::string>{"QQ1", "XYZ", "ABC"}));
  w->OnOrderTypeChosen("ABC");
  const auto& route = w->Impl().routeState.machine.params.route;
  ASSERT_EQ(route.entries.size(), 1u);
  EXPECT_EQ(route.entries[0].key, "EDGX");
  EXPECT_EQ(w->Ticket().orderType, "ABC");
  EXPECT_EQ(w->Ticket().route, "EDGX");
  // A route taken away leaves the list; the ticket on it goes back to the default type.
  config.Trading().OEWRoute.Set({"ARCA,XYZ", "NSDQ,QQ1"}, false);
  w->RebuildCustomRoutes();
  w->ApplyOrderEntrySettings();
  EXPECT_EQ(offered(), (std::vector<std::string>{"QQ1", "XYZ"}));
  EXPECT_EQ(w->Ticket().orderType, "Limit");
}

}  // namespace

namespace {

struct CountingRecord : ValueOrderEntrySetFlags {
  CountingRecord() : ValueOrderEntrySetFlags(OrderEntrySetFlags{}) {}
  void OnChanged(const OrderEntrySetFlags& old, bool) override {
    ++notices;
    previous = old;
  }
  int notices = 0;
  OrderEntrySetFlags previous;
};

TEST(OrderEntrySetFlagsValue, SetNotifiesOnlyOnChangeWithThePreviousRecordWhole) {
  CountingRecord v;
  OrderEntrySetFlags same = v.value;
  EXPECT_FALSE(v.Set(same));
  EXPECT_EQ(v.notices, 0);
  OrderEntrySetFlags changed = v.value;
  changed.values.symbol = "IBM";
  v.Set(changed);
  OrderEntrySetFlags factor = v.value;
  factor.openingCapAmount = 250;
  EXPECT_TRUE(v.Set(factor));
  EXPECT_EQ(v.notices, 2);
  EXPECT_EQ(v.previous.values.symbol, "IBM");
  EXPECT_EQ(v.previous.openingCapAmount, 10000.0);
  // A NaN factor never equals itself, so setting it again notifies again.
  OrderEntrySetFlags nan = v.value;
  nan.closingCapAmount = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(v.Set(nan));
  EXPECT_TRUE(v.Set(nan));
  EXPECT_EQ(v.notices, 4);
}

}  // namespace

namespace {

TEST(OrderEntryModificationFill, OrderTypeFromTheOrdersTags) {
  const struct {
    const char* tags;
    double price;
    bool nyse;
    const char* route;
    const char* market;
    const char* type;
  } rows[] = {
      {"[M]", 0, false, "NSDQ", "NSDQ", "Market On Close"},
      {"[M]", 10, false, "NSDQ", "NSDQ", "Limit On Close"},
      {"[M][I]", 10, false, "NSDQ", "NSDQ", "LOC Imbalance"},
      {"[M][I]", 10, true, "NSDQ", "NSDQ", "Limit On Close"},
      {"[O][I]", 10, false, "NSDQ", "NSDQ", "LOO Imbalance"},
      {"[2][M]", 0, false, "NSDQ", "NSDQ", "Add Only"},
      {"[TRX]", 0, false, "NSDQ", "NSDQ", "Trailing Stop"},
      {"[LX]", 10, false, "NSDQ", "NSDQ", "Stop"},
      {"[DP]", 10, false, "NSDQ", "NSDQ", "Discretionary Peg"},
      {"", 10, false, "INCA", "SMRT", "ECN Smart"},
      {"", 0, false, "NSDQ", "NSDQ", "Market"},
      {"[H]", 10, false, "NSDQ", "NSDQ", "Limit"},
  };
  for (const auto& r : rows)
    EXPECT_EQ(OrderTypeFromTags(r.tags, r.price, r.route, r.market, r.nyse), r.type) << r.tags << " " << r.price;
}

}  // namespace

namespace {

TEST(OrderEntryFittedFont, FromTheClientHeightByKind) {
  SetScreenDpiProvider([] { return std::pair<int, int>{96, 96}; });
  // (150 - 4) / 6.16 × 0.704 = 16.69 → 17 px → 12.75 pt; neither: / 5.16 × 0.64 = 18.1 → 18 px → 13.5 pt.
  EXPECT_DOUBLE_EQ(FittedFontPoints(150, true, false), 12.75);
  EXPECT_DOUBLE_EQ(FittedFontPoints(150, false, false), 13.5);
  // Modifying: / 5.44 × 0.704 = 18.89 → 19 px → 14.25 pt.
  EXPECT_DOUBLE_EQ(FittedFontPoints(150, true, true), 14.25);
  SetScreenDpiProvider(nullptr);
}

}  // namespace

namespace {

using oewtest::TicketFixture;

TEST_F(TicketFixture, ApplyStyleOnlyOnChangeAndBySideWithSideColours) {
  auto w = Open("Order Entry 4", RECT{0, 0, 417, 150});
  auto& impl = w->Impl();
  auto& s = impl.settings;
  w->ApplyStyle(true);
  EXPECT_FALSE(w->ApplyStyle());
  EXPECT_TRUE(w->ApplyStyle(true));
  // The label colour is the even mix of field and text colour.
  s.TC.Set(rgb_color(0x0000FF));
  EXPECT_TRUE(w->ApplyStyle());
  EXPECT_EQ(impl.labelColour, InterpolateColor(0.5, impl.foregroundColour, 0x0000FF));
  EXPECT_EQ(impl.labelsById.at(10913)->colour, impl.labelColour);
  // With "USC" the side's colour set decides.
  s.USC.Set(true);
  w->Ticket().side = 'B';
  w->ApplyStyle();
  EXPECT_EQ(impl.backgroundColour, s.BSC.value.colors[0]);
  w->Ticket().side = 'S';
  EXPECT_TRUE(w->ApplyStyle());
  EXPECT_EQ(impl.backgroundColour, s.SSC.value.colors[0]);
  // The classic ticket has no drawn style.
  auto classic = Open("Order Entry 2");
  EXPECT_FALSE(classic->ApplyStyle(true));
}

}  // namespace

namespace {

using oewtest::TicketFixture;

TEST_F(TicketFixture, ChangesEndInOneDelayedApplyAfter25Ms) {
  auto w = Open("Order Entry 4", RECT{0, 0, 417, 150});
  fake.Advance(100);
  const int64_t before = w->Impl().applyCount;
  // A Buy click with the go button on only stores the side and schedules the apply.
  w->useGoButton = true;
  w->OnSideClicked('S');
  w->OnSideClicked('B');
  fake.Advance(24);
  EXPECT_EQ(w->Impl().applyCount, before);
  fake.Advance(1);
  EXPECT_EQ(w->Impl().applyCount, before + 1);
  fake.Advance(100);
  EXPECT_EQ(w->Impl().applyCount, before + 1);
  EXPECT_EQ(w->Ticket().side, 'B');
}

}  // namespace

namespace {

using oewtest::TicketFixture;

// A left press and release at the middle of a drawn button, as the message pump hands them on.
void PressDrawnButton(QVOrderEntryWnd2& w, const ClickText& button) {
  const RECT r = button.Rect();
  const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  for (UINT message : {UINT(WM_LBUTTONDOWN), UINT(WM_LBUTTONUP)}) {
    MSG msg{};
    msg.hwnd = w.GetSafeHwnd();
    msg.message = message;
    msg.wParam = message == WM_LBUTTONDOWN ? MK_LBUTTON : 0;
    msg.lParam = at;
    w.PreTranslateMessage(&msg);
  }
}

// A repaint of the ticket (each activation asks for one) makes the buttons' looks and the
// controls' pictures again only when what they show changed: the side's send colour, the
// scheme or the screen.
TEST_F(TicketFixture, ARepaintMakesThePicturesAgainOnlyWhenWhatTheyShowChanged) {
  auto w = Open("Order Entry 4", RECT{0, 0, 417, 150});
  ASSERT_TRUE(w);
  fake.Advance(100);
  auto& impl = w->Impl();
  ASSERT_TRUE(impl.newStyle && impl.sendButton && !impl.dropsById.empty() && !impl.spinsById.empty());
  const auto controls = [&] {
    std::vector<const void*> p;
    for (auto& [id, d] : impl.dropsById) p.push_back(d->Impl().hoverCaption.get());
    for (auto& [id, sp] : impl.spinsById) p.push_back(sp->Impl().hover[1].get());
    return p;
  };
  const auto send = [&] { return impl.sendButton->normalPicture.get(); };
  w->Ticket().side = 'B';
  w->InvalidateClient();
  const std::vector<const void*> made = controls();
  const void* buySend = send();
  w->InvalidateClient();
  w->InvalidateClient();
  EXPECT_EQ(controls(), made);
  EXPECT_EQ(send(), buySend);

  w->Ticket().side = 'S';
  w->InvalidateClient();
  EXPECT_NE(send(), buySend);
  EXPECT_EQ(controls(), made);

  const int32_t style = GetUIStyle();
  SetUIStyle(style >= 3 ? 1 : 3);
  w->InvalidateClient();
  const std::vector<const void*> restyled = controls();
  ClearUIStyleSettings();
  if (GetUIStyle() != style) SetUIStyle(style);
  for (size_t i = 0; i < made.size(); ++i) EXPECT_NE(restyled[i], made[i]) << i;
}

TEST_F(TicketFixture, TheDrawnButtonsTakeMousePresses) {
  auto w = Open("Order Entry 4", RECT{0, 0, 417, 150});
  ASSERT_TRUE(w);
  w->useGoButton = true;
  fake.Advance(100);
  auto& impl = w->Impl();
  ASSERT_TRUE(impl.sendButton && impl.sellButton);
  ASSERT_GT(impl.sendButton->width, 0);
  ASSERT_GT(impl.sellButton->width, 0);
  int sends = 0;
  oewtest::CountSends(*w, sends);

  w->Ticket().side = 'B';
  PressDrawnButton(*w, *impl.sellButton);
  EXPECT_EQ(w->Ticket().side, 'S');
  EXPECT_EQ(sends, 0);

  PressDrawnButton(*w, *impl.sendButton);
  EXPECT_EQ(sends, 1);
}

}  // namespace

namespace {

using oewtest::TicketFixture;

// The settings text as a frame stores and restores it (a layout load, a page-set switch).
TEST_F(TicketFixture, TheStoredLoginPolicyKeepsTheDefaultMarket) {
  auto w = Open("Order Entry 4");
  OrderEntrySetFlags login = w->Impl().settings.ENL.value;
  login.values.route = "ARCA";
  w->Impl().settings.ENL.Set(login, false);
  const std::string text = w->GetEmbedString(1);
  auto restored = Open("Order Entry 4");
  restored->SetEmbedString(1, text);
  nbtest::PumpPending();
  EXPECT_EQ(restored->Impl().routeState.machine.defaultListedRoute, "ARCA");
  // A text without a login policy leaves the default as it was.
  auto plain = Open("Order Entry 4");
  plain->SetEmbedString(1, "V1:SHB:1");
  EXPECT_EQ(plain->Impl().routeState.machine.defaultListedRoute, "NSDQ");
}

}  // namespace

namespace {

using oewtest::TicketFixture;

// The settings book offers the ticket pages first, before the base pages, "Style" only for the
// drawn kinds; every open window takes the custom routes, its style and its layout when a page
// pushes them.
TEST_F(TicketFixture, TheSettingsBookOffersTheTicketPagesAndPushedSettingsReachEveryWindow) {
  auto names = [](QVOrderEntryWnd2& w) {
    std::vector<std::string> out;
    for (const auto& [name, page] : w.CreateSettingsForm()) out.push_back(name);
    return out;
  };
  auto grid = Open("Order Entry 4");
  auto classic = Open("Order Entry 2", RECT{0, 0, 200, 200});
  ASSERT_TRUE(grid && classic);
  const std::vector<std::string> ticket = {"Routes", "Markets", "Command", "Login", "Mouse", "Quotes"};
  auto head = [](std::vector<std::string> v, size_t n) {
    return std::vector<std::string>(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(std::min(n, v.size())));
  };
  EXPECT_EQ(head(names(*grid), 7), (std::vector<std::string>{"Routes", "Markets", "Command", "Login", "Mouse", "Quotes",
                                                             "Style"}));
  const std::vector<std::string> classicPages = names(*classic);
  EXPECT_EQ(head(classicPages, 6), ticket);
  EXPECT_EQ(std::count(classicPages.begin(), classicPages.end(), std::string("Style")), 0);

  config.Trading().OEWRoute.Set({"ARCA,XYZ", "NSDQ,ABC"}, false);
  config.Trading().OEWRouteOrder.Set({"ABC"}, false);
  fake.Advance(100);
  const int64_t applies = grid->Impl().applyCount;
  UpdateOrderEntryWindows();
  for (QVOrderEntryWnd2* w : {grid.get(), classic.get()}) {
    EXPECT_EQ(w->Impl().customRouteRebuilds, 2) << "once when it opened, once for the page";
    EXPECT_EQ(w->Impl().customRoutes,
              (std::vector<std::pair<std::string, std::string>>{{"NSDQ", "ABC"}, {"ARCA", "XYZ"}}));
  }
  fake.Advance(30);
  EXPECT_EQ(grid->Impl().applyCount, applies + 1) << "the window takes its settings again";
}

}  // namespace
namespace {

using oewtest::TicketFixture;

// The classic ticket ("Order Entry 2") once laid out: its fields are placed (they draw only
// then) and show the ticket, the side bar holds the shown sides with the ticket's checked,
// and a click on another side or on Go reaches the ticket. Its fields once stayed blank.
TEST_F(TicketFixture, TheClassicTicketShowsItsTicketAndTakesItsSideAndGo) {
  auto w = Open("Order Entry 2", RECT{0, 0, 200, 200});
  ASSERT_TRUE(w);
  auto& t = w->Ticket();
  w->Impl().routeState.sources.equityCommands = true;
  w->Impl().sourcesStale = false;
  t.symbol = "MSFT";
  t.side = 'B';
  t.price = 20.5;
  t.size = 300;
  t.orderType = "Limit";
  t.route = "NSDQ";
  w->ApplyOrderEntrySettings();
  fake.Pump();
  for (int id : {10911, 10913, 10918, 10914, 10912, 10919, 10923, 10934}) {
    QVComboCtrl* c = w->LegacyControl(id);
    ASSERT_TRUE(c) << id;
    EXPECT_TRUE(c->placed) << id;
    EXPECT_TRUE(c->IsWindowVisible()) << id;
  }
  EXPECT_EQ(w->LegacyControl(10913)->ValueText(), "20.50");
  EXPECT_EQ(w->LegacyControl(10912)->ValueText(), "300");
  EXPECT_EQ(w->LegacyControl(10918)->GetWindowTextString(), "Limit");
  EXPECT_EQ(w->LegacyControl(10914)->GetWindowTextString(), "NSDQ");
  EXPECT_FALSE(w->LegacyControl(10923)->GetWindowTextString().empty());
  QVComboCtrl& sides = *w->LegacyControl(10911);
  std::vector<std::string> texts;
  for (const auto& item : sides.Items()) texts.push_back(item.text);
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts.front(), "Buy");
  const auto sell = std::find(texts.begin(), texts.end(), "Sell");
  ASSERT_NE(sell, texts.end());
  EXPECT_TRUE(sides.GetItemChecked(0));
  ASSERT_EQ(w->LegacyControl(10934)->Items().size(), 1u);
  EXPECT_EQ(w->LegacyControl(10934)->Items()[0].text, "Go");
  // Sell checked on the bar, as a click does, then its notice.
  sides.SetItemChecked(static_cast<int>(sell - texts.begin()), true);
  w->SendMessage(oew::kMsgControlChanged, 10911, 18627);
  EXPECT_EQ(t.side, 'S');
  EXPECT_FALSE(sides.GetItemChecked(0));
  // Go's click comes as its command.
  int sends = 0;
  oewtest::CountSends(*w, sends);
  w->SendMessage(WM_COMMAND, 10934, 0);
  EXPECT_EQ(sends, 1);
}

// The classic ticket's number fields take their definitions: the row's caption, the text shown
// for 0, and what may be typed (decimals in a price, whole numbers in a size).
TEST_F(TicketFixture, TheClassicTicketsNumberFieldsTakeCaptionsTheirTextForZeroAndWhatMayBeTyped) {
  auto w = Open("Order Entry 2", RECT{0, 0, 200, 200});
  ASSERT_TRUE(w);
  auto& t = w->Ticket();
  t.symbol = "MSFT";
  t.orderType = "Market";
  t.size = 300;
  t.displaySize = 0;
  w->ApplyOrderEntrySettings();
  fake.Pump();
  QVComboCtrl& price = *w->LegacyControl(10913);
  QVComboCtrl& size = *w->LegacyControl(10912);
  QVComboCtrl& display = *w->LegacyControl(10919);
  EXPECT_EQ(price.caption, "Price");
  EXPECT_EQ(price.ValueText(), "Market");
  EXPECT_EQ(price.editFilter, 1);
  EXPECT_EQ(size.caption, "Shares");
  EXPECT_EQ(size.ValueText(), "300");
  EXPECT_EQ(size.editFilter, 2);
  EXPECT_EQ(display.caption, "Visible");
  EXPECT_EQ(display.ValueText(), "Hidden");
  // A price that is no longer 0 shows as a number.
  t.orderType = "Limit";
  t.price = 20.5;
  w->Impl().routeState.machine.keepValues = true;
  w->ApplyOrderEntrySettings();
  EXPECT_EQ(price.ValueText(), "20.50");
  EXPECT_EQ(price.caption, "Price");
  // The ticket gives its fields no font of their own: a caption takes its width in the
  // window's font all the same, and the field draws it whole, left of its value.
  for (QVComboCtrl* c : {&price, &size, &display}) {
    SCOPED_TRACE(c->caption);
    ASSERT_EQ(c->GetFont(), nullptr);
    ASSERT_GT(c->captionWidth, 0);
    EXPECT_GE(c->textRect.left, c->captionWidth);
    const auto fitted = c->DrawFittedText(nullptr, c->caption, c->captionRect, DT_VCENTER | DT_SINGLELINE, true, 0, 0,
                                          0, nullptr, 0);
    EXPECT_EQ(fitted.text, c->caption);
    const auto* drawnIn = nbui::controls::QVResources::TextFontOf(fitted.font);
    EXPECT_LT(nbui::controls::GetSharedTextRenderer().GetTextExtent(c->caption, drawnIn).cx,
              c->captionRect.right - c->captionRect.left);
    RECT item{};
    c->GetClientRect(&item);
    nbui::draw::Canvas canvas(item);
    c->Paint(canvas, item);
    int captionPixels = 0;
    for (int y = c->captionRect.top; y < c->captionRect.bottom; ++y)
      for (int x = c->captionRect.left; x < c->captionRect.right; ++x)
        captionPixels += (canvas.GetView().At(x, y) & 0xFFFFFF) ==
                         (nbui::draw::GraphicsUnits::ToArgb(c->captionText) & 0xFFFFFF);
    EXPECT_GT(captionPixels, 0);
  }
}

// A grid ticket's spin takes its definition: its row's label the caption, and a spin that
// shows 0 when the definition changes the definition's text for 0.
TEST_F(TicketFixture, TheGridTicketsSpinsTakeTheirCaptionsAndTheirTextForZero) {
  auto w = Open("Order Entry 4", RECT{0, 0, 417, 190});
  ASSERT_TRUE(w);
  auto& impl = w->Impl();
  auto& t = w->Ticket();
  t.symbol = "MSFT";
  t.size = t.displaySize = 100;
  w->ApplyOrderEntrySettings();
  ASSERT_EQ(impl.displaySizeSpin->GetText(), "100");
  EXPECT_EQ(impl.labelsById.at(oew::kDisplaySize)->text, "Visible");
  t.displaySize = 0;
  w->ApplyOrderEntrySettings();
  t.size = 600;  // the display size's upper limit follows the size
  w->ApplyOrderEntrySettings();
  EXPECT_EQ(t.displaySize, 0);
  EXPECT_EQ(impl.displaySizeSpin->GetText(), "Hidden");
}

}  // namespace
