// The buying-power model's legs: reservations, fills, cancels and re-pairing, with traces
// compared to golden files and properties over seeded random sequences.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "BPModelSupport.h"
#include "common/ExactSum.h"

using nbaccounts::Account;
using nbaccounts::BPModel;
using nbaccounts::LotMatcher;
using nbaccounts::ModelOrderLeg;
using nbaccounts::UnderlierFigures;
using nborders::SymData;
namespace bpm = nbaccounts::bpm;

using nbcommon::ExactSum;

namespace bpmodel_legs_test {
using namespace bpmtest;
using namespace bpm;

namespace {

const char* const kStateWords[5] = {"Closing", "Opening", "Opened", "To Close", "Closed"};

// Quantities by state and symbol, e.g. "Opened IBM 40; To Close IBM 60".
std::string Holdings(const BPModel& model, const std::string& underlier) {
  std::map<std::pair<int, std::string>, double> sums;
  model.ForEachModelExec(underlier, [&](const bpm::ModelExec& e) { sums[{e.state, e.Symbol()}] += e.quantity; });
  std::string text;
  for (const auto& [key, q] : sums) {
    if (!text.empty()) text += "; ";
    text += std::string(kStateWords[key.first]) + " " + key.second + " " + Quantity(q);
  }
  return text;
}

// A trace compared with its golden file (written when NB_UPDATE_GOLDENS is set, and the
// test then failed: it compared nothing).
void ExpectGolden(const std::string& name, const std::string& trace) {
  const std::filesystem::path path = std::filesystem::path(NB_BP_GOLDEN_DIR) / (name + ".txt");
  const std::string text = Masked(trace);
  if (std::getenv("NB_UPDATE_GOLDENS")) {
    std::ofstream out(path);
    out << text;
    ADD_FAILURE() << (out ? "golden written: " : "cannot write ") << path;
    return;
  }
  std::ifstream in(path);
  ASSERT_TRUE(in) << path;
  std::stringstream golden;
  golden << in.rdbuf();
  EXPECT_EQ(text, golden.str()) << name;
}

class BPModelLegsTest : public AccountFixture {
 protected:
  Account& A() {
    if (!account_) account_ = &Make();
    return *account_;
  }
  Trace On(std::ostringstream& out) { return Trace{&out, true}; }
  Account* account_ = nullptr;
  std::shared_ptr<const SymData> ibm = StockData("IBM", 30);
};

TEST_F(BPModelLegsTest, WorkingSellReservesHeldSharesAndCancelReturnsThem) {
  auto model = BPModel::Make(&A(), Params(2), 0);
  model->AddFill(Exec(A(), ibm, 100, 50));
  const double held = model->TotalRequirement();
  std::ostringstream trace;
  model->AddOrder(false, 60, 11, ibm, 50, 50, 50, On(trace));
  EXPECT_EQ(Holdings(*model, "IBM"), "Closing IBM 60; Opened IBM 40; To Close IBM 60");
  EXPECT_NEAR(model->TotalRequirement(), held, 1e-9);  // closing legs cost nothing
  model->RemoveOrder(11, On(trace));
  EXPECT_EQ(Holdings(*model, "IBM"), "Opened IBM 100");
  EXPECT_NEAR(model->TotalRequirement(), held, 1e-9);
  ExpectGolden("reserve_and_cancel", trace.str());
}

// An order added again under its number (acknowledged after placement, partly filled) replaces
// what it had: its legs, reservations and pending shares count once.
TEST_F(BPModelLegsTest, TheSameOrderNumberReplacesTheOrder) {
  struct Case {
    bool buy;
    int32_t first, second;
  } cases[] = {{false, 60, 60}, {false, 60, 30}, {false, 60, 150}, {true, 50, 80}};
  for (const Case& c : cases) {
    auto model = BPModel::Make(&A(), Params(2), 0);
    auto once = BPModel::Make(&A(), Params(2), 0);
    for (auto* m : {model.get(), once.get()}) m->AddFill(Exec(A(), ibm, 100, 50));
    model->AddOrder(c.buy, c.first, 11, ibm, 50, 50, 50);
    model->AddOrder(c.buy, c.second, 11, ibm, 50, 50, 50);
    once->AddOrder(c.buy, c.second, 11, ibm, 50, 50, 50);
    const std::string label = std::to_string(c.first) + " then " + std::to_string(c.second);
    EXPECT_EQ(Holdings(*model, "IBM"), Holdings(*once, "IBM")) << label;
    EXPECT_NEAR(model->TotalRequirement(), once->TotalRequirement(), 1e-9) << label;
    EXPECT_NEAR(model->OrderRequirement(11), once->OrderRequirement(11), 1e-9) << label;
    const LotMatcher& m = model->Groups().at("IBM").lots.at("IBM");
    EXPECT_EQ(c.buy ? m.pendingBuys : m.pendingSells, static_cast<uint32_t>(c.second)) << label;
    EXPECT_EQ(m.clamped, 0) << label;
  }
}

TEST_F(BPModelLegsTest, SellBeyondThePositionThenPartialFillInACashAccount) {
  auto model = BPModel::Make(&A(), Params(1, 6, 2, false), 0);
  model->AddFill(Exec(A(), ibm, 100, 50));
  std::ostringstream trace;
  model->AddOrder(false, 150, 12, ibm, 50, 50, 50, On(trace));
  EXPECT_EQ(Holdings(*model, "IBM"), "Closing IBM 100; Opening IBM 50; To Close IBM 100");
  // 60 of the sell fill: they close 60 of the reserved lot and use 60 of the closing leg.
  auto fill = Exec(A(), ibm, -60, 51, 12);
  model->AddFill(fill, On(trace));
  EXPECT_EQ(Holdings(*model, "IBM"), "Closing IBM 40; Opening IBM 50; To Close IBM 40; Closed IBM 60");
  // The closed-today part keeps its requirement in a cash account.
  EXPECT_NEAR(model->FindUnderlier("IBM").requirement, 60 * 50 + 40 * 50 + 50 * 50, 1e-6);
  ExpectGolden("sell_beyond_and_fill", trace.str());
}

TEST_F(BPModelLegsTest, CoveredCallSplitByAWorkingSellKeepsHalf) {
  auto model = BPModel::Make(&A(), Params(2, 6, 0), 0);
  auto call = OptionData(ibm, 'C', 55, 2, 50);
  model->AddFill(Exec(A(), ibm, 100, 50));
  model->AddFill(Exec(A(), call, -1, 2));
  model->RehedgeAll();
  ASSERT_EQ(model->Groups().at("IBM").hedges.size(), 1u);
  EXPECT_EQ(model->Groups().at("IBM").hedges.front().strategy, bpm::kCoveredCall);
  std::ostringstream trace;
  model->AddOrder(false, 50, 13, ibm, 50, 50, 50, On(trace));
  EXPECT_NE(trace.str().find("Keep 50%"), std::string::npos) << trace.str();
  EXPECT_NE(trace.str().find("Break off 0.5 "), std::string::npos) << trace.str();
  EXPECT_EQ(Holdings(*model, "IBM"), "Closing IBM 50; Opened " + call->symbol + " 1; Opened IBM 50; To Close IBM 50");
  ExpectGolden("covered_call_split", trace.str());
}

TEST_F(BPModelLegsTest, FillBeyondTheOrderStaysAsAnExtraAndTodaysLotClosesFirst) {
  auto model = BPModel::Make(&A(), Params(2), 0);
  auto carried = Exec(A(), ibm, 100, 40, 0, true);
  model->AddFill(carried);
  auto today = Exec(A(), ibm, 50, 50);
  model->AddFill(today);
  std::ostringstream trace;
  model->AddOrder(true, 100, 14, StockData("IBM", 30), 50, 50, 50);
  // Re-fetch by symbol: a fresh symbol record with the same text joins the same group.
  model->AddFill(Exec(A(), ibm, 120, 50, 14), On(trace));
  EXPECT_NE(trace.str().find("Execution extra:\n\t"), std::string::npos) << trace.str();
  EXPECT_EQ(Holdings(*model, "IBM"), "Opened IBM 270");
  // A sell of 60 closes the day's lots first: the carried lot stays whole.
  model->AddFill(Exec(A(), ibm, -60, 51));
  const LotMatcher& m = model->Groups().at("IBM").lots.at("IBM");
  EXPECT_EQ(m.net, 210);
  EXPECT_TRUE(m.lots.back().isOvernight);
  EXPECT_EQ(m.lots.back().shares, 100);
  ExpectGolden("extra_fill", trace.str());
}

TEST_F(BPModelLegsTest, PendingCountersNeverGoBelowZero) {
  auto model = BPModel::Make(&A(), Params(2), 0);
  model->AddFill(Exec(A(), ibm, 100, 50));
  model->AddOrder(false, 40, 15, ibm, 50, 50, 50);
  const int before = CountLines("BP Model");
  // A fill of 70 against an order of 40: the counter stops at 0 and one line says so.
  model->AddFill(Exec(A(), ibm, -70, 50, 15));
  const LotMatcher& m = model->Groups().at("IBM").lots.at("IBM");
  EXPECT_EQ(m.pendingSells, 0u);
  EXPECT_EQ(m.clamped, 1);
  EXPECT_EQ(CountLines("BP Model") - before, 1) << Lines();
  // Removing an order the model never had changes nothing.
  model->RemoveOrder(99);
  EXPECT_EQ(m.pendingSells, 0u);
}

TEST_F(BPModelLegsTest, AutoHedgeModes) {
  auto c50 = OptionData(ibm, 'C', 50, 2, 50), c55 = OptionData(ibm, 'C', 55, 2, 50);
  for (int mode : {0, 1, 2}) {
    auto model = BPModel::Make(&A(), Params(2, 6, mode), 0);
    ModelOrderLeg buy{c50, 3, 3, 0, 0, 1, false, 'B'};
    ModelOrderLeg sell{c55, 1, 1, 0, 0, 1, false, 'S'};
    model->AddOrderLegs(2, {buy, sell}, 21, ibm);
    const auto& hedges = model->Groups().at("IBM").hedges;
    EXPECT_EQ(hedges.size(), mode == 0 ? 2u : 1u) << mode;
    if (mode != 0) {
      EXPECT_EQ(hedges.front().strategy, bpm::kDebitSpread) << mode;
    }
    EXPECT_NEAR(model->FindUnderlier("IBM").uncoveredShortCall, mode == 0 ? 2 : 0, 1e-9) << mode;
  }
}

// A margin refresh of a symbol pairs its underlier's legs again before the group is priced:
// a stock lot and a short call the model holds apart become one covered call.
TEST_F(BPModelLegsTest, SymbolMarginRefreshPairsTheGroupAgain) {
  auto model = BPModel::Make(&A(), Params(2, 6, 0), 0);
  auto call = OptionData(ibm, 'C', 55, 2, 50);
  model->AddFill(Exec(A(), ibm, 100, 50));
  model->AddFill(Exec(A(), call, -1, 2));
  ASSERT_EQ(model->Groups().at("IBM").hedges.size(), 2u);
  A().impl->bpModel = model;
  A().RefreshSymbolMargin(ibm);
  const auto& hedges = A().impl->bpModel->Groups().at("IBM").hedges;
  ASSERT_EQ(hedges.size(), 1u);
  EXPECT_EQ(hedges.front().strategy, bpm::kCoveredCall);
}

TEST_F(BPModelLegsTest, MakeMultiHedgeTrace) {
  auto model = BPModel::Make(&A(), Params(2, 3, 0), 0);
  auto c45 = OptionData(ibm, 'C', 45, 2, 50), c50 = OptionData(ibm, 'C', 50, 2, 50), c52 = OptionData(ibm, 'C', 52, 2, 50);
  model->AddFill(Exec(A(), c50, -1, 2));
  model->AddFill(Exec(A(), c52, 1, 1));
  model->AddFill(Exec(A(), c45, 1, 6));
  model->AddFill(Exec(A(), ibm, 100, 50));
  std::ostringstream trace;
  model->RehedgeUnderlier("IBM", On(trace));
  // Level 3: the short 50 call pairs with the nearer 52 call first.
  const auto& hedges = model->Groups().at("IBM").hedges;
  ASSERT_FALSE(hedges.empty());
  EXPECT_EQ(hedges.size(), 3u);
  bool paired52 = false;
  for (const auto& h : hedges)
    if (h.entries.size() == 2)
      for (const auto& e : h.entries) paired52 |= e.Symbol() == c52->symbol;
  EXPECT_TRUE(paired52) << trace.str();
  const std::string text = trace.str();
  EXPECT_EQ(text.rfind("MakeMultiHedge:\n", 0), 0u) << text;
  EXPECT_NE(text.find("\tResult: "), std::string::npos);
  ExpectGolden("multi_hedge", text);
  // Entries of two underliers make no change.
  auto msft = StockData("MSFT", 30);
  model->AddFill(Exec(A(), msft, 100, 20));
  std::vector<const bpm::ModelExec*> mixed;
  model->ForEachModelExec([&](const bpm::ModelExec& e) { mixed.push_back(&e); });
  const std::string before = model->ToString();
  Trace none;
  model->MakeMultiHedge(ibm, mixed, none);
  EXPECT_EQ(model->ToString(), before);
}

// An order's what-if on a fork of a large account's model (other underliers held, the group
// copied from its parent on first touch, totals from the parent's sums) gives what the same
// order gives on a model built whole from the same holdings: figures bit for bit, the group's
// entries, the option level. Orders that open, close, go beyond flat or cover, at the
// confirmation's prices (no quote: bid 0, ask unbounded) and the placement's.
TEST_F(BPModelLegsTest, AnOrdersWhatIfOnAForkEqualsTheSameOrderOnAWholeModel) {
  auto call = OptionData(ibm, 'C', 55, 2, 50);
  auto put = OptionData(ibm, 'P', 45, 3, 50);
  struct Holding {
    std::shared_ptr<const SymData> data;
    int32_t shares;
    double price;
    bool carried;
  };
  const std::vector<std::vector<Holding>> positions = {
      {},
      {{ibm, 300, 50, false}},
      {{ibm, -200, 51, false}},
      {{ibm, 100, 49, true}, {ibm, 200, 50, false}},
      {{ibm, 100, 50, false}, {call, -1, 2, false}},
      {{put, 2, 1.5, false}, {call, -3, 2, true}},
  };
  struct Question {
    bool buy;
    int32_t shares;
    std::shared_ptr<const SymData> data;
    double price, first, second;
  };
  const Question questions[] = {
      {true, 100, ibm, 50.25, 0, 999999999.0},  // the confirmation's, without a quote
      {true, 100, ibm, 50.25, 50.2, 50.3},      // the placement's
      {false, 100, ibm, 49.9, 49.8, 50},        {false, 500, ibm, 49.9, 0, 999999999.0},
      {true, 250, ibm, 0, 50.1, 50.2},          {false, 1, call, 2.1, 2, 2.2},
      {true, 2, call, 2.2, 0, 999999999.0},     {false, 2, put, 1.4, 1.3, 1.5},
  };
  auto held = [&](BPModel& model, const std::vector<Holding>& holdings, int others) {
    for (int i = 0; i < others; ++i)
      model.AddFill(Exec(A(), StockData("S" + std::to_string(i), 30), 100 + i, 10 + i % 7, 0, i % 3 == 0));
    for (const Holding& h : holdings) model.AddFill(Exec(A(), h.data, h.shares, h.price, 0, h.carried));
  };
  auto figures = [](const BPModel& m) {
    return std::array<double, 4>{m.Requirement(), m.DayMaintenance(), m.NightMaintenanceInUse(), m.InUseFigure()};
  };
  for (int autoHedge = 0; autoHedge <= 2; ++autoHedge)
    for (size_t p = 0; p < positions.size(); ++p)
      for (const Question& q : questions) {
        const std::string label = "hedge " + std::to_string(autoHedge) + " position " + std::to_string(p) + " " +
                                  (q.buy ? "buy " : "sell ") + std::to_string(q.shares) + " " + q.data->symbol + " @" +
                                  std::to_string(q.price) + " " + std::to_string(q.first) + "/" +
                                  std::to_string(q.second);
        auto account = BPModel::Make(&A(), Params(2, 4, autoHedge), 0);
        held(*account, positions[p], 300);
        auto whole = BPModel::Make(&A(), Params(2, 4, autoHedge), 0);
        held(*whole, positions[p], 300);
        const auto before = figures(*account);
        auto fork = account->Fork();
        fork->AddOrder(q.buy, q.shares, 77, q.data, q.price, q.first, q.second);
        whole->AddOrder(q.buy, q.shares, 77, q.data, q.price, q.first, q.second);
        whole->RecomputeAll();
        ASSERT_EQ(figures(*fork), figures(*whole)) << label;
        ASSERT_EQ(figures(*account), before) << label;  // the account's model is not touched
        auto of = [](const UnderlierFigures& u) {
          return std::array<double, 6>{u.requirement,   u.dayMaintenance,    u.nightMaintenance,
                                       u.uncoveredLong, u.uncoveredShortPut, u.uncoveredShortCall};
        };
        EXPECT_EQ(of(fork->FindUnderlier("IBM")), of(whole->FindUnderlier("IBM"))) << label;
        EXPECT_EQ(fork->ExceedsOptionLevel("IBM"), whole->ExceedsOptionLevel("IBM")) << label;
        EXPECT_EQ(fork->OrderRequirement(77), whole->OrderRequirement(77)) << label;
        EXPECT_EQ(Masked(fork->ToString("IBM")), Masked(whole->ToString("IBM"))) << label;
        // Committed, the account's model holds what the whole one does.
        fork->Commit();
        ASSERT_EQ(figures(*account), figures(*whole)) << label;
        ASSERT_EQ(figures(*fork), figures(*whole)) << label;  // a committed fork sees the account's model
      }
}

// A fill storm on one symbol, booked as the account books a fill (the fill, then the order's
// rest in place of the order): each fill reads as few hedges as the first one, however many
// lots the storm has left (every fill read them all, and 20,000 fills were not booked after
// minutes). The figures stay those of the held lots.
TEST_F(BPModelLegsTest, EachFillOfAStormReadsAsFewHedgesAsTheFirst) {
  auto model = BPModel::Make(&A(), Params(2), 0);
  const int32_t order = 21, size = 1'000'000;
  model->AddOrder(true, size, order, ibm, 50, 50, 50);
  int32_t filled = 0;
  auto book = [&](int fills) {
    const BPModel::ModelUnderlier& group = model->Groups().at("IBM");
    const uint64_t before = group.hedges.Reads();
    for (int i = 0; i < fills; ++i) {
      model->AddFill(Exec(A(), ibm, 100, 50, order));
      filled += 100;
      model->RemoveOrder(order);
      model->AddOrder(true, size - filled, order, ibm, 50, 50, 50);
    }
    return model->Groups().at("IBM").hedges.Reads() - before;
  };
  book(100);
  const uint64_t early = book(100);
  book(1700);
  const uint64_t late = book(100);
  EXPECT_LE(late, early) << "reads of 100 fills after 100: " << early << ", after 1,900: " << late;
  const BPModel::ModelUnderlier& group = model->Groups().at("IBM");
  EXPECT_EQ(group.hedges.size(), 2001u);  // a held lot per fill and the working rest
  EXPECT_EQ(group.lots.at("IBM").net, filled);
  const UnderlierFigures& f = group.figures;
  EXPECT_NEAR(model->FindUnderlier("IBM").requirement, f.requirement, 1e-9);
  double held = 0;
  model->ForEachModelExec("IBM", [&](const bpm::ModelExec& e) { held += e.state == kHeld ? e.quantity : 0; });
  EXPECT_NEAR(held, filled, 1e-6);
}

// ---- properties over seeded random sequences

// A working order of the sequence: underlier, symbol (-1 for a two-leg order), shares, side.
struct Working {
  int underlier, symbol, shares;
  bool buy;
};

class BPModelPropertyTest : public BPModelLegsTest {
 protected:
  void SetUp() override {
    BPModelLegsTest::SetUp();
    for (int u = 0; u < 3; ++u) {
      auto stock = StockData(std::string("U") + char('A' + u), 30);
      symbols.push_back({stock, OptionData(stock, 'C', 50, 2, 50), OptionData(stock, 'C', 55, 3, 50),
                         OptionData(stock, 'P', 45, 2, 50)});
    }
  }
  double Price(int symbol) const { return symbol == 0 ? 50 : 1 + symbol; }
  // Where a seeded sequence starts: its generator, a model with the given hedging level, the
  // orders the first steps left working and the next order number.
  struct Start {
    std::mt19937 rng;
    std::shared_ptr<BPModel> model;
    std::map<int32_t, Working> working;
    int32_t next;
  };
  Start Begin(uint32_t seed, int hedging, int steps) {
    Start s{std::mt19937(seed), BPModel::Make(&A(), Params(2, 6, hedging), 0), {}, 1};
    for (int i = 0; i < steps; ++i) Apply(*s.model, s.rng, s.working, s.next);
    return s;
  }
  // Applies one random step; returns false when there is nothing to do.
  void Apply(BPModel& model, std::mt19937& rng, std::map<int32_t, Working>& working, int32_t& next) {
    std::uniform_int_distribution<int> kind(0, 4), under(0, 2), sym(0, 3), shares(1, 4), side(0, 1);
    const int k = kind(rng), u = under(rng), s = sym(rng);
    const int n = shares(rng) * (s == 0 ? 50 : 1);
    const bool buy = side(rng);
    const auto& data = symbols[u][s];
    switch (k) {
      case 0: model.AddFill(Exec(A(), data, buy ? n : -n, Price(s))); break;
      case 1:
        model.AddOrder(buy, n, next, data, Price(s), Price(s), Price(s));
        working[next++] = {u, s, n, buy};
        break;
      case 2: {
        ModelOrderLeg a{symbols[u][1], 3, 3, 0, 0, 1, false, buy ? 'B' : 'S'};
        ModelOrderLeg b{symbols[u][2], 2, 2, 0, 0, 1, false, buy ? 'S' : 'B'};
        model.AddOrderLegs(shares(rng), {a, b}, next, symbols[u][0]);
        working[next++] = {u, -1, 0, buy};
        break;
      }
      case 3:
      case 4: {
        if (working.empty()) return;
        auto it = working.begin();
        std::advance(it, std::uniform_int_distribution<size_t>(0, working.size() - 1)(rng));
        const int32_t order = it->first;
        const Working w = it->second;
        if (k == 4 || w.symbol < 0) {
          model.RemoveOrder(order);
        } else {
          // Fill part of the order at its price, then drop the rest.
          const int fill = std::max(1, w.shares / 2);
          model.AddFill(Exec(A(), symbols[w.underlier][w.symbol], w.buy ? fill : -fill, Price(w.symbol), order));
          model.RemoveOrder(order);
        }
        working.erase(it);
        break;
      }
    }
  }
  std::vector<std::vector<std::shared_ptr<const SymData>>> symbols;
};

TEST_F(BPModelPropertyTest, ForkThenCommitMatchesTheSameStepsOnAClone) {
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    auto [rng, model, working, next] = Begin(seed, 2, 8);
    auto clone = model->Clone();
    auto fork = model->Fork();
    std::mt19937 a(seed * 7919), b(seed * 7919);
    std::map<int32_t, Working> w1 = working, w2 = working;
    int32_t n1 = next, n2 = next;
    std::uniform_int_distribution<int> kind(1, 2);
    // One order check: a single or a two-leg order.
    Apply(*fork, a, w1, n1);
    Apply(*clone, b, w2, n2);
    fork->Commit();
    ASSERT_NEAR(model->TotalRequirement(), clone->TotalRequirement(), 1e-6)
        << "seed " << seed << "\n" << model->ToString() << clone->ToString();
    for (const auto& [key, group] : clone->Groups()) {
      const UnderlierFigures& f = model->FindUnderlier(key);
      ASSERT_NEAR(f.requirement, group.figures.requirement, 1e-6) << "seed " << seed << " " << key;
      ASSERT_NEAR(f.uncoveredShortCall, group.figures.uncoveredShortCall, 1e-9) << "seed " << seed;
      ASSERT_EQ(Masked(model->ToString(key)), Masked(clone->ToString(key))) << "seed " << seed;
    }
  }
}

TEST_F(BPModelPropertyTest, AddThenRemoveRestoresTheTotals) {
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    auto [rng, model, working, next] = Begin(seed, 2, 8);
    model->RehedgeAll();
    const double total = model->TotalRequirement();
    const auto& data = symbols[seed % 3][seed % 4];
    const bool buy = seed % 2;
    model->AddOrder(buy, (seed % 4 == 0 ? 100 : 2), 9999, data, 3, 3, 3);
    model->RemoveOrder(9999);
    model->RehedgeAll();
    ASSERT_NEAR(model->TotalRequirement(), total, 1e-6) << "seed " << seed << "\n" << model->ToString();
  }
}

// The account's model keeps its totals one changed group at a time. After every step they equal
// a full re-sum of every group's figures, bit for bit: orders checked in a fork and committed,
// fills and partial fills, cancels, replacements under the same number, carried lots, re-pricing
// and re-pairing. A fork's totals equal the re-sum of the groups it sees.
TEST_F(BPModelPropertyTest, KeptTotalsEqualAFullResumAfterEveryStep) {
  auto resummed = [](const BPModel& m) {
    ExactSum requirement, day, night;
    for (const auto& [key, group] : m.Groups()) {
      requirement.Add(group.figures.requirement);
      day.Add(group.figures.dayMaintenance);
      night.Add(group.figures.nightMaintenance);
    }
    return std::array<double, 3>{requirement.Value(), day.Value(), night.Value()};
  };
  auto kept = [](const BPModel& m) {
    return std::array<double, 3>{m.Requirement(), m.DayMaintenance(), m.NightMaintenanceInUse()};
  };
  for (uint32_t seed = 1; seed <= 100; ++seed) {
    auto [rng, model, working, next] = Begin(seed, static_cast<int>(seed % 3), 0);
    std::uniform_int_distribution<int> step(0, 6), under(0, 2), shares(1, 4);
    for (int i = 0; i < 30; ++i) {
      const int k = step(rng);
      const int u = under(rng);
      if (k <= 1) {
        Apply(*model, rng, working, next);
      } else if (k == 2) {
        auto fork = model->Fork();
        Apply(*fork, rng, working, next);
        ASSERT_EQ(kept(*fork), kept(*fork->Clone())) << "seed " << seed << " step " << i;
        fork->Commit();
      } else if (k == 3 && !working.empty() && working.begin()->second.symbol >= 0) {
        auto& [order, w] = *working.begin();
        w.shares = shares(rng) * (w.symbol == 0 ? 50 : 1);
        model->RemoveOrder(order);
        const double price = Price(w.symbol);
        model->AddOrder(w.buy, w.shares, order, symbols[w.underlier][w.symbol], price, price, price);
      } else if (k == 4) {
        model->AddFill(Exec(A(), symbols[u][0], 50 * shares(rng), 40, 0, true));
      } else if (k == 5) {
        model->Reprice(symbols[u][0]->symbol);
      } else {
        model->RehedgeUnderlier(symbols[u][0]->symbol);
      }
      ASSERT_EQ(kept(*model), resummed(*model)) << "seed " << seed << " step " << i << "\n" << model->ToString();
      ASSERT_EQ(kept(*model), kept(*model->Clone())) << "seed " << seed << " step " << i;
    }
    EXPECT_GT(model->Requirement(), 0) << "seed " << seed;
  }
}

TEST_F(BPModelPropertyTest, RepairingNeverCostsMoreThanSingleLegsSaveWideCreditSpreads) {
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    auto [rng, model, working, next] = Begin(seed, 0, 10);
    // Singly: every entry split off on its own.
    auto single = model->Clone();
    auto p = Params(2, 0, 0);
    single->SetParameters(p);
    single->RehedgeAll();  // level 0: nothing pairs
    single->SetParameters(Params(2, 6, 0));
    const double singly = single->Requirement();
    model->RehedgeAll();
    bool credit = false;
    model->ForEachModelExec([&](const bpm::ModelExec& e) { credit |= e.strategy == bpm::kCreditSpread; });
    if (!credit) {
      EXPECT_LE(model->Requirement(), singly + 1e-6) << "seed " << seed << "\n" << model->ToString();
    }
  }
}

TEST_F(BPModelPropertyTest, HeldAndReservedEntriesSumToEachNetPosition) {
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    auto [rng, model, working, next] = Begin(seed, static_cast<int>(seed % 3), 0);
    for (int i = 0; i < 12; ++i) {
      Apply(*model, rng, working, next);
      for (const auto& [key, group] : model->Groups())
        for (const auto& [symbol, m] : group.lots) {
          double held = 0;
          model->ForEachModelExec(key, [&](const bpm::ModelExec& e) {
            if (e.Symbol() == symbol && (e.state == kHeld || e.state == kReserved))
              held += IsBuying(e.side) ? e.quantity : -e.quantity;
          });
          ASSERT_NEAR(held, m.net, 1e-6) << "seed " << seed << " step " << i << " " << symbol << "\n"
                                         << model->ToString();
          ASSERT_GE(m.reserved, 0) << "seed " << seed;
        }
    }
  }
}


// An underlier's figures come from the tally its hedge list keeps as hedges come and go, and the
// coverage pairing reads only the hedges that take part in it. After every step of a random
// day both stand as a fresh reading of every hedge gives them: the tally equals a recount, a
// single entry that takes no part is classified as the pairing would classify it, and the
// figures equal the direct sums over the entries.
TEST_F(BPModelPropertyTest, TheKeptTallyEqualsAFreshReadingOfEveryHedgeAfterEveryStep) {
  auto same = [](const HedgeTally& a, const HedgeTally& b) {
    return a.entries == b.entries && a.paired == b.paired && a.requirement == b.requirement &&
           a.dayMaintenance == b.dayMaintenance && a.nightMaintenance == b.nightMaintenance &&
           a.uncoveredLong == b.uncoveredLong && a.uncoveredShortPut == b.uncoveredShortPut &&
           a.uncoveredShortCall == b.uncoveredShortCall;
  };
  for (uint32_t seed = 1; seed <= 150; ++seed) {
    auto [rng, model, working, next] = Begin(seed, static_cast<int>(seed % 3), 0);
    std::uniform_int_distribution<int> step(0, 5), under(0, 2);
    for (int i = 0; i < 25; ++i) {
      const int k = step(rng);
      if (k <= 2) {
        Apply(*model, rng, working, next);
      } else if (k == 3) {
        auto fork = model->Fork();
        Apply(*fork, rng, working, next);
        fork->Commit();
      } else if (k == 4) {
        model->Reprice(symbols[under(rng)][0]->symbol);
      } else {
        model->RehedgeUnderlier(symbols[under(rng)][0]->symbol);
      }
      for (const auto& [key, group] : model->Groups()) {
        const std::string where = "seed " + std::to_string(seed) + " step " + std::to_string(i) + " " + key;
        HedgeList recount = group.hedges;
        recount.RetallyAll();
        ASSERT_TRUE(same(group.hedges.Tally(), recount.Tally())) << where << "\n" << model->ToString(key);
        double req = 0, day = 0, night = 0, uncovered = 0;
        for (const ModelHedge& h : group.hedges)
          for (const bpm::ModelExec& e : h.entries) {
            if (h.entries.size() == 1 && !TakesPartInPairing(h)) {
              ASSERT_EQ(e.covered, e.state == kClosing || !e.IsOption()) << where;
              ASSERT_EQ(e.dayFraction, 0) << where;
            }
            if (!e.covered && e.IsOption() && e.state != kClosing) uncovered += e.quantity;
            if (e.execution && IsCarried(*e.execution)) {
              night += e.Maintenance();
              continue;
            }
            if (e.state != kClosedToday) day += e.Maintenance() * (1 - e.dayFraction);
            req += e.Requirement() * (1 - e.dayFraction);
          }
        const UnderlierFigures& f = group.figures;
        ASSERT_NEAR(f.requirement, req, 1e-6) << where;
        ASSERT_NEAR(f.dayMaintenance, day, 1e-6) << where;
        ASSERT_NEAR(f.nightMaintenance, night, 1e-6) << where;
        ASSERT_NEAR(f.uncoveredLong + f.uncoveredShortPut + f.uncoveredShortCall, uncovered, 1e-9) << where;
      }
    }
  }
}

}  // namespace

}  // namespace bpmodel_legs_test
