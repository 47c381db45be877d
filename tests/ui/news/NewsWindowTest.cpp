// The news window's rows (symbols, the instruction colour, zero-padded times, order against
// the rights row) and the window on the fake window layer: the fill from the cache, "DAYS",
// the symbol's refill and query, duplicates, the rights row, and the "News" page's choices.
#include <gtest/gtest.h>

#include "tests/support/TestGroups.h"
#include "Business/news/NewsMessages.h"
#include "commands/QVConfigCommands.h"
#include "config/QVConfig.h"
#include "net/InternalMessages.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/HostedToolWindow.h"
#include "tests/support/QueuePump.h"
#include "ui/frame/groups/Group.h"
#include "ui/news/NewsRows.h"
#include "ui/news/NewsSettingsPage.h"
#include "ui/news/QVNewsWnd2.h"
#include "ui/frame/main/LayoutKinds.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeCommandGroupHost.h"
#include "tests/support/FakeWindowClock.h"
#include "config/QVConfigRights.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::CreateLayoutForType;
using nbui::frame::GroupManager;
using nbui::frame::SetLayoutTypeMaker;

using nbui::grid::CellPtr;
using nbui::grid::ColumnIDPtr;
using nbui::grid::RowData;
using nbui::grid::StringRow;
namespace GridColor = nbui::grid::GridColor;
using nbconfig::QVConfig;
using plat::RECT;
using nbnet::EditMessage;
using nbnet::MakeMessage;
using nbnet::MessageOf;
using nbcommands::RegisterCommandsLibrary;

using nbui::news::InstallNewsWnd;
using nbui::news::NewsRow;
using nbui::news::QVFormWindowsNews2;
using nbui::news::QVNewsWnd2;
using nbui::news::kNoNewsRightText;
namespace newscols = nbui::news::newscols;

using nbrt::SetScreenDpiProvider;

using nbnews::HeadlinesSnapShot;
using nbnews::NewsCache;
using nbnews::NewsKey;
namespace NewsMessages = nbnews::NewsMessages;

namespace newswindow {
namespace {

// Checks the news grid at two levels: single rows built straight from cached headlines, and a
// whole window that fills itself from the cache. The fixture's Add() puts a headline into the
// cache, and Open() builds the window with a clock fixed at noon on 3/10/2026, so day limits give
// the same result on any date. Later headlines reach the window through HandleMessage(), while
// changed settings or rights take effect through UpdateWnd(). The last test goes the other way and
// writes settings from the page's combo boxes into the window.
std::string CellText(const RowData& row, const ColumnIDPtr& id) {
  const CellPtr& cell = row.GetCell(id);
  // The marker keeps a missing cell apart from a cell whose text is empty, as with the symbols of
  // a headline that has none.
  return cell ? cell->GetText() : "<none>";
}

// Members are built in the order they are declared: the command manager and the application come
// up before the fake layer and the config. They go in reverse, after the destructor body has
// already withdrawn the current config.
struct NewsWindow : testing::Test {
  nbtest::TestCommandManager commands_;
  bool guiReady = (plat::GuiApplication::EnsureCreated(), rt_test::AttachMain(), RegisterCommandsLibrary(), true);
  plat::WindowLayerFakeBackend fake;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  std::shared_ptr<NewsCache> cache = NewsCache::Get();
  // The fixed "now" for the day limits. Headline dates in the tests are chosen relative to it.
  nbtest::FakeWindowClock clock{NewsKey::ComputeTime("3/10/2026", "12:00:00")};

  NewsWindow() {
    SetScreenDpiProvider([] { return std::make_pair(96, 96); });
    QVConfig::current = &config;
    config.Init();
    SetNewsRight(true);
    InstallNewsWnd();
  }
  // Pending messages are handled first, while the config is still current and the maker still
  // registered.
  ~NewsWindow() override {
    nbtest::PumpPending();
    SetLayoutTypeMaker("News2", nullptr);
    QVConfig::current = nullptr;
    SetScreenDpiProvider(nullptr);
  }
  // The date, time, id and source go into both the key and the snapshot. The two must agree, since
  // rows are found by key but show what the snapshot holds.
  NewsKey Add(const std::string& id, const std::string& symbols, const std::string& date, const std::string& time,
              const std::string& text, char instruction = ' ') {
    NewsKey key(id, "SRC", date, time);
    auto h = std::make_shared<HeadlinesSnapShot>();
    h->symbolsText = symbols;
    h->headline = text;
    h->dateText = date;
    h->timeText = time;
    h->referenceId = id;
    h->source = "SRC";
    h->instruction = instruction;
    cache->AddHeadline(key, h);
    return key;
  }
  void SetNewsRight(bool on) { config.Rights().UserRightsNews.Set(on, false); }
  // Pumps twice: once for what is already queued, and again for what the advance of the fake
  // layer's time has brought due.
  void Settle() {
    nbtest::PumpPending();
    fake.Advance(100);
    nbtest::PumpPending();
  }
  using Window = nbtest::HostedToolWindow<QVNewsWnd2>;
  // On failure the holder comes back with a null wnd, which is why the tests assert w->wnd before
  // they use it.
  std::unique_ptr<Window> Open() {
    auto w = std::make_unique<Window>(RECT{0, 0, 1000, 600});
    auto layout = CreateLayoutForType("News2", &config);
    EXPECT_NE(layout, nullptr);
    if (!layout) return w;
    layout->parentWindow = &w->parent;
    layout->rect = RECT{0, 0, 900, 250};
    // The clock travels in the context, so this window measures age against the fixed time and not
    // the machine's.
    nbui::frame::WindowContext context = nbtest::TestContext().WithClock(clock);
    w->wnd = dynamic_cast<QVNewsWnd2*>(layout->creator(context));
    EXPECT_NE(w->wnd, nullptr);
    if (w->wnd) EXPECT_TRUE(w->wnd->Create(layout));
    Settle();
    return w;
  }
  // Ids in the order of the window's row map. The expected lists below run from oldest to newest,
  // not alphabetically: "fresh" comes after "today".
  static std::vector<std::string> Ids(QVNewsWnd2& wnd) {
    std::vector<std::string> out;
    for (const auto& [key, row] : wnd.Rows()) out.push_back(key.referenceId);
    return out;
  }
};

TEST_F(NewsWindow, RowCellsColoursAndOrder) {
  // Each case aims at an edge: symbols out of order, no symbols at all, and a trailing ";" that
  // must not add an empty symbol. Single digits are padded, so "9:5:1" becomes "09:05:01". Only
  // the 'H' instruction changes the colour; 'U' and a blank keep the default.
  const struct {
    const char *symbols, *date, *time;
    char instruction;
    const char *symbolsText, *timeText, *dateText, *timeOfDay;
    uint32_t colour;
  } cases[] = {
      {"MSFT;AAPL", "3/7/2026", "9:5:1", 'H', "AAPL, MSFT", "03/07/2026 09:05:01", "03/07/2026", "09:05:01", 0x100000B},
      {"", "12/25/2025", "16:30:00", ' ', "", "12/25/2025 16:30:00", "12/25/2025", "16:30:00", GridColor::kDefault},
      {"IBM;", "1/2/2026", "0:0:9", 'U', "IBM", "01/02/2026 00:00:09", "01/02/2026", "00:00:09", GridColor::kDefault},
  };
  int n = 0;
  for (const auto& c : cases) {
    // The running number gives each headline its own key, R0 to R2. The headline has to be cached
    // before the row is built, because the row gets nothing but the key.
    const NewsKey key = Add("R" + std::to_string(n++), c.symbols, c.date, c.time, "Text", c.instruction);
    const NewsRow row(key);
    SCOPED_TRACE(c.symbols);
    EXPECT_EQ(CellText(row, newscols::COL_SYMBOLS), c.symbolsText);
    EXPECT_EQ(CellText(row, newscols::COL_TIME), c.timeText);
    EXPECT_EQ(CellText(row, newscols::COL_DATE), c.dateText);
    EXPECT_EQ(CellText(row, newscols::COL_TIMEOFDAY), c.timeOfDay);
    EXPECT_EQ(CellText(row, newscols::COL_TEXT), "Text");
    EXPECT_EQ(CellText(row, newscols::COL_REFID), key.referenceId);
    EXPECT_EQ(row.GetTextColor(), c.colour);
  }
  // A headline with markup shows its text (the server's "5% up @ open \\ <b>").
  const NewsRow marked(Add("M", "IBM", "1/2/2026", "9:30:00", "Story 1 on IBM | 5% up @ open \\ <b>"));
  // The tag is removed along with the space in front of it, while "|", "%", "@" and the backslash
  // stay as ordinary text.
  EXPECT_EQ(CellText(marked, newscols::COL_TEXT), "Story 1 on IBM | 5% up @ open \\");
  // A key the cache lacks makes a row without cells.
  const NewsRow missing(NewsKey("none", "SRC", "1/1/2026", "1:1:1"));
  EXPECT_EQ(CellText(missing, newscols::COL_TEXT), "<none>");
  EXPECT_EQ(missing.time, 0);
  // Headlines by time; against the rights row (another kind) by arrival, both ways.
  const NewsRow early(Add("E", "", "3/1/2026", "9:00:00", "e")), late(Add("L", "", "3/2/2026", "9:00:00", "l"));
  EXPECT_LT(early.CompareSequence(late), 0);
  EXPECT_GT(late.CompareSequence(early), 0);
  const StringRow rights(kNoNewsRightText);
  // Swapping the two sides must flip the sign. Otherwise sorting a grid that holds both kinds of
  // row would depend on which one is asked first.
  EXPECT_EQ(early.CompareSequence(rights), -rights.CompareSequence(early));
}

// One window is taken through a series of changes, and each step builds on the state the last one
// left: once set, the one-day limit stays in force until the end.
TEST_F(NewsWindow, FillsFromTheCacheByDaysAndSymbolAndFollowsTheRight) {
  // Against the fixed clock this headline is 59 days old, the next one 21 hours and the third one
  // hour. That puts the first outside the 30-day default and the other two inside even a one-day
  // limit.
  Add("old", "IBM", "1/10/2026", "10:00:00", "old news");
  Add("recent", "IBM;MSFT", "3/9/2026", "15:00:00", "recent news");
  Add("today", "MSFT", "3/10/2026", "11:00:00", "today's news");
  auto w = Open();
  ASSERT_TRUE(w->wnd);
  QVNewsWnd2& wnd = *w->wnd;
  // No symbol: all news of the last 30 days.
  EXPECT_EQ(Ids(wnd), (std::vector<std::string>{"recent", "today"}));
  ASSERT_TRUE(wnd.NewestRow());
  EXPECT_EQ(wnd.NewestRow()->key.referenceId, "today");
  // "DAYS" 0 shows every cached headline; 1 only those of the last day.
  wnd.DAYS.Set(0, true);
  // Applies the new limit by refilling from the cache, which is how "old" can come back without
  // being received again.
  wnd.UpdateWnd();
  EXPECT_EQ(Ids(wnd), (std::vector<std::string>{"old", "recent", "today"}));
  wnd.DAYS.Set(1, true);
  wnd.UpdateWnd();
  EXPECT_EQ(Ids(wnd), (std::vector<std::string>{"recent", "today"}));
  // A new headline arrives once however often it is received.
  const NewsKey fresh = Add("fresh", "GE", "3/10/2026", "11:30:00", "fresh");
  for (int i = 0; i < 2; ++i) {
    // The message carries the same four parts as the key: id, source, date and time. A difference
    // in one of them would name another headline.
    auto p = MakeMessage<NewsMessages::MsgRspHeadline>(NewsMessages::kRspHeadlinesUpdate);
    auto* m = EditMessage<NewsMessages::MsgRspHeadline>(p);
    m->referenceId = "fresh";
    m->source = "SRC";
    m->date = "3/10/2026";
    m->time = "11:30:00";
    wnd.HandleMessage(MessageOf(p));
  }
  EXPECT_EQ(Ids(wnd), (std::vector<std::string>{"recent", "today", "fresh"}));
  EXPECT_EQ(wnd.NewestRow()->key, fresh);
  // An older headline arriving later: the newest is still the grid's latest added row.
  Add("late", "GE", "3/10/2026", "8:00:00", "late");
  {
    auto p = MakeMessage<NewsMessages::MsgRspHeadline>(NewsMessages::kRspHeadlinesUpdate);
    auto* m = EditMessage<NewsMessages::MsgRspHeadline>(p);
    m->referenceId = "late";
    m->source = "SRC";
    m->date = "3/10/2026";
    m->time = "8:00:00";
    // At 8:00 this headline is older than both "today" and "fresh", so its arrival must not change
    // which row counts as the newest.
    wnd.HandleMessage(MessageOf(p));
  }
  EXPECT_EQ(wnd.NewestRow()->key, fresh);
  std::string latestAdded;
  // Starts below zero so that a row with sequence 0 is counted too. The row with the highest
  // sequence must be the one NewestRow() returns.
  int32_t highest = -1;
  for (const auto& [key, row] : wnd.Rows())
    if (row->sequence > highest) highest = row->sequence, latestAdded = key.referenceId;
  EXPECT_EQ(latestAdded, "fresh");
  // The group's symbol: the rows of that symbol at once and one query for it.
  auto group = nbtest::TestGroups().NewGroup();
  wnd.SetGroup(group);
  group->SetSymbol("IBM", 0, "", nullptr);
  Settle();
  // Two cached headlines name IBM, but "old" is still held back by the one-day limit, so symbol
  // and age are applied together.
  EXPECT_EQ(Ids(wnd), std::vector<std::string>{"recent"});
  // Asserted first because at() throws on a missing key.
  ASSERT_TRUE(cache->Requested().count("IBM"));
  EXPECT_EQ(cache->Requested().at("IBM"), (std::pair<int32_t, int32_t>{1, 50}));
  // Without the right only the rights row; with it again the headlines come back.
  SetNewsRight(false);
  wnd.UpdateWnd();
  Settle();
  EXPECT_TRUE(wnd.RightsRowShown());
  // The rights row is a plain text row, so it is looked for among the shown rows by type and text;
  // Rows() lists headlines only.
  bool textRow = false;
  for (const auto& [line, row] : wnd.GetShownRows())
    if (auto* s = dynamic_cast<StringRow*>(row.get())) textRow = s->text == kNoNewsRightText;
  EXPECT_TRUE(textRow);
  SetNewsRight(true);
  // No settling is needed here: the rows are back when the call returns, with the symbol and the
  // day limit still applied.
  wnd.UpdateWnd();
  EXPECT_FALSE(wnd.RightsRowShown());
  EXPECT_EQ(Ids(wnd), std::vector<std::string>{"recent"});
}

TEST_F(NewsWindow, TheNewsPageShowsAndWritesTheChoices) {
  auto w = Open();
  ASSERT_TRUE(w->wnd);
  QVNewsWnd2& wnd = *w->wnd;
  // Set before the page reads the window, and different from the 7 written later, so the test sees
  // both directions.
  wnd.DAYS.Set(0, true);
  QVFormWindowsNews2 page(wnd, &w->host);
  ASSERT_TRUE(page.Create(QVFormWindowsNews2::kTemplate, &w->host));
  page.InitValues(&config);
  std::string shown;
  page.daysCombo.GetLBText(page.daysCombo.GetCurSel(), shown);
  EXPECT_EQ(shown, "All Available");
  page.daysCombo.SetCurSel(1);  // "7 days"
  // Selecting an entry from code raises no change notification, just as with a real combo box, so
  // the handler is called by hand.
  page.OnComboSelChange(QVFormWindowsNews2::kDays);
  page.headlinesCombo.SetCurSel(4);  // "50"
  page.OnComboSelChange(QVFormWindowsNews2::kHeadlines);
  page.PassValues(&config);
  // The entry's value is stored, not its position: position 1 gives 7 and position 4 gives 50.
  EXPECT_EQ(wnd.DAYS.value, 7);
  EXPECT_EQ(wnd.HDLS.value, 50);
}

}  // namespace
}  // namespace newswindow
