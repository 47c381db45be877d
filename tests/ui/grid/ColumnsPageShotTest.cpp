// The "Columns" page of a positions grid through the Qt backend with a pinned font, against
// a golden image: the chosen and available lists, the buttons, the combos, the colour
// controls and the drawn labels.
#include <gtest/gtest.h>

#include "tests/support/FreshDrawServices.h"
#include "tests/support/NeedsFacility.h"

#include <filesystem>

// The runtime's headers before Qt's, whose keyword macros ("slots") would rewrite them.
#include "platform/gui/DrawPlatformServices.h"
#include "platform/gui/GuiApplication.h"
#include "tests/support/PictureCompare.h"
#include "tests/ui/draw/PngFile.h"
#include "tests/ui/grid/GridWindowSupport.h"
#include "ui/grid/ColumnsPage.h"

#include "tests/support/QtWindowShot.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QWidget>

#include "platform/gui/QtWindowBackend.h"
#include "tests/support/TestWindowContext.h"

using nbui::grid::ColumnDef;
using nbui::grid::ColumnID;
using nbui::grid::ColumnSpec;
using nbui::grid::QVFormWindowsColumns;

using plat::RECT;
namespace gridtest {
namespace {

constexpr const char* kShotFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST_F(GridFixture, ColumnsPageScreenshot) {
  NB_NEED(std::filesystem::exists(kShotFont), "pinned test font missing: " << kShotFont);
  const int id = QFontDatabase::addApplicationFont(kShotFont);
  ASSERT_GE(id, 0);
  const QString family = QFontDatabase::applicationFontFamilies(id).at(0);
  const QFont saved = QGuiApplication::font();
  QGuiApplication::setFont(QFont(family, 9));
  for (const char* face : {"Arial", "Microsoft Sans Serif", "MS Shell Dlg"}) QFont::insertSubstitution(face, family);
  const nbtest::FreshDrawServicesAfterwards freshAfterwards;
  plat::InstallPlatformServices(nullptr);
  plat::WindowBackend* previous = plat::CurrentBackend();
  plat::SetBackend(&plat::GuiApplication::Instance()->Backend());
  {
    HostWnd qtHost;
    ASSERT_TRUE(qtHost.CWnd::CreateEx(0, "H", "", WS_POPUP, RECT{0, 0, 700, 260}, nullptr, 0));
    auto kind = MakeKind(300, 200, {ColumnSpec(ColumnID::Get("COL_SYM"), "Symbol", 50.0),
                                    ColumnSpec(ColumnID::Get("COL_QTY"), "Shares", 50.0, 2)});
    kind->parentWindow = &qtHost;
    kind->windowTypeName = "Positions";
    kind->defaultCategory = "Position";
    for (const auto& [name, caption, group] :
         {std::tuple{"COL_SYM", "Symbol", "Position"}, {"COL_QTY", "Shares", "Position"}, {"COL_AVG", "Avg Price", "Position"},
          {"COL_PNL", "P&L", "Position"}, {"COL_LAST", "Last", "Level 1"}}) {
      ColumnDef def(ColumnID::Get(name), caption, 50.0, group);
      kind->catalogue[def.defaultSpec.id] = def;
    }
    kind->columnSets["Compact"] = {ColumnSpec(ColumnID::Get("COL_SYM"), "Symbol", 50.0)};
    auto window = std::make_unique<TestGridWnd>(nbtest::TestContext());
    ASSERT_TRUE(window->Create(kind));
    Settle();
    {
      QVFormWindowsColumns page(*window, &qtHost);
      qtHost.ShowWindow(SW_SHOW);
      page.Activate(0);
      ASSERT_TRUE(page.GetSafeHwnd() != nullptr);
      for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
      page.chosenList.SetCurSel(1);
      page.OnChosenSelChange();
      for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
      EXPECT_FALSE(page.argumentCombo.IsWindowVisible());
      EXPECT_FALSE(plat::QtWindowBackend::WidgetOf(page.argumentCombo)->isVisible());
      PngImage image = nbtest::WindowPicture(page);
      EXPECT_EQ(CompareWithGolden("columns_page", image, nbtest::kWindowShotTolerance), "");
      page.DestroyWindow();
    }
    window->DestroyWindow();
    window.reset();
    qtHost.DestroyWindow();
  }
  plat::SetBackend(previous);
  for (const char* face : {"Arial", "Microsoft Sans Serif", "MS Shell Dlg"}) QFont::removeSubstitutions(face);
  QGuiApplication::setFont(saved);
}

}  // namespace
}  // namespace gridtest
