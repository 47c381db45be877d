// The fields strip's window-free rules: the index field's texts and colours, number
// formatting and the page buttons' shifts.
#include <gtest/gtest.h>

#include <mutex>

#include "Business/accounts/Account.h"
#include "Business/accounts/AccountFills.h"
#include "Business/accounts/AccountImpl.h"
#include "Business/accounts/BPModel.h"
#include "Business/accounts/Position.h"
#include "Business/accounts/UnderlierGroup.h"
#include "Business/orders/Execution.h"
#include "Business/orders/SymData.h"
#include "config/ConfigAccountSide.h"
#include "runtime/AppRuntime.h"
#include "ui/frame/main/QVIndexWnd.h"
#include "ui/frame/main/StripFieldWnds.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeAccountServices.h"
#include "tests/support/FakeConfigHosts.h"

namespace AccountField = nbui::frame::AccountField;
using nbui::frame::AccountFieldColours;
namespace ClassicAccountField = nbui::frame::ClassicAccountField;
namespace IndexField = nbui::frame::IndexField;
namespace IndexPaging = nbui::frame::IndexPaging;

using nbaccounts::Account;
using nbaccounts::Position;
using nbaccounts::UnderlierGroup;
using nbaccounts::UnderlierSums;
using nborders::SymData;
using nbrt::AppRuntime;
namespace {

constexpr COLORREF kWhite = 0xFFFFFF, kUp = 0x00D000, kDown = 0x0000E0;

TEST(IndexFieldText, ValueChangeColourAndArrowByStatusAndTick) {
  const struct {
    double value, change;
    char tick, status;
    const char* valueText;
    const char* changeText;
    COLORREF colour;
    char arrow;
  } cases[] = {
      {12345.678, -3.5, 'D', 'F', "12,345.68", "-3.50", kDown, 'D'},
      {12345.678, 3.5, 'U', 'F', "12,345.68", "+3.50", kUp, 'U'},
      {100, 0, 'N', 'F', "100.00", "UNCH", kWhite, 0},
      {100, 0, ' ', 'F', "100.00", "UNCH", kWhite, 0},  // no tick yet: no arrow
      {-1234567.891, -0.004, 'x', 'P', "-1,234,567.89", "0.00", kDown, 'D'},
      {999.995, 12, 'U', 'J', "1,000.00", "+12.00", kUp, 'U'},
      // Closed-market letters show nothing live: 0.00, UNCH, no arrow.
      {12345.678, 3.5, 'U', 'M', "0.00", "UNCH", kWhite, 0},
      {12345.678, -3.5, 'D', 'C', "0.00", "UNCH", kWhite, 0},
      {12345.678, -3.5, 'D', 'N', "0.00", "UNCH", kWhite, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.valueText) + " " + c.status);
    const IndexField::Text t = IndexField::Compose(c.value, c.change, c.tick, c.status, kWhite, kUp, kDown);
    EXPECT_EQ(t.value, c.valueText);
    EXPECT_EQ(t.change, c.changeText);
    EXPECT_EQ(t.changeColour, c.colour);
    EXPECT_EQ(t.arrow, c.arrow);
  }
  for (char live : std::string("DFGHIJP")) EXPECT_TRUE(IndexField::LiveStatus(live)) << live;
  for (char closed : std::string("ABCEKLMNOQ \0", 12)) EXPECT_FALSE(IndexField::LiveStatus(closed)) << closed;
}

TEST(IndexFieldText, ChangeColoursFollowColorizeMPL) {
  COLORREF up = 1, down = 1;
  IndexField::ChangeColours(true, up, down);
  EXPECT_EQ(up, kUp);
  EXPECT_EQ(down, kDown);
  // Off: the configuration's value colour lists, which hold white: both signs draw white.
  IndexField::ChangeColours(false, up, down);
  EXPECT_EQ(up, kWhite);
  EXPECT_EQ(down, kWhite);
  // The first colour of each list; silver for an empty list.
  AccountFieldColours& lists = AccountFieldColours::Current();
  const AccountFieldColours saved = lists;
  lists.text = {0x112233, 0xFFFFFF};
  lists.second = {};
  IndexField::ChangeColours(false, up, down);
  EXPECT_EQ(up, 0x112233u);
  EXPECT_EQ(down, 0xC0C0C0u);
  IndexField::ChangeColours(true, up, down);
  EXPECT_EQ(up, kUp);
  lists = saved;
}

TEST(IndexFieldText, FixedKindsAndFonts) {
  EXPECT_EQ(IndexField::SymbolOfKind(16), ".INDU");
  EXPECT_EQ(IndexField::SymbolOfKind(17), ".SPA");
  EXPECT_EQ(IndexField::SymbolOfKind(18), ".NDX");
  EXPECT_EQ(IndexField::SymbolOfKind(19), ".CCMP");
  EXPECT_EQ(IndexField::SymbolOfKind(20), "");
  EXPECT_EQ(IndexField::ObserverNameOfKind(18), "IndexWnd NASDAQF");
  EXPECT_EQ(IndexField::ObserverNameOfKind(3), "IndexWnd");
  COLORREF colour = 0;
  const nbui::draw::TextFont f = IndexField::FontOfSpec("Arial,11,B,I,N,9221260", &colour);
  EXPECT_EQ(f.face, "Arial");
  EXPECT_EQ(f.weight, 700);
  EXPECT_TRUE(f.italic);
  EXPECT_FALSE(f.underline);
  EXPECT_EQ(colour, 9221260u);
}

TEST(AccountFieldText, WholeAndTwoDecimalFigures) {
  EXPECT_EQ(AccountField::Format(1234567.4, 0), "1,234,567");
  EXPECT_EQ(AccountField::Format(-999.6, 0), "-1,000");
  EXPECT_EQ(AccountField::Format(12.345, 2), "12.35");
  EXPECT_EQ(AccountField::Format(0, 0), "0");
}

// Tiles: observer names, the hiding toggles' texts, and the contracts figure that reads the
// option slot of the traded counters.
TEST(AccountFieldText, TileNamesHiddenTextsAndContracts) {
  struct Case {
    int32_t code;
    const char* name;
    const char* hiddenPnL;
    const char* hiddenCounts;
  };
  const Case cases[] = {
      {1, "AccountWnd MarkedPL", "$$$$$$$$", ""},     {3, "AccountWnd Count", "", "$$$$$$"},
      {8, "AccountWnd ClosedPL", "$$$$$$$$", ""},     {16, "AccountWnd OpenPL", "$$$$$$$$", ""},
      {17, "AccountWnd Shares", "", "$$$$$$"},        {18, "AccountWnd BuyingPowerInUse", "", ""},
      {21, "AccountWnd OpenContractsTraded", "", ""}, {25, "AccountWnd CorvethPortfolioMargin", "", ""},
      {9, "AccountWnd", "", ""},                      {26, "AccountWnd", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AccountField::ObserverName(c.code), c.name) << c.code;
    EXPECT_EQ(AccountField::HiddenText(c.code, true, false), c.hiddenPnL) << c.code;
    EXPECT_EQ(AccountField::HiddenText(c.code, false, true), c.hiddenCounts) << c.code;
    EXPECT_EQ(AccountField::HiddenText(c.code, false, false), "") << c.code;
  }
  Account account(nbtest::PlainAccountServices(), nbtest::PlainAccountHost(), nbtest::QuietSectionHosts(), 0, "", false);
  auto option = std::make_shared<Position>(nullptr, &account);
  option->tradedShares = 7;
  auto stock = std::make_shared<Position>(nullptr, &account);
  stock->tradedShares = 300;
  account.positions["!IBM 261218C150"] = option;
  account.positions["IBM"] = stock;
  const auto contracts = AccountField::FigureOf(21, account);
  ASSERT_TRUE(contracts.has_value());
  EXPECT_EQ(AccountField::Format(contracts->value, contracts->decimals), "7");
}

// The classic account field: observer names, texts per kind on an empty account and the
// configuration's hiding toggles.
TEST(ClassicAccountFieldText, NamesTextsAndHiddenTextsByKind) {
  struct Case {
    int32_t kind;
    const char* name;
    const char* text;  // nullptr: no number
    const char* hiddenPnL;
    const char* hiddenCounts;
  };
  const Case cases[] = {
      {0, "AccountWnd", nullptr, nullptr, nullptr},
      {1, "AccountWnd MarkedPL", "0", "$$$$$$$$", "0"},
      {2, "AccountWnd Exposure", "0", "0", "0"},
      {3, "AccountWnd SharesTraded", "0.00", "0.00", "$$$$$$"},
      {6, "AccountWnd OpenPositions", "0", "0", "0"},
      {8, "AccountWnd ClosedPL", "0", "$$$$$$$$", "0"},
      {9, "AccountWnd ClosedAverage", "0.000", "0.000", "0.000"},
      {10, "AccountWnd BuyingPower", "0", "0", "0"},
      {11, "AccountWnd FuturesBuyingPower", "0", "0", "0"},
      {13, "AccountWnd LongShortPositions", "0 /0", "0 /0", "0 /0"},
      {16, "AccountWnd", nullptr, nullptr, nullptr},
      {20, "AccountWnd", nullptr, nullptr, nullptr},
  };
  EXPECT_EQ(ClassicAccountField::ObserverName(15), "AccountWnd PosNegValue");
  EXPECT_EQ(ClassicAccountField::ObserverName(19), "AccountWnd UnralizedBPMod");
  Account account(nbtest::PlainAccountServices(), nbtest::PlainAccountHost(), nbtest::QuietSectionHosts(), 0, "", false);
  for (const Case& c : cases) {
    EXPECT_EQ(ClassicAccountField::ObserverName(c.kind), c.name) << c.kind;
    const auto plain = ClassicAccountField::TextOf(c.kind, account, false, false);
    const auto noPnL = ClassicAccountField::TextOf(c.kind, account, true, false);
    const auto noCounts = ClassicAccountField::TextOf(c.kind, account, false, true);
    if (!c.text) {
      EXPECT_FALSE(plain || noPnL || noCounts) << c.kind;
      continue;
    }
    ASSERT_TRUE(plain && noPnL && noCounts) << c.kind;
    EXPECT_EQ(plain->text, c.text) << c.kind;
    EXPECT_EQ(plain->sign, 0) << c.kind;
    EXPECT_EQ(noPnL->text, c.hiddenPnL) << c.kind;
    EXPECT_EQ(noCounts->text, c.hiddenCounts) << c.kind;
  }
}

// The classic kinds and tiles that read the account's further figures: marked average per
// thousand, the day's highest value, winners and losers, the unrealised modification, added
// liquidity and the portfolio margin with its buying-power stand-in.
TEST(ClassicAccountFieldText, FiguresOfTheFurtherKinds) {
  static std::once_flag once;
  std::call_once(once, [] { AppRuntime::AttachMainThread(); });
  Account account(nbtest::PlainAccountServices(), nbtest::PlainAccountHost(), nbtest::QuietSectionHosts(), 1, "OWNER", false);
  account.plMethod = 1;
  auto data = std::make_shared<SymData>();
  data->symbol = "IBM";
  auto ibm = std::make_shared<Position>(data, &account);
  ibm->closedPL.c = {250, 0, 250, 0};
  account.positions["IBM"] = ibm;
  // Shares and contracts traded, then added.
  account.Fills().SetFeesForTest({{400, 1200, 0, 0, 0}, {100, 30, 0, 0, 0}});
  account.figures.highWater[0].c = {123456.7, 1000, 123456.7, 0};
  account.impl->unrealizedBPMod = -987.6;
  auto group = std::make_shared<UnderlierGroup>(nullptr, &account);
  auto& sums = const_cast<UnderlierSums&>(group->Sums());
  sums.winnerCounts.equity = 3;
  sums.winnerCounts.option = 1;
  sums.loserCounts.equity = 2;
  sums.gains.c = {1500, 20, 1500, 0};
  sums.losses.c = {-700.4, 0, -700.4, 0};
  account.underlierGroups[1] = group;

  struct Case {
    int32_t kind;
    const char* text;
  };
  const Case classic[] = {
      {4, "500"},  // 250 / 500 traded * 1000: per thousand shares, the "Marked Avg." row's figure
      {12, "124,457"},
      {14, "4 /2"},
      {15, "1,520 /-700"},
      {19, "-988"},
  };
  for (const Case& c : classic) {
    const auto text = ClassicAccountField::TextOf(c.kind, account, true, true);
    ASSERT_TRUE(text.has_value()) << c.kind;
    EXPECT_EQ(text->text, c.text) << c.kind;
    EXPECT_EQ(text->sign, 0) << c.kind;
  }

  auto tile = [&](int32_t code) {
    const auto figure = AccountField::FigureOf(code, account);
    return figure ? AccountField::Format(figure->value, figure->decimals) : std::string("none");
  };
  account.baseBP.c = {40000, 0, 40000, 0};
  const Case tiles[] = {{4, "500"}, {19, "-988"}, {23, "1,230"}, {24, "40,000"}, {25, "40,000"}};
  for (const Case& c : tiles) EXPECT_EQ(tile(c.kind), c.text) << c.kind;
  // "BP Use" and "Rem BP" make up "BP".
  const auto bp = AccountField::FigureOf(10, account), use = AccountField::FigureOf(18, account),
             remaining = AccountField::FigureOf(20, account);
  ASSERT_TRUE(bp && use && remaining);
  EXPECT_DOUBLE_EQ(use->value + remaining->value, bp->value);
  // Known requirement: "CPM" is 1.2 times "PM".
  account.impl->grossMargin = 15000;
  EXPECT_EQ(tile(24), "15,000");
  EXPECT_EQ(tile(25), "18,000");
  account.underlierGroups.clear();
}

// "Rem BP" is the buying power less the base buying power, the model's night maintenance grown
// since the start of the day times the leverage plus its requirement; "BP Use" the rest of "BP".
// Worked out from the model's figures with a start-of-day maintenance and a leverage of 3.
TEST(AccountFieldText, BuyingPowerTilesSubtractTheBaseBuyingPower) {
  static std::once_flag once;
  std::call_once(once, [] { AppRuntime::AttachMainThread(); });
  Account account(nbtest::PlainAccountServices(), nbtest::PlainAccountHost(), nbtest::QuietSectionHosts(), 1, "OWNER", false);
  auto params = std::make_shared<nbconfig::BPCalcParameters>();
  params->leverage = 3;
  params->marginAccount = params->marginTrading = true;
  auto model = nbaccounts::BPModel::Make(&account, params, 1000);
  auto stock = [](const char* symbol) {
    auto d = std::make_shared<SymData>();
    d->symbol = symbol;
    d->valid = true;
    d->marginPercent = 30;
    return d;
  };
  auto carried =
      nborders::Execution::FromValues(0, 100, 50, false, stock("IBM"), &account, nborders::Execution::NextSequence());
  carried->isOvernight = true;
  carried->closedBy = -1;
  model->AddFill(carried);
  model->AddFill(
      nborders::Execution::FromValues(0, 10, 30, false, stock("MSFT"), &account, nborders::Execution::NextSequence()));
  account.impl->bpModel = model;
  account.baseBP.c = {20000, 0, 20000, 0};
  const double m = model->NightMaintenanceInUse(), base = model->Requirement();
  ASSERT_GT(m, 1000);
  ASSERT_GT(base, 0);
  const double baseBP = (m - 1000) * 3 + base;
  const auto bp = AccountField::FigureOf(10, account), use = AccountField::FigureOf(18, account),
             remaining = AccountField::FigureOf(20, account);
  ASSERT_TRUE(bp && use && remaining);
  EXPECT_DOUBLE_EQ(bp->value, 20000);
  EXPECT_DOUBLE_EQ(remaining->value, 20000 - baseBP);
  EXPECT_DOUBLE_EQ(use->value, baseBP);
}

// A small margin account worked out by hand: leverage 3, start-of-day night maintenance 1,000,
// buying power 20,000, symbols at 50 % margin.
//   carried 100 IBM at 50 (overnight, long): night maintenance 5,000 x 25 % = 1,250, no day
//     requirement;
//   today's 10 MSFT bought at 30: 300 x max(50 %, 1/3) = 150, valued x 3 = 450;
//   working buy of 20 GE at 40: 800 x 50 % = 400, x 3 = 1,200.
//   requirement 450 + 1,200 = 1,650; base buying power (1,250 - 1,000) x 3 + 1,650 = 2,400;
//   remaining 20,000 - 2,400 = 17,600.
// "BP" shows 20,000, "BP Use" the base 2,400, "Rem BP" 17,600; the classic field the buying power.
TEST(AccountFieldText, BuyingPowerFiguresOfASmallAccountWorkedByHand) {
  static std::once_flag once;
  std::call_once(once, [] { AppRuntime::AttachMainThread(); });
  Account account(nbtest::PlainAccountServices(), nbtest::PlainAccountHost(), nbtest::QuietSectionHosts(), 1, "OWNER", false);
  auto params = std::make_shared<nbconfig::BPCalcParameters>();
  params->leverage = 3;
  params->marginAccount = params->marginTrading = true;
  auto model = nbaccounts::BPModel::Make(&account, params, 1000);
  auto stock = [](const char* symbol) {
    auto d = std::make_shared<SymData>();
    d->symbol = symbol;
    d->valid = true;
    d->marginPercent = 50;
    return d;
  };
  auto carried =
      nborders::Execution::FromValues(0, 100, 50, false, stock("IBM"), &account, nborders::Execution::NextSequence());
  carried->isOvernight = true;
  carried->closedBy = -1;
  model->AddFill(carried);
  model->AddFill(
      nborders::Execution::FromValues(0, 10, 30, false, stock("MSFT"), &account, nborders::Execution::NextSequence()));
  model->AddOrder(true, 20, 77, stock("GE"), 40, 40, 40);
  account.impl->bpModel = model;
  account.baseBP.c = {20000, 0, 20000, 0};

  auto tile = [&](int32_t code) {
    const auto figure = AccountField::FigureOf(code, account);
    return figure ? AccountField::Format(figure->value, figure->decimals) : std::string("none");
  };
  EXPECT_EQ(tile(10), "20,000");
  EXPECT_EQ(tile(18), "2,400");
  EXPECT_EQ(tile(20), "17,600");
  const auto classic = ClassicAccountField::TextOf(10, account, false, false);
  ASSERT_TRUE(classic.has_value());
  EXPECT_EQ(classic->text, "20,000");
}

std::vector<int32_t> EdgesFrom(int32_t first) {
  std::vector<int32_t> e;
  for (int i = 0; i < 9; ++i) e.push_back(first + 100 * i);
  return e;
}

// Fields 100 pixels apart; the frame spans 0..450 on the screen, page buttons 20 wide.
TEST(IndexPagingOffsets, ForwardAndBackByFramePages) {
  // Forward from the start: the field cut by the button becomes the first, the back
  // button's width kept free.
  EXPECT_EQ(IndexPaging::Offset(true, 0, 450, EdgesFrom(5), 20), 5 - 405 + 20);
  // Back from there returns to the start.
  EXPECT_EQ(IndexPaging::Offset(false, 0, 450, EdgesFrom(-375), 20), 25 - (20 - 375));
  // Back from further on: a frame's width back.
  EXPECT_EQ(IndexPaging::Offset(false, 0, 450, EdgesFrom(-755), 20), 45 - (-355));
  // No fields: nothing moves.
  EXPECT_EQ(IndexPaging::Offset(true, 0, 450, {}, 20), 0);
  EXPECT_EQ(IndexPaging::Offset(false, 0, 450, {}, 20), 0);
}

}  // namespace
