#pragma once
// The watchlist window's two settings pages: "Options" (row highlights and their duration,
// column colouring, the list mode and the sum line) and "Watchlist" (the stored watchlists:
// which one the window shows, and the lines of each, edited on a working copy stored on
// save). User-interface thread only.
#include <map>
#include <memory>
#include <string>

#include "ui/controls/ColoredComboBox.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/frame/base/WindowSettingsPages.h"
#include "ui/settings/QVWindowsTabForm.h"
#include "ui/watchlist/QVFormWatchlistBase.h"

namespace plat { struct DialogTemplate; }

namespace nbui::watchlist {

class QVWatchlistWndCommon;

class QVFormWindowsWatchlistOptions : public nbui::settings::QVWindowsTabForm {
 public:
  static constexpr UINT kTemplate = 1110;
  static constexpr int kHighlightNone = 10628, kHighlightTrades = 10629, kHighlightHighLow = 10627,
                       kHighlightNetChange = 10630, kFast = 11425, kSlow = 11426, kColourNetChange = 10625,
                       kColourTrades = 10624, kColourTick = 10626, kColourHighLow = 10623, kShowSum = 11324,
                       kListMode = 11079;

  QVFormWindowsWatchlistOptions(QVWatchlistWndCommon& window, plat::CWnd* parent);
  ~QVFormWindowsWatchlistOptions() override;
  static const plat::DialogTemplate& Template();

  BOOL OnInitDialog() override;
  void InitValues(nbconfig::QVConfig* config) override;
  void PassValues(nbconfig::QVConfig* config) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  QVWatchlistWndCommon& window;
  // The page edits copies of the window's integer settings.
  nbconfig::ValueAtomic<long> highlight{0}, duration{1}, colouring{0}, listMode{0};
  nbconfig::ValueBool showSum{false};
  nbui::controls::QVCheckBox none, trades, highLow, netChange, fast, slow, colourNetChange, colourTrades, colourTick, colourHighLow,
      sum;
  nbui::controls::ColoredComboBox listModeCombo;

  DECLARE_MESSAGE_MAP()
};

// The "Watchlist" page: the shared watchlists page opened on the window's list; saving
// stores the lists, then shows the list chosen on the page in the window.
class QVFormWindowsWatchlist : public QVFormWatchlistBase {
 public:
  QVFormWindowsWatchlist(QVWatchlistWndCommon& window, plat::CWnd* parent);

  void InitValues(nbconfig::QVConfig* config) override;
  void PassValues(nbconfig::QVConfig* config) override;

  QVWatchlistWndCommon& window;
};

class WatchlistOptionsPage : public nbui::frame::FormHostPage<QVFormWindowsWatchlistOptions> {
 public:
  static constexpr UINT kTemplate = 21110;
  explicit WatchlistOptionsPage(QVWatchlistWndCommon& window);
};

class WatchlistListPage : public nbui::frame::FormHostPage<QVFormWindowsWatchlist> {
 public:
  static constexpr UINT kTemplate = 21109;
  explicit WatchlistListPage(QVWatchlistWndCommon& window);
};

}  // namespace nbui::watchlist
