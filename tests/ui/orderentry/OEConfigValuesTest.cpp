#include <gtest/gtest.h>

#include <string>

#include "ui/orderentry/OEConfigValues.h"

namespace {

// A recording embed: the keys in registration order.
class KeyList : public ConfigEmbed {
 public:
  void AddEntry(const std::string& key, Value* value, int32_t level) override {
    keys.push_back(key);
    ConfigEmbed::AddEntry(key, value, level);
  }
  std::vector<std::string> keys;
};

TEST(OEConfigValuesTest, PolicyDefaults) {
  const oe_config_values v;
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
    EXPECT_EQ(f.values.tifSeconds, r.price ? 99999 : 180);
    EXPECT_EQ(f.closingCapAmount, 1.0);
    EXPECT_EQ(f.openingCapKind, 2);
    EXPECT_EQ(r.policy.value, r.policy.defaultValue);
    EXPECT_FALSE(r.policy.IsNonDefault());
  }
}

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
  first.ENC.value.values.route = "AR'CA";
  first.BSC.Set(side_colors(0xFFFFFF));
  first.MARKETSFILTEREDOUT.Set({"EDGX", "BATS"});
  const std::string text = first.Write(false);

  no_wnd_popup_config_embed second({"V1:", text});
  EXPECT_EQ(second.ENC.value, first.ENC.value) << text;
  EXPECT_EQ(second.BSC.value.colors[0], 0x101010u);
  EXPECT_EQ(second.MARKETSFILTEREDOUT.value, first.MARKETSFILTEREDOUT.value);
  EXPECT_EQ(second.ENQE.value.modes[OrderEntrySetFlags::kPrice], 3);
}

TEST(OEConfigValuesTest, StyleImportWritesOnlyWhatDiffers) {
  no_wnd_popup_config_embed e({});
  OEUIStyle style;
  e.ReadStyle(&style);
  EXPECT_EQ(style.labelFace, "Arial");
  EXPECT_EQ(style.buy, side_colors(0x64FF64));
  style.labelBold = true;
  style.sell = side_colors(0x0000FF);
  e.WriteStyle(&style);
  EXPECT_TRUE(e.LFNB.value);
  EXPECT_EQ(e.SSC.value, side_colors(0x0000FF));
  EXPECT_FALSE(e.LFNB.Set(true));  // equal: no change reported
}

}  // namespace
