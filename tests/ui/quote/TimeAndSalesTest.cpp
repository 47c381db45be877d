// The time and sales window on the fake window backend: filters, ticks, history colouring,
// symbol changes with their entitlement answer, row limits, typed symbols, the window type
// and the level 1 window's embedded one, and the "Filters" page.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Business/marketdata/Quote.h"
#include "Business/quotes/QuoteMessages.h"
#include "config/QVConfig.h"
#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigQuotes.h"
#include "config/QVConfigRights.h"
#include "platform/core/Clock.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/Menu.h"
#include "platform/gui/MessagePump.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/ObserverScheduler.h"
#include "runtime/Strand.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/HandDrivenScheduler.h"
#include "tests/support/HostFrameWnd.h"
#include "tests/support/QueuePump.h"
#include "ui/controls/EditDrop.h"
#include "ui/controls/NBEditInput.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/main/LayoutKinds.h"
#include "ui/grid/ColumnedListBox.h"
#include "ui/quote/QVQuoteWnd.h"
#include "ui/quote/TimeAndSalesFilters.h"
#include "ui/quote/TimeAndSalesWnd.h"
#include "tests/support/FakeSymbolPermissions.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::CreateLayoutForType;
using nbui::frame::CreateQuoteLayout;
using nbui::frame::CreateWindowTree;
using nbui::frame::QVWnd;
using nbui::frame::SetLayoutTypeMaker;
using nbui::frame::SetQuoteWndCreator;

using nbconfig::QVConfig;
using plat::CMenu;
using plat::CRect;
using plat::MSG;
using plat::RECT;
using nbui::quote::COL_TICK;
using nbui::quote::COL_TRADE_PRICE;
using nbui::quote::COL_TRADE_PRICE_SIZE_EMB;
using nbui::quote::InstallQuoteWndCreator;
using nbui::quote::LayoutTimeAndSalesCommon;
using nbui::quote::LayoutTimeAndSalesEmbedded;
using nbui::quote::LayoutTimeAndSalesNormal;
using nbui::quote::QVFormWindowsTimeAndSales;
using nbui::quote::QVQuoteWnd;
using nbui::quote::QVTimeAndSalesWnd;
using nbui::quote::QuoteWndHooks;
using nbui::quote::TradeRow;
namespace QuoteMessages = nbquotes::QuoteMessages;
namespace nb_adt = nbcommon::nb_adt;

using nbmarketdata::Quote;
using nbmarketdata::Trade;

namespace {

using TsHost = nbtest::HostFrameWnd;

// Builds a print from the few fields the filters, tick marks and colours are tested on; the rest
// keep the record's defaults. The default size position 0 and "NSDQ" suit tests that care only
// about price and size. Passing "" as the market stands for a print with no market text.
Trade TsPrint(double price, int size, const char* market = "NSDQ", int position = 0) {
  Trade t;
  t.price = price;
  t.size = size;
  t.market = market;
  t.insidePosition = position;
  return t;
}

// Runs each test against a fake window backend, a hand-driven scheduler and a fixed clock, so
// nothing moves until a test calls Settle. Open creates a window, Feed puts prints on its quote,
// and Rows and Prices read back what the window made of them. SetUp and TearDown install and
// remove the process-wide pieces, so no test inherits them from the one before.
class TimeAndSalesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt_test::AttachMain();
    plat::GuiApplication::EnsureCreated();
    plat::SetUtcClock(&clock);
    sched.Install();
    config = std::make_unique<QVConfig>("tands", true, nbtest::QuietSectionHosts());
    config->ApplyQuoteSettingsText();
    InstallQuoteWndCreator();
    // The fake entitlement service notes each symbol it is asked about and answers at once through
    // the callback. It grants any symbol that a test has not put in refused.
    permissions.answer = [this](const std::string& symbol,
                                const std::shared_ptr<std::function<void(const std::string&, bool)>>& cb) {
      requests.push_back(symbol);
      (*cb)(symbol, !refused.count(symbol));
    };
    ASSERT_TRUE(host.CWnd::Create(nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 900, 700}, nullptr, 0));
  }
  // Takes things down in dependency order: the child windows go before their host, and the work
  // they leave queued runs while the config, scheduler and clock still exist.
  void TearDown() override {
    windows.clear();
    if (host.GetSafeHwnd()) host.DestroyWindow();
    Settle();
    // The hooks, the window creator and the layout maker live outside the fixture, so they are
    // reset by hand or they would stay set for the next test.
    QuoteWndHooks::Instance() = QuoteWndHooks{};
    SetQuoteWndCreator(nullptr);
    SetLayoutTypeMaker("Time && Sales", nullptr);
    config.reset();
    sched.Uninstall();
    plat::SetUtcClock(nullptr);
  }
  void Settle() { sched.SettlePending(fake); }
  // Opens a window of either form as a child of the host and returns a borrowed pointer, or null
  // when creation fails. The windows vector owns the window; because it holds unique_ptrs,
  // pointers returned earlier stay valid as it grows.
  QVTimeAndSalesWnd* Open(std::shared_ptr<LayoutTimeAndSalesCommon> layout, RECT rect = RECT{0, 0, 500, 400}) {
    layout->parentWindow = &host;
    layout->rect = rect;
    layout->groupNumber = -1;  // a group of its own
    auto window = std::make_unique<QVTimeAndSalesWnd>(nbtest::TestContext().WithPermissions(permissions));
    if (!window->Create(layout)) return nullptr;
    Settle();
    windows.push_back(std::move(window));
    return windows.back().get();
  }
  QVTimeAndSalesWnd* Normal() { return Open(std::make_shared<LayoutTimeAndSalesNormal>()); }
  // The window on a quote of that symbol holding the prints (newest last here).
  std::shared_ptr<Quote> Feed(QVTimeAndSalesWnd* w, const std::string& symbol, const std::vector<Trade>& prints) {
    // Applying the symbol gives the window its quote, so this has to come before the trades are
    // touched.
    w->ApplySymbol(symbol, true);
    auto& q = w->Impl().quote;
    EXPECT_NE(q, nullptr);
    // The quote is shared by symbol, so prints left by an earlier Feed or another window on the
    // same symbol are dropped first.
    q->trades.clear();
    // The quote stores its newest print at the front. Feeding 20 and then 21 leaves 21, 20 in the
    // store, and the window shows them as rows 20, 21.
    for (const Trade& t : prints) q->trades.push_front(t);
    // The trades were changed directly on the quote without a message to the window, so the rows
    // have to be rebuilt by hand.
    w->Rebuild();
    return q;
  }
  // Returns the rows from top to bottom, oldest print first. The shared pointers let a test check
  // whether two calls saw the same row objects and not just equal contents.
  static std::vector<std::shared_ptr<TradeRow>> Rows(QVTimeAndSalesWnd* w) {
    std::vector<std::shared_ptr<TradeRow>> rows;
    for (const auto& r : w->Impl().rows.Rows()) rows.push_back(std::static_pointer_cast<TradeRow>(r));
    return rows;
  }
  // Reads prices back from the text of the price cells, so the formatting is covered too. A row
  // without a price cell, as in the narrow form, counts as 0.
  static std::vector<double> Prices(QVTimeAndSalesWnd* w) {
    std::vector<double> prices;
    for (const auto& r : Rows(w)) {
      auto cell = r->GetCell(COL_TRADE_PRICE);
      prices.push_back(cell ? std::stod(cell->GetText()) : 0);
    }
    return prices;
  }

  // Declared first, the fake backend is constructed before the host and the windows and destroyed
  // after them.
  plat::WindowLayerFakeBackend fake;
  plat::ManualUtcClock clock{1'700'000'000 * plat::kTicksPerSecond};
  nbtest::HandDrivenScheduler sched;
  std::unique_ptr<QVConfig> config;
  TsHost host;
  // Asked by the windows whether a symbol may be shown.
  nbtest::FakeSymbolPermissions permissions;
  // Owns what Open creates. It is declared after the host and the permissions, so even without
  // TearDown the windows would be destroyed before both.
  std::vector<std::unique_ptr<QVTimeAndSalesWnd>> windows;
  std::vector<std::string> requests;
  // Symbols the entitlement answer turns down; a test adds to it before setting the symbol.
  std::set<std::string> refused;
};

}  // namespace

TEST_F(TimeAndSalesTest, SizeAndMarketFilters) {
  // These are the listed centres. "BOST" is left out on purpose, so its prints fall under the
  // switch for other markets.
  config->Quotes()->MarketCenters.Set({"NSDQ", "NYSE", "ARCA"}, false);
  struct Case {
    const char* what;
    // Counted in lots of the quote and not in shares: with lots of 100, a minimum of 1 hides 50
    // shares and a minimum of 2 hides 100. Zero lets odd lots through.
    int32_t minimumLots;
    // An empty set means no filtering by centre, and then showOther has no effect either: the last
    // case shows a "BOST" print with it off.
    std::set<std::string> centers;
    bool showOther;
    Trade print;
    bool shown;
  } cases[] = {
      {"odd lot hidden by default", 1, {}, true, TsPrint(20, 50), false},
      {"odd lot shown without a minimum", 0, {}, true, TsPrint(20, 50), true},
      {"two lots asked, one given", 2, {}, true, TsPrint(20, 100), false},
      {"selected centre", 1, {"NSDQ"}, true, TsPrint(20, 100, "NSDQ"), true},
      {"listed centre not selected", 1, {"NSDQ"}, true, TsPrint(20, 100, "NYSE"), false},
      {"unlisted market while others shown", 1, {"NSDQ"}, true, TsPrint(20, 100, "BOST"), true},
      {"unlisted market while others hidden", 1, {"NSDQ"}, false, TsPrint(20, 100, "BOST"), false},
      {"no market text", 1, {"NSDQ"}, false, TsPrint(20, 100, ""), true},
      {"no centre filter", 1, {}, false, TsPrint(20, 100, "BOST"), true},
  };
  QVTimeAndSalesWnd* w = Normal();
  ASSERT_NE(w, nullptr);
  for (const auto& c : cases) {
    config->MMBoxes()->MMB_MinimumPrintSize.Set(c.minimumLots, false);
    config->Quotes()->ShowOtherMktTrades.Set(c.showOther, false);
    w->Impl().centers.Set(c.centers, false);
    // The settings are in place before this call because the rebuild inside Feed is what applies
    // them to the stored print.
    Feed(w, "MSFT", {c.print});
    EXPECT_EQ(Rows(w).size(), c.shown ? 1u : 0u) << c.what;
  }
  // The quote's own lot size counts: 10 shares make a lot of a 10-share symbol.
  config->MMBoxes()->MMB_MinimumPrintSize.Set(1, false);
  w->Impl().centers.Set({}, false);
  // Fed with no prints, just to get hold of the quote.
  auto q = Feed(w, "MSFT", {});
  // With a lot of 10, the 10-share print below is one full lot and meets the minimum of 1; with a
  // lot of 100 it would be hidden.
  q->roundLot = 10;
  q->trades = {TsPrint(20, 10)};
  w->Rebuild();
  EXPECT_EQ(Rows(w).size(), 1u);
  // The quote outlives this window, so its lot size is put back or later tests on MSFT would count
  // in lots of 10.
  q->roundLot = 100;
}

// Each print is marked by comparing its price with the one before it, including prints the filters
// hide.
TEST_F(TimeAndSalesTest, TickMarksFollowThePricesAndRestartAfterASymbolChange) {
  config->MMBoxes()->MMB_MinimumPrintSize.Set(1, false);
  QVTimeAndSalesWnd* w = Normal();
  ASSERT_NE(w, nullptr);
  Feed(w, "MSFT", {TsPrint(20.00, 100), TsPrint(20.05, 100), TsPrint(20.05, 100), TsPrint(20.01, 100), TsPrint(20.01, 100)});
  std::string ticks;
  for (const auto& r : Rows(w)) ticks += r->tick;
  // 20.00 has nothing before it and gets 'N'; 20.05 is higher, 'U'; the equal 20.05 repeats 'U';
  // 20.01 is lower, 'D', and the equal 20.01 repeats 'D'.
  EXPECT_EQ(ticks, "NUUDD");
  // 'N' leaves the tick column empty; 'U' and 'D' have a cell.
  EXPECT_EQ(Rows(w)[0]->GetCell(COL_TICK), nullptr);
  EXPECT_NE(Rows(w)[1]->GetCell(COL_TICK), nullptr);
  // A filtered print still moves the tick: the hidden 50-share print sets the last price.
  Feed(w, "IBM", {TsPrint(30.00, 50), TsPrint(30.10, 100)});
  ASSERT_EQ(Rows(w).size(), 1u);
  // Had the hidden 30.00 been skipped, 30.10 would be the first price seen and its mark 'N'.
  EXPECT_EQ(Rows(w)[0]->tick, 'U');
  Feed(w, "MSFT", {TsPrint(21.00, 100)});
  // Neither the last IBM price of 30.10 nor the earlier MSFT price of 20.01 carries over, so 21.00
  // counts as a first print.
  EXPECT_EQ(Rows(w)[0]->tick, 'N');
}

TEST_F(TimeAndSalesTest, HistoryColouringByTickWhenAsked) {
  config->MMBoxes()->MMB_MinimumPrintSize.Set(1, false);
  QVTimeAndSalesWnd* w = Normal();
  ASSERT_NE(w, nullptr);
  // The stored positions deliberately disagree with the price moves, so the two ways of colouring
  // give different results.
  const std::vector<Trade> history = {TsPrint(10.00, 100, "NSDQ", 2), TsPrint(9.90, 100, "NSDQ", 2),
                                      TsPrint(9.90, 100, "NSDQ", 0), TsPrint(10.10, 100, "NSDQ", -2)};
  const auto positions = [&] {
    std::vector<int> p;
    for (const auto& r : Rows(w)) p.push_back(r->insidePosition);
    return p;
  };
  Feed(w, "MSFT", history);
  // With the setting off, each row keeps the position stored in its print.
  EXPECT_EQ(positions(), (std::vector<int>{2, 2, 0, -2}));
  config->MMBoxes()->MMB_ColorizePrintsHistory.Set(true, false);
  // The symbol is unchanged, so it is the rebuild inside Feed that picks up the new setting.
  auto q = Feed(w, "MSFT", history);
  // The first keeps its own; then at-bid for lower, the same again for equal, at-ask for higher.
  EXPECT_EQ(positions(), (std::vector<int>{2, -1, -1, 1}));
  // A live print keeps its own position.
  q->trades.push_front(TsPrint(10.20, 100, "NSDQ", -2));
  // The message carries price, size and market but no position here; the row's position comes from
  // the stored print it matches.
  QuoteMessages::MsgRspTRADEUpdate update;
  update.price = 10.20;
  update.size = 100;
  update.market = "NSDQ";
  w->HandleMessage(&update);
  // 10.20 is above the previous 10.10, so colouring by tick would have given 1 here.
  EXPECT_EQ(positions().back(), -2);
  // The row colours come from the Layout's tables by position.
  const auto& layout = *w->TimeAndSalesLayout();
  // Position -2 reads entry 0 of both tables.
  EXPECT_EQ(Rows(w).back()->GetBackgroundColor(), layout.backColorByPosition[0]);
  EXPECT_EQ(Rows(w).back()->GetTextColor(), layout.textColorByPosition[0]);
}

TEST_F(TimeAndSalesTest, SymbolChangesEntitlementsAndMessages) {
  config->MMBoxes()->MMB_MinimumPrintSize.Set(1, false);
  QVTimeAndSalesWnd* w = Normal();
  ASSERT_NE(w, nullptr);
  auto q = Feed(w, "MSFT", {TsPrint(20, 100), TsPrint(21, 200)});
  // Holding the old rows keeps their addresses in use, so rows made by a rebuild could not compare
  // equal to them by chance.
  auto before = Rows(w);
  ASSERT_EQ(before.size(), 2u);
  EXPECT_EQ(w->Impl().symbolSetting.value, "MSFT");
  // The same symbol again changes nothing (no rebuild: the same row objects).
  w->ApplySymbol("MSFT", true);
  EXPECT_EQ(Rows(w), before);
  // A live print is found among the quote's stored prints; one that is not stored adds nothing.
  q->trades.push_front(TsPrint(22, 300));
  QuoteMessages::MsgRspTRADEUpdate update;
  update.price = 22;
  update.size = 300;
  update.market = "NSDQ";
  w->HandleMessage(&update);
  EXPECT_EQ(Prices(w), (std::vector<double>{20, 21, 22}));
  // The stored print has 300 shares, so a message for 301 matches nothing although price and
  // market agree.
  update.size = 301;
  w->HandleMessage(&update);
  EXPECT_EQ(Rows(w).size(), 3u);
  // A list of prints or a clear rebuilds from the stored prints.
  q->trades.pop_front();
  // The message is left empty: the rows come from the quote, which holds 21 and 20 again after the
  // pop.
  QuoteMessages::MsgRspTRADE list;
  w->HandleMessage(&list);
  EXPECT_EQ(Prices(w), (std::vector<double>{20, 21}));
  // The group's symbol reaches the window through the entitlement check; a refused one
  // empties the rows and clears "SYM".
  refused.insert("BADX");
  // The symbol is set on the group and not on the window, since ApplySymbol, as used by Feed, is
  // called directly without going through the group.
  auto group = w->GetGroup();
  ASSERT_NE(group, nullptr);
  group->SetSymbol("BADX", 0, "", {});
  Settle();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back(), "BADX");
  EXPECT_TRUE(Rows(w).empty());
  EXPECT_EQ(w->Impl().quote, nullptr);
  EXPECT_EQ(w->Impl().symbolSetting.value, "");
}

TEST_F(TimeAndSalesTest, RowLimitsOfBothForms) {
  config->MMBoxes()->MMB_MinimumPrintSize.Set(0, false);
  std::vector<Trade> many;
  // Prices run from 10.00 to 10.99, so the last row shows which print is the newest.
  for (int i = 0; i < 100; ++i) many.push_back(TsPrint(10 + i * 0.01, 100));
  QVTimeAndSalesWnd* normal = Normal();
  ASSERT_NE(normal, nullptr);
  Feed(normal, "MSFT", many);
  EXPECT_EQ(Rows(normal).size(), 100u);
  EXPECT_GE(normal->Impl().rows.GetCapacity(), 100);
  // A live print beyond the limit drops the oldest row.
  auto q = normal->Impl().quote;
  q->trades.push_front(TsPrint(50, 100));
  QuoteMessages::MsgRspTRADEUpdate update;
  update.price = 50;
  update.size = 100;
  update.market = "NSDQ";
  normal->HandleMessage(&update);
  // 101 prints are now stored but the window stays at 100 rows, with the new 50 at the end.
  EXPECT_EQ(Rows(normal).size(), 100u);
  EXPECT_DOUBLE_EQ(Prices(normal).back(), 50);
  // The embedded form keeps as many rows as its list shows, in round lots.
  QVTimeAndSalesWnd* embedded = Open(std::make_shared<LayoutTimeAndSalesEmbedded>(), RECT{0, 0, 85, 160});
  ASSERT_NE(embedded, nullptr);
  // Both windows are on MSFT and share its quote. Feed clears the 50 print from above, which is
  // why 10.99 is the newest again below.
  Feed(embedded, "MSFT", many);
  // The line count depends on the row height, so it is taken from the list and just bounded: at
  // least two lines, but fewer than the 100 prints fed.
  const int visible = embedded->ListBox()->GetVisibleLineCount();
  EXPECT_GT(visible, 1);
  EXPECT_LT(visible, 100);
  EXPECT_EQ(static_cast<int>(Rows(embedded).size()), visible);
  // The 100 shares show as one lot after the slash.
  EXPECT_EQ(Rows(embedded).back()->GetCell(COL_TRADE_PRICE_SIZE_EMB)->GetText(), "10.99/1");
  EXPECT_EQ(embedded->GetFocusControlId(), nullptr);
  // The qualified call goes straight to the base class, so this checks that the embedded form
  // leaves this colour as the base has it.
  EXPECT_EQ(embedded->GetColor(0x1000018), embedded->QVWnd::GetColor(0x1000018));
}

TEST_F(TimeAndSalesTest, TypedLettersGoToTheSymbolBox) {
  QVTimeAndSalesWnd* w = Normal();
  ASSERT_NE(w, nullptr);
  auto& box = *w->Impl().symbolBox;
  const HWND list = w->ListBox()->GetSafeHwnd();
  for (char c : std::string("msf1t")) {
    // The characters are addressed to the list, so they can reach the symbol box only if the
    // window passes them on.
    MSG msg{list, WM_CHAR, static_cast<WPARAM>(c), 0};
    const bool taken = plat::PreTranslateInput(msg);
    // The return value tells whether the key was consumed: the letters are, while the digit is
    // left for normal handling.
    EXPECT_EQ(taken, c != '1') << c;
    Settle();
  }
  ASSERT_NE(box.Impl().edit, nullptr);
  // The letters arrive in upper case and the digit is missing: "msf1t" becomes "MSFT".
  EXPECT_EQ(box.Impl().edit->GetWindowTextString(), "MSFT");
  // Entering it sets the group's symbol, which comes back through the entitlement check.
  w->OnSymbolEntered("MSFT");
  Settle();
  EXPECT_EQ(w->GetGroup()->GetSymbol(), "MSFT");
  ASSERT_NE(w->Impl().quote, nullptr);
  EXPECT_EQ(w->Impl().quote->symbol, "MSFT");
}

TEST_F(TimeAndSalesTest, WindowTypeMenuAndSettingsText) {
  // The doubled ampersand is the menu escape for a single one. The name must match the registered
  // one exactly, as TearDown's does.
  auto layout = CreateLayoutForType("Time && Sales", config.get());
  ASSERT_NE(layout, nullptr);
  EXPECT_TRUE(nb_adt::is<LayoutTimeAndSalesNormal>(*layout));
  EXPECT_EQ(layout->windowTypeName, "Time && Sales");
  EXPECT_EQ(layout->menuCommandId, 3044);
  // The window's link value and first flag: a group member with the link items.
  EXPECT_EQ(layout->linkMode, 1);
  EXPECT_TRUE(layout->linkItems);
  // Another kind of Layout makes no window.
  QVTimeAndSalesWnd other{nbtest::TestContext()};
  // Create reports the mismatch by returning false, so the caller can tell that no window was
  // made.
  EXPECT_FALSE(other.Create(CreateQuoteLayout(false, config.get())));
  QVTimeAndSalesWnd* w = Normal();
  ASSERT_NE(w, nullptr);
  CMenu menu;
  menu.CreatePopupMenu();
  w->AddWindowMenuItems(menu);
  const auto has = [&](UINT id) {
    for (int i = 0; i < menu.GetMenuItemCount(); ++i)
      if (menu.GetMenuItemID(i) == id) return true;
    return false;
  };
  EXPECT_TRUE(has(QVTimeAndSalesWnd::kCmdChangeFilters));
  // The right is read when the menu is filled, so switching it off affects the next menu without
  // reopening the window.
  config->Rights().UserRightsEquityCommands.Set(false, false);
  // AddWindowMenuItems adds to the menu it is given, so a fresh one is needed or the filters
  // command from before would still be found.
  CMenu without;
  without.CreatePopupMenu();
  w->AddWindowMenuItems(without);
  for (int i = 0; i < without.GetMenuItemCount(); ++i)
    EXPECT_NE(without.GetMenuItemID(i), QVTimeAndSalesWnd::kCmdChangeFilters);
  config->Rights().UserRightsEquityCommands.Set(true, false);
  // The three settings travel in the window's settings text.
  w->Impl().centers.Set({"NSDQ"}, false);
  w->ApplySymbol("MSFT", true);
  const std::string text = w->Write();
  EXPECT_NE(text.find("SYM"), std::string::npos);
  EXPECT_NE(text.find("CENTERS"), std::string::npos);
  QVTimeAndSalesWnd* copy = Normal();
  ASSERT_NE(copy, nullptr);
  // The text written by one window is read by another with untouched settings, so both values
  // below can only have come from the text.
  copy->Parse(text);
  EXPECT_EQ(copy->Impl().centers.value, (std::set<std::string>{"NSDQ"}));
  EXPECT_EQ(copy->Impl().symbolSetting.value, "MSFT");
}

TEST_F(TimeAndSalesTest, LevelOneWindowEmbedsTheNarrowForm) {
  // Set before the tree is created, since the embedded window is expected to be there as soon as
  // the quote window is.
  config->MMBoxes()->MMB_ShowPrints.Set(true, false);
  auto layout = CreateQuoteLayout(false, config.get());
  layout->parentWindow = &host;
  layout->rect = RECT{0, 0, 400, 300};
  nbui::frame::WindowContext context = nbtest::TestContext().WithPermissions(permissions);
  // The tree is handed over as a raw pointer that the caller owns; quoteWnd and embedded below
  // just borrow from it.
  std::unique_ptr<QVWnd> made(CreateWindowTree(layout, context));
  auto* quoteWnd = dynamic_cast<QVQuoteWnd*>(made.get());
  ASSERT_NE(quoteWnd, nullptr);
  Settle();
  auto* embedded = dynamic_cast<QVTimeAndSalesWnd*>(quoteWnd->EmbeddedTimeAndSales());
  ASSERT_NE(embedded, nullptr);
  EXPECT_TRUE(embedded->TimeAndSalesLayout()->IsEmbedded());
  // Link value 5 and no first flag: it follows its quote window, with no link items.
  EXPECT_EQ(embedded->GetLinkMode(), 5);
  EXPECT_FALSE(embedded->HasLinkItems());
  EXPECT_EQ(embedded->GetGroup(), quoteWnd->GetGroup());
  CRect r;
  embedded->GetWindowRect(&r);
  // GetWindowRect gives screen coordinates, so the rectangle is moved into the quote window's
  // client area before it is compared with its width.
  quoteWnd->ScreenToClient(&r);
  // Starting 91 from the right edge with a width of 85 leaves a margin of 6: in a client area 400
  // wide it would span 309 to 394.
  EXPECT_EQ(r.left, quoteWnd->clientWidth - 91);
  EXPECT_EQ(r.Width(), 85);
  // The group's symbol fills it.
  config->MMBoxes()->MMB_MinimumPrintSize.Set(0, false);
  quoteWnd->GetGroup()->SetSymbol("MSFT", 0, "", {});
  Settle();
  ASSERT_NE(embedded->Impl().quote, nullptr);
  EXPECT_EQ(embedded->Impl().quote->symbol, "MSFT");
  // Switched off, the column goes.
  quoteWnd->ShowPrints(false);
  // From here on there is no embedded window, so the pointer taken earlier must not be used again.
  EXPECT_EQ(quoteWnd->EmbeddedTimeAndSales(), nullptr);
  // This window is not in the fixture's list, so the test drops it itself and runs what it queued
  // while the host still exists.
  made.reset();
  Settle();
}

// ---------------------------------------------------------------------------------------------
// Filters page

TEST_F(TimeAndSalesTest, FiltersPageLoadsAndSavesCentres) {
  config->Quotes()->MarketCenters.Set({"ARCA", "NSDQ", "NYSE"}, false);
  QVTimeAndSalesWnd* w = Normal();
  ASSERT_NE(w, nullptr);
  struct Case {
    const char* what;
    // An empty set means no filter, so the page opens with every centre checked.
    std::set<std::string> stored;
    std::vector<bool> checkedAfterLoad;  // ARCA, NSDQ, NYSE
    std::vector<bool> checkedToSave;
    // Checking all centres and checking none both save an empty set, so a page saved with nothing
    // checked opens fully checked next time. Other choices save the checked names, limited to
    // those in the list, which is how "BOST" drops out.
    std::set<std::string> saved;
  } cases[] = {
      {"empty opens all checked and saves empty", {}, {true, true, true}, {true, true, true}, {}},
      {"one unchecked stores the others", {}, {true, true, true}, {true, false, true}, {"ARCA", "NYSE"}},
      {"checked again stores empty", {"ARCA", "NYSE"}, {true, false, true}, {true, true, true}, {}},
      {"a centre no longer listed is dropped", {"BOST", "NSDQ"}, {false, true, false}, {false, true, false}, {"NSDQ"}},
      {"none checked stores empty", {"NSDQ"}, {false, true, false}, {false, false, false}, {}},
  };
  for (const auto& c : cases) {
    w->Impl().centers.Set(c.stored, false);
    // A new page for each case, so no check marks carry over from the case before.
    QVFormWindowsTimeAndSales page(*w, &host);
    ASSERT_TRUE(page.Create(QVFormWindowsTimeAndSales::kTemplate, &host)) << c.what;
    page.InitValues(config.get());
    ASSERT_EQ(page.centersList.GetCount(), 3) << c.what;
    EXPECT_FALSE(page.sourcesList.IsWindowVisible());
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(page.centersList.ItemAt(i)->checked, c.checkedAfterLoad[i]) << c.what << " " << i;
      // The boxes are changed directly on the items, and PassValues then reads the marks from
      // there.
      page.centersList.ItemAt(i)->checked = c.checkedToSave[i];
    }
    page.PassValues(config.get());
    EXPECT_EQ(w->Impl().centers.value, c.saved) << c.what;
    EXPECT_TRUE(w->Impl().sources.value.empty()) << c.what;
    page.DestroyWindow();
  }
}

// The centres belong to one window, but this switch is stored in the config's quote settings and
// so applies beyond the window whose page changed it.
TEST_F(TimeAndSalesTest, FiltersPageShowOtherSwitchIsProgramWide) {
  QVTimeAndSalesWnd* w = Normal();
  ASSERT_NE(w, nullptr);
  auto& showOther = config->Quotes()->ShowOtherMktTrades;
  showOther.Set(true, false);
  QVFormWindowsTimeAndSales page(*w, &host);
  ASSERT_TRUE(page.Create(QVFormWindowsTimeAndSales::kTemplate, &host));
  page.InitValues(config.get());
  EXPECT_TRUE(page.showOtherBox.checked);
  page.showOtherBox.checked = false;
  page.PassValues(config.get());
  EXPECT_FALSE(showOther.value);
  page.DestroyWindow();
  // The window offers the page only with the equities right.
  auto pages = w->CreateSettingsForm();
  bool found = false;
  // Looks the page up by name, so other pages and their order do not matter.
  for (const auto& [name, p] : pages) found |= name == "Filters";
  EXPECT_TRUE(found);
}
