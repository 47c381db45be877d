#pragma once
// A grid window of a test kind on the fake backend, with a manual scheduler and clock so
// that the deferred tasks (update, relayout, 50 ms selection) run when the test says.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/ObserverScheduler.h"
#include "runtime/Strand.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/HandDrivenScheduler.h"
#include "tests/support/HostFrameWnd.h"
#include "ui/grid/LayoutColumnedWnd2.h"
#include "ui/grid/ColumnedHeaderCtrl.h"
#include "ui/grid/ColumnedListBox.h"
#include "ui/grid/QVColumnedWnd2.h"
#include "ui/grid/QVColumnedWnd2Impl.h"

namespace gridtest {

// Records the hooks of the update pass as "added 3", "shown 3", ...
class TestGridWnd : public nbui::grid::QVColumnedWnd2 {
 public:
  using nbui::grid::QVColumnedWnd2::QVColumnedWnd2;
  void OnRowAdded(const Row& row) override { Log("added", row); }
  void OnRowShown(const Row& row) override { Log("shown", row); }
  void OnRowHidden(const Row& row) override { Log("hidden", row); }
  void OnRowRemoved(const Row& row) override { Log("removed", row); }

  void Log(const char* what, const Row& row);
  std::vector<std::string> TakeLog() { return std::exchange(log, {}); }

  std::vector<std::string> log;
};

using HostWnd = nbtest::HostFrameWnd;

struct GridFixture : testing::Test {
  // The application (fonts) exists before the fake backend installs itself over it.
  static bool EnsureApplication();
  bool applicationReady = EnsureApplication();
  plat::WindowLayerFakeBackend fake;
  plat::ManualUtcClock clock{1'700'000'000 * plat::kTicksPerSecond};
  nbtest::HandDrivenScheduler sched;
  HostWnd host;
  std::unique_ptr<TestGridWnd> wnd;

  GridFixture();
  ~GridFixture() override;

  // A test kind: columns Name and Key (or the given ones), multiple selection.
  std::shared_ptr<nbui::grid::LayoutColumnedWnd2> MakeKind(int width, int height, nbui::grid::ColumnSpecList columns = {});
  // Creates the window (size in pixels) and runs its creation step unless told not to.
  TestGridWnd& Open(int width = 400, int height = 200, bool activate = true);
  // The same with a window of a derived class.
  TestGridWnd& Open(std::unique_ptr<TestGridWnd> window, std::shared_ptr<nbui::grid::LayoutColumnedWnd2> kind);
  // Runs what is posted now: the scheduler's and the window thread's messages.
  void Settle();
  // Moves the clock on and fires the scheduler's timer.
  void Advance(int64_t ticks);
  // The rows in line order as their names.
  std::vector<std::string> Lines();
  nbui::grid::QVColumnedWnd2Impl& G() { return wnd->GridImpl(); }
  // A window height whose list shows exactly that many lines (default fonts, header shown).
  static int ListHeightFor(int lines);
};

}  // namespace gridtest
