#pragma once
// The list order entry window ("List Order Entry"): a watchlist of one named list whose lines
// carry an order price rule, size and side, with an input panel above the grid. The panel
// holds the window's current list command ("CP") and its buttons: Go sends one order per line
// through a list command launcher, Stop and Cancel cancel the orders of the list's symbols,
// Reset returns the command to the default one, Freeze fixes the selected lines' prices. The
// context menu offers the stored list commands (at most 20) on the selected lines.
// User-interface thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/ConfigRecords.h"
#include "config/ValueAtomic.h"
#include "ui/watchlist/LayoutWatchlist.h"
#include "ui/watchlist/QVWatchlistWnd.h"

class ClickText;
class ListCommandLauncher;
class NBListOrderEntryWnd;

NB_WINDOW_KIND(NBListOrderEntryWnd)

class LayoutListOrderEntry : public LayoutWatchlist, public nb_adt::algebra_case<Layout, LayoutListOrderEntry> {
 public:
  LayoutListOrderEntry();
  // A window made from it pastes the clipboard's lines once its columns are loaded.
  bool pasteOnLoad = false;
};

// Makes "List Order Entry" build the list order entry window from now on.
void InstallListOrderEntryWnd();

class NBListOrderEntryWndImpl {
 public:
  explicit NBListOrderEntryWndImpl(NBListOrderEntryWnd* window);
  ~NBListOrderEntryWndImpl();

  // Sends the list: one order per line, through a new launcher.
  void OnGo();
  // Cancels the open orders of the list's symbols.
  void CancelListOrders();
  // The current command back to "LOEDefCmd".
  void Reset();
  void OnSendFinished();
  // Places the buttons in a row over the grid.
  void LayOut(const RECT& client);
  // Attaches the buttons to the window.
  void Attach();
  void Detach();

  int32_t sendState = 1;  // 1 ready, 0 sending
  NBListOrderEntryWnd* window;
  int32_t panelHeight = 100;
  ValueAtomic<LOECommand> CP{LOECommand{}};
  ValueString LFN{""};
  ValueDouble LFS{0};
  ValueLong LFL{0};
  ValueString TFN{""};
  ValueDouble TFS{0};
  ValueLong TFL{0};
  // Holds the panel; a send's completion keeps a copy and finds it empty once the panel went.
  std::shared_ptr<NBListOrderEntryWndImpl*> selfToken;
  std::shared_ptr<ListCommandLauncher> launcher;
  std::shared_ptr<ClickText> go, stop, selectAll, cancel, reset, freeze;
  bool initialised = false;
  std::vector<std::string> menuNames;
};

class NBListOrderEntryWnd : public QVWatchlistWndCommon {
 public:
  static constexpr UINT kMaxListCommands = 20;

  NBListOrderEntryWnd();
  ~NBListOrderEntryWnd() override;

  bool Create(std::shared_ptr<Layout> layout) override;
  std::string GetMainSettingsPage() override { return "Commands"; }
  void LoadColumns() override;
  RECT GetContentSize() override;
  void AddWindowMenuItems(CMenu& menu) override;
  void UpdateWnd() override;

  // Command 31607 + index: the stored command of that menu name on the selected lines.
  void RunListCommand(size_t index);

  std::unique_ptr<NBListOrderEntryWndImpl> panel;
  std::shared_ptr<LayoutListOrderEntry> loeLayout;
  // Set by the window that opens this one with copied lines: pasted once the columns load.
  bool pastePending = false;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

QVWnd* NewNBListOrderEntryWnd();
