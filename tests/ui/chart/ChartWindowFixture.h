#pragma once
// A chart window in the fake backend with its drawing strand drained by hand, against the
// simulated chart and quote servers over loopback (IBM with two years of history, .SPX).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/TestGroups.h"
#include "Business/charts/AChartCache.h"
#include "Business/charts/ServiceHistChart.h"
#include "Business/secmaster/MarketData.h"
#include "config/QVConfig.h"
#include "config/QVConfigSettings.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/AppRuntime.h"
#include "sim/HistChartServer.h"
#include "tests/Business/charts/ChartServicesFixture.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/FakeMarketDataHost.h"
#include "tests/support/PageHostWnd.h"
#include "tests/support/SeededTimeZones.h"
#include "ui/chart/NBAChartWnd.h"
#include "ui/chart/NBAChartWndImpl.h"
#include "tests/ui/draw/PngFile.h"
#include "ui/chart/ChartLayout.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/ClickText.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/main/LayoutTypes.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

namespace charttest {

using namespace quotetest;
using nbcharts::HistChartMessages::ChartPoint;

using HostWnd = nbtest::PageHostWnd;


class ChartWindowFixture : public ChartServicesFixture {
 protected:
  void SetUp() override {
    ServiceQuoteFixture::SetUp();
    LoadSeededTimeZones();
    nbtest::TestGroups().Reset();
    config_.SetupBeneficial(true);
    host_.CWnd::Create(nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, plat::RECT{0, 0, 1000, 800}, nullptr, 0);
    auto history = std::make_shared<nbsim::ChartHistory>(3, nbrt::CurrentDayNumber(), 2);
    // The history ends where the quote server's level 1 of IBM is (its price from the symbol).
    uint64_t h = 1469598103934665603ull;
    for (char c : std::string("IBM")) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    history->AddSymbol("IBM", static_cast<double>(1000 + h % 49'000) / 100 - 0.5, 3'000'000);
    history->AddSymbol(".SPX", 5000, 0, true);
    StartChartServices(std::move(history));
    if (HasFatalFailure()) return;
    // The charts' market data subscribes through the model's quote service.
    marketData_.emplace();
    marketData_->quoteService = [this] { return quote_; };
    nbui::chart::NBAChartWnd::StrandSource() = [this](nbbusiness::Application*) { return drawStrand_; };
    nbui::chart::NBAChartWnd::ServicesSource() = [this](nbbusiness::Application*) {
      nbui::chart::ChartServices s;
      s.cache = cache_.get();
      s.quoteService = quote_.get();
      s.histChartService = histChart_.get();
      s.log = [this](const std::string& c, const std::string& t) { logs_.push_back(c + t); };
      return s;
    };
  }
  void TearDown() override {
    for (auto& w : windows_) Close(*w);
    windows_.clear();
    drawPort_.Drain();
    nettest::PumpPending();
    nbui::chart::NBAChartWnd::StrandSource() = nullptr;
    marketData_.reset();
    nbui::chart::NBAChartWnd::ServicesSource() = [](nbbusiness::Application* session) { return nbui::chart::ChartServices::FromSession(session); };
    StopChartServices();
    nbtest::TestGroups().Reset();
    ServiceQuoteFixture::TearDown();
  }

  nbui::chart::NBAChartWnd& Open() {
    auto l = std::make_shared<nbui::frame::LayoutAChart>();
    l->windowTypeName = "NB Chart";
    l->parentWindow = &host_;
    l->rect = plat::RECT{0, 0, 626, 325};
    auto w = std::make_unique<nbui::chart::NBAChartWnd>(nbtest::TestWindowContext(&config_, *marketData_));
    EXPECT_TRUE(w->Create(l));
    fake_.Pump();  // the creation step: the core starts
    Settle();
    windows_.push_back(std::move(w));
    return *windows_.back();
  }
  void Close(nbui::chart::NBAChartWnd& w) {
    w.DestroyWindowThreaded(nullptr);
    drawPort_.Drain();
    nettest::PumpPending();
  }
  // Both threads of the chart run what they have.
  void Settle() {
    for (int i = 0; i < 5; ++i) {
      nettest::PumpPending();
      fake_.Pump();
      drawPort_.Drain();
    }
  }
  bool Until(const std::function<bool()>& pred) {
    return nettest::PumpUntil([&] {
      drawPort_.Drain();
      fake_.Pump();
      return pred();
    });
  }
  nbconfig::QVConfigSettings& Settings() { return config_.Settings(); }
  std::vector<std::string> Asks() {
    std::vector<std::string> out;
    for (const std::string& r : chartSim_->Requests())
      if (r.rfind("AS", 0) == 0) out.push_back(r.substr(0, r.rfind('|')));
    return out;
  }
  void SetParams(nbui::chart::NBAChartWndImpl& m, int32_t period, uint64_t count, bool days = false, int32_t session = 0) {
    nbconfig::AChartParam p;
    p.period = period;
    p.barCount = count;
    p.daysBack = days;
    p.session = session;
    m.chartParam.Set(p, true);
    m.intraday.store(period < 8);
  }

  // A window showing IBM's bars for the parameters, laid out.
  nbui::chart::NBAChartWnd& OpenWithBars(int32_t period = 8, uint64_t count = 90, bool days = false) {
    nbui::chart::NBAChartWnd& w = Open();
    nbui::chart::NBAChartWndImpl& m = w.Impl();
    SetParams(m, period, count, days);
    m.SetSymbolFromWindow("IBM");
    // Once laid out over all its bars it counts as open. An intraday chart draws from the
    // quote server's bars before the history is in; the history, when it comes, moves the
    // value range, so a test that clicks at a value waits for both halves. A later delivery
    // may lay it out again while Until looks a last time.
    bool laidOut = false;
    EXPECT_TRUE(Until([&] {
      auto r = m.RawData("IBM");
      const nbui::chart::OffDrawParamCrossHairs cross = m.drawHost->GetCrossHairs();
      const bool complete = r && r->combined && r->history && (period >= 8 || r->intraday);
      laidOut = laidOut || (complete && cross.layout && !cross.layout->panes.empty() &&
                            cross.layout->panes[0].series == r->combined && cross.param->params.barCount == count);
      return laidOut;
    }));
    Settle();
    return w;
  }
  // The studies' series the chart draws over its panes (the volume's series aside: the
  // chart draws the volume bars itself).
  static std::vector<nbui::chart::chartstudies::PlotablePtr> StudySeries(nbui::chart::NBAChartWndImpl& m) {
    std::vector<nbui::chart::chartstudies::PlotablePtr> out;
    for (const nbui::chart::chartstudies::PlotablePtr& p : m.drawHost->plotables)
      if (p && p->Params().kind != 1) out.push_back(p);
    return out;
  }
  // Each layout handed out lives to the test's end: a test keeps a pane across relayouts.
  const nbui::chart::ChartLayout& Geometry(nbui::chart::NBAChartWnd& w) {
    geometries_.push_back(w.Impl().drawHost->GetCrossHairs().layout);
    return *geometries_.back();
  }
  // The centre of a shown bar (0 the first shown) at a price.
  plat::POINT BarPoint(nbui::chart::NBAChartWnd& w, int32_t bar, double price) {
    const nbui::chart::OffDrawParamPaneRange& p = *Geometry(w).Pane(1);
    return plat::POINT{p.BarToX(p.first + bar), p.ValueToY(price)};
  }
  // Scripted input at client points of the window (its client area is at the screen origin).
  void MoveTo(plat::POINT p) {
    fake_.MoveMouse(p);
    Settle();
  }
  void Press(plat::POINT p) {
    MoveTo(p);
    fake_.PressButton();
    Settle();
  }
  void Release(plat::POINT p) {
    MoveTo(p);
    fake_.ReleaseButton();
    Settle();
  }
  void ClickAt(plat::POINT p) {
    Press(p);
    Release(p);
  }

  std::vector<std::shared_ptr<const nbui::chart::ChartLayout>> geometries_;
  // The thread's strand is there before the configuration, which announces its changes through it.
  bool attached_ = (nbrt::AppRuntime::AttachMainThread(), true);
  plat::WindowLayerFakeBackend fake_;
  nbconfig::QVConfig config_{"trader", true, nbtest::QuietSectionHosts()};
  HostWnd host_{&config_};  // hands its pages the trader's configuration, as the settings dialog does
  rt_test::ManualPort drawPort_;
  nbrt::StrandPtr drawStrand_ = nbrt::Strand::Create(drawPort_.Port());
  std::vector<std::unique_ptr<nbui::chart::NBAChartWnd>> windows_;
  std::vector<std::string> logs_;
  std::optional<nbtest::FakeMarketDataHost> marketData_;
};

// How many pixels of a canvas have the colour (0x00BBGGRR).
inline int ColourCount(const nbui::draw::Canvas& canvas, uint32_t colour) {
  const nbui::draw::BitsView v = canvas.GetView();
  const plat::RECT b = v.GetBounds();
  const uint32_t want = nbui::draw::GraphicsUnits::ToArgb(colour);
  int n = 0;
  for (int32_t y = b.top; y < b.bottom; ++y)
    for (int32_t x = b.left; x < b.right; ++x) n += v.At(x, y) == want;
  return n;
}

// How many pixels show the colour as the chart's painters draw it (alpha 220) over the background.
// Pixels of a series' line over the background; tolerance: the most a channel may differ (the
// session shading of an intraday chart lies a little off the background).
inline int PaintedColourCount(const nbui::draw::Canvas& canvas, uint32_t colour, uint32_t background = 0,
                              int tolerance = 0) {
  const nbui::draw::BitsView v = canvas.GetView();
  const plat::RECT b = v.GetBounds();
  const uint32_t want = nbui::draw::AlphaBlendARGB(nbui::draw::ToPremultipliedARGB(colour, 220), nbui::draw::GraphicsUnits::ToArgb(background));
  auto near = [&](uint32_t got) {
    for (int shift : {0, 8, 16})
      if (std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)) > tolerance)
        return false;
    return true;
  };
  int n = 0;
  for (int32_t y = b.top; y < b.bottom; ++y)
    for (int32_t x = b.left; x < b.right; ++x) n += near(v.At(x, y));
  return n;
}

}  // namespace charttest
