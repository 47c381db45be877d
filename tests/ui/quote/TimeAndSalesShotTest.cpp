// A normal time and sales window through the Qt backend with a pinned font, against a golden
// image: the symbol band, the header and five prints, one at each position against the
// inside market.
#include <gtest/gtest.h>

#include "tests/support/NeedsFacility.h"

#include <filesystem>
#include <memory>

// The runtime's headers before Qt's, whose keyword macros ("slots") would rewrite them.
#include "Business/marketdata/Quote.h"
#include "config/QVConfig.h"
#include "config/QVConfigMMBoxes.h"
#include "platform/core/Clock.h"
#include "platform/gui/DrawPlatformServices.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/ObserverScheduler.h"
#include "runtime/Strand.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/FreshDrawServices.h"
#include "tests/support/HostFrameWnd.h"
#include "tests/support/ManualSchedulerTimer.h"
#include "tests/support/QueuePump.h"
#include "tests/support/PictureCompare.h"
#include "tests/ui/draw/PngFile.h"
#include "ui/controls/EditDrop.h"
#include "ui/frame/main/Level1Bar.h"
#include "ui/grid/QVColumnedWnd2Impl.h"
#include "ui/quote/QVQuoteWnd.h"
#include "ui/quote/TimeAndSalesWnd.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QWidget>

#include "platform/gui/QtWindowBackend.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

namespace NBPtr = nbrt::NBPtr;

using nbconfig::QVConfig;

using plat::RECT;
using nbui::quote::LayoutTimeAndSalesNormal;
using nbui::quote::QVTimeAndSalesWnd;
using nbrt::Strand;
using nbrt::StrandPtr;
using nbrt::ObserverScheduler;

using nbmarketdata::Trade;

namespace {

constexpr const char* kTsShotFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

using TsShotHost = nbtest::HostFrameWnd;

TEST(TimeAndSalesShot, NormalWindowScreenshot) {
  NB_NEED(std::filesystem::exists(kTsShotFont), "pinned test font missing: " << kTsShotFont);
  plat::GuiApplication::EnsureCreated();
  rt_test::AttachMain();
  plat::ManualUtcClock clock{1'700'000'000 * plat::kTicksPerSecond};
  plat::SetUtcClock(&clock);
  rt_test::ManualPort port;
  StrandPtr strand = Strand::Create(port.Port());
  nbtest::ManualSchedulerTimer* timer = nullptr;
  ObserverScheduler::SetApplication(
      ObserverScheduler::Create(strand.get(), std::make_unique<nbtest::ManualSchedulerTimer>(&timer)));
  auto config = std::make_unique<QVConfig>("shot", true, nbtest::QuietSectionHosts());
  config->ApplyQuoteSettingsText();
  config->MMBoxes()->MMB_MinimumPrintSize.Set(1, false);

  const int id = QFontDatabase::addApplicationFont(kTsShotFont);
  ASSERT_GE(id, 0);
  const QString family = QFontDatabase::applicationFontFamilies(id).at(0);
  const QFont saved = QGuiApplication::font();
  QGuiApplication::setFont(QFont(family, 9));
  const char* faces[] = {"Arial", "Microsoft Sans Serif", "MS Shell Dlg"};
  for (const char* face : faces) QFont::insertSubstitution(face, family);
  plat::InstallPlatformServices(nullptr);
  const nbtest::FreshDrawServicesAfterwards freshAfterwards;
  plat::WindowBackend* previous = plat::CurrentBackend();
  plat::SetBackend(&plat::GuiApplication::Instance()->Backend());
  const auto settle = [&] {
    for (int i = 0; i < 20; ++i) {
      port.Drain();
      nbtest::PumpPending();
      QCoreApplication::processEvents();
    }
  };
  {
    TsShotHost host;
    ASSERT_TRUE(host.CWnd::CreateEx(0, "H", "", WS_POPUP, RECT{0, 0, 520, 220}, nullptr, 0));
    auto layout = std::make_shared<LayoutTimeAndSalesNormal>();
    layout->parentWindow = &host;
    layout->rect = RECT{0, 0, 520, 220};
    layout->groupNumber = -1;
    QVTimeAndSalesWnd window{nbtest::TestContext()};
    ASSERT_TRUE(window.Create(layout));
    host.ShowWindow(SW_SHOW);
    settle();
    // The pinned family by its own name: fonts made under the substituted names earlier in
    // the run keep their first metrics.
    auto& style = window.GridImpl().style;
    style.FNN.Set(family.toStdString());
    style.HFNN.Set(family.toStdString());
    window.OnEmbedApply();
    settle();
    window.ApplySymbol("TSHOT", true);
    auto quote = window.Impl().quote;
    ASSERT_NE(quote, nullptr);
    // Quotes are shared by symbol and outlive the window: a repeated run finds the last
    // run's prints on it.
    quote->trades.clear();
    const double prices[] = {24.95, 25.00, 25.02, 25.05, 25.10};
    for (int i = 0; i < 5; ++i) {
      Trade t("    ", prices[i], 100 * (i + 1), i - 2, (1'700'000'000 + 34'200LL + i) * 10'000'000LL, 25.00, 300,
              25.05, 400, 'O', 0, "NSDQ", 0);
      quote->trades.push_front(t);
    }
    window.Rebuild();
    settle();
    const QImage shot =
        plat::QtWindowBackend::WidgetOf(window)->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    PngImage image;
    image.width = shot.width();
    image.height = shot.height();
    // The level 1 bar lays out its own sub-fonts, which earlier tests of the run may have
    // made under the substituted names: its area is masked, its place checked.
    const auto& bar = *window.Impl().level1Bar;
    EXPECT_GT(bar.position.x, window.Impl().symbolBox->GetRect().right);
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) {
        const bool inBar = x >= bar.position.x && y < window.Impl().bandHeight;
        image.pixels.push_back(inBar ? 0xFF000000u : shot.pixel(x, y));
      }
    EXPECT_EQ(CompareWithGolden("time_and_sales_normal", image, nbtest::kWindowShotTolerance), "");
    window.DestroyWindow();
    host.DestroyWindow();
  }
  plat::SetBackend(previous);
  for (const char* face : faces) QFont::removeSubstitutions(face);
  QGuiApplication::setFont(saved);
  config.reset();
  ObserverScheduler::SetApplication(NBPtr::local_ptr<ObserverScheduler>());
  strand.reset();
  port.Drain();
  plat::SetUtcClock(nullptr);
}

}  // namespace
