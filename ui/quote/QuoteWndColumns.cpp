/*
 * Keeps the level 2 column slots for both sides of the book and turns their percents into pixel
 * widths. The Take methods change the bid side's slots and then refresh the mirrored copy. Widths
 * and the kind-to-slot map do not follow by themselves, so Measure has to run afterwards.
 */
#include "ui/quote/QuoteWndColumns.h"

#include <cmath>

#include "ui/quote/QuoteWndMouse.h"

namespace nbui::quote {

void QuoteWndColumns::TakeSettings(const std::array<std::pair<int32_t, int32_t>, 4>& columns) {
  for (size_t i = 0; i < 4; ++i) columns_[i] = Level2Column{columns[i].first, columns[i].second};
  // Written out in full because MirrorColumns leaves the fourth column alone.
  mirrored_ = {columns_[2], columns_[1], columns_[0], columns_[3]};
}

void QuoteWndColumns::TakeKinds(const std::array<std::pair<int32_t, int32_t>, 4>& columns) {
  for (size_t i = 0; i < 3; ++i) columns_[i].kind = columns[i].first;
  MirrorColumns(columns_, mirrored_);
}

void QuoteWndColumns::TakeSaved(const std::string& text, const std::vector<int>& percents) {
  text_ = text;
  // With fewer than four saved percents the remaining slots keep theirs; extra ones are ignored.
  for (size_t i = 0; i < percents.size() && i < 4; ++i) columns_[i].percent = percents[i];
  MirrorColumns(columns_, mirrored_);
}

void QuoteWndColumns::TakeDragged(const int percents[4]) {
  for (size_t slot = 0; slot < 4; ++slot) columns_[slot].percent = percents[slot];
  // Must come before the text is built, so that the saved percents equal those in use: a drag to
  // 30, 30 and 20 is kept as 38, 37 and 25.
  Normalize();
  int normalized[4];
  for (size_t slot = 0; slot < 4; ++slot) normalized[slot] = columns_[slot].percent;
  text_ = QuoteMouse::ColumnPercentsText(normalized);
}

void QuoteWndColumns::Measure(int sideWidth) {
  // Kinds not found below stay at -1. If two slots hold the same kind, the later one wins.
  slot_.fill(-1);
  for (int i = 0; i < 4; ++i) {
    const int kind = columns_[static_cast<size_t>(i)].kind;
    if (kind >= 1 && kind <= 4) slot_[static_cast<size_t>(kind)] = i;
  }
  for (int kind = 1; kind <= 3; ++kind) {
    const int slot = slot_[static_cast<size_t>(kind)];
    const double fraction = slot < 0 ? 0 : columns_[static_cast<size_t>(slot)].percent / 100.0;
    // Rounds to the nearest pixel: 33 percent of 205 is 67.65 and gives 68.
    widths_[static_cast<size_t>(kind - 1)] = static_cast<int>(std::floor(fraction * sideWidth + 0.5));
  }
  if (slot_[4] >= 0)
    fourthWidth_ = static_cast<int>(std::floor(columns_[static_cast<size_t>(slot_[4])].percent / 100.0 * sideWidth + 0.5));
}

void QuoteWndColumns::Pin(const std::array<int, 3>& widths, const std::array<int, 5>& slots) {
  widths_ = widths;
  slot_ = slots;
}

}  // namespace nbui::quote
