#pragma once
// The chart's counted holders. Layers are made with their owner strand's waitless queue: when
// the last reference goes, on whatever thread, the layer's destructor runs later on that
// strand (at once when no queue was given). Replacing makers exchange the holder's object
// under the holder's exclusive lock, so a thread copying the holder sees the old object or the
// new one, never a mix. The chart window keeps its drawing parameters and mouse location in
// std::shared_ptr holders swapped under a mutex, which gives readers the same guarantee.
#include <memory>
#include <utility>

#include "runtime/NBPtr.h"
#include "runtime/WaitlessQueue.h"

namespace nbui::draw {
class FillLayer;
}  // namespace nbui::draw

namespace nbui::chart {

class Gridlines;
class LegendLayer;
class XLabelLayer;
class YLabelLayer;
class MouseInputLayer;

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

// The holder takes the new pointer under its exclusive lock; the old object is released after.
template <class T>
void Replace(nbrt::NBPtr::local_ptr<T>& holder, const nbrt::NBPtr::local_ptr<T>& fresh) {
  holder = fresh;
}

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
// Returning makers. The mouse layer keeps a reference to itself until it is closed.
nbrt::NBPtr::local_ptr<MouseInputLayer> MakeMouseInputLayer(MouseInputLayer* layer, chartholders::QueuePtr queue);
nbrt::NBPtr::local_ptr<LegendLayer> MakeLegendLayer(LegendLayer* layer, chartholders::QueuePtr queue);
nbrt::NBPtr::local_ptr<XLabelLayer> MakeXLabelLayer(XLabelLayer* layer, chartholders::QueuePtr queue);
nbrt::NBPtr::local_ptr<YLabelLayer> MakeYLabelLayer(YLabelLayer* layer, chartholders::QueuePtr queue);

}  // namespace nbui::chart
