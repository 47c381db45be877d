#pragma once
// A typed value with its default, its text form and a change hook.
#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "config/Value.h"
#include "config/ValueText.h"

namespace nbconfig {

// The default of a text value. Nearly every one is empty, so an empty default is only a
// null pointer; a set one is held apart. Reads as the text itself.
class DefaultText {
 public:
  DefaultText() = default;
  DefaultText(std::string&& text) : text_(text.empty() ? nullptr : std::make_unique<std::string>(std::move(text))) {}
  DefaultText(const std::string& text) : text_(text.empty() ? nullptr : std::make_unique<std::string>(text)) {}
  DefaultText(std::string_view text) : DefaultText(std::string(text)) {}
  DefaultText(const char* text) : DefaultText(std::string_view(text)) {}
  DefaultText(const DefaultText& o) : text_(o.text_ ? std::make_unique<std::string>(*o.text_) : nullptr) {}
  DefaultText(DefaultText&&) noexcept = default;
  DefaultText& operator=(const DefaultText& o) {
    if (this != &o) text_ = o.text_ ? std::make_unique<std::string>(*o.text_) : nullptr;
    return *this;
  }
  DefaultText& operator=(DefaultText&&) noexcept = default;

  const std::string& str() const { return text_ ? *text_ : Empty(); }
  operator const std::string&() const { return str(); }
  bool empty() const { return !text_; }
  size_t size() const { return str().size(); }
  const char* c_str() const { return str().c_str(); }
  void clear() { text_.reset(); }

  friend bool operator==(const DefaultText& a, const DefaultText& b) { return a.str() == b.str(); }
  friend bool operator==(const DefaultText& a, const std::string& b) { return a.str() == b; }
  friend bool operator==(const DefaultText& a, std::string_view b) { return a.str() == b; }
  friend bool operator==(const DefaultText& a, const char* b) { return a.str() == b; }

 private:
  static const std::string& Empty() {
    static const std::string empty;
    return empty;
  }
  std::unique_ptr<std::string> text_;
};

template <class T>
class ValueAtomic : public Value {
 public:
  explicit ValueAtomic(T def) : value(def), defaultValue(std::move(def)) {}

  void LoadText(std::string_view text) override {
    if constexpr (std::is_same_v<T, std::string>) {
      if (value.empty()) {
        // Nothing to keep (and no text can lie in an empty value): a new entry's first text.
        value = T(text);
        OnChanged(T(), true);
        return;
      }
    }
    T old = value;
    if constexpr (std::is_same_v<T, std::string>)
      value.assign(text);  // the text is the value (assign copes with a text inside it)
    else
      value = ValueText<T>::Read(text);
    OnChanged(old, true);
  }

  void SetText(std::string_view text) override { Set(ValueText<T>::Read(text), true); }

  void AssignFrom(const Value& other) override {
    if (auto* o = dynamic_cast<const ValueAtomic<T>*>(&other)) Set(o->value, true);
  }

  std::string ToText() const override { return ValueText<T>::Write(value); }
  bool IsNonDefault() const override { return ValueText<T>::Differs(value, defaultValue); }

  // Runs after every change of the value.
  virtual void OnChanged(const T& old, bool notify) {}

  // Stores a different value and reports it; returns whether it changed.
  bool Set(T v, bool notify = true) {
    if (!ValueText<T>::Differs(v, value)) return false;
    T old = std::move(value);
    value = std::move(v);
    OnChanged(old, notify);
    return true;
  }

  // Texts: empties a non-empty text.
  bool Clear()
    requires std::is_same_v<T, std::string>
  {
    if (value.empty()) return false;
    T old = std::move(value);
    value.clear();
    OnChanged(old, true);
    return true;
  }

  // Integers and colours: moves the default; a value that differs from the new default
  // follows it silently. Always false.
  bool SetDefault(T def)
    requires(std::is_same_v<T, int32_t> || std::is_same_v<T, rgb_color>)
  {
    if (!ValueText<T>::Differs(def, defaultValue)) return false;
    defaultValue = def;
    if (ValueText<T>::Differs(value, def)) {
      T old = value;
      value = def;
      OnChanged(old, false);
    }
    return false;
  }

  // Flags: moves the default to def and the value with it, reporting a change of the value.
  bool SetDefault(T def)
    requires std::is_same_v<T, bool>
  {
    defaultValue = def;
    return Set(def, true);
  }

  const T& Get() const { return value; }

  T value;
  std::conditional_t<std::is_same_v<T, std::string>, DefaultText, T> defaultValue;
};

using ValueBool = ValueAtomic<bool>;
using ValueChar = ValueAtomic<char>;
using ValueLong = ValueAtomic<int32_t>;
using ValueUInt = ValueAtomic<uint32_t>;
using ValueUShort = ValueAtomic<uint16_t>;
using ValueDouble = ValueAtomic<double>;
using ValueString = ValueAtomic<std::string>;
using ValueRgb = ValueAtomic<rgb_color>;
using ValueRp = ValueAtomic<Rp>;
using ValueCommandSize = ValueAtomic<CommandSize>;
template <class T>
using ValueAtomicList = ValueAtomic<std::vector<T>>;
template <class T>
using ValueAtomicVector = ValueAtomic<std::vector<T>>;
template <class T>
using ValueAtomicSet = ValueAtomic<std::set<T>>;

// The basic types, compiled once in ValueAtomic.cpp.
extern template class ValueAtomic<bool>;
extern template class ValueAtomic<char>;
extern template class ValueAtomic<int32_t>;
extern template class ValueAtomic<int64_t>;
extern template class ValueAtomic<uint32_t>;
extern template class ValueAtomic<uint16_t>;
extern template class ValueAtomic<double>;
extern template class ValueAtomic<rgb_color>;
extern template class ValueAtomic<Rp>;
extern template class ValueAtomic<std::string>;
extern template class ValueAtomic<std::vector<std::string>>;
extern template class ValueAtomic<std::set<std::string>>;
extern template class ValueAtomic<CommandSize>;

}  // namespace nbconfig
