/*
 * Checks the one-line text form of a window's settings: parsing it into registered values, writing
 * it back, and copying it under new ids. Values belong to the caller and the embed refers to them
 * by address, so parsing changes the test's own objects. Used ids and copy handlers are shared by
 * all embeds, so tests that depend on them clear them first.
 */
#include "ui/frame/base/ConfigEmbed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using nbui::frame::ConfigEmbed;
using nbui::frame::EmbedBaseSettings;
using nbui::frame::ValueEmbedId;

using nbconfig::ValueBool;
using nbconfig::ValueLong;
using nbconfig::ValueString;
namespace {

struct CountingString : ValueString {
  CountingString() : ValueString("") {}
  void OnChanged(const std::string&, bool) override { ++notices; }
  int notices = 0;
};

// Base settings are registered beside three values of its own, so Write also yields keys such as
// DEF, LI and Name.
struct EmbedFixture {
  ConfigEmbed embed;
  EmbedBaseSettings base;
  CountingString title;
  ValueLong width{0};
  ValueEmbedId chain;
  EmbedFixture() {
    embed.AddEntry("Title", &title, 0);
    embed.AddEntry("W", &width, 0);
    embed.AddDollarEntry("I", &chain, 0);
    base.Register(embed, "Quotes", false);
  }
};

}  // namespace

TEST(ConfigEmbed, ParseTable) {
  struct Case {
    const char* text;
    const char* title;
    int width;
    std::vector<std::string> unknown;  // key=text
  };
  const Case cases[] = {
      {"V1:", "", 0, {}},
      {"", "", 0, {}},
      {"V2:Title:x", "", 0, {}},
      {"V1:Title:a\\2Cb", "a,b", 0, {}},
      {"V1:Title:a:b,W:12", "a:b", 12, {}},  // only the first ':' splits
      {"V1:Foo:1,Foo:2", "", 0, {"Foo=1"}},  // the first text of an unknown key stays
      {"V1:NoColon,:x,W:5,", "", 5, {"NoColon="}},
      {"V1:$X:1Z#", "", 0, {"$X=1Z#"}},
      {"V1:Title:\\u00e9\\7C\\40", "\xc3\xa9|@", 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // A new fixture for each case, since unknown keys stay in an embed from one parse to the next.
    EmbedFixture f;
    f.embed.Parse(c.text);
    EXPECT_EQ(f.title.value, c.title);
    EXPECT_EQ(f.width.value, c.width);
    std::vector<std::string> unknown;
    for (const auto& [k, v] : f.embed.UnknownEntries()) unknown.push_back(k + "=" + v);
    EXPECT_EQ(unknown, c.unknown);
  }
}

TEST(ConfigEmbed, UnknownKeysSurviveLaterParsesAndWriteBack) {
  EmbedFixture f;
  f.embed.Parse("V1:Foo:1");
  f.embed.Parse("V1:Foo:3,Title:t");
  EXPECT_NE(f.embed.Write().find("Foo:1"), std::string::npos);
  // FromText notifies even when the text is unchanged.
  f.embed.Parse("V1:Title:t");
  EXPECT_EQ(f.title.notices, 2);
}

TEST(ConfigEmbed, WriteOrdersKeysBytewiseAndEscapesItems) {
  ConfigEmbed embed;
  ValueString a("x"), b("y,z"), os("@");
  // Ids are written in base 36 and closed by #: 71 = 1 * 36 + 35 gives 1Z#.
  ValueEmbedId k(71);
  embed.AddEntry("a", &a, 0);
  embed.AddEntry("B", &b, 0);
  // Level 1 does not set this key apart in the output; it sorts between B and a.
  embed.AddEntry("OS", &os, 1);
  embed.AddDollarEntry("k", &k, 0);
  EXPECT_EQ(embed.Write(), "V1:$k:1Z#,B:y\\2Cz,OS:\\40,a:x");

  // The default embed of a window that is not open.
  EXPECT_EQ(ConfigEmbed::MakeDefaultEmbed("Quotes 2")->Write(), "V1:DEF:0,FCMD:,LI:-1,LK:0,Name:Quotes 2,OS:-1");
}

TEST(ConfigEmbed, ParsedValuesRoundTrip) {
  EmbedFixture f;
  f.embed.Parse("V1:Name:a\\2Cb,Title:x\\5Cy\\0D\\0A,$I:2S#");
  EXPECT_EQ(f.base.Name.value, "a,b");
  // 2S in base 36 is 2 * 36 + 28 = 100.
  EXPECT_EQ(f.chain.id, 100);
  EmbedFixture g;
  g.embed.Parse(f.embed.Write());
  EXPECT_EQ(g.embed.Write(), f.embed.Write());
  EXPECT_NE(f.embed.Write().find("Name:a\\2Cb"), std::string::npos);
}

TEST(ConfigEmbed, CopyFormLeavesBaseSettingsOutAndReidentifies) {
  ConfigEmbed::ClearIds();
  // With 0 taken, the copy's chain gets 1, the first free id, and the handler hears the pair (0,
  // 1).
  ConfigEmbed::MarkIdUsed(0);
  std::vector<std::pair<int32_t, int32_t>> copies;
  ConfigEmbed::ClearCopyHandlers();
  ConfigEmbed::AddCopyHandler([&](nbconfig::QVConfig*, int32_t from, int32_t to) { copies.emplace_back(from, to); });
  EmbedFixture f;
  f.chain.id = 0;
  f.title.value = "t";
  EXPECT_EQ(f.embed.WriteCopy(nullptr), "V1:$I:1#,Title:t,W:0");
  EXPECT_EQ(copies, (std::vector<std::pair<int32_t, int32_t>>{{0, 1}}));
  EXPECT_EQ(f.chain.id, 0);  // the source keeps its own identity
  EXPECT_EQ(f.embed.Write(), "V1:$I:0#,DEF:0,FCMD:,LI:-1,LK:0,Name:Quotes,OS:-1,Title:t,W:0");
  f.chain.id = -1;
  // The id is written as unsigned 32 bits, so -1 appears as 4294967295 in base 36.
  EXPECT_NE(f.embed.Write().find("$I:1Z141Z3#"), std::string::npos);
  // The handler holds a reference to the local list and must not outlast this test.
  ConfigEmbed::ClearCopyHandlers();
}

TEST(ConfigEmbed, AllocateIdFillsTheFirstGap) {
  ConfigEmbed::ClearIds();
  EXPECT_EQ(ConfigEmbed::AllocateId(), 0);
  ConfigEmbed::ClearIds();
  ConfigEmbed::MarkIdUsed(0);
  ConfigEmbed::MarkIdUsed(1);
  ConfigEmbed::MarkIdUsed(2);
  ConfigEmbed::MarkIdUsed(4);
  EXPECT_EQ(ConfigEmbed::AllocateId(), 3);
  // Handing out 3 also marks it used, which closes the gap between 0 to 2 and 4.
  EXPECT_EQ(ConfigEmbed::AllocateId(), 5);  // [0, 5) merged
  ConfigEmbed::ClearIds();
}

TEST(ConfigEmbed, LevelsSearchedInFirstRegistrationOrder) {
  ConfigEmbed embed;
  ValueString late("2"), early("0");
  embed.AddEntry("K", &late, 2);
  embed.AddEntry("K", &early, 0);
  // Level 2 was registered first and wins over level 0; the number itself gives no precedence.
  EXPECT_EQ(embed.FindValue("K"), &late);
  ValueString replaced("r");
  // The same key on the same level replaces the earlier value and keeps the level's place in the
  // search.
  embed.AddEntry("K", &replaced, 2);
  EXPECT_EQ(embed.FindValue("K"), &replaced);
  EXPECT_EQ(embed.FindValue("missing"), nullptr);
}

TEST(ConfigEmbed, BoolSetDefaultMovesTheValueAndNotifiesOnChange) {
  struct CountingBool : ValueBool {
    CountingBool() : ValueBool(false) {}
    void OnChanged(const bool&, bool) override { ++notices; }
    int notices = 0;
  } flag;
  EXPECT_TRUE(flag.SetDefault(true));
  EXPECT_TRUE(flag.value);
  EXPECT_TRUE(flag.defaultValue);
  EXPECT_EQ(flag.notices, 1);
  // An unchanged default returns false and sends no notice.
  EXPECT_FALSE(flag.SetDefault(true));
  EXPECT_EQ(flag.notices, 1);
}
