// The scanner window on the fake window layer: the comparator its sort columns and filter
// make, the title, scrolling over the ranking, excluded symbols, Scroll Best, the rows'
// life in the row container, and the filter page's working list.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gui/CommonDialogs.h"
#include "Business/sorter/SortColumns.h"
#include "commands/QVConfigCommands.h"
#include "commands/QVPermissions.h"
#include "commands/WindowCommand.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigTest.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/NBThread.h"
#include "runtime/DpiPoints.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/HostedToolWindow.h"
#include "tests/support/LogRecordingMarketData.h"
#include "tests/support/QueuePump.h"
#include "tests/support/SeededTimeZones.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"
#include "ui/scanner/NBVexscanWnd.h"
#include "ui/scanner/VexscanFilterPage.h"
#include "ui/draw/Canvas.h"
#include "ui/grid/ColumnedHeaderCtrl.h"
#include "ui/grid/QVColumnedWnd2Impl.h"
#include "ui/grid/ColumnSpec.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeCommandGroupHost.h"
#include "tests/support/FakeConfigHosts.h"

namespace NBPtr = nbrt::NBPtr;


using nbui::grid::COL_ASK_L1;
using nbui::grid::COL_BID_L1;
using nbui::grid::COL_BORROWABLE;
using nbui::grid::COL_HIGH_L1;
using nbui::grid::COL_L1_LASTTIME;
using nbui::grid::COL_L1_TIME;
using nbui::grid::COL_LAST_TRADE_PRICE;
using nbui::grid::COL_LAST_TRADE_PRICE_L1;
using nbui::grid::COL_LOW_L1;
using nbui::grid::COL_MARGIN_REQUIREMENT;
using nbui::grid::COL_MID_L1_C;
using nbui::grid::COL_OPEN;
using nbui::grid::COL_SPREAD;
using nbui::grid::COL_SYMBOL;
using nbui::grid::COL_VOLUME_L1;
using nbui::grid::ColumnIDPtr;
using nbui::grid::ColumnSpec;
using nbui::grid::ColumnedHeaderCtrl;
using nbconfig::QVConfig;
using plat::RECT;
using plat::SB_LINEDOWN;
using plat::SB_THUMBTRACK;
using nbrt::NBThread;
using nbui::scanner::LayoutVexscan;
using nbui::scanner::NBVexscanWnd;
using nbui::scanner::NBVexscanWndImpl;
using nbui::scanner::QVFormWindowsVexscanFilter;
using nbui::scanner::VexscanSorting;
using nbui::scanner::VexscanFilterPage;
using nbui::scanner::VexscanFilterWork;
using nbui::scanner::VexscanRowContainer;
using nbcommands::QVConfigCommands;
using nbcommands::QVPermissions;
using nbcommands::RegisterCommandsLibrary;
using nbcommands::WindowCommand;

using nbrt::SetScreenDpiProvider;

using nbsecmaster::Summary;
using nbsecmaster::SummaryData;

using nbsorter::MarketSorter;
using nbsorter::PartialOrder;
using nbsorter::SorterComparatorPtr;
namespace SorterMessages = nbsorter::SorterMessages;
using nbsorter::TimeFrameComparator;
using nbsorter::VexscanFilter;

namespace {

// Sets up application, thread, commands, fake window layer and config in member order, then lets
// each test open windows through Open. Tests mostly set the window's impl directly, call Apply or
// a command handler, and use Settle when posted work has to run before they look at the result.
struct VexscanWindow : testing::Test {
  nbtest::TestCommandManager commands_;
  // The comma chain runs the three set-up steps in this order, before the fake layer and config
  // are constructed; the bool's value isn't used.
  bool guiReady = (plat::GuiApplication::EnsureCreated(), rt_test::AttachMain(), RegisterCommandsLibrary(), true);
  plat::WindowLayerFakeBackend fake;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};

  VexscanWindow() {
    LoadSeededTimeZones();
    SetScreenDpiProvider([] { return std::make_pair(96, 96); });
    QVConfig::current = &config;
    config.Init();
    config.Rights().MarketPerm.value = {"AMEX", "NASDAQ", "NYSE"};
  }
  // The window goes first and its posted messages are pumped while QVConfig::current still points
  // at a live config.
  ~VexscanWindow() override {
    window.reset();
    nbtest::PumpPending();
    QVConfig::current = nullptr;
    SetScreenDpiProvider(nullptr);
  }

  using Window = nbtest::HostedToolWindow<NBVexscanWnd>;
  // The host the windows log through, and its application log lines.
  nbtest::LogRecordingMarketData marketData;
  // Declared after marketData, which its windows log through, so it would also be destroyed before
  // it.
  std::unique_ptr<Window> window;

  // settings: a saved window's settings text, applied after Create as a layout restore does.
  // Made as the catalogue makes it (the sorting of the context's session), else with the
  // sorting handed.
  NBVexscanWnd& Open(const std::string& settings = {}, const VexscanSorting* sorting = nullptr) {
    window.reset();  // the last window goes before the next host is made
    window = std::make_unique<Window>();
    auto layout = std::make_shared<LayoutVexscan>(&config);
    layout->parentWindow = &window->parent;
    layout->rect = RECT{0, 0, 786, 400};
    nbtest::TestWindowContext context(QVConfig::current, marketData);
    // The catalogue's creator returns a base pointer that is cast down without a check, so the
    // layout must be the scanner's own.
    window->wnd = sorting ? new NBVexscanWnd(context, *sorting) : static_cast<NBVexscanWnd*>(layout->creator(context));
    EXPECT_TRUE(window->wnd->Create(layout));
    // The text is read as the window's current embed version, so it has to come from
    // GetEmbedString with that same version.
    if (!settings.empty()) window->wnd->SetEmbedString(window->wnd->GetEmbedVersion(), settings);
    Settle();
    return *window->wnd;
  }
  // The first pump delivers what is already posted, the advance lets delayed work of the fake
  // layer fall due, and the second pump delivers what that work posted.
  void Settle() {
    nbtest::PumpPending();
    fake.Advance(100);
    nbtest::PumpPending();
  }
  // Sort columns as the grid's: each id with its sort state.
  void SortBy(NBVexscanWnd& w, const std::vector<std::pair<ColumnIDPtr, int32_t>>& columns) {
    std::vector<ColumnSpec> specs;
    for (const auto& [id, sort] : columns) specs.emplace_back(id, id->GetName(), 80, sort);
    w.SetColumnSpecs(specs);
    w.UpdateWnd();
    w.impl->Apply(true);
  }
};

// Each time window gets the same volume, so a comparison comes out alike whatever span the filter
// uses. Inside this namespace the function hides the class of the same name, which is why the
// export test writes ::Summary.
SummaryData Summary(const std::string& symbol, int64_t volume, int32_t lastTradeTime = 0) {
  SummaryData s;
  s.symbol = symbol;
  s.volume = volume;
  for (auto& w : s.windows) w.volume = volume;
  s.lastTradeTime = lastTradeTime;
  return s;
}

// -1 means a ranks ahead of b and 1 that b ranks ahead of a; any other outcome of the partial
// order becomes 0.
int Order(const SorterComparatorPtr& c, const SummaryData& a, const SummaryData& b) {
  const PartialOrder o = c->Compare(a, b);
  return o == PartialOrder::kLess ? -1 : (o == PartialOrder::kGreater ? 1 : 0);
}

TEST_F(VexscanWindow, TheCatalogueOffersTheTestColumnsOnlyInTestMode) {
  struct Case {
    bool testMode;
    bool marginColumns;
  } cases[] = {{false, false}, {true, true}};
  for (const Case& c : cases) {
    config.Test().TestMode.value = c.testMode;
    // The layout is made anew for each case, after the mode is set, because its catalogue is
    // checked as the constructor leaves it.
    LayoutVexscan layout(&config);
    EXPECT_EQ(layout.catalogue.count(COL_MARGIN_REQUIREMENT), c.marginColumns ? 1u : 0u) << c.testMode;
    EXPECT_EQ(layout.catalogue.count(COL_BORROWABLE), c.marginColumns ? 1u : 0u) << c.testMode;
    // Neither mode offers this column or the "Options" set.
    EXPECT_EQ(layout.catalogue.count(COL_LAST_TRADE_PRICE), 0u);
    EXPECT_EQ(layout.columnSets.count("Options"), 0u);
    // The two time columns carry the test-mode word; the other added ones none.
    struct Added {
      const ColumnIDPtr* id;
      const char* caption;
      int32_t permission;
    } added[] = {{&COL_L1_TIME, "L1 Time", QVPermissions::kTestMode},
                 {&COL_L1_LASTTIME, "L1 Last Time", QVPermissions::kTestMode},
                 {&COL_LAST_TRADE_PRICE_L1, "Last Price", 0},
                 {&COL_SPREAD, "Spread", 0},
                 {&COL_MID_L1_C, "Mid (Colorized)", 0}};
    for (const Added& a : added) {
      auto it = layout.catalogue.find(*a.id);
      ASSERT_NE(it, layout.catalogue.end()) << a.caption;
      EXPECT_EQ(it->second.defaultSpec.caption, a.caption);
      EXPECT_EQ(it->second.permission, a.permission) << a.caption;
      // A permission of 0 is granted in both modes, while kTestMode is granted in the test-mode
      // case alone.
      EXPECT_EQ(QVPermissions::IsPermitted(&config, it->second.permission), c.testMode || a.permission == 0)
          << a.caption << " test mode " << c.testMode;
    }
  }
}

TEST_F(VexscanWindow, SortColumnsAndFilterMakeTheComparator) {
  NBVexscanWnd& w = Open();
  // The "Default" set: volume of the default span, largest first; then symbols descending.
  ASSERT_TRUE(w.impl->combined);
  // B's 200 beats A's 100, so B is ahead and the result is 1.
  EXPECT_EQ(Order(w.impl->comparator, Summary("A", 100), Summary("B", 200)), 1);
  // With equal volumes the second slot decides: symbols descending put B ahead of A.
  EXPECT_EQ(Order(w.impl->comparator, Summary("A", 100), Summary("B", 100)), 1);
  // The default set sorts by two columns, so slots 0 and 1 are filled and slot 2 is empty.
  ASSERT_TRUE(w.impl->combined->Slot(1));
  EXPECT_FALSE(w.impl->combined->Slot(2));

  // No sortable column: the filter's high/low mode decides.
  const struct {
    // newOnly counts only together with a high/low mode: {0, true} gives no time frame comparator,
    // {1, true} does, {1, false} gives another one.
    int32_t highLowMode;
    bool newOnly;
    bool timeFrameColumn;
  } modes[] = {{0, true, false}, {1, true, true}, {1, false, false}};
  for (const auto& m : modes) {
    VexscanFilter f = w.impl->NBF.value;
    f.highLowMode = m.highLowMode;
    f.newHighsLowsOnly = m.newOnly;
    w.impl->NBF.Set(f, true);
    // This column isn't in the catalogue, as the test above checks, so it ends up in
    // unsortedSortColumns and no combined comparator is made.
    SortBy(w, {{COL_LAST_TRADE_PRICE, 0}});
    SCOPED_TRACE(m.highLowMode);
    ASSERT_TRUE(w.impl->comparator);
    EXPECT_FALSE(w.impl->combined);
    EXPECT_EQ(dynamic_cast<const TimeFrameComparator*>(w.impl->comparator.get()) != nullptr, m.timeFrameColumn);
    ASSERT_EQ(w.impl->unsortedSortColumns.size(), 1u);
    // Without a high/low mode, two rows of equal volume come out with A ahead of B.
    if (m.highLowMode == 0) EXPECT_EQ(Order(w.impl->comparator, Summary("A", 1), Summary("B", 1)), -1);
    // Here the later last trade time ranks first: B's 9 beats A's 5, so the result is 1.
    if (!m.timeFrameColumn && m.highLowMode) EXPECT_EQ(Order(w.impl->comparator, Summary("A", 1, 5), Summary("B", 1, 9)), 1);
  }

  // Seven sortable columns: the first five, then the seventh's tie-break.
  SortBy(w, {{COL_VOLUME_L1, 2}, {COL_BID_L1, 0}, {COL_ASK_L1, 0}, {COL_HIGH_L1, 0}, {COL_LOW_L1, 0},
             {COL_OPEN, 0}, {COL_SYMBOL, 2}});
  ASSERT_TRUE(w.impl->combined);
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(w.impl->combined->Slot(i)) << i;
  // Slot 5 compares by symbol descending, the seventh column's order. COL_OPEN, sixth in the list,
  // gets no slot, or A and B would not be told apart by symbol here.
  EXPECT_EQ(Order(w.impl->combined->Slot(5), Summary("A", 1), Summary("B", 1)), 1);
}

// The columns a new scanner shows name their time span (Volume:Default and the like): each
// header caption, with its sort mark, is drawn whole inside its item. An item too narrow
// for its caption draws it centred and cut at both ends ("olume:Defaul").
TEST_F(VexscanWindow, ANewScannersHeaderCaptionsAreDrawnWhole) {
  NBVexscanWnd& w = Open();
  ColumnedHeaderCtrl* header = w.Header();
  ASSERT_NE(header, nullptr);
  const auto& specs = w.GetColumnSpecs();
  ASSERT_EQ(header->GetItemCount(), static_cast<int>(specs.size()));
  // The columns holding ink, from the first to the last, of the item drawn over width.
  const auto inkSpan = [&](int i, int width, int height) {
    const RECT r{0, 0, width, height};
    nbui::draw::Canvas canvas(r);
    w.DrawHeaderItem(i, specs[static_cast<size_t>(w.GridImpl().SpecIndexOfItem(i))], canvas, r, 0);
    // The corner pixel stands for the background, which holds as long as the caption and sort mark
    // stay clear of it.
    const uint32_t back = canvas.GetView().At(0, 0);
    int first = -1, last = -1;
    for (int x = 0; x < width; ++x)
      for (int y = 0; y < height; ++y)
        if (canvas.GetView().At(x, y) != back) {
          if (first < 0) first = x;
          last = x;
          // One inked pixel is enough for this x, so the rest of the height is skipped.
          break;
        }
    return std::make_pair(first, last);
  };
  for (int i = 0; i < header->GetItemCount(); ++i) {
    RECT item{};
    header->GetItemRect(i, &item);
    const int width = item.right - item.left, height = item.bottom - item.top;
    ASSERT_GT(height, 0);
    const auto free = inkSpan(i, width + 400, height);  // room enough for any caption
    const auto drawn = inkSpan(i, width, height);
    const std::string& caption = specs[static_cast<size_t>(i)].caption;
    // An empty drawing would give -1 for both ends and pass the width comparison as 0 against 0,
    // so it is ruled out first.
    ASSERT_GE(free.first, 0) << caption;
    // Widths are compared, not positions, because a centred caption moves with the item: ink from
    // 210 to 259 in the wide drawing and from 10 to 59 in the real one are both 49 apart.
    EXPECT_EQ(drawn.second - drawn.first, free.second - free.first)
        << caption << ": " << (free.second - free.first + 1) << " px of ink in an item of " << width;
    // Ink in the outermost columns could be the edge of a cut caption, so at least one blank
    // column is wanted on each side.
    EXPECT_GT(drawn.first, 0) << caption;
    EXPECT_LT(drawn.second, width - 1) << caption;
  }
}

TEST_F(VexscanWindow, TitleFollowsTheUniverseMarketsSpanAndMode) {
  NBVexscanWnd& w = Open();
  // Starts from a fresh filter at each call, so changes don't add up: the market case below shows
  // Day again although the case before it set 5 minutes.
  const auto title = [&](auto change) {
    VexscanFilter f(&config.Rights());
    change(f);
    w.impl->NBF.Set(f, true);
    return w.TitleText();
  };
  config.Rights().UserRightsMarketSummaryFull.value = true;
  EXPECT_EQ(title([](VexscanFilter&) {}), "Vex Scan Full: Default = Day");
  EXPECT_EQ(title([](VexscanFilter& f) {
              f.timeFrame = 5;
              f.scrollBest = 1;
            }),
            "Vex Scan Full: Default = 5 minutes Scrolling Best");
  // A full set of markets isn't named in the title; with one taken out, the remaining ones are
  // listed before the span.
  EXPECT_EQ(title([](VexscanFilter& f) { f.markets.erase('Z'); }),
            "Vex Scan Full: AMEX, NYSE, ARCA, NSDQ, IEXG, Default = Day");
  // Without the full right the title names the symbol lists instead, the two rights joined by a
  // semicolon.
  config.Rights().UserRightsMarketSummaryFull.value = false;
  config.Rights().ScannerSymbolListRight.value = "S&P500";
  config.Rights().ScannerSymbolListRightUser.value = "Mine";
  EXPECT_EQ(title([](VexscanFilter&) {}), "Vex Scan S&P500;Mine: Default = Day");
}

TEST_F(VexscanWindow, ASavedWindowComesBackWithItsFilterExclusionsAndCommandName) {
  NBVexscanWnd& first = Open();
  EXPECT_EQ(first.impl->CMD.value, "TopSymbol1");
  VexscanFilter f = first.impl->NBF.value;
  f.timeFrame = 5;
  first.impl->NBF.Set(f, true);
  first.impl->EXCL.Set({"IBM"}, true);
  // Each value is moved away from what a new window starts with, so a restore that skipped one
  // would show.
  first.impl->CMD.Set("TopSymbol7", true);
  // The settings are taken as a string of their own, since the window they come from is destroyed
  // next.
  const std::string saved = first.GetEmbedString(first.GetEmbedVersion());
  window.reset();
  nbtest::PumpPending();

  NBVexscanWnd& restored = Open(saved);
  EXPECT_EQ(restored.impl->CMD.value, "TopSymbol7");
  ASSERT_TRUE(restored.impl->topSymbolCommand);
  EXPECT_EQ(restored.impl->topSymbolCommand->Name(), "TopSymbol7");
  EXPECT_EQ(restored.impl->NBF.value.timeFrame, 5);
  // Asks the applied filter rather than EXCL, so the restored exclusion is shown to be in force
  // and not just stored.
  EXPECT_TRUE(restored.impl->applied->IsExcluded("IBM"));
  EXPECT_NE(restored.TitleText().find("Default = 5 minutes"), std::string::npos);
  window.reset();
  nbtest::PumpPending();
  // A new window takes the first free number.
  const std::string free = WindowCommand::MakeUniqueName(*static_cast<QVConfigCommands*>(config.Commands()), 0);
  // The expected name is worked out after the restored window is gone and before the new one
  // exists; once the new window has taken it, the answer would differ.
  EXPECT_EQ(Open().impl->CMD.value, free);
}

TEST_F(VexscanWindow, ScrollingMovesOverTheWholeRanking) {
  NBVexscanWnd& w = Open();
  // Writes the ranking's size, the page size and the position straight into the window, so
  // scrolling can be checked without any symbols. The wheel remainder is cleared so that no
  // earlier turn leaks into the next step.
  const auto at = [&](int32_t total, int32_t position) {
    w.impl->total = total;
    w.impl->visibleCount = 10;
    w.position = position;
    w.wheelRemainder = 0;
  };
  at(25, 0);
  w.OnPageDown();
  EXPECT_EQ(w.position, 10);
  w.OnPageDown();
  EXPECT_EQ(w.position, 20);
  w.OnPageDown();
  // Pages go 0, 10, 20; the next would start at 30, past the 25 ranked, so the position stays.
  EXPECT_EQ(w.position, 20);
  // Last ends the slice with the ranking, back from a page that ran past the end as well.
  w.OnSelectLast();
  EXPECT_EQ(w.position, 15);
  // The ranking shrank to 22: the slice is pulled back to end with it.
  at(22, 20);
  w.OnSelectLast();
  EXPECT_EQ(w.position, 12);
  at(25, 0);
  w.OnSelectLast();
  EXPECT_EQ(w.position, 15);
  w.OnVScrollCode(SB_THUMBTRACK, 30);
  // The track position 30 is cut to 16, which is 25 - 10 + 1, one further than the 15 that
  // OnSelectLast gives.
  EXPECT_EQ(w.position, 16);
  w.OnPageUp();
  EXPECT_EQ(w.position, 6);
  w.OnSelectFirst();
  EXPECT_EQ(w.position, 0);
  at(5, 0);
  w.OnSelectLast();
  // Five symbols fit on a page of ten; 5 - 10 would be negative, so the position is held at 0.
  EXPECT_EQ(w.position, 0);

  at(25, 10);
  w.OnWheel(-120);
  // A wheel step of -120 moves three rows down, which makes 40 a row.
  EXPECT_EQ(w.position, 13);
  w.OnWheel(-30);
  // -30 is less than one row, so nothing moves, but the amount is kept for the next turn.
  EXPECT_EQ(w.position, 13);
  w.OnWheel(-10);
  // The kept -30 and this -10 make -40, one full row, hence 13 to 14.
  EXPECT_EQ(w.position, 14);

  // Scroll Best: the bar shows 0 and the commands do nothing.
  VexscanFilter f = w.impl->NBF.value;
  f.scrollBest = 1;
  w.impl->NBF.Set(f, true);
  at(25, 0);
  w.OnPageDown();
  w.OnVScrollCode(SB_LINEDOWN, 0);
  EXPECT_EQ(w.position, 0);
  EXPECT_EQ(w.GetVScrollInfo().nPos, 0);
}

TEST_F(VexscanWindow, ExcludedSymbolsAreStoredSortedInTheFilter) {
  NBVexscanWnd& w = Open();
  w.impl->EXCL.Set({"MSFT", "AAPL", "IBM"}, true);
  w.impl->Apply(false);
  // The value was set unsorted; Apply puts it in order and hands the same list to the filter as
  // excludedSymbols.
  EXPECT_EQ(w.impl->EXCL.value, (std::vector<std::string>{"AAPL", "IBM", "MSFT"}));
  EXPECT_EQ(w.impl->NBF.value.excludedSymbols, w.impl->EXCL.value);
  EXPECT_TRUE(w.impl->applied->IsExcluded("IBM"));

  // GetRow makes the row wanted, so the command below has a row to let go of.
  w.impl->rows->GetRow("GE");
  // Set by hand here, in place of a pick in the window; it is the symbol that OnExcludeSymbol acts
  // on.
  w.impl->excludeCandidate = "GE";
  w.OnExcludeSymbol();
  // The row is no longer wanted as soon as the command returns; the applied filter is looked at
  // after another Apply.
  EXPECT_FALSE(w.impl->rows->IsWanted("GE"));
  w.impl->Apply(false);
  EXPECT_TRUE(w.impl->applied->IsExcluded("GE"));
}

TEST_F(VexscanWindow, ScrollBestKeepsTheNewestFirstPlacedOnTop) {
  NBVexscanWnd& w = Open();
  NBVexscanWndImpl& impl = *w.impl;
  impl.visibleCount = 3;
  // With room for three, the list runs A, then B A, then C B A. The second B moves to the top
  // instead of adding a row: B C A. D then pushes A off the end: D B C.
  for (const char* s : {"A", "B", "C", "B", "D"}) impl.PushBest(s);
  std::vector<std::string> order;
  for (const auto& row : impl.best) order.push_back(row->symbol);
  EXPECT_EQ(order, (std::vector<std::string>{"D", "B", "C"}));
  EXPECT_TRUE(impl.best.front()->newest);
  // Ranks count up from the bottom: C has 1, B 2 and D, the newest, 3.
  EXPECT_EQ(impl.best.front()->rank, 3);
  EXPECT_EQ(impl.best.back()->rank, 1);
  // A row that falls off the end is released in the row container too, or it would stay wanted
  // without being shown.
  EXPECT_FALSE(impl.rows->IsWanted("A"));
  // Shrinking cuts from the bottom, so the newest row is the one that stays.
  impl.ShrinkBest(1);
  EXPECT_EQ(impl.best.size(), 1u);
  EXPECT_FALSE(impl.rows->IsWanted("B"));
  EXPECT_TRUE(impl.rows->IsWanted("D"));
}

TEST_F(VexscanWindow, RowsWaitForTheirSummaryAndLeaveAfterTwoCleanups) {
  NBVexscanWnd& w = Open();
  VexscanRowContainer& rows = *w.impl->rows;
  const auto row = rows.GetRow("AAPL");
  // A second request for the same symbol returns the row already made, so the pending count stays
  // at one.
  EXPECT_EQ(rows.GetRow("AAPL"), row);
  EXPECT_EQ(rows.Pending().size(), 1u);
  rows.Update();
  EXPECT_TRUE(rows.Shown().empty());  // not before its summary's copy

  NBPtr::buffer_ptr init = SorterMessages::MsgSummaryInit::New();
  // MessageIn gives const access; the cast is for filling in a message made just above, before it
  // is handed to the row.
  auto* m = const_cast<SorterMessages::MsgSummaryInit*>(MessageIn<SorterMessages::MsgSummaryInit>(init));
  m->text = m->symbol = "AAPL";
  m->last = 22.25;
  m->volume = 1500;
  row->data->HandleMessage(m);
  nbtest::PumpPending();
  // After the message and a pump the row has moved from pending to ready, but it takes the Update
  // below to show it.
  EXPECT_EQ(rows.Ready().size(), 1u);
  rows.Update();
  ASSERT_EQ(rows.Shown().count("AAPL"), 1u);
  EXPECT_DOUBLE_EQ(row->Summary().last, 22.25);

  // Unwanting hides the row at the next Update while the container still holds it as ready.
  rows.Unwant("AAPL");
  rows.Update();
  EXPECT_TRUE(rows.Shown().empty());
  rows.Cleanup();
  // The first Cleanup keeps the unwanted row and the second drops it, so a symbol that comes back
  // in between would still find its row.
  EXPECT_EQ(rows.Ready().size(), 1u);
  rows.Cleanup();
  EXPECT_TRUE(rows.Ready().empty());
}

// Copy All, Save to File and the request log walk the whole ranking on the sort object's
// strand and finish here: the clipboard, the file and the log get every passing symbol.
TEST_F(VexscanWindow, ExportsCarryTheWholePassingRanking) {
  // Known text goes in first, so the comparison below can't pass on something left over from
  // elsewhere.
  plat::SetClipboardText("before");
  // The sort objects run on this thread's strand.
  const VexscanSorting sorting{nullptr, NBThread::GetStrandPtr()};
  const std::string path = ::testing::TempDir() + "vexscan-export.txt";
  // Answers both saves below with the same path and opens no dialog.
  plat::SetFileDialogHandler([&](plat::FileDialogRequest& r) { r.chosen = {path}; });
  NBVexscanWnd& w = Open({}, &sorting);
  VexscanFilter f(&config.Rights());
  // A default filter also excludes zero volume and zero volume rate. With both cleared, the last
  // price exclusion alone decides about CCC.
  f.excludedVolume.clear();
  f.excludedVolumeRate.clear();
  w.impl->NBF.Set(f, true);
  w.impl->Apply(true);
  ASSERT_TRUE(w.impl->sort);
  // The sort object takes the memory group of the window's thread.
  ASSERT_TRUE(NBThread::Current()->Group());
  EXPECT_EQ(w.impl->sort->Group(), NBThread::Current()->Group());
  // The sort object is given raw pointers, so this vector must outlive the window that owns the
  // sort; the window is reset below, before the vector goes out of scope.
  std::vector<std::unique_ptr<::Summary>> summaries;
  for (const auto& [symbol, volume] : std::vector<std::pair<std::string, int64_t>>{{"AAA", 100}, {"BBB", 300}, {"CCC", 0}}) {
    summaries.push_back(std::make_unique<::Summary>(symbol));
    // CCC, with volume 0, gets a last price of 0, which falls in the default excluded range of 0
    // to 0.
    summaries.back()->last = volume ? 10 : 0;
    summaries.back()->volume = volume;
    w.impl->sort->AddSummary(summaries.back().get());
  }
  Settle();
  // The three exports are started one after another and finish during the single Settle that
  // follows, so nothing can be checked before it.
  w.OnCopyAllToClip();
  w.OnSaveTableToFile();
  w.OnRequestLog();
  Settle();
  // The ranking's order shows here as well: BBB with 300 comes before AAA with 100.
  EXPECT_EQ(plat::GetClipboardText(), "BBB\r\nAAA\r\n");  // no last price: filtered out
  std::ifstream in(path, std::ios::binary);
  std::string header, first, second;
  std::getline(in, header);
  std::getline(in, first);
  std::getline(in, second);
  EXPECT_NE(header.find("Symbol"), std::string::npos);
  // Cells are separated by tabs, so four characters cover the symbol and the end of its cell.
  EXPECT_EQ(first.substr(0, 4), "BBB\t");
  EXPECT_EQ(second.substr(0, 4), "AAA\t");
  // The request log's lines in the application log.
  std::vector<std::string> logs;
  for (const auto& [category, text] : marketData.logLines)
    if (category == "VexscanWnd" || category == "MarketSorter") logs.push_back(category + ": " + text);
  ASSERT_EQ(logs.size(), 2u);
  EXPECT_NE(logs[0].find("VexscanWnd: VexscanWnd log, "), std::string::npos);
  EXPECT_NE(logs[1].find("MarketSorter: MarketSorter Log, "), std::string::npos);
  EXPECT_NE(logs[1].find("\nBBB "), std::string::npos);
  // Three summaries were added and two passed the filter.
  EXPECT_NE(logs[1].find("Totals: 3 2"), std::string::npos);
  // The file is written again below, so this reader lets go of it first.
  in.close();
  // A write that fails past the header, as on a full disk, leaves the earlier file whole
  // and is said.
  const auto read = [&] {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  };
  const std::string earlier = read();
  std::vector<std::string> boxes;
  // Collects the message text and answers OK at once, so no box waits for a user.
  plat::SetMessageBoxHandler([&](const std::string& t, const std::string&, UINT) {
    boxes.push_back(t);
    return plat::IDOK;
  });
  {
    // The limit leaves room for the header line and a few bytes more, so the write fails among the
    // rows and not at the start.
    FileSizeLimit limit(header.size() + 5);
    w.OnSaveTableToFile();
    // Stays inside the block because the save finishes here, and the limit ends with the block.
    Settle();
  }
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Save to File:\nCannot open file " + path);
  EXPECT_EQ(read(), earlier);
  // The handler refers to boxes, a local of this test, so it must not stay installed after the
  // test ends. The file dialog handler, which refers to path, is cleared below for the same
  // reason.
  plat::SetMessageBoxHandler(nullptr);
  window.reset();
  nbtest::PumpPending();
  plat::SetFileDialogHandler(nullptr);
  std::remove(path.c_str());
}

// Runs the working list without a window. Add returns an empty text when it takes a filter and the
// message to show when it refuses one.
TEST(VexscanFilterWork, TheListOfCurrentFilters) {
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  QVConfig::current = &config;
  VexscanFilterWork work;
  work.InitFrom(VexscanFilter(&config.Rights()), {});
  work.Clear();  // a default record's [0, 0] last price goes too
  EXPECT_TRUE(work.Items().empty());

  EXPECT_EQ(work.Add("ExLP", "", "5", "", ""), "");
  EXPECT_EQ(work.Add("ExVOL", "10", "20", "Day", ""), "");
  // This range overlaps the 10 to 20 already held for the same span, so the two merge into 10 to
  // 30 instead of making a second item.
  EXPECT_EQ(work.Add("ExVOL", "15", "30", "Day", ""), "");
  // Equal bounds are accepted, a range of one value; it takes a minimum above the maximum to be
  // refused.
  EXPECT_EQ(work.Add("ExNC", "5", "5", "10", ""), "");
  EXPECT_EQ(work.Add("ExNC", "6", "5", "10", ""), "Min must be lower than Max");
  EXPECT_EQ(work.Add("ExSym", "", "", "", "IBM"), "");
  // Items are grouped by kind, not by when they were added: ExSym came last but stands second.
  EXPECT_EQ(work.Items(), (std::vector<std::string>{"ExLP * to 5.00", "ExSym IBM", "ExVOL Day:10.00 to 30.00",
                                                    "ExNC 10:5.00 to 5.00"}));
  // An item is named by its shown text, so the string has to match the list entry exactly.
  work.Remove("ExNC 10:5.00 to 5.00");
  work.Remove("ExSym IBM");
  const VexscanFilter built = work.Build();
  EXPECT_TRUE(built.excludedChange.empty());
  // Day is the key -1 in the built filter, and the two volume ranges are one entry under it.
  ASSERT_EQ(built.excludedVolume.count(-1), 1u);
  EXPECT_TRUE(work.symbols.empty());
  // config is a local of this test, so the global must not point at it any longer.
  QVConfig::current = nullptr;
}

TEST(VexscanFilterPage, MarketCellsArePairedAndEscaped) {
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  QVConfig::current = &config;
  config.Rights().MarketPerm.value = {"AMEX", "NASDAQ", "NYSE"};
  auto codes = config.Rights().PrimaryMarketCodes.value;
  // A market name made of markup characters, to show that names are escaped before they go into
  // the page's HTML.
  codes[U'A'] = "A<b>&";
  config.Rights().PrimaryMarketCodes.value = codes;
  const std::vector<std::string> rows = QVFormWindowsVexscanFilter::MarketRows(&config.Rights(), {'A'});
  ASSERT_EQ(rows.size(), 3u);  // six markets but 'u'
  EXPECT_NE(rows[0].find("A&lt;b&gt;&amp;"), std::string::npos);
  EXPECT_EQ(rows[0].find("<b>"), std::string::npos);
  // The second argument holds the chosen markets, so the box for A comes out checked.
  EXPECT_NE(rows[0].find("id=\"primarymarket_id_A\" class=\"side\" checked=\"checked\""), std::string::npos);
  // Taking one more market away leaves five for three rows, so the last row is filled up with an
  // empty cell.
  codes.erase(U'V');
  config.Rights().PrimaryMarketCodes.value = codes;
  const std::vector<std::string> odd = QVFormWindowsVexscanFilter::MarketRows(&config.Rights(), {});
  ASSERT_EQ(odd.size(), 3u);
  EXPECT_NE(odd.back().find("<td></td>"), std::string::npos);
  QVConfig::current = nullptr;
}

}  // namespace
