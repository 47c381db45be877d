// The level 1 set-up dialog on the fake window backend: colours read from their lists and
// stored only where the list holds them, the three default buttons, font choices kept by OK
// and dropped by Cancel, the "Q2Fonts" rewrite of the level 1 entries (the level 2 ones,
// unknown names and everything after an empty entry kept), and the relayouts of OK.
#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "config/QVConfig.h"
#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigSettings.h"
#include "config/QuoteWindowSettings.h"
#include "platform/gui/CommonDialogs.h"
#include "platform/gui/DC.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/QueuePump.h"
#include "ui/draw/Canvas.h"
#include "tests/ui/quote/QuoteSetupTestSupport.h"
#include "ui/quote/QVL1SetupDlg.h"
#include "ui/quote/QVQuoteWnd.h"
#include "ui/quote/QuoteFontTable.h"
#include "tests/support/FakeConfigHosts.h"

using nbconfig::QVConfig;
using nbconfig::QVConfigSettings;
using nbconfig::rgb_color;

using plat::CDC;
using nbui::quote::QVL1SetupDlg;
using nbui::quote::QVQuoteWnd;
using nbui::quote::QuoteFont;
using nbui::quote::ResetQuoteFonts;
namespace {

// Gives each test its own configuration, made current, with fresh quote fonts and a counter on the
// hook that runs when settings are reapplied. Tests change the stored settings through S(), open
// the dialog, click by control id and end it themselves with OnOK or OnCancel. Members are
// destroyed in reverse order, so the configuration goes before the fake backend it was used with.
struct L1SetupDlgTest : testing::Test {
  plat::WindowLayerFakeBackend fake;
  std::unique_ptr<QVConfig> config;
  int optionRelayouts = 0;

  L1SetupDlgTest() {
    rt_test::AttachMain();
    plat::GuiApplication::EnsureCreated();
    // The font tests turn a pixel height into points, which depends on this resolution.
    CDC::SetScreenLogPixels(96);
    config = std::make_unique<QVConfig>("trader", true, nbtest::QuietSectionHosts());
    QVConfig::current = config.get();
    config->ApplyQuoteSettingsText();
    // The font table outlives a single test, so fonts left from an earlier configuration are
    // cleared before a dialog asks for them.
    ResetQuoteFonts();
    QVQuoteWnd::AlsoReapply() = [this] { ++optionRelayouts; };
  }
  // Everything set globally is taken back while the members are still alive: the hook captures
  // this, and QVConfig::current points at the configuration that is destroyed after this body.
  ~L1SetupDlgTest() override {
    plat::SetFontDialogHandler(nullptr);
    QVQuoteWnd::AlsoReapply() = nullptr;
    ResetQuoteFonts();
    QVConfig::current = nullptr;
    CDC::SetScreenLogPixels(0);
  }

  QVConfigSettings& S() { return config->Settings(); }

  // Returns a created and visible dialog. The check is an EXPECT because an ASSERT cannot be used
  // in a function that returns a value.
  std::unique_ptr<QVL1SetupDlg> Open() {
    auto dlg = std::make_unique<QVL1SetupDlg>(config.get());
    EXPECT_TRUE(dlg->CreateIndirect(&QVL1SetupDlg::Template()));
    dlg->ShowWindow(SW_SHOW);
    return dlg;
  }
  void Click(QVL1SetupDlg& dlg, int id) { quotetest::ClickItem(fake, dlg, id); }
  // The font dialog answers with this face at 24 points, or is cancelled.
  void AnswerFontDialog(const wchar_t* face, bool accept) {
    // The request is filled in even when it is to be cancelled, so a dialog that ignored the
    // accepted flag would take over the face and be noticed. The face pointer is captured, not its
    // text, so it must live as long as the handler; the tests pass literals.
    plat::SetFontDialogHandler([face, accept](plat::FontDialogRequest& r) {
      // A negative height is the character height in pixels: 32 * 72 / 96 gives 24 points, and
      // weight 700 becomes the B in "Verdana,24,B,".
      r.font.lfHeight = -32;
      r.font.lfWeight = 700;
      wcscpy(r.font.lfFaceName, face);
      r.accepted = accept;
    });
  }
};

TEST_F(L1SetupDlgTest, ColoursComeFromTheirListsAndAreStoredOnlyWhereTheListHoldsThem) {
  // The dialog reads its colours when it is created, so the lists are prepared before Open. Entry
  // 1 of each background list is the one used for level 1.
  S().Q2BgColors.elements[1].Set(rgb_color(0x112233), false);
  S().Q2BgInactiveColors.elements[1].Set(rgb_color(0x445566), false);
  S().Q2Colors.elements.clear();
  {
    auto dlg = Open();
    EXPECT_EQ(dlg->BoxColour(QVL1SetupDlg::kActiveBack), 0x112233u);
    EXPECT_EQ(dlg->BoxColour(QVL1SetupDlg::kSymbolFont), 0x112233u) << "the samples stand on the active background";
    EXPECT_EQ(dlg->BoxColour(QVL1SetupDlg::kInactiveBack), 0x445566u);
    for (int id : {QVL1SetupDlg::kGood, QVL1SetupDlg::kBad, QVL1SetupDlg::kNeutral})
      EXPECT_EQ(dlg->BoxColour(id), 0u) << "an empty list shows black: " << id;
    // Both buttons fill the dialog's own colours. OK then finds entries for the backgrounds but
    // none for good, bad and neutral, whose list was cleared above.
    Click(*dlg, QVL1SetupDlg::kDefaultGoodBad);
    Click(*dlg, QVL1SetupDlg::kDefaultBackgrounds);
    dlg->OnOK();
    EXPECT_TRUE(dlg->ModalEnded());
  }
  EXPECT_EQ(S().Q2Colors.Count(), 0u) << "nothing written into an empty list";
  EXPECT_EQ(S().Q2BgColors.elements[1].value.value, 0xAAE6EFu);
  EXPECT_EQ(S().Q2BgInactiveColors.elements[1].value.value, 0xEFEFEFu);
  // OK also hands the two backgrounds to the market maker box settings, which hold their own copy
  // beside the lists.
  EXPECT_EQ(config->MMBoxes()->level1Background.value, 0xAAE6EFu);
  EXPECT_EQ(config->MMBoxes()->level1InactiveBackground.value, 0xEFEFEFu);
}

TEST_F(L1SetupDlgTest, DefaultGoodBadAndPickedColoursReachTheirListEntries) {
  auto& colours = S().Q2Colors.elements;
  ASSERT_GE(colours.size(), 4u);
  // Entries 1 to 3 hold good, bad and neutral. They get 0x010101, 0x020202 and 0x030303, none of
  // them a default, so the button's effect can be told from what was stored.
  for (size_t i = 1; i <= 3; ++i) colours[i].Set(rgb_color(0x010101 * static_cast<uint32_t>(i)), false);
  std::vector<std::string> subjects;
  COLORREF answer = 0x123456;
  auto dlg = Open();
  // This stands in for the colour picker. It captures answer by reference, so a later assignment
  // changes what the next click receives, and it notes the colour the picker was opened with.
  dlg->pickColor = [&](COLORREF initial, const std::string& subject) {
    subjects.push_back(subject + "@" + std::to_string(initial));
    return answer;
  };
  Click(*dlg, QVL1SetupDlg::kDefaultGoodBad);
  EXPECT_EQ(dlg->BoxColour(QVL1SetupDlg::kGood), 0x00FF00u);
  EXPECT_EQ(dlg->BoxColour(QVL1SetupDlg::kBad), 0x0000FFu);
  EXPECT_EQ(dlg->BoxColour(QVL1SetupDlg::kNeutral), 0xB4B4B4u);
  Click(*dlg, QVL1SetupDlg::kBad);  // picked
  answer = 0xFF000000u;
  Click(*dlg, QVL1SetupDlg::kNeutral);  // picker closed without a choice
  Click(*dlg, QVL1SetupDlg::kInactiveBack);
  // The numbers are the starting colours in decimal: 255 is 0x0000FF, the default for bad, and
  // 11842740 is 0xB4B4B4, the default for neutral. The picker therefore starts from the dialog's
  // current colour, not from the stored one.
  EXPECT_EQ(subjects, (std::vector<std::string>{"Bad color.@255", "Neutral color.@11842740",
                                                "the Level 1 inactive BG.@" +
                                                    std::to_string(S().Q2BgInactiveColors.elements[1].value.value)}));
  dlg->OnOK();
  // Good keeps the default set by the button, bad has the picked colour, and neutral keeps its
  // default because the closed picker returned no colour.
  EXPECT_EQ(colours[1].value.value, 0x00FF00u);
  EXPECT_EQ(colours[2].value.value, 0x123456u);
  EXPECT_EQ(colours[3].value.value, 0xB4B4B4u);
}

TEST_F(L1SetupDlgTest, AChosenFontIsKeptByOkAndDroppedByCancel) {
  // The text and the spec are saved before the dialog opens, as the reference for what Cancel must
  // leave alone.
  const std::string fontsBefore = S().Q2Fonts.value;
  const std::string symbolBefore = QuoteFont(config.get(), "Q2L1SYMBOL", "")->GetSpec();
  AnswerFontDialog(L"Verdana", true);
  {
    auto dlg = Open();
    Click(*dlg, QVL1SetupDlg::kSymbolFont);
    // The choice is held as pending on the font until the dialog ends; OK commits it and Cancel
    // discards it.
    ASSERT_TRUE(dlg->SymbolFont()->pending);
    EXPECT_EQ(dlg->SymbolFont()->pendingSpec.rfind("Verdana,24,B,", 0), 0u) << dlg->SymbolFont()->pendingSpec;
    dlg->OnCancel();
  }
  // The font is looked up again by name after the dialog is gone, so the check covers the shared
  // font table and not just the dialog's view of it.
  EXPECT_FALSE(QuoteFont(config.get(), "Q2L1SYMBOL", "")->pending);
  EXPECT_EQ(QuoteFont(config.get(), "Q2L1SYMBOL", "")->GetSpec(), symbolBefore);
  EXPECT_EQ(S().Q2Fonts.value, fontsBefore);

  AnswerFontDialog(L"Tahoma", false);  // a cancelled font dialog changes nothing
  {
    auto dlg = Open();
    Click(*dlg, QVL1SetupDlg::kPositionFont);
    EXPECT_FALSE(dlg->PositionFont()->pending);
  }
  AnswerFontDialog(L"Verdana", true);
  auto dlg = Open();
  Click(*dlg, QVL1SetupDlg::kPositionFont);
  dlg->OnOK();
  // The colons on both sides make the search match one whole entry, not part of a longer one.
  EXPECT_NE(S().Q2Fonts.value.find(":Q2L1POS,Verdana,24,B,N,N,0:"), std::string::npos) << S().Q2Fonts.value;
  EXPECT_EQ(config->QuoteSettings().fonts["Q2L1POS"], "Verdana,24,B,N,N,0") << "the windows' fonts follow";
}

TEST_F(L1SetupDlgTest, OkRewritesTheLevelOneEntriesOfTheFontsText) {
  struct Case {
    const char* stored;
    const char* written;
  } cases[] = {
      // Level 2 entries stay as they stand; level 1 ones come from the committed fonts.
      {"Q2FONTS:1:Q2L1SYMBOL,Courier,12,N,N,N,5:Q2L2DATA,Verdana,8,B,N,N,0:",
       "Q2FONTS:1:Q2L1SYMBOL,Arial,18,B,N,N,255:Q2L2DATA,Verdana,8,B,N,N,0:"},
      // An empty entry is skipped, the entries after it kept.
      {"Q2FONTS:1:Q2L1HDG,Arial,7,N,N,N,1::Q2L1POS,Arial,9,B,N,N,2:Q2L2PRINTS,Arial,8,N,N,N,3:",
       "Q2FONTS:1:Q2L1HDG,Arial,7,N,N,N,0:Q2L1POS,Times,11,N,I,N,7:Q2L2PRINTS,Arial,8,N,N,N,3:"},
      // A name no font is known by is copied unchanged.
      {"Q2FONTS:1:Q2L1NEW,Arial,9,N,N,N,4:Q2L1HDG,Arial,7,N,N,N,1:",
       "Q2FONTS:1:Q2L1NEW,Arial,9,N,N,N,4:Q2L1HDG,Arial,7,N,N,N,0:"},
  };
  for (const Case& c : cases) {
    // The table must be emptied for each case, or the fonts created for the case before would be
    // used in place of those assigned next.
    ResetQuoteFonts();
    // The assignment replaces the whole map, and the stored text set below is not parsed into it.
    // Text and map disagree on purpose: Courier,12 in the text turning into Arial,18 shows that OK
    // writes the fonts and does not copy the old entry.
    config->QuoteSettings().fonts = {{"Q2L1SYMBOL", "Arial,18,B,N,N,255"},
                                     {"Q2L1POS", "Times,11,N,I,N,7"},
                                     {"Q2L1HDG", "Arial,7,N,N,N,0"}};
    S().Q2Fonts.Set(c.stored, false);
    auto dlg = Open();
    dlg->OnOK();
    // The configuration then completes the text with the default fonts it lacks.
    EXPECT_EQ(S().Q2Fonts.value.substr(0, strlen(c.written)), c.written) << c.stored;
  }
}

// The dialog's fonts follow the configuration it is handed, not one made current later.
TEST_F(L1SetupDlgTest, TheFontsAreTheHandedConfigurations) {
  ResetQuoteFonts();
  config->QuoteSettings().fonts = {{"Q2L1SYMBOL", "Times,20,B,N,N,5"}};
  QVConfig later("later", true, nbtest::QuietSectionHosts());
  // Both configurations define the same font name with different specs, so a lookup in the wrong
  // one would give Arial,9 below.
  later.QuoteSettings().fonts = {{"Q2L1SYMBOL", "Arial,9,N,N,N,0"}};
  auto dlg = Open();
  ASSERT_TRUE(dlg->SymbolFont());
  EXPECT_EQ(dlg->SymbolFont()->GetSpec(), "Times,20,B,N,N,5");
  dlg->OnCancel();
}

TEST_F(L1SetupDlgTest, AnUnchangedOkMarksTheSkinAndRelaysOutEveryMontageAndOptionsWindow) {
  quotetest::QuoteWindowsOnHost windows;
  // Two montages and one plain level 1 window, so the test sees both that every montage is reached
  // and that the other kind is left out.
  std::vector<QVQuoteWnd*> made;
  for (bool montage : {true, true, false}) {
    made.push_back(windows.Make(montage));
    ASSERT_NE(made.back(), nullptr);
  }
  // Creating a window causes layouts of its own. They have to be finished before the counts are
  // taken, or they would be mistaken for the work of OK.
  ASSERT_TRUE(windows.Settle());
  std::vector<int> before;
  for (QVQuoteWnd* w : made) before.push_back(w->RelayoutCount());
  // The skin gets a name other than "." so that the value found after OK must have been written by
  // it, even though no control was touched.
  S().Q2CurrentSkin.Set("Night", false);
  const std::string fonts = S().Q2Fonts.value;

  auto dlg = Open();
  dlg->OnOK();
  EXPECT_EQ(S().Q2CurrentSkin.value, ".");
  EXPECT_EQ(S().Q2Fonts.value, fonts);
  EXPECT_EQ(optionRelayouts, 1);
  // The relayouts of the windows arrive through the queue, so it is emptied before counting; the
  // options hook above has already run by the time OnOK returns.
  ASSERT_TRUE(windows.Settle());
  EXPECT_EQ(made[0]->RelayoutCount(), before[0] + 1);
  EXPECT_EQ(made[1]->RelayoutCount(), before[1] + 1);
  EXPECT_EQ(made[2]->RelayoutCount(), before[2]) << "a level 1 window is no montage";
}

// After OK a montage paints nothing and asks for one refresh; after that refresh it paints.
TEST_F(L1SetupDlgTest, AfterOkAMontagePaintsOnlyAfterItsNextRefresh) {
  quotetest::QuoteWindowsOnHost windows;
  QVQuoteWnd* w = windows.Make(true);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(windows.Settle());
  auto dlg = Open();
  dlg->OnOK();
  ASSERT_TRUE(windows.Settle());
  // Read after the queue has settled, so the count includes all earlier refreshes and one more can
  // only come from the paints below.
  const int refreshes = w->RefreshCount();
  plat::RECT client{};
  w->CWnd::GetClientRect(&client);
  ASSERT_GT(client.right, 0);
  // Fills a new canvas with a marker colour, paints the window onto it and looks at one pixel in
  // the middle of the bottom row. If the marker is still there, nothing was painted. Each call
  // starts from a fresh canvas, so the results do not affect each other.
  const auto painted = [&] {
    nbui::draw::Canvas canvas(client);
    canvas.GetView().FillRect(client, 0x12345678);
    w->PaintContent(canvas);
    return canvas.GetView().At(client.right / 2, client.bottom - 1) != 0x12345678;
  };
  EXPECT_FALSE(painted());
  EXPECT_FALSE(painted());  // a second paint asks for nothing more
  // The refresh asked for by the paint is carried out later, so messages are pumped until the
  // count rises. It must rise by exactly one although two paints came before.
  ASSERT_TRUE(nbtest::PumpUntil([&] { return w->RefreshCount() > refreshes; }));
  EXPECT_EQ(w->RefreshCount(), refreshes + 1);
  EXPECT_TRUE(painted());
}

}  // namespace
