#pragma once
// Container settings: keyed maps, fixed-length lists and sets of strings. A container is
// the parent of its children; its rows are the children's rows with the entry key inserted.
#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "config/ConfigValueAtomic.h"
#include "config/FlatKeyedStore.h"

namespace nbconfig {

class ConfigValueAggregate : public ConfigValue {
 public:
  using ConfigValue::ConfigValue;

  bool IsAggregate() const override { return true; }
  bool IsValid() const override { return true; }

  // Announces that the whole content is replaced by nothing (persistent containers only).
  void SendReset();
  // Row (container path, entry key, text) through the root's update path.
  void SendEntryUpdate(const std::string& entryKey, std::string text, ConfigSend send);
  // The current rows as key path (below the container) -> text; the first row wins.
  std::map<KeyPath, std::string> CopyChildValues() const;
};

// Entry keys as texts and back.
inline std::string KeyText(const std::string& k) { return k; }
inline std::string KeyText(int32_t k) { return std::to_string(k); }
inline void KeyFromText(const std::string& t, std::string& k) { k = t; }
inline void KeyFromText(const std::string& t, int32_t& k) { k = ValueText<int32_t>::Read(t); }

template <class K>
class ConfigValueMapOf : public ConfigValueAggregate {
 public:
  using ConfigValueAggregate::ConfigValueAggregate;
  virtual ConfigValue* FindValue(const K& key) = 0;
  virtual bool Remove(const K& key) = 0;
  // Entry keys in key order.
  virtual std::vector<K> Keys() const = 0;
  virtual bool CopyEntry(const K& from, const K& to) = 0;
  virtual void OnEntryAdded(const K& key) {}
  virtual bool AcceptsKey(const K& key) const { return true; }
};

template <class K, class V>
class ConfigValueMapTo : public ConfigValueMapOf<K>, public QVConfigParent {
 public:
  ConfigValueMapTo(QVConfigParent* parent, uint16_t category, std::string_view key, bool inSnapshot,
                   bool persistent, bool inLayoutExport)
      : ConfigValueMapOf<K>(parent, category, key, inSnapshot, persistent, inLayoutExport) {}
  ConfigValueMapTo(const ConfigValueMapTo&) = delete;
  ConfigValueMapTo& operator=(const ConfigValueMapTo&) = delete;

  // QVConfigParent
  QVConfigParent* GetParent() const override { return this->Parent(); }
  QVConfig* GetConfig() override { return this->Parent() ? this->Parent()->GetConfig() : nullptr; }
  const std::string& GetKey() const override { return this->Key(); }
  void OnChildChanged() override { this->NotifyChanged(); }

  V* Find(const K& key) {
    auto it = entries.find(key);
    return it == entries.end() ? nullptr : &it->second;
  }
  const V* Find(const K& key) const {
    auto it = entries.find(key);
    return it == entries.end() ? nullptr : &it->second;
  }
  ConfigValue* FindValue(const K& key) override { return Find(key); }
  std::map<K, V*> Entries() {
    std::map<K, V*> out;
    for (auto& [k, v] : entries) out.emplace(k, &v);
    return out;
  }
  size_t Size() const { return entries.size(); }

  void CollectRows(const KeyPath& keyPath, ConfigRows& rows) const override {
    KeyPath path = keyPath;
    for (const auto& [k, child] : entries) {
      path.push_back(child.Key());
      child.CollectRows(path, rows);
      path.pop_back();
    }
  }

  void ParseRow(RowFields fields) override {
    if (fields.size() < 2) return;
    if constexpr (std::is_same_v<K, std::string>) {
      // A text key is its own text: used where it lies.
      ParseEntryRow(fields[0], fields.subspan(1));
    } else {
      // A new child's key is the row's first field exactly as it came.
      K key;
      KeyFromText(fields[0], key);
      ParseEntryRow(key, fields.subspan(1), std::string_view(fields[0]));
    }
  }

 private:
  void ParseEntryRow(const K& key, RowFields rest) { ParseEntryRow(key, rest, EntryKeyText(key)); }
  // keyText: the new child's key (a stored row keeps the key the server holds it under).
  template <class T>
  void ParseEntryRow(const K& key, RowFields rest, const T& keyText) {
    if (!this->AcceptsKey(key)) {
      entries.erase(key);
      return;
    }
    // One search: the child is made unless the key has one.
    auto [it, added] = entries.try_emplace(key, this, this->Category(), keyText, typename V::ValueType{},
                                           this->InSnapshot(), this->Persistent(), this->InLayoutExport());
    if (!added) {
      it->second.ParseRow(rest);
      if (!it->second.IsValid()) entries.erase(it);
      return;
    }
    it->second.SetSendMode(this->SendMode());
    it->second.ParseRow(rest);
    if (it->second.IsValid())
      this->OnEntryAdded(key);
    else
      entries.erase(it);
  }
  // The child's key: a text key as it is, any other as its text.
  static auto EntryKeyText(const K& k) {
    if constexpr (std::is_same_v<K, std::string>)
      return std::string_view(k);
    else
      return KeyText(k);
  }

 public:
  // Sets the entry of a key with notification: a new entry is kept only while valid (and then
  // announced as added); an equal value changes nothing. False when nothing changed.
  bool Put(const K& key, const typename V::ValueType& value) {
    if (!this->AcceptsKey(key)) return false;
    if (auto it = entries.find(key); it != entries.end()) return it->second.Set(value, true);
    V probe(this, this->Category(), KeyText(key), value, this->InSnapshot(), this->Persistent(), this->InLayoutExport());
    if (!probe.IsValid()) return false;
    auto [it, added] = entries.try_emplace(key, this, this->Category(), KeyText(key), typename V::ValueType{},
                                           this->InSnapshot(), this->Persistent(), this->InLayoutExport());
    it->second.SetSendMode(this->SendMode());
    // A new entry is always announced and sent, also when its value equals the default.
    if (!it->second.Set(value, true)) it->second.OnChanged(it->second.value, true);
    this->OnEntryAdded(key);
    return true;
  }

  // Makes the map equal to these entries: new and changed entries are put, entries the map
  // lacks are removed; unchanged entries send nothing.
  void AssignFrom(const std::map<K, typename V::ValueType>& wanted) {
    for (const auto& [key, value] : wanted) Put(key, value);
    for (const K& key : Keys())
      if (!wanted.count(key)) Remove(key);
  }

  std::vector<K> Keys() const override {
    std::vector<K> keys;
    for (const auto& e : entries) keys.push_back(e.first);
    return keys;
  }
  bool Remove(const K& key) override {
    auto it = entries.find(key);
    if (it == entries.end()) return false;
    KeyPath path = ContainerPath();
    path.push_back(it->second.Key());
    ConfigRows rows;
    it->second.CollectRows(path, rows);
    if (QVConfig* root = GetConfig(); root && this->Persistent()) {
      for (auto& row : rows) {
        if (row.size() <= path.size()) continue;
        row.pop_back();
        SendRootDelete(*root, row, this->SendMode());
      }
    }
    entries.erase(it);
    this->NotifyChanged();
    return true;
  }

  bool CopyEntry(const K& from, const K& to) override {
    if (from == to) return true;
    auto it = entries.find(from);
    if (it == entries.end()) return false;
    KeyPath path = ContainerPath();
    const size_t prefix = path.size();
    auto target = entries.find(to);
    path.push_back(target != entries.end() ? target->second.Key() : KeyText(to));
    ConfigRows rows;
    it->second.CollectRows(path, rows);
    QVConfig* root = GetConfig();
    for (auto& row : rows) {
      ParseRow(RowFields(row).subspan(prefix));
      if (root && this->Persistent()) SendRootUpdate(*root, row, this->SendMode());
    }
    this->NotifyChanged();
    return true;
  }

  void SaveCopy() override { savedRows = this->CopyChildValues(); }

  void RestoreCopy() override {
    if (!savedRows) return;
    auto current = this->CopyChildValues();
    if (current == *savedRows) return;
    entries.clear();
    QVConfig* root = GetConfig();
    const KeyPath base = ContainerPath();
    for (const auto& [path, text] : *savedRows) {
      auto cur = current.find(path);
      if ((cur == current.end() || cur->second != text) && root && this->Persistent()) {
        ConfigRow row = base;
        row.insert(row.end(), path.begin(), path.end());
        row.push_back(text);
        SendRootUpdate(*root, std::move(row), this->SendMode());
      }
      ConfigRow fields = path;
      fields.push_back(text);
      ParseRow(fields);
    }
    if (root && this->Persistent()) {
      for (const auto& [path, text] : current) {
        if (savedRows->count(path)) continue;
        KeyPath row = base;
        row.insert(row.end(), path.begin(), path.end());
        SendRootDelete(*root, row, this->SendMode());
      }
    }
    this->NotifyChanged();
  }

  void ResetToDefault(bool notify) override {
    this->SendReset();
    entries.clear();
    if (notify) this->NotifyChanged();
  }

  void SetParent(QVConfigParent* parent) override {
    ConfigValue::SetParent(parent);
    for (auto& [k, child] : entries) child.SetParent(this);
  }

  // In key order when walked.
  ConfigEntryStore<K, V> entries;
  std::optional<std::map<KeyPath, std::string>> savedRows;

 private:
  KeyPath ContainerPath() const { return this->FullKeyPath(); }
};

template <class V>
class ConfigValueMapStringTo : public ConfigValueMapTo<std::string, V> {
 public:
  using ConfigValueMapTo<std::string, V>::ConfigValueMapTo;
  // Ordinary user maps: category 4 with all three switches on.
  ConfigValueMapStringTo(QVConfigParent* parent, std::string_view key)
      : ConfigValueMapTo<std::string, V>(parent, kCatUser, key, true, true, true) {}
};

template <class V>
class ConfigValueMapLongTo : public ConfigValueMapTo<int32_t, V> {
 public:
  using ConfigValueMapTo<int32_t, V>::ConfigValueMapTo;
  ConfigValueMapLongTo(QVConfigParent* parent, std::string_view key)
      : ConfigValueMapTo<int32_t, V>(parent, kCatUser, key, true, true, true) {}
};

// A fixed number of elements keyed by their decimal index.
template <class V>
class ConfigValueVector : public ConfigValueAggregate, public QVConfigParent {
 public:
  using T = typename V::ValueType;

  ConfigValueVector(QVConfigParent* parent, std::string_view key, size_t count, const T& def,
                    bool inSnapshot = true, bool persistent = true, bool inLayoutExport = true)
      : ConfigValueAggregate(parent, kCatUser, key, inSnapshot, persistent, inLayoutExport) {
    elements.reserve(count);
    for (size_t i = 0; i < count; ++i)
      elements.emplace_back(this, kCatUser, std::to_string(i), def, inSnapshot, persistent, inLayoutExport);
    defaultElements = elements;
  }
  ConfigValueVector(const ConfigValueVector&) = delete;
  ConfigValueVector& operator=(const ConfigValueVector&) = delete;

  QVConfigParent* GetParent() const override { return Parent(); }
  QVConfig* GetConfig() override { return Parent() ? Parent()->GetConfig() : nullptr; }
  const std::string& GetKey() const override { return Key(); }
  void OnChildChanged() override { NotifyChanged(); }

  size_t Count() const { return elements.size(); }
  bool GetAt(size_t index, T& out) const {
    if (index >= elements.size()) return false;
    out = elements[index].value;
    return true;
  }
  void SetAt(size_t index, const T& v, bool notify) {
    if (index < elements.size()) elements[index].Set(v, notify);
  }

  void CollectRows(const KeyPath& keyPath, ConfigRows& rows) const override {
    KeyPath path = keyPath;
    for (size_t i = 0; i < elements.size(); ++i) {
      path.push_back(std::to_string(i));
      elements[i].CollectRows(path, rows);
      path.pop_back();
    }
  }

  void ParseRow(RowFields fields) override {
    if (fields.size() < 2) return;
    auto index = static_cast<uint32_t>(ValueText<int32_t>::Read(fields[0]));
    if (index >= elements.size()) return;
    elements[index].ParseRow(fields.subspan(1));
  }

  void SaveCopy() override { savedElements = elements; }

  void RestoreCopy() override {
    if (!savedElements) return;
    for (size_t i = 0; i < elements.size() && i < savedElements->size(); ++i) {
      auto& e = elements[i];
      const T& saved = (*savedElements)[i].value;
      if (!ValueText<T>::Differs(saved, e.value)) continue;
      T old = e.value;
      e.value = saved;
      e.OnChanged(old, true);
    }
  }

  // Every element takes its default back and reports, changed or not. Mend: an element keeps
  // its key, parent and watch registrations; copied whole from the default element, its
  // watchers would stop hearing of it.
  void ResetToDefault(bool notify) override {
    for (size_t i = 0; i < elements.size(); ++i) {
      auto& e = elements[i];
      const auto& d = defaultElements[i];
      T old = e.value;
      e.value = d.value;
      e.defaultValue = d.defaultValue;
      e.savedCopy = d.savedCopy;
      e.OnChanged(old, true);
    }
  }

  void SetParent(QVConfigParent* parent) override {
    ConfigValue::SetParent(parent);
    for (auto& e : elements) e.SetParent(this);
  }

  std::vector<V> elements;
  std::vector<V> defaultElements;
  std::optional<std::vector<V>> savedElements;
};

// A set of strings; each member is a row "member|1". Removing a member sends its row
// with an empty text.
class ConfigValueSTLSet : public ConfigValueAggregate, public ValueAtomic<std::set<std::string>> {
 public:
  using Set_ = std::set<std::string>;
  ConfigValueSTLSet(QVConfigParent* parent, uint16_t category, const char* key, Set_ def, bool inSnapshot,
                    bool persistent, bool inLayoutExport)
      : ConfigValueAggregate(parent, category, key, inSnapshot, persistent, inLayoutExport),
        ValueAtomic<Set_>(std::move(def)) {}

  void CollectRows(const KeyPath& keyPath, ConfigRows& rows) const override;
  void ParseRow(RowFields fields) override;
  void SaveCopy() override { savedCopy = value; }
  void RestoreCopy() override {
    if (savedCopy) Set(*savedCopy, true);
  }
  void ResetToDefault(bool notify) override { Set(defaultValue, notify); }
  void OnChanged(const Set_& old, bool notify) override;

  std::optional<Set_> savedCopy;
};

}  // namespace nbconfig
