// Risk rules: the cutter, the operators at their tolerance, the text forms, the sources and
// their options, rules over consecutive evaluations, results applied once per evaluation and
// the actions with their parser.
#include "Business/accounts/RiskMonitor.h"
#include "TradingMonitorSupport.h"
#include "tests/support/FakeConfigHosts.h"

using nbrt::Message;

using nbaccounts::AccAwaySource;
using nbaccounts::AccPercentSource;
using nbaccounts::Account;
using nbaccounts::MarketTradingLevelAction;
using nbaccounts::OptionTradingLevelAction;
using nbaccounts::PopupAction;
using nbaccounts::RiskActionList;
using nbaccounts::RiskActionParser;
using nbaccounts::RiskMonitor;
using nbaccounts::RiskOperatorHolds;
using nbaccounts::RiskRuleParser;
using nbaccounts::RiskRuleParts;
using nbaccounts::RiskSourceOptions;
using nbaccounts::TradingLevelAction;
using nbaccounts::TradingMonitor;
using nborders::BPAmount;
using nborders::SymData;
namespace AccountMessages = nbaccounts::AccountMessages;
namespace ExecutorMessages = nborders::ExecutorMessages;

using nbconfig::ConfigTimePoint;
namespace {

using namespace tmtest;

class RiskTest : public MonitorFixture {
 protected:
  void TearDown() override {
    PopupAction::Open() = false;
    MonitorFixture::TearDown();
  }
  // A live account holding the positions given.
  Account& WithPositions(std::initializer_list<std::pair<const char*, int32_t>> holdings) {
    Account& a = Live();
    for (auto [symbol, shares] : holdings) {
      auto p = Hold(a, symbol[0] == '!' ? std::shared_ptr<const SymData>(OptionData(symbol, "IBM"))
                                        : EquityData(symbol),
                    shares);
      p->market = symbol[0] == '!' ? "OPTIONS" : "NYSE";
    }
    return a;
  }
  void Rules(Account& a, std::vector<std::string> texts) {
    a.riskMonitor->ClearRules();
    for (const auto& t : texts) a.riskMonitor->BuildRule(t);
  }
  int Events() const { return CountLines("Risk:Event"); }
};

TEST_F(RiskTest, CuttingRuleTexts) {
  struct Case {
    const char* text;
    std::vector<std::string> checkerOptions;
    const char* source;
    std::vector<std::string> sourceOptions;
    int32_t op;
    double value, second;
    const char* action;
  } cases[] = {
      {"CMP-MPNL<-1000:TradingLevel:1", {}, "MPNL", {}, 0, -1000, 0, "TradingLevel:1"},
      {"CMP.R,S-VALUE-POS.E>=50000:Popup:Position too large", {"R", "S"}, "VALUE-POS", {"E"}, 3, 50000, 0,
       "Popup:Position too large"},
      {"CMP-SHARES-POS><100,500:NewPositions:off", {}, "SHARES-POS", {}, 6, 100, 500, "NewPositions:off"},
      {"CMP-MPNL <= 5 :Popup:a:b", {}, "MPNL", {}, 1, 5, 0, "Popup:a:b"},
      {"CMP-MPNL < -1000: TradingLevel:1", {}, "MPNL", {}, 0, -1000, 0, " TradingLevel:1"},
      {"CMP-MPNL ! = 5:x", {}, "MPNL", {}, 5, 5, 0, "x"},
      {"CMP-MPNL<>1,2:x", {}, "MPNL", {}, 7, 1, 2, "x"},
      {"CMP-MPNL=,5:x", {}, "MPNL", {}, 2, 0, 5, "x"},
      {"CMP-MPNL ~ 5:x", {}, "MPNL", {}, -1, 5, 0, "x"},
      // Any other number of tokens: a rule on "NULL".
      {"CMP.R-MPNL<<5:Popup:x", {}, "NULL", {}, 2, 0, 0, "NULL"},
      {"CMP-:Popup:x", {}, "NULL", {}, 2, 0, 0, "NULL"},
      {"CMP", {}, "NULL", {}, 2, 0, 0, "NULL"},
  };
  for (const Case& c : cases) {
    RiskRuleParts p = RiskRuleParser::Parse(c.text);
    EXPECT_EQ(p.checkerOptions, c.checkerOptions) << c.text;
    EXPECT_EQ(p.sourceName, c.source) << c.text;
    EXPECT_EQ(p.sourceOptions, c.sourceOptions) << c.text;
    EXPECT_EQ(p.op, c.op) << c.text;
    EXPECT_DOUBLE_EQ(p.value, c.value) << c.text;
    EXPECT_DOUBLE_EQ(p.secondValue, c.second) << c.text;
    EXPECT_EQ(p.actionText, c.action) << c.text;
  }
  EXPECT_EQ(RiskRuleParser::CheckerName("CMP.R-MPNL<1:x"), "CMP");
  EXPECT_EQ(RiskRuleParser::CheckerName("cmp-MPNL<1:x"), "cmp");
}

TEST_F(RiskTest, OperatorsAtTheirTolerance) {
  struct Case {
    int32_t op;
    double x, v, w;
    bool holds;
  } cases[] = {
      {2, 100.000000005, 100, 0, true},  {2, 100.00000002, 100, 0, false}, {0, 99.99999998, 100, 0, true},
      {0, 99.999999995, 100, 0, false},  {1, 100.000000005, 100, 0, true}, {1, 100.00000002, 100, 0, false},
      {3, 99.999999995, 100, 0, true},   {3, 99.99999998, 100, 0, false},  {4, 100.00000002, 100, 0, true},
      {4, 100.000000005, 100, 0, false}, {5, 100.000000005, 100, 0, false}, {5, 99.99999998, 100, 0, true},
      {6, 100.000000005, 100, 200, false}, {6, 150, 100, 200, true},      {6, 199.99999998, 100, 200, true},
      {7, 150, 100, 200, false},         {7, 200.00000002, 100, 200, true}, {7, 99.99999998, 100, 200, true},
      {-1, 100, 100, 0, false},          {8, 100, 100, 0, false},
  };
  for (const Case& c : cases) EXPECT_EQ(RiskOperatorHolds(c.op, c.x, c.v, c.w), c.holds) << c.op << " " << c.x;
}

TEST_F(RiskTest, TextForms) {
  Account& a = Make();
  RiskMonitor& m = *a.riskMonitor;
  const std::pair<const char*, const char*> cases[] = {
      {"CMP-MPNL<-1000:TradingLevel:1", "CMP-MPNL Less Than -1000.00:TradingLevel:1"},
      {"CMP.R,S-VALUE-POS.E>=50000:Popup:Position too large",
       "CMP.R,S-VALUE-POS.E Greater or Equal to 50000.00:Popup:Position too large"},
      {"CMP-SHARES-POS><100,500:NewPositions:off", "CMP-SHARES-POS Between 100.00,500.00:NewPositions:off"},
      {"CMP-SIZE-POS<>1,2:Posman:m", "CMP-SIZE-POS Outside 1.00,2.00:Posman:m"},
      {"CMP-MPNL ~ 5:Autoliquidate:AllEquityPositions", "CMP-MPNL=5.00:AutoLiquidate: AllEquityPositions"},
      {"CMP-MPNL<<5:Popup:x", "CMP-NULL Equal to 0.00:NULL"},
      {"cmp-MPNL<1:Popup:x", "NULL"},
  };
  for (auto [rule, text] : cases) EXPECT_EQ(m.MakeRule(rule)->GetText(), text) << rule;
}

TEST_F(RiskTest, SourceRegistryAndOptions) {
  Account& a = Make();
  RiskMonitor& m = *a.riskMonitor;
  ASSERT_EQ(m.Sources().size(), 37u);
  EXPECT_EQ(m.Sources().front()->GetName(), "NULL");
  EXPECT_EQ(m.Sources().back()->GetName(), "DVALUE-POS");
  EXPECT_EQ(m.FindSource("MPNL"), m.Sources()[1]);
  auto holder = m.FindSource("mpnl");  // names are case-sensitive
  EXPECT_EQ(m.Sources().size(), 38u);
  EXPECT_EQ(m.FindSource("mpnl"), holder);
  EXPECT_EQ(m.Sources().size(), 38u);
  EXPECT_FALSE(holder->GetValue(&a, nullptr, {}).valid);
  EXPECT_FALSE(m.FindSource("NULL")->GetValue(&a, nullptr, {}).valid);

  struct Parsed {
    std::vector<std::string> texts;
    bool f, e, o, session, pre, post, hasMin;
    double min;
  } parsed[] = {
      {{}, true, true, true, false, false, false, false, 0},
      {{"E"}, false, true, false, false, false, false, false, 0},
      {{"F", "O", "x"}, true, false, true, false, false, false, false, 0},
      {{"m"}, true, true, true, false, false, false, true, 0},
      {{"m500", "E"}, false, true, false, false, false, false, true, 500},
      {{"r", "F", "m5"}, false, true, false, true, true, false, false, 0},
      {{"o"}, false, true, false, true, false, true, false, 0},
  };
  for (const Parsed& p : parsed) {
    RiskSourceOptions o = RiskSourceOptions::Parse(p.texts);
    EXPECT_EQ(o.texts, p.texts);
    EXPECT_EQ(std::tie(o.futures, o.equities, o.options), std::tie(p.f, p.e, p.o)) << p.texts.size();
    EXPECT_EQ(std::tie(o.sessionRestricted, o.preMarket, o.postMarket), std::tie(p.session, p.pre, p.post));
    EXPECT_EQ(o.hasMinimum, p.hasMin);
    EXPECT_DOUBLE_EQ(o.minimum, p.min);
  }
}

TEST_F(RiskTest, SourceFigures) {
  Account& a = WithPositions({{"IBM", 200}, {"!IBM C", -3}});
  RiskMonitor& m = *a.riskMonitor;
  auto stock = a.positions.at("IBM");
  auto option = a.positions.at("!IBM C");
  BPAmount value;
  value.c = {300, 50, 100, 200};  // securities, futures, equities, options
  stock->positionValue = value;
  auto opts = [](std::vector<std::string> t) { return RiskSourceOptions::Parse(t); };
  auto valuePos = m.FindSource("VALUE-POS");
  EXPECT_FALSE(valuePos->GetValue(&a, nullptr, opts({})).valid);
  const std::pair<std::vector<std::string>, double> kinds[] = {
      {{}, 350}, {{"E"}, 100}, {{"E", "O"}, 300}, {{"F", "O"}, 250}};
  for (const auto& [t, expected] : kinds) EXPECT_DOUBLE_EQ(valuePos->GetValue(&a, stock, opts(t)).value, expected);

  auto shares = m.FindSource("SHARES-POS");
  EXPECT_EQ(shares->GetValue(&a, stock, opts({"E"})).valid, true);
  EXPECT_EQ(shares->GetValue(&a, option, opts({"E"})).valid, false);
  EXPECT_EQ(shares->GetValue(&a, stock, opts({"O"})).valid, false);
  EXPECT_EQ(shares->GetValue(&a, option, opts({"O"})).valid, true);
  EXPECT_DOUBLE_EQ(shares->GetValue(&a, option, opts({"O"})).value, -3);
  EXPECT_FALSE(shares->GetValue(&a, stock, opts({"F"})).valid);
  EXPECT_DOUBLE_EQ(m.FindSource("SIZE-POS")->GetValue(&a, option, opts({})).value, 3);

  // Session sources count only in the chosen session.
  auto session = m.FindSource("PRE/POST-MPNL");
  status = 'G';
  EXPECT_FALSE(session->GetValue(&a, nullptr, opts({})).valid);
  EXPECT_TRUE(session->GetValue(&a, nullptr, opts({"o"})).valid);
  EXPECT_FALSE(session->GetValue(&a, nullptr, opts({"r"})).valid);
  status = 'P';
  EXPECT_FALSE(session->GetValue(&a, nullptr, opts({"o"})).valid);
  EXPECT_TRUE(session->GetValue(&a, nullptr, opts({"r"})).valid);
  EXPECT_FALSE(session->GetValue(&a, nullptr, opts({"r", "o"})).valid);

  // Percent and away sources on figures of their own.
  static BPAmount numerator, denominator;
  numerator = denominator = BPAmount();  // as a repeated run finds them
  AccPercentSource percent("P", [](const Account&) { return numerator; }, [](const Account&) { return denominator; });
  numerator.c = {-500, 0, -500, 0};
  EXPECT_FALSE(percent.GetValue(&a, nullptr, opts({"E"})).valid);  // equity 0
  denominator.c = {10000, 0, 10000, 0};
  EXPECT_DOUBLE_EQ(percent.GetValue(&a, nullptr, opts({"E"})).value, -5);
  EXPECT_EQ(percent.GetValueText(&a, nullptr, opts({"E"}), -5), "-500.00/10000.00=-5.00");
  EXPECT_EQ(percent.GetValueText(nullptr, nullptr, opts({"E"}), -5), "?");

  static BPAmount current, highest;
  current = highest = BPAmount();
  AccAwaySource away("A", [](const Account&) { return current; }, [](const Account&) { return highest; }, true);
  highest.c = {800, 0, 800, 0};
  EXPECT_FALSE(away.GetValue(&a, nullptr, opts({})).valid);  // below 1000
  EXPECT_TRUE(away.GetValue(&a, nullptr, opts({"m500"})).valid);
  highest.c = {2000, 0, 2000, 0};
  current.c = {1500, 0, 1500, 0};
  EXPECT_DOUBLE_EQ(away.GetValue(&a, nullptr, opts({})).value, 25);
  EXPECT_EQ(away.GetValueText(&a, nullptr, opts({}), 25), "1500.00/2000.00=25.00");
  // A minimum of 0 with a reference of 0 gives no figure (no division by zero).
  highest = current = BPAmount();
  EXPECT_FALSE(away.GetValue(&a, nullptr, opts({"m"})).valid);
}

TEST_F(RiskTest, RulesOverConsecutiveEvaluations) {
  Account& a = WithPositions({{"IBM", 200}});
  auto ibm = a.positions.at("IBM");
  RiskMonitor& m = *a.riskMonitor;
  std::vector<std::pair<std::string, std::string>> logged;
  m.SetLogFunction([&](const std::string& e, const std::string& u) { logged.push_back({e, u}); });
  struct Step {
    int32_t shares;
    int events;
  };
  struct Case {
    const char* rule;
    std::vector<Step> steps;
  } cases[] = {
      {"CMP-SHARES-POS>100:Posman:hi", {{200, 1}, {200, 0}, {50, 0}, {200, 1}}},
      {"CMP.R-SHARES-POS>100:Posman:hi", {{200, 1}, {200, 1}, {50, 0}, {200, 1}}},
      {"CMP.Q-SHARES-POS>100:Posman:hi", {{200, 0}, {50, 0}, {200, 0}}},
      {"CMP-SHARES-POS ~ 100:Posman:hi", {{200, 0}, {50, 0}}},
  };
  for (const Case& c : cases) {
    Rules(a, {c.rule});
    for (const Step& s : c.steps) {
      ibm->shares = s.shares;
      const int before = Events();
      m.Evaluate();
      EXPECT_EQ(Events() - before, s.events) << c.rule << " " << s.shares;
    }
  }
  ASSERT_FALSE(logged.empty());
  EXPECT_EQ(logged.front().first, "POS:IBM SHARES-POS(200.00) Greater Than 100.00 -> Posman:hi");
  EXPECT_EQ(logged.front().second, "hi (SHARES-POS Greater Than 100.00)");

  // Persistent: asserted again on every evaluation, its event written once.
  Rules(a, {"CMP-SHARES-POS>100:TradingLevel:1"});
  ibm->shares = 200;
  int before = Events();
  m.Evaluate();
  EXPECT_EQ(T(a).TradingPermission.value, 1);
  T(a).TradingPermission.Set(15, false);  // raised meanwhile
  m.Evaluate();
  EXPECT_EQ(T(a).TradingPermission.value, 1);
  EXPECT_EQ(Events() - before, 1);

  // Silent: the event without the user's message; no log function: its own line.
  m.SetLogFunction(nullptr);
  Rules(a, {"CMP.S-SHARES-POS>100:Posman:hi"});
  const int messages = CountLines("Risk:UserMessage");
  m.Evaluate();
  EXPECT_EQ(CountLines("Risk:UserMessage"), messages);
  EXPECT_EQ(CountLines("Risk:NoLogFunc"), 1);
  // A rule on an account figure fires once per position key.
  Account& two = WithPositions({{"IBM", 100}, {"MSFT", 100}});
  Rules(two, {"CMP.R-OPENPOSITIONS>=0:Posman:hi"});
  before = Events();
  two.riskMonitor->Evaluate();
  EXPECT_EQ(Events() - before, 1);  // one result, its event logged once
}

TEST_F(RiskTest, ResultsAppliedOncePerEvaluation) {
  // Two market proposals on one market combine: 11 AND 13 is 9.
  Account& a = WithPositions({{"IBM", 200}, {"MSFT", 200}});
  Rules(a, {"CMP-SHARES-POS>100:MarketTradingLevel:11", "CMP-SIZE-POS>100:MarketTradingLevel:13"});
  a.riskMonitor->Evaluate();
  EXPECT_EQ(T(a).MarketTradingPermission.LevelOf("NYSE"), 9);
  EXPECT_EQ(a.tradingMonitor->AnnounceFlag(TradingMonitor::kMarket), 0);

  // Global: 7 while the level is 7 does not fire; with 11 beside it the level becomes 3.
  Account& b = WithPositions({{"IBM", 200}});
  T(b).TradingPermission.Set(7, false);
  Rules(b, {"CMP-SHARES-POS>100:TradingLevel:7"});
  b.riskMonitor->Evaluate();
  EXPECT_EQ(T(b).TradingPermission.value, 7);
  Rules(b, {"CMP-SHARES-POS>100:TradingLevel:7", "CMP-SIZE-POS>100:TradingLevel:11"});
  b.riskMonitor->Evaluate();
  EXPECT_EQ(T(b).TradingPermission.value, 3);

  // Symbol, underlier and option levels go through the trading monitor.
  Account& c = WithPositions({{"IBM", 200}, {"!IBM C", 5}});
  Rules(c, {"CMP-SHARES-POS>100:SymbolTradingLevel:1", "CMP.O-SHARES-POS>1:OptionTradingLevel:0",
            "CMP.E-SHARES-POS>1:OptionTradingLevel:7", "CMP-SHARES-POS>100:UnderlyerTradingLevel:13"});
  c.riskMonitor->Evaluate();
  EXPECT_EQ(T(c).SymbolTradingPermission.value, (TradingMonitor::LevelMap{{"IBM", 1}}));
  EXPECT_EQ(T(c).OptionTradingPermission.value, (TradingMonitor::LevelMap{{"IBM", 0}}));
  EXPECT_EQ(T(c).UnderlyerTradingPermission.value, (TradingMonitor::LevelMap{{"IBM", 13}}));
  // A proposal of 15 for a symbol without an entry fires but writes nothing.
  Account& d = WithPositions({{"IBM", 200}});
  Rules(d, {"CMP-SHARES-POS>100:SymbolTradingLevel:15"});
  const int before = Events();
  d.riskMonitor->Evaluate();
  EXPECT_TRUE(T(d).SymbolTradingPermission.value.empty());
  EXPECT_EQ(Events(), before);

  // Symbol types from the rule's options, named in order in the message.
  Account& e = WithPositions({{"IBM", 200}});
  Rules(e, {"CMP-SHARES-POS.E,O>100:SymbolTypeTradingLevel:1"});
  e.riskMonitor->Evaluate();
  EXPECT_EQ(T(e).SymbolTypeTradingPermission.value, (TradingMonitor::LevelMap{{"EQUITY", 1}, {"OPTION", 1}}));
  EXPECT_EQ(CountLines("Symbol Type Trading Level (EQUITY ,OPTION) Set to : Only closing Orders"), 1);
}

TEST_F(RiskTest, AutoLiquidation) {
  Account& a = WithPositions({{"IBM", 200}});
  Rules(a, {"CMP-SHARES-POS>100:Autoliquidate:AllEquityPositions"});
  a.riskMonitor->Evaluate();
  for (const char* market : {"NYSE", "NASDAQ", "AMEX", "OTCBB"})
    EXPECT_EQ(T(a).MarketTradingPermission.LevelOf(market), 0) << market;
  EXPECT_EQ(T(a).MarketTradingPermission.LevelOf("OPTIONS"), 15);
  EXPECT_EQ(T(a).MarketTradingPermission.LevelOf("FUTURES"), 15);

  // Two groups in one evaluation share one result; a market missing from the map counts as
  // open, so it is closed too.
  Account& b = WithPositions({{"IBM", 200}});
  T(b).MarketTradingPermission.Set({{"NYSE", 15}}, false);
  Rules(b, {"CMP-SHARES-POS>100:Autoliquidate:AllOptionsPositions",
            "CMP-SIZE-POS>100:Autoliquidate:AllFuturesPositions"});
  const int before = Events();
  b.riskMonitor->Evaluate();
  EXPECT_EQ(T(b).MarketTradingPermission.value,
            (TradingMonitor::LevelMap{{"FUTURES", 0}, {"NYSE", 15}, {"OPTIONS", 0}}));
  EXPECT_EQ(Events() - before, 1);
  // The order check of such a market now refuses.
  auto option = Hold(b, OptionData("!IBM P", "IBM"), 0);
  EXPECT_EQ(b.tradingMonitor->CheckOrder(option, nullptr, 'B', 1, 1, "", 0.9, 1).text,
            "Cannot Place Long Opening (New Position) Orders to Market OPTIONS.");
}

TEST_F(RiskTest, PopupAndNewPositions) {
  Account& a = WithPositions({{"IBM", 200}});
  std::vector<std::string> shown;
  a.riskMonitor->SetPopupFunction([&](const std::string& text) { shown.push_back(text); });
  Rules(a, {"CMP.R-SHARES-POS>100:Popup:careful"});
  a.riskMonitor->Evaluate();
  EXPECT_EQ(shown, std::vector<std::string>{"Risk Warning: careful"});
  // The box is still open: the next trigger shows nothing but still fires.
  const int before = Events();
  a.riskMonitor->Evaluate();
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_EQ(Events() - before, 1);
  PopupAction::Open() = false;  // closed
  a.riskMonitor->Evaluate();
  EXPECT_EQ(shown.size(), 2u);
  // Without a popup function the flag does not stay set.
  PopupAction::Open() = false;
  a.riskMonitor->SetPopupFunction(nullptr);
  a.riskMonitor->Evaluate();
  EXPECT_FALSE(PopupAction::Open());

  // New positions: changed once, firing only on a change.
  Account& b = WithPositions({{"IBM", 200}, {"MSFT", 200}});
  Rules(b, {"CMP.R-SHARES-POS>100:NewPositions:off"});
  const int start = Events();
  b.riskMonitor->Evaluate();
  EXPECT_FALSE(T(b).NewPositionsPermission.value);
  EXPECT_EQ(b.tradingMonitor->AnnounceFlag(TradingMonitor::kNewPositions), 0);
  EXPECT_EQ(Events() - start, 1);
  b.riskMonitor->Evaluate();
  EXPECT_EQ(Events() - start, 1);
}

TEST_F(RiskTest, ActionParser) {
  Account& a = Make();
  RiskActionList& registry = a.riskMonitor->GetActions();
  ASSERT_EQ(registry.size(), 35u);
  const size_t start = registry.size();
  EXPECT_EQ(RiskActionParser::Parse("Popup:You're At Risk.", registry), registry[1]);
  EXPECT_EQ(RiskActionParser::Parse("NewPositions:on", registry), registry[33]);
  EXPECT_EQ(RiskActionParser::Parse("TradingLevel:7", registry), registry[5]);
  EXPECT_EQ(registry.size(), start);
  struct Case {
    const char* text;
    const char* form;
  } cases[] = {
      {"Popup:", "Popup:"},
      {"Popup", "Popup:"},
      {"popup:x", "popup:x"},
      {"TradingLevel:-1", "TradingLevel:-1"},
      {"TradingLevel: +12x", "TradingLevel:12"},
      {"NewPositions:maybe", "NewPositions:maybe"},
      {"Autoliquidate:AllEquityPositions", "AutoLiquidate: AllEquityPositions"},
      {"SymbolTypeTradingLevel:1", "SymbolTypeTradingLevel:1"},
  };
  for (const Case& c : cases) EXPECT_EQ(RiskActionParser::Parse(c.text, registry)->GetText(), c.form) << c.text;
  // A text equal to a made action's form finds it again; the others make a new one each time.
  const size_t grown = registry.size();
  EXPECT_EQ(RiskActionParser::Parse("popup:x", registry)->GetText(), "popup:x");
  EXPECT_EQ(registry.size(), grown);
  RiskActionParser::Parse("TradingLevel:07", registry);
  RiskActionParser::Parse("TradingLevel:07", registry);
  EXPECT_EQ(registry.size(), grown + 2);

  // A level that is not a number: the fail-safe 0, and one line naming the rule.
  auto bad = RiskActionParser::Parse("TradingLevel:abc", registry, "CMP-MPNL<0:TradingLevel:abc", &a);
  EXPECT_EQ(bad->GetText(), "TradingLevel:0");
  EXPECT_EQ(CountLines("\"abc\""), 1);
  EXPECT_EQ(CountLines("CMP-MPNL<0:TradingLevel:abc"), 1);

  // Before the initial state, level actions propose nothing.
  auto position = Hold(a, EquityData("IBM"), 100);
  auto [fired, result] = TradingLevelAction(1).Trigger(&a, position, {});
  EXPECT_FALSE(fired);
  EXPECT_EQ(CountLines("RiskActionTest:"), 1);
  auto market = MarketTradingLevelAction(1).Trigger(&a, position, {});
  EXPECT_FALSE(market.first);
  EXPECT_FALSE(OptionTradingLevelAction(1).Trigger(&a, position, {}).second);  // a stock position
}

TEST_F(RiskTest, RulesFromTheRiskSetting) {
  Account& a = WithPositions({{"IBM", 200}});
  T(a).Risk.Set({{1, "CMP-SHARES-POS>100:Posman:hi"}, {2, "DELETED"}, {3, "cmp-x"}}, true);
  a.config->FlushChanges();
  EXPECT_EQ(a.riskMonitor->GetRules(),
            (std::vector<std::string>{"CMP-SHARES-POS Greater Than 100.00:Posman:hi", "NULL"}));
  PumpPending();  // the evaluation the rebuild asked for
  EXPECT_EQ(Events(), 1);
  a.riskMonitor->Evaluate();
  EXPECT_EQ(Events(), 1);
  // A rebuild loses the states: the rule fires again on its first hold.
  T(a).Risk.Set({{1, "CMP-SHARES-POS>100:Posman:hi"}, {4, "DELETED"}}, true);
  a.config->FlushChanges();
  PumpPending();
  EXPECT_EQ(Events(), 2);
  // Several requests before the evaluation runs give one.
  a.positions.at("IBM")->shares = 50;
  a.riskMonitor->Evaluate();
  a.positions.at("IBM")->shares = 200;
  a.riskMonitor->ScheduleEvaluate();
  a.riskMonitor->ScheduleEvaluate();
  PumpPending();
  EXPECT_EQ(Events(), 3);
}

// Idle accounts cost no wake-ups: with no rule and write access held the periodic
// evaluation parks; a rule, an evaluation asked for or any notice arms it again.
TEST_F(RiskTest, ThePeriodicEvaluationRunsOnlyWhileItHasSomethingToDo) {
  Account& a = WithPositions({{"IBM", 200}});
  RiskMonitor& m = *a.riskMonitor;
  ASSERT_TRUE(nbtest::PumpUntil([&] { return !m.TimerArmed(); }));  // the first tick parks it

  Rules(a, {"CMP.R-SHARES-POS>100:Posman:hi"});
  EXPECT_TRUE(m.TimerArmed());
  ASSERT_TRUE(nbtest::PumpUntil([&] { return Events() >= 2; }));  // ticks evaluate the rule
  EXPECT_TRUE(m.TimerArmed());

  m.ClearRules();
  m.ScheduleEvaluate();
  ASSERT_TRUE(nbtest::PumpUntil([&] { return !m.TimerArmed(); }));
  const int events = Events();

  // Without write access it keeps ticking, to ask for it.
  a.CurrentLink()->writeAccess = 0;
  const Message change(AccountMessages::kAccountChange);
  m.HandleMessage(&change);
  EXPECT_TRUE(m.TimerArmed());
  a.CurrentLink()->writeAccess = 2;
  ASSERT_TRUE(nbtest::PumpUntil([&] { return !m.TimerArmed(); }));
  EXPECT_EQ(Events(), events);

  // An account still without its day evaluates nothing: parked until the day's notice.
  a.initialized = false;
  a.CurrentLink()->writeAccess = 0;
  m.ScheduleEvaluate();
  PumpPending();
  EXPECT_FALSE(m.TimerArmed());
  a.initialized = true;
  m.HandleMessage(&change);
  EXPECT_TRUE(m.TimerArmed());
}

}  // namespace

namespace {

using namespace tmtest;

class RiskPopupTest : public MonitorFixture {};

TEST_F(RiskPopupTest, BoxShownAfterTheEvaluationFlagClearedWhenClosed) {
  Account& a = Live();
  Hold(a, EquityData("IBM"), 200);
  std::vector<std::string> boxes;
  configHosts.screen.messageBox = [&](const std::string& text) {
    boxes.push_back(text);
    EXPECT_TRUE(PopupAction::Open());  // open while the box is up
  };
  // The trading section installs the popup and log functions with the risk log.
  T(a).RiskLog.Set({{ConfigTimePoint{1}, "x"}}, true);
  a.config->FlushChanges();
  a.riskMonitor->ClearRules();
  a.riskMonitor->BuildRule("CMP.R-SHARES-POS>100:Popup:careful");
  a.riskMonitor->Evaluate();
  EXPECT_TRUE(boxes.empty());  // not inside the evaluation
  EXPECT_TRUE(PopupAction::Open());
  a.riskMonitor->Evaluate();  // a second trigger while the box waits shows nothing more
  PumpPending();
  EXPECT_EQ(boxes, std::vector<std::string>{"Risk Warning: careful"});
  EXPECT_FALSE(PopupAction::Open());
  a.riskMonitor->Evaluate();
  PumpPending();
  EXPECT_EQ(boxes.size(), 2u);
}

}  // namespace

namespace {

using namespace tmtest;

class RiskNoticesTest : public MonitorFixture {};

TEST_F(RiskNoticesTest, NoticesTriggerOnlyWithWriteAccess) {
  Account& a = Live();
  Hold(a, EquityData("IBM"), 200);
  a.riskMonitor->BuildRule("CMP.R-SHARES-POS>100:Posman:hi");
  const Message change(AccountMessages::kPositionChange), account(AccountMessages::kAccountChange),
      fill(ExecutorMessages::kOrderExecuted), other(AccountMessages::kOrderChange);
  // Two changes before the evaluation runs give one evaluation; an execution re-applies the
  // levels; other notices do nothing.
  a.riskMonitor->HandleMessage(&change);
  a.riskMonitor->HandleMessage(&account);
  a.riskMonitor->HandleMessage(&fill);
  a.riskMonitor->HandleMessage(&other);
  const int reapplied = a.tradingMonitor->evaluations;
  PumpPending();
  EXPECT_EQ(CountLines("Risk:Event"), 1);
  EXPECT_EQ(a.tradingMonitor->evaluations, reapplied + 1);

  a.CurrentLink()->writeAccess = 0;
  a.riskMonitor->HandleMessage(&change);
  a.riskMonitor->HandleMessage(&fill);
  PumpPending();
  EXPECT_EQ(CountLines("Risk:Event"), 1);
  EXPECT_EQ(a.tradingMonitor->evaluations, reapplied + 1);
  // Without write access an evaluation runs no rule.
  a.riskMonitor->Evaluate();
  EXPECT_EQ(CountLines("Risk:Event"), 1);
}

}  // namespace
