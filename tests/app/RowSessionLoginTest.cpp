// The rows of the windows the main frame makes after a login reach that login's session and
// command manager through their window or their session's cache: another application and
// another command manager made meanwhile (the process-wide ones then) leave them the login's.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "ProgramLoginFixture.h"
#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/PendingOrder.h"
#include "Business/accounts/Position.h"
#include "Business/orders/Execution.h"
#include "Business/orders/Order.h"
#include "Business/orders/SymData.h"
#include "app/CQuivaraApp.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigTest.h"
#include "config/QVConfigTrading.h"
#include "platform/gui/Menu.h"
#include "runtime/TimeZoneInfo.h"
#include "sim/ConfigServer.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeCommandGroupHost.h"
#include "ui/account/AccountWnd2RowFactory.h"
#include "ui/account/ExecutionRows.h"
#include "ui/account/NBExecutionsWnd.h"
#include "ui/account/QVAccountWnd2.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/main/QVDetachedFrame.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/grid/QVColumnedWnd2Impl.h"
#include "ui/orders/OrderCache.h"
#include "ui/orders/QVOrderWnd.h"
#include "ui/grid/rowlayout/SumPopulaters.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"
#include "ui/positions/PositionCache.h"
#include "ui/positions/PositionRows.h"
#include "ui/positions/QVPositionsWnd2.h"
#include "tests/support/FakeConfigHosts.h"

namespace {

using namespace apptest;
using nbaccounts::Account;
using nbaccounts::OrderConfirmer;
using nbapp::CQuivaraApp;
using nbbusiness::Application;
using nbbusiness::StartupSettings;
using nbui::frame::QVBaseWnd;
using nbui::frame::QVFrameWnd;

// Runs the whole program against a simulated configuration server and works inside the callback
// that Run hands the running application. There each test makes windows through the main frame,
// drives their rows directly and copies what they show into locals; then it asks the program to
// exit, and the expectations follow once Run has returned. Two of the tests first make rival
// process-wide objects, so that a row reading those instead of its login's gives a different
// answer. What a test adds to shared state is taken back before the program ends.
class RowSessionLoginTest : public ProgramLoginFixture {
 protected:
  // 00:00 of the day in the market zone, as the executor reports a trading day.
  static int64_t MarketMidnight(int year, int month, int day) {
    // The day number times the ticks of a day is a wall-clock midnight in the market zone; the
    // conversion turns it into the UTC instant at which that day starts there.
    return nbrt::ConvertTime(nbrt::DateTimeParts(year, month, day, 0, 0, 0, 0).DayNumber() * nbrt::kTicksPerDay,
                             nbrt::MarketTimeZone(), nbrt::UtcTimeZone());
  }
};

// One login serves three windows in turn: account lines, an execution line and an order's cancel,
// all made while the rival application, command manager and configuration exist.
TEST_F(RowSessionLoginTest, TheRowsReadTheLoginsTradingDayAndCancelThroughItsManager) {
  nbsim::ConfigServer server;
  server.AddUser("demo", "Pa55-word");
  server.AddLink("demo", "demo", 4, "Desk", 9, "");
  // The server is started first, as its port has to be in the settings store before the program
  // runs and logs in.
  ASSERT_TRUE(StartupSettings::WriteInt(*store_, "ConfigSvr Port", server.Start(0)));
  // Filled in the callback and checked after it. The defaults are values the expectations reject
  // for the most part, so a window that was not made or had the wrong type shows up as a failure.
  struct Seen {
    bool elsewhere = false;
    std::string tradeDate, session, executionTime;
    int confirmations = 0;
    bool cancelled = false;
    nbconfig::QVConfig* ordersConfig = nullptr;
    nbconfig::QVConfig* loginConfig = nullptr;
  } seen;
  OrderConfirmer& confirmer = OrderConfirmer::Instance();
  // The confirmer is shared by the process and the hook set below captures locals by reference, so
  // the earlier hook is kept and put back after Run.
  const OrderConfirmer::ShowConfirm savedConfirm = confirmer.showOrderConfirm;
  // The login's cancels ask (its trader confirms them); the answer keeps the order.
  confirmer.showOrderConfirm = [&](const nbaccounts::ConfirmationList&, Account*) {
    // The count shows that the question was asked at all; without it a cancel that never got as
    // far as asking would look the same as a refused one.
    ++seen.confirmations;
    return false;
  };
  int code = Run({"demo", "Pa55-word"}, [&](CQuivaraApp& app) {
    QVFrameWnd* frame = QVFrameWnd::Get();
    Application* login = app.GetApplication();
    // A login without a selected account falls back to its default one.
    Account* account = login ? (login->SelectedAccount() ? login->SelectedAccount() : &login->DefaultAccount()) : nullptr;
    if (!frame || !account) {
      // Exit is requested on this path too, so that Run comes back and the untouched results fail
      // the test.
      app.RequestExit(0, "Test exit");
      return;
    }
    // The login's trading day is 2026-03-05, a night session; the trader confirms cancels.
    login->tradingDayTime = MarketMidnight(2026, 3, 5);
    // All three night flags are raised before the session is switched; together they are the state
    // behind the "Night" line expected later.
    login->nightTradingGranted = login->nightTradingReported = login->nightTradingSwitch = true;
    login->SetNightSession(true);
    seen.loginConfig = login->CurrentConfig();
    // Set on the login's configuration alone, since the rival one does not exist yet.
    if (nbconfig::QVConfig* config = login->CurrentConfig()) config->Trading().OrderCancelConfirm.Set(true, false);
    // Making another configuration replaces this static pointer, so the login's value is kept for
    // the way out.
    nbconfig::QVConfig* const savedCurrent = nbconfig::QVConfig::current;
    {
      // The process-wide application, the manager made last and the current configuration are
      // others from here on.
      std::filesystem::create_directories(DataFolder() / "other");
      // The rival gets a folder of its own, apart from the login's files. It is declared ahead of
      // the windows, so they are destroyed before it when the block ends.
      Application other(StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder() / "other");
      nbtest::TestCommandManager otherCommands;
      nbconfig::QVConfig otherConfig("other", true, nbtest::QuietSectionHosts());
      // Proves the premise: if the rivals had not taken over the process-wide places, the later
      // checks would pass without showing anything.
      seen.elsewhere = Application::Get() == &other && nbconfig::QVConfig::current == &otherConfig;

      // The account window's trade date and session lines.
      std::unique_ptr<QVBaseWnd> accounts(frame->InstantiateWindow(std::make_shared<nbui::account::LayoutAccount2>(), false));
      // Another window type, or none, skips the block and leaves both strings empty, which the
      // expectations refuse.
      if (auto* w = dynamic_cast<nbui::account::QVAccountWnd2*>(accounts.get())) {
        for (auto [id, text] : {std::pair{nbui::account::accountwnd::ROW_TRADE_DATE, &seen.tradeDate},
                                std::pair{nbui::account::accountwnd::ROW_TRADING_SESSION, &seen.session}}) {
          // The row comes straight from the factory for the window at hand, and its cell is read
          // only after Update has run.
          auto row = nbui::account::AccountWnd2RowFactory::Create(w->impl.get(), {id, "Line"}, 1);
          row->Update();
          *text = row->GetCell(nbui::account::accountwnd::COL_VALUE)->GetText();
        }
      }

      // The executions window's line of a fill at 09:30 of the login's trading day.
      std::unique_ptr<QVBaseWnd> executions(
          frame->InstantiateWindow(std::make_shared<nbui::account::LayoutExecutionsWnd>(), false));
      if (auto* w = dynamic_cast<nbui::account::NBExecutionsWnd*>(executions.get()); w && w->account) {
        auto data = std::make_shared<nborders::SymData>();
        data->symbol = "IBM";
        data->valid = true;
        auto fill = std::make_shared<nborders::Execution>(data, nullptr);
        fill->side = 'B';
        fill->shares = 100;
        // A 240th of a day is six minutes, so 95 of them are 570 minutes, or 9 hours 30 after
        // midnight.
        fill->time = MarketMidnight(2026, 3, 5) + 95 * nbrt::kTicksPerDay / 240;  // 09:30
        // The fill goes into the window's account before InitLines builds the lines from it.
        w->account->executions.push_back(fill);
        w->LoadColumns();
        w->impl->mode.value = nbui::account::NBExecutionsWndImpl::kBasic;
        w->impl->InitLines();
        // The lines the window handed its grid.
        for (const auto& row : w->GridImpl().changedRows)
          if (auto* line = dynamic_cast<nbui::account::ExecutionRow*>(row.get()); line && line->execution == fill)
            seen.executionTime = line->GetCell(nbui::account::executions::COL_TIME)->GetText();
        // The account belongs to the login and outlives this window, so the test's fill is taken
        // out again.
        std::erase(w->account->executions, fill);
      }

      // The orders window's row of a working order: its cancel runs through the login's manager.
      std::unique_ptr<QVBaseWnd> orders(frame->InstantiateWindow(std::make_shared<nbui::orders::LayoutOrder>(nullptr, size_t{1}), false));
      if (auto* w = dynamic_cast<nbui::orders::QVOrderWnd*>(orders.get())) {
        nborders::OrderArgs args;
        args.account = account;
        args.key = 7001;
        args.orderId = 7001;
        args.symbol = "IBM";
        args.shares = 100;
        args.price = 10;
        auto order = std::make_shared<nborders::Order>(args);
        // Kept only to compare addresses after Run; neither configuration pointer is dereferenced
        // there.
        seen.ordersConfig = w->state->cache->config;
        if (auto row = w->state->cache->orderRows.FindOrCreate(order)) {
          row->Cancel("Menu Cancel");
          // Read right after the cancel: a refused one must leave the type at uninitiated.
          seen.cancelled = order->cancelType != nborders::uninitiated;
        }
      }
    }
    // Restored once the block has destroyed the rival configuration, so the program does not shut
    // down with the pointer on it.
    nbconfig::QVConfig::current = savedCurrent;
    app.RequestExit(0, "Test exit");
  });
  // Put back only now, as the program could still ask while it was running.
  confirmer.showOrderConfirm = savedConfirm;
  EXPECT_EQ(code, 0) << err_.str();
  EXPECT_TRUE(seen.elsewhere);
  EXPECT_EQ(seen.tradeDate, "2026-03-05") << "the account window's trade date is the login's";
  EXPECT_EQ(seen.session, "Night") << "the account window's session is the login's";
  EXPECT_EQ(seen.executionTime, "09:30:00") << "a fill of the login's trading day shows its time, not \"Overnight\"";
  EXPECT_EQ(seen.confirmations, 1) << "the cancel ran with the login's configuration, through its manager";
  EXPECT_FALSE(seen.cancelled) << "refused: the order stays";
  // Without this, two null pointers would compare equal in the next check.
  ASSERT_NE(seen.loginConfig, nullptr);
  EXPECT_EQ(seen.ordersConfig, seen.loginConfig) << "the orders window's rows follow the login's configuration";
}

// The positions window's rows read the rights and settings of the login's trader, though another
// configuration (the process-wide one then) was made meanwhile.
TEST_F(RowSessionLoginTest, APositionRowsMenuFollowsTheLoginsRights) {
  nbsim::ConfigServer server;
  server.AddUser("demo", "Pa55-word");
  server.AddLink("demo", "demo", 4, "Desk", 9, "");
  ASSERT_TRUE(StartupSettings::WriteInt(*store_, "ConfigSvr Port", server.Start(0)));
  bool elsewhere = false;
  // No menu count or share sum here can be -1, so a step that was skipped differs from one that
  // gave zero.
  int items = -1;
  int64_t summed = -1;
  int code = Run({"demo", "Pa55-word"}, [&](CQuivaraApp& app) {
    QVFrameWnd* frame = QVFrameWnd::Get();
    Application* login = app.GetApplication();
    nbconfig::QVConfig* trader = login ? login->CurrentConfig() : nullptr;
    Account* account = login ? (login->SelectedAccount() ? login->SelectedAccount() : &login->DefaultAccount()) : nullptr;
    if (!frame || !trader || !account) {
      app.RequestExit(0, "Test exit");
      return;
    }
    // The right and the test-symbol setting are on here and off in the rival below, so each result
    // tells which of the two configurations the row read.
    trader->Rights().UserRightsPositionsOrderEntry.Set(true, false);
    trader->Test().TestStockStats.Set(true, false);
    nbconfig::QVConfig* const saved = nbconfig::QVConfig::current;
    {
      // The current configuration is another one from here on, without the right.
      nbconfig::QVConfig other("other", true, nbtest::QuietSectionHosts());
      other.Rights().UserRightsPositionsOrderEntry.Set(false, false);
      other.Test().TestStockStats.Set(false, false);
      elsewhere = nbconfig::QVConfig::current == &other;
      std::unique_ptr<QVBaseWnd> positions(
          frame->InstantiateWindow(std::make_shared<nbui::positions::LayoutPositions2>(), false));
      if (auto* w = dynamic_cast<nbui::positions::QVPositionsWnd2*>(positions.get())) {
        auto data = std::make_shared<nborders::SymData>();
        data->symbol = "IBM";
        data->valid = true;
        // This position is made on its own and handed to the cache; it is not entered in the
        // account's positions.
        auto held = std::make_shared<nbaccounts::Position>(data, account);
        held->shares = 100;
        if (auto row = w->impl->cache->rows.FindOrCreate(held)) {
          plat::CMenu menu;
          menu.CreatePopupMenu();
          int32_t position = 0;
          row->AddMenuItems(&menu, position);
          // The menu was created empty, so the count is exactly what the row added.
          items = menu.GetMenuItemCount();
        }
        // The 100 shares leave the cache before the sum is tried with a position of 50.
        w->impl->cache->rows.Remove(held);

        // The window's "All" row counts a test symbol: the login's trader counts them.
        auto test = account->GetOrCreatePosition(std::make_shared<nborders::SymData>("ZVZZT.TEST"));
        test->shares = 50;
        const nbui::grid::SymbolRowLayoutDetails::ColumnSet columns{nbui::grid::COL_POSITION, nbui::grid::COL_SYMBOL};
        // The sum row is rebuilt from a single row, so its position column must come to exactly 50
        // if the test symbol counts. The row is given the login's application directly.
        w->impl->allRow->Rebuild(columns, {std::make_shared<nbui::positions::PositionRow>(test, login, nullptr)});
        using Sum = nbui::grid::SymbolRowLayoutDetails::SumCell<int64_t>;
        // A cell of another type leaves the sum at -1, and the expectation of 50 fails.
        if (auto* sum = dynamic_cast<Sum*>(w->impl->allRow->GetCell(nbui::grid::COL_POSITION).get()))
          summed = sum->Result();
        // GetOrCreatePosition entered the test symbol in the login's account, so it is erased by
        // the same key.
        account->positions.erase("ZVZZT.TEST");
      }
    }
    nbconfig::QVConfig::current = saved;
    app.RequestExit(0, "Test exit");
  });
  EXPECT_EQ(code, 0) << err_.str();
  EXPECT_TRUE(elsewhere);
  EXPECT_EQ(items, 1) << "the closeout entries, as the login's trader may enter orders from the positions";
  EXPECT_EQ(summed, 50) << "the login's trader counts test symbols in the sums";
}

// The orders window's row of a working order opens its modification in a detached frame of the
// login's main frame, the one that made the window.
TEST_F(RowSessionLoginTest, AWorkingOrdersModifyOpensInTheLoginsFrame) {
  nbsim::ConfigServer server;
  server.AddUser("demo", "Pa55-word");
  server.AddLink("demo", "demo", 4, "Desk", 9, "");
  ASSERT_TRUE(StartupSettings::WriteInt(*store_, "ConfigSvr Port", server.Start(0)));
  bool canModify = false;
  // Layouts are held by shared pointer outside the callback, so they can still be examined after
  // the program has closed its windows.
  std::vector<std::shared_ptr<nbui::frame::Layout>> opened;
  std::shared_ptr<nborders::Order> order;
  int code = Run({"demo", "Pa55-word"}, [&](CQuivaraApp& app) {
    QVFrameWnd* frame = QVFrameWnd::Get();
    Application* login = app.GetApplication();
    Account* account = login ? (login->SelectedAccount() ? login->SelectedAccount() : &login->DefaultAccount()) : nullptr;
    if (!frame || !account) {
      app.RequestExit(0, "Test exit");
      return;
    }
    std::unique_ptr<QVBaseWnd> orders(frame->InstantiateWindow(std::make_shared<nbui::orders::LayoutOrder>(nullptr, size_t{1}), false));
    if (auto* w = dynamic_cast<nbui::orders::QVOrderWnd*>(orders.get())) {
      nborders::OrderArgs args;
      args.account = account;
      args.key = 7002;
      args.orderId = 7002;
      args.symbol = "IBM";
      args.shares = 100;
      args.price = 10;
      order = std::make_shared<nborders::Order>(args);
      if (auto row = w->state->cache->orderRows.FindOrCreate(order)) {
        canModify = row->CanModify();
        // The frames are noted before the modification; those found afterwards and not in this set
        // are the ones it opened.
        const std::set<nbui::frame::QVDetachedFrame*> before = frame->Frames();
        row->Modify("");
        // A new frame that hosts no window has no layout to give and is passed over.
        for (nbui::frame::QVDetachedFrame* f : frame->Frames())
          if (!before.count(f) && f->Hosted()) opened.push_back(f->Hosted()->GetLayout());
      }
    }
    app.RequestExit(0, "Test exit");
  });
  EXPECT_EQ(code, 0) << err_.str();
  EXPECT_TRUE(canModify) << "a working order's row may be modified";
  // Has to stop the test on failure, since the next lines take the front element.
  ASSERT_EQ(opened.size(), 1u) << "the modification opens in one detached frame of the login's frame";
  ASSERT_TRUE(opened.front() && opened.front()->windowKind == nbui::frame::LayoutOrderModificationWndKind())
      << "an order modification window";
  // The static cast checks nothing itself; it relies on the window kind asserted just before.
  auto modification = std::static_pointer_cast<nbui::frame::LayoutOrderModification>(opened.front());
  ASSERT_TRUE(modification->modifier);
  // Compares the pointers: the modification must work on the very order object the row was made
  // for, not on an equal copy.
  EXPECT_EQ(modification->modifier->order, order) << "of the row's order";
}

}  // namespace
