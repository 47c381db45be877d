// The volume painter colours a bar by its close against the close before it.
#include <gtest/gtest.h>

#include <memory>

#include "ui/chart/ChartLayers.h"
#include "ui/draw/BitsView.h"
#include "ui/draw/Canvas.h"

using plat::RECT;

using nbui::draw::BitsView;
using nbui::draw::ToPremultipliedARGB;
using nbui::chart::ChartColours;
using nbui::chart::OffDrawParamPaneRange;
using nbui::chart::SimplePlotLayer;
namespace chartstudies = nbui::chart::chartstudies;

namespace HistChartMessages = nbcharts::HistChartMessages;

namespace chartplotlayertest {

using HistChartMessages::ChartPoint;
using HistChartMessages::MsgHistChart;

TEST(ChartPlotLayer, VolumeIsUpOnlyWhenTheCloseRose) {
  auto chart = std::make_shared<MsgHistChart>("IBM");
  // The first close has nothing before it, and the test expects that bar to take the up colour.
  const double closes[] = {10, 10, 11, 10.5};
  // Open, high, low and close are equal here, so a bar's own open cannot tell up from down; only
  // the previous close can.
  for (int i = 0; i < 3; ++i)
    chart->bars.push_back(ChartPoint(i + 1, 100, closes[i], closes[i], closes[i], closes[i]));
  chart->currentBar = ChartPoint(4, 100, 11, 11, 10, closes[3]);  // opened higher, closed lower
  OffDrawParamPaneRange pane;
  pane.rect = RECT{0, 0, 80, 40};
  pane.top = 120;
  pane.bottom = 0;
  pane.kind = 3;
  pane.first = 0;
  // Three stored bars plus the current one, so the last column drawn comes from currentBar.
  pane.count = 4;
  pane.plotWidth = 80;
  pane.series = chart;
  ChartColours colours;
  SimplePlotLayer layer(pane, chartstudies::MakeVolumePainter(5, colours.up, colours.down, colours.up, 2, 0.5, {}),
                        std::make_shared<chartstudies::ChartBarsSeries>(chart, 0, 4, true));
  nbui::draw::Canvas canvas(pane.rect);
  layer.Draw(canvas);
  const BitsView v = canvas.GetView();
  // Unchanged (bar 1) and lower (bar 3) are down; higher (bar 2) is up.
  const uint32_t want[] = {colours.up, colours.down, colours.up, colours.down};
  // With 0 to 120 over 40 rows, a volume of 100 stands about 33 rows high, so row 38 lies inside
  // every column. Nothing is painted beneath, so the pixel is the premultiplied colour itself, not
  // a blend.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(v.At(pane.BarToX(i), 38), ToPremultipliedARGB(want[i], 220)) << i;
}

}  // namespace chartplotlayertest
