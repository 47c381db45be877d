#pragma once
// The screen the frame tests place windows on: one primary 1920 x 1080 monitor whose work
// area leaves 40 pixels for a panel, known to the fake backend and to QVScreen.
#include "tests/support/OneMonitor.h"

inline void UseOneFullHdMonitor(plat::WindowLayerFakeBackend& fake) {
  nbtest::UseOneMonitor(fake, plat::RECT{0, 0, 1920, 1080}, plat::RECT{0, 0, 1920, 1040});
}
