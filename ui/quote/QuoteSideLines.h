#pragma once
// The displayed lines of a quote window's level 2 book: one side of the quote's book turned
// into a fixed number of lines, filtered by the level 2 box settings, grouped into coloured
// price tiers and cut to the scroll position; the order matching and change figures the
// painter and the symbol row columns share. Pure functions; no window.
#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Business/marketdata/MMQuote.h"
#include "platform/core/WinTypes.h"

namespace nborders { class Order; }

namespace nbui::quote {

// One displayed line of the level 2 book (kept by value, copied field by field).
struct Level2Line {
  std::string marketMaker;
  int32_t size = 0;  // round lots when the quote's lot size is 100, else shares; 0 draws an empty line
  double price = 0;
  char mark = 0;
  bool priceMoved = false;
  bool firstEcn = false;
  bool firstInside = false;
  bool justUpdated = false;
  bool bidEntry = false;
  COLORREF tierColor = 0;
  COLORREF tierText = 0;
  bool isEcn = false;
  bool isExtended = false;
  double time = 0;
  std::array<char, 8> extra{};

  bool operator==(const Level2Line&) const = default;
};

// What building one side reads besides the book.
struct SideLineSettings {
  bool montage = true;                 // tiers of the colour sets; else the level 1 window's Layout list
  bool hiliteFirstEcn = false;         // MMB_HiliteFirstEcn
  bool hiliteFirstInside = false;      // MMB_HiliteFirstNasdaqQuote
  bool onlyEcnsOutsideMarket = false;  // MMB_DisplayOnlyECNsBefreAfterMarket
  bool showClosed = true;              // MMB_DisplayClosedQuotes
  bool removeCrossed = true;           // MMB_RemoveCrossedQuotes
  char appMarketStatus = 'F';          // the application's market status letter
  char quoteMarketStatus = 0;          // the quote's status letter (G: extended session open)
  int32_t decimalsMode = 2;
  int32_t firstLine = 0;
  int32_t lotSize = 100;
  double nasdaqInside = 0;  // the quote's NASDAQ inside bid (bid side) or ask (ask side)
  std::string primaryExchange;
  std::set<std::string, std::less<>> excluded;  // market makers never listed
  // Tier colours: nine fills and texts of the montage's set; the level 1 window's list.
  std::array<COLORREF, 9> tierFills{};
  std::array<COLORREF, 9> tierTexts{};
  std::vector<COLORREF> levelOneTierColors;
};

// Builds one side's lines into `lines` (its size is linesPerSide and stays so); answers the
// side's mark (a space, or the mark of the primary exchange's entry). lastInserted: the
// side's most recently inserted entry, or null.
char BuildSideLines(const nbmarketdata::MMQuoteList& entries, const nbmarketdata::MMQuote* lastInserted, bool bidSide,
                    const SideLineSettings& settings, std::vector<Level2Line>& lines);

// Column percents of the three book columns brought to a total of 100; zeros keep them.
struct Level2Column {
  int32_t kind = 0;  // 1 market maker, 2 price, 3 size, 4 the fourth column, 0 none
  int32_t percent = 0;
  bool operator==(const Level2Column&) const = default;
};
using Level2Columns = std::array<Level2Column, 4>;
void NormalizeColumnPercents(Level2Columns& columns, Level2Columns& mirrored);
// Columns 3, 2, 1 of `columns` into the first three of `mirrored` (the fourth kept).
void MirrorColumns(const Level2Columns& columns, Level2Columns& mirrored);

// Whether a book line's market maker is the order's venue (own-order marks).
bool MatchesMarketMaker(const nborders::Order& order, const std::string& marketMaker);
// Pending orders by their effective price (the stop limit's second price), lowest first.
double EffectivePendingPrice(const nborders::Order& order);
bool PendingPriceLess(const std::shared_ptr<nborders::Order>& a, const std::shared_ptr<nborders::Order>& b);

// The three texts of a pending-order line: venue, size in hundreds, effective price with
// 2 decimals (roundingFactor non-zero), 3 (zero) or 4 (fourDecimals).
struct PendingLineText {
  std::string venue;
  std::string size;
  std::string price;
};
PendingLineText PendingLineTexts(const nborders::Order& order, uint32_t roundingFactor, bool fourDecimals);

// Change figures: value - base, and the change in percent of the base; 0 unless both are
// above 1e-8 (NaN is not).
double PriceChange(double base, double value);
double PercentChange(double base, double value);

}  // namespace nbui::quote
