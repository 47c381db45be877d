// Option time and sales: the reload order of a quote's prints, the tick rule, the strike
// nearest the underlier's low, the rows' cells and colours, and the window as the program
// opens it following its group's option, at most 100 rows.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/TestGroups.h"
#include "Business/marketdata/Quote.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/secmaster/MarketData.h"
#include "Business/secmaster/OptionChain.h"
#include "Business/secmaster/OptionSymbol.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/ui/options/OptionWindowsTestSupport.h"
#include "ui/controls/EditDrop.h"
#include "ui/draw/DEText.h"
#include "ui/grid/ColumnedListBox.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/main/IWindowManager.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/grid/GridCells.h"
#include "ui/options/ComplexOrderWindow.h"
#include "ui/options/OptionTimeAndSalesWnd.h"
#include "ui/quote/BlockTradeSettings.h"
#include "ui/frame/main/LayoutKinds.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::CreateLayoutForType;
using nbui::frame::Group;
using nbui::frame::GroupManager;
using nbui::frame::IWindowManager;
using nbui::frame::Layout;
using nbui::frame::SetLayoutTypeMaker;

using nborders::OptionInfo;
using nborders::RootInfo;
using nbui::grid::RowData;
namespace GridColor = nbui::grid::GridColor;
using nbconfig::QVConfig;
using plat::MSG;
using plat::POINT;
namespace BlockTradeColumns = nbui::quote::BlockTradeColumns;
using nbui::quote::COL_INSIDE_MARKET;
using nbui::quote::COL_INSIDE_MARKET_DEPTH;
using nbui::quote::COL_TICK;
using nbui::quote::COL_TRADE_PRICE;
using nbui::quote::COL_TRADE_SIZE;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbui::controls::EditDropImpl;

using nbui::options::InstallOptionWindows;
using nbui::options::LayoutOptionTimeAndSales;
using nbui::options::NBOptionTimeAndSalesWnd;
using nbui::options::NBOptionTimeAndSalesWndImpl;
using nbui::options::OptionTradeRow;
namespace optionts = nbui::options::optionts;

namespace nb_adt = nbcommon::nb_adt;

using nbmarketdata::Quote;
using nbmarketdata::Trade;

using nbsecmaster::MarketMidnight;

namespace {

Trade Print(double price, int64_t seconds, int32_t size = 1, const char* market = "CBOE") {
  Trade t;
  t.price = price;
  t.size = size;
  t.time = seconds * 10'000'000;
  t.market = market;
  return t;
}

std::shared_ptr<const OptionInfo> Opt(const std::string& root, int64_t expiry, double strike, char side) {
  auto r = std::make_shared<RootInfo>();
  r->root = root;
  r->underlying = root;
  auto o = std::make_shared<OptionInfo>();
  o->root = r;
  o->expiry = expiry;
  o->strike = strike;
  o->putCall = side;
  o->symbol = "!" + root + "/" + std::to_string(static_cast<int>(strike)) + side;
  return o;
}

}  // namespace

TEST(OptionTimeAndSalesData, AReloadKeepsOnePrintPerTimeTheNewestAndTheTickRuleFollowsThePrice) {
  // Newest first as the quote keeps them; prints sharing a time give one row, the newest of them.
  struct Case {
    std::deque<Trade> quote;
    std::vector<std::string> shown;
  };
  const std::vector<Case> cases{
      {{Print(1.30, 12), Print(1.25, 11, 2), Print(1.20, 11, 3), Print(1.10, 10)}, {"10:1", "11:2", "12:1"}},
      {{Print(1.40, 9, 4), Print(1.30, 9, 5), Print(1.20, 9, 6)}, {"9:4"}},
      {{Print(1.30, 12), Print(1.20, 10, 7), Print(1.25, 11), Print(1.10, 10, 8)}, {"10:7", "11:1", "12:1"}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> shown;
    for (const Trade& t : optionts::ReloadOrder(c.quote))
      shown.push_back(std::to_string(t.time / 10'000'000) + ":" + std::to_string(t.size));
    EXPECT_EQ(shown, c.shown);
  }

  struct Step {
    double price;
    char tick;
  };
  double last = 1.00;
  char tick = 'D';
  for (const Step& s : std::vector<Step>{{1.05, 'U'}, {1.05, 'U'}, {1.00, 'D'}, {1.00, 'D'}, {1.00000001, 'D'}, {1.2, 'U'}}) {
    tick = optionts::NextTick(last, s.price, tick);
    EXPECT_EQ(tick, s.tick) << s.price;
    EXPECT_EQ(last, s.price);
  }
}

TEST(OptionTimeAndSalesData, TheNearestStrikeOfTheRootsOptionsOfThatExpirationAndSide) {
  const int64_t dec = MarketMidnight(2026, 12, 18), jan = MarketMidnight(2027, 1, 15);
  const std::vector<std::shared_ptr<const OptionInfo>> options{
      Opt("XYZ", dec, 20, 'C'), Opt("XYZ", dec, 22, 'C'), Opt("XYZ", dec, 24, 'C'), Opt("XYZ", dec, 21.5, 'P'),
      Opt("XYZ", jan, 21, 'C'),  Opt("XYZ1", dec, 21, 'C')};
  struct Case {
    int64_t expiry;
    char side;
    double reference;
    double strike;
  };
  for (const Case& c : std::vector<Case>{{dec, 'C', 21.2, 22},  // 22 is nearer than 20
                                         {dec, 'C', 21.0, 20},  // a tie: the first
                                         {dec, 'C', 0, 20},     // an index: the lowest
                                         {dec, 'P', 30, 21.5},
                                         {jan, 'P', 21, 0}}) {  // none
    std::shared_ptr<const OptionInfo> picked;
    EXPECT_EQ(optionts::NearestStrike(options, "XYZ", c.expiry, c.side, c.reference, &picked), c.strike)
        << c.reference << c.side;
    EXPECT_EQ(picked != nullptr, c.strike != 0);
  }
}

TEST(OptionTimeAndSalesData, RowsCarryThePrintsCellsAndTheColoursOfWhereItStood) {
  auto colours = std::make_shared<LayoutOptionTimeAndSales>();
  struct Case {
    int32_t kind;
    uint32_t text, back;
  };
  for (const Case& c : std::vector<Case>{{-2, 0x1000018, 0x100000C},
                                         {-1, 0x100000B, 0x1000002},
                                         {0, 0x1000018, 0x1000002},
                                         {1, 0x1000007, 0x1000002},
                                         {2, 0x1000018, 0x1000009}}) {
    Trade t = Print(1.25, 10, 7);
    t.insidePosition = c.kind;
    OptionTradeRow row(t, 'U', colours);
    EXPECT_EQ(row.GetTextColor(), c.text) << c.kind;
    EXPECT_EQ(row.GetBackgroundColor(), c.back) << c.kind;
    // Without the window's layout: the grid's own colours.
    EXPECT_EQ(OptionTradeRow(t, 'U', nullptr).GetTextColor(), GridColor::kDefault);
  }
  Trade bare = Print(0, 10, 7);
  OptionTradeRow row(bare, 'N', colours);
  EXPECT_EQ(row.GetCell(COL_INSIDE_MARKET), nullptr);
  EXPECT_EQ(row.GetCell(COL_INSIDE_MARKET_DEPTH), nullptr);
  EXPECT_EQ(row.GetCell(COL_TICK), nullptr);
  ASSERT_NE(row.GetCell(COL_TRADE_PRICE), nullptr);
  EXPECT_FALSE(row.GetCell(COL_TRADE_PRICE)->GetText().empty());  // an exact 0 is shown
  Trade quoted = Print(1.5, 10, 7);
  quoted.bid = 1.45;
  quoted.ask = 1.55;
  quoted.bidSize = 3;
  OptionTradeRow full(quoted, 'D', colours);
  EXPECT_NE(full.GetCell(COL_INSIDE_MARKET), nullptr);
  EXPECT_NE(full.GetCell(COL_INSIDE_MARKET_DEPTH), nullptr);
  EXPECT_NE(full.GetCell(COL_TICK), nullptr);
  EXPECT_EQ(full.GetCell(COL_TRADE_SIZE)->GetText(), full.GetCell(BlockTradeColumns::COL_VOLUME)->GetText());
}

namespace {

struct OptionTimeAndSalesWndTest : testing::Test {
  // The application before the fake layer: made later, it would install its own backend over the
  // fake, which the fake's destructor then replaces with none.
  bool guiReady = (rt_test::AttachMain(), plat::GuiApplication::EnsureCreated(), true);
  plat::WindowLayerFakeBackend fake;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  optiontest::OpenedWindows manager;

  OptionTimeAndSalesWndTest() {
    QVConfig::current = &config;
    config.Rights().MarketPerm.value.insert("OPTIONS");
    InstallOptionWindows();
    nbtest::UseWindowManager(&manager);
  }
  ~OptionTimeAndSalesWndTest() override {
    manager.CloseAll();
    nbtest::UseWindowManager(nullptr);
    SetLayoutTypeMaker("Complex Options Order Entry", nullptr);
    SetLayoutTypeMaker("Option Time && Sales", nullptr);
    QVConfig::current = nullptr;
  }
  void Settle() {
    for (int i = 0; i < 100; ++i) {
      int ran = fake.Pump();
      MSG msg;
      while (PeekMessage(&msg, PM_REMOVE)) {
        DispatchMessage(&msg);
        ++ran;
      }
      if (ran == 0) break;
    }
  }
};

TEST_F(OptionTimeAndSalesWndTest, TheWindowFollowsItsGroupsOptionAndKeepsTheNewest100Prints) {
  std::shared_ptr<Layout> layout = CreateLayoutForType("Option Time && Sales", &config);
  ASSERT_TRUE(layout && nb_adt::is<LayoutOptionTimeAndSales>(*layout));
  EXPECT_EQ(layout->menuCommandId, 3095);
  manager.OpenDetachedWindow(layout, POINT{0, 0});
  ASSERT_FALSE(manager.windows.empty());
  auto* w = dynamic_cast<NBOptionTimeAndSalesWnd*>(manager.windows.back());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->impl->GetName(), "NBOptionTimeAndSales");
  std::shared_ptr<Group> group = w->GetGroup();
  if (!group) {
    group = nbtest::TestGroups().GetGroup(0);
    w->SetGroup(group);
  }
  ASSERT_TRUE(group);

  // The option's quote holds four prints, two in one second: three rows after the reload, the
  // second of second 11 the newer one.
  const std::string option = "!XYZ/261218C25";
  std::shared_ptr<Quote> quote = nbmarketdata::NoSessionMarketData().Quotes().Get(option, true);
  ASSERT_TRUE(quote);
  quote->trades = {Print(1.30, 12), Print(1.25, 11, 2), Print(1.20, 11, 3), Print(1.10, 10)};
  group->SetSymbol("XYZ", w->GetGroupIndex(), option, {});
  Settle();
  ASSERT_EQ(w->impl->optionQuote, quote);
  EXPECT_EQ(w->impl->rootText, "XYZ");
  EXPECT_EQ(w->impl->underlier, "XYZ");
  ASSERT_EQ(w->impl->rows.Rows().size(), 3u);
  EXPECT_EQ(static_cast<const OptionTradeRow&>(*w->impl->rows.Rows()[1]).GetCell(COL_TRADE_SIZE)->GetText(), "2");
  // Oldest first; the first print starts from the quote's last price (0: its open, 0) and rises.
  std::vector<char> ticks;
  for (const auto& row : w->impl->rows.Rows()) ticks.push_back(static_cast<const OptionTradeRow&>(*row).tick);
  EXPECT_EQ(ticks, (std::vector<char>{'U', 'U', 'U'}));

  // Updates the quote stored each add a row; beyond 100 the oldest go.
  for (int i = 0; i < 150; ++i) {
    Trade t = Print(1.00 + 0.01 * (i % 7), 20 + i, 1 + i % 5);
    quote->AddPrint(t);
    QuoteMessages::MsgRspOptionTradeUpdate update;
    update.text = option;
    update.time = t.time;
    update.market = t.market;
    update.price = t.price;
    update.size = t.size;
    w->impl->HandleMessage(&update);
  }
  ASSERT_EQ(w->impl->rows.Rows().size(), static_cast<size_t>(NBOptionTimeAndSalesWndImpl::kRows));
  EXPECT_EQ(static_cast<const OptionTradeRow&>(*w->impl->rows.Rows().back()).GetCell(COL_TRADE_SIZE)->GetText(),
            std::to_string(1 + 149 % 5));
  // An update of a print the quote does not hold adds nothing; another option's is ignored,
  // even when it names a print this option's quote holds too (same second, price and size).
  const RowData* newest = w->impl->rows.Rows().back().get();
  QuoteMessages::MsgRspOptionTradeUpdate stray;
  stray.text = option;
  stray.time = 1;
  w->impl->HandleMessage(&stray);
  const Trade& held = quote->trades.back();
  QuoteMessages::MsgRspOptionTradeUpdate other;
  other.text = "!XYZ/261218P25";
  other.time = held.time;
  other.market = held.market;
  other.price = held.price;
  other.size = held.size;
  w->impl->HandleMessage(&other);
  EXPECT_EQ(w->impl->rows.Rows().size(), static_cast<size_t>(NBOptionTimeAndSalesWndImpl::kRows));
  EXPECT_EQ(w->impl->rows.Rows().back().get(), newest);
}

// A chain that comes without options is said over the rows; a chain with options fills the
// expiration and strike lists and the note goes.
TEST_F(OptionTimeAndSalesWndTest, AChainWithoutOptionsIsSaidInTheWindow) {
  std::shared_ptr<Layout> layout = CreateLayoutForType("Option Time && Sales", &config);
  ASSERT_TRUE(layout);
  manager.OpenDetachedWindow(layout, POINT{0, 0});
  ASSERT_FALSE(manager.windows.empty());
  auto* w = dynamic_cast<NBOptionTimeAndSalesWnd*>(manager.windows.back());
  ASSERT_NE(w, nullptr);
  std::shared_ptr<Group> group = w->GetGroup();
  if (!group) {
    group = nbtest::TestGroups().GetGroup(0);
    w->SetGroup(group);
  }
  group->SetSymbol("XYZ", w->GetGroupIndex(), "", {});
  Settle();
  ASSERT_EQ(w->impl->underlier, "XYZ");
  EXPECT_EQ(w->impl->chainNote, nullptr) << "nothing said before the chain is in";
  auto empty = std::make_shared<nbsecmaster::FullOptionChain>();
  empty->underlier = "XYZ";
  w->impl->OnChainLoaded(empty);
  Settle();
  ASSERT_NE(w->impl->chainNote, nullptr);
  EXPECT_EQ(w->impl->chainNote->text, NBOptionTimeAndSalesWnd::ChainNoteText("XYZ"));
  EXPECT_NE(w->impl->chainNote->text.find("XYZ"), std::string::npos);
  ASSERT_NE(w->ListBox(), nullptr);
  EXPECT_EQ(w->impl->chainNoteHost, static_cast<nbui::draw::WindowService*>(w->ListBox())) << "drawn over the rows";
  EXPECT_TRUE(w->impl->expirationBox->Impl().itemOrder.empty());

  auto chain = std::make_shared<nbsecmaster::FullOptionChain>();
  chain->underlier = "XYZ";
  auto root = std::make_shared<nborders::RootInfo>();
  root->root = "XYZ";
  root->underlying = "XYZ";
  auto option = std::make_shared<nborders::OptionInfo>();
  option->symbol = "!XYZ/261218C25";
  option->root = root;
  option->expiry = 20'805LL * 864'000'000'000LL;  // 2026-12-18
  option->strike = 25;
  option->putCall = 'C';
  chain->options = {option};
  w->impl->OnChainLoaded(chain);
  Settle();
  EXPECT_EQ(w->impl->chainNote, nullptr);
  EXPECT_EQ(w->impl->expirationBox->Impl().itemOrder.size(), 1u);
  EXPECT_EQ(w->impl->strikeBox->Impl().itemOrder.size(), 1u);
}

// A symbol the security master refuses empties the box and drops the underlier's data; the
// underlier typed again after it is taken again, with its chain's lists.
TEST_F(OptionTimeAndSalesWndTest, TheUnderlierTypedAgainAfterARefusedSymbolIsTakenWithItsLists) {
  std::shared_ptr<Layout> layout = CreateLayoutForType("Option Time && Sales", &config);
  ASSERT_TRUE(layout);
  manager.OpenDetachedWindow(layout, POINT{0, 0});
  ASSERT_FALSE(manager.windows.empty());
  auto* w = dynamic_cast<NBOptionTimeAndSalesWnd*>(manager.windows.back());
  ASSERT_NE(w, nullptr);
  std::shared_ptr<Group> group = w->GetGroup();
  if (!group) {
    group = nbtest::TestGroups().GetGroup(0);
    w->SetGroup(group);
  }
  group->SetSymbol("XYZ", w->GetGroupIndex(), "", {});
  Settle();
  ASSERT_EQ(w->impl->underlier, "XYZ");
  ASSERT_NE(w->impl->underlierData, nullptr);

  // The refusal of a mistyped symbol, as the security master answers it.
  w->impl->SetSymbolImpl("1XYZ", false);
  Settle();
  EXPECT_EQ(w->impl->underlierData, nullptr);
  EXPECT_EQ(w->impl->symbolBox->GetSelectedKey(), "");

  // XYZ typed again: the group's symbol is XYZ once more and the window hears it.
  w->SymbolSet();
  Settle();
  ASSERT_NE(w->impl->underlierData, nullptr) << "the underlier typed again is not taken";
  EXPECT_EQ(w->impl->underlierData->GetSymbol(), "XYZ");
  EXPECT_EQ(w->impl->symbolBox->GetSelectedKey(), "XYZ");
  auto chain = std::make_shared<nbsecmaster::FullOptionChain>();
  chain->underlier = "XYZ";
  auto root = std::make_shared<nborders::RootInfo>();
  root->root = "XYZ";
  root->underlying = "XYZ";
  auto option = std::make_shared<nborders::OptionInfo>();
  option->symbol = "!XYZ/261218C25";
  option->root = root;
  option->expiry = 20'805LL * 864'000'000'000LL;  // 2026-12-18
  option->strike = 25;
  option->putCall = 'C';
  chain->options = {option};
  w->impl->OnChainLoaded(chain);
  Settle();
  EXPECT_EQ(w->impl->expirationBox->Impl().itemOrder.size(), 1u);
  EXPECT_EQ(w->impl->strikeBox->Impl().itemOrder.size(), 1u);
}

// An expiration picked before a strike takes the call nearest the underlier's low of the day as
// the market data summary holds it, and publishes it to the group.
TEST_F(OptionTimeAndSalesWndTest, AnExpirationPickedFirstTakesTheStrikeNearestTheSummarysLowOfTheDay) {
  std::shared_ptr<Layout> layout = CreateLayoutForType("Option Time && Sales", &config);
  ASSERT_TRUE(layout);
  manager.OpenDetachedWindow(layout, POINT{0, 0});
  ASSERT_FALSE(manager.windows.empty());
  auto* w = dynamic_cast<NBOptionTimeAndSalesWnd*>(manager.windows.back());
  ASSERT_NE(w, nullptr);
  std::shared_ptr<Group> group = w->GetGroup();
  if (!group) {
    group = nbtest::TestGroups().GetGroup(0);
    w->SetGroup(group);
  }
  group->SetSymbol("XYZ", w->GetGroupIndex(), "", {});
  Settle();
  ASSERT_NE(w->impl->underlierData, nullptr);
  const int64_t dec = MarketMidnight(2026, 12, 18);
  auto chain = std::make_shared<nbsecmaster::FullOptionChain>();
  chain->underlier = "XYZ";
  for (double strike : {20.0, 25.0, 28.0}) chain->options.push_back(Opt("XYZ", dec, strike, 'C'));
  w->impl->OnChainLoaded(chain);
  Settle();
  // The summary's low of the day is 26; the data object's own low figure says 29.
  w->impl->underlierData->impl->summary.low = 26;
  w->impl->underlierData->impl->low = 29;
  w->impl->OnExpirationChosen(nbsecmaster::FormatExpiryDate(dec));
  EXPECT_EQ(w->impl->side, 'C');
  EXPECT_EQ(w->impl->strikeText, "25.00");
  Settle();
  EXPECT_EQ(w->GetSubSymbol(), "!XYZ/25C");
}

// The symbol box takes symbols as the program's symbol entries do: typed into the window, a
// symbol is upper-cased and the comma steps through the suffixes instead of typing itself.
TEST_F(OptionTimeAndSalesWndTest, TheSymbolBoxCyclesSuffixesOnTheComma) {
  std::shared_ptr<Layout> layout = CreateLayoutForType("Option Time && Sales", &config);
  ASSERT_TRUE(layout);
  manager.OpenDetachedWindow(layout, POINT{0, 0});
  ASSERT_FALSE(manager.windows.empty());
  auto* w = dynamic_cast<NBOptionTimeAndSalesWnd*>(manager.windows.back());
  ASSERT_NE(w, nullptr);
  Settle();
  EditDropImpl& box = w->impl->symbolBox->Impl();
  ASSERT_TRUE(w->OnChar('x', 1));
  Settle();
  ASSERT_TRUE(box.editing);
  ASSERT_NE(box.edit, nullptr);
  for (char c : std::string("yz,,")) box.edit->SendMessage(WM_CHAR, static_cast<unsigned char>(c), 1);
  EXPECT_EQ(box.edit->GetWindowTextString(), "XYZp");
}

}  // namespace
