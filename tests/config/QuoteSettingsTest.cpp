// Quote window settings texts, skins, keypad keys, symbol history and linked windows.
#include <gtest/gtest.h>

#include <stdexcept>

#include "config/QVConfig.h"
#include "config/QVConfigOptionDefaults.h"
#include "config/QVConfigSettings.h"
#include "config/QuoteWindowSettings.h"
#include "config/SymbolHistory.h"
#include "tests/support/FakeConfigHosts.h"

using nbconfig::LinkedAppWindow;
using nbconfig::QVConfig;
using nbconfig::QVConfigSettings;
using nbconfig::SymbolHistory;
using nbconfig::rgb_color;

namespace {

// GoogleTest builds a new fixture for each test, so settings and skins do not carry over. The
// reference must stay below config, because members are initialised in declaration order and it is
// bound to config's settings.
struct Quotes : ::testing::Test {
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  QVConfigSettings& s = config.Settings();
};

TEST_F(Quotes, DefaultTextsGiveTheDefaultSettingsAndDerivedTexts) {
  // Applying does two things: it fills the parsed form returned by QuoteSettings and writes the
  // completed texts back into the settings, so both are checked.
  config.ApplyQuoteSettingsText();
  auto& q = config.QuoteSettings();
  EXPECT_EQ(s.Q2L1Flds.value, "Q2L1FLDS:1:1,2,3,4,5,6,7,8,9,10,11,12,N,N,N,N,N,N");
  EXPECT_EQ(q.level1Fields[11], 12);
  // Four number pairs come first, then six Y/N flags, which level2Flags holds as booleans in the
  // same order.
  EXPECT_EQ(s.Q2L2Cols.value, "Q2L2COLS:2:1,37,2,41,3,22,0,0,N,N,Y,N,Y,N");
  EXPECT_EQ(q.level2Flags, (std::array<bool, 6>{false, false, true, false, true, false}));
  EXPECT_EQ(q.printsCount, 2);
  EXPECT_EQ(q.fonts.size(), 6u);
  EXPECT_EQ(s.Q2Fonts.value,
            "Q2FONTS:1:Q2L1HDG,Arial,7,N,N,N,0:Q2L1DATA,Arial,8,B,N,N,0:Q2L1SYMBOL,Arial,18,B,N,N,0:"
            "Q2L1POS,Arial,9,B,N,N,0:Q2L2DATA,Arial,9,N,N,N,0:Q2L2PRINTS,Arial,8,N,N,N,16777215:");
  // The default list derives the default layout.
  s.Q2L1Flds.Set("Q2L1FLDS:1:1,2,3,4,5,6,7,8,9,10,11,12,N,N,N,N,N,N");
  // A layout with nothing after its tag is derived from the field list. The triples spread the
  // twelve fields over four groups of three: field 5 becomes 0,1,5 and field 9 becomes 0,2,9,
  // while field 2 opens the next group as 1,0,2. A 999,999 triple follows the last field of each
  // group, and groups 4 to 8 hold just that triple.
  s.Q2L1XFlds.Set("Q2L1XFLDS:1:");
  config.ApplyQuoteSettingsText();
  EXPECT_EQ(s.Q2L1XFlds.value,
            "Q2L1XFLDS:1:0,0,0,0,0,0,0,0,0,0,1,0,0,1,0,1,5,0,2,9,0,999,999,1,0,2,1,1,6,1,2,10,1,999,999,2,0,3,2,1,7,2,"
            "2,11,2,999,999,3,0,4,3,1,8,3,2,12,3,999,999,4,999,999,5,999,999,6,999,999,7,999,999,8,999,999");
}

TEST_F(Quotes, ShortTextsAreCompletedAndWrongTagsRefused) {
  // The pairs are given but the six flags are missing, so the flags take their default values
  // while the user's pairs stay in their order.
  s.Q2L2Cols.Set("Q2L2COLS:2:3,22,1,37,2,41,0,0");
  s.Q2PrintsCols.Set("Q2PRINTSCOLS:1:1,20,2,50,3,20");
  s.Q2Fonts.Set("Q2FONTS:1:Q2L1HDG,Tahoma,7,N,N,N,0:");
  config.ApplyQuoteSettingsText();
  auto& q = config.QuoteSettings();
  EXPECT_EQ(q.level2Columns[0], (std::pair<int32_t, int32_t>{3, 22}));
  EXPECT_EQ(q.level2Flags, (std::array<bool, 6>{false, false, true, false, true, false}));
  // Only the missing last number is added; the three pairs given by the user are kept.
  EXPECT_EQ(s.Q2PrintsCols.value, "Q2PRINTSCOLS:1:1,20,2,50,3,20,2");
  // The map is keyed by the font's name, and its value is the rest of the entry without that name.
  // The user's Tahoma survives while the other fonts are filled in.
  EXPECT_EQ(q.fonts["Q2L1HDG"], "Tahoma,7,N,N,N,0");
  EXPECT_NE(s.Q2Fonts.value.find(":Q2L2DATA,Arial,9,N,N,N,0:"), std::string::npos);

  // A wrong tag is an error and not a reason to fall back on defaults, so callers of
  // ApplyQuoteSettingsText must expect an exception.
  s.Q2L1Flds.Set("XXL1FLDS:1:1,2,3");
  EXPECT_THROW(config.ApplyQuoteSettingsText(), std::runtime_error);
}

TEST_F(Quotes, SkinsRoundTripThroughSlots) {
  EXPECT_EQ(config.CountNamedSkins(), 0);
  s.Q2BgColors.elements[5].Set(rgb_color(4242));
  std::string text = config.BuildSkinText();
  // Element 5 is the fifth number in the text, so the colours are written from element 1 and
  // element 0 is left out.
  EXPECT_EQ(text.rfind("Q2BgColors:0,0,0,0,4242,", 0), 0u);
  // Slot -1 lets StoreSkin choose: a slot that already has the name is reused, otherwise a free
  // one is taken. The result is the slot number.
  EXPECT_EQ(config.StoreSkin(-1, "Mine", text), 0);
  EXPECT_EQ(config.StoreSkin(-1, "Other", "x"), 1);
  EXPECT_EQ(config.StoreSkin(-1, "Mine", text), 0) << "the slot of the same name";
  EXPECT_EQ(config.CountNamedSkins(), 2);
  EXPECT_EQ(config.SkinNameAt(1), "Other");
  // Slots run from 0 to 15, and an index past the end gives an empty name.
  EXPECT_EQ(config.SkinNameAt(16), "");

  // The colour is changed after saving, so that 4242 can only come back from the stored skin.
  s.Q2BgColors.elements[5].Set(rgb_color(1));
  config.ApplySkin("Mine");
  EXPECT_EQ(s.Q2BgColors.elements[5].value, rgb_color(4242));
  EXPECT_EQ(s.Q2CurrentSkin.value, "Mine");
  config.ApplySkin("Missing");  // no slot: nothing happens
  EXPECT_EQ(s.Q2CurrentSkin.value, "Mine");
  // Slots 0 and 1 are taken by Mine and Other, so these fourteen names fill the rest and a new
  // name then finds no room.
  for (int i = 2; i < 16; ++i) {
    std::string name = "S";
    name += std::to_string(i);
    config.StoreSkin(i, name, ".");
  }
  EXPECT_EQ(config.StoreSkin(-1, "Full", "x"), -1);
}

TEST_F(Quotes, DefaultFontsAppendedAfterALastEntryWithoutItsColonKeepBothFonts) {
  // The text ends without the closing colon, and one font, Q2L2PRINTS, is missing. Appending it
  // directly would join the final 0 to the new name, damaging both entries, so a colon has to go
  // in first.
  s.Q2Fonts.Set("Q2FONTS:1:Q2L1HDG,Arial,7,N,N,N,0:Q2L1DATA,Arial,8,B,N,N,0:Q2L1SYMBOL,Arial,18,B,N,N,0:"
                "Q2L1POS,Arial,9,B,N,N,0:Q2L2DATA,Arial,9,N,N,N,0");
  config.ApplyQuoteSettingsText();
  EXPECT_EQ(s.Q2Fonts.value,
            "Q2FONTS:1:Q2L1HDG,Arial,7,N,N,N,0:Q2L1DATA,Arial,8,B,N,N,0:Q2L1SYMBOL,Arial,18,B,N,N,0:"
            "Q2L1POS,Arial,9,B,N,N,0:Q2L2DATA,Arial,9,N,N,N,0:Q2L2PRINTS,Arial,8,N,N,N,16777215:");
  EXPECT_EQ(config.QuoteSettings().fonts.at("Q2L2DATA"), "Arial,9,N,N,N,0");
}

// A skin text is a row of parts split by asterisks, and each part splits its own fields by colons.
// Values with commas, such as font descriptions and button lists, therefore fit in unchanged.
TEST_F(Quotes, SkinTextCarriesTheOptionLevel2HotButtonsAndStyles) {
  auto& o = *config.OptionDefaults();
  o.OpLvl2HotBtnBar.Set("Buy,Sell", true);
  o.OpLvl2HotBtnVisNames.Set("B,S", true);
  o.OpLvl2HotBtnColors.Set("1,2", true);
  o.OpLvl2FontSymbol.Set("Arial,14.000,bold,normal,0", true);
  o.OpLvl2ControlsBGColor.Set(rgb_color(1234), true);
  const std::string text = config.BuildSkinText();
  EXPECT_NE(text.find("*Q2HOTBUTTONS:Buy,Sell:B,S:1,2*"), std::string::npos) << text;
  // The style part holds six fonts and then the controls' background colour. Their order matters,
  // because ApplySkin reads the fields back by position.
  EXPECT_NE(text.find("*Q2STYLES:" + o.OpLvl2FontGPLbls.value + ":" + o.OpLvl2FontGPData.value +
                      ":Arial,14.000,bold,normal,0:" + o.OpLvl2FontPicker.value + ":" + o.OpLvl2FontTktLbls.value +
                      ":" + o.OpLvl2FontTktData.value + ":1234*Q2Colors:"),
            std::string::npos)
      << text;
  // Applying the saved text brings the option level-2 look back.
  config.StoreSkin(-1, "Mine", text);
  // One value from the button part and two from the style part are overwritten, so the checks
  // after ApplySkin show that both parts were read.
  o.OpLvl2HotBtnVisNames.Set("x", true);
  o.OpLvl2FontSymbol.Set("y", true);
  o.OpLvl2ControlsBGColor.Set(rgb_color(5), true);
  config.ApplySkin("Mine");
  EXPECT_EQ(o.OpLvl2HotBtnVisNames.value, "B,S");
  EXPECT_EQ(o.OpLvl2FontSymbol.value, "Arial,14.000,bold,normal,0");
  EXPECT_EQ(o.OpLvl2ControlsBGColor.value, rgb_color(1234));
}

TEST_F(Quotes, SkinTextsWithoutColoursOrLayoutGetTheirDefaults) {
  // The value 7 is neither the default nor the 5 in the text below, so the later check can tell a
  // reset from a colour left alone or read.
  s.Q2Colors.elements[1].Set(rgb_color(7));
  // The double asterisk makes an empty part, where reading stops. The Q2Colors part after it is
  // therefore not used, and those colours get their defaults as if the text had none.
  config.ApplySkinText("Q2BgColors:1,2,3*Q2HOTBUTTONS:a:b:c*Q2STYLES:f1:f2:f3:f4:f5:f6:99**Q2Colors:5,5,5*");
  EXPECT_EQ(s.Q2BgColors.elements[3].value, rgb_color(3));
  // The hot-button and style parts land in the trading section's option level-2 settings.
  auto& o = *config.OptionDefaults();
  EXPECT_EQ(o.OpLvl2HotBtnBar.value, "a");
  EXPECT_EQ(o.OpLvl2HotBtnVisNames.value, "b");
  EXPECT_EQ(o.OpLvl2HotBtnColors.value, "c");
  EXPECT_EQ(o.OpLvl2FontGPLbls.value, "f1");
  EXPECT_EQ(o.OpLvl2FontTktData.value, "f6");
  EXPECT_EQ(o.OpLvl2ControlsBGColor.value, rgb_color(99));
  EXPECT_EQ(s.Q2Colors.elements[1].value, rgb_color(65280)) << "reading ended at the empty part";
  EXPECT_EQ(s.Q2Colors.elements[3].value, rgb_color(11842740));
  // The layout is reset to its bare tag, the form from which ApplyQuoteSettingsText derives a
  // layout.
  EXPECT_EQ(s.Q2L1XFlds.value, "Q2L1XFLDS:1:");

  // This name works although no skin has been stored, unlike an unknown name, which changes
  // nothing. Background colour 1 goes from the 1 set above back to its default.
  config.ApplySkin("[Default Skin]", QVConfig::kShiftHeld | QVConfig::kCtrlHeld);
  EXPECT_EQ(s.Q2CurrentSkin.value, ".");
  EXPECT_EQ(s.Q2BgColors.elements[1].value, rgb_color(9545724));
}

TEST(SymbolHistoryTest, OrdersByNameRecencyAndUse) {
  SymbolHistory h;
  h.NoteUse("msft", 1);
  h.NoteUse("AAPL", 2);
  // Names match without regard to case, so this is a second use of msft: its count becomes 2 and
  // its time 3, while the spelling first seen is kept.
  h.NoteUse("MSFT", 3);
  h.NoteUse("ibm", 4);
  EXPECT_EQ(h.Alphabetical(), (std::vector<std::string>{"AAPL", "ibm", "msft"}));
  EXPECT_EQ(h.Recent(), (std::vector<std::string>{"ibm", "msft", "AAPL"}));
  EXPECT_EQ(h.Frequent(), (std::vector<std::string>{"msft", "AAPL", "ibm"}));  // ties keep their order
  EXPECT_EQ(h.Find("MsFt")->uses, 2);
}

TEST(LinkedAppWindowTest, TextFormAndParse) {
  LinkedAppWindow w{"CHARTS", "Panel", {1, 2, 300, 400}};
  // The three fields are joined by ampersands, and each rectangle number is followed by an
  // underscore, the last one included.
  EXPECT_EQ(w.ToText(), "CHARTS&Panel&1_2_300_400_&");
  LinkedAppWindow r;
  bool fourth = false;
  ASSERT_TRUE(r.Parse(w.ToText(), &fourth));
  EXPECT_TRUE(fourth);
  EXPECT_EQ(r.rect[3], 400);
  // Three numbers are enough for a valid text; the flag tells the caller whether the fourth was
  // there. With two numbers, or with an empty first field, parsing fails.
  EXPECT_TRUE(r.Parse("P&C&1_2_3_&", &fourth));
  EXPECT_FALSE(fourth);
  EXPECT_FALSE(r.Parse("P&C&1_2_&"));
  EXPECT_FALSE(r.Parse("&C&1_2_3_4_&"));
}

}  // namespace
