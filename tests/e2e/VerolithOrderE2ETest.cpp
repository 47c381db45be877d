// The strategy page's order against both simulated servers over loopback: the page (played by
// the test on the headless browser) asks for a two-leg spread, the window's launcher fetches
// the legs' quotes and details from the quote server, the order is confirmed and reaches the
// executor as one complex order, the page hears "Order Requested", and the executor's fill
// books both legs' positions on the account.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Business/accounts/PendingOrder.h"
#include "Business/accounts/Position.h"
#include "Business/accounts/SymDataRequest.h"
#include "Business/complexorders/ComplexOrderLauncher.h"
#include "config/QVConfigWindows.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "sim/LiveMarket.h"
#include "sim/OptionSeries.h"
#include "sim/ScenarioBook.h"
#include "tests/e2e/DeskWindows.h"
#include "tests/e2e/OptionMarket.h"
#include "tests/e2e/QuoteDeskFixture.h"
#include "ui/browser/HeadlessBrowser.h"
#include "ui/browser/HeadlessWebPages.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/options/VerolithWnd.h"
#include "tests/support/TestWindowContext.h"

using nbrt::Observer;

using nbui::frame::LayoutVerolith;

using nbaccounts::Account;
using nbaccounts::ConfirmationList;
using nbaccounts::OrderConfirmer;
using nbaccounts::SymDataQuotes;
using plat::RECT;
using nbui::browser::HeadlessBrowserPage;
using nbui::browser::HeadlessWebPages;
using nbui::options::NBVerolithWnd;
namespace verolith = nbui::options::verolith;

namespace {

using accttest::PumpPending;
using accttest::PumpUntil;
using e2etest::HostWindow;

class VerolithOrderE2E : public e2etest::QuoteDeskFixture {
 protected:
  void SetUp() override {
    QuoteDeskFixture::SetUp();
    if (HasFatalFailure()) return;
    e2etest::StreamOptionMarket(quotes, series, market);
    SymDataQuotes::Set(SymDataQuotes::ForService(service.get(), nullptr, SymDataQuotes::kDefaultTimeoutMs));

    OrderConfirmer::Instance().showOrderConfirm = [this](const ConfirmationList& list, Account*) {
      confirmations.push_back(list);
      return true;
    };
    // The launcher's calls go to the account's delayed calls: they run as the test pumps; its
    // time-out is held and never comes due.
    // The window's application log lines, through the desk's host.
    marketData->appLog = [this](const std::string& c, const std::string& t) { pageLines.push_back(c + ": " + t); };
    config->Windows()->VerolithUrl.Set("https://strategy.example.test/verolith/{symbol}?{mode}");
    HeadlessWebPages::Install();

    EnsureApplication(fake);
    ASSERT_TRUE(host.CWnd::Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 1000, 700}, nullptr, 0));
    account = &Ready();
    group->SetSymbol("AAA", 0, "", nullptr);
    wnd = std::make_unique<NBVerolithWnd>(DeskContext());
    wnd->SetGroup(group);
    auto kind = std::make_shared<LayoutVerolith>();
    kind->parentWindow = &host;
    kind->rect = RECT{0, 0, 920, 530};
    kind->linkMode = 0;  // stays in the test's group
    ASSERT_TRUE(wnd->Create(kind));
    Settle();
    // No application here: the window is told of the account after its creation step.
    wnd->account = account;
    wnd->OnAccountChanged(account, nullptr);
    page = HeadlessBrowserPage::Newest();
    ASSERT_TRUE(page);
    page->FinishLoad(true);
    Settle();
  }
  void BeforeTearDown() override {
    if (wnd) {
      wnd->SetGroup(nullptr);
      if (wnd->GetSafeHwnd()) wnd->DestroyWindow();
    }
    wnd.reset();
    Settle();
    if (host.GetSafeHwnd()) host.DestroyWindow();
    HeadlessWebPages::Reset();
    nbcomplexorders::ComplexOrderHooks::Instance().Reset();
    OrderConfirmer::Instance().showOrderConfirm = nullptr;
    SymDataQuotes::Set(nullptr);
    PumpPending();
  }
  void Settle() {
    for (int i = 0; i < 20 && fake.Pump() > 0; ++i) PumpPending();
    PumpPending();
    RunDelayedDueNow();
  }
  bool Wait(const std::function<bool()>& pred) {
    return PumpUntil([&] {
      Settle();
      return pred();
    });
  }
  // The first expiry's option of the side nearest the money, as the quote server lists it.
  const nbsim::OptionContract* Near(char right) {
    const nbsim::OptionContract* best = nullptr;
    const std::vector<std::string> chain = series->Chain("AAA");
    const int32_t first = series->Find(chain.front())->expiry;
    for (const std::string& s : chain) {
      const nbsim::OptionContract* c = series->Find(s);
      if (c->right != right || c->expiry != first) continue;
      if (!best || std::abs(c->strike - 12.50) < std::abs(best->strike - 12.50)) best = c;
    }
    return best;
  }
  // The page's leg of a contract.
  static std::string Leg(const nbsim::OptionContract& c, const char* side) {
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  R"({"SecurityType":"OPTION","CallPut":"%s","Expiration":"%04d-%02d-%02d","Root":"AAA","Strike":%g,)"
                  R"("Ratio":1,"Side":"%s"})",
                  c.right == 'C' ? "CALL" : "PUT", c.expiry / 10000, c.expiry / 100 % 100, c.expiry % 100, c.strike,
                  side);
    return buf;
  }
  std::vector<std::string> Sent(const std::string& event) const {
    std::vector<std::string> out;
    for (const auto& s : page->sent)
      if (s.find("\"" + event + "\"") != std::string::npos) out.push_back(s);
    return out;
  }
  std::string PageLines() const {
    std::string out;
    for (const auto& l : pageLines) out += l + "\n";
    for (const auto& l : debugLines) out += "debug " + l + "\n";
    return out + Lines();
  }

  plat::WindowLayerFakeBackend fake;
  HostWindow host;
  std::shared_ptr<nbsim::OptionSeries> series;
  std::shared_ptr<nbsim::LiveMarket> market;
  Account* account = nullptr;
  std::unique_ptr<NBVerolithWnd> wnd;
  HeadlessBrowserPage* page = nullptr;
  std::vector<ConfirmationList> confirmations;
  std::vector<std::string> pageLines;
};

TEST_F(VerolithOrderE2E, ThePagesTwoLegSpreadIsConfirmedSentFilledAndRequested) {
  const nbsim::OptionContract* call = Near('C');
  const nbsim::OptionContract* put = Near('P');
  ASSERT_TRUE(call && put);
  // A risk reversal: buy the call, sell the put, two spreads at a debit of 0.10.
  page->CallToHost(R"(["event","nb-trader-verolith-open-order",{"Price":0.10,"Qty":2,"TimeInForce":"Day",)"
                   R"("Type":"Limit","Underlier":"AAA","Market":"CBOE","Legs":[)" +
                   Leg(*call, "BUY") + "," + Leg(*put, "SELL") + "]}]");
  Settle();
  ASSERT_TRUE(wnd->impl->orderLauncher) << PageLines();

  // The launcher waits for both legs' quotes and details, then always asks the trader.
  ASSERT_TRUE(Wait([&] { return !confirmations.empty(); })) << PageLines();
  EXPECT_EQ(confirmations[0].at(0)->title, "Confirm Complex Order");
  ASSERT_TRUE(Wait([&] { return SimOrders(true).size() >= 3; })) << PageLines();
  const auto sent = SimOrders(true);
  EXPECT_EQ(sent[0].shares, 2);
  EXPECT_EQ(sent[0].side, 'B');
  EXPECT_DOUBLE_EQ(sent[0].price, 0.10);
  EXPECT_EQ(sent[0].market, "CBOE");
  // The legs carry the quote server's own contracts, named as the page's legs name them.
  const std::string callSymbol = verolith::OptionSymbol("AAA", call->symbol.substr(5, 6), 'C', call->strike);
  const std::string putSymbol = verolith::OptionSymbol("AAA", put->symbol.substr(5, 6), 'P', put->strike);
  EXPECT_EQ(sent[1].symbol, callSymbol);
  EXPECT_EQ(sent[1].side, 'B');
  EXPECT_EQ(sent[2].symbol, putSymbol);
  EXPECT_EQ(sent[2].side, 'S');

  // The page hears that its order went.
  ASSERT_TRUE(Wait([&] { return !Sent("nb-trader-order-response").empty(); })) << PageLines();
  EXPECT_NE(Sent("nb-trader-order-response")[0].find(R"("Success":true,"Message":"Order Requested")"),
            std::string::npos)
      << Sent("nb-trader-order-response")[0];

  // The executor fills both spreads: long two calls, short two puts.
  bool filled = false;
  ASSERT_TRUE(Wait([&] { return filled = filled || sim_.FillComplex("ACCT1", sent[0].referenceId, 2); })) << PageLines();
  ASSERT_TRUE(Wait([&] {
    auto c = account->FindPosition(callSymbol);
    auto p = account->FindPosition(putSymbol);
    return c && p && c->shares == 2 && p->shares == -2;
  })) << PageLines();
  EXPECT_EQ(wnd->impl->orderLauncher->sentOrder.lock()->executedShares, 2);
  EXPECT_EQ(Sent("nb-trader-order-response").size(), 1u) << "told once";
}

}  // namespace
