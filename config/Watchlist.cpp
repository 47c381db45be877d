#include "config/Watchlist.h"

#include "config/ConfigText.h"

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
  cfgtext::WriteEscaped(out, text, cfgtext::EscapeSet{guard}, cfgtext::InvalidUtf8::kKeep);
}
}  // namespace

std::vector<WatchlistItem> ParseWatchlistItems(std::string_view text) {
  std::vector<WatchlistItem> items;
  if (text.empty() || text == "--EMPTY") return items;
  for (std::string_view piece : Split(text, '/')) {
    std::string item = cfgtext::ReadEscaped(piece);
    WatchlistItem wi;
    for (std::string_view f : Split(item, ':')) wi.fields.push_back(cfgtext::ReadEscaped(f));
    items.push_back(std::move(wi));
  }
  return items;
}

std::string WatchlistItemsText(const std::vector<WatchlistItem>& items) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    std::string item;
    for (size_t f = 0; f < items[i].fields.size(); ++f) {
      if (f) item += ':';
      AppendEscaped(item, items[i].fields[f], U':');
    }
    if (i) out += '/';
    AppendEscaped(out, item, U'/');
  }
  return out;
}

bool Watchlist::GetField(int32_t index, std::string& out) const {
  if (index == 0) {
    out = name;
    return true;
  }
  if (index == 1) {
    out = WatchlistItemsText(items);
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
