// The quote window's small dialogs through the Qt backend with a pinned font, against golden
// images (NB_UPDATE_GOLDENS=1 rewrites them).
#include <gtest/gtest.h>

#include "tests/support/FreshDrawServices.h"
#include "tests/support/NeedsFacility.h"

#include <cstdlib>
#include <filesystem>

// The runtime's headers before Qt's, whose keyword macros ("slots") would rewrite them.
#include "platform/gui/CanvasDC.h"
#include "platform/gui/DrawPlatformServices.h"
#include "platform/gui/GuiApplication.h"
#include "runtime/DpiPoints.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/PictureCompare.h"
#include "tests/ui/draw/PngFile.h"
#include "config/QVConfig.h"
#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigSettings.h"
#include "ui/quote/ExchCodesDlg.h"
#include "ui/quote/GradientDlg.h"
#include "ui/quote/L2SkinDlgs.h"
#include "ui/quote/QVL1SetupDlg.h"
#include "ui/quote/QVL2SetupDlg.h"
#include "ui/quote/QuoteFontTable.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/controls/QVResources.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

#include "platform/gui/QtWindowBackend.h"
#include "tests/support/QtWindowShot.h"
#include "tests/support/FakeConfigHosts.h"

using nbconfig::QVConfig;

using plat::LOGFONTA;
using plat::RECT;
using plat::SIZE;
using nbui::quote::ExchCodesDlg;
using nbui::quote::GradientDlg;
using nbui::quote::L2SkinNameDlg;
using nbui::quote::L2SkinsDlg;
using nbui::quote::QVL1SetupDlg;
using nbui::quote::QVL2SetupDlg;
using nbui::quote::ResetQuoteFonts;
using nbui::controls::GetSharedTextRenderer;
using nbui::controls::QVCheckBox;

using nbrt::SetScreenDpiProvider;

namespace {

// Glyph shapes and widths depend on the font file, so the golden images hold for this one and the
// tests need it present.
constexpr const char* kQdShotFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Installs the real Qt backend and fixes what would change a picture from machine to machine: the
// font, the faces the dialogs ask for and the screen's DPI. TearDown puts the application-wide
// settings back for the tests that follow.
struct QuoteDialogsShot : testing::Test {
  QFont savedFont;
  plat::WindowBackend* previous = nullptr;
  const nbtest::FreshDrawServicesAfterwards freshAfterwards;

  void SetUp() override {
    // Checked before anything is altered, so a missing font leaves no setting to undo.
    NB_NEED(std::filesystem::exists(kQdShotFont), "pinned test font missing: " << kQdShotFont);
    plat::GuiApplication::EnsureCreated();
    rt_test::AttachMain();
    const int id = QFontDatabase::addApplicationFont(kQdShotFont);
    ASSERT_GE(id, 0);
    const QString family = QFontDatabase::applicationFontFamilies(id).at(0);
    savedFont = QGuiApplication::font();
    QGuiApplication::setFont(QFont(family, 9));
    // The dialogs name Windows faces; without these substitutions Qt would choose whatever the
    // machine offers for them.
    for (const char* face : {"Arial", "Microsoft Sans Serif", "MS Shell Dlg"}) QFont::insertSubstitution(face, family);
    SetScreenDpiProvider([] { return std::pair<int, int>{96, 96}; });
    plat::InstallPlatformServices(nullptr);
    nbui::draw::SetPictureHandleMaker(plat::PictureHandles());
    // Must be read before SetBackend replaces it.
    previous = plat::CurrentBackend();
    plat::SetBackend(&plat::GuiApplication::Instance()->Backend());
  }
  void TearDown() override {
    // The pointer is set near the end of SetUp, so null here means SetUp stopped early and
    // savedFont holds nothing to restore.
    if (previous == nullptr) return;
    plat::SetBackend(previous);
    SetScreenDpiProvider(nullptr);
    for (const char* face : {"Arial", "Microsoft Sans Serif", "MS Shell Dlg"}) QFont::removeSubstitutions(face);
    QGuiApplication::setFont(savedFont);
  }
};

TEST_F(QuoteDialogsShot, GradientDialog) {
  GradientDlg::Colours colours{};
  GradientDlg dlg(&colours, RECT{0, 0, 800, 300});
  ASSERT_TRUE(dlg.CreateIndirect(&GradientDlg::Template()));
  dlg.ShowWindow(SW_SHOW);
  dlg.OnDarkToLight();
  // CompareWithGolden returns an empty text on a match; otherwise its text appears in the failure
  // message. The preset was applied after the window was shown, so the grab has to pick up the
  // changed colours.
  EXPECT_EQ(CompareWithGolden("gradient_dialog", nbtest::GrabWindowShot(dlg), nbtest::kWindowShotTolerance), "");
}

TEST_F(QuoteDialogsShot, ExchangeCodesDialog) {
  QVConfig config{"qdshot", true, nbtest::QuietSectionHosts()};
  QVConfig::current = &config;
  ASSERT_NE(config.MMBoxes(), nullptr);
  // The codes are filled in before the dialog is made, so that its list has a third entry to
  // select below.
  config.MMBoxes()->MigrateExchangeCodes();
  {
    ExchCodesDlg dlg(&config, RECT{0, 0, 400, 300});
    ASSERT_TRUE(dlg.CreateIndirect(&ExchCodesDlg::Template()));
    dlg.ShowWindow(SW_SHOW);
    dlg.List().SetCurSel(2);
    // Setting the selection does not notify the dialog, so the message is sent by hand to bring
    // the other controls in line with the picked entry.
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(ExchCodesDlg::kList, LBN_SELCHANGE), reinterpret_cast<LPARAM>(dlg.List().m_hWnd));
    EXPECT_EQ(CompareWithGolden("exchange_codes_dialog", nbtest::GrabWindowShot(dlg), nbtest::kWindowShotTolerance),
              "");
  }
  QVConfig::current = nullptr;
}

TEST_F(QuoteDialogsShot, SkinNameDialog) {
  QVConfig config{"qdshot", true, nbtest::QuietSectionHosts()};
  QVConfig::current = &config;
  {
    // The dialog lives in an inner block so that it is destroyed while its configuration is still
    // current; the other tests here with a configuration do the same.
    L2SkinNameDlg dlg(&config);
    ASSERT_TRUE(dlg.CreateIndirect(&L2SkinNameDlg::Template()));
    dlg.ShowWindow(SW_SHOW);
    // A name in the edit also enables OK, so the picture shows the button in its enabled state.
    dlg.SetDlgItemText(L2SkinNameDlg::kNameEdit, "Night");
    EXPECT_EQ(CompareWithGolden("skin_name_dialog", nbtest::GrabWindowShot(dlg), nbtest::kWindowShotTolerance), "");
  }
  QVConfig::current = nullptr;
}

TEST_F(QuoteDialogsShot, LevelOneSetupDialog) {
  QVConfig config{"qdshot", true, nbtest::QuietSectionHosts()};
  QVConfig::current = &config;
  config.ApplyQuoteSettingsText();
  // Called before the dialog is made and again after it is gone, to keep quote fonts of one test's
  // configuration from reaching the next.
  ResetQuoteFonts();
  {
    QVL1SetupDlg dlg(&config);
    ASSERT_TRUE(dlg.CreateIndirect(&QVL1SetupDlg::Template()));
    // The default handlers run before the grab, so the picture shows the colours they set.
    dlg.OnDefaultBackgrounds();
    dlg.OnDefaultGoodBad();
    dlg.ShowWindow(SW_SHOW);
    EXPECT_EQ(CompareWithGolden("level1_setup_dialog", nbtest::GrabWindowShot(dlg), nbtest::kWindowShotTolerance), "");
  }
  ResetQuoteFonts();
  QVConfig::current = nullptr;
}

TEST_F(QuoteDialogsShot, SkinsDialog) {
  QVConfig config{"qdshot", true, nbtest::QuietSectionHosts()};
  QVConfig::current = &config;
  // Slot 1 stays free and Day is current, so the list shows two entries without a gap, opens with
  // the second selected and has Delete enabled; the first entry could not be deleted.
  config.StoreSkin(0, "Night", config.BuildSkinText());
  config.StoreSkin(2, "Day", config.BuildSkinText());
  config.Settings().Q2CurrentSkin.Set("Day", false);
  {
    L2SkinsDlg dlg(&config);
    ASSERT_TRUE(dlg.CreateIndirect(&L2SkinsDlg::Template()));
    dlg.ShowWindow(SW_SHOW);
    EXPECT_EQ(CompareWithGolden("skins_dialog", nbtest::GrabWindowShot(dlg), nbtest::kWindowShotTolerance), "");
  }
  QVConfig::current = nullptr;
}

// The level 2 setup dialog's check boxes draw their captions in the dialog's own font, as its
// labels are: each caption ends inside its box, clear of the box beside it ("Show col names"
// drawn at four fifths of the box height ran into "Show col lines").
TEST_F(QuoteDialogsShot, LevelTwoSetupCheckBoxCaptionsFitTheirBoxes) {
  QVConfig config{"qdshot", true, nbtest::QuietSectionHosts()};
  QVConfig::current = &config;
  config.ApplyQuoteSettingsText();
  ResetQuoteFonts();
  {
    QVL2SetupDlg dlg(&config);
    ASSERT_TRUE(dlg.CreateIndirect(&QVL2SetupDlg::Template()));
    LOGFONTA own{};
    ASSERT_NE(dlg.GetFont(), nullptr);
    // Reads back the font the dialog really uses, so the captions are compared with that and not
    // with a face and size written into the test.
    ASSERT_NE(dlg.GetFont()->GetLogFont(&own), 0);
    for (int id : {QVL2SetupDlg::kMirror, QVL2SetupDlg::kShowNames, QVL2SetupDlg::kShowLines}) {
      QVCheckBox* box = dlg.Box(id);
      ASSERT_NE(box, nullptr) << id;
      RECT item{}, mark{}, text{};
      box->GetClientRect(&item);
      box->Place(item, mark, text);
      // A client rectangle starts at 0, so its bottom is the box's height.
      const nbui::draw::TextFont* font = box->CaptionFont(item.bottom);
      ASSERT_NE(font, nullptr);
      EXPECT_EQ(font->face, own.lfFaceName) << id;
      // A LOGFONT height may be negative, which means character height, while the drawing font
      // holds a plain pixel count; hence the absolute value.
      EXPECT_EQ(font->height, std::abs(own.lfHeight)) << id;
      const SIZE need = GetSharedTextRenderer().GetTextExtent(box->GetWindowTextString(), font);
      // The caption is measured with the very font it is drawn in and must fit the part Place
      // leaves beside the check mark, not the whole box.
      EXPECT_LE(need.cx, text.right - text.left) << box->GetWindowTextString();
    }
    RECT names{}, lines{};
    dlg.Box(QVL2SetupDlg::kShowNames)->GetWindowRect(&names);
    dlg.Box(QVL2SetupDlg::kShowLines)->GetWindowRect(&lines);
    // Both rectangles are in screen coordinates, so they compare directly. Captions that fit their
    // boxes, and boxes that do not overlap, together keep the two texts apart.
    EXPECT_LE(names.right, lines.left);
    dlg.OnCancel();
  }
  ResetQuoteFonts();
  QVConfig::current = nullptr;
}

TEST_F(QuoteDialogsShot, LevelTwoSetupDialog) {
  QVConfig config{"qdshot", true, nbtest::QuietSectionHosts()};
  QVConfig::current = &config;
  config.ApplyQuoteSettingsText();
  ResetQuoteFonts();
  {
    QVL2SetupDlg dlg(&config);
    ASSERT_TRUE(dlg.CreateIndirect(&QVL2SetupDlg::Template()));
    // Level 2 and prints have separate default handlers; both run so that each group in the
    // picture shows its defaults.
    dlg.OnDefaultLevel2();
    dlg.OnDefaultPrints();
    dlg.ShowWindow(SW_SHOW);
    EXPECT_EQ(CompareWithGolden("level2_setup_dialog", nbtest::GrabWindowShot(dlg), nbtest::kWindowShotTolerance), "");
    dlg.OnCancel();
  }
  ResetQuoteFonts();
  QVConfig::current = nullptr;
}

}  // namespace
