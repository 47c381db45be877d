// The game window through the Qt backend with the pinned font, against its golden image
// (NB_UPDATE_GOLDENS=1 rewrites it): a board of seeded pieces dropped, one falling, and the
// three score rows beside it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

// The runtime's headers before Qt's, whose keyword macros ("slots") would rewrite them.
#include "config/QVConfigWindows.h"
#include "platform/gui/GuiApplication.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/FreshDrawServices.h"
#include "tests/support/NeedsFacility.h"
#include "tests/support/ParentWindowHost.h"
#include "tests/support/QueuePump.h"
#include "tests/support/PictureCompare.h"
#include "tests/ui/draw/PngFile.h"
#include "ui/devtools/QVTetrisWnd.h"
#include "ui/devtools/TetrisGame.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/main/LayoutKinds.h"

#include <QCoreApplication>
#include <QWidget>

#include "platform/gui/QtWindowBackend.h"
#include "tests/support/PinnedShotFixture.h"
#include "tests/support/QtWindowShot.h"
#include "tests/support/TestWindowContext.h"

using nbui::frame::CreateLayoutForType;
using nbui::frame::SetLayoutTypeMaker;

using plat::CWnd;
using plat::RECT;
using nbui::devtools::InstallTetrisWnd;
using nbui::devtools::QVTetrisWnd;
using nbui::devtools::TetrisGame;

namespace {

struct TetrisShot : nbtest::PinnedShotFixture {
  void SetUp() override {
    PinnedShotFixture::SetUp();
    if (Skipped()) return;
    config.Init();
    InstallTetrisWnd();
  }
  void TearDown() override {
    nbtest::PumpPending();
    SetLayoutTypeMaker("Tetris", nullptr);
    PinnedShotFixture::TearDown();
  }
};

TEST_F(TetrisShot, TheBoardWithDroppedPiecesAndTheScoreRows) {
  nbtest::ParentWindowHost frame(RECT{0, 0, 400, 410});
  CWnd& host = frame.host;
  auto layout = CreateLayoutForType("Tetris", &config);
  ASSERT_NE(layout, nullptr);
  layout->parentWindow = &frame.parent;
  layout->rect = RECT{0, 0, 400, 410};
  auto* wnd = dynamic_cast<QVTetrisWnd*>(layout->creator(nbtest::TestContext()));
  ASSERT_NE(wnd, nullptr);
  ASSERT_TRUE(wnd->Create(layout));  // as the frame opens it: no saved settings, no column load
  config.Windows()->TetrisHighScore.Set(5000, false);
  // The seeded sequence: five pieces moved apart and dropped, a sixth falling.
  TetrisGame& game = wnd->Impl().game;
  const int shifts[] = {-4, -1, 2, 4, 0};
  for (int shift : shifts) {
    game.Move(0, 0);
    for (int i = 0; i < 5 && shift != 0; ++i) game.Move(shift < 0 ? -1 : 1, 0), shift += shift < 0 ? 1 : -1;
    game.Drop();
  }
  game.Move(0, 0);
  game.Move(0, 1);
  game.Move(0, 1);
  nbtest::PumpPending();
  host.Invalidate(FALSE);
  wnd->GetCWnd()->Invalidate(FALSE);
  const PngImage shot = nbtest::GrabWindowShot(host);
  if (const char* dir = std::getenv("NB_SHOT_DIR")) WritePng(std::string(dir) + "/tetris_window.png", shot);
  EXPECT_EQ(CompareWithGolden("tetris_window", shot, nbtest::kWindowShotTolerance), "");
  wnd->GetCWnd()->DestroyWindow();
  delete wnd;
  host.DestroyWindow();
}

}  // namespace
