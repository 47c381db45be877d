/*
 * Wraps raw chart layers in counted pointers, here rather than in the header because the deleter
 * runs `delete` and needs the complete layer types.
 */
#include "ui/chart/ChartHolders.h"

#include "ui/chart/ChartLayers.h"
#include "ui/chart/MouseInputLayer.h"
#include "ui/draw/FillLayer.h"

namespace NBPtr = nbrt::NBPtr;

using nbui::draw::FillLayer;

namespace nbui::chart {

using chartholders::MakeQueued;
using chartholders::QueuePtr;
using chartholders::Replace;

// A null layer empties the holder, since the empty pointer from MakeQueued still replaces the old
// one.
void MakeFillLayer(NBPtr::local_ptr<FillLayer>& holder, FillLayer* layer, QueuePtr queue) {
  Replace(holder, MakeQueued(layer, std::move(queue)));
}

void MakeGridlines(NBPtr::local_ptr<Gridlines>& holder, Gridlines* layer, QueuePtr queue) {
  Replace(holder, MakeQueued(layer, std::move(queue)));
}

NBPtr::local_ptr<MouseInputLayer> MakeMouseInputLayer(MouseInputLayer* layer, QueuePtr queue) {
  NBPtr::local_ptr<MouseInputLayer> made = MakeQueued(layer, std::move(queue));
  // Shares the count with the returned pointer, so the layer outlives its callers' references
  // until self_ is released.
  if (layer) layer->self_ = made;
  return made;
}

// Unlike the mouse layer, nothing here keeps a second reference: dropping the result lets the
// layer go.
NBPtr::local_ptr<LegendLayer> MakeLegendLayer(LegendLayer* layer, QueuePtr queue) {
  return MakeQueued(layer, std::move(queue));
}

NBPtr::local_ptr<XLabelLayer> MakeXLabelLayer(XLabelLayer* layer, QueuePtr queue) {
  return MakeQueued(layer, std::move(queue));
}

NBPtr::local_ptr<YLabelLayer> MakeYLabelLayer(YLabelLayer* layer, QueuePtr queue) {
  return MakeQueued(layer, std::move(queue));
}

}  // namespace nbui::chart
