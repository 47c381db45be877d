// The orders window on the fake window layer under a running application: its descriptor,
// the cache's rows through its filters, the cancel commands, expansion, account order, the
// colours ("OC", the take-over) and the modification window's place.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "Business/orders/Order.h"
#include "Business/orders/OrderSettings.h"
#include "config/QVConfig.h"
#include "config/QVConfigTest.h"
#include "config/QVConfigTrading.h"
#include "platform/core/Clock.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/ObserverScheduler.h"
#include "runtime/Strand.h"
#include "tests/app/AppTestSupport.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/HandDrivenScheduler.h"
#include "tests/support/PageHostWnd.h"
#include "tests/support/PressKey.h"
#include "ui/grid/ColumnedListBox.h"
#include "ui/grid/QVColumnedWnd2Impl.h"
#include "ui/frame/main/IWindowManager.h"
#include "ui/orders/OrderColumns.h"
#include "ui/orders/QVFormWindowsOrder.h"
#include "ui/orders/QVOrderWnd.h"
#include "ui/controls/EditSpin.h"
#include "ui/controls/YesNoDialog.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/DefaultButton.h"
#include "ui/draw/NullButton.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeCommandGroupHost.h"
#include "tests/support/FakeConfigHosts.h"

using nbaccounts::Account;
using nborders::Order;
using nborders::OrderArgs;
using nborders::OrderLeg;
using nborders::order_window;
using nborders::uninitiated;

using nbui::grid::ColumnIDPtr;
using nbui::grid::ColumnSpec;
using nbui::grid::ColumnSpecList;
using nbui::grid::RowData;
using nbconfig::QVConfig;
using nbconfig::rgb_color;
using plat::CWnd;
using plat::RECT;
using plat::SIZE;
using nbui::controls::EditSpin;
using nbui::controls::QVForm;
using nbui::controls::SetFormShownHook;
using nbui::controls::YesNoDialog;
using nbbusiness::Application;
using nbbusiness::StartupSettings;

using nbui::orders::AccountDividerRow;
using nbui::orders::AskFillShares;
using nbui::orders::ConfirmAndSendManualFill;
using nbui::orders::HasAccount;
using nbui::orders::HasAccountOf;
using nbui::orders::LayoutOrder;
using nbui::orders::OrderLegRow;
using nbui::orders::OrderRow;
using nbui::orders::OrderRowHooks;
using nbui::orders::PlaceModificationWindow;
using nbui::orders::QVFormWindowsOrder;
using nbui::orders::QVOrderWnd;
using nbui::orders::ValueOrderColor;
namespace ordercols = nbui::orders::ordercols;

using nbrt::order_color;

namespace nb_adt = nbcommon::nb_adt;

using namespace ordercols;

namespace {

using OwHost = nbtest::PageHostWnd;

// The result carries nothing; it lets a member initialiser make the call, which is how the fixture
// gets the application object created ahead of its other GUI members.
bool OwGui() {
  plat::GuiApplication::EnsureCreated();
  return true;
}

class OrderWindowTest : public apptest::AppFixture {
 protected:
  nbtest::TestCommandManager commands_;
  // Members are built in declaration order, so this has to stay above the fake layer, the host and
  // the windows, which come after the GUI application exists.
  bool gui = OwGui();
  plat::WindowLayerFakeBackend fake;
  plat::ManualUtcClock clock{1'700'000'000 * plat::kTicksPerSecond};
  nbtest::HandDrivenScheduler sched;
  OwHost host{nullptr};
  std::unique_ptr<Application> app;
  std::shared_ptr<QVConfig> config;
  Account* account = nullptr;
  // Owns the order windows a test opens through the fixture. Holding them by pointer keeps the
  // reference that Open returns valid when a later Open makes the vector grow.
  std::vector<std::unique_ptr<QVOrderWnd>> windows;

  // The manual clock and the hand-driven scheduler go in before the Application is made, so that
  // its construction already runs on them. The account the tests call "trader" is the first one
  // the application holds, renamed here.
  void SetUp() override {
    AppFixture::SetUp();
    plat::SetUtcClock(&clock);
    sched.Install();
    app = std::make_unique<Application>(StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
    config = app->CreateUserConfig("trader");
    host.config = config.get();
    account = app->Accounts().begin()->second.get();
    account->name = "trader";
    host.CWnd::Create(nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 1000, 800}, nullptr, 0);
  }
  // Takes things down from the dependants inward: order windows, host, then the work their
  // destruction left pending, and after that the configuration and the application. Settling later
  // would run that work against released objects. The clock pointer is cleared because it points
  // at a fixture member.
  void TearDown() override {
    for (auto& w : windows)
      if (w->GetSafeHwnd()) w->DestroyWindow();
    windows.clear();
    if (host.GetSafeHwnd()) host.DestroyWindow();
    Settle();
    config.reset();
    app.reset();
    sched.Uninstall();
    plat::SetUtcClock(nullptr);
    AppFixture::TearDown();
  }
  void Settle() { sched.SettlePending(fake); }
  // Creates a window the way a layout would, from a fresh LayoutOrder, and returns it with its
  // pending work already run. A second call opens another window beside the first, in the same
  // application and configuration.
  QVOrderWnd& Open() {
    auto kind = std::make_shared<LayoutOrder>(config.get(), app->Accounts().size());
    kind->windowTypeName = "Orders2";
    kind->parentWindow = &host;
    kind->rect = RECT{0, 0, 786, 232};
    windows.push_back(std::make_unique<QVOrderWnd>(nbtest::TestContext()));
    QVOrderWnd& w = *windows.back();
    // An EXPECT and not an ASSERT: the fatal form returns without a value, which does not compile
    // in a function that returns a reference.
    EXPECT_TRUE(w.Create(kind));
    Settle();
    return w;
  }
  // Applies the settings now, runs the grid's pass and the applies it scheduled.
  void Apply(QVOrderWnd& w) {
    w.UpdateWnd();
    Settle();
    // Each round moves the fake layer's time by 30 and drains what became due, so work queued by
    // one round is run by the next.
    for (int i = 0; i < 3; ++i) {
      fake.Advance(30);
      Settle();
    }
  }
  // Puts an acknowledged order straight into the account's map, without telling any cache; the
  // tests therefore add their orders before they open a window. The key also serves as order id
  // and enter time, so rising keys mean rising times. Reusing a key on the same account replaces
  // the earlier order.
  std::shared_ptr<Order> AddOrder(Account& a, int32_t key, int active, int executed, int legs = 0) {
    OrderArgs args;
    args.account = &a;
    args.key = key;
    args.orderId = key;
    args.enterTime = key;
    args.symbol = "IBM";
    // The total follows from the two parts: active 100 and executed 0 give 100 shares, while 0 and
    // 0 give an order that is neither active nor executed.
    args.shares = active + executed;
    args.price = 10;
    auto o = std::make_shared<Order>(args);
    o->activeShares = active;
    o->executedShares = executed;
    o->isAcknowledged = true;
    for (int i = 0; i < legs; ++i) o->legs.push_back(OrderLeg('B', 1, 0, 0, 0, nullptr, 0));
    a.ordersByKey[key] = o;
    return o;
  }
  // Returns the order keys from top to bottom as shown. Dividers and leg rows are passed over, and
  // the cast relies on the type check just before it.
  static std::vector<int32_t> ShownKeys(QVOrderWnd& w) {
    std::vector<int32_t> keys;
    for (const auto& [line, row] : w.GetShownRows())
      if (nb_adt::is<OrderRow>(*row)) keys.push_back(static_cast<OrderRow&>(*row).key->key);
    return keys;
  }
  static size_t ShownLegs(QVOrderWnd& w) {
    size_t n = 0;
    for (const auto& [line, row] : w.GetShownRows()) n += nb_adt::is<OrderLegRow>(*row) ? 1 : 0;
    return n;
  }
  // Searches the cache behind the window, not the rows it currently shows.
  static std::shared_ptr<RowData> RowOf(QVOrderWnd& w, const std::shared_ptr<Order>& o) {
    return w.state->cache->orderRows.Find(o);
  }
};

}  // namespace

TEST(LayoutOrderTest, ColumnsByTestModeAndAccounts) {
  const auto has = [](const ColumnSpecList& l, const ColumnIDPtr& id) {
    return std::any_of(l.begin(), l.end(), [&](const ColumnSpec& s) { return s.id == id; });
  };
  // Both arguments differ between the two layouts. With false and 1 the catalogue has 37 entries
  // and the market column appears in neither set checked; with true and 2 it has 38, the market
  // column is in "Old Style" and the account id column closes "Standard".
  const LayoutOrder plain(false, 1);
  EXPECT_EQ(plain.catalogue.size(), 37u);
  EXPECT_EQ(plain.catalogue.count(COL_MARKET), 0u);
  EXPECT_FALSE(has(plain.columnSets.at("Old Style"), COL_MARKET));
  EXPECT_FALSE(has(plain.columnSets.at("Standard"), COL_MARKET));
  EXPECT_FALSE(has(plain.columnSets.at("Standard"), COL_ACCOUNTID));
  EXPECT_EQ(plain.columnSets.at("Default").size(), plain.columnSets.at("Standard").size());
  EXPECT_EQ(plain.columnSets.at("Standard").front().sort, 0) << "Time ascending";
  // The same column goes by two names: the short caption in its default spec and the longer one
  // under which the catalogue lists it.
  EXPECT_EQ(plain.catalogue.at(COL_RAW_SYMBOL).defaultSpec.caption, "Symbol");
  EXPECT_EQ(plain.catalogue.at(COL_RAW_SYMBOL).catalogueName, "Symbol (No Cxl Indicator)");

  const LayoutOrder tested(true, 2);
  EXPECT_EQ(tested.catalogue.size(), 38u);
  EXPECT_TRUE(has(tested.columnSets.at("Old Style"), COL_MARKET));
  EXPECT_TRUE(has(tested.columnSets.at("Standard"), COL_ACCOUNTID));
  EXPECT_EQ(tested.columnSets.at("Standard").back().caption, "AccountId");
}

TEST(OrderColourTextTest, BothFormsReadAndOtherShapesChangeNothing) {
  ValueOrderColor oc;
  const order_color defaults;
  // The text holds four groups of three numbers, and the indexes are group first, then member: the
  // twelfth number, 12, lands at colors[3][2].
  oc.LoadText("1,2,3,;4,5,6,;7,8,9,;10,11,12,;");
  EXPECT_EQ(oc.value.colors[0][0], 1u);
  EXPECT_EQ(oc.value.colors[3][2], 12u);
  EXPECT_EQ(oc.ToText(), "1,2,3,;4,5,6,;7,8,9,;10,11,12,;") << "written in the page's form";
  // The same layout without the trailing comma in each group or the final semicolon is read too;
  // 25 is the second number of the second group, hence colors[1][1].
  oc.LoadText("21,22,23;24,25,26;27,28,29;30,31,32");
  EXPECT_EQ(oc.value.colors[1][1], 25u);
  const order_color before = oc.value;
  // A text of the wrong shape is refused whole: two groups of three, or four groups of two, leave
  // every colour as it was, through LoadText and SetText alike.
  for (const char* bad : {"1,2,3;4,5,6", "1,2;3,4;5,6;7,8", ""}) {
    oc.LoadText(bad);
    EXPECT_EQ(oc.value, before) << bad;
    oc.SetText(bad);
    EXPECT_EQ(oc.value, before) << bad;
  }
  // The value still holds 21 to 32 at this point, so equality with the defaults shows that an
  // empty field resets its colour and does not keep the previous one.
  oc.SetText(",,,;,,,;,,,;,,,");  // empty fields keep the defaults
  EXPECT_EQ(oc.value, defaults);
}

TEST(ModificationPlacementTest, UnderTheReferenceElseAboveElseCentred) {
  // The window is 300 by 100 and is centred sideways on the reference in all three cases: the
  // middle of 100 to 500 is 300, so it spans 150 to 450. Only the vertical place varies. Below the
  // second reference it would end at 1000 + 100 = 1100, past 1080, so it goes above, at 900 - 100
  // = 800. The third fits neither below (1160) nor above (-80), so it is centred on 540, from 490
  // to 590.
  const RECT screen{0, 0, 1920, 1080};
  struct Case {
    const char* what;
    RECT reference;
    RECT want;
  } cases[] = {
      {"room below", {100, 100, 500, 300}, {150, 300, 450, 400}},
      {"bottom edge: above", {100, 900, 500, 1000}, {150, 800, 450, 900}},
      {"neither: centred", {100, 20, 500, 1060}, {150, 490, 450, 590}},
  };
  for (const Case& c : cases) {
    const RECT r = PlaceModificationWindow(c.reference, SIZE{300, 100}, screen);
    // The four edges are compared as vectors so that a failure prints them all, along with the
    // case's label.
    EXPECT_EQ(std::vector<LONG>({r.left, r.top, r.right, r.bottom}),
              std::vector<LONG>({c.want.left, c.want.top, c.want.right, c.want.bottom}))
        << c.what;
  }
}

// One order is active, one executed and one neither. The third passes both filters, which shows
// that SA and SE each hide their own kind and do not select what may appear.
TEST_F(OrderWindowTest, ShowsTheCachesRowsThroughItsStateSettings) {
  AddOrder(*account, 1, 100, 0);
  AddOrder(*account, 2, 0, 100);
  AddOrder(*account, 3, 0, 0);
  QVOrderWnd& w = Open();
  EXPECT_EQ(ShownKeys(w), (std::vector<int32_t>{1, 2, 3}));
  // Windows of the same application share one cache and its row objects, while the settings in
  // their state belong to each window. A change to a row therefore reaches both windows; a change
  // to a filter reaches one.
  QVOrderWnd& second = Open();
  EXPECT_EQ(second.state->cache, w.state->cache);
  EXPECT_EQ(w.GetShownRows()[0].second, second.GetShownRows()[0].second) << "one row object for both";
  // Turning SE off drops order 2, which is executed; turning SA off afterwards also drops order 1,
  // which is active.
  w.state->SE.Set(false, true);
  Apply(w);
  EXPECT_EQ(ShownKeys(w), (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(ShownKeys(second), (std::vector<int32_t>{1, 2, 3})) << "the other window's own settings";
  w.state->SA.Set(false, true);
  Apply(w);
  EXPECT_EQ(ShownKeys(w), std::vector<int32_t>{3});
  // The count is kept in the trading configuration and covers both windows opened above.
  EXPECT_EQ(config->Trading().openOrderWindows, 2);
  EXPECT_EQ(w.GetMainSettingsPage(), "Columns") << "its settings open on the columns";
}

TEST_F(OrderWindowTest, CancelCommandsCollectTheShownCancellableRows) {
  auto a = AddOrder(*account, 1, 100, 0);
  auto b = AddOrder(*account, 2, 100, 0);
  auto done = AddOrder(*account, 3, 0, 100);
  QVOrderWnd& w = Open();
  // Every row selected: "Cancel All Except" has nothing to cancel.
  for (const auto& [line, row] : w.GetShownRows()) w.AddRowToSelection(row, false);
  // SendMessage returns after the handler has run; Settle then lets the work it queued finish
  // before the cancel types are read.
  w.SendMessage(WM_COMMAND, QVOrderWnd::kCmdCancelAllExcept, 0);
  Settle();
  EXPECT_EQ(a->cancelType, uninitiated);
  EXPECT_EQ(b->cancelType, uninitiated);
  // This replaces the full selection with the first order alone. "Cancel All Except" then spares
  // that order and cancels the second, which is the only other cancellable row.
  w.SelectRow(RowOf(w, a), false);
  w.SendMessage(WM_COMMAND, QVOrderWnd::kCmdCancelAllExcept, 0);
  Settle();
  EXPECT_EQ(a->cancelType, uninitiated);
  EXPECT_EQ(b->cancelType, order_window);
  // The first order is still the selected one, so this command now cancels it. The executed order
  // stays untouched through all three commands, although the second of them found it unselected.
  w.SendMessage(WM_COMMAND, QVOrderWnd::kCmdCancelSelected, 0);
  Settle();
  EXPECT_EQ(a->cancelType, order_window);
  EXPECT_EQ(done->cancelType, uninitiated);
}

// With cancel buttons on, a cancellable row's button wears the window's three looks: plain at
// rest, the default-button faces of levels 165 and 100 on hover and press; a done row has none.
TEST_F(OrderWindowTest, CancelButtonsWearThePlainAndTheTwoDefaultButtonLooks) {
  auto working = AddOrder(*account, 1, 100, 0);
  auto done = AddOrder(*account, 2, 0, 100);
  // Set before the window is opened, so the window is created with its right margin already in
  // use.
  config->Trading().showCancelButtonsOrderWnd.Set(true, false);
  QVOrderWnd& w = Open();
  ASSERT_EQ(w.GetRightMarginWidth(), 20);
  EXPECT_EQ(w.GetNewRightMarginElement(RowOf(w, done)), nullptr);
  // The element must stay in a variable, because the button pointer and the pictures read below
  // point into it.
  auto element = w.GetNewRightMarginElement(RowOf(w, working));
  auto* button = dynamic_cast<nbui::draw::ClickText*>(element.get());
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(dynamic_cast<nbui::draw::NullButton*>(button->normalPicture.get()));
  const auto* hover = dynamic_cast<nbui::draw::DefaultButton*>(button->hotPicture.get());
  const auto* pressed = dynamic_cast<nbui::draw::DefaultButton*>(button->pressedPicture.get());
  ASSERT_TRUE(hover && pressed);
  EXPECT_EQ(hover->alpha, 165);
  EXPECT_EQ(pressed->alpha, 100);
  // The button refers to the picture kept in the window's state and has no copy of its own.
  EXPECT_EQ(button->image, w.state->closePicture);
}

TEST_F(OrderWindowTest, LegsFollowTheExpansionOfTheirShownOrder) {
  // Two active shares and two legs. The legs count as shown rows only once the order is expanded.
  auto complex = AddOrder(*account, 1, 2, 0, 2);
  QVOrderWnd& w = Open();
  const auto row = RowOf(w, complex);
  ASSERT_TRUE(row);
  EXPECT_EQ(ShownLegs(w), 0u);
  // Expand and collapse act on the selection, so the order's row is selected before each command.
  w.SelectRow(row, false);
  w.SendMessage(WM_COMMAND, QVOrderWnd::kCmdExpand, 0);
  Settle();
  EXPECT_EQ(ShownLegs(w), 2u);
  // Filtered out (executed while SE is off), its legs hide though it stays expanded ...
  w.state->SE.Set(false, true);
  // The fields are changed directly, which nobody is told of; UpdateOrder is what makes the cache
  // look at the order again. With 0 active and 2 executed shares it now falls under the SE filter
  // instead of SA.
  complex->activeShares = 0;
  complex->executedShares = 2;
  w.state->cache->UpdateOrder(complex, false, false);
  Settle();
  Apply(w);
  EXPECT_TRUE(ShownKeys(w).empty());
  EXPECT_EQ(ShownLegs(w), 0u);
  // ... and come back with it.
  w.state->SE.Set(true, true);
  // No second expand command is sent: both legs return because the expansion outlived the time the
  // order was hidden.
  Apply(w);
  EXPECT_EQ(ShownLegs(w), 2u);
  w.SelectRow(row, false);
  w.SendMessage(WM_COMMAND, QVOrderWnd::kCmdCollapse, 0);
  Settle();
  EXPECT_EQ(ShownLegs(w), 0u);
}

TEST_F(OrderWindowTest, GroupedByAccountTheDividerLeadsItsAccountsOrders) {
  // The account names and the descriptions sort in opposite directions here, so the expected lines
  // tell grouping by description apart from sorting by account id.
  const auto& other = app->AddAccount("ZED001", "Alpha");
  account->secondaryName = "Beta";
  AddOrder(*account, 1, 100, 0);
  AddOrder(*other, 2, 100, 0);
  QVOrderWnd& w = Open();
  w.state->SSA.Set(false, true);
  // Both settings are changed before one Apply, so the window is checked only after the two have
  // taken effect together.
  w.state->GBA.Set(true, true);
  Apply(w);
  std::vector<std::string> lines;
  for (const auto& [line, row] : w.GetShownRows()) {
    if (nb_adt::is<AccountDividerRow>(*row))
      lines.push_back("divider " + static_cast<AccountDividerRow&>(*row).Caption());
    else if (HasAccount* a = HasAccountOf(row.get()))
      lines.push_back("order " + a->GetAccount()->name);
  }
  // By description: Alpha (ZED001) before Beta (trader).
  EXPECT_EQ(lines, (std::vector<std::string>{"divider Alpha", "order ZED001", "divider Beta", "order trader"}));
  // Sorted by account id descending instead.
  auto specs = w.GetColumnSpecs();
  specs.push_back(ColumnSpec(COL_ACCOUNTID, "Account Id", 75, 2));
  // The list is a copy until it is handed back here; adding the spec to it alone changes nothing
  // in the window.
  w.SetColumnSpecs(specs);
  Apply(w);
  lines.clear();
  // Account-level rows are left out this time, so the list holds one name per order. The result is
  // the reverse of the grouping by description above.
  for (const auto& [line, row] : w.GetShownRows())
    if (HasAccount* a = HasAccountOf(row.get()); a && !a->IsAccountLevel()) lines.push_back(a->GetAccount()->name);
  EXPECT_EQ(lines, (std::vector<std::string>{"trader", "ZED001"}));
}

TEST_F(OrderWindowTest, TakesTheConfigurationsColoursOnceOnItsFirstResize) {
  // Each configured colour carries its own index, 0x100 + i, so a value found in the window tells
  // which entry it came from.
  for (size_t i = 0; i < 12; ++i) config->Trading().OrderWindowColors.SetAt(i, rgb_color(0x100 + i), false);
  QVOrderWnd& w = Open();
  // CF is 1 once the take-over has happened. Opening the window is enough, since its creation
  // already brings the first resize.
  EXPECT_EQ(w.state->CF.value, 1) << "the window was sized when it was made";
  // Side-major entries 4m + k land at group k, member m.
  EXPECT_EQ(w.state->OC.value.colors[0][0], 0x100u);
  // Entry 4 is 4 * 1 + 0, so it is found at group 0, member 1. In the same way entry 11 is 4 * 2 +
  // 3 and ends at group 3, member 2.
  EXPECT_EQ(w.state->OC.value.colors[0][1], 0x104u);
  EXPECT_EQ(w.state->OC.value.colors[0][2], 0x108u);
  EXPECT_EQ(w.state->OC.value.colors[1][0], 0x101u);
  EXPECT_EQ(w.state->OC.value.colors[3][2], 0x10Bu);
  // The configuration is changed after the take-over and a second resize is forced; a window that
  // copied on each resize would now show 0x999.
  config->Trading().OrderWindowColors.SetAt(0, rgb_color(0x999), false);
  w.MoveWindow(0, 0, 700, 200, TRUE);
  Settle();
  EXPECT_EQ(w.state->OC.value.colors[0][0], 0x100u) << "only once";
}

namespace {
// Only sends the click notification and does not flip a check box. A test sets the box's checked
// flag first, and the handler has finished when this returns.
void OwClick(QVFormWindowsOrder& page, int id) { page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
// Builds the page, shows it and loads its controls from the window's settings. The caller owns the
// page and destroys its window before letting it go.
std::unique_ptr<QVFormWindowsOrder> OwPage(QVOrderWnd& w, CWnd& parent, QVConfig* config) {
  auto page = std::make_unique<QVFormWindowsOrder>(w, &parent);
  EXPECT_TRUE(page->Create(QVFormWindowsOrder::kTemplate, &parent));
  page->ShowWindow(SW_SHOW);
  page->InitValues(config);
  return page;
}
}  // namespace

TEST_F(OrderWindowTest, DisplayPageWritesAtOnceAndCancelPutsBack) {
  AddOrder(*account, 1, 100, 0);
  QVOrderWnd& w = Open();
  w.state->OC.Set(order_color{});  // the test configuration's colours are unset
  auto page = OwPage(w, host, config.get());
  // A window counts as visible only if its parents are too, which is why the host is created
  // visible and the page is shown before the boxes are checked.
  const auto shown = [](CWnd& c) { return c.IsWindowVisible() != FALSE; };
  EXPECT_TRUE(shown(*page->boxes[0]));
  EXPECT_FALSE(shown(*page->boxes[3])) << "\"Show Triggered\" only in test mode";
  EXPECT_TRUE(page->boxes[0]->checked);
  EXPECT_EQ(page->colours[0], 0xFFFFFFu);

  // Clearing "Show Active Orders" hides the active order at once.
  page->boxes[0]->checked = false;
  OwClick(*page, QVFormWindowsOrder::kShowActive);
  Settle();
  EXPECT_FALSE(w.state->SA.value);
  EXPECT_TRUE(ShownKeys(w).empty());

  // A second page on the window reloads when this one saves.
  auto second = OwPage(w, host, config.get());
  EXPECT_FALSE(second->boxes[0]->checked);
  // Box 4 stands for LF. Saving from the first page also refreshes the second, so two open pages
  // do not drift apart.
  page->boxes[4]->checked = true;
  OwClick(*page, QVFormWindowsOrder::kLinkFilter);
  EXPECT_TRUE(w.state->LF.value);
  EXPECT_TRUE(second->boxes[4]->checked);

  // A refused pick keeps the colour but still writes the settings.
  std::vector<std::string> asked;
  page->runColourPicker = [&](COLORREF, const std::string& name) {
    asked.push_back(name);
    return QVFormWindowsOrder::kRefused;
  };
  // The box is changed without a click, so SE is still on in the window. The swatch click below
  // saves the boxes before or regardless of the picked colour, and the refusal does not hold that
  // back.
  page->boxes[1]->checked = false;  // not saved yet
  // Swatch ids run side by side with four states each, so the offset is side * 4 + state: 4 + 2 is
  // side 1, state 2. The colours are stored the other way round, state first, so offset 8 (side 2,
  // state 0) changes colors[0][2].
  OwClick(*page, QVFormWindowsOrder::kFirstSwatch + 4 + 2);  // sell, executed
  EXPECT_EQ(asked, std::vector<std::string>{"an Executed Sell order"});
  EXPECT_FALSE(w.state->SE.value);
  EXPECT_EQ(w.state->OC.value, order_color{});
  page->runColourPicker = [](COLORREF, const std::string&) { return COLORREF{0x123456}; };
  OwClick(*page, QVFormWindowsOrder::kFirstSwatch + 8);  // short sell, pending
  EXPECT_EQ(w.state->OC.value.colors[0][2], 0x123456u);
  OwClick(*page, QVFormWindowsOrder::kReset);
  EXPECT_EQ(w.state->OC.value, order_color{});

  // Cancel puts back what the window had when the page was made.
  EXPECT_TRUE(page->OKToCancel());
  EXPECT_TRUE(w.state->SA.value);
  EXPECT_TRUE(w.state->SE.value);
  EXPECT_FALSE(w.state->LF.value);
  EXPECT_TRUE(second->boxes[0]->checked) << "the other page hears of it";
  page->DestroyWindow();
  second->DestroyWindow();

  // The page reads the test mode when it is made, so a new page is opened to see the fourth box.
  config->Test().TestMode.Set(true, false);
  auto tested = OwPage(w, host, config.get());
  EXPECT_TRUE(shown(*tested->boxes[3]));
  tested->DestroyWindow();
}

// The swatch grid is ruled: an etched line in the gap between every two rows and every two
// columns (the row labels' column included), across the whole grid.
TEST(OrderWindowDisplayPage, TheSwatchGridIsRuledBetweenEveryRowAndColumn) {
  const plat::DialogTemplate& t = QVFormWindowsOrder::Template();
  std::map<int, const plat::DialogItemTemplate*> swatches;
  std::vector<const plat::DialogItemTemplate*> across, down;
  for (const auto& item : t.items) {
    if (item.id >= QVFormWindowsOrder::kFirstSwatch && item.id <= QVFormWindowsOrder::kLastSwatch)
      swatches[item.id - QVFormWindowsOrder::kFirstSwatch] = &item;
    if (item.className == "STATIC" && (item.style & plat::SS_TYPEMASK) == plat::SS_ETCHEDHORZ) across.push_back(&item);
    if (item.className == "STATIC" && (item.style & plat::SS_TYPEMASK) == plat::SS_ETCHEDVERT) down.push_back(&item);
  }
  // Fatal on purpose: the lookups below use at(), which throws on a missing swatch.
  ASSERT_EQ(swatches.size(), 12u);
  const auto at = [&](int side, int state) { return *swatches.at(side * 4 + state); };  // side-major ids
  // The grid's outline: from the left edge of the row labels to the right edge of the last side,
  // and from the top of the first state to the bottom of the fourth.
  const int left = 130, top = at(0, 0).y, right = at(2, 0).x + at(2, 0).cx, bottom = at(0, 3).y + at(0, 3).cy;
  for (int state = 1; state < 4; ++state) {
    const int from = at(0, state - 1).y + at(0, state - 1).cy, to = at(0, state).y;
    // A line passes only if it lies wholly inside the gap between the two rows and reaches across
    // the full outline, labels included.
    EXPECT_TRUE(std::any_of(across.begin(), across.end(), [&](const plat::DialogItemTemplate* l) {
      return l->y >= from && l->y + l->cy <= to && l->x <= left && l->x + l->cx >= right;
    })) << "between rows " << state - 1 << " and " << state;
  }
  for (int side = 0; side < 3; ++side) {
    // The first column has no swatch to its left, so its gap starts where the label column ends,
    // at 130 + 52 = 182; the others start at the right edge of the previous side.
    const int from = side == 0 ? left + 52 : at(side - 1, 0).x + at(side - 1, 0).cx, to = at(side, 0).x;
    EXPECT_TRUE(std::any_of(down.begin(), down.end(), [&](const plat::DialogItemTemplate* l) {
      return l->x >= from && l->x + l->cx <= to && l->y <= top && l->y + l->cy >= bottom;
    })) << "left of column " << side;
  }
}

TEST_F(OrderWindowTest, FillSharesAsksWithTheSharesAndTakesTheBoxs) {
  for (const bool yes : {true, false}) {
    // The hook answers the question as soon as its form is shown: Y for yes, Escape for no.
    // Without it nothing in the test would press a key.
    SetFormShownHook([yes](QVForm& f) {
      nbtest::PressKey(f, yes ? 'Y' : VK_ESCAPE);
    });
    int32_t shares = 100;
    std::string started;
    // The callback gets the box before the answer, sees that it starts at the current 100 shares
    // and types 50. Both runs type it, but only a yes carries it into the caller's variable; after
    // Escape that is still 100.
    const bool answered = AskFillShares(shares, nullptr, [&](YesNoDialog&, EditSpin& spin) {
      started = spin.GetValueText();
      spin.SetText("50");
    });
    EXPECT_EQ(started, "100");
    EXPECT_EQ(answered, yes);
    EXPECT_EQ(shares, yes ? 50 : 100);
  }
  // The hook outlives the test's scope, so it is removed before other tests show a form.
  SetFormShownHook(nullptr);
}

// A window manager whose main frame is the test's host window.
class HostFrameManager : public nbui::frame::StandInWindowManager {
 public:
  // Keeps a reference to the frame and does not own it; the frame has to outlive the manager's use
  // of it.
  HostFrameManager(nbmarketdata::MarketDataHost& marketData, CWnd& frame)
      : StandInWindowManager(nbtest::StandInHosts(marketData)), frame_(frame) {}
  CWnd* MainFrameCWnd() override { return &frame_; }

 private:
  CWnd& frame_;
};

TEST_F(OrderWindowTest, AFillFromAWindowsRowAsksOverTheMainFrameOfTheWindowsManager) {
  auto order = AddOrder(*account, 1, 100, 0);
  HostFrameManager manager(nbmarketdata::NoSessionMarketData(), host);
  auto kind = std::make_shared<LayoutOrder>(config.get(), app->Accounts().size());
  kind->windowTypeName = "Orders2";
  kind->parentWindow = &host;
  kind->rect = RECT{0, 0, 786, 232};
  // The window is built by hand and not through Open, because its context must carry this test's
  // window manager.
  windows.push_back(std::make_unique<QVOrderWnd>(nbtest::TestContext().WithWindows(manager)));
  QVOrderWnd& w = *windows.back();
  ASSERT_TRUE(w.Create(kind));
  Settle();
  OrderRowHooks& hooks = OrderRowHooks::Instance();
  auto saved = hooks;
  // Runs the posted task on the spot, so the question has been asked by the time Fill returns.
  hooks.postToUi = [](std::function<void()> task) { task(); };
  std::vector<CWnd*> parents;
  // Records the parent window and declines, so the test ends at the question and no fill follows.
  hooks.askFillShares = [&](int32_t&, CWnd* parent) {
    parents.push_back(parent);
    return false;
  };
  auto row = w.state->cache->orderRows.FindOrCreate(order);
  ASSERT_TRUE(row);
  row->Fill();
  hooks = saved;
  EXPECT_EQ(parents, std::vector<CWnd*>{&host});
}

// A window manager that records each use after it was declared gone.
class GoingFrameManager : public HostFrameManager {
 public:
  using HostFrameManager::HostFrameManager;
  bool gone = false;
  int usedAfterGone = 0;
  // Counts the late call but still answers it. The manager object stays alive in the test, so a
  // wrong use shows up as a number.
  CWnd* MainFrameCWnd() override {
    if (gone) ++usedAfterGone;
    return HostFrameManager::MainFrameCWnd();
  }
};

// The question waits on the interface thread; the frame and its window manager may go first
// (the program closing): the task then neither reaches them nor asks.
TEST_F(OrderWindowTest, AFillQuestionWhoseMainFrameWentBeforeItRanAsksNothing) {
  // A frame of its own, so the test can destroy it early while the fixture's host remains.
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, "W", "main", WS_POPUP, RECT{0, 0, 100, 100}, nullptr, 0));
  GoingFrameManager manager(nbmarketdata::NoSessionMarketData(), frame);
  std::vector<std::function<void()>> posted;
  std::vector<CWnd*> parents;
  OrderRowHooks& hooks = OrderRowHooks::Instance();
  // Copies the hooks when it is declared, before they are replaced, and puts them back when the
  // scope ends, also when an ASSERT returns early.
  struct Restore {
    OrderRowHooks saved = OrderRowHooks::Instance();
    ~Restore() { OrderRowHooks::Instance() = saved; }
  } restore;
  // Holds the task back instead of running it, which opens the gap between the request and the
  // question that this test is about.
  hooks.postToUi = [&](std::function<void()> task) { posted.push_back(std::move(task)); };
  hooks.askFillShares = [&](int32_t&, CWnd* parent) {
    parents.push_back(parent);
    return false;
  };
  ConfirmAndSendManualFill(nbui::orders::OrderRowSession{app.get(), nullptr, &manager}, account, 5, 100, 0);
  ASSERT_EQ(posted.size(), 1u);
  // The order matters: the manager is declared gone and the frame destroyed while the task is
  // still waiting, and only then does the task run.
  manager.gone = true;
  frame.DestroyWindow();
  posted[0]();
  EXPECT_EQ(manager.usedAfterGone, 0);
  EXPECT_TRUE(parents.empty());
}

TEST_F(OrderWindowTest, AManualFillOfAnAccountThatLeftAsksNothing) {
  std::vector<std::function<void()>> posted;
  int asked = 0;
  OrderRowHooks& hooks = OrderRowHooks::Instance();
  auto saved = hooks;
  hooks.postToUi = [&](std::function<void()> task) { posted.push_back(std::move(task)); };
  hooks.askFillShares = [&](int32_t&, plat::CWnd*) {
    ++asked;
    return false;
  };
  // The control case: the account is still with the application, so the question is asked once
  // even though the session has no window manager.
  ConfirmAndSendManualFill(nbui::orders::OrderRowSession{app.get()}, account, 5, 100, 0);
  ASSERT_EQ(posted.size(), 1u);
  posted[0]();
  EXPECT_EQ(asked, 1);

  const auto& mock = app->AddAccount("MOCK01", "Mock");
  ConfirmAndSendManualFill(nbui::orders::OrderRowSession{app.get()}, mock.get(), 6, 100, 0);
  ASSERT_EQ(posted.size(), 2u);
  app->UpdateAccounts();  // not among the configuration's mock accounts: it leaves
  posted[1]();  // the task still holds the account; it asks nothing
  EXPECT_EQ(asked, 1);
  // Without an account nothing is even posted, so the count stays at the two earlier tasks.
  ConfirmAndSendManualFill(nbui::orders::OrderRowSession{app.get()}, nullptr, 7, 100, 0);
  EXPECT_EQ(posted.size(), 2u);
  hooks = saved;
}
