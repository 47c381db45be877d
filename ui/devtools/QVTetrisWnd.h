#pragma once
// The hidden game window ("Tetris", offered with its right): the board drawn on the left and
// a grid of three rows on the right (the score, this window's best, the user's best).
#include <memory>

#include "config/ValueAtomic.h"
#include "runtime/Schedulable.h"
#include "ui/devtools/TetrisGame.h"
#include "ui/draw/DisplayElement.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/main/LayoutKinds.h"
#include "ui/grid/LayoutColumnedWnd2.h"
#include "ui/grid/QVColumnedWnd2.h"
#include "ui/grid/RowData.h"

namespace nbconfig { class ConfigValueWatch; }

namespace nbui::devtools {

class QVTetrisWnd;

namespace tetriscols {
extern const nbui::grid::ColumnIDPtr COL_KEY, COL_VALUE;
}

NB_WINDOW_KIND(QVTetrisWnd)

// 400 x 410 points from (200, 0); "Key" and "Value".
class LayoutTetrisWnd : public nbui::grid::LayoutColumnedWnd2, public nbcommon::nb_adt::algebra_case<frame::Layout, LayoutTetrisWnd> {
 public:
  LayoutTetrisWnd();
};

namespace Tetris {
// The board: a white field and the cells, with the level written at its corner.
class DEEngine : public nbui::draw::DisplayElement {
 public:
  explicit DEEngine(const TetrisGame& game);
  void Draw(nbui::draw::Canvas& canvas) override;

 private:
  const TetrisGame& game_;
};
}  // namespace Tetris

class QVTetrisWndImpl {
 public:
  explicit QVTetrisWndImpl(QVTetrisWnd& window);
  ~QVTetrisWndImpl();

  void SetScore(int64_t points);
  void AddPoints(int64_t points) { SetScore(score + points); }
  void ShowNumber(const std::shared_ptr<nbui::grid::RowData>& row, int64_t value);
  void OnTick();

  QVTetrisWnd& window;
  TetrisGame game;
  int64_t score = 0;
  std::shared_ptr<Tetris::DEEngine> engine;
  std::shared_ptr<nbui::grid::RowData> scoreRow, windowHighRow, globalHighRow;
  int64_t windowHighShown = -1, globalHighShown = -1;
  nbconfig::ValueLong high{0};
  nbrt::Schedulable tick;
};

class QVTetrisWnd : public nbui::grid::QVColumnedWnd2 {
 public:
  explicit QVTetrisWnd(const nbui::frame::WindowContext& context);
  ~QVTetrisWnd() override;

  bool Create(std::shared_ptr<frame::Layout> layout) override;
  std::shared_ptr<frame::Layout> GetLayout() override;
  void LoadColumns() override;
  plat::RECT GetContentSize() override;
  void UpdateWnd() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  QVTetrisWndImpl& Impl() { return *impl_; }

 private:
  std::unique_ptr<QVTetrisWndImpl> impl_;
  // The user's best score, watched while the window lives: another window may raise it.
  std::unique_ptr<nbconfig::ConfigValueWatch> globalHighWatch_;
  std::shared_ptr<LayoutTetrisWnd> layout_;
  // The rows and the board, once the window exists.
  void AddGameParts();
  bool loaded_ = false;
};

// Makes "Tetris" build this window from now on.
void InstallTetrisWnd();
frame::QVWnd* NewQVTetrisWnd(nbui::frame::WindowContext& context);

}  // namespace nbui::devtools
