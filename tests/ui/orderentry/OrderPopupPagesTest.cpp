// The "Order Popup" tab's Increments and Settings pages against the simulated configuration
// server: price steps stored and recomputed per modifier, share steps from either key layout,
// a stored step none of the options carries saved as the option shown, the scroll-flag table
// both ways, the one-time dismissal upgrade, and the venue list renumbered on save.
#include "config/QVConfig.h"
#include "ui/orderentry/OrderPopupPages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Business/marketdata/GlobalQuoteData.h"
#include "config/QVConfigCommandSettings.h"
#include "config/QVConfigQuotes.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigTrading.h"
#include "tests/support/HostFrameWnd.h"
#include "tests/support/SettingsPageFixture.h"
#include "ui/html/HtmlStyle.h"
#include "ui/orderentry/OE4DesignPage.h"
#include "ui/orderentry/OEConfigValues.h"
#include "ui/orderentry/OrderEntryRoutesPage.h"
#include "ui/orderentry/QVFormPopup.h"
#include "ui/orderentry/QVOrderEntryWnd2.h"
#include "ui/settings/QVOptionsDlg.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/main/LayoutKinds.h"
#include "tests/support/TestWindowContext.h"

using nbui::frame::CreateLayoutForType;

using nborders::repeat;
using nbconfig::OrderedKey;
using nbconfig::QVConfig;
using nbconfig::QVConfigCommandSettings;
using nbconfig::QVConfigSettings;
using nbconfig::QVConfigTrading;
using nbconfig::Value;
using nbconfig::side_colors;
using plat::RECT;
using nbui::html::ComPtr;
using nbui::html::HTMLGetElementBackgroundColor;
using nbui::html::HTMLSetElementBackgroundColor;
using nbui::html::HTMLSetElementFont;
using nbui::html::HtmlDoc;
using nbui::html::HtmlElementCollection;
using nbui::orderentry::AsOrderEntryWnd;
using nbui::orderentry::InstallOrderEntryWndCreator;
using nbui::orderentry::OrderedRoutes;
using nbui::orderentry::PopupPriceChoices;
using nbui::orderentry::PopupPriceText;
using nbui::orderentry::PopupScrollFlags;
using nbui::orderentry::PopupShareChoices;
using nbui::orderentry::PopupVenueChoices;
using nbui::orderentry::QVFormOrderPopupIncrements;
using nbui::orderentry::QVFormOrderPopupSettings;
using nbui::orderentry::QVFormPopup;
using nbui::orderentry::QVFormWindowsOE4Design;
using nbui::orderentry::QVFormWindowsOrderEntryRoutes;
using nbui::orderentry::QVOrderEntryWnd2;
using nbui::orderentry::RouteItemMarkup;
using nbui::orderentry::no_wnd_popup_config_embed;
using nbui::settings::QVOptionsDlg;
namespace HtmlText = nbui::html::HtmlText;

using nbmarketdata::GlobalQuoteData;

namespace {

using settingstest::SettingsPageFixture;

// Walks the 49 pairs of the two selects through FromChoices and back. Bit 1 of a field stands for
// the up/down arrows and bit 2 for the repeating command, so one field can serve both selects. A
// new choice needs both directions of the table extended, or its pair will not read back.
TEST(PopupScrollFlags, EveryChoicePairStoresItsBitsAndReadsBack) {
  for (int upDown = 0; upDown <= 6; ++upDown)
    for (int repeat = 0; repeat <= 6; ++repeat) {
      const PopupScrollFlags f = PopupScrollFlags::FromChoices(upDown, repeat);
      EXPECT_EQ(f.UpDownChoice(), upDown) << upDown << "/" << repeat;
      EXPECT_EQ(f.RepeatChoice(), repeat) << upDown << "/" << repeat;
      // Choice 6 of the arrows is stored as no arrow bit anywhere and read back from that absence.
      // An arrow bit in reset would be a second spelling of a state the page cannot produce.
      EXPECT_EQ(f.reset & 1u, 0u) << "the reset key never takes the arrows";
    }
  // The table's named cases, and the state the page never stores: nothing repeats.
  EXPECT_EQ(PopupScrollFlags::FromChoices(5, 5), (PopupScrollFlags{0, 0, 0, 0, 0, 3, 0}));
  // The arrows' 6 leaves no bit, while the repeat's 6 puts bit 2 into the last field, which is why
  // the result is 2 and not 3 as in the 5/5 case.
  EXPECT_EQ(PopupScrollFlags::FromChoices(6, 6), (PopupScrollFlags{0, 0, 0, 0, 0, 0, 2}));
  // With no bits at all both selects fall back to their first option, 0. This differs from the
  // next case, where one field is set but the repeat bit is missing.
  EXPECT_EQ(PopupScrollFlags{}.UpDownChoice(), 0);
  EXPECT_EQ(PopupScrollFlags{}.RepeatChoice(), 0);
  // No repeat bit: the repeat choice starts from 6 like the arrows' and stays there.
  EXPECT_EQ((PopupScrollFlags{1, 0, 0, 0, 0, 0, 0}.RepeatChoice()), 6) << "no bit 1: \"Reset Key\"";
}

// Pins the option lists value by value and in order. The Increments page can only show a stored
// step that is on its list, so dropping a number here changes what a user with that step sees and
// then saves.
TEST(PopupChoices, TheFixedStepListsAndVenuesFiltered) {
  EXPECT_EQ(PopupShareChoices(), (std::vector<uint32_t>{0,   1,   10,  20,  30,  40,  50,   100,  200,  300,  400,
                                                        500, 600, 700, 800, 900, 1000, 1500, 2000, 2500, 3000, 5000}));
  // 98 and 99 bracket the real steps and are not amounts themselves: 98 is the option shown as
  // "Tick size". Code that uses a step as a price must sort these out first.
  EXPECT_EQ(PopupPriceChoices(),
            (std::vector<double>{98, 0.0001, 0.001, 0.01, 0.02, 0.04, 0.05, 0.1, 0.25, 0.5, 1.0, 5.0, 10.0, 20.0, 99}));
  // Prices are written with four decimals, enough for the smallest step of 0.0001 to stay
  // distinct.
  EXPECT_EQ(PopupPriceText(0.01), "0.0100");
  EXPECT_EQ(PopupPriceText(98), "Tick size");
  // Four rules meet in this call. MSDW and AUTO are dropped from the quote data's names, ARCA is
  // dropped because it is already listed, the first and third flags add the NBPF and NBPT entries,
  // and the result comes out in name order, not in the order of its sources.
  EXPECT_EQ(PopupVenueChoices({"NSDQ", "MSDW", "AUTO", "ARCA"}, {"BATS"}, true, false, true, {"ARCA"}),
            (std::vector<std::string>{"BATS", "NBPF", "NBPT", "NSDQ"}));
  // MSDW survives here because it arrives in the second list, the user's additional venues; the
  // filter applies to the first list only. The second flag adds NBPD.
  EXPECT_EQ(PopupVenueChoices({}, {"MSDW"}, false, true, false, {}), (std::vector<std::string>{"MSDW", "NBPD"}));
}

// Runs the tab inside the real options dialog, so OK and Cancel take the same path as for a user.
// The quote data holds two venues that can be offered and two, AUTO and MSDW, that are filtered
// out.
class PopupPages : public SettingsPageFixture {
 protected:
  void SetUp() override {
    SettingsPageFixture::SetUp();
    QVFormPopup::Register();
    auto quotes = std::make_shared<GlobalQuoteData>();
    quotes->directBookNames = {"ARCA", "AUTO", "MSDW", "NSDQ"};
    SetQuoteData(quotes);
  }
  // The base fixture is taken down first, while the quote data is still set. The quote data and
  // the page registration live outside the fixture object, so they are cleared here or they would
  // carry over into the next test of the process.
  void TearDown() override {
    SettingsPageFixture::TearDown();
    SetQuoteData(nullptr);
    QVOptionsDlg::RegisterPage(QVOptionsDlg::kOrderPopup, nullptr);
  }
  // Opens the dialog on the tab, brings up the wanted sub-page and waits until its document is
  // loaded, since elements can be read only then. Index 0 is Increments, 1 is Settings and 2 is
  // Routes. The tests call it again after PressOK or PressCancel instead of going on with the
  // earlier reference.
  template <class Page>
  Page& OpenPage(int index) {
    OpenDialog(QVOptionsDlg::kOrderPopup);
    tab = dynamic_cast<QVFormPopup*>(dialog_->currentPage);
    EXPECT_NE(tab, nullptr);
    // Selecting is skipped when the sub-page is already current, so a test on index 0 sees the
    // page just as the dialog opened it.
    if (tab->currentIndex != index) tab->SelectTab(index);
    auto* page = dynamic_cast<Page*>(tab->currentPage.get());
    EXPECT_NE(page, nullptr);
    EXPECT_TRUE(WaitLoaded(*page));
    return *page;
  }
  // Looked up through QVConfig::current on each call and not kept in a field, so a test reads
  // whichever configuration is current at that moment.
  QVConfigCommandSettings& Cs() { return *QVConfig::current->CommandSettings(); }
  QVConfigTrading& Trading() { return QVConfig::current->Trading(); }
  // Borrowed from the dialog, not owned, and set anew by each OpenPage.
  QVFormPopup* tab = nullptr;
};

// The step arrays are indexed by modifier: 0 is the plain key, 2 Ctrl, 5 Shift+Alt and 6 Ctrl+Alt.
// The first half saves without an edit, the second edits four steps and checks which of them reach
// the configuration.
TEST_F(PopupPages, IncrementsShowsEffectiveStepsAndStoresWhatItShows) {
  LogIn({{"PriceIncrShiftAlt", "0.25"}, {"SIncrCtrl", "750"}, {"SIncr", "300"}});
  // Empties the record of requests made by the login, so that the comparison after OK holds only
  // what the save sent.
  SettledRequests();
  auto& page = OpenPage<QVFormOrderPopupIncrements>(0);
  EXPECT_EQ(tab->pages.size(), 2u) << "the classic popup: Increments and Settings only";
  EXPECT_EQ(Value(page, "price-shift-alt-left-right"), "0.25");
  EXPECT_EQ(Chosen(page, "select-share-control-lt-gt"), "0") << "750 is none of the steps: the first option";
  EXPECT_EQ(Chosen(page, "select-share-lt-gt"), "300");
  // The login set nothing for this modifier, so the 200 is the effective step and not a value the
  // user stored.
  EXPECT_EQ(Value(page, "share-alt-lt-gt"), "200");
  PressOK();
  // Only the step that could not be shown differs from the stored one: 750 became 0. The 0.25 and
  // the 300 were shown as stored and cause no request.
  EXPECT_EQ(SettledRequests(), std::vector<std::string>{"pages|SIncrCtrl|0"}) << "saved as shown";
  EXPECT_EQ(Cs().sizeIncr[2].value, 0u);

  // Tick size on the plain arrows, 0.05 through the extra modifier's input; 0 leaves a step.
  auto& again = OpenPage<QVFormOrderPopupIncrements>(0);
  // The option's value is the text "98.00", while the configuration holds the number 98; the page
  // converts between the two.
  Choose(again, "select-price-left-right", "98.00");
  SetValue(again, "price-shift-alt-left-right", "0.05");
  SetValue(again, "price-ctrl-alt-left-right", "0");
  SetValue(again, "share-shift-alt-lt-gt", "0");
  // Read before OK, because the check below needs the value that was there before the input was
  // set to 0.
  const double ctrlAlt = Cs().priceIncr[6].value;
  PressOK();
  EXPECT_EQ(Cs().priceIncr[0].value, 98);
  // PriceIncrement gives the step in effect, kept apart from the stored setting. A save that wrote
  // only priceIncr would leave the two out of step.
  EXPECT_EQ(QVConfig::current->PriceIncrement(0), 98) << "the effective step is recomputed";
  EXPECT_EQ(Cs().priceIncr[5].value, 0.05);
  EXPECT_EQ(Cs().priceIncr[6].value, ctrlAlt);
  // Prices and shares treat 0 differently: a price step of 0 is ignored and the old one kept,
  // while for shares 0 is one of the listed choices and so a proper value.
  EXPECT_EQ(Cs().sizeIncr[5].value, 0u) << "a share step of 0 is stored";
  const auto sent = SettledRequests();
  // Matches on part of the request, so the page name and value around the key do not matter. The
  // setting's key says AltCtrl where the page's element id says ctrl-alt.
  auto has = [&](const std::string& key) {
    return std::any_of(sent.begin(), sent.end(), [&](const std::string& r) { return r.find(key) != std::string::npos; });
  };
  EXPECT_TRUE(has("PriceIncrShiftAlt"));
  // The ignored 0 must not cause a request either, which the unchanged value in memory alone would
  // not show.
  EXPECT_FALSE(has("PriceIncrAltCtrl"));
}

// Once the tab is placed its sub-tabs are told where they sit in the dialog, below its row of
// tabs, and the sub-page shown is told with its parts (before, the only places told were
// those of the tab's template place, over the dialog's tabs, and a click there hit another tab).
TEST_F(PopupPages, TheSubTabsAreToldWhereThePlacedTabShowsThem) {
  LogIn();
  OpenPage<QVFormOrderPopupIncrements>(0);
  // The dialog's lines, as its session's debug log holds them.
  app_->GetLogSession().Drain();
  // The log was drained just above because lines still waiting in the session would be absent from
  // the file read here.
  std::vector<std::string> lines;
  std::istringstream logged(apptest::ReadFile(DataFolder() / (std::string("DebugLog_") + kUser + ".log")));
  const std::string category = "   CONFIG DLG: ";
  // Keeps only the dialog's category and cuts off everything up to its end, so the checks below
  // can compare from the start of the message.
  for (std::string line; std::getline(logged, line);)
    if (const size_t at = line.find(category); at != std::string::npos) lines.push_back(line.substr(at + category.size()));
  const std::string places = "Sub-page places:";
  // Searched from the back: the places may be told more than once while the dialog is set up, and
  // the last report is the one in force.
  auto last = std::find_if(lines.rbegin(), lines.rend(), [&](const std::string& l) { return l.rfind(places, 0) == 0; });
  ASSERT_NE(last, lines.rend());
  std::smatch m;
  // The two groups are the left and top of the Increments sub-tab; negative numbers are let
  // through so that a wrong place fails in the comparison and not in the pattern.
  ASSERT_TRUE(std::regex_search(*last, m, std::regex(" Increments=(-?[0-9]+),(-?[0-9]+),"))) << *last;
  // This local hides the fixture's tab pointer, so the window is reached through
  // dialog_->currentPage. Its rectangle comes in screen coordinates and is turned into the
  // dialog's, the system the logged places use.
  RECT tab{};
  dialog_->currentPage->GetWindowRect(&tab);
  dialog_->ScreenToClient(&tab);
  EXPECT_GE(std::stoi(m[2]), tab.top) << *last;
  // The place of the sub-tab is not enough: the sub-page on show must have reported under its own
  // name as well.
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.rfind("Page faults Increments: ", 0) == 0; }));
}

// Showing the tab again leaves its current sub-page as it is: it is not activated again.
TEST_F(PopupPages, ShowingTheTabAgainDoesNotReactivateItsSubPage) {
  LogIn();
  auto& page = OpenPage<QVFormOrderPopupIncrements>(0);
  // The page has to be visible at first, or the check at the end would hold without proving
  // anything.
  ASSERT_NE(page.GetStyle() & WS_VISIBLE, 0u);
  // Hidden by hand as a marker. Activating a sub-page shows it, so the page staying hidden after
  // RefreshPage tells that no activation took place.
  page.ShowWindow(SW_HIDE);
  tab->RefreshPage(nullptr);
  EXPECT_EQ(page.GetStyle() & WS_VISIBLE, 0u) << "the sub-page was activated (and shown) again";
}

// The original layout needs both the style and the setting: with style 1 the setting decides which
// share block is shown, while style 2 keeps the modern block and hides the check box even when the
// setting is on.
TEST_F(PopupPages, IncrementsOriginalLayoutByStyleAndWhereItsSharesComeFrom) {
  struct Case {
    int style;
    bool original;
    const char* newShares;  // display of the modern share block
    const char* checkBoxDiv;
  };
  // An empty display means that the page set no inline style on the check box's block, so it shows
  // as its markup has it.
  const Case cases[] = {{1, true, "none", ""}, {1, false, "block", ""}, {2, true, "block", "none"}};
  LogIn();
  for (const Case& c : cases) {
    QVConfig::current->Settings().OrderEntryPopupStyle.Set(c.style, true);
    Cs().IncrOrgKeyboard.Set(c.original, true);
    auto& page = OpenPage<QVFormOrderPopupIncrements>(0);
    EXPECT_EQ(HtmlText::WideToUtf8(El(page, "new-shares-increments")->GetStyle("display")), c.newShares) << c.style << c.original;
    EXPECT_EQ(HtmlText::WideToUtf8(El(page, "original-inc-div")->GetStyle("display")), c.checkBoxDiv) << c.style << c.original;
    // Closes the dialog without saving, so the next case opens a page filled from the new settings
    // and nothing is written in between.
    PressCancel();
  }
  // Ticked: the two shares come from the original layout's selects.
  QVConfig::current->Settings().OrderEntryPopupStyle.Set(1, true);
  // Starts unticked, so that the click below turns the layout on; from a ticked state it would
  // turn it off.
  Cs().IncrOrgKeyboard.Set(false, true);
  auto& page = OpenPage<QVFormOrderPopupIncrements>(0);
  Click(page, "use-origninal-nb-increments");
  Choose(page, "nb-original-shares-alt-left-right", "40");
  Choose(page, "nb-original-shares-alt-up-down", "900");
  // A decoy in the modern block. It belongs to the same stored step as the original layout's
  // Alt+Left/Right, so 5000 in sizeIncr[0] would mean the save read the wrong block.
  Choose(page, "select-share-lt-gt", "5000");
  PressOK();
  EXPECT_TRUE(Cs().IncrOrgKeyboard.value);
  EXPECT_EQ(Cs().sizeIncr[0].value, 40u);
  EXPECT_EQ(Cs().sizeIncr[1].value, 900u);
}

// Covers the Settings page over two openings: the first fills from a login with old-style values
// and saves edits, the second shows that these edits load back and that a new choice clears the
// bits of the old one.
TEST_F(PopupPages, SettingsScrollChoicesTheUpgradeAndTheVenueList) {
  LogIn({{"AlphaKeyDismissesPopup", "1"}, {"AdditionalECNs", "BATS"}, {"IncrECNs", "0", "ARCA"},
         {"IncrECNs", "1", "NSDQ"}, {"IncrECNs", "2", "BATS"}});
  // Taken before the page opens, which shows that the login alone does not run the upgrade.
  EXPECT_FALSE(Trading().AlphaKeyConfigUpgrade.value);
  auto& page = OpenPage<QVFormOrderPopupSettings>(1);
  // The upgrade is written when the page fills, before any save.
  EXPECT_TRUE(Trading().AlphaKeyConfigUpgrade.value);
  // The old single setting is traded for the narrower one: it is cleared and the box for the other
  // alpha keys comes up ticked. The upgrade flag keeps this from being done again to a user who
  // later picks differently.
  EXPECT_FALSE(Trading().AlphaKeyDismissesPopup.value);
  EXPECT_TRUE(IsChecked(page, "dismiss-with-non-adhno-alpha-keys"));
  EXPECT_FALSE(IsChecked(page, "dismiss-with-all-alpha-keys"));
  EXPECT_EQ(Chosen(page, "ecn-up-down-arrows"), "0");
  EXPECT_EQ(Chosen(page, "ecn-repeating-cmd"), "0");
  std::vector<std::string> listed, offered;
  for (const auto& li : El(page, "ecn-scroll-multiselect")->Children()) listed.push_back(HtmlText::WideToUtf8(li->TextContent()));
  for (const auto& o : El(page, "ecn-shares-select")->Children()) offered.push_back(HtmlText::WideToUtf8(o->TextContent()));
  // The list follows the stored index and not the names: NSDQ at 1 comes before BATS at 2.
  EXPECT_EQ(listed, (std::vector<std::string>{"ARCA", "NSDQ", "BATS"}));
  EXPECT_TRUE(offered.empty()) << "listed venues, MSDW and AUTO are not offered";
  EXPECT_TRUE(IsChecked(page, "number-keys-will-update-visible-quantity"));

  // "+/- 100 Shares" and "No Scroll"; the middle venue taken out.
  Choose(page, "ecn-up-down-arrows", "5");
  Choose(page, "ecn-repeating-cmd", "5");
  Click(page, "number-keys-will-update-quantity");
  auto list = El(page, "ecn-scroll-multiselect");
  // Takes out NSDQ. ARCA at 0 and BATS at 2 remain, and the save must close the gap.
  list->RemoveChild(list->Children()[1].get());
  PressOK();
  // 3 is the arrows' bit 1 plus the repeat's bit 2, because both selects picked the same field.
  EXPECT_EQ(Cs().IncrTierSizeKey.value, 3u);
  for (auto* v : {&Cs().IncrMMKey, &Cs().IncrECNKey, &Cs().IncrPennyKey, &Cs().IncrNickelKey,
                  &Cs().IncrCustomAmountKey, &Cs().IncrResetKey})
    EXPECT_EQ(v->value, 0u);
  EXPECT_EQ(QVConfig::current->Settings().TS_OentryNumKeysPrice.value, 2);
  // The stored entries are copied into a plain map of strings, so keys and values can be compared
  // in one step.
  std::map<OrderedKey, std::string> stored;
  for (const auto& [k, v] : Cs().IncrECNs.GetMap()) stored[k] = v->value;
  // BATS moved from index 2 to 1. Had the save only written the entries it found, the old entry at
  // 2 would still be there.
  EXPECT_EQ(stored, (std::map<OrderedKey, std::string>{{0, "ARCA"}, {1, "BATS"}}));

  // Loaded back: the same choices; "Reset Key" with "No Scroll" arrows.
  auto& again = OpenPage<QVFormOrderPopupSettings>(1);
  EXPECT_EQ(Chosen(again, "ecn-up-down-arrows"), "5");
  EXPECT_EQ(Chosen(again, "ecn-repeating-cmd"), "5");
  Choose(again, "ecn-up-down-arrows", "6");
  Choose(again, "ecn-repeating-cmd", "6");
  PressOK();
  EXPECT_EQ(Cs().IncrResetKey.value, 2u);
  // The field that held 3 is back to 0. A save has to write the fields that lost their bits too,
  // or the old scroll target would stay active beside the new one.
  EXPECT_EQ(Cs().IncrTierSizeKey.value, 0u);
}

// Hiding is done by style alone: the elements stay in the document, are filled, and are read on OK
// like the visible ones.
TEST_F(PopupPages, SettingsUnderTheMouseStyleHidesBoxesButStillSavesThem) {
  LogIn();
  QVConfig::current->Settings().OrderEntryPopupStyle.Set(2, true);
  // Undoes the quote data from SetUp, so the venues can come only from the user's rights.
  SetQuoteData(nullptr);
  QVConfig::current->Rights().UserRightsNBPTKeys.Set(true, false);
  auto& page = OpenPage<QVFormOrderPopupSettings>(1);
  EXPECT_EQ(HtmlText::WideToUtf8(El(page, "small-popup-configs")->GetStyle("display")), "none");
  // This block is hidden by visibility and not by display, so it keeps its space in the layout.
  EXPECT_EQ(HtmlText::WideToUtf8(El(page, "popup-scrolling-id")->GetStyle("visibility")), "hidden");
  std::vector<std::string> offered;
  for (const auto& o : El(page, "ecn-shares-select")->Children()) offered.push_back(HtmlText::WideToUtf8(o->TextContent()));
  EXPECT_EQ(offered, (std::vector<std::string>{"NBPT"})) << "no quote data: the rights' venues";
  Click(page, "dismiss-with-mouse-click");
  PressOK();
  EXPECT_TRUE(Trading().ClickDismissesPopup.value);
}

// The Routes tab the order popup shares with the tickets: OK stores the edited list and every
// open ticket offers the routes at once, in the stored order.
TEST_F(PopupPages, RoutesTabOKRebuildsEveryOpenTicketInTheStoredOrder) {
  LogIn();
  // The Routes page is reached at index 2, which the classic popup with its two sub-pages does not
  // have.
  QVConfig::current->Settings().OrderEntryPopupStyle.Set(2, true);
  // An entry is a market and a contra code joined by a comma. The contra, here XYZ, is what the
  // ticket lists as an order type.
  Trading().OEWRoute.Set({"ARCA,XYZ"}, true);
  InstallOrderEntryWndCreator();
  nbtest::HostFrameWnd frame;
  ASSERT_TRUE(frame.CWnd::Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 900, 600}, nullptr, 0));
  // Declared after the frame, so the tickets are destroyed before the window that is their parent.
  std::vector<std::unique_ptr<QVOrderEntryWnd2>> tickets;
  for (const char* type : {"Order Entry 4", "Order Entry 2"}) {
    nbui::frame::WindowContext& context = nbtest::TestContext();
    // The layout carries the creator that builds the window, so the creator had to be installed
    // before this loop.
    auto layout = CreateLayoutForType(type, context.Config().Get());
    ASSERT_TRUE(layout) << type;
    layout->parentWindow = &frame;
    tickets.emplace_back(AsOrderEntryWnd(layout->creator(context)));
    ASSERT_TRUE(tickets.back() && tickets.back()->Create(layout)) << type;
  }
  fake_.Pump();
  // The custom routes among the ticket's order types, in the list's order.
  auto offered = [](QVOrderEntryWnd2& w) {
    std::vector<std::string> types;
    for (const auto& e : w.Impl().routeState.machine.params.orderType.entries)
      if (w.Impl().customOrderTypes.count(e.key)) types.push_back(e.key);
    return types;
  };
  for (auto& t : tickets) EXPECT_EQ(offered(*t), std::vector<std::string>{"XYZ"});

  // Added at the end, as the page's Add does; then the first route moved down below it.
  auto& page = OpenPage<QVFormWindowsOrderEntryRoutes>(2);
  auto list = El(page, "CustomRoutes");
  // Builds by hand the item that the page's script would add. The market and contra attributes are
  // what the save reads.
  auto item = page.control.Document()->CreateElement("li");
  item->SetAttribute("class", u"sellistitem-oh sellistitem");
  item->SetAttribute("market", u"EDGX");
  item->SetAttribute("contra", u"ABC");
  list->AppendChild(item);
  // Kept in a variable across the removal, so that the same element can be appended again at the
  // end.
  auto first = list->Children()[0];
  list->RemoveChild(first.get());
  list->AppendChild(first);
  PressOK();
  // The set holds which routes exist and is sorted by text, so it cannot express the trader's
  // order. That is kept apart, as a list of contra codes.
  EXPECT_EQ(Trading().OEWRoute.value, (std::set<std::string>{"ARCA,XYZ", "EDGX,ABC"}));
  EXPECT_EQ(Trading().OEWRouteOrder.value, (std::vector<std::string>{"ABC", "XYZ"}));
  fake_.Advance(30);  // the tickets' settings apply
  for (auto& t : tickets) EXPECT_EQ(offered(*t), (std::vector<std::string>{"ABC", "XYZ"}));
  QVOrderEntryWnd2& grid = *tickets[0];
  // Picking a custom type must also set the route to its market: ABC was stored with EDGX, and
  // that is then the single route left to choose.
  grid.OnOrderTypeChosen("ABC");
  EXPECT_EQ(grid.Ticket().route, "EDGX");
  ASSERT_EQ(grid.Impl().routeState.machine.params.route.entries.size(), 1u);
}

// Joins the unordered set of routes with the separate order list. The result holds pairs of market
// and contra.
TEST(RoutesOrder, TheOrderedListByTable) {
  using Routes = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    std::set<std::string> routes;
    std::vector<std::string> order;
    Routes shown;
  };
  // Two routes with the same contra leave one, the later in the set, so B wins over A. A name in
  // the order list without a route is skipped, and an entry without a comma serves as both market
  // and contra.
  const Case cases[] = {
      {{"ARCA,XYZ"}, {}, {{"ARCA", "XYZ"}}},
      {{"A,X", "B,X"}, {}, {{"B", "X"}}},
      {{"A,X", "B,Y"}, {"Y", "GONE", "X"}, {{"B", "Y"}, {"A", "X"}}},
      {{"SOLO"}, {}, {{"SOLO", "SOLO"}}},
      {{}, {"X"}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(OrderedRoutes(c.routes, c.order), c.shown);
  // Both codes go into markup, so their special characters have to be escaped; the placeholder
  // must also be gone from the finished item.
  const std::string markup = RouteItemMarkup("<b>", "\"X&");
  EXPECT_EQ(markup.find("<b>"), std::string::npos);
  EXPECT_NE(markup.find("&lt;b&gt;"), std::string::npos);
  EXPECT_EQ(markup.find("$MARKET$"), std::string::npos);
}

// Runs the Routes page alone on the host window, without the dialog, so a save is a direct call of
// PassValues.
class RoutesPage : public SettingsPageFixture {
 protected:
  QVFormWindowsOrderEntryRoutes& Open() {
    page = std::make_unique<QVFormWindowsOrderEntryRoutes>(nullptr, host_.get());
    page->Activate(1);
    EXPECT_TRUE(WaitLoaded(*page));
    return *page;
  }
  // Reads one attribute from the list's items in their order on the page. It gives an empty list
  // when the page's elements cannot be had.
  std::vector<std::string> Attributes(const char* name) {
    ComPtr<HtmlElementCollection> all;
    std::vector<std::string> out;
    if (page->GetAllElements(all)) HtmlDoc(all).GetChildAttributes("CustomRoutes", name, out);
    return out;
  }
  // The page's window goes first and the object after it, both before the base fixture takes down
  // the host they sit on. The handle is checked because a test may have ended before the window
  // existed.
  void TearDown() override {
    if (page && page->GetSafeHwnd()) page->DestroyWindow();
    page.reset();
    SettingsPageFixture::TearDown();
  }
  std::unique_ptr<QVFormWindowsOrderEntryRoutes> page;
};

TEST_F(RoutesPage, ShowsTheStoredRoutesAndSavesTheListItsOrderChanged) {
  LogIn();
  QVConfig::current->Trading().OEWRoute.Set({"ARCA,XYZ", "NSDQ,ABC"}, true);
  // GONE has no route and XYZ is missing from the order. On the page the first is left out and the
  // second comes after the ordered ones.
  QVConfig::current->Trading().OEWRouteOrder.Set({"ABC", "GONE"}, true);
  auto& p = Open();
  EXPECT_EQ(Attributes("contra"), (std::vector<std::string>{"ABC", "XYZ"}));
  EXPECT_EQ(Attributes("market"), (std::vector<std::string>{"NSDQ", "ARCA"}));
  SettledRequests();
  p.PassValues(QVConfig::current);
  // A save without an edit still tidies the order: it is written from the items shown, so GONE
  // disappears and XYZ gets its place.
  EXPECT_EQ(QVConfig::current->Trading().OEWRouteOrder.value, (std::vector<std::string>{"ABC", "XYZ"}));
  // Moved: only the order changes.
  SettledRequests();
  auto list = El(p, "CustomRoutes");
  auto first = list->Children()[0];
  list->RemoveChild(first.get());
  list->AppendChild(first);
  p.PassValues(QVConfig::current);
  const auto sent = SettledRequests();
  // Without this the loop below would pass on an empty list.
  ASSERT_FALSE(sent.empty());
  // The bar after the key matters: OEWRouteOrder begins with the same letters and is expected
  // among the requests.
  for (const auto& r : sent) EXPECT_EQ(r.find("OEWRoute|"), std::string::npos) << r;
  EXPECT_EQ(QVConfig::current->Trading().OEWRouteOrder.value, (std::vector<std::string>{"XYZ", "ABC"}));
}

// Follows a code with markup characters through the full circle: escaped in the item's markup,
// plain again when read as an attribute, and saved as it was stored.
TEST_F(RoutesPage, CodesFromTheSettingsAreEscapedInTheItems) {
  LogIn();
  QVConfig::current->Trading().OEWRoute.Set({"<i>,X"}, true);
  auto& p = Open();
  auto list = El(p, "CustomRoutes");
  ASSERT_EQ(list->Children().size(), 1u);
  EXPECT_EQ(list->Children()[0]->InnerHtml().find("<i>"), std::string::npos);
  EXPECT_EQ(Attributes("market"), (std::vector<std::string>{"<i>"}));
  p.PassValues(QVConfig::current);
  EXPECT_EQ(QVConfig::current->Trading().OEWRoute.value, (std::set<std::string>{"<i>,X"}));
}

// The page edits the holder's settings and not those of a ticket window, so the tests can look at
// each value directly.
class DesignPage : public SettingsPageFixture {
 protected:
  QVFormWindowsOE4Design& Open() {
    page = std::make_unique<QVFormWindowsOE4Design>(&holder, host_.get());
    page->Activate(1);
    EXPECT_TRUE(WaitLoaded(*page));
    return *page;
  }
  COLORREF Background(const std::string& id) {
    // Starts from a value with the top byte set, which no expected colour has. If the read fails,
    // the result cannot pass for black, which is 0.
    COLORREF c = 0xFF000000;
    HTMLGetElementBackgroundColor(El(*page, id).get(), c);
    return c;
  }
  // Does what picking a colour on the page does: paint the swatch, fire the change event, then
  // have the page read its elements into the settings.
  void Pick(const std::string& id, COLORREF colour) {
    auto e = El(*page, id);
    HTMLSetElementBackgroundColor(e.get(), colour);
    page->control.Document()->Fire(e, "propertychange");
    page->UpdateConfigFromHTML();
  }
  void TearDown() override {
    if (page && page->GetSafeHwnd()) page->DestroyWindow();
    page.reset();
    SettingsPageFixture::TearDown();
  }
  // Declared before the page, which keeps a pointer to it, so it also outlives the page.
  no_wnd_popup_config_embed holder{{}};
  std::unique_ptr<QVFormWindowsOE4Design> page;
};

TEST_F(DesignPage, SideColoursSwapTheBlocksAndTheSamplesTakeTheBuySideWithoutAWindow) {
  LogIn();
  // Set before the page opens, because the swatches are filled from the holder while it loads.
  holder.BSC.Set(side_colors(0x00FF00));
  auto& p = Open();
  EXPECT_EQ(Background("bgcolordiv"), 0x000000u);
  EXPECT_EQ(Background("badglobaldiv"), 0x3232FFu);
  EXPECT_EQ(HtmlText::WideToUtf8(El(p, "sidecolorsdiv")->GetStyle("display")), "none");
  Click(p, "usesidecolors");
  p.UpdateConfigFromHTML();
  EXPECT_TRUE(holder.USC.value);
  EXPECT_EQ(HtmlText::WideToUtf8(El(p, "maincolorsdiv")->GetStyle("display")), "none");
  EXPECT_EQ(HtmlText::WideToUtf8(El(p, "sidecolorsdiv")->GetStyle("display")), "block");
  // The samples preview the side set at once, without opening the page again.
  EXPECT_EQ(Background("c2"), side_colors(0x00FF00).colors[0]) << "no window: the buy side";
  EXPECT_EQ(Background("bbgcolordiv"), side_colors(0x00FF00).colors[0]);
  // A sell swatch picked: the sell set takes it, the buy set stays.
  Pick("sgoodglobaldiv", 0x123456);
  // The swatch's place in the set is index 3. Comparing the whole buy set afterwards also catches
  // a write to the wrong index on the wrong side.
  EXPECT_EQ(holder.SSC.value.colors[3], 0x123456u);
  EXPECT_EQ(holder.BSC.value, side_colors(0x00FF00));
}

// Fonts of size 0 fit the ticket: shown at a sample size, a save leaves them fitted unless
// the trader picked another size (written as shown, they would stop fitting).
TEST_F(DesignPage, AFittedFontStaysFittedUnlessItsSizeIsChanged) {
  LogIn();
  // The test rests on this default: 0 means fitted, and a different starting size would make the
  // checks below say nothing.
  ASSERT_EQ(holder.FNS.value.value, 0);
  auto& p = Open();
  p.UpdateConfigFromHTML();
  EXPECT_EQ(holder.FNS.value.value, 0);
  EXPECT_EQ(holder.LFNS.value.value, 0);
  // Only the size differing from the sample counts as a choice. The other font was not touched, so
  // its size stays 0: each font is judged by itself.
  HTMLSetElementFont(El(p, "textfontdiv").get(), "Arial", 12, "normal", "bold");
  p.UpdateConfigFromHTML();
  EXPECT_EQ(holder.FNS.value.value, 12);
  EXPECT_EQ(holder.LFNS.value.value, 0);
}

// Edits go into the live settings at once, so Cancel has to restore them. Two stores are involved,
// the holder and the go button in the general settings, and both must come back.
TEST_F(DesignPage, EditsSaveAtOnceAndCancelPutsEverythingBack) {
  LogIn();
  QVConfigSettings& s = QVConfig::current->Settings();
  const bool go = s.OEWindowUseGoButton.value;
  // The written form covers the holder's settings in one string, so the comparison after Cancel
  // also finds a change in a field the test did not name.
  const std::string before = holder.Write();
  auto& p = Open();
  Pick("bgcolordiv", 0x102030);
  // The mask drops the top byte, which is not part of the colour.
  EXPECT_EQ(holder.BGC.value.value & 0xFFFFFF, 0x102030u) << "saved at once";
  Click(p, "usego");
  p.UpdateConfigFromHTML();
  EXPECT_NE(s.OEWindowUseGoButton.value, go);
  auto font = El(p, "textfontdiv");
  HTMLSetElementFont(font.get(), "Courier New", 11, "Italic", "bold");
  p.UpdateConfigFromHTML();
  EXPECT_EQ(holder.FNN.value, "Courier New");
  EXPECT_FALSE(holder.FNI.value) << "only \"italic\" exactly";
  EXPECT_TRUE(holder.FNB.value);
  // Returns true to let the dialog close and does the restoring on the way.
  EXPECT_TRUE(p.OKToCancel());
  EXPECT_EQ(holder.Write(), before);
  EXPECT_EQ(s.OEWindowUseGoButton.value, go);
}

TEST_F(DesignPage, ASaveShowsInAnotherPageOfTheSameSettings) {
  LogIn();
  auto& first = Open();
  // A second page on the same holder; a save in the first has to reach it without it being opened
  // again.
  QVFormWindowsOE4Design second(&holder, host_.get());
  second.Activate(1);
  ASSERT_TRUE(WaitLoaded(second));
  Pick("fgcolordiv", 0x0A0B0C);
  COLORREF shown = 0;
  EXPECT_TRUE(HTMLGetElementBackgroundColor(El(second, "fgcolordiv").get(), shown));
  EXPECT_EQ(shown, 0x0A0B0Cu) << "the other page reloaded";
  (void)first;
  // The window is destroyed while the page object still exists; the fixture's TearDown looks after
  // its own page only.
  second.DestroyWindow();
}

}  // namespace
