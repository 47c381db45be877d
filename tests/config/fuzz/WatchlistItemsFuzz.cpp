// Fuzz entry over the item list parser of watchlists: nothing may crash or read out of
// bounds, and what is read writes a text that reads back to the same lines (less the bytes
// that are not UTF-8, which the writer drops). Built as a
// libFuzzer target with -DNB_FUZZ=ON under clang; the corpus is replayed by the ordinary tests.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "config/ConfigText.h"
#include "config/Watchlist.h"

using nbconfig::FormatWatchlistItems;
using nbconfig::ParseWatchlistItems;
using nbconfig::Watchlist;
using nbconfig::WatchlistItem;

namespace {
void Require(bool ok) {
  if (!ok) std::abort();
}
// The text as the writer keeps it: bytes that do not start UTF-8 are dropped.
std::string Utf8Only(const std::string& text) {
  std::string escaped;
  nbconfig::cfgtext::WriteEscaped(escaped, text, {});
  return nbconfig::cfgtext::ReadEscaped(escaped);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<WatchlistItem> items = ParseWatchlistItems(text);
  // Lines that write nothing at the end of the list are not read back (an empty last piece).
  while (!items.empty() && FormatWatchlistItems({items.back()}).empty()) items.pop_back();
  const std::string written = FormatWatchlistItems(items);
  const std::vector<WatchlistItem> back = ParseWatchlistItems(written);
  Require(back.size() == items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    Require(back[i].symbol == Utf8Only(items[i].symbol) && back[i].type == items[i].type);
    Require(back[i].extraFields.size() <= items[i].extraFields.size());
  }
  // A number that writes as 0.00 reads back as the default and is left out the next time;
  // from then on the text stays as it is.
  const std::string again = FormatWatchlistItems(back);
  Require(FormatWatchlistItems(ParseWatchlistItems(again)) == again);
  Watchlist list("L,\\/");
  list.items = items;
  Require(Watchlist::Parse(list.ToText()).name == list.name);
  return 0;
}
