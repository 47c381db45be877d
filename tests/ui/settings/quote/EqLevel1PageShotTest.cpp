// The Layout sub-page through the Qt backend with a pinned font, against its golden image
// (NB_UPDATE_GOLDENS=1 rewrites it): the template with a dragged-in field and a scroll, the
// column strip, both arrows, the field list and the samples.
#include <gtest/gtest.h>

#include "tests/support/FreshDrawServices.h"
#include "tests/support/NeedsFacility.h"

#include <filesystem>

// The runtime's headers before Qt's, whose keyword macros would rewrite them.
#include "config/QVConfig.h"
#include "config/QVConfigSettings.h"
#include "platform/gui/CanvasDC.h"
#include "platform/gui/DrawPlatformServices.h"
#include "platform/gui/GuiApplication.h"
#include "runtime/DpiPoints.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/ui/draw/PngFile.h"
#include "ui/quote/QuoteFontTable.h"
#include "ui/settings/quote/EqLevel1Page.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

#include "platform/gui/QtWindowBackend.h"
#include "tests/support/QtWindowShot.h"

namespace {

constexpr const char* kEqShotFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class EqShotHost : public CWnd {};

TEST(EqLevel1PageShot, TheLayoutPage) {
  NB_NEED(std::filesystem::exists(kEqShotFont), "pinned test font missing: " << kEqShotFont);
  const nbtest::FreshDrawServicesAfterwards freshAfterwards;
  plat::GuiApplication::EnsureCreated();
  rt_test::AttachMain();
  const int id = QFontDatabase::addApplicationFont(kEqShotFont);
  ASSERT_GE(id, 0);
  const QString family = QFontDatabase::applicationFontFamilies(id).at(0);
  const QFont savedFont = QGuiApplication::font();
  QGuiApplication::setFont(QFont(family, 9));
  const char* const faces[] = {"Arial", "Microsoft Sans Serif", "Times New Roman"};
  for (const char* face : faces) QFont::insertSubstitution(face, family);
  SetScreenDpiProvider([] { return std::pair<int, int>{96, 96}; });
  OffDrawGraphics::InstallPlatformServices(nullptr);
  OffDrawGraphics::SetPictureHandleMaker(plat::PictureHandles());
  plat::WindowBackend* previous = plat::CurrentBackend();
  plat::SetBackend(&plat::GuiApplication::Instance()->Backend());
  {
    QVConfig config{"eqshot", true};
    QVConfig::current = &config;
    config.ApplyQuoteSettingsText();
    config.l1FieldCatalogue = BuiltInStockL1Catalogue();
    auto& backgrounds = config.Settings().Q2BgColors.elements;
    ASSERT_GE(backgrounds.size(), 2u);
    backgrounds[1].Set(rgb_color(0xAAE6EF), false);
    ResetQuoteFonts();
    EqShotHost host;
    host.CWnd::Create(nullptr, "settings", WS_POPUP | WS_VISIBLE, RECT{0, 0, 760, 230}, nullptr, 0);
    QVFormWindowsEqLevel1 page(&host);
    page.Activate(0);
    // A field placed in row 5 and the drop cell of a drag over row 6, one column scrolled.
    page.edit.committed[5] = {{1, 40}, {999, 999}};
    page.edit.displayed = page.edit.committed;
    page.edit.dropRow = 6;
    page.edit.dropColumn = 2;
    page.edit.scrollOffset = 0;
    page.Invalidate();
    EXPECT_EQ(CompareWithGolden("layout_page", nbtest::GrabWindowShot(page), 48), "");
    ResetQuoteFonts();
    QVConfig::current = nullptr;
  }
  plat::SetBackend(previous);
  SetScreenDpiProvider(nullptr);
  for (const char* face : faces) QFont::removeSubstitutions(face);
  QGuiApplication::setFont(savedFont);
}

}  // namespace
