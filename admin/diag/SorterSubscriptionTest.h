#pragma once
// The market sorter subscription check: a sort object that keeps the summaries whose level 1
// time has a low byte below 240, ranked by that time; the check follows its updates with its
// own set of the symbols in view and logs each update, with an entry for every removal of a
// symbol it does not hold and every addition of one it holds already.
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>

#include "runtime/Observer.h"
#include "runtime/Strand.h"

namespace nbsorter {
class MarketSorter;
class VexscanSortObject;
}  // namespace nbsorter
namespace nbsecmaster {
struct SummaryData;
}  // namespace nbsecmaster

namespace nbadmin {

namespace NBTest {

class TestSubscribe2 final : public nbrt::Observer {
 public:
  using Log = std::function<void(const std::string& category, const std::string& text)>;
  // On the user-interface thread. sorter may be null (the sort object is then fed by hand).
  TestSubscribe2(nbsorter::MarketSorter* sorter, nbrt::StrandPtr sorterStrand, Log log);
  ~TestSubscribe2() override;

  // The keep rule of the check.
  static bool Kept(const nbsecmaster::SummaryData& s);

  void Toggle();
  bool Running() const { return sort_ != nullptr; }
  // Writes the view to the log: read on the sorter's strand, written on this thread.
  void RequestLog();

  void HandleMessage(const nbrt::Message* message) override;
  std::string GetName() const override { return "SorterTest"; }

  const std::shared_ptr<nbsorter::VexscanSortObject>& Sort() const { return sort_; }
  size_t SymbolCount() const { return symbols_.size(); }

 private:
  nbsorter::MarketSorter* sorter_;
  nbrt::StrandPtr strand_;
  Log log_;
  std::shared_ptr<nbsorter::VexscanSortObject> sort_;
  std::unordered_set<std::string> symbols_;
};

}  // namespace NBTest

}  // namespace nbadmin
