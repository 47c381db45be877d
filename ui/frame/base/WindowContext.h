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
  // Every host a window reaches, each outliving every window made with the context. The session
  // is null only for a window made without one (a test's: it shows no accounts); the security
  // master is null while there is no quote service (the window works without symbol data).
  WindowContext(nbconfig::ConfigHandle config, nbmarketdata::MarketDataHost& marketData, IWindowManager& windows,
                GroupManager& groups, orderentry::OrderEntryOutlet& orderEntry, nbcommands::CommandManager& commands,
                nbalerts::MessageLog& messageLog, const WindowClock& clock, plat::RegistryStore& store,
                nbbusiness::Application* session, nbsecmaster::SecurityMaster* securityMaster)
      : config_(std::move(config)),
        marketData_(&marketData),
        windows_(&windows),
        groups_(&groups),
        orderEntry_(&orderEntry),
        commands_(&commands),
        session_(session),
        messageLog_(&messageLog),
        securityMaster_(securityMaster),
        clock_(&clock),
        store_(&store) {}

  // The configuration the window reads (none: the window reads no settings).
  const nbconfig::ConfigHandle& Config() const { return config_; }
  // The session's market data host: the quotes and books the window makes for itself keep it.
  nbmarketdata::MarketDataHost& MarketData() const { return *marketData_; }
  // The window manager that made the window (the main frame, or a test's stand-in): the frames,
  // pages and windows the window opens are its. Every manager hands itself with the windows it
  // makes (WithWindows).
  IWindowManager& Windows() const { return *windows_; }
  // The session's window groups the window joins and moves.
  GroupManager& Groups() const { return *groups_; }
  WindowContext WithGroups(GroupManager& groups) const {
    WindowContext copy = *this;
    copy.groups_ = &groups;
    return copy;
  }
  // Where the session's tickets run their orders and post their lines and message boxes.
  orderentry::OrderEntryOutlet& OrderEntry() const { return *orderEntry_; }
  WindowContext WithOrderEntry(orderentry::OrderEntryOutlet& outlet) const {
    WindowContext copy = *this;
    copy.orderEntry_ = &outlet;
    return copy;
  }
  // The session's command manager the window runs its commands through.
  nbcommands::CommandManager& Commands() const { return *commands_; }
  WindowContext WithCommands(nbcommands::CommandManager& commands) const {
    WindowContext copy = *this;
    copy.commands_ = &commands;
    return copy;
  }
  // The clock the window reads.
  const WindowClock& Clock() const { return *clock_; }
  WindowContext WithClock(const WindowClock& clock) const {
    WindowContext copy = *this;
    copy.clock_ = &clock;
    return copy;
  }
  // ---- The session
  // The logged-in session the window reads: its accounts (default and selected account,
  // lookups) and its services.
  nbbusiness::Application* Session() const { return session_; }
  WindowContext WithSession(nbbusiness::Application* session) const {
    WindowContext copy = *this;
    copy.session_ = session;
    return copy;
  }
  // ---- end of the session

  // The message log the window posts its lines for the Messages window to.
  nbalerts::MessageLog& MessageLog() const { return *messageLog_; }
  WindowContext WithMessageLog(nbalerts::MessageLog& log) const {
    WindowContext copy = *this;
    copy.messageLog_ = &log;
    return copy;
  }
  // Posts a line to the message log.
  void PostText(const std::string& text, int category, uint32_t colour) const;

  // The session's security master the window asks for entitlements and option chains.
  nbsecmaster::SecurityMaster* SecurityMaster() const { return securityMaster_; }
  WindowContext WithSecurityMaster(nbsecmaster::SecurityMaster* master) const {
    WindowContext copy = *this;
    copy.securityMaster_ = master;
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
  // by hand).
  plat::RegistryStore& Store() const { return *store_; }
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
  IWindowManager* windows_;
  GroupManager* groups_;
  orderentry::OrderEntryOutlet* orderEntry_;
  nbcommands::CommandManager* commands_;
  nbbusiness::Application* session_;
  nbalerts::MessageLog* messageLog_;
  nbsecmaster::SecurityMaster* securityMaster_;
  SymbolPermissions* permissions_ = nullptr;  // a test's, in place of the security master's answer
  const WindowClock* clock_;
  plat::RegistryStore* store_;
};

}  // namespace nbui::frame
