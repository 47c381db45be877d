#pragma once
// Thirty one-minute bars around 10 in a 300 x 100 price pane from 11 down to 9: bars are 10
// pixels wide, 10.5 is row 25, 10 row 50 and 9.5 row 75.
#include <memory>

#include "ui/chart/ChartLayout.h"

namespace chartpanefixture {

constexpr int64_t kMinute = 600'000'000;
constexpr int64_t kStart = 639'000'000'000'000'000;  // a minute boundary

inline int64_t Bar(int i) { return kStart + i * kMinute; }

inline std::shared_ptr<const nbui::chart::ChartLayout> PriceLayout() {
  auto chart = std::make_shared<nbcharts::HistChartMessages::MsgHistChart>("IBM");
  for (int i = 0; i < 29; ++i) chart->bars.push_back(nbcharts::HistChartMessages::ChartPoint(Bar(i), 100, 10, 10.2, 9.8, 10));
  chart->currentBar = nbcharts::HistChartMessages::ChartPoint(Bar(29), 100, 10, 10.2, 9.8, 10);
  auto layout = std::make_shared<nbui::chart::ChartLayout>();
  nbui::chart::OffDrawParamPaneRange pane;
  pane.rect = plat::RECT{0, 0, 300, 100};
  pane.top = 11;
  pane.bottom = 9;
  pane.kind = 1;
  pane.count = 30;
  pane.plotWidth = 300;
  pane.series = chart;
  layout->panes.push_back(pane);
  layout->client = pane.rect;
  return layout;
}

}  // namespace chartpanefixture
