#pragma once
// Keyed settings held as one standard ordered map. Two row forms share the map's text codecs:
// ConfigValueSTLMap gives one row per entry (key text, element text); ConfigValueAtomic of the
// map gives one row with the whole-map text (items of key, ":" and element joined by "*",
// "EMPTY" read as the empty map, the empty map written as the empty text).
#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "config/ConfigKeyedText.h"
#include "config/ConfigText.h"
#include "config/ConfigValueAggregate.h"
#include "config/ConfigValueAtomic.h"
#include "config/DelimitedWriter.h"

namespace nbconfig {

// A system-clock instant in 100-ns ticks since 1970, as a map key of its own.
struct ConfigTimePoint {
  int64_t ticks = 0;
  auto operator<=>(const ConfigTimePoint&) const = default;
};

// Texts of map keys and elements.
template <class T>
struct MapCodec;

template <>
struct MapCodec<std::string> {
  static std::string Write(const std::string& v) { return v; }
  static std::string Read(std::string_view t) { return std::string(t); }
};
template <>
struct MapCodec<int32_t> {
  static std::string Write(int32_t v) { return std::to_string(v); }
  static int32_t Read(std::string_view t) { return ValueText<int32_t>::Read(t); }
};
template <>
struct MapCodec<uint32_t> {
  static std::string Write(uint32_t v) { return std::to_string(v); }
  static uint32_t Read(std::string_view t) { return ValueText<uint32_t>::Read(t); }
};
template <>
struct MapCodec<double> {
  static std::string Write(double v) { return ValueText<double>::Write(v); }
  static double Read(std::string_view t) { return ValueText<double>::Read(t); }
};
// One byte: the first byte of the text (0 for an empty text, nothing written for 0).
template <>
struct MapCodec<char> {
  static std::string Write(char v) { return ValueText<char>::Write(v); }
  static char Read(std::string_view t) { return ValueText<char>::Read(t); }
};
// A list of texts: items joined by "/", each escaped for "/"; "--EMPTY" reads as none.
template <>
struct MapCodec<std::vector<std::string>> {
  static std::string Write(const std::vector<std::string>& v) { return cfgtext::ListToText(v); }
  static std::vector<std::string> Read(std::string_view t) { return cfgtext::ListFromText(t); }
};
// One character: the first code point of the text (0 for an empty text).
template <>
struct MapCodec<char32_t> {
  static std::string Write(char32_t v) { return keyedtext::CodePointText(v); }
  static char32_t Read(std::string_view t) { return keyedtext::FirstCodePoint(t); }
};
template <>
struct MapCodec<ConfigTimePoint> {
  static std::string Write(ConfigTimePoint v) { return TimePointText(v.ticks); }
  static ConfigTimePoint Read(std::string_view t) { return {ReadTimePointText(t)}; }
};
// "first,second"; a text that does not split into two parts reads (0, 0).
template <>
struct MapCodec<std::pair<int32_t, int32_t>> {
  static std::string Write(const std::pair<int32_t, int32_t>& v) {
    return std::to_string(v.first) + "," + std::to_string(v.second);
  }
  static std::pair<int32_t, int32_t> Read(std::string_view t);
};
// Ascending numbers joined by "/"; "--EMPTY" reads as the empty set.
template <>
struct MapCodec<std::set<int32_t>> {
  static std::string Write(const std::set<int32_t>& v);
  static std::set<int32_t> Read(std::string_view t);
};

template <class K, class V>
struct ValueText<std::map<K, V>> : ValueTextEq<std::map<K, V>> {
  static std::string Write(const std::map<K, V>& v) {
    std::string out;
    for (const auto& [k, e] : v) keyedtext::AppendItem(out, MapCodec<K>::Write(k), MapCodec<V>::Write(e));
    return out;
  }
  static std::map<K, V> Read(std::string_view t) {
    std::map<K, V> out;
    for (auto& [k, e] : keyedtext::Items(t)) out.emplace(MapCodec<K>::Read(k), MapCodec<V>::Read(e));
    return out;
  }
};

// One row per entry: key text, element text. Rows replace or add entries without a signal
// (rows arrive in bulk and the root signals once); a whole-map Set sends the removed keys
// without a value, then every entry, and signals when asked.
template <class K, class V>
class ConfigValueSTLMap : public ConfigValueAggregate, public ValueAtomic<std::map<K, V>> {
 public:
  using Map = std::map<K, V>;
  using ValueType = Map;

  ConfigValueSTLMap(QVConfigParent* parent, uint16_t category, std::string_view key, Map def, bool inSnapshot,
                    bool persistent, bool inLayoutExport)
      : ConfigValueAggregate(parent, category, key, inSnapshot, persistent, inLayoutExport),
        ValueAtomic<Map>(std::move(def)) {}

  void CollectRows(const KeyPath& keyPath, ConfigRows& rows) const override {
    for (const auto& [k, e] : this->value) {
      ConfigRow row = keyPath;
      row.push_back(MapCodec<K>::Write(k));
      row.push_back(MapCodec<V>::Write(e));
      rows.push_back(std::move(row));
    }
  }

  void ParseRow(RowFields fields) override {
    if (fields.size() < 2) return;
    this->value[MapCodec<K>::Read(fields[0])] = MapCodec<V>::Read(fields[1]);
  }

  // The element of a key, or `absent` when the map has none.
  V Lookup(const K& key, V absent) const {
    auto it = this->value.find(key);
    return it == this->value.end() ? absent : it->second;
  }
  // Replaces the whole map; false (nothing sent) when it equals the current one.
  bool Assign(Map map, bool notify) { return this->Set(std::move(map), notify); }

  void SaveCopy() override { savedCopy = this->value; }
  void RestoreCopy() override {
    if (savedCopy) this->Set(*savedCopy, true);
  }
  void ResetToDefault(bool notify) override { this->Set(this->defaultValue, notify); }

  void OnChanged(const Map& old, bool notify) override {
    for (const auto& [k, e] : old)
      if (!this->value.count(k)) SendEntryUpdate(MapCodec<K>::Write(k), "", SendMode());
    for (const auto& [k, e] : this->value) SendEntryUpdate(MapCodec<K>::Write(k), MapCodec<V>::Write(e), SendMode());
    if (notify) NotifyChanged();
  }

  std::optional<Map> savedCopy;
};

// The trading levels (and numbers) by key: one row with the whole-map text. Always
// category 64 and persistent only, whatever the caller asks for.
template <class K>
class ConfigValueLevelMap : public ConfigValueAtomic<std::map<K, int32_t>> {
 public:
  ConfigValueLevelMap(QVConfigParent* parent, std::string_view key, std::string_view defText)
      : ConfigValueAtomic<std::map<K, int32_t>>(parent, 0x40, key, ValueText<std::map<K, int32_t>>::Read(defText),
                                                false, true, false) {}
  // The level of a key, or `absent` when the map has none.
  int32_t LevelOf(const K& key, int32_t absent = 15) const {
    auto it = this->value.find(key);
    return it == this->value.end() ? absent : it->second;
  }
  // The market-status level lookup of the trading monitor and the Trading tab: 15 when absent.
  int32_t Lookup(const K& key) const { return LevelOf(key, 15); }
  // The level of the largest key below `x` (keys below 0 never count); `absent` when none.
  int32_t LevelBelow(const K& x, int32_t absent = 15) const {
    auto it = this->value.lower_bound(x);
    if (it == this->value.begin()) return absent;
    --it;
    return it->first < K{} ? absent : it->second;
  }
};

using ConfigValueMapStringLong = ConfigValueLevelMap<std::string>;
using ConfigValueMapCharLong = ConfigValueLevelMap<char32_t>;
using ConfigValueMapLongLong = ConfigValueLevelMap<int32_t>;
using ConfigValueMapDoubleLong = ConfigValueLevelMap<double>;

}  // namespace nbconfig
