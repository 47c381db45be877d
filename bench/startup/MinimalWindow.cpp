// The start-up benchmark's peer: a bare Qt Widgets window with a menu, a button and a
// 50 × 10 table of texts, shown and left idle. --empty shows an empty window instead.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv) {
  bool empty = false;
  for (int i = 1; i < argc; ++i) empty = empty || !std::strcmp(argv[i], "--empty");
  QApplication app(argc, argv);
  if (empty) {
    QWidget window;
    window.setWindowTitle(QStringLiteral("minimal peer"));
    window.resize(400, 300);
    window.show();
    return app.exec();
  }
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("minimal peer"));
  QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
  file->addAction(QStringLiteral("&Quit"), &app, &QApplication::quit);
  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);
  layout->addWidget(new QPushButton(QStringLiteral("Send")));
  auto* table = new QTableWidget(50, 10);
  for (int r = 0; r < 50; ++r)
    for (int c = 0; c < 10; ++c) table->setItem(r, c, new QTableWidgetItem(QString::number(100.25 + r * 10 + c, 'f', 2)));
  layout->addWidget(table);
  window.setCentralWidget(central);
  window.resize(900, 700);
  window.show();
  return app.exec();
}
