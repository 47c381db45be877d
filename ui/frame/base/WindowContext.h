#pragma once
// WindowContext: what a tool window is handed by its maker from the session it opens in. The
// main frame keeps the session's (QVFrameWnd::Environment::windows) and hands each window it
// makes that context with the configuration of the trader it opens for; a window keeps a copy
// and hands it on to the windows it makes. User-interface thread only.
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "config/ConfigHandle.h"
#include "ui/frame/base/WindowClock.h"

namespace nbalerts {
class MessageLog;
}  // namespace nbalerts
namespace nbcommands {
class CommandManager;
}  // namespace nbcommands
namespace nbbusiness {
class Application;
}  // namespace nbbusiness
namespace nbmarketdata {
class MarketDataHost;
}  // namespace nbmarketdata
namespace nbui::orderentry {
class OrderEntryOutlet;
}  // namespace nbui::orderentry
namespace nbsecmaster {
class SecurityMaster;
}  // namespace nbsecmaster
namespace plat {
class RegistryStore;
}  // namespace plat

namespace nbui::frame {

class GroupManager;
class IWindowManager;

// Who answers a window's question whether a symbol may be shown, through the answer, now or
// later: handed to a window in place of the session's security master (a test's).
class SymbolPermissions {
 public:
  using Answer = std::shared_ptr<std::function<void(const std::string& symbol, bool permitted)>>;
  virtual void CheckSymbolPermission(const std::string& symbol, const Answer& answer) = 0;

 protected:
  ~SymbolPermissions() = default;
};

class WindowContext {
 public:
  // The host outlives every window made with the context.
  WindowContext(nbconfig::ConfigHandle config, nbmarketdata::MarketDataHost& marketData)
      : config_(std::move(config)), marketData_(&marketData) {}
  // The same with the session's window groups (they outlive every window made with it).
  WindowContext(nbconfig::ConfigHandle config, nbmarketdata::MarketDataHost& marketData, GroupManager& groups)
      : config_(std::move(config)), marketData_(&marketData), groups_(&groups) {}
  // The logged-in session's context, as its frame hands it: the groups, the order entry outlet,
  // the command manager and the session itself are all required; the security master is handed
  // even when there is none (null: no quote service).
  WindowContext(nbconfig::ConfigHandle config, nbmarketdata::MarketDataHost& marketData, GroupManager& groups,
                orderentry::OrderEntryOutlet& orderEntry, nbcommands::CommandManager& commands,
                nbbusiness::Application& session, nbsecmaster::SecurityMaster* securityMaster)
      : config_(std::move(config)),
        marketData_(&marketData),
        groups_(&groups),
        orderEntry_(&orderEntry),
        commands_(&commands),
        session_(&session),
        securityMaster_(securityMaster),
        securityMasterHanded_(true) {}

  // The configuration the window reads (none: the window reads no settings).
  const nbconfig::ConfigHandle& Config() const { return config_; }
  // The session's market data host: the quotes and books the window makes for itself keep it.
  nbmarketdata::MarketDataHost& MarketData() const { return *marketData_; }
  // The window manager that made the window (the main frame, or a test's stand-in): the frames,
  // pages and windows the window opens are its. Every manager hands itself with the windows it
  // makes (WithWindows); a context no manager made has none.
  IWindowManager& Windows() const { return *windows_; }
  bool HasWindows() const { return windows_ != nullptr; }
  // The session's window groups the window joins and moves.
  GroupManager& Groups() const { return *groups_; }
  bool HasGroups() const { return groups_ != nullptr; }
  WindowContext WithGroups(GroupManager& groups) const {
    WindowContext copy = *this;
    copy.groups_ = &groups;
    return copy;
  }
  // Where the session's tickets run their orders and post their lines and message boxes (it
  // outlives every window made with it); a context none was handed to sends no orders.
  orderentry::OrderEntryOutlet& OrderEntry() const { return *orderEntry_; }
  bool HasOrderEntry() const { return orderEntry_ != nullptr; }
  WindowContext WithOrderEntry(orderentry::OrderEntryOutlet& outlet) const {
    WindowContext copy = *this;
    copy.orderEntry_ = &outlet;
    return copy;
  }
  // The session's command manager the window runs its commands through (it outlives every
  // window made with it); a context none was handed to runs none.
  nbcommands::CommandManager& Commands() const { return *commands_; }
  bool HasCommands() const { return commands_ != nullptr; }
  // The manager to run a command through; null, with a line in the log naming the runner,
  // while none is handed.
  nbcommands::CommandManager* CommandsToRun(const char* runner) const;
  WindowContext WithCommands(nbcommands::CommandManager& commands) const {
    WindowContext copy = *this;
    copy.commands_ = &commands;
    return copy;
  }
  // The clock the window reads (the system's unless another was handed; it outlives every
  // window made with it).
  const WindowClock& Clock() const { return clock_ ? *clock_ : WindowClock::System(); }
  WindowContext WithClock(const WindowClock& clock) const {
    WindowContext copy = *this;
    copy.clock_ = &clock;
    return copy;
  }
  // ---- The session
  // The logged-in session the window reads: its accounts (default and selected account,
  // lookups) and its services. Null for a context none was handed to (logged once): the
  // window shows no accounts and reaches no service.
  nbbusiness::Application* Session() const;
  bool HasSession() const { return session_ != nullptr; }
  WindowContext WithSession(nbbusiness::Application* session) const {
    WindowContext copy = *this;
    copy.session_ = session;
    return copy;
  }
  // ---- end of the session

  // The message log the window posts its lines for the Messages window to (it outlives every
  // window made with it): the handed one, else the session's. Null for a context with neither
  // (logged once): the window's lines are dropped.
  nbalerts::MessageLog* MessageLog() const;
  WindowContext WithMessageLog(nbalerts::MessageLog& log) const {
    WindowContext copy = *this;
    copy.messageLog_ = &log;
    return copy;
  }
  // Posts a line to the message log (dropped without one).
  void PostText(const std::string& text, int category, uint32_t colour) const;

  // The session's security master the window asks for entitlements and option chains (it
  // outlives every window made with it). Null for a context none was handed to (logged once):
  // the window works as with no symbol data.
  nbsecmaster::SecurityMaster* SecurityMaster() const;
  WindowContext WithSecurityMaster(nbsecmaster::SecurityMaster* master) const {
    WindowContext copy = *this;
    copy.securityMaster_ = master;
    copy.securityMasterHanded_ = true;
    return copy;
  }

  // Whether the symbol may be shown: the handed permissions answer, else the security master;
  // with neither, every symbol is permitted at once.
  void CheckSymbolPermission(const std::string& symbol, const SymbolPermissions::Answer& answer) const;
  WindowContext WithPermissions(SymbolPermissions& permissions) const {
    WindowContext copy = *this;
    copy.permissions_ = &permissions;
    return copy;
  }
  // The program's registry store (the extension runners remember there the libraries started
  // by hand; it outlives every window made with it). Null for a context none was handed to.
  plat::RegistryStore* Store() const { return store_; }
  WindowContext WithStore(plat::RegistryStore& store) const {
    WindowContext copy = *this;
    copy.store_ = &store;
    return copy;
  }

  // The same context with the manager that makes its windows.
  WindowContext WithWindows(IWindowManager& windows) const {
    WindowContext copy = *this;
    copy.windows_ = &windows;
    return copy;
  }
  // The same session's context for another configuration.
  WindowContext WithConfig(nbconfig::ConfigHandle config) const {
    WindowContext copy = *this;
    copy.config_ = std::move(config);
    return copy;
  }

 private:
  nbconfig::ConfigHandle config_;
  nbmarketdata::MarketDataHost* marketData_;
  IWindowManager* windows_ = nullptr;
  GroupManager* groups_ = nullptr;
  orderentry::OrderEntryOutlet* orderEntry_ = nullptr;
  nbcommands::CommandManager* commands_ = nullptr;
  nbbusiness::Application* session_ = nullptr;
  nbalerts::MessageLog* messageLog_ = nullptr;
  nbsecmaster::SecurityMaster* securityMaster_ = nullptr;
  bool securityMasterHanded_ = false;
  SymbolPermissions* permissions_ = nullptr;
  const WindowClock* clock_ = nullptr;
  plat::RegistryStore* store_ = nullptr;
};

}  // namespace nbui::frame
