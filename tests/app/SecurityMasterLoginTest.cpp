// The login's security master reaches what the main frame makes after the login: its windows,
// its groups and its accounts' texts ask that master, though another security master was made
// meanwhile.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "Business/marketdata/MarketDataHost.h"
#include "Business/orders/Order.h"
#include "Business/quotes/ServiceQuote.h"
#include "Business/secmaster/OptionChain.h"
#include "Business/secmaster/SecurityMaster.h"
#include "app/CQuivaraApp.h"
#include "app/WindowHooks.h"
#include "config/QVConfig.h"
#include "config/QVConfigQuotes.h"
#include "platform/gui/GuiApplication.h"
#include "runtime/Observer.h"
#include "sim/ConfigServer.h"
#include "sim/QuoteServer.h"
#include "ui/frame/groups/Group.h"
#include "ui/controls/EditDrop.h"
#include "ui/frame/main/LayoutKinds.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/options/OptionChainData.h"
#include "ui/options/OptionChainWnd.h"
#include "ui/options/OptionTimeAndSalesWnd.h"
#include "ui/options/OptionsQuoteWnd.h"
#include "ui/orders/OrderTexts.h"
#include "ui/watchlist/LayoutWatchlist.h"
#include "ui/watchlist/QVWatchlistWnd.h"

namespace {

using namespace apptest;
using nbapp::CQuivaraApp;
using nbbusiness::Application;
using nbbusiness::StartupSettings;
using nbconfig::QVConfig;
using nbsecmaster::SecurityMaster;
using nbui::frame::QVBaseWnd;
using nbui::frame::QVFrameWnd;
using nbui::watchlist::QVWatchlistWndCommon;
using nbui::watchlist::WatchlistEnvironment;

// Each test fills the servers' data, calls Run with a check, and asserts on what the check left in
// the test's locals. Run logs a whole program in and calls the check from onLoggedIn, inside
// app.Run, so the frame, the session and the message loop are all live while it works. A second
// SecurityMaster exists for the length of the check, so an answer taken from it instead of the
// login's would show up as a missing request or a wrong name.
class SecurityMasterLoginTest : public AppFixture {
 protected:
  // Logs in against the quote server; then runs the check and ends the program.
  int Run(nbsim::QuoteServer& quote, std::function<void(CQuivaraApp&, QVFrameWnd&)> check) {
    const uint16_t qport = quote.Start(0);
    // EXPECT rather than ASSERT: the fatal macros return without a value, which a method returning
    // int does not allow.
    EXPECT_NE(qport, 0);
    server_.AddUser("demo", "Pa55-word");
    // These rows point the user's quote service at the local server, with the port as text. They
    // are added before the login reads the user's configuration.
    server_.AddRows("demo", {{"SRV_Ip_Quote", "127.0.0.1"}, {"SRV_Port_Quote", std::to_string(qport)}});
    // A test that needs more rows fills rows_ before it calls Run; later additions would not reach
    // the server here.
    if (!rows_.empty()) server_.AddRows("demo", rows_);
    // The configuration server starts inside this call, and the port it returns goes into the
    // start-up settings before the program is made from the same store.
    EXPECT_TRUE(StartupSettings::WriteInt(*store_, "ConfigSvr Port", server_.Start(0)));
    CQuivaraApp app(*store_, in_, out_, err_, DataFolder());
    app.onLoggedIn = [&](CQuivaraApp& running) {
      QVFrameWnd* frame = QVFrameWnd::Get();
      Application* login = running.GetApplication();
      // If one of these is missing the check is skipped and ran_ stays false, which the tests
      // assert on, so a skipped check cannot pass unnoticed.
      if (frame && login && login->GetSecurityMaster()) {
        // Set before the check, so it tells that the check was entered, not that it reached its
        // end.
        ran_ = true;
        // Another security master from here on.
        SecurityMaster other(nullptr, [login] { return login->CurrentConfig(); });
        // The other master is a local of this block: it outlives the check and is gone before the
        // exit is requested.
        check(running, *frame);
      }
      // Outside the if, so the exit is requested even when the check was skipped or left early by
      // a failed ASSERT, which returns from the check's lambda only.
      running.RequestExit(0, "Test exit");
    };
    return app.Run({"demo", "Pa55-word"});
  }
  // Tells whether one request received so far both starts with the prefix and holds the part; an
  // empty prefix fits every request. It looks once and does not wait, so callers poll it through
  // PumpUntil.
  static bool Asked(nbsim::QuoteServer& quote, const std::string& prefix, const std::string& part) {
    for (const std::string& r : quote.Requests())
      if (r.rfind(prefix, 0) == 0 && r.find(part) != std::string::npos) return true;
    return false;
  }
  nbsim::ConfigServer server_;
  nbconfig::ConfigRows rows_;  // the user's further configuration rows
  bool ran_ = false;
  std::istringstream in_;
  std::ostringstream out_, err_;
};

// An option typed into a watchlist the frame makes as a query asks the login's security master
// for the underlier's chain at the quote server.
TEST_F(SecurityMasterLoginTest, AFrameMadeWatchlistsOptionQueryAsksTheLoginsMasterForTheChain) {
  // Declared outside Run, so the server outlives the program that connects to it.
  nbsim::QuoteServer quote;
  bool accepted = false, asked = false;
  const int code = Run(quote, [&](CQuivaraApp& app, QVFrameWnd& frame) {
    // The lookup waits for the quote login. If that never comes, the lambda returns here and both
    // flags stay false.
    ASSERT_TRUE(PumpUntil([&] { return app.GetApplication()->QuoteService()->IsLoginAccepted(); }));
    // The test owns the window, which is destroyed as the check returns, while the frame is still
    // there.
    std::unique_ptr<QVBaseWnd> window(frame.InstantiateWindow(std::make_shared<nbui::watchlist::LayoutWatchlist>(), false));
    auto* watchlist = dynamic_cast<QVWatchlistWndCommon*>(window.get());
    ASSERT_NE(watchlist, nullptr);
    WatchlistEnvironment::Instance().Reset();
    // The answer's callback does nothing: what counts is that the lookup was taken on, and then
    // the request seen at the server.
    accepted = WatchlistEnvironment::Instance().lookupOptionSymbol("IBM JAN 150 C", [](const std::string&) {}, watchlist);
    // The underlier is matched with the separator before it, so "MX...|IBM" counts and an IBM
    // elsewhere in the request does not.
    asked = PumpUntil([&] { return Asked(quote, "MX", "|IBM"); });
  });
  EXPECT_EQ(code, 0) << err_.str();
  ASSERT_TRUE(ran_);
  EXPECT_TRUE(accepted);
  EXPECT_TRUE(asked) << "the chain is asked for at the login's quote server";
}

// A symbol the session's groups check is looked up at the login's quote server, rather than
// refused for want of a security master.
TEST_F(SecurityMasterLoginTest, TheSessionsGroupsCheckSymbolsWithTheLoginsMaster) {
  nbsim::QuoteServer quote;
  bool asked = false;
  // Declared before Run because the callback holds it by reference, and an answer may come as late
  // as the program's end.
  std::vector<bool> answers;
  auto answer = std::make_shared<std::function<void(const std::string&, bool)>>(
      [&](const std::string&, bool permitted) { answers.push_back(permitted); });
  const int code = Run(quote, [&](CQuivaraApp& app, QVFrameWnd&) {
    ASSERT_TRUE(PumpUntil([&] { return app.GetApplication()->QuoteService()->IsLoginAccepted(); }));
    ASSERT_NE(app.Groups(), nullptr);
    app.Groups()->checkSymbol("ZQTK", answer);
    // Checked before the loop is pumped again: a refusal on the spot would already have put a
    // false in the list.
    EXPECT_EQ(answers, std::vector<bool>{}) << "no answer before the server's";
    // The empty prefix accepts a request of whatever kind, as long as it names the symbol.
    asked = PumpUntil([&] { return Asked(quote, "", "ZQTK"); });
  });
  EXPECT_EQ(code, 0) << err_.str();
  ASSERT_TRUE(ran_);
  EXPECT_TRUE(asked) << "the symbol is looked up at the login's quote server";
}

// A chain of the standard root and roots of two contract types (7 and 3).
std::shared_ptr<nbsecmaster::FullOptionChain> ChainOfThreeRoots() {
  auto chain = std::make_shared<nbsecmaster::FullOptionChain>();
  chain->underlier = "XYZ";
  // The tests rely on this order: options[1] is the XYZ7 root of type 7. It differs from the order
  // the windows list, where XYZ3 comes before XYZ7.
  const std::vector<std::pair<std::string, int32_t>> roots = {{"XYZ", 0}, {"XYZ7", 7}, {"XYZ3", 3}};
  for (const auto& [root, type] : roots) {
    auto r = std::make_shared<nborders::RootInfo>();
    r->root = root;
    r->underlying = "XYZ";
    r->contractTypeCode = type;
    auto info = std::make_shared<nborders::OptionInfo>();
    info->root = r;
    info->underlierSymbol = "XYZ";
    // The expiry is held as a time and as a calendar date, and again as 261218 in the symbol; a
    // change of date has to be made in all three.
    info->expiry = nbsecmaster::MarketMidnight(2026, 12, 18);
    info->expiryLocal.year = 2026;
    info->expiryLocal.month = 12;
    info->expiryLocal.day = 18;
    info->strike = 50;
    info->putCall = 'C';
    // For the second root this gives "!XYZ7/261218C50.00".
    info->symbol = "!" + root + "/261218C50.00";
    chain->options.push_back(info);
  }
  return chain;
}

// The option texts name contract types as the login's configuration does: the option quote
// window's root list and an order's symbol carry the configured names, and follow a change of
// the setting.
TEST_F(SecurityMasterLoginTest, OptionContractTypeNamesAreTheLoginsConfiguredNames) {
  // The last argument of 0 keeps a platform already set in the environment. The variable has to be
  // set before the GUI application is created, which is when Qt reads it.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);  // the window is made, not looked at
  plat::GuiApplication::EnsureCreated();
  nbapp::InstallWindowHooks();  // as the program's start does: the option windows' makers
  // Type 7 has a name and type 3 has none, so both forms of a caption are seen; type 9 has a name
  // but no root in the chain, and so must not appear.
  rows_ = {{"MarketPerm", "OPTIONS"}, {"OptContractTypes", "7", "Mini"}, {"OptContractTypes", "9", "Quarterly"}};
  nbsim::QuoteServer quote;
  std::vector<std::string> loaded, changed;
  std::string orderText, changedOrderText, quoteStyle;
  const int code = Run(quote, [&](CQuivaraApp& app, QVFrameWnd& frame) {
    Application* login = app.GetApplication();
    std::unique_ptr<QVBaseWnd> window(
        frame.InstantiateWindow(nbui::frame::CreateLayoutForType("Option Level 2", login->CurrentConfig()), false));
    auto* options = dynamic_cast<nbui::options::QVOptionsQuote*>(window.get());
    ASSERT_NE(options, nullptr);
    nbui::options::QVOptionsQuoteImpl& m = *options->impl;
    const std::shared_ptr<nbsecmaster::FullOptionChain> chain = ChainOfThreeRoots();
    // Hands the window the chain again before reading, so the root list is filled with the names
    // in force at that moment.
    const auto captions = [&] {
      m.OnChainReceived(chain);
      std::vector<std::string> out;
      for (const auto& e : m.rootBox->Impl().itemOrder) out.push_back(e.caption);
      return out;
    };
    m.SetSymbolImpl("XYZ", true);
    loaded = captions();

    nbaccounts::Account* account = login->FindAccount("demo");
    ASSERT_NE(account, nullptr);
    nborders::OrderArgs args;
    args.account = account;
    // The order is on the XYZ7 root, so its text depends on the name of type 7.
    args.symbol = chain->options[1]->symbol;
    auto data = std::make_shared<nborders::SymData>();
    data->symbol = args.symbol;
    data->option = chain->options[1];
    args.symData = data;
    const nborders::Order order(args);
    orderText = nbui::orders::ordertext::SymbolText(order);
    // The quote rows' option columns: through the master the market data host follows.
    quoteStyle = nbsecmaster::OptionInfoTexts::GetSettlementStyle(
        *chain->options[1], login->MarketData().SecurityMaster().FollowedMaster());

    QVConfig* config = login->CurrentConfig();
    ASSERT_TRUE(config && config->Quotes());
    // The new list replaces the old one whole: type 3 gains a name and type 7 loses its own, so
    // one change tests both directions.
    config->Quotes()->OptContractTypes.Assign({{3, "Weekly"}}, true);
    config->FlushChanges();
    // The change is waited for, not expected at once. "XYZ (7)" is how the order's text shows a
    // type without a name, the code standing in for "Mini".
    EXPECT_TRUE(PumpUntil([&] { return nbui::orders::ordertext::SymbolText(order).rfind("XYZ (7)", 0) == 0; }))
        << nbui::orders::ordertext::SymbolText(order);
    changedOrderText = nbui::orders::ordertext::SymbolText(order);
    changed = captions();
  });
  EXPECT_EQ(code, 0) << err_.str();
  ASSERT_TRUE(ran_);
  // Type 0 reads "Std", the unnamed type 3 shows its bare root, and type 7 has its name in front.
  EXPECT_EQ(loaded, (std::vector<std::string>{"Std", "XYZ3", "Mini XYZ7"}));
  EXPECT_EQ(orderText.rfind("XYZ Mini Dec 18, '26 Call", 0), 0u) << orderText;
  EXPECT_EQ(quoteStyle, "Mini");
  EXPECT_EQ(changed, (std::vector<std::string>{"Std", "Weekly XYZ3", "XYZ7"})) << "the names follow the setting";
  EXPECT_EQ(changedOrderText.rfind("XYZ (7) Dec 18", 0), 0u) << changedOrderText;
}

// The option chain's and the option prints' root lists name contract types as the login's
// security master has them from the configuration, and follow a change of the setting.
TEST_F(SecurityMasterLoginTest, TheOptionChainAndPrintsNameContractTypesAsTheLoginsMaster) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);  // the windows are made, not looked at
  plat::GuiApplication::EnsureCreated();
  nbapp::InstallWindowHooks();
  rows_ = {{"MarketPerm", "OPTIONS"}, {"OptContractTypes", "7", "Mini"}};
  nbsim::QuoteServer quote;
  std::vector<std::string> chainLoaded, chainChanged, printsLoaded, printsChanged;
  const int code = Run(quote, [&](CQuivaraApp& app, QVFrameWnd& frame) {
    Application* login = app.GetApplication();
    QVConfig* config = login->CurrentConfig();
    ASSERT_TRUE(config && config->Quotes());
    std::unique_ptr<QVBaseWnd> chainWindow(
        frame.InstantiateWindow(nbui::frame::CreateLayoutForType("Option Chain", config), false));
    std::unique_ptr<QVBaseWnd> printsWindow(
        frame.InstantiateWindow(nbui::frame::CreateLayoutForType("Option Time && Sales", config), false));
    auto* chainWnd = dynamic_cast<nbui::options::NBOptionChainWnd*>(chainWindow.get());
    auto* printsWnd = dynamic_cast<nbui::options::NBOptionTimeAndSalesWnd*>(printsWindow.get());
    ASSERT_NE(chainWnd, nullptr);
    ASSERT_NE(printsWnd, nullptr);
    const std::shared_ptr<nbsecmaster::FullOptionChain> chain = ChainOfThreeRoots();
    // Takes the box as an argument because two windows are read, and returns the captions in the
    // list's own order.
    const auto captions = [](nbui::controls::EditDrop& box) {
      std::vector<std::string> out;
      for (const auto& e : box.Impl().itemOrder) out.push_back(e.caption);
      return out;
    };
    // Loads the same chain into both windows and reads their root lists, so that a second call
    // after the change builds both anew.
    const auto roots = [&](std::vector<std::string>& chainRoots, std::vector<std::string>& printsRoots) {
      nbui::options::NBOptionChainWndImpl& c = *chainWnd->impl;
      c.SetSymbol("XYZ", true);
      // This window takes a response built from the chain, while the prints window below takes the
      // chain itself.
      c.OnChainResponse(nbui::options::optionchain::BuildChainResponse(*chain));
      c.InitLines();
      chainRoots = captions(*c.rootBox);
      nbui::options::NBOptionTimeAndSalesWndImpl& p = *printsWnd->impl;
      p.SetSymbolImpl("XYZ", true);
      p.OnChainLoaded(chain);
      printsRoots = captions(*p.rootBox);
    };
    roots(chainLoaded, printsLoaded);
    config->Quotes()->OptContractTypes.Assign({{3, "Weekly"}}, true);
    config->FlushChanges();
    // Asks the login's own master, so the lists are read again only once it has the new name.
    ASSERT_TRUE(PumpUntil([&] { return login->GetSecurityMaster()->ContractTypeName(3) == "Weekly"; }));
    roots(chainChanged, printsChanged);
  });
  EXPECT_EQ(code, 0) << err_.str();
  ASSERT_TRUE(ran_);
  // The two windows differ for an unnamed type: the chain's list adds the code, "XYZ3 (3)", and
  // the prints' list shows just "XYZ3". Only the chain's list has "All".
  EXPECT_EQ(chainLoaded, (std::vector<std::string>{"All", "Standard", "XYZ3 (3)", "Mini XYZ7"}));
  EXPECT_EQ(printsLoaded, (std::vector<std::string>{"Standard", "XYZ3", "Mini XYZ7"}));
  EXPECT_EQ(chainChanged, (std::vector<std::string>{"All", "Standard", "Weekly XYZ3", "XYZ7 (7)"}))
      << "the names follow the setting";
  EXPECT_EQ(printsChanged, (std::vector<std::string>{"Standard", "Weekly XYZ3", "XYZ7"}));
}

}  // namespace
