#pragma once
// For the window shots on an X server: a display (a private Xvfb when the session has none),
// the GUI application, the main thread attached, the window layer's drawing services and the
// Qt backend made current, `previous` told the backend it replaced. Without a display the test
// is skipped, or failed under CI (NB_NEED); the caller returns when the test was skipped or
// has failed, and sets `previous` back at its end. Include after the runtime's headers (Qt's
// keyword macros would rewrite them).
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/gui/DrawPlatformServices.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowBackend.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/NeedsFacility.h"
#include "tests/support/QueuePump.h"
#include "tests/support/XvfbServer.h"

#include <QCoreApplication>

#include "platform/gui/QtWindowBackend.h"

namespace nbtest {

inline void UseQtBackendOnDisplay(plat::WindowBackend*& previous) {
  NB_NEED((std::getenv("DISPLAY") && *std::getenv("DISPLAY")) || XvfbServer::Available(), "no display and no Xvfb");
  ASSERT_TRUE(XvfbServer::EnsureProcessDisplay()) << "Xvfb did not start";
  plat::GuiApplication::EnsureCreated();
  rt_test::AttachMain();
  plat::InstallPlatformServices(nullptr);
  previous = plat::CurrentBackend();
  plat::SetBackend(&plat::GuiApplication::Instance()->Backend());
}

// The thread's queue and Qt's events, twenty rounds, for what a shown window posts itself.
inline void SettleQtShot() {
  for (int i = 0; i < 20; ++i) {
    PumpPending();
    QCoreApplication::processEvents();
  }
}

}  // namespace nbtest
