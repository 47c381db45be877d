// The fill benchmark's peer: a minimal Qt Widgets window that repaints in the other colour
// for each byte on its standard input, as a plain program reacts to a message, and for each
// press of the mouse's button on it, as a plain button reacts to a click.
#include <QApplication>
#include <QPainter>
#include <QSocketNotifier>
#include <QWidget>
#include <unistd.h>

namespace {
class Swatch : public QWidget {
 public:
  void Toggle() {
    dark_ = !dark_;
    update();
  }

 protected:
  void mousePressEvent(QMouseEvent*) override { Toggle(); }
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), dark_ ? Qt::black : Qt::white); }

 private:
  bool dark_ = true;
};
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Swatch window;
  window.setWindowTitle(QStringLiteral("repaint peer"));
  window.resize(400, 300);
  window.show();
  QSocketNotifier input(0, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char bytes[64];
    const ssize_t n = ::read(0, bytes, sizeof bytes);
    if (n <= 0) {
      app.quit();
      return;
    }
    for (ssize_t i = 0; i < n; ++i) window.Toggle();
  });
  return app.exec();
}
