// Block trades: the print record and its qualification, option symbols, row colours, the
// colour map text, and the window's rows, fixed area and replay of the retained prints on
// the fake backend.
#include <gtest/gtest.h>

#include "tests/support/NeedsFacility.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Business/orders/SymData.h"
#include "tests/support/FakeCommandGroupHost.h"
#include "Business/quotes/ServiceRandF.h"
#include "platform/core/Clock.h"
#include "platform/gui/DrawPlatformServices.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/ObserverScheduler.h"
#include "runtime/Strand.h"
#include "net/InternalMessages.h"
#include "net/NetEnvironment.h"
#include "config/QVConfig.h"
#include "sim/ConfigServer.h"
#include "sim/RandFServer.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/FreshDrawServices.h"
#include "tests/support/HandDrivenScheduler.h"
#include "tests/support/HostFrameWnd.h"
#include "tests/support/QueuePump.h"
#include "tests/ui/draw/PngFile.h"
#include "ui/grid/ColumnedHeaderCtrl.h"
#include "ui/grid/ColumnedListBox.h"
#include "ui/grid/QVColumnedWnd2Impl.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>
#include "ui/quote/BlockTradeFilterChoices.h"
#include "ui/quote/BlockTradeWnd.h"
#include "ui/frame/main/LayoutKinds.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

namespace NBPtr = nbrt::NBPtr;

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbui::frame::CreateLayoutForType;
using nbui::frame::Layout;
using nbui::frame::LayoutEnvironment;
using nbui::frame::SetLayoutTypeMaker;

using nborders::SecurityMasterLink;
using nborders::SetTestSymbols;
using nbui::grid::ColumnSpec;
using nbui::grid::ColumnSpecList;
using nbui::grid::LayoutColumnedWnd2;
namespace GridColor = nbui::grid::GridColor;
using nbconfig::QVConfig;
using nbconfig::ValueText;
using nbconfig::rgb_color;
using plat::CRect;
using plat::RECT;
namespace BlockTradeColumns = nbui::quote::BlockTradeColumns;
using nbui::quote::BlockTradeColorMap;
using nbui::quote::BlockTradeColors;
using nbui::quote::BlockTradeDesignChoices;
using nbui::quote::BlockTradeFilterChoices;
using nbui::quote::BlockTradeMaxContracts;
using nbui::quote::BlockTradeMaxPrice;
using nbui::quote::BlockTradeMinContracts;
using nbui::quote::BlockTradeMinShares;
using nbui::quote::BlockTradeRecord;
using nbui::quote::BlockTradeRow;
using nbui::quote::BlockTradeSettings;
using nbui::quote::BlockTradeSizeThresholds;
using nbui::quote::InstallBlockTradeWnd;
using nbui::quote::LayoutBlockTradeWnd;
using nbui::quote::NewQVBlockTradeWnd;
using nbui::quote::ParseBlockTradeOptionSymbol;
using nbui::quote::QVBlockTradeWnd;
namespace RandFMessages = nbquotes::RandFMessages;
using nbquotes::ServiceRandF;
using nbquotes::SetRandFPrimaryMarketCodes;
using nbnet::EditMessage;
using nbrt::AppRuntime;

using nbrt::Strand;
using nbrt::StrandPtr;

namespace nb_adt = nbcommon::nb_adt;

namespace {

using namespace RandFMessages;

// Every symbol permitted except "DENY"; the windows reach it through the command manager.
class BtMaster : public SecurityMasterLink {
 public:
  double GetMarginRequirement(std::string_view, bool) const override { return 0; }
  bool IsNyseSymbol(std::string_view) const override { return false; }
  bool CheckQuotePermission(std::string_view symbol, std::string_view) const override { return symbol != "DENY"; }

 private:
  nbtest::FakeCommandGroupHost groups_{*this};
};

// The defaults describe a stock print that passes the default filters once its size is 10,000 or
// more, so a case names just the argument that matters to it.
BlockTradeRecord Stock(const std::string& symbol, int32_t size, double price = 25, const std::string& center = "blk",
                       const std::string& pm = "NYSE") {
  BlockTradeRecord r;
  r.symbol = symbol;
  r.size = size;
  r.price = price;
  r.exchange = center;
  r.primaryMarket = pm;
  return r;
}

// Parsing fills in expiration, call or put and strike; the remaining fields are set by hand. The
// size is in contracts, not shares. The underlier is a separate argument and is not read from the
// symbol, so a case can make the two differ.
BlockTradeRecord Option(const std::string& symbol, int32_t contracts, const std::string& underlier = "IBM") {
  BlockTradeRecord r;
  // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a function
  // that returns one.
  EXPECT_TRUE(ParseBlockTradeOptionSymbol(symbol, r)) << symbol;
  r.isStock = false;
  r.symbol = symbol;
  r.underlier = underlier;
  r.size = contracts;
  r.price = 2.5;
  r.exchange = r.primaryMarket = "CBOE";
  return r;
}

TEST(BlockTradeFilterTest, QualificationTable) {
  BtMaster master;
  // The list of test symbols is emptied, so "ABC.TEST" in the table is refused for its form and
  // not for being listed.
  SetTestSymbols({});
  struct Case {
    const char* name;
    BlockTradeRecord record;
    // Applied on top of the defaults; null leaves them as they are.
    std::function<void(BlockTradeSettings&)> change;
    bool shown;
  };
  // Most rows differ from an acceptable print in one respect, so a failure points at one rule. The
  // share minimum is inclusive: 10,000 passes and 9,999 does not. A NaN price is refused, and the
  // minimum of -1 turns a whole kind of trade off, whatever the size.
  const std::vector<Case> cases = {
      {"10,000 shares", Stock("IBM", 10000), nullptr, true},
      {"9,999 shares", Stock("IBM", 9999), nullptr, false},
      {"no equities", Stock("IBM", 50000), [](BlockTradeSettings& s) { s.minShares.Set(-1); }, false},
      {"a test symbol", Stock("ABC.TEST", 50000), nullptr, false},
      {"an excluded center", Stock("IBM", 50000, 25, "DARK"),
       [](BlockTradeSettings& s) { s.excludedCenters.Set({"DARK"}); }, false},
      {"an empty center passes the exclusion", Stock("IBM", 50000, 25, ""),
       [](BlockTradeSettings& s) { s.excludedCenters.Set({"DARK"}); }, true},
      {"the saved marker excludes nothing", Stock("IBM", 50000, 25, "INITIALIZED2"),
       [](BlockTradeSettings& s) { s.excludedCenters.Set({"INITIALIZED"}); }, true},
      {"a primary market not chosen", Stock("IBM", 50000, 25, "blk", "OTC"), nullptr, false},
      {"a refused quote permission", Stock("DENY", 50000), nullptr, false},
      {"above the price range", Stock("IBM", 50000, 30), [](BlockTradeSettings& s) { s.maxPrice.Set(29.99); }, false},
      {"a price that is no number", Stock("IBM", 50000, std::numeric_limits<double>::quiet_NaN()), nullptr, false},
      {"options by default", Option("!IBM/250117C15000", 500), nullptr, false},
      {"options with a minimum", Option("!IBM/250117C15000", 500),
       [](BlockTradeSettings& s) {
         // Both contract limits are 0 by default and 500 contracts are refused then, so the case
         // that wants an option through sets the two of them.
         s.minContracts.Set(100);
         s.maxContracts.Set(999999999);
       },
       true},
      {"no options", Option("!IBM/250117C15000", 500), [](BlockTradeSettings& s) { s.minContracts.Set(-1); }, false},
      {"an option on a test underlier", Option("!ABC/250117C15000", 500, "ABC.TEST"),
       [](BlockTradeSettings& s) {
         // The same limits let 500 contracts through in the case above, so here it is the
         // underlier alone that keeps the print out.
         s.minContracts.Set(100);
         s.maxContracts.Set(999999999);
       },
       false},
  };
  for (const Case& c : cases) {
    // Fresh settings for each case, so no change carries over to the next one.
    BlockTradeSettings s;
    s.SetDefaults({});
    if (c.change) c.change(s);
    EXPECT_EQ(s.Qualifies(c.record, master), c.shown) << c.name;
  }
}

TEST(BlockTradeFilterTest, OptionSymbols) {
  // After the '/' come two digits each of year, month and day, one character for call or put, and
  // the strike in hundredths: 412550 gives 4125.5. At least seven characters are needed there. The
  // fields are cut by position and not validated, so in "2501xC15000" the day is "xC", the type is
  // '1' and the remaining 5000 gives 50.
  struct Case {
    const char* symbol;
    bool form;
    const char* expiration;
    char callPut;
    double strike;
  } cases[] = {
      {"!IBM/250117C15000", true, "01/17/25", 'C', 150},
      {"!SPX/261218P412550", true, "12/18/26", 'P', 4125.5},
      {"!IBM/250117C", true, "01/17/25", 'C', 0},  // seven characters: no strike digits
      {"!IBM/250117", false, "", ' ', 0},          // six
      {"!IBM250117C15000", false, "", ' ', 0},     // no '/'
      {"", false, "", ' ', 0},
      {"!IBM/2501xC15000", true, "01/xC/25", '1', 50},  // the form is by length only
  };
  for (const Case& c : cases) {
    BlockTradeRecord r;
    EXPECT_EQ(ParseBlockTradeOptionSymbol(c.symbol, r), c.form) << c.symbol;
    // For a symbol without the option form only the false result is checked, not what the record
    // holds.
    if (!c.form) continue;
    EXPECT_EQ(r.expiration, c.expiration) << c.symbol;
    EXPECT_EQ(r.callPut, c.callPut) << c.symbol;
    EXPECT_DOUBLE_EQ(r.strike, c.strike) << c.symbol;
  }
}

TEST(BlockTradeFilterTest, FixedAreaRules) {
  struct Case {
    const char* name;
    BlockTradeRecord record;
    bool onSize, onSymbol, both;
    bool fixed;
  };
  // The threshold is 50,000 shares and MSFT is the one listed symbol. An option's contracts count
  // 100 shares each, so 500 contracts reach the threshold exactly and qualify. With both criteria
  // on, one is enough unless symbolAndSize is set: MSFT at 10,000 shares is then refused.
  const std::vector<Case> cases = {
      {"size reached", Stock("IBM", 60000), true, false, false, true},
      {"size short", Stock("IBM", 40000), true, false, false, false},
      {"option contracts count 100 shares", Option("!IBM/250117C15000", 500), true, false, false, true},
      {"a fixed symbol", Stock("MSFT", 10000), false, true, false, true},
      {"either criterion", Stock("MSFT", 10000), true, true, false, true},
      {"both needed, size short", Stock("MSFT", 10000), true, true, true, false},
      {"both needed and met", Stock("MSFT", 50000), true, true, true, true},
  };
  for (const Case& c : cases) {
    BlockTradeSettings s;
    s.SetDefaults({});
    s.fixedCount.Set(2);
    s.fixedShares.Set(50000);
    s.fixedOnSize.Set(c.onSize);
    s.fixedOnSymbol.Set(c.onSymbol);
    s.symbolAndSize.Set(c.both);
    s.fixedSymbols.Set({"MSFT"});
    EXPECT_EQ(s.GoesToFixedArea(c.record), c.fixed) << c.name;
    // The same record again with a count of 0: without room in the fixed area no criterion
    // matters.
    s.fixedCount.Set(0);
    EXPECT_FALSE(s.GoesToFixedArea(c.record)) << c.name;
  }
}

TEST(BlockTradeRowTest, ColoursBySizeSymbolAndMarket) {
  // The colours are held by a shared pointer that is handed to each row, so the rows of this table
  // use one set.
  auto colors = std::make_shared<BlockTradeColors>();
  colors->shareColorCount = 25000;
  colors->shareColorFg = 0x0000FF;
  colors->shareColorBg = 0x00FF00;
  colors->symbolColors["MSFT"] = {0x111111, 0x222222};
  colors->marketColors["ARCA"] = {0x333333, 0x444444};
  struct Case {
    const char* name;
    BlockTradeRecord record;
    uint32_t text, back;
  };
  // The order is size, then symbol, then market, then the grid's own colours. Contracts are
  // multiplied by 100 before the comparison with 25,000: 300 give 30,000 and take the size
  // colours, 200 give 20,000 and do not. The threshold itself counts as reached.
  const std::vector<Case> cases = {
      {"300 contracts are 30,000 shares", Option("!MSFT/250117C15000", 300, "MSFT"), 0x0000FF, 0x00FF00},
      {"200 contracts are not enough", Option("!IBM/250117C15000", 200), GridColor::kText, GridColor::kBackground},
      {"size before symbol", Stock("MSFT", 25000), 0x0000FF, 0x00FF00},
      {"symbol before market", Stock("MSFT", 10000, 25, "ARCA"), 0x111111, 0x222222},
      {"market", Stock("IBM", 10000, 25, "ARCA"), 0x333333, 0x444444},
      {"none", Stock("IBM", 10000), GridColor::kText, GridColor::kBackground},
  };
  for (const Case& c : cases) {
    BlockTradeRow row(c.record, colors);
    EXPECT_EQ(row.GetTextColor(), c.text) << c.name;
    EXPECT_EQ(row.GetBackgroundColor(), c.back) << c.name;
  }
  // A row may be built without colours. It then uses the grid's defaults, however large the trade
  // is.
  BlockTradeRow bare(Stock("IBM", 99999), nullptr);
  EXPECT_EQ(bare.GetTextColor(), GridColor::kText);
  EXPECT_EQ(bare.GetBackgroundColor(), GridColor::kBackground);
}

TEST(BlockTradeRowTest, CellsOfStocksAndOptions) {
  using namespace BlockTradeColumns;
  BlockTradeRow stock(Stock("IBM", 10000), nullptr);
  EXPECT_TRUE(stock.GetCell(COL_SYMBOL));
  EXPECT_TRUE(stock.GetCell(COL_TOTAL_VOLUME));
  // A stock has no cell at all for the option columns, so code that reads one must be ready for
  // null.
  EXPECT_FALSE(stock.GetCell(COL_STRIKE));
  EXPECT_FALSE(stock.isOption);
  BlockTradeRecord o = Option("!IBM/250117C15000", 300);
  o.openInterest = 1200.5;
  BlockTradeRow option(o, nullptr);
  EXPECT_TRUE(option.isOption);
  EXPECT_EQ(option.GetCell(COL_EXPIRATION)->GetText(), "01/17/25");
  // 1200.5 is shown without decimals and rounded up, with a thousands separator.
  EXPECT_EQ(option.GetCell(COL_OPEN_INTEREST)->GetText(), "1,201");
  // The row keeps the raw symbol apart from the text it displays, and the option's readable
  // description goes into the latter.
  EXPECT_NE(option.displaySymbol, o.symbol);  // the option's description
}

TEST(BlockTradeColorMapTest, TextRoundTrip) {
  using T = ValueText<BlockTradeColorMap>;
  // The first key holds all three characters that have a meaning in the text form: ':' ends a key,
  // '*' separates entries and the backslash escapes.
  BlockTradeColorMap m;
  m["A:B*C\\D"] = {1, 2};
  m["IBM"] = {0xFFFFFF, 0};
  const std::string text = T::Write(m);
  // Colours are written as decimal text and background values, so 0xFFFFFF becomes 16777215.
  // Entries come in the order of the keys.
  EXPECT_EQ(text, "A\\:B\\*C\\\\D:1,2*IBM:16777215,0");
  EXPECT_EQ(T::Read(text), m);
  EXPECT_TRUE(T::Read("").empty());
  // The word EMPTY reads as a map without entries, the same as an empty text.
  EXPECT_TRUE(T::Read("EMPTY").empty());
  // No ':' skipped; bad colours give 0 and 0; the first of repeated keys wins.
  const BlockTradeColorMap read = T::Read("NOCOLON*X:1,2,3*Y:5,6*Y:7,8");
  // Three numbers after X are not a valid pair. The entry is kept with zero colours and not
  // dropped, so the map has two keys.
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read.at("X"), (GraphicsUnits::color_spec{0, 0}));
  EXPECT_EQ(read.at("Y"), (GraphicsUnits::color_spec{5, 6}));
}

TEST(BlockTradeFilterChoicesTest, LoadAndSave) {
  // The order given here is the order of the page's market list. The last argument of Load says
  // whether options are permitted.
  const std::vector<std::string> offered = {"NYSE", "NSDQ", "AMEX", "BATS", "ARCA", "IEXG"};
  {
    // An empty excluded list is saved as the marker alone and loads as an empty list.
    BlockTradeSettings s;
    s.SetDefaults({});
    BlockTradeFilterChoices page;
    page.Load(s, offered, true);
    EXPECT_TRUE(page.excluded.empty());
    page.Save(s);
    EXPECT_EQ(s.excludedCenters.value, (std::set<std::string>{"INITIALIZED"}));
    BlockTradeFilterChoices again;
    again.Load(s, offered, true);
    EXPECT_TRUE(again.excluded.empty());
    // The page's own list is free of the marker; Save puts it in next to the chosen centers.
    again.excluded = {"DARK"};
    again.Save(s);
    EXPECT_EQ(s.excludedCenters.value, (std::set<std::string>{"INITIALIZED", "DARK"}));
  }
  {
    // Contracts follow the shares while unset: 25,000 shares show "250", no share maximum "No max".
    BlockTradeSettings s;
    s.SetDefaults({});
    s.minShares.Set(25000);
    BlockTradeFilterChoices page;
    page.Load(s, offered, true);
    // The members are indexes into the choice tables, with -1 for a value that no entry has, so
    // each is checked before it is used as a subscript.
    ASSERT_GE(page.minContracts, 0);
    EXPECT_STREQ(BlockTradeMinContracts()[page.minContracts].text, "250");
    ASSERT_GE(page.maxContracts, 0);
    EXPECT_STREQ(BlockTradeMaxContracts()[page.maxContracts].text, "No max");
    EXPECT_STREQ(BlockTradeMinShares()[page.minShares].text, "25,000");
    EXPECT_STREQ(BlockTradeMaxPrice()[page.maxPrice].text, "No max");
    page.Save(s);
    // The derived 250 is stored as a value of its own. Loading these settings again would show it
    // as a stored limit and no longer as one that follows the shares.
    EXPECT_EQ(s.minContracts.value, 250);
    EXPECT_EQ(s.maxContracts.value, 999999999);
  }
  {
    // Without options the contract limits are kept; a value no entry has stays as it was.
    BlockTradeSettings s;
    s.SetDefaults({});
    s.minContracts.Set(7);
    // 12,345 lies between the offered entries, so Load finds none and Save has nothing to write
    // for it.
    s.minShares.Set(12345);
    s.primaryMarkets.Set({"NYSE", "OTC"});
    BlockTradeFilterChoices page;
    page.Load(s, offered, false);
    EXPECT_EQ(page.minShares, -1);
    // Each offered market is paired with whether it is stored. OTC is stored but not offered, so
    // it has no pair here.
    EXPECT_EQ(page.primaryMarkets.front(), (std::pair<std::string, bool>{"NYSE", true}));
    EXPECT_EQ(page.primaryMarkets[1], (std::pair<std::string, bool>{"NSDQ", false}));
    // A contract choice is made although options are not permitted, to show that Save leaves the
    // stored 7 alone in that case.
    page.minContracts = 0;
    page.Save(s);
    EXPECT_EQ(s.minContracts.value, 7);
    EXPECT_EQ(s.minShares.value, 12345);
    EXPECT_EQ(s.primaryMarkets.value, (std::set<std::string>{"NYSE"}));  // only offered markets are kept
  }
}

TEST(BlockTradeFilterChoicesTest, DesignPageRules) {
  BlockTradeSettings s;
  s.SetDefaults({});
  s.fixedCount.Set(3);
  s.fixedShares.Set(50000);
  s.fixedOnSize.Set(true);
  s.symbolAndSize.Set(true);
  // The same rules as on the Design page, tested here without a window.
  BlockTradeDesignChoices page;
  page.Load(s);
  EXPECT_EQ(page.countText, "3");
  EXPECT_STREQ(BlockTradeSizeThresholds()[page.sizeIndex].text, "50k/500");
  // "N/A" while "and" is on: "or", and the size criterion goes.
  page.ChooseSize(0);
  EXPECT_FALSE(page.andMode);
  EXPECT_FALSE(page.onSize);
  // Switching to "and" turns on both criteria, because "and" needs the two of them.
  page.ToggleAndOr();
  EXPECT_TRUE(page.andMode && page.onSymbol && page.onSize);

  struct Case {
    const char* count;
    bool onSymbol, onSize;
    std::set<std::string> symbols;
    int sizeIndex;
    std::string complaint;
  };
  // Complaints depend on count and criteria together. An empty count with no criteria means the
  // area is unused and is accepted, while criteria without a count, or a count without criteria,
  // are not. A chosen criterion also needs its content: at least one symbol, or a size other than
  // entry 0.
  const std::vector<Case> cases = {
      {"", false, false, {}, 0, ""},
      {"0", true, false, {"IBM"}, 0, "The fixed (non-scrollable) size is not defined."},
      {"2", false, false, {}, 0, "There are no fixed trades criteria defined."},
      {"3", true, false, {}, 0, "'Use symbols' is selected but there are no\r\nsymbols defined."},
      {"3", false, true, {}, 0, "'Use trade size' is selected but there is no\r\ntrade size defined."},
      {"3", true, true, {"IBM"}, 5, ""},
  };
  for (const Case& c : cases) {
    // Filled in directly and not loaded, so a case sees just the state its row names.
    BlockTradeDesignChoices d;
    d.countText = c.count;
    d.onSymbol = c.onSymbol;
    d.onSize = c.onSize;
    d.symbols = c.symbols;
    d.sizeIndex = c.sizeIndex;
    EXPECT_EQ(d.Complaint(), c.complaint) << c.count << c.onSymbol << c.onSize;
  }
  page.countText = "2";
  page.ChooseSize(6);
  page.Save(s);
  EXPECT_EQ(s.fixedCount.value, 2);
  EXPECT_EQ(s.fixedShares.value, 100000);
  // The page is still in "and" mode from the toggle above, and choosing a real size does not take
  // it out of that mode.
  EXPECT_TRUE(s.symbolAndSize.value);
}

// ---- the window on the fake backend ----

using BtHost = nbtest::HostFrameWnd;

// Unlike the service, the window is not made by the constructor: a test can first put prints into
// the service and then open the window to see them replayed.
struct BlockTradeWndTest : testing::Test {
  static bool EnsureApplication() {
    plat::GuiApplication::EnsureCreated();
    return true;
  }
  // Placed before fake, so the application object exists when the fake backend is built.
  bool applicationReady = EnsureApplication();
  plat::WindowLayerFakeBackend fake;
  plat::ManualUtcClock clock{1'700'000'000 * plat::kTicksPerSecond};
  nbtest::HandDrivenScheduler sched;
  StrandPtr serviceStrand;
  BtHost host;
  BtMaster master;
  std::shared_ptr<ServiceRandF> service;
  std::unique_ptr<QVBlockTradeWnd> wnd;

  // The manual clock and the scheduler are in place before the service is created on its strand,
  // so the service's work runs when the test settles it.
  BlockTradeWndTest() {
    rt_test::AttachMain();
    plat::SetUtcClock(&clock);
    sched.Install();
    serviceStrand = Strand::Create(AppRuntime::AppPort());
    service = std::make_shared<ServiceRandF>(serviceStrand);
    SetTestSymbols({});
    Settle();
    host.CWnd::Create(nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 1000, 800}, nullptr, 0);
  }
  // The window is destroyed before the service whose raw pointer it holds. Work still queued is
  // run in between, while both the service and the scheduler are there.
  ~BlockTradeWndTest() override {
    if (wnd && wnd->GetSafeHwnd()) wnd->DestroyWindow();
    wnd.reset();
    Settle();
    service.reset();
    nbtest::PumpPending();
    sched.Uninstall();
    plat::SetUtcClock(nullptr);
  }
  void Settle() { sched.SettlePending(fake); }
  // Returns a new layout each time, so two windows in one test do not share one.
  std::shared_ptr<LayoutBlockTradeWnd> Kind() {
    auto kind = std::make_shared<LayoutBlockTradeWnd>();
    kind->windowTypeName = "Block Trades";
    kind->parentWindow = &host;
    kind->rect = RECT{0, 0, 525, 300};
    return kind;
  }
  QVBlockTradeWnd& Open(std::shared_ptr<Layout> kind = nullptr) {
    wnd = std::make_unique<QVBlockTradeWnd>(nbtest::TestContext());
    // Has to be set before Create, which reads the service's retained prints.
    wnd->service = service.get();
    EXPECT_TRUE(wnd->Create(kind ? kind : Kind()));
    Settle();
    return *wnd;
  }
  // A stock print kept by the service as if it had arrived.
  void Retain(const std::string& symbol, int32_t size) {
    NBPtr::buffer_ptr p = MsgRspBlockTradeStockUpdate::New(nullptr);
    // m points into the buffer that p owns. The fields are filled before p is moved to the
    // service, and m is not used afterwards.
    auto* m = EditMessage<MsgRspBlockTradeStockUpdate>(p);
    m->text = symbol;
    m->number1 = size;
    m->price1 = 25;
    m->text2 = "blk";
    m->market = "NYSE";
    service->AddBlockTrade(std::move(p), 1);
  }
  std::vector<std::string> Symbols() {
    std::vector<std::string> out;
    // The tracker holds rows by their base type. In this window they are block trade rows, which
    // makes the static cast valid.
    for (const auto& row : wnd->tracker.Rows()) out.push_back(static_cast<const BlockTradeRow&>(*row).symbol);
    return out;
  }
};

TEST_F(BlockTradeWndTest, ReplaysTheRetainedPrintsThatPassItsFilters) {
  Retain("IBM", 10000);
  Retain("SMALL", 9999);
  Retain("MSFT", 20000);
  QVBlockTradeWnd& w = Open();
  EXPECT_EQ(Symbols(), (std::vector<std::string>{"IBM", "MSFT"}));
  // The grid holds the filtered rows and not every retained print: SMALL, one share under the
  // minimum, is absent here too.
  EXPECT_EQ(w.GridImpl().allRows.size(), 2u);
  EXPECT_EQ(service->capacity, 20000);  // the Layout's 100 rows times 200

  // A raised minimum filters later prints only; rows shown stay.
  w.settings.minShares.Set(15000);
  w.AddTrade(Stock("AAPL", 12000));
  w.AddTrade(Stock("GE", 16000));
  EXPECT_EQ(Symbols(), (std::vector<std::string>{"IBM", "MSFT", "GE"}));
}

TEST_F(BlockTradeWndTest, ALayoutOfAnotherKindMakesNoWindow) {
  std::vector<std::string> lines;
  // A process-wide hook that writes into a local, so it is cleared below before the checks that
  // could end the test early.
  LayoutEnvironment::Instance().log = [&](const std::string& category, const std::string& text) {
    lines.push_back(category + text);
  };
  auto other = std::make_shared<LayoutColumnedWnd2>();
  other->windowTypeName = "Other";
  other->parentWindow = &host;
  // Open is not used here because it expects the creation to succeed.
  wnd = std::make_unique<QVBlockTradeWnd>(nbtest::TestContext());
  wnd->service = service.get();
  EXPECT_FALSE(wnd->Create(other));
  EXPECT_FALSE(wnd->GetSafeHwnd());
  LayoutEnvironment::Instance().log = nullptr;
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("another kind"), std::string::npos);
}

TEST_F(BlockTradeWndTest, FixedAreaKeepsTheNewestAndGoesWithItsCount) {
  QVBlockTradeWnd& w = Open();
  w.settings.fixedCount.Set(2);
  w.settings.fixedOnSize.Set(true);
  w.settings.fixedShares.Set(50000);
  w.UpdateWnd();
  // Having a count configured takes no space; the area gets its height when trades arrive for it.
  EXPECT_EQ(w.fixedAreaHeight, 0);
  // Three qualifying trades for two places: the oldest, A, drops out, and the newest stands on
  // top.
  for (const char* s : {"A", "B", "C"}) w.AddTrade(Stock(s, 60000));
  w.AddTrade(Stock("SMALL", 20000));  // a grid row, not fixed
  Settle();
  ASSERT_TRUE(w.fixedList);
  ASSERT_EQ(w.fixedList->GetCount(), 2);
  std::string first, second;
  w.fixedList->GetText(0, first);
  w.fixedList->GetText(1, second);
  EXPECT_EQ(first, "C");
  EXPECT_EQ(second, "B");
  EXPECT_EQ(w.fixedRows.size(), 2u);
  // One line is the font's height plus 2, and 6 are added for the whole area. With a font of 12
  // pixels, two lines would take 2 * 14 + 6 = 34.
  EXPECT_EQ(w.fixedAreaHeight, 2 * (w.fixedFontPixels + 2) + 6);
  EXPECT_GT(w.fixedFontPixels, 0);
  // The grid's content starts below the fixed area, so the two do not overlap.
  EXPECT_GE(w.GetContentSize().top, w.fixedAreaHeight);
  // Trades in the fixed area are grid rows as well, and A stays in the grid after leaving the
  // area.
  EXPECT_EQ(Symbols().size(), 4u);

  w.settings.fixedCount.Set(0);
  w.UpdateWnd();
  // Asks for the layout again, so the checks see the window with the area gone and its space given
  // back.
  w.GetContentSize();
  EXPECT_FALSE(w.fixedList);
  EXPECT_TRUE(w.fixedRows.empty());
  EXPECT_EQ(w.fixedShown, 0);
  EXPECT_EQ(w.fixedAreaHeight, 0);
}

TEST_F(BlockTradeWndTest, SettingsKeysAndDefaults) {
  QVBlockTradeWnd& w = Open();
  EXPECT_EQ(w.settings.Entries().size(), 19u);
  // An entry that the window could not find under its key would be lost to saving and loading, so
  // the whole list is walked and not a sample.
  for (const auto& [key, value] : w.settings.Entries()) EXPECT_EQ(w.FindValue(key), value) << key;
  EXPECT_EQ(w.settings.minShares.value, 10000);
  // 999999999 is the value behind "No max" for the shares, and 1000000.0 below is the one for the
  // price.
  EXPECT_EQ(w.settings.maxShares.value, 999999999);
  EXPECT_EQ(w.settings.primaryMarkets.value,
            (std::set<std::string>{"NYSE", "NSDQ", "AMEX", "ARCA", "BATS", "IEXG"}));
  EXPECT_EQ(w.settings.shareColorFg.value, rgb_color(0xFFFFFF));
  EXPECT_EQ(w.settings.maxPrice.value, 1000000.0);
}

TEST_F(BlockTradeWndTest, TheWindowTypeMakesThisWindowOnceInstalled) {
  // Before the installation the type name already gives a layout, but one of another kind, so the
  // dereference has an object.
  EXPECT_FALSE(nb_adt::is<LayoutBlockTradeWnd>(*CreateLayoutForType("Block Trades", nullptr)));
  InstallBlockTradeWnd();
  std::shared_ptr<Layout> made = CreateLayoutForType("Block Trades", nullptr);
  // The maker is registered process-wide. It is removed as soon as the layout is made, so that a
  // failing check below cannot leave it behind for other tests.
  SetLayoutTypeMaker("Block Trades", nullptr);
  ASSERT_TRUE(made && nb_adt::is<LayoutBlockTradeWnd>(*made));
  auto& kind = static_cast<LayoutBlockTradeWnd&>(*made);
  EXPECT_EQ(kind.windowTypeName, "Block Trades");
  EXPECT_EQ(kind.menuCommandId, 3090);
  EXPECT_EQ(kind.rowCount, 100);
  EXPECT_EQ(kind.linkMode, 1);  // the Layout's value: the window joins a symbol group
  EXPECT_EQ(kind.creator, &NewQVBlockTradeWnd);
  ASSERT_EQ(kind.catalogue.size(), 16u);
  const ColumnSpecList* defaults = kind.FindColumnSet("Default");
  ASSERT_TRUE(defaults);
  std::vector<std::string> captions;
  // Each column is written as caption and whole-number width, which lets one comparison cover
  // order, captions and widths.
  for (const ColumnSpec& c : *defaults) captions.push_back(c.caption + ":" + std::to_string(static_cast<int>(c.width)));
  EXPECT_EQ(captions, (std::vector<std::string>{"Symbol:74", "Size:90", "Time:118", "Price:90", "Exchange:72"}));
}

// Drawn off screen with a pinned font: header, grid lines and two fixed lines above them.
TEST_F(BlockTradeWndTest, ScreenshotWithAFixedArea) {
  constexpr const char* kPinnedFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  NB_NEED(std::filesystem::exists(kPinnedFont), "pinned test font missing: " << kPinnedFont);
  const int id = QFontDatabase::addApplicationFont(kPinnedFont);
  ASSERT_GE(id, 0);
  // Maps Arial to the pinned family for the whole process until the removal near the end of the
  // test.
  QFont::insertSubstitution("Arial", QFontDatabase::applicationFontFamilies(id).at(0));
  plat::InstallPlatformServices(nullptr);
  const nbtest::FreshDrawServicesAfterwards freshAfterwards;

  QVBlockTradeWnd& w = Open();
  w.settings.fixedCount.Set(2);
  w.settings.fixedOnSize.Set(true);
  w.settings.fixedShares.Set(50000);
  // The colour threshold is twice the threshold of the fixed area. MSFT at 60,000 is fixed but not
  // coloured, and AAPL at 150,000 is both.
  w.settings.shareColorCount.Set(100000);
  w.settings.shareColorFg.Set(rgb_color(0x00FFFF));
  w.settings.shareColorBg.Set(rgb_color(0x800000));
  w.UpdateWnd();
  struct P {
    const char* symbol;
    int32_t size;
    double price;
    const char* center;
  } prints[] = {{"IBM", 12000, 150.25, "NYSE"}, {"MSFT", 60000, 410.1, "ARCA"}, {"GE", 25000, 12.5, "blk"},
                {"AAPL", 150000, 190.05, "NSDQ"}, {"T", 10000, 17.2, "blk"}};
  int64_t second = 0;
  for (const P& p : prints) {
    BlockTradeRecord r = Stock(p.symbol, p.size, p.price, p.center);
    // Counted in ticks of 100 nanoseconds from midnight: ten hours are 36,000 seconds, and each
    // print is one second later than the one before. Fixed times keep the Time column the same in
    // each run.
    r.time = (10 * 3600 + second++) * 10'000'000LL;
    w.AddTrade(r);
  }
  w.UpdateWnd();
  Settle();

  CRect client;
  // The call names CWnd's version, which gives the rectangle of the whole client area that the
  // canvas has to cover.
  w.CWnd::GetClientRect(&client);
  nbui::draw::Canvas canvas(client);
  w.PaintContent(canvas);
  auto& g = w.GridImpl();
  if (g.headerShown) {
    // The header is drawn on a canvas of its own that starts at 0,0, because item rectangles are
    // relative to the header. It is then copied to its place in the window.
    nbui::draw::Canvas header(RECT{0, 0, g.headerRect.right - g.headerRect.left, g.headerRect.bottom - g.headerRect.top});
    header.GetView().FillRect(header.GetRect(), GraphicsUnits::ToArgb(0));
    for (int i = 0; i < w.Header()->GetItemCount(); ++i) {
      RECT r{};
      w.Header()->GetItemRect(i, &r);
      // A header item's position is not the index of its column description, so it is translated
      // first.
      w.DrawHeaderItem(i, w.GetColumnSpecs()[static_cast<size_t>(g.SpecIndexOfItem(i))], header, r, 0);
    }
    canvas.GetView().CopyFrom(g.headerRect.left, g.headerRect.top, header.GetView(), header.GetRect());
  }
  CRect listClient;
  w.ListBox()->GetClientRect(&listClient);
  nbui::draw::Canvas list(listClient);
  w.ListBox()->Draw(list);
  // The list goes in the same way as the header: drawn in its own coordinates, then copied to the
  // grid's list rectangle.
  canvas.GetView().CopyFrom(g.listRect.left, g.listRect.top, list.GetView(), list.GetRect());
  ASSERT_TRUE(w.fixedList);
  // The same line height as in the area's total. The lines start 3 pixels down, which leaves the
  // other 3 of the 6 extra pixels below the last one.
  const int line = w.fixedFontPixels + 2;
  for (int i = 0; i < w.fixedList->GetCount(); ++i)
    w.DrawFixedLine(canvas, i, RECT{0, 3 + i * line, client.Width(), 3 + (i + 1) * line});
  // Removed before the checks, and after the last drawing that needs the font.
  QFont::removeSubstitutions("Arial");
  EXPECT_GE(g.listRect.top, w.fixedAreaHeight);
  EXPECT_EQ(CompareWithGolden("block_trades_fixed_area", CopyView(canvas.GetView()), 8), "");
}

// Over loopback from the simulated risers-and-fallers server: the window asks for stock
// block trades once the service has logged in, and shows the prints that pass its filters.
struct BlockTradeSimTest : BlockTradeWndTest {
  nbsim::RandFServer sim;
  StrandPtr side;

  BlockTradeSimTest() {
    side = Strand::Create(AppRuntime::AppPort());
    // The network layer takes its side queue from a process-wide setting, which the destructor
    // clears again.
    nbnet::Net().sideQueue = side->Queue();
    // The simulated prints carry one-letter codes. 'O' becomes OTC, which is not among the
    // window's default primary markets, and so gives the tests a print to be filtered out.
    SetRandFPrimaryMarketCodes({{'N', "NYSE"}, {'Q', "NSDQ"}, {'O', "OTC"}});
  }
  // Runs before the base fixture's destructor, so the scheduler and backend are still there to
  // carry the disconnect through. The base part then finds the window already gone.
  ~BlockTradeSimTest() override {
    if (wnd && wnd->GetSafeHwnd()) wnd->DestroyWindow();
    wnd.reset();
    service->Stop();
    // Stop does not finish at once. The loop waits for the connection to close before the side
    // queue is taken away.
    Until([&] { return !service->IsConnected(); });
    nbtest::PumpPending();
    nbnet::Net().sideQueue.reset();
  }
  // Each round runs the fake backend's messages and the scheduler's work before it asks the
  // condition, since a print passes through both on its way to the window. The result must be
  // checked, because the wait can end without success.
  bool Until(const std::function<bool()>& done) {
    return nbtest::PumpUntil([&] {
      fake.Pump();
      sched.port.Drain();
      return done();
    });
  }
};

TEST_F(BlockTradeSimTest, SimulatedBlockPrintsAppearFiltered) {
  using P = nbsim::RandFServer::BlockPrint;
  // The scenario's prints come with the answer to the request.
  sim.SetBlockScenario({P{false, "AMD", "", 30000, "100.00", "blk", "N", "09:59:00"},
                        P{true, "!AMD/261218C10000", "AMD", 900, "3.00", "C", "", "09:59:30"}});
  // Port 0 asks the system for any free port, and the one it got is returned for the client to
  // connect to.
  const uint16_t port = sim.Start(0);
  ASSERT_NE(port, 0);
  // The window is opened before the service starts, so its request has to wait for the login and
  // be sent then.
  QVBlockTradeWnd& w = Open();
  service->SetLoginIdentity("TRADER1", "1.2.3");
  service->Configure("127.0.0.1", port, false, false);
  service->Start();
  ASSERT_TRUE(Until([&] { return sim.CountRequests("BAEQTY|") == 1; }));
  EXPECT_EQ(sim.CountRequests("BAOPTN|"), 0u);  // options are not permitted here
  ASSERT_TRUE(Until([&] { return Symbols().size() == 1; }));
  EXPECT_EQ(Symbols().front(), "AMD");

  // One print for each outcome: 25,000 shares pass, 9,999 are too few, OTC is not a chosen market,
  // the test symbol is refused, and exactly 10,000 pass.
  P big{false, "IBM", "", 25000, "150.25", "blk", "N", "10:00:01"};
  P small{false, "MSFT", "", 9999, "410.10", "blk", "Q", "10:00:02"};
  P otc{false, "PINK", "", 50000, "1.10", "blk", "O", "10:00:03"};
  P test{false, "ZZZ.TEST", "", 50000, "5.00", "blk", "N", "10:00:04"};
  P last{false, "GE", "", 10000, "12.50", "blk", "N", "10:00:05"};
  P option{true, "!IBM/250117C15000", "IBM", 500, "2.50", "C", "", "10:00:06"};
  ASSERT_TRUE(sim.SendBlockPrints({big, small, otc, test, option, last}));
  // The service keeps prints without applying the window's filters: AMD and the five new stock
  // prints make 6. The option print is not among them, as options were not requested.
  ASSERT_TRUE(Until([&] { return service->CopyBlockTrades().size() == 6; }));
  ASSERT_TRUE(Until([&] { return Symbols().size() == 3; }));
  EXPECT_EQ(Symbols(), (std::vector<std::string>{"AMD", "IBM", "GE"}));
  const auto& ibm = static_cast<const BlockTradeRow&>(*w.tracker.Rows()[1]);
  EXPECT_EQ(ibm.size, 25000);
  EXPECT_EQ(ibm.exchange, "blk");

  // A second window starts from the retained prints.
  auto second = std::make_unique<QVBlockTradeWnd>(nbtest::TestContext());
  second->service = service.get();
  ASSERT_TRUE(second->Create(Kind()));
  Settle();
  // Three rows and not six: the second window runs the retained prints through its own filters.
  ASSERT_EQ(second->tracker.Rows().size(), 3u);
  EXPECT_EQ(static_cast<const BlockTradeRow&>(*second->tracker.Rows().back()).symbol, "GE");
  // Destroyed here, while the service it points to is still running.
  second->DestroyWindow();
}

// The demo user's rights as nimbrel-sim's tree gives them hold the options entitlement and
// the option blocks right: the window asks for option block trades too, once, and shows the
// option prints within its contract limits.
TEST_F(BlockTradeSimTest, WithTheDemoUsersOptionRightsOptionBlocksAreRequestedAndShown) {
  // Used as a store of seeded values alone; this server is not started.
  nbsim::ConfigServer demo;
  ASSERT_TRUE(demo.LoadSeedFile(NB_SIM_DATA_DIR "/config-demo.txt"));
  auto config = std::make_unique<QVConfig>("demo", true, nbtest::QuietSectionHosts());
  // A new configuration permits no options, so the permission found further down comes from the
  // two rows read from the seed.
  EXPECT_FALSE(QVBlockTradeWnd::OptionsPermitted(config.get()));
  for (const char* key : {"MarketPerm", "UserRightsOptionBlocks"}) {
    const std::optional<std::string> value = demo.Value("demo", {key});
    ASSERT_TRUE(value) << key;
    // Passed through the same row parsing that the configuration uses, so the seed's text format
    // is tested along with the values.
    const std::vector<std::string> row{*value};
    config->FindValueForRow(key)->ParseRow(row);
  }
  ASSERT_TRUE(QVBlockTradeWnd::OptionsPermitted(config.get()));

  using P = nbsim::RandFServer::BlockPrint;
  sim.SetBlockScenario({P{false, "AMD", "", 30000, "100.00", "blk", "N", "09:59:00"},
                        P{true, "!AMD/261218C10000", "AMD", 900, "3.00", "C", "", "09:59:30"}});
  const uint16_t port = sim.Start(0);
  ASSERT_NE(port, 0);
  QVBlockTradeWnd& w = Open();
  // Set before the service starts, so the limits are in force when the first prints arrive. With
  // the default limits of 0 the option prints would be refused.
  w.settings.minContracts.Set(500);
  w.settings.maxContracts.Set(999999999);
  service->SetLoginIdentity("TRADER1", "1.2.3");
  service->Configure("127.0.0.1", port, false, false);
  service->Start();
  // Stock and option trades are requested separately, and each request has to arrive exactly once.
  ASSERT_TRUE(Until([&] { return sim.CountRequests("BAEQTY|") == 1 && sim.CountRequests("BAOPTN|") == 1; }));
  ASSERT_TRUE(Until([&] { return Symbols().size() == 2; }));
  EXPECT_EQ(Symbols(), (std::vector<std::string>{"AMD", "!AMD/261218C10000"}));
  const auto& option = static_cast<const BlockTradeRow&>(*w.tracker.Rows()[1]);
  EXPECT_TRUE(option.isOption);
  EXPECT_EQ(option.size, 900);

  // 100 contracts are below the minimum of 500. The service still keeps this print, which makes 4
  // retained but 3 shown.
  P small{true, "!IBM/261218C15000", "IBM", 100, "4.20", "C", "", "10:07:31"};
  P big{true, "!SPY/261218P50000", "SPY", 2500, "6.15", "C", "", "10:09:02"};
  ASSERT_TRUE(sim.SendBlockPrints({small, big}));
  ASSERT_TRUE(Until([&] { return service->CopyBlockTrades().size() == 4; }));
  ASSERT_TRUE(Until([&] { return Symbols().size() == 3; }));
  EXPECT_EQ(Symbols().back(), "!SPY/261218P50000");
  // A fresh request of the window asks for neither kind again.
  w.SendMessage(WM_COMMAND, QVBlockTradeWnd::kCmdRequest, 0);
  Settle();
  // The counts are totals since the start, so an unchanged 1 means that the command sent nothing
  // new.
  EXPECT_EQ(sim.CountRequests("BAEQTY|"), 1u);
  EXPECT_EQ(sim.CountRequests("BAOPTN|"), 1u);
  // The local configuration ends with the test body, ahead of the fixture's destructor, so the
  // window is taken down here first.
  w.DestroyWindow();
  wnd.reset();
}

}  // namespace
