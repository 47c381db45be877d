// The hidden game: pieces, moves and kicks, drops and clears with their points, levels, the
// tick, commands during the animation, game over; and its window with its three rows.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "config/QVConfig.h"
#include "config/QVConfigWindows.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/ParentWindowHost.h"
#include "tests/support/QueuePump.h"
#include "ui/devtools/QVTetrisWnd.h"
#include "ui/devtools/TetrisGame.h"
#include "ui/frame/base/QVScreen.h"
#include "ui/grid/GridCells.h"
#include "ui/frame/main/LayoutKinds.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::CreateLayoutForType;
using nbui::frame::QVWnd;
using nbui::frame::SetLayoutTypeMaker;

using nbui::grid::LongCell;
using nbui::grid::RowData;
using nbconfig::QVConfig;
using plat::RECT;
using nbui::devtools::InstallTetrisWnd;
using nbui::devtools::LayoutTetrisWnd;
using nbui::devtools::QVTetrisWnd;
using nbui::devtools::QVTetrisWndImpl;
using nbui::devtools::TetrisGame;
namespace tetriscols = nbui::devtools::tetriscols;

using nbrt::SetScreenDpiProvider;

namespace nb_adt = nbcommon::nb_adt;

namespace {

using Cell = TetrisGame::Cell;

int Filled(const TetrisGame& g) {
  int n = 0;
  for (const auto& row : g.Cells())
    for (const Cell& c : row) n += c.state == TetrisGame::kFilled;
  return n;
}

// Fills a bottom row but for the given columns.
void FillRow(TetrisGame& g, int row, std::set<int> holes = {}) {
  for (int c = 0; c < g.Width(); ++c)
    if (!holes.count(c)) g.MutableCells()[row][c] = {TetrisGame::kFilled, 3};
}

TEST(TetrisGame, ShapesRotateAboutTheirPivot) {
  // The bar lies flat, stands after one turn and lies again after two, mirrored.
  EXPECT_TRUE(TetrisGame::Covers(0, 0, 2, 0));
  EXPECT_FALSE(TetrisGame::Covers(0, 0, 0, 1));
  EXPECT_TRUE(TetrisGame::Covers(0, 1, 0, -2));  // (0, -2) maps to (2, 0)
  EXPECT_FALSE(TetrisGame::Covers(0, 1, 0, 2));
  EXPECT_TRUE(TetrisGame::Covers(0, 2, -2, 0));
  int cells[8] = {};
  for (int kind = 0; kind < 8; ++kind)
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) cells[kind] += TetrisGame::Covers(kind, 1, dx, dy);
  for (int kind = 0; kind < 7; ++kind) EXPECT_EQ(cells[kind], 4) << kind;
  EXPECT_EQ(cells[7], 25);  // an unknown kind fills its whole grid
  EXPECT_EQ(TetrisGame::KindColour(5), 0xFFA500u);
  EXPECT_EQ(TetrisGame::KindColour(9), 0x808080u);
}

TEST(TetrisGame, StepsPerRowByLevel) {
  struct Case {
    int level, step;
  };
  for (const Case& c : {Case{1, 100}, {7, 100}, {8, 50}, {12, 33}, {15, 25}, {25, 10}, {37, 2}, {41, 2}, {42, 1}, {90, 1}})
    EXPECT_EQ(TetrisGame::StepAt(c.level), c.step) << c.level;
}

TEST(TetrisGame, StampingMovingAndKicks) {
  TetrisGame g(10, 20);
  // A piece that leaves the board or meets a filled cell is not placed; cells above the top are dropped.
  EXPECT_FALSE(g.Stamp({0, 0, 0, 0}));  // the bar's (-1, 0) is left of the board
  EXPECT_EQ(Filled(g), 0);
  EXPECT_TRUE(g.Stamp({0, 5, 6, 2}));   // the T upside down: its top cell above row 0 is dropped
  EXPECT_EQ(Filled(g), 3);
  g = TetrisGame(10, 20);

  // The first move spawns at the top centre; moves stop at the walls.
  ASSERT_TRUE(g.Move(0, 1));
  EXPECT_TRUE(g.Active());
  EXPECT_EQ(g.Current().row, 1);
  EXPECT_EQ(g.Current().column, 4);
  int moves = 0;
  while (g.Move(-1, 0)) ++moves;
  EXPECT_GE(moves, 2);
  EXPECT_EQ(Filled(g), 4);
  const int column = g.Current().column;
  // At the wall a turn that does not fit in place is kicked to the right (kind 1, the square, never turns).
  g.Rotate();
  if (g.Current().kind != 1) EXPECT_GE(g.Current().column, column);
  EXPECT_EQ(Filled(g), 4);
}

TEST(TetrisGame, DropsAndClearsScoreByLevel) {
  TetrisGame g(10, 20);
  int64_t score = 0;
  g.addPoints = [&](int64_t p) { score += p; };
  g.resetScore = [&] { score = 0; };
  // Four full rows at level 1: 16 x 10 x 10.
  for (int r = 16; r < 20; ++r) FillRow(g, r);
  g.ClearFullRows();
  EXPECT_EQ(score, 1600);
  EXPECT_EQ(g.Level(), 2);
  EXPECT_EQ(g.Animation(), TetrisGame::kClearTicks);
  // Commands are ignored during the animation, which ends with the rows gone.
  EXPECT_TRUE(g.Command(TetrisGame::kLeft));
  EXPECT_FALSE(g.Active());
  for (int i = 0; i < TetrisGame::kClearTicks; ++i) g.Tick();
  EXPECT_EQ(g.Animation(), 0);
  EXPECT_EQ(Filled(g), 0);

  // One row at level 95: 1 x 10 x 100.
  score = 0;
  g.SetLevel(95);
  FillRow(g, 19);
  g.ClearFullRows();
  EXPECT_EQ(score, 1000);

  // A drop scores the rows fallen times the level's factor (level 96: 10).
  for (int i = 0; i < TetrisGame::kClearTicks; ++i) g.Tick();
  score = 0;
  g.Command(TetrisGame::kDrop);
  EXPECT_FALSE(g.Active());
  EXPECT_EQ(score % 10, 0);
  EXPECT_GE(score, 170);  // at least 17 rows
}

TEST(TetrisGame, TheTickFallsOneRowPerStepAndPausesWithSpace) {
  TetrisGame g(10, 20);
  int redraws = 0;
  g.redraw = [&] { ++redraws; };
  for (int i = 0; i < 99; ++i) g.Tick();
  EXPECT_FALSE(g.Active());
  EXPECT_EQ(redraws, 0);
  g.Tick();  // the hundredth tick
  EXPECT_TRUE(g.Active());
  EXPECT_EQ(redraws, 1);
  const int row = g.Current().row;
  EXPECT_TRUE(g.Command(TetrisGame::kSpace));
  EXPECT_FALSE(g.Running());
  EXPECT_TRUE(g.Command(TetrisGame::kLeft));  // handled, nothing moves while paused
  for (int i = 0; i < 300; ++i) g.Tick();
  EXPECT_EQ(g.Current().row, row);
  EXPECT_TRUE(g.Command(TetrisGame::kStockEnter));
  EXPECT_TRUE(g.Running());
  EXPECT_FALSE(g.Command(12345));
}

TEST(TetrisGame, ASpawnThatDoesNotFitStartsANewGameAndPiecesComeInOneSequence) {
  TetrisGame a(10, 20), b(10, 20);
  std::vector<int> kindsA, kindsB;
  for (int i = 0; i < 5; ++i) {
    a.Command(TetrisGame::kDrop);
    kindsA.push_back(a.Current().kind);
    b.Command(TetrisGame::kDrop);
    kindsB.push_back(b.Current().kind);
  }
  EXPECT_EQ(kindsA, kindsB);

  TetrisGame g(10, 20);
  bool reset = false;
  g.resetScore = [&] { reset = true; };
  g.SetLevel(7);
  for (int r = 0; r < 20; ++r) FillRow(g, r, {r % 10});
  EXPECT_FALSE(g.Move(0, 1));
  EXPECT_TRUE(reset);
  EXPECT_EQ(Filled(g), 0);
  EXPECT_EQ(g.Level(), 1);
  EXPECT_FALSE(g.Active());
}

struct TetrisWindow : testing::Test {
  bool guiReady = (plat::GuiApplication::EnsureCreated(), rt_test::AttachMain(), true);
  plat::WindowLayerFakeBackend fake;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  nbtest::ParentWindowHost frame;
  QVWnd& parent = frame.parent;

  TetrisWindow() {
    SetScreenDpiProvider([] { return std::make_pair(96, 96); });
    QVConfig::current = &config;
    config.Init();
    InstallTetrisWnd();
  }
  ~TetrisWindow() override {
    nbtest::PumpPending();
    SetLayoutTypeMaker("Tetris", nullptr);
    QVConfig::current = nullptr;
    SetScreenDpiProvider(nullptr);
  }
  static int32_t Value(const std::shared_ptr<RowData>& row) {
    auto* cell = dynamic_cast<const LongCell*>(row->GetCell(tetriscols::COL_VALUE).get());
    return cell ? cell->value : -1;
  }
};

TEST_F(TetrisWindow, OpensWithItsRowsAndKeepsTheBestScores) {
  auto layout = CreateLayoutForType("Tetris", &config);
  ASSERT_NE(layout, nullptr);
  ASSERT_TRUE(nb_adt::is<LayoutTetrisWnd>(*layout));
  layout->parentWindow = &parent;
  layout->rect = RECT{0, 0, 400, 410};
  auto* wnd = dynamic_cast<QVTetrisWnd*>(layout->creator(nbtest::TestContext()));
  ASSERT_NE(wnd, nullptr);
  ASSERT_TRUE(wnd->Create(layout));  // as the frame opens it: no saved settings, no column load
  nbtest::PumpPending();
  QVTetrisWndImpl& d = wnd->Impl();
  EXPECT_EQ(wnd->GetShownRows().size(), 3u) << "the score and both best scores";
  EXPECT_EQ(d.game.Width(), 10);
  EXPECT_EQ(d.engine->width, 210);
  EXPECT_EQ(d.engine->height, 410);
  EXPECT_EQ(wnd->GetContentSize().left, 210);

  config.Windows()->TetrisHighScore.Set(1000, false);
  d.SetScore(600);
  EXPECT_EQ(Value(d.scoreRow), 600);
  EXPECT_EQ(d.high.value, 600);
  EXPECT_EQ(Value(d.windowHighRow), 600);
  EXPECT_EQ(config.Windows()->TetrisHighScore.value, 1000);
  d.AddPoints(600);
  EXPECT_EQ(config.Windows()->TetrisHighScore.value, 1200);
  EXPECT_EQ(Value(d.globalHighRow), 1200);
  d.SetScore(0);
  EXPECT_EQ(Value(d.windowHighRow), 1200);
  // The keys reach the game through the window's commands.
  EXPECT_TRUE(wnd->OnCommand(TetrisGame::kRight, 0));
  EXPECT_TRUE(d.game.Active());
  wnd->DestroyWindow();
  delete wnd;
}

// A new best score in one open game window shows as the global best in another open one.
TEST_F(TetrisWindow, ABestScoreSetInOneOpenWindowReachesAnother) {
  auto open = [&] {
    auto layout = CreateLayoutForType("Tetris", &config);
    if (!layout) return std::unique_ptr<QVTetrisWnd>();
    layout->parentWindow = &parent;
    layout->rect = RECT{0, 0, 400, 410};
    std::unique_ptr<QVTetrisWnd> wnd(dynamic_cast<QVTetrisWnd*>(layout->creator(nbtest::TestContext())));
    if (wnd && !wnd->Create(layout)) wnd.reset();
    return wnd;
  };
  const uint16_t watchesBefore = config.Windows()->TetrisHighScore.WatchCount();
  std::unique_ptr<QVTetrisWnd> first = open(), second = open();
  ASSERT_TRUE(first && second);
  nbtest::PumpPending();
  ASSERT_EQ(Value(second->Impl().globalHighRow), 0);
  first->Impl().SetScore(900);
  ASSERT_EQ(config.Windows()->TetrisHighScore.value, 900);
  EXPECT_TRUE(nbtest::PumpUntil([&] {
    fake.Advance(25);  // the settings apply's timer
    return Value(second->Impl().globalHighRow) == 900;
  })) << "the other window still shows " << Value(second->Impl().globalHighRow);
  for (auto* wnd : {first.get(), second.get()}) wnd->DestroyWindow();
  first.reset();
  second.reset();
  EXPECT_EQ(config.Windows()->TetrisHighScore.WatchCount(), watchesBefore) << "closed windows still watch the best score";
}

}  // namespace
