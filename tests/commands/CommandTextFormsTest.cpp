// Command text helpers, parameter value kinds and the text form of every command class.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "commands/CommandManager.h"
#include "commands/CommandText.h"
#include "config/ValueAtomic.h"

using nbaccounts::FindBracketTag;
using nborders::IsBuySide;

using nbconfig::CommandSize;
using nbconfig::EscapeChars;
using nbconfig::ValueAtomicList;
using nbconfig::ValueAtomicSet;
using nbconfig::ValueAtomicVector;
using nbconfig::ValueCommandSize;
using nbconfig::ValueString;
using nbcommands::CommandManager;
using nbcommands::ContainsBracketTag;
using nbcommands::IsBangSymbol;
using nbcommands::IsPlainSymbol;
using nbcommands::Utf8ToUtf32;
TEST(CommandTextHelpers, EscapeTable) {
  struct Case {
    std::string text;
    std::u32string guard;
    std::string escaped;
  };
  const std::vector<Case> cases = {
      {"a,b", U",:|", "a\\2Cb"},
      {"k:v|w", U",:|", "k\\3Av\\7Cw"},
      {"a\\b", U"", "a\\5Cb"},
      {"\xC3\xA9", U"\u00E9", "\\u00E9"},
      {"x\xF0\x9F\x98\x80", U"\U0001F600", "x\\U0001F600"},
      {"a/b", U"/", "a\\2Fb"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nbcommands::cmdtext::Escape(c.text, c.guard), c.escaped) << c.text;
    EXPECT_EQ(nbcommands::cmdtext::Unescape(c.escaped), c.text) << c.escaped;
  }
  // Undecodable bytes are dropped both ways (the settings form keeps them).
  EXPECT_EQ(nbcommands::cmdtext::Escape("a\xFF,b", U","), "a\\2Cb");
  // The byte FF cannot begin a UTF-8 sequence, so it is dropped and its neighbours close up.
  EXPECT_EQ(nbcommands::cmdtext::Unescape("a\xFFz"), "az");
  EXPECT_EQ(EscapeChars("a\xFF", U","), "a\xFF");
  // A malformed escape ends the text there; hex digits in either case.
  EXPECT_EQ(nbcommands::cmdtext::Unescape("ab\\2"), "ab");
  EXPECT_EQ(nbcommands::cmdtext::Unescape("ab\\zz,c"), "ab");
  EXPECT_EQ(nbcommands::cmdtext::Unescape("\\2c\\u00e9"), ",\xC3\xA9");
}

TEST(CommandTextHelpers, DecodingTagsSidesAndSymbols) {
  // The literal is split because "\x80b" would be read as one longer hex escape. Here a stray byte
  // becomes U+FFFD, while Escape and Unescape drop it.
  EXPECT_EQ(Utf8ToUtf32("a\x80" "b\xC3\xA9"), std::u32string(U"a\uFFFDb\u00E9"));

  struct Tag {
    const char* text;
    const char* tag;
    size_t at;
  };
  constexpr size_t kNone = std::string_view::npos;
  // The whole bracket has to match, so in "x[TT][T]" the tag T is found at 5 and not at 1. An
  // unclosed bracket does not count, and an empty tag finds "[]".
  for (const Tag& t : std::vector<Tag>{{"[T]", "T", 0},
                                       {"x[TT][T]", "T", 5},
                                       {"x[TT]", "T", kNone},
                                       {"[T", "T", kNone},
                                       {"", "T", kNone},
                                       {"a[b][]", "", 4},
                                       {"ARCA[TRX]", "TRX", 4}}) {
    EXPECT_EQ(FindBracketTag(t.text, t.tag), t.at) << t.text << " " << t.tag;
    EXPECT_EQ(ContainsBracketTag(t.text, t.tag), t.at != kNone);
  }

  EXPECT_TRUE(IsBuySide('B'));
  EXPECT_TRUE(IsBuySide('C'));
  EXPECT_TRUE(IsBuySide('F'));
  EXPECT_FALSE(IsBuySide('G'));
  EXPECT_FALSE(IsBuySide('S'));
  EXPECT_TRUE(IsBangSymbol("!IBM"));
  EXPECT_FALSE(IsBangSymbol(""));
  // The empty text counts as plain but not as a bang symbol, so the two tests are not opposites.
  // ".SPX" is neither.
  EXPECT_TRUE(IsPlainSymbol(""));
  EXPECT_TRUE(IsPlainSymbol("IBM"));
  EXPECT_FALSE(IsPlainSymbol(".SPX"));
  EXPECT_FALSE(IsPlainSymbol("!IBM"));
}

TEST(CommandValueKinds, ListSetAndSizeTexts) {
  ValueAtomicList<std::string> list{{}};
  // The slash separates items, so one inside an item has to be escaped: the text gives "a/b" and
  // "c", not three items.
  list.LoadText("a\\2Fb/c");
  EXPECT_EQ(list.value, (std::vector<std::string>{"a/b", "c"}));
  EXPECT_EQ(list.ToText(), "a\\2Fb/c");
  // The marker is understood on reading only. An empty list writes an empty text, which reads back
  // as empty too.
  list.LoadText("--EMPTY");
  EXPECT_TRUE(list.value.empty());
  EXPECT_EQ(list.ToText(), "");
  list.LoadText("");
  EXPECT_TRUE(list.value.empty());

  ValueAtomicVector<int32_t> numbers{{}};
  // An item that is not a number becomes 0 and keeps its place, so the count of items does not
  // change.
  numbers.LoadText("3/-4/x");
  EXPECT_EQ(numbers.value, (std::vector<int32_t>{3, -4, 0}));
  EXPECT_EQ(numbers.ToText(), "3/-4/0");

  ValueAtomicSet<std::string> set{{}};
  // The set drops the repeated B and writes its items sorted. An empty item between two slashes is
  // kept as a member.
  set.LoadText("B/A/B");
  EXPECT_EQ(set.value, (std::set<std::string>{"A", "B"}));
  EXPECT_EQ(set.ToText(), "A/B");
  set.LoadText("A//B");
  EXPECT_EQ(set.value, (std::set<std::string>{"", "A", "B"}));
  set.LoadText("--EMPTY");
  EXPECT_TRUE(set.value.empty());

  // Reading the same set again notifies only through the unconditional read.
  struct Counted : ValueAtomicSet<std::string> {
    Counted() : ValueAtomicSet<std::string>({}) {}
    // Counts notifications, which is how the test tells a skipped update from one that set an
    // equal value.
    void OnChanged(const std::set<std::string>&, bool) override { ++changes; }
    int changes = 0;
  } counted;
  counted.SetText("ARCA/NSDQ");
  // The order differs but the set is equal, so SetText does not notify and the count stays at 1.
  // LoadText below notifies without comparing.
  counted.SetText("NSDQ/ARCA");
  EXPECT_EQ(counted.changes, 1);
  counted.LoadText("ARCA/NSDQ");
  EXPECT_EQ(counted.changes, 2);
  EXPECT_EQ(counted.ToText(), "ARCA/NSDQ");

  struct Size {
    CommandSize size;
    std::string text;
    CommandSize back;
  };
  // Kinds 2 and 3 share the letter S, so {3, 4} is written as "S/4.00" and comes back as kind 2.
  // That is why each row carries its own expected value.
  for (const Size& s : std::vector<Size>{{{7, 250}, "D/$250.00", {7, 250}},
                                         {{3, 4}, "S/4.00", {2, 4}},
                                         {{0, 1.5}, "C/1.50", {0, 1.5}},
                                         {{5, 10}, "B/10.00", {5, 10}},
                                         {{6, 20}, "A/20.00", {6, 20}},
                                         // Finer amounts keep their digits rather than lose them.
                                         {{6, 0.125}, "A/0.125", {6, 0.125}}}) {
    ValueCommandSize v{CommandSize{}};
    v.Set(s.size);
    EXPECT_EQ(v.ToText(), s.text);
    v.LoadText(s.text);
    EXPECT_EQ(v.value, s.back) << s.text;
  }
  ValueCommandSize unknown{CommandSize{}};
  // An unknown letter falls back to kind 1 and the amount is still read.
  unknown.LoadText("Q/5");
  EXPECT_EQ(unknown.value, CommandSize(1, 5));
  // Providers take no part in comparison.
  CommandSize withProvider;
  withProvider.positionProvider = [](int32_t, uint32_t, uint32_t) { return 3u; };
  unknown.Set(withProvider);
  EXPECT_FALSE(unknown.IsNonDefault());
}

// Every class the manager makes keeps texts holding the separators through its text form.
TEST(CommandTextForms, EveryClassRoundTripsSeparatorsInValues) {
  // Holds each character with a meaning in the text form: comma, colon, bar, backslash and slash.
  const std::string tricky = "a,b:c|d\\e/f";
  for (const char* type : {"Custom", "Smart", "Super Smart", "Stop", "Aggregate", "Named", "WIND", "MISC"}) {
    auto command = CommandManager::CreateCommand(std::string(type) + ":");
    ASSERT_TRUE(command) << type;
    // The key is added to each value, so a value that came back under the wrong key would be
    // noticed. The list also gets an empty item in its middle.
    for (const auto& [key, value] : command->Parameters()) {
      if (auto* text = dynamic_cast<ValueString*>(value)) text->Set(tricky + key);
      if (auto* list = dynamic_cast<ValueAtomicList<std::string>*>(value)) list->Set({tricky, "", key});
      if (auto* set = dynamic_cast<ValueAtomicSet<std::string>*>(value)) set->Set({tricky, key});
    }
    const std::string written = command->ToText();
    // The first colon ends the type, and what follows is items alone.
    const std::string items = written.substr(written.find(':') + 1);
    EXPECT_EQ(items.find('|'), std::string::npos) << written;
    // Each value that is not at its default is written as one item with one colon and one comma.
    // More of either would mean that a separator inside a value was left unescaped.
    size_t written_items = 0;
    for (const auto& [key, value] : command->Parameters()) written_items += value->IsNonDefault() ? 1 : 0;
    EXPECT_EQ(static_cast<size_t>(std::count(items.begin(), items.end(), ',')), written_items) << written;
    EXPECT_EQ(static_cast<size_t>(std::count(items.begin(), items.end(), ':')), written_items) << written;

    // The second command is built from the text alone, so a match in its parameters shows that the
    // text carried them.
    auto back = CommandManager::CreateCommand(written);
    ASSERT_TRUE(back) << written;
    EXPECT_EQ(back->GetType(), command->GetType());
    for (const auto& [key, value] : command->Parameters())
      EXPECT_EQ(back->Parameter(key)->ToText(), value->ToText()) << type << " " << key;
    EXPECT_EQ(back->ToText(), written);
  }
}
