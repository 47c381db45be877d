// The account's chart parameter sets and toolbar tools against the simulated configuration
// server: what Put, AssignFrom and ToMap store, copy and send.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "config/QVConfig.h"
#include "tests/support/SettingsPageFixture.h"

using nbconfig::AChartParam;
using nbconfig::AChartTool;
using nbconfig::ConfigValueAtomic;
using nbconfig::MakeChartTool;
using nbconfig::QVConfig;
using nbconfig::QVConfigSettings;

namespace chartsettingsvaluestest {

// Each test changes the account's settings through Put or AssignFrom and then looks at
// SettledRequests, which hands over the requests made since its previous call. A count therefore
// covers just the steps between two calls, and an extra or missing call shifts the next
// expectation.
class ChartSettingsValues : public settingstest::SettingsPageFixture {
 protected:
  void SetUp() override {
    SettingsPageFixture::SetUp();
    LogIn();
    // Takes away what logging in sent, so a test's first count holds its own requests alone.
    SettledRequests();
  }
  QVConfigSettings& S() { return QVConfig::current->Settings(); }
  static AChartParam Set(int32_t period, uint64_t count, const std::string& name = "") {
    AChartParam p;
    p.name = name;
    p.period = period;
    p.barCount = count;
    return p;
  }
  // Every call builds a new tool object, so two results of the same text compare equal while their
  // tool pointers differ.
  static AChartTool Tool(const std::string& text) { return AChartTool{MakeChartTool(text)}; }
};

TEST_F(ChartSettingsValues, ParameterSetsAreNamedByTheirKeysAndComparedWithoutThem) {
  auto& sets = S().AChartParams;
  EXPECT_TRUE(sets.Put("90 Day", Set(8, 90, "something else")));
  EXPECT_EQ(sets.Find("90 Day")->value.name, "90 Day");
  EXPECT_EQ(sets.Find("90 Day")->defaultValue.barCount, 90u);
  EXPECT_EQ(SettledRequests(), (std::vector<std::string>{"pages|AChartParams|90 Day|" + sets.Find("90 Day")->ToText()}));

  struct Case {
    const char* what;
    AChartParam record;
    bool changes;
  } cases[] = {
      {"another name only", Set(8, 90, "Other"), false},
      {"another count", Set(8, 120), true},
      {"the same again", Set(8, 120, "x"), false},
  };
  // The cases run in order on one stored entry: 90 against 90 differs by name only and sends
  // nothing, 120 replaces 90 with one request, and the last 120 equals what the second case
  // stored.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(sets.Put("90 Day", c.record)) << "an existing key adds nothing";
    EXPECT_EQ(SettledRequests().size(), c.changes ? 1u : 0u);
    EXPECT_EQ(sets.Find("90 Day")->value.name, "90 Day");
  }

  // AssignFrom: equal does nothing; the map becomes the source; empty removes all.
  EXPECT_TRUE(sets.Put("52 Week", Set(9, 52)));
  // Takes the request of the Put above, so the next check sees AssignFrom alone.
  SettledRequests();
  sets.AssignFrom(sets.ToMap());
  EXPECT_TRUE(SettledRequests().empty());
  // The map holds "90 Day" and "52 Week" here. "90 Day" is not in the source and goes, the count
  // of "52 Week" turns from 52 to 104, and "Intraday" is new; the two requests expected below
  // leave none for the removal.
  sets.AssignFrom({{"52 Week", Set(9, 104)}, {"Intraday", Set(3, 1)}});
  EXPECT_EQ(sets.Keys(), (std::vector<std::string>{"52 Week", "Intraday"}));
  EXPECT_EQ(sets.Find("52 Week")->value.barCount, 104u);
  EXPECT_EQ(SettledRequests().size(), 2u) << "one changed, one added";
  sets.AssignFrom({});
  EXPECT_EQ(sets.Size(), 0u);
  EXPECT_TRUE(sets.ToMap().empty());
}

TEST_F(ChartSettingsValues, ToolsAreCopiedThroughTheirTextsInAndOut) {
  auto& tools = S().AChartTools;
  AChartTool mine = Tool("sma_20");
  EXPECT_TRUE(tools.Put(0, mine));
  ConfigValueAtomic<AChartTool>* child = tools.Find(0);
  ASSERT_NE(child, nullptr);
  // Comparing the tool members compares object identity, while == on the whole AChartTool compares
  // content.
  EXPECT_NE(child->value.tool, mine.tool) << "a copy of its own";
  EXPECT_NE(child->defaultValue.tool, child->value.tool) << "value and default apart";
  EXPECT_TRUE(child->value == mine);
  EXPECT_EQ(SettledRequests().size(), 1u);

  EXPECT_FALSE(tools.Put(0, Tool("sma_20"))) << "an equal tool of another object";
  EXPECT_TRUE(SettledRequests().empty());
  EXPECT_FALSE(tools.Put(0, Tool("sma_50")));
  EXPECT_EQ(SettledRequests().size(), 1u);

  const std::map<int32_t, AChartTool> out = tools.ToMap();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_NE(out.at(0).tool, tools.Find(0)->value.tool) << "never the stored tool";
  EXPECT_TRUE(out.at(0) == tools.Find(0)->value);
  // Key 0 is missing from the source, so it is dropped rather than merged with key 1.
  tools.AssignFrom({{1, Tool("ema_9")}});
  EXPECT_EQ(tools.Keys(), (std::vector<int32_t>{1}));
}

}  // namespace chartsettingsvaluestest

namespace chartsettingsvaluestest {

TEST_F(ChartSettingsValues, ACopiedToolSettingSharesNoTool) {
  auto& tools = S().AChartTools;
  ASSERT_TRUE(tools.Put(0, Tool("sma_20")));
  ConfigValueAtomic<AChartTool>& original = *tools.Find(0);
  // Fills savedCopy, so that the copy below has a third tool to keep apart besides value and
  // default.
  original.SaveCopy();
  const ConfigValueAtomic<AChartTool> copy(original);
  EXPECT_TRUE(copy.value == original.value);
  EXPECT_NE(copy.value.tool, original.value.tool);
  EXPECT_NE(copy.defaultValue.tool, original.defaultValue.tool);
  ASSERT_TRUE(copy.savedCopy.has_value());
  EXPECT_NE(copy.savedCopy->tool, original.savedCopy->tool);
  EXPECT_TRUE(*copy.savedCopy == *original.savedCopy);
}

}  // namespace chartsettingsvaluestest
