// Option and complex order entry defaults: registry, chain click commands, the option command
// definition and the two group callbacks.
#include <gtest/gtest.h>

#include "SectionTestSupport.h"
#include "config/QVConfig.h"
#include "config/QVConfigOptionDefaults.h"
#include "tests/support/FakeConfigHosts.h"

using nbconfig::ChainClickChoiceToText;
using nbconfig::ConfigRow;
using nbconfig::ConfigValueOptionCommandDef;
using nbconfig::QVConfig;
using nbconfig::QVConfigOptionDefaults;
using nbconfig::chainclickchoice;
using nbconfig::kCatTrading;
using nbconfig::kChainBid;
using nbconfig::kChainNone;

namespace {

using namespace cfgtest;

TEST(OptionDefaults, ChainClickChoicesAndRegistry) {
  // Only 0 to 3 have texts of their own; 4 and any unknown code such as 9 read "none".
  const std::pair<int32_t, const char*> texts[] = {{0, "bid"}, {1, "ask"}, {2, "mid"}, {3, "other"}, {4, "none"}, {9, "none"}};
  for (auto [c, t] : texts) EXPECT_EQ(ChainClickChoiceToText(c), t);
  QVConfig config("trader", true, nbtest::QuietSectionHosts());
  auto& o = *config.OptionDefaults();
  // The key "Mid" is not taken as the choice written "mid": its row lands under kChainNone, as the
  // lookups below show. The bid row is added second but listed first, so the keys come out in
  // their own order.
  o.OL2ChainDblClickCommands.ParseRow(std::vector<std::string>{"Mid", "BuyMid"});
  o.OL2ChainDblClickCommands.ParseRow(std::vector<std::string>{"bid", "SellBid"});
  EXPECT_EQ(o.OL2ChainDblClickCommands.Keys(), (std::vector<chainclickchoice>{kChainBid, kChainNone}));
  EXPECT_EQ(o.OL2ChainDblClickCommands.Find(kChainNone)->value, "BuyMid");
  EXPECT_EQ(o.OL2ChainDblClickCommands.Find(kChainBid)->Category(), kCatTrading);
  for (const char* key : {"OOEDefltQty", "OpLvl2CommandDefaultVals", "OL2ChainDblClickCommands", "SavedSpreads", "COEChainAddDblClick"})
    EXPECT_NE(config.Find(key), nullptr) << key;
  QVConfig other("other", false, nbtest::QuietSectionHosts());
  // A config made with false as its second argument has no option defaults, so callers must expect
  // a null pointer here.
  EXPECT_EQ(other.OptionDefaults(), nullptr);
}

TEST(OptionDefaults, CommandDefinitionComparesByItsForm) {
  // A stand-in form that drops a trailing "/" (the commands library installs the real one).
  ConfigValueOptionCommandDef::FormNormalizer() = [](std::string_view t) {
    std::string s(t);
    if (!s.empty() && s.back() == '/') s.pop_back();
    return s;
  };
  {
    QVConfig config("trader", true, nbtest::QuietSectionHosts());
    SectionLink link;
    config.SetServiceLink(&link);
    auto& def = config.OptionDefaults()->OpLvl2CommandDefaultVals;
    EXPECT_EQ(def.value, ConfigValueOptionCommandDef::kDefaultText);
    // With its trailing "/" dropped, the new text has the same form as the default, so it counts
    // as no change and no row goes out.
    def.SetText(std::string(ConfigValueOptionCommandDef::kDefaultText) + "/");
    EXPECT_TRUE(link.updates.empty()) << "the same definition sends nothing";
    def.SetText("X/P:Q,1");
    EXPECT_EQ(link.updates, (std::vector<ConfigRow>{{"OpLvl2CommandDefaultVals", "X/P:Q,1"}}));
  }
  // The normalizer is shared by all definitions in the process, so it is reset once this test is
  // done.
  ConfigValueOptionCommandDef::FormNormalizer() = nullptr;
}

TEST(OptionDefaults, OneReloadPerBatch) {
  int ooe = 0, coe = 0;
  // These shared hooks hold references to the two local counters, so they must be cleared before
  // the function returns.
  QVConfigOptionDefaults::NeighbourHooks() = {[&] { ++ooe; }, [&] { ++coe; }};
  {
    QVConfig config("trader", true, nbtest::QuietSectionHosts());
    config.SetupBeneficial(true);
    auto& o = *config.OptionDefaults();
    o.OOEDefltQty.Set(5, true);
    o.OOEDefltTIF.Set(10, true);
    o.COEDefltMode.Set(1, true);
    o.COEDefltAutoUpdate.Set(true, true);
    // Two settings changed in each group, yet each callback runs once: the changes are gathered
    // and reported at the flush.
    config.FlushChanges();
    EXPECT_EQ(ooe, 1);
    EXPECT_EQ(coe, 1);
    o.OpLvl2PrintsVisible.Set(false, true);  // not in either group
    config.FlushChanges();
    // The flush does have a change to handle, but the count stays at 1 because the setting belongs
    // to neither group.
    EXPECT_EQ(ooe, 1);
  }
  QVConfigOptionDefaults::NeighbourHooks() = {};
}

}  // namespace
