#pragma once
// The "Ticker Alert" grid window: the newest 100 lines of the shared ticker alert cache that
// pass the window's own filter ("FILTER"), entering at the top or the bottom or cascading,
// with a window command ("TSYM", "TopSymbol1" and up) that loads the newest accepted symbol
// into the focus group. User-interface thread only.
#include <memory>
#include <string>

#include "Business/news/TAFilter.h"
#include "config/ValueAtomic.h"
#include "ui/grid/FIFORowCache.h"
#include "ui/grid/LayoutColumnedWnd2.h"
#include "ui/grid/QVColumnedWnd2.h"
#include "ui/news/TickerAlertCache.h"

namespace nbcommands {
class WindowCommand;
}  // namespace nbcommands

namespace nbui::news {

class LayoutTickerAlert2 : public nbui::grid::LayoutColumnedWnd2, public nbcommon::nb_adt::algebra_case<frame::Layout, LayoutTickerAlert2> {
 public:
  LayoutTickerAlert2();
};

class QVTickerAlertWnd2 : public nbui::grid::QVColumnedWnd2 {
 public:
  static constexpr UINT kCmdChangeFilter = 18926;
  static constexpr int32_t kShown = 100;

  explicit QVTickerAlertWnd2(const nbui::frame::WindowContext& context);
  ~QVTickerAlertWnd2() override;

  bool Create(std::shared_ptr<frame::Layout> layout) override;
  std::shared_ptr<frame::Layout> GetLayout() override;
  void UpdateWnd() override;
  void HandleMessage(const nbrt::Message* message) override;
  void LoadColumns() override;
  // Closing it on a page: its TopSymbol command leaves the configuration's commands.
  void OnPageRemoved(frame::QVDetachedFrame* frame, int page, int nextPage) override;
  void OnInitialized() override;
  void OnAccountChanged(nbaccounts::Account* now, nbaccounts::Account* old) override;
  int CompareRows(const Row& a, const Row& b) override;
  void AddWindowMenuItems(plat::CMenu& menu) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  std::string GetMainSettingsPage() override { return "Filter"; }
  void AddSettingsPages(frame::SettingsPageList& pages, plat::CWnd* parent) override;
  std::string GetDetailName() override;

  // The newest accepted symbol to the focus group.
  void SendTopSymbol();
  // The filter page's wrap choice, applied with the next settings apply.
  void SetWrapChoice(bool wrap);

  const std::string& TopSymbol() const { return topSymbol_; }
  const nbnews::TAFilter* FilterInEffect() const { return filter_.get(); }
  const std::shared_ptr<nbcommands::WindowCommand>& TopSymbolCommand() const { return command_; }
  const std::deque<nbui::grid::FIFORowCache::Row>& ShownRows() const { return fifo_->Rows(); }

  nbnews::ValueTAFilter FILTER{nbnews::TAFilter()};
  nbconfig::ValueString TSYM{""};

 private:
  // Names, makes and registers the TopSymbol command and finds "SCV".
  void SetUpTopSymbol();

  std::shared_ptr<LayoutTickerAlert2> layout_;
  std::shared_ptr<TickerAlertCache> cache_;
  std::unique_ptr<nbui::grid::FIFORowTracker<QVTickerAlertWnd2>> fifo_;
  nbrt::attachment cacheAttachment_;
  std::unique_ptr<nbnews::TAFilter> filter_;
  std::string topSymbol_;
  bool wrap_ = false, wrapPending_ = false;
  nbconfig::ValueLong* scv_ = nullptr;
  std::shared_ptr<nbcommands::WindowCommand> command_;
  bool force_ = false;
};

// Makes "Ticker Alert", "Ticker Alert 2" and "Ticker Alert 3" build this window from now on.
void InstallTickerAlertWnd();
frame::QVWnd* NewQVTickerAlertWnd2(nbui::frame::WindowContext& context);

}  // namespace nbui::news
