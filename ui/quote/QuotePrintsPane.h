#pragma once
// The montage's prints list beside the book: whether it is on and shown, its measured
// columns, the list box it makes as the window's child, the look the relayout gives it and
// the lines it keeps. The window decides when (QuotePrintsWindow.cpp); the pane keeps the state.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/WinTypes.h"
#include "ui/quote/QuotePrintsList.h"

namespace plat { class CWnd; }

namespace nbui::quote {

class QuotePrintsPane {
 public:
  QuotePrintsPane();
  ~QuotePrintsPane();
  QuotePrintsPane(const QuotePrintsPane&) = delete;
  QuotePrintsPane& operator=(const QuotePrintsPane&) = delete;

  // The list box while there is one, else null.
  PrintsListBox* List() const { return list_.get(); }
  bool On() const { return on_; }
  void SetOn(bool on) { on_ = on; }
  bool Shown() const { return shown_; }
  void SetShown(bool shown) { shown_ = shown; }
  bool LaidOut() const { return laidOut_; }
  int Width() const { return width_; }
  int LineCount() const { return lineCount_; }
  int ItemHeight() const { return itemHeight_; }
  void SetLineCount(int count) { lineCount_ = count; }
  bool ExchangeShown() const { return exchangeShown_; }
  // By kind - 1: x range of the exchange, price and size columns.
  const std::array<plat::RECT, 3>& ColumnRects() const { return columnRects_; }
  // The list's bottom strip, repainted with the window.
  const plat::RECT& InvalidRect() const { return invalidRect_; }

  // The columns of the kinds (display order) and their width and line height.
  void Measure(const int kinds[3], int decimalsChoice, bool fourDecimals, int twoPoints,
               const std::function<plat::SIZE(const std::string&)>& measure);
  // Off: no width, no lines, neither shown nor laid out.
  void Collapse();
  // Whether the width changed since the last call.
  bool TakeWidthChange();

  // Makes the list box at the place or moves it there; false when it cannot be made.
  bool Ensure(plat::CWnd* parent, const plat::RECT& where, UINT id);
  void Destroy();
  // The lines that fit the place's height and the strip repainted with the window.
  void Place(const plat::RECT& where, int fourPoints);

  // The relayout's look: colours by a print's inside position (-2 to +2), the exchange
  // letters with their market-centre names (at most 10 characters), the price decimals.
  void SetLook(const std::array<COLORREF, 5>& textColors, const std::array<COLORREF, 5>& backColors,
               std::vector<QuotePrints::ExchangeCode> exchangeCodes, int priceDecimals);
  // Hands the columns and the look to the list box.
  void UpdateList(const nbui::draw::TextFont* font, bool gridLines, bool activeWindow);

  // A print's inside position as listed, following the load's previous prints.
  int ListedPosition(const nbmarketdata::Trade& trade, bool colorizeHistory) {
    return QuotePrints::ListedPosition(trade, load_, colorizeHistory);
  }
  void StartLoad() { load_ = QuotePrints::LoadState{true, 0, 0}; }
  void EndLoad() { load_.loading = false; }
  // The integer digits of the last price that the price column is measured for.
  int PriceIntegerDigits() const { return priceIntegerDigits_; }
  void SetPriceIntegerDigits(int digits) { priceIntegerDigits_ = digits; }

 private:
  bool on_ = false;
  bool shown_ = false;
  bool laidOut_ = false;
  int width_ = 84;
  int lastWidth_ = -1;
  int itemHeight_ = 12;
  int lineCount_ = 0;
  bool exchangeShown_ = false;
  std::array<plat::RECT, 3> columnRects_{};
  plat::RECT invalidRect_{0, 0, 0, 0};
  std::array<COLORREF, 5> textColors_{}, backColors_{};
  std::vector<QuotePrints::ExchangeCode> exchangeCodes_;
  int priceDecimals_ = 2;
  QuotePrints::Columns columns_;
  QuotePrints::LoadState load_;
  int priceIntegerDigits_ = 2;
  std::unique_ptr<PrintsListBox> list_;
};

}  // namespace nbui::quote
