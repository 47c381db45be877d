// The settings dialog with every tab offered: two rows of tabs over the page area, each row
// filling the width, compared with a golden picture (NB_UPDATE_GOLDENS=1 rewrites it).
#include <gtest/gtest.h>

#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigTest.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/GdiObjects.h"
#include "platform/gui/QtTextMeasurer.h"
#include "res/NimbrelRes.h"
#include "runtime/DpiPoints.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "tests/support/PictureCompare.h"
#include "tests/ui/draw/PngFile.h"
#include "ui/controls/QVResources.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/ResourceBitmaps.h"
#include "ui/draw/TextRenderer.h"
#include "ui/draw/UIStyle.h"
#include "ui/settings/QVOptionsDlg.h"
#include "tests/support/FakeConfigHosts.h"

namespace ResourceBitmaps = nbui::draw::ResourceBitmaps;

using nbconfig::QVConfig;

using plat::CRect;
using plat::CWnd;
using plat::DS_CONTROL;
using plat::DialogTemplate;
using plat::QtTextMeasurer;
using nbui::draw::ClearUIStyleSettings;
using nbui::draw::SetUIStyle;
using nbui::controls::QVResources;

using nbui::settings::OptionsDialogEnvironment;
using nbui::settings::QVOptionsDlg;
using nbui::settings::QVTabForm;

using nbrt::SetScreenDpiProvider;

namespace {

constexpr UINT kShotPageTemplate = 29414;

// Text is measured with the real renderer in every test of this binary: the shared
// measurers keep the renderer they were made with, whichever test makes them first.
struct RealTextForShots : ::testing::Environment {
  void SetUp() override {
    EnsureGuiTestApp();
    nbui::draw::TextRenderer::SetFactory([] { return std::make_unique<QtTextMeasurer>(); });
  }
};
::testing::Environment* const kRealTextForShots = ::testing::AddGlobalTestEnvironment(new RealTextForShots);

TEST(OptionsDialogShot, TwoRowsOfTabsOverThePageArea) {
  EnsureGuiTestApp();
  nbui::draw::TextRenderer::SetFactory([] { return std::make_unique<QtTextMeasurer>(); });
  SetScreenDpiProvider([] { return std::pair<int, int>{96, 96}; });
  QVResources res;
  plat::SetBitmapResourceFinder(&NimbrelRes_FindBitmap);
  ResourceBitmaps::SetLoader([&res](int id) { return res.GetBitmapBits(id); });
  res.BuildBuiltInLayouts();
  SetUIStyle(3);
  DialogTemplate page;
  page.style = WS_CHILD | DS_CONTROL;
  plat::RegisterDialogTemplate(kShotPageTemplate, page);
  const std::vector<UINT> tabs{QVOptionsDlg::kAdmin,        QVOptionsDlg::kAbout,         QVOptionsDlg::kAccounts,
                               QVOptionsDlg::kAlerts,       QVOptionsDlg::kCustomOrders,  QVOptionsDlg::kDesign,
                               QVOptionsDlg::kECNOrders,    QVOptionsDlg::kIndex,         QVOptionsDlg::kKeyboard,
                               QVOptionsDlg::kLinking,      QVOptionsDlg::kMMBoxes,       QVOptionsDlg::kOrderPopup,
                               QVOptionsDlg::kReserve,      QVOptionsDlg::kRisersFallers, QVOptionsDlg::kSuperSmart,
                               QVOptionsDlg::kTierSizes,    QVOptionsDlg::kTrading};
  for (UINT id : tabs)
    QVOptionsDlg::RegisterPage(id, [](QVOptionsDlg* d) { return new QVTabForm(kShotPageTemplate, nullptr, d); });
  {
    QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
    config.Rights().UserRightsAdmin.Set(true);
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 900, 200), nullptr, 0));
    QVOptionsDlg dialog(QVOptionsDlg::kTrading, &parent, &config, nullptr);
    // This test's own looks, made at 96 DPI.
    for (auto& b : dialog.allButtons) {
      b->currentLook = res.buttonLooks[0].get();
      b->otherLook = res.buttonLooks[1].get();
    }
    ASSERT_TRUE(dialog.Create(QVOptionsDlg::kTemplate, &parent));
    ASSERT_EQ(dialog.rowCount, 2);
    const auto& layout = *dialog.Layout();
    nbui::draw::Canvas canvas(layout.background->Rect());
    // A canvas the size of one drawn before keeps that one's pixels, and the frame's rounded
    // corners let them show: the picture starts clear.
    canvas.GetView().FillRect(layout.background->Rect(), 0);
    layout.background->Draw(canvas);
    for (const auto& e : layout.elements) e->Draw(canvas);
    for (auto& b : dialog.tabButtons)
      if (!b->isCurrent) b->PaintLook(canvas, b->normalRect);
    dialog.currentButton->PaintLook(canvas, dialog.currentButton->currentRect);
    EXPECT_EQ(CompareWithGolden("settings_dialog_two_rows", CopyView(canvas.GetView()), nbtest::kWindowShotTolerance),
              "");
    dialog.DestroyWindow();
    parent.DestroyWindow();
  }
  for (UINT id : tabs) QVOptionsDlg::RegisterPage(id, nullptr);
  OptionsDialogEnvironment::Instance() = {};
  ResourceBitmaps::SetLoader({});
  plat::SetBitmapResourceFinder(nullptr);
  SetScreenDpiProvider(nullptr);
  ClearUIStyleSettings();
  res.Shutdown();
}

}  // namespace
