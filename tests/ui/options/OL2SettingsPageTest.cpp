// The options quote window's "Settings" page on the headless page host: the page filled from
// the settings, greeks kept hidden without their permission, nothing written until a save is
// asked, then every setting (the window's own call/put choice included) written, and every
// later watched change writing them again; a picked colour waits for the save.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigOptionDefaults.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigTrading.h"
#include "config/QuoteWindowSettings.h"
#include "platform/gui/DC.h"
#include "platform/gui/Edit.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/MessagePump.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/ui/options/OL2PageTestSupport.h"
#include "tests/ui/options/OptionWindowsTestSupport.h"
#include "tests/ui/options/SyncHookPages.h"
#include "ui/frame/main/IWindowManager.h"
#include "ui/html/HtmlDoc.h"
#include "ui/html/HtmlStyle.h"
#include "ui/html/HtmlResources.h"
#include "ui/html/HtmlText.h"
#include "ui/html/NBHTMLControl.h"
#include "ui/options/ComplexOrderWindow.h"
#include "ui/options/OL2SettingsPages.h"
#include "ui/options/OptLevel1Page.h"
#include "config/QVConfigSettings.h"
#include "ui/options/OptionsQuoteWnd.h"
#include "ui/settings/QVFormWindows.h"
#include "ui/settings/QVOptionsDlg.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::SettingsPage;
using nbui::frame::SettingsPageList;

using nbconfig::DefaultOptionL1Fields;
using nbconfig::l1Field;
using nbconfig::l1FieldList;
using nbconfig::rgb_color;
using plat::CDC;
using plat::CEdit;
using plat::IDOK;
using plat::POINT;
using plat::RECT;
using nbui::quote::L1FieldDlg;
using nbui::quote::L1LabelDlg;
using nbui::quote::L1LayoutEditor;
using nbui::quote::L1VSpaceDlg;
using nbui::html::ComPtr;
using nbui::html::HTMLGetElementBackgroundColor;
using nbui::html::HtmlDoc;
using nbui::html::HtmlElementCollection;
using nbui::options::OL2OESettingsPage;
using nbui::options::OL2SettingsPage;
using nbui::options::OptLevel1SettingsPage;
using nbui::options::ParseTypedWholeNumber;
using nbui::options::QVFormWindowsOL2OESettingsHTML;
using nbui::options::QVFormWindowsOL2SettingsHTML;
using nbui::options::QVFormWindowsOptLevel1;
using nbui::options::QVOptionsQuote;
using nbui::settings::OpenPathItem;
using nbui::settings::QVFormWindowPage;
using nbui::settings::QVFormWindows;
using nbui::settings::QVOptionsDlg;

namespace ol2settingstest {
namespace {

struct OL2SettingsPageTest : ol2test::OL2PageFixture {};

TEST_F(OL2SettingsPageTest, ThePageShowsTheSettingsAndGreeksStayHiddenWithoutTheirPermission) {
  struct Case {
    bool permitted;
    bool greeksAfterLoad;
  } cases[] = {{false, false}, {true, true}};
  // The case without the permission has to come first, because the permission is added to the
  // shared configuration and is not taken away between passes.
  for (const Case& c : cases) {
    if (c.permitted) config.Rights().MarketPerm.value.insert("GREEKS");
    // The settings are set again in each pass, since loading the page can change them: without the
    // permission the load turns OpLvl2GreeksVisible from true to false, and the second pass needs
    // it true again.
    O().OpLvl2GreeksVisible.value = true;
    O().OpLvl2PositionsVisible.value = true;
    O().OpLvl2PriceSequence.value = false;
    O().OpLvl2ShowOwnOrder.value = true;
    O().OpLvl2HiliteOwnOrderColor.value = rgb_color(0x123456);
    config.MMBoxes()->MMB_AutoFillOption.value = true;
    QVOptionsQuote* w = OpenWindow();
    ASSERT_NE(w, nullptr);
    auto& p = Open(*w);
    EXPECT_EQ(p.loadState, QVFormWindowsOL2SettingsHTML::kShown);
    EXPECT_EQ(O().OpLvl2GreeksVisible.value, c.greeksAfterLoad) << "switched off at the load: " << c.permitted;
    EXPECT_EQ(IsChecked("showgreeks"), c.greeksAfterLoad);
    EXPECT_EQ(IsChecked("hidegreeks"), !c.greeksAfterLoad);
    // Only some of these follow from values set above, such as alphaseq from a false
    // OpLvl2PriceSequence. The prints, ticket, hot-button and call/put states rely on what the
    // fixture's configuration starts with, so a changed default shows up here.
    for (const char* id : {"showprints", "showpositions", "showticket", "showhotbuttons", "autofillsymbol",
                           "defaultcallput_C", "orderhighlight", "alphaseq"})
      EXPECT_TRUE(IsChecked(id)) << id;
    for (const char* id : {"hideprints", "hidepositions", "defaultcallput_P", "priceseq", "dontautofillsymbol"})
      EXPECT_FALSE(IsChecked(id)) << id;
    COLORREF swatch = 0;
    HTMLGetElementBackgroundColor(Doc().GetElement("hlcolordiv").get(), swatch);
    EXPECT_EQ(swatch, 0x123456u);
    // Showing greeks without the permission flips straight back; nothing is written.
    Click("showgreeks");
    EXPECT_EQ(IsChecked("showgreeks"), c.permitted);
    EXPECT_EQ(O().OpLvl2GreeksVisible.value, c.greeksAfterLoad || c.permitted);
    // The page is dropped so that the next pass loads a new one from the settings it has just
    // changed. The window stays open until the fixture closes them all.
    page.reset();
  }
}

TEST_F(OL2SettingsPageTest, ASaveWritesEverySettingAndTheCallPutOfThisWindowOnly) {
  QVOptionsQuote* first = OpenWindow();
  QVOptionsQuote* second = OpenWindow();
  ASSERT_TRUE(first && second);
  auto& p = Open(*first);
  // Replaces the colour dialog, so the click on hlcolordiv returns at once with 0x00FF00 as the
  // picked colour and no modal window has to be driven.
  p.runColorDialog = [](COLORREF& colour, const std::string& caption) {
    EXPECT_EQ(caption, "the highlight");
    colour = 0x00FF00;
  };
  Click("hideprints");
  Click("defaultcallput_P");
  Click("alphaseq");
  Click("orderhighlight");
  Click("hlcolordiv");
  EXPECT_TRUE(O().OpLvl2PrintsVisible.value) << "nothing written before a save";
  EXPECT_EQ(O().OpLvl2HiliteOwnOrderColor.value.value, 0u) << "the picked colour waits for the save";
  // The call/put choice is checked on the window, where it is kept, and not in the option defaults
  // that hold the other settings.
  EXPECT_EQ(CallPut(*first), "C");
  // This first save also changes how the page behaves afterwards: before it, clicks change only
  // the document; after it, a watched click goes straight to the settings, as the showprints and
  // hideticket clicks below show.
  p.PassValues(&config);
  EXPECT_FALSE(O().OpLvl2PrintsVisible.value);
  EXPECT_FALSE(O().OpLvl2PriceSequence.value);
  EXPECT_TRUE(O().OpLvl2ShowOwnOrder.value);
  EXPECT_EQ(O().OpLvl2HiliteOwnOrderColor.value.value, 0x00FF00u);
  // The ticket controls have not been touched yet, so this is the shown state written by the save.
  // It also gives the later hideticket click a true value to turn to false.
  EXPECT_TRUE(O().OOEVisible.value);
  EXPECT_EQ(CallPut(*first), "P");
  EXPECT_EQ(CallPut(*second), "C") << "another window keeps its own";
  // Saved once, every watched change writes at once.
  Click("showprints");
  EXPECT_TRUE(O().OpLvl2PrintsVisible.value);
  Click("hideticket");
  EXPECT_FALSE(O().OOEVisible.value);
}

TEST_F(OL2SettingsPageTest, ThePageIsTheWindowsSettingsTab) {
  QVOptionsQuote* w = OpenWindow();
  ASSERT_NE(w, nullptr);
  const SettingsPageList pages = w->CreateSettingsForm();
  bool found = false;
  // A missing tab and a tab of the wrong type both leave the flag false. It is cleared before each
  // search so that an earlier hit cannot hide a later miss.
  for (const auto& [name, made] : pages)
    if (name == "Settings") found = dynamic_cast<OL2SettingsPage*>(made.get()) != nullptr;
  EXPECT_TRUE(found);
  found = false;
  for (const auto& [name, made] : pages)
    if (name == "OE Settings") found = dynamic_cast<OL2OESettingsPage*>(made.get()) != nullptr;
  EXPECT_TRUE(found);
  found = false;
  for (const auto& [name, made] : pages)
    if (name == "Layout") found = dynamic_cast<OptLevel1SettingsPage*>(made.get()) != nullptr;
  EXPECT_TRUE(found);
}

// A stored market no option carries is kept selectable (and kept by an untouched accept); a
// stored time in force that is not a choice (GTC without the right) shows "IOC" and is stored
// as 0; a stored order type not among the four shows "Limit" and is stored as such.
TEST_F(OL2SettingsPageTest, OrderDefaultsKeepAStoredMarketAndShowIocForAnUnlistedTif) {
  QVOptionsQuote* w = OpenWindow();
  ASSERT_NE(w, nullptr);
  struct Case {
    const char* markets;
    const char* market;
    bool gtcRight;
    uint32_t tif;
    std::vector<std::string> marketOptions, tifOptions;
    uint32_t shownTif;
    const char* orderType;
    // Case one lists only CITI but has SMRT stored, so SMRT is added behind it; 99996 is not
    // offered and becomes 0. Case two has the right, so 99996 is offered last and kept. Case three
    // has a listed market, which is not added twice, and its Trailing Stop falls back to Limit.
    // Case four turns the unlisted 42 into 0 and an empty order type into Limit.
    const char* shownType;
  } cases[] = {
      {"CITI", "SMRT", false, 99996, {"CITI", "SMRT"}, {"0", "180", "3600", "99997", "99999"}, 0, "Limit", "Limit"},
      {"CBOE,SMRT", "SMRT", true, 99996, {"CBOE", "SMRT"}, {"0", "180", "3600", "99997", "99999", "99996"}, 99996,
       "Stop Limit", "Stop Limit"},
      {"CBOE,SMRT", "CBOE", false, 99999, {"CBOE", "SMRT"}, {"0", "180", "3600", "99997", "99999"}, 99999,
       "Trailing Stop", "Limit"},
      {"CBOE", "CBOE", false, 42, {"CBOE"}, {"0", "180", "3600", "99997", "99999"}, 0, "", "Limit"},
  };
  const std::vector<std::string> types = {"Limit", "Market", "Stop", "Stop Limit"};
  for (const Case& c : cases) {
    // Everything a case needs is stored before Open, because the page builds its lists and
    // selections from the settings when it loads.
    config.Trading().OptionMarkets.value = c.markets;
    O().OOEDefltMkt.value = c.market;
    O().OOEDefltTIF.value = c.tif;
    config.Rights().UserRightsAllowGTCOrders.value = c.gtcRight;
    O().OOEDefltOrderType.value = c.orderType;
    auto& p = Open<QVFormWindowsOL2OESettingsHTML>(*w);
    EXPECT_EQ(OptionValues("options_market"), c.marketOptions) << c.markets;
    EXPECT_EQ(OptionValues("order_type"), types) << c.orderType;
    EXPECT_EQ(Selected("order_type"), c.shownType);
    EXPECT_EQ(OptionValues("tif"), c.tifOptions) << c.tif;
    EXPECT_EQ(Selected("options_market"), c.market);
    EXPECT_EQ(Selected("tif"), std::to_string(c.shownTif));
    // Nothing was edited, yet the save writes what the page shows and not what was stored. In the
    // last case the stored 42 is therefore replaced by 0, while the market comes back unchanged.
    p.PassValues(&config);
    EXPECT_EQ(O().OOEDefltMkt.value, c.market) << "an untouched accept keeps it";
    EXPECT_EQ(O().OOEDefltTIF.value, c.shownTif);
    EXPECT_EQ(O().OOEDefltOrderType.value, c.shownType);
    EXPECT_TRUE(O().OpLvl2AddToCOECurrentPage.value);
    page.reset();
  }
}

TEST_F(OL2SettingsPageTest, OrderDefaultsReadTheQuantityAsTypedAndStoreTheRadiosAndClickBits) {
  QVOptionsQuote* w = OpenWindow();
  ASSERT_NE(w, nullptr);
  O().OpLvl2DefaultToBid.value = true;
  O().OpLvl2DefaultToAsk.value = true;
  // 7 is 1 + 2 + 4, one bit for each of price, mkt and qty, so all three boxes start checked.
  O().OpLvl2SetOnClick.value = 7;
  O().OpLvl2AddToCOECurrentPage.value = false;
  auto& p = Open<QVFormWindowsOL2OESettingsHTML>(*w);
  EXPECT_TRUE(IsChecked("defask")) << "both set: the later one wins";
  EXPECT_FALSE(IsChecked("defbid"));
  for (const char* id : {"price", "mkt", "qty", "setqty", "cxlall", "buyright"}) EXPECT_TRUE(IsChecked(id)) << id;
  struct Quantity {
    const char* typed;
    bool leaves;
  } quantities[] = {{"", false}, {"0", false}, {"abc", false}, {" 12abc", true}, {"-3", true}, {"5", true}};
  // The close check goes by the whole number at the start of the text. Empty text, "0" and "abc"
  // yield no number or zero and are refused, while " 12abc" counts as 12 and passes. A negative
  // number such as -3 is not zero and passes too.
  for (const Quantity& q : quantities) {
    Type("quantity", q.typed);
    EXPECT_EQ(p.OKToCloseOut(), q.leaves) << "'" << q.typed << "'";
  }
  EXPECT_EQ(ParseTypedWholeNumber(" 12abc"), 12);
  Type("quantity", "12abc");
  // Each box starts checked, so one click clears its bit and the three together take 7 down to 0.
  for (const char* id : {"price", "mkt", "qty"}) Click(id);
  Click("cxllast");
  Click("buyleft");
  // The choice of neither side has to clear both flags, which were both stored as true.
  Click("defnone");
  p.PassValues(&config);
  EXPECT_EQ(O().OOEDefltQty.value, 12u);
  EXPECT_EQ(O().OpLvl2SetOnClick.value, 0u) << "all click bits off";
  EXPECT_FALSE(O().OpLvl2DefaultToBid.value);
  EXPECT_FALSE(O().OpLvl2DefaultToAsk.value);
  EXPECT_FALSE(O().OpLvl2CxlAll.value);
  EXPECT_FALSE(O().OpLvl2BuyRight.value);
  // It was stored as false and no control clicked here belongs to it: saving this page turns it on
  // by itself.
  EXPECT_TRUE(O().OpLvl2AddToCOECurrentPage.value);
  // Saved once, a watched change writes them all.
  Click("qty");
  // Only qty was switched back on, which shows that its bit is 4.
  EXPECT_EQ(O().OpLvl2SetOnClick.value, 4u);
  Type("quantity", "");
  // A watched click saves the whole page without going through OKToCloseOut, so the empty quantity
  // that the close check would refuse gets as far as the settings. There it becomes 1 and not 0.
  Click("defbid");
  EXPECT_EQ(O().OOEDefltQty.value, 1u) << "an empty quantity saved anyway is stored as 1";
  EXPECT_TRUE(O().OpLvl2DefaultToBid.value);
}

// Adds the Layout form and a scripted mouse to the settings fixture. A test opens the form with
// OpenLayout, finds a place in the template grid with Cell and moves a field with DragFrom.
struct OptLevel1PageTest : OL2SettingsPageTest {
  std::unique_ptr<QVFormWindowsOptLevel1> layout;
  std::vector<POINT> dragPath;

  // The screen resolution is static state shared by the process. It is fixed at 96 because Cell
  // counts in pixels and would miss its cells at another scale; the destructor sets it back to 0.
  OptLevel1PageTest() {
    CDC::SetScreenLogPixels(96);
    config.ApplyQuoteSettingsText();
  }
  ~OptLevel1PageTest() override {
    // The form goes first, while the resolution it was laid out with still holds and the base
    // fixture still has the window and the host.
    layout.reset();
    CDC::SetScreenLogPixels(0);
  }
  QVFormWindowsOptLevel1& OpenLayout(QVOptionsQuote& w) {
    layout = std::make_unique<QVFormWindowsOptLevel1>(w, &host);
    layout->Activate(0);
    // Takes the place of the modal drag: the popup is created, the fake mouse visits each point of
    // dragPath and the button is released, all inside this call. The lambda holds the fixture's
    // pointer and reads dragPath when it runs, so a path set after the form was opened still
    // counts.
    layout->editor.runDragPopup = [this](L1FieldDlg& popup) {
      ASSERT_TRUE(popup.CreateIndirect(&L1FieldDlg::Template()));
      for (POINT p : dragPath) fake.MoveMouse(p);
      fake.ReleaseButton();
      fake.Pump();
    };
    return *layout;
  }
  // Gives a screen point near the middle of a cell: a border of 3, then columns 68 wide and rows
  // 18 high, both counted from 0. Cell(3, 1) is left + 3 + 68 + 33 = left + 104 and top + 3 + 54 +
  // 8 = top + 65.
  POINT Cell(int row, int visibleColumn) {
    RECT t{};
    layout->GetDlgItem(L1LayoutEditor::kTemplateGrid)->GetWindowRect(&t);
    return POINT{t.left + 3 + 68 * visibleColumn + 33, t.top + 3 + 18 * row + 8};
  }
  void DragFrom(POINT start, std::vector<POINT> path) {
    // The path must be stored before the button goes down, because the press leads to the popup
    // that plays it. The release happens there too, which is why none follows here.
    dragPath = std::move(path);
    fake.MoveMouse(start);
    fake.PressButton();
    fake.Pump();
  }
};

using Labels = std::vector<std::string>;

TEST_F(OptLevel1PageTest, TheOptionsTemplateEditsLikeTheMontagesAndUseDefaultBringsBackAllLabels) {
  QVOptionsQuote* w = OpenWindow();
  ASSERT_NE(w, nullptr);
  auto& p = OpenLayout(*w);
  L1LayoutEditor& e = p.editor;
  EXPECT_EQ(e.RowLabels(0), (Labels{"LAST", "HI", "LO", "", ""}));
  EXPECT_EQ(e.RowLabels(1), (Labels{"CLOSE", "OPEN", "CHG", "", ""}));
  EXPECT_EQ(e.RowLabels(2), (Labels{"BID", "ASK", "VOL", "", ""}));
  EXPECT_EQ(e.list.GetCount(), 21);
  // A drag inside the template and an empty label, which the options page keeps.
  DragFrom(Cell(0, 0), {Cell(3, 1)});
  // LAST leaves its old cell empty and the rest of the row does not close up; it appears in row 3,
  // column 1, the cell it was dropped on.
  EXPECT_EQ(e.RowLabels(0), (Labels{"", "HI", "LO", "", ""}));
  EXPECT_EQ(e.RowLabels(3), (Labels{"", "LAST", "", "", ""}));
  e.runLabelDialog = [](std::string& label) {
    label.clear();
    return static_cast<INT_PTR>(IDOK);
  };
  // With an empty path, a drag begun by the double click's press ends where it started. The old
  // path would carry the field to Cell(3, 1) again.
  dragPath.clear();
  fake.MoveMouse(Cell(0, 1));
  fake.DoubleClick();
  fake.Pump();
  // The dialog changes the label of the field in the cell, not the cell. Row 0, column 1 holds HI,
  // the second catalogue entry, hence index 1.
  EXPECT_EQ(e.edit.catalogue.fields[1].label, "");
  fake.MoveMouse(Cell(1, 0));
  e.runLabelDialog = [](std::string& label) {
    label = "CLS";
    return static_cast<INT_PTR>(IDOK);
  };
  fake.DoubleClick();
  fake.Pump();
  EXPECT_EQ(e.RowLabels(1).front(), "CLS");
  p.OnUseDefault();
  EXPECT_EQ(e.RowLabels(0), (Labels{"LAST", "HI", "LO", "", ""}));
  EXPECT_EQ(e.RowLabels(1), (Labels{"CLOSE", "OPEN", "CHG", "", ""}));
  // The whole catalogue is compared and not just the visible rows, so labels of fields that are
  // not placed in the template are covered as well.
  EXPECT_EQ(e.edit.catalogue, DefaultOptionL1Fields()) << "all 21 labels back";
}

TEST_F(OptLevel1PageTest, LeavingThePageWritesTheOptionTextsAndRelaysOutEveryOptionsWindow) {
  QVOptionsQuote* w = OpenWindow();
  ASSERT_NE(w, nullptr);
  config.Settings().OptL1Flds.Set("OPTL1FLDS:1:1,2,3,4,5,6,7,8,9,0,0,0,N,N,Y,N,N,N", false);
  config.ApplyQuoteSettingsText();
  // A stored layout with its net imbalance place set: written back as 0.
  config.SetOptLevel1Layout("0,0,0,0,0,0,0,0,0,1,1,0,0,1,0,999,999,1,999,999,2,999,999,3,999,999,4,999,999,5,999,999,"
                            "6,999,999,7,999,999,8,999,999");
  auto& p = OpenLayout(*w);
  L1LayoutEditor& e = p.editor;
  // The label is changed directly in the editor's catalogue, which is what the label dialog edits
  // too. The drag then changes the placement, so a single close has both kinds of edit to write.
  e.edit.catalogue.fields[0].label = "PRICE";
  DragFrom(Cell(0, 0), {Cell(2, 2)});
  EXPECT_TRUE(p.OKToCloseOut());
  const std::string text = config.Settings().OptL1XFlds.value;
  // The tenth value after the prefix was 1 in the layout set above and is 0 here; the eleventh
  // keeps its 1.
  EXPECT_EQ(text.rfind("OPTL1XFLDS:1:0,0,0,0,0,0,0,0,0,0,1,", 0), 0u) << text;
  // The drag ended at Cell(2, 2), and that row and column, 2,2, now stand where the stored layout
  // had 0,0.
  EXPECT_NE(text.find(",2,2,1,2,999,999,"), std::string::npos) << text;
  // The prefix "OPTL1XFLDS:1:" is 13 characters long. The quote settings keep the layout without
  // it.
  EXPECT_EQ(config.QuoteSettings().optionLevel1Layout, text.substr(13));
  // The save goes to OptL1XFlds and leaves the OPTL1FLDS text exactly as it was set.
  EXPECT_EQ(config.Settings().OptL1Flds.value, "OPTL1FLDS:1:1,2,3,4,5,6,7,8,9,0,0,0,N,N,Y,N,N,N");
  const l1FieldList& stored = config.MMBoxes()->Opt_L1_XUserFieldsV1.value;
  ASSERT_EQ(stored.size(), 21u);
  // Field ids count from 1 while the list counts from 0, so index 0 holds id 1 and index 20 holds
  // id 21. Only the label changes; the field's name stays "Last".
  EXPECT_EQ(stored.fields[0], (l1Field{1, "Last", "PRICE"}));
  EXPECT_EQ(stored.fields[20].id, 21);
  // The window is given time on the fake clock and a pump before its captions are read, so the
  // test does not expect the new layout to be there the moment OKToCloseOut returns.
  fake.Advance(30);
  fake.Pump();
  ASSERT_FALSE(w->levelOneCaptions.empty());
  EXPECT_EQ(w->levelOneCaptions[0], "PRICE") << "the window laid out its level 1 area again";
}

// The window's pages as the settings dialog holds them (its Windows tab): the dialog's OK asks the
// shown page before it closes, so the Layout page commits its edits and an unusable default
// quantity keeps the dialog open on the OE Settings page.
TEST_F(OptLevel1PageTest, TheSettingsDialogsOKCommitsTheLayoutPageAndIsRefusedByAnEmptyDefaultQuantity) {
  QVFormWindows::Register();
  // The page registration is static and would carry over into later tests. Undoing it in a
  // destructor also covers an ASSERT that leaves the test early, and since this object is declared
  // before the dialogs it is destroyed after them.
  struct Restore {
    ~Restore() { QVOptionsDlg::RegisterPage(QVOptionsDlg::kWindows, nullptr); }
  } restore;
  QVOptionsQuote* w = OpenWindow();
  ASSERT_NE(w, nullptr);
  auto open = [&](const char* tabName) {
    auto d = std::make_unique<QVOptionsDlg>(QVOptionsDlg::kWindows, &host, &config, nullptr);
    // The path is set before Create so that the dialog comes up on the wanted tab: first the
    // window, then the page by its tab name.
    d->SetOpenPath({{OpenPathItem::Kind::Window, w}, {OpenPathItem::Kind::Page, nullptr, tabName}});
    EXPECT_TRUE(d->Create(QVOptionsDlg::kTemplate, &host)) << tabName;
    return d;
  };
  // Goes down two levels: the dialog's current page must be the windows tab, or the reference cast
  // throws, and that tab's current page wraps the settings page wanted here. Null means that
  // something other than a window's page is shown.
  auto shownPage = [](QVOptionsDlg& d) -> SettingsPage* {
    auto& tab = dynamic_cast<QVFormWindows&>(*d.currentPage);
    auto* shown = dynamic_cast<QVFormWindowPage*>(tab.currentPage.get());
    return shown ? shown->page.get() : nullptr;
  };

  auto layoutDialog = open("Layout");
  auto* layoutPage = dynamic_cast<OptLevel1SettingsPage*>(shownPage(*layoutDialog));
  ASSERT_TRUE(layoutPage && layoutPage->form);
  layoutPage->form->editor.edit.catalogue.fields[0].label = "PRICE";
  layoutDialog->SendMessage(WM_COMMAND, QVOptionsDlg::kOK, 0);
  const l1FieldList& stored = config.MMBoxes()->Opt_L1_XUserFieldsV1.value;
  ASSERT_FALSE(stored.fields.empty());
  EXPECT_EQ(stored.fields[0].label, "PRICE") << "the layout page was committed by the OK";
  EXPECT_EQ(config.Settings().OptL1XFlds.value.rfind("OPTL1XFLDS:1:", 0), 0u) << config.Settings().OptL1XFlds.value;
  // An OK that closes the dialog may already have destroyed its window, so it is destroyed here
  // only if it still has a handle.
  if (layoutDialog->GetSafeHwnd()) layoutDialog->DestroyWindow();
  layoutDialog.reset();

  // 7 tells a refused save from one that went through: an empty quantity that is saved would be
  // stored as 1.
  O().OOEDefltQty.value = 7;
  auto defaultsDialog = open("OE Settings");
  auto* defaultsPage = dynamic_cast<OL2OESettingsPage*>(shownPage(*defaultsDialog));
  ASSERT_TRUE(defaultsPage && defaultsPage->form);
  QVFormWindowsOL2OESettingsHTML& form = *defaultsPage->form;
  // The document loads through the thread's message queue, so the queue has to run before the
  // controls can be used. The loop stops after 50 rounds, and a page that does not load fails the
  // next assertion instead of hanging.
  for (int i = 0; i < 50 && !form.loaded; ++i) plat::DrainThreadQueue(100);
  ASSERT_TRUE(form.loaded);
  ComPtr<HtmlElementCollection> all;
  ASSERT_TRUE(form.GetAllElements(all));
  HtmlDoc(all).SetValue<std::string>("quantity", "");
  defaultsDialog->SendMessage(WM_COMMAND, QVOptionsDlg::kOK, 0);
  EXPECT_EQ(O().OOEDefltQty.value, 7u) << "an empty quantity keeps the dialog from saving and closing";
  // The refused OK left the same dialog usable, so correcting the quantity and sending OK again is
  // enough to save.
  HtmlDoc(all).SetValue<std::string>("quantity", "25");
  defaultsDialog->SendMessage(WM_COMMAND, QVOptionsDlg::kOK, 0);
  EXPECT_EQ(O().OOEDefltQty.value, 25u);
  if (defaultsDialog->GetSafeHwnd()) defaultsDialog->DestroyWindow();
}

// The close check of the OE Settings page reads the quantity as the view has it: keys typed
// just before OK count.
TEST_F(OptLevel1PageTest, TheDefaultQuantityCheckWaitsForTheViewsLastKeys) {
  // Declared before the dialog, so it is in place when the page is made and outlives it.
  optiontest::SyncHookPages pages;
  QVOptionsQuote* w = OpenWindow();
  ASSERT_NE(w, nullptr);
  O().OOEDefltQty.value = 7;
  auto d = std::make_unique<QVOptionsDlg>(QVOptionsDlg::kWindows, &host, &config, nullptr);
  d->SetOpenPath({{OpenPathItem::Kind::Window, w}, {OpenPathItem::Kind::Page, nullptr, "OE Settings"}});
  ASSERT_TRUE(d->Create(QVOptionsDlg::kTemplate, &host));
  auto& tab = dynamic_cast<QVFormWindows&>(*d->currentPage);
  auto* shown = dynamic_cast<QVFormWindowPage*>(tab.currentPage.get());
  ASSERT_NE(shown, nullptr);
  QVFormWindowsOL2OESettingsHTML* form = dynamic_cast<OL2OESettingsPage&>(*shown->page).form.get();
  ASSERT_NE(form, nullptr);
  for (int i = 0; i < 50 && !form->loaded; ++i) plat::DrainThreadQueue(100);
  ASSERT_TRUE(form->loaded);
  ComPtr<HtmlElementCollection> all;
  ASSERT_TRUE(form->GetAllElements(all));
  const HtmlDoc doc(all);
  doc.SetValue<std::string>("quantity", "25");
  // When OK is sent the document still says 25, and it is emptied only once the check syncs with
  // the view. A check that read the quantity before syncing would accept 25 and store it in place
  // of 7.
  pages.onSync = [&doc] { doc.SetValue<std::string>("quantity", ""); };  // the quantity deleted just before OK
  d->SendMessage(WM_COMMAND, QVOptionsDlg::kOK, 0);
  EXPECT_EQ(O().OOEDefltQty.value, 7u) << "the emptied quantity keeps the dialog from saving";
  // The window goes while doc still exists, since the hook refers to it.
  if (d->GetSafeHwnd()) d->DestroyWindow();
}

// The window's "Layout" tab makes its form on the tab's own page: the form edits the
// configuration the window was made with, whichever one the process-wide pointer names.
TEST_F(OptLevel1PageTest, TheLayoutTabsFormEditsTheWindowsConfiguration) {
  QVOptionsQuote* w = OpenWindow();
  ASSERT_NE(w, nullptr);
  const SettingsPageList pages = w->CreateSettingsForm();
  // A plain pointer into the pages list, which keeps the page alive to the end of the test.
  OptLevel1SettingsPage* tab = nullptr;
  for (const auto& [name, made] : pages)
    if (name == "Layout") tab = dynamic_cast<OptLevel1SettingsPage*>(made.get());
  ASSERT_NE(tab, nullptr);
  nbconfig::QVConfig other("other", false, nbtest::QuietSectionHosts());
  // Points the process-wide configuration at another object just while the form is made. A form
  // that took its configuration from there would report &other below.
  nbconfig::QVConfig* const saved = std::exchange(nbconfig::QVConfig::current, &other);
  const bool made = tab->Create(tab->templateId, &host);
  nbconfig::QVConfig* const read = tab->form ? tab->form->Config() : nullptr;
  // Put back before any assertion: a failing ASSERT leaves the test, and the global pointer would
  // then name a local object that no longer exists.
  nbconfig::QVConfig::current = saved;
  ASSERT_TRUE(made);
  EXPECT_EQ(read, &config);
}

TEST_F(OptLevel1PageTest, TheOptionsLabelDialogTakesTheSeparatorsOutOfTheEditAndTakesAnEmptyLabel) {
  std::string label = "LAST";
  // The dialog works on the caller's string through the pointer. The checks below find label
  // changed after each edit, with no OK pressed.
  L1LabelDlg dlg(&label, nullptr, true);
  ASSERT_TRUE(dlg.CreateIndirect(&L1LabelDlg::Template()));
  auto* edit = dynamic_cast<CEdit*>(dlg.GetDlgItem(L1LabelDlg::kEdit));
  ASSERT_NE(edit, nullptr);
  // Selecting everything makes ReplaceSel replace the old text; otherwise the new text would be
  // inserted beside "LAST".
  edit->SetSel(0, -1);
  edit->ReplaceSel("A@B,");
  // Both '@' and ',' are dropped as the text arrives, from the edit as well as from the label. A
  // comma also separates the values in the stored level 1 texts, such as "OPTL1FLDS:1:1,2,3".
  EXPECT_EQ(edit->GetWindowTextString(), "AB");
  EXPECT_EQ(label, "AB");
  edit->SetSel(0, -1);
  edit->ReplaceSel("");
  EXPECT_EQ(label, "");
  // OK stays available with no text in the edit, so an empty label can be accepted.
  EXPECT_TRUE(dlg.GetDlgItem(IDOK)->IsWindowEnabled());
  int32_t spacing = 0;
  L1VSpaceDlg space(&spacing, nullptr, true);
  ASSERT_TRUE(space.CreateIndirect(&L1VSpaceDlg::Template()));
  EXPECT_TRUE(space.GetDlgItem(IDOK)->IsWindowEnabled()) << "an empty spacing is 0";
}

}  // namespace
}  // namespace ol2settingstest
