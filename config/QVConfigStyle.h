#pragma once
// The style section: named styles (a chart, order-entry, columned and account part stored
// under one name in four keyed settings), the name of the style new windows take, the
// upgrade versions of the built-in styles and, in memory only, the current window style.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "config/ConfigValueAggregate.h"
#include "config/QVConfigBase.h"
#include "config/StyleText.h"

namespace nbconfig {

// The account part with the style defaults (long 0x64FF64, short 0x3232FF).
struct AccountStyleValue : nbrt::AccountStyle {
  AccountStyleValue() : nbrt::AccountStyle(accountstyle::Default()) {}
  AccountStyleValue(const nbrt::AccountStyle& s) : nbrt::AccountStyle(s) {}  // NOLINT: same record
};

template <class T>
struct StyleValueText {
  static bool Differs(const T& a, const T& b) { return !T::Equals(a, b); }
  static std::string Write(const T& v) { return T::ToText(v); }
  static T Read(std::string_view t) { return T::Parse(t); }
};
template <>
struct ValueText<AChartStyle> : StyleValueText<AChartStyle> {};
template <>
struct ValueText<OEUIStyle> : StyleValueText<OEUIStyle> {};
template <>
struct ValueText<ColumnedStyle> : StyleValueText<ColumnedStyle> {};
template <>
struct ValueText<AccountStyleValue> {
  static bool Differs(const AccountStyleValue& a, const AccountStyleValue& b) { return !accountstyle::Equals(a, b); }
  static std::string Write(const AccountStyleValue& v) { return accountstyle::ToText(v); }
  static AccountStyleValue Read(std::string_view t) { return accountstyle::Parse(t); }
};

// One stored style part. A text that fails to parse (a malformed order colour set) keeps the
// entry's previous value and is logged once, so it never ends the loading of the tree.
void LogStyleParseFailure(const std::string& key, const char* what);

template <class T>
class ConfigValueStylePart : public ConfigValueAtomic<T> {
 public:
  using ConfigValueAtomic<T>::ConfigValueAtomic;
  void LoadText(std::string_view text) override {
    try {
      ConfigValueAtomic<T>::LoadText(text);
    } catch (const nbrt::ParseErr& e) {
      LogStyleParseFailure(this->Key(), e.what());
    }
  }
  void SetText(std::string_view text) override {
    try {
      ConfigValueAtomic<T>::SetText(text);
    } catch (const nbrt::ParseErr& e) {
      LogStyleParseFailure(this->Key(), e.what());
    }
  }
};

// A named style in memory.
struct StyleSpec {
  AChartStyle chart;
  OEUIStyle orderEntry{0x64E164, 0x3232FF};
  ColumnedStyle columned;
  AccountStyleValue account;

  // Order-entry, columned and account parts derived from a chart part.
  static StyleSpec FromChartStyle(const AChartStyle& chart);

  // A symbolic colour id (0x1000000 and up) as a colour of this style; plain colours pass.
  uint32_t GetColor(uint32_t id) const;
  // The chart colour scheme of the chart's five colours (no colour for ids it does not know)
  // and the fixed palette; installed by the shared UI resources.
  using ChartScheme = std::function<std::optional<uint32_t>(uint32_t id, const AChartStyle& chart)>;
  using Palette = std::function<uint32_t(uint32_t id)>;
  static ChartScheme& ChartColorScheme();
  static Palette& ClassicPalette();
};

class QVConfigStyle : public QVConfigBase {
 public:
  explicit QVConfigStyle(QVConfig* root);

  ConfigValueMapStringTo<ConfigValueLong> StyleVersions{Parent(), "StyleVersions"};
  ConfigValueMapStringTo<ConfigValueStylePart<AChartStyle>> AChartStyles{Parent(), "AChartStyles"};
  ConfigValueMapStringTo<ConfigValueStylePart<OEUIStyle>> OEUIStyles{Parent(), "OEUIStyles"};
  ConfigValueMapStringTo<ConfigValueStylePart<ColumnedStyle>> ColumnedStyles{Parent(), "ColumnedStyles"};
  ConfigValueMapStringTo<ConfigValueStylePart<AccountStyleValue>> AccountStyles{Parent(), "AccountStyles"};
  ConfigValueString WindowDefaultStyleName{Parent(), kCatUser, "WindowDefaultStyleName", "", true, true, true};

  std::set<std::string> GetStyleNames() const;
  StyleSpec GetStyleSpec(const std::string& name) const;
  std::map<std::string, StyleSpec> GetAllStyleSpecs() const;
  bool HasStyle(const std::string& name) const;
  void StoreStyle(const std::string& name, const StyleSpec& spec);
  void RemoveStyle(const std::string& name);
  void RestoreStyles(const std::map<std::string, StyleSpec>& saved);
  const std::string& GetWindowDefaultStyleName() const { return WindowDefaultStyleName.value; }
  void SetWindowDefaultStyle(const std::string& name);
  void AddBuiltInStyles();
  void UpgradeStyles();

  // The style new windows take and symbolic colours resolve through (not stored).
  const StyleSpec& CurrentWindowStyle() const { return current_; }

  // The built-in styles by name ("Default", "Manuscript", "White", "Graphite Calibri").
  static StyleSpec BuiltInStyle(const std::string& name);

 private:
  void UpgradeBuiltInStyles(int32_t from);
  StyleSpec current_;
};

}  // namespace nbconfig
