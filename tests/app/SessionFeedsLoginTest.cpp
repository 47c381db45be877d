// After a login the positions windows' thermograph and the index rows subscribe at the login's
// quote server, though another application (the process-wide one then) was made meanwhile.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "AppLoginFixture.h"
#include "AppTestSupport.h"
#include "Business/Application.h"
#include "Business/marketdata/MarketDataHost.h"
#include "Business/quotes/ServiceQuote.h"
#include "Business/secmaster/MarketData.h"
#include "runtime/Observer.h"
#include "sim/ConfigServer.h"
#include "sim/QuoteServer.h"
#include "tests/support/FakeAccountHost.h"
#include "ui/grid/RowData.h"
#include "ui/grid/SymbolRowMixin.h"
#include "ui/grid/Thermograph.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"
#include "ui/grid/rowlayout/SymbolRowData.h"
#include "ui/grid/rowlayout/SymbolRowLayout.h"
#include "ui/positions/PositionCache.h"
#include "tests/support/FakeConfigHosts.h"

namespace {

using namespace apptest;
using nbbusiness::Application;
using nbbusiness::StartupSettings;

struct SymbolLine : nbui::grid::RowData, nbui::grid::SymbolRowMixin {
  explicit SymbolLine(std::string s) : nbui::grid::RowData(0, true), nbui::grid::SymbolRowMixin(std::move(s)) {}
};

// A window that counts the index messages its rows subscribed it to.
class Window : public nbrt::Observer {
 public:
  std::string GetName() const override { return "Window"; }
  void HandleMessage(const nbrt::Message*) override { ++heard; }
  int heard = 0;
};

class SessionFeedsLogin : public AppLoginFixture {
 protected:
  void LogInWithQuotes(nbsim::QuoteServer& quote, nbsim::ConfigServer& server) {
    const uint16_t qport = quote.Start(0);
    server.AddUser("trader7", "pw");
    server.AddRows("trader7",
                   {{"SRV_Ip_Quote", "127.0.0.1"}, {"SRV_Port_Quote", std::to_string(qport)}, {"MarketPerm", "NASDAQ"}});
    const uint16_t port = server.Start(0);
    app_->CreateUserConfig("trader7");
    ASSERT_TRUE(LogIn(port, "trader7", "pw"));
    ASSERT_TRUE(PumpUntil([&] { return app_->QuoteService() && app_->QuoteService()->IsLoginAccepted(); }));
  }
};

TEST_F(SessionFeedsLogin, TheThermographAndIndexRowsSubscribeAtTheLoginsQuoteServer) {
  nbsim::QuoteServer quote;
  nbsim::ConfigServer server;
  ASSERT_NO_FATAL_FAILURE(LogInWithQuotes(quote, server));
  std::filesystem::create_directories(DataFolder() / "other");
  {
    // The process-wide application is another one from here on.
    Application other(StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder() / "other");
    ASSERT_EQ(Application::Get(), &other);

    // The login's positions cache: its thermograph takes the trades and level 1 of a row's symbol.
    std::shared_ptr<nbui::positions::PositionCache> cache = nbui::positions::PositionCache::Get(app_.get());
    std::shared_ptr<nbui::grid::SymbolActivityThermographColumnImpl> thermograph = cache->GetThermographColumn();
    const auto line = std::make_shared<SymbolLine>("IBM");
    thermograph->OnRowAdded(line);
    EXPECT_TRUE(PumpUntil([&] { return quote.IsSubscribed("T", "IBM") && quote.IsSubscribed("1", "IBM"); }))
        << "the thermograph subscribes at the login's quote server";

    // An index row of the login's market data takes the index feed while an index column shows.
    nbui::grid::SymbolRowLayoutDetails::Init();
    Window window;
    nbui::grid::SymbolRowData index(std::make_shared<nbsecmaster::MarketData::Data>(app_->MarketData(), ".SPX"));
    quote.AnswerSubscriptionsWithSnapshots(true);
    index.UpdateAll(&window, {nbui::grid::COL_CHANGE}, {});
    EXPECT_TRUE(PumpUntil([&] { return window.heard > 0; }))
        << "the index row subscribes its window at the login's quote server";
    index.UpdateAll(&window, {nbui::grid::COL_VOLUME}, {});
    EXPECT_TRUE(PumpUntil([&] { return !quote.IsSubscribed("D", ".SPX"); })) << "and cancels there";
    index.Detach(&window);

    thermograph->OnRowRemoved(line);
    EXPECT_TRUE(PumpUntil([&] { return !quote.IsSubscribed("T", "IBM"); }));
    thermograph.reset();
    cache.reset();
  }
  app_->Shutdown("test", false);
}

}  // namespace
