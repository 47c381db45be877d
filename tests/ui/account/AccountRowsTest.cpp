// The account window's cells, lines and row kinds against an account fixture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>

#include "Business/Application.h"
#include "Business/StartupSettings.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/AccountFills.h"
#include "Business/accounts/AccountImpl.h"
#include "Business/accounts/BPModel.h"
#include "Business/accounts/Position.h"
#include "Business/orders/Execution.h"
#include "Business/orders/SymData.h"
#include "config/ConfigAccountSide.h"
#include "config/QVConfigTrading.h"
#include "commands/QVPermissions.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigTest.h"
#include "platform/core/Clock.h"
#include "runtime/AppRuntime.h"
#include "runtime/TimeZoneInfo.h"
#include "tests/app/AppTestSupport.h"
#include "tests/Business/accounts/HandedUserConfig.h"
#include "tests/ui/grid/GridTestSupport.h"
#include "ui/account/AccountWnd2RowFactory.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeAccountServices.h"
#include "tests/support/FakeConfigHosts.h"

using nbaccounts::Account;
using nbaccounts::AccountFills;
using nbaccounts::Position;
using nborders::BPAmount;
using nborders::SymData;

using nbui::grid::CellDataAtomic;
using nbui::grid::CellMargin;
using nbui::grid::ColumnID;
using nbui::grid::ColumnIDPtr;
using nbui::grid::ColumnSpec;
using nbui::grid::GridColorResolver;
using nbui::grid::RowDrawArgs;
using nbui::grid::StringCell;
using plat::RECT;
using nbui::account::AccountPairCell;
using nbui::account::AccountValueCell;
using nbui::account::AccountWnd2Row;
using nbui::account::AccountWnd2RowFactory;
using nbui::account::DataRow;
using nbui::account::DividerRow;
using nbui::account::LabelCell;
using nbui::account::QVAccountWnd2Impl;
using nbui::account::TradeDateText;
using nbui::account::ValueRow2;
using nbbusiness::Application;
using nbbusiness::StartupSettings;
using nbrt::AppRuntime;
namespace accountcells = nbui::account::accountcells;
namespace accountfigures = nbui::account::accountfigures;
namespace accountwnd = nbui::account::accountwnd;

using nbrt::ConvertTime;
using nbrt::DateTimeParts;
using nbrt::MarketTimeZone;
using nbrt::UtcTimeZone;
using nbrt::kTicksPerDay;

using namespace accountwnd;
using gridtest::CellCanvas;

namespace {

class FakeImpl : public QVAccountWnd2Impl {
 public:
  const Account* GetAccount() const override { return account; }
  bool LabelsLeft() const override { return labelsLeft; }
  bool ColorizeMPL() const override { return colorize; }
  Application* Session() const override { return session; }
  const Account* account = nullptr;
  Application* session = nullptr;
  bool labelsLeft = false;
  bool colorize = true;
};

std::string Shown(const std::shared_ptr<AccountWnd2Row>& row, CellCanvas& canvas) {
  std::string out;
  for (const auto& t : canvas.Draw(*row->GetCell(COL_VALUE))) out += t.text;
  return out;
}

}  // namespace

TEST(AccountCellsTest, TextsAndComparisons) {
  struct Case {
    double v;
    const char* text;
  } cases[] = {{2, "2.00"},       {1.23456, "1.23456"}, {-0.0000000000001, "0.00"}, {-1.5, "-1.50"},
               {1234567, "1234567.00"}, {NAN, "nan"},  {-INFINITY, "-inf"}};
  for (const Case& c : cases) EXPECT_EQ(CellDataAtomic<double>(c.v).GetText(), c.text) << c.v;
  EXPECT_EQ((CellDataAtomic<std::pair<double, double>>({1.5, 2}).GetText()), "1.50/2.00");

  EXPECT_EQ(accountcells::Money(-1234567.891), "-1,234,567.89");
  EXPECT_EQ(accountcells::Money(NAN), "nan");
  EXPECT_EQ(accountcells::Count(-12345), "-12,345");

  // A proper prefix sorts first; NaN compares equal to anything in the account cells.
  EXPECT_EQ(StringCell("ab").Compare(StringCell("abc")), -1);
  FakeImpl impl;
  AccountValueCell<double> nan(&impl), one(&impl);
  nan.value = NAN;
  one.value = 1;
  EXPECT_EQ(nan.Compare(one), 0);
  EXPECT_EQ(one.Compare(nan), 0);
  AccountPairCell<double> a(&impl, " / "), b(&impl, " / ");
  a.value = {1, 2};
  b.value = {1, 3};
  EXPECT_EQ(a.Compare(b), -1);
  EXPECT_EQ(b.Compare(a), 1);
}

TEST(AccountCellsTest, LabelFollowsTheAlignment) {
  for (bool left : {false, true}) {
    LabelCell cell("Equity", left);
    EXPECT_EQ(cell.value, "Equity  ");
    EXPECT_EQ(cell.flags, left ? 0x20 : 0x22);
    EXPECT_EQ(cell.GetTextColor(), 0x1000019u);
    EXPECT_EQ(cell.GetFontIndex(), 4);
  }
}

TEST(AccountCellsTest, DividerHeightAndDrawing) {
  FakeImpl impl;
  DividerRow plain(&impl, {ROW_DIVIDER, "Divider"});
  EXPECT_EQ(plain.GetHeight(14), 21);

  CellCanvas canvas;
  auto view = canvas.canvas->GetView();
  const std::vector<ColumnSpec> columns(2);
  const std::vector<std::pair<int32_t, int32_t>> spans{{0, 150}, {150, 400}};
  auto draw = [&](DividerRow& row) {
    view.FillRectColorRef(RECT{0, 0, 400, 20}, 0);
    gridtest::TextLog().clear();
    RowDrawArgs args;
    args.ctx = &canvas.ctx;
    args.rowRect = RECT{0, 0, 400, 20};
    args.updateRect = args.rowRect;
    args.columns = &columns;
    args.spans = &spans;
    row.DrawRow(args);
    // The rows of pixels that something was drawn on, with their first and last drawn column.
    std::vector<std::pair<int32_t, int32_t>> drawn;
    for (int32_t y = 0; y < 20; ++y) {
      int32_t first = -1, last = -1;
      for (int32_t x = 0; x < 400; ++x)
        if ((view.At(x, y) & 0xFFFFFF) != 0) {
          if (first < 0) first = x;
          last = x;
        }
      if (first >= 0) drawn.emplace_back(first, last);
    }
    return drawn;
  };
  for (const char* caption : {"Divider", ""}) {
    DividerRow row(&impl, {ROW_DIVIDER, caption});
    auto rules = draw(row);
    ASSERT_FALSE(rules.empty()) << caption;
    EXPECT_EQ(rules.front(), std::make_pair(CellMargin(4), 400 - CellMargin(4) - 1)) << caption;
    EXPECT_TRUE(gridtest::TextLog().empty()) << caption;
  }
  DividerRow named(&impl, {ROW_DIVIDER, "Totals"});
  auto rules = draw(named);
  ASSERT_EQ(gridtest::TextLog().size(), 1u);
  EXPECT_EQ(gridtest::TextLog()[0].text, "Totals");
  // Labels right: the caption ends before the column boundary, where the second rule starts.
  int32_t ruleRow = -1;
  for (int32_t y = 0; y < 20 && ruleRow < 0; ++y)
    if ((view.At(CellMargin(4), y) & 0xFFFFFF) && (view.At(395, y) & 0xFFFFFF)) ruleRow = y;
  ASSERT_GE(ruleRow, 0);
  EXPECT_TRUE(view.At(150, ruleRow) & 0xFFFFFF);
  EXPECT_FALSE(view.At(149, ruleRow) & 0xFFFFFF);
}

namespace {

class AccountRowKindsTest : public ::testing::Test {
 protected:
  AccountRowKindsTest() {
    static std::once_flag once;
    std::call_once(once, [] { AppRuntime::AttachMainThread(); });
  }
  void SetUp() override {
    account = std::make_unique<Account>(services, nbtest::PlainAccountHost(), nbtest::QuietSectionHosts(), 1, "OWNER", false);
    impl.account = account.get();
    account->name = "ACCT1";
    account->tradingTypeName = "Margin";
    account->bpFigures[0].c = {1000, 0, 900, 100};
    account->bpFigures[1].c = {500, 0, 500, 0};
    // Fee counters (equity, option): shares, added, removed, orders, executions.
    const AccountFills::FeeCounters counters = {{1000, 300, 200, 4, 6}, {10, 4, 3, 1, 2}};
    account->Fills().SetFeesForTest(counters);
    for (int i = 0; i < 6; ++i) account->feeRates[i] = i + 1;
    Hold("IBM", 100, {0, 0, 0, 0}, {5000, 0, 5000, 0});
    Hold("MSFT", -50, {0, 0, 0, 0}, {2000, 0, 2000, 0});
    account->longCounts.equity = 1;
    account->shortCounts.equity = 1;
    account->longCounts.option = 2;
  }
  void Hold(const std::string& symbol, int32_t shares, std::array<double, 4> value, std::array<double, 4> dollars) {
    auto data = std::make_shared<SymData>();
    data->symbol = symbol;
    auto p = std::make_shared<Position>(data, account.get());
    p->shares = shares;
    p->positionValue.c = value;
    p->dollarValue.c = dollars;
    account->positions[symbol] = p;
  }
  std::shared_ptr<AccountWnd2Row> Row(const ColumnIDPtr& id, const char* argument = nullptr) {
    auto row = AccountWnd2RowFactory::Create(&impl, {argument ? id->WithArgument(argument) : id, "Caption"}, 7);
    row->Update();
    return row;
  }
  std::string Text(const ColumnIDPtr& id, const char* argument = nullptr) { return Shown(Row(id, argument), canvas); }

  FakeImpl impl;
  nbtest::FakeAccountServices services;
  std::unique_ptr<Account> account;
  CellCanvas canvas;
};

}  // namespace

TEST_F(AccountRowKindsTest, FiguresOfTheRowKinds) {
  // fee = 1000*1/1000 + 200*2/1000 - 300*3/1000 + 10*4 + 3*5 - 4*6 = 1 + 0.4 - 0.9 + 40 + 15 - 24
  struct Case {
    const ColumnIDPtr& id;
    const char* argument;
    const char* text;
  } cases[] = {
      {ROW_ESTIMATED_FEE, nullptr, "  31.50"},
      {ROW_ESTIMATED_FEE, "O", "  0.00"},
      {ROW_EQUITY, nullptr, "  1,000.00"},
      {ROW_EQUITY, "E", "  1,000.00"},
      {ROW_EQUITY, "O", "  100.00"},
      {ROW_EQUITY, "F", "  0.00"},
      {ROW_EQUITY, "X", "  0.00"},
      {ROW_RUNNINGBALANCE, nullptr, "  500.00"},
      // |5000 - 2000| in components 0 and 2.
      {ROW_NET_DOLLAR_VALUE, "E", "  3,000.00"},
      {ROW_LONG_SHORT_DOLLAR_VALUE, "E", "  5,000.00 / 2,000.00"},
      {ROW_DOLLAR_VALUE, nullptr, "  7,000.00"},
      // The option variants read the contracts counters.
      {ROW_TRADED, nullptr, "  1,010"},
      {ROW_TRADED, "E", "  1,010"},
      {ROW_TRADED, "O", "  10"},
      {ROW_ADDED_LIQUIDITY, "O", "  4"},
      {ROW_REMOVED_LIQUIDITY, "O", "  3"},
      {ROW_TRADES, nullptr, "  5"},
      {ROW_EXECUTIONS, "E", "  8"},
      {ROW_POSITIONS, nullptr, "  4"},
      {ROW_POSITIONS, "O", "  2"},
      {ROW_LONG_SHORT, "E", "  3 / 1"},
      {ROW_ACCOUNT_TRADING_TYPE, nullptr, "  Margin"},
      // No P&L yet: the averages are 0.
      {ROW_MARKED_AVG, nullptr, "  0.00"},
      {ROW_CLOSED_AVG, nullptr, "  0.00"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(c.id, c.argument), c.text) << c.id->GetName() << ":" << (c.argument ? c.argument : "");

  // Labels left aligned: no indentation.
  impl.labelsLeft = true;
  EXPECT_EQ(Text(ROW_RUNNINGBALANCE), "500.00");
}

// The lines read one walk of the positions per refresh; each of its sums is the account's
// own getter's to the last bit, and every line shows the same text with the walk shared.
TEST_F(AccountRowKindsTest, SharedTotalsGiveTheSameFiguresAsTheAccountsGetters) {
  for (int i = 0; i < 200; ++i) {
    const double x = std::sqrt(2.0 + i) * (i % 2 ? -1 : 1);
    const std::string symbol = (i % 7 == 0 ? "!OPT" : "S") + std::to_string(i);
    Hold(symbol, i % 5 == 0 ? 0 : (i % 3 == 0 ? -100 : 100), {x, x / 3, x * 0.7, x * 0.3}, {x * 11, 0, x * 11, x / 7});
    auto& p = *account->positions[symbol];
    p.closedPL.c = {x / 13, x / 17, x / 13, 0};
    p.closedPL.valid = i % 4 == 0;
    p.addedLiquidityExecutions = i % 3;
    p.removedLiquidityExecutions = i % 2;
  }
  const accountfigures::PositionTotals t = accountfigures::ComputeTotals(*account);
  const auto same = [](const BPAmount& a, const BPAmount& b) {
    return std::memcmp(a.c.data(), b.c.data(), sizeof a.c) == 0 && a.valid == b.valid;
  };
  EXPECT_TRUE(same(t.open, account->GetOpenPL()));
  EXPECT_TRUE(same(t.closed, account->GetClosedPL()));
  EXPECT_TRUE(same(t.longValue, account->GetLongValue()));
  EXPECT_TRUE(same(t.shortValue, account->GetShortValue()));
  EXPECT_TRUE(same(t.netDollarValue, account->GetNetDollarValue()));

  // Every line's text, each line on its own walk, then all lines on one shared walk.
  std::vector<std::pair<ColumnIDPtr, std::string>> alone;
  for (const ColumnIDPtr& id : AllRowIds())
    for (const char* argument : {static_cast<const char*>(nullptr), "E", "O", "F"})
      alone.emplace_back(argument ? id->WithArgument(argument) : id, "");
  const auto shown = [&](const ColumnIDPtr& id) {
    const auto row = Row(id);
    return row->GetCell(COL_VALUE) ? Shown(row, canvas) : std::string("(no value)");
  };
  for (auto& [id, text] : alone) text = shown(id);
  const accountfigures::TotalsScope scope(account.get());
  for (const auto& [id, text] : alone) EXPECT_EQ(shown(id), text) << id->GetName();
  // Within one scope the walk is not repeated: a change shows from the next refresh on.
  const BPAmount before = accountfigures::Totals(*account).dollar;
  account->positions.begin()->second->dollarValue.c[0] += 1000;
  EXPECT_TRUE(same(accountfigures::Totals(*account).dollar, before));
}

// "Buying Power" shows the buying power and the base buying power; "Remaining BP" their
// difference. The base is the model's night maintenance grown since the start of the day, times
// the leverage, plus its requirement: worked out here from the model's own figures with a
// start-of-day maintenance and a leverage of 3.
TEST_F(AccountRowKindsTest, BuyingPowerRowsSubtractTheBaseBuyingPower) {
  auto params = std::make_shared<nbconfig::BPCalcParameters>();
  params->leverage = 3;
  params->marginAccount = params->marginTrading = true;
  auto model = nbaccounts::BPModel::Make(account.get(), params, 1000);
  auto stock = [](const char* symbol) {
    auto d = std::make_shared<SymData>();
    d->symbol = symbol;
    d->valid = true;
    d->marginPercent = 30;
    return d;
  };
  auto carried = nborders::Execution::FromValues(0, 100, 50, false, stock("IBM"), account.get(),
                                                 nborders::Execution::NextSequence());
  carried->isOvernight = true;
  carried->closedBy = -1;
  model->AddFill(carried);
  model->AddFill(nborders::Execution::FromValues(0, 10, 30, false, stock("MSFT"), account.get(),
                                                 nborders::Execution::NextSequence()));
  account->impl->bpModel = model;
  account->baseBP.c = {20000, 0, 20000, 0};
  const double m = model->NightMaintenanceInUse(), base = model->Requirement();
  ASSERT_GT(m, 1000);  // grown past the start of the day
  ASSERT_GT(base, 0);
  const double baseBP = (m - 1000) * 3 + base;
  EXPECT_DOUBLE_EQ(account->GetBaseBP()[0], baseBP);
  EXPECT_EQ(Text(ROW_BP, "E"), "  20,000.00 - " + accountcells::Money(baseBP));
  EXPECT_EQ(Text(ROW_BPAVAIL, "E"), "  " + accountcells::Money(20000 - baseBP));

  // "Account Number" is the configured number, not the account's name.
  accttest::HandedUserConfig config{services};
  config.Trading().AccountNumber.Set("7781-2204", false);
  EXPECT_EQ(Text(ROW_ACCOUNT_NUMBER), "  7781-2204");
}

// A small margin account worked out by hand: leverage 3, start-of-day night maintenance 1,000,
// buying power 20,000, symbols at 50 % margin.
//   carried 100 IBM at 50 (overnight, long): night maintenance 5,000 x 25 % = 1,250, no day
//     requirement;
//   today's 10 MSFT bought at 30: 300 x max(50 %, 1/3) = 150, valued x 3 = 450;
//   working buy of 20 GE at 40: 800 x 50 % = 400, x 3 = 1,200.
//   requirement 450 + 1,200 = 1,650; base buying power (1,250 - 1,000) x 3 + 1,650 = 2,400;
//   remaining 20,000 - 2,400 = 17,600.
TEST_F(AccountRowKindsTest, BuyingPowerRowsOfASmallAccountWorkedByHand) {
  auto params = std::make_shared<nbconfig::BPCalcParameters>();
  params->leverage = 3;
  params->marginAccount = params->marginTrading = true;
  auto model = nbaccounts::BPModel::Make(account.get(), params, 1000);
  auto stock = [](const char* symbol) {
    auto d = std::make_shared<SymData>();
    d->symbol = symbol;
    d->valid = true;
    d->marginPercent = 50;
    return d;
  };
  auto carried = nborders::Execution::FromValues(0, 100, 50, false, stock("IBM"), account.get(),
                                                 nborders::Execution::NextSequence());
  carried->isOvernight = true;
  carried->closedBy = -1;
  model->AddFill(carried);
  model->AddFill(nborders::Execution::FromValues(0, 10, 30, false, stock("MSFT"), account.get(),
                                                 nborders::Execution::NextSequence()));
  model->AddOrder(true, 20, 77, stock("GE"), 40, 40, 40);
  account->impl->bpModel = model;
  account->baseBP.c = {20000, 0, 20000, 0};
  EXPECT_EQ(Text(ROW_BP, "E"), "  20,000.00 - 2,400.00");
  EXPECT_EQ(Text(ROW_BPAVAIL, "E"), "  17,600.00");
}

// The night rows read the running model's night maintenance (start of day 1,000, in use the
// carried 100 IBM at 50 x 25 % = 1,250), not its total requirement, which also holds the day's
// MSFT fill and the model's leverage of 3. Overnight BP in use is the growth (250) plus the
// overnight base (none) times the overnight leverage of 4.
TEST_F(AccountRowKindsTest, NightRowsShowTheNightMaintenanceInUse) {
  auto params = std::make_shared<nbconfig::BPCalcParameters>();
  params->leverage = 3;
  params->marginAccount = params->marginTrading = true;
  auto stock = [](const char* symbol) {
    auto d = std::make_shared<SymData>();
    d->symbol = symbol;
    d->valid = true;
    d->marginPercent = 30;
    return d;
  };
  // The night figures as the start of the day leaves them: night maintenance, the previous
  // night's, night position value, night cost, their previous values. The model starts from
  // the night maintenance.
  const double figures[6] = {1000, 800, 6000, 5000, 5500, 4800};
  for (int i = 0; i < 6; ++i) account->impl->overnightFigures[i] = figures[i];
  auto model = nbaccounts::BPModel::Make(account.get(), params, account->impl->overnightFigures[0]);
  auto carried = nborders::Execution::FromValues(0, 100, 50, false, stock("IBM"), account.get(),
                                                 nborders::Execution::NextSequence());
  carried->isOvernight = true;
  carried->closedBy = -1;
  model->AddFill(carried);
  model->AddFill(nborders::Execution::FromValues(0, 10, 30, false, stock("MSFT"), account.get(),
                                                 nborders::Execution::NextSequence()));
  account->impl->bpModel = model;
  ASSERT_GT(model->Requirement(), 0);  // the total requirement is not the night maintenance
  account->overnightLeverage = 4;
  account->leverage = 2;
  account->overnightLossSum = -50;
  accttest::HandedUserConfig config{services};
  config.Trading().OvernightBP.Set(50000, false);

  EXPECT_EQ(Text(ROW_NIGHT_MAINTENANCE), "  1,250.00");
  EXPECT_EQ(Text(ROW_SOD_NIGHT_MAINTENANCE), "  1,000.00");
  EXPECT_EQ(Text(ROW_NIGHT_MAINTENANCE_MODIFICATION), "  250.00");
  EXPECT_EQ(Text(ROW_OVERNIGHTBP), "  50,000.00 - 1,000.00");
  EXPECT_EQ(Text(ROW_REMAINING_OVERNIGHTBP), "  49,000.00");
  // ((6,000 - 5,500) - (5,000 - 4,800) - (1,000 - 800) - 50) x the intraday leverage of 2.
  EXPECT_EQ(Text(ROW_BP_ESTIMATION_MOD), "  100.00");
  EXPECT_EQ(Text(ROW_ESTIMODRAW), "  100.00");
}

TEST_F(AccountRowKindsTest, NetFiguresAndPortfolioMargin) {
  BPAmount p;
  p.c = {100, 10, 0, 30};
  BPAmount fee;
  fee.c = {31.5, 0, 31.5, 0};
  const BPAmount n = accountfigures::EstimatedNet(p, fee);
  EXPECT_EQ(n.c, (std::array<double, 4>{68.5, 10, 38.5, 30}));

  // No answer from the portfolio margin service: the buying power without the factor.
  account->baseBP.c = {8000, 0, 8000, 0};
  EXPECT_EQ(accountfigures::PortfolioMargin(*account, 1.2).c[0], account->GetBuyingPower().c[0]);
  account->impl->grossMargin = 1000;
  EXPECT_EQ(Text(ROW_PORTFOLIO_MARGIN), "  1,000.00");
  EXPECT_EQ(Text(ROW_CORVETH_PORTFOLIO_MARGIN), "  1,200.00");
}

TEST_F(AccountRowKindsTest, RowClassesSignColoursAndChanges) {
  // Variants use the factory of their base; unknown and factory-less names are caption lines.
  EXPECT_NE(dynamic_cast<ValueRow2<BPAmount>*>(Row(ROW_BP, "O").get()), nullptr);
  EXPECT_NE(dynamic_cast<DividerRow*>(Row(ROW_DIVIDER).get()), nullptr);
  for (const ColumnIDPtr& id : {ROW_MPNL_LOST, ROW_INTRADAYMAX_MPNL, ColumnID::Get("ROW_NOT_A_ROW")}) {
    auto row = Row(id);
    EXPECT_EQ(typeid(*row), typeid(DataRow)) << id->GetName();
    EXPECT_EQ(row->GetCell(COL_VALUE), nullptr);
    EXPECT_EQ(row->labelCell->value, "Caption  ");
    EXPECT_FALSE(row->Update());
  }
  // Order number and right-aligned value.
  auto row = Row(ROW_EQUITY);
  EXPECT_EQ(row->orderNumber, 7);
  EXPECT_EQ(static_cast<AccountValueCell<double>&>(*row->GetCell(COL_VALUE)).alignment, 2);

  // Only the identifier itself is sign-coloured; with "ColorizeMPL" off every part is plain.
  struct Ids : GridColorResolver {
    COLORREF ResolveColor(uint32_t color) const override { return color & 0xFF; }
  } ids;
  canvas.ctx.colors = &ids;
  auto colour = [&](const ColumnIDPtr& id, const char* argument = nullptr) {
    auto drawn = canvas.Draw(*Row(id, argument)->GetCell(COL_VALUE));
    return drawn.empty() ? COLORREF(0xFFFF) : drawn[0].colour;
  };
  account->positions.clear();
  Hold("IBM", 100, {0, 0, 0, 0}, {0, 0, 0, 0});
  account->positions["IBM"]->closedPL.c = {-5, 0, -5, 0};
  account->plMethod = 1;
  EXPECT_EQ(colour(ROW_CLOSED_PL), 0x0Bu);
  EXPECT_EQ(colour(ROW_INTRADAY_REALIZED_PL), 0x18u);
  EXPECT_EQ(colour(ROW_CLOSED_PL, "O"), 0x18u);
  impl.colorize = false;
  EXPECT_EQ(colour(ROW_CLOSED_PL), 0x18u);
  impl.colorize = true;

  // A NaN figure counts as changed on every update; the second figure of a pair alone too.
  account->bpFigures[1].c = {NAN, NAN, NAN, NAN};
  auto nanRow = Row(ROW_RUNNINGBALANCE);
  EXPECT_TRUE(nanRow->Update());
  EXPECT_EQ(Shown(nanRow, canvas), "  nan");
  Hold("MSFT", -50, {0, 0, 0, 0}, {2000, 0, 2000, 0});
  auto pair = Row(ROW_LONG_SHORT_DOLLAR_VALUE, "E");
  EXPECT_FALSE(pair->Update());
  account->positions["MSFT"]->dollarValue.c = {2500, 0, 2500, 0};
  EXPECT_TRUE(pair->Update());
}

TEST(AccountTradeDateTest, ValidAndInvalidDates) {
  using namespace std::chrono;
  EXPECT_EQ(TradeDateText(year{2026} / 12 / 18), "2026-12-18");
  EXPECT_EQ(TradeDateText(year{2026} / 2 / 30), "2026-02-30 is not a valid date");
}

namespace {
class AccountApplicationRowsTest : public apptest::AppFixture {
 protected:
  void TearDown() override {
    app.reset();
    AppFixture::TearDown();
  }
  std::string Text(const ColumnIDPtr& id) {
    auto row = AccountWnd2RowFactory::Create(&impl, {id, "Caption"}, 7);
    row->Update();
    return Shown(row, canvas);
  }
  std::unique_ptr<Application> app;
  FakeImpl impl;
  CellCanvas canvas;
};
}  // namespace

TEST_F(AccountApplicationRowsTest, TradeDateAndSessionAreTheApplications) {
  app = std::make_unique<Application>(StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
  impl.session = app.get();
  // 2026-03-05 00:00 in the market zone, as the executor reports the trading day.
  app->tradingDayTime = ConvertTime(DateTimeParts(2026, 3, 5, 0, 0, 0, 0).DayNumber() * kTicksPerDay,
                                    MarketTimeZone(), UtcTimeZone());
  EXPECT_EQ(Text(ROW_TRADE_DATE), "  2026-03-05");
  EXPECT_EQ(Text(ROW_TRADING_SESSION), "  Day");
  app->nightTradingGranted = app->nightTradingReported = app->nightTradingSwitch = true;
  app->SetNightSession(true);
  EXPECT_EQ(Text(ROW_TRADING_SESSION), "  Night");
}

// The position sums (open P&L, long and short value, the net dollar value) leave test symbols
// out while "TestStockStats" is off, the getters the risk sources bind and the lines alike.
TEST_F(AccountRowKindsTest, TestSymbolsStayOutOfThePositionSumsUntilCounted) {
  Hold("ZVZZT", 100, {700, 0, 700, 0}, {9000, 0, 9000, 0});
  Hold("ZXZZT", -10, {300, 0, 300, 0}, {400, 0, 400, 0});
  ASSERT_TRUE(account->positions["ZVZZT"]->isTestSymbol);
  struct Case {
    bool counted;
    double longValue, shortValue, netDollar;
    const char* valueLine;
    const char* netLine;
  } cases[] = {
      // IBM 5,000 long against MSFT 2,000 short (values 0).
      {false, 0, 0, 3000, "  0.00 / 0.00", "  3,000.00"},
      {true, 700, 300, 14000 - 2400, "  700.00 / 300.00", "  11,600.00"},
  };
  for (const Case& c : cases) {
    account->SetStockStats(c.counted);
    EXPECT_EQ(account->GetLongValue().c[0], c.longValue) << c.counted;
    EXPECT_EQ(account->GetShortValue().c[0], c.shortValue) << c.counted;
    EXPECT_EQ(account->GetNetDollarValue().c[0], c.netDollar) << c.counted;
    EXPECT_EQ(Text(ROW_LONG_SHORT_VALUE, "E"), c.valueLine) << c.counted;
    EXPECT_EQ(Text(ROW_NET_DOLLAR_VALUE, "E"), c.netLine) << c.counted;
  }
}

TEST(AccountNetDollarValueTest, TheGetterCases) {
  static std::once_flag once;
  std::call_once(once, [] { AppRuntime::AttachMainThread(); });
  Account account(nbtest::PlainAccountServices(), nbtest::PlainAccountHost(), nbtest::QuietSectionHosts(), 1, "OWNER", false);
  auto hold = [&](const std::string& symbol, int32_t shares, std::array<double, 4> dollars) {
    auto data = std::make_shared<SymData>();
    data->symbol = symbol;
    auto p = std::make_shared<Position>(data, &account);
    p->shares = shares;
    p->dollarValue.c = dollars;
    p->dollarValue.valid = 1;
    account.positions[symbol] = p;
  };
  hold("L", 10, {50, 0, 10, 40});
  hold("S", -10, {80, 0, 80, 0});
  BPAmount n = account.GetNetDollarValue();
  EXPECT_EQ(n.c, (std::array<double, 4>{30, 0, 10, 40}));
  EXPECT_EQ(n.valid, 0);
  // Equal sides: 0 everywhere; a NaN in component 0 reaches components 0 and 2 only.
  hold("S", -10, {50, 0, 10, 40});
  EXPECT_EQ(account.GetNetDollarValue().c, (std::array<double, 4>{0, 0, 0, 0}));
  hold("S", -10, {NAN, 1, 10, 40});
  n = account.GetNetDollarValue();
  EXPECT_TRUE(std::isnan(n.c[0]) && std::isnan(n.c[2]));
  EXPECT_EQ(n.c[1], 1);
  EXPECT_EQ(n.c[3], 0);
  // The copies keep NaN and validity as stored.
  account.bpFigures[0].c = {NAN, 1, 2, 3};
  account.bpFigures[0].valid = 1;
  const BPAmount e = account.GetEquity();
  EXPECT_TRUE(std::isnan(e.c[0]));
  EXPECT_EQ(e.c[2], 2);
  EXPECT_EQ(e.valid, 1);
}
