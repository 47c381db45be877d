// The Layout sub-page through the Qt backend with a pinned font, against its golden image
// (NB_UPDATE_GOLDENS=1 rewrites it): the template with a dragged-in field and a scroll, the
// column strip, both arrows, the field list and the samples.
#include <gtest/gtest.h>

#include "tests/support/FreshDrawServices.h"
#include "tests/support/NeedsFacility.h"
#include "tests/support/PageHostWnd.h"

// The runtime's headers before Qt's, whose keyword macros would rewrite them.
#include "config/QVConfig.h"
#include "config/QVConfigSettings.h"
#include "platform/gui/CanvasDC.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/PictureCompare.h"
#include "tests/ui/draw/PngFile.h"
#include "ui/quote/QuoteFontTable.h"
#include "ui/settings/quote/EqLevel1Page.h"

#include "tests/support/PinnedFontShot.h"
#include "tests/support/QtWindowShot.h"
#include "tests/support/FakeConfigHosts.h"

using nbconfig::BuiltInStockL1Catalogue;
using nbconfig::QVConfig;
using nbconfig::rgb_color;

using plat::CWnd;
using plat::RECT;
using nbui::quote::ResetQuoteFonts;
using nbui::settings::QVFormWindowsEqLevel1;

namespace {

TEST(EqLevel1PageShot, TheLayoutPage) {
  NB_NEED(nbtest::PinnedShotFont::Available(), "pinned test font missing: " << nbtest::kShotFontFile);
  const nbtest::FreshDrawServicesAfterwards freshAfterwards;
  plat::GuiApplication::EnsureCreated();
  rt_test::AttachMain();
  nbtest::PinnedFontShot shot;
  ASSERT_TRUE(shot.Install());
  // The page's other faces are the pinned font too.
  const char* const faces[] = {"Microsoft Sans Serif", "Times New Roman"};
  for (const char* face : faces) QFont::insertSubstitution(face, QGuiApplication::font().family());
  nbui::draw::SetPictureHandleMaker(plat::PictureHandles());
  {
    QVConfig config{"eqshot", true, nbtest::QuietSectionHosts()};
    QVConfig::current = &config;
    config.ApplyQuoteSettingsText();
    config.l1FieldCatalogue = BuiltInStockL1Catalogue();
    auto& backgrounds = config.Settings().Q2BgColors.elements;
    if (backgrounds.size() > 1) backgrounds[1].Set(rgb_color(0xAAE6EF), false);
    ResetQuoteFonts();
    nbtest::PageHostWnd host(&config);
    host.CWnd::Create(nullptr, "settings", WS_POPUP | WS_VISIBLE, RECT{0, 0, 760, 230}, nullptr, 0);
    QVFormWindowsEqLevel1 page(&host);
    page.Activate(0);
    // A field placed in row 5 and the drop cell of a drag over row 6.
    page.editor.edit.committed[5] = {{1, 40}, {999, 999}};
    page.editor.edit.displayed = page.editor.edit.committed;
    page.editor.edit.dropRow = 6;
    page.editor.edit.dropColumn = 2;
    page.Invalidate();
    EXPECT_EQ(CompareWithGolden("layout_page", nbtest::GrabWindowShot(page), nbtest::kWindowShotTolerance), "");
    ResetQuoteFonts();
    QVConfig::current = nullptr;
  }
  for (const char* face : faces) QFont::removeSubstitutions(face);
}

}  // namespace
