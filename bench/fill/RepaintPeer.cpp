// The fill benchmark's peer: a minimal Qt Widgets window that repaints in the other colour
// for each byte on its standard input, as a plain program reacts to a message, and for each
// press of the mouse's button on it, as a plain button reacts to a click.
// --table shows a table of 20 order-like rows instead, and a byte or a press rewrites the
// texts of its first row (shares, price, status), as a plain table shows an order's change.
#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QSocketNotifier>
#include <QTableWidget>
#include <QWidget>
#include <unistd.h>

#include <cstring>
#include <functional>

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

// An order table whose first row is written anew on each toggle.
class OrderTable : public QTableWidget {
 public:
  OrderTable() : QTableWidget(20, 8) {
    setHorizontalHeaderLabels({"Time", "Symbol", "Side", "Shares", "Price", "Route", "Status", "Filled"});
    for (int r = 0; r < rowCount(); ++r) Write(r, r % 2 == 0);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
  }
  void Toggle() {
    filled_ = !filled_;
    Write(0, filled_);
  }

 protected:
  void mousePressEvent(QMouseEvent*) override { Toggle(); }

 private:
  void Write(int r, bool filled) {
    const QString texts[8] = {QStringLiteral("10:00:%1").arg(r, 2, 10, QLatin1Char('0')),
                              QStringLiteral("AAPL"),
                              r % 2 == 0 ? QStringLiteral("Buy") : QStringLiteral("Sell"),
                              filled ? QStringLiteral("0") : QStringLiteral("100"),
                              QString::number(150.25 + r * 0.01, 'f', 2),
                              QStringLiteral("ARCA"),
                              filled ? QStringLiteral("Executed") : QStringLiteral("Sent"),
                              filled ? QStringLiteral("100") : QStringLiteral("0")};
    for (int c = 0; c < 8; ++c) {
      if (QTableWidgetItem* item = this->item(r, c))
        item->setText(texts[c]);
      else
        setItem(r, c, new QTableWidgetItem(texts[c]));
    }
  }
  bool filled_ = false;
};
}  // namespace

int main(int argc, char** argv) {
  bool table = false;
  for (int i = 1; i < argc; ++i) table = table || !std::strcmp(argv[i], "--table");
  QApplication app(argc, argv);
  Swatch swatch;
  OrderTable orders;
  QWidget& window = table ? static_cast<QWidget&>(orders) : swatch;
  const std::function<void()> toggle = table ? std::function<void()>([&] { orders.Toggle(); })
                                             : std::function<void()>([&] { swatch.Toggle(); });
  window.setWindowTitle(QStringLiteral("repaint peer"));
  window.resize(table ? 900 : 400, table ? 260 : 300);
  window.show();
  QSocketNotifier input(0, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char bytes[64];
    const ssize_t n = ::read(0, bytes, sizeof bytes);
    if (n <= 0) {
      app.quit();
      return;
    }
    for (ssize_t i = 0; i < n; ++i) toggle();
  });
  return app.exec();
}
