#pragma once
// The options quote window's pieces that need no window: the price-base keys of option
// commands, the text helpers of its settings ("OL2" section flags, font texts), the hash of
// its picture cache, the own-order book test, the option choice over a chain and the order
// ticket's state (defaults, typed values, list choices, the send rule and the terms it
// hands to the option order routine).
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "commands/CommandOptions.h"
#include "platform/core/WinTypes.h"
#include "runtime/PriceTolerance.h"
#include "runtime/TimeInForce.h"

namespace nborders { struct OptionInfo; }

namespace nbui::options {

namespace optionsquote {

// "bid" 0, "ask" 1, "mid" 2, "last" 3, "prev_close" 4, "position_price" 5,
// "position_cost_basis" 6, "position_price_percent" 7, "position_cost_basis_percent" 8; any
// other text (compared exactly) 1.
uint8_t ParsePriceBase(std::string_view key);

// Pieces of the text between separators: one before each separator (even empty), the rest
// after the last only when not empty; at most 6 (',') or 7 ('+') pieces. Returns the count.
int SplitAtComma(std::string_view text, std::array<std::string_view, 6>& pieces);
int SplitAtPlus(std::string_view text, std::array<std::string_view, 7>& pieces);

// The picture cache's key of a pair (colour, height).
uint64_t HashIntPair(int32_t first, int32_t second);

// The window's sections by its "OL2" text: "+t+p+g+o+h" (order ticket, prints, greeks,
// position line, hot button bar), '1' shown.
struct ViewFlags {
  bool ticket = false, prints = false, greeks = false, position = false, hotButtons = false;
};
std::string DefaultViewSettings(const ViewFlags& flags);
// A stored text shorter than ten characters gets "+0" (hot button bar hidden).
std::string CompleteViewSettings(std::string text);
// A flag is set only when its piece is exactly "1".
ViewFlags ReadViewSettings(std::string_view text);
// The text with flag i (0 ticket .. 4 hot buttons) switched.
std::string ToggleViewSetting(std::string_view text, int flag);

// An own order belongs at a book row of the market maker: its market or contra, or the
// contra's partner ("INCA" at "ISLD"/"NSDQ", "ISLD" at "NSDQ", "NOCI" at "EDGX").
bool OrderMatchesBookMarket(std::string_view market, std::string_view contra, std::string_view mmid);

// The root of an option symbol ("!ROOT/..."); empty for any other text.
std::string ParseOptionRoot(std::string_view symbol);

// Where Day stands in the ticket's time-in-force list.
constexpr int kDayIndex = 4;

// ---- hot buttons and font texts

// The hot button bar's texts: "OpLvl2HotBtnBar" (command names, ','), "OpLvl2HotBtnVisNames"
// (command~display name, ',') and "OpLvl2HotBtnColors" (command~first~second, decimal). Entries
// with too few pieces are skipped; a later entry wins.
struct HotButtonTexts {
  std::vector<std::string> bar;
  std::vector<std::string> colorSpecs;
  std::map<std::string, std::string> displayNames;  // command name to display name
  std::map<std::string, std::string> commandNames;  // display name to command name
  std::map<std::string, std::pair<uint32_t, uint32_t>> colors;
};
HotButtonTexts ReadHotButtonTexts(std::string_view bar, std::string_view displayNames, std::string_view colors);

// How n buttons share rows when `fit` fit in one: `columns` per full row, `fullRows` of them,
// and a shorter last row of `lastRow` buttons (0: none).
struct HotButtonGrid {
  int columns = 0, fullRows = 0, lastRow = 0;
  int Rows() const { return fullRows + (lastRow > 0 ? 1 : 0); }
};
HotButtonGrid BalanceHotButtons(int n, int fit);
// The buttons' cells in bar order, rows of rowHeight from `top`, each row `width` wide from
// `left`; a row's last cell takes the remainder of the width.
std::vector<plat::RECT> HotButtonCells(const HotButtonGrid& grid, int left, int top, int width, int rowHeight);

// A five-piece font text: face, size in points, "italic", "bold", colour (decimal COLORREF).
struct FontText {
  std::string face;
  double points = 0;
  bool italic = false, bold = false;
  uint32_t colour = 0;
};
// Fewer than five pieces: none. The size is rounded to three decimals; style and weight count
// only when exactly "italic" and "bold".
std::optional<FontText> ReadFontText(std::string_view text);
// The text's first four pieces with the colour as the fifth.
std::string FontTextWithColour(std::string_view text, uint32_t colour);

// The quantity keys: +1 raise (period or Delete), -1 lower (comma), 0 another key; the key's
// code is taken without its top bit.
int QuantityKeyDirection(uint32_t virtualKey);
// The quantity after a signed share step: a step of at least a contract's shares counts in
// contracts; never below 1.
int32_t StepQuantity(int32_t quantity, int64_t step, int32_t contractSize);

// The entry before (up) or after (down) index in a list of count, wrapping at both ends.
int WrapListStep(int index, int count, bool up);

// ---- option choice over a chain

using Chain = std::vector<std::shared_ptr<const nborders::OptionInfo>>;
constexpr double kStrikeTolerance = nbrt::kPriceTolerance;

// The chain option of the root, expiry (market-zone midnight ticks) and side whose strike is
// nearest the price (the first of equally near ones); null when none.
std::shared_ptr<const nborders::OptionInfo> NearestOption(const Chain& chain, std::string_view root, int64_t expiry, char side,
                                               double price);
// The strike shown before one is chosen: the highest strike strictly below the price.
std::optional<double> ProposedStrike(const std::set<double>& strikes, double price);
// The first chain option of the root, expiry, strike (within the tolerance; a strike of 0 matches
// every strike) and side.
std::shared_ptr<const nborders::OptionInfo> FindOption(const Chain& chain, std::string_view root, int64_t expiry, double strike,
                                            char side);
// The underlier without one leading '.'.
std::string_view StandardRoot(std::string_view underlier);
std::string StrikeText(double strike);
// Two to four decimals.
std::string TicketPriceText(double price);

// ---- the order ticket

// The settings the ticket starts from.
struct TicketDefaults {
  int32_t quantity = 1;             // "OOEDefltQty"
  std::string route = "SMRT";       // "OOEDefltMkt"
  int32_t timeInForce = nbrt::kTifDay;    // "OOEDefltTIF"
  std::string orderType = "Limit";  // "OOEDefltOrderType"
  std::string optionMarkets = "CITI";
  std::string gtcRoute = "SMRT";    // "GTCOrderMarketOptions"
  bool gtcAllowed = false;          // "UserRightsAllowGTCOrders"
};

struct Ticket {
  explicit Ticket(const TicketDefaults& defaults = {});

  // Back to the defaults (the second price emptied, a market order shows "Market").
  void Reset(const TicketDefaults& defaults);
  // A decimal integer; empty or below 1 becomes the larger of 1 and its absolute value.
  void SetQuantity(std::string_view text);
  void SetPrice(std::string_view text);
  void SetStopPrice(std::string_view text);
  // The first price moved by delta, never below 0.
  void StepPrice(double delta);
  void ChooseOrderType(int index);
  void ChooseRoute(int index);
  // GTC moves the route to the GTC route.
  void ChooseTimeInForce(int index);
  // Fills the ticket from an option command's terms; a time in force not listed is "Day".
  void ApplyCommandTerms(const nbcommands::OL2CommandCheck& terms);
  // A book line clicked with the click mode's bits: 1 its price, 2 its market as the route
  // (else "SMRT" when listed, else the first route), 4 its size as the quantity. A size of 0
  // changes nothing.
  void ApplyBookClick(uint32_t clickMode, double linePrice, int32_t size, const std::string& mmid);
  nbcommands::OL2CommandCheck BuildTerms(bool buy) const;
  // The painter's send rule: a price (or a market order) and, for a stop limit, a second price.
  bool CanSend() const;
  // Why an order cannot go now: the GTC route rule, or no route at all; empty when it can.
  std::string SendRefusal() const;

  std::vector<std::string> routes;
  std::vector<std::string> orderTypes{"Limit", "Market", "Stop", "Stop Limit"};
  std::vector<std::string> tifNames;
  std::vector<int32_t> tifValues;
  std::string gtcRouteName;
  int gtcRouteIndex = 0;
  int defaultRouteIndex = 0;

  std::string quantityText, priceText, stopPriceText;
  int32_t quantity = 1;
  double price = 0;
  double stopPrice = 0;
  int orderTypeIndex = 0;
  int routeIndex = 0;
  int tifIndex = kDayIndex;
  int32_t tifValue = nbrt::kTifDay;
  bool priceIsMarket = false;
  bool stopShown = false;
  bool pickSideBuy = true;
  bool layoutPending = false;

  std::string RouteText() const;
  const std::string& OrderTypeText() const { return orderTypes[orderTypeIndex]; }
  const std::string& TifText() const { return tifNames[tifIndex]; }
};

}  // namespace optionsquote

}  // namespace nbui::options
