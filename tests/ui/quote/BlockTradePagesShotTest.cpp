// The block trades window's three settings pages through the Qt backend with a pinned font,
// against golden images (NB_UPDATE_GOLDENS=1 rewrites them).
#include <gtest/gtest.h>

#include "tests/support/FreshDrawServices.h"
#include "tests/support/NeedsFacility.h"

#include <filesystem>

// The runtime's headers before Qt's, whose keyword macros ("slots") would rewrite them.
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "platform/gui/CanvasDC.h"
#include "platform/gui/DrawPlatformServices.h"
#include "platform/gui/GdiObjects.h"
#include "platform/gui/GuiApplication.h"
#include "res/NimbrelRes.h"
#include "runtime/DpiPoints.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/HostFrameWnd.h"
#include "tests/support/PictureCompare.h"
#include "tests/ui/draw/PngFile.h"
#include "ui/controls/QVResources.h"
#include "ui/draw/ResourceBitmaps.h"
#include "ui/quote/BlockTradePages.h"
#include "ui/quote/BlockTradeWnd.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QStyleHints>
#include <QWidget>

#include "platform/gui/QtWindowBackend.h"
#include "tests/support/QtWindowShot.h"
#include "tests/support/ResourceShotServices.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

using nbconfig::QVConfig;
using nbconfig::rgb_color;

using plat::RECT;
using nbui::quote::QVBlockTradeWnd;
using nbui::quote::QVFormWindowsBlockTrades;
using nbui::quote::QVFormWindowsBlockTradesColors;
using nbui::quote::QVFormWindowsBlockTradesDesign;
using nbui::controls::QVResources;

namespace {

// Text widths and glyph shapes decide the pixels compared, so SetUp stops before changing anything
// when this file is absent.
constexpr const char* kBtShotFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

using BtShotHost = nbtest::HostFrameWnd;

// SetUp changes process-wide Qt state (application font, caret flash time, font substitutions) and
// the draw services. The first members hold what TearDown needs to put them back, so a new global
// change here needs its own saved value and its own undo step.
struct BlockTradePagesShot : testing::Test {
  QFont savedFont;
  int savedFlashTime = 0;
  // Null until SetUp has installed the draw services; TearDown reads it as the sign of how far
  // SetUp got.
  plat::WindowBackend* previous = nullptr;
  QVResources res;
  // Declared before window, whose initialiser calls config.get(): members are built in declaration
  // order.
  std::unique_ptr<QVConfig> config = std::make_unique<QVConfig>("btshot", true, nbtest::QuietSectionHosts());
  // Its settings only; the pages need no window on screen.
  QVBlockTradeWnd window{nbtest::TestWindowContext(config.get())};
  BtShotHost host;

  const nbtest::FreshDrawServicesAfterwards freshAfterwards;  // the services SetUp installs

  void SetUp() override {
    NB_NEED(std::filesystem::exists(kBtShotFont), "pinned test font missing: " << kBtShotFont);
    plat::GuiApplication::EnsureCreated();
    rt_test::AttachMain();
    const int id = QFontDatabase::addApplicationFont(kBtShotFont);
    // Qt returns -1 for a font it cannot load, and the family list for that id would be empty, so
    // at(0) below depends on this check.
    ASSERT_GE(id, 0);
    const QString family = QFontDatabase::applicationFontFamilies(id).at(0);
    savedFont = QGuiApplication::font();
    QGuiApplication::setFont(QFont(family, 9));
    // A blinking caret would show or not by how long the page took to draw: keep it on.
    savedFlashTime = QGuiApplication::styleHints()->cursorFlashTime();
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    // These face names are mapped to the pinned family through Qt's process-wide substitution
    // table. TearDown repeats the same list to remove them, so both lists must stay equal.
    for (const char* face : {"Arial", "Calibri", "Microsoft Sans Serif", "MS Shell Dlg"})
      QFont::insertSubstitution(face, family);
    previous = nbtest::InstallResourceShotServices(res);
    const std::vector<std::string> row{"NASDAQ/NYSE/AMEX/OPTIONS"};
    config->FindValueForRow("MarketPerm")->ParseRow(row);
    // The OPTIONS entry in the market row is not enough for the contract lists on the Filters
    // page; this right is needed as well.
    config->Rights().UserRightsOptionBlocks.Set(true, false);
    // Gives every setting a known value first, so a test body sets just those its picture is
    // about.
    window.settings.SetDefaults({});
    ASSERT_TRUE(host.CreateEx(0, "H", "", WS_POPUP, RECT{0, 0, 760, 260}, nullptr, 0));
    host.ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    // A null value means SetUp returned early, before the services were installed, and there is
    // nothing to undo.
    if (previous == nullptr) return;
    // The host window goes while the services that SetUp installed are still in place.
    if (host.GetSafeHwnd()) host.DestroyWindow();
    config.reset();
    nbtest::UninstallResourceShotServices(res, previous);
    for (const char* face : {"Arial", "Calibri", "Microsoft Sans Serif", "MS Shell Dlg"})
      QFont::removeSubstitutions(face);
    QGuiApplication::setFont(savedFont);
    QGuiApplication::styleHints()->setCursorFlashTime(savedFlashTime);
  }

  // Builds the page from the window's settings, lets edit change the live controls, then compares
  // the grabbed picture with the golden one. Settings must be set before the call; anything that
  // needs a created control, such as a selection, belongs in edit.
  template <class Form>
  void Shoot(const char* golden, const std::function<void(Form&)>& edit = nullptr) {
    Form page(window, &host);
    page.Activate(0);
    ASSERT_TRUE(page.GetSafeHwnd());
    if (edit) edit(page);
    // The comparison answers with a text describing the difference, and an empty text is a match.
    EXPECT_EQ(CompareWithGolden(golden, nbtest::GrabWindowShot(page), nbtest::kWindowShotTolerance), "");
    page.DestroyWindow();
  }
};

// INITIALIZED is the stored marker and gets no line, so the list shows EDGX and NITE in sorted
// order and index 1 selects NITE. The contract minimum is left unset and follows the shares:
// 25,000 / 100 shows as 250.
TEST_F(BlockTradePagesShot, FiltersPage) {
  window.settings.excludedCenters.Set({"INITIALIZED", "NITE", "EDGX"});
  window.settings.minShares.Set(25000);
  window.settings.primaryMarkets.Set({"NYSE", "NSDQ", "ARCA"});
  Shoot<QVFormWindowsBlockTrades>("block_trades_filters_page", [](QVFormWindowsBlockTrades& page) {
    page.excludedList.SetCurSel(1);
  });
}

// Typing a listed symbol puts the page in its editing state, with "Change" on the button and
// "Delete" enabled, so the picture covers that state. The threshold of 25,000 shows as "25k/250".
TEST_F(BlockTradePagesShot, ColorsPage) {
  window.settings.symbolsColors.Set({{"IBM", {0x00FFFF, 0x800000}}, {"MSFT", {0xFFFFFF, 0x008000}}});
  window.settings.marketsColors.Set({{"NITE", {0xFF8080, 0}}});
  window.settings.shareColorCount.Set(25000);
  window.settings.shareColorFg.Set(rgb_color(0x00FFFF));
  window.settings.shareColorBg.Set(rgb_color(0x000080));
  Shoot<QVFormWindowsBlockTradesColors>("block_trades_colors_page", [](QVFormWindowsBlockTradesColors& page) {
    page.symbolEdit.SetWindowText("IBM");
  });
}

// Needs no edit step: both criteria, the two symbols and the 50,000 threshold all come from the
// settings.
TEST_F(BlockTradePagesShot, DesignPage) {
  window.settings.fixedCount.Set(3);
  window.settings.fixedSymbols.Set({"AAPL", "IBM"});
  window.settings.fixedOnSymbol.Set(true);
  window.settings.fixedOnSize.Set(true);
  window.settings.fixedShares.Set(50000);
  Shoot<QVFormWindowsBlockTradesDesign>("block_trades_design_page");
}

}  // namespace
