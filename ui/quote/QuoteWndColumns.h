#pragma once
// The montage's level 2 columns: kind and percent of each slot on the bid side and the same
// columns mirrored for the ask side, the saved percents text ("CPCT:" and four percents) and
// the pixel widths the layout measured from them.
#include <array>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "ui/quote/QuoteSideLines.h"

namespace nbui::quote {

class QuoteWndColumns {
 public:
  const Level2Columns& Slots() const { return columns_; }
  const Level2Columns& Mirrored() const { return mirrored_; }
  const std::string& PercentsText() const { return text_; }
  // Widths of the column kinds 1 to 3 and of the fourth column (pixels).
  const std::array<int, 3>& Widths() const { return widths_; }
  int FourthWidth() const { return fourthWidth_; }
  // Slot of a column kind (1 to 4) in Slots(); -1 when absent.
  int SlotOf(int kind) const { return slot_[static_cast<size_t>(kind)]; }

  // The settings' columns (kind, percent) for both sides.
  void TakeSettings(const std::array<std::pair<int32_t, int32_t>, 4>& columns);
  // The settings' first three kinds; the percents stay.
  void TakeKinds(const std::array<std::pair<int32_t, int32_t>, 4>& columns);
  void SetKind(size_t slot, int32_t kind) { columns_[slot].kind = kind; }
  // The saved text and the percents read from it, first slot first.
  void TakeSaved(const std::string& text, const std::vector<int>& percents);
  // The slots' percents after a divider drag, brought to 100 and kept as the saved text.
  void TakeDragged(const int percents[4]);
  void Normalize() { NormalizeColumnPercents(columns_, mirrored_); }
  // The widths at a side's width.
  void Measure(int sideWidth);
  // Widths and slots given as they stand (tests pin a book).
  void Pin(const std::array<int, 3>& widths, const std::array<int, 5>& slots);

 private:
  Level2Columns columns_{};
  Level2Columns mirrored_{};
  std::string text_;
  std::array<int, 3> widths_{};
  int fourthWidth_ = 0;
  std::array<int, 5> slot_{-1, -1, -1, -1, -1};
};

}  // namespace nbui::quote
