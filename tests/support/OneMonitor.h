#pragma once
// One primary monitor known to the fake backend and to QVScreen, for tests that place
// windows on a screen: its rectangle and its work area (the whole monitor unless given).
#include "platform/gui/WindowLayerFakeBackend.h"
#include "ui/frame/base/QVScreen.h"

namespace nbtest {

inline void UseOneMonitor(plat::WindowLayerFakeBackend& fake, plat::RECT monitor, plat::RECT work) {
  plat::MonitorRecord m;
  m.monitor = monitor;
  m.work = work;
  m.primary = true;
  fake.SetMonitors({m});
  nbui::frame::QVScreen::Instance()->Impl().EnumerateMonitors();
}
inline void UseOneMonitor(plat::WindowLayerFakeBackend& fake, plat::RECT monitor) { UseOneMonitor(fake, monitor, monitor); }

}  // namespace nbtest
