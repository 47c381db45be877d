/*
 * Covers values that hold a single item, from their text rules up to their life under a QVConfig
 * root. The plain Value types keep a value and a default and report through OnChanged; the
 * ConfigValue types add a key, a row form and sending. A change goes to the link if the value is
 * persistent and joins the root's changed values if it is registered and watched. When the link is
 * not ready, rows wait in the root until they are replayed. The fixture records the link's traffic
 * and counts how often a flush is armed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "config/ConfigValueAtomic.h"
#include "config/QVConfig.h"
#include "tests/support/RecordingConfigLink.h"
#include "tests/support/FakeConfigHosts.h"

using nbconfig::CommandSize;
using nbconfig::ConfigRow;
using nbconfig::ConfigRows;
using nbconfig::ConfigSend;
using nbconfig::ConfigValueAtomic;
using nbconfig::ConfigValueDouble;
using nbconfig::ConfigValueLong;
using nbconfig::ConfigValueProdVer;
using nbconfig::ConfigValueString;
using nbconfig::KeyPath;
using nbconfig::QVConfig;
using nbconfig::RowFields;
using nbconfig::Rp;
using nbconfig::ValueAtomic;
using nbconfig::ValueCommandSize;
using nbconfig::ValueLong;
using nbconfig::ValueRgb;
using nbconfig::ValueString;
using nbconfig::ValueText;
using nbconfig::kCatUser;
using nbconfig::rgb_color;

namespace {

// Records what the root hands to the configuration server.
using nbtest::RecordingLink;

// Supplies a root that is not the current configuration, with a recorder as its link. flushArms
// counts the root's calls to the flush callback; nothing here runs the flush itself, so a batch
// stays open until TakeChanged.
struct Root : ::testing::Test {
  QVConfig config{"demo", false, nbtest::QuietSectionHosts()};
  RecordingLink link;
  int flushArms = 0;
  void SetUp() override {
    config.SetServiceLink(&link);
    config.SetFlushArm([this] { ++flushArms; });
  }
};

template <class T>
std::string TextOf(T v) {
  return ValueText<T>::Write(v);
}
// T cannot be deduced from the argument, so callers name it.
template <class T>
T Read(const char* text) {
  return ValueText<T>::Read(text);
}

}  // namespace

TEST(ValueText, ReadingRules) {
  // In these cases a bool is false when the text is empty or starts with 0, so the word "false"
  // reads as true.
  EXPECT_TRUE(Read<bool>("false"));
  EXPECT_FALSE(Read<bool>("0"));
  EXPECT_FALSE(Read<bool>("05"));
  EXPECT_FALSE(Read<bool>(""));
  EXPECT_TRUE(Read<bool>("2"));
  EXPECT_EQ(Read<int32_t>(" -12abc"), -12);
  EXPECT_EQ(Read<int32_t>("abc"), 0);
  EXPECT_EQ(Read<int32_t>("4294967297"), 1);  // wraps to 32 bits
  EXPECT_EQ(Read<int64_t>(" 42xyz"), 42);
  // A negative text gives 0 for an unsigned type, it does not wrap. A number that is too large
  // does wrap: 65537 is 65536 + 1 and gives 1 in 16 bits.
  EXPECT_EQ(Read<uint32_t>("-1"), 0u);
  EXPECT_EQ(Read<uint16_t>("65537"), 1);
  EXPECT_EQ(Read<char>(""), 0);
  // A zero char has the empty text as its form, which reads back as zero above.
  EXPECT_EQ(TextOf<char>(0), "");
  EXPECT_EQ(TextOf<int64_t>(-5), "-5");
  // Colours are written as one decimal number: 0x3232FF is 50 * 65536 + 50 * 256 + 255 = 3289855.
  EXPECT_EQ(TextOf(rgb_color(0x3232FF)), "3289855");
}

TEST(ValueText, DoublesAndRelativeSizes) {
  EXPECT_EQ(TextOf(2.5), "2.50");
  EXPECT_EQ(TextOf(-0.000000000001), "0.00");
  // Relative sizes are not padded to two decimals like plain doubles. Reading makes the r suffix
  // optional and rounds to three decimals, halves away from zero, so 0.1235 becomes 0.124.
  EXPECT_EQ(TextOf(Rp(2)), "2r");
  EXPECT_EQ(TextOf(Rp(1.5)), "1.5r");
  EXPECT_DOUBLE_EQ(Read<Rp>("1.23456r").value, 1.235);
  EXPECT_DOUBLE_EQ(Read<Rp>("-1.23456").value, -1.235);
  EXPECT_DOUBLE_EQ(Read<Rp>("0.1235r").value, 0.124);
  // NaN counts as different from itself, so setting or resetting to NaN is a change each time.
  EXPECT_TRUE(ValueText<double>::Differs(NAN, NAN));
}

TEST(ValueText, ListsSetsAndCommandSizes) {
  std::vector<std::string> list{"a/b", "c"};
  EXPECT_EQ(TextOf(list), "a\\2Fb/c");
  EXPECT_EQ(Read<std::vector<std::string>>("a\\2Fb/c"), list);
  EXPECT_TRUE(Read<std::vector<std::string>>("--EMPTY").empty());
  std::set<std::string> set{"x/y", "b"};
  // Compared by value after a round trip, because x/y has to be escaped to survive the slash
  // between members.
  EXPECT_EQ(Read<std::set<std::string>>(TextOf(set).c_str()), set);
  EXPECT_TRUE(Read<std::set<std::string>>("--EMPTY").empty());

  CommandSize dollars(7, 2500);
  EXPECT_EQ(TextOf(dollars), "D/$2500.00");
  EXPECT_TRUE(Read<CommandSize>("D/$2500.00") == dollars);
  CommandSize shares = Read<CommandSize>("S/300");
  EXPECT_EQ(shares.kind, 2);
  EXPECT_EQ(shares.amount, 300);
  // A text that names no known kind falls back to kind 1 with amount 1 rather than failing.
  CommandSize fallback = Read<CommandSize>("Q");
  EXPECT_EQ(fallback.kind, 1);
  EXPECT_EQ(fallback.amount, 1);

  ValueCommandSize v(CommandSize(1, 100));
  CommandSize withProvider(1, 100);
  withProvider.positionProvider = [](int32_t, uint32_t, uint32_t) { return 5u; };
  // Kind and amount match, so Set reports no change although the new size brings a provider.
  EXPECT_FALSE(v.Set(withProvider));  // providers are never compared
  EXPECT_FALSE(v.IsNonDefault());
}

// A text's default, empty or set: compared, taken back and copied as the text itself; a
// copy's default is its own.
TEST(ValueAtomic, ATextDefaultEmptyOrSetActsAsItsText) {
  for (const char* def : {"", "Arial"}) {
    SCOPED_TRACE(def);
    ValueString v(def);
    EXPECT_EQ(v.defaultValue, def);
    EXPECT_FALSE(v.IsNonDefault());
    v.Set("Courier");
    EXPECT_TRUE(v.IsNonDefault());
    ValueString copy(v);
    // IsNonDefault compares the two texts when called, so moving the default onto the value is
    // enough to make it false. The copy was made earlier and keeps the old default.
    v.defaultValue = "Courier";
    EXPECT_FALSE(v.IsNonDefault());
    EXPECT_EQ(copy.defaultValue, def);
    EXPECT_TRUE(copy.IsNonDefault());
    copy.value = copy.defaultValue;
    EXPECT_EQ(copy.value, def);
    EXPECT_FALSE(copy.IsNonDefault());
    v.defaultValue = copy.defaultValue;
    EXPECT_EQ(v.defaultValue, def);
    // The value is still Courier, so it differs from the cleared default whichever default the
    // loop started with.
    v.defaultValue.clear();
    EXPECT_EQ(v.defaultValue, "");
    EXPECT_EQ(v.IsNonDefault(), true);
  }
}

TEST(ValueAtomic, LoadAlwaysReportsSetOnlyOnChange) {
  // Overrides the change hook to count reports, whatever their notify argument.
  struct Counting : ValueLong {
    using ValueLong::ValueLong;
    int changes = 0;
    void OnChanged(const int32_t&, bool) override { ++changes; }
  } v(5);
  // LoadText reports even when the text equals the value, while SetText with the same text does
  // not: the count goes 1, 1, 2.
  v.LoadText("5");
  EXPECT_EQ(v.changes, 1);
  v.SetText("5");
  EXPECT_EQ(v.changes, 1);
  v.SetText("6");
  EXPECT_EQ(v.changes, 2);
  ValueLong other(6);
  // The value is already 6 here, so taking over an equal value reports nothing.
  v.AssignFrom(other);
  EXPECT_EQ(v.changes, 2);
}

TEST(ValueAtomic, TextLoadsFromAViewOfItself) {
  ValueString v(std::string("prefix and a text longer than a short string"));
  // The source lies inside the string being replaced, so LoadText must not destroy it before it is
  // copied. The short text below repeats this for characters that common string implementations
  // keep inside the object itself.
  v.LoadText(std::string_view(v.value).substr(7));
  EXPECT_EQ(v.value, "and a text longer than a short string");
  ValueString shortText(std::string("ab"));
  shortText.LoadText(std::string_view(shortText.value).substr(1));
  EXPECT_EQ(shortText.value, "b");
}

TEST(ValueAtomic, SetDefaultMovesValueSilently) {
  struct Recording : ValueRgb {
    using ValueRgb::ValueRgb;
    std::vector<bool> notifies;
    void OnChanged(const rgb_color&, bool notify) override { notifies.push_back(notify); }
  } v(rgb_color(1));
  // An equal default returns false and does not reach the hook.
  EXPECT_FALSE(v.SetDefault(rgb_color(1)));
  EXPECT_TRUE(v.notifies.empty());
  // The value was still at its default of 1, so it moves along to 2. The hook runs, but with
  // notify false.
  v.SetDefault(rgb_color(2));
  EXPECT_EQ(v.value, rgb_color(2));
  EXPECT_EQ(v.defaultValue, rgb_color(2));
  EXPECT_EQ(v.notifies, std::vector<bool>{false});
}

TEST_F(Root, ChangePathSendsPersistentRowsAndRecordsWatchedValues) {
  ConfigValueLong watched(&config, kCatUser, "MinBookDisplayShares", 100, true, true, true);
  ConfigValueLong local(&config, kCatUser, "LocalOnly", 1, true, false, true);
  config.Register(&watched);
  config.Register(&local);
  // Only this value gets a watch; local is registered too, yet its change joins no batch.
  watched.IncrementWatchCount();

  watched.Set(200);
  // The second flag is false for local, so its change is not sent and the link holds one row.
  local.Set(2);
  ASSERT_EQ(link.updates.size(), 1u);
  EXPECT_EQ(link.updates[0], (ConfigRow{"MinBookDisplayShares", "200"}));
  EXPECT_EQ(config.ChangedValues().size(), 1u);  // the unwatched value is not in the batch
  EXPECT_EQ(flushArms, 1);

  // The batch from the first change is still open, so this one joins it without arming another
  // flush.
  watched.Set(300);
  EXPECT_EQ(flushArms, 1);  // one flush per batch

  // Loading a row with the current text still offers it and announces.
  std::string current = "300";
  watched.ParseRow(RowFields(&current, 1));
  // Three rows in all: 200, 300, and 300 again from the load.
  EXPECT_EQ(link.updates.size(), 3u);
  // A row with no fields changes nothing.
  watched.ParseRow({});
  EXPECT_EQ(link.updates.size(), 3u);
}

TEST_F(Root, SavedCopyAndReset) {
  ConfigValueDouble price(&config, kCatUser, "RANDF_MinPrice", 1.0, true, true, true);
  config.Register(&price);
  price.IncrementWatchCount();
  price.RestoreCopy();  // no copy yet
  EXPECT_TRUE(link.updates.empty());

  price.SaveCopy();
  price.Set(2.0);
  price.RestoreCopy();
  EXPECT_EQ(price.value, 1.0);
  // One row for setting 2.0 and one for going back to 1.0. A further restore finds the value equal
  // to the copy and sends nothing.
  ASSERT_EQ(link.updates.size(), 2u);
  EXPECT_EQ(link.updates.back(), (ConfigRow{"RANDF_MinPrice", "1.00"}));
  price.RestoreCopy();
  EXPECT_EQ(link.updates.size(), 2u);

  // Empties the batch first, so the check below sees only what the next two calls announce. Both
  // pass false: their rows still go out but nothing joins the batch.
  config.TakeChanged();
  price.Set(5.0, false);
  price.ResetToDefault(false);  // sends the default's text, announces nothing
  EXPECT_EQ(link.updates.back(), (ConfigRow{"RANDF_MinPrice", "1.00"}));
  EXPECT_TRUE(config.ChangedValues().empty());

  ConfigValueDouble nan(&config, kCatUser, "NaNValue", NAN, true, true, true);
  size_t before = link.updates.size();
  nan.ResetToDefault(true);
  nan.ResetToDefault(true);
  EXPECT_EQ(link.updates.size(), before + 2);  // NaN differs even from itself
}

TEST_F(Root, ACopiedValueKeepsItsOwnSavedCopy) {
  ConfigValueString name(&config, kCatUser, "LayoutName", "a", true, false, true);
  name.SaveCopy();
  // The copy takes its own saved "a" along. The later SaveCopy on name stores "b" there only, so
  // the two restores give different texts.
  ConfigValueString copy(name);
  name.Set("b");
  name.SaveCopy();
  copy.Set("c");
  copy.RestoreCopy();
  EXPECT_EQ(copy.value, "a");
  name.Set("d");
  name.RestoreCopy();
  EXPECT_EQ(name.value, "b");
}

TEST_F(Root, UnsentRowsWaitAndReplay) {
  // The root's own construction may leave rows waiting (the quote colour fix-up); send them first.
  link.ready = true;
  config.ReplayPendingRows();
  link.updates.clear();
  ConfigValueString s(&config, kCatUser, "OEWRoute", "", true, true, true);
  link.ready = false;
  s.Set("ARCA");
  s.Set("NSDQ");  // replaces the pending row of the same key path
  config.SendDeleteRequest({"Gone"});
  EXPECT_TRUE(link.updates.empty());
  // Three sends leave two entries: pending rows are keyed by path, so NSDQ replaces ARCA, and the
  // delete waits under its own path.
  ASSERT_EQ(config.PendingRows().size(), 2u);
  EXPECT_EQ(*config.PendingRows().at({"OEWRoute"}), "NSDQ");

  link.ready = true;
  // The result counts updates and deletes together, here one of each, and the replay empties the
  // pending rows.
  EXPECT_EQ(config.ReplayPendingRows(), 2);
  EXPECT_EQ(link.updates, (std::vector<ConfigRow>{{"OEWRoute", "NSDQ"}}));
  EXPECT_EQ(link.deletes, (std::vector<KeyPath>{{"Gone"}}));
  EXPECT_TRUE(config.PendingRows().empty());

  // Kept for later: waits even while the service accepts. Kept local (the send flag
  // cleared): neither posted nor kept, updates and deletes alike.
  s.SetSendMode(ConfigSend::kLater);
  s.Set("EDGX");
  EXPECT_EQ(config.PendingRows().size(), 1u);
  // Sends the EDGX row now, so that the empty pending rows checked at the end say something about
  // the local mode alone.
  config.ReplayPendingRows();
  link.updates.clear();
  s.SetSendMode(ConfigSend::kLocal);
  s.Set("BATS");
  config.SendDeleteRequest({"Gone"}, ConfigSend::kLocal);
  EXPECT_TRUE(link.updates.empty());
  EXPECT_EQ(link.deletes.size(), 1u);  // the one replayed above
  EXPECT_TRUE(config.PendingRows().empty());
}

// The whole row after the key is the value, and LoadText splits a single text at | instead.
// Neither way sends a row, although the link is set.
TEST_F(Root, ProductVersionChangesSilently) {
  ConfigValueProdVer ver(&config, "ProdVer", {});
  std::vector<std::string> fields{"12", "3", "4567"};
  ver.ParseRow(fields);
  EXPECT_EQ(ver.value, fields);
  ConfigRows rows;
  ver.CollectRows({"ProdVer"}, rows);
  EXPECT_EQ(rows, (ConfigRows{{"ProdVer", "12", "3", "4567"}}));
  ver.LoadText("1|2");
  EXPECT_EQ(ver.value, (std::vector<std::string>{"1", "2"}));
  EXPECT_TRUE(link.updates.empty());
}

TEST_F(Root, SnapshotRowsEscapeAndReadBack) {
  ConfigValueString s(&config, kCatUser, "Text", "", true, true, true);
  s.Set("a|b@c");
  std::ostringstream out;
  // The row is the key, a |, the text and a line feed. The | and @ inside the text have to be
  // escaped, or reading would see more fields.
  s.WriteRows(out);
  EXPECT_EQ(out.str(), "Text|a\xCF\xB6" "7Cb\xCF\xB6" "40c\n");

  ConfigValueString t(&config, kCatUser, "Text2", "", true, true, true);
  // The stream holds only the fields, without the key that WriteRows puts first. The row ends at
  // the line break, a carriage return before it is dropped, and the next line is not taken in.
  std::istringstream in("x\xCF\xB6" "7Cy\r\nrest");
  t.ReadRowFromStream(in);
  EXPECT_EQ(t.value, "x|y");
}

TEST(QVConfigCurrent, ClearedWhenTheCurrentConfigurationGoes) {
  {
    QVConfig c("demo", true, nbtest::QuietSectionHosts());
    EXPECT_EQ(QVConfig::current, &c);
    // Built with false, so it does not take over the current pointer. It is destroyed before c,
    // and c clears the pointer when it goes.
    QVConfig other("mock", false, nbtest::QuietSectionHosts());
    EXPECT_EQ(QVConfig::current, &c);
  }
  EXPECT_EQ(QVConfig::current, nullptr);
}

TEST(ConfigValueAtomic, SixtyFourBitValuesAlwaysPersist) {
  QVConfig c("demo", false, nbtest::QuietSectionHosts());
  // The second flag is false, which keeps a 32-bit ConfigValueLong off the link, but a 64-bit
  // value ignores it and stays persistent.
  ConfigValueAtomic<int64_t> v(&c, kCatUser, "RANDF_MinVolume", 0, true, false, true);
  EXPECT_TRUE(v.Persistent());
}
