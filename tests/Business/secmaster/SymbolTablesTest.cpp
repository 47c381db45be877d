/*
 * Exercises the shared tables of symbols, options and option roots through their static calls: a
 * reply or a GetOrAdd gives an option record with its root, and SymData::Make turns that into a
 * symbol entry, adding the underlier when it is missing. The tables are shared by the tests here
 * and none of them clears them. Tests therefore use symbol names of their own and check growth
 * against a Size() taken just before, not against a fixed count.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <cmath>
#include <limits>
#include <set>
#include <thread>
#include <vector>

#include "Business/orders/SymData.h"
#include "config/QVConfig.h"
#include "tests/support/SeededTimeZones.h"
#include "tests/support/FakeConfigHosts.h"

using nborders::MarketCodeOf;
using nborders::OptionInfoTable;
using nborders::RootInfo;
using nborders::SymData;
using nborders::SymbolDataTable;

using nbconfig::QVConfig;
using nbrt::DaysFromCivil;
using nbrt::kTicksPerDay;

namespace {

// Gets a root by sending a throwaway option reply through the table, which also leaves that option
// there. The first reply for a root fixes its figures, so calling this again with the same root
// and another size or multiplier would hand back the first ones.
std::shared_ptr<const RootInfo> Root(const std::string& root, const std::string& underlying, int32_t size,
                                     double multiplier) {
  OptionInfoTable::Reply reply;
  reply.option = "!" + root + "/240119C1";
  reply.underlying = underlying;
  reply.contractSize = size;
  reply.premiumMultiplier = multiplier;
  return OptionInfoTable::FromReply(reply)->root;
}

// The second Make differs in type, rates, marks, size and market, yet returns the first object, so
// a caller can't rely on its own figures being the ones stored.
TEST(SymbolTables, MakeOnceFirstFiguresKept) {
  auto a = SymData::Make("TBL1", "CS", nullptr, {{"A", 25.0}}, 10.0, 10.0, 100, "NSDQ");
  auto b = SymData::Make("TBL1", "ETF", nullptr, {{"A", 50.0}}, 99.0, 99.0, 1, "NYSE");
  EXPECT_EQ(a, b);
  EXPECT_EQ(SymbolDataTable::Find("TBL1"), a);
  EXPECT_EQ(a->securityType, "CS");
  EXPECT_EQ(a->underlyingMark, 10.0);
  EXPECT_EQ(a->MarginRates()->at("A"), 25.0);
  EXPECT_TRUE(a->loaded && a->complete);
  EXPECT_EQ(a->GetOptionSide(), 'C');  // a stock
  EXPECT_EQ(a->UnderlierOrSelf(), "TBL1");
  EXPECT_EQ(SymbolDataTable::Find("TBL-none"), nullptr);
}

TEST(SymbolTables, OptionWithUnknownUnderlierAddsBoth) {
  LoadSeededTimeZones();
  auto root = Root("UNK", "UNK", 150, 100);
  auto info = OptionInfoTable::GetOrAdd("!UNK/240119P30", root, 'P', 20, 0, 30);
  // Read after the option info exists, so the growth of two below counts symbol entries: the
  // option and its underlier.
  size_t before = SymbolDataTable::Size();
  // Made under the table's exclusive lock: the underlier lookup there must not take it again.
  auto option = SymData::Make("!UNK/240119P30", "CS", info, {{"A", 30.0}}, 20.0, 1.5, 100, "NYSE");
  EXPECT_EQ(SymbolDataTable::Size(), before + 2);
  auto under = SymbolDataTable::Find("UNK");
  ASSERT_TRUE(under);
  EXPECT_EQ(option->underlier, under);
  // The underlier takes the price as passed, 20, while the option's own underlying mark is scaled
  // by its contract.
  EXPECT_EQ(under->underlyingMark, 20.0);
  EXPECT_EQ(under->mark, 1.5);
  EXPECT_EQ(under->primaryMarket, "NYSE");
  EXPECT_EQ(under->MarginRates()->at("A"), 30.0);
  EXPECT_EQ(option->MarginRates().get(), under->MarginRates().get());  // one map object
  EXPECT_DOUBLE_EQ(option->underlyingMark, 30.0);                     // 20 x 150 / 100
  EXPECT_EQ(option->mark, 1.5);
  EXPECT_EQ(option->GetOptionSide(), 'P');
  EXPECT_EQ(option->UnderlierOrSelf(), "UNK");
  EXPECT_EQ(SymData::GetUnderlier(option), under);

  // The underlier known now: only the option is added, made from the underlier's record.
  auto info2 = OptionInfoTable::GetOrAdd("!UNK/240119C30", root, 'C', 20, 0, 30);
  // No market or rates are passed here; they come from the underlier's record, and 30 is again its
  // 20 x 150 / 100.
  auto option2 = SymbolDataTable::AddOrUpdate(info2, under, 2.25);
  EXPECT_EQ(SymbolDataTable::Size(), before + 3);
  EXPECT_EQ(option2->MarginRates().get(), under->MarginRates().get());
  EXPECT_DOUBLE_EQ(option2->underlyingMark, 30.0);
  EXPECT_EQ(option2->primaryMarket, "NYSE");
  // A repeat with another mark gives back the existing entry instead of a second one.
  EXPECT_EQ(SymbolDataTable::AddOrUpdate(info2, under, 9.0), option2);
}

// Dividing a contract size of 100 by these multipliers would give infinity, NaN and 0. The
// expected quotient of 1 keeps such values out of the marks.
TEST(SymbolTables, UnusablePremiumMultiplierScalesByOne) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  int n = 0;
  for (double multiplier : {0.0, nan, inf}) {
    // A fresh name per pass is needed because a root keeps its first figures; with one name, the
    // NaN and infinity passes would test 0 again.
    std::string name = "PM" + std::to_string(n++);
    auto root = Root(name, name, 100, multiplier);
    auto info = OptionInfoTable::GetOrAdd("!" + name + "/240119C5", root, 'C', 10, 0, 5);
    auto option = SymData::Make(info->symbol, "CS", info, {}, 20.0, 1.0, 100, "NYSE");
    EXPECT_EQ(option->underlyingMark, 20.0) << multiplier;
    EXPECT_EQ(info->contractMultiplier / info->unitValue, 1.0) << multiplier;
  }
  // No contract size either: the accounts' ratio stays finite.
  auto root = Root("PMZ", "PMZ", 0, 0.0);
  auto info = OptionInfoTable::GetOrAdd("!PMZ/240119C5", root, 'C', 10, 0, 5);
  // With a unit value of 0 a plain division could not give a usable mark, so the price of 20 must
  // come through unscaled.
  EXPECT_EQ(info->unitValue, 0.0);
  EXPECT_EQ(SymData::Make(info->symbol, "CS", info, {}, 20.0, 1.0, 100, "NYSE")->underlyingMark, 20.0);
}

// Repeats the race 50 times with a new symbol per round, since a single round may well run one
// thread after the other and prove nothing.
TEST(SymbolTables, TwoThreadsMakingOneSymbolGetOneEntry) {
  auto root = Root("RACE", "RACE", 100, 100);
  for (int round = 0; round < 50; ++round) {
    std::string symbol = "!RACE/240119C" + std::to_string(round);
    auto info = OptionInfoTable::GetOrAdd(symbol, root, 'C', 10, 0, round);
    size_t before = SymbolDataTable::Size();
    std::shared_ptr<const SymData> made[2];
    // Holds both threads until the second arrives, so their lookups are likely to overlap.
    std::barrier start(2);
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
      threads.emplace_back([&, t] {
        start.arrive_and_wait();
        // The prices differ by thread (10 and 11), but both must get the same object. Each thread
        // writes its own slot, and the slots are read after the joins, so the array needs no lock.
        made[t] = SymData::Make(symbol, "CS", info, {}, 10.0 + t, 1.0, 100, "NSDQ");
      });
    for (auto& t : threads) t.join();
    EXPECT_EQ(made[0], made[1]);
    EXPECT_EQ(SymbolDataTable::Size(), before + (round == 0 ? 2 : 1));  // the underlier once
  }
}

TEST(SymbolTables, OptionInfoFromReplies) {
  LoadSeededTimeZones();
  OptionInfoTable::Reply reply;
  reply.option = "!SPXW/240119P4500.5";
  reply.underlying = ".SPX";
  reply.type = 'P';
  reply.strike = 4500.5;
  reply.contractSize = 100;
  reply.days = 2;
  // Five hours past midnight; the local hour expected below is 0 on the same day, which depends on
  // the time zones loaded at the top.
  reply.expiry = DaysFromCivil(2024, 1, 19) * kTicksPerDay + 5 * 36000000000LL;
  reply.premiumMultiplier = 100;
  reply.contractTypeCode = 0;
  auto info = OptionInfoTable::FromReply(reply);
  EXPECT_EQ(OptionInfoTable::Find("!SPXW/240119P4500.5"), info);
  EXPECT_EQ(info->root->root, "SPXW");
  EXPECT_EQ(info->type, 'P');
  EXPECT_EQ(info->expiryLocal.year, 2024);
  EXPECT_EQ(info->expiryLocal.month, 1);
  EXPECT_EQ(info->expiryLocal.day, 19);
  EXPECT_EQ(info->expiryLocal.time.hours, 0);
  // SPXW differs from .SPX even with the dot set aside, so the root is not standard although its
  // type code is 0.
  EXPECT_FALSE(info->IsStandardRoot());

  // A second reply of the root shares its RootInfo made from the first; a repeated option keeps its entry.
  reply.option = "!SPXW/240119C4500.5";
  reply.type = 'x';
  // A different underlying shows that the root text alone finds the shared RootInfo.
  reply.underlying = "other";
  auto call = OptionInfoTable::FromReply(reply);
  EXPECT_EQ(call->root, info->root);
  EXPECT_EQ(call->type, 'P');  // anything but 'C' is a put
  EXPECT_EQ(OptionInfoTable::FromReply(reply), call);

  // No '/': the root of the empty text.
  reply.option = "!NOSLASH";
  EXPECT_EQ(OptionInfoTable::FromReply(reply)->root->root, "");
  EXPECT_EQ(OptionInfoTable::Find("!never"), nullptr);
}

// The ratio is the square root of 30 over the days, with the days held at 3 or more: -1, 0 and 3
// all give sqrt(10), 4 gives sqrt(7.5), and 120 gives sqrt(0.25) = 0.5.
TEST(SymbolTables, SqrtMonthRatio) {
  struct Case {
    int32_t days;
    double ratio;
  } cases[] = {{-1, std::sqrt(10.0)}, {0, std::sqrt(10.0)}, {3, std::sqrt(10.0)}, {4, std::sqrt(7.5)}, {30, 1.0},
               {120, 0.5}};
  for (const Case& c : cases) {
    // Adding 10 keeps the number in the name positive and distinct for each case; a repeated name
    // would return the earlier record with its ratio. A null root is accepted here.
    auto info = OptionInfoTable::GetOrAdd("!SQR/2401" + std::to_string(c.days + 10) + "C1", nullptr, 'C', c.days, 0, 1);
    EXPECT_DOUBLE_EQ(info->sqrtMonthRatio, c.ratio) << c.days;
  }
}

TEST(SymbolTables, IsStandard) {
  struct Case {
    const char *root, *underlying;
    int32_t code;
    bool standard;
  } cases[] = {
      {"SPX", ".SPX", 0, true},  {"SPXW", ".SPX", 0, false}, {"SPX", ".SPX", 3, false}, {"AAPL", "AAPL", 0, true},
      {"AAPL", "AAPL", 1, false}, {"", "", 0, false},         {".SPX", ".SPX", 0, false}, {"SPX", "SPX", 0, true},
  };
  for (const Case& c : cases) {
    RootInfo r;
    r.root = c.root;
    r.underlying = c.underlying;
    r.contractTypeCode = c.code;
    EXPECT_EQ(r.IsStandard(), c.standard) << c.root << " " << c.underlying << " " << c.code;
  }
}

TEST(SymbolTables, MarketCodeOf) {
  EXPECT_EQ(MarketCodeOf("XYZ"), 'X');
  EXPECT_EQ(MarketCodeOf(""), 0);
  // The literal is split because a hex escape takes in every hex digit after it, and the b and e
  // of the rest would count as such. The two bytes are UTF-8 for U+00DC; taking the first byte
  // alone would give 0xC3.
  EXPECT_EQ(MarketCodeOf("\xC3\x9C" "ber"), 0xDC);  // the first character, decoded
  // With the config alive, NSDQ gives Q rather than its first letter, while the unlisted XYZ still
  // falls back to X.
  QVConfig config("trader", true, nbtest::QuietSectionHosts());
  EXPECT_EQ(MarketCodeOf("NSDQ"), 'Q');
  EXPECT_EQ(MarketCodeOf("OTCB"), 'u');
  EXPECT_EQ(MarketCodeOf("XYZ"), 'X');
  auto made = SymData::Make("MKT1", "CS", nullptr, {}, 1, 1, 100, "NSDQ");
  EXPECT_EQ(made->marketCodeValue, 'Q');
  EXPECT_EQ(made->marketCode, "Q");
}

}  // namespace
