// The complex order window's "Style" and "Defaults" pages on the headless page host: the
// window's colours and fonts into the page and back, Cancel putting back what the page found,
// the defaults' lists, the auto-update rule, the zero quantity that blocks closing, the save
// of the eleven settings, and the style exchanged as a named style.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/QVConfigOptionDefaults.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigStyle.h"
#include "config/QVConfigTrading.h"
#include "tests/ui/options/OptionPageFixture.h"
#include "tests/ui/options/SyncHookPages.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/html/HtmlDoc.h"
#include "ui/html/HtmlResources.h"
#include "ui/html/HtmlStyle.h"
#include "ui/html/HtmlText.h"
#include "ui/html/NBHTMLControl.h"
#include "ui/options/coe/COESettingsPages.h"
#include "ui/options/coe/NBComplexOptionOrderEntryWnd.h"
#include "ui/settings/QVFormWindows.h"
#include "ui/settings/QVOptionsDlg.h"
#include "tests/support/TestWindowContext.h"

using nbui::frame::LayoutCOE;
using nbui::frame::SettingsPageList;

using nbui::grid::Tp;
using nbconfig::QVConfigOptionDefaults;
using nbconfig::StyleSpec;
using nbconfig::kChainAsk;
using nbconfig::rgb_color;
using plat::RECT;
using nbrt::StrandPtr;
using nbui::html::ComPtr;
using nbui::html::HTMLGetElementBackgroundColor;
using nbui::html::HTMLGetElementFont;
using nbui::html::HTMLSetElementFont;
using nbui::html::HtmlColorText;
using nbui::html::HtmlDoc;
using nbui::html::HtmlElement;
using nbui::html::HtmlElementCollection;
using nbui::options::COEDefaultsSettingsPage;
using nbui::options::COEStyleSettingsPage;
using nbui::options::NBComplexOptionOrderEntryImpl;
using nbui::options::NBComplexOptionOrderEntryWnd;
using nbui::options::QVFormWindowsCOEDefsHTML;
using nbui::options::QVFormWindowsCOEStyle;
using nbui::settings::OpenPathItem;
using nbui::settings::QVFormWindowPage;
using nbui::settings::QVFormWindows;
using nbui::settings::QVOptionsDlg;
namespace HtmlText = nbui::html::HtmlText;

namespace coepagestest {
namespace {

// A real order window on the fake window layer, from which a test opens one settings page at a
// time; host, config, fake and page come from the base fixture. The style page writes into
// window->impl and the defaults page into config, so the tests look for results there and not only
// in the page.
struct COEPages : optiontest::OptionPages {
  std::unique_ptr<NBComplexOptionOrderEntryWnd> window;

  COEPages() {
    plat::GuiApplication::EnsureCreated();
    config.Style()->AddBuiltInStyles();
    // The source is a static of the window class and outlives this fixture, so the destructor has
    // to clear it. Here it hands every window an empty strand.
    NBComplexOptionOrderEntryWnd::DrawStrandSource() = [](nbbusiness::Application*) { return StrandPtr(); };
    CreateHost();
    window = std::make_unique<NBComplexOptionOrderEntryWnd>(nbtest::TestContext());
    auto kind = std::make_shared<LayoutCOE>();
    kind->parentWindow = &host;
    kind->rect = RECT{0, 0, 900, 500};
    window->Create(kind);
    fake.Pump();
  }
  // The page was opened on the window, so it is released before the window it refers to.
  // DestroyWindow runs only while a handle exists, which lets a fixture whose window was never
  // created, or is already destroyed, go down without a second destroy.
  ~COEPages() override {
    page.reset();
    if (window && window->GetSafeHwnd()) window->DestroyWindow();
    window.reset();
    fake.Pump();
    NBComplexOptionOrderEntryWnd::DrawStrandSource() = nullptr;
  }
  template <class Page>
  Page& Open() {
    return OpenOn<Page>(*window);
  }
  // The settings dialog opened on the window's Defaults page (its Windows tab), the page loaded;
  // doc is the page's document.
  void OpenDefaultsInTheDialog(std::unique_ptr<QVOptionsDlg>& d, HtmlDoc& doc) {
    // The caller owns the dialog through d and must keep it while it uses doc. The ASSERT macros
    // only return from this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE; otherwise a
    // failure here would let the test go on with an empty document.
    d = std::make_unique<QVOptionsDlg>(QVOptionsDlg::kWindows, &host, &config, nullptr);
    // The path names the window by pointer and then its page by caption, so the text has to match
    // the caption that CreateSettingsForm gives the page.
    d->SetOpenPath({{OpenPathItem::Kind::Window, window.get()}, {OpenPathItem::Kind::Page, nullptr, "Defaults"}});
    ASSERT_TRUE(d->Create(QVOptionsDlg::kTemplate, &host));
    auto& tab = dynamic_cast<QVFormWindows&>(*d->currentPage);
    auto* shown = dynamic_cast<QVFormWindowPage*>(tab.currentPage.get());
    ASSERT_NE(shown, nullptr);
    auto* defaults = dynamic_cast<COEDefaultsSettingsPage*>(shown->page.get());
    ASSERT_TRUE(defaults && defaults->form);
    QVFormWindowsCOEDefsHTML& form = *defaults->form;
    // The page loads asynchronously. The wait is limited to 50 rounds, so a page that never loads
    // fails at the next assertion instead of hanging the run.
    for (int i = 0; i < 50 && !form.loaded; ++i) plat::DrainThreadQueue(100);
    ASSERT_TRUE(form.loaded);
    ComPtr<HtmlElementCollection> all;
    ASSERT_TRUE(form.GetAllElements(all));
    doc = HtmlDoc(all);
  }
  HtmlElement::Ptr Element(const char* id) { return Doc().GetElement(id).shared(); }
  void Click(const char* id) { page->control.Document()->Click(Element(id)); }
  // Keeps the list's own order, so comparing the result with a vector checks the order of the
  // choices as well as their texts.
  std::vector<std::string> OptionTexts(const char* id) {
    std::vector<std::string> out;
    for (const auto& o : Element(id)->Options()) out.push_back(HtmlText::WideToUtf8(o->TextContent()));
    return out;
  }
  COLORREF Background(const char* id) {
    // The result of the call is not looked at. The start value has its high byte set and equals no
    // colour these tests expect, so an element whose colour cannot be read fails the comparison.
    COLORREF c = 0xFF000000;
    HTMLGetElementBackgroundColor(Element(id).get(), c);
    return c;
  }
};

// The three values are set before the page opens, because what the page finds at that moment is
// both what it shows and what Cancel restores.
TEST_F(COEPages, StyleShowsTheWindowsColoursAndFontsAndCancelPutsBackWhatItFound) {
  NBComplexOptionOrderEntryImpl& m = *window->impl;
  m.backColor.Set(rgb_color(0x102030), true);
  m.headerBackColor.Set(rgb_color(0x405060), true);
  m.textFontFace.Set("Tahoma", true);
  auto& p = Open<QVFormWindowsCOEStyle>();
  // The picker elements and the sample cells have to agree: b1 repeats the window's background,
  // while b6 and c4 repeat the header's.
  EXPECT_EQ(Background("bgcolordiv"), 0x102030u);
  EXPECT_EQ(Background("b1"), 0x102030u);
  EXPECT_EQ(Background("b6"), 0x405060u);
  EXPECT_EQ(Background("c4"), 0x405060u);
  std::string face, style, weight;
  double size = 0;
  ASSERT_TRUE(HTMLGetElementFont(Element("textfontdiv").get(), face, size, style, weight));
  EXPECT_EQ(face, "Tahoma");
  // Filling wrote nothing back.
  EXPECT_EQ(m.backColor.value.value, 0x102030u);

  // Two picks, each at once in the window; Cancel goes back to the values at creation.
  std::string asked;
  // Stands in for the modal colour dialog, which would block the test. The pick goes back through
  // the reference, and the caption is kept to show which colour the page asked for.
  p.runColorDialog = [&](COLORREF& colour, const std::string& caption) {
    asked = caption;
    colour = 0x0000FF;
  };
  Click("bgcolordiv");
  EXPECT_EQ(asked, "background");
  EXPECT_EQ(m.backColor.value.value, 0x0000FFu);
  p.runColorDialog = [](COLORREF& colour, const std::string&) { colour = 0x00FF00; };
  Click("txtcolordiv");
  EXPECT_EQ(m.textColor.value.value, 0x00FF00u);
  // A sample whose style is not "italic" saves italic off; its weight "bold" saves bold.
  m.textFontItalic.Set(true, true);
  // Changing the sample's font is enough for the window to follow; no save is called. Italic was
  // switched on in the window just before, so the false below can only come from the page writing
  // it.
  HTMLSetElementFont(Element("textfontdiv").get(), "Verdana", 11, "oblique", "bold");
  EXPECT_EQ(m.textFontFace.value, "Verdana");
  EXPECT_FALSE(m.textFontItalic.value);
  EXPECT_TRUE(m.textFontBold.value);
  EXPECT_TRUE(p.OKToCancel());
  EXPECT_EQ(m.backColor.value.value, 0x102030u);
  // This test never set the text colour itself, so white is simply what the window held when the
  // page opened. Cancel therefore also restores values that were left at their defaults.
  EXPECT_EQ(m.textColor.value.value, 0xFFFFFFu);
  EXPECT_EQ(m.textFontFace.value, "Tahoma");
  EXPECT_FALSE(m.textFontBold.value);
}

TEST_F(COEPages, TheStyleGoesOutAsANamedStyleAndComesBackUnchanged) {
  NBComplexOptionOrderEntryImpl& m = *window->impl;
  m.labelFontFace.Set("Courier", true);
  m.headerFontSize.Set(Tp(11), true);
  m.accentColor.Set(rgb_color(0x123456), true);
  StyleSpec spec;
  window->ReadStyle(&spec);
  // One window's values are spread over several parts of the style: the label font goes to
  // orderEntry, the header size and the accent colour to columned, the latter under the name
  // special.
  EXPECT_EQ(spec.orderEntry.labelFace, "Courier");
  EXPECT_EQ(spec.columned.headerSize, 11);
  EXPECT_EQ(spec.columned.special, 0x123456u);
  EXPECT_EQ(spec.chart.background, 0u);
  std::vector<std::string> before;
  // The values are compared as the text they are stored as. Both loops must use the same keys in
  // the same order, since the two vectors are compared position by position.
  for (const char* key : {"LFNN", "LFNS", "FNN", "HFNS", "BGC", "AC", "IC"}) before.push_back(window->FindValue(key)->ToText());
  window->WriteStyle(&spec);
  std::vector<std::string> after;
  for (const char* key : {"LFNN", "LFNS", "FNN", "HFNS", "BGC", "AC", "IC"}) after.push_back(window->FindValue(key)->ToText());
  EXPECT_EQ(after, before);
  // An unchanged round trip would also pass if WriteStyle did nothing. Changing one colour and
  // finding it in the window shows that the write takes effect.
  spec.chart.good = 0x00AA00;
  window->WriteStyle(&spec);
  EXPECT_EQ(m.goodColor.value.value, 0x00AA00u);
}

TEST_F(COEPages, DefaultsOfferTheirListsAndShowTheStoredChoices) {
  QVConfigOptionDefaults& o = *config.OptionDefaults();
  config.Trading().OptionMarkets.value = "SMRT,CBOE";
  config.Trading().ComplexOptionMarkets.value = "ISE";
  // Taken away before the page opens, since the page builds its time-in-force list from the right:
  // GTC must be missing from the list checked below.
  config.Rights().UserRightsAllowGTCOrders.value = false;
  o.COEDefltMode.value = 1;
  // The stored numbers choose the radio buttons: 2 on the buy side checks buymid and -1 on the
  // sell side checks sellnone. The save test covers two more, 1 for the ask and 3 for the last
  // price.
  o.COEDefltBuyPriceX2.value = 2;
  o.COEDefltSellPriceX2.value = -1;
  o.COEDefltTIF.value = 99998;
  o.COEDefltMkt.value = "CBOE";
  Open<QVFormWindowsCOEDefsHTML>();
  EXPECT_EQ(OptionTexts("options_market"), (std::vector<std::string>{"SMRT", "CBOE"}));
  EXPECT_EQ(OptionTexts("coptions_market"), (std::vector<std::string>{"ISE"}));
  EXPECT_EQ(OptionTexts("order_type"), (std::vector<std::string>{"Limit", "Market", "Stop", "Stop Limit"}));
  EXPECT_EQ(OptionTexts("tif"), (std::vector<std::string>{"IOC", "3 minutes", "1 hour", "FOK", "Day", "Market Day"}));
  std::string route;
  EXPECT_TRUE(Doc().GetSelectedValue<std::string>("options_market", route));
  EXPECT_EQ(route, "CBOE");
  long tif = 0;
  EXPECT_TRUE(Doc().GetSelectedValue<long>("tif", tif));
  // The list is matched by the stored number and not by its caption, so 99998 has to come back
  // exactly as it was stored.
  EXPECT_EQ(tif, 99998);
  EXPECT_TRUE(IsChecked("single"));
  EXPECT_FALSE(IsChecked("multi"));
  EXPECT_TRUE(IsChecked("buymid"));
  EXPECT_TRUE(IsChecked("sellnone"));
  EXPECT_FALSE(IsChecked("buybid"));
  // With the right granted the list ends in GTC, whose stored number is 99996. The static function
  // is asked directly, so no second page has to be opened.
  EXPECT_EQ(QVFormWindowsCOEDefsHTML::TifChoices(true).back(), (std::pair<std::string, int32_t>{"GTC", 99996}));
}

TEST_F(COEPages, AutoUpdateNeedsAQuotedSideAndAZeroQuantityBlocksClosing) {
  QVConfigOptionDefaults& o = *config.OptionDefaults();
  o.COEDefltAutoUpdate.value = true;
  auto& p = Open<QVFormWindowsCOEDefsHTML>();
  ASSERT_TRUE(IsChecked("autoupdate"));
  // The last price does not count as a quoted side. After this click only the sell side keeps
  // auto-update on, and choosing none there as well clears the box.
  Click("buylast");
  EXPECT_TRUE(IsChecked("autoupdate")) << "the sell side still takes the bid";
  Click("sellnone");
  EXPECT_FALSE(IsChecked("autoupdate"));
  EXPECT_TRUE(o.COEDefltAutoUpdate.value) << "nothing is written before the save";

  Element("quantity")->SetValue(u"0");
  EXPECT_FALSE(p.OKToCloseOut());
  // The message is shown by giving its element another colour, so the test reads the colour and
  // not whether the element exists.
  EXPECT_EQ(HtmlText::WideToUtf8(Element("error_msg")->GetStyle("color")), HtmlColorText(QVFormWindowsCOEDefsHTML::kErrorShown));
  Element("quantity")->SetValue(u"3");
  EXPECT_TRUE(p.OKToCloseOut());
}

TEST_F(COEPages, SavingWritesTheElevenSettingsAndAChainDoubleClickEmptiesItsCommands) {
  QVConfigOptionDefaults& o = *config.OptionDefaults();
  config.Trading().OptionMarkets.value = "SMRT,CBOE";
  config.Trading().ComplexOptionMarkets.value = "SMRT,ISE";
  // One command is stored in advance, so that the save has something to empty.
  o.OL2ChainDblClickCommands.Put(kChainAsk, "Buy");
  struct Case {
    bool chainDoubleClick;
    size_t commandsLeft;
  };
  // The order of the cases matters, because both rounds share one configuration. The first must
  // leave the command in place; if the emptying case ran first, nothing would be left for the
  // other to keep.
  for (const Case& c : {Case{false, 1}, Case{true, 0}}) {
    auto& p = Open<QVFormWindowsCOEDefsHTML>();
    Doc().SelectValue<std::string>("options_market", "CBOE");
    Doc().SelectValue<std::string>("coptions_market", "ISE");
    Doc().SelectValue<std::string>("order_type", "Stop");
    Doc().SelectValue<long>("tif", 0);
    Element("quantity")->SetValue(u"0");
    Click("buyask");
    Click("selllast");
    Click("single");
    // A click toggles the box. Clearing it first when it is set makes the next click end in the
    // checked state in both rounds, though the second round opens with the value the first one
    // saved.
    if (IsChecked("ordermode")) Click("ordermode");
    Click("ordermode");
    if (IsChecked("chaindblclk") != c.chainDoubleClick) page->control.Document()->Click(Doc().GetElement("chaindblclk").shared());
    // Saves directly, without asking OKToCloseOut first. That is how the zero quantity gets as far
    // as the save, where it becomes 1.
    p.PassValues(&config);
    EXPECT_EQ(o.COEDefltQty.value, 1u) << "a zero quantity is stored as 1";
    EXPECT_EQ(o.COEDefltMkt.value, "CBOE");
    EXPECT_EQ(o.COEDefltCMkt.value, "ISE");
    EXPECT_EQ(o.COEDefltOrderType.value, "Stop");
    EXPECT_EQ(o.COEDefltTIF.value, 0u);
    EXPECT_EQ(o.COEDefltBuyPriceX2.value, 1);
    EXPECT_EQ(o.COEDefltSellPriceX2.value, 3);
    EXPECT_EQ(o.COEDefltMode.value, 1u);
    EXPECT_TRUE(o.COEDefltResetOrder.value);
    EXPECT_EQ(o.COEChainAddDblClick.value, c.chainDoubleClick);
    EXPECT_EQ(o.OL2ChainDblClickCommands.Size(), c.commandsLeft);
  }
}

// Each entry pairs a caption with its page. The size is asserted first because the checks index
// the first two entries; the base pages after them are not looked at.
TEST_F(COEPages, TheSettingsBookOffersDefaultsThenStyleBeforeTheBasePages) {
  const SettingsPageList pages = window->CreateSettingsForm();
  ASSERT_GE(pages.size(), 2u);
  EXPECT_EQ(pages[0].first, "Defaults");
  EXPECT_EQ(pages[1].first, "Style");
  EXPECT_NE(dynamic_cast<COEDefaultsSettingsPage*>(pages[0].second.get()), nullptr);
  EXPECT_NE(dynamic_cast<COEStyleSettingsPage*>(pages[1].second.get()), nullptr);
}

// The Defaults page as the settings dialog holds it (its Windows tab): the dialog's OK asks the
// shown page first, so a zero or empty quantity keeps the dialog open with the message shown.
TEST_F(COEPages, TheSettingsDialogsOKIsRefusedByAZeroDefaultQuantity) {
  QVFormWindows::Register();
  // Takes the tab's registration back even when an assertion ends the test early. It is declared
  // before the dialog, so the dialog is destroyed first and the registration goes afterwards.
  struct Restore {
    ~Restore() { QVOptionsDlg::RegisterPage(QVOptionsDlg::kWindows, nullptr); }
  } restore;
  QVConfigOptionDefaults& o = *config.OptionDefaults();
  // 7 differs from every quantity entered below and from the 1 that a zero is saved as, so a save
  // that slipped through would show.
  o.COEDefltQty.value = 7;
  std::unique_ptr<QVOptionsDlg> d;
  HtmlDoc doc;
  ASSERT_NO_FATAL_FAILURE(OpenDefaultsInTheDialog(d, doc));
  for (const char* refused : {"0", ""}) {
    doc.SetValue<std::string>("quantity", refused);
    // SendMessage returns only after the dialog has handled OK, so the checks can follow at once.
    // As the refused dialog stays open, doc can be used again for the next quantity.
    d->SendMessage(WM_COMMAND, QVOptionsDlg::kOK, 0);
    EXPECT_EQ(o.COEDefltQty.value, 7u) << "quantity \"" << refused << "\" keeps the dialog from saving";
    EXPECT_TRUE(d->GetSafeHwnd()) << refused;
    EXPECT_EQ(HtmlText::WideToUtf8(doc.GetElement("error_msg")->GetStyle("color")),
              HtmlColorText(QVFormWindowsCOEDefsHTML::kErrorShown));
  }
  doc.SetValue<std::string>("quantity", "25");
  d->SendMessage(WM_COMMAND, QVOptionsDlg::kOK, 0);
  EXPECT_EQ(o.COEDefltQty.value, 25u);
  if (d->GetSafeHwnd()) d->DestroyWindow();
}

// The close check reads the quantity as the view has it: a quantity cleared just before OK
// keeps the dialog from saving.
TEST_F(COEPages, TheZeroQuantityCheckWaitsForTheViewsLastKeys) {
  optiontest::SyncHookPages pages;
  QVConfigOptionDefaults& o = *config.OptionDefaults();
  o.COEDefltQty.value = 7;
  std::unique_ptr<QVOptionsDlg> d;
  HtmlDoc doc;
  ASSERT_NO_FATAL_FAILURE(OpenDefaultsInTheDialog(d, doc));
  doc.SetValue<std::string>("quantity", "25");
  // The field still holds 25 when OK is sent and is emptied only when the hook runs. A check that
  // read the quantity before that would see 25 and let the dialog save it.
  pages.onSync = [&doc] { doc.SetValue<std::string>("quantity", ""); };
  d->SendMessage(WM_COMMAND, QVOptionsDlg::kOK, 0);
  EXPECT_EQ(o.COEDefltQty.value, 7u) << "the cleared quantity keeps the dialog from saving";
  EXPECT_EQ(HtmlText::WideToUtf8(doc.GetElement("error_msg")->GetStyle("color")),
            HtmlColorText(QVFormWindowsCOEDefsHTML::kErrorShown));
  if (d->GetSafeHwnd()) d->DestroyWindow();
}

}  // namespace
}  // namespace coepagestest
