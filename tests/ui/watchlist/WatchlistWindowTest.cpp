// The watchlist window on the fake window layer with a manual scheduler: list names, lines
// from the stored lists, symbol entry, the list modes with their groups, the entry box column,
// timed highlights in virtual time, the shared row limit, copy and both pastes, "Remove",
// "Add Mock Position", the options page and the stored map of watchlists.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/MessageLines.h"
#include "tests/support/TestGroups.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/AccountMessages.h"
#include "Business/accounts/OrderSupervisor.h"
#include "Business/accounts/SupervisorRegistry.h"
#include "Business/quotes/QuoteMessages.h"
#include "config/QVConfigMessages.h"
#include "config/QVConfigTrading.h"
#include "Business/secmaster/MarketData.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigCommandSettings.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTest.h"
#include "config/QVConfigWindows.h"
#include "platform/core/Clock.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/Menu.h"
#include "platform/gui/MessagePump.h"
#include "platform/gui/Win32UI.h"
#include "ui/html/HtmlDoc.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/ObserverScheduler.h"
#include "runtime/Strand.h"
#include "tests/Business/accounts/AccountTestSupport.h"
#include "tests/config/SectionTestSupport.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/HandDrivenScheduler.h"
#include "tests/support/PageHostWnd.h"
#include "tests/support/PageDocument.h"
#include "tests/support/PressKey.h"
#include "tests/support/QueuePump.h"
#include "ui/controls/StockInput.h"
#include "ui/frame/groups/Group.h"
#include "Business/marketdata/Level2Selected.h"
#include "Business/marketdata/Quote.h"
#include "ui/frame/main/QVDetachedFrame.h"
#include "ui/frame/base/WindowSettingsPages.h"
#include "ui/grid/ColumnedListBox.h"
#include "ui/grid/ColumnedStyleKeys.h"
#include "ui/grid/GridSettingsPages.h"
#include "ui/grid/QVColumnedWnd2Impl.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"
#include "ui/grid/rowlayout/SymbolRowData.h"
#include "commands/CommandEnvironment.h"
#include "commands/CommandLOEMappable.h"
#include "ui/controls/EditDrop.h"
#include "ui/controls/EditRadio.h"
#include "ui/controls/EditSpin.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/Units.h"
#include "ui/controls/YesNoDialog.h"
#include "ui/draw/BitmapBits.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/DEODBitmap.h"
#include "ui/draw/DEText.h"
#include "runtime/DpiPoints.h"
#include "ui/watchlist/LOECommandsPage.h"
#include "ui/watchlist/ListCommandLauncher.h"
#include "ui/watchlist/NBListOrderEntryWnd.h"
#include "ui/watchlist/QVWatchlistWnd.h"
#include "ui/watchlist/UIState.h"
#include "ui/watchlist/WatchlistPages.h"
#include "ui/watchlist/WatchlistSymbolTable.h"
#include "tests/support/NoCurrentConfig.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeAccountServices.h"
#include "tests/support/FakeOrderEntryOutlet.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::BuildMessage;
using nbrt::Observer;

using nbui::frame::GroupManager;
using nbui::frame::QVDetachedFrame;
using nbui::frame::QVWnd;

using nbaccounts::Account;
using nbaccounts::SupervisorRegistry;
using nborders::Order;
using nborders::loe;
namespace AccountMessages = nbaccounts::AccountMessages;
using nbui::grid::COL_LAST_TRADE_PRICE;
using nbui::grid::COL_NET_OPENPL;
using nbui::grid::COL_ORDER_BP_UPDATING;
using nbui::grid::COL_ORDER_COST_UPDATING;
using nbui::grid::COL_ORDER_PRICE;
using nbui::grid::COL_ORDER_PRICE_UPDATING;
using nbui::grid::COL_ORDER_SIDE;
using nbui::grid::COL_ORDER_SIZE;
using nbui::grid::COL_SYMBOL;
using nbui::grid::ColumnDef;
using nbui::grid::ColumnIDPtr;
using nbui::grid::ColumnSpec;
using nbui::grid::ColumnedListBox;
using nbui::grid::RowData;
using nbui::grid::StringCell;
using nbui::watchlist::IndexWatchlistRow;
using nbui::watchlist::InstallListOrderEntryWnd;
using nbui::watchlist::LOEOrderTypeNames;
using nbui::watchlist::LOEPanelGrid;
using nbui::watchlist::LOESelectionShown;
using nbui::watchlist::LayoutListOrderEntry;
using nbui::watchlist::LayoutWatchlist;
using nbui::watchlist::ListCommandLauncher;
using nbui::watchlist::NBListOrderEntryWnd;
using nbui::watchlist::NBListOrderEntryWndImpl;
using nbui::watchlist::NaturalNameLess;
using nbui::watchlist::PanelTargetNames;
using nbui::watchlist::QVFormWatchlistBase;
using nbui::watchlist::QVFormWindowsLOECommands;
using nbui::watchlist::QVFormWindowsWatchlist;
using nbui::watchlist::QVFormWindowsWatchlistOptions;
using nbui::watchlist::QVWatchlistWnd;
using nbui::watchlist::QVWatchlistWndCommon;
using nbui::watchlist::SharedTerms;
using nbui::watchlist::TifDisplayText;
using nbui::watchlist::UIState;
using nbui::watchlist::WatchlistEditor;
using nbui::watchlist::WatchlistEnvironment;
using nbui::watchlist::WatchlistRow;
using nbui::watchlist::WatchlistSymbolTable;
namespace watchlist = nbui::watchlist;
using nbconfig::ConfigRow;
using nbconfig::LOECommand;
using nbconfig::LOEShared;
using nbconfig::ListOrderTimesInForce;
using nbconfig::QVConfig;
using nbconfig::Watchlist;
using nbconfig::WatchlistItem;
namespace AppMessages = nbconfig::AppMessages;
namespace watchlist_price = nbconfig::watchlist_price;
using plat::CMenu;
using plat::CWnd;
using plat::MF_BYPOSITION;
using plat::MF_GRAYED;
using plat::POINT;
using plat::RECT;
using nbui::draw::ClickText;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbui::controls::EditDrop;
using nbui::controls::GetDrawFont;
using nbui::controls::PointsToPixels;
using nbcommands::CommandEnvironment;
using nbcommands::CommandLOEMappable;

using nbui::html::HtmlDoc;
using nbui::html::MoveSelectedItems;

namespace DpiPoints = nbrt::DpiPoints;

namespace nb_adt = nbcommon::nb_adt;

namespace MarketData = nbsecmaster::MarketData;
using nbsecmaster::PermissionHolder;

namespace {

using Host = nbtest::PageHostWnd;  // hands the pages made on it the trader's configuration

// Type 1 is a symbol line and type 0 a divider with its caption in the symbol field.
WatchlistItem WlLine(const std::string& symbol, int32_t type = 1) { return WatchlistItem(symbol, type); }

// A leading '-' marks a divider and is cut off its caption. A symbol that itself starts with '-'
// therefore cannot be written with this helper.
Watchlist List(const std::string& name, std::initializer_list<const char*> lines) {
  Watchlist w(name);
  for (const char* line : lines)
    w.items.push_back(line[0] == '-' ? WlLine(line + 1, 0) : WlLine(line));
  return w;
}

// The fake backend, with the rectangles asked to be repainted (a whole window's as its
// client rectangle) kept per window.
struct RecordingFakeBackend : plat::WindowLayerFakeBackend {
  struct Invalidation {
    HWND hwnd = nullptr;
    bool whole = false;
    RECT rect{};
  };
  std::vector<Invalidation> invalidations;
  // A null rectangle means the whole window. It is stored with its client rectangle, so callers
  // can handle both kinds alike and still tell them apart by the flag. The call goes on to the
  // base backend, which keeps the normal repaint handling working.
  void InvalidatePeer(CWnd& wnd, const RECT* rect) override {
    Invalidation i{wnd.m_hWnd, rect == nullptr, {}};
    if (rect)
      i.rect = *rect;
    else
      wnd.GetClientRect(&i.rect);
    invalidations.push_back(i);
    plat::WindowLayerFakeBackend::InvalidatePeer(wnd, rect);
  }
  // Entries are matched by window handle, which separates the list's own repaints from those of
  // the window around it.
  std::vector<Invalidation> Of(const CWnd& wnd) const {
    std::vector<Invalidation> out;
    for (const auto& i : invalidations)
      if (i.hwnd == wnd.m_hWnd) out.push_back(i);
    return out;
  }
};

struct WatchlistWindowTest : testing::Test {
  // Members are built in declaration order, so this one stands first: the application and the main
  // thread are set up before the backend, the configuration and the host window come into being.
  // The comma expression exists for its calls; the value itself is just true.
  bool app = (plat::GuiApplication::EnsureCreated(), rt_test::AttachMain(), true);
  RecordingFakeBackend fake;
  plat::ManualUtcClock clock{1'700'000'000 * plat::kTicksPerSecond};
  nbtest::HandDrivenScheduler sched;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  Host host{&config};
  nbalerts::CacheMessageLog messageLog;  // handed to the windows: their lines reach the cache
  // The order entry outlet the windows are handed (their list commands confirm through it).
  nbtest::FakeOrderEntryOutlet outlet;
  // The fixture owns the windows through pointers, so a reference handed out by Open stays good
  // when more windows are added and the vector grows.
  std::vector<std::unique_ptr<QVWatchlistWndCommon>> windows;
  // The copy is taken while the members are built, before the constructor body replaces the hooks.
  // The destructor writes it back.
  WatchlistEnvironment savedEnv = WatchlistEnvironment::Instance();
  std::vector<std::string> boxes, mockTrades;
  std::vector<std::string> lookups;
  int beeps = 0;
  bool refuseLookups = false;
  uint32_t limit = 0;

  WatchlistWindowTest() {
    // Code that reads the global configuration finds the same object that the host hands to its
    // pages.
    QVConfig::current = &config;
    nbtest::TestGroups().Reset();
    plat::SetUtcClock(&clock);
    sched.Install();
    host.CWnd::Create(nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 1000, 800}, nullptr, 0);
    auto& env = WatchlistEnvironment::Instance();
    // Permission is answered at once, within the call. Every symbol that starts with "REF" is
    // refused: rfind with position 0 matches only at the beginning. An empty holder is skipped.
    env.checkPermission = [](QVWatchlistWndCommon&, const std::string& s, const PermissionHolder& holder) {
      if (holder) (*holder)(s, s.rfind("REF", 0) != 0);
    };
    env.messageBox = [this](const std::string& text) { boxes.push_back(text); };
    env.beep = [this] { ++beeps; };
    env.lookupOptionSymbol = [this](const std::string& text, std::function<void(const std::string&)> done, Observer*) {
      // The text is noted before the refusal is considered, so a refused lookup is recorded as
      // well.
      lookups.push_back(text);
      if (refuseLookups) return false;
      // The answer comes back before the call returns, and it is the same option symbol whatever
      // text was typed.
      done("!IBM 250117C150");
      return true;
    };
    env.openMockTrade = [this](nbui::frame::IWindowManager*, POINT, const std::string& symbol) {
      mockTrades.push_back(symbol);
    };
    env.quoteNotices = nullptr;
    auto& table = WatchlistSymbolTable::Instance();
    table.Reset();
    // Both functions read the member when they are called, so a test sets the limit in its first
    // line, after this constructor has run. A limit of 0 switches the limiting off.
    table.limit = [this] { return limit; };
    table.applyMaxLimits = [this] { return limit != 0; };
  }
  // The order matters. The windows go first, while the scheduler, the clock and the configuration
  // they use are still in place, then the pending work is run. Only then are the global hooks put
  // back. Left in place, they would point into a fixture that no longer exists.
  ~WatchlistWindowTest() override {
    for (auto& w : windows)
      if (w->GetSafeHwnd()) w->DestroyWindow();
    windows.clear();
    if (host.GetSafeHwnd()) host.DestroyWindow();
    Settle();
    WatchlistSymbolTable::Instance().Reset();
    WatchlistEnvironment::Instance() = savedEnv;
    nbtest::TestGroups().Reset();
    sched.Uninstall();
    plat::SetUtcClock(nullptr);
    QVConfig::current = nullptr;
  }

  void Settle() { sched.SettlePending(fake); }
  // Virtual time: the scheduler's tasks and the window timers (the settings apply) due by then.
  void Advance(int64_t milliseconds) {
    // Time moves in steps of 5 ms, so tasks armed by earlier tasks get their turn in between. A
    // request that is not a multiple of 5 is rounded up: 7 ms runs two steps.
    for (int64_t step = 0; step < milliseconds; step += 5) {
      // A millisecond is 10'000 clock ticks. The clock moves before the timers fire, so that a
      // task that reads the time finds its moment reached.
      clock.Advance(5 * 10'000);
      // The scheduler's timer may not exist yet, so it is checked before it is fired.
      if (sched.timer) sched.timer->Fire();
      fake.Advance(5);
      Settle();
    }
  }
  // The lists are merged into the stored map. One of the same name is replaced and the others
  // stay, so a test can store again to change a single list under an open window.
  void Store(std::initializer_list<Watchlist> lists) {
    UIState::Map map = UIState::Watchlists(&config);
    for (const Watchlist& w : lists) map[w.name] = w;
    UIState::SetWatchlists(&config, map);
  }
  // Creates, registers and configures a window the way a restored layout would, then gives it 60
  // ms. When it returns, the settings have been applied and the lines built.
  QVWatchlistWndCommon& Open(const std::string& settings = {}) {
    auto kind = std::make_shared<LayoutWatchlist>();
    kind->windowTypeName = "Watchlist";
    kind->parentWindow = &host;
    kind->rect = RECT{0, 0, 600, 400};
    windows.push_back(std::make_unique<QVWatchlistWnd>(nbtest::TestContext().WithMessageLog(messageLog).WithOrderEntry(outlet)));
    QVWatchlistWndCommon& w = *windows.back();
    EXPECT_TRUE(w.Create(kind));
    QVWnd::Register(&w);
    // Without a settings text the call is left out altogether, so the window starts as a new one
    // and picks its own list name.
    if (!settings.empty()) w.SetEmbedString(20, settings);
    Settle();
    Advance(60);
    return w;
  }
  // The place in the vector is looked up first, and erasing it deletes the object, so the
  // reference passed in is dead after this call. The time that follows lets the other windows
  // react to the closing.
  void Close(QVWatchlistWndCommon& w) {
    auto it = std::find_if(windows.begin(), windows.end(), [&](const auto& p) { return p.get() == &w; });
    if (w.GetSafeHwnd()) w.DestroyWindow();
    windows.erase(it);
    Settle();
    Advance(60);
  }
  // The symbols of the grid's lines in line order ("--" before a divider's caption).
  static std::vector<std::string> Lines(QVWatchlistWndCommon& w) {
    std::vector<std::string> out;
    // Shown rows that are not watchlist lines fail the cast and are skipped.
    for (const auto& [line, row] : w.GetShownRows())
      if (const auto* r = dynamic_cast<const WatchlistRow*>(row.get()))
        out.push_back(r->item.type == 0 ? "--" + r->item.symbol : r->item.symbol);
    return out;
  }
  // A list that is not stored and a stored list without items both give an empty result. Tests
  // that care about the difference ask the map with count.
  std::vector<std::string> StoredSymbols(const std::string& name) {
    std::vector<std::string> out;
    auto it = UIState::Watchlists(&config).find(name);
    if (it == UIState::Watchlists(&config).end()) return out;
    for (const WatchlistItem& i : it->second.items) out.push_back(i.type == 0 ? "--" + i.symbol : i.symbol);
    return out;
  }
  // Finds the first line with the symbol; a second line of the same symbol is not reachable this
  // way. The answer is null when no line has it, so tests either know that the line exists or
  // check.
  static std::shared_ptr<WatchlistRow> RowOf(QVWatchlistWndCommon& w, const std::string& symbol) {
    for (const auto& row : w.impl->lines)
      if (row->item.symbol == symbol) return row;
    return nullptr;
  }
  void Type(QVWatchlistWndCommon& w, const std::string& text) {
    // The text is set directly and followed by the command that Enter sends, so the entry rules
    // are tested without key handling.
    w.impl->entryBox->SetWindowText(text.c_str());
    w.SendMessage(WM_COMMAND, QVWatchlistWndCommon::kCmdStockEnter, 0);
    Settle();
    Advance(60);
  }
  // The first symbol goes through SelectRow and the others are added to it. The order given here
  // is the order of clicking, not the order of the lines.
  void Select(QVWatchlistWndCommon& w, std::initializer_list<const char*> symbols) {
    bool first = true;
    for (const char* s : symbols) {
      if (first)
        w.SelectRow(RowOf(w, s), false);
      else
        w.AddRowToSelection(RowOf(w, s), true);
      first = false;
    }
    Settle();
  }
  NBListOrderEntryWnd& OpenListOrderEntry(const std::string& settings = {}, bool paste = false) {
    auto kind = std::make_shared<LayoutListOrderEntry>();
    kind->windowTypeName = "List Order Entry";
    kind->parentWindow = &host;
    kind->rect = RECT{0, 0, 600, 400};
    // The flag goes into the layout before Create, since the window decides about the paste while
    // it is loading.
    kind->pasteOnLoad = paste;
    windows.push_back(std::make_unique<NBListOrderEntryWnd>(nbtest::TestContext().WithMessageLog(messageLog).WithOrderEntry(outlet)));
    // The cast is sound because the window was created as this type on the line before.
    auto& loe = static_cast<NBListOrderEntryWnd&>(*windows.back());
    EXPECT_TRUE(loe.Create(kind));
    QVWnd::Register(&loe);
    if (!settings.empty()) loe.SetEmbedString(20, settings);
    Settle();
    Advance(60);
    return loe;
  }
  // The text goes through the clipboard and the window's own command, so the choice between a
  // plain paste and an order-line paste is part of what is tested.
  void Paste(QVWatchlistWndCommon& w, const std::string& text) {
    plat::SetClipboardText(text);
    w.SendMessage(WM_COMMAND, QVWatchlistWndCommon::kCmdPaste, 0);
    Settle();
    Advance(60);
  }
};

// The list's pixels over its client area as a paint of the rectangle draws them.
struct ListPicture {
  // Holds one colour value for each client pixel, row by row. Two pictures can be compared as a
  // whole, and one of them can be patched rectangle by rectangle.
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  static ListPicture Of(ColumnedListBox& box) {
    RECT client{};
    box.CListBox::GetClientRect(&client);
    ListPicture p;
    p.width = client.right - client.left;
    p.height = client.bottom - client.top;
    p.pixels.assign(static_cast<size_t>(p.width) * p.height, 0);
    p.Repaint(box, client);
    return p;
  }
  void Repaint(ColumnedListBox& box, const RECT& rect) {
    // The rectangle is clipped to the client area first. A whole line's rectangle may reach to the
    // horizontal extent, past the right edge, and unclipped it would write beyond its row in the
    // pixel array.
    const RECT r{std::max<LONG>(rect.left, 0), std::max<LONG>(rect.top, 0), std::min<LONG>(rect.right, width),
                 std::min<LONG>(rect.bottom, height)};
    // A rectangle wholly outside the client area has nothing left after clipping, and no canvas is
    // made for it.
    if (r.right <= r.left || r.bottom <= r.top) return;
    // The canvas covers only the clipped rectangle. Its pixels are therefore counted from r's
    // corner, while the picture counts from the client's: with r at (50, 16), canvas pixel 0
    // belongs to x 50, y 16.
    nbui::draw::Canvas canvas(r);
    box.Draw(canvas);
    const nbui::draw::BitmapBits& bits = canvas.Target();
    for (LONG y = r.top; y < r.bottom; ++y)
      for (LONG x = r.left; x < r.right; ++x)
        pixels[static_cast<size_t>(y) * width + x] = bits.pixels[(y - r.top) * bits.GetWidth() + (x - r.left)];
  }
};

TEST_F(WatchlistWindowTest, AQuoteChangeRepaintsOnlyTheCellsThatChangedAndTheyDrawAsAWholeRepaint) {
  Store({List("L", {"IBM", "MSFT", "AAPL"})});
  QVWatchlistWndCommon& w = Open("V1:WL:L,HLT:1,HLTDUR:5");
  auto& g = w.GridImpl();
  ASSERT_TRUE(g.list && g.list->GetSafeHwnd());
  ColumnedListBox& box = *g.list;
  // The new figures go straight into the line's market data record; the message only names the
  // symbol. The window has to read the record and find out for itself which cells differ.
  const auto send = [&](const std::string& symbol, double last, int32_t flags) {
    auto& data = *RowOf(w, symbol)->GetSymbolData()->marketData->impl;
    data.last = last;
    data.tradeFlags = flags;
    // The buffer owns the message, and u merely points into it. It has to outlive the
    // HandleMessage call, which it does as a local of this function.
    auto m = NBPtr::buffer_ptr::Adopt(BuildMessage<QuoteMessages::MsgRspL1Update>());
    auto* u = static_cast<QuoteMessages::MsgRspL1Update*>(const_cast<Message*>(Message::FromItem(m.get())));
    u->text = symbol;
    w.HandleMessage(u);
  };
  // Each line gets a first price before the cases start. The trade tested later then has a
  // previous price to be compared with; a first trade would bring no highlight.
  for (const char* symbol : {"IBM", "MSFT", "AAPL"}) send(symbol, 101, 0);
  Advance(60);
  // The cells of a line in the shown columns, by column.
  const auto cellsOf = [&](const std::string& symbol, std::vector<ColumnIDPtr> columns) {
    std::vector<std::vector<LONG>> out;
    RECT line{};
    box.GetItemRect(box.IndexOfRow(RowOf(w, symbol)), &line);
    for (size_t i = 0; i < g.shownSpecs.size(); ++i)
      if (columns.empty() || std::find(columns.begin(), columns.end(), g.shownSpecs[i].id) != columns.end())
        out.push_back({g.spans[i].first, line.top, g.spans[i].second, line.bottom});
    // An empty column list asks for the whole line. It is taken to the horizontal extent when that
    // lies further right than the item's rectangle.
    if (columns.empty()) out = {{line.left, line.top, std::max<LONG>(line.right, box.GetHorizontalExtent()), line.bottom}};
    return out;
  };
  // Of the default columns only the last price follows the figures sent.
  const std::vector<ColumnIDPtr> figures{COL_LAST_TRADE_PRICE};
  struct Case {
    const char* what;
    std::function<void()> change;
    std::vector<std::vector<LONG>> expected;  // the list's repainted rectangles
    bool wholeList = false;
  };
  // The expected rectangles are worked out here, before any change runs, while the changes run
  // later in this order. Each case builds on the one before it: the second sends the same figures
  // as the first, and the fourth waits for the highlight of the third to end.
  const Case cases[] = {
      // (Texts of another length: the tests' text renderer draws a box a character.)
      {"a new last price: its cell alone", [&] { send("IBM", 1000.5, 0); }, cellsOf("IBM", figures)},
      {"the same figures again: nothing", [&] { send("IBM", 1000.5, 0); }, {}},
      {"a trade's highlight colours the whole line", [&] { send("MSFT", 103, 1); }, cellsOf("MSFT", {})},
      {"the highlight's end", [&] { Advance(5000); }, cellsOf("MSFT", {})},
      {"two lines at once", [&] { send("IBM", 99, 0); send("AAPL", 98, 0); },
       [&] {
         auto both = cellsOf("IBM", figures);
         for (auto& c : cellsOf("AAPL", figures)) both.push_back(c);
         return both;
       }()},
      {"a line inside a run of selected lines: the list", [&] {
         Select(w, {"IBM", "MSFT"});
         // Selecting the lines causes repaints of its own. They are cleared here, so that only the
         // repaint caused by the quote is judged.
         fake.invalidations.clear();
         send("IBM", 97, 0);
       }, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The picture of the state before the change is patched below with just the rectangles that
    // were invalidated. If it then equals a fresh full picture, no changed pixel was left out.
    ListPicture shown = ListPicture::Of(box);
    fake.invalidations.clear();
    c.change();
    Advance(60);
    std::vector<std::vector<LONG>> repainted;
    bool wholeList = false;
    for (const auto& i : fake.Of(box)) {
      wholeList |= i.whole;
      repainted.push_back({i.rect.left, i.rect.top, i.rect.right, i.rect.bottom});
      shown.Repaint(box, i.rect);
    }
    EXPECT_EQ(wholeList, c.wholeList);
    if (!c.wholeList) {
      // A repaint of the surrounding window would redraw the list too and hide a missing cell, so
      // none may have been asked for.
      EXPECT_TRUE(fake.Of(w).empty()) << "the window was repainted whole";
      // Both sides are sorted because the order in which the cells were reported does not matter,
      // only which ones and how often.
      std::sort(repainted.begin(), repainted.end());
      auto expected = c.expected;
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(repainted, expected);
    }
    const ListPicture whole = ListPicture::Of(box);
    // The vectors are compared inside EXPECT_TRUE. An EXPECT_EQ would try to print the pixel
    // values when it fails.
    EXPECT_TRUE(shown.pixels == whole.pixels) << "the repainted cells draw otherwise than a whole repaint";
  }
}

TEST_F(WatchlistWindowTest, TheWindowsDirtyLinesWaitForOneTimerTogether) {
  Store({List("A", {"IBM"}), List("B", {"MSFT"})});
  QVWatchlistWndCommon& a = Open("V1:WL:A");
  QVWatchlistWndCommon& b = Open("V1:WL:B");
  Advance(100);
  // The counters are read after everything from opening has settled, so the differences below come
  // from the two marks alone.
  const int64_t aBefore = a.impl->updates, bBefore = b.impl->updates;
  a.impl->MarkDirty(RowOf(a, "IBM"));
  // The second window is marked 10 ms after the first. With a timer of its own it would be updated
  // later than the first.
  Advance(10);
  b.impl->MarkDirty(RowOf(b, "MSFT"));
  // Steps of 5 ms stop at the first window's update, after 100 ms at most. The second window's
  // counter is read at that same moment, which is what proves the shared run.
  for (int step = 0; step < 20 && a.impl->updates == aBefore; ++step) Advance(5);
  EXPECT_EQ(a.impl->updates, aBefore + 1);
  EXPECT_EQ(b.impl->updates, bBefore + 1) << "the second window's lines wait for a timer of their own";
  // A window closed while it waits leaves the others' run.
  a.impl->MarkDirty(RowOf(a, "IBM"));
  b.impl->MarkDirty(RowOf(b, "MSFT"));
  // Close advances the time itself, so the pending run takes place inside it. The second window
  // reaches its second update although the window marked before it is gone.
  Close(a);
  EXPECT_EQ(b.impl->updates, bBefore + 2);
}

TEST_F(WatchlistWindowTest, WithASumLineTheSettingsApplyOnce) {
  // Counts each settings apply and then does the real work. The window is built by hand below
  // because Open makes a plain watchlist window.
  struct Counting : QVWatchlistWnd {
    using QVWatchlistWnd::QVWatchlistWnd;
    int applies = 0;
    void UpdateWnd() override {
      ++applies;
      QVWatchlistWnd::UpdateWnd();
    }
  };
  Store({List("L", {"IBM", "MSFT"})});
  auto kind = std::make_shared<LayoutWatchlist>();
  kind->windowTypeName = "Watchlist";
  kind->parentWindow = &host;
  kind->rect = RECT{0, 0, 600, 400};
  // The raw pointer is kept to reach the counter; the vector takes over ownership on the next
  // line, so the fixture closes this window like the others.
  auto* counting = new Counting(nbtest::TestContext());
  windows.emplace_back(counting);
  ASSERT_TRUE(counting->Create(kind));
  QVWnd::Register(counting);
  counting->SetEmbedString(20, "V1:WL:L,SUM:1");
  Settle();
  Advance(60);
  // The test means nothing without a sum line, so its presence is checked before counting starts.
  ASSERT_EQ(counting->GetFooterRowCount(), 1);
  // The applies that belong to opening are dropped. A sum line that set off another apply whenever
  // it was computed would show up in the quiet 300 ms that follow.
  counting->applies = 0;
  Advance(300);
  EXPECT_EQ(counting->applies, 0) << "the window keeps applying its settings";
  counting->UpdateWnd();
  Advance(300);
  // Exactly one is the explicit call. A second one would mean that the apply had armed itself
  // again.
  EXPECT_EQ(counting->applies, 1) << "asked for, they apply once";
}

// The settings book lists the window's own pages first, then the base pages, and opens on
// "Watchlist" when no page is named.
TEST_F(WatchlistWindowTest, ItsSettingsBookListsItsOwnPagesFirstAndOpensOnWatchlist) {
  // The grid's pages are made by functions registered for the whole process. They are installed
  // here and cleared on the last line, so other tests start without them.
  nbui::grid::InstallGridSettingsPages();
  QVWatchlistWndCommon& w = Open();
  std::vector<std::string> want{"Watchlist", "Options", "Columns", "Style"};
  // The base pages are asked for and not written out, so this test is about the order and need not
  // change when a base page is added.
  for (const auto& [name, p] : nbui::frame::MakeWindowSettingsPages(w)) want.push_back(name);
  std::vector<std::string> names;
  for (const auto& [name, p] : w.CreateSettingsForm()) names.push_back(name);
  EXPECT_EQ(names, want);
  EXPECT_EQ(w.GetMainSettingsPage(), "Watchlist");
  nbui::grid::GridSettingsPageMakers::Instance() = {};
}

// A new standard watchlist's columns, captions and widths in points; "Default" is its copy.
TEST_F(WatchlistWindowTest, TheStandardWatchlistSetAndItsDefaultCopy) {
  struct Want {
    const char* id;
    const char* caption;
    double width;
  };
  // Column identities by their registered names (without the "COL_" prefix).
  const Want want[] = {{"SYMBOL", "Symbol", 72},
                       {"LAST_TRADE_PRICE", "Last Price", 90},
                       {"CHANGE", "+/- Stock", 75},
                       {"PREVIOUS_CLOSE", "Close", 90},
                       {"CHANGE_PERCENT_CLOSE", "+/-% From Close", 75}};
  LayoutWatchlist kind;
  for (const char* set : {"Standard Watchlist", "Default"}) {
    const auto& columns = kind.columnSets.at(set);
    // An ASSERT, because the loop below indexes the table of expected columns by position and must
    // not run past it.
    ASSERT_EQ(columns.size(), std::size(want)) << set;
    // Position counts as well as content: the index pairs each column with its expected entry, so
    // two columns that changed places would fail.
    for (size_t i = 0; i < columns.size(); ++i) {
      EXPECT_EQ(columns[i].GetIdName(), want[i].id) << set << " " << i;
      EXPECT_EQ(columns[i].caption, want[i].caption) << set << " " << i;
      EXPECT_EQ(columns[i].width, want[i].width) << set << " " << want[i].caption;
      EXPECT_EQ(columns[i].sort, 1) << set << " " << want[i].caption;
    }
  }
}

TEST_F(WatchlistWindowTest, ANewWindowTakesTheFirstFreeListName) {
  // The names in use are the bare one and number 2; there is no number 1. The first free name is
  // therefore number 3.
  Store({List("Watchlist", {"IBM"}), List("Watchlist 2", {"MSFT"})});
  QVWatchlistWndCommon& w = Open();
  EXPECT_EQ(w.impl->WL.value, "Watchlist 3");
  EXPECT_EQ(w.GetWindowName(), "Watchlist 3") << "the window takes its list's name";
  EXPECT_TRUE(UIState::Watchlists(&config).count("Watchlist 3")) << "a new name starts as an empty stored list";
  // A name shown by an open window is taken even while its stored list is empty.
  QVWatchlistWndCommon& second = Open();
  EXPECT_EQ(second.impl->WL.value, "Watchlist 4");
}

TEST_F(WatchlistWindowTest, TheWindowHoldsAPlainUnselectableRowOfKindSevenOutsideItsLines) {
  Store({List("Tech", {"IBM"})});
  QVWatchlistWndCommon& w = Open("V1:WL:Tech");
  // The row is held next to the lines, not among them. Its kind and its not being selectable are
  // checked here, and the loop compares addresses, since a copy in the lines would be a different
  // thing.
  const std::shared_ptr<RowData>& plain = w.impl->plainRow;
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->GetKind(), 7);
  EXPECT_FALSE(plain->IsSelectable());
  for (const auto& line : w.impl->lines) EXPECT_NE(line.get(), plain.get());
}

TEST_F(WatchlistWindowTest, LinesComeFromTheStoredListWithDividersAndData) {
  // One symbol starts with the letters that the permission hook refuses, so the list holds
  // permitted lines, a refused line, dividers and an index line together.
  Store({List("Tech", {"-Big", "MSFT", "IBM", "REFUSED", "-Index", ".SPX"})});
  QVWatchlistWndCommon& w = Open("V1:WL:Tech");
  EXPECT_EQ(Lines(w), (std::vector<std::string>{"--Big", "MSFT", "IBM", "REFUSED", "--Index", ".SPX"}));
  EXPECT_EQ(w.GetWindowName(), "Tech");
  // Dividers take odd section numbers, the lines between two of them one even number.
  EXPECT_EQ(RowOf(w, "Big")->sectionNumber, 1);
  EXPECT_EQ(RowOf(w, "IBM")->sectionNumber, 2);
  EXPECT_EQ(RowOf(w, "Index")->sectionNumber, 3);
  EXPECT_EQ(RowOf(w, ".SPX")->sectionNumber, 4);
  EXPECT_TRUE(nb_adt::is<IndexWatchlistRow>(*RowOf(w, ".SPX")));
  // Permitted symbols receive their record; a refused one stays without data.
  EXPECT_NE(RowOf(w, "IBM")->GetSymbolData(), nullptr);
  EXPECT_EQ(RowOf(w, "REFUSED")->GetSymbolData(), nullptr);
  // A refusal takes away the data, not the line. The user goes on seeing what the list contains.
  EXPECT_EQ(RowOf(w, "REFUSED")->GetCell(COL_SYMBOL)->GetText(), "REFUSED") << "its symbol still shows";
  // The selected symbol lines' market data, in list order.
  Select(w, {"IBM", "MSFT", "REFUSED"});
  std::vector<std::shared_ptr<MarketData::Data>> selected;
  w.GetSelectedSymbolData(selected);
  ASSERT_EQ(selected.size(), 2u) << "the refused line has none";
  EXPECT_EQ(selected[0]->GetSymbol(), "MSFT");
  EXPECT_EQ(selected[1]->GetSymbol(), "IBM");
  // An apply with the same list reuses every line.
  const auto before = w.impl->lines;
  w.UpdateWnd();
  Advance(60);
  EXPECT_EQ(w.impl->lines, before);
  // Another list makes the lines again; lines of items still there are reused.
  Store({List("Tech", {"-Big", "MSFT", "AAPL", "IBM"})});
  Advance(60);
  EXPECT_EQ(Lines(w), (std::vector<std::string>{"--Big", "MSFT", "AAPL", "IBM"}));
  // Index 2 was the line's old place, after the divider and one symbol. The same row object now
  // stands at position 3, since a new symbol came in before it. Reuse keeps the row, while its
  // position is written anew.
  EXPECT_EQ(RowOf(w, "IBM"), before[2]);
  EXPECT_EQ(RowOf(w, "IBM")->position, 3);
}

TEST_F(WatchlistWindowTest, TypedSymbolsGoIntoTheFocusedSectionOnce) {
  Store({List("L", {"BBB", "AAA", "CCC"})});
  QVWatchlistWndCommon& w = Open("V1:WL:L");
  // The focused line decides where a typed symbol goes, so it is set before typing.
  Select(w, {"CCC"});
  Type(w, "IBM");
  EXPECT_EQ(StoredSymbols("L"), (std::vector<std::string>{"BBB", "AAA", "IBM", "CCC"})) << "before the focused line";
  EXPECT_EQ(Lines(w), StoredSymbols("L"));
  Type(w, "IBM");
  EXPECT_EQ(StoredSymbols("L").size(), 4u) << "already in the section";
  // Selecting a null row takes the focus away, which sends the next typed symbol to the end of the
  // list.
  w.SelectRow(nullptr, false);
  Settle();
  Type(w, "XYZ");
  EXPECT_EQ(StoredSymbols("L").back(), "XYZ") << "appended without a focused line";
  // Text with a blank, comma, apostrophe, slash or hyphen goes to the option lookup.
  Type(w, "IBM JAN 150 C");
  EXPECT_EQ(lookups, std::vector<std::string>{"IBM JAN 150 C"});
  EXPECT_EQ(StoredSymbols("L").back(), "!IBM 250117C150");
  refuseLookups = true;
  // A hyphen sends the text to the lookup too. The lookup now refuses, so nothing is stored and
  // the user hears a beep.
  Type(w, "IBM-X");
  EXPECT_EQ(beeps, 1) << "a refused lookup beeps";
  // 36 characters is the first length that is refused. The size stays at 6: three lines at the
  // start, two typed symbols and one from the lookup.
  Type(w, std::string(36, 'A'));
  EXPECT_EQ(StoredSymbols("L").size(), 6u) << "more than 35 characters";
  // The box is emptied even after a refused entry, so a rejected text does not stay in front of
  // the next one.
  EXPECT_EQ(w.impl->entryBox->GetWindowTextString(), "") << "the box is emptied";
}

TEST_F(WatchlistWindowTest, ListModesFollowTheGroupAndSetUpLinking) {
  Store({List("A", {"IBM", "MSFT"}), List("B", {"AAPL", "IBM"}), List("C", {"XYZ"})});
  QVWatchlistWndCommon& w = Open("V1:WL:A,LISTMODE:1");
  EXPECT_EQ(w.GetLinkMode(), 3);
  EXPECT_TRUE(w.HasUnlinkAllItem());
  // The checks that follow go through the group pointer, so a missing group has to end the test
  // here.
  ASSERT_TRUE(w.GetGroup()) << "mode 1 keeps a group (a new one when it has none)";
  EXPECT_EQ(w.GetSymbolSource(), w.impl.get());
  // Selecting a line sets the group's symbol; the group's symbol selects its line.
  Select(w, {"MSFT"});
  EXPECT_EQ(w.GetGroup()->GetSymbol(), "MSFT");
  // The group is told directly, as another linked window would do it. The focus is checked only
  // after some time has passed, because the window follows in a later task.
  w.GetGroup()->SetSymbol("IBM", 0, "", {});
  Advance(60);
  EXPECT_EQ(w.GetFocusedRow().second, RowOf(w, "IBM"));

  // Mode 2: one line, the group's symbol; typing sets it.
  QVWatchlistWndCommon& two = Open("V1:LISTMODE:2");
  EXPECT_EQ(two.GetLinkMode(), 1);
  EXPECT_TRUE(two.HasLinkItems());
  ASSERT_TRUE(two.GetGroup());
  EXPECT_EQ(two.GetGroup()->GetNumber(), 0) << "a window without a group joins group 0";
  EXPECT_TRUE(two.impl->SI.value) << "the box is always shown";
  // In this mode the typed text becomes the group's symbol. The line then appears because the
  // window shows that symbol, not because a list was edited.
  Type(two, "GE");
  EXPECT_EQ(nbtest::TestGroups().GetGroup(0)->GetSymbol(), "GE");
  EXPECT_EQ(Lines(two), std::vector<std::string>{"GE"});

  // Mode 5: the last list by name that holds the symbol, else the symbol alone.
  QVWatchlistWndCommon& five = Open("V1:LISTMODE:5");
  // Two lists hold this symbol, and the one that comes last by name is shown, with all its lines
  // and not just the matching one.
  nbtest::TestGroups().GetGroup(0)->SetSymbol("IBM", 0, "", {});
  Advance(60);
  EXPECT_EQ(Lines(five), (std::vector<std::string>{"AAPL", "IBM"}));
  // No stored list holds this symbol, so the window falls back to a single line for it.
  nbtest::TestGroups().GetGroup(0)->SetSymbol("T", 0, "", {});
  Advance(60);
  EXPECT_EQ(Lines(five), std::vector<std::string>{"T"});

  // Back to mode 0: the window leaves its group and links to nothing.
  w.impl->LISTMODE.Set(0);
  w.UpdateWnd();
  Advance(60);
  EXPECT_FALSE(w.GetGroup());
  EXPECT_EQ(w.GetLinkMode(), 0);
  EXPECT_EQ(w.GetSymbolSource(), nullptr);
}

TEST_F(WatchlistWindowTest, ShowingTheBoxAddsASymbolColumnWhenThereIsNone) {
  QVWatchlistWndCommon& w = Open();
  auto& style = w.GridImpl().style;
  // The column set has no symbol column on purpose, because the entry box needs one for its place
  // in the header.
  style.COLS.Set({ColumnSpec(COL_LAST_TRADE_PRICE, "Last", 90)});
  w.impl->SI.Set(false);
  w.UpdateWnd();
  Advance(60);
  // While the box is hidden there is no column that carries it.
  EXPECT_EQ(w.impl->entryColumn, nullptr);
  w.SendMessage(WM_COMMAND, QVWatchlistWndCommon::kCmdShowInput, 0);
  Advance(60);
  // The missing column is put in front of the existing one, not behind it, with its own caption
  // and a width of 75.
  ASSERT_EQ(style.COLS.value.size(), 2u);
  EXPECT_EQ(style.COLS.value[0].id, COL_SYMBOL);
  EXPECT_EQ(style.COLS.value[0].caption, "Symbol");
  EXPECT_EQ(style.COLS.value[0].width, 75);
  EXPECT_TRUE(w.impl->SI.value);
  EXPECT_EQ(w.impl->entryColumn, COL_SYMBOL) << "the box sits in the symbol column's header";
  // With the header hidden the command shows both.
  style.HV.Set(false);
  w.impl->SI.Set(false);
  w.SendMessage(WM_COMMAND, QVWatchlistWndCommon::kCmdShowInput, 0);
  Advance(60);
  EXPECT_TRUE(style.HV.value);
  EXPECT_TRUE(w.impl->SI.value);
}

TEST_F(WatchlistWindowTest, TradeHighlightsLastTheirDurationAndAnOlderCallClearsANewerOne) {
  Store({List("L", {"IBM"})});
  QVWatchlistWndCommon& w = Open("V1:WL:L,HLT:1,HLTDUR:5");
  auto row = RowOf(w, "IBM");
  // Later lines go through the row and its market data, so both are required before the test
  // continues.
  ASSERT_TRUE(row && row->GetSymbolData());
  auto& data = *row->GetSymbolData()->marketData->impl;
  // Every call counts as a trade, because flag 1 is set each time. Only the price decides between
  // up and down.
  const auto update = [&](double last) {
    data.last = last;
    data.tradeFlags = 1;
    auto m = NBPtr::buffer_ptr::Adopt(BuildMessage<QuoteMessages::MsgRspL1Update>());
    auto* u = static_cast<QuoteMessages::MsgRspL1Update*>(const_cast<Message*>(Message::FromItem(m.get())));
    u->text = "IBM";
    w.HandleMessage(u);
  };
  update(10);  // the first trade: nothing to compare with
  // 30 ms is enough for the batched line update that sets the colours, and short enough to stay
  // far from the end of the 5 seconds.
  Advance(30);
  EXPECT_FALSE(row->Highlighted());
  // The colours set here start the first of two timers. It is due 5 seconds from now, whatever
  // happens to the row in between.
  update(10.5);
  Advance(30);
  EXPECT_EQ(row->highlightBackground, QVWatchlistWndCommon::kUpBackground);
  EXPECT_EQ(row->highlightText, QVWatchlistWndCommon::kHighlightText);
  Advance(2000);
  update(10.25);  // a newer highlight two seconds later
  Advance(30);
  EXPECT_EQ(row->highlightBackground, QVWatchlistWndCommon::kDownBackground);
  // The first highlight's call comes five seconds after it and clears the newer colours.
  Advance(3000);
  EXPECT_FALSE(row->Highlighted());
  // The newer one's call finds the row gone from the set and does nothing.
  Advance(2100);
  EXPECT_FALSE(row->Highlighted());
  update(10.75);
  Advance(30);
  // Together with the 30 ms before it this makes 4.93 seconds, just short of the end. The next 200
  // ms lead to 5.13, just beyond it.
  Advance(4900);
  EXPECT_TRUE(row->Highlighted()) << "a highlight alone lasts its whole time";
  Advance(200);
  EXPECT_FALSE(row->Highlighted());
}

TEST_F(WatchlistWindowTest, TheRowLimitAdmitsTheFirstSymbolsAndAFreedPlaceGoesToAWaiter) {
  limit = 100;
  Watchlist big("Big"), small("Small");
  // Numbers from 1000 to 1149 all have four digits, so the symbols' order as text is the same as
  // their order as numbers. The list is 50 symbols over the limit.
  for (int i = 0; i < 150; ++i) big.items.push_back(WlLine("S" + std::to_string(1000 + i)));
  for (int i = 0; i < 3; ++i) small.items.push_back(WlLine("T" + std::to_string(i)));
  Store({big, small});
  QVWatchlistWndCommon& w = Open("V1:WL:Big");
  // A line has a data record only when its symbol was let in, so counting the records counts the
  // permitted symbols.
  const auto withData = [](QVWatchlistWndCommon& window) {
    return std::count_if(window.impl->lines.begin(), window.impl->lines.end(),
                         [](const auto& r) { return r->GetSymbolData() != nullptr; });
  };
  // All 150 lines stand in the window. The limit holds back data, not lines.
  EXPECT_EQ(w.impl->lines.size(), 150u);
  EXPECT_EQ(withData(w), 100);
  ASSERT_EQ(boxes.size(), 1u) << "one message box";
  EXPECT_EQ(boxes[0], watchlist::LimitMessage(100));
  // Further refusals show nothing more until a list changes.
  w.SendMessage(WM_COMMAND, QVWatchlistWndCommon::kCmdRefreshSymbols, 0);
  Advance(60);
  EXPECT_EQ(boxes.size(), 1u);
  QVWatchlistWndCommon& other = Open("V1:WL:Small");
  // The places are shared by all windows, so the three symbols of the small list get nothing
  // although that window is far below the limit.
  EXPECT_EQ(withData(other), 0);
  // Closing the window that holds the permitted symbols lets the waiting ones in.
  Close(w);
  // The 50 symbols that queued ahead of these three belonged to the closed window and leave the
  // queue with it. Otherwise they would be served first and would take places for nobody.
  EXPECT_EQ(withData(other), 3);
}

TEST_F(WatchlistWindowTest, CopyTakesTheChosenColumnsOfSymbolLines) {
  Store({List("L", {"-Tech", "IBM", "MSFT"})});
  // The divider and the sum line are there to be left out: both show in the window, and neither
  // may appear in the copied text.
  QVWatchlistWndCommon& w = Open("V1:WL:L,SUM:1");
  // The side column carries the caption "Last" on purpose. The copied header then shows whether
  // the caption or the column's identity is used.
  w.GridImpl().style.COLS.Set({ColumnSpec(COL_SYMBOL, "Symbol", 72), ColumnSpec(COL_ORDER_SIDE, "Last", 90)});
  w.UpdateWnd();
  Advance(60);
  Select(w, {"IBM", "MSFT"});
  w.SendMessage(WM_COMMAND, QVWatchlistWndCommon::kCmdCopy, 0);
  // The default copies the symbol alone, without a header line, and ends each line with a break,
  // the last one too.
  EXPECT_EQ(plat::GetClipboardText(), "IBM\r\nMSFT\r\n");
  EXPECT_EQ(w.impl->CCS.value, "N{symbol") << "the default is stored";
  // The text starts with Y or N for the header line, followed by the column captions, each behind
  // a '{'. Upper and lower case do not matter in finding the columns, and the header is written in
  // small letters.
  w.impl->CCS.Set("Y{Symbol{Last");
  w.SendMessage(WM_COMMAND, QVWatchlistWndCommon::kCmdCopyAll, 0);
  EXPECT_EQ(plat::GetClipboardText(), "symbol\tlast\r\nIBM\tBuy\r\nMSFT\tBuy\r\n") << "no divider, no sum line";
  // A tab or line break inside a cell is written as a blank.
  RowOf(w, "IBM")->SetCell(COL_ORDER_SIDE, std::make_shared<StringCell>("a\tb\nc"));
  EXPECT_EQ(w.CopyText({RowOf(w, "IBM")}), "symbol\tlast\r\nIBM\ta b c\r\n");
}

TEST_F(WatchlistWindowTest, PlainPasteAddsNewSymbolsInTheirOrder) {
  Store({List("L", {"BBB", "AAA", "CCC"})});
  QVWatchlistWndCommon& w = Open("V1:WL:L");
  // With no line focused and no menu line, new symbols go to the end in the order of the text. The
  // trailing line break adds no empty symbol.
  Paste(w, "ibm msft\r\n");
  EXPECT_EQ(StoredSymbols("L"), (std::vector<std::string>{"BBB", "AAA", "CCC", "IBM", "MSFT"}));
  Paste(w, "GE");
  EXPECT_EQ(StoredSymbols("L").back(), "GE") << "one symbol without a line end";
  // Both symbols are in the list already, and one even stands twice in the text, so the count
  // stays at 6.
  Paste(w, "IBM AAA IBM");
  EXPECT_EQ(StoredSymbols("L").size(), 6u) << "nothing new";
  // The leading blank makes the whole text invalid. The user gets a message and the list is left
  // alone.
  Paste(w, " XYZ");
  EXPECT_EQ(boxes, std::vector<std::string>{watchlist::kBlankSymbolMessage});
  EXPECT_EQ(StoredSymbols("L").size(), 6u);
  // At a menu line every symbol goes in front of whatever stands there: reverse order.
  w.GridImpl().menuRow = RowOf(w, "AAA");
  Paste(w, "T1 T2");
  EXPECT_EQ(StoredSymbols("L"), (std::vector<std::string>{"BBB", "T2", "T1", "AAA", "CCC", "IBM", "MSFT", "GE"}));
  // Cleared again, because a menu line that is still set would draw the next paste to its place as
  // well.
  w.GridImpl().menuRow.reset();
  Paste(w, "MiXed");
  EXPECT_EQ(StoredSymbols("L").back(), "MiXed") << "mixed case keeps its case";
}

TEST_F(WatchlistWindowTest, OrderLinePasteSetsTermsByHeaderOrByWhatTheFieldsLookLike) {
  Store({List("L", {"IBM", "MSFT"})});
  QVWatchlistWndCommon& w = Open("V1:WL:L");
  // Reads the item afresh from the stored map at every call. An unknown symbol gives a default
  // item, so a paste that stored nothing shows up as wrong figures.
  const auto item = [&](const std::string& symbol) {
    for (const WatchlistItem& i : UIState::Watchlists(&config).at("L").items)
      if (i.symbol == symbol) return i;
    return WatchlistItem();
  };
  // The header names the columns, so the size may carry a thousands comma: "1,000" is stored as
  // 1000.
  Paste(w, "Symbol\tOrder Size\tOrder Side\r\nIBM\t1,000\tSell\r\n");
  EXPECT_EQ(item("IBM").size, 1000);
  EXPECT_EQ(item("IBM").side, 1);
  // Without a header each field is judged by its looks: a whole number is the size, a word the
  // side, and a number with a decimal point or a base name the price. The second line has the
  // first one's symbol in small letters and is ignored as a repetition.
  Paste(w, "IBM\t100\tbuy\t25.50\r\nibm\t5\tsell\t1\r\nGE\t200\tsell\tlast +0.05\r\nT\t12\tBuy\tbid -0.10\r\n");
  EXPECT_EQ(item("IBM").size, 100) << "the first line of a symbol wins";
  EXPECT_EQ(item("IBM").side, 0);
  EXPECT_EQ(item("IBM").priceBase, 0);
  EXPECT_DOUBLE_EQ(item("IBM").price, 25.5);
  EXPECT_EQ(item("GE").priceBase, watchlist_price::kLast);
  // For a based price the number goes into the offset, and the sign is kept for a base below the
  // market price.
  EXPECT_DOUBLE_EQ(item("GE").offset, 0.05);
  EXPECT_EQ(item("T").priceBase, watchlist_price::kBid);
  EXPECT_DOUBLE_EQ(item("T").offset, -0.1);
  // Symbols that the list lacks are appended, while the known one has its terms changed in place
  // and keeps its position.
  EXPECT_EQ(StoredSymbols("L"), (std::vector<std::string>{"IBM", "MSFT", "GE", "T"}));
  // A column caption of the grid names its column too.
  w.GridImpl().style.COLS.Set({ColumnSpec(COL_SYMBOL, "Sym", 72), ColumnSpec(COL_ORDER_SIZE, "Qty", 50)});
  Paste(w, "Sym\tQty\r\nMSFT\t7\r\n");
  EXPECT_EQ(item("MSFT").size, 7);
  // No symbol column: the message, nothing changes.
  Paste(w, "100\t25.50\r\n");
  EXPECT_EQ(boxes, std::vector<std::string>{watchlist::kBlankSymbolMessage});
}

TEST_F(WatchlistWindowTest, RemoveErasesTheSelectedLinesFromTheStoredList) {
  Store({List("L", {"A1", "B2", "C3", "D4", "E5"})});
  QVWatchlistWndCommon& w = Open("V1:WL:L");
  Select(w, {"B2", "D4"});
  // The link is connected only now, after the list was stored and the window opened, so the
  // updates it collects start with the removal.
  cfgtest::SectionLink link;
  config.SetServiceLink(&link);
  w.SendMessage(WM_COMMAND, QVWatchlistWndCommon::kCmdRemove, 0);
  Advance(60);
  EXPECT_EQ(StoredSymbols("L"), (std::vector<std::string>{"A1", "C3", "E5"}));
  EXPECT_EQ(Lines(w), StoredSymbols("L"));
  // Two lines were removed, but the list is written once as a whole. One write for each line would
  // send the service a state in between.
  EXPECT_EQ(std::count_if(link.updates.begin(), link.updates.end(),
                          [](const ConfigRow& r) { return r.size() > 1 && r[1] == "L"; }),
            1)
      << "stored once";
  // The link is a local object and the configuration outlives it, so the connection is cut before
  // the test ends.
  config.SetServiceLink(nullptr);
}

TEST_F(WatchlistWindowTest, MenusFollowTheModeAndTheSelection) {
  Store({List("L", {"-Tech", "IBM", "MSFT"})});
  QVWatchlistWndCommon& w = Open("V1:WL:L");
  // Returns the captions with their enabled state. An item that is missing and an item that is
  // greyed are different results: count asks for the first and at for the second. Entries without
  // text, such as separators, are skipped.
  const auto menuOf = [&](bool onLine) {
    CMenu menu;
    menu.CreatePopupMenu();
    // The line's items come first and the window's items after them, which together make the menu
    // of a right click on a line.
    if (onLine) w.AddRowMenuItems(menu, RowOf(w, "IBM"));
    w.AddWindowMenuItems(menu);
    std::map<std::string, bool> items;  // caption, enabled
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
      std::string text;
      menu.GetMenuString(i, text, MF_BYPOSITION);
      if (!text.empty()) items[text] = !(menu.GetMenuState(i, MF_BYPOSITION) & MF_GRAYED);
    }
    return items;
  };
  auto items = menuOf(true);
  EXPECT_TRUE(items.count("Remove"));
  EXPECT_FALSE(items.at("Copy")) << "no line selected";
  EXPECT_FALSE(items.at("Add Mock Position"));
  EXPECT_FALSE(items.at("Add From Quote Window")) << "group 0 has no symbol";
  EXPECT_TRUE(items.count("Hide Input"));
  EXPECT_TRUE(items.count("Change Symbols") && items.count("Change Options") && items.count("Save to File"));
  nbtest::TestGroups().GetGroup(0)->SetSymbol("IBM", 0, "", {});
  // One selected symbol line enables the copy and mock position items. The menu is then built
  // without a line, and "Remove" disappears with it.
  Select(w, {"MSFT"});
  items = menuOf(false);
  EXPECT_FALSE(items.count("Remove"));
  EXPECT_TRUE(items.at("Copy"));
  EXPECT_TRUE(items.at("Add Mock Position"));
  EXPECT_FALSE(items.at("Add From Quote Window")) << "IBM is in the list";
  // This symbol is not in the list, so the item that adds the quote window's symbol becomes
  // available, and the command really appends it.
  nbtest::TestGroups().GetGroup(0)->SetSymbol("GE", 0, "", {});
  EXPECT_TRUE(menuOf(false).at("Add From Quote Window"));
  w.SendMessage(WM_COMMAND, QVWatchlistWndCommon::kCmdAddFromQuote, 0);
  Advance(60);
  EXPECT_EQ(StoredSymbols("L").back(), "GE");
  // "Add Mock Position": one symbol line; a divider opens nothing.
  Select(w, {"MSFT"});
  w.SendMessage(WM_COMMAND, QVWatchlistWndCommon::kCmdAddMockPosition, 0);
  EXPECT_EQ(mockTrades, std::vector<std::string>{"MSFT"});
  // In this mode the window shows the group's symbol and no list, so the items that belong to a
  // list or to the entry box are left out altogether, not greyed.
  w.impl->LISTMODE.Set(2);
  w.UpdateWnd();
  Advance(60);
  ASSERT_EQ(Lines(w), std::vector<std::string>{"GE"});
  items = menuOf(false);
  EXPECT_FALSE(items.count("Copy"));
  EXPECT_FALSE(items.count("Show Input") || items.count("Hide Input"));
}

TEST_F(WatchlistWindowTest, TheOptionsPageShowsAndStoresTheSettings) {
  // The settings are chosen away from the page's first entries, so a page that showed its own
  // defaults and not the window's values would be caught.
  QVWatchlistWndCommon& w = Open("V1:HLTDUR:5,LISTMODE:5,SUM:1");
  QVFormWindowsWatchlistOptions page(w, &host);
  ASSERT_TRUE(page.Create(QVFormWindowsWatchlistOptions::kTemplate, &host));
  page.InitValues(&config);
  EXPECT_TRUE(page.slow.checked);
  EXPECT_FALSE(page.fast.checked);
  EXPECT_TRUE(page.sum.checked);
  ASSERT_EQ(page.listModeCombo.GetCount(), 3);
  std::vector<std::string> captions(3);
  for (int i = 0; i < 3; ++i) page.listModeCombo.GetLBText(i, captions[static_cast<size_t>(i)]);
  EXPECT_EQ(captions, (std::vector<std::string>{"Symbol List", "Link", "Link List"}));
  // The combo's place is not the mode's number: place 2 stands for mode 5, and place 1, chosen
  // below, for mode 2.
  EXPECT_EQ(page.listModeCombo.GetCurSel(), 2);
  page.SendMessage(WM_COMMAND, MAKEWPARAM(QVFormWindowsWatchlistOptions::kFast, BN_CLICKED), 0);
  page.SendMessage(WM_COMMAND, MAKEWPARAM(QVFormWindowsWatchlistOptions::kHighlightTrades, BN_CLICKED), 0);
  page.listModeCombo.SetCurSel(1);
  // Setting the selection from code sends no notification in Win32, so the test sends the one that
  // a user's choice would cause.
  page.SendMessage(WM_COMMAND, MAKEWPARAM(QVFormWindowsWatchlistOptions::kListMode, CBN_SELCHANGE), 0);
  // PassValues is the saving step; the window's values are read after it.
  page.PassValues(&config);
  EXPECT_EQ(w.impl->HLTDUR.value, 1);
  EXPECT_EQ(w.impl->HLT.value, 1);
  EXPECT_EQ(w.impl->LISTMODE.value, 2);
  page.DestroyWindow();
}

TEST_F(WatchlistWindowTest, TheWatchlistPageOpensOnTheWindowsListAndSwitchesItOnSave) {
  Store({List("A", {"IBM"}), List("B", {"MSFT"})});
  QVWatchlistWndCommon& w = Open("V1:WL:A");
  {
    QVFormWindowsWatchlist page(w, &host);
    ASSERT_TRUE(page.Create(QVFormWatchlistBase::kTemplate, &host));
    page.InitValues(&config);
    WatchlistEditor& e = *page.editor;
    // The editor starts on the list that the window shows, not on the first one of the chooser.
    EXPECT_EQ(e.selectedName.value, "A");
    // The entry is looked up by its exact text, and the change notification is sent by hand, since
    // selecting from code does not send it.
    e.chooser.SetCurSel(plat::Win32UI::ComboFindStringExact(&e.chooser, "B"));
    page.SendMessage(WM_COMMAND, MAKEWPARAM(QVFormWatchlistBase::kChooser, CBN_SELCHANGE), 0);
    e.symbolEdit.SetWindowText("GE");
    page.SendMessage(WM_COMMAND, MAKEWPARAM(QVFormWatchlistBase::kAdd, BN_CLICKED), 0);
    // The addition lives in the editor's own copy. Until the page is saved, other windows on this
    // list see no change.
    EXPECT_EQ(StoredSymbols("B"), std::vector<std::string>{"MSFT"}) << "a working copy until saved";
    page.PassValues(&config);
    Advance(60);
    // A list with one line counts as sorted, so the added symbol goes in front by its name. In an
    // unsorted list the order would be the user's and would have to be kept.
    EXPECT_EQ(StoredSymbols("B"), (std::vector<std::string>{"GE", "MSFT"})) << "a sorted list stays sorted";
    // Saving also moves the window to the list that was last chosen on the page, and the lines
    // follow.
    EXPECT_EQ(w.impl->WL.value, "B");
    EXPECT_EQ(Lines(w), (std::vector<std::string>{"GE", "MSFT"}));
    page.DestroyWindow();
  }
  // An untouched save keeps the window on its list.
  QVWatchlistWndCommon& fresh = Open("V1:WL:Later");
  QVFormWindowsWatchlist page(fresh, &host);
  ASSERT_TRUE(page.Create(QVFormWatchlistBase::kTemplate, &host));
  page.InitValues(&config);
  EXPECT_EQ(plat::Win32UI::ComboGetLBText(&page.editor->chooser, page.editor->chooser.GetCurSel()), "Later");
  page.PassValues(&config);
  EXPECT_EQ(fresh.impl->WL.value, "Later");
  page.DestroyWindow();
}

TEST_F(WatchlistWindowTest, TheStoredMapDropsEmptyListsAndSendsOnlyChanges) {
  cfgtest::SectionLink link;
  config.SetServiceLink(&link);
  config.Windows()->Watchlists.IncrementWatchCount();
  UIState::Map map;
  // The list is built without a name but stored under a key. The key decides, so name and key
  // cannot drift apart.
  map["A"] = List("", {"IBM"});
  // A list without items is not kept, whatever its key.
  map["Gone"] = Watchlist("");
  UIState::StoreWatchlists(&config, map, 0);
  ASSERT_EQ(UIState::Watchlists(&config).size(), 1u);
  EXPECT_EQ(UIState::Watchlists(&config).at("A").name, "A") << "named by its key";
  // The number of symbols is filled in by storing; the test did not set it.
  EXPECT_EQ(UIState::Watchlists(&config).at("A").symbolCount, 1u);
  EXPECT_EQ(link.updates.size(), 1u) << "mode 0 sends";
  link.updates.clear();
  // The map is stored unchanged, and a comparison with the stored state has to stop it from being
  // sent again.
  UIState::StoreWatchlists(&config, UIState::Watchlists(&config), 0);
  EXPECT_TRUE(link.updates.empty()) << "an equal map sends nothing";
  // A copy is changed and handed back. Only then is there a difference for the store to find.
  map = UIState::Watchlists(&config);
  map["A"].items.push_back(WlLine("MSFT"));
  UIState::StoreWatchlists(&config, map, 1);
  EXPECT_TRUE(link.updates.empty()) << "mode 1 keeps the change local";
  EXPECT_EQ(StoredSymbols("A"), (std::vector<std::string>{"IBM", "MSFT"}));
  // Adding from another window appends what the list lacks.
  UIState::AddSymbolsToWatchlist(&config, "A", {"MSFT", "GE"});
  UIState::AddSymbolsToWatchlist(&config, "New", {"T"});
  EXPECT_EQ(StoredSymbols("A"), (std::vector<std::string>{"IBM", "MSFT", "GE"}));
  EXPECT_EQ(StoredSymbols("New"), std::vector<std::string>{"T"});
  config.SetServiceLink(nullptr);
}

TEST_F(WatchlistWindowTest, OpenListsAreNamedOncePageByPage) {
  Store({List("A", {"IBM"}), List("B", {"MSFT"})});
  QVWatchlistWndCommon& a1 = Open("V1:WL:A");
  QVWatchlistWndCommon& a2 = Open("V1:WL:A");
  QVWatchlistWndCommon& b = Open("V1:WL:B");
  nbui::frame::IWindowManager& windows = nbtest::TestWindowManager();
  // Three frames on two pages: the same list is shown on page 1 and on page 2, and page 2 has two
  // frames.
  QVDetachedFrame pageOne(windows, 1, 0, 0), pageTwo(windows, 2, 0, 0), alsoTwo(windows, 2, 0, 0);
  a1.frame = &pageOne;
  a2.frame = &alsoTwo;
  b.frame = &pageTwo;
  const auto onTwo = UIState::GetWatchlists(2);
  // The list appears on both pages but must be named once, no matter which page is asked about.
  EXPECT_EQ(std::count(onTwo.begin(), onTwo.end(), "A"), 1) << "a list shown in two windows is named once";
  EXPECT_EQ(onTwo.size(), 2u);
  EXPECT_EQ(UIState::GetWatchlists(1).front(), "A") << "the page's lists first";
  // A page without windows still gets every open list. The page number only decides the order.
  EXPECT_EQ(UIState::GetWatchlists(3).size(), 2u);
  // The frames are locals and are destroyed before the fixture closes the windows, so the windows
  // must let go of them here.
  for (auto* w : {&a1, &a2, &b}) w->frame = nullptr;
}

TEST_F(WatchlistWindowTest, RateChangesRefreshOnlyWindowsWithNetProfitColumnsAndAccountsAreFollowed) {
  Store({List("L", {"IBM"})});
  QVWatchlistWndCommon& plain = Open("V1:WL:L");
  QVWatchlistWndCommon& net = Open("V1:WL:L");
  // Only this window shows a net figure, which depends on the rates. The other shows nothing that
  // a changed rate could alter.
  net.GridImpl().style.COLS.Set({ColumnSpec(COL_SYMBOL, "Symbol", 72), ColumnSpec(COL_NET_OPENPL, "Net", 90)});
  net.UpdateWnd();
  Advance(60);
  // The message names the changed setting by its address, so it has to be the member of this
  // configuration object and not a copy of its value.
  AppMessages::MsgConfigChange change(&config.Trading().PLAddRate);
  for (QVWatchlistWndCommon* w : {&plain, &net}) w->HandleMessage(&change);
  // The flag says that a settings apply is waiting. It is read before time moves on, because the
  // apply itself would clear it.
  EXPECT_FALSE(plain.Impl().applyArmed);
  EXPECT_TRUE(net.Impl().applyArmed);
  Advance(60);

  // Another account: the window observes it, every line is refreshed and the settings
  // applied; the account's history reaching the window applies them again.
  Account account(nbtest::PlainAccountServices(), nbtest::PlainAccountHost(), nbtest::QuietSectionHosts(), 1, "TRADER1", false);
  // The number of line updates is kept so that the account change can be seen to refresh the lines
  // as well, not only to arm an apply.
  const int64_t before = plain.impl->updates;
  plain.OnAccountChanged(&account, nullptr);
  EXPECT_TRUE(plain.impl->attachedToAccount);
  EXPECT_TRUE(plain.Impl().applyArmed);
  // The first apply runs and clears the flag, so the history message below has to arm it again by
  // itself.
  Advance(60);
  EXPECT_GT(plain.impl->updates, before) << "the lines were marked for an update";
  AccountMessages::MsgAccountHistoryReceived history;
  plain.HandleMessage(&history);
  EXPECT_TRUE(plain.Impl().applyArmed);
  Advance(60);
  // The account is local to this test. The window stops following it here, before it is destroyed.
  plain.OnAccountChanged(nullptr, &account);
}

TEST_F(WatchlistWindowTest, AQuoteServiceLoginAsksForEverySymbolAgain) {
  Store({List("L", {"IBM", "MSFT"})});
  std::vector<std::string> asked;
  auto& env = WatchlistEnvironment::Instance();
  // The hook is copied first because the replacement calls the copy. Calling the member again from
  // inside the new function would never end.
  const auto answer = env.checkPermission;
  env.checkPermission = [&](QVWatchlistWndCommon& window, const std::string& s, const PermissionHolder& holder) {
    asked.push_back(s);
    answer(window, s, holder);
  };
  QVWatchlistWndCommon& w = Open("V1:WL:L");
  // Opening the window asked for both symbols already. Those questions are dropped, so that only
  // the ones caused by the login are left.
  asked.clear();
  QuoteMessages::MsgRspLogin login;
  w.HandleMessage(&login);
  Advance(60);
  // The order of the questions is not part of the rule, so they are sorted before they are
  // compared.
  std::sort(asked.begin(), asked.end());
  EXPECT_EQ(asked, (std::vector<std::string>{"IBM", "MSFT"}));
  EXPECT_NE(RowOf(w, "IBM")->GetSymbolData(), nullptr);
}

// A member of the window's group that keeps the prices the group is handed.
class SelectionListener : public Observer, public nbui::frame::GroupMember {
 public:
  // It is both an observer, to receive messages, and a group member, so that the group hands it
  // the selection a click makes.
  std::string GetName() const override { return "selection listener"; }
  void HandleMessage(const Message* m) override {
    // The type is checked before the cast, because the cast does none of its own and the group
    // passes on other messages too.
    if (m->type == nbmarketdata::GroupMessages::kLevel2Selected)
      prices.push_back(static_cast<const nbmarketdata::GroupMessages::Level2Selected&>(*m).price);
  }
  std::vector<double> prices;
};

// A click on a symbol line's bid cell hands the group the bid only once the symbol has level 1
// prices; before them nothing is sent.
TEST_F(WatchlistWindowTest, AQuoteCellClickSendsNothingBeforeTheSymbolHasLevelOnePrices) {
  Store({List("L", {"IBM"})});
  QVWatchlistWndCommon& w = Open("V1:WL:L,LISTMODE:1");
  ASSERT_TRUE(w.GetGroup());
  auto row = std::dynamic_pointer_cast<nbui::watchlist::SymbolWatchlistRow>(RowOf(w, "IBM"));
  ASSERT_TRUE(row && row->GetSymbolData() && row->GetSymbolData()->marketData);
  auto& level1 = *row->GetSymbolData()->marketData->impl;
  // The line keeps a quote of its own beside the level 1 record. A click can take its price from
  // either, so the test has to control both.
  const std::shared_ptr<nbmarketdata::Quote> quote = row->GetItemQuote();
  ASSERT_TRUE(quote);
  SelectionListener listener;
  w.GetGroup()->AddMember(&listener);
  const ColumnSpec spec(nbui::grid::COL_INSIDE_BID, "Bid", 60);
  const RECT cell{0, 0, 60, 16};
  // Both sources are marked as having no prices. With one of them still valid, the click would
  // find a price to send.
  quote->l1Valid = false;
  level1.hasLevel1 = false;
  row->OnCellClick(&w, 0, spec, POINT{10, 8}, cell, 0);
  Settle();
  EXPECT_TRUE(listener.prices.empty());
  level1.bid = 25.1;
  level1.ask = 25.2;
  // Only the record gets its flag; the quote stays invalid. The 25.1 that arrives has therefore
  // come by way of the record.
  level1.hasLevel1 = true;
  row->OnCellClick(&w, 0, spec, POINT{10, 8}, cell, 0);
  Settle();
  EXPECT_EQ(listener.prices, std::vector<double>{25.1});
  // The listener is local, so it leaves the group before it goes out of scope.
  w.GetGroup()->RemoveMember(&listener);
}

}  // namespace

namespace {

// Menu items in order with their command ids and whether they are enabled.
struct MenuItem {
  // The three parts are read from the menu by position, so the order of the vector is the order
  // the user sees.
  std::string text;
  UINT id;
  bool enabled;
};
std::vector<MenuItem> WindowMenu(QVWatchlistWndCommon& w) {
  CMenu menu;
  menu.CreatePopupMenu();
  w.AddWindowMenuItems(menu);
  std::vector<MenuItem> out;
  for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
    std::string text;
    menu.GetMenuString(i, text, MF_BYPOSITION);
    // Entries without text are separators and are left out, which lets the tests look at
    // neighbours without counting them.
    if (!text.empty())
      out.push_back({text, menu.GetMenuItemID(i), !(menu.GetMenuState(i, MF_BYPOSITION) & MF_GRAYED)});
  }
  return out;
}

}  // namespace

// Stored list commands offered by name, at most twenty (31607 to 31626), greyed without a
// selected line, in the watchlist (with "Open LOE Window", under its right) and in the list
// order entry window; a chosen one sends the selected lines through a launcher.
TEST_F(WatchlistWindowTest, StoredListCommandsAreOfferedOnTheSelectedLines) {
  config.Rights().UserRightsListOrderEntry.Set(true, false);
  // 25 commands are stored, more than can be offered. Two-digit numbers from 10 to 34 keep text
  // order and number order the same, so the first twenty end at number 29, and the ids run from
  // 31607 to 31607 + 19 = 31626.
  for (int i = 0; i < 25; ++i) config.Settings().LOECommands.Put("Cmd" + std::to_string(10 + i), LOECommand{});
  Store({List("L", {"IBM", "MSFT"})});
  QVWatchlistWndCommon& w = Open("V1:WL:L");
  auto menu = WindowMenu(w);
  std::vector<MenuItem> commands;
  for (const auto& item : menu)
    if (item.text.rfind("Cmd", 0) == 0) commands.push_back(item);
  ASSERT_EQ(commands.size(), 20u);
  EXPECT_EQ(commands.front().text, "Cmd10");
  EXPECT_EQ(commands.front().id, 31607u);
  EXPECT_EQ(commands.back().text, "Cmd29");
  EXPECT_EQ(commands.back().id, 31626u);
  // No line is selected yet. The commands are listed all the same, so the user can see them, but
  // they cannot be chosen.
  EXPECT_FALSE(commands.front().enabled);
  auto open = std::find_if(menu.begin(), menu.end(), [](const MenuItem& m) { return m.text == "Open LOE Window"; });
  ASSERT_NE(open, menu.end());
  EXPECT_FALSE(open->enabled);

  // The first copied line carries order terms and the second only a symbol; the window must take
  // both.
  plat::SetClipboardText("IBM\tbid\t0.01\t100\tBuy\r\nMSFT\n");
  NBListOrderEntryWnd& loe = OpenListOrderEntry({}, true);
  EXPECT_TRUE(loe.panel->initialised);
  EXPECT_FALSE(loe.pastePending) << "the copied lines are pasted once";
  EXPECT_EQ(Lines(loe), (std::vector<std::string>{"IBM", "MSFT"}));
  EXPECT_EQ(loe.panel->CP.value, LOECommand{});
  // The panel lies above the grid in the same window, so the content has to start at or below its
  // lower edge, or the header would be covered.
  EXPECT_GE(loe.GetContentSize().top, loe.panel->panelHeight) << "the grid starts below the panel";
  commands.clear();
  for (const auto& item : WindowMenu(loe))
    if (item.text.rfind("Cmd", 0) == 0) commands.push_back(item);
  ASSERT_EQ(commands.size(), 20u);
  EXPECT_EQ(loe.panel->menuNames.size(), 20u);
  EXPECT_EQ(commands.back().id, 31626u);

  // Go with no executor link: told, no launcher, Go stays usable.
  const nbtest::MessageLines told;
  const size_t before = ListCommandLauncher::RegistrySize();
  loe.panel->OnGo();
  EXPECT_EQ(told.Lines(), std::vector<std::string>{"LOE: Executor Not Connected"});
  EXPECT_EQ(loe.panel->sendState, 1);
  // The number of launchers is as before: a send that cannot start leaves nothing behind that
  // would have to be finished or removed.
  EXPECT_EQ(ListCommandLauncher::RegistrySize(), before);
}

TEST(ListOrderNames, NaturalOrderReadsNumbersAndIgnoresCase) {
  // Runs of digits are compared as numbers, so 2 comes before 10, and letters without regard to
  // case. "A" and "a" are not less than each other in either direction, which makes them equal for
  // sorting; a sort needs exactly that consistency.
  struct Case {
    const char* a;
    const char* b;
    bool less;
  } cases[] = {{"a", "b2", true},   {"b2", "B10", true}, {"B10", "b2", false}, {"List 2", "List 10", true},
               {"abc", "ABD", true}, {"x", "x1", true},   {"x1", "x", false},   {"A", "a", false},
               {"a", "A", false},    {"9", "a", true},    {"07", "7", false}};
  for (const Case& c : cases) EXPECT_EQ(NaturalNameLess(c.a, c.b), c.less) << c.a << " < " << c.b;
  EXPECT_EQ(TifDisplayText(99999), "Day");
  // 290 seconds are 4 * 60 + 50. Less than a minute is shown as the bare number, and 99999 stands
  // for the whole day.
  EXPECT_EQ(TifDisplayText(290), "4m 50s");
  EXPECT_EQ(TifDisplayText(45), "45");
  EXPECT_EQ(PanelTargetNames().back(), "abs");
  EXPECT_EQ(LOEOrderTypeNames().size(), 14u);
}

// The panel's drops: the list name takes letters, digits, blank, '-' and '_' as typed, up to
// 63; the markets take letters only, in capitals; the price target, time in force and order
// type are picked from their lists and take no typing.
TEST_F(WatchlistWindowTest, ThePanelsDropsTakeTheirOwnCharactersOrOnlyAPick) {
  NBListOrderEntryWnd& loe = OpenListOrderEntry();
  auto& p = *loe.panel;
  // The typed texts mix allowed and refused characters: "ar1-c.a" loses the digit, the hyphen and
  // the dot and is raised to four capitals. In a list name the digit, the blank, the hyphen and
  // the underscore survive.
  struct Case {
    const char* name;
    EditDrop* drop;
    const char* typed;
    const char* shown;  // nullptr: no typing at all
  } cases[] = {
      {"list name", p.listDrop.get(), "My list-2_b!?.", "My list-2_b"},
      {"listed market", p.listedDrop.get(), "ar1-c.a", "ARCA"},
      {"OTC market", p.otcDrop.get(), "n5sd q", "NSDQ"},
      {"price target", p.targetDrop.get(), "bid", nullptr},
      {"time in force", p.tifDrop.get(), "Day", nullptr},
      {"order type", p.typeDrop.get(), "Limit", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.drop, nullptr);
    auto& s = c.drop->Impl();
    // The first character goes to the closed drop, which has to open its edit field for it and
    // keep the character. The others go to the edit field itself.
    c.drop->ForwardChar(static_cast<unsigned char>(c.typed[0]), 1);
    if (!c.shown) {
      EXPECT_FALSE(s.editing) << "picked only";
      continue;
    }
    ASSERT_TRUE(s.editing && s.edit && s.edit->GetSafeHwnd());
    // The cast to unsigned char keeps a character above 127 from turning into a huge message
    // parameter by sign extension.
    for (const char* t = c.typed + 1; *t; ++t) s.edit->SendMessage(WM_CHAR, static_cast<unsigned char>(*t), 1);
    fake.Pump();
    EXPECT_EQ(s.edit->GetWindowTextString(), c.shown);
    // Cancelled and not committed, so that no typed name or market is carried into the next case.
    s.Cancel();
  }
  // A list name stops at 63 characters.
  p.listDrop->ForwardChar('a', 1);
  auto& list = p.listDrop->Impl();
  ASSERT_TRUE(list.editing);
  // The field already holds the character that opened it. It is emptied, so that the count starts
  // at zero and the 70 characters meet the limit of 63 by themselves.
  list.edit->SetWindowText("");
  for (int i = 0; i < 70; ++i) list.edit->SendMessage(WM_CHAR, 'a', 1);
  fake.Pump();
  EXPECT_EQ(list.edit->GetWindowTextString(), std::string(63, 'a'));
  list.Cancel();
}

// The panel's choices: list names after the pinned "New List" in natural order, markets from
// "ListOrderMarkets", typed texts and picks; new lists numbered; a rename asks first and says
// when it replaces another list; closing drops the automatic lists no other window shows.
TEST_F(WatchlistWindowTest, ThePanelsChoicesTypedTextsAndNamedLists) {
  // The names are chosen so that plain text order and natural order differ: by text the capital B
  // would come first, and 10 before 2.
  Store({List("a", {"IBM"}), List("B10", {"IBM"}), List("b2", {"MSFT", "IBM"})});
  NBListOrderEntryWnd& loe = OpenListOrderEntry("V1:WL:b2");
  auto& p = *loe.panel;
  std::vector<std::string> names;
  // Pinned entries are kept apart from the others and are shown first, so they are read first.
  for (const auto& e : p.listDrop->Impl().pinnedOrder) names.push_back(e.key);
  for (const auto& e : p.listDrop->Impl().itemOrder) names.push_back(e.key);
  // At least four names are needed before the first four are cut out below.
  ASSERT_GE(names.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 4),
            (std::vector<std::string>{"New List", "a", "b2", "B10"}));
  EXPECT_TRUE(p.listedDrop->Impl().itemOrder.empty()) << "no routes configured";
  // The command's own market is shown as selected although the drop has no entries to choose from.
  EXPECT_EQ(p.listedDrop->GetSelectedKey(), "NSDQ");

  p.SetTifText("Day");
  EXPECT_EQ(p.CP.value.tif, 99999);
  p.SetTifText("IOC");
  EXPECT_EQ(p.CP.value.tif, 0);
  // An unknown time text leaves the earlier value, here 0 from the caption before it.
  p.SetTifText("Someday");
  EXPECT_EQ(p.CP.value.tif, 0) << "not a caption: nothing changes";
  p.SetOrderTypeText("Market On Close");
  EXPECT_EQ(p.CP.value.type, "Market On Close");
  p.SetListedMarketText("ARCA");
  EXPECT_EQ(p.CP.value.listedMarket, "ARCA");
  p.OnChoice("Stop", p.typeIds.at("Stop"));
  EXPECT_EQ(p.CP.value.type, "Stop");
  // The id lies inside the range of the panel's ids but belongs to no entry, so the choice is
  // ignored whatever its text says.
  p.OnChoice("x", NBListOrderEntryWndImpl::kIdBase + 1499);  // not in the table
  EXPECT_EQ(p.CP.value.type, "Stop");

  // The stored list keeps its own order, so the selected line is item 0 and the other one, which
  // must stay as it is, item 1.
  Select(loe, {"MSFT"});
  p.SetTargetText("rbid");
  EXPECT_EQ(UIState::Watchlists(&config).at("b2").items[0].priceBase, watchlist_price::kRBid);
  // The target names are compared with their case. Unlike an unknown time in force, an unknown
  // target is not ignored: it takes the base away.
  p.SetTargetText("RBID");
  EXPECT_EQ(UIState::Watchlists(&config).at("b2").items[0].priceBase, watchlist_price::kNone);
  EXPECT_EQ(UIState::Watchlists(&config).at("b2").items[1].priceBase, 0) << "only the selected line";
  p.OnChoice("ask", p.targetIds.at("ask"));
  EXPECT_EQ(UIState::Watchlists(&config).at("b2").items[0].priceBase, watchlist_price::kAsk);

  // Renames: the question, "No" keeps the list, "Yes" moves it; onto another list it says so.
  std::vector<std::string> questions;
  bool yes = false;
  // The question is a modal form, so the call that opens it returns only once it is answered. The
  // hook runs when the form appears, notes its text and presses the key.
  nbui::controls::SetFormShownHook([&](nbui::controls::QVForm& f) {
    for (const auto& e : f.Layout()->elements)
      if (auto* t = dynamic_cast<nbui::draw::DETextInRect*>(e.get())) questions.push_back(t->text);
    nbtest::PressKey(f, yes ? 'Y' : VK_ESCAPE);
  });
  p.NewName("Mine");
  EXPECT_EQ(questions.back(), "Rename b2\r\nto Mine?");
  EXPECT_EQ(loe.impl->WL.value, "b2");
  yes = true;
  p.NewName("Mine");
  Advance(60);
  // After "Yes" the window follows its list to the new name, and the old name is gone from the
  // stored map with both lines moved over.
  EXPECT_EQ(loe.impl->WL.value, "Mine");
  EXPECT_FALSE(UIState::Watchlists(&config).count("b2"));
  EXPECT_EQ(UIState::Watchlists(&config).at("Mine").items.size(), 2u);
  yes = false;
  // This name belongs to another list, so the question gets a further line. It is answered with
  // "No", so that list is not replaced.
  p.NewName("a");
  EXPECT_EQ(questions.back(), "Rename Mine\r\nto a?\r\nThe list a is replaced.");
  // The program's yes/no form asks, with the question-mark picture.
  // Sizes in 1/96 inch: the form 275 by 103, the picture (17, 14)-(57, 54), the text
  // (70, 21)-(255, 57).
  std::vector<std::string> asked;
  bool yesNo = false;
  RECT form{}, picture{}, text{};
  UINT answer = VK_ESCAPE;
  // This hook takes the place of the first one and also measures the form. The rectangles are
  // copied, because the form is gone by the time they are checked.
  nbui::controls::SetFormShownHook([&](nbui::controls::QVForm& f) {
    yesNo = dynamic_cast<nbui::controls::YesNoDialog*>(&f) != nullptr;
    if (f.Layout()->background) form = f.Layout()->background->Rect();
    for (const auto& e : f.Layout()->elements) {
      if (auto* t = dynamic_cast<nbui::draw::DETextInRect*>(e.get())) {
        asked.push_back(t->text);
        text = t->Rect();
      }
      if (dynamic_cast<nbui::draw::DEODBitmap*>(e.get())) picture = e->Rect();
    }
    nbtest::PressKey(f, answer);
  });
  p.NewName("Theirs");
  EXPECT_TRUE(yesNo);
  const auto same = [](const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  };
  // The expected sizes go through the same conversion as the form's, so the check holds at any
  // display scaling.
  const plat::SIZE size = nbrt::DpiSize::ToPixels(275, 103);
  EXPECT_EQ(form.right - form.left, size.cx);
  EXPECT_EQ(form.bottom - form.top, size.cy);
  EXPECT_TRUE(same(picture, nbrt::DpiRect::ToPixels(17, 14, 57, 54)));
  EXPECT_TRUE(same(text, nbrt::DpiRect::ToPixels(70, 21, 255, 57)));
  EXPECT_EQ(asked, std::vector<std::string>{"Rename Mine\r\nto Theirs?"});
  EXPECT_EQ(loe.impl->WL.value, "Mine") << "Esc answers no";
  answer = 'Y';
  p.NewName("Theirs");
  Advance(60);
  EXPECT_EQ(loe.impl->WL.value, "Theirs");
  // The list gets its earlier name back, since the end of the test looks for it among the lists
  // that must survive.
  p.NewName("Mine");
  Advance(60);
  EXPECT_EQ(loe.impl->WL.value, "Mine");
  // The hook refers to locals of this test and is removed before anything else could show a form.
  nbui::controls::SetFormShownHook(nullptr);

  // New lists: the base name, then numbered; closing drops automatic lists nobody shows.
  p.OnChoice("New List", NBListOrderEntryWndImpl::kIdBase);
  Advance(60);
  EXPECT_EQ(loe.impl->WL.value, "List Order Entry");
  // An empty list would not be kept by the store, so a line is pasted to make the list a real one
  // before the next is created.
  Paste(loe, "IBM\n");
  EXPECT_TRUE(UIState::Watchlists(&config).count("List Order Entry"));
  p.NewList();
  Advance(60);
  // The base name is taken now, so the next list gets the number 1.
  EXPECT_EQ(loe.impl->WL.value, "List Order Entry 1");
  Paste(loe, "MSFT\n");
  // This second window shows the first of the automatic lists, which makes it the one that has to
  // be spared.
  QVWatchlistWndCommon& watching = Open("V1:WL:List Order Entry");
  p.ClearUnusedLOELists();
  EXPECT_TRUE(UIState::Watchlists(&config).count("List Order Entry")) << "a watchlist window shows it";
  EXPECT_FALSE(UIState::Watchlists(&config).count("List Order Entry 1")) << "only the closing window showed it";
  // A list that the user named is left alone even though no window shows it any more.
  EXPECT_TRUE(UIState::Watchlists(&config).count("Mine"));
  (void)watching;
}

// The window's keys on the selected lines, each edit stored in the list: price nudges by the
// held modifiers (the offset of a based line, the fixed price of an absolute one, never below
// 0), size nudges (never below 0), the price base cycling around its thirteen codes, the side.
TEST_F(WatchlistWindowTest, KeysEditTheSelectedOrderLines) {
  // The index is the combination of held keys: 0 for none, 1 for Shift, 2 for Ctrl and 3 for both.
  auto& cs = *config.CommandSettings();
  cs.priceIncr[0].Set(0.01, true);
  cs.priceIncr[1].Set(0.10, true);
  cs.priceIncr[2].Set(99, true);  // Ctrl: no step
  cs.sizeIncr[0].Set(0u, true);   // none: the tier size
  cs.sizeIncr[1].Set(100u, true);
  cs.sizeIncr[3].Set(400u, true);  // Shift+Ctrl; its price step stays 1/64 (0.02)
  // The presets are applied after the values were set, for each of the seven combinations, so that
  // codes such as 99 become real steps.
  for (int m = 0; m < 7; ++m) config.ApplyPriceIncrementPreset(m);
  Watchlist list("K");
  WatchlistItem based("MSFT", 1);
  // Two lines of different kinds are edited by the same keys: this one has a base, so its offset
  // moves, and the other has none, so its price moves.
  based.priceBase = watchlist_price::kBid;
  based.offset = 0.05;
  based.size = 50;
  WatchlistItem fixed("IBM", 1);
  fixed.price = 0.005;
  fixed.size = 100;
  // The third item repeats the first one's symbol, to show that an edit stops at the first match.
  list.items = {based, fixed, WatchlistItem("MSFT", 1)};
  Store({list});
  NBListOrderEntryWnd& loe = OpenListOrderEntry("V1:WL:K");
  // Reads the stored list again on every call, because each key press is stored and may replace
  // the items.
  const auto item = [&](size_t i) { return UIState::Watchlists(&config).at("K").items[i]; };
  struct Step {
    const char* what;
    UINT key;
    bool alt, shift, ctrl;
    bool consumed;
    double offset, price;
    int32_t size, base, side;
  } steps[] = {
      {"Right", VK_RIGHT, false, false, false, true, 0.06, 0.015, 50, 1, 0},
      {"Shift+Left", VK_LEFT, false, true, false, true, -0.04, 0, 50, 1, 0},
      {"Shift+Ctrl+Alt+Right: Shift's step", VK_RIGHT, true, true, true, true, 0.06, 0.10, 50, 1, 0},
      {"Shift+Ctrl+Alt+Left", VK_LEFT, true, true, true, true, -0.04, 0, 50, 1, 0},
      {"Ctrl+Right (99: none)", VK_RIGHT, false, false, true, true, -0.04, 0, 50, 1, 0},
      {"Shift+period", VK_OEM_PERIOD, false, true, false, true, -0.04, 0, 150, 1, 0},
      {"Shift+comma", VK_OEM_COMMA, false, true, false, true, -0.04, 0, 50, 1, 0},
      {"Shift+comma at 50", VK_OEM_COMMA, false, true, false, true, -0.04, 0, 0, 1, 0},
      {"Shift+Ctrl+Alt+period: Shift's step", VK_OEM_PERIOD, true, true, true, true, -0.04, 0, 100, 1, 0},
      {"Shift+Ctrl+Alt+comma", VK_OEM_COMMA, true, true, true, true, -0.04, 0, 0, 1, 0},
      {"Ctrl+Up", VK_UP, false, false, true, true, -0.04, 0, 0, 0, 0},
      {"Ctrl+Up wraps", VK_UP, false, false, true, true, -0.04, 0, 0, 12, 0},
      {"Ctrl+Down wraps back", VK_DOWN, false, false, true, true, -0.04, 0, 0, 0, 0},
      {"Alt+Down", VK_DOWN, true, false, false, true, -0.04, 0, 0, 0, 1},
      {"Up alone", VK_UP, false, false, false, false, -0.04, 0, 0, 0, 1},
  };
  Select(loe, {"MSFT", "IBM"});
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // An unconsumed key has to be reported as such, so that it can still move the selection in the
    // grid. That is the case for Up without a modifier.
    EXPECT_EQ(loe.FilterKey(s.key, s.alt, s.shift, s.ctrl), s.consumed);
    Advance(60);
    // The lines are selected again before the next step, so that each key acts on both lines
    // whatever the edit did to the selection.
    Select(loe, {"MSFT", "IBM"});
    EXPECT_NEAR(item(0).offset, s.offset, 1e-9);
    EXPECT_EQ(item(0).size, s.size);
    EXPECT_EQ(item(0).priceBase, s.base);
    EXPECT_EQ(item(0).side, s.side);
    EXPECT_NEAR(item(1).price, s.price, 1e-9) << "the absolute line's price";
    EXPECT_EQ(item(2).size, 0) << "a second line of the symbol is not touched";
  }
  // Ctrl+Alt+Up toggles the sum line.
  EXPECT_TRUE(loe.FilterKey(VK_UP, true, false, true));
  // The setting changes at once and no time has to pass, unlike the edits that go through the
  // stored list.
  EXPECT_TRUE(loe.impl->SUM.value);
}

// The panel's spins step by the window's configuration: handed one, they need no logged-in
// trader's (with none, a read of the global would step by the built-in 0.01 and 100).
TEST_F(WatchlistWindowTest, ThePanelsSpinsStepByTheHandedConfiguration) {
  auto& cs = *config.CommandSettings();
  cs.priceIncr[1].Set(0.10, true);
  // 300 is unlike the built-in 100, and 0.10 unlike 0.01, so the result shows which configuration
  // was read.
  cs.sizeIncr[1].Set(300u, true);
  for (int m = 0; m < 7; ++m) config.ApplyPriceIncrementPreset(m);
  NBListOrderEntryWnd& loe = OpenListOrderEntry("V1:WL:S");
  auto& p = *loe.panel;
  {
    // For the length of this block there is no global configuration. A spin that still asked for
    // it could not give the configured steps.
    nbtest::NoCurrentConfig none;
    // The first argument is the direction, up for true and down for false, which is why the size
    // step below comes back negative.
    EXPECT_DOUBLE_EQ(p.priceSpin->Impl().stepFunction(true, false, true, false), 0.10);
    EXPECT_DOUBLE_EQ(p.sizeSpin->Impl().stepFunction(false, false, true, false), -300);
  }
}

// "Cancel" cancels the supervised orders of the list's symbols too, with the window's account
// or without one; supervised orders of other symbols stay.
TEST_F(WatchlistWindowTest, CancelTakesTheSupervisedOrdersOfTheListsSymbols) {
  Store({List("C", {"IBM", "MSFT"})});
  Account trader(nbtest::PlainAccountServices(), nbtest::PlainAccountHost(), nbtest::QuietSectionHosts(), 1, "TRADER1", false);
  // The same steps run twice, first without an account. The supervised orders must be found by the
  // list's symbols and not by way of the account.
  for (Account* account : {static_cast<Account*>(nullptr), &trader}) {
    SCOPED_TRACE(account ? "with the window's account" : "without an account");
    NBListOrderEntryWnd& loe = OpenListOrderEntry("V1:WL:C");
    loe.account = account;
    auto ibm = std::make_shared<accttest::CountingSupervisor>("IBM");
    // This order's symbol is not in the list. It shows that the button does not simply cancel
    // everything that is supervised.
    auto ge = std::make_shared<accttest::CountingSupervisor>("GE");
    SupervisorRegistry::Working() = {ibm, ge};
    loe.panel->CancelListOrders();
    // The registry is shared by the process, so the two supervisors are taken out before anything
    // else can see them.
    SupervisorRegistry::Working().clear();
    EXPECT_EQ(ibm->cancelled, 1);
    EXPECT_EQ(ge->cancelled, 0);
    // The account is a local of this test, so the window gives it up before it is closed.
    loe.account = nullptr;
    Close(loe);
  }
}

// The panel's "Select All", "Reset", "Freeze" and stop buttons do their work and come back to
// their resting look under the pointer: the click leaves them neither hot nor pressed.
TEST_F(WatchlistWindowTest, PanelButtonsRestAfterTheirClick) {
  Store({List("R", {"IBM", "MSFT"})});
  NBListOrderEntryWnd& loe = OpenListOrderEntry("V1:WL:R");
  auto& p = *loe.panel;
  const auto click = [](ClickText& b) {
    // The button gets a rectangle of its own, so the pointer position is known to be inside,
    // whatever the panel's layout is.
    b.SetRect(RECT{10, 10, 60, 30}, POINT{0, 0});
    const POINT inside{20, 20};
    b.OnMouseMove(0, inside);
    // Without a hover before the click, the check for no hover after it would pass for the wrong
    // reason.
    ASSERT_TRUE(b.hover);
    b.OnLButtonDown(1, inside);
    // The release comes at the same point as the press, so it counts as a click and starts the
    // button's action.
    b.OnLButtonUp(0, inside);
  };
  struct Case {
    const char* what;
    std::shared_ptr<ClickText> button;
  } cases[] = {{"Select All", p.selectAll}, {"Reset", p.reset}, {"Freeze", p.freeze}, {"stop", p.stop}};
  p.sendState = 0;  // a send runs: the stop button is enabled
  p.stop->enabled = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.button);
    click(*c.button);
    EXPECT_FALSE(c.button->hover);
    EXPECT_FALSE(c.button->pressed);
  }
  // The state is set back to the resting one, so the panel does not believe that a send is still
  // running when it closes.
  p.sendState = 1;
  EXPECT_EQ(loe.GetSelectedRows().size(), 2u) << "Select All selected every line";
}

// Order line edits are kept local: the stored list changes, but no row goes to the
// configuration service for it; a symbol added to the list still goes.
TEST_F(WatchlistWindowTest, OrderLineEditsStayLocalWhileAddedSymbolsAreSent) {
  Store({List("L", {"IBM", "MSFT"})});
  NBListOrderEntryWnd& loe = OpenListOrderEntry("V1:WL:L");
  // Gives the text of the row waiting to be sent for this list, a marker when the row is a
  // deletion, or an empty text when none waits. Comparing two such texts shows whether an edit was
  // offered to the service.
  const auto pendingText = [&]() -> std::string {
    for (const auto& [path, text] : config.PendingRows())
      if (!path.empty() && path.back() == "L") return text.value_or("(deleted)");
    return {};
  };
  // Storing the list at the start may have left a row waiting. The comparison is made with that
  // state, not with an empty one.
  const std::string before = pendingText();
  Select(loe, {"IBM"});
  loe.ToggleSide();
  loe.SetSelectedSize(300);
  Advance(60);
  // This is checked first, because "nothing offered" would also hold if the edits had been lost.
  ASSERT_EQ(UIState::Watchlists(&config).at("L").items[0].size, 300) << "the stored list took the edits";
  EXPECT_EQ(pendingText(), before) << "nothing was offered to the service for them";
  Paste(loe, "KO\n");
  EXPECT_NE(pendingText(), before) << "an added symbol is offered";
}

// An edit writes into the stored list of the window's name, and only when that list is
// stored: a window showing its group's symbol edits that line while the stored list keeps its
// other lines, and a name without a stored list gets none.
TEST_F(WatchlistWindowTest, LineEditsWriteOnlyIntoTheStoredListOfTheWindowsName) {
  Store({List("L", {"IBM", "MSFT"})});
  // The group's symbol is set before the window opens, so the window comes up with that one line
  // although its name belongs to a list of two.
  nbtest::TestGroups().GetGroup(0)->SetSymbol("IBM", 0, "", {});
  NBListOrderEntryWnd& loe = OpenListOrderEntry("V1:WL:L,LISTMODE:2");
  ASSERT_EQ(Lines(loe), std::vector<std::string>{"IBM"});
  Select(loe, {"IBM"});
  // The window shows one line, the stored list has two. Writing the shown lines back as the list
  // would lose the second, so the edit has to go into the matching stored item.
  loe.SetSelectedSize(300);
  Advance(60);
  const auto& stored = UIState::Watchlists(&config).at("L").items;
  ASSERT_EQ(stored.size(), 2u) << "the stored list keeps MSFT";
  EXPECT_EQ(stored[0].size, 300);
  EXPECT_EQ(stored[1].symbol, "MSFT");

  // This name has no stored list. The line can be edited in the window, but the edit must not
  // create a list under that name.
  NBListOrderEntryWnd& unstored = OpenListOrderEntry("V1:WL:Z,LISTMODE:2");
  ASSERT_EQ(Lines(unstored), std::vector<std::string>{"IBM"});
  Select(unstored, {"IBM"});
  unstored.SetSelectedSize(500);
  Advance(60);
  EXPECT_EQ(UIState::Watchlists(&config).count("Z"), 0u);
  // The 500 typed in the second window must not reach the other list either, although it holds the
  // same symbol.
  EXPECT_EQ(UIState::Watchlists(&config).at("L").items[0].size, 300);
}

// An edit of a line writes only the fields it changes to the first stored item of the line's
// symbol: a second line of the symbol, edited, leaves the first item's other fields as they were.
TEST_F(WatchlistWindowTest, AnEditOfASecondLineOfASymbolWritesOnlyItsFieldsToTheFirstItem) {
  // Each case changes one field and expects the other three of the first item as they were. Price
  // 1.0 and size 10 belong to the first item, 2.0 and 20 to the second, so a copy of the whole
  // line would be seen at once.
  struct Case {
    const char* what;
    std::function<void(NBListOrderEntryWnd&)> edit;
    double price;
    int32_t size, base, side;
  } cases[] = {
      {"side", [](NBListOrderEntryWnd& w) { w.ToggleSide(); }, 1.0, 10, 0, 1},
      {"size", [](NBListOrderEntryWnd& w) { w.SetSelectedSize(5); }, 1.0, 5, 0, 0},
      {"price", [](NBListOrderEntryWnd& w) { w.SetSelectedPrice(3.5); }, 3.5, 10, 0, 0},
      {"price base", [](NBListOrderEntryWnd& w) { w.SetSelectedPriceBase(watchlist_price::kBid); }, 1.0, 10,
       watchlist_price::kBid, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Watchlist list("D");
    WatchlistItem first("MSFT", 1), second("MSFT", 1);
    first.price = 1.0;
    first.size = 10;
    second.price = 2.0;
    second.size = 20;
    second.side = 0;
    list.items = {first, second};
    Store({list});
    NBListOrderEntryWnd& loe = OpenListOrderEntry("V1:WL:D");
    std::shared_ptr<WatchlistRow> secondLine;
    int seen = 0;
    // RowOf would find the first line, so the second is searched for here. The counter goes up
    // only for lines of this symbol and stops the match at the second.
    for (const auto& row : loe.impl->lines)
      if (row->item.symbol == "MSFT" && ++seen == 2) secondLine = row;
    ASSERT_TRUE(secondLine);
    loe.SelectRow(secondLine, false);
    Settle();
    c.edit(loe);
    Advance(60);
    const auto& items = UIState::Watchlists(&config).at("D").items;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_DOUBLE_EQ(items[0].price, c.price);
    EXPECT_EQ(items[0].size, c.size);
    EXPECT_EQ(items[0].priceBase, c.base);
    EXPECT_EQ(items[0].side, c.side);
    // The edited line is the second one on the screen, yet the stored change lands in the first
    // item, because items are found by their symbol.
    EXPECT_DOUBLE_EQ(items[1].price, 2.0) << "the second item is not touched";
    EXPECT_EQ(items[1].size, 20);
    // Closed within the loop, since the next case stores the same list name again and an open
    // window would react to it.
    Close(loe);
  }
}

// A "LOE:" command from a key runs its stored command on the focused grid's selected lines
// through a launcher (here without an account: the batch is refused and told).
TEST_F(WatchlistWindowTest, ALOECommandRunsOnTheFocusedGridsSelectedLines) {
  // This installs the function that a "LOE:" command calls. The last line removes it again,
  // because it is shared by the process.
  InstallListOrderEntryWnd();
  config.Settings().LOECommands.Put("Buy", LOECommand{});
  Store({List("L", {"IBM", "MSFT"})});
  QVWatchlistWndCommon& w = Open("V1:WL:L");
  Select(w, {"MSFT"});
  const nbtest::MessageLines told;
  CommandEnvironment env;
  // The window takes the place of the focused grid; there is no group.
  env.SetGroup(nullptr, &w);
  // The text behind the colon is the name of the stored command. An unknown name does nothing and
  // says nothing.
  CommandLOEMappable unknown("LOE:Nothing");
  unknown.DoExecute(env);
  EXPECT_TRUE(told.Lines().empty()) << "no such stored command";
  CommandLOEMappable command("LOE:Buy");
  command.DoExecute(env);
  // The message shows that the command was found and got as far as the sending, which is all it
  // can reach without an executor.
  EXPECT_EQ(told.Lines(), std::vector<std::string>{"LOE:Executor Not Connected"});
  CommandLOEMappable::Runner() = nullptr;
}

// The panel's grid from its fonts' measures: a wide window widens the columns to at most
// twice their width; a narrow one narrows the gaps, then the columns, and the panel stays
// inside it (at the default width the size, time in force and Go once stood past the edge).
TEST(ListOrderPanel, TheGridFitsTheWindowWideningItsColumnsUpToTwiceTheirWidth) {
  // "Market On Close" 120 by 20 pixels, "Listed Market" 12 high: gap 40, column 160, 840 in all.
  struct Case {
    int32_t client, gap, column;
  } cases[] = {{300, 10, 62}, {600, 10, 137}, {700, 12, 160}, {800, 32, 160}, {840, 40, 160}, {1000, 40, 200}, {2000, 40, 320}};
  for (const Case& c : cases) {
    const LOEPanelGrid g = LOEPanelGrid::From(120, 20, 12, c.client);
    SCOPED_TRACE(c.client);
    EXPECT_EQ(g.gap, c.gap);
    EXPECT_EQ(g.rowHeight, 25);
    EXPECT_EQ(g.labelRowHeight, 15);
    EXPECT_EQ(g.pitch, 30);
    // Three label rows of 15, a space of 5 and four control rows of 30 make 170. The height does
    // not depend on the window's width.
    EXPECT_EQ(g.height, 3 * 15 + 5 + 4 * 30);
    EXPECT_EQ(g.wideColumn, c.column);
    EXPECT_EQ(g.X(3), 4 * c.gap + 3 * c.column);
    // The left edge of the last column plus its width has to stay inside the window, for narrow
    // windows too.
    EXPECT_LE(g.X(3) + g.wideColumn, c.client) << "the last column leaves the window";
  }
}

// What the panel shows of the selected lines: each term only when all lines share it; a
// line's price is its fixed price without a base, else its offset.
TEST(ListOrderPanel, SelectedLinesShowOnlyTheTermsTheyShare) {
  const auto line = [](int32_t side, int32_t base, double offset, double price, int32_t size) {
    WatchlistItem i("X", 1);
    i.side = side;
    i.priceBase = base;
    i.offset = offset;
    i.price = price;
    i.size = size;
    return i;
  };
  // A term that differs is shown as an empty text, and the side as -1. When the bases differ the
  // price stays empty even though both offsets are 0.05, since an offset means something else with
  // each base. Without a base the target reads "abs", and the offset of 0.5 is passed over for the
  // price.
  struct Case {
    const char* what;
    std::vector<WatchlistItem> lines;
    int32_t side;
    const char *target, *price, *size;
  } cases[] = {
      {"nothing selected", {}, -1, "", "", ""},
      {"bid 0.05 twice", {line(0, 1, 0.05, 0, 100), line(0, 1, 0.05, 0, 100)}, 0, "bid", "0.05", "100"},
      {"offsets differ", {line(1, 1, 0.05, 0, 100), line(1, 1, 0.06, 0, 200)}, 1, "bid", "", ""},
      {"a fixed price", {line(0, 0, 0.5, 12.125, 300)}, 0, "abs", "12.125", "300"},
      {"sides and bases differ", {line(0, 1, 0.05, 0, 100), line(1, 2, 0.05, 0, 100)}, -1, "", "", "100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const LOESelectionShown shown = SharedTerms(c.lines);
    EXPECT_EQ(shown.side, c.side);
    EXPECT_EQ(shown.target, c.target);
    EXPECT_EQ(shown.price, c.price);
    EXPECT_EQ(shown.size, c.size);
  }
}

// The panel on a window: a new window starts from the default command, a layout saved
// without the panel fonts takes the grid font (labels bold at 0.8 of it), the grid starts
// below the panel, the selection shows in the controls and the side choice and the spins
// write into the selected lines.
TEST_F(WatchlistWindowTest, ThePanelShowsAndEditsTheSelectedLines) {
  // The default command differs from a fresh one in its type, so the check below can tell whether
  // the new window really took it over.
  LOECommand def;
  def.type = "Market";
  def.tif = 0;
  config.Settings().LOEDefCmd.Set(def, true);
  Watchlist list("P");
  WatchlistItem a("IBM", 1), b("MSFT", 1);
  a.priceBase = b.priceBase = watchlist_price::kBid;
  a.offset = b.offset = 0.05;
  // The two lines share base and offset but not the size, so the panel has something to show and
  // something to leave empty.
  a.size = 100;
  b.size = 200;
  list.items = {a, b};
  Store({list});
  const LayoutListOrderEntry kind;
  for (const auto* id : {&COL_ORDER_PRICE, &COL_ORDER_SIZE, &COL_ORDER_SIDE, &COL_ORDER_PRICE_UPDATING,
                         &COL_ORDER_COST_UPDATING, &COL_ORDER_BP_UPDATING}) {
    const ColumnDef* def = kind.FindColumn(*id);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->group, "Order Entry") << def->defaultSpec.caption;
  }
  NBListOrderEntryWnd& fresh = OpenListOrderEntry();
  // This is the start of a window that has no saved layout, the only one that takes the default
  // command.
  fresh.InitWithoutState();
  EXPECT_EQ(fresh.panel->CP.value.type, "Market");

  // The settings name a grid font but leave the panel's font name empty, as a layout saved before
  // the panel had fonts would.
  NBListOrderEntryWnd& loe = OpenListOrderEntry("V1:WL:P,TFN:,FNN:Courier New,FNS:12,FNL:1");
  auto& p = *loe.panel;
  EXPECT_EQ(p.TFN.value, "Courier New");
  EXPECT_DOUBLE_EQ(p.TFS.value, 12);
  EXPECT_EQ(p.LFN.value, "Courier New");
  // 12 points times 0.8 are 9.6 for the labels.
  EXPECT_NEAR(p.LFS.value, 9.6, 1e-9);
  EXPECT_EQ(p.LFL.value, 2);
  EXPECT_EQ(p.panelHeight, p.grid.height);
  EXPECT_EQ(loe.GetContentSize().top, p.panelHeight + 3 * DpiPoints::ToPixels(0.875));
  EXPECT_EQ(p.texts[4]->Rect().top, p.grid.v + p.grid.pitch) << "\"Listed Market\" in the second row";
  // Styles: 1 plain, 2 bold, 3 italic, 4 bold italic; labels by LFL, Go by TFL at 1.2 times.
  struct Style {
    int32_t lfl, tfl;
    bool labelBold, labelItalic, goBold, goItalic;
  } styles[] = {{4, 1, true, true, false, false}, {1, 3, false, false, false, true}, {3, 2, false, true, true, false}};
  for (const Style& st : styles) {
    p.LFL.Set(st.lfl, true);
    p.TFL.Set(st.tfl, true);
    // The new styles take effect when the panel is laid out again, so it is called after both are
    // set.
    p.LayOut(loe.nbui::draw::WindowService::GetClientRect());
    EXPECT_EQ(p.texts[0]->font, GetDrawFont("Courier New", PointsToPixels(9.6), st.labelBold, st.labelItalic));
    // The factor 1.2 is applied to the size in pixels and then cut to a whole number. The expected
    // font has to be worked out in the same order, or it could be a pixel off.
    EXPECT_EQ(p.go->font, GetDrawFont("Courier New", static_cast<int>(PointsToPixels(12) * 1.2), st.goBold, st.goItalic));
  }

  Select(loe, {"IBM", "MSFT"});
  EXPECT_EQ(p.targetDrop->GetSelectedKey(), "bid");
  EXPECT_EQ(p.priceSpin->GetText(), "0.05");
  EXPECT_EQ(p.sizeSpin->GetText(), "") << "the sizes differ";
  // The controls' callbacks are called directly, as they would be when the user finishes an entry.
  p.sizeSpin->Impl().onCommit("300");
  // Both lines have a base, so the amount goes into their offsets and may be negative.
  p.priceSpin->Impl().onCommit("-0.1");
  p.sideChoice->Impl().onSelect(1);
  // The side stays at 1 from the call before; a value outside the two sides must not be written
  // into the lines.
  p.sideChoice->Impl().onSelect(7);  // not a side: ignored
  Advance(60);
  for (const WatchlistItem& i : UIState::Watchlists(&config).at("P").items) {
    SCOPED_TRACE(i.symbol);
    EXPECT_EQ(i.size, 300);
    EXPECT_NEAR(i.offset, -0.1, 1e-9);
    EXPECT_EQ(i.side, 1);
  }
  // The sizes were different before and are now the same, so the field that was empty shows the
  // common value.
  Select(loe, {"IBM", "MSFT"});
  EXPECT_EQ(p.sizeSpin->GetText(), "300");
}

// The "Commands" page on the headless page host, over its resource.
struct CommandsPageTest : WatchlistWindowTest {
  NBListOrderEntryWnd* loe = nullptr;
  std::unique_ptr<QVFormWindowsLOECommands> page;

  CommandsPageTest() {
    Store({List("L", {"IBM"})});
    loe = &OpenListOrderEntry("V1:WL:L");
  }
  // The page refers to the window behind it. It is deleted here, before the base fixture destroys
  // the windows.
  ~CommandsPageTest() override { page.reset(); }
  // The page loads in steps, so the thread's queue and the scheduler are run in turn until it
  // reports that it is loaded, for 50 rounds at most. Opening again replaces the earlier page
  // object.
  QVFormWindowsLOECommands& OpenPage() {
    page = std::make_unique<QVFormWindowsLOECommands>(*loe, &host);
    page->config = &config;
    page->Activate(0);
    for (int i = 0; i < 50 && !page->loaded; ++i) {
      plat::DrainThreadQueue(100);
      Settle();
    }
    EXPECT_TRUE(page->loaded);
    return *page;
  }
  HtmlDoc Doc() { return nbtest::PageDoc(*page); }
  std::string Value(const char* id) { return nbtest::PageText(*page, id); }
  std::vector<std::string> Names() { return nbtest::PageChildTexts(*page, "CommandNames"); }
  // Writes the list again with the same names and new selection flags, as clicking the entries
  // would leave it. A name that is not in the list selects nothing.
  void SelectNames(std::initializer_list<const char*> chosen) {
    std::vector<std::string> items = Names();
    std::vector<bool> flags;
    for (const std::string& i : items)
      flags.push_back(std::find_if(chosen.begin(), chosen.end(), [&](const char* c) { return i == c; }) != chosen.end());
    Doc().FillTextListSelected("CommandNames", items, flags, "sellistitem", "listsel", "li");
  }
  // The stored order of the names is kept apart from the commands themselves. Saved below lists
  // the commands by name, so a test can see the two change independently.
  std::vector<std::string> Order() { return config.Settings().LOECommon.value.names; }
  std::string SelectedValueOf(const char* id) {
    std::string v;
    Doc().GetSelectedValue<std::string>(id, v);
    return v;
  }
  std::vector<std::string> Saved() {
    std::vector<std::string> out;
    for (const auto& [name, v] : config.Settings().LOECommands.entries) out.push_back(name);
    return out;
  }
};

// Every element written from a command and read back; the venue, order type, time in force
// and target choices; the number fields' increments from the configuration; Close showing
// only the through block; a change on the page made the window's command at once.
TEST_F(CommandsPageTest, ThePageShowsAndReadsEveryFieldOfTheCommand) {
  auto& cs = *config.CommandSettings();
  // The codes stand for steps: 98 for a cent and 99 for none. The fields must receive the amounts
  // worked out from them, not the codes.
  cs.priceIncr[0].Set(98, true);  // a cent
  cs.priceIncr[1].Set(99, true);  // Shift: no step
  cs.priceIncr[2].Set(0.001, true);
  cs.priceIncr[4].Set(0.05, true);
  for (int m = 0; m < 7; ++m) config.ApplyPriceIncrementPreset(m);
  cs.sizeIncr[0].Set(0u, true);
  cs.sizeIncr[1].Set(500u, true);
  auto& p = OpenPage();
  const auto options = [&](const char* id) { return Doc().GetElement(id)->Options().size(); };
  EXPECT_EQ(options("listed_market"), 1u) << "no routes configured: the command's own";
  EXPECT_EQ(options("otc_market"), 1u);
  EXPECT_EQ(SelectedValueOf("listed_market"), "NSDQ");
  EXPECT_EQ(options("type"), LOEOrderTypeNames().size());
  EXPECT_EQ(options("target"), 12u);
  EXPECT_EQ(options("tif"), ListOrderTimesInForce::Get().captions.size());
  // The attribute's text has wide characters and is copied one by one into a narrow string, which
  // is good enough for the digits compared here. A missing attribute gives an empty text.
  const auto attribute = [&](const char* id, const char* name) {
    const auto v = Doc().GetElement(id)->GetAttribute(name);
    return v ? std::string(v->begin(), v->end()) : std::string();
  };
  EXPECT_EQ(attribute("incprice", "incAmt"), "0.01");
  EXPECT_EQ(attribute("incprice", "incAmtShift"), "0");
  EXPECT_EQ(attribute("incprice", "incAmtCtrl"), "0.001");
  EXPECT_EQ(attribute("incprice", "incAmtAlt"), "0.05");
  EXPECT_EQ(attribute("size", "incAmt"), "100") << "below 1: a hundred";
  EXPECT_EQ(attribute("sizewithclose", "incAmtShift"), "500");

  // Starts from a default command and lets the caller change what matters, so each case shows only
  // what is different about it.
  const auto command = [](auto change) {
    LOECommand c;
    change(c);
    return c;
  };
  // Amounts are written with their sign and as many decimals as they need: 0.125 becomes "+0.125",
  // while nothing becomes "0.00" without a sign.
  struct Case {
    const char* what;
    LOECommand c;
    const char *offset, *through;
  } cases[] = {
      {"the default", LOECommand{}, "0.00", "0.00"},
      {"sell at the ask less a nickel, tier", command([](LOECommand& c) {
         c.side = 1;
         c.priceBase = 2;
         c.offset = -0.05;
         c.unit = 0;
         c.type = "Market";
         c.tif = 0;
       }),
       "-0.05", "0.00"},
      {"close half the position rthru", command([](LOECommand& c) {
         c.close = true;
         c.unitWithClose = 2;
         c.factor = 0.5;
         c.thruMode = 1;
         c.thruAmount = 0.125;
         c.offset = 0.125;
       }),
       "+0.125", "+0.125"},
      {"up to 300 with a position, 700 without", command([](LOECommand& c) {
         c.sizeWithClose = 300;
         c.size = 700;
         c.priceBase = 12;
         c.offset = 0.05;
       }),
       "+0.05", "0.00"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    p.WritePage(Doc(), k.c);
    EXPECT_EQ(Value("incprice"), k.offset);
    EXPECT_EQ(Value("through"), k.through);
    const auto display = [&](const char* id) { return Doc().GetElement(id)->GetStyle("display"); };
    // Both sides are truth values: the block is hidden exactly when the command closes a position.
    // The last of these checks has the opposite condition, because the through block takes the
    // place of the others.
    EXPECT_EQ(display("nonclosesize") == u"none", k.c.close);
    EXPECT_EQ(display("targetChooser") == u"none", k.c.close);
    EXPECT_EQ(display("setasdefaultrow2") == u"none", k.c.close);
    EXPECT_EQ(display("throughChooser") == u"none", !k.c.close);
    // The number field can be used only when the unit is a plain number of shares; for the other
    // units it is greyed.
    EXPECT_EQ(Doc().GetElement("size")->Disabled(), k.c.unit != 1);
    EXPECT_EQ(Doc().GetElement("closeoutsize")->Disabled(), k.c.unitWithClose != 2);
    // The command that is read into starts out as the default. A field that the page failed to
    // read would keep its default and differ from the case.
    LOECommand back;
    QVFormWindowsLOECommands::ReadPage(Doc(), back);
    EXPECT_TRUE(back == k.c) << back.Describe() << "\n" << k.c.Describe();
  }
  // The user's change is the window's command at once.
  p.WritePage(Doc(), LOECommand{});
  // The two buttons are switched one after the other, as a choice between them would do it. No
  // saving function is called afterwards.
  Doc().SetChecked("side_buy", false);
  Doc().SetChecked("side_sell", true);
  EXPECT_EQ(loe->panel->CP.value.side, 1);
}

// Add, Remove, Pick and the moves on the saved commands and their order.
TEST_F(CommandsPageTest, SavedCommandsAreAddedRemovedPickedAndMoved) {
  LOECommand buy;
  buy.offset = 0.01;
  for (const char* name : {"a", "b", "c", "d"}) {
    // The same object is stored four times under changing names, so the commands differ only in
    // their names until "b" is replaced below.
    buy.name = name;
    config.Settings().LOECommands.Put(name, buy);
  }
  // The stored order contains a name without a command. It is passed over, and the commands that
  // the order does not mention follow at the end.
  config.Settings().LOECommon.Set(LOEShared{0, {"d", "gone", "b"}}, true);
  auto& p = OpenPage();
  EXPECT_EQ(Names(), (std::vector<std::string>{"d", "b", "a", "c"})) << "the stored order, then the others by name";

  // Add over an existing name replaces that command and keeps the list.
  LOECommand sell;
  sell.side = 1;
  p.WritePage(Doc(), sell);
  Doc().SetValue<std::string>("CommandNameToAdd", "b");
  // The name exists, so the command's contents are replaced and its place in the list stays. The
  // name field is emptied after the add.
  p.Add();
  EXPECT_EQ(config.Settings().LOECommands.entries.at("b").value.side, 1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"d", "b", "a", "c"}));
  EXPECT_EQ(Value("CommandNameToAdd"), "");
  // A new name goes to the end.
  Doc().SetValue<std::string>("CommandNameToAdd", "e");
  p.Add();
  EXPECT_EQ(Names(), (std::vector<std::string>{"d", "b", "a", "c", "e"}));

  // Moves: the first two selected change places; a selected item takes the place above it.
  struct Move {
    std::initializer_list<const char*> selected;
    bool up;
    std::vector<std::string> order;
  } moves[] = {
      {{"d", "b"}, true, {"b", "d", "a", "c", "e"}},
      {{"a", "c"}, true, {"b", "a", "c", "d", "e"}},
      {{"c", "e"}, false, {"b", "a", "d", "c", "e"}},
  };
  for (const Move& m : moves) {
    SelectNames(m.selected);
    if (m.up)
      p.MoveUp(nullptr, nullptr);
    else
      p.MoveDown(nullptr, nullptr);
    EXPECT_EQ(Names(), m.order);
    // Each move is stored at once, so the saved order has to match what the list shows.
    EXPECT_EQ(Order(), m.order);
  }
  std::vector<std::string> items;
  std::vector<bool> flags;
  Doc().GetChildTextsAndFlags("CommandNames", items, "selected", flags);
  EXPECT_EQ(flags, (std::vector<bool>{false, false, false, true, true})) << "the moved items stay selected";

  // Pick shows the command, selects its name and makes it the window's command.
  SelectNames({"b"});
  p.Pick();
  EXPECT_EQ(Value("CommandNameToAdd"), "b");
  // The name is selected in its field, so typing a new one replaces it without deleting first.
  EXPECT_EQ(Doc().GetElement("CommandNameToAdd")->SelectedText(), u"b");
  // "b" was replaced by a selling command above, so a side of 1 shows that the picked command's
  // contents arrived, and not only its name.
  EXPECT_EQ(loe->panel->CP.value.side, 1);
  EXPECT_TRUE(Doc().GetElement("side_sell") && Value("incprice") == "0.00");
  // Picking empty space empties the name and keeps the page's contents.
  SelectNames({});
  p.Pick();
  EXPECT_EQ(Value("CommandNameToAdd"), "");
  EXPECT_EQ(loe->panel->CP.value.side, 1);

  // Remove: nothing selected and no name keeps all; one selected and another typed removes both.
  p.Remove();
  EXPECT_EQ(Names().size(), 5u);
  SelectNames({"a"});
  // The typed name is not selected in the list. It is removed together with the selected one,
  // which leaves three of the five.
  Doc().SetValue<std::string>("CommandNameToAdd", "e");
  p.Remove();
  EXPECT_EQ(Names(), (std::vector<std::string>{"b", "d", "c"}));
  EXPECT_EQ(Saved(), (std::vector<std::string>{"b", "c", "d"}));
  EXPECT_EQ(Order(), (std::vector<std::string>{"b", "d", "c"}));
}

// OK saves a typed name and the pending default; Cancel puts the commands, their order and
// the window's command back, and leaves the default as it was.
TEST_F(CommandsPageTest, OkKeepsAndCancelRestores) {
  LOECommand a;
  a.name = "a";
  config.Settings().LOECommands.Put("a", a);
  config.Settings().LOECommon.Set(LOEShared{0, {"a"}}, true);
  // Both are copied as values before the page is opened, so later changes cannot alter what they
  // are compared with.
  const LOECommand windowCommand = loe->panel->CP.value;
  const LOECommand def = config.Settings().LOEDefCmd.value;
  {
    auto& p = OpenPage();
    LOECommand sell;
    sell.side = 1;
    sell.offset = 0.02;
    p.WritePage(Doc(), sell);
    // The page's contents become the window's command here. Cancelling has to undo this too, not
    // only the changes to the saved commands.
    p.SaveHtml();
    p.SetAsDefault();
    Doc().SetValue<std::string>("CommandNameToAdd", "b");
    p.Add();
    SelectNames({"a"});
    p.Remove();
    EXPECT_EQ(Saved(), std::vector<std::string>{"b"});
    // Answers true, which lets the page close, and puts everything back on the way: the added
    // command goes and the removed one returns to its place in the order.
    EXPECT_TRUE(p.OKToCancel());
    EXPECT_EQ(Saved(), std::vector<std::string>{"a"});
    EXPECT_EQ(Order(), std::vector<std::string>{"a"});
    EXPECT_TRUE(loe->panel->CP.value == windowCommand);
    EXPECT_TRUE(config.Settings().LOEDefCmd.value == def) << "Set waits for OK";
  }
  // A new page starts without the pending default of the cancelled one.
  auto& p = OpenPage();
  LOECommand buy;
  buy.offset = 0.03;
  p.WritePage(Doc(), buy);
  p.SetAsDefault();
  // Reset writes the pending default into the page only.
  p.WritePage(Doc(), LOECommand{});
  p.ResetToDefault();
  EXPECT_EQ(Value("incprice"), "+0.03");
  // Filling the page from code must not look like a change made by the user. Otherwise opening or
  // resetting a page would overwrite the window's command.
  EXPECT_TRUE(loe->panel->CP.value == windowCommand) << "the page's own writes do not save";
  Doc().SetValue<std::string>("CommandNameToAdd", "typed");
  // One save does three things: the page's contents go under the typed name, they become the
  // window's command, and the pending default is stored.
  p.PassValues(&config);
  ASSERT_TRUE(config.Settings().LOECommands.entries.count("typed"));
  EXPECT_NEAR(config.Settings().LOECommands.entries.at("typed").value.offset, 0.03, 1e-9);
  EXPECT_NEAR(config.Settings().LOEDefCmd.value.offset, 0.03, 1e-9);
  EXPECT_NEAR(loe->panel->CP.value.offset, 0.03, 1e-9);
}

// The order a selection moves in: each selected item, from the second to the last, changes
// places with the item just above it as the list stands at that moment; the flags go along.
TEST(ListOrderCommands, EachSelectedItemChangesPlacesWithTheItemAboveIt) {
  // The first item has nothing above it and stays. In the first case both a and b are selected,
  // and b still changes places with a, so two selected neighbours swap. Moving down is the mirror
  // image, worked from the end: b passes c, then a passes c, which gives c, a, b.
  struct Case {
    std::vector<bool> selected;
    bool up;
    std::vector<std::string> order;
    std::vector<bool> after;
  } cases[] = {
      {{true, true, false}, true, {"b", "a", "c"}, {true, true, false}},
      {{true, false, false}, true, {"a", "b", "c"}, {true, false, false}},
      {{false, true, true}, true, {"b", "c", "a"}, {true, true, false}},
      {{true, false, true}, true, {"a", "c", "b"}, {true, true, false}},
      {{false, true, true}, false, {"a", "c", "b"}, {false, true, true}},
      {{false, false, true}, false, {"a", "b", "c"}, {false, false, true}},
      {{true, true, false}, false, {"c", "a", "b"}, {false, true, true}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> items{"a", "b", "c"};
    std::vector<bool> flags = c.selected;
    // Items and flags are changed in place, so both are copied from the case first. The flags move
    // with their items, which keeps the same items selected after the move.
    MoveSelectedItems(items, flags, c.up);
    EXPECT_EQ(items, c.order);
    EXPECT_EQ(flags, c.after);
  }
}
