#pragma once
// The saved watchlists: a list of lines (symbols, index symbols, dividers and, for list order
// entry, per-line order terms) under a name, their stored text, the insertion rule that keeps
// sorted sections sorted, and the price a line resolves to for an order.
// Watchlist text: fields joined by "," (each escaped for ","): 0 the name, 1 the item list,
// then the extra fields 2, 3, ... as long as their numbers are consecutive.
// Item list: items joined by "/", item fields by ":" (fields escaped for ":", items for "/");
// empty, or "--EMPTY", for none. Trailing default fields of an item are left out.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nbconfig {

// Price bases of list order lines: 0 "abs" (the fixed price), 1 to 6 a quote price plus the
// offset, 7 to 12 the same prices times (1 + offset).
namespace watchlist_price {
enum Base : int32_t {
  kAbs = 0, kBid, kAsk, kMid, kLast, kOpen, kClose,
  kRBid, kRAsk, kRMid, kRLast, kROpen, kRClose,
  kNone = 13,  // a word no base has: resolves to no price
};
}  // namespace watchlist_price

// "abs", "bid", ... for 0 to 12; empty for any other code.
std::string PriceBaseName(int32_t code);
// Word to code (built once); callers use kNone for a word it lacks.
const std::map<std::string, int32_t>& PriceBaseFromName();

// The prices a line's order price is taken from.
struct WatchlistQuotePrices {
  double close = 0, open = 0, last = 0, bid = 0, ask = 0;
  std::string marketCode;  // the quote's security type ("O" options)
};

// Rounded half away from zero to 0 to 8 decimals; more decimals leave the value as it is.
double RoundWatchlistPrice(double value, int decimals);

class WatchlistItem {
 public:
  WatchlistItem() = default;
  WatchlistItem(std::string symbol, int32_t type) : symbol(std::move(symbol)), type(type) {}

  std::string symbol;
  uint32_t colour = 0xFFFFFF;  // not stored
  int32_t type = 1;            // 0 divider, 1 symbol line (index line when it begins with ".")
  double offset = 0;
  double price = 0;
  int32_t size = 0;
  int32_t priceBase = 0;
  int32_t side = 0;  // 0 buy, 1 sell
  std::map<int32_t, std::string> extraFields;

  // Field n as stored; false when it and every later field hold their defaults.
  bool GetField(int32_t n, std::string& out) const;
  // Field n from its stored text (type only when 0 or 1; field 2 ignored).
  void SetField(int32_t n, std::string_view text);
  // The order price of the line from the prices of its quote.
  double ResolvePrice(const WatchlistQuotePrices& prices) const;
  // Order sizes and sides as the order columns read them.
  int32_t GetOrderSize() const { return size; }
  int32_t GetSideCode() const { return side; }

  // Every field but the extra ones (a NaN differs from everything); ordering by symbol bytes,
  // colour, then type.
  bool operator==(const WatchlistItem& other) const;
  bool operator!=(const WatchlistItem& other) const { return !(*this == other); }
  bool operator<(const WatchlistItem& other) const;
};

std::string FormatWatchlistItems(const std::vector<WatchlistItem>& items);
std::vector<WatchlistItem> ParseWatchlistItems(std::string_view text);

// The run of symbol lines around index, [first, last); the whole list for an index outside it.
std::pair<size_t, size_t> FindWatchlistSection(const std::vector<WatchlistItem>& items, int64_t index);
// Whether the section at index holds a line of the item's symbol and type.
bool WatchlistSectionContains(const std::vector<WatchlistItem>& items, const WatchlistItem& item, int64_t index);
// Inserts before index (the end for an index outside the list). A symbol line already in the
// section is refused (false); a section that was in order is sorted again.
bool InsertWatchlistItem(std::vector<WatchlistItem>& items, const WatchlistItem& item, int64_t index);

class Watchlist {
 public:
  Watchlist() = default;
  explicit Watchlist(std::string n) : name(std::move(n)) {}

  std::string name;
  std::vector<WatchlistItem> items;
  uint32_t symbolCount = 0;  // symbol lines, counted whenever the map is stored; not stored
  std::map<int32_t, std::string> extraFields;

  // Name and lines.
  bool operator==(const Watchlist& other) const { return name == other.name && items == other.items; }
  bool operator!=(const Watchlist& other) const { return !(*this == other); }

  // Field 0 the name, 1 the item list text, 2 and above an extra field; false when absent.
  bool GetField(int32_t index, std::string& out) const;
  std::string ToText() const;
  static Watchlist Parse(std::string_view text);
};

// The time-in-force choices of list orders, in their order: "IOC" 0 s ... "Market Day" (good till close).
struct ListOrderTimesInForce {
  std::map<std::string, int32_t> secondsByCaption;
  std::vector<std::string> captions;
  std::vector<std::string> secondsTexts;
  static const ListOrderTimesInForce& Get();
};

}  // namespace nbconfig
