#include "ui/frame/main/QVTimeWnd.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "runtime/TimeZoneInfo.h"
#include "tests/support/FakeWindowClock.h"
#include "ui/controls/Colors.h"
#include "ui/draw/UIStyle.h"
#include "ui/frame/main/IWindowManager.h"
#include "ui/frame/main/LayoutPalette.h"
#include "ui/frame/base/LayoutWindowTree.h"
#include "tests/support/TestWindowContext.h"

using nbui::frame::CreateWindowTree;
using nbui::frame::IWindowManager;
using nbui::frame::Layout;
using nbui::frame::LayoutTimeIndex;
using nbui::frame::QVTimeWnd;
using nbui::frame::QVWnd;
using nbui::frame::StandInWindowManager;
using nbui::frame::Stat_PaintLag;
using nbui::frame::TimeWndEnvironment;
using nbui::frame::WindowsById;

using plat::CWnd;
using plat::RECT;
using nbui::draw::ClearUIStyleSettings;
using nbui::draw::SetUIStyle;
namespace Colors = nbui::controls::Colors;

using nbrt::PerformanceStatistics;

using nbrt::DaysFromCivil;
namespace DpiPoints = nbrt::DpiPoints;

namespace nb_adt = nbcommon::nb_adt;

namespace {
int64_t UtcTicks(int y, int m, int d, int hh, int mm, int ss) {
  return (DaysFromCivil(y, m, d) * 86400 + hh * 3600 + mm * 60 + ss) * 10000000LL;
}
}  // namespace

TEST(QVTimeWnd, EasternClockText) {
  struct Case {
    int64_t utc;
    const char* text;
  };
  const Case cases[] = {
      {UtcTicks(2026, 1, 16, 4, 59, 59), "23:59:59"},  // standard time, UTC-5
      {UtcTicks(2026, 1, 16, 5, 0, 0), "00:00:00"},
      {UtcTicks(2026, 7, 1, 3, 59, 59), "23:59:59"},  // daylight time, UTC-4
      {UtcTicks(2026, 7, 1, 4, 0, 0), "00:00:00"},
      {UtcTicks(2026, 3, 9, 13, 30, 5), "09:30:05"},
  };
  for (const auto& c : cases) EXPECT_EQ(QVTimeWnd::ClockText(c.utc), c.text);
}

TEST(QVTimeWnd, PaintLagReportsLongGapsOnce) {
  std::vector<std::function<void()>> posted;
  std::vector<std::string> logged;
  PerformanceStatistics::Options options;
  options.post = [&](std::function<void()> f, int64_t) { posted.push_back(std::move(f)); };
  options.log = [&](const std::string& category, const std::string& text) { logged.push_back(category + text); };
  options.processCategories = false;
  auto stats = std::make_shared<PerformanceStatistics>(std::move(options));
  auto runPosted = [&] {
    while (!posted.empty()) {
      auto f = std::move(posted.front());
      posted.erase(posted.begin());
      f();
    }
  };
  runPosted();  // the collector's own categories
  int64_t now = 1000000000;
  auto stat = std::make_shared<Stat_PaintLag>(stats, [&] { return now; });
  stats->AddCategory(stat);
  ASSERT_EQ(posted.size(), 1u);  // the category joins on the statistics strand
  runPosted();

  stat->RecordPaint();  // the first paint always gives a sample (previous 0)
  ASSERT_NE(stat->Pending(), nullptr);
  EXPECT_EQ(stat->Pending()->previous, 0);
  ASSERT_EQ(posted.size(), 1u);
  runPosted();
  EXPECT_EQ(logged, (std::vector<std::string>{"Health:\n *\tPaintLag: 1s"}));
  EXPECT_EQ(stat->Pending(), nullptr);

  now += 200000000;
  stat->RecordPaint();
  EXPECT_EQ(stat->Pending(), nullptr);  // 200 ms: no sample
  EXPECT_TRUE(posted.empty());

  now += 700000000;
  stat->RecordPaint();
  ASSERT_NE(stat->Pending(), nullptr);
  EXPECT_EQ(stat->Pending()->Number(), 700000000u);
  EXPECT_EQ(stat->Pending()->Text(), "0.7s");
  EXPECT_EQ(posted.size(), 1u);

  now += 900000000;  // a second long gap before the collection runs replaces the sample
  stat->RecordPaint();
  EXPECT_EQ(stat->Pending()->Number(), 900000000u);
  EXPECT_EQ(posted.size(), 1u);
  runPosted();
  EXPECT_EQ(logged.back(), "Health:\n *\tPaintLag: 0.9s");
}

TEST(QVTimeWnd, MadeFromTheFrameLayoutTicksFiveTimesASecondAndRegistersOnFirstPaint) {
  plat::GuiApplication::EnsureCreated();  // text output measures with the application's fonts
  plat::WindowLayerFakeBackend fake;
  // The clock the window's context hands: UTC and steady 100-ns ticks.
  nbtest::FakeWindowClock clockTime(UtcTicks(2026, 1, 16, 4, 59, 59), 50000000);
  int64_t& utc = clockTime.utc;
  int64_t& steady = clockTime.steady;
  auto& env = TimeWndEnvironment::Instance();
  // The main frame the clock asks the window manager for.
  CWnd mainFrame;
  ASSERT_TRUE(mainFrame.CreateEx(0, nullptr, "main", WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 80}, nullptr, 0));
  struct MainFrameManager : StandInWindowManager {
    MainFrameManager() : StandInWindowManager(nbtest::StandInHosts()) {}
    CWnd* main = nullptr;
    CWnd* MainFrameCWnd() override { return main; }
  } manager;
  manager.main = &mainFrame;
  nbtest::UseWindowManager(&manager);
  struct Uninstall {
    ~Uninstall() { nbtest::UseWindowManager(nullptr); }
  } uninstall;
  const nbui::draw::TextFont stored{"Courier New", 13, 400, false, false};
  env.storedFont = [&] { return stored; };
  QVWnd::SetClassicColors([](uint32_t colorId) { return Colors::ClassicColor(colorId); });

  class Host : public CWnd, public QVWnd {
   public:
    bool Create(std::shared_ptr<Layout>) override { return true; }
    CWnd* GetCWnd() override { return this; }
  } host;
  ASSERT_TRUE(host.CWnd::Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 400, 100}, nullptr, 0));
  auto layout = std::make_shared<LayoutTimeIndex>();
  layout->parentWindow = &host;
  layout->rect = RECT{10, 2, 90, 16};
  layout->tooltip = "Time of Day";
  nbui::frame::WindowContext context = nbtest::TestContext().WithClock(clockTime);
  std::unique_ptr<QVWnd> clock(CreateWindowTree(layout, context));
  ASSERT_NE(clock, nullptr);
  auto* time = dynamic_cast<QVTimeWnd*>(clock.get());
  ASSERT_NE(time, nullptr);
  EXPECT_EQ(time->Text(), "23:59:59");
  EXPECT_EQ(QVWnd::CountWindowsOfKind(nb_adt::algebra_case<QVWnd, QVTimeWnd>::Tag()), 1);

  // The layout's tooltip text covers the clock.
  EXPECT_EQ(time->Tooltip().GetToolCount(), 1);
  time->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  fake.Advance(1000);
  EXPECT_EQ(time->Tooltip().ShownText(), "Time of Day");
  time->Tooltip().Pop();

  // Timer 1 runs every 200 ms and invalidates the clock on every tick; the steady clock moves
  // with the layer's virtual time.
  auto* peer = plat::WindowLayerFakeBackend::PeerOf(*time);
  ASSERT_NE(peer, nullptr);
  const auto tick = [&] {
    const int before = peer->invalidations;
    utc += 2000000;
    steady += 1990000;
    fake.Advance(199);
    EXPECT_EQ(peer->invalidations, before);
    steady += 10000;
    fake.Advance(1);
    EXPECT_GT(peer->invalidations, before);
  };
  time->UpdateWindow();
  EXPECT_EQ(WindowsById().count(0), 1u);
  EXPECT_EQ(WindowsById()[0].kind, 3);
  time->Statistic()->Collect();
  for (int i = 0; i < 4; ++i) {
    tick();
    time->UpdateWindow();  // paints 200 ms apart: no lag
    EXPECT_EQ(time->Text(), "23:59:59");
  }
  EXPECT_EQ(time->Statistic()->Pending(), nullptr);
  tick();
  EXPECT_EQ(time->Text(), "00:00:00");

  // A paint 700 ms after the one before is a lag, whatever asked for it.
  steady += 5000000;
  time->UpdateWindow();
  ASSERT_NE(time->Statistic()->Pending(), nullptr);
  EXPECT_EQ(time->Statistic()->Pending()->Number(), 700000000u);
  time->Statistic()->Collect();

  // While the frame is minimised each tick stands for its paint: no lag however long the
  // clock goes unpainted.
  mainFrame.ShowWindow(SW_MINIMIZE);
  ASSERT_TRUE(mainFrame.IsIconic());
  for (int i = 0; i < 10; ++i) tick();
  EXPECT_EQ(time->Statistic()->Pending(), nullptr);
  mainFrame.ShowWindow(SW_RESTORE);

  // The text's look follows the UI style: the stored font in white at x 0 under the classic
  // style, bold Arial of 12.5 points in the resolved colour at x 2 under the others.
  struct LookCase {
    int32_t style;
    nbui::draw::TextFont font;
    COLORREF colour;
    int32_t x;
  };
  const nbui::draw::TextFont arial{"Arial", DpiPoints::ToPixels(12.5), 700, false, false};
  const LookCase looks[] = {{0, stored, 0xFFFFFF, 0}, {1, arial, 0x99A499, 2}, {3, arial, 0x99A499, 2}};
  for (const auto& c : looks) {
    SetUIStyle(c.style);
    const auto look = time->CurrentLook();
    ASSERT_NE(look.font, nullptr) << c.style;
    EXPECT_EQ(*look.font, c.font) << c.style;
    EXPECT_EQ(look.colour, c.colour) << c.style;
    EXPECT_EQ(look.x, c.x) << c.style;
  }
  ClearUIStyleSettings();
  QVWnd::SetClassicColors({});
  clock.reset();
  EXPECT_EQ(WindowsById().count(0), 0u);
  env = {};
}
