#pragma once
// The context a test's windows are made with, handed through the same makers and
// constructors as the program's: the configuration the test has installed as the current one
// when the window is made, or the one it hands, the window manager the test uses, and fakes
// for the hosts the test hands none of.
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "Business/Application.h"
#include "Business/marketdata/MarketDataHost.h"
#include "Business/alerts/MessageLog.h"
#include "Business/alerts/MessagesCache.h"
#include "commands/CommandGroupHost.h"
#include "commands/CommandManager.h"
#include "commands/CommandOptions.h"
#include "platform/core/RegistryStore.h"
#include "tests/support/RecordingCommandOutput.h"
#include "tests/support/FakeOrderEntryOutlet.h"
#include "tests/support/FakeSecurityMaster.h"
#include "tests/support/Files.h"
#include "tests/support/TestCommands.h"
#include "config/ConfigHandle.h"
#include "config/QVConfig.h"
#include "tests/support/TestGroups.h"
#include "ui/frame/base/WindowContext.h"
#include "ui/frame/main/IWindowManager.h"

namespace nbtest {

namespace detail {
// What a test's window is handed where the test hands none of its own: an outlet that sends
// nowhere (its boxes answer OK), a message log that drops its lines, a store in a folder of its
// own, a command manager without windows, and a window manager for contexts made before theirs.
// The folder of their store, removed when the test program ends.
class UnhandedFolder {
 public:
  UnhandedFolder() : path_(MakeTempFolder("nbcontext-")) {}
  ~UnhandedFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class UnhandedHosts {
 public:
  explicit UnhandedHosts(const std::filesystem::path& folder) : store(folder / "registry") {}

 private:
  struct DroppedLines final : nbalerts::MessageLog {
    void PostText(std::string, int, uint32_t) override {}
  };
  struct NoWindowsGroupHost final : nbcommands::CommandGroupHost {
    std::shared_ptr<nbui::frame::Group> MemberGroup(nbui::frame::GroupMember*) override { return nullptr; }
    std::shared_ptr<nbui::frame::Group> GroupNumbered(int) override { return nullptr; }
    std::shared_ptr<nbui::frame::Group> FocusGroup() override { return nullptr; }
    std::shared_ptr<nbmarketdata::Quote> CurrentQuote(const std::shared_ptr<nbui::frame::Group>&) override { return nullptr; }
    nbui::frame::GroupMemberWindow* MemberWindow(nbui::frame::GroupMember*, bool) override { return nullptr; }
    nbui::frame::GroupMemberWindow* GroupWindow(const std::shared_ptr<nbui::frame::Group>&, bool) override {
      return nullptr;
    }
    bool StepBook(nbui::frame::GroupMemberWindow*, double&, std::string&, bool&, bool) override { return false; }
  };
  struct NoOptionWindows final : nbcommands::OptionWindowHost {
    std::vector<nbcommands::OptionCommandWindow*> OptionWindows() override { return {}; }
    nbcommands::OptionCommandWindow* RememberedWindow(nbconfig::QVConfig*) override { return nullptr; }
  };
  NoWindowsGroupHost groupHost_;
  NoOptionWindows optionWindows_;
  FakeSecurityMaster securityMaster_;

 public:
  FakeOrderEntryOutlet orderEntry;
  DroppedLines messages;
  plat::RegistryStore store;
  RecordingCommandOutput output;  // lines dropped unless a test records them
  nbcommands::CommandManager commands{groupHost_, optionWindows_, securityMaster_, {}, nullptr, nullptr, output};
  nbui::frame::NoWindowManager beforeManager{TestGroups()};
};

// Kept for the whole run: windows a test leaves behind may reach them to the end.
inline UnhandedHosts& Unhanded() {
  static UnhandedFolder folder;
  static UnhandedHosts* hosts = new UnhandedHosts(folder.Path());
  return *hosts;
}

// A test's context with the hosts handed here and the unhanded ones for the rest; the session's
// message log when there is a session.
inline nbui::frame::WindowContext HostsContext(nbconfig::ConfigHandle config, nbmarketdata::MarketDataHost& marketData,
                                               nbui::frame::IWindowManager& windows,
                                               nbcommands::CommandManager& commands, nbbusiness::Application* session) {
  UnhandedHosts& unhanded = Unhanded();
  nbalerts::MessageLog& messages = session ? static_cast<nbalerts::MessageLog&>(session->Messages()) : unhanded.messages;
  return nbui::frame::WindowContext(std::move(config), marketData, windows, TestGroups(), unhanded.orderEntry, commands,
                                    messages, nbui::frame::WindowClock::System(), unhanded.store, session, nullptr);
}
}  // namespace detail

// The hosts a test's stand-in window manager is made with: the market data host handed (else
// the host of no session), no session, and the unhanded rest.
inline nbui::frame::WindowContext StandInHosts(nbmarketdata::MarketDataHost& marketData = nbmarketdata::NoSessionMarketData()) {
  detail::UnhandedHosts& unhanded = detail::Unhanded();
  return detail::HostsContext({}, marketData, unhanded.beforeManager, unhanded.commands, nullptr);
}

namespace detail {
inline nbui::frame::IWindowManager*& UsedWindowManager() {
  static nbui::frame::IWindowManager* used = nullptr;
  return used;
}
}  // namespace detail

// The manager the test's windows are made with: the one the test uses, else a stand-in kept
// for the whole run.
inline nbui::frame::IWindowManager& TestWindowManager() {
  static nbui::frame::StandInWindowManager standIn{StandInHosts()};
  static const bool handed = (standIn.context = standIn.context.WithGroups(TestGroups()), true);
  (void)handed;
  nbui::frame::IWindowManager* used = detail::UsedWindowManager();
  return used ? *used : standIn;
}
// The test's windows are made with the manager from now on (null: the stand-in again).
inline void UseWindowManager(nbui::frame::IWindowManager* manager) { detail::UsedWindowManager() = manager; }

// The session a test's windows read: the test application the test has made, as it stands at
// the call (none: the windows show no accounts).
inline nbbusiness::Application* TestSession() { return nbbusiness::Application::Get(); }

namespace detail {
// The test's command manager as it stands at the call: the one it made last that still lives,
// else the unhanded one.
inline nbcommands::CommandManager& TestCommandsNow() {
  nbcommands::CommandManager* commands = LatestTestCommands();
  return commands ? *commands : Unhanded().commands;
}
}  // namespace detail

// This thread's context, holding the current configuration, the test's command manager and the
// test's session as they stand at the call; its market data host is the host of no session (a test with a host of
// its own hands it through TestWindowContext).
inline nbui::frame::WindowContext& TestContext() {
  thread_local nbui::frame::WindowContext context = StandInHosts();
  context = detail::HostsContext(nbconfig::QVConfig::current, nbmarketdata::NoSessionMarketData(), TestWindowManager(),
                                 detail::TestCommandsNow(), TestSession());
  return context;
}

// A context of its own for a test that hands a configuration other than the current one, and
// perhaps a market data host of its own (the test program's groups: a test whose groups take
// that host's quotes hands its own with WithGroups).
class TestWindowContext : public nbui::frame::WindowContext {
 public:
  explicit TestWindowContext(nbconfig::ConfigHandle config)
      : TestWindowContext(std::move(config), nbmarketdata::NoSessionMarketData()) {}
  TestWindowContext(nbconfig::ConfigHandle config, nbmarketdata::MarketDataHost& marketData)
      : WindowContext(detail::HostsContext(std::move(config), marketData, TestWindowManager(), detail::TestCommandsNow(),
                                           TestSession())) {}
};

}  // namespace nbtest
