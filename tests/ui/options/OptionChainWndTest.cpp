// The option chain window as the program opens it, on the fake window layer with the
// observer scheduler on a hand-driven clock: the type makes it, a chain response is shown
// once half a second after the first trigger, stale responses are dropped, a quote login
// forces one chain request, and clicks on the panes reach the group.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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
#include "runtime/ObserverScheduler.h"
#include "runtime/Strand.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/ui/options/OptionWindowsTestSupport.h"
#include "tests/support/ManualSchedulerTimer.h"
#include "ui/frame/Group.h"
#include "ui/frame/GroupMessages.h"
#include "ui/frame/IWindowManager.h"
#include "ui/frame/LayoutTypes.h"
#include "ui/options/ComplexOrderWindow.h"
#include "ui/options/OptionChainWnd.h"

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
  // The main thread first: the listener binds to its queue when it is made.
  bool attached = rt_test::AttachMain() != nullptr;
  plat::WindowLayerFakeBackend fake;
  plat::ManualUtcClock clock{MarketMidnight(2026, 12, 1)};
  rt_test::ManualPort schedPort;
  StrandPtr schedStrand;
  nbtest::ManualSchedulerTimer* timer = nullptr;
  QVConfig config{"trader", true};
  optiontest::OpenedWindows manager;
  ChainListener listener;

  OptionChainWndTest() {
    rt_test::AttachMain();
    plat::GuiApplication::EnsureCreated();
    plat::SetUtcClock(&clock);
    schedStrand = Strand::Create(schedPort.Port());
    ObserverScheduler::SetApplication(
        ObserverScheduler::Create(schedStrand.get(), std::make_unique<nbtest::ManualSchedulerTimer>(&timer)));
    QVConfig::current = &config;
    config.Rights().MarketPerm.value.insert("OPTIONS");
    InstallOptionWindows();
    IWindowManager::Install(&manager);
  }
  ~OptionChainWndTest() override {
    if (group) group->RemoveMember(&listener);
    manager.CloseAll();
    IWindowManager::Install(nullptr);
    Layout::SetTypeMaker("Complex Options Order Entry", nullptr);
    Settle();
    ObserverScheduler::SetApplication(NBPtr::local_ptr<ObserverScheduler>());
    schedStrand.reset();
    schedPort.Drain();
    plat::SetUtcClock(nullptr);
    QVConfig::current = nullptr;
  }
  void Settle() {
    for (int i = 0; i < 100; ++i) {
      const int ran = schedPort.Drain() + fake.Pump();
      MSG msg;
      int pumped = 0;
      while (PeekMessage(&msg, PM_REMOVE)) {
        DispatchMessage(&msg);
        ++pumped;
      }
      if (ran == 0 && pumped == 0 && !schedPort.HasWork()) break;
    }
  }
  void Advance(int64_t ticks) {
    clock.Advance(ticks);
    if (timer) timer->Fire();
    Settle();
  }
  NBOptionChainWnd* Open() {
    std::shared_ptr<Layout> layout = Layout::CreateForType("Option Chain");
    if (!layout) return nullptr;
    layout->rect = RECT{0, 0, 1050, 400};
    manager.OpenDetachedWindow(layout, POINT{0, 0});
    auto* w = manager.windows.empty() ? nullptr : dynamic_cast<NBOptionChainWnd*>(manager.windows.back());
    if (w) {
      group = w->GetGroup();
      if (!group) {
        group = GroupManager::Instance().GetGroup(0);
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
  // The centre of a chain pane's line, in the bid (0) or ask (1) column.
  POINT At(const NBOptionChainWnd& w, int32_t pane, int32_t line, int column) const {
    const int columnWidth = w.callWidth / 4;
    const int y = w.linesArea.top + (line - w.topLine) * w.lineHeight + w.lineHeight / 2;
    const int x = pane == NBOptionChainWnd::kCallPane ? w.callWidth - column * columnWidth - columnWidth / 2
                                                      : w.callWidth + w.termWidth + column * columnWidth + columnWidth / 2;
    return POINT{x, y};
  }
  int32_t FirstLine(const NBOptionChainWnd& w) const {
    for (size_t i = 0; i < w.impl->terms.size(); ++i)
      if (!w.impl->terms[i].separator) return static_cast<int32_t>(i);
    return -1;
  }
  std::shared_ptr<Group> group;
};

TEST_F(OptionChainWndTest, NewOfTheTypeOpensTheChainWhichShowsAResponseHalfASecondLater) {
  std::shared_ptr<Layout> kind = Layout::CreateForType("Option Chain");
  ASSERT_TRUE(kind && nb_adt::is<LayoutOptionChain>(*kind));
  EXPECT_EQ(kind->menuCommandId, 3078);  // "New" opens it
  EXPECT_EQ(kind->linkMode, 1);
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
  const std::string call = w->impl->calls[static_cast<size_t>(line)].row.option->symbol;
  const std::string put = w->impl->puts[static_cast<size_t>(line)].row.option->symbol;

  // A click on the call's bid and one on the put's ask: one price each, the selection moves.
  w->ClickAt(At(*w, NBOptionChainWnd::kCallPane, line, 0), false);
  w->ClickAt(At(*w, NBOptionChainWnd::kPutPane, line, 1), false);
  Settle();
  ASSERT_EQ(listener.prices.size(), 2u);
  EXPECT_EQ(listener.prices[0].substr(0, call.size() + 1), call + "@");
  EXPECT_EQ(listener.prices[1].substr(0, put.size() + 1), put + "@");
  EXPECT_EQ(w->SelectedSymbols(), std::vector<std::string>{put});
  // Adding the call (control held): calls first in the selection, the copy and the message.
  w->ClickAt(At(*w, NBOptionChainWnd::kCallPane, line, 2), true);  // "Last": no price
  EXPECT_EQ(listener.prices.size(), 2u);
  EXPECT_EQ(w->SelectedSymbols(), (std::vector<std::string>{call, put}));
  w->CopySelection();
  EXPECT_EQ(plat::GetClipboardText(), call + "\r\n" + put + "\r\n");
  w->OnSelectOptionsToCOE();
  Settle();
  ASSERT_EQ(listener.selections.size(), 1u);
  EXPECT_EQ(listener.selections[0], "XYZ:" + call + "," + put + ",");
  // A strategy of the menu goes with its name, which is then forgotten.
  w->OnCommand(31675, 0);
  Settle();
  ASSERT_EQ(listener.selections.size(), 2u);
  EXPECT_EQ(listener.selections[1], "XYZ:" + call + "," + put + ",|Long Straddle");
  EXPECT_TRUE(w->strategyName.empty());

  // With "COEChainAddDblClick" a double-click on a bid sends that one option with the bid hint.
  config.OptionDefaults()->COEChainAddDblClick.value = true;
  w->DoubleClickAt(At(*w, NBOptionChainWnd::kCallPane, line, 0));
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
  struct Step {
    short delta;
    int32_t top;
  };
  for (const Step& s : std::vector<Step>{{-30, 0}, {-30, 1}, {-100, 4}, {+20, 4}, {+100, 1}, {+400, 0}}) {
    w->OnMouseWheel(0, s.delta, CPoint(10, 10));
    EXPECT_EQ(w->topLine, s.top) << "after " << s.delta;
  }
}

}  // namespace
