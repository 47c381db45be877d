// The level 2 set-up dialog on the fake window backend: position boxes swapping slots, the
// prints exchange column hidden and shown again, band groups and their single buttons,
// gradients, defaults, Cancel, and the write-back texts of OK with the windows' relayout.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/QVConfig.h"
#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigSettings.h"
#include "config/QuoteWindowSettings.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/ui/quote/QuoteSetupTestSupport.h"
#include "ui/quote/QVL2SetupDlg.h"
#include "ui/quote/QVQuoteWnd.h"
#include "ui/quote/QuoteFontTable.h"
#include "tests/support/FakeConfigHosts.h"

using nbconfig::QVConfig;
using nbconfig::QVConfigSettings;
using nbconfig::rgb_color;

using plat::RECT;
using nbui::quote::QVL2SetupDlg;
using nbui::quote::QVQuoteWnd;
using nbui::quote::QuoteFont;
using nbui::quote::ResetQuoteFonts;
namespace {

using Slot = QVL2SetupDlg::Slot;
using D = QVL2SetupDlg;

// Sets up a current configuration, an empty font table and a counter on the reapply hook, and
// takes the global parts back before the members are destroyed. A test stores its column texts
// first, then opens the dialog, which reads them on creation, and ends it itself with OnOK or
// OnCancel.
struct L2SetupDlgTest : testing::Test {
  plat::WindowLayerFakeBackend fake;
  std::unique_ptr<QVConfig> config;
  int optionRelayouts = 0;

  L2SetupDlgTest() {
    rt_test::AttachMain();
    plat::GuiApplication::EnsureCreated();
    config = std::make_unique<QVConfig>("trader", true, nbtest::QuietSectionHosts());
    QVConfig::current = config.get();
    config->ApplyQuoteSettingsText();
    ResetQuoteFonts();
    QVQuoteWnd::AlsoReapply() = [this] { ++optionRelayouts; };
  }
  ~L2SetupDlgTest() override {
    // The hook captures this fixture, so it must be gone before the fixture is.
    QVQuoteWnd::AlsoReapply() = nullptr;
    ResetQuoteFonts();
    QVConfig::current = nullptr;
  }
  QVConfigSettings& S() { return config->Settings(); }
  // Stores both column texts and parses them again. Without the last step the parsed settings
  // would still describe the old texts when the dialog opens.
  void Stored(const char* l2, const char* prints) {
    S().Q2L2Cols.Set(l2, false);
    S().Q2PrintsCols.Set(prints, false);
    config->ApplyQuoteSettingsText();
  }
  std::unique_ptr<D> Open() {
    auto dlg = std::make_unique<D>(config.get());
    EXPECT_TRUE(dlg->CreateIndirect(&D::Template()));
    dlg->ShowWindow(SW_SHOW);
    return dlg;
  }
  void Click(D& dlg, int id) { quotetest::ClickItem(fake, dlg, id); }
  // A box that does not exist counts as unchecked, which lets a test walk through a range of ids
  // without looking each one up first.
  bool Checked(D& dlg, int id) { return dlg.Box(id) && dlg.Box(id)->checked; }
  bool Shown(D& dlg, int id) { return dlg.GetDlgItem(id) && dlg.GetDlgItem(id)->IsWindowVisible(); }
};

TEST_F(L2SetupDlgTest, PositionBoxesSwapColumnsWithTheirWidths) {
  // A stored text starts with four pairs of column id and width, then six flags. Id 1 is the
  // market maker, 2 the price, 3 the quantity, and 0 an empty slot. The box constants name
  // position 1, so kPrice1 + 2 is the price at position 3.
  struct Case {
    const char* stored;
    std::vector<int> clicks;
    std::array<Slot, 4> slots;
    std::vector<int> checked;  // the level 2 position boxes checked afterwards
    bool orderChanged;
    std::array<int32_t, 4> order;
  } cases[] = {
      // Price to 1 where the market maker stood: the two swap, quantity untouched.
      {"Q2L2COLS:2:1,37,2,41,3,22,0,0,N,N,Y,N,Y,N", {D::kPrice1}, {{{2, 41}, {1, 37}, {3, 22}, {0, 0}}},
       {D::kMarketMaker1 + 1, D::kPrice1, D::kQuantity1 + 2}, true, {2, 1, 3, 0}},
      // Market maker to 2 while it is at 2: nothing, and the order is not marked changed.
      {"Q2L2COLS:2:1,37,2,41,3,22,0,0,N,N,Y,N,Y,N", {D::kMarketMaker1}, {{{1, 37}, {2, 41}, {3, 22}, {0, 0}}},
       {D::kMarketMaker1, D::kPrice1 + 1, D::kQuantity1 + 2}, false, {0, 0, 0, 0}},
      // Quantity to 1 then price to 3.
      {"Q2L2COLS:2:1,37,2,41,3,22,0,0,N,N,Y,N,Y,N", {D::kQuantity1, D::kPrice1 + 2},
       {{{3, 22}, {1, 37}, {2, 41}, {0, 0}}}, {D::kQuantity1, D::kMarketMaker1 + 1, D::kPrice1 + 2}, true, {3, 1, 2, 0}},
      // An unknown id at 3 checks nothing there; quantity (placed nowhere) to 1 leaves the
      // market maker without a place and the slots as they were.
      {"Q2L2COLS:2:1,37,2,41,5,22,0,0,N,N,Y,N,Y,N", {D::kQuantity1}, {{{1, 37}, {2, 41}, {5, 22}, {0, 0}}},
       {D::kQuantity1, D::kPrice1 + 1}, true, {3, 2, 3, 0}},
  };
  for (const Case& c : cases) {
    Stored(c.stored, "Q2PRINTSCOLS:1:1,20,2,50,3,20,2");
    auto dlg = Open();
    EXPECT_FALSE(dlg->ColumnOrderChanged()) << "opening marks nothing";
    // Each click swaps the clicked column with the one standing at the target, width included. In
    // the third case 1,2,3 becomes 3,2,1 after quantity goes to 1, then 3,1,2 after price goes to
    // 3, and the widths end as 22, 37, 41.
    for (int id : c.clicks) Click(*dlg, id);
    EXPECT_EQ(dlg->Level2Slots(), c.slots) << c.stored;
    std::vector<int> checked;
    // The expected ids are listed by column and not by value, so both lists are sorted before they
    // are compared.
    for (int id = D::kMarketMaker1; id <= D::kQuantity1 + 2; ++id)
      if (Checked(*dlg, id)) checked.push_back(id);
    std::sort(checked.begin(), checked.end());
    std::vector<int> expected = c.checked;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(checked, expected) << c.stored;
    EXPECT_EQ(dlg->ColumnOrderChanged(), c.orderChanged);
    // The order has a meaning only once a position click has changed it; the zeros in the
    // unchanged case are never compared.
    if (c.orderChanged) EXPECT_EQ(dlg->ColumnOrder(), c.order);
  }
}

TEST_F(L2SetupDlgTest, HidingTheExchangeClosesTheGapAndShowingItAgainBringsTheWidthsBack) {
  // Hiding takes the exchange out of its slot, moves the later columns up and leaves id 0 with the
  // old width at the end. In the second case 2,50 1,20 3,30 becomes 2,50 3,30 0,20. Because the 20
  // is kept there, the exchange returns with its own width at whichever position is clicked.
  struct Case {
    const char* stored;
    int showAt;  // exchange box clicked after "Hide"
    std::array<Slot, 3> hidden, shown;
  } cases[] = {
      {"Q2PRINTSCOLS:1:1,20,2,50,3,30,2", D::kExchange1, {{{2, 50}, {3, 30}, {0, 20}}}, {{{1, 20}, {2, 50}, {3, 30}}}},
      {"Q2PRINTSCOLS:1:2,50,1,20,3,30,2", D::kExchange1 + 1, {{{2, 50}, {3, 30}, {0, 20}}},
       {{{2, 50}, {1, 20}, {3, 30}}}},
      {"Q2PRINTSCOLS:1:2,50,3,30,1,20,2", D::kExchange1 + 2, {{{2, 50}, {3, 30}, {0, 20}}},
       {{{2, 50}, {3, 30}, {1, 20}}}},
  };
  for (const Case& c : cases) {
    Stored("Q2L2COLS:2:1,37,2,41,3,22,0,0,N,N,Y,N,Y,N", c.stored);
    auto dlg = Open();
    EXPECT_FALSE(dlg->ExchangeHidden());
    // With three columns in use position 3 can be chosen; this is the state the checks after
    // "Hide" are compared with.
    EXPECT_TRUE(dlg->Box(D::kPrintsPrice1 + 2)->IsWindowEnabled());
    Click(*dlg, D::kHide);
    EXPECT_TRUE(dlg->ExchangeHidden());
    EXPECT_EQ(dlg->PrintsSlots(), c.hidden) << c.stored;
    EXPECT_FALSE(dlg->Box(D::kPrintsPrice1 + 2)->IsWindowEnabled()) << "price and quantity at 3 go while hidden";
    EXPECT_FALSE(dlg->Box(D::kPrintsQuantity1 + 2)->IsWindowEnabled());
    // With the exchange gone, price stands first and quantity second in all three cases, wherever
    // the exchange was before.
    EXPECT_TRUE(Checked(*dlg, D::kPrintsPrice1) && Checked(*dlg, D::kPrintsQuantity1 + 1));
    // The exchange is already hidden, so there is no id 1 to move; repeating the step must not
    // shift the other columns or lose the kept width.
    Click(*dlg, D::kHide);  // a second "Hide" changes nothing
    EXPECT_EQ(dlg->PrintsSlots(), c.hidden);
    Click(*dlg, c.showAt);
    EXPECT_FALSE(dlg->ExchangeHidden());
    EXPECT_EQ(dlg->PrintsSlots(), c.shown) << c.stored;
    EXPECT_TRUE(Checked(*dlg, c.showAt));
  }
}

TEST_F(L2SetupDlgTest, BandButtonsSingleButtonsAndGradients) {
  // The fifth flag is Y and the third N, so the dialog opens with one colour for the inactive text
  // and separate band colours for the active text.
  S().Q2L2Cols.Set("Q2L2COLS:3:1,37,2,41,3,22,0,0,N,N,N,N,Y,N", false);
  config->ApplyQuoteSettingsText();
  std::vector<std::string> subjects;
  auto dlg = Open();
  dlg->pickColor = [&](COLORREF, const std::string& subject) {
    subjects.push_back(subject);
    return COLORREF(0x0A0B0C);
  };
  D::Colours gradient{1, 2, 3, 4, 5, 6, 7, 8, 9};
  bool gradientOk = true;
  dlg->runGradient = [&](D::Colours& result, RECT) {
    result = gradient;
    return gradientOk;
  };
  // Active text: nine band buttons; inactive text: one for all.
  EXPECT_TRUE(Shown(*dlg, D::ActiveTextButtons()[2]));
  EXPECT_FALSE(Shown(*dlg, D::kActiveTextAll));
  EXPECT_FALSE(Shown(*dlg, D::InactiveTextButtons()[0]));
  EXPECT_TRUE(Shown(*dlg, D::kInactiveTextAll));
  // Kept to show that switching between one button and nine only changes which buttons are
  // visible.
  const D::Colours before = dlg->ActiveText();
  Click(*dlg, D::kOneTextActive);
  EXPECT_TRUE(Shown(*dlg, D::kActiveTextAll));
  EXPECT_FALSE(Shown(*dlg, D::ActiveTextButtons()[2]));
  Click(*dlg, D::kOneTextActive);
  EXPECT_TRUE(Shown(*dlg, D::ActiveTextButtons()[2]));
  EXPECT_EQ(dlg->ActiveText(), before) << "toggling changes no colour";

  // Buttons are indexed from 0 while the subjects count bands from 1, so index 2 asks for "band 3"
  // and index 8 for "band 9".
  Click(*dlg, D::ActiveTextButtons()[2]);
  EXPECT_EQ(dlg->ActiveText()[2], 0x0A0B0Cu);
  Click(*dlg, D::InactiveBackButtons()[8]);
  Click(*dlg, D::kInactiveTextAll);
  EXPECT_EQ(subjects, (std::vector<std::string>{"the band 3 font", "the band 9 BG", "all Level 2 fonts"}));
  // One pick on the shared button fills all nine band colours of the group.
  for (COLORREF c : dlg->InactiveText()) EXPECT_EQ(c, 0x0A0B0Cu);

  Click(*dlg, D::kGradientInactiveText);
  EXPECT_FALSE(Checked(*dlg, D::kOneTextInactive)) << "a gradient ends the group's single colour";
  EXPECT_TRUE(Shown(*dlg, D::InactiveTextButtons()[0]));
  EXPECT_EQ(dlg->InactiveText(), gradient);
  // The gradient now fills the result with 77 but reports that it was not confirmed. The group
  // must keep its colours, so what the gradient wrote may not reach them before the return value
  // is known.
  gradientOk = false;
  gradient.fill(77);
  Click(*dlg, D::kGradientActiveBack);
  EXPECT_NE(dlg->ActiveBack(), gradient) << "a gradient dialog not ended with OK changes nothing";
}

TEST_F(L2SetupDlgTest, DefaultsAndCancel) {
  const std::string dataBefore = QuoteFont(config.get(), "Q2L2DATA", "")->GetSpec();
  S().Q2Fonts.Set(S().Q2Fonts.value, false);
  {
    auto dlg = Open();
    // The button resets colours, check boxes and the data font together, but only inside the
    // dialog: the font spec is pending, and the checks after Cancel confirm that it goes no
    // further.
    Click(*dlg, D::kDefaultLevel2);
    EXPECT_EQ(dlg->ActiveBack()[0], 0x6CFFFFu);
    EXPECT_EQ(dlg->InactiveBack()[8], 0x8050FFu);
    EXPECT_EQ(dlg->ActiveText()[4], 0u);
    EXPECT_TRUE(Checked(*dlg, D::kOneTextActive) && Checked(*dlg, D::kOneTextInactive));
    EXPECT_FALSE(Checked(*dlg, D::kShowNames) || Checked(*dlg, D::kShowLines) || Checked(*dlg, D::kOneBackActive));
    EXPECT_EQ(dlg->DataFont()->pendingSpec, "Arial,9,N,N,N,0");
    // The prints have a default button of their own, with a black background and a white font,
    // since 16777215 is 0xFFFFFF.
    Click(*dlg, D::kDefaultPrints);
    EXPECT_EQ(dlg->PrintsBack(), 0u);
    EXPECT_EQ(dlg->PrintsFont()->pendingSpec, "Arial,8,N,N,N,16777215");
    dlg->OnCancel();
  }
  // Both default buttons left a pending font behind, and Cancel has to clear each of them, because
  // the font table lives on after the dialog.
  EXPECT_FALSE(QuoteFont(config.get(), "Q2L2DATA", "")->pending);
  EXPECT_FALSE(QuoteFont(config.get(), "Q2L2PRINTS", "")->pending);
  EXPECT_EQ(QuoteFont(config.get(), "Q2L2DATA", "")->GetSpec(), dataBefore);
  // The stored list runs one ahead of the parsed backgrounds: its entry 2 belongs to index 1
  // there.
  EXPECT_EQ(S().Q2BgColors.elements[2].value.value, config->QuoteSettings().background[1].value) << "nothing stored";
}

TEST_F(L2SetupDlgTest, OkWritesTheTextsColoursAndFonts) {
  struct Case {
    const char* storedL2;
    const char* writtenL2;
  } versions[] = {
      {"Q2L2COLS:2:3,22,1,37,2,41,0,0,N,Y,N,N,N,N", "Q2L2COLS:3:3,22,1,37,2,41,0,0,N,Y,N,N,N,N"},
      {"Q2L2COLS:3:1,37,2,41,3,22,0,0,N,N,Y,N,Y,N", "Q2L2COLS:3:1,37,2,41,3,22,0,0,N,N,Y,N,Y,N"},
      {"Q2L2COLS:3:1,37,2,41,3,22,0,0,Y,N,Y,N,Y,Y", "Q2L2COLS:3:1,37,2,41,3,22,0,0,Y,N,Y,N,Y,Y"},
  };
  for (const Case& c : versions) {
    Stored(c.storedL2, "Q2PRINTSCOLS:1:1,20,2,50,3,20,2");
    auto dlg = Open();
    dlg->OnOK();
    EXPECT_EQ(S().Q2L2Cols.value, c.writtenL2);
  }

  const std::string fonts =
      "Q2FONTS:1:Q2L1HDG,Arial,7,N,N,N,16776960:Q2L1DATA,Arial,8,B,N,N,16777215:Q2L1SYMBOL,Arial,18,B,N,N,65535:"
      "Q2L1POS,Arial,9,B,N,N,16777215:Q2L2DATA,Arial,9,N,N,N,0:Q2L2PRINTS,Arial,8,N,N,N,16777215:";
  // The order matters: the text is stored, then parsed into the settings, and then the old fonts
  // are dropped so that the dialog creates its fonts from the new specs.
  S().Q2Fonts.Set(fonts, false);
  config->ApplyQuoteSettingsText();
  ResetQuoteFonts();
  S().Q2CurrentSkin.Set("Night", false);
  // The entry starts at 2, so the 3 found at the end can only come from OK.
  S().Q2BgColors.elements[0].Set(rgb_color(2u), false);
  auto dlg = Open();
  // Setting the spec directly takes the place of a font dialog; OK has to treat it like any other
  // choice.
  dlg->DataFont()->SetSpec("Verdana,8,B,N,N,0");
  dlg->DecimalsList().SetCurSel(2);
  // SetCurSel does not notify the parent, so the message a user's selection would cause is sent by
  // hand. Without it the dialog would not learn of the new index.
  dlg->SendMessage(WM_COMMAND, MAKEWPARAM(D::kDecimals, LBN_SELCHANGE), reinterpret_cast<LPARAM>(dlg->DecimalsList().m_hWnd));
  EXPECT_EQ(dlg->DecimalsIndex(), 2);
  dlg->pickColor = [](COLORREF, const std::string&) { return COLORREF(0x010203); };
  Click(*dlg, D::kPrintsBack);
  dlg->OnOK();
  // Only the level 2 data entry differs from the stored text. The level 1 entries and the order of
  // all six are kept.
  EXPECT_EQ(S().Q2Fonts.value,
            "Q2FONTS:1:Q2L1HDG,Arial,7,N,N,N,16776960:Q2L1DATA,Arial,8,B,N,N,16777215:Q2L1SYMBOL,Arial,18,B,N,N,65535:"
            "Q2L1POS,Arial,9,B,N,N,16777215:Q2L2DATA,Verdana,8,B,N,N,0:Q2L2PRINTS,Arial,8,N,N,N,16777215:");
  // List index 2 is written as the number 4 at the end of the text, where a 2 stood before; the
  // column pairs are untouched. The parsed settings below must show the same 4.
  EXPECT_EQ(S().Q2PrintsCols.value, "Q2PRINTSCOLS:1:1,20,2,50,3,20,4");
  EXPECT_EQ(config->QuoteSettings().printsCount, 4);
  EXPECT_EQ(S().Q2CurrentSkin.value, ".");
  EXPECT_EQ(S().Q2BgColors.elements[0].value.value, 3u);
  // The prints background is stored in the same list as the band backgrounds, at entry 20.
  EXPECT_EQ(S().Q2BgColors.elements[20].value.value, 0x010203u);
}

TEST_F(L2SetupDlgTest, TheUnderlinedDataFontIsDroppedOnlyWhenDirectBooksAreUnderlined) {
  for (bool underline : {false, true}) {
    // The flag is set before the dialog opens and is the only difference between the two rounds.
    config->MMBoxes()->MMB_UnderlineDirectECNs.Set(underline, false);
    S().Q2Fonts.Set("Q2FONTS:1:Q2L2DATA,Arial,9,N,N,N,0:Q2L2DATAU,Arial,9,N,N,U,0:Q2L2PRINTS,Arial,8,N,N,N,16777215:", false);
    config->ApplyQuoteSettingsText();
    ResetQuoteFonts();
    auto dlg = Open();
    dlg->DataFont()->SetSpec("Tahoma,10,N,N,N,0");
    dlg->OnOK();
    const std::string& text = S().Q2Fonts.value;
    // One comparison covers both rounds: the entry has to be found when the flag is off and be
    // missing when it is on.
    EXPECT_EQ(text.find(":Q2L2DATAU,Arial,9,N,N,U,0:") != std::string::npos, !underline) << text;
    // The comma after the name keeps this search from matching the underlined font, whose name
    // begins with the same letters.
    EXPECT_NE(text.find(":Q2L2DATA,Tahoma,10,N,N,N,0:"), std::string::npos) << text;
  }
}

TEST_F(L2SetupDlgTest, WindowsTakeTheColumnOrderOnlyAfterAPositionClickAndAreRelaidOutEitherWay) {
  quotetest::QuoteWindowsOnHost windows;
  QVQuoteWnd* w = windows.Make(true);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(windows.Settle());
  // Kinds 2 and 1 in the first two slots give the window price before market maker. This order
  // exists only in the window, so it is lost if OK applies the settings' order without a click.
  w->ColumnLayout().SetKind(0, 2);  // the window's own order differs from the settings'
  w->ColumnLayout().SetKind(1, 1);
  int before = w->RelayoutCount();
  {
    auto dlg = Open();
    dlg->OnOK();
  }
  EXPECT_EQ(w->ColumnLayout().Slots()[0].kind, 2) << "no click: the window keeps its order";
  ASSERT_TRUE(windows.Settle());
  // The relayout is due even though the columns stayed as they were, since colours and fonts may
  // have changed.
  EXPECT_EQ(w->RelayoutCount(), before + 1);
  EXPECT_EQ(optionRelayouts, 1);
  before = w->RelayoutCount();
  {
    auto dlg = Open();
    Click(*dlg, D::kQuantity1);
    dlg->OnOK();
  }
  // The dialog starts from the settings' order 1,2,3, and quantity to 1 swaps it to 3,2,1. Had it
  // started from the window's own 2,1,3, the result would be 3,1,2, so the middle slot tells the
  // two apart.
  EXPECT_EQ(w->ColumnLayout().Slots()[0].kind, 3);
  EXPECT_EQ(w->ColumnLayout().Slots()[1].kind, 2);
  EXPECT_EQ(w->ColumnLayout().Slots()[2].kind, 1);
  ASSERT_TRUE(windows.Settle());
  EXPECT_EQ(w->RelayoutCount(), before + 1);
}

}  // namespace
