// The window palette under the offscreen platform with the pinned test font and the
// program's resource pictures, against a kept picture.
#include <gtest/gtest.h>

#include "tests/support/FreshDrawServices.h"
#include "tests/support/NeedsFacility.h"

#include <filesystem>

#include "platform/gui/DrawPlatformServices.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/GdiObjects.h"
#include "res/NimbrelRes.h"
#include "runtime/DpiPoints.h"
#include "tests/support/PictureCompare.h"
#include "tests/ui/draw/PngFile.h"
#include "ui/controls/Colors.h"
#include "ui/controls/QVResources.h"
#include "ui/draw/ResourceBitmaps.h"
#include "ui/frame/main/LayoutPalette.h"
#include "ui/frame/main/QVPaletteWnd.h"
#include "ui/frame/base/QVScreen.h"

#include "tests/support/QtWindowShot.h"
#include "tests/support/TestWindowContext.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QWidget>

#include "platform/gui/QtWindowBackend.h"

namespace ResourceBitmaps = nbui::draw::ResourceBitmaps;

using nbui::frame::LayoutFrame;
using nbui::frame::LayoutPalette;
using nbui::frame::PaletteRights;
using nbui::frame::QVPaletteWnd;
using nbui::frame::QVScreen;
using nbui::frame::QVWnd;

using plat::RECT;
namespace Colors = nbui::controls::Colors;
using nbui::controls::QVResources;

namespace DpiPoints = nbrt::DpiPoints;
using nbrt::SetScreenDpiProvider;

namespace nb_adt = nbcommon::nb_adt;

namespace {
// The text in the kept picture was drawn with this font; another one would change the letters'
// pixels and widths, so the test needs exactly this file.
constexpr const char* kPalettePinnedFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}  // namespace

TEST(PaletteScreenshot, TheFirstPaletteWithTheDefaultRights) {
  NB_NEED(std::filesystem::exists(kPalettePinnedFont), "pinned test font missing: " << kPalettePinnedFont);
  plat::GuiApplication::EnsureCreated();
  // Fixes the screen resolution, so the picture's size does not depend on the machine that runs
  // the test.
  SetScreenDpiProvider([] { return std::pair<int, int>{96, 96}; });
  plat::SetBitmapResourceFinder(&NimbrelRes_FindBitmap);
  {
    QVResources res;
    // The loader keeps a reference to res, so it has to be cleared before this block ends.
    ResourceBitmaps::SetLoader([&res](int id) { return res.GetBitmapBits(id); });
    const nbtest::FreshDrawServicesAfterwards freshAfterwards;
    plat::InstallPlatformServices(nullptr);
    QVWnd::SetClassicColors([](uint32_t colorId) { return Colors::ClassicColor(colorId); });
    // Kept so that the backend in use before the test can be put back at the end.
    plat::WindowBackend* previous = plat::CurrentBackend();
    plat::SetBackend(&plat::GuiApplication::Instance()->Backend());
    // Reads the monitors after the switch, so the screen data belongs to the backend that draws
    // the picture.
    QVScreen::Instance()->Impl().EnumerateMonitors();
    {
      LayoutFrame frame(nullptr);  // no configuration, as the palette below
      std::shared_ptr<LayoutPalette> layout;
      // The layout is looked up among the frame's children by type. The resulting pointer shares
      // ownership with the child, so it stays valid on its own.
      for (const auto& child : frame.children)
        if (auto* p = nb_adt::case_cast<LayoutPalette>(child.get())) layout = std::shared_ptr<LayoutPalette>(child, p);
      ASSERT_TRUE(layout);
      layout->rect = RECT{10, 10, 10 + DpiPoints::ToPixels(1004), 10 + DpiPoints::ToPixels(44)};
      QVPaletteWnd palette(nbtest::TestWindowManager(), nullptr);  // no configuration: the rights below
      PaletteRights rights;
      // Turns three rights on over the defaults, which decides what the palette offers in the
      // picture.
      rights.tickerAlert = rights.blockTrades = rights.orderEntryWindow = true;
      // The rights are read through a reference whenever the palette asks, so they must be set
      // before Create.
      palette.rights = [&] { return rights; };
      ASSERT_TRUE(palette.Create(layout));
      palette.ShowPalette();
      PngImage image = nbtest::WindowPicture(palette);
      EXPECT_GT(image.width, 0);
      // An empty text means the picture matches within the tolerance; otherwise the text shows up
      // in the failure message.
      EXPECT_EQ(CompareWithGolden("window_palette", image, nbtest::kWindowShotTolerance), "");
      palette.DestroyWindow();
    }
    // From here on the process-wide hooks are undone, so that later tests in the same process do
    // not draw with this test's colors, backend or pictures.
    QVWnd::SetClassicColors({});
    plat::SetBackend(previous);
    ResourceBitmaps::SetLoader({});
  }
  plat::SetBitmapResourceFinder(nullptr);
  SetScreenDpiProvider({});
}
