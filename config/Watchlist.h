#pragma once
// The saved form of one watchlist: name, items, symbol count and extra fields.
// Watchlist text: fields joined by "," (each escaped for ","): 0 the name, 1 the item list,
// then the extra fields 2, 3, ... as long as their indexes are consecutive.
// Item list: items joined by "/", item fields by ":" (fields escaped for ":", items for "/");
// empty, or "--EMPTY", for none.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct WatchlistItem {
  std::vector<std::string> fields;
  bool operator==(const WatchlistItem&) const = default;
};

std::vector<WatchlistItem> ParseWatchlistItems(std::string_view text);
std::string WatchlistItemsText(const std::vector<WatchlistItem>& items);

struct Watchlist {
  Watchlist() = default;
  explicit Watchlist(std::string n) : name(std::move(n)) {}

  std::string name;
  std::vector<WatchlistItem> items;
  int32_t symbolCount = 0;
  std::map<int32_t, std::string> extraFields;

  bool operator==(const Watchlist&) const = default;

  // Field 0 the name, 1 the item list text, 2 and above an extra field; false when absent.
  bool GetField(int32_t index, std::string& out) const;
  std::string ToText() const;
  static Watchlist Parse(std::string_view text);
};
