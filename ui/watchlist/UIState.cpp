#include "ui/watchlist/UIState.h"

#include <algorithm>
#include <utility>

#include "config/QVConfig.h"
#include "ui/frame/main/QVDetachedFrame.h"
#include "ui/watchlist/QVWatchlistWnd.h"

using nbui::frame::QVDetachedFrame;

namespace nbui::watchlist {
using nbconfig::ConfigValueWatchlists;
using nbconfig::QVConfig;
using nbconfig::QVConfigWindows;
using nbconfig::Watchlist;
using nbconfig::WatchlistItem;
namespace {
// The trader's one stored map, which every watchlist window and command shares.
ConfigValueWatchlists* StoredValue(QVConfig* config) {
  QVConfigWindows* windows = config ? config->Windows() : nullptr;
  return windows ? &windows->Watchlists : nullptr;
}
}  // namespace

const UIState::Map& UIState::Watchlists(QVConfig* config) {
  static const Map kNone;
  ConfigValueWatchlists* v = StoredValue(config);
  return v ? v->value : kNone;
}

std::vector<std::string> UIState::GetWatchlists(int32_t page) {
  std::vector<std::pair<int, std::string>> shown;
  QVWatchlistWndCommon::ForEachWindow([&](QVWatchlistWndCommon& w) {
    if (QVDetachedFrame* frame = w.GetDetachedFrame())
      for (int p : frame->GetPages()) shown.emplace_back(p, w.impl->WL.value);
    return false;
  });
  std::vector<std::string> names;
  const auto add = [&](const std::string& name) {
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  };
  for (const auto& [p, name] : shown)
    if (p == page) add(name);
  for (const auto& [p, name] : shown)
    if (p != page) add(name);
  return names;
}

void UIState::AddSymbolsToWatchlist(QVConfig* config, const std::string& name,
                                    const std::vector<std::string>& symbols) {
  if (name.empty() || symbols.empty()) return;
  Map lists = Watchlists(config);
  Watchlist list = lists.count(name) ? lists.at(name) : Watchlist(name);
  for (const std::string& symbol : symbols) {
    const bool present = std::any_of(list.items.begin(), list.items.end(),
                                     [&](const WatchlistItem& item) { return item.symbol == symbol; });
    if (!present) list.items.emplace_back(symbol, 1);
  }
  lists[name] = std::move(list);
  SetWatchlists(config, std::move(lists));
  QVWatchlistWndCommon::ForEachWindow([&](QVWatchlistWndCommon& w) {
    if (w.impl->WL.value == name) w.ScheduleSettingsApply();
    return false;
  });
}

void UIState::StoreWatchlists(QVConfig* config, Map map, int32_t mode) {
  std::vector<std::string> empty;
  for (auto& [key, list] : map) {
    if (list.name.empty() && list.items.empty()) {
      empty.push_back(key);
      continue;
    }
    list.symbolCount = static_cast<uint32_t>(
        std::count_if(list.items.begin(), list.items.end(), [](const WatchlistItem& i) { return i.type == 1; }));
    list.name = key;
  }
  for (const std::string& key : empty) map.erase(key);
  ConfigValueWatchlists* v = StoredValue(config);
  if (!v || v->value == map) return;
  Map previous = std::move(v->value);
  v->value = std::move(map);
  v->AssignFrom(previous, mode, true);
}

}  // namespace nbui::watchlist
