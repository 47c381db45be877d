// The block trades window's "Filters", "Colors" and "Design" pages on the fake backend:
// values in and out, the list editing, the close question, the pages in the window's
// settings dialog and their values reaching the open window; and the window's link mode.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/support/TestGroups.h"
#include "ui/grid/SymbolRowMixin.h"
#include "Business/orders/SymData.h"
#include "tests/support/FakeCommandGroupHost.h"
#include "Business/quotes/ServiceRandF.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "platform/core/Clock.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/Menu.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/ObserverScheduler.h"
#include "runtime/Strand.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/HandDrivenScheduler.h"
#include "tests/support/HostFrameWnd.h"
#include "tests/support/PressKey.h"
#include "tests/support/QueuePump.h"
#include "ui/controls/YesNoDialog.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/DEText.h"
#include "ui/frame/groups/Group.h"
#include "ui/quote/BlockTradePages.h"
#include "ui/quote/BlockTradeWnd.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::GroupManager;
using nbui::frame::QVBaseWnd2;
using nbui::frame::SettingsPageList;
using nbui::frame::SettingsWindowEnvironment;

using nborders::SecurityMasterLink;
using nborders::SetTestSymbols;
using nbconfig::QVConfig;
using nbconfig::rgb_color;
using plat::CComboBox;
using plat::CListBox;
using plat::CMenu;
using plat::CWnd;
using plat::MF_BYPOSITION;
using plat::RECT;
using nbui::draw::DEText;
using nbui::quote::BlockTradePageBase;
using nbui::quote::BlockTradeRecord;
using nbui::quote::BlockTradeRow;
using nbui::quote::BlockTradeSettings;
using nbui::quote::BlockTradeSettingsPage;
using nbui::quote::LayoutBlockTradeWnd;
using nbui::quote::QVBlockTradeWnd;
using nbui::quote::QVFormWindowsBlockTrades;
using nbui::quote::QVFormWindowsBlockTradesColors;
using nbui::quote::QVFormWindowsBlockTradesDesign;
using nbquotes::ServiceRandF;
using nbui::controls::QVForm;
using nbui::controls::SetFormShownHook;
using nbui::controls::YesNoDialog;
using nbrt::AppRuntime;

using nbrt::Strand;
using nbrt::StrandPtr;

namespace {

using BpHost = nbtest::HostFrameWnd;

// Every symbol permitted, handed to the windows through the command manager.
class BpMaster : public SecurityMasterLink {
 public:
  double GetMarginRequirement(std::string_view, bool) const override { return 0; }
  bool IsNyseSymbol(std::string_view) const override { return false; }
  bool CheckQuotePermission(std::string_view, std::string_view) const override { return true; }

 private:
  nbtest::FakeCommandGroupHost groups_{*this};
};

// With a size of 10,000 or more this print passes the default filters: 25 lies in the default
// price range, NYSE is a default primary market and "blk" is not excluded. Tests vary the size to
// choose the outcome.
BlockTradeRecord BpStock(const std::string& symbol, int32_t size) {
  BlockTradeRecord r;
  r.symbol = symbol;
  r.size = size;
  r.price = 25;
  r.exchange = "blk";
  r.primaryMarket = "NYSE";
  return r;
}

// A combo without a selection reports -1 and gives "" here, which the tables below use to mean
// that no entry matches the stored value.
std::string BpComboText(const CComboBox& combo) {
  std::string text;
  if (combo.GetCurSel() >= 0) combo.GetLBText(combo.GetCurSel(), text);
  return text;
}

// Keeps the order of the list box, so comparisons also check where a new line was inserted.
std::vector<std::string> BpLines(const CListBox& list) {
  std::vector<std::string> lines;
  for (int i = 0; i < list.GetCount(); ++i) {
    std::string line;
    list.GetText(i, line);
    lines.push_back(line);
  }
  return lines;
}

// GetWindowRect answers in screen coordinates. Converting to the page's client area makes the
// positions on two separately created pages comparable.
RECT BpPlace(CWnd& page, CWnd& item) {
  RECT r{};
  item.GetWindowRect(&r);
  page.ScreenToClient(&r);
  return r;
}

// Sends the notification a control would send to its parent, with the id in the low word and the
// code in the high word. Selecting an entry by SetCurSel raises no selection-change notification
// by itself, so tests send it when the page has to react.
void BpCommand(CWnd& page, int id, int code) { page.SendMessage(WM_COMMAND, MAKEWPARAM(id, code), 0); }

// The constructor opens one window, and tests change its settings before building a page on them.
// The entitlements sit in config, which pages receive through InitValues and PassValues, so
// Entitle has to run before Page.
struct BlockTradePagesTest : testing::Test {
  static bool EnsureApplication() {
    plat::GuiApplication::EnsureCreated();
    return true;
  }
  // Initialised ahead of fake and host because members are built in declaration order: the
  // application object has to exist before any window layer is set up.
  bool applicationReady = EnsureApplication();
  plat::WindowLayerFakeBackend fake;
  plat::ManualUtcClock clock{1'700'000'000 * plat::kTicksPerSecond};
  nbtest::HandDrivenScheduler sched;
  StrandPtr serviceStrand;
  BpHost host;
  BpMaster master;
  std::unique_ptr<QVConfig> config;
  std::shared_ptr<ServiceRandF> service;
  std::unique_ptr<QVBlockTradeWnd> wnd;

  // The clock and the hand-driven scheduler are installed before the strand, the service and the
  // window are made, so these start out under the test's control. Open comes last because it uses
  // both the service and the host.
  BlockTradePagesTest() {
    rt_test::AttachMain();
    plat::SetUtcClock(&clock);
    sched.Install();
    serviceStrand = Strand::Create(AppRuntime::AppPort());
    service = std::make_shared<ServiceRandF>(serviceStrand);
    config = std::make_unique<QVConfig>("blockpages", true, nbtest::QuietSectionHosts());
    Entitle("NASDAQ/NYSE/AMEX", false);
    SetTestSymbols({});
    host.CWnd::Create(nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 1000, 800}, nullptr, 0);
    Open();
  }
  // Windows go first, and Settle then runs the work they left while the service and scheduler
  // still exist. The clock is a member of this fixture, so the global pointer to it is cleared
  // before it disappears.
  ~BlockTradePagesTest() override {
    // A test's hook captures that test's locals by reference, and they are gone by now.
    SetFormShownHook(nullptr);
    if (wnd && wnd->GetSafeHwnd()) wnd->DestroyWindow();
    wnd.reset();
    if (host.GetSafeHwnd()) host.DestroyWindow();
    Settle();
    service.reset();
    nbtest::PumpPending();
    config.reset();
    sched.Uninstall();
    plat::SetUtcClock(nullptr);
  }
  // The entitlements as the configuration rows give them; options also need the right.
  void Entitle(const std::string& markets, bool optionBlocks) {
    const std::vector<std::string> row{markets};
    config->FindValueForRow("MarketPerm")->ParseRow(row);
    // Options count as permitted when the market row holds OPTIONS and this flag is true; either
    // one alone leaves them off.
    config->Rights().UserRightsOptionBlocks.Set(optionBlocks, false);
  }
  void Settle() { sched.SettlePending(fake); }
  QVBlockTradeWnd& Open() {
    auto kind = std::make_shared<LayoutBlockTradeWnd>();
    kind->windowTypeName = "Block Trades";
    kind->parentWindow = &host;
    kind->rect = RECT{0, 0, 525, 300};
    wnd = std::make_unique<QVBlockTradeWnd>(nbtest::TestContext());
    // Set before Create, because a window being created replays the prints the service has
    // retained.
    wnd->service = service.get();
    EXPECT_TRUE(wnd->Create(kind));
    Settle();
    return *wnd;
  }
  BlockTradeSettings& Settings() { return wnd->settings; }
  template <class Form>
  std::unique_ptr<Form> Page() {
    // Does by hand what the settings dialog would do: create from the form's template, then load
    // the values. Nothing goes back to the settings until the test calls PassValues.
    auto page = std::make_unique<Form>(*wnd, &host);
    EXPECT_TRUE(page->Create(Form::kTemplate, &host));
    page->InitValues(config.get());
    return page;
  }
  // The colours the stub picker answers, in turn.
  std::vector<COLORREF> picks;
  std::vector<std::string> pickTitles;
  void StubPicker(BlockTradePageBase& page) {
    // Replaces the colour dialog with a queue. 0xFF000000 stands for a dialog closed without a
    // choice, and the page then keeps its colour; an empty queue gives that answer.
    page.runColorDialog = [this](COLORREF& colour, const std::string& title) {
      pickTitles.push_back(title);
      colour = picks.empty() ? 0xFF000000u : picks.front();
      if (!picks.empty()) picks.erase(picks.begin());
    };
  }
};

// ---- Filters

TEST_F(BlockTradePagesTest, FiltersPageSelectsTheStoredChoicesAndSavesThem) {
  Entitle("NASDAQ/NYSE/AMEX/OPTIONS", true);
  // A contract limit of 0 means unset and is derived from the shares: a minimum of 25,000 shows
  // "250" and a maximum of 49,999 shows "499", the fraction being dropped. The open share maximum
  // becomes the open contract maximum, 999999999, and is not divided. Any other stored contract
  // value, -1 included, is used as it is.
  struct Case {
    const char* what;
    int32_t minShares, maxShares, minContracts, maxContracts;
    double minPrice, maxPrice;
    std::vector<std::string> shown;  // min/max shares, contracts, price; "" no selection
    int32_t savedMinContracts, savedMaxContracts;
  } cases[] = {
      {"defaults", 10000, 999999999, 0, 0, 0, 1000000.0, {"10,000", "No max", "100", "No max", "No min", "No max"},
       100, 999999999},
      {"contracts follow shares", 25000, 999999999, 0, 0, 5, 99.99,
       {"25,000", "No max", "250", "No max", "5.00", "99.99"}, 250, 999999999},
      {"a share maximum in contracts", 10000, 49999, 0, 0, 0, 1000000.0,
       {"10,000", "49,999", "100", "499", "No min", "No max"}, 100, 499},
      {"stored contracts win", -1, 19999, -1, 9999, 500, 0.99,
       {"No Equities", "19,999", "No Options", "9,999", "500.00", "0.99"}, -1, 9999},
      {"values no entry has", 12345, 999999999, 7, 8, 3, 7.5, {"", "No max", "", "", "", ""}, 7, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BlockTradeSettings& s = Settings();
    s.minShares.Set(c.minShares);
    s.maxShares.Set(c.maxShares);
    s.minContracts.Set(c.minContracts);
    s.maxContracts.Set(c.maxContracts);
    s.minPrice.Set(c.minPrice);
    s.maxPrice.Set(c.maxPrice);
    auto page = Page<QVFormWindowsBlockTrades>();
    ASSERT_TRUE(page->optionsPermitted);
    const std::vector<std::string> shown{BpComboText(page->minSharesCombo),    BpComboText(page->maxSharesCombo),
                                         BpComboText(page->minContractsCombo), BpComboText(page->maxContractsCombo),
                                         BpComboText(page->minPriceCombo),     BpComboText(page->maxPriceCombo)};
    EXPECT_EQ(shown, c.shown);
    // Each list stores its entry's value; one without a selection leaves the value.
    page->PassValues(config.get());
    // Shares and prices come back unchanged, but a derived contract limit is written out. In the
    // second case a stored 0 becomes 250, so it no longer follows a later change of the shares.
    EXPECT_EQ(s.minShares.value, c.minShares);
    EXPECT_EQ(s.maxShares.value, c.maxShares);
    EXPECT_EQ(s.minContracts.value, c.savedMinContracts);
    EXPECT_EQ(s.maxContracts.value, c.savedMaxContracts);
    EXPECT_EQ(s.minPrice.value, c.minPrice);
    EXPECT_EQ(s.maxPrice.value, c.maxPrice);
    page->DestroyWindow();
  }
}

TEST_F(BlockTradePagesTest, WithoutOptionsThePriceGroupMovesLeftAndContractsStayAsStored) {
  Entitle("NASDAQ/NYSE/AMEX/OPTIONS", true);
  auto with = Page<QVFormWindowsBlockTrades>();
  // The places are measured on a page with options first and serve as the reference for the
  // narrower arrangement.
  const RECT priceWith = BpPlace(*with, with->minPriceCombo);
  const RECT labelWith = BpPlace(*with, *with->GetDlgItem(QVFormWindowsBlockTrades::kPriceMaxLabel));
  with->DestroyWindow();

  Entitle("NASDAQ/NYSE/AMEX/OPTIONS", false);  // the entitlement without the right
  // 7 and 8 match no entry of the contract lists, so a save that went through those lists could
  // not produce them.
  Settings().minContracts.Set(7);
  Settings().maxContracts.Set(8);
  auto without = Page<QVFormWindowsBlockTrades>();
  EXPECT_FALSE(without->optionsPermitted);
  for (int id : {QVFormWindowsBlockTrades::kMinContracts, QVFormWindowsBlockTrades::kMaxContracts,
                 QVFormWindowsBlockTrades::kContractsMin, QVFormWindowsBlockTrades::kContractsMax})
    EXPECT_FALSE(without->GetDlgItem(id)->GetStyle() & WS_VISIBLE) << id;
  // With the contract controls hidden, the price controls move left by 125 pixels. Both a combo
  // and a label are checked, as the group has to move together.
  EXPECT_EQ(BpPlace(*without, without->minPriceCombo).left, priceWith.left - 125);
  EXPECT_EQ(BpPlace(*without, *without->GetDlgItem(QVFormWindowsBlockTrades::kPriceMaxLabel)).left,
            labelWith.left - 125);
  // Gives the hidden list a selection, to show that the save skips it because options are not
  // permitted and not because nothing was selected.
  without->minContractsCombo.SetCurSel(3);
  without->PassValues(config.get());
  EXPECT_EQ(Settings().minContracts.value, 7);
  EXPECT_EQ(Settings().maxContracts.value, 8);
}

TEST_F(BlockTradePagesTest, FiltersPageExcludedCentersAndPrimaryMarkets) {
  Entitle("NASDAQ/NYSE", false);
  BlockTradeSettings& s = Settings();
  // AMEX is stored but not entitled. It gets no line in the list and is therefore gone from the
  // stored set after the save below.
  s.primaryMarkets.Set({"NYSE", "AMEX"});
  auto page = Page<QVFormWindowsBlockTrades>();
  // Only the entitled markets are offered, in the page's order.
  ASSERT_EQ(page->marketsList.GetCount(), 2);
  EXPECT_EQ(page->marketsList.ItemAt(0)->Text(), "NYSE");
  EXPECT_EQ(page->marketsList.ItemAt(1)->Text(), "NSDQ");
  EXPECT_TRUE(page->marketsList.ItemAt(0)->checked);
  EXPECT_FALSE(page->marketsList.ItemAt(1)->checked);
  // An empty excluded list is stored as the marker alone and loads empty.
  EXPECT_TRUE(BpLines(page->excludedList).empty());
  page->marketsList.ItemAt(1)->checked = true;
  page->PassValues(config.get());
  // Even with nothing excluded the saved set holds the marker, so it is not empty. The marker is
  // dropped again on loading and does not show as a line.
  EXPECT_EQ(s.excludedCenters.value, (std::set<std::string>{"INITIALIZED"}));
  EXPECT_EQ(s.primaryMarkets.value, (std::set<std::string>{"NYSE", "NSDQ"}));
  page->DestroyWindow();

  s.excludedCenters.Set({"INITIALIZED", "NITE"});
  page = Page<QVFormWindowsBlockTrades>();
  EXPECT_EQ(BpLines(page->excludedList), (std::vector<std::string>{"NITE"}));
  // A new center: "Add" on, "Delete" off; Enter in the edit adds it.
  page->excludedEdit.SetWindowText("ARCA");
  // Setting the edit's text is enough to update the buttons; no notification has to be sent by the
  // test.
  EXPECT_TRUE(page->addButton.IsWindowEnabled());
  EXPECT_FALSE(page->deleteButton.IsWindowEnabled());
  EXPECT_TRUE(nbtest::PressKey(*page, VK_RETURN));
  // The new line is placed in sorted order, ahead of NITE, and the edit is emptied for the next
  // entry.
  EXPECT_EQ(BpLines(page->excludedList), (std::vector<std::string>{"ARCA", "NITE"}));
  EXPECT_EQ(page->excludedEdit.GetWindowTextString(), "");
  // A listed one: its line is selected, "Delete" on; adding it again does nothing.
  page->excludedEdit.SetWindowText("NITE");
  EXPECT_FALSE(page->addButton.IsWindowEnabled());
  EXPECT_TRUE(page->deleteButton.IsWindowEnabled());
  EXPECT_EQ(page->excludedList.GetCurSel(), 1);
  // Called directly because the button is disabled at this point. The page itself has to refuse
  // the duplicate, as Enter reaches the same action without the button.
  page->OnAdd();
  EXPECT_EQ(page->excludedList.GetCount(), 2);
  // Picking one line and then typing another: "Delete" removes the typed one.
  page->excludedList.SetCurSel(0);
  // The selection change copies the picked line into the edit. From there on the edit's text, not
  // the earlier pick, says which line is meant.
  BpCommand(*page, QVFormWindowsBlockTrades::kExcludedList, LBN_SELCHANGE);
  EXPECT_EQ(page->excludedEdit.GetWindowTextString(), "ARCA");
  page->excludedEdit.SetWindowText("NITE");
  BpCommand(*page, QVFormWindowsBlockTrades::kDelete, BN_CLICKED);
  EXPECT_EQ(BpLines(page->excludedList), (std::vector<std::string>{"ARCA"}));
  page->PassValues(config.get());
  // The marker is added back on saving, next to the one center that is left.
  EXPECT_EQ(s.excludedCenters.value, (std::set<std::string>{"INITIALIZED", "ARCA"}));
}

// ---- Colors

TEST_F(BlockTradePagesTest, ColorsPageEditsSymbolsMarketsAndSizeColours) {
  BlockTradeSettings& s = Settings();
  s.symbolsColors.Set({{"IBM", {0x0000FF, 0x00FF00}}});
  s.shareColorCount.Set(25000);
  s.shareColorFg.Set(rgb_color(0x111111));
  auto page = Page<QVFormWindowsBlockTradesColors>();
  StubPicker(*page);
  // The symbol and market halves of the page are two editors of the same kind, each with its own
  // list, buttons and command ids, so the steps on this one largely stand for both.
  auto& sym = page->symbols;
  EXPECT_EQ(BpComboText(page->thresholdCombo), "25k/250");
  EXPECT_EQ(BpLines(sym.list), (std::vector<std::string>{"IBM"}));

  // A listed symbol: "Add" reads "Change", "Delete" on; a picked text colour is stored on
  // OK without "Change".
  page->symbolEdit.SetWindowText("IBM");
  EXPECT_EQ(sym.addButton.GetWindowTextString(), "Change");
  EXPECT_TRUE(sym.deleteButton.IsWindowEnabled());
  EXPECT_TRUE(sym.textButton.IsWindowEnabled());
  // The picked colour goes straight into the page's copy of the IBM entry. The settings receive it
  // at PassValues, with no press of "Change" in between.
  picks = {0x123456};
  BpCommand(*page, sym.textId, BN_CLICKED);
  EXPECT_EQ(pickTitles.back(), "IBM trades (text)");
  picks.clear();  // closed without a choice: the colour stays
  BpCommand(*page, sym.backId, BN_CLICKED);
  EXPECT_EQ(pickTitles.back(), "IBM trades (bkgnd)");
  page->PassValues(config.get());
  EXPECT_EQ(s.symbolsColors.value.at("IBM").text, 0x123456u);
  // The background dialog was closed without a choice, so the colour stored at the start is still
  // there.
  EXPECT_EQ(s.symbolsColors.value.at("IBM").back, 0x00FF00u);

  // New entries start in the page's colours; Enter adds them.
  page->symbolEdit.SetWindowText("MSFT");
  EXPECT_EQ(sym.addButton.GetWindowTextString(), "Add");
  EXPECT_FALSE(sym.deleteButton.IsWindowEnabled());
  // Enter is sent to the page, which chooses the editor whose input has text. The symbol input is
  // emptied by this add, so the next Enter goes to the market.
  EXPECT_TRUE(nbtest::PressKey(*page, VK_RETURN));
  page->marketEdit.SetWindowText("NITE");
  EXPECT_TRUE(nbtest::PressKey(*page, VK_RETURN));
  EXPECT_EQ(BpLines(sym.list), (std::vector<std::string>{"IBM", "MSFT"}));
  EXPECT_EQ(BpLines(page->markets.list), (std::vector<std::string>{"NITE"}));
  // Enter with empty inputs goes to the base page.
  EXPECT_FALSE(page->symbols.enterAdds || page->markets.enterAdds);

  // Picking one line and then typing another: "Delete" removes the typed one.
  sym.list.SetCurSel(1);
  // Moves MSFT into the edit. IBM is typed over it next, so the deletion below can tell the typed
  // symbol from the one picked in the list.
  BpCommand(*page, sym.listId, LBN_SELCHANGE);
  EXPECT_EQ(page->symbolEdit.GetWindowTextString(), "MSFT");
  page->symbolEdit.SetWindowText("IBM");
  BpCommand(*page, sym.deleteId, BN_CLICKED);
  EXPECT_EQ(BpLines(sym.list), (std::vector<std::string>{"MSFT"}));

  // The size colours and threshold.
  picks = {0x00FFFF};
  BpCommand(*page, QVFormWindowsBlockTradesColors::kShareText, BN_CLICKED);
  EXPECT_EQ(pickTitles.back(), "hilighting large trades (text)");
  // Entry 5 is the 50,000 share threshold, as the saved count below shows.
  page->thresholdCombo.SetCurSel(5);
  page->PassValues(config.get());
  EXPECT_EQ(s.symbolsColors.value.size(), 1u);
  // MSFT was added before the size colour was picked, so this is the starting text colour for new
  // symbols and not the picked value, although the two are equal. New markets start with another
  // text colour, 0xFF8080.
  EXPECT_EQ(s.symbolsColors.value.at("MSFT").text, 0x00FFFFu);
  EXPECT_EQ(s.symbolsColors.value.at("MSFT").back, 0u);
  EXPECT_EQ(s.marketsColors.value.at("NITE").text, 0xFF8080u);
  EXPECT_EQ(s.shareColorCount.value, 50000);
  EXPECT_EQ(s.shareColorFg.value, rgb_color(0x00FFFF));
}

// ---- Design

TEST_F(BlockTradePagesTest, DesignPageCriteriaAndSymbols) {
  BlockTradeSettings& s = Settings();
  // Starts with both criteria on and joined by "and", the state that the following steps have to
  // take apart.
  s.fixedCount.Set(3);
  s.fixedShares.Set(50000);
  s.fixedOnSize.Set(true);
  s.symbolAndSize.Set(true);
  s.fixedOnSymbol.Set(true);
  s.fixedSymbols.Set({"IBM"});
  auto page = Page<QVFormWindowsBlockTradesDesign>();
  EXPECT_EQ(page->countEdit.GetWindowTextString(), "3");
  EXPECT_EQ(BpComboText(page->thresholdCombo), "50k/500");
  EXPECT_TRUE(page->andBox.checked);
  EXPECT_FALSE(page->orBox.checked);

  // "N/A" while "and" is on: "or", and the size criterion off.
  page->thresholdCombo.SetCurSel(0);
  // SetCurSel changes the list alone. The rules that link the threshold to the boxes run on this
  // notification.
  BpCommand(*page, QVFormWindowsBlockTradesDesign::kThreshold, CBN_SELCHANGE);
  // Without a size the "and" condition could not be met, so the page falls back to "or" and drops
  // the size criterion.
  EXPECT_FALSE(page->andBox.checked);
  EXPECT_TRUE(page->orBox.checked);
  EXPECT_FALSE(page->onSizeBox.checked);
  // "and" again checks both criteria.
  BpCommand(*page, QVFormWindowsBlockTradesDesign::kAnd, BN_CLICKED);
  EXPECT_TRUE(page->andBox.checked);
  EXPECT_TRUE(page->onSymbolBox.checked && page->onSizeBox.checked);

  // A symbol added with Enter; a listed one only beeps.
  page->symbolEdit.SetWindowText("MSFT");
  EXPECT_TRUE(page->addButton.IsWindowEnabled());
  EXPECT_TRUE(nbtest::PressKey(*page, VK_RETURN));
  page->symbolEdit.SetWindowText("IBM");
  EXPECT_FALSE(page->addButton.IsWindowEnabled());
  EXPECT_TRUE(page->deleteButton.IsWindowEnabled());
  // The disabled button is bypassed on purpose: the list has to stay free of duplicates when the
  // action itself is run.
  page->OnAdd();
  EXPECT_EQ(BpLines(page->symbolList), (std::vector<std::string>{"IBM", "MSFT"}));
  // The last symbol deleted: "Based on symbol(s)" off and "and" back to "or".
  BpCommand(*page, QVFormWindowsBlockTradesDesign::kDelete, BN_CLICKED);
  // The edit still held IBM, so the deletion above took that line and left MSFT at index 0.
  page->symbolList.SetCurSel(0);
  BpCommand(*page, QVFormWindowsBlockTradesDesign::kSymbolList, LBN_SELCHANGE);
  EXPECT_EQ(page->symbolEdit.GetWindowTextString(), "MSFT");
  BpCommand(*page, QVFormWindowsBlockTradesDesign::kDelete, BN_CLICKED);
  EXPECT_TRUE(BpLines(page->symbolList).empty());
  // A symbol criterion with no symbols left cannot match, so emptying the list clears the box and
  // with it the "and" mode.
  EXPECT_FALSE(page->onSymbolBox.checked);
  EXPECT_TRUE(page->orBox.checked);

  page->thresholdCombo.SetCurSel(6);
  BpCommand(*page, QVFormWindowsBlockTradesDesign::kThreshold, CBN_SELCHANGE);
  page->countEdit.SetWindowText("5");
  page->PassValues(config.get());
  EXPECT_EQ(s.fixedCount.value, 5);
  // Entry 6 stands for 100,000 shares. The size criterion is still on from the "and" step and
  // survives the return to "or".
  EXPECT_EQ(s.fixedShares.value, 100000);
  EXPECT_TRUE(s.fixedOnSize.value);
  EXPECT_FALSE(s.fixedOnSymbol.value);
  EXPECT_FALSE(s.symbolAndSize.value);
  EXPECT_TRUE(s.fixedSymbols.value.empty());
}

// The question is answered from inside the form-shown hook, which lets OKToCloseOut return its
// result to the test. answer is captured by reference, so changing it between the calls changes
// the reply.
TEST_F(BlockTradePagesTest, DesignPageAsksBeforeClosingOverAnIncompleteFixedArea) {
  auto page = Page<QVFormWindowsBlockTradesDesign>();
  std::vector<std::string> texts;
  UINT answer = VK_ESCAPE;
  int shown = 0;
  SetFormShownHook([&](QVForm& f) {
    ++shown;
    // Cleared for each question, so texts describes the latest one.
    texts.clear();
    for (const auto& e : f.Layout()->elements)
      if (auto t = std::dynamic_pointer_cast<DEText>(e)) texts.push_back(t->text);
    // A cast to a reference throws when the form shown is not the yes/no question, so another form
    // appearing here fails the test.
    auto& form = dynamic_cast<YesNoDialog&>(f);
    EXPECT_EQ(form.YesButton()->Label(), "Yes");
    EXPECT_EQ(form.NoButton()->Label(), "No");
    nbtest::PressKey(f, answer);
  });
  // Nothing asked with a count of 0 and no criteria.
  EXPECT_TRUE(page->OKToCloseOut());
  EXPECT_EQ(shown, 0);
  // "Based on symbol(s)", a count of 3 and no symbols: the symbols complaint.
  page->onSymbolBox.checked = true;
  page->countEdit.SetWindowText("3");
  EXPECT_FALSE(page->OKToCloseOut());  // "No" keeps the page
  ASSERT_EQ(shown, 1);
  ASSERT_EQ(texts.size(), 1u);
  // The fixed question comes first and the complaint about the page's state follows it in the same
  // text element.
  EXPECT_EQ(texts[0],
            "Are you sure you wish to close this tab?\r\n'Use symbols' is selected but there are no\r\nsymbols defined.");
  answer = VK_RETURN;  // "Yes"
  EXPECT_TRUE(page->OKToCloseOut());
  EXPECT_EQ(shown, 2);
}

// ---- In the window's settings dialog

TEST_F(BlockTradePagesTest, ThePagesComeFirstInTheWindowsDialogAndTheirValuesReachTheWindow) {
  QVBlockTradeWnd& w = *wnd;
  EXPECT_EQ(w.GetMainSettingsPage(), "Filters");
  // Returns name and page pairs whose windows do not exist yet. The test creates the first three
  // itself in place of the dialog.
  SettingsPageList pages = w.CreateSettingsForm();
  ASSERT_GE(pages.size(), 3u);
  EXPECT_EQ(pages[0].first, "Filters");
  EXPECT_EQ(pages[1].first, "Colors");
  EXPECT_EQ(pages[2].first, "Design");
  std::vector<BlockTradeSettingsPage*> hosts;
  for (size_t i = 0; i < 3; ++i) {
    // The listed page is a wrapper around the form. The form gets its window when the wrapper is
    // created, so it can be used only after Create.
    auto* p = dynamic_cast<BlockTradeSettingsPage*>(pages[i].second.get());
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->Create(p->templateId, &host));
    ASSERT_TRUE(p->form && p->form->GetSafeHwnd());
    hosts.push_back(p);
  }
  auto& filters = static_cast<QVFormWindowsBlockTrades&>(*hosts[0]->form);
  auto& colors = static_cast<QVFormWindowsBlockTradesColors&>(*hosts[1]->form);
  auto& design = static_cast<QVFormWindowsBlockTradesDesign&>(*hosts[2]->form);
  filters.minSharesCombo.SetCurSel(4);  // 50,000
  colors.thresholdCombo.SetCurSel(6);   // 100k/1k
  StubPicker(colors);
  picks = {0x0000FF};
  BpCommand(colors, QVFormWindowsBlockTradesColors::kShareText, BN_CLICKED);
  design.countEdit.SetWindowText("2");
  design.thresholdCombo.SetCurSel(5);  // 50k/500
  // This notification is what turns on the size criterion. Without it the page would have a count
  // of 2 and no criteria, and the close check below would ask a question.
  BpCommand(design, QVFormWindowsBlockTradesDesign::kThreshold, CBN_SELCHANGE);
  EXPECT_TRUE(hosts[2]->OKToCloseOut());
  // Saved only after all three pages are filled in, as the dialog's OK would do it.
  for (BlockTradeSettingsPage* p : hosts) p->SavePage();
  // The dialog's OK schedules the window's settings apply.
  w.ScheduleSettingsApply();
  // The apply is delayed, so the fake backend's time has to move before Settle can finish it.
  fake.Advance(30);
  Settle();

  w.AddTrade(BpStock("GE", 20000));   // under the new minimum
  w.AddTrade(BpStock("IBM", 150000));  // size colours and the fixed area
  // 60,000 passes the new minimum of 50,000 and reaches the fixed area, but stays below the
  // 100,000 of the size colours.
  w.AddTrade(BpStock("T", 60000));
  Settle();
  ASSERT_EQ(w.tracker.Rows().size(), 2u);
  const auto& ibm = static_cast<const BlockTradeRow&>(*w.tracker.Rows()[0]);
  EXPECT_EQ(ibm.symbol, "IBM");
  EXPECT_EQ(ibm.GetTextColor(), 0x0000FFu);
  EXPECT_NE(static_cast<const BlockTradeRow&>(*w.tracker.Rows()[1]).GetTextColor(), 0x0000FFu);
  ASSERT_TRUE(w.fixedList);
  // Both shown trades reach the 50,000 threshold, and the area has room for two.
  EXPECT_EQ(w.fixedList->GetCount(), 2);
  // Pages beyond the first three were not created and have no window to destroy.
  for (auto& [name, page] : pages)
    if (page->GetSafeHwnd()) page->DestroyWindow();
}

TEST_F(BlockTradePagesTest, TheMenuOpensTheDialogOnEachPage) {
  std::vector<std::string> opened;
  // A process-wide hook that takes the place of the modal dialog. It captures this test's locals,
  // so it is cleared again below before they go out of scope.
  SettingsWindowEnvironment::Instance().runDialog = [&](QVBaseWnd2&, const SettingsPageList& list,
                                                        const std::string& page) {
    EXPECT_EQ(list.front().first, "Filters");
    opened.push_back(page);
  };
  CMenu menu;
  menu.CreatePopupMenu();
  wnd->AddWindowMenuItems(menu);
  std::vector<std::string> captions;
  for (int i = 0; i < 3; ++i) {
    std::string text;
    // Read by position, so the check covers the order of the items as well as their captions.
    menu.GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
    captions.push_back(text);
  }
  EXPECT_EQ(captions, (std::vector<std::string>{"Filters", "Colors", "Design"}));
  // Each command has to hand its own page name to the dialog, while the page list itself starts
  // with "Filters" each time.
  for (UINT id : {QVBlockTradeWnd::kCmdFilters, QVBlockTradeWnd::kCmdColors, QVBlockTradeWnd::kCmdDesign})
    wnd->SendMessage(WM_COMMAND, id, 0);
  SettingsWindowEnvironment::Instance().runDialog = nullptr;
  EXPECT_EQ(opened, (std::vector<std::string>{"Filters", "Colors", "Design"}));
}

// The window joins a symbol group (link mode 1); a double-click on a row sends its symbol.
TEST_F(BlockTradePagesTest, TheWindowJoinsAGroupAndARowSendsItsSymbol) {
  QVBlockTradeWnd& w = *wnd;
  EXPECT_EQ(w.GetLinkMode(), 1);
  ASSERT_NE(w.GetGroup(), nullptr);
  w.AddTrade(BpStock("IBM", 20000));
  ASSERT_EQ(w.tracker.Rows().size(), 1u);
  auto group = nbtest::TestGroups().GetGroupZero();
  ASSERT_NE(group, nullptr);
  {
    // The row learns from this scope which window it acts for, and so which group gets the symbol.
    // The scope covers just the double-click.
    nbui::grid::SymbolRowMixin::ActingWindow acting(&w);  // as the window's list runs it
    w.tracker.Rows()[0]->OnDoubleClick();
  }
  // The group's symbol is read after the pending work has run.
  Settle();
  EXPECT_EQ(group->GetSymbol(), "IBM");
}

}  // namespace
