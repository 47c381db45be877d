#pragma once
// Where windows read and replace the user's stored watchlists: the whole map is one value of
// the configuration, copied out, changed and stored back whole. Each call names the
// configuration it reads (the caller's handed one). User-interface thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "config/QVConfigWindows.h"

namespace nbconfig { class QVConfig; }

namespace nbui::watchlist {

class UIState {
 public:
  using Map = nbconfig::ConfigValueWatchlists::Map;

  // The stored map (an empty one without a configuration).
  static const Map& Watchlists(nbconfig::QVConfig* config);
  // The names of the lists open watchlist windows show, each once: those on the desktop
  // page first, then the others.
  static std::vector<std::string> GetWatchlists(int32_t page);
  // Appends the symbols the named list lacks (it is made when missing), stores the map and
  // has the windows that show the list reload it.
  static void AddSymbolsToWatchlist(nbconfig::QVConfig* config, const std::string& name,
                                    const std::vector<std::string>& symbols);
  static void SetWatchlists(nbconfig::QVConfig* config, Map map) { StoreWatchlists(config, std::move(map), -1); }
  // Drops lists without name and lines, names every list by its key and counts its symbol
  // lines; nothing more when the result equals the stored map. Mode -1 sends as the setting
  // does, 0 sends, a positive mode keeps the change local.
  static void StoreWatchlists(nbconfig::QVConfig* config, Map map, int32_t mode);
};

}  // namespace nbui::watchlist
