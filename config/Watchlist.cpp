#include "config/Watchlist.h"

#include <algorithm>
#include <cmath>

#include "config/ConfigText.h"
#include "runtime/PriceGrid.h"
#include "runtime/TextHelpers.h"
#include "runtime/TimeInForce.h"

namespace nbconfig {

using nbrt::FormatFixed2;
using nbrt::ParseDouble;
using nbrt::kTifDay;
using nbrt::kTifGoodTillClose;

namespace {
// Pieces of a text split at every `sep`; a trailing empty piece is dropped.
std::vector<std::string_view> Split(std::string_view text, char sep) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(sep, start);
    if (at == std::string_view::npos) {
      if (start < text.size()) out.push_back(text.substr(start));
      return out;
    }
    out.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

void AppendEscaped(std::string& out, std::string_view text, char32_t guard) {
  cfgtext::WriteEscaped(out, text, cfgtext::EscapeSet{guard});
}

// Blanks skipped, an optional sign, then digits; 0 without a digit.
int32_t ParseInt(std::string_view text, bool& digits) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t v = 0;
  digits = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    digits = true;
    v = std::min<int64_t>(v * 10 + (text[i] - '0'), int64_t{1} << 40);
  }
  v = negative ? -v : v;
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

std::string DoubleText(double v) {
  std::string out;
  FormatFixed2(out, v);
  return out;
}

bool IsSymbolItem(const WatchlistItem& item) { return item.type != 0; }
}  // namespace

std::string PriceBaseName(int32_t code) {
  static const char* const kNames[] = {"abs",  "bid",  "ask",  "mid",  "last",  "open",  "close",
                                       "rbid", "rask", "rmid", "rlast", "ropen", "rclose"};
  return code >= 0 && code <= 12 ? kNames[code] : std::string();
}

const std::map<std::string, int32_t>& PriceBaseFromName() {
  static const std::map<std::string, int32_t> names = [] {
    std::map<std::string, int32_t> m;
    for (int32_t code = 0; code <= 12; ++code) m[PriceBaseName(code)] = code;
    return m;
  }();
  return names;
}

double RoundWatchlistPrice(double value, int decimals) {
  if (decimals < 0 || decimals > 8 || !std::isfinite(value)) return value;
  const double scaled = value * std::pow(10.0, decimals + 1);
  if (std::fabs(scaled) > 9e18) return value;
  int64_t t = static_cast<int64_t>(scaled);
  t += value < 0 ? -5 : 5;
  t /= 10;
  return static_cast<double>(t) / std::pow(10.0, decimals);
}

bool WatchlistItem::GetField(int32_t n, std::string& out) const {
  const bool extras = !extraFields.empty();
  const bool sideOn = side != 0 || extras;
  const bool baseOn = priceBase != 0 || sideOn;
  const bool sizeOn = size != 0 || baseOn;
  const bool priceOn = price != 0.0 || sizeOn;  // a NaN is not 0.0
  const bool offsetOn = offset != 0.0 || priceOn;
  const bool typeOn = type != 1 || offsetOn;
  switch (n) {
    case 0: out = symbol; return true;
    case 1:
    case 2:
      if (!typeOn) return false;
      out = std::to_string(type);
      return true;
    case 3:
      if (!offsetOn) return false;
      out = DoubleText(offset);
      return true;
    case 4:
      if (!priceOn) return false;
      out = DoubleText(price);
      return true;
    case 5:
      if (!sizeOn) return false;
      out = std::to_string(size);
      return true;
    case 6:
      if (!baseOn) return false;
      out = std::to_string(priceBase);
      return true;
    case 7:
      if (!sideOn) return false;
      out = std::to_string(side);
      return true;
    default: {
      auto it = extraFields.find(n);
      if (it == extraFields.end()) return false;
      out = it->second;
      return true;
    }
  }
}

void WatchlistItem::SetField(int32_t n, std::string_view text) {
  bool digits = false;
  switch (n) {
    case 0: symbol = std::string(text); break;
    case 1: {
      const int32_t v = ParseInt(text, digits);
      if (digits && (v == 0 || v == 1)) type = v;
      break;
    }
    case 2: break;
    case 3: offset = ParseDouble(text); break;
    case 4: price = ParseDouble(text); break;
    case 5: size = ParseInt(text, digits); break;
    case 6: priceBase = ParseInt(text, digits); break;
    case 7: side = ParseInt(text, digits); break;
    default:
      if (n >= 8) extraFields[n] = std::string(text);
      break;
  }
}

double WatchlistItem::ResolvePrice(const WatchlistQuotePrices& p) const {
  double open = p.open, last = p.last, bid = p.bid, ask = p.ask;
  const double close = p.close;
  if (open == 0) open = close;
  if (last == 0) last = close;
  if (bid == 0) bid = last;
  if (ask == 0) ask = last;
  const int decimals = PriceGrid::Decimals((last != 0 && PriceGrid::IsSubDollar(last)) || p.marketCode == "O");
  using namespace watchlist_price;
  double base = 0;
  switch (priceBase) {
    case kAbs: return RoundWatchlistPrice(price, 7);
    case kBid: case kRBid: base = bid; break;
    case kAsk: case kRAsk: base = ask; break;
    case kMid: case kRMid: base = (bid + ask) / 2; break;
    case kLast: case kRLast: base = last; break;
    case kOpen: case kROpen: base = open; break;
    case kClose: case kRClose: base = close; break;
    default: return 0;
  }
  if (priceBase <= kClose) return RoundWatchlistPrice(base + offset, 7);
  return RoundWatchlistPrice(base * (1 + offset), decimals);
}

bool WatchlistItem::operator==(const WatchlistItem& o) const {
  return symbol == o.symbol && colour == o.colour && type == o.type && offset == o.offset && price == o.price &&
         size == o.size && priceBase == o.priceBase && side == o.side;
}

bool WatchlistItem::operator<(const WatchlistItem& o) const {
  if (const int c = symbol.compare(o.symbol)) return c < 0;
  if (colour != o.colour) return colour < o.colour;
  return type < o.type;
}

std::string FormatWatchlistItems(const std::vector<WatchlistItem>& items) {
  std::string out, item, field;
  for (size_t i = 0; i < items.size(); ++i) {
    item.clear();
    for (int32_t f = 0; items[i].GetField(f, field); ++f) {
      if (f) item += ':';
      AppendEscaped(item, field, U':');
    }
    if (i) out += '/';
    AppendEscaped(out, item, U'/');
  }
  return out;
}

std::vector<WatchlistItem> ParseWatchlistItems(std::string_view text) {
  std::vector<WatchlistItem> items;
  if (text == "--EMPTY") return items;
  for (std::string_view piece : Split(text, '/')) {
    const std::string item = cfgtext::ReadEscaped(piece);
    WatchlistItem wi;
    int32_t n = 0;
    for (std::string_view f : Split(item, ':')) wi.SetField(n++, cfgtext::ReadEscaped(f));
    items.push_back(std::move(wi));
  }
  return items;
}

std::pair<size_t, size_t> FindWatchlistSection(const std::vector<WatchlistItem>& items, int64_t index) {
  if (index < 0 || static_cast<uint64_t>(index) >= items.size()) return {0, items.size()};
  size_t first = static_cast<size_t>(index);
  if (!IsSymbolItem(items[first])) ++first;
  size_t last = first;
  while (first > 0 && IsSymbolItem(items[first - 1])) --first;
  while (last < items.size() && IsSymbolItem(items[last])) ++last;
  return {first, last};
}

bool WatchlistSectionContains(const std::vector<WatchlistItem>& items, const WatchlistItem& item, int64_t index) {
  const auto [first, last] = FindWatchlistSection(items, index);
  for (size_t i = first; i < last; ++i)
    if (items[i].symbol == item.symbol && items[i].type == item.type) return true;
  return false;
}

bool InsertWatchlistItem(std::vector<WatchlistItem>& items, const WatchlistItem& item, int64_t index) {
  const bool inside = index >= 0 && static_cast<uint64_t>(index) < items.size();
  const size_t at = inside ? static_cast<size_t>(index) : items.size();
  if (item.type == 0) {
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), item);
    return true;
  }
  if (WatchlistSectionContains(items, item, index)) return false;
  const auto [first, last] = FindWatchlistSection(items, index);
  const bool sorted = std::is_sorted(items.begin() + static_cast<std::ptrdiff_t>(first),
                                     items.begin() + static_cast<std::ptrdiff_t>(last));
  items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), item);
  if (sorted) {
    // The section that now holds the new line.
    const auto [from, to] = FindWatchlistSection(items, static_cast<int64_t>(at));
    std::stable_sort(items.begin() + static_cast<std::ptrdiff_t>(from), items.begin() + static_cast<std::ptrdiff_t>(to));
  }
  return true;
}

bool Watchlist::GetField(int32_t index, std::string& out) const {
  if (index == 0) {
    out = name;
    return true;
  }
  if (index == 1) {
    out = FormatWatchlistItems(items);
    return true;
  }
  auto it = extraFields.find(index);
  if (it == extraFields.end()) return false;
  out = it->second;
  return true;
}

std::string Watchlist::ToText() const {
  std::string out;
  std::string field;
  for (int32_t i = 0; GetField(i, field); ++i) {
    if (i) out += ',';
    AppendEscaped(out, field, U',');
  }
  return out;
}

Watchlist Watchlist::Parse(std::string_view text) {
  Watchlist w;
  auto pieces = Split(text, ',');
  for (size_t i = 0; i < pieces.size(); ++i) {
    std::string field = cfgtext::ReadEscaped(pieces[i]);
    if (i == 0)
      w.name = std::move(field);
    else if (i == 1)
      w.items = ParseWatchlistItems(field);
    else
      w.extraFields[static_cast<int32_t>(i)] = std::move(field);
  }
  return w;
}

const ListOrderTimesInForce& ListOrderTimesInForce::Get() {
  static const ListOrderTimesInForce table = [] {
    ListOrderTimesInForce t;
    const std::pair<const char*, int32_t> entries[] = {{"IOC", 0},       {"30 seconds", 30}, {"1 minute", 60},
                                                       {"3 minutes", 180}, {"4m 50s", 290},    {"1 hour", 3600},
                                                       {"Day", kTifDay},   {"Market Day", kTifGoodTillClose}};
    for (const auto& [caption, seconds] : entries) {
      t.secondsByCaption[caption] = seconds;
      t.captions.push_back(caption);
      t.secondsTexts.push_back(std::to_string(seconds));
    }
    return t;
  }();
  return table;
}

}  // namespace nbconfig
