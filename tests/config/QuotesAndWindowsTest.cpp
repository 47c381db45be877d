// The quotes, level-2 boxes and windows sections: their stored forms, migrations and
// change callbacks.
#include <gtest/gtest.h>

#include "SectionTestSupport.h"
#include "config/DeploymentDefaults.h"
#include "config/QVConfig.h"
#include "config/QVConfigHandlers.h"
#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigQuotes.h"
#include "config/QVConfigWindows.h"
#include "config/SymbolEntitlements.h"
#include "tests/support/FakeConfigHosts.h"

using nbconfig::AddressForLog;
using nbconfig::ConfigRow;
using nbconfig::ConfigRows;
using nbconfig::ConfigValue;
using nbconfig::DefaultOptionL1Fields;
using nbconfig::DefaultStockL1FieldsText;
using nbconfig::DeploymentDefaults;
using nbconfig::QVConfig;
using nbconfig::QVConfigMMBoxes;
using nbconfig::SymbolEntitlements;
using nbconfig::Watchlist;
using nbconfig::WatchlistItem;
using nbconfig::l1Field;
using nbconfig::l1FieldList;

namespace {

using namespace cfgtest;
using Rows = std::vector<ConfigRow>;

// CollectRows is given the key as the start of each row, so the rows compared below begin with the
// setting's name. A map or set gives one row per entry.
Rows RowsOf(const ConfigValue& v) {
  ConfigRows rows;
  v.CollectRows({v.Key()}, rows);
  return rows;
}

// The configuration's arrival hands the NYSE inside participants to the entitlement tables,
// whose market makers the level 2 ordering may put first.
TEST(QuotesSection, ArrivalHandsTheNyseInsideParticipantsToTheEntitlementTables) {
  QVConfig config("trader", true, nbtest::QuietSectionHosts());
  // ParseRow takes the fields that follow the setting's key. Reading the row only stores it; the
  // entitlement tables learn of it in MigrateSettings.
  config.Quotes()->NyseInsideMPs.ParseRow(std::vector<std::string>{"LOYD", "1"});
  EXPECT_FALSE(SymbolEntitlements::Instance()->IsMarketMakerId("LOYD"));
  config.MigrateSettings();
  EXPECT_TRUE(SymbolEntitlements::Instance()->IsMarketMakerId("LOYD"));
  EXPECT_FALSE(SymbolEntitlements::Instance()->IsMarketMakerId("GSCO"));
  // The entitlement tables are a single shared instance that outlives this configuration, so the
  // list is emptied to keep LOYD out of later tests.
  SymbolEntitlements::Instance()->SetMarketMakerIds({});
}

TEST(QuotesSection, RowsAndTextsOfItsMaps) {
  QVConfig config("trader", true, nbtest::QuietSectionHosts());
  auto& q = *config.Quotes();
  // A set row counts only with "1".
  q.ECNs.ParseRow(std::vector<std::string>{"ARCA", "1"});
  q.ECNs.ParseRow(std::vector<std::string>{"BATS", "0"});
  EXPECT_EQ(q.ECNs.value, (std::set<std::string>{"ARCA"}));
  // An empty character key is NUL and writes back empty.
  q.QuoteConditions.ParseRow(std::vector<std::string>{"", " +7x"});
  // Numbers are read leniently: the space, plus sign and trailing x around the 7 above are
  // ignored, and text without digits counts as 0 without dropping the row.
  q.QuoteConditions.ParseRow(std::vector<std::string>{"R", "junk"});
  EXPECT_EQ(q.QuoteConditions.value, (std::map<char, int32_t>{{'\0', 7}, {'R', 0}}));
  EXPECT_EQ(RowsOf(q.QuoteConditions), (Rows{{"QuoteConditions", "", "7"}, {"QuoteConditions", "R", "0"}}));
  EXPECT_EQ(q.QuoteConditions.ToText(), ":7*R:0");
  // Whole-map texts: "EMPTY", a piece without ":" skipped, the first of two keys kept.
  q.ECNDigits.SetText("A:2*bogus*A:5*B\\3a:4");
  // The bogus piece is skipped and the second A is ignored. In the last piece \3a stands for a
  // colon inside the key, so it does not end the key. Escapes are read in either case but written
  // in capitals.
  EXPECT_EQ(q.ECNDigits.value, (std::map<std::string, int32_t>{{"A", 2}, {"B:", 4}}));
  EXPECT_EQ(q.ECNDigits.ToText(), "A:2*B\\3A:4");
  q.ECNDigits.SetText("EMPTY");
  EXPECT_TRUE(q.ECNDigits.value.empty());
  // Lookup returns the caller's fallback for a key that is not in the map.
  EXPECT_EQ(q.ECNDigits.Lookup("EDGX", 3), 3);
  // The list must be split at slashes before escapes are decoded: \2f is a slash inside an item,
  // so the result is a and b/c, not three items.
  q.EcnL2Map.ParseRow(std::vector<std::string>{"ARCA", "a/b\\2fc"});
  // An empty list has its own marker, which keeps it apart from a list holding one item of that
  // text.
  q.EcnL2Map.ParseRow(std::vector<std::string>{"NONE", "--EMPTY"});
  EXPECT_EQ(q.EcnL2Map.value.at("ARCA"), (std::vector<std::string>{"a", "b/c"}));
  EXPECT_TRUE(q.EcnL2Map.value.at("NONE").empty());
  // The text is a count of milliseconds. Setting it leaves the default of ten seconds alone.
  q.RnFMostActivesPeriod.SetText("2500");
  EXPECT_EQ(q.RnFMostActivesPeriod.value, std::chrono::milliseconds(2500));
  EXPECT_EQ(q.RnFMostActivesPeriod.defaultValue, std::chrono::seconds(10));
}

TEST(QuotesSection, OnlyTheUsersValuesAreSent) {
  QVConfig config("trader", true, nbtest::QuietSectionHosts());
  SectionLink link;
  config.SetServiceLink(&link);
  auto& q = *config.Quotes();
  std::map<std::string, int32_t> digits{{"ARCA", 2}};
  // Assign reports whether the map really changed, so a second call with equal content returns
  // false.
  EXPECT_TRUE(q.ECNDigits.Assign(digits, true));
  EXPECT_FALSE(q.ECNDigits.Assign(digits, true)) << "an equal map changes nothing";
  q.ECNsBuySell.Set({"NSDQ"}, true);
  q.ShowOtherMktTrades.Set(false, true);
  // The change to ECNDigits was made with the same flag as the other two but leaves no row, so
  // that setting stays local. A set sends one row per member, ending in 1, while a single value
  // sends just its key and text.
  EXPECT_EQ(link.updates, (Rows{{"ECNsBuySell", "NSDQ", "1"}, {"ShowOtherMktTrades", "0"}}));
  for (const char* key : {"ECNs", "QuoteConditions", "EcnL2Map", "OptContractTypes", "RnFMostActivesPeriod", "ECNDigits"})
    EXPECT_NE(config.Find(key), nullptr) << key;
}

TEST(L1Fields, TextForm) {
  const l1FieldList& opt = DefaultOptionL1Fields();
  ASSERT_EQ(opt.size(), 21u);
  EXPECT_EQ(l1FieldList::Parse(opt.ToText()), opt);
  auto stock = l1FieldList::Parse(DefaultStockL1FieldsText());
  ASSERT_EQ(stock.size(), 36u);
  // The default ids count from 1 and the positions from 0, hence id 36 at index 35.
  EXPECT_EQ(stock.fields[35], (l1Field{36, "VWAP", "VWAP"}));
  EXPECT_EQ(DefaultStockL1FieldsText().substr(0, 32), "1,Tier Size,TIER,2,High,HI,3,Low");
  EXPECT_EQ(DefaultStockL1FieldsText().back(), ',');
  // Fields are read as groups of three: id, name and short name. An incomplete group at the end is
  // dropped, so five pieces give one field, and a comma after a full group does not start another.
  const std::pair<const char*, size_t> counts[] = {{"1,Tier Size,TIER,", 1}, {"1,Tier Size", 0}, {"", 0}, {"x,a,b,2,c", 1}};
  for (auto [text, n] : counts) EXPECT_EQ(l1FieldList::Parse(text).size(), n) << text;
  // An id that is not a number becomes 0, and the field is still kept.
  EXPECT_EQ(l1FieldList::Parse("x,a,b").fields[0].id, 0);
  // Commas and bars inside a name are escaped. A bare comma would split the name in two and shift
  // each group after it.
  l1FieldList escaped{{{7, "Bid, Ask", "B|A"}}};
  EXPECT_EQ(escaped.ToText(), "7,Bid\\2C Ask,B\\7CA");
  EXPECT_EQ(l1FieldList::Parse(escaped.ToText()), escaped);
}

TEST(MMBoxesSection, RegistryMigrationsAndCallbacks) {
  std::vector<bool> layouts;
  std::vector<QVConfigMMBoxes::IntegrationMap> maps;
  // The hooks are shared by all sections and this one captures a local vector by reference, so it
  // must be removed before the test returns. The inner block ends the configuration's life before
  // that happens.
  QVConfigMMBoxes::NeighbourHooks().layoutQuoteWindows = [&](bool on) { layouts.push_back(on); };
  {
    QVConfig config("trader", true, nbtest::QuietSectionHosts());
    auto& mm = *config.MMBoxes();
    // Declared after config so that it is destroyed first, while the value it watches still
    // exists.
    nbconfig::ConfigValueWatch depths(&mm.MMB_IntegrateEcn, [&] { maps.push_back(mm.MMB_IntegrateEcn.value); });
    // Every value reaches its rows, the option field list too.
    for (const char* key : {"MMB_ShowPrints", "MMB_IntegrateEcn", "MMB_Stock1", "MMB_StockShortcut", "Opt_L1_XUserFieldsV1",
                            "MMB_ShowMultiDiffLines", "ChainMaxPrices", "Watchlists"})
      EXPECT_NE(config.Find(key), nullptr) << key;
    // The two lists are completed in different ways. This one is filled by position: its two
    // entries stay, and the defaults from index 2 on are added. The stock list below is filled by
    // id: its entry for 36 stays first, and the catalogue's other ids follow.
    config.Find("Opt_L1_XUserFieldsV1")->ParseRow(std::vector<std::string>{"1,Last,LAST,99,Mine,MN"});
    config.Find("MMB_L1_XUserFieldsV4")->ParseRow(std::vector<std::string>{"36,My VWAP,MV,"});
    // An empty list of codes is replaced by the full default one during migration.
    mm.MMB_ExchCodes.Set("", false);
    config.MigrateSettings();
    EXPECT_EQ(mm.MMB_ExchCodes.value, "XAMEX:SBOSX:CCINC:QNSDQ:MMWSE:PPAFC:NNYSE:ANAQS:OOTCBB:HPHLX:IISEX:BBATS:GGBEX:Z9999:");
    EXPECT_EQ(mm.exchangeCodes.size(), 14u);
    EXPECT_EQ(mm.exchangeCodes.back(), "Z9999");
    // This stored list has thirteen codes and lacks Z9999; migration adds it, giving fourteen.
    mm.MMB_ExchCodes.Set("XAMEX:SBOSX:CCINC:QNSDQ:MMWSE:PPAFC:NNYSE:ANAQS:OOTCBB:HPHLX:IISEX:BBATS:GGBEX:", false);
    mm.MigrateExchangeCodes();
    EXPECT_EQ(mm.exchangeCodes.size(), 14u);
    // MigrateExchangeCodes rebuilds exchangeCodes from the text, so the fourteen earlier codes are
    // gone. The double colon makes an empty item, and BY after it is not read.
    mm.MMB_ExchCodes.Set("AX::BY:", false);
    mm.MigrateExchangeCodes();
    EXPECT_EQ(mm.exchangeCodes, (std::list<std::string>{"AX"})) << "stops at the first empty item";
    // The stored list keeps its own entries and gains the default ones from its length on.
    const auto& fields = mm.Opt_L1_XUserFieldsV1.value.fields;
    ASSERT_EQ(fields.size(), 21u);
    EXPECT_EQ(fields[1], (l1Field{99, "Mine", "MN"}));
    EXPECT_EQ(fields[2], DefaultOptionL1Fields().fields[2]);
    // The stock list keeps its own entry for id 36 and gains the 35 others of the catalogue.
    auto stock = l1FieldList::Parse(mm.MMB_L1_XUserFieldsV4.value);
    ASSERT_EQ(stock.size(), 36u);
    EXPECT_EQ(stock.fields[0], (l1Field{36, "My VWAP", "MV"}));
    EXPECT_EQ(stock.fields[1].id, 1);

    config.SetupBeneficial(true);
    // The map is copied, changed and set as a whole, so entries the test does not touch, such as
    // BLUE, have to survive.
    auto integrate = mm.MMB_IntegrateEcn.value;
    integrate["ARCA"] = 10;
    mm.MMB_IntegrateEcn.Set(integrate, true);
    mm.MMB_RemoveCrossedQuotes.Set(false, true);
    config.FlushChanges();
    // The watch has been in place since before the rows were read and migrated, so a count of one
    // also shows that none of those steps called it.
    ASSERT_EQ(maps.size(), 1u) << "one update per change of the map";
    EXPECT_EQ(maps[0].at("ARCA"), 10);
    EXPECT_EQ(maps[0].at("BLUE"), 10);
    // The setting is mirrored in a static member, which can be read without a configuration at
    // hand.
    EXPECT_FALSE(QVConfigMMBoxes::removeCrossedQuotes);
    // Neither of these two changes asks for a new window layout; the change to MMB_ShowPrints
    // below does.
    EXPECT_TRUE(layouts.empty());
    mm.MMB_ShowPrints.Set(true, true);
    config.FlushChanges();
    EXPECT_EQ(layouts, (std::vector<bool>{true}));
  }
  // Both of these are static and would carry over into other tests. The hook would also keep a
  // reference to the layouts vector after it is gone.
  QVConfigMMBoxes::NeighbourHooks() = {};
  QVConfigMMBoxes::removeCrossedQuotes = true;
}

// A fresh section's line spacings: level 1 "Large", level 2 the smallest.
TEST(MMBoxesSection, LineSpacingDefaults) {
  QVConfig config("trader", true, nbtest::QuietSectionHosts());
  auto& mm = *config.MMBoxes();
  const struct {
    const char* key;
    uint32_t value, expected;
  } cases[] = {{"MMB_Level1Spacing", mm.MMB_Level1Spacing.value, 1}, {"MMB_Spacing", mm.MMB_Spacing.value, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.value, c.expected) << c.key;
    ASSERT_NE(config.Find(c.key), nullptr) << c.key;
  }
}

TEST(Watchlists, TextForms) {
  Watchlist w("Tech, big");
  w.items = {WatchlistItem("IBM", 1), WatchlistItem("A:B/C", 1)};
  // Extra fields are keyed by their position in the text, where the name is 0 and the items are 1.
  // Writing stops at the first gap, since a later field would otherwise be read back under the
  // wrong number.
  w.extraFields = {{2, "x"}, {4, "dropped"}};
  const std::string text = w.ToText();
  // Escapes nest, one level for each enclosing text. The colon in A:B/C becomes \3A within the
  // item, \5C3A in the slash-separated list and \5C5C3A in the whole text. The slash is first
  // escaped at list level, so it ends as \5C2F. Parsing has to undo the levels in the opposite
  // order.
  EXPECT_EQ(text, "Tech\\2C big,IBM/A\\5C5C3AB\\5C2FC,x") << "fields 2 and 4 without 3: only 2";
  Watchlist back = Watchlist::Parse(text);
  EXPECT_EQ(back.name, "Tech, big");
  EXPECT_EQ(back.items, w.items);
  EXPECT_EQ(back.extraFields, (std::map<int32_t, std::string>{{2, "x"}}));
  // A list without items still writes the comma after its name.
  EXPECT_EQ(Watchlist("Empty").ToText(), "Empty,");
  EXPECT_TRUE(Watchlist::Parse("L,--EMPTY").items.empty());

  QVConfig config("trader", true, nbtest::QuietSectionHosts());
  auto& lists = config.Windows()->Watchlists;
  lists.ParseRow(std::vector<std::string>{"Tech, big", text});
  // A row without a list text is ignored and adds no entry.
  lists.ParseRow(std::vector<std::string>{"short"});
  ASSERT_EQ(lists.value.size(), 1u);
  EXPECT_EQ(lists.value.begin()->second.items.size(), 2u);
  EXPECT_EQ(RowsOf(lists), (Rows{{"Watchlists", "Tech, big", text}}));
  lists.SetText("EMPTY");
  EXPECT_TRUE(lists.value.empty());
  // The bad piece has no colon and is skipped, and the first of the two A entries wins, so its
  // name is A and not second. The escaped colon belongs to B's single item.
  lists.SetText("A:A,*bad*A:second,*B:B,1\\3AX");
  ASSERT_EQ(lists.value.size(), 2u);
  EXPECT_EQ(lists.value.at("A").name, "A");
  EXPECT_EQ(lists.value.at("B").items.size(), 1u);
}

TEST(Watchlists, AssignFromSendsRemovalsThenEveryList) {
  QVConfig config("trader", true, nbtest::QuietSectionHosts());
  SectionLink link;
  config.SetServiceLink(&link);
  auto& lists = config.Windows()->Watchlists;
  lists.ParseRow(std::vector<std::string>{"A", "A,"});
  lists.ParseRow(std::vector<std::string>{"B", "B,"});
  lists.IncrementWatchCount();
  // The value is edited in place below, so AssignFrom needs this copy of the old map to find which
  // lists were removed.
  auto previous = lists.value;
  lists.value.erase("A");
  lists.AssignFrom(previous, 1, true);  // a window's store: nothing sent, nor kept to send
  EXPECT_TRUE(link.updates.empty());
  EXPECT_EQ(config.PendingRows().count({"Watchlists", "A"}), 0u);
  // The list still counts as changed, although no row for A is waiting to be sent.
  EXPECT_EQ(config.ChangedValues().count(&lists), 1u);
  lists.AssignFrom(previous, 0, false);
  // A removed list is sent as an empty text, ahead of the lists that remain. B is sent too,
  // although it did not change.
  EXPECT_EQ(link.updates, (Rows{{"Watchlists", "A", ""}, {"Watchlists", "B", "B,"}}));
  link.updates.clear();
  lists.Set({}, true);  // the value's own send flag
  EXPECT_EQ(link.updates, (Rows{{"Watchlists", "B", ""}}));
}

TEST(WindowsSection, AddressesComeFromTheDeploymentAndStayLocal) {
  auto& d = DeploymentDefaults::Instance();
  // Loaded before the configuration is built, because its addresses already hold these hosts when
  // first read. The line starting with a hash is skipped, and spaces around the equals sign are
  // not part of the value.
  d.LoadText("# test deployment\nSecureWebHost = web.test\nSentimentWidgetHost=widgets.test\n"
             "SentimentApiKey=0000dummykey\nNewsServiceHost=news.test\nNewsCastAccess=dummy\n");
  QVConfig config("trader", true, nbtest::QuietSectionHosts());
  SectionLink link;
  config.SetServiceLink(&link);
  auto& w = *config.Windows();
  EXPECT_EQ(w.WebLoginUrl.value, "https://web.test/tipranks/go.php");
  EXPECT_EQ(w.NewsCastUrl.value, "https://news.test/NimBrelRadio.php?wer1lk93a=dummy");
  EXPECT_NE(w.SMATop10SentimentUrl.value.find("apikey=0000dummykey&"), std::string::npos);
  // The symbol placeholder stays in the stored address; it is not filled in here.
  EXPECT_NE(w.SMASentimentOdometerUrl.value.find("subject={SYMBOL}"), std::string::npos);
  // Only the path is compared, so the check does not depend on a host. If the path were missing,
  // substr would throw and the test would fail.
  EXPECT_EQ(w.VerolithUrl.value.substr(w.VerolithUrl.value.find("/verolith")), "/verolith/{symbol}/trade?{mode}");
  // The log form cuts the address before its query, which is where the access key is carried.
  EXPECT_EQ(AddressForLog(w.SMATop10SentimentUrl.value), "https://widgets.test/sma_lime_top_10/source/index.php");
  // A row read from storage does take effect here; staying local only means that changes are not
  // sent out.
  config.Find("ChainMaxPrices")->ParseRow(std::vector<std::string>{"50"});
  EXPECT_EQ(w.ChainMaxPrices.value, 50);
  w.ChainMaxPrices.Set(40, true);
  w.ShortRequestUrl.Set("https://other/", true);
  EXPECT_TRUE(link.updates.empty()) << "addresses and limits are never sent";
  // The deployment defaults are one shared object that outlives this test, so they are loaded anew
  // at the end.
  d.LoadText("");
}

}  // namespace
