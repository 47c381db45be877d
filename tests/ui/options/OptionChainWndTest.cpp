// The option chain window as the program opens it, on the fake window layer with the
// observer scheduler on a hand-driven clock: the type makes it, a chain response is shown
// once half a second after the first trigger, stale responses are dropped, a quote login
// forces one chain request, and clicks on the panes reach the group.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/TestGroups.h"
#include "Business/quotes/QuoteMessages.h"
#include "net/InternalMessages.h"
#include "Business/secmaster/MarketData.h"
#include "Business/secmaster/OptionChain.h"
#include "Business/secmaster/OptionSymbol.h"
#include "config/QVConfig.h"
#include "config/QVConfigOptionDefaults.h"
#include "config/QVConfigRights.h"
#include "platform/core/Clock.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "runtime/ObserverScheduler.h"
#include "runtime/Strand.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/ui/options/OptionWindowsTestSupport.h"
#include "tests/support/HandDrivenScheduler.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/groups/GroupMessages.h"
#include "ui/frame/main/IWindowManager.h"
#include "ui/frame/main/QVDetachedFrame.h"
#include "config/WindowState.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/grid/ColumnID.h"
#include "Business/orders/SymData.h"
#include "commands/CommandOptions.h"
#include "commands/OL2CommandDef.h"
#include "config/QVConfigTrading.h"
#include "ui/grid/rowlayout/SymbolRowData.h"
#include "platform/gui/Menu.h"
#include "ui/grid/GridSettingsPages.h"
#include "ui/grid/LayoutColumnedWnd2.h"
#include "ui/controls/EditDrop.h"
#include "ui/controls/NBScrollBar.h"
#include "ui/controls/WindowSnapper.h"
#include "ui/grid/ColumnedListBox.h"
#include "ui/options/ComplexOrderWindow.h"
#include "ui/options/OptionChainWnd.h"
#include "ui/options/OptionsQuoteWnd.h"
#include "Business/marketdata/Quote.h"
#include "commands/QVConfigCommands.h"
#include "ui/options/ChainColumnsPage.h"
#include "ui/grid/StylePage.h"
#include "config/QVConfigStyle.h"
#include "ui/frame/base/QVBaseWnd2.h"
#include "ui/draw/FixedAdvanceTextRenderer.h"
#include "platform/gui/QtTextMeasurer.h"
#include "ui/settings/PageParts.h"
#include "ui/frame/main/Level1Bar.h"
#include "ui/frame/main/LayoutKinds.h"
#include "commands/CommandManager.h"
#include "tests/support/FakeCommandGroupHost.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/PageHostWnd.h"
#include "tests/support/FakeConfigHosts.h"

using nbrt::Message;
using nbrt::Observer;

namespace GroupMessages = nbui::frame::GroupMessages;
using nbui::frame::CreateLayoutForType;
using nbui::frame::Group;
using nbui::frame::GroupManager;
using nbui::frame::GroupMember;
using nbui::frame::IWindowManager;
using nbui::frame::Layout;
using nbui::frame::LayoutCOE;
using nbui::frame::Level1Bar;
using nbui::frame::QVBaseWnd;
using nbui::frame::QVBaseWnd2;
using nbui::frame::QVWnd;
using nbui::frame::SetLayoutTypeMaker;
using nbui::frame::SettingsPageList;
using nbui::frame::SettingsWindowEnvironment;

using nbaccounts::Account;
using nborders::OptionInfo;
using nborders::RootInfo;
using nborders::SymData;
using nborders::SymbolDataTable;
using nbui::grid::ColumnDef;
using nbui::grid::ColumnID;
using nbui::grid::ColumnSpec;
using nbui::grid::ColumnSpecList;
using nbui::grid::ColumnedListBox;
using nbui::grid::InstallGridSettingsPages;
using nbui::grid::QVColumnedWnd2;
using nbui::grid::QVFormWindowsColumnsLayoutHTML;
using nbui::grid::Tp;
using nbconfig::QVConfig;
using nbconfig::StyleSpec;
using plat::CMenu;
using plat::CPoint;
using plat::CRect;
using plat::CWnd;
using plat::LB_ERR;
using plat::POINT;
using plat::RECT;
using plat::SIZE;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbnet::Service;
using nbui::controls::EditDropImpl;
using nbcommands::ComplexOrderLauncher;
using nbcommands::OL2CommandDef;
using nbcommands::QVConfigCommands;
namespace InternalMessages = nbnet::InternalMessages;

using nbui::options::ChainPaneBase;
using nbui::options::ChainRow;
using nbui::options::InstallOptionWindows;
using nbui::options::LayoutOptionChain;
using nbui::options::LayoutOptionChainWndKind;
using nbui::options::NBOptionChainWnd;
using nbui::options::NBOptionChainWndImpl;
using nbui::options::OptionChainHooks;
using nbui::options::QVFormWindowsChainColumns;
using nbui::options::QVOptionsQuote;
namespace optionchain = nbui::options::optionchain;

namespace nb_adt = nbcommon::nb_adt;
namespace pageparts = nbui::settings::pageparts;
using nbui::settings::PagePart;

using nbmarketdata::Quote;

using nbsecmaster::FormatExpiryDate;
using nbsecmaster::FullOptionChain;
using nbsecmaster::MarketMidnight;

namespace {

// A member of the window's group that keeps what the group hands it.
class ChainListener : public Observer, public GroupMember {
 public:
  std::string GetName() const override { return "chain listener"; }
  void HandleMessage(const Message* m) override {
    if (m->type == GroupMessages::kPriceSelected) {
      const auto& p = static_cast<const GroupMessages::PriceSelected&>(*m);
      prices.push_back((p.data ? p.data->GetSymbol() : std::string()) + "@" + std::to_string(p.price));
    }
    if (m->type == GroupMessages::kOptionSymbolSelected) {
      const auto& o = static_cast<const GroupMessages::OptionSymbolSelected&>(*m);
      std::string text = o.Underlier() + ":";
      for (const auto& s : o.optionSymbols) text += s + ",";
      for (int32_t v : o.extraValues) text += "hint" + std::to_string(v);
      if (!o.text.empty()) text += "|" + o.text;
      selections.push_back(text);
    }
  }
  std::vector<std::string> prices, selections;
};

std::shared_ptr<FullOptionChain> ChainOf(const std::string& underlier, double from, double to) {
  auto root = std::make_shared<RootInfo>();
  root->root = underlier;
  root->underlying = underlier;
  auto chain = std::make_shared<FullOptionChain>();
  chain->underlier = underlier;
  for (double strike = from; strike <= to; strike += 5)
    for (char side : {'C', 'P'}) {
      auto o = std::make_shared<OptionInfo>();
      o->root = root;
      o->underlierSymbol = underlier;
      o->expiry = MarketMidnight(2026, 12, 18);
      o->strike = strike;
      o->putCall = side;
      o->symbol = "!" + underlier + "/261218" + side + std::to_string(static_cast<int>(strike));
      chain->options.push_back(o);
    }
  return chain;
}

struct OptionChainWndTest : testing::Test {
  // The option commands find the options quote windows through the program's host, for the
  // test's configuration as the session's manager runs them for the trader's.
  nbtest::FakeCommandGroupHost groups_;
  nbcommands::CommandManager commands_{groups_, nbui::options::OptionsQuoteWindowHost(),
                                       groups_.Manager().SecurityMaster(), &config, nullptr, nullptr, groups_.Output()};
  // The windows the test makes are handed it.
  nbtest::TestCommandsEntry commandsEntry_{commands_};
  // The main thread first: the listener binds to its queue when it is made.
  // Then the application before the fake layer: made later, it would install its own backend over the
  // fake, which the fake's destructor then replaces with none.
  bool guiReady = (rt_test::AttachMain(), plat::GuiApplication::EnsureCreated(), true);
  plat::WindowLayerFakeBackend fake;
  plat::ManualUtcClock clock{MarketMidnight(2026, 12, 1)};
  nbtest::HandDrivenScheduler scheduler;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  optiontest::OpenedWindows manager;
  ChainListener listener;

  OptionChainWndTest() {
    plat::SetUtcClock(&clock);
    scheduler.Install();
    QVConfig::current = &config;
    config.Rights().MarketPerm.value.insert("OPTIONS");
    InstallOptionWindows();
    nbtest::UseWindowManager(&manager);
    // The windows it makes read the test's configuration and run through its command manager.
    manager.context = manager.context.WithConfig(&config).WithCommands(commands_);
  }
  ~OptionChainWndTest() override {
    if (group) group->RemoveMember(&listener);
    manager.CloseAll();
    nbtest::UseWindowManager(nullptr);
    SetLayoutTypeMaker("Complex Options Order Entry", nullptr);
    Settle();
    scheduler.Uninstall();
    plat::SetUtcClock(nullptr);
    QVConfig::current = nullptr;
  }
  void Settle() { scheduler.Settle(fake); }
  void Advance(int64_t ticks) { scheduler.Advance(clock, ticks, fake); }
  NBOptionChainWnd* Open() {
    std::shared_ptr<Layout> layout = CreateLayoutForType("Option Chain", &config);
    if (!layout) return nullptr;
    layout->rect = RECT{0, 0, 1050, 400};
    manager.OpenDetachedWindow(layout, POINT{0, 0});
    auto* w = manager.windows.empty() ? nullptr : dynamic_cast<NBOptionChainWnd*>(manager.windows.back());
    if (w) {
      group = w->GetGroup();
      if (!group) {
        group = nbtest::TestGroups().GetGroup(0);
        w->SetGroup(group);
      }
      if (group) group->AddMember(&listener);
    }
    Settle();
    return w;
  }
  // Shows XYZ's chain on the window as an answer to its request would.
  void Show(NBOptionChainWnd& w, double from, double to) {
    w.impl->SetSymbol("XYZ", true);
    w.impl->OnChainResponse(optionchain::BuildChainResponse(*ChainOf("XYZ", from, to)));
    Advance(NBOptionChainWndImpl::kInitLinesDelay);
  }
  // A mouse message at the centre of a pane's cell (line, header item), as the pane's list
  // gets it.
  void Mouse(NBOptionChainWnd& w, int32_t pane, int32_t line, int item, UINT message, UINT keys = 0) {
    ChainPaneBase* p = w.impl->PaneOf(pane);
    ASSERT_NE(p, nullptr);
    ColumnedListBox* list = p->ListBox();
    ASSERT_TRUE(list && list->GetSafeHwnd());
    RECT lineRect{};
    ASSERT_NE(list->GetItemRect(line, &lineRect), LB_ERR);
    const auto& columns = p->GridImpl().columnRects;
    ASSERT_LT(static_cast<size_t>(item), columns.size());
    const RECT& c = columns[static_cast<size_t>(item)];
    const int x = (c.left + c.right) / 2 - p->GridImpl().hPosition, y = (lineRect.top + lineRect.bottom) / 2;
    if (message == WM_LBUTTONDBLCLK) {
      list->SendMessage(message, keys, MAKELPARAM(x, y));
      return;
    }
    list->SendMessage(WM_LBUTTONDOWN, keys | MK_LBUTTON, MAKELPARAM(x, y));
    list->SendMessage(WM_LBUTTONUP, keys, MAKELPARAM(x, y));
  }
  // A point on a calls pane's line, in the pane's coordinates (for its context menu).
  POINT MenuPoint(NBOptionChainWnd& w, int32_t line) {
    ChainPaneBase* p = w.impl->callsPane.get();
    RECT r{};
    p->ListBox()->GetItemRect(line, &r);
    CPoint at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    p->ListBox()->MapWindowPoints(p, &at, 1);
    return POINT{at.x, at.y};
  }
  // The header items of the default columns: option, last, change, bid, ask.
  static constexpr int kLast = 1, kBid = 3, kAsk = 4;
  int32_t FirstLine(const NBOptionChainWnd& w) const {
    for (size_t i = 0; i < w.impl->terms.size(); ++i)
      if (!w.impl->terms[i].separator) return static_cast<int32_t>(i);
    return -1;
  }
  // The option of a chain row bid 1.10, ask 1.30, with its symbol data made from XYZ's.
  static std::shared_ptr<const SymData> Priced(const ChainRow& row) {
    row.data->marketData->impl->bid = 1.10;
    row.data->marketData->impl->ask = 1.30;
    auto underlier = std::make_shared<SymData>();
    underlier->symbol = "XYZ";
    underlier->valid = true;
    return SymbolDataTable::AddOrUpdate(row.option, underlier, 1.20);
  }
  // An option command buying a limit on CBOE at the ask.
  static OL2CommandDef BuyAtTheAsk(const char* name, int32_t quantity, char action) {
    OL2CommandDef buy;
    buy.name = name;
    buy.side = 'B';
    buy.route = "CBOE";
    buy.orderType = "Limit";
    buy.priceBase = 1;
    buy.openingAmount = quantity;
    buy.action = action;
    return buy;
  }
  std::shared_ptr<Group> group;
};

TEST_F(OptionChainWndTest, NewOfTheTypeOpensTheChainWhichShowsAResponseHalfASecondLater) {
  std::shared_ptr<Layout> kind = CreateLayoutForType("Option Chain", &config);
  ASSERT_TRUE(kind && nb_adt::is<LayoutOptionChain>(*kind));
  EXPECT_EQ(kind->menuCommandId, 3078);  // "New" opens it
  EXPECT_EQ(kind->linkMode, 0);  // opens unlinked
  NBOptionChainWnd* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(QVWnd::CountWindowsOfKind(LayoutOptionChainWndKind()), 1);
  EXPECT_EQ(w->impl->GetName(), "NBOptionChain");

  w->impl->SetSymbol("XYZ", true);
  // A response for another underlier is dropped; XYZ's waits for the coalesced rebuild.
  w->impl->OnChainResponse(optionchain::BuildChainResponse(*ChainOf("ABC", 90, 110)));
  EXPECT_FALSE(w->impl->initLinesPending);
  w->impl->OnChainResponse(optionchain::BuildChainResponse(*ChainOf("XYZ", 80, 125)));
  w->impl->TriggerInitLines();
  EXPECT_TRUE(w->impl->initLinesPending);
  Advance(NBOptionChainWndImpl::kInitLinesDelay - 1);
  EXPECT_TRUE(w->impl->terms.empty());
  Advance(1);
  EXPECT_FALSE(w->impl->initLinesPending);
  // Without an underlier price the reference is 0: every strike is at or above it, so only
  // the three lowest show.
  EXPECT_EQ(w->impl->termRowCount, 3);
  EXPECT_EQ(w->impl->response->symbol, "XYZ");

  // The same symbol again keeps the attachment and asks for nothing.
  const int32_t requests = w->impl->chainRequests;
  const auto data = w->impl->underlier;
  w->impl->SetSymbol("XYZ", true);
  EXPECT_EQ(w->impl->underlier, data);
  EXPECT_EQ(w->impl->chainRequests, requests);

  // A quote login forces one request at once, however many logins come before it runs.
  QuoteMessages::MsgRspLogin login;
  w->impl->HandleMessage(&login);
  w->impl->HandleMessage(&login);
  Settle();
  EXPECT_EQ(w->impl->chainRequests, requests + 1);
  EXPECT_FALSE(w->impl->forcePending);

  // A symbol the user may not see empties the chain and the panes.
  w->impl->SetSymbol("XYZ", false);
  EXPECT_EQ(w->impl->underlier, nullptr);
  EXPECT_TRUE(w->impl->terms.empty());
}

TEST_F(OptionChainWndTest, AQuoteLossForcesOneRequestThirtySecondsLaterUnlessALoginForcesItFirst) {
  NBOptionChainWnd* w = Open();
  ASSERT_NE(w, nullptr);
  Show(*w, 80, 125);
  // The window's quote service; another service's loss changes nothing.
  char quotes = 0, other = 0;
  w->impl->quoteService = reinterpret_cast<const Service*>(&quotes);
  InternalMessages::MsgConnectionLost lost(reinterpret_cast<Service*>(&quotes), "quotes", true);
  InternalMessages::MsgConnectionLost elsewhere(reinterpret_cast<Service*>(&other), "other", true);
  const int32_t before = w->impl->chainRequests;
  w->impl->HandleMessage(&elsewhere);
  EXPECT_FALSE(w->impl->forcePending);

  // Two losses within 30 s: one request, 30 s after the first.
  w->impl->HandleMessage(&lost);
  Advance(10 * plat::kTicksPerSecond);
  w->impl->HandleMessage(&lost);
  Advance(20 * plat::kTicksPerSecond - 1);
  EXPECT_EQ(w->impl->chainRequests, before);
  Advance(1);
  EXPECT_EQ(w->impl->chainRequests, before + 1);
  Advance(30 * plat::kTicksPerSecond);
  EXPECT_EQ(w->impl->chainRequests, before + 1);

  // A login inside the 30 s forces at once; the delayed call then does nothing.
  w->impl->HandleMessage(&lost);
  Advance(5 * plat::kTicksPerSecond);
  QuoteMessages::MsgRspLogin login;
  w->impl->HandleMessage(&login);
  Settle();
  EXPECT_EQ(w->impl->chainRequests, before + 2);
  Advance(30 * plat::kTicksPerSecond);
  EXPECT_EQ(w->impl->chainRequests, before + 2);
  EXPECT_FALSE(w->impl->forcePending);
}

TEST_F(OptionChainWndTest, ClicksSendPricesAndSelectionsToTheGroupAndCopyTheSymbols) {
  NBOptionChainWnd* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(group);
  Show(*w, 80, 125);
  const int32_t line = FirstLine(*w);
  ASSERT_GE(line, 0);
  ASSERT_NE(w->RowAt(NBOptionChainWnd::kCallPane, line), nullptr);
  ASSERT_NE(w->RowAt(NBOptionChainWnd::kPutPane, line), nullptr);
  const std::string call = w->RowAt(NBOptionChainWnd::kCallPane, line)->symbol;
  const std::string put = w->RowAt(NBOptionChainWnd::kPutPane, line)->symbol;

  // A click on the call's bid and one on the put's ask: one price each, the selection moves.
  Mouse(*w, NBOptionChainWnd::kCallPane, line, kBid, WM_LBUTTONUP);
  Mouse(*w, NBOptionChainWnd::kPutPane, line, kAsk, WM_LBUTTONUP);
  Settle();
  ASSERT_EQ(listener.prices.size(), 2u);
  EXPECT_EQ(listener.prices[0].substr(0, call.size() + 1), call + "@");
  EXPECT_EQ(listener.prices[1].substr(0, put.size() + 1), put + "@");
  EXPECT_EQ(w->SelectedSymbols(), std::vector<std::string>{put});
  // Adding the call (control held): calls first in the selection, the copy and the message.
  Mouse(*w, NBOptionChainWnd::kCallPane, line, kLast, WM_LBUTTONUP, MK_CONTROL);  // "Last": no price
  EXPECT_EQ(listener.prices.size(), 2u);
  EXPECT_EQ(w->SelectedSymbols(), (std::vector<std::string>{call, put}));
  w->CopySelection();
  EXPECT_EQ(plat::GetClipboardText(), call + "\r\n" + put + "\r\n");
  // The first hand-over opens the complex order window; the next find it open.
  EXPECT_EQ(manager.OpenedOf<LayoutCOE>(), 0u);
  w->OnSelectOptionsToCOE();
  Settle();
  EXPECT_EQ(manager.OpenedOf<LayoutCOE>(), 1u);
  ASSERT_EQ(listener.selections.size(), 1u);
  EXPECT_EQ(listener.selections[0], "XYZ:" + call + "," + put + ",");
  // A strategy of the menu goes with its name, which is then forgotten.
  w->OnCommand(31675, 0);
  Settle();
  EXPECT_EQ(manager.OpenedOf<LayoutCOE>(), 1u);
  ASSERT_EQ(listener.selections.size(), 2u);
  EXPECT_EQ(listener.selections[1], "XYZ:" + call + "," + put + ",|Long Straddle");
  EXPECT_TRUE(w->strategyName.empty());

  // With "COEChainAddDblClick" a double-click on a bid sends that one option with the bid hint.
  config.OptionDefaults()->COEChainAddDblClick.value = true;
  Mouse(*w, NBOptionChainWnd::kCallPane, line, kBid, WM_LBUTTONDBLCLK);
  Settle();
  ASSERT_EQ(listener.selections.size(), 3u);
  EXPECT_EQ(listener.selections[2], "XYZ:" + call + ",hint2");
  // Separators and the term pane are no option.
  EXPECT_EQ(w->RowAt(NBOptionChainWnd::kCallPane, line - 1), nullptr);
  EXPECT_EQ(w->RowAt(NBOptionChainWnd::kTermPane, line), nullptr);
}

TEST_F(OptionChainWndTest, TheWheelScrollsALinePerFortyUnitsAndKeepsTheRest) {
  NBOptionChainWnd* w = Open();
  ASSERT_NE(w, nullptr);
  w->STR.Set("All Prices", true);
  Show(*w, 5, 400);
  ASSERT_GT(static_cast<int32_t>(w->impl->terms.size()), w->VisibleLines() + 4);
  ASSERT_TRUE(w->impl->vShown);
  struct Step {
    short delta;
    int32_t top;
  };
  for (const Step& s : std::vector<Step>{{-30, 0}, {-30, 1}, {-100, 4}, {+20, 4}, {+100, 1}, {+400, 0}}) {
    w->OnMouseWheel(0, s.delta, CPoint(10, 10));
    EXPECT_EQ(w->impl->vPosition, s.top) << "after " << s.delta;
    // The three lists show the same first line.
    EXPECT_EQ(w->impl->callsPane->TopLine(), s.top);
    EXPECT_EQ(w->impl->termPane->TopLine(), s.top);
    EXPECT_EQ(w->impl->putsPane->TopLine(), s.top);
  }
}


TEST_F(OptionChainWndTest, ThePanesSitSideBySideAndTheBarsFollowTheirModes) {
  NBOptionChainWnd* w = Open();
  ASSERT_NE(w, nullptr);
  Show(*w, 80, 125);
  auto& I = *w->impl;
  ASSERT_TRUE(I.created);
  // Calls, term and puts from the left, each as wide as its columns (the puts to the edge).
  auto rectOf = [&](CWnd& pane) {
    CRect r;
    pane.GetWindowRect(&r);
    w->ScreenToClient(&r);
    return r;
  };
  const CRect calls = rectOf(*I.callsPane), term = rectOf(*I.termPane), puts = rectOf(*I.putsPane);
  EXPECT_EQ(calls.left, 0);
  EXPECT_EQ(calls.Width(), I.callsPane->ColumnsWidth());
  EXPECT_EQ(term.left, calls.right);
  EXPECT_EQ(term.Width(), I.termPane->ColumnsWidth());
  EXPECT_EQ(puts.left, term.right);
  EXPECT_GE(calls.top, I.headerHeight);
  EXPECT_EQ(I.termPane->GetColumnSpecs().size(), 2u);
  // The calls pane names its side in the option column; both chain panes show the window's list.
  ASSERT_FALSE(I.callsPane->GetColumnSpecs().empty());
  EXPECT_EQ(I.callsPane->GetColumnSpecs().front().caption, "Call");
  EXPECT_EQ(I.putsPane->GetColumnSpecs().front().caption, "Put");

  struct Case {
    int32_t scv, sch;
    bool vertical, horizontal;
  };
  // Six strikes fit: "when needed" shows no vertical bar; 1050 units hold the columns.
  for (const Case& c : std::vector<Case>{{1, 1, false, false}, {2, 1, true, false}, {0, 2, false, true}, {2, 2, true, true}}) {
    w->style.SCV.Set(c.scv, true);
    w->style.SCH.Set(c.sch, true);
    w->RecalcLayout();
    EXPECT_EQ(I.vShown, c.vertical) << c.scv << "/" << c.sch;
    EXPECT_EQ(I.hShown, c.horizontal) << c.scv << "/" << c.sch;
    // The panes from three 0.875 units under the header strip to about four past the client's
    // bottom (or the horizontal bar's top); the vertical bar from under the term pane's header.
    const int unit = nbrt::DpiPoints::ToPixels(0.875), s15 = nbrt::DpiPoints::ToPixels(15);
    CRect client;
    w->CWnd::GetClientRect(&client);
    const CRect placed = rectOf(*I.callsPane);
    EXPECT_EQ(placed.top, I.headerHeight + 3 * unit);
    EXPECT_EQ(placed.bottom, client.bottom + 4 * unit - (c.horizontal ? s15 : 0));
    if (c.vertical) {
      EXPECT_EQ(rectOf(*I.vBar).top, I.headerHeight + I.termPane->HeaderHeight() + 2 * nbrt::DpiPoints::ToPixels(3));
    }
    EXPECT_EQ(I.vBar->IsWindowVisible() != FALSE, c.vertical);
    EXPECT_EQ(I.grip->IsWindowVisible() != FALSE, c.vertical && c.horizontal);
    // Without a vertical bar the wheel is not the window's.
    EXPECT_EQ(w->OnMouseWheel(0, -120, CPoint(10, 10)) != FALSE, c.vertical);
  }
  // "Mirror Columns" reverses the puts pane's columns only.
  w->OnCommand(NBOptionChainWnd::kCmdMirror, 0);
  w->OnEmbedApply();
  EXPECT_TRUE(w->M.value);
  EXPECT_TRUE(I.putsPane->GridImpl().columnsReversed);
  EXPECT_FALSE(I.callsPane->GridImpl().columnsReversed);
}



TEST_F(OptionChainWndTest, KeysMoveTheFocusAcrossThePanesAndKeepItInView) {
  NBOptionChainWnd* w = Open();
  ASSERT_NE(w, nullptr);
  w->STR.Set("All Prices", true);
  Show(*w, 5, 400);
  auto& I = *w->impl;
  auto focus = [&] {
    for (int32_t pane : {NBOptionChainWnd::kCallPane, NBOptionChainWnd::kTermPane, NBOptionChainWnd::kPutPane})
      if (const int line = I.PaneOf(pane)->FocusLine(); line >= 0) return std::to_string(pane) + ":" + std::to_string(line);
    return std::string("none");
  };
  const int32_t first = FirstLine(*w);
  ASSERT_GE(first, 0);
  // Without a focus the keys start at the first line shown (a separator takes none).
  w->ScrollTo(first);
  struct Step {
    UINT command;
    std::string focus;  // pane:line after the key
  };
  // Right with no focus lands in the puts pane; left from the puts pane in the calls pane;
  // a second left changes nothing; down then moves within the calls pane.
  const std::string line = std::to_string(first), next = std::to_string(first + 1);
  for (const Step& s : std::vector<Step>{{NBOptionChainWnd::kCmdRight, "202:" + line},
                                         {NBOptionChainWnd::kCmdLeft, "200:" + line},
                                         {NBOptionChainWnd::kCmdLeft, "200:" + line},
                                         {QVColumnedWnd2::kCmdNext, "200:" + next},
                                         {NBOptionChainWnd::kCmdRight, "202:" + next}}) {
    w->OnCommand(s.command, 0);
    Settle();
    EXPECT_EQ(focus(), s.focus) << s.command;
  }
  // "End" takes the focus to the last line and the three lists to the end of the chain.
  w->OnCommand(NBOptionChainWnd::kCmdLeft, 0);
  w->OnCommand(QVColumnedWnd2::kCmdLast, 0);
  Settle();
  const int32_t last = I.callsPane->FocusLine();
  EXPECT_GT(last, first + 1);
  EXPECT_GT(I.vPosition, 0);
  EXPECT_LE(I.vPosition, last);
  // The focused line is inside the calls list, which shows the same first line as the others.
  RECT lineRect{}, listRect{};
  ASSERT_NE(I.callsPane->ListBox()->GetItemRect(last, &lineRect), LB_ERR);
  I.callsPane->ListBox()->CListBox::GetClientRect(&listRect);
  EXPECT_GE(lineRect.top, 0);
  EXPECT_LE(lineRect.bottom, listRect.bottom);
  EXPECT_EQ(I.callsPane->TopLine(), I.vPosition);
  EXPECT_EQ(I.termPane->TopLine(), I.vPosition);
  EXPECT_EQ(I.putsPane->TopLine(), I.vPosition);
}


TEST_F(OptionChainWndTest, TheKindOffersTheChainCatalogueAndAPanesColumnsReachTheWindowAndTheOtherSide) {
  std::shared_ptr<Layout> made = CreateLayoutForType("Option Chain", &config);
  ASSERT_TRUE(made && nb_adt::is<LayoutOptionChain>(*made));
  const auto& kind = static_cast<const LayoutOptionChain&>(*made);
  EXPECT_EQ(kind.catalogue.size(), 108u);
  struct Offered {
    const char* id;
    const char* chooser;
    const char* header;
    const char* group;
  };
  for (const Offered& o : std::vector<Offered>{{"COL_SYMBOL_C", "Symbol (Colorized)", "Symbol", "Level 1 (Colorized)"},
                                               {"COL_VOLUME", "Volume Thousands", "Volume Thousands", "Level 1"},
                                               {"COL_VOLUME_SHARES", "Volume", "Volume", "Level 1"},
                                               {"COL_GREEKS_TW_VEGA", "Time-Weighted Vega", "T-W Vega", "Greeks"},
                                               {"COL_OPT_DESC", "Option", "Option", "Options"}}) {
    const ColumnDef* def = kind.FindColumn(ColumnID::Get(o.id));
    ASSERT_NE(def, nullptr) << o.id;
    EXPECT_EQ(def->catalogueName, o.chooser);
    EXPECT_EQ(def->defaultSpec.caption, o.header);
    EXPECT_EQ(def->group, o.group);
  }
  ASSERT_NE(kind.FindColumnSet("Detailed"), nullptr);
  EXPECT_EQ(kind.FindColumnSet("Detailed")->size(), 20u);

  NBOptionChainWnd* w = Open();
  ASSERT_NE(w, nullptr);
  Show(*w, 80, 125);
  auto& I = *w->impl;
  // The settings dialog has the columns page.
  InstallGridSettingsPages();
  bool columnsPage = false;
  for (const auto& [name, page] : w->CreateSettingsForm()) columnsPage |= name == "Columns";
  EXPECT_TRUE(columnsPage);
  // The window's list is the calls pane's, with its side's captions.
  EXPECT_EQ(w->style.COLS.value, I.callsPane->GetColumnSpecs());
  // What the page writes to the calls pane becomes the window's list, and the puts pane's.
  ColumnSpecList edited = I.callsPane->GetColumnSpecs();
  edited.push_back(ColumnSpec(ColumnID::Get("COL_VOLUME_SHARES"), "Volume", 75));
  I.callsPane->SetColumnSpecs(edited);
  w->RecalcLayout();
  Settle();
  ASSERT_EQ(w->style.COLS.value.size(), edited.size());
  EXPECT_EQ(w->style.COLS.value.front().caption, "Call");  // the calls pane's list, its captions too
  EXPECT_EQ(w->style.COLS.value.back().caption, "Volume");
  ASSERT_EQ(I.putsPane->GetColumnSpecs().size(), edited.size());
  EXPECT_EQ(I.putsPane->GetColumnSpecs().front().caption, "Put");

  // "Remove Column" from a right click on the puts pane's "Last" header takes it from both.
  const auto& header = I.putsPane->GridImpl().headerRect;
  const RECT& last = I.putsPane->GridImpl().columnRects.at(1);
  CMenu menu;
  menu.CreatePopupMenu();
  I.putsPane->AppendSettingsMenu(menu, 0, POINT{(last.left + last.right) / 2, (header.top + header.bottom) / 2});
  EXPECT_EQ(I.removeColumn, 1);
  w->OnCommand(NBOptionChainWnd::kCmdRemoveColumn, 0);
  Settle();
  ASSERT_EQ(w->style.COLS.value.size(), edited.size() - 1);
  EXPECT_NE(w->style.COLS.value[1].caption, "Last");
  EXPECT_EQ(I.callsPane->GetColumnSpecs().size(), edited.size() - 1);
}


// What the launcher was handed.
struct ChainLaunch {
  int32_t kind = -1, quantity = 0;
  std::string underlier, leg;
  char side = 0;
  double price = 0;
  bool sent = false;
};
class ChainRecordingLauncher : public ComplexOrderLauncher {
 public:
  explicit ChainRecordingLauncher(ChainLaunch& l) : l_(l) {}
  void SetParentTerms(char side, int32_t quantity, double price, const std::string&, int32_t, const std::string&, double,
                      bool) override {
    l_.side = side;
    l_.quantity = quantity;
    l_.price = price;
  }
  void AddMarketData(const std::shared_ptr<const SymData>& leg, char, int32_t) override { l_.leg = leg->symbol; }
  void Send() override { l_.sent = true; }

 private:
  ChainLaunch& l_;
};

TEST_F(OptionChainWndTest, ASendingOptionCommandOfTheDoubleClickLaunchesTheOptionsOrder) {
  ChainLaunch launched;
  ComplexOrderLauncher::Create() = [&](Account*, int32_t kind, const std::string& underlier) {
    launched.kind = kind;
    launched.underlier = underlier;
    return std::make_unique<ChainRecordingLauncher>(launched);
  };
  config.Trading().OptionMarkets.value = "CBOE,SMRT";
  NBOptionChainWnd* w = Open();
  ASSERT_NE(w, nullptr);
  Show(*w, 80, 125);
  const ChainRow* call = w->RowAt(NBOptionChainWnd::kCallPane, FirstLine(*w));
  ASSERT_TRUE(call && call->data && call->data->marketData);
  Priced(*call);
  EXPECT_TRUE(w->RunSendCommand(*call, BuyAtTheAsk("Chain Buy", 3, 'M')));
  EXPECT_EQ(launched.kind, 2);  // as the option chain
  EXPECT_EQ(launched.underlier, "XYZ");
  EXPECT_EQ(launched.leg, call->symbol);
  EXPECT_EQ(launched.side, 'B');
  EXPECT_EQ(launched.quantity, 3);
  EXPECT_DOUBLE_EQ(launched.price, 1.30);
  EXPECT_TRUE(launched.sent);
  ComplexOrderLauncher::Create() = nullptr;
}


// A double-click on an ask whose configured option command fills a ticket hands the option
// to the group and the command to the group's focused options quote window alone, whose
// ticket takes the command's terms at the option's ask; the group's other options quote
// window only follows the option.
TEST_F(OptionChainWndTest, ATicketOptionCommandOfTheDoubleClickFillsTheGroupsOptionsQuoteTicket) {
  QVConfigCommands commands(&config);
  commands.UserOptCommandStrings.Set({{"Chain Ticket", BuyAtTheAsk("Chain Ticket", 4, 'T')}}, true);
  config.OptionDefaults()->OL2ChainDblClickCommands.ParseRow(std::vector<std::string>{"ask", "Chain Ticket"});
  config.Trading().OptionMarkets.value = "CBOE,SMRT";
  NBOptionChainWnd* w = Open();
  ASSERT_NE(w, nullptr);
  Show(*w, 80, 125);
  manager.OpenDetachedWindow(CreateLayoutForType("Option Level 2", &config), POINT{0, 0});
  auto* quote = dynamic_cast<QVOptionsQuote*>(manager.windows.back());
  ASSERT_NE(quote, nullptr);
  quote->SetGroup(group);
  manager.OpenDetachedWindow(CreateLayoutForType("Option Level 2", &config), POINT{0, 0});
  auto* other = dynamic_cast<QVOptionsQuote*>(manager.windows.back());
  ASSERT_NE(other, nullptr);
  other->SetGroup(group);
  Settle();
  const int32_t otherQuantity = other->impl->ticket.quantity;

  const int32_t line = FirstLine(*w);
  const ChainRow* call = w->RowAt(NBOptionChainWnd::kCallPane, line);
  ASSERT_TRUE(call && call->data && call->data->marketData);
  std::shared_ptr<Quote> q = nbmarketdata::NoSessionMarketData().Quotes().Get(call->symbol, true);
  q->symData = Priced(*call);
  q->l1Valid = true;
  q->bid = 1.10;
  q->ask = 1.30;

  Mouse(*w, NBOptionChainWnd::kCallPane, line, kAsk, WM_LBUTTONDBLCLK);
  Settle();
  EXPECT_EQ(w->sideHint, 1) << "an ask";
  EXPECT_EQ(group->GetAttribute(0), call->symbol);
  // Both follow the option; the one the command targets takes its terms, the other not.
  EXPECT_EQ(quote->impl->optionSymbol, call->symbol);
  EXPECT_EQ(other->impl->optionSymbol, call->symbol);
  QVOptionsQuote* filled = quote->impl->ticket.quantity == 4 ? quote : other;
  QVOptionsQuote* left = filled == quote ? other : quote;
  EXPECT_EQ(filled->pendingCommand, nullptr) << "the command ran";
  EXPECT_EQ(filled->impl->ticket.quantity, 4);
  EXPECT_EQ(filled->impl->ticket.priceText, "1.30");
  EXPECT_TRUE(filled->impl->ticket.pickSideBuy);
  EXPECT_EQ(left->impl->ticket.quantity, otherQuantity) << "the command ran in the focused window alone";
  EXPECT_NE(left->impl->ticket.priceText, "1.30");
}

TEST_F(OptionChainWndTest, TheMenuSendsTheSelectionToAWatchlistTheMockTradeAndAnUnlinkedOptionsQuoteWindow) {
  std::vector<std::string> watchlistCalls, mockCalls;
  OptionChainHooks& hooks = OptionChainHooks::Instance();
  hooks.watchlists = [] { return std::vector<std::string>{"Tech", "Energy"}; };
  hooks.addToWatchlist = [&](nbconfig::QVConfig*, const std::string& name, const std::vector<std::string>& symbols) {
    std::string text = name + ":";
    for (const auto& s : symbols) text += s + ",";
    watchlistCalls.push_back(text);
  };
  hooks.openMockTrade = [&](nbui::frame::IWindowManager*, POINT, const std::string& symbol, double price,
                            int32_t quantity) {
    mockCalls.push_back(symbol + "@" + std::to_string(price) + "x" + std::to_string(quantity));
  };
  NBOptionChainWnd* w = Open();
  ASSERT_NE(w, nullptr);
  Show(*w, 80, 125);
  const int32_t line = FirstLine(*w);
  const ChainRow* call = w->RowAt(NBOptionChainWnd::kCallPane, line);
  ASSERT_NE(call, nullptr);
  Mouse(*w, NBOptionChainWnd::kCallPane, line, kLast, WM_LBUTTONUP);
  ASSERT_EQ(w->SelectedSymbols(), std::vector<std::string>{call->symbol});

  // The menu of a chain row keeps the watchlist names; the second item is "Energy".
  CMenu menu;
  menu.CreatePopupMenu();
  w->impl->callsPane->AppendSettingsMenu(menu, 0, MenuPoint(*w, line));
  w->OnCommand(NBOptionChainWnd::kCmdFirstWatchlist + 1, 0);
  w->OnCommand(NBOptionChainWnd::kCmdFirstWatchlist + 5, 0);  // beyond the names: nothing
  EXPECT_EQ(watchlistCalls, std::vector<std::string>{"Energy:" + call->symbol + ","});
  w->OnCommand(NBOptionChainWnd::kCmdMockPosition, 0);
  EXPECT_EQ(mockCalls, std::vector<std::string>{call->symbol + "@0.000000x1"});

  // One option opens in an options quote window of a group of its own.
  const size_t before = manager.windows.size();
  w->OnCommand(NBOptionChainWnd::kCmdOpenLevel2, 0);
  Settle();
  ASSERT_EQ(manager.windows.size(), before + 1);
  auto* quote = dynamic_cast<QVBaseWnd*>(manager.windows.back());
  ASSERT_NE(quote, nullptr);
  ASSERT_TRUE(quote->GetGroup());
  EXPECT_NE(quote->GetGroup(), w->GetGroup());
  EXPECT_EQ(quote->GetGroup()->GetSymbol(), "XYZ");
  EXPECT_EQ(quote->GetGroup()->GetAttribute(0), call->symbol);
  hooks = OptionChainHooks();
}


TEST_F(OptionChainWndTest, AnOlderFontFaceWithoutHeaderFontIsReplacedAndReachesThePanes) {
  NBOptionChainWnd* w = Open();
  ASSERT_NE(w, nullptr);
  struct Case {
    const char* stored;
    const char* shown;
  };
  for (const Case& c : std::vector<Case>{{"TS 09", "Arial Narrow"}, {"MS Sans Serif", "Microsoft Sans Serif"},
                                         {"TSCourierNew", "Courier New"}}) {
    w->style.FNN.Set(c.stored, true);
    w->style.FNS.Set(Tp(10.0), true);
    w->style.HFNN.Set("", true);
    w->OnEmbedApply();
    EXPECT_EQ(w->style.FNN.value, c.shown) << c.stored;
    EXPECT_EQ(w->style.HFNN.value, c.shown) << c.stored;
    EXPECT_DOUBLE_EQ(w->style.HFNS.Points(), 8.5) << c.stored;
    EXPECT_EQ(w->style.HFNL.value, 1) << c.stored;
    // The panes take the window's fonts.
    EXPECT_EQ(w->impl->callsPane->GridImpl().style.FNN.value, c.shown) << c.stored;
    EXPECT_EQ(w->impl->termPane->GridImpl().style.HFNN.value, c.shown) << c.stored;
  }
}

// Until the window's settings are in (the creation step after the window is made), the
// settings pass does nothing; then it runs.
TEST_F(OptionChainWndTest, TheSettingsPassWaitsForTheWindowsSettings) {
  std::shared_ptr<Layout> layout = CreateLayoutForType("Option Chain", &config);
  ASSERT_TRUE(layout);
  layout->rect = RECT{0, 0, 1050, 400};
  manager.OpenDetachedWindow(layout, POINT{0, 0});
  auto* w = manager.windows.empty() ? nullptr : dynamic_cast<NBOptionChainWnd*>(manager.windows.back());
  ASSERT_NE(w, nullptr);
  ASSERT_FALSE(w->IsSettingsActive());
  w->style.FNN.Set("TS 09", true);
  w->style.FNS.Set(Tp(10.0), true);
  w->style.HFNN.Set("", true);
  w->OnEmbedApply();
  EXPECT_EQ(w->style.FNN.value, "TS 09") << "before the settings are in";
  EXPECT_EQ(w->style.HFNN.value, "");
  Settle();
  ASSERT_TRUE(w->IsSettingsActive());
  EXPECT_EQ(w->style.FNN.value, "Arial Narrow");
  EXPECT_EQ(w->style.HFNN.value, "Arial Narrow");
}

// The header strip measures its fonts' sample texts: at 96 and 144 DPI with an 8 point face
// (11 and 16 pixels) and one character cell half the font height, the symbol box is bold at
// 1.2 times and the filter boxes at 5/6 of the size, each box as wide as its sample needs;
// the underlier's level 1 follows the strike count, and takes its place when every strike is
// shown.
TEST_F(OptionChainWndTest, TheHeaderStripIsMeasuredOnItsSampleTextsAtEachScreenDpi) {
  nbui::draw::TextRenderer::SetFactory([] { return std::make_unique<nbui::draw::FixedAdvanceTextRenderer>(); });
  struct Case {
    int dpi;
    int symbolPixels, listPixels, barPixels;
    RECT symbol, date, price, root, spin;
    int barLeft, header;
  };
  // gap = symbol height / 3, v = max(1, height / 8), box height = symbol height + v.
  const Case cases[] = {
      {96, 13, 9, 11, {4, 1, 58, 15}, {70, 1, 140, 15}, {144, 1, 214, 15}, {218, 1, 275, 15}, {279, 1, 306, 15}, 310, 16},
      {144, 19, 13, 16, {6, 2, 84, 23}, {102, 2, 201, 23}, {207, 2, 306, 23}, {312, 2, 392, 23}, {398, 2, 437, 23}, 443, 25},
  };
  auto box = [](const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
  };
  for (const Case& c : cases) {
    optiontest::ScreenDpi screen(c.dpi);
    NBOptionChainWnd* w = Open();
    ASSERT_NE(w, nullptr);
    auto& I = *w->impl;
    w->style.FNN.Set("Arial", true);
    w->style.FNS.Set(Tp(8.0), true);
    w->STR.Set("Near Money", true);
    w->OnEmbedApply();
    EXPECT_EQ(I.symbolFont->height, c.symbolPixels) << c.dpi;
    EXPECT_EQ(I.symbolFont->weight, 700) << c.dpi;
    EXPECT_EQ(I.listFont->height, c.listPixels) << c.dpi;
    ASSERT_NE(I.level1Bar->font, nullptr);
    EXPECT_EQ(I.level1Bar->font->height, c.barPixels) << c.dpi;
    EXPECT_EQ(box(I.symbolBox->GetRect()), box(c.symbol)) << c.dpi;
    EXPECT_EQ(box(I.dateBox->GetRect()), box(c.date)) << c.dpi;
    EXPECT_EQ(box(I.priceBox->GetRect()), box(c.price)) << c.dpi;
    EXPECT_EQ(box(I.rootBox->GetRect()), box(c.root)) << c.dpi;
    EXPECT_EQ(box(I.strikeSpin->GetRect()), box(c.spin)) << c.dpi;
    EXPECT_EQ(I.level1Bar->position.x, c.barLeft) << c.dpi;
    EXPECT_EQ(I.level1Bar->position.y, c.symbol.top) << c.dpi;
    EXPECT_EQ(I.level1Bar->height, c.symbol.bottom - c.symbol.top) << c.dpi;
    EXPECT_EQ(I.level1Bar->position.x + I.level1Bar->width, w->stripArea.right) << c.dpi;
    EXPECT_EQ(I.headerHeight, c.header) << c.dpi;
    // The panes start under the strip and its separator.
    CRect calls;
    I.callsPane->GetWindowRect(&calls);
    w->ScreenToClient(&calls);
    EXPECT_GT(calls.top, c.header) << c.dpi;
    // Every strike shown: no strike count, the level 1 where it stood.
    w->STR.Set("All Prices", true);
    w->OnEmbedApply();
    EXPECT_EQ(I.level1Bar->position.x, c.spin.left) << c.dpi;
    manager.CloseAll();
    manager.windows.clear();
  }
  nbui::draw::TextRenderer::SetFactory(nullptr);
}

// The underlier's level 1 shows the window's underlier and lets it go with the symbol.
TEST_F(OptionChainWndTest, TheLevelOneBarFollowsTheUnderlier) {
  NBOptionChainWnd* w = Open();
  ASSERT_NE(w, nullptr);
  Level1Bar& bar = *w->impl->level1Bar;
  w->impl->SetSymbol("XYZ", true);
  ASSERT_TRUE(bar.data);
  EXPECT_EQ(bar.data, w->impl->underlier) << "the window's own market data";
  w->impl->SetSymbol("ABC", true);
  ASSERT_TRUE(bar.data);
  EXPECT_EQ(bar.data->GetSymbol(), "ABC");
  w->impl->SetSymbol("ABC", false);
  EXPECT_FALSE(bar.data) << "a symbol not permitted leaves the bar empty";
}

// "Change Columns" and "Change Fonts" open the chain's own "Columns" page and the grid
// windows' "Style" page. The columns page edits the window's list (no sorting offered): an
// added column comes with its catalogue width, a renamed one is 80 points wide and unsorted;
// "Mirror Columns" is the window's "M"; saving hands the list to both panes, the puts pane
// reversed, and asks for the chain again.
TEST_F(OptionChainWndTest, TheChainsColumnsPageEditsTheWindowsListAndMirrorsThePuts) {
  NBOptionChainWnd* w = Open();
  ASSERT_NE(w, nullptr);
  Show(*w, 80, 125);
  auto& I = *w->impl;
  std::vector<std::string> names, opened;
  SettingsWindowEnvironment::Instance().runDialog = [&](QVBaseWnd2&, const SettingsPageList& pages,
                                                        const std::string& page) {
    names.clear();
    for (const auto& [name, p] : pages) names.push_back(name);
    opened.push_back(page);
  };
  w->SendMessage(WM_COMMAND, NBOptionChainWnd::kCmdChangeColumns, 0);
  w->SendMessage(WM_COMMAND, NBOptionChainWnd::kCmdChangeFonts, 0);
  SettingsWindowEnvironment::Instance().runDialog = nullptr;
  EXPECT_EQ(opened, (std::vector<std::string>{"Columns", "Style"}));
  ASSERT_GE(names.size(), 2u);
  // The chain's own pages come first, before the base pages.
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 2), (std::vector<std::string>{"Style", "Columns"}));

  // Made on a holder handing the trader's configuration, as the window's settings page does.
  nbtest::PageHostWnd holder(&config);
  holder.CWnd::Create(nullptr, "pages", WS_POPUP, RECT{0, 0, 800, 600}, w, 0);
  QVFormWindowsChainColumns page(*w, &holder);
  page.Activate(0);
  Settle();
  ASSERT_TRUE(page.GetSafeHwnd());
  EXPECT_FALSE(page.sortCombo.IsWindowVisible());
  EXPECT_FALSE(page.sortModeCombo.IsWindowVisible());
  EXPECT_FALSE(page.mirrorCheck.checked);
  const size_t shown = w->style.COLS.value.size();
  ASSERT_EQ(page.working.size(), shown);
  const int volume = page.availableList.FindStringExact(-1, "Volume");
  ASSERT_GE(volume, 0) << "offered while not shown";
  page.chosenList.SetCurSel(0);
  page.OnChosenSelChange();
  page.availableList.SetCurSel(volume);
  page.OnAdd();
  ASSERT_EQ(page.working.size(), shown + 1);
  const ColumnDef* def = w->Kind().FindColumn(ColumnID::Get("COL_VOLUME_SHARES"));
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(page.working[1].id, def->defaultSpec.id) << "after the selected line";
  EXPECT_DOUBLE_EQ(page.working[1].width, def->defaultSpec.width);
  EXPECT_EQ(page.availableList.FindStringExact(-1, "Volume"), LB_ERR) << "shown now";
  page.chosenList.SetCurSel(1);
  page.OnChosenSelChange();
  page.captionEdit.SetWindowText("Vol");
  page.OnCaptionChange();
  EXPECT_EQ(page.working[1].caption, "Vol");
  EXPECT_DOUBLE_EQ(page.working[1].width, 80.0);
  EXPECT_EQ(page.working[1].sort, 1);

  page.mirrorCheck.checked = true;
  const int32_t requests = I.chainRequests;
  page.PassValues(QVConfig::current);
  Settle();
  EXPECT_TRUE(w->M.value);
  ASSERT_EQ(w->style.COLS.value.size(), shown + 1);
  EXPECT_EQ(w->style.COLS.value[1].caption, "Vol");
  EXPECT_TRUE(I.putsPane->GridImpl().columnsReversed);
  EXPECT_EQ(I.putsPane->GetColumnSpecs().size(), shown + 1);
  EXPECT_EQ(I.callsPane->GetColumnSpecs().size(), shown + 1);
  EXPECT_EQ(I.chainRequests, requests + 1) << "the chain is built again with the new columns";

  // "Switch to" offers the chain window's named sets: "Detailed" replaces the list by its 20.
  std::vector<std::string> sets;
  for (int i = 0; i < page.layoutsCombo.GetCount(); ++i) {
    std::string text;
    page.layoutsCombo.GetLBText(i, text);
    sets.push_back(text);
  }
  EXPECT_EQ(sets, (std::vector<std::string>{"Default", "Detailed"}));
  const int detailed = page.layoutsCombo.FindStringExact(-1, "Detailed");
  ASSERT_GE(detailed, 0);
  page.layoutsCombo.SetCurSel(detailed);
  page.OnSwitch();
  ASSERT_EQ(page.working.size(), 20u);
  EXPECT_EQ(page.working.front().caption, "Symbol");
  EXPECT_EQ(page.working.back().caption, "Option");
  page.DestroyWindow();
}

// A named look written to the chain reaches its panes; the "Style" page's Cancel puts back the
// window's fonts as they were when it opened.
TEST_F(OptionChainWndTest, AStyleReachesThePanesAndTheStylePagesCancelRestoresTheFonts) {
  NBOptionChainWnd* w = Open();
  ASSERT_NE(w, nullptr);
  StyleSpec look;
  look.columned.bodyFace = "Courier New";
  look.columned.bodySize = 11.0;
  look.columned.headerBackground = 0x102030;
  w->WriteStyle(&look);
  Settle();
  EXPECT_EQ(w->style.FNN.value, "Courier New");
  EXPECT_EQ(w->style.HBC.value.value, 0x102030u);
  EXPECT_EQ(w->impl->callsPane->GridImpl().style.FNN.value, "Courier New");
  EXPECT_EQ(w->impl->putsPane->GridImpl().style.HBC.value.value, 0x102030u);
  StyleSpec read;
  w->ReadStyle(&read);
  EXPECT_EQ(read.columned.bodyFace, "Courier New");

  QVFormWindowsColumnsLayoutHTML stylePage(*w, w);
  w->style.FNN.Set("Arial Narrow", true);
  w->OnEmbedApply();
  ASSERT_EQ(w->impl->callsPane->GridImpl().style.FNN.value, "Arial Narrow");
  EXPECT_TRUE(stylePage.OKToCancel());
  EXPECT_EQ(w->style.FNN.value, "Courier New");
  EXPECT_EQ(w->impl->callsPane->GridImpl().style.FNN.value, "Courier New");
}

}  // namespace

// The title names the loaded chain's underlier and the expiration the filter shows: "Near
// Date" as the first expiration; "All Dates" and "Near Month" add nothing. Without a chain the
// title is the window's own name.
TEST_F(OptionChainWndTest, TheTitleNamesTheUnderlierAndTheExpirationShown) {
  NBOptionChainWnd* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->GetMemberName(), w->QVBaseWnd2::GetMemberName());
  Show(*w, 80, 125);
  const std::string first = FormatExpiryDate(MarketMidnight(2026, 12, 18));
  struct Case {
    const char* filter;
    std::string title;
  };
  for (const Case& c : std::vector<Case>{{"Near Date", "Chain XYZ, " + first},
                                         {"All Dates", "Chain XYZ"},
                                         {"Near Month", "Chain XYZ"},
                                         {"Near Date", "Chain XYZ, " + first}}) {
    w->impl->SetDateFilter(c.filter);
    EXPECT_EQ(w->GetMemberName(), c.title) << c.filter;
  }
}

// A new chain joins no group: the trader types its underlier into it, and the chain is asked
// for that one; the window saves it, and a chain brought back from that state (in no group
// either) asks for the same underlier again.
TEST_F(OptionChainWndTest, AChainInNoGroupTakesTheTypedSymbolAndComesBackOnIt) {
  auto* w = manager.OpenLast<NBOptionChainWnd>("Option Chain");
  ASSERT_NE(w, nullptr);
  Settle();
  ASSERT_EQ(w->GetGroup(), nullptr);
  const int32_t requests = w->impl->chainRequests;
  w->SetFocus();
  w->SendMessage(WM_CHAR, 'x', 1);
  Settle();
  EditDropImpl& box = w->impl->symbolBox->Impl();
  ASSERT_TRUE(box.editing);
  box.edit->SetWindowText("XYZ");  // as the box shows what is typed
  box.Commit();
  Settle();
  EXPECT_EQ(w->QVBaseWnd::GetSymbol(), "XYZ");
  ASSERT_NE(w->impl->underlier, nullptr);
  EXPECT_EQ(w->impl->underlier->GetSymbol(), "XYZ");
  EXPECT_GT(w->impl->chainRequests, requests) << "the chain is asked for";

  nbconfig::WindowState state;
  w->GetState(state);
  manager.CloseAll();
  manager.windows.clear();
  Settle();
  // As a saved layout's frame is made: the window, then its saved state.
  std::shared_ptr<Layout> layout = CreateLayoutForType("Option Chain", &config);
  ASSERT_NE(layout, nullptr);
  nbui::frame::DetachedFrameArgs args = nbui::frame::OpenFrameArgs(*layout, POINT{0, 0});
  args.state = &state;
  nbui::frame::QVDetachedFrame* frame = manager.CreateDetachedFrame(layout, 0, args);
  ASSERT_NE(frame, nullptr);
  auto* back = dynamic_cast<NBOptionChainWnd*>(frame->Hosted());
  ASSERT_NE(back, nullptr);
  Settle();
  EXPECT_EQ(back->GetGroup(), nullptr);
  EXPECT_EQ(back->QVBaseWnd::GetSymbol(), "XYZ");
  ASSERT_NE(back->impl->underlier, nullptr);
  EXPECT_EQ(back->impl->underlier->GetSymbol(), "XYZ");
  EXPECT_GT(back->impl->chainRequests, 0);
}

// Focus arriving at the window goes on to the calls pane, which hands it back as an embedded
// window does; from the calls pane the window keeps it. Wherever it comes from (the window's
// group focusing it, a click into any pane's list) the window ends with it, and a letter, ','
// or '.' typed into it starts editing the symbol box, a digit does not. A pane forwards
// letters only.
TEST_F(OptionChainWndTest, FocusEndsOnTheWindowWhichStartsTheSymbolBoxWithWhatIsTyped) {
  NBOptionChainWnd* w = Open();
  ASSERT_NE(w, nullptr);
  Show(*w, 80, 125);
  auto& I = *w->impl;
  EditDropImpl& box = I.symbolBox->Impl();
  struct From {
    const char* name;
    std::function<void()> focus;
  };
  for (const From& from : std::vector<From>{{"the group", [&] { w->FocusMember(); }},
                                            {"the calls list", [&] { I.callsPane->ListBox()->SetFocus(); }},
                                            {"the term list", [&] { I.termPane->ListBox()->SetFocus(); }},
                                            {"the puts list", [&] { I.putsPane->ListBox()->SetFocus(); }},
                                            {"the calls pane", [&] { I.callsPane->SetFocus(); }}}) {
    SCOPED_TRACE(from.name);
    plat::SetFocus(nullptr);
    from.focus();
    Settle();
    CWnd* focus = CWnd::GetFocus();
    ASSERT_TRUE(focus && focus->GetSafeHwnd() == w->GetSafeHwnd());
    struct Typed {
      UINT character;
      bool starts;
    };
    for (const Typed& t : std::vector<Typed>{{'1', false}, {'.', true}, {',', true}, {'k', true}}) {
      box.Cancel();
      Settle();
      focus->SendMessage(WM_CHAR, t.character, 1);
      Settle();
      EXPECT_EQ(box.editing, t.starts) << static_cast<char>(t.character);
      // The edit it opens is the window's own child (a parentless one is a top-level window
      // of its own, which the window system does not give the keys).
      if (box.editing) EXPECT_EQ(box.edit->GetParent(), static_cast<CWnd*>(w)) << static_cast<char>(t.character);
    }
    box.Cancel();
    Settle();
  }
  // Characters a pane sees: letters go to the symbol box, '.' and ',' do not.
  for (const auto& [character, starts] : std::vector<std::pair<UINT, bool>>{{'.', false}, {',', false}, {'k', true}}) {
    box.Cancel();
    Settle();
    plat::MSG msg{};
    msg.hwnd = I.callsPane->GetSafeHwnd();
    msg.message = WM_CHAR;
    msg.wParam = character;
    msg.lParam = 1;
    I.callsPane->PreTranslateMessage(&msg);
    Settle();
    EXPECT_EQ(box.editing, starts) << static_cast<char>(character);
  }
  box.Cancel();
}

// A trader's click into a pane's rows, as the window layer delivers it, takes the focus
// wherever it was (none, or the strikes box's edit open for typing), and the letters then
// typed, and Return, go through the layer's key routing to the symbol box, which takes the
// symbol. Each pane in turn.
TEST_F(OptionChainWndTest, LettersTypedAfterAClickIntoAPaneGoToTheSymbolBox) {
  NBOptionChainWnd* w = Open();
  ASSERT_NE(w, nullptr);
  w->GetTopLevelParent()->ShowWindow(SW_SHOW);
  EditDropImpl& box = w->impl->symbolBox->Impl();
  const auto type = [&](const std::string& text) {
    for (char c : text) {
      fake.KeyDown(static_cast<UINT>(c), std::u16string(1, static_cast<char16_t>(c)));
      fake.KeyUp(static_cast<UINT>(c));
      Settle();
    }
  };
  struct Case {
    int32_t pane;
    const char* symbol;
    bool fromStrikes;  // else from no focus
  };
  for (const Case& c : std::vector<Case>{{NBOptionChainWnd::kCallPane, "MSFT", false},
                                         {NBOptionChainWnd::kTermPane, "IBM", false},
                                         {NBOptionChainWnd::kPutPane, "GE", false},
                                         {NBOptionChainWnd::kCallPane, "AAPL", true}}) {
    SCOPED_TRACE(c.symbol);
    Show(*w, 80, 125);
    auto& strikes = w->impl->strikeSpin->Impl();
    if (c.fromStrikes) {
      strikes.StartEditing();
      Settle();
      ASSERT_TRUE(strikes.editing);
      ASSERT_EQ(CWnd::GetFocus(), static_cast<CWnd*>(strikes.edit.get()));
    } else {
      plat::SetFocus(nullptr);
    }
    ColumnedListBox* list = w->impl->PaneOf(c.pane)->ListBox();
    RECT line{};
    ASSERT_NE(list->GetItemRect(1, &line), LB_ERR);
    CPoint at((line.left + line.right) / 2, (line.top + line.bottom) / 2);
    list->ClientToScreen(&at);
    ASSERT_EQ(fake.WindowAt(at), static_cast<CWnd*>(list));
    fake.Click(at);
    Settle();
    type(c.symbol);
    EXPECT_TRUE(box.editing);
    fake.KeyDown(VK_RETURN, u"\r");
    fake.KeyUp(VK_RETURN);
    Settle();
    EXPECT_FALSE(box.editing);
    EXPECT_EQ(w->QVBaseWnd::GetSymbol(), c.symbol);
  }
}

namespace {

// The chain's "Columns" page as shown on the window system itself, where a control made
// without WS_VISIBLE shows with its page: its four titles lie over none of its lists, its
// caption edit or its standard layouts box, and none is cut short.
TEST(OptionChainColumnsPageShown, ItsTitlesLieClearOfItsControls) {
  rt_test::AttachMain();
  plat::GuiApplication::EnsureCreated();
  ASSERT_NE(plat::CurrentBackend(), nullptr);
  nbrt::SetScreenDpiProvider([] { return std::make_pair(96, 96); });
  // Texts measured in the program's own faces, by the toolkit's renderer.
  nbui::draw::TextRenderer::SetFactory([] { return std::make_unique<plat::QtTextMeasurer>(); });
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  QVConfig::current = &config;
  config.Rights().MarketPerm.value.insert("OPTIONS");
  InstallOptionWindows();
  optiontest::OpenedWindows manager;
  nbtest::UseWindowManager(&manager);
  manager.context = manager.context.WithConfig(&config);
  struct PutBack {
    optiontest::OpenedWindows& manager;
    ~PutBack() {
      manager.CloseAll();
      nbtest::UseWindowManager(nullptr);
      QVConfig::current = nullptr;
      nbui::draw::TextRenderer::SetFactory({});
    }
  } putBack{manager};
  auto* w = manager.OpenLast<NBOptionChainWnd>("Option Chain");
  ASSERT_NE(w, nullptr);
  w->ShowWindow(SW_SHOW);
  {
    QVFormWindowsChainColumns page(*w, w);
    page.Activate(0);
    ASSERT_TRUE(page.GetSafeHwnd());
    page.ShowWindow(SW_SHOW);
    RECT client{};
    page.GetClientRect(&client);
    const SIZE size{client.right, client.bottom};
    const std::vector<PagePart> parts = pageparts::Of(page);
    EXPECT_EQ(pageparts::Faults(parts, size), std::vector<std::string>{}) << pageparts::Describe(parts, size);
    page.DestroyWindow();
  }
}

}  // namespace
