/*
 * Drives the container values (maps, a fixed list and a set) with rows as field vectors and checks
 * what comes out on two channels. Rows and deletes go through the QVConfig root to the recording
 * link, while announcements gather in the root's changed values. Announcements need a value that
 * is registered and watched, so the tests that check them do both first. The link is cleared
 * between steps because loading a row also sends one.
 */
#include <gtest/gtest.h>

#include "config/ConfigRecords.h"
#include "config/ConfigValueAggregate.h"
#include "config/QVConfig.h"
#include "tests/support/RecordingConfigLink.h"
#include "tests/support/FakeConfigHosts.h"

using nbconfig::ConfigRow;
using nbconfig::ConfigRows;
using nbconfig::ConfigValue;
using nbconfig::ConfigValueBool;
using nbconfig::ConfigValueDatedPhantom;
using nbconfig::ConfigValueDouble;
using nbconfig::ConfigValueMapLongTo;
using nbconfig::ConfigValueMapStringTo;
using nbconfig::ConfigValueSTLSet;
using nbconfig::ConfigValueString;
using nbconfig::ConfigValueVector;
using nbconfig::KeyPath;
using nbconfig::QVConfig;
using nbconfig::kCatServer;
using nbconfig::kCatTradingState;
using nbconfig::kCatUser;

namespace {

using nbtest::RecordingLink;

struct Containers : ::testing::Test {
  QVConfig config{"demo", false, nbtest::QuietSectionHosts()};
  RecordingLink link;
  void SetUp() override { config.SetServiceLink(&link); }
  // Takes the vector by value so that a call can pass a braced list; the fields stay alive until
  // ParseRow returns.
  void Parse(ConfigValue& v, std::vector<std::string> fields) { v.ParseRow(fields); }
};

}  // namespace

// The first field names the child and the next is its value. A row with the name alone creates
// nothing, and a second row for ABC updates the same child.
TEST_F(Containers, MapRowsCreateUpdateAndIgnoreShortRows) {
  ConfigValueMapStringTo<ConfigValueDouble> shave(&config, "ShaveAmounts");
  config.Register(&shave);
  Parse(shave, {"ABC"});
  EXPECT_EQ(shave.Size(), 0u);
  Parse(shave, {"ABC", "0.01"});
  Parse(shave, {"ABC", "0.02"});
  ASSERT_NE(shave.Find("ABC"), nullptr);
  EXPECT_EQ(shave.Find("ABC")->value, 0.02);
  EXPECT_EQ(link.updates.back(), (ConfigRow{"ShaveAmounts", "ABC", "0.02"}));

  ConfigRows rows;
  // The caller passes the path to put in front, and the child adds its own key and text to it.
  shave.CollectRows({"ShaveAmounts"}, rows);
  EXPECT_EQ(rows, (ConfigRows{{"ShaveAmounts", "ABC", "0.02"}}));
}

TEST_F(Containers, InvalidPhantomEntriesDisappearOnLoad) {
  ConfigValueMapStringTo<ConfigValueDatedPhantom> phantoms(&config, kCatTradingState, "PhantomStockMap", true,
                                                           true, true);
  Parse(phantoms, {"XYZ", "2024_3_7_100_5.25"});
  ASSERT_NE(phantoms.Find("XYZ"), nullptr);
  // An entry that is invalid once loaded is taken out, even if a valid one stood there before: XYZ
  // goes, and NEW below never stays.
  Parse(phantoms, {"XYZ", "2024_3_7_0"});
  EXPECT_EQ(phantoms.Find("XYZ"), nullptr);
  Parse(phantoms, {"NEW", "2024_3_7"});
  EXPECT_EQ(phantoms.Find("NEW"), nullptr);
}

// A child made from a row keeps the row's first field as its key, exactly as it came.
TEST_F(Containers, AChildMadeFromARowKeepsItsKeyTextAsReceived) {
  ConfigValueMapLongTo<ConfigValueString> map(&config, "IntKeyed");
  Parse(map, {" 7", "x"});
  ASSERT_NE(map.Find(7), nullptr);
  EXPECT_EQ(map.Find(7)->Key(), " 7");
  // Lookup goes by the parsed number, so "7" and " 7" meet in one child, whose key text is not
  // rewritten.
  Parse(map, {"7", "y"});  // the same entry
  EXPECT_EQ(map.Find(7)->value, "y");
  EXPECT_EQ(map.Find(7)->Key(), " 7");
}

TEST_F(Containers, RemoveAndCopyEntries) {
  ConfigValueMapStringTo<ConfigValueString> urls(&config, kCatServer, "NewsURLs", true, true, true);
  Parse(urls, {"a", "http://a"});
  EXPECT_FALSE(urls.Remove("missing"));
  EXPECT_TRUE(link.deletes.empty());

  // Copying an entry onto itself succeeds. The link is cleared next so that only the copy to b is
  // counted.
  EXPECT_TRUE(urls.CopyEntry("a", "a"));
  link.Clear();
  EXPECT_TRUE(urls.CopyEntry("a", "b"));
  ASSERT_NE(urls.Find("b"), nullptr);
  EXPECT_EQ(urls.Find("b")->value, "http://a");
  EXPECT_EQ(link.updates.back(), (ConfigRow{"NewsURLs", "b", "http://a"}));

  EXPECT_TRUE(urls.Remove("a"));
  EXPECT_EQ(link.deletes, (std::vector<KeyPath>{{"NewsURLs", "a"}}));

  // With the second of the three flags false, removal works on the map but sends no delete.
  ConfigValueMapStringTo<ConfigValueString> local(&config, kCatUser, "Local", true, false, true);
  Parse(local, {"k", "v"});
  link.Clear();
  EXPECT_TRUE(local.Remove("k"));
  EXPECT_TRUE(link.deletes.empty());
}

TEST_F(Containers, MapResetSendsOneResetAndAnnouncesOnlyWhenAsked) {
  ConfigValueMapStringTo<ConfigValueString> urls(&config, kCatUser, "NewsURLs", true, true, true);
  config.Register(&urls);
  // Without a watch the changed values would stay empty in any case and the last check would show
  // nothing.
  urls.IncrementWatchCount();
  Parse(urls, {"a", "1"});
  // Empties the batch that loading the row started, so that only the reset could fill it again.
  config.TakeChanged();
  urls.ResetToDefault(false);
  EXPECT_EQ(urls.Size(), 0u);
  ASSERT_EQ(link.massive.size(), 1u);
  // The reset travels as a single row with an empty text for the whole map, not as a delete per
  // entry.
  EXPECT_EQ(link.massive[0], (ConfigRows{{"NewsURLs", ""}}));
  EXPECT_TRUE(config.ChangedValues().empty());
}

TEST_F(Containers, MapSaveAndRestore) {
  ConfigValueMapStringTo<ConfigValueString> m(&config, kCatUser, "M", true, true, true);
  Parse(m, {"a", "1"});
  Parse(m, {"b", "2"});
  m.SaveCopy();
  link.Clear();
  m.RestoreCopy();  // nothing changed
  EXPECT_TRUE(link.updates.empty());

  Parse(m, {"c", "3"});
  link.Clear();
  // The saved copy survives a restore: one SaveCopy serves all three RestoreCopy calls. Here the
  // entry added since is deleted on the link, while a and b stay.
  m.RestoreCopy();
  EXPECT_EQ(m.Find("c"), nullptr);
  EXPECT_EQ(link.deletes, (std::vector<KeyPath>{{"M", "c"}}));
  EXPECT_EQ(m.Size(), 2u);

  m.Find("a")->Set("changed");
  link.Clear();
  m.RestoreCopy();
  EXPECT_EQ(m.Find("a")->value, "1");
  // one update of the container for the changed entry, then each rebuilt entry's own load report
  ASSERT_GE(link.updates.size(), 1u);
  EXPECT_EQ(link.updates.front(), (ConfigRow{"M", "a", "1"}));
}

TEST_F(Containers, ListsAreFixedAndResetKeepsWatches) {
  ConfigValueVector<ConfigValueBool> vis(&config, "BookVisibility", 9, true);
  // The first field is the index and must lie in 0 to 8; -1 and 99 are ignored. "2x" reads as 2,
  // so that row clears element 2.
  Parse(vis, {"-1", "0"});
  Parse(vis, {"99", "0"});
  Parse(vis, {"2x", "0"});
  // Starts as true so that the false below can only come from GetAt.
  bool v = true;
  ASSERT_TRUE(vis.GetAt(2, v));
  EXPECT_FALSE(v);
  EXPECT_FALSE(vis.GetAt(9, v));
  EXPECT_EQ(vis.Count(), 9u);

  config.Register(&vis.elements[3]);
  vis.elements[3].IncrementWatchCount();
  link.Clear();
  // The elements are reset in place, not rebuilt, which is why the registration and watch on
  // element 3 still hold.
  vis.ResetToDefault(false);
  EXPECT_EQ(link.updates.size(), 9u);  // every element reports, changed or not
  EXPECT_EQ(vis.elements[3].WatchCount(), 1);
  ASSERT_TRUE(vis.GetAt(2, v));
  EXPECT_TRUE(v);
}

TEST_F(Containers, SetsSendMembersAsRows) {
  ConfigValueSTLSet ecns(&config, kCatUser, "ECNs", {"ARCA"}, true, true, true);
  config.Register(&ecns);
  ecns.IncrementWatchCount();
  // "1" adds a member, while "0" and an empty text do not. The three rows leave one changed value,
  // the set itself.
  Parse(ecns, {"BATS", "1"});
  Parse(ecns, {"EDGX", "0"});
  Parse(ecns, {"EDGA", ""});
  EXPECT_EQ(ecns.value, (std::set<std::string>{"ARCA", "BATS"}));
  EXPECT_EQ(config.ChangedValues().size(), 1u);

  link.Clear();
  ecns.Set({"BATS", "IEX"});
  // Only the difference is sent: ARCA leaves as an empty text and IEX enters as "1". BATS is in
  // both sets and gets no row.
  EXPECT_EQ(link.updates, (std::vector<ConfigRow>{{"ECNs", "ARCA", ""}, {"ECNs", "IEX", "1"}}));
  ConfigRows rows;
  ecns.CollectRows({"ECNs"}, rows);
  EXPECT_EQ(rows, (ConfigRows{{"ECNs", "BATS", "1"}, {"ECNs", "IEX", "1"}}));
}
