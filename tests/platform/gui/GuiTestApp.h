#pragma once
// One QApplication for the whole test binary, made on first use (offscreen platform).
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <cstdlib>

#include "platform/gui/GuiApplication.h"

inline QApplication* EnsureGuiTestApp() {
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return app;
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "platform_gui_tests";
  static char* argv[] = {name, nullptr};
  // The program's own application object, so the tests' loops deliver events as the program's.
  plat::GuiApplication::MakeToolkitApplication(argc, argv);
  return qobject_cast<QApplication*>(QCoreApplication::instance());
}

// Qt takes the modifiers of the last key press it delivered (sent ones too) as the keyboard's
// state, which GetAsyncKeyState answers: a test that pressed keys with modifiers ends with a
// press that reports none (of no key: the window layer passes it by), so that no later test
// starts with a modifier held.
inline void ReleaseModifierKeys(QWidget* target) {
  QKeyEvent none(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier);
  QApplication::sendEvent(target, &none);
}
