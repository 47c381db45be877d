// The order rows: column texts and their refresh from order fixtures, leg and supervisor
// rows, the colour rule, the menus, the command table and the comparison.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Business/accounts/Account.h"
#include "Business/accounts/OrderSupervisor.h"
#include "Business/accounts/PendingOrder.h"
#include "Business/alerts/MessageRow.h"
#include "Business/alerts/MessagesCache.h"
#include "Business/marketdata/Quote.h"
#include "Business/orders/Order.h"
#include "Business/orders/OrderSettings.h"
#include "Business/orders/SymData.h"
#include "commands/Stop.h"
#include "platform/gui/Menu.h"
#include "runtime/Message.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/FakeMessageLog.h"
#include "tests/support/QueuePump.h"
#include "ui/orders/OrderCells.h"
#include "ui/orders/OrderColumns.h"
#include "ui/orders/OrderRows.h"

using nbaccounts::OrderInfoValues;
using nbaccounts::OrderSupervisor;
using nborders::LegFill;
using nborders::OptionInfo;
using nborders::Order;
using nborders::OrderArgs;
using nborders::OrderLeg;
using nborders::OrderSettings;
using nborders::SymData;
using nborders::order_window;

using nbui::grid::CellPtr;
using nbui::grid::ColumnIDPtr;
using nbui::grid::RowData;
using plat::CMenu;
using plat::MF_BYPOSITION;
using plat::MF_GRAYED;
using nbui::orders::OrderRowSession;
using nbui::orders::ComplexLeg;
using nbui::orders::OrderColorInputs;
using nbui::orders::OrderInfoValuesOf;
using nbui::orders::OrderLegRow;
using nbui::orders::OrderPriceCell;
using nbui::orders::OrderRow;
using nbui::orders::OrderRowColor;
using nbui::orders::OrderSupervisorRow;
using nbui::orders::PriceStepOf;
using nbcommands::Stop;
namespace ordercols = nbui::orders::ordercols;
namespace ordertext = nbui::orders::ordertext;

using nbrt::order_color;

using nbmarketdata::Quote;

using namespace ordercols;

namespace {

// Test mode and the translation map as the tests set them.
struct Settings {
  // The hooks below read these members on every call, so a test can flip one after its rows exist
  // and see the effect at once.
  bool testMode = false, manualExecutor = false, manualCancel = false;
  std::map<std::string, std::string> translation{{"NSDQ", "NSDQ-NB"}};
  Settings() {
    OrderSettings& s = OrderSettings::Instance();
    // The lambdas hold a pointer to this object, so it must neither move nor die while they are
    // installed. The destructor takes them out again.
    s.testMode = [this] { return testMode; };
    s.manualExecutor = [this] { return manualExecutor; };
    s.manualCancel = [this] { return manualCancel; };
    s.smartMarketTranslation = [this] { return translation; };
    // Drops any translation cached from an earlier test, so that the map above is the one rows
    // read.
    ordertext::InvalidateRouteTranslation();
  }
  ~Settings() {
    OrderSettings::Instance().Reset();
    ordertext::InvalidateRouteTranslation();
  }
};

std::shared_ptr<const SymData> OptionData(const std::string& symbol, const std::string& underlier) {
  auto data = std::make_shared<SymData>(symbol);
  auto info = std::make_shared<OptionInfo>();
  info->symbol = symbol;
  info->underlierSymbol = underlier;
  // The strike is 150 whatever the symbol text says, so no test here may rely on it matching.
  info->strike = 150;
  data->option = info;
  return data;
}

// Market and contra both get a code that the test translation maps, so a row's text shows whether
// the route was translated (NSDQ-NB) or kept (NSDQ). The route field is left unset.
std::shared_ptr<Order> MakeOrder(const std::string& symbol, char side, int shares, double price) {
  OrderArgs a;
  a.symbol = symbol;
  a.side = side;
  a.shares = shares;
  a.price = price;
  a.market = "NSDQ";
  a.contra = "NSDQ";
  return std::make_shared<Order>(a);
}

std::string Text(const RowData& row, const ColumnIDPtr& column) {
  const CellPtr& cell = row.GetCell(column);
  return cell ? cell->GetText() : "<none>";
}

// A sell of 300 shares with no price of its own. Tests write its members directly and then refresh
// the row; pending shares follow from the other two, so setting executed to 300 leaves 0 pending.
class FakeSupervisor : public OrderSupervisor {
 public:
  FakeSupervisor() {
    symbol = "MSFT";
    reference = 77;
    created = 5;
  }
  int GetExecutedShares() const override { return executed; }
  int GetOriginalShares() const override { return shares; }
  int GetPendingShares() const override { return shares - executed; }
  // The average is independent of executed: it stays at 21.5 even with no fills, which lets the
  // row's price cell fall back to it while GetPrice gives 0.
  double GetAveragePrice() const override { return fallback; }
  double GetPrice() const override { return price; }
  std::string GetTypeName() const override { return "Smart"; }
  std::string GetTypeTag() const override { return tag; }
  bool IsBuy() const override { return buy; }
  void CancelWorkingOrders() override {}
  bool IsAdjustable() const override { return true; }
  void AdjustPrice(double p) override { price = p; }
  int executed = 0, shares = 300;
  double price = 0, fallback = 21.5;
  bool buy = false;
  std::string tag = "m";
};

}  // namespace

TEST(OrderTextsTest, TimeInForceSidesTypesAndRoutes) {
  // The pairs sit on the boundaries. 3599 has no hour part and 3600 is the first with one; 28799
  // is 7 * 3600 + 59 * 60 + 59 and still a duration, while 28800 becomes a word. The values from
  // 99996 up are codes, not durations.
  const std::pair<int64_t, const char*> tifs[] = {{0, "IOC"},      {3599, "59:59"}, {3600, "1:00:00"},
                                                  {28799, "7:59:59"}, {28800, "DAY"},  {99996, "GTC"},
                                                  {99997, "FOK"},     {99998, "MARKET-DAY"}, {99999, "DAY"}};
  for (const auto& [s, want] : tifs) EXPECT_EQ(ordertext::TimeInForceText(s), want) << s;

  // An active order reads as an instruction and an inactive one as a result, BUY against BOT. An
  // option adds -O, or -C when closing. A complex order is named by its money side, credit or
  // debit, whatever the other flags; an unknown side letter gives an empty text.
  struct Side {
    char side;
    bool active, complex, option, closing;
    const char* want;
  } sides[] = {{'B', true, false, false, false, "BUY"}, {'B', false, false, false, false, "BOT"},
               {'B', true, false, true, false, "BUY-O"}, {'S', false, false, true, true, "SLD-C"},
               {'S', true, true, false, false, "CRD"},  {'C', false, true, false, false, "DBT"},
               {'T', true, false, false, false, "SSL"}, {'E', false, false, false, false, "XSD"},
               {'X', true, false, false, false, ""}};
  for (const Side& s : sides)
    EXPECT_EQ(ordertext::SideText(s.side, s.active, s.complex, s.option, s.closing), s.want) << s.side;

  // Only the full form is rewritten: the leading "[*]" goes and the next part takes over the
  // brackets. A type with nothing after its bracket comes back as it was.
  EXPECT_EQ(ordertext::TypeText("[*].SMRT.L"), "[SMRT]L");
  EXPECT_EQ(ordertext::TypeText("[*]"), "[*]");
  EXPECT_EQ(ordertext::TypeText("[X]"), "[X]");

  const std::map<std::string, std::string> map{{"NSDQ", "NSDQ-NB"}};
  // KeepsRouteCodes is false for a plain stock order, so the map is applied. A code the map lacks,
  // such as ARCA, passes through unchanged.
  EXPECT_EQ(ordertext::RouteText("NSDQ", ordertext::KeepsRouteCodes("IBM", ""), map), "NSDQ-NB");
  EXPECT_EQ(ordertext::RouteText("ARCA", ordertext::KeepsRouteCodes("IBM", ""), map), "ARCA");
  // Either reason is enough to keep the codes: an option symbol, marked by "!", or a type holding
  // [X] or [LX]. Other bracketed codes such as [T] do not count.
  EXPECT_TRUE(ordertext::KeepsRouteCodes("!IBM", ""));
  EXPECT_TRUE(ordertext::KeepsRouteCodes("IBM", "[X]"));
  EXPECT_TRUE(ordertext::KeepsRouteCodes("IBM", "[LX]"));
  EXPECT_FALSE(ordertext::KeepsRouteCodes("IBM", "X")) << "a code counts only in brackets";
  EXPECT_FALSE(ordertext::KeepsRouteCodes("IBM", "[T]"));
}

TEST(OrderRowTest, CellsFollowTheOrder) {
  rt_test::AttachMain();
  Settings settings;
  auto order = MakeOrder("IBM", 'B', 500, 12.5);
  order->timeInForce = 3600;
  order->orderType = "[*].SMRT.L";
  auto row = std::make_shared<OrderRow>(order, OrderRowSession{});
  // The first character is reserved for the cancel marker. It is a blank now and turns into "*"
  // later, so the symbol itself does not shift.
  EXPECT_EQ(Text(*row, COL_SYMBOL), " IBM");
  EXPECT_EQ(Text(*row, COL_SIDE), "BUY");
  EXPECT_EQ(Text(*row, COL_TIF), "1:00:00");
  EXPECT_EQ(Text(*row, COL_TYPE), "[SMRT]L");
  EXPECT_EQ(Text(*row, COL_CONTRA), "NSDQ-NB");
  EXPECT_EQ(Text(*row, COL_MARKET), "<none>") << "no route column outside test mode";
  EXPECT_EQ(Text(*row, COL_STATE), "A");
  EXPECT_EQ(Text(*row, COL_QUANTITY), "0/500");
  EXPECT_EQ(Text(*row, COL_STOPLIMITPRICE), "") << "not a stop limit";
  EXPECT_EQ(Text(*row, COL_POSATTIME), "") << "blank before the first fill";
  EXPECT_EQ(Text(*row, COL_MARKETORLIMIT), "Limit");
  // RefreshCells reports whether any cell changed. A false result for an untouched order matters
  // because callers can use it to skip redrawing.
  EXPECT_FALSE(row->RefreshCells()) << "nothing changed";

  // A cancel asked for while shares are active: the marker.
  order->cancelType = order_window;
  EXPECT_TRUE(row->RefreshCells());
  EXPECT_EQ(Text(*row, COL_SYMBOL), "*IBM");
  // Cancelled before any fill: still "BUY" (it bought nothing).
  order->activeShares = 0;
  // No active shares and no fills: the side text cannot go by active shares alone, or this order
  // would claim to have bought something.
  order->canceledShares = 500;
  EXPECT_TRUE(row->RefreshCells());
  EXPECT_EQ(Text(*row, COL_SIDE), "BUY");
  // Returns the order to its working state, so that the fill below starts from an order with all
  // 500 shares active.
  order->activeShares = 500;
  order->canceledShares = 0;
  EXPECT_TRUE(row->RefreshCells());
  // The first fill: the after-execution counts show their values, zero included.
  order->executedShares = 500;
  order->activeShares = 0;
  // A buy's amount is negative: 500 shares at 12.50 cost 6250.
  order->executedAmount[0] = -6250;
  order->accountSharesAtFill = 900;
  EXPECT_TRUE(row->RefreshCells());
  // cancelType is still set from before, but no shares are active any more, so the marker is gone.
  EXPECT_EQ(Text(*row, COL_SYMBOL), " IBM");
  EXPECT_EQ(Text(*row, COL_SIDE), "BOT");
  EXPECT_EQ(Text(*row, COL_STATE), "E");
  // The count itself is zero, as it was when the cell was blank. The fill is what turns the blank
  // into "0".
  EXPECT_EQ(Text(*row, COL_POSATTIME), "0");
  EXPECT_EQ(Text(*row, COL_EQUITYRUNNINGTRADED), "900");
  EXPECT_EQ(Text(*row, COL_QUANTITY), "500/500");

  // An option order keeps its routes as stored; an order of type [X] too.
  auto option = MakeOrder("!IBM 240119C00150000", 'B', 2, 1.2);
  // The symbol data is attached before the row is built; it is what supplies the option's
  // description and underlier.
  option->symData = OptionData(option->symbol, "IBM");
  auto optionRow = std::make_shared<OrderRow>(option, OrderRowSession{});
  EXPECT_EQ(Text(*optionRow, COL_CONTRA), "NSDQ");
  EXPECT_EQ(Text(*optionRow, COL_SIDE), "BUY-O");
  EXPECT_NE(Text(*optionRow, COL_SYMBOL), " " + option->symbol) << "the option's description";
  EXPECT_EQ(Text(*optionRow, COL_RAW_SYMBOL), option->symbol);
  auto stop = MakeOrder("IBM", 'S', 100, 0.85);
  stop->orderType = "[LX]";
  // In an [LX] order the price, 0.85, is the limit and this second price is the stop. The column
  // shows the 0.85.
  stop->secondaryPrice = 0.80;
  auto stopRow = std::make_shared<OrderRow>(stop, OrderRowSession{});
  EXPECT_EQ(Text(*stopRow, COL_CONTRA), "NSDQ");
  EXPECT_EQ(Text(*stopRow, COL_STOPLIMITPRICE), ".8500") << "four decimals below 1.01";

  // Test mode when the row is built makes the route column; later it stays as it was.
  settings.testMode = true;
  // The column is decided once, in the row's constructor. The older row, built outside test mode,
  // neither gains it nor reports a change when refreshed.
  auto tested = std::make_shared<OrderRow>(MakeOrder("IBM", 'B', 100, 10), OrderRowSession{});
  EXPECT_EQ(Text(*tested, COL_MARKET), "NSDQ-NB");
  EXPECT_FALSE(row->RefreshCells());
  EXPECT_EQ(Text(*row, COL_MARKET), "<none>");
}

TEST(OrderRowTest, LegAndSupervisorRows) {
  rt_test::AttachMain();
  Settings settings;
  // A complex order has no symbol of its own; its rows show the underlier from the symbol data in
  // braces. Three units are ordered, which the leg quantities below multiply.
  auto complex = MakeOrder("", 'S', 3, 1.5);
  complex->symData = OptionData("!XYZ 240119C00050000", "XYZ");
  complex->legs = {OrderLeg('B', 1, 0, 0, 0, OptionData("!XYZ 240119C00050000", "XYZ"), 0),
                   OrderLeg('S', 2, 0, 0, 0, OptionData("!XYZ 240119C00055000", "XYZ"), 1)};
  complex->legFills = {LegFill{}, LegFill{0, 0, -4}};
  auto parent = std::make_shared<OrderRow>(complex, OrderRowSession{});
  EXPECT_EQ(Text(*parent, COL_SYMBOL), " {XYZ}");
  EXPECT_EQ(Text(*parent, COL_RAW_SYMBOL), "{XYZ}");
  // A complex sell brings money in, hence the credit text instead of SEL.
  EXPECT_EQ(Text(*parent, COL_SIDE), "CRD");
  // A complex order can be cancelled as a whole, but has no single price to move by a tick.
  EXPECT_TRUE(parent->CancelsWholeOrder());
  EXPECT_FALSE(parent->CanNudgePrice());

  // Leg number 2 is legs[1]. Its ratio is 2, so with 3 units ordered it trades 2 * 3 = 6
  // contracts: quantity shows 0/6 and active 6, while the original shares column shows the bare
  // ratio.
  auto leg = std::make_shared<OrderLegRow>(std::make_shared<ComplexLeg>(complex, 2), OrderRowSession{});
  leg->parent = parent;
  EXPECT_EQ(Text(*leg, COL_QUANTITY), "0/6");
  EXPECT_EQ(Text(*leg, COL_ACTIVE), "6");
  EXPECT_EQ(Text(*leg, COL_ORIGINAL_SHARES), "2");
  EXPECT_EQ(Text(*leg, COL_SIDE), "SEL-C");
  // The position comes from the leg's own entry in legFills, not from the order.
  EXPECT_EQ(Text(*leg, COL_POSAFTERORDER), "-4");
  // A leg has no cell for the time column, so the text helper finds none.
  EXPECT_EQ(Text(*leg, COL_TIME), "<none>");
  EXPECT_TRUE(leg->CancelsWholeOrder()) << "the whole order, through its order row";
  EXPECT_EQ(leg->GetTextColor(), parent->GetTextColor());
  // A leg does nothing by itself: it borrows its operations and its text colour from the parent
  // row. With the parent gone it has to refuse instead of following a missing pointer.
  leg->parent.reset();
  EXPECT_FALSE(leg->CancelsWholeOrder()) << "no parent: no operations";

  auto supervisor = std::make_shared<FakeSupervisor>();
  auto row = std::make_shared<OrderSupervisorRow>(supervisor, OrderRowSession{});
  EXPECT_EQ(Text(*row, COL_SYMBOL), " MSFT");
  EXPECT_EQ(Text(*row, COL_SIDE), "SEL");
  EXPECT_EQ(Text(*row, COL_TYPE), "[m]");
  // GetPrice returns 0 here, so the cell takes the supervisor's average price instead.
  EXPECT_DOUBLE_EQ(static_cast<OrderPriceCell&>(*row->GetCell(COL_PRICE)).value, 21.5) << "the fallback price";
  EXPECT_EQ(Text(*row, COL_ORDERID), "77");
  // All 300 shares are now executed and none are pending, which moves the side from SEL to SLD and
  // the state to E.
  supervisor->executed = 300;
  EXPECT_TRUE(row->RefreshCells());
  EXPECT_EQ(Text(*row, COL_SIDE), "SLD");
  EXPECT_EQ(Text(*row, COL_STATE), "E");

  // Stops: "[TRX]" while trailing, else "[TX]".
  for (const bool trailing : {true, false}) {
    auto quote = nbmarketdata::NoSessionMarketData().Quotes().MakeEmpty();
    quote->symbol = "IBM";
    // A Stop is itself a supervisor, so the same row class displays it. The only argument that
    // varies between the two passes is the trailing flag.
    auto stop = std::make_shared<Stop>(quote, nullptr, 10.0, 0.5, 0.0, nullptr, 28800, trailing, nullptr);
    auto stopRow = std::make_shared<OrderSupervisorRow>(stop, OrderRowSession{});
    EXPECT_EQ(Text(*stopRow, COL_TYPE), trailing ? "[TRX]" : "[TX]");
  }
}

TEST(OrderRowTest, ColourRuleByInputs) {
  // The table is indexed by state, then side. States run pending, partial, executed, cancelled;
  // sides run buy, sell, short sale. Entries that the cases use get distinct values, so a wrong
  // index gives a wrong colour.
  order_color oc;
  oc.colors[0][0] = 0x000001;  // pending buy
  oc.colors[1][1] = 0x000002;  // partial sell
  oc.colors[2][2] = 0x000003;  // executed short sale
  oc.colors[3][0] = 0x000004;  // cancelled buy
  oc.colors[3][1] = 0x00FFFF;  // cancelled sell
  const COLORREF highlight = 0x0000FF;
  struct Case {
    const char* what;
    // Filled by position: the side, whether there are fills, whether shares are still active, then
    // the not live, highlight, attached and cancel pending flags. The first two flags pick the
    // state: fills with active shares is partial, neither is cancelled.
    OrderColorInputs in;
    uint32_t want;
  } cases[] = {
      {"pending buy", {'B', false, true}, 0x000001},
      {"partial sell", {'S', true, true}, 0x000002},
      {"partial 'H' is a sell", {'H', true, true}, 0x000002},
      {"executed 'G' is a short sale", {'G', true, false}, 0x000003},
      {"executed 'T'", {'T', true, false}, 0x000003},
      {"cancelled 'C' is a buy", {'C', false, false}, 0x000004},
      {"not live", {'B', false, true, true}, 0x100000E},
      {"highlight", {'B', false, true, false, true}, 0x1000010},
      {"attached: pending blended", {'B', false, true, true, true, true}, 0x000080},
      {"cancel pending: cancelled blended", {'S', false, true, true, false, false, true}, 0x0080FF},
  };
  // A blend is the middle of each colour byte. Pending 0x01 with highlight 0xFF gives 0x80.
  // Cancelled 0x00FFFF with 0x0000FF keeps the low byte at 0xFF and takes the next from 0xFF and 0
  // to 0x80, the half rounded up. The attached case also sets not live and highlight, so it shows
  // that attached is tested before both.
  for (const Case& c : cases) EXPECT_EQ(OrderRowColor(oc, c.in, highlight), c.want) << c.what;
}

TEST(OrderRowTest, MenusAndCommands) {
  rt_test::AttachMain();
  Settings settings;
  auto order = MakeOrder("IBM", 'B', 100, 0.5);
  order->isAcknowledged = true;
  auto row = std::make_shared<OrderRow>(order, OrderRowSession{});
  // Lets the row fill a real popup menu and reads it back by position, so the order of the items
  // is checked along with their texts and greyed state.
  const auto items = [&](RowData& r) {
    CMenu menu;
    menu.CreatePopupMenu();
    int32_t position = 0;
    r.AddMenuItems(&menu, position);
    std::vector<std::string> out;
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
      std::string text;
      menu.GetMenuString(i, text, MF_BYPOSITION);
      const UINT state = menu.GetMenuState(i, MF_BYPOSITION);
      out.push_back(text + ((state & MF_GRAYED) ? " (grey)" : ""));
    }
    return out;
  };
  EXPECT_EQ(items(*row), (std::vector<std::string>{"Cancel", "Modify", "Increment 1 Penny", "Decrement 1 Penny"}));
  // The row was built before these switches were set, yet its menu changes: menu items follow the
  // settings at the time the menu is opened, unlike the route column.
  settings.testMode = settings.manualExecutor = settings.manualCancel = true;
  EXPECT_EQ(items(*row), (std::vector<std::string>{"Fill Shares", "Manual Cancel (grey)", "Cancel", "Modify",
                                                   "Increment 1 Penny", "Decrement 1 Penny"}));
  // Without active shares there is nothing to cancel or modify, so those items disappear
  // altogether, while the hand-fill item stays but is greyed.
  order->activeShares = 0;
  EXPECT_EQ(items(*row), (std::vector<std::string>{"Fill Shares (grey)", "Manual Cancel (grey)"}));

  // The price steps: a tick is a cent whatever the price; unknown ids do nothing.
  const std::pair<int32_t, double> steps[] = {{30050, 0.01}, {30049, -0.01}, {30038, 0.05}, {30035, -0.10},
                                              {18834, 0.001}, {18858, -0.25}, {18839, 1.0}, {18829, 0},
                                              {30161, 0}};
  // Zero is the answer for an id that is no price step; the last one, 30161, is the command used
  // to cancel selected rows.
  for (const auto& [id, step] : steps) EXPECT_DOUBLE_EQ(PriceStepOf(id), step) << id;

  // Ordered by time, then sequence, then key address.
  auto a = MakeOrder("A", 'B', 1, 1), b = MakeOrder("B", 'B', 1, 1);
  // With equal times the order ids decide, 1 before 2. Below, b's time drops to 9, and it then
  // comes first despite its higher id, so time outranks the id.
  a->enterTime = b->enterTime = 10;
  a->orderId = 1;
  b->orderId = 2;
  auto ra = std::make_shared<OrderRow>(a, OrderRowSession{}), rb = std::make_shared<OrderRow>(b, OrderRowSession{});
  EXPECT_LT(ra->CompareSequence(*rb), 0);
  EXPECT_GT(rb->CompareSequence(*ra), 0);
  b->enterTime = 9;
  EXPECT_GT(ra->CompareSequence(*rb), 0);
  // A row must compare equal to itself, which a sort needs from its ordering.
  EXPECT_EQ(ra->CompareSequence(*ra), 0);
}

// The order's own flags reach its row: an attached handler (no filling by hand, the attached
// colour), the highlight flag, the unmodifiable flag (greyed items; a nudge says "Cannot modify
// this order" and asks nothing) and a done trade that cannot be modified.
// A sell short sale management holds back until the position allows it: its row says so
// while it waits, and says nothing of it once the order is released.
TEST(OrderRowTest, AnOrderHeldByShortSaleManagementSaysSo) {
  rt_test::AttachMain();
  Settings settings;
  auto order = MakeOrder("IBM", 'S', 300, 21.5);
  // Any request stored here marks the order as held; its content plays no part in the row's text.
  // Adopt hands the freshly built message over to the pointer.
  order->heldRequest = nbrt::NBPtr::buffer_ptr::Adopt(nbrt::BuildMessage<nbrt::Message>(1u, 0u));
  auto row = std::make_shared<OrderRow>(order, OrderRowSession{});
  EXPECT_EQ(Text(*row, COL_INFO), "SSM Queued");
  EXPECT_TRUE(row->ColorInputs().notLive) << "grey: the executor has not taken it";
  order->AddCallback(std::make_shared<nborders::NoteCallback>("from a pending order"));
  EXPECT_TRUE(row->RefreshCells());
  // The held notice comes first and the callback's note follows after a blank. Neither may replace
  // the other.
  EXPECT_EQ(Text(*row, COL_INFO), "SSM Queued from a pending order");
  order->heldRequest = nbrt::NBPtr::buffer_ptr();  // released to the executor
  // Releasing the order changes nothing but this pointer, so the refresh has to notice it for the
  // notice to go away.
  EXPECT_TRUE(row->RefreshCells());
  EXPECT_EQ(Text(*row, COL_INFO), "from a pending order");
}

TEST(OrderRowTest, TheOrdersFlagsReachTheRow) {
  rt_test::AttachMain();
  Settings settings;
  settings.testMode = settings.manualExecutor = true;
  auto order = MakeOrder("IBM", 'B', 100, 0.5);
  order->isAcknowledged = true;
  // Declared before the row because the row's session keeps a plain pointer to it, so the log has
  // to be destroyed later.
  nbtest::FakeMessageLog messages;  // the row's Messages-window lines
  auto row = std::make_shared<OrderRow>(order, OrderRowSession{nullptr, nullptr, nullptr, &messages});
  const auto items = [&] {
    CMenu menu;
    menu.CreatePopupMenu();
    int32_t position = 0;
    row->AddMenuItems(&menu, position);
    std::vector<std::string> out;
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
      std::string text;
      menu.GetMenuString(i, text, MF_BYPOSITION);
      out.push_back(text + ((menu.GetMenuState(i, MF_BYPOSITION) & MF_GRAYED) ? " (grey)" : ""));
    }
    return out;
  };
  // Filling by hand needs test mode with the manual executor and no attached handler; the callback
  // added below takes the last condition away.
  EXPECT_TRUE(row->CanFill());
  order->highlight = true;
  EXPECT_EQ(row->GetTextColor(), 0x1000010u);
  order->AddCallback(std::make_shared<nborders::NoteCallback>("from a pending order"));
  EXPECT_FALSE(row->CanFill());
  EXPECT_TRUE(row->ColorInputs().attached);
  EXPECT_NE(row->GetTextColor(), 0x1000010u);  // attached comes first
  // No Manual Cancel item appears since that switch is off in this test. The handler greys only
  // the fill; cancelling and modifying stay available.
  EXPECT_EQ(items(), (std::vector<std::string>{"Fill Shares (grey)", "Cancel", "Modify", "Increment 1 Penny",
                                               "Decrement 1 Penny"}));

  // Unmodifiable: greyed, and a nudge only says so.
  auto& confirmer = nbaccounts::OrderConfirmer::Instance();
  int asked = 0;
  std::string askedRoute;
  // The hook stands in for the question dialog and always answers no, so each nudge ends at the
  // question. It refers to locals of this test while living in a shared object, which is why it is
  // cleared further down.
  confirmer.askCancelReplace = [&](const nbaccounts::CancelReplaceQuestion& q) {
    ++asked;
    askedRoute = q.route[0];
    return false;
  };
  order->route = "ARCA";  // the question names the order's route, not its market "NSDQ"
  order->isClose = 1;  // a closing buy: the question is asked whatever the setting
  order->unmodifiable = true;
  EXPECT_EQ(items(), (std::vector<std::string>{"Fill Shares (grey)", "Cancel", "Modify (grey)",
                                               "Increment 1 Penny (grey)", "Decrement 1 Penny (grey)"}));
  row->NudgePrice(0.01);
  // Runs anything the nudge may have queued, so that asked being 0 means no question was asked and
  // not merely that it was still waiting.
  nbtest::PumpPending();
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(messages.Lines(), (std::vector<nbtest::FakeMessageLog::Line>{{"Cannot modify this order", 2, 0x100000fu}}));
  // Modifiable again: the closing flag equal to the buy side makes the question asked.
  order->unmodifiable = false;
  row->NudgePrice(0.01);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(askedRoute, nborders::GetMarketAlias("ARCA"));
  // The question depends on the closing flag matching the side: 1 for a buy, 0 for a sell.
  // Clearing the flag and switching the side together keeps them matched, so the count goes up
  // again.
  order->isClose = 0;
  order->side = 'S';
  row->NudgePrice(0.01);
  EXPECT_EQ(asked, 2);
  // Cleared before asked and askedRoute go out of scope; a later question would otherwise write to
  // dead variables.
  confirmer.askCancelReplace = nullptr;
  nbtest::PumpPending();

  // A done trade is not modified.
  EXPECT_TRUE(row->CanModify());
  // Nothing but the route changes between the two checks, so the "-DONE" route alone makes the
  // order unmodifiable.
  order->route = "NSDQ-DONE";
  EXPECT_FALSE(row->CanModify());
}

TEST(OrderRowTest, ModificationValuesPutTheLimitFirst) {
  auto plain = MakeOrder("IBM", 'B', 300, 10.5);
  // The order was for 300 shares, of which 200 remain active. A modification can concern only
  // those, so size has to come out as 200.
  plain->activeShares = 200;
  // The result is a separate copy of values. The changes to market and route below do not touch
  // it, so the later checks on v still describe the original order.
  OrderInfoValues v = OrderInfoValuesOf(*plain);
  EXPECT_EQ(v.market, "NSDQ");
  plain->market = "SNET";  // an ARCA order as the executor keeps it
  plain->route = "ARCA";
  // Once a route is set it takes precedence over the stored market; without one, as in the first
  // call, the market is used.
  EXPECT_EQ(OrderInfoValuesOf(*plain).market, "ARCA");
  EXPECT_EQ(v.orderType, "Limit");
  EXPECT_DOUBLE_EQ(v.price, 10.5);
  EXPECT_EQ(v.size, 200);

  auto stopLimit = MakeOrder("IBM", 'S', 100, 9.0);  // "X" with a second price: price is the stop
  stopLimit->orderType = "X";
  stopLimit->secondaryPrice = 8.9;
  v = OrderInfoValuesOf(*stopLimit);
  EXPECT_EQ(v.orderType, "Stop Limit");
  // The fields are exchanged for this type: the order's price 9.0 becomes the stop and the second
  // price 8.9 the limit. The "[LX]" order below stores them the other way round and must give the
  // same two values, so whoever reads the result need not know the type.
  EXPECT_DOUBLE_EQ(v.price, 8.9);
  EXPECT_DOUBLE_EQ(v.stopPrice, 9.0);

  auto lx = MakeOrder("IBM", 'S', 100, 8.9);  // "[LX]": price is the limit
  lx->orderType = "[LX]";
  lx->secondaryPrice = 9.0;
  v = OrderInfoValuesOf(*lx);
  EXPECT_EQ(v.orderType, "Stop Limit");
  EXPECT_DOUBLE_EQ(v.price, 8.9);
  EXPECT_DOUBLE_EQ(v.stopPrice, 9.0);
}
