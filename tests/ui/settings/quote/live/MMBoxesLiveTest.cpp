// The MM Boxes sub-pages in the live web view with their own scripts: each page shows its
// settings and leaves a screenshot; the exclude list's Add and Delete with selection by
// click, whole-number keys on the integrate and print-size boxes, the swatch click reaching
// the colour picker, and the settings dialog with the tab and its sub-tab row.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "Business/marketdata/GlobalQuoteData.h"
#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigRights.h"
#include "ui/controls/QVResources.h"
#include "ui/settings/QVOptionsDlg.h"
#include "ui/settings/quote/MMBoxesPages.h"

#include "tests/support/QuoteDataApplication.h"
#include "tests/support/LivePageFixture.h"
#include "tests/support/WebEngineProcessEnd.h"

using nbui::controls::QVResources;

using nbui::settings::QVFormMMBoxes2;
using nbui::settings::QVFormMMBoxes2DesignHTML;
using nbui::settings::QVFormMMBoxes2HilitesHTML;
using nbui::settings::QVFormMMBoxes2PriceLevelsHTML;
using nbui::settings::QVFormMMBoxes2QuotesHTML;
using nbui::settings::QVFormMMBoxes2ShortcutsHTML;
using nbui::settings::QVOptionsDlg;

using nbmarketdata::GlobalQuoteData;

namespace {

// Drives the MM Boxes pages through a real web view: a test seeds the configuration, opens a page,
// runs script in it with After and waits for a condition to hold, then saves a picture with Shot.
// Settings are stored before the page opens, so the first wait checks that they reached the
// document. The last test goes through the settings dialog instead and follows its tab to two
// sub-pages. This constant exists for its initializer, which installs the process-end handling
// before any test starts.
[[maybe_unused]] const bool kEndsAsTheProgramDoes = nbtest::InstallWebEngineProcessEnd();

using nbtest::SettingsPageColours;

// The quote application is made after the base SetUp and dropped after the base TearDown, so quote
// data is still there while the base fixture cleans up.
struct MMBoxesLive : nbtest::LivePageFixture {
  void SetUp() override {
    LivePageFixture::SetUp();
    // TearDown still runs after a skip; resetting the empty optional then does nothing.
    if (Skipped()) return;
    config.Rights().MarketPerm.value.insert("ECN:ARCA");
    auto quotes = std::make_shared<GlobalQuoteData>();
    quotes->directBookNames = {"ARCA", "EDGX"};
    quotes->preferredIds = {"ARCA", "EDGX"};
    quoteApp.emplace(quotes);
  }
  void TearDown() override {
    LivePageFixture::TearDown();
    quoteApp.reset();
  }
  // The application whose quote data the pages read.
  std::optional<nbtest::QuoteDataApplication> quoteApp;
  static std::string Key(const char* id, int code) {
    return std::string("CountKey({type: 'keydown', keyCode: ") + std::to_string(code) +
           ", target: document.getElementById('" + id + "'), preventDefault: function () {}});";
  }
};

TEST_F(MMBoxesLive, QuotesExcludeListAndCountKeys) {
  config.MMBoxes()->MMB_Exclude_MMs.Set({"GSCO"}, false);
  Open<QVFormMMBoxes2QuotesHTML>();
  ASSERT_TRUE(After("", [&] { return Text("val_ARCA") == "1" && Children("exclude_list").size() == 1; }));
  Shot("mmboxes-quotes.png", SettingsPageColours);
  // Add: upper-cased; the same text as typed again is not added twice.
  EXPECT_TRUE(After("var b = document.getElementById('exclude_entry'); b.value = 'nite'; AddExclude();"
                    "b.value = 'NITE'; AddExclude();",
                    [&] { return Children("exclude_list") == std::vector<std::string>{"GSCO", "NITE"}; }));
  // The last AddExclude was the refused duplicate, so the entry box is emptied even when nothing
  // is added.
  EXPECT_EQ(Text("exclude_entry"), "");
  // A click selects an item (the shared list handling), Delete removes it.
  EXPECT_TRUE(After("var l = document.getElementById('exclude_list'); ResetListClassAndEvents(l);"
                    "l.getElementsByTagName('li')[0].click(); DeleteExclude();",
                    [&] { return Children("exclude_list") == std::vector<std::string>{"NITE"}; }));
  // Whole numbers of zero or more, step 1, on the integrate box.
  EXPECT_TRUE(After(Key("val_ARCA", 38), [&] { return Text("val_ARCA") == "2"; }));
  // Three steps down from 2 give 1, 0 and 0 again: the box stops at zero and does not go to -1.
  EXPECT_TRUE(After(Key("val_ARCA", 40) + Key("val_ARCA", 40) + Key("val_ARCA", 40),
                    [&] { return Text("val_ARCA") == "0"; }));
}

TEST_F(MMBoxesLive, DesignPriceLevelsHighlightsAndShortcutsShow) {
  Open<QVFormMMBoxes2DesignHTML>();
  ASSERT_TRUE(After("", [&] { return Text("size_minimum") == "1"; }));
  Shot("mmboxes-design.png", SettingsPageColours);
  EXPECT_TRUE(After(Key("size_minimum", 38), [&] { return Text("size_minimum") == "2"; }));

  // The reference is kept because the colour hook below has to be set on this very page object.
  auto& levels = Open<QVFormMMBoxes2PriceLevelsHTML>();
  ASSERT_TRUE(After("", [&] {
    std::string v;
    return Doc().GetSelectedValue<std::string>("price_levels", v) && v == "2";
  }));
  Shot("mmboxes-pricelevels.png", SettingsPageColours);
  std::string subject;
  // Takes the place of the colour dialog, which would otherwise wait for a user. It captures a
  // local by reference, so it is valid only while this test body runs.
  levels.pickColor = [&](COLORREF, const std::string& s) {
    subject = s;
    return COLORREF{0xFF000000};
  };
  // The click starts in script and ends in the C++ hook, so the test waits until the hook has
  // filled in the subject.
  EXPECT_TRUE(After("document.getElementById('pdbox').click();", [&] { return !subject.empty(); }));
  EXPECT_EQ(subject, "the Price Differential line.");

  config.MMBoxes()->MMB_MMHilite.Put("IBM-ARCA", 2);
  Open<QVFormMMBoxes2HilitesHTML>();
  ASSERT_TRUE(After("", [&] { return Children("mmhl").size() == 12; }));
  Shot("mmboxes-highlights.png", SettingsPageColours);

  config.MMBoxes()->MMB_StockShortcut.Put("Q", "QQQ");
  Open<QVFormMMBoxes2ShortcutsHTML>();
  ASSERT_TRUE(After("", [&] { return Children("shortcut_list").size() == 1; }));
  Shot("mmboxes-shortcuts.png", SettingsPageColours);
}

TEST_F(MMBoxesLive, TheSettingsDialogShowsTheMMBoxesTabWithItsSubTabs) {
  QVResources::Get();
  // The dialog makes its tabs from registered makers, so this must come before the dialog is
  // created.
  QVFormMMBoxes2::Register();
  {
    QVOptionsDlg dialog(QVOptionsDlg::kMMBoxes, &parent, &config, nullptr);
    ASSERT_TRUE(dialog.Create(QVOptionsDlg::kTemplate, &parent));
    dialog.ShowWindow(SW_SHOW);
    // A cast to a reference throws if another page is current, which ends the test here.
    auto& tab = dynamic_cast<QVFormMMBoxes2&>(*dialog.currentPage);
    QVFormMMBoxes2QuotesHTML& quotes = tab.Quotes();
    // RunUntil keeps the application's events going while the page loads; the limit turns a page
    // that never loads into a failure.
    ASSERT_TRUE(plat::GuiApplication::Instance()->RunUntil([&] { return quotes.loaded; }, 60000));
    EXPECT_TRUE(quotes.control.Sync(10000));
    Shot(dialog, quotes.control, "settings-mmboxes-quotes.png", SettingsPageColours);
    // Sends the press straight to the button at client point (2, 2), which switches the tab to the
    // highlights page whose load is awaited next.
    tab.highlightsButton->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(2, 2));
    QVFormMMBoxes2HilitesHTML& highlights = tab.Highlights();
    ASSERT_TRUE(plat::GuiApplication::Instance()->RunUntil([&] { return highlights.loaded; }, 60000));
    EXPECT_TRUE(highlights.control.Sync(10000));
    Shot(dialog, highlights.control, "settings-mmboxes-highlights.png", SettingsPageColours);
    dialog.DestroyWindow();
  }
  // Takes the maker out again once the dialog is gone, so the registration does not carry over
  // into later tests.
  QVOptionsDlg::RegisterPage(QVOptionsDlg::kMMBoxes, nullptr);
}

}  // namespace
