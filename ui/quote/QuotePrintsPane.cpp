/*
 * Holds the measured columns, size and look of the prints list apart from the list box, which
 * exists only from a successful Ensure until Destroy. Values gather here first and reach the box
 * when UpdateList copies them over. Measure has to run before Place, which divides by the item
 * height Measure stored, and UpdateList has to follow SetLook and Place to hand on their latest
 * results.
 */
#include "ui/quote/QuotePrintsPane.h"

#include <algorithm>
#include <utility>

using plat::CWnd;
using plat::LBS_NOSEL;
using plat::LBS_OWNERDRAWFIXED;
using plat::RECT;
using plat::SIZE;

namespace nbui::quote {
QuotePrintsPane::QuotePrintsPane() = default;
QuotePrintsPane::~QuotePrintsPane() = default;

void QuotePrintsPane::Measure(const int kinds[3], int decimalsChoice, bool fourDecimals, int twoPoints,
                              const std::function<SIZE(const std::string&)>& measure) {
  columns_ = QuotePrints::MeasureColumns(kinds, decimalsChoice, fourDecimals, priceIntegerDigits_, twoPoints, measure);
  width_ = columns_.width;
  itemHeight_ = columns_.itemHeight;
  exchangeShown_ = columns_.exchangeShown;
  for (size_t i = 0; i < 3; ++i) columnRects_[i] = columns_.cells[i];
}

void QuotePrintsPane::Collapse() {
  // lastWidth_ stays as it is, so the next TakeWidthChange can still report the drop to 0.
  width_ = 0;
  itemHeight_ = 0;
  shown_ = laidOut_ = false;
}

bool QuotePrintsPane::TakeWidthChange() {
  // lastWidth_ starts at -1, so the first call reports a change.
  const bool changed = width_ != lastWidth_;
  lastWidth_ = width_;
  return changed;
}

bool QuotePrintsPane::Ensure(CWnd* parent, const RECT& where, UINT id) {
  if (!list_) {
    auto list = std::make_unique<PrintsListBox>();
    // The box moves into list_ only after Create succeeds; after a failure List() stays null and a
    // later Ensure tries again.
    if (!list->Create(WS_CHILD | WS_VISIBLE | LBS_NOSEL | LBS_OWNERDRAWFIXED, where, parent, id)) return false;
    list_ = std::move(list);
  } else {
    list_->MoveWindow(&where, FALSE);
  }
  shown_ = true;
  return true;
}

void QuotePrintsPane::Destroy() {
  if (!list_) return;
  if (list_->GetSafeHwnd()) list_->DestroyWindow();
  list_.reset();
  shown_ = laidOut_ = false;
}

void QuotePrintsPane::Place(const RECT& where, int fourPoints) {
  // A height of 100 with 12 pixel lines gives 8 + 2 = 10 lines. The test for 0 keeps the division
  // valid after Collapse.
  lineCount_ = itemHeight_ > 0 ? static_cast<int>((where.bottom - where.top) / itemHeight_) + 2 : 0;
  // The strip is relative to the list's own top left corner; a place shorter than fourPoints gives
  // a strip starting at 0.
  invalidRect_ = RECT{0, std::max<int>(0, where.bottom - where.top - fourPoints), where.right - where.left,
                      where.bottom - where.top};
  laidOut_ = true;
}

void QuotePrintsPane::SetLook(const std::array<COLORREF, 5>& textColors, const std::array<COLORREF, 5>& backColors,
                              std::vector<QuotePrints::ExchangeCode> exchangeCodes, int priceDecimals) {
  textColors_ = textColors;
  backColors_ = backColors;
  exchangeCodes_ = std::move(exchangeCodes);
  priceDecimals_ = priceDecimals;
}

void QuotePrintsPane::UpdateList(const nbui::draw::TextFont* font, bool gridLines, bool activeWindow) {
  if (!list_) return;
  list_->columns = columns_;
  auto& look = list_->look;
  look.font = font;
  for (size_t i = 0; i < 5; ++i) {
    look.textColors[i] = textColors_[i];
    look.backColors[i] = backColors_[i];
  }
  look.exchangeCodes = exchangeCodes_;
  look.priceDecimals = priceDecimals_;
  look.gridLines = gridLines;
  look.activeWindow = activeWindow;
  look.invalidRect = invalidRect_;
}

}  // namespace nbui::quote
