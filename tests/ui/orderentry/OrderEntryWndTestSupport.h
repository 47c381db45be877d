#pragma once
// A host window, a configuration and the order entry window types for ticket tests on the fake
// backend at 96 DPI.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/TestGroups.h"
#include "config/QVConfig.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/FakeCommandGroupHost.h"
#include "tests/support/HostFrameWnd.h"
#include "tests/support/QueuePump.h"
#include "ui/controls/EditDrop.h"
#include "ui/controls/EditSpin.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/DEText.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/orderentry/QVOrderEntryWnd2.h"
#include "ui/frame/main/LayoutKinds.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

namespace oewtest {

using TicketHost = nbtest::HostFrameWnd;

struct TicketFixture : testing::Test {
  struct Attached {
    Attached() {
      rt_test::AttachMain();
      nbrt::SetScreenDpiProvider([] { return std::pair<int, int>{96, 96}; });
    }
  } attached;
  plat::WindowLayerFakeBackend fake;
  nbconfig::QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  nbtest::TestCommandManager commands;  // the ticket asks the security master through it
  TicketHost host;

  TicketFixture() {
    nbtest::TestGroups().Reset();
    nbui::orderentry::InstallOrderEntryWndCreator();
    host.CWnd::Create(nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, plat::RECT{0, 0, 1000, 800}, nullptr, 0);
  }
  ~TicketFixture() override {
    nbui::orderentry::QVOrderEntryWnd2::SendTap() = nullptr;
    nbtest::TestGroups().Reset();
    nbrt::SetScreenDpiProvider(nullptr);
  }

  // A window of the type, created on the host at its catalogue size (or the one given).
  // Handed a configuration, the ticket is made with it; else with the current one.
  std::unique_ptr<nbui::orderentry::QVOrderEntryWnd2> Open(const std::string& type, plat::RECT rect = plat::RECT{0, 0, 0, 0},
                                                           nbconfig::QVConfig* handed = nullptr) {
    auto l = nbui::frame::CreateLayoutForType(type, &config);
    if (!l) return nullptr;
    l->parentWindow = &host;
    if (rect.right > rect.left) l->rect = rect;
    nbtest::TestWindowContext context(handed);
    std::unique_ptr<nbui::orderentry::QVOrderEntryWnd2> w(
        nbui::orderentry::AsOrderEntryWnd(l->creator(handed ? context : nbtest::TestContext())));
    if (!w || !w->Create(l)) return nullptr;
    fake.Pump();
    return w;
  }
};

// Lets the ticket offer "Done Trade" (the right and one account).
inline void AllowDoneTrades(nbui::orderentry::QVOrderEntryWnd2& w) {
  auto& sources = w.Impl().routeState.sources;
  sources.doneTrades = true;
  sources.doneTradeAccounts = {"DT1"};
  w.Impl().sourcesStale = false;
}

// Counts the send commands the window receives.
inline void CountSends(nbui::orderentry::QVOrderEntryWnd2&, int& count) {
  nbui::orderentry::QVOrderEntryWnd2::SendTap() = [&count](nbui::orderentry::QVOrderEntryWnd2&) { ++count; };
}

// The shown controls and labels of the last layout that leave the ticket's client area, one
// "kind number: rectangle" line each (empty when all lie inside); shown counts those checked.
inline std::string ControlsOutsideClient(nbui::orderentry::QVOrderEntryWnd2& w, int* shown = nullptr) {
  auto& impl = w.Impl();
  plat::RECT client{};
  w.CWnd::GetClientRect(&client);
  std::string out;
  int count = 0;
  auto check = [&](const char* kind, int id, const plat::RECT& r) {
    ++count;
    if (r.left >= client.left && r.top >= client.top && r.right <= client.right && r.bottom <= client.bottom) return;
    out += std::string(kind) + " " + std::to_string(id) + ": " + std::to_string(r.left) + "," + std::to_string(r.top) +
           "," + std::to_string(r.right) + "," + std::to_string(r.bottom) + "\n";
  };
  for (const auto& [id, pl] : impl.lastLayout.placements) {
    if (!pl.visible || pl.rect.left < 2 || pl.rect.top <= 1) continue;  // hidden or moved off screen
    if (auto it = impl.spinsById.find(id); it != impl.spinsById.end() && it->second) check("spin", id, it->second->GetRect());
    if (auto it = impl.dropsById.find(id); it != impl.dropsById.end() && it->second) check("drop", id, it->second->GetRect());
    if (auto it = impl.buttonsById.find(id); it != impl.buttonsById.end() && it->second) check("button", id, it->second->Rect());
    if (auto it = impl.labelsById.find(id); it != impl.labelsById.end() && it->second) check("label", id, it->second->Rect());
  }
  if (shown) *shown = count;
  return out;
}

}  // namespace oewtest
