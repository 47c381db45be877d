/*
 * Runs a falling-blocks game on a grid in which the falling piece is itself stamped into the
 * board. A change of place therefore erases the piece, tries to stamp it elsewhere and stamps it
 * back if that fails. Tick and Command drive the game; once a piece has landed, ClearFullRows
 * marks the full rows and prepares the next board, which Tick swaps in after the animation. Scores
 * and repainting leave through the callbacks.
 */
#include "ui/devtools/TetrisGame.h"

#include <algorithm>
#include <cmath>

namespace nbui::devtools {

namespace {

// The cells of each kind at rotation 0, as (dx, dy).
struct Offset {
  int32_t dx, dy;
};
constexpr Offset kShapes[7][4] = {
    {{-1, 0}, {0, 0}, {1, 0}, {2, 0}},  {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {{-1, 0}, {0, 0}, {1, 0}, {1, 1}},
    {{-1, 0}, {0, 0}, {1, 0}, {-1, 1}}, {{-1, 0}, {0, 0}, {0, 1}, {1, 1}}, {{0, 0}, {1, 0}, {-1, 1}, {0, 1}},
    {{-1, 0}, {0, 0}, {1, 0}, {0, 1}},
};

}  // namespace

TetrisGame::TetrisGame(int32_t width, int32_t height) : width_(std::max(4, width)), height_(std::max(4, height)) {
  board_ = EmptyBoard();
  next_ = EmptyBoard();
}

TetrisGame::Board TetrisGame::EmptyBoard() const {
  return Board(static_cast<size_t>(height_), std::vector<Cell>(static_cast<size_t>(width_)));
}

bool TetrisGame::Covers(int32_t kind, int32_t rotation, int32_t dx, int32_t dy) {
  // The offset is turned back to rotation 0 and then looked up in the table. For rotation 1, (0,
  // -2) becomes (2, 0), which is a cell of kind 0.
  int32_t x = dx, y = dy;
  switch (rotation & 3) {
    case 1: x = -dy, y = dx; break;
    case 2: x = -dx, y = -dy; break;
    case 3: x = dy, y = -dx; break;
    default: break;
  }
  if (kind < 0 || kind > 6) return true;
  for (const Offset& o : kShapes[kind])
    if (o.dx == x && o.dy == y) return true;
  return false;
}

uint32_t TetrisGame::KindColour(int32_t kind) {
  constexpr uint32_t kColours[7] = {0xFF8080, 0x80FF80, 0x8080FF, 0xFFFF80, 0xFF80FF, 0xFFA500, 0x00FFFF};
  return kind >= 0 && kind <= 6 ? kColours[kind] : 0x808080;
}

int32_t TetrisGame::StepAt(int32_t level) {
  // Level 1 floors 1.1 to 1 and gives 100 ticks; level 8 floors 2.14 to 2 and gives 50. The result
  // stays at least 1 because Tick divides by it.
  const double power = std::floor(std::pow(1.1, level));
  return std::max(1, static_cast<int32_t>(100 / std::max(1.0, power)));
}

bool TetrisGame::Stamp(const Piece& p) {
  // The whole piece is checked before any cell is written, so a refusal leaves the board as it
  // was. Cells above the top row are allowed but not stored.
  for (int32_t dy = -2; dy <= 2; ++dy)
    for (int32_t dx = -2; dx <= 2; ++dx) {
      if (!Covers(p.kind, p.rotation, dx, dy)) continue;
      const int32_t row = p.row + dy, column = p.column + dx;
      if (column < 0 || column >= width_ || row >= height_) return false;
      if (row >= 0 && board_[row][column].state == kFilled) return false;
    }
  for (int32_t dy = -2; dy <= 2; ++dy)
    for (int32_t dx = -2; dx <= 2; ++dx) {
      const int32_t row = p.row + dy, column = p.column + dx;
      if (row >= 0 && Covers(p.kind, p.rotation, dx, dy)) board_[row][column] = {kFilled, p.kind};
    }
  return true;
}

void TetrisGame::Erase(const Piece& p) {
  for (int32_t dy = -2; dy <= 2; ++dy)
    for (int32_t dx = -2; dx <= 2; ++dx) {
      const int32_t row = p.row + dy, column = p.column + dx;
      if (row >= 0 && row < height_ && column >= 0 && column < width_ && Covers(p.kind, p.rotation, dx, dy))
        board_[row][column].state = kEmpty;
    }
}

bool TetrisGame::Move(int32_t dx, int32_t dy) {
  const bool spawned = !active_;
  if (spawned) {
    // The new piece takes the requested step at once: at width 10 it starts at row 0, column 4,
    // and a tick stamps it at row 1.
    piece_ = {0, width_ / 2 - 1, kinds_(random_), 0};
    active_ = true;
  } else {
    Erase(piece_);
  }
  Piece moved = piece_;
  moved.row += dy;
  moved.column += dx;
  if (Stamp(moved)) {
    piece_ = moved;
    return true;
  }
  if (spawned) {
    active_ = false;  // the game is over
    NewGame();
  } else {
    Stamp(piece_);
  }
  return false;
}

void TetrisGame::Rotate() {
  if (!active_ || piece_.kind == 1) return;
  Piece turned = piece_;
  turned.rotation = (piece_.rotation + 1) % 4;
  Erase(piece_);
  for (int32_t kick : {0, 1, -1, 2, -2}) {
    Piece tried = turned;
    tried.column += kick;
    if (Stamp(tried)) {
      piece_ = tried;
      return;
    }
  }
  Stamp(piece_);
}

void TetrisGame::Drop() {
  int64_t fallen = 0;
  while (Move(0, 1)) ++fallen;
  active_ = false;
  // At level 25 the factor is 3, so 12 rows fallen give 36 points.
  AddPoints(fallen * std::min(level_ / 10 + 1, 10));
  ClearFullRows();
}

void TetrisGame::ClearFullRows() {
  // With zero, the next counted tick moves at once, so the next piece does not wait a full step.
  tick_ = 0;
  next_.clear();
  int32_t full = 0;
  for (auto& row : board_) {
    if (std::all_of(row.begin(), row.end(), [](const Cell& c) { return c.state == kFilled; })) {
      ++full;
      for (Cell& c : row) c.state = kClearing;
    } else {
      next_.push_back(row);
    }
  }
  if (full == 0) return;
  animation_ = kClearTicks;
  next_.insert(next_.begin(), static_cast<size_t>(full), std::vector<Cell>(static_cast<size_t>(width_)));
  // Two rows at level 1 give 2 * 2 * 10 * 10 = 400. The level then rises by one per clearing,
  // however many rows went.
  AddPoints(int64_t{full} * full * 10 * std::min(level_ + 9, 100));
  ++level_;
}

void TetrisGame::Tick() {
  if (!running_) return;
  if (animation_ > 0) {
    if (--animation_ == 0) board_.swap(next_);
    Redraw();
    return;
  }
  const int32_t step = StepAt(level_);
  if (tick_++ % step != 0) return;
  if (!Move(0, 1)) {
    active_ = false;
    ClearFullRows();
  }
  Redraw();
}

void TetrisGame::NewGame() {
  board_ = EmptyBoard();
  if (resetScore) resetScore();
  Redraw();
  level_ = 1;
}

bool TetrisGame::Command(uint32_t id) {
  const bool pause = id == kStockEnter || id == kSpace;
  if (!pause && id != kRotate && id != kDrop && id != kLeft && id != kRight) return false;
  // Commands are swallowed during the animation: next_ is about to replace board_, so a piece
  // stamped now would be lost.
  if (animation_ > 0) return true;
  if (pause) {
    running_ = !running_;
  } else if (running_) {
    switch (id) {
      case kRotate: Rotate(); break;
      case kDrop: Drop(); break;
      case kLeft: Move(-1, 0); break;
      case kRight: Move(1, 0); break;
      default: break;
    }
  }
  Redraw();
  return true;
}

}  // namespace nbui::devtools
