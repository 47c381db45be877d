#include "runtime/ObserverSet.h"

#include <algorithm>
#include <boost/container/small_vector.hpp>

#include "runtime/Observable.h"
#include "runtime/ObserverQueue.h"
#include "runtime/StrandWork.h"

namespace nbrt {

namespace {
bool SameStrand(const ObserverQueue* a, const ObserverQueue* b) { return a && b && a->Work() == b->Work(); }
}  // namespace

std::shared_ptr<ObserverSet> ObserverSet::Create(std::shared_ptr<ObserverQueue> queue) {
  std::shared_ptr<ObserverSet> set(new ObserverSet(std::move(queue)),
                                   [](ObserverSet* s) { Observer::QueueDelete(s); });
  set->self_ = set;
  set->routing_.max_load_factor(1.0f);
  set->routing_.reserve(8);
  return set;
}

ObserverSet::~ObserverSet() { CollectSlots(); }

std::string ObserverSet::GetName() const {
  return "ObserverSetImpl_" + std::to_string(reinterpret_cast<uintptr_t>(this));
}

bool ObserverSet::PostManagement(NimbrelTrader::N_Buffer* item) {
  if (!item) return false;
  if (PostCallItem(Slot(), item)) return true;
  item->Release();
  return false;
}

void ObserverSet::AddDirect(const ObserverSlot& slot, const std::shared_ptr<ObserverQueue>& queue,
                            const std::vector<filter_code_t>& filters) {
  for (filter_code_t code : filters) {
    QueueEntry& e = routing_[code][queue.get()];
    if (!e.queue) e.queue = queue;
    e.slots.push_back(slot);
  }
}

bool ObserverSet::AddSlot(const ObserverSlot& slot, std::vector<filter_code_t> filters) {
  ObserverState* st = slot.AcquireState();
  if (!st) return false;
  std::shared_ptr<ObserverQueue> queue = st->queue;
  st->Release();
  if (IsOnOwnerThread()) {
    AddDirect(slot, queue, filters);
    return true;
  }
  return PostManagement(BuildMessage<ObserverManagement::MsgAddSlotToQueue>(slot, queue, std::move(filters)));
}

ObserverSlot ObserverSet::AttachHandle(const ObserverSlot& slot, std::vector<filter_code_t> filters) {
  ObserverState* st = slot.AcquireState();
  if (!st) return {};
  ObserverSlot handle = MakeHandle(st);
  st->Release();
  AddSlot(handle, std::move(filters));
  return handle;
}

attachment ObserverSet::Attachment(const ObserverSlot& slot, std::vector<filter_code_t> filters) {
  ObserverState* st = slot.AcquireState();
  if (!st) return attachment();
  std::shared_ptr<ObserverQueue> queue = st->queue;
  st->Release();
  AddSlot(slot, std::move(filters));
  std::weak_ptr<ObserverSet> weak = self_;
  return attachment([queue, slot, weak] {
    if (std::shared_ptr<ObserverSet> set = weak.lock()) set->RemoveSlot(queue, slot);
  });
}

void ObserverSet::EraseEmptyCodes() {
  for (auto it = routing_.begin(); it != routing_.end();)
    it = it->second.empty() ? routing_.erase(it) : std::next(it);
}

void ObserverSet::ReleaseLater(std::vector<ObserverSlot>& v, std::vector<ObserverSlot>::iterator from) {
  // On the set's strand: the set queue's current batch ends before they go.
  if (const std::shared_ptr<ObserverQueue>& q = Queue())
    for (auto it = from; it != v.end(); ++it) q->DeferSlotRelease(std::move(*it));
  v.erase(from, v.end());
}

void ObserverSet::RemoveSlotDirect(const ObserverQueue* queue, const ObserverSlot& slot) {
  for (auto& [code, queues] : routing_) {
    auto it = queues.find(queue);
    if (it == queues.end()) continue;
    auto& v = it->second.slots;
    ReleaseLater(v, std::stable_partition(v.begin(), v.end(),
                                          [&](const ObserverSlot& s) { return !s.SameHandle(slot); }));
    if (v.empty()) queues.erase(it);
  }
  EraseEmptyCodes();
}

void ObserverSet::RemoveAllDirect(const ObserverState* state) {
  const ObserverQueue* queue = state->queue.get();
  for (auto& [code, queues] : routing_) {
    auto it = queues.find(queue);
    if (it == queues.end()) continue;
    auto& v = it->second.slots;
    ReleaseLater(v, std::stable_partition(v.begin(), v.end(), [&](const ObserverSlot& s) {
                   const ObserverState* st = s.State();
                   return st && st != state;
                 }));
    if (v.empty()) queues.erase(it);
  }
  EraseEmptyCodes();
}

bool ObserverSet::RemoveSlot(const std::shared_ptr<ObserverQueue>& queue, const ObserverSlot& slot) {
  if (IsOnOwnerThread()) {
    RemoveSlotDirect(queue.get(), slot);
    return true;
  }
  return PostManagement(BuildMessage<ObserverManagement::MsgRemoveSlotFromQueue>(queue, slot));
}

bool ObserverSet::RemoveAll(const ObserverSlot& slot) {
  ObserverState* st = slot.AcquireState();
  if (!st) return false;
  bool done = true;
  if (IsOnOwnerThread())
    RemoveAllDirect(st);
  else
    done = PostManagement(BuildMessage<ObserverManagement::MsgRemoveAllFromQueue>(st));
  st->Release();
  return done;
}

void ObserverSet::HandleMessage(const Message* m) {
  using namespace ObserverManagement;
  switch (m->type) {
    case kRemoveAllFromQueue:
      if (auto* st = static_cast<const MsgRemoveAllFromQueue*>(m)->state) RemoveAllDirect(st);
      break;
    case kAddSlotToQueue: {
      auto* a = static_cast<const MsgAddSlotToQueue*>(m);
      AddDirect(a->slot, a->queue, a->filters);
      break;
    }
    case kRemoveSlotFromQueue: {
      auto* r = static_cast<const MsgRemoveSlotFromQueue*>(m);
      RemoveSlotDirect(r->queue.get(), r->slot);
      break;
    }
    default:
      Dispatch(m->buffer_from_this());
  }
}

void ObserverSet::Dispatch(NimbrelTrader::N_Buffer* item) {
  if (!item) return;
  const uint32_t type = item->GetType();
  boost::container::small_vector<ObserverSlot, 16> same;
  const ObserverQueue* own = Queue().get();
  auto route = [&](filter_code_t code) {
    auto it = routing_.find(code);
    if (it == routing_.end()) return;
    for (auto& [q, entry] : it->second) {
      if (SameStrand(entry.queue.get(), own)) {
        same.insert(same.end(), entry.slots.begin(), entry.slots.end());
        continue;
      }
      for (const ObserverSlot& s : entry.slots) {
        if (!item->AddRef()) continue;
        if (!entry.queue->Post(s, item)) item->Release();
      }
    }
  };
  if (type < Message::kRawBufferType) route(static_cast<filter_code_t>(Message::FromItem(item)->key));
  route(kAll);
  for (const ObserverSlot& s : same) s.Deliver(item, type);
}

size_t ObserverSet::SlotCount() const {
  size_t n = 0;
  for (const auto& [code, queues] : routing_)
    for (const auto& [q, e] : queues) n += e.slots.size();
  return n;
}

void ObserverSet::RemoveDetachedSlots() {
  for (auto& [code, queues] : routing_) {
    for (auto it = queues.begin(); it != queues.end();) {
      auto& v = it->second.slots;
      std::erase_if(v, [](const ObserverSlot& s) {
        const ObserverState* st = s.State();
        return st == nullptr || st->observer == nullptr;
      });
      it = v.empty() ? queues.erase(it) : std::next(it);
    }
  }
  EraseEmptyCodes();
}

void ObserverSet::CollectSlots() {
  for (auto& [code, queues] : routing_)
    for (auto& [q, e] : queues) ReleaseLater(e.slots, e.slots.begin());
  routing_.clear();
}

void ObserverSet::TakeSlotsFrom(ObserverSet& other, std::vector<SlotWithQueue>& out) {
  for (auto& [code, queues] : other.routing_)
    for (auto& [q, e] : queues) {
      QueueEntry& mine = routing_[code][q];
      if (!mine.queue) mine.queue = e.queue;
      for (ObserverSlot& s : e.slots) {
        out.emplace_back(s, e.queue);
        mine.slots.push_back(std::move(s));
      }
    }
  other.routing_.clear();
}

void ObserverSet::GetDescriptionInternal(std::set<const ObserverSet*>& visited, ObserverDescriptionList& out) {
  std::vector<ObserverState*> states;
  for (const auto& [code, queues] : routing_)
    for (const auto& [q, e] : queues)
      for (const ObserverSlot& s : e.slots)
        if (ObserverState* st = s.AcquireState()) states.push_back(st);
  std::sort(states.begin(), states.end());
  struct Entry {
    std::string name;
    Observable* observable;
  };
  std::vector<Entry> entries;
  for (size_t i = 0; i < states.size(); ++i) {
    if (i > 0 && states[i] == states[i - 1]) continue;
    Observer* o = states[i]->observer;
    if (!o) {
      entries.push_back({"--", nullptr});
      continue;
    }
    auto* able = dynamic_cast<Observable*>(o);
    std::string name = o->GetName();
    if (able && able->Set()) name += " [" + std::to_string(able->Set()->SlotCount()) + "]";
    entries.push_back({std::move(name), able});
  }
  for (ObserverState* st : states) st->Release();
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
  for (Entry& e : entries) {
    auto d = std::make_shared<ObserverDescription>();
    d->name = std::move(e.name);
    if (e.observable && e.observable->Set() && visited.insert(e.observable->Set().get()).second)
      e.observable->Set()->GetDescriptionInternal(visited, d->children);
    out.push_back(std::move(d));
  }
}

std::shared_ptr<const ObserverDescriptionList> ObserverSet::DescribeTree() {
  auto list = std::make_shared<ObserverDescriptionList>();
  std::set<const ObserverSet*> visited{this};
  GetDescriptionInternal(visited, *list);
  return list;
}

}  // namespace nbrt
