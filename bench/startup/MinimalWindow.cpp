// The start-up benchmark's peer: a minimal Qt Widgets window, shown and left idle.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("minimal peer"));
  window.resize(400, 300);
  window.show();
  return app.exec();
}
