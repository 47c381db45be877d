#pragma once
// The "News" grid window: the headlines the shared news cache holds for its group's symbol
// (all news without one), no older than "DAYS" days (0: all), the newest added last; one
// query per symbol change asks the server for "HDLS" headlines. Without the news right it
// shows one text row instead. A double-click opens the story. User-interface thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "Business/news/NewsCache.h"
#include "config/ValueAtomic.h"
#include "ui/grid/GridUnits.h"
#include "ui/grid/LayoutColumnedWnd2.h"
#include "ui/grid/QVColumnedWnd2.h"
#include "ui/grid/StringRow.h"
#include "ui/news/NewsRows.h"

namespace nbui::news {

class LayoutNews2 : public nbui::grid::LayoutColumnedWnd2, public nbcommon::nb_adt::algebra_case<frame::Layout, LayoutNews2> {
 public:
  LayoutNews2();
};

class QVNewsWnd2;
class NBNewsStoryWnd;

// The window's side of story requests: the cache and the story windows hold copies; the
// window clears it when it goes.
struct NewsWndHandle : nbnews::NewsWindowHandle {
  QVNewsWnd2* window = nullptr;
};

class QVNewsWnd2 : public nbui::grid::QVColumnedWnd2 {
 public:
  static constexpr UINT kCmdGroup = 18925;

  explicit QVNewsWnd2(const nbui::frame::WindowContext& context);
  ~QVNewsWnd2() override;

  bool Create(std::shared_ptr<frame::Layout> layout) override;
  std::shared_ptr<frame::Layout> GetLayout() override;
  void OnInitialized() override;
  void OnGroupSymbol() override;
  void UpdateWnd() override;
  void HandleMessage(const nbrt::Message* message) override;
  void AppendSettingsMenu(plat::CMenu& menu, UINT flags, plat::POINT point) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void AddSettingsPages(frame::SettingsPageList& pages, plat::CWnd* parent) override;

  // Asks the cache for the story of a headline, at the cursor.
  void OpenStory(const nbnews::NewsKey& key);
  void ToggleGroup();
  // Whether the window takes a headline: its symbol among the headline's, and no older than
  // "DAYS" days when that is 1 or more.
  bool Accepts(const nbnews::HeadlinesSnapShot& headline) const;
  // The pin flag and the kept place (device pixels) into "SP" and "SL" (points) where they differ.
  void StoreWorkingCopies();

  const std::map<nbnews::NewsKey, std::shared_ptr<NewsRow>>& Rows() const { return rows_; }
  const std::shared_ptr<NewsRow>& NewestRow() const { return newest_; }
  bool RightsRowShown() const { return rightsShown_; }
  const std::shared_ptr<NewsWndHandle>& Handle() const { return handle_; }

  nbconfig::ValueLong DAYS{30}, HDLS{50};
  nbconfig::ValueBool SP{false};
  nbui::grid::ValueRpRect SL{nbui::grid::RpRect{}};
  // Working copies of "SP" and "SL" (the kept place in device pixels).
  bool pinFlag = false;
  plat::RECT keptPlace{};
  // The story window showing pinned stories; none at first.
  NBNewsStoryWnd* pinnedStory = nullptr;
  // Makes a story window the pinned one, closing the one pinned before.
  void SetStoryWindow(NBNewsStoryWnd* story);
  // The frame went to all pages or back to one: the pinned story window's frame follows.
  void OnAllPagesChanged(bool allPages) override;

 private:
  void Rebuild();
  void AddHeadlineRow(const nbnews::NewsKey& key);
  void ClearRows();

  std::shared_ptr<LayoutNews2> layout_;
  std::shared_ptr<nbnews::NewsCache> cache_;
  nbrt::attachment cacheAttachment_;
  std::map<nbnews::NewsKey, std::shared_ptr<NewsRow>> rows_;
  std::shared_ptr<NewsRow> newest_;
  std::string symbol_, appliedSymbol_;
  int32_t appliedDays_ = -1, appliedHeadlines_ = -1;
  bool everApplied_ = false;
  std::shared_ptr<nbui::grid::StringRow> rightsRow_;
  bool rightsShown_ = false;
  std::shared_ptr<NewsWndHandle> handle_;
};

// Makes "News2" build this window from now on.
void InstallNewsWnd();
frame::QVWnd* NewQVNewsWnd2(nbui::frame::WindowContext& context);

}  // namespace nbui::news
