// The Messages window on the fake window layer: the newest 50 lines of each text kind from
// the shared cache, a lowered count dropping the oldest, a raised one bringing back what the
// cache holds, and new lines arriving as they are posted.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "Business/accounts/Account.h"
#include "Business/accounts/Position.h"
#include "Business/marketdata/GlobalQuoteData.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/orders/SymData.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "runtime/TimeZoneInfo.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/QueuePump.h"
#include "ui/messages/MessagesSettingsPages.h"
#include "ui/messages/QVMessagesWnd2.h"
#include "ui/frame/main/LayoutKinds.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeAccountServices.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/PageHostWnd.h"
#include "tests/support/QuoteDataApplication.h"
#include "tests/support/FakeConfigHosts.h"

namespace NBPtr = nbrt::NBPtr;

using nbui::frame::CreateLayoutForType;
using nbui::frame::Layout;
using nbui::frame::QVWnd;
using nbui::frame::SetLayoutTypeMaker;

using nbaccounts::Account;
using nbaccounts::Position;
using nbmarketdata::GlobalQuoteData;
using nborders::SymData;
using nbui::grid::CellPtr;
using nbui::grid::ColumnID;
using nbui::grid::ColumnSpec;
using nbconfig::QVConfig;
using plat::CRect;
using plat::CWnd;
using plat::RECT;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbui::messages::InstallMessagesWnd;
using nbui::messages::MessageGridRow;
using nbui::messages::QVFormWindowsMessages2;
using nbui::messages::QVFormWindowsMessages2Ticks;
using nbui::messages::QVMessagesWnd2;

using nbrt::ConvertTime;
using nbrt::DaysFromCivil;
using nbrt::MarketTimeZone;
using nbrt::SetScreenDpiProvider;
using nbrt::UtcTimeZone;

using nbalerts::MessagesCache;
using nbalerts::SimpleMessageRow;
using nbalerts::TickRow;
namespace messagecols = nbalerts::messagecols;
namespace msgcat = nbalerts::msgcat;

namespace messageswindow {
namespace {

// Drives a messages window, its two settings pages and its grid rows through their public members,
// with no real display or server. The fixture sets up configuration, cache and layout maker.
// Open() then builds the window the way a frame would, and the tests change its settings by hand.
// A setting takes effect in two steps: Set() stores it and UpdateWnd() applies it to the lines
// shown. Text lines can be refilled from the shared cache, while ticks live in the window and are
// gone once dropped. The later tests need no window: they build rows directly and check cell text,
// spans and ordering.
struct MessagesWindow : testing::Test {
  // Members initialise in declaration order, so this comma expression has the GUI application and
  // the main thread attached before the fake layer, the configuration and the host window are
  // constructed. Keep it first.
  bool guiReady = (plat::GuiApplication::EnsureCreated(), rt_test::AttachMain(), true);
  plat::WindowLayerFakeBackend fake;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  std::shared_ptr<MessagesCache> cache =
      MessagesCache::Instance(true, [] { return MessagesCache::Environment{}; });
  CWnd host;
  // The least a layout needs as a parent: it creates nothing itself and hands out the host window.
  // The pointer stays null until Open() fills it in.
  struct Parent : QVWnd {
    CWnd* w = nullptr;
    bool Create(std::shared_ptr<Layout>) override { return true; }
    CWnd* GetCWnd() override { return w; }
  } parent;
  // Null until Open() runs. The fixture owns the window from then on, so a test must not delete
  // it.
  QVMessagesWnd2* wnd = nullptr;

  MessagesWindow() {
    // A fixed 96 by 96 DPI keeps sizes derived from points the same on every machine.
    SetScreenDpiProvider([] { return std::make_pair(96, 96); });
    QVConfig::current = &config;
    config.Init();
    InstallMessagesWnd();
  }
  // Runs while the members are still alive, so the window goes first, with its host, cache and
  // configuration intact. The pump then delivers what its destruction left queued. The
  // process-wide hooks are reset last, because the configuration they point to dies with this
  // fixture and the next test installs its own.
  ~MessagesWindow() override {
    if (wnd) {
      wnd->DestroyWindow();
      delete wnd;
    }
    nbtest::PumpPending();
    for (const char* name : {"Messages2", "Messages3"}) SetLayoutTypeMaker(name, nullptr);
    QVConfig::current = nullptr;
    SetScreenDpiProvider(nullptr);
  }
  // Pumps on both sides of the clock step: the first pass delivers what is already queued, the
  // second what the step itself has posted.
  void Settle() {
    nbtest::PumpPending();
    fake.Advance(100);
    nbtest::PumpPending();
  }
  // Relies on the constructor having installed the layout maker. Lines put in the cache before
  // this call are there for the window to pick up as it is created. The checks are EXPECT because
  // ASSERT needs a function that returns void.
  QVMessagesWnd2& Open() {
    host.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 900, 400), nullptr, 0);
    parent.w = &host;
    auto layout = CreateLayoutForType("Messages2", &config);
    EXPECT_NE(layout, nullptr);
    layout->parentWindow = &parent;
    layout->rect = RECT{0, 0, 786, 232};
    // The creator returns a more general type, so the cast also proves that the maker registered
    // under this name builds a messages window. The pointer is stored before Create(), so the
    // destructor cleans up even when creation fails.
    wnd = dynamic_cast<QVMessagesWnd2*>(layout->creator(nbtest::TestContext()));
    EXPECT_NE(wnd, nullptr);
    EXPECT_TRUE(wnd->Create(layout));
    Settle();
    return *wnd;
  }
  // Walks the cache and asks the window for a row by the address of each kept line, so two lines
  // with equal text are still told apart. Needs an open window.
  int Shown(int category) {
    int n = 0;
    for (const auto& kept : cache->Category(category)->Rows()) n += wnd->RowOf(kept.get()) != nullptr;
    return n;
  }
};

TEST_F(MessagesWindow, KeepsTheNewestOfEachKindAndFollowsItsCounts) {
  for (int i = 0; i < 60; ++i) cache->AddText("notice " + std::to_string(i), msgcat::kNotice, msgcat::kYellow);
  for (int i = 0; i < 5; ++i) cache->AddText("trade " + std::to_string(i), msgcat::kTrading, msgcat::kWhite);
  QVMessagesWnd2& w = Open();
  EXPECT_EQ(Shown(msgcat::kNotice), 50);
  EXPECT_EQ(Shown(msgcat::kTrading), 5);
  // 50 of the 60 notices plus the 5 trades: the limit counts per kind, not over the whole window.
  EXPECT_EQ(w.LineCount(), 55u);
  // The oldest ten notices are not shown.
  EXPECT_EQ(w.RowOf(cache->Category(msgcat::kNotice)->Rows().front().get()), nullptr);
  auto newest = w.RowOf(cache->Category(msgcat::kNotice)->Rows().back().get());
  ASSERT_NE(newest, nullptr);
  EXPECT_EQ(newest->GetTextColor(), msgcat::kYellow);
  EXPECT_EQ(newest->GetCell(ColumnID::Get("COL_MESSAGE"))->GetText(), "notice 59");
  // Lowering drops the oldest; raising brings back what the cache still holds.
  w.MI.Set(10, true);
  w.UpdateWnd();
  EXPECT_EQ(Shown(msgcat::kNotice), 10);
  // 55 lies above the 50 the window opened with and below the 60 in the cache, so the count itself
  // is what limits the result.
  w.MI.Set(55, true);
  w.UpdateWnd();
  EXPECT_EQ(Shown(msgcat::kNotice), 55);
  EXPECT_EQ(Shown(msgcat::kTrading), 5);
  // A line posted now arrives.
  cache->AddText("admin 1", msgcat::kAdmin, msgcat::kCyan);
  // Nothing is pumped or updated between posting and checking, so the line has to reach the window
  // within the AddText() call.
  EXPECT_EQ(Shown(msgcat::kAdmin), 1);
}

// Position events of the window's account: ticks kept only once "Ticks:" is above 0, passed
// by the filter, and taken out again when the filter tightens.
TEST_F(MessagesWindow, TicksOfHeldPositionsPassTheFilterAndLeaveWhenItTightens) {
  // Set before Open(), because the window takes its starting filter level from the configuration.
  config.Settings().PM_OtherStocksLevel.Set(2, true);  // "Price+Joins", linked into "TFP"
  Account acct(nbtest::PlainAccountServices(), nbtest::PlainAccountHost(), nbtest::QuietSectionHosts(), 1, "ACCT01", false);
  auto data = std::make_shared<SymData>();
  data->symbol = "ABCD";
  auto held = std::make_shared<Position>(data, &acct);
  held->symbol = "ABCD";
  held->shares = 200;
  // Positions are found by this key. The two share one SymData, so what tells them apart is their
  // own symbol and the share count: 200 here, none set on the other.
  acct.positions["ABCD"] = held;
  auto flat = std::make_shared<Position>(data, &acct);
  flat->symbol = "FLAT";
  acct.positions["FLAT"] = flat;
  QVMessagesWnd2& w = Open();
  EXPECT_EQ(w.TFP.value, 2);
  w.account = &acct;
  // Hands the message straight to the window instead of queueing it, so the outcome can be checked
  // on the next line. The buffer stays in scope for the whole call, and the third number carries
  // the kind of tick.
  auto event = [&](const char* symbol, const char* participant, int32_t kind) {
    NBPtr::buffer_ptr m = QuoteMessages::MsgRspPosMan::New(nullptr);
    auto* e = const_cast<QuoteMessages::MsgRspPosMan*>(MessageIn<QuoteMessages::MsgRspPosMan>(m));
    e->text = symbol;
    e->SetMmid(participant);
    e->number[2] = kind;
    w.HandleMessage(e);
  };
  event("ABCD", "PART1", 3);
  EXPECT_TRUE(w.TickRows().empty()) << "a new window keeps no ticks";
  w.MTI.Set(50, true);
  w.UpdateWnd();
  event("ABCD", "PART1", 3);   // "High Bid", level 1
  event("ABCD", "PART1", 4);   // "Joins Bid", level 2
  event("ABCD", "PART1", 7);   // level 3: not at "Price+Joins"
  event("FLAT", "PART1", 3);   // flat position: ignored
  event("NONE", "PART1", 3);   // no position: ignored
  // Of the five events since the count was raised, kinds 3 and 4 remain: their levels 1 and 2 do
  // not exceed the filter's 2. Rows stand in order of arrival, so index 1 is the join.
  ASSERT_EQ(w.TickRows().size(), 2u);
  EXPECT_EQ(w.TickRows()[1]->Cell(messagecols::kMessage), "PART1 Joins Bid");
  auto shown = w.RowOf(w.TickRows()[0].get());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->GetCell(ColumnID::Get("COL_INSIDEDEPTH"))->GetText(), "u/0/0/N");
  // A stricter filter takes the joins out; loosening it again brings nothing back.
  w.TFP.Set(1, true);
  // The filter is applied again to ticks already held: level 2 now exceeds 1 and goes, level 1
  // stays. The line count below shows that the grid row left with it.
  w.UpdateWnd();
  ASSERT_EQ(w.TickRows().size(), 1u);
  EXPECT_EQ(w.TickRows()[0]->Cell(messagecols::kMessage), "PART1 High Bid");
  EXPECT_EQ(w.LineCount(), 1u);
  w.TFP.Set(2, true);
  w.UpdateWnd();
  EXPECT_EQ(w.TickRows().size(), 1u);
  // "Ticks:" lowered and raised: dropped ticks stay dropped.
  w.MTI.Set(0, true);
  // This update applies the 0 before the count goes up again. Without it the window might see just
  // the final 50 and have nothing to drop.
  w.UpdateWnd();
  w.MTI.Set(50, true);
  w.UpdateWnd();
  EXPECT_TRUE(w.TickRows().empty());
  // The window outlives this test body and the account does not, so the raw pointer has to be
  // cleared before the account goes out of scope.
  w.account = nullptr;
}

TEST_F(MessagesWindow, TheRowsPageShowsAndWritesTheCounts) {
  QVMessagesWnd2& w = Open();
  QVFormWindowsMessages2 page(w, &host);
  ASSERT_TRUE(page.Create(QVFormWindowsMessages2::kTemplate, &host));
  // Loads the combos from the window. The "0" below is the tick count a new window starts with.
  page.InitValues(&config);
  std::string shown;
  page.ticksCombo.GetLBText(page.ticksCombo.GetCurSel(), shown);
  EXPECT_EQ(shown, "0");
  page.tradingCombo.SetCurSel(2);  // "5"
  // Selecting by code sends no change notification from a combo box, so the handler is called by
  // hand as a user's choice would trigger it.
  page.OnComboSelChange(QVFormWindowsMessages2::kTrading);
  page.ticksCombo.SetCurSel(4);  // "100"
  page.OnComboSelChange(QVFormWindowsMessages2::kTicks);
  page.PassValues(&config);
  EXPECT_EQ(w.MT.value, 5);
  EXPECT_EQ(w.MTI.value, 100);
  // The notice count was not touched on the page and must survive the save unchanged.
  EXPECT_EQ(w.MI.value, 50);
  EXPECT_EQ(w.GetMainSettingsPage(), "Columns") << "its settings open on the columns, not on this page";
}

TEST_F(MessagesWindow, TheTicksPageEditsSymbolsAndExclusionsAndKeepsALevelItCannotChoose) {
  config.Rights().UserRightsPhantom.Set(false, true);
  config.Settings().PM_FilterLevel.Put("KEEP", 4);  // "All Ticks (No Filter)" from the configuration
  auto quotes = std::make_shared<GlobalQuoteData>();
  // These two names are what the exclusion list offers, in this order.
  quotes->directBookNames = {"ARCA", "NSDQ"};
  nbtest::QuoteDataApplication app(quotes);
  QVMessagesWnd2& w = Open();
  w.TFMM.Set({"ARCA", "GONE"}, true);  // a name the list does not offer: gone with the next save
  // A value set while its control is hidden, to show later that saving does not reset it.
  w.TFPH.Set(3, true);
  // The page lists the markets of the session its holder hands, as a window's settings page
  // hands the window's.
  nbtest::PageHostWnd pageHost{nullptr};
  ASSERT_TRUE(pageHost.CreateEx(0, "P", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 900, 400), nullptr, 0));
  QVFormWindowsMessages2Ticks page(w, &pageHost);
  ASSERT_TRUE(page.Create(QVFormWindowsMessages2Ticks::kTemplate, &pageHost));
  page.InitValues(&config);
  EXPECT_FALSE(page.phantomsCombo.IsWindowVisible()) << "no phantom control without the right";
  ASSERT_EQ(page.ecnList.GetCount(), 2);
  ASSERT_EQ(page.ecnList.ItemAt(1)->Text(), "NSDQ");
  EXPECT_TRUE(page.ecnList.ItemAt(0)->checked) << "ARCA";
  EXPECT_FALSE(page.ecnList.ItemAt(1)->checked);
  page.ecnList.ItemAt(1)->checked = true;
  ASSERT_EQ(page.symbolList.GetCount(), 1);
  std::string line;
  page.symbolList.GetText(0, line);
  EXPECT_EQ(line, "All Ticks (No Filter) KEEP");
  EXPECT_FALSE(page.addButton.IsWindowEnabled());
  // ABCD added at "Price Only", then again at "All Ticks": one line.
  page.symbolEdit.SetWindowText("ABCD");
  page.UpdateButtons();
  EXPECT_TRUE(page.addButton.IsWindowEnabled());
  page.symbolLevel = 1;
  page.OnAdd();
  // The edit still holds ABCD, so the second add meets a symbol already listed and raises its
  // level from 1 to 3 in place of adding a line.
  page.symbolLevel = 3;
  page.OnAdd();
  ASSERT_EQ(page.symbolList.GetCount(), 2);
  page.symbolList.GetText(0, line);
  EXPECT_EQ(line, "All Ticks ABCD");
  // ABCD was added after KEEP but stands first, so index 1 is KEEP. The delete further down
  // depends on this selection.
  page.symbolList.SetCurSel(1);
  page.UpdateButtons();
  EXPECT_TRUE(page.deleteButton.IsWindowEnabled());
  page.PassValues(&config);
  // KEEP holds its level 4 through the save, although the page offers no such choice.
  EXPECT_EQ(w.TFSL.value, (std::map<std::string, int32_t>{{"ABCD", 3}, {"KEEP", 4}}));
  EXPECT_EQ(w.TFMM.value, (std::set<std::string>{"ARCA", "NSDQ"})) << "rebuilt from the checked lines";
  EXPECT_EQ(w.TFPH.value, 3) << "kept without the right";
  EXPECT_EQ(config.Settings().PM_FilterLevel.Find("ABCD")->value, 3u) << "written back to the configuration";
  page.OnDelete();  // removes KEEP, the selected second line
  page.PassValues(&config);
  EXPECT_EQ(w.TFSL.value, (std::map<std::string, int32_t>{{"ABCD", 3}}));
  // Saving also has to remove symbols that left the list, not just write those still on it.
  EXPECT_EQ(config.Settings().PM_FilterLevel.Find("KEEP"), nullptr);
}

// A line's time and date are the exchange zone's, as every grid's times and the frame's
// clock are (they were UTC: 09:23 beside an order entered at 04:23).
TEST(MessagesTextRow, TheTimeAndDateAreTheExchangeZones) {
  const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                          std::chrono::system_clock::now().time_since_epoch()).count() * 10'000'000;
  // 02:00 UTC on 30 December 2026 is 21:00 the day before in New York.
  const int64_t lateEvening = (DaysFromCivil(2026, 12, 30) * 86'400 + 2 * 3600) * int64_t{10'000'000};
  // Times count 10,000,000 units to the second. The expected text is a std::string because the
  // first case computes it at run time.
  const struct {
    int64_t time;
    const char* column;
    std::string text;
  } cases[] = {
      {now, "COL_TIMESTAMP", [&] {
         // Reduces the zone's local time to seconds of the day, so the case holds at whatever
         // moment it runs, summer time included. For example, 15,780 seconds give 4 hours and 263
         // minutes, 263 % 60 = 23, hence 04:23:00.
         const int64_t local = ConvertTime(now, UtcTimeZone(), MarketTimeZone()) / 10'000'000 % 86'400;
         char t[16];
         std::snprintf(t, sizeof t, "%02d:%02d:%02d", static_cast<int>(local / 3600), static_cast<int>(local / 60 % 60),
                       static_cast<int>(local % 60));
         return std::string(t);
       }()},
      {lateEvening, "COL_DATE", "12/29"},
  };
  for (const auto& c : cases) {
    MessageGridRow row(std::make_shared<SimpleMessageRow>("a line", 0, 0x1000000, "", c.time));
    const CellPtr cell = row.GetCell(ColumnID::Get(c.column));
    ASSERT_TRUE(cell) << c.column;
    EXPECT_EQ(cell->GetText(), c.text) << c.column;
  }
}

TEST(MessagesTextRow, TheMessageSpansTheColumnsTextLinesLeaveEmpty) {
  auto spec = [](const char* id) { return ColumnSpec(ColumnID::Get(id), "", 10, 1); };
  // Time, Action, Position, Symbol, Price, Message, Tick, Inside Market.
  const std::vector<ColumnSpec> columns = {spec("COL_TIMESTAMP"), spec("COL_ACTION"), spec("COL_POSITION"),
                                           spec("COL_SYMBOL"),    spec("COL_PRICE"),  spec("COL_MESSAGE"),
                                           spec("COL_BIDTICK"),   spec("COL_INSIDE")};
  const std::vector<std::pair<int32_t, int32_t>> spans = {{0, 80}, {80, 160}, {160, 230}, {230, 300},
                                                          {300, 400}, {400, 600}, {600, 670}, {670, 850}};
  // 1000 is the right edge of the row, beyond the last column's end at 850. The message therefore
  // runs from where Action starts, 80, past that column to 1000.
  const auto merged = MessageGridRow::TextRowSpans(columns, spans, 1000);
  EXPECT_EQ(merged[0], (std::pair<int32_t, int32_t>{0, 80}));      // the time keeps its place
  EXPECT_EQ(merged[5], (std::pair<int32_t, int32_t>{80, 1000}));   // Action to the right edge
  // The columns it covers, and the trailing ones, collapse to zero width, so nothing of theirs is
  // left beside the message.
  for (size_t i : {1u, 2u, 3u, 4u, 6u, 7u}) EXPECT_EQ(merged[i].first, merged[i].second) << i;
}


// A tick row's Position, Price and Last Price cells order by their numbers (9 before 10),
// and show what the row's texts show.
TEST(MessagesTickRowCells, PositionsAndPricesOrderByTheirNumbers) {
  Account acct(nbtest::PlainAccountServices(), nbtest::PlainAccountHost(), nbtest::QuietSectionHosts(), 1, "ACCT01", false);
  auto data = std::make_shared<SymData>();
  data->symbol = "ABCD";
  // Rows differ just in the two values under test. The phantom shares feed the Position cell, and
  // the one last price feeds both price columns.
  auto gridRow = [&](int32_t phantoms, double last) {
    Position p(data, &acct);
    p.symbol = "ABCD";
    p.phantomShares = phantoms;
    p.last = last;
    return MessageGridRow(std::make_shared<TickRow>("PART1", 4, 2, p, false));
  };
  // Several pairs would sort the other way as text: "10" before "9", "100.00" before "20.00",
  // "1,000.50" before "99.99". The last price keeps a third decimal when it has one, 9.125, and
  // otherwise shows two.
  const struct {
    int32_t phantomsA;
    double lastA;
    int32_t phantomsB;
    double lastB;
    const char* column;
    int order;
    const char* textA;
  } cases[] = {
      {9, 1, 10, 1, "COL_POSITION", -1, "9"},       {10, 1, 9, 1, "COL_POSITION", 1, "10"},
      {-20, 1, 3, 1, "COL_POSITION", -1, "-20"},    {0, 1, 0, 1, "COL_POSITION", 0, "0"},
      {1, 9.5, 1, 10.25, "COL_PRICE", -1, "9.50"},  {1, 100, 1, 20, "COL_PRICE", 1, "100.00"},
      {1, 0.5, 1, 0.5, "COL_PRICE", 0, "0.50"},     {1, 9.125, 1, 10, "COL_LAST_PRICE", -1, "9.125"},
      {1, 1000.5, 1, 99.99, "COL_LAST_PRICE", 1, "1,000.50"},
  };
  for (const auto& c : cases) {
    const MessageGridRow a = gridRow(c.phantomsA, c.lastA), b = gridRow(c.phantomsB, c.lastB);
    const CellPtr first = a.GetCell(ColumnID::Get(c.column)), second = b.GetCell(ColumnID::Get(c.column));
    ASSERT_TRUE(first && second) << c.column;
    // Compare() has to return exactly -1, 0 or 1 here, not merely a value of the right sign.
    EXPECT_EQ(first->Compare(*second), c.order) << c.column << " " << c.textA;
    EXPECT_EQ(first->GetText(), c.textA) << c.column;
  }
}

}  // namespace
}  // namespace messageswindow
