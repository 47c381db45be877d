/*
 * Toggling starts or stops one subscription to the market sorter. A start builds a sort object,
 * attaches this observer to it and only then subscribes it. Its update messages arrive in
 * HandleMessage, which replays them on a set of symbols and logs any that contradict it.
 * RequestLog reads the list itself on the strand that owns it and posts the text back to this
 * observer's queue.
 */
#include "admin/diag/SorterSubscriptionTest.h"

#include "Business/secmaster/Summary.h"
#include "Business/sorter/MarketSorter.h"
#include "Business/sorter/SortColumns.h"
#include "Business/sorter/SortObject.h"

using nbrt::Message;
using nbrt::Observer;
using nbrt::ObserverSet;

using nbrt::StrandPtr;
using nbrt::ObserverQueue;
using nbrt::ObserverSlot;

using nbsecmaster::SummaryData;

namespace nbadmin {

using nbsorter::MakeSortComparator;
using nbsorter::MarketSorter;
using nbsorter::SorterComparatorPtr;
namespace SorterMessages = nbsorter::SorterMessages;
using nbsorter::VexscanIndexElement;
using nbsorter::VexscanSortObject;
using nbsorter::VexscanSortOperator;

namespace NBTest {
namespace {
constexpr int32_t kL1TimeColumn = 18;
// The view is 200 rows from row 100, so RequestLog prints zero-based positions 100 to 299.
constexpr int32_t kViewCount = 200;
constexpr int32_t kViewFirst = 100;
}  // namespace

TestSubscribe2::TestSubscribe2(MarketSorter* sorter, StrandPtr sorterStrand, Log log)
    : sorter_(sorter), strand_(std::move(sorterStrand)), log_(std::move(log)) {}

TestSubscribe2::~TestSubscribe2() {
  if (Running()) Toggle();
}

// The cast makes the mask work on an unsigned value. A time ending in 0xEF (239) is kept, one
// ending in 0xF0 (240) is not.
bool TestSubscribe2::Kept(const SummaryData& s) { return (static_cast<uint32_t>(s.updateTime) & 0xFF) < 240; }

void TestSubscribe2::Toggle() {
  if (sort_) {
    // Both links to the sort object are undone before the reference is dropped. The set is emptied
    // too, or the next run's first additions would be logged as symbols already held.
    sort_->Set()->RemoveAll(Slot());
    if (sorter_) sorter_->UnsubscribeFromSummaries(sort_);
    sort_.reset();
    symbols_.clear();
    return;
  }
  VexscanSortOperator op{SorterComparatorPtr(MakeSortComparator(kL1TimeColumn, true, "", nullptr)), nullptr, &TestSubscribe2::Kept};
  sort_ = VexscanSortObject::Create(std::move(op), kViewCount, kViewFirst, strand_);
  // Without a sort object the check simply stays stopped, since Running looks only at sort_.
  if (!sort_) return;
  // The slot is in place before the subscription starts, so the first update has a receiver.
  sort_->Set()->AddSlot(Slot(), {ObserverSet::kAll});
  if (sorter_) sorter_->SubscribeToSummaries(sort_);
}

void TestSubscribe2::HandleMessage(const Message* message) {
  if (message->type != SorterMessages::kMsgSortUpdate || !sort_) return;
  const auto& update = *static_cast<const SorterMessages::MsgSortUpdate*>(message);
  if (update.sort != sort_) return;  // a stopped run's late update
  std::string text = " - ";
  // Removals come before additions, so a symbol found in both lists ends up held and raises no
  // entry.
  for (const std::string& symbol : update.removed) {
    text += " " + symbol;
    if (symbols_.erase(symbol) == 0) log_("SorterTest", "Removing nonexistent symbol " + symbol);
  }
  text += " + ";
  for (const std::string& symbol : update.added) {
    text += " " + symbol;
    if (!symbols_.insert(symbol).second) log_("SorterTest", "Adding existent symbol " + symbol);
  }
  log_("SorterTest", "Update " + std::to_string(symbols_.size()) + " +" + std::to_string(update.added.size()) + " -" +
                         std::to_string(update.removed.size()) + " " + std::to_string(update.passCount) + "\r\n" + text);
}

void TestSubscribe2::RequestLog() {
  if (!sort_) return;
  // The list belongs to the sorter's strand: read there, written here.
  ObserverSlot slot = Slot();
  std::shared_ptr<ObserverQueue> queue = Queue();
  // Slot and queue are fetched before posting, because the function runs on the other strand.
  sort_->PostFunction([this, slot, queue](const VexscanSortObject& s) {
    std::string text = "Log:\n\tTotalKept = " + std::to_string(s.PassCount()) + "\n";
    int32_t p = 0;
    const int32_t first = s.FirstRow(), end = s.FirstRow() + s.RowCount();
    s.ForEachInOrder([&](const VexscanIndexElement& e) {
      // p counts every visited element, passing or not, so the window is one of list positions.
      if (p >= first && p < end && e.passes)
        text += "\t" + e.summary->symbol + " " + std::to_string(e.summary->updateTime) + "\n";
      ++p;
    });
    Observer::PostFunctionTo(queue, slot, [this, text] { log_("SorterTest", text); });
  });
}

}  // namespace NBTest

}  // namespace nbadmin
