/*
 * Turns the ticket's settings into text and back, builds the default merge policies, and moves
 * fonts and colours between the settings and the style records. A settings object starts from the
 * policy defaults; RegisterKeys then enters its members in an embed under their keys. The popup's
 * embed without a window does this first, then takes the configured colours and parses the stored
 * text. Its two style hooks use the StyleSpec overloads, which call the OEUIStyle ones for the
 * label font and side colours.
 */
#include "ui/orderentry/OEConfigValues.h"

#include "config/DelimitedWriter.h"
#include "config/QVConfigWindows.h"
#include "config/QVConfigStyle.h"
#include "runtime/TimeInForce.h"

using nbui::frame::ConfigEmbed;

using nbconfig::AChartStyle;
using nbconfig::ColumnedStyle;
using nbconfig::OEUIStyle;
using nbconfig::Rp;
using nbconfig::StyleSpec;
using nbconfig::Value;
using nbconfig::ValueText;
using nbconfig::rgb_color;
using nbconfig::side_colors;
namespace valuetext = nbconfig::valuetext;
using nbrt::kTifDay;

using nborderentry::OrderEntrySetFlags;

// The numbers are written in decimal, so the colour 0x64FF64 is stored as 6618980.
std::string ValueText<side_colors>::Write(const side_colors& v) {
  std::string out;
  for (size_t i = 0; i < v.colors.size(); ++i) {
    if (i) out += ',';
    out += std::to_string(v.colors[i]);
  }
  return out;
}

// A short text is accepted: the loop ends after the number that has no comma behind it, and the
// colours not reached keep what the constructor gave them for 0x000000. "5,7" sets only the first
// two. Numbers beyond the last colour are ignored.
side_colors ValueText<side_colors>::Read(std::string_view t) {
  side_colors c(0x000000);
  for (uint32_t& v : c.colors) {
    const size_t comma = t.find(',');
    v = static_cast<uint32_t>(valuetext::ReadUnsigned(t.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    t.remove_prefix(comma + 1);
  }
  return c;
}

namespace nbui::orderentry {

namespace {

// Spreads fourteen columns over modes 0 to 21: the first eleven go across as they are, column 11
// fills 11 to 14, column 12 fills 15 to 18 and column 13 fills 19 to 21. In the command policy
// column 12 is 2, so modes 15 to 18 all become 2. Without entered values the record keeps its
// initial ones.
OrderEntrySetFlags Policy(std::array<int32_t, 14> modes, bool enteredValues) {
  OrderEntrySetFlags f;
  if (enteredValues) {
    f.values.side = 'B';
    f.values.price = 0.01;
    f.values.size = 100;
    f.values.displaySize = 100;
    f.values.orderType = "Limit";
    f.values.tifSeconds = kTifDay;
  }
  // Eleven read modes, then spare 1-4, 5-8 and 9-11 each as one column.
  for (int i = 0; i < 11; ++i) f.modes[i] = modes[i];
  for (int i = 0; i < 4; ++i) f.modes[11 + i] = modes[11];
  for (int i = 0; i < 4; ++i) f.modes[15 + i] = modes[12];
  for (int i = 0; i < 3; ++i) f.modes[19 + i] = modes[13];
  return f;
}

}  // namespace

OrderEntrySetFlags DefaultLoginPolicy() { return Policy({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}, true); }
OrderEntrySetFlags DefaultMousePolicy() { return Policy({10, 2, 2, 0, 0, 2, 9, 0, 2, 2, 2, 2, 2, 0}, true); }
OrderEntrySetFlags DefaultQuoteSwitchPolicy() { return Policy({0, 3, 0, 0, 0, 0, 0, 0, 3, 4, 2, 0, 0, 0}, true); }
OrderEntrySetFlags DefaultCommandPolicy() { return Policy({2, 2, 2, 2, 2, 2, 9, 0, 0, 0, 0, 0, 2, 0}, true); }
OrderEntrySetFlags DefaultAfterOrderPolicy() { return Policy({}, false); }

oe_config_values::oe_config_values()
    : ENME(DefaultMousePolicy()),
      ENQE(DefaultQuoteSwitchPolicy()),
      ENL(DefaultLoginPolicy()),
      ENC(DefaultCommandPolicy()),
      ENAO(DefaultAfterOrderPolicy()) {}

void oe_config_values::RegisterKeys(ConfigEmbed& embed, bool withStyle) {
  auto add = [&](const char* key, Value& v) { embed.AddEntry(key, &v, 0); };
  add("ENL", ENL);
  add("ENME", ENME);
  add("ENQE", ENQE);
  add("ENC", ENC);
  add("ENAO", ENAO);
  // Slots 8 and 9 have no key and are not registered. ERD sits in slot 12, which the loop does not
  // reach, because its place in the storage order is after TSS.
  static constexpr const char* kDisplayKeys[13] = {"SHP", "SHP2", "SHCM", "SHT",   "SHM", "SHQ", "SHV",
                                                   "SHTI", nullptr, nullptr, "SHB", "SHG", "ERD"};
  for (int i = 0; i < 12; ++i) {
    if (kDisplayKeys[i]) add(kDisplayKeys[i], display[i]);
  }
  add("MARKETSFILTEREDOUT", MARKETSFILTEREDOUT);
  add("ENSLO", ENSLO);
  add("TSS", TSS);
  add("ERD", display[12]);
  add("EGD", EGD);
  if (!withStyle) return;
  add("LFNN", LFNN);
  add("LFNS", LFNS);
  add("LFNB", LFNB);
  add("LFNI", LFNI);
  add("FNN", FNN);
  add("FNS", FNS);
  add("FNB", FNB);
  add("FNI", FNI);
  add("BGC", BGC);
  add("FGC", FGC);
  add("TC", TC);
  add("BC", BC);
  add("SC", SC);
  add("USC", USC);
  add("BSC", BSC);
  add("SSC", SSC);
}

void oe_config_values::TakeConfiguredColours(const nbconfig::QVConfigWindows& windows) {
  BGC.Set(windows.OEClrBackground.value);
  FGC.Set(windows.OEClrForeground.value);
  TC.Set(windows.OEClrText.value);
  BC.Set(windows.OEClrBuy.value);
  SC.Set(windows.OEClrSell.value);
}

// The style record keeps the label font, the side-colour switch and the two colour sets.
void oe_config_values::ExportStyle(OEUIStyle& style) const {
  style.labelFace = LFNN.value;
  style.labelSize = LFNS.value.value;
  style.labelBold = LFNB.value;
  style.labelItalic = LFNI.value;
  style.useSideColors = USC.value;
  style.buy = BSC.value;
  style.sell = SSC.value;
}

void oe_config_values::ImportStyle(const OEUIStyle& style) {
  LFNN.Set(style.labelFace);
  LFNS.Set(Rp(style.labelSize));
  LFNB.Set(style.labelBold);
  LFNI.Set(style.labelItalic);
  USC.Set(style.useSideColors);
  BSC.Set(style.buy);
  SSC.Set(style.sell);
}

void oe_config_values::ExportStyle(StyleSpec& style) const {
  const double labelSize = style.orderEntry.labelSize;
  ExportStyle(style.orderEntry);
  // The overload called above writes the label size whatever it is, so a fitted size of 0 is
  // undone here: a record that held 9 still holds 9.
  if (!(LFNS.value.value > 0)) style.orderEntry.labelSize = labelSize;
  ColumnedStyle& body = style.columned;
  body.bodyFace = FNN.value;
  if (FNS.value.value > 0) body.bodySize = FNS.value.value;
  body.bodyBold = FNB.value;
  body.bodyItalic = FNI.value;
  AChartStyle& chart = style.chart;
  chart.background = BGC.value.value;
  chart.foreground = FGC.value.value;
  chart.text = TC.value.value;
  chart.good = BC.value.value;
  chart.bad = SC.value.value;
}

void oe_config_values::ImportStyle(const StyleSpec& style) {
  // A copy is changed because the record is const. A size not above 0 is replaced by the current
  // one, so the Set in the OEUIStyle overload puts back the size already there.
  OEUIStyle label = style.orderEntry;
  if (!(label.labelSize > 0)) label.labelSize = LFNS.value.value;
  ImportStyle(label);
  const ColumnedStyle& body = style.columned;
  FNN.Set(body.bodyFace);
  if (body.bodySize > 0) FNS.Set(Rp(body.bodySize));
  FNB.Set(body.bodyBold);
  FNI.Set(body.bodyItalic);
  const AChartStyle& chart = style.chart;
  BGC.Set(rgb_color(chart.background));
  FGC.Set(rgb_color(chart.foreground));
  TC.Set(rgb_color(chart.text));
  BC.Set(rgb_color(chart.good));
  SC.Set(rgb_color(chart.bad));
}

no_wnd_popup_config_embed::no_wnd_popup_config_embed(const std::vector<std::string>& storedTexts)
    : no_wnd_popup_config_embed(nullptr, storedTexts) {}

no_wnd_popup_config_embed::no_wnd_popup_config_embed(const nbconfig::QVConfigWindows* windows,
                                                     const std::vector<std::string>& storedTexts) {
  RegisterKeys(*this, true);
  // The configured colours go in before the parse so that colours in the stored text win over
  // them.
  if (windows) TakeConfiguredColours(*windows);
  if (!storedTexts.empty()) Parse(storedTexts.back());
}

void no_wnd_popup_config_embed::ReadStyle(void* style) {
  // The cast is unchecked, so the pointer must be to a StyleSpec. Null skips the copy, but
  // OnEmbedApply still runs.
  if (style) ExportStyle(*static_cast<StyleSpec*>(style));
  OnEmbedApply();
}

void no_wnd_popup_config_embed::WriteStyle(const void* style) {
  if (style) ImportStyle(*static_cast<const StyleSpec*>(style));
  OnEmbedApply();
}

}  // namespace nbui::orderentry
