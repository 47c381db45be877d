#pragma once
// The context a test's windows are made with, handed through the same makers and
// constructors as the program's: the configuration the test has installed as the current one
// when the window is made, or the one it hands, and the window manager the test uses.
#include <utility>

#include "Business/Application.h"
#include "Business/marketdata/MarketDataHost.h"
#include "tests/support/TestCommands.h"
#include "config/ConfigHandle.h"
#include "config/QVConfig.h"
#include "tests/support/TestGroups.h"
#include "ui/frame/base/WindowContext.h"
#include "ui/frame/main/IWindowManager.h"

namespace nbtest {

namespace detail {
inline nbui::frame::IWindowManager*& UsedWindowManager() {
  static nbui::frame::IWindowManager* used = nullptr;
  return used;
}
}  // namespace detail

// The manager the test's windows are made with: the one the test uses, else a stand-in kept
// for the whole run.
inline nbui::frame::IWindowManager& TestWindowManager() {
  static nbui::frame::StandInWindowManager standIn{nbmarketdata::NoSessionMarketData()};
  static const bool handed = (standIn.context = standIn.context.WithGroups(TestGroups()), true);
  (void)handed;
  nbui::frame::IWindowManager* used = detail::UsedWindowManager();
  return used ? *used : standIn;
}
// The test's windows are made with the manager from now on (null: the stand-in again).
inline void UseWindowManager(nbui::frame::IWindowManager* manager) { detail::UsedWindowManager() = manager; }

namespace detail {
// The context with the test's command manager as it stands at the call: the one it made last
// that still lives (none while it has none).
inline nbui::frame::WindowContext WithTestCommands(nbui::frame::WindowContext context) {
  nbcommands::CommandManager* commands = LatestTestCommands();
  return commands ? context.WithCommands(*commands) : context;
}
}  // namespace detail

// The session a test's windows read: the test application the test has made, as it stands at
// the call (none: the windows show no accounts).
inline nbbusiness::Application* TestSession() { return nbbusiness::Application::Get(); }

// This thread's context, holding the current configuration, the test's command manager and the
// test's session as they stand at the call; its market data host is the host of no session (a test with a host of
// its own hands it through TestWindowContext).
inline nbui::frame::WindowContext& TestContext() {
  thread_local nbui::frame::WindowContext context{nbconfig::ConfigHandle{}, nbmarketdata::NoSessionMarketData(),
                                                  TestGroups()};
  context = detail::WithTestCommands(
      nbui::frame::WindowContext(nbconfig::QVConfig::current, nbmarketdata::NoSessionMarketData(), TestGroups())
          .WithWindows(TestWindowManager())
          .WithSession(TestSession()));
  return context;
}

// A context of its own for a test that hands a configuration other than the current one, and
// perhaps a market data host of its own (the test program's groups: a test whose groups take
// that host's quotes hands its own with WithGroups).
class TestWindowContext : public nbui::frame::WindowContext {
 public:
  explicit TestWindowContext(nbconfig::ConfigHandle config)
      : WindowContext(detail::WithTestCommands(WindowContext(std::move(config), nbmarketdata::NoSessionMarketData(), TestGroups())
                                                   .WithWindows(TestWindowManager())
                                                   .WithSession(TestSession()))) {}
  TestWindowContext(nbconfig::ConfigHandle config, nbmarketdata::MarketDataHost& marketData)
      : WindowContext(detail::WithTestCommands(WindowContext(std::move(config), marketData, TestGroups())
                                                   .WithWindows(TestWindowManager())
                                                   .WithSession(TestSession()))) {}
};

}  // namespace nbtest
