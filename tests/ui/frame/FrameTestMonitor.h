#pragma once
// The screen the frame tests place windows on: one primary 1920 x 1080 monitor whose work
// area leaves 40 pixels for a panel, known to the fake backend and to QVScreen.
#include "platform/gui/WindowLayerFakeBackend.h"
#include "ui/frame/QVScreen.h"

inline void UseOneFullHdMonitor(plat::WindowLayerFakeBackend& fake) {
  plat::MonitorRecord m;
  m.monitor = RECT{0, 0, 1920, 1080};
  m.work = RECT{0, 0, 1920, 1040};
  m.primary = true;
  fake.SetMonitors({m});
  QVScreen::Instance()->Impl().EnumerateMonitors();
}
