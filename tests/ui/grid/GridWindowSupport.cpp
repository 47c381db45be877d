/*
 * Sets up a fake desktop for each grid test: first a clock and a scheduler moved by hand, then a
 * host window that parents the grid. Open makes a grid from a kind, Settle runs what has been
 * posted so far, and Advance moves time on before doing the same. Deferred work waits for these
 * calls, so a test settles before it reads Lines.
 */
#include "tests/ui/grid/GridWindowSupport.h"

#include "platform/gui/GuiApplication.h"
#include "runtime/DpiPoints.h"
#include "tests/support/QueuePump.h"
#include "ui/controls/Units.h"
#include "tests/ui/grid/GridTestRows.h"
#include "tests/support/TestWindowContext.h"

using nbui::grid::ColumnID;
using nbui::grid::ColumnSpec;
using nbui::grid::ColumnSpecList;
using nbui::grid::LayoutColumnedWnd2;

using plat::RECT;
using nbui::controls::PointsToPixelsDirect;

namespace DpiPoints = nbrt::DpiPoints;

namespace gridtest {

void TestGridWnd::Log(const char* what, const Row& row) { log.push_back(std::string(what) + " " + RowName(row)); }

bool GridFixture::EnsureApplication() {
  plat::GuiApplication::EnsureCreated();
  return true;
}

GridFixture::GridFixture() {
  rt_test::AttachMain();
  plat::SetUtcClock(&clock);
  sched.Install();
  Settle();
  host.CWnd::Create(nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 1000, 800}, nullptr, 0);
}

// The window goes first, and a last Settle runs what its destruction posted while scheduler and
// clock are still installed. The clock is a member, so it is unhooked before it dies.
GridFixture::~GridFixture() {
  if (wnd && wnd->GetSafeHwnd()) wnd->DestroyWindow();
  wnd.reset();
  Settle();
  sched.Uninstall();
  plat::SetUtcClock(nullptr);
}

std::shared_ptr<LayoutColumnedWnd2> GridFixture::MakeKind(int width, int height, ColumnSpecList columns) {
  auto kind = std::make_shared<LayoutColumnedWnd2>();
  kind->windowTypeName = "Test-Grid";
  kind->nameStem = "Grid";
  kind->parentWindow = &host;
  kind->rect = RECT{0, 0, width, height};
  kind->multipleSelection = true;
  if (columns.empty())
    columns = {ColumnSpec(ColumnID::Get("NAME"), "Name", 60.0), ColumnSpec(ColumnID::Get("KEY"), "Key", 40.0)};
  kind->columnSets["Default"] = columns;
  return kind;
}

TestGridWnd& GridFixture::Open(int width, int height, bool activate) {
  wnd = std::make_unique<TestGridWnd>(nbtest::TestContext());
  EXPECT_TRUE(wnd->Create(MakeKind(width, height)));
  if (activate) Settle();
  return *wnd;
}

TestGridWnd& GridFixture::Open(std::unique_ptr<TestGridWnd> window, std::shared_ptr<LayoutColumnedWnd2> kind) {
  // Replacing wnd destroys the window of an earlier Open, whose references then dangle.
  wnd = std::move(window);
  EXPECT_TRUE(wnd->Create(kind));
  Settle();
  return *wnd;
}

void GridFixture::Settle() { sched.SettlePending(fake); }

void GridFixture::Advance(int64_t ticks) {
  clock.Advance(ticks);
  if (sched.timer) sched.timer->Fire();
  Settle();
}

// The sum rebuilds the grid's layout: header, 3 points, then lines of 9 points of text plus 2. A
// changed default font breaks it.
int GridFixture::ListHeightFor(int lines) {
  const int line = PointsToPixelsDirect(9.0) + DpiPoints::ToPixels(2.0);
  // The header follows the list font, 1.5 points smaller.
  const int header = static_cast<int>(1.4 * PointsToPixelsDirect(9.0 - 1.5));
  return header + DpiPoints::ToPixels(3.0) + lines * line;
}

std::vector<std::string> GridFixture::Lines() {
  std::vector<std::string> names;
  auto* box = wnd->ListBox();
  for (int i = 0; i < box->GetCount(); ++i) names.push_back(RowName(box->GetRowAt(i)));
  return names;
}

}  // namespace gridtest
