#pragma once
// What the main frame keeps for the grid windows: the windows whose header is hidden, whether
// hidden headers are shown anyway, and the grid window whose selection changed last.
// User-interface thread only.
#include <set>

class QVWnd;

struct FrameGridState {
  std::set<QVWnd*> hiddenHeaders;
  bool showHiddenHeaders = false;
  QVWnd* latestSelection = nullptr;
};
