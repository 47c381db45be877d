/*
 * Checks the order entry settings object from several sides: the defaults of its policies, the key
 * names it registers, the text it writes and reads back, and the exchange of fonts and colours
 * with a StyleSpec. The round-trip tests change some values, pass them through Write, WriteStyle
 * or ExportStyle, and compare what arrives at the other end. Each test builds its own objects and
 * shares no state with the others. The closing test goes one level lower, to the text form of a
 * colour set and the difference between its two text setters.
 */
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>

#include "config/QVConfigStyle.h"
#include "ui/orderentry/OEConfigValues.h"

using nbui::frame::ConfigEmbed;

using nbconfig::Rp;
using nbconfig::StyleSpec;
using nbconfig::Value;
using nbconfig::ValueText;
using nbconfig::rgb_color;
using nbconfig::side_colors;
using nbui::orderentry::ValueOrderEntrySetFlags;
using nbui::orderentry::ValueSideColors;
using nbui::orderentry::no_wnd_popup_config_embed;
using nbui::orderentry::oe_config_values;

using nborderentry::OrderEntrySetFlags;

namespace {

// A recording embed: the keys in registration order.
class KeyList : public ConfigEmbed {
 public:
  // Records the key before forwarding to the base, so registration still happens as it would in a
  // plain ConfigEmbed. Repeated keys are kept, which lets the comparisons below catch a key
  // registered twice.
  void AddEntry(const std::string& key, Value* value, int32_t level) override {
    keys.push_back(key);
    ConfigEmbed::AddEntry(key, value, level);
  }
  std::vector<std::string> keys;
};

TEST(OEConfigValuesTest, PolicyDefaults) {
  const oe_config_values v;
  // The read array holds the expected modes 0 to 10. Higher indices are only sampled: spare1 at 11
  // and 14, spare5 at 15 and 18, spare9 at 21. The policy member is a reference into v, so v must
  // outlive the table.
  const struct {
    const char* name;
    const ValueOrderEntrySetFlags& policy;
    std::array<int32_t, 11> read;
    int32_t spare1, spare5, spare9;
    double price;
  } rows[] = {
      {"ENL", v.ENL, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 1, 1, 0, 0.01},
      {"ENME", v.ENME, {10, 2, 2, 0, 0, 2, 9, 0, 2, 2, 2}, 2, 2, 0, 0.01},
      {"ENQE", v.ENQE, {0, 3, 0, 0, 0, 0, 0, 0, 3, 4, 2}, 0, 0, 0, 0.01},
      {"ENC", v.ENC, {2, 2, 2, 2, 2, 2, 9, 0, 0, 0, 0}, 0, 2, 0, 0.01},
      {"ENAO", v.ENAO, {}, 0, 0, 0, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const OrderEntrySetFlags& f = r.policy.value;
    for (int i = 0; i < 11; ++i) EXPECT_EQ(f.modes[i], r.read[i]) << i;
    EXPECT_EQ(f.modes[11], r.spare1);
    EXPECT_EQ(f.modes[14], r.spare1);
    EXPECT_EQ(f.modes[15], r.spare5);
    EXPECT_EQ(f.modes[18], r.spare5);
    EXPECT_EQ(f.modes[21], r.spare9);
    EXPECT_EQ(f.values.price, r.price);
    // The price also selects the expected time in force: the four rows with 0.01 expect 99999,
    // while ENAO with price 0 expects 180.
    EXPECT_EQ(f.values.tifSeconds, r.price ? 99999 : 180);
    EXPECT_EQ(f.closingCapAmount, 1.0);
    EXPECT_EQ(f.openingCapKind, 2);
    EXPECT_EQ(r.policy.value, r.policy.defaultValue);
    EXPECT_FALSE(r.policy.IsNonDefault());
  }
}

// Order matters as well as content, because whole vectors are compared. Without the style part 20
// keys are expected; with it the same 20 come first and 16 more follow.
TEST(OEConfigValuesTest, KeysWithAndWithoutTheStylePart) {
  oe_config_values v;
  KeyList plain;
  v.RegisterKeys(plain, false);
  const std::vector<std::string> base = {"ENL", "ENME", "ENQE", "ENC", "ENAO", "SHP", "SHP2", "SHCM", "SHT",
                                         "SHM", "SHQ", "SHV", "SHTI", "SHB", "SHG", "MARKETSFILTEREDOUT",
                                         "ENSLO", "TSS", "ERD", "EGD"};
  EXPECT_EQ(plain.keys, base);
  KeyList styled;
  v.RegisterKeys(styled, true);
  std::vector<std::string> all = base;
  for (const char* k : {"LFNN", "LFNS", "LFNB", "LFNI", "FNN", "FNS", "FNB", "FNI", "BGC", "FGC", "TC", "BC", "SC",
                        "USC", "BSC", "SSC"})
    all.push_back(k);
  EXPECT_EQ(styled.keys, all);
}

TEST(OEConfigValuesTest, PoliciesAndColourSetsSurviveTheEmbeddedText) {
  no_wnd_popup_config_embed first({});
  first.ENC.value.modes[OrderEntrySetFlags::kRoute] = 1;
  // The apostrophe checks that a quote character inside a value survives the written text.
  first.ENC.value.values.route = "AR'CA";
  first.BSC.Set(side_colors(0xFFFFFF));
  first.MARKETSFILTEREDOUT.Set({"EDGX", "BATS"});
  const std::string text = first.Write();

  no_wnd_popup_config_embed second({"V1:", text});
  EXPECT_EQ(second.ENC.value, first.ENC.value) << text;
  // The first colour of a set is derived from the one given: each 0xFF channel comes out as 0x10,
  // so white yields 0x101010.
  EXPECT_EQ(second.BSC.value.colors[0], 0x101010u);
  EXPECT_EQ(second.MARKETSFILTEREDOUT.value, first.MARKETSFILTEREDOUT.value);
  // ENQE was left alone in the first object, so it has to read back with its default price mode of
  // 3.
  EXPECT_EQ(second.ENQE.value.modes[OrderEntrySetFlags::kPrice], 3);
}

TEST(OEConfigValuesTest, StyleImportWritesOnlyWhatDiffers) {
  no_wnd_popup_config_embed e({});
  StyleSpec style;
  e.ReadStyle(&style);
  EXPECT_EQ(style.orderEntry.labelFace, "Arial");
  EXPECT_EQ(style.orderEntry.buy, side_colors(0x64FF64));
  style.orderEntry.labelBold = true;
  style.orderEntry.sell = side_colors(0x0000FF);
  e.WriteStyle(&style);
  EXPECT_TRUE(e.LFNB.value);
  EXPECT_EQ(e.SSC.value, side_colors(0x0000FF));
  EXPECT_FALSE(e.LFNB.Set(true));  // equal: no change reported
}

// The ticket's look travels in the parts of a named style that the grid windows' same keys use:
// the control font as the body font, the five colours as the chart colours.
TEST(OEConfigValuesTest, StyleRecordCarriesTheFontsAndTheFiveColours) {
  oe_config_values v;
  v.FNN.Set("Tahoma");
  v.FNS.Set(Rp(11));
  v.FNB.Set(true);
  v.LFNS.Set(Rp(8.5));
  v.BGC.Set(rgb_color(0x102030));
  v.FGC.Set(rgb_color(0x405060));
  v.TC.Set(rgb_color(0x708090));
  v.BC.Set(rgb_color(0x00FF00));
  v.SC.Set(rgb_color(0x0000FF));
  StyleSpec style;
  v.ExportStyle(style);
  EXPECT_EQ(style.columned.bodyFace, "Tahoma");
  EXPECT_EQ(style.columned.bodySize, 11);
  EXPECT_TRUE(style.columned.bodyBold);
  EXPECT_FALSE(style.columned.bodyItalic);
  EXPECT_EQ(style.orderEntry.labelSize, 8.5);
  const std::array<uint32_t, 5> chart{style.chart.background, style.chart.foreground, style.chart.text,
                                      style.chart.good, style.chart.bad};
  EXPECT_EQ(chart, (std::array<uint32_t, 5>{0x102030, 0x405060, 0x708090, 0x00FF00, 0x0000FF}));

  // Into another ticket's settings; fitted sizes (0) are never exported, and a style without
  // sizes leaves the ticket's own.
  oe_config_values w;
  w.ImportStyle(style);
  EXPECT_EQ(w.FNN.value, "Tahoma");
  EXPECT_EQ(w.FNS.value.value, 11);
  EXPECT_EQ(w.LFNS.value.value, 8.5);
  EXPECT_EQ(w.TC.value.value, 0x708090u);
  EXPECT_EQ(w.SC.value.value, 0x0000FFu);
  oe_config_values fitted;  // sizes 0
  StyleSpec kept;
  // A fresh StyleSpec receives the export, so equality with another fresh one shows that the zero
  // sizes were skipped and not copied.
  fitted.ExportStyle(kept);
  EXPECT_EQ(kept.columned.bodySize, StyleSpec().columned.bodySize);
  EXPECT_EQ(kept.orderEntry.labelSize, StyleSpec().orderEntry.labelSize);
  // Zero and NaN both count as "no size" on import, so the 11 and 8.5 taken from the earlier style
  // stay.
  kept.columned.bodySize = 0;
  kept.orderEntry.labelSize = std::numeric_limits<double>::quiet_NaN();
  w.ImportStyle(kept);
  EXPECT_EQ(w.FNS.value.value, 11);
  EXPECT_EQ(w.LFNS.value.value, 8.5);
}

}  // namespace

namespace {

TEST(OEConfigValuesTest, SideColoursTextAndTheTwoSetters) {
  EXPECT_EQ(ValueText<side_colors>::Write(side_colors(0x3232FF)), "197392,12040119,16777215,6611300,3289855");
  // Missing trailing parts fall back to defaults, which are the last three colours of
  // side_colors(0x3232FF): 16777215 is 0xFFFFFF, 6611300 is 0x64E164 and 3289855 is 0x3232FF.
  const side_colors partial = ValueText<side_colors>::Read("1,2");
  EXPECT_EQ(partial.colors, (std::array<uint32_t, 5>{1, 2, 0xFFFFFF, 0x64E164, 0x3232FF}));
  // A part that is not a number reads as 0 and does not make the whole text fail.
  EXPECT_EQ(ValueText<side_colors>::Read("x,5").colors[0], 0u);
  // Counts the change notifications, which is the only visible difference between SetText and
  // LoadText when the text holds the colours already set.
  struct Counting : ValueSideColors {
    using ValueSideColors::ValueSideColors;
    void OnChanged(const side_colors&, bool) override { ++changes; }
    int changes = 0;
  } v{side_colors(0x3232FF)};
  v.SetText(v.ToText());
  EXPECT_EQ(v.changes, 0) << "the same colours announce nothing";
  v.LoadText(v.ToText());
  EXPECT_EQ(v.changes, 1) << "loading announces always";
  v.SetText("1,2");
  EXPECT_EQ(v.changes, 2);
}

}  // namespace
