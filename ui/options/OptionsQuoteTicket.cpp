/*
 * Turns settings text, option chains and user input into plain values for an options quote window,
 * without touching a window itself. Text helpers split separator-joined settings into views or
 * string copies, and the flag, font and hot button readers build on them. Chain functions filter
 * options by root, expiry and side before comparing strikes. Ticket keeps each typed text next to
 * its parsed number and each list choice as an index, so its methods must change both together.
 * Reset fills the route and time-in-force lists that the later choices index; CanSend and
 * SendRefusal judge the resulting state, and BuildTerms copies it out without checking it.
 */
#include "ui/options/OptionsQuoteTicket.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "Business/orders/SymData.h"
#include "common/StringToInt.h"
#include "runtime/TextHelpers.h"

using nborders::OptionInfo;

using plat::RECT;
using nbcommands::OL2CommandCheck;
namespace nbui::options {

using nbrt::AppendFixed;
using nbrt::ParseDouble;
using nbrt::kTifDay;
using nbrt::kTifFillOrKill;
using nbrt::kTifGoodTillCanceled;
using nbrt::kTifImmediateOrCancel;

using nbcommon::StringToInt;

namespace optionsquote {

// The position in kKeys is the returned code, so reordering the list changes what callers receive.
// An unknown key ends up the same as "ask".
uint8_t ParsePriceBase(std::string_view key) {
  static constexpr std::string_view kKeys[] = {"bid",
                                               "ask",
                                               "mid",
                                               "last",
                                               "prev_close",
                                               "position_price",
                                               "position_cost_basis",
                                               "position_price_percent",
                                               "position_cost_basis_percent"};
  for (uint8_t i = 0; i < std::size(kKeys); ++i)
    if (key == kKeys[i]) return i;
  return 1;
}

namespace {

// The pieces are views into text, so the text must outlive them, and array entries from the
// returned count on are not written. "+1+0" split at '+' gives "", "1" and "0". Once N pieces are
// filled, the rest of the text is dropped.
template <size_t N>
int SplitAt(std::string_view text, char separator, std::array<std::string_view, N>& pieces) {
  int count = 0;
  size_t start = 0;
  while (count < static_cast<int>(N)) {
    const size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      if (start < text.size()) pieces[count++] = text.substr(start);
      break;
    }
    pieces[count++] = text.substr(start, at - start);
    start = at + 1;
  }
  return count;
}

// Takes the four bytes from lowest to highest. The cast to unsigned keeps the shifts free of sign
// extension for negative values.
uint64_t Fnv1a(int32_t value) {
  uint64_t h = 0xCBF29CE484222325ull;
  const auto u = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) h = (h ^ ((u >> (8 * i)) & 0xFF)) * 0x100000001B3ull;
  return h;
}

}  // namespace

int SplitAtComma(std::string_view text, std::array<std::string_view, 6>& pieces) { return SplitAt(text, ',', pieces); }
int SplitAtPlus(std::string_view text, std::array<std::string_view, 7>& pieces) { return SplitAt(text, '+', pieces); }

// Each value is hashed on its own, then the high and low halves are multiplied with offsets, and
// the sums wrap modulo 2^64. The two values use different constants, so the order of the pair
// matters.
uint64_t HashIntPair(int32_t first, int32_t second) {
  const uint64_t h1 = Fnv1a(second), h2 = Fnv1a(first);
  return ((h1 >> 32) - 0x265ED431E863CD0Dull) * ((h1 & 0xFFFFFFFFull) - 0x06066DD86E7082F8ull) +
         ((h2 >> 32) - 0x08086C09BACDCB34ull) * ((h2 & 0xFFFFFFFFull) + 0x0450B00FD8687EFBull);
}

namespace {

// Every piece between the separators, empty ones too; none for an empty text.
std::vector<std::string> Pieces(std::string_view text, char separator) {
  std::vector<std::string> out;
  if (text.empty()) return out;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    // Unlike SplitAt, this keeps an empty piece after a final separator: "a," gives "a" and ""
    // here, but only "a" there. The pieces are copies, so they may outlive the text.
    out.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return out;
}

// Text that does not start with a number gives 0, and characters after the digits are ignored.
uint32_t Decimal(const std::string& text) { return static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 10)); }

}  // namespace

HotButtonTexts ReadHotButtonTexts(std::string_view bar, std::string_view displayNames, std::string_view colors) {
  HotButtonTexts t;
  t.bar = Pieces(bar, ',');
  for (const std::string& entry : Pieces(displayNames, ',')) {
    const std::vector<std::string> p = Pieces(entry, '~');
    if (p.size() < 2) continue;
    t.displayNames[p[0]] = p[1];
    // The reverse map lets a shown name lead back to its command. When two commands share a
    // display name, it holds the later one.
    t.commandNames[p[1]] = p[0];
  }
  // colorSpecs keeps every entry as stored, including those too short to reach the colors map
  // below.
  t.colorSpecs = Pieces(colors, ',');
  for (const std::string& entry : t.colorSpecs) {
    const std::vector<std::string> p = Pieces(entry, '~');
    if (p.size() < 3) continue;
    t.colors[p[0]] = {Decimal(p[1]), Decimal(p[2])};
  }
  return t;
}

HotButtonGrid BalanceHotButtons(int n, int fit) {
  HotButtonGrid g;
  if (n <= 0) return g;
  fit = std::max(1, fit);
  // Everything fits in one row. A fit below 1 was raised to 1 just above, so a very narrow bar
  // still gets a column.
  if (fit >= n) return {n, 1, 0};
  int c = std::max(n / 2, fit);
  int rows = 2;
  if (c > fit) {
    rows = c - fit + 2;
    c = fit;
  }
  int full = rows, last = 0;
  if (rows * c > n) {
    full = rows - 1;
    last = n - full * c;
  } else if (rows * c < n) {
    last = n - rows * c;
  }
  // Narrower rows until the short row is no more than a row's count of cells shorter.
  while (last > 0 && c > 1 && c - last > full) {
    --c;
    last += full;
  }
  // A short row that has grown to full width counts as a full row: n = 4 with fit = 3 goes from 3
  // + 1 to 2 + 2 and returns two full rows and no last row.
  if (last == c) {
    ++full;
    last = 0;
  }
  return {c, full, last};
}

std::vector<RECT> HotButtonCells(const HotButtonGrid& g, int left, int top, int width, int rowHeight) {
  std::vector<RECT> cells;
  auto row = [&](int count, int y) {
    // Integer division leaves a remainder that the last cell absorbs: three cells in a width of
    // 100 are 33, 33 and 34 wide. The count must not be 0, which the checks on columns and lastRow
    // below ensure.
    const int w = width / count;
    for (int i = 0; i < count; ++i) {
      const int x = left + i * w;
      cells.push_back(RECT{x, y, x + w + (i == count - 1 ? width % count : 0), y + rowHeight});
    }
  };
  for (int j = 0; j < g.fullRows && g.columns > 0; ++j) row(g.columns, top + j * rowHeight);
  if (g.lastRow > 0) row(g.lastRow, top + g.fullRows * rowHeight);
  return cells;
}

int QuantityKeyDirection(uint32_t virtualKey) {
  // Dropping the top bit folds the comma and period virtual keys, 188 and 190, onto 60 and 62. The
  // values 44 and 46 are the character codes of comma and period, and 46 is also the Delete key.
  const uint32_t k = virtualKey & 0x7F;
  if (k == 44 || k == 60) return -1;
  if (k == 46 || k == 62) return 1;
  return 0;
}

int32_t StepQuantity(int32_t quantity, int64_t step, int32_t contractSize) {
  // With a contract size of 100, a step of 500 becomes 5 and -250 becomes -2, while 50 stays 50. A
  // contract size of 0 or less leaves the step as it is.
  if (contractSize > 0 && std::llabs(step) >= contractSize) step /= contractSize;
  // The sum is formed in 64 bits, so a large quantity plus a step is clamped to the 32-bit maximum
  // instead of overflowing.
  return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(quantity) + step, 1, INT32_MAX));
}

int WrapListStep(int index, int count, bool up) {
  if (count <= 0) return 0;
  // The remainder of a negative number is negative in C++, hence the added count: up from 0 in a
  // list of 5 gives -1, then 4.
  return ((index + (up ? -1 : 1)) % count + count) % count;
}

std::optional<FontText> ReadFontText(std::string_view text) {
  const std::vector<std::string> p = Pieces(text, ',');
  if (p.size() < 5) return std::nullopt;
  FontText f;
  f.face = p[0];
  // A size that is not a number reads as 0; 9.12345 becomes 9.123.
  f.points = std::round(std::strtod(p[1].c_str(), nullptr) * 1000.0) / 1000.0;
  f.italic = p[2] == "italic";
  f.bold = p[3] == "bold";
  f.colour = Decimal(p[4]);
  return f;
}

std::string FontTextWithColour(std::string_view text, uint32_t colour) {
  const std::vector<std::string> p = Pieces(text, ',');
  std::string out;
  // Missing pieces are written as empty ones so that the colour stays in fifth place: "A" with
  // colour 255 becomes "A,,,,255".
  for (size_t i = 0; i < 4; ++i) out += (i < p.size() ? p[i] : std::string()) + ",";
  return out + std::to_string(colour);
}

std::string DefaultViewSettings(const ViewFlags& f) {
  std::string text;
  // The order here must match the piece numbers in ReadViewSettings and the flag array in
  // ToggleViewSetting. Five flags of two characters give the length of ten that
  // CompleteViewSettings tests for.
  for (bool on : {f.ticket, f.prints, f.greeks, f.position, f.hotButtons}) text += on ? "+1" : "+0";
  return text;
}

std::string CompleteViewSettings(std::string text) {
  if (text.size() < 10) text += "+0";
  return text;
}

ViewFlags ReadViewSettings(std::string_view text) {
  std::array<std::string_view, 7> pieces;
  const int n = SplitAtPlus(text, pieces);
  auto on = [&](int i) { return i < n && pieces[i] == "1"; };
  // The text starts with '+', so piece 0 is empty and the flags begin at piece 1. A flag with no
  // piece reads as off.
  return {on(1), on(2), on(3), on(4), on(5)};
}

std::string ToggleViewSetting(std::string_view text, int flag) {
  std::string completed = CompleteViewSettings(std::string(text));
  ViewFlags f = ReadViewSettings(completed);
  bool* flags[] = {&f.ticket, &f.prints, &f.greeks, &f.position, &f.hotButtons};
  if (flag >= 0 && flag < 5) *flags[flag] = !*flags[flag];
  // The text is rebuilt from the five flags, so anything else in the stored text is dropped, even
  // when the flag number is out of range and nothing is switched.
  return DefaultViewSettings(f);
}

bool OrderMatchesBookMarket(std::string_view market, std::string_view contra, std::string_view mmid) {
  if (mmid == market || mmid == contra) return true;
  // The partner rule runs one way: an "ISLD" contra matches a "NSDQ" row, but an "INCA" row does
  // not match an "ISLD" contra.
  return (contra == "INCA" && (mmid == "ISLD" || mmid == "NSDQ")) || (contra == "ISLD" && mmid == "NSDQ") ||
         (contra == "NOCI" && mmid == "EDGX");
}

std::string ParseOptionRoot(std::string_view symbol) {
  if (symbol.empty() || symbol[0] != '!') return {};
  const size_t slash = symbol.find('/');
  return slash == std::string_view::npos ? std::string() : std::string(symbol.substr(1, slash - 1));
}

// ---- option choice

namespace {
std::string_view RootOf(const OptionInfo& o) {
  // An option without a root object compares as an empty root, so it is skipped whenever a real
  // root is asked for.
  return o.root ? std::string_view(o.root->root) : std::string_view();
}
}  // namespace

std::string_view StandardRoot(std::string_view underlier) {
  return !underlier.empty() && underlier[0] == '.' ? underlier.substr(1) : underlier;
}

std::shared_ptr<const OptionInfo> NearestOption(const Chain& chain, std::string_view root, int64_t expiry, char side,
                                               double price) {
  std::shared_ptr<const OptionInfo> best;
  double distance = DBL_MAX;
  for (const auto& o : chain) {
    if (!o || RootOf(*o) != root || o->expiry != expiry || o->putCall != side) continue;
    const double d = std::fabs(o->strike - price);
    // The strict comparison keeps the first of two equally near strikes, so the chain's order
    // decides ties.
    if (d < distance) {
      distance = d;
      best = o;
    }
  }
  return best;
}

std::optional<double> ProposedStrike(const std::set<double>& strikes, double price) {
  std::optional<double> best;
  // The starting distance is also a limit: a strike 99999.99 or more below the price is not
  // proposed. With strikes 95, 100 and 105 and a price of 100, the result is 95.
  double distance = 99999.99;
  for (double s : strikes) {
    if (!(s < price)) continue;
    if (price - s < distance) {
      distance = price - s;
      best = s;
    }
  }
  return best;
}

std::shared_ptr<const OptionInfo> FindOption(const Chain& chain, std::string_view root, int64_t expiry, double strike,
                                            char side) {
  // A strike near 0 stands for "not chosen", and the first option matching root, expiry and side
  // is then returned.
  const bool anyStrike = std::fabs(strike) < kStrikeTolerance;
  for (const auto& o : chain) {
    if (!o || RootOf(*o) != root || o->expiry != expiry || o->putCall != side) continue;
    if (anyStrike || std::fabs(o->strike - strike) < kStrikeTolerance) return o;
  }
  return nullptr;
}

std::string StrikeText(double strike) {
  std::string text;
  AppendFixed(text, strike, 2, 2);
  return text;
}

std::string TicketPriceText(double price) {
  std::string text;
  AppendFixed(text, price, 2, 4);
  return text;
}

// ---- ticket

Ticket::Ticket(const TicketDefaults& defaults) { Reset(defaults); }

// Rebuilds the lists first, because the route and time-in-force indexes set further down are
// positions in them.
void Ticket::Reset(const TicketDefaults& d) {
  // tifNames and tifValues are parallel and must stay in step. "Day" must stay at kDayIndex, which
  // is why GTC is appended after it.
  tifNames = {"IOC", "3 minutes", "1 hour", "FOK", "Day"};
  tifValues = {kTifImmediateOrCancel, 180, 3600, kTifFillOrKill, kTifDay};
  if (d.gtcAllowed) {
    tifNames.push_back("GTC");
    tifValues.push_back(kTifGoodTillCanceled);
  }
  routes.clear();
  for (size_t start = 0; start < d.optionMarkets.size();) {
    size_t comma = d.optionMarkets.find(',', start);
    if (comma == std::string::npos) comma = d.optionMarkets.size();
    // Empty entries between commas are skipped, so "A,,B" gives two routes.
    if (comma > start) routes.push_back(d.optionMarkets.substr(start, comma - start));
    start = comma + 1;
  }
  auto indexOf = [](const std::vector<std::string>& list, const std::string& name) {
    auto it = std::find(list.begin(), list.end(), name);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
  };
  gtcRouteName = d.gtcRoute;
  // A GTC route missing from the list falls back to index 0; gtcRouteName keeps the configured
  // name, so SendRefusal can still notice the difference.
  gtcRouteIndex = d.gtcAllowed ? std::max(0, indexOf(routes, d.gtcRoute)) : 0;
  defaultRouteIndex = std::max(0, indexOf(routes, d.route));

  SetQuantity(std::to_string(d.quantity));
  priceText.clear();
  price = 0;
  stopPriceText.clear();
  stopPrice = 0;
  auto tif = std::find(tifValues.begin(), tifValues.end(), d.timeInForce);
  // A stored time in force that is not listed, such as GTC when it is not allowed, becomes Day.
  tifIndex = tif == tifValues.end() ? kDayIndex : static_cast<int>(tif - tifValues.begin());
  tifValue = tifValues[tifIndex];
  orderTypeIndex = std::max(0, indexOf(orderTypes, d.orderType));
  routeIndex = defaultRouteIndex;
  priceIsMarket = orderTypeIndex == 1;
  stopShown = orderTypeIndex > 1;
  if (priceIsMarket) priceText = "Market";
  layoutPending = false;
}

void Ticket::SetQuantity(std::string_view text) {
  int32_t n = StringToInt<int32_t>(text);
  std::string shown(text);
  // Accepted text is kept as typed; otherwise it is rewritten from the corrected number, so that
  // the shown text and quantity agree. A parsed -5 becomes 5.
  if (text.empty() || n < 1) {
    n = std::max<int32_t>(1, std::abs(n));
    shown = std::to_string(n);
  }
  quantityText = shown;
  quantity = n;
}

void Ticket::SetPrice(std::string_view text) {
  // With the market flag off, CanSend needs a nonzero price, so emptying the field blocks sending.
  priceIsMarket = false;
  priceText = std::string(text);
  price = text.empty() ? 0 : ParseDouble(text);
}

void Ticket::SetStopPrice(std::string_view text) {
  stopPriceText = std::string(text);
  stopPrice = text.empty() ? 0 : ParseDouble(text);
}

void Ticket::StepPrice(double delta) {
  priceIsMarket = false;
  price = std::max(0.0, price + delta);
  priceText = TicketPriceText(price);
}

void Ticket::ChooseOrderType(int index) {
  if (index < 0 || index >= static_cast<int>(orderTypes.size())) return;
  // The previous type decides what is cleared. The stop price goes only when Stop Limit is left,
  // and the first price goes on entering or leaving Market, where its text is the word "Market".
  // Switching between Limit and Stop keeps the typed price.
  const int old = orderTypeIndex;
  orderTypeIndex = index;
  if (old == 3 && index != 3) {
    stopPriceText.clear();
    stopPrice = 0;
  }
  priceIsMarket = index == 1;
  stopShown = index > 1;
  if (priceIsMarket) {
    priceText = "Market";
    price = 0;
  } else if (old == 1) {
    priceText.clear();
    price = 0;
  }
}

void Ticket::ChooseRoute(int index) {
  if (index >= 0 && index < static_cast<int>(routes.size())) routeIndex = index;
}

void Ticket::ChooseTimeInForce(int index) {
  if (index < 0 || index >= static_cast<int>(tifValues.size())) return;
  tifIndex = index;
  tifValue = tifValues[index];
  if (tifValue == kTifGoodTillCanceled && gtcRouteIndex < static_cast<int>(routes.size())) routeIndex = gtcRouteIndex;
}

void Ticket::ApplyCommandTerms(const OL2CommandCheck& terms) {
  if (!terms.valid) return;
  // This must come before the price is filled in, since changing to or from Market clears it.
  ChooseOrderType(terms.market ? 1 : terms.stop ? 2 : 0);
  priceText = TicketPriceText(terms.price);
  price = terms.price;
  priceIsMarket = terms.market;
  if (terms.market) priceText = "Market";
  stopPriceText.clear();
  stopPrice = 0;
  quantity = terms.quantity;
  quantityText = std::to_string(terms.quantity);
  auto route = std::find(routes.begin(), routes.end(), terms.route);
  routeIndex = route != routes.end()                       ? static_cast<int>(route - routes.begin())
               : terms.timeInForce == kTifGoodTillCanceled ? gtcRouteIndex
                                                           : defaultRouteIndex;
  auto tif = std::find(tifValues.begin(), tifValues.end(), terms.timeInForce);
  // Runs after the route is set, so a listed GTC overrides the command's own route with the GTC
  // route.
  ChooseTimeInForce(tif == tifValues.end() ? kDayIndex : static_cast<int>(tif - tifValues.begin()));
  pickSideBuy = terms.buy;
  layoutPending = true;
}

void Ticket::ApplyBookClick(uint32_t clickMode, double linePrice, int32_t size, const std::string& mmid) {
  if (size == 0) return;
  if (clickMode & 1) {
    std::string text;
    AppendFixed(text, linePrice, 2, 2);
    SetPrice(text);
  }
  if (clickMode & 2) {
    // Remembers where "SMRT" was seen while looking for the market maker; if it is not listed, 0
    // selects the first route.
    int smart = 0;
    bool found = false;
    for (size_t i = 0; i < routes.size() && !found; ++i) {
      if (routes[i] == "SMRT") smart = static_cast<int>(i);
      if (routes[i] == mmid) {
        routeIndex = static_cast<int>(i);
        found = true;
      }
    }
    if (!found) routeIndex = smart;
  }
  if (clickMode & 4) {
    quantity = size;
    quantityText = std::to_string(size);
  }
}

OL2CommandCheck Ticket::BuildTerms(bool buy) const {
  OL2CommandCheck t;
  // Set without any check, so callers need CanSend and SendRefusal to judge the ticket.
  t.valid = true;
  t.buy = buy;
  t.market = priceIsMarket;
  t.stop = stopShown;
  t.kind = orderTypeIndex;
  t.quantity = quantity;
  t.timeInForce = tifValue;
  t.price = price;
  t.stopPrice = stopPrice;
  t.route = RouteText();
  return t;
}

// Only Stop Limit, index 3, needs the second price; a plain Stop uses the first price alone.
bool Ticket::CanSend() const { return (priceIsMarket || price != 0) && (orderTypeIndex < 3 || stopPrice != 0); }

std::string Ticket::SendRefusal() const {
  if (routes.empty()) return "No option route: \"OptionMarkets\" lists none; the order was not sent.";
  // Compares names rather than indexes, so a GTC order is also refused when the GTC route is not
  // listed and index 0 stood in for it.
  if (tifValue == kTifGoodTillCanceled && RouteText() != gtcRouteName)
    return "GTC orders can only be sent to market " + gtcRouteName;
  return {};
}

std::string Ticket::RouteText() const {
  return routeIndex >= 0 && routeIndex < static_cast<int>(routes.size()) ? routes[routeIndex] : std::string();
}

}  // namespace optionsquote

}  // namespace nbui::options
