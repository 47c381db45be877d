/*
 * Keeps summaries ranked by an operator and sends a message when the window of passing rows
 * changes. Requests reach the strand through Post; there elements answer summary messages with
 * Reposition and SchedulePublish, and Publish later compares the window with the last one sent.
 * index_ owns the elements, while sorted_, idle_ and published_ hold plain pointers to them, so an
 * entry must stay in index_ as long as one of those may name it. Verdicts change through
 * SetPasses, which keeps passCount_ in step.
 */
#include "Business/sorter/SortObject.h"

#include <algorithm>
#include <unordered_set>

#include "Business/orders/SymData.h"
#include "Business/sorter/MarketSorter.h"
#include "runtime/MemGroup.h"
#include "runtime/NBThread.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;
namespace NBPtr = nbrt::NBPtr;
namespace message_detail = nbrt::message_detail;

using nbrt::Message;
using nbrt::filter_code_t;

using nborders::SymData;

using nbrt::Schedulable;
using nbrt::Strand;

using nbrt::NBThread;

using nbrt::MemGroup;

using nbsecmaster::Summary;
using nbsecmaster::SummaryData;

namespace nbsorter {

namespace {
template <class M>
M* Built(const NBPtr::buffer_ptr& item) {
  return item ? static_cast<M*>(const_cast<Message*>(Message::FromItem(item.get()))) : nullptr;
}

// M in a block of the size class Block of group (null: the calling thread's group).
template <class M, size_t Block>
NBPtr::buffer_ptr BuildInClass(MemGroup* group) {
  // The 8 spare bytes leave M at most 504 bytes in the 512-byte kUpdateBlock and 120 in the
  // 128-byte kTopSymbolBlock.
  static_assert(sizeof(M) + 8 <= Block, "message does not fit its block class");
  NimbrelTrader::N_Buffer* block = message_detail::AllocateBlock(Block, group);
  return NBPtr::buffer_ptr::Adopt(block ? message_detail::PlaceIn<M>(block) : nullptr);
}

// May return null; the object then takes its elements from the heap and its messages from the
// group of the thread that builds them.
std::shared_ptr<MemGroup> OwnGroup(const NBPtr::local_ptr<Strand>& strand) {
  std::shared_ptr<MemGroup> group = MemGroup::Create("SortInterface");
  if (group) group->InitMemGroup(strand);
  return group;
}
}  // namespace

// ---- The combined comparator.

void SC_CombinedComparitor::Add(SorterComparatorPtr comparator) {
  for (auto& slot : slots_)
    if (!slot) {
      slot = std::move(comparator);
      return;
    }
}

PartialOrder SC_CombinedComparitor::Compare(const SummaryData& a, const SummaryData& b) const {
  for (const auto& slot : slots_) {
    if (!slot) continue;
    PartialOrder r = slot->Compare(a, b);
    if (r != PartialOrder::kEquivalent) return r;
  }
  return PartialOrder::kEquivalent;
}

// The first filled slot answers even when it has no key. Falling through to a later slot would be
// wrong, because Less lets differing keys decide before Compare is asked.
bool SC_CombinedComparitor::SortKey(const SummaryData& s, double& key) const {
  for (const auto& slot : slots_)
    if (slot) return slot->SortKey(s, key);
  return false;
}

std::string SC_CombinedComparitor::Text(const SummaryData& s) const {
  std::string out;
  for (int i = 0; i < kSlots; ++i) {
    if (!slots_[i]) continue;
    if (i > 0) out += ' ';
    out += slots_[i]->Text(s);
  }
  return out;
}

std::vector<int64_t> SC_CombinedComparitor::UpdateMessageTypes() const {
  std::vector<int64_t> out;
  std::unordered_set<int64_t> seen;
  for (const auto& slot : slots_) {
    if (!slot) continue;
    for (int64_t t : slot->UpdateMessageTypes())
      if (seen.insert(t).second) out.push_back(t);
  }
  return out;
}

// ---- Elements.

void VexscanIndexElement::HandleMessage(const Message*) {
  // Deactivate clears active and the sort object's destructor clears owner, so a message that
  // arrives after either is dropped.
  if (!active || !owner) return;
  owner->Reposition(this);
  owner->SchedulePublish();
}

void VexscanIndexElement::AttachToSummary(const std::vector<int64_t>& codes) {
  // With no codes nothing is attached and attached stays false, which makes the matching detach a
  // no-op.
  if (codes.empty() || attached) return;
  std::vector<filter_code_t> filters(codes.begin(), codes.end());
  summary->Set()->AddSlot(Slot(), std::move(filters));
  attached = true;
}

void VexscanIndexElement::DetachFromSummary() {
  if (!attached) return;
  summary->Set()->RemoveAll(Slot());
  attached = false;
}

// ---- The sort object.

std::shared_ptr<VexscanSortObject> VexscanSortObject::Create(VexscanSortOperator op, int32_t rowCount, int32_t firstRow) {
  return Create(std::move(op), rowCount, firstRow, NBThread::GetStrandPtr());
}

std::shared_ptr<VexscanSortObject> VexscanSortObject::Create(VexscanSortOperator op, int32_t rowCount, int32_t firstRow,
                                                             NBPtr::local_ptr<Strand> strand,
                                                             std::shared_ptr<MemGroup> group) {
  // Callers have to check for null: without a strand there is nowhere to run the posted
  // operations.
  if (!strand) return nullptr;
  if (!group) group = OwnGroup(strand);
  auto* object = new VexscanSortObject(std::move(op), rowCount, firstRow, strand, std::move(group));
  // The deleter compares strands: on the object's own strand it deletes at once, elsewhere it
  // posts the deletion, so the destructor can touch elements and the sorter without a lock.
  std::shared_ptr<VexscanSortObject> shared(object, [](VexscanSortObject* p) {
    NBPtr::local_ptr<Strand> here = NBThread::GetStrandPtr();
    if (here.get() == p->strand_.get()) {
      delete p;
      return;
    }
    // This copy keeps the strand alive through the Post call, even if the posted deletion has
    // already destroyed p and its strand_.
    NBPtr::local_ptr<Strand> owner = p->strand_;
    owner->Post([p] { delete p; });
  });
  // Until this is set, Post would lock an empty pointer and drop its work, so the constructor must
  // not post.
  object->self_ = shared;
  return shared;
}

// Members are initialized in the order of their declaration: publish_ reads strand_, and
// attachedCodes_ reads op_, so each must stay declared after the one it reads.
VexscanSortObject::VexscanSortObject(VexscanSortOperator op, int32_t rowCount, int32_t firstRow,
                                     NBPtr::local_ptr<Strand> strand, std::shared_ptr<MemGroup> group)
    : SortInterface(strand->Queue()),
      strand_(std::move(strand)),
      memGroup_(std::move(group)),
      publish_(std::make_unique<Schedulable>([this] { Publish(); }, strand_)),
      op_(std::move(op)),
      attachedCodes_(op_.comparator ? op_.comparator->UpdateMessageTypes() : std::vector<int64_t>()),
      rowCount_(rowCount),
      firstRow_(firstRow) {}

// The sorter is told first, while the object is still whole. Each element then leaves its summary
// and loses its owner before index_ destroys it.
VexscanSortObject::~VexscanSortObject() {
  if (sorter_) sorter_->Impl()->RemoveClient(this);
  for (auto& [key, e] : index_) {
    e->DetachFromSummary();
    e->owner = nullptr;
  }
  // The callback captures this, and as a member publish_ would outlive index_ and sorted_;
  // resetting it here ends it before they go.
  publish_.reset();
}

// Queued work does not keep the object alive: fn is dropped if the object has gone by then. Once
// locked, self holds it until fn returns.
void VexscanSortObject::Post(std::function<void(VexscanSortObject&)> fn) {
  std::weak_ptr<VexscanSortObject> weak = self_;
  strand_->Post([weak, fn = std::move(fn)] {
    if (auto self = weak.lock()) fn(*self);
  });
}

void VexscanSortObject::UpdateSort(VexscanSortOperator op, int32_t rowCount, int32_t firstRow) {
  Post([op = std::move(op), rowCount, firstRow](VexscanSortObject& s) {
    s.op_ = op;
    s.rowCount_ = rowCount;
    s.firstRow_ = firstRow;
    s.Resort();
  });
}

void VexscanSortObject::UpdateSortRange(int32_t rowCount, int32_t firstRow) {
  Post([rowCount, firstRow](VexscanSortObject& s) {
    s.rowCount_ = rowCount;
    s.firstRow_ = firstRow;
    s.SchedulePublish();
  });
}

// Searches from the top of the ranking, not from firstRow_. When no element passes, the message is
// still sent, without a symbol filled in.
void VexscanSortObject::RequestTopSymbol() {
  Post([](VexscanSortObject& s) {
    NBPtr::buffer_ptr item = BuildInClass<SorterMessages::MsgSorterTopSymbol, kTopSymbolBlock>(s.memGroup_.get());
    auto* m = Built<SorterMessages::MsgSorterTopSymbol>(item);
    if (!m) return;
    for (const Element* e : s.sorted_)
      if (e->passes) {
        m->text = e->summary->symbol;
        break;
      }
    s.Notify(item);
  });
}

// The pointer is kept raw and used again by Resort and the destructor, so the sorter has to
// outlive this object.
void VexscanSortObject::AddMarketSummaryElements(MarketSorter* sorter) {
  Post([sorter](VexscanSortObject& s) {
    s.sorter_ = sorter;
    if (sorter) sorter->Impl()->UpdateClient(&s);
  });
}

void VexscanSortObject::PostFunction(std::function<void(const VexscanSortObject&)> fn) {
  Post([fn = std::move(fn)](VexscanSortObject& s) { fn(s); });
}

// A screen on market and symbol before any element exists. With both a filter and a keep rule, the
// filter still screens here, although Test then asks keep alone.
bool VexscanSortObject::WantsSymbol(const SymData* data) const {
  if (!data) return false;
  if (!op_.filter) return static_cast<bool>(op_.keep);  // a keep rule alone wants every symbol
  if (!op_.filter->WantsMarket(data->marketCodeValue)) return false;
  return !op_.filter->IsExcluded(data->symbol);
}

VexscanSortObject::Element* VexscanSortObject::NewElement(Summary* summary) {
  NimbrelTrader::N_Buffer* block =
      memGroup_ ? message_detail::AllocateBlock(sizeof(Element) + 8, memGroup_.get()) : nullptr;
  if (!block) return new Element(summary, this, strand_->Queue());
  char* data = static_cast<char*>(block->GetData());
  // Rounds up to the next multiple of 8: an address ending in 3 gives an offset of 5, an aligned
  // one gives 0. The 8 extra bytes requested above cover the shift.
  const size_t off = (8 - (reinterpret_cast<uintptr_t>(data) & 7)) & 7;
  auto* e = new (data + off) Element(summary, this, strand_->Queue());
  block->Init(0, static_cast<uint32_t>(off), static_cast<uint32_t>(off),
              [](void* p) { static_cast<Element*>(p)->~Element(); });
  if (!block->AddRef()) {
    // Clears the destructor callback first, because the element is destroyed by hand on the next
    // line and Release must not destroy it again.
    block->Init(0, static_cast<uint32_t>(off), static_cast<uint32_t>(off), nullptr);
    e->~Element();
    block->Release();
    return new Element(summary, this, strand_->Queue());
  }
  e->block = block;
  return e;
}

// Adding an active summary again changes nothing. A new or returning element goes to the back, and
// Reposition then moves it to its rank, so it must be in sorted_ before that call.
void VexscanSortObject::AddSummary(Summary* summary) {
  auto found = index_.find(summary);
  Element* e;
  if (found == index_.end()) {
    e = NewElement(summary);
    index_.emplace(summary, std::unique_ptr<Element, void (*)(Element*)>(e, [](Element* p) {
                     if (NimbrelTrader::N_Buffer* block = p->block)
                       block->Release();  // runs the element's destructor
                     else
                       delete p;
                   }));
    sorted_.push_back(e);
  } else {
    e = found->second.get();
    if (e->active) return;
    std::erase(idle_, e);
    sorted_.push_back(e);
  }
  e->active = true;
  e->AttachToSummary(attachedCodes_);
  Reposition(e);
  SchedulePublish();
}

void VexscanSortObject::RemoveSummary(Summary* summary) {
  auto found = index_.find(summary);
  if (found == index_.end() || !found->second->active) return;
  Deactivate(found->second.get());
  SchedulePublish();
}

// The element stays in index_, so published_ can still point to it and the next Publish can report
// its symbol as removed.
void VexscanSortObject::Deactivate(Element* e) {
  e->active = false;
  SetPasses(e, false);
  if (auto at = std::find(sorted_.begin(), sorted_.end(), e); at != sorted_.end()) sorted_.erase(at);
  idle_.push_back(e);
  e->DetachFromSummary();
}

// Differing keys settle the order without reading the summaries. Equal or absent keys fall back to
// Compare; without a comparator no element sorts before another.
bool VexscanSortObject::Less(const Element* a, const Element* b) const {
  if (a->keyed && b->keyed && a->key != b->key) return a->key < b->key;
  return op_.comparator && op_.comparator->Compare(*a->summary, *b->summary) == PartialOrder::kLess;
}

void VexscanSortObject::Rekey(Element* e) const {
  e->keyed = op_.comparator && op_.comparator->SortKey(*e->summary, e->key);
}

bool VexscanSortObject::Test(const Element* e) const {
  if (op_.keep) return op_.keep(*e->summary);
  return op_.filter && op_.filter->Accepts(*e->summary);
}

void VexscanSortObject::SetPasses(Element* e, bool passes) {
  if (e->passes == passes) return;
  e->passes = passes;
  passCount_ += passes ? 1 : -1;
}

// Needs every other element to be in order already, as both binary searches rely on it. An element
// that ties with others moves in front of them.
void VexscanSortObject::Reposition(Element* e) {
  SetPasses(e, Test(e));
  Rekey(e);
  const auto at = std::find(sorted_.begin(), sorted_.end(), e);
  if (at == sorted_.end()) return;
  const auto sortsBefore = [&](const Element* x) { return Less(x, e); };
  // Towards the front, in front of its equals: behind the last element that sorts before it.
  const auto front = std::partition_point(sorted_.begin(), at, sortsBefore);
  // With keys 1 3 5 7, a change of the 7 to 3 finds the old 3 as front and gives 1 3 3 5, the
  // moved element first of the two. A change of the 1 to 4 leaves front at the element itself, and
  // the search behind it gives 3 4 5 7.
  if (front != at) {
    std::rotate(front, at, std::next(at));
    return;
  }
  // Towards the back: before the first element behind it that does not sort before it.
  const auto back = std::partition_point(std::next(at), sorted_.end(), sortsBefore);
  if (back != std::next(at)) std::rotate(at, std::next(at), back);
}

// Idle elements are left out: AddSummary tests, keys and attaches them afresh when their summary
// returns.
void VexscanSortObject::Resort() {
  std::vector<Element*> all;
  all.reserve(index_.size());
  for (Element* e : sorted_) {
    SetPasses(e, Test(e));
    Rekey(e);
    all.push_back(e);
  }
  std::stable_sort(all.begin(), all.end(), [this](const Element* a, const Element* b) { return Less(a, b); });
  sorted_.swap(all);
  // The comparator may follow other messages now.
  const std::vector<int64_t> codes = op_.comparator ? op_.comparator->UpdateMessageTypes() : std::vector<int64_t>();
  if (codes != attachedCodes_) {
    for (Element* e : sorted_) {
      // AttachToSummary returns early while attached is set, so the old codes must be detached
      // first.
      e->DetachFromSummary();
      e->AttachToSummary(codes);
    }
    attachedCodes_ = codes;
  }
  // WantsSymbol answers from the new operator now. attachedCodes_ is already current, so elements
  // added in response follow the right messages.
  if (sorter_) sorter_->Impl()->UpdateClient(this);
  SchedulePublish();
}

void VexscanSortObject::Publish() {
  std::unordered_set<const Element*> window;
  std::vector<std::string> added, removed;
  int32_t position = 0;
  const int32_t end = firstRow_ + rowCount_;
  for (const Element* e : sorted_) {
    if (position >= end) break;
    if (!e->passes) continue;
    // Only passing elements take a position. With firstRow_ 2 and rowCount_ 3, positions 0 and 1
    // are skipped, 2 to 4 enter the window, and the loop stops at 5.
    if (position++ < firstRow_) continue;
    window.insert(e);
    if (!published_.count(e)) added.push_back(e->summary->symbol);
  }
  for (const Element* e : published_)
    if (!window.count(e)) removed.push_back(e->summary->symbol);
  // A mere reordering inside the window sends nothing; a changed pass count is sent even when the
  // window holds the same elements.
  if (added.empty() && removed.empty() && passCount_ == publishedPassCount_) return;
  published_ = std::move(window);
  publishedPassCount_ = passCount_;
  NBPtr::buffer_ptr item = BuildInClass<SorterMessages::MsgSortUpdate, kUpdateBlock>(memGroup_.get());
  auto* m = Built<SorterMessages::MsgSortUpdate>(item);
  if (!m) return;
  m->passCount = passCount_;
  m->added = std::move(added);
  m->removed = std::move(removed);
  m->sort = self_.lock();
  Notify(item);
}

std::vector<std::string> VexscanSortObject::Order() const {
  std::vector<std::string> out;
  for (const Element* e : sorted_) out.push_back(e->summary->symbol);
  return out;
}

}  // namespace nbsorter
