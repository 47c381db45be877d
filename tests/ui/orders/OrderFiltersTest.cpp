// The orders window's filters together, as the window registers them for its settings: one
// table of rows and settings, decided by the grid's vote tally with the window's "hide" default.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Business/accounts/Account.h"
#include "Business/orders/Order.h"
#include "Business/orders/OrderSettings.h"
#include "Business/orders/SymData.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "ui/grid/LayoutColumnedWnd2.h"
#include "ui/orders/OrderFilters.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeAccountServices.h"
#include "tests/support/FakeConfigHosts.h"

using nbaccounts::Account;
using nborders::OptionInfo;
using nborders::Order;
using nborders::OrderArgs;
using nborders::OrderLeg;
using nborders::OrderSettings;
using nborders::SymData;
using nborders::SymbolDataTable;

using nbui::grid::FilterVoteTally;
using nbui::grid::RowData;
using nbui::grid::RowFilter;
using nbui::orders::OrderRowSession;
using nbui::orders::AccountDividerRow;
using nbui::orders::ActiveFilter;
using nbui::orders::CancelledFilter;
using nbui::orders::ComplexLeg;
using nbui::orders::ComplexLegFilter;
using nbui::orders::ExecutedFilter;
using nbui::orders::LinkFilter;
using nbui::orders::OrderLegRow;
using nbui::orders::OrderRow;
using nbui::orders::SelectedAccountFilter;
using nbui::orders::TriggeredFilter;
namespace ordertext = nbui::orders::ordertext;

namespace {

// The settings below are filled by position, so the order of these members is part of the
// contract: a member inserted in the middle would silently shift the values after it. With no
// initialiser only the active and triggered filters are on, no account is selected and rows are
// not grouped.
struct FilterSettings {
  bool sa = true, se = false, sc = false, triggered = true, link = false, expanded = false;
  Account* selected = nullptr;
  bool group = false;
};

struct FilterFixture {
  FilterFixture() {
    rt_test::AttachMain();
    // These hooks sit in a settings object shared by the whole process, so the destructor has to
    // reset them or later tests would inherit them.
    OrderSettings::Instance().testMode = [] { return false; };
    OrderSettings::Instance().smartMarketTranslation = [] { return std::map<std::string, std::string>{}; };
    // The route translation is cached, so it has to be dropped whenever the hook behind it
    // changes, both here and on teardown.
    ordertext::InvalidateRouteTranslation();
    a = std::make_unique<Account>(nbtest::PlainAccountServices(), nbtest::PlainAccountHost(), nbtest::QuietSectionHosts(), 2, "A", false);
    b = std::make_unique<Account>(nbtest::PlainAccountServices(), nbtest::PlainAccountHost(), nbtest::QuietSectionHosts(), 2, "B", false);
    a->name = "A";
    b->name = "B";
  }
  ~FilterFixture() {
    OrderSettings::Instance().Reset();
    ordertext::InvalidateRouteTranslation();
  }

  // The two counts decide the state the filters see: 100 and 50 is partly executed, 0 and 100
  // executed, 0 and 0 reads as cancelled. Without an account the order belongs to A.
  std::shared_ptr<OrderRow> Row(const std::string& symbol, int active, int executed, const std::string& type = {},
                                Account* account = nullptr) {
    OrderArgs args;
    args.symbol = symbol;
    args.shares = active + executed;
    args.orderType = type;
    args.account = account ? account : a.get();
    auto o = std::make_shared<Order>(args);
    // Set after construction so that the split is exactly the one asked for: the constructor is
    // given only the total.
    o->activeShares = active;
    o->executedShares = executed;
    return std::make_shared<OrderRow>(o, OrderRowSession{});
  }

  // Builds a fresh set of filters for each call, so no vote or count carries over from one case to
  // the next. A state filter that is switched off is left out altogether; it does not vote against
  // a row.
  bool Shown(const std::shared_ptr<RowData>& row, const FilterSettings& s) {
    std::vector<std::shared_ptr<RowFilter>> filters;
    if (s.sa) filters.push_back(std::make_shared<ActiveFilter>());
    if (s.se) filters.push_back(std::make_shared<ExecutedFilter>());
    if (s.sc) filters.push_back(std::make_shared<CancelledFilter>());
    if (s.triggered) filters.push_back(std::make_shared<TriggeredFilter>());
    // Expansion is one answer for every row here. The lambda holds the settings by reference,
    // which is sound because the filter does not outlive this call.
    filters.push_back(std::make_shared<ComplexLegFilter>([&](const std::shared_ptr<RowData>&) { return s.expanded; }));
    if (s.link) {
      auto link = std::make_shared<LinkFilter>();
      link->symbols = {"IBM"};
      filters.push_back(link);
    }
    // Registered even when no account is selected, since it also decides about divider rows.
    auto account = std::make_shared<SelectedAccountFilter>();
    account->selected = s.selected;
    account->groupByAccount = s.group;
    // Tells the filter that account A has one row and nothing about B. That is why, when grouping,
    // A's divider is shown and B's is not.
    account->Count(a.get(), 1);
    filters.push_back(account);
    FilterVoteTally tally;
    for (const auto& f : filters) tally.Add(f->Vote(row));
    // The false is the verdict for a row that the votes leave open: it stays hidden. An executed
    // order with only the active filter on is an example.
    return tally.Admits(false);
  }

  std::unique_ptr<Account> a, b;
};

}  // namespace

TEST(OrderFiltersTest, RowsBySettings) {
  FilterFixture f;
  auto partial = f.Row("IBM", 100, 50);
  auto executed = f.Row("IBM", 0, 100);
  auto cancelled = f.Row("IBM", 0, 0);
  // The same type "[T]" is used twice: with no fills the order counts as still untriggered, while
  // the next one, with 50 of 100 filled, counts as triggered and is judged by its state.
  auto untriggered = f.Row("IBM", 100, 0, "[T]");
  auto triggered = f.Row("IBM", 50, 50, "[T]");
  auto other = f.Row("MSFT", 100, 0);
  auto ofB = f.Row("IBM", 100, 0, {}, f.b.get());
  auto option = f.Row("!IBM 240119C00150000", 100, 0);
  auto unknownOption = f.Row("!ZZZQ 240119C00150000", 100, 0);
  {
    // The option is entered after both option rows were built, so the link filter cannot depend on
    // an underlier looked up when the row was made. The !ZZZQ option is never entered, and so
    // matches no linked symbol.
    auto info = std::make_shared<OptionInfo>();
    info->symbol = "!IBM 240119C00150000";
    info->underlierSymbol = "IBM";
    SymbolDataTable::AddOrUpdate(info, std::make_shared<SymData>("IBM"), 1.0);
  }
  auto complex = f.Row("IBM", 100, 0);
  complex->key->legs.push_back(OrderLeg('B', 1, 0, 0, 0, nullptr, 0));
  auto leg = std::make_shared<OrderLegRow>(std::make_shared<ComplexLeg>(complex->key, 1), OrderRowSession{});
  // The parent is set by hand because no cache is present here to build the tree.
  leg->parent = complex;
  // No active shares and one executed: the active filter hides this order. Its leg is still shown
  // when expanded, which proves that the leg filter overrules the state filters.
  auto doneComplex = f.Row("IBM", 0, 1);
  doneComplex->key->legs.push_back(OrderLeg('B', 1, 0, 0, 0, nullptr, 0));
  auto doneLeg = std::make_shared<OrderLegRow>(std::make_shared<ComplexLeg>(doneComplex->key, 1), OrderRowSession{});
  doneLeg->parent = doneComplex;
  // The empty deleter matters: the fixture's unique pointers own the accounts, and an ordinary
  // shared pointer would delete them a second time.
  auto dividerA = std::make_shared<AccountDividerRow>(std::shared_ptr<Account>(f.a.get(), [](Account*) {}));
  auto dividerB = std::make_shared<AccountDividerRow>(std::shared_ptr<Account>(f.b.get(), [](Account*) {}));

  FilterSettings activeOnly;
  // By position: active off, executed off, cancelled on. The executed order is then hidden
  // although the cancelled filter is on, because each state needs its own filter.
  FilterSettings scOnly{false, false, true};
  FilterSettings seAndSc{false, true, true};
  FilterSettings linked{true, false, false, true, true};
  FilterSettings expanded{true, false, false, true, false, true};
  // Both the link and expansion are on. A leg passes through expansion alone, while with expansion
  // off the same leg stays hidden even though its order is on the linked symbol.
  FilterSettings expandedLinked{true, false, false, true, true, true};
  FilterSettings accountA{true, false, false, true, false, false, f.a.get()};
  FilterSettings grouped{true, false, false, true, false, false, nullptr, true};
  // Grouping alone shows A's divider; with a link set as well the divider must go, although A
  // still counts one row.
  FilterSettings groupedLinked{true, false, false, true, true, false, nullptr, true};
  struct Case {
    const char* what;
    std::shared_ptr<RowData> row;
    FilterSettings setup;
    bool shown;
  } cases[] = {
      {"SA: partly executed", partial, activeOnly, true},
      {"SA: executed", executed, activeOnly, false},
      {"SA: cancelled", cancelled, activeOnly, false},
      {"SC: cancelled", cancelled, scOnly, true},
      {"SC: executed needs SE", executed, scOnly, false},
      {"SE and SC: executed", executed, seAndSc, true},
      {"untriggered trigger order", untriggered, activeOnly, false},
      {"triggered follows the state filters", triggered, activeOnly, true},
      {"linked symbol", partial, linked, true},
      {"other symbol", other, linked, false},
      {"option of the linked underlier", option, linked, true},
      {"option the table does not know", unknownOption, linked, false},
      {"collapsed leg", leg, linked, false},
      {"expanded leg, though its state hides it", doneLeg, expanded, true},
      {"expanded leg whatever the link", leg, expandedLinked, true},
      {"account A selected: B's order", ofB, accountA, false},
      {"account A selected: A's order", partial, accountA, true},
      {"account A selected: no divider", dividerA, accountA, false},
      {"grouped: divider with rows", dividerA, grouped, true},
      {"grouped: divider without rows", dividerB, grouped, false},
      {"grouped and linked: no divider", dividerA, groupedLinked, false},
      {"not grouped: no divider", dividerA, activeOnly, false},
  };
  // Every combination is checked through the complete set of filters, so a change to one filter's
  // vote can show up in a case named after another.
  for (const Case& c : cases) EXPECT_EQ(f.Shown(c.row, c.setup), c.shown) << c.what;
}
