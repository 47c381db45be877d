// The ticker alert rows, the shared cache (capacity, entitlements, its life with the
// windows), the window on the fake window layer (filtering, the 100-row cap, the top
// symbol and its command, direction, the repaired markets) and the filter page's working
// copy and paste.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/TestGroups.h"
#include "commands/QVConfigCommands.h"
#include "commands/WindowCommand.h"
#include "common/ReplaceAll.h"
#include "config/QVConfig.h"
#include "net/InternalMessages.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/HostedToolWindow.h"
#include "tests/support/QueuePump.h"
#include "ui/frame/groups/Group.h"
#include "ui/grid/GridCells.h"
#include "ui/news/QVTickerAlertWnd2.h"
#include "ui/news/TickerAlertCache.h"
#include "ui/news/TickerAlertFilterPage.h"
#include "ui/frame/main/LayoutKinds.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeCommandGroupHost.h"
#include "tests/support/FakeConfigHosts.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Observable;

using nbui::frame::CreateLayoutForType;
using nbui::frame::Group;
using nbui::frame::GroupManager;
using nbui::frame::SetLayoutTypeMaker;

using nbui::grid::CellPtr;
using nbui::grid::ColumnID;
using nbui::grid::ColumnIDPtr;
using nbui::grid::RowData;
namespace GridColor = nbui::grid::GridColor;
using nbconfig::QVConfig;
using nbconfig::ValueLong;
using plat::RECT;
using nbnet::EditMessage;
using nbnet::MakeMessage;
using nbcommands::QVConfigCommands;
using nbcommands::RegisterCommandsLibrary;
using nbcommands::WindowCommand;

using nbui::news::InstallTickerAlertWnd;
using nbui::news::PasteSymbols;
using nbui::news::QVTickerAlertWnd2;
using nbui::news::TickerAlertCache;
using nbui::news::TickerAlertFilterPage;
using nbui::news::TickerAlertFilterWork;
using nbui::news::TickerAlertRow;
namespace tacols = nbui::news::tacols;

using nbrt::SetScreenDpiProvider;

using nbnews::TAFilter;
namespace TickerAlertMessages = nbnews::TickerAlertMessages;

namespace tickeralert {
namespace {

using TickerAlertMessages::MsgAlertQuoteLine;

// What a test line sets of a quote line.
struct L {
  // Line below fills the first five fields by position, so a field added before market shifts what
  // its arguments mean.
  std::string symbol;
  int32_t kind = 1;
  double price = 10, change = 0.5;
  std::string market = "Q";
  double volume = 1000;
  int32_t time = 0;
  int32_t highHits = 0;
};

// The volume, time and high hits keep the defaults of L: 1000, 0 and 0. A test that needs others
// sets them on the returned value.
L Line(const std::string& symbol, int32_t kind = 1, double price = 10, double change = 0.5,
       const std::string& market = "Q") {
  return L{symbol, kind, price, change, market};
}

// The low hits are not carried over, which is why the row test expects "0" for them.
void Fill(MsgAlertQuoteLine& m, const L& l) {
  m.symbol = l.symbol;
  m.kind = l.kind;
  m.price = l.price;
  m.change = l.change;
  m.market = l.market;
  m.volume = l.volume;
  m.time = l.time;
  m.highHits = l.highHits;
}

std::string CellText(const RowData& row, const ColumnIDPtr& id) {
  const CellPtr& cell = row.GetCell(id);
  return cell ? cell->GetText() : "<none>";
}

// The fixture is itself the feed: the caches are asked for with *this, so service, starts and
// entitlements are what a cache sees. Members are built in the order written, so guiReady brings
// up the GUI, the main thread and the command library before the fake layer and the configuration
// exist.
struct TickerAlert : testing::Test, nbui::news::TickerAlertFeed {
  nbtest::TestCommandManager commands_;
  bool guiReady = (plat::GuiApplication::EnsureCreated(), rt_test::AttachMain(), RegisterCommandsLibrary(), true);
  plat::WindowLayerFakeBackend fake;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  Observable service;
  int starts = 0;
  // Market entitlements by name, read through Entitled. A test may change the set between lines.
  std::set<std::string> entitlements{"NASDAQ", "AMEX"};

  TickerAlert() {
    SetScreenDpiProvider([] { return std::make_pair(96, 96); });
    // The configuration is made current before Init, and both come before the window layouts are
    // installed.
    QVConfig::current = &config;
    config.Init();
    InstallTickerAlertWnd();
  }
  ~TickerAlert() override {
    // Queued messages run while the layout makers, the current configuration and the DPI provider
    // are still in place; the globals are cleared after that, so none of them refers to this
    // fixture once it is gone.
    nbtest::PumpPending();
    for (const char* name : {"Ticker Alert", "Ticker Alert 2", "Ticker Alert 3"}) SetLayoutTypeMaker(name, nullptr);
    QVConfig::current = nullptr;
    SetScreenDpiProvider(nullptr);
  }
  // The feed the test's caches are made over.
  Observable* Service() override { return &service; }
  // The count shows how many caches were started: asking again while one is held must leave it
  // alone. The returned pointer is just a token to hold.
  std::shared_ptr<void> Start() override {
    ++starts;
    return std::make_shared<int>(0);
  }
  bool Entitled(const std::string& name) override { return entitlements.count(name) != 0; }
  // Notifies the observers directly and then empties the queue, so a test can look at the cache
  // and the windows as soon as this returns.
  void Send(const L& l) {
    NBPtr::buffer_ptr p = MakeMessage<MsgAlertQuoteLine>();
    Fill(*EditMessage<MsgAlertQuoteLine>(p), l);
    service.Notify(p);
    nbtest::PumpPending();
  }
  // The second pump takes what the advance of the fake layer put in the queue.
  void Settle() {
    nbtest::PumpPending();
    fake.Advance(100);
    nbtest::PumpPending();
  }

  // A window in a plain host, settled past its first settings apply.
  using Window = nbtest::HostedToolWindow<QVTickerAlertWnd2>;
  // On failure the host comes back with a null wnd, so callers check w->wnd before they use it.
  // Settings text is put in before Create, as a restored window would have it.
  std::unique_ptr<Window> Open(const std::string& settings = {}) {
    auto w = std::make_unique<Window>();
    auto layout = CreateLayoutForType("Ticker Alert", &config);
    EXPECT_NE(layout, nullptr);
    if (!layout) return w;
    layout->parentWindow = &w->parent;
    layout->rect = RECT{0, 0, 320, 232};
    w->wnd = dynamic_cast<QVTickerAlertWnd2*>(layout->creator(nbtest::TestContext()));
    EXPECT_NE(w->wnd, nullptr);
    if (!w->wnd) return w;
    if (!settings.empty()) w->wnd->FILTER.SetText(settings);
    EXPECT_TRUE(w->wnd->Create(layout));
    Settle();
    return w;
  }
  // Symbols in the order of ShownRows, which the tests expect to run from the oldest line to the
  // newest. Rows of another type are skipped.
  static std::vector<std::string> Symbols(QVTickerAlertWnd2& wnd) {
    std::vector<std::string> out;
    for (const auto& row : wnd.ShownRows())
      if (auto* r = dynamic_cast<TickerAlertRow*>(row.get())) out.push_back(r->line.symbol);
    return out;
  }
};

// Times are seconds of the day: 34200 is 9 * 3600 + 30 * 60, shown as 09:30:00, and 57599 is one
// second before 16:00. Zero and negative times show as empty text. Prices under one lose the
// leading zero, and decimals beyond two are kept when the price has them. Kind 306 has no type
// cell and takes the default colour.
TEST_F(TickerAlert, RowCellsAndColoursByKind) {
  const struct {
    L line;
    int32_t time;
    const char *type, *price, *change, *timeText;
    uint32_t colour;
  } cases[] = {
      {Line("A", 1, 0.5, 0.35), 0, "High", ".50", "+0.35", "", 0x1000006},
      {Line("B", 2, 1234.5, -1.25), 34200, "Low", "1,234.50", "-1.25", "09:30:00", 0x100000A},
      {Line("C", 3, 12.345678, 0), 57599, "15m High", "12.345678", "0.00", "15:59:59", 0x1000008},
      {Line("D", 4, 3, 0.1), 1, "15m Low", "3.00", "+0.10", "00:00:01", 0x100000D},
      {Line("E", 306, 3, 0.1), -5, "<none>", "3.00", "+0.10", "", GridColor::kDefault},
  };
  for (const auto& c : cases) {
    // The case's line is copied, because the table is const and the time, volume and hits are set
    // here.
    L l = c.line;
    l.time = c.time;
    l.volume = 1234567;
    l.highHits = 1200;
    MsgAlertQuoteLine m;
    Fill(m, l);
    const TickerAlertRow row(m);
    SCOPED_TRACE(l.symbol);
    EXPECT_EQ(CellText(row, tacols::COL_TYPE), c.type);
    EXPECT_EQ(CellText(row, tacols::COL_PRICE), c.price);
    EXPECT_EQ(CellText(row, tacols::COL_CHANGE), c.change);
    EXPECT_EQ(CellText(row, tacols::COL_TIME), c.timeText);
    EXPECT_EQ(CellText(row, tacols::COL_VOLUME), "1,234,567");
    EXPECT_EQ(CellText(row, tacols::COL_HIGHHIT), "1,200");
    EXPECT_EQ(CellText(row, tacols::COL_LOWHIT), "0");
    EXPECT_EQ(CellText(row, tacols::COL_SYMBOL), l.symbol);
    EXPECT_EQ(row.GetTextColor(), c.colour);
  }
  EXPECT_EQ(tacols::COL_PRICE, ColumnID::Get("COL_PRICE")) << "one identity per name";
}

TEST_F(TickerAlert, TheCacheKeepsTheNewestThousandOfEntitledMarketsWhileAWindowHoldsIt) {
  {
    // This block's pointer is the test's one hold on the cache, so leaving the block lets the
    // cache go.
    auto cache = TickerAlertCache::Instance(*this);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(TickerAlertCache::Instance(*this), cache) << "one cache while it is held";
    // "N" needs "NYSE", which this user lacks; "Z", "q" and "QQ" are not checked.
    for (const char* market : {"N", "Z", "q", "QQ", "A", "Q", "O"}) Send(Line(std::string("S") + market, 1, 10, 1, market));
    // Seven lines went out and five stay: those of markets "N" and "O" are dropped on arrival, the
    // others keep their order.
    std::vector<std::string> kept;
    for (const auto& row : cache->Rows()) kept.push_back(row->line.market);
    EXPECT_EQ(kept, (std::vector<std::string>{"Z", "q", "QQ", "A", "Q"}));
    // These lines use market "Q", which is entitled. With the five kept above, 1005 lines have
    // come in, so the five oldest fall out and X0 becomes the first.
    for (int i = 0; i < 1000; ++i) Send(Line("X" + std::to_string(i)));
    ASSERT_EQ(cache->Rows().size(), 1000u);
    EXPECT_EQ(cache->Rows().front()->line.symbol, "X0");
    EXPECT_EQ(cache->Rows().back()->line.symbol, "X999");
  }
  // Work still queued from the released cache runs before a new one is asked for.
  nbtest::PumpPending();
  auto again = TickerAlertCache::Instance(*this);
  EXPECT_TRUE(again->Rows().empty()) << "the last holder let go: a new cache starts empty";
  EXPECT_EQ(starts, 2);
}

// The cache is filled before the window opens, so the first rows come from the walk over the cache
// and the later ones from live lines. Of Q0 to Q149 the newest hundred start at Q50.
TEST_F(TickerAlert, TheWindowShowsTheNewestHundredMatchingLinesAndKeepsItsTopSymbol) {
  auto cache = TickerAlertCache::Instance(*this);
  for (int i = 0; i < 150; ++i) Send(Line("Q" + std::to_string(i)));
  Send(Line("NYSE1", 1, 10, 1, "A"));  // passes the cache, not the default filter ({"Q"})
  auto w = Open();
  ASSERT_TRUE(w->wnd);
  QVTickerAlertWnd2& wnd = *w->wnd;
  ASSERT_TRUE(wnd.FilterInEffect());
  std::vector<std::string> shown = Symbols(wnd);
  ASSERT_EQ(shown.size(), 100u);
  EXPECT_EQ(shown.front(), "Q50");
  EXPECT_EQ(shown.back(), "Q149");
  EXPECT_EQ(wnd.TopSymbol(), "") << "the walk over the cache sets no top symbol";
  // A live line makes 101 matches, so the oldest row, Q50, gives way. Unlike the walk over the
  // cache, it also sets the top symbol.
  Send(Line("NEW"));
  shown = Symbols(wnd);
  EXPECT_EQ(shown.size(), 100u);
  EXPECT_EQ(shown.front(), "Q51");
  EXPECT_EQ(shown.back(), "NEW");
  EXPECT_EQ(wnd.TopSymbol(), "NEW");
  // A line the filter refuses changes neither the rows nor the top symbol.
  Send(Line("AMEX1", 1, 10, 1, "A"));
  Send(Line("SMALL", 1, 10, 0.001));  // change below the band's threshold
  EXPECT_EQ(Symbols(wnd).back(), "NEW");
  EXPECT_EQ(wnd.TopSymbol(), "NEW");
  // The command sends the top symbol to the focus group.
  ASSERT_TRUE(wnd.TopSymbolCommand());
  std::shared_ptr<Group> focus = nbtest::TestGroups().NewGroup();
  nbtest::TestGroups().SetFocusGroup(focus);
  wnd.SendTopSymbol();
  // The symbol is looked at after the queue has run, so a change delivered by message has reached
  // the group.
  Settle();
  EXPECT_EQ(focus->GetSymbol(), "NEW");
  // The focus is dropped before the local group goes out of scope.
  nbtest::TestGroups().SetFocusGroup(nullptr);
  // Markets cleared on the page are repaired to {"Q"}; a filter with "A" shows the AMEX lines.
  TAFilter f = wnd.FILTER.value;
  // f is a copy, so the window's filter changes at Set and the rows follow at UpdateWnd.
  f.markets.clear();
  wnd.FILTER.Set(f, true);
  wnd.UpdateWnd();
  EXPECT_EQ(wnd.FILTER.value.markets, std::set<std::string>{"Q"});
  // Refused lines are left out of the window but stay in the cache. With the new filter both come
  // back in order of arrival, although NYSE1 was sent before the window opened.
  f.markets = {"A"};
  wnd.FILTER.Set(f, true);
  wnd.UpdateWnd();
  EXPECT_EQ(Symbols(wnd), (std::vector<std::string>{"NYSE1", "AMEX1"}));
}

TEST_F(TickerAlert, NoRowsBeforeTheFirstApplyAndTheDirectionOrdersUnlessCascading) {
  // Before the first settings apply there is no filter in effect, so new lines are not shown.
  {
    auto early = TickerAlertCache::Instance(*this);
    // Made directly and without Create, so no settings have been applied to it, while early keeps
    // a cache alive for it to listen to.
    auto w = std::make_unique<QVTickerAlertWnd2>(nbtest::TestContext());
    Send(Line("EARLY"));
    EXPECT_FALSE(w->FilterInEffect());
    EXPECT_TRUE(w->ShownRows().empty());
    // The window goes first, while the cache is still held.
    w.reset();
  }

  // The holders in the block are gone, so this cache starts empty. EARLY is not in it, and the two
  // lines sent below are the two rows expected.
  auto cache = TickerAlertCache::Instance(*this);
  auto opened = Open();
  ASSERT_TRUE(opened->wnd);
  QVTickerAlertWnd2& wnd = *opened->wnd;
  Send(Line("FIRST"));
  Send(Line("SECOND"));
  ASSERT_EQ(wnd.ShownRows().size(), 2u);
  const auto& first = wnd.ShownRows()[0];
  const auto& second = wnd.ShownRows()[1];
  auto* scv = dynamic_cast<ValueLong*>(wnd.FindValue("SCV"));
  ASSERT_NE(scv, nullptr);
  EXPECT_EQ(scv->value, 3) << "the window cascades by default";
  // The sign of the base order is not assumed: the later comparisons are measured against this
  // result. They come before the UpdateWnd calls below, so they work on the same two rows.
  const int cascade = wnd.CompareRows(first, second);
  // Scroll from top: direction -1 with "SCV" 1 reverses the base order; from the bottom keeps it.
  for (const auto& [direction, sign] : {std::pair{-1, -1}, std::pair{1, 1}}) {
    // CompareRows reads "SCV" and the filter's direction at the time of the call, so no UpdateWnd
    // is needed between the rounds.
    scv->Set(1, true);
    TAFilter f = wnd.FILTER.value;
    f.direction = direction;
    wnd.FILTER.Set(f, true);
    EXPECT_EQ(wnd.CompareRows(first, second), sign * cascade) << direction;
  }
  scv->Set(3, true);
  EXPECT_EQ(wnd.CompareRows(first, second), cascade) << "cascading keeps the base order";
  // The page's wrap choice moves "SCV" with the next apply.
  wnd.SetWrapChoice(false);
  wnd.UpdateWnd();
  EXPECT_EQ(scv->value, 1);
  wnd.SetWrapChoice(true);
  wnd.UpdateWnd();
  EXPECT_EQ(scv->value, 3);
}

TEST_F(TickerAlert, TopSymbolCommandsAreNumberedAndARestoredWindowKeepsItsName) {
  auto* commands = static_cast<QVConfigCommands*>(config.Commands());
  ASSERT_NE(commands, nullptr);
  // Both windows stay open to the end, so their names are taken and the next free number is 3.
  auto one = Open();
  auto two = Open();
  ASSERT_TRUE(one->wnd && two->wnd);
  EXPECT_EQ(one->wnd->TSYM.value, "TopSymbol1");
  EXPECT_EQ(two->wnd->TSYM.value, "TopSymbol2");
  EXPECT_EQ(WindowCommand::MakeUniqueName(*commands, 0), "TopSymbol3");
  // A window whose saved settings carry a name keeps it.
  auto restored = std::make_unique<Window>();
  // Done by hand and not through Open, because the name has to be set between the creator and
  // Create. Create numbers a window without a name and leaves this one alone.
  auto layout = CreateLayoutForType("Ticker Alert 3", &config);
  layout->parentWindow = &restored->parent;
  restored->wnd = dynamic_cast<QVTickerAlertWnd2*>(layout->creator(nbtest::TestContext()));
  ASSERT_NE(restored->wnd, nullptr);
  restored->wnd->TSYM.Set("TopSymbol7", true);
  ASSERT_TRUE(restored->wnd->Create(layout));
  Settle();
  EXPECT_EQ(restored->wnd->TSYM.value, "TopSymbol7");
  ASSERT_TRUE(restored->wnd->TopSymbolCommand());
  EXPECT_EQ(restored->wnd->TopSymbolCommand()->Name(), "TopSymbol7");
}

// A window closed on its page takes its TopSymbol command out of the configuration's window
// commands (the other window's stays), and the command does nothing any more.
TEST_F(TickerAlert, ClosingTheWindowUnregistersItsTopSymbolCommand) {
  auto* commands = static_cast<QVConfigCommands*>(config.Commands());
  ASSERT_NE(commands, nullptr);
  auto one = Open();
  auto two = Open();
  ASSERT_TRUE(one->wnd && two->wnd);
  // A reference to the live map, so it shows what opening the two windows registered.
  const auto& table = commands->WindowCommands.value;
  ASSERT_TRUE(table.count("TopSymbol1") && table.count("TopSymbol2"));
  // A shared hold of the test's own: the window drops its pointer on closing, and the command must
  // outlive that to be asked whether it is active.
  const std::shared_ptr<WindowCommand> command = one->wnd->TopSymbolCommand();
  ASSERT_TRUE(command);
  // Stands for the page being removed; the window object itself stays alive, so its state can
  // still be read.
  one->wnd->OnPageRemoved(nullptr, 0, 0);
  EXPECT_FALSE(commands->WindowCommands.value.count("TopSymbol1"));
  EXPECT_TRUE(commands->WindowCommands.value.count("TopSymbol2"));
  EXPECT_FALSE(one->wnd->TopSymbolCommand());
  EXPECT_FALSE(command->IsActive());
}

// The two bands get different bounds, so the result shows which one was used: the page has a
// single pair of bounds, filled from highs and written to both.
TEST(TickerAlertFilterPage, TheWorkingCopyComesFromTheFilterAndGoesBackWithTheHighsBounds) {
  TAFilter f;
  f.highs.lowPrice = 5;
  f.highs.highPrice = 50;
  f.lows.lowPrice = 1;
  f.lows.highPrice = 2;
  f.lows.enabled = false;
  f.markets = {"N", "Q"};
  f.includedSymbols = {"IBM"};
  f.direction = 1;
  // "SCV" 1 reads back as no wrap and scroll mode 1; the cascading value 3 stands for wrap.
  ValueLong scv(1);
  TickerAlertFilterWork work;
  work.InitFrom(f, &scv);
  EXPECT_TRUE(work.highs);
  EXPECT_FALSE(work.lows);
  EXPECT_EQ(work.minPrice, 5);
  EXPECT_EQ(work.maxPrice, 50);
  EXPECT_FALSE(work.wrap);
  EXPECT_EQ(work.ScrollMode(), 1);
  const TAFilter n = work.Build(f);
  EXPECT_EQ(n.lows.lowPrice, 5) << "both bands take the highs band's bounds";
  EXPECT_EQ(n.lows.highPrice, 50);
  // The upper bound plus a cent: 50 gives 50.01.
  EXPECT_EQ(n.highs.belowThreshold, 50.01);
  EXPECT_FALSE(n.fifteenHighs.enabled);
  EXPECT_FALSE(n.fifteenLows.enabled);
  EXPECT_EQ(n.markets, f.markets);
  EXPECT_EQ(n.direction, 1);
  // Without "SCV" the page offers "Wrap To Top".
  work.InitFrom(f, nullptr);
  EXPECT_TRUE(work.wrap);
  // Scroll mode 3 is the same number as the cascading "SCV" value.
  EXPECT_EQ(work.ScrollMode(), 3);
}

// Empty pieces are not stored, so a clipboard of separators adds nothing, and a symbol pasted
// twice is kept once. The point splits too, so BRK.A becomes the two entries A and BRK.
TEST(TickerAlertFilterPage, PastedSymbolsSplitAtSeparatorsAndAtThePoint) {
  const struct {
    const char* clipboard;
    std::set<std::string> added;
  } cases[] = {
      {"IBM, MSFT;AAPL\n", {"AAPL", "IBM", "MSFT"}},
      {"BRK.A", {"A", "BRK"}},
      {"\t\r\n ,;.", {}},
      {"", {}},
      {"GE\r\nGE", {"GE"}},
  };
  for (const auto& c : cases) {
    std::set<std::string> into;
    PasteSymbols(into, c.clipboard);
    EXPECT_EQ(into, c.added) << c.clipboard;
  }
  std::set<std::string> into{"XYZ"};
  PasteSymbols(into, "IBM");
  EXPECT_EQ(into, (std::set<std::string>{"IBM", "XYZ"})) << "pasting keeps what the list held";
}

// Empty pieces at the start and in the middle are kept, one at the end is dropped: "a," gives one
// piece and ",a" gives two. A delimiter of two UTF-8 bytes counts as one code point and leaves no
// empty piece between its bytes. A byte that is not valid UTF-8 stays in its piece.
TEST(SplitTextAtAny, PiecesBetweenDelimiterCodePoints) {
  const struct {
    const char* text;
    const char* delimiters;
    std::vector<std::string> pieces;
  } cases[] = {
      {"", ",", {}},
      {"a,,b", ",", {"a", "", "b"}},
      {"a,", ",", {"a"}},
      {",a", ",", {"", "a"}},
      {"a\xc2\xb7" "b", "\xc2\xb7", {"a", "b"}},
      {"a\xff,b", ",", {"a\xff", "b"}},
  };
  for (const auto& c : cases) EXPECT_EQ(StringUtil::SplitTextAtAny(c.text, c.delimiters), c.pieces) << c.text;
}

}  // namespace
}  // namespace tickeralert
