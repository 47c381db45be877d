#pragma once
// The hidden falling-blocks game: the board, the falling piece, moves with wall kicks, drops,
// row clearing with its animation, levels, scoring and the game tick. No drawing here; the
// window draws the board and keeps the scores. User-interface thread.
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace nbui::devtools {

class TetrisGame {
 public:
  enum CellState : int32_t { kEmpty = 0, kFilled = 1, kClearing = 2 };
  struct Cell {
    int32_t state = kEmpty;
    int32_t kind = 0;
  };
  struct Piece {
    int32_t row = 0, column = 0, kind = 0, rotation = 0;
  };
  using Board = std::vector<std::vector<Cell>>;

  static constexpr int32_t kClearTicks = 50;
  static constexpr int64_t kTickPeriod = 100000;  // 10 ms in 100-ns ticks

  TetrisGame(int32_t width, int32_t height);

  // Whether the piece's 5 x 5 offset (dx, dy) belongs to it after the rotation.
  static bool Covers(int32_t kind, int32_t rotation, int32_t dx, int32_t dy);
  // The kind's colour as 0xRRGGBB.
  static uint32_t KindColour(int32_t kind);
  // Game ticks per row at a level.
  static int32_t StepAt(int32_t level);

  // Places the piece when every cell fits; false changes nothing.
  bool Stamp(const Piece& p);
  void Erase(const Piece& p);
  // Spawns a piece first when none falls; a spawn that does not fit starts a new game.
  bool Move(int32_t dx, int32_t dy);
  void Rotate();
  // Drops to the bottom, scores the rows fallen, releases the piece and clears rows.
  void Drop();
  void ClearFullRows();
  void Tick();
  void NewGame();
  // The window's commands (rotate, drop, left, right, pause); false when not one of them.
  bool Command(uint32_t id);

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  const Board& Cells() const { return board_; }
  Board& MutableCells() { return board_; }
  const Piece& Current() const { return piece_; }
  bool Active() const { return active_; }
  bool Running() const { return running_; }
  int32_t Level() const { return level_; }
  int32_t Animation() const { return animation_; }
  int32_t TickCount() const { return tick_; }
  void SetLevel(int32_t level) { level_ = level; }

  // Set by the window.
  std::function<void()> redraw;
  std::function<void()> resetScore;
  std::function<void(int64_t)> addPoints;

  static constexpr uint32_t kRotate = 30342, kDrop = 30341, kLeft = 30638, kRight = 30639, kStockEnter = 30065,
                            kSpace = 32;

 private:
  Board EmptyBoard() const;
  void Redraw() const {
    if (redraw) redraw();
  }
  void AddPoints(int64_t points) const {
    if (addPoints) addPoints(points);
  }

  int32_t width_, height_;
  std::mt19937 random_{5489};
  std::uniform_int_distribution<int32_t> kinds_{0, 6};
  int32_t animation_ = 0;
  bool running_ = true;
  int32_t tick_ = 1;
  int32_t level_ = 1;
  Piece piece_;
  bool active_ = false;
  Board board_, next_;
};

}  // namespace nbui::devtools
