/*
 * Keeps an extension's elements sorted and filtered by the extension's operator and tells
 * observers which ones enter or leave a window of rows. Changes are posted to the sort's strand,
 * where an element is built, placed by a local walk and counted if it passes the filter; a
 * scheduled window update then compares the visible set with the last one and notifies the
 * difference. The operator record is shared with the market sorter's strand, so it is replaced
 * whole under a mutex and never edited in place. Nodes are freed only when the sort is destroyed,
 * which lets update messages carry plain node pointers as long as they hold the sort.
 */
#include "Business/extensions/ApiSort.h"

#include <algorithm>

#include "Business/extensions/ApiObservers.h"
#include "Business/orders/SymData.h"
#include "Business/secmaster/Summary.h"
#include "Business/sorter/MarketSorter.h"
#include "runtime/MemGroup.h"
#include "runtime/NBThread.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;
namespace NBPtr = nbrt::NBPtr;
namespace message_detail = nbrt::message_detail;

using nbrt::Message;
using nbrt::BuildMessage;
using nbrt::Observable;

using nborders::SymData;

using nbrt::Schedulable;
using nbrt::StrandPtr;
using nbrt::ObserverQueue;

using nbrt::NBThread;

using nbrt::MemGroup;

using nbsecmaster::Summary;

namespace nbextensions {

using nbsorter::MarketSorter;
using nbsorter::MarketSorterImpl;
namespace SorterMessages = nbsorter::SorterMessages;

using NimbrelTrader::N_SortIndexIteratorBase;

// ---- the operator record ------------------------------------------------------------------------

namespace {
template <class T>
T* Counted(T* object) {
  // Null means no count was taken: the object is null, has no counter, or its counter refused.
  return object && object->count && object->count->AddRef() ? object : nullptr;
}
template <class T>
void Uncount(T* object) {
  if (object && object->count) object->count->Release();
}
// Moves the element at `at` to its place by a local walk: behind the nearest element before
// it that sorts before it (so in front of its equals), else forwards before the first element
// that does not sort before it. less(a, b): a sorts before b.
template <class List, class Less>
void RepositionInList(List& list, typename List::iterator at, Less less) {
  // With 1 3 5 2 and `at` on 2, the walk passes 5 and 3, stops at 1 and puts 2 before 3. If no
  // element sorts before `at`, insert stays at the front.
  auto insert = list.begin();
  for (auto it = at; it != list.begin();) {
    --it;
    if (less(*it, *at)) {
      insert = std::next(it);
      break;
    }
  }
  if (insert != at) {
    list.splice(insert, list, at);
    return;
  }
  // Reached only when `at` need not move back. With 1 4 3 and `at` on 4, the walk passes 3 and
  // moves 4 to the end. Splicing keeps the node, so the iterator stored in the element's link
  // stays valid.
  auto it = std::next(at);
  while (it != list.end() && less(*it, *at)) ++it;
  if (it != std::next(at)) list.splice(it, list, at);
}
}  // namespace

// Takes counts of its own, so either record can go first. opCounted is worked out anew, since
// raising the count may succeed for one record and fail for another.
ApiSortOperator::ApiSortOperator(const ApiSortOperator& other)
    : op(other.op),
      opCounted(Counted(other.op) != nullptr),
      filter(Counted(other.filter)),
      elementSize(other.elementSize),
      elementAlignment(other.elementAlignment),
      viewOffset(other.viewOffset),
      construct(other.construct),
      destroy(other.destroy),
      lifetime(other.lifetime) {}

ApiSortOperator::~ApiSortOperator() {
  if (opCounted) Uncount(op);
  Uncount(filter);
}

void ApiSortOperator::SetOperator(NimbrelTrader::N_SortOperator* next) {
  // The new count is taken before the old one is dropped, so setting the same operator again
  // cannot bring its count to zero in between.
  const bool counted = Counted(next) != nullptr;
  if (opCounted) Uncount(op);
  op = next;
  opCounted = counted;
}

void ApiSortOperator::SetFilter(NimbrelTrader::N_SymbolFilterStatic* next) {
  // Counted before the old filter is released, for the same reason as in SetOperator; a filter
  // that cannot be counted becomes null here.
  next = Counted(next);
  Uncount(filter);
  filter = next;
}

// ---- iterators ----------------------------------------------------------------------------------

ApiSortIterator::Sequence::const_iterator ApiSortIterator::Position() const {
  // Begin and end are looked up at each use because their lists change after the iterator is made:
  // a message's lists are filled only after its constructor has run.
  switch (kind_) {
    case kBegin: return sequence_->begin();
    case kEnd: return sequence_->end();
    default: return at_;
  }
}

N_SortIndexIteratorBase* ApiSortIterator::N_Clone() const {
  // A clone of a begin or end object is movable and starts at that object's present position,
  // which is how an extension gets an iterator it can step.
  return new (std::nothrow) ApiSortIterator(sequence_, kMovable, Position());
}

void ApiSortIterator::N_Release() {
  if (kind_ == kMovable) delete this;
}

bool ApiSortIterator::N_Equals(const N_SortIndexIteratorBase* other) const {
  // Compares nodes, not sequences: the ends of two different lists are equal, both being null, and
  // so are two iterators on one element in different lists.
  return other && other->N_CurrentNode() == N_CurrentNode();
}

void ApiSortIterator::N_Next() {
  // Stops at the end, because advancing a list iterator past it is undefined; N_Previous stops at
  // the beginning likewise.
  if (kind_ == kMovable && at_ != sequence_->end()) ++at_;
}

void ApiSortIterator::N_Previous() {
  if (kind_ == kMovable && at_ != sequence_->begin()) --at_;
}

void* ApiSortIterator::N_Get() const {
  auto at = Position();
  return at == sequence_->end() ? nullptr : (*at)->view;
}

const void* ApiSortIterator::N_CurrentNode() const {
  auto at = Position();
  // Returns the node's address as an identity, while N_Get returns the view inside the extension's
  // element.
  return at == sequence_->end() ? nullptr : *at;
}

// ---- the update message -------------------------------------------------------------------------

ApiMsgSortUpdate::ApiMsgSortUpdate()
    : Message(SorterMessages::kMsgSortUpdate),
      enteredBegin_(&entered, ApiSortIterator::kBegin, {}),
      enteredEnd_(&entered, ApiSortIterator::kEnd, {}),
      leftBegin_(&left, ApiSortIterator::kBegin, {}),
      leftEnd_(&left, ApiSortIterator::kEnd, {}) {}

NimbrelTrader::N_Sort* ApiMsgSortUpdate::GetSort() const { return sort.get(); }

// ---- the market sorter's client -----------------------------------------------------------------

// Answers the sorter on its strand from the current filter; hands summaries to the sort's
// strand while the sort lives.
class ApiSortObject::Client final : public SorterMessages::SortInterface {
 public:
  // Holds the sort weakly; a strong reference would form a cycle, since the sort owns its client.
  Client(std::weak_ptr<ApiSortObject> sort, std::shared_ptr<ObserverQueue> queue)
      : SortInterface(std::move(queue)), sort_(std::move(sort)) {}
  bool WantsSymbol(const SymData* data) const override {
    std::shared_ptr<ApiSortObject> sort = sort_.lock();
    return data && sort && sort->AcceptSymbol(data->symbol.c_str(), data->marketCodeValue, data->roundLot);
  }
  void AddSummary(Summary* summary) override {
    Forward([summary](ApiSortObject& s) { s.AddSummaryElement(summary); });
  }
  void RemoveSummary(Summary* summary) override {
    Forward([summary](ApiSortObject& s) { s.RemoveSummaryElement(summary); });
  }

 private:
  void Forward(std::function<void(ApiSortObject&)> fn) {
    // The locked reference may turn out to be the last one. The deleter set in Create then moves
    // the deletion to the sort's strand, so it does not run on the sorter's.
    if (std::shared_ptr<ApiSortObject> sort = sort_.lock()) sort->Post(std::move(fn));
  }
  std::weak_ptr<ApiSortObject> sort_;
};

// ---- the sort object ----------------------------------------------------------------------------

std::shared_ptr<ApiSortObject> ApiSortObject::Create(std::shared_ptr<ApiSortOperator> op, int32_t rows,
                                                     int32_t firstRow, StrandPtr strand,
                                                     std::shared_ptr<MemGroup> group) {
  if (!strand || !op) return nullptr;
  auto* object = new (std::nothrow) ApiSortObject(std::move(op), rows, firstRow, strand, std::move(group));
  if (!object) return nullptr;
  // The last reference may go on another thread, but the lists and the window belong to the
  // strand, so deletion is posted there unless this already is that strand.
  std::shared_ptr<ApiSortObject> shared(object, [](ApiSortObject* p) {
    if (NBThread::GetStrandPtr().get() == p->strand_.get()) {
      delete p;
      return;
    }
    // Copied first: the posted deletion can destroy p and its strand_ while Post is still running
    // here.
    StrandPtr owner = p->strand_;
    owner->Post([p] { delete p; });
  });
  // Post and the update message go through self_, so it must be set before the object is handed
  // out.
  object->self_ = shared;
  return shared;
}

// The base class reads strand before strand_ moves it away. window_ is built from the member
// strand_, which is declared before it, as the parameter is empty by then.
ApiSortObject::ApiSortObject(std::shared_ptr<ApiSortOperator> op, int32_t rows, int32_t firstRow, StrandPtr strand,
                             std::shared_ptr<MemGroup> group)
    : Observable(strand->Queue()),
      strand_(std::move(strand)),
      group_(std::move(group)),
      window_(std::make_unique<Schedulable>([this] { UpdateWindow(); }, strand_)),
      begin_(&active_, ApiSortIterator::kBegin, {}),
      end_(&active_, ApiSortIterator::kEnd, {}),
      op_(std::move(op)),
      rows_(rows),
      firstRow_(firstRow) {}

ApiSortObject::~ApiSortObject() {
  if (client_) {
    // Posted even on the sorter's strand: behind a registration still waiting there.
    if (MarketSorter* sorter = sorter_ ? sorter_() : nullptr)
      sorter->Post([client = client_](MarketSorterImpl& impl) { impl.RemoveClient(client.get()); });
    client_.reset();
  }
  // The window's callback uses this sort, so it goes before the elements are freed.
  window_.reset();
  for (ApiIndexElement* e : active_) {
    e->active = false;
    SetPassing(e, false);
  }
  inactive_.splice(inactive_.end(), active_);
  // Frees through the lists, not index_, because elements from N_AddElement are never put in the
  // index. op_ is still set here and supplies the destroy function.
  for (ApiIndexElement* e : inactive_) Free(e);
  inactive_.clear();
  index_.clear();
  visible_.clear();
}

// Queues even when called on the sort's own strand, so fn runs after the caller's current work.
// Only a weak reference waits in the queue; if the sort goes first, fn is dropped unrun.
void ApiSortObject::Post(std::function<void(ApiSortObject&)> fn) {
  std::weak_ptr<ApiSortObject> weak = self_;
  strand_->Post([weak, fn = std::move(fn)] {
    if (auto self = weak.lock()) fn(*self);
  });
}

std::shared_ptr<const ApiSortOperator> ApiSortObject::Operator() const {
  std::lock_guard<std::mutex> lock(opMutex_);
  return op_;
}

// Called only on the sort's strand, which is why code there may read op_ without the lock, while
// AcceptSymbol on the sorter's strand must go through Operator.
void ApiSortObject::SetOperator(std::shared_ptr<ApiSortOperator> op) {
  std::lock_guard<std::mutex> lock(opMutex_);
  op_ = std::move(op);
}

void ApiSortObject::N_Attach(NimbrelTrader::N_Observer* observer, const int64_t*, int32_t) {
  if (!observer || !observer->impl) return;
  Attach(static_cast<ApiObserverImpl*>(observer->impl), {-1});
}

void ApiSortObject::N_Detach(NimbrelTrader::N_Observer* observer) {
  if (!observer || !observer->impl) return;
  Set()->RemoveAll(static_cast<ApiObserverImpl*>(observer->impl)->Slot());
}

// The storage holds a pointer back to the node right before the element, which starts at a
// multiple of the element's alignment; the view lies the view offset further on.
ApiIndexElement* ApiSortObject::Make(uint64_t key, const void* constructKey) {
  const ApiSortOperator& op = *op_;
  // An alignment of zero or one that is not a power of two, such as 12, becomes 8, since the
  // rounding mask below works only for powers of two.
  const uint64_t align = op.elementAlignment && !(op.elementAlignment & (op.elementAlignment - 1)) ? op.elementAlignment : 8;
  // The extra bytes cover the back pointer and up to align - 1 bytes lost to rounding.
  NimbrelTrader::N_Buffer* block = message_detail::AllocateBlock(op.elementSize + align + 31, group_.get());
  if (!block) return nullptr;
  block->Init(Message::kRawBufferType, 0, 0, nullptr);
  if (!block->AddRef()) {
    block->Release();
    return nullptr;
  }
  auto* e = new ApiIndexElement;
  e->key = key;
  e->owner = this;
  e->storage = block;
  const auto base = reinterpret_cast<uintptr_t>(block->GetData()) + sizeof(void*);
  // With 8-byte pointers, alignment 16 and data at 0x1010, base is 0x1018 and the element starts
  // at 0x1020, leaving the back pointer at 0x1018. A view offset of 8 puts the view at 0x1028.
  const uintptr_t element = (base + align - 1) & ~static_cast<uintptr_t>(align - 1);
  *reinterpret_cast<ApiIndexElement**>(element - sizeof(void*)) = e;
  e->element = reinterpret_cast<void*>(element);
  e->view = reinterpret_cast<void*>(element + op.viewOffset);
  // Runs after the back pointer is written but while active is still false, so a change reported
  // from inside construct finds the node and is ignored.
  if (op.construct) op.construct(e->element, this, reinterpret_cast<uint64_t>(constructKey));
  return e;
}

void ApiSortObject::Free(ApiIndexElement* e) {
  // destroy runs before the release because the element lives inside the storage. The current
  // record serves for older elements too: replacements are copies that change only the operator or
  // the filter.
  if (const ApiSortOperator* op = op_.get(); op && op->destroy) op->destroy(e->element);
  e->storage->Release();
  delete e;
}

bool ApiSortObject::Less(const ApiIndexElement* a, const ApiIndexElement* b) const {
  NimbrelTrader::N_SortOperator* op = op_->op;
  // Without an operator nothing sorts before anything else, and the callers' filter checks let
  // nothing pass.
  return op && op->N_Less(a->view, b->view);
}

void ApiSortObject::SetPassing(ApiIndexElement* e, bool passing) {
  // Returning on an unchanged flag keeps passCount_ equal to the number of passing elements;
  // change the flag only through here.
  if (e->passing == passing) return;
  e->passing = passing;
  passCount_ += passing ? 1 : -1;
}

// The element must already be linked in active_, as the walk starts from its link. Elements that
// fail the filter are still kept in order, just not counted as rows.
void ApiSortObject::Reposition(ApiIndexElement* e) {
  NimbrelTrader::N_SortOperator* op = op_->op;
  SetPassing(e, op && op->N_Filter(e->view));
  RepositionInList(active_, e->link, [this](const ApiIndexElement* a, const ApiIndexElement* b) { return Less(a, b); });
}

void ApiSortObject::N_AddElement(uint64_t key) {
  Post([key](ApiSortObject& s) {
    ApiIndexElement* e = s.Make(key, reinterpret_cast<const void*>(key));
    if (!e) return;
    // Linked at the end first, so that link is valid when Reposition walks back from it. The key
    // is not checked for duplicates: adding it twice makes two elements.
    e->link = s.active_.insert(s.active_.end(), e);
    e->active = true;
    s.Reposition(e);
  });
}

void ApiSortObject::N_ElementChanged(void* view) {
  if (!view) return;
  // Undoes the layout from Make: view 0x1028 with offset 8 leads to the back pointer at 0x1018.
  // This relies on viewOffset staying the same through operator changes.
  const auto at = reinterpret_cast<uintptr_t>(view) - op_->viewOffset - sizeof(void*);
  ApiIndexElement* e = *reinterpret_cast<ApiIndexElement**>(at);
  // Ignores elements of another sort and inactive ones, whose link is not in active_.
  if (!e || e->owner != this || !e->active) return;
  Reposition(e);
  window_->Schedule();
}

void ApiSortObject::UpdateSort(NimbrelTrader::N_SortOperator* sortOperator, int32_t rows, int32_t firstRow) {
  // The operator's count is taken now; the rest of the record is the current one when the
  // call runs, so a filter installed meanwhile is kept.
  auto held = std::make_shared<ApiSortOperator>();
  held->SetOperator(sortOperator);
  Post([held, rows, firstRow](ApiSortObject& s) {
    auto next = std::make_shared<ApiSortOperator>(*s.op_);
    next->SetOperator(held->op);
    s.rows_ = rows;
    s.firstRow_ = firstRow;
    s.SetOperator(std::move(next));
    s.Resort();
  });
}

void ApiSortObject::UpdateSortRange(int32_t rows, int32_t firstRow) {
  Post([rows, firstRow](ApiSortObject& s) {
    s.rows_ = rows;
    s.firstRow_ = firstRow;
    // Order and filter results do not depend on the range, so only the window is worked out again.
    s.window_->Schedule();
  });
}

NimbrelTrader::N_SortOperator* ApiSortObject::N_GetSortOperator() const { return Operator()->op; }

void ApiSortObject::Resort() {
  NimbrelTrader::N_SortOperator* op = op_->op;
  // Sorts a copy, then moves each node to the list's end in sorted order. For 3 1 2, moving 1, 2
  // and 3 in turn gives 3 2 1, then 3 1 2, then 1 2 3. Nodes are reused, so links stay valid.
  std::vector<ApiIndexElement*> all(active_.begin(), active_.end());
  for (ApiIndexElement* e : all) SetPassing(e, op && op->N_Filter(e->view));
  std::stable_sort(all.begin(), all.end(), [this](const ApiIndexElement* a, const ApiIndexElement* b) { return Less(a, b); });
  for (ApiIndexElement* e : all) active_.splice(active_.end(), active_, e->link);
  if (client_)
    if (MarketSorter* sorter = sorter_ ? sorter_() : nullptr) sorter->SubscribeToSummaries(client_);
  window_->Schedule();
}

void ApiSortObject::UpdateWindow() {
  std::unordered_set<const ApiIndexElement*> visible;
  std::list<ApiIndexElement*> entered, left;
  int32_t i = 0;
  // Added in 64 bits, as firstRow_ plus rows_ can exceed the 32-bit range.
  const int64_t end = int64_t{firstRow_} + rows_;
  for (ApiIndexElement* e : active_) {
    if (i >= end) break;
    if (!e->passing) continue;
    // Only passing elements count as rows. With firstRow_ 2 and rows_ 3, end is 5: passing
    // elements 0 and 1 are skipped, 2 to 4 are visible, and the loop stops at the next element.
    if (i++ < firstRow_) continue;
    visible.insert(e);
    if (!visible_.count(e)) entered.push_back(e);
  }
  // The left ones in list order too (the inactive ones after).
  for (ApiIndexElement* e : active_)
    if (visible_.count(e) && !visible.count(e)) left.push_back(e);
  for (ApiIndexElement* e : inactive_)
    if (visible_.count(e)) left.push_back(e);
  // A changed pass count alone is also notified, with both lists empty.
  if (entered.empty() && left.empty() && passCount_ == notifiedPassCount_) return;
  visible_ = std::move(visible);
  notifiedPassCount_ = passCount_;
  NBPtr::buffer_ptr item = NBPtr::buffer_ptr::Adopt(BuildMessage<ApiMsgSortUpdate>());
  auto* m = item ? static_cast<ApiMsgSortUpdate*>(const_cast<Message*>(Message::FromItem(item.get()))) : nullptr;
  if (!m) return;
  m->passCount = passCount_;
  m->entered = std::move(entered);
  m->left = std::move(left);
  // The lists hold plain pointers to nodes owned by the sort; this reference keeps them valid for
  // as long as a receiver keeps the message.
  m->sort = self_.lock();
  Notify(item);
}

// ---- market summaries ---------------------------------------------------------------------------

bool ApiSortObject::AcceptSymbol(const char* symbol, int64_t value1, int64_t value2) {
  // The local reference keeps the record, and with it the filter's count, alive during the call
  // even if the sort's strand installs a new record meanwhile.
  std::shared_ptr<const ApiSortOperator> op = Operator();
  return !op->filter || op->filter->N_Accept(symbol, value1, value2);
}

void ApiSortObject::AddMarketSummaryElements(SorterSource source, NimbrelTrader::N_SymbolFilterStatic* filter) {
  Post([source = std::move(source), filter](ApiSortObject& s) {
    MarketSorter* sorter = source ? source() : nullptr;
    if (sorter && filter) {
      auto next = std::make_shared<ApiSortOperator>(*s.Operator());
      next->SetFilter(filter);
      // Installed before subscribing, so the sorter's WantsSymbol calls already meet the new
      // filter. A null filter leaves the present one in place.
      s.SetOperator(next);
    }
    // The new record has taken its own count, so the caller's is dropped, also when there is no
    // sorter and the filter was not installed.
    if (filter && filter->count) filter->count->Release();  // the caller's count
    if (!sorter) return;
    s.sorter_ = source;
    // One client serves the sort for its whole life, so later calls and Resort subscribe the same
    // object.
    if (!s.client_) s.client_ = std::make_shared<Client>(s.self_, s.strand_->Queue());
    sorter->SubscribeToSummaries(s.client_);
  });
}

void ApiSortObject::AddSummaryElement(NimbrelTrader::N_Summary* summary) {
  const auto key = reinterpret_cast<uint64_t>(summary);
  ApiIndexElement* e;
  auto found = index_.find(key);
  if (found == index_.end()) {
    e = Make(key, summary);
    if (!e) return;
    index_.emplace(key, e);
    e->link = active_.insert(active_.end(), e);
  } else {
    e = found->second;
    // A summary added twice keeps its one element and its place.
    if (e->active) return;
    // A returning summary gets its old node back without being constructed again; Reposition then
    // filters and places it by the current operator.
    active_.splice(active_.end(), inactive_, e->link);
  }
  e->active = true;
  Reposition(e);
  window_->Schedule();
}

void ApiSortObject::RemoveSummaryElement(NimbrelTrader::N_Summary* summary) {
  auto found = index_.find(reinterpret_cast<uint64_t>(summary));
  if (found == index_.end() || !found->second->active) return;
  ApiIndexElement* e = found->second;
  e->active = false;
  SetPassing(e, false);
  // Kept rather than freed: visible_ may still point to the node, and the next window update looks
  // through inactive_ to report it as left. Its index entry stays for a later return.
  inactive_.splice(inactive_.end(), active_, e->link);
  window_->Schedule();
}

std::vector<uint64_t> ApiSortObject::Keys() const {
  std::vector<uint64_t> out;
  for (const ApiIndexElement* e : active_) out.push_back(e->key);
  return out;
}

}  // namespace nbextensions
