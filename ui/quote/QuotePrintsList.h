#pragma once
// The montage's list of recent prints: an owner-drawn list box whose items each own a copy
// of one print, the column measuring, the filling rules and the drawing of one line.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Business/marketdata/Quote.h"
#include "platform/core/WinTypes.h"
#include "platform/gui/ListBox.h"
#include "ui/draw/TextRenderer.h"

namespace nbui::draw {
class Canvas;
}

namespace nbui::quote {

namespace QuotePrints {

constexpr UINT kPrintsListId = 1600;

struct ExchangeCode {
  char letter = 0;
  std::string name;  // up to 10 characters
};
// "XAMEX:SBOSX:..." : entries separated by ":", each a letter and the market-centre name.
std::vector<ExchangeCode> ParseExchangeCodes(std::string_view text);
// The letter of the market; an entry named "9999" gives the default letter; 0 for none.
char ExchangeLetter(const std::vector<ExchangeCode>& codes, std::string_view market);
// Size column text: below 10 ".0d", 10..99 ".nn", else hundreds (250 -> "2").
std::string SizeText(int32_t size);
// Digits reserved for the price's integer part (2 to 6) from the last price.
int PriceIntegerDigits(double last);

// The three print columns as measured.
struct Columns {
  int kinds[3] = {1, 2, 3};  // in display order: 1 exchange, 2 price, 3 size, other none
  plat::RECT cells[3]{};           // by kind - 1: x range of the exchange, price and size columns
  int exchangeSampleWidth = 0, priceSampleWidth = 0, sizeSampleWidth = 0;
  int width = 0, itemHeight = 0;
  bool exchangeShown = false;
};
// measure answers a text's size in the prints font; twoPoints is 2 points in pixels.
Columns MeasureColumns(const int kinds[3], int decimalsChoice, bool fourDecimals, int integerDigits, int twoPoints,
                       const std::function<plat::SIZE(const std::string&)>& measure);

// The colours and texts a line is drawn with.
struct Look {
  const nbui::draw::TextFont* font = nullptr;
  COLORREF textColors[5]{};  // by inside position -2..2
  COLORREF backColors[5]{};
  std::vector<ExchangeCode> exchangeCodes;
  int priceDecimals = 2;
  bool gridLines = false;
  bool activeWindow = false;
  plat::RECT invalidRect{};  // the footer strip, in the list's client coordinates
};
// Draws one print line into the canvas over item (list client coordinates).
void DrawLine(nbui::draw::Canvas& canvas, const plat::RECT& item, const nbmarketdata::Trade& trade, const Columns& columns,
              const Look& look);

// Where loaded prints take their colour from the price before them.
struct LoadState {
  bool loading = false;
  double prevPrice = 0;
  int prevTick = 0;
};
// The inside position a print is listed with (history colouring while loading).
int ListedPosition(const nbmarketdata::Trade& trade, LoadState& state, bool colorizeHistory);

}  // namespace QuotePrints

// The list control: items are " " with a heap copy of a print as item data, owned here.
// Left clicks do nothing; right clicks go to the parent (its context menu).
class PrintsListBox : public plat::CListBox {
 public:
  PrintsListBox() = default;
  ~PrintsListBox() override;

  // Inserts a copy of the print at index (0 the top) unless its size is below minimumSize;
  // keeps the top item shown and at most maxLines items. True when it was listed.
  bool AddPrint(const nbmarketdata::Trade& trade, int index, int32_t minimumSize, int maxLines);
  // Deletes every item, last first.
  void Clear();
  const nbmarketdata::Trade* TradeAt(int index) const;

  QuotePrints::Columns columns;
  QuotePrints::Look look;

  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  void MeasureItem(LPMEASUREITEMSTRUCT mis) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void DeleteItem(int index);
};

}  // namespace nbui::quote
