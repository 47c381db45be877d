#pragma once
// The scanner window's rows: one VexscanRow per symbol of the shown slice, each with its own
// copy of the sorter's summary (a market data object started from the sorter's 7004 copy and
// fed by the messages the sorter's summary passes on), and the container that turns the
// symbols the window wants into grid rows. User-interface thread only; the sorter's summaries
// are reached only by posting to the market sorter.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Business/secmaster/MarketData.h"
#include "platform/core/Clock.h"
#include "runtime/Observer.h"
#include "runtime/ObserverSet.h"
#include "runtime/Schedulable.h"
#include "ui/grid/MasterRowContainer.h"
#include "ui/grid/RowData.h"
#include "ui/grid/rowlayout/SymbolRowLayout.h"

namespace nbbusiness {
class Application;
}  // namespace nbbusiness
namespace nbsorter {
class MarketSorter;
}  // namespace nbsorter

namespace nbui::scanner {

class VexscanRow : public nbui::grid::RowData, public nbcommon::nb_adt::algebra_case<nbui::grid::RowData, VexscanRow> {
 public:
  // Its data subscribes at the window's host.
  VexscanRow(std::string symbol, nbmarketdata::MarketDataHost& marketData);

  // The cells of the shown columns from the row's summary copy and the trader's position;
  // "Default" column arguments read the time span text. True when a cell changed.
  // The position cells are those of the session's selected account, else its default one.
  bool Update(const nbui::grid::SymbolRowLayoutDetails::ColumnSet& shown, const std::string& timeSpan,
              nbbusiness::Application* session);
  // The row's copy of the sorter's summary.
  const nbsecmaster::SummaryData& Summary() const { return data->impl->summary; }

  std::string symbol;
  int64_t reserved1 = 0, reserved2 = 0;
  std::shared_ptr<void> extra1, extra2;
  std::shared_ptr<nbsecmaster::MarketData::Data> data;
  int32_t rank = 0;
  int32_t wantCount = 0;
  bool newest = false;
  bool dropMark = false;
};

class VexscanRowContainer : public nbrt::Observer, public nbui::grid::MasterRowContainer {
 public:
  using RowPtr = std::shared_ptr<VexscanRow>;
  using RowMap = std::map<std::string, RowPtr>;
  static constexpr int64_t kCleanupPeriod = 60 * plat::kTicksPerSecond;

  // sorter: where rows take their summaries from (null: rows stay pending); the rows' data
  // subscribes at the window's host; their positions are the session's (null: none); the
  // profit and loss rates and short limits whose changes redraw them are the window's
  // configuration's (null: none).
  VexscanRowContainer(nbsorter::MarketSorter* sorter, nbmarketdata::MarketDataHost& marketData,
                      nbbusiness::Application* session, nbconfig::QVConfig* config);
  ~VexscanRowContainer() override;

  std::string GetName() const override { return "Vexscan Row Container"; }
  void HandleMessage(const nbrt::Message* message) override;

  // The symbol's row, made when needed, counted as wanted.
  RowPtr GetRow(const std::string& symbol);
  // The row leaves the wanted rows (one want less); nothing when it is not wanted.
  void Unwant(const std::string& symbol);
  bool IsWanted(const std::string& symbol) const { return wanted_.count(symbol) != 0; }
  // Detaches every ready and pending row; with release, every wanted row goes too.
  void DropAll(bool releaseWanted);
  void MarkAllDirty();
  void ScheduleUpdate() { updateTask_.Schedule(); }
  void Update();
  void Cleanup();

  void SetShownColumns(nbui::grid::SymbolRowLayoutDetails::ColumnSet columns) { shownColumns_ = std::move(columns); }
  const nbui::grid::SymbolRowLayoutDetails::ColumnSet& ShownColumns() const { return shownColumns_; }
  // True when the text changed.
  bool SetTimeSpan(const std::string& text);
  const std::string& TimeSpan() const { return timeSpan_; }

  const RowMap& Shown() const { return shown_; }
  const RowMap& Ready() const { return ready_; }
  const RowMap& Pending() const { return pending_; }
  const RowMap& Wanted() const { return wanted_; }

 private:
  // The row leaves the sorter's summary and the map it was in.
  void Detach(RowMap& from, RowMap::iterator it);

  nbmarketdata::MarketDataHost& marketData_;
  nbbusiness::Application* session_;
  nbrt::attachment configAttachment_;
  RowMap shown_, ready_, pending_, wanted_;
  std::vector<RowPtr> dirty_;
  nbrt::Schedulable updateTask_;
  nbrt::Schedulable cleanupTask_;
  nbrt::Recurring cleanupTimer_;
  nbui::grid::SymbolRowLayoutDetails::ColumnSet shownColumns_;
  nbsorter::MarketSorter* sorter_;
  std::string timeSpan_ = "Day";
};

}  // namespace nbui::scanner
