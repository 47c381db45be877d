// The complex order window against both simulated servers over loopback: the window follows
// its group to an optionable stock, the quote server's chain fills its lists, a "Long
// Butterfly" of three calls handed over as the option chain hands it becomes three legs
// (buy one, sell two, buy one), Go sends one complex order of a parent and three legs, and
// the executor's fill books the legs' positions on the account. A modification window opened
// on the working order loads its legs, and Modify cancels it and sends the new price.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/TestGroups.h"
#include "Business/marketdata/MarketDataHost.h"
#include "Business/accounts/PendingOrder.h"
#include "Business/accounts/Position.h"
#include "Business/accounts/SymDataRequest.h"
#include "Business/complexorders/ComplexOrderLauncher.h"
#include "Business/orders/Order.h"
#include "config/QVConfig.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "sim/LiveMarket.h"
#include "sim/OptionSeries.h"
#include "sim/ScenarioBook.h"
#include "tests/e2e/OptionMarket.h"
#include "tests/e2e/QuoteDeskFixture.h"
#include "config/QVConfigOptionDefaults.h"
#include "ui/controls/EditSpin.h"
#include "ui/frame/groups/GroupMessages.h"
#include "ui/frame/main/IWindowManager.h"
#include "ui/frame/main/QVDetachedFrame.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/options/coe/NBComplexOptionOrderEntryWnd.h"
#include "ui/orders/OrderRows.h"
#include "ui/orders/OrderWindows.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::Observer;

namespace GroupMessages = nbui::frame::GroupMessages;
using nbui::frame::GroupManager;
using nbui::frame::IWindowManager;
using nbui::frame::Layout;
using nbui::frame::LayoutCOE;
using nbui::frame::ModuleWindow;
using nbui::frame::QVWnd;
using nbui::frame::SetModuleWindowCreator;
using nbui::frame::StandInWindowManager;

using nbaccounts::Account;
using nbaccounts::ConfirmationList;
using nbaccounts::OrderConfirmer;
using nbaccounts::SymDataQuotes;
using nborders::Order;
using nborders::SymData;
using nbconfig::ConfigRows;
using nbconfig::KeyPath;
using nbconfig::QVConfig;
using nbconfig::RowFields;
using plat::CWnd;
using nbui::controls::EditSpinImpl;
using plat::POINT;
using plat::RECT;
using nbrt::StrandPtr;
using nbui::options::InstallComplexOrderEntryWindow;
using nbui::options::NBComplexOptionOrderEntryWnd;
using nbui::orders::InstallOrderWindows;
using nbui::orders::OrderRow;
using nbui::orders::OrderRowHooks;
namespace coentry = nbui::options::coentry;

namespace {

using accttest::PumpPending;
using accttest::PumpUntil;

class COEHost : public CWnd, public QVWnd {
 public:
  bool Create(std::shared_ptr<Layout>) override { return true; }
  CWnd* GetCWnd() override { return this; }
};

class ComplexOrderWindowE2E : public e2etest::QuoteDeskFixture {
 protected:
  void SetUp() override {
    // The windows' own groups as in a fresh process (earlier tests leave symbols in them).
    nbtest::TestGroups().Reset();
    QuoteDeskFixture::SetUp();
    if (HasFatalFailure()) return;
    // The windows the stand-in opens keep the desk's host and groups.
    manager.context = nbtest::StandInHosts(*marketData).WithGroups(*groupManager).WithWindows(manager);
    e2etest::StreamOptionMarket(quotes, series, market);
    SymDataQuotes::Set(SymDataQuotes::ForService(service.get(), nullptr, SymDataQuotes::kDefaultTimeoutMs));
    OrderConfirmer::Instance().showOrderConfirm = [this](const ConfirmationList& list, Account*) {
      confirmations.push_back(list);
      return true;
    };
    // A replaced order's requirement question.
    OrderConfirmer::Instance().showBPRequirement = [this](const ConfirmationList& list, Account*) {
      confirmations.push_back(list);
      return true;
    };
    // The launcher's calls go to the account's delayed calls: they run as the test pumps; its
    // time-out is held and never comes due.
    NBComplexOptionOrderEntryWnd::DrawStrandSource() = [](nbbusiness::Application*) { return StrandPtr(); };

    EnsureApplication(fake);
    ASSERT_TRUE(host.CWnd::Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 1000, 700}, nullptr, 0));
    account = &Ready();
    wnd = OpenWindow();
    ASSERT_NE(wnd, nullptr);
    if (startOnTheStock) group->SetSymbol("AAA", 0, "", nullptr);
    Settle();
  }
  // A new order window in the test's group, working for the account.
  std::unique_ptr<NBComplexOptionOrderEntryWnd> OpenWindow() {
    auto made = std::make_unique<NBComplexOptionOrderEntryWnd>(DeskContext());
    auto kind = std::make_shared<LayoutCOE>();
    kind->parentWindow = &host;
    kind->rect = RECT{0, 0, 900, 500};
    kind->linkMode = 0;  // stays in the test's group
    if (!made->Create(kind)) return nullptr;
    Settle();
    made->account = account;
    made->OnAccountChanged(account, nullptr);
    made->SetGroup(group);
    Settle();
    return made;
  }
  void CloseWindow() {
    if (!wnd) return;
    wnd->SetGroup(nullptr);
    if (wnd->GetSafeHwnd()) wnd->DestroyWindow();
    wnd.reset();
    Settle();
  }
  // The set of options as another window hands it over.
  void HandOver(const std::vector<std::string>& symbols, const std::string& strategy, std::vector<int32_t> quantities) {
    NBPtr::buffer_ptr item = GroupMessages::OptionSymbolSelected::Create();
    GroupMessages::OptionSymbolSelected* m = GroupMessages::OptionSymbolSelected::Of(item);
    ASSERT_NE(m, nullptr);
    m->group = group;
    m->SetUnderlier("AAA");
    m->text = strategy;
    m->hasEquity = false;
    m->closing = false;
    m->pageIndex = GroupMessages::OptionSymbolSelected::kAnyPage;
    m->target = GroupMessages::OptionSymbolSelected::kComplexOrderEntry;
    m->optionSymbols = symbols;
    m->quantities = std::move(quantities);
    wnd->HandleMessage(m);
  }
  void BeforeTearDown() override {
    // The orders window's path of the modification test.
    manager.CloseAll();
    Settle();
    nbtest::UseWindowManager(nullptr);
    OrderRowHooks::Instance().Reset();
    SetModuleWindowCreator(ModuleWindow::kComplexOrderEntry, nullptr);
    CloseWindow();
    NBComplexOptionOrderEntryWnd::SpreadNameDialog() = nullptr;
    coentry::SavedSpreadRecords().clear();
    if (host.GetSafeHwnd()) host.DestroyWindow();
    nbcomplexorders::ComplexOrderHooks::Instance().Reset();
    OrderConfirmer::Instance().showOrderConfirm = nullptr;
    OrderConfirmer::Instance().showBPRequirement = nullptr;
    NBComplexOptionOrderEntryWnd::DrawStrandSource() = nullptr;
    SymDataQuotes::Set(nullptr);
    PumpPending();
  }
  void Settle() {
    for (int i = 0; i < 20 && fake.Pump() > 0; ++i) PumpPending();
    PumpPending();
    fake.Advance(30);  // the windows' timers in virtual time: the settings apply after 25 ms
    PumpPending();
    RunDelayedDueNow();
  }
  bool Wait(const std::function<bool()>& pred) {
    return PumpUntil([&] {
      Settle();
      return pred();
    });
  }
  // Leg prices the trader would type where the strategy left none; Go once it is enabled sends
  // the order and its three legs to the executor.
  void PriceTheLegsAndGo() {
    const auto& o = *wnd->impl;
    for (int r = 0; r < 3; ++r)
      if (o.legPriceTexts[r].empty()) wnd->impl->SetLegPriceText(r == 1 ? "0.50" : "0.40", coentry::kLegPriceId + r);
    ASSERT_TRUE(Wait([&] { return o.goEnabled && o.pendingLauncher; })) << State();
    wnd->impl->OnGo(wnd->impl->goButton.get());
    ASSERT_TRUE(Wait([&] { return SimOrders(true).size() >= 4; })) << State();
  }
  // Three calls of the first expiration at neighbouring strikes around the money.
  std::vector<std::string> Butterfly() const {
    std::vector<std::pair<double, std::string>> calls;
    int64_t first = 0;
    for (const auto& [key, data] : wnd->impl->optionsByKey) {
      const auto& [expiration, strike, callPut, root] = key;
      if (callPut != 'C' || !data) continue;
      if (first == 0) first = expiration;
      if (expiration == first) calls.emplace_back(strike, data->symbol);
    }
    if (calls.size() < 3) return {};
    size_t mid = 1;
    for (size_t i = 1; i + 1 < calls.size(); ++i)
      if (std::abs(calls[i].first - 12.50) < std::abs(calls[mid].first - 12.50)) mid = i;
    return {calls[mid - 1].second, calls[mid].second, calls[mid + 1].second};
  }
  std::string State() const {
    const auto& m = *wnd->impl;
    std::string out = "legs " + std::to_string(m.legCount) + " status '" + m.statusText + "' go " +
                      std::to_string(m.goEnabled) + " chain " + std::to_string(m.chainReady) + "\n";
    out += "bits";
    for (uint32_t b : wnd->lastRecompute.bits) out += " " + std::to_string(b);
    out += " equity " + std::to_string(m.hasEquityLeg) + "/" + std::to_string(wnd->lastRecompute.equityCode) + " qty " +
           std::to_string(m.quantity) + " mode " + std::to_string(m.orderMode) + " stop " + std::to_string(m.orderIsStop) + "\n";
    for (int r = 0; r < m.legCount; ++r)
      out += m.legOptionSymbols[r] + " side " + std::to_string(m.legSides[r]) + " ratio " +
             std::to_string(m.legRatios[r]) + " price '" + m.legPriceTexts[r] + "'\n";
    return out + Lines();
  }

  bool startOnTheStock = true;  // the group's symbol at the start: AAA, or none
  plat::WindowLayerFakeBackend fake;
  StandInWindowManager manager{nbtest::StandInHosts()};
  COEHost host;
  std::shared_ptr<nbsim::OptionSeries> series;
  std::shared_ptr<nbsim::LiveMarket> market;
  Account* account = nullptr;
  std::unique_ptr<NBComplexOptionOrderEntryWnd> wnd;
  std::vector<ConfirmationList> confirmations;
};

TEST_F(ComplexOrderWindowE2E, ALongButterflyFromTheChainBecomesThreeLegsThatGoSendsAndTheExecutorFills) {
  ASSERT_TRUE(Wait([&] { return wnd->impl->chainReady; })) << State();
  const std::vector<std::string> legs = Butterfly();
  ASSERT_EQ(legs.size(), 3u) << State();

  // As the option chain sends its "Add Option Strategy to COE".
  ASSERT_NO_FATAL_FAILURE(HandOver(legs, "Long Butterfly", {0, 0, 0}));
  ASSERT_TRUE(Wait([&] { return wnd->impl->legCount == 3; })) << State();
  const auto& o = *wnd->impl;
  ASSERT_TRUE(Wait([&] { return o.legSides[0] > 0 && o.legSides[1] > 0 && o.legSides[2] > 0; })) << State();
  // Three calls at three strikes offer the butterfly in the strategies list.
  ASSERT_TRUE(Wait([&] { return o.strategyChoiceEnabled; })) << State();
  EXPECT_NE(o.strategyMask & 0x200u, 0u);
  EXPECT_LE(o.legSides[0], 2);
  EXPECT_GE(o.legSides[1], 3);
  EXPECT_LE(o.legSides[2], 2);
  EXPECT_EQ(o.legRatios[1], 2 * o.legRatios[0]) << State();
  ASSERT_NO_FATAL_FAILURE(PriceTheLegsAndGo());
  const auto sent = SimOrders(true);
  EXPECT_EQ(sent[0].shares, 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(sent[1 + i].symbol, legs[i]);
  EXPECT_EQ(sent[1].side, 'B');
  EXPECT_EQ(sent[2].side, 'S');
  EXPECT_EQ(sent[3].side, 'B');

  bool filled = false;
  ASSERT_TRUE(Wait([&] { return filled = filled || sim_.FillComplex("ACCT1", sent[0].referenceId, 1); })) << State();
  ASSERT_TRUE(Wait([&] {
    auto a = account->FindPosition(legs[0]);
    auto b = account->FindPosition(legs[1]);
    auto c = account->FindPosition(legs[2]);
    return a && b && c && a->shares == 1 && b->shares == -2 && c->shares == 1;
  })) << State();
}

// The trader types a net price over the legs' sum while the market streams: each keystroke is
// the order's at once; Tab closes the box, and Go a second later confirms and sends the typed
// price, never the legs' sum from before the typing.
TEST_F(ComplexOrderWindowE2E, ATypedNetPriceIsConfirmedAndSentAsTypedWhileTheMarketMoves) {
  ASSERT_TRUE(Wait([&] { return wnd->impl->chainReady; })) << State();
  const std::vector<std::string> legs = Butterfly();
  ASSERT_EQ(legs.size(), 3u) << State();
  ASSERT_NO_FATAL_FAILURE(HandOver(legs, "Long Butterfly", {0, 0, 0}));
  auto& o = *wnd->impl;
  ASSERT_TRUE(Wait([&] { return o.legCount == 3 && o.legSides[0] > 0 && o.legSides[1] > 0 && o.legSides[2] > 0; }))
      << State();
  for (int r = 0; r < 3; ++r)
    if (o.legPriceTexts[r].empty()) o.SetLegPriceText(r == 1 ? "0.50" : "0.90", coentry::kLegPriceId + r);
  ASSERT_TRUE(Wait([&] { return o.goEnabled && o.pendingLauncher; })) << State();
  const double legsSum = o.netPrice;
  ASSERT_GT(std::fabs(legsSum - 0.15), 0.005) << State();

  EditSpinImpl& box = o.priceSpin->Impl();
  box.StartEditing();
  ASSERT_TRUE(box.editing);
  for (const char* typed : {"0", "0.", "0.1", "0.15"}) {
    box.edit->SetWindowText(typed);
    fake.Advance(100);  // the market's quotes come on meanwhile
    Settle();
    ASSERT_TRUE(box.editing) << typed;
    const double value = std::strtod(typed, nullptr);
    EXPECT_NEAR(o.netPrice, value, 1e-9) << typed;
    EXPECT_NEAR(o.netTotal, value * o.quantity, 1e-9) << typed << ": the Pay $ amount";
    ASSERT_TRUE(o.pendingLauncher) << typed;
    EXPECT_NEAR(o.pendingLauncher->price, value, 1e-9) << typed;
  }
  // Tab: the box loses the focus and keeps what it shows.
  box.CommitEdit();
  box.EndEditing();
  fake.Advance(1000);
  Settle();
  EXPECT_EQ(o.priceText, "0.15");
  const size_t before = SimOrders(true).size();
  const size_t asked = confirmations.size();
  o.OnGo(o.goButton.get());
  ASSERT_TRUE(Wait([&] { return SimOrders(true).size() >= before + 4; })) << State();
  EXPECT_DOUBLE_EQ(SimOrders(true)[before].price, 0.15);
  ASSERT_GT(confirmations.size(), asked) << "the order was not confirmed";
  std::string confirmed;
  for (const auto& block : confirmations[asked])
    for (const auto& row : block->rows)
      if (row->label == "Price") confirmed = row->value;
  EXPECT_EQ(std::strtod(confirmed.c_str(), nullptr), 0.15) << "confirmed at '" << confirmed << "'";
}

TEST_F(ComplexOrderWindowE2E, AModificationWindowLoadsTheOrderAndModifyCancelsAndReplacesIt) {
  ASSERT_TRUE(Wait([&] { return wnd->impl->chainReady; })) << State();
  const std::vector<std::string> legs = Butterfly();
  ASSERT_EQ(legs.size(), 3u) << State();
  NBPtr::buffer_ptr item = GroupMessages::OptionSymbolSelected::Create();
  GroupMessages::OptionSymbolSelected* m = GroupMessages::OptionSymbolSelected::Of(item);
  ASSERT_NE(m, nullptr);
  m->SetUnderlier("AAA");
  m->text = "Long Butterfly";
  m->closing = false;
  m->hasEquity = false;
  m->pageIndex = GroupMessages::OptionSymbolSelected::kAnyPage;
  m->optionSymbols = legs;
  m->quantities = {0, 0, 0};
  wnd->HandleMessage(m);
  ASSERT_TRUE(Wait([&] { return wnd->impl->legCount == 3; })) << State();
  const auto& o = *wnd->impl;
  ASSERT_TRUE(Wait([&] { return o.legSides[0] > 0 && o.legSides[1] > 0 && o.legSides[2] > 0; })) << State();
  ASSERT_NO_FATAL_FAILURE(PriceTheLegsAndGo());
  std::shared_ptr<Order> order;
  ASSERT_TRUE(Wait([&] {
    order = wnd->impl->sentLauncher ? wnd->impl->sentLauncher->sentOrder.lock() : nullptr;
    return order && order->activeShares > 0;
  })) << State();

  // The orders window's row opens the order's modification in a frame of its own.
  InstallOrderWindows();
  InstallComplexOrderEntryWindow();
  nbtest::UseWindowManager(&manager);
  OrderRow row(order, nbui::orders::OrderRowSession{.windows = &manager});
  ASSERT_TRUE(row.CanModify());
  row.Modify("");
  ASSERT_EQ(manager.Frames().size(), 1u);
  auto* modify = dynamic_cast<NBComplexOptionOrderEntryWnd*>((*manager.Frames().begin())->Hosted());
  ASSERT_NE(modify, nullptr);
  EXPECT_EQ(modify->GetLayoutCOE()->order, order);
  EXPECT_EQ(modify->impl->goButton->Label(), "Modify");
  EXPECT_EQ(NBComplexOptionOrderEntryWnd::OpenModificationWindowCount(), 1);
  // While it is open the orders window starts no other option modification.
  EXPECT_FALSE(row.CanModify());
  Settle();  // the creation step, which finds no application account here
  modify->account = account;
  modify->OnAccountChanged(account, nullptr);
  modify->SetGroup(group);
  Settle();
  ASSERT_TRUE(Wait([&] { return modify->impl->legCount == 3 && !modify->pendingModification; }))
      << "legs " << modify->impl->legCount << " underlier '" << modify->impl->underlierSymbol << "' chain "
      << modify->impl->chainReady << " group '" << (modify->GetGroup() ? modify->GetGroup()->GetSymbol() : "") << "'";
  for (int r = 0; r < 3; ++r) EXPECT_EQ(modify->impl->legOptionSymbols[r], legs[r]);
  EXPECT_EQ(modify->impl->legRatios[1], 2 * modify->impl->legRatios[0]);
  for (int r = 0; r < 3; ++r)
    if (modify->impl->legPriceTexts[r].empty())
      modify->impl->SetLegPriceText(r == 1 ? "0.50" : "0.40", coentry::kLegPriceId + r);
  Settle();
  // The trader types a new net price over the legs' sum.
  const auto* earlier = modify->impl->pendingLauncher.get();
  modify->impl->SetNetPriceText("0.25");
  // The next apply prepares the order at the typed price.
  ASSERT_TRUE(Wait([&] {
    return modify->impl->goEnabled && modify->impl->pendingLauncher && modify->impl->pendingLauncher.get() != earlier;
  }))
      << "status " << modify->impl->statusText;
  const size_t before = SimOrders(true).size();
  modify->SetGroup(nullptr);
  // Modify sends the replacement and takes the window off the page.
  modify->impl->OnGo(modify->impl->goButton.get());
  modify = nullptr;
  EXPECT_EQ(NBComplexOptionOrderEntryWnd::OpenModificationWindowCount(), 0);
  EXPECT_TRUE(manager.Frames().empty());
  ASSERT_TRUE(Wait([&] { return SimReceived("CANCEL") >= 1; })) << Lines();
  ASSERT_TRUE(Wait([&] { return SimOrders(true).size() >= before + 4; })) << Lines();
  const auto sent = SimOrders(true);
  EXPECT_DOUBLE_EQ(sent[before].price, 0.25);
}

// The modification of an order no window of this run has priced: the option chain placed it
// as its launcher does, so nothing has asked for its underlying's chain yet.
class ComplexOrderModificationE2E : public ComplexOrderWindowE2E {
 protected:
  ComplexOrderModificationE2E() { startOnTheStock = false; }
};

// The trader's path of a modification while the quote server is slow: a working butterfly,
// Modify on its row of the orders window, and 0.50 typed key by key and committed with Return
// while the window still waits for the order's terms (its underlying's chain, held back at the
// server). The terms come: the legs load, and the typed 0.50 is what the box and Pay $ show and
// what Modify confirms and sends, not the order's previous price.
TEST_F(ComplexOrderModificationE2E, APriceTypedBeforeTheTermsArriveIsShownConfirmedAndSent) {
  // A butterfly of the first expiration's 11, 12 and 13 calls, bought at 0.10.
  const std::vector<std::string> chain = series->Chain("AAA");
  ASSERT_FALSE(chain.empty());
  const std::string expiry = chain.front().substr(0, chain.front().find('/') + 7);  // "!AAA/yymmdd"
  std::vector<std::string> legs;
  for (const char* strike : {"C11.0000", "C12.0000", "C13.0000"})
    if (std::find(chain.begin(), chain.end(), expiry + strike) != chain.end()) legs.push_back(expiry + strike);
  ASSERT_EQ(legs.size(), 3u) << "expiration " << expiry << " of " << chain.front();
  const double previous = 0.10;
  auto launcher = std::make_shared<nbcomplexorders::ComplexOrderLauncher>(2, "AAA", account, nullptr);
  launcher->SetParentTerms('B', 1, previous, wnd->impl->routeName, wnd->impl->tifCode, "", 0, false);
  const char sides[] = {'B', 'S', 'B'};
  const int32_t ratios[] = {1, 2, 1};
  for (int i = 0; i < 3; ++i) launcher->AddMarketData(nbcomplexorders::ComplexOrderLeg(*marketData, legs[i], sides[i], ratios[i], 0));
  launcher->Send();
  std::shared_ptr<Order> order;
  ASSERT_TRUE(Wait([&] {
    order = launcher->sentOrder.lock();
    return order && order->activeShares > 0 && SimOrders(true).size() >= 4;
  })) << Lines();
  ASSERT_EQ(quotes.CountRequests("MX"), 0u) << "no window asked for the chain";

  CloseWindow();
  // The quote server goes slow: what it answers from now on is held back.
  quotes.HoldOutput(true);
  InstallOrderWindows();
  InstallComplexOrderEntryWindow();
  nbtest::UseWindowManager(&manager);
  OrderRow row(order, nbui::orders::OrderRowSession{.windows = &manager});
  ASSERT_TRUE(row.CanModify());
  row.Modify("");
  ASSERT_EQ(manager.Frames().size(), 1u);
  auto* modify = dynamic_cast<NBComplexOptionOrderEntryWnd*>((*manager.Frames().begin())->Hosted());
  ASSERT_NE(modify, nullptr);
  Settle();
  modify->account = account;
  modify->OnAccountChanged(account, nullptr);
  group->SetSymbol("AAA", 0, "", nullptr);
  modify->SetGroup(group);
  ASSERT_TRUE(Wait([&] { return quotes.CountRequests("MX") > 0; })) << "the window asks for the chain";
  Settle();
  ASSERT_TRUE(modify->pendingModification) << "the order's terms wait for the chain";

  auto& m = *modify->impl;
  EditSpinImpl& box = m.priceSpin->Impl();
  const auto screen = [&](POINT p) {
    modify->ClientToScreen(&p);
    return p;
  };
  const POINT inBox = screen(POINT{box.left + 4, box.top + box.height / 2});
  fake.Click(inBox);
  Settle();
  ASSERT_TRUE(box.editing) << "a click in the net price box opens its editor";
  for (const char* c = "0.50"; *c; ++c) {
    const UINT vk = *c == '.' ? VK_OEM_PERIOD : static_cast<UINT>(*c);
    fake.KeyDown(vk, std::u16string(1, static_cast<char16_t>(*c)));
    fake.KeyUp(vk);
  }
  fake.KeyDown(VK_RETURN);
  fake.KeyUp(VK_RETURN);
  Settle();
  ASSERT_FALSE(box.editing) << "Return committed the price";
  ASSERT_TRUE(modify->pendingModification) << "the price was typed before the terms came";

  // The server answers: the chain comes, and with it the order's terms.
  quotes.HoldOutput(false);
  ASSERT_TRUE(Wait([&] { return !modify->pendingModification && m.legCount == 3; })) << "legs " << m.legCount;
  for (int r = 0; r < 3; ++r) EXPECT_EQ(m.legOptionSymbols[r], legs[r]);
  ASSERT_TRUE(Wait([&] { return m.goEnabled && m.pendingLauncher; })) << "status " << m.statusText;
  EXPECT_EQ(m.priceSpin->GetText(), "0.50") << "the box shows what was typed (the order was at " << previous << ")";
  EXPECT_NEAR(m.netTotal, 0.50 * m.quantity, 1e-9) << "the Pay $ amount";

  const size_t before = SimOrders(true).size();
  const size_t asked = confirmations.size();
  modify->SetGroup(nullptr);
  const RECT go = m.goButton->Rect();
  fake.Click(screen(POINT{(go.left + go.right) / 2, (go.top + go.bottom) / 2}));
  modify = nullptr;
  ASSERT_TRUE(Wait([&] { return manager.Frames().empty(); })) << "Modify sends and closes the window";
  ASSERT_TRUE(Wait([&] { return SimReceived("CANCEL") >= 1; })) << Lines();
  ASSERT_TRUE(Wait([&] { return SimOrders(true).size() >= before + 4; })) << Lines();
  EXPECT_DOUBLE_EQ(SimOrders(true)[before].price, 0.50) << "sent in place of the order at " << previous;
  ASSERT_GT(confirmations.size(), asked) << "the replacement was not confirmed";
  std::string confirmed;
  for (size_t i = asked; i < confirmations.size(); ++i)
    for (const auto& block : confirmations[i])
      for (const auto& line : block->rows)
        if (line->label == "Price") confirmed = line->value;
  EXPECT_EQ(std::strtod(confirmed.c_str(), nullptr), 0.50) << "confirmed at '" << confirmed << "'";
}

TEST_F(ComplexOrderWindowE2E, AnOptionFromTheOptionsQuoteWindowAndARollFromThePositionsBecomeLegs) {
  ASSERT_TRUE(Wait([&] { return wnd->impl->chainReady; })) << State();
  const std::vector<std::string> calls = Butterfly();
  ASSERT_EQ(calls.size(), 3u) << State();
  // The options quote window's "add to complex order": one option, no side.
  HandOver({calls[1]}, "", {0});
  ASSERT_TRUE(Wait([&] { return wnd->impl->legCount == 1; })) << State();
  EXPECT_EQ(wnd->impl->legOptionSymbols[0], calls[1]);

  // The positions window's roll up of 3 contracts: the held one sold, the next strike bought.
  const std::shared_ptr<const SymData> held = wnd->impl->FindOption(calls[1]);
  ASSERT_TRUE(held && held->option);
  NBPtr::buffer_ptr roll =
      GroupMessages::MsgRollOrder::Make("AAA", {{held, 3}}, GroupMessages::MsgRollOrder::kUp);
  ASSERT_TRUE(roll);
  wnd->HandleMessage(Message::FromItem(roll.get()));
  const auto& o = *wnd->impl;
  ASSERT_TRUE(Wait([&] { return o.legCount == 2 && o.legSides[0] > 0 && o.legSides[1] > 0; })) << State();
  EXPECT_EQ(o.legOptionSymbols[0], calls[1]);
  EXPECT_EQ(o.legOptionSymbols[1], calls[2]);
  EXPECT_GE(o.legSides[0], coentry::kSellClose);
  EXPECT_LE(o.legSides[1], coentry::kBuyClose);
  EXPECT_EQ(o.quantity, 3);
  EXPECT_EQ(o.legRatios[0], 1);
  EXPECT_EQ(o.legRatios[1], 1);
}

TEST_F(ComplexOrderWindowE2E, ASavedSpreadSurvivesARestartAndLoadsItsLegsFromTheChain) {
  ASSERT_TRUE(Wait([&] { return wnd->impl->chainReady; })) << State();
  const std::vector<std::string> legs = Butterfly();
  ASSERT_EQ(legs.size(), 3u) << State();
  HandOver(legs, "Long Butterfly", {0, 0, 0});
  ASSERT_TRUE(Wait([&] { return wnd->impl->legCount == 3 && wnd->impl->saveEnabled; })) << State();
  NBComplexOptionOrderEntryWnd::SpreadNameDialog() = [] { return std::string("Fly"); };
  wnd->impl->SaveSpreadAs(wnd->impl->saveAsButton.get());
  const std::string stored = config->OptionDefaults()->SavedSpreads.value;
  ASSERT_NE(stored.find("Fly"), std::string::npos) << stored;

  // The program ends; the next one starts from the rows the configuration keeps.
  ConfigRows rows;
  config->OptionDefaults()->SavedSpreads.CollectRows(KeyPath{}, rows);
  ASSERT_EQ(rows.size(), 1u);
  CloseWindow();
  coentry::SavedSpreadRecords().clear();
  config.reset();
  config = std::make_unique<QVConfig>("desk", true, nbtest::QuietSectionHosts());
  config->OptionDefaults()->SavedSpreads.ParseRow(RowFields(rows[0]));
  wnd = OpenWindow();
  ASSERT_NE(wnd, nullptr);
  ASSERT_TRUE(Wait([&] { return wnd->impl->chainReady; })) << State();
  ASSERT_EQ(wnd->impl->savedSpreadEntries.size(), 1u);
  EXPECT_EQ(wnd->impl->savedSpreadEntries[0].caption, "Fly");
  wnd->impl->SelectItemById("Fly", coentry::kSavedSpreadKey);
  const auto& o = *wnd->impl;
  ASSERT_TRUE(Wait([&] { return o.legCount == 3 && o.legSides[0] > 0 && o.legSides[1] > 0 && o.legSides[2] > 0; }))
      << State();
  for (int r = 0; r < 3; ++r) EXPECT_EQ(o.legOptionSymbols[r], legs[r]);
  EXPECT_LE(o.legSides[0], 2);
  EXPECT_GE(o.legSides[1], 3);
  EXPECT_EQ(o.legRatios[1], 2 * o.legRatios[0]);
}

}  // namespace
