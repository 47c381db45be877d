#pragma once
// One QApplication for the whole test binary, made on first use (offscreen platform).
#include <QApplication>
#include <cstdlib>

inline QApplication* EnsureGuiTestApp() {
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return app;
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "platform_gui_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return app;
}
