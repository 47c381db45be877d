// The commands a login's manager runs act on that login's accounts: another application made
// meanwhile (the process-wide one then) leaves the account steps, a run's account and the
// closeout keys' account the login's.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "ProgramLoginFixture.h"
#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "app/CQuivaraApp.h"
#include "Business/accounts/AccountMessages.h"
#include "commands/CommandEnvironment.h"
#include "commands/CommandManager.h"
#include "commands/CommandOptions.h"
#include "commands/QVConfigCommands.h"
#include "config/QVConfig.h"
#include "sim/ConfigServer.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "runtime/ObserverSet.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/FakeConfigHosts.h"

namespace {

using namespace apptest;
using nbaccounts::Account;
using nbapp::CQuivaraApp;
using nbbusiness::Application;
using nbbusiness::StartupSettings;
using nbcommands::CommandEnvironment;
using nbcommands::CommandManager;
using nbcommands::QVConfigCommands;

class CommandSessionLoginTest : public ProgramLoginFixture {};

TEST_F(CommandSessionLoginTest, TheLoginsCommandsActOnTheLoginsAccounts) {
  nbsim::ConfigServer server;
  server.AddUser("demo", "Pa55-word");
  server.AddLink("demo", "demo", 4, "Desk", 9, "");
  server.AddLink("demo", "SWING2", 5, "Swing", 9, "demo");
  ASSERT_TRUE(StartupSettings::WriteInt(*store_, "ConfigSvr Port", server.Start(0)));
  struct Case {
    const char* what;
    // What the program answered, given the login's application and its manager.
    std::function<Account*(Application&, CommandManager&)> run;
    // What it should have answered.
    std::function<Account*(Application&)> expected;
  };
  const auto selected = [](Application& login) {
    return login.SelectedAccount() ? login.SelectedAccount() : &login.DefaultAccount();
  };
  // The login's account after the selected one, ordered by id (the first after the last).
  const auto next = [&](Application& login) -> Account* {
    Account* current = selected(login);
    auto it = login.Accounts().begin();
    while (it != login.Accounts().end() && it->second.get() != current) ++it;
    if (it == login.Accounts().end()) return nullptr;
    return ++it == login.Accounts().end() ? login.Accounts().begin()->second.get() : it->second.get();
  };
  const Case cases[] = {
      {"SelectNextAccount steps the login's selected account",
       [](Application& login, CommandManager& commands) -> Account* {
         auto* section = dynamic_cast<QVConfigCommands*>(login.CurrentConfig()->Commands());
         if (!section || !section->FindCommand("SelectNextAccount")) return nullptr;
         commands.ExecuteStandalone("test", section->FindCommand("SelectNextAccount"));
         return login.SelectedAccount();
       },
       next},
      {"a run's account is the login's selected one",
       [](Application&, CommandManager& commands) {
         CommandEnvironment env;
         env.SetManager(&commands);
         return env.GetAccount();
       },
       selected},
      {"the frame's closeout keys read the login's selected account",
       [](Application&, CommandManager&) -> Account* {
         nbui::frame::QVFrameWnd* frame = nbui::frame::QVFrameWnd::Get();
         nbcommands::CommandManager* keys = frame ? frame->KeyCommands() : nullptr;
         return keys ? keys->SelectedOrDefaultAccount() : nullptr;
       },
       selected},
      {"an option command without an option symbol tells the login's selected account",
       [](Application& login, CommandManager& commands) -> Account* {
         Account* target = login.SelectedAccount() ? login.SelectedAccount() : &login.DefaultAccount();
         nbtest::MessageRecorder recorder;
         nbrt::attachment attached = target->AttachReturningAttachment(&recorder, {nbrt::ObserverSet::kAll});
         nbcommands::CommandOptions::LaunchOptionCommand(commands, "Buy Calls");
         using nbaccounts::AccountMessages::MsgAccountMessage;
         const bool told = PumpUntil([&] {
           const auto* m = recorder.Last<MsgAccountMessage>(nbaccounts::AccountMessages::kAccountMessage);
           return m && m->text == nbcommands::CommandOptions::kNoSymbolText;
         });
         return told ? target : nullptr;
       },
       selected},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Account* done = nullptr;
    Account* expected = nullptr;
    bool elsewhere = false;
    CQuivaraApp app(*store_, in_, out_, err_, DataFolder());
    app.onLoggedIn = [&](CQuivaraApp& running) {
      Application* login = running.GetApplication();
      if (login && running.Commands() && login->CurrentConfig() && login->Accounts().size() >= 2) {
        login->SelectAccount(login->Accounts().begin()->second.get());
        expected = c.expected(*login);
        // The process-wide application is another one from here on.
        std::filesystem::create_directories(DataFolder() / "other");
        Application other(StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder() / "other");
        other.AddAccount("A1", "other first");
        other.AddAccount("B2", "other second");
        elsewhere = Application::Get() == &other;
        done = c.run(*login, *running.Commands());
      }
      running.RequestExit(0, "Test exit");
    };
    EXPECT_EQ(app.Run({"demo", "Pa55-word"}), 0) << err_.str();
    EXPECT_TRUE(elsewhere);
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(done, expected);
  }
}

}  // namespace
