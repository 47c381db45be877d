#include "ui/chart/ChartHolders.h"

#include "ui/chart/AChartODParam.h"
#include "ui/chart/ChartLayers.h"
#include "ui/chart/MouseInputLayer.h"
#include "ui/chart/PlotParam.h"
#include "ui/draw/DEText.h"
#include "ui/draw/FillLayer.h"

namespace NBPtr = nbrt::NBPtr;

using nbui::draw::DETextInRect;
using nbui::draw::FillLayer;

namespace nbui::chart {

using chartholders::MakePlain;
using chartholders::MakeQueued;
using chartholders::QueuePtr;
using chartholders::Replace;
using chartholders::ReplaceUnlocked;

void MakeFillLayer(NBPtr::local_ptr<FillLayer>& holder, FillLayer* layer, QueuePtr queue) {
  Replace(holder, MakeQueued(layer, std::move(queue)));
}

void MakeGridlines(NBPtr::local_ptr<Gridlines>& holder, Gridlines* layer, QueuePtr queue) {
  Replace(holder, MakeQueued(layer, std::move(queue)));
}

void MakeTrendlinePlotParam(NBPtr::local_ptr<TrendlinePlotParam>& holder, TrendlinePlotParam* param) {
  Replace(holder, MakePlain(param));
}

void MakeAChartODParam(NBPtr::local_ptr<AChartODParam>& holder, AChartODParam* param) {
  Replace(holder, MakePlain(param));
}

void MakeOffDrawParamPaneRange(NBPtr::local_ptr<OffDrawParamPaneRange>& holder, OffDrawParamPaneRange* range) {
  Replace(holder, MakePlain(range));
}

void MakeOffDrawParamDestRect(NBPtr::local_ptr<OffDrawParamDestRect>& holder, OffDrawParamDestRect* rect) {
  Replace(holder, MakePlain(rect));
}

void MakeQueuedDETextInRect(NBPtr::local_ptr<DETextInRect>& holder, DETextInRect* text, QueuePtr queue) {
  ReplaceUnlocked(holder, MakeQueued(text, std::move(queue)));
}

NBPtr::local_ptr<MouseInputLayer> MakeMouseInputLayer(MouseInputLayer* layer, QueuePtr queue) {
  NBPtr::local_ptr<MouseInputLayer> made = MakeQueued(layer, std::move(queue));
  if (layer) layer->self_ = made;
  return made;
}

NBPtr::local_ptr<LegendLayer> MakeLegendLayer(LegendLayer* layer, QueuePtr queue) {
  return MakeQueued(layer, std::move(queue));
}

NBPtr::local_ptr<XLabelLayer> MakeXLabelLayer(XLabelLayer* layer, QueuePtr queue) {
  return MakeQueued(layer, std::move(queue));
}

NBPtr::local_ptr<YLabelLayer> MakeYLabelLayer(YLabelLayer* layer, QueuePtr queue) {
  return MakeQueued(layer, std::move(queue));
}

NBPtr::local_ptr<MouseLoc> MakeMouseLoc(MouseLoc* location) { return MakePlain(location); }

}  // namespace nbui::chart
