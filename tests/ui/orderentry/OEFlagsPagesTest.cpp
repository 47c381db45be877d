// The ticket's policy pages on the fake window backend: each page's rows and choices, the
// equity commands right hiding two rows, "Set To ->" and "X", writing only on save and only a
// change, the time-in-force text the list lacks, and the mouse page's double-click pair.
#include "ui/orderentry/OEFlagsPages.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Business/marketdata/GlobalQuoteData.h"
#include "config/QVConfig.h"
#include "config/QVConfigQuotes.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigTrading.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/QuoteDataApplication.h"
#include "tests/support/PageHostWnd.h"
#include "ui/controls/EditSpin.h"
#include "ui/draw/DEText.h"
#include "ui/orderentry/OEConfigValues.h"
#include "ui/orderentry/OEFieldDefs.h"
#include "tests/support/FakeConfigHosts.h"

using nborders::tif;

using nbconfig::QVConfig;
using plat::CRect;
using plat::CWnd;
using plat::RECT;
using nbui::draw::DETextInRect;
using nbui::controls::ColoredComboBox;
using nbui::controls::EditSpin;
using nbui::controls::QVCheckBox;
using nbui::controls::QVComboCtrl;

using nbui::orderentry::DefaultCommandPolicy;
using nbui::orderentry::OEFlagsEdit;
using nbui::orderentry::OEIntField;
using nbui::orderentry::OENumberField;
using nbui::orderentry::QVFormWindowsOEFlagsBase;
using nbui::orderentry::QVFormWindowsOrderEntryAfterOrder;
using nbui::orderentry::QVFormWindowsOrderEntryCommand;
using nbui::orderentry::QVFormWindowsOrderEntryLogin;
using nbui::orderentry::QVFormWindowsOrderEntryMarkets;
using nbui::orderentry::QVFormWindowsOrderEntryMouse;
using nbui::orderentry::QVFormWindowsOrderEntryQuotes;
using nbui::orderentry::no_wnd_popup_config_embed;

using nbrt::SetScreenDpiProvider;

using nbmarketdata::GlobalQuoteData;

using nborderentry::OrderEntrySetFlags;

namespace {

// Gives each test a fake window backend, a configuration with the equity commands right on, a
// visible host window and fresh ticket settings. The backend is declared first, so it is
// constructed before the host window and destroyed after it. Pages receive plain pointers to
// settings and host, so they must not outlive the fixture, and the tests destroy their page
// windows before returning.
class FlagPages : public testing::Test {
 protected:
  void SetUp() override {
    rt_test::AttachMain();
    plat::GuiApplication::EnsureCreated();
    // The DPI is pinned to 96 because the tests compare pixel distances and item heights. The
    // provider is global, so TearDown removes it again for the tests that follow.
    SetScreenDpiProvider([] { return std::pair<int, int>{96, 96}; });
    config = std::make_unique<QVConfig>("flags", true, nbtest::QuietSectionHosts());
    config->Rights().UserRightsEquityCommands.Set(true, false);
    host.config = config.get();
    host.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1000, 700), nullptr, 0);
  }
  void TearDown() override {
    config.reset();
    SetScreenDpiProvider(nullptr);
  }
  // Builds a page over the shared settings and activates it, which must leave it with a window.
  // Settings and rights a test depends on are put in place before this call.
  template <class Page>
  std::unique_ptr<Page> Open() {
    auto page = std::make_unique<Page>(&settings, &host);
    page->Activate(1);
    EXPECT_TRUE(page->GetSafeHwnd());
    return page;
  }
  // Reads the texts of one row's mode list in display order. The second index is 0 because the
  // pages opened here have a single editor.
  static std::vector<std::string> Entries(QVFormWindowsOEFlagsBase& page, int row) {
    std::vector<std::string> out;
    ColoredComboBox& c = *page.modeCombos[static_cast<size_t>(row)][0];
    for (int i = 0; i < c.GetCount(); ++i) {
      std::string t;
      c.GetLBText(i, t);
      out.push_back(t);
    }
    return out;
  }
  // Picks an entry by its text, as a user would. A missing text fails the test, but ASSERT_NE
  // leaves only this helper, so the caller carries on with the old selection.
  static void Choose(QVFormWindowsOEFlagsBase& page, int row, const std::string& text) {
    ColoredComboBox& c = *page.modeCombos[static_cast<size_t>(row)][0];
    const auto entries = Entries(page, row);
    const auto it = std::find(entries.begin(), entries.end(), text);
    ASSERT_NE(it, entries.end()) << text;
    c.SetCurSel(static_cast<int>(it - entries.begin()));
    // Selecting an entry from code does not raise CBN_SELCHANGE, as in Win32, so the notification
    // is delivered by hand. Control ids are spaced five apart per row: row 2 has the id kModeIds +
    // 10.
    page.OnCommand(MAKEWPARAM(OEFlagsEdit::kModeIds + 5 * row, CBN_SELCHANGE), 0);
  }
  static bool ValueShown(QVFormWindowsOEFlagsBase& page, int row) {
    return page.valueControls[static_cast<size_t>(row)][0]->IsWindowVisible();
  }

  plat::WindowLayerFakeBackend fake;
  std::unique_ptr<QVConfig> config;
  nbtest::PageHostWnd host{nullptr};
  no_wnd_popup_config_embed settings{{}};
};

using E = OEFlagsEdit;
// The first entry's wording differs by page: Login and Sent say "Don't Set", while Command, Mouse
// and Quotes say "Don't Update".
const std::vector<std::string> kTwo = {"Don't Update", "Set To ->"};
const std::vector<std::string> kTwoSet = {"Don't Set", "Set To ->"};

// Compares the full list of a row, order included. Each case names a page, a maker opens it
// afresh, and the lists are assembled from shared pieces: the Command price row is the common two,
// six prices and "Automatic", nine entries in all.
TEST_F(FlagPages, EachPageOffersItsChoicesPerRow) {
  struct Case {
    const char* page;
    int row;
    std::vector<std::string> entries;
  };
  const std::vector<std::string> prices = {"Inside Bid", "Inside Ask", "Inside Hit", "Inside Join", "Last Trade",
                                           "Inside Average"};
  const std::vector<std::string> sizes = {"Inside Bid", "Inside Ask", "Last Trade", "Tier Size", "Closeout"};
  // Takes the first list by value, so the shared constants stay unchanged when entries are
  // appended.
  auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::vector<Case> cases = {
      {"Command", E::kSideRow, join(kTwo, {"Automatic"})},
      {"Command", E::kPriceRow, join(join(kTwo, prices), {"Automatic"})},
      {"Command", E::kMarketRow, join(kTwo, {"Automatic"})},
      {"Command", E::kVisibleRow, join(join(kTwo, sizes), {"Automatic"})},
      {"Login", E::kPriceRow, kTwoSet},
      {"Login", E::kTifRow, kTwoSet},
      {"Sent", E::kSideRow, kTwoSet},
      {"Sent", E::kPriceRow, join(kTwoSet, prices)},
      {"Sent", E::kQuantityRow, join(kTwoSet, sizes)},
      {"Mouse", E::kSideRow, join(kTwo, {"Hit", "Join"})},
      {"Mouse", E::kQuantityRow, join(kTwo, {"Automatic", "Tier Size", "Closeout"})},
      {"Mouse", E::kVisibleRow, kTwo},
      {"Quotes", E::kPriceRow, join(kTwo, prices)},
      {"Quotes", E::kVisibleRow, join(kTwo, sizes)},
      {"Quotes", E::kTypeRow, kTwo},
  };
  // Hides the concrete page types behind their common base, so one loop can handle all five.
  std::map<std::string, std::function<std::unique_ptr<QVFormWindowsOEFlagsBase>()>> makers = {
      {"Command", [&] { return Open<QVFormWindowsOrderEntryCommand>(); }},
      {"Login", [&] { return Open<QVFormWindowsOrderEntryLogin>(); }},
      {"Sent", [&] { return Open<QVFormWindowsOrderEntryAfterOrder>(); }},
      {"Mouse", [&] { return Open<QVFormWindowsOrderEntryMouse>(); }},
      {"Quotes", [&] { return Open<QVFormWindowsOrderEntryQuotes>(); }}};
  for (const Case& c : cases) {
    auto page = makers[c.page]();
    ASSERT_EQ(page->editors.size(), 1u) << c.page;
    EXPECT_EQ(Entries(*page, c.row), c.entries) << c.page << " row " << c.row;
    EXPECT_EQ(page->modeCombos[static_cast<size_t>(c.row)][0]->GetDlgCtrlID(), E::kModeIds + 5 * c.row);
    EXPECT_EQ(page->modeCombos[static_cast<size_t>(c.row)][0]->GetItemHeight(0), 11) << "the mode list's lines";
    EXPECT_EQ(page->valueControls[static_cast<size_t>(c.row)][0]->GetDlgCtrlID(), E::kValueIds + 5 * c.row);
    page->DestroyWindow();
  }
  // A new ticket logs in with every row at "Set To ->".
  auto login = Open<QVFormWindowsOrderEntryLogin>();
  // Mode 1 is the code for "Set To ->", in line with the ENL default of 1 in the policy table.
  for (int r = 0; r < E::kRows; ++r) EXPECT_EQ(login->editors[0]->rows[static_cast<size_t>(r)].mode.value, 1) << r;
  login->DestroyWindow();
}

// Opens the same page with and without the right and compares window positions. The first page is
// measured and destroyed before the right is withdrawn, and both use the same host, so the
// difference in height comes from the hidden rows alone.
TEST_F(FlagPages, WithoutTheEquityRightMarketAndVisibleGoAndTheRowsBelowMoveUp) {
  auto withRight = Open<QVFormWindowsOrderEntryCommand>();
  CRect quantity, tif;
  withRight->modeCombos[E::kQuantityRow][0]->GetWindowRect(&quantity);
  withRight->modeCombos[E::kTifRow][0]->GetWindowRect(&tif);
  withRight->DestroyWindow();

  config->Rights().UserRightsEquityCommands.Set(false, false);
  // Market is put at "Set To ->" (code 1) on purpose. In a visible row this code shows the value
  // control, so the test can prove that hiding the row wins over the mode.
  settings.ENC.Set([] {
    OrderEntrySetFlags f = DefaultCommandPolicy();
    f.modes[OrderEntrySetFlags::kRoute] = 1;
    return f;
  }());
  auto page = Open<QVFormWindowsOrderEntryCommand>();
  EXPECT_FALSE(page->modeCombos[E::kMarketRow][0]->IsWindowVisible());
  EXPECT_FALSE(page->modeCombos[E::kVisibleRow][0]->IsWindowVisible());
  EXPECT_FALSE(ValueShown(*page, E::kMarketRow)) << "a hidden row shows no value even at Set To";
  CRect q, t;
  page->modeCombos[E::kQuantityRow][0]->GetWindowRect(&q);
  page->modeCombos[E::kTifRow][0]->GetWindowRect(&t);
  // One hidden row lies above quantity and both lie above time in force. At 20 pixels a row they
  // move up by 20 and 40.
  EXPECT_EQ(quantity.top - q.top, 20);
  EXPECT_EQ(tif.top - t.top, 40);
  Choose(*page, E::kPriceRow, "Inside Ask");
  // The price is changed first so that the save really writes. A save that wrote nothing would
  // leave the route code at 1 as well and prove nothing about hidden rows.
  page->PassValues(config.get());
  EXPECT_EQ(settings.ENC.value.modes[OrderEntrySetFlags::kRoute], 1) << "a hidden row's code is written back as read";
  // Stored codes are not list positions: the full Command price list has "Inside Ask" at index 3,
  // yet its code is 4.
  EXPECT_EQ(settings.ENC.value.modes[OrderEntrySetFlags::kPrice], 4);
  page->DestroyWindow();
}

TEST_F(FlagPages, SetToShowsTheValueXClearsAndOnlyAChangedSaveWrites) {
  auto page = Open<QVFormWindowsOrderEntryCommand>();
  // The price row starts at "Automatic", not at "Set To ->", so its value control is hidden.
  EXPECT_FALSE(ValueShown(*page, E::kPriceRow));
  Choose(*page, E::kPriceRow, "Set To ->");
  EXPECT_TRUE(ValueShown(*page, E::kPriceRow));
  Choose(*page, E::kPriceRow, "Last Trade");
  EXPECT_FALSE(ValueShown(*page, E::kPriceRow));

  // Nothing reaches the setting before the save; an unchanged save writes nothing.
  const OrderEntrySetFlags before = settings.ENC.value;
  const std::string textBefore = settings.Write();
  // Going back to "Automatic" restores the mode the row started with, so this save compares equal
  // although the row was changed several times on the way. The written text is compared too, to
  // show that no trace of the detour is stored.
  Choose(*page, E::kPriceRow, "Automatic");
  page->PassValues(config.get());
  EXPECT_EQ(settings.ENC.value, before);
  EXPECT_EQ(settings.Write(), textBefore);

  // Market "Automatic" is 9, the price's 2; "X" leaves every row at "Don't Update".
  Choose(*page, E::kMarketRow, "Set To ->");
  Choose(*page, E::kMarketRow, "Automatic");
  EXPECT_EQ(settings.ENC.value, before) << "only the save writes";
  page->PassValues(config.get());
  // "Automatic" has a code of its own in each row. In the market list it sits at index 2 but is
  // stored as 9.
  EXPECT_EQ(settings.ENC.value.modes[OrderEntrySetFlags::kRoute], 9);
  Choose(*page, E::kQuantityRow, "Set To ->");
  // The quantity row was just put at "Set To ->", so the click also has to hide a value control
  // that was showing.
  page->OnCommand(MAKEWPARAM(E::kClearIds, BN_CLICKED), 0);
  for (int r = 0; r < E::kRows; ++r) {
    EXPECT_EQ(Entries(*page, r)[static_cast<size_t>(page->modeCombos[static_cast<size_t>(r)][0]->GetCurSel())],
              "Don't Update")
        << r;
    EXPECT_FALSE(ValueShown(*page, r)) << r;
  }
  // Clearing changes only the page's working copy. The setting keeps 9 until the save, after which
  // modes 0 to 7 are 0, the code of "Don't Update".
  EXPECT_EQ(settings.ENC.value.modes[OrderEntrySetFlags::kRoute], 9);
  page->PassValues(config.get());
  for (int m = 0; m < 8; ++m) EXPECT_EQ(settings.ENC.value.modes[static_cast<size_t>(m)], 0) << m;
  page->DestroyWindow();
}

TEST_F(FlagPages, TypedValuesGoIntoTheRecordOnSaveAndAnUnlistedTifKeepsItsCode) {
  auto page = Open<QVFormWindowsOrderEntryLogin>();
  OEFlagsEdit& e = *page->editors[0];
  QVComboCtrl& price = *page->valueControls[E::kPriceRow][0];
  price.SetValue(1.2345);
  // The change message is sent by hand with the value control's id, which tells the page which row
  // to take over into its working copy.
  page->SendMessage(QVComboCtrl::kMsgChanged, E::kValueIds + 5 * E::kPriceRow, 0);
  EXPECT_DOUBLE_EQ(e.Pending().price, 1.2345) << "the working copy follows at once";
  QVComboCtrl& tif = *page->valueControls[E::kTifRow][0];
  // Read before the text changes, so the comparison afterwards shows that an unknown time text
  // leaves the previous code alone instead of resetting it.
  const int32_t code = e.Pending().tifSeconds;
  tif.SetWindowText("no such time");
  page->SendMessage(QVComboCtrl::kMsgChanged, E::kValueIds + 5 * E::kTifRow, 0);
  EXPECT_EQ(e.Pending().tifSeconds, code);
  page->PassValues(config.get());
  EXPECT_DOUBLE_EQ(settings.ENL.value.values.price, 1.2345);
  EXPECT_EQ(settings.ENL.value.values.tifSeconds, code);
  // The stored text keeps the price whole.
  no_wnd_popup_config_embed again({settings.Write()});
  EXPECT_DOUBLE_EQ(again.ENL.value.values.price, 1.2345);
  page->DestroyWindow();
}

// The two boxes exclude each other, but only turning go on asks a question. Yes clears reverse; no
// takes the click back. Turning reverse on clears go silently, and turning a box off asks nothing.
// In the second case reverse is on and go is clicked: go toggles on, the question is asked, the
// answer is no, and the page ends with reverse on and go off, as before.
TEST_F(FlagPages, TheMouseDoubleClickPairKeepsAtMostOneOn) {
  struct Case {
    bool reverse, go;  // before
    int click;
    bool answer;
    bool asked, reverseAfter, goAfter;
  };
  using M = QVFormWindowsOrderEntryMouse;
  const Case cases[] = {
      {true, false, M::kGo, true, true, false, true},    {true, false, M::kGo, false, true, true, false},
      {false, false, M::kGo, false, true, false, false}, {false, true, M::kReverse, false, false, true, false},
      {true, true, M::kGo, true, false, true, false},     {false, true, M::kGo, true, false, false, false},
  };
  for (const Case& c : cases) {
    auto page = Open<M>();
    bool asked = false;
    page->confirm = [&](const std::string& q) {
      // Counts only the exact go question, so a wrong text would show up as "not asked". The
      // answer is returned in either case.
      asked = q == M::kGoQuestion;
      return c.answer;
    };
    page->reverse.checked = c.reverse;
    page->go.checked = c.go;
    // The click toggles the box first.
    QVCheckBox& clicked = c.click == M::kGo ? page->go : page->reverse;
    clicked.checked = !clicked.checked;
    page->OnCommand(MAKEWPARAM(c.click, BN_CLICKED), 0);
    EXPECT_EQ(asked, c.asked) << c.click << c.reverse << c.go;
    EXPECT_EQ(page->reverse.checked, c.reverseAfter) << c.click << c.reverse << c.go;
    EXPECT_EQ(page->go.checked, c.goAfter) << c.click << c.reverse << c.go;
    page->DestroyWindow();
  }
  // A new window: reverse on, go off; without the right no editor and "ENME" untouched.
  auto page = Open<M>();
  EXPECT_TRUE(page->reverse.checked);
  EXPECT_FALSE(page->go.checked);
  page->DestroyWindow();
  // With the right withdrawn before the page opens, the page has no editor at all, and its save
  // must cope with the empty list.
  config->Rights().UserRightsEquityCommands.Set(false, false);
  const OrderEntrySetFlags enme = settings.ENME.value;
  auto plain = Open<M>();
  EXPECT_TRUE(plain->editors.empty());
  plain->PassValues(config.get());
  EXPECT_EQ(settings.ENME.value, enme);
  plain->DestroyWindow();
}

// The list merges direct book names, additional ECNs and, with its right on, NBPD. MSDW and AUTO
// are left out by exact comparison, so msdw and MSDWX stay. ARCA comes from two sources but
// appears once. The order is by character code, which puts the lower-case msdw last.
TEST_F(FlagPages, MarketsListsExactNamesOnceAndKeepsFilteredNamesItDoesNotShow) {
  // Counts UpdateWnd calls, which shows that a save refreshes the window even when the stored set
  // stays the same.
  struct Counting : no_wnd_popup_config_embed {
    Counting() : no_wnd_popup_config_embed({}) {}
    void UpdateWnd() override { ++updates; }
    int updates = 0;
  } embed;
  auto quotes = std::make_shared<GlobalQuoteData>();
  quotes->directBookNames = {"MSDW", "AUTO", "msdw", "MSDWX", "ARCA"};
  nbtest::QuoteDataApplication app(quotes);
  config->Quotes()->AdditionalECNs.Set({"ARCA", "BATS"}, false);
  config->Rights().UserRightsNBPDKeys.Set(true, false);
  embed.MARKETSFILTEREDOUT.Set({"BATS", "GONE"});
  QVFormWindowsOrderEntryMarkets page(&embed, &host);
  page.Activate(1);
  ASSERT_TRUE(page.list.GetSafeHwnd());
  EXPECT_EQ(page.Listed(), (std::vector<std::string>{"ARCA", "BATS", "MSDWX", "NBPD", "msdw"}));
  std::vector<bool> ticks;
  for (int row = 0; row < page.list.GetCount(); ++row) ticks.push_back(page.list.ItemAt(row)->checked);
  // A tick means the market is shown, the opposite of the setting, which holds the filtered names.
  // BATS at index 1 is therefore the only one without a tick.
  EXPECT_EQ(ticks, (std::vector<bool>{true, false, true, true, true}));

  // A save stores exactly the unticked items; an unchanged one still updates the window.
  page.PassValues(config.get());
  // The set is rebuilt from the rows on the page, so a filtered name that has no row does not
  // survive a save.
  EXPECT_EQ(embed.MARKETSFILTEREDOUT.value, (std::set<std::string>{"BATS"})) << "GONE is not listed: dropped";
  EXPECT_EQ(embed.updates, 1);
  page.PassValues(config.get());
  EXPECT_EQ(embed.MARKETSFILTEREDOUT.value, (std::set<std::string>{"BATS"}));
  EXPECT_EQ(embed.updates, 2);
  page.list.ItemAt(0)->checked = false;
  page.list.ItemAt(1)->checked = true;
  page.PassValues(config.get());
  // Swapping the two ticks replaces the set: ARCA goes in and BATS comes out.
  EXPECT_EQ(embed.MARKETSFILTEREDOUT.value, (std::set<std::string>{"ARCA"}));
  EXPECT_EQ(embed.updates, 3);
  page.DestroyWindow();
}

// The page lists what the window can offer: with markets listed in the configuration for the
// order entry window, only those of its names.
TEST_F(FlagPages, MarketsListsOnlyTheConfigurationsOfferedMarkets) {
  no_wnd_popup_config_embed embed{{}};
  auto quotes = std::make_shared<GlobalQuoteData>();
  quotes->directBookNames = {"ARCA", "EDGX"};
  nbtest::QuoteDataApplication app(quotes);
  config->Quotes()->AdditionalECNs.Set({"BATS"}, false);
  config->Rights().UserRightsNBPDKeys.Set(true, false);
  // The configured markets narrow the list but add nothing to it. The sources give ARCA, EDGX,
  // BATS and NBPD; the intersection leaves EDGX and NBPD, and IEXG is missing because no source
  // names it.
  config->Trading().OEWMarkets.Set({"EDGX", "NBPD", "IEXG"}, false);
  QVFormWindowsOrderEntryMarkets page(&embed, &host);
  page.Activate(1);
  ASSERT_TRUE(page.list.GetSafeHwnd());
  EXPECT_EQ(page.Listed(), (std::vector<std::string>{"EDGX", "NBPD"}));
  page.DestroyWindow();
}

}  // namespace

namespace {

// Covers the two ways a field definition is applied. An edit spin showing nothing or "0" gets the
// default text if there is one, and any other value stays and is highlighted. A number combo takes
// over caption, typing filter, limits and the text shown for zero.
TEST_F(FlagPages, FieldDefinitionsResetASpinAndSetUpANumberCombo) {
  struct Case {
    const char* shown;
    const char* defaultText;
    const char* after;
    bool highlighted;
  };
  // "0" with default "Tier" becomes "Tier", and "5" stays "5" with the highlight. With no default
  // text "0" is left as it is, without highlight.
  const Case cases[] = {{"0", "Tier", "Tier", false}, {"5", "Tier", "5", true}, {"0", "", "0", false}, {"", "Mkt", "Mkt", false}};
  for (const Case& c : cases) {
    EditSpin spin(1, [](const std::string&) {}, 2, 0, false, false, [](bool, bool, bool, bool) { return 1.0; });
    spin.SetText(c.shown);
    DETextInRect label("", RECT{0, 0, 10, 10}, nullptr, 0, 0);
    const OEIntField field{{"Size", 0}, 0, 1000, 1, 100, c.defaultText};
    field.ResetEdit(spin, &label);
    EXPECT_EQ(spin.GetText(), c.after) << c.shown << "/" << c.defaultText;
    EXPECT_EQ(spin.Impl().highlighted, c.highlighted) << c.shown << "/" << c.defaultText;
    EXPECT_EQ(label.text, "Size");
  }
  QVComboCtrl combo(nullptr);
  ASSERT_TRUE(combo.Create(0x1000600, RECT{0, 0, 100, 20}, &host, 5));
  // The flag word is what may be typed (1: decimals); the combo stays a captioned spin field.
  OENumberField price{{"Price", 1}, 0, 100, 0.01, 0.05, "MKT"};
  price.ApplyToCombo(combo);
  combo.SetValue(0);
  EXPECT_EQ(combo.ValueText(), "MKT");
  EXPECT_EQ(combo.caption, "Price");
  EXPECT_EQ(combo.editFilter, 1);
  EXPECT_EQ(combo.modeFlags, 0x1000600);
  // Applying the field again must also take back the earlier zero text, not just set a new one.
  price.defaultText.clear();
  price.ApplyToCombo(combo);
  EXPECT_NE(combo.ValueText(), "MKT");
  // Limits the combo refuses leave the last ones.
  OENumberField wrong = price;
  wrong.minimum = 10;
  wrong.maximum = 1;
  wrong.ApplyToCombo(combo);
  combo.SetValue(50);
  EXPECT_EQ(combo.GetValue(), 50);
  combo.DestroyWindow();
}

}  // namespace
