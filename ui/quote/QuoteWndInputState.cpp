/*
 * Turns pointer positions into a bounded divider offset and keeps the tier box's typed digit and
 * edit control. A drag runs Begin, MoveTo, then End, and needs SetRange beforehand because the
 * last two clamp to that range.
 */
#include "ui/quote/QuoteWndInputState.h"

#include "platform/gui/Edit.h"

using plat::CEdit;
using plat::POINT;
using plat::RECT;

namespace nbui::quote {
namespace QuoteInput {

bool DividerDrag::Hover(const RECT hits[2][4], POINT pt) {
  hot_ = QuoteMouse::DividerAt(hits, pt);
  return hot_ >= 0;
}

void DividerDrag::Begin(int x, const RECT& focus) {
  dragging_ = true;
  startX_ = x_ = x;
  focusRect_ = focus;
}

void DividerDrag::MoveTo(int x) {
  const int clamped = QuoteMouse::ClampDragX(x, range_.minX, range_.maxX);
  focusRect_.left += clamped - x_;
  focusRect_.right += clamped - x_;
  x_ = clamped;
}

// Measured from the press, not from the last MoveTo: pressed at 100 and released at 140 in a range
// of 80 to 130 gives 30.
int DividerDrag::End(int x) {
  dragging_ = false;
  return QuoteMouse::ClampDragX(x, range_.minX, range_.maxX) - startX_;
}

void DividerDrag::Clear() {
  focusRect_ = RECT{0, 0, 0, 0};
  hot_ = -1;
}

TierBox::TierBox() = default;
TierBox::~TierBox() = default;

void TierBox::Place(const RECT& rect) {
  rect_ = rect;
  placed_ = true;
}

char TierBox::TakeStartChar() {
  if (!keyPending_) return 0;
  keyPending_ = false;
  return firstChar_;
}

CEdit& TierBox::MakeEdit() {
  if (!edit_) edit_ = std::make_unique<CEdit>();
  return *edit_;
}

void TierBox::Close() {
  if (edit_ && edit_->GetSafeHwnd()) edit_->DestroyWindow();
  edit_.reset();
  open_ = false;
}

}  // namespace QuoteInput

}  // namespace nbui::quote
