// The Trading sub-pages and the Tier Sizes page in the live web view with their own scripts:
// each page shows its settings and leaves a screenshot; Confirms' two propagations, the
// Warnings fill-ins, the TIF time rewrites, the tier list and changers of Tier Sizes, and the
// Super Smart page's market lists and input filters, and the risers and fallers page's lists,
// sample and dependent boxes, and the Design page's exclusive P&L boxes and custom news address.
#include <gtest/gtest.h>

#include "tests/support/NeedsFacility.h"
#include "tests/support/WebEngineProcessEnd.h"
#include "tests/support/XvfbServer.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Business/marketdata/GlobalQuoteData.h"
#include "Business/marketdata/Quote.h"
#include "commands/CommandSmart07.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTrading.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/QtWindowBackend.h"
#include "ui/html/HtmlDoc.h"
#include "ui/controls/QVResources.h"
#include "ui/html/HtmlLiveBackend.h"
#include "ui/html/HtmlText.h"
#include "ui/settings/PageParts.h"
#include "ui/settings/QVOptionsDlg.h"
#include "ui/scanner/RisersAndFallersPage.h"
#include "ui/settingspages/DesignPage.h"
#include "ui/settingspages/SuperSmartPage.h"
#include "ui/settingspages/TierSizesPage.h"
#include "ui/settingspages/TradingPages.h"

#include "tests/support/QuoteDataApplication.h"
#include "tests/support/LivePageFixture.h"

using plat::CWnd;

using nbui::controls::QVResources;
using nbcommands::CommandSmart07;

using nbui::html::ComPtr;
using nbui::html::EvalScript;
using nbui::html::HtmlDoc;
using nbui::html::HtmlElementCollection;
using nbui::scanner::QVFormRisersAndFallersHTML;
using nbui::settings::QVOptionsDlg;
using nbui::settingspages::QVFormDesign;
using nbui::settingspages::QVFormSmart07Orders;
using nbui::settingspages::QVFormSmart07OrdersImpl;
using nbui::settingspages::QVFormTierSizesHTML;
using nbui::settingspages::QVFormTrading;
using nbui::settingspages::QVFormTradingCancelsHTML;
using nbui::settingspages::QVFormTradingCloseoutsHTML;
using nbui::settingspages::QVFormTradingConfirmsHTML;
using nbui::settingspages::QVFormTradingTifHTML;
using nbui::settingspages::QVFormTradingWarningsHTML;
namespace HtmlText = nbui::html::HtmlText;

using nbmarketdata::GlobalQuoteData;
using nbmarketdata::MarketCodeSynonyms;

namespace {

// Runs the pages' own scripts in a live web view and waits until the page holds the expected
// state. Most tests open one page in the fixture's parent window, run a script with After and poll
// a condition, since scripts and loading finish later than the call that starts them. Two tests
// build the whole settings dialog, and the Super Smart page is built by hand with helpers of its
// own. Steps within a test build on each other, so their order matters. This constant is never
// read; its initialiser installs the process-end handling before the tests run.
[[maybe_unused]] const bool kEndsAsTheProgramDoes = nbtest::InstallWebEngineProcessEnd();

struct SettingsPagesLive : nbtest::LivePageFixture {
  void SetUp() override {
    LivePageFixture::SetUp();
    // A skip in the base SetUp leaves only that function, so this one has to ask for itself.
    // Without the return it would go on to set up a test that does not run.
    if (Skipped()) return;
    // Without this right the TIF page would have no market rows, and "boARCA" and "bsARCA" would
    // not exist.
    config.Rights().UserRightsEquityCommands.Set(true, false);
    auto quotes = std::make_shared<GlobalQuoteData>();
    quotes->directBookNames = {"ARCA", "NSDQ"};
    quoteApp.emplace(quotes);
  }
  void TearDown() override {
    // The quote data outlives the base teardown, the reverse of SetUp. After a skipped SetUp
    // quoteApp is still empty, and resetting an empty optional does nothing.
    LivePageFixture::TearDown();
    quoteApp.reset();
  }
  // The application whose quote data the pages read.
  std::optional<nbtest::QuoteDataApplication> quoteApp;
  // The page's picture once the view has painted it (not all one colour), saved as name.
  void Shot(const std::string& name) { Shot(parent, name); }
  // Takes the window as a parameter because the dialog tests photograph the dialog, not the
  // fixture's parent. NB_SHOT_DIR is fixed when the test is built.
  static void Shot(CWnd& window, const std::string& name) {
    EXPECT_TRUE(nbtest::SavePaintedShot(window, std::string(NB_SHOT_DIR) + "/" + name));
  }
};

TEST_F(SettingsPagesLive, ConfirmsPropagatesOptionAndSellToOpen) {
  // Both settings start off, so a box that goes on later can only have been turned on by a click.
  config.Trading().OptionsConfirm.Set(false, false);
  config.Trading().SellToOpenConfirm.Set(false, false);
  Open<QVFormTradingConfirmsHTML>();
  // An empty script changes nothing; this form just waits until the page shows its settings. It is
  // an ASSERT because the clicks below mean nothing on a page that has not loaded.
  ASSERT_TRUE(After("", [&] { return !IsChecked("confirm-option-orders") && IsChecked("confirm-l2-order-cancel"); }));
  Shot("trading-confirms.png");
  // One click, two boxes: turning option orders on takes sell to open along.
  EXPECT_TRUE(After("document.getElementById('confirm-option-orders').click();",
                    [&] { return IsChecked("confirm-option-orders") && IsChecked("confirm-sell-to-open-options-orders"); }));
  // In the other direction it is the unchecking that carries over: sell to open off takes option
  // orders off too.
  EXPECT_TRUE(After("document.getElementById('confirm-sell-to-open-options-orders').click();", [&] {
    return !IsChecked("confirm-option-orders") && !IsChecked("confirm-sell-to-open-options-orders");
  }));
  // Unchecking option orders does not uncheck sell to open.
  EXPECT_TRUE(After("document.getElementById('confirm-sell-to-open-options-orders').click();"
                    "document.getElementById('confirm-option-orders').click();"
                    "document.getElementById('confirm-option-orders').click();",
                    [&] { return !IsChecked("confirm-option-orders") && IsChecked("confirm-sell-to-open-options-orders"); }));
}

TEST_F(SettingsPagesLive, WarningsFillInLimitsByGroup) {
  Open<QVFormTradingWarningsHTML>();
  ASSERT_TRUE(After("", [&] { return Text("wsitl-value") == "0"; }));
  Shot("trading-warnings.png");
  // A limit of 0 is replaced with 10000 when the user picks "not allow".
  EXPECT_TRUE(After("document.getElementById('wsitl-not-allow').click();", [&] { return Text("wsitl-value") == "10000"; }));
  // A price limit has its own fill-in, 0.10. The field is put to "0.00" first, so the test also
  // covers a zero written with decimals.
  EXPECT_TRUE(After("var v = document.getElementById('wopitd-value'); v.value = '0.00';"
                    "document.getElementById('wopitd-warn-at').click();",
                    [&] { return Text("wopitd-value") == "0.10"; }));
  // "Don't warn" goes the other way and drops the 10000 filled in above back to 0.
  EXPECT_TRUE(After("document.getElementById('wsitl-dont-warn').click();", [&] { return Text("wsitl-value") == "0"; }));
}

TEST_F(SettingsPagesLive, TifTimesAreRewrittenOnLeavingAField) {
  Open<QVFormTradingTifHTML>();
  ASSERT_TRUE(After("", [&] { return Text("boARCA") == "00:00:00"; }));
  Shot("trading-tif.png");
  // ValidateTime is called directly, so the test does not depend on moving the focus. 9:00:00 is
  // past the eight hours the page knows and falls back to 00:00:00.
  EXPECT_TRUE(After("var e = document.getElementById('boARCA'); e.value = '9:00:00'; ValidateTime('boARCA');",
                    [&] { return Text("boARCA") == "00:00:00"; }));
  // Half past eight is also too late, but it is cut to 08:00:00 and not set to zero, unlike nine
  // o'clock.
  EXPECT_TRUE(After("var e = document.getElementById('bsARCA'); e.value = '8:30:00'; ValidateTime('bsARCA');",
                    [&] { return Text("bsARCA") == "08:00:00"; }));
}

TEST_F(SettingsPagesLive, CloseoutsAndCancelsShow) {
  Open<QVFormTradingCloseoutsHTML>();
  // The call reports whether it could read a selection and puts the value in v. Both are checked,
  // so a page still loading counts as "not yet" and not as a failure.
  ASSERT_TRUE(After("", [&] {
    std::string v;
    return Doc().GetSelectedValue<std::string>("for-nyse-stocks", v) && v == "NYSE";
  }));
  Shot("trading-closeouts.png");
  Open<QVFormTradingCancelsHTML>();
  // No cancel settings were stored by this test, so the two boxes show what the page offers
  // without them.
  ASSERT_TRUE(After("", [&] { return IsChecked("all") && IsChecked("enable-backslash"); }));
  Shot("trading-cancels.png");
}

TEST_F(SettingsPagesLive, TierSizesListAndChangers) {
  Open<QVFormTierSizesHTML>();
  ASSERT_TRUE(After("", [&] {
    std::string v;
    return Doc().GetSelectedValue<std::string>("set-all-stock-orders-at", v) && v == "100" &&
           Text("textedit-0") == "1000";
  }));
  Shot("tier-sizes.png");
  // Shows three rules at once: "ibm" becomes upper case, AAPL is added second but sorted first,
  // and the second add uses the size 500 that is still chosen.
  EXPECT_TRUE(After("document.getElementById('custom-tier-list-stock').value = 'ibm';"
                    "document.getElementById('custom-tier-list-tier-size').value = '500'; AddToList();"
                    "document.getElementById('custom-tier-list-stock').value = 'AAPL'; AddToList();",  // the size stays chosen
                    [&] { return Text("custom-tier-list-list-values") == "AAPL,500|IBM,500"; }))
      << Text("custom-tier-list-list-values");
  // Adding a symbol that is already listed replaces its size, 500 with 900, and does not make a
  // second entry.
  EXPECT_TRUE(After("document.getElementById('custom-tier-list-stock').value = 'IBM';"
                    "document.getElementById('custom-tier-list-tier-size').value = '900'; AddToList();",
                    [&] { return Text("custom-tier-list-list-values") == "AAPL,500|IBM,900"; }))
      << Text("custom-tier-list-list-values");
  EXPECT_TRUE(After("ClearAll();", [&] { return Text("custom-tier-list-list-values").empty(); }));
  // Builds a call of the page's key handler with a made-up event object. It carries the fields a
  // keydown would bring, and an empty preventDefault so that the handler can call it.
  const auto key = [](const char* id, int code) {
    return std::string("UpdateValue({type: 'keydown', keyCode: ") + std::to_string(code) +
           ", target: document.getElementById('" + id + "'), preventDefault: function () {}});";
  };
  // Key code 38 is the up arrow. Going up from 20000 leaves the numbers and reaches the word
  // "Pos".
  EXPECT_TRUE(After("document.getElementById('textedit-1').value = '20000';" + key("textedit-1", 38),
                    [&] { return Text("textedit-1") == "Pos"; }));
  // Key code 40 is the down arrow; it leads from "Pos" back to 20000, so the two keys undo each
  // other.
  EXPECT_TRUE(After(key("textedit-1", 40), [&] { return Text("textedit-1") == "20000"; }));
}

TEST_F(SettingsPagesLive, TheSettingsDialogShowsTheTradingTabAndItsCancelsSubTab) {
  QVResources::Get();
  // The dialog makes the Trading tab through this registration, so it has to come before the
  // dialog is created.
  QVFormTrading::Register();
  {
    // Starts on the Trading tab with the fixture's own settings, without a login. The block around
    // it ends the dialog's life before the tab is unregistered.
    QVOptionsDlg dialog(QVOptionsDlg::kTrading, &parent, &config, nullptr);
    ASSERT_TRUE(dialog.Create(QVOptionsDlg::kTemplate, &parent));
    dialog.ShowWindow(SW_SHOW);
    // A cast to a reference throws if another tab came up, so the test stops here and does not
    // work on the wrong page.
    auto& tab = dynamic_cast<QVFormTrading&>(*dialog.currentPage);
    QVFormTradingConfirmsHTML& confirms = tab.Confirms();
    // RunUntil keeps the event loop going while it waits. A plain wait would block the loop that
    // the web view needs to load the page.
    ASSERT_TRUE(plat::GuiApplication::Instance()->RunUntil([&] { return confirms.loaded; }, 60000));
    // The click goes to the button itself, two pixels inside its corner. SendMessage returns after
    // the button has handled it, but the sub-page still loads later, hence the second wait.
    tab.cancelsButton->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(2, 2));
    QVFormTradingCancelsHTML& cancels = tab.Cancels();
    ASSERT_TRUE(plat::GuiApplication::Instance()->RunUntil([&] { return cancels.loaded; }, 60000));
    // Loaded is not yet drawn: the view is brought up to date before the picture is taken.
    EXPECT_TRUE(cancels.control.Sync(10000));
    Shot(dialog, "settings-trading-cancels.png");
    dialog.DestroyWindow();
  }
  // Registration is shared by the whole process, so it is taken back for the tests that run after
  // this one.
  QVOptionsDlg::RegisterPage(QVOptionsDlg::kTrading, nullptr);
}

// The Confirms page lays out taller than a tab's page area: the page and the dialog grow to
// show it whole ("Quote Server", "Config Server" and "Play Sound on Executions" were cut off
// below the edge), and the page check measures what the page lays out, so a view smaller
// than its page reads as cut.
TEST_F(SettingsPagesLive, TheConfirmsPageShowsWholeAndTheCheckMeasuresWhatItLaysOut) {
  namespace pageparts = nbui::settings::pageparts;
  QVResources::Get();
  QVFormTrading::Register();
  {
    QVOptionsDlg dialog(QVOptionsDlg::kTrading, &parent, &config, nullptr);
    ASSERT_TRUE(dialog.Create(QVOptionsDlg::kTemplate, &parent));
    dialog.ShowWindow(SW_SHOW);
    auto& tab = dynamic_cast<QVFormTrading&>(*dialog.currentPage);
    QVFormTradingConfirmsHTML& confirms = tab.Confirms();
    // Measured anew at each call, because the view grows while the waits below are running.
    const auto viewHeight = [&] {
      plat::RECT r{};
      confirms.control.GetClientRect(&r);
      return r.bottom - r.top;
    };
    // Laid out, and held: the view as tall as what the page lays out.
    ASSERT_TRUE(plat::GuiApplication::Instance()->RunUntil(
        [&] { return confirms.loaded && confirms.control.LaidOutSize().cy > 0; }, 60000));
    // At least as tall, not equal: a view with room to spare also shows its page whole.
    EXPECT_TRUE(plat::GuiApplication::Instance()->RunUntil(
        [&] { return viewHeight() >= confirms.control.LaidOutSize().cy; }, 60000))
        << "the page lays out " << confirms.control.LaidOutSize().cy << " pixels, its view shows " << viewHeight();
    // Joins two checks into one text: whether the page's windows lie within their holder, and
    // whether the page's parts fit its client area. The size can be taken from right and bottom
    // because a client rectangle starts at 0,0.
    const auto faults = [&](plat::CWnd& page) {
      plat::RECT r{};
      page.GetClientRect(&r);
      std::vector<std::string> all = pageparts::PlaceFaults(page);
      for (std::string& f : pageparts::Faults(pageparts::Of(page), plat::SIZE{r.right, r.bottom})) all.push_back(f);
      std::string text;
      for (const std::string& f : all) text += f + "; ";
      return text;
    };
    // (Its width depends on the fonts at hand: a test's may make it wider than the dialog.)
    EXPECT_EQ(pageparts::PlaceFaults(confirms), std::vector<std::string>{}) << "the Trading page holds its grown sub-page";
    EXPECT_EQ(pageparts::PlaceFaults(tab), std::vector<std::string>{}) << "the dialog holds the grown page";
    Shot(dialog, "settings-trading-confirms-whole.png");
    // A view made shorter than what its page lays out is told as cut.
    plat::RECT view{};
    // GetWindowRect gives screen coordinates, while SetWindowPos counts from the parent's client
    // area. Without the conversion the view would jump aside and be cut for a different reason.
    confirms.control.GetWindowRect(&view);
    confirms.ScreenToClient(&view);
    // Left, top and width stay as they are and the height ends 40 pixels short of the layout, so
    // what gets cut is at the bottom. SWP_NOZORDER makes the null window argument count for
    // nothing.
    confirms.control.SetWindowPos(static_cast<const CWnd*>(nullptr), view.left, view.top, view.right - view.left,
                                  confirms.control.LaidOutSize().cy - 40, SWP_NOZORDER | SWP_NOACTIVATE);
    const std::string cut = faults(confirms);
    // Looks for this one fault within the text, so others, such as one that comes from the width
    // of the fonts, do not disturb the test.
    EXPECT_NE(cut.find("h1213 is cut"), std::string::npos) << cut;
    dialog.DestroyWindow();
  }
  QVOptionsDlg::RegisterPage(QVOptionsDlg::kTrading, nullptr);
}

TEST_F(SettingsPagesLive, SuperSmartListsAndInputFilters) {
  MarketCodeSynonyms::Init();
  QVFormSmart07Orders smart(&parent);
  smart.Activate(0);
  // The outer window holds the actual page in impl; its loading, its elements and its Store are
  // reached there.
  QVFormSmart07OrdersImpl& impl = *smart.impl;
  ASSERT_TRUE(plat::GuiApplication::Instance()->RunUntil([&] { return impl.loaded; }, 60000));
  // Fetches the elements again at each call, so it reads the page as it is now and not as it was
  // before a script ran. If they can't be had, the text is empty.
  const auto text = [&](const char* id) {
    ComPtr<HtmlElementCollection> all;
    std::string v;
    if (impl.GetAllElements(all)) HtmlDoc(all).GetValue<std::string>(id, v);
    return v;
  };
  const auto items = [&](const char* id) {
    ComPtr<HtmlElementCollection> all;
    std::vector<std::string> v;
    if (impl.GetAllElements(all)) HtmlDoc(all).GetChildTexts(id, v);
    std::string out;
    for (const auto& t : v) out += (out.empty() ? "" : ",") + t;
    return out;
  };
  // The counterpart of the fixture's After for a page that was not opened with Open. The script
  // runs once; then the view is synced and the condition tried until it holds or 60 seconds are
  // over. The condition is tried before the clock is looked at, so it gets at least one chance.
  const auto after = [&](const std::string& script, const std::function<bool()>& done) {
    EvalScript(impl.control, script);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
      impl.control.Sync(10000);
      if (done()) return true;
      if (std::chrono::steady_clock::now() > end) return false;
    }
  };
  ASSERT_TRUE(after("", [&] { return items("PreferredMarkets") == "NSDQ" && text("TIF") == "08:00:00"; }));
  Shot(parent, "super-smart.png");
  // Finds a list item by its text. The scripts that need it carry it along, so each of them works
  // by itself.
  const std::string item = "function item(list, t) { var l = listItems(document.getElementById(list));"
                           " for (var i = 0; i < l.length; i++) if (l[i].textContent == t) return l[i]; }";
  // Moves between the lists, the choices kept sorted, and the order of the preferred ones.
  EXPECT_TRUE(after(item + "; liclick(item('PreferredMarkets', 'NSDQ'), {}); RemovePreferred();",
                    [&] { return items("PreferredMarkets").empty() && items("PreferredMarketChoices").find("EDGX,NSDQ,NYSE") != std::string::npos; }))
      << items("PreferredMarketChoices");
  // The second click holds Ctrl, so ARCA joins the selection and does not replace BATS. BATS was
  // picked first, yet the result is "ARCA,BATS": the order of the choices list decides, not that
  // of the clicks.
  EXPECT_TRUE(after(item + "; liclick(item('PreferredMarketChoices', 'BATS'), {});"
                           " liclick(item('PreferredMarketChoices', 'ARCA'), {ctrlKey: true}); AddPreferred();",
                    [&] { return items("PreferredMarkets") == "ARCA,BATS"; }))
      << items("PreferredMarkets");
  // The selection is cleared first, so that BATS alone is moved. A shift of -1 is one place up,
  // which puts it before ARCA.
  EXPECT_TRUE(after(item + "; DeselectAll(document.getElementById('PreferredMarkets'));"
                           " liclick(item('PreferredMarkets', 'BATS'), {}); ShiftOptions('PreferredMarkets', -1);",
                    [&] { return items("PreferredMarkets") == "BATS,ARCA"; }))
      << items("PreferredMarkets");
  // A typed market goes to the end, keeps its lower case, and the field is emptied for the next
  // one. The list is therefore not sorted again, which keeps the order made by the shift above.
  EXPECT_TRUE(after("var c = document.getElementById('CustomPreferredMarketChoice'); c.value = 'xyz'; AddPreferred();",
                    [&] { return items("PreferredMarkets") == "BATS,ARCA,xyz" && text("CustomPreferredMarketChoice").empty(); }))
      << items("PreferredMarkets");
  // Keys as the page's handlers take them.
  const auto key = [](const char* handler, const char* id, int code) {
    return std::string(handler) + "({type: 'keydown', keyCode: " + std::to_string(code) +
           ", target: document.getElementById('" + id + "'), preventDefault: function () {}});";
  };
  // Key code 188 is the comma. The cursor is set behind the three letters first, because the
  // handler works at the cursor; the first comma is simply added.
  EXPECT_TRUE(after("var c = document.getElementById('CustomPreferredMarketChoice'); c.value = 'IBM';"
                    " c.setSelectionRange(3, 3);" + key("SymbolKey", "CustomPreferredMarketChoice", 188),
                    [&] { return text("CustomPreferredMarketChoice") == "IBM,"; }));
  // Each further comma changes what follows the first one: P, W, R, PW, RW, then nothing again. A
  // step starts from the text the previous one left, so the rows can't be reordered.
  for (const char* next : {"IBM,P", "IBM,W", "IBM,R", "IBM,PW", "IBM,RW", "IBM,"})
    EXPECT_TRUE(after(key("SymbolKey", "CustomPreferredMarketChoice", 188),
                      [&] { return text("CustomPreferredMarketChoice") == next; }))
        << next << " " << text("CustomPreferredMarketChoice");
  // The up arrow (38) adds one cent.
  EXPECT_TRUE(after(key("PriceKey", "Through", 38), [&] { return text("Through") == "0.01"; })) << text("Through");
  // Two steps down from 0.01: the first reaches 0.00 and the second has to stay there.
  EXPECT_TRUE(after(key("PriceKey", "Through", 40) + key("PriceKey", "Through", 40),
                    [&] { return text("Through") == "0.00"; }))
      << "never below 0: " << text("Through");
  // 250 becomes 200 and not 300, so shares are cut down to whole hundreds.
  EXPECT_TRUE(after("document.getElementById('OverSprayShares').value = '250';"
                    " RoundShares({target: document.getElementById('OverSprayShares')});",
                    [&] { return text("OverSprayShares") == "200"; }))
      << text("OverSprayShares");
  // What the page now holds is what a save stores.
  CommandSmart07 stored;
  // Reads the page into an empty command, so the values checked below can only come from the page:
  // the shifted order, the typed "xyz" and the rounded 200.
  impl.Store(stored);
  EXPECT_EQ(stored.PreferredMarkets(), (std::vector<std::string>{"BATS", "ARCA", "xyz"}));
  EXPECT_EQ(stored.Overspray(), 200);
  smart.DestroyWindow();
}

TEST_F(SettingsPagesLive, RisersAndFallersListsSampleAndDependentBoxes) {
  Open<QVFormRisersAndFallersHTML>();
  ASSERT_TRUE(After("", [&] { return IsChecked("show-col-headings") && IsChecked("show-most-active"); }));
  Shot("risers-and-fallers.png");
  const auto items = [&](const char* id) {
    std::vector<std::string> v;
    Doc().GetChildTexts(id, v);
    std::string out;
    for (const auto& t : v) out += (out.empty() ? "" : ",") + t;
    return out;
  };
  const auto style = [&](const char* id, const char* property) {
    auto e = Doc().GetElement(id);
    return e ? HtmlText::WideToUtf8(e->GetStyle(property)) : std::string("<none>");
  };
  // Add (twice the same), then delete the selected item.
  EXPECT_TRUE(After("var i = document.getElementById('add-symbol-ad'); i.value = 'ibm'; AddSymbol('add-symbol-ad', 'always-display-list');"
                    " i.value = 'MSFT'; AddSymbol('add-symbol-ad', 'always-display-list');"
                    " i.value = 'IBM'; AddSymbol('add-symbol-ad', 'always-display-list');",
                    [&] { return items("always-display-list") == "IBM,MSFT" && Text("add-symbol-ad").empty(); }))
      << items("always-display-list");
  // A plain click selects the first item, which is IBM after sorting, and the delete takes the
  // selected item only.
  EXPECT_TRUE(After("var l = listItems(document.getElementById('always-display-list')); liclick(l[0], {});"
                    " DeleteSymbol('always-display-list');",
                    [&] { return items("always-display-list") == "MSFT"; }))
      << items("always-display-list");
  // Headings and dividers on the sample.
  EXPECT_TRUE(After("var h = document.getElementById('show-col-headings'); h.checked = false; HeadingsChanged();",
                    [&] { return style("rnf-font-heading", "display") == "none"; }));
  // With dividers off the column keeps a border one pixel wide, in black. The test therefore looks
  // for that value and not for an absent border.
  EXPECT_TRUE(After("var d = document.getElementById('show-col-dividers'); d.checked = false; DividersChanged();",
                    [&] { return style("sample-text-2", "border-right") == "1px solid black"; }))
      << style("sample-text-2", "border-right");
  // Dependent boxes greyed and disabled with what they depend on.
  const auto disabled = [&](const char* id) {
    // A box counts as disabled by its property or by its attribute, whichever the page has set. An
    // element that does not exist counts as not disabled.
    auto e = Doc().GetElement(id);
    return e && (e->Disabled() || e->GetAttribute("disabled").has_value());
  };
  // Setting checked from a script raises no change event, so ColumnsChanged is called by hand. Net
  // change stays enabled, because risers and fallers are still shown.
  EXPECT_TRUE(After("document.getElementById('show-most-active').checked = false; ColumnsChanged();",
                    [&] { return disabled("show-volume") && disabled("show-last-price") && !disabled("show-net-change"); }));
  // Net change depends on two boxes and is disabled when both are off.
  EXPECT_TRUE(After("document.getElementById('show-risers').checked = false;"
                    " document.getElementById('show-fallers').checked = false; ColumnsChanged();",
                    [&] { return disabled("show-net-change") && disabled("show-percentage-change"); }));
  // One of the two is enough to enable it again.
  EXPECT_TRUE(After("document.getElementById('show-fallers').checked = true; ColumnsChanged();",
                    [&] { return !disabled("show-net-change"); }));
}

TEST_F(SettingsPagesLive, DesignMethodsExcludeEachOtherAndTheCustomSourceTakesAnAddress) {
  // Gives the news list a named source to choose, so that the label and the first entry are known.
  config.Settings().NewsURLs.Put("Wire", "https://wire.example/q=");
  config.Settings().NewsSource.Set("Wire", false);
  Open<QVFormDesign>();
  ASSERT_TRUE(After("", [&] { return IsChecked("traditional-checkbox") && Text("selected-news-label") == "Wire"; }));
  Shot("design.png");
  const auto disabled = [&](const char* id) {
    auto e = Doc().GetElement(id);
    return e && (e->Disabled() || e->GetAttribute("disabled").has_value());
  };
  // The address field is closed while a named source is chosen.
  EXPECT_TRUE(disabled("custom-url-1"));
  // The two P&L boxes act like radios: checking one unchecks the other. The click back below
  // proves it in both directions.
  EXPECT_TRUE(After("document.getElementById('average-checkbox').click();",
                    [&] { return IsChecked("average-checkbox") && !IsChecked("traditional-checkbox"); }));
  EXPECT_TRUE(After("document.getElementById('traditional-checkbox').click();",
                    [&] { return IsChecked("traditional-checkbox") && !IsChecked("average-checkbox"); }));
  // "<Custom>" is the last option, whatever the number of sources. A new selectedIndex raises no
  // event by itself, so the change is dispatched for the page to notice.
  EXPECT_TRUE(After("var s = document.getElementById('news-source'); s.selectedIndex = s.options.length - 1;"
                    " s.dispatchEvent(new Event('change'));",
                    [&] { return Text("selected-news-label") == "<Custom>" && !disabled("custom-url-1"); }))
      << Text("selected-news-label");
  // Back at the first option, the label follows and the address field closes again.
  EXPECT_TRUE(After("var s = document.getElementById('news-source'); s.selectedIndex = 0;"
                    " s.dispatchEvent(new Event('change'));",
                    [&] { return Text("selected-news-label") == "Wire" && disabled("custom-url-1"); }));
}

}  // namespace
