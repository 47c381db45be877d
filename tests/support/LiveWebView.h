#pragma once
// Ready for the live web view: a display (a private Xvfb when the session has none), the GUI
// application and the live HTML backend. Without a display the test is skipped, or failed
// under CI (NB_NEED); the caller returns when the test was skipped or has failed.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/gui/GuiApplication.h"
#include "tests/support/NeedsFacility.h"
#include "tests/support/XvfbServer.h"
#include "ui/html/HtmlLiveBackend.h"

namespace nbtest {

inline void StartLiveWebView() {
  NB_NEED((std::getenv("DISPLAY") && *std::getenv("DISPLAY")) || XvfbServer::Available(), "no display and no Xvfb");
  ASSERT_TRUE(XvfbServer::EnsureProcessDisplay()) << "Xvfb did not start";
  setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
  plat::GuiApplication::EnsureCreated();
  nbui::html::UseLiveHtmlBackend();
}

}  // namespace nbtest
