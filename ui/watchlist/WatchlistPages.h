#pragma once
// The watchlist window's two settings pages: "Options" (row highlights and their duration,
// column colouring, the list mode and the sum line) and "Watchlist" (the stored watchlists:
// which one the window shows, and the lines of each, edited on a working copy stored on
// save). User-interface thread only.
#include <map>
#include <memory>
#include <string>

#include "config/Watchlist.h"
#include "platform/gui/Edit.h"
#include "platform/gui/ListBox.h"
#include "ui/controls/ColoredComboBox.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/controls/ShadeButton.h"
#include "ui/frame/WindowSettingsPages.h"
#include "ui/settings/QVWindowsTabForm.h"

class QVWatchlistWndCommon;
struct DialogTemplate;

class QVFormWindowsWatchlistOptions : public QVWindowsTabForm {
 public:
  static constexpr UINT kTemplate = 1110;
  static constexpr int kHighlightNone = 10628, kHighlightTrades = 10629, kHighlightHighLow = 10627,
                       kHighlightNetChange = 10630, kFast = 11425, kSlow = 11426, kColourNetChange = 10625,
                       kColourTrades = 10624, kColourTick = 10626, kColourHighLow = 10623, kShowSum = 11324,
                       kListMode = 11079;

  QVFormWindowsWatchlistOptions(QVWatchlistWndCommon& window, CWnd* parent);
  ~QVFormWindowsWatchlistOptions() override;
  static const DialogTemplate& Template();

  BOOL OnInitDialog() override;
  void InitValues(QVConfig* config) override;
  void PassValues(QVConfig* config) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  QVWatchlistWndCommon& window;
  // The page edits copies of the window's integer settings.
  ValueAtomic<long> highlight{0}, duration{1}, colouring{0}, listMode{0};
  ValueBool showSum{false};
  QVCheckBox none, trades, highLow, netChange, fast, slow, colourNetChange, colourTrades, colourTick, colourHighLow,
      sum;
  ColoredComboBox listModeCombo;

  DECLARE_MESSAGE_MAP()
};

// The watchlists page (the least of the shared watchlists page that this window needs): the
// list combo, the lines of the chosen list with a symbol field, "A" to add and "D" to
// delete the selected line.
class QVFormWindowsWatchlist : public QVWindowsTabForm {
 public:
  static constexpr UINT kTemplate = 1109;
  static constexpr int kListCombo = 10760, kSymbolEdit = 10899, kLines = 10990, kAdd = 10572, kDelete = 10573;

  QVFormWindowsWatchlist(QVWatchlistWndCommon& window, CWnd* parent);
  ~QVFormWindowsWatchlist() override;
  static const DialogTemplate& Template();

  BOOL OnInitDialog() override;
  // The working copy of the stored map, the window's list chosen.
  void InitValues(QVConfig* config) override;
  // The working copy stored, then "WL" set to the chosen list.
  void PassValues(QVConfig* config) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // The page's state without its controls.
  void Choose(const std::string& name);
  bool AddLine(const std::string& symbol);
  bool DeleteLine(int index);
  void ShowLists();
  void ShowLines();

  QVWatchlistWndCommon& window;
  std::map<std::string, Watchlist> working;
  std::string chosen;
  ColoredComboBox listCombo;
  CEdit symbolEdit;
  CListBox lineList;
  CShadeButtonST addButton, deleteButton;

  DECLARE_MESSAGE_MAP()
};

class WatchlistOptionsPage : public FormHostPage<QVFormWindowsWatchlistOptions> {
 public:
  static constexpr UINT kTemplate = 21110;
  explicit WatchlistOptionsPage(QVWatchlistWndCommon& window);
};

class WatchlistListPage : public FormHostPage<QVFormWindowsWatchlist> {
 public:
  static constexpr UINT kTemplate = 21109;
  explicit WatchlistListPage(QVWatchlistWndCommon& window);
};
