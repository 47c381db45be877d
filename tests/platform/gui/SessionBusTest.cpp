// The program's start on X11 with no session bus running starts none. Without one the bus
// library runs dbus-launch from Qt's bus thread (a fork of the program) when the first window
// shows, and the window waits for it: a child that hangs holds the start and outlives the
// program. The test sees the fork itself, so it runs whether dbus-launch is installed or not.
#include "platform/gui/GuiApplication.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <QApplication>
#include <QWidget>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/NeedsFacility.h"
#include "tests/support/XvfbServer.h"

namespace fs = std::filesystem;

namespace {

// Set in the program when any of its threads forks.
volatile sig_atomic_t forked = 0;

// As the program starts: its window layer on X11, with no session bus running; then its first
// window shown. Exits with 3 when the program forked (a child it makes ends at once, before it
// could run dbus-launch), else 0; the folder goes.
[[noreturn]] void ShowFirstWindow(const std::string& display, const fs::path& root) {
  const fs::path runtime = root / "runtime";
  ::setenv("DISPLAY", display.c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  ::pthread_atfork(nullptr, [] { forked = 1; }, [] { ::_exit(127); });
  static int argc = 1;
  static char name[] = "platform_gui_tests";
  static char* argv[] = {name, nullptr};
  plat::GuiApplication gui(argc, argv);
  QWidget window;
  window.resize(100, 100);
  window.show();
  QApplication::processEvents();
  const bool started = forked != 0;
  std::error_code ec;
  fs::remove_all(root, ec);
  std::_Exit(started ? 3 : 0);
}

TEST(GuiApplicationStart, ShowsItsFirstWindowWithoutStartingASessionBus) {
  NB_NEED(nbtest::XvfbServer::Available(), "no Xvfb");
  nbtest::XvfbServer server;
  ASSERT_TRUE(server.Start()) << "Xvfb did not start";
  std::string tmpl = (fs::temp_directory_path() / "nbbus-XXXXXX").string();
  ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
  const fs::path root = tmpl;
  fs::create_directories(root / "runtime");  // a runtime folder without a bus in it
  fs::permissions(root / "runtime", fs::perms::owner_all);

  // A fresh start of this binary, not a fork: it runs the test again to here, with a server
  // and folder of its own. Exit code 3: the program forked, to start a session bus.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ShowFirstWindow(server.Name(), root), ::testing::ExitedWithCode(0), "");
  std::error_code ec;
  fs::remove_all(root, ec);
}

}  // namespace
