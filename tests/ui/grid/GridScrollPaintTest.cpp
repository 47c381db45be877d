// The grid window's list through the Qt backend: a new row that moves the lines by one (the
// list scrolled to it, or the lines pushed down below it) repaints only the lines that show
// something new or changed; the other lines move with their pixels, and the screen then shows
// what a whole repaint shows.
#include <gtest/gtest.h>

#include "platform/gui/DrawPlatformServices.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/QtWindowBackend.h"
#include "tests/support/PaintRegions.h"
#include "tests/support/FreshDrawServices.h"
#include "tests/ui/grid/GridTestRows.h"
#include "tests/ui/grid/GridWindowSupport.h"
#include "ui/controls/Colors.h"
#include "ui/frame/base/QVWnd.h"
#include "tests/support/TestWindowContext.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPaintEvent>
#include <QRegion>
#include <QScreen>
#include <QWidget>

using plat::RECT;

namespace gridtest {
namespace {

using nbtest::PaintRegions;

QWidget* WidgetOf(plat::CWnd& wnd) { return plat::QtWindowBackend::WidgetOf(wnd); }

// What the window shows on the screen: the pixels its paint passes left in its backing store.
QImage OnScreen(plat::CWnd& top) {
  return QGuiApplication::primaryScreen()->grabWindow(WidgetOf(top)->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// What the window would show were it painted whole now.
QImage PaintedNow(plat::CWnd& top) {
  PaintRegions::grabbing = true;
  QImage image = WidgetOf(top)->grab().toImage().convertToFormat(QImage::Format_RGB32);
  PaintRegions::grabbing = false;
  return image;
}

struct GridScrollPaintTest : GridFixture {
  const nbtest::FreshDrawServicesAfterwards freshAfterwards;
  plat::WindowBackend* previous = plat::CurrentBackend();
  std::unique_ptr<HostWnd> top;

  GridScrollPaintTest() {
    plat::InstallPlatformServices(nullptr);
    // The classic colours: the lines' texts and backgrounds differ on the screen.
    nbui::frame::QVWnd::SetClassicColors([](uint32_t id) { return nbui::controls::Colors::ClassicColor(id); });
    plat::SetBackend(&plat::GuiApplication::Instance()->Backend());
  }
  ~GridScrollPaintTest() override {
    Close();
    plat::SetBackend(previous);
    nbui::frame::QVWnd::SetClassicColors({});
  }
  // A top-level window of its own for each grid window, each at a place of its own on the
  // screen (a window closed just before may still be on it).
  plat::CWnd& NewTop() {
    Close();
    top = std::make_unique<HostWnd>();
    const int x = 520 * (tops++ % 3);
    top->CWnd::Create(nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{x, 0, x + 500, 400}, nullptr, 0);
    return *top;
  }
  int tops = 0;
  void Close() {
    if (wnd && wnd->GetSafeHwnd()) wnd->DestroyWindow();
    wnd.reset();
    if (top) top->DestroyWindow();
    top.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Run();
  }

  void Run() {
    Settle();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
  // Runs the loop until the screen shows what a whole repaint shows; false when that does
  // not come within the bound.
  bool RunUntilShown() {
    for (int round = 0; round < 2000; ++round) {
      Run();
      if (OnScreen(*top) == PaintedNow(*top)) return true;
    }
    return false;
  }
};

}  // namespace

TEST_F(GridScrollPaintTest, ANewRowThatMovesTheLinesByOneRepaintsOnlyTheNewAndChangedLines) {
  struct Case {
    const char* name;
    int sort;          // of the key column: 0 up (the newest row at the bottom), 2 down (at the top)
    bool changeOther;  // a shown row's key changes in the same pass
    int rows;          // before the new one, in a list of 10 lines
    // At most: the new line and its neighbours (a selected run's frame spans lines), and the
    // changed line.
    int lines;
  };
  const Case cases[] = {{"scrolled to the new last line", 0, false, 30, 2},
                        {"pushed down below the new first line", 2, false, 30, 2},
                        {"scrolled, with a changed line", 0, true, 30, 3},
                        {"pushed down, with a changed line", 2, true, 30, 3},
                        {"a short list's new last line", 0, false, 4, 3},
                        {"a short list pushed down", 2, false, 4, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto kind = MakeKind(400, ListHeightFor(10));
    kind->parentWindow = static_cast<HostWnd*>(&NewTop());
    auto& w = Open(std::make_unique<TestGridWnd>(nbtest::TestContext()), kind);
    auto specs = w.GetColumnSpecs();
    specs[1].sort = c.sort;
    w.SetColumnSpecs(specs);
    std::vector<std::shared_ptr<GridTestRow>> rows;
    for (int i = 0; i < c.rows; ++i) {
      rows.push_back(MakeTestRow("r" + std::to_string(i), i + 1));
      w.AddRow(rows.back());
    }
    auto* list = w.ListBox();
    ASSERT_TRUE(RunUntilShown());
    const int line = list->GetLineHeight();
    const int top0 = list->GetTopIndex();
    auto regions = std::make_unique<PaintRegions>(WidgetOf(*list));

    w.AddRow(MakeTestRow("new", 1000));
    if (c.changeOther) {
      // A row shown before and after, a text of it rewritten (its place in the order kept).
      auto& other = rows[static_cast<size_t>(c.sort == 0 ? c.rows - 5 : c.rows - 6)];
      other->SetCell(nbui::grid::ColumnID::Get("NAME"), std::make_shared<nbui::grid::StringCell>("changed"));
      w.UpdateRow(other);
    }
    ASSERT_TRUE(RunUntilShown()) << "the screen shows what a whole repaint shows";
    EXPECT_EQ(list->GetTopIndex(), c.sort == 0 && c.rows >= 10 ? top0 + 1 : 0);
    // The pixel rows painted, down one column of pixels.
    const QRegion column = regions->painted & QRect(5, 0, 1, WidgetOf(*list)->height());
    int painted = 0;
    for (const QRect& r : column) painted += r.height();
    const int most = c.lines * line;
    EXPECT_GT(painted, 0);
    EXPECT_LE(painted, most) << "of lines " << line << " high, " << WidgetOf(*list)->height() << " in all";
    regions.reset();
  }
}

}  // namespace gridtest
