#pragma once
// The quote window's input state: the column divider under the pointer and its drag, the
// tier box (the typed digit it opens with, its place and its edit control) and the pin of the
// order popup opened over the window. The window
// drives both from its mouse, key and layout code; the rest of the program and the tests
// read them here.
#include <memory>
#include <string>
#include <utility>

#include "platform/core/WinMessages.h"
#include "platform/core/WinTypes.h"
#include "ui/quote/QuoteWndMouse.h"

namespace plat { class CEdit; }

namespace nbui::quote {

namespace QuoteInput {

// A divider is hot while the pointer is over it (index 0..7 of the book's divider hits, even
// bid, odd ask); a press on a hot divider starts the drag, which moves a focus rectangle
// within the divider's range until the button is released.
class DividerDrag {
 public:
  int Hot() const { return hot_; }
  bool Dragging() const { return dragging_; }
  const plat::RECT& FocusRect() const { return focusRect_; }
  HCURSOR Cursor() const { return cursor_; }
  // The split cursor shown over a divider.
  void UseCursor(HCURSOR cursor) { cursor_ = cursor; }

  // The divider under the pointer (-1: none); true when there is one.
  bool Hover(const plat::RECT hits[2][4], plat::POINT pt);
  void SetRange(const QuoteMouse::DragRange& range) { range_ = range; }
  void Begin(int x, const plat::RECT& focus);
  // Moves the focus rectangle with the pointer, kept within the range.
  void MoveTo(int x);
  // Ends the drag: the distance the divider moved, kept within the range.
  int End(int x);
  // The cells left and right of the divider (indices into the book's column cells).
  int LeftCell() const { return range_.leftCell; }
  int RightCell() const { return range_.rightCell; }
  // Drops the focus rectangle and the hot divider after a drag.
  void Clear();

 private:
  int hot_ = -1;
  bool dragging_ = false;
  plat::RECT focusRect_{0, 0, 0, 0};
  int startX_ = 0, x_ = 0;
  QuoteMouse::DragRange range_;
  HCURSOR cursor_ = nullptr;
};

// The tier box: a typed digit is kept until the box opens with it; the layout places the box
// over the level 1 tier value (the montage opens it only once placed).
class TierBox {
 public:
  TierBox();
  ~TierBox();
  TierBox(const TierBox&) = delete;
  TierBox& operator=(const TierBox&) = delete;

  const plat::RECT& Rect() const { return rect_; }
  bool Placed() const { return placed_; }
  void Place(const plat::RECT& rect);
  void Unplace() { placed_ = false; }

  char FirstChar() const { return firstChar_; }
  bool KeyPending() const { return keyPending_; }
  void Type(char digit) { firstChar_ = digit; }
  // The next opening starts with the typed digit.
  void PendKey() { keyPending_ = true; }
  // The typed digit when a key is pending (no longer pending after), else 0.
  char TakeStartChar();

  // The edit control while the box has one, else null.
  plat::CEdit* Edit() const { return edit_.get(); }
  plat::CEdit& MakeEdit();
  bool Open() const { return open_; }
  void MarkOpen() { open_ = true; }
  // Destroys the edit control.
  void Close();

  // The symbol and tier size kept before the first unsaved tier size change of a symbol.
  const std::pair<std::string, int>& Remembered() const { return remembered_; }
  void Remember(const std::string& symbol, int size) { remembered_ = {symbol, size}; }

 private:
  plat::RECT rect_{0, 0, 0, 0};
  bool placed_ = false;
  char firstChar_ = 0;
  bool keyPending_ = false;
  std::unique_ptr<plat::CEdit> edit_;
  bool open_ = false;
  std::pair<std::string, int> remembered_;
};

// The order popup over a quote window: pinned at the saved place (left and bottom edges in
// screen pixels) or opened above the window.
class PopupPin {
 public:
  bool Pinned() const { return pinned_; }
  const plat::POINT& Place() const { return place_; }
  void SetPinned(bool pinned) { pinned_ = pinned; }
  void Toggle() { pinned_ = !pinned_; }
  // Where the popup was moved to: its left and bottom edges.
  void Remember(plat::POINT leftBottom) { place_ = leftBottom; }

 private:
  bool pinned_ = false;
  plat::POINT place_{0, 0};
};

}  // namespace QuoteInput

}  // namespace nbui::quote
