// The positions window over the order road against the simulated executor and quote server:
// fills make long and short positions whose rows appear in two windows, a level 1 change
// moves the marked P&L, "Closeout All" sends the closing orders once confirmed, and the test
// export lists the executions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Business/accounts/PendingOrder.h"
#include "Business/accounts/Position.h"
#include "Business/accounts/SymDataRequest.h"
#include "config/QVConfigTest.h"
#include "config/QVConfigTrading.h"
#include "platform/gui/CommonDialogs.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "sim/QuoteWire.h"
#include "tests/e2e/DeskWindows.h"
#include "tests/e2e/QuoteDeskFixture.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"
#include "ui/positions/QVPositionsWnd2.h"
#include "tests/support/TestWindowContext.h"

using nbrt::Observer;

using nbaccounts::Account;
using nbaccounts::OrderConfirmer;
using nbaccounts::Position;
using nbaccounts::SendResults;
using nbaccounts::SymDataQuotes;

using nbui::grid::ColumnIDPtr;
using plat::RECT;
using nbui::positions::LayoutPositions2;
using nbui::positions::PositionCache;
using nbui::positions::QVPositionsWnd2;

namespace nb_adt = nbcommon::nb_adt;

namespace {

using accttest::PumpPending;
using accttest::PumpUntil;
using e2etest::HostWindow;
using nbui::positions::PositionRow;

class PositionsWindowE2E : public e2etest::QuoteDeskFixture {
 protected:
  void BeforeConfig() override { quotes.ShowBook(sim_.Book()); }
  void BeforeTearDown() override {
    for (auto& w : windows)
      if (w && w->GetSafeHwnd()) w->DestroyWindow();
    windows.clear();
    if (host.GetSafeHwnd()) host.DestroyWindow();
    PositionCache::TimedFlush() = true;
    accountServices.subscribeQuotes = nullptr;
    OrderConfirmer::Instance().ask = nullptr;
    plat::SetFileDialogHandler(nullptr);
    SymDataQuotes::Set(nullptr);
    PumpPending();
  }
  void Open() {
    EnsureApplication(fake);
    ASSERT_TRUE(host.CWnd::Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 1000, 700}, nullptr, 0));
    SymDataQuotes::Set(SymDataQuotes::ForService(service.get(), nullptr, SymDataQuotes::kDefaultTimeoutMs));
    // Positions take their level 1 from the quote service, as the program's do.
    accountServices.subscribeQuotes = [this](nbaccounts::QuoteFeed feed, const std::string& symbol, Observer* o,
                                             bool subscribe) {
      if (feed != nbaccounts::QuoteFeed::kL1) return;
      if (subscribe)
        service->SubscribeL1(symbol, o);
      else
        service->UnsubscribeL1(symbol, o);
    };
    PositionCache::TimedFlush() = false;
    account = &Ready();
    for (int i = 0; i < 2; ++i) {
      auto kind = std::make_shared<LayoutPositions2>();
      kind->windowTypeName = "Positions3";
      kind->parentWindow = &host;
      kind->rect = RECT{0, 0, 786, 300};
      kind->columnSets["Default"] = {{nbui::grid::COL_SYMBOL, "Symbol", 72, 0}, {nbui::grid::COL_POSITION, "Position", 75, 1},
                                     {nbui::grid::COL_MARKEDPNL, "Marked P&L", 100, 1}};
      windows.push_back(std::make_unique<QVPositionsWnd2>(DeskContext()));
      // No application here: the cache is told of the account as the program's would be.
      windows.back()->impl->cache->ObserveAccount(std::shared_ptr<Account>(account, [](Account*) {}));
      ASSERT_TRUE(windows.back()->Create(kind));
      windows.back()->account = account;
      windows.back()->OnAccountChanged(account, nullptr);
    }
    Settle();
  }
  void Settle() {
    for (int i = 0; i < 3; ++i) {
      fake.Advance(30);
      for (int j = 0; j < 20 && fake.Pump() > 0; ++j) PumpPending();
      PumpPending();
    }
  }
  // Until the cache's flush and the windows' passes show what pred wants.
  bool Wait(const std::function<bool()>& pred) {
    return PumpUntil([&] {
      if (auto cache = PositionCache::Find()) cache->Flush();
      Settle();
      return pred();
    });
  }
  std::string Text(QVPositionsWnd2& w, const std::string& symbol, const ColumnIDPtr& column) {
    for (const auto& [line, row] : w.GetShownRows())
      if (nb_adt::is<PositionRow>(*row) && static_cast<PositionRow&>(*row).symbol == symbol)
        return row->GetCell(column) ? row->GetCell(column)->GetText() : "<no cell>";
    return "<no row>";
  }
  void Rest(const std::string& symbol, char side, int32_t shares, double price) {
    SendResults sent = account->SendOrder(Request(*account, symbol, side, shares, price));
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_TRUE(PumpUntil([&] { return sim_.RestingOrders(symbol) >= 1; }));
  }

  plat::WindowLayerFakeBackend fake;
  HostWindow host;
  Account* account = nullptr;
  std::vector<std::unique_ptr<QVPositionsWnd2>> windows;
};

TEST_F(PositionsWindowE2E, FillsMakeRowsLevelOneMovesProfitAndCloseoutAllSendsTheClosingOrders) {
  Open();
  if (HasFatalFailure()) return;
  // A long and a short position, filled at the simulator.
  Rest("MSFT", 'B', 100, 40.00);
  ASSERT_EQ(sim_.MarketTrade("MSFT", false, 40.00, 100), 100);
  Rest("IBM", 'S', 200, 400.00);
  ASSERT_EQ(sim_.MarketTrade("IBM", true, 400.00, 200), 200);
  ASSERT_TRUE(Wait([&] {
    return Text(*windows[0], "MSFT", nbui::grid::COL_POSITION) == "100" && Text(*windows[1], "IBM", nbui::grid::COL_POSITION) == "-200";
  })) << Text(*windows[0], "MSFT", nbui::grid::COL_POSITION) << " " << Text(*windows[1], "IBM", nbui::grid::COL_POSITION);
  EXPECT_EQ(Text(*windows[1], "MSFT", nbui::grid::COL_POSITION), "100") << "the other window too";

  // The price moves: the long position's marked P&L follows in both windows.
  std::string before;
  ASSERT_TRUE(Wait([&] {
    before = Text(*windows[0], "MSFT", nbui::grid::COL_MARKEDPNL);
    return !before.empty() && before[0] != '<';
  }));
  // Marked at the last trade ("PNLMode" 1): a trade on the level 1 feed moves the mark.
  config->Trading().PNLMode.Set(1, false);
  nbsim::quote::Encoder enc;
  nbsim::quote::TradeUpdate trade;
  trade.symbol = "MSFT";
  trade.price = 181.55;
  trade.size = 100;
  trade.flags = 1;
  trade.market = "NSDQ";
  ASSERT_TRUE(quotes.Send(enc.EncodeTradeUpdate(trade)));
  ASSERT_TRUE(Wait([&] { return Text(*windows[1], "MSFT", nbui::grid::COL_MARKEDPNL) != before; }))
      << before << " " << Text(*windows[1], "MSFT", nbui::grid::COL_MARKEDPNL);

  // "Closeout All" / "100%": asked once for both, then each closes whole.
  std::vector<std::string> asked;
  OrderConfirmer::Instance().ask = [&](const std::vector<std::shared_ptr<Position>>& ps, double fraction) {
    for (const auto& p : ps) asked.push_back(p->symbol + "@" + std::to_string(fraction));
    return true;
  };
  const size_t sent = SimOrders().size();
  windows[0]->SendMessage(WM_COMMAND, 18936, 0);
  ASSERT_TRUE(WaitForSimOrders(sent + 2)) << SimOrders().size();
  EXPECT_EQ(asked.size(), 2u);
  std::vector<std::string> closing;
  for (size_t i = sent; i < SimOrders().size(); ++i) {
    const accttest::SimOrder o = SimOrders()[i];
    closing.push_back(o.symbol + " " + o.side + " " + std::to_string(o.shares));
  }
  std::sort(closing.begin(), closing.end());
  EXPECT_EQ(closing, (std::vector<std::string>{"IBM B 200", "MSFT S 100"}));

  // The test export of the selected rows' executions.
  config->Test().TestMode.Set(true, false);
  const std::string path = (std::filesystem::temp_directory_path() / ("nb-execs-" + std::to_string(getpid()) + ".txt")).string();
  plat::SetFileDialogHandler([&](plat::FileDialogRequest& r) { r.chosen = {path}; });
  QVPositionsWnd2& w = *windows[0];
  w.SelectRow(nullptr, false);
  for (const auto& [line, row] : w.GetShownRows())
    if (nb_adt::is<PositionRow>(*row)) w.AddRowToSelection(row, false);
  w.SendMessage(WM_COMMAND, QVPositionsWnd2::kCmdSaveExecs, 0);
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("IBM,400,"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("MSFT,40,100\r\n"), std::string::npos) << text.str();
  std::filesystem::remove(path);
}

// In the regular session a long position is marked at the bid: a level 1 update from the
// quote server moves its marked P&L in both windows and in the account's totals.
TEST_F(PositionsWindowE2E, ALevelOneUpdateMovesALongPositionMarkedAtTheBid) {
  // The services know no market status, which the positions read as the regular session's.
  accountServices.marketOpen = [] { return true; };
  Open();
  if (HasFatalFailure()) return;
  config->Trading().PNLMode.Set(0, false);
  Rest("MSFT", 'B', 100, 40.00);
  ASSERT_EQ(sim_.MarketTrade("MSFT", false, 40.00, 100), 100);
  ASSERT_TRUE(Wait([&] { return Text(*windows[0], "MSFT", nbui::grid::COL_POSITION) == "100"; }))
      << Text(*windows[0], "MSFT", nbui::grid::COL_POSITION);
  std::shared_ptr<Position> position = account->FindPosition("MSFT");
  ASSERT_NE(position, nullptr);
  // The server answers the position's subscription with the book's quote: that answer comes
  // first, or it would overwrite the updates below.
  ASSERT_TRUE(Wait([&] { return position->bid > 0; }));

  nbsim::quote::Encoder enc;
  for (double bid : {41.50, 39.25}) {
    nbsim::quote::L1Update update;
    update.symbol = "MSFT";
    update.bid = bid;
    update.ask = bid + 0.10;
    update.bidSize = 300;
    update.askSize = 400;
    ASSERT_TRUE(quotes.Send(enc.EncodeL1Update(update)));
    // (bid - 40) x 100 with its sign, shown in both windows and summed by the account.
    char want[32];
    std::snprintf(want, sizeof want, "%+.2f", (bid - 40.00) * 100);
    ASSERT_TRUE(Wait([&] {
      return Text(*windows[0], "MSFT", nbui::grid::COL_MARKEDPNL) == want && Text(*windows[1], "MSFT", nbui::grid::COL_MARKEDPNL) == want;
    })) << bid << ": " << Text(*windows[0], "MSFT", nbui::grid::COL_MARKEDPNL) << " " << Text(*windows[1], "MSFT", nbui::grid::COL_MARKEDPNL);
    EXPECT_DOUBLE_EQ(position->bid, bid);
    double total = 0;
    for (const auto& [symbol, p] : account->positions)
      if (p) total += p->GetMarkedPL().Get(0);
    EXPECT_NEAR(total, (bid - 40.00) * 100, 1e-6) << bid;
  }
}

}  // namespace
