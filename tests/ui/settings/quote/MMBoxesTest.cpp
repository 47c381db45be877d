// The "MM Boxes" tab against the simulated configuration server: the container's sub-page
// order and saving, each HTML sub-page's fill and save rules with the mends (hidden integrate
// entries without their right dropped, stored options kept, non-finite differentials refused, black highlights kept,
// names escaped), and the requests that reach the server.
#include "config/QVConfig.h"
#include "ui/settings/quote/MMBoxesPages.h"
#include "ui/settings/quote/EqLevel1Page.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Business/marketdata/GlobalQuoteData.h"
#include "config/HighlightColors.h"
#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigRights.h"
#include "platform/gui/Shell.h"
#include "ui/html/HtmlStyle.h"
#include "tests/support/SettingsPageFixture.h"

using nbconfig::ColorLightness;
using nbconfig::HighlightValueForColor;
using nbconfig::QVConfig;
using nbconfig::QVConfigMMBoxes;
using nbconfig::ResolveHighlightColor;
using nbconfig::Value;

using plat::RECT;
using nbui::controls::QVTabButton;

using nbui::html::ComPtr;
using nbui::html::HTMLGetElementBackgroundColor;
using nbui::html::HtmlDoc;
using nbui::html::HtmlElementCollection;
using nbui::html::QVFormWindowsHtml;
using nbui::settings::BuildIntegrateRow;
using nbui::settings::FormatIncrement;
using nbui::settings::HighlightLineText;
using nbui::settings::IsPlainMarketName;
using nbui::settings::LevelOptionText;
using nbui::settings::MMBoxesSetupDialogs;
using nbui::settings::QVFormMMBoxes2;
using nbui::settings::QVFormMMBoxes2PriceLevelsHTML;
using nbui::settings::QVFormMMBoxes2QuotesHTML;
using nbui::settings::QVMMBoxes2HtmlPage;
using nbui::settings::QVOptionsDlg;
using nbui::settings::QVTabForm;
namespace HtmlText = nbui::html::HtmlText;

using nbmarketdata::GlobalQuoteData;

namespace {

using settingstest::SettingsPageFixture;

TEST(MMBoxesHelpers, IncrementsColoursAndNames) {
  // A level is an index into one of two scales. In the coarse scale 0 is 0.001 and the levels
  // tested above it are 0.01. In the fine scale levels 0 to 3 differ, 7 reads the same as 3, and
  // -1 means that the setting follows the price levels.
  struct Level {
    bool fine;
    int level;
    const char* text;
  };
  for (const Level& c : {Level{false, 0, "0.001"}, Level{false, 1, "0.01"}, Level{false, 3, "0.01"},
                         Level{true, 0, "0.01"}, Level{true, 1, "0.02"}, Level{true, 2, "0.05 (0.02)"},
                         Level{true, 3, "0.05"}, Level{true, 7, "0.05"}, Level{true, -1, "Same as Price Levels"}})
    EXPECT_EQ(LevelOptionText(c.fine, c.level), c.text) << c.fine << " " << c.level;
  // The argument is the number of steps in one unit of price: 1000 gives 1/1000 = 0.001 and 20
  // gives 1/20 = 0.05.
  EXPECT_EQ(FormatIncrement(1000), "0.001");
  EXPECT_EQ(FormatIncrement(20), "0.05");

  // Stored values below 15 are palette indices and values from 15 up are colours themselves, in
  // 0x00BBGGRR order. So 0 resolves to yellow and 3 to black, while 15 stays 15.
  struct Colour {
    uint32_t value, resolved;
  };
  for (const Colour& c : {Colour{0, 0x00FFFF}, Colour{3, 0x000000}, Colour{14, 0x484848}, Colour{15, 15},
                          Colour{0x123456, 0x123456}})
    EXPECT_EQ(ResolveHighlightColor(c.value), c.resolved) << c.value;
  // A picked colour keeps its look when stored: black as its palette entry, near-black reds as 15.
  for (const Colour& c : {Colour{0x000000, 3}, Colour{0x000005, 15}, Colour{0x00FFFF, 0}, Colour{0x123456, 0x123456}})
    EXPECT_EQ(ResolveHighlightColor(HighlightValueForColor(c.value)), c.value < 15 && c.value != 0 ? 15 : c.value)
        << c.value;
  // Black cannot be stored as its own value, because 0 would be read back as palette entry 0,
  // yellow. It is stored as index 3, which resolves to black.
  EXPECT_EQ(HighlightValueForColor(0), 3u);

  // The expected results fit the mean of the largest and smallest channel over 255. Pure red gives
  // 127.5 / 255 = 0.5 and just counts as light, 0x808080 gives 128 / 255 = 0.502, and 0x7F7F7F
  // gives 0.498 and counts as dark.
  struct Light {
    uint32_t colour;
    bool light;
  };
  for (const Light& c : {Light{0x000000, false}, Light{0xFFFFFF, true}, Light{0x0000FF, true}, Light{0x00FF00, true},
                         Light{0xFF0000, true}, Light{0x808080, true}, Light{0x7F7F7F, false}, Light{0x800000, false}})
    EXPECT_EQ(ColorLightness(c.colour) >= 0.5f, c.light) << std::hex << c.colour;
  EXPECT_FLOAT_EQ(ColorLightness(0xFFFFFF), 1.0f);

  // A market's name becomes part of element ids such as cb_ARCA and val_ARCA in the row built
  // below, so quotes, blanks and angle brackets, which would break the markup, must fail the
  // check, and so must an empty name.
  for (const char* good : {"ARCA", "EDG-X", "A.B_C"}) EXPECT_TRUE(IsPlainMarketName(good)) << good;
  for (const char* bad : {"", "A<B", "A\"B", "A B", "A'B"}) EXPECT_FALSE(IsPlainMarketName(bad)) << bad;
  const std::string row = BuildIntegrateRow("ARCA", 5, true);
  EXPECT_NE(row.find("id=\"cb_ARCA\" checked"), std::string::npos);
  EXPECT_NE(row.find("id=\"val_ARCA\" value=\"5\""), std::string::npos);
  // The stored name "<ALL>" is shown with square brackets, since angle brackets would be read as a
  // tag. Other names lose their raw '<' too, as the next check shows.
  EXPECT_EQ(HighlightLineText({"<ALL>", "ARCA", 0}), "[ALL] &nbsp &nbsp ARCA");
  EXPECT_EQ(HighlightLineText({"A<B", "X&Y", 0}).find('<'), std::string::npos);
}

std::atomic<int> g_beeps{0};

// Fixture for the tab inside the options dialog. A test logs in, changes stored values directly if
// it needs to, opens a sub-page through OpenSub, edits it and calls Ok(), then compares the
// configuration, the global quote record and the requests sent.
class MMBoxes : public SettingsPageFixture {
 protected:
  void SetUp() override {
    SettingsPageFixture::SetUp();
    // Offers the tab to the options dialog, so it has to come before the dialog is opened;
    // TearDown withdraws it by registering null.
    QVFormMMBoxes2::Register();
    plat::SetBeepHandler([](UINT) { ++g_beeps; });
    g_beeps = 0;
    // GBEX is a direct book but not a preferred id, and the default integrate map has no entry for
    // it. The tests use it as the name known to the quote service alone.
    auto record = std::make_shared<GlobalQuoteData>();
    record->directBookNames = {"ARCA", "BATS", "EDGX", "GBEX"};
    record->preferredIds = {"ARCA", "BATS", "EDGX"};
    SetQuoteData(record);
  }
  void TearDown() override {
    SettingsPageFixture::TearDown();
    QVOptionsDlg::RegisterPage(QVOptionsDlg::kMMBoxes, nullptr);
    plat::SetBeepHandler(nullptr);
    SetQuoteData(nullptr);
  }
  QVConfigMMBoxes& Boxes() { return *QVConfig::current->MMBoxes(); }
  void Permit(std::initializer_list<const char*> names) {
    // A right is the text "ECN:" plus the market's name. It is inserted straight into the set, so
    // it must be there before the Quotes sub-page is opened and builds its rows.
    for (const char* n : names) QVConfig::current->Rights().MarketPerm.value.insert(std::string("ECN:") + n);
  }
  QVFormMMBoxes2& Tab() { return dynamic_cast<QVFormMMBoxes2&>(*dialog_->currentPage); }
  QVFormMMBoxes2& OpenTab() {
    OpenDialog(QVOptionsDlg::kMMBoxes);
    // The pointer cast reports a wrong page as a failed check; the reference cast in Tab() would
    // then throw std::bad_cast.
    EXPECT_NE(dynamic_cast<QVFormMMBoxes2*>(dialog_->currentPage), nullptr) << "the tab is offered";
    return Tab();
  }
  // Takes the tab's accessor for a sub-page and the member holding its button, opens the dialog if
  // there is none, and switches by a real press on the button, so that the page being left is
  // saved as it would be for a user. It returns once the HTML has loaded, since elements cannot be
  // read before that. The button is left alone when its page already shows.
  template <class Page>
  Page& OpenSub(Page& (QVFormMMBoxes2::*page)() const, std::shared_ptr<QVTabButton> QVFormMMBoxes2::*button) {
    if (!dialog_ || !dialog_->GetSafeHwnd()) OpenTab();
    QVFormMMBoxes2& tab = Tab();
    Page& shown = (tab.*page)();
    if (tab.currentPage.get() != &shown) (tab.*button)->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(tab.currentPage.get(), &shown);
    EXPECT_TRUE(WaitLoaded(shown));
    return shown;
  }
  QVFormMMBoxes2QuotesHTML& Quotes(char status = 'D') {
    auto& page = OpenSub(&QVFormMMBoxes2::Quotes, &QVFormMMBoxes2::quotesButton);
    // Replaces the market status the page asks for. In these tests 'F' is the open market and the
    // default 'D' counts as not open, which decides whether the ECN-only box takes effect at a
    // save.
    page.marketStatus = [status] { return status; };
    return page;
  }
  // OK as the dialog's button does; the next sub-page opens in a new dialog.
  void Ok() {
    PressOK();
    dialog_.reset();
  }
  static size_t Count(const std::vector<std::string>& requests, const std::string& part) {
    return static_cast<size_t>(std::count_if(requests.begin(), requests.end(),
                                              [&](const std::string& r) { return r.find(part) != std::string::npos; }));
  }
  static std::vector<std::string> ListTexts(QVFormWindowsHtml& page, const std::string& id) {
    std::vector<std::string> out;
    // A list that does not exist gives an empty result, just like a list without items, so an
    // expected empty list does not prove that the element is there.
    if (auto list = El(page, id))
      for (const auto& child : list->Children()) out.push_back(HtmlText::WideToUtf8(child->InnerText().value_or(u"")));
    return out;
  }
  std::shared_ptr<const GlobalQuoteData> Record() { return QuoteData(); }
};

TEST_F(MMBoxes, QuotesComeFirstAndOnlyVisitedSubPagesAreSaved) {
  LogIn();
  QVFormMMBoxes2& tab = OpenTab();
  ASSERT_TRUE(WaitLoaded(tab.Quotes()));
  EXPECT_EQ(tab.currentPage.get(), &tab.Quotes());
  // A sub-page gets its window when its button is first clicked; until then the handle is null,
  // and a save has to pass it over.
  for (QVTabForm* other : std::initializer_list<QVTabForm*>{&tab.Design(), &tab.Layout(), &tab.PriceLevels(),
                                                             &tab.Highlights(), &tab.Shortcuts()})
    EXPECT_EQ(other->GetSafeHwnd(), nullptr) << "made before its tab was clicked";
  // Design edited, then left for Quotes: the edit is written at the switch and stays after Cancel.
  auto& design = OpenSub(&QVFormMMBoxes2::Design, &QVFormMMBoxes2::designButton);
  Click(design, "colorize_net");
  Quotes();
  EXPECT_TRUE(Boxes().MMB_ColorizeNet.value);
  // Price Levels was never shown, so its elements were never filled. Saving it in that state would
  // overwrite stored settings with blanks.
  EXPECT_EQ(tab.PriceLevels().loadState, QVMMBoxes2HtmlPage::kNotFilled);
  PressCancel();
  // Cancel drops what the current sub-page holds, but Design was already written when the test
  // switched to Quotes.
  EXPECT_TRUE(Boxes().MMB_ColorizeNet.value);
  const auto requests = SettledRequests();
  EXPECT_EQ(Count(requests, "MMB_ColorizeNet"), 1u);
  EXPECT_EQ(Count(requests, "MMB_ShowPrints"), 0u) << "an untouched sub-page sends nothing";
}

TEST_F(MMBoxes, QuotesIntegrateRowsFollowRightsAndTheQuoteServicesNames) {
  LogIn();
  Permit({"ARCA", "BATS"});
  // The sign tells whether a market is integrated and the size is the number in its edit: 1 shows
  // checked with 1, and -5 shows unchecked with 5. NSDQ and OPEN have no right here and so get no
  // row.
  Boxes().MMB_IntegrateEcn.Set({{"ARCA", 1}, {"BATS", -5}, {"NSDQ", 1}, {"OPEN", 0}}, false);
  SettledRequests();
  auto& page = Quotes();
  // Permitted and known first (key order), then the service's names the map lacks, with 1.
  EXPECT_EQ(page.rowNames, (std::vector<std::string>{"ARCA", "BATS", "EDGX", "GBEX"}));
  EXPECT_TRUE(IsChecked(page, "cb_ARCA"));
  EXPECT_FALSE(IsChecked(page, "cb_BATS"));
  EXPECT_EQ(Value(page, "val_BATS"), "5");
  EXPECT_EQ(Value(page, "val_EDGX"), "1");
  EXPECT_FALSE(IsChecked(page, "cb_EDGX"));
  // Checking BATS with 7, unchecking ARCA; EDGX and GBEX have no right and are not kept.
  Click(page, "cb_BATS");
  SetValue(page, "val_BATS", "7");
  Click(page, "cb_ARCA");
  // "abc" is no number and reads as 0; with the box unchecked as well, ARCA is stored as 0.
  SetValue(page, "val_ARCA", "abc");
  const auto before = Record();
  Ok();
  EXPECT_EQ(Boxes().MMB_IntegrateEcn.value,
            (QVConfigMMBoxes::IntegrationMap{{"ARCA", 0}, {"BATS", 7}}))
      << "entries without their right (NSDQ, OPEN) go though not shown";
  EXPECT_NE(Record(), before) << "the save rebuilt the global quote data";
  // The four are ARCA from 1 to 0, BATS from -5 to 7, and the removal of NSDQ and OPEN. EDGX and
  // GBEX were shown but never stored, so they cause none.
  EXPECT_EQ(Count(SettledRequests(), "MMB_IntegrateEcn"), 4u) << "one request per changed or removed child";
}

TEST_F(MMBoxes, QuotesWithoutRightsDropEveryStoredEntry) {
  LogIn();
  SettledRequests();
  auto& page = Quotes();
  EXPECT_EQ(page.rowNames, (std::vector<std::string>{"GBEX"}))
      << "the stored entries have no right: only the service's name the map lacks shows";
  // Makes sure the default map had entries to lose; otherwise the check after OK would prove
  // nothing.
  ASSERT_FALSE(Boxes().MMB_IntegrateEcn.value.empty());
  Ok();
  EXPECT_TRUE(Boxes().MMB_IntegrateEcn.value.empty());
}

TEST_F(MMBoxes, QuotesBoxesRadiosExcludeListAndTheEcnOnlyFlag) {
  LogIn();
  // Two of the three order flags are set at once, a state the radio buttons cannot show. The page
  // has to settle on one, and the save clears the other.
  Boxes().MMB_SSFreqOrder.Set(true, false);
  Boxes().MMB_SSAlphaOrder.Set(true, false);
  Boxes().MMB_Exclude_MMs.Set({"GSCO"}, false);
  {
    // Ok() destroys the dialog and its pages, so this reference dies with the block; the later
    // part of the test opens a new page.
    auto& page = Quotes('D');
    EXPECT_TRUE(IsChecked(page, "alpha_order")) << "the last set of the three shows";
    EXPECT_FALSE(IsChecked(page, "freq_order"));
    EXPECT_TRUE(IsChecked(page, "closed_quotes"));
    EXPECT_EQ(ListTexts(page, "exclude_list"), (std::vector<std::string>{"GSCO"}));
    Click(page, "ecns_before_after");
    // Typed twice as the page's script adds it (compared as typed): stored once, upper-cased.
    ComPtr<HtmlElementCollection> all;
    ASSERT_TRUE(page.GetAllElements(all));
    HtmlDoc(all).FillTextList("exclude_list", {"GSCO", "ABC", "ABC", "nite"}, "sellistitem", "li");
    Ok();
  }
  EXPECT_FALSE(Boxes().MMB_SSFreqOrder.value) << "only the shown radio stays set";
  EXPECT_TRUE(Boxes().MMB_SSAlphaOrder.value);
  // Four texts were in the list, but ABC twice, so three are stored; "nite" is kept as NITE.
  EXPECT_EQ(Boxes().MMB_Exclude_MMs.value.size(), 3u);
  EXPECT_TRUE(Boxes().MMB_Exclude_MMs.value.count("NITE"));
  ASSERT_TRUE(Record());
  EXPECT_TRUE(Record()->preferredOnly) << "ECNs only with the market not open";
  EXPECT_EQ(Record()->excludedIds.size(), 3u);
  // With the market open the flag is off whatever the box says.
  auto& page = Quotes('F');
  // Saves through the page itself without closing the dialog. The box is still checked from the
  // first save, so the flag goes off because of the market status alone.
  page.PassValues(QVConfig::current);
  EXPECT_FALSE(Record()->preferredOnly);
  // A save builds a new record from the page's settings; the names came from the quote service and
  // have to be copied from the old record, or they would be lost at each OK.
  EXPECT_EQ(Record()->directBookNames.size(), 4u) << "the names are carried over";
}

TEST_F(MMBoxes, QuotesGiveNoRowToANameThatIsNoPlainName) {
  LogIn();
  auto record = std::make_shared<GlobalQuoteData>();
  // The second name would close the id attribute and open a tag if it were put into the row's
  // markup. It has to be skipped altogether, leaving the table with the single GBEX row.
  record->directBookNames = {"GBEX", "X\"><b>"};
  SetQuoteData(record);
  auto& page = Quotes();
  EXPECT_EQ(page.rowNames, (std::vector<std::string>{"GBEX"}));
  auto idq = El(page, "idq");
  ASSERT_TRUE(idq);
  EXPECT_EQ(idq->Children().size(), 1u);
}

// A sub-page made on a whole tab's page rectangle keeps its view inside itself: the part of
// the view past its bottom and right edges was cut off unseen.
TEST_F(MMBoxes, EverySubPageViewLiesInsideItsSubPage) {
  LogIn();
  OpenTab();
  for (QVFormWindowsHtml* page :
       std::initializer_list<QVFormWindowsHtml*>{&OpenSub(&QVFormMMBoxes2::Quotes, &QVFormMMBoxes2::quotesButton),
                                                 &OpenSub(&QVFormMMBoxes2::Design, &QVFormMMBoxes2::designButton)}) {
    // Both sub-pages are opened while the list is built, left to right, before the first pass of
    // the loop. Quotes is therefore measured after Design has taken its place, which its
    // rectangles do not mind.
    RECT client{}, view{};
    page->GetClientRect(&client);
    page->control.GetWindowRect(&view);
    // GetWindowRect answers in screen coordinates; the view must be brought into the sub-page's
    // own before it can be compared with the client rectangle.
    page->ScreenToClient(&view);
    EXPECT_GT(view.right - view.left, 0);
    EXPECT_LE(view.right, client.right) << page->url;
    EXPECT_LE(view.bottom, client.bottom) << page->url;
  }
}

TEST_F(MMBoxes, DesignRoundTripAndAStoredSpacingNoOptionCarries) {
  LogIn();
  // No option of the list stands for 7, so the page falls back to its first one, and OK then
  // stores that 0 in place of the 7 although the user touched nothing.
  Boxes().MMB_Spacing.Set(7, false);
  Boxes().MMB_MinimumPrintSize.Set(3, false);
  Boxes().MMB_SSTimeOrder.Set(true, false);  // as the Quotes sub-page, saved beside, shows it
  // The stored direct quotes permitted, so that the Quotes sub-page's save keeps them.
  for (const auto& [name, number] : Boxes().MMB_IntegrateEcn.value)
    QVConfig::current->Rights().MarketPerm.value.insert("ECN:" + name);
  SettledRequests();
  {
    auto& page = OpenSub(&QVFormMMBoxes2::Design, &QVFormMMBoxes2::designButton);
    EXPECT_EQ(Chosen(page, "level_2_spacing"), "0") << "7 is no option: the first, \"Small\"";
    EXPECT_EQ(Chosen(page, "level_1_spacing"), "1");
    EXPECT_EQ(Value(page, "size_minimum"), "3");
    EXPECT_TRUE(IsChecked(page, "underline_direct"));
    Ok();
  }
  EXPECT_EQ(Boxes().MMB_Spacing.value, 0u) << "saved as shown";
  {
    auto& page = OpenSub(&QVFormMMBoxes2::Design, &QVFormMMBoxes2::designButton);
    Choose(page, "level_2_spacing", "3");
    // The text has no leading number, so it is stored as 0; compare "0.07x" in the price
    // differential, which keeps its 0.07.
    SetValue(page, "size_minimum", "x1");
    Click(page, "display_prints");
    int opened = 0;
    // The handler captures the local counter and page by reference, so it has to be taken out
    // again before this block ends.
    MMBoxesSetupDialogs::Installed().level1 = [&](nbconfig::QVConfig* edited) {
      EXPECT_EQ(edited, page.config) << "opened on the configuration the page edits";
      ++opened;
    };
    Click(page, "lvl1dlg");
    Click(page, "lvl1dlg");
    MMBoxesSetupDialogs::Installed().level1 = nullptr;
    // The second click must open the setup again: the button is not used up by the first.
    EXPECT_EQ(opened, 2);
    Ok();
  }
  EXPECT_EQ(Boxes().MMB_Spacing.value, 3u);
  EXPECT_EQ(Boxes().MMB_MinimumPrintSize.value, 0) << "a text that is no number saves 0";
  EXPECT_TRUE(Boxes().MMB_ShowPrints.value);
}

TEST_F(MMBoxes, PriceLevelsListsDifferentialColourAndTopEcn) {
  LogIn();
  {
    auto& page = OpenSub(&QVFormMMBoxes2::PriceLevels, &QVFormMMBoxes2::priceLevelsButton);
    EXPECT_EQ(Chosen(page, "round_quotes"), "2");
    EXPECT_EQ(Chosen(page, "price_levels"), "2");
    EXPECT_EQ(Chosen(page, "color_levels"), "0");
    EXPECT_EQ(Value(page, "price_differential"), "");
    EXPECT_EQ(Chosen(page, "top_ecn_list"), QVFormMMBoxes2PriceLevelsHTML::kNotAvailable)
        << "the default ISLD that the record lacks";
    // Starts at 1, which is not the expected colour, so a call that left the value untouched could
    // not pass as black.
    COLORREF box = 1;
    ASSERT_TRUE(HTMLGetElementBackgroundColor(El(page, "pdbox").get(), box));
    EXPECT_EQ(box, 0x000000u) << "white line, black box";
    Choose(page, "color_levels", "2");
    SetValue(page, "price_differential", "0.05");
    // Stands in for the colour dialog. 0x800000 is blue at half strength, as blue is the high byte
    // of a COLORREF.
    page.pickColor = [](COLORREF, const std::string& subject) {
      EXPECT_EQ(subject, "the Price Differential line.");
      return COLORREF{0x800000};
    };
    Click(page, "pdbox");
    const auto before = Record();
    Ok();
    EXPECT_NE(Record(), before) << "every save rebuilds the record";
  }
  EXPECT_EQ(Boxes().MMB_ColorFactor.value, 2u);
  EXPECT_DOUBLE_EQ(Boxes().MMB_PriceDifferential.value, 0.05);
  EXPECT_EQ(Boxes().MMB_PriceDiffLineColor.value.value, 0x800000u);
  // The stored default is not among the record's names, so the page showed "not available", and an
  // OK that never touched this list still replaces the stored name with "-".
  EXPECT_EQ(Boxes().MMB_TopEcn.value, "-") << "saved as shown";
  {
    auto& page = OpenSub(&QVFormMMBoxes2::PriceLevels, &QVFormMMBoxes2::priceLevelsButton);
    EXPECT_EQ(Value(page, "price_differential"), "0.0500");
    COLORREF box = 0;
    ASSERT_TRUE(HTMLGetElementBackgroundColor(El(page, "pdbox").get(), box));
    // The box takes the shade opposite to the line: navy has a lightness of about 0.25, below one
    // half, so its box turns white, where the white line had a black one.
    EXPECT_EQ(box, 0xFFFFFFu) << "navy line, white box";
    SetValue(page, "price_differential", "nan");
    Choose(page, "top_ecn_list", QVFormMMBoxes2PriceLevelsHTML::kNotAvailable);
    Click(page, "sort_price");
    Ok();
  }
  // NaN compares unequal to everything, itself included, so the stored value has to be tested with
  // isnan.
  EXPECT_TRUE(std::isnan(Boxes().MMB_PriceDifferential.value)) << "the text's number is stored, \"nan\" too";
  {
    auto& page = OpenSub(&QVFormMMBoxes2::PriceLevels, &QVFormMMBoxes2::priceLevelsButton);
    SetValue(page, "price_differential", "0.07x");
    Ok();
  }
  EXPECT_DOUBLE_EQ(Boxes().MMB_PriceDifferential.value, 0.07) << "the leading number";
  EXPECT_EQ(Boxes().MMB_TopEcn.value, "-");
  EXPECT_FALSE(Boxes().MMB_SortBySize.value);
  // The same choice has to reach two places: the setting checked above and the global quote
  // record, which the save rebuilds.
  EXPECT_FALSE(Record()->sizeFirst);
  auto& page = OpenSub(&QVFormMMBoxes2::PriceLevels, &QVFormMMBoxes2::priceLevelsButton);
  EXPECT_EQ(Chosen(page, "top_ecn_list"), QVFormMMBoxes2PriceLevelsHTML::kNotAvailable);
}

TEST_F(MMBoxes, HighlightsEditorRulesAndOneRequestPerChangedKey) {
  // Stored keys are symbol, '-', market. NOKEY cannot be split that way, so it is not listed, and
  // since the save writes the table from the listed entries, it is removed at the server too.
  LogIn({{"MMB_MMHilite", "IBM-ARCA", "2"}, {"MMB_MMHilite", "NOKEY", "5"}, {"MMB_MMHilite", "MSFT-NITE", "8"}});
  SettledRequests();
  auto& page = OpenSub(&QVFormMMBoxes2::Highlights, &QVFormMMBoxes2::highlightsButton);
  EXPECT_EQ(page.entries.size(), 2u) << "a key without '-' is no highlight";
  auto list = El(page, "mmhl");
  ASSERT_TRUE(list);
  EXPECT_EQ(list->Children().size(), 12u) << "two lines and ten fillers";
  // Add IBM with arca twice: the second beeps.
  SetValue(page, "stock_symbol", "IBM");
  // The market is compared in upper case, so "arca" meets the stored IBM-ARCA and the add is
  // refused.
  SetValue(page, "mm_ecn", "arca");
  Click(page, "add_hilite_button");
  EXPECT_EQ(g_beeps, 1) << "IBM-ARCA is there already";
  // "All" with ARCA in black: stored as the palette entry that shows black.
  Click(page, "stock_all");
  page.SaveHtml();  // the radios' property change, as the page hears it
  EXPECT_EQ(Value(page, "stock_symbol"), "");
  page.pickColor = [](COLORREF, const std::string&) { return COLORREF{0}; };
  Click(page, "hilite_color");
  SetValue(page, "mm_ecn", "ARCA");
  Click(page, "add_hilite_button");
  ASSERT_EQ(page.entries.size(), 3u);
  EXPECT_EQ(HtmlText::WideToUtf8(El(page, "line3")->InnerText().value_or(u"")).substr(0, 5), "[ALL]");
  // Select MSFT-NITE and update it onto IBM-ARCA: refused.
  Click(page, "line2");
  // Picking a line switches the editor to updating, so the same button now changes the selected
  // entry instead of adding one. An update may not land on the key of another entry.
  EXPECT_TRUE(page.editing);
  EXPECT_EQ(Value(page, "mm_ecn"), "NITE");
  SetValue(page, "stock_symbol", "IBM");
  SetValue(page, "mm_ecn", "ARCA");
  Click(page, "add_hilite_button");
  EXPECT_EQ(g_beeps, 2);
  // Delete the selected line whatever the fields say; a filler clears the editor.
  Click(page, "del_hilite_button");
  // The fields still read IBM and ARCA from the refused update, yet MSFT-NITE, the selected line,
  // is the one deleted.
  EXPECT_EQ(page.entries.size(), 2u);
  EXPECT_FALSE(page.editing);
  Click(page, "line12");
  EXPECT_EQ(page.selectedIndex, -1);
  Ok();
  auto& table = Boxes().MMB_MMHilite;
  // The keys come back in text order, where '<' sorts before the letters.
  EXPECT_EQ(table.Keys(), (std::vector<std::string>{"<ALL>-ARCA", "IBM-ARCA"}));
  EXPECT_EQ(ResolveHighlightColor(table.Find("<ALL>-ARCA")->value), 0u) << "black stays black";
  const auto requests = SettledRequests();
  EXPECT_EQ(Count(requests, "MMB_MMHilite"), 1u) << "one new entry; the unchanged one sends nothing";
  // Black goes out as palette index 3; sent as 0 it would come back yellow.
  EXPECT_EQ(Count(requests, "<ALL>-ARCA|3"), 1u);
  for (const char* gone : {"MSFT-NITE", "NOKEY"})
    EXPECT_FALSE(server_.Value(kUser, {"MMB_MMHilite", gone})) << gone << " removed at the server";
  EXPECT_EQ(server_.Value(kUser, {"MMB_MMHilite", "IBM-ARCA"}).value_or(""), "2");
}

TEST_F(MMBoxes, ShortcutsAddDeleteAndSaveTheWholeTable) {
  LogIn({{"MMB_StockShortcut", "Q", "qqq"}});
  SettledRequests();
  {
    auto& page = OpenSub(&QVFormMMBoxes2::Shortcuts, &QVFormMMBoxes2::shortcutsButton);
    SetValue(page, "symbol", "IBM");
    SetValue(page, "shortcut", "i");
    Click(page, "add_shortcut_button");
    // The key is stored in upper case, "i" as I, and shown before its symbol. The stored symbol
    // "qqq" keeps its lower case.
    EXPECT_EQ(ListTexts(page, "shortcut_list"), (std::vector<std::string>{"Q - qqq", "I - IBM"}));
    SetValue(page, "symbol", "MSFT");
    SetValue(page, "shortcut", "I");
    Click(page, "add_shortcut_button");
    EXPECT_EQ(g_beeps, 1) << "the key is taken";
    // Delete by the fields compares the symbol upper-cased: qqq is only deleted by picking it.
    SetValue(page, "symbol", "qqq");
    SetValue(page, "shortcut", "q");
    Click(page, "del_shortcut_button");
    // The typed symbol becomes QQQ, which does not equal the stored qqq, so nothing is deleted and
    // the refusal beeps.
    EXPECT_EQ(g_beeps, 2);
    SetValue(page, "symbol", "IBM");
    SetValue(page, "shortcut", "I");
    Click(page, "del_shortcut_button");
    EXPECT_EQ(page.keys, (std::vector<std::string>{"Q"}));
    // Picks the first item as the page's script would: the item is marked as selected, then the
    // click on the list makes the page read the mark and fill the fields.
    El(page, "shortcut_list")->Children().front()->SetAttribute("selected", u"true");
    Click(page, "shortcut_list");
    EXPECT_EQ(page.selectedIndex, 0);
    EXPECT_EQ(Value(page, "symbol"), "qqq");
    Click(page, "del_shortcut_button");
    EXPECT_TRUE(page.keys.empty());
    Click(page, "ctl_ctl");
    Ok();
  }
  // An empty table is a result to be saved like any other: the stored Q has to be removed, not
  // left because there was nothing to write.
  EXPECT_EQ(Boxes().MMB_StockShortcut.Size(), 0u) << "deleting all and saving removes every key";
  EXPECT_TRUE(Boxes().MMB_CtlCtl.value);
  SettledRequests();
  EXPECT_FALSE(server_.Value(kUser, {"MMB_StockShortcut", "Q"})) << "removed at the server";
}

TEST_F(MMBoxes, EveryChangeOfRemoveCrossedQuotesReachesTheProcessFlag) {
  LogIn();
  // The flag belongs to the process and not to this configuration, so its starting state is
  // asserted; a test that left it off would show up here.
  ASSERT_TRUE(QVConfigMMBoxes::removeCrossedQuotes);
  auto& page = Quotes();
  Click(page, "remove_crossed");
  Ok();
  // The flag may follow the setting with a delay, so the test pumps messages until it changes
  // rather than reading it right after OK.
  EXPECT_TRUE(apptest::PumpUntil([] { return !QVConfigMMBoxes::removeCrossedQuotes; }));
  // Sets the value without any page: the flag has to follow the setting itself, not the tab's
  // save. This also puts the flag back to true, the state the test began with.
  Boxes().MMB_RemoveCrossedQuotes.Set(true, true);
  EXPECT_TRUE(apptest::PumpUntil([] { return QVConfigMMBoxes::removeCrossedQuotes.load(); }));
}

}  // namespace
