// Orders that ask for confirmation, confirmed on the drawn forms (offscreen) and sent through
// the executor link to the simulated executor: Yes puts the record in the ledger, No leaves
// it empty; a closeout lists its position and sends the closeout size.
#include <gtest/gtest.h>

#include "Business/accounts/Closeout.h"
#include "commands/CommandCustom.h"
#include "commands/CommandManager.h"
#include "config/QVConfig.h"
#include "config/QVConfigTrading.h"
#include "tests/e2e/QuoteDeskFixture.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "ui/controls/YesNoDialog.h"
#include "ui/orderentry/OrderConfirmDialog.h"

using nbaccounts::Account;
using nbaccounts::OrderConfirmer;
using nbaccounts::Position;
namespace ExecutorMessages = nborders::ExecutorMessages;
namespace ExecutorWire = nborders::ExecutorWire;

using plat::MSG;
using nbui::draw::DEText;
using nbui::controls::QVForm;
using nbui::controls::SetFormShownHook;
using nbcommands::CommandCustom;
using nbcommands::CommandManager;
using nbcommands::ExecutedPtr;
using nbcommands::MakeCommand;

using nbui::orderentry::InstallDrawnOrderConfirmer;

using nbmarketdata::Quote;

namespace {

using accttest::PumpPending;
using accttest::PumpUntil;

// Runs orders through the real confirmation forms with nobody at the keyboard. The hook counts
// each shown form, records its texts and feeds it the key in answer, so a test sets answer first,
// places the order, and can check shown and texts as soon as the call returns. What reached the
// executor is then read from the simulator.
class OrderConfirmE2E : public e2etest::QuoteDeskFixture {
 protected:
  void SetUp() override {
    QuoteDeskFixture::SetUp();
    EnsureGuiTestApp();
    InstallDrawnOrderConfirmer();
    SetFormShownHook([this](QVForm& f) {
      ++shown;
      // Cleared for each form, so Shows speaks only of the latest one.
      texts.clear();
      for (const auto& e : f.Layout()->elements)
        if (auto t = std::dynamic_pointer_cast<DEText>(e)) texts.push_back(t->text);
      // The key goes straight to the form's own message handling instead of through a queue.
      MSG m{};
      m.hwnd = f.GetSafeHwnd();
      m.message = WM_KEYDOWN;
      m.wParam = answer;
      f.PreTranslateMessage(&m);
    });
  }
  // The hook captures this, so it must be gone before the fixture is. The confirmer is a shared
  // instance, put back to a default one so that the drawn one does not stay for later tests.
  void BeforeTearDown() override {
    SetFormShownHook(nullptr);
    OrderConfirmer::Instance() = OrderConfirmer();
  }
  // Keeps only the client's own records that begin with 'R'; the empty check comes first because
  // the first character is read.
  std::vector<std::string> OrderLines() {
    std::vector<std::string> lines;
    for (const auto& e : sim_.Ledger("ACCT1"))
      if (e.fromClient && !e.line.empty() && e.line[0] == 'R') lines.push_back(e.line);
    return lines;
  }
  // Matches an element's whole text: "200" is not found in "1200".
  bool Shows(const std::string& text) const { return std::find(texts.begin(), texts.end(), text) != texts.end(); }
  // The command text names no symbol; the test sets IBM on the group beforehand, and the sent
  // record is expected to carry it.
  ExecutedPtr Buy(Account& a) {
    auto command = MakeCommand<CommandCustom>("BUY ARCA");
    command->ApplyParameterText("Custom:BID:1,MM:ARCA,PB:2,THROUGH:0.01,OCS:S/200,TIF:90");
    command->SetAccount(&a);
    return groups->Manager().ExecuteForWindow("Key", command, group, nullptr, false);
  }

  int shown = 0;
  UINT answer = 'Y';
  std::vector<std::string> texts;
};

TEST_F(OrderConfirmE2E, YesSendsTheConfirmedOrderAndNoSendsNothing) {
  Account& a = Ready();
  config->Trading().OrderConfirm.Set(true, false);
  group->SetSymbol("IBM", 0, "", nullptr);
  std::shared_ptr<Quote> quote = marketData->Quotes().Get("IBM", true);
  ASSERT_TRUE(PumpUntil([&] { return quote->IsValid() && quote->visibleAsk > 0; }));

  // No comes first, while the ledger is still empty; after a Yes the emptiness check could not
  // hold.
  answer = 'N';
  ExecutedPtr r = Buy(a);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->GetErrorText(), "BUY ARCA Confirm Rejected");
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(Shows("Confirm Order"));
  EXPECT_TRUE(Shows("Side:"));
  EXPECT_TRUE(Shows("200"));
  // Lets pending work run first, so that an order on its way is not missed by the check.
  PumpPending();
  EXPECT_TRUE(OrderLines().empty());

  answer = 'Y';
  r = Buy(a);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->GetErrorText(), "");
  EXPECT_EQ(shown, 2);
  ASSERT_TRUE(WaitForSimOrders(1)) << Lines();
  const std::vector<std::string> lines = OrderLines();
  ASSERT_EQ(lines.size(), 1u);
  ExecutorMessages::MsgReqCreateOrder m("ACCT1");
  ExecutorWire::ReadCreateOrder(lines[0], m);
  EXPECT_EQ(m.symbol, "IBM");
  EXPECT_EQ(m.side, 'B');
  EXPECT_EQ(m.shares, 200);
}

TEST_F(OrderConfirmE2E, HalfCloseoutListsThePositionAndSendsWholeLots) {
  Account& a = Ready();
  config->Trading().CloseoutConfirm.Set(true, false);
  // Places the position in the account directly, without an order, so the simulator sees nothing
  // but closeout orders.
  const auto hold = [&](const std::string& symbol, int32_t shares) {
    auto q = std::make_shared<Quote>(*marketData, symbol);
    q->bid = 9.99;
    q->ask = 10.01;
    q->listingMarket = "Q";
    q->symData = Valid(symbol);
    auto p = a.GetOrCreatePosition(q->symData, nullptr)->second;
    p->shares = shares;
    p->quote = q;
    return p;
  };
  // Half of 150 is 75, less than a lot: nothing to send, so nothing is asked.
  hold("MSFT", 150);
  a.CloseoutPositions(0.5, [](const std::shared_ptr<Position>& p) { return p->symbol == "MSFT"; });
  EXPECT_EQ(shown, 0);
  // Half of 250 sends 100 once the form listing it is answered Yes.
  hold("IBM", 250);
  // Half of 250 is 125, cut to one whole lot of 100. The filter leaves out MSFT, which is still
  // held.
  a.CloseoutPositions(0.5, [](const std::shared_ptr<Position>& p) { return p->symbol == "IBM"; });
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(Shows("Closeout 50% of the following Position?"));
  EXPECT_TRUE(Shows("IBM"));
  // The held shares, then in brackets the size to be sent.
  EXPECT_TRUE(Shows("250 (100)"));
  ASSERT_TRUE(WaitForSimOrders(1)) << Lines();
  const auto orders = SimOrders();
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].symbol, "IBM");
  EXPECT_EQ(orders[0].side, 'S');
  EXPECT_EQ(orders[0].shares, 100);
}

}  // namespace
