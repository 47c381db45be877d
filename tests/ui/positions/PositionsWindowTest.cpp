// The positions window on the fake window layer under a running application: its descriptor,
// the cache's rows in two windows, grouping by account and underlier and the order of rows,
// the account rows' bookkeeping, the bottom rows, underlier clicks, captions, the context
// menu's selection scan and the commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/FakeMessageLog.h"
#include "tests/support/TestGroups.h"
#include "Business/accounts/AccountImpl.h"
#include "Business/accounts/Closeout.h"
#include "Business/orders/Execution.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTest.h"
#include "config/QVConfigTrading.h"
#include "platform/core/Clock.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/CommonDialogs.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/Menu.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/ObserverScheduler.h"
#include "runtime/Strand.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/HandDrivenScheduler.h"
#include "tests/support/HostFrameWnd.h"
#include "tests/ui/positions/PositionsTestSupport.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/GraphicsUnits.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/groups/GroupMessages.h"
#include "ui/frame/main/IWindowManager.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/grid/QVColumnedWnd2Impl.h"
#include "ui/grid/rowlayout/SumPopulaters.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"
#include "ui/positions/QVFormWindowsPositions2.h"
#include "ui/positions/QVPositionsWnd2.h"
#include "ui/watchlist/ListCommandLauncher.h"
#include "config/QVConfigSettings.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeOrderEntryOutlet.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

using nbrt::Message;
using nbrt::Observer;

namespace GroupMessages = nbui::frame::GroupMessages;
using nbui::frame::Group;
using nbui::frame::GroupManager;
using nbui::frame::GroupMember;
using nbui::frame::IWindowManager;
using nbui::frame::Layout;
using nbui::frame::LayoutVerolith;
using nbui::frame::QVWnd;
using nbui::frame::StandInWindowManager;

using nbaccounts::Account;
using nbaccounts::Position;
using nbaccounts::ScaleOrderShares;
using nborders::Execution;
using nborders::SymData;
using nborders::SymbolDataTable;
using nborders::loe;
namespace AccountMessages = nbaccounts::AccountMessages;
using nbui::grid::COL_ACCOUNTID;
using nbui::grid::COL_POSITION;
using nbui::grid::COL_PRICE;
using nbui::grid::COL_SYMBOL;
using nbui::grid::COL_THERMOGRAPH;
using nbui::grid::CellPtr;
using nbui::grid::ColumnIDPtr;
using nbui::grid::ColumnSpec;
using nbui::grid::ColumnSpecList;
using nbui::grid::RowData;
namespace SymbolRowLayoutDetails = nbui::grid::SymbolRowLayoutDetails;
using nbconfig::LOECommand;
using nbconfig::MockAccount;
using nbconfig::QVConfig;
using plat::CMenu;
using plat::CWnd;
using plat::MF_BYPOSITION;
using plat::MF_CHECKED;
using plat::MF_GRAYED;
using plat::POINT;
using plat::RECT;
using nbui::positions::LayoutPositions2;
using nbui::positions::PositionCache;
using nbui::positions::PositionsWindowHooks;
using nbui::positions::QVFormWindowsPositions2;
using nbui::positions::QVPositionsWnd2;
using nbcommands::Command;
using nbbusiness::Application;
using nbbusiness::StartupSettings;

namespace nb_adt = nbcommon::nb_adt;
namespace GraphicsUnits = nbui::draw::GraphicsUnits;

namespace {

using namespace nbui::positions;
using postest::OptionData;

using PwHost = nbtest::HostFrameWnd;

// Returns a value so that it can initialise the fixture's gui member. Members are built in
// declaration order, so the GUI application exists before the fake window layer and the host frame
// that are declared after it.
bool PwGui() {
  plat::GuiApplication::EnsureCreated();
  return true;
}

// A member of group 0 that keeps what the group hands it.
class GroupListener : public Observer, public GroupMember {
 public:
  std::string GetName() const override { return "listener"; }
  // The type is checked before each cast because the messages arrive as the base type. A selection
  // is kept as one text, "IBM|1|0|1|100" meaning underlier IBM, closing set, target 0, with
  // equity, 100 shares. The texts pile up over a test, while options and quantities hold the
  // latest selection alone.
  void HandleMessage(const Message* m) override {
    if (m->type == GroupMessages::kOptionSymbolSelected) {
      const auto& o = static_cast<const GroupMessages::OptionSymbolSelected&>(*m);
      selected.push_back(o.Underlier() + "|" + std::to_string(o.closing) + "|" + std::to_string(o.target) + "|" +
                         std::to_string(o.hasEquity) + "|" + std::to_string(o.equityQuantity));
      options = o.optionSymbols;
      quantities = o.quantities;
    }
    if (m->type == GroupMessages::kRollOrder) {
      const auto& r = static_cast<const GroupMessages::MsgRollOrder&>(*m);
      // Underlier, kind and number of contracts: "IBM|1|2" is a roll of kind 1 with two contracts.
      rolls.push_back(r.Underlier() + "|" + std::to_string(r.kind) + "|" + std::to_string(r.rolls.size()));
    }
  }
  std::vector<std::string> selected, rolls, options;
  // Runs parallel to options: both are replaced together from the same message.
  std::vector<int32_t> quantities;
};

// The windows the positions window opens in new frames: recorded, none made.
struct OpenedFrames : StandInWindowManager {
  OpenedFrames() : StandInWindowManager(nbtest::StandInHosts()) {}
  // Records the request and returns an empty result, so the caller goes on without a new window. A
  // null layout counts as not being a strategy page.
  Opened OpenDetachedWindow(const std::shared_ptr<Layout>& layout, POINT at) override {
    opened.emplace_back(layout && nb_adt::is<LayoutVerolith>(*layout), at);
    return {};
  }
  std::vector<std::pair<bool, POINT>> opened;  // a strategy page window, the corner
};

// The members are declared in the order they must come to life: window layer, clock and scheduler
// before the application and the windows that use them. SetUp installs process-wide state (clock,
// scheduler, window manager, hooks, flush switch), which TearDown has to put back for the next
// test.
class PositionsWindowTest : public apptest::AppFixture {
 protected:
  OpenedFrames frames;
  bool gui = PwGui();
  plat::WindowLayerFakeBackend fake;
  // A fixed start, moved by no test here, keeps texts built from the time predictable; the export
  // test's suggested file name rests on it.
  plat::ManualUtcClock clock{1'700'000'000 * plat::kTicksPerSecond};
  nbtest::HandDrivenScheduler sched;
  PwHost host;
  std::unique_ptr<Application> app;
  std::shared_ptr<QVConfig> config;
  std::shared_ptr<Account> account;
  // The order entry outlet the windows are handed (their list commands confirm through it).
  nbtest::FakeOrderEntryOutlet outlet;
  // Owned by pointer, so the reference that Open returns stays valid when a later Open makes the
  // vector grow.
  std::vector<std::unique_ptr<QVPositionsWnd2>> windows;
  std::vector<std::string> logs;
  nbtest::FakeMessageLog messages;  // the windows' Messages-window lines
  // Filled by the closeoutSet hook as "symbol:shares", with the shares already scaled by the
  // fraction.
  std::vector<std::string> closed;

  void SetUp() override {
    AppFixture::SetUp();
    plat::SetUtcClock(&clock);
    // The cache's own timed flush is switched off so that rows change when Flush asks for it and
    // not at a moment the test does not control. The switch is static and TearDown turns it on
    // again.
    PositionCache::TimedFlush() = false;
    // In place before the application is built and removed after it is released, so the scheduler
    // serves the application through its whole life.
    sched.Install();
    app = std::make_unique<Application>(StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
    config = app->CreateUserConfig("trader");
    // Takes the first account of the map, so at least one must exist once the user configuration
    // is made. The name set next is what the expected texts rely on, such as "[trader]" and
    // "trader_20231114171320.txt".
    account = app->Accounts().begin()->second;
    account->name = "trader";
    app->SelectAccount(account.get());
    // The qualified call picks CWnd's own Create. The frame stands at (0, 0), so offsets from its
    // corner equal the screen position, and it is larger than the 786 by 400 windows placed in it.
    host.CWnd::Create(nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 1000, 800}, nullptr, 0);
    nbtest::UseWindowManager(&frames);
    auto& hooks = PositionsWindowHooks::Instance();
    // The two parts are joined without a separator, so an expected log line is the plain
    // concatenation of both.
    hooks.log = [this](const std::string& c, const std::string& t) { logs.push_back(c + t); };
    // Stands in for sending orders. Flat positions are skipped, an empty side accepts both long
    // and short, and the rest are recorded after ScaleOrderShares. At a fraction of 0.25 an option
    // position of 250 is recorded as 62.
    hooks.closeoutSet = [this](double fraction, const std::function<bool(const std::shared_ptr<Position>&)>& side,
                               const std::vector<std::shared_ptr<Position>>& ps) {
      for (const auto& p : ps)
        if (p->shares != 0 && (!side || side(p)))
          closed.push_back(p->symbol + ":" + std::to_string(ScaleOrderShares(p, fraction)));
    };
    hooks.openComplexOrder = [](IWindowManager&) {};
    hooks.openDetached = [](IWindowManager&, const std::string&) -> QVWnd* { return nullptr; };
    hooks.now = [this] { return clock.NowTicks(); };
  }
  void TearDown() override {
    // A window that a test has destroyed already has no handle and is passed over. The handles go
    // before the objects are freed, and both before the host that is their parent.
    for (auto& w : windows)
      if (w->GetSafeHwnd()) w->DestroyWindow();
    windows.clear();
    if (host.GetSafeHwnd()) host.DestroyWindow();
    // Work the windows left queued runs here, while the application, the account and the hooks
    // still exist.
    Settle();
    nbtest::UseWindowManager(nullptr);
    // The hooks hold lambdas that capture this fixture or a test's locals, so they must not stay
    // behind in the process-wide instances.
    PositionsWindowHooks::Instance().Reset();
    PositionRowHooks::Instance().Reset();
    PositionCache::TimedFlush() = true;
    // The shared pointers into the application are dropped before the application itself, so the
    // fixture does not keep its account or configuration alive past it.
    account.reset();
    config.reset();
    app.reset();
    sched.Uninstall();
    plat::SetUtcClock(nullptr);
    AppFixture::TearDown();
  }
  void Settle() { sched.SettlePending(fake); }
  // The cache's flush, the grid's passes and the applies they scheduled.
  void Flush() {
    Settle();
    // Find gives nothing when no cache exists, so Flush can also be called without an open window.
    if (auto cache = PositionCache::Find()) cache->Flush();
    for (int i = 0; i < 3; ++i) {
      fake.Advance(30);
      Settle();
    }
  }
  // Opens a window with two narrow columns unless a test passes others. In the fourth figure 0
  // sorts ascending and 2 descending; the 1 on Position leaves the lines in symbol order. There
  // "!IBM 240119C00150000" comes before "IBM" because '!' sorts before the letters.
  QVPositionsWnd2& Open(ColumnSpecList columns = {{COL_SYMBOL, "Symbol", 72, 0}, {COL_POSITION, "Position", 75, 1}}) {
    auto kind = std::make_shared<LayoutPositions2>();
    kind->windowTypeName = "Positions3";
    kind->parentWindow = &host;
    kind->rect = RECT{0, 0, 786, 400};
    // Replaces the layout's own "Default" set, so a test that wants the nine standard columns has
    // to build its window without Open.
    kind->columnSets["Default"] = columns;
    windows.push_back(std::make_unique<QVPositionsWnd2>(nbtest::TestContext().WithMessageLog(messages).WithOrderEntry(outlet)));
    QVPositionsWnd2& w = *windows.back();
    // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and this function has
    // to return a window.
    EXPECT_TRUE(w.Create(kind));
    Flush();
    return w;
  }
  // Tests set their values first and then call this once: the apply is only scheduled here, and
  // the Flush carries it out before the next check.
  void Apply(QVPositionsWnd2& w) {
    w.ScheduleSettingsApply();
    Flush();
  }
  // Without a traded figure the position counts as opened today: -200 shares give 200 traded. A
  // flat position with trades therefore has to name them, as in Hold(*account, "KO", 0, 200). No
  // observer is told, so once a window is open the caller has to send the change itself.
  static std::shared_ptr<Position> Hold(Account& a, const std::shared_ptr<const SymData>& data, int32_t shares,
                                        int32_t traded = 0) {
    auto p = a.GetOrCreatePosition(data);
    p->shares = shares;
    p->tradedShares = traded ? traded : std::abs(shares);
    return p;
  }
  static std::shared_ptr<Position> Hold(Account& a, const std::string& symbol, int32_t shares, int32_t traded = 0) {
    return Hold(a, postest::EquityData(symbol), shares, traded);
  }
  // What the window lists, one text per line: symbols, "[Account]" dividers, "(blank)",
  // "<sum>" account sums, "{IBM}" underlier sums, "-IBM-" underlier dividers.
  static std::vector<std::string> Lines(QVPositionsWnd2& w) {
    std::vector<std::string> out;
    for (const auto& [line, row] : w.GetShownRows()) {
      if (nb_adt::is<PositionRow>(*row)) out.push_back(static_cast<PositionRow&>(*row).symbol);
      else if (nb_adt::is<AccountDividerRow>(*row)) out.push_back("[" + static_cast<AccountDividerRow&>(*row).account->name + "]");
      else if (nb_adt::is<AccountBlankRow>(*row)) out.push_back("(blank)");
      else if (nb_adt::is<AccountSumRow>(*row)) out.push_back("<sum>");
      else if (nb_adt::is<UnderlierSumRow>(*row)) out.push_back("{" + row->GetCell(COL_SYMBOL)->GetText() + "}");
      else if (nb_adt::is<UnderlierDividerRow>(*row)) out.push_back("-" + row->GetCell(COL_SYMBOL)->GetText() + "-");
    }
    return out;
  }
  // Replaces the selection. Symbols are matched over the shown lines, so a name that is not listed
  // is passed over, one held in two shown accounts selects both, and rows are added in line order
  // whatever order the names have.
  static void Select(QVPositionsWnd2& w, const std::vector<std::string>& symbols) {
    // A null row clears the earlier selection; without it the cases of a table would add up.
    w.SelectRow(nullptr, false);
    for (const auto& [line, row] : w.GetShownRows())
      if (nb_adt::is<PositionRow>(*row) &&
          std::count(symbols.begin(), symbols.end(), static_cast<PositionRow&>(*row).symbol))
        w.AddRowToSelection(row, false);
  }
  // Turns the top level of a menu into texts that can be compared: "~" marks a greyed entry and
  // "*" a checked one. Entries without text, such as separators, are left out, and submenus are
  // not entered.
  static std::vector<std::string> MenuTexts(CMenu& menu) {
    std::vector<std::string> out;
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
      std::string text;
      menu.GetMenuString(i, text, MF_BYPOSITION);
      const UINT state = menu.GetMenuState(i, MF_BYPOSITION);
      if (!text.empty()) out.push_back(text + ((state & MF_GRAYED) ? "~" : "") + ((state & MF_CHECKED) ? "*" : ""));
    }
    return out;
  }
  // Building the menu is more than a read: the scan of the selection leaves the underlier, the
  // close flag and the roll list in the window for the commands that follow. Some tests call this
  // for that effect and drop the texts.
  static std::vector<std::string> WindowMenu(QVPositionsWnd2& w) {
    CMenu menu;
    menu.CreatePopupMenu();
    w.AddWindowMenuItems(menu);
    return MenuTexts(menu);
  }
  // Compares whole texts, marks included, so finding "Roll Out" also proves that the entry is not
  // greyed, as that would read "Roll Out~".
  static bool Has(const std::vector<std::string>& texts, const std::string& text) {
    return std::count(texts.begin(), texts.end(), text) != 0;
  }
  // SendMessage runs the handler before it returns; the Flush then carries out whatever the
  // handler scheduled or posted.
  void Command(QVPositionsWnd2& w, UINT id) {
    w.SendMessage(WM_COMMAND, id, 0);
    Flush();
  }
};

// Returns -1 for a missing row, a missing cell or a cell that is no 64-bit sum. That can stand for
// "no sum" because the position sums in these tests add up sizes without their sign: 300 and -200
// give 500.
int64_t SumOf(const std::shared_ptr<RowData>& row, const ColumnIDPtr& column) {
  // The conditional yields a temporary pointer, and binding it to a const reference keeps it alive
  // to the end of the function.
  const CellPtr& cell = row ? row->GetCell(column) : CellPtr();
  if (!cell || !nb_adt::is<SymbolRowLayoutDetails::SumCell<int64_t>>(*cell)) return -1;
  return static_cast<const SymbolRowLayoutDetails::SumCell<int64_t>&>(*cell).Result();
}

}  // namespace

// Looks at a freshly made layout alone, so it needs neither the application nor a window.
TEST(LayoutPositions2Test, StandardLayoutsAndTheirPermissions) {
  const LayoutPositions2 kind;
  EXPECT_EQ(kind.columnSets.at("Old Style").size(), 39u);
  // Index 30 is the 31st of the 39 columns. The index is checked because Position occurs twice in
  // this set and the sort belongs to the later one.
  EXPECT_EQ(kind.columnSets.at("Old Style")[30].sort, 0) << "the second Position column sorts";
  EXPECT_EQ(kind.columnSets.at("Thermoness").size(), 2u);
  // A new window shows the position, symbol, prices, profit and account; "Default" is a copy.
  const ColumnSpecList& standard = kind.columnSets.at("Standard Positions");
  ASSERT_EQ(standard.size(), 9u);
  EXPECT_EQ(standard[0].id, COL_POSITION);
  EXPECT_EQ(standard[0].sort, 0);
  EXPECT_EQ(standard[8].id, COL_ACCOUNTID);
  EXPECT_EQ(kind.columnSets.at("Default"), standard);
  // A set without a permission entry and one whose entry is 0 are both accepted as unrestricted.
  EXPECT_FALSE(kind.columnSetPermissions.count("Standard Positions") &&
               kind.columnSetPermissions.at("Standard Positions") != 0);
  for (const char* name : {"Old Style", "Thermoness", "Options"})
    EXPECT_EQ(kind.columnSetPermissions.at(name), 0x1000000) << name;
  EXPECT_TRUE(kind.catalogue.count(COL_POSITION));
  EXPECT_TRUE(kind.catalogue.count(COL_THERMOGRAPH));
  EXPECT_EQ(kind.defaultCategory, "Positions");
  EXPECT_TRUE(kind.variableLineHeights);
}

// Builds the window by hand because Open would replace the "Default" columns, which are what is
// tested here.
TEST_F(PositionsWindowTest, ANewWindowShowsTheStandardColumns) {
  Hold(*account, "IBM", 100);
  auto kind = std::make_shared<LayoutPositions2>();
  kind->windowTypeName = "Positions3";
  kind->parentWindow = &host;
  kind->rect = RECT{0, 0, 786, 400};
  windows.push_back(std::make_unique<QVPositionsWnd2>(nbtest::TestContext()));
  QVPositionsWnd2& w = *windows.back();
  ASSERT_TRUE(w.Create(kind));
  Flush();
  std::vector<std::string> captions;
  for (const ColumnSpec& c : w.GetColumnSpecs()) captions.push_back(c.caption);
  EXPECT_EQ(captions, (std::vector<std::string>{"Position", "Symbol", "Price", "Marked P&L", "+/- Position",
                                                "Last Price", "Dollar Value", "Traded Shares", "Account Id"}));
  EXPECT_EQ(Lines(w), (std::vector<std::string>{"IBM"}));
  EXPECT_EQ(w.GetMainSettingsPage(), "Columns") << "its settings open on the columns";
}

// The two windows share one cache and its row objects, but each has its own settings. What a
// window lists must therefore be decided per window and not be written into the row.
TEST_F(PositionsWindowTest, TwoWindowsShowTheSameRowsThroughTheirOwnSettings) {
  Hold(*account, "IBM", 100);
  Hold(*account, "KO", 0, 200);  // flat with trades today
  QVPositionsWnd2& a = Open();
  QVPositionsWnd2& b = Open();
  EXPECT_EQ(a.impl->cache, b.impl->cache);
  EXPECT_EQ(Lines(a), (std::vector<std::string>{"IBM", "KO"}));
  EXPECT_EQ(a.GetShownRows()[0].second, b.GetShownRows()[0].second) << "one row object for both";
  // With SHCL off this window drops flat positions: KO has 0 shares and goes, though it has 200
  // traded today. The other window was not touched and keeps it.
  a.impl->SHCL.Set(false, true);
  Apply(a);
  EXPECT_EQ(Lines(a), (std::vector<std::string>{"IBM"}));
  EXPECT_EQ(Lines(b), (std::vector<std::string>{"IBM", "KO"}));
  // A fill moves the rows of both windows.
  auto ge = Hold(*account, "GE", 300);
  // Hold only changes the account's record. This message is what tells the shared cache of GE, and
  // one message is enough for both windows.
  account->NotifyObservers(AccountMessages::MsgPositionChange::Make(ge));
  Flush();
  EXPECT_EQ(Lines(a), (std::vector<std::string>{"GE", "IBM"}));
  EXPECT_EQ(Lines(b), (std::vector<std::string>{"GE", "IBM", "KO"}));
}

TEST_F(PositionsWindowTest, RowsGroupByAccountAndUnderlierInTheirOrder) {
  // Enters the options in the symbol table, so that SymbolDataTable::Find below returns data that
  // knows its underlier. The returned pointer is not needed.
  OptionData("!IBM 240119C00150000", "IBM", true);
  OptionData("!IBM 240119P00150000", "IBM", true);
  const auto& second = app->AddAccount("ZZZ001", "Second");
  second->kind = 1;
  Hold(*account, "IBM", 100);
  Hold(*account, SymbolDataTable::Find("!IBM 240119C00150000"), 2);
  Hold(*account, "KO", -100);
  Hold(*second, "AA", 100);
  QVPositionsWnd2& w = Open();
  // The window's account only: no account rows.
  EXPECT_EQ(Lines(w), (std::vector<std::string>{"!IBM 240119C00150000", "IBM", "KO"}));
  // The setting works the other way round from the menu entry: false lists all accounts and is
  // shown as a checked "Show all accounts".
  w.impl->SSA.Set(false, true);
  Apply(w);
  // "ZZZ001" comes before "trader" because capitals precede small letters in byte order: 'Z' is 90
  // and 't' is 116. The blank line closes an account's block, so there is one after the last
  // account too.
  EXPECT_EQ(Lines(w), (std::vector<std::string>{"[ZZZ001]", "AA", "(blank)", "[trader]", "!IBM 240119C00150000", "IBM",
                                                "KO", "(blank)"}))
      << "accounts by their ids";
  // Grouped by underlier as well: the group with two members gets its divider and sum row.
  w.impl->GBU.Set(true, true);
  Apply(w);
  // IBM and its call form a group of two and are framed by "-IBM-" and "{IBM}". KO and AA stand
  // alone under their underliers and get neither line.
  EXPECT_EQ(Lines(w), (std::vector<std::string>{"[ZZZ001]", "AA", "(blank)", "[trader]", "-IBM-", "!IBM 240119C00150000",
                                                "IBM", "{IBM}", "KO", "(blank)"}));
  // The account sums with "Summarize All"; the symbol sorted descending turns the groups round.
  w.impl->SUMF.Set(true, true);
  auto specs = w.GetColumnSpecs();
  // Descending order turns round the groups and the rows inside them: KO before the IBM group, and
  // IBM before its option. The divider stays first and the sum last, and the accounts keep their
  // order.
  specs[0].sort = 2;
  w.SetColumnSpecs(specs);
  Apply(w);
  EXPECT_EQ(Lines(w), (std::vector<std::string>{"[ZZZ001]", "AA", "(blank)", "<sum>", "[trader]", "KO", "-IBM-", "IBM",
                                                "!IBM 240119C00150000", "{IBM}", "(blank)", "<sum>"}));
  // Not by account: the accounts' rows go, the groups stay.
  w.impl->GBA.Set(false, true);
  Apply(w);
  const auto lines = Lines(w);
  EXPECT_FALSE(Has(lines, "[trader]"));
  EXPECT_TRUE(Has(lines, "{IBM}"));
}

// A window that has run for a while shows what a window opened afresh shows (every line put
// in order and every sum made whole): after each change, the same lines in the same order with
// the same figures and heights. The rows sort by the quantity, the groups and accounts by
// their sums of it, so a change can move a row, its group or its account.
TEST_F(PositionsWindowTest, AfterEachChangeTheWindowShowsWhatANewWindowShows) {
  const auto& second = app->AddAccount("ZZZ001", "Second");
  second->kind = 1;
  std::map<std::string, std::shared_ptr<Position>> held;
  // Keeps the position under "account:symbol" so that later changes reach the same record. For
  // "!IBM 240119C00150000" the blank is at index 4, so substr(1, 3) gives the underlier "IBM". An
  // option symbol needs that blank.
  const auto hold = [&](Account& a, const std::string& symbol, int32_t shares) {
    const std::string key = a.name + ":" + symbol;
    if (symbol[0] == '!') {
      const std::string underlier = symbol.substr(1, symbol.find(' ') - 1);
      held[key] = Hold(a, OptionData(symbol, underlier, true), shares);
    } else {
      held[key] = Hold(a, symbol, shares);
    }
  };
  for (const auto& [symbol, shares] : std::vector<std::pair<std::string, int32_t>>{
           {"IBM", 100}, {"!IBM 240119C00150000", 2}, {"!IBM 240119P00150000", 3},
           {"KO", 50}, {"!KO 240119C00150000", 1}, {"AA", 200}, {"!AA 240119C00150000", 4}})
    hold(*account, symbol, shares);
  for (const auto& [symbol, shares] : std::vector<std::pair<std::string, int32_t>>{
           {"GE", 400}, {"!GE 240119C00150000", 5}, {"MSFT", 30}, {"!MSFT 240119C00150000", 6}})
    hold(*second, symbol, shares);
  // Position comes first and sorts ascending, so quantities decide the order of rows, and sums
  // that of groups and accounts. This is unlike the columns Open uses by default, where the symbol
  // decides.
  const ColumnSpecList columns = {{COL_POSITION, "Position", 75, 0}, {COL_SYMBOL, "Symbol", 72, 0}};
  // The long-running window and the fresh ones go through the same steps, so a difference between
  // their pictures can only come from the changes made in between.
  const auto open = [&]() -> QVPositionsWnd2& {
    QVPositionsWnd2& w = Open(columns);
    w.impl->SSA.Set(false, true);
    w.impl->GBU.Set(true, true);
    w.impl->SUMF.Set(true, true);
    w.impl->SUML.Set(true, true);
    Apply(w);
    return w;
  };
  // Each line: what it is, its quantity and its height; then the bottom sums and the scroll bar.
  const auto picture = [](QVPositionsWnd2& w) {
    std::vector<std::string> out = Lines(w);
    const auto shown = w.GetShownRows();
    // Relies on Lines giving one text per shown row, so that out[i] and shown[i] speak of the same
    // line.
    for (size_t i = 0; i < shown.size(); ++i) {
      const auto& row = shown[i].second;
      const CellPtr& cell = row->GetCell(COL_POSITION);
      const int64_t sum = SumOf(row, COL_POSITION);
      // A sum cell gives its number. Where SumOf says -1 the cell's own text is used, as on a
      // position row, and "-" where the row has no such cell.
      out[i] += " " + (sum >= 0 ? std::to_string(sum) : cell ? cell->GetText() : std::string("-")) + " h" +
                std::to_string(w.ListBox()->HeightOf(shown[i].first));
    }
    for (int i = 0; i < w.GetFooterRowCount(); ++i) out.push_back("footer " + std::to_string(SumOf(w.GetFooterRow(i), COL_POSITION)));
    // The lines' total height decides the scroll bar.
    const RECT& bar = w.GridImpl().vBarRect;
    out.push_back("scroll bar " + std::to_string(bar.bottom - bar.top));
    return out;
  };
  QVPositionsWnd2& w = open();
  // The start, by sums: KO 1 + 50 = 51, IBM 2 + 3 + 100 = 105, AA 4 + 200 = 204, so trader has
  // 360. MSFT 6 + 30 = 36 and GE 5 + 400 = 405 make 441 for ZZZ001. Hence trader comes first here,
  // although its id sorts last.
  ASSERT_EQ(Lines(w), (std::vector<std::string>{
                          "[trader]", "-KO-", "!KO 240119C00150000", "KO", "{KO}", "-IBM-", "!IBM 240119C00150000",
                          "!IBM 240119P00150000", "IBM", "{IBM}", "-AA-", "!AA 240119C00150000", "AA", "{AA}",
                          "(blank)", "<sum>", "[ZZZ001]", "-MSFT-", "!MSFT 240119C00150000", "MSFT", "{MSFT}", "-GE-",
                          "!GE 240119C00150000", "GE", "{GE}", "(blank)", "<sum>"}));
  // Changes the shares and tells the account's observers. A position that is not held yet is made
  // first, which is how the "new position" case works. The traded shares stay as Hold set them, so
  // a position changed to 0 still has trades and keeps its line.
  const auto change = [&](Account& a, const std::string& symbol, int32_t shares) {
    if (!held.count(a.name + ":" + symbol)) hold(a, symbol, shares);
    const auto& p = held.at(a.name + ":" + symbol);
    p->shares = shares;
    a.NotifyObservers(AccountMessages::MsgPositionChange::Make(p));
  };
  struct Case {
    const char* what;
    // Also true when a line is added, since the check is whether the list of lines differs from
    // the one before.
    bool moves;  // the lines change their order
    std::function<void()> apply;
  };
  // The cases build on each other. With AA at 20 its group has 24 and passes KO's 51. The KO call
  // at 150 makes KO 200, beyond IBM's 154, and trader 378. GE at 300 brings ZZZ001 to 341, before
  // trader; at 3000, with MSFT down to 30, it has 3035 and falls behind again. A change to these
  // figures has to keep such crossings, or the moves flags no longer hold.
  const std::vector<Case> cases = {
      {"a quantity change that keeps every place", false, [&] { change(*account, "!IBM 240119P00150000", 4); }},
      {"a quantity change that moves its row in its group", true,
       [&] { change(*account, "!IBM 240119C00150000", 50); }},
      {"a sum change that moves the group before the others", true, [&] { change(*account, "AA", 20); }},
      {"a sum change that moves the group after another", true, [&] { change(*account, "!KO 240119C00150000", 150); }},
      {"a sum change that moves the account before the other", true, [&] { change(*second, "GE", 300); }},
      {"a closed position", false, [&] { change(*second, "!MSFT 240119C00150000", 0); }},
      {"a sum change that moves the account after the other", true, [&] { change(*second, "GE", 3000); }},
      {"a new position in a group", true, [&] { change(*account, "!KO 240119P00150000", 7); }},
      {"changes in both accounts at once", true,
       [&] {
         // Three changes before one flush: IBM becomes 1 + 4 + 50 = 55 and AA 20 + 60 = 80, so the
         // groups run IBM, AA, KO (207). In the other account the GE call at 9000 moves behind GE
         // at 3000.
         change(*account, "IBM", 1);
         change(*second, "!GE 240119C00150000", 9000);
         change(*account, "!AA 240119C00150000", 60);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto before = Lines(w);
    c.apply();
    Flush();
    // Taken before the fresh window opens, because opening it flushes the shared cache and runs
    // passes that could bring the older window up to date as well.
    const auto shows = picture(w);
    // Guards the table itself: a case meant to move lines has to move them, or the comparison
    // below would test less than its name says.
    EXPECT_EQ(Lines(w) != before, c.moves);
    QVPositionsWnd2& fresh = open();
    EXPECT_EQ(shows, picture(fresh));
    fresh.DestroyWindow();
    // Open put the fresh window last in the vector, so this frees that one, after its handle is
    // gone. The reference to it must not be used from here on.
    windows.pop_back();
    Settle();
  }
}

// The footer and the account sum rows add up sizes without sign: 300 and -200 make 500 for all,
// 300 for long and 200 for short. After KO goes to -50 the total is 350.
TEST_F(PositionsWindowTest, AccountRowsFollowTheAccountsShownPositionsAndSumsTotalThem) {
  Hold(*account, "IBM", 300);
  auto ko = Hold(*account, "KO", -200);
  QVPositionsWnd2& w = Open();
  w.impl->SSA.Set(false, true);
  w.impl->SUMF.Set(true, true);
  w.impl->SUML.Set(true, true);
  w.impl->SUMS.Set(true, true);
  Apply(w);
  ASSERT_EQ(w.GetFooterRowCount(), 3);
  // The footer keeps the order long, short, all, whatever order the settings were switched on in.
  EXPECT_EQ(w.GetFooterRow(0), w.impl->longRow);
  EXPECT_EQ(w.GetFooterRow(1), w.impl->shortRow);
  EXPECT_EQ(w.GetFooterRow(2), w.impl->allRow);
  EXPECT_EQ(SumOf(w.impl->allRow, COL_POSITION), 500);
  EXPECT_EQ(SumOf(w.impl->longRow, COL_POSITION), 300);
  EXPECT_EQ(SumOf(w.impl->shortRow, COL_POSITION), 200);
  const auto sum = w.impl->accountFilter->accounts.at(account.get()).sumRow;
  EXPECT_EQ(SumOf(sum, COL_POSITION), 500);
  // A change of a position reaches the sums; the short position hidden leaves them.
  ko->shares = -50;
  account->NotifyObservers(AccountMessages::MsgPositionChange::Make(ko));
  Flush();
  EXPECT_EQ(SumOf(w.impl->allRow, COL_POSITION), 350);
  w.impl->SUML.Set(false, true);
  Apply(w);
  // A sum row that is switched off leaves no gap: the short row moves up to index 0.
  EXPECT_EQ(w.GetFooterRowCount(), 2);
  EXPECT_EQ(w.GetFooterRow(0), w.impl->shortRow);
  // Every position hidden: the account keeps no rows.
  for (const auto& [symbol, p] : account->positions) p->hidden = true;
  // The hidden flag alone does not take a row away; the window must also have SHHI off. Other
  // tests here select hidden positions because their windows still show them.
  w.impl->SHHI.Set(false, true);
  // The flags were set straight on the records, so observers hear of them through this message.
  for (const auto& [symbol, p] : account->positions) account->NotifyObservers(AccountMessages::MsgPositionRedraw::Make(p));
  Apply(w);
  EXPECT_TRUE(Lines(w).empty());
  // The count of shown positions decides whether the account has its rows. At 0 the divider, blank
  // and sum lines go as well, which is why the list above is quite empty.
  EXPECT_EQ(w.impl->accountFilter->accounts.at(account.get()).shownPositions, 0);
}

// A window whose settings were applied applies them again only when asked: a sum that
// changes repaints the footer and leaves the columns, fonts and layout as they are.
TEST_F(PositionsWindowTest, SettingsApplyOnceAndASumChangeRepaintsWithoutApplyingThemAgain) {
  // Counts the applies and then hands on to the base, so the window under test behaves as usual.
  struct Counting : QVPositionsWnd2 {
    using QVPositionsWnd2::QVPositionsWnd2;
    int applies = 0;
    void UpdateWnd() override {
      ++applies;
      QVPositionsWnd2::UpdateWnd();
    }
  };
  auto ibm = Hold(*account, "IBM", 300);
  auto kind = std::make_shared<LayoutPositions2>();
  kind->windowTypeName = "Positions3";
  kind->parentWindow = &host;
  kind->rect = RECT{0, 0, 786, 400};
  // The plain pointer is kept to read the counter; the vector owns the object through its base
  // type from the next line on.
  auto* counting = new Counting(nbtest::TestContext());
  windows.emplace_back(counting);
  QVPositionsWnd2& w = *counting;
  ASSERT_TRUE(w.Create(kind));
  Flush();
  w.impl->SUMF.Set(true, true);
  Apply(w);
  ASSERT_EQ(w.GetFooterRowCount(), 1);
  ASSERT_EQ(SumOf(w.impl->allRow, COL_POSITION), 300);
  // Creating the window and applying its first setting count too, so the counter starts again once
  // the window has come to rest.
  counting->applies = 0;
  // Ten idle rounds: an apply that scheduled another one would show up here as a growing count.
  for (int i = 0; i < 10; ++i) {
    fake.Advance(30);
    Settle();
  }
  EXPECT_EQ(counting->applies, 0) << "the window keeps applying its settings";
  ibm->shares = 250;
  account->NotifyObservers(AccountMessages::MsgPositionChange::Make(ibm));
  Flush();
  EXPECT_EQ(SumOf(w.impl->allRow, COL_POSITION), 250);
  EXPECT_EQ(counting->applies, 0) << "a sum's change applied the settings again";
  // Asked for, they apply once.
  Apply(w);
  // Exactly one, although the Flush inside Apply runs several rounds.
  EXPECT_EQ(counting->applies, 1);
  EXPECT_EQ(SumOf(w.impl->allRow, COL_POSITION), 250);
}

TEST_F(PositionsWindowTest, UnderlierGroupClicksStepTheirDisplayStates) {
  OptionData("!IBM 240119C00150000", "IBM", true);
  Hold(*account, "IBM", 100);
  Hold(*account, SymbolDataTable::Find("!IBM 240119C00150000"), 2);
  Hold(*account, "KO", 100);
  QVPositionsWnd2& w = Open();
  // Gives an empty pointer for a symbol that is not listed. The state lambda uses the result
  // without a check, so it may be asked for shown symbols only.
  auto rowOf = [&](const std::string& symbol) {
    for (const auto& [line, row] : w.GetShownRows())
      if (nb_adt::is<PositionRow>(*row) && static_cast<PositionRow&>(*row).symbol == symbol) return row;
    return std::shared_ptr<RowData>();
  };
  auto state = [&](const std::string& s) { return UnderlierGrouping::Cast(rowOf(s).get())->GetDisplayState(); };
  // Not grouped by underlier: a click resets the group and adds no row (the group's sum row,
  // not in the window, once came in under the clicked position).
  const std::vector<std::string> before = Lines(w);
  // State 2 is set by hand so that the reset to 0 can be seen; a group left at 0 would look the
  // same before and after the click.
  UnderlierGrouping::Cast(rowOf("IBM").get())->SetDisplayState(2);
  w.OnRowClicked(rowOf("IBM"), 0);
  Flush();
  EXPECT_EQ(state("IBM"), 0);
  EXPECT_EQ(Lines(w), before);
  w.impl->GBU.Set(true, true);
  Apply(w);
  struct Step {
    const char* clicked;
    int ibm, ko;
  };
  // First click keeps 0; another group turns 0 into 4; its second click (4) makes it 3.
  const Step steps[] = {{"IBM", 0, 0}, {"KO", 0, 4}, {"KO", 0, 3}, {"IBM", 4, 3}, {"!IBM 240119C00150000", 3, 3}};
  for (const Step& s : steps) {
    w.OnRowClicked(rowOf(s.clicked), 0);
    EXPECT_EQ(state("IBM"), s.ibm) << s.clicked;
    EXPECT_EQ(state("!IBM 240119C00150000"), s.ibm) << "the whole group";
    EXPECT_EQ(state("KO"), s.ko) << s.clicked;
  }
  // Grouping by underlier switched off: every group back to 0.
  Command(w, QVPositionsWnd2::kCmdGroupByUnderlier);
  EXPECT_EQ(state("IBM"), 0);
  EXPECT_EQ(state("KO"), 0);
}

TEST_F(PositionsWindowTest, AClickedUnderlierGroupIsDrawnOnItsShadedBand) {
  Hold(*account, "IBM", 100);
  Hold(*account, "KO", 100);
  QVPositionsWnd2& w = Open();
  w.impl->GBU.Set(true, true);
  Apply(w);
  auto rowOf = [&](const std::string& symbol) {
    for (const auto& [line, row] : w.GetShownRows())
      if (nb_adt::is<PositionRow>(*row) && static_cast<PositionRow&>(*row).symbol == symbol) return row;
    return std::shared_ptr<RowData>();
  };
  // A point of the row's line clear of its texts: the end of the symbol column, halfway down.
  auto pixelOf = [&](const std::string& symbol) {
    RECT client{};
    w.ListBox()->GetClientRect(&client);
    nbui::draw::Canvas canvas(client);
    w.ListBox()->Draw(canvas);
    RECT line{};
    w.ListBox()->GetItemRect(w.ListBox()->IndexOfRow(rowOf(symbol)), &line);
    const int x = static_cast<int>(w.GridImpl().columnRects.at(0).right) - 6;
    // The mask drops the alpha byte so that colours compare by red, green and blue alone.
    return canvas.GetView().At(x, (line.top + line.bottom) / 2) & 0xFFFFFFu;
  };
  // Inside the band the shade's colour at 80 % over the row's background.
  const COLORREF shade = w.ResolveColor(0x1000003), back = w.ResolveColor(0x1000002);
  const auto channel = [](uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
  // The window's colours and the canvas's pixels order their channels differently, so both colours
  // are converted before they are compared with a pixel.
  const uint32_t plain = GraphicsUnits::ToArgb(back) & 0xFFFFFFu, band = GraphicsUnits::ToArgb(shade) & 0xFFFFFFu;
  // If the two colours were equal, a drawn band could not be told from a missing one.
  ASSERT_NE(plain, band);
  ASSERT_EQ(pixelOf("KO"), plain);
  w.OnRowClicked(rowOf("IBM"), 0);  // the first click keeps state 0
  // Another group's click gives it state 4, its next click state 3: both are drawn as bands.
  for (const int expected : {4, 3}) {
    w.OnRowClicked(rowOf("KO"), 0);
    Flush();
    ASSERT_EQ(UnderlierGrouping::Cast(rowOf("KO").get())->GetDisplayState(), expected);
    const uint32_t drawn = pixelOf("KO");
    for (const int shift : {0, 8, 16}) {
      // 204/255 is 80 % and 51/255 is 20 %; adding 127 rounds to the nearest whole value. A
      // channel of 200 in the shade over 100 in the background gives (40800 + 5100 + 127) / 255 =
      // 180. A difference of 2 is allowed for rounding in the drawing.
      const int want = (channel(band, shift) * 204 + channel(plain, shift) * 51 + 127) / 255;
      EXPECT_NEAR(channel(drawn, shift), want, 2) << "state " << expected << ", channel at " << shift;
    }
    EXPECT_EQ(pixelOf("IBM"), plain) << "the group in state 0 has no band";
  }
}

TEST_F(PositionsWindowTest, OnlyShowFlagsFilterAndNameTheCaption) {
  OptionData("!IBM 240119C00150000", "IBM", true);
  Hold(*account, "IBM", 100);
  Hold(*account, "KO", -100);
  Hold(*account, SymbolDataTable::Find("!IBM 240119C00150000"), -2);
  QVPositionsWnd2& w = Open();
  w.baseCaption = "Positions";
  Command(w, QVPositionsWnd2::kCmdLongOnly);
  EXPECT_EQ(w.BuildCaption(), "Positions - LONG POSITIONS ONLY");
  EXPECT_EQ(Lines(w), (std::vector<std::string>{"IBM"}));
  // Long and short exclude each other, so this replaces the long flag without a second click on
  // it. The option flag is of another kind and is combined with it: only the option at -2 is both
  // short and an option.
  Command(w, QVPositionsWnd2::kCmdShortOnly);
  Command(w, QVPositionsWnd2::kCmdOptionOnly);
  EXPECT_EQ(w.BuildCaption(), "Positions - SHORT POSITIONS ONLY - OPTION POSITIONS ONLY");
  EXPECT_EQ(Lines(w), (std::vector<std::string>{"!IBM 240119C00150000"}));
  // Future replaces option in the same way, and the list is empty because no future is held.
  Command(w, QVPositionsWnd2::kCmdFutureOnly);  // posted though no entry offers it
  EXPECT_EQ(w.BuildCaption(), "Positions - SHORT POSITIONS ONLY - FUTURE POSITIONS ONLY");
  EXPECT_TRUE(Lines(w).empty());
  // Sent a second time, a flag's command clears it; with both flags cleared the caption and the
  // three rows are back.
  Command(w, QVPositionsWnd2::kCmdFutureOnly);
  Command(w, QVPositionsWnd2::kCmdShortOnly);
  EXPECT_EQ(w.BuildCaption(), "Positions");
  EXPECT_EQ(Lines(w).size(), 3u);
  // Not saved with the window.
  std::ostringstream text;
  EXPECT_EQ(w.GetEmbedString(20).find("ONLY"), std::string::npos);
}

TEST_F(PositionsWindowTest, TheMenuFollowsTheSelectionScan) {
  config->Rights().UserRightsPositionsOrderEntry.Set(true, false);
  OptionData("!IBM 240119C00150000", "IBM", true);
  OptionData("!IBM 240119P00150000", "IBM", true);
  OptionData("!IBM 240119C00160000", "IBM", true);
  OptionData("!KO 240119C00050000", "KO", true);
  // This account is left with the kind AddAccount gives it and counts as a mock account, while the
  // tests set kind 1 for a further real one.
  const auto& mock = app->AddAccount("MOCK01", "Mock");
  Hold(*account, "IBM", 100);
  Hold(*account, "FLAT", 0, 100);
  Hold(*account, SymbolDataTable::Find("!IBM 240119C00150000"), 2);
  Hold(*account, SymbolDataTable::Find("!IBM 240119P00150000"), -2);
  Hold(*account, SymbolDataTable::Find("!IBM 240119C00160000"), 1);
  Hold(*account, SymbolDataTable::Find("!KO 240119C00050000"), 1);
  Hold(*mock, "MCK", 100);
  QVPositionsWnd2& w = Open();
  w.impl->SSA.Set(false, true);
  Apply(w);
  struct Case {
    const char* what;
    std::vector<std::string> selected;
    std::vector<std::string> present, absent;
  };
  // The selections cross the scan's limits one at a time. Rolling needs at most two contracts of
  // one underlier: three contracts, two underliers or stock among them grey the entry. Closing in
  // COE allows stock with its options but not two underliers. Flat and mock positions count as
  // nothing to close out.
  const Case cases[] = {
      {"flat only", {"FLAT"}, {"Add to COE (n/a)~"}, {"Closeout All (trader)", "Closeout Selected"}},
      {"mock only", {"MCK"}, {"Remove Selected Mock Positions"}, {"Closeout Selected"}},
      {"two underliers", {"!IBM 240119C00150000", "!KO 240119C00050000"}, {"Close in COE (n/a)~", "Roll Out~"}, {}},
      {"three contracts", {"!IBM 240119C00150000", "!IBM 240119P00150000", "!IBM 240119C00160000"},
       {"Close in COE (IBM options)", "Roll Out~"}, {}},
      {"two contracts", {"!IBM 240119C00150000", "!IBM 240119P00150000"}, {"Roll Out", "Roll Up", "Roll Down"}, {}},
      {"stock with options", {"IBM", "!IBM 240119C00150000"},
       {"Close in COE (IBM and IBM options)", "Closeout Selected", "Roll Out~"}, {}},
  };
  for (const Case& c : cases) {
    Select(w, c.selected);
    // Built anew for each case, because the scan runs while the menu is being filled.
    const auto menu = WindowMenu(w);
    for (const auto& t : c.present) EXPECT_TRUE(Has(menu, t)) << c.what << ": " << t;
    for (const auto& t : c.absent) EXPECT_FALSE(Has(menu, t)) << c.what << ": " << t;
  }
  // The checks of the toggles.
  Select(w, {});
  auto menu = WindowMenu(w);
  EXPECT_TRUE(Has(menu, "Show all accounts*"));
  EXPECT_TRUE(Has(menu, "Group by account*"));
  EXPECT_TRUE(Has(menu, "Copy~"));
  EXPECT_TRUE(Has(menu, "Unhide All Positions")) << "any position record offers it";
  // Set without an apply: the menu reads the setting itself, so the check mark is gone at once.
  w.impl->SSA.Set(true, true);
  EXPECT_TRUE(Has(WindowMenu(w), "Show all accounts"));
}

TEST_F(PositionsWindowTest, CloseoutsCollectByTheirRulesAndScaleTheShares) {
  OptionData("!IBM 240119C00150000", "IBM", true);
  const auto& other = app->AddAccount("ZZZ001", "Other");
  other->kind = 1;
  const auto& mock = app->AddAccount("MOCK01", "Mock");
  Hold(*account, "IBM", 250);
  Hold(*account, SymbolDataTable::Find("!IBM 240119C00150000"), 250);
  auto hidden = Hold(*account, "KO", -300);
  hidden->hidden = true;
  Hold(*other, "AA", 400);
  Hold(*mock, "MCK", 500);
  QVPositionsWnd2& w = Open();
  w.impl->SSA.Set(false, true);
  Apply(w);
  struct Case {
    UINT command;
    bool includeHidden, includeAll;
    std::vector<std::string> selected, closed;
    std::string log;
  };
  // At 25 % the option's 250 become 62 and the stock's 250 become 0. "Closeout All" leaves out
  // hidden KO and the other account unless the two settings include them, and the mock account
  // even then. A closeout of the selection takes KO and AA without asking those settings and drops
  // MCK. In the last case KO is logged as selected but not closed, being short.
  const Case cases[] = {
      {18933, false, false, {}, {"!IBM 240119C00150000:62", "IBM:0"}, "Closeout All:25%"},
      {18936, false, false, {}, {"!IBM 240119C00150000:250", "IBM:250"}, "Closeout All:100%"},
      {18936, true, true, {}, {"!IBM 240119C00150000:250", "AA:400", "IBM:250", "KO:-300"}, "Closeout All:100%"},
      {18937, false, false, {}, {}, "Closeout All:Short"},
      {18937, true, false, {}, {"KO:-300"}, "Closeout All:Short"},
      {18942, false, false, {"KO", "AA", "MCK"}, {"AA:400", "KO:-300"}, "Closeout Selected: (AA KO ) 100%"},
      {18944, false, false, {"KO", "AA"}, {"AA:400"}, "Closeout Selected: (AA KO ) Long"},
  };
  for (const Case& c : cases) {
    // Both settings are written in each round, so no case depends on the one before it.
    config->Trading().CloseoutIncludeHiddenPositions.Set(c.includeHidden, false);
    config->Trading().CloseoutIncludeAllAccounts.Set(c.includeAll, false);
    Select(w, c.selected);
    closed.clear();
    logs.clear();
    Command(w, c.command);
    // Both lists are sorted because the order in which positions are closed is not part of the
    // rule.
    std::sort(closed.begin(), closed.end());
    std::vector<std::string> want = c.closed;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(closed, want) << c.command;
    EXPECT_EQ(logs, std::vector<std::string>{c.log}) << c.command;
  }
}

TEST_F(PositionsWindowTest, HidingUnhidingAndMockCommands) {
  const auto& other = app->AddAccount("ZZZ001", "Other");
  other->kind = 1;
  const auto& mock = app->AddAccount("MOCK01", "Mock");
  auto a = Hold(*account, "AAA", 100), b = Hold(*account, "BBB", 100), c = Hold(*other, "CCC", 100);
  a->hidden = c->hidden = true;
  auto m = Hold(*mock, "MCK", -300);
  m->bid = 9.9;
  m->ask = 10.1;
  QVPositionsWnd2& w = Open();
  w.impl->SSA.Set(false, true);
  Apply(w);
  // "Hide All Selected" from a shown row over a hidden and a shown one.
  Select(w, {"AAA", "BBB"});
  CMenu menu;
  menu.CreatePopupMenu();
  std::shared_ptr<RowData> bRow;
  for (const auto& [line, row] : w.GetShownRows())
    if (nb_adt::is<PositionRow>(*row) && static_cast<PositionRow&>(*row).symbol == "BBB") bRow = row;
  // Building the row's part of the menu prepares the command sent below: after it the command
  // hides the selection, and AAA, hidden already, must not be turned round to shown.
  w.AddRowMenuItems(menu, bRow);
  EXPECT_TRUE(Has(MenuTexts(menu), "Hide All Selected"));
  Command(w, QVPositionsWnd2::kCmdHideSelected);
  EXPECT_TRUE(a->hidden);
  EXPECT_TRUE(b->hidden);
  // "Unhide All Positions" from the window part: every real account's hidden positions.
  WindowMenu(w);
  // The same command as above, now with the opposite effect, because the window's part of the menu
  // was built last and offered the unhiding. The selection plays no part: CCC was never selected.
  Command(w, QVPositionsWnd2::kCmdHideSelected);
  EXPECT_FALSE(a->hidden);
  EXPECT_FALSE(b->hidden);
  EXPECT_FALSE(c->hidden) << "the other account's too";
  EXPECT_TRUE(Has(messages.Texts(), "CCC unhidden"));
  // A mock position of -300 is removed by a trade of +300 at the ask.
  Select(w, {"MCK"});
  Command(w, QVPositionsWnd2::kCmdRemoveMock);
  ASSERT_FALSE(mock->impl->mockEntries.empty());
  // The trade has the opposite sign of the position, and a purchase is priced at the ask. The
  // exact comparison of 10.1 holds because the price is passed on without being calculated.
  EXPECT_EQ(mock->impl->mockEntries.back(), std::make_tuple(std::string("MCK"), 10.1, 300));
  // "Add Mock Position" opens the popup with the mock account and the symbol.
  std::string opened;
  PositionsWindowHooks::Instance().openMockTrade = [&](nbui::frame::IWindowManager*, POINT, const std::string& acct,
                                                       const std::string& symbol, double price, int32_t size) {
    opened = acct + "|" + symbol + "|" + std::to_string(price) + "|" + std::to_string(size);
  };
  Command(w, QVPositionsWnd2::kCmdAddMock);
  // The price is the ask, printed by std::to_string with six decimals. The size is 100 and not the
  // -300 held.
  EXPECT_EQ(opened, "MOCK01|MCK|10.100000|100");
  Select(w, {});
  Command(w, QVPositionsWnd2::kCmdAddMock);
  // Without a selection the popup still opens, with empty account and symbol, price 0 and the same
  // size of 100.
  EXPECT_EQ(opened, "||0.000000|100");
}

TEST_F(PositionsWindowTest, CopyHandOversAndRolls) {
  OptionData("!IBM 240119C00150000", "IBM", true);
  OptionData("!IBM 240119P00150000", "IBM", true);
  Hold(*account, "IBM", 100);
  Hold(*account, SymbolDataTable::Find("!IBM 240119C00150000"), 2);
  Hold(*account, SymbolDataTable::Find("!IBM 240119P00150000"), -3);
  QVPositionsWnd2& w = Open();
  Select(w, {"IBM", "!IBM 240119C00150000"});
  Command(w, QVPositionsWnd2::kCmdCopy);
  // One symbol per line in the order of the list, not the order they were named in, with a line
  // break after the last one too.
  EXPECT_EQ(plat::GetClipboardText(), "!IBM 240119C00150000\r\nIBM\r\n");

  GroupListener listener;
  std::shared_ptr<Group> zero = nbtest::TestGroups().GetGroup(0);
  ASSERT_TRUE(zero);
  zero->AddMember(&listener);
  WindowMenu(w);  // the scan leaves the underlier and the close flag
  Command(w, QVPositionsWnd2::kCmdComplexOrder);
  Settle();
  ASSERT_EQ(listener.selected.size(), 1u);
  // The stock travels as the equity flag and its 100 shares; the option goes separately into the
  // parallel lists checked next.
  EXPECT_EQ(listener.selected[0], "IBM|1|0|1|100");
  EXPECT_EQ(listener.options, std::vector<std::string>{"!IBM 240119C00150000"});
  EXPECT_EQ(listener.quantities, std::vector<int32_t>{2});
  EXPECT_EQ(zero->GetSymbol(), "IBM");
  // To the strategy page: the same selection with the page as the target.
  config->Rights().UserRightsVerolithWnd.Set(true, false);
  Command(w, QVPositionsWnd2::kCmdCloseInVerolith);
  Settle();
  ASSERT_EQ(listener.selected.size(), 2u);
  EXPECT_EQ(listener.selected[1], "IBM|1|1|1|100");

  Select(w, {"!IBM 240119C00150000", "!IBM 240119P00150000"});
  // Fills the roll list from the two selected contracts; the roll commands work on that list and
  // not on the selection.
  WindowMenu(w);
  ASSERT_EQ(w.impl->rollList.size(), 2u);
  // An unknown kind must leave the list alone, so that the valid command after it still has its
  // two contracts.
  w.impl->SendRoll(3);
  EXPECT_EQ(w.impl->rollList.size(), 2u) << "kind 3 does nothing";
  Command(w, QVPositionsWnd2::kCmdRollUp);
  Settle();
  EXPECT_EQ(listener.rolls, std::vector<std::string>{"IBM|1|2"});
  // A sent roll uses up the list, so another roll needs the menu to be built again.
  EXPECT_TRUE(w.impl->rollList.empty());
  // The group was given the address of a local object, so it has to let go of it before the test
  // ends.
  zero->RemoveMember(&listener);
}

// "Close in Verolith" opens the strategy page window through its own opener (the frame's
// corner plus (200, 300)) before the positions go to the group.
TEST_F(PositionsWindowTest, ClosingInTheStrategyPageOpensItsWindow) {
  OptionData("!IBM 240119C00150000", "IBM", true);
  Hold(*account, SymbolDataTable::Find("!IBM 240119C00150000"), 2);
  config->Rights().UserRightsVerolithWnd.Set(true, false);
  QVPositionsWnd2& w = Open();
  Select(w, {"!IBM 240119C00150000"});
  WindowMenu(w);
  Command(w, QVPositionsWnd2::kCmdCloseInVerolith);
  Settle();
  ASSERT_EQ(frames.opened.size(), 1u);
  EXPECT_TRUE(frames.opened[0].first) << "a strategy page window";
  // The host frame stands at (0, 0), so the corner is the offset itself.
  EXPECT_EQ(frames.opened[0].second.x, 200);
  EXPECT_EQ(frames.opened[0].second.y, 300);
}

TEST_F(PositionsWindowTest, TheExportListsTheSelectedExecutionsOnlyInTestMode) {
  auto ibm = Hold(*account, "IBM", 100);
  // Prices are written with six significant digits: 12345.678 as 12345.7.
  for (const auto& [shares, price] : {std::pair<int32_t, double>{60, 12345.678}, {40, 10.0}}) {
    auto e = std::make_shared<Execution>(ibm->symData, account.get());
    e->shares = shares;
    // The execution is given amounts and no price: 60 at 12345.678 is stored as 740740.68, and the
    // export has to arrive at the price from there.
    e->costAmount = e->amount = shares * price;
    account->executions.push_back(e);
  }
  QVPositionsWnd2& w = Open();
  Select(w, {"IBM"});
  std::string asked;
  std::vector<std::string> answers;
  // Stands in for the file dialog: it notes the suggested name and answers with whatever the
  // answers list holds at that moment. The list is captured by reference, so assigning to it
  // changes the next answer.
  plat::SetFileDialogHandler([&](plat::FileDialogRequest& r) {
    asked = r.fileName;
    r.chosen = answers;
  });
  std::vector<std::string> boxes;
  PositionsWindowHooks::Instance().messageBox = [&](const std::string& t) { boxes.push_back(t); };
  Command(w, QVPositionsWnd2::kCmdSaveExecs);
  EXPECT_TRUE(asked.empty()) << "test mode off: nothing";
  config->Test().TestMode.Set(true, false);
  const std::string path = (folder_.Path() / "execs.txt").string();
  answers = {path};
  Command(w, QVPositionsWnd2::kCmdSaveExecs);
  // 2023-11-14 22:13:20 UTC is 17:13:20 in New York.
  EXPECT_EQ(asked, "trader_20231114171320.txt");
  // Opened as binary so that the "\r\n" line ends are compared as they were written.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "IBM,12345.7,60\r\nIBM,10,40\r\n");
  // The folder "missing" is never made, so the file cannot be opened and the user must get a
  // message.
  answers = {(folder_.Path() / "missing" / "execs.txt").string()};
  Command(w, QVPositionsWnd2::kCmdSaveExecs);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Save to File:\nCannot open file " + answers[0]);
  // A write that fails as on a full disk leaves the earlier file whole and is said.
  answers = {path};
  {
    // The export is 27 bytes long, 16 and 11 for its two lines, so it cannot fit. The braces lift
    // the limit before the file is read again.
    FileSizeLimit limit(8);
    Command(w, QVPositionsWnd2::kCmdSaveExecs);
  }
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1], "Save to File:\nCannot open file " + path);
  std::ifstream again(path, std::ios::binary);
  std::stringstream kept;
  kept << again.rdbuf();
  // The earlier contents can survive only if the export does not empty the chosen file before the
  // new text is written in full.
  EXPECT_EQ(kept.str(), "IBM,12345.7,60\r\nIBM,10,40\r\n");
  // The handler is process-wide and refers to this test's locals, so it is removed before they go.
  plat::SetFileDialogHandler(nullptr);
}

TEST_F(PositionsWindowTest, MockAccountsOfTheSettingGetTheirAccountRowsOnce) {
  QVPositionsWnd2& w = Open();
  // Counts the window's account rows that belong to one id; rows that are not account rows or have
  // no account are passed over.
  const auto rowsOf = [&](const std::string& id) {
    int n = 0;
    for (const auto& row : w.impl->accountRows)
      if (AccountGrouping* g = AccountGrouping::Cast(row.get()); g && g->GetAccount() && g->GetAccount()->name == id) ++n;
    return n;
  };
  auto& mocks = config->Settings().MockAccounts;
  mocks.Put("MOCK01", MockAccount{"MOCK01", "First", {}});
  // The account must exist before the window is told of the changed setting, so the order is put,
  // update, notify.
  app->UpdateAccounts();
  w.impl->OnMockAccountsChanged();
  Flush();
  EXPECT_EQ(rowsOf("MOCK01"), 3) << "blank, divider and sum";
  mocks.Put("MOCK02", MockAccount{"MOCK02", "Second", {}});
  app->UpdateAccounts();
  w.impl->OnMockAccountsChanged();
  Flush();
  // The second notification covers both accounts of the setting; the first one must not get
  // another set, which would make 6.
  EXPECT_EQ(rowsOf("MOCK01"), 3);
  EXPECT_EQ(rowsOf("MOCK02"), 3);
  EXPECT_TRUE(w.impl->cache->attachedAccounts.count("MOCK02"));
}

TEST_F(PositionsWindowTest, OpenLoeWindowPastesIntoTheWindowItOpenedWhileItLives) {
  Hold(*account, "IBM", 100);
  QVPositionsWnd2& w = Open();
  // The list order entry window as the frame makes it: it records the commands it is sent.
  class Loe : public CWnd, public QVWnd {
   public:
    bool Create(std::shared_ptr<Layout>) override { return true; }
    CWnd* GetCWnd() override { return this; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
      // The low word holds the command id; the high word can carry a notification code and is
      // dropped.
      if (message == WM_COMMAND) commands.push_back(LOWORD(wParam));
      return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<UINT> commands;
  };
  auto loe = std::make_unique<Loe>();
  loe->CWnd::Create(nullptr, "loe", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 300, 200}, nullptr, 0);
  std::string opened;
  // The hook hands out a plain pointer and the test stays the owner, so the test can end the
  // window's life while the positions window still remembers it.
  PositionsWindowHooks::Instance().openDetached = [&](IWindowManager&, const std::string& type) -> QVWnd* {
    opened = type;
    return loe.get();
  };
  Select(w, {"IBM"});
  Command(w, QVPositionsWnd2::kCmdOpenLoe);
  EXPECT_EQ(opened, "List Order Entry");
  EXPECT_EQ(plat::GetClipboardText(), "IBM\r\n");
  // The positions window puts the symbols on the clipboard first and then sends the paste to the
  // window it opened, once.
  EXPECT_EQ(loe->commands, std::vector<UINT>{QVPositionsWnd2::kCmdLoeWindowPaste});
  // Closed before the paste arrives: nothing is sent anywhere.
  w.PostMessage(WM_COMMAND, QVPositionsWnd2::kCmdLoePaste, 0);
  loe->DestroyWindow();
  loe.reset();
  Flush();
  // Either outcome will do: the handle has been forgotten, or it no longer leads to a window.
  EXPECT_EQ(w.loeWindow == nullptr || CWnd::FromHandle(w.loeWindow) == nullptr, true);
}

// With the list order entry right the menu offers the stored list commands (greyed without a
// selection) and "Open LOE Window"; a command runs on the selected positions through a
// launcher (here without an executor link: the batch is refused and told).
TEST_F(PositionsWindowTest, StoredListCommandsRunOnTheSelectedPositions) {
  Hold(*account, "IBM", 100);
  config->Settings().LOECommands.Put("Buy Bid", LOECommand{});
  config->Settings().LOECommands.Put("Sell Ask", LOECommand{});
  QVPositionsWnd2& w = Open();
  Select(w, {});
  EXPECT_FALSE(Has(WindowMenu(w), "Buy Bid~")) << "not without the right";
  config->Rights().UserRightsListOrderEntry.Set(true, false);
  auto menu = WindowMenu(w);
  for (const char* text : {"Buy Bid~", "Sell Ask~", "Open LOE Window~"}) EXPECT_TRUE(Has(menu, text)) << text;
  Select(w, {"IBM"});
  menu = WindowMenu(w);
  EXPECT_TRUE(Has(menu, "Sell Ask"));
  // Drops lines from the setup, so the comparison below sees what the command itself reported.
  messages.Clear();
  // The commands' ids count up from kCmdLoeFirst, so adding 1 addresses the second of the two
  // entries.
  Command(w, QVPositionsWnd2::kCmdLoeFirst + 1);
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{"LOE:Executor Not Connected"});
}

TEST_F(PositionsWindowTest, TheDisplayPageBindsTheEightSettingsAndTheThermographIsShared) {
  QVPositionsWnd2& w = Open();
  QVFormWindowsPositions2 page(w, nullptr);
  ASSERT_EQ(page.checkBoxes.bindings.size(), 8u);
  // Compares the value objects and not their contents: the page has to work on the window's own
  // settings, key by key in the order of kKeys.
  for (size_t i = 0; i < 8; ++i)
    EXPECT_EQ(page.checkBoxes.bindings[i]->value, w.FindValue(QVFormWindowsPositions2::kKeys[i]))
        << QVFormWindowsPositions2::kKeys[i];
  QVPositionsWnd2& other = Open();
  // Both windows must get the same object for this column, which the pointer comparison shows. For
  // the price column the window supplies nothing of its own and returns null.
  EXPECT_EQ(w.CreateColumnImpl(COL_THERMOGRAPH), other.CreateColumnImpl(COL_THERMOGRAPH)) << "one feeder";
  EXPECT_EQ(w.CreateColumnImpl(COL_PRICE), nullptr);
}
