// The Messages window's tick rows against the simulated executor and quote server: a fill makes
// a held position, whose symbol's book then moves at the simulator; the quote server streams
// the change, the canonical quote turns it into a position event, and the window lists it as a
// tick of that position.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Business/accounts/Position.h"
#include "Business/accounts/SymDataRequest.h"
#include "Business/marketdata/Quote.h"
#include "Business/quotes/KeyedMaps.h"
#include "Business/quotes/QuoteMessages.h"
#include "config/QVConfig.h"
#include "config/QVConfigSettings.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "sim/QuoteWire.h"
#include "tests/e2e/QuoteDeskFixture.h"
#include "ui/messages/QVMessagesWnd2.h"
#include "ui/frame/main/LayoutKinds.h"
#include "tests/support/TestWindowContext.h"

using nbrt::Observable;
using nbrt::Observer;
using nbrt::attachment;

using nbui::frame::CreateLayoutForType;
using nbui::frame::Layout;
using nbui::frame::QVWnd;
using nbui::frame::SetLayoutTypeMaker;

using nbaccounts::Account;
using nbaccounts::Position;
using nbaccounts::SendResults;
using nbaccounts::SymDataQuotes;
using nbconfig::QVConfig;
using plat::CRect;
using plat::CWnd;
using plat::RECT;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbui::messages::InstallMessagesWnd;
using nbui::messages::QVMessagesWnd2;

using nbrt::SetScreenDpiProvider;

using nbmarketdata::Quote;

namespace messagecols = nbalerts::messagecols;

namespace {

using accttest::PumpPending;
using accttest::PumpUntil;

class MessagesTicksE2E : public e2etest::QuoteDeskFixture {
 protected:
  struct Parent : QVWnd {
    CWnd* w = nullptr;
    bool Create(std::shared_ptr<Layout>) override { return true; }
    CWnd* GetCWnd() override { return w; }
  };

  void BeforeConfig() override { quotes.ShowBook(sim_.Book()); }
  void BeforeTearDown() override {
    ticks = {};
    if (wnd) {
      wnd->DestroyWindow();
      delete wnd;
      wnd = nullptr;
    }
    if (host.GetSafeHwnd()) host.DestroyWindow();
    // The positions let their events go while the quote service still takes the cancel: its
    // canonical quotes hold the service, which holds them while they are followed.
    DropAccounts();
    for (const char* name : {"Messages2", "Messages3"}) SetLayoutTypeMaker(name, nullptr);
    accountServices.subscribeQuotes = nullptr;
    SymDataQuotes::Set(nullptr);
    canonicalQuote = nullptr;
    QVConfig::current = nullptr;
    SetScreenDpiProvider(nullptr);
    PumpPending();
  }

  void Open() {
    EnsureApplication(fake);
    SetScreenDpiProvider([] { return std::make_pair(96, 96); });
    QVConfig::current = config.get();
    config->Init();
    // As the program wires them: position events come from the canonical quotes, and a
    // position follows its symbol's through the quote service.
    canonicalQuote = [this](const std::string& symbol) -> std::shared_ptr<Observable> {
      return marketData->Quotes().GetCanonical(symbol, true);
    };
    accountServices.subscribeQuotes = [this](nbaccounts::QuoteFeed feed, const std::string& symbol, Observer* o,
                                             bool subscribe) {
      if (feed != nbaccounts::QuoteFeed::kPosMan) return;
      if (subscribe)
        service->SubscribePosMan(symbol, o);
      else
        service->UnsubscribePosMan(symbol, o);
    };
    SymDataQuotes::Set(SymDataQuotes::ForService(service.get(), nullptr, SymDataQuotes::kDefaultTimeoutMs));  // fills need the symbols' data
    account = &Ready();
    InstallMessagesWnd();
    ASSERT_TRUE(host.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 900, 400), nullptr, 0));
    parent.w = &host;
    auto layout = CreateLayoutForType("Messages2", config.get());
    ASSERT_NE(layout, nullptr);
    layout->parentWindow = &parent;
    layout->rect = RECT{0, 0, 786, 232};
    wnd = dynamic_cast<QVMessagesWnd2*>(layout->creator(DeskContext()));
    ASSERT_NE(wnd, nullptr);
    ASSERT_TRUE(wnd->Create(layout));
    Settle();
    // Without an application the window is given the account, and told of its events as its
    // subscription to the application's accounts would.
    wnd->account = account;
    wnd->MTI.Set(50, true);
    wnd->UpdateWnd();
    ticks = account->AttachReturningAttachment(wnd, {QuoteMessages::kRspPosMan});
  }
  void Settle() {
    fake.Advance(30);
    for (int j = 0; j < 20 && fake.Pump() > 0; ++j) PumpPending();
    PumpPending();
  }
  bool Listed(const std::string& text) {
    for (const auto& row : wnd->TickRows())
      if (row->Cell(messagecols::kMessage) == text) return true;
    return false;
  }
  std::string Dump() {
    std::string out = "ticks:";
    for (const auto& row : wnd->TickRows()) out += " [" + row->Key() + " " + row->Cell(messagecols::kMessage) + "]";
    return out;
  }
  void Rest(const std::string& symbol, char side, int32_t shares, double price) {
    SendResults sent = account->SendOrder(Request(*account, symbol, side, shares, price));
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_TRUE(PumpUntil([&] { return sim_.RestingOrders(symbol) >= 1; }));
  }

  plat::WindowLayerFakeBackend fake;
  CWnd host;
  Parent parent;
  QVMessagesWnd2* wnd = nullptr;
  Account* account = nullptr;
  attachment ticks;
};

TEST_F(MessagesTicksE2E, AHeldPositionsBookMovesAndTheWindowListsItsTicks) {
  Open();
  if (HasFatalFailure()) return;
  // Bought at the simulator: the account now holds MSFT.
  Rest("MSFT", 'B', 100, 40.00);
  ASSERT_EQ(sim_.MarketTrade("MSFT", false, 40.00, 100), 100);
  std::shared_ptr<Position> held;
  ASSERT_TRUE(PumpUntil([&] {
    Settle();
    held = account->FindPosition("MSFT");
    return held && held->shares == 100;
  })) << (held ? std::to_string(held->shares) : std::string("no position"));
  // The market moves: market makers better the inside bid, position events of the held
  // symbol; the window lists them at its default filter ("Price Only" for held positions).
  const size_t before = wnd->TickRows().size();
  nbsim::quote::Encoder enc;
  nbsim::quote::L1Update inside;
  inside.symbol = "MSFT";
  inside.bid = 40.00;
  inside.ask = 40.20;
  inside.bidSize = inside.askSize = 5;
  ASSERT_TRUE(quotes.Send(enc.EncodeL1Update(inside)));
  nbsim::quote::L2Update first{"MSFT", "GSCO", 40.05, 40.25, 300, 300};
  nbsim::quote::L2Update better{"MSFT", "MSCO", 40.10, 40.30, 200, 200};
  ASSERT_TRUE(quotes.Send(enc.EncodeL2Update(first) + enc.EncodeL2Update(better)));
  ASSERT_TRUE(PumpUntil([&] {
    Settle();
    return wnd->TickRows().size() > before;
  })) << Dump();
  for (const auto& row : wnd->TickRows()) EXPECT_EQ(row->Key(), "MSFT") << Dump();
  EXPECT_TRUE(Listed("MSCO High Bid")) << Dump();
}

}  // namespace
