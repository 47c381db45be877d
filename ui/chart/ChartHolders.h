#pragma once
// The chart's counted holders. Layers are made with their owner strand's waitless queue: when
// the last reference goes, on whatever thread, the layer's destructor runs later on that
// strand (at once when no queue was given). Drawing parameters and mouse locations are plain
// counted objects. Replacing makers exchange the holder's object under the holder's exclusive
// lock, so a thread copying the holder sees the old object or the new one, never a mix.
#include <memory>
#include <utility>

#include "runtime/NBPtr.h"
#include "runtime/WaitlessQueue.h"

namespace nbui::draw {
class FillLayer;
class DETextInRect;
}  // namespace nbui::draw

namespace nbui::chart {

class Gridlines;
class LegendLayer;
class XLabelLayer;
class YLabelLayer;
class MouseInputLayer;
struct MouseLoc;
struct AChartODParam;
struct OffDrawParamPaneRange;
class TrendlinePlotParam;
struct OffDrawParamDestRect;

namespace chartholders {

using QueuePtr = nbrt::NBPtr::local_ptr<nbrt::WaitlessQueue>;

// The object's (virtual) deleting destructor; nothing for none.
template <class T>
void DeleteObject(T* object) {
  delete object;
}

// A counted pointer whose object dies on the queue's strand; empty (no block) for no object.
template <class T>
nbrt::NBPtr::local_ptr<T> MakeQueued(T* object, QueuePtr queue) {
  if (!object) return {};
  return nbrt::NBPtr::make_local_dq(object, &DeleteObject<T>, std::move(queue));
}

// A plain counted pointer; empty for no object.
template <class T>
nbrt::NBPtr::local_ptr<T> MakePlain(T* object) {
  return nbrt::NBPtr::local_ptr<T>(object);
}

// The holder takes the new pointer under its exclusive lock; the old object is released after.
template <class T>
void Replace(nbrt::NBPtr::local_ptr<T>& holder, const nbrt::NBPtr::local_ptr<T>& fresh) {
  holder = fresh;
}

// The holder takes the new pointer without its lock: no other thread may use the holder meanwhile.
template <class T>
void ReplaceUnlocked(nbrt::NBPtr::local_ptr<T>& holder, nbrt::NBPtr::local_ptr<T> fresh) {
  holder.swap_unlocked(fresh);
}  // the old object goes with `fresh`

// A holder's object as the drawing engine keeps its layers: the engine's last reference lets
// go of the holder's one, so the object still dies where its holder says.
template <class T>
std::shared_ptr<T> Share(nbrt::NBPtr::local_ptr<T> held) {
  T* object = held.get();
  if (!object) return nullptr;
  return std::shared_ptr<T>(object, [keep = std::move(held)](T*) mutable { keep.reset(); });
}

}  // namespace chartholders

// Replacing makers.
void MakeFillLayer(nbrt::NBPtr::local_ptr<nbui::draw::FillLayer>& holder, nbui::draw::FillLayer* layer, chartholders::QueuePtr queue);
void MakeGridlines(nbrt::NBPtr::local_ptr<Gridlines>& holder, Gridlines* layer, chartholders::QueuePtr queue);
void MakeTrendlinePlotParam(nbrt::NBPtr::local_ptr<TrendlinePlotParam>& holder, TrendlinePlotParam* param);
void MakeAChartODParam(nbrt::NBPtr::local_ptr<AChartODParam>& holder, AChartODParam* param);
void MakeOffDrawParamPaneRange(nbrt::NBPtr::local_ptr<OffDrawParamPaneRange>& holder, OffDrawParamPaneRange* range);
void MakeOffDrawParamDestRect(nbrt::NBPtr::local_ptr<OffDrawParamDestRect>& holder, OffDrawParamDestRect* rect);
// Replaces without the holder's lock (the holder is the caller's alone during the call).
void MakeQueuedDETextInRect(nbrt::NBPtr::local_ptr<nbui::draw::DETextInRect>& holder, nbui::draw::DETextInRect* text, chartholders::QueuePtr queue);
// Returning makers. The mouse layer keeps a reference to itself until it is closed.
nbrt::NBPtr::local_ptr<MouseInputLayer> MakeMouseInputLayer(MouseInputLayer* layer, chartholders::QueuePtr queue);
nbrt::NBPtr::local_ptr<LegendLayer> MakeLegendLayer(LegendLayer* layer, chartholders::QueuePtr queue);
nbrt::NBPtr::local_ptr<XLabelLayer> MakeXLabelLayer(XLabelLayer* layer, chartholders::QueuePtr queue);
nbrt::NBPtr::local_ptr<YLabelLayer> MakeYLabelLayer(YLabelLayer* layer, chartholders::QueuePtr queue);
nbrt::NBPtr::local_ptr<MouseLoc> MakeMouseLoc(MouseLoc* location);

}  // namespace nbui::chart
