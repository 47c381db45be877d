// The order popup's Increments and Settings pages and the ticket's Routes and design pages in
// the live web view with their own scripts: the modifier
// selects and the original layout, the venue Add and Delete, the route key rules and the
// replacing Add, the design swatch clicks. Each leaves a screenshot.
#include <gtest/gtest.h>

#include "tests/support/NeedsFacility.h"
#include "tests/support/WebEngineProcessEnd.h"
#include "tests/support/XvfbServer.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Business/marketdata/GlobalQuoteData.h"
#include "config/QVConfigCommandSettings.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigTrading.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/QtWindowBackend.h"
#include "ui/html/HtmlDoc.h"
#include "ui/html/HtmlLiveBackend.h"
#include "ui/html/HtmlStyle.h"
#include "ui/html/HtmlText.h"
#include "ui/orderentry/OE4DesignPage.h"
#include "ui/orderentry/OEConfigValues.h"
#include "ui/orderentry/OrderEntryRoutesPage.h"
#include "ui/orderentry/OrderPopupPages.h"

#include "tests/support/QuoteDataApplication.h"
#include "tests/support/LivePageFixture.h"

using nbui::orderentry::QVFormOrderPopupIncrements;
using nbui::orderentry::QVFormOrderPopupSettings;
using nbui::orderentry::QVFormWindowsOE4Design;
using nbui::orderentry::QVFormWindowsOrderEntryRoutes;
using nbui::orderentry::no_wnd_popup_config_embed;

using nbui::html::HTMLGetElementBackgroundColor;
namespace HtmlText = nbui::html::HtmlText;
using nbmarketdata::GlobalQuoteData;

namespace {

// Initialised before main runs, for the sake of the call. Nothing reads the value, hence the
// attribute.
[[maybe_unused]] const bool kEndsAsTheProgramDoes = nbtest::InstallWebEngineProcessEnd();

// Runs the pages with their scripts against the real web engine. The tests call script functions
// in the page and wait for the outcome, since a script's effect is not there as soon as it has
// been sent.
struct OrderEntryPagesLive : nbtest::LivePageFixture {
  void SetUp() override {
    LivePageFixture::SetUp();
    // A skipped test has no view to work with, so the rest of the setup is left out.
    if (Skipped()) return;
    config.Rights().UserRightsEquityCommands.Set(true, false);
    auto quotes = std::make_shared<GlobalQuoteData>();
    quotes->directBookNames = {"ARCA", "BATS", "NSDQ"};
    quoteApp.emplace(quotes);
  }
  // The pages go down with the base fixture first; the application they read quote data from must
  // last until then.
  void TearDown() override {
    LivePageFixture::TearDown();
    quoteApp.reset();
  }
  // The application whose quote data the pages read.
  std::optional<nbtest::QuoteDataApplication> quoteApp;
  // Creates a page, hands it to the fixture and waits for its load. The parent is added after the
  // caller's arguments, so the popup pages need none and the ticket's pages pass only the holder.
  template <class Page, class... Args>
  Page& Show(Args&&... args) {
    auto made = std::make_unique<Page>(std::forward<Args>(args)..., &parent);
    // The typed reference is taken before the pointer moves to the fixture. It stays good because
    // the move changes the owner and not the object.
    Page& p = *made;
    page = std::move(made);
    page->Activate(0);
    EXPECT_TRUE(plat::GuiApplication::Instance()->RunUntil([&] { return page->loaded; }, 60000));
    return p;
  }
  // Gives an empty string when nothing could be read, which the waits use as a sign that the
  // select is not filled yet.
  std::string Selected(const char* id) {
    std::string v;
    Doc().GetSelectedValue<std::string>(id, v);
    return v;
  }
  // The text for a missing element is not the CSS value "none", so a wrong id is not mistaken for
  // a hidden block.
  std::string Display(const char* id) {
    auto e = Doc().GetElement(id);
    return e ? HtmlText::WideToUtf8(e->GetStyle("display")) : "<none>";
  }
  // Builds a direct call of the page's key handler with a made-up event. The browser itself types
  // nothing, so the text that appears in the field is the handler's doing; the event carries a
  // preventDefault because the handler may call it.
  static std::string Key(const char* handler, int code) {
    return std::string(handler) + "({type: 'keydown', keyCode: " + std::to_string(code) + ", preventDefault: function () {}});";
  }
  no_wnd_popup_config_embed holder{{}};
};

TEST_F(OrderEntryPagesLive, IncrementsModifierSelectsAndTheOriginalLayout) {
  // Set before the page is shown. Index 5 is the Shift+Alt step, which has no select of its own
  // and is reached through the modifier select; 700 is one of the listed share steps.
  config.CommandSettings()->sizeIncr[5].Set(700, false);
  Show<QVFormOrderPopupIncrements>();
  // An empty script only waits. Both the hidden input and the select must be filled before the
  // first script acts on them.
  ASSERT_TRUE(After("", [&] { return Text("share-shift-alt-lt-gt") == "700" && !Selected("select-share-lt-gt").empty(); }));
  Shot("popup-increments.png");
  // The chosen modifier shows its hidden step; a new value goes into that modifier's input only.
  EXPECT_TRUE(After("var m = document.getElementById('select-shares-addl-modifiers'); m.value = '2'; ShareModifierChosen();",
                    [&] { return Selected("select-share-addl-modifiers-vals") == "700"; }))
      << Selected("select-share-addl-modifiers-vals");
  // Option 6, counted from 0, is 0.05 in the fixed price list: 98, 0.0001, 0.001, 0.01, 0.02,
  // 0.04, 0.05. Reordering that list breaks this step.
  EXPECT_TRUE(After("var m = document.getElementById('select-price-addl-modifiers'); m.value = '2';"
                    " var v = document.getElementById('select-price-addl-modifiers-vals'); v.value = v.options[6].value;"
                    " PriceModifierValue();",
                    [&] { return Text("price-shift-alt-left-right") == "0.05"; }))
      << Text("price-shift-alt-left-right");
  EXPECT_NE(Text("price-alt-left-right"), "0.05");
  EXPECT_TRUE(After("var c = document.getElementById('use-origninal-nb-increments'); c.checked = true; OriginalToggled();",
                    [&] { return Display("nb-original-shares") == "block" && Display("new-shares-increments") == "none"; }));
  Shot("popup-increments-original.png");
  // Saves straight from the page without a dialog. The price chosen before the layout was switched
  // must still be stored: the original layout replaces the share block only.
  page->PassValues(&config);
  EXPECT_EQ(config.CommandSettings()->priceIncr[5].value, 0.05);
  EXPECT_TRUE(config.CommandSettings()->IncrOrgKeyboard.value);
}

// Adding takes a venue out of the select and puts it into the list, deleting does the reverse, so
// a venue is in one of the two at a time.
TEST_F(OrderEntryPagesLive, SettingsVenuesAddAndDelete) {
  Show<QVFormOrderPopupSettings>();
  // The three names come from the quote data set up by the fixture; with nothing stored yet, none
  // of them is held back.
  ASSERT_TRUE(After("", [&] { return Children("ecn-shares-select").size() == 3; }));
  EXPECT_TRUE(After("document.getElementById('ecn-shares-select').value = 'BATS'; AddVenue();",
                    [&] { return Children("ecn-scroll-multiselect") == std::vector<std::string>{"BATS"}; }));
  EXPECT_EQ(Children("ecn-shares-select"), (std::vector<std::string>{"ARCA", "NSDQ"}));
  // Two checks share one script: a second venue, and a repeat choice of 4, which opens the block
  // for the custom amount.
  EXPECT_TRUE(After("document.getElementById('ecn-shares-select').value = 'NSDQ'; AddVenue();"
                    " document.getElementById('ecn-repeating-cmd').value = '4';"
                    " ScrollChosen('ecn-repeating-cmd', 'ecn-rep-custom-div');",
                    [&] { return Children("ecn-scroll-multiselect").size() == 2 && Display("ecn-rep-custom-div") == "block"; }));
  Shot("popup-settings.png");
  // The empty object stands in for the mouse event and carries no modifier keys, so this is a
  // plain click that selects the first item, BATS.
  EXPECT_TRUE(After("liclick(document.getElementById('ecn-scroll-multiselect').children[0], {}); DeleteVenue();",
                    [&] { return Children("ecn-scroll-multiselect") == std::vector<std::string>{"NSDQ"}; }));
  EXPECT_EQ(Children("ecn-shares-select"), (std::vector<std::string>{"ARCA", "BATS"})) << "back in name order";
  page->PassValues(&config);
  // The list is read back from the document, so the deleted BATS leaves no entry behind.
  ASSERT_EQ(config.CommandSettings()->IncrECNs.GetMap().size(), 1u);
  EXPECT_EQ(config.CommandSettings()->IncrECNs.GetMap().begin()->second->value, "NSDQ");
}

// The stored venues come up selectable by a click, as the ones added on the page do: one can
// be moved and one deleted.
TEST_F(OrderEntryPagesLive, SettingsStoredVenuesAreSelectedByAClick) {
  config.CommandSettings()->IncrECNs.Assign({{0, "ARCA"}, {1, "BATS"}});
  Show<QVFormOrderPopupSettings>();
  ASSERT_TRUE(After("", [&] { return Children("ecn-scroll-multiselect") == std::vector<std::string>{"ARCA", "BATS"}; }));
  // The start of a script expression; each use below adds the index and the action. It is
  // evaluated anew each time, so an index refers to the order at that moment.
  const std::string item = "document.getElementById('ecn-scroll-multiselect').children";
  // Item 1 is BATS, and a shift of -1 moves it in front of ARCA. Without a click handler on the
  // stored items nothing would be selected and the order would stay.
  EXPECT_TRUE(After(item + "[1].click(); ShiftOptions('ecn-scroll-multiselect', -1);",
                    [&] { return Children("ecn-scroll-multiselect") == std::vector<std::string>{"BATS", "ARCA"}; }))
      << "the clicked venue moves up";
  // After the move item 1 is ARCA. BATS was selected a moment ago, so this also shows that a click
  // replaces the earlier selection; otherwise both would go.
  EXPECT_TRUE(After(item + "[1].click(); DeleteVenue();",
                    [&] { return Children("ecn-scroll-multiselect") == std::vector<std::string>{"BATS"}; }))
      << "only the clicked venue goes";
  page->PassValues(&config);
  ASSERT_EQ(config.CommandSettings()->IncrECNs.GetMap().size(), 1u);
  EXPECT_EQ(config.CommandSettings()->IncrECNs.GetMap().begin()->second->value, "BATS");
}

TEST_F(OrderEntryPagesLive, RoutesKeyRulesAndAnAddThatReplaces) {
  // The route that the last step replaces. It shares its contra XYZ with the one added there.
  config.Trading().OEWRoute.Set({"ARCA,XYZ"}, false);
  Show<QVFormWindowsOrderEntryRoutes>(&holder);
  // The element is looked up before its children are counted, because the wait also runs while the
  // document may not have it yet.
  ASSERT_TRUE(After("", [&] { return Doc().GetElement("CustomRoutes") && Doc().GetElement("CustomRoutes")->Children().size() == 1; }));
  // Declares m and c in the page's global scope. The AddRoute script further down uses them
  // without declaring them, so it depends on one of these scripts having run first.
  const std::string focus = "var m = document.getElementById('CustomCustomRoutesMarket'); m.focus();"
                            " var c = document.getElementById('CustomCustomRoutesContra');";
  // Key codes 78 and 49 are N and 1. The market takes letters only, so the digit is refused.
  EXPECT_TRUE(After(focus + Key("validateMarket", 78) + Key("validateMarket", 49),
                    [&] { return Text("CustomCustomRoutesMarket") == "N"; }))
      << Text("CustomCustomRoutesMarket");
  // Five keys, N 1 2 3 4: digits are taken here, but the 4 is refused because the field is full.
  EXPECT_TRUE(After(focus + " c.focus();" + Key("validateType", 78) + Key("validateType", 49) + Key("validateType", 50) +
                        Key("validateType", 51) + Key("validateType", 52),
                    [&] { return Text("CustomCustomRoutesContra") == "N123"; }))
      << "four at most: " << Text("CustomCustomRoutesContra");
  // A contra can have one route. Adding NSDQ for XYZ therefore leaves one item with the new
  // market, not two.
  EXPECT_TRUE(After("m.value = 'NSDQ'; c.value = 'XYZ'; AddRoute(m, c, document.getElementById('CustomRoutes'));",
                    [&] {
                      std::vector<std::string> markets;
                      Doc().GetChildAttributes("CustomRoutes", "market", markets);
                      return markets == std::vector<std::string>{"NSDQ"};
                    }));
  Shot("oe-routes.png");
  page->PassValues(&config);
  // The old ARCA entry must be gone from the set as well, since the two entries differ as text and
  // could otherwise both be stored.
  EXPECT_EQ(config.Trading().OEWRoute.value, (std::set<std::string>{"NSDQ,XYZ"}));
}

TEST_F(OrderEntryPagesLive, DesignSwatchClicksAndSideColours) {
  auto& design = Show<QVFormWindowsOE4Design>(&holder);
  // Takes the place of the colour dialog, which would wait for a user. It answers through the
  // reference, as a dialog closed with OK would.
  design.runColorDialog = [](COLORREF& colour, const std::string&) { colour = 0x204060; };
  ASSERT_TRUE(After("", [&] { return Display("sidecolorsdiv") == "none"; }));
  Shot("oe-design.png");
  // The click travels from the page's script to the host, through the replaced dialog and into the
  // holder, with no explicit save by the test.
  EXPECT_TRUE(After("document.getElementById('bgcolordiv').click();",
                    [&] { return (holder.BGC.value.value & 0xFFFFFF) == 0x204060u; }))
      << std::hex << holder.BGC.value.value;
  EXPECT_TRUE(After("document.getElementById('usesidecolors').click();",
                    [&] { return holder.USC.value && Display("sidecolorsdiv") == "block"; }));
  COLORREF cell = 0;
  // The sample cell has to follow the switch to side colours. It is compared with the holder's own
  // buy set and not with a fixed colour, so the defaults may change.
  EXPECT_TRUE(HTMLGetElementBackgroundColor(Doc().GetElement("c2").get(), cell));
  EXPECT_EQ(cell, holder.BSC.value.colors[0]) << std::hex << cell << " no window: the buy side's background";
  Shot("oe-design-sides.png");
}

}  // namespace
