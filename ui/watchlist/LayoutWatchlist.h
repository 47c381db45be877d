#pragma once
// The watchlist window kind: every symbol-row column in its catalogue ("Level 1" shown
// first), the named column sets "Old Style", "Thermoness", "Standard Watchlist", "Indexes",
// "Option Chain", "List Order Entry" and "Default" (a copy of "Standard Watchlist"), rows
// selected by the mouse and divider lines taller than the others.
#include "ui/frame/groups/Layout.h"
#include "ui/frame/main/LayoutKinds.h"
#include "ui/grid/LayoutColumnedWnd2.h"

namespace nbui::watchlist {

nbui::frame::QVWnd* NewQVWatchlistWnd(nbui::frame::WindowContext& context);
NB_WINDOW_KIND(QVWatchlistWnd)

class LayoutWatchlist : public nbui::grid::LayoutColumnedWnd2, public nbcommon::nb_adt::algebra_case<nbui::frame::Layout, LayoutWatchlist> {
 public:
  LayoutWatchlist();

  // What new windows of the kind start with: the symbol entry box shown, the sum line hidden.
  bool showEntryBox = true;
  bool showSumLine = false;
};

// Makes "Watchlist", "Watchlist2" and "Watchlist3" build the watchlist window from now on.
void InstallWatchlistWnd();

}  // namespace nbui::watchlist
