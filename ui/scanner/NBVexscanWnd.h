#pragma once
// The market scanner window ("Vex Scan"): a sort object of the market sorter ranks the whole
// scanner universe by the window's filter ("NBF") and sort columns; the window holds rows only
// for the slice it shows and scrolls that slice over the ranking. "Scroll Best" shows the
// symbols that most recently ranked first instead. Exports that need the whole ranking
// collect it on the sorter's strand and finish on the user-interface thread.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Business/sorter/SortObject.h"
#include "Business/sorter/VexscanFilter.h"
#include "config/ConfigHandle.h"
#include "config/ValueAtomic.h"
#include "ui/grid/LayoutColumnedWnd2.h"
#include "ui/grid/QVColumnedWnd2.h"
#include "ui/scanner/VexscanRows.h"

namespace nbsorter {
class MarketSorter;
}  // namespace nbsorter
namespace nbbusiness {
class Application;
}  // namespace nbbusiness
namespace nbcommands {
class WindowCommand;
}  // namespace nbcommands

namespace nbui::scanner {

class NBVexscanWnd;

class LayoutVexscan : public nbui::grid::LayoutColumnedWnd2, public nbcommon::nb_adt::algebra_case<frame::Layout, LayoutVexscan> {
 public:
  // The columns of the window of that configuration (test mode adds the margin and borrow ones).
  explicit LayoutVexscan(nbconfig::QVConfig* config);
};

// The window's filter setting: its defaults and the texts it reads keep the markets the
// rights of the window's configuration permit.
class ValueVexscanFilter : public nbconfig::ValueAtomic<nbsorter::VexscanFilter> {
 public:
  explicit ValueVexscanFilter(nbconfig::ConfigHandle config);
  void LoadText(std::string_view text) override;
  void SetText(std::string_view text) override;
  const nbconfig::QVConfigRights* Rights() const;

 private:
  nbconfig::ConfigHandle config_;
};
using ValueSymbolList = nbconfig::ValueAtomic<std::vector<std::string>>;

// The market sorter the window ranks with and the strand its sort objects run on, handed at
// construction: the session's (none without a session or before its sorter is made: the
// window ranks nothing).
struct VexscanSorting {
  nbsorter::MarketSorter* sorter = nullptr;
  nbrt::StrandPtr strand;
  static VexscanSorting OfSession(nbbusiness::Application* session);
};

class NBVexscanWndImpl {
 public:
  using RowPtr = VexscanRowContainer::RowPtr;
  static constexpr int64_t kUpdateDelay = 500'000;  // 50 ms in 100-ns ticks

  NBVexscanWndImpl(NBVexscanWnd* window, VexscanSorting sorting);
  ~NBVexscanWndImpl();

  void Apply(bool force);
  void PushBest(const std::string& symbol);
  void ShrinkBest(size_t count);
  void ClearBestIfOverfull();
  // The sort object's slot and reference dropped.
  void ReleaseSort();

  std::deque<RowPtr> best;
  NBVexscanWnd* window;
  ValueVexscanFilter NBF;
  ValueSymbolList EXCL{std::vector<std::string>()};
  std::shared_ptr<nbsorter::VexscanFilter> applied;
  std::shared_ptr<VexscanRowContainer> rows;
  nbconfig::ValueString CMD{""};
  std::string excludeCandidate;
  std::vector<nbui::grid::ColumnSpec> appliedSortColumns;
  std::vector<nbui::grid::ColumnSpec> unsortedSortColumns;
  std::shared_ptr<nbsorter::SC_CombinedComparitor> combined;  // the comparator when columns make one
  nbsorter::SorterComparatorPtr comparator;
  std::shared_ptr<nbsorter::VexscanSortObject> sort;
  const VexscanSorting sorting;
  nbsorter::MarketSorter* sorter = nullptr;
  int32_t topIndex = 0;
  int32_t visibleCount = 10;
  int32_t lastSentVisible = 10, lastSentTop = 0;
  int32_t total = 0;
  std::shared_ptr<nbcommands::WindowCommand> topSymbolCommand;
  nbrt::Schedulable applyTask;

 private:
  // Releases a Scroll Best row from the wanted rows.
  void Release(const RowPtr& row);
  void MakeSort(const nbsorter::VexscanSortOperator& op, int32_t rows, int32_t first);
};

class NBVexscanWnd : public nbui::grid::QVColumnedWnd2 {
 public:
  static constexpr UINT kCmdSelectAll = 31596, kCmdCopy = 31597, kCmdCopyAll = 31657, kCmdChangeFilter = 30101,
                        kCmdExclude = 18925, kCmdScrollBest = 18926, kCmdRequestLog = 31645;

  NBVexscanWnd(const nbui::frame::WindowContext& context, VexscanSorting sorting);
  ~NBVexscanWnd() override;

  bool Create(std::shared_ptr<frame::Layout> layout) override;
  std::shared_ptr<frame::Layout> GetLayout() override;
  void OnInitialized() override;
  void LoadColumns() override;
  void UpdateWnd() override;
  void HandleMessage(const nbrt::Message* message) override;
  int CompareRows(const Row& a, const Row& b) override;
  void AddWindowMenuItems(plat::CMenu& menu) override;
  void AddRowMenuItems(plat::CMenu& menu, const Row& row) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  std::string GetMainSettingsPage() override { return "Filter"; }
  void AddSettingsPages(frame::SettingsPageList& pages, plat::CWnd* parent) override;
  plat::SCROLLINFO GetVScrollInfo() override;
  // Save to File writes the header line; the ranking follows from the sorter's strand.
  void WriteText(std::ostream& out) override;
  int GetVScrollPos() override;

  // The caption from the filter and the configuration.
  std::string TitleText() const;
  // Scrolling over the ranking; true when the position changed (the update then runs).
  bool ScrollTo(int32_t position);
  bool OnVScrollCode(int code, int thumb);
  bool OnWheel(int delta);
  void OnPageDown();
  void OnPageUp();
  void OnSelectFirst();
  void OnSelectLast();
  void OnSelectNext();
  void OnSelectPrevious();
  void OnExcludeSymbol();
  void OnScrollBest();
  void OnCopy();
  void OnCopyAllToClip();
  void OnSaveTableToFile();
  void OnRequestLog();
  void RequestTopSymbol();
  // Starts the 50 ms update unless it is armed.
  void StartUpdate();
  // Lines that fit the list (10 before the list exists).
  int32_t LinesThatFit();
  int32_t ScrollMode() const { return impl->NBF.value.scrollBest; }

  int32_t position = 0;
  int32_t wheelRemainder = 0;
  std::unique_ptr<NBVexscanWndImpl> impl;
  std::shared_ptr<LayoutVexscan> layout;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void SetUpTopSymbol();
  bool columnsLoaded_ = false;
  nbrt::attachment scannerEvents_;
};

frame::QVWnd* NewNBVexscanWnd(nbui::frame::WindowContext& context);
// "Vex Scan" builds this window from now on; the catalogue offers it while a scanner exists.
void InstallVexscanWnd();
// The text file lines of a ranking: the header line, then each symbol's texts joined by tabs.
// A position column's text (codes 87 to 121) is left for the caller to fill.
bool IsPositionColumnCode(int32_t code);

}  // namespace nbui::scanner
