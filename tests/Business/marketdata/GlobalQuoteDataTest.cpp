/*
 * Checks how the display settings of one host reach its quotes. Calls on GlobalQuoteData, and the
 * QuoteDataConfig commands that feed it from the configuration, put a new record in place, and an
 * attached quote's globalRecord pointer then moves to it. Direct book names and alias maps carry
 * over from the record before, so RebuildForMarkets runs ahead of calls that rely on them.
 * QuoteProcessFlags differ: they belong to the process rather than to a host, so their last values
 * outlive a test.
 */
#include <thread>
#include <vector>

#include "Business/marketdata/MMQuote.h"
#include "Business/marketdata/MarketDataMessages.h"
#include "Business/marketdata/QuoteDataConfig.h"
#include "config/QVConfig.h"
#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigQuotes.h"
#include "tests/Business/marketdata/MarketDataTestSupport.h"
#include "tests/support/FakeConfigHosts.h"

using nbrt::Observer;

using nbconfig::QVConfig;
using nbconfig::QVConfigMMBoxes;

namespace FullQuoteMessages = nbmarketdata::FullQuoteMessages;
using nbmarketdata::GlobalQuoteData;
using nbmarketdata::MMQuote;
using nbmarketdata::Quote;
namespace QuoteDataConfig = nbmarketdata::QuoteDataConfig;
using nbmarketdata::QuoteNotifier;
namespace QuoteProcessFlags = nbmarketdata::QuoteProcessFlags;

namespace {

using mdtest::MarketDataFixture;
using IdSet = GlobalQuoteData::IdSet;

class GlobalQuoteDataTest : public MarketDataFixture {};

TEST_F(GlobalQuoteDataTest, NormaliseKeepsListedPermittedPositiveDepthsOnly) {
  // BATS gets its right here but is left out of the market list below, so its missing depth shows
  // that a right alone is not enough. EDGX is the reverse: listed, with a positive depth, but
  // without a right.
  rights = {"ECN:ARCA", "ECN:ISLD", "ECN:BATS"};
  // Has to precede Reconfigure, which takes no list of direct books and checks the depths against
  // the names already in the record.
  GlobalQuoteData::RebuildForMarkets(*host, {"ARCA", "ISLD", "EDGX"},
                                     {"ARCA", "ISLD", "EDGX"});
  GlobalQuoteData::Reconfigure(*host, {}, {}, {}, true, "", false, false, false, true,
                               {}, false, {{"ARCA", 3}, {"ISLD", 0}, {"EDGX", 2}, {"BATS", 4}, {"XXXX", -1}});
  // ARCA kept; ISLD depth 0; EDGX lacks its right; BATS is not listed; XXXX neither.
  auto record = host->Quotes().QuoteData();
  ASSERT_TRUE(record);
  EXPECT_EQ(record->directBookDepths, (GlobalQuoteData::DepthTable{{"ARCA", 3}}));
  // The names are not narrowed along with the depths: EDGX and ISLD stay listed although neither
  // has a depth entry.
  EXPECT_EQ(record->directBookNames, (IdSet{"ARCA", "EDGX", "ISLD"}));  // carried over
}

TEST_F(GlobalQuoteDataTest, AliasMapsOfListedDirectBooks) {
  struct Case {
    IdSet listed;
    // The second list holds the pairs of the first turned round, since one map is keyed by listed
    // name and the other by alias. ISLD gives {"ISLD", "NSDQ"} in one and {"NSDQ", "ISLD"} in the
    // other; a name without a special alias maps to itself in both.
    std::vector<std::pair<std::string, std::string>> aliasByListed, listedByAlias;
  } cases[] = {
      {{"ISLD", "ARCA", "PAFC"},
       {{"ISLD", "NSDQ"}, {"ARCA", "ARCA"}, {"PAFC", "PAFC"}},
       {{"NSDQ", "ISLD"}, {"ARCA", "ARCA"}, {"PAFC", "PAFC"}}},
      // The alias listed too: no aliasing.
      {{"ISLD", "NSDQ"}, {{"ISLD", "ISLD"}, {"NSDQ", "NSDQ"}}, {{"ISLD", "ISLD"}, {"NSDQ", "NSDQ"}}},
      {{"BATS", "ATTN"}, {{"BATS", "XXXX"}, {"ATTN", "EDGA"}}, {{"XXXX", "BATS"}, {"EDGA", "ATTN"}}},
  };
  for (const Case& c : cases) {
    GlobalQuoteData::AliasMap byListed, byAlias;
    GlobalQuoteData::BuildAliasMaps(c.listed, c.listed, byListed, byAlias);
    EXPECT_EQ(byListed, GlobalQuoteData::AliasMap(c.aliasByListed.begin(), c.aliasByListed.end()));
    EXPECT_EQ(byAlias, GlobalQuoteData::AliasMap(c.listedByAlias.begin(), c.listedByAlias.end()));
  }
  // Without a quote service the maps stay empty.
  GlobalQuoteData::RebuildForMarkets(*host, {"ISLD"});
  EXPECT_TRUE(host->Quotes().QuoteData()->aliasByListedName.empty());
  EXPECT_EQ(host->Quotes().QuoteData()->directBookNames, IdSet{"ISLD"});
  // With them, the lookups of a quote.
  GlobalQuoteData::RebuildForMarkets(*host, {"ISLD", "ARCA"}, {"ISLD", "ARCA"});
  EXPECT_EQ(Quote::FindListedName(*host, "NSDQ"), "ISLD");
  EXPECT_EQ(Quote::FindAlias(*host, "ISLD"), "NSDQ");
  // EDGX is not listed, so the lookup gives an empty string and does not fall back to the name
  // itself.
  EXPECT_EQ(Quote::FindAlias(*host, "EDGX"), "");
}

TEST_F(GlobalQuoteDataTest, EachHostKeepsItsOwnRecordAndTellsOnlyItsOwnQuotes) {
  nbtest::FakeMarketDataHost other;
  auto mine = Observer::make_shared_d<Quote>(*host);
  auto theirs = Observer::make_shared_d<Quote>(other);
  mine->SetSymbol("IBM");
  theirs->SetSymbol("IBM");
  // Holding the pointer keeps the other host's record alive, so the comparisons below are by
  // identity: an equal but newly built record would fail them.
  const std::shared_ptr<const GlobalQuoteData> before = other.Quotes().QuoteData();
  ASSERT_TRUE(before);

  GlobalQuoteData::RebuildForMarkets(*host, {"ISLD", "ARCA"}, {"ISLD", "ARCA"});
  GlobalQuoteData::Update(*host, true);
  EXPECT_TRUE(host->Quotes().QuoteData()->preferredOnly);
  EXPECT_EQ(mine->globalRecord, host->Quotes().QuoteData().get());
  // The other host's record and quotes are left as they were.
  EXPECT_EQ(other.Quotes().QuoteData(), before);
  EXPECT_EQ(theirs->globalRecord, before.get());
  EXPECT_FALSE(theirs->globalRecord->preferredOnly);
  // The alias came in with RebuildForMarkets and is still found after the later Update, which
  // changed only the preferred-only switch.
  EXPECT_EQ(Quote::FindAlias(*host, "ISLD"), "NSDQ");
  EXPECT_EQ(Quote::FindAlias(other, "ISLD"), "");
  // The other host is a local and ends with this body, before the fixture's TearDown pumps the
  // queue. Both quotes are therefore dropped and pending work is run here, while both hosts still
  // exist.
  mine.reset();
  theirs.reset();
  nbtest::PumpPending();
}

TEST_F(GlobalQuoteDataTest, QuotesFollowEveryAnnouncedRecord) {
  auto early = Observer::make_shared_d<Quote>(*host);
  EXPECT_TRUE(early->globalRecord->showHiddenEntries);  // the default record
  EXPECT_TRUE(early->globalRecord->sizeFirst);
  early->SetSymbol("IBM");  // attaches it to the notifier

  GlobalQuoteData::Update(*host, true);
  // Keeping a reference to the first record means its address cannot be reused for the second, so
  // the inequality below really shows a new object. It also allows the old contents to be read
  // after the replacement.
  auto first = host->Quotes().QuoteData();
  EXPECT_EQ(early->globalRecord, first.get());
  EXPECT_TRUE(early->globalRecord->preferredOnly);
  GlobalQuoteData::Update(*host, false);
  auto second = host->Quotes().QuoteData();
  EXPECT_NE(first, second);
  EXPECT_EQ(early->globalRecord, second.get());
  EXPECT_FALSE(early->globalRecord->preferredOnly);
  EXPECT_TRUE(first->preferredOnly);  // records never change once announced

  GlobalQuoteData::UpdateShowHiddenEntries(*host, false);
  EXPECT_FALSE(early->globalRecord->showHiddenEntries);
  early.reset();
  nbtest::PumpPending();
}

TEST_F(GlobalQuoteDataTest, MarketStatusFlags) {
  struct Case {
    char letter;
    bool outside, extended;
  } cases[] = {{'D', true, false}, {'H', true, false}, {'J', true, false}, {'M', true, false},
               {'G', false, true}, {'F', false, false}, {'I', false, false}};
  for (const Case& c : cases) {
    // Each call has to write both flags, not just raise one. The order of the cases shows this:
    // 'G' follows 'M' and must clear the outside flag, and 'F' follows 'G' and must clear the
    // extended one. The closing 'I' leaves both off for later tests.
    QuoteProcessFlags::SetFromMarketStatus(c.letter);
    EXPECT_EQ(QuoteProcessFlags::outsideRegularHours.load(), c.outside) << c.letter;
    EXPECT_EQ(QuoteProcessFlags::extendedSession.load(), c.extended) << c.letter;
  }
}

}  // namespace

namespace {

TEST_F(GlobalQuoteDataTest, CommandsAndGeneralOperations) {
  auto quote = Observer::make_shared_d<Quote>(*host);
  quote->SetSymbol("IBM");
  // The commands turn the configuration's switches over; showing only ECNs is in force only
  // while the market is not open.
  QVConfig config("trader", true, nbtest::QuietSectionHosts());
  QVConfigMMBoxes& boxes = *config.MMBoxes();
  // The returned text describes the state after the switch has turned. The market status letter
  // does not affect the switch or the text, only whether the record takes the setting up.
  EXPECT_EQ(QuoteDataConfig::ToggleEcnsOnly(*host, config, 'D'),
            "Display ECNs only before/after Market");
  EXPECT_TRUE(boxes.MMB_DisplayOnlyECNsBefreAfterMarket.value);
  EXPECT_TRUE(quote->globalRecord->preferredOnly);
  EXPECT_EQ(QuoteDataConfig::ToggleEcnsOnly(*host, config, 'D'),
            "Display all market makers before/after Market");
  EXPECT_FALSE(boxes.MMB_DisplayOnlyECNsBefreAfterMarket.value);
  EXPECT_FALSE(quote->globalRecord->preferredOnly);
  EXPECT_EQ(QuoteDataConfig::ToggleEcnsOnly(*host, config, 'F'),
            "Display ECNs only before/after Market");
  EXPECT_TRUE(boxes.MMB_DisplayOnlyECNsBefreAfterMarket.value);
  EXPECT_FALSE(quote->globalRecord->preferredOnly) << "the market is open";
  // This switch starts on, so the first call hides the entries and the second shows them again;
  // the market status plays no part.
  QuoteDataConfig::ToggleHiddenEntries(*host, config);
  EXPECT_FALSE(boxes.MMB_DisplayClosedQuotes.value);
  EXPECT_FALSE(quote->globalRecord->showHiddenEntries);
  QuoteDataConfig::ToggleHiddenEntries(*host, config);
  EXPECT_TRUE(boxes.MMB_DisplayClosedQuotes.value);
  EXPECT_TRUE(quote->globalRecord->showHiddenEntries);
  // The fourth turn of this switch: on, off, on, and now off again, as it was at the start.
  QuoteDataConfig::ToggleEcnsOnly(*host, config, 'F');

  // A new price scale reaches the quotes; a named quote ignores general operations.
  auto named = Observer::make_shared_d<Quote>(*host, "NAMED");
  // The named quote gets a symbol just as the other one did, so its unchanged scale of 100 comes
  // from its being named, not from a skipped setup step.
  named->SetSymbol("NAMED");
  QuoteDataConfig::SetDefaultPriceScale(*host, 1000);
  EXPECT_EQ(quote->priceScale, 1000);
  EXPECT_EQ(named->priceScale, 100);
  QuoteDataConfig::SetDefaultPriceScale(*host, 100);
  EXPECT_EQ(quote->priceScale, 100);

  // Operation 1 releases the quote's subscriptions.
  QuoteDataConfig::GeneralOp(*host, FullQuoteMessages::kOpRelease);
  EXPECT_FALSE(quote->detail->attached);
  EXPECT_TRUE(quote->detail->released);
}

}  // namespace

namespace {

TEST_F(GlobalQuoteDataTest, ConfigurationLoadBuildsTheRecordFromTheLevel2BoxSection) {
  QVConfig config("trader", true, nbtest::QuietSectionHosts());
  QVConfigMMBoxes& boxes = *config.MMBoxes();
  boxes.MMB_DisplayOnlyECNsBefreAfterMarket.Set(true);
  boxes.MMB_ListNYSEAtTop.Set(true);
  // False here and for closed quotes is the opposite of the default record, where sizeFirst and
  // showHiddenEntries are true. The checks below therefore cannot pass on defaults that were left
  // untouched.
  boxes.MMB_SortBySize.Set(false);
  boxes.MMB_DisplayClosedQuotes.Set(false);
  boxes.MMB_TopEcn.Set(std::string("ARCA"));
  boxes.MMB_IntegrateEcn.value = {{"ARCA", 4}, {"ISLD", 2}};
  boxes.MMB_Exclude_MMs.value = {"GSCO"};
  config.Quotes()->ECNs.value = {"ARCA", "ISLD"};
  config.Quotes()->ECNsBAM.value = {"ARCA"};
  rights = {"ECN:ARCA"};
  // Needed before Load: the depths are kept only for listed direct books, and the alias checked
  // below is carried over from this record.
  GlobalQuoteData::RebuildForMarkets(*host, {"ARCA", "ISLD"}, {"ARCA", "ISLD"});

  struct Case {
    char marketStatus;
    bool preferredOnly;
  } cases[] = {{'F', false}, {'D', true}};
  for (const Case& c : cases) {
    // The same configuration is loaded under two statuses, and only preferredOnly may differ: the
    // ECN switch is on, but it takes effect under 'D' and not under 'F'.
    QuoteDataConfig::Load(*host, config, c.marketStatus);
    auto record = host->Quotes().QuoteData();
    EXPECT_EQ(record->preferredOnly, c.preferredOnly) << c.marketStatus;
    // These ids are in none of the settings made above; the load supplies them itself.
    EXPECT_EQ(record->houseIds, (IdSet{"NBPD", "NITB"}));
    EXPECT_EQ(record->preferredIds, (IdSet{"ARCA", "ISLD"}));
    EXPECT_EQ(record->extendedSessionIds, IdSet{"ARCA"});
    EXPECT_TRUE(record->nyseFirst);
    EXPECT_FALSE(record->sizeFirst);
    EXPECT_FALSE(record->showHiddenEntries);
    EXPECT_EQ(record->firstRankedId, "ARCA");
    EXPECT_EQ(record->excludedIds, IdSet{"GSCO"});
    EXPECT_EQ(record->directBookDepths, (GlobalQuoteData::DepthTable{{"ARCA", 4}}));  // ISLD lacks its right
    EXPECT_EQ(record->aliasByListedName.at("ISLD"), "NSDQ");  // carried over
  }
  // A new depth table from the section's change.
  QuoteDataConfig::DepthsChanged(*host, {{"ARCA", 1}});
  EXPECT_EQ(host->Quotes().QuoteData()->directBookDepths, (GlobalQuoteData::DepthTable{{"ARCA", 1}}));
}

}  // namespace

namespace {

// Outside regular hours an entry that is neither preferred nor extended-session is hidden
// unless the level 2 box section shows non-executable quotes.
TEST_F(GlobalQuoteDataTest, ConfigurationLoadDecidesWhetherEntriesShowOutsideRegularHours) {
  QVConfig config("trader", true, nbtest::QuietSectionHosts());
  QVConfigMMBoxes& boxes = *config.MMBoxes();
  // With its flags false the entry is neither preferred nor hidden in its own right, so only the
  // process-wide flags can decide the result. It has no owning quote, and IsHidden must cope with
  // that.
  const MMQuote entry(nullptr, "GSCO", 10.0, 100, true, false, false, false, 0, false, 10.0, ' ', ' ');
  QuoteProcessFlags::SetFromMarketStatus('D');
  // False comes last on purpose for the final check: showAllOutsideHours is then still off, and
  // the entry becomes visible under 'F' only because the outside-hours flag is cleared.
  for (bool showNonExecutable : {true, false}) {
    boxes.MMB_ShowNonExecutableQuotes.Set(showNonExecutable);
    QuoteDataConfig::Load(*host, config, 'D');
    EXPECT_EQ(QuoteProcessFlags::showAllOutsideHours.load(), showNonExecutable);
    EXPECT_EQ(MMQuote::IsHidden(entry), !showNonExecutable);
  }
  QuoteProcessFlags::SetFromMarketStatus('F');
  EXPECT_FALSE(MMQuote::IsHidden(entry));
}

}  // namespace
