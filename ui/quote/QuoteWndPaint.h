#pragma once
// The quote window's painting over plain data: the level 1 field texts, the badge row, the
// closeout-mode guard and the montage's level 2 book (tiers, highlights, own orders,
// pending lines, column headers and rules, selection frames). The window fills the inputs
// from its members and keeps the state the book paint writes (row lists, cells, hit areas).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/WinTypes.h"
#include "ui/draw/TextRenderer.h"
#include "ui/quote/QuoteSideLines.h"

namespace nborders { class Order; }
namespace nbui::draw {
class Canvas;
}

namespace nbui::quote {

namespace QuotePaint {

// ---------------------------------------------------------------------------------------------
// Number texts.

// Exactly `decimals` decimals, "." point, optional "," grouping and "+" before positive
// values; non-finite values give "inf", "-inf" or "nan".
std::string Fixed(double value, int decimals, bool grouping = false, bool plus = false);
// A count in short form: up to 10000 plain, then K, M, B, T, P, E with 0 to 3 decimals.
std::string ShortCount(double n);
// Lightness of a colour, (largest + smallest channel) / 2 on 0..1.
double Lightness(COLORREF colour);

// ---------------------------------------------------------------------------------------------
// Level 1 fields of the montage.

// The quote's figures the level 1 grid shows (copied by the window from its quote).
struct Level1Figures {
  std::string listingMarket;  // the one-letter listing market
  int32_t tierSize = 0;
  double high = 0, low = 0, last = 0, todayClose = 0, prevClose = 0, open = 0, netChange = 0;
  int64_t lastSize = 0, volume = 0, bidSize = 0, askSize = 0;
  double bid = 0, ask = 0;
  std::string primaryExchange;
  double exchangeOpen = 0, exchangeClose = 0;
  double exchangeVolume = 0, prevVolume = 0;
  double primaryBid = 0, primaryAsk = 0;
  char bidMark = ' ', askMark = ' ';
  int64_t borrowedShares = 0;
  std::array<int32_t, 2> infoImbalance{}, regImbalance{};
  double clearingPrice = 0, nearPrice = 0, farPrice = 0, refPrice = 0;
  int32_t lotSize = 0;
  double preMarketBid = 0, preMarketAsk = 0, vwap = 0, low52 = 0, high52 = 0;
  double sharesOutstanding = 0, shortInterest = 0;
  double dividendAmount = 0;
  int32_t dividendsPerYear = 0;
};

enum class TextColour { kData, kUp, kDown, kUnchanged };
struct FieldText {
  std::string text;
  TextColour colour = TextColour::kData;
};
// The value text and colour of level 1 field `id` (1-based).
FieldText Level1FieldText(int id, const Level1Figures& q, int decimalsMode, bool colorizeNet);
// The extra imbalance field: |first - second| with separators, up when first is larger.
FieldText ImbalanceExtraText(const std::array<int32_t, 2>& info);

// ---------------------------------------------------------------------------------------------
// Badges and guards.

// "E" (0, only when shown), "L" (1), "T" (2), else empty.
std::string BorrowLetter(int status, bool showBorrowable);
// The long requirement with 0..4 decimals and "%", then "|" and the short one when it is not
// the default; empty unless shown, a margin is not default or it is the night session.
std::string MarginText(double longRequirement, double shortRequirement, bool longDefault, bool shortDefault,
                       bool showAlways, bool nightSession);
// The closeout mode after a paint: switched off when the account holds no positions and the
// right to disable closeouts is on; unchanged otherwise.
bool CloseoutModeAfterPaint(bool closeoutMode, bool accountHasPositions, bool disableCloseoutsRight);

struct Badge {
  std::string text;
  COLORREF colour = 0;
  plat::RECT back{};  // the rounded background
  plat::RECT text_rect{};
  bool nightShade = false;  // the margin badge in the night session
  plat::RECT moon{};              // its night-session mark, right of the text
};
struct BadgeInputs {
  std::string marginText;
  bool marginsDefault = true;
  std::string borrowLetter;
  bool cbIndicator = false;
  bool closeoutMode = false;
  bool nightSession = false;
  COLORREF upColor = 0, downColor = 0, haltedColor = 0;
};
// The badge row from right to left ending at `right`; widthOf measures a text in the badge
// font. r grows by each badge; `rightMargin` answers R after the last one.
std::vector<Badge> LayOutBadges(const BadgeInputs& in, int right, int headerBottom, int textHeight,
                                const std::function<int(const std::string&)>& widthOf, int& rightMargin);
// Draws the badges (rounded backgrounds from a shared cache, texts centred).
void DrawBadges(nbui::draw::Canvas& canvas, const std::vector<Badge>& badges,
                const nbui::draw::TextFont* font, COLORREF textColour);

// ---------------------------------------------------------------------------------------------
// The montage's level 2 book.

struct BookSettings {
  bool hiliteOwnOrder = false;
  COLORREF hiliteOwnOrderColor = 0;
  bool lowercaseEcns = false;
  bool showLastUpdate = false;
  bool underlineDirect = false;
  bool underlineImproved = false;
  bool columnMirror = false;
  bool showOwnOrders = false;
  bool columnNames = false;
  bool columnLines = false;
  std::vector<COLORREF> palette;
  // The stored highlight of a key (symbol or "<ALL>" + "-" + market maker); false when none.
  std::function<bool(const std::string& key, uint32_t& value)> hilite;
  int sizeDivisor = 100;
  int decimalsMode = 2;
  char quoteMarketStatus = 0;
  uint32_t roundingFactor = 2;
  double priceDifferential = 0;
  COLORREF priceDiffLineColor = 0;
  bool multiDiffLines = false;
};

struct BookGeometry {
  plat::RECT client{}, bookRect{}, levelOneRect{};
  plat::RECT sideRect[2]{};
  int lineSpan[2][2]{};  // left, right of each side's rows
  int lineOrigin = 0, lineIndexTop = 0, lineHeight = 0, linesPerSide = 0;
  int onePoint = 1;  // 1 point in pixels
};

struct BookColumns {
  Level2Columns columns{}, mirrored{};
  std::array<int, 3> widths{};  // kinds 1 to 3
  int fourthWidth = 0;
  std::array<bool, 4> shown{};           // by kind - 1
  bool isLast[2][4]{};                   // by side and kind - 1
};

struct BookFonts {
  const nbui::draw::TextFont* data = nullptr;
  const nbui::draw::TextFont* underlined = nullptr;
  const nbui::draw::TextFont* small = nullptr;
  COLORREF separator = 0;
  COLORREF headerBack = 0;  // entry 1 of the window's background list (header text colour)
};

struct BookInput {
  const std::vector<Level2Line>* lines[2]{};
  std::string symbol;
  std::vector<std::shared_ptr<nborders::Order>> openOrders;  // the position's open orders
  int openOrderCount = 0;
  // Whether the group's selection marks the entry; null: nothing selected.
  std::function<bool(bool bid, const std::string& marketMaker, double price)> isSelected;
  // The price rounded by the quote to its tick on a side; null: unrounded.
  std::function<double(double price, bool bid)> roundToTick;
  bool dividerDragging = false;
  int hotDivider = -1;
  plat::RECT dragFocusRect{};
  // The prints header (drawn with the column headers when the list is shown).
  bool printsShown = false;
  bool printsExchangeShown = false;
  int printsColumnLeft = 0;
  std::array<plat::RECT, 3> printsColumnRects{};  // exchange, price, size
};

// What the book paint writes for mouse handling and the next paint.
struct BookState {
  std::array<COLORREF, 2> sideBack{};
  std::array<plat::RECT, 8> columnCells{};  // slot * 2 + side
  plat::RECT dividerHits[2][4]{};           // by side and kind - 1
  std::array<plat::RECT, 2> lastRowRect{};
  std::array<std::vector<int>, 2>* rowKinds = nullptr;
  std::array<std::vector<std::shared_ptr<nborders::Order>>, 2>* rowOrders = nullptr;
};

// Step 8 of the paint: the book of both sides into the canvas within paintRect.
void PaintBook(nbui::draw::Canvas& canvas, const plat::RECT& paintRect, const BookInput& in, const BookSettings& s,
               const BookGeometry& g, const BookColumns& c, const BookFonts& f, BookState& state);

// The text colour of a book line: own order, highlight or the tier's text colour.
COLORREF LineTextColour(const Level2Line& line, bool bidSide, const BookInput& in, const BookSettings& s);

}  // namespace QuotePaint

}  // namespace nbui::quote
