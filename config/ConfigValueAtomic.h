#pragma once
// A single-valued setting in the configuration tree: a typed value with its row form, a
// saved copy and the change path to the configuration service and the watchers.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/ConfigValue.h"
#include "config/ValueAtomic.h"

namespace nbconfig {

// The saved copy of a value (taken before a dialog edits it): most values never have one,
// so it costs a pointer until taken. Copies are deep.
template <class T>
class SavedValueCopy {
 public:
  SavedValueCopy() = default;
  SavedValueCopy(const SavedValueCopy& o) : copy_(o.copy_ ? std::make_unique<T>(*o.copy_) : nullptr) {}
  SavedValueCopy(SavedValueCopy&&) noexcept = default;
  SavedValueCopy& operator=(const SavedValueCopy& o) {
    if (this != &o) copy_ = o.copy_ ? std::make_unique<T>(*o.copy_) : nullptr;
    return *this;
  }
  SavedValueCopy& operator=(SavedValueCopy&&) noexcept = default;
  SavedValueCopy& operator=(const T& v) {
    if (copy_)
      *copy_ = v;
    else
      copy_ = std::make_unique<T>(v);
    return *this;
  }

  T& emplace() {
    copy_ = std::make_unique<T>();
    return *copy_;
  }
  void reset() { copy_.reset(); }
  bool has_value() const { return copy_ != nullptr; }
  explicit operator bool() const { return has_value(); }
  T& operator*() { return *copy_; }
  const T& operator*() const { return *copy_; }
  T* operator->() { return copy_.get(); }
  const T* operator->() const { return copy_.get(); }

 private:
  std::unique_ptr<T> copy_;
};

template <class T>
class ConfigValueAtomic : public ConfigValue, public ValueAtomic<T> {
 public:
  using Text = ValueText<T>;
  using ValueType = T;

  ConfigValueAtomic(QVConfigParent* parent, uint16_t category, std::string_view key, T def,
                    bool inSnapshot, bool persistent, bool inLayoutExport)
      : ConfigValue(parent, category, key, inSnapshot,
                    std::is_same_v<T, int64_t> ? true : persistent,  // 64-bit values always persist
                    inLayoutExport),
        ValueAtomic<T>(std::move(def)) {}
  // A copy of every field; values that share an object (the chart tools) copy it anew.
  ConfigValueAtomic(const ConfigValueAtomic& other);
  ConfigValueAtomic& operator=(const ConfigValueAtomic&) = default;

  void CollectRows(const KeyPath& keyPath, ConfigRows& rows) const override {
    ConfigRow row = keyPath;
    row.push_back(this->ToText());
    rows.push_back(std::move(row));
  }

  void ParseRow(RowFields fields) override {
    if (!fields.empty()) this->LoadText(fields[0]);
  }

  void SaveCopy() override { savedCopy = this->value; }

  void RestoreCopy() override {
    if (!savedCopy || !Text::Differs(*savedCopy, this->value)) return;
    T old = std::move(this->value);
    this->value = *savedCopy;
    OnChanged(old, true);
  }

  void ResetToDefault(bool notify) override {
    if (!Text::Differs(this->value, this->defaultValue)) return;
    T old = std::move(this->value);
    this->value = this->defaultValue;
    OnChanged(old, notify);
  }

  // Every change: offer the text to the configuration service, then announce when asked.
  void OnChanged(const T& old, bool notify) override {
    if (OffersValueUpdate()) SendValueUpdate(this->ToText());
    if (notify) NotifyChanged();
  }

  SavedValueCopy<T> savedCopy;
};

template <class T>
ConfigValueAtomic<T>::ConfigValueAtomic(const ConfigValueAtomic& other)
    : ConfigValue(other), ValueAtomic<T>(other), savedCopy(other.savedCopy) {}

// The basic types, compiled once in ConfigValueAtomic.cpp.
extern template class ConfigValueAtomic<bool>;
extern template class ConfigValueAtomic<int32_t>;
extern template class ConfigValueAtomic<int64_t>;
extern template class ConfigValueAtomic<uint32_t>;
extern template class ConfigValueAtomic<uint16_t>;
extern template class ConfigValueAtomic<double>;
extern template class ConfigValueAtomic<rgb_color>;
extern template class ConfigValueAtomic<Rp>;
extern template class ConfigValueAtomic<std::string>;
extern template class ConfigValueAtomic<std::vector<std::string>>;
extern template class ConfigValueAtomic<std::set<std::string>>;

class ConfigValueBool : public ConfigValueAtomic<bool> {
 public:
  using ConfigValueAtomic::ConfigValueAtomic;
};

class ConfigValueDouble : public ConfigValueAtomic<double> {
 public:
  using ConfigValueAtomic::ConfigValueAtomic;
};

class ConfigValueUInt : public ConfigValueAtomic<uint32_t> {
 public:
  using ConfigValueAtomic::ConfigValueAtomic;
};

class ConfigValueLong : public ConfigValueAtomic<int32_t> {
 public:
  using ConfigValueAtomic::ConfigValueAtomic;
};

class ConfigValueString : public ConfigValueAtomic<std::string> {
 public:
  using ConfigValueAtomic::ConfigValueAtomic;
};

class ConfigValueStringSet : public ConfigValueAtomic<std::set<std::string>> {
 public:
  using ConfigValueAtomic::ConfigValueAtomic;
};

// Ordinary user settings with all three switches on.
class ConfigValueRgb : public ConfigValueAtomic<rgb_color> {
 public:
  using ConfigValueAtomic::ConfigValueAtomic;
  ConfigValueRgb(QVConfigParent* parent, std::string_view key, rgb_color def)
      : ConfigValueAtomic(parent, kCatUser, key, def, true, true, true) {}
};

class ConfigValueUShort : public ConfigValueAtomic<uint16_t> {
 public:
  using ConfigValueAtomic::ConfigValueAtomic;
  ConfigValueUShort(QVConfigParent* parent, std::string_view key, uint16_t def)
      : ConfigValueAtomic(parent, kCatUser, key, def, true, true, true) {}
};

class ConfigValueLongLong : public ConfigValueAtomic<int64_t> {
 public:
  ConfigValueLongLong(QVConfigParent* parent, std::string_view key, int64_t def)
      : ConfigValueAtomic(parent, kCatUser, key, def, true, true, true) {}
};

class ConfigValueRp : public ConfigValueAtomic<Rp> {
 public:
  ConfigValueRp(QVConfigParent* parent, std::string_view key, Rp def)
      : ConfigValueAtomic(parent, kCatUser, key, def, true, true, true) {}
};

class ConfigValueStringVector : public ConfigValueAtomic<std::vector<std::string>> {
 public:
  ConfigValueStringVector(QVConfigParent* parent, std::string_view key, std::string_view defText,
                          bool inSnapshot)
      : ConfigValueAtomic(parent, kCatUser, key, ValueText<std::vector<std::string>>::Read(defText),
                          inSnapshot, true, true) {}
};

// The product version: one field per element, changed silently.
class ConfigValueProdVer : public ConfigValueAtomic<std::vector<std::string>> {
 public:
  ConfigValueProdVer(QVConfigParent* parent, std::string_view key, std::vector<std::string> def)
      : ConfigValueAtomic(parent, kCatInstall, key, std::move(def), false, false, false) {}

  void CollectRows(const KeyPath& keyPath, ConfigRows& rows) const override {
    ConfigRow row = keyPath;
    row.insert(row.end(), value.begin(), value.end());
    rows.push_back(std::move(row));
  }
  void ParseRow(RowFields fields) override { value.assign(fields.begin(), fields.end()); }
  void LoadText(std::string_view text) override {
    value.clear();
    size_t start = 0;
    for (;;) {
      size_t bar = text.find('|', start);
      value.emplace_back(text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
      if (bar == std::string_view::npos) break;
      start = bar + 1;
    }
  }
};

}  // namespace nbconfig
