#pragma once
// A live, sorted and filtered view of the market sorter's summaries, on the sorter's strand.
// One element per summary handed over, kept in rank order: a summary change moves its element
// by a local walk; only a new operator sorts the whole list (stably). After every batch of
// changes the object publishes which elements entered and left its window of rows (7005).
//
// Every public operation posts to the strand and returns; the market sorter calls the three
// sorter-facing operations on the strand directly. The last reference may go on any thread:
// the object is then destroyed on its strand.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Business/secmaster/Summary.h"
#include "Business/sorter/SortColumns.h"
#include "Business/sorter/VexscanFilter.h"
#include "runtime/Message.h"
#include "runtime/Observable.h"
#include "runtime/Observer.h"
#include "runtime/Schedulable.h"
#include "runtime/Strand.h"

namespace nbrt {
class MemGroup;
}  // namespace nbrt
namespace nborders { struct SymData; }
namespace nbrt::NimbrelTrader { class N_Buffer; }

namespace nbsorter {

class MarketSorter;

// Up to six column sort objects chained: the first answer that is not equivalent decides.
class SC_CombinedComparitor : public IVexscanSorterComparator {
 public:
  static constexpr int kSlots = 6;
  SC_CombinedComparitor() = default;
  // Into the first empty slot; dropped when all six are filled.
  void Add(SorterComparatorPtr comparator);
  PartialOrder Compare(const nbsecmaster::SummaryData& a, const nbsecmaster::SummaryData& b) const override;
  std::string Text(const nbsecmaster::SummaryData& s) const override;
  // Each type once, where it is first met, slot 1 first.
  std::vector<int64_t> UpdateMessageTypes() const override;
  // The first slot's key: the first slot decides wherever its keys differ.
  bool SortKey(const nbsecmaster::SummaryData& s, double& key) const override;
  const SorterComparatorPtr& Slot(int i) const { return slots_[i]; }

 private:
  SorterComparatorPtr slots_[kSlots];
};

struct VexscanSortOperator {
  SorterComparatorPtr comparator;
  std::shared_ptr<const VexscanFilter> filter;
  // When set, decides in place of the filter which summaries are kept.
  std::function<bool(const nbsecmaster::SummaryData&)> keep{};
};

namespace SorterMessages {
enum : uint32_t { kMsgSorterTopSymbol = 7003, kMsgSortUpdate = 7005 };

class SortInterface;

// What entered and left a sort object's window; the symbols travel with it, so readers on
// other threads never touch the sorter's summaries.
class MsgSortUpdate final : public nbrt::Message {
 public:
  MsgSortUpdate() : nbrt::Message(kMsgSortUpdate) {}
  int32_t passCount = 0;
  std::vector<std::string> added;    // in rank order
  std::vector<std::string> removed;
  std::shared_ptr<SortInterface> sort;  // keeps the object while the message lives
};

class MsgSorterTopSymbol final : public nbrt::Message {
 public:
  MsgSorterTopSymbol() : nbrt::Message(kMsgSorterTopSymbol) {}
};

// The sorter-facing side of every sort object, and the observable windows attach to.
class SortInterface : public nbrt::Observable {
 public:
  explicit SortInterface(std::shared_ptr<nbrt::ObserverQueue> queue) : nbrt::Observable(std::move(queue)) {}
  ~SortInterface() override = default;
  virtual bool WantsSymbol(const nborders::SymData* data) const = 0;
  virtual void AddSummary(nbsecmaster::Summary* summary) = 0;
  virtual void RemoveSummary(nbsecmaster::Summary* summary) = 0;
  // Extension slots: declared in their order, ignored for the scanner.
  virtual void N_AddElement(int64_t) {}
  virtual void N_UpdateElement(void*) {}
  virtual void N_SetSort(const void*) {}
  virtual void N_SetRange(int32_t, int32_t) {}
};
}  // namespace SorterMessages

class VexscanSortObject;

// One summary's place in a sort object; hears only the summary changes its comparator lists.
class VexscanIndexElement final : public nbrt::Observer {
 public:
  VexscanIndexElement(nbsecmaster::Summary* summary, VexscanSortObject* owner, std::shared_ptr<nbrt::ObserverQueue> queue)
      : nbrt::Observer(std::move(queue)), summary(summary), owner(owner) {}
  void HandleMessage(const nbrt::Message* message) override;
  std::string GetName() const override { return "vexscan element"; }
  void AttachToSummary(const std::vector<int64_t>& codes);
  void DetachFromSummary();

  nbsecmaster::Summary* summary;
  VexscanSortObject* owner;
  // The comparator's key of the summary as last placed: the walk compares these and reads the
  // summaries only where two are equal.
  double key = 0;
  bool keyed = false;
  bool passes = false;
  bool active = false;
  bool attached = false;
  // The block of the sort object's memory group the element lives in (null: the heap).
  nbrt::NimbrelTrader::N_Buffer* block = nullptr;
};

// The scanner's sort object: comparator and filter from the window.
class VexscanSortObject final : public SorterMessages::SortInterface {
 public:
  using Element = VexscanIndexElement;
  // On the calling thread's strand (null without one).
  static std::shared_ptr<VexscanSortObject> Create(VexscanSortOperator op, int32_t rowCount, int32_t firstRow);
  // On the given strand, from any thread (every operation posts there). Elements and
  // messages come from group; without one the object makes its own group "SortInterface",
  // kept up on the strand.
  static std::shared_ptr<VexscanSortObject> Create(VexscanSortOperator op, int32_t rowCount, int32_t firstRow,
                                                   nbrt::NBPtr::local_ptr<nbrt::Strand> strand,
                                                   std::shared_ptr<nbrt::MemGroup> group = {});
  static constexpr size_t kUpdateBlock = 512, kTopSymbolBlock = 128;
  ~VexscanSortObject() override;

  // Posted: a new operator and window with a full stable re-sort; a new window only; the
  // first passing symbol (7003); registration with the strand's market sorter.
  void UpdateSort(VexscanSortOperator op, int32_t rowCount, int32_t firstRow);
  void UpdateSortRange(int32_t rowCount, int32_t firstRow);
  void RequestTopSymbol();
  void AddMarketSummaryElements(MarketSorter* sorter);
  // Runs fn on the strand with the object (exports walk the ranking there).
  void PostFunction(std::function<void(const VexscanSortObject&)> fn);

  bool WantsSymbol(const nborders::SymData* data) const override;
  void AddSummary(nbsecmaster::Summary* summary) override;
  void RemoveSummary(nbsecmaster::Summary* summary) override;

  // On the strand.
  void Reposition(Element* e);
  void SchedulePublish() { publish_->Schedule(); }
  template <class F>
  void ForEachPassing(F fn) const {
    for (const Element* e : sorted_)
      if (e->passes) fn(*e->summary);
  }
  // Every active element in rank order, kept or not.
  template <class F>
  void ForEachInOrder(F fn) const {
    for (const Element* e : sorted_) fn(*e);
  }
  int32_t PassCount() const { return passCount_; }
  int32_t RowCount() const { return rowCount_; }
  int32_t FirstRow() const { return firstRow_; }
  size_t ElementCount() const { return index_.size(); }
  const VexscanSortOperator& Operator() const { return op_; }
  // The memory group elements and messages come from (null only when none could be made).
  const std::shared_ptr<nbrt::MemGroup>& Group() const { return memGroup_; }
  // The symbols in list order (passing or not), for checks.
  std::vector<std::string> Order() const;

 private:
  VexscanSortObject(VexscanSortOperator op, int32_t rowCount, int32_t firstRow, nbrt::NBPtr::local_ptr<nbrt::Strand> strand,
                    std::shared_ptr<nbrt::MemGroup> group);
  Element* NewElement(nbsecmaster::Summary* summary);
  bool Less(const Element* a, const Element* b) const;
  void Rekey(Element* e) const;
  void SetPasses(Element* e, bool passes);
  bool Test(const Element* e) const;
  void Resort();
  void Publish();
  void Deactivate(Element* e);

  // Runs fn on the strand while the object lives.
  void Post(std::function<void(VexscanSortObject&)> fn);

  std::weak_ptr<VexscanSortObject> self_;
  nbrt::NBPtr::local_ptr<nbrt::Strand> strand_;
  std::shared_ptr<nbrt::MemGroup> memGroup_;
  std::unique_ptr<nbrt::Schedulable> publish_;
  // Active elements in rank order (contiguous: placing one is two binary searches and one
  // rotation); idle ones wait for their summary's return.
  std::vector<Element*> sorted_;
  std::vector<Element*> idle_;
  std::unordered_map<const nbsecmaster::Summary*, std::unique_ptr<Element, void (*)(Element*)>> index_;
  std::unordered_set<const Element*> published_;
  MarketSorter* sorter_ = nullptr;
  VexscanSortOperator op_;
  // The message types every element follows (the operator's comparator's).
  std::vector<int64_t> attachedCodes_;
  int32_t passCount_ = 0;
  int32_t publishedPassCount_ = 0;
  int32_t rowCount_ = 0;
  int32_t firstRow_ = 0;
};

}  // namespace nbsorter
