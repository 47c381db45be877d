// The program's start on X11 with no session bus running starts none. Without one the bus
// library runs dbus-launch from Qt's bus thread (a fork of the program) when the first window
// shows, and the window waits for it: a child that hangs holds the start and outlives the
// program.
#include "platform/gui/GuiApplication.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/NeedsFacility.h"
#include "tests/support/XvfbServer.h"

namespace fs = std::filesystem;

namespace {

// As the program starts: its window layer on X11, with no session bus running and the given
// folder first on PATH; then its first window shown. Exits with 3 when the stand-in for
// dbus-launch ran (it leaves the file launched), else 0; the folder goes.
[[noreturn]] void ShowFirstWindow(const std::string& display, const fs::path& root) {
  const fs::path bin = root / "bin", runtime = root / "runtime", launched = root / "launched";
  ::setenv("DISPLAY", display.c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  const char* path = std::getenv("PATH");
  ::setenv("PATH", (bin.string() + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  static int argc = 1;
  static char name[] = "platform_gui_tests";
  static char* argv[] = {name, nullptr};
  plat::GuiApplication gui(argc, argv);
  QWidget window;
  window.resize(100, 100);
  window.show();
  QApplication::processEvents();
  const bool started = fs::exists(launched);
  std::error_code ec;
  fs::remove_all(root, ec);
  std::_Exit(started ? 3 : 0);
}

TEST(GuiApplicationStart, ShowsItsFirstWindowWithoutStartingASessionBus) {
  NB_NEED(nbtest::XvfbServer::Available(), "no Xvfb");
  // The library tries its own dbus-launch before the one on PATH: where it is installed the
  // stand-in below would never run.
  if (::access("/usr/bin/dbus-launch", X_OK) == 0) GTEST_SKIP() << "dbus-launch is installed";
  nbtest::XvfbServer server;
  ASSERT_TRUE(server.Start()) << "Xvfb did not start";
  std::string tmpl = (fs::temp_directory_path() / "nbbus-XXXXXX").string();
  ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
  const fs::path root = tmpl, bin = root / "bin";
  fs::create_directories(bin);
  fs::create_directories(root / "runtime");  // a runtime folder without a bus in it
  std::ofstream(bin / "dbus-launch") << "#!/bin/sh\ntouch '" << (root / "launched").string() << "'\nexit 1\n";
  fs::permissions(bin / "dbus-launch", fs::perms::owner_all);

  // A fresh start of this binary, not a fork: it runs the test again to here, with a server
  // and folder of its own. Exit code 3: a session bus was started for the program.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ShowFirstWindow(server.Name(), root), ::testing::ExitedWithCode(0), "");
  std::error_code ec;
  fs::remove_all(root, ec);
}

}  // namespace
