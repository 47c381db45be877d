#pragma once
// An extension's sort object: the extension's elements (its own, keyed by a value of its
// choice, or one per market summary the market sorter hands over) kept in the order of the
// extension's operator, with a window of rows whose entered and left elements are notified
// to the sort's observers (7005).
//
// Lists, index and window live on the sort's strand; N_AddElement, UpdateSort and
// UpdateSortRange post to it, N_ElementChanged and the iterators run there. The market sorter
// talks to a small client of its own that holds the sort weakly and posts to the sort's
// strand, so a sort may go while the sorter still runs. The last owner reference deletes the
// sort on its strand.
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Business/sorter/SortObject.h"
#include "runtime/Message.h"
#include "runtime/NimbrelTrader.h"
#include "runtime/Schedulable.h"
#include "runtime/Strand.h"

namespace nbsorter {
class MarketSorter;
}  // namespace nbsorter
namespace nbrt {
class MemGroup;
}  // namespace nbrt
namespace nbsecmaster {
class Summary;
}  // namespace nbsecmaster

namespace nbextensions {

// The extension's operator and element layout. Immutable once made: a new operator or symbol
// filter makes a new record. The operator's and filter's counts are held while it exists; an
// operator whose count cannot be raised is kept all the same, a filter is not.
struct ApiSortOperator {
  ApiSortOperator() = default;
  ApiSortOperator(const ApiSortOperator& other);
  ApiSortOperator& operator=(const ApiSortOperator&) = delete;
  ~ApiSortOperator();
  // Each takes a count of its object when it can be had.
  void SetOperator(nbrt::NimbrelTrader::N_SortOperator* op);
  void SetFilter(nbrt::NimbrelTrader::N_SymbolFilterStatic* filter);

  nbrt::NimbrelTrader::N_SortOperator* op = nullptr;
  bool opCounted = false;
  nbrt::NimbrelTrader::N_SymbolFilterStatic* filter = nullptr;
  uint64_t elementSize = 0;
  uint64_t elementAlignment = 1;
  uint32_t viewOffset = 0;
  nbrt::NimbrelTrader::N_SortConstruct construct = nullptr;
  nbrt::NimbrelTrader::N_SortDestroy destroy = nullptr;
  std::shared_ptr<void> lifetime;
};

class ApiSortObject;

// One element: its place in the active or inactive list and its storage, where a pointer back
// to the node sits right before the extension's element.
struct ApiIndexElement {
  std::list<ApiIndexElement*>::iterator link;
  uint64_t key = 0;
  bool passing = false;
  bool active = false;
  ApiSortObject* owner = nullptr;
  nbrt::NimbrelTrader::N_Buffer* storage = nullptr;
  void* element = nullptr;
  void* view = nullptr;
};

// Walks a sequence of elements. A movable iterator is the extension's to release; the begin
// and end objects belong to their owner: they ignore N_Release and never move.
class ApiSortIterator final : public nbrt::NimbrelTrader::N_SortIndexIteratorBase {
 public:
  using Sequence = std::list<ApiIndexElement*>;
  enum Kind { kMovable, kBegin, kEnd };
  ApiSortIterator(const Sequence* sequence, Kind kind, Sequence::const_iterator at)
      : sequence_(sequence), kind_(kind), at_(at) {}

  nbrt::NimbrelTrader::N_SortIndexIteratorBase* N_Clone() const override;
  void N_Release() override;
  bool N_Equals(const nbrt::NimbrelTrader::N_SortIndexIteratorBase* other) const override;
  void N_Next() override;
  void N_Previous() override;
  void* N_Get() const override;
  const void* N_CurrentNode() const override;

 private:
  Sequence::const_iterator Position() const;
  const Sequence* sequence_;
  Kind kind_;
  Sequence::const_iterator at_;
};

// What entered and left a sort's window, in list order; holds the sort while it lives.
class ApiMsgSortUpdate final : public nbrt::Message, public nbrt::NimbrelTrader::N_MsgSortUpdate {
 public:
  ApiMsgSortUpdate();
  const nbrt::NimbrelTrader::N_Message* ExtensionView() const override { return this; }
  uint32_t GetMessageType() const override { return type; }
  const char* GetSymbol() const override { return text.c_str(); }
  int32_t GetPassCount() const override { return passCount; }
  nbrt::NimbrelTrader::N_SortIndexIteratorBase* GetEnteredBegin() const override { return &enteredBegin_; }
  nbrt::NimbrelTrader::N_SortIndexIteratorBase* GetEnteredEnd() const override { return &enteredEnd_; }
  nbrt::NimbrelTrader::N_SortIndexIteratorBase* GetLeftBegin() const override { return &leftBegin_; }
  nbrt::NimbrelTrader::N_SortIndexIteratorBase* GetLeftEnd() const override { return &leftEnd_; }
  nbrt::NimbrelTrader::N_Sort* GetSort() const override;

  int32_t passCount = 0;
  std::list<ApiIndexElement*> entered, left;
  std::shared_ptr<ApiSortObject> sort;

 private:
  mutable ApiSortIterator enteredBegin_, enteredEnd_, leftBegin_, leftEnd_;
};

class ApiSortObject final : public nbrt::Observable, public nbrt::NimbrelTrader::N_Sort {
 public:
  // On the strand; null when it cannot be had. The last reference deletes it on the strand.
  static std::shared_ptr<ApiSortObject> Create(std::shared_ptr<ApiSortOperator> op, int32_t rows, int32_t firstRow,
                                               nbrt::StrandPtr strand, std::shared_ptr<nbrt::MemGroup> group);
  ~ApiSortObject() override;

  // ---- N_Sort, in its order ----
  void N_Attach(nbrt::NimbrelTrader::N_Observer* observer, const int64_t* filterCodes, int32_t count) override;
  void N_Detach(nbrt::NimbrelTrader::N_Observer* observer) override;
  void N_AddElement(uint64_t key) override;
  void N_ElementChanged(void* view) override;
  void UpdateSort(nbrt::NimbrelTrader::N_SortOperator* sortOperator, int32_t rows, int32_t firstRow) override;
  void UpdateSortRange(int32_t rows, int32_t firstRow) override;
  nbrt::NimbrelTrader::N_SortOperator* N_GetSortOperator() const override;
  nbrt::NimbrelTrader::N_SortIndexIteratorBase* N_Begin() override { return &begin_; }
  nbrt::NimbrelTrader::N_SortIndexIteratorBase* N_End() override { return &end_; }
  bool AcceptSymbol(const char* symbol, int64_t value1, int64_t value2) override;
  void AddSummaryElement(nbrt::NimbrelTrader::N_Summary* summary) override;
  void RemoveSummaryElement(nbrt::NimbrelTrader::N_Summary* summary) override;

  // Posted: registers with the market sorter (asked for it each time: it may be gone) and
  // installs the filter when one is given; the filter's count is the caller's to hand over.
  using SorterSource = std::function<nbsorter::MarketSorter*()>;
  void AddMarketSummaryElements(SorterSource sorter, nbrt::NimbrelTrader::N_SymbolFilterStatic* filter);
  const nbrt::StrandPtr& GetStrand() const { return strand_; }
  // The elements' keys in list order (passing or not), for checks.
  std::vector<uint64_t> Keys() const;

 private:
  class Client;
  ApiSortObject(std::shared_ptr<ApiSortOperator> op, int32_t rows, int32_t firstRow, nbrt::StrandPtr strand,
                std::shared_ptr<nbrt::MemGroup> group);
  std::shared_ptr<const ApiSortOperator> Operator() const;
  void SetOperator(std::shared_ptr<ApiSortOperator> op);
  ApiIndexElement* Make(uint64_t key, const void* constructKey);
  void Free(ApiIndexElement* e);
  bool Less(const ApiIndexElement* a, const ApiIndexElement* b) const;
  void SetPassing(ApiIndexElement* e, bool passing);
  void Reposition(ApiIndexElement* e);
  void Resort();
  void UpdateWindow();
  void Post(std::function<void(ApiSortObject&)> fn);

  std::weak_ptr<ApiSortObject> self_;
  nbrt::StrandPtr strand_;
  std::shared_ptr<nbrt::MemGroup> group_;
  std::unique_ptr<nbrt::Schedulable> window_;
  std::list<ApiIndexElement*> active_, inactive_;
  std::unordered_map<uint64_t, ApiIndexElement*> index_;
  std::unordered_set<const ApiIndexElement*> visible_;
  ApiSortIterator begin_, end_;
  SorterSource sorter_;
  std::shared_ptr<Client> client_;
  // Read by the market sorter on its strand (AcceptSymbol).
  mutable std::mutex opMutex_;
  std::shared_ptr<const ApiSortOperator> op_;
  int32_t passCount_ = 0;
  int32_t notifiedPassCount_ = 0;
  int32_t rows_ = 0;
  int32_t firstRow_ = 0;
};

}  // namespace nbextensions
