// Thermograph cells (bumps, advances, ticks, comparison, bar layout, drawing) and the
// symbol thermograph behaviour (subscriptions, level 1 and trade updates, the direction
// filter, one tick a second on the injected clock).
#include <gtest/gtest.h>

#include <map>

#include "Business/quotes/QuoteMessages.h"
#include "tests/ui/grid/GridTestSupport.h"
#include "tests/ui/grid/GridWindowSupport.h"
#include "ui/draw/ClickText.h"
#include "ui/grid/RowContainer.h"
#include "ui/grid/RowData.h"
#include "ui/grid/SymbolRowMixin.h"
#include "ui/grid/Thermograph.h"

using nbrt::Observer;

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbui::grid::CellData;
using nbui::grid::GridColorResolver;
using nbui::grid::RowContainer;
using nbui::grid::RowData;
using nbui::grid::SymbolActivityThermographColumnImpl;
using nbui::grid::SymbolRowMixin;
using nbui::grid::ThermographCell;
using nbui::grid::ThermographColumnFeeds;
using nbui::grid::ThermographColumnId;
using nbui::grid::ThermographColumnImpl;

using plat::RECT;
using nbui::draw::BitsView;
using nbui::draw::InterpolateColor;
namespace QuoteMessages = nbquotes::QuoteMessages;

namespace gridtest {
namespace {

using Row = std::shared_ptr<RowData>;

struct SymbolRow : RowData, SymbolRowMixin {
  explicit SymbolRow(std::string s) : RowData(0, true), SymbolRowMixin(std::move(s)) {}
};

struct RecordingContainer : RowContainer {
  std::string GetName() const override { return "WND:Grid"; }
  void UpdateRow(const Row& row) override { ++updates[row.get()]; }
  std::map<RowData*, int> updates;
};

// Counts what the behaviour asks of the feeds.
struct FeedLog {
  std::map<std::string, int> trades, level1;
  bool stopping = false;
  FeedLog() {
    auto& f = ThermographColumnFeeds::Instance();
    f.shuttingDown = [this] { return stopping; };
    f.tradesMap = [this](const std::string& s, const Observer*, bool on, nbquotes::ServiceQuote*) { trades[s] += on ? 1 : -1; };
    f.level1 = [this](const std::string& s, const Observer*, bool on, nbquotes::ServiceQuote*) { level1[s] += on ? 1 : -1; };
  }
  ~FeedLog() { ThermographColumnFeeds::Instance().Reset(); }
};

std::string ThermoKey(const Row& row) {
  const auto* m = dynamic_cast<const SymbolRowMixin*>(row.get());
  return m ? m->symbol : std::string();
}

ThermographCell* CellOf(const Row& row) {
  return dynamic_cast<ThermographCell*>(row->GetCell(ThermographColumnId()).get());
}

std::string RectText(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

}  // namespace

TEST(ThermographCellTest, BumpsAdvancesAndTicks) {
  struct Step {
    char op;  // 'u' / 'd' bump, 'a' advance, 't' tick
    int count;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<int32_t> up, down;
    int32_t upSum;
  } const cases[] = {
      {"three bumps", {{'u', 3}, {'a', 1}}, {15, 15, 15}, {}, 45},
      {"one tick later", {{'u', 3}, {'a', 1}, {'t', 1}}, {14, 14, 14}, {}, 42},
      {"opposing decay", {{'u', 2}, {'a', 1}, {'d', 1}, {'a', 1}}, {14, 14}, {15}, 28},
      {"seventeen bumps", {{'u', 17}, {'a', 1}}, std::vector<int32_t>(16, 15), {}, 240},
      {"fading out", {{'u', 1}, {'a', 1}, {'t', 15}}, {}, {}, 0},
  };
  for (const Case& c : cases) {
    ThermographCell cell;
    for (const Step& s : c.steps)
      for (int i = 0; i < s.count; ++i) {
        if (s.op == 'u' || s.op == 'd') cell.Bump(s.op == 'u');
        if (s.op == 'a') cell.Advance();
        if (s.op == 't') cell.OnSecond();
      }
    EXPECT_EQ(cell.activity.up, c.up) << c.name;
    EXPECT_EQ(cell.activity.down, c.down) << c.name;
    EXPECT_EQ(cell.activity.upSum, c.upSum) << c.name;
  }
  // Only the first bump after an advance asks for a repaint; an idle tick changes nothing.
  ThermographCell cell;
  EXPECT_TRUE(cell.Bump(true));
  EXPECT_FALSE(cell.Bump(false));
  EXPECT_TRUE(cell.Advance());
  EXPECT_TRUE(cell.Bump(true));
  ThermographCell idle;
  EXPECT_FALSE(idle.OnSecond());

  // Net 30 against net -15; another class of cell compares below.
  ThermographCell a, b;
  a.activity.upSum = 30;
  b.activity.downSum = 15;
  EXPECT_GT(a.Compare(b), 0);
  EXPECT_LT(b.Compare(a), 0);
  EXPECT_EQ(a.Compare(a), 0);
  EXPECT_EQ(a.Compare(CellData()), 1);
}

TEST(ThermographCellTest, BarLayoutTurnsWithTheOrientation) {
  ThermographCell cell;
  cell.orientation = 0;
  const auto flat = cell.ComputeLayout(RECT{0, 0, 85, 16});
  // Inset 2, bars between 2 and 83, centre 42: the right half starts after it; bars 10 wide.
  EXPECT_EQ(RectText(flat.frame), "2,1,83,15");
  ASSERT_EQ(flat.upSteps.size(), 16u);
  EXPECT_EQ(RectText(flat.upSteps[0]), "43,2,45,14");
  EXPECT_EQ(RectText(flat.upSteps[3]), "50,2,53,14");
  EXPECT_EQ(RectText(flat.upSteps[15]), "80,2,83,14");
  EXPECT_EQ(RectText(flat.downSteps[0]), "40,2,42,14");
  EXPECT_EQ(RectText(flat.downSteps[15]), "2,2,5,14");
  // A tall cell gets the wider inset; a narrow one keeps bars of steps + 1 pixels.
  EXPECT_EQ(RectText(cell.ComputeLayout(RECT{0, 0, 85, 20}).upSteps[0]), "44,4,46,16");
  EXPECT_EQ(RectText(cell.ComputeLayout(RECT{0, 0, 20, 16}).upSteps[4]), "15,2,16,14");

  const auto transpose = [](RECT r) { return RECT{r.top, r.left, r.bottom, r.right}; };
  for (int32_t code : {1, 2, 3}) {
    SCOPED_TRACE(code);
    cell.orientation = code;
    const bool odd = code % 2 != 0;
    const auto turned = cell.ComputeLayout(odd ? RECT{0, 0, 16, 85} : RECT{0, 0, 85, 16});
    const auto want = [&](RECT r) { return RectText(odd ? transpose(r) : r); };
    EXPECT_EQ(RectText(turned.frame), want(flat.frame));
    for (size_t i = 0; i < 16; ++i) {
      EXPECT_EQ(RectText(turned.upSteps[i]), want(flat.upSteps[i]));
      EXPECT_EQ(RectText(turned.downSteps[i]), want(flat.downSteps[i]));
    }
  }
}

TEST(ThermographCellTest, DrawingAdvancesAndMixesStepColours) {
  struct Colours : GridColorResolver {
    COLORREF ResolveColor(uint32_t id) const override {
      switch (id) {
        case 0x100000E: return 0x808080;
        case 0x1000007: return 0x00FF00;
        case 0x100000B: return 0x0000FF;
        case 0x1000002: return 0x000000;
        default: return 0xFFFFFF;
      }
    }
  } colours;
  CellCanvas c;
  c.ctx.colors = &colours;
  ThermographCell cell;
  cell.orientation = 0;
  for (int i = 0; i < 2; ++i) cell.Bump(true);
  cell.Bump(false);
  c.Draw(cell, RECT{0, 0, 85, 16});
  EXPECT_FALSE(cell.activity.changed);
  ASSERT_EQ(cell.activity.up.size(), 2u);
  EXPECT_EQ(cell.activity.up[0], 14);    // the down bump's opposing decay
  EXPECT_EQ(cell.activity.down[0], 13);  // the two up bumps'
  const BitsView view = c.canvas->GetView();
  const auto at = [&](int x) { return view.At(x, 8); };
  // Up step 0 at 14/15 of green over the empty colour, step 2 empty; down step 0 at 13/15 of red.
  EXPECT_EQ(at(43), GraphicsUnits::ToArgb(InterpolateColor(14.0 / 15, 0x00FF00, 0)));
  EXPECT_EQ(at(48), GraphicsUnits::ToArgb(0));
  EXPECT_EQ(at(41), GraphicsUnits::ToArgb(InterpolateColor(13.0 / 15, 0x0000FF, 0)));
  EXPECT_EQ(view.At(43, 1), GraphicsUnits::ToArgb(0x808080));  // the frame above the band

  // An inactive window shows both sides in the frame colour.
  c.ctx.active = false;
  c.Draw(cell, RECT{0, 0, 85, 16});
  EXPECT_EQ(at(41), GraphicsUnits::ToArgb(InterpolateColor(13.0 / 15, 0x808080, 0)));
}

TEST(ThermographBehaviourTest, SubscriptionsFollowTheSymbolsOfTheRows) {
  FeedLog feeds;
  RecordingContainer container;
  auto impl = std::make_unique<SymbolActivityThermographColumnImpl>(&container, ThermoKey, nullptr, nullptr);
  EXPECT_EQ(impl->GetName(), "Thermograph Implementation for: WND:Grid");
  const Row a = std::make_shared<SymbolRow>("MSFT"), b = std::make_shared<SymbolRow>("MSFT"),
            index = std::make_shared<SymbolRow>(".DJI"), none = std::make_shared<SymbolRow>("");
  for (const Row& r : {a, b, index, none}) impl->OnRowAdded(r);
  EXPECT_EQ(feeds.trades, (std::map<std::string, int>{{"MSFT", 1}}));
  EXPECT_EQ(feeds.level1, (std::map<std::string, int>{{"MSFT", 1}}));
  EXPECT_NE(CellOf(a), nullptr);
  EXPECT_NE(CellOf(index), nullptr);  // indices get cells, not subscriptions
  EXPECT_EQ(CellOf(none), nullptr);
  EXPECT_EQ(impl->RowsByKey().size(), 2u);

  impl->OnRowRemoved(a);
  EXPECT_EQ(feeds.trades["MSFT"], 1);
  EXPECT_EQ(CellOf(a), nullptr);
  // While shutting down only the quote service hears of it.
  feeds.stopping = true;
  impl->OnRowRemoved(b);
  EXPECT_EQ(feeds.trades["MSFT"], 1);
  EXPECT_EQ(feeds.level1["MSFT"], 0);
  const Row c = std::make_shared<SymbolRow>("IBM");
  impl->OnRowAdded(c);
  EXPECT_EQ(feeds.trades.count("IBM"), 0u);
  EXPECT_EQ(feeds.level1["IBM"], 1);
  feeds.stopping = false;
  impl.reset();  // releases what it still holds
  EXPECT_EQ(feeds.level1["IBM"], 0);
  EXPECT_EQ(feeds.trades.count("IBM"), 1u);
  EXPECT_EQ(feeds.trades["IBM"], -1);
}

TEST(ThermographBehaviourTest, UpdatesBumpTheSideTheFilterGives) {
  FeedLog feeds;
  RecordingContainer container;
  std::set<RowData*> shortRows;
  SymbolActivityThermographColumnImpl impl(&container, ThermoKey,
                                           [&](const Row& row) { return shortRows.count(row.get()) == 0; }, nullptr);
  const Row held = std::make_shared<SymbolRow>("MSFT"), shorted = std::make_shared<SymbolRow>("MSFT");
  shortRows.insert(shorted.get());
  impl.OnRowAdded(held);
  impl.OnRowAdded(shorted);

  struct Case {
    const char* name;
    char tick;
    double bid, ask;
    int up, down;  // pending counts of the unfiltered row afterwards
  } const cases[] = {
      // From zero: the bid and ask both rise.
      {"first quote", 'N', 10.0, 10.1, 2, 0},
      // Up tick, bid up alone: the bid counts twice.
      {"bid alone", 'U', 10.05, 10.1, 3, 0},
      {"within tolerance", 'N', 10.05 + 1e-9, 10.1, 0, 0},
      {"down tick, both lower", 'D', 10.0, 10.05, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const Row& r : {held, shorted}) {
      CellOf(r)->Advance();
      CellOf(r)->activity.pendingUp = CellOf(r)->activity.pendingDown = 0;
    }
    container.updates.clear();
    QuoteMessages::MsgRspL1Update m;
    m.text = "MSFT";
    m.char1 = c.tick;
    m.bid = c.bid;
    m.ask = c.ask;
    impl.HandleMessage(&m);
    EXPECT_EQ(CellOf(held)->activity.pendingUp, c.up);
    EXPECT_EQ(CellOf(held)->activity.pendingDown, c.down);
    // Held short: every bump of the update, the bid's second one too, on the other side.
    EXPECT_EQ(CellOf(shorted)->activity.pendingUp, c.down);
    EXPECT_EQ(CellOf(shorted)->activity.pendingDown, c.up);
    EXPECT_EQ(container.updates[held.get()], c.up + c.down > 0 ? 1 : 0);
  }

  // Trades count only with bit 0 of their flags.
  CellOf(held)->Advance();
  QuoteMessages::MsgRspTRADEUpdate t;
  t.text = "MSFT";
  t.price = 10.2;
  t.flags = 2;
  impl.HandleMessage(&t);
  EXPECT_EQ(CellOf(held)->activity.pendingUp, 0);
  EXPECT_EQ(CellOf(held)->lastTrade, 0);
  t.flags = 3;
  impl.HandleMessage(&t);
  EXPECT_EQ(CellOf(held)->activity.pendingUp, 1);
  EXPECT_EQ(CellOf(shorted)->activity.pendingDown, 1);
  t.price = 10.1;
  impl.HandleMessage(&t);
  EXPECT_EQ(CellOf(held)->activity.pendingDown, 1);
  EXPECT_DOUBLE_EQ(CellOf(held)->lastTrade, 10.1);
}

using ThermographWindowTest = GridFixture;

TEST_F(ThermographWindowTest, CellsFadeOnceASecondOnTheInjectedClock) {
  FeedLog feeds;
  auto& w = Open();
  SymbolActivityThermographColumnImpl impl(&w, ThermoKey, nullptr, nullptr);
  const Row row = std::make_shared<SymbolRow>("MSFT");
  impl.OnRowAdded(row);
  impl.OnLevel1("MSFT", 'U', 0, 0);
  ThermographCell* cell = CellOf(row);
  cell->Advance();
  ASSERT_EQ(cell->activity.up, std::vector<int32_t>{15});

  Advance(ThermographColumnImpl::kTickPeriod);
  EXPECT_EQ(cell->activity.up, std::vector<int32_t>{14});
  // Asked again within the same second: no second step, still reported as changed.
  EXPECT_TRUE(cell->Tick());
  EXPECT_EQ(cell->activity.up, std::vector<int32_t>{14});
  Advance(ThermographColumnImpl::kTickPeriod);
  EXPECT_EQ(cell->activity.up, std::vector<int32_t>{13});
  for (int i = 0; i < 13; ++i) Advance(ThermographColumnImpl::kTickPeriod);
  EXPECT_TRUE(cell->activity.up.empty());
  Advance(ThermographColumnImpl::kTickPeriod);
  EXPECT_FALSE(cell->Tick());
}

}  // namespace gridtest
