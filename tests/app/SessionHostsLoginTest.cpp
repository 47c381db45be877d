// The hosts the program makes at each login and hands at construction: an account's own
// cancels and closeouts by command, the close's cancel of non-GTC orders, the frame's keys and
// their closeout checks, and the commands' group quotes reach that login's command manager,
// groups, accounts and market data, and a later login's reach the later one's.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ProgramLoginFixture.h"
#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/Closeout.h"
#include "Business/accounts/Position.h"
#include "Business/marketdata/MarketDataHost.h"
#include "Business/marketdata/Quote.h"
#include "Business/marketdata/QuoteRegistry.h"
#include "Business/orders/SymData.h"
#include "app/CQuivaraApp.h"
#include "commands/Command.h"
#include "commands/CommandCustom.h"
#include "commands/CommandEnvironment.h"
#include "commands/CommandGroupHost.h"
#include "commands/CommandManager.h"
#include "commands/KeyCommands.h"
#include "commands/QVConfigCommands.h"
#include "config/QVConfig.h"
#include "config/QVConfigTrading.h"
#include "sim/ConfigServer.h"
#include "tests/support/AppLogLines.h"
#include "config/KeyboardMapping.h"
#include "config/QVKeyStroke.h"
#include "ui/frame/base/QVWnd.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/main/QVFrameWnd.h"

namespace {

using namespace apptest;
using nbaccounts::Account;
using nbapp::CQuivaraApp;
using nbbusiness::Application;
using nbbusiness::StartupSettings;
using nbcommands::Command;
using nbcommands::CommandCustom;
using nbcommands::CommandEnvironment;
using nbcommands::CommandManager;
using nbcommands::ExecutedPtr;
using nbcommands::MakeCommand;
using nbcommands::QVConfigCommands;

// The manager a run was handed, recorded instead of making orders.
CommandManager** g_ranIn = nullptr;

class ManagerProbe : public CommandCustom {
 public:
  using CommandCustom::CommandCustom;
  std::shared_ptr<Command> Clone() const override { return CloneOf(*this); }
  PendingList CreatePendingOrders(CommandEnvironment&, const std::shared_ptr<nbmarketdata::Quote>&) override {
    return {};
  }
  bool RequiresOrders() const override { return false; }
  ExecutedPtr DoExecute(CommandEnvironment& env) override {
    if (g_ranIn) *g_ranIn = env.Manager();
    return nullptr;
  }
};

// The same for a key's run, which has no symbol to trade.
class KeyProbe : public Command {
 public:
  using Command::Command;
  std::shared_ptr<Command> Clone() const override { return CloneOf(*this); }
  std::string GetType() const override { return "Probe"; }
  ExecutedPtr DoExecute(CommandEnvironment& env) override {
    if (g_ranIn) *g_ranIn = env.Manager();
    return nullptr;
  }
};

// The manager the probe registered under the name runs in while the step runs; null if it did
// not run.
template <class Probe = ManagerProbe>
CommandManager* RanIn(Application& login, const std::string& name, const std::function<void()>& step) {
  auto* section = dynamic_cast<QVConfigCommands*>(login.CurrentConfig()->Commands());
  if (!section) return nullptr;
  section->RegisterCommand(name, MakeCommand<Probe>(name));
  CommandManager* ranIn = nullptr;
  g_ranIn = &ranIn;
  step();
  g_ranIn = nullptr;
  return ranIn;
}

// Whether a command run traced to the login's application log while the step ran names the text.
bool Traced(Application& login, const std::string& text, const std::function<void()>& step) {
  step();
  for (const std::string& line : nbtest::AppLogTexts(login, "COMMAND"))
    if (line.find(text) != std::string::npos) return true;
  return false;
}

class SessionHostsLoginTest : public ProgramLoginFixture {};

TEST_F(SessionHostsLoginTest, EachLoginsHostsReachThatLoginsManagerGroupsAndMarketData) {
  nbsim::ConfigServer server;
  server.AddUser("demo", "Pa55-word");
  server.AddLink("demo", "demo", 4, "Desk", 9, "");
  ASSERT_TRUE(StartupSettings::WriteInt(*store_, "ConfigSvr Port", server.Start(0)));
  struct Case {
    const char* what;
    // Whether the step reached the running login's own collaborator.
    std::function<bool(CQuivaraApp& running, Application& login)> reached;
  };
  const Case cases[] = {
      {"an account's own cancel runs through the login's manager",
       [](CQuivaraApp&, Application& login) {
         Account& account = login.DefaultAccount();
         return Traced(login, "Account Account/Probe cancel", [&] {
           account.Host().RunCancel(account, {}, {}, nborders::cancel_on_zero_pos, "Probe cancel");
         });
       }},
      {"an account's closeout by command runs in the login's manager",
       [](CQuivaraApp& running, Application& login) {
         auto data = std::make_shared<nborders::SymData>();
         data->symbol = "IBM";
         std::shared_ptr<nbaccounts::Position> position = login.DefaultAccount().GetOrCreatePosition(data);
         return RanIn(login, "ProbeCloseout",
                      [&] { nbaccounts::ClosePositionWithCommand(position, "ProbeCloseout", 10); }) ==
                running.Commands();
       }},
      {"the close's cancel of non-GTC orders runs through the login's manager",
       [](CQuivaraApp&, Application& login) {
         auto& cancel = login.CurrentConfig()->NeighbourHooks().cancelNonGtc;
         return cancel && Traced(login, "Trading Events CancelAll-NonGTC", cancel);
       }},
      {"a key on the login's frame runs its command in the login's manager",
       [](CQuivaraApp& running, Application& login) {
         nbui::frame::QVFrameWnd* frame = nbui::frame::QVFrameWnd::Get();
         if (!frame || !frame->keyMapping) return false;
         constexpr uint32_t kF13 = 0x7C;
         return RanIn<KeyProbe>(login, "ProbeKey",
                      [&] {
                        auto* section = dynamic_cast<QVConfigCommands*>(login.CurrentConfig()->Commands());
                        frame->keyMapping->Map(nbconfig::QVKeyStroke::Of(kF13, 0), section->FindCommand("ProbeKey"));
                        plat::MSG key{};
                        key.message = WM_KEYDOWN;
                        key.wParam = kF13;
                        nbui::frame::QVWnd::PreTranslateKeys(frame, &key);
                      }) == running.Commands();
       }},
      {"the frame's closeout keys check the login's selected account's position",
       [](CQuivaraApp&, Application& login) {
         nbui::frame::QVFrameWnd* frame = nbui::frame::QVFrameWnd::Get();
         auto& keys = nbui::frame::QVWnd::Environment();
         if (!frame || !frame->keyMapping || !keys.commandFor) return false;
         // Long in the current quote's symbol: a sell closeout passes the restricted checks.
         Account* selected = login.SelectedAccount() ? login.SelectedAccount() : &login.DefaultAccount();
         auto data = std::make_shared<nborders::SymData>();
         data->symbol = "MSFT";
         selected->GetOrCreatePosition(data)->shares = 100;
         auto sell = MakeCommand<KeyProbe>("ProbeSellCloseout");
         sell->SetDescription("Probe Sell Closeout");
         constexpr uint32_t kF14 = 0x7D;
         frame->keyMapping->Map(nbconfig::QVKeyStroke::Of(kF14, 0), sell);
         auto& rights = login.CurrentConfig()->Trading().UserRightsDisableCloseouts;
         rights.Set(true, false);
         auto& symbolOf = nbcommands::GetKeyCommandHooks().currentQuoteSymbol;
         auto symbolBefore = symbolOf;
         symbolOf = [] { return std::string("MSFT"); };
         plat::MSG key{};
         key.message = WM_KEYDOWN;
         key.wParam = kF14;
         std::shared_ptr<Command> found = keys.commandFor(frame, *frame->keyMapping, key);
         symbolOf = symbolBefore;
         rights.Set(false, false);
         return found == sell;
       }},
      {"the commands' groups are the login's, their quotes its market data's",
       [](CQuivaraApp& running, Application& login) {
         nbcommands::CommandGroupHost& groups = running.Commands()->Groups();
         std::shared_ptr<nbui::frame::Group> four = running.Groups()->GetGroup(4);
         four->SetSymbol("IBM", 0, "", nullptr);
         std::shared_ptr<nbmarketdata::Quote> quote = groups.CurrentQuote(four);
         return groups.GroupNumbered(4) == four && quote && quote == login.MarketData().Quotes().Get("IBM", false);
       }},
  };
  for (int login = 1; login <= 2; ++login) {
    SCOPED_TRACE("login " + std::to_string(login));
    std::vector<std::string> missed;
    bool ran = false;
    EXPECT_EQ(Run({"demo", "Pa55-word"},
                  [&](CQuivaraApp& running) {
                    Application* session = running.GetApplication();
                    if (session && running.Commands() && running.Groups() && session->CurrentConfig()) {
                      ran = true;
                      for (const Case& c : cases)
                        if (!c.reached(running, *session)) missed.push_back(c.what);
                    }
                    running.RequestExit(0, "Test exit");
                  }),
              0)
        << err_.str();
    EXPECT_TRUE(ran);
    EXPECT_EQ(missed, std::vector<std::string>{});
  }
}

}  // namespace
