/*
 * Turns a window's registered values into one delimited text and back. Parse splits the text with
 * ReadItems and hands each item to the value registered under its key or, failing that, stores it
 * as unknown; Written gathers unknown, plain and '$' entries into one sorted map and writes that.
 * The entries are plain pointers, so the registered values must outlive the container. The
 * identities in use and the copy handlers are process-wide.
 */
#include "ui/frame/base/ConfigEmbed.h"

#include <algorithm>
#include <mutex>

#include "config/ConfigText.h"
#include "config/DelimitedReader.h"
#include "config/DelimitedWriter.h"
#include "config/QVConfigLayout.h"

namespace nbui::frame {

using nbconfig::DelimitedReader;
using nbconfig::DelimitedWriter;
using nbconfig::Value;
using nbconfig::WindowIdFromText;
using nbconfig::WindowIdText;
namespace cfgtext = nbconfig::cfgtext;
// Text ending in '#' is read as base 36, other text as a signed number: "1Z#" gives 1 * 36 + 35 =
// 71. The digits are read unsigned and then cast, which is how "1Z141Z3#" becomes -1. OnChanged
// runs even when the identity stays the same, unlike in Set.
void ValueEmbedId::LoadText(std::string_view text) {
  const bool idText = !text.empty() && text.back() == '#';
  id = idText ? static_cast<int32_t>(ConfigEmbed::ReadIdText(text)) : static_cast<int32_t>(cfgtext::ParseSignedText(text));
  OnChanged();
}

void ValueEmbedId::AssignFrom(const Value& other) {
  if (auto* o = dynamic_cast<const ValueEmbedId*>(&other)) Set(o->id);
}

std::string ValueEmbedId::ToText() const { return ConfigEmbed::IdText(id); }

bool ValueEmbedId::Set(int32_t v) {
  if (v == id) return false;
  id = v;
  OnChanged();
  return true;
}

void EmbedBaseSettings::Register(ConfigEmbed& embed, std::string_view name, bool link) {
  Name.defaultValue = std::string(name);
  Name.Set(std::string(name));
  LK.SetDefault(link);
  embed.AddEntry("Name", &Name, 2);
  embed.AddEntry("DEF", &DEF, 2);
  embed.AddEntry("LI", &LI, 2);
  embed.AddEntry("LK", &LK, 2);
  embed.AddEntry("FCMD", &FCMD, 2);
  embed.AddEntry("OS", &OS, 2);
}

namespace {

template <class V>
void AddTo(std::vector<ConfigEmbed::Level<V>>& levels, const std::string& key, V* value, int32_t level) {
  // A new level goes to the end whatever its number, so the search order is the registration
  // order: with level 2 registered before 0, a key in both is found at 2.
  auto it = std::find_if(levels.begin(), levels.end(), [&](const auto& l) { return l.level == level; });
  if (it == levels.end()) it = levels.insert(levels.end(), ConfigEmbed::Level<V>{level, {}});
  it->entries[key] = value;
}

template <class V>
V* FindIn(const std::vector<ConfigEmbed::Level<V>>& levels, const std::string& key) {
  for (const auto& l : levels)
    if (auto it = l.entries.find(key); it != l.entries.end()) return it->second;
  return nullptr;
}

struct IdSet {
  std::mutex lock;  // the set is process-wide; windows and the configuration share it
  std::vector<std::pair<int64_t, int64_t>> ranges;  // sorted, disjoint, merged [low, high)

  // Sorts and merges after each insertion: [0,3) and [5,6) plus [3,4) gives [0,4) and [5,6).
  // Touching ranges join because the test is <=, and empty ranges are dropped.
  void Add(int64_t low, int64_t high) {
    ranges.emplace_back(low, high);
    std::sort(ranges.begin(), ranges.end());
    std::vector<std::pair<int64_t, int64_t>> merged;
    for (const auto& r : ranges) {
      if (r.first >= r.second) continue;
      if (!merged.empty() && r.first <= merged.back().second)
        merged.back().second = std::max(merged.back().second, r.second);
      else
        merged.push_back(r);
    }
    ranges = std::move(merged);
  }
};

IdSet& Ids() {
  static IdSet set;
  return set;
}

std::vector<ConfigEmbed::CopyHandler>& Handlers() {
  static std::vector<ConfigEmbed::CopyHandler> handlers;
  return handlers;
}

}  // namespace

Value* ConfigEmbed::FindValue(const std::string& key) const { return FindIn(plainEntries_, key); }

ValueEmbedId* ConfigEmbed::FindDollarValue(const std::string& key) const { return FindIn(dollarEntries_, key); }

void ConfigEmbed::AddEntry(const std::string& key, Value* value, int32_t level) {
  AddTo(plainEntries_, key, value, level);
}

void ConfigEmbed::AddDollarEntry(const std::string& key, ValueEmbedId* value, int32_t level) {
  AddTo(dollarEntries_, key, value, level);
}

std::vector<std::pair<std::string, std::string>> ConfigEmbed::ReadItems(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> items;
  if (text.substr(0, 3) != "V1:") return items;
  DelimitedReader reader(text.substr(3), U',');
  std::string item;
  while (reader.NextField(item)) {
    // "A:b:c" splits into "A" and "b:c"; an item without a colon becomes a key with an empty
    // value.
    const size_t colon = item.find(':');
    std::string key = item.substr(0, colon);
    if (key.empty()) continue;
    items.emplace_back(std::move(key), colon == std::string::npos ? std::string() : item.substr(colon + 1));
  }
  return items;
}

void ConfigEmbed::Parse(std::string_view text) {
  for (auto& [key, value] : ReadItems(text)) {
    if (Value* v = FindValue(key)) {
      v->LoadText(value);
      continue;
    }
    // Reading key[0] needs no check here, since ReadItems drops items with an empty key.
    if (key[0] == '$')
      if (ValueEmbedId* v = FindDollarValue(key.substr(1))) {
        v->LoadText(value);
        continue;
      }
    // A repeated unknown key keeps its first value, whereas a registered value loads each repeat
    // and ends with the last.
    unknownEntries_.try_emplace(key, value);
  }
}

void ConfigEmbed::AddListener(const std::shared_ptr<Listener>& listener) {
  std::erase_if(listeners_, [](const std::weak_ptr<Listener>& w) { return w.expired(); });
  listeners_.push_back(listener);
}

void ConfigEmbed::NotifyListeners(const Listener* except) {
  // Iterates over a copy because a listener may call AddListener, which changes the vector; lock()
  // keeps each listener alive during its call.
  const auto snapshot = listeners_;
  for (const auto& weak : snapshot)
    if (auto listener = weak.lock(); listener && listener.get() != except && *listener) (*listener)();
}

std::string ConfigEmbed::Write() const { return Written(false, nullptr); }

std::string ConfigEmbed::WriteCopy(nbconfig::QVConfig* config) const { return Written(true, config); }

// try_emplace keeps what is already in the map, so unknown entries win over registered ones of the
// same key, and earlier levels over later ones, as in FindIn.
std::string ConfigEmbed::Written(bool forCopy, nbconfig::QVConfig* config) const {
  std::map<std::string, std::string> items = unknownEntries_;
  for (const auto& l : plainEntries_) {
    if (forCopy && l.level == 2) continue;
    for (const auto& [key, value] : l.entries) items.try_emplace(key, value->ToText());
  }
  for (const auto& l : dollarEntries_) {
    if (!forCopy) {
      for (const auto& [key, value] : l.entries) items.try_emplace("$" + key, IdText(value->id));
      continue;
    }
    if (l.level == 2) continue;
    for (const auto& [key, value] : l.entries) {
      // Although const, a copy changes process-wide state: each entry takes a new identity from
      // the set, then the handlers copy the object from the old identity to it.
      const int32_t fresh = AllocateId();
      items.try_emplace("$" + key, IdText(fresh));
      RunCopyHandlers(config, value->id, fresh);
    }
  }
  std::string out = "V1:";
  DelimitedWriter writer(out, U',');
  for (const auto& [key, value] : items) writer.Append(key + ":" + value);
  return out;
}

std::unique_ptr<ConfigEmbed> ConfigEmbed::MakeDefaultEmbed(std::string_view name) {
  // The containers made here hold pointers into this record, so it must outlive them all.
  static EmbedBaseSettings* record = new EmbedBaseSettings;  // made once, thread-safe, never freed
  auto embed = std::make_unique<ConfigEmbed>();
  record->Register(*embed, name, false);
  return embed;
}

int32_t ConfigEmbed::AllocateId() {
  IdSet& set = Ids();
  std::lock_guard guard(set.lock);
  // Finds the lowest free identity from 0 up in one pass, which relies on the ranges being sorted:
  // with [0,3) and [5,6) the candidate moves to 3 and stays there.
  int64_t candidate = 0;
  for (const auto& [low, high] : set.ranges)
    if (candidate >= low && candidate < high) candidate = high;
  set.Add(candidate, candidate + 1);
  return static_cast<int32_t>(candidate);
}

void ConfigEmbed::MarkIdUsed(int32_t id) {
  IdSet& set = Ids();
  std::lock_guard guard(set.lock);
  // Widened before adding one, since the largest int32_t plus one would overflow.
  set.Add(id, static_cast<int64_t>(id) + 1);
}

void ConfigEmbed::ClearIds() {
  IdSet& set = Ids();
  std::lock_guard guard(set.lock);
  set.ranges.clear();
}

void ConfigEmbed::AddCopyHandler(CopyHandler handler) { Handlers().push_back(std::move(handler)); }
void ConfigEmbed::ClearCopyHandlers() { Handlers().clear(); }
void ConfigEmbed::RunCopyHandlers(nbconfig::QVConfig* config, int32_t from, int32_t to) {
  for (const auto& h : Handlers()) h(config, from, to);
}

std::string ConfigEmbed::IdText(int32_t id) { return WindowIdText(static_cast<uint32_t>(id)) + "#"; }

uint32_t ConfigEmbed::ReadIdText(std::string_view text) { return WindowIdFromText(text); }

}  // namespace nbui::frame
