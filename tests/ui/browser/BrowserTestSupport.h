#pragma once
// The window fixture of the browser tests: the fake window layer, a hand-driven clock and
// scheduler (timed calls run only when the test advances time), a current configuration and
// a host window for the tool windows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigWindows.h"
#include "platform/core/Clock.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/ObserverScheduler.h"
#include "runtime/Strand.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/HandDrivenScheduler.h"
#include "tests/support/HostFrameWnd.h"
#include "tests/support/QueuePump.h"
#include "ui/browser/HeadlessWebPages.h"
#include "ui/browser/HtmlWindows.h"
#include "ui/controls/ConfigHolder.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/base/QVWnd.h"
#include "ui/html/HtmlResources.h"
#include "ui/draw/OffDraw.h"
#include "tests/support/FakeConfigHosts.h"

namespace browsertest {

// The host hands the windows made on it the fixture's configuration, as a window holds its own.
struct Host : nbtest::HostFrameWnd, nbui::controls::ConfigHolder {
  nbconfig::QVConfig* ControlsConfig() const override { return config; }
  nbconfig::QVConfig* config = nullptr;
};

struct WindowFixture : testing::Test {
  static bool EnsureApplication() {
    plat::GuiApplication::EnsureCreated();
    return true;
  }
  bool applicationReady = EnsureApplication();
  plat::WindowLayerFakeBackend fake;
  plat::ManualUtcClock clock{1'700'000'000 * plat::kTicksPerSecond};
  nbtest::HandDrivenScheduler sched;
  std::unique_ptr<nbconfig::QVConfig> config;
  Host host;
  std::vector<std::string> log;

  WindowFixture() {
    rt_test::AttachMain();
    plat::SetUtcClock(&clock);
    sched.Install();
    config = std::make_unique<nbconfig::QVConfig>("trader7", true, nbtest::QuietSectionHosts());
    config->SetPassword("s3cret-pass");
    host.config = config.get();
    nbui::draw::OffDraw::SetDebugLog([this](const std::string&, const std::string& line) { log.push_back(line); });
    nbui::browser::HeadlessWebPages::Install();
    host.CWnd::Create(nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, plat::RECT{0, 0, 1000, 800}, nullptr, 0);
  }
  ~WindowFixture() override {
    nbui::browser::HTMLLoggedInWnd::ResetLogin();
    Settle();
    nbui::browser::HeadlessWebPages::Reset();
    nbui::draw::OffDraw::SetDebugLog(nullptr);
    nbtest::PumpPending();
    sched.Uninstall();
    plat::SetUtcClock(nullptr);
    if (host.GetSafeHwnd()) host.DestroyWindow();
    config.reset();
  }
  void Settle() { sched.SettlePending(fake); }
  // Moves the clock on and runs the timed calls that came due.
  void Advance(int64_t ticks) {
    clock.Advance(ticks);
    Settle();
    if (sched.timer) sched.timer->Fire();
    Settle();
  }
  template <class L>
  std::shared_ptr<L> Kind(plat::RECT rect = plat::RECT{0, 0, 400, 300}) {
    auto kind = std::make_shared<L>();
    kind->parentWindow = &host;
    kind->rect = rect;
    return kind;
  }
  bool LogHas(const std::string& text) const {
    for (const auto& l : log)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
};

}  // namespace browsertest
