#pragma once
// The "Messages" grid window: side by side the newest notices, administrator and trading
// lines of the shared messages cache ("MI", "MA", "MT" of each, 50 in a new window) and the
// window's own tick rows ("MTI", none in a new window) made from its accounts' position
// events that pass the tick filter ("TFP", "TFPH", "TFSL", "TFMM"). A lowered count drops the
// oldest of that kind; a raised one brings back what the cache still holds (never dropped
// ticks). Its being open makes the cache, so lines posted from then on are kept.
// User-interface thread only.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "Business/alerts/FIFORowCache.h"
#include "Business/alerts/MessageRow.h"
#include "Business/alerts/MessagesCache.h"
#include "config/ConfigValueSTLMap.h"
#include "config/ValueAtomic.h"
#include "runtime/ObserverSet.h"
#include "ui/grid/LayoutColumnedWnd2.h"
#include "ui/grid/QVColumnedWnd2.h"
#include "ui/grid/RowData.h"

namespace nbui::messages {

class LayoutMessages2 : public nbui::grid::LayoutColumnedWnd2, public nbcommon::nb_adt::algebra_case<frame::Layout, LayoutMessages2> {
 public:
  // manyAccounts: the Account column is offered and in the default set.
  explicit LayoutMessages2(bool manyAccounts);
  // Rows kept of Notice, Trading, Admin and Ticks in a new window.
  int32_t initialCounts[4] = {50, 50, 50, 0};
};

// A cache line as a grid row: a cell per column the line fills (tick, inside and depth
// cells drawn as such), the line's colour. A text line draws its message over the columns
// its row kind leaves empty.
class MessageGridRow : public nbui::grid::RowData {
 public:
  explicit MessageGridRow(nbalerts::msgrows::RowPtr line);
  uint32_t GetTextColor() const override { return line->ColorId(); }
  void DrawRow(const nbui::grid::RowDrawArgs& args) override;
  // A text line's column spans: each text column keeps its own; the message column takes
  // the other columns' runs on both sides of it, and reaches the right edge.
  static std::vector<std::pair<int32_t, int32_t>> TextRowSpans(const std::vector<nbui::grid::ColumnSpec>& columns,
                                                               const std::vector<std::pair<int32_t, int32_t>>& spans,
                                                               int32_t rightEdge);
  const nbalerts::msgrows::RowPtr line;
  const bool textRow;
  const int64_t time;  // the line's own time (100-ns ticks), 0 for a line of another kind
};

// "(" bid-change picture, bid depth, " x ", ask depth, ask-change picture ")".
// Ordered by bid letter, bid depth, ask depth, ask letter.
class MessagesDepthCell : public nbui::grid::CellDataAtomic<std::tuple<char, int32_t, int32_t, char>>,
                          public nbcommon::nb_adt::algebra_case<nbui::grid::CellData, MessagesDepthCell> {
 public:
  explicit MessagesDepthCell(const nbalerts::MessageInside& inside)
      : CellDataAtomic({inside.bidLetter, inside.bidDepth, inside.askDepth, inside.askLetter}) {}
  std::string GetText() const override;
  void Draw(nbui::grid::CellDrawContext& ctx, const plat::RECT& rect) const override;
};

class QVMessagesWnd2 : public nbui::grid::QVColumnedWnd2 {
 public:
  static constexpr UINT kCmdChangeRows = 18925;
  static constexpr UINT kCmdChangeTickFilter = 18926;

  explicit QVMessagesWnd2(const nbui::frame::WindowContext& context);
  ~QVMessagesWnd2() override;

  bool Create(std::shared_ptr<frame::Layout> layout) override;
  std::shared_ptr<frame::Layout> GetLayout() override;
  void OnInitialized() override;
  void UpdateWnd() override;
  void HandleMessage(const nbrt::Message* message) override;
  void AppendSettingsMenu(plat::CMenu& menu, UINT flags, plat::POINT point) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void AddSettingsPages(frame::SettingsPageList& pages, plat::CWnd* parent) override;
  // Sorted by "Time" alone: by the lines' own times, then arrival, without reading cells.
  int CompareRows(const Row& a, const Row& b) override;

  // A position event of the window's account: a tick row when it passes the filter.
  void OnTickEvent(const std::string& symbol, const std::string& participant, int32_t kind);
  // The tick filter settings now, and as the rows were last filtered with.
  nbalerts::TickFilter CurrentFilter() const;
  const nbalerts::TickFilter& AppliedFilter() const { return applied_; }
  // Takes "TFSL", "TFP", "TFPH" and "TFMM" from the configuration, and gives them back.
  void RefreshLinkedSettings();
  void StoreLinkedSettings();

  // The grid row shown for a cache line or tick row, or null.
  std::shared_ptr<nbui::grid::RowData> RowOf(const nbalerts::msgrows::RowData* line) const;
  size_t LineCount() const { return rows_.size(); }
  std::vector<std::shared_ptr<const nbalerts::TickRow>> TickRows() const;
  bool SubscribedToAccounts() const { return !accountAttachments_.empty(); }

  nbconfig::ValueLong MI{50}, MT{50}, MA{50}, MTI{50};
  nbconfig::ValueLong TFP{1}, TFPH{1};
  nbconfig::ValueAtomic<std::map<std::string, int32_t>> TFSL{{}};
  nbconfig::ValueAtomic<std::set<std::string>> TFMM{{}};

 private:
  class Lines;
  void ApplyCounts();
  void ApplyAccounts();
  void ApplyFilter();

  std::shared_ptr<LayoutMessages2> layout_;
  std::shared_ptr<nbalerts::MessagesCache> cache_;
  std::unique_ptr<Lines> lines_;
  std::map<int, std::unique_ptr<nbalerts::msgrows::FIFORowTracker>> trackers_;  // by category; ticks fed here
  std::map<const nbalerts::msgrows::RowData*, std::shared_ptr<MessageGridRow>> rows_;
  std::vector<nbrt::attachment> accountAttachments_;
  nbalerts::TickFilter applied_;
};

// Makes "Messages2" and "Messages3" build this window from now on.
void InstallMessagesWnd();
frame::QVWnd* NewQVMessagesWnd2(nbui::frame::WindowContext& context);

}  // namespace nbui::messages
