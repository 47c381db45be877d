/*
 * Builds, stores and upgrades named styles and turns symbolic colour ids into colours. A style is
 * kept as four parts in four keyed maps; reading gathers them into one StyleSpec and storing
 * splits it again. current_ is a copy of the window default style, refreshed when that style is
 * stored, when another is chosen and at the end of UpgradeStyles. UpgradeStyles belongs after the
 * stored settings are loaded, since it reads both the version and the styles from them.
 */
#include "config/QVConfigStyle.h"

#include "config/QVConfig.h"
#include "net/NetLog.h"

namespace nbconfig {

using nbrt::AccountStyle;

// Called from the catch blocks of the ConfigValueStylePart template; being defined here, it keeps
// the log header out of the style header.
void LogStyleParseFailure(const std::string& key, const char* what) {
  nbnet::NetLog("Config", "stored style " + key + " unreadable, previous value kept: " + what);
}

// ---- StyleSpec ----

StyleSpec StyleSpec::FromChartStyle(const AChartStyle& chart) {
  StyleSpec s;
  s.chart = chart;
  s.orderEntry.labelFace = chart.textFace;
  s.orderEntry.labelSize = 8.0;
  s.orderEntry.labelItalic = s.orderEntry.labelBold = s.orderEntry.useSideColors = false;
  s.orderEntry.buy = side_colors(chart.good);
  s.orderEntry.sell = side_colors(chart.bad);
  // Must come before the account part, which takes its fourth colour from columned.important.
  s.columned = ColumnedStyle(chart.background, chart.foreground, chart.text, chart.textFace, chart.textSize);
  s.account = AccountStyle(chart.text, chart.good, chart.bad, s.columned.important);
  return s;
}

// Returns the one shared hook by reference so that the UI resources can assign it. Until then it
// is empty and GetColor skips it.
StyleSpec::ChartScheme& StyleSpec::ChartColorScheme() {
  static ChartScheme scheme;
  return scheme;
}

StyleSpec::Palette& StyleSpec::ClassicPalette() {
  static Palette palette;
  return palette;
}

// Lookup order is the installed chart scheme, the ids derived here, then the classic palette. An
// id that none of them handles comes back unchanged, but once a palette is installed it receives
// every unmatched id, plain colours included.
uint32_t StyleSpec::GetColor(uint32_t id) const {
  if (auto& scheme = ChartColorScheme())
    if (auto c = scheme(id, chart)) return *c;
  const uint32_t B = chart.background, F = chart.foreground, T = chart.text, G = chart.good, D = chart.bad;
  const uint32_t HB = columned.headerBackground, HT = columned.headerText, I = columned.important,
                 A = columned.special, R = columned.rowLabel;
  // Gives the four variants of a base colour n: k 0 is n itself, 1 a mix with the foreground and
  // text blend, 2 that mix taken with the text colour, 3 with the background.
  auto shade = [&](uint32_t n, uint32_t k) {
    uint32_t s = MixColor(0.5865, MixColor(0.6, F, T), n);
    switch (k) {
      case 0: return n;
      case 1: return s;
      case 2: return MixColor(0.92, s, T);
      default: return MixColor(0.5, s, B);
    }
  };
  switch (id) {
    case 0x100000F: return I;
    case 0x1000010: return A;
    case 0x1000019: return R;
    case 0x100001A: return HT;
    case 0x100001B: return HB;
    case 0x100001C: return MixColor(0.5, HB, B);
    case 0x100001D: return MixColor(0.35, R, B);
    case 0x1000030: return MixColor(0.9019607843137255, MixColor(0.9652173913043478, T, I), B);
    case 0x1000031: return T;
    // The inner call goes through the scheme first as well, so a scheme that overrides 0x1000030
    // changes this colour too.
    case 0x1000032: return MixColor(0.782608695652174, GetColor(0x1000030), 0x000000);
    case 0x1000033: return MixColor(0.1, F, 0x505050);
    case 0x1000034: return MixColor(0.1, F, 0xAAAAAA);
    case 0x1000041: return MixColor(0.12, T, B);
    case 0x1000042: return MixColor(0.6, T, HB);
    default: break;
  }
  // Three runs of four consecutive ids share shade(), based on a neutral, the good and the bad
  // colour. For example 0x100003B lies in the second run, 0x100003B - 0x1000039 = 2, so it is
  // variant 2 of the good tint.
  if (id >= 0x1000035 && id <= 0x1000038) return shade(MixColor(0.08, MixColor(0.5, F, T), B), id - 0x1000035);
  if (id >= 0x1000039 && id <= 0x100003C) return shade(MixColor(0.16, G, B), id - 0x1000039);
  if (id >= 0x100003D && id <= 0x1000040) return shade(MixColor(0.16, D, B), id - 0x100003D);
  if (auto& palette = ClassicPalette()) return palette(id);
  return id;
}

// ---- built-in styles ----

namespace {
constexpr std::string_view kGraphiteChart =
    "Calibri'14.25p'Calibri'11.25p'1'1'1'1'1'1'1'1'0'12040119'16777215'6611300'3289855'1'1'"
    "pr__1_6611300_3289855_80_1_6611300\\3bvl_5_6611300_3289855_80_2_6611300'1'1'Calibri'11.25p'12p'1'0'0'0'0'0'0'0'"
    "0'or_6611300_3289855_6611300_3289855_2_0_0_0'0'";
constexpr std::string_view kGraphiteOrderEntry = "Calibri'8.25p'0'0'0'";
constexpr std::string_view kGraphiteColumned =
    "2697513'15329769'11842740'65535'16776960'0''''Calibri'9p'0'0'Calibri'12p'0'0'";
constexpr std::string_view kGraphiteAccount =
    "6618980'3289855'16777215,16777215,16777215,;65535,65535,65535,;6618980,6618980,6618980,;3289855,3289855,"
    "3289855,;'";
}  // namespace

// "Default" has no branch of its own: like an unknown name it yields a default-constructed
// StyleSpec.
StyleSpec QVConfigStyle::BuiltInStyle(const std::string& name) {
  if (name == "Manuscript")
    return StyleSpec::FromChartStyle(AChartStyle::FromColors(0xDCF5F5, 0x505465, 0x613000, 0x009600, 0x3232FF, 6));
  if (name == "White")
    return StyleSpec::FromChartStyle(AChartStyle::FromColors(0xFFFFFF, 0x3B453A, 0x000000, 0x009600, 0x3232FF, 1));
  StyleSpec s;
  if (name == "Graphite Calibri") {
    s.chart = AChartStyle::Parse(kGraphiteChart);
    s.orderEntry = OEUIStyle::Parse(kGraphiteOrderEntry);
    s.columned = ColumnedStyle::Parse(kGraphiteColumned);
    s.account = accountstyle::Parse(kGraphiteAccount);
  }
  return s;
}

// ---- section ----

QVConfigStyle::QVConfigStyle(QVConfig* root) : QVConfigBase(root) {
  for (ConfigValue* v : std::initializer_list<ConfigValue*>{&StyleVersions, &AChartStyles, &OEUIStyles, &ColumnedStyles,
                                                             &AccountStyles, &WindowDefaultStyleName})
    root->Register(v);
}

// Union of the four maps' keys, so a style with only one stored part is listed too.
std::set<std::string> QVConfigStyle::GetStyleNames() const {
  std::set<std::string> names;
  for (const auto& [k, v] : AChartStyles.entries) names.insert(k);
  for (const auto& [k, v] : OEUIStyles.entries) names.insert(k);
  for (const auto& [k, v] : ColumnedStyles.entries) names.insert(k);
  for (const auto& [k, v] : AccountStyles.entries) names.insert(k);
  return names;
}

// A part that is not stored keeps its StyleSpec default, so an unknown name gives a wholly default
// style and no error; HasStyle tells the two apart.
StyleSpec QVConfigStyle::GetStyleSpec(const std::string& name) const {
  StyleSpec s;
  if (auto it = AChartStyles.entries.find(name); it != AChartStyles.entries.end()) s.chart = it->second.value;
  if (auto it = OEUIStyles.entries.find(name); it != OEUIStyles.entries.end()) s.orderEntry = it->second.value;
  if (auto it = ColumnedStyles.entries.find(name); it != ColumnedStyles.entries.end()) s.columned = it->second.value;
  if (auto it = AccountStyles.entries.find(name); it != AccountStyles.entries.end()) s.account = it->second.value;
  return s;
}

std::map<std::string, StyleSpec> QVConfigStyle::GetAllStyleSpecs() const {
  std::map<std::string, StyleSpec> out;
  for (const auto& name : GetStyleNames()) out.emplace(name, GetStyleSpec(name));
  return out;
}

bool QVConfigStyle::HasStyle(const std::string& name) const {
  return AChartStyles.entries.count(name) || OEUIStyles.entries.count(name) || ColumnedStyles.entries.count(name) ||
         AccountStyles.entries.count(name);
}

void QVConfigStyle::StoreStyle(const std::string& name, const StyleSpec& spec) {
  AChartStyles.Put(name, spec.chart);
  OEUIStyles.Put(name, spec.orderEntry);
  ColumnedStyles.Put(name, spec.columned);
  AccountStyles.Put(name, spec.account);
  if (name == WindowDefaultStyleName.value) current_ = spec;
}

void QVConfigStyle::RemoveStyle(const std::string& name) {
  AChartStyles.Remove(name);
  OEUIStyles.Remove(name);
  ColumnedStyles.Remove(name);
  AccountStyles.Remove(name);
}

// Makes the stored styles match the saved set. GetStyleNames returns its own set, so removing map
// entries does not disturb the loop.
void QVConfigStyle::RestoreStyles(const std::map<std::string, StyleSpec>& saved) {
  for (const auto& name : GetStyleNames())
    if (!saved.count(name)) RemoveStyle(name);
  for (const auto& [name, spec] : saved) StoreStyle(name, spec);
}

void QVConfigStyle::SetWindowDefaultStyle(const std::string& name) {
  WindowDefaultStyleName.Set(name, true);
  current_ = GetStyleSpec(name);
}

void QVConfigStyle::AddBuiltInStyles() {
  for (const char* name : {"Default", "Manuscript", "White", "Graphite Calibri"}) StoreStyle(name, BuiltInStyle(name));
}

// Steps build on each other: from 0 runs both, from 1 only adds "Graphite Calibri".
void QVConfigStyle::UpgradeBuiltInStyles(int32_t from) {
  if (from < 1) {
    for (const auto& name : GetStyleNames()) {
      // Only the chart part survives; the other three parts are rebuilt from it, replacing
      // whatever was stored.
      StyleSpec derived = StyleSpec::FromChartStyle(GetStyleSpec(name).chart);
      StoreStyle(name, derived);
    }
    // Runs after the loop so that these names end with their built-in definitions, not the derived
    // ones.
    for (const char* name : {"Default", "Manuscript", "White"}) StoreStyle(name, BuiltInStyle(name));
  }
  if (from < 2) StoreStyle("Graphite Calibri", BuiltInStyle("Graphite Calibri"));
}

void QVConfigStyle::UpgradeStyles() {
  const ConfigValueLong* entry = StyleVersions.entries.count("defstyle") ? &StyleVersions.entries.at("defstyle") : nullptr;
  // The number is copied before Put changes the same entry. A missing entry counts as version 0
  // and gets the full upgrade.
  const int32_t v = entry ? entry->value : 0;
  if (v < 2) {
    StyleVersions.Put("defstyle", 2);
    UpgradeBuiltInStyles(v);
  }
  current_ = GetStyleSpec(GetWindowDefaultStyleName());
}

}  // namespace nbconfig
