#pragma once
// A setting the configuration server may store several times under one key, each value
// bound to a set of tags ("SSL", "NOSSL", "VPN", "NOVPN"). The value in force is the entry
// with the most tags that are all active in the logged-in trader's servers section.
#include <map>
#include <optional>
#include <set>
#include <string>

#include "config/ConfigValue.h"
#include "config/ValueText.h"

namespace nbconfig {

using ConfigTagSet = std::set<std::string>;

// Whether every tag of the set is active for the trader the configuration follows (true for
// an empty set).
bool ConfigTagsActive(QVConfig* config, const ConfigTagSet& tags);
std::string ConfigTagsText(const ConfigTagSet& tags);
ConfigTagSet ConfigTagsFromText(std::string_view text);

template <class T>
class ConfigValueTagged : public ConfigValue {
 public:
  using ValueType = T;

  // Category 32, persistent, neither in the snapshot nor exported.
  ConfigValueTagged(QVConfigParent* parent, std::string_view key, T def)
      : ConfigValue(parent, 0x20, key, false, true, false), defaultValue(std::move(def)) {
    entries.emplace(ConfigTagSet{}, defaultValue);
  }

  // The value in force and the tags it is bound to.
  std::pair<T, ConfigTagSet> GetCurrentEntry() const {
    auto chosen = entries.begin();
    QVConfig* config = Parent() ? Parent()->GetConfig() : nullptr;
    for (auto it = entries.begin(); it != entries.end(); ++it)
      if (it->first.size() > chosen->first.size() && ConfigTagsActive(config, it->first)) chosen = it;
    return {chosen->second, chosen->first};
  }
  T GetCurrent() const { return GetCurrentEntry().first; }

  // Binds a value to a tag set (the empty set is the untagged value); sends the row.
  bool Set(const ConfigTagSet& tags, T v, bool notify = true) {
    auto it = entries.find(tags);
    if (it != entries.end() && !ValueText<T>::Differs(it->second, v)) return false;
    entries[tags] = v;
    SendEntry(tags, v);
    if (notify) NotifyChanged();
    return true;
  }

  // Replaces every entry; the untagged value, which always stays, falls back to the default
  // when the map has none. Changed entries are sent, a removed one deleted at the server.
  // False (nothing sent) when the entries are equal.
  bool Assign(std::map<ConfigTagSet, T> map, bool notify = true) {
    map.emplace(ConfigTagSet{}, defaultValue);
    if (map == entries) return false;
    for (const auto& [tags, v] : entries)
      if (!tags.empty() && !map.count(tags)) SendRemoved(tags);
    for (const auto& [tags, v] : map)
      if (auto it = entries.find(tags); it == entries.end() || ValueText<T>::Differs(it->second, v)) SendEntry(tags, v);
    entries = std::move(map);
    if (notify) NotifyChanged();
    return true;
  }
  void CollectRows(const KeyPath& keyPath, ConfigRows& rows) const override {
    for (const auto& [tags, v] : entries) rows.push_back(RowOf(keyPath, tags, v));
  }

  void ParseRow(RowFields fields) override {
    if (fields.size() == 1)
      entries[ConfigTagSet{}] = ValueText<T>::Read(fields[0]);
    else if (fields.size() == 2)
      entries[ConfigTagsFromText(fields[0])] = ValueText<T>::Read(fields[1]);
  }

  void SaveCopy() override { savedCopy = entries; }
  void RestoreCopy() override {
    if (!savedCopy || *savedCopy == entries) return;
    entries = *savedCopy;
    for (const auto& [tags, v] : entries) SendEntry(tags, v);
    NotifyChanged();
  }
  void ResetToDefault(bool notify) override {
    std::map<ConfigTagSet, T> fresh{{ConfigTagSet{}, defaultValue}};
    if (fresh == entries) return;
    entries = std::move(fresh);
    SendEntry({}, defaultValue);
    if (notify) NotifyChanged();
  }

  std::map<ConfigTagSet, T> entries;
  T defaultValue;
  std::optional<std::map<ConfigTagSet, T>> savedCopy;

 private:
  static ConfigRow RowOf(const KeyPath& keyPath, const ConfigTagSet& tags, const T& v) {
    ConfigRow row = keyPath;
    if (!tags.empty()) row.push_back(ConfigTagsText(tags));
    row.push_back(ValueText<T>::Write(v));
    return row;
  }
  void SendEntry(const ConfigTagSet& tags, const T& v);
  void SendRemoved(const ConfigTagSet& tags);
};

template <class T>
void ConfigValueTagged<T>::SendEntry(const ConfigTagSet& tags, const T& v) {
  if (!Persistent() || !Parent()) return;
  if (QVConfig* root = Parent()->GetConfig()) SendRootUpdate(*root, RowOf(FullKeyPath(), tags, v), SendMode());
}

template <class T>
void ConfigValueTagged<T>::SendRemoved(const ConfigTagSet& tags) {
  if (!Persistent() || !Parent()) return;
  KeyPath path = FullKeyPath();
  path.push_back(ConfigTagsText(tags));
  if (QVConfig* root = Parent()->GetConfig()) SendRootDelete(*root, path, SendMode());
}

}  // namespace nbconfig
