#pragma once
// A host window, a configuration and the order entry window types for ticket tests on the fake
// backend at 96 DPI.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "config/QVConfig.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/QueuePump.h"
#include "ui/frame/Group.h"
#include "ui/frame/LayoutTypes.h"
#include "ui/orderentry/QVOrderEntryWnd2.h"

namespace oewtest {

class TicketHost : public CWnd, public QVWnd {
 public:
  bool Create(std::shared_ptr<Layout>) override { return true; }
  CWnd* GetCWnd() override { return this; }
};

struct TicketFixture : testing::Test {
  struct Attached {
    Attached() {
      rt_test::AttachMain();
      SetScreenDpiProvider([] { return std::pair<int, int>{96, 96}; });
    }
  } attached;
  plat::WindowLayerFakeBackend fake;
  QVConfig config{"trader", true};
  TicketHost host;

  TicketFixture() {
    GroupManager::Instance().Reset();
    InstallOrderEntryWndCreator();
    host.CWnd::Create(nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 1000, 800}, nullptr, 0);
  }
  ~TicketFixture() override {
    QVOrderEntryWnd2::SendTap() = nullptr;
    GroupManager::Instance().Reset();
    SetScreenDpiProvider(nullptr);
  }

  // A window of the type, created on the host at its catalogue size (or the one given).
  std::unique_ptr<QVOrderEntryWnd2> Open(const std::string& type, RECT rect = RECT{0, 0, 0, 0}) {
    auto l = Layout::CreateForType(type);
    if (!l) return nullptr;
    l->parentWindow = &host;
    if (rect.right > rect.left) l->rect = rect;
    std::unique_ptr<QVOrderEntryWnd2> w(AsOrderEntryWnd(l->creator()));
    if (!w || !w->Create(l)) return nullptr;
    fake.Pump();
    return w;
  }
};

// Lets the ticket offer "Done Trade" (the right and one account).
inline void AllowDoneTrades(QVOrderEntryWnd2& w) {
  auto& sources = w.Impl().routeState.sources;
  sources.doneTrades = true;
  sources.doneTradeAccounts = {"DT1"};
  w.Impl().sourcesStale = false;
}

// Counts the send commands the window receives.
inline void CountSends(QVOrderEntryWnd2&, int& count) {
  QVOrderEntryWnd2::SendTap() = [&count](QVOrderEntryWnd2&) { ++count; };
}

}  // namespace oewtest
